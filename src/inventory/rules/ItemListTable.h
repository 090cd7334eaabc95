#pragma once
// The item list's work table TBLARTRP: the items of TBLINVCB in tree order,
// read by the item listing and by most inventory reports in physical order.
//
// Tree order is a pre-order walk: every top-level item (empty parent) in
// code order, each followed by its descendants, each group before its
// children and the children of a group in code order. Only group items
// ("G") are walked into below the top level; an item whose parent matches
// no item (nor any descendant of one) is never reached and stays out.
//
// The rebuild empties and refills the table in one unit of work, so another
// session reads either the old list or the new one, never an empty or a
// partial one, and no session needs the table to itself. After every
// rebuild RPTEART.INI of the company-year folder records
// [INVENTARIO] GENERADO=1.
#include <QList>
#include <QString>
#include <functional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::ItemList {

// The fields copied from each item, in the table's order: the fourteen the
// listing prints or groups by, then the part number the stock reports print
// and the replenishment days the rotation report needs.
const QStringList& CopiedFields();

// An item's place in the tree.
struct TreeItem
{
    QString code;
    QString parent; // empty at the top level
    QString kind;   // "G" or "D"
};

// Called while the table is rebuilt with the rows written so far and the
// rows to write, so a window can keep its progress bar moving and its
// events served.
using Progress = std::function<void(qint64 done, qint64 total)>;

// The positions in items, sorted by code, in tree order (the head of each
// branch first, then its children).
QList<int> AppendItemBranch(const QList<TreeItem>& items, int head);
QList<int> TreeOrder(const QList<TreeItem>& items);

// Empties TBLARTRP and writes every item reached from the top level, in tree
// order, as one unit of work; then writes the INI marker. Returns the rows
// written.
qint64 BuildItemListTable(data::Connection& connection, const Progress& progress = {});

// Whether the work table holds rows (the listing asks before it rebuilds).
bool ItemListTableIsEmpty(data::Connection& connection);

QString IniFileName(data::Connection& connection);

} // namespace zav::ItemList
