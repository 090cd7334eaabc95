// The inventory invoice window on the posting rules' company (customer C1,
// items A and G in warehouse 01, source FV numbered by month, the order
// 100007 of C1; March 2024), typed from the keyboard: a typed invoice that
// writes its own order and is saved after its question; an invoice billing
// a customer order's line; the customer marked not to be sold to; a date of
// another month; the cost column; printing an invoice whose save failed.
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDisplay.h"
#include "sales/documents/TFmAutorizacion.h"
#include "sales/documents/TfmEditMemo.h"
#include "sales/documents/TfmFactInv.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/documents/InventoryInvoiceFixture.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QDir>
#include <QHeaderView>
#include <QFile>
#include <QGridLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QLabel>
#include <QToolButton>
#include <tuple>

namespace inventory_invoice_window_test {

using namespace zav;
using namespace zav::test;

namespace {

class InventoryInvoiceWindowTest : public InventoryInvoiceFixture
{
protected:
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new header typed from the source to the customer, then on to the lines.
    void typeHeader(TfmFactInv* form)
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
    }
    void toLines()
    {
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // A line typed from its item to its price and saved by leaving the row.
    void typeLine(TfmFactInv* form, const QString& item, const QString& quantity, const QString& price)
    {
        typeLineToPrice(form, item, quantity, price);
        goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
        KeyTyping::press(Qt::Key_Return);
    }
    // A new invoice whose one line, 2 of item a at 300, is saved and left.
    TfmFactInv* openWithOneLine()
    {
        TfmFactInv* form = open();
        if (!form)
            return nullptr;
        typeHeader(form);
        toLines();
        dialogs.reply(1);
        typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("300"));
        KeyTyping::press(Qt::Key_Escape);
        return form;
    }
    // A line typed from its item to its price, still being entered.
    void typeLineToPrice(TfmFactInv* form, const QString& item, const QString& quantity, const QString& price)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item);
        goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
        if (form->tblDetalle->fieldByName(QStringLiteral("BODEFAC"))->asString().isEmpty())
            KeyTyping::type(QStringLiteral("01"));
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        if (!quantity.isEmpty())
            KeyTyping::type(quantity);
        goToColumn(form->dbgDetalle, QStringLiteral("VUVTFAC"));
        if (!price.isEmpty())
            KeyTyping::type(price);
    }
    // A concept typed in the grid of "Miscelaneos": a new row, its code, its
    // base when given (else the one proposed), and on to the row's end,
    // which saves it; the next new row is dropped.
    void typeConcept(TfmFactInv* form, const QString& code, const QString& base)
    {
        form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
        form->dbgConceptos->setFocus();
        KeyTyping::press(form->TblConcAdi->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->TblConcAdi->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(code);
        goToColumn(form->dbgConceptos, QStringLiteral("BASE"));
        if (!base.isEmpty())
            KeyTyping::type(base);
        for (int i = 0; i < 6 && form->TblConcAdi->state() == data::DatasetState::Insert &&
                        form->TblConcAdi->modified();
             ++i)
            KeyTyping::press(Qt::Key_Return);
        if (form->TblConcAdi->state() == data::DatasetState::Insert && !form->TblConcAdi->modified())
            KeyTyping::press(Qt::Key_Escape);
    }
    // A click on a grid's column title, or on its current cell's button.
    static void clickTitle(ui::DBGrid* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }
    static void clickCellButton(ui::DBGrid* grid)
    {
        const QRect button = grid->cellButtonRect();
        ASSERT_FALSE(button.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, button.center());
    }
    static QString shownItems(ui::DBGrid* grid)
    {
        QStringList items;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            items << grid->model()->index(r, 0).data().toString().trimmed();
        return items.join(QLatin1Char(','));
    }

};

} // namespace

