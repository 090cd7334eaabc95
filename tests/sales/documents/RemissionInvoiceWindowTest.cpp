// The invoice of remissions window on the inventory invoice window's
// company (customer C1 on credit line 01, source FV numbered by month; March
// 2024) with the remission "RM 00 000001" of C1, dated 1 March (a new invoice proposes the period's first day), of 10 of A
// and 2 of G: an invoice typed from the customer and the remission searched
// with F4 through two lines picked with F4, saved with its posting, printed
// and deleted; the repeated item answered No; the whole-remission button and
// an annulment giving the units back; instalments typed in "Cartera"
// keeping the lines as they are; a date of another month.
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/documents/TfmAddCuota.h"
#include "sales/documents/TfmFactRemision.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/RemissionInvoice.h"
#include "sales/rules/RemissionInvoiceRows.h"
#include "sales/rules/SalesDocument.h"
#include "sales/rules/ServiceInvoice.h"
#include "support/KeyTyping.h"
#include "support/RowsText.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace remission_invoice_window_test {

using namespace zav;
using namespace zav::test;

namespace {

class RemissionInvoiceWindowTest : public InventoryInvoiceFixture
{
protected:
    RemissionInvoiceWindowTest()
    {
        SalesCompany company(dm.AdsLocal());
        addRemission(company, QStringLiteral("000001"), QDate(2024, 3, 1), {{"A", "0", 10, 0, 0}, {"G", "0", 2, 0, 0}});
        RegisterForm<TfmFactRemision>(QStringLiteral("TfmFactRemision"));
    }
    TfmFactRemision* openRemission()
    {
        return OpenFromMenu<TfmFactRemision>("TfmFactRemision", [this] { return told(); });
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // Enter passes the columns the user cannot type in: the arrows reach them.
    static void arrowToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < grid->columnCount() && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Right);
        ASSERT_EQ(column(grid), field);
    }
    static void pressUntilFocus(const char* name)
    {
        for (int i = 0; i < 15 && KeyTyping::focusName() != name; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), name);
    }
    // A new header: source, series, customer, the remission searched with
    // F4 (its first pending line chosen), the payment form when given; then
    // the lines.
    void typeHeader(TfmFactRemision* form, const QString& payment = QStringLiteral("01"))
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(QStringLiteral("fv"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedRemision") << told();
        QString title;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&title] {
            title = SearchDialog().windowTitle();
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(title, QString::fromUtf8("Mercancía remisionada cliente : CLIENTE UNO"));
        // None: the payment form the customer gave the header stays.
        if (payment.isEmpty())
            return;
        pressUntilFocus("dblcbPago");
        KeyTyping::type(payment);
    }
    void toLines() { pressUntilFocus("dbgDetalle"); }
    // A new line: F4 on the item, the pending line rows down the list
    // chosen, then the quantity typed when given.
    void pickLine(TfmFactRemision* form, int row, const QString& quantity)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [row] {
            for (int i = 0; i < row; ++i)
                KeyTyping::press(Qt::Key_Down);
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        if (quantity.isEmpty())
            return;
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        KeyTyping::type(quantity);
    }
    // Enter from the last column the user types in stores the line.
    void storeLine(TfmFactRemision* form)
    {
        goToColumn(form->dbgDetalle, QStringLiteral("PIVAFAC"));
        KeyTyping::press(Qt::Key_Return);
    }
    QString remitted() { return zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC FROM TBLREMIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")); }
};

} // namespace

TEST_F(RemissionInvoiceWindowTest, AnInvoiceTypedThroughTwoPickedLinesIsSavedWithNoStockNorCost)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    // The remission gives the header its representative, zone and order.
    const QStringList header{factText(*form->tblMaestro, "NUMREMI"), factText(*form->tblMaestro, "CDGORPV"),
                             factText(*form->tblMaestro, "ZONAFAC"), factText(*form->tblMaestro, "PEDIPDC")};
    EXPECT_EQ(header.join(u'|').toStdString(), "RM00000001|V1|02|100020") << told();
    toLines();
    // 4 of the 10 of A, then G whole.
    pickLine(form, 0, QStringLiteral("4"));
    storeLine(form);
    pickLine(form, 1, QString());
    storeLine(form);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC, NUMREMI, SEQUFAC, COSTFAC, VTVTFAC FROM TBLFACIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("A:4:RM00000001:0:100:160000 G:2:RM00000001:0:100:80000"));
    EXPECT_EQ(remitted(), QStringLiteral("A:4 G:2"));

    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_TRUE(form->InvoicePosted());
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR), "
                                 "(SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA LIKE '14%' OR CDGOCTA LIKE '61%'), "
                                 "(SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOCTA LIKE '4135%'), "
                                 "(SELECT COUNT(*) FROM TBLKONDC), (SELECT COUNT(*) FROM TBLCLIFC)")),
              QStringLiteral("0|0|240000|1|1"));
    EXPECT_EQ(remitted(), QStringLiteral("A:4 G:2"));

    // The standard print, with the inventory invoice's lead text.
    form->PrintDocumentStandard();
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
    QStringList shown;
    const report::PageList& pages = TfrmPreview::openPreviews().first()->pages();
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const report::PagePrimitive& item : pages.page(p).items)
            shown << item.text;
    EXPECT_TRUE(shown.contains(kRemissionInvoiceLead)) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("REMITIDO G"))) << shown.join(u'|').toStdString();

    // Deleted, the remission gets its units back.
    dialogs.clear();
    dialogs.reply(Yes);
    try {
        form->tblMaestro->deleteRecord();
    } catch (const data::OperationAborted&) {
    }
    EXPECT_EQ(remitted(), QStringLiteral("A:0 G:0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT COUNT(*) FROM TBLFACCB), (SELECT COUNT(*) FROM TBLKONTR), "
                                 "(SELECT COUNT(*) FROM TBLCLIFC)")),
              QStringLiteral("0|0|0"));
}

