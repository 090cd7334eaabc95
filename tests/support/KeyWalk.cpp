#include "support/KeyWalk.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/forms/LineDocumentForm.h"
#include "frame/forms/TfmZavDialog.h"
#include "frame/forms/VoucherHeader.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataAwareControl.h"
#include "support/KeyTyping.h"
#include "support/ProgramMainWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopedValueRollback>
#include <QElapsedTimer>
#include <algorithm>
#include <limits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace zav::test {

namespace {

// The keys of the walk with how often each is pressed, against kTyping for
// a value typed into the focused field.
struct KeyDef
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int weight;
};

const KeyDef kKeys[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, 22},
    {"Tab", Qt::Key_Tab, Qt::NoModifier, 4},
    {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 2},
    {"Down", Qt::Key_Down, Qt::NoModifier, 4},
    {"Up", Qt::Key_Up, Qt::NoModifier, 2},
    {"Left", Qt::Key_Left, Qt::NoModifier, 2},
    {"Right", Qt::Key_Right, Qt::NoModifier, 2},
    {"Home", Qt::Key_Home, Qt::NoModifier, 1},
    {"End", Qt::Key_End, Qt::NoModifier, 1},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, 4},
    {"Ins", Qt::Key_Insert, Qt::NoModifier, 5},
    {"Del", Qt::Key_Delete, Qt::NoModifier, 1},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 1},
    {"Space", Qt::Key_Space, Qt::NoModifier, 1},
    {"F2", Qt::Key_F2, Qt::NoModifier, 1},
    {"F4", Qt::Key_F4, Qt::NoModifier, 3},
    {"Ctrl+Ins", Qt::Key_Insert, Qt::ControlModifier, 3},
    {"Ctrl+Del", Qt::Key_Delete, Qt::ControlModifier, 2},
    {"Ctrl+G", Qt::Key_G, Qt::ControlModifier, 2},
    {"Ctrl+M", Qt::Key_M, Qt::ControlModifier, 2},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, 1},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 2},
    {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, 2},
    {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, 1},
    {"Ctrl+U", Qt::Key_U, Qt::ControlModifier, 2},
    {"Ctrl+R", Qt::Key_R, Qt::ControlModifier, 1},
    {"Ctrl+B", Qt::Key_B, Qt::ControlModifier, 1},
    {"Ctrl+I", Qt::Key_I, Qt::ControlModifier, 1},
    {"Ctrl+T", Qt::Key_T, Qt::ControlModifier, 1},
    {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
    // Pressed by the clerk's typing over a value (below), never at random.
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 0},
};
const int kTyping = 30;
// Of the values typed, how many in ten are good ones.
const int kGoodInTen = 7;
// How many keys the report shows.
const int kLastKeys = 30;
// How many keys in a row a popup with no control to take them may hold.
const int kHeldByPopup = 30;

