// The treasury reports window on a small company: the panels each report
// takes and the source cleared with the dates, the source refused blank,
// the source look-up narrowed to cash receipts for the cash balancing, a
// report chosen and run by keys, an open preview brought forward, the cash
// flow printed through its twin only, and every report's text twin as the
// character printer gets it.
#include "partners/treasury/TfmTessReports.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "partners/CustomerFixture.h"
#include "partners/PartnersWindows.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DateEdit.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/PrintedPageChecks.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace treasury_reports_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// The twin text is made for this fixed moment, so the golden files compare equal whatever day the
// tests run.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// Each test gets its own rows and its own shown window. A test picks a report with choose, fills
// the source, and presses the preview button with run. It then reads the preview twice: textsOf
// gives the texts on paper, printedTwinText the text for the character printer. The amounts in the
// rows are chosen so that a total tells which rows went into it, so a changed or added row shifts
// the expected amounts below and the golden files too.
class TreasuryReportsWindow : public test::CustomerFixture
{
protected:
    // The rows are in place before the window is created. A constructor cannot use the ASSERT
    // macros, which return from the function, so a failed Create is only recorded here and each
    // test checks form for itself.
    TreasuryReportsWindow()
    {
        // Two of the three sources have class 9, so the look-up for the cash balancing must offer
        // two and the other reports' look-up must offer them all. The code R' holds a quote to try
        // the selections with it.
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE"},
               {{"RC", "RECIBOS DE CAJA", 9}, {"R'", "RECIBOS COMILLA", 9}, {"CE", "COMPROBANTES DE EGRESO", 1}});
        // Two users over three days; LUIS's first receipt has other debits
        // and credits.
        insert("TBLKONDC",
               {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "USERDCT", "BENEDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
               {{"RC", "", "000001", QDate(2024, 3, 5), "LUIS", "800001", 1000.0, 50.0, 100.0},
                {"RC", "", "000002", QDate(2024, 3, 5), "ANA", "800002", 400.0, 0.0, 0.0},
                {"RC", "", "000003", QDate(2024, 3, 5), "ANA", "800003", 300.0, 0.0, 0.0},
                {"RC", "", "000004", QDate(2024, 3, 6), "ANA", "800004", 200.0, 0.0, 0.0},
                {"RC", "", "000005", QDate(2024, 3, 7), "LUIS", "800005", 100.0, 0.0, 0.0},
                {"R'", "", "000006", QDate(2024, 3, 7), "LUIS", "800006", 77.0, 0.0, 0.0},
                {"CE", "", "000007", QDate(2024, 3, 7), "LUIS", "800007", 66.0, 0.0, 0.0}});
        // POSFPAG is true for PF alone. That is what sets the listing of PosfRecibidos apart: from
        // source RC it must show the 300 paid with PF and leave out the 100 paid with EF.
        insert("TBLFPAGO", {"CDGOPAG", "DESCPAG", "POSFPAG"},
               {{"EF", "EFECTIVO", false}, {"PF", "CHEQUE POSFECHADO", true}});
        insert("TBLPARBN", {"CDGOBAN", "NOMBBAN"}, {{"01", "BANCO DEL NORTE SA"}});
        // Rows with TIPOCHECK R feed the received listings and rows with C the issued ones. Source
        // RC received 100 + 300 = 400. Issued are 200 + 500 + 50 + 10 = 760, one row for each
        // state, X being the one expected as "Indefinido". To deposit are 300 in state P and 70 in
        // state D, 370 in all, without the 40 in state C. The spaces inside BENCHECK count: the
        // received listing must show bank, city and account as three separate texts.
        insert("TBLKONCG",
               {"NUMCHECK", "FECCHECK", "BENCHECK", "VALCHECK", "BANCOECK", "FNTEMVK", "CBTEMVK", "FECHDCT", "ESTDDCT",
                "TIPOCHECK"},
               {{"", QDate(2024, 3, 5), "", 100.0, "EF", "RC", "000002", QDate(2024, 3, 5), "K", "R"},
                {"500", QDate(2024, 3, 20), "BANCO SUR  BOGOTA     0012345678", 300.0, "PF", "RC", "000002",
                 QDate(2024, 3, 5), "P", "R"},
                {"501", QDate(2024, 3, 22), "BANCO ESTE MEDELLIN  44", 70.0, "PF", "R'", "000006", QDate(2024, 3, 7),
                 "D", "R"},
                {"502", QDate(2024, 3, 23), "", 40.0, "PF", "R'", "000006", QDate(2024, 3, 7), "C", "R"},
                {"0001", QDate(2024, 3, 30), "PROVEEDOR UNO", 200.0, "01", "CE", "000007", QDate(2024, 3, 7), "P", "C"},
                {"0002", QDate(2024, 3, 11), "PROVEEDOR DOS", 500.0, "01", "CE", "000007", QDate(2024, 3, 7), "K", "C"},
                {"0003", QDate(2024, 3, 12), "PROVEEDOR TRES", 50.0, "01", "CE", "000007", QDate(2024, 3, 7), "A", "C"},
                {"0004", QDate(2024, 3, 13), "PROVEEDOR CUATRO", 10.0, "01", "CE", "000007", QDate(2024, 3, 7), "X",
                 "C"}});
        // The one row for DocumentosDevueltos. Bank, city and account joined by spaces take 34
        // characters, and the listing is expected to show the first 32, so the account loses its
        // final 89.
        insert("TBLCLIRC",
               {"CDGOCLI", "FTORMCH", "CBORMCH", "FECHMCH", "NCHDMCH", "CBGIMCH", "PZGIMCH", "CTGIMCH", "FCHDMCH",
                "VALOMCH", "CDGORPV"},
               {{"A001", "ND", "000020", QDate(2024, 3, 1), "777", "BANCO DE OCCIDENTE", "CALI", "0123456789",
                 QDate(2024, 3, 8), 80.0, "01"}});
        // Each detail account hangs from its group through DEPDCTA: 413505 under 4135 and 510505
        // under 5105.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "DEPDCTA"},
               {{"4135", "COMERCIO", 3, "G", "41"},
                {"413505", "VENTAS CONTADO", 4, "D", "4135"},
                {"5105", "GASTOS DE PERSONAL", 3, "G", "51"},
                {"510505", "SUELDOS", 4, "D", "5105"}});
        // For the cash flow: 5,000,000 credited to an income account and 7,000,000 debited to an
        // expense account, a difference of 2,000,000. The third row is the other side of the
        // expense, on 110505, and must not bring a line for 1105 into the report.
        insert("TBLKONTR", {"CDGOCTA", "FECHMVK", "FNTEMVK", "CBTEMVK", "VRDBMVK", "VRCRMVK", "ORITMVK"},
               {{"413505", QDate(2024, 3, 5), "RC", "000001", 0.0, 5000000.0, "09"},
                {"510505", QDate(2024, 3, 6), "CE", "000007", 7000000.0, 0.0, "01"},
                {"110505", QDate(2024, 3, 6), "CE", "000007", 0.0, 7000000.0, "01"}});
        // The window below is made directly; the registration serves the last test, which creates
        // it by its class name.
        RegisterPartnersWindows();
        form = new TfmTessReports;
        EXPECT_TRUE(form->Create()) << told();
        form->show();
    }
    // The window goes first, while the base fixture is still whole. If it has already been
    // deleted, the QPointer is null and the delete does nothing.
    ~TreasuryReportsWindow() override { delete form.data(); }

    // The enum values are the button ids of the group. A click, unlike setChecked, also signals
    // when the report is already the chosen one, so choosing CuadreCaja right after opening still
    // runs the window's reaction.
    void choose(TfmTessReports::Report report) { form->grpOptionReport->button(int(report))->click(); }
    // The preview the preview button made, or nullptr.
    TfrmPreview* run()
    {
        // A new preview is known by the longer list and taken from its end. A refused report and
        // an open preview brought forward both leave the count as it was and give nullptr, so a
        // test expecting nullptr must also check the dialogs or the open previews to tell which it
        // was.
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        return previews.size() > before ? previews.last() : nullptr;
    }
    // The texts are trimmed and kept one per item, so contains and count on the list match a whole
    // printed text, not a part of one: "TOTAL" does not match "TOTAL GENERAL".
    static QStringList textsOf(const report::PageList& pages)
    {
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                if (item.kind == report::PagePrimitive::Kind::Text && !item.text.isEmpty())
                    texts << item.text.trimmed();
        return texts;
    }
    // Counts inside running text, for the twin, which comes as one string rather than a list.
    static int occurrences(const std::string& text, const std::string& word)
    {
        int n = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++n;
        return n;
    }

    QPointer<TfmTessReports> form;
};

} // namespace

