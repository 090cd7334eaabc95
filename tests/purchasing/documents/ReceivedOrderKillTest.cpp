// A process receiving a purchase order of fifteen lines through "Entradas
// Ordenes de Compra" is killed (SIGKILL, as a power cut or a crash would end
// it) at random moments: each round it opens a receipt, accepts every
// pending line of the order in "Detalle de la Entrada", and deletes the
// receipt again. After every kill each receipt holds all fifteen lines or
// none, and the order's lines, the stock, the ledger and the receipts' totals
// move by exactly the lines stored; SQLite's integrity check passes. The
// test program starts a copy of itself that runs the peer below on the
// test's company-year.
#include "purchasing/documents/TfmEntradaOrdc.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/documents/TfmItemsOrden.h"
#include "support/PeerTests.h"

#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <map>
#include <random>

namespace received_order_kill_test {

using namespace zav;
using zav::test::KeyTyping;

const char* const kGlobalVariable = "ZAV_RECEIVED_ORDER_PEER_GLOBAL";
const char* const kFolderVariable = "ZAV_RECEIVED_ORDER_PEER_FOLDER";

const QStringList kItems = {QStringLiteral("LOCAL"), QStringLiteral("K2"), QStringLiteral("K3")};
constexpr int kLinesOfItem = 5;
constexpr int kOrderLines = 15;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class ReceivedOrderKill : public test::GoodsReceiptFixture
{
protected:
    // Order 100012 of supplier P1: five lines of each of three items, each
    // of a few units at its own value.
    void addOrder()
    {
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN", "PIVAMIN"},
               {{"K2", "TUERCA", "D", false, "01", 2, 19.0}, {"K3", "ARANDELA", "D", false, "01", 2, 19.0}});
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP", "VLR_TASA"},
               {{"100012", "P1", QDate(2024, 3, 1), "P", 1.0}});
        QList<QVariantList> lines;
        for (int i = 0; i < kOrderLines; ++i) {
            const double units = 1 + i % 4;
            const double unit = 100 + 10 * i;
            lines << QVariantList{"100012", "P1", kItems.at(i / kLinesOfItem), QString::number(1 + i % kLinesOfItem),
                                  units, 0.0, unit, i % 3 == 0 ? 10.0 : 0.0, 19.0, "01", units, units,
                                  units * unit};
        }
        insert("TBLOCPIT",
               {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP", "PIVAOCP",
                "BODEGENT", "SANU04", "SALDOU", "SALDOV"},
               lines);
    }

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

    // Every check of the books after a kill; the round's name in failures.
    void expectWholeReceipts(const std::string& round)
    {
        SCOPED_TRACE(round);
        std::map<QString, int> itemLines;        // receipt -> its item lines
        std::map<QString, double> debits;        // receipt -> its lines' debits
        std::map<QString, double> received;      // order line sequence of item -> units
        std::map<QString, double> units;         // item -> units in
        std::map<QString, double> accountDebits; // account -> debits
        each("TBLKONTR", [&](data::Dataset& t) {
            const QString receipt = text(t, "FNTEMVK") + u'-' + text(t, "PREFMVK") + u'-' + text(t, "CBTEMVK");
            debits[receipt] += cents(t, "VRDBMVK");
            accountDebits[text(t, "CDGOCTA")] += cents(t, "VRDBMVK");
            const double in = t.fieldByName(QStringLiteral("CANEMVI"))->asFloat();
            if (in <= 0)
                return;
            ++itemLines[receipt];
            received[text(t, "CDGOINT") + u'/' + text(t, "NUCJMVK")] += in;
            units[text(t, "CDGOINT")] += in;
        });
        // Each receipt whole or without lines, its totals its lines'.
        each("TBLKONDC", [&](data::Dataset& t) {
            const QString receipt = text(t, "FNTEDCT") + u'-' + text(t, "PREFDCT") + u'-' + text(t, "CBTEDCT");
            const int lines = itemLines.count(receipt) ? itemLines.at(receipt) : 0;
            EXPECT_TRUE(lines == 0 || lines == kOrderLines) << receipt.toStdString() << " holds " << lines;
            EXPECT_EQ(cents(t, "SUDBDCT"), debits.count(receipt) ? debits.at(receipt) : 0.0) << receipt.toStdString();
        });
        for (const auto& [receipt, lines] : itemLines)
            EXPECT_EQ(lines, kOrderLines) << receipt.toStdString();
        // The order's lines received by exactly the lines stored.
        each("TBLOCPIT", [&](data::Dataset& t) {
            const QString key = text(t, "CDGOINV") + u'/' + text(t, "SEQUOCP");
            const double in = received.count(key) ? received.at(key) : 0.0;
            EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("CADSOCP"))->asFloat(), in) << key.toStdString();
            EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("SALDOU"))->asFloat(),
                             t.fieldByName(QStringLiteral("CAPDOCP"))->asFloat() - in)
                << key.toStdString();
        });
        // The stock and the ledger moved by the lines stored.
        each("TBLINVHB", [&](data::Dataset& t) {
            const QString item = text(t, "CDGOINV");
            if (!kItems.contains(item))
                return;
            const double before = item == QLatin1String("LOCAL") ? 10.0 : 0.0;
            EXPECT_DOUBLE_EQ(t.fieldByName(QStringLiteral("SALDOU"))->asFloat(),
                             before + (units.count(item) ? units.at(item) : 0.0))
                << item.toStdString();
        });
        each("TBLKONHI", [&](data::Dataset& t) {
            const QString account = text(t, "CDGOCTA");
            EXPECT_EQ(cents(t, "MDB03"), accountDebits.count(account) ? accountDebits.at(account) : 0.0)
                << account.toStdString();
        });
        QSqlQuery q = dm.AdsLocal()->store()->execute(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    }
};

