// The general audit window on the fixture company as the user works it: the
// period chosen and "Procesar" pressed by keys, the pages filled (the
// partner pages only by the session's module switches), the report chooser
// with each listing and a second request bringing the open preview
// forward, the balances listing's text twin against its reference, and the
// three check pages run by their buttons.
#include "admin/audit/TfmGralAudit.h"

#include "admin/DataAdministrationWindows.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Store.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/VoucherLedger.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace tfm_gral_audit_test {

using namespace zav;
using test::KeyTyping;

namespace {

// A fixed print time for the balances listing, whose text is compared with a stored file and so
// must not depend on the clock.
const QDateTime kPrintedAt(QDate(2024, 5, 2), QTime(9, 30));

// Each test opens the window with open(), fills it with process() and reads the grids back as
// plain strings through rowTexts(). The fixture company supplies the books, and dialogs supplies
// the answers to any question the window asks.
class GralAuditWindowTest : public test::LedgerReportsFixture
{
protected:
    // Registration has to come first, because open() asks for the window by its class name.
    GralAuditWindowTest() { RegisterDataAdministrationWindows(); }
    ~GralAuditWindowTest() override { UnregisterWindowClass(QStringLiteral("TfmGralAudit")); }

    // Callers check the result for null before using it. Without an argument the partner pages are
    // shown, which the page number used in the check pages test relies on.
    TfmGralAudit* open(bool partners = true)
    {
        // The three switches move together, so a test sees either all the partner pages or none.
        // They are set before the window is made because its pages are expected to be right as
        // soon as it opens.
        gParams.ShowReceivables = gParams.ShowPayables = gParams.ShowInventory = partners;
        return test::OpenFromMenu<TfmGralAudit>("TfmGralAudit", [this] { return told(); });
    }

    // The period typed into the list (its first letters), then "Procesar".
    void process(TfmGralAudit* form, const QString& period)
    {
        form->cmbMeses->setFocus();
        // Keys go to whatever holds the focus, so the focus is checked before each group of keys;
        // otherwise a lost focus would show up only later as a wrong period.
        KeyTyping::expectFocus(form->cmbMeses, QStringLiteral("the period list"));
        // Each choice starts a search of its own.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        // Letters typed quickly one after another form one search in the list. "Ab" reaches Abril,
        // where "A" alone would also fit Agosto, and "Mar" is needed to tell Marzo from Mayo.
        KeyTyping::type(period);
        // Return only moves on to the button; it is the space bar below that starts the
        // processing.
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->btnExecute, QStringLiteral("after the period"));
        KeyTyping::press(Qt::Key_Space);
    }

    // Gives one string per row with the cells trimmed and joined by semicolons. A cell with no
    // item counts as empty, so the columns keep their places: a heading in the first of five
    // columns reads "CONTABILIDAD;;;;". A grid without rows gives an empty list.
    static QStringList rowTexts(QTableWidget* grid)
    {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->columnCount(); ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text().trimmed() : QString());
            rows << cells.join(QLatin1Char(';'));
        }
        return rows;
    }

    // Lists the tab titles in their order. QTabWidget also counts tabs that are merely hidden, so
    // the expected lists match only when the partner pages are really absent from the widget.
    static QStringList tabs(QTabWidget* pages)
    {
        QStringList out;
        for (int i = 0; i < pages->count(); ++i)
            out << pages->tabText(i);
        return out;
    }
};

} // namespace

