/*
 * Turns stored vouchers, cheques, orders, invoices, remissions and guides into pages and sends
 * them to a printer or a PDF. A loader opens its own Connection, copies the header row and lines
 * into maps, adds derived entries such as TERCERO, NIT and TOTAL, and returns Documents. pages()
 * then lays a FormatLayout over those maps by upper-case field name, so the names the loaders
 * insert must match those the standard layouts ask for. print() comes last and takes the finished
 * PageList. A missing required table throws std::runtime_error, so callers must be ready to catch
 * it.
 */
#include "zavrep/DocumentPrinter.h"

#include "frame/core/TLetras.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PageList.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/PdfExport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace zavrep {

using zav::data::Connection;
using zav::data::Query;
using zav::report::PageList;
using zav::report::PagePrimitive;
using zav::report::ReportPage;

namespace {

// Callers depend on this not returning: they read found.first() right after the empty check.
[[noreturn]] void fail(const QString& reason)
{
    throw std::runtime_error(reason.toStdString());
}

// Copies the values, so a row stays usable after the query moves on or is gone. The keys are the
// names the query reports, and looking them up is case-sensitive.
QVariantMap rowOf(const Query& q)
{
    QVariantMap row;
    for (zav::data::Field* f : q.fields())
        row.insert(f->fieldName(), f->value());
    return row;
}

// Opens the query itself, so the SQL and its parameters must be set before the call. An empty
// result gives an empty list.
QList<QVariantMap> rows(Query& q)
{
    QList<QVariantMap> out;
    q.open();
    for (q.first(); !q.isEmpty() && !q.eof(); q.next())
        out.append(rowOf(q));
    return out;
}

void requireTables(Connection& connection, const QStringList& tables)
{
    // The first missing table stops the load, with its name and the database path in the message,
    // before a query can fail on it.
    auto store = connection.store();
    for (const QString& table : tables)
        if (!store->hasTable(table))
            fail(QStringLiteral("No existe la tabla ") + table + QStringLiteral(" en ") + connection.path());
}

// The amounts of a voucher and of its cheque, printed in the company's
// money format when the caller gives it, as every other print shows money.
bool isAmount(const QString& field)
{
    // The names are compared as they stand, so callers pass them in upper case. Fields outside the
    // list, such as TOTAL or SUBTFAC, keep the two decimals of the locale.
    static const QStringList amounts{"VRDBMVK", "VRCRMVK", "TOTALDB", "TOTALCR", "VALCHECK",
                                     "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"};
    return amounts.contains(field);
}

// Chooses the printed form of a value by its type. A field absent from the row arrives as an
// invalid value and prints as an empty text, so a layout may name a field that a document lacks.
QString text(const QVariant& value, const QString& field = {}, const QString& moneyFormat = {})
{
    // Tested before the plain double, which would otherwise take the amounts and ignore the
    // company's format. A listed amount held as text is converted here as well.
    if (!moneyFormat.isEmpty() && value.canConvert<double>() && isAmount(field))
        return zav::report::DisplayFormat::formatFloat(value.toDouble(), moneyFormat);
    if (value.typeId() == QMetaType::Double)
        return QLocale().toString(value.toDouble(), 'f', 2);
    if (value.typeId() == QMetaType::QDate)
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    return value.toString();
}

} // namespace

// Loads the vouchers of a source whose numbers lie between first and last, both included. The
// header map gains the party, its NIT and the debit and credit sums, since standardVoucher prints
// these as header fields.
QList<DocumentPrinter::Document> DocumentPrinter::vouchers(const QString& workPath, const QString& title,
                                                           const QString& source, const QString& prefix,
                                                           const QString& first, const QString& last)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLKONDC"), QStringLiteral("TBLKONTR")});
    Query headers(&connection);
    QString sql = QStringLiteral("SELECT * FROM TBLKONDC WHERE FNTEDCT = :s AND CBTEDCT >= :a AND CBTEDCT <= :b");
    // A null prefix and an empty one differ: null takes the vouchers of every prefix, while an
    // empty one asks for those stored with an empty prefix.
    if (!prefix.isNull())
        sql += QStringLiteral(" AND PREFDCT = :p");
    headers.setSql(sql + QStringLiteral(" ORDER BY PREFDCT, CBTEDCT"));
    headers.bind(QStringLiteral("s"), source);
    headers.bind(QStringLiteral("a"), first);
    headers.bind(QStringLiteral("b"), last);
    // Bound under the same condition that added :p to the SQL; the two tests must stay alike.
    if (!prefix.isNull())
        headers.bind(QStringLiteral("p"), prefix);
    QList<Document> documents;
    for (const QVariantMap& header : rows(headers)) {
        Document d;
        d.title = title;
        d.header = header;
        Query lines(&connection);
        // The lines are found by the header's own key rather than the arguments, because without a
        // prefix the headers may come from several prefixes.
        lines.setSql(QStringLiteral("SELECT * FROM TBLKONTR WHERE FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n "
                                    "ORDER BY RECNO"));
        lines.bind(QStringLiteral("s"), header.value(QStringLiteral("FNTEDCT")));
        lines.bind(QStringLiteral("p"), header.value(QStringLiteral("PREFDCT")));
        lines.bind(QStringLiteral("n"), header.value(QStringLiteral("CBTEDCT")));
        d.lines = rows(lines);
        // The party the voucher names, with its identification, and the
        // sums of its lines, for the layouts that print them.
        QString party = header.value(QStringLiteral("BENODCT")).toString().trimmed();
        QString nit = header.value(QStringLiteral("BENEDCT")).toString().trimmed();
        const QString code = header.value(QStringLiteral("CLPRDCT")).toString().trimmed();
        // A name written on the voucher wins, so the code is looked up just when that name is
        // blank.
        if (party.isEmpty() && !code.isEmpty()) {
            // Suppliers are tried before customers, so a code that exists in both tables gives the
            // supplier.
            for (const auto& [table, key, name, id] :
                 {std::tuple{"TBLPRVCB", "CDGOPRV", "NOMBPRV", "NUIDMPR"},
                  std::tuple{"TBLCLICB", "CDGOCLI", "NOMBCLI", "NUIDMCL"}}) {
                // These tables are optional here: a missing one is passed over instead of stopping
                // the print.
                if (!connection.store()->hasTable(QLatin1String(table)))
                    continue;
                Query who(&connection);
                // Table and column names cannot be bound as parameters, so they are put into the
                // text from the fixed list above. The code itself is bound.
                who.setSql(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :c")
                               .arg(QLatin1String(name), QLatin1String(id), QLatin1String(table), QLatin1String(key)));
                who.bind(QStringLiteral("c"), code);
                const QList<QVariantMap> found = rows(who);
                // Not found among the suppliers moves the search on to the customers.
                if (found.isEmpty())
                    continue;
                party = found.first().value(QLatin1String(name)).toString().trimmed();
                // The NIT of the record found replaces the one on the voucher, so that name and
                // identification belong together.
                nit = found.first().value(QLatin1String(id)).toString().trimmed();
                break;
            }
        }
        // A voucher for a third party names it by its NIT only.
        if (party.isEmpty() && !nit.isEmpty() && connection.store()->hasTable(QStringLiteral("TBLKONTC"))) {
            // Reached also when the record found by code has a blank name but a NIT.
            Query who(&connection);
            who.setSql(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = :n"));
            who.bind(QStringLiteral("n"), nit);
            const QList<QVariantMap> found = rows(who);
            // When the NIT is unknown the name stays blank and the voucher still prints with its
            // NIT.
            if (!found.isEmpty())
                party = found.first().value(QStringLiteral("BENETCR")).toString().trimmed();
        }
        double debits = 0;
        double credits = 0;
        // std::as_const keeps the loop from detaching the shared list, which could copy it. A null
        // or missing amount adds zero.
        for (const QVariantMap& line : std::as_const(d.lines)) {
            debits += line.value(QStringLiteral("VRDBMVK")).toDouble();
            credits += line.value(QStringLiteral("VRCRMVK")).toDouble();
        }
        // The additions go into the document's copy of the header. A stored column of the same
        // name would be replaced by them.
        d.header.insert(QStringLiteral("TERCERO"), party);
        d.header.insert(QStringLiteral("NIT"), nit);
        d.header.insert(QStringLiteral("TOTALDB"), debits);
        d.header.insert(QStringLiteral("TOTALCR"), credits);
        documents.append(d);
    }
    // A range that finds nothing is an error, so callers receive at least one document. The
    // message names the first number of the range.
    if (documents.isEmpty())
        fail(QStringLiteral("Documento no existe: ") + source + prefix + first);
    return documents;
}

