// Saving rate of stock exit lines: the item line and its offset line with
// all their postings (the stock check under the row's lock, the ledger
// histories of both accounts, both stock histories, the header totals), one
// unit of work per line, against the raw cost of the same row writes (the
// two line inserts and one UPDATE per touched row, in one transaction per
// line, each statement kept prepared from line to line). Prints both rates
// and their ratio; the aim is a ratio within 2.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zav;

namespace {

// Sets up a small temporary company database and times the same stock exit written two ways:
// through StockDocument and as hand-written SQL. Both benchmarks share one Fixture, built on first
// use before the timed loop, so the rows one has changed are the rows the other goes on changing.
// main runs both through one reporter and divides their times. The ratio only means something
// while rawLine writes the same rows as saveLine, so a change in one needs a look at the other.
const QString kItemAccount = QStringLiteral("14350101");
const QString kOffsetAccount = QStringLiteral("51050501");

// The order of the members matters at destruction, which goes in reverse: the document and the
// header table go before the connection they were given, and the temporary folder goes last.
struct Fixture
{
    QTemporaryDir dir;
    data::Connection connection;
    std::shared_ptr<data::Store> store;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;
    PostingContext context;

    // Builds the tables first, then the accounts, the item, the balances and the header, and last
    // the objects that use those rows. A dictionary file that cannot be opened ends the program
    // through qFatal, so nothing is timed on a partial schema.
    Fixture()
    {
        const QDir dictionary(QDir(bench::sourceTree()).filePath(QStringLiteral("data/dictionary/company")));
        QString text;
        for (const char* name : {"TBLKONCB", "TBLKONTC", "TBLCLICB", "TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI",
                                 "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH",
                                 "TBLPARIN"}) {
            QFile f(dictionary.filePath(QLatin1String(name) + QStringLiteral(".tbl")));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("No se encuentra el diccionario de %s", name);
            text += QString::fromUtf8(f.readAll());
        }
        connection.setConnectPath(dir.path());
        connection.connect();
        store = connection.store();
        const data::Dictionary layouts = data::Dictionary::parse(text, QStringLiteral("bench"));
        for (const data::TableDef& t : layouts.tables())
            store->createTable(t);
        auto sql = [this](const QString& statement, const QVariantList& values = {}) {
            store->execute(statement, values);
        };
        // Hand-written SQL needs the physical table name, which the schema gives for the logical
        // one.
        auto physical = [this](const char* table) { return store->schema(QLatin1String(table))->physical; };
        sql(QStringLiteral("INSERT INTO ") + physical("TBLKONCB") +
                QStringLiteral(" (CDGOCTA, NOMBCTA, TIPOCTA, IFSECTA) VALUES (?, 'INVENTARIO', 'D', '3'), "
                               "(?, 'CONSUMOS', 'D', '0')"),
            {kItemAccount, kOffsetAccount});
        sql(QStringLiteral("INSERT INTO ") + physical("TBLINVCB") +
            QStringLiteral(" (CDGOINV, DESCMIN, TIPOMIN, TPCSMIN) VALUES ('LOCAL', 'TORNILLO', 'D', 0)"));
        // Both stock histories take the same figures after their two key columns, so one values
        // text serves both inserts. It holds ten pairs of quantity and value: the current balance
        // and months 04 to 12. Each pair is 1e9 units worth 1e11, or 100 a unit, which agrees with
        // the line's credit of 100 for one unit. At one unit a line, it would take a thousand
        // million lines to use up the stock.
        QString stockColumns = QStringLiteral("CDGOINV, BDGAMIN, SALDOU, SALDOV");
        QString byAccount = QStringLiteral("CDGOCTA, CDGOINV, SALDOU, SALDOV");
        QString values = QStringLiteral("1e9, 1e11");
        for (int m = 4; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            stockColumns += QStringLiteral(", SANU%1, SANV%1").arg(mm);
            byAccount += QStringLiteral(", SANU%1, SANV%1").arg(mm);
            values += QStringLiteral(", 1e9, 1e11");
        }
        sql(QStringLiteral("INSERT INTO ") + physical("TBLINVHB") + QStringLiteral(" (") + stockColumns +
            QStringLiteral(") VALUES ('LOCAL', '01', ") + values + QStringLiteral(")"));
        sql(QStringLiteral("INSERT INTO ") + physical("TBLINVHI") + QStringLiteral(" (") + byAccount +
            QStringLiteral(") VALUES ('") + kItemAccount + QStringLiteral("', 'LOCAL', ") + values +
            QStringLiteral(")"));
        // The raw UPDATEs find these rows by account. On a missing row they would change nothing
        // and make the raw side look too cheap.
        sql(QStringLiteral("INSERT INTO ") + physical("TBLKONHI") + QStringLiteral(" (CDGOCTA) VALUES (?), (?)"),
            {kItemAccount, kOffsetAccount});
        // The only header, with the same source, prefix, number and date as the lines of saveLine
        // and rawLine.
        sql(QStringLiteral("INSERT INTO ") + physical("TBLKONDC") +
            QStringLiteral(" (FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, SUDBDCT, SUCRDCT) VALUES "
                           "('15', '03', '100001', '2024-03-10', 0, 0)"));
        headers = std::make_unique<data::Table>(&connection);
        headers->setTableName(QStringLiteral("TBLKONDC"));
        headers->open();
        headers->first();
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("BENCH");
        // March, to agree with the line's date and with the 03 columns that rawLine updates.
        context.month = QStringLiteral("03");
        context.user = QStringLiteral("BENCH");
        document = std::make_unique<StockDocument>(&connection);
        saveLine(); // the tables open before timing
    }