// Run only as a child of the test below: receives the order until killed.
TEST_F(ReceivedOrderKill, DISABLED_PeerReceivesTheOrderUntilKilled)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    dm.AdsGlobal()->disconnect();
    dm.AdsGlobal()->setConnectPath(qEnvironmentVariable(kGlobalVariable));
    dm.AdsLocal()->disconnect();
    dm.AdsLocal()->setConnectPath(folder);
    TfmEntradaOrdc* form = test::OpenFromMenu<TfmEntradaOrdc>("TfmEntradaOrdc", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    say("started");
    for (;;) {
        dialogs.clear();
        form->tblMaestro->insert();
        auto header = [&](const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); };
        header("FNTEDCT")->setAsString(QStringLiteral("E1"));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("CLPRDCT")->setAsString(QStringLiteral("P1"));
        header("DESCDCT")->setAsString(QStringLiteral("COMPRA"));
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsOrden>(),
                             [form] { QTest::mouseClick(form->FItemsOrden->bbtOk, Qt::LeftButton); });
        QTest::mouseClick(form->spbOrden, Qt::LeftButton);
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CANEMVI > 0")), kOrderLines) << told();
        say("received");
        // The receipt goes whole: the order's units are pending again.
        dialogs.reply(MsgButton::Yes);
        form->tblMaestro->deleteRecord();
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    }
}

TEST_F(ReceivedOrderKill, KillsWhileTheOrderIsReceivedLeaveWholeReceiptsOrNone)
{
    addOrder();
    std::mt19937 random(144);
    int received = 0;
    for (int round = 0; round < 10; ++round) {
        QProcess peer;
        QString output;
        ASSERT_TRUE(test::StartPeerCopy(peer,
                                        QStringLiteral("ReceivedOrderKill.DISABLED_PeerReceivesTheOrderUntilKilled"),
                                        {{QLatin1String(kGlobalVariable), inst.installPath()},
                                         {QLatin1String(kFolderVariable), yearFolder}},
                                        QStringLiteral("started"), output))
            << output.toStdString();
        QThread::msleep(200 + random() % 1500);
        peer.kill();
        peer.waitForFinished();
        output += QString::fromUtf8(peer.readAll());
        received += int(output.count(QStringLiteral("received")));
        expectWholeReceipts("round " + std::to_string(round));
    }
    // The peers did receive the order whole between the kills.
    EXPECT_GE(received, 3);
}

} // namespace received_order_kill_test