TEST_F(InventoryInvoiceWindowTest, ATypedInvoiceWritesItsOwnOrderAndPostsOnlyWhenTheSaveIsConfirmed)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    // The first line asks whether the invoice writes its own order.
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("300"));
    EXPECT_EQ(dialogs.texts().value(0), kOwnOrderQuestion) << told();
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, PEDIPDC, SUBTFAC, VTIVFAC FROM TBLFACCB")),
              QStringLiteral("100001|100001|600|114")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CAPDPDC, CADSPDC, ISATPDC FROM TBLPDCIT")), QStringLiteral("2|2|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT COSTFAC FROM TBLFACIT")), QStringLiteral("100"));

    // Nine more of A with two on the invoice already: fewer than ten in
    // stock. Then a price not above the cost, refused where it is typed.
    const struct
    {
        const char* quantity;
        const char* price;
        QString refusal;
    } refused[] = {{"9", "", kInvoiceStockShortMessage}, {"1", "100", kBelowCostMessage}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.quantity);
        dialogs.clear();
        KeyTyping::press(Qt::Key_Insert);
        KeyTyping::type(QStringLiteral("a"));
        goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
        KeyTyping::type(QStringLiteral("01"));
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        KeyTyping::type(QString::fromLatin1(r.quantity));
        KeyTyping::press(Qt::Key_Return);
        if (*r.price) {
            goToColumn(form->dbgDetalle, QStringLiteral("VUVTFAC"));
            KeyTyping::type(QString::fromLatin1(r.price));
            KeyTyping::press(Qt::Key_Return);
        }
        EXPECT_EQ(dialogs.texts().value(0), r.refusal) << told();
        for (int i = 0; i < 3 && form->tblDetalle->isEditing(); ++i)
            KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing());
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("1"));
    }

    // A concept on the page "Miscelaneos": freight, 10 % of the lines.
    dialogs.clear();
    typeConcept(form, QStringLiteral("fl"), QString());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCON, VALOR FROM TBLFACAD")), QStringLiteral("FL|60"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTFAC FROM TBLFACCB")), QStringLiteral("660"));

    // The save asks first: cancelled, nothing is posted.
    dialogs.clear();
    dialogs.reply(Cancel);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0"));
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE CBTEDCT = '100001'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR")), QStringLiteral("0"));
    // Neither its concepts nor its lines change any more.
    dialogs.clear();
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
}

TEST_F(InventoryInvoiceWindowTest, ASavedInvoiceIsAnnulledFromItsButtonAndItsStockComesBack)
{
    TfmFactInv* form = openWithOneLine();
    ASSERT_NE(form, nullptr);
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A'")), QStringLiteral("8"));

    // "Anular Factura": one question, then the lines, journal and header at
    // zero, the stock back, the number kept.
    dialogs.clear();
    dialogs.reply(Yes);
    form->ToolButton1->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Está seguro que desea Anular el Documento?")}) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, DETFAC, SUBTFAC, VTIVFAC, COSTFAC FROM TBLFACCB")),
              QStringLiteral("100001|Anulado|0|0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT CANSFAC, VTVTFAC, COSTFAC FROM TBLFACIT")), QStringLiteral("0|0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK), SUM(VRCRMVK) FROM TBLKONTR")), QStringLiteral("0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'A'")), QStringLiteral("10|1000"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3")), QStringLiteral("1"));
    EXPECT_TRUE(form->LblAnulada->isVisible()) << told();
    // The order the invoice wrote stays, pending again, and keeps its
    // number: the next invoice writes the next order.
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEPDC, CAPDPDC, CADSPDC, ISATPDC FROM TBLPDCIT")),
              QStringLiteral("100001|2|0|"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '100001'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13")), QStringLiteral("1"));
    dialogs.clear();
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("300"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(dialogs.texts(), QStringList{kOwnOrderQuestion}) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, PEDIPDC FROM TBLFACCB WHERE CBTEFAC = '100002'")),
              QStringLiteral("100002|100002"));
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(form->InvoicePosted()) << told();
}

TEST_F(InventoryInvoiceWindowTest, ADiscountOutsideZeroToAHundredIsRefusedInItsCell)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLineToPrice(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("300"));
    // An account number, a date's digits, a hair above a hundred: each is
    // refused where it is typed and the cell keeps what it held.
    for (const char* typed : {"240805", "1122026", "100.01"}) {
        SCOPED_TRACE(typed);
        goToColumn(form->dbgDetalle, QStringLiteral("PDESFAC"));
        dialogs.clear();
        KeyTyping::type(QString::fromLatin1(typed));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().contains(kDiscountOutOfRangeMessage)) << told();
        EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("PDESFAC"))->asFloat(), 0.0);
        for (int i = 0; i < 3 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Escape);
    }
    goToColumn(form->dbgDetalle, QStringLiteral("PDESFAC"));
    dialogs.clear();
    KeyTyping::type(QStringLiteral("100"));
    goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_FALSE(dialogs.texts().contains(kDiscountOutOfRangeMessage)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT PDESFAC, VTDSFAC FROM TBLFACIT")), QStringLiteral("100|600")) << told();
}

