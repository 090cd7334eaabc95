// Dates typed as a bookkeeper types them, into every kind of date entry (a
// plain date edit, one bound to a field, an empty one, a grid's date cell):
// each typed text gives exactly the date typed or one message with the
// keyboard kept; Tab leaves the edit, and Enter does in a dialog.
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/SystemLocale.h"
#include "platform/os/TypedDate.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>

using namespace zav;
using zav::test::KeyTyping;

namespace DateEditTest {

const char* kLayout = R"(
table AGENDA
  CODIGO  Character 4
  FECHA   Date
index CODIGO unique: CODIGO
)";

// The two dates differ in month, so a day typed alone shows which of them filled in the rest:
// January from the held date, May from the working date. They share the year, so "10/11" gives
// 2026 from either.
const QDate kHeld(2026, 1, 15);    // the date the filled edits show before typing
const QDate kWorking(2026, 5, 20); // the session's working date

// One typed text and its outcome, run through each of the TEST_P cases below. Whether message is
// null picks the branch they check. Digits without separators are split as day, month and year
// when there are six or eight, so "29022026" is refused as 29/02/2026, while seven, as in
// "1011202", are no date.
struct TypedCase
{
    const char* typed;
    QDate date;          // what the edit holds afterwards; null for a refusal or an empty edit
    const char* message; // the one message shown; nullptr for none
};

// The year of today decides two-digit years; these hold until 2075.
const TypedCase kTyped[] = {
    {"10/11/2026", QDate(2026, 11, 10), nullptr},
    {"14/12/2026", QDate(2026, 12, 14), nullptr},
    {"1/2/26", QDate(2026, 2, 1), nullptr},
    {"05-06-2026", QDate(2026, 6, 5), nullptr},
    {"10112026", QDate(2026, 11, 10), nullptr},
    {"311226", QDate(2026, 12, 31), nullptr},
    {"31/02/2026", QDate(), "La fecha 31/02/2026 no existe"},
    {"29022026", QDate(), "La fecha 29/02/2026 no existe"},
    {"10/13/2026", QDate(), "La fecha 10/13/2026 no existe"},
    {"10/11", QDate(2026, 11, 10), nullptr}, // the year of the date held, or of the working date
    {"10/11/202", QDate(), "\"10/11/202\" no es una fecha. Digite la fecha como día/mes/año, por ejemplo 31/12/2026"},
    {"1011202", QDate(), "\"1011202\" no es una fecha. Digite la fecha como día/mes/año, por ejemplo 31/12/2026"},
};

// GoogleTest takes only letters, digits and underscores in these names and needs them unique, so
// "1/2/26" becomes typed_1_2_26. Two texts that differ only in their separators would collide.
std::string caseName(const ::testing::TestParamInfo<TypedCase>& info)
{
    std::string name = "typed_";
    // The cast matters for the bytes above 127, which may be negative as char and are then
    // undefined for isdigit.
    for (const char* c = info.param.typed; *c; ++c)
        name += std::isdigit(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

// A window with the date entry and a line edit after it, active, in the
// day/month/year order.
struct Window
{
    Window()
    {
        // This setting is static and shared by the date edits, so the destructor has to clear it
        // and two of these windows should not overlap: the first to go would take the working date
        // from the other.
        ui::DateEdit::setCalendarStart([] { return kWorking; });
        layout = new QVBoxLayout(&window);
        after = new QLineEdit(&window);
        after->setObjectName("edtDespues");
    }
    void show(QWidget* entry)
    {
        // The layout makes the entry a child of the window, which deletes it. That is why the
        // tests create their entries with a bare new and show them once.
        layout->insertWidget(0, entry);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focus comes after the window is active, because a widget in an inactive window does not
        // receive the keyboard.
        entry->setFocus(Qt::TabFocusReason);
    }
    // Types over whatever the entry shows, then leaves it with Tab.
    static void typeAndLeave(const char* typed)
    {
        // The keys go to whatever has the focus, so show must come first. Delete is needed for an
        // empty typed text: with the selection alone, typing nothing would leave the old date in
        // place.
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::press(Qt::Key_Delete);
        KeyTyping::type(QString::fromUtf8(typed));
        KeyTyping::press(Qt::Key_Tab);
    }
    // Where the keyboard is after the keys, and what was said.
    void expectOutcome(const TypedCase& c, QWidget* entry) const
    {
        if (c.message) {
            // The list holds the messages shown so far, so comparing it whole also catches a
            // second telling of the same refusal.
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)}) << "told once";
            EXPECT_EQ(KeyTyping::focused(), entry) << "the keyboard stays on the refused date";
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(KeyTyping::focused(), after) << "Tab leaves the date";
        }
    }

    ~Window() { ui::DateEdit::setCalendarStart({}); }

    // Declared ahead of the window, so the locale and the scripted dialogs are there before it is
    // built and outlast the widgets in it.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    QWidget window;
    QVBoxLayout* layout;
    QLineEdit* after;
};

