// Data grid: reads a large table lazily, keeps its selection and the
// dataset's current record together both ways, edits in place through the
// dataset, sorts by a clicked column's index, and takes rows typed from the
// keyboard alone (every key sent to whatever has the focus).
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FieldDisplay.h"
#include "platform/ui/GridSort.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ui_grid_test {

using namespace zav;
using namespace zav::ui;
using zav::test::TempStore;

namespace {

// The index expressions decide what the tests can do. CUENTA begins with CDGOCTA, so it serves
// both a detail linked on that field and a sort by that column; NUMERO follows at a fixed width of
// 6 to order rows that share a code. VALOR has no index, which the sort cases rely on.
const char* kLayout = R"(
table MOVTOS
  NUMERO  Integer
  CDGOCTA Character 10
  DESCR   Character 20
  VALOR   Numeric 12 2
index NUMERO unique: NUMERO
index CUENTA: CDGOCTA+STR(NUMERO,6)
index DESCR: DESCR
)";

constexpr int kSmall = 200;
constexpr int kLarge = 20000;

// Rows are numbered 1 to rows without gaps, so in NUMERO order a record's number is its grid row
// plus one. The codes run the other way: with 200 rows, row 1 gets C00199 and row 200 gets C00000,
// so CUENTA order is the reverse of NUMERO order. With rows at 0 the loop adds nothing and the
// table stays empty.
std::unique_ptr<TempStore> makeStore(int rows)
{
    auto store = std::make_unique<TempStore>(QString::fromUtf8(kLayout));
    QList<QVariantList> data;
    data.reserve(rows);
    for (int i = 1; i <= rows; ++i)
        data.append({i, QStringLiteral("C%1").arg(rows - i, 5, 10, QLatin1Char('0')), QStringLiteral("MOV %1").arg(i),
                     i * 1.5});
    store->insertRows("MOVTOS", {"NUMERO", "CDGOCTA", "DESCR", "VALOR"}, data);
    return store;
}

GridColumn column(const QString& fieldName)
{
    GridColumn c;
    c.fieldName = fieldName;
    return c;
}

struct GridFixture
{
    // Builds the chain the tests drive: the table on the store, the source on the table, the grid
    // on the source. The window is shown and its events handled before a test starts, so the grid
    // is already laid out and filled.
    explicit GridFixture(int rows) : store(makeStore(rows))
    {
        table = store->openTable("MOVTOS", "NUMERO");
        source = std::make_unique<data::DataSource>(table.get());
        // The window is the grid's parent and deletes it, hence the plain pointer.
        grid = new DBGrid(&window);
        grid->setObjectName("dbgMovtos");
        grid->addColumn("NUMERO", "Número");
        grid->addColumn("DESCR", "Descripción");
        grid->addColumn("VALOR", "Valor");
        grid->setDataSource(source.get());
        window.resize(500, 300);
        grid->resize(480, 280);
        window.show();
        QApplication::processEvents();
    }
    // Where the dataset stands. The tests compare it with selectedNumber(), which reads the same
    // figure from the grid's side.
    int number() const { return table->fieldByName("NUMERO")->asInteger(); }
    // Reads column 0 of the selected row, so it gives a record number only while NUMERO is the
    // first column.
    int selectedNumber() const { return grid->model()->index(grid->currentIndex().row(), 0).data().toInt(); }

    // Members are destroyed in reverse order: the window with its grid goes first, then the
    // source, the table and the store. Moving a declaration would leave an object pointing at one
    // already gone.
    std::unique_ptr<TempStore> store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
    QWidget window;
    DBGrid* grid;
};

