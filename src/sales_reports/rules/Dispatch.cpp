/*
 * Keeps dispatch orders, their invoice lines and the marks on the invoices in step, and works out
 * packages, freight and insurance. Adding or removing an invoice runs as one unit of work: the
 * invoice is marked or released, its order line written or deleted, and the order header
 * recalculated from the lines that remain. The header table passed in must stand on the order
 * concerned, because its number, carrier and destination are read from the current row. A separate
 * path stamps a customer's ticked invoices without order lines. The remaining functions read what
 * these need, or what is shown and printed.
 */
#include "sales_reports/rules/Dispatch.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "sales/rules/SalesDocument.h"

#include <QMap>

namespace zav::Dispatch {

namespace {

std::unique_ptr<data::Query> query(data::Connection& connection, const QString& sql)
{
    auto q = std::make_unique<data::Query>(&connection);
    q->setSql(sql);
    return q;
}

// The statement must name these three parameters; the caller binds its others.
void bindInvoice(data::Query& q, const InvoiceKey& invoice)
{
    q.bind(QStringLiteral("Fuente"), invoice.source.trimmed());
    q.bind(QStringLiteral("Prefijo"), invoice.prefix.trimmed());
    q.bind(QStringLiteral("Numero"), invoice.number.trimmed());
}

// The condition on UXEPMIN guards the division made by both readers of this statement. It also
// drops lines whose item is not in TBLINVCB, since the null from the outer join fails the
// comparison.
const QString kInvoiceLines = QStringLiteral(
    "SELECT B.UDORMIN, A.CANSFAC, B.UXEPMIN FROM TBLFACIT A LEFT OUTER JOIN TBLINVCB B ON A.CDGOINV = B.CDGOINV "
    "WHERE A.FNTEFAC = :Fuente AND A.PREFFAC = :Prefijo AND A.CBTEFAC = :Numero AND A.CANSFAC > 0 "
    "AND B.UXEPMIN > 0");

} // namespace

QString WayName(const QString& code)
{
    // Codes match in upper case only; an empty or unknown one falls through to "Otro".
    const QString c = code.trimmed();
    if (c == QLatin1String("T"))
        return QStringLiteral("Terrestre");
    if (c == QLatin1String("A"))
        return QStringLiteral("Aereo");
    if (c == QLatin1String("M"))
        return QStringLiteral("Maritimo");
    return QStringLiteral("Otro");
}

// The first band whose limit reaches the weight wins, so the limits must be stored in ascending
// order. With limits 10 and 50 at rates 900 and 800, a weight of 10 takes 900, 10.5 takes 800, and
// 60 is beyond both and gives 0.
double RateForWeight(const TariffBands& bands, double weight)
{
    for (int k = 0; k < 5; ++k) {
        bool ok = false;
        // A blank limit, or one that is not a plain number with a decimal point, fails to convert
        // and its band is skipped rather than read as zero.
        const double limit = bands.limits[k].trimmed().toDouble(&ok);
        if (ok && limit >= weight)
            return bands.rates[k];
    }
    return 0;
}

// No value means there is no tariff row for the carrier and destination, which differs from a row
// whose bands do not reach the weight. The limits stay as text, so RateForWeight can tell a blank
// one from a zero.
std::optional<TariffBands> TariffFor(data::Connection& connection, const QString& carrier, const QString& city,
                                     const QString& department)
{
    auto q = query(connection, QStringLiteral("SELECT * FROM TBLTFTRA WHERE CODITRA = :Carrier AND CITYTRA = :City "
                                              "AND DEPTO = :Depto"));
    q->bind(QStringLiteral("Carrier"), carrier.trimmed());
    q->bind(QStringLiteral("City"), city.trimmed());
    q->bind(QStringLiteral("Depto"), department.trimmed());
    q->open();
    if (q->eof())
        return std::nullopt;
    TariffBands bands;
    for (int k = 0; k < 5; ++k) {
        // The columns are numbered from 1: k = 0 reads DESCTF1 and VLRTF1.
        const QString n = QString::number(k + 1);
        bands.limits[k] = q->fieldByName(QStringLiteral("DESCTF") + n)->asString();
        bands.rates[k] = q->fieldByName(QStringLiteral("VLRTF") + n)->asFloat();
    }
    return bands;
}

// A missing tariff and a weight beyond all bands both come back as 0, so the caller cannot tell
// them apart and the freight becomes zero.
double FreightRateForWeight(data::Connection& connection, const QString& carrier, const QString& city,
                            const QString& department, double weight)
{
    const auto bands = TariffFor(connection, carrier, city, department);
    return bands ? RateForWeight(*bands, weight) : 0;
}

// Fractions are kept: 30 units at 12 a package and 10 at 20 give 2.5 + 0.5 = 3. The order's total
// is rounded later, in RecalcDispatchTotals.
double InvoicePackages(data::Connection& connection, const InvoiceKey& invoice)
{
    auto q = query(connection, kInvoiceLines);
    bindInvoice(*q, invoice);
    q->open();
    double packages = 0;
    for (; !q->eof(); q->next())
        packages += q->fieldByName(QStringLiteral("CANSFAC"))->asFloat() /
                    q->fieldByName(QStringLiteral("UXEPMIN"))->asFloat();
    return packages;
}

// Rewrites the invoice's package counts, one row for each packing unit, and puts the dispatch
// number on the units found. It has no unit of work of its own; AddInvoice calls it inside one.
void CountInvoicePackages(data::Connection& connection, const InvoiceKey& invoice, const QString& dispatch)
{
    // A unit met for the first time starts at zero, so several items with the same packing unit
    // add into one count.
    QMap<QString, double> byUnit;
    {
        auto q = query(connection, kInvoiceLines);
        bindInvoice(*q, invoice);
        q->open();
        for (; !q->eof(); q->next())
            byUnit[q->fieldByName(QStringLiteral("UDORMIN"))->asString().trimmed()] +=
                q->fieldByName(QStringLiteral("CANSFAC"))->asFloat() /
                q->fieldByName(QStringLiteral("UXEPMIN"))->asFloat();
    }
    // Zeroing comes first because only the units now on the invoice are written below; a row for a
    // unit no longer on it would otherwise keep its old count.
    auto zero = query(connection, QStringLiteral("UPDATE TBLEMPDES SET CANTIDAD = 0 WHERE FNTEFAC = :Fuente AND "
                                                 "PREFFAC = :Prefijo AND CBTEFAC = :Numero"));
    bindInvoice(*zero, invoice);
    zero->execSql();
    for (auto it = byUnit.cbegin(); it != byUnit.cend(); ++it) {
        auto update = query(connection, QStringLiteral("UPDATE TBLEMPDES SET CANTIDAD = :Cantidad, DESPACHO = "
                                                       ":Despacho WHERE FNTEFAC = :Fuente AND PREFFAC = :Prefijo "
                                                       "AND CBTEFAC = :Numero AND EMPAQUE = :Empaque"));
        bindInvoice(*update, invoice);
        update->bind(QStringLiteral("Cantidad"), it.value());
        update->bind(QStringLiteral("Despacho"), dispatch.trimmed());
        update->bind(QStringLiteral("Empaque"), it.key());
        // An updated row means the unit already had its record; only when none was touched is one
        // inserted, so a repeated count does not duplicate rows.
        if (update->execSql() > 0)
            continue;
        auto insert = query(connection, QStringLiteral("INSERT INTO TBLEMPDES (FNTEFAC, PREFFAC, CBTEFAC, EMPAQUE, "
                                                       "CANTIDAD, DESPACHO) VALUES (:Fuente, :Prefijo, :Numero, "
                                                       ":Empaque, :Cantidad, :Despacho)"));
        bindInvoice(*insert, invoice);
        insert->bind(QStringLiteral("Cantidad"), it.value());
        insert->bind(QStringLiteral("Despacho"), dispatch.trimmed());
        insert->bind(QStringLiteral("Empaque"), it.key());
        insert->execSql();
    }
}

InsuranceRates ReadInsuranceRates(data::Connection& connection)
{
    auto q = query(connection, QStringLiteral("SELECT SEGURO, PORCENTA FROM TBLPARTRA"));
    q->open();
    // Without a parameter row the struct's defaults are returned. When there are several rows,
    // only the first is used.
    if (q->eof())
        return {};
    return {q->fieldByName(QStringLiteral("SEGURO"))->asFloat(), q->fieldByName(QStringLiteral("PORCENTA"))->asFloat()};
}

// The percentage sets the part of the invoiced amount that is insured, and the thousandths are
// charged on that part: 1000000 at 80 percent is 800000, and at 5 per thousand the insurance is
// 4000. The result is not rounded here.
double LineInsurance(double invoiced, const InsuranceRates& rates)
{
    return invoiced * rates.percent / 100.0 * rates.thousandths / 1000.0;
}

Totals RecalcDispatchTotals(const TotalsInput& in)
{
    Totals t;
    t.packages = RoundToDecimals(in.packages, in.valueDecimals);
    t.weight = RoundToDecimals(in.weight, in.valueDecimals);
    // Compared before rounding; a weight exactly at the maximum is not over it.
    t.overMaxWeight = in.maxWeight < in.weight;
    // The minimum weight is charged when the real one is below it: a minimum of 50, a weight of 30
    // and a rate of 200 give 10000, not 6000. The rate comes in already chosen and is not looked
    // up again for the minimum.
    t.freight = RoundToDecimals(in.minWeight > in.weight ? in.minWeight * in.rate : in.weight * in.rate,
                                in.valueDecimals);
    // Left unset when the carrier insures, which tells RecalcOrder to leave the stored AFORO
    // alone.
    if (!in.carrierInsures)
        t.insured = RoundToDecimals(in.insurance, in.valueDecimals);
    // The freight as a percentage of the invoiced amount, as text: 10000 over 400000 is "2.50". At
    // 1 or less the former factor stays, which also avoids dividing by zero.
    t.factor = in.invoiced > 1 ? QString::number(t.freight / in.invoiced * 100.0, 'f', 2) : in.previousFactor;
    return t;
}

namespace {

// Trimmed, so that padding in a column does not upset the comparisons with marks and keys.
QString text(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

double number(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asFloat();
}

std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name, const QString& index)
{
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(name);
    t->setIndexName(index);
    t->open();
    return t;
}

// findKey takes the values by position, so their order has to follow the columns of the FACTURA
// index.
QVariantList invoiceKeyValues(const InvoiceKey& invoice)
{
    return {invoice.source.trimmed(), invoice.prefix.trimmed(), invoice.number.trimmed()};
}

QString invoiceText(const InvoiceKey& invoice)
{
    return QStringLiteral("%1 %2 %3").arg(invoice.source.trimmed(), invoice.prefix.trimmed(), invoice.number.trimmed());
}

// A block that edits the order's header posts or cancels it before it
// leaves, so a unit run again starts from the stored row.
template <class Block> auto withHeader(data::Table& headers, Block block)
{
    try {
        return block();
    } catch (...) {
        // The block may fail before it starts editing or after it has posted, when there is
        // nothing to cancel. The exception goes on unchanged, so that the unit of work around it
        // sees the failure.
        if (headers.isEditing())
            headers.cancel();
        throw;
    }
}

} // namespace

QString TakeDispatchNumber(data::Table& counters, int seriesDigit)
{
    return TakeNextDocumentNumber(counters, kDispatchSource, QString(kNumberingYearly), QString::number(seriesDigit),
                                  kClosingMonth, kMissingDispatchCounterMessage);
}

// Lists the customer's invoices that are neither on a dispatch nor annulled under either mark.
// COALESCE matters: a null column compared with <> is not true in SQL, so invoices never marked
// would drop out.
QList<PendingInvoice> PendingInvoices(data::Connection& connection, const QString& customer)
{
    auto q = query(connection, QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC, PESO FROM TBLFACCB WHERE CDGOCLI = "
                                              ":Cliente AND COALESCE(FMENPDC, '') <> :Marca AND COALESCE(DETFAC, '') "
                                              "<> :Anulado AND COALESCE(DETFAC, '') <> :AnuladoAntes "
                                              "ORDER BY FNTEFAC, PREFFAC, CBTEFAC"));
    q->bind(QStringLiteral("Cliente"), customer.trimmed());
    q->bind(QStringLiteral("Marca"), kOnDispatchMark);
    q->bind(QStringLiteral("Anulado"), kAnnulledMark);
    q->bind(QStringLiteral("AnuladoAntes"), kOldAnnulledMark);
    q->open();
    QList<PendingInvoice> out;
    for (; !q->eof(); q->next()) {
        PendingInvoice p;
        p.key = {text(*q, "FNTEFAC"), text(*q, "PREFFAC"), text(*q, "CBTEFAC")};
        p.weight = number(*q, "PESO");
        out << p;
    }
    // Each invoice takes a query of its own, run once the list has been read to its end.
    for (auto& p : out)
        p.packages = InvoicePackages(connection, p.key);
    return out;
}

