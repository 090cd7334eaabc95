// The general audit on the fixture company, whose vouchers were posted live,
// on both engines: every period audits clean, and so does the year rebuilt
// by the re-posting engine; a broken history or header is found and gone
// once the year is re-posted. Tables of cases pin the period's dates and
// columns, the voucher thresholds, the closing vouchers and the partner
// pages per account.
#include "admin/rules/GeneralAudit.h"
#include "admin/rules/MonthReposting.h"

#include "frame/core/DocumentCodes.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/QStringPrinter.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace general_audit_test {

using namespace zav;
using test::LedgerReportCompany;

GeneralAuditRun runFor(int choice, bool partners = true)
{
    GeneralAuditRun run;
    run.period = AuditPeriodFor(choice, LedgerReportCompany::kYear, 1);
    run.valueDecimals = 2;
    run.customers = run.suppliers = run.inventory = partners;
    return run;
}

std::string figures(const AuditFigures& f)
{
    return QStringLiteral("%1/%2/%3/%4").arg(f.opening).arg(f.debits).arg(f.credits).arg(f.closing).toStdString();
}

// What an unclean result says, for the failure message.
std::string told(const GeneralAuditResult& r)
{
    QStringList out;
    if (!r.error.isEmpty())
        out << r.error;
    for (const HistoryAudit& h : r.histories)
        if (!h.agrees())
            out << h.table + QStringLiteral(" ") + QString::fromStdString(figures(h.balances)) +
                       QStringLiteral(" vs ") + QString::fromStdString(figures(h.movements));
    for (const QList<PartnerAccountAudit>* page : {&r.customers, &r.suppliers, &r.inventory})
        for (const PartnerAccountAudit& a : *page)
            if (!a.agrees())
                out << a.account + QStringLiteral(" ledger ") + QString::fromStdString(figures(a.ledger)) +
                           QStringLiteral(" moved ") + QString::fromStdString(figures(a.movements)) +
                           QStringLiteral(" partner ") + QString::fromStdString(figures(a.partner)) +
                           QStringLiteral(" docs ") + QString::fromStdString(figures(a.documents));
    for (const VoucherFinding& v : r.vouchers)
        out << v.source + v.prefix + v.number + QLatin1Char(' ') + v.finding;
    return out.join(QStringLiteral(" | ")).toStdString();
}

class GeneralAuditCompany : public test::LedgerReportEngineTest
{
protected:
    data::Connection& year() { return company->year(); }
    data::Store& store() { return *year().store(); }

    // Every period of the year, the closing period and the whole year.
    void expectEveryPeriodClean(const char* when)
    {
        for (int choice = 1; choice <= kAuditWholeYear; ++choice) {
            const GeneralAuditResult r = RunGeneralAudit(year(), runFor(choice));
            EXPECT_TRUE(r.clean()) << when << ", period " << choice << ": " << told(r);
        }
    }

