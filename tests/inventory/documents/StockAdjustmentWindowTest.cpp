// The stock adjustment window as its users meet it: lines typed by keys
// with signed quantity and value, the offset panel shown only while an item
// line is inserted, the typing columns against the signed columns of saved
// lines, and Shift+A repeating the last concept only where it cannot be the
// first letter of a word.
#include "inventory/documents/TfmAjusteExistencia.h"

#include "inventory/InventoryFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include "support/WriteRefusal.h"

namespace stock_adjustment_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Each test starts from the same stock and then goes open, startAdjustmentByKeys and typeLine, in
// that order, because typeLine needs a header already begun and the keyboard on the lines. A test
// that sets the fields directly skips the two typing helpers.
class StockAdjustmentWindowTest : public test::InventoryFixture
{
protected:
    StockAdjustmentWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"18", "AJUSTE", 18, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"18", 3, 0}, {"18", 13, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"01", "FERRETERIA", "143501"}});
        // PLUPMIN gives the item a second code: typeLine types 7701234 and expects CDGOINT to
        // become LOCAL.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}});
        // Ten units worth 1000, so 100 each. The amounts expected in the tests follow from this
        // row: 3 out are worth 300, 11 out are one too many, and 10 out empty it.
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
    }

    TfmAjusteExistencia* open()
    {
        return test::OpenFromMenu<TfmAjusteExistencia>("TfmAjusteExistencia", [this] { return told(); });
    }

    // Field names in the order the grid shows them, so one comparison tells both which set of
    // columns is up and how it is arranged.
    QStringList columns(TfmAjusteExistencia* form)
    {
        QStringList names;
        for (int i = 0; i < form->dbgDetalle->columnCount(); ++i)
            names << form->dbgDetalle->columnFieldName(i);
        return names;
    }

    // Ctrl+Insert, the document's number and Enter down to its lines.
    void startAdjustmentByKeys(TfmAjusteExistencia* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new adjustment");
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        // Three Enters go from the number through the rest of the header. A field added to or
        // taken from that path changes the count.
        KeyTyping::pressTimes(3, Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");
    }

    // Types one line from the item to the concept, the concept's keys given.
    void typeLine(TfmAjusteExistencia* form, const QString& quantity, const QString& value,
                  const std::function<void()>& typeConcept)
    {
        // The line starts without an item and ends on the concept, still unsaved. Whether it is
        // then saved, refused or left pending depends on the keys typeConcept presses.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                        [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                        [form] { form->tblDetalle->append(); }, "Insert starts a line");
        EXPECT_FALSE(form->pnlContrapartida->isVisible()) << "no item yet";
        KeyTyping::type(QStringLiteral("7701234"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString(), QStringLiteral("LOCAL"));
        EXPECT_TRUE(form->pnlContrapartida->isVisible()) << "the offset account shows for an item line";
        KeyTyping::expectFocus(form->edtContrapartida, "leaving the item goes to the offset account");
        // Selecting everything first makes the typed account replace what the box already holds
        // instead of being added to it.
        form->edtContrapartida->selectAll();
        KeyTyping::type(QStringLiteral("613505"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "the offset account hands over to the lines");
        // The keyboard lands on the warehouse, past the item's name, so the keys that follow fill
        // warehouse, quantity and value in turn.
        EXPECT_EQ(form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()), QStringLiteral("BODEMVI"));
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(quantity);
        KeyTyping::press(Qt::Key_Return);
        // An empty value types nothing, so the Enter below passes over the value the window
        // proposed and leaves it as it is.
        if (!value.isEmpty()) {
            KeyTyping::type(value);
        }
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()), QStringLiteral("DESCMVK"));
        // Runs while the line is still being inserted, so the caller can check proposed values and
        // typing columns before its own Enter saves the line.
        typeConcept();
    }
};