const KeyDef* findKey(const QString& name)
{
    for (const KeyDef& k : kKeys)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// What the report says when the walk dies (a crash, an uncaught exception):
// the walk keeps it written, so the handler only has to copy it out.
char g_lastWords[8192];
struct sigaction g_previous[3];
const int kFatal[3] = {SIGSEGV, SIGABRT, SIGFPE};

extern "C" void sayLastWords(int signal)
{
    const ssize_t written = ::write(STDERR_FILENO, g_lastWords, std::strlen(g_lastWords));
    (void)written;
    for (int i = 0; i < 3; ++i)
        if (kFatal[i] == signal)
            sigaction(signal, &g_previous[i], nullptr);
    std::raise(signal);
}

data::Field* fieldOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* grid = qobject_cast<ui::DBGrid*>(p))
            return grid->columnField(grid->selectedIndex());
        if (auto* control = dynamic_cast<ui::DataAwareControl*>(p))
            return control->field();
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// The button of that name on the window the receiver is in, when it is
// shown and enabled.
QAbstractButton* shownButton(QWidget* receiver, const QString& name)
{
    QAbstractButton* b = receiver ? receiver->window()->findChild<QAbstractButton*>(name) : nullptr;
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

QString typedDate(const QDate& date)
{
    return date.toString(QStringLiteral("ddMMyyyy"));
}

QString shortText(QString text)
{
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    text = text.simplified();
    return text.size() > 60 ? text.left(57) + QStringLiteral("...") : text;
}

QString buttonName(int button)
{
    switch (button) {
    case Ok:
        return QStringLiteral("Ok");
    case Cancel:
        return QStringLiteral("Cancel");
    case Yes:
        return QStringLiteral("Yes");
    case No:
        return QStringLiteral("No");
    case Abort:
        return QStringLiteral("Abort");
    case Retry:
        return QStringLiteral("Retry");
    case Ignore:
        return QStringLiteral("Ignore");
    case YesToAll:
        return QStringLiteral("YesToAll");
    case NoToAll:
        return QStringLiteral("NoToAll");
    default:
        return QString::number(button);
    }
}

// A box the program shows through its dialogs service: a message, a
// question with the caller's captions, a prompt, a file dialog.
bool isBox(const QWidget* window)
{
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const TfmZavDialog*>(window) ||
           qobject_cast<const QInputDialog*>(window) || qobject_cast<const QFileDialog*>(window);
}

// What a modal window says, for the report: a box's text, else its title
// or class.
QString modalText(const QWidget* window)
{
    if (auto* box = qobject_cast<const QMessageBox*>(window))
        return u'"' + shortText(box->text()) + u'"';
    if (isBox(window)) {
        QStringList said;
        for (const QLabel* label : window->findChildren<QLabel*>())
            if (!label->text().trimmed().isEmpty())
                said << label->text();
        if (!said.isEmpty())
            return u'"' + shortText(said.join(u' ')) + u'"';
    }
    const QString title = window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle();
    return QStringLiteral("the window ") + (title.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : title);
}

// Where the keyboard is, for the report: the control and what holds it
// (the main window's toolbar or menu, a window).
QString keyboardPlace(QWidget* focus)
{
    if (!focus)
        return QStringLiteral("no control");
    const auto nameOf = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    QString text = nameOf(focus);
    if (auto* button = qobject_cast<QAbstractButton*>(focus); button && !button->text().isEmpty())
        text += QStringLiteral(" \"") + button->text() + u'"';
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<QToolBar*>(w))
            return text + QStringLiteral(" on the main window's toolbar ") + nameOf(w);
        if (qobject_cast<QMenuBar*>(w))
            return text + QStringLiteral(" on the main window's menu");
        if (qobject_cast<TfmOLM*>(w) || w->isWindow())
            return text + QStringLiteral(" in the window ") + nameOf(w);
    }
    return text;
}

} // namespace

// With real boxes: the program's main window (menu, toolbar, MDI area)
// around the document window instead of the fixture's bare one, the boxes
// shown by the dialogs service's own face, and every modal window that
// opens while the document window has the keyboard watched until it
// closes, so the walk can say where the keyboard went then.
class KeyWalk::RealFrame : public QObject
{
public:
    explicit RealFrame(KeyWalk& walk) : m_walk(walk), m_previousResponder(Dialogs::responder())
    {
        Dialogs::setResponder(nullptr);
        qApp->installEventFilter(this);
    }

    ~RealFrame() override
    {
        qApp->removeEventFilter(this);
        // The windows close as the fixture closes its own: questions
        // answered by its script.
        Dialogs::setResponder(m_previousResponder);
    }

    // The main window closed (Salir, its close box) or was told to end.
    bool ended() const { return m_program.ended(); }

    // What a window manager does when the window that had the keyboard
    // closes and leaves no window active (or a hidden one): the main window,
    // under it, is activated, and the toolkit gives the keyboard to the
    // control of it that had it last, or to its first control.
    void activateLikeAWindowManager()
    {
        const QWidget* active = QApplication::activeWindow();
        if ((!active || !active->isVisible()) && !QApplication::activeModalWidget() && !ended())
            QApplication::setActiveWindow(&m_program.main());
    }

    int boxes = 0;
    // The modal windows opened over the document window that closed since
    // the walk last looked, as the report names them.
    QStringList closed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !window->isModal())
            return false;
        if (event->type() == QEvent::Show) {
            if (isBox(window)) {
                ++boxes;
                m_walk.note(QStringLiteral("[") + modalText(window) + u']');
            }
            // Opened by the document window's keys: the keyboard was in it,
            // or nowhere (a box just closed over it and nothing took it).
            QWidget* focus = QApplication::focusWidget();
            if (m_walk.m_form && (focus ? KeyTyping::focusedIn(m_walk.m_form) : !QApplication::activeModalWidget() ||
                                                                                   QApplication::activeModalWidget() == window))
                m_overForm.insert(window, modalText(window));
        } else if (m_overForm.contains(window)) {
            closed << m_overForm.take(window);
        }
        return false;
    }

private:
    KeyWalk& m_walk;
    DialogResponder* m_previousResponder;
    ProgramMainWindow m_program;
    QHash<QObject*, QString> m_overForm;
};

// Every message and prompt answered as a user trying every way out would:
// the n-th time a text is shown, its n-th button (round the buttons it
// offers); a prompt accepted as offered, then cancelled; a file dialog
// cancelled.
class KeyWalk::Answers : public DialogResponder
{
public:
    explicit Answers(std::function<void(const QString&)> note)
        : m_note(std::move(note)), m_previous(Dialogs::responder())
    {
        Dialogs::setResponder(this);
    }
    ~Answers() override { Dialogs::setResponder(m_previous); }

