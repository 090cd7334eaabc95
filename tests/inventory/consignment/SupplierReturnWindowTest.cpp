// The window giving goods received on consignment back to their supplier,
// as its users meet it: the supplier typed by keys, its received line
// offered in the quantity dialog, the offset account asked for, the header
// saved writing the return with its order line lowered, its print naming
// the supplier even when its code is also a customer's, the line's deletion
// restoring it, the whole document's deletion restoring every order line it
// lowered, and a header refused without a selection or an offset account
// keeping no number.
#include "inventory/consignment/TfmDevMciaRC.h"

#include "frame/prints/TfrmPreview.h"
#include "inventory/InventoryFixture.h"
#include "inventory/consignment/TfmSelectItems.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/TextTwinPrint.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace supplier_return_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// The tests share one supplier with ten units worth 1,000 received on order 100042, and a customer
// under the same code. They open the window from the menu, fill the header by keys, choose
// quantities and give the offset account, then compare the document rows with the order line and
// the stock balances. Expected figures follow from a unit cost of 100.
class SupplierReturnWindowTest : public test::InventoryFixture
{
protected:
    SupplierReturnWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // The order line below was received under 27, and the rows written by the return are
        // expected to carry 28.
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
               {{"27", "RECIBO CONSIGNACION", 27, "2"}, {"28", "DEVOLUCION CONSIGNACION", 28, "2"}});
        // The counter of source 28 starts at 0, and the refusal test reads it back to show that no
        // number was used.
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"28", 13, 0}});
        // Goods held for the supplier sit in 143503, named by both the warehouse and the item
        // class. The return must credit that account and not 143501.
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINRC"}, {{"01", "PRINCIPAL", "143501", "143503"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINRC"}, {{"01", "FERRETERIA", "143501", "143503"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", 2}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "DISTRIBUIDORA UNO"}});
        // A customer under the supplier's code, who is not this document's party.
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"P1", "CLIENTE HOMONIMO"}});
        // Ten units worth 1,000 received in February on order 100042.
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV", "VUCOSTO03"};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV", "VUCS03"};
        QStringList orderLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "BODROCP",
                              "CAPDOCP", "CADSOCP", "FNTEDCT", "SALDOU",  "SALDOV"};
        for (int m = 3; m <= 12; ++m) {
            // The month is padded to two digits, so 3 gives SANU03, and every month adds units
            // before value.
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            stock << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            byAccount << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            orderLine << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
        }
        // Values are matched to column names by position: keys, ten units, 1,000 in value, the
        // cost of 100 where the table has one, then ten monthly pairs. The order line has no cost
        // column and passes false, giving 8 + 2 + 20 = 30 values for its 30 columns.
        auto withMonths = [](QVariantList row, bool cost) {
            row << 10.0 << 1000.0;
            if (cost)
                row << 100.0;
            for (int m = 3; m <= 12; ++m)
                row << 10.0 << 1000.0;
            return row;
        };
        insert("TBLINVRC", stock, {withMonths({"LOCAL", "01"}, true)});
        insert("TBLINVHI", byAccount, {withMonths({"143503", "LOCAL"}, true)});
        insert("TBLOCPIT", orderLine, {withMonths({"100042", "P1", "LOCAL", "0", "01", 10.0, 10.0, "27"}, false)});
    }

    // A second line of the same order and item, five units worth 500
    // received with the first, in the order line and the received stock.
    void receiveSecondOrderLine()
    {
        QStringList orderLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "BODROCP",
                              "CAPDOCP", "CADSOCP", "FNTEDCT", "SALDOU",  "SALDOV"};
        // Only the sequence, 1 instead of 0, tells this line from the first, as the order,
        // supplier and item are the same.
        QVariantList values{"100042", "P1", "LOCAL", "1", "01", 5.0, 5.0, "27", 5.0, 500.0};
        // The received balances are raised and not replaced, going from 10 to 15 units and from
        // 1,000 to 1,500. The unit cost needs no change, since 1,500 / 15 is still 100.
        QStringList raised{"SALDOU = SALDOU + 5", "SALDOV = SALDOV + 500"};
        for (int m = 3; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            orderLine << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            values << 5.0 << 500.0;
            // One arg() call fills every %1 in the text, giving for example "SANU03 = SANU03 + 5".
            raised << QStringLiteral("SANU%1 = SANU%1 + 5").arg(mm) << QStringLiteral("SANV%1 = SANV%1 + 500").arg(mm);
        }
        insert("TBLOCPIT", orderLine, {values});
        // The update has no WHERE because the constructor puts a single row in each of these
        // tables. Seeding more rows there would raise them too.
        for (const char* table : {"TBLINVRC", "TBLINVHI"})
            dm.AdsLocal()->store()->execute(
                QStringLiteral("UPDATE %1 SET %2").arg(QLatin1String(table), raised.join(", ")));
    }

    TfmDevMciaRC* open()
    {
        return test::OpenFromMenu<TfmDevMciaRC>("TfmDevMciaRC", [this] { return told(); });
    }

    // A new return for P1 typed by keys up to its concept, then the
    // selection, in which select runs.
    void typeHeader(TfmDevMciaRC* form, const std::function<void(TfmSelectItems&)>& select)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new return");
        // Both buttons appear while a header is being entered and are expected to be hidden again
        // once it is saved.
        EXPECT_TRUE(form->bbtDetalle->isVisible());
        EXPECT_TRUE(form->spbProveedor->isVisible());
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        // The first Enter leaves the number and the second leaves the date unchanged.
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->DBEdit2, "Enter walks from the date to the supplier");
        KeyTyping::type(QStringLiteral("P1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "then to the concept");
        // The name shown has to be the supplier's, although P1 is also a customer code.
        EXPECT_EQ(form->NombCli->text(), QStringLiteral("DISTRIBUIDORA UNO"));
        if (!select)
            return;
        // Here the detail button opens the dialog, not leaving the concept. The handler is
        // scheduled before the click, because the click does not return while the modal dialog is
        // open.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSelectItems>(), [select] {
            TfmSelectItems& dialog = SelectItemsDialog();
            select(dialog);
            // The dialog is cancelled if select left it open, so the click below can return.
            if (dialog.isVisible())
                dialog.bbtCancel->click();
        });
        form->bbtDetalle->click();
    }
};

