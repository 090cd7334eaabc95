// The month re-posting on real company-year tables. A year is posted live
// through the landed posting code (voucher lines, stock documents of own and
// consigned stock, the closing voucher); each period is then emptied as the
// recalculation empties it and re-posted, and every history must come back
// exactly, on both engines. Tables of cases pin the rules by origin, stock
// kind and voucher that the live posting of later documents will follow.
#include "admin/rules/MonthReposting.h"

#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "partners/rules/ReceiptPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/QStringPrinter.h"
#include "support/TempStore.h"
#include "support/RepostedYear.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace month_reposting_test {

using namespace zav;
using namespace test::reposted_year;

// The rows of the live posting are the only reference here: a period is emptied, re-posted by
// MonthReposting, and the whole snapshot compared as text. The three periods run one after another
// on the same store, so the third starts from rows the first two passes rebuilt, and a difference
// left by one pass shows again in the next.
TEST_P(RepostedYear, EachPeriodRepostedGivesTheLiveRowsBack)
{
    postYear();
    // A message shown while the year is posted would mean a baseline that is not the intended one,
    // so the test stops before comparing anything with it.
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    const QString live = snapshot();
    for (int period : {2, 3, 13}) {
        emptyPeriod(period);
        // Guards the comparison below: if the emptying changed nothing, a pass that did nothing
        // would also give the live rows back.
        ASSERT_NE(snapshot(), live) << "period " << period << " was emptied";
        const RepostOutcome outcome = MonthReposting(ts->connection(), periodFor(period)).RepostMonthMovements();
        EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
        const QString rebuilt = snapshot();
        // The snapshots are taken apart only when they differ, so that a failure names the row and
        // its figures instead of printing two whole texts.
        if (rebuilt != live) {
            const QStringList a = live.split('\n');
            const QStringList b = rebuilt.split('\n');
            // The loop runs to the longer of the two lists, and value() gives an empty string past
            // the end, so rows missing from the rebuilt text and rows added to it are both told.
            // Rows are paired by position: one extra row shifts those after it, and the first
            // failure is then the one to read.
            for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
                if (a.value(i) != b.value(i)) {
                    // The row's key and the figures that differ.
                    const QStringList x = a.value(i).split(' ');
                    const QStringList y = b.value(i).split(' ');
                    QStringList differ;
                    // Fields are paired the same way, live figure first and rebuilt figure after
                    // the slash. A blank on one side means that the row or field exists only on
                    // the other.
                    for (qsizetype k = 0; k < std::max(x.size(), y.size()); ++k)
                        if (x.value(k) != y.value(k))
                            differ << x.value(k) + QStringLiteral(" / ") + y.value(k);
                    // The failure is added without ending the test, so the remaining rows and
                    // periods are still compared. The key is taken from the live row and is blank
                    // for a row only the rebuilt text has.
                    ADD_FAILURE() << "period " << period << ": " << x.mid(0, 2).join(' ').toStdString() << ": "
                                  << differ.join(", ").toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_P(RepostedYear, AFailingStatementLeavesThePeriodAsItWas)
{
    // A full year is posted first so that the pass has ledger, open document and stock rows to
    // write; a step with nothing to write could not be made to fail.
    postYear();
    // A third party and an item only the movements know, for the pass to
    // create.
    insertLines(*ts, {{"NC", "03", "000009", QDate(2024, 3, 25), kExpenses, 10, 0, "00", "", "", "N9"}});
    // March is emptied before the state is recorded. What a failed pass must leave behind is
    // therefore the emptied month, not the one posted live.
    emptyPeriod(3);
    // The row counts of the two master tables are joined to the snapshot so that a third party or
    // an item created by a pass and not rolled back changes the text as well.
    auto state = [&]() -> QString {
        QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT (SELECT COUNT(*) FROM TBLKONTC), "
                                                          "(SELECT COUNT(*) FROM TBLINVCB)"));
        q.next();
        return snapshot() + q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    };
    // Taken once, before the first failure, and compared after each one: leftovers of an early
    // step would also show in the later rounds.
    const QString before = state();
    // A write of each kind of step fails in turn: the masters, the ledger,
    // the open documents, the stock, the costs. Whichever it is, the pass's
    // unit rolls back whole.
    for (const char* step : {"INSERT INTO TBLKONTC", "\"TBLKONTH\"", "\"TBLCLIFC\"", "\"TBLINVMC\"", "VUCOSTO03"}) {
        const QString part = QString::fromLatin1(step);
        bool failed = false;
        // The observer stands in for a database error: it throws when it sees the first write
        // whose text holds the step's name. Reads of the same table are let through, since a pass
        // that stopped at a SELECT would prove nothing about undoing writes.
        ts->store()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            const bool write = sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
                               sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
            // The flag limits the throw to one statement. Whatever the store executes afterwards
            // while the error travels up must not be hit by a second one.
            if (!failed && write && sql.contains(part, Qt::CaseInsensitive)) {
                failed = true;
                throw data::DataError(QStringLiteral("fallo provocado"));
            }
        });
        // Any std::exception will do: the rule is that the error reaches the caller, not that it
        // keeps its type on the way.
        EXPECT_THROW(MonthReposting(ts->connection(), periodFor(3)).RepostMonthMovements(), std::exception) << step;
        // The observer holds references to this round's flag and text, so it has to be taken off
        // before they go out of scope. It also must not watch the queries that state() runs next.
        ts->store()->setStatementObserver({});
        // Tells the provoked error from another one: a pass that threw for its own reasons before
        // reaching this step would satisfy the expectation above but leave the flag false.
        EXPECT_TRUE(failed) << step << " was never written";
        // Compared after the rollback. The later the failing step, the more writes had already
        // been made within the unit and must be gone.
        EXPECT_EQ(state(), before) << "failing at " << step;
    }
    // Then the pass runs whole.
    dialogs.clear();
    // The same store is used after five failed passes, so this run also shows that none of them
    // left a transaction open or a row that blocks the next.
    MonthReposting(ts->connection(), periodFor(3)).RepostMonthMovements();
    // Shows that a pass which succeeds does change this state, which gives the equalities in the
    // loop their meaning.
    EXPECT_NE(state(), before);
}

