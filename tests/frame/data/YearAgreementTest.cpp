// The installation's records of a company-year follow the year's own rows
// when a session opens the year: the closed flag its closing voucher, the
// control records of the inflation adjustments the year's "AI" vouchers and
// their run rows. Only while the year is free and the company's run lock
// too; the session goes by the year's voucher meanwhile. On both engines,
// with zav_lock_peer as the other user.
#include "frame/data/YearAgreement.h"

#include "frame/data/SessionYearUse.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/CompanyYearsFixture.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"

#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace year_agreement_test {

using namespace zav;
using zav::test::LockPeer;

namespace {

// Company 000001 with the years 2006 and 2007, each holding the voucher
// headers and the run rows.
class YearAgreementTest : public test::CompanyYearsFixture
{
protected:
    YearAgreementTest()
        : CompanyYearsFixture({QStringLiteral("TBLPARFT"), QStringLiteral("TBLFTEHI"), QStringLiteral("TBLKONDC"),
                               YearAgreement::kAdjustmentRunsTable})
    {
    }

    data::Store& global() { return *m_install->store(); }
    std::shared_ptr<data::Store> year(int y) { return data::Store::open(folder(y)); }

    void voucher(int y, const QString& source, const QString& number)
    {
        const auto store = year(y);
        data::BulkInsert header(*store, QStringLiteral("TBLKONDC"),
                                {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT")});
        header.add({source, QStringLiteral("00"), number});
        header.finish();
    }
    void run(int y, const YearAgreement::AdjustmentRecord& r)
    {
        const auto store = year(y);
        YearAgreement::WriteAdjustmentRun(*store, r);
    }
    void record(const YearAgreement::AdjustmentRecord& r)
    {
        YearAgreement::WriteControlRecord(m_install->connection(), kCompany, r);
    }
    void setFlag(int y, bool closed) { YearAgreement::SetYearClosed(m_install->connection(), kCompany, y, closed); }
    bool flag(int y)
    {
        QSqlQuery q = global().execute(
            QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"), {kCompany, y});
        return q.next() && q.value(0).toBool();
    }
    // CONSEC TIPO PERIODO DCTO FACTOR of every control record.
    QStringList records()
    {
        QStringList out;
        QSqlQuery q = global().execute(
            QStringLiteral("SELECT CONSEC, TIPO, PERIODO, DCTO, FACTOR FROM ZAVAJUIN ORDER BY CONSEC"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                            q.value(2).toString().trimmed(), q.value(3).toString().trimmed())
                       .arg(q.value(4).toDouble());
        return out;
    }
};

TEST_P(YearAgreementTest, OpeningAYearBringsItsFlagAndControlRecordsIntoLineWithItsRows)
{
    // 2006: flagged closed without its closing voucher (a closing ended
    // after the flag by an older program).
    setFlag(2006, true);
    // A run whose voucher stands: kept.
    voucher(2006, QStringLiteral("AI"), QStringLiteral("000001"));
    run(2006, {QStringLiteral("0001"), QStringLiteral("M"), QStringLiteral("200602"), QStringLiteral("000001"), 3.5});
    record({QStringLiteral("0001"), QStringLiteral("M"), QStringLiteral("200602"), QStringLiteral("000001"), 3.5});
    // A record whose voucher never was committed: removed.
    record({QStringLiteral("0002"), QStringLiteral("M"), QStringLiteral("200603"), QStringLiteral("000002"), 1});
    // 2007's record of its own voucher 000002: none of 2006's business.
    voucher(2007, QStringLiteral("AI"), QStringLiteral("000002"));
    record({QStringLiteral("0003"), QStringLiteral("A"), QStringLiteral("200700"), QStringLiteral("000002"), 2});
    // A voucher committed whose record never was written, its number taken
    // since by 2007's run: written back with the next number.
    voucher(2006, QStringLiteral("AI"), QStringLiteral("000003"));
    run(2006, {QStringLiteral("0003"), QStringLiteral("M"), QStringLiteral("200604"), QStringLiteral("000003"), 2.5});
    // A voucher of an older program, with no run row: left as it is.
    voucher(2006, QStringLiteral("AI"), QStringLiteral("000004"));
    // 2007: its closing voucher written, its flag not yet.
    voucher(2007, QStringLiteral("55"), QStringLiteral("000001"));

    SessionYearUse session(m_install->connection());
    session.take(kCompany, 2006);
    EXPECT_TRUE(session.recordsAligned());
    EXPECT_EQ(session.yearClosed(), std::optional<bool>(false));
    EXPECT_FALSE(flag(2006));
    EXPECT_EQ(records(),
              (QStringList{QStringLiteral("0001 M 200602 000001 3.5"), QStringLiteral("0003 A 200700 000002 2"),
                           QStringLiteral("0004 M 200604 000003 2.5")}));
    EXPECT_EQ(session.recordRepairs().size(), 3) << session.recordRepairs().join(u'\n').toStdString();
    EXPECT_FALSE(flag(2007)) << "a year is brought into line when it is opened";

    session.take(kCompany, 2007);
    EXPECT_EQ(session.yearClosed(), std::optional<bool>(true));
    EXPECT_TRUE(flag(2007));
    EXPECT_EQ(session.recordRepairs().size(), 1);
    EXPECT_EQ(records().size(), 3);
}

TEST_P(YearAgreementTest, RecordsWaitWhileAnotherSessionIsInTheYearOrHoldsTheCompanysRuns)
{
    SessionYearUse session(m_install->connection());

    // Another session in the year, which may be between a step's two writes.
    LockPeer other(engine());
    ASSERT_TRUE(other.start({QStringLiteral("hold-session"), m_install->path(), kCompany, QStringLiteral("2006"),
                             QStringLiteral("PEDRO")}));
    ASSERT_TRUE(other.waitForLine(QStringLiteral("ready"))) << other.output().toStdString();
    setFlag(2006, true);
    record({QStringLiteral("0001"), QStringLiteral("M"), QStringLiteral("200603"), QStringLiteral("000001"), 1});
    session.take(kCompany, 2006);
    EXPECT_FALSE(session.recordsAligned());
    EXPECT_TRUE(session.recordRepairs().isEmpty());
    EXPECT_EQ(session.yearClosed(), std::optional<bool>(false)) << "the session goes by the year's voucher";
    EXPECT_TRUE(flag(2006));
    EXPECT_EQ(records().size(), 1);
    ASSERT_TRUE(other.tell(QStringLiteral("release")));
    ASSERT_TRUE(other.waitForLine(QStringLiteral("released"))) << other.output().toStdString();

    // Another process running an adjustment of the company (a yearly run
    // writes into a year its session is not in): the flag is put right, the
    // control records wait.
    const QString recno = global().dialect().quoteIdentifier(data::Dialect::recnoColumn());
    QSqlQuery q = global().execute(
        QStringLiteral("SELECT ") + recno + QStringLiteral(" FROM zavempre WHERE CODI_EMPRE = ?"), {kCompany});
    ASSERT_TRUE(q.next());
    LockPeer runner(engine());
    ASSERT_TRUE(runner.start({QStringLiteral("hold-row"), m_install->path(), QStringLiteral("zavempre"),
                              q.value(0).toString(), QStringLiteral("0")}));
    ASSERT_TRUE(runner.waitForLine(QStringLiteral("ready"))) << runner.output().toStdString();
    session.take(kCompany, 2006); // the same year entered again
    EXPECT_FALSE(session.recordsAligned());
    EXPECT_FALSE(flag(2006));
    EXPECT_EQ(records().size(), 1);
    EXPECT_EQ(session.recordRepairs().size(), 1);

    runner.kill();
    EXPECT_TRUE(test::OnceTheServerNotices([&] {
        session.take(kCompany, 2006);
        return session.recordsAligned();
    }));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(session.holdsFolder(folder(2006)));
    EXPECT_FALSE(session.useLock()->isExclusive()) << "the session is back to its shared use";
}

ZAV_INSTANTIATE_ENGINE_SUITE(YearAgreementTest);

} // namespace
} // namespace year_agreement_test
