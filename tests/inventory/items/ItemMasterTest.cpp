// The item master as its users meet it: a new item typed by keys with its
// defaults, the hierarchy and VAT rules told in their order at save, the
// pages and controls by cost handling and kind, the bookshop panel, a
// pending grid edit given up with its page, a price row typed with its
// later months and its consignment twin, the inventory group kept once the
// item moved, the picture shown and saved, and the item list brought
// forward.
#include "inventory/items/TfmArticulo.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "inventory/rules/ItemRules.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "platform/ui/DatasetModel.h"

#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <map>

namespace item_master_test {

using namespace zav;
using zav::test::KeyTyping;

// Drives the item form against a small seeded tree: group 10 with the detail items 1001, costed
// for the company, and 1002, costed per warehouse. A test adds the rows it needs, opens the form
// from the menu, moves to an item with goTo() and then works by keys, by clicks or straight on the
// form's tables. Results are checked in three places: the widgets, the messages kept by dialogs,
// and the stored rows read back as text joined with "|". Rows and parameters are put in place
// before open(), and replies are queued before the action that asks.
class ItemMasterTest : public test::InventoryFixture
{
protected:
    ItemMasterTest()
    {
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINRC"}, {{"01", "MERCANCIAS", "143501", "143503"}});
        insert("TBLPAIVA", {"CDGOIVA", "NOMBIVA", "PORCIVA"}, {{"01", "GENERAL", 19}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS"}, {{"01", "PRINCIPAL"}});
        // 1001 carries parameter 01 and so has stock accounts to look costs up under. 1002 has
        // TPCSMIN false and no parameter, which makes it the counterexample in several tests.
        insert("TBLINVCB",
               {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN", "TPCSMIN", "CDGOPAR", "CMGEMIN", "CDGOIVA"},
               {{"10", 1, "G", "", "FERRETERIA", true, "", "G", ""},
                {"1001", 2, "D", "10", "TALADRO", true, "01", "G", "01"},
                {"1002", 2, "D", "10", "PULIDORA", false, "", "G", "01"}});
        // March costs of the drill: 80 average, 50 on consignment.
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "VUCS03", "VUCL03", "VUCS12"},
               {{"143501", "1001", 80, 90, 80}, {"143503", "1001", 50, 60, 50}});
    }
    TfmArticulo* open()
    {
        return test::OpenFromMenu<TfmArticulo>("TfmArticulo", [this] { return told(); });
    }
    // Asks for the tab and not for the page widget, because a page that is merely not the current
    // one is hidden as well.
    static bool tabShown(TfmArticulo* form, QWidget* page)
    {
        return form->pgcControl->isTabVisible(form->pgcControl->indexOf(page));
    }
    // ASSERT_TRUE needs a void function, and its failure leaves only this helper, not the calling
    // test.
    void goTo(TfmArticulo* form, const char* code)
    {
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOINV"), QString::fromLatin1(code))) << code;
    }
    // What the grid shows in the column of a field, row by row.
    static QStringList shownColumn(ui::DBGrid* grid, const QString& field, int role = Qt::DisplayRole)
    {
        QStringList texts;
        // The role decides what is read: DisplayRole gives the text the user sees, EditRole the
        // value the cell edits.
        const int rows = grid->datasetModel()->rowCount();
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->column(c).fieldName == field)
                for (int r = 0; r < rows; ++r)
                    texts << grid->datasetModel()->data(grid->datasetModel()->index(r, c), role).toString();
        // A field without a column gives an empty list, so callers check the size before they
        // index into it.
        return texts;
    }
    // Tries to save; the messages told on the way.
    QStringList save(TfmArticulo* form)
    {
        // Cleared first, so that the list returned holds the messages of this save alone.
        dialogs.clear();
        try {
            // A refused save throws OperationAborted after telling the user. It is swallowed here
            // and the row stays in edit, so callers look at isEditing() or at the returned texts.
            // Other exceptions pass through and fail the test.
            form->tblMaestro->post();
        } catch (const data::OperationAborted&) {
        }
        return dialogs.texts();
    }
};

// Builds a group and then a detail item beneath it, following the focus from edit to edit. The
// second half depends on the first: 20 must be stored before it can be picked as the parent of
// 2001.
TEST_F(ItemMasterTest, NewItemStartsAsATopLevelGroupAndIsTypedByKeys)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Actualización de Artículos"));
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsDatos);
    EXPECT_TRUE(form->rbTipo[0]->isChecked());
    EXPECT_FALSE(form->edtPadre->isEnabled()) << "level 1 takes no parent";
    KeyTyping::type(QStringLiteral("20"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("pinturas"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    // The empty place between the two G's is DEPDMIN, as a top-level item has no parent. The name
    // was typed in small letters and is stored in capitals.
    EXPECT_EQ(row(QStringLiteral("SELECT DESCMIN, NIVEMIN, TIPOMIN, DEPDMIN, CMGEMIN, TPCSMIN, USERMIN, FEAPMIN, "
                                 "VUUSMIN, BCD2MIN FROM TBLINVCB WHERE CDGOINV = '20'")),
              "PINTURAS|1|G||G|1|ANA|" + QDate::currentDate().toString(Qt::ISODate).toStdString() + "|0|0");

    // A detail item under it: its parent picked with F4 sets its level.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("2001"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("brocha"));
    // Enter walks onto the kind; an arrow key picks "Detalle".
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "rbTipoGeneral");
    // An arrow key inside a group of radio buttons both moves the focus and checks the button
    // reached, so no further key is needed to choose the kind.
    KeyTyping::press(Qt::Key_Right);
    EXPECT_TRUE(form->rbTipo[1]->isChecked());
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("TIPOMIN"))->asString(), "D");
    EXPECT_TRUE(form->edtClaseStock->isEnabled());
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNivel");
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtPadre");
    // Arranged before F4 is pressed, because the search is a modal dialog: the code has to be
    // typed while it is open, and the checks below need it closed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("20"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("DEPDMIN"))->asString(), "20") << told();
    // Group 20 stands at level 1, so its child stands at 2, the same value that was typed into
    // edtNivel.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger(), 2);
    // Detail with one cost for the company: the group and the sales VAT
    // parameter are asked for.
    EXPECT_EQ(save(form), QStringList{QString::fromUtf8("El Campo \"PARÁMETRO DE INVENTARIO\" debe tener un valor")});
    form->tblMaestro->fieldByName(QStringLiteral("CDGOPAR"))->setAsString(QStringLiteral("01"));
    // Each save stops at the first thing lacking and tells only that. With the inventory parameter
    // filled in, the next save gets as far as the VAT parameter.
    EXPECT_EQ(save(form), QStringList{QStringLiteral("Debe establecer el parámetro de IVA")});
    form->tblMaestro->fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QStringLiteral("01"));
    EXPECT_TRUE(save(form).isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT NIVEMIN, TIPOMIN, DEPDMIN, CDGOPAR FROM TBLINVCB WHERE CDGOINV = '2001'")),
              "2|D|20|01");
}