// Does not use GridFixture, because the statement counter has to be in place after the rows are
// inserted but before the table is opened.
TEST(UiGrid, LargeTableOpensAndScrollsReadingOnlyPagesItShows)
{
    auto store = makeStore(kLarge);
    int statements = 0;
    store->store()->setStatementObserver([&](const QString&, const QVariantList&) { ++statements; });
    auto table = store->openTable("MOVTOS", "NUMERO");
    data::DataSource source(table.get());
    QWidget window;
    auto* grid = new DBGrid(&window);
    grid->setDataSource(&source);
    grid->resize(480, 280);
    window.show();
    QApplication::processEvents();

    DatasetModel* model = grid->datasetModel();
    // The bound is in pages, not rows, so it holds whatever the page size is, as long as two pages
    // stay far below the 20000 rows.
    EXPECT_LE(model->rowCount(), 2 * model->pageSize()) << "opening reads a page, not the table";
    EXPECT_LE(statements, 12);

    // Each pass goes to the maximum as it is at that moment. Rows read by one pass push the
    // maximum further down, so the next pass has a new end to reach and asks for more.
    for (int i = 0; i < 20; ++i) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_GT(model->rowCount(), 10 * model->pageSize()) << "scrolling to the end reads the next pages";
    // Twenty passes may read about a page each, with some room for the opening; a grid that read
    // everything on the first scroll would go over this.
    EXPECT_LE(model->fetchedRows(), 25 * model->pageSize());
    EXPECT_LT(model->rowCount(), kLarge);
    EXPECT_EQ(table->fieldByName("NUMERO")->asInteger(), 1) << "reading rows leaves the dataset where it was";
    // The observer holds a reference to statements, which is destroyed before store. It is taken
    // off here so that nothing the store runs while closing can reach the dead counter.
    store->store()->setStatementObserver({});
}

// After last() the model should hold a few pages around record 20000. The step back to 19999
// checks that rows next to the jump can be selected without another round of events.
TEST(UiGrid, JumpToTheLastRecordReadsAroundItNotTheRowsBetween)
{
    GridFixture f(kLarge);
    f.table->last();
    QApplication::processEvents();
    EXPECT_EQ(f.selectedNumber(), kLarge);
    EXPECT_LE(f.grid->datasetModel()->fetchedRows(), 4 * f.grid->datasetModel()->pageSize());
    f.table->prior();
    EXPECT_EQ(f.selectedNumber(), kLarge - 1);
}

TEST(UiGrid, ReadingThePageAboveLeavesTheRowADetailIsTakingAlone)
{
    // The grid reads the rows above by moving its dataset's cursor and back;
    // a detail of that dataset hears its master move and would save the row
    // the user is still typing (its checks asking in the middle of it all).
    GridFixture f(kLarge);
    // Standing at the end leaves unread rows above the ones held, which is what the scroll to the
    // top will ask for.
    f.table->last();
    QApplication::processEvents();
    // The detail is opened on CUENTA because its link field, CDGOCTA, is the start of that index.
    auto detail = f.store->openTable("MOVTOS", "CUENTA");
    detail->setMasterFields(QStringLiteral("CDGOCTA"));
    detail->setMasterSource(f.source.get());
    int saves = 0;
    detail->beforePost = [&saves](data::Dataset&) { ++saves; };
    detail->append();
    // A number the table does not hold, 20001, makes the detail's row one with typed data, so a
    // move of its master would have something to save.
    detail->fieldByName("NUMERO")->setValue(kLarge + 1);
    DatasetModel* model = f.grid->datasetModel();
    const int held = model->rowCount();

    // Going to the top would normally read the page above. While the detail is in Insert the read
    // must be put off: the row count stays as held and beforePost is not called.
    f.grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(detail->state(), data::DatasetState::Insert);
    EXPECT_EQ(model->rowCount(), held);

    detail->cancel();
    // The bar already stands at 0, and a scroll bar signals only a change of value. Going to 1 and
    // back makes the grid hear a scroll to the top again.
    f.grid->verticalScrollBar()->setValue(1);
    f.grid->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    EXPECT_GT(model->rowCount(), held) << "the row done with, the rows above are read";
    // Reading the page above moves the cursor, so the dataset must be back on the record it had.
    EXPECT_EQ(f.number(), kLarge);
    EXPECT_EQ(saves, 0);
}

// One way of moving the dataset, starting from the first record, and the NUMERO it must end on.
struct MoveCase
{
    const char* name;
    std::function<void(data::Table&)> move;
    int expected;
};

