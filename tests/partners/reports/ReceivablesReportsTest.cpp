// The receivables reports window: which panels each report and
// classification show, the refusals of an incomplete choice, the interest
// rate's limit, the collections summary brought forward instead of run
// again, and the text twins of the statement, the ageing and the
// collections as they reach the character printer.
#include "partners/reports/TfmCxCReports.h"

#include "partners/CustomerFixture.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"
#include "support/PrintedPageChecks.h"

#include "frame/data/ParametrosFact.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentReference.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/PartnersWindows.h"
#include "platform/report/PageList.h"
#include "platform/ui/DateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

namespace receivables_reports_test {

using namespace zav;

namespace {

// Given to printedTwinText with each preview so that the golden files do not depend on the moment
// of the run.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// The base fixture brings the customers A001 and B002; this class adds their invoices and
// receipts. The window is not opened here, because several tests insert more rows first: each
// calls open() when its data is ready.
class ReceivablesReportsWindowTest : public test::CustomerFixture
{
protected:
    ReceivablesReportsWindowTest()
    {
        // The invoicing parameters the collections read: no cash sales.
        QFile ini(QDir(yearFolder).filePath(invoicingParametersFileName()));
        // Opening for writing creates the file, or empties an existing one, and nothing is written
        // to it. EXPECT is used because ASSERT cannot stand in a constructor.
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.close();
        // The first date is the due date, the second the invoice's own. Seen from 31 March the
        // four are 0, 11, 60 and 30 days past due, which spreads them over the ageing. A001 owes
        // 500 + 300 + 200 = 1000 before its receipt.
        insert("TBLCLIFC",
               {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "FCHCMFC", "REFEMFC", "CODKMFC", "VALOINI",
                "SAN04"},
               {{"A001", "FV", "", "000101", QDate(2024, 3, 31), QDate(2024, 3, 1), "R1", "130505", 500.0, 500.0},
                {"A001", "FV", "", "000102", QDate(2024, 3, 20), QDate(2024, 2, 20), "R2", "130505", 300.0, 300.0},
                {"A001", "FV", "", "000103", QDate(2024, 1, 31), QDate(2024, 1, 2), "R3", "130505", 200.0, 200.0},
                {"B002", "FV", "", "000201", QDate(2024, 3, 1), QDate(2024, 3, 1), "R4", "130505", 90.0, 90.0}});
        DocumentReference doc;
        doc.type = QStringLiteral("FV");
        doc.number = QStringLiteral("000101");
        doc.dueDate = QDate(2024, 3, 31);
        // A receipt names the invoice it pays in its description, so the text is built with the
        // shared function from the same type, number and due date as the invoice row. The second
        // reference reuses doc: its number and due date are replaced, and the type stays "FV".
        const QString paid = BuildDocumentReference(doc);
        doc.number = QStringLiteral("000201");
        doc.dueDate = QDate(2024, 3, 1);
        const QString paidB = BuildDocumentReference(doc);
        // Both receipts pay in part: 250 of the 500 of invoice 000101 and 40 of the 90 of invoice
        // 000201.
        insert("TBLKONTR",
               {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "PREFMVK", "CBTEMVK", "DESCMVK", "VRDBMVK", "VRCRMVK",
                "ORITMVK"},
               {{"130505", "A001", QDate(2024, 3, 15), "RC", "", "000001", paid, 0.0, 250.0, "09"},
                {"130505", "B002", QDate(2024, 3, 16), "RC", "", "000002", paidB, 0.0, 40.0, "09"}});
        // Needed by the tests that ask for the window by its class name; open() constructs it
        // directly.
        RegisterPartnersWindows();
    }

