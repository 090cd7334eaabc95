// The auxiliary ledger book's figures on the fixture company, on both
// engines: the opening at a first date inside a month, the closing column
// of the last date's month, an account with a history but no movement, the
// twin leaving out lines of zero, the closing period from the options
// dialog and from the reports window, two work tables at once, a failure
// after the work table was filled leaving none behind, and ranges holding
// a quote, "%" or "*" selecting exactly what they name.
#include "ledger_reports/rules/AuxiliaryLedgerBook.h"
#include "ledger_reports/rules/LedgerReportKinds.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/data/WorkTable.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace auxiliary_ledger_book_test {

using namespace zav;

namespace {

// Fixture whose helpers turn a request into a book and the book into one string, so a single
// comparison covers accounts, order, lines and balances. Tests that add vouchers open a
// transaction first and leave it uncommitted.
class AuxiliaryLedgerBook : public test::LedgerReportEngineTest
{
protected:
    // Adds one voucher row with the fixed source NC and prefix 09, which tells it apart from the
    // fixture's own NC03 lines in the expected strings. It writes the voucher alone: no
    // counterpart and no change to the account's balance columns, so a closing figure read from a
    // column does not move with it.
    void line(const QDate& date, const char* account, double debit, double credit, const char* nit = "",
              const char* number = "000009")
    {
        test::VoucherLedger(&company->year())
            .add("TBLKONTR", {{"FNTEMVK", "NC"},
                              {"PREFMVK", "09"},
                              {"CBTEMVK", number},
                              {"FECHMVK", date},
                              {"CDGOCTA", account},
                              {"DESCMVK", "AGREGADA"},
                              {"NITBMVK", nit},
                              {"VRDBMVK", debit},
                              {"VRCRMVK", credit}});
    }
    // Leaves the account range unset, which selects accounts from the whole chart; tests that want
    // fewer set r.accounts afterwards. Month 13 stands for the closing period, whose lines carry
    // December dates.
    static AuxiliaryBookRequest request(const QDate& first, const QDate& last, int month, bool withBalances = false)
    {
        AuxiliaryBookRequest r;
        r.first = first;
        r.last = last;
        r.workingMonth = month;
        r.withBalances = withBalances;
        return r;
    }
    // "account opening [lines] closing", the lines as "source prefix debit/credit".
    static std::string book(const AuxiliaryBookFigures& figures)
    {
        QStringList out;
        for (const AuxiliaryBookAccount& a : figures.accounts) {
            // An entry without a valid date is the empty line of an account that did not move and
            // becomes "-", so "1105 1200 [-] 1200" differs from an account with no entries, which
            // would show "[]".
            QStringList lines;
            for (const AuxiliaryBookEntry& e : a.entries)
                lines << (e.date.isValid() ? e.monthDay() + u' ' + e.source + e.prefix + u' ' +
                                                 QString::number(e.debit) + u'/' + QString::number(e.credit)
                                           : QStringLiteral("-"));
            // The last number is the month's close as the figures carry it, not a sum made here,
            // so the strings can show a close that differs from opening plus lines.
            out << a.code + u' ' + QString::number(a.opening) + QStringLiteral(" [") + lines.join(u',') +
                       QStringLiteral("] ") + QString::number(a.monthClose);
        }
        return out.join(u'|').toStdString();
    }
    // Takes the whole path of the options dialog in one call: work table made, filled, read and
    // dropped. The test with two tables calls the filling and reading steps separately.
    AuxiliaryBookFigures throughWorkTable(const AuxiliaryBookRequest& r)
    {
        return AuxiliaryBookThroughWorkTable(company->year(), r);
    }
    const data::Store& store() { return *company->year().store(); }
};

} // namespace

