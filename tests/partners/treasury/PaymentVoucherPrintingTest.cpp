// Printing a payment voucher: the pre-printed stationery layout (number,
// city and date, party, concept, net value in figures and in words, the
// cheque or the cash mark, the lines) on paper and in its text twin; a net
// value beyond the words converter stops the print with its message; the
// format chooser's answers lead to the library's standard or stored format,
// with or without the cheque, or to either Zeravid form. The library is the
// one built with the program, printing into a spool folder.
#include "partners/treasury/PaymentVoucherPrinting.h"
#include "partners/treasury/TrptRecPagoMnv.h"

#include "partners/CustomerFixture.h"
#include "support/FormatChooserAnswer.h"
#include "support/LocaleFixture.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"
#include "support/SourceTree.h"
#include "support/TextTwinPrint.h"

#include "frame/core/ConversionError.h"
#include "frame/core/TNumWordsEspanol.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/TextReport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace payment_voucher_printing_test {

using namespace zav;

namespace {

// Seeds three vouchers of source CE, prefix 01, that differ in how they were paid: 000009 has a
// numbered cheque, 000010 an instruments row without a number, 000011 a header with neither lines
// nor instruments. The tests hand the printing code only a voucher's key, net value, party and
// concept, so its date, lines and cheque have to come from these tables.
class PaymentVoucherPrintingTest : public test::CustomerFixture
{
protected:
    PaymentVoucherPrintingTest()
    {
        // The expected amounts depend on these two decimals, and the expected "MEDELLIN
        // 12/03/2024" on the city below. The settings are global, so they are set before each
        // test.
        gParams.ValueDecimals = 2;
        gParams.CompanyCity = QStringLiteral("MEDELLIN");
        gParams.WorkPath = yearFolder;
        gParams.InstallPath = inst.installPath();
        ReportLibrary::setLibraryOverride(QString());
        // This folder is where printed() looks for the finished prints, so the variable must be
        // set before a test prints.
        qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
        // Bank 02 is the one the instruments rows name and P001 the supplier of the three headers.
        // The supplier's name differs on purpose from the party name in voucher(), which shows
        // whether a print took the name from the table or from the data handed to it.
        insert("TBLPARBN", {"CDGOBAN", "NOMBBAN"}, {{"02", "BANCO DEL VALLE"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "NUIDMPR"}, {{"P001", "FERRETERIA EL MARTILLO", "900123456"}});
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CLPRDCT"},
               {{"CE", "01", "000009", QDate(2024, 3, 12), "PAGO FACTURA 1001", "P001"},
                {"CE", "01", "000010", QDate(2024, 3, 13), "PAGO EN EFECTIVO", "P001"},
                {"CE", "01", "000011", QDate(2024, 3, 14), "ANTICIPO", "P001"}});
        // The lines of 000009 balance: 1.160.000,75 debit against 24.000,00 withheld plus
        // 1.136.000,75 paid, the last being also the cheque's value and the net value of byCheque.
        // A change to one amount has to be carried to the others and to the expected text file.
        insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK"},
               {{"CE", "01", "000009", "220505", "FACTURA 1001", 1160000.75, 0.0},
                {"CE", "01", "000009", "236540", "RETENCION IVA", 0.0, 24000.0},
                {"CE", "01", "000009", "111005", "GIRO A PROVEEDOR", 0.0, 1136000.75},
                {"CE", "01", "000010", "220505", "FACTURA 1002", 80000.0, 0.0}});
        // The row of 000010 names a bank but leaves the cheque number empty, which sets it apart
        // from a voucher with no row at all.
        insert("TBLKONCG",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "NUMCHECK", "BENCHECK", "VALCHECK", "BANCOECK", "TIPOCHECK",
                "FECCHECK"},
               {{"CE", "01", "000009", "0001234", "PROVEEDORA S.A.", 1136000.75, "02", "C", QDate(2024, 3, 12)},
                {"CE", "01", "000010", "", "", 80000.0, "02", "C", QDate(2024, 3, 13)}});
    }
    // The environment variable and the library override outlive the test object, and one test
    // points the override at an absent library. The body runs before the members are destroyed, so
    // the variable is gone before the spool folder is removed.
    ~PaymentVoucherPrintingTest() override
    {
        qunsetenv("ZAVRINO_SPOOL_DIR");
        ReportLibrary::setLibraryOverride(QString());
    }

    void insertGlobal(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsGlobal()->store(), QLatin1String(table), fields);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }

    // Source, prefix and party name are fixed, and the net value is not checked against the seeded
    // lines, so a test may pass an amount that the tables do not hold. The texts are read as
    // Latin-1; keep them to plain ASCII.
    static PaymentVoucherPrintData voucher(const char* number, double net, const char* conceptText)
    {
        PaymentVoucherPrintData v;
        v.source = QStringLiteral("CE");
        v.prefix = QStringLiteral("01");
        v.number = QLatin1String(number);
        v.netValue = net;
        v.partyName = QStringLiteral("PROVEEDORA S.A.");
        v.conceptText = QLatin1String(conceptText);
        return v;
    }
    // The net value repeats the cheque and the bank line seeded for 000009.
    PaymentVoucherPrintData byCheque = voucher("000009", 1136000.75, "PAGO FACTURA 1001");

    // Reads the folder anew at each call, so the list grows with each print of a test. The tests
    // take at(1) or at(2) as the second or third print, which holds only while the spooled file
    // names sort in the order of printing.
    QStringList printed() const
    {
        QStringList texts;
        const QDir dir(spool.path());
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            texts << test::pdfText(dir.filePath(name));
        return texts;
    }

    // The answer is set up before PrintVoucher is called, because that call does not return until
    // the chooser has been answered.
    static void answerChooser(const char* button, const QString& format = {})
    {
        test::answerFormatChooser(button, format);
    }

    // Also checks the pages for paper faults, without stopping the test on one. Each entry is the
    // whole text of one page item, so contains() on the result matches complete items: "220505" is
    // found only if it was printed as an item of its own.
    QStringList pageTexts(const TfrmPreview* preview) const
    {
        const QStringList faults = test::paperFaults(preview->pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        QStringList texts;
        for (int p = 0; p < preview->pages().pageCount(); ++p)
            for (const report::PagePrimitive& item : preview->pages().page(p).items)
                texts << item.text;
        return texts;
    }

    // Gives the separators in the expected texts: comma for decimals, point for thousands, and day
    // first in dates.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // As a member it exists before the constructor's body puts its path in the environment.
    QTemporaryDir spool;
};

} // namespace