    std::unique_ptr<TfmCxCReports> open()
    {
        // The caller owns the window, which stands alone without a main window around it. Create
        // has to succeed before the window is shown.
        auto form = std::make_unique<TfmCxCReports>();
        EXPECT_TRUE(form->Create()) << told();
        form->show();
        return form;
    }
    // The open preview of that title.
    static TfrmPreview* previewTitled(const QString& title)
    {
        // Used where a click starts the run, since a click gives no preview back. The title must
        // match exactly, and null means that no open preview has it.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                return p;
        return nullptr;
    }
};

} // namespace

TEST_F(ReceivablesReportsWindowTest, PanelsFollowTheReportAndItsClassification)
{
    auto form = open();
    const struct
    {
        int report, classification;
        // Each letter stands for one panel that must show, and a letter left out means that its
        // panel must be hidden. So "rasc" for report 3 by salesman expects range, analysis date,
        // salesman and account, and none of the other five.
        const char*
            shown; // r range, f dates, a analysis, v overdue, i interest, l listing, z zone, s salesman, c account
    } cases[] = {
        {0, 0, "rlc"}, {0, 1, "rz"},   {0, 2, "rs"},  {1, 0, "rfc"}, {1, 1, "rfzc"}, {2, 0, "rai"},
        {3, 0, "rac"}, {3, 2, "rasc"}, {4, 0, "rvc"}, {5, 1, "rz"},  {6, 0, "fl"},   {6, 1, "fzs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.report).arg(c.classification).toStdString());
        // The report is set before the classification, because changing the report refills the
        // classification list and would undo a choice made earlier.
        form->cbReporte->setCurrentIndex(c.report);
        form->cbClasificacion->setCurrentIndex(c.classification);
        const QString shown = QString::fromLatin1(c.shown);
        const struct
        {
            QChar key;
            QWidget* panel;
        } panels[] = {{u'r', form->pnlRango},    {u'f', form->pnlFechas},   {u'a', form->pnlAnalisis},
                      {u'v', form->pnlVencidos}, {u'i', form->pnlInteres},  {u'l', form->pnlListado},
                      {u'z', form->pnlZona},     {u's', form->pnlVendedor}, {u'c', form->pnlCuenta}};
        // Visibility is asked relative to the form, so the answer depends on the panels and what
        // holds them, not on whether the window is on the screen.
        for (const auto& p : panels)
            EXPECT_EQ(p.panel->isVisibleTo(form.get()), shown.contains(p.key)) << p.panel->objectName().toStdString();
    }
    // Starts from the second item of an ordinary report so that the jump to the collections has
    // something to reset. Their list differs: the second item joins zone and salesman, which is
    // why case 6/1 above shows both panels.
    form->cbReporte->setCurrentIndex(0);
    form->cbClasificacion->setCurrentIndex(1);
    form->cbReporte->setCurrentIndex(6);
    EXPECT_EQ(form->cbClasificacion->itemText(1), "Zona y Vendedor");
    EXPECT_EQ(form->cbListado->itemText(1), "Res Zona y Vend");
    EXPECT_EQ(form->cbClasificacion->currentIndex(), 0) << "refilled with the first item chosen";
}

TEST_F(ReceivablesReportsWindowTest, IncompleteChoicesAreRefusedWithTheirMessage)
{
    auto form = open();
    const struct
    {
        int report, classification;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {2, 0, "A001", "", "Debe Seleccionar Cliente Final"}, {3, 0, "", "B002", "Debe Seleccionar Cliente Inicial"},
        {1, 1, "", "", "Debe Seleccionar la Zona"},           {5, 1, "", "", "Debe Seleccionar la Zona"},
        {4, 2, "", "", "Debe Seleccionar el Rep. de Ventas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Two neighbouring cases expect the same zone message; without clearing, the second could
        // pass on the message left by the first.
        dialogs.clear();
        form->cbReporte->setCurrentIndex(c.report);
        form->cbClasificacion->setCurrentIndex(c.classification);
        // With both ends empty the range itself is not refused, so the last three cases get as far
        // as the missing zone or salesman.
        form->edtCodigoIni->setText(QString::fromLatin1(c.from));
        form->edtCodigoFin->setText(QString::fromLatin1(c.to));
        EXPECT_EQ(form->RunReport(), nullptr);
        EXPECT_TRUE(dialogs.shown(QString::fromUtf8(c.message))) << told();
    }
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty()) << "a refused choice runs nothing";
}

TEST_F(ReceivablesReportsWindowTest, InterestRateMustBeAboveZeroAndAtMostHundred)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(2);
    form->chkInteres->setChecked(true);
    EXPECT_TRUE(form->edtTasa->isVisibleTo(form.get()));
    // The two limits are held in different places: the field itself cuts 250 down to 100, while
    // zero can be entered and is turned down when the report is run.
    form->edtTasa->setValue(250);
    EXPECT_DOUBLE_EQ(form->edtTasa->value(), 100);
    form->edtTasa->setValue(0);
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Tasa de Interés Incorrecta"))) << told();
}

TEST_F(ReceivablesReportsWindowTest, StatementTextTwinPrintsEveryDocumentWithInterest)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(2);
    // Interest depends on the days overdue, so the analysis date is fixed; with today's date the
    // expected text would change from day to day. At this date invoice 000101 is due the same day
    // and 000103 is 60 days late.
    form->dtpAnalisis->setDate(QDate(2024, 3, 31));
    form->chkInteres->setChecked(true);
    form->edtTasa->setValue(2);
    TfrmPreview* preview = form->RunReport();
    ASSERT_NE(preview, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/estado_cuenta_clientes.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(ReceivablesReportsWindowTest, AgeingAsksItsOrderAndPrintsItsTextTwin)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(3);
    form->dtpAnalisis->setDate(QDate(2024, 3, 31));
    form->cbRangos->setCurrentIndex(1);
    // The answer has to be waiting before the run, because the question about the order is asked
    // inside RunReport.
    dialogs.reply(2); // "Nombre"
    TfrmPreview* preview = form->RunReport();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Reporte ordenado por"))) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/analisis_cartera.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(ReceivablesReportsWindowTest, AgeingPaperPageLandsItsTextsWhereTheReferenceHasThem)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(3);
    form->dtpAnalisis->setDate(QDate(2024, 3, 31));
    form->cbRangos->setCurrentIndex(1);
    // The same settings as in the test before, but ordered by code and compared as laid on the
    // paper page, so the two tests together cover both orders and both outputs.
    dialogs.reply(1); // "Código"
    TfrmPreview* preview = form->RunReport();
    ASSERT_NE(preview, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/analisis_cartera_papel.txt"),
                           test::paperTexts(preview->pages()));
}

TEST_F(ReceivablesReportsWindowTest, ExtractAndOverdueTextTwinsAsThePrinterGetsThem)
{
    // Agrees with the receipt of the fixture: 1000 less the 250 received on 15 March is 750.
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN03", "SAN04"}, {{"130505", "A001", 1000.0, 750.0}});
    auto form = open();
    form->cbReporte->setCurrentIndex(1);
    form->dtpDel->setDate(QDate(2024, 3, 1));
    form->dtpAl->setDate(QDate(2024, 3, 31));
    TfrmPreview* extract = form->RunReport();
    ASSERT_NE(extract, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/extracto_cliente.txt"),
                           test::printedTwinText(extract, kPrintedAt));

    // The window is used again without being reopened, and the extract's preview stays open beside
    // the new one.
    form->cbReporte->setCurrentIndex(4);
    // At this date the four invoices are 30, 41, 90 and 60 days past due, so each is beyond the
    // ten days set below.
    form->dtpCorte->setDate(QDate(2024, 4, 30));
    form->edtDias->setValue(10);
    TfrmPreview* overdue = form->RunReport();
    ASSERT_NE(overdue, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/clientes_vencidos.txt"),
                           test::printedTwinText(overdue, kPrintedAt));
}

TEST_F(ReceivablesReportsWindowTest, CollectionsSummaryRunTwiceBringsItsPreviewForwardWithoutRecomputing)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(6);
    form->cbListado->setCurrentIndex(1);
    form->dtpDel->setDate(QDate(2024, 3, 1));
    form->dtpAl->setDate(QDate(2024, 3, 31));
    TfrmPreview* preview = form->RunReport();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Relación de Recaudos (Resumen)");
    // One row for each receipt of the fixture. The number serves as a trace of the computation and
    // is read again after the second run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLRECDO")), 2);