TEST_F(TreasuryReportsWindow, PanelsFollowTheReportAndTheDatesClearTheSource)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CurrentReport(), TfmTessReports::CuadreCaja);
    EXPECT_EQ(form->dtpFechaIni->date(), QDate(2024, 3, 1));
    EXPECT_EQ(form->dtpFechaFin->date(), QDate(2024, 3, 31));
    const struct
    {
        TfmTessReports::Report report;
        bool source, dates;
    } cases[] = {
        {TfmTessReports::CuadreCaja, true, true},           {TfmTessReports::EfectosRecibidos, true, true},
        {TfmTessReports::PosfRecibidos, true, true},        {TfmTessReports::DocumentosGirados, false, true},
        {TfmTessReports::GiradosPorVencer, false, true},    {TfmTessReports::DocumentosADepositar, false, true},
        {TfmTessReports::DocumentosDevueltos, false, true}, {TfmTessReports::PosicionCaja, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.report));
        // Filled before the choice, so that the clearing can be seen.
        form->edtFuente->setText(QStringLiteral("RC"));
        choose(c.report);
        // isVisibleTo asks whether the panel itself is hidden within the form, whatever the state
        // of the form on screen.
        EXPECT_EQ(form->pnlFuente->isVisibleTo(form), c.source);
        EXPECT_EQ(form->pnlFechas->isVisibleTo(form), c.dates);
        // PosicionCaja is the one case without dates, so there the RC typed above must still be in
        // the field.
        EXPECT_EQ(form->edtFuente->text().isEmpty(), c.dates) << "the source goes whenever the dates show";
    }
}

