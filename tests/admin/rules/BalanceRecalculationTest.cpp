// The balance recalculation run on a year posted live: a month, the closing
// period alone and the whole year each give back every row the live posting
// wrote, from histories damaged in the periods run; a line deleted since,
// order lines moved in later months and a closed year's closing columns; a
// failure in the middle of a period's reset; another process in the year,
// and a run killed midway. On both engines.
#include "admin/rules/BalanceRecalculation.h"

#include "frame/data/ExclusiveYear.h"
#include "ledger/rules/YearClosing.h"
#include "platform/data/DataError.h"
#include "platform/data/UseLock.h"
#include "support/LockPeer.h"
#include "support/PeerTests.h"
#include "support/QStringPrinter.h"
#include "support/RepostedYear.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

namespace balance_recalculation_test {

using namespace zav;
using namespace test::reposted_year;

const char* const kFolderVariable = "ZAV_RECALC_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_RECALC_PEER_ENGINE";

RecalculationOutcome recalculate(data::Connection& year, int choice,
                                 const std::function<void(const RecalcProgress&)>& progress = {})
{
    RecalculationRun run;
    run.year = &year;
    run.userName = QStringLiteral("ANA");
    run.workFolder = year.store()->folder();
    run.sessionYear = 2024;
    run.firstMonth = 1;
    run.choice = choice;
    run.sessionPeriodStart = QDate(2024, 3, 1);
    run.progress = progress;
    return RunBalanceRecalculation(run);
}

// The peer of the kill test: a whole-year run on the year the test made,
// which stops for good in the middle of March's reset.
TEST(RecalculationKillPeer, DISABLED_RunsTheWholeYearUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    test::LocaleFixture locale(
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    data::Connection year;
    year.setConnectPath(folder);
    recalculate(year, kRecalcWholeYear, [](const RecalcProgress& p) {
        if (p.text == kRecalcProcessing + QStringLiteral("Marzo") && p.step.endsWith(QStringLiteral("Clientes"))) {
            std::printf("ready\n");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        }
    });
}

class RecalculatedYear : public RepostedYear
{
protected:
    void SetUp() override
    {
        RepostedYear::SetUp();
        if (IsSkipped())
            return;
        // The year is closed as the year-end closing closes it: the closing
        // columns of every row start from the year-end balance.
        beforeClosing = [this] { YearClosing::ResetClosingColumns(ts->connection()); };
    }

    RecalculationOutcome run(int choice, const std::function<void(const RecalcProgress&)>& progress = {})
    {
        return recalculate(ts->connection(), choice, progress);
    }

    void exec(const QString& sql, const QVariantList& values = {}) { ts->store()->executeUpdate(sql, values); }

    // Wrong figures in the periods' columns and in a later opening.
    void damage(const QList<int>& periods)
    {
        for (int period : periods) {
            const bool closing = period == 13;
            const QString m = mm(std::min(period, 12));
            const QString later = period >= 11 ? QStringLiteral("SALDO") : QStringLiteral("SAN") + mm(period + 2);
            for (const char* t : {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC", "TBLPRVHI",
                                  "TBLPRVFC"}) {
                exec(QStringLiteral("UPDATE ") + QString::fromLatin1(t) +
                     (closing ? QStringLiteral(" SET MDBCLOSE = MDBCLOSE + 7, CLOSE = 99")
                              : QStringLiteral(" SET MDB%1 = MDB%1 + 7, %2 = 99").arg(m, later)));
            }
            for (const char* t : {"TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC"}) {
                exec(QStringLiteral("UPDATE ") + QString::fromLatin1(t) +
                     (closing ? QStringLiteral(" SET MDBUCLOS = MDBUCLOS + 1, CLOSEU = 99")
                              : QStringLiteral(" SET MDBU%1 = MDBU%1 + 1, MDBV%1 = MDBV%1 + 7, SANU%2 = 99")
                                    .arg(m, period >= 11 ? QStringLiteral("12") : mm(period + 2))));
            }
            exec(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = SUDBDCT + 1 WHERE FECHDCT >= ? AND FECHDCT <= ?"),
                 {periodFor(period).from, periodFor(period).to});
        }
    }

    // The differences of two snapshots, row by row.
    static std::string differences(const QString& expected, const QString& actual)
    {
        const QStringList a = expected.split('\n');
        const QStringList b = actual.split('\n');
        QStringList out;
        for (qsizetype i = 0; i < std::max(a.size(), b.size()) && out.size() < 20; ++i) {
            if (a.value(i) == b.value(i))
                continue;
            const QStringList x = a.value(i).split(' ');
            const QStringList y = b.value(i).split(' ');
            QStringList differ;
            for (qsizetype k = 0; k < std::max(x.size(), y.size()); ++k)
                if (x.value(k) != y.value(k))
                    differ << x.value(k) + QStringLiteral(" / ") + y.value(k);
            out << x.mid(0, 2).join(' ') + QStringLiteral(": ") + differ.join(QStringLiteral(", "));
        }
        return out.join('\n').toStdString();
    }

    QString value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts->store()->execute(sql, values);
        if (!q.next())
            return QStringLiteral("none");
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            parts << QString::number(q.value(i).toDouble(), 'f', 2);
        return parts.join(QLatin1Char('|'));
    }

    // The movements of one month in every row (its openings, costs and
    // prices left out: the months run before it carry them on).
    QString monthOf(const QString& snapshot, const QString& month)
    {
        QStringList out;
        for (const QString& line : snapshot.split('\n')) {
            QStringList kept;
            const QStringList tokens = line.split(' ');
            for (qsizetype i = 0; i < tokens.size(); ++i) {
                const QString name = tokens[i].section('=', 0, 0);
                static const QRegularExpression movement(QStringLiteral("^(MDB|MCR|UNDVEN|VLRVEN|UNDCMP|VLRCMP|CMP)"));
                if (i < 2 || (name.endsWith(month) && movement.match(name).hasMatch()))
                    kept << tokens[i];
            }
            out << kept.join(' ');
        }
        return out.join('\n');
    }

    QString marker() const { return QDir(ts->path()).filePath(kRecalcMarkerName); }
    // Whether anyone holds the year exclusively.
    bool yearHeld() { return ExclusiveYear::holderOf(ts->store()->folder(), *ts->store()).has_value(); }

    // Every ending gives the year back and takes the marker away.
    void expectYearGivenBack(const char* ending, bool othersIn = false)
    {
        EXPECT_FALSE(QFile::exists(marker())) << ending;
        EXPECT_FALSE(yearHeld()) << ending;
        if (othersIn)
            return;
        auto other = ts->store()->createUseLock();
        EXPECT_TRUE(other->tryExclusive(ts->store()->folder())) << ending << ": nobody is left in the year";
        other->release();
    }
};

TEST_P(RecalculatedYear, AMonthTheClosingAndTheWholeYearGiveTheLiveRowsBack)
{
    postYear();
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
    const QString live = snapshot();
    struct Case
    {
        int choice;
        QList<int> processed;
    };
    const QList<int> year{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (const Case& c : {Case{3, {3}}, Case{13, {13}}, Case{kRecalcWholeYear, year}}) {
        SCOPED_TRACE(c.choice);
        damage(c.choice == kRecalcWholeYear ? QList<int>{2, 3, 13} : QList<int>{c.choice});
        ASSERT_NE(snapshot(), live);
        QStringList told;
        const RecalculationOutcome outcome = run(c.choice, [&](const RecalcProgress& p) {
            if (!p.step.isEmpty() && !told.contains(p.text))
                told << p.text;
        });
        EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
        EXPECT_EQ(outcome.message, kRecalcFinished);
        EXPECT_TRUE(outcome.messages.isEmpty()) << outcome.messages.join('|').toStdString();
        EXPECT_EQ(outcome.processed, c.processed);
        EXPECT_TRUE(outcome.notProcessed.isEmpty());
        EXPECT_EQ(told.first(), kRecalcProcessing + RecalcPeriodName(c.processed.first()));
        EXPECT_EQ(told.last(), kRecalcProcessing + RecalcPeriodName(c.processed.last()));
        const QString rebuilt = snapshot();
        EXPECT_EQ(rebuilt, live) << differences(live, rebuilt);
        expectYearGivenBack("success");
    }
    // The net units sold of each item: invoiced (4) less returned (1).
    EXPECT_EQ(value("SELECT UVHIMIN3 FROM TBLINVCB WHERE CDGOINV = 'LOCAL'"), "3.00");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// The units sold of the year are rebuilt as a sale posts them, fractions
// kept: a quarter more units sold on one of LOCAL's invoice stock lines is
// a quarter more sold, not a whole unit or none.
TEST_P(RecalculatedYear, TheUnitsSoldKeepTheirFractions)
{
    postYear();
    ts->store()->executeUpdate(
        QStringLiteral("UPDATE TBLKONTR SET CANSMVI = CANSMVI + 0.25 WHERE RECNO = (SELECT MIN(RECNO) FROM TBLKONTR "
                       "WHERE CDGOINT = 'LOCAL' AND ORITMVK = '46' AND CANSMVI > 0)"));
    PostingContext context;
    context.valueDecimals = 2;
    context.quantityDecimals = 2;
    UpdateNetUnitsSold(ts->connection(), context);
    EXPECT_EQ(value("SELECT UVHIMIN3 FROM TBLINVCB WHERE CDGOINV = 'LOCAL'"), "3.25");
}

TEST_P(RecalculatedYear, TheWholeYearLeavesWhatItsPeriodsRunOneAfterTheOtherLeave)
{
    postYear();
    // A cash receipt without header whose lines fall in two months: its
    // header is made in February and keeps March's sums and last line.
    Row february{"RC", "01", "000900", QDate(2024, 2, 10), kCash, 50, 0, "09"};
    Row offset{"RC", "01", "000900", QDate(2024, 2, 10), kSales, 0, 50, "09"};
    Row march{"RC", "01", "000900", QDate(2024, 3, 5), kBank, 30, 0, "09"};
    Row marchOffset{"RC", "01", "000900", QDate(2024, 3, 5), kSales, 0, 30, "09"};
    insertLines(*ts, {february, offset, march, marchOffset});
    damage({2, 3, 13});
    // Every field of every row: what the periods run one after the other
    // leave (the whole year as each period's own unit did it).
    auto everything = [&]() {
        QStringList out;
        QStringList tables;
        for (const QString& t : HistoryTableNames())
            tables << data::Store::storedName(t);
        tables << QStringLiteral("TBLKONDC") << QStringLiteral("TBLINVLP") << QStringLiteral("TBLKONTC");
        for (const QString& table : tables) {
            QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT * FROM ") + table);
            QStringList rows;
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i) {
                    if (q.record().fieldName(i).compare(data::Dialect::recnoColumn(), Qt::CaseInsensitive) == 0)
                        continue;
                    const QVariant v = q.value(i);
                    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                        v.typeId() == QMetaType::LongLong;
                    parts << q.record().fieldName(i).toUpper() + QLatin1Char('=') +
                                 (number ? QString::number(v.toDouble(), 'f', 4) : v.toString().trimmed());
                }
                rows << parts.join(QLatin1Char(' '));
            }
            rows.sort();
            out << table + QLatin1Char(':') << rows;
        }
        return out.join(QLatin1Char('\n'));
    };
    for (int period : RecalcPeriods(kRecalcWholeYear, 1))
        ASSERT_TRUE(run(period).done) << period;
    const QString oneByOne = everything();
    ASSERT_TRUE(oneByOne.contains(QStringLiteral("CBTEDCT=000900"))) << "the header was made";
    // Its header goes again: the whole year makes it as February did.
    exec(QStringLiteral("DELETE FROM TBLKONDC WHERE FNTEDCT = 'RC' AND CBTEDCT = '000900'"));
    const RecalculationOutcome outcome = run(kRecalcWholeYear);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    const QString year = everything();
    EXPECT_EQ(year, oneByOne) << differences(oneByOne, year);
    // With its header there, gone wrong, the whole year writes March's sums
    // over it.
    exec(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0, SUCRDCT = 0, OTDBDCT = 0, OTCRDCT = 0 WHERE FNTEDCT = 'RC' "
                        "AND CBTEDCT = '000900'"));
    ASSERT_TRUE(run(kRecalcWholeYear).done);
    const QString again = everything();
    EXPECT_EQ(again, oneByOne) << differences(oneByOne, again);
}

