// The window receiving goods on consignment as its users meet it: the
// supplier and a line typed by keys, the line entering the received stock
// and a new purchase order of the supplier, the company's own stock left
// alone, the print naming the supplier even when its code is also a
// customer's, entries that are not receipts refused, and the deletion of the
// line or the document taking its order with it.
#include "inventory/consignment/TfmReciboMciaConsig.h"

#include "frame/prints/TfrmPreview.h"
#include "inventory/InventoryFixture.h"
#include "inventory/rules/SupplierConsignment.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace consignment_receipt_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Checks a receipt from both ends: what the form shows while it is filled in, and what the
// postings, purchase order, received stock and counters hold afterwards. The first test types a
// whole receipt, prints it and deletes its line; the second stops at the supplier; the third
// bypasses the keys and sets dataset fields, so the rules are met in the data events themselves.
// They share the seed made by the constructor, in which the item has no stock and supplier P1 has
// a customer as namesake. Dialog texts accumulate, so the tests clear them before checking a later
// step.
class ConsignmentReceiptWindowTest : public test::InventoryFixture
{
protected:
    ConsignmentReceiptWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // Purchase orders use series 1; with its counter put at 41 below, the first one is
        // expected as 100042.
        gParams.PurchaseOrdersNumbering = 1;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"27", "RECIBO CONSIGNACION", 27, "2"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"27", 13, 0}});
        // The company-year comes with the purchase-order counters.
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 41 WHERE CDGOFTE = '22'"));
        // Received goods have an account of their own, 143503, so a posting to 143501 would show
        // them mixed with the company's stock.
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINRC"}, {{"01", "PRINCIPAL", "143501", "143503"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINRC"}, {{"01", "FERRETERIA", "143501", "143503"}});
        // The item carries a second code, 7701234, which the first test types in place of LOCAL.
        // No stock is inserted for it, so whatever the tests find comes from the receipt.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "DISTRIBUIDORA UNO"}});
        // A customer under the supplier's code, who is not this document's party.
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"P1", "CLIENTE HOMONIMO"}});
    }

    TfmReciboMciaConsig* open()
    {
        return test::OpenFromMenu<TfmReciboMciaConsig>("TfmReciboMciaConsig", [this] { return told(); });
    }
};

TEST_F(ConsignmentReceiptWindowTest, AReceiptTypedByKeysEntersTheReceivedStockAndAPurchaseOrder)
{
    TfmReciboMciaConsig* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Recibo de Mercancía en Consignación"));
    // The supplier button is followed through three states: hidden on opening, shown while a
    // header is inserted, hidden again once the receipt is saved.
    EXPECT_FALSE(form->spbProveedor->isVisible());
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new receipt");
    // The source comes from the insert itself; nothing has been typed yet.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("27"));
    EXPECT_TRUE(form->spbProveedor->isVisible());
    form->edtNumero->setFocus();
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::expectFocus(form->DBEdit2, "Enter walks from the date to the supplier");
    KeyTyping::type(QStringLiteral("P1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtConcepto, "then to the concept");
    // P1 is also a customer's code, so the name shown proves that the supplier table was
    // consulted.
    EXPECT_EQ(form->NombCli->text(), QStringLiteral("DISTRIBUIDORA UNO"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");

    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                    [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                    [form] { form->tblDetalle->append(); }, "Insert starts a line");
    // The item is typed by its second code; the query on the postings later finds it stored as
    // LOCAL.
    KeyTyping::type(QStringLiteral("7701234"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtContrapartida, "leaving the item goes to the offset account");
    // Whatever account the box already holds is selected, so that the typed one replaces it.
    form->edtContrapartida->selectAll();
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("10"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1000"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Recibo"));
    KeyTyping::press(Qt::Key_Return); // the last column saves the line
    // Should the dataset still be inserting after the save, Escape leaves that line before the
    // tables are read.
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);

    // The 10 units worth 1000 are debited to the received-goods account, with the number of the
    // purchase order written in the same step.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, CANEMVI, VRDBMVK, NPEDMVI, NUCJMVK, ORITMVK FROM TBLKONTR "
                                 "WHERE CDGOINT = 'LOCAL'")),
              "143503|01|10|1000|100042|0|27")
        << told();
    // The offset is the account typed in the box, credited the same 1000, so the document
    // balances.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRCRMVK FROM TBLKONTR WHERE CDGOINT = ''")), "613505|1000");
    // The order records the receipt's source and number, 27 and 100001, which ties it back to the
    // document that created it.
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, FNTEDCT, CBTEDCT FROM TBLOCPCB")), "100042|P1|27|100001");
    // The 10 units are ordered and received at once: they appear in March's movement (MDBU03), in
    // the balance carried to April (SANU04) and in the current balance.
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUOCP, CAPDOCP, CADSOCP, MDBU03, SANU04, SALDOU, SALDOV FROM TBLOCPIT")),
              "0|10|10|10|10|10|1000");
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, SALDOU, SALDOV FROM TBLINVRC")), "10|10|1000");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = '143503'")), "10|1000");
    // The seed puts no row in this table, so a single one would mean that the receipt had touched
    // the company's own stock.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), 0);
    // The order took the number after 41, and the counter has to keep it or the next order would
    // repeat it.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")), "42");
    // Checked before the deletion below, which brings up a dialog of its own.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_FALSE(form->spbProveedor->isVisible());

    // The print names the supplier, not the customer under the same code.
    form->tbtImprimir->click();
    // Here the preview bears the window's own title, unlike the consignment issue, which prints
    // under the order's.
    TfrmPreview* preview = previewTitled(form->windowTitle());
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains(QStringLiteral("Proveedor: "))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("P1  DISTRIBUIDORA UNO"))) << texts.join('|').toStdString();
    // Both the label and the namesake are ruled out: a customer's name under a supplier's label
    // would be wrong too.
    EXPECT_FALSE(texts.contains(QStringLiteral("Cliente: ")));
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("HOMONIMO")));

    // The only line goes with its order, and the order's number comes back.
    form->tblDetalle->first();
    // The receipt wrote two postings, so the item's row is located by its code; the cursor might
    // otherwise stand on the offset.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOINT"), QStringLiteral("LOCAL")));
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    // Zero rows means that the offset went along with the line deleted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), 0);
    // The stock row remains with zero balances.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVRC")), "0|0");
    // The counter steps back from 42 to 41, so the number of the deleted order can be used again.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")), "41");
}

