/*
 * Turns a typed document range into filters with bound values and reads the selected headers as
 * keys or as stationery vouchers. The rules that choose a route, a note style or a prefix are
 * plain functions; the readers build a Filter, hand it to eachRow, and copy what they need from
 * the current row inside a lambda. Results therefore come in the order of the index tag.
 * FindSource turns a failed read into an empty answer, while exceptions in the other readers reach
 * the caller. The readers do not call IsComplete, so a blank field is bound as an empty text.
 */
#include "admin/rules/DocumentRangePrint.h"

#include "frame/posting/DocumentNumbering.h"
#include "partners/rules/PaymentVoucherRules.h"
#include "partners/rules/ReceiptPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <exception>

namespace zav::DocumentRange {

namespace {

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// Source, prefix (unless every prefix) and the two numbers, as the stored
// texts compare: the numbers as typed.
Filter rangeOf(const Request& request, const char* source, const char* prefix, const char* number)
{
    // For an invoice request with prefix "5" the text becomes "FNTEFAC = :fuente AND PREFFAC =
    // :prefijo AND CBTEFAC >= :primero AND CBTEFAC <= :ultimo", with "05" bound to prefijo. Column
    // names come from the callers' literals; what the user typed goes only into the values.
    Filter f;
    const QString n = QString::fromLatin1(number);
    f.text = QString::fromLatin1(source) + QStringLiteral(" = :fuente");
    f.values.insert(QStringLiteral("fuente"), trimmed(request.source));
    // Padding comes before the test for every prefix, so a typed "0" becomes "00" and also drops
    // the condition. An empty prefix stays empty and is compared as such; it does not mean every
    // prefix.
    const QString thePrefix = PrefixAsPrinted(request.prefix);
    if (!AllPrefixes(thePrefix)) {
        f.text += QStringLiteral(" AND ") + QString::fromLatin1(prefix) + QStringLiteral(" = :prefijo");
        f.values.insert(QStringLiteral("prefijo"), thePrefix);
    }
    f.text += QStringLiteral(" AND ") + n + QStringLiteral(" >= :primero AND ") + n + QStringLiteral(" <= :ultimo");
    f.values.insert(QStringLiteral("primero"), trimmed(request.first));
    f.values.insert(QStringLiteral("ultimo"), trimmed(request.last));
    return f;
}

// Starts with AND, so the filter must already hold a condition. The date column is the voucher
// headers' own, and both end days are included. The parameter names must differ from those of
// rangeOf, because inserting an existing name in the map would replace its value.
void addPeriod(Filter& f, const QDate& from, const QDate& to)
{
    f.text += QStringLiteral(" AND FECHDCT >= :inicio AND FECHDCT <= :fin");
    f.values.insert(QStringLiteral("inicio"), from);
    f.values.insert(QStringLiteral("fin"), to);
}

// The headers a filter selects on a table, in the order of its key tag.
template <class Visit>
void eachRow(data::Connection& companyYear, const QString& table, const QString& tag, const Filter& filter,
             Visit visit)
{
    // A missing table counts as one without rows: visit is not called and the readers return an
    // empty list.
    if (!companyYear.store()->hasTable(table))
        return;
    data::Table rows(&companyYear);
    rows.setTableName(table);
    rows.setIndexName(tag);
    rows.setReadOnly(true);
    rows.setFilter(filter.text, filter.values);
    rows.setFiltered(true);
    rows.open();
    // The visitor receives the table itself, standing on the current row. It must copy the values
    // out and leave the cursor where it is, or the walk would skip or repeat rows.
    for (rows.first(); !rows.eof(); rows.next())
        visit(rows);
}

// Trimming keeps the padding of stored codes out of the document keys and out of the keys given to
// lookUp.
QString text(data::Dataset& rows, const char* field)
{
    return rows.fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

double number(data::Dataset& rows, const char* field)
{
    return rows.fieldByName(QString::fromLatin1(field))->asFloat();
}

// One field of the row of a master found by its code; empty when the table
// or the row is missing.
QString lookUp(data::Connection& companyYear, const QString& table, const QString& keyField, const QString& key,
               const QString& field)
{
    // An empty key ends here, so a voucher without a party gets no name instead of the name of a
    // master row whose code is blank.
    if (key.isEmpty() || !companyYear.store()->hasTable(table))
        return QString();
    data::Query q(&companyYear);
    // Table and field names are this file's own constants; the key is bound.
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :clave").arg(field, table, keyField));
    q.bind(QStringLiteral("clave"), key);
    q.open();
    // Reads the first row found, so keyField should identify one row of the table.
    return q.isEmpty() ? QString() : q.fieldByName(field)->asString().trimmed();
}

// Shared by the payment vouchers, party notes, receipts and journal vouchers; invoices have a
// table and tag of their own.
const QString kVouchers = QStringLiteral("TBLKONDC");
const QString kVoucherTag = QStringLiteral("CMPBNTE");

DocumentKey voucherKey(data::Dataset& rows)
{
    return {text(rows, "FNTEDCT"), text(rows, "PREFDCT"), text(rows, "CBTEDCT")};
}

} // namespace

std::optional<Source> FindSource(data::Connection& companyYear, const QString& code)
{
    const QString wanted = code.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    try {
        if (!companyYear.store()->hasTable(QStringLiteral("TBLPARFT")))
            return std::nullopt;
        data::Query q(&companyYear);
        q.setSql(QStringLiteral("SELECT CDGOFTE, DESCFTE, CLASFTE FROM TBLPARFT WHERE CDGOFTE = :fuente"));
        q.bind(QStringLiteral("fuente"), wanted);
        q.open();
        if (q.isEmpty())
            return std::nullopt;
        // The code is taken from the row and not from the argument, so later filters use it as the
        // table spells it.
        return Source{q.fieldByName(QStringLiteral("CDGOFTE"))->asString().trimmed(),
                      q.fieldByName(QStringLiteral("DESCFTE"))->asString().trimmed(),
                      q.fieldByName(QStringLiteral("CLASFTE"))->asInteger()};
    } catch (const std::exception&) {
        // A failed read looks to the caller just like an unknown code; no error text is passed on.
        return std::nullopt;
    }
}

Route RouteOfClass(int sourceClass)
{
    // Class 2 and the default 0 of Source fall through to the journal vouchers, and so would a new
    // class until it gets a case here.
    switch (sourceClass) {
    case 1:
        return Route::PaymentVouchers;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return Route::PartyNotes;
    case 8:
        return Route::Invoices;
    case 9:
        return Route::CashReceipts;
    default:
        return Route::AccountingVouchers;
    }
}

std::optional<NoteStyle> NoteStyleOfClass(int sourceClass)
{
    // The cases below must stay the classes that RouteOfClass sends to PartyNotes. Classes 3 and 4
    // address a customer, 5 to 7 a supplier.
    const QString customer = QStringLiteral("Cliente:");
    const QString supplier = QStringLiteral("Proveedor:");
    switch (sourceClass) {
    case 3:
        return NoteStyle{QStringLiteral("NOTA DEBITO A CLIENTES"), customer, QStringLiteral("Cliente")};
    case 4:
        return NoteStyle{QStringLiteral("NOTA CREDITO A CLIENTES"), customer, QStringLiteral("Cliente")};
    case 5:
        return NoteStyle{QStringLiteral("COMPROBANTE DE COMPRAS A CREDITO"), supplier, QStringLiteral("Proveedor")};
    case 6:
        return NoteStyle{QStringLiteral("NOTA DEBITO A PROVEEDORES"), supplier, QStringLiteral("Proveedor")};
    case 7:
        return NoteStyle{QStringLiteral("NOTA CREDITO A PROVEEDORES"), supplier, QStringLiteral("Proveedor")};
    default:
        return std::nullopt;
    }
}

QString PrefixAsPrinted(const QString& typed)
{
    const QString prefix = typed.trimmed();
    // The test is on length, not on digits: "A" becomes "0A", while "12" and an empty prefix stay
    // as they are.
    return prefix.size() == 1 ? QStringLiteral("0") + prefix : prefix;
}

bool IsComplete(const Request& request)
{
    // The prefix is left out of the test because an empty one is a valid choice: it selects
    // documents stored without a prefix.
    return !request.source.trimmed().isEmpty() && !request.first.trimmed().isEmpty() &&
           !request.last.trimmed().isEmpty();
}

bool AllPrefixes(const QString& prefix)
{
    // Expects a prefix that PrefixAsPrinted has already padded; a bare "0" is not recognised here.
    return prefix.trimmed() == QLatin1String("00");
}

Filter VoucherFilter(const Request& request, bool inPeriod, const QDate& from, const QDate& to)
{
    // Without inPeriod the two dates are ignored, which lets ReceiptsOf pass null dates.
    Filter f = rangeOf(request, "FNTEDCT", "PREFDCT", "CBTEDCT");
    if (inPeriod)
        addPeriod(f, from, to);
    return f;
}

Filter InvoiceFilter(const Request& request)
{
    return rangeOf(request, "FNTEFAC", "PREFFAC", "CBTEFAC");
}

Filter AccountingVoucherFilter(const QString& source, const QDate& from, const QDate& to)
{
    // Holds no prefix condition, so the journal range covers the vouchers of every prefix whatever
    // the request says.
    Filter f;
    f.text = QStringLiteral("FECHDCT >= :inicio AND FECHDCT <= :fin AND FNTEDCT = :fuente");
    f.values = {{QStringLiteral("inicio"), from},
                {QStringLiteral("fin"), to},
                {QStringLiteral("fuente"), source.trimmed()}};
    return f;
}

QList<DocumentKey> DocumentsOf(data::Connection& companyYear, Layout layout, const Request& request,
                               const QDate& from, const QDate& to)
{
    QList<DocumentKey> keys;
    switch (layout) {
    case Layout::Invoice:
        eachRow(companyYear, QStringLiteral("TBLFACCB"), QStringLiteral("FACTURA"), InvoiceFilter(request),
                [&](data::Dataset& rows) {
                    keys << DocumentKey{text(rows, "FNTEFAC"), text(rows, "PREFFAC"), text(rows, "CBTEFAC")};
                });
        break;
    case Layout::AccountingVoucher: {
        // The number range is added here instead of through rangeOf because these numbers are
        // zero-filled first: "7" is bound as "000007". As texts, "7" would sort after "000010" and
        // the range would miss its documents.
        Filter f = AccountingVoucherFilter(request.source, from, to);
        f.text += QStringLiteral(" AND CBTEDCT >= :primero AND CBTEDCT <= :ultimo");
        f.values.insert(QStringLiteral("primero"), NormaliseManualNumber(request.first.trimmed()));
        f.values.insert(QStringLiteral("ultimo"), NormaliseManualNumber(request.last.trimmed()));
        eachRow(companyYear, kVouchers, kVoucherTag, f, [&](data::Dataset& rows) { keys << voucherKey(rows); });
        break;
    }
    // One reader serves the three layouts. The dates count for payment vouchers and party notes
    // and are ignored for receipts.
    case Layout::PaymentVoucherStationery:
    case Layout::PartyNote:
    case Layout::ReceiptStationery:
        eachRow(companyYear, kVouchers, kVoucherTag,
                VoucherFilter(request, layout != Layout::ReceiptStationery, from, to),
                [&](data::Dataset& rows) { keys << voucherKey(rows); });
        break;
    }
    return keys;
}

QList<StationeryVoucher> PaymentVouchersOf(data::Connection& companyYear, const Request& request, const QDate& from,
                                           const QDate& to, int valueDecimals)
{
    QList<StationeryVoucher> vouchers;
    // Uses the same filter, table and tag as DocumentsOf does for PaymentVoucherStationery, so
    // both give the same vouchers in the same order. Keep the two in step.
    eachRow(companyYear, kVouchers, kVoucherTag, VoucherFilter(request, true, from, to), [&](data::Dataset& rows) {
        StationeryVoucher v;
        v.key = voucherKey(rows);
        v.date = rows.fieldByName(QStringLiteral("FECHDCT"))->asDateTime().date();
        v.netValue = PaymentNetValue(number(rows, "SUDBDCT"), number(rows, "SUCRDCT"), number(rows, "OTCRDCT"),
                                     valueDecimals);
        // Runs one more query per voucher while the header table is still open on the same
        // connection. A supplier that is not found leaves the name empty and the voucher stays in
        // the list.
        v.partyName = lookUp(companyYear, QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"),
                             text(rows, "CLPRDCT"), QStringLiteral("NOMBPRV"));
        // The concept is kept as stored, without the trimming that text() gives the other fields.
        v.conceptText = rows.fieldByName(QStringLiteral("DESCDCT"))->asString();
        vouchers << v;
    });
    return vouchers;
}

QList<StationeryVoucher> ReceiptsOf(data::Connection& companyYear, const Request& request, int valueDecimals)
{
    QList<StationeryVoucher> receipts;
    eachRow(companyYear, kVouchers, kVoucherTag, VoucherFilter(request, false, {}, {}), [&](data::Dataset& rows) {
        StationeryVoucher v;
        v.key = voucherKey(rows);
        v.date = rows.fieldByName(QStringLiteral("FECHDCT"))->asDateTime().date();
        // Unlike the payment's net value, the receipt's also takes OTDBDCT, the third argument;
        // the order of the four amounts matters.
        v.netValue = ReceiptNetValue(number(rows, "SUDBDCT"), number(rows, "SUCRDCT"), number(rows, "OTDBDCT"),
                                     number(rows, "OTCRDCT"), valueDecimals);
        // Each receipt is named by its own party: a customer's receipt by
        // the customer, any other by its third party.
        const QString customer = text(rows, "CLPRDCT");
        if (!customer.isEmpty()) {
            v.partyName = lookUp(companyYear, QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"), customer,
                                 QStringLiteral("NOMBCLI"));
            v.partyAddress = lookUp(companyYear, QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"), customer,
                                    QStringLiteral("DIR1MCL"));
        } else {
            // On this branch partyAddress stays empty, since the address is read for customers
            // alone.
            v.partyName = lookUp(companyYear, QStringLiteral("TBLKONTC"), QStringLiteral("NITBTCR"),
                                 text(rows, "BENEDCT"), QStringLiteral("BENETCR"));
        }
        v.conceptText = rows.fieldByName(QStringLiteral("DESCDCT"))->asString();
        receipts << v;
    });
    return receipts;
}

} // namespace zav::DocumentRange
