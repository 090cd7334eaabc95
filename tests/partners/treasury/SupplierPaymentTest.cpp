// The supplier payment voucher "Comprobante de Pago a Proveedores" on a small
// company (payment source CE of class 1, supplier P001 with payables account
// 2205, bank 01 on 111005 with its cheque book, a 15 % VAT-based withholding
// RETEIVA on 2365): the supplier's invoice of 1,160,000 (VAT 160,000) paid in
// full and in half by keys, with the withholding ticked and the cheque drawn
// for the net; "Generar Cheque" on an empty voucher; the print and the
// annulment buttons.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "partners/treasury/TfmElaboraCheque.h"
#include "partners/treasury/TfmRecPagoProv.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace supplier_payment_test {

using namespace zav;
using zav::test::KeyTyping;

const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";

// The voucher with its cheque drawn by keys on bank 01 through the real
// dialog; values the cheques asked for.
class TestRecPagoProv : public TfmRecPagoProv
{
public:
    QList<double> chequesAskedFor;
    bool cancelCheque = false;

protected:
    bool OpenChequeDialog(double value) override
    {
        chequesAskedFor << value;
        const bool cancel = cancelCheque;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmElaboraCheque>(), [cancel] {
            auto* dialog = qobject_cast<TfmElaboraCheque*>(QApplication::activeModalWidget());
            if (cancel) {
                dialog->reject();
                return;
            }
            KeyTyping::type(QStringLiteral("01"));
            for (int i = 0; i < 6 && KeyTyping::focusName() != "BitBtn1"; ++i)
                KeyTyping::press(Qt::Key_Return);
            KeyTyping::press(Qt::Key_Return);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the cheque dialog stayed open";
                dialog->reject();
            }
        });
        return TfmRecPagoProv::OpenChequeDialog(value);
    }
};