// Each case fills a new row through its fields and posts it, so the rules are met without the
// keyboard. An empty told means the save must go through without a message.
TEST_F(ItemMasterTest, HierarchyAndVatRulesAreToldInTheirOrderAtSave)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    // Group 10 stands at level 1, so its children belong at level 2: the case with level 3 is
    // refused and the ones with level 2 pass. perWarehouse is stored inverted in TPCSMIN, and such
    // a case leaves CDGOPAR empty.
    const struct
    {
        const char* why;
        int level;
        const char* kind;
        const char* parent;
        const char* vatKind;
        bool perWarehouse;
        QString told;
    } cases[] = {
        {"a detail item at level 1", 1, "D", "", "G", false, ItemRules::kDetailAtLevelOneMessage},
        {"level 3 under a level-1 group", 3, "G", "10", "G", false, ItemRules::kWrongLevelMessage},
        {"level 2 without parent", 2, "G", "", "G", false, ItemRules::kParentRequiredMessage},
        {"a detail item of one cost with its group", 2, "D", "10", "G", false, {}},
        {"per-warehouse cost needs no group", 2, "D", "10", "G", true, {}},
        {"exempt: no rate, no VAT parameter", 2, "D", "10", "E", true, {}},
    };
    // Numbers the codes 301, 302 and so on, so that no case can fail for a code already taken by
    // an earlier one.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        form->tblMaestro->insert();
        auto set = [&](const char* field, const QVariant& value) {
            form->tblMaestro->fieldByName(QString::fromLatin1(field))->setValue(value);
        };
        set("CDGOINV", QStringLiteral("30%1").arg(++n));
        set("DESCMIN", QStringLiteral("ARTICULO"));
        set("TIPOMIN", QString::fromLatin1(c.kind));
        // The parent goes in before the level, so the level of the case is the last one written,
        // whatever setting a parent may do to it.
        if (*c.parent)
            set("DEPDMIN", QString::fromLatin1(c.parent));
        set("NIVEMIN", c.level);
        set("TPCSMIN", !c.perWarehouse);
        set("CMGEMIN", QString::fromLatin1(c.vatKind));
        set("CDGOIVA", QStringLiteral("01"));
        set("CDGOPAR", c.perWarehouse ? QString() : QStringLiteral("01"));
        set("PIVAMIN", 19.0);
        const QStringList shown = save(form);
        EXPECT_EQ(shown, c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        // A refused row is still being edited and has to be cancelled before the next case can
        // insert its own.
        if (form->tblMaestro->isEditing()) {
            form->tblMaestro->cancel();
        } else if (QString::fromLatin1(c.vatKind) == QLatin1String("E")) {
            // The row was given a rate of 19 and VAT code 01. Saving it as exempt stores 0 and an
            // empty code, hence "0|".
            EXPECT_EQ(row(QStringLiteral("SELECT PIVAMIN, CDGOIVA FROM TBLINVCB WHERE CDGOINV = ?"),
                          {QStringLiteral("30%1").arg(n)}),
                      "0|");
        }
    }
}