    // A receipt entered meanwhile does not reach the open summary.
    insert("TBLKONTR", {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "VRCRMVK", "ORITMVK"},
           {{"130505", "A001", QDate(2024, 3, 20), "RC", "000003", 10.0, "09"}});
    // Null here is not a refusal: the open summary is brought forward and no new preview is made.
    // A caller cannot take null alone as a sign of failure.
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLRECDO")), 2) << "nothing was recomputed";
    // Compared after the second run, so the text also proves that the preview brought forward
    // still holds the first figures, without the receipt of 10.
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/recaudos_resumen.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(ReceivablesReportsWindowTest, MenuCommandOpensTheWindow)
{
    // Goes through the window registry by name, the way a menu command does. There is no parent to
    // own the window, so the test deletes it.
    QWidget* window = CreateWindowOfClass(QStringLiteral("TfmCxCReports"), nullptr);
    ASSERT_NE(window, nullptr) << told();
    EXPECT_NE(qobject_cast<TfmCxCReports*>(window), nullptr);
    delete window;
}

TEST_F(ReceivablesReportsWindowTest, EveryReportRunsIntoItsPreview)
{
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN03", "SAN04"}, {{"130505", "A001", 1000.0, 750.0}});
    auto form = open();
    form->dtpDel->setDate(QDate(2024, 3, 1));
    form->dtpAl->setDate(QDate(2024, 3, 31));
    form->dtpCorte->setDate(QDate(2024, 4, 30));
    // The ageing, report 3, is missing because it stops to ask for its order and has tests of its
    // own. The labels have an empty title. The days overdue are not set, so the 10 in the title is
    // the value the window starts with.
    const struct
    {
        int report, classification;
        const char* title;
    } cases[] = {
        {0, 0, "Directorio de Clientes"},
        {1, 0, "Extracto Movimiento Cuenta"},
        {2, 0, "Estado de Cuenta Cliente"},
        {4, 0, "Clientes con cuotas con más de  10 dias de Vencido"},
        {5, 0, ""},
        {6, 0, "Relación de Recaudos (Detallado)"},
        {6, 1, "Relación de Recaudos (Por Zona y Vendedor)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        form->cbReporte->setCurrentIndex(c.report);
        form->cbClasificacion->setCurrentIndex(c.classification);
        TfrmPreview* preview = form->RunReport();
        ASSERT_NE(preview, nullptr) << told();
        EXPECT_EQ(preview->FReportTitle, QString::fromUtf8(c.title));
        EXPECT_GT(preview->pages().pageCount(), 0);
        // Closing each preview keeps the next run from finding one of an earlier case still open.
        delete preview;
    }
}

TEST_F(ReceivablesReportsWindowTest, EveryReportFitsItsPaperWithoutTextsPrintingOverEachOther)
{
    // A customer whose name, address and amounts are as long as they come.
    insert("TBLCLICB",
           {"CDGOCLI", "NOMBCLI", "TIIDMCL", "NUIDMCL", "TIPOMCL", "CDGOCTA", "DIR1MCL", "DIR2MCL", "DIR3MCL",
            "PHPBCLI", "PHEXCLI", "ZONAMCL", "VENDMCL"},
           {{"C003", "DISTRIBUIDORA NACIONAL DE MATERIALES Y", "N", "900999888777", "01", "130505",
             "AVENIDA CIRCUNVALAR OCCIDENTAL NUMERO 123", "BODEGA 45 SECTOR INDUSTRIAL", "BARRIO SAN FERNANDO",
             "3001234567", "12345", "01", "01"}});
    insert("TBLCLIFC",
           {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "FCHCMFC", "REFEMFC", "CODKMFC", "VALOINI", "SAN04"},
           {{"C003", "FV", "", "000301", QDate(2024, 1, 10), QDate(2024, 1, 5), "REF999", "130505", 9876543210.12,
             9876543210.12}});
    // C003's closing balance is negative, so the widest amount is tried with its minus sign as
    // well.
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN03", "SAN04"},
           {{"130505", "A001", 1000.0, 750.0}, {"130505", "C003", 9876543210.12, -9876543210.12}});
    // The description is written out by hand: type, blank prefix, number and due date have to
    // match invoice 000301 due on 10 January 2024, and the words after them bring the text to a
    // long line.
    insert("TBLKONTR",
           {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "PREFMVK", "CBTEMVK", "DESCMVK", "NITBMVK", "VRDBMVK",
            "VRCRMVK", "ORITMVK"},
           {{"130505", "C003", QDate(2024, 3, 18), "RC", "", "000003", "FV    000301 2024.01.10 PAGO TOTAL CLIENTE",
             "900999888777", 0.0, 9876543210.12, "09"}});
    auto form = open();
    form->dtpDel->setDate(QDate(2024, 3, 1));
    form->dtpAl->setDate(QDate(2024, 3, 31));
    form->dtpAnalisis->setDate(QDate(2024, 3, 31));
    form->dtpCorte->setDate(QDate(2024, 4, 30));
    // Turned on so that the statement is checked with its interest figures, which take more room
    // on the line.
    form->chkInteres->setChecked(true);
    form->edtTasa->setValue(2);
    const struct
    {
        int report, classification;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.report).arg(c.classification).toStdString());
        form->cbReporte->setCurrentIndex(c.report);
        form->cbClasificacion->setCurrentIndex(c.classification);
        // The ageing is the report that asks for its order. A reply queued for another one would
        // find no question and could answer a later one by mistake.
        if (c.report == 3)
            dialogs.reply(1);
        TfrmPreview* preview = form->RunReport();
        ASSERT_NE(preview, nullptr) << told();
        const QRectF printable = preview->pages().pageSetup().printableRectMm();
        for (int p = 0; p < preview->pages().pageCount(); ++p) {
            // Texts outside the printable area and texts printed over each other are reported
            // together, page by page; the pages after a faulty one are still checked.
            const QStringList faults =
                test::printedOutside(preview->pages().page(p), printable) + test::overprinted(preview->pages().page(p));
            EXPECT_TRUE(faults.isEmpty()) << "page " << p + 1 << ":\n" << faults.join(u'\n').toStdString();
        }
        // A long amount takes its room from the texts beside it, never a
        // document number or a reference.
        if (c.report >= 2 && c.report <= 4) {
            const std::string texts = test::paperTexts(preview->pages());
            for (const char* whole : {"000101", "000301", "R1"})
                EXPECT_NE(texts.find(whole), std::string::npos) << whole << "\n" << texts;
        }
        delete preview;
    }
}