class SupplierPaymentTest : public test::VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "CE"}, {"DESCFTE", "EGRESOS"}, {"CLASFTE", 1}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "CE"}, {"MES", month}, {"ULTFTE1", month == 3 ? 9.0 : 0.0}});
        account("2365", "RETENCION EN LA FUENTE", "0", false);
        account("111005", "BANCO UNO", "0", false);
        account("111095", "POSFECHADOS BANCO UNO", "0", false);
        add("TBLPARBN", {{"CDGOBAN", "01"},
                         {"NOMBBAN", "BANCO UNO"},
                         {"CTA_KON", "111005"},
                         {"CTA_POSF", "111095"},
                         {"CHEQUERA", true},
                         {"CHECK_INI", 1.0},
                         {"CHECK_FIN", 1240.0},
                         {"ULT_CHECK", 1233.0}});
        add("TBLIMPTO", {{"CDGOIMP", "RI"},
                         {"TIPOIMP", "C"},
                         {"DESCIMP", "RETEIVA"},
                         {"CDGOCTA", "2365"},
                         {"DBCRIMP", "C"},
                         {"PORCIMP", 15.0},
                         {"FIVAIMP", true},
                         {"ITEMIMP", true}});
        // A receipt concept is never offered on a payment.
        add("TBLIMPTO", {{"CDGOIMP", "RR"},
                         {"TIPOIMP", "R"},
                         {"DESCIMP", "RETE RECIBO"},
                         {"CDGOCTA", "2365"},
                         {"DBCRIMP", "D"},
                         {"PORCIMP", 10.0},
                         {"ITEMIMP", true}});
        {
            data::Table suppliers(dm.AdsLocal());
            suppliers.setTableName(QStringLiteral("TBLPRVCB"));
            suppliers.open();
            suppliers.edit();
            suppliers.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("2205"));
            suppliers.post();
        }
        Values v{{"CDGOPRV", "P001"},
                 {"TIDOMFP", "FA"},
                 {"PREFMFP", "03"},
                 {"NUDOMFP", "000123"},
                 {"VCTOMFP", QDate(2006, 4, 30)},
                 {"CODKMFP", "2205"},
                 {"REFEMFP", "REF001"},
                 {"VALOINI", 1160000.0},
                 {"VIVAMFP", 160000.0},
                 {"VALOMFP", -1160000.0},
                 {"MCR01", 1160000.0},
                 {"SALDO", -1160000.0}};
        static const char* const openings[] = {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07",
                                               "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"};
        for (const char* m : openings)
            v[m] = -1160000.0;
        add("TBLPRVFC", v);
        form = std::make_unique<TestRecPagoProv>();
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
    std::string told() const { return dialogs.texts().join(QLatin1Char('\n')).toStdString(); }
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }
    double invoice(const char* column)
    {
        return read("TBLPRVFC", QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP"),
                    QVariantList{QStringLiteral("P001"), QStringLiteral("FA"), QStringLiteral("03"),
                                 QStringLiteral("000123")},
                    column)
            .toDouble();
    }

    void showWindow()
    {
        if (form->isVisible() && QApplication::activeWindow() == form.get())
            return;
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static void enterUntil(const char* target)
    {
        for (int i = 0; i < 12 && KeyTyping::focusName() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    // A new voucher of source CE for supplier P001 typed by keys; Down on
    // the lines saves and numbers it, Escape drops the empty line.
    void newVoucher()
    {
        showWindow();
        KeyTyping::giveFocusTo(form.get());
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "edtTipo");
        KeyTyping::type(QStringLiteral("CE"));
        enterUntil("edtNumero");
        KeyTyping::type(QStringLiteral("1"));
        enterUntil("edtConcepto");
        ASSERT_EQ(KeyTyping::focusName(), "edtConcepto");
        KeyTyping::type(QStringLiteral("PAGO FACTURA"));
        enterUntil("DBEdit3");
        ASSERT_EQ(KeyTyping::focusName(), "DBEdit3");
        EXPECT_TRUE(form->spbProveedor->isVisible());
        KeyTyping::type(QStringLiteral("P001"));
        enterUntil("dbgDetalle");
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        ASSERT_FALSE(form->tblMaestro->isEditing()) << told();
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
        ASSERT_TRUE(form->ReceiptInProgress);
    }
    // A payment line: Down starts it on the supplier's payables account, F4
    // on "Detalle" opens the picker where Enter takes the invoice, the debit
    // is typed over the balance when debitKeys is given, and Enter through
    // the line saves it.
    void typePayment(const QString& debitKeys, bool saved = true)
    {
        showWindow();
        form->dbgDetalle->setFocus(Qt::MouseFocusReason);
        const int before = rowCount("TBLKONTR");
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("2205"));
        EXPECT_EQ(line("NITBMVK")->asString().trimmed(), QStringLiteral("900333444"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Detalle"));
        // The detail is only picked: its button keeps Enter stopping there.
        EXPECT_TRUE(form->dbgDetalle->cellButtonShown(form->dbgDetalle->selectedIndex()));
        bool picked = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [&picked] {
            picked = true;
            KeyTyping::press(Qt::Key_Return);
            auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget());
            if (picker)
                QTimer::singleShot(3000, picker, [picker] {
                    ADD_FAILURE() << "Enter did not take the document";
                    picker->reject();
                });
        });
        KeyTyping::press(Qt::Key_F4);
        ASSERT_TRUE(picked) << "no picker had the keyboard";
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoice));
        EXPECT_DOUBLE_EQ(line("VRDBMVK")->asFloat(), 1160000);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, QStringLiteral("Débitos"));
        if (!debitKeys.isEmpty())
            KeyTyping::type(debitKeys);
        // Enter stops only where the user types or picks, and from the last
        // such column saves the line.
        for (int i = 0; i < 10 && rowCount("TBLKONTR") == before && dialogs.texts().isEmpty(); ++i) {
            KeyTyping::press(Qt::Key_Return);
            const int column = form->dbgDetalle->selectedIndex();
            EXPECT_TRUE(form->dbgDetalle->columnTakesTyping(column) ||
                        form->dbgDetalle->column(column).button != ui::GridColumn::CellButton::None)
                << "Enter stopped at " << form->dbgDetalle->columnFieldName(column).toStdString();
        }
        ASSERT_EQ(rowCount("TBLKONTR"), before + (saved ? 1 : 0)) << told();
        if (!saved)
            return;
        if (form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
    }
    // The current cell moved by the arrow keys to the column titled title.
    void goToColumn(const QString& title)
    {
        for (int i = 0; i < 8 && form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title != title; ++i)
            KeyTyping::press(Qt::Key_Left);
        for (int i = 0; i < 8 && form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title != title; ++i)
            KeyTyping::press(Qt::Key_Right);
        ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title, title);
    }
    // The title of the window F4 opened (closed at once unanswered), empty
    // when it opened none; the keyboard is back in the voucher after it.
    QString windowOpenedByF4()
    {
        QString opened;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&opened] {
            // Closed once it is up with the keyboard, as the user would.
            if (!KeyTyping::modalWithFocus<QDialog>()())
                return;
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = modal->windowTitle();
                modal->reject();
            }
        });
        poll.start();
        KeyTyping::press(Qt::Key_F4);
        poll.stop();
        if (!opened.isEmpty())
            EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return opened;
    }
    // RETEIVA ticked for the line's document by Space on the check list.
    void tickWithholding()
    {
        ASSERT_EQ(form->clbConceptos->count(), 1);
        ASSERT_TRUE(form->clbConceptos->isEnabled());
        form->clbConceptos->setFocus(Qt::MouseFocusReason);
        form->clbConceptos->setCurrentRow(0);
        KeyTyping::press(Qt::Key_Space);
        ASSERT_EQ(form->clbConceptos->item(0)->checkState(), Qt::Checked);
    }

    std::unique_ptr<TestRecPagoProv> form;
};

