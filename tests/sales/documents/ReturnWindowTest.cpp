// The return window typed from the keyboard on the returns' company
// (sales/documents/ReturnWindowFixture.h: an invoice of C2 with 2 of A and
// 1 of G; March 2024): a return typed from its customer and invoice through
// a returned line and saved with its confirmation; the quantity above what
// is still returnable; a return without invoice asked for; the save's
// instalment checks; Ctrl+Enter to the instalments.
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/documents/ReturnWindowFixture.h"
#include "sales/documents/ConfirmedSaveTyping.h"
#include "sales/documents/TfmDevVentas.h"
#include "sales/rules/SalesReturn.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace return_window_test {

using namespace zav;
using namespace zav::test;

namespace {

class ReturnWindowTest : public ReturnWindowFixture
{
protected:
    TfmDevVentas* open() { return OpenFromMenu<TfmDevVentas>("TfmDevVentas", [this] { return told(); }); }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }

    // A new header typed from its source to the invoice, then into the grid.
    void typeHeader(TfmDevVentas* form, const QString& invoiceText)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(QStringLiteral("dv"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedNumber");
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c2"));
        for (int i = 0; i < 12 && KeyTyping::focusName() != "dedFactura"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedFactura") << told();
        KeyTyping::type(invoiceText);
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // In the grid: a new line with the item typed, then Enter to the
    // quantity column.
    void startLine(TfmDevVentas* form, const QString& item)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item);
        for (int i = 0; i < form->dbgDetalle->columnCount() && column(form->dbgDetalle) != "CANTIDAD"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CANTIDAD"));
    }
    // On "Miscelaneos": a new concept row with its code typed, on to the
    // row's end, which saves it; the next new row is dropped.
    void typeConcept(TfmDevVentas* form, const QString& code)
    {
        form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
        form->dbgConceptos->setFocus();
        KeyTyping::press(form->TblConcAdi->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->TblConcAdi->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(form->dbgConceptos), QStringLiteral("CDGOCON"));
        KeyTyping::type(code);
        for (int i = 0; i < 8 && column(form->dbgConceptos) != "PIVACON"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(form->dbgConceptos), QStringLiteral("PIVACON"));
        KeyTyping::press(Qt::Key_Return);
        if (form->TblConcAdi->state() == data::DatasetState::Insert && !form->TblConcAdi->modified())
            KeyTyping::press(Qt::Key_Escape);
    }
    // Enter to the line's end saves it; the grid then starts a new line,
    // which is left.
    void finishLine(TfmDevVentas* form)
    {
        const int before = row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")).toInt();
        for (int i = 0; i <= form->dbgDetalle->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert &&
                        row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")).toInt() == before;
             ++i)
            KeyTyping::press(Qt::Key_Return);
        if (row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")).toInt() > before &&
            form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
    }
};

} // namespace

TEST_F(ReturnWindowTest, AReturnTypedFromCustomerAndInvoiceThroughALineAndSavedPostsIt)
{
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, invoice.text());
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PEDIDO"))->asString(), QStringLiteral("100007"));

    // More than the invoice line still has is refused, naming what it has.
    startLine(form, QStringLiteral("a"));
    KeyTyping::type(QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().contains(ReturnQuantityLimitMessage(2, 2))) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")), QStringLiteral("0"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_Escape);
    if (form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Escape);

    startLine(form, QStringLiteral("a"));
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("2"));
    finishLine(form);
    ASSERT_NE(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, CDGOCLI, FACTURA, SUBTOTAL FROM TBLDEVCB")),
              QStringLiteral("DV|00|100001|C2|") + invoice.text() + QStringLiteral("|300"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, CANTIDAD, VUVTDEV, SEQUDEV, VCSTDEV FROM TBLDEVIT")),
              QStringLiteral("A|2|150|0|200"));
    // The goods are back in stock with the line.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("10"));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    EXPECT_FALSE(form->DBNavigator1->isButtonEnabled(ui::DBNavigator::Cancel));

    // The save, confirmed, posts it.
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts().value(0), kReturnPostQuestion) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'DV'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV'")),
              QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT BACKFAC FROM TBLFACIT WHERE CDGOINV = 'A'")), QStringLiteral("2"));

    // Posted: no line may be added.
    dialogs.clear();
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_TRUE(dialogs.texts().contains(kReturnNotOpenMessage)) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());

    // Deleted, everything comes back.
    dialogs.clear();
    dialogs.reply(Yes).reply(Yes);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVCB")), QStringLiteral("0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT BACKFAC FROM TBLFACIT WHERE CDGOINV = 'A'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("8"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'DV'")), QStringLiteral("0"));
}

