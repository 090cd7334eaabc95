// A process running the year-end closing, its reversal or the inflation
// adjustment of accounts is killed (SIGKILL, as a power cut or a crash
// would end it) between its write into the company-year and its write into
// the installation, and at random moments of a run that closes, reverts,
// adjusts and reverts again. After every kill a new session start finds the
// year's closed flag agreeing with its closing voucher and the control
// records with the adjustment vouchers, the year as before the step or as
// after the whole step, and SQLite's integrity check passing. On both
// engines; the test program starts a copy of itself that runs the peer below.
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/SessionYearUse.h"
#include "ledger/rules/InflationAdjustment.h"
#include "ledger/rules/YearClosing.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "support/CompanyYearsFixture.h"
#include "support/LocaleFixture.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace year_end_kill_test {

using namespace zav;

const char* const kGlobalVariable = "ZAV_YEAREND_PEER_GLOBAL";
const char* const kEngineVariable = "ZAV_YEAREND_PEER_ENGINE";
// "closing", "reversal", "adjustment" (the March adjustment of accounts), or
// "cycle": all four (the adjustment's reversal last) again and again.
const char* const kStepVariable = "ZAV_YEAREND_PEER_STEP";
// "between": the peer stops once one database has taken the step's writes
// and before the other takes any; otherwise it runs until it is killed.
const char* const kPointVariable = "ZAV_YEAREND_PEER_POINT";

const QString kCompany = QStringLiteral("000001");
constexpr int kYear = 2006;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

os::LocaleSettings testLocale()
{
    return os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
}

// The installation and company-year the test and its peer work on, and the
// steps as the windows run them.
struct Books
{
    explicit Books(const QString& globalFolder)
    {
        global.setConnectPath(globalFolder);
        year.setConnectPath(FiscalYearSetup(global, QStringLiteral("ADMIN")).yearFolder(kCompany, kYear));
    }

    YearClosing::Outcome close(SessionYearUse* session, const QString& user)
    {
        YearClosing::ClosingRun run;
        run.year = &year;
        run.global = &global;
        run.companyCode = kCompany;
        run.fiscalYear = kYear;
        run.userName = user;
        run.session = session;
        return YearClosing::RunYearClosing(run);
    }
    YearClosing::Outcome revert(SessionYearUse* session, const QString& user)
    {
        return YearClosing::RevertYearClosing(year, global, kCompany, kYear, user, session);
    }
    AdjustmentRun march(const QString& user) const
    {
        AdjustmentRun run;
        run.mode = AdjustmentMode::Monthly;
        run.companyCode = kCompany;
        run.year = QString::number(kYear);
        run.month = QStringLiteral("03");
        run.factor = 3.5;
        run.factorText = QStringLiteral("3,50000");
        run.voucherDate = QDate(kYear, 3, 1);
        run.userName = user;
        run.valueDecimals = 2;
        return run;
    }
    AdjustmentOutcome adjust(const QString& user) { return GenerateAdjustment(year, global, march(user)); }
    // The reversal of the March run as its window knows it: its voucher and
    // its control record.
    AdjustmentOutcome revertAdjustment(const AdjustmentOutcome& made, const QString& user)
    {
        return RevertAdjustment(year, global, march(user), made);
    }

    data::Connection global;
    data::Connection year;
};

bool isWrite(const QString& sql)
{
    const QString verb = sql.trimmed().left(6).toUpper();
    return verb == QLatin1String("INSERT") || verb == QLatin1String("UPDATE") || verb == QLatin1String("DELETE");
}

// Stops the process for good at the first write into one database after the
// other has taken a write: the step's first database is done with, the
// second has nothing yet.
void stopBetweenDatabases(data::Store& a, data::Store& b)
{
    static const data::Store* first = nullptr;
    auto watch = [](const data::Store* self) {
        return [self](const QString& sql, const QVariantList&) {
            if (!isWrite(sql))
                return;
            if (!first) {
                first = self;
                return;
            }
            if (first == self)
                return;
            say("between");
            for (;;)
                QThread::sleep(60);
        };
    };
    a.setStatementObserver(watch(&a));
    b.setStatementObserver(watch(&b));
}

