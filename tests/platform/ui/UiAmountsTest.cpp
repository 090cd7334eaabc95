// Amounts on screen: the grid and the number edit show a number through its
// field's display format or, for a currency field, the currency format, as
// the prints do; a grid column is wide enough for the widest amount its
// field holds; typing always starts from the plain number.
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/FieldDisplay.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace ui_amounts_test {

using namespace zav;
using namespace zav::ui;
using zav::test::TempStore;

namespace {

// Drives a two-row table through the grid, the static display functions and two number edits, and
// compares the text each gives with strings written out for Colombian Spanish. Rows go from this
// layout into a temporary store, then through a table and its data source to the controls. Each
// test builds its own Amounts, which also sets the currency format; that format belongs to
// FieldDisplay as a whole, not to a field, so the fixture clears it when it goes. The number edit
// test also depends on focus: a control shows its formatted text only while the keyboard is
// elsewhere.
const char* kLayout = R"(
table MOVTOS
  CUENTA  Character 10
  DEBITO  Double
  VALOR   Numeric 12 2
  CANT    Integer
  TASA    Numeric 8 2
index CUENTA: CUENTA
)";

// A voucher-like table: a currency amount, a formatted amount, a formatted
// count and a plain number.
struct Amounts
{
    explicit Amounts(const QString& currencyFormat = QStringLiteral("$###,##0.00")) : store(QString::fromUtf8(kLayout))
    {
        FieldDisplay::setCurrencyFormat(currencyFormat);
        // The two DEBITO amounts differ, so a control that fails to follow next() is caught.
        // Opening by CUENTA puts 110505 first.
        store.insertRows("MOVTOS", {"CUENTA", "DEBITO", "VALOR", "CANT", "TASA"},
                         {{"110505", 1500000.0, 1234.5, 1500, 12.5}, {"130505", 1700000.0, 0.0, 0, 0.0}});
        table = store.openTable("MOVTOS", "CUENTA");
        // DEBITO gets no display format of its own, so the currency format applies. TASA gets
        // neither and stays the plain case.
        table->fieldByName("DEBITO")->setCurrency(true);
        table->fieldByName("VALOR")->setDisplayFormat(QStringLiteral("#,##0.00"));
        table->fieldByName("CANT")->setDisplayFormat(QStringLiteral("#,##0"));
        source = std::make_unique<data::DataSource>(table.get());
    }
    ~Amounts() { FieldDisplay::setCurrencyFormat({}); }

    // Members are built in this order and destroyed in reverse: the locale is set before anything
    // formats a number, and the source goes before the table it points to.
    test::LocaleFixture locale{QLocale(QLocale::Spanish, QLocale::Colombia)};
    test::ScriptedDialogs dialogs;
    TempStore store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::DataSource> source;
};

struct ColumnCase
{
    const char* field;
    const char* shown;  // the first row's value on screen
    const char* typed;  // the same value in the cell's editor
    const char* widest; // the widest value the field holds, as shown
};

// The widest values follow from the layout. Numeric 12 2 counts the decimal point but not the
// sign: 999999999.99 is twelve characters. An Integer reaches its longest text at the 32-bit
// minimum.
const ColumnCase kColumns[] = {
    {"DEBITO", "$1.500.000,00", "1500000", "-$9.999.999.999.999,99"},
    {"VALOR", "1.234,50", "1234,50", "-999.999.999,99"},
    {"CANT", "1.500", "1500", "-2.147.483.648"},
    {"TASA", "12,50", "12,50", "-99999,99"},
};

} // namespace