TEST_F(GralAuditWindowTest, OpensOnTheSessionMonthWithThePartnerPagesOfTheSwitches)
{
    for (const bool partners : {true, false}) {
        SCOPED_TRACE(partners);
        TfmGralAudit* form = open(partners);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Auditoría General");
        // Twelve months come first, so the closing period stands at index 12 and the full year at
        // 13.
        EXPECT_EQ(form->cmbMeses->count(), 14);
        EXPECT_EQ(form->cmbMeses->itemText(12), "Cierre");
        EXPECT_EQ(form->cmbMeses->itemText(13), "Año Completo");
        EXPECT_EQ(form->cmbMeses->currentText(), "Marzo");
        // Nothing has been processed yet, so the panel and the report button stay disabled until
        // "Procesar" has run.
        EXPECT_FALSE(form->Panel3->isEnabled());
        EXPECT_FALSE(form->tbReport->isEnabled());
        EXPECT_TRUE(form->Panel4->isHidden());
        EXPECT_EQ(KeyTyping::focusName(), "cmbMeses");
        const QString pages = tabs(form->pgcAudit).join(QLatin1Char('|'));
        // The partner pages sit in the middle, so leaving them out moves the later ones: "Verifica
        // Saldos" is page 5 with them and page 2 without.
        EXPECT_EQ(pages, partners ? "Saldos|Comprobantes|Cartera|Proveedores|Inventario|Verifica Saldos|Items "
                                    "Doblados|Auditoria de Facturas"
                                  : "Saldos|Comprobantes|Verifica Saldos|Items Doblados|Auditoria de Facturas");
        // The window is closed and pending events are run, so that the second turn opens a new
        // window under the other switches.
        form->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(GralAuditWindowTest, ThePeriodTypedAndProcessedFillsThePages)
{
    TfmGralAudit* form = open();
    ASSERT_NE(form, nullptr);
    process(form, QStringLiteral("Ab"));
    EXPECT_EQ(form->cmbMeses->currentText(), "Abril");
    EXPECT_TRUE(form->Panel3->isEnabled());
    EXPECT_TRUE(form->tbReport->isEnabled());
    EXPECT_TRUE(form->Panel4->isHidden());
    EXPECT_EQ(form->period().from, QDate(2024, 4, 1));
    EXPECT_EQ(form->period().to, QDate(2024, 4, 30));
    const QStringList saldos = rowTexts(form->sgrSaldo);
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(saldos.size(), 12);
    EXPECT_EQ(saldos[0], "CONTABILIDAD;;;;");
    // The ledger's balances add up to nothing; the lines' sums have no
    // balance columns.
    EXPECT_EQ(saldos[1], "Saldos;$0,00;$300,00;$300,00;$0,00");
    EXPECT_EQ(saldos[2], "Transacciones;;$300,00;$300,00;");
    // In each balance row the first amount plus the second less the third gives the fourth: 500 +
    // 0 - 300 = 200. The account, the customers and the documents must agree on this, while the
    // transactions row carries only the 300 of movement.
    EXPECT_EQ(rowTexts(form->stgCartera),
              QStringList({"1305-CLIENTES;$500,00;$0,00;$300,00;$200,00", "Transacciones;$0,00;$0,00;$300,00;$0,00",
                           "Clientes;$500,00;$0,00;$300,00;$200,00", "Documentos;$500,00;$0,00;$300,00;$200,00"}));
    EXPECT_EQ(rowTexts(form->sgrComprob), QStringList());
    EXPECT_TRUE(told().empty()) << told();
}

TEST_F(GralAuditWindowTest, TheReportChooserPrintsEachListingAndBringsAnOpenOneForward)
{
    // A voucher of April whose header no line gives.
    test::VoucherLedger(&company.year())
        .add("TBLKONDC", {{"FNTEDCT", "NC"},
                          {"PREFDCT", "04"},
                          {"CBTEDCT", "000099"},
                          {"FECHDCT", QDate(2024, 4, 20)},
                          {"SUDBDCT", 10.0},
                          {"SUCRDCT", 10.0},
                          {"USERDCT", "LUIS"}});
    // The voucher is added before the window opens and processes April, so the run finds it in the
    // books.
    TfmGralAudit* form = open();
    ASSERT_NE(form, nullptr);
    process(form, QStringLiteral("Ab"));
    // The header claims 10 on each side but has no lines to back it, so it is listed with the
    // mismatch text. Without this voucher the same grid is empty, as the test before shows.
    ASSERT_EQ(rowTexts(form->sgrComprob),
              QStringList({"NC;04;000099;20/04/2024;$10,00;$10,00;LUIS;Total Transacciones No Corresponde"}));

    // Each case holds the button number to answer with, the preview's title and a text that must
    // appear on its paper. The numbers start at 1 and follow the caption order checked after the
    // loop.
    const struct
    {
        int button;
        const char* title;
        const char* shows;
    } cases[] = {
        {1, "Auditoría de Saldos", "CONTABILIDAD"},        {2, "Auditoría de Comprobantes", "000099"},
        {3, "Auditoría de Cartera", "1305-CLIENTES"},      {4, "Auditoría de Proveedores", "2205-PROVEEDORES"},
        {5, "Auditoría de Inventario", "1435-INVENTARIO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Previews stay open from one turn to the next, so each listing is measured against the
        // count just before it.
        const qsizetype before = TfrmPreview::openPreviews().size();
        // The answer is queued before the click, because the chooser is asked and answered while
        // click() is still running.
        dialogs.reply(c.button);
        form->tbReport->click();
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        ASSERT_EQ(previews.size(), before + 1) << told();
        TfrmPreview* preview = previews.last();
        EXPECT_EQ(preview->FReportTitle, QString::fromUtf8(c.title));
        const QStringList texts = paperTexts(preview);
        // The period must be a whole text on the paper, while the check below joins all texts and
        // accepts a match inside a longer one.
        EXPECT_TRUE(texts.contains(QStringLiteral("Del : 01/04/2024 Al 30/04/2024"))) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.join(QLatin1Char('|')).contains(QString::fromUtf8(c.shows))) << texts.join('|').toStdString();
    }
    // "Cancelar" is the sixth caption, which is why the reply of 6 further down cancels.
    const QStringList request = dialogs.requests().last().captions;
    EXPECT_EQ(request.join(QLatin1Char('|')), "Saldos|Comprobantes|Cartera|Proveedores|Inventario|Cancelar");

    // The same listing again: its open preview comes forward, no new one.
    const qsizetype open = TfrmPreview::openPreviews().size();
    dialogs.reply(1);
    form->tbReport->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), open);
    // "Cancelar" prints nothing.
    dialogs.reply(6);
    form->tbReport->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), open);
}

