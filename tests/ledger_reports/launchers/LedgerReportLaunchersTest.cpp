// The ledger report options dialog and the accounting reports window on the
// fixture company: each kind's panels in their order and the dialog's
// height, the range and folio messages, the folios pulling each other, the
// dialog refusing to close while its report is made, the account look-up of
// the payments by account, the auxiliary book typed from the keyboard (its
// twin as the printer gets it), and every entry of the reports window
// producing its report.
#include "ledger_reports/launchers/TfmAccReports.h"
#include "ledger_reports/launchers/TfmOpcReporte.h"

#include "frame/prints/ReportRegistry.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/LedgerWindows.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "ledger_reports/rules/LedgerReportKinds.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DateEdit.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace ledger_report_launchers_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixed print time for the twins, so that the comparison with a stored twin does not depend on the
// clock.
const QDateTime kPrintedAt(QDate(2024, 4, 2), QTime(9, 30));

class LedgerReportLaunchers : public test::LedgerReportsFixture
{
protected:
    LedgerReportLaunchers()
    {
        // The chart's and the sources' listings come from the ledger.
        RegisterLedgerWindows();
        RegisterLedgerReportWindows();
    }

    // Opens the options dialog for one report kind. SetReportKind also has to bring the window up,
    // since no show() follows and the next call waits for it to be exposed. The main window is its
    // parent, and the tests close it themselves.
    TfmOpcReporte* dialog(int kind)
    {
        auto* window = new TfmOpcReporte(&m_main);
        window->SetReportKind(kind);
        QTest::qWaitForWindowExposed(window);
        return window;
    }
    // Asks whether a panel would be visible if the area were, so the state of the windows above
    // the area plays no part. Names come in the order of optionPanels(), which lets one string
    // check both choice and order.
    static QString shownPanels(LedgerReportPanels* window, QWidget* area)
    {
        QStringList names;
        for (QWidget* panel : window->optionPanels())
            if (panel->isVisibleTo(area))
                names << panel->objectName();
        return names.join(u',');
    }
    // Presses the button by the keyboard: Tab until it has the focus, then
    // the space bar.
    static void pressByKeys(QWidget* button)
    {
        // The limit of 40 tabs keeps the loop from running forever when the button can't take the
        // focus, for instance while disabled; the assertion then names where the focus ended.
        for (int i = 0; i < 40 && KeyTyping::focused() != button; ++i)
            KeyTyping::press(Qt::Key_Tab);
        ASSERT_EQ(KeyTyping::focused(), button) << KeyTyping::focusName();
        KeyTyping::press(Qt::Key_Space);
    }
    // Home followed by Shift+End selects the whole content, so the typed text replaces the old
    // value instead of being added to it. The field must already have the focus.
    static void retype(const QString& text)
    {
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(text);
    }
    static QStringList previewTitles()
    {
        QStringList titles;
        for (TfrmPreview* preview : TfrmPreview::openPreviews())
            titles << preview->FReportTitle;
        return titles;
    }
};

} // namespace

