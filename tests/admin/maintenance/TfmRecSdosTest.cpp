// The balance recalculation window on the fixture company as the user works
// it: the period typed into the list and "Aceptar" pressed by keys, the run
// told at its end with "Aceptar" left disabled, the log grid shown only when
// the run wrote rows, and another session in the year told before anything
// is done.
#include "admin/maintenance/TfmRecSdos.h"

#include "admin/DataAdministrationWindows.h"
#include "admin/rules/BalanceRecalculation.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/VoucherLedger.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace tfm_rec_sdos_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixture that opens the window as a child of the main one and works it by keys. open() returns
// the window ready for typing, run() types a period and presses "Aceptar", and marker() names the
// file whose absence shows that no recalculation is left pending in the year's folder.
class RecSdosWindowTest : public test::LedgerReportsFixture
{
protected:
    RecSdosWindowTest()
    {
        RegisterDataAdministrationWindows();
        // The session's working folder becomes the fixture's year, the same folder in which
        // marker() looks.
        gParams.WorkPath = company.yearFolder();
    }
    ~RecSdosWindowTest() override { UnregisterWindowClass(QStringLiteral("TfmRecSdos")); }

    // As the menu opens it: made by its class name, shown, with the keyboard.
    TfmRecSdos* open()
    {
        auto* form = qobject_cast<TfmRecSdos*>(CreateWindowOfClass(QStringLiteral("TfmRecSdos"), &m_main));
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // null is returned; each test then stops on its own ASSERT.
        EXPECT_NE(form, nullptr) << told();
        if (!form)
            return nullptr;
        // Closing the window also destroys it, so the tests end with closeForm() and never delete
        // it.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QApplication::processEvents();
        KeyTyping::giveFocusTo(form);
        return form;
    }

    // The period typed into the list (its first letters), then "Aceptar".
    void run(TfmRecSdos* form, const QString& period)
    {
        form->cmbMeses->setFocus();
        KeyTyping::expectFocus(form->cmbMeses, QStringLiteral("the period list"));
        // Letters typed within the input interval are joined into one search. Waiting a little
        // longer than that keeps earlier keys from being added to the period.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        KeyTyping::type(period);
        // Return only moves the focus on to the button; the Space after it starts the run.
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->btnOk, QStringLiteral("after the period"));
        KeyTyping::press(Qt::Key_Space);
    }

    QString marker() const { return QDir(company.yearFolder()).filePath(kRecalcMarkerName); }
};

} // namespace

TEST_F(RecSdosWindowTest, OpensOnTheSessionMonthWithTheYearsPeriods)
{
    TfmRecSdos* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Recálculo de Saldos");
    // Twelve months at 0 to 11, then "Cierre" at 12 and "Año Completo" at 13.
    EXPECT_EQ(form->cmbMeses->count(), 14);
    EXPECT_EQ(form->cmbMeses->itemText(12), "Cierre");
    EXPECT_EQ(form->cmbMeses->itemText(13), "Año Completo");
    // The month of the session is preselected, so opening the window needs no choice.
    EXPECT_EQ(form->cmbMeses->currentText(), "Marzo");
    EXPECT_TRUE(form->pnlProgreso->isHidden());
    EXPECT_TRUE(form->DBGrid1->isHidden());
    EXPECT_TRUE(form->btnOk->isEnabled());
    form->closeForm();
}

TEST_F(RecSdosWindowTest, ATypedRunIsToldAndAceptarStaysDisabled)
{
    TfmRecSdos* form = open();
    ASSERT_NE(form, nullptr);
    // Two letters are needed: "A" alone would also fit "Agosto" and "Año Completo".
    run(form, QStringLiteral("Ab"));
    EXPECT_EQ(form->cmbMeses->currentText(), "Abril");
    EXPECT_TRUE(dialogs.shown(kRecalcFinished)) << told();
    // Only the start button stays off after a finished run; the period list and the cancel button
    // can still be used.
    EXPECT_FALSE(form->btnOk->isEnabled());
    EXPECT_TRUE(form->btnCancel->isEnabled());
    EXPECT_TRUE(form->cmbMeses->isEnabled());
    EXPECT_TRUE(form->pnlProgreso->isHidden());
    EXPECT_TRUE(form->DBGrid1->isHidden()) << "the run wrote no log row";
    EXPECT_FALSE(form->running());
    // Nothing may stay in the year's folder once the run has ended well.
    EXPECT_FALSE(QFile::exists(marker()));
    form->closeForm();
}

