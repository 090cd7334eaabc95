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
            out << h.table + QStringLiteral(" ") + QString::fromStdString(figures(h.balances)) + QStringLiteral(" vs ") +
                       QString::fromStdString(figures(h.movements));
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
            zero << HistoryColumnsForMonth(m).debit + QStringLiteral(" = 0") << HistoryColumnsForMonth(m).credit +
                                                                                 QStringLiteral(" = 0");
        for (const char* t : {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC", "TBLPRVHI",
                              "TBLPRVFC"})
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

ZAV_INSTANTIATE_ENGINE_SUITE(GeneralAuditCompany);

} // namespace general_audit_test