// The returns account demanding a cost centre (as the demo chart's 417505
// does): the confirmed save warns of it and asks it before anything is
// written. Declined, nothing of the return is posted and it is not taken
// for posted: saved again and answered, it posts whole.
TEST_F(ReturnWindowTest, TheConfirmedSaveAsksTheCostCentreOfTheReturnsAccountAndPostsWhole)
{
    ts.store()->execute(QStringLiteral("UPDATE TBLKONCB SET IFCCTO = ? WHERE CDGOCTA = '4180'"), {true});
    ReturnCompany(dm.AdsLocal()).add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "001"}, {"NOMBCCTO", "VENTAS"}});
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, invoice.text());
    startLine(form, QStringLiteral("a"));
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("2"));
    finishLine(form);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")), QStringLiteral("1")) << told();

    const auto save = [this](const QString& code) {
        EXPECT_TRUE(TypeConfirmedSave(dialogs, code)) << told();
        EXPECT_EQ(dialogs.texts().mid(0, 2),
                  QStringList({kReturnPostQuestion, QStringLiteral("Cuenta 4180 requiere Centro de Costo")}));
        EXPECT_FALSE(dialogs.texts().contains(kReturnAlreadyPostedMessage)) << told();
    };
    save(QString());
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'DV'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'DV'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT BACKFAC FROM TBLFACIT WHERE CDGOINV = 'A'")), QStringLiteral("0"));

    save(QStringLiteral("001"));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'DV'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT BACKFAC FROM TBLFACIT WHERE CDGOINV = 'A'")), QStringLiteral("2"));
    EXPECT_EQ(row(QStringLiteral("SELECT MIN(CDGOCCTO), MAX(CDGOCCTO) FROM TBLKONTR WHERE CDGOCTA = '4180'")),
              QStringLiteral("001|001"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV'")),
              QStringLiteral("0"));
}

TEST_F(ReturnWindowTest, ConceptsTypedOnTheOpenReturnMoveItsTotalsAndArePosted)
{
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->tbsMiscelaneos, nullptr);
    EXPECT_EQ(form->pgcDetalle->tabText(form->pgcDetalle->indexOf(form->tbsMiscelaneos)),
              QStringLiteral("Miscelaneos"));
    typeHeader(form, invoice.text());
    startLine(form, QStringLiteral("a"));
    KeyTyping::type(QStringLiteral("2"));
    finishLine(form);
    ASSERT_NE(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    const auto header = [form](const char* field) {
        return form->tblMaestro->fieldByName(QString::fromLatin1(field))->asFloat();
    };
    ASSERT_DOUBLE_EQ(header("SUBTOTAL"), 300);
    ASSERT_DOUBLE_EQ(header("VTIVDEV"), 57);

    // Freight, marked "C": 10 % of the 300 returned, with 19 % VAT, raises
    // the subtotal; prompt payment, a debit concept, 2 % of the same 300
    // (the base stays what the lines were at the first concept), lowers it.
    dialogs.clear();
    typeConcept(form, QStringLiteral("fl"));
    typeConcept(form, QStringLiteral("ds"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT FUENTE || PREFIJO || CBNTE, CDGOCON, DBCRIMP, BASE, VALOR, VIVACON FROM TBLDEVAD") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(",")),
              QStringLiteral("DV00100001:FL:C:300:30:5.7,DV00100001:DS:D:300:6:0"));
    EXPECT_DOUBLE_EQ(header("SUBTOTAL"), 324);
    EXPECT_DOUBLE_EQ(header("VTIVDEV"), 62.7);
    // The header stays the one being entered.
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);

    // With concepts saved, no more lines.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_TRUE(dialogs.texts().contains(kReturnConceptsSavedMessage)) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());

    // Deleting prompt payment gives its 6 back.
    dialogs.clear();
    form->TblConcAdi->last();
    ASSERT_EQ(form->TblConcAdi->fieldByName(QStringLiteral("CDGOCON"))->asString(), QStringLiteral("DS"));
    form->dbnConceptos->button(ui::DBNavigator::Delete)->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOCON FROM TBLDEVAD") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral("|"), QStringLiteral(",")), QStringLiteral("FL"));
    EXPECT_DOUBLE_EQ(header("SUBTOTAL"), 330);
    EXPECT_DOUBLE_EQ(header("VTIVDEV"), 62.7);

    // Saved with its posting: the header keeps the concept's amounts, the
    // freight is debited and the customer credited with the whole.
    form->dbgDetalle->setFocus();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTOTAL, VTIVDEV FROM TBLDEVCB")), QStringLiteral("330|62.7"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV'")),
              QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV' AND CDGOCTA = '4250'")),
              QStringLiteral("30"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV' AND CDGOCTA = '1305'")),
              QStringLiteral("392.7"))
        << told();
}