// A new item shows no names of the item shown before it, enters its kind
// on the kind chosen ("General") whichever button had the keyboard last,
// and a VAT code typed by hand brings its rate as F4 would.
TEST_F(ItemMasterTest, ANewItemStartsCleanAndItsVatCodeTypedBringsTheRate)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    // Starts on an item that has both names, so the labels have something to lose when the new
    // item begins.
    goTo(form, "1001");
    EXPECT_EQ(form->lblNombParin->text(), QStringLiteral("MERCANCIAS"));
    EXPECT_EQ(form->lblNombIva->text(), QStringLiteral("GENERAL"));
    form->rbTipo[1]->setFocus(); // the last kind button the user was on
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(form->lblNombParin->text(), QString());
    EXPECT_EQ(form->lblNombIva->text(), QString());
    KeyTyping::type(QStringLiteral("60"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("clavo"));
    KeyTyping::press(Qt::Key_Return);
    // The focus was last on rbTipo[1], yet Enter lands on the first button, the one checked for a
    // new item.
    EXPECT_EQ(KeyTyping::focusName(), "rbTipoGeneral");
    KeyTyping::press(Qt::Key_Right);
    ASSERT_TRUE(form->rbTipo[1]->isChecked()) << "the arrow chose Detalle";

    // The page is made current before its edit gets the focus, as keys typed to an edit on a
    // hidden page would not reach it.
    form->pgcControl->setCurrentWidget(form->tbsDetalle);
    form->edtIva->setFocus();
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    // 19 is the PORCIVA of VAT code 01. The lookup runs as Enter leaves the edit, without the
    // search dialog.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PIVAMIN"))->asFloat(), 19) << told();
    EXPECT_EQ(form->lblNombIva->text(), QStringLiteral("GENERAL"));
    form->tblMaestro->cancel();
}

