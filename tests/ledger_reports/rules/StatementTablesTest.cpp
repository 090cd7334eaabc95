// The statement tables' rules: cell kinds and account lists, the sort key
// of a new line in each of its cases, the line-in-use test, statement codes
// with their limit and repeated names, the keys spread again once repeated
// insertions have used up the room, and two processes creating statements
// of one kind at once.
#include "ledger_reports/rules/StatementTables.h"
#include "ledger_reports/rules/StatementCatalogue.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace statement_tables_test {

using namespace zav;

namespace {

// Fills only the number and the first four cells, leaving every other field at its default, so
// these lines have no sort key and suit only the checks that read cells. A cell left out is an
// empty string.
UserStatementLine line(int number, const QString& a, const QString& b = {}, const QString& c = {},
                       const QString& d = {})
{
    UserStatementLine l;
    l.line = number;
    l.cells[0] = a;
    l.cells[1] = b;
    l.cells[2] = c;
    l.cells[3] = d;
    return l;
}

} // namespace

// A marker at the start of the cell settles the kind: C for an account list, = for a formula, %
// for a percentage, / for a text. A cell with no marker, the empty one included, falls through to
// Literal.
TEST(StatementTableRules, CellKindsAndAccountLists)
{
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("C1105;1110;")), StatementCellKind::AccountList);
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("=A1+A2")), StatementCellKind::Formula);
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("%A1/A2")), StatementCellKind::Percentage);
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("/TOTAL ACTIVO")), StatementCellKind::Text);
    // A sign cell holds the sign and nothing else.
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("+")), StatementCellKind::Sign);
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("-")), StatementCellKind::Sign);
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("1500")), StatementCellKind::Literal);
    // The marker is case-sensitive: a lower-case c makes no account list. References inside
    // formulas differ, since IsLineUsed below finds one in either case.
    EXPECT_EQ(StatementCellKindOf(QStringLiteral("c1105;")), StatementCellKind::Literal);
    EXPECT_EQ(StatementCellKindOf(QString()), StatementCellKind::Literal);

    EXPECT_EQ(AccountListPrefixes(QStringLiteral("C1105;1110;")), QStringList({"1105", "1110"}));
    // Typed by hand without the closing ";": the last prefix keeps its digit.
    EXPECT_EQ(AccountListPrefixes(QStringLiteral("C1105")), QStringList({"1105"}));
    // Pieces are cut at each ";", stripped of spaces and dropped when nothing is left: " 11 "
    // gives 11, " " gives nothing, 4 stays, and the empty piece after the last ";" goes too.
    EXPECT_EQ(AccountListPrefixes(QStringLiteral("C 11 ; ;4;")), QStringList({"11", "4"}));
    // The list must be empty and not hold one empty prefix, because every account code begins with
    // an empty prefix.
    EXPECT_TRUE(AccountListPrefixes(QStringLiteral("C;")).isEmpty());

    EXPECT_EQ(StatementKindCaption(1), QStringLiteral("Balance General"));
    EXPECT_EQ(StatementKindCaption(2), QStringLiteral("Estado de Resultados"));
    EXPECT_EQ(StatementKindCaption(3), QStringLiteral("Situación Financiera"));
    EXPECT_EQ(StatementKindCaption(4), QStringLiteral("Situación Patrimonial"));
    EXPECT_EQ(StatementKindCaption(5), QStringLiteral("Flujo de Efectivo"));
    // A kind outside 1 to 5 has no caption and gives an empty string, not an error.
    EXPECT_TRUE(StatementKindCaption(6).isEmpty());
}

