#pragma once
// The stock both the adjustment and the transfer tests start from: in
// warehouse 01 ten units worth 1,000 (unit cost 100 every month) of an item
// costed per warehouse ("LOCAL") and of one costed once for the company
// ("GLOBAL", group 01), which also has five units worth 500 in warehouse 02;
// the account rows under the warehouse's and the group's inventory accounts.
// With it, the readers the stock rule tests compare stored rows through, the
// fixture the adjustment and transfer tests share, and what the consignment
// tests need to run one return in a second process.
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace zav::test {

inline void InsertTwoItemStock(TempStore& ts, const QString& warehouseAccount, const QString& groupAccount)
{
    const auto mm = [](int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); };
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                   QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                  {{"LOCAL", "TORNILLO", "D", false, "01"}, {"GLOBAL", "TUERCA", "D", true, "01"}});
    QStringList byWarehouse{QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")};
    QStringList byAccount{QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")};
    QVariantList local{QStringLiteral("LOCAL"), QStringLiteral("01")};
    QVariantList global{QStringLiteral("GLOBAL"), QStringLiteral("01")};
    QVariantList localAccount{warehouseAccount, QStringLiteral("LOCAL")};
    QVariantList globalAccount{groupAccount, QStringLiteral("GLOBAL")};
    for (int m = 2; m <= 12; ++m) {
        byWarehouse << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
        byAccount << QStringLiteral("SANU") + mm(m) << QStringLiteral("SANV") + mm(m);
        for (QVariantList* r : {&local, &global, &localAccount, &globalAccount})
            *r << 10.0 << 1000.0;
    }
    byWarehouse << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
    byAccount << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
    for (QVariantList* r : {&local, &global, &localAccount, &globalAccount})
        *r << 10.0 << 1000.0;
    for (int m = 1; m <= 12; ++m) {
        byWarehouse << QStringLiteral("VUCOSTO") + mm(m);
        byAccount << QStringLiteral("VUCS") + mm(m);
        for (QVariantList* r : {&local, &global, &localAccount, &globalAccount})
            *r << 100.0;
    }
    // The global item's second warehouse: five units worth 500, which its
    // account row counts too.
    QVariantList globalAt02 = global;
    globalAt02[1] = QStringLiteral("02");
    for (int i = 2; i < byWarehouse.size(); ++i)
        if (byWarehouse[i].startsWith(QLatin1String("SANU")) || byWarehouse[i] == QLatin1String("SALDOU"))
            globalAt02[i] = 5.0;
        else if (byWarehouse[i].startsWith(QLatin1String("SANV")) || byWarehouse[i] == QLatin1String("SALDOV"))
            globalAt02[i] = 500.0;
    for (int i = 2; i < byAccount.size(); ++i)
        if (byAccount[i].startsWith(QLatin1String("SANU")) || byAccount[i] == QLatin1String("SALDOU"))
            globalAccount[i] = 15.0;
        else if (byAccount[i].startsWith(QLatin1String("SANV")) || byAccount[i] == QLatin1String("SALDOV"))
            globalAccount[i] = 1500.0;
    ts.insertRows(QStringLiteral("TBLINVHB"), byWarehouse, {local, global, globalAt02});
    ts.insertRows(QStringLiteral("TBLINVHI"), byAccount, {localAccount, globalAccount});
}

// The first row a query returns, its columns joined by '|'; "no row" when
// it returns none.
inline QString FirstRow(TempStore& ts, const QString& sql)
{
    QSqlQuery q = ts.store()->execute(sql);
    if (!q.next())
        return QStringLiteral("no row");
    QStringList parts;
    for (int i = 0; i < q.record().count(); ++i)
        parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

// Every row a query returns appended to out as one line, without the column
// naming who wrote it.
inline void AppendRows(TempStore& ts, const QString& sql, QStringList& out)
{
    QSqlQuery q = ts.store()->execute(sql);
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i).compare(QLatin1String("USER"), Qt::CaseInsensitive) != 0)
                parts << q.value(i).toString();
        out << parts.join(QLatin1Char('|'));
    }
}

// The first stored line the filter on TBLKONTR keeps, as the posting reads it.
inline StockLine StoredLine(TempStore& ts, const QString& where)
{
    auto lines = ts.openTable(QStringLiteral("TBLKONTR"));
    lines->setFilter(where);
    lines->setFiltered(true);
    lines->first();
    return ReadStockLine(*lines);
}

// --- Two processes on one store ------------------------------------------------

// The document header source-prefix-number opened on a connection of its own,
// as a second process holds it.
inline std::unique_ptr<data::Table> OpenHeader(data::Connection& connection, const QString& source,
                                               const QString& number)
{
    auto headers = std::make_unique<data::Table>(&connection);
    headers->setTableName(QStringLiteral("TBLKONDC"));
    headers->setIndexName(QStringLiteral("CMPBNTE"));
    headers->open();
    headers->findKey({source, QStringLiteral("00"), number});
    return headers;
}