// The kind and the level decide whether a parent is asked for: a detail
// item lacks its parent before anything else, the top level takes none.
TEST_F(ItemMasterTest, KindAndLevelTypedDecideWhetherTheParentIsAskedFor)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    // Saves with Ctrl+G as a user does, where save() posts the table directly. The way taken
    // matters for which message comes first.
    auto saveByKeys = [&] {
        dialogs.clear();
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        return dialogs.texts();
    };
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("50"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("tornillo"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "rbTipoGeneral");
    KeyTyping::press(Qt::Key_Right);
    ASSERT_TRUE(form->rbTipo[1]->isChecked());
    // Its group shows with the kind; typed, only the tree is left to tell.
    form->pgcControl->setCurrentWidget(form->tbsDetalle);
    ASSERT_TRUE(form->edtParametro->isVisible());
    form->edtParametro->setFocus();
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    // The same kind and level posted straight to the table, in the test of the hierarchy rules, is
    // told the level-1 message. Saved by keys, the missing parent is told before it.
    EXPECT_EQ(saveByKeys(), QStringList{ItemRules::kParentRequiredMessage})
        << "a detail item at level 1 is told first that it has no parent";
    ASSERT_TRUE(form->tblMaestro->isEditing());

    // Back to a group, one level down: the parent is asked for and open.
    form->pgcControl->setCurrentWidget(form->tbsDatos);
    // The focus goes to the button now checked, so that the left arrow steps from it back to the
    // first one.
    form->rbTipo[1]->setFocus();
    KeyTyping::press(Qt::Key_Left);
    ASSERT_TRUE(form->rbTipo[0]->isChecked());
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "edtNivel");
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtPadre");
    EXPECT_TRUE(form->edtPadre->isEnabled());
    EXPECT_EQ(saveByKeys(), QStringList{ItemRules::kParentRequiredMessage});
    form->edtPadre->setFocus();
    KeyTyping::type(QStringLiteral("10"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("DEPDMIN"))->asString(), "10") << told();

    // Back to the top: the parent goes and its edit is shut.
    form->edtNivel->setFocus();
    // Selects the 2 the edit holds, so that the 1 typed next replaces it and does not make a
    // number of two digits.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NIVEMIN"))->asInteger(), 1) << told();
    // Parent 10 was accepted a moment ago. Going back to level 1 empties the field as well as
    // shutting the edit, so no stale parent can be saved.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("DEPDMIN"))->asString(), "");
    EXPECT_FALSE(form->edtPadre->isEnabled());
    EXPECT_FALSE(form->sbtPadre->isEnabled());
    EXPECT_TRUE(saveByKeys().isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT NIVEMIN, TIPOMIN, DEPDMIN FROM TBLINVCB WHERE CDGOINV = '50'")), "1|G|");
}

