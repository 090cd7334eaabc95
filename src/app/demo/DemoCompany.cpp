/*
 * Loads a demo year's openings from accounts.csv and stock.csv in the "opening" subfolder. Ensure
 * passes EnterOpenings to DemoInstallation::ensure as a callback; EnterOpenings reads both files
 * through rowsOf and amountOf and hands each row to the ledger's opening rules. Accounts go in
 * before stock, because each stock row looks up the opening of its account. An unreadable file, a
 * bad number or a refused stock row throws DataError, which ends the load there.
 */
#include "app/demo/DemoCompany.h"

#include "frame/data/CsvTableLoader.h"
#include "frame/posting/PostingContext.h"
#include "ledger/rules/OpeningBalances.h"
#include "ledger/rules/OpeningStock.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace zav::DemoCompany {

namespace {

// The rows of an opening file by column name; no file, no rows.
QList<QHash<QString, QString>> rowsOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw data::DataError(QStringLiteral("No se puede leer ") + path);
    const QList<QStringList> records = CsvTableLoader::parse(QString::fromUtf8(file.readAll()));
    QList<QHash<QString, QString>> rows;
    for (qsizetype r = 1; r < records.size(); ++r) {
        // Equal lengths keep records[r][c] in range in the loop below.
        if (records[r].size() != records[0].size())
            throw data::DataError(QStringLiteral("%1: la línea %2 no tiene %3 valores")
                                      .arg(path)
                                      .arg(r + 1)
                                      .arg(records[0].size()));
        QHash<QString, QString> row;
        // Names are upper-cased to match the lookups, such as "SALDO", however the heading was
        // typed; of two equal headings the later column wins.
        for (qsizetype c = 0; c < records[0].size(); ++c)
            row.insert(records[0][c].trimmed().toUpper(), records[r][c].trimmed());
        rows << row;
    }
    return rows;
}

double amountOf(const QHash<QString, QString>& row, const QString& column, const QString& path)
{
    bool ok = false;
    const double value = row.value(column).toDouble(&ok);
    if (!ok)
        throw data::DataError(QStringLiteral("%1: %2 no es un número: %3").arg(path, column, row.value(column)));
    return value;
}

} // namespace

void EnterOpenings(const QString& yearFolder, const QString& demoFolder)
{
    data::Connection connection;
    connection.setConnectPath(yearFolder);
    // The demo's year starts in January, and its openings are entered as
    // its own user would enter them there.
    PostingContext posting;
    // The month is given twice, as the text "01" and the number 1 below; the two must agree.
    posting.month = QStringLiteral("01");
    posting.user = DemoInstallation::UserName;
    posting.firstMonth = 1;
    const QDir folder(QDir(demoFolder).filePath(QStringLiteral("opening")));

    const QString accounts = folder.filePath(QStringLiteral("accounts.csv"));
    for (const auto& row : rowsOf(accounts))
        EnterAccountOpening(connection, row.value(QStringLiteral("CDGOCTA")),
                            amountOf(row, QStringLiteral("SALDO"), accounts), posting);

    const QString stock = folder.filePath(QStringLiteral("stock.csv"));
    for (const auto& row : rowsOf(stock)) {
        const QString item = row.value(QStringLiteral("CDGOINV"));
        const QString warehouse = row.value(QStringLiteral("BDGAMIN"));
        // The account the page would be on for the row: the item group's for
        // an item costed company-wide, else the warehouse's.
        const OpeningStock::ItemFacts facts = OpeningStock::ItemFactsOf(connection, item);
        OpeningStock::StockContext context;
        context.account =
            facts.globalCost ? facts.groupAccount : OpeningStock::WarehouseAccountOf(connection, warehouse);
        context.accountOpening = AccountOpeningOf(connection, context.account, posting.firstMonth);
        context.firstMonth = posting.firstMonth;
        context.sessionMonth = posting.firstMonth;
        context.valueDecimals = posting.valueDecimals;
        context.quantityDecimals = posting.quantityDecimals;
        context.userName = posting.user;
        RuleMessages priceLists;
        const QString refusal =
            OpeningStock::EnterWarehouseOpening(connection, context, item, warehouse,
                                                amountOf(row, QStringLiteral("CANTIDAD"), stock),
                                                amountOf(row, QStringLiteral("VALOR"), stock), &priceLists);
        // A refusal comes back as text, not as an exception, so it is turned into one here, with
        // the item and warehouse that tell which row failed.
        if (!refusal.isEmpty())
            throw data::DataError(QStringLiteral("%1: %2 en la bodega %3: %4").arg(stock, item, warehouse, refusal));
        // Messages about price lists stop the load even when the opening itself was not refused;
        // only the first is reported.
        if (!priceLists.isEmpty())
            throw data::DataError(QStringLiteral("%1: %2: %3").arg(stock, item, priceLists.first().text));
    }
}

bool Ensure(const QString& dir, const QString& dataDir, int year, const os::InstallConfig::Database& database,
            DemoInstallation::Result* result, QString* error)
{
    return DemoInstallation::ensure(dir, dataDir, year, database, result, error, &EnterOpenings);
}

} // namespace zav::DemoCompany
