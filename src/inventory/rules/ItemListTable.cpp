/*
 * Turns the flat item table into a pre-order list: the items are read sorted by code, grouped by
 * parent, and walked from the top level down to give a list of positions. Those positions index
 * both the tree items and the full rows read with them, so the walk handles no row data. The
 * rebuild runs the read, the delete and the inserts in one unit of work and writes the INI mark
 * only after that unit has ended.
 */
#include "inventory/rules/ItemListTable.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

namespace zav::ItemList {

namespace {

const QString kGroup = QStringLiteral("G");

// Children of each item by position, in the order of items (code order).
QHash<QString, QList<int>> childrenOf(const QList<TreeItem>& items)
{
    // Keys are trimmed parent codes, so padded codes still match and top-level items gather under
    // the empty key.
    QHash<QString, QList<int>> children;
    for (int i = 0; i < items.size(); ++i)
        children[items[i].parent.trimmed()].append(i);
    return children;
}

// For A (group) with children B (group) and C, and D under B, at positions 0 to 3 in code order,
// the walk appends 0, 1, 3, 2: B's level is pushed and used up before A's level moves on to C.
void appendBranch(const QList<TreeItem>& items, const QHash<QString, QList<int>>& children, int head, QList<int>& order)
{
    // A stack of pending children instead of recursion, so a deep tree
    // cannot run the stack out.
    struct Level
    {
        // Points into the caller's hash, which must stay unchanged during the walk.
        const QList<int>* children;
        int next;
    };
    static const QList<int> none;
    auto childList = [&](int item) -> const QList<int>* {
        const auto it = children.constFind(items[item].code.trimmed());
        return it == children.constEnd() ? &none : &it.value();
    };
    order.append(head);
    QList<Level> stack;
    // The head's children are listed whatever its kind; the group test applies only to items below
    // it.
    stack.append({childList(head), 0});
    while (!stack.isEmpty()) {
        Level& level = stack.last();
        if (level.next >= level.children->size()) {
            stack.removeLast();
            continue;
        }
        // Advance next before pushing: the append below may move the stack's storage and leave
        // level dangling.
        const int child = level.children->at(level.next++);
        order.append(child);
        if (items[child].kind.trimmed() == kGroup)
            stack.append({childList(child), 0});
    }
}

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

} // namespace

const QStringList& CopiedFields()
{
    static const QStringList fields{
        QStringLiteral("CDGOINV"),  QStringLiteral("DESCMIN"), QStringLiteral("NIVEMIN"),  QStringLiteral("DEPDMIN"),
        QStringLiteral("TIPOMIN"),  QStringLiteral("REFEMIN"), QStringLiteral("TPCSMIN"),  QStringLiteral("CDGOPAR"),
        QStringLiteral("UDALMIN"),  QStringLiteral("LOCAMIN"), QStringLiteral("QMINMIN"),  QStringLiteral("CAOPDMIN"),
        QStringLiteral("CASPDMIN"), QStringLiteral("FEAPMIN"), QStringLiteral("PARTENUM"), QStringLiteral("TPORMIN")};
    return fields;
}

QList<int> AppendItemBranch(const QList<TreeItem>& items, int head)
{
    QList<int> order;
    appendBranch(items, childrenOf(items), head, order);
    return order;
}

QList<int> TreeOrder(const QList<TreeItem>& items)
{
    const auto children = childrenOf(items);
    QList<int> order;
    order.reserve(items.size());
    // Items under an unknown parent are never reached, so the result can be shorter than items.
    for (int top : children.value(QString()))
        appendBranch(items, children, top, order);
    return order;
}

qint64 BuildItemListTable(data::Connection& connection, const Progress& progress)
{
    data::Store& store = *connection.store();
    const QStringList& fields = CopiedFields();
    // These three fields must stay in the copied list, since the tree is built from them.
    const int codeAt = fields.indexOf(QStringLiteral("CDGOINV"));
    const int parentAt = fields.indexOf(QStringLiteral("DEPDMIN"));
    const int kindAt = fields.indexOf(QStringLiteral("TIPOMIN"));

    qint64 written = 0;
    data::UnitOfWork::run(store, [&] {
        // Read inside the unit, so the list written is the items as they
        // stand when it commits (and a retry reads them afresh).
        QList<TreeItem> items;
        QList<QVariantList> rows;
        store.executeRows(
            QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM TBLINVCB ORDER BY CDGOINV"),
            {},
            [&](const QSqlQuery& q) {
                // Filled in the same callback as rows, so one position means the same item in both
                // lists. Only the tree's copies are trimmed; the row keeps the values as read.
                items.append({text(q, codeAt), text(q, parentAt), text(q, kindAt)});
                QVariantList row;
                row.reserve(fields.size());
                for (int i = 0; i < fields.size(); ++i)
                    row.append(q.value(i));
                rows.append(std::move(row));
            },
            QStringLiteral("TBLINVCB"));
        const QList<int> order = TreeOrder(items);

        store.executeUpdate(QStringLiteral("DELETE FROM TBLARTRP"), {}, QStringLiteral("TBLARTRP"));
        data::BulkInsert insert(store, QStringLiteral("TBLARTRP"), fields);
        const qint64 total = order.size();
        // Reset here because a retry runs the whole block again.
        written = 0;
        for (int at : order) {
            insert.add(rows[at]);
            // With 4500 rows this reports at 2000 and 4000, and the call after the loop reports
            // 4500. An empty list reports 0 of 0, so the callback must accept a zero total.
            if (++written % 2000 == 0 && progress)
                progress(written, total);
        }
        insert.finish();
        if (progress)
            progress(written, total);
    });

    os::IniFile ini(IniFileName(connection));
    ini.writeString(QStringLiteral("INVENTARIO"), QStringLiteral("GENERADO"), QStringLiteral("1"));
    // A failure here throws although the table has already been rebuilt.
    if (!ini.save())
        throw data::DataError(QStringLiteral("No se pudo escribir ") + ini.fileName() + QStringLiteral(": ") +
                              ini.errorString());
    return written;
}

bool ItemListTableIsEmpty(data::Connection& connection)
{
    // Stays true unless the query yields a row; one row is enough to decide.
    bool empty = true;
    connection.store()->executeRows(
        QStringLiteral("SELECT 1 FROM TBLARTRP LIMIT 1"), {}, [&](const QSqlQuery&) { empty = false; },
        QStringLiteral("TBLARTRP"));
    return empty;
}

QString IniFileName(data::Connection& connection)
{
    // The company-year folder the connection reaches, whether it was given a
    // folder or an alias: a connection opened by alias has no folder of its
    // own, and the mark would land wherever the program was started from.
    return QDir(connection.path()).filePath(QStringLiteral("RPTEART.INI"));
}

} // namespace zav::ItemList