// Expected numbers follow from the rows being 1 to 200 in order: moveBy(70) from record 1 ends on
// 71. A next() on the last record stays there, so that case expects 200 again.
const MoveCase kMoves[] = {
    {"Next", [](data::Table& t) { t.next(); }, 2},
    {"MoveBy", [](data::Table& t) { t.moveBy(70); }, 71},
    {"Last", [](data::Table& t) { t.last(); }, kSmall},
    {"LastThenPrior",
     [](data::Table& t) {
         t.last();
         t.prior();
     },
     kSmall - 1},
    {"Locate", [](data::Table& t) { t.locate("NUMERO", 150); }, 150},
    {"FindKeyFarAhead", [](data::Table& t) { t.findKey({180}); }, 180},
    {"NextPastTheEnd",
     [](data::Table& t) {
         t.last();
         t.next();
     },
     kSmall},
};

class UiGridFollowsDataset : public ::testing::TestWithParam<MoveCase>
{
};

// No events are processed after the move: the selection has to follow the dataset within the call
// itself. The row is checked twice, by the number it shows and against the model's own idea of the
// current row.
TEST_P(UiGridFollowsDataset, SelectionIsTheCurrentRecord)
{
    GridFixture f(kSmall);
    GetParam().move(*f.table);
    EXPECT_EQ(f.number(), GetParam().expected);
    EXPECT_EQ(f.selectedNumber(), GetParam().expected);
    EXPECT_EQ(f.grid->currentIndex().row(), f.grid->datasetModel()->currentRow());
}

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Moves, UiGridFollowsDataset, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// Goes through both directions with the column held at 2: selecting row 5 gives record 6, the Down
// key record 7, and next() on the dataset brings the selection to record 8.
TEST(UiGrid, SelectingARowMovesTheDatasetAndKeepsTheColumn)
{
    GridFixture f(kSmall);
    f.grid->setCurrentIndex(f.grid->model()->index(5, 2));
    EXPECT_EQ(f.number(), 6);
    QTest::keyClick(f.grid, Qt::Key_Down);
    EXPECT_EQ(f.number(), 7);
    EXPECT_EQ(f.grid->selectedIndex(), 2);
    f.table->next();
    EXPECT_EQ(f.grid->selectedIndex(), 2) << "the dataset moving keeps the selected column";
    EXPECT_EQ(f.selectedNumber(), 8);
}

TEST(UiGrid, EditsInPlaceThroughTheDatasetAndPostsWhenLeavingTheRow)
{
    // Under this locale the comma is the decimal separator, which the text 99,5 further down
    // depends on.
    test::LocaleFixture locale(QLocale(QLocale::Spanish, QLocale::Colombia));
    GridFixture f(kSmall);
    QAbstractItemModel* model = f.grid->model();
    // Row 2 was not selected beforehand. Writing to it has to bring the dataset to record 3 and
    // put it in Edit, or the text would land in record 1.
    ASSERT_TRUE(model->setData(model->index(2, 1), QString("CAMBIADA")));
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit);
    EXPECT_EQ(f.number(), 3);
    EXPECT_EQ(model->index(2, 1).data().toString(), QString("CAMBIADA"));
    // A second cell of the same row joins the edit already open; nothing is posted between the
    // two.
    ASSERT_TRUE(model->setData(model->index(2, 2), QString("99,5")));
    EXPECT_DOUBLE_EQ(f.table->fieldByName("VALOR")->asFloat(), 99.5);

    f.grid->setCurrentIndex(model->index(4, 1));
    EXPECT_EQ(f.table->state(), data::DatasetState::Browse) << "leaving the row posts it";
    EXPECT_EQ(f.number(), 5);
    // Coming back to record 3 after the post shows that the value was kept by the dataset and not
    // just by the cell's display.
    f.table->locate("NUMERO", 3);
    EXPECT_EQ(f.table->fieldByName("DESCR")->asString(), QString("CAMBIADA"));
    EXPECT_EQ(model->index(f.grid->currentIndex().row(), 1).data().toString(), QString("CAMBIADA"));
}

TEST(UiGrid, ReadOnlyGridOrColumnDoesNotEdit)
{
    GridFixture f(kSmall);
    // This is a copy of the column, so the change counts only once setColumn() puts it back.
    GridColumn c = f.grid->column(1);
    c.readOnly = true;
    f.grid->setColumn(1, c);
    EXPECT_FALSE(f.grid->model()->setData(f.grid->model()->index(0, 1), QString("X")));
    f.grid->setReadOnly(true);
    // Column 2 is not read-only itself; here the refusal comes from the grid as a whole.
    EXPECT_FALSE(f.grid->model()->setData(f.grid->model()->index(0, 2), QString("1")));
    EXPECT_EQ(f.table->state(), data::DatasetState::Browse);
}