TEST_P(RecalculatedYear, AMonthRunCarriesALineDeletedSinceThroughEveryLaterBalance)
{
    postYear();
    const QString before =
        value("SELECT SAN04, SAN08, SAN12, SALDO, CLOSE, MDBCLOSE FROM TBLKONTH WHERE CDGOCTA = ? AND NITBCTA = 'N1'",
              {kExpenses});
    ASSERT_EQ(before, "100.00|100.00|100.00|100.00|100.00|0.00");
    // The expense of March (100 for N1) is deleted; its offset stays.
    {
        auto lines = ts->openTable(QStringLiteral("TBLKONTR"));
        ASSERT_TRUE(lines->locate(QStringLiteral("CDGOCTA;NITBMVK"), QVariantList{kExpenses, QStringLiteral("N1")}));
        lines->deleteRecord();
    }
    const RecalculationOutcome outcome = run(3);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(value("SELECT MDB03, SAN04, SAN08, SAN12, SALDO, CLOSE, MDBCLOSE FROM TBLKONTH WHERE CDGOCTA = ? AND "
                    "NITBCTA = 'N1'",
                    {kExpenses}),
              "0.00|0.00|0.00|0.00|0.00|0.00|0.00");
    EXPECT_EQ(value("SELECT MDB03, SAN04, SAN12, SALDO, CLOSE FROM TBLKONHI WHERE CDGOCTA = ?", {kExpenses}),
              "0.00|0.00|0.00|0.00|0.00");
    // The closing entries of the closed year stay as the closing posted
    // them; the closing balance follows the year-end balance.
    EXPECT_EQ(value("SELECT MDBCLOSE, MCRCLOSE, SALDO, CLOSE FROM TBLKONHI WHERE CDGOCTA = ?", {kClosingDebit}),
              "300.00|0.00|0.00|300.00");
}

