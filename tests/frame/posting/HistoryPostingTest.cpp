/*
 * Posts debits and credits to yearly history rows in a temporary store and checks the columns they
 * leave behind. The fixture opens one history table; post() builds a movement and applies it, and
 * row() copies the account's row so that states before and after can be compared. The tests cover
 * the balance carried from month to month, the separate columns of closing period 13, reversals,
 * refusals with their rollback, and direct changes to named fields. A last test compares random
 * movements with sums kept in whole cents.
 */
#include "frame/posting/HistoryPosting.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>
#include <random>

namespace history_posting_test {

using namespace zav;

namespace {

// Returns a table's definition as text, which lets the fixture join several of them and reuse one
// layout under another name.
QString dictionary(const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

using Row = QMap<QString, QVariant>;

// Copies every field of the current row by name, so two states can be compared as a whole and a
// column nobody thought of still counts.
Row snapshot(data::Table& t)
{
    Row row;
    for (const data::Field* f : t.fields())
        row.insert(f->fieldName(), f->value());
    return row;
}

// QMap walks its keys in sorted order, so the names come out alphabetically and the expected lists
// must be written that way, with MCR12 before MDB12.
QStringList changedColumns(const Row& before, const Row& after)
{
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            changed << it.key();
    }
    return changed;
}

class HistoryPostingTest : public ::testing::Test
{
protected:
    HistoryPostingTest()
        : store(dictionary(QStringLiteral("TBLKONHI")) + dictionary(QStringLiteral("TBLKONTH")) +
                dictionary(QStringLiteral("TBLPRVHI")) +
                // The same layout under a name without a closing period.
                dictionary(QStringLiteral("TBLKONHI")).replace(QStringLiteral("TBLKONHI"), QStringLiteral("TBLOTRHI")))
    {
        // gParams is global to the test program; the destructor puts the saved copy back so that
        // later tests do not inherit these settings.
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        gParams.Month = QStringLiteral("03");
        konhi = table(QStringLiteral("TBLKONHI.DBF"));
    }
    ~HistoryPostingTest() override { gParams = saved; }

    // The table points to the store's connection, so it must not outlive the store.
    std::unique_ptr<data::Table> table(const QString& name)
    {
        auto t = std::make_unique<data::Table>(&store.connection());
        t->setTableName(name);
        t->open();
        return t;
    }

    // A movement of the keyed row.
    static HistoryMovement movement(const QString& keyFields, const QVariantList& keys, const QString& month,
                                    double debit, double credit, PostingSign sign = PostingSign::Add,
                                    bool closing = false)
    {
        HistoryMovement m;
        m.keyFields = keyFields;
        m.keys = keys;
        m.month = month;
        m.debit = debit;
        m.credit = credit;
        m.sign = sign;
        m.closing = closing;
        return m;
    }
    // Posts to the shared table under account 1105 unless told otherwise. The month is text, "01"
    // to "13", and the closing flag only has a meaning for "13".
    void post(const QString& month, double debit, double credit, PostingSign sign = PostingSign::Add,
              bool closing = false, const QString& account = QStringLiteral("1105"))
    {
        PostHistoryMovement(*konhi, movement(QStringLiteral("CDGOCTA"), {account}, month, debit, credit, sign, closing),
                            context);
    }

    // Leaves the table standing on the account's row and returns a copy that later postings do not
    // change.
    Row row(const QString& account = QStringLiteral("1105"))
    {
        EXPECT_TRUE(konhi->locate(QStringLiteral("CDGOCTA"), account));
        return snapshot(*konhi);
    }

