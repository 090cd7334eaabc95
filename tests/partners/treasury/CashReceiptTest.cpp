// The cash receipt base window through a small descendant (receipt sources
// of class 9, customer C001): a receipt in progress holds the window; the
// payment line posts onto its document with the VAT and net parts and its
// delete brings everything back; concept lines follow the payment lines and
// the ticked concepts become lines of their own; "Efectos Recibidos" only
// after a payment line; a failed posting and a whole-receipt delete leave
// the books as they were; a look-up with nothing to offer refuses the save.
// The receipt and its payment lines are typed as the user types them (the
// document picker answered by Enter, the concepts ticked by Space); the
// rules' own cases set their values.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "partners/treasury/TfmRecCaja.h"
#include "partners/treasury/TfmRecCajaTer.h"
#include "partners/treasury/TfmRecPagoProv.h"
#include "partners/treasury/TfmRecPagoTer.h"
#include "platform/ui/DBEdit.h"
#include "platform/data/DataError.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/FieldDisplay.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <map>

namespace cash_receipt_test {

using namespace zav;
using namespace zav::test;

const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";
const char* const kCreditNote = "NC 03 000045 2006.04.30       REF002";
const QString kCustomerKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
const char* const kBooks[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI",
                              "TBLCLIFC", "TBLKONDC", "TBLKONTR", "TBLFTEHI", "TBLKONCG"};

// The receipt base with the customer's receipts' sources, and the
// instruments dialog replaced by an answer the test chooses.
class TestRecCaja : public TfmRecCaja
{
public:
    using TfmRecCaja::FormClose;
    bool instrumentsAnswer = true;
    QList<double> instrumentsAskedFor;

protected:
    bool OpenReceiptInstruments(double netValue) override
    {
        instrumentsAskedFor << netValue;
        return instrumentsAnswer;
    }
};

class CashReceiptTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS DE CAJA"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "RC"}, {"MES", month}, {"ULTFTE1", month == 3 ? 6.0 : 0.0}});
        account("1355", "ANTICIPOS DE IMPUESTOS", "0", false);
        data::Table customers(dm.AdsLocal());
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.open();
        ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C001")));
        customers.edit();
        customers.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("1305"));
        customers.post();
        openDocument("FA", "000123", "REF001", 1160, 160);
        add("TBLIMPTO", {{"CDGOIMP", "RI"},
                         {"TIPOIMP", "R"},
                         {"DESCIMP", "RETEIVA"},
                         {"CDGOCTA", "1355"},
                         {"DBCRIMP", "D"},
                         {"PORCIMP", 15.0},
                         {"FIVAIMP", true},
                         {"ITEMIMP", true}});
        add("TBLIMPTO", {{"CDGOIMP", "RF"},
                         {"TIPOIMP", "R"},
                         {"DESCIMP", "RETEFUENTE"},
                         {"CDGOCTA", "1355"},
                         {"DBCRIMP", "D"},
                         {"PORCIMP", 10.0},
                         {"FIVAIMP", false},
                         {"ITEMIMP", true}});
        form = std::make_unique<TestRecCaja>();
        ASSERT_TRUE(form->Create()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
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

    // An open customer document of the year, balance in every month.
    void openDocument(const char* type, const char* number, const char* reference, double value, double vat)
    {
        Values v{{"CDGOCLI", "C001"},
                 {"TIDOMFC", type},
                 {"PREFMFC", "03"},
                 {"NUDOMFC", number},
                 {"VCTOMFC", QDate(2006, 4, 30)},
                 {"REFEMFC", reference},
                 {"VALOINI", value},
                 {"VIVAMFC", vat},
                 {"VALOMFC", value},
                 {"CODKMFC", "1305"},
                 {"SALDO", value}};
        v[value > 0 ? "MDB01" : "MCR01"] = std::abs(value);
        static const char* const openings[] = {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07",
                                               "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"};
        for (const char* m : openings)
            v[m] = value;
        add("TBLCLIFC", v);
    }

    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    std::string told() const { return dialogs.texts().join(QLatin1Char('\n')).toStdString(); }

    // The window on the screen with the keyboard in it, as the user has it.
    void showWindow()
    {
        if (form->isVisible() && QApplication::activeWindow() == form.get())
            return;
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Answers the document picker the F4 to come opens: Enter on the row the
    // keyboard starts on; *focus gets the control it started on. A picker
    // that Enter does not close is closed after a while, so the fault fails
    // the test instead of holding it.
    static void pickWithEnter(QString* focus)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [focus] {
            *focus = QString::fromStdString(KeyTyping::focusName());
            KeyTyping::press(Qt::Key_Return);
            auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget());
            if (!picker)
                return;
            QTimer::singleShot(3000, picker, [picker] {
                ADD_FAILURE() << "Enter did not take the document; the keyboard was with " << KeyTyping::focusName();
                picker->reject();
            });
        });
    }
    // Enter until the keyboard is on the control named target.
    static void enterUntil(const char* target)
    {
        for (int i = 0; i < 12 && KeyTyping::focusName() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
    }

    // A new receipt of source RC for customer C001, typed and saved:
    // Ctrl+Insert starts it on the source; the source, the number and the
    // concept typed, Enter on to the lines; Down there saves and numbers the
    // header and starts the first line, which Escape drops again. This base
    // window has no entry for the customer (its descendants add one): the
    // customer is given as a value.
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
        KeyTyping::type(QStringLiteral("ABONO CLIENTE"));
        header("CLPRDCT")->setAsString(QStringLiteral("C001"));
        enterUntil("dbgDetalle");
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_FALSE(form->tblMaestro->isEditing()) << told();
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
        EXPECT_EQ(header("FNTEDCT")->asString(), QStringLiteral("RC"));
        EXPECT_EQ(header("DESCDCT")->asString(), QStringLiteral("ABONO CLIENTE"));
    }
    // A payment line as the document picker leaves it.
    void enterPayment(const char* reference, double debit, double credit, const AppliedDocumentAmounts& picked)
    {
        form->tblDetalle->insert();
        setLineValues(*form->tblDetalle, {"1305", reference, debit, credit, "C001"});
        form->SetPickedDocument(picked);
    }
    // A payment line typed in the payment grid: Down starts it on
    // "Documento", F4 opens the document picker, where Enter takes the
    // document the keyboard is on (the invoice, the first listed); Enter goes
    // on to "Valor", where the part paid is typed over the balance, and Enter
    // through the rest of the line saves it. The empty line that follows is
    // dropped with Escape.
    void typePayment(const QString& value)
    {
        showWindow();
        // A click on the payment grid.
        form->dbgDetalle->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
        const int before = rowCount("TBLKONTR");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Documento"));
        QString pickerFocus;
        pickWithEnter(&pickerFocus);
        KeyTyping::press(Qt::Key_F4);
        ASSERT_FALSE(pickerFocus.isEmpty()) << "no picker had the keyboard";
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Valor"));
        KeyTyping::type(value);
        for (int i = 0; i < 10 && rowCount("TBLKONTR") == before; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(rowCount("TBLKONTR"), before + 1) << told();
        if (form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
    }
    void payHalfTheInvoice()
    {
        typePayment(QStringLiteral("580"));
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
        ASSERT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoice));
    }
    double invoice(const char* column)
    {
        return read("TBLCLIFC", kCustomerKey,
                    QVariantList{QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"),
                                 QStringLiteral("000123"), QDate(2006, 4, 30)},
                    column)
            .toDouble();
    }

    std::unique_ptr<TestRecCaja> form;
};

