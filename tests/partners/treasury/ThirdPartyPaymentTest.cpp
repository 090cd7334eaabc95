// The payment voucher to a third party "Comprobante de Pago a Terceros" on a
// small company (payment source CE of class 1, third party 800100200,
// fees account 5110, bank 01 on 111005, a 10 % withholding RETEFUENTE on
// 2365 computed on the payment): an expense of 500,000 typed by keys on the
// counter-account, the withholding ticked, the cheque drawn for 450,000 and
// the withholding left as the only other credit; the list never shows the
// vouchers of suppliers.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmDocumentos.h"
#include "partners/treasury/TfmElaboraCheque.h"
#include "partners/treasury/TfmRecPagoTer.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace third_party_payment_test {

using namespace zav;
using zav::test::KeyTyping;

// The cheque drawn by keys on bank 01 through the real dialog.
class TestRecPagoTer : public TfmRecPagoTer
{
public:
    QList<double> chequesAskedFor;

protected:
    bool OpenChequeDialog(double value) override
    {
        chequesAskedFor << value;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmElaboraCheque>(), [] {
            auto* dialog = qobject_cast<TfmElaboraCheque*>(QApplication::activeModalWidget());
            KeyTyping::type(QStringLiteral("01"));
            for (int i = 0; i < 6 && KeyTyping::focusName() != "BitBtn1"; ++i)
                KeyTyping::press(Qt::Key_Return);
            KeyTyping::press(Qt::Key_Return);
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the cheque dialog stayed open";
                dialog->reject();
            }
        });
        return TfmRecPagoTer::OpenChequeDialog(value);
    }
};

