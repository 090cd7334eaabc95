// The cheque issue dialog driven from a small receipt voucher, typed by keys:
// the bank chosen in its list shows the next number, a missing beneficiary
// keeps the dialog open, and once corrected "Aceptar" draws the cheque with
// its credit line saved through the voucher's own line save; "Cancelar"
// writes nothing; a spent book is refused and the dialog stays.
#include "support/VoucherFixture.h"

#include "partners/treasury/TfmElaboraCheque.h"
#include "partners/treasury/TfmRecCaja.h"
#include "platform/ui/DateEdit.h"
#include "support/KeyTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

namespace cheque_issue_dialog_test {

using namespace zav;
using zav::test::KeyTyping;

// Answers true whenever the receipt window calls OpenReceiptInstruments, whatever the amount, in
// place of the base class's version. The tests then deal with the cheque dialog alone.
class IssuingRecCaja : public TfmRecCaja
{
protected:
    bool OpenReceiptInstruments(double) override { return true; }
};

// Seeds four banks, opens a receipt window and posts one RC header in it. Each test then runs the
// dialog through issue() on that window's own master and detail tables, and reads the result back
// from the database with stored() and from the messages with told().
class ChequeIssueDialogTest : public test::VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS DE CAJA"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "RC"}, {"MES", month}, {"ULTFTE1", 0.0}});
        // Only these two accounts are added here. Banks 01, 02 and 04 refer to them, except that
        // the CTA_KON of bank 04 is 119999, which must stay out of the chart for the refused
        // credit line test to work.
        account("111005", "BANCO UNO", "0", false);
        account("111095", "POSFECHADOS BANCO UNO", "0", false);
        // The next number is ULT_CHECK plus one: 1233 gives 1234, still within CHECK_FIN 1240.
        add("TBLPARBN", {{"CDGOBAN", "01"},
                         {"NOMBBAN", "BANCO UNO"},
                         {"CTA_KON", "111005"},
                         {"CTA_POSF", "111095"},
                         {"CHEQUERA", true},
                         {"CHECK_INI", 1.0},
                         {"CHECK_FIN", 1240.0},
                         {"ULT_CHECK", 1233.0}});
        // A spent book: ULT_CHECK already equals CHECK_FIN, so the next number, 11, falls past the
        // end at 10.
        add("TBLPARBN", {{"CDGOBAN", "02"},
                         {"NOMBBAN", "BANCO AGOTADO"},
                         {"CTA_KON", "111005"},
                         {"CTA_POSF", "111095"},
                         {"CHEQUERA", true},
                         {"CHECK_INI", 1.0},
                         {"CHECK_FIN", 10.0},
                         {"ULT_CHECK", 10.0}});
        // With CHEQUERA false this bank stays out of the dialog's list, which is why four seeded
        // banks give three entries.
        add("TBLPARBN", {{"CDGOBAN", "03"}, {"NOMBBAN", "SIN CHEQUERA"}, {"CHEQUERA", false}});
        // Its ledger account was taken out of the chart: the voucher refuses
        // the cheque's credit line.
        add("TBLPARBN", {{"CDGOBAN", "04"},
                         {"NOMBBAN", "BANCO SIN CUENTA"},
                         {"CTA_KON", "119999"},
                         {"CTA_POSF", "111095"},
                         {"CHEQUERA", true},
                         {"CHECK_INI", 1.0},
                         {"CHECK_FIN", 100.0},
                         {"ULT_CHECK", 7.0}});
        form = std::make_unique<IssuingRecCaja>();
        // A fatal failure here ends SetUp and the test body is not run, but TearDown still is.
        ASSERT_TRUE(form->Create()) << told();
        form->tblMaestro->insert();
        form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->setAsString(QStringLiteral("RC"));
        form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
        form->tblMaestro->fieldByName(QStringLiteral("DESCDCT"))->setAsString(QStringLiteral("PAGO"));
        // The header is posted before any dialog runs, so IssueCheque receives a master table that
        // is no longer being edited.
        form->tblMaestro->post();
        // Drops whatever was said while the window was set up, so that told() holds only the
        // messages of the test itself.
        dialogs.clear();
    }
    void TearDown() override
    {
        // A test that stops halfway can leave a detail line open or the receipt marked as in
        // progress. Both are undone through the form, so this has to come before the reset.
        if (form && form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form)
            form->ReceiptInProgress = false;
        form.reset();
    }
    // Joins every message since the last clear. Comparing it with a single text therefore also
    // proves that nothing else was said.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // Runs the dialog for the voucher's value; answer types into it.
    bool issue(double value, const std::function<void(TfmElaboraCheque*)>& answer)
    {
        TfmElaboraCheque dialog;
        // The answer is queued before IssueCheque is called, because that call returns only once
        // the dialog is closed. For the same reason each answer must end by closing the dialog,
        // either with an accepted cheque or by leaving it.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmElaboraCheque>(), [&dialog, &answer] { answer(&dialog); });
        bool started = false;
        const bool issued =
            dialog.IssueCheque(*form->tblMaestro, *form->tblDetalle, started, QDate(2006, 3, 15), value);
        // The flag went in as false, so this shows that IssueCheque set it itself, also when the
        // cheque is then cancelled or refused.
        EXPECT_TRUE(started);
        return issued;
    }
    // Gives the rows separated by ";" and their columns by "|". Doubles are rounded to whole
    // numbers, so 500000.0 reads "500000" and cents would not show: use whole amounts in tests
    // that compare through it.
    std::string stored(const QString& sql)
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql);
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << (q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble(), 'f', 0)
                                                                     : q.value(i).toString());
            rows << columns.join(u'|');
        }
        return rows.join(u';').toStdString();
    }

    std::unique_ptr<IssuingRecCaja> form;
};

