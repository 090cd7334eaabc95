// Navigator: each button's enabled state follows the dataset's state and
// position, hidden buttons stay hidden, and the buttons act on the dataset.
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBNavigator.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ui_navigator_test {

using namespace zav;
using namespace zav::ui;
using zav::test::TempStore;
using B = DBNavigator::Button;

namespace {

// The unique index on the code is what the failed post at the end runs into: a second city with
// code 1 is refused.
const char* kLayout = R"(
table CIUDADES
  CDGOCIU Character 5
  NOMBCIU Character 20
index CIU unique: CDGOCIU
)";

// The buttons listed in enabled are the exact set: any button not in it must be disabled in that
// state.
struct StateCase
{
    const char* name;
    int rows;
    std::function<void(data::Table&)> setUp;
    DBNavigator::Buttons enabled;
};

// Between the first and last records nothing is being edited, so everything but Post and Cancel is
// available. Other browsing cases take buttons away from this set.
const DBNavigator::Buttons kBrowseMiddle = DBNavigator::allButtons() & ~DBNavigator::Buttons(B::Post | B::Cancel);

// At either end the two buttons leading further that way go off. While editing or inserting, only
// Post and Cancel remain. An empty table still allows Insert, Edit and Refresh, and a closed one
// nothing.
const StateCase kStates[] = {
    {"BrowseAtFirst", 3, [](data::Table& t) { t.first(); }, kBrowseMiddle & ~DBNavigator::Buttons(B::First | B::Prior)},
    {"BrowseInMiddle", 3, [](data::Table& t) { t.next(); }, kBrowseMiddle},
    {"BrowseAtLast", 3, [](data::Table& t) { t.last(); }, kBrowseMiddle & ~DBNavigator::Buttons(B::Next | B::Last)},
    {"Empty", 0, [](data::Table&) {}, DBNavigator::Buttons(B::Insert | B::Edit | B::Refresh)},
    {"Editing", 3,
     [](data::Table& t) {
         t.next();
         t.edit();
     },
     DBNavigator::Buttons(B::Post | B::Cancel)},
    {"Inserting", 3, [](data::Table& t) { t.insert(); }, DBNavigator::Buttons(B::Post | B::Cancel)},
    {"Closed", 3, [](data::Table& t) { t.close(); }, DBNavigator::Buttons()},
    {"ReadOnlyTable", 3,
     [](data::Table& t) {
         t.next();
         t.close();
         t.setReadOnly(true);
         t.open();
         // Reopening puts the cursor on the first record again, so it is moved once more to stand
         // in the middle, as the expected set needs.
         t.next();
     },
     kBrowseMiddle & ~DBNavigator::Buttons(B::Insert | B::Edit | B::Delete)},
};

class UiNavigatorStates : public ::testing::TestWithParam<StateCase>
{
};

TEST_P(UiNavigatorStates, ButtonsEnabledByState)
{
    const StateCase& c = GetParam();
    TempStore store(QString::fromUtf8(kLayout));
    QList<QVariantList> rows;
    for (int i = 0; i < c.rows; ++i)
        rows.append({QString::number(i + 1), QStringLiteral("CIUDAD %1").arg(i)});
    if (!rows.isEmpty())
        store.insertRows("CIUDADES", {"CDGOCIU", "NOMBCIU"}, rows);
    auto table = store.openTable("CIUDADES", "CIU");
    data::DataSource source(table.get());
    DBNavigator nav;
    nav.setDataSource(&source);
    // Runs after the navigator is connected, so its buttons have to follow each change of state
    // rather than read it once at the start.
    c.setUp(*table);
    for (int i = 0; i < DBNavigator::kButtonCount; ++i) {
        // Each button is one bit of the flags, so shifting by 0 up to kButtonCount - 1 visits them
        // all.
        const B b = B(1 << i);
        EXPECT_EQ(nav.isButtonEnabled(b), c.enabled.testFlag(b)) << qPrintable(DBNavigator::hintOf(b));
    }
}

INSTANTIATE_TEST_SUITE_P(States, UiNavigatorStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

struct NavFixture
{
    NavFixture() : store(QString::fromUtf8(kLayout))
    {
        store.insertRows("CIUDADES", {"CDGOCIU", "NOMBCIU"}, {{"1", "BOGOTA"}, {"2", "CALI"}, {"3", "PASTO"}});
        table = store.openTable("CIUDADES", "CIU");
        source = std::make_unique<data::DataSource>(table.get());
        nav.setDataSource(source.get());
    }
    QString code() const { return table->fieldByName("CDGOCIU")->asString(); }
    // The navigator is declared last and so destroyed first, while the source and the table it
    // works on still exist.
    TempStore store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
    DBNavigator nav;
};

// Covers both ways in: the tool buttons, found by object name, and btnClick() called from code.
// From record 1, Last goes to 3 and Prior to 2, the record then edited.
TEST(UiNavigator, ButtonsMoveAndEditTheDataset)
{
    NavFixture f;
    f.nav.findChild<QToolButton*>("btnLast")->click();
    EXPECT_EQ(f.code(), QString("3"));
    f.nav.findChild<QToolButton*>("btnPrior")->click();
    EXPECT_EQ(f.code(), QString("2"));
    f.nav.btnClick(B::Edit);
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit);
    f.table->fieldByName("NOMBCIU")->setAsString("CALI VALLE");
    f.nav.btnClick(B::Post);
    EXPECT_EQ(f.table->state(), data::DatasetState::Browse);
    EXPECT_EQ(f.table->fieldByName("NOMBCIU")->asString(), QString("CALI VALLE"));
}

// The scripted No leaves all three records. With confirmation off the same click deletes the
// current one without asking, leaving two.
TEST(UiNavigator, DeleteAsksFirstUnlessConfirmationIsOff)
{
    NavFixture f;
    test::ScriptedDialogs dialogs;
    dialogs.reply(No);
    f.nav.btnClick(B::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("¿Borrar registro?")));
    EXPECT_EQ(f.table->recordCount(), 3);
    f.nav.setConfirmDelete(false);
    f.nav.btnClick(B::Delete);
    EXPECT_EQ(f.table->recordCount(), 2);
}

TEST(UiNavigator, HiddenButtonsStayHiddenAndBeforeActionCanStopAClick)
{
    NavFixture f;
    // A child of a window not shown is never visible, so without this the hidden buttons would
    // pass for the wrong reason and Edit would fail.
    f.nav.show();
    f.nav.setVisibleButtons(DBNavigator::allButtons() & ~DBNavigator::Buttons(B::Insert | B::Delete));
    EXPECT_FALSE(f.nav.button(B::Insert)->isVisible());
    EXPECT_FALSE(f.nav.button(B::Delete)->isVisible());
    EXPECT_TRUE(f.nav.button(B::Edit)->isVisible());
    // Returning false stops the action before it reaches the dataset, so Next leaves it on city 1.
    f.nav.beforeAction = [](B b) { return b != B::Next; };
    f.nav.btnClick(B::Next);
    EXPECT_EQ(f.code(), QString("1"));
}

TEST(UiNavigator, ErrorOfAnActionIsShown)
{
    NavFixture f;
    test::ScriptedDialogs dialogs;
    f.nav.btnClick(B::Insert);
    f.table->fieldByName("CDGOCIU")->setAsString("1"); // repeats a unique key
    f.nav.btnClick(B::Post);
    // The failed post comes out as one message, not as an exception from btnClick(), and the row
    // stays in Insert with what was typed.
    EXPECT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(f.table->state(), data::DatasetState::Insert);
}

} // namespace

}  // namespace ui_navigator_test
