#pragma once
// A seeded random walk of keys over one document window, offscreen, with
// the books' invariants (LedgerInvariants.h) checked from the store after
// every step that wrote and at the end.
//
// Each step is one key to whatever has the keyboard (KeyTyping.h): the
// navigator's and the frame's keys (Ctrl+Insert, Ctrl+M, Ctrl+Supr, Ctrl+G,
// Ctrl+A and the other record moves, Ctrl+T, Ctrl+I, Ctrl+Tab, Escape,
// Enter, Tab, Down, Insert, F4 ...), or a value typed into the focused
// field from a small alphabet: the good values the test gives for that
// field (codes of its accounts, items, third parties; numbers), and bad
// ones the kit adds (a missing code, amounts with comma, dot, letters, a
// minus, dates outside the month and malformed). Every message box and
// prompt is answered by the walk's own responder, each of its buttons in
// turn; a modal window (a search, a selection) takes the walk's keys until
// it closes; a window closed by Ctrl+T is opened again, and the keyboard is
// given back to the window when a key left it elsewhere (a preview).
//
// When a check fails, the report gives the seed, the step, what failed and
// the last thirty keys, and how to run the walk again to that step: the
// same seed and steps give the same keys (ZAV_KEY_WALK_SEED,
// ZAV_KEY_WALK_STEPS). A fault found is mended and kept as a case of its
// own: its keys typed again with replay(). To follow a replay,
// ZAV_KEY_WALK_TRACE=1 prints where each key goes, and ZAV_KEY_WALK_DUMP
// (queries apart by ';') prints what each query reads from the store after
// every step, numbered by the step.
//
// With real boxes (showRealBoxes), the boxes are met as the user meets
// them: every message box, question and prompt is really shown and
// answered by keys sent to it (Enter, Escape, or Tab then Space; a file
// dialog by Escape), over the program's own main window, whose menu and
// toolbar stand around the document window. The walk goes on with
// whatever has the keyboard afterwards, the frame's toolbar and menu
// included. It fails when a modal window the document window opened (a
// box, a search) closes and leaves the keyboard outside the document
// window, and when its keys end the program.
//
// A window joins the walk with a line in its test's table (see
// tests/inventory/documents/StockKeyWalkTest.cpp and
// tests/ledger/vouchers/VoucherKeyWalkTest.cpp): its class name, how it
// opens, and the good values of the fields it types that the test's own
// list lacks (the party of its headers, its item or account codes).
// The fixture gives the books it walks on (sources with counters in the
// session's month, the masters its codes name) and, where its stock lives
// elsewhere, LedgerInvariants::setStockTable.
#include "support/LedgerInvariants.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>

class QWidget;

namespace zav {
class LineDocumentForm;
namespace data {
class Field;
}
} // namespace zav

namespace zav::test {

// A fault a walk found, kept as a case of its own: the window (as the
// test's table gives it), and the keys as the walk's report printed them,
// or, for a walk that died or ran long, the walk again by seed and steps;
// realBoxes when the walk that found it showed real boxes.
template <class W> struct Fault
{
    const char* what;
    W window;
    const char* keys;
    quint64 seed = 0;
    int steps = 0;
    bool realBoxes = false;
};

// The case's name in the test's name and in a failure.
template <class W> void PrintTo(const Fault<W>& fault, std::ostream* out)
{
    *out << fault.what;
}

class KeyWalk
{
public:
    struct Window
    {
        QString name;
        // Opens the window shown, with the keyboard in it; nullptr when it
        // does not open.
        std::function<LineDocumentForm*()> open;
        // The good values typed into a field, by field name (or, for a
        // control bound to none, its object name).
        std::map<QString, QStringList> values;
        // Buttons (object names) that the user clicks now and then, of the
        // window that has the keyboard (the document window or a dialog it
        // opened), when shown and enabled: the commands no key reaches. A
        // click is "Click:<name>" in a report.
        QStringList buttons;
        // Fields (by field name) the user fills only through F4, a lookup
        // whose pick the field takes (the document a payment line settles):
        // left empty, the clerk presses F4 there, and the lookup takes the
        // walk's keys until it closes.
        QStringList pickedByF4;
        // The lines come from a selection made for the header (the goods
        // a return takes back), never typed: in the lines, the clerk saves
        // the header being entered, or starts a new one, where another
        // window's clerk would start a line.
        bool linesNotTyped = false;
    };