// A cash receipt's or payment voucher's line on a receivable or payable
// account without a party posts as one of its concepts: live into the ledger
// histories alone. Re-posted, the month gives the same rows back, with no
// customer or supplier of an empty code.
TEST_P(RepostedYear, APartyLessPartnerLineOfAReceiptOrAPaymentIsRepostedAsItPostedLive)
{
    postYear();
    // Two balanced vouchers, 300 received in cash against customers and 200 paid to suppliers from
    // the bank. The party is left out of all four rows, and that is the case under test for the
    // customers and suppliers lines.
    const Row rows[] = {
        {"RC", "03", "000002", QDate(2024, 3, 7), kCash, 300, 0, "09"},
        {"RC", "03", "000002", QDate(2024, 3, 7), kCustomers, 0, 300, "09"},
        {"CE", "03", "000002", QDate(2024, 3, 8), kSuppliers, 200, 0, "01"},
        {"CE", "03", "000002", QDate(2024, 3, 8), kBank, 0, 200, "01"},
    };
    // One context serves the four lines, as all of them are dated in March.
    const PostingContext context = contextFor(3);
    for (const Row& r : rows) {
        header(r.source, r.prefix, r.number, r.date);
        // The voucher line, its histories and the header totals are written in one unit, so a line
        // is never stored without its posting.
        data::UnitOfWork::run(*ts->store(), [&] {
            insertLines(*ts, {r});
            VoucherLine line;
            line.source = r.source;
            line.prefix = r.prefix;
            line.number = r.number;
            line.date = r.date;
            line.voucherDate = r.date;
            line.account = r.account;
            line.debit = r.debit;
            line.credit = r.credit;
            // The account is read at the moment the plan is made, and the plan is then posted with
            // PostingSign::Add. The party code in the line stays empty from the row to the
            // histories.
            PostReceiptLine(*ledger,
                            PlanReceiptLine(line, ledger->ReadAccount(r.account), false, QString(), {},
                                            PostingSign::Add),
                            context);
            // AddToVoucherTotals is given the data set without a key and works on its current row,
            // so the header of this line's voucher has to be located first. Without it the amounts
            // could go to another voucher's totals.
            headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{r.source, r.prefix, r.number});
            AddToVoucherTotals(*headers, r.debit, r.credit, context);
        });
    }
    // This second baseline includes the four lines just posted live, on top of the year.
    const QString live = snapshot();
    // The snapshots alone would accept a row with an empty code if both the live posting and the
    // pass made one. Finding none in the live rows, together with the equality at the end, rules
    // it out for both.
    for (const char* table : {"TBLCLIHI", "TBLPRVHI"}) {
        // The party's code has a different column name in each table, hence the second argument
        // chosen by the table's name.
        QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ''")
                                               .arg(QString::fromLatin1(table),
                                                    table == QLatin1String("TBLCLIHI") ? QStringLiteral("CDGOCLI")
                                                                                       : QStringLiteral("CDGOPRV")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << table << " live";
    }
    emptyPeriod(3);
    // The pass must take the party-less lines without a message too: they are ordinary concepts of
    // the voucher, not faulty lines.
    const RepostOutcome outcome = MonthReposting(ts->connection(), periodFor(3)).RepostMonthMovements();
    EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
    EXPECT_EQ(snapshot(), live);
}

ZAV_INSTANTIATE_ENGINE_SUITE(RepostedYear);

// ---------------------------------------------------------------------------
// Tables of cases: lines written straight into TBLKONTR, one pass, the rows.

class RepostCases : public test::StoreEngineTest
{
protected:
    // GTEST_SKIP returns from SetUp, so no store is made for an engine that is not available, and
    // the test body does not run.
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        QString why;
        if (!TempStore::engineAvailable(engine(), &why))
            GTEST_SKIP() << why.toStdString();
        fresh();
    }
    void TearDown() override
    {
        // The store is let go before the base class tears down. After a skipped SetUp the pointer
        // is null and reset() does nothing.
        ts.reset();
        test::StoreEngineTest::TearDown();
    }
    void fresh()
    {
        // The old store is closed before the new one is built. With the assignment alone,
        // make_unique would open the second store while the first was still alive. The loops over
        // cases call this so that each case starts from the masters only.
        ts.reset();
        ts = std::make_unique<TempStore>(engine(), kTables);
        insertMasters(*ts);
    }
    // Nothing is emptied here, unlike in the year tests: the pass runs over whatever rows the case
    // has written, so a test that re-posts a month twice has to clear it by itself.
    RepostOutcome repost(int period) { return MonthReposting(ts->connection(), periodFor(period)).RepostMonthMovements(); }
    // The first row of a query, its values joined by '|', numbers to two
    // decimals; "none" when there is no row.
    QString row(const QString& sql, const QVariantList& values = {})
    {
        // Queries without an ORDER BY are used where the case leaves a single matching row; with
        // several, the first one would be up to the engine.
        QSqlQuery q = ts->store()->execute(sql, values);
        if (!q.next())
            return QStringLiteral("none");
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // The engines may hand the same column back as an integer or as a double. Formatting
            // both with two decimals gives one expected text for both: a count of 2 and an amount
            // of 2.0 read "2.00".
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                v.typeId() == QMetaType::LongLong;
            parts << (number ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        return parts.join(QLatin1Char('|'));
    }

    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts->store()->execute(sql, values);
        // No row gives -1, which no COUNT can return, so a query that yields nothing is not taken
        // for a count of zero.
        return q.next() ? q.value(0).toInt() : -1;
    }

    test::ScriptedDialogs dialogs;
    // The separators and the date pattern are fixed so that texts with dates or figures do not
    // depend on the settings of the machine that runs the tests.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    std::unique_ptr<TempStore> ts;
};

