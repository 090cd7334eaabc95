#pragma once
// The inventory-side accounts of a warehouse (TBLPARWH) and of an inventory
// group (TBLPARIN): the physical-inventory account, the accounts of goods
// given and received on consignment, and the consumption-tax account. The
// three stock accounts of one row are pairwise different, and an account
// may not serve another row in another role: a warehouse may share its
// physical account with another warehouse's physical account but not with
// its consignment or consumption-tax accounts; a group may share none of
// them with another group in any role.
//
// The column searched always comes from the four role names below; codes and
// accounts are bound as values.
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
class Dataset;
} // namespace zav::data

namespace zav::AccountRoles {

enum class Role
{
    Physical,
    ConsignmentGiven,
    ConsignmentReceived,
    ConsumptionTax,
};

// --- Warehouses -----------------------------------------------------------------
// Warehouse code the rest of the system gives to consigned stock.
QString ReservedWarehouseCode();
inline const QString kReservedWarehouseMessage = QString::fromUtf8("Código de Bodega reservado. Utilice otro");
inline const QString kWarehouseAccountInUseMessage =
    QString::fromUtf8("Esta cuenta ya está siendo usada por otra bodega");
inline const QString kAccountsMustDifferMessage = QString::fromUtf8(
    "Las cuentas de Inv. Físico, Mcía en Consignación y Mcía recibida en Consig deben ser diferentes");

bool IsReservedWarehouseCode(const QString& code);
// The TBLPARWH column of a role.
QString WarehouseColumn(Role role);
// The account is held by a warehouse other than warehouse in a role other
// than role. An empty account is never in use.
bool UsedByOtherWarehouse(data::Connection& connection, Role role, const QString& account, const QString& warehouse);
// What refuses the save of the warehouse row a dataset is on, in the order
// the user is told (the reserved code, the three stock accounts not all
// different, the physical, given and received accounts in another
// warehouse's other role); empty when it may be stored.
QString CheckWarehouseBeforeSave(data::Connection& connection, data::Dataset& warehouse);

// --- Inventory groups -------------------------------------------------------------
inline const QString kGroupAccountInUseMessage =
    QString::fromUtf8("Esta cuenta ya está siendo usada por otro registro de parámetros");

// The TBLPARIN column of a role.
QString GroupColumn(Role role);
// The account is one of the four role accounts of a group other than group
// and previousGroup (the code the group had when its edit began, so that a
// group whose code is being changed never meets its own stored row; empty
// stands for group itself). An empty account is never in use.
bool UsedByOtherGroup(data::Connection& connection, const QString& account, const QString& group,
                      const QString& previousGroup);
// What refuses the save of the group row a dataset is on, in the order the
// user is told; empty when it may be stored.
QString CheckGroupBeforeSave(data::Connection& connection, data::Dataset& group, const QString& previousGroup);

// --- Zone accounts ------------------------------------------------------------------
inline const QString kAlphabeticZoneMessage =
    QStringLiteral("Existen Zonas con Codigo Alfabetico\n\rConviertala a valor Numerico");
inline const QString kMissingZoneAccountsQuestion =
    QString::fromUtf8("No existen Cuentas De detalle para las Zonas, !Desea Conocerlas¡?");

// The zone accounts a summary sales, discount or return account lacks: for
// each sales zone (code list "03" of TBLPARMX) the account code followed by
// the zone code, looked for among the detail accounts of the chart (the
// accounts the sales documents take as zone accounts). messages holds one
// message per zone whose code is not a whole number, whose account is still
// looked for. Nothing for an account that is not a summary account.
struct ZoneCheck
{
    bool summary = false; // the account is a summary account: the check ran
    QStringList messages;
    QStringList missing;
};
ZoneCheck MissingZoneAccounts(data::Connection& connection, const QString& account);

} // namespace zav::AccountRoles
