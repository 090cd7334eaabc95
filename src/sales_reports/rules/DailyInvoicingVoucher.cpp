/*
 * Builds the voucher from one date range and machine: invoice headers first, then the line sums
 * that fill each row's cash or credit sale, then the totals, the VAT summary, the credit lines and
 * the departments. The headers must come first, because the line sums find their row through a
 * hash from invoice key to list position, and because an empty list ends the reading there.
 * Invoice rows hold amounts converted by TRM beside the stored ones, while the VAT, payment and
 * department sums are taken as stored. Department items come from a recursive walk of their own
 * and are then summed in batches.
 */
#include "sales_reports/rules/DailyInvoicingVoucher.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <functional>

namespace zav::DailyInvoicingVoucher {

namespace {

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// The separator keeps the parts apart: "A" with "BC" and "AB" with "C" would both join to "ABC"
// without it. The header and line queries must both build their keys here from trimmed text, or
// the sales would not find their invoice.
QString keyOf(const QString& source, const QString& prefix, const QString& number)
{
    return source + u'\x1f' + prefix + u'\x1f' + number;
}

// Statements stay well under either engine's limit of bound values.
constexpr int kItemsPerStatement = 500;

} // namespace

QString VatRow::caption() const
{
    if (taxClass == QLatin1String("G"))
        return QStringLiteral("TOTAL VENTAS GRAVADAS ");
    if (taxClass == QLatin1String("E"))
        return QStringLiteral("TOTAL VENTAS EXENTAS ");
    // Whatever is neither "G" nor "E" falls here, an empty class included.
    return QStringLiteral("TOTAL VENTAS EXCLUIDAS");
}

QStringList DepartmentItems(data::Connection& year, const QString& department)
{
    data::Store& store = *year.store();
    QStringList listed;
    store.executeRows(QStringLiteral("SELECT CDGOINV FROM TBLDPTIT WHERE CDGODPT = ? ORDER BY CDGOINV"), {department},
                      [&](const QSqlQuery& q) { listed << text(q, 0); });
    // Each code is replaced by the items whose parent it is, recursively;
    // a code met again (a parent under its own child) is not walked twice.
    QStringList leaves;
    // Shared by all the listed codes, so an item listed both by itself and under a listed parent
    // comes out once. With P the parent of A and B and the list P, A, the walk of P gives A and B,
    // and the later A is skipped.
    QSet<QString> seen;
    std::function<void(const QString&)> expand = [&](const QString& code) {
        if (seen.contains(code))
            return;
        seen.insert(code);
        QStringList children;
        store.executeRows(QStringLiteral("SELECT CDGOINV FROM TBLINVCB WHERE DEPDMIN = ? ORDER BY CDGOINV"), {code},
                          [&](const QSqlQuery& q) { children << text(q, 0); });
        // An item that is its own parent would otherwise count as having a child, be met again as
        // seen and be lost; without itself in the list it can still be a leaf.
        children.removeAll(code);
        if (children.isEmpty()) {
            leaves << code;
            return;
        }
        for (const QString& child : std::as_const(children))
            expand(child);
    };
    for (const QString& code : std::as_const(listed))
        expand(code);
    return leaves;
}

Voucher Read(data::Connection& year, const QDate& from, const QDate& to, const QString& machine)
{
    data::Store& store = *year.store();
    Voucher voucher;
    // Bound by position: each statement that takes it must have its date marks and then its
    // machine mark first, in this order.
    const QVariantList range{from, to, machine};

    // The invoices, with the customer's credit-line type.
    QHash<QString, int> rowOf;
    // Runs parallel to voucher.invoices: the same index is the same invoice.
    QList<bool> cash;
    store.executeRows(
        QStringLiteral("SELECT F.FNTEFAC, F.PREFFAC, F.CBTEFAC, F.CDGOCLI, C.NOMBCLI, F.FECHFAC, F.SUBTFAC, "
                       "F.VTDSFAC, F.VTIVFAC, F.TRM, L.TIPLMLC FROM TBLFACCB F "
                       "LEFT OUTER JOIN TBLCLICB C ON C.CDGOCLI = F.CDGOCLI "
                       "LEFT OUTER JOIN TBLCLILC L ON L.CDGOCLI = F.CDGOCLI AND L.CDGOLIN = F.CDGOLIN "
                       "WHERE F.FECHFAC >= ? AND F.FECHFAC <= ? AND F.FFISCAL = ? "
                       "ORDER BY F.FNTEFAC, F.PREFFAC, F.CBTEFAC"),
        range, [&](const QSqlQuery& q) {
            InvoiceRow row;
            row.source = text(q, 0);
            row.prefix = text(q, 1);
            row.number = text(q, 2);
            row.customer = text(q, 3);
            row.name = text(q, 4);
            row.date = q.value(5).toDate();
            row.storedSubtotal = q.value(6).toDouble();
            row.storedDiscounts = q.value(7).toDouble();
            row.storedVat = q.value(8).toDouble();
            const double trm = q.value(9).toDouble();
            // A zero or null TRM leaves the amounts as they are: a subtotal of 100 stays 100,
            // while a TRM of 4000 makes it 400000.
            const double factor = trm != 0 ? trm : 1;
            row.subtotal = row.storedSubtotal * factor;
            row.discounts = row.storedDiscounts * factor;
            row.vat = row.storedVat * factor;
            // The size before the append is the index this row is about to take.
            rowOf.insert(keyOf(row.source, row.prefix, row.number), int(voucher.invoices.size()));
            // An invoice whose credit line is not found by the outer join has an empty type here,
            // so its sale goes to credit.
            cash.append(text(q, 10) == kCashLineType);
            voucher.invoices.append(row);
        });
    if (voucher.invoices.isEmpty())
        return voucher;

    // The sale of each invoice's lines of the range and machine, all its
    // tax classes and rates together, converted as its header.
    store.executeRows(QStringLiteral("SELECT I.FNTEFAC, I.PREFFAC, I.CBTEFAC, SUM(I.VTVTFAC), MAX(F.TRM) "
                                     "FROM TBLFACIT I JOIN TBLFACCB F ON F.FNTEFAC = I.FNTEFAC AND "
                                     "F.PREFFAC = I.PREFFAC AND F.CBTEFAC = I.CBTEFAC "
                                     "WHERE I.FECHFAC >= ? AND I.FECHFAC <= ? AND I.FFISCAL = ? "
                                     "GROUP BY I.FNTEFAC, I.PREFFAC, I.CBTEFAC"),
                      range, [&](const QSqlQuery& q) {
                          // The lines are chosen by their own date and machine, so a group may
                          // belong to an invoice that the header query did not list; it is passed
                          // over.
                          const auto it = rowOf.constFind(keyOf(text(q, 0), text(q, 1), text(q, 2)));
                          if (it == rowOf.constEnd())
                              return;
                          const double trm = q.value(4).toDouble();
                          const double sale = q.value(3).toDouble() * (trm != 0 ? trm : 1);
                          InvoiceRow& row = voucher.invoices[*it];
                          (cash[*it] ? row.cashSale : row.creditSale) = sale;
                      });

    // Runs after both queries, since the cash and credit sales are only filled by the second. The
    // net adds each row's total: 1000 less 100 of discounts plus 171 of VAT gives 1071.
    for (const InvoiceRow& row : std::as_const(voucher.invoices)) {
        voucher.subtotal += row.subtotal;
        voucher.vat += row.vat;
        voucher.discounts += row.discounts;
        voucher.net += row.total();
        voucher.cashSales += row.cashSale;
        voucher.creditSales += row.creditSale;
        voucher.storedSubtotal += row.storedSubtotal;
        voucher.storedDiscounts += row.storedDiscounts;
        voucher.storedVat += row.storedVat;
    }

    // Only lines with VAT above zero enter, so a class and rate whose lines carry none gives no
    // row.
    store.executeRows(QStringLiteral("SELECT GRAVAME, PIVAFAC, SUM(VTVTFAC), SUM(VTIVFAC) FROM TBLFACIT "
                                     "WHERE FECHFAC >= ? AND FECHFAC <= ? AND FFISCAL = ? AND VTIVFAC > 0 "
                                     "GROUP BY GRAVAME, PIVAFAC ORDER BY GRAVAME, PIVAFAC"),
                      range, [&](const QSqlQuery& q) {
                          voucher.vatSummary.append(
                              {text(q, 0), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
                      });

    // Summed from the invoice headers, not from their lines. MAX picks the name without grouping
    // by it, and the outer join keeps a credit line that has no row in TBLPARLC, with an empty
    // name.
    store.executeRows(QStringLiteral("SELECT F.TIPOLIN, F.CDGOLIN, MAX(P.NOMBLIN), "
                                     "SUM(F.SUBTFAC + F.VTIVFAC - F.VTDSFAC), SUM(F.VTDSFAC), SUM(F.VTIVFAC), "
                                     "SUM(F.COSTFAC) FROM TBLFACCB F LEFT OUTER JOIN TBLPARLC P ON "
                                     "P.TIPOLIN = F.TIPOLIN AND P.CDGOLIN = F.CDGOLIN "
                                     "WHERE F.FECHFAC >= ? AND F.FECHFAC <= ? AND F.FFISCAL = ? "
                                     "GROUP BY F.TIPOLIN, F.CDGOLIN ORDER BY F.TIPOLIN, F.CDGOLIN"),
                      range, [&](const QSqlQuery& q) {
                          voucher.payments.append({text(q, 0), text(q, 1), text(q, 2), q.value(3).toDouble(),
                                                   q.value(4).toDouble(), q.value(5).toDouble(),
                                                   q.value(6).toDouble()});
                      });

    QList<DepartmentRow> departments;
    store.executeRows(QStringLiteral("SELECT CDGODPT, DESCDPT FROM TBLDPTCB ORDER BY CDGODPT"), {},
                      [&](const QSqlQuery& q) {
                          departments.append({text(q, 0), text(q, 1)});
                      });
    for (DepartmentRow& department : departments) {
        const QStringList items = DepartmentItems(year, department.code);
        // 1200 items take three statements, of 500, 500 and 200. The batches add up without
        // counting a line twice because DepartmentItems gives each code once; a department without
        // items runs none and stays at zero.
        for (qsizetype at = 0; at < items.size(); at += kItemsPerStatement) {
            const QStringList part = items.mid(at, kItemsPerStatement);
            QStringList marks;
            // Starts with the dates and machine, so the item codes follow in the order of their
            // marks.
            QVariantList values = range;
            for (const QString& item : part) {
                marks << QStringLiteral("?");
                values << item;
            }
            store.executeRows(QStringLiteral("SELECT SUM(VTVTFAC), SUM(VTDSFAC), SUM(VTIVFAC) FROM TBLFACIT "
                                             "WHERE FECHFAC >= ? AND FECHFAC <= ? AND FFISCAL = ? AND CDGOINV IN (") +
                                  marks.join(QStringLiteral(", ")) + u')',
                              values, [&](const QSqlQuery& q) {
                                  // A batch without matching lines still returns one row of nulls,
                                  // which add zero.
                                  department.sale += q.value(0).toDouble();
                                  department.discounts += q.value(1).toDouble();
                                  department.vat += q.value(2).toDouble();
                              });
        }
        department.net = department.sale - department.discounts + department.vat;
    }
    voucher.departments = departments;
    return voucher;
}

} // namespace zav::DailyInvoicingVoucher
