#include "inventory/rules/InventoryMovementReports.h"

#include "frame/core/GlobalConstants.h"
#include "platform/data/Connection.h"
#include "platform/data/RowView.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace zav::InventoryMovements {

namespace inventory_movement_figures {

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

double number(const QSqlQuery& q, int i)
{
    return q.value(i).toDouble();
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The account column of an inventory group and of a warehouse for a kind.
QString groupAccountColumn(StockKind kind)
{
    switch (kind) {
    case StockKind::Own:
        return QStringLiteral("CTAINVF");
    case StockKind::ConsignedToCustomers:
        return QStringLiteral("CTAINVC");
    case StockKind::ReceivedFromSuppliers:
        return QStringLiteral("CTAINRC");
    }
    return {};
}

QString warehouseAccountColumn(StockKind kind)
{
    return kind == StockKind::Own ? QStringLiteral("CDGOCTA") : groupAccountColumn(kind);
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Texts that repeat line after line (a source, an origin, a warehouse, a
// description) kept once and named by their place, found by the bytes the
// engine holds: a repeated text costs no new string, and a line holds small
// numbers instead of strings.
class TextPool
{
public:
    int place(QByteArrayView utf8)
    {
        const auto known = m_places.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (known != m_places.constEnd())
            return *known;
        m_texts.append(QString::fromUtf8(utf8));
        m_bytes.append(utf8.toByteArray());
        m_places.insert(m_bytes.last(), int(m_texts.size() - 1));
        return int(m_texts.size() - 1);
    }
    // The same with the place the column held on the row before: a column
    // repeats its text row after row (one source, one origin, one
    // warehouse), and a repeat costs a comparison instead of a hash look-up.
    int place(QByteArrayView utf8, int& before)
    {
        if (before >= 0 && QByteArrayView(m_bytes[before]) == utf8)
            return before;
        before = place(utf8);
        return before;
    }
    const QString& text(int place) const { return m_texts[place]; }
    // The place of a text already kept, -1 when none is.
    int placeOf(QByteArrayView utf8) const
    {
        return m_places.value(QByteArray::fromRawData(utf8.data(), utf8.size()), -1);
    }
    QList<QString> takeTexts() { return std::exchange(m_texts, {}); }

private:
    QHash<QByteArray, int> m_places;
    QList<QString> m_texts;
    QList<QByteArray> m_bytes; // each place's bytes, shared with its key
};

// A hash keyed by texts, asked with the bytes of a row without making them a
// string first.
template <typename T>
class ByBytes
{
public:
    void insert(const QString& key, T value) { m_map.insert(key.toUtf8(), value); }
    bool contains(const QString& key) const { return m_map.contains(key.toUtf8()); }
    const T* find(QByteArrayView key) const
    {
        const auto it = m_map.constFind(QByteArray::fromRawData(key.data(), key.size()));
        return it == m_map.constEnd() ? nullptr : &*it;
    }
    // What the row before found, for a column that repeats its key row
    // after row; valid while nothing is inserted.
    struct Before
    {
        const QByteArray* key = nullptr;
        const T* value = nullptr;
    };
    const T* find(QByteArrayView key, Before& before) const
    {
        if (before.key && QByteArrayView(*before.key) == key)
            return before.value;
        const auto it = m_map.constFind(QByteArray::fromRawData(key.data(), key.size()));
        if (it == m_map.constEnd())
            return nullptr;
        before = {&it.key(), &*it};
        return &*it;
    }

private:
    QHash<QByteArray, T> m_map;
};

struct Balance
{
    bool found = false;
    double quantity = 0, value = 0;
};

bool isBothWays(const QString& origin)
{
    return origin == QLatin1String(kBothWaysOrigin);
}

// What the balance counts of a line: origin "41" on both sides; otherwise
// positive entries, and every exit.
struct Counted
{
    double quantityIn, valueIn, quantityOut, valueOut;
};
Counted counted(const StoredMovement& l, bool both)
{
    return {both || l.quantityIn > 0 ? l.quantityIn : 0, both || l.valueIn > 0 ? l.valueIn : 0,
            both ? l.quantityIn : l.quantityOut, both ? l.valueIn : l.valueOut};
}

// Document numbers compare as their texts do (UTF-16 code units, then
// length). Numbers are plain ASCII as a rule, whose bytes order the same way;
// any other is compared as text.
int compareNumbers(QByteArrayView a, QByteArrayView b)
{
    const auto ascii = [](QByteArrayView t) {
        return std::all_of(t.begin(), t.end(), [](char c) { return uchar(c) < 0x80; });
    };
    if (!ascii(a) || !ascii(b))
        return QString::fromUtf8(a).compare(QString::fromUtf8(b));
    const qsizetype n = std::min(a.size(), b.size());
    if (const int c = n ? std::memcmp(a.data(), b.data(), size_t(n)) : 0; c != 0)
        return c;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace inventory_movement_figures
using namespace inventory_movement_figures;

struct MovementTexts
{
    QList<QString> texts; // by place
    QByteArray numbers;   // every document number's bytes, one after another
    QByteArrayView number(const StoredMovement& l) const
    {
        return QByteArrayView(numbers.constData() + l.numberAt, l.numberSize);
    }
};

// Blocks that never move: a list grown by doubling would copy every line
// read so far, again and again, and touch twice the memory.
struct MovementStore
{
    static constexpr size_t kBlock = 4096;
    std::vector<std::unique_ptr<StoredMovement[]>> blocks;
    size_t size = 0;
    std::vector<quint32> order; // places of the lines, item after item

    StoredMovement& add()
    {
        if (size % kBlock == 0)
            blocks.push_back(std::make_unique<StoredMovement[]>(kBlock));
        return blocks.back()[size++ % kBlock];
    }
    StoredMovement& line(size_t n) { return blocks[n / kBlock][n % kBlock]; }
    const StoredMovement& line(size_t n) const { return blocks[n / kBlock][n % kBlock]; }
};

MovementLine MovementLines::at(qsizetype i) const
{
    const StoredMovement& s = m_store->line(m_store->order[m_first + size_t(i)]);
    MovementLine l;
    l.date = s.date;
    l.source = m_texts->texts[s.source];
    l.number = QString::fromUtf8(m_texts->number(s));
    l.origin = m_texts->texts[s.origin];
    l.detail = m_texts->texts[s.detail];
    l.warehouse = m_texts->texts[s.warehouse];
    const double cane = s.quantityIn, vrdb = s.valueIn, cans = s.quantityOut, vrcr = s.valueOut;
    l.quantityIn = cane;
    l.valueIn = vrdb;
    l.quantityOut = cans;
    l.valueOut = vrcr;
    const bool both = isBothWays(l.origin);
    const Counted c = counted(s, both);
    l.countedQuantityIn = c.quantityIn;
    l.countedValueIn = c.valueIn;
    l.countedQuantityOut = c.quantityOut;
    l.countedValueOut = c.valueOut;
    l.showsQuantityIn = both || cane != 0;
    l.showsValueIn = both || cane != 0 || vrdb != 0;
    l.showsUnitIn = cane > 0;
    l.unitIn = l.showsUnitIn ? vrdb / cane : 0;
    l.showsQuantityOut = both || cans != 0;
    l.showsValueOut = both || cans != 0 || vrcr != 0;
    l.showsUnitOut = cans > 0;
    l.unitOut = l.showsUnitOut ? vrcr / cans : 0;
    l.balanceQuantity = s.balanceQuantity;
    l.balanceValue = s.balanceValue;
    l.showsBalanceUnit = s.balanceQuantity != 0;
    l.balanceUnit = s.balanceQuantity != 0 ? s.balanceValue / s.balanceQuantity : 0;
    return l;
}

QString HistoryTable(StockKind kind)
{
    switch (kind) {
    case StockKind::Own:
        return QStringLiteral("TBLINVHB");
    case StockKind::ConsignedToCustomers:
        return QStringLiteral("TBLINVMC");
    case StockKind::ReceivedFromSuppliers:
        return QStringLiteral("TBLINVRC");
    }
    return {};
}

QString MissingMonthlyTable(data::Connection& connection, StockKind kind)
{
    const data::Store& store = *connection.store();
    for (const QString& table : {QStringLiteral("TBLARTRP"), HistoryTable(kind), QStringLiteral("TBLKONTR"),
                                 QStringLiteral("TBLINVHI"), QStringLiteral("TBLPARIN"), QStringLiteral("TBLPARWH")})
        if (!store.hasTable(table))
            return table;
    return {};
}

QString WarehouseName(data::Connection& connection, const QString& code)
{
    QString name;
    connection.store()->executeRows(
        QStringLiteral("SELECT NOMBWHS FROM TBLPARWH WHERE CDGOWHS = ?"), {code.trimmed()},
        [&](const QSqlQuery& q) { name = text(q, 0); }, QStringLiteral("TBLPARWH"));
    return name;
}

QString PeriodCaption(const QDate& from, const QDate& to)
{
    return QStringLiteral("Movimientos entre ") + MonthNames.value(from.month() - 1) + QLatin1Char(' ') +
           QString::number(from.day()) + QLatin1Char('/') + QString::number(from.year()) + QStringLiteral(" y ") +
           MonthNames.value(to.month() - 1) + QLatin1Char(' ') + QString::number(to.day()) + QLatin1Char('/') +
           QString::number(to.year());
}

namespace inventory_movement_figures {

// The store's reads, each failure told with the table it was reading.
class TableReader
{
public:
    explicit TableReader(data::Store& store) : m_store(store) {}
    void executeRows(const QString& sql, const QVariantList& values,
                     const std::function<void(const QSqlQuery&)>& eachRow, const QString& table) const
    {
        try {
            m_store.executeRows(sql, values, eachRow, table);
        } catch (const data::DataError& e) {
            throw TableError(table, e.message());
        }
    }

    void readRows(const QString& sql, const QVariantList& values,
                  const std::function<void(const data::RowView&)>& eachRow, const QString& table) const
    {
        try {
            m_store.readRows(sql, values, eachRow, table);
        } catch (const data::DataError& e) {
            throw TableError(table, e.message());
        }
    }

private:
    data::Store& m_store;
};

} // namespace inventory_movement_figures

QList<ItemMovements> MonthlyMovements(data::Connection& connection, const MonthlyParams& p)
{
    const TableReader store(*connection.store());
    const QString history = HistoryTable(p.kind);
    const QString warehouse = p.warehouse.trimmed();
    const bool oneWarehouse = !warehouse.isEmpty();
    const QString mm = twoDigits(p.openingMonth > 0 ? p.openingMonth : p.from.month());
    const QString sanu = QStringLiteral("SANU") + mm, sanv = QStringLiteral("SANV") + mm;
    // The movements before the start day within its month complete the
    // month's opening balance.
    const bool fromFirst = p.from.day() == 1;
    const QDate priorFrom(p.from.year(), p.from.month(), 1);
    const QDate priorTo = p.from.addDays(-1);

    QHash<QString, QString> groupAccount;
    store.executeRows(
        QStringLiteral("SELECT CDGOPAR, ") + groupAccountColumn(p.kind) + QStringLiteral(" FROM TBLPARIN"), {},
        [&](const QSqlQuery& q) { groupAccount.insert(text(q, 0), text(q, 1)); }, QStringLiteral("TBLPARIN"));
    QStringList warehouseAccounts;
    store.executeRows(
        QStringLiteral("SELECT ") + warehouseAccountColumn(p.kind) + QStringLiteral(" FROM TBLPARWH"), {},
        [&](const QSqlQuery& q) {
            const QString a = text(q, 0);
            if (!a.isEmpty() && !warehouseAccounts.contains(a))
                warehouseAccounts << a;
        },
        QStringLiteral("TBLPARWH"));

    struct Item
    {
        QString code, description, reference, partNumber, group;
        bool global = false;
    };
    QList<Item> items;
    QString sql = QStringLiteral("SELECT CDGOINV, DESCMIN, REFEMIN, PARTENUM, TPCSMIN, CDGOPAR FROM TBLARTRP "
                                 "WHERE TIPOMIN = 'D'");
    QVariantList values;
    if (p.items.given) {
        sql += QStringLiteral(" AND CDGOINV BETWEEN ? AND ?");
        values << p.items.first.trimmed() << p.items.last.trimmed();
    }
    sql += p.byDescription ? QStringLiteral(" ORDER BY DESCMIN, CDGOINV") : QStringLiteral(" ORDER BY CDGOINV");
    store.readRows(
        sql, values,
        [&](const data::RowView& q) {
            items.append({q.trimmedText(0), q.trimmedText(1), q.trimmedText(2), q.trimmedText(3), q.trimmedText(5),
                          q.value(4).toBool()});
        },
        QStringLiteral("TBLARTRP"));

    // Every account a listed item may hold its lines under: the warehouses'
    // for the items costed per warehouse, the group's for the others.
    QStringList accounts = warehouseAccounts;
    for (const Item& item : std::as_const(items))
        if (item.global) {
            const QString a = groupAccount.value(item.group);
            if (!a.isEmpty() && !accounts.contains(a))
                accounts << a;
        }
    if (accounts.isEmpty())
        return {};

    // The ledger is read once for every item, not once per item: the lines
    // of the period and the sums of the days before it, by item and account.
    // The accounts hold most of the stock lines of a period: the rows are
    // read as they are stored, not through the account's index one by one
    // (the concatenation keeps the engine from choosing it), and put in the
    // report's order here, item by item.
    QString where = QStringLiteral(" WHERE CDGOCTA || '' IN (") + placeholders(accounts.size()) + QLatin1Char(')');
    QVariantList whereValues;
    for (const QString& a : std::as_const(accounts))
        whereValues << a;
    if (p.items.given) {
        where += QStringLiteral(" AND CDGOINT BETWEEN ? AND ?");
        whereValues << p.items.first.trimmed() << p.items.last.trimmed();
    }
    if (oneWarehouse) {
        where += QStringLiteral(" AND (BODEMVI = ? OR BODDMVI = ?)");
        whereValues << warehouse << warehouse;
    }
    // The lines are read once, their repeated texts (sources, origins,
    // warehouses, details) kept once in a pool, so 200,000 lines cost
    // 200,000 small rows. An item code listed twice prints its lines under
    // both: they are kept under the code's first place.
    // Each listed item's code by its first place; a code listed again names
    // the same place, and its takers are chained from it in list order.
    ByBytes<int> itemAt;
    std::vector<int> placeOf(size_t(items.size()));
    std::vector<int> nextTaker(size_t(items.size()), -1);
    {
        std::vector<int> lastTaker(size_t(items.size()), -1);
        for (int i = 0; i < items.size(); ++i) {
            const QByteArray code = items[i].code.toUtf8();
            const int* known = itemAt.find(code);
            const int place = known ? *known : i;
            if (!known) // the first place of a code
                itemAt.insert(items[i].code, i);
            else
                nextTaker[size_t(lastTaker[size_t(place)])] = i;
            lastTaker[size_t(place)] = i;
            placeOf[size_t(i)] = place;
        }
    }
    // Accounts compare as their codes do: by their rank among the codes.
    QStringList byCode = accounts;
    std::sort(byCode.begin(), byCode.end());
    QHash<QString, int> accountRank;
    ByBytes<int> accountRankOf;
    for (int i = 0; i < byCode.size(); ++i) {
        accountRank.insert(byCode[i], i);
        accountRankOf.insert(byCode[i], i);
    }
    // The lines stay where they were read, each counted under its item's
    // first place; each item's lines are then named by their places, item
    // by item, and put in order a few at a time.
    auto lineStore = std::make_shared<MovementStore>();
    MovementStore& read = *lineStore;
    std::vector<size_t> countOf(size_t(items.size()), 0);
    TextPool pool;
    auto texts = std::make_shared<MovementTexts>();
    QByteArray& numbers = texts->numbers;
    ByBytes<int>::Before itemBefore, accountBefore;
    int sourceBefore = -1, originBefore = -1, detailBefore = -1, warehouseBefore = -1;
    QVariantList lineValues = whereValues;
    lineValues << p.from << p.to;
    store.readRows(
        QStringLiteral("SELECT CDGOCTA, CDGOINT, FECHMVK, FNTEMVK, CBTEMVK, ORITMVK, BENEMVK, DESCMVK, BODEMVI, "
                       "BODDMVI, CANEMVI, VRDBMVK, CANSMVI, VRCRMVK, RECNO FROM TBLKONTR") +
            where + QStringLiteral(" AND FECHMVK BETWEEN ? AND ?"),
        lineValues,
        [&](const data::RowView& q) {
            // A line of an item not listed is never printed.
            const int* item = itemAt.find(q.trimmedUtf8(1), itemBefore);
            if (!item)
                return;
            StoredMovement& l = read.add();
            l.item = *item;
            ++countOf[size_t(*item)];
            const int* rank = accountRankOf.find(q.trimmedUtf8(0), accountBefore);
            l.account = rank ? *rank : -1;
            l.recNo = q.integer(14);
            l.date = q.date(2);
            l.source = pool.place(q.trimmedUtf8(3), sourceBefore);
            const QByteArrayView number = q.trimmedUtf8(4);
            l.numberAt = int(numbers.size());
            l.numberSize = int(number.size());
            numbers.append(number);
            l.origin = pool.place(q.trimmedUtf8(5), originBefore);
            const QByteArrayView beneficiary = q.trimmedUtf8(6);
            l.detail = pool.place(beneficiary.isEmpty() ? q.trimmedUtf8(7) : beneficiary, detailBefore);
            const QByteArrayView entering = q.trimmedUtf8(8);
            l.warehouse = pool.place(entering.isEmpty() ? q.trimmedUtf8(9) : entering, warehouseBefore);
            l.quantityIn = q.number(10);
            l.valueIn = q.number(11);
            l.quantityOut = q.number(12);
            l.valueOut = q.number(13);
        },
        QStringLiteral("TBLKONTR"));
    std::vector<size_t> startOf(countOf.size(), 0);
    for (size_t i = 1; i < startOf.size(); ++i)
        startOf[i] = startOf[i - 1] + countOf[i - 1];
    read.order.resize(read.size);
    {
        std::vector<size_t> next = startOf;
        for (size_t n = 0; n < read.size; ++n)
            read.order[next[size_t(read.line(n).item)]++] = quint32(n);
    }
    // An item's lines by date, document number and origin; lines alike in
    // those by account and then as they were stored.
    const auto inOrder = [&pool, &texts, &read](quint32 x, quint32 y) {
        const StoredMovement& a = read.line(x);
        const StoredMovement& b = read.line(y);
        if (a.date != b.date)
            return a.date < b.date;
        if (const int c = compareNumbers(texts->number(a), texts->number(b)); c != 0)
            return c < 0;
        if (a.origin != b.origin)
            if (const int c = pool.text(a.origin).compare(pool.text(b.origin)); c != 0)
                return c < 0;
        if (a.account != b.account)
            return a.account < b.account;
        return a.recNo < b.recNo;
    };

    struct AccountBalance
    {
        QString account;
        double quantity = 0, value = 0;
    };
    QHash<QString, QList<AccountBalance>> priorOf;
    if (!fromFirst) {
        QVariantList priorValues = whereValues;
        priorValues << priorFrom << priorTo;
        store.executeRows(
            QStringLiteral("SELECT CDGOCTA, CDGOINT, SUM(COALESCE(CANEMVI, 0) - COALESCE(CANSMVI, 0)), "
                           "SUM(COALESCE(VRDBMVK, 0) - COALESCE(VRCRMVK, 0)) FROM TBLKONTR") +
                where + QStringLiteral(" AND FECHMVK BETWEEN ? AND ? GROUP BY CDGOCTA, CDGOINT"),
            priorValues,
            [&](const QSqlQuery& q) { priorOf[text(q, 1)].append({text(q, 0), number(q, 2), number(q, 3)}); },
            QStringLiteral("TBLKONTR"));
    }

    // The month's opening: the history by item and warehouse, and by item
    // and account, summed as read under each listed item: what an item's
    // opening may take is its row of the warehouse asked, its row without
    // warehouse, the sum of its rows, or its row of its group's account.
    struct Opening
    {
        bool any = false;
        Balance blank, atWarehouse, all;
    };
    std::vector<Opening> openingOf(size_t(items.size()));
    const QByteArray warehouseUtf8 = warehouse.toUtf8();
    ByBytes<int>::Before historyBefore;
    store.readRows(
        QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + sanu + QStringLiteral(", ") + sanv + QStringLiteral(" FROM ") +
            history,
        {},
        [&](const data::RowView& q) {
            const int* item = itemAt.find(q.trimmedUtf8(0), historyBefore);
            if (!item)
                return;
            Opening& o = openingOf[size_t(*item)];
            const QByteArrayView at = q.trimmedUtf8(1);
            const double quantity = q.number(2), value = q.number(3);
            const auto add = [&](Balance& b) {
                b.found = true;
                b.quantity += quantity;
                b.value += value;
            };
            o.any = true;
            add(o.all);
            if (at.isEmpty())
                add(o.blank);
            if (oneWarehouse && at == QByteArrayView(warehouseUtf8))
                add(o.atWarehouse);
        },
        history);
    // Each listed item's group account, and its row of the item-account
    // history (a code listed twice may name two groups).
    QStringList accountOf;
    accountOf.reserve(items.size());
    std::vector<QByteArray> accountUtf8(size_t(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        accountOf << groupAccount.value(items[i].group);
        accountUtf8[size_t(i)] = accountOf.last().toUtf8();
    }
    std::vector<Balance> accountRowOf(size_t(items.size()));
    ByBytes<int>::Before accountHistoryBefore;
    store.readRows(
        QStringLiteral("SELECT CDGOCTA, CDGOINV, ") + sanu + QStringLiteral(", ") + sanv +
            QStringLiteral(" FROM TBLINVHI"),
        {},
        [&](const data::RowView& q) {
            const int* item = itemAt.find(q.trimmedUtf8(1), accountHistoryBefore);
            if (!item)
                return;
            const QByteArrayView account = q.trimmedUtf8(0);
            for (int i = *item; i >= 0; i = nextTaker[size_t(i)])
                if (QByteArrayView(accountUtf8[size_t(i)]) == account) {
                    Balance& b = accountRowOf[size_t(i)];
                    b.found = true;
                    b.quantity += q.number(2);
                    b.value += q.number(3);
                }
        },
        QStringLiteral("TBLINVHI"));

    // Which accounts an item's lines may be under, by rank: its group's for
    // an item costed globally, the warehouses' for the others.
    std::vector<bool> isWarehouseAccount(size_t(byCode.size()), false);
    for (const QString& a : std::as_const(warehouseAccounts))
        isWarehouseAccount[size_t(accountRank.value(a))] = true;

    // An item code listed twice takes its lines twice: the last to take
    // them takes them where they were laid out, the others a copy.
    std::vector<int> takers(size_t(items.size()), 0);
    for (const int place : placeOf)
        ++takers[size_t(place)];
    const int bothWaysPlace = pool.placeOf(kBothWaysOrigin);

    QList<ItemMovements> result;
    result.reserve(items.size());
    for (int index = 0; index < items.size(); ++index) {
        const Item& item = items[index];
        const size_t at = size_t(placeOf[size_t(index)]);
        const bool lastTaker = --takers[at] == 0;
        const QString& account = accountOf[index];
        // No account of the kind: no line can be the item's.
        if (item.global ? account.isEmpty() : warehouseAccounts.isEmpty())
            continue;
        const int groupRank = item.global ? accountRank.value(account, -1) : -1;
        const auto isItemAccount = [&](int rank) {
            return item.global ? rank == groupRank : rank >= 0 && isWarehouseAccount[size_t(rank)];
        };
        const Opening& rows = openingOf[at];
        if (oneWarehouse && !rows.atWarehouse.found)
            continue;

        quint32* const begin = read.order.data() + startOf[at];
        quint32* end = begin + countOf[at];
        std::sort(begin, end, inOrder);
        std::shared_ptr<MovementStore> copy;
        const auto isKept = [&](quint32 n) { return isItemAccount(read.line(n).account); };
        if (lastTaker) {
            end = std::remove_if(begin, end, [&](quint32 n) { return !isKept(n); });
        } else {
            copy = std::make_shared<MovementStore>();
            for (const quint32* n = begin; n != end; ++n)
                if (isKept(*n)) {
                    copy->order.push_back(quint32(copy->size));
                    copy->add() = read.line(*n);
                }
        }
        MovementStore& owner = copy ? *copy : read;
        const quint32* const first = copy ? copy->order.data() : begin;
        const size_t count = copy ? copy->order.size() : size_t(end - begin);
        if (count == 0)
            continue;
        ItemMovements m;
        m.code = item.code;
        m.description = item.description;
        m.reference = item.reference;
        m.partNumber = item.partNumber;
        m.costedGlobally = item.global;
        m.valuesBlank = item.global && oneWarehouse;

        Balance opening;
        const Balance& accountRow = accountRowOf[size_t(index)];
        if (oneWarehouse) {
            opening = rows.atWarehouse;
        } else if (item.global) {
            opening = accountRow;
        } else if (rows.blank.found) {
            opening = rows.blank;
        } else if (rows.any) {
            opening = rows.all;
        } else {
            opening = accountRow;
        }
        m.openingQuantity = opening.quantity;
        m.openingValue = opening.value;
        if (!priorOf.isEmpty())
            for (const AccountBalance& b : priorOf.value(item.code))
                if (item.global ? b.account == account : warehouseAccounts.contains(b.account)) {
                    m.openingQuantity += b.quantity;
                    m.openingValue += b.value;
                }

        double quantity = m.openingQuantity, value = m.openingValue;
        for (size_t k = 0; k < count; ++k) {
            StoredMovement* l = &owner.line(first[k]);
            const Counted c = counted(*l, bothWaysPlace >= 0 && l->origin == bothWaysPlace);
            quantity += c.quantityIn - c.quantityOut;
            value += c.valueIn - c.valueOut;
            l->balanceQuantity = quantity;
            l->balanceValue = value;
            m.sumQuantityIn += l->quantityIn;
            m.sumValueIn += l->valueIn;
            m.sumQuantityOut += l->quantityOut;
            m.sumValueOut += l->valueOut;
        }
        m.closingQuantity = quantity;
        m.closingValue = value;
        if (copy)
            m.lines = MovementLines(texts, std::move(copy), 0, count);
        else
            m.lines = MovementLines(texts, lineStore, startOf[at], count);
        result.append(std::move(m));
    }
    // The lines name their texts by place: the texts go with them.
    texts->texts = pool.takeTexts();
    return result;
}

// ---- Processed movements ----------------------------------------------------

const QList<OriginName>& InventoryOriginNames()
{
    static const QList<OriginName> names{
        {"10", "TRASLADOS ENTRE BODEGAS", "TOTAL TRASLADOS", "CANTIDAD TRASLADADA"},
        {"11", "ENTRADAS POR COMPRAS", "TOTAL ENTRADAS", "CANTIDAD ENTRADA"},
        {"13", "DEVOLUCIONES POR CONSUMO", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"14", "DEVOLUCION A PROVEEDORES", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"15", "SALIDAS POR CONSUMO", "TOTAL SALIDAS", "CANTIDAD CONSUMIDA"},
        {"17", "TRANSFORMACION DE ARTICULOS", "TOTAL TRANSFORMACIONES", "CANTIDAD TRANSFORMADA"},
        {"18", "AJUSTE DE INVENTARIOS", "TOTAL AJUSTES", "CANTIDAD AJUSTADA"},
        {"24", "SALIDAS POR CONSIGNACION", "TOTAL SALIDAS", "CANTIDAD CONSIGNADA"},
        {"25", "DEVOLUCION CONSIGNADOS", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"27", "RECIBO MERCANCIA EN CONSIGNACION", "TOTAL ENTRADAS", "CANTIDAD ENTRADA"},
        {"28", "DEVOLUCION MCIA RECIBIDA EN CONSIGNACION", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"30", "REMISIONES", "TOTAL REMISIONES", "CANTIDAD REMISIONADA"},
        {"43", "DEVOLUCIONES POR VENTAS", "TOTAL DEVOLUCIONES", "CANTIDAD DEVUELTA"},
        {"46", "FACTURA COMPRA VENTA", "TOTAL VENTAS", "CANTIDAD VENDIDA"},
    };
    return names;
}

QString MesDia(const QDate& date)
{
    return date.isValid() ? QString::number(date.month()) + QLatin1Char('-') + QString::number(date.day()) : QString();
}

ColumnSet ColumnsForOrigin(const QString& origin)
{
    ColumnSet c;
    const auto titles = [&c](std::initializer_list<const char*> list) {
        int i = 0;
        for (const char* t : list) {
            c.titles[size_t(i)] = QString::fromLatin1(t);
            c.titleShown[size_t(i)] = true;
            ++i;
        }
    };
    const auto lines = [&c](std::initializer_list<LineColumn> list) {
        for (LineColumn l : list)
            c.lineShown[size_t(l)] = true;
    };
    const QStringList entering{"11", "13", "27", "43"};
    const QStringList leaving{"14", "15", "24", "25", "28", "30"};
    if (origin == QLatin1String("10")) {
        titles({"BE", "CANT E", "BS", "CANT S"});
        lines({EnteringWarehouse, EnteringQuantity, LeavingWarehouse, LeavingQuantity});
        c.transfer = true;
    } else if (entering.contains(origin)) {
        titles({"BOD", "ORDEN", "CANT", "VLR UNIT", "DSCTO", "IVA", "PROVEEDOR"});
        lines({EnteringWarehouse, OrderNumber, EnteringQuantity, UnitValue, Discount, Vat, Party});
    } else if (leaving.contains(origin)) {
        titles({"BOD", "PEDIDO", "CANT", "VLR UNIT", "DSCTO", "IVA", "CLIENTE"});
        lines({LeavingWarehouse, OrderNumber, LeavingQuantity, UnitValue, Discount, Vat, Party});
    } else if (origin == QLatin1String("17") || origin == QLatin1String("18")) {
        titles({"BOD", "CANT E", "CANT S"});
        lines({EnteringWarehouse, EnteringQuantity});
    } else if (origin == QLatin1String("46")) {
        titles({"BOD", "PEDIDO", "CANT", "VLR UNIT", "DSCTO", "IVA", "CLIENTE"});
        lines({EnteringWarehouse, OrderNumber, LeavingQuantity, UnitValue, Discount, Vat, Party});
    }
    return c;
}

QList<ProcessedGroup> ProcessedMovements(data::Connection& connection, const QDate& from, const QDate& to,
                                         const Range& items, const Range& accounts)
{
    QStringList origins;
    for (const OriginName& o : InventoryOriginNames())
        origins << o.origin;
    QString sql = QStringLiteral(
                      "SELECT ORITMVK, FNTEMVK, PREFMVK, CBTEMVK, CDGOINT, CDGOCTA, DESCMVK, NITBMVK, FECHMVK, "
                      "BODEMVI, BODDMVI, NPEDMVI, CDCPMVI, USERMVK, CANEMVI, CANSMVI, PVTAMVI, PDSCMVI, PIVAMVI, "
                      "VRDBMVK, VRCRMVK FROM TBLKONTR WHERE ORITMVK IN ('") +
                  origins.join(QStringLiteral("','")) +
                  QStringLiteral("') AND (CANEMVI > 0 OR CANSMVI > 0) AND (FECHMVK BETWEEN ? AND ?)");
    QVariantList values{from, to};
    if (items.given) {
        sql += QStringLiteral(" AND (CDGOINT BETWEEN ? AND ?)");
        values << items.first.trimmed() << items.last.trimmed();
    }
    if (accounts.given) {
        sql += QStringLiteral(" AND (CDGOCTA BETWEEN ? AND ?)");
        values << accounts.first.trimmed() << accounts.last.trimmed();
    }
    sql += QStringLiteral(" ORDER BY ORITMVK, CDGOINT, FECHMVK");

    QHash<QString, OriginName> names;
    for (const OriginName& o : InventoryOriginNames())
        names.insert(o.origin, o);
    QList<ProcessedGroup> groups;
    connection.store()->executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            ProcessedLine l;
            l.origin = text(q, 0);
            l.source = text(q, 1);
            l.prefix = text(q, 2);
            l.number = text(q, 3);
            l.item = text(q, 4);
            l.account = text(q, 5);
            l.description = text(q, 6);
            l.thirdParty = text(q, 7);
            l.date = q.value(8).toDate();
            l.monthDay = MesDia(l.date);
            l.enteringWarehouse = text(q, 9);
            l.leavingWarehouse = text(q, 10);
            l.order = text(q, 11);
            l.party = text(q, 12);
            l.user = text(q, 13);
            l.enteringQuantity = number(q, 14);
            l.leavingQuantity = number(q, 15);
            l.unitValue = number(q, 16);
            l.discount = number(q, 17);
            l.vat = number(q, 18);
            l.debit = number(q, 19);
            l.credit = number(q, 20);
            if (groups.isEmpty() || groups.last().origin.origin != l.origin) {
                ProcessedGroup g;
                g.origin = names.value(l.origin);
                g.source = l.source;
                g.columns = ColumnsForOrigin(l.origin);
                groups.append(g);
            }
            ProcessedGroup& g = groups.last();
            g.sumEntering += l.enteringQuantity;
            g.sumLeaving += l.leavingQuantity;
            g.sumDebit += l.debit;
            g.sumCredit += l.credit;
            g.lines.append(l);
        },
        QStringLiteral("TBLKONTR"));
    return groups;
}

} // namespace zav::InventoryMovements