TEST_F(ReceivablesReportsWindowTest, TypedCodeRangeSelectsItsCustomersOnly)
{
    auto form = open();
    test::KeyTyping::giveFocusTo(form.get());
    ASSERT_EQ(QApplication::focusWidget(), form->cbReporte);
    test::KeyTyping::pressTimes(2, Qt::Key_Down); // "Estado de Cuenta"
    test::KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->cbReporte->currentIndex(), 2);
    // The classification keeps its first item, so the code range is what narrows the report.
    test::KeyTyping::press(Qt::Key_Return); // past the classification
    test::KeyTyping::type(QStringLiteral("B002"));
    test::KeyTyping::press(Qt::Key_Return);
    // The end of the range is typed but not left before the button is clicked, as a user in a
    // hurry would do.
    test::KeyTyping::type(QStringLiteral("B002"));
    EXPECT_EQ(form->edtCodigoIni->text(), "B002");
    EXPECT_EQ(form->edtCodigoFin->text(), "B002");
    QTest::mouseClick(form->btnVista, Qt::LeftButton);
    // The click returns no preview, so it is looked for by its title.
    TfrmPreview* preview = previewTitled(QStringLiteral("Estado de Cuenta Cliente"));
    ASSERT_NE(preview, nullptr) << told();
    QStringList texts;
    for (int p = 0; p < preview->pages().pageCount(); ++p)
        for (const report::PagePrimitive& item : preview->pages().page(p).items)
            texts << item.text;
    // B002 being there shows that the report did find data; without this check, the absence of
    // A001 would also hold for an empty page.
    EXPECT_TRUE(texts.contains(QStringLiteral("B002"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("A001")));
}