    DialogAnswer answer(const DialogRequest& request) override
    {
        const int turn = m_turns[request.text]++;
        ++count;
        DialogAnswer a;
        QString said;
        switch (request.kind) {
        case DialogRequest::Message: {
            QList<int> offered;
            for (int b : {Ok, Yes, No, Cancel, Abort, Retry, Ignore, YesToAll, NoToAll})
                if (request.buttons & b)
                    offered << b;
            if (offered.isEmpty())
                offered << Ok;
            a.button = offered[turn % offered.size()];
            a.accepted = true;
            said = buttonName(a.button);
            break;
        }
        case DialogRequest::MultiButton: {
            QList<int> offered;
            for (int i = 0; i < request.captions.size(); ++i)
                if (!request.captions[i].isEmpty())
                    offered << i + 1;
            offered << 0; // the close box
            a.button = offered[turn % offered.size()];
            a.accepted = a.button != 0;
            said = a.button ? request.captions[a.button - 1] : QStringLiteral("closed");
            break;
        }
        case DialogRequest::TextPrompt:
            a.accepted = turn % 2 == 0;
            a.value = request.value;
            said = a.accepted ? QStringLiteral("\"") + request.value + u'"' : QStringLiteral("Cancel");
            break;
        default:
            said = QStringLiteral("Cancel");
            break;
        }
        m_note(QStringLiteral("[%1 -> %2]").arg(shortText(request.text), said));
        return a;
    }

    int count = 0;

private:
    std::function<void(const QString&)> m_note;
    DialogResponder* m_previous;
    QHash<QString, int> m_turns;
};

KeyWalk::KeyWalk(LedgerInvariants& books, Window window) : m_books(books), m_window(std::move(window)) {}

KeyWalk::~KeyWalk() = default;

int KeyWalk::steps(int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("ZAV_KEY_WALK_STEPS", &ok);
    return ok && n > 0 ? n : fallback;
}

quint64 KeyWalk::seed(quint64 fallback)
{
    bool ok = false;
    const quint64 n = qEnvironmentVariable("ZAV_KEY_WALK_SEED").toULongLong(&ok);
    return ok ? n : fallback;
}

std::string KeyWalk::walk(quint64 seed, int steps)
{
    m_mode = Mode::Random;
    m_seed = seed;
    // Each window walks its own keys from one seed: the seed mixed with
    // the window's name (FNV-1a, the same on every run).
    quint64 mixed = 1469598103934665603ull;
    for (const char c : m_window.name.toUtf8()) {
        mixed ^= quint8(c);
        mixed *= 1099511628211ull;
    }
    m_random.seed(seed ^ mixed);
    return run(steps);
}

std::string KeyWalk::replay(const QStringList& keys)
{
    m_mode = Mode::Script;
    m_script = keys;
    return run(int(keys.size()));
}

bool KeyWalk::openWindow()
{
    m_form = m_window.open ? m_window.open() : nullptr;
    if (!m_form)
        return false;
    // The headers the window lists: those of its sources in the session's
    // period. Read apart, so the window's own source list stays where it is.
    if (auto* header = dynamic_cast<VoucherHeader*>(m_form.data())) {
        data::Table sources(header->tblFuente->connection());
        sources.setTableName(QStringLiteral("TBLPARFT"));
        if (!header->FSourceFilter.isEmpty()) {
            sources.setFilter(header->FSourceFilter, header->FSourceFilterParams);
            sources.setFiltered(true);
        }
        sources.open();
        QStringList listed;
        for (sources.first(); !sources.eof(); sources.next())
            listed << sources.fieldByName(QStringLiteral("CDGOFTE"))->asString();
        m_books.noteListed(listed, gParams.PeriodStart, gParams.PeriodEnd);
    }
    settle();
    if (!KeyTyping::focusedIn(m_form))
        KeyTyping::giveFocusTo(m_form);
    return true;
}

