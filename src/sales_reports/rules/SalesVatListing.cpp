/*
 * Builds the sales VAT listing of a date range: VAT sums by rate, one row per invoice or return,
 * and the totals over those rows. Read first works out the rate of each return, then the by-rate
 * figures, and stops there for the summary kind. Otherwise it reads the document headers and
 * remembers each one's place under a key of type, source, prefix and number. Later queries over
 * lines and additional concepts find their row by that key and add to it, so the headers must be
 * read first and the list must not change its order afterwards. The closing loop sums the finished
 * rows.
 */
#include "sales_reports/rules/SalesVatListing.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

namespace zav::SalesVatListing {

namespace {

// The leading letter keeps an invoice and a return with the same number apart. The separator keeps
// the parts apart: without it source "1" with prefix "23" would give the same key as "12" with
// "3". Every part has to be trimmed as text() does, or the lookups would miss.
QString keyOf(bool isReturn, const QString& source, const QString& prefix, const QString& number)
{
    return QString(isReturn ? u'D' : u'F') + source + u'\x1f' + prefix + u'\x1f' + number;
}

QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// An invoice header's rate in SQL (F the header, none when missing): TRM
// when not zero, else 1.
const QString kInvoiceRate = QStringLiteral("(CASE WHEN F.TRM IS NULL OR F.TRM = 0 THEN 1 ELSE F.TRM END)");

// A concept counts negative when its side is "D", positive otherwise.
double signedValue(double value, const QString& side)
{
    return side == QLatin1String("D") ? -value : value;
}

} // namespace

// Closed leaves the switch and shares the final text. There is no default branch, so a compiler
// that checks enum switches can point out a kind added later without a name.
QString KindName(Kind kind)
{
    switch (kind) {
    case Kind::General:
        return QStringLiteral("General");
    case Kind::ReteIva:
        return QStringLiteral("ReteIva");
    case Kind::ReteIca:
        return QStringLiteral("ReteIca");
    case Kind::ReteFuente:
        return QStringLiteral("ReteFuente");
    case Kind::Resumen:
        return QStringLiteral("Resumen");
    case Kind::Closed:
        break;
    }
    return QStringLiteral("Otros");
}

// Buttons count from 1 in the order of the question, so 2 is ReteIca and 3 is ReteIva. The mapping
// is written out because a cast from the button number would swap those two. Any other number,
// such as 0, gives Closed.
Kind KindOfAnswer(int button)
{
    // The question offers "General", "ReteIca", "ReteIva", "ReteFuente",
    // "Resumen"; the kinds number ReteIva before ReteIca.
    switch (button) {
    case 1:
        return Kind::General;
    case 2:
        return Kind::ReteIca;
    case 3:
        return Kind::ReteIva;
    case 4:
        return Kind::ReteFuente;
    case 5:
        return Kind::Resumen;
    default:
        return Kind::Closed;
    }
}

// When this is false, Read returns right after the by-rate figures and leaves the documents and
// totals empty.
bool PrintsDocuments(Kind kind)
{
    return kind != Kind::Resumen;
}

bool PrintsVatByRate(Kind kind)
{
    return kind == Kind::General || kind == Kind::Resumen;
}

// These kinds make Read load a set of concept codes; for the others the set stays empty, which
// sends every concept to the kind's column.
bool IsWithholdingKind(Kind kind)
{
    return kind == Kind::ReteIva || kind == Kind::ReteIca || kind == Kind::ReteFuente;
}

namespace {

// The rate of each return of the period by its key: its own TRM, else the
// TRM of the invoice it names (FACTURA); none (1) for a return in the
// primary currency.
QHash<QString, double> ReturnRates(data::Connection& year, const QDate& from, const QDate& to)
{
    data::Store& store = *year.store();
    QHash<QString, double> rates;
    QHash<QString, double> invoiceRate;
    store.executeRows(
        QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, TRM, FACTURA FROM TBLDEVCB WHERE FECHA >= ? AND FECHA <= ?"),
        {from, to}, [&](const QSqlQuery& q) {
            const QString key = keyOf(true, text(q, 0), text(q, 1), text(q, 2));
            // The return's own rate wins, and the invoice is then not looked up at all.
            if (q.value(3).toDouble() != 0) {
                rates.insert(key, q.value(3).toDouble());
                return;
            }
            // The invoice's source, prefix and number as one text, each
            // in its width.
            const QString invoice = q.value(4).toString();
            // Trimming is only for this test. The text itself stays as stored, because the pieces
            // below are cut by position: "01A 000123" gives source "01", prefix "A" and number
            // "000123", and a trimmed leading blank would shift them all.
            if (invoice.trimmed().isEmpty())
                return;
            auto known = invoiceRate.constFind(invoice);
            // Several returns can name the same invoice, so each invoice is queried once. A
            // missing invoice is remembered too, with rate 0, and is not searched for again.
            if (known == invoiceRate.constEnd()) {
                double rate = 0;
                store.executeRows(QStringLiteral("SELECT TRM FROM TBLFACCB WHERE FNTEFAC = ? AND PREFFAC = ? AND "
                                                 "CBTEFAC = ?"),
                                  {invoice.mid(0, 2).trimmed(), invoice.mid(2, 2).trimmed(),
                                   invoice.mid(4, 6).trimmed()},
                                  [&](const QSqlQuery& r) { rate = r.value(0).toDouble(); });
                known = invoiceRate.insert(invoice, rate);
            }
            // A rate of 0 is not stored; the reader's default of 1 then applies.
            if (*known != 0)
                rates.insert(key, *known);
        });
    return rates;
}

} // namespace

Listing Read(data::Connection& year, const QDate& from, const QDate& to, Kind kind)
{
    data::Store& store = *year.store();
    const data::Dialect& dialect = store.dialect();
    Listing listing;

    // Each return's rate: its own, else the rate of the invoice it returns.
    const QHash<QString, double> returnRate = ReturnRates(year, from, to);
    const auto rateOfReturn = [&](const QString& source, const QString& prefix, const QString& number) {
        return returnRate.value(keyOf(true, source, prefix, number), 1.0);
    };

    // These sums go by the date on the lines, not on the headers, and do not depend on the
    // document rows. Sales lines count only with VAT above 0, and a line without a header is kept
    // by the outer join at rate 1.
    if (PrintsVatByRate(kind)) {
        // The sales by rate in the primary currency: each line by its
        // invoice's rate.
        store.executeRows(QStringLiteral("SELECT SUM(I.VTIVFAC * ") + kInvoiceRate + QStringLiteral("), I.PIVAFAC, "
                                         "SUM(I.VTVTFAC * ") + kInvoiceRate + QStringLiteral(") FROM TBLFACIT I "
                                         "LEFT OUTER JOIN TBLFACCB F ON F.FNTEFAC = I.FNTEFAC AND "
                                         "F.PREFFAC = I.PREFFAC AND F.CBTEFAC = I.CBTEFAC "
                                         "WHERE I.FECHFAC >= ? AND I.FECHFAC <= ? AND I.VTIVFAC > 0 "
                                         "GROUP BY I.PIVAFAC ORDER BY I.PIVAFAC"),
                          {from, to}, [&](const QSqlQuery& q) {
                              listing.byRate.append({int(q.value(1).toDouble()), QStringLiteral("Ventas"),
                                                     q.value(2).toDouble(), q.value(0).toDouble()});
                          });
        // The returns' by each return's rate.
        QMap<double, std::pair<double, double>> returns; // VAT rate -> value, VAT
        // Grouped by document as well as by VAT rate, because each return has its own exchange
        // rate and has to be converted before summing. Returns of 100 at rate 1 and 10 at rate
        // 4000, both with 19 percent VAT, add up to 40100. The amounts stay positive here, unlike
        // in the document rows; the map lists them by ascending VAT rate.
        store.executeRows(QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, PIVADEV, SUM(VTIVDEV), SUM(VTVTDEV) "
                                         "FROM TBLDEVIT WHERE FECHA >= ? AND FECHA <= ? "
                                         "GROUP BY FUENTE, PREFIJO, CBNTE, PIVADEV"),
                          {from, to}, [&](const QSqlQuery& q) {
                              const double rate = rateOfReturn(text(q, 0), text(q, 1), text(q, 2));
                              auto& sums = returns[q.value(3).toDouble()];
                              sums.first += q.value(5).toDouble() * rate;
                              sums.second += q.value(4).toDouble() * rate;
                          });
        for (auto it = returns.cbegin(); it != returns.cend(); ++it)
            listing.byRate.append(
                {int(it.key()), QStringLiteral("Devoluciones"), it.value().first, it.value().second});
    }
    if (!PrintsDocuments(kind))
        return listing;