// Each case writes one voucher, runs the March pass and reads the four header totals. The first
// two are the plain sums of the debits and credits; the other two depend on the source, on the
// party named in the header and on the cheque.
TEST_P(RepostCases, HeaderTotalsByTheOriginOfTheVoucher)
{
    const QDate day(2024, 3, 5);
    struct Case
    {
        const char* name;
        QList<Row> lines;
        QString headerParty; // CLPRDCT
        QDate chequeDate;    // a cheque of 800 drawn for the voucher, when valid
        QString totals;      // SUDBDCT|SUCRDCT|OTDBDCT|OTCRDCT
    };
    // Traces: the cash receipt sums 500 + 200 = 700 in debits before its last line, and its
    // customer credit of 700 counts as other only when the header names nobody. For payments the
    // other credit is the 1000 paid less a cheque of 800, that is 200, and stays at 1000 when
    // there is no cheque or it is of another year. The other debit is the supplier's 1000, or 0
    // when the header names him.
    const QList<Case> cases{
        {"cash receipt: the partner lines, the debit all but the last line",
         {{"RC", "03", "000001", day, kCash, 500, 0, "09"},
          {"RC", "03", "000001", day, kBank, 200, 0, "09"},
          {"RC", "03", "000001", day, kCustomers, 0, 700, "09", "C1"}},
         {}, {}, "700.00|700.00|700.00|700.00"},
        {"cash receipt naming its customer: the other lines",
         {{"RC", "03", "000001", day, kCash, 500, 0, "09"},
          {"RC", "03", "000001", day, kBank, 200, 0, "09"},
          {"RC", "03", "000001", day, kCustomers, 0, 700, "09", "C1"}},
         "C1", {}, "700.00|700.00|700.00|0.00"},
        {"payment with a cheque, naming its supplier",
         {{"CE", "03", "000001", day, kSuppliers, 1000, 0, "01", "S1"}, {"CE", "03", "000001", day, kBank, 0, 1000, "01"}},
         "S1", QDate(2024, 3, 5), "1000.00|1000.00|0.00|200.00"},
        {"payment with a cheque, naming nobody",
         {{"CE", "03", "000001", day, kSuppliers, 1000, 0, "01", "S1"}, {"CE", "03", "000001", day, kBank, 0, 1000, "01"}},
         {}, QDate(2024, 3, 5), "1000.00|1000.00|1000.00|200.00"},
        {"payment without a cheque",
         {{"CE", "03", "000001", day, kSuppliers, 1000, 0, "01", "S1"}, {"CE", "03", "000001", day, kBank, 0, 1000, "01"}},
         {}, {}, "1000.00|1000.00|1000.00|1000.00"},
        {"payment whose cheque is of another year",
         {{"CE", "03", "000001", day, kSuppliers, 1000, 0, "01", "S1"}, {"CE", "03", "000001", day, kBank, 0, 1000, "01"}},
         {}, QDate(2023, 12, 30), "1000.00|1000.00|1000.00|1000.00"},
        {"goods receipt naming its supplier: the VAT is the other debit",
         {{"EA", "03", "000001", day, kWarehouse, 1000, 0, "11", "LOCAL"},
          {"EA", "03", "000001", day, kVat, 160, 0, "11"},
          {"EA", "03", "000001", day, kSuppliers, 0, 1160, "11", "S1"}},
         "S1", {}, "1160.00|1160.00|160.00|0.00"},
        {"a journal voucher moves no other amount",
         {{"NC", "03", "000001", day, kCash, 50, 0, "00"}, {"NC", "03", "000001", day, kBank, 0, 50, "00"}},
         {}, {}, "50.00|50.00|0.00|0.00"},
    };
    for (const Case& c : cases) {
        fresh();
        const Row& first = c.lines.first();
        // The other totals start at 9 so that the journal voucher's expected 0.00 shows they are
        // written anew and not left or added to: added to, the goods receipt's 160 would read 169.
        ts->insertRows("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "OTDBDCT", "OTCRDCT"},
                       {{first.source, first.prefix, first.number, day, c.headerParty, 9.0, 9.0}});
        // A default QDate is invalid and stands for a case without a cheque. The cheque is tied to
        // the voucher by source, prefix and number, and carries its own date, which is what the
        // case of another year varies.
        if (c.chequeDate.isValid())
            ts->insertRows("TBLKONCG", {"NUMCHECK", "VALCHECK", "FNTEMVK", "PREFMVK", "CBTEMVK", "FECHDCT"},
                           {{"0001", 800.0, first.source, first.prefix, first.number, c.chequeDate}});
        insertLines(*ts, c.lines);
        repost(3);
        // The store holds this one voucher, so the header is read without a condition.
        EXPECT_EQ(row("SELECT SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT FROM TBLKONDC"), c.totals) << c.name;
    }

    // A voucher whose header is missing gets one, dated on its first line.
    fresh();
    // The line of the 9th is written before that of the 7th, so the expected date of 7 March shows
    // that first means earliest by date, not first written.
    insertLines(*ts, {{"NC", "03", "000002", QDate(2024, 3, 9), kCash, 50, 0, "00"},
                      {"NC", "03", "000002", QDate(2024, 3, 7), kBank, 0, 50, "00"}});
    repost(3);
    // The description carries the first day of the period, 1 March, while the header's own date is
    // that of the line.
    EXPECT_EQ(row("SELECT DESCDCT, USERDCT, FECHDCT, SUDBDCT FROM TBLKONDC"),
              "CREADO AUTOMATICAMENTE 01/03/2024|ANA|2024-03-07|50.00");
}