TEST_F(CashReceiptTest, AReceiptInProgressHoldsTheWindowUntilItIsFinished)
{
    newReceipt();
    EXPECT_TRUE(form->ReceiptInProgress);
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100007"));
    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("03"));

    EXPECT_ANY_THROW(form->tblMaestro->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe Finalizar el comprobante Actual")});
    EXPECT_EQ(dialogs.requests().value(0).icon, MsgIcon::Warning);
    EXPECT_FALSE(form->tblMaestro->isEditing());

    dialogs.clear();
    EXPECT_FALSE(form->FormClose());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe finalizar el comprobante actual")});
    EXPECT_FALSE(form->tbtBuscar->isEnabled());
    EXPECT_FALSE(form->tbtImprimir->isEnabled());
    EXPECT_FALSE(form->dbnFuente->isEnabled());

    // "Efectos Recibidos" waits for a payment line.
    EXPECT_FALSE(form->tbtEfectos->isEnabled());
    dialogs.clear();
    form->tbtEfectosClick();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Debe ingresar los datos del pago antes de los efectos recibidos")});
    EXPECT_TRUE(form->ReceiptInProgress);
    EXPECT_TRUE(form->instrumentsAskedFor.isEmpty());

    payHalfTheInvoice();
    EXPECT_TRUE(form->tbtEfectos->isEnabled());
    form->tbtEfectosClick();
    ASSERT_EQ(form->instrumentsAskedFor, QList<double>{580});
    EXPECT_FALSE(form->ReceiptInProgress);
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGOMCL").toDate(),
              header("FECHDCT")->asDate());
    EXPECT_EQ(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGVMCL").toDouble(), 580);

    // A finished receipt takes no more lines and loses none one by one.
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Documento no puede ser modificado")});
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro no puede ser eliminado")});
    EXPECT_TRUE(form->FormClose());
}