TEST_F(InventoryInvoiceWindowTest, ANewInvoiceShowsNoneOfTheLastOnesTotals)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    const QLabel* const figures[] = {form->lblSubTotal, form->lblIva, form->lblTotal, form->lblUtil};
    QStringList empty;
    for (const QLabel* l : figures)
        empty << l->text();
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("300"));
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT SUBTFAC FROM TBLFACCB")), QStringLiteral("600")) << told();
    ASSERT_NE(form->lblTotal->text(), empty.value(2));

    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    QStringList shown;
    for (const QLabel* l : figures)
        shown << l->text();
    EXPECT_EQ(shown, empty);
}

TEST_F(InventoryInvoiceWindowTest, TheTotalsStandUnderTheirCaptionsAndUnitPricesLookLikeAmounts)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    // Each figure of the totals is right-aligned under a caption aligned
    // the same way, in the same column.
    auto* totals = form->tbsArticulos->findChild<QGridLayout*>();
    ASSERT_NE(totals, nullptr);
    for (const QLabel* figure : {form->lblSubTotal, form->lblDescto, form->lblIva, form->lblTotal, form->lblUtil}) {
        SCOPED_TRACE(figure->objectName().toStdString());
        int row = -1, column = -1, rows = 0, columns = 0;
        totals->getItemPosition(totals->indexOf(figure), &row, &column, &rows, &columns);
        ASSERT_EQ(row, 1);
        auto* caption = qobject_cast<QLabel*>(totals->itemAtPosition(0, column)->widget());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(figure->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }
    // A unit price typed shows in the company's money look, as the amounts.
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("250000"));
    KeyTyping::press(Qt::Key_Escape);
    const data::Field* price = form->tblDetalle->fieldByName(QStringLiteral("VUVTFAC"));
    EXPECT_EQ(ui::FieldDisplay::mask(price), ui::FieldDisplay::currencyFormat());
    int priceColumn = -1;
    for (int c = 0; c < form->dbgDetalle->columnCount(); ++c)
        if (form->dbgDetalle->columnFieldName(c) == QLatin1String("VUVTFAC"))
            priceColumn = c;
    ASSERT_GE(priceColumn, 0);
    EXPECT_EQ(form->dbgDetalle->model()->index(0, priceColumn).data().toString().trimmed(),
              report::DisplayFormat::formatFloat(250000, ui::FieldDisplay::currencyFormat()).trimmed());
}

TEST_F(InventoryInvoiceWindowTest, AStoredInvoiceKeepsTheNumberItTookWhateverIsTypedOverIt)
{
    // Its number taken with its first line, the invoice is saved after
    // another number was typed over the stored one: the header kept the
    // number its lines and its counter hold.
    TfmFactInv* form = openWithOneLine();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(row(QStringLiteral("SELECT CBTEFAC FROM TBLFACCB")), QStringLiteral("100001")) << told();
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();
    form->dedNumber->setFocus();
    KeyTyping::press(Qt::Key_Home);
    KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC FROM TBLFACCB")), QStringLiteral("FV|03|100001"))
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT WHERE CBTEFAC <> '100001'")), QStringLiteral("0"));
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT DISTINCT CBTEMVK FROM TBLKONTR ORDER BY CBTEMVK"), {}, QStringLiteral("|"), QStringLiteral(",")), QStringLiteral("100001"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3")),
              QStringLiteral("1"));
}

