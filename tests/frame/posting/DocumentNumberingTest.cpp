// Document numbering on a real company-year: the next number of a series
// under the counter row's lock, the counter given back only for the last
// number, the rollback of an unsaved header, the refusals, and two processes
// numbering the same source at once.
#include "frame/posting/DocumentNumbering.h"

#include "frame/data/FiscalYearSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnitOfWork.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace document_numbering_test {

using namespace zav;

namespace {

// Each code is paired in SetUp with its numbering kind: 01 with kind 1, counted in the row of the
// month, 02 with kind 2, counted in row 13, and 03 with kind 0, whose numbers are typed by hand.
// The tests pass code and kind separately, so the pairs must be kept in step.
const QString kMonthly = QStringLiteral("01");
const QString kYearly = QStringLiteral("02");
const QString kManual = QStringLiteral("03");

// Gives each test its own company-year with three sources. The calls under test share the open
// counters table, while the helpers open a table of their own for each read or write, so the
// assertions see what was stored and not what counters happens to have buffered.
class DocumentNumberingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, and gtest then does not run the test body on a
        // half-built company.
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        ASSERT_TRUE(inst.addCompanyYear(QStringLiteral("000001"), 2024));
        folder = FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000001"), 2024);
        // The folder must be set before addSource, because the tables are opened through this
        // connection.
        connection.setConnectPath(folder);
        addSource(kMonthly, QStringLiteral("1"));
        addSource(kYearly, QStringLiteral("2"));
        addSource(kManual, QStringLiteral("0"));
        // Opened last, once the counter rows of the three sources are stored. Several tests check
        // the state of this same table after a call, so it has to stay open for the whole test.
        counters = openTable(QStringLiteral("TBLFTEHI.DBF"));
        // Drops what the setup may have recorded, as the tests take an empty list to mean that the
        // numbering itself showed nothing.
        dialogs.clear();
    }

    // The caller owns the table, which keeps a pointer to the connection and so must be destroyed
    // before it.
    std::unique_ptr<data::Table> openTable(const QString& name)
    {
        auto table = std::make_unique<data::Table>(&connection);
        table->setTableName(name);
        table->open();
        return table;
    }

    // A source of the voucher class with its thirteen counter rows at zero.
    void addSource(const QString& code, const QString& kind)
    {
        auto sources = openTable(QStringLiteral("TBLPARFT.DBF"));
        sources->append();
        sources->fieldByName(QStringLiteral("CDGOFTE"))->setAsString(code);
        sources->fieldByName(QStringLiteral("DESCFTE"))->setAsString(QStringLiteral("NOTAS ") + code);
        sources->fieldByName(QStringLiteral("CLASFTE"))->setAsInteger(2);
        sources->fieldByName(QStringLiteral("TIPOCONS"))->setAsString(kind);
        sources->post();
        auto rows = openTable(QStringLiteral("TBLFTEHI.DBF"));
        // Months 1 to 12 and the extra row 13, which serves yearly numbering and the closing
        // period.
        for (int month = 1; month <= 13; ++month) {
            rows->append();
            rows->fieldByName(QStringLiteral("CDGOFTE"))->setAsString(code);
            rows->fieldByName(QStringLiteral("MES"))->setAsInteger(month);
            rows->post();
        }
    }

    // Returns a freshly opened table standing on the row of the source and month. The check is an
    // EXPECT because a gtest ASSERT can only be used in a function returning void.
    std::unique_ptr<data::Table> counterRow(const QString& source, int month)
    {
        auto rows = openTable(QStringLiteral("TBLFTEHI.DBF"));
        EXPECT_TRUE(rows->locate(QStringLiteral("CDGOFTE;MES"), QVariantList{source, month}));
        return rows;
    }

    // The series picks the column: series 3 is stored in ULTFTE3. The value is the last number
    // used without its series digit, so 41 in ULTFTE1 stands for 100041.
    void setCounter(const QString& source, int month, int series, double value)
    {
        auto rows = counterRow(source, month);
        rows->edit();
        rows->fieldByName(QStringLiteral("ULTFTE") + QString::number(series))->setAsFloat(value);
        rows->post();
    }

    double counter(const QString& source, int month, int series)
    {
        return counterRow(source, month)->fieldByName(QStringLiteral("ULTFTE") + QString::number(series))->asFloat();
    }

    // Takes a number in a unit of work of its own, which is finished before the number is
    // returned, so a counter() call right after it reads the raised value. A refusal passes
    // through to the caller as an exception.
    QString take(const QString& source, const QString& kind, const QString& typed, int month)
    {
        QString number;
        data::UnitOfWork::run(*connection.store(),
                              [&] { number = TakeNextDocumentNumber(*counters, source, kind, typed, month); });
        return number;
    }

    test::ScriptedDialogs dialogs;
    test::TestInstallation inst;
    QString folder;
    data::Connection connection;
    // Declared after the connection, so that it is destroyed first.
    std::unique_ptr<data::Table> counters;
};