// A carrier is offered when it has a tariff row for this city and department. One with no row in
// TBLTRASP still appears, by the outer join.
QList<CarrierChoice> CarriersForDestination(data::Connection& connection, const QString& city,
                                            const QString& department)
{
    auto q = query(connection, QStringLiteral("SELECT A.CODITRA, B.NOMBTRA FROM TBLTFTRA A LEFT OUTER JOIN TBLTRASP B "
                                              "ON A.CODITRA = B.CODITRA WHERE A.CITYTRA = :Ciudad AND A.DEPTO = "
                                              ":Departamento ORDER BY A.CODITRA"));
    q->bind(QStringLiteral("Ciudad"), city.trimmed());
    q->bind(QStringLiteral("Departamento"), department.trimmed());
    q->open();
    QList<CarrierChoice> out;
    for (; !q->eof(); q->next())
        out << CarrierChoice{text(*q, "CODITRA"), text(*q, "NOMBTRA")};
    return out;
}

// Two lookups in turn. Without a carrier row the tariff is not asked for and found is not set; a
// carrier without a tariff for the destination is still found, with days and firstRate left at
// their defaults. firstRate is the first band's whatever the weight, so order freight uses
// FreightRateForWeight instead.
CarrierTerms CarrierTermsFor(data::Connection& connection, const QString& carrier, const QString& city,
                             const QString& department)
{
    CarrierTerms terms;
    auto q = query(connection, QStringLiteral("SELECT CANTMIN, CANTMAX, SEGACAR, MANEJO FROM TBLTRASP WHERE CODITRA = "
                                              ":Carrier"));
    q->bind(QStringLiteral("Carrier"), carrier.trimmed());
    q->open();
    if (q->eof())
        return terms;
    terms.found = true;
    terms.minWeight = number(*q, "CANTMIN");
    terms.maxWeight = number(*q, "CANTMAX");
    terms.insures = q->fieldByName(QStringLiteral("SEGACAR"))->asBoolean();
    terms.handling = q->fieldByName(QStringLiteral("MANEJO"))->asBoolean();
    auto tariff = query(connection, QStringLiteral("SELECT DIAS, VLRTF1 FROM TBLTFTRA WHERE CODITRA = :Carrier AND "
                                                   "CITYTRA = :City AND DEPTO = :Depto"));
    tariff->bind(QStringLiteral("Carrier"), carrier.trimmed());
    tariff->bind(QStringLiteral("City"), city.trimmed());
    tariff->bind(QStringLiteral("Depto"), department.trimmed());
    tariff->open();
    if (!tariff->eof()) {
        terms.days = number(*tariff, "DIAS");
        terms.firstRate = number(*tariff, "VLRTF1");
    }
    return terms;
}