// A table with one row holding kHeld and one without a date.
struct Agenda
{
    Agenda() : store(QString::fromUtf8(kLayout))
    {
        store.insertRows("AGENDA", {"CODIGO", "FECHA"}, {{"A", kHeld}, {"B", QVariant()}});
        // Opened in CODIGO order, the table starts on row "A". The grid test and the emptying test
        // rely on that and do not look for the row first.
        table = store.openTable("AGENDA", "CODIGO");
        source = std::make_unique<data::DataSource>(table.get());
    }
    // Reads the value back from the store rather than from the edit buffer. It moves the table to
    // the row asked for, so a pending edit has to be posted or cancelled before the call.
    QVariant stored(const char* code)
    {
        table->refresh();
        EXPECT_TRUE(table->findKey({QString::fromLatin1(code)}));
        return table->fieldByName("FECHA")->value();
    }
    // Declared in order of dependence: the source is destroyed first, then the table it points to,
    // then the store.
    test::TempStore store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
};

class TypedDate : public ::testing::TestWithParam<TypedCase>
{
};

TEST_P(TypedDate, PlainEditHoldsTheDateTypedOrRefusesIt)
{
    const TypedCase& c = GetParam();
    Window w;
    auto* edit = new ui::DateEdit(kHeld);
    edit->setObjectName("dtpFecha");
    edit->setAllowEmpty(false);
    w.show(edit);
    Window::typeAndLeave(c.typed);
    w.expectOutcome(c, edit);
    // A refusal leaves the date held before, even though the refused text is still in the edit.
    EXPECT_EQ(edit->date(), c.message ? kHeld : c.date);
    if (!c.message) {
        EXPECT_EQ(edit->text(), c.date.toString("dd/MM/yyyy")) << "shown again in its full form";
    }
}

TEST_P(TypedDate, BoundEditStoresTheDateTypedOverAFilledOrAnEmptyOne)
{
    const TypedCase& c = GetParam();
    for (const char* row : {"A", "B"}) {
        SCOPED_TRACE(row);
        // A new table and window for each row, so that nothing typed in the first pass reaches the
        // second. The window is declared last and goes first, taking the bound edit with it while
        // its data source still exists.
        Agenda a;
        Window w;
        auto* edit = new ui::DBDateEdit;
        edit->setObjectName("dteFecha");
        edit->setDataSource(a.source.get());
        edit->setDataField("FECHA");
        ASSERT_TRUE(a.table->findKey({QString::fromLatin1(row)}));
        // The row is found and put in edit state before the entry is shown, so the typed date has
        // an open edit to go to.
        a.table->edit();
        w.show(edit);
        Window::typeAndLeave(c.typed);
        w.expectOutcome(c, edit);
        if (c.message) {
            // The refused text stays for the user to mend; the post is
            // stopped by it, with the same words.
            EXPECT_THROW(a.table->post(), data::DataError);
            // The failed post leaves the edit open; it is dropped here before the stored value is
            // read back.
            a.table->cancel();
        } else {
            a.table->post();
        }
        const QVariant before = std::string(row) == "A" ? QVariant(kHeld) : QVariant();
        const QVariant stored = a.stored(row);
        // Both sides go through QDate, so a missing date compares equal whether it comes as a null
        // variant or as an empty date.
        if (c.message)
            EXPECT_EQ(stored.isNull() ? QDate() : stored.toDate(), before.isNull() ? QDate() : before.toDate());
        else
            EXPECT_EQ(stored.toDate(), c.date);
    }
}

TEST_P(TypedDate, UnboundEmptyEditTakesTypingAsAFilledOne)
{
    const TypedCase& c = GetParam();
    Window w;
    auto* edit = new ui::DBDateEdit;
    edit->setObjectName("dteVence");
    w.show(edit);
    // The edit starts empty, so there is nothing to select or delete first. With no data source
    // the date stays in the edit itself, and "10/11" takes its year from the working date.
    KeyTyping::type(QString::fromUtf8(c.typed));
    KeyTyping::press(Qt::Key_Tab);
    w.expectOutcome(c, edit);
    // A refusal leaves a null variant, not a variant holding an empty date.
    EXPECT_EQ(edit->value(), c.message ? QVariant() : QVariant(c.date));
}

