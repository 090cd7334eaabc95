// A session's shared use of its company-year seen from another process: a
// year someone works in cannot be deleted until that session ends, changes
// year or dies; a year held exclusively keeps sessions out while the session
// keeps the year it was in; the session's own year gives way to its own
// delete. On both engines, with zav_lock_peer as the other user.
#include "frame/data/SessionYearUse.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/CompanyYearsFixture.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace session_year_use_test {

using namespace zav;
using zav::test::LockPeer;
using zav::test::ScriptedDialogs;

namespace {

const QString kInUse = QStringLiteral("El Año Contable está en uso por otro usuario");

// An installation with one company with the years 2006 and 2007, each with
// its reserved sources.
class SessionYearUseTest : public zav::test::CompanyYearsFixture
{
protected:
    SessionYearUseTest() : CompanyYearsFixture({QStringLiteral("TBLPARFT"), QStringLiteral("TBLFTEHI")}) {}

    // The year's reserved sources while its data is there; -1 once it is gone.
    int sources(int year)
    {
        if (!QFileInfo(folder(year)).isDir())
            return -1;
        QSqlQuery q = data::Store::open(folder(year))->execute(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    int yearRows(int year)
    {
        QSqlQuery q = m_install->store()->execute(
            QStringLiteral("SELECT COUNT(*) FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"), {kCompany, year});
        return q.next() ? q.value(0).toInt() : -1;
    }

    // The peer's session in the year; false when it did not get in.
    bool startPeerSession(LockPeer& peer, int year)
    {
        return peer.start({QStringLiteral("hold-session"), m_install->path(), kCompany, QString::number(year),
                           QStringLiteral("ANA")}) &&
               peer.waitForLine(QStringLiteral("ready"));
    }

    // A delete refused because someone is in the year, with the year whole.
    void expectDeleteRefused(int year)
    {
        ScriptedDialogs dialogs;
        EXPECT_FALSE(m_setup->deleteFiscalYear(kCompany, year));
        EXPECT_TRUE(dialogs.shownContaining(kInUse)) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(sources(year), 5) << "the year's tables and rows stay";
        EXPECT_EQ(yearRows(year), 1);
    }

    // A delete that goes through, at once or once the server has noticed a
    // dead session.
    void expectDeleted(int year)
    {
        ScriptedDialogs dialogs;
        EXPECT_TRUE(test::OnceTheServerNotices([&] { return m_setup->deleteFiscalYear(kCompany, year); }))
            << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder(year)));
        EXPECT_EQ(yearRows(year), 0);
    }
};

TEST_P(SessionYearUseTest, YearInUseByASessionOfAnotherProcessIsDeletedOnlyOnceThatSessionIsOver)
{
    struct Ending
    {
        const char* what;
        std::function<bool(LockPeer&)> end;
    };
    // Ending the session keeps the process alive: the year must come back
    // through the session, not through the process's death.
    const Ending endings[] = {
        {"the session ends",
         [](LockPeer& peer) {
             return peer.tell(QStringLiteral("release")) && peer.waitForLine(QStringLiteral("released"));
         }},
        {"its process is killed",
         [](LockPeer& peer) {
             peer.kill();
             return true;
         }},
    };
    int year = 2006;
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        LockPeer peer(engine());
        ASSERT_TRUE(startPeerSession(peer, year)) << peer.output().toStdString();
        expectDeleteRefused(year);
        ASSERT_TRUE(ending.end(peer)) << peer.output().toStdString();
        expectDeleted(year);
        ++year;
    }
}

TEST_P(SessionYearUseTest, SessionThatChangesYearGivesTheOldYearBack)
{
    LockPeer peer(engine());
    ASSERT_TRUE(startPeerSession(peer, 2006)) << peer.output().toStdString();
    ASSERT_TRUE(peer.tell(QStringLiteral("take ") + kCompany + QStringLiteral(" 2007")));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    expectDeleteRefused(2007);
    expectDeleted(2006);
}

TEST_P(SessionYearUseTest, YearHeldExclusivelyKeepsSessionsOutAndTheSessionKeepsItsYear)
{
    SessionYearUse session(m_install->connection());
    session.take(kCompany, 2007);
    ASSERT_TRUE(session.holdsFolder(folder(2007)));

    LockPeer holder(engine());
    ASSERT_TRUE(holder.start({QStringLiteral("hold-exclusive"), folder(2006), QStringLiteral("PEDRO")}));
    ASSERT_TRUE(holder.waitForLine(QStringLiteral("ready"))) << holder.output().toStdString();

    try {
        session.take(kCompany, 2006);
        FAIL() << "entered a year held exclusively";
    } catch (const data::LockError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("uso exclusivo de PEDRO"))) << e.message().toStdString();
    }
    EXPECT_TRUE(session.holdsFolder(folder(2007))) << "a refused change keeps the year the session was in";
    EXPECT_EQ(session.year(), 2007);
    expectDeleteRefused(2007);

    // A session of yet another process is kept out as well.
    LockPeer other(engine());
    ASSERT_TRUE(other.start(
        {QStringLiteral("hold-session"), m_install->path(), kCompany, QStringLiteral("2006"), QStringLiteral("ANA")}));
    EXPECT_TRUE(other.waitForLine(QStringLiteral("refused"))) << other.output().toStdString();

    holder.kill();
    EXPECT_TRUE(test::OnceTheServerNotices([&] {
        try {
            session.take(kCompany, 2006);
            return true;
        } catch (const data::LockError&) {
            return false;
        }
    }));
    EXPECT_TRUE(session.holdsFolder(folder(2006)));
    expectDeleted(2007);
}

TEST_P(SessionYearUseTest, SessionsOwnYearGivesWayToItsOwnDeleteButNotToAnotherSession)
{
    SessionYearUse own(m_install->connection());
    own.take(kCompany, 2006);
    m_setup->setSessionUse(&own);

    LockPeer peer(engine());
    ASSERT_TRUE(startPeerSession(peer, 2006)) << peer.output().toStdString();
    expectDeleteRefused(2006);
    ASSERT_TRUE(own.holdsFolder(folder(2006)));
    EXPECT_TRUE(own.useLock()->isShared()) << "a refused delete leaves the session in its year";

    ASSERT_TRUE(peer.tell(QStringLiteral("release")));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("released"))) << peer.output().toStdString();
    expectDeleted(2006);
    EXPECT_FALSE(own.holds()) << "a deleted year is no longer held";

    // Another session object of this same process is another user.
    SessionYearUse other(m_install->connection());
    other.take(kCompany, 2007);
    expectDeleteRefused(2007);
}

ZAV_INSTANTIATE_ENGINE_SUITE(SessionYearUseTest);

} // namespace

}  // namespace session_year_use_test