// A child process's own connection to the store in folder, the dialogs
// answering it and the document it posts through.
struct PeerSession
{
    explicit PeerSession(const QString& folder)
    {
        // The child runs no fixture that picks the engine: it takes the one
        // the whole run is on, which it inherits from the test's environment.
        TempStore::useEngine(TempStore::defaultEngine());
        connection.setConnectPath(folder);
        document = std::make_unique<StockDocument>(&connection);
    }

    // What the child reports to the test that started it: how many lines it
    // saved and every message it was shown or told by the rules.
    void report(int saved, const RuleMessages& told = {}) const
    {
        std::cout << "saved=" << saved << " told=" << (dialogs.texts() + Texts(told)).join('|').toStdString()
                  << std::endl;
    }

    ScriptedDialogs dialogs;
    data::Connection connection;
    std::unique_ptr<StockDocument> document;
};

// Runs the named disabled test once as a child process, the variable
// folderVariable pointing it at the store's folder, and checks it saved one
// line without being told anything.
inline ::testing::AssertionResult PeerSavedOneUntold(const QString& peerTest, const char* folderVariable,
                                                     const QString& folder)
{
    const QStringList outputs = RunPeerCopies(
        peerTest, 1,
        [&](int) -> QList<std::pair<QString, QString>> {
            return {{QLatin1String(folderVariable), folder}};
        },
        5 * 60 * 1000);
    if (outputs.size() != 1)
        return ::testing::AssertionFailure() << outputs.size() << " outputs from the peer instead of 1";
    if (!outputs.first().contains(QStringLiteral("saved=1 told=\n")) &&
        !outputs.first().contains(QStringLiteral("saved=1 told=\r")))
        return ::testing::AssertionFailure() << outputs.first().toStdString();
    return ::testing::AssertionSuccess();
}

// The two-item stock on a company-year: warehouse 01 and 02 and group 01
// tied to their inventory accounts, the chart and ledger balance rows each
// test names, and one document header of the given source (01-100001 on
// 10 March 2024) opened, with the context of ANA posting in March.
class TwoItemStockTest : public ::testing::Test
{
protected:
    static inline const QString kWarehouseAccount = QStringLiteral("14350101");
    static inline const QString kGroupAccount = QStringLiteral("14350501");
    static inline const QString kOffsetAccount = QStringLiteral("42500501");

    TwoItemStockTest(const QString& source, const QList<QVariantList>& chart, const QList<QVariantList>& ledger)
        : source_(source)
    {
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA")},
                      chart);
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA")},
                      {{"01", kWarehouseAccount}, {"02", "14350102"}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF")},
                      {{"01", kGroupAccount}});
        InsertTwoItemStock(ts, kWarehouseAccount, kGroupAccount);
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")}, ledger);
        ts.insertRows(QStringLiteral("TBLKONDC"),
                      {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                       QStringLiteral("FECHDCT"), QStringLiteral("SUDBDCT"), QStringLiteral("SUCRDCT")},
                      {{source, "01", "100001", QDate(2024, 3, 10), 0.0, 0.0}});
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        headers->first();
        context.month = QStringLiteral("03");
        context.user = QStringLiteral("ANA");
        document = std::make_unique<StockDocument>(&ts.connection());
    }

    QString row(const QString& sql) { return FirstRow(ts, sql); }
    // The ledger, stock and header balances and how many lines are posted.
    QString everything()
    {
        QStringList out;
        for (const char* sql : {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLINVHI ORDER BY CDGOCTA",
                                "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN",
                                "SELECT SUDBDCT, SUCRDCT FROM TBLKONDC", "SELECT COUNT(*) FROM TBLKONTR"})
            AppendRows(ts, QString::fromLatin1(sql), out);
        return out.join(QLatin1Char('\n'));
    }
    // A line of the open header as ANA types it, before its warehouses and
    // amounts.
    StockLine lineOf(const QString& item, const QString& description) const
    {
        StockLine l;
        l.source = source_;
        l.prefix = QStringLiteral("01");
        l.number = QStringLiteral("100001");
        l.date = QDate(2024, 3, 10);
        l.item = item;
        l.description = description;
        l.timeKey = QStringLiteral("12345678");
        l.origin = source_;
        l.user = QStringLiteral("ANA");
        return l;
    }

    ScriptedDialogs dialogs;
    TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH", "TBLCTOHI",
                                "TBLANAHI", "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB", "TBLINVHI",
                                "TBLINVLP", "TBLPARWH", "TBLPARIN"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;

private:
    QString source_;
};

} // namespace zav::test