TEST_F(SupplierPaymentTest, TheInvoicePaidInFullWithTheWithholdingIsPaidByTheChequeForTheNet)
{
    newVoucher();
    EXPECT_TRUE(form->tbtEfectos->isEnabled());
    EXPECT_FALSE(form->tbtAnular->isEnabled());
    // No other voucher, and no closing, while this one is in progress.
    EXPECT_ANY_THROW(form->tblMaestro->insert());
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    dialogs.clear();

    typePayment({});
    EXPECT_DOUBLE_EQ(form->FAmounts.vatPart, 160000);
    EXPECT_DOUBLE_EQ(form->FAmounts.netPart, 1000000);
    tickWithholding();

    form->tbtEfectosClick();
    EXPECT_EQ(form->chequesAskedFor, QList<double>{1136000}) << told();
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    form->tblMaestro->refresh();
    EXPECT_DOUBLE_EQ(header("SUDBDCT")->asFloat(), 1160000);
    EXPECT_DOUBLE_EQ(header("SUCRDCT")->asFloat(), 1160000);
    EXPECT_DOUBLE_EQ(header("OTCRDCT")->asFloat(), 24000);
    EXPECT_DOUBLE_EQ(form->VlrNeto(), 1136000);
    EXPECT_EQ(header("BANCDCT")->asString().trimmed(), QStringLiteral("01"));
    EXPECT_EQ(header("CHEQDCT")->asString().trimmed(), QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("2365"), "MCR03"), 24000);
    EXPECT_DOUBLE_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("111005"), "MCR03"), 1136000);
    EXPECT_DOUBLE_EQ(invoice("SALDO"), 0);
    EXPECT_DOUBLE_EQ(read("TBLPRVCB", QStringLiteral("CDGOPRV"), QStringLiteral("P001"), "UPGVMPR").toDouble(),
                     1136000);
    EXPECT_EQ(read("TBLPRVCB", QStringLiteral("CDGOPRV"), QStringLiteral("P001"), "UPGOMPR").toDate(),
              header("FECHDCT")->asDate());
    EXPECT_FALSE(form->tbtEfectos->isVisible() && form->tbtEfectos->isEnabled());
    EXPECT_TRUE(form->tbtAnular->isEnabled());
}

