// The exit and return windows as their users meet them: an exit typed by
// keys (the header numbered with the first line, the item, the offset
// account typed in digits only in the panel that shows for an item line,
// the quantity, the value computed), a saved line refused for editing, the
// Down arrow held back while a line saves, the source navigator listing the
// period's documents, and the document's print (four rows for two item
// lines, graphic and text twin) brought forward when it is already open.
#include "inventory/documents/TfmSalidaInv.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/TextTwinPrint.h"
#include "support/WriteRefusal.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace stock_document_windows_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Presses Down in the lines grid while the line's checks run, as a user
// leaning on the key would, and records what the window did with it.
class ProbedSalida : public TfmSalidaInv
{
public:
    // Runs inside the post of a line. It ends in the window's own checks, so the probe adds a key
    // press and the line is still validated and saved as usual.
    bool ValidateDetailLine() override
    {
        savingSeen = lineSaveInProgress();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // sendEvent delivers the key before it returns, so the state read next already shows what
        // the grid did with it. A posted event would arrive only after the save.
        QApplication::sendEvent(dbgDetalle, &down);
        stillInserting = tblDetalle->state() == data::DatasetState::Insert;
        return TfmSalidaInv::ValidateDetailLine();
    }
    // Both flags start false, so the test also fails if the checks were never reached.
    bool savingSeen = false;
    bool stillInserting = false;
};

// Seeds one item with 10 units at 100 in warehouse 01, which most amounts below are worked out
// from. Documents are filled in two ways: by keys, where focus and cell behaviour matter, and
// through the datasets with saveExit, where only the result of saving matters.
class StockDocumentWindowsTest : public test::InventoryFixture
{
protected:
    StockDocumentWindowsTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // Sources 15 and 16 share class 15 and belong to the exit window; 13 is of another class
        // and belongs to the return window.
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
               {{"15", "CONSUMO INTERNO", 15, "1"}, {"16", "CONSUMO OBRA", 15, "1"}, {"13", "DEVOLUCION", 13, "1"}});
        // The counter of source 15 for month 3 stands at 41, so the next exit takes 42 and is
        // numbered 100042.
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"15", 3, 41}, {"15", 13, 0}, {"16", 3, 0}, {"13", 3, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}, {"02", "TALLER", "143511"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"01", "FERRETERIA", "143501"}});
        // LOCAL can be moved and is also found by its scan code 7701234. GRUPO is of type G, which
        // a line refuses.
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}, {"GRUPO", "FERRETERIA", "G", false, "01", "", 1}});
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
    }

    TfmSalidaInv* open() { return test::OpenFromMenu<TfmSalidaInv>("TfmSalidaInv", [this] { return told(); }); }

    // A return window with a line of item LOCAL typed by keys up to its
    // quantity: warehouse 01, offset account 613505.
    TfmDevolucionInv* returnToItsQuantity()
    {
        auto* form = test::OpenFromMenu<TfmDevolucionInv>("TfmDevolucionInv", [this] { return told(); });
        // An ASSERT macro cannot be used in a function that returns a value, so null goes back to
        // the caller, which has to check it.
        if (!form)
            return nullptr;
        startDocumentByKeys(form);
        KeyTyping::press(Qt::Key_Insert);
        KeyTyping::type(QStringLiteral("LOCAL"));
        KeyTyping::press(Qt::Key_Return);
        // In a return, Enter on the warehouse leads to the offset account, and Enter there leads
        // back to the grid at the quantity. The keys below depend on that order.
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("613505"));
        KeyTyping::press(Qt::Key_Return);
        return form;
    }

    // A saved exit of source 15 with the given lines (units), typed through
    // the datasets.
    void saveExit(TfmNotaInv* form, std::initializer_list<double> units)
    {
        // The account is set once and serves each line. Every post writes two rows in TBLKONTR,
        // the item line and its offset, so two entries in units leave four rows.
        form->edtContrapartida->setText(QStringLiteral("613505"));
        form->tblMaestro->insert();
        // Only the leading 1 is given here; the first line appended completes it from the counter,
        // as 100042 on fresh data.
        form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
        for (double u : units) {
            form->tblDetalle->append();
            form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
            form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
            form->tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(u);
            form->tblDetalle->post();
        }
    }
};