TEST(PaymentVoucherWords, WholePesosOfTheConverterUpToItsLimit)
{
    // Cents are dropped, not rounded: 1136000.75 reads as 1136000. A value short of a whole peso
    // by a tiny floating-point error still counts as that peso, so 1135999.9999999 reads as
    // 1136000 too. The sign is not spoken. The two spaces before PESOS belong to the expected text
    // when no units follow the thousands.
    const struct
    {
        double value;
        const char* words;
    } cases[] = {
        {1136000.75, "UN MILLON CIENTO TREINTA Y SEIS MIL  PESOS M/CTE"},
        {1135999.9999999, "UN MILLON CIENTO TREINTA Y SEIS MIL  PESOS M/CTE"},
        {-450000, "CUATROCIENTOS CINCUENTA MIL  PESOS M/CTE"},
        {999999999, "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "
                    "PESOS M/CTE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PesosInWords(c.value), QString::fromUtf8(c.words)) << c.value;
    // One peso above the last case, the first whole value without words. PrintVoucherOnZeravid
    // turns this failure into a message, as a later test shows.
    EXPECT_THROW(PesosInWords(1000000000), ConversionError);
}

TEST_F(PaymentVoucherPrintingTest, StationeryShowsTheVoucherAndItsChequeAndPrintsItsTwin)
{
    // A null result can mean that the print was stopped or that its preview was already open, so
    // the first call must be seen to return one.
    TfrmPreview* preview =
        PaymentVoucherPrinting::PrintVoucherOnZeravid(byCheque, PaymentVoucherPrinting::SupplierTitle(), nullptr);
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("RECIBO DE PAGO PROVEEDOR"));
    // Half letter, with the stationery's own margins.
    auto* report = preview->findChild<TrptRecPagoMnv*>();
    ASSERT_NE(report, nullptr);
    const report::PageSetup& setup = report->Reporte().pageSetup();
    EXPECT_EQ(setup.pageSizeMm(), QSizeF(215.9, 139.7));
    // The margins are given as left, top, right, bottom.
    EXPECT_EQ(setup.marginsMm(), QMarginsF(3, 7, 22, 12));
    const QStringList texts = pageTexts(preview);
    // The first text joins source, prefix and number. PROVEEDORA S.A. is the party name handed in,
    // while the date, the cheque and the lines were read from the tables.
    for (const char* expected :
         {"CE01000009", "MEDELLIN 12/03/2024", "PROVEEDORA S.A.", "PAGO FACTURA 1001", "$1.136.000,75",
          "UN MILLON CIENTO TREINTA Y SEIS MIL  PESOS M/CTE", "0001234", "BANCO DEL VALLE", "220505", "236540",
          "$1.160.000,75", "$24.000,00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // Paid by cheque: the cash mark stays empty.
    EXPECT_FALSE(texts.contains(QStringLiteral("X")));
    // Asked again while it is open: the same preview comes forward.
    EXPECT_EQ(PaymentVoucherPrinting::PrintVoucherOnZeravid(byCheque, PaymentVoucherPrinting::SupplierTitle(), nullptr),
              nullptr);
    // The null result alone would not tell a reused preview from a failed print; the count does.
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);

    // A fixed time of printing, set before the twin is made, keeps the output equal from run to
    // run so that it can be compared with the stored file.
    preview->FTextReport->setPrintedAt(QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value()) << told();
    const QString path = test::sourcePath(QStringLiteral("tests/partners/expected/comprobante_pago_preimpreso.txt"));
    QByteArray got;
    const QByteArray bytes = QByteArray(*twin).replace("\r\n", "\n");
    // Bytes outside printable ASCII become their hexadecimal value in angle brackets, so an escape
    // byte 0x1b is stored as "<1b>" and printer commands can be read and compared as text. The
    // cast to unsigned keeps bytes from 0x80 up from turning negative. Line feeds stay as they
    // are, to keep the file in lines.
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        got += (u == '\n' || (u >= 0x20 && u < 0x7f))
                   ? QByteArray(1, c)
                   : QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toLatin1();
    }
    // With the variable set, the stored file is overwritten before it is read back, so the
    // comparison below passes whatever was printed. Read the changed file before keeping it.
    if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(got);
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(got.toStdString(), in.readAll().toStdString());
}

// Loads the report directly, without preview or chooser, to read its header fields. The mark
// depends on the cheque number and not on the instruments row: 000010 has a row and a bank and
// still gets its X.
TEST_F(PaymentVoucherPrintingTest, WithoutAChequeNumberTheCashMarkIsPrinted)
{
    const struct
    {
        const char* number;
        const char* cheque;
        const char* bank;
    } cases[] = {
        {"000010", "", "BANCO DEL VALLE"}, // an instruments row without number
        {"000011", "", ""},                // no instruments row at all
    };
    for (const auto& c : cases) {
        TrptRecPagoMnv report(dm.AdsLocal());
        ASSERT_TRUE(report.LoadVoucher(voucher(c.number, 80000, "PAGO"))) << c.number;
        report::MemoryDataSource& header = report.Header();
        ASSERT_EQ(header.rowCount(), 1);
        // The source has to stand on its row before values are read from it.
        header.first();
        EXPECT_EQ(header.value(QStringLiteral("FPago")).toString(), QStringLiteral("X")) << c.number;
        EXPECT_EQ(header.value(QStringLiteral("NUMCHECK")).toString(), QLatin1String(c.cheque)) << c.number;
        EXPECT_EQ(header.value(QStringLiteral("NombBan")).toString(), QLatin1String(c.bank)) << c.number;
    }
    TrptRecPagoMnv report(dm.AdsLocal());
    // No header was seeded for 000077, and loading reports that by returning false.
    EXPECT_FALSE(report.LoadVoucher(voucher("000077", 1, "")));
}

TEST_F(PaymentVoucherPrintingTest, ANetValueWithoutWordsIsToldAndNothingPrints)
{
    // Voucher 000009 exists and is complete, so only the amount, above 999.999.999, can stop this
    // print.
    const PaymentVoucherPrintData huge = voucher("000009", 1500000000, "PAGO");
    EXPECT_EQ(PaymentVoucherPrinting::PrintVoucherOnZeravid(huge, PaymentVoucherPrinting::ThirdPartyTitle(), nullptr),
              nullptr);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."))) << told();
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    EXPECT_TRUE(printed().isEmpty());
}

// A voucher paid to a third party holds only its NIT: the standard format
// prints the third party's name beside it.
TEST_F(PaymentVoucherPrintingTest, AThirdPartysVoucherPrintsItsName)
{
    insert("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"800100200", "SERVICIOS PUBLICOS DE LA CIUDAD"}});
    // The header leaves CLPRDCT out and holds the NIT in BENEDCT, the key under which the row
    // above carries the name.
    insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "BENEDCT"},
           {{"CE", "01", "000012", QDate(2024, 3, 15), "PAGO ASESORIA", "800100200"}});
    insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK"},
           {{"CE", "01", "000012", "511025", "ASESORIA DICIEMBRE", 500000.0, 0.0},
            {"CE", "01", "000012", "111005", "1001 SERVICIOS PUBLICOS", 0.0, 500000.0}});
    answerChooser("btnEstandar");
    // Answers the question about printing the cheque as well; No prints the voucher alone.
    dialogs.reply(No);
    PaymentVoucherPrinting::PrintVoucher(voucher("000012", 500000, "PAGO ASESORIA"),
                                         PaymentVoucherPrinting::SupplierTitle(), &m_main);
    ASSERT_EQ(printed().size(), 1) << told();
    // The gap between label and name is matched loosely, since text taken from a PDF does not keep
    // a fixed number of spaces.
    EXPECT_TRUE(printed().at(0).contains(QRegularExpression(QStringLiteral("Tercero:\\s+SERVICIOS PUBLICOS DE LA CIUDAD"))))
        << printed().at(0).toStdString();
    EXPECT_TRUE(printed().at(0).contains(QStringLiteral("800100200"))) << printed().at(0).toStdString();
    // Its amounts read as money reads on every window and print.
    EXPECT_TRUE(printed().at(0).contains(QStringLiteral("$500.000,00"))) << printed().at(0).toStdString();
}

