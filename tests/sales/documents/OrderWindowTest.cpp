// The customer-order window typed from the keyboard on the remissions'
// company (sales/documents/OrderWindowFixture.h: order 100020 of C1 with a
// line of A attended, March 2024): an order typed from its number to its
// second line and saved, the number in use, the reopen of a line by its
// quantity, the lock of an invoiced order and the lines that cannot change.
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/OrderWindowFixture.h"
#include "sales/documents/TFmConsolPedido.h"
#include "sales/documents/TfmPedidoCli.h"
#include "sales/rules/CustomerOrder.h"
#include "support/KeyTyping.h"
#include "support/LedgerInvariants.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <QToolButton>

namespace order_window_test {

using namespace zav;
using namespace zav::test;

namespace {

// The tests act on the window through key presses, which go to whichever widget holds the
// keyboard, and then read the stored tables back with row(). Answers queued with dialogs.reply()
// have to be there before the step that asks, and told() gives the messages shown since the last
// dialogs.clear(). A fatal assertion inside a helper ends that helper alone, so the calling test
// runs on from wherever the typing stopped.
class OrderWindowTest : public OrderWindowFixture
{
protected:
    // The result can be null when the window does not open, so callers assert on it before
    // touching a field.
    TfmPedidoCli* open() { return OpenFromMenu<TfmPedidoCli>("TfmPedidoCli", [this] { return told(); }); }
    // Trimmed, so that a comparison does not depend on blanks stored around the value.
    static QString textOf(data::Dataset* d, const char* field)
    {
        return d->fieldByName(QString::fromLatin1(field))->asString().trimmed();
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // Presses nothing when the cursor is already in the column. The number of columns bounds the
    // walk, so a field that is never reached ends in the assertion, which reports the column the
    // cursor stood on, and not in an endless loop.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < grid->columnCount() && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new order typed from its number (none: the series' next) and
    // customer to the lines' grid.
    void typeHeader(TfmPedidoCli* form, const QString& number = {})
    {
        // Ctrl+Ins begins a new order in the header's dataset; the state is checked first because
        // everything typed afterwards would otherwise go into the order on show.
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo");
        // With no number given the field is left untouched and Enter passes over it; the number is
        // then taken from the series' counter.
        if (!number.isEmpty())
            KeyTyping::type(number);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
        // Enter passes through the remaining header fields, leaving each as the customer filled
        // it. Fifteen presses are the limit, so a field that holds the keyboard back fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // A line typed cell by cell and saved with Enter from its last column.
    void typeLine(TfmPedidoCli* form, const QString& item, const QString& warehouse, const QString& quantity,
                  const QString& price, const QString& discount = QStringLiteral("0"))
    {
        // Saving a line with Enter can leave the next one already open, and then the typing goes
        // straight into it. Otherwise a line has to be started: with Down in an empty grid, with
        // Insert where there are lines.
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
        KeyTyping::type(item);
        KeyTyping::press(Qt::Key_Return);
        // The warehouse need not be the column right after the item, so the cursor is walked to
        // it; the quantity, on the other hand, has to follow the warehouse directly, as asserted
        // below.
        goToColumn(form->dbgDetalle, QStringLiteral("BODSPDC"));
        KeyTyping::type(warehouse);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CAPDPDC")) << told();
        KeyTyping::type(quantity);
        KeyTyping::press(Qt::Key_Return);
        // Backspace clears what the cell already holds, so the typed price stands alone and is not
        // joined to it. The discount below is treated the same way.
        KeyTyping::press(Qt::Key_Backspace);
        KeyTyping::type(price);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Backspace);
        KeyTyping::type(discount);
        // Enter is pressed until the line is saved. That shows either as the dataset leaving
        // Insert or as a fresh line whose item is no longer the typed one; case is ignored because
        // "a" may be held as "A". A line that is refused stays in Insert with its item, and the
        // loop then ends by its limit without failing, so tests of a refusal can use this helper
        // and look at told() afterwards.
        for (int i = 0; i <= form->dbgDetalle->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert &&
                        form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed().compare(item, Qt::CaseInsensitive) == 0;
             ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    // Order 100020 with the salesman and zone a new line asks of it.
    void giveOrderItsSalesman()
    {
        // Written straight to the table, so the tests call it before open() and the window reads a
        // header that is already complete. Without these values Insert on this order's grid would
        // not start a line.
        ts.store()->execute(QStringLiteral("UPDATE TBLPDCCB SET CDGORPV = 'V1', ZONAPDC = '02', CDGOLIN = '01' "
                                           "WHERE NUMEPDC = '100020'"),
                            {});
    }
    // The click goes to the header's viewport, which is the widget that receives its mouse events.
    // It lands just inside the left edge of the title at half its height, and the viewport
    // position allows for a grid scrolled sideways.
    static void clickTitle(ui::DBGrid* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }
    // The grid's rows as shown, each as its first columns joined by ":".
    static QString shown(ui::DBGrid* grid, int columns = 1)
    {
        // Read from the model and not from the screen, so rows scrolled out of sight count too.
        // With two columns the stock of an item in two warehouses reads "01:10,02:6"; with one,
        // three lines read "A,A,G".
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << grid->model()->index(r, c).data().toString().trimmed();
            rows << cells.join(QLatin1Char(':'));
        }
        return rows.join(QLatin1Char(','));
    }
    // The month picks the column: "03" reads PEDIDO03. It covers item A in warehouse 01 alone, and
    // tests compare it with a reading taken before they type, so the fixture's own units on order
    // do not matter.
    double onOrder(const char* month) { return row(QStringLiteral("SELECT PEDIDO%1 FROM TBLINVHB WHERE CDGOINV = 'A' "
                                                                  "AND BDGAMIN = '01'").arg(QLatin1String(month))).toDouble(); }
};

} // namespace

// The counter of series 1 stands at 20, so the next number is the series digit 1 followed by 21 in
// five places, 100021. The header is stored along with its first line, and the second line then
// adds to a stored order.
TEST_F(OrderWindowTest, AnOrderTypedFromItsCustomerToItsSecondLineIsNumberedAndStored)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    // Has to be read before any typing, as each saved line moves the units on order.
    const double marchBefore = onOrder("03");
    typeHeader(form);
    // The customer's zone and salesman came with it, and its credit line.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("ZONAPDC"))->asString(), QStringLiteral("02"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOLIN"))->asString(), QStringLiteral("01"));
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("1000"),
             QStringLiteral("10"));
    // One header row proves that saving the first line stored the order too. The long message
    // shows the state, the column and the cell values, which tell where the typing stopped if the
    // line was not saved.
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '100021'")), QStringLiteral("1"))
        << told() << " state " << int(form->tblDetalle->state()) << " col " << column(form->dbgDetalle).toStdString()
        << " item " << form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().toStdString() << " q "
        << form->tblDetalle->fieldByName(QStringLiteral("CAPDPDC"))->asFloat() << " p "
        << form->tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))->asFloat() << " d "
        << form->tblDetalle->fieldByName(QStringLiteral("PODSPDC"))->asFloat() << " w "
        << form->tblDetalle->fieldByName(QStringLiteral("BODSPDC"))->asString().toStdString();
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("500"));
    // The next line may have been opened by the last Enter; Escape drops it so that only the two
    // typed lines are left.
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    // Each row reads sequence, quantity, gross and discount: 10 at 1000 is 10000 with 10 %, or
    // 1000, off; 2 at 500 is 1000 with nothing off. The rows are asked for in the order they were
    // written.
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT SEQUPDC, CAPDPDC, VLR_BRUTO, VLR_DSCTO FROM TBLPDCIT WHERE NUMEPDC = '100021'") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("0:10:10000:1000 1:2:1000:0"))
        << told();
    // The header carries the sums of its lines: gross 10000 + 1000, discount 1000 + 0, and a
    // weight of 24 for the 12 units.
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_DSCTO, PESO, FNTEDCT FROM TBLPDCCB WHERE NUMEPDC = '100021'")),
              QStringLiteral("11000|1000|24|21"));
    // The counter moved once, from 20 to 21, for the order as a whole and not for each line.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13")),
              QStringLiteral("21"));
    // The dispatch is in March: March's units on order grow by both lines.
    EXPECT_DOUBLE_EQ(onOrder("03"), marchBefore + 12);
    EXPECT_EQ(told(), "");
}