// Follows one exit from Ctrl+Insert to the last column, checking focus and proposed values on the
// way, and then reads back each table the save touches: lines, header totals, stock and counter.
// The steps build on each other, so a key added or removed shifts everything typed after it.
TEST_F(StockDocumentWindowsTest, AnExitTypedByKeysIsNumberedPostedAndBalancedByItsOffsetLine)
{
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Salidas de Inventario"));

    // A step is given the key, the state it should lead to, and a direct call that brings about
    // the same state.
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new exit");
    // Source and date are filled in by the insert itself, before anything is typed.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("15"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate().month(), 3);
    form->edtNumero->setFocus();
    KeyTyping::type(QStringLiteral("1"));
    // Enter walks the date and the concept (the source's name) to the lines.
    KeyTyping::pressTimes(3, Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");

    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                    [form] { return form->tblDetalle->state() == data::DatasetState::Insert; },
                    [form] { form->tblDetalle->append(); }, "Insert starts a line");
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), QStringLiteral("100042"))
        << "the first line numbers the header";
    EXPECT_FALSE(form->pnlContrapartida->isVisible()) << "no item yet";
    KeyTyping::type(QStringLiteral("7701234")); // the item's scan code
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString(), QStringLiteral("LOCAL"));
    EXPECT_TRUE(form->pnlContrapartida->isVisible()) << "the offset account shows for an item line";
    KeyTyping::expectFocus(form->edtContrapartida, "leaving the item goes to the offset account");
    // The letter and the dash are dropped while typing, so 61A35-05 leaves 613505.
    KeyTyping::type(QStringLiteral("61A35-05"));
    EXPECT_EQ(form->edtContrapartida->text(), QStringLiteral("613505")) << "digits only";
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "the offset account hands over to the lines");
    // The offset account hands over to the quantity; the warehouse is one
    // column back.
    EXPECT_EQ(form->dbgDetalle->selectedIndex(), 2);
    KeyTyping::press(Qt::Key_Left);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("4"));
    KeyTyping::press(Qt::Key_Return);
    // 4 units at the warehouse cost of 100; leaving the quantity fills the value in.
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), 400);
    // Enter on the value without typing keeps the computed 400 and moves on to the last column.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("TALLER"));
    KeyTyping::press(Qt::Key_Return); // the last column saves the line
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    // Saving from the last column may open a fresh line. It is dropped so that the checks below
    // meet only the saved one.
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);

    // The item line credits the inventory account with the 4 units and their 400.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK, ORITMVK, NRRGMVK FROM TBLKONTR "
                                 "WHERE CDGOINT = 'LOCAL'")),
              "143501|01|4|400|15|1");
    // The offset row is the one with no item. It debits the typed account with the same 400, is
    // described by the item's name, and carries the same NRRGMVK of 1 as its item line.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK, DESCMVK, NRRGMVK FROM TBLKONTR WHERE CDGOINT = ''")),
              "613505|400|TORNILLO|1");
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "400|400");
    // 4 units out of 10 leave 6, in the balance carried into month 04 as well. The cost stays at
    // 100, since (1000 - 400) / 6 = 100.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SANU04, SALDOU, VUCOSTO03 FROM TBLINVHB")), "4|6|6|100");
    // The counter moves from 41 to the 42 used in the number.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '15' AND MES = 3")), "42");
    EXPECT_EQ(form->tblContrapartida->recordCount(), 1);
    // The stock pane of the line's item: warehouse 01 with what is left.
    form->tblDetalle->first();
    form->tblExistencias->first();
    EXPECT_EQ(form->dbgExistencias->column(3).fieldName, QStringLiteral("TotalInv"));
    // The pane must agree with the stock after the exit: 6 units x 100 = 600.
    EXPECT_EQ(QStringLiteral("%1|%2|%3|%4")
                  .arg(form->tblExistencias->fieldByName(QStringLiteral("BDGAMIN"))->asString())
                  .arg(form->tblExistencias->fieldByName(QStringLiteral("Cantidad"))->asFloat())
                  .arg(form->tblExistencias->fieldByName(QStringLiteral("CostoUnit"))->asFloat())
                  .arg(form->tblExistencias->fieldByName(QStringLiteral("TotalInv"))->asFloat()),
              QStringLiteral("01|6|100|600"));

    // A saved line is never edited: it is deleted, with its offset line.
    form->tblDetalle->first();
    // The refusal shows its message and then aborts by exception, so the line never enters the
    // edit state.
    EXPECT_THROW(form->tblDetalle->edit(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro no puede ser modificado"))) << told();
}

// Goes through refusals at three moments: when the line is posted, when a single field is set, and
// when the offset account is missing. In each case the message is the only one shown, and at the
// end nothing has been written.
TEST_F(StockDocumentWindowsTest, RefusalsKeepTheLineForCorrection)
{
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    struct Case
    {
        const char* what;
        const char* item;
        const char* warehouse;
        double units;
        QString message;
    };
    // 11 is one more than the 10 in warehouse 01. Warehouse 02 exists but has no stock row for the
    // item, and its code closes the message.
    const Case cases[] = {
        {"more than the stock", "LOCAL", "01", 11, kAboveStockMessage},
        {"no stock in the warehouse", "LOCAL", "02", 1, kNoStockInWarehouseMessage + QStringLiteral("02")},
    };
    form->edtContrapartida->setText(QStringLiteral("613505"));
    form->tblMaestro->insert();
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    for (const Case& c : cases) {
        // Cleared for each case, because the comparison below is with the whole list of messages:
        // one left over would fail it.
        dialogs.clear();
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QString::fromLatin1(c.item));
        form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QString::fromLatin1(c.warehouse));
        form->tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(c.units);
        EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted) << c.what;
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.what;
        // Still inserting means the typed values are there to be corrected. The test then cancels,
        // so the next case does not append over an open line.
        EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << c.what;
        form->tblDetalle->cancel();
    }
    // Entry refusals, where they are typed.
    form->tblDetalle->append();
    // These are refused as the field is set, without waiting for the post, so both items can be
    // tried on the same open line.
    for (const auto& [item, message] : {std::pair{"NADA", "Artículo Inexistente"},
                                        std::pair{"GRUPO", "Artículo es de tipo General"}}) {
        dialogs.clear();
        EXPECT_THROW(form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QString::fromLatin1(item)),
                     data::OperationAborted);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(message)});
    }
    dialogs.clear();
    // Zero is refused along with negative quantities: the message asks for more than zero.
    EXPECT_THROW(form->tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(0), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La cantidad debe ser mayor a cero")});
    form->tblDetalle->cancel();

    // Without an offset account no line is saved.
    form->edtContrapartida->clear();
    // The account set for the earlier cases has just been emptied. Item and warehouse are valid
    // here, so the missing account is what stops the post.
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{kOffsetAccountRequired});
    form->tblDetalle->cancel();
    // No refused line left a row behind, neither its own nor an offset.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
}