TEST_P(TypedDate, GridDateCellStoresTheDateTypedOrRefusesIt)
{
    const TypedCase& c = GetParam();
    Agenda a;
    Window w;
    auto* grid = new ui::DBGrid;
    grid->setObjectName("dbgAgenda");
    grid->addColumn("CODIGO", "Código");
    grid->addColumn("FECHA", "Fecha");
    grid->setDataSource(a.source.get());
    w.show(grid);
    // Row 0, column 1 is the FECHA cell of "A", which holds kHeld. Typing on the cell starts its
    // entry and Return ends it, so the checks of expectOutcome, made for Tab, do not apply here.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    KeyTyping::type(QString::fromUtf8(c.typed));
    KeyTyping::press(Qt::Key_Return);
    // Lets events still queued after Return run before the outcome is read.
    QApplication::processEvents();
    if (c.message) {
        EXPECT_EQ(w.dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(a.table->fieldByName("FECHA")->value().toDate(), kHeld);
    } else {
        EXPECT_TRUE(w.dialogs.texts().isEmpty()) << w.dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(a.table->fieldByName("FECHA")->value().toDate(), c.date);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedDate, ::testing::ValuesIn(kTyped), caseName);

TEST(DateEditKeys, DatesShowInTheSystemsOrderInDigitsSoTheyCanBeTypedBack)
{
    // The pattern gives the order, the separator and whether day and month are padded. The year is
    // shown in four digits even for "yy" or for a pattern without a year, and a month name becomes
    // a number: "d MMM yyyy" shows 5/12/2026.
    const std::pair<const char*, const char*> patterns[] = {
        {"d/MM/yy", "5/12/2026"},      {"dd/MM/yyyy", "05/12/2026"}, {"M/d/yy", "12/5/2026"},
        {"yyyy-MM-dd", "2026-12-05"},  {"dd.MM.yy", "05.12.2026"},  {"d MMM yyyy", "5/12/2026"},
        {"dd 'de' MMMM", "05/12/2026"},
    };
    for (const auto& [pattern, shown] : patterns) {
        SCOPED_TRACE(pattern);
        const QString p = QString::fromLatin1(pattern);
        test::LocaleFixture locale(os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), p,
                                                      os::SystemLocale::dateSeparatorOf(p)});
        // The fifth of December is also a valid date with day and month exchanged, so reading it
        // back in the wrong order would give 12 May and fail the check.
        ui::DateEdit edit(QDate(2026, 12, 5));
        EXPECT_EQ(edit.text().toStdString(), shown);
        EXPECT_EQ(edit.typed().date, QDate(2026, 12, 5)) << "what is shown reads back as the same date";
    }
}

TEST(DateEditKeys, ADayAloneIsADayOfTheMonthHeldOrOfTheWorkingDate)
{
    {
        // The inner block ends this window before the next one is made; its destructor clears the
        // shared working date, which the second half needs.
        Window w;
        auto* edit = new ui::DateEdit(kHeld);
        w.show(edit);
        Window::typeAndLeave("20");
        EXPECT_EQ(edit->date(), QDate(2026, 1, 20));
    }
    Window w;
    auto* edit = new ui::DBDateEdit;
    w.show(edit);
    KeyTyping::type("7");
    KeyTyping::press(Qt::Key_Tab);
    // Nothing is held here, so the month and year come from the working date, 20 May 2026, and "7"
    // is 7 May.
    EXPECT_EQ(edit->value(), QVariant(QDate(2026, 5, 7)));
    EXPECT_TRUE(w.dialogs.texts().isEmpty());
}

TEST(DateEditKeys, EmptyingIsRefusedWhereADateIsNeededAndStoresNoDateWhereItIsNot)
{
    {
        Window w;
        auto* edit = new ui::DateEdit(kHeld);
        edit->setAllowEmpty(false);
        w.show(edit);
        // An empty text selects and deletes the date, then presses Tab with nothing typed.
        Window::typeAndLeave("");
        EXPECT_EQ(w.dialogs.texts(), QStringList{"Debe digitar una fecha"});
        EXPECT_EQ(KeyTyping::focused(), edit);
        EXPECT_EQ(edit->date(), kHeld);
    }
    Agenda a;
    Window w;
    auto* edit = new ui::DBDateEdit;
    edit->setDataSource(a.source.get());
    edit->setDataField("FECHA");
    // The table still stands on row "A", whose date is filled, so the null read at the end can
    // only come from the emptying.
    a.table->edit();
    w.show(edit);
    Window::typeAndLeave("");
    EXPECT_EQ(KeyTyping::focused(), w.after);
    a.table->post();
    EXPECT_TRUE(a.stored("A").isNull());
}