TEST_F(TreasuryReportsWindow, ABlankSourceIsRefusedAndNothingRuns)
{
    ASSERT_NE(form, nullptr);
    for (const auto report :
         {TfmTessReports::CuadreCaja, TfmTessReports::EfectosRecibidos, TfmTessReports::PosfRecibidos}) {
        SCOPED_TRACE(int(report));
        // Emptied on each round, since the texts are compared as a whole list and an earlier
        // refusal would still be in it.
        dialogs.clear();
        choose(report);
        // Set after the choice, which clears the field. A single space is not an empty text, yet
        // it must be refused like one.
        form->edtFuente->setText(QStringLiteral(" "));
        EXPECT_EQ(run(), nullptr);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe seleccionar el tipo de Fuente")});
    }
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    EXPECT_TRUE(form->isVisible()) << "the dialog stays";
}

TEST_F(TreasuryReportsWindow, KeysChooseTheCashBalancingItsDatesAndItsSourceByF4)
{
    ASSERT_NE(form, nullptr);
    // Stays -1 if the look-up never opens, which no expected count can match.
    int offered = -1;
    // The answer to the dialog is queued before F4 is pressed, because that key press does not
    // return until the modal dialog is closed. The records are counted while the dialog is open,
    // and the code is captured by value because the inner function runs later.
    const auto lookUp = [&offered, this](const QString& code) {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&offered, code, this] {
            offered = int(form->tblFuentes->recordCount());
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
    };
    // Typed keys go to the focused widget of the active window, so both are set before the first
    // key.
    QApplication::setActiveWindow(form->window());
    form->findChild<QRadioButton*>(QStringLiteral("rbReporte0"))->setFocus();
    KeyTyping::press(Qt::Key_Down); // "Efectos Recibidos"
    EXPECT_EQ(form->CurrentReport(), TfmTessReports::EfectosRecibidos);
    KeyTyping::press(Qt::Key_Up); // "Cuadre de Caja"
    EXPECT_EQ(form->CurrentReport(), TfmTessReports::CuadreCaja);
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dtpFechaIni, QStringLiteral("after the report"));
    // Day, month and year without separators: 05032024 becomes 5 March 2024, as checked further
    // down.
    KeyTyping::type(QStringLiteral("05032024"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dtpFechaFin, QStringLiteral("after the first date"));
    KeyTyping::type(QStringLiteral("06032024"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtFuente, QStringLiteral("after the last date"));
    lookUp(QStringLiteral("RC"));
    // RC and R', the two of class 9; CE is left out.
    EXPECT_EQ(offered, 2) << "cash receipt sources only";
    EXPECT_EQ(form->edtFuente->text(), "RC");
    EXPECT_EQ(form->dtpFechaIni->date(), QDate(2024, 3, 5));
    EXPECT_EQ(form->dtpFechaFin->date(), QDate(2024, 3, 6));

    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Cuadre de Caja");
    const QStringList texts = textsOf(preview->pages());
    // The 7th is out of the range.
    EXPECT_FALSE(texts.contains("000005"));
    // Dated the 6th, so the last day of the range is included.
    EXPECT_TRUE(texts.contains("000004"));
    // LUIS's receipt: 900, 50, 100 and 950.
    for (const char* amount : {"$900,00", "$50,00", "$100,00", "$950,00"})
        EXPECT_TRUE(texts.contains(QLatin1String(amount))) << amount;

    // The other reports look up every source.
    choose(TfmTessReports::EfectosRecibidos);
    // The preview opened meanwhile may have taken the focus, and F4 must reach the source field.
    form->edtFuente->setFocus();
    lookUp(QStringLiteral("CE"));
    // Counted from the table and not written as 3, so rows added by the base fixture would not
    // break it.
    EXPECT_EQ(offered, count(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT")));
    EXPECT_EQ(form->edtFuente->text(), "CE");
}

TEST_F(TreasuryReportsWindow, CashBalancingTotalsEachUserAndDayOnPaperAndOnItsTwin)
{
    ASSERT_NE(form, nullptr);
    form->edtFuente->setText(QStringLiteral("RC"));
    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = textsOf(preview->pages());
    // Five receipts give four totals because ANA's two receipts of the 5th share one.
    EXPECT_EQ(texts.count("TOTAL FECHA"), 4) << "ANA on the 5th and 6th, LUIS on the 5th and 7th";
    EXPECT_EQ(texts.count("TOTAL USUARIO"), 2);
    EXPECT_EQ(texts.count("TOTAL GENERAL"), 1);
    // LUIS's first receipt counts 900 + 100 - 50 = 950; with 400, 300, 200 and 100 the total is
    // 1,950.
    EXPECT_TRUE(texts.contains("$1.950,00")) << "the grand net total";
    const QStringList faults = test::paperFaults(preview->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const std::string twin = test::printedTwinText(preview, kPrintedAt);
    EXPECT_EQ(occurrences(twin, "TOTAL FECHA"), 4);
    EXPECT_EQ(occurrences(twin, "TOTAL USUARIO"), 2);
    EXPECT_EQ(occurrences(twin, "TOTAL GENERAL"), 1);
    // Compares the whole twin, so any change to its layout or to the rows above also calls for a
    // new expected file.
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/cuadre_caja.txt"), twin);
}

TEST_F(TreasuryReportsWindow, ASourceHoldingAQuoteSelectsItsOwnRows)
{
    ASSERT_NE(form, nullptr);
    // Put unescaped into an SQL text, this quote would end the literal early.
    form->edtFuente->setText(QStringLiteral("R'"));
    TfrmPreview* cash = run();
    ASSERT_NE(cash, nullptr) << told();
    QStringList texts = textsOf(cash->pages());
    EXPECT_TRUE(texts.contains("000006"));
    for (const char* other : {"000001", "000007"})
        EXPECT_FALSE(texts.contains(QLatin1String(other))) << other;

    choose(TfmTessReports::EfectosRecibidos);
    // Typed again because the change of report cleared it.
    form->edtFuente->setText(QStringLiteral("R'"));
    TfrmPreview* received = run();
    ASSERT_NE(received, nullptr) << told();
    texts = textsOf(received->pages());
    // The 70 belongs to R' and the 300 to RC.
    EXPECT_TRUE(texts.contains("$70,00"));
    EXPECT_FALSE(texts.contains("$300,00"));
}

TEST_F(TreasuryReportsWindow, AnOpenPreviewIsBroughtForwardInsteadOfMadeAgain)
{
    ASSERT_NE(form, nullptr);
    choose(TfmTessReports::DocumentosGirados);
    TfrmPreview* first = run();
    ASSERT_NE(first, nullptr) << told();
    // Minimized first, so that bringing it forward leaves a trace to check.
    first->showMinimized();
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(TfrmPreview::openPreviews(), QList<TfrmPreview*>{first});
    EXPECT_FALSE(first->isMinimized());
}

TEST_F(TreasuryReportsWindow, CashFlowPrintsThroughItsTwinOnlyWithTheSameTotalsEachTime)
{
    ASSERT_NE(form, nullptr);
    choose(TfmTessReports::PosicionCaja);
    TfrmPreview* preview = run();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Flujo Real de Caja");
    for (const char* hidden : {"Print", "PrintSetup", "SpinEditCopies"}) {
        auto* w = preview->findChild<QWidget*>(QLatin1String(hidden));
        ASSERT_NE(w, nullptr) << hidden;
        EXPECT_FALSE(w->isVisible()) << hidden;
    }
    auto* text = preview->findChild<QWidget*>(QStringLiteral("Sbt_PrintText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    const QStringList texts = textsOf(preview->pages());
    EXPECT_TRUE(texts.contains("Al corte de 31/03/24"));
    EXPECT_TRUE(texts.contains("$2.000.000,00")) << "income 5,000,000 and expense 7,000,000";
    EXPECT_FALSE(texts.contains("1105"));
    const QStringList faults = test::paperFaults(preview->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();

    const std::string once = test::printedTwinText(preview, kPrintedAt);
    // Runs the same preview again. Totals carried over would make 10,000,000 against 14,000,000
    // and print 4,000,000 instead of 2,000,000.
    preview->generate();
    EXPECT_EQ(textsOf(preview->pages()), texts);
    EXPECT_EQ(test::printedTwinText(preview, kPrintedAt), once) << "a second run starts its totals anew";
    test::expectGoldenFile(QStringLiteral("tests/partners/expected/flujo_caja.txt"), once);
}

TEST_F(TreasuryReportsWindow, InstrumentListingsShowTheirRowsStatesAndTotals)
{
    ASSERT_NE(form, nullptr);
    // Texts on paper, texts of the twin (its columns may be narrower), texts
    // on neither.
    const struct
    {
        TfmTessReports::Report report;
        // Empty for the reports that show no source panel.
        const char* source;
        const char* golden;
        QStringList paper, twin, hidden;
    } cases[] = {
        {TfmTessReports::EfectosRecibidos,
         "RC",
         "efectos_recibidos.txt",
         {"BANCO SUR", "BOGOTA", "0012345678", "CHEQUE POSFECHADO", "EFECTIVO", "$400,00"},
         {"BANCO SUR", "BOGOTA     ", " 0012345678 ", "CHEQUE POSFECHADO", "EFECTIVO", "$400,00"},
         {"$70,00"}},
        {TfmTessReports::PosfRecibidos,
         "RC",
         "posfechados_recibidos.txt",
         {"$300,00", "TOTAL"},
         {"$300,00", "TOTAL GENERAL"},
         {"$100,00", "$400,00"}},
        {TfmTessReports::DocumentosGirados,
         "",
         "documentos_girados.txt",
         {"Por Cobrar", "Cobrado", "Anulado", "Indefinido", "BANCO DEL", "$760,00"},
         {"Por Cobra", "Cobrado", "Anulado", "Indefinid", "BANCO DEL", "$760,00"},
         {}},
        {TfmTessReports::GiradosPorVencer,
         "",
         "girados_por_vencer.txt",
         {"$200,00", "Por Cobrar"},
         {"$200,00"},
         {"$500,00", "$50,00", "Cobrado"}},
        {TfmTessReports::DocumentosADepositar,
         "",
         "documentos_a_depositar.txt",
         {"PARA DEPOSITAR", "DEVUELTO", "$370,00"},
         {"PARA DEPOSITAR", "DEVUELTO", "$370,00"},
         {"$40,00"}},
        {TfmTessReports::DocumentosDevueltos,
         "",
         "documentos_devueltos.txt",
         {"BANCO DE OCCIDENTE CALI 01234567", "$80,00"},
         {"BANCO DE OCCIDENTE CALI 01234567", "$80,00"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        // The report comes before its source, since choosing clears the field. Earlier previews
        // stay open meanwhile; run still finds the new one by the count.
        choose(c.report);
        form->edtFuente->setText(QLatin1String(c.source));
        TfrmPreview* preview = run();
        ASSERT_NE(preview, nullptr) << told();
        const QStringList texts = textsOf(preview->pages());
        const QStringList faults = test::paperFaults(preview->pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        for (const QString& s : c.paper)
            EXPECT_TRUE(texts.contains(s)) << s.toStdString();
        for (const QString& s : c.hidden)
            EXPECT_FALSE(texts.contains(s)) << s.toStdString();
        // The twin is searched for parts of its text, so the spaces around " 0012345678 " check
        // the column's edges, and "Por Cobra" stands for a state cut to nine characters.
        const std::string twin = test::printedTwinText(preview, kPrintedAt);
        for (const QString& s : c.twin)
            EXPECT_NE(twin.find(s.toStdString()), std::string::npos) << s.toStdString();
        test::expectGoldenFile(QStringLiteral("tests/partners/expected/") + QLatin1String(c.golden), twin);
    }
}

TEST_F(TreasuryReportsWindow, MenuCommandOpensTheWindowAndTheExitButtonClosesIt)
{
    // Held by a QPointer because closing may delete the window. Both outcomes are accepted below,
    // and the final delete does nothing if it is already gone.
    QPointer<QWidget> window = CreateWindowOfClass(QStringLiteral("TfmTessReports"), nullptr);
    ASSERT_NE(window, nullptr) << told();
    auto* reports = qobject_cast<TfmTessReports*>(window.data());
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->windowTitle(), QString::fromUtf8("Informes de Tesorería"));
    reports->show();
    QTest::mouseClick(reports->tbExit, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    delete window.data();
}

} // namespace treasury_reports_window_test