// The item line, its offset, the stock and the header totals must be saved together or not at all.
// A failure is forced on the offset alone, all four are compared with their state before, and the
// same line is then posted again.
TEST_F(StockDocumentWindowsTest, AnOffsetLineThatCannotBeSavedLeavesTheItemLineUnsavedForAnotherTry)
{
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    // A good line of one unit first, so that the totals and the stock to be preserved are not
    // simply the starting ones.
    saveExit(form, {1});
    const std::string before = row(QStringLiteral("SELECT MCRU03, SALDOU, SALDOV FROM TBLINVHB")) + "/" +
                               row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC"));
    // The condition matches only rows without an item, so the item line itself is accepted and the
    // failure comes at its offset. The name refuse_offset is needed again below to lift the
    // refusal.
    test::RefuseWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_offset"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLKONTR"), QStringLiteral("NEW.CDGOINT = ''"));
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(2);
    EXPECT_ANY_THROW(form->tblDetalle->post());
    ASSERT_EQ(dialogs.texts().size(), 1) << told();
    // Only the start of the message is fixed, up to the carriage return; what follows it is not
    // compared.
    EXPECT_TRUE(dialogs.texts().first().startsWith(kOffsetInsertFailure + QLatin1Char('\r'))) << told();
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    // The flag must come down after a failed save too. Left up, the window would still report a
    // save in progress while the user corrects the line.
    EXPECT_FALSE(form->lineSaveInProgress());
    // The two rows are those of the first line; nothing of the failed one remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2);
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU, SALDOV FROM TBLINVHB")) + "/" +
                  row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")),
              before);

    // With the table writable again the same line saves whole.
    test::AllowWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_offset"), QStringLiteral("ZAV_T_TBLKONTR"));
    // The line is posted as it stands, with nothing typed again. 1 + 2 units at 100 give 300 on
    // each side, and two lines with their offsets give 4 rows.
    form->tblDetalle->post();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 4) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "300|300");
}