// The new row first appears at the selected place, row 3. Its number, 100000, then sorts after the
// other 200, so posting moves it to the end, and both dataset and selection must go there with it.
TEST(UiGrid, InsertShowsANewRowAndPostPutsItInOrder)
{
    GridFixture f(kSmall);
    f.table->moveBy(3);
    const int before = f.grid->model()->rowCount();
    f.table->insert();
    EXPECT_EQ(f.grid->model()->rowCount(), before + 1);
    EXPECT_EQ(f.grid->currentIndex().row(), 3);
    f.table->fieldByName("NUMERO")->setAsInteger(100000);
    f.table->fieldByName("DESCR")->setAsString("NUEVA");
    f.table->post();
    EXPECT_EQ(f.number(), 100000);
    EXPECT_EQ(f.selectedNumber(), 100000);
    EXPECT_EQ(f.grid->model()->index(f.grid->currentIndex().row(), 1).data().toString(), QString("NUEVA"));
}

// Deleting record 2 brings record 3 into its place: the grid shows 1 and 3 in its first two rows,
// with the selection on 3.
TEST(UiGrid, DeleteDropsTheRow)
{
    GridFixture f(kSmall);
    f.table->moveBy(1);
    f.table->deleteRecord();
    EXPECT_EQ(f.number(), 3);
    EXPECT_EQ(f.selectedNumber(), 3);
    EXPECT_EQ(f.grid->model()->index(0, 0).data().toInt(), 1);
    EXPECT_EQ(f.grid->model()->index(1, 0).data().toInt(), 3);
}

// A dataset that reads its rows again (refreshed, or following its master
// row read again) shows every row it holds as stored now: a figure another
// posting changed on a row that is not the current one does not stay as it
// was first read. The selected column stays where it was.
TEST(UiGrid, RowsReadAgainShowWhatIsStoredOnEveryRow)
{
    for (const bool throughMaster : {false, true}) {
        SCOPED_TRACE(throughMaster ? "master read again" : "refresh");
        auto store = makeStore(kSmall);
        // Two rows, 201 and 202, share the code X, so a master standing on 201 gives the detail
        // exactly these two lines, in number order.
        store->insertRows("MOVTOS", {"NUMERO", "CDGOCTA", "DESCR", "VALOR"},
                          {{kSmall + 1, "X", "PRIMERO", 10}, {kSmall + 2, "X", "SEGUNDO", 20}});
        auto master = store->openTable("MOVTOS", "NUMERO");
        data::DataSource masterSource(master.get());
        ASSERT_TRUE(master->locate(QStringLiteral("NUMERO"), kSmall + 1));
        auto lines = store->openTable("MOVTOS", "CUENTA");
        lines->setMasterFields(QStringLiteral("CDGOCTA"));
        lines->setMasterSource(&masterSource);
        data::DataSource source(lines.get());
        QWidget window;
        auto* grid = new DBGrid(&window);
        grid->addColumn("NUMERO", "Número");
        grid->addColumn("VALOR", "Valor");
        grid->setDataSource(&source);
        grid->resize(480, 280);
        window.show();
        QApplication::processEvents();
        ASSERT_EQ(grid->model()->rowCount(), 2);
        grid->setCurrentIndex(grid->model()->index(0, 1));

        // A second table on the same store plays the other posting; the grid's own dataset gets no
        // part in this edit.
        auto other = store->openTable("MOVTOS", "NUMERO");
        ASSERT_TRUE(other->locate(QStringLiteral("NUMERO"), kSmall + 2));
        other->edit();
        other->fieldByName("VALOR")->setAsFloat(15);
        other->post();

        if (throughMaster)
            master->refresh();
        else
            lines->refresh();
        QApplication::processEvents();
        EXPECT_EQ(grid->model()->index(1, 1).data(Qt::EditRole).toString().toStdString(),
                  FieldDisplay::editText(lines->fieldByName("VALOR"), 15.0).toStdString());
        EXPECT_EQ(lines->fieldByName("NUMERO")->asInteger(), kSmall + 1);
        EXPECT_EQ(grid->selectedIndex(), 1);
    }
}