// The sub-histories are closed from their own balances, whatever codes the closing note names.
// Rows are seeded for an account with a closing line and for one without, and the pass for period
// 13 is run twice.
TEST_P(RepostCases, ClosingPassClosesTheSubHistoriesOfTheClosedAccounts)
{
    // The expense account's rows by third party, analysis code and cost
    // centre: 100 in debit in March for N1, 40 in credit in May for N2.
    const QStringList ledgerColumns{"SAN04", "SAN05", "SAN06", "SAN07", "SAN08", "SAN09", "SAN10", "SAN11", "SAN12", "SALDO"};
    // SAN of a month is the balance it opens with, so a movement of March counts from SAN04 and
    // one of May from SAN06. With (0, 40) that gives 0 in SAN04 and SAN05, then -40 up to SAN12
    // and in SALDO.
    auto balances = [&](double march, double may) {
        QVariantList v;
        for (int k = 4; k <= 12; ++k)
            v << march + (k > 5 ? -may : 0.0);
        v << march - may;
        return v;
    };
    QStringList thFields{"CDGOCTA", "NITBCTA", "MDB03", "MCR05"};
    thFields << ledgerColumns;
    // The column list and the values are built side by side: two key columns, the two months'
    // movements, then the ten balances. Their order must match ledgerColumns.
    ts->insertRows("TBLKONTH", thFields,
                   {QVariantList{kExpenses, "N1", 100.0, 0.0} + balances(100, 0),
                    QVariantList{kExpenses, "N2", 0.0, 40.0} + balances(0, 40),
                    QVariantList{kVat, "N1", 100.0, 0.0} + balances(100, 0)});
    QStringList anaFields{"CDGOCTA", "CDGOANA", "MDB03", "MCR05"};
    anaFields << ledgerColumns;
    ts->insertRows("TBLANAHI", anaFields, {QVariantList{kExpenses, "A1", 100.0, 0.0} + balances(100, 0)});
    QStringList ctoFields{"CDGOCTA", "CDGOCTO", "MDB03", "MCR05"};
    ctoFields << ledgerColumns;
    ts->insertRows("TBLCTOHI", ctoFields,
                   {QVariantList{kExpenses, "001", 0.0, 40.0} + balances(0, 40),
                    QVariantList{kVat, "001", 100.0, 0.0} + balances(100, 0)});
    // The closing note on the expense account, naming a third party of its own.
    insertLines(*ts, {{"CC", "13", "000001", QDate(2024, 12, 31), kExpenses, 0, 60, "55", "", "", "N7", "A7", "007"},
                      {"CC", "13", "000001", QDate(2024, 12, 31), kClosingCredit, 60, 0, "55"}});
    const QString closing = QStringLiteral("SELECT SAN04, SAN12, SALDO, MDBCLOSE, MCRCLOSE, CLOSE FROM %1 WHERE CDGOCTA = ? AND %2 = ?");
    // The order of these seven readings is that of the expected list below; the last is the ledger
    // row of the account itself, which has no party column.
    auto rows = [&] {
        return QStringList{row(closing.arg("TBLKONTH", "NITBCTA"), {kExpenses, "N1"}),
                           row(closing.arg("TBLKONTH", "NITBCTA"), {kExpenses, "N2"}),
                           row(closing.arg("TBLANAHI", "CDGOANA"), {kExpenses, "A1"}),
                           row(closing.arg("TBLCTOHI", "CDGOCTO"), {kExpenses, "001"}),
                           row(closing.arg("TBLCTOHI", "CDGOCTO"), {kVat, "001"}),
                           row(closing.arg("TBLKONTH", "NITBCTA"), {kExpenses, "N7"}),
                           row("SELECT MDBCLOSE, MCRCLOSE, CLOSE FROM TBLKONHI WHERE CDGOCTA = ?", {kExpenses})};
    };
    repost(13);
    const QStringList once = rows();
    // A debit balance of 100 is closed by a credit of 100 and a credit balance of 40 by a debit of
    // 40, both ending with CLOSE at 0. The months and SALDO keep their values, as closing writes
    // its own columns only. The ledger row ends at -60, the note's credit alone, since no months
    // were seeded for it.
    EXPECT_EQ(once, (QStringList{"100.00|100.00|100.00|0.00|100.00|0.00", "0.00|-40.00|-40.00|40.00|0.00|0.00",
                                 "100.00|100.00|100.00|0.00|100.00|0.00", "0.00|-40.00|-40.00|40.00|0.00|0.00",
                                 // The VAT account has no closing line: its rows stay.
                                 "100.00|100.00|100.00|0.00|0.00|0.00",
                                 // The closing line's own third party is not posted.
                                 "none", "0.00|60.00|-60.00"}));
    // Closing twice closes the same: only the account's own closing columns
    // take the note again.
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET MDBCLOSE = 0, MCRCLOSE = 0, CLOSE = 0"));
    repost(13);
    // The sub-histories were not cleared between the passes, so equality shows that their closing
    // amounts are set from the balance: added up, the credit of N1 would read 200.00.
    EXPECT_EQ(rows(), once);
}

TEST_P(RepostCases, ClosingSourcesArePostedOnlyInTheClosingPass)
{
    // All the lines are on the cash account with different amounts, 70, 5, 3 and 20, so a wrong
    // total tells which line was taken. Source and origin are crossed on purpose: the first has a
    // journal source with the closing origin, the third a closing source with another origin.
    insertLines(*ts, {// A journal line of the closing origin is posted in its month.
                      {"NC", "03", "000001", QDate(2024, 3, 20), kCash, 70, 0, "55"},
                      // The closing sources wait for the closing pass, whatever their date.
                      {"55", "00", "000001", QDate(2024, 3, 31), kCash, 5, 0, "55"},
                      {"CC", "03", "000001", QDate(2024, 3, 31), kCash, 3, 0, "00"},
                      {"CC", "13", "000002", QDate(2024, 12, 31), kCash, 20, 0, "55"}});
    repost(3);
    // Just the 70 is there. With the 5 and the 3 dated in March as well, MDB03 would read 78.00 if
    // the date decided.
    EXPECT_EQ(row("SELECT MDB03, SAN04, SALDO, MDBCLOSE FROM TBLKONHI WHERE CDGOCTA = ?", {kCash}),
              "70.00|70.00|70.00|0.00");
    // Runs on top of the March result, without a fresh store, to show that the closing leaves the
    // month and SALDO at 70. CLOSE moves by the closing amount alone and reads 20, not 90.
    repost(13);
    EXPECT_EQ(row("SELECT MDB03, SALDO, MDBCLOSE, CLOSE FROM TBLKONHI WHERE CDGOCTA = ?", {kCash}),
              "70.00|70.00|20.00|20.00")
        << "the closing pass takes the lines of 31 December only";
}

TEST_P(RepostCases, AReferenceWithoutDueDateIsToldAndItsHistoryStillPosted)
{
    // Built by the posting's own function, so this reference has the exact form the reading side
    // expects. The other one is written by hand with 30 February, a date that does not exist.
    const QString good = BuildDocumentReference({"FV", "01", "000555", QDate(2024, 4, 30), {}});
    // The same customer gets 100 through the unreadable reference and 50 through the good one. The
    // different amounts show in each table which of the two lines arrived.
    insertLines(*ts, {{"RC", "03", "000001", QDate(2024, 3, 5), kCustomers, 0, 100, "09", "C1",
                       QStringLiteral("FV 01 000555 2024.02.30"), "N1"},
                      {"RC", "03", "000001", QDate(2024, 3, 5), kCustomers, 0, 50, "09", "C1", good, "N1"},
                      {"RC", "03", "000001", QDate(2024, 3, 5), kCash, 150, 0, "09"}});
    const RepostOutcome outcome = repost(3);
    // One message for the one faulty line, naming the voucher. It is returned to the caller in the
    // outcome, and the pass goes on.
    EXPECT_EQ(outcome.messages,
              QStringList{"Error en definición de documento de Cliente\nen el comprobante RC03 000001"});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "the rules show nothing themselves";
    // 100 + 50: the customer's history does not need the document, so the line with the faulty
    // reference counts there.
    EXPECT_EQ(row("SELECT MCR03 FROM TBLCLIHI WHERE CDGOCTA = ? AND CDGOCLI = 'C1'", {kCustomers}), "150.00");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLCLIFC"), 1);
    // Only the 50 has a document to go to. With no invoice line behind it, the receipt makes the
    // document itself, and a credit alone leaves its value and balance at -50.
    EXPECT_EQ(row("SELECT NUDOMFC, MCR03, SALDO, VALOMFC, CODKMFC, ORFTMFC FROM TBLCLIFC"),
              "000555|50.00|-50.00|-50.00|" + kCustomers + "|RC");
}

