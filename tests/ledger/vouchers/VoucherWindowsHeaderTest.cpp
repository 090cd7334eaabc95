// The voucher header of every accounting voucher window (journal vouchers,
// customer and supplier notes, receipts, payment vouchers, bank vouchers),
// by keys: a line pending when Ctrl+A ("Registro Anterior") moves the
// header is saved on its own header or keeps that header in view, so every
// header's totals are its lines'; a date outside the session's month is
// refused where it is typed and leaves no header; and the journal voucher's
// own case, a whole line typed and Ctrl+A before its last column.
#include "support/VoucherFixture.h"

#include "frame/forms/VoucherHeader.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "partners/treasury/TfmConsigBanc.h"
#include "partners/treasury/TfmDevolCheque.h"
#include "partners/treasury/TfmNotaBancaria.h"
#include "partners/treasury/TfmRecCajaCli.h"
#include "partners/treasury/TfmRecCajaTer.h"
#include "partners/treasury/TfmRecPagoProv.h"
#include "partners/treasury/TfmRecPagoTer.h"
#include "partners/vouchers/TfmComprobCC.h"
#include "partners/vouchers/TfmNotaCredCli.h"
#include "partners/vouchers/TfmNotaCredProv.h"
#include "partners/vouchers/TfmNotaDebCli.h"
#include "partners/vouchers/TfmNotaDebProv.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/VoucherTotals.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

namespace voucher_windows_header_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

const QString kWrongDate = QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");

// A voucher window, the one source of its class and what its headers
// carry: a party (the customer receipts list only headers with one, the
// third parties' only those without), an account, a bank. A stored receipt
// or payment voucher takes no new line: its lines are typed while it is
// made.
struct Window
{
    const char* name;
    std::function<std::unique_ptr<LineDocumentForm>()> make;
    const char* source;
    int sourceClass;
    const char* party = "";
    const char* account = "";
    const char* bank = "";
    bool linesOnStoredHeader = true;
};

template <class T> std::function<std::unique_ptr<LineDocumentForm>()> maker()
{
    return [] { return std::make_unique<T>(); };
}

const Window kWindows[] = {
    {"TfmNotaContab", maker<TfmNotaContab>(), "NC", 2},
    {"TfmNotaDebCli", maker<TfmNotaDebCli>(), "Q3", 3, "C001", "1305"},
    {"TfmNotaCredCli", maker<TfmNotaCredCli>(), "Q4", 4, "C001", "1305"},
    {"TfmComprobCC", maker<TfmComprobCC>(), "Q5", 5, "P001", "2205"},
    {"TfmNotaDebProv", maker<TfmNotaDebProv>(), "Q6", 6, "P001", "2205"},
    {"TfmNotaCredProv", maker<TfmNotaCredProv>(), "Q7", 7, "P001", "2205"},
    {"TfmRecCajaCli", maker<TfmRecCajaCli>(), "QR", 9, "C001", "", "", false},
    {"TfmRecCajaTer", maker<TfmRecCajaTer>(), "QR", 9, "", "", "", false},
    {"TfmRecPagoProv", maker<TfmRecPagoProv>(), "QE", 1, "P001", "", "", false},
    {"TfmRecPagoTer", maker<TfmRecPagoTer>(), "QE", 1, "", "", "", false},
    {"TfmConsigBanc", maker<TfmConsigBanc>(), "QB", 19, "", "1105", "01"},
    {"TfmDevolCheque", maker<TfmDevolCheque>(), "QD", 29, "", "1105", "01"},
    {"TfmNotaBancaria", maker<TfmNotaBancaria>(), "QN", 20, "", "1105", "01"},
};
class VoucherWindowsHeaderTest : public test::VoucherFixture
{
protected:
    void SetUp() override
    {
        for (const Window& w : kWindows) {
            if (QString::fromLatin1(w.source) == QLatin1String("NC") || rowCountOf(w.source) > 0)
                continue;
            add("TBLPARFT", {{"CDGOFTE", w.source},
                             {"DESCFTE", QStringLiteral("FUENTE %1").arg(w.sourceClass)},
                             {"CLASFTE", w.sourceClass},
                             {"TIPOCONS", "1"}});
            for (int month = 1; month <= 13; ++month)
                add("TBLFTEHI", {{"CDGOFTE", w.source}, {"MES", month}, {"ULTFTE1", month == 3 ? 41.0 : 0.0}});
        }
        add("TBLPARBN", {{"CDGOBAN", "01"}, {"NOMBBAN", "BANCO UNO"}, {"CTA_KON", "1105"}, {"CTA_POSF", "1105"}});
        add("TBLFPAGO", {{"CDGOPAG", "EF"}, {"DESCPAG", "EFECTIVO"}, {"CDGOCTA", "1105"}});
    }
    void TearDown() override { close(); }

