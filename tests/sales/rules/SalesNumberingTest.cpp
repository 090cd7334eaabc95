// The number a sales document takes with its first line, by the numbering
// kind of its source, and gives back when it goes while it is the last one
// (a posted invoice's never);
// two users saving invoices of one source at once get consecutive numbers.
#include "sales/rules/SalesDocument.h"

#include "frame/posting/DocumentNumbering.h"
#include "platform/data/Connection.h"
#include "platform/data/UnitOfWork.h"
#include "sales/rules/SalesRulesFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace sales_numbering_test {

using namespace zav;
using test::SalesCompany;
using test::SalesRulesFixture;
using test::TestInvoice;

class SalesNumberingTest : public SalesRulesFixture
{
protected:
    double counter(const QString& source, int month, const QString& column = QStringLiteral("ULTFTE1"))
    {
        return amount(QStringLiteral("SELECT %1 FROM TBLFTEHI WHERE CDGOFTE = ? AND MES = ?").arg(column),
                      {source, month});
    }
    // A new invoice of the source with its first line saved.
    SalesOutcome newInvoice(TestInvoice& invoice, const QString& source, const QString& typed)
    {
        QVariantMap head = header();
        head[QStringLiteral("FNTEFAC")] = source;
        head[QStringLiteral("PREFFAC")] = QString();
        head[QStringLiteral("CBTEFAC")] = typed;
        invoice.NewDocument(head);
        return invoice.SaveLine(line("A", 1, 500, 100), context);
    }
};

TEST_F(SalesNumberingTest, EachNumberingKindNumbersThroughItsCounter)
{
    const struct
    {
        const char* source;
        const char* typed;
        const char* prefix;
        const char* number;
        int counterMonth; // 0: no counter moves
    } cases[] = {
        {"FV", "1", "03", "100001", 3},  // monthly: the session month's row
        {"FA", "2", "00", "200001", 13}, // yearly: row 13
        {"FM", "25", "00", "000025", 0}, // by hand: as typed, filled with zeros
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        TestInvoice invoice(&connection());
        const SalesOutcome saved = newInvoice(invoice, QString::fromLatin1(c.source), QString::fromLatin1(c.typed));
        ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
        EXPECT_EQ(invoice.prefix(), QString::fromLatin1(c.prefix));
        EXPECT_EQ(invoice.number(), QString::fromLatin1(c.number));
        EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT WHERE FNTEFAC = ? AND CBTEFAC = ?",
                        {QString::fromLatin1(c.source), QString::fromLatin1(c.number)})
                      .toInt(),
                  1);
        const QString series = QString::fromLatin1(c.typed).left(1);
        if (c.counterMonth)
            EXPECT_EQ(counter(QString::fromLatin1(c.source), c.counterMonth, QStringLiteral("ULTFTE") + series), 1);
        else
            EXPECT_EQ(amount("SELECT SUM(ULTFTE2) FROM TBLFTEHI WHERE CDGOFTE = 'FM'"), 0);
    }
}