TEST_F(StockAdjustmentWindowTest, LinesTypedByKeysWithSignedAmountsAndTheConceptRepeated)
{
    TfmAjusteExistencia* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ajustes a Existencias"));
    startAdjustmentByKeys(form);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("18"));

    // Three units out, their value proposed; "Ajuste" typed with a capital A
    // stays as typed.
    const QStringList typing{"CDGOINT", "NombreArticulo", "BODEMVI", "CANEMVI", "VRDBMVK", "DESCMVK"};
    // Warehouse, quantity and value change fields between the two lists. While a line is typed the
    // grid shows the stored fields; for saved lines it shows signed ones, since an exit is stored
    // as positive amounts in other fields.
    const QStringList saved{"CDGOINT", "NombreArticulo", "Bodega", "Cantidad", "Valor", "DESCMVK"};
    typeLine(form, QStringLiteral("-3"), QString(), [&] {
        // Nothing was typed as value: -3 units at the cost of 100 propose -300.
        EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), -300);
        EXPECT_EQ(columns(form), typing);
        KeyTyping::type(QStringLiteral("Ajuste"));
        KeyTyping::press(Qt::Key_Return); // the last column saves the line
    });
    // One typed line makes two rows, the item's and its offset's, the latter with an empty
    // CDGOINT.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    // After a save the window may already have begun the next line. It is dropped here because the
    // saved columns and the hidden panel are expected only when no line is being inserted.
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    // The minus sign becomes a choice of fields: -3 and -300 are stored as 3 in CANSMVI and 300 in
    // VRCRMVK, with the warehouse in BODDMVI, while CANEMVI, BODEMVI and VRDBMVK stay empty or
    // zero.
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, CANSMVI, BODEMVI, BODDMVI, VRDBMVK, VRCRMVK, DESCMVK, ORITMVK "
                                 "FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")),
              "0|3||01|0|300|Ajuste|18");
    EXPECT_EQ(columns(form), saved);
    EXPECT_FALSE(form->pnlContrapartida->isVisible()) << "no line inserted";
    form->tblDetalle->first();
    // The signed view is worked back from the stored fields: 3 out reads as -3, the credit of 300
    // as -300, and the warehouse comes from BODDMVI because BODEMVI is empty.
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("Cantidad"))->asFloat(), -3);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("Valor"))->asFloat(), -300);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("Bodega"))->asString(), QStringLiteral("01"));

    // The stock pane shows what the saved line left in its warehouse.
    ASSERT_TRUE(form->tblExistencias->active());
    EXPECT_EQ(form->tblExistencias->recordCount(), 1);
    EXPECT_EQ(form->tblExistencias->fieldByName(QStringLiteral("Cantidad"))->asFloat(), 7) << "10 less the 3 out";

    // A revaluation of 500 without units, its concept repeated by Shift+A
    // without the key being typed. The saved line stays in view, signed,
    // while the new one is typed in the stored fields.
    form->dbgDetalle->setFocus();
    typeLine(form, QStringLiteral("0"), QStringLiteral("500"), [&] {
        QAbstractItemModel* grid = form->dbgDetalle->model();
        // The offset row of the first line is not among the grid's rows. A failed ASSERT here
        // leaves only this lambda; the test itself goes on after typeLine.
        ASSERT_EQ(grid->rowCount(), 2) << "the saved line and the one being typed";
        QStringList quantities;
        // Column 3 is CANEMVI in the typing list. The saved line holds 0 there, so the -3 has to
        // come from its signed quantity, not from the stored field.
        for (int r = 0; r < grid->rowCount(); ++r)
            quantities << grid->index(r, 3).data().toString();
        EXPECT_TRUE(quantities.contains(QStringLiteral("-3")) || quantities.contains(QStringLiteral("-3,00")))
            << "the saved line shows its -3: " << quantities.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(columns(form), typing);
        // Pressed on a concept still blank, Shift+A must bring back the whole word of the line
        // before and not leave a capital A.
        KeyTyping::press(Qt::Key_A, Qt::ShiftModifier);
        EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString(), QStringLiteral("Ajuste"));
        KeyTyping::press(Qt::Key_Return);
    });
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    // The second item line is number 2 although the first save wrote two rows. Being positive, its
    // 500 goes to VRDBMVK and its warehouse to BODEMVI, with no units either way.
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, CANSMVI, BODEMVI, VRDBMVK, VRCRMVK, DESCMVK FROM TBLKONTR "
                                 "WHERE CDGOINT = 'LOCAL' AND NRRGMVK = 2")),
              "0|0|01|500|0|Ajuste")
        << told();
    // Units go 10 - 3 = 7 and value 1000 - 300 + 500 = 1200. SANU04 and SANV04 must move together
    // with SALDOU and SALDOV.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, MDBV03, SANU04, SANV04, SALDOU, SALDOV FROM TBLINVHB")),
              "3|300|500|7|1200|7|1200");
    // Each line is matched by an offset of equal value, so both sides add up to 300 + 500 = 800.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "800|800");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // The document goes whole, each line back by its own kind.
    dialogs.reply(Yes);
    // The first line gives back 3 units and 300, the second takes back 500 of value only: 7 + 3 =
    // 10 and 1200 + 300 - 500 = 1000.
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, MCRV03, MDBV03, SANU04, SANV04, SALDOU, SALDOV FROM TBLINVHB")),
              "0|0|0|10|1000|10|1000");
}