    int rowCountOf(const char* source)
    {
        return read("TBLPARFT", QStringLiteral("CDGOFTE"), QString::fromLatin1(source), "CDGOFTE").isNull() ? 0 : 1;
    }
    // Two headers of the window's source in March, without lines.
    void twoHeaders(const Window& w)
    {
        store().execute(QStringLiteral("DELETE FROM TBLKONDC"));
        store().execute(QStringLiteral("DELETE FROM TBLKONTR"));
        for (const auto& [number, day] : {std::pair{"100001", 5}, std::pair{"100002", 6}})
            add("TBLKONDC", {{"FNTEDCT", w.source},
                             {"PREFDCT", "03"},
                             {"CBTEDCT", number},
                             {"FECHDCT", QDate(2006, 3, day)},
                             {"DESCDCT", "COMPROBANTE"},
                             {"CLPRDCT", w.party},
                             {"CUENDCT", w.account},
                             {"BANCDCT", w.bank},
                             {"SUDBDCT", 0.0},
                             {"SUCRDCT", 0.0}});
    }
    data::Store& store() { return *dm.AdsLocal()->store(); }

    LineDocumentForm* open(const Window& w)
    {
        close();
        form = w.make();
        if (!form->Create()) {
            ADD_FAILURE() << w.name << " did not open: " << told();
            form.reset();
            return nullptr;
        }
        // The source navigator on the window's source, as its buttons put it.
        dynamic_cast<VoucherHeader*>(form.get())
            ->tblFuente->locate(QStringLiteral("CDGOFTE"), QString::fromLatin1(w.source));
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        KeyTyping::giveFocusTo(form.get());
        return form.get();
    }
    void close()
    {
        if (!form)
            return;
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form.reset();
    }
    QString number() const { return form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed(); }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    QStringList totalsApartFromLines() { return test::HeadersApartFromTheirLines(store()); }

    std::unique_ptr<LineDocumentForm> form;
};

} // namespace

// Ctrl+A in the lines' grid with a line begun (an account typed) on the
// last header: the line is saved on that header or keeps it in view.
TEST_F(VoucherWindowsHeaderTest, APendingLineNeverGoesWithTheHeaderMove)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        twoHeaders(w);
        ASSERT_NE(open(w), nullptr);
        KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
        ASSERT_EQ(number(), QStringLiteral("100002")) << told();
        form->dbgDetalle->setFocus();
        KeyTyping::press(Qt::Key_Insert);
        const bool lineBegun = form->tblDetalle->state() == data::DatasetState::Insert;
        EXPECT_EQ(lineBegun, w.linesOnStoredHeader) << told();
        if (lineBegun) {
            KeyTyping::type(QStringLiteral("1105"));
            KeyTyping::press(Qt::Key_Return);
            form->dbgDetalle->setFocus();
        }
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        if (form->tblDetalle->isEditing())
            EXPECT_EQ(number(), QStringLiteral("100002")) << "the header stays under its pending line";
        else
            EXPECT_EQ(number(), QStringLiteral("100001")) << "the header moves with no line pending " << told();
        EXPECT_EQ(read("TBLKONTR", QStringLiteral("CBTEMVK"), QStringLiteral("100001"), "CBTEMVK"), QVariant());
        EXPECT_EQ(totalsApartFromLines(), QStringList());
        close();
    }
}

