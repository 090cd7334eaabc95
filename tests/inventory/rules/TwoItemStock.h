#pragma once
// The stock both the adjustment and the transfer tests start from: in
// warehouse 01 ten units worth 1,000 (unit cost 100 every month) of an item
// costed per warehouse ("LOCAL") and of one costed once for the company
// ("GLOBAL", group 01), which also has five units worth 500 in warehouse 02;
// the account rows under the warehouse's and the group's inventory accounts.
// With it, the readers those tests compare stored rows through.
#include "platform/data/Store.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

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

} // namespace zav::test
