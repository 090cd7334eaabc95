// The customer analysis panes on a small company: one pane per host and
// caption, the customer that does not exist, the ageing of the documents on
// the cut-off's balance column, the looked-up columns, and the date entries
// typed by the user.
#include "partners/customers/CustomerPanes.h"
#include "partners/customers/TFrmAuxiliarMovimiento.h"
#include "partners/treasury/TFrmChequesDevueltos.h"
#include "partners/customers/TFrmContactos.h"
#include "partners/customers/TFrmCupos.h"
#include "partners/customers/TFrmDocumentos.h"
#include "partners/customers/TFrmEstadoDeCuenta.h"
#include "partners/customers/TFrmMercanciaConsignada.h"
#include "partners/customers/TFrmPedidosCliente.h"

#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"

#include "frame/windows/MdiChildren.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTest>

namespace customer_panes_test {

using namespace zav;

namespace {

// The tables the temporary store is made with. A test that fills a further table needs its name
// added here.
QString panesDictionary()
{
    return test::companyTables({"TBLCLICB", "TBLCLIFC", "TBLCLIHI", "TBLCLIRC", "TBLCLILC", "TBLCLICN", "TBLPARMX",
                                "TBLKONTR", "TBLINVCB", "TBLPDCCB", "TBLPDCIT", "TBLSHPBK", "TBLTRASP", "TBLFACCB",
                                "TBLDEVCB"});
}

// The captions of the two hosts that share the panes. A test adds a pane's suffix to one of them,
// or uses it alone when the caption is not what it checks.
const QString kMaster = QStringLiteral("Actualización Clientes");
const QString kAnalysis = QStringLiteral("Analisis Clientes");

// Builds a company in a temporary store with a period of May 2006, a main window for the panes and
// two customers. C2 has figures of its own so that rows of the wrong customer would show up in a
// total.
class CustomerPanesTest : public ::testing::Test
{
protected:
    CustomerPanesTest()
    {
        // Kept before anything is changed. The parameters are global, and the destructor puts them
        // back so that later tests do not inherit this period.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.TablePrefix = QStringLiteral("TBL");
        setPeriod(QDate(2006, 5, 1), QDate(2006, 5, 31));
        // Both connections are pointed at the same temporary folder. They are disconnected first
        // so that the new path is used by the next connection.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        main->resize(1000, 700);
        // The panes open in this area, so it has to be set before any test asks for one.
        SetMainMdiArea(area);
        main->show();
        // Keys reach a widget only inside an active window; the tests that type dates or press Esc
        // depend on this.
        QApplication::setActiveWindow(main.get());

        // Each of the three figures of C1 sits in a different column group and year, so the
        // statement test can tell whether a label reads the wrong one.
        ts.insertRows(QStringLiteral("TBLCLICB"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("TIPOMCL"),
                       QStringLiteral("NUIDMCL"), QStringLiteral("NFA1MCL"), QStringLiteral("VTA2MCL"),
                       QStringLiteral("COS3MCL")},
                      {{"C1", "ALMACENES ZAPATA", "01", "800100", 4.0, 2500.0, 700.0},
                       {"C2", "DISTRIBUIDORA SUR", "02", "900200", 0.0, 0.0, 0.0}});
        // Due on the period's last day, 15 and 16 days before it, and long
        // before; SAN06 is May's balance, SAN12 November's, SALDO December's.
        ts.insertRows(QStringLiteral("TBLCLIFC"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"),
                       QStringLiteral("VCTOMFC"), QStringLiteral("ORFCMFC"), QStringLiteral("VENDMFC"),
                       QStringLiteral("SAN06"), QStringLiteral("SAN12"), QStringLiteral("SALDO")},
                      {{"C1", "FA", "000001", QDate(2006, 5, 31), QDate(2006, 4, 1), "V1", 100.0, 10.0, 1.0},
                       {"C1", "FA", "000002", QDate(2006, 5, 16), QDate(2006, 4, 2), "V1", 50.0, 20.0, 2.0},
                       {"C1", "FA", "000003", QDate(2006, 5, 15), QDate(2006, 4, 3), "V1", 20.0, 30.0, 3.0},
                       {"C1", "FA", "000004", QDate(2006, 1, 10), QDate(2006, 1, 2), "V1", 7.0, 40.0, 4.0},
                       {"C2", "FA", "000005", QDate(2006, 5, 16), QDate(2006, 4, 2), "V1", 999.0, 999.0, 999.0}});
        // A month's closing balance is in the column numbered one higher, so May opens on SAN05,
        // which is April's: 300 - 40 = 260 over the two accounts. November opens on SAN11: 5 + 6 =
        // 11.
        ts.insertRows(
            QStringLiteral("TBLCLIHI"),
            {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN05"), QStringLiteral("SAN11")},
            {{"130505", "C1", 300.0, 5.0}, {"133005", "C1", -40.0, 6.0}});
    }
    ~CustomerPanesTest() override
    {
        // The global pointer is cleared before the window that owns the area is destroyed, so it
        // does not dangle. The window goes next, and its panes with it, while the parameters and
        // the tables are still there.
        SetMainMdiArea(nullptr);
        main.reset();
        gParams = saved;
    }

    // Sets the period and the cut-off dates together, so the panes see one consistent period.
    // Called again in a test, it affects what is opened afterwards.
    static void setPeriod(const QDate& start, const QDate& end)
    {
        gParams.PeriodStart = gParams.CutStartDate = start;
        gParams.PeriodEnd = gParams.CutOffDate = end;
        // A period that starts and ends on the same day is the closing period, month 13. Otherwise
        // the month is taken from the start date: 1 May gives "05".
        gParams.Month = start == end ? QStringLiteral("13") : start.toString(QStringLiteral("MM"));
    }

    // Gives null when the pane is missing or of another class, so a caller that asserts on the
    // result checks the type as well.
    template <class T> T* show(CustomerPane pane, const QString& code, const QString& caption)
    {
        return qobject_cast<T*>(ShowCustomerPane(pane, code, caption));
    }

    Parametros saved;
    // The dates typed in the tests, such as 20/05/2006, are read with this format, so the result
    // does not depend on the machine's own settings.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{panesDictionary()};
    // Last, so the panes go before the tables they read.
    std::unique_ptr<QMainWindow> main;
    // Owned by the main window, not by the fixture; it is no longer valid once main is reset.
    QMdiArea* area = nullptr;
};

// One row per kind of pane, used by the tests that must hold for all of them. The form name is
// compared exactly, capitals included, and the suffix is added to the caption of the host.
struct PaneCase
{
    CustomerPane pane;
    const char* formName;
    const char* caption;
    const char* suffix;
};

const PaneCase kPanes[] = {
    {CustomerPane::Cupos, "frmCupos", "Cupos para Créditos", "/Cupos"},
    {CustomerPane::ChequesDevueltos, "frmChequesDevueltos", "Cheques Devueltos", "/Cheques Devueltos"},
    {CustomerPane::Contactos, "frmContactos", "Contactos", "/Contactos"},
    {CustomerPane::PedidosCliente, "frmPedidosCliente", "PEDIDOS DEL CLIENTE", "/Pedidos Cliente"},
    {CustomerPane::MercanciaConsignada, "FrmMercanciaConsignada", "Mercancia Consignada", "/Mercancia Consignada"},
    {CustomerPane::EstadoDeCuenta, "FrmEstadoDeCuenta", "Estados de Cuenta", "/Estado de Cuenta"},
    {CustomerPane::AuxiliarMovimiento, "FrmAuxiliarMovimiento", "Auxiliar de Movimiento", "/Auxiliar Movimiento"},
    {CustomerPane::Documentos, "frmDocumentos", "Documentos", "/Documentos"},
};

} // namespace

// The caption decides which pane is meant: the same caption gives back the same window, even for
// another customer, and a different host's caption makes a second one. For each kind the two panes
// are then closed in two ways, the first by its host's caption and the other with Esc.
TEST_F(CustomerPanesTest, EachHostKeepsOnePanePerCaptionAndClosesOnlyItsOwn)
{
    for (const PaneCase& c : kPanes) {
        SCOPED_TRACE(c.formName);
        const QString fromMaster = kMaster + QString::fromUtf8(c.suffix);
        const QString fromAnalysis = kAnalysis + QString::fromUtf8(c.suffix);

        TFrmCustomerPane* first = ShowCustomerPane(c.pane, QStringLiteral("C1"), fromMaster);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->objectName().toStdString(), c.formName);
        EXPECT_EQ(first->windowTitle(), fromMaster);
        // Asking again with the same customer and caption must return the window that is already
        // open, so the count stays at one.
        EXPECT_EQ(ShowCustomerPane(c.pane, QStringLiteral("C1"), fromMaster), first);
        EXPECT_EQ(MdiChildWindows().size(), 1);

        TFrmCustomerPane* other = ShowCustomerPane(c.pane, QStringLiteral("C2"), fromAnalysis);
        EXPECT_NE(other, first);
        EXPECT_EQ(MdiChildWindows().size(), 2);
        // Asked again after the other host's pane was made, the master's own
        // pane takes the new customer; the other keeps its caption and its
        // customer.
        EXPECT_EQ(ShowCustomerPane(c.pane, QStringLiteral("C2"), fromMaster), first);
        // The first pane was opened for C1. It now shows the name of C2, so the repeated request
        // did load the new customer and did not merely bring the window forward.
        EXPECT_EQ(first->dbeNombre->text(), QStringLiteral("DISTRIBUIDORA SUR"));
        EXPECT_EQ(other->windowTitle(), fromAnalysis);
        EXPECT_EQ(other->edtCliente->text(), QStringLiteral("C2"));

        // A QPointer becomes null when its object is destroyed, so it can tell a freed pane from
        // one that is only hidden.
        QPointer<TFrmCustomerPane> master(first);
        CloseMdiChildrenByCaption(kMaster);
        // Objects released with deleteLater() wait for an event loop to free them, and the test
        // body runs outside one, so the pending deletions are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(master.isNull());
        EXPECT_EQ(MdiChildWindows(), QList<QWidget*>{other});

        // Esc closes a pane and frees it.
        QPointer<TFrmCustomerPane> analysis(other);
        // Esc goes to the widget with the focus, which therefore has to be inside the pane.
        test::KeyTyping::giveFocusTo(other);
        test::KeyTyping::press(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(analysis.isNull());
        // The area must be empty at the end of each round, because the next kind counts its
        // windows from zero.
        EXPECT_TRUE(MdiChildWindows().isEmpty());
    }
    // Opening, reloading and closing must not raise any message, for any kind of pane.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// The pane is first filled with C1 and then asked for C9, which does not exist. The existing pane
// must come back, not null, with one message and with the data of C1 gone.
TEST_F(CustomerPanesTest, AMissingCustomerIsToldAndLeavesThePaneEmpty)
{
    for (const PaneCase& c : kPanes) {
        SCOPED_TRACE(c.formName);
        // The message list is compared as a whole below, so what the previous kind recorded has to
        // be dropped.
        dialogs.clear();
        const QString caption = kMaster + QString::fromUtf8(c.suffix);
        TFrmCustomerPane* pane = ShowCustomerPane(c.pane, QStringLiteral("C1"), caption);
        EXPECT_EQ(pane->dbeNombre->text(), QStringLiteral("ALMACENES ZAPATA"));
        EXPECT_EQ(ShowCustomerPane(c.pane, QStringLiteral("C9"), caption), pane);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente No existe")});
        // Nothing of the customer shown before stays on the pane.
        EXPECT_TRUE(pane->dbeNombre->text().isEmpty());
        // A grid counts as empty with no data set, with a closed one or with one that has no rows.
        // The panes may use any of the three.
        for (ui::DBGrid* grid : pane->findChildren<ui::DBGrid*>())
            EXPECT_TRUE(!grid->dataSet() || !grid->dataSet()->active() || grid->dataSet()->isEmpty())
                << grid->objectName().toStdString();
        // Picks the labels whose names begin with lblSaldo, lblTotal or lblPor. A pane without
        // such labels passes this step with nothing to check.
        for (QLabel* label : pane->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lbl(Saldo|Total|Por)"))))
            EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
        pane->closeForm();
    }
}

// The documents of C1 age by the days from their due date to 31 May: 31 May is 0 days and not yet
// due, 16 May is 15 and still in the first range, 15 May is 16 and falls into the next, and 10
// January is 141 and beyond 60. Their May balances add up to 100 + 50 + 20 + 7 = 177.
TEST_F(CustomerPanesTest, StatementAgesTheDocumentsOnThePeriodsBalanceColumn)
{
    auto* pane = show<TFrmEstadoDeCuenta>(CustomerPane::EstadoDeCuenta, QStringLiteral("C1"),
                                          kMaster + QStringLiteral("/Estado de Cuenta"));
    ASSERT_NE(pane, nullptr);
    // Today lies after May 2006: the documents age on 31 May.
    const struct
    {
        // The yearly labels are numbered from the oldest year: for a period in 2006, number 1 is
        // 2004. The three figures stored for C1 are read under numbers 1, 2 and 3, one from each
        // row of labels.
        const char* label;
        const char* text;
    } expected[] = {{"lblPorVencer", "100.00"}, {"lbl15Dias", "50.00"},    {"lbl30Dias", "20.00"},
                    {"lbl60Dias", "0.00"},      {"lblMas60Dias", "7.00"},  {"lblTotalCartera", "177.00"},
                    {"lblAnio1", "2004"},       {"lblFacturas1", "4.00"},  {"lblVentas2", "2500.00"},
                    {"lblCosto3", "700.00"},    {"lblFacturasMes", "0.00"}};
    for (const auto& e : expected)
        EXPECT_EQ(pane->findChild<QLabel*>(QString::fromLatin1(e.label))->text().toStdString(), e.text) << e.label;
    EXPECT_EQ(pane->lblDesde->text(), QStringLiteral("01/05/2006"));
}

// The list and the balance do not cover the same documents. The list holds those due within the
// period, while the balance takes in all open ones.
TEST_F(CustomerPanesTest, DocumentsShowTheirDaysOverdueAndOriginDateAndTheBalances)
{
    auto* pane = show<TFrmDocumentos>(CustomerPane::Documentos, QStringLiteral("C1"), kMaster);
    ASSERT_NE(pane, nullptr);
    data::Table& docs = *pane->tblDocumentos;
    EXPECT_EQ(test::columnValues(docs, QStringLiteral("NUDOMFC")), (QStringList{"000001", "000002", "000003"}))
        << "due within May only";
    // Counted up to 31 May, the end of the period: due that day gives 0, and due on 15 May gives
    // 16.
    EXPECT_EQ(test::columnValues(docs, QStringLiteral("DiasVencidos")), (QStringList{"0", "15", "16"}));
    EXPECT_EQ(test::columnValues(docs, QStringLiteral("Vencimiento")),
              (QStringList{"31/may/2006", "16/may/2006", "15/may/2006"}));
    // Found by the end of its title, so text placed before it and the position of the column do
    // not matter. A result of -1 means there is no such column and stops the test before it is
    // used as an index.
    const int originColumn = [&] {
        for (int i = 0; i < pane->dbgDocumentos->columnCount(); ++i)
            if (pane->dbgDocumentos->column(i).title.endsWith(QStringLiteral("FECHA ORIGEN")))
                return i;
        return -1;
    }();
    ASSERT_GE(originColumn, 0);
    // The column must be bound to the origin date; the due date stands in VCTOMFC and would fill
    // it just as plausibly.
    EXPECT_EQ(pane->dbgDocumentos->column(originColumn).fieldName, QStringLiteral("ORFCMFC"));
    // Opening: May's opening of both receivable accounts; current: every
    // open document on May's balance column.
    EXPECT_EQ(pane->lblSaldoAnterior->text(), QStringLiteral("260.00"));
    // Includes the 7 of the document due in January, which the list above leaves out.
    EXPECT_EQ(pane->lblSaldoActual->text(), QStringLiteral("177.00"));
}

// In November the balance is SAN12, 10 + 20 + 30 + 40 = 100. December has no numbered column after
// it and uses SALDO, 1 + 2 + 3 + 4 = 10, and so does the closing period. The December opening is
// 0.00 because the account rows have no SAN12 filled in.
TEST_F(CustomerPanesTest, CurrentBalanceIsReadAtTheCutOff)
{
    const struct
    {
        const char* what;
        QDate start, end;
        const char* opening;
        const char* current;
    } cases[] = {
        {"November cut-off reads SAN12", QDate(2006, 11, 1), QDate(2006, 11, 30), "11.00", "100.00"},
        {"December cut-off reads SALDO", QDate(2006, 12, 1), QDate(2006, 12, 31), "0.00", "10.00"},
        {"the closing period reads SALDO", QDate(2006, 12, 31), QDate(2006, 12, 31), "0.00", "10.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the pane is opened, since the balance column is chosen from the period in
        // force.
        setPeriod(c.start, c.end);
        // Both panes show the same two balances and must agree on them for each period.
        for (CustomerPane kind : {CustomerPane::AuxiliarMovimiento, CustomerPane::Documentos}) {
            TFrmCustomerPane* pane = ShowCustomerPane(kind, QStringLiteral("C1"), kMaster);
            EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lblSaldoAnterior"))->text().toStdString(), c.opening);
            EXPECT_EQ(pane->findChild<QLabel*>(QStringLiteral("lblSaldoActual"))->text().toStdString(), c.current);
            // Closed so that the next round opens a new pane for its own period and does not get
            // this one back.
            pane->closeForm();
        }
    }
}

// The movements and the documents each have their own date entries. The rows must change when the
// entry is left, and both ends of the range count as inside it.
TEST_F(CustomerPanesTest, DatesTypedIntoTheEntriesNarrowTheRowsWhenLeft)
{
    // The dates lie on the day before the period, on its first day, within it and on its last day,
    // and one row belongs to C2. Only the middle three may be listed for C1.
    ts.insertRows(QStringLiteral("TBLKONTR"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"),
                   QStringLiteral("FNTEMVK"), QStringLiteral("CBTEMVK"), QStringLiteral("VRDBMVK"),
                   QStringLiteral("VRCRMVK")},
                  {{"130505", "C1", QDate(2006, 4, 30), "46", "000001", 900.0, 0.0},
                   {"130505", "C1", QDate(2006, 5, 1), "46", "000002", 100.0, 0.0},
                   {"130505", "C1", QDate(2006, 5, 20), "10", "000003", 0.0, 40.0},
                   {"130505", "C1", QDate(2006, 5, 31), "46", "000004", 25.0, 0.0},
                   {"130505", "C2", QDate(2006, 5, 10), "46", "000005", 999.0, 0.0}});
    auto* movements = show<TFrmAuxiliarMovimiento>(CustomerPane::AuxiliarMovimiento, QStringLiteral("C1"), kMaster);
    ASSERT_NE(movements, nullptr);
    // Documento joins the source and the number, 46 and 000002 giving 46-000002. Valor is debit
    // less credit, so the row with a credit of 40 shows -40.
    EXPECT_EQ(test::columnValues(*movements->tblMovimientos, QStringLiteral("Documento")),
              (QStringList{"46-000002", "10-000003", "46-000004"}));
    EXPECT_EQ(test::columnValues(*movements->tblMovimientos, QStringLiteral("Valor")),
              (QStringList{"100", "-40", "25"}));

    // The user types a date in "Hasta" and leaves it.
    movements->dtpHasta->setFocus(Qt::TabFocusReason);
    // Typed in full as a user would, and then left with Tab. The filter is expected to act on
    // leaving the entry, not on setting a date from code.
    test::KeyTyping::type(QStringLiteral("20/05/2006"));
    test::KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(movements->dtpHasta->date(), QDate(2006, 5, 20));
    // The movement of 20 May stays, because the new end date is included; the one of 31 May goes.
    EXPECT_EQ(test::columnValues(*movements->tblMovimientos, QStringLiteral("CBTEMVK")),
              (QStringList{"000002", "000003"}));

    auto* documents = show<TFrmDocumentos>(CustomerPane::Documentos, QStringLiteral("C1"), kMaster);
    ASSERT_NE(documents, nullptr);
    // The Tab reason matters: a Qt line edit selects its whole text when the focus comes by Tab,
    // so what is typed next replaces the old date.
    documents->dtpDesde->setFocus(Qt::TabFocusReason);
    test::KeyTyping::type(QStringLiteral("16/05/2006"));
    test::KeyTyping::press(Qt::Key_Tab);
    // The document due on 16 May stays and the one due a day earlier goes: the start date is
    // included too.
    EXPECT_EQ(test::columnValues(*documents->tblDocumentos, QStringLiteral("NUDOMFC")),
              (QStringList{"000001", "000002"}));
    EXPECT_EQ(documents->lblSaldoActual->text(), QStringLiteral("177.00")) << "the total is not the filtered one";
    // A document due before the period still carries a balance in "Saldo
    // Actual": an earlier "Desde" typed and left lists it.
    documents->dtpDesde->setFocus(Qt::TabFocusReason);
    test::KeyTyping::type(QStringLiteral("01/01/2006"));
    test::KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(test::columnValues(*documents->tblDocumentos, QStringLiteral("NUDOMFC")),
              (QStringList{"000001", "000002", "000003", "000004"}));
}

// A lookup that finds nothing must leave its column blank and keep the row. The data therefore
// pairs a line that finds all its rows with one that finds none that count.
TEST_F(CustomerPanesTest, LookedUpColumnsComeFromTheirListsAndStayEmptyWithoutARow)
{
    // Code 01 exists under two types. The reason for a returned cheque must be read under type 10;
    // a lookup by code alone could give ZONA NORTE.
    ts.insertRows(QStringLiteral("TBLPARMX"),
                  {QStringLiteral("TIPOPMX"), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX")},
                  {{"03", "01", "ZONA NORTE"}, {"10", "01", "FONDOS INSUFICIENTES"}});
    // Reason 07 has no row in the list, so the second cheque must be shown with an empty reason.
    // The cheque of C2 must not appear at all.
    ts.insertRows(QStringLiteral("TBLCLIRC"),
                  {QStringLiteral("CDGOCLI"), QStringLiteral("NCHDMCH"), QStringLiteral("MTVOMCH")},
                  {{"C1", "1001", "01"}, {"C1", "1002", "07"}, {"C2", "2001", "01"}});
    auto* cheques = show<TFrmChequesDevueltos>(CustomerPane::ChequesDevueltos, QStringLiteral("C1"), kMaster);
    ASSERT_NE(cheques, nullptr);
    EXPECT_EQ(test::columnValues(*cheques->tblCheques, QStringLiteral("Motivo")),
              (QStringList{"FONDOS INSUFICIENTES", ""}));

    // GEN does have a row, but with TIPOMIN G. Its reference and description are expected blank,
    // so existing in the table is not enough for the lookup.
    ts.insertRows(
        QStringLiteral("TBLINVCB"),
        {QStringLiteral("CDGOINV"), QStringLiteral("REFEMIN"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN")},
        {{"IT1", "R-1", "TORNILLO", "D"}, {"GEN", "R-G", "FERRETERIA", "G"}});
    ts.insertRows(QStringLiteral("TBLTRASP"), {QStringLiteral("CODITRA"), QStringLiteral("NOMBTRA")},
                  {{"T1", "TRANSPORTES RAPIDOS"}});
    // Only order 000001 has a header. The line of order 000002 must still be listed, with the
    // columns taken from the header left empty.
    ts.insertRows(QStringLiteral("TBLPDCCB"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("NORDCLI"),
                   QStringLiteral("PIVAPDC"), QStringLiteral("CDGOTRP")},
                  {{"000001", "C1", "OC-77", 16.0, "T1"}});
    // The third line has the number of an existing order but belongs to C2, so matching on the
    // order number alone would list it by mistake.
    ts.insertRows(
        QStringLiteral("TBLPDCIT"),
        {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC"),
         QStringLiteral("CAPDPDC")},
        {{"000001", "C1", "IT1", "0", 5.0}, {"000002", "C1", "GEN", "0", 2.0}, {"000001", "C2", "IT1", "0", 9.0}});
    // The waybill is stored per order line, so the row repeats the order, the item and the
    // sequence of the first line.
    ts.insertRows(
        QStringLiteral("TBLSHPBK"),
        {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC"), QStringLiteral("GUIABSK")},
        {{"000001", "IT1", "0", "G-123"}});
    auto* orders = show<TFrmPedidosCliente>(CustomerPane::PedidosCliente, QStringLiteral("C1"), kMaster);
    ASSERT_NE(orders, nullptr);
    data::Table& lines = *orders->tblItems;
    const struct
    {
        // The values stand in the order of the lines, 000001 and then 000002. The carrier's name
        // takes two steps, from the line to the order header and from its T1 to the carrier list.
        // The percentage 16 is shown as text with two decimals and a comma.
        const char* field;
        QStringList values;
    } expected[] = {{"NUMEPDC", {"000001", "000002"}}, {"REFEMIN", {"R-1", ""}},
                    {"DESCMIN", {"TORNILLO", ""}},     {"NORDCLI", {"OC-77", ""}},
                    {"PivaPedido", {"16,00", ""}},     {"Transportador", {"TRANSPORTES RAPIDOS", ""}},
                    {"GUIABSK", {"G-123", ""}}};
    for (const auto& e : expected)
        EXPECT_EQ(test::columnValues(lines, QString::fromLatin1(e.field)), e.values) << e.field;
}

// Only the first of the five lines belongs in the pane. Each of the others breaks one condition,
// so a condition that is lost shows up as one extra order number.
TEST_F(CustomerPanesTest, ConsignedGoodsShowThePeriodsLinesAtTheCutOff)
{
    ts.insertRows(QStringLiteral("TBLINVCB"), {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN")},
                  {{"IT1", "TORNILLO"}});
    // In order: a line that qualifies, one without an account, one with nothing left in units or
    // value, one dated after the period, and one of another customer.
    ts.insertRows(QStringLiteral("TBLPDCIT"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"),
                   QStringLiteral("CDGOINV"), QStringLiteral("FECHDCT"), QStringLiteral("SANU06"),
                   QStringLiteral("SANV06"), QStringLiteral("SALDOU"), QStringLiteral("SALDOV")},
                  {{"143505", "000001", "C1", "IT1", QDate(2006, 5, 3), 5.0, 500.0, 4.0, 420.0},
                   {"", "000002", "C1", "IT1", QDate(2006, 5, 3), 5.0, 500.0, 4.0, 420.0},
                   {"143505", "000003", "C1", "IT1", QDate(2006, 5, 3), 0.0, 0.0, 0.0, 0.0},
                   {"143505", "000004", "C1", "IT1", QDate(2006, 6, 3), 5.0, 500.0, 4.0, 420.0},
                   {"143505", "000005", "C2", "IT1", QDate(2006, 5, 3), 5.0, 500.0, 4.0, 420.0}});
    auto* pane = show<TFrmMercanciaConsignada>(CustomerPane::MercanciaConsignada, QStringLiteral("C1"), kMaster);
    ASSERT_NE(pane, nullptr);
    data::Query& rows = *pane->qryConsignados;
    EXPECT_EQ(test::columnValues(rows, QStringLiteral("NUMEPDC")), QStringList{"000001"});
    EXPECT_EQ(test::columnValues(rows, QStringLiteral("DESCMIN")), QStringList{"TORNILLO"});
    // The unit cost is 420 / 4 = 105, taken from SALDOV and SALDOU. The May columns would give 500
    // / 5 = 100.
    EXPECT_EQ(test::columnValues(rows, QStringLiteral("CostoUnit")), QStringList{"105"});
    // The columns are compared by field name and in order. Units and value must be bound to SANU06
    // and SANV06, the balance columns for May, so another period needs other fields here.
    QStringList bound;
    for (int i = 0; i < pane->dbgConsignados->columnCount(); ++i)
        bound << pane->dbgConsignados->column(i).fieldName;
    EXPECT_EQ(bound, (QStringList{"CDGOINV", "DESCMIN", "SANU06", "SANV06", "CostoUnit"}));
    EXPECT_EQ(pane->lblHasta->text(), QStringLiteral("31/05/2006"));
}

}  // namespace customer_panes_test
