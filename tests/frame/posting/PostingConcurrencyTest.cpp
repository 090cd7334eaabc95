// Several processes posting into the same history rows at once: every row
// ends with the exact sum of what all of them posted, and no key gets two
// rows. The test program starts copies of itself that run the peer test, on
// the engine of the test (the server one finds the test server through the
// ZAV_TEST_PG_* variables the copies inherit).
#include "frame/posting/HistoryPosting.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "support/PeerTests.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace posting_concurrency_test {

using namespace zav;

namespace {

constexpr int kPeers = 4;
constexpr int kMovements = 2000;
const char* const kFolderVariable = "ZAV_POSTING_PEER_FOLDER";
const char* const kPeerVariable = "ZAV_POSTING_PEER_ID";
const char* const kEngineVariable = "ZAV_POSTING_PEER_ENGINE";

struct Movement
{
    QString account;
    QString thirdParty;
    int month;
    qint64 debit, credit; // cents
};

QList<Movement> movementsOf(int peer)
{
    static const QStringList accounts = {QStringLiteral("1105"), QStringLiteral("1110"), QStringLiteral("2205")};
    static const QStringList thirdParties = {QStringLiteral("800"), QStringLiteral("900")};
    std::mt19937 random(7000 + peer);
    QList<Movement> list;
    for (int i = 0; i < kMovements; ++i)
        list << Movement{accounts[int(random() % 3)], thirdParties[int(random() % 2)], int(random() % 12) + 1,
                         qint64(random() % 100000), qint64(random() % 100000)};
    return list;
}

QString dictionary(const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString mm(int m)
{
    return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
}

// Run only as a child of the test below.
TEST(PostingConcurrencyTest, DISABLED_PeerPostsItsMovements)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    const int peer = qEnvironmentVariableIntValue(kPeerVariable);
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    gParams.ValueDecimals = 2;
    gParams.QuantityDecimals = 2;
    gParams.UserName = QStringLiteral("PEER%1").arg(peer);
    const PostingContext context = SessionPostingContext();

    data::Connection connection;
    connection.setConnectPath(folder);
    data::Table konhi(&connection), konth(&connection);
    konhi.setTableName(QStringLiteral("TBLKONHI.DBF"));
    konth.setTableName(QStringLiteral("TBLKONTH.DBF"));
    // Runs a unit again when another process kept the database busy past the
    // timeout or held a row: the attempt rolled back whole, so it posts once.
    // A short random pause (not the program's half second, which would make
    // four processes on three accounts wait most of the run) lets the holder
    // commit; the bound only ends a run that never gets through.
    std::mt19937 backOff(peer);
    auto again = [&](const std::function<void()>& unit) {
        for (int attempt = 0;; ++attempt) {
            try {
                unit();
                return;
            } catch (const data::BusyError&) {
                if (attempt >= 20000)
                    throw;
            } catch (const data::LockError&) {
                if (attempt >= 20000)
                    throw;
            }
            QThread::usleep(500 + backOff() % 2000);
        }
    };
    again([&] {
        konhi.open();
        konth.open();
    });
    auto store = connection.store();
    try {
        for (const Movement& m : movementsOf(peer)) {
            again([&] {
                data::Transaction line(*store);
                HistoryMovement movement;
                movement.month = mm(m.month);
                movement.debit = m.debit / 100.0;
                movement.credit = m.credit / 100.0;
                movement.keyFields = QStringLiteral("CDGOCTA");
                movement.keys = {m.account};
                PostHistoryMovement(konhi, movement, context);
                movement.keyFields = QStringLiteral("CDGOCTA;NITBCTA");
                movement.keys = {m.account, m.thirdParty};
                PostHistoryMovement(konth, movement, context);
                line.commit();
            });
        }
    } catch (const SilentAbort&) {
        FAIL() << dialogs.texts().join(QLatin1Char('|')).toStdString();
    }
}

class PostingConcurrency : public test::StoreEngineTest
{
};

TEST_P(PostingConcurrency, FourProcessesPostingOverlappingKeysGiveExactSums)
{
    test::TempStore store(engine(), dictionary(QStringLiteral("TBLKONHI")) + dictionary(QStringLiteral("TBLKONTH")));
    test::RunPeerCopies(QStringLiteral("PostingConcurrencyTest.DISABLED_PeerPostsItsMovements"), kPeers,
                        [&](int peer) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kPeerVariable), QString::number(peer)},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });

    // Expected sums in cents, per key and month.
    QMap<QString, QList<qint64>> debit, credit;
    auto add = [&](const QString& key, const Movement& m) {
        if (!debit.contains(key)) {
            debit[key] = QList<qint64>(13, 0);
            credit[key] = QList<qint64>(13, 0);
        }
        debit[key][m.month] += m.debit;
        credit[key][m.month] += m.credit;
    };
    for (int peer = 0; peer < kPeers; ++peer) {
        for (const Movement& m : movementsOf(peer)) {
            add(m.account, m);
            add(m.account + QLatin1Char('/') + m.thirdParty, m);
        }
    }
    auto cents = [](const data::Field* f) { return qRound64(f->asFloat() * 100); };
    qint64 rows = 0;
    for (const char* name : {"TBLKONHI", "TBLKONTH"}) {
        auto t = store.openTable(QLatin1String(name));
        rows += t->recordCount();
        for (t->first(); !t->eof(); t->next()) {
            QString key = t->fieldByName(QStringLiteral("CDGOCTA"))->asString();
            if (t->findField(QStringLiteral("NITBCTA")))
                key += QLatin1Char('/') + t->fieldByName(QStringLiteral("NITBCTA"))->asString();
            ASSERT_TRUE(debit.contains(key)) << key.toStdString();
            qint64 balance = 0;
            for (int m = 1; m <= 12; ++m) {
                EXPECT_EQ(cents(t->fieldByName(QStringLiteral("SAN") + mm(m))), balance) << key.toStdString();
                EXPECT_EQ(cents(t->fieldByName(QStringLiteral("MDB") + mm(m))), debit[key][m]) << key.toStdString();
                EXPECT_EQ(cents(t->fieldByName(QStringLiteral("MCR") + mm(m))), credit[key][m]) << key.toStdString();
                balance += debit[key][m] - credit[key][m];
            }
            EXPECT_EQ(cents(t->fieldByName(QStringLiteral("SALDO"))), balance) << key.toStdString();
        }
    }
    EXPECT_EQ(rows, debit.size()); // one row per key, none twice
}

ZAV_INSTANTIATE_ENGINE_SUITE(PostingConcurrency);

} // namespace

} // namespace posting_concurrency_test