// The steps share one spool folder, so the expected number of prints runs on from 0 to 3, and a
// step that must print nothing is checked by the count staying the same. The recorded dialogs also
// pile up until they are cleared, which is done before the steps that look at the first request or
// at the exact number of them.
TEST_F(PaymentVoucherPrintingTest, EachAnswerOfTheFormatChooserLeadsToItsPrint)
{
    const QString title = PaymentVoucherPrinting::SupplierTitle();
    // Cancelled: nothing at all.
    answerChooser("btnCancelar");
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    EXPECT_TRUE(printed().isEmpty());
    // The chooser itself is not among the recorded requests, so cancelling it leaves the list
    // empty.
    EXPECT_TRUE(dialogs.requests().isEmpty()) << told();

    // The standard format, the cheque too: the voucher with its supplier,
    // NIT, lines, totals and signature lines, then its cheque; the user is
    // told where the print went.
    answerChooser("btnEstandar");
    dialogs.reply(Yes);
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    ASSERT_EQ(printed().size(), 1) << told();
    ASSERT_GE(dialogs.requests().size(), 2) << told();
    // Counted from the end: the question comes next to last and the message about the folder last.
    // The reference points into the recorded list, so it is used before the next print adds to it.
    const DialogRequest& asked = dialogs.requests().at(dialogs.requests().size() - 2);
    EXPECT_EQ(asked.text, QStringLiteral("Imprimir comprobante y cheque"));
    EXPECT_EQ(asked.caption, QStringLiteral("Confirmar"));
    EXPECT_EQ(dialogs.requests().last().text, QStringLiteral("Comprobante enviado a la carpeta ") +
                                                  QDir::toNativeSeparators(spool.path()));
    for (const char* expected : {"COMPROBANTE DE EGRESO", "000009", "FACTURA 1001", "0001234", "FERRETERIA EL MARTILLO", "900123456",
                                 "TOTALES", "1.160.000,75", "Elaboró", "Aprobó", "Firma y sello del beneficiario"})
        EXPECT_TRUE(printed().at(0).contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                           << printed().at(0).toStdString();

    // The standard format, the voucher alone.
    answerChooser("btnEstandar");
    dialogs.reply(No);
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    ASSERT_EQ(printed().size(), 2) << told();
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("FACTURA 1001")));
    // The cheque number is the sign that the cheque was left out, while the invoice line above
    // shows that the voucher itself was printed.
    EXPECT_FALSE(printed().at(1).contains(QStringLiteral("0001234"))) << printed().at(1).toStdString();

    // Zeravid, "20-06": voucher and cheque on the continuous form.
    answerChooser("btnZeravid");
    // Reply 2 stands for the "20-06" form and reply 1, further down, for "20-07".
    dialogs.reply(2);
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    ASSERT_EQ(printed().size(), 3) << told();
    EXPECT_TRUE(printed().at(2).contains(QStringLiteral("0001234"))) << printed().at(2).toStdString();

    // Zeravid, "20-06" on a voucher without drawn cheque: nothing printed.
    dialogs.clear();
    answerChooser("btnZeravid");
    dialogs.reply(2);
    // 000011 has no instruments row, so no cheque can be found for the form that needs one.
    PaymentVoucherPrinting::PrintVoucher(voucher("000011", 500000, "ANTICIPO"), title, &m_main);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cheque no Existe"))) << told();
    EXPECT_EQ(printed().size(), 3);

    // Zeravid, "20-07": the stationery in its preview.
    dialogs.clear();
    answerChooser("btnZeravid");
    dialogs.reply(1);
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
    EXPECT_EQ(TfrmPreview::openPreviews().first()->FReportTitle, title);
    const DialogRequest& form = dialogs.requests().first();
    EXPECT_EQ(form.text, QStringLiteral("Tipo de Forma zeravid"));
    EXPECT_EQ(form.caption, QStringLiteral("Confirmación"));
    // The stationery opened in a preview and sent nothing to the spool folder.
    EXPECT_EQ(printed().size(), 3);

    // Without the library nothing happens and nothing is said.
    dialogs.clear();
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    answerChooser("btnEstandar");
    dialogs.reply(Yes);
    PaymentVoucherPrinting::PrintVoucher(byCheque, title, &m_main);
    EXPECT_EQ(printed().size(), 3);
    // The single request leaves room for the question about the cheque but for no message after
    // it.
    EXPECT_EQ(dialogs.requests().size(), 1) << told();
}

} // namespace payment_voucher_printing_test
