// On the demo as the demo command makes it, in the program's own session
// (the demo user logged in, the demo company's year entered in March):
// every document window the main menu opens stores a document typed by
// keys, with nothing added to the masters first, each voucher balanced, and
// afterwards the books the documents posted are whole (LedgerInvariants.h).
// A window whose document is not stored whole is named, with what fell
// short, what the user was told and the keys typed.
//
// Each case is typed as a clerk types it: the keys of a line of the table
// go to whatever has the keyboard ("@name" presses Enter until the control
// or grid column named has it; "=text" types, "%Y" standing for the year;
// "!button" clicks a button no key reaches, "#name" clicks into a control
// no key reaches; any other entry is a key). A modal window the keys open
// (a search, a selection) takes the keys its case gives it; a question is
// answered as its case says, any other cautiously.
#include "app/ProgramWindows.h"
#include "app/demo/DemoCompany.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/LineDocumentForm.h"
#include "frame/menu/MainMenu.h"
#include "frame/session/DemoInstallation.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/session/TfmMain.h"
#include "frame/windows/MdiChildren.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Dataset.h"
#include "platform/data/Table.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerInvariants.h"
#include "support/LocaleFixture.h"
#include "support/SourceTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSet>
#include <vector>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <iostream>
#include <memory>

namespace demo_documents_test {

using namespace zav;
using zav::test::KeyTyping;

// What a modal window the keys open is given: its class, and its keys.
struct Modal
{
    const char* window;
    const char* keys;
};

// A question whose text holds text is answered with button (of a choice
// between captions, the caption's number from 1).
struct Answer
{
    const char* text;
    int button;
};

// A count of stored rows, and by how much a document raises it.
struct Stored
{
    const char* sql;
    int rows;
};

struct DocumentCase
{
    const char* window; // the class the command opens
    const char* action; // the menu command
    int choice;         // the answer to the command's own question, 0 when it asks none
    const char* keys;
    QList<Modal> modals;
    QList<Answer> answers;
    // Counts of stored rows, each with by how much the document raises it.
    QList<Stored> stored;
};

void PrintTo(const DocumentCase& c, std::ostream* out)
{
    *out << c.window;
}

// The control with the keyboard as a case names it: its object name, or a
// grid's with the field of its current column ("dbgDetalle:CDGOCTA").
QString focusText()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("<sin foco>");
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* grid = qobject_cast<ui::DBGrid*>(p))
            return grid->objectName() + u':' + grid->column(grid->selectedIndex()).fieldName;
    return w->objectName();
}

// A grid column is named by its field, or by the field a row being
// inserted takes in it.
bool focusIs(const QString& target)
{
    const QString now = focusText();
    if (now == target || (!target.contains(u':') && now.section(u':', 0, 0) == target))
        return true;
    for (QWidget* p = QApplication::focusWidget(); p; p = p->parentWidget())
        if (auto* grid = qobject_cast<ui::DBGrid*>(p))
            return target == grid->objectName() + u':' + grid->columnFieldName(grid->selectedIndex());
    return false;
}

void flushDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Answers the program's messages as the case says; records every one.
class CaseAnswers : public DialogResponder
{
public:
    CaseAnswers() : m_previous(Dialogs::responder()) { Dialogs::setResponder(this); }
    ~CaseAnswers() override { Dialogs::setResponder(m_previous); }

    void start(const DocumentCase* c)
    {
        m_case = c;
        texts.clear();
    }

    DialogAnswer answer(const DialogRequest& request) override
    {
        texts << request.text;
        DialogAnswer a;
        if (request.kind == DialogRequest::MultiButton) {
            a.button = m_case && m_case->choice > 0 ? m_case->choice : 0;
            if (m_case)
                for (const Answer& given : m_case->answers)
                    if (request.text.contains(QString::fromUtf8(given.text)))
                        a.button = given.button;
            a.accepted = a.button != 0;
            return a;
        }
        if (request.kind != DialogRequest::Message)
            return a; // prompts and files: cancelled
        if (m_case)
            for (const Answer& given : m_case->answers)
                if (request.text.contains(QString::fromUtf8(given.text)) && (request.buttons & given.button)) {
                    a.button = given.button;
                    a.accepted = true;
                    return a;
                }
        a.button = request.buttons & No       ? No
                   : request.buttons & Cancel ? Cancel
                   : request.buttons & Ok     ? Ok
                                              : NoButton;
        a.accepted = true;
        return a;
    }

    QStringList texts;

private:
    DialogResponder* m_previous = nullptr;
    const DocumentCase* m_case = nullptr;
};