// The first pass finds no documents and has to make them; the second finds them there, with marked
// creation fields, and may change only the value and the balances.
TEST_P(RepostCases, OpenDocumentsKeepTheirCreationData)
{
    const QDate due(2024, 3, 31);
    const QString invoice = BuildDocumentReference({"FV", "01", "000123", due, {}});
    const QString purchase = BuildDocumentReference({"FC", "02", "000001", QDate(2024, 3, 15), {}});
    // The invoice, dated after its due date; its VAT on the invoice header.
    ts->insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "SUBTFAC", "VTIVFAC"},
                   {{"FV", "01", "000123", QDate(2024, 4, 2), 1000.0, 160.0}});
    // The supplier's document takes its VAT from this header's other debit of 160, while the
    // customer's takes it from the invoice header above.
    ts->insertRows("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "OTDBDCT"},
                   {{"EA", "03", "000001", QDate(2024, 3, 12), "S1", 160.0}});
    // The customer's receipt is dated the 20th, before the invoice line of the 31st, and is also
    // written first. The document must still be created by the invoice line, which the cost
    // centres 003 and 002 tell apart. The supplier's two lines come in the usual order, goods
    // receipt on the 12th and payment on the 14th.
    insertLines(*ts, {{"RC", "03", "000001", QDate(2024, 3, 20), kCustomers, 0, 500, "09", "C1", invoice, "", "", "003"},
                      {"FV", "01", "000123", due, kCustomers, 1160, 0, "46", "C1", invoice, "", "", "002"},
                      {"EA", "03", "000001", QDate(2024, 3, 12), kVat, 160, 0, "11"},
                      {"EA", "03", "000001", QDate(2024, 3, 12), kWarehouse, 1000, 0, "11", "LOCAL"},
                      {"EA", "03", "000001", QDate(2024, 3, 12), kSuppliers, 0, 1160, "11", "S1", purchase},
                      {"CE", "03", "000001", QDate(2024, 3, 14), kSuppliers, 600, 0, "01", "S1", purchase}});
    const QString customer =
        QStringLiteral("SELECT VALOMFC, VALOINI, VIVAMFC, FCHCMFC, ORFTMFC, ORDCMFC, ORFCMFC, ENTIMFC, CODKMFC FROM TBLCLIFC");
    const QString supplier = QStringLiteral("SELECT VALOMFP, VALOINI, VIVAMFP, FCHCMFP, ORFTMFP, CODKMFP FROM TBLPRVFC");
    // Documents the table lacks are made as the lines that made them wrote
    // them: created by the line whose own voucher is the document (the
    // invoice, whatever its date), else by the first; their origin the last
    // line's, an invoice's naming the document itself on its due date.
    repost(3);
    // The value is 1160 - 500 = 660, and the initial value the invoice's full 1160. Both dates are
    // the due date of 31 March, not the invoice header's 2 April.
    EXPECT_EQ(row(customer), "660.00|1160.00|160.00|2024-03-31|FV|000123|2024-03-31|002|" + kCustomers)
        << "the invoice's value, VAT and cost centre; the last line, of the invoice, names the document";
    // Suppliers' documents carry credits as negative: -1160 at first, and -1160 + 600 = -560 after
    // the payment.
    EXPECT_EQ(row(supplier), "-560.00|-1160.00|160.00|2024-03-12|CE|" + kSuppliers)
        << "the receipt's credit and its header's VAT make it; the payment, last, is its origin";
    // A document that is there keeps what its own posting wrote; only its
    // value and balances are worked out again (from March emptied, as the
    // run empties it).
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLCLIFC SET VALOMFC = 9, VALOINI = 1, VIVAMFC = 2, ORFTMFC = 'XX', "
                                              "ENTIMFC = '007', MDB03 = 0, MCR03 = 0, SAN04 = SAN03"));
    // The values 9, 1, 2 and YY differ from what the pass would work out, so each column shows
    // whether it was kept or rewritten. April's opening balance is set back to March's so that the
    // month is not counted twice.
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLPRVFC SET VALOMFP = 9, VALOINI = 1, VIVAMFP = 2, ORFTMFP = 'YY', "
                                              "MDB03 = 0, MCR03 = 0, SAN04 = SAN03"));
    repost(3);
    // The value goes from 9 to 660 again, while the initial value, the VAT, the origin and the
    // cost centre keep their marks.
    EXPECT_EQ(row(customer), "660.00|1.00|2.00|2024-03-31|XX|000123|2024-03-31|007|" + kCustomers);
    EXPECT_EQ(row(supplier), "-560.00|1.00|2.00|2024-03-12|YY|" + kSuppliers);
}