TEST_P(AuxiliaryLedgerBook, OpeningAtTheFirstDateAndClosingColumnOfTheLastDatesMonth)
{
    // Opened before the first added line so that the row belongs to it. If the row stayed in the
    // store, 1305 would show an extra NC09 line in the March books other tests expect.
    data::Transaction undo(*company->year().store());
    // 1305 moved on 5 March (+500): from the 15th its opening is SAN03 (0)
    // and that movement.
    line(QDate(2024, 3, 25), "1305", 10, 0);
    const struct
    {
        const char* name;
        AuxiliaryBookRequest request;
        // The opening column is named after the working month, SAN03 for March, and the closing
        // column is the next one, SAN04. After SAN12 the sequence goes on with SALDO and then
        // CLOSE.
        const char* opening;
        const char* closing;
        // Debits add and credits subtract: 1105 goes from 1100 by a credit of 200 to 900. 1305
        // opens at 500 and still closes at 500 despite the added debit of 10, because the close
        // comes from SAN04. From the 15th, 4135 is missing since its March movement was on the
        // 5th.
        const char* expected;
    } cases[] = {
        {"from 15 March", request(QDate(2024, 3, 15), QDate(2024, 3, 31), 3), "SAN03", "SAN04",
         "1105 1100 [03-20 NC03 0/200] 900|1305 500 [03-25 NC09 10/0] 500|5105 400 [03-20 NC03 200/0] 600"},
        {"a whole month", request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3), "SAN03", "SAN04",
         "1105 1100 [03-20 NC03 0/200] 900|1305 0 [03-05 NC03 500/0,03-25 NC09 10/0] 500|"
         "4135 0 [03-05 NC03 0/500] -500|5105 400 [03-20 NC03 200/0] 600"},
        {"November ends in SAN12", request(QDate(2024, 11, 1), QDate(2024, 11, 30), 11), "SAN11", "SAN12",
         "1105 800 [11-15 NC11 250/0] 1050|4135 -500 [11-15 NC11 0/250] -750"},
        {"December ends in SALDO", request(QDate(2024, 12, 1), QDate(2024, 12, 31), 12), "SAN12", "SALDO",
         "8105 0 [12-15 NC12 50/0] 50|9105 0 [12-15 NC12 0/50] -50"},
        {"the closing period starts at SALDO and ends in CLOSE", request(QDate(2024, 12, 31), QDate(2024, 12, 31), 13),
         "SALDO", "CLOSE",
         "3105 -1100 [12-31 CC13 0/150] -1250|4135 -750 [12-31 5500 750/0] 0|5105 600 [12-31 5500 0/600] 0|"
         "5905 0 [12-31 5500 0/150,12-31 CC13 150/0] 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AuxiliaryBookFigures figures = throughWorkTable(c.request);
        EXPECT_EQ(figures.openingColumn, c.opening);
        EXPECT_EQ(figures.closingColumn, c.closing);
        EXPECT_EQ(book(figures), c.expected);
    }
}

// The work table path obeys the working month when it chooses lines, while the path straight from
// the lines goes by the dates alone.
TEST_P(AuxiliaryLedgerBook, ClosingPeriodSelectsOnlyClosingLinesFromTheDialogAndEveryLineFromTheWindow)
{
    // All four requests share these dates, and the closing lines are dated 31 December, so the
    // dates cannot separate them from December's ordinary lines. The working month is the one
    // thing that differs.
    const QDate first(2024, 12, 1), last(2024, 12, 31);
    // Keeps just account and source of each entry, since the question here is which lines were
    // selected and not their amounts.
    const auto sources = [](const AuxiliaryBookFigures& figures) {
        QStringList out;
        for (const AuxiliaryBookAccount& a : figures.accounts)
            for (const AuxiliaryBookEntry& e : a.entries)
                out << a.code + u' ' + e.source;
        return out.join(u',').toStdString();
    };
    EXPECT_EQ(sources(throughWorkTable(request(first, last, 13))), "3105 CC,4135 55,5105 55,5905 55,5905 CC");
    EXPECT_EQ(sources(throughWorkTable(request(first, last, 12))), "8105 NC,9105 NC");
    // Both months give the same seven entries: the five closing ones that month 13 selects above
    // and the two NC ones that month 12 selects.
    EXPECT_EQ(sources(AuxiliaryBookFromLines(company->year(), request(first, last, 13))),
              "3105 CC,4135 55,5105 55,5905 55,5905 CC,8105 NC,9105 NC");
    EXPECT_EQ(sources(AuxiliaryBookFromLines(company->year(), request(first, last, 12))),
              "3105 CC,4135 55,5105 55,5905 55,5905 CC,8105 NC,9105 NC");
}

