// A process saving cash receipts with their instruments is killed (SIGKILL,
// as a power cut or a crash would end it) between the writes of one action
// and at random moments. After every kill the books are whole: each
// receipt's instruments equal its payment-mean lines, the header totals, the
// histories and the open document match the stored lines, the receipts'
// numbers have no gap and the database passes its integrity check. The test
// program starts a copy of itself that runs the peer below on the test's
// company-year.
#include "support/VoucherFixture.h"

#include "frame/core/SilentAbort.h"
#include "partners/treasury/TfmEfectosRecibidos.h"
#include "partners/treasury/TfmRecCaja.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/ui/DBNavigator.h"
#include "support/PeerTests.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <map>
#include <random>

namespace ReceiptKillTest {

using namespace zav;
using zav::test::VoucherFixture;
using Nav = zav::ui::DBNavigator;

const char* const kGlobalVariable = "ZAV_RECEIPT_PEER_GLOBAL";
const char* const kFolderVariable = "ZAV_RECEIPT_PEER_FOLDER";
// Where the peer stops to be killed: "line" (an instrument written, its line
// not yet), "delete" (an instrument's line deleted, the instrument not yet)
// or nothing (it never stops: killed at a random moment).
const char* const kPointVariable = "ZAV_RECEIPT_PEER_POINT";
// At which occurrence of the point it stops (1 the first).
const char* const kOccurrenceVariable = "ZAV_RECEIPT_PEER_AT";

const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";
const double kInvoiceValue = 10000000;
const double kPayment = 100;
const QStringList kMeanAccounts = {QStringLiteral("1105"), QStringLiteral("1110")};

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The receipt window of the peer: it finishes each receipt by saving its
// instruments in the dialog (cash and card; every other receipt deletes the
// card and saves it again) and stops where the test asked.
class PeerReceipt : public TfmRecCaja
{
public:
    explicit PeerReceipt(test::ScriptedDialogs& dialogs) : m_dialogs(dialogs)
    {
        m_point = qEnvironmentVariable(kPointVariable);
        m_stopAt = qEnvironmentVariableIntValue(kOccurrenceVariable);
    }
    int receipts = 0;

    bool AppendInstrumentLine(const QString& account, double debit, const QString& description, QString* error) override
    {
        stopIfAsked(QLatin1String("line"));
        return TfmRecCaja::AppendInstrumentLine(account, debit, description, error);
    }
    bool DeleteInstrumentLine(const QString& account, double debit, QString* error) override
    {
        const bool deleted = TfmRecCaja::DeleteInstrumentLine(account, debit, error);
        stopIfAsked(QLatin1String("delete"));
        return deleted;
    }

protected:
    bool OpenReceiptInstruments(double netValue) override
    {
        TfmEfectosRecibidos dialog(*this, netValue, this);
        dialog.OpenInstruments();
        add(dialog, "01", netValue * 0.6);
        add(dialog, "03", dialog.Balance());
        if (receipts % 2 == 1) {
            dialog.tblEfectos->last();
            m_dialogs.reply(MsgButton::Yes);
            dialog.dbnEfectos->btnClick(Nav::Delete);
            add(dialog, "03", dialog.Balance());
        }
        return dialog.TryClose();
    }

private:
    void add(TfmEfectosRecibidos& dialog, const char* mean, double value)
    {
        dialog.dbnEfectos->btnClick(Nav::Insert);
        dialog.tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->setAsString(QLatin1String(mean));
        dialog.tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->setAsFloat(value);
        dialog.dbnEfectos->btnClick(Nav::Post);
    }
    void stopIfAsked(const QString& point)
    {
        if (point != m_point || ++m_seen != m_stopAt)
            return;
        say("between");
        for (;;)
            QThread::sleep(60);
    }

    test::ScriptedDialogs& m_dialogs;
    QString m_point;
    int m_stopAt = 0;
    int m_seen = 0;
};

class ReceiptKill : public VoucherFixture
{
protected:
    // The receipt source, the payment means on two cash accounts and one
    // large invoice of C001 that every receipt pays a little of.
    void addReceiptBooks()
    {
        add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS DE CAJA"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "RC"}, {"MES", month}, {"ULTFTE1", month == 3 ? 6.0 : 0.0}});
        account("1110", "BANCOS", "0", false);
        add("TBLFPAGO", {{"CDGOPAG", "01"}, {"DESCPAG", "EFECTIVO"}, {"CDGOCTA", "1105"}, {"ESTIPAG", "K"}});
        add("TBLFPAGO", {{"CDGOPAG", "03"}, {"DESCPAG", "TARJETA"}, {"CDGOCTA", "1110"}, {"ESTIPAG", "C"}});
        data::Table customers(dm.AdsLocal());
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.open();
        ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C001")));
        customers.edit();
        customers.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("1305"));
        customers.post();
        Values v{{"CDGOCLI", "C001"},
                 {"TIDOMFC", "FA"},
                 {"PREFMFC", "03"},
                 {"NUDOMFC", "000123"},
                 {"VCTOMFC", QDate(2006, 4, 30)},
                 {"REFEMFC", "REF001"},
                 {"VALOINI", kInvoiceValue},
                 {"VALOMFC", kInvoiceValue},
                 {"CODKMFC", "1305"},
                 {"SALDO", kInvoiceValue},
                 {"MDB01", kInvoiceValue}};
        static const char* const openings[] = {"SAN02", "SAN03", "SAN04", "SAN05", "SAN06", "SAN07",
                                               "SAN08", "SAN09", "SAN10", "SAN11", "SAN12"};
        for (const char* m : openings)
            v[m] = kInvoiceValue;
        add("TBLCLIFC", v);
    }