class DemoDocuments : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setPasswordHashLimits({1, 0});
        m_oldConfig = qgetenv("ZAVRINO_CONFIG");
        m_oldUserDir = qgetenv("ZAVRINO_USER_DIR");
        qputenv("ZAVRINO_USER_DIR", m_userDir.path().toLocal8Bit());
        const int year = QDate::currentDate().year();
        DemoInstallation::Result made;
        QString error;
        ASSERT_TRUE(DemoCompany::Ensure(m_dir.path(), test::sourcePath(QStringLiteral("data")), year, {}, &made, &error))
            << error.toStdString();
        qputenv("ZAVRINO_CONFIG", made.configPath.toLocal8Bit());
        // The program registers every window; the other tests of this
        // program see the menu as they had it (a class registered here
        // enables its command there), so what is added goes at the end.
        for (const MenuRow& row : MainMenuRows())
            for (const QString& cls : QString::fromUtf8(row.target).split(u';', Qt::SkipEmptyParts))
                if (!IsWindowClassRegistered(cls))
                    m_addedClasses << cls;
        RegisterProgramWindows();
        gParams = Parametros{};
        // Each case logs in anew, as the program does when it starts.
        gFirstActivation = true;
        m_global = std::make_unique<TdmGlobal>();
        m_main = std::make_unique<TfmMain>();
        m_main->resize(1400, 950);
        // The log-in and the session as the demo user answers them: the demo
        // company, this year, March.
        TfmMain& main = *m_main;
        QTimer::singleShot(0, main.loginDialog(), [&main, made, year]() {
            QTest::keyClicks(main.loginDialog()->dedLogin(), made.user);
            QTest::keyClicks(main.loginDialog()->dedPasw(), made.password);
            QTest::keyClick(main.loginDialog()->dedPasw(), Qt::Key_Return);
            main.loginDialog()->btOk()->click();
            QTimer::singleShot(0, main.sessionDialog(), [&main, year]() {
                TfmIniSesion* s = main.sessionDialog();
                s->lbEmpresa()->setCurrentRow(0);
                s->cmbAnnos()->setCurrentIndex(s->cmbAnnos()->findText(QString::number(year)));
                s->yearChange();
                s->cmbMes()->setCurrentIndex(2);
                s->btnOk()->click();
            });
        });
        ASSERT_TRUE(main.FormActivate()) << m_answers.texts.join(u'|').toStdString();
        ASSERT_EQ(gParams.Month, QStringLiteral("03"));
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    void TearDown() override
    {
        if (m_main) {
            m_main->mdiArea()->closeAllSubWindows();
            flushDeletes();
            for (QWidget* w : MdiChildWindows())
                delete w;
        }
        m_main.reset();
        m_global.reset();
        gParams = Parametros{};
        for (const QString& cls : m_addedClasses)
            UnregisterWindowClass(cls);
        restore("ZAVRINO_CONFIG", m_oldConfig);
        restore("ZAVRINO_USER_DIR", m_oldUserDir);
        resetPasswordHashLimits();
    }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    data::Store& year() { return *m_global->AdsLocal()->store(); }

    double count(const QString& sql)
    {
        QSqlQuery q = year().execute(sql);
        return q.next() ? q.value(0).toDouble() : -1;
    }

    // Closes the document windows as a user leaves them: what is still being
    // typed is given up first.
    void closeWindows()
    {
        m_main->mdiArea()->closeAllSubWindows();
        flushDeletes();
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<LineDocumentForm*>(w)) {
                for (data::Dataset* rows : {static_cast<data::Dataset*>(form->tblDetalle),
                                            static_cast<data::Dataset*>(form->tblMaestro)})
                    if (rows && rows->isEditing())
                        rows->cancel();
            }
        }
        m_main->mdiArea()->closeAllSubWindows();
        flushDeletes();
        for (QWidget* w : MdiChildWindows())
            delete w;
    }

    // The vouchers whose debits and credits differ, each as "source prefix
    // number: debits / credits".
    QStringList unbalancedVouchers()
    {
        QSqlQuery q = year().execute(QStringLiteral(
            "SELECT FNTEDCT, PREFDCT, CBTEDCT, SUDBDCT, SUCRDCT FROM TBLKONDC WHERE ABS(SUDBDCT - SUCRDCT) > 0.005"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1 %2 %3: %4 / %5")
                       .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                            q.value(2).toString().trimmed())
                       .arg(q.value(3).toDouble(), 0, 'f', 2)
                       .arg(q.value(4).toDouble(), 0, 'f', 2);
        return out;
    }

    // Types the case; empty when its document was stored, else why not.
    QString type(const DocumentCase& c);

    test::LocaleFixture m_locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    CaseAnswers m_answers;
    QTemporaryDir m_dir;
    QTemporaryDir m_userDir;
    QByteArray m_oldConfig;
    QByteArray m_oldUserDir;
    QStringList m_addedClasses;
    std::unique_ptr<TdmGlobal> m_global;
    std::unique_ptr<TfmMain> m_main;
};

namespace {

// Runs a case's keys; false (with the reason) when the keyboard never got
// where they go.
class KeyScript
{
public:
    KeyScript(QStringList& trail, QStringList& faults) : m_trail(trail), m_faults(faults) {}