// When the carrier has several open guides, the first by CBTEGUIA is taken; with none the result
// is empty.
QString OpenGuideOf(data::Connection& connection, const QString& carrier)
{
    auto q = query(connection, QStringLiteral("SELECT CBTEGUIA FROM TBLGUIACB WHERE TRANSP = :Carrier AND CERRADO = "
                                              ":Abierta ORDER BY CBTEGUIA"));
    q->bind(QStringLiteral("Carrier"), carrier.trimmed());
    q->bind(QStringLiteral("Abierta"), QStringLiteral("N"));
    q->open();
    return q->eof() ? QString() : text(*q, "CBTEGUIA");
}

double InvoicedTotal(data::Connection& connection, const QString& dispatch)
{
    auto q = query(connection, QStringLiteral("SELECT SUM(VLRFACTUR) AS V FROM TBLDESPIT WHERE DESPACHO = :Despacho"));
    q->bind(QStringLiteral("Despacho"), dispatch.trimmed());
    q->open();
    return q->eof() ? 0 : number(*q, "V");
}

// Works from the stored lines, so lines must be posted or deleted before the call. The order's
// rate is chosen by the summed weight: with bands up to 50 and up to 100, two lines of 30 each use
// the first band, but the order, at 60, uses the second. Its freight can therefore differ from the
// sum of its lines' FLETE.
OrderOutcome RecalcOrder(data::Connection& connection, data::Table& headers, int valueDecimals)
{
    return withHeader(headers, [&] {
        const QString dispatch = text(headers, "DESPACHO");
        auto sums = query(connection, QStringLiteral("SELECT SUM(BULTOS) AS B, SUM(PESO) AS P, SUM(SEGURO) AS S, "
                                                     "SUM(VLRFACTUR) AS V FROM TBLDESPIT WHERE DESPACHO = :Despacho"));
        sums->bind(QStringLiteral("Despacho"), dispatch);
        sums->open();
        const QString carrier = text(headers, "CDGOTRP");
        const QString city = text(headers, "CDGOCTY");
        const QString department = text(headers, "DEPTO");
        const CarrierTerms terms = CarrierTermsFor(connection, carrier, city, department);
        TotalsInput in;
        in.packages = number(*sums, "B");
        in.weight = number(*sums, "P");
        in.insurance = number(*sums, "S");
        in.invoiced = number(*sums, "V");
        in.rate = FreightRateForWeight(connection, carrier, city, department, in.weight);
        in.minWeight = terms.minWeight;
        in.maxWeight = terms.maxWeight;
        in.carrierInsures = terms.insures;
        in.previousFactor = text(headers, "CDTARIFA");
        in.valueDecimals = valueDecimals;
        const Totals t = RecalcDispatchTotals(in);
        // The caller may already be editing the header; its changes are then kept and go out with
        // the same post.
        if (!headers.isEditing())
            headers.edit();
        headers.fieldByName(QStringLiteral("BULTOS"))->setAsFloat(t.packages);
        headers.fieldByName(QStringLiteral("PESO"))->setAsFloat(t.weight);
        headers.fieldByName(QStringLiteral("FLETE"))->setAsFloat(t.freight);
        // Written only when the totals carry a value; otherwise the AFORO already in the row
        // stays.
        if (t.insured)
            headers.fieldByName(QStringLiteral("AFORO"))->setAsFloat(*t.insured);
        headers.fieldByName(QStringLiteral("CDTARIFA"))->setAsString(t.factor);
        headers.post();
        return OrderOutcome{t.overMaxWeight};
    });
}