TEST(DocumentNumberingRules, PrefixCounterMonthAndManualNumber)
{
    struct Case
    {
        const char* kind;
        const char* sessionMonth;
        const char* prefix;
        int counterMonth;
    };
    // Kind 1 uses the session month for both results, and "3" is padded to "03". Kind 2 counts in
    // row 13 with prefix "00", except in session month 13, where the prefix is "13" too. Kind 0
    // keeps "00" even there.
    const Case cases[] = {
        {"1", "03", "03", 3},  {"1", "3", "03", 3},   {"1", "12", "12", 12}, {"2", "03", "00", 13},
        {"2", "13", "13", 13}, {"0", "03", "00", 13}, {"0", "13", "00", 13},
    };
    for (const Case& c : cases) {
        const QString kind = QString::fromLatin1(c.kind);
        const QString month = QString::fromLatin1(c.sessionMonth);
        EXPECT_EQ(DocumentPrefix(kind, month), QString::fromLatin1(c.prefix)) << c.kind << " " << c.sessionMonth;
        EXPECT_EQ(CounterMonth(kind, month.toInt()), c.counterMonth) << c.kind << " " << c.sessionMonth;
    }

    // A positive number is padded to six digits, so "25" becomes "000025". Zeros, blanks and text
    // with letters come back as typed, which leaves them for the above-zero check to refuse.
    const QStringList typed = {"25", "1", "99999", "123456", "0", "000", "", "12a"};
    const QStringList stored = {"000025", "000001", "099999", "123456", "0", "000", "", "12a"};
    for (int i = 0; i < typed.size(); ++i)
        EXPECT_EQ(NormaliseManualNumber(typed[i]), stored[i]) << typed[i].toStdString();

    // Leading zeros do not matter, only the value: "000025" passes and "000000" does not. Text
    // that is not wholly digits, such as "1a" or "-5", is refused as well.
    EXPECT_TRUE(DocumentNumberAboveZero(QStringLiteral("000025")));
    EXPECT_TRUE(DocumentNumberAboveZero(QStringLiteral("100042")));
    for (const char* refused : {"0", "000000", "", "  ", "-5", "1a"})
        EXPECT_FALSE(DocumentNumberAboveZero(QString::fromLatin1(refused))) << refused;
}