    bool run(const QString& keys, QString* why)
    {
        for (const QString& token : keys.split(u'|', Qt::SkipEmptyParts)) {
            m_trail << token;
            if (!one(token, why))
                return false;
        }
        return true;
    }

private:
    bool one(const QString& token, QString* why)
    {
        if (token.startsWith(u'=')) {
            KeyTyping::type(token.mid(1));
            return true;
        }
        if (token.startsWith(u'@')) {
            const QString target = token.mid(1);
            // The keyboard may come back through queued events (a dialog
            // that closed): as much time as between two keys of a typist.
            QElapsedTimer clock;
            clock.start();
            while (!QApplication::focusWidget() && clock.elapsed() < 100) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
                QTest::qSleep(5);
            }
            for (int i = 0; i < 25 && !focusIs(target); ++i) {
                enter();
                m_trail << QStringLiteral("Enter>") + focusText();
            }
            if (focusIs(target))
                return true;
            *why = QStringLiteral("el teclado no llegó a %1 (quedó en %2)").arg(target, focusText());
            return false;
        }
        if (token.startsWith(u'#')) {
            // A click into a control no key reaches (a list beside the
            // fields): it takes the keyboard.
            QList<QWidget*> scopes{QApplication::activeModalWidget(), QApplication::activeWindow()};
            scopes << QApplication::topLevelWidgets();
            for (QWidget* scope : scopes) {
                if (!scope || !scope->isVisible())
                    continue;
                for (QWidget* w : scope->findChildren<QWidget*>(token.mid(1)))
                    if (w->isVisible() && w->isEnabled()) {
                        w->setFocus(Qt::MouseFocusReason);
                        return true;
                    }
                if (scope == QApplication::activeModalWidget())
                    break;
            }
            *why = QStringLiteral("no hay control %1 a la vista").arg(token.mid(1));
            return false;
        }
        if (token.startsWith(u'!')) {
            // The button of the window in front: a modal one, else the
            // active one, else the main window's.
            QList<QWidget*> scopes{QApplication::activeModalWidget(), QApplication::activeWindow()};
            scopes << QApplication::topLevelWidgets();
            for (QWidget* scope : scopes) {
                if (!scope || !scope->isVisible())
                    continue;
                for (QAbstractButton* b : scope->findChildren<QAbstractButton*>(token.mid(1))) {
                    if (b->isVisible() && b->isEnabled()) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return true;
                    }
                }
                if (scope == QApplication::activeModalWidget())
                    break; // a modal window takes the clicks
            }
            QStringList seen;
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QAbstractButton* b : top->findChildren<QAbstractButton*>(token.mid(1)))
                    seen << QStringLiteral("%1 visible %2 activo %3")
                                .arg(WindowClassName(b->window()))
                                .arg(b->isVisible())
                                .arg(b->isEnabled());
            *why = QStringLiteral("no hay botón %1 a la vista [%2]").arg(token.mid(1), seen.join(u','));
            return false;
        }
        const QKeySequence sequence = QKeySequence::fromString(token, QKeySequence::PortableText);
        if (sequence.isEmpty()) {
            *why = QStringLiteral("tecla desconocida ") + token;
            return false;
        }
        const QKeyCombination combination = sequence[0];
        if ((combination.key() == Qt::Key_Return || combination.key() == Qt::Key_Enter) &&
            combination.keyboardModifiers() == Qt::NoModifier)
            enter(combination.key());
        else
            KeyTyping::press(combination.key(), combination.keyboardModifiers());
        return true;
    }

    // Enter in a document's lines stops only where the user types: a column
    // that takes typing, one with a button (its look-up, its editor), or the
    // lines' notes. From the last of them it saves the line and stops at the
    // first of the next. A stop anywhere else is a fault of the window.
    void enter(Qt::Key key = Qt::Key_Return)
    {
        ui::DBGrid* lines = documentLinesWithKeyboard();
        KeyTyping::press(key);
        if (!lines || documentLinesWithKeyboard() != lines)
            return;
        const int column = lines->selectedIndex();
        if (lines->columnTakesTyping(column) || lines->column(column).button != ui::GridColumn::CellButton::None ||
            lines->columnFieldName(column) == QLatin1String("NOTAS"))
            return;
        const QString fault = QStringLiteral("Enter se detuvo en la columna %1 de las líneas, que no se digita")
                                  .arg(lines->columnFieldName(column));
        if (!m_faults.contains(fault))
            m_faults << fault;
    }

    static ui::DBGrid* documentLinesWithKeyboard()
    {
        ui::DBGrid* grid = nullptr;
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (!grid)
                grid = qobject_cast<ui::DBGrid*>(w);
            if (grid && qobject_cast<LineDocumentForm*>(w))
                return grid->objectName() == QLatin1String("dbgDetalle") && !grid->isReadOnly() ? grid : nullptr;
            if (w->isWindow())
                break; // a dialog the document opened has lines of its own
        }
        return nullptr;
    }

    QStringList& m_trail;
    QStringList& m_faults;
};

// Gives each modal window the keys of the next of the case's modals of its
// class; any other modal window is noted and closed, so nothing blocks.
class ModalDriver : public QObject
{
public:
    ModalDriver(const QList<Modal>& modals, QStringList& trail, QStringList& faults)
        : m_modals(modals), m_trail(trail), m_faults(faults)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

private:
    void poll()
    {
        // A window the program shows again (its search dialog is kept and
        // shown anew) is a new one each time it shows.
        m_handled.removeIf([](const Shown& shown) { return !shown.window || !shown.window->isVisible(); });
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || showing(modal) != 0)
            return;
        if (m_seen != modal) {
            m_seen = modal;
            m_since.start();
            return;
        }
        // The keys wait until the window has the keyboard (or a moment).
        if (!KeyTyping::focusedIn(modal) && m_since.elapsed() < 300)
            return;
        const int shown = ++m_shows;
        m_handled << Shown{modal, shown};
        // A window hidden and shown again between two polls (a search the
        // program asks again) is met anew.
        modal->removeEventFilter(this);
        modal->installEventFilter(this);
        const QString cls = WindowClassName(modal).isEmpty()
                                ? QString::fromLatin1(modal->metaObject()->className()).section(QStringLiteral("::"), -1)
                                : WindowClassName(modal);
        QPointer<QWidget> guard(modal);
        for (qsizetype i = 0; i < m_modals.size(); ++i) {
            if (cls != QLatin1String(m_modals[i].window))
                continue;
            const Modal given = m_modals.takeAt(i);
            m_trail << QStringLiteral("<%1>").arg(cls);
            // The keys run from a timer of their own: a window they open in
            // turn is then met by this poll, which a timer never re-enters.
            QTimer::singleShot(0, &m_poll, [this, given, cls, guard, shown] {
                QString why;
                KeyScript script(m_trail, m_faults);
                if (!script.run(QString::fromUtf8(given.keys).replace(QStringLiteral("%Y"), gParams.Year), &why))
                    m_faults << cls + QStringLiteral(": ") + why;
                QTimer::singleShot(2000, &m_poll, [guard, cls, this, shown] {
                    if (guard && showing(guard) == shown && QApplication::activeModalWidget() == guard) {
                        m_faults << cls + QStringLiteral(": quedó abierta");
                        close(guard);
                    }
                });
            });
            return;
        }
        m_faults << QStringLiteral("ventana %1 no esperada (teclado en %2)").arg(cls, focusText());
        // A window the program shows again until it is answered (a code an
        // account demands) is taken as it stands after a few refusals, so
        // the walk goes on to the case's end.
        if (++m_unexpected > 3) {
            if (KeyTyping::focusedIn(modal))
                KeyTyping::press(Qt::Key_Return);
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
            return;
        }
        close(modal);
    }

    static void close(QWidget* modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_handled.removeIf([watched](const Shown& shown) { return shown.window == watched; });
        return false;
    }

    // Which showing of the window the walk met (0: not met while it shows).
    int showing(QWidget* window) const
    {
        for (const Shown& shown : m_handled)
            if (shown.window == window)
                return shown.number;
        return 0;
    }

    struct Shown
    {
        QPointer<QWidget> window;
        int number = 0;
    };
    int m_unexpected = 0;
    int m_shows = 0;

    QList<Modal> m_modals;
    QStringList& m_trail;
    QStringList& m_faults;
    QTimer m_poll;
    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
    QList<Shown> m_handled;
};

} // namespace