TEST_F(ReceivablesReportsWindowTest, KeysChooseTheExtractItsRangeByF4ItsZoneAndItsDatesAndItPrintsToTheSpool)
{
    using test::KeyTyping;
    insert("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN03", "SAN04"}, {{"130505", "A001", 1000.0, 750.0}});
    auto form = open();
    const auto lookUp = [](const QString& code) {
        // Queued before F4, which does not return until the modal look-up closes. The code is
        // copied into the action because that runs later, when the dialog has the keyboard.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
    };
    KeyTyping::giveFocusTo(form.get());
    KeyTyping::expectFocus(form->cbReporte, QStringLiteral("at opening"));
    KeyTyping::press(Qt::Key_Down); // "Extracto Movimiento Cuenta"
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cbClasificacion, QStringLiteral("after the report"));
    KeyTyping::press(Qt::Key_Down); // "Zona"
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtCodigoIni, QStringLiteral("after the classification"));
    lookUp(QStringLiteral("A001"));
    // The look-up gives the keyboard back to the field it was opened from, so a Return of its own
    // is needed to go on to the next one.
    KeyTyping::expectFocus(form->edtCodigoIni, QStringLiteral("after the look-up"));
    KeyTyping::press(Qt::Key_Return);
    // Both customers lie within A001 to B002, so it is the zone chosen further down that has to
    // keep B002 out.
    lookUp(QStringLiteral("B002"));
    EXPECT_EQ(form->edtCodigoIni->text(), "A001");
    EXPECT_EQ(form->edtCodigoFin->text(), "B002");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cbZona, QStringLiteral("after the range"));
    KeyTyping::press(Qt::Key_Down); // "NORTE", the first zone by name
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtCuenta, QStringLiteral("after the zone"));
    // The account is passed over as it stands.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dtpDel, QStringLiteral("after the account"));
    KeyTyping::type(QStringLiteral("01032024"));
    KeyTyping::press(Qt::Key_Return);
    // The last day is the very day of A001's receipt, so finding its line below also proves that
    // the end date belongs to the range.
    KeyTyping::type(QStringLiteral("15032024"));
    // The typed date is taken as the entry is left.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->cbZona->currentText(), "NORTE");
    EXPECT_EQ(form->dtpDel->date(), QDate(2024, 3, 1));
    EXPECT_EQ(form->dtpAl->date(), QDate(2024, 3, 15));

    QTest::mouseClick(form->btnVista, Qt::LeftButton);
    TfrmPreview* preview = previewTitled(QStringLiteral("Extracto Movimiento Cuenta"));
    ASSERT_NE(preview, nullptr) << told();
    // Only the zone's customer, with its movement of the 15th.
    const std::string twin = test::printedTwinText(preview, kPrintedAt);
    EXPECT_NE(twin.find("A001"), std::string::npos) << twin;
    EXPECT_EQ(twin.find("B002"), std::string::npos) << twin;
    // The twin prints month and day followed by the source of the movement. B002's receipt is of
    // the 16th, but the zone already leaves that customer out.
    EXPECT_NE(twin.find("03-15 RC"), std::string::npos) << twin;
}