// Checks first, then writes: the order line, the marks on the invoice, its package counts and last
// the header totals. An exception at any step leaves through withHeader and the unit of work. The
// returned outcome only warns of excess weight; the invoice is added all the same.
OrderOutcome AddInvoice(data::Connection& connection, data::Table& headers, const InvoiceKey& invoice,
                        int valueDecimals)
{
    OrderOutcome outcome;
    data::UnitOfWork::run(*connection.store(), [&] {
        outcome = withHeader(headers, [&] {
            const QString dispatch = text(headers, "DESPACHO");
            auto invoices = openTable(connection, QStringLiteral("TBLFACCB"), QStringLiteral("FACTURA"));
            if (!invoices->findKey(invoiceKeyValues(invoice)))
                throw RuleError(QStringLiteral("La factura %1 no existe").arg(invoiceText(invoice)));
            // An invoice can be on one dispatch at a time. ULUSPDC holds the number of the order
            // that has it, so the message can name it.
            if (text(*invoices, "FMENPDC") == kOnDispatchMark)
                throw RuleError(QString::fromUtf8("La factura %1 ya está en el despacho %2")
                                    .arg(invoiceText(invoice), text(*invoices, "ULUSPDC")));
            const double weight = number(*invoices, "PESO");
            const double invoiced = number(*invoices, "SUBTFAC");
            const double packages = InvoicePackages(connection, invoice);
            // Chosen by this invoice's weight alone, for the line's own freight and factor; the
            // order's rate is worked out separately in RecalcOrder.
            const double rate = FreightRateForWeight(connection, text(headers, "CDGOTRP"), text(headers, "CDGOCTY"),
                                                     text(headers, "DEPTO"), weight);
            auto lines = openTable(connection, QStringLiteral("TBLDESPIT"), QStringLiteral("DESPACHO"));
            lines->append();
            auto set = [&](const char* name, const QVariant& v) {
                lines->fieldByName(QString::fromLatin1(name))->setValue(v);
            };
            set("DESPACHO", dispatch);
            set("FNTEFAC", invoice.source.trimmed());
            set("PREFFAC", invoice.prefix.trimmed());
            set("CBTEFAC", invoice.number.trimmed());
            set("VLRFACTUR", invoiced);
            set("PESO", weight);
            set("BULTOS", packages);
            set("FLETE", RoundToDecimals(weight * rate, valueDecimals));
            set("FACTOR", rate);
            set("SEGURO", RoundToDecimals(LineInsurance(invoiced, ReadInsuranceRates(connection)), valueDecimals));
            set("CDGOTRA", text(headers, "CDGOTRP"));
            // Must be stored before RecalcOrder, whose sums read TBLDESPIT.
            lines->post();
            invoices->edit();
            invoices->fieldByName(QStringLiteral("ULUSPDC"))->setAsString(dispatch);
            // This mark is what keeps the invoice out of PendingInvoices and makes a second
            // AddInvoice fail, until ReleaseInvoice clears it.
            invoices->fieldByName(QStringLiteral("FMENPDC"))->setAsString(kOnDispatchMark);
            invoices->post();
            CountInvoicePackages(connection, invoice, dispatch);
            return RecalcOrder(connection, headers, valueDecimals);
        });
    });
    return outcome;
}

