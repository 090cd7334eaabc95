#include "admin/rules/OrderLineRebuild.h"

#include "admin/rules/MonthReposting.h"
#include "frame/core/DocumentCodes.h"
#include "frame/core/Money4.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "inventory/rules/OrderLines.h"
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/PurchaseOrders.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/SalesDocument.h"

#include <QSqlQuery>
#include <QHash>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace zav {

namespace {

QString codeLiteral(const QString& code)
{
    return QLatin1Char('\'') + code + QLatin1Char('\'');
}

// The month columns of an order line: the opening of months 1..12 and the
// balance after December (index 12), and each month's debits and credits,
// in units and value.
struct OrderFigures
{
    std::array<double, 13> openU{}, openV{};
    std::array<double, 12> mdbU{}, mdbV{}, mcrU{}, mcrV{};

    static QStringList columns()
    {
        QStringList out;
        for (int k = 1; k <= 12; ++k) {
            for (const char* stem : {"SANU", "SANV", "MDBU", "MDBV", "MCRU", "MCRV"})
                out << QString::fromLatin1(stem) + MonthDigits(k);
        }
        out << QStringLiteral("SALDOU") << QStringLiteral("SALDOV");
        return out;
    }
    QList<double> values() const
    {
        QList<double> out;
        for (int k = 0; k < 12; ++k)
            out << openU[size_t(k)] << openV[size_t(k)] << mdbU[size_t(k)] << mdbV[size_t(k)] << mcrU[size_t(k)]
                << mcrV[size_t(k)];
        out << openU[12] << openV[12];
        return out;
    }
    void read(const QSqlQuery& row, int at)
    {
        for (int k = 0; k < 12; ++k) {
            openU[size_t(k)] = row.value(at++).toDouble();
            openV[size_t(k)] = row.value(at++).toDouble();
            mdbU[size_t(k)] = row.value(at++).toDouble();
            mdbV[size_t(k)] = row.value(at++).toDouble();
            mcrU[size_t(k)] = row.value(at++).toDouble();
            mcrV[size_t(k)] = row.value(at++).toDouble();
        }
        openU[12] = row.value(at++).toDouble();
        openV[12] = row.value(at++).toDouble();
    }
};

// Writes the computed figures of the row when they differ from what it
// holds: a line right already is left as it is.
void writeIfChanged(data::Store& storeRef, const QString& table, qint64 row, const OrderFigures& stored,
                    const OrderFigures& computed)
{
    data::Store* store = &storeRef;
    const QList<double> now = computed.values();
    const QList<double> was = stored.values();
    bool same = true;
    for (qsizetype i = 0; i < now.size() && same; ++i)
        same = std::abs(now[i] - was[i]) < 0.000001;
    if (same)
        return;
    const QStringList columns = OrderFigures::columns();
    const auto schema = store->schema(table);
    QStringList set;
    QVariantList values;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        set << schema->column(columns[i]) + QStringLiteral(" = ?");
        values << now[i];
    }
    values << row;
    store->executeUpdate(QStringLiteral("UPDATE ") + schema->view + QStringLiteral(" SET ") +
                             set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                             store->dialect().quoteIdentifier(data::Dialect::recnoColumn()) + QStringLiteral(" = ?"),
                         values, table);
}

// One movement of a document on an order line.
struct OrderMovement
{
    int month = 0;
    double units = 0;
    double value = 0;
    bool debit = false;
};

// The gross value a receipt line typed without an order was entered at,
// from the net value it stores: the value whose discount taken off gives
// that net, and whose unit value is the one its order line keeps. Where a
// cent either way would do, the one the line holds is taken.
double grossOfReceiptValue(double net, double discount, double units, double unit, double held, int decimals)
{
    if (discount == 0)
        return net;
    auto fits = [&](double gross) {
        return GoodsReceiptPosting::NetOfDiscount(gross, discount, decimals) == net &&
               (units == 0 || RoundToDecimals(gross / units, decimals) == unit);
    };
    if (fits(RoundToDecimals(held, decimals)))
        return RoundToDecimals(held, decimals);
    const double step = std::pow(10.0, -decimals);
    const double guess = RoundToDecimals(net / (1 - discount / 100.0), decimals);
    for (int k : {0, -1, 1, -2, 2}) {
        const double gross = RoundToDecimals(guess + k * step, decimals);
        if (fits(gross))
            return gross;
    }
    return guess;
}