// The number is checked twice: on leaving its field, where a second Enter gets past the message,
// and again when the first line is saved, where nothing gets past it.
TEST_F(OrderWindowTest, ANumberInUseIsToldWhileTypedAndRefusedOnSave)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo");
    KeyTyping::type(QStringLiteral("100020"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(told(), "Pedido Pre-Existente");
    EXPECT_EQ(KeyTyping::focusName(), "dedOrderNo");
    // Cleared so that the message looked for after the save can only come from the save.
    dialogs.clear();
    // Left as it is, the first line's save refuses it and stores nothing.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("c1"));
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    // The save is refused, so the helper ends by its limit of presses with the line still in
    // Insert.
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_NE(told().find("Pedido Pre-Existente"), std::string::npos) << told();
    // Order 100020 keeps its own three lines: the refused line was not added to the order that
    // already owns the number.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '100020'")), QStringLiteral("3"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")), QStringLiteral("2"));
    // Saved alone, a new order is refused.
    dialogs.clear();
    // The pending line is dropped first, leaving a new header with no lines as the only thing to
    // save.
    form->tblDetalle->cancel();
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // A number not in use, so that the refusal below can only be for the missing lines.
    form->tblMaestro->fieldByName(QStringLiteral("NUMEPDC"))->setAsString(QStringLiteral("555"));
    EXPECT_ANY_THROW(form->tblMaestro->post());
    EXPECT_EQ(told(), "Pedido sin detalle, no puede ser grabado");
}

TEST_F(OrderWindowTest, EnteringTheQuantityReopensALineAndAnAttendedOneIsRefused)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEPDC"), QStringLiteral("100020")));
    // The pending line of A: entering its quantity puts it in edit, and a
    // new quantity is saved with the units on order moved by the difference.
    KeyTyping::giveFocusTo(form->dbgDetalle);
    // The order has two lines of A, so the item alone would not tell them apart: sequence 0 is the
    // pending one, sequence 1 the attended one.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOINV;SEQUPDC"), QVariantList{"A", "0"}));
    const double before = onOrder("03");
    // No editing key is pressed: the cursor arriving in the quantity column is what opens the
    // line.
    goToColumn(form->dbgDetalle, QStringLiteral("CAPDPDC"));
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Edit) << told();
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("ISATPDC"))->asString(), QStringLiteral("0"));
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("7"));
    // The test calls post() itself, without leaving the cell by key, so the text typed in the cell
    // has to be handed to the field first or the save would not carry the 7.
    form->dbgDetalle->submitCell();
    form->tblDetalle->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CAPDPDC, ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100020' AND CDGOINV = 'A' "
                                 "AND SEQUPDC = '0'")),
              QStringLiteral("7|0"))
        << told();
    // From 5 to 7 units the month grows by the difference, 2, and not by the whole new quantity.
    EXPECT_DOUBLE_EQ(onOrder("03"), before + 2);
    // The attended line, fully dispatched: no reopen, no edit, no delete.
    dialogs.clear();
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOINV;SEQUPDC"), QVariantList{"A", "1"}));
    EXPECT_ANY_THROW(form->tblDetalle->edit());
    EXPECT_EQ(told(), "Item facturado no se puede modificar");
    dialogs.clear();
    // A Yes is queued so that an unconfirmed question could not be what keeps the line; the
    // refusal has to come from the line having been invoiced.
    dialogs.reply(Yes);
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    EXPECT_EQ(told(), "Artículo ya fue facturado");
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '100020'")), QStringLiteral("3"));
}