    Parametros saved;
    // The session the movements are posted for: its user stamps new rows,
    // its decimals round the amounts.
    const PostingContext context{QStringLiteral("03"), QStringLiteral("ANA"), 2};
    test::ScriptedDialogs dialogs;
    test::TempStore store;
    // Declared after the store, so it is destroyed before the connection it uses.
    std::unique_ptr<data::Table> konhi;
};

// SANnn is the balance a month starts with. A debit of 100 in month 3 therefore leaves SAN01 to
// SAN03 at zero and puts 100 into SAN04 to SAN12 and into SALDO.
TEST_F(HistoryPostingTest, FirstPostingCreatesTheRowAndCarriesTheBalanceForward)
{
    post(QStringLiteral("03"), 100, 0);
    const Row r = row();
    EXPECT_EQ(r[QStringLiteral("USER")].toString(), QStringLiteral("ANA"));
    EXPECT_EQ(r[QStringLiteral("MDB03")].toDouble(), 100);
    for (const char* zero : {"SAN01", "SAN02", "SAN03", "MCR03", "CLOSE", "MDBCLOSE"})
        EXPECT_EQ(r[QLatin1String(zero)].toDouble(), 0) << zero;
    for (int k = 4; k <= 12; ++k)
        EXPECT_EQ(r[QStringLiteral("SAN%1").arg(k, 2, 10, QLatin1Char('0'))].toDouble(), 100) << k;
    EXPECT_EQ(r[QStringLiteral("SALDO")].toDouble(), 100);
}

TEST_F(HistoryPostingTest, PostingThenReversingRestoresEveryColumn)
{
    struct Case
    {
        const char* month;
        bool closing;
    };
    // Takes the first month, one in the middle, the last, and the closing period with its flag.
    // Period 13 without the flag is left out, because it resets columns instead of adding to them
    // and so cannot be reversed.
    const Case cases[] = {{"01", false}, {"07", false}, {"12", false}, {"13", true}};
    // Puts amounts with cents into the row first, so that a reversal which merely cleared the
    // columns would be noticed.
    post(QStringLiteral("02"), 250.10, 40.05);
    post(QStringLiteral("13"), 12.5, 3, PostingSign::Add, true);
    for (const Case& c : cases) {
        const Row before = row();
        post(QLatin1String(c.month), 1234.56, 0.01, PostingSign::Add, c.closing);
        // Without this check, a posting that did nothing would pass as correctly reversed.
        EXPECT_NE(row(), before) << c.month;
        post(QLatin1String(c.month), 1234.56, 0.01, PostingSign::Remove, c.closing);
        EXPECT_EQ(row(), before) << c.month;
    }
}

// No later month is left to carry a balance into, so no SAN column changes. SALDO goes from 80 -
// 20 = 60 to 60 + 10 - 3 = 67.
TEST_F(HistoryPostingTest, MonthTwelveTouchesOnlyItsColumnsAndSaldo)
{
    post(QStringLiteral("05"), 80, 20);
    const Row before = row();
    post(QStringLiteral("12"), 10, 3);
    EXPECT_EQ(changedColumns(before, row()),
              (QStringList{QStringLiteral("MCR12"), QStringLiteral("MDB12"), QStringLiteral("SALDO")}));
    EXPECT_EQ(row()[QStringLiteral("SALDO")].toDouble(), 67);
}

// CLOSE holds the closing movement alone, 30 - 500 = -470, and leaves out the 500 posted in month
// 4. SALDO and the month columns stay as they were.
TEST_F(HistoryPostingTest, ClosingPeriodWithTheFlagPostsTheClosingColumnsOnly)
{
    post(QStringLiteral("04"), 500, 0);
    const Row before = row();
    post(QStringLiteral("13"), 30, 500, PostingSign::Add, true);
    const Row after = row();
    EXPECT_EQ(changedColumns(before, after),
              (QStringList{QStringLiteral("CLOSE"), QStringLiteral("MCRCLOSE"), QStringLiteral("MDBCLOSE")}));
    EXPECT_EQ(after[QStringLiteral("CLOSE")].toDouble(), -470);
}

// Without the flag the amounts 77 and 11 are ignored and both signs do the same: the closing debit
// and credit go to zero and CLOSE takes the year-end balance of 500 in place of -470.
TEST_F(HistoryPostingTest, ClosingPeriodWithoutTheFlagResetsToTheYearEndBalance)
{
    post(QStringLiteral("04"), 500, 0);
    post(QStringLiteral("13"), 30, 500, PostingSign::Add, true);
    for (PostingSign op : {PostingSign::Add, PostingSign::Remove}) {
        post(QStringLiteral("13"), 77, 11, op, false);
        const Row r = row();
        EXPECT_EQ(r[QStringLiteral("MDBCLOSE")].toDouble(), 0);
        EXPECT_EQ(r[QStringLiteral("MCRCLOSE")].toDouble(), 0);
        EXPECT_EQ(r[QStringLiteral("CLOSE")].toDouble(), 500);
        EXPECT_EQ(r[QStringLiteral("SALDO")].toDouble(), 500);
    }
}

// The table name decides whether there is a closing period. This table has the closing columns
// too, yet the movement lands in month 12 even with the flag set: 40 - 15 = 25 in SALDO and
// nothing in MDBCLOSE.
TEST_F(HistoryPostingTest, TableWithoutClosingPeriodTakesMonthThirteenAsTwelve)
{
    auto other = table(QStringLiteral("TBLOTRHI.DBF"));
    PostHistoryMovement(*other,
                        movement(QStringLiteral("CDGOCTA"), {QStringLiteral("1105")}, QStringLiteral("13"), 40, 15,
                                 PostingSign::Add, true),
                        context);
    ASSERT_TRUE(other->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105")));
    EXPECT_EQ(other->fieldByName(QStringLiteral("MDB12"))->asFloat(), 40);
    EXPECT_EQ(other->fieldByName(QStringLiteral("MCR12"))->asFloat(), 15);
    EXPECT_EQ(other->fieldByName(QStringLiteral("SALDO"))->asFloat(), 25);
    EXPECT_EQ(other->fieldByName(QStringLiteral("MDBCLOSE"))->asFloat(), 0);
}

TEST_F(HistoryPostingTest, ClosingPeriodIsFoundWithOrWithoutTheExtension)
{
    // Fixes the size and the end of the list, so adding a history table means changing this test
    // as well.
    EXPECT_EQ(HistoryTableNames().size(), 12);
    EXPECT_EQ(HistoryTableNames().last(), QStringLiteral("TBLINVRC.DBF"));
    // The lookup ignores case and accepts a name without .DBF.
    for (const char* name : {"TBLKONHI.DBF", "tblkonhi.dbf", "TBLKONHI", "TBLINVRC"})
        EXPECT_TRUE(HasClosingPeriod(QLatin1String(name))) << name;
    EXPECT_FALSE(HasClosingPeriod(QStringLiteral("TBLOTRHI.DBF")));
}

// Only an added movement may create a row. Removing from a missing key is refused with a message
// that carries the table name.
TEST_F(HistoryPostingTest, ReversalOfAMissingKeyShowsItsMessageAndWritesNothing)
{
    EXPECT_EQ(test::Refusal([&] { post(QStringLiteral("03"), 10, 0, PostingSign::Remove); }),
              QStringList{QStringLiteral("Histórico de TBLKONHI.DBF No Existe")});
    EXPECT_EQ(konhi->recordCount(), 0);
}

TEST_F(HistoryPostingTest, FailedPostingRollsBackTheWholeLine)
{
    auto konth = table(QStringLiteral("TBLKONTH.DBF"));
    {
        // Spans both postings of the line. The first one succeeds and creates a row; the second is
        // refused, and the block ends without a commit, which must undo the first as well.
        data::Transaction line(*store.store());
        post(QStringLiteral("03"), 10, 0);
        EXPECT_EQ(test::Refusal([&] {
                      PostHistoryMovement(*konth,
                                          movement(QStringLiteral("CDGOCTA;NITBCTA"),
                                                   {QStringLiteral("1105"), QStringLiteral("900")},
                                                   QStringLiteral("03"), 10, 0, PostingSign::Remove),
                                          context);
                  }).size(),
                  1);
    }
    EXPECT_TRUE(dialogs.requests().isEmpty());
    // Reads the rows again, since this table made the insert itself before it was rolled back.
    konhi->refresh();
    EXPECT_EQ(konhi->recordCount(), 0);
}

// Both mistakes are refused before a row is created: a month beyond 13, and a number of key values
// that differs from the number of key fields.
TEST_F(HistoryPostingTest, BadMonthOrKeyIsRefusedWithoutWriting)
{
    EXPECT_EQ(test::Refusal([&] { post(QStringLiteral("14"), 10, 0); }).size(), 1);
    // Two key fields and one value.
    EXPECT_EQ(test::Refusal([&] {
                  PostHistoryMovement(*konhi,
                                      movement(QStringLiteral("CDGOCTA;NITBCTA"), {QStringLiteral("1105")},
                                               QStringLiteral("03"), 10, 0),
                                      context);
              }).size(),
              1);
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_EQ(konhi->recordCount(), 0);
}

// The keys are given as supplier before account. Each value must end up in the field named at its
// position in the key list, whatever the column order of the table. A credit of 90 alone gives a
// balance of -90.
TEST_F(HistoryPostingTest, NewRowGetsItsKeyByNameWhateverTheOrderOfTheKeyFields)
{
    auto prvhi = table(QStringLiteral("TBLPRVHI.DBF"));
    PostHistoryMovement(*prvhi,
                        movement(QStringLiteral("CDGOPRV;CDGOCTA"), {QStringLiteral("P01"), QStringLiteral("2205")},
                                 QStringLiteral("03"), 0, 90),
                        context);
    ASSERT_EQ(prvhi->recordCount(), 1);
    prvhi->first();
    EXPECT_EQ(prvhi->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205"));
    EXPECT_EQ(prvhi->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P01"));
    EXPECT_EQ(prvhi->fieldByName(QStringLiteral("SALDO"))->asFloat(), -90);
}

// The debit is rounded to 10.00 and the credit to 0.01, which gives 9.99. Taking the difference
// first would give 9.998, rounded to 10.00, and the balance would no longer agree with its own
// columns.
TEST_F(HistoryPostingTest, AmountsAreRoundedToTheCompanyDecimalsBeforeEachPost)
{
    post(QStringLiteral("03"), 10.004, 0.006);
    const Row r = row();
    EXPECT_EQ(r[QStringLiteral("MDB03")].toDouble(), 10.0);
    EXPECT_EQ(r[QStringLiteral("MCR03")].toDouble(), 0.01);
    EXPECT_EQ(r[QStringLiteral("SAN04")].toDouble(), 9.99);
    EXPECT_EQ(r[QStringLiteral("SALDO")].toDouble(), 9.99);
}

// One operation character per field: R replaces USER with an empty value, + makes MDB03 10 + 5 =
// 15, and - makes MCR03 0 - 2 = -2. Adding "x" to a number, or "ZZ" to the text field USER,
// changes nothing.
TEST_F(HistoryPostingTest, DocumentFieldsReplaceAddAndLeaveTextAlone)
{
    post(QStringLiteral("03"), 10, 0);
    PostDocumentFields(
        *konhi, QStringLiteral("CDGOCTA"), QStringLiteral("1105"), 1,
        {QStringLiteral("USER"), QStringLiteral("MDB03"), QStringLiteral("MCR03"), QStringLiteral("MDB04")},
        QStringLiteral("R+-+"), {QVariant(), 5, 2, QStringLiteral("x")}, false, context);
    PostDocumentFields(*konhi, QStringLiteral("CDGOCTA"), QStringLiteral("1105"), 1, {QStringLiteral("USER")},
                       QStringLiteral("+"), {QStringLiteral("ZZ")}, false, context);
    const Row r = row();
    EXPECT_EQ(r[QStringLiteral("USER")].toString(), QString());
    EXPECT_EQ(r[QStringLiteral("MDB03")].toDouble(), 15);
    EXPECT_EQ(r[QStringLiteral("MCR03")].toDouble(), -2);
    EXPECT_EQ(r[QStringLiteral("MDB04")].toDouble(), 0);
}

// The flag before the context decides what a missing row means. With false the call is refused;
// with true the row is created, stamped with the session's user, and the amount is added to zero.
TEST_F(HistoryPostingTest, DocumentFieldsOnAMissingRowShowTheMessageOrCreateIt)
{
    EXPECT_EQ(test::Refusal([&] {
                  PostDocumentFields(*konhi, QStringLiteral("CDGOCTA"), QStringLiteral("2205"), 1,
                                     {QStringLiteral("MDB03")}, QStringLiteral("+"), {5}, false, context);
              }),
              QStringList{QStringLiteral("Documento No Existe")});
    PostDocumentFields(*konhi, QStringLiteral("CDGOCTA"), QStringLiteral("2205"), 1, {QStringLiteral("MDB03")},
                       QStringLiteral("+"), {5}, true, context);
    EXPECT_EQ(row(QStringLiteral("2205"))[QStringLiteral("MDB03")].toDouble(), 5);
    EXPECT_EQ(row(QStringLiteral("2205"))[QStringLiteral("USER")].toString(), QStringLiteral("ANA"));
}

// Movements posted one by one give what summing them directly gives.
TEST_F(HistoryPostingTest, RandomMovementsMatchTheirDirectSums)
{
    // The fixed seed gives the same movements on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const QStringList accounts = {QStringLiteral("1105"), QStringLiteral("1110"), QStringLiteral("2205")};
    QMap<QString, QList<qint64>> debit, credit; // cents per month 1..12
    for (const QString& a : accounts) {
        // Thirteen entries let the month serve as the index; entry 0 is not used.
        debit[a] = QList<qint64>(13, 0);
        credit[a] = QList<qint64>(13, 0);
    }
    struct Posted
    {
        QString account;
        int month;
        qint64 d, c;
    };
    QList<Posted> posted;
    for (int i = 0; i < 300; ++i) {
        // The list is tested first, so no number is drawn while there is nothing to reverse.
        // Afterwards about one movement in four is a reversal.
        const bool reverse = !posted.isEmpty() && random() % 4 == 0;
        Posted p;
        if (reverse) {
            // Takes the movement out of the list, so that none is reversed twice.
            p = posted.takeAt(int(random() % posted.size()));
        } else {
            p = {accounts[int(random() % accounts.size())], int(random() % 12) + 1, qint64(random() % 1000000),
                 qint64(random() % 1000000)};
            posted << p;
        }
        const int sign = reverse ? -1 : 1;
        debit[p.account][p.month] += sign * p.d;
        credit[p.account][p.month] += sign * p.c;
        post(QStringLiteral("%1").arg(p.month, 2, 10, QLatin1Char('0')), p.d / 100.0, p.c / 100.0,
             reverse ? PostingSign::Remove : PostingSign::Add, false, p.account);
    }
    // Goes back to whole cents before comparing, because sums of decimal amounts held as doubles
    // may differ in the last bits.
    auto cents = [](const QVariant& v) { return qRound64(v.toDouble() * 100); };
    for (const QString& a : accounts) {
        const Row r = row(a);
        qint64 balance = 0;
        for (int m = 1; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            // Checked before the month's own movement is added, because SANnn is the balance at
            // the start of that month.
            EXPECT_EQ(cents(r[QStringLiteral("SAN") + mm]), balance) << a.toStdString() << " " << m;
            EXPECT_EQ(cents(r[QStringLiteral("MDB") + mm]), debit[a][m]);
            EXPECT_EQ(cents(r[QStringLiteral("MCR") + mm]), credit[a][m]);
            balance += debit[a][m] - credit[a][m];
        }
        // After twelve months the running sum is the year-end balance, which SALDO must match.
        EXPECT_EQ(cents(r[QStringLiteral("SALDO")]), balance);
    }
}

} // namespace

}  // namespace history_posting_test