TEST_F(InventoryInvoiceWindowTest, AHeaderBeingEnteredIsNotStoredWithoutItsLines)
{
    // A search typed on the invoices' list moves the list, which would
    // store the header being entered: an invoice is stored with its first
    // line, never alone, and takes no number before it.
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    KeyTyping::press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(KeyTyping::focusName(), "EdtBuscar") << told();
    dialogs.clear();
    KeyTyping::type(QStringLiteral("1"));
    EXPECT_EQ(dialogs.texts(), QStringList{kInvoiceWithoutLinesMessage}) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3")),
              QStringLiteral("0"));
}

TEST_F(InventoryInvoiceWindowTest, ACustomerWhoControlsCreditIsRefusedALineBeyondHisLimit)
{
    // C1 controls his credit: 5.000.000 on line 01, of which he owes
    // 708.300.
    const auto physical = [this](const char* table) { return ts.store()->schema(QString::fromLatin1(table))->physical; };
    ts.store()->execute(QStringLiteral("UPDATE ") + physical("TBLCLICB") + QStringLiteral(" SET VAL_CUPO = ? WHERE CDGOCLI = 'C1'"),
                        {true});
    ts.store()->execute(QStringLiteral("UPDATE ") + physical("TBLCLILC") + QStringLiteral(" SET VRCPMLC = ? WHERE CDGOCLI = 'C1'"),
                        {5000000.0});
    SalesCompany(dm.AdsLocal())
        .add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C1"}, {"CODKMFC", "1305"}, {"FMPGMFC", "01"}, {"TIDOMFC", "FV"},
                                          {"NUDOMFC", "000050"}, {"SAN04", 708300.0}, {"SALDO", 708300.0}});
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    // 4.500.000 and its VAT, 5.355.000: more than the 4.291.700 left.
    dialogs.clear();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("4500000"));
    EXPECT_TRUE(dialogs.texts().contains(
        QString::fromUtf8("El sistema ha validado el cupo del cliente para la línea 01") +
        QStringLiteral("\r\nEl cupo actual del cliente es de :  ") +
        report::DisplayFormat::formatFloat(4291700.0, gParams.ValueFormat)))
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT COUNT(*) FROM TBLFACCB), (SELECT COUNT(*) FROM TBLFACIT)")),
              QStringLiteral("0|0"));
    // Within what is left, the line is taken.
    KeyTyping::press(Qt::Key_Escape);
    dialogs.clear();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("3000000"));
    EXPECT_EQ(row(QStringLiteral("SELECT (SELECT COUNT(*) FROM TBLFACCB), (SELECT COUNT(*) FROM TBLFACIT)")),
              QStringLiteral("1|1"))
        << told();
}

TEST_F(InventoryInvoiceWindowTest, AnInvoiceBillsTheChosenOrdersPendingLine)
{
    SalesCompany company(dm.AdsLocal());
    company.add(QStringLiteral("TBLPDCIT"), {{"NUMEPDC", "100007"}, {"CDGOCLI", "C1"}, {"CDGOINV", "A"},
                                             {"SEQUPDC", "0"}, {"BODSPDC", "01"}, {"CAPDPDC", 10.0},
                                             {"CADSPDC", 4.0}, {"VUNIPDC", 300.0}, {"PIVAPDC", 19.0}});
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    KeyTyping::press(Qt::Key_Return);
    // "Buscar Pedido": the customer's order with pending lines.
    bool offered = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&offered] {
        offered = SearchDialog().windowTitle() == QStringLiteral("Seleccione Pedido");
        SearchDialog().accept();
    });
    form->sbSrchPedido->click();
    EXPECT_TRUE(offered);
    ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PEDIPDC"))->asString(), QStringLiteral("100007")) << told();
    EXPECT_TRUE(form->btnFactPedido->isEnabled());
    form->dbgDetalle->setFocus();
    // The item of the order proposes its pending units, price and warehouse.
    typeLine(form, QStringLiteral("a"), QString(), QString());
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CANSFAC, VUVTFAC, NPEDFAC, SEQUFAC FROM TBLFACIT")),
              QStringLiteral("6|300|100007|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC, ISATPDC FROM TBLPDCIT")), QStringLiteral("10|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCCB")), QStringLiteral("1"));
    // Deleting the new invoice gives the order line its units back.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC, ISATPDC FROM TBLPDCIT")), QStringLiteral("4|")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), QStringLiteral("0"));
}

