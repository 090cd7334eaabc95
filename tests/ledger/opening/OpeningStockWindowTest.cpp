// The "Inventario" and "Cuenta Inventario" pages of the opening-balances
// window: an item's opening typed from the keyboard in the warehouse grid,
// carried into the account's item row that the leave check adds up, the
// refusals that keep the row in its entry, a save whose account row fails
// leaving the warehouse row as it was, and the delete that takes the row
// out of the account unless it carries movements.
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger/opening/OpeningStockPage.h"
#include "ledger/opening/TfmSaldosIni.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/WriteRefusal.h"

#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

namespace zav::test::opening_stock_window_test {
namespace {

using N = ui::DBNavigator;

// The ledger's company-year with the real item table in place of the
// ledger fixture's stand-in, and the stock tables.
QString stockDictionary()
{
    QString text = ledgerDictionary();
    // Cuts the dictionary from TBLINVCB to its end, so that table is defined once, by the list
    // appended below. Were the heading not found, left(-1) would keep the whole text and TBLINVCB
    // would come twice.
    text = text.left(text.indexOf(QStringLiteral("table TBLINVCB\n")));
    return text + companyTables({"TBLCLIHI", "TBLPRVHI", "TBLCLICB", "TBLPRVCB", "TBLCLIFC", "TBLPRVFC", "TBLINVHI",
                                 "TBLINVHB", "TBLPARIN", "TBLPARWH", "TBLINVCB", "TBLINVLP"});
}

class OpeningStockWindowTest : public ::testing::Test
{
protected:
    // The data members, the temporary store among them, already exist when this body runs, so the
    // connections can be pointed at the store before a window opens.
    OpeningStockWindowTest()
    {
        // gParams is global. The copy taken before the first assignment lets the destructor give
        // the next test the values it had.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("01");
        gParams.Year = QStringLiteral("2026");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ShowInventory = true;
        // Each connection is closed before its path changes, so the window's tables open on this
        // test's store.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA")},
                      {{"143505", "MERCANCIAS", "D", "3"}, {"143506", "MCIA NORTE", "D", "3"}});
        // 1500 is the ceiling the first test works against: 1000 and 500 fill it exactly, while
        // 1000 and 600 make 1600 and are refused.
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01")},
                      {{"143505", 1500.0}});
        // Both items are in group G1, which names 143506, while warehouse 01 names 143505. A row
        // booked to the group's account would therefore fail the checks that look for it under
        // 143505.
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"G1", "143506"}});
        ts.insertRows(QStringLiteral("TBLPARWH"),
                      {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", "PRINCIPAL", "143505"}, {"02", "NORTE", "143506"}});
        // The descriptions sort the other way round from the codes, ARANDELA being B2, so a list
        // in code order can't pass for one in description order.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                      {{"A1", "TORNILLO", "D", false, "G1"}, {"B2", "ARANDELA", "D", false, "G1"}});
    }
    ~OpeningStockWindowTest() override
    {
        // A test can end before open() or stop halfway at an ASSERT, so neither the window nor its
        // page is taken for granted.
        if (form) {
            // An entry left pending is dropped first, so that closing the window doesn't have to
            // deal with it.
            if (form->pagInventario && form->pagInventario->tblInvHb->isEditing())
                form->pagInventario->tblInvHb->cancel();
            form->close();
            // The window is deleted here because this body runs before the members are destroyed,
            // while its connections and store still exist.
            delete form;
        }
        gParams = saved;
    }

    // The window on the stock account, its "Inventario" page shown.
    OpeningStockPage* open()
    {
        form = new TfmSaldosIni;
        EXPECT_TRUE(form->Create());
        form->show();
        KeyTyping::giveFocusTo(form);
        // The account is chosen before the page is shown, so the page comes up on 143505. These
        // checks don't stop the test, hence each caller asserts the returned page itself.
        EXPECT_TRUE(form->TblCuentas->locate(QStringLiteral("CDGOCTA"), QStringLiteral("143505")));
        form->pgcSaldos->setCurrentWidget(form->tsInventario);
        EXPECT_NE(form->pagInventario, nullptr);
        return form->pagInventario;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QString row(const QString& sql, const QVariantList& values = {})
    {
        // Reads the store with its own SQL and not through the window's tables, so an unsaved
        // entry can't pass for a stored one. Only the first record counts, its columns joined by a
        // bar; no record gives an empty string.
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        return out.join(u'|');
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // A new warehouse row typed from its item code: the warehouse picked
    // with F4, Enter after each cell; the last Enter saves it.
    void typeRow(OpeningStockPage* page, const QString& item, const QString& warehouse, const QString& units,
                 const QString& value)
    {
        page->dbgInventario->setFocus();
        KeyTyping::press(Qt::Key_Insert);
        // An ASSERT in this helper ends only the helper. The calling test goes on, and its own
        // checks then run on a row partly typed.
        ASSERT_EQ(page->tblInvHb->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(column(page->dbgInventario), QStringLiteral("CDGOINV"));
        KeyTyping::type(item);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(page->dbgInventario), QStringLiteral("BDGAMIN")) << told();
        // The answer is queued before F4 is pressed, because the modal search dialog holds up the
        // code after the key press until it closes. The warehouse is captured by value for that
        // later call.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [warehouse] {
            KeyTyping::type(warehouse);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_EQ(page->tblInvHb->fieldByName(QStringLiteral("BDGAMIN"))->asString(), warehouse) << told();
        // It takes two Enters to get from BDGAMIN to SANU01; the check after them stops the typing
        // before figures land in another column.
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(page->dbgInventario), QStringLiteral("SANU01"));
        KeyTyping::type(units);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(value);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
    }

    Parametros saved;
    // Comma for decimals and point for thousands, which with ValueDecimals at 2 shows 1000 as
    // 1.000,00 in the totals compared below.
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{stockDictionary()};
    // Owned by the fixture and null until open() creates it.
    TfmSaldosIni* form = nullptr;
};

} // namespace