TEST_F(CashReceiptTest, DebitsEqualToCreditsFinishWithoutInstrumentsOrLastPayment)
{
    openDocument("NC", "000045", "REF002", -580, 0);
    newReceipt();
    payHalfTheInvoice();
    // The credit note (a credit balance) is taken back as a debit line.
    enterPayment(kCreditNote, 580, 0, {580, 0, 0, 0, -580});
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 580);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 580);

    form->tbtEfectosClick();
    EXPECT_TRUE(form->instrumentsAskedFor.isEmpty());
    EXPECT_FALSE(form->ReceiptInProgress);
    EXPECT_TRUE(read("TBLCLICB", QStringLiteral("CDGOCLI"), QStringLiteral("C001"), "UPGOMCL").isNull());
}

TEST_F(CashReceiptTest, PaymentLinePostsItsSharesAndItsDeleteBringsEverythingBack)
{
    newReceipt();
    const auto before = snapshotAll(kBooks);
    payHalfTheInvoice();
    EXPECT_DOUBLE_EQ(form->FAmounts.vatPart, 80);
    EXPECT_DOUBLE_EQ(form->FAmounts.netPart, 500);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 580);
    EXPECT_EQ(header("OTCRDCT")->asFloat(), 0);
    EXPECT_EQ(header("TotalCartera")->asFloat(), 580);
    EXPECT_EQ(header("VlrNeto")->asFloat(), 580);
    EXPECT_EQ(invoice("MCR03"), 580);
    EXPECT_EQ(invoice("SALDO"), 580);
    EXPECT_EQ(line("ORITMVK")->asString(), QStringLiteral("09"));

    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_DOUBLE_EQ(form->FAmounts.vatPart, 0);
    EXPECT_DOUBLE_EQ(form->FAmounts.netPart, 0);
    EXPECT_TRUE(form->FAppliedDocuments.empty());
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 0);
    auto after = snapshotAll(kBooks);
    // The reversal leaves the origin of the document cleared, as before.
    EXPECT_EQ(after["TBLCLIHI"], before.at(QStringLiteral("TBLCLIHI")));
    EXPECT_EQ(after["TBLKONHI"], before.at(QStringLiteral("TBLKONHI")));
    EXPECT_EQ(invoice("SALDO"), 1160);
    EXPECT_EQ(invoice("VALOMFC"), 1160);
}

TEST_F(CashReceiptTest, AFailedPaymentPostLeavesTheBooksAndTheLineInEdit)
{
    newReceipt();
    const auto before = snapshotAll(kBooks);
    struct Case
    {
        const char* what;
        const char* description;
        double credit;
        const char* message;
    };
    const Case cases[] = {
        {"a payment of zero", kInvoice, 0, "La Transacción debe tener una Valor mayor que cero"},
        {"above the document", kInvoice, 2000, "El valor de la transacción no puede ser mayor al valor del documento"},
        {"a reference that names no document", "ABONO SIN DOCUMENTO", 100, nullptr},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        enterPayment(c.description, 0, c.credit, {1160, 0, 0, 160, 1160});
        EXPECT_ANY_THROW(form->tblDetalle->post()) << c.what;
        EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << c.what;
        EXPECT_FALSE(form->FPostRunning) << c.what;
        ASSERT_EQ(dialogs.requests().size(), 1) << c.what;
        if (c.message) {
            EXPECT_EQ(dialogs.texts().value(0), QString::fromUtf8(c.message)) << c.what;
        }
        EXPECT_EQ(snapshotAll(kBooks), before) << c.what;
        EXPECT_TRUE(form->FAppliedDocuments.empty()) << c.what;
        form->tblDetalle->cancel();
    }
    EXPECT_FALSE(form->FPaymentLinePosted);
}