TEST_P(RecalculatedYear, OrderLinesKeepTheMovementsOfLaterMonths)
{
    // A customer's order of February for 5 units, of which an invoice of
    // March bills 2 and one of May 1, as the live posting left it; then
    // March's figures go wrong.
    ts->insertRows("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC"},
                   {{"000050", "C1", QDate(2024, 2, 20), QDate(2024, 3, 10)}});
    QStringList fields{"CDGOCTA", "NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "PREFDCT", "CBTEDCT", "CAPDPDC",
                       "VUNIPDC", "MDBU02", "SANU03", "MCRU03", "SANU04", "SANU05", "MCRU05"};
    QVariantList order{kWarehouse, "000050", "C1", "LOCAL", "0", "PD", "000050", 5.0, 100.0, 5.0, 5.0, 7.0, 99.0,
                       3.0, 1.0};
    for (int m = 6; m <= 12; ++m) {
        fields << QStringLiteral("SANU") + mm(m);
        order << 2.0;
    }
    fields << QStringLiteral("SALDOU");
    order << 2.0;
    ts->insertRows("TBLPDCIT", fields, {order});
    Row march{"FV", "01", "000124", QDate(2024, 3, 10), kWarehouse, 0, 200, "46", "LOCAL"};
    march.giving = "01";
    march.out = 2;
    march.order = "000050";
    march.orderParty = "C1";
    Row may = march;
    may.number = "000130";
    may.date = QDate(2024, 5, 10);
    may.out = 1;
    may.credit = 100;
    insertLines(*ts, {march, may});
    for (const Row* invoice : {&march, &may}) {
        ts->insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "PEDIPDC"},
                       {{invoice->source, invoice->prefix, invoice->number, invoice->date, "C1", "000050"}});
        ts->insertRows("TBLFACIT",
                       {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "NPEDFAC", "SEQUFAC", "CDGOINV",
                        "CANSFAC", "VTVTFAC", "VTDSFAC", "VTIVFAC", "BODEFAC"},
                       {{invoice->source, invoice->prefix, invoice->number, invoice->date, "C1", "000050", "0", "LOCAL",
                         invoice->out, invoice->credit, 0.0, 0.0, "01"}});
    }
    const RecalculationOutcome outcome = run(3);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(value("SELECT MCRU03, SANU04, SANU05, MCRU05, SANU06, SANU12, SALDOU FROM TBLPDCIT"),
              "2.00|3.00|3.00|1.00|2.00|2.00|2.00");
}