    // The kind's concepts: invoicing concepts of its withholding class.
    QSet<QString> kindCodes;
    // The class is the kind's enum number less one, so changing the order of Kind would load
    // another class's concepts.
    if (IsWithholdingKind(kind))
        store.executeRows(QStringLiteral("SELECT CDGOIMP FROM TBLIMPTO WHERE TIPOIMP = ? AND TPRTIMP = ?"),
                          {QStringLiteral("F"), QString::number(int(kind) - 1)},
                          [&](const QSqlQuery& q) { kindCodes.insert(text(q, 0)); });

    // The documents: invoices, then returns negated, ordered together by
    // their key (a union orders by the position of its columns). A return
    // takes its rate from ReturnRates.
    const QString invoiceKey = dialect.concat(dialect.concat(QStringLiteral("F.FNTEFAC"), QStringLiteral("F.PREFFAC")),
                                              QStringLiteral("F.CBTEFAC"));
    const QString returnKey = dialect.concat(dialect.concat(QStringLiteral("D.FUENTE"), QStringLiteral("D.PREFIJO")),
                                             QStringLiteral("D.CBNTE"));
    // Holds positions, not pointers, since the list can move its rows in memory while it grows.
    QHash<QString, int> rowOf;
    // The date range is bound twice, once for each part of the union. The order is source, prefix
    // and number, and with equal ones the invoice comes before the return, as "F" sorts after "D"
    // and the type is descending.
    store.executeRows(
        QStringLiteral("SELECT 'F', F.FECHFAC, C.NOMBCLI, F.CDGOCLI, F.FNTEFAC, F.PREFFAC, F.CBTEFAC, ") + invoiceKey +
            QStringLiteral(", F.SUBTFAC, F.VTDSFAC, F.VTIVFAC, F.SUBTFAC - F.VTDSFAC + F.VTIVFAC, F.TRM, F.DETFAC, "
                           "S.DESCFTE FROM TBLFACCB F LEFT OUTER JOIN TBLCLICB C ON C.CDGOCLI = F.CDGOCLI "
                           "LEFT OUTER JOIN TBLPARFT S ON S.CDGOFTE = F.FNTEFAC "
                           "WHERE F.FECHFAC >= ? AND F.FECHFAC <= ? "
                           "UNION ALL "
                           "SELECT 'D', D.FECHA, C.NOMBCLI, D.CDGOCLI, D.FUENTE, D.PREFIJO, D.CBNTE, ") +
            returnKey +
            QStringLiteral(", -D.SUBTOTAL, -D.VTDSDEV, -D.VTIVDEV, -(D.SUBTOTAL - D.VTDSDEV + D.VTIVDEV), 0, '', "
                           "S.DESCFTE FROM TBLDEVCB D LEFT OUTER JOIN TBLCLICB C ON C.CDGOCLI = D.CDGOCLI "
                           "LEFT OUTER JOIN TBLPARFT S ON S.CDGOFTE = D.FUENTE "
                           "WHERE D.FECHA >= ? AND D.FECHA <= ? "
                           "ORDER BY 5, 6, 7, 1 DESC"),
        {from, to, from, to}, [&](const QSqlQuery& q) {
            DocumentRow row;
            row.isReturn = q.value(0).toString() == QLatin1String("D");
            row.date = q.value(1).toDate();
            row.name = text(q, 2);
            if (row.isReturn)
                row.name += QStringLiteral(" ** DEVOLUCION **");
            row.customer = text(q, 3);
            row.source = text(q, 4);
            row.prefix = text(q, 5);
            row.number = text(q, 6);
            row.document = text(q, 7);
            row.storedDiscounts = q.value(9).toDouble();
            row.storedVat = q.value(10).toDouble();
            row.storedTotal = q.value(11).toDouble();
            const double trm = q.value(12).toDouble();
            // The return part of the union selects 0 as its rate, so a return's has to come from
            // the lookup. An invoice whose TRM is null or 0 counts at 1.
            row.rate = row.isReturn ? rateOfReturn(row.source, row.prefix, row.number) : trm != 0 ? trm : 1;
            const QString detail = text(q, 13);
            // Either of the two texts marks the document as annulled. This only sets the flag; the
            // totals at the end do not look at it.
            row.annulled = detail == QLatin1String("Anulado") || detail == QLatin1String("*** ANULADO ***");
            row.sourceName = text(q, 14);
            // The stored amounts stay in the document's currency beside the converted ones: a
            // stored VAT of 19 at rate 4000 gives 76000.
            row.discounts = row.storedDiscounts * row.rate;
            row.vat = row.storedVat * row.rate;
            row.total = row.storedTotal * row.rate;
            // The size before the append is the position this row is about to take, so the two
            // lines must stay in this order.
            rowOf.insert(keyOf(row.isReturn, row.source, row.prefix, row.number), int(listing.documents.size()));
            listing.documents.append(row);
        });
    // Without documents the remaining queries have no row to add to. By-rate figures already
    // gathered are still returned.
    if (listing.documents.isEmpty())
        return listing;

