/*
 * Bills goods that remissions already delivered: it reads what each remission line still has open,
 * turns it into invoice line values and raises the remission line's CANSFAC for what is billed.
 * The free functions work on a connection or on a document's current line, and the
 * RemissionInvoice overrides at the end pass them that line. An invoice line is tied to its
 * remission line by NUMREMI, CDGOINV and SEQUFAC alone, so a later reversal must find those values
 * as they were charged. The open quantity is worked out in SQL to list lines, and again from the
 * row itself when one is charged.
 */
#include "sales/rules/RemissionInvoice.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRules_p.h"

#include <algorithm>
#include <cmath>

namespace zav {

namespace {

// The values given to locate in ChargeRemissionLine follow this column order. SEQUREM is part of
// the key because one remission can hold the same item on several lines.
const QString kBilledRemissionLineKey = QStringLiteral("FUENTE;PREFIJO;CBNTE;CDGOINV;SEQUREM");

// Below this a quantity is nothing: quantities are stored to a few decimals.
constexpr double kNoQuantity = 0.000001;

// Reads the row the document's lines stand on, so the caller must be on the right line first.
// Trimmed because the results serve as parts of a key.
QString billedLineText(const SalesDocument& d, const char* field)
{
    return sales::text(d.lines(), QString::fromLatin1(field)).trimmed();
}
double billedLineNumber(const SalesDocument& d, const char* field)
{
    return sales::number(d.lines(), QString::fromLatin1(field));
}

} // namespace

namespace RemissionInvoiceRules {

// Source "R1", no prefix and number "45" give "R1  45": the empty prefix still fills its two
// places.
QString RemissionKey::joined() const
{
    // The last argument of leftJustified cuts a source or prefix longer than two characters, which
    // keeps the number starting at position 4, where split looks for it.
    return source.trimmed().leftJustified(2, QLatin1Char(' '), true) +
           prefix.trimmed().leftJustified(2, QLatin1Char(' '), true) + number.trimmed();
}

RemissionKey RemissionKey::split(const QString& joined)
{
    // Positions count here, so the text must not be trimmed on the left beforehand: a blank source
    // would pull the other parts out of place. Text that is too short gives empty parts, since mid
    // past the end returns an empty string.
    return {joined.mid(0, 2).trimmed(), joined.mid(2, 2).trimmed(), joined.mid(4).trimmed()};
}

// Leaves the query prepared but closed; the caller opens it. The column aliases set here are the
// names PendingLineOf reads.
void PreparePendingQuery(data::Query& query, const QString& customer, const QDate& invoiceDate)
{
    const data::Dialect& dialect = query.connection()->store()->dialect();
    // The remission's key is joined only to be shown: lines and headers
    // meet column by column.
    const QString shown = dialect.concat(
        dialect.concat(QStringLiteral("COALESCE(a.FUENTE, '')"), QStringLiteral("COALESCE(a.PREFIJO, '')")),
        QStringLiteral("COALESCE(a.CBNTE, '')"));
    // One expression serves as both the Cant column and the WHERE condition, so a listed line and
    // its quantity cannot disagree. With 10 remitted, 4 invoiced and 1 returned it gives 5; a null
    // counts as zero.
    const QString pending =
        QStringLiteral("COALESCE(a.CANSREM, 0) - COALESCE(a.CANSFAC, 0) - COALESCE(a.BACKFAC, 0)");
    query.close();
    // The prefixes meet through COALESCE because null never equals null in SQL: without it, a
    // remission with no prefix would lose its lines. The join is an inner one, so a line with no
    // header is not listed.
    query.setSql(QStringLiteral("SELECT ") + shown +
                 QStringLiteral(" AS Remision, a.FECHREM AS Fecha, a.CDGOINV AS Item, a.DESCREM AS Descr, ") + pending +
                 QStringLiteral(" AS Cant, a.FUENTE, a.PREFIJO, a.CBNTE, a.REFEREM, a.GRAVAME, a.COSTREM, a.BODEREM, "
                                "a.VUVTREM, a.NPEDREM AS pedido, a.PIVAREM, a.PDESREM, a.SEQUREM AS secuencia, "
                                "a.CDGOIVA, b.NOMBDSP, b.DIR1DSP, b.DIR2DSP, b.DIR3DSP, b.CTY1DSP, b.INSURANCE, "
                                "b.DELIVERY, b.DISPATCH, b.FREIGHT, b.CDGOTRP, b.CDGOCTY, b.CDTRIFA, b.CTFLPDC, "
                                "b.CDGORPV AS Vendedor, b.ZONA AS Zona "
                                "FROM TBLREMIT a, TBLREMCB b "
                                "WHERE a.FUENTE = b.FUENTE AND COALESCE(a.PREFIJO, '') = COALESCE(b.PREFIJO, '') "
                                "AND a.CBNTE = b.CBNTE AND ") +
                 pending +
                 QStringLiteral(" > :nothing AND a.CDGOCLI = :Cliente AND a.FECHREM <= :FechFac "
                                "ORDER BY a.FUENTE, a.PREFIJO, a.CBNTE, a.") +
                 dialect.quoteIdentifier(data::Dialect::recnoColumn()));
    // A floor slightly above zero keeps out lines whose difference is only a floating-point
    // remainder.
    query.bind(QStringLiteral("nothing"), kNoQuantity);
    query.bind(QStringLiteral("Cliente"), customer.trimmed());
    query.bind(QStringLiteral("FechFac"), invoiceDate);
}

// The query must be open and on a row. Several fields are read by alias (Item, Descr, Cant,
// pedido, secuencia, Vendedor), so an alias renamed in PreparePendingQuery has to be renamed here
// too.
PendingRemissionLine PendingLineOf(const data::Query& query)
{
    // Trimming matters beyond display: WholeRemissionLines compares these values with trimmed ones
    // from the table.
    auto text = [&query](const char* name) { return sales::text(query, QString::fromLatin1(name)).trimmed(); };
    auto number = [&query](const char* name) { return sales::number(query, QString::fromLatin1(name)); };
    PendingRemissionLine l;
    l.remission = {text("FUENTE"), text("PREFIJO"), text("CBNTE")};
    l.date = sales::date(query, QStringLiteral("Fecha"));
    l.item = text("Item");
    l.description = text("Descr");
    l.reference = text("REFEREM");
    l.taxClass = text("GRAVAME");
    l.warehouse = text("BODEREM");
    l.order = text("pedido");
    l.sequence = text("secuencia");
    l.vatCode = text("CDGOIVA");
    l.unitCost = number("COSTREM");
    l.unitPrice = number("VUVTREM");
    l.vatPercent = number("PIVAREM");
    l.discountPercent = number("PDESREM");
    l.pending = number("Cant");
    l.salesRep = text("Vendedor");
    l.zone = text("Zona");
    l.shipToName = text("NOMBDSP");
    l.shipToAddress1 = text("DIR1DSP");
    l.shipToAddress2 = text("DIR2DSP");
    l.shipToAddress3 = text("DIR3DSP");
    l.shipToCity = text("CTY1DSP");
    l.insurance = text("INSURANCE");
    l.delivery = text("DELIVERY");
    l.dispatch = text("DISPATCH");
    l.freight = text("FREIGHT");
    l.carrier = text("CDGOTRP");
    l.carrierCity = text("CDGOCTY");
    l.tariff = text("CDTRIFA");
    l.carrierAccount = text("CTFLPDC");
    return l;
}

// Reads the whole result into memory and closes the query before returning, so the caller can save
// lines while walking the list. No pending lines gives an empty list.
QList<PendingRemissionLine> PendingRemissionLines(data::Connection& connection, const QString& customer,
                                                  const QDate& invoiceDate)
{
    data::Query q(&connection);
    PreparePendingQuery(q, customer, invoiceDate);
    q.open();
    QList<PendingRemissionLine> out;
    for (; !q.eof(); q.next())
        out << PendingLineOf(q);
    q.close();
    return out;
}

// CANSFAC changes meaning between the tables: on the remission line it is the total invoiced so
// far, here it is the quantity of this one invoice line. NUMREMI and SEQUFAC are what
// ChargeRemissionLine later uses to find the remission line again.
QVariantMap LineValuesOf(const PendingRemissionLine& l)
{
    return {{QStringLiteral("CDGOINV"), l.item},
            {QStringLiteral("DESCFAC"), l.description},
            {QStringLiteral("REFEFAC"), l.reference},
            {QStringLiteral("GRAVAME"), l.taxClass},
            {QStringLiteral("COSTFAC"), l.unitCost},
            {QStringLiteral("BODEFAC"), l.warehouse},
            {QStringLiteral("CANSFAC"), l.pending},
            {QStringLiteral("VUVTFAC"), l.unitPrice},
            {QStringLiteral("CDGOIVA"), l.vatCode},
            {QStringLiteral("PIVAFAC"), l.vatPercent},
            {QStringLiteral("PDESFAC"), l.discountPercent},
            {QStringLiteral("SEQUFAC"), l.sequence},
            {QStringLiteral("NUMREMI"), l.remission.joined()}};
}

// Most of these come from the remission's header and are the same whichever of its lines is
// passed. PEDIPDC is the exception: it comes from the line's own NPEDREM, so it can depend on the
// line chosen.
QVariantMap HeaderValuesOf(const PendingRemissionLine& l)
{
    return {{QStringLiteral("NUMREMI"), l.remission.joined()},
            {QStringLiteral("CDGORPV"), l.salesRep},
            {QStringLiteral("ZONAFAC"), l.zone},
            {QStringLiteral("PEDIPDC"), l.order},
            {QStringLiteral("NOMBDSP"), l.shipToName},
            {QStringLiteral("DIR1DSP"), l.shipToAddress1},
            {QStringLiteral("DIR2DSP"), l.shipToAddress2},
            {QStringLiteral("DIR3DSP"), l.shipToAddress3},
            {QStringLiteral("CTY1DSP"), l.shipToCity},
            {QStringLiteral("INSURANCE"), l.insurance},
            {QStringLiteral("DELIVERY"), l.delivery},
            {QStringLiteral("DISPATCH"), l.dispatch},
            {QStringLiteral("FREIGHT"), l.freight},
            {QStringLiteral("CDGOTRP"), l.carrier},
            {QStringLiteral("CDGOCTY"), l.carrierCity},
            {QStringLiteral("CDTRIFA"), l.tariff},
            {QStringLiteral("CTFLPDC"), l.carrierAccount}};
}

// Stops at the first refusal, so the order of the checks decides which message the user sees.
QString ValidateRemissionInvoiceLine(SalesDocument& document, const QString& zone, bool editAllowed)
{
    if (!editAllowed) {
        if (billedLineNumber(document, "CANSFAC") <= 0)
            return kQuantityNotPositiveMessage;
        if (billedLineNumber(document, "VUVTFAC") <= 0)
            return kPriceNotPositiveMessage;
    }
    // The call is virtual: for a RemissionInvoice it goes through LineAccounts, which has already
    // emptied the inventory and cost accounts. That is why only the two others are checked.
    const SalesLineAccounts a = document.AccountsOfLine();
    const std::pair<QString, QString> checks[] = {{a.sales, QStringLiteral("Cuenta de ventas")},
                                                  {a.discount, QStringLiteral("Cuenta de descuentos")}};
    for (const auto& [account, label] : checks) {
        const QString refusal = document.CheckAccount(account, label, zone);
        if (!refusal.isEmpty())
            return refusal;
    }
    return {};
}

// ChargeLine passes a positive quantity; ReverseDetailLine and AnnulDetailLine pass a negative
// one. The document must stand on the line concerned, with its key and quantity still in place.
void ChargeRemissionLine(SalesDocument& document, double quantity, const PostingContext& context)
{
    // The absolute value lets a negligible quantity of either sign leave before the table is
    // opened.
    if (std::abs(quantity) < kNoQuantity)
        return;
    // Read without billedLineText on purpose: its trimming would shift the positions split depends
    // on when the source is blank.
    const RemissionKey remission = RemissionKey::split(sales::text(document.lines(), QStringLiteral("NUMREMI")));
    data::Table rows(document.connection());
    rows.setTableName(QStringLiteral("TBLREMIT"));
    rows.open();
    if (!rows.locate(kBilledRemissionLineKey, QVariantList{remission.source, remission.prefix, remission.number,
                                                     billedLineText(document, "CDGOINV"), billedLineText(document, "SEQUFAC")}))
        return;
    // The refusal is thrown before the only write in this block, so a refused quantity never
    // reaches CANSFAC.
    EditRowInUnit(rows, context, QString::fromUtf8("Error Actualizando Remisión"), [&] {
        // Read again under the lock: another invoice may have billed the
        // line since its pending quantity was shown.
        const double invoiced = sales::number(rows, QStringLiteral("CANSFAC"));
        // With CANSREM 10, CANSFAC 4 and BACKFAC 1, 5 is pending: a charge of 5 leaves CANSFAC at
        // 9, a charge of 6 is refused.
        const double pending = sales::number(rows, QStringLiteral("CANSREM")) - invoiced -
                               sales::number(rows, QStringLiteral("BACKFAC"));
        // Only an increase is checked; a reversal must pass even when nothing is pending. The
        // tolerance lets through a quantity equal to the pending one but differing in its last
        // binary digits.
        if (quantity > 0 && quantity > pending + kNoQuantity)
            throw RuleError(kRemissionInvoicePendingMessage);
        // Rounding after each sum keeps small errors from building up over repeated partial
        // invoices and reversals.
        sales::set(rows, QStringLiteral("CANSFAC"), RoundToDecimals(invoiced + quantity, context.quantityDecimals));
    });
}

// Walks the remission's own rows and looks each one up in the customer's pending lines. The rows
// show that something is left to invoice; the pending lines supply the values and apply the
// customer, date and returns conditions.
WholeRemission WholeRemissionLines(data::Connection& connection, const RemissionKey& remission,
                                   const QString& customer, const QDate& invoiceDate)
{
    // Read once for the whole run. It covers all the customer's remissions, which is why the
    // search below compares the remission key as well as item and sequence.
    const QList<PendingRemissionLine> pending = PendingRemissionLines(connection, customer, invoiceDate);
    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLREMIT"));
    rows.setIndexName(QStringLiteral("REMISION"));
    rows.setFilter(QStringLiteral("FUENTE = :f AND PREFIJO = :p AND CBNTE = :n"),
                   {{QStringLiteral("f"), remission.source},
                    {QStringLiteral("p"), remission.prefix},
                    {QStringLiteral("n"), remission.number}});
    rows.setFiltered(true);
    rows.open();
    WholeRemission out;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Returns are not counted here: a line whose returns leave nothing
        // to invoice stops the run below.
        if (sales::number(rows, QStringLiteral("CANSREM")) - sales::number(rows, QStringLiteral("CANSFAC")) <= kNoQuantity)
            continue;
        const QString item = sales::text(rows, QStringLiteral("CDGOINV")).trimmed();
        const QString sequence = sales::text(rows, QStringLiteral("SEQUREM")).trimmed();
        // With 10 remitted, 4 invoiced and 6 returned, the row passes the test above with 6 left,
        // but the query finds 0 pending and does not list it, so nothing matches here.
        const auto found = std::find_if(pending.cbegin(), pending.cend(), [&](const PendingRemissionLine& p) {
            return p.remission == remission && p.item == item && p.sequence == sequence;
        });
        if (found == pending.cend()) {
            out.refusal = kRemissionInvoiceNotPendingMessage;
            break;
        }
        out.lines << LineValuesOf(*found);
    }
    return out;
}

// The sequence is not compared, so another line of the same remission with the same item also
// answers true.
bool ItemOnInvoice(data::Connection& connection, const QString& source, const QString& prefix, const QString& number,
                   const QString& item, const QString& remission)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT WHERE FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n "
                            "AND CDGOINV = :i AND NUMREMI = :r"));
    q.bind(QStringLiteral("s"), source.trimmed());
    q.bind(QStringLiteral("p"), prefix.trimmed());
    q.bind(QStringLiteral("n"), number.trimmed());
    q.bind(QStringLiteral("i"), item.trimmed());
    q.bind(QStringLiteral("r"), remission.trimmed());
    q.open();
    const bool found = !q.eof() && q.field(0)->asInteger() > 0;
    q.close();
    return found;
}