std::string KeyWalk::run(int steps)
{
    m_steps = steps;
    m_step = 0;
    m_checks = 0;
    m_reopened = 0;
    m_stopped = false;
    m_pollPosted = false;
    m_working = true;
    m_trail.clear();
    m_queued.clear();
    m_escaped.clear();
    std::snprintf(g_lastWords, sizeof g_lastWords, "key walk of %s died, seed %llu, at its start\n",
                  m_window.name.toUtf8().constData(), static_cast<unsigned long long>(m_seed));
    struct sigaction say = {};
    say.sa_handler = sayLastWords;
    for (int i = 0; i < 3; ++i)
        sigaction(kFatal[i], &say, &g_previous[i]);
    struct Restore
    {
        ~Restore()
        {
            for (int i = 0; i < 3; ++i)
                sigaction(kFatal[i], &g_previous[i], nullptr);
        }
    } restore;

    if (m_realBoxes)
        m_frame = std::make_unique<RealFrame>(*this);
    else
        m_answers = std::make_unique<Answers>([this](const QString& entry) { note(entry); });
    m_lost.clear();
    m_pollContext = std::make_unique<QObject>();
    m_books.takeBaseline();
    std::string failure;
    if (!openWindow()) {
        failure = report({QStringLiteral("the window does not open")});
    } else {
        // Keys in a row that went to a popup with no control in it to take
        // them: the keyboard is held where the user cannot leave it by keys.
        int heldByPopup = 0;
        while (m_step < m_steps && !m_stopped) {
            if (!step())
                break;
            afterStep();
            if (!m_lost.isEmpty()) {
                failure = report(m_lost);
                break;
            }
            const QWidget* popup = QApplication::activePopupWidget();
            heldByPopup = popup && !popup->focusWidget() ? heldByPopup + 1 : 0;
            if (heldByPopup >= kHeldByPopup) {
                failure = report({QStringLiteral("the keyboard is held by %1, a popup where no control takes a key")
                                      .arg(popup->objectName())});
                break;
            }
            if (!m_escaped.isEmpty()) {
                QStringList found;
                for (const QString& e : std::as_const(m_escaped))
                    found << QStringLiteral("an error left the window unhandled (\"Error inesperado\"): ") + e;
                failure = report(found);
                break;
            }
            if (m_form && m_books.changedSinceLastLook()) {
                ++m_checks;
                const QStringList found = m_books.violations();
                if (!found.isEmpty()) {
                    failure = report(found);
                    break;
                }
            } else if (!m_form) {
                failure = report({QStringLiteral("the window closed by Ctrl+T does not open again")});
                break;
            }
        }
        if (failure.empty()) {
            ++m_checks;
            const QStringList found = m_books.violations();
            if (!found.isEmpty())
                failure = report(found);
        }
    }
    m_stopped = true;
    m_pollContext.reset();
    m_summary = QStringLiteral("%1 steps, %2 checks, %3 messages answered, reopened %4 times; %5")
                    .arg(m_step)
                    .arg(m_checks)
                    .arg(m_answers ? m_answers->count : m_frame->boxes)
                    .arg(m_reopened)
                    .arg(m_books.summary());
    m_answers.reset();
    m_frame.reset();
    return failure;
}

bool KeyWalk::step()
{
    const auto unmark = qScopeGuard([this, marks = answerWindowsOpening()] { m_delivering.resize(marks); });
    settle();
    if (m_frame)
        m_frame->activateLikeAWindowManager();
    QWidget* receiver = KeyTyping::receiver();
    if (!receiver) {
        QApplication::setActiveWindow(m_form->window());
        KeyTyping::giveFocusTo(m_form);
        receiver = KeyTyping::receiver();
        if (!receiver)
            return false;
    }
    const QString token = nextToken(receiver);
    if (token.isNull())
        return false;
    deliver(token);
    return true;
}

