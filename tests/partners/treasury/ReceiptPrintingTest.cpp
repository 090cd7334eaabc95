// Printing a finished cash receipt: the format chooser's answer leads to the
// library's standard or stored format, the pre-printed layout or nothing;
// the pre-printed receipt carries the amount in words, the instruments (cash
// marked "X") and the lines, on paper and in its text twin; the cheque a
// voucher draws goes to the library with its bank's format. The library is
// the one built with the program, printing into a spool folder.
#include "partners/treasury/ReceiptPrinting.h"
#include "partners/treasury/TrptReciboCajaMnv.h"

#include "partners/CustomerFixture.h"
#include "support/FormatChooserAnswer.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"
#include "support/SourceTree.h"
#include "support/TextTwinPrint.h"

#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/TextReport.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace receipt_printing_test {

using namespace zav;

namespace {

// Each test starts from the same three stored vouchers: receipt 000005 paid part in cash and part
// by cheque, receipt 000006 paid in cash alone, and voucher 000009, which draws a cheque. Tests
// pick one by its number and read the result back from the spool folder, the open previews or the
// recorded dialogs.
class ReceiptPrintingTest : public test::CustomerFixture
{
protected:
    ReceiptPrintingTest()
    {
        // The expected texts depend on these two decimals together with the separators of the
        // locale member: 1500000.75 is expected as "$1.500.000,75".
        gParams.ValueDecimals = 2;
        gParams.CompanyNit = QStringLiteral("900123456-7");
        gParams.CompanyCity = QStringLiteral("MEDELLIN");
        gParams.WorkPath = yearFolder;
        gParams.InstallPath = inst.installPath();
        ReportLibrary::setLibraryOverride(QString());
        // The spool member already exists here, since members are built before the constructor
        // body runs. The variable belongs to the whole process, so the destructor has to take it
        // away again.
        qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CLPRDCT"},
               {{"RC", "01", "000005", QDate(2024, 3, 10), "ABONO FACTURAS MARZO", "A001"},
                {"RC", "01", "000006", QDate(2024, 3, 11), "PAGO DE CONTADO", "A001"},
                {"CE", "01", "000009", QDate(2024, 3, 12), "PAGO PROVEEDOR", ""}});
        // The lines of each receipt balance: for 000005 the credit of 1500000.75 equals the debits
        // 500000.75 + 1000000.00. The debit descriptions hold the instrument's number, a blank and
        // the party, so the cash lines begin with the bare blank.
        insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK"},
               {{"RC", "01", "000005", "130505", "FACTURA 1001", 0.0, 1500000.75},
                {"RC", "01", "000005", "110505", " ALMACEN UNO", 500000.75, 0.0},
                {"RC", "01", "000005", "110510", "1234567 ALMACEN UNO", 1000000.0, 0.0},
                {"RC", "01", "000006", "130505", "FACTURA 1002", 0.0, 80000.0},
                {"RC", "01", "000006", "110505", " ALMACEN UNO", 80000.0, 0.0}});
        // For a receipt's cheque, BENCHECK packs bank, branch and account in blocks of ten
        // characters with a blank between them, so the spaces after "CENTRO" are needed to keep
        // the account in its place. Cash rows leave number and bank empty. The CE row has type "C"
        // instead of "R" and holds the payee's plain name.
        insert(
            "TBLKONCG",
            {"FNTEMVK", "PREFMVK", "CBTEMVK", "NUMCHECK", "BENCHECK", "VALCHECK", "BANCOECK", "TIPOCHECK", "FECCHECK"},
            {{"RC", "01", "000005", "", "", 500000.75, "01", "R", QVariant()},
             {"RC", "01", "000005", "1234567", "BANCOLOMBI CENTRO     998877", 1000000.0, "02", "R",
              QDate(2024, 3, 10)},
             {"RC", "01", "000006", "", "", 80000.0, "01", "R", QVariant()},
             {"CE", "01", "000009", "0004411", "PROVEEDORA S.A.", 250000.0, "07", "C", QDate(2024, 3, 12)}});
    }
    ~ReceiptPrintingTest() override
    {
        // The temporary folder is removed only after this body, when the members are destroyed. A
        // variable left set would point whatever prints next in this process at a folder that is
        // gone.
        qunsetenv("ZAVRINO_SPOOL_DIR");
        // The chooser test ends with the override on a path that does not exist, so the value the
        // constructor sets is put back here for the tests that follow.
        ReportLibrary::setLibraryOverride(QString());
    }

    // Fills a table of the global connection, where these tests keep the folders and formats of
    // the library. The values of a row must come in the same order as the field names.
    void insertGlobal(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsGlobal()->store(), QLatin1String(table), fields);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }

    // Builds what the caller hands to the printing code, without looking at the tables. Only the
    // number ties it to stored rows, so a number such as "000077" gives a well-formed request for
    // a receipt that does not exist.
    static ReceiptPrintData receipt(const char* number, double net, const char* description)
    {
        ReceiptPrintData r;
        r.source = QStringLiteral("RC");
        r.prefix = QStringLiteral("01");
        r.number = QLatin1String(number);
        r.netValue = net;
        r.partyName = QStringLiteral("ALMACEN UNO");
        r.partyAddress = QStringLiteral("CRA 1");
        r.conceptText = QLatin1String(description);
        return r;
    }
    // The net value is the sum of the two stored instruments, 500000.75 + 1000000.00; change one
    // and the other has to follow.
    ReceiptPrintData paidInPart = receipt("000005", 1500000.75, "ABONO FACTURAS MARZO");
    ReceiptPrintData paidInCash = receipt("000006", 80000, "PAGO DE CONTADO");

    // The PDF files the library printed, in order, as text.
    QStringList printed() const
    {
        QStringList texts;
        const QDir dir(spool.path());
        // The folder is read afresh at each call and nothing here empties it, so counts grow
        // through a test: a second print makes the size 2 and is found at index 1. That index
        // holds only while the file names sort in print order.
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            texts << test::pdfText(dir.filePath(name));
        return texts;
    }

    // Presses a button of the format chooser once it shows, with the row of
    // that name current.
    static void answerChooser(const char* button, const QString& format = {})
    {
        // Call this before PrintReceipt: the answer must already be waiting when the chooser
        // opens. The format name matters only for the button that takes the chosen row.
        test::answerFormatChooser(button, format);
    }

    QStringList pageTexts(const TfrmPreview* preview) const
    {
        // Every print fits its paper with no text over another.
        const QStringList faults = test::paperFaults(preview->pages());
        // A layout fault fails the test without stopping it, so the caller still gets the texts to
        // compare.
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        QStringList texts;
        // Each item on the page gives one entry, so a caller's contains() matches a whole printed
        // item and not a part of it. That is what makes a search for a lone "X" meaningful.
        for (int p = 0; p < preview->pages().pageCount(); ++p)
            for (const report::PagePrimitive& item : preview->pages().page(p).items)
                texts << item.text;
        return texts;
    }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    QTemporaryDir spool;
};

} // namespace