    // Expects source, prefix and number in the first three columns. It gives null when the
    // document is not listed, for example when a line's date lies in the range but its header's
    // does not. The pointer holds only while no row is added to the list.
    const auto rowFor = [&](bool isReturn, const QSqlQuery& q) -> DocumentRow* {
        const auto it = rowOf.constFind(keyOf(isReturn, text(q, 0), text(q, 1), text(q, 2)));
        return it == rowOf.constEnd() ? nullptr : &listing.documents[*it];
    };

    // The class amounts of the period's lines; a return's from its own
    // lines, negated.
    struct Lines
    {
        // Each statement takes exactly two bound dates, from and to, and begins with the three key
        // columns that rowFor reads.
        const char* sql;
        // Chooses both the key's type letter and the sign, since the return tables are read here
        // with their amounts as stored.
        bool isReturn;
    };
    const Lines classLines[] = {
        {"SELECT FNTEFAC, PREFFAC, CBTEFAC, GRAVAME, SUM(VTVTFAC), SUM(VTDSFAC) FROM TBLFACIT "
         "WHERE FECHFAC >= ? AND FECHFAC <= ? GROUP BY FNTEFAC, PREFFAC, CBTEFAC, GRAVAME",
         false},
        {"SELECT FUENTE, PREFIJO, CBNTE, GRAVAME, SUM(VTVTDEV), SUM(VTDSDEV) FROM TBLDEVIT "
         "WHERE FECHA >= ? AND FECHA <= ? GROUP BY FUENTE, PREFIJO, CBNTE, GRAVAME",
         true},
    };
    for (const Lines& lines : classLines)
        store.executeRows(QLatin1String(lines.sql), {from, to}, [&](const QSqlQuery& q) {
            DocumentRow* row = rowFor(lines.isReturn, q);
            if (!row)
                return;
            const double sign = lines.isReturn ? -1 : 1;
            const double sale = sign * q.value(4).toDouble(), discount = sign * q.value(5).toDouble();
            const QString taxClass = text(q, 3);
            // The class is net of discount while gross is not: a "G" line of 1000 with discount
            // 100 at rate 1 adds 900 to taxed and 1000 to gross, and the same line on a return
            // takes both away.
            double* amount = taxClass == QLatin1String("G")   ? &row->taxed
                             : taxClass == QLatin1String("E") ? &row->exempt
                             : taxClass == QLatin1String("X") ? &row->excluded
                                                              : nullptr;
            // A line of any other class counts nowhere, not even in gross.
            if (!amount)
                return;
            *amount += (sale - discount) * row->rate;
            row->gross += sale * row->rate;
        });

