// The customer cash receipt "Recibo de Caja Cartera" on a small company
// (receipt source RC of class 9, customer C001 on receivable account 1305):
// a receipt for two invoices with a ticked withholding and a manual
// discount, paid in cash and by cheque, leaves its rows in every book and is
// undone whole by its delete; offsetting documents finish without
// instruments; the values a payment line may take and the account and cost
// centre it takes from its document; no receipt without payment means; and
// payment lines are not deleted from the additional-concepts grid. The
// receipt, its payment lines (the document chosen in the picker by the
// arrows and Enter), the ticked concept and the instruments dialog are typed
// as the user types them; the table of payment values sets its values.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "partners/treasury/TfmDocSoporte.h"
#include "partners/treasury/TfmEfectosRecibidos.h"
#include "partners/treasury/TfmRecCajaCli.h"
#include "platform/data/DataError.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace customer_receipt_test {

using namespace zav;
using namespace zav::test;

using Nav = ui::DBNavigator;

const char* const kInvoiceA = "FA 03 000123 2006.04.30       REF001";
const char* const kInvoiceB = "FA 03 000124 2006.05.31       REF002";
const char* const kCreditNote = "NC 03 000045 2006.04.30       REF003";
const QString kCustomerKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
const char* const kBooks[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI",
                              "TBLCLIFC", "TBLKONDC", "TBLKONTR", "TBLFTEHI", "TBLKONCG"};

// The customer receipt with the instruments step the test chooses.
class TestRecCajaCli : public TfmRecCajaCli
{
public:
    using TfmRecCaja::tblCajas;
    std::function<bool(double)> instruments;
    QList<double> instrumentsAskedFor;
    // The window's own instruments dialog, over the window.
    bool openOwnInstruments(double netValue) { return TfmRecCajaCli::OpenReceiptInstruments(netValue); }

protected:
    bool OpenReceiptInstruments(double netValue) override
    {
        instrumentsAskedFor << netValue;
        return instruments ? instruments(netValue) : true;
    }
};

class CustomerReceiptTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS DE CAJA"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "RC"}, {"MES", month}, {"ULTFTE1", 0.0}});
        account("1355", "ANTICIPO DE IMPUESTOS", "0", false);
        account("1110", "BANCOS", "0", false);
        account("5305", "DESCUENTOS CONCEDIDOS", "0", false);
        // Receivables of a branch, kept by cost centre.
        add("TBLKONCB", {{"CDGOCTA", "1310"},
                         {"NOMBCTA", "CLIENTES SUCURSAL"},
                         {"TIPOCTA", "D"},
                         {"IFSECTA", "1"},
                         {"IFCCTO", true}});
        add("TBLCTOCB", {{"CDGOCCTO", "002"}, {"NOMBCCTO", "VENTAS"}});
        data::Table customers(dm.AdsLocal());
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.open();
        ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C001")));
        customers.edit();
        customers.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("1305"));
        customers.post();
        // The receivables are kept by third party, as the customer's.
        data::Table accounts(dm.AdsLocal());
        accounts.setTableName(QStringLiteral("TBLKONCB"));
        accounts.open();
        ASSERT_TRUE(accounts.locate(QStringLiteral("CDGOCTA"), QStringLiteral("1305")));
        accounts.edit();
        accounts.fieldByName(QStringLiteral("PAGTCTA"))->setAsBoolean(true);
        accounts.post();
        openDocument("FA", "000123", QDate(2006, 4, 30), "REF001", 1160, 160);
        openDocument("FA", "000124", QDate(2006, 5, 31), "REF002", 580, 80);
        add("TBLIMPTO", {{"CDGOIMP", "RF"},
                         {"TIPOIMP", "R"},
                         {"DESCIMP", "RETEFUENTE"},
                         {"CDGOCTA", "1355"},
                         {"DBCRIMP", "D"},
                         {"PORCIMP", 10.0},
                         {"FIVAIMP", false},
                         {"ITEMIMP", true}});
        add("TBLIMPTO", {{"CDGOIMP", "DP"},
                         {"TIPOIMP", "R"},
                         {"DESCIMP", "DESCUENTO PRONTO PAGO"},
                         {"CDGOCTA", "5305"},
                         {"DBCRIMP", "D"},
                         {"PORCIMP", 1.0},
                         {"ITEMIMP", false}});
        if (withPaymentMeans)
            addPaymentMeans();
        form = std::make_unique<TestRecCajaCli>();
        ASSERT_TRUE(form->Create()) << told();
        dialogs.clear();
    }
    void TearDown() override
    {
        if (form && form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form && form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        if (form)
            form->ReceiptInProgress = false;
        form.reset();
    }

    void addPaymentMeans()
    {
        add("TBLFPAGO", {{"CDGOPAG", "EF"}, {"DESCPAG", "EFECTIVO"}, {"CDGOCTA", "1105"}, {"ESTIPAG", "K"}});
        add("TBLFPAGO",
            {{"CDGOPAG", "CH"}, {"DESCPAG", "CHEQUE"}, {"CDGOCTA", "1110"}, {"ESTIPAG", "P"}, {"REQDPAG", true}});
    }
    // An open invoice (or credit note, value below zero) of C001 from
    // January, with its balance in every later month.
    void openDocument(const char* type, const char* number, const QDate& due, const char* reference, double value,
                      double vat, const char* account = "1305", const char* centre = "")
    {
        Values v{{"CDGOCLI", "C001"}, {"TIDOMFC", type},      {"PREFMFC", "03"},   {"NUDOMFC", number},
                 {"VCTOMFC", due},    {"REFEMFC", reference}, {"VALOINI", value},  {"VIVAMFC", vat},
                 {"VALOMFC", value},  {"CODKMFC", account},   {"ENTIMFC", centre}, {"SALDO", value}};
        v[value > 0 ? "MDB01" : "MCR01"] = std::abs(value);
        static const char* const openings[] = {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07",
                                               "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"};
        for (const char* m : openings)
            v[m] = value;
        add("TBLCLIFC", v);
    }
    double document(const char* type, const char* number, const QDate& due, const char* column)
    {
        return read("TBLCLIFC", kCustomerKey,
                    QVariantList{QStringLiteral("C001"), QString::fromLatin1(type), QStringLiteral("03"),
                                 QString::fromLatin1(number), due},
                    column)
            .toDouble();
    }
    QString documentText(const char* number, const QDate& due, const char* column)
    {
        return read("TBLCLIFC", kCustomerKey,
                    QVariantList{QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"),
                                 QString::fromLatin1(number), due},
                    column)
            .toString()
            .trimmed();
    }
    std::string told() const { return dialogs.texts().join(QLatin1Char('\n')).toStdString(); }

    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    // The window on the screen with the keyboard in it, as the user has it.
    void showWindow()
    {
        if (form->isVisible() && QApplication::activeWindow() == form.get())
            return;
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Enter until the keyboard is on the control named target.
    static void enterUntil(const char* target)
    {
        for (int i = 0; i < 12 && KeyTyping::focusName() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
    }

    // A new receipt of source RC for C001, typed and saved (it takes number
    // 100001): Ctrl+Insert starts it on the source; the source, the number,
    // the concept and the customer typed, Enter on to the payment lines; Down
    // there saves and numbers the header and starts the first line, which
    // Escape drops again.
    void newReceipt()
    {
        showWindow();
        KeyTyping::giveFocusTo(form.get());
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "edtTipo");
        KeyTyping::type(QStringLiteral("RC"));
        enterUntil("edtNumero");
        ASSERT_EQ(KeyTyping::focusName(), "edtNumero");
        KeyTyping::type(QStringLiteral("1"));
        enterUntil("edtConcepto");
        ASSERT_EQ(KeyTyping::focusName(), "edtConcepto");
        KeyTyping::type(QStringLiteral("ABONO FACTURAS"));
        enterUntil("edtCliente");
        ASSERT_EQ(KeyTyping::focusName(), "edtCliente");
        KeyTyping::type(QStringLiteral("C001"));
        enterUntil("dbgDetalle");
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_FALSE(form->tblMaestro->isEditing()) << told();
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
        EXPECT_EQ(header("DESCDCT")->asString(), QStringLiteral("ABONO FACTURAS"));
        EXPECT_EQ(header("CLPRDCT")->asString(), QStringLiteral("C001"));
    }
    // A payment line typed in the payment grid: Down starts it on
    // "Documento", F4 opens the document picker, where the arrows go down to
    // the document numbered number and Enter takes it with its balance;
    // Enter through the rest of the line saves it. The empty line that
    // follows is dropped with Escape.
    void typePayment(const char* number)
    {
        showWindow();
        // A click on the payment grid.
        form->dbgDetalle->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
        const int before = rowCount("TBLKONTR");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Documento"));
        bool picked = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [this, number, &picked] {
            auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget());
            const auto current = [this] {
                return form->tblDocCli->fieldByName(QStringLiteral("NUDOMFC"))->asString().trimmed();
            };
            for (int i = 0; i < 10 && current() != QLatin1String(number); ++i)
                KeyTyping::press(Qt::Key_Down);
            KeyTyping::press(Qt::Key_Return);
            picked = true;
            // A picker Enter does not close fails the test instead of
            // holding it.
            if (QApplication::activeModalWidget() == picker) {
                ADD_FAILURE() << "Enter did not take the document; the keyboard was with " << KeyTyping::focusName();
                picker->reject();
            }
        });
        // The document is only picked: its column's button opens the picker
        // (F4 does the same).
        ASSERT_TRUE(form->dbgDetalle->cellButtonShown(form->dbgDetalle->selectedIndex()));
        QTest::mouseClick(form->dbgDetalle->viewport(), Qt::LeftButton, {},
                          form->dbgDetalle->cellButtonRect().center());
        ASSERT_TRUE(picked) << "no picker had the keyboard";
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_TRUE(line("DESCMVK")->asString().contains(QStringLiteral(" %1 ").arg(QLatin1String(number))))
            << line("DESCMVK")->asString().toStdString();
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Valor"));
        // Enter stops only where the user types or picks, and from the last
        // such column saves the line.
        for (int i = 0; i < 10 && rowCount("TBLKONTR") == before; ++i) {
            KeyTyping::press(Qt::Key_Return);
            const int column = form->dbgDetalle->selectedIndex();
            EXPECT_TRUE(form->dbgDetalle->columnTakesTyping(column) ||
                        form->dbgDetalle->column(column).button != ui::GridColumn::CellButton::None)
                << "Enter stopped at " << form->dbgDetalle->columnFieldName(column).toStdString();
        }
        ASSERT_EQ(rowCount("TBLKONTR"), before + 1) << told();
        if (form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    }
    // A document as the picker returns it.
    static TfmRecCajaCli::PickedDocument picked(const char* text, const char* type, const char* number, double balance,
                                                double vat)
    {
        TfmRecCajaCli::PickedDocument p;
        p.referenceText = QString::fromLatin1(text);
        p.customer = QStringLiteral("C001");
        p.type = QString::fromLatin1(type);
        p.prefix = QStringLiteral("03");
        p.number = QString::fromLatin1(number);
        p.balance = balance;
        p.vat = vat;
        p.initialValue = balance;
        return p;
    }
    bool withPaymentMeans = true;
    std::unique_ptr<TestRecCajaCli> form;
};

