// The consignment return window as its users meet it: a customer typed by
// keys, the open consignment line offered in the quantity dialog, the header
// saved writing the return with its order line lowered, either row deleting
// the whole return, and a header without a selection refused with its
// number kept.
#include "inventory/consignment/TfmDevConsignado.h"

#include "inventory/InventoryFixture.h"
#include "inventory/consignment/TfmSelectItems.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace consignment_return_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Each test starts from the same small set of books: one customer, one item, one warehouse and
// five units worth 500 out on consignment. The window is opened from the menu, driven by keys, and
// judged by reading the tables back, so the seeded figures and the expected strings have to change
// together.
class ConsignmentReturnWindowTest : public test::InventoryFixture
{
protected:
    ConsignmentReturnWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"25", "DEVOLUCION CONSIGNACION", 25, "2"}});
        // The second test reads the month 13 counter back as 0, so a refused save that had used up
        // a number would show there.
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"25", 3, 0}, {"25", 13, 0}});
        // The warehouse and the item class name the same two accounts: 143501 is where the
        // returned goods are expected to enter and 143502 is where they are expected to leave.
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINVC"}, {{"01", "PRINCIPAL", "143501", "143502"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINVC"}, {{"01", "FERRETERIA", "143501", "143502"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", 2}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "ALMACEN LA 14"}});
        // Five units on consignment worth 500, issued in February: five
        // left at the warehouse, five in the customer's hands.
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV", "VUCOSTO03"};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV", "VUCS03"};
        QStringList orderLine{"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CDGOCTA", "CAPDPDC",
                              "CADSPDC", "BODSPDC", "ULUSPDC", "SALDOU",  "SALDOV"};
        for (int m = 3; m <= 12; ++m) {
            // Months are padded to two digits, so 3 gives SANU03 and 12 gives SANU12. Each month
            // adds a units column and then a value column, the order withMonths fills them in.
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            stock << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            byAccount << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            orderLine << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
        }
        // Names and values are matched by position, so this has to follow the column lists
        // exactly: keys, units, value, the optional cost, then ten monthly pairs. A stock row has
        // 2 + 2 + 1 + 20 = 25 values for 25 columns. The order line has no cost column and passes
        // false, giving 9 + 2 + 20 = 31.
        auto withMonths = [](QVariantList row, double units, double value, bool cost) {
            row << units << value;
            if (cost)
                row << 100.0;
            for (int m = 3; m <= 12; ++m)
                row << units << value;
            return row;
        };
        // Both stock tables start at five units, so a return of two must raise this one to 7 and
        // lower the next one to 3.
        insert("TBLINVHB", stock, {withMonths({"LOCAL", "01"}, 5, 500, true)});
        insert("TBLINVMC", stock, {withMonths({"LOCAL", "01"}, 5, 500, true)});
        insert("TBLINVHI", byAccount,
               {withMonths({"143501", "LOCAL"}, 5, 500, true), withMonths({"143502", "LOCAL"}, 5, 500, true)});
        insert("TBLPDCIT", orderLine,
               {withMonths({"100007", "C1", "LOCAL", "0", "143502", 5.0, 0.0, "01", "CONSIGNADO"}, 5, 500, false)});
    }

    TfmDevConsignado* open()
    {
        return test::OpenFromMenu<TfmDevConsignado>("TfmDevConsignado", [this] { return told(); });
    }

    // A new return for C1 typed by keys up to its concept; select runs in
    // the quantity dialog that leaving the concept opens.
    void typeHeader(TfmDevConsignado* form, const std::function<void(TfmSelectItems&)>& select)
    {
        // The step is given the key press, the state the header table must reach, and a direct
        // insert() on that same table.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new return");
        EXPECT_TRUE(form->bbtDetalle->isVisible());
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        // The first Enter leaves the number and the second leaves the date as it stands.
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->edtCliente, "Enter walks from the date to the customer");
        KeyTyping::type(QStringLiteral("C1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "then to the concept");
        // The handler has to be scheduled before the Enter below, because that key opens the modal
        // dialog and control does not come back here until it closes.
        if (select)
            KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSelectItems>(), [select] {
                TfmSelectItems& dialog = SelectItemsDialog();
                select(dialog);
                // A select that leaves the dialog open would block the test for good, so it is
                // cancelled here.
                if (dialog.isVisible())
                    dialog.bbtCancel->click();
            });
        KeyTyping::press(Qt::Key_Return);
    }
};