TEST_F(CashReceiptTest, ConceptLinesFollowThePaymentLinesAndTheTickedConceptsBecomeLines)
{
    newReceipt();
    form->StartConceptLine();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Debe ingresar los datos del pago antes que los Conceptos adicionales")});
    EXPECT_FALSE(form->tblDetalle->isEditing());

    payHalfTheInvoice();
    // RETEIVA ticked for the invoice (15% of (80 + 580)) by Space on the list
    // of concepts, the keyboard brought there by a click.
    ASSERT_EQ(form->clbConceptos->count(), 2);
    form->clbConceptos->setFocus(Qt::MouseFocusReason);
    form->clbConceptos->setCurrentRow(0);
    ASSERT_EQ(KeyTyping::focusName(), "clbConceptos");
    KeyTyping::press(Qt::Key_Space);
    ASSERT_EQ(form->clbConceptos->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->clbConceptos->item(1)->checkState(), Qt::Unchecked);
    ASSERT_NE(form->FCurrentApplied, nullptr);
    ASSERT_EQ(form->FCurrentApplied->marks.size(), 1u);

    dialogs.clear();
    form->StartConceptLine();
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_DOUBLE_EQ(form->FConcepts[0].base, 660);
    EXPECT_DOUBLE_EQ(form->FConcepts[1].base, 0); // not ticked: no line
    EXPECT_EQ(rowCount("TBLKONTR"), 2);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1355"), "MDB03"), 99);

    // The user's own concept line.
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    line("DESCMVK")->setAsString(QStringLiteral("AJUSTE AL PESO"));
    line("VRDBMVK")->setAsFloat(1);
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(line("CDGOINT")->asString().isEmpty());
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 100);
    EXPECT_EQ(header("OTDBDCT")->asFloat(), 100);
    EXPECT_EQ(header("VlrNeto")->asFloat(), 480);

    // No payment line after a concept line; the automatic lines come once.
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->insert());
    EXPECT_EQ(dialogs.texts(),
              QStringList{
                  QStringLiteral("No se pueden ingresar más conceptos de pago después de los conceptos Adicionales")});
    form->StartConceptLine();
    form->tblDetalle->cancel();
    EXPECT_EQ(rowCount("TBLKONTR"), 3);

    // A concept line deleted while in progress, after its question.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("DESCMVK"), QStringLiteral("AJUSTE AL PESO")));
    dialogs.clear();
    dialogs.reply(Yes);
    form->DeleteConceptLine();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Seguro que desea eliminar el registro?")});
    EXPECT_EQ(rowCount("TBLKONTR"), 2);
    EXPECT_EQ(header("OTDBDCT")->asFloat(), 99);
}