// An account that demands a third party asks for it until one is chosen;
// with no third party to choose, the line is refused and stays for another
// account instead of asking for ever.
TEST_F(StockDocumentWindowsTest, AThirdPartyDemandedWithNoneToChooseRefusesTheLine)
{
    // Done before the window opens. From here on account 613505 requires a third party, while the
    // test gives none to pick.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLKONCB SET PAGTCTA = ? WHERE CDGOCTA = '613505'"), {true});
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    form->edtContrapartida->setText(QStringLiteral("613505"));
    form->tblMaestro->insert();
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("613505"));
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    // One message in the list shows that the demand was made once and not repeated.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La Cuenta 613505 Requiere Código de Tercero")});
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    form->tblDetalle->cancel();
}

// Uses the probe above: saveExit posts one line, and the Down key is sent from inside that post.
// The flags tell whether the save was under way and whether the line stayed in insertion.
TEST_F(StockDocumentWindowsTest, DownIsHeldBackWhileALineSaves)
{
    // Built directly and not from the menu, because the menu would open the plain window and not
    // the probe. Create has to succeed before the window is used.
    auto form = std::make_unique<ProbedSalida>();
    ASSERT_TRUE(form->Create()) << told();
    saveExit(form.get(), {2});
    EXPECT_TRUE(form->savingSeen);
    EXPECT_TRUE(form->stillInserting) << "Down during the save started nothing";
    // Two rows are one item line and its offset, so the key neither saved the line twice nor added
    // another.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    EXPECT_FALSE(form->lineSaveInProgress());
}

// The date proposed keeps today's day of the month but takes month and year from the session
// period, limited to the period's last day.
TEST_F(StockDocumentWindowsTest, ANewDocumentIsDatedInTheSessionPeriod)
{
    struct Case
    {
        const char* month;
        QDate start, end, expected;
    };
    // The expected dates follow the clock, so the test gives a result on any day. Run on the 30th,
    // it expects 30 March 2024 but 29 February 2024.
    const int today = QDate::currentDate().day();
    const Case cases[] = {
        {"03", QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 3, today)},
        // February has no day beyond the 29th: the month's last day.
        {"02", QDate(2024, 2, 1), QDate(2024, 2, 29), QDate(2024, 2, std::min(today, 29))},
        {"13", QDate(2024, 12, 31), QDate(2024, 12, 31), QDate(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        // The period is global and is set before the window is created. Month 13 starts and ends
        // on 31 December, which leaves a single possible date whatever today is.
        gParams.Month = QString::fromLatin1(c.month);
        gParams.PeriodStart = c.start;
        gParams.PeriodEnd = c.end;
        auto form = std::make_unique<TfmSalidaInv>();
        ASSERT_TRUE(form->Create()) << told();
        form->tblMaestro->insert();
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(), c.expected) << c.month;
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(), QString::fromLatin1(c.month))
            << c.month << ": a monthly source's prefix is the session month";
        // The header is given up unsaved, so no document is left for the next period's window.
        form->tblMaestro->cancel();
    }
}

