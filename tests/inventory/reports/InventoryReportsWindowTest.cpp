// The inventory reports window as it is used: the panels of each report and
// stock kind, the refusals (a count sheet without a warehouse, a range with
// one end), the work table rebuilt once per window, and each report run into
// its preview, an open one brought forward instead; the count sheet chosen,
// narrowed by F4 and run by keys (Enter walks, Space presses a button).
#include "inventory/InventoryFixture.h"
#include "inventory/reports/TfmInvReports.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "support/MdiWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace inventory_reports_window_test {

using namespace zav;
using test::KeyTyping;

// Each test opens the window as a user would, through the menu, and then works it by clicks on its
// button groups or by keys. TBLARTRP is not filled here: the window builds it from TBLINVCB when
// it opens, so catalogue rows have to be inserted before open().
class InventoryReportsWindowTest : public test::InventoryFixture
{
protected:
    // LOCAL (stock in 01), GLOBAL (costed once, stock in 01), GRUPO their
    // group; a customer, a supplier and a warehouse for every range.
    InventoryReportsWindowTest()
    {
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}});
        insert("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143511"}});
        // The two detail items hang from GRUPO through DEPDMIN. Only LOCAL has a PLU code, 7701,
        // which the key test types in place of the item code.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN"},
               {{"GRUPO", "GRUPO", "G", "", false, "01", ""},
                {"LOCAL", "TORNILLO", "D", "GRUPO", false, "01", "7701"},
                {"GLOBAL", "ARANDELA", "D", "GRUPO", true, "01", ""}});
        insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU04", "SANV04", "VUCOSTO03", "SALDOU", "SALDOV"},
               {{"LOCAL", "01", 2.0, 200.0, 100.0, 2.0, 200.0}, {"GLOBAL", "01", 3.0, 300.0, 100.0, 3.0, 300.0}});
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU04", "SANV04", "VUCS03"},
               {{"143511", "GLOBAL", 3.0, 300.0, 100.0}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}});
    }

    TfmInvReports* open()
    {
        return test::OpenFromMenu<TfmInvReports>("TfmInvReports", [this] { return told(); });
    }
    // The answer is prepared before F4 is pressed, because the lookup is modal and has to be
    // answered while it is open. The code is captured by value, since the lambda runs later than
    // the line that creates it.
    static void answerLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
    }
    // Enter until the keyboard is on target (at most a window's controls).
    static void enterUntil(QWidget* target)
    {
        // Presses nothing when the target already has the focus. The limit of 40 keeps a broken
        // tab order from looping without end, and the check after the loop then reports where the
        // walk failed.
        for (int i = 0; i < 40 && KeyTyping::focused() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(target, QStringLiteral("walked to by Enter"));
    }
    // The id must belong to a button of the group: button() gives null for an unknown one.
    static void click(QButtonGroup* group, int id) { group->button(id)->click(); }
};