    // The VAT check: every line of the document, whatever its date.
    const Lines vatLines[] = {
        {"SELECT I.FNTEFAC, I.PREFFAC, I.CBTEFAC, SUM(I.VTIVFAC) FROM TBLFACIT I WHERE EXISTS (SELECT 1 FROM "
         "TBLFACCB F WHERE F.FNTEFAC = I.FNTEFAC AND F.PREFFAC = I.PREFFAC AND F.CBTEFAC = I.CBTEFAC AND "
         "F.FECHFAC >= ? AND F.FECHFAC <= ?) GROUP BY I.FNTEFAC, I.PREFFAC, I.CBTEFAC",
         false},
        {"SELECT I.FUENTE, I.PREFIJO, I.CBNTE, SUM(I.VTIVDEV) FROM TBLDEVIT I WHERE EXISTS (SELECT 1 FROM "
         "TBLDEVCB D WHERE D.FUENTE = I.FUENTE AND D.PREFIJO = I.PREFIJO AND D.CBNTE = I.CBNTE AND "
         "D.FECHA >= ? AND D.FECHA <= ?) GROUP BY I.FUENTE, I.PREFIJO, I.CBNTE",
         true},
    };
    // Positions of the rows that have lines, so that the loop below can find those without.
    QSet<int> checked;
    for (const Lines& lines : vatLines)
        store.executeRows(QLatin1String(lines.sql), {from, to}, [&](const QSqlQuery& q) {
            if (DocumentRow* row = rowFor(lines.isReturn, q)) {
                const double linesVat = (lines.isReturn ? -1 : 1) * q.value(3).toDouble() * row->rate;
                // The statements group by document, so a row comes up once and is assigned, not
                // added to. The lines are converted at the row's own rate before comparing: lines
                // of 190 against a header of 200 at rate 1 give -10, and for a return with the
                // same amounts +10.
                row->vatDifference = linesVat - row->vat;
                // The distance from the start of the list is the row's position, which is what the
                // loop below tests.
                checked.insert(int(row - listing.documents.data()));
            }
        });
    // A document without lines: its whole VAT is the difference.
    for (int i = 0; i < listing.documents.size(); ++i)
        if (!checked.contains(i))
            listing.documents[i].vatDifference = -listing.documents[i].vat;

