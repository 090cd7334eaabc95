// The figures of the journals and movement listings on the fixture company,
// on both engines: the closing rule on lines and headers, a voucher as its
// whole key, the consolidated journal by level, the payments to third
// parties by third party and by account with their value column, the daily
// voucher summary and the journal by account level; ranges and codes that
// hold a quote, "%", "_" or "*" select exactly what they name.
#include "ledger_reports/rules/JournalByLevel.h"
#include "ledger_reports/rules/JournalListings.h"
#include "ledger_reports/rules/JournalSummaries.h"
#include "ledger_reports/rules/ThirdPartyPayments.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace journal_figures_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// The tests write extra rows beside the fixture company's own, run a report and flatten its result
// into one text, so that order, grouping and sums are compared at once. The helpers that write
// touch one table each, and the static ones below turn each kind of result into text.
class JournalFigures : public test::LedgerReportEngineTest
{
protected:
    // A line of a voucher written straight into the line table, and the
    // voucher's header: the listings read them as they are.
    void line(const char* source, const char* prefix, const char* number, const QDate& date, const char* account,
              double debit, double credit)
    {
        // Only the line table is written: no header and no balance follows from it. A voucher that
        // the document list should also show needs a call to header() with the same key, and the
        // payments, tested on balance rows, are given theirs directly.
        test::VoucherLedger(&company->year())
            .add("TBLKONTR", {{"FNTEMVK", source},
                              {"PREFMVK", prefix},
                              {"CBTEMVK", number},
                              {"FECHMVK", date},
                              {"CDGOCTA", account},
                              {"DESCMVK", "AGREGADA"},
                              {"VRDBMVK", debit},
                              {"VRCRMVK", credit}});
    }
    void header(const char* source, const char* prefix, const char* number, const QDate& date, double amount)
    {
        // The one amount goes to both the debit and the credit sum, so a header balances even
        // where the voucher's lines, written apart, do not.
        test::VoucherLedger(&company->year())
            .add("TBLKONDC", {{"FNTEDCT", source},
                              {"PREFDCT", prefix},
                              {"CBTEDCT", number},
                              {"FECHDCT", date},
                              {"SUDBDCT", amount},
                              {"SUCRDCT", amount}});
    }
    static QString amounts(double debit, double credit)
    {
        // QString::number keeps six significant digits by default, so amounts of a million or more
        // would print in exponent form; the figures of these tests stay below that.
        return QString::number(debit) + QLatin1Char('/') + QString::number(credit);
    }
    static std::string vouchers(const QList<JournalLine>& lines)
    {
        QStringList out;
        for (const JournalLine& l : lines)
            out << l.voucher() + QLatin1Char(' ') + l.account;
        return out.join(u'|').toStdString();
    }
    static std::string runs(const RowRuns& runs)
    {
        QStringList out;
        // A run's key may hold the keys of the levels outside it, separated by U+001F. Only the
        // last part is shown, which is the run's own; a key without the separator splits into one
        // part and is shown whole.
        for (const RowRun& r : runs.runs)
            out << r.key.split(QChar(0x1f)).last() + QLatin1Char(' ') + amounts(r.sums.debit, r.sums.credit);
        return out.join(u'|').toStdString();
    }
    static std::string summary(const SourceSummary& s)
    {
        QStringList out;
        for (const SummarySource& source : s.sources) {
            QStringList lines;
            for (const SummaryLine& l : source.lines)
                lines << l.account + QLatin1Char(' ') + amounts(l.debit, l.credit);
            out << source.source + QStringLiteral(": ") + lines.join(QStringLiteral(", ")) + QStringLiteral(" = ") +
                       amounts(source.total.debit, source.total.credit);
        }
        // The grand total is added even without sources, so an empty summary reads "total 0/0" and
        // not an empty text.
        out << QStringLiteral("total ") + amounts(s.total.debit, s.total.credit);
        return out.join(u'|').toStdString();
    }
    // Serves both directions: by third party a block is a third party and its lines are accounts,
    // by account it is the reverse. No blocks give an empty text.
    static std::string blocks(const PaymentFigures& figures)
    {
        QStringList out;
        for (const PaymentBlock& b : figures.blocks) {
            QStringList lines;
            for (const PaymentLine& l : b.lines)
                lines << l.code + QLatin1Char(' ') + l.name + QLatin1Char(' ') + QString::number(l.value);
            QStringList above;
            for (const AccountAncestor& a : b.ancestors)
                above << a.code + QLatin1Char(' ') + a.name;
            // The brackets appear only where a block has ancestors, which the expected texts show
            // for accounts, nearest first: 31 and then 3 for 3105.
            out << (above.isEmpty() ? QString()
                                    : QLatin1Char('[') + above.join(QStringLiteral(", ")) + QStringLiteral("] ")) +
                       b.code + QLatin1Char(' ') + b.name + QStringLiteral(": ") + lines.join(QStringLiteral(", ")) +
                       QStringLiteral(" = ") + QString::number(b.total);
        }
        return out.join(u'|').toStdString();
    }
};

} // namespace

