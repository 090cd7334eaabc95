// The opening windows of goods on consignment, opened from the
// opening-balances window on its current account: a document typed from
// the keyboard, its number the source's counter's and kept, its lines loading the consignment stock and the account's
// TBLINVHI rows that the leave check of the opening-balances window adds
// up, the "Bodega" column kept while the line does not fit the account, the
// header totals shown again on coming back to a document, the delete that
// takes the stock out and gives the order number back, and the goods given
// priced from the customer's list and valued at the item's cost.
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/opening/TfmInvDadaConsig.h"
#include "ledger/opening/TfmInvRecibidaConsig.h"
#include "ledger/opening/OpeningConsignmentCompany.h"
#include "ledger/opening/TfmSaldosIni.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace zav::test::opening_consignment_window_test {
namespace {

using N = ui::DBNavigator;

// The ledger's company-year with the real item table in place of the
// ledger fixture's stand-in, and the order and stock tables.
QString consignmentDictionary()
{
    QString text = ledgerDictionary();
    text = text.left(text.indexOf(QStringLiteral("table TBLINVCB\n")));
    return text + companyTables({"TBLCLIHI", "TBLPRVHI", "TBLCLICB", "TBLPRVCB", "TBLCLIFC", "TBLPRVFC", "TBLINVHI",
                                 "TBLINVHB", "TBLPARIN", "TBLPARWH", "TBLINVCB", "TBLINVLP", "TBLINVRC", "TBLINVMC",
                                 "TBLOCPCB", "TBLOCPIT", "TBLPDCCB", "TBLPDCIT"});
}

class ConsignmentWindowTest : public ::testing::Test
{
protected:
    ConsignmentWindowTest()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2026");
        gParams.ValueDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.PrimaryCurrencyCode = QStringLiteral("1");
        gParams.ShowReceivables = true;
        gParams.ShowPayables = true;
        gParams.ShowInventory = true;
        gParams.PurchaseOrdersNumbering = 1;
        gParams.OrdersNumbering = 2;
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        AddOpeningConsignmentCompany(ts, 1000.0, 180.0, 5);

        RegisterLedgerWindows();
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~ConsignmentWindowTest() override
    {
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<TfmMaestroDetalle*>(w); form && form->tblDetalle->isEditing())
                form->tblDetalle->cancel();
            if (auto* master = qobject_cast<TfmMaestroSimple*>(w); master && master->tblMaestro->isEditing())
                master->tblMaestro->cancel();
        }
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

    // The opening-balances window on account, and the consignment window
    // its button opened.
    template <class T> T* openFromOpeningBalances(const char* account, bool received)
    {
        saldos = OpenFromMenu<TfmSaldosIni>("TfmSaldosIni", [this] { return told(); });
        if (!saldos)
            return nullptr;
        EXPECT_TRUE(saldos->TblCuentas->locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(account)));
        QAbstractButton* button = received ? saldos->BtnMercanciaRecibida : saldos->BtnMercanciaDada;
        EXPECT_TRUE(button->isVisibleTo(saldos)) << account;
        button->click();
        QApplication::processEvents();
        T* form = nullptr;
        for (QWidget* w : MdiChildWindows())
            if (auto* f = qobject_cast<T*>(w))
                form = f;
        EXPECT_NE(form, nullptr) << told();
        if (form)
            KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); },
                            [form] { KeyTyping::giveFocusTo(form); },
                            QStringLiteral("the consignment window opened with the keyboard"));
        return form;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QString row(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        return out.join(u'|');
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void answerLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
    }
    // A line typed cell by cell from the item code, Enter after each; the
    // last Enter saves it.
    static void typeLine(const QStringList& cells)
    {
        for (const QString& cell : cells) {
            if (!cell.isEmpty())
                KeyTyping::type(cell);
            KeyTyping::press(Qt::Key_Return);
        }
    }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{consignmentDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
    TfmSaldosIni* saldos = nullptr;
};

} // namespace