// Four of the ten units go back at 100 each. The exit row credits 143503 with 400, and the offset
// row debits the account typed in the window with the same amount.
TEST_F(SupplierReturnWindowTest, AReturnTypedByKeysLowersItsOrderLineAndEitherRowUndoesIt)
{
    TfmDevMciaRC* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Devolución de Mercancía Recibida en Consignación"));
    EXPECT_FALSE(form->bbtDetalle->isVisible());
    QStringList offered;
    typeHeader(form, [&](TfmSelectItems& d) {
        // Row 0 holds the headings, so the order line is in row 1, described by columns 0 to 4.
        for (int c = 0; c < 5; ++c)
            offered << d.stgCantidades->item(1, c)->text();
        KeyTyping::type(QStringLiteral("4"));
        d.bbtOk->click();
    });
    EXPECT_EQ(offered, (QStringList{"100042", "01", "LOCAL", "10", "1000"}));
    EXPECT_TRUE(form->pnlContrapartida->isVisible()) << "the offset account is asked with the selection";
    KeyTyping::expectFocus(form->edtContrapartida, "the selection hands over to the offset account");
    // The account is typed without setting the focus, which relies on the selection having moved
    // it there.
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_FALSE(form->bbtDetalle->isVisible());
    EXPECT_FALSE(form->spbProveedor->isVisible());
    // The document balances only because the offset row adds the 400 of debit that the exit row
    // lacks.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, CLPRDCT, SUDBDCT, SUCRDCT FROM TBLKONDC")), "100001|P1|400|400");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK, NPEDMVI, NUCJMVK, ORITMVK, DESCMVK "
                                 "FROM TBLKONTR WHERE CANSMVI > 0")),
              "143503|01|4|400|100042|0|28|Devol M/cia Recibida en Consig.");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK FROM TBLKONTR WHERE CDGOINT = ''")), "613505|400");
    // The return is recorded in the 03 columns, and the balance of the following month falls as
    // well: SANU04 goes from 10 to 6, like the current balance.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SANU04, SALDOU, SALDOV FROM TBLOCPIT")), "4|400|6|6|600");
    // The unit cost stays at 100, since 600 / 6 gives the same as 1,000 / 10.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU, SALDOV, VUCOSTO03 FROM TBLINVRC")), "4|6|600|100");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = '143503'")), "6|600");
    // The return touches only the stock held for the supplier and must not create a row in this
    // other stock table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), 0);
    EXPECT_EQ(form->tblDetalle->recordCount(), 1) << "the offset row shows in its own grid";

    // Lines are not typed: Insert in the grid starts none.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_NE(form->tblDetalle->state(), data::DatasetState::Insert);

    // The print names the supplier, not the customer under the same code.
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(form->windowTitle());
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    // Searching the list matches whole printed strings, so a label or a code with its name must
    // appear exactly like this. The customer's name is searched for in the joined text, to catch
    // it inside a longer string too.
    EXPECT_TRUE(texts.contains(QStringLiteral("Proveedor: "))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("P1  DISTRIBUIDORA UNO"))) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Cliente: ")));
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("HOMONIMO")));
    // The text form of the print is checked separately from the preview pages, so both must name
    // the supplier.
    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value());
    const QString text = QString::fromLatin1(*twin);
    EXPECT_TRUE(text.contains(QStringLiteral("P1  DISTRIBUIDORA UNO"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("HOMONIMO")));

    // The line takes its offset row with it, and the order line back.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOINT"), QStringLiteral("LOCAL")));
    // The answer has to be in place before the deletion, which finishes within the next call.
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    // One line was deleted, and an empty table shows that the offset row went too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SALDOU, SALDOV FROM TBLOCPIT")), "0|0|10|1000");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVRC")), "10|1000");
    // Deleting the line leaves the header in place with both totals at zero.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "0|0");
}