// The line's account decides what the lines look up: an inventory account
// is refused and the line keeps its account; the document is picked only on
// a payables or receivables account (a new one clears the description); the
// third party, analysis code and cost centre only on an account that takes
// them, and an account that does not take them clears them.
TEST_F(SupplierPaymentTest, TheLinesAccountDecidesWhatItLooksUp)
{
    newVoucher();
    form->dbgDetalle->setFocus(Qt::MouseFocusReason);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    auto typeAccount = [this](const char* code) {
        goToColumn(QStringLiteral("Cuenta"));
        KeyTyping::type(QString::fromLatin1(code));
        KeyTyping::press(Qt::Key_Return);
    };

    typeAccount("1435");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No Puede Afectar una Cuenta de Inventarios")});
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("2205"));
    if (form->dbgDetalle->isEditingCell())
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    dialogs.clear();

    struct Case
    {
        const char* account;
        const char* detail;   // what F4 opens on "Detalle"
        const char* party;    // on "Tercero"
        const char* analysis; // on "Análisis"
        const char* centre;   // on "C. Costo"
    };
    const Case cases[] = {
        {"5105", "", "Seleccione un Tercero", "Seleccione un código de análisis", "Seleccione un Centro de Costo"},
        {"1105", "", "", "", ""},
        {"1305", "Cuentas por Cobrar", "", "", ""},
        {"2205", "Cuentas por Pagar", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        line("NITBMVK")->setAsString(QStringLiteral("800100200"));
        line("DESCMVK")->setAsString(QStringLiteral("TEXTO ANTERIOR"));
        typeAccount(c.account);
        ASSERT_EQ(line("CDGOCTA")->asString().trimmed(), QString::fromLatin1(c.account)) << told();
        const bool takesParty = *c.party != 0;
        EXPECT_EQ(line("NITBMVK")->asString().trimmed(), takesParty ? QStringLiteral("800100200") : QString());
        const bool picksDocument = *c.detail != 0;
        EXPECT_EQ(line("DESCMVK")->asString().trimmed(), picksDocument ? QString() : QStringLiteral("TEXTO ANTERIOR"));
        const std::pair<const char*, const char*> lookups[] = {
            {"Detalle", c.detail}, {"Tercero", c.party}, {"Análisis", c.analysis}, {"C. Costo", c.centre}};
        for (const auto& [column, opens] : lookups) {
            goToColumn(QString::fromUtf8(column));
            EXPECT_EQ(windowOpenedByF4(), QString::fromUtf8(opens)) << column;
        }
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        dialogs.clear();
    }
}

// F4 on the line's account offers the detail accounts a payment line may
// take, never an inventory one; the account chosen by keys is the line's and
// decides what it looks up.
TEST_F(SupplierPaymentTest, F4OnTheAccountOffersNoInventoryAccount)
{
    newVoucher();
    form->dbgDetalle->setFocus(Qt::MouseFocusReason);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    goToColumn(QStringLiteral("Cuenta"));
    QString caption;
    QStringList offered;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption, &offered] {
        auto* search = qobject_cast<TfmSrchDlg*>(QApplication::activeModalWidget());
        caption = search->windowTitle();
        const QAbstractItemModel* rows = search->dbgSearch->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            offered << rows->index(row, 0).data().toString().trimmed();
        KeyTyping::type(QStringLiteral("1305"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(caption, QStringLiteral("Seleccione una Cuenta"));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("1105"), QStringLiteral("111005"), QStringLiteral("111095"),
                                    QStringLiteral("1305"), QStringLiteral("2205"), QStringLiteral("2365"),
                                    QStringLiteral("5105")}));
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("1305"));
    goToColumn(QStringLiteral("Detalle"));
    EXPECT_EQ(windowOpenedByF4(), QStringLiteral("Cuentas por Cobrar"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// F5 keeps a saved line's detail and F6 writes it into the line being
// entered.
TEST_F(SupplierPaymentTest, F5CopiesASavedLinesDetailAndF6PastesItIntoTheNextLine)
{
    newVoucher();
    typePayment(QStringLiteral("580000"));
    ASSERT_FALSE(form->tblDetalle->isEditing());
    form->dbgDetalle->setFocus(Qt::MouseFocusReason);
    KeyTyping::press(Qt::Key_F5);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_TRUE(line("DESCMVK")->asString().isEmpty());
    KeyTyping::press(Qt::Key_F6);
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoice));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(SupplierPaymentTest, HalfTheInvoicePaidTakesHalfTheVatAndADebitAboveTheBalanceIsRefused)
{
    newVoucher();
    typePayment(QStringLiteral("1160001"), false);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("El valor de la transacción no puede ser mayor al valor del documento")});
    EXPECT_FALSE(form->FPaymentLinePosted);
    form->tblDetalle->cancel();
    dialogs.clear();

    typePayment(QStringLiteral("580000"));
    EXPECT_DOUBLE_EQ(line("VRDBMVK")->asFloat(), 580000);
    EXPECT_DOUBLE_EQ(form->FAmounts.vatPart, 80000);
    EXPECT_DOUBLE_EQ(form->FAmounts.netPart, 500000);
    EXPECT_DOUBLE_EQ(invoice("SALDO"), -580000);
    // The concept list is offered while the voucher is in progress only.
    EXPECT_TRUE(form->clbConceptos->isEnabled());
    form->tbtEfectosClick();
    EXPECT_EQ(form->chequesAskedFor, QList<double>{580000}) << told();
    EXPECT_FALSE(form->ReceiptInProgress);
    EXPECT_FALSE(form->clbConceptos->isEnabled());
}