TEST_F(ItemMasterTest, PriceBasesShowWhatTheyPriceFromAndTheConsignmentCostsAreShown)
{
    // One row for each base code, the empty one included. The first two agree with the March
    // costs: 80 at a margin of 20 is 80 / 0.80 = 100, and 90 at 10 is 90 / 0.90 = 100.
    insert("TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "MARGEN03", "VLRVTA03"},
           {{"1001", "", "01", "1", 20, 100},
            {"1001", "", "02", "2", 10, 100},
            {"1001", "", "03", "3", 0, 150},
            {"1001", "", "04", "", 0, 0}});
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    goTo(form, "1001");
    const QStringList lists = shownColumn(form->dbgPrecio, QStringLiteral("LISTA"));
    const QStringList bases = shownColumn(form->dbgPrecio, QStringLiteral("BASE"));
    ASSERT_EQ(lists.size(), 4);
    // Both sizes are checked because the loop below reads bases with the index of lists.
    ASSERT_EQ(bases.size(), 4);
    const std::map<QString, QString> expected{{QStringLiteral("01"), QStringLiteral("1. Costo Promedio")},
                                              {QStringLiteral("02"), QStringLiteral("2. Costo Calculado")},
                                              {QStringLiteral("03"), QStringLiteral("3. Precio Fijo")},
                                              {QStringLiteral("04"), QStringLiteral("Sin Definir")}};
    // Compared by list code and not by position, so the test does not depend on the order in which
    // the grid shows its rows.
    for (int r = 0; r < lists.size(); ++r)
        EXPECT_EQ(bases[r], expected.at(lists[r])) << lists[r].toStdString();
    // The cell still edits the code itself.
    EXPECT_TRUE(shownColumn(form->dbgPrecio, QStringLiteral("BASE"), Qt::EditRole).contains(QStringLiteral("2")));

    // March costs: under the stock account and under the consignment one.
    const QLocale locale;
    // The first two costs are stored under 143501 and the last two under 143503, the two accounts
    // of parameter 01.
    const std::pair<QLabel*, double> costs[] = {
        {form->lblCostoProm, 80}, {form->lblCostoCalc, 90}, {form->lblCostoPromRc, 50}, {form->lblCostoCalcRc, 60}};
    // The expected text is formatted with the default locale, so the check holds whichever decimal
    // sign is in use.
    for (const auto& [label, cost] : costs)
        EXPECT_EQ(label->text(), locale.toString(cost, 'f', 2)) << label->objectName().toStdString();
    // Moving on from 1001 also shows that its consignment cost of 50 does not linger on the label.
    goTo(form, "1002");
    EXPECT_EQ(form->lblCostoPromRc->text(), locale.toString(0.0, 'f', 2)) << "no group, no consignment cost";
}

TEST_F(ItemMasterTest, PagesAndControlsFollowTheCostHandlingAndTheKind)
{
    // Set before the form is opened. The second company type is likewise set first and then seen
    // in a newly opened form.
    gParams.CompanyType = QStringLiteral("Estandar");
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    // isVisibleTo() tells whether a control would show if its page did, so the checks work without
    // making each page current.
    EXPECT_FALSE(form->pnlLibreria->isVisibleTo(form->tbsDatos));
    // 1001 is a detail item with one company cost, 1002 a detail item costed per warehouse, 10 a
    // group. The group keeps the company price page but not the grid on it, and has neither
    // inventory parameter nor VAT.
    const struct
    {
        const char* code;
        bool companyPrices, warehousePrices, group, vat, priceGrid;
    } cases[] = {
        {"1001", true, false, true, true, true},
        {"1002", false, true, false, true, true},
        {"10", true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        goTo(form, c.code);
        EXPECT_EQ(tabShown(form, form->tbsPrecios), c.companyPrices);
        EXPECT_EQ(tabShown(form, form->tbsPreciosBodega), c.warehousePrices);
        EXPECT_EQ(form->edtParametro->isVisibleTo(form->tbsDetalle), c.group);
        EXPECT_EQ(form->edtIva->isVisibleTo(form->tbsDetalle), c.vat);
        EXPECT_EQ(form->dbgPrecio->isVisibleTo(form->tbsPrecios), c.priceGrid);
        // The first cost level button goes with the company-wide cost, so it follows the same flag
        // as the company price page.
        EXPECT_EQ(form->rbNivelCosto[0]->isChecked(), c.companyPrices);
        EXPECT_FALSE(form->sbtPadre->isVisibleTo(form->tbsDatos)) << "browsing: nothing to search";
    }
    // The form has to go before the second half, which needs one built under the other company
    // type.
    delete form;

    gParams.CompanyType = QStringLiteral("Librerias");
    form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->pnlLibreria->isVisibleTo(form->tbsDatos));
}