TEST_F(RecSdosWindowTest, TheLogGridIsShownWhenTheRunWroteRows)
{
    // An invoice of April billing a customer's order nobody has.
    test::VoucherLedger rows(&company.year());
    // The account is created first, as both the warehouse and the journal line refer to it.
    rows.account("143599", "INVENTARIO SUCURSAL", "3", false);
    rows.add("TBLPARWH", {{"CDGOWHS", "09"}, {"NOMBWHS", "OTRA"}, {"CDGOCTA", "143599"}});
    // NPEDMVI names order 000099, for which this test adds no order rows; that gap is what the run
    // has to log.
    rows.add("TBLKONTR", {{"FNTEMVK", "FV"},
                          {"PREFMVK", "04"},
                          {"CBTEMVK", "000901"},
                          {"FECHMVK", QDate(2024, 4, 10)},
                          {"CDGOCTA", "143599"},
                          {"VRCRMVK", 50.0},
                          {"ORITMVK", "46"},
                          {"CDGOINT", "X1"},
                          {"CDCPMVI", "C1"},
                          {"NPEDMVI", "000099"},
                          {"BODDMVI", "09"},
                          {"CANSMVI", 1.0}});
    // The invoice that posted it, billing that order.
    rows.add("TBLFACCB", {{"FNTEFAC", "FV"},
                          {"PREFFAC", "04"},
                          {"CBTEFAC", "000901"},
                          {"FECHFAC", QDate(2024, 4, 10)},
                          {"CDGOCLI", "C1"},
                          {"PEDIPDC", "000099"}});
    // Number, date, customer, item, quantity 1 and value 50 agree with the journal line, so the
    // invoice itself gives no reason for a second log row.
    rows.add("TBLFACIT", {{"FNTEFAC", "FV"},
                          {"PREFFAC", "04"},
                          {"CBTEFAC", "000901"},
                          {"FECHFAC", QDate(2024, 4, 10)},
                          {"CDGOCLI", "C1"},
                          {"NPEDFAC", "000099"},
                          {"SEQUFAC", "0"},
                          {"CDGOINV", "X1"},
                          {"CANSFAC", 1.0},
                          {"VTVTFAC", 50.0},
                          {"BODEFAC", "09"}});
    TfmRecSdos* form = open();
    ASSERT_NE(form, nullptr);
    // The rows are dated 10 April, so April is the period that must be recalculated to meet them.
    run(form, QStringLiteral("Ab"));
    EXPECT_TRUE(dialogs.shown(kRecalcFinished)) << told();
    // The log takes the place of the period list, which is hidden.
    EXPECT_FALSE(form->DBGrid1->isHidden());
    EXPECT_TRUE(form->cmbMeses->isHidden());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
    // Column 1 holds the log text. Only its beginning is compared, up to the name of the table
    // where the order was not found.
    EXPECT_TRUE(form->DBGrid1->model()->index(0, 1).data().toString().startsWith("Historico No Existe TBLPDCIT"));
    form->closeForm();
}

TEST_F(RecSdosWindowTest, AnotherSessionInTheYearIsToldAndTheWindowStaysReady)
{
    auto other = company.year().store()->createUseLock();
    // A shared lock on the year's folder stands for the other session. It is held by a local
    // variable until the test ends, so it is in force during the whole run.
    other->acquireShared(company.yearFolder());
    TfmRecSdos* form = open();
    ASSERT_NE(form, nullptr);
    run(form, QStringLiteral("Ma"));
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // The comparison covers the fixed beginning of the message; what follows is left open.
    EXPECT_TRUE(dialogs.texts().last().startsWith(kRecalcUsersIn)) << told();
    EXPECT_FALSE(dialogs.shown(kRecalcFinished));
    // Unlike after a finished run, the button stays enabled, so the user can try again when the
    // other session has left.
    EXPECT_TRUE(form->btnOk->isEnabled());
    // The run was turned away before leaving its marker in the year's folder.
    EXPECT_FALSE(QFile::exists(marker()));
    form->closeForm();
}

} // namespace tfm_rec_sdos_test