TEST(UiAmounts, GridShowsEachAmountThroughItsFormatInAColumnWideEnoughForTheWidestOne)
{
    Amounts f;
    QWidget window;
    auto* grid = new DBGrid(&window);
    grid->setObjectName("dbgDetalle");
    grid->addColumn("CUENTA", "Cuenta");
    for (const ColumnCase& c : kColumns)
        grid->addColumn(QString::fromLatin1(c.field), QString::fromLatin1(c.field));
    grid->setDataSource(f.source.get());
    window.resize(1200, 300);
    grid->resize(1180, 280);
    window.show();
    // Lets the pending show and layout events run before widths are read.
    QApplication::processEvents();

    // The item view leaves a margin either side of a cell's text.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const ColumnCase& c = kColumns[i];
        SCOPED_TRACE(c.field);
        // CUENTA takes column 0, so case i sits in column i + 1.
        const int column = i + 1;
        const QModelIndex cell = grid->model()->index(0, column);
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QString::fromUtf8(c.shown));
        EXPECT_EQ(cell.data(Qt::EditRole).toString(), QString::fromUtf8(c.typed));
        EXPECT_EQ(FieldDisplay::widestText(grid->columnField(column)), QString::fromUtf8(c.widest));
        const int needed = grid->fontMetrics().horizontalAdvance(QString::fromUtf8(c.widest)) + 2 * margin;
        EXPECT_GE(grid->columnWidth(column), needed);
    }
}

TEST(UiAmounts, CurrencyFieldsFollowTheSessionsValueFormatAndTheSystemSymbolWithoutOne)
{
    {
        // The inner block destroys this fixture before the next one is built, so its destructor
        // cannot clear a format the second has set.
        Amounts f(QStringLiteral("$###,##0."));
        EXPECT_EQ(DatasetModel::displayText(f.table->fieldByName("DEBITO"), 1500000.0), QStringLiteral("$1.500.000"));
        // Without decimals the widest amount rounds up: 9.999.999.999.999,99 becomes
        // 10.000.000.000.000, one digit longer than its own whole part.
        EXPECT_EQ(FieldDisplay::widestText(f.table->fieldByName("DEBITO")), QStringLiteral("-$10.000.000.000.000"));
    }
    Amounts f(QString{});
    const QString symbol = QLocale().currencySymbol();
    EXPECT_EQ(DatasetModel::displayText(f.table->fieldByName("DEBITO"), 1500000.0),
              symbol + QStringLiteral("1.500.000,00"));
    // A null amount shows nothing, not a zero with its symbol.
    EXPECT_EQ(DatasetModel::displayText(f.table->fieldByName("DEBITO"), QVariant()), QString());
}

TEST(UiAmounts, NumberEditShowsTheFormattedAmountAndTypingStartsFromThePlainNumber)
{
    Amounts f;
    QWidget window;
    auto* total = new DBNumEdit(&window);
    total->setObjectName("nedDebitos");
    // Never focused, this edit keeps showing the formatted text while the other one is typed into.
    total->setFocusPolicy(Qt::NoFocus);
    total->setControlReadOnly(true);
    auto* entry = new DBNumEdit(&window);
    entry->setObjectName("nedValor");
    entry->move(0, 40);
    auto* other = new QLineEdit(&window);
    other->move(0, 80);
    for (DBNumEdit* e : {total, entry}) {
        e->setDataSource(f.source.get());
        e->setDataField("DEBITO");
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The focus starts on a plain edit, so both number edits are in their formatted state.
    other->setFocus();

    EXPECT_EQ(total->text(), QStringLiteral("$1.500.000,00"));
    EXPECT_EQ(entry->text(), QStringLiteral("$1.500.000,00"));
    EXPECT_DOUBLE_EQ(entry->value().toDouble(), 1500000.0);
    f.table->next();
    EXPECT_EQ(total->text(), QStringLiteral("$1.700.000,00"));

    entry->setFocus();
    EXPECT_EQ(entry->text(), QStringLiteral("1700000,00"));
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("2500000,5"));
    // Leaving the edit writes the field before any post, and the read-only edit on the same field
    // follows.
    other->setFocus();
    EXPECT_DOUBLE_EQ(f.table->fieldByName("DEBITO")->asFloat(), 2500000.5);
    EXPECT_EQ(entry->text(), QStringLiteral("$2.500.000,50"));
    EXPECT_EQ(total->text(), QStringLiteral("$2.500.000,50"));
    f.table->post();
    EXPECT_TRUE(f.dialogs.texts().isEmpty()) << f.dialogs.texts().join(QLatin1Char('|')).toStdString();
}

}  // namespace ui_amounts_test