TEST(UiGrid, TitleClickIsSignalled)
{
    GridFixture f(kSmall);
    QSignalSpy clicked(f.grid, &DBGrid::titleClicked);
    QHeaderView* header = f.grid->horizontalHeader();
    // The position is in the header viewport's coordinates, five pixels inside section 1 and half
    // way down, clear of the edge where a press would start resizing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

// A click on a column position and what must come of it: the index the table ends on and the
// column marked, with -1 for none.
struct SortCase
{
    const char* name;
    QStringList columns;
    int clicked;
    QString index;
    int marked;
};

// CDGOCTA picks CUENTA because that index starts with it, and DESCR has an index of its own. VALOR
// has none, so the sort falls back to column 0 and marks it when an index starts with that column,
// as NUMERO does. In the last case column 0 is VALOR too, so no column is marked.
const SortCase kSorts[] = {
    {"ColumnStartsAnIndex", {"NUMERO", "CDGOCTA", "VALOR"}, 1, "CUENTA", 1},
    {"ExactIndex", {"NUMERO", "DESCR"}, 1, "DESCR", 1},
    {"NoIndexFallsBackToFirstOnColumnZero", {"NUMERO", "VALOR"}, 1, "NUMERO", 0},
    {"NoIndexAndColumnZeroNotFirstIndex", {"VALOR", "DESCR", "VALOR"}, 0, "", -1},
};

class UiGridSort : public ::testing::TestWithParam<SortCase>
{
};

TEST_P(UiGridSort, ChoosesTheIndexAndMarksTheColumn)
{
    const SortCase& c = GetParam();
    GridFixture f(kSmall);
    QList<GridColumn> columns;
    for (const QString& name : c.columns)
        columns.append(column(name));
    f.grid->setColumns(columns);
    const int marked = SortGridByColumn(*f.grid, *f.table, c.clicked);
    EXPECT_EQ(marked, c.marked);
    EXPECT_EQ(f.table->indexName(), c.index);
    // Exactly the marked column may be bold and coloured. With marked at -1 the comparison is
    // false for each column, so none may carry the mark.
    for (int i = 0; i < f.grid->columnCount(); ++i) {
        EXPECT_EQ(f.grid->column(i).titleBold, i == c.marked) << i;
        EXPECT_EQ(f.grid->column(i).color.isValid(), i == c.marked) << i;
    }
    // The grid shows the rows in the new order.
    f.table->first();
    EXPECT_EQ(f.grid->model()->index(f.grid->currentIndex().row(), 0).data(), f.grid->model()->index(0, 0).data());
    // The top cell is compared with the text of the dataset's first record, so an index change
    // that left the old rows in the model would show up here.
    const QString firstShown = f.grid->model()->index(0, 0).data().toString();
    EXPECT_EQ(firstShown, DatasetModel::displayText(f.table->fieldByName(c.columns[0]),
                                                    f.table->fieldByName(c.columns[0])->value()));
}

INSTANTIATE_TEST_SUITE_P(Sorts, UiGridSort, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

// The first sort marks column 1; the second must take that mark off as well as set its own.
TEST(UiGrid, SortMarkMovesToTheNewColumn)
{
    GridFixture f(kSmall);
    f.grid->setColumns({column("NUMERO"), column("CDGOCTA"), column("DESCR")});
    SortGridByColumn(*f.grid, *f.table, 1);
    SortGridByColumn(*f.grid, *f.table, 2);
    EXPECT_FALSE(f.grid->column(1).titleBold);
    EXPECT_TRUE(f.grid->column(2).titleBold);
    EXPECT_EQ(f.table->indexName(), QString("DESCR"));
}

} // namespace

// --- Keyboard entry -------------------------------------------------------------------

namespace {

using test::KeyTyping;

// The grid in an active window with the keyboard, in a locale whose decimal
// separator is the comma.
struct TypingGrid : GridFixture
{
    // The base is built before the locale member takes effect, but this body and all typing run
    // under it. The window has to be active before setFocus(), since keys sent to the focused
    // widget would otherwise have nowhere to go.
    explicit TypingGrid(int rows, bool upperCaseDescription = false) : GridFixture(rows)
    {
        if (upperCaseDescription) {
            GridColumn c = grid->column(1);
            c.upperCase = true;
            grid->setColumn(1, c);
        }
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }
    // The selection on a cell, as the arrows would put it.
    void select(int row, int column) { grid->setCurrentIndex(grid->model()->index(row, column)); }
    int rows() const { return grid->model()->rowCount(); }
    int currentRow() const { return grid->currentIndex().row(); }
    data::DatasetState state() const { return table->state(); }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // Keeps the messages raised during a test, so that it can require none, or an exact list of
    // texts.
    test::ScriptedDialogs dialogs;
};

struct TypedCellCase
{
    const char* name;
    int column; // 1 DESCR (20 characters), 2 VALOR (two decimals)
    bool upperCase;
    std::function<void()> keys;
    // The type chooses the comparison: a double is compared as a number, anything else as text.
    // Write 123.0 and not 123, which would be an integer and go the text way.
    QVariant stored;
};

// The keys run with the cell selected but not open, so the first one must both open it and be
// kept. In the backspace case 1234,5 loses its 5 and gains a 6, giving 1234.6; in 12x3 the letter
// is dropped and 123 remains.
const TypedCellCase kTypedCells[] = {
    {"CapitalsTypedWithShift", 1, false, [] { KeyTyping::type(QStringLiteral("CAJA GENERAL")); }, "CAJA GENERAL"},
    {"MixedCaseStaysAsTyped", 1, false, [] { KeyTyping::type(QStringLiteral("Anticipo A Caja")); }, "Anticipo A Caja"},
    {"UpperCaseColumnTypedInLowerCase", 1, true, [] { KeyTyping::type(QStringLiteral("caja general")); },
     "CAJA GENERAL"},
    {"NumberWithTheDecimalSeparatorAndABackspace", 2, false,
     [] {
         KeyTyping::type(QStringLiteral("1234,5"));
         KeyTyping::press(Qt::Key_Backspace);
         KeyTyping::type(QStringLiteral("6"));
     },
     1234.6},
    {"NumberCellTakesNoLetters", 2, false, [] { KeyTyping::type(QStringLiteral("12x3")); }, 123.0},
    {"KeypadDecimalKeyGivesTheSeparator", 2, false,
     [] {
         KeyTyping::type(QStringLiteral("75"));
         // Sent directly because it needs the keypad modifier. The cell's editor has the focus by
         // now, and the key must give the locale's comma, so that 75 and 25 make 75.25.
         QTest::keyClick(KeyTyping::focused(), Qt::Key_Period, Qt::KeypadModifier);
         KeyTyping::type(QStringLiteral("25"));
     },
     75.25},
    {"DotTypedIsTheDecimalPoint", 2, false, [] { KeyTyping::type(QStringLiteral("2.5")); }, 2.5},
};

class UiGridTypedCell : public ::testing::TestWithParam<TypedCellCase>
{
};

} // namespace

TEST_P(UiGridTypedCell, ReachesTheFieldAsTyped)
{
    const TypedCellCase& c = GetParam();
    TypingGrid f(3, c.upperCase);
    f.select(0, c.column);
    c.keys();
    EXPECT_TRUE(f.grid->isEditingCell()) << "the first key opened the cell";
    KeyTyping::press(Qt::Key_Return);
    QApplication::processEvents(); // the view writes and closes the cell once the key is handled
    EXPECT_FALSE(f.grid->isEditingCell());
    // Return writes the cell to the field but does not post the row.
    EXPECT_EQ(f.state(), data::DatasetState::Edit);
    const data::Field* field = f.grid->columnField(c.column);
    if (c.stored.typeId() == QMetaType::Double)
        EXPECT_DOUBLE_EQ(field->asFloat(), c.stored.toDouble());
    else
        EXPECT_EQ(field->asString(), c.stored.toString());
    EXPECT_TRUE(f.dialogs.requests().isEmpty()) << f.dialogs.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cells, UiGridTypedCell, ::testing::ValuesIn(kTypedCells),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct StartRowCase
{
    const char* name;
    int rows;      // in the table
    bool readOnly; // the grid
    int fromRow;   // selected before the key; -1 none
    Qt::Key key;
    bool starts;     // a new row is being entered afterwards
    int expectedRow; // the selected row afterwards
};

// Rows count from 0. Down on row 2 of 3 adds row 3, below the last; Insert on row 1 puts the new
// row at 1 and pushes the old one down. In a read-only grid the same keys leave the row count as
// it was.
const StartRowCase kStartRows[] = {
    {"DownInAnEmptyGrid", 0, false, -1, Qt::Key_Down, true, 0},
    {"InsertInAnEmptyGrid", 0, false, -1, Qt::Key_Insert, true, 0},
    {"DownOnTheLastRowAppendsBelowIt", 3, false, 2, Qt::Key_Down, true, 3},
    {"InsertStartsARowAtTheSelectedOne", 3, false, 1, Qt::Key_Insert, true, 1},
    {"DownElsewhereOnlyMoves", 3, false, 0, Qt::Key_Down, false, 1},
    {"ReadOnlyGridAddsNoRow", 3, true, 2, Qt::Key_Down, false, 2},
    {"ReadOnlyGridInsertsNoRow", 3, true, 1, Qt::Key_Insert, false, 1},
};

class UiGridStartRow : public ::testing::TestWithParam<StartRowCase>
{
};

} // namespace

TEST_P(UiGridStartRow, ByKey)
{
    const StartRowCase& c = GetParam();
    TypingGrid f(c.rows);
    f.grid->setReadOnly(c.readOnly);
    // Starts on the last column, so that ending on column 0 shows the new row moved the selection
    // there.
    if (c.fromRow >= 0)
        f.select(c.fromRow, 2);
    KeyTyping::press(c.key);
    EXPECT_EQ(f.state(), c.starts ? data::DatasetState::Insert : data::DatasetState::Browse);
    EXPECT_EQ(f.rows(), c.rows + (c.starts ? 1 : 0));
    EXPECT_EQ(f.currentRow(), c.expectedRow);
    if (c.starts) {
        EXPECT_EQ(f.grid->selectedIndex(), 0) << "a new row starts on its first column";
    }
    // A new row is only selected, with no cell opened: the grid itself still has the keyboard.
    EXPECT_EQ(KeyTyping::focused(), f.grid);
}

INSTANTIATE_TEST_SUITE_P(Keys, UiGridStartRow, ::testing::ValuesIn(kStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiGridKeys, DownPostsATypedNewRowAndStartsTheNextButLeavesAnUntouchedOne)
{
    TypingGrid f(3);
    f.select(2, 0);
    // The first Down adds row 3 in Insert; the second finds nothing typed in it and must neither
    // post an empty row nor add another.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(f.rows(), 4) << "an untouched new row is the one to type into";
    EXPECT_EQ(f.state(), data::DatasetState::Insert);

    KeyTyping::type(QStringLiteral("500"));
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::type(QStringLiteral("Nueva"));
    KeyTyping::press(Qt::Key_Down); // from the open cell: written, posted, next row
    EXPECT_TRUE(f.dialogs.requests().isEmpty()) << f.dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(f.state(), data::DatasetState::Insert);
    EXPECT_EQ(f.rows(), 5);
    EXPECT_EQ(f.currentRow(), 4);
    // The grid shows five rows but the table holds four: the last one is still being inserted.
    EXPECT_EQ(f.table->recordCount(), 4);
    EXPECT_EQ(f.grid->model()->index(3, 1).data().toString(), QStringLiteral("Nueva"));

    // The row just started has no open cell, so a single Esc drops it. The row posted before it,
    // number 500, stays.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(f.state(), data::DatasetState::Browse);
    EXPECT_EQ(f.rows(), 4);
    ASSERT_TRUE(f.table->locate(QStringLiteral("NUMERO"), 500));
    EXPECT_EQ(f.table->fieldByName(QStringLiteral("DESCR"))->asString(), QStringLiteral("Nueva"));
}

TEST(UiGridKeys, EmptyGridShowsTheCellAKeyGoesToAndTheFirstKeyStartsTheRow)
{
    TypingGrid f(0);
    ASSERT_EQ(f.rows(), 0);
    // An empty model has no index to ask for a rectangle, so the first cell's place is worked out
    // from the column and the default row height.
    const QRect cell(f.grid->columnViewportPosition(0), 0, f.grid->columnWidth(0),
                     f.grid->verticalHeader()->defaultSectionSize());
    const QColor highlight = f.grid->palette().color(QPalette::Active, QPalette::Highlight);
    EXPECT_EQ(f.grid->viewport()->grab().toImage().pixelColor(cell.center()), highlight)
        << "the keyboard's cell is shown in the empty grid";

    KeyTyping::type(QStringLiteral("7"));
    EXPECT_EQ(f.state(), data::DatasetState::Insert);
    EXPECT_TRUE(f.grid->isEditingCell()) << "the first key went into the new row's first cell";
    KeyTyping::press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.number(), 7);

    // Left without the keyboard, the empty grid shows no cell.
    f.table->cancel();
    ASSERT_EQ(f.rows(), 0);
    // Destroyed before the fixture's window, its parent, so it takes itself out of the window's
    // children and is not deleted twice.
    QLineEdit other(&f.window);
    other.show();
    other.setFocus();
    EXPECT_NE(f.grid->viewport()->grab().toImage().pixelColor(cell.center()), highlight);
}

TEST(UiGridKeys, EscDropsWhatWasTypedInTheCellThenTheRow)
{
    TypingGrid f(3);
    // A stored row: the first Esc forgets the cell, the second the row.
    f.select(1, 1);
    KeyTyping::type(QStringLiteral("OTRA"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_FALSE(f.grid->isEditingCell());
    // The text was still in the cell's editor, so the dataset never left Browse.
    EXPECT_EQ(f.state(), data::DatasetState::Browse) << "nothing reached the row";
    KeyTyping::type(QStringLiteral("OTRA"));
    KeyTyping::press(Qt::Key_Return);
    QApplication::processEvents(); // the view writes and closes the cell once the key is handled
    EXPECT_EQ(f.state(), data::DatasetState::Edit);
    // Return had already written the text to the field, so this Esc has no cell to forget and
    // cancels the row's edit, bringing back MOV 2.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(f.state(), data::DatasetState::Browse);
    EXPECT_EQ(f.table->fieldByName(QStringLiteral("DESCR"))->asString(), QStringLiteral("MOV 2"));
    EXPECT_EQ(f.grid->model()->index(1, 1).data().toString(), QStringLiteral("MOV 2"));

    // A new row: the cell first, then the row itself.
    f.select(2, 0);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::type(QStringLiteral("9"));
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(f.state(), data::DatasetState::Insert);
    EXPECT_FALSE(f.grid->isEditingCell());
    // The 9 was dropped with the cell, so the new row's number is still empty and reads as 0.
    EXPECT_EQ(f.table->fieldByName(QStringLiteral("NUMERO"))->asInteger(), 0);
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(f.state(), data::DatasetState::Browse);
    EXPECT_EQ(f.rows(), 3);
    EXPECT_EQ(KeyTyping::focused(), f.grid);
}

TEST(UiGridKeys, ValueTheFieldRefusesKeepsTheCellOpenWithWhatWasTyped)
{
    TypingGrid f(3);
    // The check shows its own message and then aborts. The grid must stop there without adding a
    // message, which is why the texts are compared with a list of exactly one.
    f.table->fieldByName(QStringLiteral("DESCR"))->onValidate = [](data::Field& field) {
        if (field.asString() == QLatin1String("MALA")) {
            Dialogs::error(QStringLiteral("Descripción no válida"));
            throw data::OperationAborted();
        }
    };
    f.select(0, 1);
    KeyTyping::type(QStringLiteral("MALA"));
    // Down would write the cell, post the row and move on. The refused value stops it at the first
    // step, so the selection and the dataset both stay on record 1.
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(f.dialogs.texts(), QStringList{QStringLiteral("Descripción no válida")});
    EXPECT_TRUE(f.grid->isEditingCell());
    EXPECT_EQ(f.grid->currentCellText(), QStringLiteral("MALA"));
    EXPECT_EQ(f.currentRow(), 0);
    EXPECT_EQ(f.number(), 1);

    // Four presses clear the four letters of MALA in the same open cell; the corrected value then
    // lets Down go all the way to the next row.
    KeyTyping::pressTimes(4, Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("BUENA"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(f.currentRow(), 1);
    EXPECT_EQ(f.state(), data::DatasetState::Browse);
    EXPECT_EQ(f.grid->model()->index(0, 1).data().toString(), QStringLiteral("BUENA"));
}

}  // namespace ui_grid_test