    // The additional concepts: those with no VAT of their own go to Otros
    // unless they are the kind's; the kind's (every one when the kind has
    // none) to its own column.
    const Lines conceptRows[] = {
        {"SELECT A.FNTEFAC, A.PREFFAC, A.CBTEFAC, A.CDGOCON, A.VALOR, A.DBCRIMP, A.PIVACON FROM TBLFACAD A "
         "WHERE EXISTS (SELECT 1 FROM TBLFACCB F WHERE F.FNTEFAC = A.FNTEFAC AND F.PREFFAC = A.PREFFAC AND "
         "F.CBTEFAC = A.CBTEFAC AND F.FECHFAC >= ? AND F.FECHFAC <= ?)",
         false},
        {"SELECT A.FUENTE, A.PREFIJO, A.CBNTE, A.CDGOCON, A.VALOR, A.DBCRIMP, A.PIVACON FROM TBLDEVAD A "
         "WHERE EXISTS (SELECT 1 FROM TBLDEVCB D WHERE D.FUENTE = A.FUENTE AND D.PREFIJO = A.PREFIJO AND "
         "D.CBNTE = A.CBNTE AND D.FECHA >= ? AND D.FECHA <= ?)",
         true},
    };
    for (const Lines& lines : conceptRows)
        store.executeRows(QLatin1String(lines.sql), {from, to}, [&](const QSqlQuery& q) {
            DocumentRow* row = rowFor(lines.isReturn, q);
            if (!row)
                return;
            // The two signs multiply: 100 on side "D" counts -100 on an invoice and +100 on a
            // return.
            const double value = (lines.isReturn ? -1 : 1) * signedValue(q.value(4).toDouble(), text(q, 5));
            const bool ofKind = kindCodes.contains(text(q, 3));
            // The two tests are independent. With an empty code set, a concept without VAT goes to
            // both columns; with codes loaded, one of the kind's goes only to kindConcepts, and
            // one that has VAT and is not of the kind goes to neither.
            if (q.value(6).toDouble() == 0 && !ofKind)
                row->others += value;
            if (ofKind || kindCodes.isEmpty())
                row->kindConcepts += value;
        });

    // Runs last, once the class amounts, VAT differences and concepts are all in the rows. Returns
    // are negative in them, so plain adding gives figures net of returns.
    for (const DocumentRow& row : std::as_const(listing.documents)) {
        listing.gross += row.gross;
        listing.discounts += row.discounts;
        listing.vat += row.vat;
        listing.others += row.others;
        listing.total += row.total;
        listing.taxedTotal += row.taxed;
        listing.vatDifferences += row.vatDifference;
        listing.taxed += row.taxed;
        listing.exempt += row.exempt;
        listing.excluded += row.excluded;
        // Rows are picked by the sign of their total and added as they stand, so the returns
        // figure comes out negative. These amounts are also part of the general totals above, not
        // an addition to them.
        if (row.total < 0) {
            listing.returns += row.total;
            listing.returnDiscounts += row.discounts;
        }
    }
    return listing;
}

} // namespace zav::SalesVatListing
