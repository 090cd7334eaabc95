// Goods receipts of the company's previous year copied into its year: the
// receipts listed once each, only the chosen ones replaced (their lines,
// their orders and the orders' lines), the run again leaving one copy, the
// source untouched row for row, a failure between a receipt's deletions
// and its inserts leaving that receipt's earlier copy whole until a second
// run completes it, and the year's own rows under a receipt's key or its
// orders' numbers kept, the receipt refused by name. On both engines.
#include "admin/rules/GoodsReceiptReimport.h"

#include "frame/data/CompanyYearLocator.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/CompanyYearsFixture.h"

#include <QDate>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

namespace goods_receipt_reimport_test {

using namespace zav;
namespace gr = zav::GoodsReceiptReimport;

namespace {

const gr::ReceiptKey kFirst{"EN", "01", "000001"};
const gr::ReceiptKey kSecond{"EN", "01", "000002"};
// Joined, these two keys read the same ("EN0100001"); field by field they
// are two receipts.
const gr::ReceiptKey kJoinedA{"EN", "0", "100001"};
const gr::ReceiptKey kJoinedB{"EN", "01", "00001"};
// The mark of the rows a copy from the 2006 year wrote.
const char* const kFrom2006 = "000001/MVTO2006";

// Every live row of a table as text, in record order: what "unchanged row
// for row" compares.
QStringList snapshot(data::Store& store, const QString& table)
{
    QStringList rows;
    QSqlQuery q = store.execute(QStringLiteral("SELECT * FROM ") + store.schema(table)->view +
                                QStringLiteral(" ORDER BY ") +
                                store.dialect().quoteIdentifier(data::Dialect::recnoColumn()));
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// The files of a folder but the engine's lock file, which reading a year
// (its use lock) makes whatever is read.
QStringList files(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    names.removeIf([](const QString& n) { return n.endsWith(QStringLiteral(".lck")); });
    return names;
}

class GoodsReceiptReimportTest : public test::CompanyYearsFixture
{
protected:
    GoodsReceiptReimportTest()
        : CompanyYearsFixture({QStringLiteral("TBLKONTR"), QStringLiteral("TBLOCPCB"), QStringLiteral("TBLOCPIT")})
    {
    }

    void SetUp() override
    {
        CompanyYearsFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        source = std::make_unique<CompanyYearLocator>(m_install->connection(), kCompany, 2006);
        target.setConnectPath(folder(2007));
        target.connect();
        fillSource();
        fillTarget();
    }
    void TearDown() override
    {
        target.disconnect();
        source.reset();
        m_source.reset();
        m_target.reset();
        CompanyYearsFixture::TearDown();
    }

    // The year's store, kept open while the test runs.
    std::shared_ptr<data::Store> year(int y)
    {
        auto& kept = y == 2006 ? m_source : m_target;
        if (!kept)
            kept = data::Store::open(folder(y));
        return kept;
    }

    // The rows a test writes; an earlier copy's carry the mark of its
    // source, the year's own none.
    static void line(data::Store& store, const gr::ReceiptKey& key, const char* origin, const QDate& date,
                     const char* account, double debit, const char* mark = "")
    {
        data::BulkInsert rows(store, QStringLiteral("TBLKONTR"),
                              {"FNTEMVK", "PREFMVK", "CBTEMVK", "ORITMVK", "FECHMVK", "CDGOCTA", "VRDBMVK", "IMPORTADO"});
        rows.add({key.source, key.prefix, key.number, origin, date, account, debit, mark});
        rows.finish();
    }
    static void order(data::Store& store, const char* number, const gr::ReceiptKey& key, const char* supplier,
                      const char* mark = "")
    {
        data::BulkInsert rows(store, QStringLiteral("TBLOCPCB"),
                              {"NUMEOCP", "CDGOPRV", "FNTEDCT", "PREFDCT", "CBTEDCT", "IMPORTADO"});
        rows.add({number, supplier, key.source, key.prefix, key.number, mark});
        rows.finish();
    }
    static void orderLine(data::Store& store, const char* number, const char* item, double quantity,
                          const char* mark = "")
    {
        data::BulkInsert rows(store, QStringLiteral("TBLOCPIT"), {"NUMEOCP", "CDGOINV", "CAPDOCP", "IMPORTADO"});
        rows.add({number, item, quantity, mark});
        rows.finish();
    }

    void fillSource()
    {
        data::Store& s = *year(2006);
        line(s, kFirst, "11", QDate(2006, 3, 5), "1435", 100);
        line(s, kFirst, "11", QDate(2006, 3, 5), "2205", 0);
        line(s, kFirst, "01", QDate(2006, 3, 6), "1105", 7); // same voucher, another origin: not a receipt line
        line(s, kSecond, "11", QDate(2006, 4, 1), "1435", 200);
        line(s, kJoinedA, "11", QDate(2006, 5, 1), "1435", 300);
        line(s, kJoinedB, "11", QDate(2006, 5, 2), "1435", 400);
        line(s, {"NC", "01", "000009"}, "01", QDate(2006, 5, 3), "1105", 9);
        order(s, "000010", kFirst, "P1");
        order(s, "000020", kSecond, "P2");
        order(s, "000030", {}, "P3");
        orderLine(s, "000010", "I1", 5);
        orderLine(s, "000010", "I2", 6);
        orderLine(s, "000020", "I1", 7);
        orderLine(s, "000030", "I3", 8);
    }

    // The year already holds an earlier copy of the first and second
    // receipts and of the first's order, a receipt of its own under the
    // first's key, the earlier copy of kJoinedB and an order of its own.
    void fillTarget()
    {
        data::Store& t = *year(2007);
        line(t, kFirst, "11", QDate(2006, 3, 5), "1435", 90, kFrom2006);
        line(t, kFirst, "11", QDate(2007, 1, 9), "1435", 55); // the year's own receipt
        line(t, kSecond, "11", QDate(2006, 4, 1), "1435", 190, kFrom2006);
        line(t, kJoinedB, "11", QDate(2006, 5, 2), "1435", 400, kFrom2006);
        order(t, "000010", kFirst, "OLD", kFrom2006);
        orderLine(t, "000010", "I1", 1, kFrom2006);
        orderLine(t, "000010", "I9", 2, kFrom2006);
        order(t, "000099", {"EN", "01", "000777"}, "P9");
        orderLine(t, "000099", "I1", 3);
    }

    // "account debit date" of the year's receipt lines of a key.
    QStringList lines(const gr::ReceiptKey& key)
    {
        QStringList out;
        QSqlQuery q = year(2007)->execute(
            QStringLiteral("SELECT CDGOCTA, VRDBMVK, FECHMVK FROM TBLKONTR WHERE FNTEMVK = ? AND PREFMVK = ? AND "
                           "CBTEMVK = ? AND ORITMVK = '11' ORDER BY FECHMVK, CDGOCTA"),
            {key.source, key.prefix, key.number});
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                            q.value(2).toDate().toString(Qt::ISODate));
        return out;
    }
    // "number supplier" of the year's orders, and "number item quantity" of their lines.
    QStringList orders()
    {
        QStringList out;
        QSqlQuery q = year(2007)->execute(QStringLiteral("SELECT NUMEOCP, CDGOPRV FROM TBLOCPCB ORDER BY NUMEOCP"));
        while (q.next())
            out << q.value(0).toString() + u' ' + q.value(1).toString();
        return out;
    }
    QStringList orderLines()
    {
        QStringList out;
        QSqlQuery q = year(2007)->execute(
            QStringLiteral("SELECT NUMEOCP, CDGOINV, CAPDOCP FROM TBLOCPIT ORDER BY NUMEOCP, CDGOINV"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                  QString::number(q.value(2).toDouble()));
        return out;
    }

    // Every live row of the year's three tables.
    QStringList targetRows()
    {
        return snapshot(*year(2007), "TBLKONTR") + snapshot(*year(2007), "TBLOCPCB") +
               snapshot(*year(2007), "TBLOCPIT");
    }

    gr::Run run(const QList<gr::ReceiptKey>& receipts)
    {
        gr::Run r;
        r.source = &source->connection();
        r.target = &target;
        r.sourceYear = 2006;
        r.receipts = receipts;
        return r;
    }

    std::unique_ptr<CompanyYearLocator> source;
    data::Connection target;
    std::shared_ptr<data::Store> m_source;
    std::shared_ptr<data::Store> m_target;
};

} // namespace

TEST_P(GoodsReceiptReimportTest, EachReceiptOfTheSourceIsListedOnceFieldByField)
{
    const QList<gr::ReceiptKey> keys = gr::BuildReceiptSelection(source->connection());
    // In voucher order: source, prefix, number, each as stored.
    EXPECT_EQ(keys, (QList<gr::ReceiptKey>{kJoinedA, kFirst, kSecond, kJoinedB}));

    // A year without receipts offers none.
    year(2006)->executeUpdate(QStringLiteral("DELETE FROM TBLKONTR"));
    EXPECT_TRUE(gr::BuildReceiptSelection(source->connection()).isEmpty());
    const gr::Outcome nothing = gr::ReimportGoodsReceipts(run({}));
    EXPECT_TRUE(nothing.done);
    EXPECT_EQ(nothing.copied, 0);
}

TEST_P(GoodsReceiptReimportTest, TheChosenReceiptsAreReplacedAndRunningAgainLeavesOneCopy)
{
    const QStringList sourceBefore = snapshot(*year(2006), "TBLKONTR") + snapshot(*year(2006), "TBLOCPCB") +
                                     snapshot(*year(2006), "TBLOCPIT");
    const QStringList sourceTables = year(2006)->tableNames();
    const QStringList sourceFiles = files(folder(2006));
    const QStringList targetFiles = files(folder(2007));

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        int progressed = 0;
        gr::Run r = run({kFirst, kJoinedA});
        r.progress = [&](int done, int total) {
            EXPECT_EQ(total, 2);
            progressed = done;
        };
        const gr::Outcome outcome = gr::ReimportGoodsReceipts(r);
        ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
        EXPECT_EQ(outcome.copied, 2);
        EXPECT_EQ(progressed, 2);

        // The earlier copy replaced, the year's own receipt and the other
        // origin's line left alone.
        EXPECT_EQ(lines(kFirst), (QStringList{"1435 100 2006-03-05", "2205 0 2006-03-05", "1435 55 2007-01-09"}));
        // Not chosen: its earlier copy as it was.
        EXPECT_EQ(lines(kSecond), QStringList{"1435 190 2006-04-01"});
        // The receipt whose joined key reads like the chosen one's stays.
        EXPECT_EQ(lines(kJoinedA), QStringList{"1435 300 2006-05-01"});
        EXPECT_EQ(lines(kJoinedB), QStringList{"1435 400 2006-05-02"});
        // The first receipt's order replaced with its lines; the second's not
        // copied; the year's own order kept.
        EXPECT_EQ(orders(), (QStringList{"000010 P1", "000099 P9"}));
        EXPECT_EQ(orderLines(), (QStringList{"000010 I1 5", "000010 I2 6", "000099 I1 3"}));
    }