QString DocumentPrinter::voucherTitle(const QString& workPath, const QString& source)
{
    const QString standard = QStringLiteral("COMPROBANTE DE CONTABILIDAD");
    Connection connection;
    connection.setConnectPath(workPath);
    // The standard title serves in three cases: the table is absent, the source is not in it, or
    // its description is blank.
    if (!connection.store()->hasTable(QStringLiteral("TBLPARFT")))
        return standard;
    Query q(&connection);
    q.setSql(QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = :s"));
    q.bind(QStringLiteral("s"), source);
    const QList<QVariantMap> found = rows(q);
    const QString name =
        found.isEmpty() ? QString() : found.first().value(QStringLiteral("DESCFTE")).toString().trimmed();
    return name.isEmpty() ? standard : name;
}

namespace {

// A cheque number inside first..last: as numbers when all three are, else
// as texts.
bool inRange(const QString& number, const QString& first, const QString& last)
{
    // The conversion fails on a blank text and on one with letters, and the flag tells that apart
    // from a real zero.
    bool okN = false, okA = false, okZ = false;
    const qlonglong n = number.trimmed().toLongLong(&okN);
    const qlonglong a = first.trimmed().toLongLong(&okA);
    const qlonglong z = last.trimmed().toLongLong(&okZ);
    // As numbers, 9 lies within 5 to 10; as texts it would not, because "9" sorts after "10".
    if (okN && okA && okZ)
        return a <= n && n <= z;
    return first.trimmed() <= number.trimmed() && number.trimmed() <= last.trimmed();
}

// Takes the row by value, so adding LETRAS leaves the caller's map as it was. Both cheque loaders
// build their documents here, which keeps the amount in words and the figure from the same
// VALCHECK.
DocumentPrinter::Document chequeDocument(QVariantMap row)
{
    row.insert(QStringLiteral("LETRAS"),
               DocumentPrinter::amountInWords(row.value(QStringLiteral("VALCHECK")).toDouble()));
    return DocumentPrinter::Document{QStringLiteral("CHEQUE"), row, {}};
}

} // namespace

QString DocumentPrinter::amountInWords(double value)
{
    zav::TLetras words;
    // The number, the currency word and the cents word are set before ConvertToWords is called.
    words.setNumero(static_cast<long double>(value));
    words.setMoneda(QStringLiteral("pesos"));
    words.setCentavos(QStringLiteral("centavos"));
    QString text = words.ConvertToWords().trimmed();
    // An amount that comes back without words, or with the currency word alone, is written out, so
    // a zero cheque reads "CERO PESOS" instead of leaving the line blank.
    if (text.isEmpty() || text == QLatin1String("pesos"))
        text = QStringLiteral("cero pesos");
    return text.toUpper();
}

// Loads a bank's cheques between two numbers, in number order, one document per cheque.
QList<DocumentPrinter::Document> DocumentPrinter::cheques(const QString& workPath, const QString& bank,
                                                          const QString& first, const QString& last)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLKONCG")});
    Query q(&connection);
    // The number range is left out of the SQL because inRange chooses between comparing numbers
    // and comparing texts, which depends on the values.
    q.setSql(QStringLiteral("SELECT * FROM TBLKONCG WHERE BANCOECK = :b AND TIPOCHECK = :t ORDER BY RECNO"));
    q.bind(QStringLiteral("b"), bank);
    q.bind(QStringLiteral("t"), QStringLiteral("C"));
    QList<std::pair<qlonglong, QVariantMap>> found;
    for (const QVariantMap& row : rows(q)) {
        const QString number = row.value(QStringLiteral("NUMCHECK")).toString();
        // The number is kept beside the row as the sort key; one that does not convert gets 0.
        if (inRange(number, first, last))
            found.append({number.trimmed().toLongLong(), row});
    }
    // Stable, so cheques with equal keys, among them those without a numeric number, keep their
    // RECNO order.
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    QList<Document> documents;
    for (const auto& [number, row] : found)
        documents.append(chequeDocument(row));
    // Unlike voucherCheques, asking for a range without cheques is an error.
    if (documents.isEmpty())
        fail(QStringLiteral("Cheque no existe: ") + bank + QStringLiteral(" ") + first);
    return documents;
}

// Reads from two databases: the order, its supplier and items from workPath, and the currency
// names from installPath. Supplier, items and currency names are optional and leave blanks or
// plain codes, while the order and its two tables must exist.
DocumentPrinter::Document DocumentPrinter::purchaseOrder(const QString& workPath, const QString& installPath,
                                                         const QString& company, const QString& year,
                                                         const QString& order, const QString& currency)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLOCPCB"), QStringLiteral("TBLOCPIT")});
    Query headers(&connection);
    headers.setSql(QStringLiteral("SELECT * FROM TBLOCPCB WHERE NUMEOCP = :n"));
    headers.bind(QStringLiteral("n"), order.trimmed());
    const QList<QVariantMap> found = rows(headers);
    // Must come before the first row is taken as the header.
    if (found.isEmpty())
        fail(QStringLiteral("Orden de compra no existe: ") + order);
    Document d;
    d.title = QStringLiteral("ORDEN DE COMPRA");
    d.header = found.first();

    // The supplier's name and identification.
    auto store = connection.store();
    if (store->hasTable(QStringLiteral("TBLPRVCB"))) {
        Query who(&connection);
        who.setSql(QStringLiteral("SELECT NOMBPRV, NUIDMPR FROM TBLPRVCB WHERE CDGOPRV = :c"));
        who.bind(QStringLiteral("c"), d.header.value(QStringLiteral("CDGOPRV")).toString().trimmed());
        const QList<QVariantMap> supplier = rows(who);
        // Without a matching supplier the two entries are not added and their places print blank.
        if (!supplier.isEmpty()) {
            d.header.insert(QStringLiteral("TERCERO"), supplier.first().value(QStringLiteral("NOMBPRV")));
            d.header.insert(QStringLiteral("NIT"), supplier.first().value(QStringLiteral("NUIDMPR")));
        }
    }

    // The lines with their item's description and their value before the
    // line's discount: the discounts follow the subtotal, so the subtotal
    // less the discounts plus the VAT reads as the total.
    const bool items = store->hasTable(QStringLiteral("TBLINVCB"));
    Query lines(&connection);
    // The outer join keeps a line whose item is not in TBLINVCB, with a blank description. Without
    // that table DESCMIN is not in the row and prints blank in the same way.
    lines.setSql(items ? QStringLiteral("SELECT L.*, I.DESCMIN FROM TBLOCPIT L LEFT JOIN TBLINVCB I "
                                        "ON I.CDGOINV = L.CDGOINV WHERE L.NUMEOCP = :n "
                                        "ORDER BY L.CDGOINV, L.SEQUOCP")
                       : QStringLiteral("SELECT * FROM TBLOCPIT WHERE NUMEOCP = :n ORDER BY CDGOINV, SEQUOCP"));
    lines.bind(QStringLiteral("n"), order.trimmed());
    // Rounds to two decimals, halves away from zero, so that sums made in binary fractions print
    // as clean cents: 10.126 becomes 10.13.
    const auto cents = [](double value) { return std::round(value * 100.0) / 100.0; };
    // The line is copied on purpose, so that VALOR can be added before it is stored.
    for (QVariantMap line : rows(lines)) {
        // Three units at 1,250.50 give 3,751.50, whatever the line's discount is.
        line.insert(QStringLiteral("VALOR"), cents(line.value(QStringLiteral("CAPDOCP")).toDouble() *
                                                   line.value(QStringLiteral("VUNIOCP")).toDouble()));
        d.lines.append(line);
    }
    // VLR_BRUTO is the merchandise already less its discounts.
    const double net = d.header.value(QStringLiteral("VLR_BRUTO")).toDouble();
    // With VLR_BRUTO 900, VLR_DSCTO 100 and VLR_IVA 171, the subtotal is 1,000 and the total
    // 1,071, which is what the printed column adds up to: 1,000 less 100 plus 171.
    d.header.insert(QStringLiteral("SUBTOTAL"), cents(net + d.header.value(QStringLiteral("VLR_DSCTO")).toDouble()));
    d.header.insert(QStringLiteral("TOTAL"), cents(net + d.header.value(QStringLiteral("VLR_IVA")).toDouble()));

    // The order's currency by the name the year gives it.
    QString currencyName = currency.trimmed();
    // Starts from the bare code, which is what prints when no better name is found below.
    Connection global;
    global.setConnectPath(installPath);
    // The empty path is tested first, so the installation's store is not asked for when the caller
    // gave none.
    if (!installPath.isEmpty() && global.store()->hasTable(QStringLiteral("ZavEjerc"))) {
        Query years(&global);
        // The stored company code is trimmed in the SQL and the argument in code, so padding on
        // either side does not hide the row.
        years.setSql(QStringLiteral("SELECT CMONPRI, DMONPRI, CMONSEC, DMONSEC FROM ZavEjerc "
                                    "WHERE TRIM(CODI_EMPRE) = :c AND YEAR = :y"));
        years.bind(QStringLiteral("c"), company.trimmed());
        // A year that is not a number converts to 0.
        years.bind(QStringLiteral("y"), year.trimmed().toInt());
        const QList<QVariantMap> found = rows(years);
        if (!found.isEmpty()) {
            // The row holds two currencies as pairs of code and name; the order may use either.
            for (const auto& [code, name] : {std::pair{"CMONPRI", "DMONPRI"}, std::pair{"CMONSEC", "DMONSEC"}}) {
                const QString c = found.first().value(QLatin1String(code)).toString().trimmed();
                // A blank code is passed over, otherwise an order without a currency would match
                // it and print a lone dash. A match gives code and name, as in "USD-DOLAR".
                if (!c.isEmpty() && c == currency.trimmed())
                    currencyName = c + QStringLiteral("-") +
                                   found.first().value(QLatin1String(name)).toString().trimmed();
            }
        }
    }
    d.header.insert(QStringLiteral("MONEDA"), currencyName);
    return d;
}