TEST_F(OpeningStockWindowTest, TypedRowLoadsTheAccountAndItsLeaveCheckAddsUp)
{
    OpeningStockPage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(form->dbgInventario, page->dbgInventario);
    EXPECT_EQ(form->lblTotalInventario->text(), QStringLiteral("TOTAL: 0,00"));

    typeRow(page, QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("10"), QStringLiteral("1000"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // The grid may already stand on a new row after the save, so being in edit is accepted as long
    // as that row has no item code.
    EXPECT_FALSE(page->tblInvHb->isEditing() &&
                 !page->tblInvHb->fieldByName(QStringLiteral("CDGOINV"))->asString().isEmpty());
    // The opening of month 01 is expected in month 12 and in the balance too, and the unit cost is
    // 1000 / 10 = 100.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SANU12, SANV12, VUCOSTO01, VUCOSTO12, SALDOV FROM TBLINVHB "
                                 "WHERE CDGOINV = 'A1' AND BDGAMIN = '01'")),
              QStringLiteral("10|1000|10|1000|100|100|1000"));
    // The account's row gets the same figures and the name set in gParams. The column user is
    // quoted because the word is reserved in SQL.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, VUCS06, SALDOV, \"user\" FROM TBLINVHI WHERE CDGOCTA = '143505' "
                                 "AND CDGOINV = 'A1'")),
              QStringLiteral("10|1000|100|1000|ANA"));
    if (page->tblInvHb->isEditing())
        page->tblInvHb->cancel(); // the untouched row that follows a saved one
    EXPECT_EQ(page->lblTotalInventario->text(), QStringLiteral("TOTAL: 1.000,00"));
    EXPECT_EQ(page->tblInvHi->recordCount(), 1);

    // A second item over the account's opening stays in its entry.
    typeRow(page, QStringLiteral("B2"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("600"));
    // 1000 already saved plus 600 is over 1500. The entry stays open and the total still shows
    // only the saved row.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Total excede al saldo de la cuenta"))) << told();
    ASSERT_EQ(page->tblInvHb->state(), data::DatasetState::Insert);
    EXPECT_EQ(page->lblTotalInventario->text(), QStringLiteral("TOTAL: 1.000,00"));
    // Corrected in the same entry, 1000 + 500 equals the opening exactly, which is allowed.
    page->tblInvHb->fieldByName(QStringLiteral("SANV01"))->setAsFloat(500);
    dialogs.clear();
    page->navInventario->btnClick(N::Post);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_FALSE(page->tblInvHb->isEditing());

    // "Cuenta Inventario" lists the rows by description, with their cost.
    data::Query* byDescription = page->qryCuentaInventario;
    QStringList listed;
    for (byDescription->first(); !byDescription->eof(); byDescription->next())
        listed << byDescription->fieldByName(QStringLiteral("DESCMIN"))->asString() + QLatin1Char('=') +
                      byDescription->fieldByName(QStringLiteral("CostoPromedio"))->asString();
    // B2 costs 500 / 1 = 500 and A1 1000 / 10 = 100.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ARANDELA=500"), QStringLiteral("TORNILLO=100")}));

    // The stock adds up to the account's opening: the user may go.
    form->navCuentas->btnClick(N::Next);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(form->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143506"));
}

TEST_F(OpeningStockWindowTest, KeyOfASavedRowStaysAndAFailedAccountRowKeepsTheWarehouseRow)
{
    // All three value columns start at 1000, so a half-done save would show in whichever had
    // moved.
    ts.insertRows(QStringLiteral("TBLINVHB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SANU01"),
                   QStringLiteral("SANV01"), QStringLiteral("SANV12"), QStringLiteral("SALDOV")},
                  {{"A1", "01", 10.0, 1000.0, 1000.0, 1000.0}});
    ts.insertRows(QStringLiteral("TBLINVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("SANU01"),
                   QStringLiteral("SANV01"), QStringLiteral("SANV12"), QStringLiteral("SALDOV")},
                  {{"143505", "A1", 10.0, 1000.0, 1000.0, 1000.0}});
    OpeningStockPage* page = open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->tblInvHb->locate(QStringLiteral("CDGOINV"), QStringLiteral("A1")));
    page->navInventario->btnClick(N::Edit);
    // The refusal both shows a message and throws, but leaves the row in edit: SANV01 is set
    // further down without a new Edit.
    EXPECT_THROW(page->tblInvHb->fieldByName(QStringLiteral("BDGAMIN"))->setValue(QStringLiteral("02")),
                 data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Campo no puede ser modificado")));

    dialogs.clear();
    // Only updates of the account's table fail, so the warehouse row could be written by itself.
    // Finding it unchanged shows the two are saved together or not at all.
    test::RefuseWrites(*ts.store(), QStringLiteral("refuse_stock"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLINVHI"));
    page->tblInvHb->fieldByName(QStringLiteral("SANV01"))->setAsFloat(900);
    page->navInventario->btnClick(N::Post);
    ASSERT_EQ(dialogs.texts().size(), 1) << told();
    // Only the start is compared, since what follows the line break is left open.
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Error Actualizando Histórico de Inventario\r")));
    EXPECT_TRUE(page->tblInvHb->isEditing()) << "the entry stays for another try";
    EXPECT_EQ(row(QStringLiteral("SELECT SANV01, SANV12, SALDOV FROM TBLINVHB")), QStringLiteral("1000|1000|1000"));

    // With the account's row writable again, the same entry saves whole.
    test::AllowWrites(*ts.store(), QStringLiteral("refuse_stock"), QStringLiteral("ZAV_T_TBLINVHI"));
    dialogs.clear();
    page->navInventario->btnClick(N::Post);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SANV01, SANV12, SALDOV FROM TBLINVHB")), QStringLiteral("900|900|900"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANV01, SANV12, SALDOV FROM TBLINVHI")), QStringLiteral("900|900|900"));
}