TEST_P(AuxiliaryLedgerBook, AccountWithBalanceButNoMovementPrintsOneEmptyLineAndItsOpeningAsCurrent)
{
    // May has no vouchers: every account with a history is listed once.
    AuxiliaryBookRequest r = request(QDate(2024, 5, 1), QDate(2024, 5, 31), 5, true);
    // The same code at both ends narrows the range to one account.
    r.accounts = {QStringLiteral("1105"), QStringLiteral("1105")};
    const AuxiliaryBookFigures figures = throughWorkTable(r);
    EXPECT_EQ(book(figures), "1105 1200 [-] 1200");
    // Day totals are asked for here, which shows that the empty line gets none even then.
    const QList<AuxiliaryPrintLine> paper = AuxiliaryPaperLines(figures, r.last, true);
    // The kinds are compared by their numeric values, so inserting or reordering enumerators of
    // AuxiliaryPrintKind changes the expected string although the paper stays the same.
    QStringList kinds;
    for (const AuxiliaryPrintLine& l : paper)
        kinds << QString::number(int(l.kind)) + (l.balance ? u'=' + QString::number(*l.balance) : QString());
    // Ancestors 1 and 11, the account, its opening, one empty line (no day
    // total for it), the totals, the month's close and the current balance.
    EXPECT_EQ(kinds.join(u' ').toStdString(), "0 0 1 2=1200 3 6 7=1200 8=1200");
    EXPECT_EQ(paper[0].number, "1");
    EXPECT_EQ(paper[1].number, "11");
    // Index 6 is the month's close, kind 7 in the string above: two ancestors, account, opening,
    // empty line and totals come before it.
    EXPECT_EQ(paper[6].text, "Saldo al Cierre del Mes de Mayo");
    // Without the question's yes, an account that did not move is left out.
    r.withBalances = false;
    EXPECT_EQ(book(throughWorkTable(r)), "");
    // In the months an account that moved in the working month keeps only
    // its lines.
    r = request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3, true);
    // The range also spans 1305, which moved and shows its line, and 1435, which has no history
    // and so is not listed even with balances asked for. 2205 has a balance and no movement, hence
    // its "-".
    r.accounts = {QStringLiteral("1105"), QStringLiteral("2205")};
    EXPECT_EQ(book(throughWorkTable(r)),
              "1105 1100 [03-20 NC03 0/200] 900|1305 0 [03-05 NC03 500/0] 500|2205 -400 [-] -400");
}