TEST_F(StockAdjustmentWindowTest, TheFirstLineOfAnItemInAWarehouseShowsTheStockItMade)
{
    // No stock row yet: the saved line makes it, and the pane shows it at once.
    data::Store& store = *dm.AdsLocal()->store();
    // Both stock tables are emptied before the window opens, so the row counted later can only
    // come from the line typed here.
    for (const char* table : {"TBLINVHB", "TBLINVHI"})
        store.execute(QStringLiteral("DELETE FROM ") + store.schema(QLatin1String(table))->physical);
    TfmAjusteExistencia* form = open();
    ASSERT_NE(form, nullptr);
    startAdjustmentByKeys(form);
    typeLine(form, QStringLiteral("3"), QStringLiteral("300"), [] {
        KeyTyping::type(QStringLiteral("ENTRADA"));
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), 1) << told();
    ASSERT_TRUE(form->tblExistencias->active());
    // The pane is checked twice, as beginning the next line and dropping it each could leave it
    // without the new row.
    EXPECT_EQ(form->tblExistencias->recordCount(), 1) << "while the next line waits to be typed";
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(form->tblExistencias->recordCount(), 1) << "once the empty line is dropped";
    EXPECT_EQ(form->tblExistencias->fieldByName(QStringLiteral("Cantidad"))->asFloat(), 3);
}

// Units above the stock, refused when the line is saved from its concept,
// leave the keyboard on the quantity: the next value typed replaces them,
// never the item's code.
TEST_F(StockAdjustmentWindowTest, UnitsAboveTheStockAreTypedOverWhereTheyStand)
{
    TfmAjusteExistencia* form = open();
    ASSERT_NE(form, nullptr);
    startAdjustmentByKeys(form);
    // One unit more than the 10 in stock. The dialogs are cleared just before the concept is
    // typed, so the message compared below comes from the save.
    typeLine(form, QStringLiteral("-11"), QString(), [&] {
        dialogs.clear();
        KeyTyping::type(QStringLiteral("Ajuste"));
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_EQ(dialogs.texts(), QStringList{kAdjustmentAboveStockMessage});
    // Must hold before typing goes on, or the -2 would land in another column.
    ASSERT_EQ(form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()), QStringLiteral("CANEMVI"));
    KeyTyping::type(QStringLiteral("-2"));
    // Enter passes the quantity, the value and the concept kept from the first try, and the last
    // one saves. The value was only proposed, so it follows the new quantity: 2 at 100 gives 200.
    KeyTyping::pressTimes(3, Qt::Key_Return);
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINT, CANSMVI, VRCRMVK FROM TBLKONTR WHERE CDGOINT <> ''")), "LOCAL|2|200")
        << told();
}

TEST_F(StockAdjustmentWindowTest, RefusedLinesStayForCorrection)
{
    TfmAjusteExistencia* form = open();
    ASSERT_NE(form, nullptr);
    // The account is set once and serves all the lines below, so no refusal here is due to a
    // missing offset account.
    form->edtContrapartida->setText(QStringLiteral("613505"));
    form->tblMaestro->insert();
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    struct Case
    {
        double quantity, value;
        QString message;
    };
    // With 10 units worth 1000 in stock, -11 asks for more than there is, -2000 without units
    // would leave 10 units worth -1000, and 0 with 0 would move nothing.
    const Case cases[] = {
        {-11, -1100, kAdjustmentAboveStockMessage},
        {0, -2000, kAdjustmentOppositeSignsMessage},
        {0, 0, kAdjustmentZeroMessage},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
        form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
        form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(c.quantity);
        // Set after the quantity, whose change proposes a value of its own, so that the case's
        // value is the one that stands.
        form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(c.value);
        EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted) << c.message.toStdString();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
        EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
        // A refused save must also take down its in-progress mark, not just keep the line.
        EXPECT_FALSE(form->lineSaveInProgress());
        form->tblDetalle->cancel();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);

    // A line that failed in its unit is saved as typed when tried again.
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(-10);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), -1000)
        << "the whole stock leaves at exactly its value";
    // Only the offset's row, the one with an empty CDGOINT, is refused, so the save breaks off
    // partway through its two rows.
    test::RefuseWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_offset"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLKONTR"), QStringLiteral("NEW.CDGOINT = ''"));
    EXPECT_ANY_THROW(form->tblDetalle->post());
    test::AllowWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_offset"), QStringLiteral("ZAV_T_TBLKONTR"));
    // The same line is posted again without touching its fields, so the failed try must have left
    // them signed as typed, ready to be split into stored fields once more.
    form->tblDetalle->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, CANSMVI, BODDMVI, VRCRMVK FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")),
              "0|10|01|1000")
        << told();
    // Had the failed try kept its effect on the stock, the 10 units would have been taken out
    // twice and the balance would be -10.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB")), "0|0");

    // Deleting it takes everything back.
    form->tblDetalle->first();
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV, MCRU03, MCRV03 FROM TBLINVHB")), "10|1000|0|0");
}