// The journal voucher: 100006 shown, a line typed whole but for its last
// columns (110510 is not in this ledger: 1105), and Ctrl+A. The line is
// saved on 100006, whose totals are its line's, before the window goes to
// 100005, whose totals stay as they were.
TEST_F(VoucherWindowsHeaderTest, AJournalLineTypedWhenCtrlAIsPressedIsSavedOnItsOwnVoucher)
{
    twoHeaders(kWindows[0]);
    ASSERT_NE(open(kWindows[0]), nullptr);
    KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
    ASSERT_EQ(number(), QStringLiteral("100002"));
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("1105"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("REPRO"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("123450"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    dialogs.clear();
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(number(), QStringLiteral("100001"));
    EXPECT_EQ(hist("TBLKONDC", QStringLiteral("CBTEDCT"), QStringLiteral("100002"), "SUDBDCT"), 123450);
    EXPECT_EQ(hist("TBLKONDC", QStringLiteral("CBTEDCT"), QStringLiteral("100001"), "SUDBDCT"), 0);
    EXPECT_EQ(read("TBLKONTR", QStringLiteral("CBTEMVK"), QStringLiteral("100002"), "DESCMVK").toString(),
              QStringLiteral("REPRO"));
    EXPECT_EQ(totalsApartFromLines(), QStringList());
}

// A February date typed in a March session is refused as the date is
// left, with the date kept; the header cancelled leaves no row.
TEST_F(VoucherWindowsHeaderTest, ADateOutsideTheSessionMonthIsRefusedWhereItIsTyped)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        store().execute(QStringLiteral("DELETE FROM TBLKONDC"));
        ASSERT_NE(open(w), nullptr);
        dialogs.clear();
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        const QDate proposed = form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
        dynamic_cast<VoucherHeader*>(form.get())->dteFecha->setFocus(Qt::TabFocusReason);
        dialogs.clear();
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::type(QStringLiteral("20022006"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{kWrongDate});
        EXPECT_EQ(KeyTyping::focusName(), "dteFecha");
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(), proposed);
        form->tblMaestro->cancel();
        EXPECT_EQ(rowCount("TBLKONDC"), 0);
        close();
    }
}

// A header account typed that names no account a line can take ("ZZ99";
// on a receipt, whose "Cuenta Caja" is a cash or bank account, 5105 too) is
// refused where it is typed: each new line starts on the header's account,
// and every line would be refused as it began. A detail account is taken.
TEST_F(VoucherWindowsHeaderTest, AHeaderAccountThatNamesNoneIsRefusedWhereItIsTyped)
{
    for (const Window& w : kWindows) {
        store().execute(QStringLiteral("DELETE FROM TBLKONDC"));
        ASSERT_NE(open(w), nullptr);
        const bool receipt = w.sourceClass == 9 || w.sourceClass == 1;
        auto* edit = form->findChild<QWidget*>(QString::fromLatin1(receipt ? "edtCuentaCaja" : "edtCuenta"));
        // The customer notes and bank vouchers show the party's or bank's
        // account, never typed.
        if (!edit || edit->focusPolicy() == Qt::NoFocus) {
            close();
            continue;
        }
        const struct
        {
            const char* typed;
            bool taken;
        } cases[] = {{"ZZ99", false}, {"5105", !receipt}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + " " + c.typed);
            KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
            ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
            edit->setFocus(Qt::TabFocusReason);
            dialogs.clear();
            KeyTyping::type(QString::fromLatin1(c.typed));
            KeyTyping::press(Qt::Key_Return);
            const QString account = form->tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->asString();
            if (c.taken) {
                EXPECT_EQ(account, QString::fromLatin1(c.typed)) << told();
                EXPECT_EQ(told(), "");
            } else {
                EXPECT_EQ(account, QString()) << told();
                EXPECT_EQ(dialogs.texts(), QStringList{receipt ? QStringLiteral("Cuenta Caja No Existe")
                                                               : QStringLiteral("Cuenta No Existe")});
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
            form->tblMaestro->cancel();
        }
        close();
    }
}

} // namespace voucher_windows_header_test