// The instruments of the receipt typed in the window's own dialog by keys
// alone: Enter starts an instrument, walks it and saves it from its value,
// Insert starts the next, and Enter closes the balanced dialog; cash for
// part and the rest by cheque, whose support document is typed when it
// saves. done says the dialog was answered to its end.
void typeCashAndCheque(const QString& cash, bool* done)
{
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEfectosRecibidos>(), [cash, done] {
        auto* dialog = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget());
        KeyTyping::expectFocus(dialog->cbxFormaPago, QStringLiteral("the dialog opened"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialog->tblEfectos->state(), data::DatasetState::Insert) << "Enter starts an instrument";
        KeyTyping::expectFocus(dialog->cbxFormaPago, QStringLiteral("a new instrument"));
        KeyTyping::type(QStringLiteral("E"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(dialog->edtValor, QStringLiteral("after the payment mean"));
        KeyTyping::type(cash);
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialog->tblEfectos->state(), data::DatasetState::Browse) << "Enter on the value saves";

        KeyTyping::press(Qt::Key_Insert);
        KeyTyping::expectFocus(dialog->cbxFormaPago, QStringLiteral("the second instrument"));
        // Letters typed within the keyboard interval join one search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        KeyTyping::type(QStringLiteral("C"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(dialog->edtValor, QStringLiteral("after the second payment mean"));
        // The value proposed is the balance left: kept, and saved by Enter
        // once its support document is typed.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocSoporte>(), [] {
            EXPECT_EQ(KeyTyping::focusName(), "edtDocumento");
            for (const char* text : {"4455", "BANCO UNO", "BOGOTA", "12345"}) {
                KeyTyping::type(QString::fromLatin1(text));
                KeyTyping::press(Qt::Key_Return);
            }
            // The date stays today's; past it the keyboard is on "Aceptar".
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "btnAceptar");
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialog->tblEfectos->state(), data::DatasetState::Browse);
        EXPECT_EQ(dialog->Balance(), 0);
        // Balanced, nothing being typed: Enter closes.
        KeyTyping::press(Qt::Key_Return);
        *done = !dialog->isVisible();
    });
    // A dialog the keys did not balance cannot close by itself: it is closed
    // after a while, so the fault fails the test instead of holding it.
    QTimer::singleShot(20000, [] {
        if (auto* d = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the instruments dialog was left open, the keyboard with " << KeyTyping::focusName();
            d->done(QDialog::Rejected);
        }
    });
}