// Loads the cheques written for one voucher on one bank, in the order they were recorded.
QList<DocumentPrinter::Document> DocumentPrinter::voucherCheques(const QString& workPath, const QString& source,
                                                                 const QString& prefix, const QString& number,
                                                                 const QString& bank)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLKONCG")});
    Query q(&connection);
    // The whole key of the voucher is matched exactly, prefix included; a null prefix has no
    // special meaning here as it has in vouchers().
    q.setSql(QStringLiteral("SELECT * FROM TBLKONCG WHERE FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n "
                            "AND BANCOECK = :b AND TIPOCHECK = :t ORDER BY RECNO"));
    q.bind(QStringLiteral("s"), source);
    q.bind(QStringLiteral("p"), prefix);
    q.bind(QStringLiteral("n"), number);
    q.bind(QStringLiteral("b"), bank);
    q.bind(QStringLiteral("t"), QStringLiteral("C"));
    QList<Document> documents;
    for (const QVariantMap& row : rows(q))
        documents.append(chequeDocument(row));
    // May be empty: a voucher without a cheque is not an error, so the caller must test the list
    // before printing.
    return documents;
}

// The layout used with documents from vouchers(). Its TERCERO, NIT, TOTALDB and TOTALCR are
// entries that the loader adds, not columns it can count on finding in TBLKONDC.
FormatLayout DocumentPrinter::standardVoucher(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // An entry gives kind, x, y, width, font points, bold and value. Positions are millimetres on
    // the page, and value is a literal text or the name of a field. The texts at y 47 are column
    // headings, so their x and width repeat those of the line fields at 53.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 60, 11, true, QStringLiteral("@TITLE")},
        {K::HeaderField, 120, 22, 15, 11, true, QStringLiteral("FNTEDCT")},
        {K::HeaderField, 135, 22, 15, 11, true, QStringLiteral("PREFDCT")},
        {K::HeaderField, 150, 22, 30, 11, true, QStringLiteral("CBTEDCT")},
        {K::Text, 20, 30, 25, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 45, 30, 40, 9, false, QStringLiteral("FECHDCT")},
        {K::Text, 20, 36, 25, 9, false, QStringLiteral("Concepto:")},
        {K::HeaderField, 45, 36, 145, 9, false, QStringLiteral("DESCDCT")},
        {K::Text, 20, 41, 25, 9, false, QStringLiteral("Tercero:")},
        {K::HeaderField, 45, 41, 95, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 140, 41, 12, 9, false, QStringLiteral("NIT:")},
        {K::HeaderField, 152, 41, 38, 9, false, QStringLiteral("NIT")},
        {K::Text, 20, 47, 30, 9, true, QStringLiteral("Cuenta")},
        {K::Text, 50, 47, 80, 9, true, QStringLiteral("Descripción")},
        {K::Text, 130, 47, 30, 9, true, QStringLiteral("Débito")},
        {K::Text, 160, 47, 30, 9, true, QStringLiteral("Crédito")},
        {K::LineField, 20, 53, 30, 9, false, QStringLiteral("CDGOCTA")},
        {K::LineField, 50, 53, 80, 9, false, QStringLiteral("DESCMVK")},
        {K::LineField, 130, 53, 30, 9, false, QStringLiteral("VRDBMVK")},
        {K::LineField, 160, 53, 30, 9, false, QStringLiteral("VRCRMVK")},
        // Under the lines: the totals, then the signatures.
        {K::Text, 50, 60, 80, 9, true, QStringLiteral("TOTALES")},
        {K::HeaderField, 130, 60, 30, 9, true, QStringLiteral("TOTALDB")},
        {K::HeaderField, 160, 60, 30, 9, true, QStringLiteral("TOTALCR")},
        {K::Text, 20, 83, 50, 9, false, QStringLiteral("Elaboró: ____________")},
        {K::Text, 75, 83, 50, 9, false, QStringLiteral("Revisó: ____________")},
        {K::Text, 130, 83, 60, 9, false, QStringLiteral("Aprobó: ____________")},
        {K::Text, 20, 98, 80, 9, false, QStringLiteral("______________________________")},
        {K::Text, 20, 103, 80, 9, false, QStringLiteral("Firma y sello del beneficiario")},
        {K::Text, 110, 103, 80, 9, false, QStringLiteral("C.C. / NIT:")},
    };
    // Entries placed lower than the line fields, here those past y 53, move down with the lines.
    // Without this the totals would stay at y 60 and a longer voucher would print over them.
    f.footerFollowsLines = true;
    return f;
}

// A cheque has no line fields, so pages() leaves the entries at the heights given here. LETRAS is
// the amount in words that chequeDocument adds.
FormatLayout DocumentPrinter::standardCheque()
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // The order of the entries does not matter: LETRAS comes last in the list but prints at y 30,
    // between the beneficiary and the number.
    f.items = {
        {K::HeaderField, 20, 15, 50, 10, false, QStringLiteral("FECCHECK")},
        {K::HeaderField, 140, 15, 50, 10, true, QStringLiteral("VALCHECK")},
        {K::HeaderField, 20, 25, 170, 10, false, QStringLiteral("BENCHECK")},
        {K::HeaderField, 20, 35, 40, 9, false, QStringLiteral("NUMCHECK")},
        {K::HeaderField, 20, 30, 170, 9, false, QStringLiteral("LETRAS")},
    };
    return f;
}