TEST_F(StockDocumentWindowsTest, TheSourceNavigatorListsThePeriodsDocumentsOfEachSource)
{
    // Number 100001 appears four times: a document is told apart by source and prefix together
    // with its number. Only prefix 03 belongs to the session month, so FEBRERO must never be
    // listed.
    insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT"},
           {{"15", "03", "100001", QDate(2024, 3, 5), "MARZO UNO"},
            {"15", "03", "100002", QDate(2024, 3, 9), "MARZO DOS"},
            {"15", "02", "100001", QDate(2024, 2, 9), "FEBRERO"},
            {"16", "03", "100001", QDate(2024, 3, 9), "OBRA"},
            {"13", "03", "100001", QDate(2024, 3, 9), "DEVOLUCION"}});
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    // Walks the header dataset from the first row to the end, which moves its cursor, and sorts
    // the result so that the order of the rows does not matter.
    auto listed = [form] {
        QStringList out;
        for (form->tblMaestro->first(); !form->tblMaestro->eof(); form->tblMaestro->next())
            out << form->tblMaestro->fieldByName(QStringLiteral("DESCDCT"))->asString();
        out.sort();
        return out;
    };
    form->tblFuente->first();
    EXPECT_EQ(form->tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString(), QStringLiteral("15"));
    EXPECT_EQ(listed(), (QStringList{"MARZO DOS", "MARZO UNO"}));
    // Moving the source is enough: the header dataset follows it, and is listed again without
    // being reopened.
    form->DBNavigator3->btnClick(ui::DBNavigator::Next);
    EXPECT_EQ(listed(), QStringList{"OBRA"});
    form->tblFuente->last();
    // Three sources are seeded; 13 is left out because its class is not that of exits.
    EXPECT_EQ(form->tblFuente->recordCount(), 2) << "only the exit sources are offered";
}

// Two lines give four rows in TBLKONTR, and all four must appear both on the page and in the text
// twin. The second click checks that a print already open is reused.
TEST_F(StockDocumentWindowsTest, ThePrintShowsEveryLineAndIsBroughtForwardWhenOpen)
{
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    saveExit(form, {2, 3});
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 4) << told();
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QStringLiteral("Salidas de Inventario"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    // An item line prints its account and item joined by a dash, an offset line its account alone.
    // The list's count compares whole texts, so 613505 is counted only where it stands by itself.
    EXPECT_EQ(texts.count(QStringLiteral("143501-LOCAL")), 2) << texts.join('|').toStdString();
    EXPECT_EQ(texts.count(QStringLiteral("613505")), 2) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("CONSUMO INTERNO"))) << "the source names the document";
    EXPECT_FALSE(texts.contains(QStringLiteral("Cliente: "))) << "no customer, no customer line";

    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value());
    const QString text = QString::fromLatin1(*twin);
    // Here count looks for the text anywhere in one long string, so columns around it make no
    // difference.
    EXPECT_EQ(text.count(QStringLiteral("143501-LOCAL")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("613505")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NUMERO ORDEN :")));

    form->tbtImprimir->click();
    // The list covers all open previews, so a second one with the same title would make it 2.
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1) << "the open preview is brought forward";
}