QString KeyWalk::nextToken(QWidget* receiver)
{
    if (m_mode == Mode::Script) {
        while (!m_script.isEmpty()) {
            const QString token = m_script.takeFirst();
            if (!token.startsWith(u'<') && !token.startsWith(u'['))
                return token;
        }
        return QString();
    }
    if (!m_queued.isEmpty())
        return m_queued.takeFirst();
    if (m_realBoxes && receiver && isBox(receiver->window()))
        return boxAnswer(receiver->window());
    // A button clicked, of the window that has the keyboard (the document
    // window, or a dialog it opened). Only a walk that names buttons draws
    // for them, so the others walk the same keys from a seed as before.
    if (!m_window.buttons.isEmpty() && m_random() % 30 == 0) {
        QStringList shown;
        for (const QString& name : std::as_const(m_window.buttons))
            if (shownButton(receiver, name))
                shown << name;
        if (!shown.isEmpty())
            return QStringLiteral("Click:") + shown[int(m_random() % quint64(shown.size()))];
    }
    // Most of the time the user works as a clerk entering documents: a new
    // header where none is being entered, a new line in the lines, the
    // value each field takes and Enter to move on; now and then the user
    // wanders off, pressing anything.
    if (m_random() % (m_working ? 24 : 8) == 0)
        m_working = !m_working;
    if (m_working && m_form) {
        const int pick = int(m_random() % 100);
        const bool inLines = m_form->dbgDetalle && m_form->dbgDetalle->isAncestorOf(receiver);
        const bool inHeader = m_form->pnlCabecera->isAncestorOf(receiver);
        const bool onData = m_form->tbsDatos->isAncestorOf(receiver);
        if (!onData && m_form->isAncestorOf(receiver) && pick < 50)
            return QStringLiteral("Ctrl+Tab");
        if (inHeader && m_form->tblMaestro->state() == data::DatasetState::Browse && pick < 40)
            return QStringLiteral("Ctrl+Ins");
        if (inLines && m_window.linesNotTyped && pick < 40)
            return m_form->tblMaestro->state() == data::DatasetState::Browse ? QStringLiteral("Ctrl+Ins")
                                                                              : QStringLiteral("Ctrl+G");
        if (inLines && m_form->tblDetalle->state() == data::DatasetState::Browse &&
            !m_form->dbgDetalle->isEditingCell() && pick < 40)
            return QStringLiteral("Ins");
        // A value refused in a cell (its message just answered) is dropped,
        // and the column before it, which it may have needed, taken again.
        if (inLines && m_form->dbgDetalle->isEditingCell() && !m_trail.isEmpty() &&
            m_trail.back().startsWith(u'[') && pick < 30) {
            m_queued << QStringLiteral("Shift+Tab");
            return QStringLiteral("Esc");
        }
        // A column the Enter walk passes by is reached back with Left.
        if (inLines && pick >= 90)
            return QStringLiteral("Left");
        const int then = int(m_random() % 100);
        const bool afterTyping = !m_trail.isEmpty() && m_trail.back().startsWith(u'"');
        // An empty field is filled before it is left, most of the time.
        data::Field* field = fieldOf(receiver);
        bool empty = field && field->asString().trimmed().isEmpty();
        // A box still holding a refused value is typed over, not added to.
        if (auto* edit = qobject_cast<QLineEdit*>(receiver); edit && !edit->text().trimmed().isEmpty())
            empty = false;
        if (empty && field && m_window.pickedByF4.contains(field->fieldName()) && then < 85)
            return QStringLiteral("F4");
        if (!afterTyping && empty && then < 85)
            return u'"' + valueFor(receiver, 9) + u'"';
        if (afterTyping ? then < 75 : then >= 60 && then < 90)
            return QStringLiteral("Enter");
        if (then < 60) {
            // A value in an edit is typed over: Home, Shift+End, the value.
            auto* edit = qobject_cast<QLineEdit*>(receiver);
            if (edit && !edit->text().isEmpty() && !edit->isReadOnly()) {
                m_queued << QStringLiteral("Shift+End") << u'"' + valueFor(receiver, 9) + u'"';
                return QStringLiteral("Home");
            }
            return u'"' + valueFor(receiver, 9) + u'"';
        }
    }
    int total = kTyping;
    for (const KeyDef& k : kKeys)
        total += k.weight;
    int pick = int(m_random() % quint64(total));
    if (pick < kTyping)
        return u'"' + valueFor(receiver, kGoodInTen) + u'"';
    pick -= kTyping;
    for (const KeyDef& k : kKeys) {
        if (pick < k.weight)
            return QString::fromLatin1(k.name);
        pick -= k.weight;
    }
    return QStringLiteral("Enter");
}

QString KeyWalk::valueFor(QWidget* receiver, int goodInTen)
{
    data::Field* field = fieldOf(receiver);
    QString name = field ? field->fieldName() : receiver->objectName();
    if (!field && name.isEmpty() && receiver->parentWidget())
        name = receiver->parentWidget()->objectName();
    QStringList good;
    if (const auto it = m_window.values.find(name); it != m_window.values.end())
        good = it->second;
    QStringList bad;
    const data::FieldType type = field ? field->dataType() : data::FieldType::Character;
    const QDate start = gParams.PeriodStart.isValid() ? gParams.PeriodStart : QDate::currentDate();
    switch (type) {
    case data::FieldType::Date:
        if (good.isEmpty())
            good = {typedDate(start), typedDate(start.addDays(9)), typedDate(start.addDays(19))};
        bad = {typedDate(start.addMonths(-1).addDays(4)), typedDate(start.addYears(-1)),
               QStringLiteral("3102") + QString::number(start.year()), QStringLiteral("1399"), QStringLiteral("ab")};
        break;
    case data::FieldType::Double:
    case data::FieldType::Numeric:
    case data::FieldType::Integer:
    case data::FieldType::Short:
        if (good.isEmpty())
            good = {QStringLiteral("1000"), QStringLiteral("250"), QStringLiteral("12500"), QStringLiteral("3"),
                    QStringLiteral("7,5")};
        bad = {QStringLiteral("1.250"), QStringLiteral("12a"), QStringLiteral("-100"), QStringLiteral("0"),
               QStringLiteral("99999999999")};
        break;
    default:
        if (good.isEmpty())
            for (const auto& [field, values] : m_window.values)
                good << values;
        bad = {QStringLiteral("ZZ99"), QStringLiteral("X")};
        break;
    }
    const bool typeGood = !good.isEmpty() && int(m_random() % 10) < goodInTen;
    const QStringList& from = typeGood ? good : bad;
    return from[int(m_random() % quint64(from.size()))];
}

