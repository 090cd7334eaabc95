// The consignment invoice window on the inventory invoice window's company
// (customer C1 on credit line 01, source FV numbered by month; March 2024)
// with C1's consignments of sales/rules/ConsignmentRulesFixture.h (exit
// SC03000001: A seq 0, 4 worth 400, and A seq 1, 3 worth 1,000; exit
// SC03000002: G, 2 worth 500): an invoice typed from the customer and the
// exit searched with F4 through lines picked with F4, one of the other exit,
// saved with its posting; a quantity above what the picked line has
// pending; a date of another month; a saved invoice refusing lines and
// concepts.
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/documents/TfmFactCons.h"
#include "sales/rules/ConsignmentInvoice.h"
#include "sales/rules/ConsignmentRulesFixture.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/ServiceInvoice.h"
#include "support/KeyTyping.h"
#include "support/RowsText.h"

#include <QTabWidget>
#include <QToolButton>

namespace consignment_invoice_window_test {

using namespace zav;
using namespace zav::test;

namespace {

// Adds C1's consignments to the invoice company, and the steps the tests type in order:
// typeHeader, toLines, then pickLine and storeLine for each line. The steps lean on the focus the
// previous one left, so they can't be freely reordered. consigned shows what each step took from
// the consignments or gave back.
class ConsignmentInvoiceWindowTest : public InventoryInvoiceFixture
{
protected:
    ConsignmentInvoiceWindowTest()
    {
        SalesCompany company(dm.AdsLocal());
        ConsignmentCompany::addConsignments(company, *dm.AdsLocal());
        RegisterForm<TfmFactCons>(QStringLiteral("TfmFactCons"));
    }
    TfmFactCons* openConsignment() { return OpenFromMenu<TfmFactCons>("TfmFactCons", [this] { return told(); }); }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // The limit of 14 turns a cell that won't let go into a failed assertion that names the column
    // reached.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // Walks the header as a user does, with Enter, so each field passed runs its own checks. If
    // one of them holds the focus, the assertion names the field where it stopped.
    static void pressUntilFocus(const char* name)
    {
        for (int i = 0; i < 15 && KeyTyping::focusName() != name; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), name);
    }
    // A new header: source, series, customer, the exit searched with F4
    // (its first pending line chosen), the payment form.
    void typeHeader(TfmFactCons* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(QStringLiteral("fv"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        // The customer has to be accepted before the exit is searched: the title of the search
        // carries the customer's name, which is checked below.
        KeyTyping::type(QStringLiteral("c1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo") << told();
        QString title;
        // Set up before F4, since the search is modal and the key press returns only after it has
        // closed.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&title] {
            title = SearchDialog().windowTitle();
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(title, kConsignmentPickCaption + QStringLiteral("CLIENTE UNO"));
        pressUntilFocus("dblcbPago");
        // Left typed but not yet confirmed; the first Enter of toLines leaves the field.
        KeyTyping::type(QStringLiteral("01"));
    }
    void toLines() { pressUntilFocus("dbgDetalle"); }
    // A new line: F4 on the item, the pending line rows down the list
    // chosen, then the quantity typed when given.
    void pickLine(TfmFactCons* form, int row, const QString& quantity)
    {
        // Storing the previous line may already have opened a new row. Only when none is open does
        // a key start one: Down on an empty grid, Insert otherwise.
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
        // row counts from 0 in the list as it stands at that moment. With everything pending, 0 is
        // A seq 0, 1 is A seq 1 and 2 is G.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [row] {
            for (int i = 0; i < row; ++i)
                KeyTyping::press(Qt::Key_Down);
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        // Without a quantity the line keeps all the units the picked consignment line has pending,
        // for example the 2 of G.
        if (quantity.isEmpty())
            return;
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        // Stays in the cell unconfirmed, and is checked when the next Enter leaves it, in
        // storeLine or in the test itself.
        KeyTyping::type(quantity);
    }
    // Enter on NOTAS stores the row and can open a blank one after it, so the tests press Escape
    // once their last line is in.
    void storeLine(TfmFactCons* form)
    {
        goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
        KeyTyping::press(Qt::Key_Return);
    }
    // Each consignment line's pending units and value and units invoiced.
    QString consigned()
    {
        // A0:2:200:2 reads as item A seq 0 with 2 units worth 200 still pending and 2 invoiced.
        // The rows come in the order they were written, so the text can be compared whole.
        return zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV || SEQUPDC, SALDOU, SALDOV, CADSPDC FROM TBLPDCIT WHERE ULUSPDC = 'CONSIGNADO'") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" "));
    }
};

} // namespace

// Takes one invoice through its whole life: lines from two exits, the save with its posting, and
// the annulment that gives everything back. The balances after the annulment are compared with the
// starting ones.
TEST_F(ConsignmentInvoiceWindowTest, AnInvoiceTypedFromCustomerAndExitThroughPickedLinesIsSavedOutOfConsignedStock)
{
    TfmFactCons* form = openConsignment();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    // The order 100030 was not typed; it came with the exit chosen in the search.
    EXPECT_EQ(factText(*form->tblMaestro, "SAL_CONS") + u'|' + factText(*form->tblMaestro, "PEDIPDC"),
              QStringLiteral("SC03000001|100030"))
        << told();
    toLines();
    // G of the other exit whole, then 2 of the 4 of A seq 0.
    pickLine(form, 2, QString());
    storeLine(form);
    pickLine(form, 0, QStringLiteral("2"));
    storeLine(form);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // Each line keeps the order and exit of the consignment it came from, whatever the header
    // says. The unit cost is the consignment's value over its units: 500 / 2 = 250 for G and 400 /
    // 4 = 100 for A.
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC, NPEDFAC, SEQUFAC, COSTFAC, VTVTFAC, SAL_CONS FROM TBLFACIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("G:2:100031:0:250:2000:SC03000002 A:2:100030:0:100:2000:SC03000001"));
    // The units leave the consignment when the line is stored, before the invoice is saved: A seq
    // 0 goes from 4 worth 400 to 2 worth 200, and G to nothing.
    EXPECT_EQ(consigned(), QStringLiteral("A0:2:200:2 A1:3:1000:0 G0:0:0:2"));

    // Queued before Ctrl+G because the question comes up while the key is being handled.
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_TRUE(form->InvoicePosted());
    // Debits equal credits, hence the 0. The 700 credited is the cost of both lines, 2 x 250 for G
    // and 2 x 100 for A. In TBLINVMC, A drops from 7 units worth 1,400 (4 of 400 and 3 of 1,000)
    // to 5 worth 1,200.
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR), "
                                 "(SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA IN ('143520', '143525')), "
                                 "(SELECT SALDOU FROM TBLINVMC WHERE CDGOINV = 'A'), "
                                 "(SELECT SALDOV FROM TBLINVMC WHERE CDGOINV = 'A'), "
                                 "(SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A'), "
                                 "(SELECT COUNT(*) FROM TBLKONDC), (SELECT COUNT(*) FROM TBLCLIFC)")),
              QStringLiteral("0|700|5|1200|10|1|1"))
        << told();

    // Annulled, the consignment lines get their units back.
    dialogs.clear();
    dialogs.reply(Yes);
    form->ToolButton1->click();
    EXPECT_EQ(consigned(), QStringLiteral("A0:4:400:0 A1:3:1000:0 G0:2:500:0")) << told();
    // The stock of A is back at 7 units worth 1,400. The invoice itself is kept and marked as
    // Anulado, not deleted.
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT SALDOU FROM TBLINVMC WHERE CDGOINV = 'A'), "
                                 "(SELECT SALDOV FROM TBLINVMC WHERE CDGOINV = 'A'), (SELECT DETFAC FROM TBLFACCB)")),
              QStringLiteral("7|1400|Anulado"));
}