TEST_F(ChequeIssueDialogTest, FailedCheckThenCorrectedBeneficiaryAndAceptarIssuesTheCheque)
{
    // Kept outside the answer because the dialog is a local of issue() and is gone when the values
    // are compared.
    std::string shownNumber;
    std::string shownValue;
    const bool issued = issue(500000, [&](TfmElaboraCheque* dialog) {
        shownValue = dialog->lblValor->text().toStdString();
        EXPECT_EQ(KeyTyping::focusName(), "cmbBanco");
        // Only the banks with a cheque book are offered.
        EXPECT_EQ(dialog->cmbBanco->count(), 3);
        // Typing the code in the focused list selects the bank whose data is "01", and the number
        // box is filled at once, before focus leaves the list.
        KeyTyping::type(QStringLiteral("01"));
        EXPECT_EQ(dialog->cmbBanco->currentData().toString(), QStringLiteral("01"));
        shownNumber = dialog->edtNumeroCheque->text().toStdString();
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "detFechaCheque");
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "chkPosfechados");
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "edtBeneficiario");
        // No beneficiary: refused, the dialog stays.
        KeyTyping::press(Qt::Key_Return);
        // Return only moved the focus to the button. It takes a second Return, on the button, to
        // press it and run the check.
        EXPECT_EQ(KeyTyping::focusName(), "BitBtn1");
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(told(), "Debe Digitar el nombre del beneficiario");
        EXPECT_TRUE(dialog->isVisible());
        // Back to the beneficiary, corrected, and "Aceptar" again.
        EXPECT_EQ(KeyTyping::focusName(), "BitBtn1");
        // The refusal leaves the focus on the button, so one step back reaches the beneficiary
        // again. Afterwards the first Return goes forward to the button and the second presses it.
        KeyTyping::press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(KeyTyping::focusName(), "edtBeneficiario");
        KeyTyping::type(QStringLiteral("ALFA LTDA"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_TRUE(issued) << told();
    EXPECT_EQ(shownNumber, "1234");
    // The amount reads as money reads on every window, not "500.000,00$".
    EXPECT_EQ(shownValue, "Valor del Cheque: $500.000,00");
    EXPECT_EQ(stored(QStringLiteral("SELECT NUMCHECK, FECCHECK, BENCHECK, VALCHECK, BANCOECK, FNTEMVK, TIPOCHECK, "
                                    "ESTDDCT, USERCHK FROM TBLKONCG")),
              "1234|2006-03-15|ALFA LTDA|500000|01|RC|C|K|ANA");
    EXPECT_EQ(stored(QStringLiteral("SELECT ULT_CHECK FROM TBLPARBN WHERE CDGOBAN = '01'")), "1234");
    // One line only, on the bank's CTA_KON and not on its CTA_POSF 111095, since chkPosfechados
    // was passed over without being ticked. Its text is the cheque number followed by the
    // beneficiary.
    EXPECT_EQ(stored(QStringLiteral("SELECT CDGOCTA, DESCMVK, VRCRMVK FROM TBLKONTR WHERE FNTEMVK = 'RC'")),
              "111005|1234 ALFA LTDA|500000");
    // Still just the first refusal: the accepted cheque added no message.
    EXPECT_EQ(told(), "Debe Digitar el nombre del beneficiario");
}

TEST_F(ChequeIssueDialogTest, CancelWritesNothingAndASpentBookKeepsTheDialogOpen)
{
    // Bank and beneficiary are both filled in, so it is the cancel button alone that keeps the
    // cheque from being issued.
    EXPECT_FALSE(issue(1000, [](TfmElaboraCheque* dialog) {
        KeyTyping::type(QStringLiteral("01"));
        dialog->edtBeneficiario->setText(QStringLiteral("BETA SAS"));
        QTest::mouseClick(dialog->BitBtn2, Qt::LeftButton);
    }));
    EXPECT_FALSE(issue(1000, [this](TfmElaboraCheque* dialog) {
        KeyTyping::type(QStringLiteral("02"));
        // The number past the end is shown all the same; the refusal comes only with "Aceptar".
        EXPECT_EQ(dialog->edtNumeroCheque->text(), QStringLiteral("11"));
        dialog->edtBeneficiario->setText(QStringLiteral("BETA SAS"));
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(told(), "Chequera Agotada");
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dialog->tbtSalir, Qt::LeftButton);
    }));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLKONCG")), "0");
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), "0");
    // In order of bank code, 01 to 04, each with its seeded value. Bank 03 was given no ULT_CHECK
    // and reads 0.
    EXPECT_EQ(stored(QStringLiteral("SELECT ULT_CHECK FROM TBLPARBN ORDER BY CDGOBAN")), "1233;10;0;7");
}