void KeyWalk::deliver(const QString& token)
{
    ++m_step;
    note(token);
    // ZAV_KEY_WALK_TRACE=1 prints where each key goes, to follow a replay.
    static const bool trace = qEnvironmentVariableIntValue("ZAV_KEY_WALK_TRACE") != 0;
    if (trace) {
        QWidget* to = KeyTyping::receiver();
        data::Field* field = to ? fieldOf(to) : nullptr;
        // A control without a name is shown by its class (a window's frame).
        const QString toName = !to ? QStringLiteral("-")
                               : to->objectName().isEmpty() ? QString::fromLatin1(to->metaObject()->className())
                                                            : to->objectName();
        std::fprintf(stderr, "%d %s/%s %s\n", m_step, qPrintable(toName),
                     field ? qPrintable(field->fieldName()) : "-", qPrintable(token));
    }
    m_delivering << QPointer<QWidget>(KeyTyping::receiver() ? KeyTyping::receiver()->window() : nullptr);
    schedulePoll();
    // What the program's last-chance handler does with an error a key let
    // out of the window: a silent abort ends the operation (the user was
    // told), anything else the user sees as "Error inesperado" — a fault.
    try {
        if (token.startsWith(u'"')) {
            typeValue(token.mid(1, token.size() - 2));
        } else if (token.startsWith(QLatin1String("Click:"))) {
            if (QAbstractButton* b = shownButton(KeyTyping::receiver(), token.mid(6)))
                b->click();
        } else if (const KeyDef* k = findKey(token)) {
            KeyTyping::press(k->key, k->modifiers);
        }
    } catch (const SilentAbort&) {
        note(QStringLiteral("<silent abort>"));
    } catch (const data::DataError& e) {
        m_escaped << e.message();
    } catch (const std::exception& e) {
        m_escaped << QString::fromLocal8Bit(e.what());
    }
    m_delivering.removeLast();
}

void KeyWalk::typeValue(const QString& text)
{
    // A list typed into searches by what was typed since the user paused:
    // the clock would decide where one search ends. Here a value is one
    // search: its first character starts it, the rest add to it, whatever
    // the time each key takes.
    QWidget* to = KeyTyping::receiver();
    bool inList = false;
    for (QWidget* w = to; w && !inList; w = w->isWindow() ? nullptr : w->parentWidget())
        inList = qobject_cast<QAbstractItemView*>(w) != nullptr;
    const int interval = QApplication::keyboardInputInterval();
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    if (inList) {
        QApplication::setKeyboardInputInterval(0);
        QTest::qSleep(2);
    }
    for (int i = 0; i < text.size(); ++i) {
        // A key of the value may open a window that takes the walk's keys
        // and, closing, leave the keyboard nowhere until the walk gives it
        // back: the rest of the value is lost, as the user's would be.
        QApplication::processEvents();
        if (!KeyTyping::receiver()) {
            note(QStringLiteral("<keyboard gone>"));
            return;
        }
        KeyTyping::type(text.mid(i, 1));
        if (inList && i == 0)
            QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    }
}

void KeyWalk::note(const QString& entry)
{
    m_trail << entry;
    if (!entry.startsWith(u'"') && !entry.startsWith(QLatin1String("Click:")) && !findKey(entry) &&
        qEnvironmentVariableIntValue("ZAV_KEY_WALK_TRACE"))
        std::fprintf(stderr, "  %s\n", qPrintable(entry));
    if (m_trail.size() > 400)
        m_trail = m_trail.mid(200);
    // Kept written for a walk that dies.
    const QStringList last = lastKeys();
    std::snprintf(g_lastWords, sizeof g_lastWords, "key walk of %s died, seed %llu, step %d; last keys: %s\n",
                  m_window.name.toUtf8().constData(), static_cast<unsigned long long>(m_seed), m_step,
                  last.join(QStringLiteral(" | ")).toUtf8().constData());
}