// Deleting must undo exactly what saving did: rows, header totals, stock and counter. It is
// checked first for one line of two, then for the whole document.
TEST_F(StockDocumentWindowsTest, DeletingALineAndThenTheDocumentTakesEverythingBackAndReleasesItsNumber)
{
    // Taken before any document exists; the stock must read the same again at the end.
    const std::string stockBefore = row(QStringLiteral("SELECT MCRU03, SANU04, SALDOU, SALDOV FROM TBLINVHB"));
    TfmSalidaInv* form = open();
    ASSERT_NE(form, nullptr);
    saveExit(form, {2, 3});
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 4) << told();
    // 2 and 3 units at 100 make 200 + 300 = 500 on each side.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, SUDBDCT, SUCRDCT FROM TBLKONDC")), "100042|500|500");

    // The first line goes with its own offset line (the one of 200).
    form->tblDetalle->first();
    // The answer has to be queued before the delete, which asks for confirmation while it runs.
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    // The offset left is the 300 of the second line, so the right one went with the first.
    EXPECT_EQ(row(QStringLiteral("SELECT VRDBMVK FROM TBLKONTR WHERE CDGOINT = ''")), "300");
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "300|300");
    // 5 units had gone out and 2 come back: 3 out, 7 left of the 10.
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU FROM TBLINVHB")), "3|7");

    // The document goes whole, and its number was the counter's last.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SANU04, SALDOU, SALDOV FROM TBLINVHB")), stockBefore);
    // 100042 was the last number given, so the counter goes back from 42 to 41 and the next exit
    // can take 42 again.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '15' AND MES = 3")), "41");
}

// The value of a return is proposed from the stock but may be changed, and it is the typed one
// that enters the stock, moves the average cost and, through the price list, the selling price.
TEST_F(StockDocumentWindowsTest, AReturnProposesTheWarehouseCostAndAveragesTheValueTyped)
{
    // Ten units at 100 in warehouse 01; a price list of base 1 at 20 %.
    insert("TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "MARGEN03", "VLRVTA03"},
           {{"LOCAL", "01", "01", "1", 20.0, 125.0}});
    auto* window = test::OpenFromMenu<TfmDevolucionInv>("TfmDevolucionInv", [this] { return told(); });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Devoluciones de Inventario"));
    window->edtContrapartida->setText(QStringLiteral("613505"));
    window->tblMaestro->insert();
    EXPECT_EQ(window->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("13"));
    window->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
    window->tblDetalle->append();
    window->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    window->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
    window->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(2);
    // Proposed as soon as the quantity is set: 2 units at the warehouse cost of 100.
    EXPECT_DOUBLE_EQ(window->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 200);
    EXPECT_EQ(window->tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143501"));
    // Typed over the proposal. At 220 a unit the return costs more than the stock, which makes the
    // average move.
    window->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(440);
    window->tblDetalle->post();
    // 10 + 2 = 12 units and 1000 + 440 = 1440 in value, so the new cost is 1440 / 12 = 120.
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, SALDOU, SALDOV, VUCOSTO03 FROM TBLINVHB")), "2|12|1440|120") << told();
    // A return turns the sides round: the item line is the debit and the offset the credit.
    EXPECT_EQ(row(QStringLiteral("SELECT VRCRMVK, ORITMVK FROM TBLKONTR WHERE CDGOINT = ''")), "440|13");
    // The margin is taken on the price: 100 / (1 - 0.20) gave the 125 seeded, and 120 / (1 - 0.20)
    // gives 150.
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP")), "150") << "the price follows the new cost";
}

// The return's value is proposed and may be typed over; what was typed
// stays when the cursor passes back over the quantity or the quantity is
// typed again.
TEST_F(StockDocumentWindowsTest, AValueTypedInAReturnStays)
{
    auto* form = test::OpenFromMenu<TfmDevolucionInv>("TfmDevolucionInv", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    startDocumentByKeys(form);
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    KeyTyping::type(QStringLiteral("LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtContrapartida, "leaving the warehouse goes to the offset account");
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "the offset account hands over to the lines");
    auto column = [form] { return form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).fieldName; };
    auto value = [form] { return form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(); };
    // The keys that follow go wherever the cursor is, so the test stops here if that is not the
    // quantity.
    ASSERT_EQ(column(), QStringLiteral("CANEMVI"));
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(value(), 200) << "2 at the warehouse cost of 100";
    // Types 440 as the value, goes back over the quantity, then changes it to 3, and returns the
    // value after each pass. Had the proposal been made again, it would read 200 and then 300.
    const auto [passed, retyped] = typeValueAndRevisitQuantity(QStringLiteral("440"), QStringLiteral("3"), value);
    EXPECT_DOUBLE_EQ(passed, 440) << "passing over the quantity";
    EXPECT_DOUBLE_EQ(retyped, 440) << "another quantity";
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("CLIENTE"));
    KeyTyping::press(Qt::Key_Return);
    // The new quantity is saved with the old typed value: 3 units for 440.
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, VRDBMVK FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")), "3|440") << told();
}

// A return brings value in with its units: a value below zero, typed or
// proposed from a stock whose value went below zero, is refused, as the
// stock would take in its size while the ledger takes it out.
TEST_F(StockDocumentWindowsTest, AReturnRefusesAValueBelowZero)
{
    // 2 units worth -200, a cost of -100 each, so a proposal from warehouse 02 is below zero
    // without anyone typing it.
    insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("02"), QStringLiteral("143511"), 2.0, -200.0, -100.0);
    TfmDevolucionInv* form = returnToItsQuantity();
    ASSERT_NE(form, nullptr);
    // One unit from warehouse 01 proposes 100, the value that must survive the refusal below.
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    // Messages from opening the window and typing so far are dropped, so the list holds only the
    // answer to the value.
    dialogs.clear();
    KeyTyping::type(QStringLiteral("-100"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{kReturnValueBelowZeroMessage}) << told();
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 100) << "the proposal stays";
    form->tblDetalle->cancel();

    // Proposed below zero: one unit at the warehouse's cost of -100.
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("02"));
    form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(1);
    // Setting the quantity does propose -100 and does not refuse it. That is left to the post,
    // which is why both the cell and the save need the check.
    ASSERT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), -100);
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{kReturnValueBelowZeroMessage}) << told();
    form->tblDetalle->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    // The stock of warehouse 02 keeps its units and its negative value, untouched by the refused
    // line.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE BDGAMIN = '02'")), "2|-200");
}