// Loads one invoice with its customer and totals. With grouped set, lines of the same item are
// merged into one; otherwise they stay as stored.
DocumentPrinter::Document DocumentPrinter::invoice(const QString& workPath, const QString& source,
                                                    const QString& prefix, const QString& number, bool grouped)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLFACCB"), QStringLiteral("TBLFACIT")});
    Query headers(&connection);
    headers.setSql(QStringLiteral("SELECT * FROM TBLFACCB WHERE FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n"));
    headers.bind(QStringLiteral("s"), source.trimmed());
    headers.bind(QStringLiteral("p"), prefix.trimmed());
    headers.bind(QStringLiteral("n"), number.trimmed());
    const QList<QVariantMap> found = rows(headers);
    // Checked before any use of the header row; the message shows the trimmed key, in the form
    // DOCUMENTO has.
    if (found.isEmpty())
        fail(QStringLiteral("Factura no existe: ") + source.trimmed() + QLatin1Char('-') + prefix.trimmed() +
             QLatin1Char('-') + number.trimmed());
    Document d;
    d.title = QStringLiteral("FACTURA DE VENTA");
    d.header = found.first();
    // Gives a text such as "FV-P1-000123". The explicit QString settles the joined expression into
    // a text before it becomes a QVariant.
    d.header.insert(QStringLiteral("DOCUMENTO"), QString(source.trimmed() + QLatin1Char('-') + prefix.trimmed() +
                                                             QLatin1Char('-') + number.trimmed()));
    auto store = connection.store();
    // The customer table is optional; without it, or without the customer, the name and NIT print
    // blank.
    if (store->hasTable(QStringLiteral("TBLCLICB"))) {
        Query who(&connection);
        who.setSql(QStringLiteral("SELECT NOMBCLI, NUIDMCL FROM TBLCLICB WHERE CDGOCLI = :c"));
        who.bind(QStringLiteral("c"), d.header.value(QStringLiteral("CDGOCLI")).toString().trimmed());
        const QList<QVariantMap> customer = rows(who);
        if (!customer.isEmpty()) {
            d.header.insert(QStringLiteral("TERCERO"), customer.first().value(QStringLiteral("NOMBCLI")));
            d.header.insert(QStringLiteral("NIT"), customer.first().value(QStringLiteral("NUIDMCL")));
        }
    }
    const auto cents = [](double value) { return std::round(value * 100.0) / 100.0; };
    Query lines(&connection);
    lines.setSql(QStringLiteral("SELECT * FROM TBLFACIT WHERE FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n"));
    lines.bind(QStringLiteral("s"), source.trimmed());
    lines.bind(QStringLiteral("p"), prefix.trimmed());
    lines.bind(QStringLiteral("n"), number.trimmed());
    for (const QVariantMap& line : rows(lines)) {
        const QString item = line.value(QStringLiteral("CDGOINV")).toString().trimmed();
        // Points into d.lines, which is sound because the list grows just when no match was found,
        // and the loop then moves on without using the pointer.
        QVariantMap* same = nullptr;
        // Compared on the trimmed code, so padding does not split an item. No early exit is
        // needed, since grouping leaves at most one line per item to find.
        if (grouped)
            for (QVariantMap& kept : d.lines)
                if (kept.value(QStringLiteral("CDGOINV")).toString().trimmed() == item)
                    same = &kept;
        // Taken for the first line of an item, and for every line when grouping is off. The kept
        // line supplies the columns that are not summed, such as the description and the VAT rate.
        if (!same) {
            d.lines.append(line);
            continue;
        }
        // One line per item: its quantities and values summed, the unit
        // price what the sum gives.
        for (const char* f : {"CANSFAC", "VTVTFAC", "VTDSFAC", "VTIVFAC"}) {
            const QString name = QString::fromLatin1(f);
            // Rounded at each addition, so binary remainders do not build up over many lines.
            same->insert(name, cents(same->value(name).toDouble() + line.value(name).toDouble()));
        }
        const double units = same->value(QStringLiteral("CANSFAC")).toDouble();
        // Two units for 200 and three for 330 become five for 530, at a unit price of 106. When
        // the quantities cancel out to zero the first line's price stays, which avoids a division
        // by zero.
        if (units != 0)
            same->insert(QStringLiteral("VUVTFAC"), cents(same->value(QStringLiteral("VTVTFAC")).toDouble() / units));
    }
    // SUBTFAC is the value before discounts. With 1,000, a discount of 100 and VAT of 171, NETO is
    // 900 and TOTAL 1,071.
    const double gross = d.header.value(QStringLiteral("SUBTFAC")).toDouble();
    const double discount = d.header.value(QStringLiteral("VTDSFAC")).toDouble();
    d.header.insert(QStringLiteral("NETO"), cents(gross - discount));
    d.header.insert(QStringLiteral("TOTAL"), cents(gross - discount + d.header.value(QStringLiteral("VTIVFAC")).toDouble()));
    return d;
}

// Loads the invoices of a source between two numbers, in two passes: first the keys, then each
// invoice in full through invoice().
QList<DocumentPrinter::Document> DocumentPrinter::invoices(const QString& workPath, const QString& source,
                                                           const QString& first, const QString& last)
{
    QList<QStringList> keys;
    {
        // The inner block ends this connection and its query before invoice() opens one of its own
        // for each key.
        Connection connection;
        connection.setConnectPath(workPath);
        requireTables(connection, {QStringLiteral("TBLFACCB"), QStringLiteral("TBLFACIT")});
        Query headers(&connection);
        // The range tests the number alone, so invoices of different prefixes with numbers inside
        // it are included. They come out prefix by prefix.
        headers.setSql(QStringLiteral("SELECT PREFFAC, CBTEFAC FROM TBLFACCB WHERE FNTEFAC = :s AND CBTEFAC >= :a "
                                      "AND CBTEFAC <= :b ORDER BY PREFFAC, CBTEFAC"));
        headers.bind(QStringLiteral("s"), source.trimmed());
        headers.bind(QStringLiteral("a"), first.trimmed());
        headers.bind(QStringLiteral("b"), last.trimmed());
        for (const QVariantMap& header : rows(headers))
            keys << QStringList{header.value(QStringLiteral("PREFFAC")).toString(),
                                header.value(QStringLiteral("CBTEFAC")).toString()};
    }
    // An empty range stops here, so callers get at least one document.
    if (keys.isEmpty())
        fail(QStringLiteral("No hay facturas de la fuente ") + source.trimmed() + QStringLiteral(" entre ") +
             first.trimmed() + QStringLiteral(" y ") + last.trimmed());
    QList<Document> documents;
    // Lines are not grouped in a batch. An error in one invoice throws and ends the whole batch.
    for (const QStringList& key : keys)
        documents << invoice(workPath, source, key.at(0), key.at(1), false);
    return documents;
}

// Loads one remission with its customer and totals, in the shape that standardRemission prints.
DocumentPrinter::Document DocumentPrinter::remission(const QString& workPath, const QString& source,
                                                      const QString& prefix, const QString& number)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLREMCB"), QStringLiteral("TBLREMIT")});
    // Shared by the header and the line queries, which name their parameters alike; both
    // statements must keep :s, :p and :n.
    const auto bindKey = [&](Query& q) {
        q.bind(QStringLiteral("s"), source.trimmed());
        q.bind(QStringLiteral("p"), prefix.trimmed());
        q.bind(QStringLiteral("n"), number.trimmed());
    };
    Query headers(&connection);
    headers.setSql(QStringLiteral("SELECT * FROM TBLREMCB WHERE FUENTE = :s AND PREFIJO = :p AND CBNTE = :n"));
    bindKey(headers);
    const QList<QVariantMap> found = rows(headers);
    // Must stay ahead of the first access to the row found.
    if (found.isEmpty())
        fail(QString::fromUtf8("Remisión no existe: ") + source.trimmed() + QLatin1Char('-') + prefix.trimmed() +
             QLatin1Char('-') + number.trimmed());
    Document d;
    d.title = QStringLiteral("REMISION A CLIENTES");
    d.header = found.first();
    d.header.insert(QStringLiteral("DOCUMENTO"), QString(source.trimmed() + QLatin1Char('-') + prefix.trimmed() +
                                                             QLatin1Char('-') + number.trimmed()));
    // As with invoices, a missing table or customer leaves the name and NIT blank and does not
    // stop the print.
    if (connection.store()->hasTable(QStringLiteral("TBLCLICB"))) {
        Query who(&connection);
        who.setSql(QStringLiteral("SELECT NOMBCLI, NUIDMCL FROM TBLCLICB WHERE CDGOCLI = :c"));
        who.bind(QStringLiteral("c"), d.header.value(QStringLiteral("CDGOCLI")).toString().trimmed());
        const QList<QVariantMap> customer = rows(who);
        if (!customer.isEmpty()) {
            d.header.insert(QStringLiteral("TERCERO"), customer.first().value(QStringLiteral("NOMBCLI")));
            d.header.insert(QStringLiteral("NIT"), customer.first().value(QStringLiteral("NUIDMCL")));
        }
    }
    Query lines(&connection);
    // RECNO keeps the lines in the order they were recorded.
    lines.setSql(QStringLiteral("SELECT * FROM TBLREMIT WHERE FUENTE = :s AND PREFIJO = :p AND CBNTE = :n "
                                "ORDER BY RECNO"));
    bindKey(lines);
    d.lines = rows(lines);
    const auto cents = [](double value) { return std::round(value * 100.0) / 100.0; };
    // SUBTREM is taken before discounts: 500 less 50 gives NETO 450, and VAT of 85.50 makes TOTAL
    // 535.50.
    const double gross = d.header.value(QStringLiteral("SUBTREM")).toDouble();
    const double discount = d.header.value(QStringLiteral("VTDSREM")).toDouble();
    d.header.insert(QStringLiteral("NETO"), cents(gross - discount));
    d.header.insert(QStringLiteral("TOTAL"),
                    cents(gross - discount + d.header.value(QStringLiteral("VTIVREM")).toDouble()));
    return d;
}