TEST_F(InventoryReportsWindowTest, PanelsFollowTheReportAndTheStockKind)
{
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Informes de Inventario");
    const struct
    {
        // For example, option 1 with kind 1 and order 0 shows "fsbek", the customers' range and no
        // items; with order 1 it shows "fasbe", the items' range and no customers.
        int option, kind, order;
        // f dates, a items, c accounts, s stock, b warehouse, m manifests,
        // e without stock, l in books, k customers, p suppliers
        const char* shown;
    } cases[] = {
        {0, 0, 0, "fac"},  {1, 0, 0, "fasbe"}, {1, 1, 0, "fsbek"}, {1, 1, 1, "fasbe"},
        {2, 2, 0, "fsbp"}, {3, 0, 1, "asb"},   {4, 0, 0, "asbl"},  {5, 0, 0, "ab"},
        {6, 0, 0, "ab"},   {7, 0, 0, "a"},     {8, 0, 0, "ab"},    {9, 0, 0, "fam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " kind " << c.kind << " order " << c.order);
        click(form->options, c.option);
        // Choosing a report puts the stock kind back to the first one. That is why a kind of 0 in
        // the table needs no click of its own, even after a case that chose another.
        EXPECT_EQ(form->itemIndex(form->kinds), 0) << "each report starts on own stock";
        if (c.kind)
            click(form->kinds, c.kind);
        if (c.order)
            click(form->orders, c.order);
        const QString shown = QString::fromLatin1(c.shown);
        const struct
        {
            QChar key;
            QWidget* panel;
        } panels[] = {{u'f', form->pnlFecha},       {u'a', form->pnlArticulo}, {u'c', form->pnlCuenta},
                      {u's', form->pnlConsolidado}, {u'b', form->pnlBodega},   {u'm', form->PnlManifiesto},
                      {u'e', form->RgrExistencias}, {u'l', form->chkEnLibros}, {u'k', form->pnlCliente},
                      {u'p', form->pnlProveedor}};
        // Checked in both directions: a letter missing from the case means that its panel must be
        // hidden. isVisibleTo() asks about the panel relative to the form, whatever the state of
        // the form itself.
        for (const auto& p : panels)
            EXPECT_EQ(p.panel->isVisibleTo(form), shown.contains(p.key)) << p.panel->objectName().toStdString();
        // The window grows with its panels: no choice is squeezed until its
        // caption is cut.
        QApplication::processEvents();
        // The events are processed first so that the new layout is in place; otherwise the widths
        // measured could still be those of the previous case. Hidden buttons are skipped, as their
        // size says nothing about the visible layout.
        for (QButtonGroup* group : {form->options, form->kinds, form->orders})
            for (QAbstractButton* button : group->buttons())
                if (button->isVisible())
                    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    }
    // The order's items follow the kind.
    click(form->options, 1);
    // The same button, id 0, changes its caption with the kind, so a test that needs a certain
    // order has to choose the kind first.
    click(form->kinds, 2);
    EXPECT_EQ(form->orders->button(0)->text(), "Proveedor");
    click(form->kinds, 0);
    EXPECT_EQ(form->orders->button(0)->text(), QString::fromUtf8("Alfabético"));
}

TEST_F(InventoryReportsWindowTest, WorkTableIsRebuiltOncePerWindow)
{
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->workTableBuilt());
    // The three rows are GRUPO, LOCAL and GLOBAL: the group item is copied into the work table
    // too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLARTRP")), 3);

    // The fourth item goes straight into the catalogue while the window is open. The work table
    // keeps 3 rows until a new window is created and then has 4, which tells a kept table from a
    // rebuilt one.
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN"}, {{"NUEVO", "NUEVO", "D", "GRUPO"}});
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLARTRP")), 3) << "a second showing keeps the table";

    form->closeForm();
    // processEvents() alone does not carry out deferred deletions, so they are sent explicitly.
    // The old window has to be gone before open() is called again, and form must not be used after
    // this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLARTRP")), 4) << "a new window rebuilds it";
}