// Asks for 5 of the 4 units pending on A seq 0, then for exactly 4, so both sides of the limit are
// covered.
TEST_F(ConsignmentInvoiceWindowTest, AQuantityAboveThePickedLinesPendingIsRefused)
{
    TfmFactCons* form = openConsignment();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    pickLine(form, 0, QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().value(0), kConsignmentInvoicePendingMessage) << told();
    // The refusal keeps the row open for correction, and neither the invoice lines nor the
    // consignments have changed.
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("0"));
    EXPECT_EQ(consigned(), QStringLiteral("A0:4:400:0 A1:3:1000:0 G0:2:500:0"));
    // The 4 it holds go: the 5 typed still in the cell is rubbed out.
    dialogs.clear();
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CANSFAC"));
    // One Backspace is enough for the single digit 5; left there, it would join the 4 typed next.
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("4"));
    storeLine(form);
    // Exactly what was pending is accepted, and leaves the line with no units, no value and 4
    // invoiced.
    EXPECT_EQ(consigned(), QStringLiteral("A0:0:0:4 A1:3:1000:0 G0:2:500:0")) << told();
}

// The exit in the header doesn't bind the lines: SC03000002 is typed, yet the line picked comes
// from SC03000001.
TEST_F(ConsignmentInvoiceWindowTest, AnExitTypedByHandTakesItsOrderAndThePickListOffersEveryPendingLine)
{
    TfmFactCons* form = openConsignment();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("fv"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("c1"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo") << told();
    KeyTyping::type(QStringLiteral("sc03000002"));
    pressUntilFocus("dblcbPago");
    KeyTyping::type(QStringLiteral("01"));
    // Typed by hand in small letters, the exit is still found and brings its order, 100031, as the
    // search does.
    EXPECT_EQ(factText(*form->tblMaestro, "SAL_CONS") + u'|' + factText(*form->tblMaestro, "PEDIPDC"),
              QStringLiteral("SC03000002|100031"))
        << told();
    toLines();
    // The first pending line of the customer is of the other exit.
    pickLine(form, 0, QStringLiteral("1"));
    storeLine(form);
    // The line carries the order and exit of its own consignment, not those of the header.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV || ':' || NPEDFAC || ':' || SAL_CONS FROM TBLFACIT")),
              QStringLiteral("A:100030:SC03000001"))
        << told();
    EXPECT_EQ(consigned(), QStringLiteral("A0:3:300:1 A1:3:1000:0 G0:2:500:0"));
    // Deleted before the save, the line gives its unit back.
    dialogs.clear();
    dialogs.reply(Yes);
    // Makes the stored line current, since the navigator's Delete acts on the current row; storing
    // it may have left a blank row after it.
    form->tblDetalle->first();
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(consigned(), QStringLiteral("A0:4:400:0 A1:3:1000:0 G0:2:500:0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("0"));
}

TEST_F(ConsignmentInvoiceWindowTest, ADateOfAnotherMonthIsRefused)
{
    TfmFactCons* form = openConsignment();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    form->ddFecha->setFocus();
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("10/04/2024"));
    // Leaving the date is what has it checked. The focus is moved from code, so the event loop is
    // run a few times before the message is read, to let pending events be handled.
    form->dedCustOrd->setFocus();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialogs.texts().value(0), ServiceInvoice::kDateOutsidePeriodMessage) << told();
    // The table is read, not the text on screen: the April date never reached the invoice, which
    // is still in March.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate().month(), 3);
    // selectAll doesn't move the focus, so the typing that follows relies on the refusal having
    // brought it back to the date.
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("15/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate(), QDate(2024, 3, 15)) << told();
}

// Once the invoice is saved, three ways of changing it are tried: a new concept, a new line and
// the deletion of a line. Each must be refused with its message and leave the consignment as the
// save left it.
TEST_F(ConsignmentInvoiceWindowTest, ASavedInvoiceTakesNoMoreLinesNorConcepts)
{
    TfmFactCons* form = openConsignment();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    // Takes the whole of A seq 1, 3 units worth 1,000, which the last check expects to stay
    // invoiced.
    pickLine(form, 1, QString());
    storeLine(form);
    KeyTyping::press(Qt::Key_Escape);
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(form->InvoicePosted()) << told();

    dialogs.clear();
    // The tab must be the current page before its grid can take the focus and receive Insert.
    form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
    form->dbgConceptos->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(dialogs.texts(), QStringList{kExistingInvoiceConceptMessage}) << told();
    EXPECT_FALSE(form->TblConcAdi->isEditing());
    form->pgcDetalle->setCurrentWidget(form->tbsArticulos);
    dialogs.clear();
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(dialogs.texts(), QStringList{kInvoiceClosedMessage}) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());
    // Nor is a line deleted from it.
    dialogs.clear();
    // A Yes is ready in case the deletion asks first, so it can't be the answer that stops it. The
    // message is therefore looked for among the texts and not compared as the only one.
    dialogs.reply(Yes);
    form->tblDetalle->first();
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.texts().contains(kDocumentClosedMessage)) << told();
    // A seq 1 still shows its 3 units as invoiced: a refused deletion gives nothing back, unlike
    // the deletion before the save.
    EXPECT_EQ(consigned(), QStringLiteral("A0:4:400:0 A1:0:0:3 G0:2:500:0"));
}

} // namespace consignment_invoice_window_test
