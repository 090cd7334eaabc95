// The consignment issue window as its users meet it: a new issue typed by
// keys (customer, item, warehouse, units, price) opening its customer order
// and writing its pair, order line and postings; the pages held on the lines
// while the header is inserted; the carrier's rates following the city; a
// line whose order line has been returned refused on delete.
#include "inventory/consignment/TfmSalidaConsignacion.h"

#include "inventory/InventoryFixture.h"
#include "inventory/orders/TrptPedidoStd.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace consignment_issue_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Seeds a consignment source, an order counter, one item, one customer and a carrier with two rate
// lists, then drives the window and reads the tables back with SQL. Both tests go through open()
// and typeIssue(), which leaves the issue saved and its order opened, so what they check
// afterwards rests on those key strokes. The expected figures all come from the seed: ten units
// costing 100 apiece, sold at 150 with 19 percent tax. The first test's steps depend on each
// other, as its deletions work on the rows its typed issue wrote.
class ConsignmentIssueWindowTest : public test::InventoryFixture
{
protected:
    ConsignmentIssueWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // Orders are numbered from series 1, whose counter is set to 41 below, so the first order
        // opened here is expected as 100042.
        gParams.OrdersNumbering = 1;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"24", "SALIDA CONSIGNACION", 24, "2"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"24", 3, 0}, {"24", 13, 0}});
        // The installation brings the order counters; series 1 stands at 41.
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE TBLFTEHI SET ULTFTE1 = 41 WHERE CDGOFTE = '21' AND MES = 13"));
        // The two accounts tell the halves of the issue apart: goods leave 143501 and enter
        // 143502.
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINVC"}, {{"01", "PRINCIPAL", "143501", "143502"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINVC"}, {{"01", "FERRETERIA", "143501", "143502"}});
        // The 19.0 is the item's tax rate; on a gross of 600 it gives the 114 checked in the
        // order.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN", "PIVAMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", 2, 19.0}});
        // City, carrier and rate are set on the customer because the order is expected to take
        // them over without their being typed.
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "CDGOCTY", "CDGOTRP", "CDTRIFA"},
               {{"C1", "ALMACEN LA 14", "11001", "TRANS1", "1"}});
        // The same carrier has different ranges in each city, so a list left over from the
        // previous city cannot pass for the new one.
        insert("TBLTFTRA", {"CODITRA", "CITYTRA", "DESCTF1", "DESCTF2", "DESCTF3", "DESCTF4", "DESCTF5"},
               {{"TRANS1", "11001", "0-10", "11-50", "51-100", "101-500", "501+"},
                {"TRANS1", "05001", "0-20", "21-80", "81-200", "201-900", "901+"}});
        // Ten units worth 1000 make a unit cost of 100: issuing 4 moves 400 and leaves 6.
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
    }

    // May return null, so callers assert on the result before using it.
    TfmSalidaConsignacion* open()
    {
        return test::OpenFromMenu<TfmSalidaConsignacion>("TfmSalidaConsignacion", [this] { return told(); });
    }

    // Types a new issue of units of LOCAL from 01 at 150 to C1.
    void typeIssue(TfmSalidaConsignacion* form, const QString& units, bool* pagesLocked = nullptr)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new issue");
        // This has to be tried here, while the header is still being inserted: page 1 is asked for
        // and page 0 must remain current. Once the issue is saved the pages are enabled again and
        // the lock could no longer be seen.
        if (pagesLocked) {
            form->pgcDetalle->setCurrentIndex(1);
            *pagesLocked = form->pgcDetalle->currentIndex() == 0 && !form->pgcDetalle->isTabEnabled(1) &&
                           !form->pgcDetalle->isTabEnabled(2);
        }
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->edtCliente, "Enter walks from the date to the customer");
        KeyTyping::type(QStringLiteral("C1"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                        [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                        [form] { form->tblDetalle->append(); }, "Insert starts a line");
        KeyTyping::type(QStringLiteral("LOCAL"));
        // Item and warehouse are two Enters apart, unlike the warehouse, units and price that
        // follow.
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(units);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("150"));
        KeyTyping::pressTimes(3, Qt::Key_Return); // the last column saves the line
        // If the dataset is still inserting after the last Enter, Escape leaves that line, so the
        // callers do not go on with an unfinished one.
        if (form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
    }
};