// The number is the series digit followed by the raised counter in five digits: 41 becomes 42 and
// gives 100042. Row 13 is seeded with a different value, 7, so a count in the wrong row would
// show.
TEST_F(DocumentNumberingTest, TakesTheNextNumberOfTheSeriesInTheSourcesCounterRow)
{
    setCounter(kMonthly, 3, 1, 41);
    setCounter(kMonthly, 13, 1, 7);
    setCounter(kYearly, 13, 2, 6);

    EXPECT_EQ(take(kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3), QStringLiteral("100042"));
    EXPECT_EQ(counter(kMonthly, 3, 1), 42);
    EXPECT_EQ(counter(kMonthly, 13, 1), 7);
    EXPECT_EQ(counter(kMonthly, 3, 2), 0);

    // Yearly numbering counts in row 13 whatever the period.
    EXPECT_EQ(take(kYearly, QStringLiteral("2"), QStringLiteral("2"), 13), QStringLiteral("200007"));
    // ULTFTE2 of row 13 goes from 6 to 7 and then to 8, although this second call passes month 5.
    EXPECT_EQ(take(kYearly, QStringLiteral("2"), QStringLiteral("2"), 5), QStringLiteral("200008"));
    EXPECT_EQ(counter(kYearly, 13, 2), 8);
    // The row of the month passed in must stay untouched for a yearly source.
    EXPECT_EQ(counter(kYearly, 5, 2), 0);

    // Only the first character is the series.
    EXPECT_EQ(take(kMonthly, QStringLiteral("1"), QStringLiteral("9  "), 4), QStringLiteral("900001"));
    // The shared table must not be left in edit state, or the next call on it would start from an
    // unfinished change.
    EXPECT_EQ(counters->state(), data::DatasetState::Browse);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(DocumentNumberingTest, RefusesWithoutCounterRowFullCounterOrSeriesDigit)
{
    // The highest value that fits the five digits after the series; the next one would need a
    // sixth.
    setCounter(kMonthly, 3, 1, 99999);
    struct Case
    {
        QString source;
        QString typed;
        int month;
        QString message;
    };
    // One row per refusal: source 09 has no counter rows, series 1 is full in month 3, "A" is no
    // digit, and an empty text has no first character to take a series from.
    const Case cases[] = {
        {QStringLiteral("09"), QStringLiteral("1"), 3, kNoCounterRowMessage},
        {kMonthly, QStringLiteral("1"), 3, kCounterFullMessage.arg(QStringLiteral("1"), kMonthly)},
        {kMonthly, QStringLiteral("A"), 3, kSeriesNotDigitMessage},
        {kMonthly, QString(), 3, kSeriesNotDigitMessage},
    };
    for (const Case& c : cases) {
        // The refusal is caught outside the unit of work in take(), so the unit has already been
        // left when the texts are compared.
        const RuleMessages refusal =
            test::RefusalMessages([&] { take(c.source, QStringLiteral("1"), c.typed, c.month); });
        EXPECT_EQ(test::Texts(refusal), QStringList{c.message});
        EXPECT_EQ(refusal.value(0).icon, MsgIcon::Error);
        // All cases share one table, so a refusal that left it editing would disturb the cases
        // after it.
        EXPECT_FALSE(counters->isEditing());
    }
    // The full counter is neither raised nor wrapped round to zero.
    EXPECT_EQ(counter(kMonthly, 3, 1), 99999);
    // A caller that names what it numbers gives its own text for the missing row.
    const QString own = QStringLiteral("No Existe histórico de consecutivo para Generar la Orden de Compra");
    EXPECT_EQ(test::Refusal([&] {
                  data::UnitOfWork::run(*connection.store(), [&] {
                      TakeNextDocumentNumber(*counters, QStringLiteral("09"), QStringLiteral("2"),
                                             QStringLiteral("1"), 13, own);
                  });
              }),
              QStringList{own});
    // Refusals reach the caller as messages in an exception; the numbering opens no dialog itself.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Another series of the same row still numbers.
    EXPECT_EQ(take(kMonthly, QStringLiteral("1"), QStringLiteral("2"), 3), QStringLiteral("200001"));
}

// Counter and header are written in the same unit of work, so they are kept or undone together.
TEST_F(DocumentNumberingTest, AHeaderRolledBackAfterTakingItsNumberGivesTheNumberBack)
{
    setCounter(kMonthly, 3, 1, 41);
    auto headers = openTable(QStringLiteral("TBLKONDC.DBF"));
    EXPECT_THROW(data::UnitOfWork::run(*connection.store(),
                                       [&] {
                                           const QString number = TakeNextDocumentNumber(
                                               *counters, kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3);
                                           EXPECT_EQ(number, QStringLiteral("100042"));
                                           headers->append();
                                           headers->fieldByName(QStringLiteral("FNTEDCT"))->setAsString(kMonthly);
                                           headers->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(number);
                                           headers->post();
                                           // Thrown after both the counter and the header have
                                           // been posted, so the rollback has two finished writes
                                           // to undo.
                                           throw std::runtime_error("header save failed");
                                       }),
                 std::runtime_error);

    EXPECT_EQ(counter(kMonthly, 3, 1), 41);
    EXPECT_EQ(openTable(QStringLiteral("TBLKONDC.DBF"))->recordCount(), 0);
    // Uses the same counters table as the failed attempt. If it still worked from the 42 it had
    // posted before the rollback, this would give 100043.
    EXPECT_EQ(take(kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3), QStringLiteral("100042"));
}

// A number is given back only when its last five digits equal the counter of its series. Lowering
// the counter for an earlier number would issue the later ones again.
TEST_F(DocumentNumberingTest, ReleaseGivesBackOnlyTheLastNumberOfItsSeries)
{
    struct Case
    {
        const char* what;
        QString source;
        QString kind;
        QString number;
        QString prefix;
        int month;
        double before;
        double after;
    };
    // In the first case 42 matches the counter, which drops to 41. In the second, 40 is below 42
    // and nothing moves. 300005 with prefix "07" lowers series 3 in row 7 from 5 to 4. Kind 0
    // keeps its counter at 3 though the number matches.
    const Case cases[] = {
        {"last monthly number", kMonthly, "1", "100042", "03", 3, 42, 41},
        {"earlier number leaves a gap", kMonthly, "1", "100040", "03", 3, 42, 42},
        {"month of the prefix", kMonthly, "1", "300005", "07", 7, 5, 4},
        {"yearly counts in row 13", kYearly, "2", "100010", "00", 13, 10, 9},
        {"manual numbering keeps the counter", kManual, "0", "100003", "00", 13, 3, 3},
        {"not a number", kMonthly, "1", "1ABCDE", "03", 3, 8, 8},
    };
    // The window keeps its counter rows filtered to the session period.
    counters->setFilter(QStringLiteral("MES = :mes OR MES = 13"), {{QStringLiteral("mes"), 3}});
    // With the filter on, only rows 3 and 13 are visible. The case with prefix "07" needs row 7,
    // so the release has to reach past the filter and then put it back.
    counters->setFiltered(true);
    for (const Case& c : cases) {
        // "1ABCDE" still yields series 1, so its counter is seeded with 8 and can be seen to stay
        // there.
        const int series = c.number.left(1).toInt();
        setCounter(c.source, c.month, series, c.before);
        data::UnitOfWork::run(*connection.store(),
                              [&] { ReleaseDocumentNumber(*counters, c.source, c.kind, c.number, c.prefix); });
        EXPECT_EQ(counter(c.source, c.month, series), c.after) << c.what;
        // Filter text, parameter and active flag are checked one by one, since the window goes on
        // using the table with the filter it had set.
        EXPECT_EQ(counters->filter(), QStringLiteral("MES = :mes OR MES = 13")) << c.what;
        EXPECT_EQ(counters->filterParams().value(QStringLiteral("mes")).toInt(), 3) << c.what;
        EXPECT_TRUE(counters->filtered()) << c.what;
        EXPECT_FALSE(counters->isEditing()) << c.what;
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// A monthly source numbered in the closing period takes its number from row
// 13 though the document is dated in December: the release goes back to row
// 13, and December's counter, which would then give a number twice, stays.
TEST_F(DocumentNumberingTest, AClosingPeriodNumberOfAMonthlySourceGoesBackToRowThirteen)
{
    // The two rows hold different values, so each result shows which row was used: row 13 goes
    // from 4 to 5 and back to 4, while row 12 stays at 7.
    setCounter(kMonthly, 12, 1, 7);
    setCounter(kMonthly, 13, 1, 4);
    const QString number = take(kMonthly, QStringLiteral("1"), QStringLiteral("1"), 13);
    EXPECT_EQ(number, QStringLiteral("100005"));
    // The release below is handed this prefix as a literal; it is what leads back to row 13.
    EXPECT_EQ(DocumentPrefix(QStringLiteral("1"), QStringLiteral("13")), QStringLiteral("13"));
    data::UnitOfWork::run(*connection.store(), [&] {
        ReleaseDocumentNumber(*counters, kMonthly, QStringLiteral("1"), number, QStringLiteral("13"));
    });
    EXPECT_EQ(counter(kMonthly, 13, 1), 4);
    EXPECT_EQ(counter(kMonthly, 12, 1), 7);
}

// Confirming accepts a number fixed beforehand, and only if it is exactly one above the counter.
// Anything else returns false and leaves the counter alone, without a refusal.
TEST_F(DocumentNumberingTest, ConfirmRaisesTheCounterOnlyForTheNextNumberOfTheSeries)
{
    struct Case
    {
        const char* what;
        QString source;
        QString kind;
        QString number;
        int month; // the month the caller confirms in
        int row;   // the counter row that moves
        double before;
        double after;
        bool confirmed;
    };
    // With the counter at 41 only 100042 is confirmed; 100045 would skip numbers and 100041 is
    // used already. The yearly case is confirmed in month 5 but moves row 13. The manual case
    // moves the row of month 4, whereas CounterMonth gives 13 for kind 0.
    const Case cases[] = {
        {"the next monthly number", kMonthly, "1", "100042", 3, 3, 41, 42, true},
        {"a number further on", kMonthly, "1", "100045", 3, 3, 41, 41, false},
        {"the number already issued", kMonthly, "1", "100041", 3, 3, 41, 41, false},
        {"another series", kMonthly, "1", "200001", 3, 3, 0, 1, true},
        {"yearly numbering counts in row 13", kYearly, "2", "100008", 5, 13, 7, 8, true},
        {"manual numbering keeps the month's row", kManual, "0", "100004", 4, 4, 3, 4, true},
        {"not digits", kMonthly, "1", "1ABCDE", 3, 3, 8, 8, false},
    };
    for (const Case& c : cases) {
        const int series = c.number.left(1).toInt();
        // Seeds the row expected to move, which for yearly numbering is not the month handed to
        // the call.
        setCounter(c.source, c.row, series, c.before);
        bool confirmed = false;
        data::UnitOfWork::run(*connection.store(), [&] {
            confirmed = ConfirmDocumentNumber(*counters, c.source, c.kind, c.number, c.month);
        });
        EXPECT_EQ(confirmed, c.confirmed) << c.what;
        EXPECT_EQ(counter(c.source, c.row, series), c.after) << c.what;
        EXPECT_FALSE(counters->isEditing()) << c.what;
    }
    // Starts as true, so the false checked below can only come from the call.
    bool confirmed = true;
    data::UnitOfWork::run(*connection.store(), [&] {
        confirmed =
            ConfirmDocumentNumber(*counters, QStringLiteral("09"), QStringLiteral("1"), QStringLiteral("100001"), 3);
    });
    EXPECT_FALSE(confirmed) << "a source without counter rows";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(DocumentNumberingTest, ACounterRowAnotherProcessHoldsReachesTheUnitOfWorkAsALockConflict)
{
    setCounter(kMonthly, 3, 1, 41);
    // The peer is told which row to hold by its record number, so the row is located here first.
    const qint64 recNo = counterRow(kMonthly, 3)->recNo();
    test::LockPeer peer(connection.store()->dialect().engine());
    ASSERT_TRUE(peer.start(
        {QStringLiteral("hold-row"), folder, QStringLiteral("TBLFTEHI"), QString::number(recNo), QStringLiteral("0")}));
    // The row has to be held before the first attempt, or the take could go through and the test
    // would prove nothing.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    {
        // A plain transaction lets the lock error be checked right where the call raises it. The
        // block ends without a commit, before the release is tried.
        data::Transaction unit(*connection.store());
        EXPECT_THROW(TakeNextDocumentNumber(*counters, kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3),
                     data::LockError);
        EXPECT_FALSE(counters->isEditing());
    }
    // A release meeting the held row keeps the counter, silently.
    data::UnitOfWork::run(*connection.store(), [&] {
        ReleaseDocumentNumber(*counters, kMonthly, QStringLiteral("1"), QStringLiteral("100041"), QStringLiteral("03"));
    });
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    // Ends the process holding the row, so that the take below can lock it.
    peer.kill();

    // Shows that neither attempt changed the counter: had the release gone through, it would have
    // dropped from 41 to 40 and this number would be 100041.
    EXPECT_EQ(take(kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3), QStringLiteral("100042"));
}

// --- Two processes saving vouchers on one monthly source --------------------

constexpr int kVouchersPerPeer = 200;
// The child runs a gtest case, which takes no arguments, so the store's folder and engine are
// handed over in its environment.
const char* const kFolderVariable = "ZAV_NUMBERING_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_NUMBERING_PEER_ENGINE";

// Returns the text of a table's definition. Definitions can be joined to create a store with
// several tables.
QString dictionary(const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Run only as a child of the test below: saves its vouchers, each header
// numbered and posted in one unit of work.
TEST(DocumentNumberingConcurrencyTest, DISABLED_PeerSavesItsVouchers)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // The DISABLED_ prefix keeps the case out of normal runs. This check also covers a run that
    // includes disabled tests, where no parent has set the folder.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine has to be chosen before the connection opens the folder.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;

    data::Connection connection;
    connection.setConnectPath(folder);
    data::Table counters(&connection), headers(&connection);
    counters.setTableName(QStringLiteral("TBLFTEHI.DBF"));
    headers.setTableName(QStringLiteral("TBLKONDC.DBF"));
    auto store = connection.store();
    data::UnitOfWork::run(*store, [&] {
        counters.open();
        headers.open();
    });
    // A separate unit of work for each voucher frees the counter row between vouchers, so the two
    // processes can take turns.
    for (int i = 0; i < kVouchersPerPeer; ++i) {
        data::UnitOfWork::run(*store, [&] {
            // The counter row stays locked until the unit ends, so the other process cannot read
            // the same value before this header is stored.
            const QString number =
                TakeNextDocumentNumber(counters, kMonthly, QStringLiteral("1"), QStringLiteral("1"), 3);
            ASSERT_TRUE(DocumentNumberAboveZero(number)) << dialogs.texts().join('|').toStdString();
            headers.append();
            headers.fieldByName(QStringLiteral("FNTEDCT"))->setAsString(kMonthly);
            headers.fieldByName(QStringLiteral("PREFDCT"))->setAsString(QStringLiteral("03"));
            headers.fieldByName(QStringLiteral("CBTEDCT"))->setAsString(number);
            headers.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(QDate(2024, 3, 1));
            // Takes the table out of insert state and passes the error on. Swallowing it would let
            // the unit keep the raised counter without a header, leaving a gap.
            try {
                headers.post();
            } catch (...) {
                headers.cancel();
                throw;
            }
        });
    }
}

// Parameterised by store engine, so the same race is run on each engine of the suite.
class DocumentNumberingConcurrency : public test::StoreEngineTest
{
};

TEST_P(DocumentNumberingConcurrency, TwoProcessesSavingVouchersGetDistinctConsecutiveNumbers)
{
    test::TempStore store(engine(), dictionary(QStringLiteral("TBLFTEHI")) + dictionary(QStringLiteral("TBLKONDC")));
    QList<QVariantList> rows;
    // Only source and month are filled in; the counters are left to their initial value, from
    // which the first number is expected to be 100001.
    for (int month = 1; month <= 13; ++month)
        rows << QVariantList{kMonthly, month};
    store.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES")}, rows);

    // The text must match the suite and case name of the peer test above, so renaming one means
    // changing the other. The checks below rely on both copies having finished.
    test::RunPeerCopies(QStringLiteral("DocumentNumberingConcurrencyTest.DISABLED_PeerSavesItsVouchers"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });

    auto headers = store.openTable(QStringLiteral("TBLKONDC"));
    QStringList numbers;
    for (headers->first(); !headers->eof(); headers->next())
        numbers << headers->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    // The headers of the two processes are interleaved in the table. The numbers all have six
    // digits, so sorting them as text also sorts them by value.
    numbers.sort();
    QStringList expected;
    // With 200 vouchers from each of two processes this runs from 100001 to 100400. Comparing
    // whole lists catches a duplicate, a gap and a missing header alike.
    for (int n = 1; n <= 2 * kVouchersPerPeer; ++n)
        expected << QStringLiteral("1%1").arg(n, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);

    auto counters = store.openTable(QStringLiteral("TBLFTEHI"));
    ASSERT_TRUE(counters->locate(QStringLiteral("CDGOFTE;MES"), QVariantList{kMonthly, 3}));
    // The peers number in month 3, so row 3 must end at 400, the same count as the headers.
    EXPECT_EQ(counters->fieldByName(QStringLiteral("ULTFTE1"))->asFloat(), 2 * kVouchersPerPeer);
}

// A TEST_P case runs only once its suite has been instantiated with parameters.
ZAV_INSTANTIATE_ENGINE_SUITE(DocumentNumberingConcurrency);

} // namespace

} // namespace document_numbering_test