TEST_F(InventoryInvoiceWindowTest, ADateOfAnotherMonthIsRefusedAndACustomerNotToBeSoldToNeedsAnAuthorisation)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    // A date of April on a March session goes back to March.
    form->ddFecha->setFocus();
    form->ddFecha->selectAll();
    KeyTyping::type(QStringLiteral("10/04/2024"));
    form->dedCustOrd->setFocus();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(dialogs.texts(), QStringList{kMonthChangeMessage}) << told();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHFAC"))->asDate().month(), 3);

    // Only an existing source of the invoices' class is taken.
    for (const auto& [source, refusal] : {std::pair{"21", "Fuente No Corresponde"}, std::pair{"zz", "Fuente Inexistente"}}) {
        dialogs.clear();
        form->dedFnte->setFocus();
        form->dedFnte->selectAll();
        KeyTyping::type(QString::fromLatin1(source));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts().value(0), QString::fromLatin1(refusal)) << told();
    }
    form->dedFnte->selectAll();
    KeyTyping::type(QStringLiteral("fv"));
    KeyTyping::press(Qt::Key_Return);

    // C1 marked not to be sold to: leaving the customer asks for an
    // authorisation, and without one the customer is typed again.
    data::Table customers(dm.AdsLocal());
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.open();
    ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C1")));
    customers.edit();
    customers.fieldByName(QStringLiteral("NOVTMCL"))->setAsBoolean(true);
    customers.post();
    dialogs.clear();
    form->dedCust->setFocus();
    bool asked = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmAutorizacion>(), [&asked] {
        asked = true;
        SalesAuthorizationDialog().reject();
    });
    KeyTyping::press(Qt::Key_Return);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(asked) << told();
    EXPECT_EQ(dialogs.texts().value(0), sales::kDoNotSellMessage) << told();
}

TEST_F(InventoryInvoiceWindowTest, TheCostColumnIsForPrivilegedUsersAndAnUnpostedInvoiceIsNotPrinted)
{
    SalesCompany company(dm.AdsLocal());
    company.add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FV"},
                                             {"PREFFAC", "03"},
                                             {"CBTEFAC", "100004"},
                                             {"CDGOCLI", "C1"},
                                             {"PEDIPDC", "100007"},
                                             {"FECHFAC", QDate(2024, 3, 5)}});
    // A consignment invoice and one without order are not listed.
    company.add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FV"}, {"PREFFAC", "03"}, {"CBTEFAC", "100005"},
                                             {"CDGOCLI", "C1"}, {"FECHFAC", QDate(2024, 3, 5)}});
    company.add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FV"}, {"PREFFAC", "03"}, {"CBTEFAC", "100006"},
                                             {"CDGOCLI", "C1"}, {"PEDIPDC", "100007"}, {"SAL_CONS", "S"},
                                             {"FECHFAC", QDate(2024, 3, 5)}});
    for (bool privileged : {false, true}) {
        SCOPED_TRACE(privileged);
        gParams.ExtensionFrom900 = privileged;
        TfmFactInv* form = open();
        ASSERT_NE(form, nullptr);
        const QStringList titles = [form] {
            QStringList t;
            for (const ui::GridColumn& c : form->dbgDetalle->columns())
                t << c.title;
            return t;
        }();
        EXPECT_EQ(titles.contains(QStringLiteral("Costo.")), privileged);
        EXPECT_EQ(form->tblMaestro->recordCount(), 1);
        dialogs.clear();
        form->tbtImprimir->click();
        EXPECT_EQ(dialogs.texts(), QStringList{kInvoiceNotPostedMessage}) << told();
        form->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(InventoryInvoiceWindowTest, F4PicksTheItemAndWarehouseAndTheOrderIsBilledWhole)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    for (const auto& [field, title] : {std::pair{"CDGOINV", "Seleccione un Artículo"},
                                       std::pair{"BODEFAC", "Seleccione una Bodega"}}) {
        goToColumn(form->dbgDetalle, QString::fromLatin1(field));
        QString shown;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&shown] {
            shown = SearchDialog().windowTitle();
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(shown, QString::fromUtf8(title));
    }
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A"));
    // The stock grid follows the line's item.
    EXPECT_EQ(form->TblExistencias->recordCount(), 1);
    EXPECT_EQ(form->TblExistencias->fieldByName(QStringLiteral("SANU04"))->asFloat(), 10);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("BODEFAC"))->asString(), QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
    form->tblMaestro->cancel();

    // "Facturar Pedido": each pending line's pending units; G, short of
    // stock, is left as it was.
    SalesCompany company(dm.AdsLocal());
    for (const auto& [item, ordered, dispatched] :
         {std::tuple{"A", 10.0, 4.0}, std::tuple{"G", 6.0, 1.0}})
        company.add(QStringLiteral("TBLPDCIT"), {{"NUMEPDC", "100007"}, {"CDGOCLI", "C1"}, {"CDGOINV", item},
                                                 {"SEQUPDC", "0"}, {"BODSPDC", "01"}, {"CAPDPDC", ordered},
                                                 {"CADSPDC", dispatched}, {"VUNIPDC", 1000.0}, {"PIVAPDC", 19.0}});
    dialogs.clear();
    typeHeader(form);
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { SearchDialog().accept(); });
    form->sbSrchPedido->click();
    ASSERT_TRUE(form->btnFactPedido->isEnabled()) << told();
    // The question, the shortage notice, the list accepted.
    dialogs.reply(Ok).reply(Ok).reply(Ok);
    form->btnFactPedido->click();
    EXPECT_EQ(dialogs.texts().value(0), kWholeOrderQuestion) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CANSFAC FROM TBLFACIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(",")), QStringLiteral("A:6"))
        << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, CADSPDC FROM TBLPDCIT") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(",")),
              QStringLiteral("A:10,G:1"));
    EXPECT_FALSE(form->btnFactPedido->isEnabled());
}