QString DemoDocuments::type(const DocumentCase& c)
{
    QList<double> before;
    for (const Stored& stored : c.stored)
        before << count(QString::fromLatin1(stored.sql));
    const QStringList unbalancedBefore = unbalancedVouchers();
    m_answers.start(&c);
    QStringList trail;
    QStringList faults;
    QString why;
    {
        ModalDriver modals(c.modals, trail, faults);
        auto* command = m_main->findChild<QAction*>(QLatin1String(c.action));
        if (!command)
            return QStringLiteral("el menú no tiene la orden ") + QLatin1String(c.action);
        command->trigger();
        QWidget* form = nullptr;
        for (QWidget* w : MdiChildWindows())
            if (WindowClassName(w) == QLatin1String(c.window))
                form = w;
        if (!form) {
            why = QStringLiteral("no abrió");
        } else {
            KeyTyping::giveFocusTo(form);
            KeyScript script(trail, faults);
            script.run(QString::fromUtf8(c.keys).replace(QStringLiteral("%Y"), gParams.Year), &why);
        }
        QCoreApplication::processEvents();
        closeWindows();
    }
    QStringList missing;
    for (qsizetype i = 0; i < c.stored.size(); ++i) {
        const double after = count(QString::fromLatin1(c.stored[i].sql));
        if (after != before[i] + c.stored[i].rows)
            missing << QStringLiteral("%1 filas de %2 en \"%3\"")
                          .arg(after - before[i])
                          .arg(c.stored[i].rows)
                          .arg(QLatin1String(c.stored[i].sql));
    }
    // A document leaves its voucher balanced: what it debits it credits.
    for (const QString& voucher : unbalancedVouchers())
        if (!unbalancedBefore.contains(voucher))
            missing << QStringLiteral("comprobante descuadrado ") + voucher;
    const QStringList told = m_answers.texts;
    m_answers.start(nullptr);
    if (missing.isEmpty() && why.isEmpty() && faults.isEmpty())
        return {};
    return QStringLiteral("%1: %2\n    mensajes [%3]\n    teclas %4")
        .arg(QLatin1String(c.window), (missing + QStringList{why} + faults).join(QStringLiteral("; ")),
             told.join(u'|'), trail.join(u' '));
}

