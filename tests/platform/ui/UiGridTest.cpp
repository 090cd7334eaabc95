// Data grid: reads a large table lazily, keeps its selection and the
// dataset's current record together both ways, edits in place through the
// dataset, and sorts by a clicked column's index.
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GridSort.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace zav;
using namespace zav::ui;
using zav::test::TempStore;

namespace {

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
    explicit GridFixture(int rows) : store(makeStore(rows))
    {
        table = store->openTable("MOVTOS", "NUMERO");
        source = std::make_unique<data::DataSource>(table.get());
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
    int number() const { return table->fieldByName("NUMERO")->asInteger(); }
    int selectedNumber() const { return grid->model()->index(grid->currentIndex().row(), 0).data().toInt(); }

    std::unique_ptr<TempStore> store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
    QWidget window;
    DBGrid* grid;
};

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
    EXPECT_LE(model->rowCount(), 2 * model->pageSize()) << "opening reads a page, not the table";
    EXPECT_LE(statements, 12);

    for (int i = 0; i < 20; ++i) {
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        QApplication::processEvents();
    }
    EXPECT_GT(model->rowCount(), 10 * model->pageSize()) << "scrolling to the end reads the next pages";
    EXPECT_LE(model->fetchedRows(), 25 * model->pageSize());
    EXPECT_LT(model->rowCount(), kLarge);
    EXPECT_EQ(table->fieldByName("NUMERO")->asInteger(), 1) << "reading rows leaves the dataset where it was";
    store->store()->setStatementObserver({});
}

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

struct MoveCase
{
    const char* name;
    std::function<void(data::Table&)> move;
    int expected;
};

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

TEST_P(UiGridFollowsDataset, SelectionIsTheCurrentRecord)
{
    GridFixture f(kSmall);
    GetParam().move(*f.table);
    EXPECT_EQ(f.number(), GetParam().expected);
    EXPECT_EQ(f.selectedNumber(), GetParam().expected);
    EXPECT_EQ(f.grid->currentIndex().row(), f.grid->datasetModel()->currentRow());
}

INSTANTIATE_TEST_SUITE_P(Moves, UiGridFollowsDataset, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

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
    test::LocaleFixture locale(QLocale(QLocale::Spanish, QLocale::Colombia));
    GridFixture f(kSmall);
    QAbstractItemModel* model = f.grid->model();
    ASSERT_TRUE(model->setData(model->index(2, 1), QString("CAMBIADA")));
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit);
    EXPECT_EQ(f.number(), 3);
    EXPECT_EQ(model->index(2, 1).data().toString(), QString("CAMBIADA"));
    ASSERT_TRUE(model->setData(model->index(2, 2), QString("99,5")));
    EXPECT_DOUBLE_EQ(f.table->fieldByName("VALOR")->asFloat(), 99.5);

    f.grid->setCurrentIndex(model->index(4, 1));
    EXPECT_EQ(f.table->state(), data::DatasetState::Browse) << "leaving the row posts it";
    EXPECT_EQ(f.number(), 5);
    f.table->locate("NUMERO", 3);
    EXPECT_EQ(f.table->fieldByName("DESCR")->asString(), QString("CAMBIADA"));
    EXPECT_EQ(model->index(f.grid->currentIndex().row(), 1).data().toString(), QString("CAMBIADA"));
}

TEST(UiGrid, ReadOnlyGridOrColumnDoesNotEdit)
{
    GridFixture f(kSmall);
    GridColumn c = f.grid->column(1);
    c.readOnly = true;
    f.grid->setColumn(1, c);
    EXPECT_FALSE(f.grid->model()->setData(f.grid->model()->index(0, 1), QString("X")));
    f.grid->setReadOnly(true);
    EXPECT_FALSE(f.grid->model()->setData(f.grid->model()->index(0, 2), QString("1")));
    EXPECT_EQ(f.table->state(), data::DatasetState::Browse);
}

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

TEST(UiGrid, TitleClickIsSignalled)
{
    GridFixture f(kSmall);
    QSignalSpy clicked(f.grid, &DBGrid::titleClicked);
    QHeaderView* header = f.grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

struct SortCase
{
    const char* name;
    QStringList columns;
    int clicked;
    QString index;
    int marked;
};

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
    for (int i = 0; i < f.grid->columnCount(); ++i) {
        EXPECT_EQ(f.grid->column(i).titleBold, i == c.marked) << i;
        EXPECT_EQ(f.grid->column(i).color.isValid(), i == c.marked) << i;
    }
    // The grid shows the rows in the new order.
    f.table->first();
    EXPECT_EQ(f.grid->model()->index(f.grid->currentIndex().row(), 0).data(), f.grid->model()->index(0, 0).data());
    const QString firstShown = f.grid->model()->index(0, 0).data().toString();
    EXPECT_EQ(firstShown, DatasetModel::displayText(f.table->fieldByName(c.columns[0]),
                                                    f.table->fieldByName(c.columns[0])->value()));
}

INSTANTIATE_TEST_SUITE_P(Sorts, UiGridSort, ::testing::ValuesIn(kSorts),
                         [](const auto& info) { return std::string(info.param.name); });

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
