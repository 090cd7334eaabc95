// A process posting vouchers (each one whole: header, lines, their histories
// and open documents in one unit of work) is killed (SIGKILL, as a power cut
// or a crash would end it) at random moments, a handful of times. After
// every kill the general audit of each month posted, and of the whole
// year, finds nothing: a kill leaves whole vouchers only. On both engines;
// the test program starts a copy of itself that runs the peer below.
#include "admin/rules/GeneralAudit.h"

#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/PeerTests.h"
#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/VoucherLedger.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace audit_kill_test {

using namespace zav;

const char* const kFolderVariable = "ZAV_AUDIT_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_AUDIT_PEER_ENGINE";
constexpr int kYear = 2024;

// The audit compares the year with its re-posting, which reads every
// document's lines: the tables of the sales, order and stock documents are
// there, as in any year, though only vouchers are posted.
const QString kTables =
    test::companyTables({"TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB", "TBLCLICB", "TBLPRVCB", "TBLPARFT", "TBLFTEHI",
                         "TBLKONTR", "TBLKONDC", "TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC",
                         "TBLPRVHI", "TBLPRVFC", "TBLINVHI", "TBLFACCB", "TBLPARIN", "TBLPARWH", "TBLINVCB", "TBLINVHB",
                         "TBLINVMC", "TBLINVRC", "TBLINVLP", "TBLINLPC", "TBLPDCIT", "TBLPDCCB", "TBLOCPIT", "TBLOCPCB",
                         "TBLKONCG", "TBLFACIT", "TBLREMCB", "TBLREMIT", "TBLDEVIT", "TBLPARMX"});

os::LocaleSettings testLocale()
{
    return os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
}

PostingContext contextFor(int month)
{
    PostingContext c;
    c.month = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    c.user = QStringLiteral("PEDRO");
    c.valueDecimals = 2;
    c.quantityDecimals = 2;
    c.year = QString::number(kYear);
    c.firstMonth = 1;
    return c;
}

// Voucher n, in January, February or March: a sale on credit to the
// customer and an expense with its third party, analysis code and cost
// centre, paid in cash; posted as one unit.
void postVoucher(data::Connection& year, VoucherPosting& posting, int n)
{
    const int month = 1 + n % 3;
    const QDate date(kYear, month, 1 + n % 28);
    const QString number = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    const QString reference = BuildDocumentReference({"FV", "01", number, QDate(kYear, 3, 31), {}});
    struct Line
    {
        const char* account;
        double debit, credit;
        QString party, description;
        const char* nit;
        const char* analysis;
        const char* centre;
    };
    const Line lines[] = {{"1305", 116.05, 0, "C001", reference, "", "", ""},
                          {"4135", 0, 116.05, "", "VENTA", "", "", ""},
                          {"5105", 40.10, 0, "", "GASTO", "800100200", "A1", "001"},
                          {"1105", 0, 40.10, "", "PAGO", "", "", ""}};
    const PostingContext c = contextFor(month);
    test::VoucherLedger rows(&year);
    data::UnitOfWork::run(*year.store(), [&] {
        rows.add("TBLKONDC", {{"FNTEDCT", "NC"},
                              {"PREFDCT", c.month},
                              {"CBTEDCT", number},
                              {"FECHDCT", date},
                              {"SUDBDCT", 156.15},
                              {"SUCRDCT", 156.15},
                              {"USERDCT", c.user}});
        for (const Line& l : lines) {
            VoucherLine line;
            line.source = QStringLiteral("NC");
            line.prefix = c.month;
            line.number = number;
            line.date = line.voucherDate = date;
            line.account = QString::fromLatin1(l.account);
            line.description = l.description;
            line.debit = l.debit;
            line.credit = l.credit;
            line.party = l.party;
            line.thirdParty = QString::fromLatin1(l.nit);
            line.analysis = QString::fromLatin1(l.analysis);
            line.costCentre = QString::fromLatin1(l.centre);
            posting.PostLine(line, PostingSign::Add, false, c);
            rows.add("TBLKONTR", {{"CDGOCTA", line.account},
                                  {"CDGOINT", line.party},
                                  {"FECHMVK", date},
                                  {"FNTEMVK", line.source},
                                  {"PREFMVK", line.prefix},
                                  {"CBTEMVK", number},
                                  {"DESCMVK", line.description},
                                  {"NITBMVK", line.thirdParty},
                                  {"CDGOANA", line.analysis},
                                  {"CDGOCCTO", line.costCentre},
                                  {"VRDBMVK", line.debit},
                                  {"VRCRMVK", line.credit},
                                  {"USERMVK", c.user}});
        }
    });
}