TEST_F(ConsignmentIssueWindowTest, AnIssueTypedByKeysOpensItsOrderAndWritesItsPair)
{
    TfmSalidaConsignacion* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Salidas de Mercancía en Consignación"));
    bool pagesLocked = false;
    typeIssue(form, QStringLiteral("4"), &pagesLocked);
    EXPECT_TRUE(pagesLocked) << "the pages stay on the lines while the header is inserted";
    EXPECT_TRUE(form->pgcDetalle->isTabEnabled(1));
    // The typed 1 is stored as 100001. Debit and credit are at cost, 4 x 100 = 400, not at the
    // price of 150.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, CLPRDCT, NPEDMVI, SUDBDCT, SUCRDCT FROM TBLKONDC")),
              "100001|C1|100042|400|400")
        << told();
    // The order, unlike the postings, is valued at the price: 4 x 150 = 600 gross, and 19 percent
    // of it is 114.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, CDGOCTY, CDGOTRP, VLR_BRUTO, VLR_IVA FROM TBLPDCCB")),
              "C1|11001|TRANS1|600|114");
    // The incoming half of the pair: the consignment account is debited 400 and the warehouse
    // stands in BODEMVI, with BODDMVI blank.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, VRDBMVK, NRRGMVK, NUCJMVK, NPEDMVI, "
                                 "ORITMVK, PVTAMVI FROM TBLKONTR WHERE CANEMVI > 0")),
              "143502|01||4|400|1|0|100042|24|150");
    // The outgoing half has the same NRRGMVK, 1, and the same 400 as a credit, with the warehouse
    // in BODDMVI. The deletions below find this row by that column.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK, NRRGMVK FROM TBLKONTR "
                                 "WHERE CANSMVI > 0")),
              "143501|01|4|400|1");
    // The order line keeps both measures: its balance of 4 units at a cost of 400, and the unit
    // price of 150.
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEPDC, CAPDPDC, SALDOU, SALDOV, VUNIPDC FROM TBLPDCIT")),
              "100042|4|4|400|150");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB")), "6");
    // The 4 units taken from the warehouse's 10 reappear here at their cost, so no stock is lost
    // between the two tables.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVMC")), "4|400");
    EXPECT_EQ(form->tblDetalle->recordCount(), 2) << "the issue and its offset show";
    // 600 gross plus 114 of tax.
    EXPECT_EQ(form->tblPedCab->fieldByName(QStringLiteral("Total"))->asFloat(), 714) << "the order's totals show";

    // Its print is the order's, under the issue's own title.
    form->PrintConsignmentIssue();
    // The preview is looked up by the order report's title, while the text on its pages names the
    // issue.
    TfrmPreview* preview = previewTitled(TrptPedidoStd::PreviewTitle());
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(pageTexts(preview->pages()).contains(QString::fromUtf8("Salida en Consignación No.100001")))
        << pageTexts(preview->pages()).join(u'|').toStdString();

    // Once part of it came back, the line stays.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLPDCIT SET MCRU03 = 1, SALDOU = 3"));
    // The update above makes one of the four units returned in March, leaving 3. The row located
    // is the outgoing half, the one with a warehouse in BODDMVI.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("BODDMVI"), QStringLiteral("01")));
    // The answer is queued ahead, since the deletion asks its question while it runs.
    dialogs.reply(Yes);
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    EXPECT_TRUE(dialogs.texts().contains(kConsignmentLineUsedMessage)) << told();
    // A refusal must leave both halves; losing one would unbalance the document.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2);

    // Untouched, either row takes the whole issue with it.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLPDCIT SET MCRU03 = 0, SALDOU = 4"));
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("BODDMVI"), QStringLiteral("01")));
    dialogs.reply(Yes);
    // Only one row is deleted here, yet both postings and the order line must go, and the 4 units
    // return to the 6 left, making 10 again.
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB")), "10");
    // The balance row itself stays, brought down to zero.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVMC")), "0|0");
}

TEST_F(ConsignmentIssueWindowTest, TheRateListFollowsTheOrdersCity)
{
    TfmSalidaConsignacion* form = open();
    ASSERT_NE(form, nullptr);
    // The city and rate changed below belong to the order that this issue opens.
    typeIssue(form, QStringLiteral("1"));
    auto rates = [form] {
        QStringList items;
        for (int i = 0; i < form->cbxTarifa->count(); ++i)
            items << form->cbxTarifa->itemText(i);
        return items.join(QLatin1Char(','));
    };
    form->pgcDetalle->setCurrentIndex(1);
    EXPECT_EQ(rates(), QStringLiteral("0-10,11-50,51-100,101-500,501+"));
    // Rates are stored counting from 1 and listed counting from 0: the customer's "1" is index 0.
    EXPECT_EQ(form->cbxTarifa->currentIndex(), 0) << "the customer's rate";
    form->edtCiudad->setFocus();
    // Selecting the text makes the typed city replace 11001 instead of being added to it.
    form->edtCiudad->selectAll();
    KeyTyping::type(QStringLiteral("05001"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(rates(), QStringLiteral("0-20,21-80,81-200,201-900,901+"));
    form->cbxTarifa->setFocus();
    // Down moves from index 0 to 1, which is stored as rate 2. The order must be posted before the
    // query, which reads the table and not the form.
    KeyTyping::press(Qt::Key_Down);
    form->tblPedCab->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTY, CDTRIFA FROM TBLPDCCB")), "05001|2");
}

} // namespace

} // namespace consignment_issue_window_test