TEST_F(CustomerReceiptTest, TwoInvoicesWithConceptsPaidInCashAndChequeAreBookedAndTheDeleteUndoesThem)
{
    const auto before = snapshotAll(kBooks);
    newReceipt();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));
    typePayment("000123");
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoiceA));
    EXPECT_EQ(line("VRCRMVK")->asFloat(), 1160);
    // Every payment line carries the customer as its third party.
    EXPECT_EQ(line("NITBMVK")->asString(), QStringLiteral("900111222"));
    EXPECT_EQ(line("BENEMVK")->asString(), QStringLiteral("CLIENTE UNO"));
    EXPECT_EQ(line("CDGOINT")->asString(), QStringLiteral("C001"));
    // The withholding ticked for the first invoice only, by Space on the
    // list of concepts.
    ASSERT_EQ(form->clbConceptos->count(), 1);
    form->clbConceptos->setFocus(Qt::TabFocusReason);
    form->clbConceptos->setCurrentRow(0);
    ASSERT_EQ(KeyTyping::focusName(), "clbConceptos");
    KeyTyping::press(Qt::Key_Space);
    ASSERT_EQ(form->clbConceptos->item(0)->checkState(), Qt::Checked);
    // The second invoice, the one below the first in the picker.
    typePayment("000124");
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoiceB));

    // The automatic withholding (10% of 1,160 less its VAT 160), then the
    // discount entered by hand.
    form->StartConceptLine();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    line("CDGOCTA")->setAsString(QStringLiteral("5305"));
    line("DESCMVK")->setAsString(QStringLiteral("DESCUENTO PRONTO PAGO"));
    line("VRDBMVK")->setAsFloat(20);
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 1740);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 120);
    EXPECT_EQ(header("VlrNeto")->asFloat(), 1620);

    bool typed = false;
    form->instruments = [this, &typed](double net) {
        typeCashAndCheque(QStringLiteral("1000"), &typed);
        return form->openOwnInstruments(net);
    };
    QTest::mouseClick(form->tbtEfectos, Qt::LeftButton);
    ASSERT_EQ(form->instrumentsAskedFor, QList<double>{1620});
    EXPECT_TRUE(typed);
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 1740);

    // Every book.
    const auto kon = [this](const char* account, const char* column) {
        return hist("TBLKONHI", QStringLiteral("CDGOCTA"), QString::fromLatin1(account), column);
    };
    EXPECT_EQ(kon("1305", "MCR03"), 1740);
    EXPECT_EQ(kon("1355", "MDB03"), 100);
    EXPECT_EQ(kon("5305", "MDB03"), 20);
    EXPECT_EQ(kon("1105", "MDB03"), 1000);
    EXPECT_EQ(kon("1110", "MDB03"), 620);
    EXPECT_EQ(hist("TBLKONTH", QStringLiteral("CDGOCTA;NITBCTA"),
                   QVariantList{QStringLiteral("1305"), QStringLiteral("900111222")}, "MCR03"),
              1740);
    EXPECT_EQ(hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"),
                   QVariantList{QStringLiteral("1305"), QStringLiteral("C001")}, "MCR03"),
              1740);
    // Both documents paid off by this receipt.
    for (const auto& [number, due, paid] :
         {std::tuple{"000123", QDate(2006, 4, 30), 1160.0}, std::tuple{"000124", QDate(2006, 5, 31), 580.0}}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(document("FA", number, due, "MCR03"), paid);
        EXPECT_EQ(document("FA", number, due, "VALOMFC"), 0);
        EXPECT_EQ(document("FA", number, due, "SALDO"), 0);
        EXPECT_EQ(documentText(number, due, "ORFTMFC"), QStringLiteral("RC"));
        EXPECT_EQ(documentText(number, due, "ORDCMFC"), QStringLiteral("100001"));
    }
    EXPECT_EQ(snapshot("TBLKONCG").size(), 2);
    EXPECT_EQ(read("TBLKONCG", QStringLiteral("BANCOECK"), QStringLiteral("CH"), "NUMCHECK").toString(),
              QStringLiteral("4455"));
    EXPECT_EQ(read("TBLKONCG", QStringLiteral("BANCOECK"), QStringLiteral("EF"), "VALCHECK").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGOMCL").toDate(),
              header("FECHDCT")->asDate());
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGVMCL").toDouble(), 1620);

    // The whole receipt deleted: every book, the documents, the instruments
    // and the counter as they were.
    dialogs.clear();
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(snapshotAll(kBooks), before) << told();
}