TEST_F(ConsignmentWindowTest, GoodsReceivedTypedFromTheOpeningBalancesWindowLoadTheAccountItsLeaveCheckAddsUp)
{
    auto* form = openFromOpeningBalances<TfmInvRecibidaConsig>("143510", true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Inventarios  - Mercancia Recibida en Consignación"));
    EXPECT_EQ(form->pnlCuentaActual->text(), QStringLiteral("143510"));
    EXPECT_EQ(form->lblTotalCuenta->text(), QStringLiteral("0,00"));
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    ASSERT_NE(grid, nullptr);

    // The header: supplier, source (yearly numbering: prefix 00) and the
    // series digit of its number, walked with Enter into the lines.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtProveedor");
    KeyTyping::type(QStringLiteral("p1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtTipo");
    KeyTyping::type(QStringLiteral("rc"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(), QStringLiteral("00"));
    EXPECT_EQ(KeyTyping::focusName(), "edtNumero");
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dbgDetalle");

    // Down starts the first line: the header is saved with the next
    // purchase order of series 1 and the source's next number.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, FNTEDCT, PREFDCT, CBTEDCT, MONEOCP FROM TBLOCPCB")),
              QStringLiteral("100012|P1|RC|00|100001|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")),
              QStringLiteral("12"));
    EXPECT_EQ(column(grid), QStringLiteral("CDGOINV"));

    // A warehouse whose account is another cannot be left.
    KeyTyping::type(QStringLiteral("a1"));
    KeyTyping::press(Qt::Key_Return);
    while (column(grid) != QStringLiteral("BODROCP") && grid->selectedIndex() < grid->columnCount() - 1)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(column(grid), QStringLiteral("BODROCP"));
    KeyTyping::type(QStringLiteral("02"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La cuenta de esta bodega : '143599\r\nno corresponde con "
                                                          "la cuenta actual :143510")});
    EXPECT_EQ(column(grid), QStringLiteral("BODROCP"));
    dialogs.clear();

    // Warehouse 01 fits; 2 units at 100, the supplier's 10 % and 16 % VAT.
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(column(grid), QStringLiteral("CAPDOCP"));
    typeLine({QStringLiteral("2"), QString(), QStringLiteral("100"), QString(), QStringLiteral("16")});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SEQUOCP, FNTEDCT, CBTEDCT, PODSOCP, SANU01, SANV01, SANV12, SALDOU, SALDOV "
                                 "FROM TBLOCPIT")),
              QStringLiteral("1|RC|100001|10|2|200|200|2|200"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SANV12, SALDOV FROM TBLINVRC WHERE CDGOINV = 'A1' AND "
                                 "BDGAMIN = '01'")),
              QStringLiteral("2|200|200|200"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SALDOV FROM TBLINVHI WHERE CDGOCTA = '143510'")),
              QStringLiteral("2|200|200"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM TBLOCPCB")), QStringLiteral("200|20|28.8"));
    EXPECT_EQ(form->lblVlrIva->text(), QStringLiteral("28,80"));
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("208,80"));
    EXPECT_EQ(form->lblTotalCuenta->text(), QStringLiteral("200,00"));
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing());

    // The opening-balances window's leave check sees the 200 of 1000.
    dialogs.clear();
    saldos->navCuentas->btnClick(N::Next);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta"))) << told();
    EXPECT_EQ(saldos->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143510"));

    // A second line of the same item takes the rest of the account; a third
    // cent would pass it.
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("A1"));
    form->tblDetalle->fieldByName(QStringLiteral("BODROCP"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("CAPDOCP"))->setAsFloat(8);
    form->tblDetalle->fieldByName(QStringLiteral("VUNIOCP"))->setAsFloat(100);
    form->tblDetalle->post();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("A1"));
    form->tblDetalle->fieldByName(QStringLiteral("BODROCP"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("VUNIOCP"))->setAsFloat(0.01);
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Total Excede al saldo de la cuenta")});
    form->tblDetalle->cancel();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MAX(SEQUOCP) FROM TBLOCPIT")), QStringLiteral("2|2"));

    // Now the stock adds up to the account and the user may leave it.
    dialogs.clear();
    saldos->navCuentas->btnClick(N::Next);
    EXPECT_FALSE(dialogs.shown(QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta"))) << told();
    EXPECT_EQ(saldos->TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143520"));
}

TEST_F(ConsignmentWindowTest, ComingBackToADocumentShowsItsTotalsAndItsDeleteTakesItsStockAndNumberBack)
{
    auto* form = openFromOpeningBalances<TfmInvRecibidaConsig>("143510", true);
    ASSERT_NE(form, nullptr);
    auto header = [form](const char* supplier) {
        form->tblMaestro->append();
        form->tblMaestro->fieldByName(QStringLiteral("CDGOPRV"))->setAsString(QString::fromLatin1(supplier));
        form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->setAsString(QStringLiteral("RC"));
        form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
        form->tblMaestro->post();
    };
    auto line = [form](double quantity, double price) {
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("A1"));
        form->tblDetalle->fieldByName(QStringLiteral("BODROCP"))->setAsString(QStringLiteral("01"));
        form->tblDetalle->fieldByName(QStringLiteral("CAPDOCP"))->setAsFloat(quantity);
        form->tblDetalle->fieldByName(QStringLiteral("VUNIOCP"))->setAsFloat(price);
        form->tblDetalle->fieldByName(QStringLiteral("PIVAOCP"))->setAsFloat(16);
        form->tblDetalle->post();
    };
    header("P1");
    line(2, 100);
    header("P1");
    line(1, 50);
    ASSERT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(zav::test::RowsText(*ts.store(), QStringLiteral("SELECT NUMEOCP FROM TBLOCPCB") + zav::test::InWrittenOrder(*ts.store()), {}, QStringLiteral("|"), QStringLiteral(",")), QStringLiteral("100012,100013"));

    // Back on the first: VAT on the value less the discount, as saved.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEOCP"), QStringLiteral("100012")));
    EXPECT_EQ(form->lblVlrMercancia->text(), QStringLiteral("200,00"));
    EXPECT_EQ(form->lblDescuento->text(), QStringLiteral("20,00"));
    EXPECT_EQ(form->lblVlrIva->text(), QStringLiteral("28,80"));
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("208,80"));

    // The older order's delete leaves the counter; its stock goes.
    dialogs.reply(zav::Yes);
    form->mniBorrar->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")),
              QStringLiteral("13"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SANV12, SALDOU, SALDOV FROM TBLINVHI WHERE CDGOCTA = "
                                 "'143510'")),
              QStringLiteral("1|50|50|1|50"));
    // The last one's gives its number back.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEOCP"), QStringLiteral("100013")));
    dialogs.reply(zav::Yes);
    form->mniBorrar->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '22' AND MES = 13")),
              QStringLiteral("12"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SALDOV FROM TBLINVRC")), QStringLiteral("0|0|0"));
}