TEST(ReceiptAmountInWords, WholePesosInCapitalsThenPesosMCte)
{
    // The first two cases together rule out the simple conversions: rounding would turn 1500000.75
    // into 1500001, and cutting would turn 1499999.9999999 into 1499999. The others fix that a
    // minus sign is dropped and that less than one peso reads as zero.
    const struct
    {
        double value;
        const char* words;
    } cases[] = {
        {1500000.75, "UN MILLÓN QUINIENTOS MIL PESOS M/CTE"},
        {1499999.9999999, "UN MILLÓN QUINIENTOS MIL PESOS M/CTE"},
        {-2001, "DOS MIL UN PESOS M/CTE"},
        {0.40, "CERO PESOS M/CTE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReceiptPrinting::AmountInWords(c.value), QString::fromUtf8(c.words)) << c.value;
}

TEST_F(ReceiptPrintingTest, PreprintedReceiptShowsItsInstrumentsAndLinesAndPrintsItsTwin)
{
    TfrmPreview* preview = ReceiptPrinting::PrintPreprintedReceipt(paidInPart, nullptr);
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("RECIBO DE CAJA"));
    const QStringList texts = pageTexts(preview);
    // Bank and branch are looked for as separate items, though they are stored in one packed
    // field. The words leave out the 75 cents that the figure shows.
    for (const char* expected :
         {"EMPRESA DE PRUEBA", "900123456-7", "RC01000005", "MEDELLIN 10/03/2024", "ALMACEN UNO", "CRA 1",
          "ABONO FACTURAS MARZO", "UN MILLÓN QUINIENTOS MIL PESOS M/CTE", "$1.500.000,75", "1234567", "BANCOLOMBI",
          "CENTRO", "X", "$500.000,75", "$1.000.000,00", "130505", "110510"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // The account number is not printed, only bank and branch.
    EXPECT_FALSE(texts.contains(QStringLiteral("998877")));
    // Asked again while it is open: the same preview comes forward.
    EXPECT_EQ(ReceiptPrinting::PrintPreprintedReceipt(paidInPart, nullptr), nullptr);
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);

    // The print time is pinned because the twin is compared byte for byte with a stored file; the
    // current time would make each run differ.
    preview->FTextReport->setPrintedAt(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value()) << told();
    const QString path = test::sourcePath(QStringLiteral("tests/partners/expected/recibo_caja_preimpreso.txt"));
    // The control bytes and letters beyond ASCII as <hex>, so the reference
    // reads as text.
    QByteArray got;
    // Line ends become a bare "\n" before the escaping, which would otherwise write each carriage
    // return as <0d>.
    const QByteArray bytes = QByteArray(*twin).replace("\r\n", "\n");
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up is negative and would be formatted wrongly; as
        // unsigned, 0xd3 gives "<d3>".
        const auto u = static_cast<unsigned char>(c);
        got += (u == '\n' || (u >= 0x20 && u < 0x7f))
                   ? QByteArray(1, c)
                   : QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0')).toLatin1();
    }
    // With this variable set, the reference is overwritten just before it is read, so the
    // comparison below cannot fail on content. Read the changed file before keeping it.
    if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(got);
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(got.toStdString(), in.readAll().toStdString());
}

TEST_F(ReceiptPrintingTest, ReceiptPaidOnlyInCashMarksTheCashColumnAndNamesNoBank)
{
    TrptReciboCajaMnv report(dm.AdsLocal());
    ASSERT_TRUE(report.LoadReceipt(paidInCash));
    report::MemoryDataSource& rows = report.Instruments();
    ASSERT_EQ(rows.rowCount(), 1);
    rows.first();
    EXPECT_EQ(rows.value(QStringLiteral("Efectivo")).toString(), QStringLiteral("X"));
    // An empty QString compares equal to a null one, so this accepts a blank field as well as one
    // without a value.
    EXPECT_EQ(rows.value(QStringLiteral("Banco")).toString(), QString());
    EXPECT_EQ(rows.value(QStringLiteral("Sucursal")).toString(), QString());
    EXPECT_EQ(rows.value(QStringLiteral("VALOR_PAGO")).toString(), QStringLiteral("$80.000,00"));
    // A receipt that is not stored prints nothing.
    EXPECT_FALSE(report.LoadReceipt(receipt("000077", 1, "")));
}

TEST_F(ReceiptPrintingTest, EachAnswerOfTheFormatChooserLeadsToItsPrint)
{
    insertGlobal("RBFOLDER", {"FOLDERID", "NAME", "PARENTID", "MODULO"}, {{4, "Diseño Recibo de Caja", 0, "2"}});
    // The third column shows in the print: the heading, the number from CBTEDCT and the line
    // descriptions from DESCMVK are what the checks on the second PDF look for.
    insertGlobal(
        "RBITEM", {"FOLDERID", "NAME", "LAYOUT"},
        {{4, "Recibo Carta", "T;20;15;80;12;1;RECIBO CARTA\nH;20;25;40;10;0;CBTEDCT\nL;20;35;40;9;0;DESCMVK"}});

    // Cancelled: nothing at all.
    answerChooser("btnCancelar");
    ReceiptPrinting::PrintReceipt(paidInPart, &m_main);
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());

    // The standard format: the library prints the stored receipt.
    answerChooser("btnEstandar");
    ReceiptPrinting::PrintReceipt(paidInPart, &m_main);
    // This has to stop the test on failure, because at(0) on an empty list is out of range.
    ASSERT_EQ(printed().size(), 1) << told();
    for (const char* expected :
         {"RECIBO DE CAJA", "000005", "ABONO FACTURAS MARZO", "FACTURA 1001", "1234567 ALMACEN UNO"})
        EXPECT_TRUE(printed().at(0).contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                           << printed().at(0).toStdString();

    // A stored format by its name and folder.
    answerChooser("btnOk", QStringLiteral("Recibo Carta"));
    // The other receipt is printed here, so 000006 and FACTURA 1002 cannot come from the earlier
    // PDF.
    ReceiptPrinting::PrintReceipt(paidInCash, &m_main);
    ASSERT_EQ(printed().size(), 2) << told();
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("RECIBO CARTA")));
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("000006")));
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("FACTURA 1002")));

    // The pre-printed layout: its preview.
    answerChooser("btnZeravid");
    ReceiptPrinting::PrintReceipt(paidInPart, &m_main);
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1);
    EXPECT_EQ(TfrmPreview::openPreviews().first()->FReportTitle, QStringLiteral("RECIBO DE CAJA"));
    // The pre-printed layout opens a preview of its own and adds no PDF, so the count stays at 2.
    EXPECT_EQ(printed().size(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // A failure inside the library is told after its own text.
    answerChooser("btnEstandar");
    // Number 000077 has no stored rows, which is what makes the library fail.
    ReceiptPrinting::PrintReceipt(receipt("000077", 1, ""), &m_main);
    ASSERT_EQ(dialogs.texts().size(), 1);
    // Only the fixed beginning is compared; what follows the "\r" is the failure's own text.
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Error abriendo Diseñador de Formatos\r"))) << told();

    // Without the library nothing happens and nothing is said.
    dialogs.clear();
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    answerChooser("btnEstandar");
    ReceiptPrinting::PrintReceipt(paidInPart, &m_main);
    EXPECT_EQ(printed().size(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(ReceiptPrintingTest, TheLibrarysFormatIsShownBeforeItPrintsAndAMachineWithoutPrintersIsToldSo)
{
    // Printing for real (no spool folder), on a machine without printers.
    qunsetenv("ZAVRINO_SPOOL_DIR");
    // The empty list stands in for a machine without printers, whatever the real one has. It stays
    // pinned until the nullopt below, which must run before other tests ask for printers.
    report::PagePrinter::pinInstalledPrinters(report::InstalledPrinters{});
    QString viewerTitle;
    QString boxText;
    auto viewerUp = [] {
        QWidget* w = QApplication::activeModalWidget();
        return w && w->objectName() == QLatin1String("fmVistaPrevia") && w->isVisible();
    };
    // PrintReceipt does not return while the viewer is open, so the steps to take inside it are
    // set up beforehand. They write to locals of this test, which outlive the call.
    test::KeyTyping::whenReady(viewerUp, [&] {
        QWidget* viewer = QApplication::activeModalWidget();
        viewerTitle = viewer->windowTitle();
        // The box handler is armed before the click on "btnImprimir", because that click does not
        // come back until the message box is closed; only then can "btnCerrar" be pressed.
        test::KeyTyping::whenReady(test::KeyTyping::modalWithFocus<QMessageBox>(), [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            boxText = box->text();
            box->accept();
        });
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
        QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnCerrar")), Qt::LeftButton);
    });
    answerChooser("btnEstandar");
    ReceiptPrinting::PrintReceipt(paidInPart, &m_main);
    report::PagePrinter::pinInstalledPrinters(std::nullopt);
    // The texts are compared after the dialogs have gone. If a handler never ran, its string is
    // still empty and the check fails.
    EXPECT_EQ(viewerTitle, QStringLiteral("Vista Previa - RECIBO DE CAJA"));
    EXPECT_EQ(boxText, QStringLiteral("No hay ninguna impresora instalada en este equipo.\n"
                                   "Para guardar el reporte como PDF use \"Guardar\" en la vista previa."));
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(ReceiptPrintingTest, VoucherChequePrintsWithItsBanksFormatOrTheStandardOne)
{
    insertGlobal("RBFOLDER", {"FOLDERID", "NAME", "PARENTID", "MODULO"},
                 {{2, "Diseño Cheques", 0, "1"}, {3, "Diseño Recibo de Caja", 0, "2"}});
    // Bank "09" has a format only in the receipt folder, so a search by bank code alone would
    // wrongly return 3 where 0 is expected.
    insertGlobal("RBITEM", {"FOLDERID", "NAME", "CDGOBAN", "LAYOUT"},
                 {{2, "Formato Cheque07", "07", "T;20;10;60;12;1;CHEQUE BANCO 07\nH;20;20;80;10;0;BENCHECK"},
                  {3, "Recibo 09", "09", ""}});
    EXPECT_EQ(ReceiptPrinting::FindChequeFormatFolder(QStringLiteral("07")), 2);
    // Only cheque formats count: the "09" of another module is no cheque's.
    EXPECT_EQ(ReceiptPrinting::FindChequeFormatFolder(QStringLiteral("09")), 0);
    EXPECT_EQ(ReceiptPrinting::FindChequeFormatFolder(QStringLiteral("11")), 0);

    // The bank is not passed in: it comes from the voucher's stored instrument, whose BANCOECK is
    // "07".
    ReceiptPrinting::PrintVoucherCheque(QStringLiteral("CE"), QStringLiteral("01"), QStringLiteral("000009"));
    ASSERT_EQ(printed().size(), 1) << told();
    EXPECT_TRUE(printed().at(0).contains(QStringLiteral("CHEQUE BANCO 07")));
    EXPECT_TRUE(printed().at(0).contains(QStringLiteral("PROVEEDORA S.A.")));

    // Without its bank's format the cheque prints in the standard one.
    data::Connection* global = dm.AdsGlobal();
    // Only the formats are deleted and the cheque folder stays, so the standard format has to be
    // chosen because the bank's item is missing.
    global->store()->execute(QStringLiteral("DELETE FROM RBITEM"));
    ReceiptPrinting::PrintVoucherCheque(QStringLiteral("CE"), QStringLiteral("01"), QStringLiteral("000009"));
    ASSERT_EQ(printed().size(), 2) << told();
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("PROVEEDORA S.A.")));
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("0004411")));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // A receipt draws no cheque.
    ReceiptPrinting::PrintVoucherCheque(QStringLiteral("RC"), QStringLiteral("01"), QStringLiteral("000005"));
    // Receipt 000005 does hold a numbered cheque, 1234567, but one received, of type "R", so the
    // warning shows that having a cheque number is not enough.
    EXPECT_EQ(told(), "Cheque no Existe");
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Warning);
    EXPECT_EQ(printed().size(), 2);
}

}  // namespace receipt_printing_test