TEST_F(CustomerReceiptTest, OffsettingDocumentsFinishWithoutInstrumentsAndLeaveTheLastPayment)
{
    openDocument("NC", "000045", QDate(2006, 4, 30), "REF003", -580, 0);
    data::Table customers(dm.AdsLocal());
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.open();
    ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C001")));
    customers.edit();
    customers.fieldByName(QStringLiteral("UPGOMCL"))->setAsDate(QDate(2006, 2, 10));
    customers.fieldByName(QStringLiteral("UPGVMCL"))->setAsFloat(300);
    customers.post();

    newReceipt();
    typePayment("000124");
    // The credit note is taken back as a debit.
    typePayment("000045");
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kCreditNote));
    EXPECT_EQ(line("VRDBMVK")->asFloat(), 580);
    QTest::mouseClick(form->tbtEfectos, Qt::LeftButton);
    EXPECT_TRUE(form->instrumentsAskedFor.isEmpty());
    EXPECT_FALSE(form->ReceiptInProgress);
    EXPECT_EQ(rowCount("TBLKONCG"), 0);
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGOMCL").toDate(),
              QDate(2006, 2, 10));
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGVMCL").toDouble(), 300);
}

TEST_F(CustomerReceiptTest, PaymentValuesAndTheAccountAndCostCentreTakenFromTheDocument)
{
    openDocument("FA", "000200", QDate(2006, 4, 30), "REF200", 1000, 0, "1310", "009");
    openDocument("FA", "000201", QDate(2006, 4, 30), "REF201", 500, 0, "1310", "002");
    newReceipt();
    const char* const kBranchInvoice = "FA 03 000200 2006.04.30       REF200";
    const char* const kOtherBranchInvoice = "FA 03 000201 2006.04.30       REF201";
    struct Case
    {
        const char* what;
        TfmRecCajaCli::PickedDocument doc;
        bool typeValue;
        double typed; // the value typed over the proposed one
        const char* account;
        double debit, credit;
        const char* centre;
        const char* number; // the document and its balance after the line
        double balance;
    };
    const Case cases[] = {
        {"a payment above the balance leaves a credit balance", picked(kInvoiceA, "FA", "000123", 1160, 160), true,
         1500, "1305", 0, 1500, "", "000123", -340},
        {"a negative payment is a debit that raises the balance", picked(kInvoiceA, "FA", "000123", 1160, 160), true,
         -200, "1305", 200, 0, "", "000123", 1360},
        {"a document not found takes the customer's account",
         picked("FA 03 000999 2006.04.30       REF999", "FA", "000999", 1160, 160), false, 0, "1305", 0, 1160, "",
         "000999", -1160},
        {"the document's own account and its missing cost centre", picked(kBranchInvoice, "FA", "000200", 1000, 0),
         false, 0, "1310", 0, 1000, "009", "000200", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        form->tblDetalle->insert();
        form->ApplyPickedDocument(c.doc);
        if (c.typeValue)
            line("VRCRMVK")->setAsFloat(c.typed);
        form->tblDetalle->post();
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
        EXPECT_EQ(line("CDGOCTA")->asString(), QString::fromLatin1(c.account));
        EXPECT_EQ(line("VRDBMVK")->asFloat(), c.debit);
        EXPECT_EQ(line("VRCRMVK")->asFloat(), c.credit);
        EXPECT_EQ(line("CDGOCCTO")->asString(), QString::fromLatin1(c.centre));
        EXPECT_EQ(document("FA", c.number, QDate(2006, 4, 30), "SALDO"), c.balance);
        dialogs.reply(Yes);
        form->tblDetalle->deleteRecord();
    }
    EXPECT_EQ(read("TBLCTOCB", QStringLiteral("CDGOCCTO"), QStringLiteral("009"), "NOMBCCTO").toString(),
              QStringLiteral("FALTA NOMBRE"));

    // A cost centre chosen for a line lands on that line's own document,
    // whichever document the document table shows.
    form->tblDetalle->insert();
    form->ApplyPickedDocument(picked(kOtherBranchInvoice, "FA", "000201", 500, 0));
    ASSERT_TRUE(form->tblDocCli->locate(QStringLiteral("NUDOMFC"), QStringLiteral("000123")));
    form->SetLineCostCentre(QStringLiteral("001"));
    EXPECT_EQ(line("CDGOCCTO")->asString(), QStringLiteral("001"));
    EXPECT_EQ(documentText("000201", QDate(2006, 4, 30), "ENTIMFC"), QStringLiteral("001"));
    EXPECT_TRUE(documentText("000123", QDate(2006, 4, 30), "ENTIMFC").isEmpty());
    EXPECT_EQ(documentText("000200", QDate(2006, 4, 30), "ENTIMFC"), QStringLiteral("009"));
    form->tblDetalle->cancel();
}

TEST_F(CustomerReceiptTest, PaymentLinesAreNotDeletedFromTheAdditionalConceptsGrid)
{
    newReceipt();
    typePayment("000123");
    dialogs.clear();
    QTest::mouseClick(form->tbtBorrarConcepto, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Este registro debe ser borrado desde el detalle y no desde conceptos "
                                         "adicionales")});
    EXPECT_EQ(rowCount("TBLKONTR"), 1);
    EXPECT_EQ(document("FA", "000123", QDate(2006, 4, 30), "SALDO"), 0);

    // A concept line still goes from there.
    form->StartConceptLine();
    line("CDGOCTA")->setAsString(QStringLiteral("5305"));
    line("DESCMVK")->setAsString(QStringLiteral("DESCUENTO"));
    line("VRDBMVK")->setAsFloat(10);
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    dialogs.clear();
    dialogs.reply(Yes);
    QTest::mouseClick(form->tbtBorrarConcepto, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Seguro que desea eliminar el registro?")});
    EXPECT_EQ(rowCount("TBLKONTR"), 1);
}