TEST(DateEditKeys, EnterInADialogTakesTheDateThenTheDefaultButtonButNotARefusedOne)
{
    Window w; // the locale and the dialogs
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new ui::DBDateEdit;
    edit->setObjectName("dteVence");
    auto* ok = new QPushButton("&Ok");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(edit);
    layout->addWidget(ok);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus(Qt::TabFocusReason);

    KeyTyping::type("31/02/2026");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(w.dialogs.texts(), QStringList{"La fecha 31/02/2026 no existe"});
    EXPECT_TRUE(dialog.isVisible()) << "a refused date does not press the default button";
    EXPECT_EQ(KeyTyping::focused(), edit);

    // The refused text is still in the edit. Without the selection the new digits would be added
    // to it.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type("28/02/2026");
    KeyTyping::press(Qt::Key_Return);
    // Return took the date and pressed the default button in one stroke, which closed the dialog
    // through accept.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(edit->value(), QVariant(QDate(2026, 2, 28)));
}

TEST(DateEditKeys, CalendarOpensOnTheDateOrTheWorkingDateAndAPickIsTyped)
{
    Agenda a;
    Window w;
    auto* edit = new ui::DBDateEdit;
    edit->setDataSource(a.source.get());
    edit->setDataField("FECHA");
    ASSERT_TRUE(a.table->findKey({QStringLiteral("B")})); // no date yet
    a.table->edit();
    w.show(edit);

    // The calendar open, with the keyboard in it.
    auto openCalendar = [] {
        KeyTyping::press(Qt::Key_Down, Qt::AltModifier);
        QWidget* popup = QApplication::activePopupWidget();
        auto* calendar = popup ? popup->findChild<QCalendarWidget*>() : nullptr;
        // The focus is expected in a child of the calendar, since isAncestorOf is false for the
        // widget itself. The cast in the return keeps the lambda's deduced type the same at both
        // returns; a bare nullptr would not compile.
        if (calendar && !calendar->isAncestorOf(KeyTyping::focused()))
            return static_cast<QCalendarWidget*>(nullptr);
        return calendar;
    };
    QCalendarWidget* calendar = openCalendar();
    ASSERT_NE(calendar, nullptr) << "Alt+Down opens the calendar with the keyboard";
    EXPECT_EQ(calendar->selectedDate(), kWorking) << "an empty date opens on the working date";
    KeyTyping::press(Qt::Key_Right);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focused(), edit);
    // Right moves one day on, to 21 May, and Return brings it into the field at once, without
    // leaving the edit or posting the row.
    EXPECT_EQ(a.table->fieldByName("FECHA")->value().toDate(), kWorking.addDays(1));

    // The calendar is looked up again rather than reusing the pointer from the first opening,
    // which closed with the pick.
    calendar = openCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), kWorking.addDays(1)) << "a filled date opens on itself";
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(KeyTyping::focused(), edit);
}

// The calendar open when its edit stops taking a date (the record left
// editing under it, the window hiding it): the calendar goes with it. Left
// open, it held every key with nothing in it that takes one, Escape
// included, and the window could not be reached again from the keyboard.
TEST(DateEditKeys, CalendarClosesWhenItsEditStopsTakingADate)
{
    // The lambdas have different types; std::function lets one array hold them, and the name tells
    // in a failure which way was running.
    const std::pair<const char*, std::function<void(ui::DateEdit*)>> ways[] = {
        {"disabled", [](ui::DateEdit* e) { e->setEnabled(false); }},
        {"read only", [](ui::DateEdit* e) { e->setReadOnly(true); }},
        {"hidden", [](ui::DateEdit* e) { e->hide(); }},
    };
    for (const auto& [how, stop] : ways) {
        Window w;
        auto* edit = new ui::DateEdit;
        w.show(edit);
        KeyTyping::press(Qt::Key_F4);
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << how;
        stop(edit);
        // A close that waits in the event queue gets its turn before the popup is looked for.
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << how;
    }
}

} // namespace DateEditTest