// A table of places checked against the pure key calculation, with no store involved. The stored
// tests below rely on the same arithmetic.
TEST(StatementTableRules, SortKeyOfANewLine)
{
    const std::optional<qint64> none;
    // Each place gives the key of the line stood on, the key before it, the key after it and
    // whether the navigator asked. An append adds 1048576. Before the first line the key is half
    // of that line's, 1048576 / 2 = 524288. Between two lines it is their midpoint, (1048576 +
    // 2097152) / 2 = 1572864. The keyboard appends only on the last line; elsewhere it inserts
    // before, like the navigator.
    const struct
    {
        const char* what;
        SortKeyPlace place;
        // An empty key means that no whole number fits. Neighbours 5 and 6 give 5.5, which rounds
        // to 6 and would repeat a key. An append to 999000000 would reach 1000048576, ten digits,
        // while 998951423 lands exactly on 999999999 and is still accepted.
        std::optional<qint64> key;
    } cases[] = {
        {"empty statement", {}, 1048576},
        {"append after the last line", {1048576, none, none, false}, 2097152},
        {"append after the last of several", {2097152, 1048576, none, false}, 3145728},
        {"navigator on the only line: before it", {1048576, none, none, true}, 524288},
        {"navigator on the first line", {1048576, none, 2097152, true}, 524288},
        {"keyboard on the first line: before it too", {1048576, none, 2097152, false}, 524288},
        {"navigator between two lines", {2097152, 1048576, 3145728, true}, 1572864},
        {"navigator on the last line: before it", {2097152, 1048576, none, true}, 1572864},
        {"keyboard in the middle", {2097152, 1048576, 3145728, false}, 1572864},
        // Halves to the nearest whole number, a half to the even one.
        {"4.5 to 4", {7, 2, none, true}, 4},
        {"2.5 to 2", {4, 1, none, true}, 2},
        {"first: 1.5 to 2", {3, none, none, true}, 2},
        {"first: 2.5 to 2", {5, none, none, true}, 2},
        {"first: 0.5 to 0", {1, none, none, true}, 0},
        // No room left: the keys are spread again first.
        {"neighbours one apart", {6, 5, none, true}, none},
        {"first line at 0", {0, none, 5, true}, none},
        {"equal keys", {5, 5, 9, true}, none},
        {"equal key after the last", {5, 1, 5, false}, none},
        {"past nine digits", {999000000, 1, none, false}, none},
        {"up to nine digits", {998951423, 1, none, false}, 999999999},
    };
    for (const auto& c : cases) {
        // Names the failing row, since all the rows share one expectation.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NextSortKey(c.place), c.key);
    }
    // Keys are padded to nine digits so that their order as text is their order as numbers.
    // Unpadded, "1048576" would sort before "524288".
    EXPECT_EQ(SortKeyText(1048576), QStringLiteral("001048576"));
    EXPECT_EQ(SortKeyText(0), QStringLiteral("000000000"));
    EXPECT_EQ(SpreadSortKeys(3), QList<qint64>({1048576, 2097152, 3145728}));
    // A statement too long for the usual room still leaves room after it.
    const QList<qint64> many = SpreadSortKeys(2000);
    // At the usual step 2000 lines would need keys up to 2097152000, beyond nine digits, so the
    // spacing has to shrink and the first key falls below 1048576.
    EXPECT_LT(many.first(), 1048576);
    // A whole step must remain above the last key, otherwise the next append would ask for another
    // spreading at once.
    EXPECT_LE(many.last() + kSortKeyStep, kMaxSortKey);
}

// The search looks for a column letter followed by the digits of the number, and does not check
// where the number ends. So 1 is found in A12, but 2 is not, because no letter stands right before
// it. A match can therefore be a false one, and the cases below fix that behaviour.
TEST(StatementTableRules, LineInUseIsATextualSearch)
{
    const QList<UserStatementLine> lines = {
        line(1, QStringLiteral("C9105;"), QStringLiteral("/PASIVO")),
        line(2, QStringLiteral("=A12")),
        line(5, {}, QStringLiteral("%B5/A3"), QStringLiteral("+"), QStringLiteral("-")),
        line(6, QStringLiteral("=a7")),
    };
    const struct
    {
        int line;
        bool used;
    } cases[] = {{1, true},                                     // inside the reference A12
                 {12, true}, {3, true},  {5, true},  {9, true}, // the account list C9105;
                 {7, true},                                     // a reference in lower case, as the compiler reads it
                 {2, false}, {4, false}, {6, false}, {8, false}};
    // The number is printed with a failure because the cases carry no name of their own.
    for (const auto& c : cases)
        EXPECT_EQ(IsLineUsed(c.line, lines), c.used) << c.line;
    // An account list beginning with C1 makes line 1 used too.
    EXPECT_TRUE(IsLineUsed(1, {line(3, QStringLiteral("C1105;"))}));
    EXPECT_FALSE(IsLineUsed(1, {}));
}

// --- On a stored company-year table, on both engines --------------------------