// The origin decides whether a stock line also counts as sold or bought, and with which sign. The
// entry and exit figures come from the line itself in every case.
TEST_P(RepostCases, StockFiguresByOrigin)
{
    struct Case
    {
        const char* name;
        Row line;
        QString stock;     // UNDVEN03|VLRVEN03|UNDCMP03|VLRCMP03|MDBU03|MDBV03|MCRU03|MCRV03 of both stock rows
        QString year;      // UNDVEN|VLRVEN|UNDCMP|VLRCMP|SALDOU|SALDOV
        QString purchases; // CMP03 of the supplier
        bool accounted = true; // the voucher's accounting marked it (STATDCT)
        bool historyRow = true; // the supplier has its history row already
    };
    // A warehouse is filled in only on the side that has units, receiving for an entry and giving
    // for an exit. The source XX is kept the same in all cases, so that the origin is what varies.
    auto line = [](const char* origin, double in, double out, double debit, double credit, double price, double vat) {
        Row r{"XX", "03", "000001", QDate(2024, 3, 10), kWarehouse, debit, credit, origin, "LOCAL"};
        r.receiving = in > 0 ? "01" : "";
        r.giving = out > 0 ? "01" : "";
        r.in = in;
        r.out = out;
        r.price = price;
        r.vat = vat;
        return r;
    };
    // The sales invoice leaves at its cost, 200, but is sold at 2 x 150 = 300; the return takes
    // back 1 x 150 and enters at 100. Purchases count at the line's cost without the VAT of 16:
    // 1000, or -1000 when returned. The transfer carries a price and a VAT as well, and neither
    // reaches a figure. An exit of -880 raises the balance by 880.
    const QList<Case> cases{
        {"sales invoice", line("46", 0, 2, 0, 200, 150, 0), "2.00|300.00|0.00|0.00|0.00|0.00|2.00|200.00",
         "2.00|300.00|0.00|0.00|-2.00|-200.00", "0.00"},
        {"sales return", line("43", 1, 0, 100, 0, 150, 0), "-1.00|-150.00|0.00|0.00|1.00|100.00|0.00|0.00",
         "-1.00|-150.00|0.00|0.00|1.00|100.00", "0.00"},
        // The year's bought figures are never written by a receipt: they
        // stay as they are.
        {"goods receipt", line("11", 10, 0, 1000, 0, 0, 16), "0.00|0.00|10.00|1000.00|10.00|1000.00|0.00|0.00",
         "0.00|0.00|0.00|0.00|10.00|1000.00", "1000.00"},
        {"goods receipt not accounted yet", line("11", 10, 0, 1000, 0, 0, 16),
         "0.00|0.00|10.00|1000.00|10.00|1000.00|0.00|0.00", "0.00|0.00|0.00|0.00|10.00|1000.00", "0.00", false},
        // As the accounting makes it, the supplier's row of its account.
        {"goods receipt of a supplier without its history row", line("11", 10, 0, 1000, 0, 0, 16),
         "0.00|0.00|10.00|1000.00|10.00|1000.00|0.00|0.00", "0.00|0.00|0.00|0.00|10.00|1000.00", "1000.00", true,
         false},
        {"return to the supplier of 1000 at VAT 16: an exit at its credit", line("47", 0, 5, 0, 1000, 0, 16),
         "0.00|0.00|-5.00|-1000.00|0.00|0.00|5.00|1000.00", "0.00|0.00|0.00|0.00|-5.00|-1000.00", "-1000.00"},
        {"a transfer moves no sold or bought figure", line("15", 0, 3, 0, 300, 99, 16),
         "0.00|0.00|0.00|0.00|0.00|0.00|3.00|300.00", "0.00|0.00|0.00|0.00|-3.00|-300.00", "0.00"},
        {"a warehouse transfer's exit at a cost below zero moves its value with its sign",
         line("10", 0, 2, 0, -880, 0, 0), "0.00|0.00|0.00|0.00|0.00|0.00|2.00|-880.00",
         "0.00|0.00|0.00|0.00|-2.00|880.00", "0.00"},
    };
    const QString figures = QStringLiteral(
        "SELECT UNDVEN03, VLRVEN03, UNDCMP03, VLRCMP03, MDBU03, MDBV03, MCRU03, MCRV03 FROM %1 WHERE CDGOINV = 'LOCAL'");
    const QString year =
        QStringLiteral("SELECT UNDVEN, VLRVEN, UNDCMP, VLRCMP, SALDOU, SALDOV FROM %1 WHERE CDGOINV = 'LOCAL'");
    for (const Case& c : cases) {
        fresh();
        // The header gives the supplier for the purchases and, in STATDCT, whether the voucher was
        // accounted: without the mark the stock moves but the supplier's purchases stay at 0.
        ts->insertRows("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "STATDCT"},
                       {{"XX", "03", "000001", QDate(2024, 3, 10), "S1", c.accounted ? "C" : ""}});
        // The cases that expect 0.00 need this row to be there, since row() gives "none" for an
        // empty table. The case without it shows that the pass makes the row.
        if (c.historyRow)
            ts->insertRows("TBLPRVHI", {"CDGOCTA", "CDGOPRV"}, {{kSuppliers, "S1"}});
        insertLines(*ts, {c.line});
        repost(3);
        // The same eight figures are read from two histories, one kept by warehouse and one by
        // account, and a single line must give both the same movement.
        EXPECT_EQ(row(figures.arg("TBLINVHB")), c.stock) << c.name;
        EXPECT_EQ(row(figures.arg("TBLINVHI")), c.stock) << c.name;
        EXPECT_EQ(row(year.arg("TBLINVHB")), c.year) << c.name;
        EXPECT_EQ(row("SELECT CMP03 FROM TBLPRVHI"), c.purchases) << c.name;
    }
}

TEST_P(RepostCases, TheAccountsKindOfStockChoosesTheHistory)
{
    struct Case
    {
        QString account;
        QString table; // where the (item, warehouse) row goes; empty for none
    };
    // The last account has no kind of stock, so its line has no history to go to. The pass must
    // tell it rather than choose a table.
    const QList<Case> cases{{kWarehouse, "TBLINVHB"},      {kGroup, "TBLINVHB"},
                            {kGiven, "TBLINVMC"},          {kWarehouseGiven, "TBLINVMC"},
                            {kReceived, "TBLINVRC"},       {kLoose, {}}};
    for (const Case& c : cases) {
        fresh();
        Row r{"XX", "03", "000001", QDate(2024, 3, 10), c.account, 100, 0, "20", "LOCAL"};
        r.receiving = "01";
        r.in = 1;
        insertLines(*ts, {r});
        const RepostOutcome outcome = repost(3);
        // All three tables are read for each account, so a row written to the wrong one, or to two
        // of them, fails as well.
        for (const char* table : {"TBLINVHB", "TBLINVMC", "TBLINVRC"})
            EXPECT_EQ(row(QStringLiteral("SELECT MDBU03 FROM %1").arg(table)), c.table == table ? "1.00" : "none")
                << c.account.toStdString() << " in " << table;
        // The history by account takes the line whatever the kind, except for the account that has
        // none.
        EXPECT_EQ(row("SELECT MDBU03 FROM TBLINVHI WHERE CDGOCTA = ?", {c.account}), c.table.isEmpty() ? "none" : "1.00");
        // The message can name kLoose directly because that is the one case with an empty table.
        EXPECT_EQ(outcome.messages, c.table.isEmpty() ? QStringList{"Cuenta de inventario " + kLoose +
                                                                    " sin asociar tipo de inventario"}
                                                      : QStringList{})
            << c.account.toStdString();
    }
}

