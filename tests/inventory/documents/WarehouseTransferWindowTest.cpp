// The warehouse transfer window as its users meet it: a transfer typed by
// keys (item, concept, origin, destination, units; the value computed) saved
// as its pair of rows, either row deleting both, a new date of a saved
// transfer moving its rows with the header, and the transfer voucher with
// its text twin.
#include "inventory/documents/TfmTrasladoBodega.h"

#include "frame/prints/TfrmPreview.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/TextTwinPrint.h"

#include <QLineEdit>
#include <functional>
#include <QToolButton>

namespace warehouse_transfer_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class WarehouseTransferWindowTest : public test::InventoryFixture
{
protected:
    WarehouseTransferWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"10", "TRASLADO", 10, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"10", 3, 0}, {"10", 13, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}, {"02", "TALLER", "143511"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"01", "FERRETERIA", "143501"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}});
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
    }

    TfmTrasladoBodega* open()
    {
        return test::OpenFromMenu<TfmTrasladoBodega>("TfmTrasladoBodega", [this] { return told(); });
    }

    // Types a transfer of the units from 01 to 02 in a new document, up to
    // what Enter in the quantity, the last column typed, does before it
    // saves the row: the units go into their field, which values the row.
    // afterOrigin runs once the origin is typed.
    void typeTransfer(TfmTrasladoBodega* form, const QString& units, const std::function<void()>& afterOrigin = {})
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new transfer");
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(3, Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                        [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                        [form] { form->tblDetalle->append(); }, "Insert starts a row");
        KeyTyping::type(QStringLiteral("7701234"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("AL TALLER"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        if (afterOrigin)
            afterOrigin();
        KeyTyping::type(QStringLiteral("02"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(units);
        EXPECT_TRUE(form->dbgDetalle->submitCell());
    }
};

TEST_F(WarehouseTransferWindowTest, ATransferTypedByKeysIsSavedAsItsPairAndDeletedWhole)
{
    TfmTrasladoBodega* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Traslados entre Bodegas"));
    typeTransfer(form, QStringLiteral("5"));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString(), QStringLiteral("LOCAL"));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 500) << "the value is computed";
    EXPECT_EQ(form->dbgDetalle->columnFieldName(4), QStringLiteral("CANEMVI"));
    EXPECT_TRUE(form->dbgDetalle->column(5).readOnly);
    KeyTyping::press(Qt::Key_Return); // the last column typed saves the row
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, DESCMVK, "
                                 "NRRGMVK, ORITMVK FROM TBLKONTR ORDER BY VRDBMVK DESC")),
              "143511|02||5|0|500|0|AL TALLER|1|10");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, DESCMVK, "
                                 "NRRGMVK FROM TBLKONTR ORDER BY VRDBMVK")),
              "143501||01|0|5|0|500|TORNILLO|1");
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "500|500");
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, SALDOU FROM TBLINVHB WHERE BDGAMIN = '01'")), "5|500|5");
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, MDBV03, SALDOU FROM TBLINVHB WHERE BDGAMIN = '02'")), "5|500|5");
    EXPECT_EQ(form->tblDetalle->recordCount(), 2) << "both rows of the pair show";
    EXPECT_EQ(form->dbgDetalle->columnFieldName(4), QStringLiteral("Cantidad"));

    // The exit row takes its entry row with it, and both warehouses back.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("BODDMVI"), QStringLiteral("01")));
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(form->tblDetalle->recordCount(), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "0|0");
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU FROM TBLINVHB WHERE BDGAMIN = '01'")), "0|10");
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, SALDOU FROM TBLINVHB WHERE BDGAMIN = '02'")), "0|0");
}

TEST_F(WarehouseTransferWindowTest, AScanCodeTypedOverTheItemAndSavedWithDownIsStoredAsTheItemsCode)
{
    // Down saves the row from the item column, never leaving it: both rows
    // of the pair name the item, not its scan code.
    TfmTrasladoBodega* form = open();
    ASSERT_NE(form, nullptr);
    typeTransfer(form, QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Home);
    ASSERT_EQ(form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()), QStringLiteral("CDGOINT"));
    KeyTyping::type(QStringLiteral("7701234"));
    KeyTyping::press(Qt::Key_Down);
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MIN(CDGOINT), MAX(CDGOINT) FROM TBLKONTR")), "2|LOCAL|LOCAL")
        << told();
}