// Goes through the life of one price row: begun and dropped, typed and saved, refused on a bad
// margin, deleted. The row in TBLINVLP and its twin in TBLINLPC appear and vanish together, and
// each part leaves the table out of edit for the next.
TEST_F(ItemMasterTest, PriceRowTypedPricesLaterMonthsAndItsTwinAndAPendingEditGoesWithItsPage)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    goTo(form, "1001");
    form->pgcControl->setCurrentWidget(form->tbsPrecios);
    form->dbgPrecio->setFocus();
    // A row started and left with its page is given up.
    form->nvgPrecio->btnClick(ui::DBNavigator::Insert);
    ASSERT_EQ(form->tblPrecio->state(), data::DatasetState::Insert) << told();
    // Changing the page is all it takes to cancel the pending row. The count below shows that it
    // was not posted on the way out.
    form->pgcControl->setCurrentWidget(form->tbsDatos);
    EXPECT_FALSE(form->tblPrecio->isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVLP")), 0);

    // Typed: list 01, base 1, margin 20 on the March average cost of 80.
    form->pgcControl->setCurrentWidget(form->tbsPrecios);
    form->dbgPrecio->setFocus();
    form->nvgPrecio->btnClick(ui::DBNavigator::Insert);
    ASSERT_EQ(form->tblPrecio->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(form->tblPrecio->fieldByName(QStringLiteral("BASE"))->asString(), "1");
    KeyTyping::type(QStringLiteral("01"));
    // Enter moves from cell to cell. The limit of 3 keeps a grid that never reaches the column
    // from looping forever, and the assertion after it reports the failure.
    for (int i = 0;
         i < 3 && form->dbgPrecio->column(form->dbgPrecio->selectedIndex()).fieldName != QLatin1String("MARGEN03"); ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(form->dbgPrecio->column(form->dbgPrecio->selectedIndex()).fieldName, "MARGEN03") << told();
    KeyTyping::type(QStringLiteral("20"));
    // Enter is pressed until the grid leaves the last cell and posts the row, four times at the
    // most.
    for (int i = 0; i < 4 && form->tblPrecio->isEditing(); ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_FALSE(form->tblPrecio->isEditing()) << told();
    // The margin is a share of the price and not of the cost: 80 / (1 - 0.20) = 100. December gets
    // the same margin and price, while February stays at 0 because earlier months are not touched.
    // The twin starts from 50, so it comes to 50 / 0.80 = 62.5.
    EXPECT_EQ(row(QStringLiteral("SELECT BASE, MARGEN03, VLRVTA03, VLRVTA12, MARGEN12, VLRVTA02, \"user\" FROM TBLINVLP")),
              "1|20|100|100|20|0|ANA");
    EXPECT_EQ(shownColumn(form->dbgPrecio, QStringLiteral("BASE")), QStringList{QStringLiteral("1. Costo Promedio")});
    // The twin: the consignment cost of 50 at 20 %.
    EXPECT_EQ(row(QStringLiteral("SELECT BASE, MARGEN03, VLRVTA03 FROM TBLINLPC WHERE CDGOINV = '1001'")), "1|20|62.5");

    // A margin of 100 with base 1 is refused.
    dialogs.clear();
    // A margin of 100 would leave nothing to divide the cost by, since 1 - 1.00 is 0.
    form->tblPrecio->edit();
    form->tblPrecio->fieldByName(QStringLiteral("MARGEN03"))->setAsFloat(100);
    EXPECT_THROW(form->tblPrecio->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QString::fromUtf8("El valor del margen debe  estar entre uno (1) y noventa y nueve (99)")});
    // The refused edit is still open and has to be dropped before the row can be deleted.
    form->tblPrecio->cancel();

    // Deleted with its twin.
    dialogs.clear();
    // Answers the question asked on deleting.
    dialogs.reply(Yes);
    form->tblPrecio->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVLP")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINLPC")), 0);
}