TEST_F(OrderWindowTest, ATitleClickShowsTheLinesAsEnteredOrByItem)
{
    // Needed for the last part of the test, where a new line is started on this order.
    giveOrderItsSalesman();
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEPDC"), QStringLiteral("100020")));
    KeyTyping::giveFocusTo(form->dbgDetalle);
    // By item first; a click shows them as entered, a second by item again:
    // the order's three lines each time, whichever title is clicked.
    EXPECT_EQ(shown(form->dbgDetalle), QStringLiteral("A,A,G"));
    // The attended line of A was entered last, so the entered order is A,G,A. The two clicks use
    // different titles on purpose: a click switches between the two orders and does not sort by
    // the column clicked.
    clickTitle(form->dbgDetalle, 3);
    EXPECT_EQ(shown(form->dbgDetalle), QStringLiteral("A,G,A")) << told();
    // Changing the order must not widen the grid to the lines of other orders.
    EXPECT_EQ(form->tblDetalle->recordCount(), 3);
    clickTitle(form->dbgDetalle, 0);
    EXPECT_EQ(shown(form->dbgDetalle), QStringLiteral("A,A,G")) << told();
    // Under a line being typed the order stays.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // Switching the order now could move or drop the unsaved line, so the click has to leave both
    // the state and the index, PEDINUM, as they were.
    clickTitle(form->dbgDetalle, 3);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(form->tblDetalle->indexName(), QStringLiteral("PEDINUM"));
    EXPECT_EQ(told(), "");
}