TEST_F(GralAuditWindowTest, TheBalancesListingTwinAsThePrinterGetsIt)
{
    TfmGralAudit* form = open();
    ASSERT_NE(form, nullptr);
    // This listing covers the full year, unlike the April and March runs of the other tests.
    process(form, QString::fromUtf8("Año"));
    EXPECT_EQ(form->cmbMeses->currentText(), "Año Completo");
    dialogs.reply(1);
    form->tbReport->click();
    ASSERT_FALSE(TfrmPreview::openPreviews().isEmpty()) << told();
    // Any wanted change to the listing's wording or layout needs the stored text changed with it.
    test::expectGoldenFile(QStringLiteral("tests/admin/expected/auditoria_saldos.txt"),
                           test::printedTwinText(TfrmPreview::openPreviews().last(), kPrintedAt));
}

TEST_F(GralAuditWindowTest, TheCheckPagesRunByTheirButtons)
{
    TfmGralAudit* form = open();
    ASSERT_NE(form, nullptr);
    process(form, QStringLiteral("Mar"));
    // "Verifica Saldos": the account typed, its name shown, the customers
    // listed.
    form->pgcAudit->setCurrentIndex(5);
    // Page 5 is "Verifica Saldos" only because open() has switched the three partner pages on.
    form->edtCtaIni->setFocus();
    KeyTyping::type(QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->Button1, QStringLiteral("after the account"));
    EXPECT_EQ(form->Label1->text(), "CLIENTES");
    KeyTyping::press(Qt::Key_Space);
    // The last column is empty, hence the closing semicolon.
    EXPECT_EQ(rowTexts(form->DBGrid1), QStringList({"C001;900111222;$0,00;$0,00;$0,00;"})) << told();
    // An account that is no detail account is refused.
    form->edtCtaIni->setText(QStringLiteral("13"));
    // The account is set directly and the button clicked without Return, so the refusal must come
    // from the button's own check.
    form->Button1->click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Seleccione una cuenta de detalle"}));
    // The customer listed for 1305 must be gone, so that no old result stands beside a refused
    // account.
    EXPECT_EQ(form->DBGrid1->rowCount(), 0);
    // The expected refusal is cleared here, because the test ends by requiring that nothing more
    // was told.
    dialogs.clear();

    // "Items Doblados": a sound company has none.
    form->Button2->click();
    EXPECT_EQ(form->DBGrid2->rowCount(), 0);
    // "Auditoria de Facturas": the fixture has no invoice lines.
    EXPECT_TRUE(form->lblTerminado->isHidden());
    form->cxRbtnFecha->setChecked(true);
    form->cxButton1->click();
    // The label appears even though no line was found, so it marks the end of the run and not a
    // result.
    EXPECT_FALSE(form->lblTerminado->isHidden());
    EXPECT_EQ(form->Label6->text(), "0");
    EXPECT_EQ(form->cxGrid1->rowCount(), 0);
    EXPECT_TRUE(told().empty()) << told();
}

} // namespace tfm_gral_audit_test