TEST_P(RecalculatedYear, AFailureInAPeriodsResetLeavesItWholeAndTheRunNamesWhatItDidNotDo)
{
    postYear();
    const QString live = snapshot();
    damage({3});
    const QString damaged = snapshot();
    // March's reset fails at its fifth table, after four were emptied: a
    // month run leaves March as it was, a whole-year run (one unit) the year.
    struct Case
    {
        int choice;
        QString notProcessed;
    };
    const QString fromMarch = QStringLiteral("Marzo, Abril, Mayo, Junio, Julio, Agosto, Septiembre, Octubre, Noviembre, "
                                             "Diciembre, Cierre");
    for (const Case& c : {Case{3, QStringLiteral("Marzo")},
                          Case{kRecalcWholeYear, QStringLiteral("Enero, Febrero, ") + fromMarch}}) {
        SCOPED_TRACE(c.choice);
        bool failed = false;
        ts->store()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (!failed && sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) &&
                sql.contains(QLatin1String("TBLCLIHI"), Qt::CaseInsensitive) && sql.contains(QLatin1String("MDB03 = 0"))) {
                failed = true;
                throw data::DataError(QStringLiteral("fallo provocado"));
            }
        });
        const RecalculationOutcome outcome = run(c.choice);
        ts->store()->setStatementObserver({});
        ASSERT_TRUE(failed);
        EXPECT_FALSE(outcome.done);
        EXPECT_FALSE(outcome.refused);
        EXPECT_TRUE(outcome.processed.isEmpty());
        EXPECT_EQ(outcome.notProcessed, RecalcPeriods(c.choice, 1));
        EXPECT_TRUE(outcome.message.startsWith(kRecalcResetFailed + QStringLiteral("Clientes\nfallo provocado")))
            << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.endsWith(kRecalcIncomplete + c.notProcessed)) << outcome.message.toStdString();
        EXPECT_NE(outcome.message, kRecalcFinished);
        const QString after = snapshot();
        EXPECT_EQ(after, damaged) << differences(damaged, after);
        expectYearGivenBack("failure");
    }
    // Run again, it completes.
    EXPECT_TRUE(run(kRecalcWholeYear).done);
    EXPECT_EQ(snapshot(), live);
}

