/*
 * Compares figures that the year's database holds in more than one table and returns the
 * disagreements as plain lists. The three public functions share no state: each builds one SQL
 * text per query, lets the database do the joining, and fills a fresh result from a row callback.
 * The code after each executeRows call counts on the callback having run for the whole result.
 * Nothing is caught here, so a database error reaches the caller and the partly filled result is
 * lost.
 */
#include "admin/rules/AuditChecks.h"

#include "admin/rules/GeneralAudit.h"
#include "frame/core/DocumentCodes.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/os/SystemLocale.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <optional>

namespace zav {

namespace {

// The invoice lines' origin.

} // namespace

// Gets three balances per customer from one query, then folds the rows by tax id while they
// arrive. The two views can disagree: customers of 100 and 50 sharing a third party of 150 are
// both "ER" in byCustomer, yet their byNit row carries no T because 100 + 50 matches 150.
CustomerBalanceCheck CheckCustomerBalances(data::Connection& year, const QString& account, int firstMonth)
{
    const auto store = year.store();
    // A month outside the year is pulled to the nearest end, so 0 reads January and 13 reads
    // December. The column name goes into the SQL as text because a placeholder can stand for a
    // value but not for a column.
    const QString opening = HistoryColumnsForMonth(std::clamp(firstMonth, 1, 12)).opening;
    const QString own = store->schema(QStringLiteral("TBLCLIHI"))->column(opening);
    const QString party = store->schema(QStringLiteral("TBLKONTH"))->column(opening);
    const QString documents = store->schema(QStringLiteral("TBLCLIFC"))->column(opening);
    // The third party's rows and the customer's documents of this account
    // only: a customer's documents on another account are no part of its
    // balance here.
    const QString sql =
        QStringLiteral("SELECT c.CDGOCLI, COALESCE(m.NUIDMCL, ''), c.") + own +
        QStringLiteral(", COALESCE(t.S, 0), COALESCE(f.S, 0) FROM TBLCLIHI c "
                       "LEFT JOIN TBLCLICB m ON m.CDGOCLI = c.CDGOCLI "
                       "LEFT JOIN (SELECT NITBCTA, SUM(") +
        party +
        QStringLiteral(") AS S FROM TBLKONTH WHERE CDGOCTA = ? GROUP BY NITBCTA) t "
                       "ON t.NITBCTA = COALESCE(m.NUIDMCL, '') "
                       "LEFT JOIN (SELECT CDGOCLI, SUM(") +
        documents +
        QStringLiteral(") AS S FROM TBLCLIFC WHERE CODKMFC = ? GROUP BY CDGOCLI) f ON f.CDGOCLI = c.CDGOCLI "
                       "WHERE c.CDGOCTA = ? ORDER BY c.CDGOCLI");
    // The sums are grouped in subqueries before joining, so several third party or document rows
    // do not multiply a customer's row. The left joins keep customers without a match: their
    // missing balance counts as zero, and a missing tax id becomes the empty string.
    CustomerBalanceCheck out;
    // Holds positions in out.byNit rather than pointers, since appending to the list may move its
    // rows.
    QHash<QString, qsizetype> byNit;
    store->executeRows(
        sql, {account, account, account},
        [&](const QSqlQuery& row) {
            CustomerBalanceRow r;
            r.customer = row.value(0).toString();
            r.nit = row.value(1).toString();
            r.customerBalance = row.value(2).toDouble();
            r.thirdPartyBalance = row.value(3).toDouble();
            r.documentsBalance = row.value(4).toDouble();
            // Here the whole third party balance is set against one customer, so customers sharing
            // a tax id can be marked although their sum agrees.
            if (!SameAmount(r.customerBalance, r.thirdPartyBalance) ||
                !SameAmount(r.customerBalance, r.documentsBalance))
                r.state = kCustomerStateError;
            out.byCustomer << r;
            auto it = byNit.find(r.nit);
            if (it == byNit.end()) {
                CustomerBalanceRow n;
                n.nit = r.nit;
                it = byNit.insert(r.nit, out.byNit.size());
                out.byNit << n;
            }
            // Several customers of one tax id add up against the one third
            // party they share.
            CustomerBalanceRow& n = out.byNit[*it];
            // The last customer read stays as the row's customer; with the query's order that is
            // the highest code of the tax id.
            n.customer = r.customer;
            n.customerBalance += r.customerBalance;
            // Assigned, not added: the query repeats the same third party total on each customer
            // of the tax id, and adding it would count 150 as 300 for two customers.
            n.thirdPartyBalance = r.thirdPartyBalance;
            n.documentsBalance += r.documentsBalance;
        },
        QStringLiteral("TBLCLIHI"));
    // The sums are complete only once the rows are all read, so the states are set in a second
    // pass. T is appended before F, which gives "TF" when both differ.
    for (CustomerBalanceRow& n : out.byNit) {
        if (!SameAmount(n.thirdPartyBalance, n.customerBalance))
            n.state += QLatin1Char('T');
        if (!SameAmount(n.documentsBalance, n.customerBalance))
            n.state += QLatin1Char('F');
    }
    return out;
}

// Runs the same query shape on two tables and appends to one list, so the order of the two calls
// is the order of the result.
QList<RepeatedStockRow> FindRepeatedStockRows(data::Connection& year)
{
    const auto store = year.store();
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    QList<RepeatedStockRow> out;
    // Every row whose key some other row shares, in the key's order.
    auto repeated = [&](const QString& table, const QString& key, const QString& caption) {
        // The grouped subquery finds keys held by more than one row, and the join back brings
        // their rows: a key stored three times gives three results, not two. A null in the key
        // matches nothing in the join. The record number comes last in the order to keep copies of
        // one key in a fixed sequence. Table and key are spliced in as text, so pass fixed names.
        const QString sql = QStringLiteral("SELECT h.CDGOINV, h.") + key +
                            QStringLiteral(", h.SALDOU, h.SALDOV FROM ") + table +
                            QStringLiteral(" h JOIN (SELECT CDGOINV, ") + key + QStringLiteral(" FROM ") + table +
                            QStringLiteral(" GROUP BY CDGOINV, ") + key +
                            QStringLiteral(" HAVING COUNT(*) > 1) d ON d.CDGOINV = h.CDGOINV AND d.") + key +
                            QStringLiteral(" = h.") + key + QStringLiteral(" ORDER BY ") +
                            (key == QLatin1String("CDGOCTA") ? QStringLiteral("h.CDGOCTA, h.CDGOINV")
                                                             : QStringLiteral("h.CDGOINV, h.") + key) +
                            QStringLiteral(", h.") + recno;
        store->executeRows(
            sql, {},
            [&](const QSqlQuery& row) {
                RepeatedStockRow r;
                r.item = row.value(0).toString();
                r.description = caption + row.value(1).toString();
                r.table = table;
                r.units = row.value(2).toDouble();
                r.value = row.value(3).toDouble();
                out << r;
            },
            table);
    };
    repeated(QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"), QStringLiteral("repetido en la cuenta"));
    repeated(QStringLiteral("TBLINVHB"), QStringLiteral("BDGAMIN"), QStringLiteral("repetido en la bodega "));
    return out;
}

// Walks the lines once and detects a new voucher by a change of source, prefix or number. Line
// checks report as they go; checks on the whole voucher wait for close.
InvoiceAudit AuditInvoiceVouchers(data::Connection& year, InvoiceAuditCheck check)
{
    const auto store = year.store();
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    // Each line with what its voucher has elsewhere: whether its account is
    // a receivables detail account, the voucher's header and its totals,
    // its invoice and whether the invoice has items.
    const QString sql =
        QStringLiteral(
            "SELECT l.FNTEMVK, l.PREFMVK, l.CBTEMVK, l.FCORMVK, l.FECHMVK, l.USERMVK, l.VRDBMVK, l.VRCRMVK, "
            "CASE WHEN a.CDGOCTA IS NULL THEN 0 ELSE 1 END, "
            "CASE WHEN h.FNTEDCT IS NULL THEN 0 ELSE 1 END, COALESCE(h.SUDBDCT, 0), COALESCE(h.SUCRDCT, 0), "
            "CASE WHEN f.FNTEFAC IS NULL THEN 0 ELSE 1 END, CASE WHEN i.FNTEFAC IS NULL THEN 0 ELSE 1 END "
            "FROM TBLKONTR l "
            "LEFT JOIN TBLKONCB a ON a.CDGOCTA = l.CDGOCTA AND a.TIPOCTA = ? AND a.IFSECTA = ? "
            "LEFT JOIN TBLKONDC h ON h.FNTEDCT = l.FNTEMVK AND h.PREFDCT = l.PREFMVK AND h.CBTEDCT = l.CBTEMVK "
            "LEFT JOIN TBLFACCB f ON f.FNTEFAC = l.FNTEMVK AND f.PREFFAC = l.PREFMVK AND f.CBTEFAC = l.CBTEMVK "
            "LEFT JOIN (SELECT DISTINCT FNTEFAC, PREFFAC, CBTEFAC FROM TBLFACIT) i "
            "ON i.FNTEFAC = l.FNTEMVK AND i.PREFFAC = l.PREFMVK AND i.CBTEFAC = l.CBTEMVK "
            "WHERE l.ORITMVK = ? ORDER BY l.FNTEMVK, l.PREFMVK, l.CBTEMVK, l.") +
        recno;
    const QString pattern = os::SystemLocale::shortDatePattern();
    auto dateText = [&pattern](const QDate& d) { return d.toString(pattern); };

    InvoiceAudit out;
    struct Voucher
    {
        QString source, prefix, number;
        QDate recorded, date;
        QString user;
        double debits = 0, credits = 0;
        int receivables = 0;
        bool recordedTold = false, dateTold = false;
        bool header = false, invoice = false, items = false;
        double headerDebits = 0, headerCredits = 0;
    };
    // Empty until the first line arrives, which keeps "no voucher yet" apart from a voucher whose
    // key is blank.
    std::optional<Voucher> current;
    auto find = [&out](const Voucher& v, const QString& text) {
        out.findings << InvoiceFinding{v.source, v.prefix, v.number, v.date, text};
    };
    // Call once per voucher, after its last line, because the debit and credit sums are still
    // partial before that.
    auto close = [&](const Voucher& v) {
        if (!v.header)
            find(v, kInvoiceNoHeader);
        if (!v.invoice)
            find(v, kInvoiceNoInvoice);
        if (!v.items)
            find(v, kInvoiceNoItems);
        // Without a header the query supplies zero totals, and comparing them would add misleading
        // differences to the finding already made.
        if (!v.header)
            return; // no totals to compare
        // A difference of exactly 1 passes: header 1001 against lines of 1000 is accepted, 1002 is
        // reported.
        if (std::abs(v.headerDebits - v.debits) > 1)
            find(v, kInvoiceDebitDiffers);
        if (std::abs(v.headerCredits - v.credits) > 1)
            find(v, kInvoiceCreditDiffers);
    };
    store->executeRows(
        sql, {QStringLiteral("D"), QString(kInterfaceReceivables), kSalesInvoiceOrigin},
        [&](const QSqlQuery& row) {
            const QString source = row.value(0).toString();
            const QString prefix = row.value(1).toString();
            const QString number = row.value(2).toString();
            const QDate recorded = row.value(3).toDate();
            const QDate date = row.value(4).toDate();
            const QString user = row.value(5).toString();
            if (!current || current->source != source || current->prefix != prefix || current->number != number) {
                if (current)
                    close(*current);
                // A fresh value clears the sums, the receivables count and the told flags. The
                // first line then sets the dates and user that later lines are measured against.
                current = Voucher{};
                current->source = source;
                current->prefix = prefix;
                current->number = number;
                current->recorded = recorded;
                current->date = date;
                current->user = user;
                current->header = row.value(9).toInt() != 0;
                current->headerDebits = row.value(10).toDouble();
                current->headerCredits = row.value(11).toDouble();
                current->invoice = row.value(12).toInt() != 0;
                current->items = row.value(13).toInt() != 0;
            }
            Voucher& v = *current;
            // The count rises only on lines whose account joined as a receivables detail account.
            // Testing for exactly 2 reports the voucher once, at the second such line, and stays
            // quiet at a third.
            if (row.value(8).toInt() != 0 && ++v.receivables == 2)
                find(v, kInvoiceTwoReceivables);
            if (check == InvoiceAuditCheck::Dates) {
                // The flag limits this to one finding per voucher, quoting the first date that
                // departs from the first line's.
                if (recorded != v.recorded && !v.recordedTold) {
                    v.recordedTold = true;
                    find(v, QStringLiteral("La fecha de grabación es incorrecta ") + dateText(v.recorded) +
                                QStringLiteral(" <> ") + dateText(recorded));
                }
                if (date != v.date && !v.dateTold) {
                    v.dateTold = true;
                    find(v, QStringLiteral("La fecha de la factura es incorrecta ") + dateText(v.date) +
                                QStringLiteral(" <> ") + dateText(date));
                }
            } else if (check == InvoiceAuditCheck::User && user != v.user) {
                // No flag here: each line with another user adds a finding, so one line by A
                // followed by three by B gives three.
                find(v, QStringLiteral("usuario de creación diferentes ") + v.user + QStringLiteral(" <> ") + user);
            }
            v.debits += row.value(6).toDouble();
            v.credits += row.value(7).toDouble();
            ++out.linesRead;
        },
        QStringLiteral("TBLKONTR"));
    // No key change follows the last voucher, so it is closed here; without this its totals and
    // missing records would go unreported. With no lines at all there is nothing to close.
    if (current)
        close(*current);
    // The stable sort groups equal texts and leaves the vouchers inside each group in the order
    // they were reported.
    std::stable_sort(out.findings.begin(), out.findings.end(),
                     [](const InvoiceFinding& a, const InvoiceFinding& b) { return a.description < b.description; });
    return out;
}

} // namespace zav