// Two of the five units go back at 500 / 5 = 100 each, so 200 is the amount expected in every
// document row and balance.
TEST_F(ConsignmentReturnWindowTest, AReturnTypedByKeysLowersItsOrderLineAndEitherRowUndoesIt)
{
    TfmDevConsignado* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Devolución de Mercancía en Consignación"));
    QStringList offered;
    typeHeader(form, [&](TfmSelectItems& d) {
        // Row 0 holds the headings, so row 1 is the first offered line. Columns 0 to 4 describe it
        // and column 5 takes the quantity.
        for (int c = 0; c < 5; ++c)
            offered << d.stgCantidades->item(1, c)->text();
        KeyTyping::type(QStringLiteral("2"));
        d.bbtOk->click();
    });
    EXPECT_EQ(offered, (QStringList{"100007", "01", "LOCAL", "5", "500"}));
    EXPECT_EQ(form->lblNombreCliente->text(), QStringLiteral("ALMACEN LA 14"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_FALSE(form->bbtDetalle->isVisible());
    // The header carries equal debits and credits because the entry row and the exit row are both
    // worth 200.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, CLPRDCT, SUDBDCT, SUCRDCT FROM TBLKONDC")), "100001|C1|200|200");
    // The entry row has its warehouse in BODEMVI and its units in CANEMVI, while the exit row
    // below uses BODDMVI and CANSMVI. Filtering on the units column therefore picks exactly one of
    // the two.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, CANEMVI, VRDBMVK, NPEDMVI, ORITMVK FROM TBLKONTR "
                                 "WHERE CANEMVI > 0")),
              "143501|01|2|200|100007|25");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK FROM TBLKONTR WHERE CANSMVI > 0")),
              "143502|01|2|200");
    // The 03 columns record what the return took, 2 units and 200, and the balances fall from 5 to
    // 3 and from 500 to 300.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SALDOU, SALDOV FROM TBLPDCIT")), "2|200|3|300");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB")), "7");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVMC")), "3");
    EXPECT_EQ(form->tblDetalle->recordCount(), 2);
    // Columns count from zero, so this is the third one. It is bound to a field named Bodega and
    // not to either of the two warehouse columns.
    EXPECT_EQ(form->dbgDetalle->column(2).fieldName, QStringLiteral("Bodega"));

    // Lines are not typed: Insert in the grid starts none.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_NE(form->tblDetalle->state(), data::DatasetState::Insert);

    // The exit row takes its entry row with it, and the order line back.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("BODDMVI"), QStringLiteral("01")));
    // The answer is scripted first, since the deletion runs to its end inside the next call.
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    // Only the exit row was deleted, so a count of zero proves that the entry row went with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SALDOU, SALDOV FROM TBLPDCIT")), "0|0|5|500");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB")), "5");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVMC")), "5");
    // The header itself stays, with both totals back to zero.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "0|0");
}

// Cancelling the selection leaves the header with nothing to return, so the save must leave the
// table in Insert, store no header and not move the counter.
TEST_F(ConsignmentReturnWindowTest, AHeaderWithoutASelectionIsRefusedAndKeepsNoNumber)
{
    TfmDevConsignado* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, [](TfmSelectItems& d) { d.bbtCancel->click(); });
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().contains(kReturnNoSelectionMessage)) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '25' AND MES = 13")), "0");
    // The refused header is still pending, so it is dropped before the test ends.
    form->tblMaestro->cancel();
}

} // namespace

} // namespace consignment_return_window_test