TEST_F(RemissionInvoiceWindowTest, NoToTheRepeatedItemRefusesTheNextStoreUntilAKeyInAnotherColumn)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    pickLine(form, 0, QStringLiteral("4"));
    storeLine(form);
    // A again: a key typed in the reference column asks; No sends the
    // selection back to the item.
    pickLine(form, 0, QString());
    EXPECT_EQ(factText(*form->tblDetalle, "CDGOINV"), QStringLiteral("A"));
    dialogs.clear();
    dialogs.reply(No);
    arrowToColumn(form->dbgDetalle, QStringLiteral("REFEFAC"));
    KeyTyping::type(QStringLiteral("x"));
    EXPECT_EQ(dialogs.texts(), QStringList{kRemissionInvoiceRepeatedQuestion}) << told();
    EXPECT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    EXPECT_FALSE(form->FLineAccepted);
    // Stored with no key pressed: refused, silently.
    dialogs.clear();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(remitted(), QStringLiteral("A:4 G:0"));
    // A key in another column lets it go.
    KeyTyping::type(QStringLiteral("x"));
    EXPECT_TRUE(form->FLineAccepted);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(remitted(), QStringLiteral("A:10 G:0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("2"));
}

TEST_F(RemissionInvoiceWindowTest, TheWholeRemissionButtonOnlyWhileAHeaderWithARemissionIsInserted)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->sbFacPdc->isEnabled());
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(form->sbFacPdc->isEnabled());
    form->tblMaestro->cancel();
    typeHeader(form);
    ASSERT_TRUE(form->sbFacPdc->isEnabled()) << told();
    dialogs.reply(Ok);
    form->sbFacPdc->click();
    EXPECT_EQ(dialogs.texts().value(0), kRemissionInvoiceWholeQuestion) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC FROM TBLFACIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("A:10 G:2"))
        << told();
    EXPECT_EQ(remitted(), QStringLiteral("A:10 G:2"));
    // The header is stored now: no second fill.
    EXPECT_FALSE(form->sbFacPdc->isEnabled());
    EXPECT_EQ(form->tblMaestro->recordCount(), 1);
    // Annulled before its save, each line gives its units back.
    dialogs.clear();
    dialogs.reply(Yes);
    form->ToolButton1->click();
    EXPECT_EQ(remitted(), QStringLiteral("A:0 G:0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT DETFAC, SUBTFAC FROM TBLFACCB")), QStringLiteral("Anulado|0")) << told();
    // The inventory invoice's window, which would give its lines back to
    // the order instead of the remission, does not list it.
    TfmFactInv* inventory = open();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->tblMaestro->recordCount(), 0);
}

// The payment line and the shipping page's fields are named in messages and
// the list by the captions they stand beside.
TEST_F(RemissionInvoiceWindowTest, ThePaymentLineAndTheShippingFieldsAreNamedByTheirCaptions)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOLIN"))->displayLabel(), QStringLiteral("Forma Pago"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NOMBDSP"))->displayLabel(), QStringLiteral("Despachar a"));
}