void KeyWalk::afterStep()
{
    const auto unmark = qScopeGuard([this, marks = answerWindowsOpening()] { m_delivering.resize(marks); });
    settle();
    if (m_frame) {
        m_lost = keyboardAfterModals();
        if (!m_lost.isEmpty())
            return;
    }
    if (!m_form) {
        note(QStringLiteral("<reopen>"));
        ++m_reopened;
        if (!openWindow())
            return;
    }
    // A key that left the keyboard outside the window (a preview it
    // opened): the user closes what opened and comes back.
    // With the main window around it, a key may leave the keyboard on the
    // main window's toolbar or menu: the walk goes on there, as the user's
    // keys would.
    QWidget* focus = QApplication::focusWidget();
    bool onTheFrame = false;
    if (m_frame && focus && focus->window() == m_form->window()) {
        onTheFrame = true;
        for (QWidget* w = focus; w && onTheFrame; w = w->parentWidget())
            onTheFrame = !qobject_cast<QMdiSubWindow*>(w);
    }
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
        !KeyTyping::focusedIn(m_form) && !onTheFrame) {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        for (QWidget* w : MdiChildWindows())
            if (w != m_form)
                if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                    frame->close();
        settle();
        if (m_form) {
            QApplication::setActiveWindow(m_form->window());
            if (auto* frame = qobject_cast<QMdiSubWindow*>(m_form->parentWidget()))
                frame->setFocus();
            KeyTyping::giveFocusTo(m_form);
            note(QStringLiteral("<focus back>"));
        }
    }
    if (!m_form)
        return;
    // ZAV_KEY_WALK_DUMP: what the store holds after each step, to follow a
    // replay to the step that wrote wrong.
    if (const QString dump = qEnvironmentVariable("ZAV_KEY_WALK_DUMP"); !dump.isEmpty()) {
        for (const QString& sql : dump.split(u';')) {
            QSqlQuery q = m_form->tblMaestro->connection()->store()->execute(sql);
            QStringList rows;
            while (q.next()) {
                QStringList cols;
                for (int i = 0; i < q.record().count(); ++i)
                    cols << q.value(i).toString();
                rows << cols.join(u',');
            }
            std::fprintf(stderr, "    DUMP@%d %s\n", m_step, qPrintable(rows.join(QStringLiteral(" / "))));
        }
    }
    data::Table* header = m_form->tblMaestro;
    // Only a voucher's header is a voucher on screen; a sales document's
    // header carries none of its fields.
    if (header->active() && header->state() == data::DatasetState::Browse && !header->isEmpty() &&
        header->findField(QStringLiteral("FECHDCT"))) {
        const QDate date = header->fieldByName(QStringLiteral("FECHDCT"))->asDate();
        if (date >= gParams.PeriodStart && date <= gParams.PeriodEnd)
            m_books.noteOnScreen(header->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                 header->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                                 header->fieldByName(QStringLiteral("CBTEDCT"))->asString());
    }
}

qsizetype KeyWalk::answerWindowsOpening()
{
    // Work a key left queued runs after the key is done (a grid reading the
    // page above once scrolled to its top, a timer), and the walk itself
    // moves the keyboard (back into the window, as the user clicking into
    // it, which may finish a cell and save its row): either may open a modal
    // window of its own, which waits for the user as any other. The walk
    // answers it, or the walk would wait on it for ever. What was open
    // before is left to the next step's key, as always.
    const qsizetype marks = m_delivering.size();
    m_delivering << QPointer<QWidget>(QApplication::activeModalWidget())
                 << QPointer<QWidget>(QApplication::activePopupWidget());
    schedulePoll();
    return marks;
}

void KeyWalk::settle()
{
    const qsizetype marks = answerWindowsOpening();
    QApplication::processEvents();
    m_delivering.resize(marks);
}

void KeyWalk::schedulePoll()
{
    // A posted call, not a timer: it runs at the event loop's next turn
    // whatever the time a turn takes, so the keys a modal window gets, and
    // the work queued between them, come in the same order on a loaded
    // machine as on an idle one, and a seed replays exactly.
    if (m_pollPosted || m_stopped)
        return;
    m_pollPosted = true;
    QMetaObject::invokeMethod(m_pollContext.get(), [this] { pollModal(); }, Qt::QueuedConnection);
}

