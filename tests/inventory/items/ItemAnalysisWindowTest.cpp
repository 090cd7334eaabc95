// The item analysis window on a small company in May 2019 (a year that is
// not the computer's): the first item's figures, an item typed by code or
// chosen in the list, one that does not exist, the price and cost columns
// of each cost level, an item costed globally without its average cost, and
// the window opened on the item of a purchase-order line.
#include "inventory/items/TfmAnalisisInv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "inventory/InventoryWindows.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTabWidget>
#include <QTest>

namespace item_analysis_window_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Keeps the column lists of the fixture short. The conversion is Latin-1, which is enough for the
// plain ASCII column and table names passed here.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

// A01 costed globally with its average cost, B02 costed per warehouse, C03
// costed globally without a history row on its group's account.
class ItemAnalysisWindowTest : public ::testing::Test
{
protected:
    // The session values, the connections and the rows must all be in place before a window opens,
    // because the window takes its month, formats and data from them. googletest builds a new
    // object for each test, so each one starts from fresh tables.
    ItemAnalysisWindowTest()
    {
        // The session parameters are global, so the whole set is kept here and put back by the
        // destructor.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        // Year and month decide what the tests expect: month 05 leads to columns such as VUCOSTO05
        // and SANU06, and 2019 is the last of the three years in the history.
        gParams.Year = QStringLiteral("2019");
        gParams.Month = QStringLiteral("05");
        gParams.PeriodStart = gParams.CutStartDate = QDate(2019, 5, 1);
        gParams.PeriodEnd = gParams.CutOffDate = QDate(2019, 5, 31);
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        // Both connections are pointed at the temporary store, each one disconnected first so that
        // it does not go on using its earlier path.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        insertFixture();
        area = test::ShowMainWithMdiArea(main, QSize(1200, 800));
        // The tests type into edits, and those receive keys only once the main window is active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
        RegisterInventoryWindows();
    }
    ~ItemAnalysisWindowTest() override
    {
        // Without this attribute a closed window may just be hidden and live on into the next
        // test, where MdiChildWindows() is expected to start empty.
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        area->closeAllSubWindows();
        // Lets events queued by the closing run while the members the windows depend on still
        // exist.
        QApplication::processEvents();
        // The area belongs to the main window of this object, so the global pointer to it must be
        // dropped before that window is destroyed.
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

    // Many rows are there to be left out: each carries a value that would change a total or a
    // column if the window picked the wrong account, year, warehouse figure or parameter type.
    void insertFixture()
    {
        // The group's account, 143501, is the one under which the average cost of its items is
        // looked up.
        ts.insertRows(QStringLiteral("TBLPARIN"), names({"CDGOPAR", "CTAINVF"}), {{"G1", "143501"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), names({"CDGOWHS", "NOMBWHS"}), {{"01", "PRINCIPAL"}});
        // Both rows have code 01 and differ in type: 11 is a price list and 03 a zone. A lookup by
        // code alone could show NORTE as the name of the list.
        ts.insertRows(QStringLiteral("TBLPARMX"), names({"TIPOPMX", "CDGOPMX", "NOMBPMX"}),
                      {{"11", "01", "LISTA GENERAL"}, {"03", "01", "NORTE"}});
        // TPCSMIN decides the cost level: true for A01 and C03, costed globally, and false for
        // B02, costed per warehouse.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      names({"CDGOINV", "DESCMIN", "REFEMIN", "TPCSMIN", "CDGOPAR", "UVHIMIN1", "UVHIMIN2"}),
                      {{"A01", "ARTICULO GLOBAL", "R-1", true, "G1", 11.0, 22.0},
                       {"B02", "ARTICULO POR BODEGA", "R-2", false, "G1", 0.0, 0.0},
                       {"C03", "GLOBAL SIN COSTO", "R-3", true, "G1", 0.0, 0.0}});
        // A01's average cost on another account must not be taken for C03.
        ts.insertRows(QStringLiteral("TBLINVHI"), names({"CDGOINV", "CDGOCTA", "VUCS05"}),
                      {{"A01", "143501", 10.0}, {"C03", "999999", 55.0}});
        // For A01 the stored value 999 and the warehouse cost 77 disagree on purpose with 5 units
        // at the average cost of 10, so a figure taken from the warehouse row shows up at once.
        // For B02 the stored figures agree: 3 × 20 = 60.
        ts.insertRows(QStringLiteral("TBLINVHB"),
                      names({"CDGOINV", "BDGAMIN", "SANU05", "SANU06", "SANV06", "VUCOSTO05", "UNDVEN05"}),
                      {{"A01", "01", 2.0, 5.0, 999.0, 77.0, 1.0},
                       {"B02", "01", 1.0, 3.0, 60.0, 20.0, 0.0},
                       {"C03", "01", 1.0, 4.0, 400.0, 30.0, 0.0}});
        // The global price of A01 has an empty warehouse, while the price of B02 belongs to
        // warehouse 01.
        ts.insertRows(QStringLiteral("TBLINVLP"), names({"CDGOINV", "BDGAMIN", "LISTA", "VLRVTA05"}),
                      {{"A01", "", "01", 150.0}, {"B02", "01", "01", 90.0}});
        // A01: a pending line (whole ordered quantity 10 counted), a line
        // dispatched in full and one dispatched beyond its quantity.
        ts.insertRows(QStringLiteral("TBLPDCIT"),
                      names({"NUMEPDC", "CDGOCLI", "CDGOINV", "CAPDPDC", "CADSPDC", "VLR_BRUTO", "FECHDCT"}),
                      {{"100001", "C1", "A01", 10.0, 4.0, 1000.0, QDate(2019, 5, 2)},
                       {"100002", "C1", "A01", 5.0, 5.0, 500.0, QDate(2019, 5, 3)},
                       {"100003", "C2", "A01", 2.0, 3.0, 200.0, QDate(2019, 5, 4)},
                       {"100004", "C2", "B02", 7.0, 0.0, 700.0, QDate(2019, 5, 4)}});
        // The headers carry April dates while the lines carry May ones, so the dates shown tell
        // which of the two was read.
        ts.insertRows(QStringLiteral("TBLPDCCB"), names({"NUMEPDC", "FECHPDC"}),
                      {{"100002", QDate(2019, 4, 20)}, {"100003", QDate(2019, 4, 21)}});
        // A01: pending, filled, and received beyond its quantity.
        ts.insertRows(
            QStringLiteral("TBLOCPIT"), names({"NUMEOCP", "CDGOPRV", "CDGOINV", "CAPDOCP", "CADSOCP"}),
            {{"000001", "P1", "A01", 10.0, 4.0}, {"000002", "P1", "A01", 5.0, 5.0}, {"000003", "P1", "A01", 5.0, 8.0}});
        ts.insertRows(QStringLiteral("TBLPRVCB"), names({"CDGOPRV", "NOMBPRV"}), {{"P1", "PROVEEDORA ANDINA"}});
        // CLASMIN tells how to read CDGOINV: with 1 it holds a substitute item, here B02, and with
        // 2 a supplier, here P1.
        ts.insertRows(QStringLiteral("TBLINVSU"), names({"CODSMIN", "CDGOINV", "CLASMIN", "REFEMIN"}),
                      {{"A01", "B02", "1", ""}, {"A01", "P1", "2", "REF-P1"}});
        // This year's sales run from 1 January 2019 to the period end.
        const QDate today = QDate::currentDate();
        // Only the two middle rows count. The first falls one day before the year begins and the
        // last lies in the computer's own year, so a total reaching 50 or 70 units would mean a
        // wrong start or end date.
        ts.insertRows(QStringLiteral("TBLFACIT"), names({"CDGOINV", "FECHFAC", "CANSFAC", "COSTFAC", "VTVTFAC"}),
                      {{"A01", QDate(2018, 12, 31), 50.0, 1.0, 5000.0},
                       {"A01", QDate(2019, 1, 1), 2.0, 30.0, 100.0},
                       {"A01", QDate(2019, 5, 31), 3.0, 40.0, 250.0},
                       {"A01", QDate(today.year(), 1, 2), 70.0, 1.0, 7000.0}});
    }

    // The result may be null, so the tests assert it before going on.
    TfmAnalisisInv* openFromMenu()
    {
        return test::OpenFromMenu<TfmAnalisisInv>("TfmAnalisisInv", [this] { return told(); });
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // Reads the table's current record and not the code edit, so a test can tell an item that was
    // really changed from a code that was merely typed.
    static QString current(TfmAnalisisInv* form)
    {
        return form->tblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString();
    }
    // Takes the value from the current record, which is why callers move to the first row
    // beforehand.
    static double value(data::Dataset& d, const QString& field) { return d.fieldByName(field)->asFloat(); }
    // The user clears the code, types another and presses Enter.
    static void typeItem(TfmAnalisisInv* form, const QString& code)
    {
        // With the mouse as the reason, Qt does not select the text of a line edit on focus, as it
        // does for Tab. The old code therefore has to be selected and deleted explicitly.
        form->edtArticulo->setFocus(Qt::MouseFocusReason);
        KeyTyping::expectFocus(form->edtArticulo, "before an item code");
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::press(Qt::Key_Delete);
        KeyTyping::type(code);
        KeyTyping::press(Qt::Key_Return);
    }
    // A page that is not in the tab widget has index -1, which counts as not visible.
    static bool tabShown(TfmAnalisisInv* form, QWidget* page)
    {
        return form->pgcAnalisis->isTabVisible(form->pgcAnalisis->indexOf(page));
    }

    Parametros saved;
    // Comma for decimals and dot for thousands, hence the expected texts 10,00 and 1.000,00.
    // Declared ahead of the window members, so it is in force before they are built.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    // Holds the tables named here, which are all that the fixture fills and the window reads in
    // these tests.
    test::TempStore ts{test::companyTables({"TBLINVCB", "TBLINVHB", "TBLINVMC", "TBLINVRC", "TBLINVLP", "TBLPDCIT",
                                            "TBLPDCCB", "TBLOCPIT", "TBLINVSU", "TBLINVHI", "TBLFACIT", "TBLPARWH",
                                            "TBLPARMX", "TBLPRVCB", "TBLPARIN"})};
    // Declared after the data module and the store, so it is destroyed before them, together with
    // whatever windows it still contains.
    QMainWindow main;
    QMdiArea* area = nullptr;
};

} // namespace

// Goes through every tab for A01, the first item, and checks each figure against the rows that
// should and should not contribute to it.
TEST_F(ItemAnalysisWindowTest, ShowsTheFirstItemsFiguresOfTheSessionMonth)
{
    TfmAnalisisInv* form = openFromMenu();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Análisis de Inventario"));
    EXPECT_EQ(current(form), QStringLiteral("A01"));
    EXPECT_EQ(form->edtArticulo->text(), QStringLiteral("A01"));
    EXPECT_EQ(form->dbeDescripcion->text(), QStringLiteral("ARTICULO GLOBAL"));
    EXPECT_EQ(form->pgcAnalisis->currentWidget(), form->tbsOrdSat);

    // Purchase lines: the one received beyond its quantity is in neither tab.
    EXPECT_EQ(test::columnValues(*form->tblOrdPend, QStringLiteral("NUMEOCP")), QStringList{QStringLiteral("000001")});
    // 5 received of 5 ordered is filled. 4 of 10 is pending, and 8 of 5 matches neither condition.
    EXPECT_EQ(test::columnValues(*form->tblOrdSat, QStringLiteral("NUMEOCP")), QStringList{QStringLiteral("000002")});
    // Customer lines: dispatched beyond the quantity is filled, dated by its order.
    EXPECT_EQ(test::columnValues(*form->tblPedPend, QStringLiteral("NUMEPDC")), QStringList{QStringLiteral("100001")});
    // Unlike purchases, customer lines count as filled from the ordered quantity upwards: 5 of 5
    // and also 3 of 2.
    EXPECT_EQ(test::columnValues(*form->tblPedSat, QStringLiteral("NUMEPDC")),
              (QStringList{QStringLiteral("100002"), QStringLiteral("100003")}));
    EXPECT_EQ(test::columnValues(*form->tblPedSat, QStringLiteral("FechaPedido")),
              (QStringList{QStringLiteral("20/04/2019"), QStringLiteral("21/04/2019")}));
    // The total counts the 10 units ordered, not the 6 still to be dispatched, and the value below
    // it is likewise that of the whole line.
    EXPECT_EQ(form->lblTotalCantidad->text(), QStringLiteral("10,00"));
    EXPECT_EQ(form->lblValorPedidos->text(), QStringLiteral("1.000,00"));

    // May's columns; an item costed globally values its stock at the
    // average cost and shows the global price list.
    EXPECT_EQ(form->columns().stock.currentUnits, QStringLiteral("SANU06"));
    form->tblExistencias->first();
    // 5 units in SANU06 at the average cost of 10, instead of the 999 stored in SANV06.
    EXPECT_DOUBLE_EQ(value(*form->tblExistencias, QStringLiteral("SalActVlrGlobal")), 50.0);
    EXPECT_EQ(form->dbgExistencias->column(12).title, QStringLiteral("SALDO ACT VALOR"));
    // The grid column stays at position 12 and changes its field with the cost level; for an item
    // costed per warehouse it is SANV06.
    EXPECT_EQ(form->dbgExistencias->column(12).fieldName, QStringLiteral("SalActVlrGlobal"));
    EXPECT_EQ(test::columnValues(*form->tblExistencias, QStringLiteral("NombBodega")),
              QStringList{QStringLiteral("PRINCIPAL")});
    EXPECT_EQ(form->dbgCostos->column(2).fieldName, QStringLiteral("VlrCostoGlobal"));
    form->tblCostos->first();
    // The average cost under the group's account, not the 77 of the warehouse.
    EXPECT_DOUBLE_EQ(value(*form->tblCostos, QStringLiteral("VlrCostoGlobal")), 10.0);
    EXPECT_TRUE(tabShown(form, form->tbsPrecios));
    // The two price tabs exclude each other, and the cost level of the item decides which one is
    // shown.
    EXPECT_FALSE(tabShown(form, form->tbsPreciosBodega));
    EXPECT_EQ(test::columnValues(*form->tblPrecio, QStringLiteral("NombreLista")),
              QStringList{QStringLiteral("LISTA GENERAL")});
    EXPECT_EQ(test::columnValues(*form->tblSustituto, QStringLiteral("DescSustituto")),
              QStringList{QStringLiteral("ARTICULO POR BODEGA")});
    EXPECT_EQ(test::columnValues(*form->tblProvAlter, QStringLiteral("NombProveedor")),
              QStringList{QStringLiteral("PROVEEDORA ANDINA")});

    // The history: 2017, 2018 and this year's sales from 1 January 2019.
    EXPECT_EQ(form->lblAnio[0]->text(), QStringLiteral("2017"));
    EXPECT_EQ(form->lblAnio[2]->text(), QStringLiteral("2019"));
    // 2 + 3 units. The 50 of 31 December 2018 and the 70 of the computer's year stay out, while
    // both limits, 1 January and 31 May, are included.
    EXPECT_DOUBLE_EQ(value(*form->tblArticulo, QStringLiteral("Cantvend")), 5.0);
    // 100 + 250: the sale value is that of the whole line and is not multiplied by the quantity.
    EXPECT_DOUBLE_EQ(value(*form->tblArticulo, QStringLiteral("Vlrventa")), 350.0);
    // The cost is per unit, so it is multiplied: 2 × 30 + 3 × 40 = 180.
    EXPECT_DOUBLE_EQ(value(*form->tblArticulo, QStringLiteral("Vlrcosto")), 180.0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// Moves through the items in one window, so that columns and tabs set for one cost level must be
// set again for the next: global, per warehouse, global, and global once more.
TEST_F(ItemAnalysisWindowTest, TypedOrChosenItemSwitchesTheCostLevelAndAMissingOneKeepsTheItem)
{
    TfmAnalisisInv* form = openFromMenu();
    ASSERT_NE(form, nullptr);

    typeItem(form, QStringLiteral("ZZZ"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Artículo no existe"))) << told();
    // The refused code stays in the edit while the table remains on the earlier item, so the
    // figures shown still belong to A01.
    EXPECT_EQ(current(form), QStringLiteral("A01"));
    EXPECT_EQ(KeyTyping::focusName(), "edtArticulo") << "the code stays to be corrected";

    // Costed per warehouse: the warehouse's own cost and price list.
    dialogs.clear();
    typeItem(form, QStringLiteral("B02"));
    ASSERT_EQ(current(form), QStringLiteral("B02"));
    EXPECT_FALSE(tabShown(form, form->tbsPrecios));
    EXPECT_TRUE(tabShown(form, form->tbsPreciosBodega));
    EXPECT_EQ(form->dbgCostos->column(2).title, QStringLiteral("COSTO UNIT."));
    EXPECT_EQ(form->dbgCostos->column(2).fieldName, QStringLiteral("VUCOSTO05"));
    // The value now comes from the stored column, as there is no global average to calculate it
    // with.
    EXPECT_EQ(form->dbgExistencias->column(12).fieldName, QStringLiteral("SANV06"));
    EXPECT_EQ(form->dbgPrecioXBodega->column(0).fieldName, QStringLiteral("BDGAMIN"));
    EXPECT_EQ(test::columnValues(*form->tblPrecioXBodega, QStringLiteral("LISTA")), QStringList{QStringLiteral("01")});
    // The single order of B02, 7 units with none dispatched.
    EXPECT_EQ(form->lblTotalCantidad->text(), QStringLiteral("7,00"));

    // Costed globally without its average cost: 0, not another account's.
    typeItem(form, QStringLiteral("C03"));
    ASSERT_EQ(current(form), QStringLiteral("C03"));
    EXPECT_TRUE(tabShown(form, form->tbsPrecios));
    EXPECT_EQ(form->dbgCostos->column(2).fieldName, QStringLiteral("VlrCostoGlobal"));
    form->tblCostos->first();
    // C03 has a history row with cost 55, but under 999999 and not the group's 143501. Matching by
    // item alone would give 55 here and 4 × 55 = 220 as the stock value.
    EXPECT_DOUBLE_EQ(value(*form->tblCostos, QStringLiteral("VlrCostoGlobal")), 0.0);
    form->tblExistencias->first();
    EXPECT_DOUBLE_EQ(value(*form->tblExistencias, QStringLiteral("SalActVlrGlobal")), 0.0);
    // C03 has no customer orders, so the total must fall back to zero and not keep the 7 of B02.
    EXPECT_EQ(form->lblTotalCantidad->text(), QStringLiteral("0,00"));

    // F4 chooses in the list; the code follows.
    form->edtArticulo->setFocus(Qt::MouseFocusReason);
    KeyTyping::expectFocus(form->edtArticulo, "before F4");
    // Arranged before F4, because the search is modal and the test would otherwise wait inside the
    // key press with nobody to answer it.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("A01"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(current(form), QStringLiteral("A01"));
    EXPECT_EQ(form->edtArticulo->text(), QStringLiteral("A01"));
    EXPECT_EQ(form->dbgCostos->column(2).fieldName, QStringLiteral("VlrCostoGlobal"));
    // The dialogs were cleared after ZZZ, so this covers the changes to B02 and C03 and the choice
    // made with F4.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// Calls the entry point a purchase-order line uses, first with no window open and then with one,
// and follows which item the window stands on.
TEST_F(ItemAnalysisWindowTest, APurchaseOrderLineOpensTheWindowOnItsItem)
{
    // A line without an item opens nothing.
    EXPECT_EQ(OpenItemAnalysis(QStringLiteral("  ")), nullptr);
    EXPECT_TRUE(MdiChildWindows().isEmpty());

    auto* form = qobject_cast<TfmAnalisisInv*>(OpenItemAnalysis(QStringLiteral("B02")));
    // The cast gives null both when nothing was opened and when the window is of another class, so
    // this one check covers the two.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(current(form), QStringLiteral("B02"));
    EXPECT_EQ(form->edtArticulo->text(), QStringLiteral("B02"));
    // The tab for warehouse prices shows that the window was set up for B02 and did not stay on
    // the layout of the first item.
    EXPECT_TRUE(tabShown(form, form->tbsPreciosBodega));

    // Open already: the same window moves to the next line's item.
    EXPECT_EQ(OpenItemAnalysis(QStringLiteral("C03")), form);
    EXPECT_EQ(current(form), QStringLiteral("C03"));
    EXPECT_EQ(form->edtArticulo->text(), QStringLiteral("C03"));
    // With a window already open, an empty code still returns null, and the item on display is
    // left alone.
    EXPECT_EQ(OpenItemAnalysis(QString()), nullptr);
    EXPECT_EQ(current(form), QStringLiteral("C03"));
    // Two items were opened and a single window exists, which confirms the reuse from the side of
    // the MDI area as well.
    EXPECT_EQ(MdiChildWindows().size(), 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

} // namespace item_analysis_window_test