// A value its cell refused stays there selected: the next value typed takes
// its place, with no Backspace first.
TEST_F(StockDocumentWindowsTest, ACellTakesTheNextValueTypedAfterARefusedOne)
{
    TfmDevolucionInv* form = returnToItsQuantity();
    ASSERT_NE(form, nullptr);
    // The cases share one open line and follow the order of its columns: once 3 is accepted as
    // quantity, Enter moves to the value, where the second case begins. In another order the
    // column check would stop the test.
    const struct
    {
        const char* field;
        const char* refused;
        QString told;
        const char* then;
        double taken;
    } cases[] = {
        {"CANEMVI", "-1", QStringLiteral("La cantidad debe ser mayor de cero"), "3", 3},
        {"VRDBMVK", "-100", kReturnValueBelowZeroMessage, "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).fieldName, QLatin1String(c.field));
        dialogs.clear();
        KeyTyping::type(QString::fromLatin1(c.refused));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{c.told});
        KeyTyping::type(QString::fromLatin1(c.then));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QString::fromLatin1(c.field))->asFloat(), c.taken) << told();
    }
    form->tblDetalle->cancel();
}

// An item typed after a space is found without it, and so it is stored:
// stored with it, the line would name no item and its stock no row.
TEST_F(StockDocumentWindowsTest, AnItemTypedAfterASpaceIsStoredWithoutIt)
{
    auto* form = test::OpenFromMenu<TfmDevolucionInv>("TfmDevolucionInv", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    startDocumentByKeys(form);
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    // The leading space is what is tested; the search passes over it, and the stored code must not
    // keep it.
    KeyTyping::type(QStringLiteral(" LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("2"));
    // The first Enter leaves the quantity, the second accepts the proposed value and reaches the
    // last column.
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("CLIENTE"));
    KeyTyping::press(Qt::Key_Return);
    // The row is picked by its quantity and not by its item, so that a code stored with the space
    // would still be found and shown in the failure.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINT, CANEMVI FROM TBLKONTR WHERE CANEMVI <> 0")), "LOCAL|2") << told();
}

} // namespace

} // namespace stock_document_windows_test
