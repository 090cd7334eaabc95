#pragma once
// Item departments, free of widgets: a department (TBLDPTCB) is a code and a
// name with a list of items (TBLDPTIT) that groups them for the sales
// statistics apart from the item tree. An item belongs to one department at
// most; the unique tag on TBLDPTIT's item keeps two users from listing it
// twice, and the window tells the user before that tag would refuse.
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::ItemDepartments {

// The item lookup of a department's lines: every item, group or detail, in
// code order.
inline const QString kItemLookupSql =
    QStringLiteral("SELECT CDGOINV, DESCMIN,REFEMIN\nFROM TBLINVCB\nORDER BY CDGOINV");

// A line whose item another line lists already is refused as the key check
// refuses any repeated key.
inline const QString kItemListedMessage = QStringLiteral("Registro ya existe");

// Whether a line other than the one at ownRecNo (0 for a new line) lists the
// item, in any department.
bool ItemListedElsewhere(data::Connection& connection, const QString& item, qint64 ownRecNo);

// Every department in code order with its items in code order, each with the
// item's description (empty when the item is gone).
struct ListedItem
{
    QString code;
    QString description;
};
struct Department
{
    QString code;
    QString name;
    QList<ListedItem> items;
};
QList<Department> DepartmentsWithItems(data::Connection& connection);

} // namespace zav::ItemDepartments