// Loads one customer order by its number alone, since orders have neither source nor prefix in
// their key.
DocumentPrinter::Document DocumentPrinter::customerOrder(const QString& workPath, const QString& number)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLPDCCB"), QStringLiteral("TBLPDCIT")});
    Query headers(&connection);
    headers.setSql(QStringLiteral("SELECT * FROM TBLPDCCB WHERE NUMEPDC = :n"));
    headers.bind(QStringLiteral("n"), number.trimmed());
    const QList<QVariantMap> found = rows(headers);
    if (found.isEmpty())
        fail(QStringLiteral("Pedido no existe: ") + number.trimmed());
    Document d;
    d.title = QStringLiteral("ORDEN PEDIDO DE CLIENTES");
    d.header = found.first();
    d.header.insert(QStringLiteral("DOCUMENTO"), number.trimmed());
    // Optional like in the other sales documents; the order's own columns are enough to print it.
    if (connection.store()->hasTable(QStringLiteral("TBLCLICB"))) {
        Query who(&connection);
        who.setSql(QStringLiteral("SELECT NOMBCLI, NUIDMCL FROM TBLCLICB WHERE CDGOCLI = :c"));
        who.bind(QStringLiteral("c"), d.header.value(QStringLiteral("CDGOCLI")).toString().trimmed());
        const QList<QVariantMap> customer = rows(who);
        if (!customer.isEmpty()) {
            d.header.insert(QStringLiteral("TERCERO"), customer.first().value(QStringLiteral("NOMBCLI")));
            d.header.insert(QStringLiteral("NIT"), customer.first().value(QStringLiteral("NUIDMCL")));
        }
    }
    Query lines(&connection);
    lines.setSql(QStringLiteral("SELECT * FROM TBLPDCIT WHERE NUMEPDC = :n ORDER BY CDGOINV, SEQUPDC"));
    lines.bind(QStringLiteral("n"), number.trimmed());
    const auto cents = [](double value) { return std::round(value * 100.0) / 100.0; };
    // A copy of the line, because VALOR is added to it before it is stored.
    for (QVariantMap line : rows(lines)) {
        // The line's value after discount and with VAT: 100 less 10 plus 17.10 gives 107.10. In
        // purchaseOrder the entry of the same name is quantity by price, before both.
        line.insert(QStringLiteral("VALOR"), cents(line.value(QStringLiteral("VLR_BRUTO")).toDouble() -
                                                   line.value(QStringLiteral("VLR_DSCTO")).toDouble() +
                                                   line.value(QStringLiteral("VLR_IVA")).toDouble()));
        d.lines << line;
    }
    // VLR_BRUTO is before discounts here, while in purchaseOrder it already has them taken off, so
    // the two formulas cannot be exchanged.
    d.header.insert(QStringLiteral("TOTAL"), cents(d.header.value(QStringLiteral("VLR_BRUTO")).toDouble() -
                                                   d.header.value(QStringLiteral("VLR_DSCTO")).toDouble() +
                                                   d.header.value(QStringLiteral("VLR_IVA")).toDouble()));
    return d;
}

namespace {

// Adds NOMBTRA when the carrier is found and otherwise leaves the header as it was, so the guide
// prints without a name rather than failing.
void addCarrierName(Connection& connection, QVariantMap& header, const QString& carrier)
{
    if (!connection.store()->hasTable(QStringLiteral("TBLTRASP")))
        return;
    Query who(&connection);
    who.setSql(QStringLiteral("SELECT NOMBTRA FROM TBLTRASP WHERE CODITRA = :c"));
    who.bind(QStringLiteral("c"), carrier.trimmed());
    const QList<QVariantMap> found = rows(who);
    if (!found.isEmpty())
        header.insert(QStringLiteral("NOMBTRA"), found.first().value(QStringLiteral("NOMBTRA")));
}

// An invoice key as the program passes it: source and prefix of two
// characters each, then the number.
QStringList splitKey(const QString& key)
{
    // "FVP1000123" gives FV, P1 and 000123, and "F 1 000123" gives F, 1 and 000123. A key that is
    // too short yields empty parts, so the list has three entries in every case. No dash is
    // expected between the parts.
    return {key.left(2).trimmed(), key.mid(2, 2).trimmed(), key.mid(4).trimmed()};
}

// Both lists must hold three entries, as splitKey and invoiceGuides build them.
int compareKeys(const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < 3; ++i) {
        // The first part that differs decides, compared as text; the sign of the result is what
        // callers use, not its size.
        const int c = a.at(i).compare(b.at(i));
        if (c != 0)
            return c;
    }
    return 0;
}

} // namespace

// Loads one guide with its dispatches as lines. The totals printed under them are the ones stored
// in the guide's header; they are not added up again from the lines.
DocumentPrinter::Document DocumentPrinter::guide(const QString& workPath, const QString& number)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLGUIACB"), QStringLiteral("TBLDESPCB")});
    Query headers(&connection);
    headers.setSql(QStringLiteral("SELECT * FROM TBLGUIACB WHERE CBTEGUIA = :n"));
    headers.bind(QStringLiteral("n"), number.trimmed());
    const QList<QVariantMap> found = rows(headers);
    // Tested before the header is copied from the first row.
    if (found.isEmpty())
        fail(QString::fromUtf8("Guía no existe: ") + number.trimmed());
    Document d;
    d.title = QStringLiteral("GUIA DE TRANSPORTE");
    d.header = found.first();
    d.header.insert(QStringLiteral("DOCUMENTO"), number.trimmed());
    // The carrier's code is in the guide's own TRANSP column, so the header has to be filled
    // before this call.
    addCarrierName(connection, d.header, d.header.value(QStringLiteral("TRANSP")).toString());
    Query lines(&connection);
    // Finds the dispatches by the guide number they carry, so one that was freed from the guide no
    // longer prints on it.
    lines.setSql(QStringLiteral("SELECT * FROM TBLDESPCB WHERE GUIA = :n ORDER BY DESPACHO"));
    lines.bind(QStringLiteral("n"), number.trimmed());
    d.lines = rows(lines);
    return d;
}

// Builds one guide per invoice of the carrier between two keys, both included. These documents
// have a header and no lines: the invoice row itself serves as the header.
QList<DocumentPrinter::Document> DocumentPrinter::invoiceGuides(const QString& workPath, const QString& carrier,
                                                                const QString& first, const QString& last)
{
    Connection connection;
    connection.setConnectPath(workPath);
    requireTables(connection, {QStringLiteral("TBLFACCB")});
    Query invoices(&connection);
    // Takes the carrier's invoices that have a guide number; a null or empty one counts as none.
    // The range is left to the comparison below.
    invoices.setSql(QStringLiteral("SELECT * FROM TBLFACCB WHERE CDGOTRP = :c AND GUIA IS NOT NULL AND GUIA <> '' "
                                   "ORDER BY FNTEFAC, PREFFAC, CBTEFAC"));
    invoices.bind(QStringLiteral("c"), carrier.trimmed());
    // The ends come as joined keys without a dash, with two characters each for source and prefix.
    const QStringList from = splitKey(first);
    const QStringList to = splitKey(last);
    QList<Document> documents;
    for (const QVariantMap& invoice : rows(invoices)) {
        const QStringList key{invoice.value(QStringLiteral("FNTEFAC")).toString().trimmed(),
                              invoice.value(QStringLiteral("PREFFAC")).toString().trimmed(),
                              invoice.value(QStringLiteral("CBTEFAC")).toString().trimmed()};
        // Compared part by part on trimmed values, so the padding of short prefixes does not move
        // an invoice in or out. A range given backwards matches nothing.
        if (compareKeys(key, from) < 0 || compareKeys(key, to) > 0)
            continue;
        Document d;
        d.title = QStringLiteral("GUIA DE DESPACHO");
        d.header = invoice;
        // The printed number is the guide's, while the invoice's key goes to FACTURA as
        // "FV-P1-000123".
        d.header.insert(QStringLiteral("DOCUMENTO"), invoice.value(QStringLiteral("GUIA")).toString().trimmed());
        d.header.insert(QStringLiteral("FACTURA"), key.join(QLatin1Char('-')));
        // Added to each document, since every one has its own header map.
        addCarrierName(connection, d.header, carrier);
        // Only the name is read here, because standardGuide has no place for the customer's NIT.
        if (connection.store()->hasTable(QStringLiteral("TBLCLICB"))) {
            Query who(&connection);
            who.setSql(QStringLiteral("SELECT NOMBCLI FROM TBLCLICB WHERE CDGOCLI = :c"));
            who.bind(QStringLiteral("c"), invoice.value(QStringLiteral("CDGOCLI")).toString().trimmed());
            const QList<QVariantMap> customer = rows(who);
            if (!customer.isEmpty())
                d.header.insert(QStringLiteral("TERCERO"), customer.first().value(QStringLiteral("NOMBCLI")));
        }
        documents << d;
    }
    // Reached when the carrier has no invoice with a guide, and also when it has some but none
    // within the range.
    if (documents.isEmpty())
        fail(QStringLiteral("No hay guías en las facturas del transportador ") + carrier.trimmed());
    return documents;
}