class StatementTablesStore : public test::StoreEngineTest
{
protected:
    // Every test gets a fresh temporary store on the engine of its parameter, holding just the two
    // statement tables, so codes and line numbers start from nothing.
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the store
        // would be created for an engine the base has already given up on.
        if (IsSkipped())
            return;
        store = std::make_unique<test::TempStore>(engine(), test::companyTables({"TBLREPOR", "TBLBALAN"}));
    }

    // Writes a line with a key and number of the test's choosing, without asking
    // PlaceStatementLine, to prepare an exact starting position. The kind is "2", the same that
    // placeAndAdd uses.
    void addLine(const QString& code, const QString& key, int number)
    {
        store->insertRows(
            QStringLiteral("TBLBALAN"),
            {QStringLiteral("TIPOREP"), QStringLiteral("CDGOREP"), QStringLiteral("CONSEC"), QStringLiteral("LINEA")},
            {{QStringLiteral("2"), code, key, number}});
    }

    // Takes a place and inserts its line within one numbering unit. The two steps belong together:
    // a place says what is free at that moment, and only the inserted row makes the next call see
    // it as taken.
    StatementLinePlace placeAndAdd(const QString& code, std::optional<int> remembered, bool navigator)
    {
        // Declared outside the unit so that the caller can check the place once the unit has
        // ended.
        StatementLinePlace place;
        RunNumberingUnit(*store->store(), [&] {
            place = PlaceStatementLine(store->connection(), QStringLiteral("2"), code, remembered, navigator);
            store->store()->executeUpdate(
                QStringLiteral("INSERT INTO TBLBALAN (TIPOREP, CDGOREP, CONSEC, LINEA) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("2"), code, place.sortKey, place.line});
        });
        return place;
    }

    // Created in SetUp, and null when the engine was skipped.
    std::unique_ptr<test::TempStore> store;
};

// The calls build on one another: each code expected here depends on the rows that the earlier
// calls wrote or refused to write.
TEST_P(StatementTablesStore, CodesRunFrom01To99AndRepeatedNamesAreRefused)
{
    auto& year = store->connection();
    // Asking for the next code reserves nothing, so the creation right after it gets the same 01.
    EXPECT_EQ(NextStatementCode(year, QStringLiteral("1")).code, QStringLiteral("01"));
    // The spaces around the name are stripped before it is stored, which is why the plain "Balance
    // anual" below counts as a repetition.
    const StatementCreated first = CreateStatement(year, QStringLiteral("1"), QStringLiteral("  Balance anual  "));
    ASSERT_TRUE(first.ok()) << first.refusal.toStdString();
    EXPECT_EQ(first.code, QStringLiteral("01"));

    // The same name in its kind is refused and nothing is written; another
    // kind has codes of its own.
    EXPECT_EQ(CreateStatement(year, QStringLiteral("1"), QStringLiteral("Balance anual")).refusal,
              QStringLiteral("Reporte ya Existe"));
    EXPECT_EQ(CreateStatement(year, QStringLiteral("2"), QStringLiteral("Balance anual")).code, QStringLiteral("01"));
    // A name of spaces alone is empty once stripped, and is refused.
    EXPECT_FALSE(CreateStatement(year, QStringLiteral("1"), QStringLiteral("   ")).ok());
    // A name beyond the field's width is cut as stored, so the cut name
    // repeats it.
    const QString longName = QString(60, u'X');
    // This one takes code 02, as the refused attempts used up no code. The two long names differ
    // only in their 61st character, which the field does not keep.
    EXPECT_TRUE(CreateStatement(year, QStringLiteral("1"), longName + QStringLiteral("A")).ok());
    EXPECT_EQ(CreateStatement(year, QStringLiteral("1"), longName + QStringLiteral("B")).refusal,
              QStringLiteral("Reporte ya Existe"));

    // Codes beyond the highest numeric one; a code that is no number takes
    // no part.
    QList<QVariantList> rows;
    // Fills 03 to 98 directly, 96 rows, to come close to the limit without creating each
    // statement.
    for (int n = 3; n <= 98; ++n)
        rows << QVariantList{QStringLiteral("1"), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')),
                             QStringLiteral("R%1").arg(n)};
    // As text "ZZ" sorts after every numeric code, so a plain maximum over the column would pick
    // it and lose the count. The next code must still be 99.
    rows << QVariantList{QStringLiteral("1"), QStringLiteral("ZZ"), QStringLiteral("Copiado")};
    store->insertRows(QStringLiteral("TBLREPOR"), {"TIPOREP", "CDGOREP", "NOMBREP"}, rows);
    EXPECT_EQ(NextStatementCode(year, QStringLiteral("1")).code, QStringLiteral("99"));
    EXPECT_EQ(CreateStatement(year, QStringLiteral("1"), QStringLiteral("El 99")).code, QStringLiteral("99"));
    // Codes have two digits, so after 99 the creation is refused with a message, and the query for
    // the next code answers with an empty one.
    const StatementCreated hundredth = CreateStatement(year, QStringLiteral("1"), QStringLiteral("El 100"));
    EXPECT_EQ(hundredth.refusal, QStringLiteral("No se pueden crear más de 99 reportes de este tipo"));
    EXPECT_TRUE(NextStatementCode(year, QStringLiteral("1")).code.isEmpty());

    auto table = store->openTable(QStringLiteral("TBLREPOR"));
    // "Balance anual" in kinds 1 and 2, the long name, the 96 filled rows, "ZZ" and "El 99" make
    // 101. None of the refused creations left a row.
    EXPECT_EQ(table->recordCount(), 1 + 1 + 1 + 96 + 1 + 1);
}

// The number and the key are independent: the number is one above the highest in the statement,
// while the key alone decides where the line stands.
TEST_P(StatementTablesStore, LinesTakeTheNextNumberAndKeysBetweenTheirNeighbours)
{
    // The first line, two appended, then one from the navigator before the
    // second.
    EXPECT_EQ(placeAndAdd(QStringLiteral("01"), std::nullopt, false).sortKey, QStringLiteral("001048576"));
    const StatementLinePlace second = placeAndAdd(QStringLiteral("01"), 1, false);
    EXPECT_EQ(second.sortKey, QStringLiteral("002097152"));
    EXPECT_EQ(second.line, 2);
    EXPECT_EQ(placeAndAdd(QStringLiteral("01"), 2, false).line, 3);
    const StatementLinePlace inserted = placeAndAdd(QStringLiteral("01"), 2, true);
    EXPECT_EQ(inserted.sortKey, QStringLiteral("001572864"));
    EXPECT_EQ(inserted.line, 4);
    // A remembered line that is gone: after the last one.
    EXPECT_EQ(placeAndAdd(QStringLiteral("01"), 77, false).sortKey, QStringLiteral("004194304"));

    QList<int> order;
    for (const UserStatementLine& l :
         ReadStatementLines(store->connection(), QStringLiteral("2"), QStringLiteral("01")))
        order << l.line;
    EXPECT_EQ(order, QList<int>({1, 4, 2, 3, 5}));
    // Another statement numbers its lines on its own.
    EXPECT_EQ(placeAndAdd(QStringLiteral("02"), std::nullopt, false).line, 1);
}

TEST_P(StatementTablesStore, RepeatedInsertionsAtOnePlaceSpreadTheKeysOnceTheRoomIsUsedUp)
{
    addLine(QStringLiteral("01"), QStringLiteral("001048576"), 1);
    addLine(QStringLiteral("01"), QStringLiteral("002097152"), 2);
    // Shows each line as number:key in reading order, so that one list checks both the order and
    // the keys.
    auto keys = [&] {
        QStringList k;
        for (const UserStatementLine& l :
             ReadStatementLines(store->connection(), QStringLiteral("2"), QStringLiteral("01")))
            k << QString::number(l.line) + u':' + l.sortKey;
        return k;
    };
    // Twenty halvings of the room before line 2.
    for (int i = 0; i < 20; ++i)
        placeAndAdd(QStringLiteral("01"), 2, true);
    QStringList before = keys();
    // The neighbours keep their keys while there is room; an insertion writes only its own.
    EXPECT_EQ(before.first(), QStringLiteral("1:001048576"));
    EXPECT_EQ(before.last(), QStringLiteral("2:002097152"));
    EXPECT_EQ(before.at(20), QStringLiteral("22:002097151"));

    // The 21st finds no room: every key is spread again, in the same order,
    // with the new line in its place.
    const StatementLinePlace last = placeAndAdd(QStringLiteral("01"), 2, true);
    EXPECT_EQ(last.line, 23);
    const QStringList after = keys();
    // Stops here on a wrong count, because the loop below relies on all 23 positions.
    ASSERT_EQ(after.size(), 23);
    QStringList expected;
    for (const QString& k : std::as_const(before))
        expected << k.section(u':', 0, 0);
    expected.insert(21, QStringLiteral("23"));
    QStringList lines;
    for (int i = 0; i < after.size(); ++i) {
        lines << after.at(i).section(u':', 0, 0);
        // The 22 earlier lines take the multiples of the step from 1 to 22, as if the new one did
        // not exist: index 20 has 21 steps and index 22 has 22. The new line then lies between
        // these two, so its own key is left out of this check.
        if (i != 21)
            EXPECT_EQ(after.at(i).section(u':', 1).toLongLong(), (i < 21 ? i + 1 : i) * kSortKeyStep) << i;
    }
    EXPECT_EQ(lines, expected);
}

// --- Two processes creating statements of one kind ------------------------------

constexpr int kStatementsPerPeer = 30;
// The parent hands its settings to the child processes through these environment variables. Both
// pairs of tests share them.
const char* const kFolderVariable = "ZAV_STATEMENT_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_STATEMENT_PEER_ENGINE";
const char* const kCopyVariable = "ZAV_STATEMENT_PEER_COPY";

// Run only as a child of the test below.
TEST(StatementCreationPeer, DISABLED_CreatesItsStatements)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // Running the disabled tests by hand sets no folder, so the test skips itself instead of
    // opening a store at an empty path.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The child is a new process and knows nothing of the parent's engine, so it has to choose it
    // before it opens a connection.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection year;
    year.setConnectPath(folder);
    const QString copy = qEnvironmentVariable(kCopyVariable);
    for (int i = 0; i < kStatementsPerPeer; ++i) {
        // The copy's number is part of the name, so the two peers cannot refuse each other for a
        // repeated name. Only the codes are contended for.
        const StatementCreated created =
            CreateStatement(year, QStringLiteral("3"), QStringLiteral("Copia %1 estado %2").arg(copy).arg(i));
        ASSERT_TRUE(created.ok()) << created.refusal.toStdString();
    }
}