// Undoes the marks on the invoice and frees its package rows, whose counts are kept. An invoice
// that no longer exists is no error: its package rows are still freed. The order's line is left to
// the caller, as is the unit of work.
void ReleaseInvoice(data::Connection& connection, const InvoiceKey& invoice)
{
    auto invoices = openTable(connection, QStringLiteral("TBLFACCB"), QStringLiteral("FACTURA"));
    if (invoices->findKey(invoiceKeyValues(invoice))) {
        invoices->edit();
        for (const char* name : {"ULUSPDC", "FMENPDC", "GUIA"})
            invoices->fieldByName(QString::fromLatin1(name))->clear();
        invoices->post();
    }
    auto packages = query(connection, QStringLiteral("UPDATE TBLEMPDES SET DESPACHO = :Vacio WHERE FNTEFAC = :Fuente "
                                                     "AND PREFFAC = :Prefijo AND CBTEFAC = :Numero"));
    bindInvoice(*packages, invoice);
    packages->bind(QStringLiteral("Vacio"), QString());
    packages->execSql();
}

// The release goes by the invoice's key alone, so the invoice must be one of this order's. The
// totals are recalculated after the delete, when the line no longer counts in the sums.
OrderOutcome RemoveInvoice(data::Connection& connection, data::Table& headers, const InvoiceKey& invoice,
                           int valueDecimals)
{
    OrderOutcome outcome;
    data::UnitOfWork::run(*connection.store(), [&] {
        outcome = withHeader(headers, [&] {
            ReleaseInvoice(connection, invoice);
            auto line = query(connection, QStringLiteral("DELETE FROM TBLDESPIT WHERE DESPACHO = :Despacho AND FNTEFAC "
                                                         "= :Fuente AND PREFFAC = :Prefijo AND CBTEFAC = :Numero"));
            bindInvoice(*line, invoice);
            line->bind(QStringLiteral("Despacho"), text(headers, "DESPACHO"));
            line->execSql();
            return RecalcOrder(connection, headers, valueDecimals);
        });
    });
    return outcome;
}