TEST_F(WarehouseTransferWindowTest, ARowBeingTypedKeepsThePanesStillAndItsOriginAsFirstRead)
{
    TfmTrasladoBodega* form = open();
    ASSERT_NE(form, nullptr);
    auto paneItem = [form] { return form->tblExistencias->filterParams().value(QStringLiteral("item")).toString(); };
    typeTransfer(form, QStringLiteral("5"), [&] {
        // Another user revalues the origin while the row is typed: the row
        // keeps the origin's cost it read first.
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLINVHB SET VUCOSTO03 = 200 WHERE BDGAMIN = '01'"));
    });
    EXPECT_EQ(paneItem(), QString()) << "the stock pane does not follow the row being typed";
    EXPECT_EQ(form->dbgDetalle->columnFieldName(4), QStringLiteral("CANEMVI"));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 500);
    KeyTyping::press(Qt::Key_Return); // the last column typed saves the row
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    EXPECT_EQ(paneItem(), QStringLiteral("LOCAL")) << "once saved, the pane follows the lines again";
    EXPECT_EQ(form->tblExistencias->recordCount(), 2) << "the stock the row moved, at both warehouses";
    EXPECT_EQ(form->dbgDetalle->columnFieldName(4), QStringLiteral("Cantidad"));

    // A new row reads its origin afresh; a cancelled row lets the panes go.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLINVHB SET VUCOSTO03 = 250 WHERE BDGAMIN = '01'"));
    form->tblDetalle->first();
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                    [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                    [form] { form->tblDetalle->append(); }, "Insert starts a row");
    KeyTyping::type(QStringLiteral("LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 250) << told();
    EXPECT_EQ(form->dbgDetalle->model()->rowCount(), 3) << "the saved pair stays in view under the new row";
    form->tblDetalle->cancel();
    EXPECT_EQ(form->dbgDetalle->columnFieldName(4), QStringLiteral("Cantidad"));
}

// A line its save refuses keeps the keyboard in the column Enter saved it
// from, here the units: the next value typed takes their place, never the
// item's code in the first column.
TEST_F(WarehouseTransferWindowTest, UnitsTheLineRefusesAreTypedOverWhereTheyStand)
{
    TfmTrasladoBodega* form = open();
    ASSERT_NE(form, nullptr);
    typeTransfer(form, QStringLiteral("11"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{kAboveStockMessage});
    ASSERT_EQ(form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()), QStringLiteral("CANEMVI"));
    KeyTyping::type(QStringLiteral("4"));
    KeyTyping::press(Qt::Key_Return);
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MIN(CDGOINT), MAX(CANEMVI) FROM TBLKONTR")), "2|LOCAL|4") << told();
}

TEST_F(WarehouseTransferWindowTest, RefusalsANewDateAndTheVoucher)
{
    TfmTrasladoBodega* form = open();
    ASSERT_NE(form, nullptr);
    form->tblMaestro->insert();
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    struct Case
    {
        const char* destination;
        double units;
        QString message;
    };
    const Case cases[] = {{"01", 1, kTransferSameWarehouseMessage}, {"02", 11, kAboveStockMessage}};
    for (const Case& c : cases) {
        dialogs.clear();
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
        form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
        form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QString::fromLatin1(c.destination));
        form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(c.units);
        EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted) << c.message.toStdString();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        form->tblDetalle->cancel();
    }
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("02"));
    form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(10);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 1000)
        << "the whole stock moves at its value";
    form->tblDetalle->post();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();

    // A new date of the saved transfer moves its rows with the header.
    form->tblMaestro->edit();
    form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->setAsDate(QDate(2024, 3, 28));
    form->tblMaestro->post();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FECHMVK = '2024-03-28'")), 2) << told();

    // The voucher and its text twin.
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QStringLiteral("Traslados entre Bodegas"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected : {"Artículo", "BE", "BS", "143511", "143501", "LOCAL", "02"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join('|').toStdString();
    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value());
    const QString text = QString::fromLatin1(*twin);
    EXPECT_TRUE(text.contains(QStringLiteral("ARTICULO"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("143511-LOCAL")), 1) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("LOCAL")), 4) << "the item column beside the account-and-item column";
    delete preview;

    // The document goes whole, pair by pair.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU, SALDOV FROM TBLINVHB WHERE BDGAMIN = '01'")), "0|10|1000");
}

} // namespace

} // namespace warehouse_transfer_window_test
