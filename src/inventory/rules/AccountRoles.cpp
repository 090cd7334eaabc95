/*
 * Checks the accounts of a warehouse or an inventory group before its row is stored, and finds the
 * zone accounts missing from the chart. Both save checks read the row the dataset is on, compare
 * its three stock accounts with each other and then search the other rows through heldElsewhere.
 * The first rule broken gives the message returned, and an empty string lets the save go on.
 * MissingZoneAccounts works on its own, matching the list of zones against the chart of accounts.
 * The code here reads the database and writes nothing to it.
 */
#include "inventory/rules/AccountRoles.h"

#include "ledger/rules/InventoryAdjustment.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::AccountRoles {

namespace {

// The roles both searches walk through. A new role must be added here and given a column in
// WarehouseColumn, which otherwise returns an empty name and breaks the SQL built from it.
constexpr Role kRoles[] = {Role::Physical, Role::ConsignmentGiven, Role::ConsignmentReceived, Role::ConsumptionTax};

// Trimmed so that padding does not make two equal codes look different.
QString text(data::Dataset& d, const QString& field)
{
    return d.fieldByName(field)->asString().trimmed();
}

// Some row other than the excluded ones holds value in column. column is
// one of the role columns, never user text.
bool heldElsewhere(data::Connection& connection, const QString& table, const QString& keyColumn, const QString& column,
                   const QString& value, const QStringList& excluded)
{
    // Table and column names cannot be bound as parameters, so they are joined into the text and
    // must come from constants in the code. The account and the excluded keys are bound.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + column +
                  QStringLiteral(" = :Cuenta");
    data::Query q(&connection);
    // One numbered placeholder per excluded key: two keys add :Excluido0 and :Excluido1. The
    // binding loop further down must produce the same names. The same key given twice is harmless.
    for (qsizetype i = 0; i < excluded.size(); ++i)
        sql += QStringLiteral(" AND ") + keyColumn + QStringLiteral(" <> :Excluido%1").arg(i);
    q.setSql(sql);
    q.bind(QStringLiteral("Cuenta"), value);
    for (qsizetype i = 0; i < excluded.size(); ++i)
        q.bind(QStringLiteral("Excluido%1").arg(i), excluded.at(i));
    q.open();
    const bool held = !q.isEmpty() && q.field(0)->asInteger() > 0;
    q.close();
    return held;
}

// Two empty accounts count as equal, so a row passes with at most one of the three left blank.
bool threeDiffer(const QString& a, const QString& b, const QString& c)
{
    return a != b && a != c && b != c;
}

} // namespace

QString ReservedWarehouseCode()
{
    return kConsignmentWarehouse;
}

bool IsReservedWarehouseCode(const QString& code)
{
    return code.trimmed() == kConsignmentWarehouse;
}

QString WarehouseColumn(Role role)
{
    switch (role) {
    case Role::Physical:
        return QStringLiteral("CDGOCTA");
    case Role::ConsignmentGiven:
        return QStringLiteral("CTAINVC");
    case Role::ConsignmentReceived:
        return QStringLiteral("CTAINRC");
    case Role::ConsumptionTax:
        return QStringLiteral("CTACMO");
    }
    return {};
}

// The group table differs from the warehouse table in the physical account's column alone; the
// other roles have the same column names in both.
QString GroupColumn(Role role)
{
    return role == Role::Physical ? QStringLiteral("CTAINVF") : WarehouseColumn(role);
}

bool UsedByOtherWarehouse(data::Connection& connection, Role role, const QString& account, const QString& warehouse)
{
    const QString value = account.trimmed();
    if (value.isEmpty())
        return false;
    // The role itself is skipped, which is what lets two warehouses share an account in the same
    // role. A physical account is looked for in CTAINVC, CTAINRC and CTACMO of the other
    // warehouses, but not in their CDGOCTA.
    for (Role other : kRoles) {
        if (other == role)
            continue;
        if (heldElsewhere(connection, QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"), WarehouseColumn(other),
                          value, {warehouse.trimmed()}))
            return true;
    }
    return false;
}