TEST_P(AuxiliaryLedgerBook, TwinLeavesOutZeroLinesAndPrintsDayTotalsWhereTheDayMovedBothWays)
{
    data::Transaction undo(*company->year().store());
    // Both added lines fall on 20 March, the day of the fixture's credit of 200, so that day has a
    // debit and a credit side. The separate number makes the zero line a voucher of its own.
    line(QDate(2024, 3, 20), "1105", 0, 0, "900200300", "000008");
    line(QDate(2024, 3, 20), "1105", 30, 0, "900200300");
    AuxiliaryBookRequest r = request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3);
    r.accounts = {QStringLiteral("1105"), QStringLiteral("1105")};
    const AuxiliaryBookFigures figures = throughWorkTable(r);
    // Shows details, third parties and day totals and drops the other kinds. A missing amount on a
    // detail appears as -1, so it cannot pass for a zero; a day total is read without such a
    // fallback and must carry debit, credit and balance.
    const auto shape = [](const QList<AuxiliaryPrintLine>& lines) {
        QStringList out;
        for (const AuxiliaryPrintLine& l : lines) {
            if (l.kind == AuxiliaryPrintKind::Detail)
                out << QStringLiteral("D%1/%2").arg(l.debit.value_or(-1)).arg(l.credit.value_or(-1)) +
                           (l.balance ? u'=' + QString::number(*l.balance) : QString());
            else if (l.kind == AuxiliaryPrintKind::ThirdParty)
                out << QStringLiteral("T ") + l.number + u' ' + l.text;
            else if (l.kind == AuxiliaryPrintKind::DayTotal)
                out << QStringLiteral("DIA %1/%2=%3").arg(*l.debit).arg(*l.credit).arg(*l.balance);
        }
        return out.join(u'|').toStdString();
    };
    // Paper prints every line and no day total unless asked.
    EXPECT_EQ(shape(AuxiliaryPaperLines(figures, r.last, false)),
              "D0/200|D0/0|T 900200300 TERCERO DOS|D30/0|T 900200300 TERCERO DOS");
    // The day total's balance is the opening 1100 plus 30 less 200, which is 930. The details on
    // paper carry no balance, whereas the twin's run through 900 to 930.
    EXPECT_EQ(shape(AuxiliaryPaperLines(figures, r.last, true)),
              "D0/200|D0/0|T 900200300 TERCERO DOS|D30/0|T 900200300 TERCERO DOS|DIA 30/200=930");
    // The twin leaves the zero line (and its third party) out, carries the
    // running balance and totals the day that moved both ways.
    EXPECT_EQ(shape(AuxiliaryTwinLines(figures, r.last, false)),
              "D0/200=900|D30/0=930|T 900200300 TERCERO DOS|DIA 30/200=930");
}

TEST_P(AuxiliaryLedgerBook, TwoWorkTablesAtOnceKeepTheirOwnRowsAndNoneIsLeftBehind)
{
    // Counts are compared with this starting value, so the test does not depend on the store
    // having no work tables at the outset.
    const int before = data::WorkTableCount(store());
    AuxiliaryBookRequest cash = request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3);
    cash.accounts = {QStringLiteral("1105"), QStringLiteral("1105")};
    AuxiliaryBookRequest income = cash;
    income.accounts = {QStringLiteral("4135"), QStringLiteral("4135")};
    {
        // Both tables ask for the same base name, so the names must be told apart by WorkTable
        // itself. The enclosing block ends their lifetime before the final count.
        data::WorkTable first(company->year().store(), QStringLiteral("AUX"), AuxiliaryWorkTableFields());
        data::WorkTable second(company->year().store(), QStringLiteral("AUX"), AuxiliaryWorkTableFields());
        EXPECT_NE(first.plainName(), second.plainName());
        // The fill returns the number of rows it put in. Both tables are filled before either is
        // read, so rows landing in the wrong table would show up in the books below.
        EXPECT_EQ(FillAuxiliaryWorkTable(company->year(), first, cash), 1);
        EXPECT_EQ(FillAuxiliaryWorkTable(company->year(), second, income), 1);
        EXPECT_EQ(book(AuxiliaryBookFromWorkTable(company->year(), first, cash)), "1105 1100 [03-20 NC03 0/200] 900");
        EXPECT_EQ(book(AuxiliaryBookFromWorkTable(company->year(), second, income)), "4135 0 [03-05 NC03 0/500] -500");
        EXPECT_EQ(data::WorkTableCount(store()), before + 2);
        // The work table is counted as one but is not reported among the store's ordinary tables
        // under its plain name.
        EXPECT_FALSE(store().hasTable(first.plainName()));
    }
    EXPECT_EQ(data::WorkTableCount(store()), before);
}

TEST_P(AuxiliaryLedgerBook, FailureAfterTheWorkTableWasFilledLeavesNoWorkTable)
{
    const int before = data::WorkTableCount(store());
    QString seen;
    // The callback runs while the work table exists, notes the count and throws, which forces the
    // path to clean up while an exception is passing through.
    EXPECT_THROW(AuxiliaryBookThroughWorkTable(company->year(), request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3),
                                               [&] {
                                                   seen = QString::number(data::WorkTableCount(store()));
                                                   throw data::DataError(QStringLiteral("fallo provocado"));
                                               }),
                 data::DataError);
    // Since seen starts out empty, this also proves that the callback ran; otherwise the final
    // count would say nothing about a failure.
    EXPECT_EQ(seen, QString::number(before + 1));
    EXPECT_EQ(data::WorkTableCount(store()), before);
    // A run that ends well drops its table too.
    throughWorkTable(request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3));
    EXPECT_EQ(data::WorkTableCount(store()), before);
}