    EXPECT_EQ(snapshot(*year(2006), "TBLKONTR") + snapshot(*year(2006), "TBLOCPCB") +
                  snapshot(*year(2006), "TBLOCPIT"),
              sourceBefore);
    // No work table or file was left in either folder.
    EXPECT_EQ(year(2006)->tableNames(), sourceTables);
    EXPECT_EQ(files(folder(2006)), sourceFiles);
    EXPECT_EQ(files(folder(2007)), targetFiles);
}

TEST_P(GoodsReceiptReimportTest, AFailureBetweenDeletionsAndInsertsKeepsThatReceiptWholeAndASecondRunCompletes)
{
    gr::Run failing = run({kFirst, kSecond});
    failing.afterDeletions = [](const gr::ReceiptKey& key) {
        if (key == kSecond)
            throw data::DataError(QStringLiteral("disco lleno"));
    };
    const gr::Outcome stopped = gr::ReimportGoodsReceipts(failing);
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(stopped.copied, 1);
    EXPECT_EQ(stopped.message, QStringLiteral("Error al importar datos\rdisco lleno"));
    // The first receipt whole; the second's earlier copy whole, its order
    // not half-written.
    EXPECT_EQ(lines(kFirst), (QStringList{"1435 100 2006-03-05", "2205 0 2006-03-05", "1435 55 2007-01-09"}));
    EXPECT_EQ(lines(kSecond), QStringList{"1435 190 2006-04-01"});
    EXPECT_EQ(orders(), (QStringList{"000010 P1", "000099 P9"}));
    EXPECT_EQ(orderLines(), (QStringList{"000010 I1 5", "000010 I2 6", "000099 I1 3"}));

    const gr::Outcome completed = gr::ReimportGoodsReceipts(run({kFirst, kSecond}));
    ASSERT_TRUE(completed.done) << completed.message.toStdString();
    EXPECT_EQ(lines(kFirst), (QStringList{"1435 100 2006-03-05", "2205 0 2006-03-05", "1435 55 2007-01-09"}));
    EXPECT_EQ(lines(kSecond), QStringList{"1435 200 2006-04-01"});
    EXPECT_EQ(orders(), (QStringList{"000010 P1", "000020 P2", "000099 P9"}));
    EXPECT_EQ(orderLines(), (QStringList{"000010 I1 5", "000010 I2 6", "000020 I1 7", "000099 I1 3"}));
}

TEST_P(GoodsReceiptReimportTest, AnOrderNumberTheYearGivesAnotherOrderStopsThatReceiptUntouched)
{
    // The year numbered an order of its own 000020, the number of the
    // second receipt's order in the source.
    order(*year(2007), "000020", {"EN", "01", "000555"}, "SUYO");
    const gr::Outcome stopped = gr::ReimportGoodsReceipts(run({kFirst, kSecond}));
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(stopped.copied, 1);
    EXPECT_TRUE(stopped.message.startsWith(QStringLiteral("Error al importar datos\r"))) << stopped.message.toStdString();
    EXPECT_EQ(lines(kSecond), QStringList{"1435 190 2006-04-01"});
    EXPECT_EQ(orders(), (QStringList{"000010 P1", "000020 SUYO", "000099 P9"}));
}

TEST_P(GoodsReceiptReimportTest, TheYearsOwnRowsUnderAReceiptsKeyAreKeptAndTheReceiptIsRefusedByName)
{
    // Each case puts a row of the year's own (or of a copy from another
    // company) under the key of the one receipt it copies.
    const struct
    {
        const char* name;
        gr::ReceiptKey receipt;
        std::function<void(data::Store&)> own;
        QString named; // the receipt or the order the refusal names
    } cases[] = {
        {"a receipt of its own under the same voucher key, dated in the source's year", kJoinedA,
         [](data::Store& t) { line(t, kJoinedA, "11", QDate(2006, 5, 1), "1435", 77); }, "EN-0-100001"},
        {"the copy another company's receipt left", kJoinedB,
         [](data::Store& t) { line(t, kJoinedB, "11", QDate(2006, 5, 2), "1435", 66, "000002/MVTO2006"); },
         "EN-01-00001"},
        {"an order of its own carrying the receipt's voucher key", kSecond,
         [](data::Store& t) { order(t, "000050", kSecond, "SUYO"); }, "000050"},
        {"a line of its own under the number of the order copied", kFirst,
         [](data::Store& t) { orderLine(t, "000010", "I7", 9); }, "000010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.own(*year(2007));
        const QStringList before = targetRows();
        const gr::Outcome refused = gr::ReimportGoodsReceipts(run({c.receipt}));
        EXPECT_FALSE(refused.done);
        EXPECT_EQ(refused.copied, 0);
        EXPECT_TRUE(refused.message.startsWith(gr::kImportError)) << refused.message.toStdString();
        EXPECT_TRUE(refused.message.contains(c.named)) << refused.message.toStdString();
        // Every row of the year as it was: its own, and the earlier copy.
        EXPECT_EQ(targetRows(), before);
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(GoodsReceiptReimportTest);

} // namespace goods_receipt_reimport_test