TEST_F(OpeningStockWindowTest, DeleteTakesTheRowOutOfTheAccountUnlessItCarriesMovements)
{
    // B2 carries one unit in MDBU03, which takes its balance from 2 to 3; A1 has none. That
    // difference decides which delete is refused.
    ts.insertRows(QStringLiteral("TBLINVHB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SANU01"),
                   QStringLiteral("SANV01"), QStringLiteral("SALDOU"), QStringLiteral("SALDOV"),
                   QStringLiteral("MDBU03")},
                  {{"A1", "01", 10.0, 1000.0, 10.0, 1000.0, 0.0}, {"B2", "01", 2.0, 500.0, 3.0, 500.0, 1.0}});
    ts.insertRows(QStringLiteral("TBLINVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), QStringLiteral("SANU01"),
                   QStringLiteral("SANV01"), QStringLiteral("SALDOU"), QStringLiteral("SALDOV")},
                  {{"143505", "A1", 10.0, 1000.0, 10.0, 1000.0}, {"143505", "B2", 2.0, 500.0, 3.0, 500.0}});
    OpeningStockPage* page = open();
    ASSERT_NE(page, nullptr);

    ASSERT_TRUE(page->tblInvHb->locate(QStringLiteral("CDGOINV"), QStringLiteral("B2")));
    // The answer is queued before the click. Even with Yes given, the row with movements has to
    // stay.
    dialogs.reply(zav::Yes);
    page->navInventario->btnClick(N::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El artículo tiene movimientos en esta bodega y no puede ser borrado")))
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), QStringLiteral("2"));

    dialogs.clear();
    ASSERT_TRUE(page->tblInvHb->locate(QStringLiteral("CDGOINV"), QStringLiteral("A1")));
    dialogs.reply(zav::Yes);
    page->navInventario->btnClick(N::Delete);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB")), QStringLiteral("1"));
    // The account's row isn't deleted with the warehouse row: its amounts are taken off, 10 - 10
    // and 1000 - 1000, and it remains at zero.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SALDOU, SALDOV FROM TBLINVHI WHERE CDGOINV = 'A1'")),
              QStringLiteral("0|0|0|0"));
    // What is left is B2's 500, so the label is worked out again after a delete.
    EXPECT_EQ(page->lblTotalInventario->text(), QStringLiteral("TOTAL: 500,00"));
}

} // namespace zav::test