void KeyWalk::pollModal()
{
    m_pollPosted = false;
    // Only while a key is being delivered (its window waits in the modal
    // window's loop), and never into a window a key is going to already.
    if (m_stopped || m_delivering.isEmpty())
        return;
    schedulePoll();
    QWidget* top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget();
    if (!top || !top->isVisible())
        return;
    // While the work queued for a modal window is done, that window waits;
    // a box the work itself opens (a check run as the focus leaves a row)
    // is answered like any other, or its loop would never end.
    if (m_settling && top == m_settlingWindow)
        return;
    for (const QPointer<QWidget>& w : std::as_const(m_delivering))
        if (w == top)
            return;
    if (top != m_modal) {
        m_modal = top;
        m_modalPolls = 0;
    }
    ++m_modalPolls;
    QWidget* focus = QApplication::focusWidget();
    const bool ready = focus && (top == focus || top->isAncestorOf(focus));
    if (!ready && m_modalPolls < 40)
        return;
    // The walk's steps (or a replay's keys) are spent with a modal window
    // still open (one its keys could not finish): the user cancels it, and
    // the walk ends. A
    // window that answers each cancel with a new modal (a line's check
    // asked again as the focus comes back) is left to the walk's own keys
    // after a few tries, or the two would answer each other for ever.
    const bool spent = m_mode == Mode::Random ? m_step >= m_steps
                                              : std::none_of(m_script.cbegin(), m_script.cend(), [](const QString& t) {
                                                    return !t.startsWith(u'<') && !t.startsWith(u'[');
                                                });
    if (spent && m_endCancels < 5) {
        ++m_endCancels;
        note(QStringLiteral("<cancelled at the end>"));
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->reject();
        else
            top->close();
        return;
    }
    if (!ready) {
        QApplication::setActiveWindow(top);
        TfmOLM::focusFirstControl(top) || (top->setFocus(), true);
    }
    // As between two keys of the walk itself: what the last key left queued
    // is done before the next is chosen; the window may close meanwhile.
    {
        const QScopedValueRollback<bool> settling(m_settling, true);
        const QScopedValueRollback<QPointer<QWidget>> settlingWindow(m_settlingWindow, top);
        QApplication::processEvents();
    }
    const QWidget* still = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                                : QApplication::activeModalWidget();
    if (m_stopped || still != top || !top->isVisible())
        return;
    const QString token = nextToken(KeyTyping::receiver() ? KeyTyping::receiver() : top);
    if (token.isNull()) {
        m_stopped = true;
        return;
    }
    deliver(token);
}

QString KeyWalk::boxAnswer(QWidget* box)
{
    // A file dialog is left as the user leaves one not wanted; a box is
    // answered by its default button, its escape, or a button chosen by Tab
    // and pressed with Space.
    if (qobject_cast<QFileDialog*>(box))
        return QStringLiteral("Esc");
    switch (m_random() % 3) {
    case 0:
        return QStringLiteral("Enter");
    case 1:
        return QStringLiteral("Esc");
    default:
        m_queued << QStringLiteral("Space");
        return QStringLiteral("Tab");
    }
}

QStringList KeyWalk::keyboardAfterModals()
{
    if (m_frame->ended())
        return {QStringLiteral("the keys ended the program: the main window closed")};
    if (m_frame->closed.isEmpty() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return {};
    const QStringList closed = std::exchange(m_frame->closed, {});
    // A window its own keys closed (Ctrl+T) is opened again as always.
    if (!m_form || !m_form->isVisible())
        return {};
    m_frame->activateLikeAWindowManager();
    // The keyboard may come back through queued events (a window activated
    // again): as much time as between two keys of a fast typist.
    QElapsedTimer clock;
    clock.start();
    while (!KeyTyping::focusedIn(m_form) && clock.elapsed() < 100) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(5);
    }
    if (KeyTyping::focusedIn(m_form))
        return {};
    // A window the keys opened meanwhile (a preview) has it rightly.
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w : MdiChildWindows())
        if (w != m_form && focus && w->isAncestorOf(focus))
            return {};
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (focus && (p == focus || p->isAncestorOf(focus)))
            return {};
    return {QStringLiteral("after %1 closed the keyboard is not back in the window: it is with %2")
                .arg(closed.join(QStringLiteral(", then ")), keyboardPlace(focus))};
}

QStringList KeyWalk::lastKeys() const
{
    QStringList last;
    int keys = 0;
    for (int i = int(m_trail.size()) - 1; i >= 0 && keys < kLastKeys; --i) {
        last.prepend(m_trail[i]);
        if (!m_trail[i].startsWith(u'['))
            ++keys;
    }
    return last;
}

std::string KeyWalk::report(const QStringList& violations) const
{
    const QStringList last = lastKeys();
    QString text;
    if (m_mode == Mode::Random) {
        text = QStringLiteral("key walk of %1, seed %2, step %3 of %4:\n").arg(m_window.name).arg(m_seed).arg(m_step).arg(
            m_steps);
    } else {
        text = QStringLiteral("keys typed into %1, key %2 of %3:\n").arg(m_window.name).arg(m_step).arg(m_steps);
    }
    for (const QString& v : violations)
        text += QStringLiteral("  ") + v + u'\n';
    text += QStringLiteral("last keys: ") + last.join(QStringLiteral(" | ")) + u'\n';
    if (m_mode == Mode::Random) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        text += QStringLiteral("again: ZAV_KEY_WALK_SEED=%1 ZAV_KEY_WALK_STEPS=%2 %3 --gtest_filter='%4.%5'\n")
                    .arg(m_seed)
                    .arg(m_step)
                    .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                         test ? QString::fromLatin1(test->test_suite_name()) : QStringLiteral("*"),
                         test ? QString::fromLatin1(test->name()) : QStringLiteral("*"));
    }
    return text.toStdString();
}

} // namespace zav::test