TEST_P(RepostCases, OrderLinesFollowTheirDocumentsAndAMissingOneIsLogged)
{
    // A customer order of March for 5 units at 100 without VAT, of which an
    // invoice of March bills 2; a consignment of 2 units issued to the same
    // customer in March at a cost of 200 (an inflation adjustment of
    // consigned stock naming it moves nothing); a purchase order of March
    // for 10 units at 100, of which a receipt takes 4; one in dollars for 10
    // units at 50 less 10 %, of which a liquidation takes 4 valued in pesos;
    // another receipt names an order line that is not there. Every month
    // column is filled with what a past run might have left: the lines are
    // worked out whole.
    const QDate day(2024, 3, 10);
    // Order 000050 is dated the 2nd and 000051 on the day of its issue; both are of March, so
    // their February balance must come out as 0.
    ts->insertRows("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC"},
                   {{"000050", "C1", QDate(2024, 3, 2), QDate(2024, 3, 20)}, {"000051", "C1", day, day}});
    QStringList orderFields{"CDGOCTA", "NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "VUNIPDC", "ULUSPDC",
                            "SALDOU", "SALDOV"};
    // The two lines differ in the account and the mark: the sales order has neither, and the
    // consignment has the consigned stock account and CONSIGNADO.
    QVariantList order{"", "000050", "C1", "LOCAL", "0", 5.0, 100.0, "", 9.0, 9.0};
    QVariantList consigned{kGiven, "000051", "C1", "LOCAL", "0", 2.0, 100.0, "CONSIGNADO", 9.0, 9.0};
    QStringList purchaseFields{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "VUNIOCP", "SALDOU", "SALDOV"};
    QVariantList purchase{"000070", "S1", "LOCAL", "0", 10.0, 100.0, 9.0, 9.0};
    QVariantList dollars{"000071", "S1", "LOCAL", "0", 10.0, 50.0, 9.0, 9.0};
    ts->insertRows("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP"},
                   {{"000070", "S1", QDate(2024, 3, 2), "P"}, {"000071", "S1", QDate(2024, 3, 2), "D"}});
    // Names and values are appended in step, three for each month, and must stay so: each value is
    // matched to its column by position. The 9s sit in every unit column, and any that survives
    // the pass shows up in the expected rows.
    for (int m = 1; m <= 12; ++m) {
        for (const char* stem : {"SANU", "MDBU", "MCRU"}) {
            orderFields << QString::fromLatin1(stem) + mm(m);
            purchaseFields << QString::fromLatin1(stem) + mm(m);
            order << 9.0;
            consigned << 9.0;
            purchase << 9.0;
            dollars << 9.0;
        }
    }
    ts->insertRows("TBLPDCIT", orderFields, {order, consigned});
    ts->insertRows("TBLOCPIT", purchaseFields, {purchase, dollars});
    // Set on the dollar order alone, after the insert, so that the other order is valued at its
    // full price. The unit price of this one becomes 50 less 10 %, 45.
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLOCPIT SET PODSOCP = 10 WHERE NUMEOCP = '000071'"));
    ts->insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "PEDIPDC"},
                   {{"FV", "01", "000124", day, "C1", "000050"}});
    // The invoice line names the order and its sequence "0", the same as the order line's: 2 units
    // worth 200 before VAT.
    ts->insertRows("TBLFACIT",
                   {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "NPEDFAC", "SEQUFAC", "CDGOINV", "CANSFAC",
                    "VTVTFAC", "VTDSFAC", "VTIVFAC", "BODEFAC"},
                   {{"FV", "01", "000124", day, "C1", "000050", "0", "LOCAL", 2.0, 200.0, 0.0, 0.0, "01"}});
    Row issue{"CS", "03", "000001", day, kGiven, 200, 0, "24", "LOCAL"};
    issue.receiving = "01";
    issue.in = 2;
    issue.order = "000051";
    issue.orderParty = "C1";
    Row receipt{"EA", "03", "000001", day, kWarehouse, 400, 0, "11", "LOCAL"};
    receipt.receiving = "01";
    receipt.in = 4;
    receipt.order = "000070";
    receipt.orderParty = "S1";
    // The adjustment has a value of 30 and no units. It names the same order as the issue, whose
    // value must stay at 200 and not become 230.
    Row adjustment{"AI", "03", "000001", day, kGiven, 30, 0, "20", "LOCAL"};
    adjustment.receiving = "01";
    adjustment.order = "000051";
    adjustment.orderParty = "C1";
    // A copy of the receipt with its 4 units, but with a debit in pesos far from the order's
    // value. Taken at that debit, the line would show 840000 instead of 180.
    Row liquidated = receipt;
    liquidated.source = QStringLiteral("LI");
    liquidated.debit = 840000;
    liquidated.order = "000071";
    // Same item and supplier as the good receipt; only the order's number has no line in the
    // table.
    Row unknown = receipt;
    unknown.number = "000002";
    unknown.order = "000099";
    insertLines(*ts, {issue, receipt, adjustment, liquidated, unknown});
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLKONTR SET NUCJMVK = '0' WHERE NPEDMVI = '000051'"));
    const RepostOutcome outcome = repost(3);
    // The missing order line is not among the messages: it goes to the log table and is counted in
    // logRows, which is checked at the end.
    EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    const QString figures = QStringLiteral("SELECT SANU02, MDBU03, MDBV03, MCRU03, MCRV03, SANU04, SANV12, SALDOU, "
                                           "SALDOV FROM %1 WHERE %2 = ?");
    // 5 units at 100 ordered, 2 billed, 3 left worth 300, carried on to December. The 0.00 of
    // February shows that the 9 of an earlier month was cleared.
    EXPECT_EQ(row(figures.arg("TBLPDCIT", "NUMEPDC"), {"000050"}),
              "0.00|5.00|500.00|2.00|200.00|3.00|300.00|3.00|300.00")
        << "ordered, then billed by its invoice";
    EXPECT_EQ(row(figures.arg("TBLPDCIT", "NUMEPDC"), {"000051"}), "0.00|2.00|200.00|0.00|0.00|2.00|200.00|2.00|200.00")
        << "issued on consignment at its cost";
    // Unlike the customer's order, the purchase order shows no entry for what was ordered. The
    // balance alone reflects it: 10 - 4 = 6 units, 600.
    EXPECT_EQ(row(figures.arg("TBLOCPIT", "NUMEOCP"), {"000070"}), "0.00|0.00|0.00|4.00|400.00|6.00|600.00|6.00|600.00")
        << "pending in full from the order's month, less what is received";
    // 4 x 45 = 180 received and 6 x 45 = 270 pending, both worked out from the order's price and
    // discount.
    EXPECT_EQ(row(figures.arg("TBLOCPIT", "NUMEOCP"), {"000071"}), "0.00|0.00|0.00|4.00|180.00|6.00|270.00|6.00|270.00")
        << "in dollars, whatever the liquidation's pesos";
    EXPECT_EQ(outcome.logRows, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Log_recalculo"), 1);
    // One row, and it is for the purchase order table: the receipt's number is not looked for
    // among the customers' orders too, which would have logged a second row.
    EXPECT_EQ(row("SELECT COMENTARIO FROM Log_recalculo"), "Historico No Existe TBLOCPIT Datos 000099 LOCAL")
        << "a receipt names a purchase order, never a customer's";
}