// An order already on a guide is refused before anything changes. Otherwise its invoices are
// released and its lines deleted, while the header row stays; DeleteOrder removes that and
// supplies the unit of work.
void ReleaseOrder(data::Connection& connection, const QString& dispatch, const QString& guide)
{
    if (!guide.trimmed().isEmpty())
        throw RuleError(kOrderOnGuideMessage);
    // The keys are gathered before the deletion, since the lines are the only place here that
    // tells which invoices the order holds.
    QList<InvoiceKey> invoices;
    {
        auto q = query(connection, QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC FROM TBLDESPIT WHERE DESPACHO = "
                                                  ":Despacho"));
        q->bind(QStringLiteral("Despacho"), dispatch.trimmed());
        q->open();
        for (; !q->eof(); q->next())
            invoices << InvoiceKey{text(*q, "FNTEFAC"), text(*q, "PREFFAC"), text(*q, "CBTEFAC")};
    }
    for (const InvoiceKey& invoice : invoices)
        ReleaseInvoice(connection, invoice);
    auto lines = query(connection, QStringLiteral("DELETE FROM TBLDESPIT WHERE DESPACHO = :Despacho"));
    lines->bind(QStringLiteral("Despacho"), dispatch.trimmed());
    lines->execSql();
}

// The header goes last, because its row provides the number and the guide for the release. If the
// release refuses, the exception skips the deletion.
void DeleteOrder(data::Connection& connection, data::Table& headers)
{
    data::UnitOfWork::run(*connection.store(), [&] {
        ReleaseOrder(connection, text(headers, "DESPACHO"), text(headers, "GUIA"));
        headers.deleteRecord();
    });
}