// The value is proposed from the average cost when the quantity changes;
// once the user has typed a value, neither the cursor passing back over the
// quantity, nor a quantity or item typed again, nor a refused save puts a
// proposal over it.
TEST_F(StockAdjustmentWindowTest, ATypedValueIsNeverProposedOver)
{
    TfmAjusteExistencia* form = open();
    ASSERT_NE(form, nullptr);
    startDocumentByKeys(form);
    auto value = [form] { return form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(); };
    auto column = [form] { return form->dbgDetalle->columnFieldName(form->dbgDetalle->selectedIndex()); };

    // No Enter here, so the line stays unsaved on the concept, and two steps left lead back over
    // the value to the quantity.
    typeLine(form, QStringLiteral("10"), QString(), [&] { EXPECT_EQ(value(), 1000) << "10 at the cost of 100"; });
    KeyTyping::pressTimes(2, Qt::Key_Left);
    ASSERT_EQ(column(), QStringLiteral("CANEMVI"));
    KeyTyping::type(QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(value(), 500) << "a new quantity, a new proposal";
    ASSERT_EQ(column(), QStringLiteral("VRDBMVK"));
    // At 100 each, 8 units would propose 800. Both readings must stay at the 250 typed.
    const auto [passed, retyped] = typeValueAndRevisitQuantity(QStringLiteral("250"), QStringLiteral("8"), value);
    EXPECT_EQ(passed, 250) << "passing over the quantity";
    EXPECT_EQ(retyped, 250) << "another quantity";
    KeyTyping::press(Qt::Key_Escape);
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        form->tblDetalle->cancel();

    // Units and value out, the offset account left blank: refused, the line
    // comes back signed as typed, and the item typed again keeps the value.
    form->dbgDetalle->setFocus();
    // At cost, 2 units would be worth -200, so -850 can only be the typed value. The account is
    // cleared in the callback because typeLine has filled it in by then.
    typeLine(form, QStringLiteral("-2"), QStringLiteral("-850"), [&] {
        form->edtContrapartida->clear();
        KeyTyping::press(Qt::Key_Return);
    });
    // The dialogs are not cleared anywhere in this test, so this also shows that nothing was told
    // during the first part.
    EXPECT_EQ(dialogs.texts(), QStringList{kOffsetAccountRequired});
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), "0");
    auto cell = [form](const char* name) {
        return form->tblDetalle->fieldByName(QString::fromLatin1(name))->asString();
    };
    EXPECT_EQ(QStringList({cell("CANEMVI"), cell("VRDBMVK"), cell("BODEMVI")}).join(u'|'),
              QStringLiteral("-2|-850|01"));
    // Also stops at the first column, so the loop ends even if the item's column is never reached.
    while (column() != QLatin1String("CDGOINT") && form->dbgDetalle->selectedIndex() > 0)
        KeyTyping::press(Qt::Key_Left);
    KeyTyping::type(QStringLiteral("LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    // Typing the item again could bring a fresh proposal of -200; the typed -850 has to survive
    // it.
    EXPECT_EQ(value(), -850) << "the item typed again";
    form->edtContrapartida->setText(QStringLiteral("613505"));
    form->tblDetalle->post();
    // Once the account is given, the same line is saved with its typed value, 2 units out against
    // a credit of 850.
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, CANSMVI, BODDMVI, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                 "WHERE CDGOINT = 'LOCAL'")),
              "0|2|01|0|850")
        << told();
}

} // namespace

} // namespace stock_adjustment_window_test