// Run only as a child of the kill test: a session in the year that runs the
// step it is given and then waits to be killed, or runs the cycle until it
// is killed.
TEST(YearEndKillPeer, DISABLED_RunsTheStepUntilKilled)
{
    const QString globalFolder = qEnvironmentVariable(kGlobalVariable);
    if (globalFolder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    test::LocaleFixture locale(testLocale());
    Books books(globalFolder);
    SessionYearUse session(books.global);
    const QString user = QStringLiteral("PEDRO");
    session.setUserName(user);
    session.take(kCompany, kYear);
    const QString step = qEnvironmentVariable(kStepVariable);
    if (qEnvironmentVariable(kPointVariable) == QLatin1String("between"))
        stopBetweenDatabases(*books.global.store(), *books.year.store());
    say("started");
    auto expectDone = [&](bool done, const QString& message) {
        ASSERT_TRUE(done) << message.toStdString() << dialogs.texts().join(u'|').toStdString();
    };
    if (step == QLatin1String("closing")) {
        const auto outcome = books.close(&session, user);
        expectDone(outcome.done, outcome.message);
    } else if (step == QLatin1String("reversal")) {
        const auto outcome = books.revert(&session, user);
        expectDone(outcome.done, outcome.message);
    } else if (step == QLatin1String("adjustment")) {
        const auto outcome = books.adjust(user);
        expectDone(outcome.done, outcome.message);
    } else {
        for (;;) {
            auto closed = books.close(&session, user);
            expectDone(closed.done, closed.message);
            auto reverted = books.revert(&session, user);
            expectDone(reverted.done, reverted.message);
            const auto made = books.adjust(user);
            expectDone(made.done, made.message);
            const auto undone = books.revertAdjustment(made, user);
            expectDone(undone.done, undone.message);
        }
    }
    say("done");
    for (;;)
        QThread::sleep(60);
}

// An installation with company 000001 and its year 2006 holding the tables
// the closing and the adjustment of accounts work on: income accounts closing
// into profit and loss, which closes into the retained earnings; a payable
// account whose third parties close to its closing third party; an expense
// kept by cost centre; cash and bank marked for the inflation adjustment.
class YearEndKill : public test::CompanyYearsFixture
{
protected:
    YearEndKill()
        : CompanyYearsFixture({"TBLPARFT", "TBLFTEHI", "TBLKONCB", "TBLKONDC", "TBLKONTR", "TBLCLIHI", "TBLANAHI",
                               "TBLCTOHI", "TBLKONHI", "TBLKONTH", "TBLPRVHI", "TBLINVHI", "TBLCLIFC", "TBLPRVFC",
                               "TBLINVHB", "TBLINVMC", "TBLINVRC", "TBLAXINF", "TBLAXICT", "TBLPARIN", "TBLPARWH"},
                              {kYear})
    {
    }
    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        books = std::make_unique<Books>(m_install->path());
        seed();
    }
    void TearDown() override
    {
        books.reset();
        CompanyYearsFixture::TearDown();
    }

    void insert(const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*books->year.store(), table, fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }
    void account(const QString& code, const QString& closesInto = {}, const QString& closingParty = {},
                 const QString& flags = {})
    {
        insert(QStringLiteral("TBLKONCB"),
               {"CDGOCTA", "NOMBCTA", "TIPOCTA", "CIERCTA", "CIERTER", "PAGTCTA", "IFCCTO", "CIANCTA", "IFSECTA"},
               {{code, QString(QStringLiteral("CUENTA ") + code), QStringLiteral("D"), closesInto, closingParty,
                 flags.contains(u'T'), flags.contains(u'C'), flags.contains(u'P'), QStringLiteral("0")}});
    }
    // A history row that held saldo all year: every month's opening and the
    // year-end balance, the closing columns as a reset leaves them.
    void balance(const QString& table, const QStringList& key, const QVariantList& keyValues, double saldo)
    {
        QStringList fields = key;
        QVariantList values = keyValues;
        for (int month = 2; month <= 12; ++month) {
            fields << QStringLiteral("SAN%1").arg(month, 2, 10, QLatin1Char('0'));
            values << saldo;
        }
        fields << QStringLiteral("SALDO") << QStringLiteral("CLOSE");
        values << saldo << saldo;
        insert(table, fields, {values});
    }
    void seed()
    {
        account(QStringLiteral("1105"));
        account(QStringLiteral("1110"));
        account(QStringLiteral("2815"), {}, QStringLiteral("Z"), QStringLiteral("TP"));
        account(QStringLiteral("3605"));
        account(QStringLiteral("4705"));
        account(QStringLiteral("5105"), QStringLiteral("5905"), {}, QStringLiteral("C"));
        account(QStringLiteral("5905"), QStringLiteral("3605"));
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"1105"}, 1000);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"1110"}, -500);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"2815"}, 70);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"3605"}, 0);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"4705"}, 0);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"5105"}, 1200);
        balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {"5905"}, 0);
        for (const auto& [party, saldo] : {std::pair{"X", 100.0}, std::pair{"Y", -30.0}, std::pair{"Z", 0.0}})
            balance(QStringLiteral("TBLKONTH"), {"CDGOCTA", "NITBCTA"}, {"2815", party}, saldo);
        balance(QStringLiteral("TBLCTOHI"), {"CDGOCTA", "CDGOCTO"}, {"5105", "C1"}, 1200);
        // Enough income accounts that the closing's unit takes a while.
        for (int i = 1; i <= 30; ++i) {
            const QString code = QStringLiteral("41%1").arg(i, 2, 10, QLatin1Char('0'));
            account(code, QStringLiteral("5905"));
            balance(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {code}, -100.0 * i);
        }
        ASSERT_TRUE(AddMissingAdjustmentAccounts(books->year).done);
        for (const char* cash : {"1105", "1110"})
            books->year.store()->executeUpdate(
                QStringLiteral("UPDATE TBLAXINF SET CODAJUS = CDGOCTA, CODCONT = ?, INDICAD = ? WHERE CDGOCTA = ?"),
                {QStringLiteral("4705"), true, QString::fromLatin1(cash)});
    }

    // --- What is checked ---------------------------------------------------------------

    QVariant value(data::Store& store, const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = store.execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    bool yearFlag()
    {
        return value(*books->global.store(),
                     QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"),
                     {kCompany, kYear})
            .toBool();
    }
    bool closingVoucher()
    {
        return value(*books->year.store(), QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = '55'"))
                   .toInt() > 0;
    }
    QStringList column(data::Store& store, const QString& sql)
    {
        QStringList out;
        QSqlQuery q = store.execute(sql);
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
    // The rows a query reads, one text per row; money rounded to four
    // decimals, so a sum taken back out compares equal.
    QStringList rows(data::Store& store, const QString& sql)
    {
        QStringList out;
        QSqlQuery q = store.execute(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4)
                                                          : v.toString().trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    // Everything the steps change, live rows only, a row a line.
    std::string state()
    {
        data::Store& year = *books->year.store();
        data::Store& global = *books->global.store();
        QStringList s;
        s << QStringLiteral("A_CIERRE %1").arg(yearFlag());
        s << rows(global, QStringLiteral("SELECT CONSEC, TIPO, PERIODO, DCTO, FACTOR FROM ZAVAJUIN ORDER BY CONSEC"));
        s << rows(year, QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, DESCDCT, SUDBDCT, SUCRDCT, NUMADCT FROM "
                                       "TBLKONDC ORDER BY FNTEDCT, PREFDCT, CBTEDCT"));
        s << rows(year, QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, CDGOCTA, DESCMVK, VRDBMVK, VRCRMVK FROM "
                                       "TBLKONTR ORDER BY FNTEMVK, CBTEMVK, CDGOCTA, VRDBMVK, VRCRMVK"));
        const QString columns = QStringLiteral("SAN03, SAN04, SAN12, MDB03, MCR03, SALDO, MDBCLOSE, MCRCLOSE, CLOSE");
        s << rows(year,
                  QStringLiteral("SELECT CDGOCTA, ") + columns + QStringLiteral(" FROM TBLKONHI ORDER BY CDGOCTA"));
        s << rows(year, QStringLiteral("SELECT CDGOCTA, NITBCTA, ") + columns +
                            QStringLiteral(" FROM TBLKONTH ORDER BY CDGOCTA, NITBCTA"));
        s << rows(year, QStringLiteral("SELECT CDGOCTA, CDGOCTO, ") + columns +
                            QStringLiteral(" FROM TBLCTOHI ORDER BY CDGOCTA, CDGOCTO"));
        if (year.hasTable(QStringLiteral("TBLAXICT")))
            s << rows(year, QStringLiteral("SELECT CONSEC, TIPO, PERIODO, DCTO, FACTOR FROM TBLAXICT ORDER BY DCTO"));
        return s.join(u'\n').toStdString();
    }

    // The year opened by a new session after the kill, with the year to
    // itself. On the server the dead peer's locks go a moment after it dies,
    // when the server notices.
    // Answers what the session brought into line.
    QStringList sessionStart()
    {
        QStringList repairs;
        const bool aligned = test::OnceTheServerNotices([&] {
            SessionYearUse use(books->global);
            use.setUserName(QStringLiteral("ANA"));
            try {
                use.take(kCompany, kYear);
            } catch (const data::LockError&) {
                return false;
            }
            repairs = use.recordRepairs();
            return use.recordsAligned();
        });
        EXPECT_TRUE(aligned) << "the year never came free";
        return repairs;
    }

    void expectInAgreement(const std::string& round, const std::vector<std::string>& allowed)
    {
        SCOPED_TRACE(round);
        EXPECT_EQ(yearFlag(), closingVoucher());
        EXPECT_EQ(
            column(*books->global.store(), QStringLiteral("SELECT DCTO FROM ZAVAJUIN WHERE CODI_EMPRE = '000001' AND "
                                                          "SUBSTR(PERIODO, 1, 4) = '2006' ORDER BY DCTO")),
            column(*books->year.store(),
                   QStringLiteral("SELECT CBTEDCT FROM TBLKONDC WHERE FNTEDCT = 'AI' ORDER BY CBTEDCT")));
        const std::string now = state();
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end()) << now;
        if (engine() == data::Dialect::Engine::Sqlite) {
            for (data::Connection* c : {&books->year, &books->global})
                EXPECT_EQ(value(*c->store(), QStringLiteral("PRAGMA integrity_check")).toString(),
                          QStringLiteral("ok"));
        }
    }

    // --- The rounds ------------------------------------------------------------------

    // The year open and not adjusted, or closed and not adjusted.
    void bringTo(bool closed)
    {
        const QString user = QStringLiteral("ANA");
        const QStringList vouchers =
            column(*books->year.store(), QStringLiteral("SELECT CBTEDCT FROM TBLKONDC WHERE FNTEDCT = 'AI'"));
        if (!vouchers.isEmpty()) {
            AdjustmentOutcome made;
            made.done = true;
            made.voucherNumber = vouchers.first();
            const QStringList sequences =
                column(*books->global.store(),
                       QStringLiteral("SELECT CONSEC FROM ZAVAJUIN WHERE DCTO = '") + vouchers.first() + u'\'');
            made.controlSequence = sequences.value(0);
            ASSERT_TRUE(books->revertAdjustment(made, user).done);
        }
        if (closingVoucher() && !closed) {
            ASSERT_TRUE(books->revert(nullptr, user).done);
        } else if (!closingVoucher() && closed) {
            ASSERT_TRUE(books->close(nullptr, user).done);
        }
    }

    // Starts the peer on the step, waits for it to stop between the
    // databases (or lets it run a random while) and kills it.
    void killPeerIn(const char* step, bool between, std::mt19937& random)
    {
        QProcess peer;
        QString output;
        ASSERT_TRUE(
            test::StartPeerCopy(peer, QStringLiteral("YearEndKillPeer.DISABLED_RunsTheStepUntilKilled"),
                                {{QLatin1String(kGlobalVariable), m_install->path()},
                                 {QLatin1String(kEngineVariable), test::PeerEngineName(engine())},
                                 {QLatin1String(kStepVariable), QLatin1String(step)},
                                 {QLatin1String(kPointVariable), between ? QStringLiteral("between") : QString()}},
                                between ? QStringLiteral("between") : QStringLiteral("started"), output))
            << output.toStdString();
        if (!between)
            QThread::msleep(random() % 1500);
        peer.kill();
        peer.waitForFinished();
    }

    test::LocaleFixture locale{testLocale()};
    std::unique_ptr<Books> books;
};