// The tests that need no query come first, and the order decides which message the user gets when
// several rules are broken.
QString CheckWarehouseBeforeSave(data::Connection& connection, data::Dataset& warehouse)
{
    const QString code = text(warehouse, QStringLiteral("CDGOWHS"));
    if (IsReservedWarehouseCode(code))
        return kReservedWarehouseMessage;
    const QString physical = text(warehouse, QStringLiteral("CDGOCTA"));
    const QString given = text(warehouse, QStringLiteral("CTAINVC"));
    const QString received = text(warehouse, QStringLiteral("CTAINRC"));
    if (!threeDiffer(physical, given, received))
        return kAccountsMustDifferMessage;
    if (UsedByOtherWarehouse(connection, Role::Physical, physical, code))
        return QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otra bodega");
    if (UsedByOtherWarehouse(connection, Role::ConsignmentGiven, given, code))
        return QString::fromUtf8("La cuenta de Mcía en Consig. ya está siendo usada por otra bodega");
    if (UsedByOtherWarehouse(connection, Role::ConsignmentReceived, received, code))
        return QString::fromUtf8("La cuenta de Mcía Recibida en consig. ya está siendo usada por otra bodega");
    return {};
}

bool UsedByOtherGroup(data::Connection& connection, const QString& account, const QString& group,
                      const QString& previousGroup)
{
    const QString value = account.trimmed();
    if (value.isEmpty())
        return false;
    const QString current = group.trimmed();
    // Both codes are excluded because during a change of code the stored row still has the old
    // one. For a group going from 05 to 07, leaving out 07 alone would find the group's own
    // accounts under 05 and refuse the save.
    const QString previous = previousGroup.trimmed().isEmpty() ? current : previousGroup.trimmed();
    // Unlike the warehouse search, no role is skipped: sharing an account in the same role is
    // refused too.
    for (Role role : kRoles)
        if (heldElsewhere(connection, QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"), GroupColumn(role), value,
                          {current, previous}))
            return true;
    return false;
}

QString CheckGroupBeforeSave(data::Connection& connection, data::Dataset& group, const QString& previousGroup)
{
    const QString code = text(group, QStringLiteral("CDGOPAR"));
    const QString physical = text(group, QStringLiteral("CTAINVF"));
    const QString given = text(group, QStringLiteral("CTAINVC"));
    const QString received = text(group, QStringLiteral("CTAINRC"));
    if (!threeDiffer(physical, given, received))
        return kAccountsMustDifferMessage;
    if (UsedByOtherGroup(connection, physical, code, previousGroup))
        return QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otro registro de parámetros");
    if (UsedByOtherGroup(connection, given, code, previousGroup))
        return QString::fromUtf8("La cuenta de Mcía en Consig. ya está siendo usada por otro registro de parámetros");
    if (UsedByOtherGroup(connection, received, code, previousGroup))
        return QString::fromUtf8(
            "La cuenta de Mcía Recibida en consig. ya está siendo usada por otro registro de parámetros");
    return {};
}

// An account that is blank, not in the chart or not of type G returns an empty result with summary
// false, so the caller can tell "not checked" from "nothing missing".
ZoneCheck MissingZoneAccounts(data::Connection& connection, const QString& account)
{
    ZoneCheck check;
    const QString code = account.trimmed();
    if (code.isEmpty())
        return check;
    data::Query kind(&connection);
    kind.setSql(QStringLiteral("SELECT TIPOCTA FROM TBLKONCB WHERE CDGOCTA = :par0"));
    kind.bind(QStringLiteral("par0"), code);
    kind.open();
    const bool summary = !kind.isEmpty() && kind.field(0)->asString().trimmed() == QLatin1String("G");
    kind.close();
    if (!summary)
        return check;
    check.summary = true;

    data::Query zones(&connection);
    zones.setSql(QStringLiteral("SELECT CDGOPMX FROM TBLPARMX WHERE TIPOPMX = :par0"));
    zones.bind(QStringLiteral("par0"), QStringLiteral("03"));
    zones.open();
    // The statement is set once and bound again for each zone, so it must be closed before the
    // next round.
    data::Query detail(&connection);
    detail.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE CDGOCTA = :Cuenta AND TIPOCTA = 'D'"));
    for (zones.first(); !zones.eof(); zones.next()) {
        const QString zone = zones.field(0)->asString();
        bool whole = false;
        // A blank zone code is not a whole number either and gets the message as well.
        zone.trimmed().toLongLong(&whole);
        if (!whole)
            check.messages << kAlphabeticZoneMessage;
        // Account 4135 and zone 01 give 413501, which must exist as a detail account; one of
        // another type counts as missing.
        const QString candidate = QString(code + zone).trimmed();
        detail.bind(QStringLiteral("Cuenta"), candidate);
        detail.open();
        const bool found = !detail.isEmpty() && detail.field(0)->asInteger() > 0;
        detail.close();
        if (!found)
            check.missing << candidate;
    }
    zones.close();
    return check;
}

} // namespace zav::AccountRoles
