// The voucher prints on a real company-year: source 01 with vouchers
// 100001..100003 dated in March 2004 (the session's period) and 100004 in
// April; the standard layout with its text twin, the ranges, the
// pre-printed layout inside the printer's reach, the preview brought forward
// instead of a second run and shown in front of the window that asked.
#include "ledger/vouchers/VoucherPrints.h"
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/vouchers/TrptNotaContab.h"
#include "ledger/vouchers/TrptNotaEstandar.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageList.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace voucher_prints_test {

using namespace zav;

namespace {

// Catches raw print jobs as files in a temporary folder for as long as the object lives. It must
// exist before the click that prints, and only one can usefully live at a time, since the override
// it sets is shared by the whole program.
class SpoolPrinter
{
public:
    SpoolPrinter() : backend(dir.path()) { print::RawPrinterBackend::setOverride(&backend); }
    // The override holds a bare pointer to a member of this object, so it is taken back here,
    // before the members themselves are destroyed.
    ~SpoolPrinter() { print::RawPrinterBackend::setOverride(nullptr); }
    // Returns the text of the one job spooled. With no job or several it returns the count
    // instead, such as "jobs: 0", so the caller's text checks fail and their message shows why.
    QString onlyJob() const
    {
        const QStringList jobs = print::SpoolRawPrinterBackend::jobFiles(dir.path());
        if (jobs.size() != 1)
            return QStringLiteral("jobs: %1").arg(jobs.size());
        QFile f(jobs.first());
        f.open(QIODevice::ReadOnly);
        // Latin-1 turns each byte into one character, so whatever control bytes a job holds cannot
        // upset the decoding of its text.
        return QString::fromLatin1(f.readAll());
    }
    // Declared before the backend because members are built in this order and the backend is built
    // on this folder's path; in reverse order, the folder is removed last.
    QTemporaryDir dir;
    print::SpoolRawPrinterBackend backend;
};

// Answers the text-print dialog when it opens.
void answerTextPrint(int from, int to)
{
    // The click that opens the dialog does not return until the dialog closes, so the answer is
    // queued first and runs in the dialog's own event loop. The page numbers are captured by value
    // because this function has returned by then.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TFM_ImpreTexto*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->CEdt_Desde->setValue(from);
        dialog->CEdt_Hasta->setValue(to);
        QTest::mouseClick(dialog->Btn_Imprimir, Qt::LeftButton);
    });
}

using test::pdfText;

// Gives the text of each item on a page, empty ones included. Checks on the list match whole
// items: "05" is not found in a page that only prints "05/03/2004". The twin and the PDF are plain
// strings, where the same kind of check finds any part.
QStringList pageTexts(const report::PageList& pages, int page)
{
    QStringList texts;
    for (const report::PagePrimitive& item : pages.page(page).items)
        texts << item.text;
    return texts;
}

// The document number the fixture gives its n-th voucher: 3 becomes "100003".
QString number(int n)
{
    return QString::number(100000 + n);
}