TEST_P(RecalculatedYear, AnotherProcessInTheYearRefusesTheRunBeforeAnythingIsWritten)
{
    postYear();
    ts->insertRows("Log_recalculo", {"FECHA", "COMENTARIO"}, {{QDate(2024, 3, 1), "DE LA CORRIDA ANTERIOR"}});
    damage({3});
    const QString damaged = snapshot();
    test::LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-shared"), ts->store()->folder(), QStringLiteral("PEDRO")}));
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    const RecalculationOutcome refused = run(3);
    EXPECT_TRUE(refused.refused);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, kRecalcUsersIn + ts->store()->folder() + kRecalcUsersInEnd);
    EXPECT_EQ(snapshot(), damaged);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Log_recalculo"), "1.00") << "the last run's log is kept";
    expectYearGivenBack("refusal", true);

    peer.kill();
    RecalculationOutcome after;
    EXPECT_TRUE(test::OnceTheServerNotices([&] { return !(after = run(3)).refused; }));
    EXPECT_TRUE(after.done) << after.message.toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM Log_recalculo"), "0.00");
}

TEST_P(RecalculatedYear, ARunKilledMidwayLeavesWholePeriodsAndAMarkerThatHoldsNobody)
{
    postYear();
    const QString live = snapshot();
    damage({3});
    const QString damaged = snapshot();
    QProcess peer;
    QString output;
    ASSERT_TRUE(test::StartPeerCopy(peer, QStringLiteral("RecalculationKillPeer.DISABLED_RunsTheWholeYearUntilKilled"),
                                    {{QLatin1String(kFolderVariable), ts->path()},
                                     {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}},
                                    QStringLiteral("ready"), output))
        << output.toStdString();
    // Midway: the marker is there and the year is the run's alone.
    EXPECT_TRUE(QFile::exists(marker()));
    EXPECT_TRUE(yearHeld());
    peer.kill();
    peer.waitForFinished();
    EXPECT_TRUE(test::OnceTheServerNotices([&] { return !yearHeld(); }));
    // The marker the dead run left holds nobody: the year is free, March
    // as it was before the run.
    EXPECT_TRUE(QFile::exists(marker()));
    EXPECT_FALSE(yearHeld());
    const QString march = monthOf(damaged, QStringLiteral("03"));
    test::OnceTheServerNotices([&] { return monthOf(snapshot(), QStringLiteral("03")) == march; });
    const QString after = monthOf(snapshot(), QStringLiteral("03"));
    EXPECT_EQ(after, march) << differences(march, after);
    // The next run completes it and takes the marker away.
    const RecalculationOutcome outcome = run(kRecalcWholeYear);
    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(snapshot(), live);
    expectYearGivenBack("the next run");
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecalculatedYear);

TEST(RecalculationPeriods, AChoiceRunsItsPeriodsFromTheFiscalYearsFirstMonth)
{
    EXPECT_EQ(RecalcPeriods(3, 1), QList<int>{3});
    EXPECT_EQ(RecalcPeriods(13, 4), QList<int>{13});
    EXPECT_EQ(RecalcPeriods(kRecalcWholeYear, 10), (QList<int>{10, 11, 12, 13}));
    EXPECT_EQ(RecalcPeriods(kRecalcWholeYear, 1).size(), 13);
    EXPECT_TRUE(RecalcPeriods(0, 1).isEmpty());
    EXPECT_EQ(RecalcPeriodName(13), "Cierre");
}

} // namespace balance_recalculation_test