// Writes each comment to the recalculation's log; answers how many.
int logMissing(data::Store& store, const QStringList& comments)
{
    for (const QString& comment : comments)
        store.executeUpdate(QStringLiteral("INSERT INTO ") + store.schema(kRepostLogTable)->view +
                                QStringLiteral(" (FECHA, COMENTARIO) VALUES (?, ?)"),
                            {QDate::currentDate(), comment}, kRepostLogTable);
    return int(comments.size());
}

} // namespace

OrderLineRebuild::OrderLineRebuild(data::Connection& year, const PostingContext& context)
    : m_year(year), m_context(context)
{
}

int OrderLineRebuild::PurchaseOrders()
{
    const auto store = m_year.store();
    const data::Dialect& d = store->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    const int year = m_context.year.toInt();
    const int first = std::clamp(m_context.firstMonth, 1, 12);
    const int decimals = m_context.valueDecimals;
    const QString primary = m_context.primaryCurrency.trimmed();
    const QDate from(year, first, 1);
    const QDate to(year, 12, 31);
    const QStringList columns = OrderFigures::columns();

    struct Line
    {
        qint64 recno = 0;
        QString order, item, sequence;
        double ordered = 0, unit = 0, discount = 0;
        QString source, prefix, number;
        QDate made, orderDate;
        // An order in another currency than the company's keeps what it
        // waits for in that currency, at its decimals.
        bool foreign = false;
        OrderFigures stored;
        std::vector<OrderMovement> moves;
        bool creatorFound = false;
        double creatorValue = 0; // the net value of the receipt line that made it
        bool consigned = false;  // made by a supplier's consignment received
        int consignedMonth = 0;
        double consignedValue = 0;
    };
    std::vector<Line> lines;
    std::map<QString, size_t> byKey;           // order|item|sequence
    std::map<QString, size_t> firstOfItem;     // order|item: its lowest sequence
    {
        const auto schema = store->schema(QStringLiteral("TBLOCPIT"));
        QStringList selected{QStringLiteral("l.") + recno, QStringLiteral("l.NUMEOCP"), QStringLiteral("l.CDGOINV"),
                             QStringLiteral("l.SEQUOCP"), QStringLiteral("l.CAPDOCP"), QStringLiteral("l.VUNIOCP"),
                             QStringLiteral("l.PODSOCP"), QStringLiteral("l.FNTEDCT"), QStringLiteral("l.PREFDCT"),
                             QStringLiteral("l.CBTEDCT"), QStringLiteral("l.FECHDCT"),
                             QStringLiteral("(SELECT MIN(h.FECHOCP) FROM TBLOCPCB h WHERE h.NUMEOCP = l.NUMEOCP)"),
                             QStringLiteral("(SELECT MIN(h.MONEOCP) FROM TBLOCPCB h WHERE h.NUMEOCP = l.NUMEOCP)")};
        for (const QString& c : columns)
            selected << QStringLiteral("l.") + schema->column(c);
        store->executeRows(
            QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + schema->view +
                QStringLiteral(" l ORDER BY l.NUMEOCP, l.CDGOINV, l.SEQUOCP"),
            {},
            [&](const QSqlQuery& row) {
                Line l;
                l.recno = row.value(0).toLongLong();
                l.order = row.value(1).toString().trimmed();
                l.item = row.value(2).toString().trimmed();
                l.sequence = row.value(3).toString().trimmed();
                l.ordered = row.value(4).toDouble();
                l.unit = row.value(5).toDouble();
                l.discount = row.value(6).toDouble();
                l.source = row.value(7).toString().trimmed();
                l.prefix = row.value(8).toString().trimmed();
                l.number = row.value(9).toString().trimmed();
                l.made = row.value(10).toDate();
                l.orderDate = row.value(11).toDate();
                const QString currency = row.value(12).toString().trimmed();
                l.foreign = !primary.isEmpty() && !currency.isEmpty() && currency != primary;
                l.stored.read(row, 13);
                const QString key = l.order + QLatin1Char('|') + l.item;
                byKey[key + QLatin1Char('|') + l.sequence] = lines.size();
                firstOfItem.try_emplace(key, lines.size());
                lines.push_back(l);
            },
            QStringLiteral("TBLOCPIT"));
    }

    // The receipts and returns of the year that name an order line: the
    // item lines, on inventory accounts.
    int logged = 0;
    {
        QStringList missing;
        store->executeRows(
            QStringLiteral("SELECT l.NPEDMVI, l.CDGOINT, l.NUCJMVK, l.FECHMVK, l.ORITMVK, l.CANEMVI, l.CANSMVI, "
                           "l.VRDBMVK, l.VRCRMVK, l.FNTEMVK, l.PREFMVK, l.CBTEMVK FROM TBLKONTR l LEFT JOIN TBLKONCB a ON "
                           "a.CDGOCTA = l.CDGOCTA WHERE l.NPEDMVI <> '' AND l.CDGOINT <> '' AND ((a.IFSECTA = ") +
                codeLiteral(kInterfaceInventory) + QStringLiteral(" AND ((l.ORITMVK = ") + codeLiteral(kGoodsReceiptOrigin) +
                QStringLiteral(" AND l.CANEMVI > 0) OR (l.ORITMVK = ") + codeLiteral(kReturnToSupplierOrigin) +
                QStringLiteral(" AND l.CANSMVI > 0))) OR (l.ORITMVK = ") + codeLiteral(kConsignmentReceiptOrigin) +
                QStringLiteral(" AND l.CANEMVI > 0) OR (l.ORITMVK = ") + codeLiteral(kConsignmentReceiptReturnOrigin) +
                QStringLiteral(" AND l.CANSMVI > 0)) AND l.FECHMVK >= ? AND l.FECHMVK <= ? ORDER BY l.FECHMVK, l.") +
                recno,
            {from, to},
            [&](const QSqlQuery& row) {
                const QString order = row.value(0).toString().trimmed();
                const QString item = row.value(1).toString().trimmed();
                const QString sequence = row.value(2).toString().trimmed();
                auto it = sequence.isEmpty() ? firstOfItem.find(order + QLatin1Char('|') + item)
                                             : byKey.find(order + QLatin1Char('|') + item + QLatin1Char('|') + sequence);
                if (it == (sequence.isEmpty() ? firstOfItem.end() : byKey.end())) {
                    missing << kMissingHistoryLog + QStringLiteral("TBLOCPIT Datos ") + order + QLatin1Char(' ') + item +
                                   QLatin1Char(' ') + sequence + QLatin1Char(' ');
                    return;
                }
                Line& line = lines[it->second];
                const QString origin = row.value(4).toString();
                // A supplier's consignment received makes its line, holding
                // the goods until they are returned.
                if (origin == kConsignmentReceiptOrigin) {
                    line.consigned = true;
                    line.consignedMonth = row.value(3).toDate().month();
                    line.consignedValue += row.value(7).toDouble();
                    return;
                }
                const bool receipt = origin == kGoodsReceiptOrigin;
                // The receipt line that made its own order line moved none of it.
                if (receipt && !line.source.isEmpty() && row.value(9).toString().trimmed() == line.source &&
                    row.value(10).toString().trimmed() == line.prefix &&
                    row.value(11).toString().trimmed() == line.number) {
                    line.creatorFound = true;
                    line.creatorValue = row.value(7).toDouble();
                    return;
                }
                OrderMovement m;
                m.month = row.value(3).toDate().month();
                // A receipt credits its line, a return to the supplier debits
                // it again; a return of consigned goods takes them off what
                // is held.
                m.debit = origin == kReturnToSupplierOrigin;
                m.units = receipt ? row.value(5).toDouble() : row.value(6).toDouble();
                // The document's value is in the company's currency; an order
                // in another moves the units at its own unit value less its
                // discount, as the receipt and the return post it.
                m.value = line.foreign ? PurchaseOrders::OrderCurrencyValue(m.units, line.unit, line.discount,
                                                                            m_context.foreignDecimals)
                                       : receipt ? row.value(7).toDouble() : row.value(8).toDouble();
                line.moves.push_back(m);
            },
            QStringLiteral("TBLKONTR"));
        logged += logMissing(*store, missing);
    }

    for (Line& l : lines) {
        const int places = l.foreign ? m_context.foreignDecimals : decimals;
        OrderFigures f;
        // The months before the year's first are the year's own.
        for (int k = 0; k + 1 < first; ++k) {
            f.openU[size_t(k)] = l.stored.openU[size_t(k)];
            f.openV[size_t(k)] = l.stored.openV[size_t(k)];
            f.mdbU[size_t(k)] = l.stored.mdbU[size_t(k)];
            f.mdbV[size_t(k)] = l.stored.mdbV[size_t(k)];
            f.mcrU[size_t(k)] = l.stored.mcrU[size_t(k)];
            f.mcrV[size_t(k)] = l.stored.mcrV[size_t(k)];
        }
        const bool byReceipt = !l.source.isEmpty();
        const QDate made = byReceipt ? l.made : l.orderDate;
        // A line of an earlier year's order keeps the opening it was carried
        // with; one made this year starts from nothing.
        const bool carried = !(made.isValid() && made.year() == year);
        const double baseU = carried ? l.stored.openU[size_t(first - 1)] : 0.0;
        const double baseV = carried ? l.stored.openV[size_t(first - 1)] : 0.0;
        // What is pending from a month on, besides the opening.
        std::array<double, 13> pendingU{}, pendingV{};
        if (!carried && !byReceipt) {
            // Ordered in the orders window: pending in full from the order's
            // month, at its value less the line's discount.
            const double value = GoodsReceiptPosting::NetOfDiscount(l.ordered * l.unit, l.discount, places);
            for (int k = std::max(made.month(), first) - 1; k < 13; ++k) {
                pendingU[size_t(k)] = l.ordered;
                pendingV[size_t(k)] = value;
            }
        } else if (!carried && l.consigned) {
            // Made by a consignment received: held from its month on, at the
            // value received.
            const size_t k = size_t(l.consignedMonth - 1);
            f.mdbU[k] += l.ordered;
            f.mdbV[k] += RoundToDecimals(l.consignedValue, decimals);
            for (size_t j = k + 1; j < 13; ++j) {
                pendingU[j] += l.ordered;
                pendingV[j] += RoundToDecimals(l.consignedValue, decimals);
            }
        } else if (!carried) {
            // Made by a receipt: ordered and received at once in its month, at
            // the receipt's gross value, as both the month's debits and its
            // credits. A receipt line deleted since gave its units back as
            // still pending, at their value less the discount.
            const size_t k = size_t(made.month() - 1);
            double gross = l.stored.mdbV[k];
            for (const OrderMovement& m : l.moves)
                if (m.debit && size_t(m.month - 1) == k)
                    gross -= m.value;
            if (l.creatorFound)
                gross = grossOfReceiptValue(l.creatorValue, l.discount, l.ordered, l.unit, gross, decimals);
            gross = RoundToDecimals(gross, decimals);
            f.mdbU[k] += l.ordered;
            f.mdbV[k] += gross;
            f.mcrU[k] += l.ordered;
            f.mcrV[k] += gross;
            if (!l.creatorFound)
                l.moves.push_back({made.month(), -l.ordered,
                                   -GoodsReceiptPosting::NetOfDiscount(gross, l.discount, decimals), false});
        }
        for (const OrderMovement& m : l.moves) {
            const size_t k = size_t(m.month - 1);
            (m.debit ? f.mdbU : f.mcrU)[k] += m.units;
            (m.debit ? f.mdbV : f.mcrV)[k] += m.value;
            const double su = m.debit ? m.units : -m.units;
            const double sv = m.debit ? m.value : -m.value;
            for (size_t j = k + 1; j < 13; ++j) {
                pendingU[j] += su;
                pendingV[j] += sv;
            }
        }
        for (int k = first - 1; k < 13; ++k) {
            f.openU[size_t(k)] = RoundToDecimals(baseU + pendingU[size_t(k)], m_context.quantityDecimals);
            f.openV[size_t(k)] = RoundToDecimals(baseV + pendingV[size_t(k)], places);
        }
        for (size_t k = 0; k < 12; ++k) {
            f.mdbU[k] = RoundToDecimals(f.mdbU[k], m_context.quantityDecimals);
            f.mcrU[k] = RoundToDecimals(f.mcrU[k], m_context.quantityDecimals);
            f.mdbV[k] = RoundToDecimals(f.mdbV[k], places);
            f.mcrV[k] = RoundToDecimals(f.mcrV[k], places);
        }
        writeIfChanged(*store, QStringLiteral("TBLOCPIT"), l.recno, l.stored, f);
    }
    return logged;
}


