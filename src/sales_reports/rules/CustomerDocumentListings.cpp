/*
 * Reads the orders, remissions, pending remissions, invoices and returns of a period into one
 * shape: customers, their documents and the documents' lines. Each listing first runs a header
 * statement that creates customers and documents, then a line statement whose rows find their
 * document through a key, and last calls finish, which drops what is not wanted and sums the rest.
 * Headers must come first and finish last, because the key index is filled by the former and
 * emptied by the latter. Both statements have to select by the same period and customer.
 */
#include "sales_reports/rules/CustomerDocumentListings.h"

#include "platform/data/Connection.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"

#include <QHash>
#include <QSqlQuery>
#include <functional>

namespace zav::CustomerDocumentListings {

namespace {

// Trimming matters beyond looks: keys are built from header and line rows alike, and padding in
// only one of them would keep a line from finding its document. A NULL field becomes an empty
// string.
QString text(const QSqlQuery& q, int i)
{
    return q.value(i).toString().trimmed();
}

// Serves as the printed number and as the lookup key. Source FV, prefix A and number 12 give
// "FV-A-12"; an empty prefix leaves two dashes together, "FV--12".
QString joined(const QString& source, const QString& prefix, const QString& number)
{
    return source + u'-' + prefix + u'-' + number;
}

// The documents of the range as the listing's header statement gives them,
// in customer order; their index by key for the lines that follow.
struct Reading
{
    Listing listing;
    QHash<QString, QPair<int, int>> at; // key -> (customer, document)