TEST_F(LedgerReportLaunchers, EachKindShowsItsPanelsInOrderAtItsHeight)
{
    // An empty panel string means that the kind shows none, because joining an empty list gives an
    // empty string.
    const struct
    {
        int kind;
        const char* panels;
    } kinds[] = {
        {0, "pnlOrderby"},
        {1, ""},
        {2, "pnlFecha"},
        {3, "pnlCuenta,pnlAnexo"},
        {4, "pnlOpcTercero"},
        {5, "pnlCuenta,pnlFecha"},
        {6, "pnlFolio"},
        {7, "pnlLibro,pnlLibroDiario"},
        {8, "pnlEstadoFinanciero"},
        {9, "pnlBalanceComp"},
        {10, ""},
        {11, "pnlFecha,pnlListaDocumentos"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        TfmOpcReporte* window = dialog(k.kind);
        EXPECT_EQ(window->windowTitle(), "ZAVRINO REPORTES");
        EXPECT_EQ(shownPanels(window, window->pnlOpciones), k.panels);
        // The height set for the kind is a wish: where the layout needs more room, its minimum
        // wins, and that depends on the fonts in use.
        EXPECT_EQ(window->height(), std::max(LedgerOptionsHeight(k.kind), window->minimumSizeHint().height()));
        EXPECT_EQ(window->reportKind(), k.kind);
        // Over the main window, not in a corner of the screen.
        EXPECT_LE((window->geometry().center() - m_main.geometry().center()).manhattanLength(), 4);
        // The level panel sits inside the trial balance panel and is not in the list compared
        // above, so it is checked separately.
        if (k.kind == 9)
            EXPECT_TRUE(window->pnlNivel->isVisibleTo(window->pnlBalanceComp));
        window->close();
    }
    // The closing period offers no source range and no dates.
    workIn(13);
    TfmOpcReporte* window = dialog(11);
    EXPECT_EQ(shownPanels(window, window->pnlOpciones), "pnlFecha");
    EXPECT_FALSE(window->dtmFchaIni->isEnabled());
    EXPECT_EQ(window->cmbMonth->currentText(), "Cierre");
    window->close();
}

TEST_F(LedgerReportLaunchers, ChoicesShowTheirPanelsAndTheAccountLookupOfPaymentsDemandsAThirdParty)
{
    TfmOpcReporte* window = dialog(7);
    EXPECT_FALSE(window->pnlNivel->isVisibleTo(window));
    // The choice takes effect at once, without a click on OK: index 1 of the journal group brings
    // up the level panel.
    window->rgrLibroDiario.setIndex(1);
    EXPECT_TRUE(window->pnlNivel->isVisibleTo(window));
    // Moving to the other legal book hides the journal's choices, but the level panel must stay,
    // so its visibility can't simply follow that of the journal panel.
    window->rgrLibroLegal.setIndex(1);
    EXPECT_FALSE(window->pnlLibroDiario->isVisibleTo(window));
    EXPECT_TRUE(window->pnlNivel->isVisibleTo(window));
    window->close();

    window = dialog(4);
    EXPECT_TRUE(window->pnlTercero->isVisibleTo(window));
    EXPECT_FALSE(window->pnlCuenta->isVisibleTo(window));
    window->rgrTercero.setIndex(1);
    EXPECT_FALSE(window->pnlTercero->isVisibleTo(window));
    EXPECT_TRUE(window->pnlCuenta->isVisibleTo(window));
    // For payments the account panel is placed within the third party panel, while kinds 3 and 5
    // list it among their own panels. A change to where it is placed must cover both arrangements.
    EXPECT_EQ(window->pnlCuenta->parentWidget(), window->pnlOpcTercero);
    EXPECT_TRUE(window->accountLookupDemandsThirdParty());
    QStringList offered;
    // Walks the look-up's own table, so the result is what the user would be offered. Codes are
    // trimmed to compare them without padding.
    for (window->tblCuenta->first(); !window->tblCuenta->eof(); window->tblCuenta->next())
        offered << window->tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    EXPECT_EQ(offered.join(u','), "3105,5105");
    window->close();

    window = dialog(5);
    // The demand belongs to the payments by account; the auxiliary book opens the look-up without
    // it.
    EXPECT_FALSE(window->accountLookupDemandsThirdParty());
    // The range arrives already filled, from 11 to 9105, so a test of an incomplete range has to
    // clear one end explicitly.
    EXPECT_EQ(window->accounts.from->text(), "11");
    EXPECT_EQ(window->accounts.to->text(), "9105");
    window->close();
}

TEST_F(LedgerReportLaunchers, RangeAndFolioMessagesKeepTheDialogOpenButTheAnnexClosesAfterItsMessage)
{
    // Each case fills one end of a range and leaves the other empty. The annex, kind 3, is the one
    // expected to close after its message, and the one that needs a reply queued for a question.
    const struct
    {
        int kind;
        int thirdPartyChoice; // -1: none
        const char* from;
        const char* to;
        const char* message;
        bool closes;
        QList<int> replies;
    } cases[] = {
        {5, -1, "1105", "", "Debe Seleccionar Cuenta Final", false, {}},
        {5, -1, "", "1105", "Debe Seleccionar Cuenta Inicial", false, {}},
        {4, 0, "800100200", "", "Debe Seleccionar Tercero Final", false, {}},
        {4, 1, "", "3105", "Debe Seleccionar Cuenta Inicial", false, {}},
        {3, -1, "1105", "", "Debe Seleccionar Cuenta Final", true, {2}},
        {11, -1, "NC", "", "Debe Seleccionar Fuente Final", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.message);
        dialogs.clear();
        // A dialog that closes may also be destroyed, and the guarded pointer turns null then, so
        // the checks after the click can still ask about it.
        QPointer<TfmOpcReporte> window = dialog(c.kind);
        if (c.thirdPartyChoice >= 0)
            window->rgrTercero.setIndex(c.thirdPartyChoice);
        // Picks the fields that belong to the case: third parties for kind 4 with choice 0,
        // sources for kind 11, accounts for the rest, including kind 4 with choice 1. The range is
        // a copy, but it holds pointers to the edits, so writing through it changes the dialog.
        LedgerReportPanels::CodeRange range = c.kind == 4 && c.thirdPartyChoice == 0 ? window->parties
                                              : c.kind == 11                         ? window->sources
                                                                                     : window->accounts;
        range.from->setText(QString::fromLatin1(c.from));
        range.to->setText(QString::fromLatin1(c.to));
        for (int reply : c.replies)
            dialogs.reply(reply);
        window->bbtOk->click();
        // Objects given to deleteLater() go away when this event is delivered. Sending it here
        // settles whether the dialog is gone before that is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogs.shown(QString::fromLatin1(c.message))) << told();
        // Either a destroyed or a merely hidden dialog counts as closed.
        EXPECT_EQ(window.isNull() || !window->isVisible(), c.closes);
        // After a refusal the dialog must be usable again: OK enabled and closing permitted, so
        // the state that blocks it during a report has been lifted.
        if (window && window->isVisible()) {
            EXPECT_TRUE(window->bbtOk->isEnabled());
            EXPECT_TRUE(window->mayClose());
            window->close();
        }
    }

    dialogs.clear();
    TfmOpcReporte* window = dialog(6);
    window->bbtOk->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Digitar el Texto para los folios"))) << told();
    EXPECT_TRUE(window->isVisible());
    window->close();
}

TEST_F(LedgerReportLaunchers, AFolioRunOfThousandsOfPagesIsAskedAboutBeforeItIsMade)
{
    // The count is last - first + 1; with the first folio at 1 and 150000 typed as the last, both
    // numbers in the question are 150000.
    const QString question = QStringLiteral("Va a generar 150000 folios, del 1 al 150000. ¿Desea continuar?");
    const struct
    {
        const char* last;
        QList<int> replies; // to the question, when asked
        bool asked;
        int previews;
    } cases[] = {
        {"150000", {No}, true, 0}, // a digit too many, and the user stops
        {"150", {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        dialogs.clear();
        // Previews from an earlier case would be added to the count below, so they are closed and
        // their pending deletion is carried out first.
        for (TfrmPreview* open : TfrmPreview::openPreviews())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPointer<TfmOpcReporte> window = dialog(6);
        window->edtTexto->setText(QStringLiteral("LIBRO DIARIO"));
        KeyTyping::giveFocusTo(window);
        window->spnFolioFin->setFocus();
        retype(QString::fromLatin1(c.last));
        // Leaving the field makes the spin box take over the typed number before OK reads it.
        KeyTyping::press(Qt::Key_Tab);
        for (int reply : c.replies)
            dialogs.reply(reply);
        window->bbtOk->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Checked in both directions: 150000 must raise the question, and 150 must go through
        // without it.
        EXPECT_EQ(dialogs.shown(question), c.asked) << told();
        EXPECT_EQ(TfrmPreview::openPreviews().size(), c.previews);
        // When the folios are made the dialog may already be gone, so it is closed only if it
        // still exists.
        if (window)
            window->close();
    }
}

TEST_F(LedgerReportLaunchers, FinalFolioBelowTheFirstPullsTheFirstDown)
{
    // The two folios keep first <= last by moving the other one, not by refusing the entry. Typing
    // 50 as the first lifts the last to 50; typing 7 as the last then pulls the first from 50 down
    // to 7.
    TfmOpcReporte* window = dialog(6);
    KeyTyping::giveFocusTo(window);
    window->spnFolioIni->setFocus();
    retype(QStringLiteral("50"));
    KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(window->spnFolioIni->value(), 50);
    EXPECT_EQ(window->spnFolioFin->value(), 50);
    window->spnFolioFin->setFocus();
    retype(QStringLiteral("7"));
    KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(window->spnFolioFin->value(), 7);
    EXPECT_EQ(window->spnFolioIni->value(), 7);
    window->close();
}

namespace {

// Answers every question Yes and, at the first, tries to close the window
// that asked.
class ClosingUser : public DialogResponder
{
public:
    // Takes over as responder on construction and remembers the one before, which the destructor
    // puts back. An instance must therefore live in a scope that covers just the action it answers
    // for.
    explicit ClosingUser(QWidget* window) : m_window(window), m_previous(Dialogs::responder())
    {
        Dialogs::setResponder(this);
    }
    ~ClosingUser() override { Dialogs::setResponder(m_previous); }
    DialogAnswer answer(const DialogRequest& request) override
    {
        // Set before close() is called, so that a question raised by the closing itself is simply
        // answered and does not start a second attempt.
        if (!tried && m_window) {
            tried = true;
            m_window->close();
            // The pointer is tested again after close(), as the window could have been destroyed
            // by it.
            stillOpen = m_window && m_window->isVisible();
        }
        texts << request.text;
        DialogAnswer a;
        // A question with its own buttons is answered with the second one, any other with Yes.
        a.button = request.kind == DialogRequest::MultiButton ? 2 : Yes;
        return a;
    }
    // Tells "no question came" from "the window did close": in both cases stillOpen is false.
    bool tried = false;
    bool stillOpen = false;
    QStringList texts;

private:
    // Guarded, because the window may be destroyed while this responder is still in place.
    QPointer<QWidget> m_window;
    DialogResponder* m_previous;
};

} // namespace

TEST_F(LedgerReportLaunchers, AuxiliaryBooksTypedFromTheKeyboardAndTheDialogRefusesToCloseMeanwhile)
{
    QPointer<TfmOpcReporte> window = dialog(5);
    KeyTyping::giveFocusTo(window);
    ASSERT_EQ(KeyTyping::focusName(), "edtCtaIni");
    retype(QStringLiteral("1105"));
    // Return moves on to the next field, as the focus checks show: first account, last account,
    // first date.
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "edtCtaFin");
    retype(QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dtmFchaIni");
    {
        // The block limits the closing user to the making of the report; at its end the fixture's
        // responder is back.
        ClosingUser user(window);
        pressByKeys(window->bbtOk);
        EXPECT_TRUE(user.tried);
        EXPECT_TRUE(user.stillOpen);
        // The joined texts fix both the wording and the order of the three questions, and show
        // that the attempt to close added no question of its own.
        EXPECT_EQ(user.texts.join(u'|'),
                  "Hacer un salto de página al cambiar la cuenta ?|Incluir cuentas con saldo pero "
                  "sin movimiento ?|Incluir totales día ?");
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    // Comparing the whole list also proves that a single preview was opened, the one taken as
    // first below.
    ASSERT_EQ(previewTitles(), QStringList{"Libros Auxiliares"});
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/libros_auxiliares.txt"),
                           test::printedTwinText(TfrmPreview::openPreviews().first(), kPrintedAt));
}

TEST_F(LedgerReportLaunchers, EveryEntryOfTheReportsWindowProducesItsReport)
{
    auto* window = new TfmAccReports(&m_main);
    window->show();
    QTest::qWaitForWindowExposed(window);
    EXPECT_EQ(window->windowTitle(), "Reportes Contabilidad");
    // Needed by the folios entry further down, which is refused when its text is blank.
    window->edtTexto->setText(QStringLiteral("LIBRO DIARIO"));
    const struct
    {
        TfmAccReports::Report report;
        // An empty value means that there is no preview title to look for: the folios have none,
        // and the financial statements open a window of their own.
        const char* shows;
        QList<int> replies;
    } entries[] = {
        {TfmAccReports::PlanCuentas, "Plan de Cuentas", {}},
        {TfmAccReports::ComprobantesValidos, "Comprobantes Válidos", {}},
        {TfmAccReports::MovimientoProcesado, "Movimiento Procesado", {}},
        {TfmAccReports::AnexosBalance, "Libro de Inventario y Balance", {2}},
        {TfmAccReports::PagosTerceros, "Pagos a Terceros", {}},
        {TfmAccReports::LibrosAuxiliares, "Libros Auxiliares", {No}},
        {TfmAccReports::FoliosLibros, "", {}},
        {TfmAccReports::LibrosLegales, "Libro Diario", {2}},
        {TfmAccReports::EstadosFinancieros, "", {}},
        {TfmAccReports::BalanceComprobacion, "Balance de Comprobación", {}},
        {TfmAccReports::ComprobanteDiario, "Comprobante de Diario", {}},
        {TfmAccReports::ListadoDocumentos, "Listado de Documentos", {}},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(int(e.report));
        dialogs.clear();
        for (int reply : e.replies)
            dialogs.reply(reply);
        // Previews of earlier entries stay open, so the untitled folios can only be recognised by
        // the count going up by one.
        const qsizetype before = TfrmPreview::openPreviews().size();
        window->setReport(e.report);
        window->tbReportClick();
        EXPECT_EQ(window->lastOutcome(), LedgerReportPanels::Outcome::Shown) << told();
        EXPECT_TRUE(window->isVisible());
        // Tests the first character, which is the terminator when the string is empty. A title is
        // looked for among all those open, not as the only one.
        if (*e.shows)
            EXPECT_TRUE(previewTitles().contains(QString::fromUtf8(e.shows)))
                << previewTitles().join(u'|').toStdString();
        else if (e.report == TfmAccReports::FoliosLibros)
            EXPECT_EQ(TfrmPreview::openPreviews().size(), before + 1);
    }
    // A second "Estados Financieros (Def. Usuario)" brings the open window
    // forward.
    window->setReport(TfmAccReports::EstadosFinancieros);
    window->tbReportClick();
    int statements = 0;
    // The loop above has opened this window once and the call just made asks for it again, so a
    // count of 1 shows that it was reused.
    for (QWidget* w : MdiChildWindows())
        statements += WindowClassName(w) == QLatin1String("TfmDefEstadoFinanciero") ? 1 : 0;
    EXPECT_EQ(statements, 1);
    window->close();
}

TEST_F(LedgerReportLaunchers, TheReportsWindowOffersTheAnnexesTheMonthsOfAYearStartingInJuly)
{
    // Set together with the working period before the window is created, as the month list and its
    // current entry are checked as soon as it is shown. A year from July has six months; the
    // closing and the whole year make eight entries.
    gParams.FirstMonth = 7;
    workIn(9);
    auto* window = new TfmAccReports(&m_main);
    window->show();
    QTest::qWaitForWindowExposed(window);
    QStringList months;
    for (int i = 0; i < window->cmbMonth->count(); ++i)
        months << window->cmbMonth->itemText(i);
    EXPECT_EQ(months, (QStringList{"Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre", "Cierre",
                                   "Año Completo"}));
    EXPECT_EQ(window->cmbMonth->currentText(), "Septiembre");
    // Each choice runs the annex of its own period.
    const struct
    {
        const char* month;
        // The whole year ends at the working period and not at December: with work in period 9 the
        // consolidated line runs from July to September.
        const char* cutOff;
    } choices[] = {
        {"Octubre", "Fecha Corte al mes de Octubre"},
        {"Cierre", "Fecha Corte al mes de Cierre"},
        {"Año Completo", "Consolidado de Julio a Septiembre"},
    };
    window->setReport(TfmAccReports::AnexosBalance);
    for (const auto& c : choices) {
        SCOPED_TRACE(c.month);
        // The annex's open preview would be brought forward instead.
        for (TfrmPreview* open : TfrmPreview::openPreviews())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs.reply(2);
        // Chosen by name because the positions depend on the first month: October is the fourth
        // entry here, not the tenth.
        window->cmbMonth->setCurrentText(QString::fromUtf8(c.month));
        window->tbReportClick();
        ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
        const std::string twin = test::printedTwinText(TfrmPreview::openPreviews().first(), kPrintedAt);
        // The annex's choices are told apart by the cut-off line, so the twin's text is searched
        // for it.
        EXPECT_NE(twin.find(c.cutOff), std::string::npos) << twin;
    }
    window->close();
}

TEST_F(LedgerReportLaunchers, OfficialJournalFromTheReportsWindowAlsoLeavesOutItsCutOffLine)
{
    // The same official journal by both routes, since they differ in one thing: the reports window
    // drops the cut-off line as well.
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "reports window" : "options dialog");
        dialogs.reply(1); // "Oficial"
        if (window) {
            auto* reports = new TfmAccReports(&m_main);
            reports->show();
            reports->setReport(TfmAccReports::LibrosLegales);
            reports->tbReportClick();
            reports->close();
        } else {
            dialog(7)->bbtOk->click();
        }
        ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
        TfrmPreview* preview = TfrmPreview::openPreviews().first();
        const std::string twin = test::printedTwinText(preview, kPrintedAt);
        EXPECT_EQ(twin.find("EMPRESA DE PRUEBA"), std::string::npos);
        // The expected result is the flag itself: in the dialog's pass the line must be found, in
        // the reports window's pass it must be missing.
        EXPECT_EQ(twin.find("Fecha Corte") == std::string::npos, window) << twin;
        // Without this the second pass would find the first journal still open and the count of
        // one preview would no longer prove anything.
        delete preview;
    }
}

} // namespace ledger_report_launchers_test