TEST_F(CashReceiptTest, DeletingAnUnfinishedReceiptRestoresEveryBookAndItsInstruments)
{
    const auto before = snapshotAll(kBooks);
    newReceipt();
    payHalfTheInvoice();
    add("TBLKONCG",
        {{"FNTEMVK", "RC"}, {"PREFMVK", "03"}, {"CBTEMVK", "100007"}, {"NUMCHECK", "1"}, {"VALCHECK", 580.0}});
    ASSERT_TRUE(form->ReceiptInProgress);

    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_FALSE(form->ReceiptInProgress);
    EXPECT_EQ(read("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{QStringLiteral("RC"), 3}, "ULTFTE1"), 6.0);
    EXPECT_EQ(snapshotAll(kBooks), before);
    EXPECT_TRUE(form->FormClose());
}

TEST_F(CashReceiptTest, ASourceWithoutCounterRowsNumbersNothing)
{
    add("TBLPARFT", {{"CDGOFTE", "RS"}, {"DESCFTE", "RECIBOS SIN CONSECUTIVO"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
    form->tblFuente->refresh();
    form->tblMaestro->insert();
    header("FNTEDCT")->setAsString(QStringLiteral("RS"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("SIN CONSECUTIVO"));
    EXPECT_ANY_THROW(form->tblMaestro->post());
    EXPECT_EQ(dialogs.texts(), (QStringList{kNoCounterRowMessage, kNumberNotPositiveMessage}));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(rowCount("TBLKONDC"), 0);
}

TEST_F(CashReceiptTest, ALookUpWithNothingToOfferRefusesTheSaveAndKeepsTheLine)
{
    // The cost centres are all gone: the look-up could never be answered.
    data::Table centres(dm.AdsLocal());
    centres.setTableName(QStringLiteral("TBLCTOCB"));
    centres.open();
    centres.first();
    centres.deleteRecord();

    newReceipt();
    const auto before = snapshotAll(kBooks);
    form->tblDetalle->insert();
    setLineValues(*form->tblDetalle, {"5105", "GASTO BANCARIO", 0, 25, "", "800100200", "A1"});
    EXPECT_ANY_THROW(form->tblDetalle->post());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La Cuenta 5105 Requiere Código de Centro de Costo")});
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(snapshotAll(kBooks), before);
}

TEST_F(CashReceiptTest, APaymentLineTypedInTheGridPostsAndMovesTheTotals)
{
    newReceipt();
    payHalfTheInvoice();
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    auto column = [grid] { return grid->column(grid->selectedIndex()); };

    // Down starts the line on "Documento"; F4 there opens the picker, where
    // Enter takes the invoice's balance left (580); Enter goes on to
    // "Valor", where the part paid now is typed over it.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    ASSERT_EQ(column().title, QStringLiteral("Documento"));
    QString pickerFocus;
    pickWithEnter(&pickerFocus);
    KeyTyping::press(Qt::Key_F4);
    // The keyboard waits on the documents, where the arrows choose one.
    EXPECT_EQ(pickerFocus, QStringLiteral("dbgEntries"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoice));
    EXPECT_EQ(line("VRCRMVK")->asFloat(), 580);
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(column().title, QStringLiteral("Valor"));
    EXPECT_EQ(column().fieldName, QStringLiteral("VRCRMVK"));
    KeyTyping::type(QStringLiteral("120"));
    // Enter through the rest of the line saves it.
    for (int i = 0;
         i < grid->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert && rowCount("TBLKONTR") < 2;
         ++i)
        KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(rowCount("TBLKONTR"), 2) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(read("TBLKONTR", QStringLiteral("VRCRMVK"), 120, "VRDBMVK").toDouble(), 0);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 700);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1305"), "MCR03"), 700);
    EXPECT_EQ(invoice("SALDO"), 460);
    EXPECT_EQ(form->FAppliedDocuments.size(), 2u);
    if (form->tblDetalle->isEditing())
        form->tblDetalle->cancel();
}

// While the lines are browsed each grid's "Valor" is the line's value as the
// grid reads it: a payment is what was received, so the debit line from a
// credit note shows negative; a concept is what it takes off, so the payment
// lines show negative there. Entering a line gives the column back its field.
TEST_F(CashReceiptTest, TheValorColumnsShowTheComputedValueWhileBrowsing)
{
    openDocument("NC", "000045", "REF002", -45, 0);
    newReceipt();
    payHalfTheInvoice();
    enterPayment(kCreditNote, 45, 0, {45, 0, 0, 0, -45});
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();

    auto valueColumn = [](ui::DBGrid* grid) {
        for (int i = 0; i < grid->columnCount(); ++i)
            if (grid->column(i).title == QStringLiteral("Valor"))
                return i;
        return -1;
    };
    // The value each row of a grid shows, by the row's description.
    auto shown = [&](ui::DBGrid* grid) {
        std::map<QString, double> values;
        const int valor = valueColumn(grid);
        auto* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString description = model->index(row, 0).data(Qt::EditRole).toString().trimmed();
            // The typed form of the number: no thousands separators, the
            // system's decimal one.
            QString text = model->index(row, valor).data(Qt::EditRole).toString();
            values[description] = text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
        return values;
    };
    auto* payments = form->dbgDetalle;
    auto* concepts = form->dbgDescuento;
    ASSERT_GE(valueColumn(payments), 0);
    ASSERT_GE(valueColumn(concepts), 0);
    QStringList titles;
    for (int i = 0; i < payments->columnCount(); ++i)
        titles << payments->column(i).title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Documento"), QStringLiteral("Valor"), QStringLiteral("Tercero"),
                                   QStringLiteral("Análisis"), QStringLiteral("C. Costo")}));
    const QString invoiceText = QString::fromLatin1(kInvoice).trimmed();
    const QString noteText = QString::fromLatin1(kCreditNote).trimmed();
    EXPECT_EQ(shown(payments), (std::map<QString, double>{{invoiceText, 580}, {noteText, -45}}));
    EXPECT_EQ(shown(concepts), (std::map<QString, double>{{invoiceText, -580}, {noteText, 45}}));
    // Saved, a value reads as an amount, as it did while it was typed.
    const data::Field* credit = form->tblDetalle->fieldByName(QStringLiteral("VRCRMVK"));
    for (int row = 0; row < payments->model()->rowCount(); ++row) {
        if (payments->model()->index(row, 0).data(Qt::EditRole).toString().trimmed() != invoiceText)
            continue;
        EXPECT_EQ(payments->model()->index(row, valueColumn(payments)).data(Qt::DisplayRole).toString(),
                  ui::FieldDisplay::text(credit, 580.0));
        EXPECT_TRUE(ui::FieldDisplay::text(credit, 580.0).contains(QLatin1Char('$')));
    }

    // A line entered: the payment grid edits the credit, the concept grid
    // the debit; back to browsing, the computed values again.
    form->StartConceptLine();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(payments->column(valueColumn(payments)).fieldName, QStringLiteral("VRCRMVK"));
    EXPECT_EQ(concepts->column(valueColumn(concepts)).fieldName, QStringLiteral("VRDBMVK"));
    // The lines already there stay in sight beside the new one.
    EXPECT_EQ(payments->model()->rowCount(), 3);
    EXPECT_EQ(concepts->model()->rowCount(), 3);
    form->tblDetalle->cancel();
    EXPECT_EQ(shown(payments), (std::map<QString, double>{{invoiceText, 580}, {noteText, -45}}));

    // A concept picked by hand that goes to the credit: the concept grid's
    // "Valor" edits the credit, and the saved line shows it negative there.
    add("TBLIMPTO", {{"CDGOIMP", "RE"},
                     {"TIPOIMP", "R"},
                     {"DESCIMP", "RECARGO"},
                     {"CDGOCTA", "1355"},
                     {"DBCRIMP", "C"},
                     {"PORCIMP", 10.0},
                     {"ITEMIMP", false}});
    form->StartConceptLine();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    form->PickManualConcept();
    ASSERT_EQ(line("DESCMVK")->asString(), QStringLiteral("RECARGO")) << dialogs.texts().join('\n').toStdString();
    const double charge = line("VRCRMVK")->asFloat();
    EXPECT_GT(charge, 0);
    EXPECT_EQ(line("VRDBMVK")->asFloat(), 0);
    EXPECT_EQ(concepts->column(valueColumn(concepts)).fieldName, QStringLiteral("VRCRMVK"));
    form->tblDetalle->post();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(shown(concepts).at(QStringLiteral("RECARGO")), -charge);
    EXPECT_EQ(shown(payments).at(QStringLiteral("RECARGO")), charge);
}

// A receipt opened again shows its cash account's name beside the code, and
// each kind of voucher on this base names its totals as it should.
TEST_F(CashReceiptTest, AReopenedReceiptShowsItsCashAccountAndEachKindCaptionsItsTotals)
{
    account("110505", "CAJA GENERAL", "4", false);
    add("TBLKONDC", {{"FNTEDCT", "RC"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "100001"},
                     {"FECHDCT", gParams.PeriodStart},
                     {"DESCDCT", "ABONO CLIENTE"},
                     {"CLPRDCT", "C001"},
                     {"CUENDCT", "110505"}});
    form.reset();
    form = std::make_unique<TestRecCaja>();
    ASSERT_TRUE(form->Create()) << told();
    ASSERT_EQ(header("CUENDCT")->asString(), QStringLiteral("110505"));
    EXPECT_EQ(form->edtNombreCuentaCaja->text(), QStringLiteral("CAJA GENERAL"));

    struct Case
    {
        std::function<std::unique_ptr<TfmRecCaja>()> make;
        QString total, net;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TestRecCaja>(); }, QStringLiteral("Total a Cartera"),
         QStringLiteral("A Recibir Neto")},
        {[] { return std::make_unique<TfmRecCajaTer>(); }, QStringLiteral("Total  Tercero"),
         QStringLiteral("A Recibir Neto")},
        {[] { return std::make_unique<TfmRecPagoProv>(); }, QStringLiteral("Total a Ctas por Pagar"),
         QStringLiteral("A Pagar Neto")},
        {[] { return std::make_unique<TfmRecPagoTer>(); }, QStringLiteral("Total Tercero"),
         QStringLiteral("A Pagar Neto")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TfmRecCaja> voucher = c.make();
        ASSERT_TRUE(voucher->Create()) << told();
        EXPECT_EQ(voucher->lblTotalCartera->text(), c.total) << voucher->windowTitle().toStdString();
        EXPECT_EQ(voucher->lblVlrNeto->text(), c.net) << voucher->windowTitle().toStdString();
    }
}

} // namespace cash_receipt_test