// Each test gets its own installation with one company-year, four balanced vouchers and scripted
// answers to dialogs. The session settings are global, so they are put back afterwards.
class VoucherPrintsTest : public ::testing::Test
{
protected:
    VoucherPrintsTest()
    {
        // Copied before the settings below are written over, so that the destructor can restore
        // them.
        saved = gParams;
        EXPECT_TRUE(inst.ok()) << inst.error().toStdString();
        EXPECT_TRUE(inst.addCompanyYear(QStringLiteral("000001"), 2004));
        // The connection is pointed at the folder of the year just added; the inserts below write
        // through it.
        year.setConnectPath(
            FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000001"), 2004));
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        // The month, the period's first and last day and the cut-off date all describe March 2004.
        // A range of the standard layout keeps to this period, which is what leaves out the April
        // voucher.
        gParams.Month = QStringLiteral("03");
        gParams.PeriodStart = QDate(2004, 3, 1);
        gParams.PeriodEnd = QDate(2004, 3, 31);
        gParams.CutOffDate = QDate(2004, 3, 31);
        gParams.UserName = QStringLiteral("OVERSEE");

        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"01", "NOTAS DE CONTABILIDAD", 2, "1"}});
        // The last column differs on purpose: true for 110505 and false for 41350501. Each voucher
        // has one line on each account, with analysis codes A01 and ZZZ, so the text twin must
        // show the first code and not the second.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "TIPOCTA", "AGPTCTA"},
               {{"110505", "CAJA GENERAL", "D", true}, {"41350501", "VENTAS", "D", false}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C001", "CLIENTE UNO"}});
        // The March dates fall on day n * 5 for vouchers 1 to 3, and the range test computes its
        // expected dates from that. Changing one here breaks that test.
        const QDate dates[] = {QDate(2004, 3, 5), QDate(2004, 3, 10), QDate(2004, 3, 15), QDate(2004, 4, 2)};
        QList<QVariantList> headers;
        QList<QVariantList> lines;
        // Voucher n is worth 1000 * n on each side: for n = 2 the header carries 2000 as debit and
        // credit, with a debit line of 2000 and a credit line of 2000. Only the fourth has prefix
        // 04 and an April date.
        for (int n = 1; n <= 4; ++n) {
            const QString prefix = n == 4 ? QStringLiteral("04") : QStringLiteral("03");
            const double amount = 1000.0 * n;
            // Values are matched to columns by position, so their order here must follow the
            // column list given to the insert below; the same holds for the lines.
            headers << QVariantList{"01",   prefix, number(n), dates[n - 1], QStringLiteral("CONCEPTO %1").arg(n),
                                    amount, amount, "110505",  "800123456",  "BENEFICIARIO S.A.",
                                    "C001"};
            lines << QVariantList{"01",   prefix, number(n), dates[n - 1], "110505", "ENTRADA DE CAJA",
                                  amount, 0.0,    "A01"}
                  << QVariantList{"01", prefix, number(n), dates[n - 1], "41350501", "VENTA DE CONTADO",
                                  0.0,  amount, "ZZZ"};
        }
        insert("TBLKONDC",
               {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "SUDBDCT", "SUCRDCT", "CUENDCT", "BENEDCT",
                "BENODCT", "CLPRDCT"},
               headers);
        insert("TBLKONTR",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK", "CDGOANA"},
               lines);
    }
    ~VoucherPrintsTest() override
    {
        // A preview left open by a test that stopped at a failed assertion is removed first, while
        // its connection and settings still stand. Left alive, it would make a later print come
        // back with no preview.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        year.disconnect();
        gParams = saved;
    }

    // Writes the rows in bulk to the year's store. Each row must have its values in the order of
    // the field names.
    void insert(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*year.store(), QLatin1String(table), fields);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }

    Parametros saved;
    test::TestInstallation inst;
    data::Connection year;
    // Answers are queued here before the action that asks for them, and the questions and messages
    // shown can be read back afterwards.
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(VoucherPrintsTest, StandardPrintShowsTheVoucherExportsItAndPrintsItsTwin)
{
    TfrmPreview* preview =
        PrintVoucherStandard(year, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100001"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    // The preview's title is checked apart from the paper: the page is headed by the name of the
    // source, and the last check on the page makes sure this title is not on it.
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("NOTA CONTABILIDAD"));
    ASSERT_EQ(preview->pages().pageCount(), 1);
    const QStringList texts = pageTexts(preview->pages(), 0);
    for (const char* expected :
         {"NOTAS DE CONTABILIDAD", "01", "03", "100001", "05/03/2004", "Cuenta Básica:", "110505", "CAJA GENERAL",
          "800123456", "BENEFICIARIO S.A.", "CONCEPTO 1", "ENTRADA DE CAJA", "VENTA DE CONTADO", "41350501",
          "$1.000,00", "T O T A L E S", "Elaboró: _______________", "EMPRESA DE PRUEBA"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // The figure appears in the debit of one line, the credit of the other and both totals, all
    // 1000 for voucher 1.
    EXPECT_EQ(texts.count(QStringLiteral("$1.000,00")), 4);            // two line amounts, two totals
    EXPECT_FALSE(texts.contains(QStringLiteral("$0,00")));             // the empty side of a line prints blank
    EXPECT_FALSE(texts.contains(QStringLiteral("NOTA CONTABILIDAD"))); // the report title is not printed

    QTemporaryDir out;
    // The file name is queued before the click because saving asks for it during the click.
    dialogs.replyFile(out.filePath(QStringLiteral("nota.pdf")));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);
    const QString pdf = pdfText(out.filePath(QStringLiteral("nota.pdf")));
    for (const char* expected : {"NOTAS DE CONTABILIDAD", "100001", "05/03/2004", "ENTRADA DE CAJA", "$1.000,00"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();

    // In place before the text button is pressed, so that the job lands in the folder and not on a
    // printer.
    SpoolPrinter spool;
    answerTextPrint(1, 1);
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Sbt_PrintText")), Qt::LeftButton);
    const QString twin = spool.onlyJob();
    // The twin has labels of its own, in capitals without accents: "CUENTA BASICA :" where the
    // page prints "Cuenta Básica:". The page's expected texts therefore cannot be reused here.
    for (const char* expected :
         {"NOTAS DE CONTABILIDAD", "CUENTA BASICA :", "NRO IDENTIFICACION :", "CODIGO CONTABLE",
          "DETALLE ABREVIADO TRANSACCION", "DEBITOS", "CREDITOS", "TOTALES", "ELABORO :_________________________",
          "APROBO :_________________________", "ENTRADA DE CAJA", "$1.000,00"})
        EXPECT_TRUE(twin.contains(QString::fromUtf8(expected))) << expected << "\n" << twin.toStdString();
    // The analysis code only on the line whose account takes one.
    EXPECT_TRUE(twin.contains(QStringLiteral("A01")));
    EXPECT_FALSE(twin.contains(QStringLiteral("ZZZ")));
}

TEST_F(VoucherPrintsTest, RangePrintsTheAskedDocumentsOfThePeriodEachWithItsKey)
{
    const struct
    {
        int first;
        int last;
        // Serves both as the answer given to the page-break question and as the choice of checks
        // made below.
        bool pageBreak;
        QList<int> printed;
    } cases[] = {
        {1, 3, true, {1, 2, 3}},
        {2, 3, true, {2, 3}},
        {1, 4, false, {1, 2, 3}}, // 100004 lies outside the session's period
    };
    for (const auto& c : cases) {
        // Requests of the previous case are dropped, so that the question found below was asked by
        // this run. The reply is queued after the clearing, or it could be lost with it.
        dialogs.clear();
        dialogs.reply(c.pageBreak ? Yes : No);
        TfrmPreview* preview = PrintVoucherRange(year, QStringLiteral("01"), number(c.first), number(c.last));
        ASSERT_NE(preview, nullptr) << c.first;
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
        EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Hacer un salto de página después de cada documento ?")));
        EXPECT_EQ(dialogs.requests().last().caption, QStringLiteral("Confirmar"));
        // The report is found among the preview's children, which gives the test its text twin
        // without sending anything to a printer.
        auto* report = preview->findChild<TrptNotaContab*>();
        ASSERT_NE(report, nullptr);
        const report::TextPages twin = report->Rpt_Texto().render();
        const report::PageList& pages = preview->pages();
        // Page counts are fixed only when each document starts a page. Without breaks documents
        // may share one, so that case checks just which numbers appear.
        if (c.pageBreak) {
            ASSERT_EQ(pages.pageCount(), c.printed.size()) << c.first;
            ASSERT_EQ(twin.pageCount(), c.printed.size()) << c.first;
        }
        QStringList all;
        for (int p = 0; p < pages.pageCount(); ++p)
            all << pageTexts(pages, p);
        // Checked in both directions: for the range 2 to 3, numbers 100002 and 100003 must be
        // there and 100001 and 100004 must not.
        for (int n = 1; n <= 4; ++n)
            EXPECT_EQ(all.contains(number(n)), c.printed.contains(n)) << c.first << "-" << c.last << ": " << n;
        // The condition on the page break skips this loop altogether for the case without breaks,
        // where page i is not document i.
        for (int i = 0; c.pageBreak && i < c.printed.size(); ++i) {
            // Each document on its own page with its own key and date.
            const int n = c.printed[i];
            const QStringList texts = pageTexts(pages, i);
            // Follows the fixture's dates: voucher 2 gives 10/03/2004. It holds for the March
            // vouchers alone, which are the only ones these cases expect.
            const QString date = QDate(2004, 3, n * 5).toString(QStringLiteral("dd/MM/yyyy"));
            EXPECT_EQ(texts.count(number(n)), 1);
            EXPECT_TRUE(texts.contains(date)) << date.toStdString();
            EXPECT_TRUE(texts.contains(QStringLiteral("CONCEPTO %1").arg(n)));
            const QString twinPage = twin.page(i).join(u'\n');
            EXPECT_TRUE(twinPage.contains(number(n))) << twinPage.toStdString();
            EXPECT_TRUE(twinPage.contains(date));
            // One totals line on each page of the twin shows that every document is closed by its
            // own totals and none spills onto a neighbour's page.
            EXPECT_EQ(twinPage.count(QStringLiteral("TOTALES")), 1);
        }
        // Needed before the next case: with this preview still open, the next range would only
        // bring it forward and return null.
        delete preview;
    }
}

TEST_F(VoucherPrintsTest, PreprintedPrintsDayMonthAndYearAsPlainNumbers)
{
    TfrmPreview* preview =
        PrintVoucherPreprinted(year, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100001"));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("NOTA CONTABLE"));
    ASSERT_EQ(preview->pages().pageCount(), 1);
    const QStringList texts = pageTexts(preview->pages(), 0);
    for (const char* expected :
         {"5", "3", "2004", "01", "03", "100001", "CONCEPTO 1", "110505", "ENTRADA DE CAJA", "$1.000,00"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // Day 5 must print without a leading zero. The month cannot be checked the same way, because
    // "03" is on the page anyway as the voucher's prefix.
    EXPECT_FALSE(texts.contains(QStringLiteral("05")));
    EXPECT_FALSE(texts.contains(QStringLiteral("T O T A L E S")));
}

TEST_F(VoucherPrintsTest, PreprintedRangeReadsEveryDateOneFormPerDocument)
{
    // The range runs to 100004, dated in April, and its form is expected too: unlike the standard
    // range, this one is not held to the session's period.
    TfrmPreview* preview = PrintVoucherRangePreprinted(year, QStringLiteral("01"), number(2), number(4));
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    ASSERT_EQ(preview->pages().pageCount(), 3);
    // For each page in order: prefix, number, day, month and concept. The last row changes both
    // prefix and month, so a value carried over from an earlier form would show.
    const char* expected[][5] = {{"03", "100002", "10", "3", "CONCEPTO 2"},
                                 {"03", "100003", "15", "3", "CONCEPTO 3"},
                                 {"04", "100004", "2", "4", "CONCEPTO 4"}};
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = pageTexts(preview->pages(), p);
        for (const char* e : expected[p])
            EXPECT_TRUE(texts.contains(QLatin1String(e))) << p << ": " << e;
        // Every voucher has exactly one such line, so a count of two would mean that lines of
        // another document were printed on this form.
        EXPECT_EQ(texts.count(QStringLiteral("ENTRADA DE CAJA")), 1) << p;
    }
}

TEST_F(VoucherPrintsTest, SecondPrintWhileThePreviewIsOpenOnlyBringsItForward)
{
    using PrintFn = TfrmPreview* (*)(data::Connection&, const QString&, const QString&, const QString&);
    const struct
    {
        PrintFn print;
        QString third;
    } cases[] = {{&PrintVoucherStandard, QStringLiteral("03")}, {&PrintVoucherPreprinted, QStringLiteral("03")}};
    for (const auto& c : cases) {
        TfrmPreview* first = c.print(year, QStringLiteral("01"), c.third, number(1));
        ASSERT_NE(first, nullptr);
        // Minimised first so that being brought forward leaves a trace the test can see.
        first->showMinimized();
        // A different voucher is asked for, yet nothing new is made: the open preview is
        // recognised by its report title, not by the document it shows. Callers must therefore
        // expect null from a print that did not fail.
        EXPECT_EQ(c.print(year, QStringLiteral("01"), c.third, number(2)), nullptr);
        EXPECT_FALSE(first->isMinimized());
        EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
        // Frees the title for the next layout and leaves no preview open for the range check that
        // follows.
        delete first;
    }
    // The range prints check the same titles.
    TfrmPreview* open = PrintVoucherStandard(year, QStringLiteral("01"), QStringLiteral("03"), number(1));
    EXPECT_EQ(PrintVoucherRange(year, QStringLiteral("01"), number(1), number(3)), nullptr);
    EXPECT_EQ(dialogs.requests().size(), 0); // not even the page-break question
    delete open;
}

TEST_F(VoucherPrintsTest, NothingToPrintIsToldAndNoPreviewIsMade)
{
    // No voucher has this number. The message names the key as source, prefix and number, and the
    // result is null, the same value as when a preview is already open; only the message tells the
    // two apart.
    EXPECT_EQ(PrintVoucherStandard(year, QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("999999")),
              nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No existe el documento 01-03 999999")));
    EXPECT_EQ(PrintVoucherRange(year, QStringLiteral("01"), QStringLiteral("200001"), QStringLiteral("200009")),
              nullptr);
    EXPECT_TRUE(
        dialogs.shown(QString::fromUtf8("No hay documentos de la fuente 01 con números entre 200001 y 200009")));
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(VoucherPrintsTest, StandardNoteShowsTheCallersHeadingAndFirstLine)
{
    // Builds the report directly, as a window with its own heading would, instead of going through
    // the print functions. The captions, fields and filter are all set before the datasets open
    // and the preview is made.
    TrptNotaEstandar report(&year);
    report.qrlTitulo->setCaption(QStringLiteral("NOTA DEBITO"));
    report.qrlTitulo->setEnabled(false);
    report.SetVoucherTitle(QStringLiteral("NOTA DEBITO CLIENTES"));
    report.SetHeading(QStringLiteral("Cliente:"));
    // The first line now shows the customer: the code comes from the voucher's CLPRDCT, C001, and
    // the name CLIENTE UNO from the customer table. The identification is switched off just below,
    // so 800123456 must not print.
    report.SetFirstLineFields(QStringLiteral("CLPRDCT"), QStringLiteral("Cliente"));
    report.qrdbIdentificacion->setEnabled(false);
    // Narrows the report to voucher 100001, passing the number as a parameter. Setting the text
    // alone is not enough: the filter takes effect through the switch on the next statement.
    report.tblReport->setFilter(QStringLiteral("CBTEDCT = :n"), {{QStringLiteral("n"), number(1)}});
    report.tblReport->setFiltered(true);
    report.OpenDatasets();
    TfrmPreview* preview = report.ReportePreview();
    const QStringList texts = pageTexts(preview->pages(), 0);
    for (const char* expected : {"NOTA DEBITO CLIENTES", "Cliente:", "C001", "CLIENTE UNO"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("800123456")));

    const report::TextPages twin = report.Rpt_Texto().render();
    ASSERT_EQ(twin.pageCount(), 1);
    const QStringList lines = twin.page(0);
    // The heading set as "Cliente:" is expected in capitals in the twin, with the code and then
    // the name on the same line. Its position is kept because the rows below are checked relative
    // to it.
    const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("^CLIENTE: +C001 .*CLIENTE UNO")));
    ASSERT_GE(heading, 0) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("NRO IDENTIFICACION")));
    // The beneficiary is still shown, so the concept keeps the third row.
    EXPECT_TRUE(lines.value(heading + 1).contains(QStringLiteral("BENEFICIARIO S.A.")));
    // Reading with value() gives an empty string past the last line, so a page that is too short
    // fails the check instead of ending the program.
    EXPECT_TRUE(lines.value(heading + 2).startsWith(QStringLiteral("CONCEPTO : CONCEPTO 1")));
    delete preview;
}

TEST_F(VoucherPrintsTest, PreprintedFormPrintsInsideThePrinterBorderWithTheKeyInParts)
{
    // Printers do not reach the quarter inch at the sheet's sides: nothing of
    // the form may print there. The key prints as source, dash, prefix and
    // number, never run together.
    const double border = 6.35;
    const struct
    {
        const char* what;
        // The two prints take different arguments, a prefix and number against a first and last
        // number, so each is wrapped in a call without any. The range from 1 to 1 must give the
        // same single form.
        std::function<TfrmPreview*()> print;
    } cases[] = {
        {"one voucher",
         [&] { return PrintVoucherPreprinted(year, QStringLiteral("01"), QStringLiteral("03"), number(1)); }},
        {"a range", [&] { return PrintVoucherRangePreprinted(year, QStringLiteral("01"), number(1), number(1)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmPreview* preview = c.print();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
        ASSERT_EQ(preview->pages().pageCount(), 1);
        // The limits are in millimetres across the sheet: were it 210 wide, text would have to lie
        // between 6.35 and 203.65.
        const double sheet = preview->pages().pageSetup().pageSizeMm().width();
        const QList<report::PagePrimitive>& items = preview->pages().page(0).items;
        for (const report::PagePrimitive& item : items) {
            // Items without text, such as lines or boxes, are not measured.
            if (item.text.isEmpty())
                continue;
            // The tiny allowance absorbs floating-point rounding, so text placed exactly on the
            // border passes.
            EXPECT_GE(item.rect.left(), border - 1e-9) << item.text.toStdString();
            EXPECT_LE(item.rect.right(), sheet - border + 1e-9) << item.text.toStdString();
        }
        // The parts on one line, left to right, each clear of the next.
        QList<QRectF> key;
        // Each part must be an item of its own with exactly this text; a key printed as one run
        // would leave them unfound and stop the test here.
        for (const char* part : {"01", "-", "03", "100001"}) {
            const auto found = std::find_if(items.begin(), items.end(), [&](const report::PagePrimitive& item) {
                return item.text == QLatin1String(part);
            });
            ASSERT_NE(found, items.end()) << part;
            key << found->rect;
        }
        // Neighbours are compared in pairs: the same top edge, and the right edge of one not
        // beyond the left edge of the next.
        for (qsizetype i = 1; i < key.size(); ++i) {
            EXPECT_DOUBLE_EQ(key[i].top(), key[0].top()) << i;
            EXPECT_LE(key[i - 1].right(), key[i].left()) << i;
        }
        EXPECT_FALSE(pageTexts(preview->pages(), 0).contains(QStringLiteral("0103100001")));
        delete preview;
    }
}

TEST_F(VoucherPrintsTest, PreviewComesInFrontOfTheMaximisedVoucherWindowAtTheAreasSize)
{
    // The voucher window asks for the layout in a dialog, then prints. Once
    // that dialog has closed and the main window has the keyboard again,
    // the preview is still the window in front, filling the area; and when
    // it is restored it keeps a usable size, not the strip of its toolbar.
    using PrintFn = TfrmPreview* (*)(data::Connection&, const QString&, const QString&, const QString&);
    const struct
    {
        const char* what;
        PrintFn print;
    } cases[] = {{"standard", &PrintVoucherStandard}, {"pre-printed", &PrintVoucherPreprinted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1024, 768);
        main.show();
        // Tells previews which area to open in. The setting is static and outlives this loop's
        // window, so it is cleared at the end of each case before the area is destroyed.
        TfrmPreview::setMdiArea(area);
        auto* voucher = new QWidget;
        auto* printButton = new QToolButton(voucher);
        QMdiSubWindow* voucherFrame = area->addSubWindow(voucher);
        voucherFrame->showMaximized();
        area->setActiveSubWindow(voucherFrame);
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        printButton->setFocus();
        TfrmPreview* preview = nullptr;
        // The handler runs inside the click, so the preview is already set when the click returns,
        // and capturing the local variables by reference is sound.
        QObject::connect(printButton, &QToolButton::clicked, [&] {
            QDialog format(&main);
            // Queued before the dialog runs, since exec() blocks until it is accepted. The print
            // then happens with the dialog closed but not yet destroyed, as it is a local of the
            // handler.
            QTimer::singleShot(0, &format, &QDialog::accept);
            format.exec();
            preview = c.print(year, QStringLiteral("01"), QStringLiteral("03"), number(1));
        });
        QTest::mouseClick(printButton, Qt::LeftButton);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
            << test::paperFaults(preview->pages()).join(u'\n').toStdString();
        // The dialog took the keyboard from the main window. Waiting for it to come back and
        // handling the remaining events lets any late change of active window happen before the
        // checks.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        QCoreApplication::processEvents();

        auto* frame = qobject_cast<QMdiSubWindow*>(preview->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(area->activeSubWindow(), frame);
        // Stacking order lists the windows from bottom to top, so the last one is in front.
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame);
        EXPECT_TRUE(frame->isMaximized());
        EXPECT_EQ(frame->geometry(), area->viewport()->rect());
        // Leaving the maximised state reveals the size kept underneath; at least half the area in
        // each direction counts as usable.
        frame->showNormal();
        EXPECT_GE(frame->width(), area->viewport()->width() / 2);
        EXPECT_GE(frame->height(), area->viewport()->height() / 2);
        TfrmPreview::setMdiArea(nullptr);
        // The frame is the preview's parent, so deleting it deletes the preview as well, and the
        // next layout starts with none open.
        delete frame;
    }
}

}  // namespace voucher_prints_test