TEST_F(ChequeIssueDialogTest, CreditLineRefusedByTheVoucherLeavesNoChequeAndTheBookAsItWas)
{
    EXPECT_FALSE(issue(1000, [this](TfmElaboraCheque* dialog) {
        KeyTyping::type(QStringLiteral("04"));
        // 7 plus one, well within CHECK_FIN 100, so the book is not what stops this cheque.
        EXPECT_EQ(dialog->edtNumeroCheque->text(), QStringLiteral("8"));
        dialog->edtBeneficiario->setText(QStringLiteral("BETA SAS"));
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
        // The voucher's line save tells why, and nothing more is said.
        EXPECT_EQ(told(), "Cuenta No Existe");
        EXPECT_TRUE(dialog->isVisible());
        // The refused attempt used up no number: the same 8 is offered again.
        EXPECT_EQ(dialog->edtNumeroCheque->text(), QStringLiteral("8"));
        QTest::mouseClick(dialog->BitBtn2, Qt::LeftButton);
    }));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLKONCG")), "0");
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), "0");
    EXPECT_EQ(stored(QStringLiteral("SELECT ULT_CHECK FROM TBLPARBN WHERE CDGOBAN = '04'")), "7");
    // A line or header left in edit by the refusal would get in the way of the next cheque, which
    // is issued below on this same voucher.
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_FALSE(form->tblMaestro->isEditing());
    // The voucher still takes lines.
    EXPECT_TRUE(issue(1000, [](TfmElaboraCheque* dialog) {
        KeyTyping::type(QStringLiteral("01"));
        dialog->edtBeneficiario->setText(QStringLiteral("BETA SAS"));
        QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    })) << told();
    // A single row, from the second attempt, so nothing of bank 04's cheque was left behind.
    EXPECT_EQ(stored(QStringLiteral("SELECT NUMCHECK, BANCOECK FROM TBLKONCG")), "1234|01");
}

} // namespace cheque_issue_dialog_test