TEST_F(InventoryReportsWindowTest, RefusalsRunNothing)
{
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    click(form->options, 4);
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar una bodega"))) << told();

    // Only the start of the item range is filled in; option 7 shows the items' panel, so the
    // missing end is refused.
    form->edtArtIni->setText(QStringLiteral("LOCAL"));
    click(form->options, 7);
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar Item Final"))) << told();

    click(form->options, 0);
    // The start item is emptied first, or the half-filled item range would still be there to be
    // refused. What remains is an end account without a start, the opposite case of the one above.
    form->edtArtIni->clear();
    form->edtCtaFin->setText(QStringLiteral("143599"));
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar Cuenta Inicial"))) << told();

    // Consigned stock by customer checks the customers' range.
    click(form->options, 1);
    // Option 1 has no accounts' panel, and with kind 1 in its first order the customers' range
    // takes the place of the items'. The end account set above is not cleared here, yet the
    // refusal expected is the one about customers.
    click(form->kinds, 1);
    form->edtCliIni->setText(QStringLiteral("C1"));
    EXPECT_EQ(form->RunReport(), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar Cliente Final"))) << told();
    // Covers all four refusals at once: none of them may leave a preview behind.
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(InventoryReportsWindowTest, EachReportOpensItsPreviewAndAnOpenOneComesForward)
{
    // A stock line of March for the monthly movements.
    insert("TBLKONTR",
           {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "ORITMVK", "BODEMVI", "CANEMVI", "VRDBMVK"},
           {{"143501", "LOCAL", QDate(2024, 3, 2), "EI", "000002", "11", "01", 1.0, 100.0}});
    // LOCAL is made of GLOBAL, for the formulas.
    insert("TBLINVFM", {"CDGOINV", "CDGFINV", "CANFMIN", "CDGOCTA", "DBCRMIN"}, {{"LOCAL", "GLOBAL", 2.0, "", ""}});
    // The ledger line and the formula are inserted before the window opens, so all ten reports run
    // on the same data.
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    const struct
    {
        int option;
        bool warehouse;
        const char* title;
    } cases[] = {
        {0, false, "Movimiento Diario"},
        {1, false, "Inventario Consolidado"},
        {2, false, "Movimiento y Saldos del Mes"},
        {3, false, "Existencias por Bodega (Inventario Físico)"},
        {4, true, "Toma de Inventario Físico Bodega 01"},
        {5, false, "Artículos con Stock Excedido"},
        {6, true, "Análisis de Rotacíon de Stock Bodega 01"},
        {7, false, "Tarjetas de Inventario Físico"},
        {8, false, "Productos Formulados y/o Recetas"},
        {9, false, "Seriales"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.clear();
        click(form->options, c.option);
        // The warehouse is set in every case, back to the first entry when none is wanted.
        // Otherwise the 01 chosen for option 4 would still be selected for option 5.
        form->cmbBodega->setCurrentIndex(c.warehouse ? form->cmbBodega->findData(QStringLiteral("01")) : 0);
        // Previews of earlier cases stay open, so the count is taken anew: the third case starts
        // with 2 and must end with 3, also after its second run.
        const auto before = TfrmPreview::openPreviews().size();
        form->RunReport();
        ASSERT_NE(previewTitled(QString::fromUtf8(c.title)), nullptr) << told();
        EXPECT_EQ(TfrmPreview::openPreviews().size(), before + 1);
        form->RunReport();
        EXPECT_EQ(TfrmPreview::openPreviews().size(), before + 1) << "brought forward, not run again";
    }
}

TEST_F(InventoryReportsWindowTest, KeysChooseTheCountSheetItsRangeByF4AndRunIt)
{
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    // The report by the arrows of its radio group.
    KeyTyping::expectFocus(form->options->button(0), QStringLiteral("at opening"));
    // Four steps down from option 0 reach option 4, the count sheet, the one report in the panel
    // test that offers the books check box.
    for (int i = 0; i < 4; ++i)
        KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->itemIndex(form->options), 4);
    EXPECT_TRUE(form->chkEnLibros->isVisibleTo(form));

    // Without a warehouse the sheet is refused.
    enterUntil(form->btnVista);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar una bodega"))) << told();

    // The start code by F4, the end by its PLU code.
    form->edtArtIni->setFocus();
    answerLookup(QStringLiteral("LOCAL"));
    EXPECT_EQ(form->edtArtIni->text(), "LOCAL");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtArtFin, QStringLiteral("after the start code"));
    // A PLU code is accepted in place of the item code and replaced by it when Enter is pressed.
    // The range becomes LOCAL to LOCAL.
    KeyTyping::type(QStringLiteral("7701"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->edtArtFin->text(), "LOCAL") << "the item of that PLU code";
    enterUntil(form->cmbBodega);
    // One step down from the empty first entry reaches warehouse 01.
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->cmbBodega->currentData().toString(), "01");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->chkEnLibros, QStringLiteral("after the warehouse"));
    KeyTyping::press(Qt::Key_Space);
    // The answer is queued before the run, because the question about zero balances comes up while
    // the report is being started.
    dialogs.reply(Yes);
    enterUntil(form->btnVista);
    KeyTyping::press(Qt::Key_Space);
    TfrmPreview* preview = previewTitled(QString::fromUtf8("Toma de Inventario Físico Bodega 01"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Incluir con saldos en cero ?"))) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains("TORNILLO")) << texts.join(u'|').toStdString();
    // Zero balances were accepted, so only the range LOCAL to LOCAL keeps GRUPO and GLOBAL off the
    // sheet.
    EXPECT_FALSE(texts.contains("ARANDELA") || texts.contains("GRUPO")) << "outside the range";
}

TEST_F(InventoryReportsWindowTest, StartCodeMustBeAnExistingStockItem)
{
    TfmInvReports* form = open();
    ASSERT_NE(form, nullptr);
    form->edtArtIni->setFocus();
    KeyTyping::type(QStringLiteral("ZZ"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Artículo Inexistente"))) << told();
    form->edtArtIni->setFocus();
    // Empties the refused code, so that the next one is not typed onto the end of "ZZ".
    form->edtArtIni->clear();
    KeyTyping::type(QStringLiteral("GRUPO"));
    KeyTyping::press(Qt::Key_Return);
    // GRUPO does exist in the catalogue, but with TIPOMIN "G": a group item gets its own message,
    // not the one for an unknown code.
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Artículo es de tipo General"))) << told();
}

} // namespace inventory_reports_window_test