// One layout for both kinds of guide. Documents from guide() fill the dispatch lines and leave
// FACTURA blank unless the table has such a column; those from invoiceGuides() fill FACTURA and
// TERCERO and have no lines.
FormatLayout DocumentPrinter::standardGuide(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // TOTALCAJ, TOTALPES and VLRTOTAL share x and width with BULTOS, PESO and FLETE, so a sum
    // stands under its column. Moving a column means moving heading, field and total together.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 100, 11, true, QStringLiteral("@TITLE")},
        {K::Text, 120, 22, 20, 11, true, QStringLiteral("No.")},
        {K::HeaderField, 140, 22, 50, 11, true, QStringLiteral("DOCUMENTO")},
        {K::Text, 20, 30, 30, 9, false, QStringLiteral("Transportador:")},
        {K::HeaderField, 50, 30, 90, 9, false, QStringLiteral("NOMBTRA")},
        {K::Text, 140, 30, 15, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 155, 30, 35, 9, false, QStringLiteral("FECHA")},
        {K::Text, 20, 36, 30, 9, false, QStringLiteral("Concepto:")},
        {K::HeaderField, 50, 36, 140, 9, false, QStringLiteral("DETALLE")},
        {K::Text, 20, 42, 30, 9, false, QStringLiteral("Factura:")},
        {K::HeaderField, 50, 42, 40, 9, false, QStringLiteral("FACTURA")},
        {K::HeaderField, 90, 42, 100, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 20, 48, 22, 9, true, QStringLiteral("Despacho")},
        {K::Text, 42, 48, 25, 9, true, QStringLiteral("Cliente")},
        {K::Text, 67, 48, 60, 9, true, QStringLiteral("Entregar a")},
        {K::Text, 127, 48, 20, 9, true, QStringLiteral("Unidades")},
        {K::Text, 147, 48, 20, 9, true, QStringLiteral("Peso")},
        {K::Text, 167, 48, 23, 9, true, QStringLiteral("Flete")},
        {K::LineField, 20, 54, 22, 9, false, QStringLiteral("DESPACHO")},
        {K::LineField, 42, 54, 25, 9, false, QStringLiteral("CDGOCLI")},
        {K::LineField, 67, 54, 60, 9, false, QStringLiteral("NOMBDSP")},
        {K::LineField, 127, 54, 20, 9, false, QStringLiteral("BULTOS")},
        {K::LineField, 147, 54, 20, 9, false, QStringLiteral("PESO")},
        {K::LineField, 167, 54, 23, 9, false, QStringLiteral("FLETE")},
        {K::Text, 107, 61, 40, 9, true, QStringLiteral("Totales")},
        {K::HeaderField, 127, 61, 20, 9, true, QStringLiteral("TOTALCAJ")},
        {K::HeaderField, 147, 61, 20, 9, true, QStringLiteral("TOTALPES")},
        {K::HeaderField, 167, 61, 23, 9, true, QStringLiteral("VLRTOTAL")},
    };
    // With no lines there is no shift, so the totals row stays at y 61.
    f.footerFollowsLines = true;
    return f;
}

// The layout for customerOrder() documents. It shows the ordered and the dispatched quantity side
// by side, and the line's VALOR, which already includes VAT.
FormatLayout DocumentPrinter::standardCustomerOrder(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // The headings at y 47 must stay above the line fields at 53. Anything placed lower than 53
    // counts as footer and would travel down with the lines.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 100, 11, true, QStringLiteral("@TITLE")},
        {K::Text, 120, 22, 20, 11, true, QStringLiteral("No.")},
        {K::HeaderField, 140, 22, 50, 11, true, QStringLiteral("DOCUMENTO")},
        {K::Text, 20, 30, 25, 9, false, QStringLiteral("Cliente:")},
        {K::HeaderField, 45, 30, 95, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 140, 30, 12, 9, false, QStringLiteral("NIT:")},
        {K::HeaderField, 152, 30, 38, 9, false, QStringLiteral("NIT")},
        {K::Text, 20, 36, 25, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 45, 36, 35, 9, false, QStringLiteral("FECHPDC")},
        {K::Text, 85, 36, 30, 9, false, QStringLiteral("Despacho:")},
        {K::HeaderField, 115, 36, 30, 9, false, QStringLiteral("FLLEPDC")},
        {K::Text, 20, 41, 25, 9, false, QStringLiteral("Despachar a:")},
        {K::HeaderField, 45, 41, 95, 9, false, QStringLiteral("NOMBDSP")},
        {K::Text, 140, 41, 12, 9, false, QStringLiteral("Peso:")},
        {K::HeaderField, 152, 41, 38, 9, false, QStringLiteral("PESO")},
        {K::Text, 20, 47, 30, 9, true, QStringLiteral("Artículo")},
        {K::Text, 50, 47, 20, 9, true, QStringLiteral("Bodega")},
        {K::Text, 70, 47, 22, 9, true, QStringLiteral("Pedido")},
        {K::Text, 92, 47, 22, 9, true, QStringLiteral("Despachado")},
        {K::Text, 114, 47, 26, 9, true, QStringLiteral("Vr. Unitario")},
        {K::Text, 140, 47, 12, 9, true, QStringLiteral("%IVA")},
        {K::Text, 164, 47, 26, 9, true, QStringLiteral("Valor")},
        {K::LineField, 20, 53, 30, 9, false, QStringLiteral("CDGOINV")},
        {K::LineField, 50, 53, 20, 9, false, QStringLiteral("BODSPDC")},
        {K::LineField, 70, 53, 22, 9, false, QStringLiteral("CAPDPDC")},
        {K::LineField, 92, 53, 22, 9, false, QStringLiteral("CADSPDC")},
        {K::LineField, 114, 53, 26, 9, false, QStringLiteral("VUNIPDC")},
        {K::LineField, 140, 53, 12, 9, false, QStringLiteral("PIVAPDC")},
        {K::LineField, 164, 53, 26, 9, false, QStringLiteral("VALOR")},
        {K::Text, 128, 60, 36, 9, true, QStringLiteral("Subtotal")},
        {K::HeaderField, 164, 60, 26, 9, true, QStringLiteral("VLR_BRUTO")},
        {K::Text, 128, 65, 36, 9, false, QStringLiteral("Descuentos")},
        {K::HeaderField, 164, 65, 26, 9, false, QStringLiteral("VLR_DSCTO")},
        {K::Text, 128, 70, 36, 9, false, QStringLiteral("IVA")},
        {K::HeaderField, 164, 70, 26, 9, false, QStringLiteral("VLR_IVA")},
        {K::Text, 128, 75, 36, 9, true, QStringLiteral("TOTAL")},
        {K::HeaderField, 164, 75, 26, 9, true, QStringLiteral("TOTAL")},
    };
    // The four total rows move by the same amount, so their spacing of 5 stays as laid out here.
    f.footerFollowsLines = true;
    return f;
}