// Two order lines are lowered by one document, by 4 and by 5 units, so the stock drops from 15 to
// 6. Deleting the header must then restore each line by its own amount, not the sum to one of
// them.
TEST_F(SupplierReturnWindowTest, DeletingTheWholeReturnRestoresEveryOrderLineItLowered)
{
    receiveSecondOrderLine();
    TfmDevMciaRC* form = open();
    ASSERT_NE(form, nullptr);
    // Four of the first line's ten go back, and the whole second line.
    typeHeader(form, [](TfmSelectItems& d) {
        for (int r = 1; r < d.stgCantidades->rowCount(); ++r) {
            // The dialog starts on the first offered row, so Down is pressed only from the second
            // row on.
            if (r > 1)
                KeyTyping::press(Qt::Key_Down);
            // The quantity is chosen by what the row offers, 4 where it offers ten and 5
            // otherwise, so the test does not depend on the order of the two lines.
            KeyTyping::type(d.stgCantidades->item(r, 3)->text() == QLatin1String("10") ? QStringLiteral("4")
                                                                                       : QStringLiteral("5"));
        }
        d.bbtOk->click();
    });
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    // The sequence is bound as a parameter, so the same query reads either line before and after
    // the deletion.
    const QString orderLines = QStringLiteral("SELECT SEQUOCP, MCRU03, MCRV03, SANU04, SALDOU, SALDOV FROM TBLOCPIT "
                                              "WHERE SEQUOCP = ?");
    ASSERT_EQ(row(orderLines, {"0"}), "0|4|400|6|6|600") << told();
    // The second line goes back whole, so its balances reach zero. Restoring it therefore has to
    // work on an exhausted line too.
    ASSERT_EQ(row(orderLines, {"1"}), "1|5|500|0|0|0");
    ASSERT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVRC")), "6|600");

    dialogs.reply(Yes);
    // The deletion goes through the header table here, where the previous test deleted a single
    // line through the detail table.
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(orderLines, {"0"}), "0|0|0|10|10|1000");
    EXPECT_EQ(row(orderLines, {"1"}), "1|0|0|5|5|500");
    // Stock returns to the sum of both lines, 10 + 5 = 15 units and 1,000 + 500 = 1,500, in the
    // later month as well as in the current balance.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SANU04, SALDOU, SALDOV FROM TBLINVRC")), "0|0|15|15|1500");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = '143503'")), "15|1500");
}

// Both refusals run in one window, one after the other, so each round must leave it ready for a
// new header.
TEST_F(SupplierReturnWindowTest, AHeaderWithoutSelectionOrOffsetAccountIsRefusedAndKeepsNoNumber)
{
    // With choose false the dialog is cancelled and the selection is missing. With choose true
    // four units are selected and only the account is left blank.
    const struct
    {
        const char* name;
        bool choose;
        QString message;
    } cases[] = {
        {"no selection", false, kReturnNoSelectionMessage},
        {"no offset account", true, kOffsetAccountRequired},
    };
    TfmDevMciaRC* form = open();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages from the previous round are dropped, so the check below can only find one shown
        // in this round.
        dialogs.clear();
        typeHeader(form, [&](TfmSelectItems& d) {
            if (!c.choose) {
                d.bbtCancel->click();
                return;
            }
            KeyTyping::type(QStringLiteral("4"));
            d.bbtOk->click();
        });
        // The account is emptied in both rounds, and the focus then moves to the grid so that the
        // save does not start from the account edit.
        form->edtContrapartida->clear();
        form->dbgDetalle->setFocus();
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.texts().contains(c.message)) << told();
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        // The account panel stays visible after the refusal, even in the round where the dialog
        // was cancelled.
        EXPECT_TRUE(form->pnlContrapartida->isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
        EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '28' AND MES = 13")), "0");
        // Without this the table would still be in Insert when the next round presses Ctrl+Insert,
        // and the check for a new header would pass on the old one.
        form->tblMaestro->cancel();
    }
}

} // namespace

} // namespace supplier_return_window_test