    // Finds the document a line belongs to, or null when no header with that key was read. The
    // pointer leads into a list that add can reallocate, so use it at once and don't keep it
    // across further adds.
    Document* document(const QString& key)
    {
        const auto it = at.constFind(key);
        return it == at.constEnd() ? nullptr : &listing.customers[it->first].documents[it->second];
    }
    void add(const QString& key, const QString& customer, const QString& name, const Document& document)
    {
        // A customer is opened whenever the code differs from the last one, so header rows must
        // arrive sorted by customer. Rows for A, A, B give two customers; A, B, A would give
        // three, with A split in two.
        if (listing.customers.isEmpty() || listing.customers.last().code != customer)
            listing.customers.append({customer, name, {}, 0});
        Customer& c = listing.customers.last();
        // The position is taken before the append, when the size is still the index the document
        // is about to get. For the rows A, A, B the entries are (0,0), (0,1) and (1,0).
        at.insert(key, {int(listing.customers.size()) - 1, int(c.documents.size())});
        c.documents.append(document);
    }
    // Drops the documents keep refuses and the customers left empty, and
    // sums what remains.
    void finish(const std::function<bool(const Document&)>& keep)
    {
        // Runs once, after every document has its total, since the sums read d.total and the
        // listing's total is added to rather than reset. An empty keep accepts every document. If
        // a customer has documents of 100 and 50 and the second is refused, both its total and its
        // share of the listing's are 100.
        QList<Customer> kept;
        for (Customer& c : listing.customers) {
            QList<Document> documents;
            c.total = 0;
            for (const Document& d : std::as_const(c.documents))
                if (!keep || keep(d)) {
                    documents.append(d);
                    c.total += d.total;
                }
            c.documents = documents;
            if (!c.documents.isEmpty()) {
                kept.append(c);
                listing.total += c.total;
            }
        }
        listing.customers = kept;
        // Dropping documents shifts the positions, so the index no longer holds and is emptied.
        at.clear();
    }
};

// An invoice is billed once its confirmed save posted it, with its voucher
// header: one whose save never completed has its lines stored and nothing
// posted, and no listing of what was billed counts it.
const QString kPostedInvoice =
    QStringLiteral("AND EXISTS (SELECT 1 FROM TBLKONDC K WHERE K.FNTEDCT = a.FNTEFAC AND K.PREFDCT = a.PREFFAC AND "
                   "K.CBTEDCT = a.CBTEFAC)");

// The header statement of a listing: its fixed lines, the period bound and
// the customer's line switched on when one is given; postedOnly, the
// invoices' listing, keeps only the posted ones.
data::SqlFragment headerStatement(const QString& select, const QString& table, const QString& dateField,
                                  const QString& order, const Selection& selection, bool postedOnly = false)
{
    // The left join keeps documents whose customer has no record, with an empty name. Both period
    // bounds are inclusive. The order passed in has to begin with the customer code, or
    // Reading::add would split customers.
    data::QueryTemplate t{
        select,
        QStringLiteral("FROM ") + table + QStringLiteral(" a"),
        "LEFT OUTER JOIN TBLCLICB C ON a.CDGOCLI = C.CDGOCLI",
        QStringLiteral("WHERE a.") + dateField + QStringLiteral(" >= :FechaIni"),
        QStringLiteral("AND a.") + dateField + QStringLiteral(" <= :FechaFin"),
        data::QueryTemplate::slot(QStringLiteral("cliente"), QStringLiteral("AND a.CDGOCLI = :Cliente")),
        data::QueryTemplate::slot(QStringLiteral("contabilizada"), kPostedInvoice),
        QStringLiteral("ORDER BY ") + order};
    t.bind(QStringLiteral("FechaIni"), selection.from).bind(QStringLiteral("FechaFin"), selection.to);
    // A blank customer code, spaces included, means all customers: the slot stays off and nothing
    // is bound for it.
    if (!selection.customer.trimmed().isEmpty())
        t.on(QStringLiteral("cliente"), {{QStringLiteral("Cliente"), selection.customer.trimmed()}});
    if (postedOnly)
        t.on(QStringLiteral("contabilizada"));
    return t.statement();
}

// The condition that ties a line statement (alias I) to the headers the
// listing selected (alias a), with the header statement's values.
struct LinesOfHeaders
{
    QString exists;
    QVariantList values;
};

LinesOfHeaders linesOf(const QString& table, const QString& dateField, const QString& join, const Selection& selection)
{
    // The placeholders are positional, so the values must be listed in the order the text names
    // them: from, to and then the customer if there is one. A caller that adds a placeholder of
    // its own ahead of this condition has to put its value first. EXISTS, unlike a join, never
    // repeats a line.
    LinesOfHeaders l;
    l.exists = QStringLiteral("EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" a WHERE ") + join +
               QStringLiteral(" AND a.") + dateField + QStringLiteral(" >= ? AND a.") + dateField +
               QStringLiteral(" <= ?");
    l.values = {selection.from, selection.to};
    // Same test and trimming as in headerStatement, so that lines and headers cover the same
    // customers.
    if (!selection.customer.trimmed().isEmpty()) {
        l.exists += QStringLiteral(" AND a.CDGOCLI = ?");
        l.values << selection.customer.trimmed();
    }
    l.exists += u')';
    return l;
}

const QString kRemissionJoin = QStringLiteral("a.FUENTE = I.FUENTE AND a.PREFIJO = I.PREFIJO AND a.CBNTE = I.CBNTE");

Reading readRemissions(data::Store& store, const Selection& selection)
{
    Reading r;
    const data::SqlFragment header = headerStatement(
        QStringLiteral("SELECT a.FUENTE, a.PREFIJO, a.CBNTE, a.FECHA, a.CDGOCLI, a.CDGORPV, a.ZONA, a.SUBTREM, "
                       "C.NOMBCLI"),
        QStringLiteral("TBLREMCB"), QStringLiteral("FECHA"), QStringLiteral("a.CDGOCLI, a.FUENTE, a.PREFIJO, a.CBNTE"),
        selection);
    store.executeRows(header.sql, header.values, [&](const QSqlQuery& q) {
        Document d;
        d.number = joined(text(q, 0), text(q, 1), text(q, 2));
        d.date = q.value(3).toDate();
        d.salesman = text(q, 5);
        d.zone = text(q, 6);
        // The header's subtotal stands as the total in Remissions; PendingRemissions replaces it.
        d.total = q.value(7).toDouble();
        r.add(d.number, text(q, 4), text(q, 8), d);
    });
    return r;
}

} // namespace

Listing CustomerOrders(data::Connection& year, const Selection& selection)
{
    data::Store& store = *year.store();
    Reading r;
    const data::SqlFragment header = headerStatement(
        QStringLiteral("SELECT a.NUMEPDC, a.CDGOCLI, a.FECHPDC, a.CDGORPV, a.ZONAPDC, a.VLR_BRUTO, a.VLR_IVA, "
                       "a.VLR_DSCTO, C.NOMBCLI"),
        QStringLiteral("TBLPDCCB"), QStringLiteral("FECHPDC"), QStringLiteral("a.CDGOCLI, a.NUMEPDC"), selection);
    store.executeRows(header.sql, header.values, [&](const QSqlQuery& q) {
        Document d;
        d.number = text(q, 0);
        d.date = q.value(2).toDate();
        d.salesman = text(q, 3);
        d.zone = text(q, 4);
        d.gross = q.value(5).toDouble();
        // With gross 1000, VAT 190 and discount 100 the total is 1090. It comes from the header,
        // and the lines work out theirs by the same sum without feeding it.
        d.total = d.gross + q.value(6).toDouble() - q.value(7).toDouble();
        r.add(d.number, text(q, 1), text(q, 8), d);
    });
    const LinesOfHeaders l = linesOf(QStringLiteral("TBLPDCCB"), QStringLiteral("FECHPDC"),
                                     QStringLiteral("a.NUMEPDC = I.NUMEPDC"), selection);
    // Lines reach their document through the index, so this order need not match the headers'
    // order by customer; it only settles how the lines follow each other within one order.
    store.executeRows(QStringLiteral("SELECT I.NUMEPDC, I.CDGOINV, V.DESCMIN, I.CAPDPDC, I.VUNIPDC, I.PODSPDC, "
                                     "I.PIVAPDC, I.VLR_BRUTO, I.VLR_IVA, I.VLR_DSCTO FROM TBLPDCIT I "
                                     "LEFT OUTER JOIN TBLINVCB V ON V.CDGOINV = I.CDGOINV WHERE ") +
                          l.exists + QStringLiteral(" ORDER BY I.NUMEPDC, I.CDGOCLI, I.CDGOINV, I.SEQUPDC"),
                      l.values, [&](const QSqlQuery& q) {
                          // The 0 before the line total fills the place where Returns puts the
                          // line's VAT amount; the other listings leave it at zero.
                          if (Document* d = r.document(text(q, 0)))
                              d->lines.append({text(q, 1), text(q, 2), q.value(3).toDouble(), q.value(4).toDouble(),
                                               q.value(5).toDouble(), q.value(6).toDouble(), 0,
                                               q.value(7).toDouble() + q.value(8).toDouble() - q.value(9).toDouble()});
                      });
    // No condition is given, so orders without lines stay in the listing.
    r.finish({});
    return r.listing;
}

Listing Remissions(data::Connection& year, const Selection& selection)
{
    data::Store& store = *year.store();
    Reading r = readRemissions(store, selection);
    const LinesOfHeaders l = linesOf(QStringLiteral("TBLREMCB"), QStringLiteral("FECHA"), kRemissionJoin, selection);
    store.executeRows(QStringLiteral("SELECT I.FUENTE, I.PREFIJO, I.CBNTE, I.CDGOINV, I.DESCREM, I.CANSREM, "
                                     "I.VUVTREM, I.PDESREM, I.PIVAREM, I.VTVTREM FROM TBLREMIT I WHERE ") +
                          l.exists + QStringLiteral(" ORDER BY I.FUENTE, I.PREFIJO, I.CBNTE"),
                      l.values, [&](const QSqlQuery& q) {
                          if (Document* d = r.document(joined(text(q, 0), text(q, 1), text(q, 2))))
                              d->lines.append({text(q, 3), text(q, 4), q.value(5).toDouble(), q.value(6).toDouble(),
                                               q.value(7).toDouble(), q.value(8).toDouble(), 0, q.value(9).toDouble()});
                      });
    // The invoices made from each remission: named by their header or by
    // any of their lines.
    for (Customer& c : r.listing.customers)
        for (Document& d : c.documents) {
            // Invoices are matched by the remission number without dashes: "RM-A-12" is looked for
            // as "RMA12". The copy keeps d.number itself intact for printing.
            const QString key = QString(d.number).remove(u'-');
            // Runs once for each remission, with the key bound twice, for the header and for the
            // lines. The EXISTS over the lines returns an invoice once even if several of its
            // lines name the remission. There is no date bound, so an invoice issued after the
            // period still shows.
            store.executeRows(
                QStringLiteral("SELECT a.FNTEFAC, a.PREFFAC, a.CBTEFAC, a.FECHFAC, a.SUBTFAC, a.VTIVFAC, a.VTDSFAC "
                               "FROM TBLFACCB a WHERE (a.NUMREMI = ? OR EXISTS (SELECT 1 FROM TBLFACIT I WHERE "
                               "I.FNTEFAC = a.FNTEFAC AND I.PREFFAC = a.PREFFAC AND I.CBTEFAC = a.CBTEFAC AND "
                               "I.NUMREMI = ?)) ") +
                    kPostedInvoice + QStringLiteral(" ORDER BY a.FNTEFAC, a.PREFFAC, a.CBTEFAC"),
                {key, key}, [&](const QSqlQuery& q) {
                    // Writing to d here is sound because all documents are already in place and no
                    // list of them grows during this loop.
                    d.invoices.append({text(q, 0), text(q, 1), text(q, 2), q.value(3).toDate(), q.value(4).toDouble(),
                                       q.value(5).toDouble(), q.value(6).toDouble()});
                });
        }
    r.finish({});
    return r.listing;
}

Listing PendingRemissions(data::Connection& year, const Selection& selection)
{
    data::Store& store = *year.store();
    Reading r = readRemissions(store, selection);
    const LinesOfHeaders l = linesOf(QStringLiteral("TBLREMCB"), QStringLiteral("FECHA"), kRemissionJoin, selection);
    // Only lines with something left to invoice are read, so a remission invoiced in full ends up
    // with no lines.
    store.executeRows(QStringLiteral("SELECT I.FUENTE, I.PREFIJO, I.CBNTE, I.CDGOINV, I.DESCREM, "
                                     "I.CANSREM - I.CANSFAC, I.VUVTREM, I.PDESREM, I.PIVAREM FROM TBLREMIT I "
                                     "WHERE I.CANSREM - I.CANSFAC > 0 AND ") +
                          l.exists + QStringLiteral(" ORDER BY I.FUENTE, I.PREFIJO, I.CBNTE"),
                      l.values, [&](const QSqlQuery& q) {
                          if (Document* d = r.document(joined(text(q, 0), text(q, 1), text(q, 2)))) {
                              // With 10 units sent, 4 invoiced and a price of 500, 6 are pending,
                              // worth 3000. The discount and VAT percentages travel with the line
                              // but don't enter its value.
                              const double pending = q.value(5).toDouble(), price = q.value(6).toDouble();
                              d->lines.append({text(q, 3), text(q, 4), pending, price, q.value(7).toDouble(),
                                               q.value(8).toDouble(), 0, pending * price});
                          }
                      });
    // A remission's footer is the value still to invoice.
    for (Customer& c : r.listing.customers)
        for (Document& d : c.documents) {
            // Clears the header's subtotal first, as that covers the whole remission and not just
            // what is pending.
            d.total = 0;
            for (const Line& line : std::as_const(d.lines))
                d.total += line.total;
        }
    // Takes out the remissions with nothing pending, and with them the customers who have no
    // others.
    r.finish([](const Document& d) { return !d.lines.isEmpty(); });
    return r.listing;
}

Listing Invoices(data::Connection& year, const Selection& selection)
{
    data::Store& store = *year.store();
    Reading r;
    // No amount is selected here: an invoice's total is built up from its lines. The final true
    // limits the headers to posted invoices.
    const data::SqlFragment header = headerStatement(
        QStringLiteral("SELECT a.FNTEFAC, a.PREFFAC, a.CBTEFAC, a.FECHFAC, a.CDGOCLI, a.CDGORPV, a.ZONAFAC, C.NOMBCLI"),
        QStringLiteral("TBLFACCB"), QStringLiteral("FECHFAC"),
        QStringLiteral("a.CDGOCLI, a.FNTEFAC, a.PREFFAC, a.CBTEFAC"), selection, true);
    store.executeRows(header.sql, header.values, [&](const QSqlQuery& q) {
        Document d;
        d.number = joined(text(q, 0), text(q, 1), text(q, 2));
        d.date = q.value(3).toDate();
        d.salesman = text(q, 5);
        d.zone = text(q, 6);
        r.add(d.number, text(q, 4), text(q, 7), d);
    });
    // This condition doesn't repeat the posted test, so lines of unposted invoices are read as
    // well. They find no document under their key and are passed over below.
    const LinesOfHeaders l =
        linesOf(QStringLiteral("TBLFACCB"), QStringLiteral("FECHFAC"),
                QStringLiteral("a.FNTEFAC = I.FNTEFAC AND a.PREFFAC = I.PREFFAC AND a.CBTEFAC = I.CBTEFAC"), selection);
    store.executeRows(QStringLiteral("SELECT I.FNTEFAC, I.PREFFAC, I.CBTEFAC, I.CDGOINV, I.DESCFAC, I.CANSFAC, "
                                     "I.VUVTFAC, I.PDESFAC, I.PIVAFAC, I.VTVTFAC + I.VTIVFAC - I.VTDSFAC "
                                     "FROM TBLFACIT I WHERE ") +
                          l.exists + QStringLiteral(" ORDER BY I.FNTEFAC, I.PREFFAC, I.CBTEFAC"),
                      l.values, [&](const QSqlQuery& q) {
                          if (Document* d = r.document(joined(text(q, 0), text(q, 1), text(q, 2)))) {
                              d->lines.append({text(q, 3), text(q, 4), q.value(5).toDouble(), q.value(6).toDouble(),
                                               q.value(7).toDouble(), q.value(8).toDouble(), 0, q.value(9).toDouble()});
                              // Field 9 is already net of discount and includes VAT: 1000 + 190 -
                              // 100 adds 1090 to the invoice.
                              d->total += q.value(9).toDouble();
                          }
                      });
    // An invoice without lines would have nothing to total and is left out.
    r.finish([](const Document& d) { return !d.lines.isEmpty(); });
    return r.listing;
}

Listing Returns(data::Connection& year, const Selection& selection)
{
    data::Store& store = *year.store();
    Reading r;
    // The statement itself works out the total, subtotal less discount plus VAT, so 500 - 50 + 85
    // arrives as 535 in field 7.
    const data::SqlFragment header =
        headerStatement(QStringLiteral("SELECT a.FUENTE, a.PREFIJO, a.CBNTE, a.FECHA, a.CDGOCLI, a.CDGORPV, a.ZONA, "
                                       "a.SUBTOTAL - a.VTDSDEV + a.VTIVDEV, C.NOMBCLI"),
                        QStringLiteral("TBLDEVCB"), QStringLiteral("FECHA"),
                        QStringLiteral("a.CDGOCLI, a.FUENTE, a.PREFIJO, a.CBNTE"), selection);
    store.executeRows(header.sql, header.values, [&](const QSqlQuery& q) {
        Document d;
        d.number = joined(text(q, 0), text(q, 1), text(q, 2));
        d.date = q.value(3).toDate();
        d.salesman = text(q, 5);
        d.zone = text(q, 6);
        d.total = q.value(7).toDouble();
        r.add(d.number, text(q, 4), text(q, 8), d);
    });
    const LinesOfHeaders l =
        linesOf(QStringLiteral("TBLDEVCB"), QStringLiteral("FECHA"),
                QStringLiteral("a.FUENTE = I.FUENTE AND a.PREFIJO = I.PREFIJO AND a.CBNTE = I.CBNTE"), selection);
    store.executeRows(QStringLiteral("SELECT I.FUENTE, I.PREFIJO, I.CBNTE, I.CDGOINV, I.DESCDEV, I.CANTIDAD, "
                                     "I.VUVTDEV, I.PDESDEV, I.PIVADEV, I.VTIVDEV, I.VTVTDEV - I.VTDSDEV + I.VTIVDEV "
                                     "FROM TBLDEVIT I WHERE ") +
                          l.exists + QStringLiteral(" ORDER BY I.FUENTE, I.PREFIJO, I.CBNTE"),
                      l.values, [&](const QSqlQuery& q) {
                          // Here the line's VAT amount is filled in from field 9, and the line
                          // total follows from field 10.
                          if (Document* d = r.document(joined(text(q, 0), text(q, 1), text(q, 2))))
                              d->lines.append({text(q, 3), text(q, 4), q.value(5).toDouble(), q.value(6).toDouble(),
                                               q.value(7).toDouble(), q.value(8).toDouble(), q.value(9).toDouble(),
                                               q.value(10).toDouble()});
                      });
    // The same condition serves a second table because it only refers to the outer rows by the
    // alias I, which TBLDEVAD also takes below.
    const LinesOfHeaders c =
        linesOf(QStringLiteral("TBLDEVCB"), QStringLiteral("FECHA"),
                QStringLiteral("a.FUENTE = I.FUENTE AND a.PREFIJO = I.PREFIJO AND a.CBNTE = I.CBNTE"), selection);
    // The rows are only added up, so their order doesn't matter and none is asked for.
    store.executeRows(QStringLiteral("SELECT I.FUENTE, I.PREFIJO, I.CBNTE, I.VALOR, I.DBCRIMP FROM TBLDEVAD I WHERE ") +
                          c.exists,
                      c.values, [&](const QSqlQuery& q) {
                          if (Document* d = r.document(joined(text(q, 0), text(q, 1), text(q, 2)))) {
                              const double value = q.value(3).toDouble();
                              // Concepts marked D subtract and the others add: a D of 50 and
                              // another concept of 20 leave -30. The sum is kept apart in concepts
                              // and never enters d.total, nor the customer's total.
                              d->concepts += text(q, 4) == QLatin1String("D") ? -value : value;
                          }
                      });
    r.finish({});
    return r.listing;
}

} // namespace zav::CustomerDocumentListings