TEST_F(InventoryInvoiceWindowTest, InAZoneExemptOfVatEveryLineIsExemptAndTheSerialListOpens)
{
    ts.store()->execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLPARMX"))->physical +
                        QStringLiteral(" SET EXCIVA = ? WHERE CDGOPMX = '02'"),
                        {true});
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    EXPECT_TRUE(form->lblExenta->isVisibleTo(form));
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("300"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT GRAVAME, VTIVFAC FROM TBLFACIT")), QStringLiteral("E|0")) << told();

    // The serial list of the invoice: a title, then its serials.
    SalesCompany company(dm.AdsLocal());
    for (const char* serial : {"S1", "S2"})
        company.add(QStringLiteral("TBLSERIAL"), {{"FNTEFAC", "FV"}, {"PREFFAC", "03"}, {"CBTEFAC", "100001"},
                                                  {"CDGOINV", "A"}, {"SERIAL", serial}});
    const int before = TfrmPreview::openPreviews().size();
    form->ToolButton2->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), before + 1) << told();
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        p->close();
}

TEST_F(InventoryInvoiceWindowTest, ALinesNotesAreTypedInTheirEditorAndSavedWithIt)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    // A line of A with notes typed in their editor (F4 on the notes
    // column), kept with the line as it is saved.
    typeLine(form, QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("1000"));
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("1")) << told();
    typeLineToPrice(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("400"));
    goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
    bool edited = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEditMemo>(), [&edited] {
        edited = KeyTyping::focusName() == "dbmMemo1";
        KeyTyping::type(QStringLiteral("ENTREGAR EN PORTERIA"));
        KeyTyping::press(Qt::Key_A, Qt::AltModifier);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_TRUE(edited);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(row(QStringLiteral("SELECT TRIM(NOTAS) FROM TBLFACIT WHERE VUVTFAC = 400")),
              QStringLiteral("ENTREGAR EN PORTERIA")) << told();
    KeyTyping::press(Qt::Key_Escape);

    // On "Miscelaneos" a concept's base may be typed: freight (10 %) on
    // 2.500,50 of the invoice's 1.400.
    dialogs.clear();
    typeConcept(form, QStringLiteral("fl"), QStringLiteral("2500,50"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCON, BASE, VALOR FROM TBLFACAD")), QStringLiteral("FL|2500.5|250.05"));
    EXPECT_EQ(KeyTyping::focusName(), "dbgConceptos");
}

TEST_F(InventoryInvoiceWindowTest, LinesReorderOnATitleClickAndCellButtonsPickWhileTheStockFollows)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("1000"));
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("400"));
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("2")) << told();
    ASSERT_FALSE(form->tblDetalle->isEditing());

    // A title click orders the lines by customer and item, a second one
    // back as they were entered; the invoice's lines only, both times.
    EXPECT_EQ(shownItems(form->dbgDetalle), QStringLiteral("G,A"));
    clickTitle(form->dbgDetalle, 3);
    EXPECT_EQ(shownItems(form->dbgDetalle), QStringLiteral("A,G")) << told();
    EXPECT_EQ(form->tblDetalle->recordCount(), 2);
    clickTitle(form->dbgDetalle, 3);
    EXPECT_EQ(shownItems(form->dbgDetalle), QStringLiteral("G,A")) << told();

    // On a saved line only the notes carry their button; on a new line the
    // item's button opens the items, and the stock grid shows the item under
    // the dialog's cursor, then the line's again.
    form->dbgDetalle->setFocus();
    form->dbgDetalle->setSelectedIndex(0);
    EXPECT_TRUE(form->dbgDetalle->cellButtonRect().isEmpty());
    EXPECT_TRUE(form->dbgDetalle->cellButtonShown(12));
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    QStringList followed;
    QString shown;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&] {
        shown = SearchDialog().windowTitle();
        auto stockItem = [form] {
            return form->TblExistencias->isEmpty() ? QStringLiteral("-")
                                                   : form->TblExistencias->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        };
        followed << stockItem();
        SearchDialog().dbgSearch->setFocus();
        KeyTyping::press(Qt::Key_Down);
        followed << stockItem();
        KeyTyping::press(Qt::Key_Up);
        SearchDialog().accept();
    });
    clickCellButton(form->dbgDetalle);
    EXPECT_EQ(shown, QString::fromUtf8("Seleccione un Artículo"));
    EXPECT_EQ(followed, (QStringList{QStringLiteral("A"), QStringLiteral("B")})) << told();
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A"));
    EXPECT_EQ(form->TblExistencias->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed(), QStringLiteral("A"));
    // The warehouse's button.
    goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
    shown.clear();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&shown] {
        shown = SearchDialog().windowTitle();
        SearchDialog().accept();
    });
    clickCellButton(form->dbgDetalle);
    EXPECT_EQ(shown, QStringLiteral("Seleccione una Bodega"));
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing());

    // "Miscelaneos" is typed in place: the code picked with F4 proposes the
    // concept's base (the lines' 1.400) and value; a debit concept's VAT is
    // negated; an unknown code is refused where it is typed; a saved concept
    // is not changed.
    dialogs.clear();
    form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
    form->dbgConceptos->setFocus();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->TblConcAdi->state(), data::DatasetState::Insert) << told();
    shown.clear();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&shown] {
        shown = SearchDialog().windowTitle();
        SearchDialog().accept();
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(shown, QStringLiteral("Seleccione concepto a aplicar"));
    EXPECT_EQ(form->TblConcAdi->fieldByName(QStringLiteral("CDGOCON"))->asString(), QStringLiteral("FL")) << told();
    EXPECT_EQ(form->TblConcAdi->fieldByName(QStringLiteral("BASE"))->asFloat(), 1400);
    EXPECT_EQ(form->TblConcAdi->fieldByName(QStringLiteral("VALOR"))->asFloat(), 140);
    goToColumn(form->dbgConceptos, QStringLiteral("PIVACON"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Escape);
    typeConcept(form, QStringLiteral("dc"), QStringLiteral("1000"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOCON, BASE, VALOR, VIVACON FROM TBLFACAD") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral(":"), QStringLiteral(",")),
              QStringLiteral("FL:1400:140:26.6,DC:1000:100:-19"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUBTFAC, VTIVFAC FROM TBLFACCB")), QStringLiteral("1440|273.6")) << told();
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("zz"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{kConceptUnknownMessage});
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->TblConcAdi->isEditing());
    dialogs.clear();
    form->dbgConceptos->setSelectedIndex(3);
    ASSERT_EQ(column(form->dbgConceptos), QStringLiteral("BASE"));
    KeyTyping::type(QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{kSavedConceptMessage}) << told();
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACAD")), QStringLiteral("2"));
}

// A line typed without its item is told it lacks the item, not that the
// stock falls short, and the keyboard goes back to the item.
TEST_F(InventoryInvoiceWindowTest, ALineWithoutItsItemIsToldSoAndTheKeyboardGoesBackToTheItem)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
    KeyTyping::type(QStringLiteral("01"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
    dialogs.clear();
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("No ha definido artículo")}) << told();
    EXPECT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    EXPECT_EQ(KeyTyping::focusName(), "dbgDetalle");
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("0"));
}

// Ctrl+A in the cell of a line being typed selects the cell's text, as in
// any text: it neither saves the half-typed line nor moves to another
// invoice, and the next keys replace what the cell held.
TEST_F(InventoryInvoiceWindowTest, CtrlAInTheCellOfALineBeingTypedSelectsTheCellsText)
{
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("300"));
    typeLine(form, QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("1000"));
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    dialogs.clear();
    KeyTyping::type(QStringLiteral("a"));
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("g"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("G"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("100001"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("2"));
}

// The stock grid shows the item's stock in every warehouse as the posting
// left it: a confirmed save that takes units out of warehouse 02 shows
// them gone there, not only on the row the grid stands on (warehouse 01).
TEST_F(InventoryInvoiceWindowTest, TheStockGridShowsEveryWarehouseAsTheSaveLeftIt)
{
    {
        // A second warehouse with the accounts of the first, and 5 of A in it.
        data::Table warehouses(dm.AdsLocal());
        warehouses.setTableName(QStringLiteral("TBLPARWH"));
        warehouses.open();
        ASSERT_TRUE(warehouses.locate(QStringLiteral("CDGOWHS"), QStringLiteral("01")));
        QVariantList first;
        for (const data::Field* f : warehouses.fields())
            first << f->value();
        warehouses.append();
        for (int i = 0; i < first.size(); ++i)
            warehouses.fields().at(i)->setValue(first.at(i));
        warehouses.fieldByName(QStringLiteral("CDGOWHS"))->setAsString(QStringLiteral("02"));
        warehouses.post();
        SalesCompany(dm.AdsLocal()).stock(QStringLiteral("TBLINVHB"), QStringLiteral("A"), QStringLiteral("02"), 5, 500);
    }
    auto shown = [](ui::DBGrid* grid) {
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            rows << grid->model()->index(r, 0).data().toString().trimmed() + QLatin1Char('=') +
                        grid->model()->index(r, 1).data().toString().trimmed();
        return rows.join(QLatin1Char('|')).toStdString();
    };
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    toLines();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("a"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
    KeyTyping::type(QStringLiteral("02"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
    KeyTyping::type(QStringLiteral("2"));
    goToColumn(form->dbgDetalle, QStringLiteral("VUVTFAC"));
    KeyTyping::type(QStringLiteral("300"));
    goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT BODEFAC, CANSFAC FROM TBLFACIT")), QStringLiteral("02|2")) << told();
    EXPECT_EQ(shown(form->dbgExistencias), "01=10|02=5");

    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '02'")),
              QStringLiteral("3"));
    EXPECT_EQ(shown(form->dbgExistencias), "01=10|02=3");
}

// Ctrl+Insert starts the next invoice with the keyboard on "Fuente",
// wherever in the last one's header it was clicked into, as in the
// remission and the return: the new invoice is typed from its source.
TEST_F(InventoryInvoiceWindowTest, CtrlInsertFromAnyHeaderFieldStartsTheNextInvoiceOnItsSource)
{
    TfmFactInv* form = openWithOneLine();
    ASSERT_NE(form, nullptr);
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(form->InvoicePosted()) << told();
    for (const char* name : {"dedNumber", "dedCust", "ddFPedido", "dedCustOrd", "ddFCusOrd", "ddFecha"}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        auto* field = form->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(8, field->height() / 2));
        ASSERT_EQ(KeyTyping::focusName(), name);
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        EXPECT_EQ(KeyTyping::focusName(), "dedFnte") << told();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
        ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("100001"));
    }
}

} // namespace inventory_invoice_window_test