    KeyWalk(LedgerInvariants& books, Window window);
    ~KeyWalk();
    KeyWalk(const KeyWalk&) = delete;
    KeyWalk& operator=(const KeyWalk&) = delete;

    // The steps and the seed of a run: ZAV_KEY_WALK_STEPS and
    // ZAV_KEY_WALK_SEED when set, else the test's own.
    static int steps(int fallback);
    static quint64 seed(quint64 fallback);

    // Opens the window and walks steps keys from seed, checking the books
    // after every step that wrote and at the end. Empty when every check
    // held; otherwise the report.
    std::string walk(quint64 seed, int steps);
    // Opens the window and types keys as a report prints them ("Enter",
    // "Ctrl+Ins", "\"1105\"" for a text; the report's "<...>" and "[...]"
    // entries are what the walk did by itself and are skipped), checking as
    // walk does. Empty when every check held; otherwise the report.
    std::string replay(const QStringList& keys);

    // Every box shown and answered by keys, over the program's main window
    // (see above), for the walks and replays that follow.
    void showRealBoxes() { m_realBoxes = true; }

    // A case kept (Fault below): its keys typed again, or its walk again.
    template <class W> std::string again(const Fault<W>& fault);

    // What the walk did: steps, writes checked, messages answered, the
    // books at the end.
    QString summary() const { return m_summary; }

private:
    struct Key;
    enum class Mode
    {
        Random,
        Script,
    };
    std::string run(int steps);
    bool openWindow();
    // One key of the walk to whatever has the keyboard; false when a
    // script ran out.
    bool step();
    void deliver(const QString& token);
    void typeValue(const QString& text);
    QString nextToken(QWidget* receiver);
    // A value for the field the receiver edits, good ones goodInTen times
    // in ten.
    QString valueFor(QWidget* receiver, int goodInTen);
    void afterStep();
    qsizetype answerWindowsOpening();
    void settle();
    void schedulePoll();
    void pollModal();
    void note(const QString& entry);
    // With real boxes: what a key answering a box is.
    QString boxAnswer(QWidget* box);
    // With real boxes: the keyboard is back in the window after a modal
    // window it opened closed, and the program still runs; what failed.
    QStringList keyboardAfterModals();
    std::string report(const QStringList& violations) const;
    // The last keys pressed, with what answered them between.
    QStringList lastKeys() const;

    LedgerInvariants& m_books;
    Window m_window;
    Mode m_mode = Mode::Random;
    std::mt19937_64 m_random;
    QStringList m_script;
    // Keys the walk chose together (typing over a value), given one a step.
    QStringList m_queued;
    // Errors a key let out of the window, which the program would show as
    // unexpected.
    QStringList m_escaped;
    quint64 m_seed = 0;
    int m_steps = 0;
    int m_step = 0;
    int m_checks = 0;
    int m_reopened = 0;
    QPointer<LineDocumentForm> m_form;
    QStringList m_trail;
    QList<QPointer<QWidget>> m_delivering;
    int m_modalPolls = 0;
    int m_endCancels = 0;
    bool m_pollPosted = false;
    bool m_settling = false;
    QPointer<QWidget> m_settlingWindow;
    QPointer<QWidget> m_modal;
    bool m_stopped = false;
    bool m_working = true;
    QString m_summary;
    class Answers;
    std::unique_ptr<Answers> m_answers;
    bool m_realBoxes = false;
    class RealFrame;
    std::unique_ptr<RealFrame> m_frame;
    // Where the keyboard went wrong after a modal window closed.
    QStringList m_lost;
    // The context of the modal poll's posted calls: gone with the walk.
    std::unique_ptr<QObject> m_pollContext;
};

template <class W> std::string KeyWalk::again(const Fault<W>& fault)
{
    if (fault.realBoxes)
        showRealBoxes();
    return fault.keys ? replay(QString::fromLatin1(fault.keys).split(u'|')) : walk(fault.seed, fault.steps);
}

} // namespace zav::test