// The layout for remission() documents. DOCUMENTO, TERCERO, NIT and TOTAL are supplied by the
// loader; the other fields are read under the names the tables give them.
FormatLayout DocumentPrinter::standardRemission(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // The columns meet without gaps, from x 20 to 190, so widening one means narrowing its
    // neighbour. NETO is in the document but has no entry here.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 80, 11, true, QStringLiteral("@TITLE")},
        {K::Text, 120, 22, 20, 11, true, QStringLiteral("No.")},
        {K::HeaderField, 140, 22, 50, 11, true, QStringLiteral("DOCUMENTO")},
        {K::Text, 20, 30, 25, 9, false, QStringLiteral("Cliente:")},
        {K::HeaderField, 45, 30, 95, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 140, 30, 12, 9, false, QStringLiteral("NIT:")},
        {K::HeaderField, 152, 30, 38, 9, false, QStringLiteral("NIT")},
        {K::Text, 20, 36, 25, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 45, 36, 35, 9, false, QStringLiteral("FECHA")},
        {K::Text, 85, 36, 30, 9, false, QStringLiteral("Pedido:")},
        {K::HeaderField, 115, 36, 30, 9, false, QStringLiteral("PEDIPDC")},
        {K::Text, 20, 41, 25, 9, false, QStringLiteral("Despachar a:")},
        {K::HeaderField, 45, 41, 95, 9, false, QStringLiteral("NOMBDSP")},
        {K::Text, 140, 41, 12, 9, false, QStringLiteral("Peso:")},
        {K::HeaderField, 152, 41, 38, 9, false, QStringLiteral("PESO")},
        {K::Text, 20, 47, 30, 9, true, QStringLiteral("Artículo")},
        {K::Text, 50, 47, 60, 9, true, QStringLiteral("Descripción")},
        {K::Text, 110, 47, 18, 9, true, QStringLiteral("Cantidad")},
        {K::Text, 128, 47, 24, 9, true, QStringLiteral("Vr. Unitario")},
        {K::Text, 152, 47, 12, 9, true, QStringLiteral("%IVA")},
        {K::Text, 164, 47, 26, 9, true, QStringLiteral("Valor")},
        {K::LineField, 20, 53, 30, 9, false, QStringLiteral("CDGOINV")},
        {K::LineField, 50, 53, 60, 9, false, QStringLiteral("DESCREM")},
        {K::LineField, 110, 53, 18, 9, false, QStringLiteral("CANSREM")},
        {K::LineField, 128, 53, 24, 9, false, QStringLiteral("VUVTREM")},
        {K::LineField, 152, 53, 12, 9, false, QStringLiteral("PIVAREM")},
        {K::LineField, 164, 53, 26, 9, false, QStringLiteral("VTVTREM")},
        {K::Text, 128, 60, 36, 9, true, QStringLiteral("Subtotal")},
        {K::HeaderField, 164, 60, 26, 9, true, QStringLiteral("SUBTREM")},
        {K::Text, 128, 65, 36, 9, false, QStringLiteral("Descuentos")},
        {K::HeaderField, 164, 65, 26, 9, false, QStringLiteral("VTDSREM")},
        {K::Text, 128, 70, 36, 9, false, QStringLiteral("IVA")},
        {K::HeaderField, 164, 70, 26, 9, false, QStringLiteral("VTIVREM")},
        {K::Text, 128, 75, 36, 9, true, QStringLiteral("TOTAL")},
        {K::HeaderField, 164, 75, 26, 9, true, QStringLiteral("TOTAL")},
    };
    // Lets the totals follow the last line, also onto a further page.
    f.footerFollowsLines = true;
    return f;
}

// The layout for invoice() and invoices(). It serves grouped and ungrouped lines alike, because
// grouping keeps the column names and changes only their values.
FormatLayout DocumentPrinter::standardInvoice(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // The subtotal, discounts and VAT print as the header stores them, and TOTAL is what the
    // loader works out from these three, so the printed column agrees with itself.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 80, 11, true, QStringLiteral("@TITLE")},
        {K::Text, 120, 22, 20, 11, true, QStringLiteral("No.")},
        {K::HeaderField, 140, 22, 50, 11, true, QStringLiteral("DOCUMENTO")},
        {K::Text, 20, 30, 25, 9, false, QStringLiteral("Cliente:")},
        {K::HeaderField, 45, 30, 95, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 140, 30, 12, 9, false, QStringLiteral("NIT:")},
        {K::HeaderField, 152, 30, 38, 9, false, QStringLiteral("NIT")},
        {K::Text, 20, 36, 25, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 45, 36, 35, 9, false, QStringLiteral("FECHFAC")},
        {K::Text, 85, 36, 30, 9, false, QStringLiteral("Vence:")},
        {K::HeaderField, 115, 36, 30, 9, false, QStringLiteral("VCTOMFC")},
        {K::Text, 20, 41, 25, 9, false, QStringLiteral("Pedido:")},
        {K::HeaderField, 45, 41, 30, 9, false, QStringLiteral("PEDIPDC")},
        {K::Text, 20, 47, 30, 9, true, QStringLiteral("Artículo")},
        {K::Text, 50, 47, 60, 9, true, QStringLiteral("Descripción")},
        {K::Text, 110, 47, 18, 9, true, QStringLiteral("Cantidad")},
        {K::Text, 128, 47, 24, 9, true, QStringLiteral("Vr. Unitario")},
        {K::Text, 152, 47, 12, 9, true, QStringLiteral("%IVA")},
        {K::Text, 164, 47, 26, 9, true, QStringLiteral("Valor")},
        {K::LineField, 20, 53, 30, 9, false, QStringLiteral("CDGOINV")},
        {K::LineField, 50, 53, 60, 9, false, QStringLiteral("DESCFAC")},
        {K::LineField, 110, 53, 18, 9, false, QStringLiteral("CANSFAC")},
        {K::LineField, 128, 53, 24, 9, false, QStringLiteral("VUVTFAC")},
        {K::LineField, 152, 53, 12, 9, false, QStringLiteral("PIVAFAC")},
        {K::LineField, 164, 53, 26, 9, false, QStringLiteral("VTVTFAC")},
        {K::Text, 128, 60, 36, 9, true, QStringLiteral("Subtotal")},
        {K::HeaderField, 164, 60, 26, 9, true, QStringLiteral("SUBTFAC")},
        {K::Text, 128, 65, 36, 9, false, QStringLiteral("Descuentos")},
        {K::HeaderField, 164, 65, 26, 9, false, QStringLiteral("VTDSFAC")},
        {K::Text, 128, 70, 36, 9, false, QStringLiteral("IVA")},
        {K::HeaderField, 164, 70, 26, 9, false, QStringLiteral("VTIVFAC")},
        {K::Text, 128, 75, 36, 9, true, QStringLiteral("TOTAL")},
        {K::HeaderField, 164, 75, 26, 9, true, QStringLiteral("TOTAL")},
    };
    // Needed here because an invoice may have more lines than the gap between y 53 and the
    // subtotal at 60 can hold.
    f.footerFollowsLines = true;
    return f;
}

// The layout for purchaseOrder() documents. It prints the derived SUBTOTAL and not the stored
// VLR_BRUTO, which has the discounts taken off already and would make them appear twice.
FormatLayout DocumentPrinter::standardPurchaseOrder(const QString& companyName)
{
    using K = FormatLayout::Kind;
    FormatLayout f;
    // VALOR stands before the line's discount, so the %Dto column informs and the discounts are
    // taken off once, under the subtotal.
    f.items = {
        {K::Text, 20, 15, 170, 12, true, companyName},
        {K::Text, 20, 22, 80, 11, true, QStringLiteral("@TITLE")},
        {K::Text, 130, 22, 20, 11, true, QStringLiteral("No.")},
        {K::HeaderField, 150, 22, 40, 11, true, QStringLiteral("NUMEOCP")},
        {K::Text, 20, 30, 25, 9, false, QStringLiteral("Proveedor:")},
        {K::HeaderField, 45, 30, 95, 9, false, QStringLiteral("TERCERO")},
        {K::Text, 140, 30, 12, 9, false, QStringLiteral("NIT:")},
        {K::HeaderField, 152, 30, 38, 9, false, QStringLiteral("NIT")},
        {K::Text, 20, 36, 25, 9, false, QStringLiteral("Fecha:")},
        {K::HeaderField, 45, 36, 35, 9, false, QStringLiteral("FECHOCP")},
        {K::Text, 85, 36, 30, 9, false, QStringLiteral("Requerida:")},
        {K::HeaderField, 115, 36, 30, 9, false, QStringLiteral("FLLEOCP")},
        {K::Text, 20, 41, 25, 9, false, QStringLiteral("Moneda:")},
        {K::HeaderField, 45, 41, 60, 9, false, QStringLiteral("MONEDA")},
        {K::Text, 20, 47, 30, 9, true, QStringLiteral("Artículo")},
        {K::Text, 50, 47, 50, 9, true, QStringLiteral("Descripción")},
        {K::Text, 100, 47, 18, 9, true, QStringLiteral("Cantidad")},
        {K::Text, 118, 47, 22, 9, true, QStringLiteral("Vr. Unitario")},
        {K::Text, 140, 47, 12, 9, true, QStringLiteral("%Dto")},
        {K::Text, 152, 47, 12, 9, true, QStringLiteral("%IVA")},
        {K::Text, 164, 47, 26, 9, true, QStringLiteral("Valor")},
        {K::LineField, 20, 53, 30, 9, false, QStringLiteral("CDGOINV")},
        {K::LineField, 50, 53, 50, 9, false, QStringLiteral("DESCMIN")},
        {K::LineField, 100, 53, 18, 9, false, QStringLiteral("CAPDOCP")},
        {K::LineField, 118, 53, 22, 9, false, QStringLiteral("VUNIOCP")},
        {K::LineField, 140, 53, 12, 9, false, QStringLiteral("PODSOCP")},
        {K::LineField, 152, 53, 12, 9, false, QStringLiteral("PIVAOCP")},
        {K::LineField, 164, 53, 26, 9, false, QStringLiteral("VALOR")},
        // Under the lines: the order's totals, then the signature.
        {K::Text, 118, 60, 46, 9, true, QStringLiteral("Subtotal")},
        {K::HeaderField, 164, 60, 26, 9, true, QStringLiteral("SUBTOTAL")},
        {K::Text, 118, 65, 46, 9, false, QStringLiteral("Descuentos")},
        {K::HeaderField, 164, 65, 26, 9, false, QStringLiteral("VLR_DSCTO")},
        {K::Text, 118, 70, 46, 9, false, QStringLiteral("IVA")},
        {K::HeaderField, 164, 70, 26, 9, false, QStringLiteral("VLR_IVA")},
        {K::Text, 118, 75, 46, 9, true, QStringLiteral("TOTAL")},
        {K::HeaderField, 164, 75, 26, 9, true, QStringLiteral("TOTAL")},
        {K::Text, 20, 90, 80, 9, false, QStringLiteral("______________________________")},
        {K::Text, 20, 95, 80, 9, false, QStringLiteral("Firma autorizada")},
    };
    // The signature at y 90 and 95 follows the lines together with the totals and keeps its
    // distance from them.
    f.footerFollowsLines = true;
    return f;
}