TEST_F(SupplierPaymentTest, AnnulmentAsksFirstThenKeepsTheNumberWithoutAmounts)
{
    newVoucher();
    typePayment({});
    tickWithholding();
    // Once the concept lines exist no payment line follows them.
    form->StartConceptLine();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    form->tblDetalle->cancel();
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->insert());
    EXPECT_EQ(dialogs.texts(),
              QStringList{
                  QStringLiteral("No se pueden ingresar más conceptos de pago después de los conceptos Adicionales")});
    dialogs.clear();
    form->tbtEfectosClick();
    ASSERT_FALSE(form->ReceiptInProgress) << told();
    const QString number = header("CBTEDCT")->asString();

    // Answered No: nothing changes.
    dialogs.reply(No);
    form->tbtAnularClick();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Está seguro que desea borrar el Documento?")});
    EXPECT_DOUBLE_EQ(invoice("SALDO"), 0);

    dialogs.clear();
    dialogs.reply(Yes);
    form->tbtAnularClick();
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Está seguro que desea borrar el Documento?")) << told();
    EXPECT_EQ(header("CBTEDCT")->asString(), number);
    EXPECT_EQ(header("DESCDCT")->asString().trimmed(), QStringLiteral("DOCUMENTO ANULADO"));
    EXPECT_DOUBLE_EQ(header("SUDBDCT")->asFloat(), 0);
    EXPECT_DOUBLE_EQ(header("SUCRDCT")->asFloat(), 0);
    EXPECT_EQ(rowCount("TBLKONTR"), 3);
    EXPECT_DOUBLE_EQ(invoice("SALDO"), -1160000);
    EXPECT_DOUBLE_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("111005"), "MCR03"), 0);
    EXPECT_EQ(read("TBLKONCG", QStringLiteral("NUMCHECK"), QStringLiteral("1234"), "ESTDDCT").toString(),
              QStringLiteral("A"));
}

TEST_F(SupplierPaymentTest, GenerarChequeOnAnEmptyVoucher)
{
    newVoucher();
    // Answered No: the payment is asked for first.
    dialogs.reply(No);
    form->tbtEfectosClick();
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Anular Cheque?"),
                           QStringLiteral("Debe ingresar los datos del pago antes de Generar el Cheque")}));
    EXPECT_TRUE(form->ReceiptInProgress);
    EXPECT_TRUE(form->chequesAskedFor.isEmpty());

    // Answered Yes: the next number consumed at zero, and the voucher closed.
    dialogs.clear();
    dialogs.reply(Yes);
    form->tbtEfectosClick();
    EXPECT_EQ(form->chequesAskedFor, QList<double>{0}) << told();
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    EXPECT_EQ(read("TBLKONCG", QStringLiteral("NUMCHECK"), QStringLiteral("1234"), "ESTDDCT").toString(),
              QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(read("TBLKONCG", QStringLiteral("NUMCHECK"), QStringLiteral("1234"), "VALCHECK").toDouble(), 0);
}

} // namespace supplier_payment_test