TEST_P(RepostCases, ThirdPartiesAndItemsTheLinesNameAreCreated)
{
    // The first line names N1 and is the pattern for the ones with the unknown N9, so the lines
    // differ in nothing but the third party.
    Row expense{"NC", "03", "000001", QDate(2024, 3, 10), kExpenses, 10, 0, "00", "", "", "N1"};
    Row unknownParty = expense;
    unknownParty.nit = "N9";
    Row unknownItem{"NC", "03", "000001", QDate(2024, 3, 10), kWarehouse, 10, 0, "00", "NUEVO"};
    unknownItem.receiving = "01";
    unknownItem.in = 1;
    // N9 is on two lines on purpose: the pass has to create it once, not once for each line.
    insertLines(*ts, {expense, unknownParty, unknownParty, unknownItem});
    repost(3);
    // N1 and a single N9. A second row for the repeated party would give 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTC"), 2);
    EXPECT_EQ(row("SELECT BENETCR, USERTCR FROM TBLKONTC WHERE NITBTCR = 'N9'"), "*** FALTA NOMBRE ***|OVERSEE");
    EXPECT_EQ(row("SELECT DESCMIN FROM TBLINVCB WHERE CDGOINV = 'NUEVO'"), "**** ARTICULO CREADO EN RECALCULO SALDOS");
    // The flag is bound as a boolean value and not written into the SQL, so each engine compares
    // it in its own form.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLINVCB WHERE CDGOINV = 'NUEVO' AND TPCSMIN = ?", {true}), 1);
    // The item is created early enough for its own line to be posted: the unit it received is in
    // the stock history.
    EXPECT_EQ(row("SELECT MDBU03 FROM TBLINVHB WHERE CDGOINV = 'NUEVO'"), "1.00");
}

// Both items get the same stock and the same receipt, and differ only in the account and so in the
// cost that rules their price. The earlier stock is written in the warehouse history alone, which
// is what sets the two costs apart.
TEST_P(RepostCases, PriceListsFollowTheCostTheItemIsCostedBy)
{
    // Warehouse 01 already held 5 units of each item worth 250 before March:
    // by warehouse both items then cost 125, by account (the group's) 200.
    QStringList stockFields{"CDGOINV", "BDGAMIN"};
    QVariantList local{"LOCAL", "01"};
    QVariantList global{"GLOBAL", "01"};
    // The earlier stock is the opening balance of March and of the months after it, as it would be
    // with no movement in between. The columns and both value lists must grow together.
    for (int m = 3; m <= 12; ++m) {
        stockFields << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
        local << 5.0 << 250.0;
        global << 5.0 << 250.0;
    }
    stockFields << "SALDOU" << "SALDOV";
    local << 5.0 << 250.0;
    global << 5.0 << 250.0;
    ts->insertRows("TBLINVHB", stockFields, {local, global});
    // 5 units for 1000. By warehouse the cost is (250 + 1000) / (5 + 5) = 125; by account, where
    // the earlier 250 is not known, it is 1000 / 5 = 200.
    Row localIn{"EA", "03", "000001", QDate(2024, 3, 10), kWarehouse, 1000, 0, "20", "LOCAL"};
    localIn.receiving = "01";
    localIn.in = 5;
    Row globalIn = localIn;
    globalIn.account = kGroup;
    globalIn.party = "GLOBAL";
    insertLines(*ts, {localIn, globalIn});
    repost(3);
    // The cost of March is carried to December, as no later month has a movement to change it.
    EXPECT_EQ(row("SELECT VUCOSTO03, VUCOSTO12 FROM TBLINVHB WHERE CDGOINV = 'LOCAL'"), "125.00|125.00");
    EXPECT_EQ(row("SELECT VUCS03 FROM TBLINVHI WHERE CDGOINV = 'GLOBAL'"), "200.00");
    // A margin of 20 on the price: the cost over 0.8, from March on.
    EXPECT_EQ(row("SELECT VLRVTA02, VLRVTA03, VLRVTA12, MARGEN12 FROM TBLINVLP WHERE CDGOINV = 'LOCAL'"),
              "0.00|156.25|156.25|20.00")
        << "per warehouse";
    // 200 / 0.8 = 250. With the warehouse's cost of 125 it would have been 156.25, the same as the
    // other item.
    EXPECT_EQ(row("SELECT VLRVTA02, VLRVTA03, VLRVTA12 FROM TBLINVLP WHERE CDGOINV = 'GLOBAL'"), "0.00|250.00|250.00")
        << "global: the cost by account, not the warehouse's";
}

// The pass rounds in SQL what the live posting rounds in C++. A difference of one cent between the
// two would keep a re-posted month from matching the live one.
TEST_P(RepostCases, AmountsAreRoundedInSqlAsThePostingRoundsThem)
{
    // Ties go to the even neighbour of the scaled fraction, near-ties the way
    // their stored double lies, large amounts keep their whole part.
    const data::Dialect& d = ts->store()->dialect();
    // 0.125 to two decimals is a true tie, 12.5 once scaled, and goes to the even 12, that is
    // 0.12. The negative values check that the sign does not change the neighbour chosen, and 1e12
    // + 0.375 that the fraction survives beside a large whole part.
    for (double v : {0.125, 0.135, 0.145, 2.675, -0.125, -2.675, 10.005, 1234567.895, 0.005, -0.005, 99.995, 1.0000001,
                     -1234567.125, 0.0, 7.0, 1e12 + 0.375}) {
        for (int decimals : {0, 2, 3}) {
            QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT ") + d.round(QStringLiteral("t.x"), decimals) +
                                                   QStringLiteral(" FROM (SELECT ") + d.toDouble(QStringLiteral("?")) +
                                                   QStringLiteral(" AS x) t"),
                                               {v});
            ASSERT_TRUE(q.next());
            // Compared for equality and not within a tolerance: both sides must give the same
            // double, since the histories are compared exactly.
            EXPECT_EQ(q.value(0).toDouble(), RoundToDecimals(v, decimals)) << v << " to " << decimals;
        }
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(RepostCases);

} // namespace month_reposting_test