// Substitutes and alternate suppliers are two tables of the form over the same TBLINVSU, told
// apart by CLASMIN: 1 for a substitute and 2 for a supplier.
TEST_F(ItemMasterTest, SubstitutesAndAlternateSuppliersRefuseTheItemItselfAndItsMainSupplier)
{
    insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PRINCIPAL"}, {"P2", "OTRO"}});
    // Gives 1001 a main supplier before the form opens, so that the case with P1 has something to
    // clash with.
    dm.AdsLocal()->store()->executeUpdate(QStringLiteral("UPDATE TBLINVCB SET PROVMIN = 'P1' WHERE CDGOINV = '1001'"));
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    goTo(form, "1001");
    // The order counts: 1002 is refused as a duplicate the second time only because the case
    // before it was saved.
    const struct
    {
        bool substitute;
        const char* code;
        QString told;
    } cases[] = {
        {true, "1001", QString::fromUtf8("El artículo no puede ser sustituto de si mismo")},
        {true, "ZZ", QStringLiteral("CODIGO SUSTITUTO No Existe")},
        {true, "10", QStringLiteral("CODIGO SUSTITUTO No Existe")}, // a group is no substitute
        {true, "1002", {}},
        {true, "1002", QStringLiteral("Registro ya existe")},
        {false, "P1", QStringLiteral("El proveedor principal no puede ser sustituto")},
        {false, "P9", QStringLiteral("CODIGO PROVEEDOR No Existe")},
        {false, "P2", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.substitute ? "substitute " : "supplier ") + c.code);
        data::Table* rows = c.substitute ? form->tblSustituto : form->tblProvAlter;
        dialogs.clear();
        rows->insert();
        ASSERT_EQ(rows->state(), data::DatasetState::Insert) << told();
        EXPECT_EQ(rows->fieldByName(QStringLiteral("CLASMIN"))->asString(), c.substitute ? "1" : "2");
        // A refusal may come when the code is assigned or when the row is posted, so both stand
        // inside the try. If the assignment aborts, the post is skipped.
        try {
            // The supplier's code goes into CDGOINV too; CLASMIN tells which kind of code it is.
            rows->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QString::fromLatin1(c.code));
            rows->post();
        } catch (const data::OperationAborted&) {
        }
        EXPECT_EQ(dialogs.texts(), c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        if (rows->isEditing())
            rows->cancel();
    }
    // The substitute sorts first with class 1. CODSMIN holds the item the row belongs to and
    // CDGOINV the substitute.
    EXPECT_EQ(row(QStringLiteral("SELECT CODSMIN, CDGOINV, CLASMIN, USERMIN FROM TBLINVSU ORDER BY CLASMIN")),
              "1001|1002|1|ANA");
    // Of the eight cases, only 1002 and P2 left a row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVSU")), 2);
}

TEST_F(ItemMasterTest, CopyToSiblingsAsksToReplicateIntoLaterMonths)
{
    // 1003 is the sibling that can take the copy: a detail item under the same group 10 with a
    // company-wide cost. 1002 is under 10 as well but is costed per warehouse.
    insert("TBLINVCB", {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN", "TPCSMIN", "CDGOPAR"},
           {{"1003", 2, "D", "10", "SIERRA", true, "01"}});
    insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "VUCS03"}, {{"143501", "1003", 40}});
    // Only March is given a price, so any price found in a later month was put there by the copy.
    insert("TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "MARGEN03", "VLRVTA03"},
           {{"1001", "", "01", "1", 20, 100}});
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    goTo(form, "1001");
    form->pgcControl->setCurrentWidget(form->tbsPrecios);
    ASSERT_TRUE(form->btnCopiarPrecio->isEnabled());
    // Queued before the click, since the question is asked while the click is handled.
    dialogs.reply(Yes);
    form->btnCopiarPrecio->click();
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Desea replicar en los meses posteriores?"),
                                            QString::fromUtf8("Operación Finalizada exitosamente")}));
    // The margin is copied, not the price: 1003 costs 40, and 40 / (1 - 0.20) = 50, where 1001
    // sells at 100. April and December repeat March because the answer was Yes.
    EXPECT_EQ(row(QStringLiteral("SELECT MARGEN03, VLRVTA03, VLRVTA04, VLRVTA12 FROM TBLINVLP WHERE CDGOINV = '1003'")),
              "20|50|50|50");
    // The source is replicated too: its December price was not inserted above and is now the 100
    // of March.
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA12 FROM TBLINVLP WHERE CDGOINV = '1001'")), "100");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVLP WHERE CDGOINV = '1002'")), 0)
        << "an item costed per warehouse takes no company-wide row";
    EXPECT_FALSE(form->pbProgreso->isVisible());
}