TEST_F(ReturnWindowTest, ALineWithoutInvoiceIsAskedFor)
{
    execute("UPDATE TBLCLICB SET VENDMCL = 'V1' WHERE CDGOCLI = 'C2'");
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QString());
    dialogs.reply(2);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts().value(0), kReturnWithoutInvoiceQuestion) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_FALSE(form->gReturnWithoutInvoice);

    dialogs.clear();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts().value(0), kReturnWithoutInvoiceQuestion) << told();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_TRUE(form->gReturnWithoutInvoice);
    EXPECT_FALSE(form->sbSrchFac->isVisible());
    // Any item, at the month's average cost once its warehouse is typed.
    KeyTyping::type(QStringLiteral("a"));
    for (int i = 0; i < 4 && column(form->dbgDetalle) != "BODEGA"; ++i)
        KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("COSTO"))->asFloat(), 100);
    KeyTyping::type(QStringLiteral("7"));
    finishLine(form);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, CANTIDAD, SEQUDEV, VCSTDEV FROM TBLDEVIT")),
              QStringLiteral("A|7|0|700"))
        << told();
}

// A line refused at its save leaves nothing in the figures the return
// posts: G x 2 at -5 refused, then A x 1 at 250 saved; the header saved by
// the next Insert holds that one line, and posted, the voucher balances with
// the customer credited for what came back.
TEST_F(ReturnWindowTest, ARefusedLineLeavesNothingInTheTotalsTheReturnPosts)
{
    execute("UPDATE TBLCLICB SET VENDMCL = 'V1' WHERE CDGOCLI = 'C2'");
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QString());
    const auto typeLine = [&](const QString& item, const QString& quantity, const QString& price) {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item);
        for (int i = 0; i < 4 && column(form->dbgDetalle) != "BODEGA"; ++i)
            KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CANTIDAD"));
        KeyTyping::type(quantity);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("VUVTDEV"));
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::type(price);
        finishLine(form);
    };
    dialogs.reply(1);
    typeLine(QStringLiteral("g"), QStringLiteral("2"), QStringLiteral("-5"));
    EXPECT_TRUE(dialogs.texts().contains(kReturnUnitValueMessage)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT")), QStringLiteral("0"));
    dialogs.clear();
    if (form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Escape);
    // The header being entered again after the refusal asks again.
    dialogs.reply(1);
    typeLine(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("250"));
    EXPECT_EQ(dialogs.texts(), QStringList{kReturnWithoutInvoiceQuestion}) << told();
    ASSERT_EQ(row(QStringLiteral("SELECT CDGOINV, CANTIDAD, VTVTDEV, VCSTDEV FROM TBLDEVIT")),
              QStringLiteral("A|1|250|100"));
    // The next line's Insert saves the header as it stands.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    if (form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTOTAL, VTDSDEV, VTIVDEV, COSTO FROM TBLDEVCB")),
              QStringLiteral("250|0|47.5|100"))
        << told();
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV'")),
              QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV' AND CDGOCTA = '1305'")),
              QStringLiteral("297.5"))
        << told();
}

TEST_F(ReturnWindowTest, TheSaveChecksTheInstalments)
{
    // An invoice in instalments (kind 3): the return's credit must be split
    // or crossed.
    const InvoiceKey credit = ReturnCompany(dm.AdsLocal()).invoice({{"A", 1, 150, 100}}, "C2", "03");
    TfmDevVentas* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, credit.text());
    startLine(form, QStringLiteral("a"));
    KeyTyping::type(QStringLiteral("1"));
    finishLine(form);
    ASSERT_NE(form->tblDetalle->state(), data::DatasetState::Insert) << told();

    // Ctrl+Enter in the grid opens the instalments at "Total Cuotas".
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(form->pgcDetalle->currentWidget(), form->tbsCartera);
    EXPECT_EQ(KeyTyping::focusName(), "EdTotalCuotas");

    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().contains(kReturnCreditCustomerMessage)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'DV'")), QStringLiteral("0"));

    // More applied to the instalments than the return is worth.
    dialogs.clear();
    form->document().instalments.AddInstalmentRow();
    form->document().instalments.SetInstalmentRow(
        {credit.source, credit.prefix, credit.number, QStringLiteral("10/03/2024"), QStringLiteral("1/1"),
         QStringLiteral("999999")},
        form->document().instalments.currentRow());
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().contains(kReturnInstalmentsDifferMessage)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'DV'")), QStringLiteral("0"));
}

} // namespace return_window_test