// The closing rule looks at more than the source: "55" is left out of a month whatever its prefix
// here, while "CC" is left out under prefix 13 but stays under prefix 01. The same cases run on
// lines and on headers, because the two listings read different tables and must agree.
TEST_P(JournalFigures, MonthsLeaveOutTheClosingMovementsAndTheClosingPeriodTakesOnlyThem)
{
    data::Transaction undo(*company->year().store());
    // A voucher of the closing source under another prefix, and one of the
    // year-end source dated before the last day.
    line("CC", "01", "000009", QDate(2024, 12, 31), "1105", 10, 0);
    // The document list reads headers, so without this one the voucher would show among December's
    // lines but not among its documents.
    header("CC", "01", "000009", QDate(2024, 12, 31), 10);
    // This voucher falls in neither period: December leaves it out for its source, and the closing
    // period for its date, as that period takes only the 31st. It shows up only in the listing at
    // the end of the test, which applies no closing rule.
    line("55", "01", "000002", QDate(2024, 12, 20), "4135", 5, 0);
    header("55", "01", "000002", QDate(2024, 12, 20), 5);
    const struct
    {
        int month;
        const char* lines;
        const char* headers;
    } cases[] = {
        {3, "NC 03 000001 1305|NC 03 000001 4135|NC 03 000002 5105|NC 03 000002 1105", "NC 03 000001|NC 03 000002"},
        {12, "CC 01 000009 1105|NC 12 000001 8105|NC 12 000001 9105", "CC 01 000009|NC 12 000001"},
        {13, "55 00 000001 4135|55 00 000001 5105|55 00 000001 5905|CC 13 000001 5905|CC 13 000001 3105",
         "55 00 000001|CC 13 000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const PostingContext context = LedgerReportCompany::context(c.month);
        EXPECT_EQ(vouchers(JournalBookLines(company->year(), context).lines), c.lines);
        // The journal book takes the whole context, but the document list takes dates and a rule.
        // Both must come from the same context, or month 13 would be listed with the dates of one
        // period and the rule of another.
        const DocumentListing listing =
            DocumentList(company->year(), {}, context.periodStart, context.periodEnd, ClosingMovementsOf(context), 2);
        QStringList headers;
        for (const DocumentHeader& h : listing.headers)
            headers << h.source + QLatin1Char(' ') + h.prefix + QLatin1Char(' ') + h.number;
        EXPECT_EQ(headers.join(u'|').toStdString(), c.headers);
    }
    // Without the rule, every line of the dates, in document order.
    EXPECT_EQ(
        vouchers(VoucherLinesBetween(company->year(), QDate(2024, 12, 20), QDate(2024, 12, 31), ClosingMovements::Any)),
        "55 00 000001 4135|55 00 000001 5105|55 00 000001 5905|55 01 000002 4135|CC 01 000009 1105|"
        "CC 13 000001 5905|CC 13 000001 3105");
}

// Number 000002 exists in the fixture under prefix 03 and is added here under prefix 04. Grouping
// by source and number alone would merge them into one run of 270/270 instead of 200/200 and
// 70/70.
TEST_P(JournalFigures, TwoVouchersOfOneNumberUnderTwoPrefixesAreTwoVouchers)
{
    data::Transaction undo(*company->year().store());
    line("NC", "04", "000002", QDate(2024, 3, 25), "1105", 70, 0);
    line("NC", "04", "000002", QDate(2024, 3, 25), "4135", 0, 70);
    const GroupedJournalLines journal = JournalBookLines(company->year(), LedgerReportCompany::context(3));
    // Stops the test before the levels are indexed, since reading past the end of the list is
    // undefined. The outer level is the source, the inner one the voucher.
    ASSERT_EQ(journal.levels.size(), 2);
    EXPECT_EQ(runs(journal.levels[0]), "NC 770/770");
    EXPECT_EQ(runs(journal.levels[1]), "NC 03 000001 500/500|NC 03 000002 200/200|NC 04 000002 70/70");
    EXPECT_EQ(amounts(journal.total.debit, journal.total.credit), "770/770");
    EXPECT_EQ(journal.levels[1].of(5).key, journal.levels[1].of(4).key);

    // The processed movement breaks on the date outside the source and
    // voucher, in document order.
    const GroupedJournalLines processed =
        ProcessedMovementLines(company->year(), QDate(2024, 3, 1), QDate(2024, 3, 31), ClosingMovements::Excluded, 2);
    // The levels are now date, source and voucher, so the voucher runs move from index 1 to index
    // 2.
    ASSERT_EQ(processed.levels.size(), 3);
    EXPECT_EQ(runs(processed.levels[0]), "2024-03-05 500/500|2024-03-20 200/200|2024-03-25 70/70");
    EXPECT_EQ(runs(processed.levels[2]), "NC 03 000001 500/500|NC 03 000002 200/200|NC 04 000002 70/70");
    EXPECT_EQ(processed.lines[0].detail(), "C001 FA 03 000123 2024.04.30       REF001");
    EXPECT_EQ(processed.lines[1].detail(), " VENTA A CREDITO"); // no item: a blank first
}

TEST_P(JournalFigures, ConsolidatedJournalSumsEachSourceOverTheAccountsOfALevel)
{
    // The transaction also has to cover the change to the chart of accounts further down, which
    // would alter the levels for whichever test read the chart next.
    data::Transaction undo(*company->year().store());
    // A year-end line of June: the closing period sums it with the others.
    line("55", "01", "000003", QDate(2024, 6, 30), "4135", 5, 0);
    // Debit and credit stay apart and are not netted: in March class 1 shows 500/200, from 1305
    // and 1105, not 300. At level 2 the same movement splits into groups 13 and 11. In the closing
    // period June's 5 joins the 750 of class 4, giving 755, so the two sides of "55" differ by 5.
    const struct
    {
        const char* name;
        int month, level;
        const char* summary;
    } cases[] = {
        // "55" and "CC" have no line in March: not even their heading.
        {"March, classes", 3, 1, "NC: 1 500/200, 4 0/500, 5 200/0 = 700/700|total 700/700"},
        {"March, groups", 3, 2, "NC: 11 0/200, 13 500/0, 41 0/500, 51 200/0 = 700/700|total 700/700"},
        {"closing period, classes", 13, 1,
         "55: 4 755/0, 5 0/750 = 755/750|CC: 3 0/150, 5 150/0 = 150/150|total 905/900"},
        {"a level without accounts", 3, 7, "total 0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(summary(ConsolidatedJournal(company->year(), LedgerReportCompany::context(c.month), c.level)),
                  c.summary);
    }
    // The last level of a chart whose detail accounts sit there: one line
    // per detail account, named.
    company->year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET NIVECTA = 9 WHERE TIPOCTA = 'D'"));
    // With the detail accounts moved to level 9, the sums by class of March come apart into four
    // accounts, and the total stays 700/700.
    const SourceSummary detail = ConsolidatedJournal(company->year(), LedgerReportCompany::context(3), 9);
    EXPECT_EQ(summary(detail), "NC: 1105 0/200, 1305 500/0, 4135 0/500, 5105 200/0 = 700/700|total 700/700");
    // The indexing below needs at least one source, so a wrong count ends the test here.
    ASSERT_EQ(detail.sources.size(), 1);
    EXPECT_EQ(detail.sources[0].description, "NOTAS DE CONTABILIDAD");
    EXPECT_EQ(detail.sources[0].lines[0].name, "CAJA");
}

TEST_P(JournalFigures, DailySummaryGivesOneLinePerAccountAndTheClosingLinesOfThePeriodsDates)
{
    data::Transaction undo(*company->year().store());
    // Two lines of one voucher on the same account must end in a single summary line: 5105 gets
    // 200 from the fixture plus 30 and 20, that is 250. The credit of 50 takes 1105 from 200 to
    // 250.
    line("NC", "03", "000003", QDate(2024, 3, 25), "5105", 30, 0);
    line("NC", "03", "000003", QDate(2024, 3, 25), "5105", 20, 0);
    line("NC", "03", "000003", QDate(2024, 3, 25), "1105", 0, 50);
    // Dated before the last day, this line must change neither December nor the closing period.
    // Were its date ignored, 4135 would read 755/0 in month 13, as it does in the consolidated
    // journal when a June line is added.
    line("55", "01", "000002", QDate(2024, 12, 20), "4135", 5, 0);
    const struct
    {
        // May has no lines in the fixture, so month 5 covers the empty summary: no source, only a
        // zero total.
        int month;
        const char* summary;
    } cases[] = {
        {3, "NC: 1105 0/250, 1305 500/0, 4135 0/500, 5105 250/0 = 750/750|total 750/750"},
        {12, "NC: 8105 50/0, 9105 0/50 = 50/50|total 50/50"},
        // Only the closing lines of 31 December, not the one of the 20th.
        {13, "55: 4135 750/0, 5105 0/600, 5905 0/150 = 750/750|CC: 3105 0/150, 5905 150/0 = 150/150|total 900/900"},
        {5, "total 0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        EXPECT_EQ(summary(DailyVoucherSummary(company->year(), LedgerReportCompany::context(c.month))), c.summary);
    }
    // The sources come in code order, so "55" is first, and its third line is 5905, after 4135 and
    // 5105.
    const SourceSummary closing = DailyVoucherSummary(company->year(), LedgerReportCompany::context(13));
    EXPECT_EQ(closing.sources[0].description, "ASIENTOS DE CIERRE");
    EXPECT_EQ(closing.sources[0].lines[2].name, "GANANCIAS Y PERDIDAS");
}

// Each third party's balance comes from one column of its row, chosen by the cut-off month. The
// added rows hold different values in those columns, so the figure printed tells which one was
// read.
TEST_P(JournalFigures, PaymentsReadTheColumnOfTheCutOffAndPrintOnlyValuesThatAreNotZero)
{
    data::Transaction undo(*company->year().store());
    test::VoucherLedger rows(&company->year());
    // A third party that moved but owes nothing, one whose code holds an
    // asterisk, one with a quote, and a balance on an account that demands
    // no third party.
    rows.add("TBLKONTC", {{"NITBTCR", "700100100"}, {"BENETCR", "TERCERO CERO"}});
    // Equal debit and credit in May leave no balance, so this third party must appear in none of
    // the expected blocks, although it has a row and a movement.
    rows.add("TBLKONTH", {{"CDGOCTA", "3105"}, {"NITBCTA", "700100100"}, {"MDB05", 10.0}, {"MCR05", 10.0}});
    rows.add("TBLKONTC", {{"NITBTCR", "80*"}, {"BENETCR", "TERCERO ASTERISCO"}});
    // The values 5, 6 and 7 tell the three columns apart: November prints 5, December 6 and the
    // closing period 7.
    rows.add("TBLKONTH", {{"CDGOCTA", "3105"}, {"NITBCTA", "80*"}, {"SAN12", 5.0}, {"SALDO", 6.0}, {"CLOSE", 7.0}});
    rows.add("TBLKONTC", {{"NITBTCR", "O'NEIL"}, {"BENETCR", "TERCERO COMILLA"}});
    // Only SAN12 is filled, so this third party shows in November and disappears in December and
    // in the closing period, where the column read holds nothing for it.
    rows.add("TBLKONTH", {{"CDGOCTA", "5105"}, {"NITBCTA", "O'NEIL"}, {"SAN12", 1.0}});
    // By third party this balance counts: 99 - 1000 + 200 = -701 in November. By account it must
    // not appear, since 1105 demands no third party.
    rows.add("TBLKONTH", {{"CDGOCTA", "1105"}, {"NITBCTA", "800100200"}, {"SAN12", 99.0}});

    // The column's number is one above the month: March reads SAN04 and November SAN12. December
    // has no following month to read and takes SALDO, and month 13 takes CLOSE.
    const struct
    {
        int month;
        const char* column;
    } columns[] = {{3, "SAN04"}, {11, "SAN12"}, {12, "SALDO"}, {13, "CLOSE"}};
    for (const auto& c : columns)
        EXPECT_EQ(PaymentsValueColumn(LedgerReportCompany::context(c.month)), c.column) << c.month;

    // The range limits whatever the blocks are: third parties in one direction, accounts in the
    // other. Bounds compare as whole texts, so "8" to "9" takes in 80* and 800100200 but not
    // 900200300, which sorts after "9". An asterisk sorts before the digits, which puts 80* ahead
    // of 800100200.
    const struct
    {
        const char* name;
        int month;
        CodeSpan range;
        bool byAccount;
        const char* blocks;
    } cases[] = {
        {"November by third party",
         11,
         {},
         false,
         "80* TERCERO ASTERISCO: 3105 CAPITAL 5 = 5|"
         "800100200 TERCERO UNO: 1105 CAJA 99, 3105 CAPITAL -1000, 5105 GASTOS 200 = -701|"
         "900200300 TERCERO DOS: 5105 GASTOS 400 = 400|O'NEIL TERCERO COMILLA: 5105 GASTOS 1 = 1"},
        {"December by third party",
         12,
         {},
         false,
         "80* TERCERO ASTERISCO: 3105 CAPITAL 6 = 6|800100200 TERCERO UNO: 3105 CAPITAL -1000, 5105 GASTOS 200 = -800|"
         "900200300 TERCERO DOS: 5105 GASTOS 400 = 400"},
        {"closing period by third party",
         13,
         {},
         false,
         "80* TERCERO ASTERISCO: 3105 CAPITAL 7 = 7|800100200 TERCERO UNO: 3105 CAPITAL -1150, 5105 GASTOS 200 = -950|"
         "900200300 TERCERO DOS: 5105 GASTOS 400 = 400"},
        // Whole values, never partial ones nor patterns.
        {"an asterisk is itself", 12, {"80*", "80*"}, false, "80* TERCERO ASTERISCO: 3105 CAPITAL 6 = 6"},
        {"a quote is itself", 11, {"O'NEIL", "O'NEIL"}, false, "O'NEIL TERCERO COMILLA: 5105 GASTOS 1 = 1"},
        {"no partial comparison",
         12,
         {"8", "9"},
         false,
         "80* TERCERO ASTERISCO: 3105 CAPITAL 6 = 6|800100200 TERCERO UNO: 3105 CAPITAL -1000, 5105 GASTOS 200 = -800"},
        {"November by account",
         11,
         {},
         true,
         "[31 CAPITAL SOCIAL, 3 PATRIMONIO] 3105 CAPITAL: 80* TERCERO ASTERISCO 5, 800100200 TERCERO UNO -1000 = -995|"
         "[51 OPERACIONALES ADMON, 5 GASTOS] 5105 GASTOS: 800100200 TERCERO UNO 200, 900200300 TERCERO DOS 400, "
         "O'NEIL TERCERO COMILLA 1 = 601"},
        // 1105 demands no third party, inside the range or not.
        {"a range by account",
         11,
         {"1105", "3105"},
         true,
         "[31 CAPITAL SOCIAL, 3 PATRIMONIO] 3105 CAPITAL: 80* TERCERO ASTERISCO 5, 800100200 TERCERO UNO -1000 = -995"},
        {"accounts that demand none", 11, {"1", "2999"}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PostingContext context = LedgerReportCompany::context(c.month);
        const PaymentFigures figures = c.byAccount ? AccountPayments(company->year(), context, c.range)
                                                   : ThirdPartyPayments(company->year(), context, c.range);
        EXPECT_EQ(blocks(figures), c.blocks);
        // Checked for the empty result too: the column is reported even when no block is printed.
        EXPECT_EQ(figures.column, PaymentsValueColumn(context));
    }
}

// A group's or class's totals are written when a later account of another group or class arrives,
// even one without lines. So the quarter still ends with the totals of 51 and 5, because the chart
// goes on after them. The test only reads and therefore opens no transaction.
TEST_P(JournalFigures, JournalByLevelTotalsGroupsAndClassesAsTheNextAccountArrives)
{
    const auto rows = [this](int level, const QDate& first, const QDate& last) {
        const LevelJournal journal = JournalByLevel(company->year(), level, first, last, 2);
        // The row's kind, taken as an integer, indexes these labels, so they must stay in the
        // order of the enum's values; a value added or moved there would mislabel rows or read
        // past the end.
        const char* const kinds[] = {"TOTAL GRUPO", "TOTAL CLASE", "GRUPO", "CUENTA", "FUENTE", "TOTAL CUENTA"};
        QStringList out;
        // Group headings and account rows carry no amounts, so theirs are left out of the text. A
        // row without a name, such as a group's or a class's total, shows only its code.
        for (const LevelJournalRow& r : journal.rows)
            out << QString::fromLatin1(kinds[int(r.kind)]) + QLatin1Char(' ') + r.code +
                       (r.name.isEmpty() ? QString() : QLatin1Char(' ') + r.name) +
                       (r.kind == LevelJournalRow::Kind::GroupHeading || r.kind == LevelJournalRow::Kind::Account
                            ? QString()
                            : QLatin1Char(' ') + amounts(r.debit, r.credit));
        // The closing sums come from the journal's own total and not from its rows, so they print
        // even where the last group's and class's totals do not.
        out << QStringLiteral("SUMAS IGUALES ") + amounts(journal.total.debit, journal.total.credit);
        return out;
    };
    // The first quarter at level 3: "1105" gathers every line of its
    // sub-accounts under group "11" and class "1"; group "14" has no lines
    // and prints nothing, not even its heading.
    EXPECT_EQ(rows(3, QDate(2024, 1, 1), QDate(2024, 3, 31)), QStringList({"GRUPO 11 DISPONIBLE",
                                                                           "CUENTA 1105 CAJA",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 1000/200",
                                                                           "TOTAL CUENTA 1105 CAJA 1000/200",
                                                                           "TOTAL GRUPO 11 1000/200",
                                                                           "GRUPO 13 DEUDORES",
                                                                           "CUENTA 1305 CLIENTES",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 500/0",
                                                                           "TOTAL CUENTA 1305 CLIENTES 500/0",
                                                                           "TOTAL GRUPO 13 500/0",
                                                                           "TOTAL CLASE 1 1500/200",
                                                                           "GRUPO 22 PROVEEDORES",
                                                                           "CUENTA 2205 PROVEEDORES",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 0/400",
                                                                           "TOTAL CUENTA 2205 PROVEEDORES 0/400",
                                                                           "TOTAL GRUPO 22 0/400",
                                                                           "TOTAL CLASE 2 0/400",
                                                                           "GRUPO 31 CAPITAL SOCIAL",
                                                                           "CUENTA 3105 CAPITAL",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 0/1000",
                                                                           "TOTAL CUENTA 3105 CAPITAL 0/1000",
                                                                           "TOTAL GRUPO 31 0/1000",
                                                                           "TOTAL CLASE 3 0/1000",
                                                                           "GRUPO 41 OPERACIONALES",
                                                                           "CUENTA 4135 COMERCIO",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 0/500",
                                                                           "TOTAL CUENTA 4135 COMERCIO 0/500",
                                                                           "TOTAL GRUPO 41 0/500",
                                                                           "TOTAL CLASE 4 0/500",
                                                                           "GRUPO 51 OPERACIONALES ADMON",
                                                                           "CUENTA 5105 GASTOS",
                                                                           "FUENTE NC NOTAS DE CONTABILIDAD 600/0",
                                                                           "TOTAL CUENTA 5105 GASTOS 600/0",
                                                                           "TOTAL GRUPO 51 600/0",
                                                                           "TOTAL CLASE 5 600/0",
                                                                           "SUMAS IGUALES 2100/2100"}));
    // December, closing entries included: the last group's and the last
    // class's totals never print, the sums do.
    const QStringList december = rows(3, QDate(2024, 12, 1), QDate(2024, 12, 31));
    // 9105 is the last account of the chart, so no later one brings out the totals of 91 and 9.
    // The sums still include it: 900 of closing entries plus the 50 of December's own voucher make
    // 950 on each side.
    EXPECT_EQ(december.mid(december.size() - 7),
              QStringList({"TOTAL GRUPO 81 50/0", "TOTAL CLASE 8 50/0", "GRUPO 91 RESPONSABILIDADES CONTING.",
                           "CUENTA 9105 BIENES RECIBIDOS", "FUENTE NC NOTAS DE CONTABILIDAD 0/50",
                           "TOTAL CUENTA 9105 BIENES RECIBIDOS 0/50", "SUMAS IGUALES 950/950"}));
    // Both rows belong to 5905, which source 55 credits and source CC debits with 150: one account
    // gets a row for each source that moved it. Only their presence is checked here, not their
    // place.
    EXPECT_TRUE(december.contains("FUENTE 55 ASIENTOS DE CIERRE 0/150"));
    EXPECT_TRUE(december.contains("FUENTE CC NOTAS CONTABILIDAD - CIERRE 150/0"));
    // Levels 1 and 2 print no group heading.
    EXPECT_EQ(rows(1, QDate(2024, 1, 1), QDate(2024, 1, 31)),
              QStringList({"CUENTA 1 ACTIVO", "FUENTE NC NOTAS DE CONTABILIDAD 1000/0", "TOTAL CUENTA 1 ACTIVO 1000/0",
                           "TOTAL GRUPO 1 1000/0", "TOTAL CLASE 1 1000/0", "CUENTA 3 PATRIMONIO",
                           "FUENTE NC NOTAS DE CONTABILIDAD 0/1000", "TOTAL CUENTA 3 PATRIMONIO 0/1000",
                           "TOTAL GRUPO 3 0/1000", "TOTAL CLASE 3 0/1000", "SUMAS IGUALES 1000/1000"}));
    // The flag tells a level that no account has from a period without movement, which an empty
    // list of rows alone could not.
    EXPECT_FALSE(JournalByLevel(company->year(), 7, QDate(2024, 1, 1), QDate(2024, 12, 31), 2).hasAccounts);
}

TEST_P(JournalFigures, AnAccountsMovementBySourceTakesItsCodeAsAPrefixNeverAsAPattern)
{
    data::Transaction undo(*company->year().store());
    // These codes hold the two wildcards of LIKE as ordinary characters. One is debited and the
    // other credited with 3, so the result shows which of them was matched.
    line("NC", "05", "000001", QDate(2024, 5, 2), "1%05", 3, 0);
    line("NC", "05", "000001", QDate(2024, 5, 2), "1_05", 0, 3);
    // Taken as patterns, "1%" and "1_" would both match all of class 1 and give 1803/903, as the
    // prefix "1" does. Taken literally, each finds only its own line. The sums of "1" include both
    // added lines, 3 on each side.
    const struct
    {
        const char* prefix;
        const char* movements;
    } cases[] = {
        {"1105", "NC 1300/600"},
        {"11", "NC 1300/600"},
        {"1", "NC 1803/903"},
        {"1%", "NC 3/0"},
        {"1_", "NC 0/3"},
        {"1'", ""},
        {"14", ""},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const SourceMovement& m : LoadMovementsBySource(company->year(), QString::fromUtf8(c.prefix),
                                                             QDate(2024, 1, 1), QDate(2024, 6, 30), 2))
            got << m.source + QLatin1Char(' ') + amounts(m.debit, m.credit);
        EXPECT_EQ(got.join(u'|').toStdString(), c.movements) << c.prefix;
    }
}

// Only headers are added, without lines, which is enough because the listing and its sums are
// built from the headers. The source codes again hold wildcards, this time as the bounds of a
// range.
TEST_P(JournalFigures, TheDocumentListTakesAWholeSourceRange)
{
    data::Transaction undo(*company->year().store());
    header("N%", "01", "000001", QDate(2024, 3, 10), 4);
    header("N_", "01", "000001", QDate(2024, 3, 11), 6);
    // The sources sort by character code, "%" before "C" before "_", on both engines. An empty
    // range takes them all: 4 + 700 + 6 = 710. A range from "N%" to "N%" must leave NC out, and
    // one that names no source gives zero sums.
    const struct
    {
        CodeSpan range;
        const char* headers;
        const char* sums;
    } cases[] = {
        {{}, "N% 4/4|NC 700/700|N_ 6/6", "710/710"},
        {{"NC", "NC"}, "NC 700/700", "700/700"},
        {{"N%", "N%"}, "N% 4/4", "4/4"},
        {{"N_", "N_"}, "N_ 6/6", "6/6"},
        {{"N'", "N'"}, "", "0/0"},
    };
    for (const auto& c : cases) {
        const DocumentListing listing = DocumentList(company->year(), c.range, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                                     ClosingMovements::Excluded, 2);
        EXPECT_EQ(runs(listing.sources), c.headers) << c.range.first.toStdString();
        EXPECT_EQ(amounts(listing.total.debit, listing.total.credit).toStdString(), c.sums);
    }
}

// Runs the tests above once per engine; each expected text must therefore hold on both, sort order
// included.
ZAV_INSTANTIATE_ENGINE_SUITE(JournalFigures);

} // namespace journal_figures_test