TEST_P(YearEndKill, KilledStepsLeaveFlagsAndControlRecordsInAgreementWithTheYear)
{
    const QString user = QStringLiteral("ANA");
    // The year as each whole step leaves it.
    const std::string open = state();
    ASSERT_TRUE(books->close(nullptr, user).done);
    const std::string closed = state();
    ASSERT_TRUE(books->revert(nullptr, user).done);
    ASSERT_EQ(state(), open);
    const AdjustmentOutcome made = books->adjust(user);
    ASSERT_TRUE(made.done) << made.message.toStdString();
    const std::string adjusted = state();
    ASSERT_TRUE(books->revertAdjustment(made, user).done);
    ASSERT_EQ(state(), open);

    std::mt19937 random(70);
    struct Round
    {
        const char* step;
        bool between;
        int count;
        bool startsClosed;
        // Stopped between the databases: the year's part is done, and the
        // session start writes the installation's part after it. Killed at
        // random: the year is as one of these.
        std::vector<std::string> allowed;
    };
    const Round rounds[] = {{"closing", true, 4, false, {closed}},
                            {"reversal", true, 4, true, {open}},
                            {"adjustment", true, 4, false, {adjusted}},
                            {"cycle", false, 10, false, {open, closed, adjusted}}};
    int done = 0;
    for (const Round& r : rounds) {
        for (int i = 0; i < r.count; ++i) {
            bringTo(r.startsClosed);
            killPeerIn(r.step, r.between, random);
            const QStringList repairs = sessionStart();
            const std::string round = std::string(r.step) + ' ' + std::to_string(i);
            if (r.between)
                EXPECT_EQ(repairs.size(), 1) << round << ' ' << repairs.join(u'|').toStdString();
            expectInAgreement(round, r.allowed);
            ++done;
        }
    }
    EXPECT_GE(done, 20);
}

ZAV_INSTANTIATE_ENGINE_SUITE(YearEndKill);

} // namespace year_end_kill_test