// Follows the stock grid through its two sources: the item of the current line, and, while the
// item search is open, the item under the search's cursor.
TEST_F(OrderWindowTest, TheStockGridFollowsTheLinesItemAndTheItemSearch)
{
    giveOrderItsSalesman();
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEPDC"), QStringLiteral("100020")));
    ui::DBGrid* stock = form->dbgExistencias;
    EXPECT_TRUE(stock->isVisibleTo(form));
    EXPECT_EQ(stock->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("BODEGA"));
    EXPECT_EQ(stock->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("EXISTENCIA"));
    // March's session: the stock after March, by warehouse of the line's item.
    KeyTyping::giveFocusTo(form->dbgDetalle);
    form->dbgDetalle->setFocus();
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
    EXPECT_EQ(textOf(form->tblDetalle, "CDGOINV"), QStringLiteral("A"));
    EXPECT_EQ(shown(stock, 2), QStringLiteral("01:10,02:6")) << told();
    // Two steps down pass the second line of A and reach G, the last line by item.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(textOf(form->tblDetalle, "CDGOINV"), QStringLiteral("G"));
    EXPECT_EQ(shown(stock, 2), QStringLiteral("01:4"));
    // While the items are searched with F4 the grid shows the one under the
    // dialog's cursor; the item chosen is the line's afterwards.
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    QStringList followed;
    // Set up before F4 is pressed, because the search is modal and the key press does not return
    // until it closes. The steps run inside it, reading the stock grid before and after its cursor
    // moves, and accept() closes it so that the test can go on.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&] {
        followed << shown(stock, 2);
        // The Down key has to reach the list of items for its cursor to move.
        SearchDialog().dbgSearch->setFocus();
        KeyTyping::press(Qt::Key_Down);
        followed << shown(stock, 2);
        SearchDialog().accept();
    });
    KeyTyping::press(Qt::Key_F4);
    // The first reading is A's stock, under the item the search opened on; the second is B's, one
    // row down.
    EXPECT_EQ(followed, (QStringList{QStringLiteral("01:10,02:6"), QStringLiteral("01:5")})) << told();
    EXPECT_EQ(textOf(form->tblDetalle, "CDGOINV"), QStringLiteral("B"));
    EXPECT_EQ(shown(stock, 2), QStringLiteral("01:5"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(told(), "");
}

TEST_F(OrderWindowTest, AnInvoicedOrderOpensLockedWithItsLabel)
{
    // An invoice that names the order in PEDIPDC is enough to lock it. It is inserted before the
    // window opens, so the order is already invoiced when it is shown.
    ts.store()->execute(QStringLiteral("INSERT INTO TBLFACCB (FNTEFAC, PREFFAC, CBTEFAC, CDGOCLI, PEDIPDC) VALUES "
                                       "('FV', '03', '000001', 'C1', '100020')"),
                        {});
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEPDC"), QStringLiteral("100020")));
    EXPECT_TRUE(form->OrderLocked());
    EXPECT_TRUE(form->lblFacturado->isVisibleTo(form));
    EXPECT_EQ(form->lblFacturado->text(), QStringLiteral("Pedido Facturado"));
    EXPECT_FALSE(form->DBNavigator2->isEnabled());
    // The datasets refuse by themselves, not only through the disabled navigator, so the lock also
    // holds for a change that starts from a key or from code.
    EXPECT_ANY_THROW(form->tblMaestro->edit());
    EXPECT_ANY_THROW(form->tblDetalle->append());
    // Another order is not locked.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEPDC"), QStringLiteral("100007")));
    EXPECT_FALSE(form->OrderLocked());
    EXPECT_FALSE(form->lblFacturado->isVisibleTo(form));
}

TEST_F(OrderWindowTest, AnOrderDeletedGivesItsNumberAndItsUnitsOnOrderBack)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    const double before = onOrder("03");
    typeHeader(form);
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("4"), QStringLiteral("100"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13")),
              QStringLiteral("21"))
        << told();
    // deleteRecord() below acts on the current record, so the window must still stand on the new
    // order or another one would be deleted.
    ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NUMEPDC"))->asString(), QStringLiteral("100021"));
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '100021'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '100021'")), QStringLiteral("0"));
    // 100021 was the last number given, so the counter steps back from 21 to 20 and the next order
    // can take the number again.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13")),
              QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(onOrder("03"), before);
}