    // Takes one unit of LOCAL out of warehouse 01 at a value of 100, against kOffsetAccount. It
    // relies on the header table still standing on its one row, and each call draws on the same
    // stock.
    void saveLine()
    {
        StockLine line;
        line.source = QStringLiteral("15");
        line.prefix = QStringLiteral("03");
        line.number = QStringLiteral("100001");
        line.date = QDate(2024, 3, 10);
        line.account = kItemAccount;
        line.item = QStringLiteral("LOCAL");
        line.giving = QStringLiteral("01");
        line.quantityOut = 1;
        line.credit = 100;
        line.origin = QStringLiteral("15");
        line.timeKey = QStringLiteral("12345678");
        document->SaveLine(*headers, line, {StockMove::Exit, false, false, true}, kOffsetAccount, context);
    }

    // Makes two inserts and five updates in one transaction. Nothing is read or checked first,
    // since each new balance is worked out inside its UPDATE. The argument only varies NRRGMVK: i
    // = 3 gives 100003 in both inserts.
    void rawLine(int i)
    {
        auto physical = [this](const char* table) { return store->schema(QLatin1String(table))->physical; };
        // A March posting carries into the later months, so the text covers month 03, then 04 to
        // 12, then SALDO. QString::arg fills both %1 marks of a piece: k = 4 gives SAN04 = SAN04 +
        // ?.
        static const QString ledger = []() -> QString {
            QString s = QStringLiteral(" SET MDB03 = MDB03 + ?");
            for (int k = 4; k <= 12; ++k)
                s += QStringLiteral(", SAN%1 = SAN%1 + ?").arg(k, 2, 10, QLatin1Char('0'));
            return s + QStringLiteral(", SALDO = SALDO + ? WHERE CDGOCTA = ?");
        }();
        // Ends in AND so that each stock UPDATE can add its own second key, BDGAMIN or CDGOCTA.
        static const QString stock = []() -> QString {
            QString s = QStringLiteral(" SET MCRU03 = MCRU03 + ?, MCRV03 = MCRV03 + ?");
            for (int k = 4; k <= 12; ++k)
                s += QStringLiteral(", SANU%1 = SANU%1 - ?, SANV%1 = SANV%1 - ?").arg(k, 2, 10, QLatin1Char('0'));
            return s + QStringLiteral(", SALDOU = SALDOU - ?, SALDOV = SALDOV - ? WHERE CDGOINV = ? AND ");
        }();
        // One value for each placeholder before the key: 1 for MDB03, 9 for the later months and 1
        // for SALDO, 11 in all. The count must follow the text above.
        QVariantList ledgerValues;
        for (int k = 0; k < 11; ++k)
            ledgerValues << 100.0;
        // Here there are 22: 2 for March, 18 for the nine later months and 2 for the balance.
        // Quantity and value alternate, so even positions take 1 and odd ones 100.
        QVariantList stockValues;
        for (int k = 0; k < 22; ++k)
            stockValues << (k % 2 ? 100.0 : 1.0);
        // A program writing line after line keeps its statements prepared,
        // as the store keeps the program's own: each text is made once and
        // run prepared.
        static const QString insertLine =
            QStringLiteral("INSERT INTO ") + physical("TBLKONTR") +
            QStringLiteral(" (FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, CDGOCTA, CDGOINT, BODDMVI, "
                           "CANSMVI, VRDBMVK, VRCRMVK, HORGMVK, ORITMVK, NRRGMVK) VALUES "
                           "('15', '03', '100001', '2024-03-10', ?, ?, ?, ?, ?, ?, "
                           "'12345678', '15', ?)");
        static const QString updateLedger = QStringLiteral("UPDATE ") + physical("TBLKONHI") + ledger;
        static const QString updateByWarehouse =
            QStringLiteral("UPDATE ") + physical("TBLINVHB") + stock + QStringLiteral("BDGAMIN = ?");
        static const QString updateByAccount =
            QStringLiteral("UPDATE ") + physical("TBLINVHI") + stock + QStringLiteral("CDGOCTA = ?");
        static const QString updateHeader =
            QStringLiteral("UPDATE ") + physical("TBLKONDC") +
            QStringLiteral(" SET SUDBDCT = SUDBDCT + ?, SUCRDCT = SUCRDCT + ? WHERE FNTEDCT = '15'");
        auto run = [this](const QString& statement, const QVariantList& values) {
            store->executeRows(statement, values, {});
        };
        data::Transaction unit(*store);
        run(insertLine, {kItemAccount, QStringLiteral("LOCAL"), QStringLiteral("01"), 1.0, 0.0, 100.0,
                         double(100000 + i)});
        run(insertLine, {kOffsetAccount, QString(), QString(), 0.0, 100.0, 0.0, double(100000 + i)});
        run(updateLedger, ledgerValues + QVariantList{kItemAccount});
        run(updateLedger, ledgerValues + QVariantList{kOffsetAccount});
        // Values bind by position, so the keys come last, in the order of the WHERE clause.
        run(updateByWarehouse, stockValues + QVariantList{QStringLiteral("LOCAL"), QStringLiteral("01")});
        run(updateByAccount, stockValues + QVariantList{QStringLiteral("LOCAL"), kItemAccount});
        run(updateHeader, {100.0, 100.0});
        unit.commit();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ExitLine(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        f.saveLine();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExitLine)->Unit(benchmark::kMicrosecond)->MinTime(bench::sized(2.0, 0.05));

void BM_ExitRawRowWrites(benchmark::State& state)
{
    Fixture& f = fixture();
    // Starts at 0 again whenever the library calls this function, which it may do several times to
    // settle the iteration count.
    int i = 0;
    for (auto _ : state)
        f.rawLine(i++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExitRawRowWrites)->Unit(benchmark::kMicrosecond)->MinTime(bench::sized(2.0, 0.05));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double line = reporter.find("BM_ExitLine");
    const double raw = reporter.find("BM_ExitRawRowWrites");
    if (line > 0 && raw > 0) {
        bench::figure(QStringLiteral("Línea de salida de inventario / escrituras directas (SQLite)"),
                      QString::number(line / raw, 'f', 2), QStringLiteral("<= 2"), line / raw <= 2);
        // The times are microseconds per line, so 1e6 / time is lines per second: 150 against 100
        // prints 6667/s, 10000/s and a ratio of 1.50.
        std::printf("Exit lines: %.0f/s, raw row writes: %.0f/s, ratio %.2f (aim: within 2)\n", 1e6 / line,
                    1e6 / raw, line / raw);
    }
    return reporter.failed() ? 1 : 0;
}