class ThirdPartyPaymentTest : public test::VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "CE"}, {"DESCFTE", "EGRESOS"}, {"CLASFTE", 1}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "CE"}, {"MES", month}, {"ULTFTE1", 0.0}});
        account("2365", "RETENCION EN LA FUENTE", "0", false);
        // Fees kept by third party.
        add("TBLKONCB",
            {{"CDGOCTA", "5110"}, {"NOMBCTA", "HONORARIOS"}, {"TIPOCTA", "D"}, {"IFSECTA", "0"}, {"PAGTCTA", true}});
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
        add("TBLIMPTO", {{"CDGOIMP", "RF"},
                         {"TIPOIMP", "C"},
                         {"DESCIMP", "RETEFUENTE"},
                         {"CDGOCTA", "2365"},
                         {"DBCRIMP", "C"},
                         {"PORCIMP", 10.0},
                         {"FIVAIMP", false},
                         {"ITEMIMP", true}});
        // A supplier's voucher and a third party's, in the period.
        add("TBLKONDC", {{"FNTEDCT", "CE"},
                         {"PREFDCT", "01"},
                         {"CBTEDCT", "000050"},
                         {"FECHDCT", gParams.PeriodStart},
                         {"DESCDCT", "PAGO PROVEEDOR"},
                         {"CLPRDCT", "P001"}});
        add("TBLKONDC", {{"FNTEDCT", "CE"},
                         {"PREFDCT", "01"},
                         {"CBTEDCT", "000051"},
                         {"FECHDCT", gParams.PeriodStart},
                         {"DESCDCT", "HONORARIOS"},
                         {"CLPRDCT", ""},
                         {"BENEDCT", "800100200"}});
        // An open invoice of supplier P001 on its payables account.
        Values invoice{{"CDGOPRV", "P001"},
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
        for (const char* m :
             {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07", "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"})
            invoice[m] = -1160000.0;
        add("TBLPRVFC", invoice);
        // And one of customer C001 on its receivables account.
        Values receivable{{"CDGOCLI", "C001"},
                          {"TIDOMFC", "FA"},
                          {"PREFMFC", "03"},
                          {"NUDOMFC", "000777"},
                          {"VCTOMFC", QDate(2006, 4, 15)},
                          {"REFEMFC", "REF777"},
                          {"VALOINI", 300000.0},
                          {"VALOMFC", 300000.0},
                          {"CODKMFC", "1305"},
                          {"MDB01", 300000.0},
                          {"SALDO", 300000.0}};
        for (const char* m :
             {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07", "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"})
            receivable[m] = 300000.0;
        add("TBLCLIFC", receivable);
        form = std::make_unique<TestRecPagoTer>();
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
    static void enterUntil(const char* target)
    {
        for (int i = 0; i < 12 && KeyTyping::focusName() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
    }

    // A new voucher of source CE typed by keys to its concept; the keyboard
    // ends on the third party.
    void startVoucher()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        KeyTyping::giveFocusTo(form.get());
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(QStringLiteral("CE"));
        enterUntil("edtNumero");
        KeyTyping::type(QStringLiteral("1"));
        enterUntil("edtConcepto");
        KeyTyping::type(QStringLiteral("HONORARIOS MARZO"));
        enterUntil("DBEdit3");
        ASSERT_EQ(KeyTyping::focusName(), "DBEdit3");
    }
    // The voucher for the third party 800100200, with the counter-account
    // 5110; the keyboard ends in the lines.
    void newVoucher()
    {
        startVoucher();
        KeyTyping::type(QStringLiteral("800100200"));
        enterUntil("edtContrapartida");
        ASSERT_EQ(KeyTyping::focusName(), "edtContrapartida");
        // Letters never reach the counter-account.
        KeyTyping::type(QStringLiteral("51x10"));
        EXPECT_EQ(form->counterAccount->edit->text(), QStringLiteral("5110"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // F4 on the current cell, where the document picker is expected: Enter
    // there takes its current document.
    void pickDocumentByF4()
    {
        bool picked = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [&picked] {
            picked = true;
            KeyTyping::press(Qt::Key_Return);
            if (auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget()))
                QTimer::singleShot(3000, picker, [picker] {
                    ADD_FAILURE() << "Enter did not take the document";
                    picker->reject();
                });
        });
        KeyTyping::press(Qt::Key_F4);
        ASSERT_TRUE(picked) << "no picker had the keyboard";
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Enter through the line being entered until it is saved or refused.
    void enterThroughTheLine()
    {
        const int before = rowCount("TBLKONTR");
        for (int i = 0; i < 8 && rowCount("TBLKONTR") == before && dialogs.texts().isEmpty(); ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    void goToColumn(const QString& title)
    {
        for (int i = 0; i < 8 && columnTitle() != title; ++i)
            KeyTyping::press(Qt::Key_Left);
        for (int i = 0; i < 8 && columnTitle() != title; ++i)
            KeyTyping::press(Qt::Key_Right);
        ASSERT_EQ(columnTitle(), title);
    }
    QString columnTitle() const { return form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).title; }

    std::unique_ptr<TestRecPagoTer> form;
};

TEST_F(ThirdPartyPaymentTest, TheListShowsOnlyVouchersWithoutSupplier)
{
    QStringList shown;
    for (form->tblMaestro->first(); !form->tblMaestro->eof(); form->tblMaestro->next())
        shown << header("CBTEDCT")->asString().trimmed();
    EXPECT_EQ(shown, QStringList{QStringLiteral("000051")});
}

TEST_F(ThirdPartyPaymentTest, AnExpenseOf500000WithItsWithholdingIsPaidByACheque450000)
{
    newVoucher();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_FALSE(form->tblMaestro->isEditing());
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("5110"));
    EXPECT_EQ(line("NITBMVK")->asString().trimmed(), QStringLiteral("800100200"));
    EXPECT_EQ(line("BENEMVK")->asString().trimmed(), QStringLiteral("TERCERO UNO"));
    line("DESCMVK")->setAsString(QStringLiteral("HONORARIOS"));
    line("VRDBMVK")->setAsFloat(500000);
    ASSERT_NO_THROW(form->tblDetalle->post()) << told();
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    // After the first line the counter-account is no longer offered.
    EXPECT_FALSE(form->counterAccount->edit->isVisible());

    ASSERT_EQ(form->clbConceptos->count(), 1);
    form->clbConceptos->setFocus(Qt::MouseFocusReason);
    form->clbConceptos->setCurrentRow(0);
    KeyTyping::press(Qt::Key_Space);
    ASSERT_EQ(form->clbConceptos->item(0)->checkState(), Qt::Checked);

    form->tbtEfectosClick();
    EXPECT_EQ(form->chequesAskedFor, QList<double>{450000}) << told();
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    form->tblMaestro->refresh();
    EXPECT_DOUBLE_EQ(header("SUDBDCT")->asFloat(), 500000);
    EXPECT_DOUBLE_EQ(header("SUCRDCT")->asFloat(), 500000);
    EXPECT_DOUBLE_EQ(header("OTCRDCT")->asFloat(), 50000);
    EXPECT_DOUBLE_EQ(form->VlrNeto(), 450000);
    EXPECT_EQ(header("CHEQDCT")->asString().trimmed(), QStringLiteral("1234"));
    EXPECT_DOUBLE_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("111005"), "MCR03"), 450000);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // The concepts grid shows the withholding as the amount it takes off;
    // the expense paid and the cheque, listed beside it, read against it.
    form->tblDetalle->refresh();
    QStringList concepts;
    QAbstractItemModel* shown = form->dbgDescuento->model();
    for (int r = 0; r < shown->rowCount(); ++r)
        concepts << shown->index(r, 0).data().toString().trimmed() + u'=' + shown->index(r, 1).data().toString();
    concepts.sort();
    EXPECT_EQ(concepts.join(u'|').toStdString(),
              "1234 TERCERO UNO=$450.000,00|HONORARIOS=-$500.000,00|RETEFUENTE=$50.000,00");
}

TEST_F(ThirdPartyPaymentTest, NoLineWithoutACounterAccount)
{
    form->show();
    ASSERT_NO_THROW(form->tblMaestro->insert());
    header("FNTEDCT")->setAsString(QStringLiteral("CE"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("ANTICIPO"));
    header("BENEDCT")->setAsString(QStringLiteral("800100200"));
    ASSERT_NO_THROW(form->tblMaestro->post()) << told();
    // An inventory account is no counter-account of a payment; a payables
    // account is (a receipt's counter-account takes neither).
    form->counterAccount->edit->setText(QStringLiteral("1435"));
    EXPECT_ANY_THROW(form->tblDetalle->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cuenta contrapartida no Existe o es de interfase")});
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_TRUE(form->ReceiptInProgress);
    dialogs.clear();
    form->counterAccount->edit->setText(QStringLiteral("2205"));
    ASSERT_NO_THROW(form->tblDetalle->insert()) << told();
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("2205"));
    form->tblDetalle->cancel();
}

TEST_F(ThirdPartyPaymentTest, F5CopiesTheDetailTypedOnALineAndF6PastesItIntoTheNext)
{
    newVoucher();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    KeyTyping::type(QStringLiteral("ANTICIPO OBRA"));
    KeyTyping::press(Qt::Key_F5);
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Débitos"));
    KeyTyping::type(QStringLiteral("200000"));
    for (int i = 0; i < 8 && form->tblDetalle->state() == data::DatasetState::Insert && dialogs.texts().isEmpty(); ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(rowCount("TBLKONTR"), 1) << told();
    form->tblDetalle->first();
    EXPECT_EQ(line("DESCMVK")->asString().trimmed(), QStringLiteral("ANTICIPO OBRA"));

    if (form->tblDetalle->state() != data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_TRUE(line("DESCMVK")->asString().isEmpty());
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    // Pasted over what was being typed, and kept when the keyboard moves on.
    KeyTyping::type(QStringLiteral("OTRO"));
    KeyTyping::press(Qt::Key_F6);
    EXPECT_EQ(line("DESCMVK")->asString().trimmed(), QStringLiteral("ANTICIPO OBRA"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(line("DESCMVK")->asString().trimmed(), QStringLiteral("ANTICIPO OBRA"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// A line on the payables account pays a supplier's document picked with F4
// on "Detalle": the line names the supplier as its third party, which is
// kept among the third parties.
TEST_F(ThirdPartyPaymentTest, F4OnTheDetailPaysASuppliersDocument)
{
    newVoucher();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(columnTitle(), QStringLiteral("Cuenta"));
    KeyTyping::type(QStringLiteral("2205"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    ASSERT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("2205")) << told();
    pickDocumentByF4();
    EXPECT_EQ(line("DESCMVK")->asString(), QStringLiteral("FA 03 000123 2006.04.30       REF001"));
    EXPECT_EQ(line("CDGOINT")->asString().trimmed(), QStringLiteral("P001"));
    EXPECT_DOUBLE_EQ(line("VRDBMVK")->asFloat(), 1160000);
    EXPECT_DOUBLE_EQ(line("VRCRMVK")->asFloat(), 0);
    EXPECT_EQ(line("NITBMVK")->asString().trimmed(), QStringLiteral("900333444"));
    EXPECT_EQ(line("BENEMVK")->asString().trimmed(), QStringLiteral("PROVEEDOR UNO"));
    EXPECT_EQ(read("TBLKONTC", QStringLiteral("NITBTCR"), QStringLiteral("900333444"), "BENETCR").toString().trimmed(),
              QStringLiteral("PROVEEDOR UNO"));

    enterThroughTheLine();
    ASSERT_EQ(rowCount("TBLKONTR"), 1) << told();
    EXPECT_DOUBLE_EQ(read("TBLPRVFC", QStringLiteral("CDGOPRV;NUDOMFP"),
                          QVariantList{QStringLiteral("P001"), QStringLiteral("000123")}, "SALDO")
                         .toDouble(),
                     0);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// Paying a third party, a supplier's document bounds nothing: the line pays
// more than the document owes and the document is left owing the other way;
// the VAT share counts the debit up to the document's balance only. A
// customer's document picked on the next line bounds that line again.
TEST_F(ThirdPartyPaymentTest, ASuppliersDocumentSetsNoBoundAndItsVatShareStopsAtTheDocument)
{
    newVoucher();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("2205"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    pickDocumentByF4();
    ASSERT_DOUBLE_EQ(line("VRDBMVK")->asFloat(), 1160000);
    goToColumn(QStringLiteral("Débitos"));
    KeyTyping::type(QStringLiteral("1500000"));
    enterThroughTheLine();
    ASSERT_EQ(rowCount("TBLKONTR"), 1) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_DOUBLE_EQ(read("TBLKONTR", QStringLiteral("CDGOCTA"), QStringLiteral("2205"), "VRDBMVK").toDouble(),
                     1500000);
    EXPECT_DOUBLE_EQ(read("TBLPRVFC", QStringLiteral("CDGOPRV;NUDOMFP"),
                          QVariantList{QStringLiteral("P001"), QStringLiteral("000123")}, "SALDO")
                         .toDouble(),
                     340000);
    EXPECT_DOUBLE_EQ(form->FAmounts.vatPart, 160000);

    if (form->tblDetalle->state() != data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    goToColumn(QStringLiteral("Cuenta"));
    KeyTyping::type(QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    pickDocumentByF4();
    goToColumn(QStringLiteral("Créditos"));
    KeyTyping::type(QStringLiteral("300001"));
    enterThroughTheLine();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("El valor de la transacción no puede ser mayor al valor del documento")});
    EXPECT_EQ(rowCount("TBLKONTR"), 1);
}

// A line on the receivables account takes a customer's document picked with
// F4 on "Detalle", with the customer as its third party; its value may be
// lowered but never raised above the document's balance.
TEST_F(ThirdPartyPaymentTest, F4OnTheDetailTakesACustomersDocumentUpToItsBalance)
{
    newVoucher();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(columnTitle(), QStringLiteral("Detalle"));
    pickDocumentByF4();
    EXPECT_TRUE(line("DESCMVK")->asString().startsWith(QStringLiteral("FA 03 000777")))
        << line("DESCMVK")->asString().toStdString();
    EXPECT_EQ(line("CDGOINT")->asString().trimmed(), QStringLiteral("C001"));
    EXPECT_DOUBLE_EQ(line("VRCRMVK")->asFloat(), 300000);
    EXPECT_DOUBLE_EQ(line("VRDBMVK")->asFloat(), 0);
    EXPECT_EQ(line("NITBMVK")->asString().trimmed(), QStringLiteral("900111222"));
    EXPECT_EQ(line("BENEMVK")->asString().trimmed(), QStringLiteral("CLIENTE UNO"));

    goToColumn(QStringLiteral("Créditos"));
    KeyTyping::type(QStringLiteral("300001"));
    enterThroughTheLine();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("El valor de la transacción no puede ser mayor al valor del documento")});
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(rowCount("TBLKONTR"), 0);
    dialogs.clear();

    goToColumn(QStringLiteral("Créditos"));
    KeyTyping::type(QStringLiteral("100000"));
    enterThroughTheLine();
    ASSERT_EQ(rowCount("TBLKONTR"), 1) << told();
    EXPECT_DOUBLE_EQ(read("TBLCLIFC", QStringLiteral("CDGOCLI;NUDOMFC"),
                          QVariantList{QStringLiteral("C001"), QStringLiteral("000777")}, "SALDO")
                         .toDouble(),
                     200000);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// A NIT that is not one of the third parties is refused where it is typed,
// with the master's message, and the keyboard stays on it.
TEST_F(ThirdPartyPaymentTest, AnUnknownNitIsRefusedWhereItIsTyped)
{
    startVoucher();
    KeyTyping::type(QStringLiteral("233595"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tercero No Existe")});
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit3");
    EXPECT_NE(header("BENEDCT")->asString().trimmed(), QStringLiteral("233595"));
    form->thirdParty->edit->selectAll();
    KeyTyping::type(QStringLiteral("800100200"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtContrapartida") << told();
    EXPECT_EQ(form->edtNombreTercero->text().trimmed(), QStringLiteral("TERCERO UNO"));
}

} // namespace third_party_payment_test
