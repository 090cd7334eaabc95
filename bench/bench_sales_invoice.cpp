// The confirmed save of a 50-line invoice (fifty items out of stock, their
// journal lines, the cost of sales, VAT, sales and customer lines, the
// account histories they move, the customer's receivable document, the
// voucher header and the customer's statistics, as one unit of work),
// against the raw cost of the same row writes (one INSERT per journal line
// and one UPDATE per history, stock, item, document and header row it
// moves, in one transaction). Prints both times and their ratio; the aim is a ratio
// within 3, as for the voucher line.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "sales/rules/SalesDocument.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace zav;

namespace {

// The totals written out in rawWrites (50000, 9500, 5000, 59500, 64500 and the 54 lines) follow
// from this count, so they must change with it.
constexpr int kLines = 50;

QString itemCode(int i)
{
    return QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Both sides work on this one database. The folder is declared before the connection and the
// store, so it is removed only after they are gone.
struct Fixture
{
    QTemporaryDir dir;
    data::Connection connection;
    std::shared_ptr<data::Store> store;
    PostingContext context;
    ParametrosFact params;
    int invoices = 0;
    // Numbers the raw invoices. It lives here and not in the benchmark because the library may
    // call a benchmark function several times, and a number must not come back.
    int rawInvoices = 0;

    Fixture()
    {
        connection.setConnectPath(dir.path());
        connection.connect();
        store = connection.store();
        bench::createDictionaryTables(
            *store, QStringLiteral("company"),
            {"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLPAIVA", "TBLPARMX", "TBLPARFT", "TBLFTEHI", "TBLKONHI",
             "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLKONDC", "TBLKONTR", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB",
             "TBLPRVHI", "TBLPRVFC", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLPDCCB",
             "TBLPDCIT", "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLIMPTO"});
        auto sql = [this](const QString& statement, const QVariantList& values = {}) {
            store->execute(statement, values);
        };
        // Gives the stored table's own name for a dictionary name, as the statements here are
        // plain SQL.
        auto table = [this](const char* name) { return store->schema(QLatin1String(name))->physical; };
        // Every account that the warehouse, the VAT code and the customer name below is created
        // here first.
        for (const auto& [code, interface] : {std::pair{"1305", "1"}, {"143501", "3"}, {"413501", "0"}, {"417501", "0"},
                                              {"613501", "0"}, {"240801", "0"}})
            sql(QStringLiteral("INSERT INTO ") + table("TBLKONCB") +
                    QStringLiteral(" (CDGOCTA, NOMBCTA, TIPOCTA, IFSECTA) VALUES (?, 'CUENTA', 'D', ?)"),
                {QString::fromLatin1(code), QString::fromLatin1(interface)});
        // Warehouse 01 ties the stock, sales and cost accounts together; the invoice lines name it
        // in BODEFAC, and the raw writes repeat the same accounts.
        sql(QStringLiteral("INSERT INTO ") + table("TBLPARWH") +
            QStringLiteral(" (CDGOWHS, CDGOCTA, CTAVTAG, CTADESG, CTACVNG) VALUES ('01', '143501', '413501', "
                           "'417501', '613501')"));
        // The rate of 19 is the one the invoice lines carry in PIVAFAC, and the account is the one
        // set in params.
        sql(QStringLiteral("INSERT INTO ") + table("TBLPAIVA") +
            QStringLiteral(" (CDGOIVA, CTAIVA, PORCIVA) VALUES ('01', '240801', 19)"));
        sql(QStringLiteral("INSERT INTO ") + table("TBLCLICB") +
            QStringLiteral(" (CDGOCLI, NOMBCLI, NUIDMCL, CDGOCTA) VALUES ('C1', 'CLIENTE', '900111', '1305')"));
        sql(QStringLiteral("INSERT INTO ") + table("TBLPARFT") +
            QStringLiteral(" (CDGOFTE, DESCFTE, CLASFTE, TIPOCONS) VALUES ('FV', 'FACTURAS', 8, '2')"));
        sql(QStringLiteral("INSERT INTO ") + table("TBLFTEHI") + QStringLiteral(" (CDGOFTE, MES) VALUES ('FV', 13)"));
        // Opening stock of a thousand million units per item, so one unit per invoice never brings
        // it near zero however many iterations run.
        QString stockColumns = QStringLiteral("SALDOU, SALDOV");
        QString stockValues = QStringLiteral("1e9, 1e11");
        // Invoices are posted in month 03, which moves the balance columns from 04 on, so these
        // are the ones that need an opening value.
        for (int m = 4; m <= 12; ++m) {
            stockColumns += QStringLiteral(", SANU%1, SANV%1").arg(m, 2, 10, QLatin1Char('0'));
            stockValues += QStringLiteral(", 1e9, 1e11");
        }
        // Each item gets its own row, one in warehouse 01 and one under account 143501, the two
        // stock rows the raw side also updates.
        for (int i = 0; i < kLines; ++i) {
            sql(QStringLiteral("INSERT INTO ") + table("TBLINVCB") +
                    QStringLiteral(" (CDGOINV, DESCMIN, TIPOMIN, TPCSMIN, CDGOIVA) VALUES (?, 'ARTICULO', 'D', 0, '01')"),
                {itemCode(i)});
            sql(QStringLiteral("INSERT INTO ") + table("TBLINVHB") + QStringLiteral(" (CDGOINV, BDGAMIN, ") +
                    stockColumns + QStringLiteral(") VALUES (?, '01', ") + stockValues + QStringLiteral(")"),
                {itemCode(i)});
            sql(QStringLiteral("INSERT INTO ") + table("TBLINVHI") + QStringLiteral(" (CDGOCTA, CDGOINV, ") +
                    stockColumns + QStringLiteral(") VALUES ('143501', ?, ") + stockValues + QStringLiteral(")"),
                {itemCode(i)});
        }
        // These parameters are global to the program and must be set before the first posting.
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("BENCH");
        // Has to agree with the invoice date of 10 March 2024 and with the 03 columns named in
        // rawWrites.
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("BENCH");
        params.VatAccount = QStringLiteral("240801");
        // The tables open before timing.
        postInvoice(true);
    }

    // A new invoice of fifty lines, its lines saved (not timed), then its
    // confirmed save (timed, when state is given).
    void postInvoice(bool warmUp, benchmark::State* state = nullptr)
    {
        // A new document object for each invoice, so nothing held in it passes from one iteration
        // to the next.
        SalesDocument invoice(&connection);
        invoice.params = params;
        invoice.NewDocument({{"FNTEFAC", "FV"},
                             {"CBTEFAC", "1"},
                             {"CDGOCLI", "C1"},
                             {"FECHFAC", QDate(2024, 3, 10)},
                             {"VCTOMFC", QDate(2024, 4, 9)},
                             {"ZONAFAC", "01"},
                             {"TIPOLIN", "02"}});
        for (int i = 0; i < kLines; ++i) {
            // One unit at 1000 with 19% VAT and a cost of 100. Fifty such lines make sales of
            // 50000, VAT of 9500, a cost of 5000 and 59500 owed by the customer.
            const SalesOutcome saved = invoice.SaveLine({{"CDGOINV", itemCode(i)},
                                                         {"DESCFAC", "ARTICULO"},
                                                         {"CANSFAC", 1.0},
                                                         {"VUVTFAC", 1000.0},
                                                         {"PIVAFAC", 19.0},
                                                         {"CDGOIVA", "01"},
                                                         {"COSTFAC", 100.0},
                                                         {"BODEFAC", "01"},
                                                         {"GRAVAME", "G"}},
                                                        context);
            // A refused line would leave a smaller invoice and a flattering time, so the program
            // stops.
            if (!saved)
                qFatal("La línea no se guardó: %s", qPrintable(saved.messages.join(u'|')));
        }
        SalesPostingSwitches switches;
        switches.zone = QStringLiteral("01");
        // The caller has paused the clock, so it runs only during PostDocument. The warm-up passes
        // no state and is not timed.
        if (state)
            state->ResumeTiming();
        const SalesOutcome posted = invoice.PostDocument(switches, context);
        if (state)
            state->PauseTiming();
        // Checked after the clock is paused again; a save that was refused must not count as a
        // fast one.
        if (!posted)
            qFatal("La factura no se grabó: %s", qPrintable(posted.messages.join(u'|')));
        Q_UNUSED(warmUp)
        ++invoices;
    }

    // The row writes of that save, as plain statements in one transaction.
    void rawWrites(int n)
    {
        auto table = [this](const char* name) { return store->schema(QLatin1String(name))->physical; };
        // Built once and kept, since the text does not depend on the invoice. It takes eleven
        // amounts (the month, nine balances and SALDO) and then the account.
        static const QString ledger = []() -> QString {
            QString s = QStringLiteral(" SET MCR03 = MCR03 + ?");
            for (int k = 4; k <= 12; ++k)
                s += QStringLiteral(", SAN%1 = SAN%1 - ?").arg(k, 2, 10, QLatin1Char('0'));
            return s + QStringLiteral(", SALDO = SALDO - ? WHERE CDGOCTA = ?");
        }();
        // Takes 26 amounts: six for the month's and the year's movement, then units and value for
        // nine months and for the closing balance. The item follows, and the caller adds the last
        // condition, account or warehouse.
        static const QString stock = []() -> QString {
            QString s = QStringLiteral(" SET MCRU03 = MCRU03 + ?, MCRV03 = MCRV03 + ?, UNDVEN03 = UNDVEN03 + ?, "
                                       "VLRVEN03 = VLRVEN03 + ?, UNDVEN = UNDVEN + ?, VLRVEN = VLRVEN + ?");
            for (int k = 4; k <= 12; ++k)
                s += QStringLiteral(", SANU%1 = SANU%1 - ?, SANV%1 = SANV%1 - ?").arg(k, 2, 10, QLatin1Char('0'));
            return s + QStringLiteral(", SALDOU = SALDOU - ?, SALDOV = SALDOV - ? WHERE CDGOINV = ? AND ");
        }();
        QVariantList ledgerValues;
        // Every account is moved by the same 100 on the credit side, whatever its real amount; the
        // number of columns written is what costs, not the figures.
        for (int k = 0; k < 11; ++k)
            ledgerValues << 100.0;
        // One unit out at a cost of 100, then units and sale value sold, for the month and again
        // for the year.
        QVariantList stockValues{1.0, 100.0, 1.0, 1000.0, 1.0, 1000.0};
        // Even places are units and odd ones values, in the order the stock text asks for them.
        for (int k = 0; k < 20; ++k)
            stockValues << (k % 2 ? 100.0 : 1.0);
        // The leading 9 starts a series of its own: n = 0 gives 900000 and n = 12 gives 900012.
        const QString number = QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0'));
        // Five values are left open: number, account, item, debit and credit. The rest is the same
        // in every line.
        const QString insertLine = QStringLiteral("INSERT INTO ") + table("TBLKONTR") +
                                   QStringLiteral(" (FNTEMVK, PREFMVK, CBTEMVK, FECHMVK, CDGOCTA, CDGOINT, DESCMVK, "
                                                  "NITBMVK, BODEMVI, CANSMVI, VRDBMVK, VRCRMVK, PVTAMVI, PIVAMVI, "
                                                  "HORGMVK, ORITMVK, USERMVK) VALUES ('FV', '00', ?, '2024-03-10', "
                                                  "?, ?, 'ARTICULO', '900111', '01', 1, ?, ?, 1000, 19, '12345678', "
                                                  "'46', 'BENCH')");
        // All 215 statements share this transaction: four for each of the 50 items, four more
        // journal lines, five account histories and six single rows.
        data::Transaction unit(*store);
        for (int i = 0; i < kLines; ++i) {
            store->execute(QStringLiteral("UPDATE ") + table("TBLINVHI") + stock + QStringLiteral("CDGOCTA = ?"),
                           stockValues + QVariantList{itemCode(i), QStringLiteral("143501")});
            store->execute(QStringLiteral("UPDATE ") + table("TBLINVHB") + stock + QStringLiteral("BDGAMIN = ?"),
                           stockValues + QVariantList{itemCode(i), QStringLiteral("01")});
            store->execute(QStringLiteral("UPDATE ") + table("TBLINVCB") +
                               QStringLiteral(" SET UVHIMIN3 = UVHIMIN3 + 1, VNHIMIN3 = VNHIMIN3 + 1000, "
                                              "CSHIMIN3 = CSHIMIN3 + 100 WHERE CDGOINV = ?"),
                           {itemCode(i)});
            // Each item credits the stock account with its cost of 100, 5000 over the invoice.
            store->execute(insertLine, {number, QStringLiteral("143501"), itemCode(i), 0.0, 100.0});
        }
        // Cost of sales, VAT, sales and customer lines; each account's history
        // moved once.
        for (const auto& [account, debit, credit] :
             {std::tuple{"613501", 5000.0, 0.0}, {"240801", 0.0, 9500.0}, {"413501", 0.0, 50000.0},
              {"1305", 59500.0, 0.0}})
            store->execute(insertLine, {number, QString::fromLatin1(account), QString(), debit, credit});
        // The fixture inserts no rows in TBLKONHI itself, so these updates rely on the histories
        // left by the warm-up invoice.
        for (const char* account : {"143501", "613501", "240801", "413501", "1305"})
            store->execute(QStringLiteral("UPDATE ") + table("TBLKONHI") + ledger,
                           ledgerValues + QVariantList{QString::fromLatin1(account)});
        store->execute(QStringLiteral("UPDATE ") + table("TBLCLIHI") +
                           QStringLiteral(" SET MDB03 = MDB03 + ? WHERE CDGOCTA = '1305' AND CDGOCLI = 'C1'"),
                       {59500.0});
        store->execute(QStringLiteral("INSERT INTO ") + table("TBLCLIFC") +
                           QStringLiteral(" (CDGOCLI, TIDOMFC, PREFMFC, NUDOMFC, VCTOMFC, CODKMFC, MDB03, VALOMFC, "
                                          "VALOINI) VALUES ('C1', 'FV', '00', ?, '2024-04-09', '1305', ?, ?, ?)"),
                       {number, 59500.0, 59500.0, 59500.0});
        // Finds the document inserted just above by its number, so the two must stay in this
        // order.
        store->execute(QStringLiteral("UPDATE ") + table("TBLCLIFC") +
                           QStringLiteral(" SET VIVAMFC = VIVAMFC + 9500, VENDMFC = '', MEDCMFC = '01' WHERE "
                                          "NUDOMFC = ?"),
                       {number});
        store->execute(QStringLiteral("INSERT INTO ") + table("TBLKONDC") +
                           QStringLiteral(" (FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, DESCDCT, NUMADCT, SUDBDCT, SUCRDCT) "
                                          "VALUES ('FV', '00', ?, '2024-03-10', 'FACTURA DE VENTA', 54, 64500, 64500)"),
                       {number});
        store->execute(QStringLiteral("UPDATE ") + table("TBLFACCB") +
                           QStringLiteral(" SET RTE_FTE = 0, RTE_IVA = 0, RTE_ICA = 0 WHERE CBTEFAC = ?"),
                       {number});
        store->execute(QStringLiteral("UPDATE ") + table("TBLCLICB") +
                           QStringLiteral(" SET NFA3MCL = NFA3MCL + 1, VTA3MCL = VTA3MCL + 50000, COS3MCL = COS3MCL + "
                                          "5000 WHERE CDGOCLI = 'C1'"));
        // The commit falls inside the timed part, as it does for the program's own save.
        unit.commit();
    }
};

// Built on the first call, which the benchmarks make ahead of their loops, so the set-up and the
// warm-up invoice are not timed.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_ConfirmedSave50Lines(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // The clock stops here, postInvoice starts and stops it around the save alone, and it is
        // started again because the loop expects a running clock at each turn. The calls must stay
        // paired in this order.
        state.PauseTiming();
        f.postInvoice(false, &state);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConfirmedSave50Lines)->Unit(benchmark::kMillisecond)->MinTime(bench::sized(3.0, 0.05));

void BM_ConfirmedSave50LinesRawRowWrites(benchmark::State& state)
{
    Fixture& f = fixture();
    // Nothing is prepared outside the clock: building the texts and values counts as part of the
    // raw cost.
    for (auto _ : state)
        f.rawWrites(f.rawInvoices++);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConfirmedSave50LinesRawRowWrites)->Unit(benchmark::kMillisecond)->MinTime(bench::sized(3.0, 0.05));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RunsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both times are in milliseconds for one invoice, so they divide directly.
    const double save = reporter.find("BM_ConfirmedSave50Lines");
    const double raw = reporter.find("BM_ConfirmedSave50LinesRawRowWrites");
    // If either benchmark gave no time, as when only one was asked for, there is no ratio to
    // print.
    if (save > 0 && raw > 0) {
        bench::figure(QStringLiteral("Factura de 50 líneas grabada / escrituras directas (SQLite)"),
                      QString::number(save / raw, 'f', 2), QStringLiteral("<= 3"), save / raw <= 3);
        std::printf("Confirmed save of a 50-line invoice: %.1f ms, raw row writes: %.1f ms, ratio %.2f (aim: within "
                    "3)\n",
                    save, raw, save / raw);
    }
    return reporter.failed() ? 1 : 0;
}