// The number takes digits alone: a letter is refused as it is typed, as
// the series digit or inside a whole number, not taken into the number.
TEST_F(OrderWindowTest, TheNumberRefusesALetterAsItIsTyped)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo");
    // Followed key by key: C is refused where the series digit goes, 2 is taken, c is refused
    // after it and 0 is taken, which leaves "20".
    KeyTyping::type(QStringLiteral("C2c0"));
    EXPECT_EQ(form->dedOrderNo->text(), QStringLiteral("20"));
}

// A number of two figures typed by hand is stored padded to six and takes
// nothing from any counter: the books' checks read it apart from the
// counted ones, whose counter given back under them is still a fault.
TEST_F(OrderWindowTest, ANumberTypedByHandIsStoredPaddedAndLeavesTheCountersAlone)
{
    LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
    books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21"));
    books.takeBaseline();
    // The company starts with no violations, so one found later comes from what the test did.
    ASSERT_EQ(books.violations(), QStringList{});
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    // Padded to six, 20 becomes 000020, whose series digit is 0 and not 1. It must not be confused
    // with 100020, which was numbered by the counter of series 1.
    typeHeader(form, QStringLiteral("20"));
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("4"), QStringLiteral("100"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '000020'")), QStringLiteral("1"))
        << told();
    // Neither the counter of series 0 nor that of series 1 has moved.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE0, ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13")),
              QStringLiteral("0|20"));
    EXPECT_EQ(books.violations(), QStringList{});
    // The counter is put back below the last counted order to show that the check still works with
    // a hand-typed number in the table: 100020 is reported as above 19, and 000020 is not
    // reported.
    ts.store()->execute(QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 19 WHERE CDGOFTE = '21' AND MES = 13"), {});
    EXPECT_EQ(books.violations(), QStringList{QStringLiteral("TBLPDCCB 100020 is numbered above its counter (19)")});
}

// Typed key by key instead of with typeLine, which would go on to the discount, while this test
// needs to see the cursor held in the price cell.
TEST_F(OrderWindowTest, AFigureTheAmountsCannotCarryIsRefusedWhereItIsTyped)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::type(QStringLiteral("a"));
    KeyTyping::press(Qt::Key_Return);
    goToColumn(form->dbgDetalle, QStringLiteral("BODSPDC"));
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("12500"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Backspace);
    // Neither figure is refused alone before this point; 12500 units at this price come to about
    // 1.25 thousand million million, and the message comes on leaving the price.
    KeyTyping::type(QStringLiteral("99999999999"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_NE(told().find("demasiado grande"), std::string::npos) << told();
    EXPECT_EQ(column(form->dbgDetalle), QStringLiteral("VUNIPDC"));
    // Only the fixture's two orders are stored: the refusal came before the line, and with it the
    // new header, was saved.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")), QStringLiteral("2"));
}

TEST_F(OrderWindowTest, ANewLineStartsWithTheRateOfItsItemsVatCode)
{
    // The item's own percent is left at 0; its VAT code 02 is of 5 %.
    ts.store()->execute(QStringLiteral("UPDATE TBLINVCB SET PIVAMIN = 0, CDGOIVA = '02' WHERE CDGOINV = 'A'"), {});
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::type(QStringLiteral("a"));
    KeyTyping::press(Qt::Key_Return);
    // The rate is in place as soon as the item is left, before anything is saved, and it is the 5
    // of the VAT code and not the item's own 0.
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("PIVAPDC"))->asFloat(), 5.0) << told();
}