TEST_F(ReceivablesReportsWindowTest, LabelsOfTheSelectedZonePrintNameAndAddressOnFiveLineLabels)
{
    auto form = open();
    form->cbReporte->setCurrentIndex(5);
    form->cbClasificacion->setCurrentIndex(1);
    // The zone is found by the code stored with the item, not by the name on display, so the test
    // does not depend on the order or the wording of the list.
    form->cbZona->setCurrentIndex(form->cbZona->findData(QStringLiteral("01")));
    TfrmPreview* preview = form->RunReport();
    ASSERT_NE(preview, nullptr) << told();
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/etiquetas_clientes.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(ReceivablesReportsWindowTest, TheWindowFitsThePanelsOfTheChosenReport)
{
    QMainWindow main;
    // The main window is shown at a fixed size before the menu command runs, because heights are
    // meaningful only once real layouts have been applied. The form is opened inside it and is not
    // deleted here.
    test::ShowMainWithMdiArea(main, QSize(1000, 700));
    auto* form = test::OpenFromMenu<TfmCxCReports>("TfmCxCReports", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    // Every report in turn, the long ones after the short: the choices above
    // the panels keep their full height.
    for (int report : {0, 3, 2, 6, 1, 4, 0}) {
        SCOPED_TRACE(report);
        form->cbReporte->setCurrentIndex(report);
        // Layout changes are carried out through posted events; without this the heights read
        // below could still be those of the previous report.
        QCoreApplication::processEvents();
        // The size hint is the height the control needs to be read in full. Anything lower means
        // that the panels below have squeezed it.
        EXPECT_GE(form->cbReporte->height(), form->cbReporte->sizeHint().height());
        EXPECT_GE(form->cbClasificacion->height(), form->cbClasificacion->sizeHint().height());
    }
}

}  // namespace receivables_reports_test