// Offers the customer's invoices except those whose ULUSPDC is "T"; a null one counts as not in
// that state. Unlike PendingInvoices, it does not look at the annulled marks.
QList<DispatchCandidate> DispatchCandidates(data::Connection& connection, const QString& customer)
{
    auto q = query(connection, QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC, FECHFAC, SUBTFAC, VTDSFAC, PESO, AFORO, "
                                              "DISPATCH FROM TBLFACCB WHERE COALESCE(ULUSPDC, '') <> :Transito AND "
                                              "CDGOCLI = :Cliente ORDER BY FNTEFAC, PREFFAC, CBTEFAC"));
    q->bind(QStringLiteral("Transito"), QStringLiteral("T"));
    q->bind(QStringLiteral("Cliente"), customer.trimmed());
    q->open();
    QList<DispatchCandidate> out;
    for (; !q->eof(); q->next()) {
        DispatchCandidate c;
        c.key = {text(*q, "FNTEFAC"), text(*q, "PREFFAC"), text(*q, "CBTEFAC")};
        c.date = q->fieldByName(QStringLiteral("FECHFAC"))->asDate();
        c.subtotal = number(*q, "SUBTFAC");
        c.discount = number(*q, "VTDSFAC");
        c.weight = number(*q, "PESO");
        c.insured = number(*q, "AFORO");
        c.ticked = text(*q, "DISPATCH") == kTickedMark;
        out << c;
    }
    for (auto& c : out)
        c.packages = InvoicePackages(connection, c.key);
    return out;
}