namespace {

// Every document window the menu opens, in the order a day's work uses
// what the one before stored.
const DocumentCase kDocuments[] = {
    {"TfmNotaContab", "actNotaContab", 0,
     "Ctrl+Ins|=01|Enter|=1|@edtConcepto|=PAGO TELEFONO MARZO|@dbgDetalle|Down|=513535|@dbgDetalle:DESCMVK|"
     "=TELEFONO MARZO|@dbgDetalle:VRDBMVK|=150000|@dbgDetalle:NITBMVK|=900555111|@dbgDetalle:CDGOCCTO|=001|Enter|"
     "=110505|@dbgDetalle:DESCMVK|=PAGO EN EFECTIVO|@dbgDetalle:VRCRMVK|=150000|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '01'", 2}}},
    {"TfmNotaDebCli", "actNotaDebCli", 0,
     "Ctrl+Ins|=03|Enter|=1|@edtConcepto|=INTERESES DE MORA|@edtCliente|=C001|@dbgDetalle|Down|Enter|"
     "=ND 03 000001 %Y.04.30|@dbgDetalle:VRDBMVK|=25000|@dbgDetalle:NITBMVK|=800123456|@dbgDetalle:CDGOCTA|=421005|@dbgDetalle:DESCMVK|"
     "=INTERESES DE MORA|@dbgDetalle:VRCRMVK|=25000|@dbgDetalle:NITBMVK|=800123456|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '03'", 2}}},
    {"TfmNotaCredCli", "actNotaCredCli", 0,
     "Ctrl+Ins|=04|Enter|=1|@edtConcepto|=DESCUENTO CONCEDIDO|@edtCliente|=C001|@dbgDetalle|Down|Enter|"
     "=ND 03 000001 %Y.04.30|@dbgDetalle:VRCRMVK|=5000|@dbgDetalle:NITBMVK|=800123456|@dbgDetalle:CDGOCTA|=530535|@dbgDetalle:DESCMVK|"
     "=DESCUENTO CONCEDIDO|@dbgDetalle:VRDBMVK|=5000|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '04'", 2}}},
    {"TfmComprobCC", "actComprobCC", 0,
     "Ctrl+Ins|=05|Enter|=1|@edtConcepto|=PAPELERIA DE OFICINA|@edtProveedor|=P001|@dbgDetalle|Down|Enter|"
     "=FP 05 004521 %Y.04.15|@dbgDetalle:VRCRMVK|=119000|@dbgDetalle:NITBMVK|=830987654|@dbgDetalle:CDGOCTA|=513535|@dbgDetalle:DESCMVK|"
     "=PAPELERIA|@dbgDetalle:VRDBMVK|=100000|@dbgDetalle:NITBMVK|=830987654|@dbgDetalle:CDGOCCTO|=001|Enter|"
     "=240810|@dbgDetalle:DESCMVK|=IVA PAPELERIA|@dbgDetalle:VRDBMVK|=19000|@dbgDetalle:NITBMVK|=830987654|"
     "@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '05'", 3}}},
    {"TfmNotaDebProv", "actNotaDebProv", 0,
     "Ctrl+Ins|=06|Enter|=1|@edtConcepto|=DEVOLUCION PAPELERIA|@edtProveedor|=P001|@dbgDetalle|Down|Enter|"
     "=FP 05 004521 %Y.04.15|@dbgDetalle:VRDBMVK|=11900|@dbgDetalle:NITBMVK|=830987654|@dbgDetalle:CDGOCTA|=513535|@dbgDetalle:DESCMVK|"
     "=DEVOLUCION PAPELERIA|@dbgDetalle:VRCRMVK|=11900|@dbgDetalle:NITBMVK|=830987654|@dbgDetalle:CDGOCCTO|=001|"
     "Enter|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '06'", 2}}},
    {"TfmNotaCredProv", "actNotaCredProv", 0,
     "Ctrl+Ins|=07|Enter|=1|@edtConcepto|=AJUSTE AL PESO|@edtProveedor|=P001|@dbgDetalle|Down|Enter|"
     "=FP 05 004521 %Y.04.15|@dbgDetalle:VRCRMVK|=100|@dbgDetalle:NITBMVK|=830987654|@dbgDetalle:CDGOCTA|=530505|@dbgDetalle:DESCMVK|"
     "=AJUSTE AL PESO|@dbgDetalle:VRDBMVK|=100|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '07'", 2}}},
    {"TfmSalidaInv", "actSalidaInv", 1,
     "Ctrl+Ins|=15|Enter|=1|@dbgDetalle|Insert|=1001|Enter|@edtContrapartida|=529595|Enter|@dbgDetalle|Left|=01|Enter|"
     "=20|@dbgDetalle:DESCMVK|=CONSUMO TALLER|Enter|Esc",
     {{"TfmSrchDlg", "=001|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '15'", 2}}},
    {"TfmAjusteExistencia", "actAjusteExistencia", 0,
     "Ctrl+Ins|=18|Enter|=1|@dbgDetalle|Insert|=1002|Enter|@edtContrapartida|=529595|Enter|@dbgDetalle:Bodega|=01|Enter|"
     "@dbgDetalle:Cantidad|=10|Enter|@dbgDetalle:Valor|=800|@dbgDetalle:DESCMVK|=SOBRANTE EN CONTEO|Enter|Esc",
     {{"TfmSrchDlg", "=001|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '18'", 2}}},
    {"TfmTrasladoBodega", "actTrasladoBodega", 0,
     "Ctrl+Ins|=10|Enter|=1|@dbgDetalle|Insert|=1003|Enter|@dbgDetalle:DESCMVK|=REPOSICION TALLER|Enter|"
     "@dbgDetalle:BODDMVI|=01|Enter|@dbgDetalle:BODEMVI|=02|Enter|@dbgDetalle:Cantidad|=2|Enter|Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '10'", 2}}},
    {"TfmDevolucionInv", "actDevolucionInv", 1,
     "Ctrl+Ins|=13|Enter|=1|@dbgDetalle|Insert|=1001|Enter|=01|Enter|@edtContrapartida|=529595|Enter|"
     "@dbgDetalle:CANEMVI|=5|Enter|@dbgDetalle:DESCMVK|=SOBRANTE DE CONSUMO|Enter|Esc",
     {{"TfmSrchDlg", "=001|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '13'", 2}}},
    {"TfmSalidaConsignacion", "actSalidaInv", 2,
     "Ctrl+Ins|=24|Enter|=1|@edtCliente|=C002|@dbgDetalle|Insert|=1003|Enter|@dbgDetalle:Bodega|=01|Enter|"
     "@dbgDetalle:Cantidad|=3|Enter|@dbgDetalle:PVTAMVI|=260000|Enter|@dbgDetalle:PIVAMVI|Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '24'", 2}}},
    {"TfmDevConsignado", "actDevolucionInv", 2,
     "Ctrl+Ins|=25|Enter|=1|@edtCliente|=C002|@edtConcepto|=DEVOLUCION CONSIGNACION|Enter|Ctrl+G",
     {{"TfmSelectItems", "=1|!bbtOk"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '25'", 2}}},
    {"TfmReciboMciaConsig", "actReciboMciaConsig", 0,
     "Ctrl+Ins|=27|Enter|=1|@DBEdit2|=P002|@dbgDetalle|Insert|=1002|Enter|@edtContrapartida|=910505|Enter|"
     "@dbgDetalle:Bodega|=01|Enter|@dbgDetalle:Cantidad|=200|Enter|@dbgDetalle:Valor|=16000|@dbgDetalle:DESCMVK|"
     "=TUERCAS EN CONSIGNACION|Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '27'", 2}}},
    {"TfmDevMciaRC", "actDevMciaRC", 0,
     "Ctrl+Ins|=28|Enter|=1|@DBEdit2|=P002|@edtConcepto|=DEVOLUCION TUERCAS|!bbtDetalle|@edtContrapartida|=910505|"
     "Ctrl+G",
     {{"TfmSelectItems", "=50|!bbtOk"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '28'", 2}}},
    {"TfmTranformacion", "actTranformacion", 0,
     "Ctrl+Ins|=17|Enter|=1|@edbBodega|=01|@edtConcepto|=ARMADO DE KITS|@dbgDetalle|Insert|=1001|Enter|"
     "@dbgDetalle:CANSMVI|=10|Enter|@dbgDetalle:CDGOINT|Esc|Ctrl+C|=1004|Enter|@dbgEntran:CANEMVI|=2|Enter|=1500|"
     "Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '17'", 2}}},
    {"TfmTransformaFmla", "actTransformaFmla", 0,
     "Ctrl+Ins|=1|@edtArticulo|=1004|@edbBodega|=01|@edtCantidad|=10|@edtConcepto|=ARMADO DE KITS POR FORMULA|Ctrl+G",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '17'", 4}}},
    {"TfmOrdenCompra", "actOrdenCompra", 0,
     "Ctrl+Ins|=P002|Enter|@dbgDetalle|Down|=1001|@dbgDetalle:CAPDOCP|=1000|@dbgDetalle:VUNIOCP|=150|"
     "@dbgDetalle:BODEGENT|=01|Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLOCPIT", 1}}},
    {"TfmEntradaOrdc", "actEntradaOrdc", 0,
     "Ctrl+Ins|=1|Enter|Enter|@DBEdit2|=P002|Enter|@edtConcepto|=COMPRA DE TORNILLERIA|!spbOrden|!bbtFactProv",
     {{"TfmSrchDlg", "Enter"},
      {"TfmItemsOrden", "!bbtOk"},
      {"TfmGenFact", "Insert|Enter|F4|Enter|Enter|=177051|Enter|!tbtSalir"},
      {"TfmDocumentos", "!btnAdd"},
      {"TfmAddDocumento", "=FC|Tab|=00|Tab|=4588|Tab|=30/04/%Y|Tab|=4588|!btnOk"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '11'", 4}}},
    {"TfmDevolProv", "actDevolProv", 0,
     "Ctrl+Ins|=1|Enter|Enter|@DBEdit2|=P002|Enter|@edtConcepto|=DEVOLUCION DE TORNILLOS|!spbOrden|!bbtFactProv",
     {{"TfmSrchDlg", "=000002|Enter"},
      {"TfmItemsXDoc", "=100|!bbtOk"},
      {"TfmGenFact", "Insert|=110505|Enter|=REINTEGRO DEL PROVEEDOR|Enter|=17705,1|Enter|Enter|!tbtSalir"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '14'", 4}}},
    {"TfmOrdenCompra", "actOrdenCompra", 0,
     "Ctrl+Ins|=P003|Enter|@cmbMoneda|Down|@dbgDetalle|Down|=1003|@dbgDetalle:CAPDOCP|=10|@dbgDetalle:VUNIOCP|=45|"
     "@dbgDetalle:BODEGENT|=01|Enter|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLOCPIT", 1}}},
    {"TfmliqImp", "actLiqImp", 0,
     "Ctrl+Ins|=1|Enter|Enter|@DBEdit2|=P003|Enter|@edtConcepto|=IMPORTACION DE TALADROS|!spbOrden|!bbtFactProv",
     {{"TfmConceptosLiqImp",
       "=4000|Enter|=233595|Enter|Enter|Enter|=FLETE MARITIMO|Enter|Enter|=120|Enter|Enter|!bbtOk"},
      {"TfmSrchDlg", "=900333444|Enter"},
      {"TfmSrchDlg", "Enter"},
      {"TfmItemsOrden", "!bbtOk"},
      {"TfmGenFact", "Insert|Enter|F4|Enter|Enter|=2233200|Enter|!tbtSalir"},
      {"TfmDocumentos", "!btnAdd"},
      {"TfmAddDocumento", "=FX|Tab|=00|Tab|=881|Tab|=30/06/%Y|Tab|=881|!btnOk"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '11'", 4}}},
    {"TfmPedidoCli", "actColocarPedCli", 0,
     "Ctrl+Ins|Enter|@dedCust|=C001|Enter|@dbgDetalle|Down|=1001|Enter|@dbgDetalle:BODSPDC|=01|Enter|=500|Enter|"
     "Backspace|=250|Enter|Backspace|=0|@dbgDetalle:CDGOINV|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLPDCIT", 1}}},
    {"TfmRemision", "actRemision", 0,
     "Ctrl+Ins|=30|Enter|=1|Enter|@dedCust|=C002|Enter|@dbgDetalle|Down|=1001|@dbgDetalle:BODEREM|=01|Enter|"
     "@dbgDetalle:CANSREM|=100|Enter|@dbgDetalle:VUVTREM|=250|Enter|@dbgDetalle:CDGOINV|Esc|Ctrl+M|Ctrl+G",
     {{"TfmSrchDlg", "=HER|Enter"}},
     {{"pedido", 1}, {"Grabar Remisi", Ok}},
     {{"SELECT COUNT(*) FROM TBLREMIT", 1}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '30'", 1}}},
    {"TfmFactInv", "actFacInvNormal", 0,
     "Ctrl+Ins|=08|Enter|=1|Enter|@dedCust|=C001|Enter|@dbgDetalle|Down|=1003|@dbgDetalle:BODEFAC|=01|Enter|"
     "@dbgDetalle:CANSFAC|=2|Enter|@dbgDetalle:VUVTFAC|=260000|@dbgDetalle:NOTAS|Enter|Insert|=1005|"
     "@dbgDetalle:BODEFAC|=01|Enter|@dbgDetalle:CANSFAC|=10|Enter|@dbgDetalle:VUVTFAC|=100|@dbgDetalle:NOTAS|Enter|"
     "Insert|=2001|@dbgDetalle:BODEFAC|=01|Enter|@dbgDetalle:CANSFAC|=1|Enter|@dbgDetalle:VUVTFAC|=130000|"
     "@dbgDetalle:NOTAS|Enter|Insert|=2002|@dbgDetalle:BODEFAC|=01|Enter|@dbgDetalle:CANSFAC|=5|Enter|"
     "@dbgDetalle:VUVTFAC|=15000|@dbgDetalle:NOTAS|Enter|Esc|Ctrl+G",
     {{"TfmSrchDlg", "=HER|Enter"}, {"TfmSrchDlg", "=002|Enter"}},
     {{"pedido", 1}, {"Grabar Factura", Ok}},
     {{"SELECT COUNT(*) FROM TBLFACIT", 4}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '08'", 1}}},
    {"TfmFactRemision", "actFactRemision", 0,
     "Ctrl+Ins|=08|Enter|=1|Enter|@dedCust|=C002|Enter|@dedRemision|F4|@dblcbPago|=01|@dbgDetalle|Down|F4|"
     "@dbgDetalle:PIVAFAC|Enter|Esc|Ctrl+G",
     {{"TfmSrchDlg", "Enter"}, {"TfmSrchDlg", "Enter"}, {"TfmSrchDlg", "=002|Enter"}},
     {{"Grabar Factura", Ok}},
     {{"SELECT COUNT(*) FROM TBLFACIT", 1}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '08'", 1}}},
    {"TfmFactCons", "actFactCons", 0,
     "Ctrl+Ins|=08|Enter|=1|Enter|@dedCust|=C002|Enter|@dedOrderNo|F4|@dblcbPago|=01|@dbgDetalle|Down|F4|"
     "@dbgDetalle:CANSFAC|=1|@dbgDetalle:NOTAS|Enter|Esc|Ctrl+G",
     {{"TfmSrchDlg", "Enter"}, {"TfmSrchDlg", "Enter"}, {"TfmSrchDlg", "=HER|Enter"}, {"TfmSrchDlg", "=002|Enter"}},
     {{"Grabar Factura", Ok}},
     {{"SELECT COUNT(*) FROM TBLFACIT", 1}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '08'", 1}}},
    {"TfmFactServ", "actFactServ", 0,
     "Ctrl+Ins|=08|Enter|=1|Enter|@dedCust|=C001|Enter|@dbgDetalle|Down|F4|@dbgDetalle:CANSFAC|=1|"
     "@dbgDetalle:NOTAS|Enter|Esc|Ctrl+G",
     {{"TfmSrchDlg", "=01|Enter"}},
     {{"pedido", 1}, {"Grabar Factura", Ok}},
     {{"SELECT COUNT(*) FROM TBLFACIT", 1}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '08'", 1}}},
    {"TfmFactLotes", "actFactLotes", 0,
     "Ctrl+A|=20/03/%Y|Enter|!btnValidar|!btnProcesar",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLFACCB", 2}, {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '08'", 2}}},
    // The invoice returned is on the customer's credit line: the return
    // crosses it (Ctrl+U) for the return's total, typed over the balance the
    // crossing brings.
    {"TfmDevVentas", "actDevVentas", 0,
     "Ctrl+Ins|=12|Enter|=1|Enter|@dedCust|=C001|Enter|@dedFactura|=0803100001|@dbgDetalle|Down|=1003|"
     "@dbgDetalle:CANTIDAD|=1|Enter|@dbgDetalle:CDGOINV|Esc|Ctrl+Return|Ctrl+U|@stgCartera|End|=309400|Enter|Ctrl+G",
     {{"TfmSrchDlg", "=HER|Enter"}, {"TfmSrchDlg", "=002|Enter"}, {"TfmSrchDlg", "=0803100001|Enter"}},
     {{"Grabar Devol", Ok}},
     {{"SELECT COUNT(*) FROM TBLDEVIT", 1},
      {"SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '12'", 1},
      {"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '12' AND CDGOCTA = '130505' AND DESCMVK LIKE '08 03 100001%' "
       "AND VRCRMVK = 309400",
       1},
      {"SELECT COUNT(*) FROM TBLDEVCB WHERE NOTAS LIKE '%Cruza con el Documento 08 03 100001%'", 1}}},
    {"TfmGuia", "actGuia", 0,
     "Ctrl+Ins|@dblcbCarrier|=P004|Enter|@edtDetalle|=RUTA BOGOTA SUR|Ctrl+G",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLGUIACB", 1}}},
    {"TfmDespacho", "actDespacho", 0,
     "Ctrl+Ins|@dedCust|=C001|Enter|@dblcbCarrier|Down|Ctrl+G|!tbtBuscarFactura|Down|Enter",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLDESPIT", 1}}},
    // The guide closed, its dispatches totalled.
    {"TfmGuia", "actGuia", 0,
     "Ctrl+M|!BitBtn1|Ctrl+G",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLGUIACB WHERE CERRADO = 'S'", 1}}},
    {"TfmRecCajaCli", "actRecCaja", 1,
     "Ctrl+Ins|=09|Enter|=1|@edtConcepto|=ABONO FACTURA|Enter|@edtCliente|=C001|@dbgDetalle|Down|F4|"
     "@dbgDetalle:VRCRMVK|=200000|@dbgDetalle:CDGOANA|Enter|Esc|!tbtEfectos",
     {{"TfmDocumentos", "Enter"},
      {"TfmEfectosRecibidos", "!btnInsert|#cbxFormaPago|=C|Enter|!btnPost|!tbtCerrar"},
      {"TfmDocSoporte", "=7654321|Enter|=BANCOLOMBIA|Enter|=CENTRO|Enter|=123456|Enter|Enter|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '09'", 2}}},
    {"TfmConsigBanc1", "actConsigBanc", 0,
     "Ctrl+Ins|=19|Enter|=1|@edtConcepto|=CONSIGNACION DE CHEQUES|Enter|@edbBanco|=01|Enter|@dbgDetalle|Down|Enter|F4|"
     "@dbgDetalle:CDGOCTA|=11100501|@dbgDetalle:DESCMVK|=CONSIGNACION|@dbgDetalle:VRDBMVK|=200000|"
     "@dbgDetalle:CDGOCTA|Esc",
     {{"TfmPosfechados", "!tbtOK"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '19'", 2}}},
    {"TfmDevolCheque", "actDevolCheque", 0,
     "Ctrl+Ins|=29|Enter|=1|@edtConcepto|=CHEQUE DEVUELTO|Enter|@edbBanco|=01|Enter|@dbgDetalle|Down|Enter|F4|"
     "Enter|Esc",
     {{"TfmPosfechados", "!tbtOK"}, {"TfmAddCheque", "@cbxMotivo|=F|@btnAceptar|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '29'", 2}}},
    {"TfmRecPagoProv", "actRecPago", 1,
     "Ctrl+Ins|=02|Enter|=1|@edtConcepto|=PAGO FACTURA PAPELERIA|Enter|@DBEdit3|=P001|@dbgDetalle|Down|Enter|F4|"
     "@dbgDetalle:CDGOANA|Enter|Esc|!tbtEfectos",
     {{"TfmDocumentos", "Enter"}, {"TfmElaboraCheque", "=01|@chkPosfechados|Space|@BitBtn1|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '02'", 2}}},
    {"TfmPgoPosfGirado", "actPgoPosfGirado", 0,
     "Ctrl+Ins|=01|Enter|=1|@edtConcepto|=PAGO CHEQUE POSFECHADO|Enter|@edbBanco|=01|Enter|@dbgDetalle|Down|Enter|F4|"
     "Enter|Esc",
     {{"TfmPosfechados", "!tbtOK"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '01'", 2}}},
    {"TfmRecCajaTer", "actRecCaja", 2,
     "Ctrl+Ins|=09|Enter|=1|@edtConcepto|=VENTA DE CHATARRA|Enter|@DBEdit3|=79456123|Enter|@edtContrapartida|=429505|"
     "Enter|@dbgDetalle|Down|=VENTA DE CHATARRA|@dbgDetalle:VRCRMVK|=50000|@dbgDetalle:CDGOANA|Enter|Esc|!tbtEfectos",
     {{"TfmEfectosRecibidos", "!btnInsert|#cbxFormaPago|=E|Enter|!btnPost|!tbtCerrar"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '09'", 2}}},
    {"TfmRecPagoTer", "actRecPago", 2,
     "Ctrl+Ins|=02|Enter|=1|@edtConcepto|=PAGO SERVICIOS PUBLICOS|Enter|@DBEdit3|=900555111|Enter|@edtContrapartida|"
     "=513530|Enter|@dbgDetalle|Down|Enter|=ENERGIA MARZO|@dbgDetalle:VRDBMVK|=180000|@dbgDetalle:CDGOCCTO|=001|"
     "Enter|Esc|!tbtEfectos",
     {{"TfmElaboraCheque", "=01|@BitBtn1|Enter"}},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '02'", 2}}},
    {"TfmNotaBancaria", "actNotaBancaria", 0,
     "Ctrl+Ins|=20|Enter|=1|@edtConcepto|=COMISION CHEQUERA|Enter|@edbBanco|=01|Enter|@dbgDetalle|Down|Enter|"
     "=COMISION CHEQUERA|@dbgDetalle:VRCRMVK|=15000|@dbgDetalle:CDGOCTA|=530505|@dbgDetalle:DESCMVK|"
     "=COMISION CHEQUERA|@dbgDetalle:VRDBMVK|=15000|@dbgDetalle:CDGOCTA|Esc",
     {},
     {},
     {{"SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = '20'", 2}}},
};

} // namespace

// Known failures: windows whose save the demo shows to be at fault, each
// with what goes wrong. Their case is typed like any other and its fault
// shown; a window here that stores its document whole fails the walk, so
// the mark goes when the window is mended.
const std::vector<const char*> kKnownFailingWindows{};

bool knownFailing(const DocumentCase& c)
{
    return std::any_of(std::begin(kKnownFailingWindows), std::end(kKnownFailingWindows),
                       [&c](const char* window) { return qstrcmp(window, c.window) == 0; });
}

// Windows on the document base that store no document: masters with lines
// and a query.
const char* const kNotDocuments[] = {
    "TfmActualizaFmla", // an item's formula
    "TfmDepto",         // the items of a department
    "TfmFollowOrdc",    // the follow-up of purchase orders, read only
};

// The table is the menu's: every command that opens a document window
// (a window on the document base, and the batch run), with each answer of
// a command that asks which, opens a window the table types.
TEST_F(DemoDocuments, TheTableHoldsEveryDocumentWindowTheMenuOpens)
{
    QSet<QString> typed;
    for (const char* window : kNotDocuments)
        typed.insert(QLatin1String(window));
    for (const DocumentCase& c : kDocuments)
        typed.insert(QLatin1String(c.window));
    QStringList opened;
    QStringList missing;
    for (const MenuRow& row : MainMenuRows()) {
        if (row.depth < 1 || (row.kind != CommandKind::Mdi && row.kind != CommandKind::Choice &&
                              row.kind != CommandKind::ClosingEntries && row.kind != CommandKind::OpeningBalances))
            continue;
        auto* command = m_main->findChild<QAction*>(QString::fromUtf8(*row.action ? row.action : row.item));
        if (!command || !command->isEnabled())
            continue;
        const int answers = row.kind == CommandKind::Choice ? int(QString::fromUtf8(row.answers).count(u';')) + 1 : 1;
        for (int answer = 1; answer <= answers; ++answer) {
            DocumentCase asked{"", row.action, answer, "", {}, {}, {}};
            m_answers.start(&asked);
            {
                QStringList shown;
                ModalDriver closer({}, shown, shown);
                command->trigger();
                for (QWidget* w : MdiChildWindows()) {
                    const QString cls = WindowClassName(w);
                    if (!qobject_cast<LineDocumentForm*>(w) && !typed.contains(cls))
                        continue;
                    opened << cls;
                    if (!typed.contains(cls))
                        missing << QStringLiteral("%1 -> %2").arg(command->objectName(), cls);
                }
                closeWindows();
            }
            m_answers.start(nullptr);
        }
    }
    for (const DocumentCase& c : kDocuments)
        if (const QString cls = QLatin1String(c.window); !opened.contains(cls))
            missing << QStringLiteral("%1: el menú no la abre").arg(cls);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

TEST_F(DemoDocuments, EveryDocumentWindowStoresADocumentTypedByKeys)
{
    test::LedgerInvariants books(year(), gParams.Month);
    // The documents the rules number besides the vouchers: orders the
    // consignments and receipts write, remissions, invoices, returns,
    // dispatches and guides.
    books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), QStringLiteral("21"));
    books.addNumberedTable(QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"), QStringLiteral("22"));
    books.addNumberedTable(QStringLiteral("TBLDESPCB"), QStringLiteral("DESPACHO"), QStringLiteral("98"));
    books.addNumberedTable(QStringLiteral("TBLGUIACB"), QStringLiteral("CBTEGUIA"), QStringLiteral("99"));
    books.addNumberedTable(QStringLiteral("TBLREMCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                           QStringLiteral("PREFIJO"));
    books.addNumberedTable(QStringLiteral("TBLFACCB"), QStringLiteral("CBTEFAC"), QStringLiteral("FNTEFAC"),
                           QStringLiteral("PREFFAC"));
    books.addNumberedTable(QStringLiteral("TBLDEVCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                           QStringLiteral("PREFIJO"));
    books.takeBaseline();
    QStringList failures;
    QStringList known;
    for (const DocumentCase& c : kDocuments) {
        const QString failure = type(c);
        if (!knownFailing(c) && !failure.isEmpty())
            failures << failure;
        else if (knownFailing(c) && failure.isEmpty())
            failures << QStringLiteral("%1: guarda su documento entero, ya no es una falla conocida")
                            .arg(QLatin1String(c.window));
        else if (!failure.isEmpty())
            known << failure;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    if (!known.isEmpty())
        std::cout << "Fallas conocidas:\n" << known.join(u'\n').toStdString() << std::endl;
    const QStringList broken = books.violations();
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

} // namespace demo_documents_test