    // What a check reads: live rows of a table, optionally filtered.
    template <typename Visit> void each(const char* table, const Visit& visit)
    {
        data::Table t(dm.AdsLocal());
        t.setTableName(QString::fromLatin1(table));
        t.open();
        for (t.first(); !t.eof(); t.next())
            visit(t);
    }
    static double cents(const data::Dataset& t, const char* field)
    {
        return double(qRound64(t.fieldByName(QString::fromLatin1(field))->asFloat() * 100));
    }
    static QString text(const data::Dataset& t, const char* field)
    {
        return t.fieldByName(QString::fromLatin1(field))->asString().trimmed();
    }

    // History columns of March before the peers start, by key.
    std::map<QString, std::pair<double, double>> marchMovements(const char* table, const char* party)
    {
        std::map<QString, std::pair<double, double>> out;
        each(table, [&](data::Dataset& t) {
            QString key = text(t, "CDGOCTA");
            if (party)
                key += u'/' + text(t, party);
            out[key] = {cents(t, "MDB03"), cents(t, "MCR03")};
        });
        return out;
    }

    // Every check of the books after a kill; the round's name in failures.
    void expectWholeBooks(const std::string& round)
    {
        SCOPED_TRACE(round);
        // The lines, by receipt and by account.
        std::map<QString, std::pair<double, double>> byReceipt, byAccount, byCustomerAccount;
        std::map<QString, double> meanLines; // receipt/account -> debits on payment-mean accounts
        double invoiceCredits = 0;
        each("TBLKONTR", [&](data::Dataset& t) {
            const QString receipt = text(t, "FNTEMVK") + u'-' + text(t, "PREFMVK") + u'-' + text(t, "CBTEMVK");
            const QString account = text(t, "CDGOCTA");
            const double debit = cents(t, "VRDBMVK");
            const double credit = cents(t, "VRCRMVK");
            byReceipt[receipt].first += debit;
            byReceipt[receipt].second += credit;
            byAccount[account].first += debit;
            byAccount[account].second += credit;
            if (account == QLatin1String("1305")) {
                byCustomerAccount[account + u'/' + text(t, "CDGOINT")].first += debit;
                byCustomerAccount[account + u'/' + text(t, "CDGOINT")].second += credit;
                if (t.fieldByName(QStringLiteral("DESCMVK"))->asString() == QLatin1String(kInvoice))
                    invoiceCredits += credit - debit;
            }
            if (kMeanAccounts.contains(account))
                meanLines[receipt + u'/' + account] += debit;
        });
        // Each receipt's instruments equal its payment-mean lines, account
        // by account.
        std::map<QString, QString> meanAccount;
        each("TBLFPAGO", [&](data::Dataset& t) { meanAccount[text(t, "CDGOPAG")] = text(t, "CDGOCTA"); });
        std::map<QString, double> instruments;
        each("TBLKONCG", [&](data::Dataset& t) {
            const QString receipt = text(t, "FNTEMVK") + u'-' + text(t, "PREFMVK") + u'-' + text(t, "CBTEMVK");
            instruments[receipt + u'/' + meanAccount[text(t, "BANCOECK")]] += cents(t, "VALCHECK");
        });
        EXPECT_EQ(instruments, meanLines);
        // Header totals, and the numbers taken without a gap.
        QList<int> numbers;
        each("TBLKONDC", [&](data::Dataset& t) {
            if (text(t, "FNTEDCT") != QLatin1String("RC"))
                return;
            const QString receipt = text(t, "FNTEDCT") + u'-' + text(t, "PREFDCT") + u'-' + text(t, "CBTEDCT");
            EXPECT_EQ(cents(t, "SUDBDCT"), byReceipt[receipt].first) << receipt.toStdString();
            EXPECT_EQ(cents(t, "SUCRDCT"), byReceipt[receipt].second) << receipt.toStdString();
            numbers << text(t, "CBTEDCT").toInt();
        });
        std::sort(numbers.begin(), numbers.end());
        double last = 0;
        each("TBLFTEHI", [&](data::Dataset& t) {
            if (text(t, "CDGOFTE") == QLatin1String("RC") && t.fieldByName(QStringLiteral("MES"))->asInteger() == 3)
                last = t.fieldByName(QStringLiteral("ULTFTE1"))->asFloat();
        });
        QList<int> expected;
        for (int n = 7; n <= int(last); ++n)
            expected << 100000 + n;
        EXPECT_EQ(numbers, expected);
        // The histories moved by exactly the stored lines.
        auto expectHistory = [&](const char* table, const char* party,
                                 const std::map<QString, std::pair<double, double>>& before,
                                 const std::map<QString, std::pair<double, double>>& lines) {
            auto now = marchMovements(table, party);
            for (const auto& [key, sums] : lines) {
                const auto was = before.count(key) ? before.at(key) : std::pair<double, double>{0, 0};
                EXPECT_EQ(now[key].first - was.first, sums.first) << table << ' ' << key.toStdString();
                EXPECT_EQ(now[key].second - was.second, sums.second) << table << ' ' << key.toStdString();
            }
        };
        expectHistory("TBLKONHI", nullptr, m_accountsBefore, byAccount);
        expectHistory("TBLCLIHI", "CDGOCLI", m_customersBefore, byCustomerAccount);
        // The open document: its value less what the stored lines paid.
        double invoiceValue = -1;
        each("TBLCLIFC", [&](data::Dataset& t) {
            if (text(t, "NUDOMFC") == QLatin1String("000123"))
                invoiceValue = cents(t, "VALOMFC");
        });
        EXPECT_EQ(invoiceValue, kInvoiceValue * 100 - invoiceCredits);
        // The file itself.
        if (dm.AdsLocal()->store()->dialect().engine() == data::Dialect::Engine::Sqlite) {
            QSqlQuery q = dm.AdsLocal()->store()->execute(QStringLiteral("PRAGMA integrity_check"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        }
    }

    std::map<QString, std::pair<double, double>> m_accountsBefore;
    std::map<QString, std::pair<double, double>> m_customersBefore;
};

// Run only as a child of the test below: saves receipts until it is killed.
TEST_F(ReceiptKill, DISABLED_PeerSavesReceiptsUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    dm.AdsGlobal()->disconnect();
    dm.AdsGlobal()->setConnectPath(qEnvironmentVariable(kGlobalVariable));
    dm.AdsLocal()->disconnect();
    dm.AdsLocal()->setConnectPath(folder);
    PeerReceipt form(dialogs);
    ASSERT_TRUE(form.Create()) << dialogs.texts().join(u'|').toStdString();
    say("started");
    for (;;) {
        dialogs.clear();
        form.tblMaestro->insert();
        auto header = [&](const char* name) { return form.tblMaestro->fieldByName(QString::fromLatin1(name)); };
        header("FNTEDCT")->setAsString(QStringLiteral("RC"));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QStringLiteral("ABONO CLIENTE"));
        header("CLPRDCT")->setAsString(QStringLiteral("C001"));
        form.tblMaestro->post();
        ASSERT_FALSE(form.tblMaestro->isEditing()) << dialogs.texts().join(u'|').toStdString();
        form.tblDetalle->insert();
        setLineValues(*form.tblDetalle, {"1305", kInvoice, 0, kPayment, "C001"});
        form.SetPickedDocument({kInvoiceValue, 0, 0, 0, kInvoiceValue});
        form.tblDetalle->post();
        ASSERT_FALSE(form.tblDetalle->isEditing()) << dialogs.texts().join(u'|').toStdString();
        form.tbtEfectosClick();
        ASSERT_FALSE(form.ReceiptInProgress) << dialogs.texts().join(u'|').toStdString();
        ++form.receipts;
    }
}

TEST_F(ReceiptKill, KillsBetweenAndDuringSavesLeaveWholeReceipts)
{
    addReceiptBooks();
    m_accountsBefore = marchMovements("TBLKONHI", nullptr);
    m_customersBefore = marchMovements("TBLCLIHI", "CDGOCLI");
    std::mt19937 random(44);
    struct Round
    {
        const char* point;
        int count;
    };
    // An instrument written and its line not yet; a line deleted and its
    // instrument not yet; anywhere at all.
    const Round rounds[] = {{"line", 8}, {"delete", 4}, {"", 12}};
    for (const Round& r : rounds) {
        for (int i = 0; i < r.count; ++i) {
            const int at = 1 + int(random() % 4);
            QProcess peer;
            QString output;
            ASSERT_TRUE(test::StartPeerCopy(peer, QStringLiteral("ReceiptKill.DISABLED_PeerSavesReceiptsUntilKilled"),
                                            {{QLatin1String(kGlobalVariable), global.path()},
                                             {QLatin1String(kFolderVariable), yearFolder},
                                             {QLatin1String(kPointVariable), QLatin1String(r.point)},
                                             {QLatin1String(kOccurrenceVariable), QString::number(at)}},
                                            QLatin1String(*r.point ? "between" : "started"), output))
                << output.toStdString();
            if (!*r.point)
                QThread::msleep(50 + random() % 1500);
            peer.kill();
            peer.waitForFinished();
            expectWholeBooks(std::string(*r.point ? r.point : "random") + ' ' + std::to_string(i));
        }
    }
    // The peers did save receipts with their instruments between the kills.
    int instruments = 0;
    each("TBLKONCG", [&](data::Dataset&) { ++instruments; });
    EXPECT_GE(instruments, 24);
}

} // namespace ReceiptKillTest