// Starts from the inventory invoice's switches, so whatever is not turned off here follows that
// kind's rules for the zone and parameters.
SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params)
{
    SalesPostingSwitches s = SalesPostingSwitches::InventoryInvoice(zone, params);
    // The remission moved the goods and posted their cost.
    s.postStock = false;
    s.postCost = false;
    s.postServiceLines = false;
    return s;
}

// Works on a copy and leaves the sales and discount accounts, the two ValidateRemissionInvoiceLine
// checks, as the inventory rule gave them.
SalesLineAccounts LineAccounts(const SalesLineAccounts& inventoryRule)
{
    SalesLineAccounts a = inventoryRule;
    a.inventory.clear();
    a.cost.clear();
    return a;
}

} // namespace RemissionInvoiceRules

// ---------------------------------------------------------------------------
// The headless document

namespace rules = RemissionInvoiceRules;

RemissionInvoice::RemissionInvoice(data::Connection* connection, const Tables& tables)
    : SalesInvoice(connection, SalesKind::Invoice(), tables, true)
{
}

// A NUMREMI of blanks counts as empty. BillWholeRemission takes the remission to bill from this
// same field.
QString RemissionInvoice::RequiredHeaderRefusal() const
{
    if (HeaderValue(QStringLiteral("NUMREMI")).toString().trimmed().isEmpty())
        return QString::fromUtf8("El Campo Remisión Debe tener un valor");
    return {};
}