// Places the layout's entries on pages, starting a new page for each document. For a document it
// first places the fixed entries, then runs the lines down over as many pages as they need, and
// puts the footer after the last line. An empty list of documents gives a PageList without pages.
PageList DocumentPrinter::pages(const QList<Document>& documents, const FormatLayout& layout,
                                const QString& moneyFormat)
{
    PageList pages;
    // The first document's title stands for the whole list; print() uses it as the name of the
    // print job.
    pages.setTitle(documents.isEmpty() ? QString() : documents.first().title);
    // Lines may start down to 15 mm above the lower edge. On a page 297 mm high that is 282.
    const double bottom = pages.pageSetup().pageSizeMm().height() - 15;
    for (const Document& d : documents) {
        ReportPage page;
        // Holds the page by reference, so after a page break the same call writes onto the new
        // page.
        auto place = [&](const FormatLayout::Item& item, double y, const QString& value) {
            PagePrimitive p;
            // A point is 0.3528 mm, and the box is 1.4 times the font height: 9 points give about
            // 4.4 mm.
            p.rect = QRectF(item.x, y, item.width, item.points * 0.3528 * 1.4);
            p.text = value;
            p.font.pointSize = item.points;
            p.font.bold = item.bold;
            page.items.append(p);
        };
        // Stays at -1 when the layout has no line fields, and then nothing counts as footer.
        // Otherwise it is the highest line field's y, the reference for what lies below.
        double firstLineY = -1;
        for (const FormatLayout::Item& item : layout.items)
            if (item.kind == FormatLayout::Kind::LineField)
                firstLineY = firstLineY < 0 ? item.y : std::min(firstLineY, item.y);
        // Tells the footer from the fixed part. With line fields at y 53, the headings at 47 stay
        // in place and the totals at 60 move. A layout without footerFollowsLines keeps its
        // entries where they are.
        const auto below = [&](const FormatLayout::Item& item) {
            return layout.footerFollowsLines && firstLineY >= 0 && item.kind != FormatLayout::Kind::LineField &&
                   item.y > firstLineY;
        };
        // "@TITLE" stands for the document's title and other texts print as written. Field names
        // are put in upper case because the map lookup is case-sensitive; one that is not in the
        // header prints blank.
        const auto value = [&](const FormatLayout::Item& item) {
            return item.kind == FormatLayout::Kind::Text
                       ? (item.value == QLatin1String("@TITLE") ? d.title : item.value)
                       : text(d.header.value(item.value.toUpper()), item.value.toUpper(), moneyFormat);
        };
        double lastLineY = firstLineY;
        // These print on the document's first page alone; pages begun by the lines do not repeat
        // them.
        for (const FormatLayout::Item& item : layout.items)
            if (item.kind != FormatLayout::Kind::LineField && !below(item))
                place(item, item.y, value(item));
        // The lines run down from where the format puts the first one, onto
        // further pages when they reach the bottom.
        int row = 0;
        // The height already used up by earlier pages, taken off the running position so that rows
        // can keep counting through page breaks.
        double top = 0;
        for (const QVariantMap& line : d.lines) {
            for (const FormatLayout::Item& item : layout.items) {
                if (item.kind != FormatLayout::Kind::LineField)
                    continue;
                double y = item.y - top + row * layout.lineStepMm;
                // With fields at y 53 and a step of 5, row 46 falls at 283, past 282. top becomes
                // 53 - 15 + 230 = 268 and the row goes to 15; row 47 then falls at 53 - 268 + 235
                // = 20.
                if (y > bottom) {
                    pages.append(page);
                    page = ReportPage();
                    // Set from the field that crossed the limit, so the row's other fields at the
                    // same height also come out at 15 on the new page.
                    top = item.y - 15 + row * layout.lineStepMm;
                    y = 15;
                }
                place(item, y, text(line.value(item.value.toUpper()), item.value.toUpper(), moneyFormat));
                // Keeps the height of the last field placed; on a further page it counts from that
                // page's top.
                lastLineY = y;
            }
            ++row;
        }
        // What lies below the lines follows the last one, on a new page
        // when it would run past the bottom.
        double shift = d.lines.isEmpty() ? 0 : lastLineY - firstLineY;
        // The shift can be negative: when the last line stands at 20 on a further page, it is 20 -
        // 53 = -33, and totals laid out at 60 go to 27. From the shifted heights this finds the
        // footer's lowest edge.
        double footerBottom = 0;
        for (const FormatLayout::Item& item : layout.items)
            if (below(item))
                footerBottom = std::max(footerBottom, item.y + shift + item.points * 0.3528 * 1.4);
        // The limit is the full page height, so the footer may use the lower margin that the lines
        // leave free. It moves as a block and is not split between pages.
        if (footerBottom > bottom + 15) {
            pages.append(page);
            page = ReportPage();
            // Looks for the footer's highest entry, which is to stand at 15 on the new page.
            double footerTop = bottom;
            for (const FormatLayout::Item& item : layout.items)
                if (below(item))
                    footerTop = std::min(footerTop, item.y);
            // For a footer that begins at 60 the shift is -45, so the totals go to 15 and an entry
            // at 83 to 38.
            shift = 15 - footerTop;
        }
        for (const FormatLayout::Item& item : layout.items)
            if (below(item))
                place(item, item.y + shift, value(item));
        // Closes the document's last page. It runs for a document without lines too, so each
        // document has at least one page.
        pages.append(page);
    }
    return pages;
}

// Lets a caller know beforehand that print() will write a PDF without showing a dialog. It tests
// the same variable as print() and has to stay in step with it.
bool DocumentPrinter::spools()
{
    return !qEnvironmentVariable("ZAVRINO_SPOOL_DIR").isEmpty();
}

// Writes a PDF when the spool directory is set, and otherwise asks for a printer and prints.
// Returns false when the output could not be made.
bool DocumentPrinter::print(const PageList& pages, QString* error)
{
    const QString spool = qEnvironmentVariable("ZAVRINO_SPOOL_DIR");
    if (!spool.isEmpty()) {
        QDir dir(spool);
        QString name;
        // Takes the first free number, so an earlier PDF is kept: with zavrep-1.pdf and
        // zavrep-2.pdf present, the next is zavrep-3.pdf. A gap left by a deleted file is filled
        // first.
        for (int n = 1;; ++n) {
            name = dir.filePath(QStringLiteral("zavrep-%1.pdf").arg(n));
            if (!QFileInfo::exists(name))
                break;
        }
        // Success and any message come straight from the export.
        return zav::report::PdfExport::write(pages, name, error);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(pages.title());
    // Belongs to the active window, so the dialog opens over the one the user is working in.
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // A caller cannot tell a cancelled dialog from a finished print, since both return true.
    if (dialog.exec() != QDialog::Accepted)
        return true; // the user chose not to print
    if (!zav::report::PagePrinter::print(pages, printer)) {
        // The caller may pass no place for the message; the false result still reports the
        // failure.
        if (error)
            *error = QStringLiteral("La impresora no pudo iniciar el documento");
        return false;
    }
    return true;
}

} // namespace zavrep