// What an unclean audit found.
std::string found(const GeneralAuditResult& r)
{
    QStringList out{r.error};
    auto figures = [](const AuditFigures& f) {
        return QStringLiteral("%1/%2/%3/%4").arg(f.opening).arg(f.debits).arg(f.credits).arg(f.closing);
    };
    for (const HistoryAudit& h : r.histories)
        if (!h.agrees())
            out << h.table + QLatin1Char(' ') + figures(h.balances) + QStringLiteral(" moved ") + figures(h.movements);
    for (const PartnerAccountAudit& a : r.customers)
        if (!a.agrees())
            out << a.account + QLatin1Char(' ') + figures(a.ledger) + QLatin1Char(' ') + figures(a.movements) +
                       QLatin1Char(' ') + figures(a.partner) + QLatin1Char(' ') + figures(a.documents);
    for (const VoucherFinding& v : r.vouchers)
        out << v.number + QLatin1Char(' ') + v.finding;
    return out.join(QLatin1Char('|')).toStdString();
}

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

TEST(AuditKillPeer, DISABLED_PostsVouchersUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    test::LocaleFixture locale(testLocale());
    data::Connection year;
    year.setConnectPath(folder);
    VoucherPosting posting(&year);
    // Numbers go on from the vouchers the rounds before left.
    int n = 0;
    {
        QSqlQuery q = year.store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC"));
        if (q.next())
            n = q.value(0).toInt();
    }
    say("started");
    for (;;)
        postVoucher(year, posting, ++n);
}

class AuditKill : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        QString why;
        if (!test::TempStore::engineAvailable(engine(), &why))
            GTEST_SKIP() << why.toStdString();
        ts = std::make_unique<test::TempStore>(engine(), kTables);
        test::VoucherLedger(&ts->connection()).addLedger();
        test::VoucherLedger(&ts->connection()).account("4135", "VENTAS", "0", false);
    }

    int vouchers()
    {
        QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC"));
        return q.next() ? q.value(0).toInt() : 0;
    }

    test::LocaleFixture locale{testLocale()};
    test::ScriptedDialogs dialogs;
    std::unique_ptr<test::TempStore> ts;
};

TEST_P(AuditKill, APostingKilledAtRandomLeavesNothingForTheAuditToFind)
{
    std::mt19937 random(106);
    int before = vouchers();
    for (int round = 0; round < 5; ++round) {
        QProcess peer;
        QString output;
        ASSERT_TRUE(test::StartPeerCopy(peer, QStringLiteral("AuditKillPeer.DISABLED_PostsVouchersUntilKilled"),
                                        {{QLatin1String(kFolderVariable), ts->path()},
                                         {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}},
                                        QStringLiteral("started"), output))
            << output.toStdString();
        QThread::msleep(100 + random() % 900);
        peer.kill();
        peer.waitForFinished();
        // The server finishes or drops a killed session's last unit a moment
        // after the kill: the audit is read once it has (a unit left half
        // written would never audit clean).
        auto audit = [&](int choice) {
            GeneralAuditRun run;
            run.period = AuditPeriodFor(choice, kYear, 1);
            run.valueDecimals = 2;
            run.customers = run.suppliers = run.inventory = true;
            return RunGeneralAudit(ts->connection(), run);
        };
        const int choices[] = {1, 2, 3, kAuditWholeYear};
        test::OnceTheServerNotices([&] {
            for (int choice : choices)
                if (!audit(choice).clean())
                    return false;
            return true;
        });
        const int after = vouchers();
        EXPECT_GE(after, before) << "round " << round;
        before = after;
        for (int choice : choices) {
            const GeneralAuditResult r = audit(choice);
            EXPECT_TRUE(r.clean()) << "round " << round << ", period " << choice << ", vouchers " << after << ": "
                                   << found(r);
        }
    }
    // The peer posted something in all that time.
    EXPECT_GT(vouchers(), 0);
}

ZAV_INSTANTIATE_ENGINE_SUITE(AuditKill);

} // namespace audit_kill_test
