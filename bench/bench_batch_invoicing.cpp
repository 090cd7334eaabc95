// A batch-invoicing run of a format of three item lines for 500 customers:
// 500 invoices, each its own unit of work (header and number, order
// reference, lines, confirmed save with its stock, journal, histories,
// receivable document and statistics, the run record). Prints the time of
// the validation and of the run; the aim is a run under 60 seconds.
#include "BenchSupport.h"
#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "sales/rules/BatchInvoicing.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

using namespace zav;

namespace {

// Seeds a new company store with accounts, parameters, items, one invoice format and its
// customers, then times ValidateBatch and RunBatchInvoicing on the same Settings. The seeding runs
// plain SQL through the store of the connection those settings point to, so it has to be complete,
// and the gParams globals set, before the first timed call. A failed outcome, or a run that yields
// a different count of numbers than there are customers, ends the program before a figure is
// printed. A small run seeds 10 customers in place of 500.
const int kCustomers = bench::sized(500, 10);
constexpr int kLines = 3;

// The same code keys an item's rows in TBLINVCB, TBLINVHB and the format's lines in TBLFLOTE, so
// the three inserts must all take it from here: 0 gives ART000, 2 gives ART002.
QString itemCode(int i)
{
    return QStringLiteral("ART%1").arg(i, 3, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the connection and the store, so it is destroyed after both and the folder
    // outlives whatever still uses its database.
    QTemporaryDir dir;
    data::Connection connection;
    connection.setConnectPath(dir.path());
    connection.connect();
    std::shared_ptr<data::Store> store = connection.store();
    bench::createDictionaryTables(
        *store, QStringLiteral("company"),
        {"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLPAIVA", "TBLPARMX", "TBLPARFT", "TBLFTEHI", "TBLKONHI",
         "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLKONDC", "TBLKONTR", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB",
         "TBLPRVHI", "TBLPRVFC", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLPDCCB",
         "TBLPDCIT", "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLIMPTO", "TBLCLILC", "TBLPARLC", "TBLFLOTE", "TBLCLIFL",
         "TBLPROCE", "TBLCFAEF"});
    // Both helpers hold store by reference and serve all the seeding below. The values fill the ?
    // marks in order; table() turns a dictionary name into the physical one and reads the schema
    // at once, so the name must be one of the tables created above.
    auto sql = [&store](const QString& statement, const QVariantList& values = {}) { store->execute(statement, values); };
    auto table = [&store](const char* name) { return store->schema(QLatin1String(name))->physical; };
    // Later rows refer to these accounts by code: 1305 in each customer, the 1435, 4135, 4175 and
    // 6135 ones in the TBLPARWH row, and 240801 in the TBLPAIVA row and in the run's VatAccount. A
    // code changed here has to change there too.
    for (const auto& [code, interface] : {std::pair{"1305", "1"}, {"143501", "3"}, {"413501", "0"}, {"417501", "0"},
                                          {"613501", "0"}, {"240801", "0"}})
        sql(QStringLiteral("INSERT INTO ") + table("TBLKONCB") +
                QStringLiteral(" (CDGOCTA, NOMBCTA, TIPOCTA, IFSECTA) VALUES (?, 'CUENTA', 'D', ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(interface)});
    sql(QStringLiteral("INSERT INTO ") + table("TBLPARMX") +
        QStringLiteral(" (TIPOPMX, CDGOPMX, NOMBPMX) VALUES ('03', '01', 'NORTE')"));
    sql(QStringLiteral("INSERT INTO ") + table("TBLPARWH") +
        QStringLiteral(" (CDGOWHS, CDGOCTA, CTAVTAG, CTADESG, CTACVNG) VALUES ('01', '143501', '413501', "
                       "'417501', '613501')"));
    sql(QStringLiteral("INSERT INTO ") + table("TBLPAIVA") +
        QStringLiteral(" (CDGOIVA, CTAIVA, PORCIVA) VALUES ('01', '240801', 19)"));
    // CR comes back as F_PAGO in the format's header and as CDGOLIN in each customer's TBLCLILC
    // row.
    sql(QStringLiteral("INSERT INTO ") + table("TBLPARLC") +
        QStringLiteral(" (CDGOLIN, TIPOLIN, NOMBLIN) VALUES ('CR', '02', 'CREDITO')"));
    // Each source needs its row in both tables under the same code; FV is the one the format's
    // header names as FUENTE.
    for (const auto& [source, kind, sourceClass] : {std::tuple{"FV", "2", 8}, {"21", "2", 0}}) {
        sql(QStringLiteral("INSERT INTO ") + table("TBLPARFT") +
                QStringLiteral(" (CDGOFTE, DESCFTE, CLASFTE, TIPOCONS) VALUES (?, 'FUENTE', ?, ?)"),
            {QString::fromLatin1(source), sourceClass, QString::fromLatin1(kind)});
        sql(QStringLiteral("INSERT INTO ") + table("TBLFTEHI") + QStringLiteral(" (CDGOFTE, MES) VALUES (?, 13)"),
            {QString::fromLatin1(source)});
    }
    // Column names and values grow side by side because the insert pairs them by position: the
    // loop adds SANU04 and SANV04 up to SANU12 and SANV12. The amounts agree with each other, 1e11
    // over 1e9 being the 100 of VUCOSTO03, and 1e9 units dwarf the one unit per line that 500
    // invoices take.
    QString stockColumns = QStringLiteral("SALDOU, SALDOV, VUCOSTO03");
    QString stockValues = QStringLiteral("1e9, 1e11, 100");
    for (int m = 4; m <= 12; ++m) {
        stockColumns += QStringLiteral(", SANU%1, SANV%1").arg(m, 2, 10, QLatin1Char('0'));
        stockValues += QStringLiteral(", 1e9, 1e11");
    }
    // Header and lines of a format share TBLFLOTE: ID_CAMPO is 1 in this row and 2 in the item
    // rows, and CODIGO MEN joins them to each other, to the customers' TBLCLIFL rows and to the
    // format the settings ask for.
    sql(QStringLiteral("INSERT INTO ") + table("TBLFLOTE") +
        QStringLiteral(" (ID_CAMPO, TIPO, CODIGO, DESCR, FUENTE, CONS_FAC, F_PAGO) VALUES ('1', '1', 'MEN', "
                       "'MENSUAL', 'FV', '1', 'CR')"));
    for (int i = 0; i < kLines; ++i) {
        sql(QStringLiteral("INSERT INTO ") + table("TBLINVCB") +
                QStringLiteral(" (CDGOINV, DESCMIN, TIPOMIN, TPCSMIN, CDGOIVA, CMGEMIN) VALUES (?, 'ARTICULO', 'D', 0, "
                               "'01', 'G')"),
            {itemCode(i)});
        sql(QStringLiteral("INSERT INTO ") + table("TBLINVHB") + QStringLiteral(" (CDGOINV, BDGAMIN, ") + stockColumns +
                QStringLiteral(") VALUES (?, '01', ") + stockValues + QStringLiteral(")"),
            {itemCode(i)});
        sql(QStringLiteral("INSERT INTO ") + table("TBLFLOTE") +
                QStringLiteral(" (ID_CAMPO, CODIGO, CDGO_ITEM, DESCR, BDGA_ITEM, CAN_ITEM, VUNI_ITEM, P_IVA, GRAVAME) "
                               "VALUES ('2', 'MEN', ?, 'ARTICULO', '01', 1, 1000, 19, 'G')"),
            {itemCode(i)});
    }
    {
        // One transaction covers the three inserts of every customer, so 500 customers cost one
        // commit for 1,500 rows. The block ends it before the timed calls begin.
        const std::shared_ptr<data::Store> s = store;
        data::Transaction unit(*s);
        for (int c = 0; c < kCustomers; ++c) {
            // Padding keeps codes and identity numbers distinct and of even length: customer 7 is
            // C0007 with number 900007.
            const QString code = QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0'));
            sql(QStringLiteral("INSERT INTO ") + table("TBLCLICB") +
                    QStringLiteral(" (CDGOCLI, NOMBCLI, NUIDMCL, CDGOCTA, ZONAMCL, VENDMCL) VALUES (?, 'CLIENTE', ?, "
                                   "'1305', '01', 'V1')"),
                {code, QStringLiteral("9%1").arg(c, 5, 10, QLatin1Char('0'))});
            sql(QStringLiteral("INSERT INTO ") + table("TBLCLILC") +
                    QStringLiteral(" (CDGOCLI, CDGOLIN, TIPLMLC, PZMDMLC) VALUES (?, 'CR', '01', 30)"),
                {code});
            sql(QStringLiteral("INSERT INTO ") + table("TBLCLIFL") + QStringLiteral(" (CDGOCLI, CDGO_FTO) VALUES (?, 'MEN')"),
                {code});
        }
        unit.commit();
    }
    gParams.ValueDecimals = 2;
    gParams.QuantityDecimals = 2;
    gParams.UserName = QStringLiteral("BENCH");

    // The date must lie between periodStart and periodEnd and agree with month and year, which are
    // given apart from it; March is also the month of the VUCOSTO03 cost seeded above. The
    // settings keep only a pointer to the connection, which lives until main() ends.
    BatchInvoicing::Settings s;
    s.connection = &connection;
    s.format = QStringLiteral("MEN");
    s.date = QDate(2024, 3, 10);
    s.params.VatAccount = QStringLiteral("240801");
    s.context.month = QStringLiteral("03");
    s.context.year = QStringLiteral("2024");
    s.context.user = QStringLiteral("BENCH");
    s.context.periodStart = QDate(2024, 3, 1);
    s.context.periodEnd = QDate(2024, 3, 31);
    s.ordersSeries = 1;

    QElapsedTimer timer;
    timer.start();
    const BatchInvoicing::Validation v = BatchInvoicing::ValidateBatch(s);
    const double validation = double(timer.elapsed()) / 1000.0;
    if (!v.outcome.done)
        qFatal("El formato no se validó: %s", qPrintable(v.outcome.message));
    // Restarted so that the run's figure leaves out the validation.
    timer.restart();
    const BatchInvoicing::RunResult r = BatchInvoicing::RunBatchInvoicing(s);
    const double run = double(timer.elapsed()) / 1000.0;
    // A run reported as done is not enough: one number per customer is required, or the time would
    // stand for less work than the figure claims.
    if (!r.outcome.done || r.numbers.size() != kCustomers)
        qFatal("La corrida no terminó: %s", qPrintable(r.outcome.message));
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    std::printf("Batch run of %d customers with %d lines each: validation %.2f s, run %.2f s (aim: under 60 s)\n",
                kCustomers, kLines, validation, run);
    // The aim is tested on the unrounded time, so 59.96 s prints as 60.0 and still counts as met.
    bench::figure(QStringLiteral("Facturación en lotes, 500 clientes de 3 líneas (SQLite, s)"),
                  QString::number(run, 'f', 1), QStringLiteral("< 60"), run < 60);
    // A missed aim shows only in the figure's verdict; the exit code stays 0.
    return 0;
}