TEST_F(OrderWindowTest, ADiscountAboveAHundredIsRefusedInItsCellAndNeverStored)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    // The refused discount keeps the line open, so the helper stops at its limit of presses.
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("1000"),
             QStringLiteral("240805"));
    EXPECT_NE(told().find(kDiscountOutOfRangeMessage.toStdString()), std::string::npos) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE PODSPDC > 100")), QStringLiteral("0"));
}

TEST_F(OrderWindowTest, PrintingWhileALineIsTypedIsRefusedWithoutAsking)
{
    TfmPedidoCli* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    typeLine(form, QStringLiteral("a"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("100"));
    // The order is stored; the next line is being typed.
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    // The header is in Browse and only the line is unsaved, so the refusal below has to come from
    // looking at the lines as well as the header.
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // The button stays enabled while a line is typed; the check is made on the click.
    ASSERT_TRUE(form->tbtImprimir->isEnabled());
    form->tbtImprimir->click();
    // The whole text is compared, so a print question shown before or after the message would fail
    // the test.
    EXPECT_EQ(told(), "No ha grabado las modificaciones realizadas");
    form->tblDetalle->cancel();
}

// "Consolidador de Pedidos" over the same company: C1's orders 100007 and
// 100020, besides one an invoice names and one a remission names.
class OrderMergeWindowTest : public OrderWindowTest
{
protected:
    OrderMergeWindowTest()
    {
        RegisterForm<TFmConsolPedido>(QStringLiteral("TFmConsolPedido"));
        // Two more orders of C1, without lines. An invoice is then made to name 100030 and a
        // remission 100031, so each is held back for a different reason.
        for (const char* order : {"100030", "100031"})
            ts.store()->execute(QStringLiteral("INSERT INTO TBLPDCCB (NUMEPDC, CDGOCLI, FNTEDCT) VALUES (?, 'C1', '21')"),
                                {QString::fromLatin1(order)});
        ts.store()->execute(QStringLiteral("INSERT INTO TBLFACCB (FNTEFAC, PREFFAC, CBTEFAC, CDGOCLI, PEDIPDC) VALUES "
                                           "('FV', '03', '000001', 'C1', '100030')"),
                            {});
        // The order lines' stored amounts: 400 a unit and 19 % VAT.
        ts.store()->execute(
            QStringLiteral("UPDATE TBLPDCIT SET VLR_BRUTO = CAPDPDC * 400, VLR_IVA = CAPDPDC * 400 * 0.19"), {});
        ts.store()->execute(QStringLiteral("INSERT INTO TBLREMCB (FUENTE, PREFIJO, CBNTE, CDGOCLI, PEDIPDC) VALUES "
                                           "('RM', '00', '000001', 'C1', '100031')"),
                            {});
    }
    // Enter after the customer's code is what fills the lists, so callers get a window already
    // loaded with C1's orders, or null if it did not open.
    TFmConsolPedido* openMerge()
    {
        auto* form = OpenFromMenu<TFmConsolPedido>("TFmConsolPedido", [this] { return told(); });
        if (form) {
            KeyTyping::giveFocusTo(form->edtCliente);
            KeyTyping::type(QStringLiteral("C1"));
            KeyTyping::press(Qt::Key_Return);
        }
        return form;
    }
    static QStringList listed(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0);
        return out;
    }
    // Selects the order and calls the window's own move between the two lists, with no mouse drag
    // involved. An order not in the list selects nothing.
    static void drag(TFmConsolPedido* form, const QString& order)
    {
        for (int i = 0; i < form->lvOrigen->topLevelItemCount(); ++i)
            if (form->lvOrigen->topLevelItem(i)->text(0) == order) {
                form->lvOrigen->setCurrentItem(form->lvOrigen->topLevelItem(i));
                form->lvOrigen->topLevelItem(i)->setSelected(true);
            }
        form->MoveSelected(form->lvOrigen, form->lvConsolidar);
    }
};