// A supplier code that names no supplier is refused where it is typed: the
// receipt and the purchase order it writes were stored for nobody.
TEST_F(ConsignmentReceiptWindowTest, ASupplierThatDoesNotExistIsRefusedWhereItIsTyped)
{
    TfmReciboMciaConsig* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    form->edtNumero->setFocus();
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::expectFocus(form->DBEdit2, "Enter walks from the date to the supplier");
    KeyTyping::type(QStringLiteral("P9"));
    KeyTyping::press(Qt::Key_Return);
    // The whole list is compared, so a second message for the same mistake would fail as well.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Proveedor No Existe: P9")});
    // Enter must not move on: the focus stays where the code can be corrected.
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit2");
    // The refused code must not remain in the record, where a later post would store it.
    EXPECT_NE(form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString(), QStringLiteral("P9"));

    // Without this the first refusal's text would still be listed, and the check that P1 raises no
    // dialog would fail.
    dialogs.clear();
    form->DBEdit2->selectAll();
    KeyTyping::type(QStringLiteral("P1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString(), QStringLiteral("P1"));
    // The header is dropped without lines, and no purchase order may be left behind by it.
    form->tblMaestro->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), 0);
}

TEST_F(ConsignmentReceiptWindowTest, WhatIsNotAReceiptIsRefused)
{
    TfmReciboMciaConsig* form = open();
    ASSERT_NE(form, nullptr);
    // The offset account is set on the form and not in the line's fields; the valid line further
    // down gets its second posting from it.
    form->edtContrapartida->setText(QStringLiteral("613505"));
    form->tblMaestro->insert();
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->setAsString(QStringLiteral("P1"));
    // The header is posted first because the lines belong to a stored document.
    form->tblMaestro->post();
    // The negative case has a negative value too, so its unit cost is a plausible 100 and the
    // quantity alone is at fault.
    const struct
    {
        double quantity, value;
        QString message;
    } cases[] = {
        {0, 1000, kReceiptQuantityMessage},
        {-2, -200, kReceiptQuantityMessage},
        {10, 0, kReceiptValueMessage},
    };
    // A bad quantity is refused when the field is set and a bad value when the line is posted, so
    // a case expects one throw or the other. With 10 units and value 0, setting the fields
    // succeeds and post() throws.
    for (const auto& c : cases) {
        dialogs.clear();
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
        form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
        // A quantity not above zero is refused as it is entered.
        if (c.quantity <= 0)
            EXPECT_THROW(form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(c.quantity),
                         data::OperationAborted);
        else
            form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(c.quantity);
        // The value is set even after a refused quantity; it must not add a message to the one
        // already given.
        form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(c.value);
        if (c.quantity > 0)
            EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.message.toStdString();
        // The line is abandoned so that the next case appends a fresh one.
        form->tblDetalle->cancel();
    }
    // Neither postings nor order lines may be left by the three refused lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), 0);

    // A line that is a receipt stands; the document's deletion takes its
    // purchase order with it, unless part of it went back to the supplier.
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(10);
    form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(1000);
    form->tblDetalle->post();
    // The order is 100042, the first after 41: the refused lines used up no number.
    EXPECT_EQ(row(QStringLiteral("SELECT NPEDMVI, NUCJMVK FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")), "100042|0")
        << told();
    // One of the ten units is marked as returned in March, so April's balance and the current one
    // both fall to 9.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLOCPIT SET MCRU03 = 1, SANU04 = 9, SALDOU = 9"));
    dialogs.clear();
    dialogs.reply(Yes);
    // This time the whole document is deleted, not a line, and one returned unit is enough to stop
    // it.
    EXPECT_ANY_THROW(form->tblMaestro->deleteRecord());
    EXPECT_TRUE(dialogs.texts().contains(kReceiptLineReturnedMessage)) << told();
    // The line and its offset are both still there after the refusal.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2);
    // The return is undone in the table, so the same deletion, with a new answer queued for it,
    // can go through.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLOCPIT SET MCRU03 = 0, SANU04 = 10, SALDOU = 10"));
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), 0);
    // Deleting the document ends in the same state as deleting its line did: balances at zero and
    // the counter back at 41.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVRC")), "0|0");
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")), "41");
}

} // namespace

} // namespace consignment_receipt_window_test