    // The recalculation's way: every movement column emptied, the months
    // re-posted in order, then the closing period from the year-end balance.
    void repostYear()
    {
        QStringList zero;
        for (int m = 1; m <= 12; ++m)
            zero << HistoryColumnsForMonth(m).debit + QStringLiteral(" = 0")
                 << HistoryColumnsForMonth(m).credit + QStringLiteral(" = 0");
        for (const char* t :
             {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC", "TBLPRVHI", "TBLPRVFC"})
            store().executeUpdate(QStringLiteral("UPDATE ") + QLatin1String(t) + QStringLiteral(" SET ") +
                                  zero.join(QStringLiteral(", ")));
        store().executeUpdate(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0, SUCRDCT = 0"));
        for (int period = 1; period <= 13; ++period) {
            if (period == 13)
                for (const char* t : {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI"})
                    store().executeUpdate(QStringLiteral("UPDATE ") + QLatin1String(t) +
                                          QStringLiteral(" SET CLOSE = SALDO, MDBCLOSE = 0, MCRCLOSE = 0"));
            RepostPeriod p;
            p.period = period;
            const int m = std::min(period, 12);
            p.from = period == 13 ? QDate(LedgerReportCompany::kYear, 12, 31) : QDate(LedgerReportCompany::kYear, m, 1);
            p.to = QDate(LedgerReportCompany::kYear, m, 1).addMonths(1).addDays(-1);
            p.context = LedgerReportCompany::context(period);
            p.sessionYear = LedgerReportCompany::kYear;
            p.sessionPeriodStart = p.from;
            const RepostOutcome outcome = MonthReposting(year(), p).RepostMonthMovements();
            EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
        }
    }
};

TEST_P(GeneralAuditCompany, ALiveYearAndTheSameYearRepostedAuditClean)
{
    data::Transaction unit(store());
    // The fixture's closing started only the ledger histories' closing
    // columns at the year-end balance; the closing run starts every
    // history's.
    for (const char* t : {"TBLCLIHI", "TBLCLIFC", "TBLPRVHI", "TBLPRVFC"})
        store().executeUpdate(QStringLiteral("UPDATE ") + QLatin1String(t) +
                              QStringLiteral(" SET CLOSE = SALDO, MDBCLOSE = 0, MCRCLOSE = 0"));
    expectEveryPeriodClean("posted live");
    // A history moved by hand and a header whose totals no line gives: the
    // audit finds both, the re-posting mends both.
    store().executeUpdate(QStringLiteral("UPDATE TBLKONTH SET MDB03 = MDB03 + 10 WHERE CDGOCTA = '5105'"));
    store().executeUpdate(QStringLiteral("UPDATE TBLCLIHI SET MCR04 = MCR04 + 5"));
    store().executeUpdate(
        QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 999, SUCRDCT = 999 WHERE FNTEDCT = 'NC' AND PREFDCT = '03' "
                       "AND CBTEDCT = '000002'"));
    const GeneralAuditResult march = RunGeneralAudit(year(), runFor(3));
    EXPECT_FALSE(march.clean());
    EXPECT_FALSE(march.histories[2].agrees()) << "third parties";
    EXPECT_TRUE(march.histories[0].agrees());
    ASSERT_EQ(march.vouchers.size(), 1);
    EXPECT_EQ(march.vouchers[0].number, "000002");
    EXPECT_EQ(march.vouchers[0].finding, kVoucherTotalsDiffer);
    const GeneralAuditResult april = RunGeneralAudit(year(), runFor(4));
    ASSERT_EQ(april.customers.size(), 1);
    EXPECT_FALSE(april.customers[0].agrees());
    repostYear();
    expectEveryPeriodClean("re-posted");
}

// A goods receipt's or a supplier return's item line carries its
// supplier's NIT whatever its account; posted, it keeps the supplier's
// history only where the account takes a third party. The third parties'
// page counts what posting posts, so clean books audit clean.
TEST_P(GeneralAuditCompany, TheThirdPartiesCountOnlyTheLinesThatPostTheirNit)
{
    data::Transaction unit(store());
    const auto moved = [this] {
        const HistoryAudit h = AuditHistories(year(), runFor(3))[2];
        EXPECT_EQ(h.table, QStringLiteral("TBLKONTH"));
        return std::make_pair(h.movements.debits, h.movements.credits);
    };
    const auto before = moved();
    const struct
    {
        const char* account; // 1435 takes no third party, 3105 does
        const char* origin;
        double in, out, debit, credit;
    } lines[] = {
        {"1435", "11", 5, 0, 100, 0}, // a receipt's item line: not posted
        {"1435", "47", 0, 2, 0, 40},  // a return's item line: not posted
        {"3105", "11", 5, 0, 50, 0},  // on an account that takes it: posted
        {"1435", "01", 0, 0, 7, 0},   // any other line posts the NIT it carries
    };
    test::VoucherLedger ledger(&year());
    for (const auto& l : lines)
        ledger.add("TBLKONTR", {{"FNTEMVK", "EO"},
                                {"PREFMVK", "03"},
                                {"CBTEMVK", "000099"},
                                {"FECHMVK", QDate(LedgerReportCompany::kYear, 3, 15)},
                                {"CDGOCTA", l.account},
                                {"CDGOINT", "I001"},
                                {"NITBMVK", "900200300"},
                                {"VRDBMVK", l.debit},
                                {"VRCRMVK", l.credit},
                                {"CANEMVI", l.in},
                                {"CANSMVI", l.out},
                                {"ORITMVK", l.origin}});
    const auto after = moved();
    EXPECT_DOUBLE_EQ(after.first - before.first, 57);
    EXPECT_DOUBLE_EQ(after.second - before.second, 0);
}

TEST(AuditPeriods, DatesAndColumnsOfEachChoice)
{
    const struct
    {
        int choice, year, first;
        QDate from, to;
        const char* opening;
        const char* debits;
        const char* closing;
    } cases[] = {
        {2, 2024, 1, QDate(2024, 2, 1), QDate(2024, 2, 29), "SAN02", "MDB02", "SAN03"},
        {2, 2023, 1, QDate(2023, 2, 1), QDate(2023, 2, 28), "SAN02", "MDB02", "SAN03"},
        {2, 2100, 1, QDate(2100, 2, 1), QDate(2100, 2, 28), "SAN02", "MDB02", "SAN03"},
        {2, 2000, 1, QDate(2000, 2, 1), QDate(2000, 2, 29), "SAN02", "MDB02", "SAN03"},
        {4, 2024, 1, QDate(2024, 4, 1), QDate(2024, 4, 30), "SAN04", "MDB04", "SAN05"},
        {12, 2024, 1, QDate(2024, 12, 1), QDate(2024, 12, 31), "SAN12", "MDB12", "SALDO"},
        {13, 2024, 1, QDate(2024, 12, 31), QDate(2024, 12, 31), "SALDO", "MDBCLOSE", "CLOSE"},
        {kAuditWholeYear, 2024, 3, QDate(2024, 3, 1), QDate(2024, 12, 31), "SAN03",
         "MDB03+MDB04+MDB05+MDB06+MDB07+MDB08+MDB09+MDB10+MDB11+MDB12", "SALDO"},
    };
    for (const auto& c : cases) {
        const AuditPeriod p = AuditPeriodFor(c.choice, c.year, c.first);
        EXPECT_EQ(p.from, c.from) << c.choice << "/" << c.year;
        EXPECT_EQ(p.to, c.to) << c.choice << "/" << c.year;
        const AuditColumns ledger = AuditColumnsFor(p, false);
        EXPECT_EQ(ledger.opening.join('+'), c.opening);
        EXPECT_EQ(ledger.debits.join('+'), c.debits);
        EXPECT_EQ(ledger.closing.join('+'), c.closing);
    }
    // A stock history's value columns; its closing period moves the same
    // closing columns.
    const AuditColumns march = AuditColumnsFor(AuditPeriodFor(3, 2024, 1), true);
    EXPECT_EQ(
        QStringList({march.opening.join('+'), march.debits.join('+'), march.credits.join('+'), march.closing.join('+')})
            .join(' '),
        "SANV03 MDBV03 MCRV03 SANV04");
    const AuditColumns closing = AuditColumnsFor(AuditPeriodFor(13, 2024, 1), true);
    EXPECT_EQ(closing.opening.join('+') + ' ' + closing.debits.join('+'), "SALDOV MDBCLOSE");
}

// The whole year sums every month from the fiscal year's first one.
TEST_P(GeneralAuditCompany, TheWholeYearSumsEveryMonthFromTheFirstMonth)
{
    for (int first : {1, 3}) {
        GeneralAuditRun whole = runFor(kAuditWholeYear, false);
        whole.period = AuditPeriodFor(kAuditWholeYear, LedgerReportCompany::kYear, first);
        const QList<HistoryAudit> year = AuditHistories(this->year(), whole);
        QList<AuditFigures> months(year.size());
        for (int m = first; m <= 12; ++m) {
            const QList<HistoryAudit> month = AuditHistories(this->year(), runFor(m, false));
            for (qsizetype i = 0; i < month.size(); ++i) {
                if (m == first)
                    months[i].opening = month[i].balances.opening;
                months[i].debits += month[i].balances.debits;
                months[i].credits += month[i].balances.credits;
                months[i].closing = month[i].balances.closing;
                EXPECT_TRUE(month[i].agrees()) << m;
            }
        }
        for (qsizetype i = 0; i < year.size(); ++i) {
            EXPECT_EQ(figures(year[i].balances), figures(months[i])) << year[i].table.toStdString() << " " << first;
            EXPECT_EQ(year[i].movements.debits, year[i].balances.debits) << year[i].table.toStdString();
        }
    }
    // The ledger's debits from March on: the fixture's lines of March to
    // December outside the closing (700, 300, 400, 250, 50); the ledger's
    // balances add up to nothing at any month.
    GeneralAuditRun fromMarch = runFor(kAuditWholeYear, false);
    fromMarch.period = AuditPeriodFor(kAuditWholeYear, LedgerReportCompany::kYear, 3);
    EXPECT_EQ(figures(AuditHistories(year(), fromMarch)[0].balances), "0/1700/1700/0");
}

// Each partner page per interface account: the ledger history, the lines,
// the partner history and the open documents.
TEST_P(GeneralAuditCompany, PartnerPagesPerAccount)
{
    const struct
    {
        int period;
        PartnerKind kind;
        const char* account;
        const char* ledger;
        const char* moved;
        const char* partner;
        const char* documents;
    } cases[] = {
        {3, PartnerKind::Customers, "1305", "0/500/0/500", "0/500/0/0", "0/500/0/500", "0/500/0/500"},
        {4, PartnerKind::Customers, "1305", "500/0/300/200", "0/0/300/0", "500/0/300/200", "500/0/300/200"},
        {2, PartnerKind::Suppliers, "2205", "0/0/400/-400", "0/0/400/0", "0/0/400/-400", "0/0/400/-400"},
        {6, PartnerKind::Suppliers, "2205", "-400/400/0/0", "0/400/0/0", "-400/400/0/0", "-400/400/0/0"},
        {3, PartnerKind::Inventory, "1435", "0/0/0/0", "0/0/0/0", "0/0/0/0", "0/0/0/0"},
    };
    for (const auto& c : cases) {
        const QList<PartnerAccountAudit> page = AuditPartnerAccounts(year(), runFor(c.period), c.kind);
        ASSERT_EQ(page.size(), 1) << c.account;
        const PartnerAccountAudit& a = page[0];
        EXPECT_EQ(a.account, c.account);
        EXPECT_FALSE(a.name.isEmpty());
        EXPECT_EQ(figures(a.ledger), c.ledger) << c.account << " " << c.period;
        EXPECT_EQ(figures(a.movements), c.moved) << c.account << " " << c.period;
        EXPECT_EQ(figures(a.partner), c.partner) << c.account << " " << c.period;
        EXPECT_EQ(a.hasDocuments, c.kind != PartnerKind::Inventory);
        if (a.hasDocuments)
            EXPECT_EQ(figures(a.documents), c.documents) << c.account << " " << c.period;
        EXPECT_TRUE(a.agrees()) << c.account << " " << c.period;
    }
}

// The voucher check's thresholds, the closing sources' vouchers outside and
// inside the closing period.
TEST_P(GeneralAuditCompany, VoucherFindings)
{
    data::Transaction unit(store());
    test::VoucherLedger ledger(&year());
    const QDate may(LedgerReportCompany::kYear, 5, 20);
    const struct
    {
        const char* source;
        const char* number;
        double headerDebits, headerCredits;
        double lineDebits, lineCredits;
        QString finding;
    } cases[] = {
        {"NC", "000101", 100.009, 100, 100.009, 100, {}},
        {"NC", "000102", 100.01, 100, 100.01, 100, kVoucherUnbalanced},
        {"NC", "000103", 100, 100, 100.00001, 100, {}},
        {"NC", "000104", 100, 100, 100, 100.00002, kVoucherTotalsDiffer},
        {"NC", "000105", 100, 100, 0, 0, kVoucherTotalsDiffer},
        // The closing sources' lines count only in the closing period, and
        // so do their headers.
        {"55", "000106", 100, 50, 0, 0, {}},
        {"CC", "000107", 100, 100, 0, 0, {}},
    };
    for (const auto& c : cases) {
        ledger.add("TBLKONDC", {{"FNTEDCT", c.source},
                                {"PREFDCT", "05"},
                                {"CBTEDCT", c.number},
                                {"FECHDCT", may},
                                {"SUDBDCT", c.headerDebits},
                                {"SUCRDCT", c.headerCredits},
                                {"USERDCT", "ANA"}});
        if (c.lineDebits != 0 || c.lineCredits != 0)
            ledger.add("TBLKONTR", {{"FNTEMVK", c.source},
                                    {"PREFMVK", "05"},
                                    {"CBTEMVK", c.number},
                                    {"FECHMVK", may},
                                    {"CDGOCTA", "1105"},
                                    {"VRDBMVK", c.lineDebits},
                                    {"VRCRMVK", c.lineCredits}});
    }
    QStringList found;
    for (const VoucherFinding& f : AuditVouchers(year(), runFor(5)))
        found << f.number + QLatin1Char(' ') + f.finding;
    QStringList expected;
    for (const auto& c : cases)
        if (!c.finding.isEmpty())
            expected << QString::fromLatin1(c.number) + QLatin1Char(' ') + c.finding;
    EXPECT_EQ(found.join('|'), expected.join('|'));
    const QList<VoucherFinding> may102 = AuditVouchers(year(), runFor(5));
    ASSERT_FALSE(may102.isEmpty());
    EXPECT_EQ(may102[0].date, may);
    EXPECT_EQ(may102[0].user, "ANA");
    EXPECT_DOUBLE_EQ(may102[0].debits, 100.01);

    // The closing period compares each of its two vouchers with its own
    // lines: the year's as they stand report nothing, and a line added to
    // one reports that one alone.
    EXPECT_TRUE(AuditVouchers(year(), runFor(13)).isEmpty());
    ledger.add("TBLKONTR", {{"FNTEMVK", "CC"},
                            {"PREFMVK", "13"},
                            {"CBTEMVK", "000001"},
                            {"FECHMVK", QDate(LedgerReportCompany::kYear, 12, 31)},
                            {"CDGOCTA", "5905"},
                            {"VRDBMVK", 10.0}});
    const QList<VoucherFinding> closing = AuditVouchers(year(), runFor(13));
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing[0].source + closing[0].prefix + closing[0].number, "CC13000001");
    EXPECT_EQ(closing[0].finding, kVoucherTotalsDiffer);
    // December still reports nothing: the closing vouchers of 31 December
    // are no part of it.
    EXPECT_TRUE(AuditVouchers(year(), runFor(12)).isEmpty());
}

ZAV_INSTANTIATE_ENGINE_SUITE(GeneralAuditCompany);

} // namespace general_audit_test