// Compares the ticks given with those stored. A ticked invoice gets its mark, its stamp and the
// dispatch number in GUIA; one that was ticked and no longer is loses only the mark; one unticked
// before and now is not written. A ticked key that is not among the customer's candidates has no
// effect.
void StampDispatchedInvoices(data::Connection& connection, const QString& dispatch, const QString& customer,
                             const QList<InvoiceKey>& ticked)
{
    auto isTicked = [&ticked](const InvoiceKey& k) {
        // The candidate's key was trimmed when it was read, so only the ticked side needs it.
        for (const InvoiceKey& t : ticked)
            if (t.source.trimmed() == k.source && t.prefix.trimmed() == k.prefix && t.number.trimmed() == k.number)
                return true;
        return false;
    };
    data::UnitOfWork::run(*connection.store(), [&] {
        // Read inside the unit of work, so a repeated run compares with the marks stored at that
        // moment.
        const QList<DispatchCandidate> candidates = DispatchCandidates(connection, customer);
        auto invoices = openTable(connection, QStringLiteral("TBLFACCB"), QStringLiteral("FACTURA"));
        for (const DispatchCandidate& c : candidates) {
            const bool tick = isTicked(c.key);
            if (!tick && !c.ticked)
                continue;
            if (!invoices->findKey(invoiceKeyValues(c.key)))
                continue;
            invoices->edit();
            try {
                invoices->fieldByName(QStringLiteral("DISPATCH"))->setAsString(tick ? kTickedMark : QString());
                if (tick) {
                    invoices->fieldByName(QStringLiteral("ULUSPDC"))->setAsString(kStampedMark);
                    invoices->fieldByName(QStringLiteral("GUIA"))->setAsString(dispatch.trimmed());
                }
                invoices->post();
            } catch (...) {
                // Takes the shared table out of editing before the failure goes on to the unit of
                // work that covers all the invoices.
                invoices->cancel();
                throw;
            }
        }
    });
}

// Prints the totals stored in the order, without recalculating them. The outer joins keep an order
// whose city, department or carrier has no record. The city name is looked up by city and
// department together. An unknown number returns with found not set and no lines.
PrintedOrder ReadOrderForPrint(data::Connection& connection, const QString& dispatch)
{
    PrintedOrder order;
    auto q = query(connection,
                   QStringLiteral("SELECT C.NOMBRE AS NOMBDEPTO, B.NOMBCTY, D.NOMBTRA, A.* FROM TBLDESPCB A LEFT OUTER JOIN "
                                  "TBLPARCD B ON A.CDGOCTY = B.CDGOCTY AND A.DEPTO = B.DEPTO LEFT OUTER JOIN TBLDEPTO C "
                                  "ON A.DEPTO = C.DEPTO LEFT OUTER JOIN TBLTRASP D ON A.CDGOTRP = D.CODITRA WHERE "
                                  "A.DESPACHO = :Despacho"));
    q->bind(QStringLiteral("Despacho"), dispatch.trimmed());
    q->open();
    if (q->eof())
        return order;
    order.found = true;
    order.dispatch = text(*q, "DESPACHO");
    order.guide = text(*q, "GUIA");
    order.customer = text(*q, "CDGOCLI");
    order.consignee = text(*q, "NOMBDSP");
    order.address = text(*q, "DIR1DSP");
    order.cityName = text(*q, "NOMBCTY");
    order.departmentName = text(*q, "NOMBDEPTO");
    order.dispatchedBy = text(*q, "DESPACHAD");
    order.date = q->fieldByName(QStringLiteral("FECHDES"))->asDate();
    order.carrierName = text(*q, "NOMBTRA");
    order.factor = text(*q, "CDTARIFA");
    order.packages = number(*q, "BULTOS");
    order.weight = number(*q, "PESO");
    order.insured = number(*q, "AFORO");
    order.freight = number(*q, "FLETE");
    auto lines = query(connection, QStringLiteral("SELECT * FROM TBLDESPIT WHERE DESPACHO = :Despacho ORDER BY "
                                                  "FNTEFAC, PREFFAC, CBTEFAC"));
    lines->bind(QStringLiteral("Despacho"), dispatch.trimmed());
    lines->open();
    for (; !lines->eof(); lines->next())
        order.lines << PrintedLine{text(*lines, "CBTEFAC"), number(*lines, "VLRFACTUR"), number(*lines, "BULTOS"),
                                   number(*lines, "PESO"),    number(*lines, "SEGURO"),    number(*lines, "FLETE"),
                                   text(*lines, "FACTURA")};
    return order;
}

} // namespace zav::Dispatch