class CustomerReceiptWithoutMeansTest : public CustomerReceiptTest
{
protected:
    void SetUp() override
    {
        withPaymentMeans = false;
        CustomerReceiptTest::SetUp();
    }
};

TEST_F(CustomerReceiptWithoutMeansTest, NoReceiptIsStartedWithoutPaymentMeans)
{
    EXPECT_ANY_THROW(form->tblMaestro->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe definir formas de pago")});
    EXPECT_EQ(dialogs.requests().value(0).icon, MsgIcon::Information);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_FALSE(form->ReceiptInProgress);

    // Once a mean is defined the receipt starts.
    addPaymentMeans();
    dialogs.clear();
    form->tblMaestro->insert();
    EXPECT_TRUE(form->ReceiptInProgress) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
}

TEST_F(CustomerReceiptTest, F4InTheCashAccountOffersOnlyCashAccountsAndShowsTheChosenOnesName)
{
    account("111005", "CAJA MENOR", "4", false);
    form->tblCajas->refresh();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_NO_THROW(form->tblMaestro->insert()) << told();
    auto* cash = form->findChild<ui::DBEdit*>(QStringLiteral("edtCuentaCaja"));
    ASSERT_NE(cash, nullptr);
    cash->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), cash);
    // The first row the look-up offers is taken: 1105 and 1110 come before
    // 111005 in the chart, but are no cash accounts.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(header("CUENDCT")->asString().trimmed(), QStringLiteral("111005")) << told();
    EXPECT_EQ(form->findChild<ui::DBEdit*>(QStringLiteral("edtNombreCuentaCaja"))->text().trimmed(),
              QStringLiteral("CAJA MENOR"));
    form->tblMaestro->cancel();
}