TEST_F(SalesNumberingTest, AMissingCounterRowRefusesTheFirstLineAndWritesNothing)
{
    execute(QStringLiteral("DELETE FROM ") + physical(QStringLiteral("TBLFTEHI")) +
            QStringLiteral(" WHERE CDGOFTE = 'FV' AND MES = 3"));
    TestInvoice invoice(&connection());
    const SalesOutcome saved = newInvoice(invoice, QStringLiteral("FV"), QStringLiteral("1"));
    EXPECT_FALSE(saved);
    // The counter's refusal and then the document's, as values: nothing is
    // shown from inside the unit.
    EXPECT_EQ(saved.messages, (QStringList{kNoCounterRowMessage, kNumberNotPositiveMessage}));
    EXPECT_FALSE(dialogs.shown(kNoCounterRowMessage));
    EXPECT_TRUE(invoice.headerPending());
    for (const char* table : {"TBLFACCB", "TBLFACIT"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0) << table;
    // A typed manual number that is not above zero is refused the same way.
    TestInvoice manual(&connection());
    EXPECT_EQ(newInvoice(manual, QStringLiteral("FM"), QStringLiteral("0")).messages,
              QStringList{kNumberNotPositiveMessage});
}

TEST_F(SalesNumberingTest, DeletingGivesTheNumberBackOnlyWhenItIsTheLastOne)
{
    TestInvoice first(&connection());
    TestInvoice second(&connection());
    ASSERT_TRUE(newInvoice(first, QStringLiteral("FV"), QStringLiteral("1")));
    ASSERT_TRUE(newInvoice(second, QStringLiteral("FV"), QStringLiteral("1")));
    EXPECT_EQ(first.number(), QStringLiteral("100001"));
    EXPECT_EQ(second.number(), QStringLiteral("100002"));
    EXPECT_EQ(counter(QStringLiteral("FV"), 3), 2);

    // An older number stays a gap.
    ASSERT_TRUE(first.DeleteDocument(context));
    EXPECT_EQ(counter(QStringLiteral("FV"), 3), 2);
    // The last one is given back, and the next invoice takes it again.
    ASSERT_TRUE(second.DeleteDocument(context));
    EXPECT_EQ(counter(QStringLiteral("FV"), 3), 1);
    TestInvoice third(&connection());
    ASSERT_TRUE(newInvoice(third, QStringLiteral("FV"), QStringLiteral("1")));
    EXPECT_EQ(third.number(), QStringLiteral("100002"));
    // Unposted documents leave nothing behind them.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTR").toInt(), 0);

    // Posted, the invoice was issued: deleted, it keeps its number taken,
    // and the next invoice takes a new one.
    third.params = invoicingParameters();
    ASSERT_TRUE(third.PostDocument(SalesPostingSwitches::InventoryInvoice(QStringLiteral("02"), third.params), context));
    ASSERT_TRUE(third.DeleteDocument(context));
    EXPECT_EQ(counter(QStringLiteral("FV"), 3), 2);
    TestInvoice fourth(&connection());
    ASSERT_TRUE(newInvoice(fourth, QStringLiteral("FV"), QStringLiteral("1")));
    EXPECT_EQ(fourth.number(), QStringLiteral("100003"));
}

// --- Two users at once ------------------------------------------------------------------

constexpr int kInvoicesPerPeer = 50;
const char* const kFolderVariable = "ZAV_SALES_NUMBERING_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_SALES_NUMBERING_PEER_ENGINE";

// Run only as a child of the test below: saves its invoices, each numbered
// with its first line and posted.
TEST(SalesNumberingConcurrencyTest, DISABLED_PeerSavesItsInvoices)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    const PostingContext context = SalesCompany::marchContext();
    for (int i = 0; i < kInvoicesPerPeer; ++i) {
        TestInvoice invoice(&connection);
        invoice.stockPosted = false;
        invoice.params = SalesCompany::invoicingParameters();
        invoice.NewDocument(SalesCompany::header());
        const SalesOutcome saved = invoice.SaveLine(SalesCompany::line("4155", 1, 1000, 0), context);
        ASSERT_TRUE(saved) << saved.messages.join('|').toStdString() << dialogs.texts().join('|').toStdString();
        SalesPostingSwitches services;
        services.postStock = false;
        services.postServiceLines = true;
        services.postSales = false;
        services.postCost = false;
        const SalesOutcome posted = invoice.PostDocument(services, context);
        ASSERT_TRUE(posted) << posted.messages.join('|').toStdString() << dialogs.texts().join('|').toStdString();
    }
}

class SalesNumberingConcurrency : public test::StoreEngineTest
{
};

TEST_P(SalesNumberingConcurrency, TwoProcessesSavingInvoicesOfOneSourceGetConsecutiveNumbers)
{
    test::TempStore store(engine(), test::salesRulesDictionary());
    SalesCompany(&store.connection()).addCompany();

    test::RunPeerCopies(QStringLiteral("SalesNumberingConcurrencyTest.DISABLED_PeerSavesItsInvoices"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });

    auto headers = store.openTable(QStringLiteral("TBLFACCB"));
    QStringList numbers;
    for (headers->first(); !headers->eof(); headers->next())
        numbers << headers->fieldByName(QStringLiteral("CBTEFAC"))->asString();
    numbers.sort();
    QStringList expected;
    for (int n = 1; n <= 2 * kInvoicesPerPeer; ++n)
        expected << QStringLiteral("1%1").arg(n, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(numbers, expected);
    auto vouchers = store.openTable(QStringLiteral("TBLKONDC"));
    EXPECT_EQ(vouchers->recordCount(), 2 * kInvoicesPerPeer);
    auto counters = store.openTable(QStringLiteral("TBLFTEHI"));
    ASSERT_TRUE(counters->locate(QStringLiteral("CDGOFTE;MES"), QVariantList{"FV", 3}));
    EXPECT_EQ(counters->fieldByName(QStringLiteral("ULTFTE1"))->asFloat(), 2 * kInvoicesPerPeer);
}

ZAV_INSTANTIATE_ENGINE_SUITE(SalesNumberingConcurrency);

} // namespace sales_numbering_test