// A source that numbers itself takes only the series digit where the number
// is typed; a stored document keeps its source and number whatever is typed
// over them, and its source's counter holds exactly the numbers given; a
// new document names a source of the window's class.
TEST_F(ConsignmentWindowTest, TheNumberOfASelfNumberingSourceIsTheCountersAndStaysWithItsDocument)
{
    auto* form = openFromOpeningBalances<TfmInvRecibidaConsig>("143510", true);
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("p1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("rc"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "edtNumero");
    KeyTyping::type(QStringLiteral("100020"));
    EXPECT_EQ(form->edtNumero->text(), QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::press(Qt::Key_Escape);
    const QString stored = QStringLiteral("RC|00|100001");
    const QString counter = QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'RC' AND MES = 13");
    EXPECT_EQ(row(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT FROM TBLOCPCB")), stored);
    EXPECT_EQ(row(counter), QStringLiteral("1"));

    // Typed over on the stored document, then saved.
    const std::pair<ui::DBEdit*, const char*> typedOver[] = {{form->edtNumero, "100020"}, {form->edtTipo, "X"}};
    for (const auto& [edit, text] : typedOver) {
        SCOPED_TRACE(edit->objectName().toStdString());
        dialogs.clear();
        edit->setFocus();
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(QString::fromLatin1(text));
        KeyTyping::press(Qt::Key_Return);
        if (form->tblMaestro->isEditing())
            form->tblMaestro->post();
        EXPECT_EQ(row(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT FROM TBLOCPCB")), stored) << told();
        EXPECT_EQ(row(counter), QStringLiteral("1"));
    }

    // A new document of a source there is not takes no number.
    dialogs.clear();
    form->tblMaestro->append();
    form->tblMaestro->fieldByName(QStringLiteral("CDGOPRV"))->setAsString(QStringLiteral("P1"));
    form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->setAsString(QStringLiteral("X"));
    form->tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->setAsString(QStringLiteral("00"));
    form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("100020"));
    EXPECT_THROW(form->tblMaestro->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tipo de Documento no existe")});
    form->tblMaestro->cancel();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("1"));
}

TEST_F(ConsignmentWindowTest, GoodsGivenArePricedFromTheCustomersListAndLoadedAtTheItemsCost)
{
    gParams.Month = QStringLiteral("05");
    auto* form = openFromOpeningBalances<TfmInvDadaConsig>("143520", false);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pnlCuentaActual->text(), QStringLiteral("143520"));
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));

    // Monthly numbering: the prefix is the session's month.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtCliente");
    typeLine({QStringLiteral("c1"), QStringLiteral("dc"), QStringLiteral("1")});
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(), QStringLiteral("05"));
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEPDC, CDGOCLI, FNTEDCT, PREFDCT, CBTEDCT FROM TBLPDCCB")),
              QStringLiteral("200005|C1|DC|05|100001"));

    // The item picked with F4: the customer's list 02 gives 150.
    answerLookup(QStringLiteral("GLOBAL"));
    KeyTyping::press(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))->asFloat(), 150);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143520"));

    // 3 at 100 with 10 % and 16 %: the stock takes 3 units at the cost of 60.
    const int ownRows = row(QStringLiteral("SELECT COUNT(*) FROM TBLINVHI")).toInt();
    KeyTyping::press(Qt::Key_Return);
    while (column(grid) != QStringLiteral("BODSPDC") && grid->selectedIndex() < grid->columnCount() - 1)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(column(grid), QStringLiteral("BODSPDC"));
    typeLine({QStringLiteral("01"), QStringLiteral("3"), QString(), QStringLiteral("100"), QStringLiteral("10"),
              QStringLiteral("16"), QString()});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_DSCTO, VLR_IVA, ULUSPDC, SANV01, SALDOV, CUNIPDC, \"user\" FROM "
                                 "TBLPDCIT")),
              QStringLiteral("300|30|43.2|CONSIGNADO|300|300|60|ANA"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01, SALDOV FROM TBLINVMC WHERE CDGOINV = 'GLOBAL'")),
              QStringLiteral("3|180|180"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU01, SANV01 FROM TBLINVHI WHERE CDGOCTA = '143520'")),
              QStringLiteral("3|180"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM TBLPDCCB")), QStringLiteral("300|30|43.2"));
    EXPECT_EQ(form->lblTotalCuenta->text(), QStringLiteral("180,00"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLINVHI")).toInt(), ownRows + 1);
    KeyTyping::press(Qt::Key_Escape);

    // The room was measured at cost: 180 filled the account.
    dialogs.clear();
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("GLOBAL"));
    form->tblDetalle->fieldByName(QStringLiteral("BODSPDC"))->setAsString(QStringLiteral("01"));
    form->tblDetalle->fieldByName(QStringLiteral("VUNIPDC"))->setAsFloat(1);
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Total Excede al saldo de la cuenta")});
    form->tblDetalle->cancel();

    // An item without cost offers the panel; showing it writes nothing.
    const QString before = row(QStringLiteral("SELECT COUNT(*), SUM(SANV01) FROM TBLINVHI"));
    form->tblDetalle->append();
    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QStringLiteral("NOCOST"));
    EXPECT_TRUE(form->Panelbase->isVisible());
    EXPECT_EQ(form->Lblbase->text(), QStringLiteral(" El articulo NOCOST no tiene costo"));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("Costo"))->asFloat(), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(SANV01) FROM TBLINVHI")), before);
    form->tblDetalle->cancel();
    // The cost typed in the panel goes into the item's own-stock row.
    form->DBVlrBase->setFocus();
    KeyTyping::type(QStringLiteral("75,5"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_FALSE(form->Panelbase->isVisible());
    EXPECT_EQ(row(QStringLiteral("SELECT VUCS01 FROM TBLINVHI WHERE CDGOCTA = '143505' AND CDGOINV = 'NOCOST'")),
              QStringLiteral("75.5"));
}

} // namespace zav::test