int OrderLineRebuild::CustomerOrders()
{
    const auto store = m_year.store();
    const data::Dialect& d = store->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    const int year = m_context.year.toInt();
    const int first = std::clamp(m_context.firstMonth, 1, 12);
    const int decimals = m_context.valueDecimals;
    const int units = m_context.quantityDecimals;
    const QDate from(year, first, 1);
    const QDate to(year, 12, 31);
    const QStringList columns = OrderFigures::columns();
    const auto schema = store->schema(QStringLiteral("TBLPDCIT"));

    struct Line
    {
        qint64 recno = 0;
        QString order, customer, item, sequence;
        double ordered = 0, net = 0;
        bool consigned = false;
        bool ownDocument = false; // made by the invoice or remission that bills it
        bool madeByInvoice = false; // ... by an invoice still standing
        QDate orderDate;
        OrderFigures stored;
        std::vector<OrderMovement> moves;
        bool issueFound = false;
        int issueMonth = 0;
        double issueValue = 0;
    };
    std::vector<Line> lines;
    std::map<QString, size_t> byKey; // order|customer|item|sequence
    QHash<QString, bool> exempt;     // a zone's orders carry no VAT
    {
        QStringList selected{QStringLiteral("l.") + recno,
                             QStringLiteral("l.NUMEPDC"),
                             QStringLiteral("l.CDGOCLI"),
                             QStringLiteral("l.CDGOINV"),
                             QStringLiteral("l.SEQUPDC"),
                             QStringLiteral("l.CAPDPDC"),
                             QStringLiteral("l.VUNIPDC"),
                             QStringLiteral("l.PODSPDC"),
                             QStringLiteral("l.PIVAPDC"),
                             QStringLiteral("l.ULUSPDC"),
                             QStringLiteral("h.FECHPDC"),
                             QStringLiteral("CASE WHEN h.FLLEPDC IS NULL THEN 1 ELSE 0 END"),
                             QStringLiteral("h.ZONAPDC"),
                             QStringLiteral("l.VLR_BRUTO"),
                             QStringLiteral("l.VLR_DSCTO"),
                             QStringLiteral("l.VLR_IVA")};
        for (const QString& c : columns)
            selected << QStringLiteral("l.") + schema->column(c);
        store->executeRows(
            QStringLiteral("SELECT ") + selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + schema->view +
                QStringLiteral(" l LEFT JOIN TBLPDCCB h ON h.NUMEPDC = l.NUMEPDC ORDER BY l.NUMEPDC, l.CDGOINV, "
                               "l.SEQUPDC"),
            {},
            [&](const QSqlQuery& row) {
                Line l;
                l.recno = row.value(0).toLongLong();
                l.order = row.value(1).toString().trimmed();
                l.customer = row.value(2).toString().trimmed();
                l.item = row.value(3).toString().trimmed();
                l.sequence = row.value(4).toString().trimmed();
                l.ordered = row.value(5).toDouble();
                l.consigned = row.value(9).toString().trimmed() == OrderLines::ConsignmentMark();
                l.orderDate = row.value(10).toDate();
                // An order made by the invoice or remission that bills it
                // carries no dispatch date of its own.
                l.ownDocument = !l.consigned && row.value(11).toInt() == 1;
                // Its value as the order stored it: its amounts, each to the
                // cent as the window or the document that made it took
                // them (no VAT in an exempt zone). A line stored without
                // them is valued from its quantity, price and percentages.
                const double gross = row.value(13).toDouble(), discount = row.value(14).toDouble(),
                             vat = row.value(15).toDouble();
                if (gross != 0 || discount != 0 || vat != 0) {
                    l.net = RoundToDecimals(gross - discount + vat, decimals);
                } else {
                    const QString zone = row.value(12).toString().trimmed();
                    if (!exempt.contains(zone))
                        exempt.insert(zone, CustomerOrder::ZoneIsVatExempt(m_year, zone));
                    l.net = CustomerOrder::ValuesOf(l.ordered, row.value(6).toDouble(), row.value(7).toDouble(),
                                                    row.value(8).toDouble(), !l.ownDocument && exempt.value(zone),
                                                    decimals)
                                .net;
                }
                l.stored.read(row, 16);
                byKey[l.order + QLatin1Char('|') + l.customer + QLatin1Char('|') + l.item + QLatin1Char('|') +
                      l.sequence] = lines.size();
                lines.push_back(l);
            },
            QStringLiteral("TBLPDCIT"));
    }
    // A document naming an order line the table lacks is logged once.
    QStringList missing;
    auto lineOf = [&](const QVariant& order, const QVariant& customer, const QVariant& item,
                      const QVariant& sequence) -> Line* {
        auto it = byKey.find(order.toString().trimmed() + QLatin1Char('|') + customer.toString().trimmed() +
                             QLatin1Char('|') + item.toString().trimmed() + QLatin1Char('|') +
                             sequence.toString().trimmed());
        if (it != byKey.end())
            return &lines[it->second];
        missing << kMissingHistoryLog + QStringLiteral("TBLPDCIT Datos ") + order.toString().trimmed() +
                       QLatin1Char(' ') + customer.toString().trimmed() + QLatin1Char(' ') + item.toString().trimmed() +
                       QLatin1Char(' ') + sequence.toString().trimmed() + QLatin1Char(' ');
        return nullptr;
    };

    // The invoice lines that bill an order line, of the invoices not
    // annulled: the units and their value with discount and VAT, in the
    // invoice's month; a consigned line at the value the invoice took from
    // it. An invoice of remissions bills what its remission took from the
    // order already.
    store->executeRows(
        QStringLiteral("SELECT f.NPEDFAC, f.CDGOCLI, f.CDGOINV, f.SEQUFAC, f.FECHFAC, f.CANSFAC, f.VTVTFAC, f.VTDSFAC, "
                       "f.VTIVFAC, h.PEDIPDC, f.VLRCONS FROM TBLFACIT f JOIN TBLFACCB h ON h.FNTEFAC = f.FNTEFAC AND h.PREFFAC = "
                       "f.PREFFAC AND h.CBTEFAC = f.CBTEFAC WHERE f.NPEDFAC <> '' AND COALESCE(f.NUMREMI, '') = '' "
                       "AND (h.DETFAC IS NULL OR h.DETFAC <> ?) AND f.FECHFAC >= ? AND f.FECHFAC <= ? ORDER BY f.FECHFAC, f.") +
            recno,
        {kAnnulledMark, from, to},
        [&](const QSqlQuery& row) {
            Line* l = lineOf(row.value(0), row.value(1), row.value(2), row.value(3));
            if (!l)
                return;
            // An invoice of consigned goods takes its units at the value it
            // charged.
            if (l->consigned) {
                l->moves.push_back({row.value(4).toDate().month(), row.value(5).toDouble(), row.value(10).toDouble(), false});
                return;
            }
            // The invoice that made the order billed it as it made it: an
            // invoice of the order, of the order's day, billing all the
            // line's units. Any other invoice billing such a line (its
            // remission deleted, the order was pending again) moves it as
            // it moves any order.
            if (l->ownDocument && row.value(9).toString().trimmed() == l->order &&
                row.value(4).toDate() == l->orderDate &&
                std::abs(row.value(5).toDouble() - l->ordered) < 0.5 * std::pow(10.0, -units)) {
                l->madeByInvoice = true;
                return;
            }
            const double value = (Money4::fromDouble(row.value(6).toDouble()) -
                                  Money4::fromDouble(row.value(7).toDouble()) +
                                  Money4::fromDouble(row.value(8).toDouble()))
                                     .toDouble();
            l->moves.push_back({row.value(4).toDate().month(), row.value(5).toDouble(), value, false});
        },
        QStringLiteral("TBLFACIT"));

    // The remission lines that take from an order line, in the
    // remission's month: the units at their unit value; from an order a
    // document made of its own lines, at their net value as that order was
    // written (the remission that made it takes it all as it makes it, and
    // once deleted leaves it pending in full).
    store->executeRows(
        QStringLiteral("SELECT r.NPEDREM, r.CDGOCLI, r.CDGOINV, r.SEQUREM, r.FECHREM, r.CANSREM, r.VUVTREM, h.PEDIPDC, "
                       "r.PDESREM, r.PIVAREM FROM TBLREMIT r JOIN TBLREMCB h ON h.FUENTE = r.FUENTE AND h.PREFIJO = "
                       "r.PREFIJO AND h.CBNTE = r.CBNTE WHERE r.NPEDREM <> '' AND r.FECHREM >= ? AND r.FECHREM <= ? "
                       "ORDER BY r.FECHREM, r.") +
            recno,
        {from, to},
        [&](const QSqlQuery& row) {
            Line* l = lineOf(row.value(0), row.value(1), row.value(2), row.value(3));
            if (!l || l->consigned)
                return;
            const double quantity = row.value(5).toDouble();
            const double value =
                RoundToDecimals(l->ownDocument ? CustomerOrder::ValuesOf(quantity, row.value(6).toDouble(),
                                                                         row.value(8).toDouble(),
                                                                         row.value(9).toDouble(), false, decimals)
                                                     .net
                                               : row.value(6).toDouble() * quantity,
                                decimals);
            l->moves.push_back({row.value(4).toDate().month(), quantity, value, false});
        },
        QStringLiteral("TBLREMIT"));

    // The consignment issues' item lines: the cost value an issued line
    // takes in, in the issue's month.
    store->executeRows(
        QStringLiteral("SELECT l.NPEDMVI, l.CDCPMVI, l.CDGOINT, l.NUCJMVK, l.FECHMVK, l.VRDBMVK FROM TBLKONTR l WHERE "
                       "l.ORITMVK = ? AND l.CDGOINT <> '' AND l.NPEDMVI <> '' AND l.CANEMVI > 0 AND l.FECHMVK >= ? "
                       "AND l.FECHMVK <= ?"),
        {QString(kConsignmentIssueOrigin), from, to},
        [&](const QSqlQuery& row) {
            Line* l = lineOf(row.value(0), row.value(1), row.value(2), row.value(3));
            if (!l || !l->consigned)
                return;
            l->issueFound = true;
            l->issueMonth = row.value(4).toDate().month();
            l->issueValue += row.value(5).toDouble();
        },
        QStringLiteral("TBLKONTR"));

    // What a customer gives back of its consignment: the entry rows of the
    // returns, at the value they bring back, in their month.
    store->executeRows(
        QStringLiteral("SELECT l.NPEDMVI, l.CDCPMVI, l.CDGOINT, l.NUCJMVK, l.FECHMVK, l.CANEMVI, l.VRDBMVK FROM "
                       "TBLKONTR l WHERE l.ORITMVK = ? AND l.CDGOINT <> '' AND l.NPEDMVI <> '' AND l.CANEMVI > 0 AND "
                       "l.FECHMVK >= ? AND l.FECHMVK <= ? ORDER BY l.FECHMVK, l.") +
            recno,
        {QString(kConsignmentReturnOrigin), from, to},
        [&](const QSqlQuery& row) {
            Line* l = lineOf(row.value(0), row.value(1), row.value(2), row.value(3));
            if (!l || !l->consigned)
                return;
            l->moves.push_back({row.value(4).toDate().month(), row.value(5).toDouble(), row.value(6).toDouble(), false});
        },
        QStringLiteral("TBLKONTR"));

    for (Line& l : lines) {
        OrderFigures f;
        for (int k = 0; k + 1 < first; ++k) {
            f.openU[size_t(k)] = l.stored.openU[size_t(k)];
            f.openV[size_t(k)] = l.stored.openV[size_t(k)];
            f.mdbU[size_t(k)] = l.stored.mdbU[size_t(k)];
            f.mdbV[size_t(k)] = l.stored.mdbV[size_t(k)];
            f.mcrU[size_t(k)] = l.stored.mcrU[size_t(k)];
            f.mcrV[size_t(k)] = l.stored.mcrV[size_t(k)];
        }
        const bool thisYear = l.consigned ? l.issueFound : l.orderDate.isValid() && l.orderDate.year() == year;
        f.openU[size_t(first - 1)] = thisYear ? 0.0 : l.stored.openU[size_t(first - 1)];
        f.openV[size_t(first - 1)] = thisYear ? 0.0 : l.stored.openV[size_t(first - 1)];
        if (thisYear) {
            // What the order (or the consignment issue) put in the
            // customer's hands, in its month.
            const size_t k = size_t(std::max(l.consigned ? l.issueMonth : l.orderDate.month(), first) - 1);
            f.mdbU[k] += l.ordered;
            f.mdbV[k] += l.consigned ? l.issueValue : l.net;
            // An order made by its invoice is dispatched as it is made.
            if (l.ownDocument && l.madeByInvoice) {
                f.mcrU[k] += l.ordered;
                f.mcrV[k] += l.net;
            }
        }
        for (const OrderMovement& m : l.moves) {
            const size_t k = size_t(m.month - 1);
            (m.debit ? f.mdbU : f.mcrU)[k] = RoundToDecimals((m.debit ? f.mdbU : f.mcrU)[k] + m.units, units);
            (m.debit ? f.mdbV : f.mcrV)[k] =
                (Money4::fromDouble((m.debit ? f.mdbV : f.mcrV)[k]) + Money4::fromDouble(m.value)).toDouble();
        }
        // Each later opening follows from the month's, as the postings carry
        // it.
        for (int k = first - 1; k < 12; ++k) {
            f.openU[size_t(k + 1)] = RoundToDecimals(f.openU[size_t(k)] + f.mdbU[size_t(k)] - f.mcrU[size_t(k)], units);
            f.openV[size_t(k + 1)] = RoundToDecimals(f.openV[size_t(k)] + f.mdbV[size_t(k)] - f.mcrV[size_t(k)], decimals);
        }
        writeIfChanged(*store, QStringLiteral("TBLPDCIT"), l.recno, l.stored, f);
    }
    missing.removeDuplicates();
    return logMissing(*store, missing);
}


} // namespace zav