TEST_F(ItemMasterTest, GroupIsKeptOnceTheItemMoved)
{
    // One row in TBLINVHB is enough for 1001 to count as moved. 1002 has none, so its group stays
    // open to change.
    insert("TBLINVHB", {"CDGOINV", "BDGAMIN"}, {{"1001", "01"}});
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    const struct
    {
        const char* code;
        bool free;
    } cases[] = {{"1001", false}, {"1002", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        goTo(form, c.code);
        form->mniModificar->trigger();
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();
        EXPECT_EQ(form->edtParametro->isEnabled(), c.free);
        // Undoes the edit so that the next case moves to its item from a table that is only
        // browsing.
        form->mniDeshacer->trigger();
    }
}

TEST_F(ItemMasterTest, PictureIsShownAndSavedUnderTheItemCode)
{
    // info.bmp in this folder is the picture shown for an item that has none of its own.
    const QDir folder(QDir(inst.installPath()).filePath(QStringLiteral("Imagenes")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    QImage info(4, 4, QImage::Format_RGB32);
    info.fill(Qt::blue);
    ASSERT_TRUE(info.save(folder.filePath(QStringLiteral("info.bmp")), "BMP"));
    QTemporaryDir elsewhere;
    // Six pixels a side against the four of info.bmp, so the size shown tells which of the two
    // pictures was loaded.
    QImage own(6, 6, QImage::Format_RGB32);
    own.fill(Qt::red);
    // Lies outside the picture folder and has another name, so finding 1001.bmp there later proves
    // that the picture was brought in and renamed.
    const QString chosen = elsewhere.filePath(QStringLiteral("taladro.bmp"));
    ASSERT_TRUE(own.save(chosen, "BMP"));

    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    goTo(form, "1001");
    EXPECT_EQ(form->imgArticulo->property("pictureFile").toString(), folder.filePath(QStringLiteral("info.bmp")));

    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    // The file is queued before the click, as the button asks for it at once.
    dialogs.replyFile(chosen);
    form->sbtImagen->click();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("IMAGEN"))->asString(), "1001.bmp");
    EXPECT_TRUE(save(form).isEmpty());
    EXPECT_EQ(row(QStringLiteral("SELECT IMAGEN FROM TBLINVCB WHERE CDGOINV = '1001'")), "1001.bmp");
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("1001.bmp"))));
    // Leaving the item and coming back makes the form load the picture from the saved row, not
    // from the choice just made.
    goTo(form, "10");
    goTo(form, "1001");
    EXPECT_EQ(form->imgArticulo->property("pictureFile").toString(), folder.filePath(QStringLiteral("1001.bmp")));
    EXPECT_EQ(form->imgArticulo->pixmap().size(), QSize(6, 6));
}

// Reaches the listing through the form's print button. The work table is empty, so the first click
// asks and is answered No, yet the preview opens; the second click finds it open and asks nothing.
TEST_F(ItemMasterTest, PrintBringsAnOpenItemListForward)
{
    TfmArticulo* form = open();
    ASSERT_NE(form, nullptr);
    dialogs.reply(No);
    form->tbtImprimir->click();
    ASSERT_NE(previewTitled(QStringLiteral("Listado de Articulos")), nullptr) << told();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No se ha generado el reporte"))) << told();
    dialogs.clear();
    const int previews = int(TfrmPreview::openPreviews().size());
    form->tbtImprimir->click();
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
}

} // namespace item_master_test