QString RemissionInvoice::LineRefusal(const PostingContext& context)
{
    Q_UNUSED(context)
    return rules::ValidateRemissionInvoiceLine(*this, zone(), detailEditAllowed);
}

// The namespace qualifier is needed: the bare name would find this member instead of the free
// function.
SalesPostingSwitches RemissionInvoice::PostingSwitches() const
{
    return rules::PostingSwitches(zone(), params);
}

// Charges the quantity of the line being saved, so that line must be the current one.
void RemissionInvoice::ChargeLine(const PostingContext& context)
{
    rules::ChargeRemissionLine(*this, billedLineNumber(*this, "CANSFAC"), context);
}

// NUMREMI, CDGOCLI and FECHFAC must be filled in the header first, since they choose the lines.
// The list is fixed before the first save. A remission already billed in full gives no lines and
// no refusal, so nothing is saved and the default outcome is returned.
SalesOutcome RemissionInvoice::BillWholeRemission(const PostingContext& context)
{
    const rules::WholeRemission whole = rules::WholeRemissionLines(
        *connection(), rules::RemissionKey::split(HeaderValue(QStringLiteral("NUMREMI")).toString()),
        HeaderValue(QStringLiteral("CDGOCLI")).toString(), HeaderValue(QStringLiteral("FECHFAC")).toDate());
    // A line that fails to save ends the run with its own outcome, and a refusal found while
    // listing is then not reported.
    for (const QVariantMap& line : whole.lines) {
        const SalesOutcome outcome = SaveInvoiceLine(line, context);
        if (!outcome.done)
            return outcome;
    }
    // Reported only now, once the lines before the refused one have been saved.
    if (!whole.refusal.isEmpty())
        return {false, {whole.refusal}};
    return {};
}

bool RemissionInvoice::PostSalesLineStock(int, double, double, const PostingContext&)
{
    // The remission moved the goods.
    return true;
}

// Names the base class because an unqualified call would call this override again without end.
SalesLineAccounts RemissionInvoice::AccountsOfLine() const
{
    return rules::LineAccounts(SalesDocument::AccountsOfLine());
}

// Gives back what ChargeLine took: a line of 3 lowers a CANSFAC of 9 to 6. It must run while the
// line still holds its quantity.
void RemissionInvoice::ReverseDetailLine(const PostingContext& context)
{
    rules::ChargeRemissionLine(*this, -billedLineNumber(*this, "CANSFAC"), context);
}

// Does the same subtraction as ReverseDetailLine, so running both for one line would give its
// quantity back twice.
void RemissionInvoice::AnnulDetailLine(const PostingContext& context)
{
    rules::ChargeRemissionLine(*this, -billedLineNumber(*this, "CANSFAC"), context);
}

} // namespace zav