TEST_F(CustomerReceiptTest, EnterWalksTheHeaderThroughTheCashAccountAndTheCustomerToThePaymentLines)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_NO_THROW(form->tblMaestro->insert()) << told();
    form->edtConcepto->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    QStringList walk{QString::fromStdString(KeyTyping::focusName())};
    for (int i = 0; i < 3; ++i) {
        KeyTyping::press(Qt::Key_Return);
        walk << QString::fromStdString(KeyTyping::focusName());
    }
    EXPECT_EQ(walk.join(QStringLiteral(" > ")).toStdString(), "edtConcepto > edtCuentaCaja > edtCliente > dbgDetalle");
    form->tblMaestro->cancel();
}

// A customer code that is not one of the customers is refused where it is
// typed, with the master's message, and the keyboard stays on it.
TEST_F(CustomerReceiptTest, AnUnknownCustomerIsRefusedWhereItIsTyped)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_NO_THROW(form->tblMaestro->insert()) << told();
    form->edtCliente->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    KeyTyping::type(QStringLiteral("C999"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente No Existe")});
    EXPECT_EQ(KeyTyping::focusName(), "edtCliente");
    EXPECT_NE(form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString(), QStringLiteral("C999"));
    form->tblMaestro->cancel();
}

} // namespace customer_receipt_test