// Two peers of 30 make 60 statements, below the limit of 99, so no creation may be refused.
// Equality with the whole run 01 to 60 rules out repeated codes and gaps alike.
TEST_P(StatementTablesStore, TwoProcessesCreatingStatementsGetDistinctCodes)
{
    test::RunPeerCopies(QStringLiteral("StatementCreationPeer.DISABLED_CreatesItsStatements"), 2,
                        [&](int copy) -> QList<std::pair<QString, QString>> {
                            // Each copy gets the same folder and engine and differs only in its
                            // number.
                            return {{QLatin1String(kFolderVariable), store->path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())},
                                    {QLatin1String(kCopyVariable), QString::number(copy)}};
                        });
    auto table = store->openTable(QStringLiteral("TBLREPOR"), QStringLiteral("TIPOREP"));
    QStringList codes;
    // The codes are compared in the order the table gives them; nothing sorts them first.
    for (table->first(); !table->eof(); table->next())
        codes << table->fieldByName(QStringLiteral("CDGOREP"))->asString();
    QStringList expected;
    for (int n = 1; n <= 2 * kStatementsPerPeer; ++n)
        expected << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(codes, expected);
}

// --- Two processes adding lines to one statement ---------------------------------

constexpr int kLinesPerPeer = 30;

// Run only as a child of the test below: each line placed and inserted in
// one unit, as the line editor saves it.
TEST(StatementLinePeer, DISABLED_AddsItsLines)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection year;
    year.setConnectPath(folder);
    auto store = year.store();
    // One unit for each line, not one around the loop, so that the two peers can alternate between
    // lines.
    for (int i = 0; i < kLinesPerPeer; ++i)
        RunNumberingUnit(*store, [&] {
            // No remembered line means a place after whatever line is last at that moment,
            // including one that the other peer has just added.
            const StatementLinePlace place =
                PlaceStatementLine(year, QStringLiteral("2"), QStringLiteral("01"), std::nullopt, false);
            // COLUMNA_1 records which peer wrote the line. The parent's check does not read it,
            // but it helps to tell the rows apart after a failure.
            store->executeUpdate(
                QStringLiteral(
                    "INSERT INTO TBLBALAN (TIPOREP, CDGOREP, CONSEC, LINEA, COLUMNA_1) VALUES (?, ?, ?, ?, ?)"),
                {QStringLiteral("2"), QStringLiteral("01"), place.sortKey, place.line,
                 qEnvironmentVariable(kCopyVariable)});
        });
}

// Sixty appended lines need keys up to 60 * 1048576 = 62914560, far below nine digits, so no
// spreading of the keys takes part in this test.
TEST_P(StatementTablesStore, TwoProcessesAddingLinesGetDistinctNumbers)
{
    test::RunPeerCopies(QStringLiteral("StatementLinePeer.DISABLED_AddsItsLines"), 2,
                        [&](int copy) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store->path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())},
                                    {QLatin1String(kCopyVariable), QString::number(copy)}};
                        });
    QList<int> numbers;
    for (const UserStatementLine& l :
         ReadStatementLines(store->connection(), QStringLiteral("2"), QStringLiteral("01")))
        numbers << l.line;
    // Sorted so that the check concerns the numbers alone, whatever order the lines are read in. A
    // repeated number or a gap would break the equality with 1 to 60.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= 2 * kLinesPerPeer; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
}

// The TEST_P cases above run only through an instantiation, which supplies the engines as their
// parameter.
ZAV_INSTANTIATE_ENGINE_SUITE(StatementTablesStore);

} // namespace statement_tables_test
