// Voucher templates by keyboard, every key sent to whatever has the focus:
// from a saved journal voucher Alt+G opens the templates window, where the
// template is typed and saved; in a new voucher Alt+L calls it by its code
// and each amount is asked, the lines then stored with the amounts given.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>

namespace zav::test::template_keyboard_test {
namespace {

// Runs a voucher template's whole life with key events in a real main window and checks the result
// with SQL. SetUp stores one balanced voucher and shows the window; the test saves a template from
// that voucher, closes the templates window and calls the template into a new voucher. Template
// rows are read from the global store, voucher lines from the store of the year folder. Since keys
// go to whatever has the focus, each move between windows is followed by a check of where the
// keyboard is.
class TemplateKeyboardTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        // The journal voucher the template is made from: three lines, each
        // with what its account takes.
        add("TBLKONDC", {{"FNTEDCT", "NC"},
                         {"PREFDCT", "03"},
                         {"CBTEDCT", "100041"},
                         {"FECHDCT", QDate(2006, 3, 10)},
                         {"DESCDCT", "NOMINA MARZO"},
                         {"STATDCT", "0"},
                         {"SUDBDCT", 500.0},
                         {"SUCRDCT", 500.0}});
        // The figures agree with the header: debits 300 + 200 = 500 against the single credit of
        // 500. The 5105 lines carry third party, analysis and cost centre, while 1105 leaves them
        // empty. The two 5105 lines differ in text and amount, so a swapped or repeated line shows
        // in the comparisons.
        const std::tuple<const char*, const char*, double, double, const char*, const char*, const char*> lines[] = {
            {"5105", "SUELDOS", 300, 0, "800100200", "A1", "001"},
            {"5105", "HONORARIOS", 200, 0, "800100200", "A1", "001"},
            {"1105", "PAGO NOMINA", 0, 500, "", "", ""}};
        // Source, prefix and number repeat the header's values, which is what ties these lines to
        // voucher 100041.
        for (const auto& [account, text, debit, credit, nit, analysis, centre] : lines)
            add("TBLKONTR", {{"FNTEMVK", "NC"},
                             {"PREFMVK", "03"},
                             {"CBTEMVK", "100041"},
                             {"FECHMVK", QDate(2006, 3, 10)},
                             {"CDGOCTA", account},
                             {"DESCMVK", text},
                             {"VRDBMVK", debit},
                             {"VRCRMVK", credit},
                             {"NITBMVK", nit},
                             {"CDGOANA", analysis},
                             {"CDGOCCTO", centre},
                             {"ORITMVK", "02"}});
        RegisterLedgerWindows();
        m_area = test::ShowMainWithMdiArea(m_main, QSize(1024, 768));
        // Keys reach only an active window. A fatal failure here makes GoogleTest skip the test
        // body, so nothing is typed into the void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    void TearDown() override
    {
        // An ASSERT can end the test halfway through an entry, so edits still open are cancelled
        // here. The lines go before their header, because the header is the record they hang from.
        for (QWidget* w : MdiChildWindows()) {
            auto* form = qobject_cast<TfmMaestroDetalle*>(w);
            if (form && form->tblDetalle->isEditing())
                form->tblDetalle->cancel();
            if (auto* master = qobject_cast<TfmMaestroSimple*>(w); master && master->tblMaestro->isEditing())
                master->tblMaestro->cancel();
        }
        // m_main is a member and is destroyed only after TearDown, so the shared area pointer is
        // cleared while the area still exists instead of being left dangling.
        SetMainMdiArea(nullptr);
    }