TEST_P(AuxiliaryLedgerBook, RangesWithQuotePercentOrAsteriskSelectExactlyWhatTheyName)
{
    // Ends are compared as plain text. "1105%" to itself matches no account, where a wildcard
    // would have found 1105. "1105*" sorts after 1105, so that account drops out and 1305 stays;
    // "%" sorts before the digits, so "%" to "9" takes in the four accounts that moved in March.
    const struct
    {
        const char* first;
        const char* last;
        const char* expected;
    } cases[] = {
        {"1105%", "1105%", ""},      {"1105*", "1305", "1305"},         {"1105'", "1305", "1305"},
        {"1", "1305'", "1105|1305"}, {"%", "9", "1105|1305|4135|5105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        AuxiliaryBookRequest r = request(QDate(2024, 3, 1), QDate(2024, 3, 31), 3);
        r.accounts = {QString::fromLatin1(c.first), QString::fromLatin1(c.last)};
        // The same range goes through both paths, which have to agree on the accounts.
        for (const bool window : {false, true}) {
            const AuxiliaryBookFigures figures =
                window ? AuxiliaryBookFromLines(company->year(), r) : throughWorkTable(r);
            QStringList codes;
            for (const AuxiliaryBookAccount& a : figures.accounts)
                codes << a.code;
            EXPECT_EQ(codes.join(u'|').toStdString(), c.expected) << (window ? "window" : "dialog");
        }
        // With the accounts that did not move, every code still lies
        // between the two ends, compared as values.
        r.withBalances = true;
        // The loop binds to a data member of the returned temporary, which keeps the whole
        // temporary alive until the loop ends. An accessor function returning a reference would
        // not do so.
        for (const AuxiliaryBookAccount& a : throughWorkTable(r).accounts) {
            EXPECT_GE(a.code, r.accounts.from());
            EXPECT_LE(a.code, r.accounts.to());
        }
    }
}

TEST_P(AuxiliaryLedgerBook, AnnexRangeStartsAtTheDetailAccountsParentAndThePrefixEndTakesItsSubAccounts)
{
    // A detail account is replaced by its parent, 1105 by 11, while the summary account 11 stays.
    // Text that names no account, such as "1105'", comes back unchanged.
    const struct
    {
        const char* typed;
        const char* start;
    } starts[] = {{"1105", "11"}, {"11", "11"}, {"1105'", "1105'"}, {"1105%", "1105%"}};
    for (const auto& s : starts)
        EXPECT_EQ(AnnexRangeStart(company->year(), QString::fromLatin1(s.typed)), s.start) << s.typed;
    // The end counts as a prefix: the span reaches past 1305 and even 13999999 but stops short of
    // 14. A plain comparison with "13" would already leave out 1305.
    const CodeSpan span = PrefixEndedSpan(QStringLiteral("1"), QStringLiteral("13"));
    EXPECT_LE(span.from(), QStringLiteral("1105"));
    EXPECT_GE(span.to(), QStringLiteral("1305"));
    EXPECT_GE(span.to(), QStringLiteral("13999999"));
    EXPECT_LT(span.to(), QStringLiteral("14"));
    // With an empty start the span covers everything, even though an end was given.
    EXPECT_TRUE(PrefixEndedSpan(QString(), QStringLiteral("13")).all());
    const ChartSpan chart = ChartRangeDefaults(company->year());
    EXPECT_EQ(chart.second, "11");
    EXPECT_EQ(chart.last, "9105");
}

// The TEST_P bodies above run only through this instantiation, which supplies the engines as
// parameters.
ZAV_INSTANTIATE_ENGINE_SUITE(AuxiliaryLedgerBook);

} // namespace auxiliary_ledger_book_test