TEST_F(OrderMergeWindowTest, OnlyOrdersNoInvoiceOrRemissionNamesAreOffered)
{
    TFmConsolPedido* form = openMerge();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtNombre->text().toStdString(), "CLIENTE UNO") << told();
    EXPECT_EQ(listed(form->lvOrigen), (QStringList{"100007", "100020"}));
    // The orders offered as the target are limited in the same way: two, and not C1's four.
    EXPECT_EQ(form->cbDestino->count(), 2);
    EXPECT_EQ(form->lvOrigen->topLevelItem(0)->text(2), QStringLiteral("No"));
    // A customer that does not exist is told and changes nothing.
    KeyTyping::giveFocusTo(form->edtCliente);
    // Emptied first, or the new code would be typed onto the C1 already there.
    form->edtCliente->clear();
    KeyTyping::type(QStringLiteral("ZZ"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(told(), "Cliente no Existe");
    EXPECT_EQ(listed(form->lvOrigen).size(), 2);
}

TEST_F(OrderMergeWindowTest, MergingMovesEveryLineAndRefusesTheTargetItself)
{
    TFmConsolPedido* form = openMerge();
    ASSERT_NE(form, nullptr);
    // Dragged in the reverse of their listed order, to show that the second list keeps the order
    // of the moves.
    drag(form, QStringLiteral("100020"));
    drag(form, QStringLiteral("100007"));
    EXPECT_EQ(listed(form->lvConsolidar), (QStringList{"100020", "100007"}));
    EXPECT_EQ(listed(form->lvOrigen), QStringList());
    // The target is also one of the orders to merge. It is refused with a message of its own,
    // while 100020, in the same run, is still merged.
    form->cbDestino->setEditText(QStringLiteral("100007"));
    form->btnCargar->click();
    EXPECT_EQ(told(), "El pedido 100007 es el Pedido Destino");
    // One of the two headers is left, and the lines counted next stand under 100007, so the one
    // removed is 100020.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC IN ('100007', '100020')")),
              QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '100007'")), QStringLiteral("3"));
    // 5 + 2 + 3 units at 400 with 19 % VAT.
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA FROM TBLPDCCB WHERE NUMEPDC = '100007'")),
              QStringLiteral("4000|760"));
    // The refused entry stays in the list for the user to take back.
    EXPECT_EQ(listed(form->lvConsolidar), QStringList{"100007"});
}

} // namespace order_window_test
