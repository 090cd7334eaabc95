/*
 * Rewrites one code as another in the journal lines of a date range, for four kinds of code that
 * differ in table, column and wording. A fixed list holds one row per kind, and the queries and
 * warnings are built from that row. A caller turns the chosen period name into dates, checks the
 * two codes and, for accounts, their interface, and then runs the update. The update repeats none
 * of these checks, so running them first is up to the caller.
 */
#include "ledger/rules/MovementTransfer.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QSqlQuery>
#include <array>

namespace zav::MovementTransfer {

namespace {

// The rows stand in the order of Kind's values, because Info indexes by that number; a new kind
// needs its row at the matching position and a larger array size. The list is built on first use
// and lives until the program ends, so references to its rows stay valid.
const std::array<KindInfo, 4>& kinds()
{
    static const std::array<KindInfo, 4> list{{
        {QStringLiteral("CDGOCTA"), QStringLiteral("TBLKONCB"), QStringLiteral("NOMBCTA"), QStringLiteral("Cuenta"),
         QStringLiteral("De la cuenta "), QStringLiteral("A la cuenta "), QStringLiteral("Buscar Cuenta "),
         QStringLiteral("Seleccione Cuenta"), QStringLiteral("CDGOCTA"),
         QStringLiteral("Cuenta no es de detalle o no existe")},
        {QStringLiteral("CDGOCCTO"), QStringLiteral("TBLCTOCB"), QStringLiteral("NOMBCCTO"),
         QStringLiteral("Centro de Costo"), QStringLiteral("Del Centro de Costo"), QStringLiteral("Al Centro de Costo"),
         QStringLiteral("Buscar Centro de Costo "), QStringLiteral("Seleccione Centro de Costo"),
         QStringLiteral("CDGOCCTO"), QStringLiteral("Centro de Costo no existe")},
        {QStringLiteral("NITBTCR"), QStringLiteral("TBLKONTC"), QStringLiteral("BENETCR"), QStringLiteral("Tercero"),
         QStringLiteral("Del Tercero "), QStringLiteral("Al Tercero "), QStringLiteral("Buscar Tercero "),
         QStringLiteral("Seleccione Tercero"), QStringLiteral("NITBMVK"), QStringLiteral("Tercero no existe")},
        {QStringLiteral("CDGOANA"), QStringLiteral("TBLANACB"), QStringLiteral("DESCANA"),
         QStringLiteral("Código de Análisis"), QStringLiteral("Del Análisis "), QStringLiteral("Al Análisis "),
         QStringLiteral("Buscar Análisis "), QStringLiteral("Seleccione Análisis"), QStringLiteral("CDGOANA"),
         QStringLiteral("Análisis no existe")},
    }};
    return list;
}

bool exists(data::Connection& year, const KindInfo& info, const QString& code)
{
    // Field and table come from the fixed list above; the code is a value.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + info.masterTable + QStringLiteral(" WHERE ") +
                  info.masterField + QStringLiteral(" = ?");
    // Only detail accounts take lines.
    if (info.masterTable == QLatin1String("TBLKONCB"))
        sql += QStringLiteral(" AND TIPOCTA = 'D'");
    QSqlQuery q = year.store()->execute(sql, {code}, info.masterTable);
    return q.next() && q.value(0).toInt() > 0;
}

} // namespace

const KindInfo& Info(Kind kind)
{
    // at() throws std::out_of_range for a number outside 0 to 3 instead of reading past the list.
    return kinds().at(static_cast<int>(kind));
}

QStringList PeriodNames(int firstMonth)
{
    if (firstMonth < 1 || firstMonth > 12)
        firstMonth = 1;
    QStringList names;
    // A first month of 11 gives two month names and then the whole year; a first month outside 1
    // to 12 was turned into 1 above and gives twelve.
    for (int m = firstMonth; m <= 12; ++m)
        names << MonthNames.at(m - 1);
    names << kWholeYear;
    return names;
}

std::optional<Period> SetTransferPeriod(const QString& periodName, int year, int firstMonth)
{
    if (firstMonth < 1 || firstMonth > 12)
        firstMonth = 1;
    if (periodName == kWholeYear)
        return Period{QDate(year, firstMonth, 1), QDate(year, 12, 31)};
    // The position in the list gives the month, so index 1 means month 2 and runs to the 28th or
    // 29th. An unknown or empty name gives -1, and an entry past the twelfth has no calendar
    // month; both yield no period.
    const int index = MonthNames.indexOf(periodName);
    if (index < 0 || index >= 12)
        return std::nullopt;
    return Period{QDate(year, index + 1, 1), LastDayOfMonth(year, index + 1)};
}

QString CheckTransferCodes(data::Connection& year, Kind kind, const QString& source, const QString& target)
{
    const KindInfo& info = Info(kind);
    // The source is looked up first, so when both codes are missing the warning names the source.
    if (!exists(year, info, source.trimmed()))
        return info.name + QStringLiteral(" Origen") + QStringLiteral(" no Existe");
    if (!exists(year, info, target.trimmed()))
        return info.name + QStringLiteral(" Destino") + QStringLiteral(" no Existe");
    return {};
}

bool CheckNotInterfaceAccounts(data::Connection& year, const QString& source, const QString& target)
{
    // rows counts the accounts found and plain those without an interface; both must reach the
    // expected number. With two different codes, one missing account leaves rows at 1 and one
    // interface account leaves plain at 1, and either refuses the pair.
    int plain = 0;
    int rows = 0;
    year.store()->executeRows(
        QStringLiteral("SELECT IFSECTA FROM TBLKONCB WHERE CDGOCTA = ? OR CDGOCTA = ?"),
        {source.trimmed(), target.trimmed()},
        [&](const QSqlQuery& q) {
            ++rows;
            if (q.value(0).toString().trimmed() == kInterfaceNone)
                ++plain;
        },
        QStringLiteral("TBLKONCB"));
    // The same account twice reads one row.
    const int expected = source.trimmed() == target.trimmed() ? 1 : 2;
    return rows == expected && plain == expected;
}

int TransferMovements(data::Connection& year, Kind kind, const QString& source, const QString& target,
                      const Period& period)
{
    const QString field = Info(kind).lineField;
    auto store = year.store();
    int moved = 0;
    data::UnitOfWork::run(*store, [&] {
        // BETWEEN takes in both end dates. The count is assigned, not added up, so running the
        // lambda again would still report a single run's lines.
        moved = store->executeUpdate(QStringLiteral("UPDATE TBLKONTR SET ") + field + QStringLiteral(" = ? WHERE ") +
                                         field + QStringLiteral(" = ? AND FECHMVK BETWEEN ? AND ?"),
                                     {target.trimmed(), source.trimmed(), period.first, period.last},
                                     QStringLiteral("TBLKONTR"));
    });
    return moved;
}

} // namespace zav::MovementTransfer