    // The keyboard is inside the window that just opened; otherwise the
    // fault is recorded and the keyboard put there as a click would.
    static void expectKeyboardIn(QWidget* window, const QString& what)
    {
        // The action is empty: the step only checks the focus and, if it is elsewhere, repairs it
        // so that later keys still reach the intended window.
        KeyTyping::step([] {}, [window] { return KeyTyping::focusedIn(window); },
                        [window] { KeyTyping::giveFocusTo(window); }, what);
    }
    // Ctrl+Insert starts a record of the window wherever its keyboard is.
    static void startRecord(TfmMaestroSimple* form, const QString& what)
    {
        // The proof is the dataset's Insert state, not the key having been sent. If the shortcut
        // fails, the menu action starts the record and the rest of the test can go on.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, what);
    }
    QStringList templateLines()
    {
        // RECNO order makes the comparison one of sequence as well as content. Amounts are
        // formatted from doubles, so 300.00 reads "300" and 310.50 reads "310.5".
        QSqlQuery q = global.store()->execute(QStringLiteral(
            "SELECT CDGOCTA, DESCMVK, VRDBMVK, VRCRMVK FROM ZAVKONTR WHERE PLANTILLA = 'NOM' ORDER BY RECNO"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble());
        return rows;
    }
    QStringList voucherLines(const QString& number)
    {
        // Reads the stored rows by SQL, not the window's dataset, so a line that is only on screen
        // does not count.
        QSqlQuery q = data::Store::open(yearFolder)
                          ->execute(QStringLiteral("SELECT CDGOCTA, DESCMVK, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                                   "WHERE FNTEMVK = 'NC' AND CBTEMVK = ? ORDER BY RECNO"),
                                    {number});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toString(), q.value(1).toString())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble());
        return rows;
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace

TEST_F(TemplateKeyboardTest, TemplateIsTypedFromAVoucherAndCalledIntoANewOneWithEachAmountAsked)
{
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    // The cast gives null both when no window opens and when another class does; the dialog texts
    // in the message help tell why.
    auto* voucher = qobject_cast<TfmNotaContab*>(OpenMdiChild(&command, QStringLiteral("TfmNotaContab")));
    ASSERT_NE(voucher, nullptr) << dialogs.texts().join(u'|').toStdString();
    QApplication::processEvents();
    expectKeyboardIn(voucher, QStringLiteral("the voucher window opened from the menu has the keyboard"));
    // The voucher the template is made from is the one shown (source NC).
    ASSERT_TRUE(voucher->tblFuente->locate(QStringLiteral("CDGOFTE"), QStringLiteral("NC")));
    ASSERT_EQ(voucher->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), QStringLiteral("100041"));

    // Alt+G: the templates window on the voucher shown.
    KeyTyping::press(Qt::Key_G, Qt::AltModifier);
    QApplication::processEvents();
    TFmPlantilla* templates = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* t = qobject_cast<TFmPlantilla*>(w))
            templates = t;
    ASSERT_NE(templates, nullptr) << "Alt+G opens \"Grabar Plantilla\" " << dialogs.texts().join(u'|').toStdString();
    expectKeyboardIn(templates, QStringLiteral("the templates window has the keyboard when it opens"));
    startRecord(templates, QStringLiteral("Ctrl+Insert starts a new template"));
    EXPECT_EQ(KeyTyping::focusName(), "edtPlantilla");
    KeyTyping::type(QStringLiteral("nom"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Nómina mensual"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkPideValor");
    // This tick is what makes the later call ask for amounts.
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::step([] { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); },
                    [templates] { return !templates->tblMaestro->isEditing(); },
                    [templates] { templates->mniGrabar->trigger(); }, QStringLiteral("Ctrl+G saves the template"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    QSqlQuery head =
        global.store()->execute(QStringLiteral("SELECT NPLANTILLA, PIDEVALOR FROM ZAVKONDC WHERE PLANTILLA = 'NOM'"));
    ASSERT_TRUE(head.next()) << "the template typed is stored under the code typed, in capitals";
    EXPECT_EQ(head.value(0).toString(), QStringLiteral("Nómina mensual"));
    EXPECT_TRUE(head.value(1).toBool()) << "\"Actualiza Valor\" ticked with Space";
    // No line was typed in the templates window: all three come from the voucher shown, with their
    // amounts, even though the template will ask for new ones.
    EXPECT_EQ(templateLines(),
              (QStringList{QStringLiteral("5105|SUELDOS|300|0"), QStringLiteral("5105|HONORARIOS|200|0"),
                           QStringLiteral("1105|PAGO NOMINA|0|500")}));
    KeyTyping::press(Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
    // Only the pointer's value is compared, as the window may already be destroyed; templates must
    // not be dereferenced from here on.
    ASSERT_FALSE(MdiChildWindows().contains(templates)) << "Ctrl+T closes the templates window";

    // A new voucher: Ctrl+Insert, its series digit, then Alt+L calls the
    // template by typing its code in the lookup; each amount is asked.
    expectKeyboardIn(voucher, QStringLiteral("the voucher has the keyboard back when the templates window closes"));
    startRecord(voucher, QStringLiteral("Ctrl+Insert starts a new voucher"));
    KeyTyping::type(QStringLiteral("NC"));
    // Enter is pressed only until the number has the focus, and at most three times, so a broken
    // tab order ends in the failed check below and not in an endless loop.
    for (int i = 0; i < 3 && KeyTyping::focused() != voucher->edtNumero; ++i)
        KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(voucher->edtNumero, "Enter from the source reaches the number");
    KeyTyping::type(QStringLiteral("1"));
    dialogs.clear();
    // Queued in line order, with a decimal comma: 310,50 and 190,5 are debits adding up to 501,
    // the credit given last, so the new voucher balances too.
    dialogs.replyText(QStringLiteral("310,50")).replyText(QStringLiteral("190,5")).replyText(QStringLiteral("501"));
    // Armed before Alt+L because the lookup is modal: the key press does not return until the
    // lookup has been answered.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("NOM"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_L, Qt::AltModifier);
    // The exact list also shows that no error message came up among the prompts.
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("SUELDOS"), QStringLiteral("HONORARIOS"), QStringLiteral("PAGO NOMINA")}))
        << "one amount asked per line, in the template's order";
    const QString number = voucher->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    // The digit 1 has become the next number of its series, after 100041.
    EXPECT_EQ(number, QStringLiteral("100042"));
    // Each reply replaces the template's amount on the side the line already used: 300 becomes
    // 310.5 in debit, 500 becomes 501 in credit.
    EXPECT_EQ(voucherLines(number),
              (QStringList{QStringLiteral("5105|SUELDOS|310.5|0"), QStringLiteral("5105|HONORARIOS|190.5|0"),
                           QStringLiteral("1105|PAGO NOMINA|0|501")}));
}

} // namespace zav::test