TEST_F(RemissionInvoiceWindowTest, TheRemissionBilledWholeFallsDueOnItsCustomersTerms)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    // The payment form is not touched: the customer gave it his credit line
    // 01, thirty days.
    typeHeader(form, QString());
    EXPECT_EQ(form->dblcbPago->currentText(), QStringLiteral("01")) << told();
    dialogs.reply(Ok);
    form->sbFacPdc->click();
    EXPECT_EQ(dialogs.texts(), QStringList{kRemissionInvoiceWholeQuestion}) << told();
    ASSERT_EQ(remitted(), QStringLiteral("A:10 G:2")) << told();
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_TRUE(form->InvoicePosted()) << told();

    data::Table invoices(dm.AdsLocal());
    invoices.setTableName(QStringLiteral("TBLFACCB"));
    invoices.open();
    ASSERT_EQ(invoices.recordCount(), 1);
    const QDate date = invoices.fieldByName(QStringLiteral("FECHFAC"))->asDate();
    ASSERT_TRUE(date.isValid());
    EXPECT_EQ(factText(invoices, "CDGOLIN") + u'|' + factText(invoices, "TIPOLIN"), QStringLiteral("01|02"));
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("VCTOMFC"))->asDate(), date.addDays(30));
    data::Table receivable(dm.AdsLocal());
    receivable.setTableName(QStringLiteral("TBLCLIFC"));
    receivable.open();
    ASSERT_EQ(receivable.recordCount(), 1);
    EXPECT_EQ(factText(receivable, "FMPGMFC"), QStringLiteral("01"));
    EXPECT_EQ(receivable.fieldByName(QStringLiteral("VCTOMFC"))->asDate(), date.addDays(30));
}

TEST_F(RemissionInvoiceWindowTest, InstalmentsTypedInCarteraKeepTheLinesAsTheyAre)
{
    // C1 also buys on credit line 03, in instalments.
    SalesCompany(dm.AdsLocal())
        .add(QStringLiteral("TBLCLILC"), {{"CDGOCLI", "C1"}, {"CDGOLIN", "03"}, {"TIPLMLC", "03"}, {"PZMDMLC", 30}});
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("03"));
    toLines();
    pickLine(form, 0, QStringLiteral("4"));
    storeLine(form);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    ASSERT_EQ(factText(*form->tblMaestro, "TIPOLIN"), QStringLiteral("03"));
    EXPECT_EQ(remitted(), QStringLiteral("A:4 G:0")) << told();

    // Without instalments the invoice still takes a line.
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing());

    // One instalment of 100.000 typed in "Cartera".
    ASSERT_TRUE(form->pgcDetalle->isTabVisible(form->pgcDetalle->indexOf(form->tbsCartera)));
    form->pgcDetalle->setCurrentWidget(form->tbsCartera);
    form->pnlCartera->EdTotalCuotas->setFocus(Qt::MouseFocusReason);
    form->pnlCartera->EdTotalCuotas->selectAll();
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "stgCartera");
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCuota>(), [] {
        KeyTyping::press(Qt::Key_Return); // one instalment, as proposed
        KeyTyping::press(Qt::Key_Return); // the first
        KeyTyping::press(Qt::Key_Return); // due with the invoice
        EXPECT_EQ(KeyTyping::focusName(), "VlrCuota");
        KeyTyping::type(QStringLiteral("100000"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Down); // every 30 days
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "bbOk");
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(form->document().instalments.hasDataRows()) << told();
    EXPECT_EQ(form->pnlCartera->edTotalCartera->text(), QStringLiteral("100000,00"));

    // Back on the lines: a new line is refused and nothing is stored.
    form->pgcDetalle->setCurrentWidget(form->tbsArticulos);
    form->dbgDetalle->setFocus(Qt::MouseFocusReason);
    dialogs.clear();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(dialogs.texts(), QStringList{kInvoiceHasInstalmentsMessage}) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());
    // The stored line is not deleted either: the remission keeps its charge.
    dialogs.clear();
    dialogs.reply(Yes);
    form->tblDetalle->first();
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.texts().contains(kInvoiceInstalmentsLockMessage)) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC FROM TBLFACIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(" ")),
              QStringLiteral("A:4"));
    EXPECT_EQ(remitted(), QStringLiteral("A:4 G:0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTFAC FROM TBLFACCB")), QStringLiteral("160000"));

    // The plan's row deleted (Ctrl+D), lines may change again.
    form->pgcDetalle->setCurrentWidget(form->tbsCartera);
    form->pnlCartera->stgCartera->setFocus(Qt::MouseFocusReason);
    form->pnlCartera->stgCartera->setCurrentCell(1, 0);
    KeyTyping::press(Qt::Key_D, Qt::ControlModifier);
    ASSERT_FALSE(form->document().instalments.hasDataRows());
    form->pgcDetalle->setCurrentWidget(form->tbsArticulos);
    form->dbgDetalle->setFocus(Qt::MouseFocusReason);
    dialogs.clear();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(RemissionInvoiceWindowTest, ADateOfAnotherMonthIsRefused)
{
    TfmFactRemision* form = openRemission();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    form->ddFecha->setFocus();
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("10/04/2024"));
    form->dedCustOrd->setFocus();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialogs.texts().value(0), ServiceInvoice::kDateOutsidePeriodMessage) << told();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate().month(), 3);
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("15/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate(), QDate(2024, 3, 15)) << told();
}

} // namespace remission_invoice_window_test
