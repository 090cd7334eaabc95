/*
 * Takes goods back from a customer, against an invoice or without one, and turns them into stock,
 * customer credit and journal rows. Saving a line runs CompleteLine, which fills and checks it
 * from its invoice line, then LineWritten, which recomposes the header's totals and moves the
 * stock at once. PostReturn comes later: it raises the invoice lines' BACKFAC, recomposes the
 * totals, writes the rows of PlanReturnJournal and updates the customer. Units of an open return
 * are held back by ReturnableLines, those of a posted one by BACKFAC, so a unit must count in just
 * one of the two.
 */
#include "sales/rules/SalesReturn.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/SalesRules_p.h"

#include <QHash>
#include <cmath>

namespace zav {

// The library compiles in unity batches: these names are the return's own.
namespace {

const QString kReturnHeaderFailure = QString::fromUtf8("Error Actualizando Devolución");
const QString kReturnDeleteLinesFailure = QStringLiteral("Error borrando los registros del detalle\r");
// Names one invoice line. The values given to locate follow this order: source, prefix, number,
// item, sequence.
const QString kInvoiceLineKey = QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC;CDGOINV;SEQUFAC");

// The last day of the session's period (December's in the closing period).
QDate periodEnd(const PostingContext& context)
{
    const int year = context.year.trimmed().toInt();
    // The clamp lets any month above 12 read as December, and a text that is no number, read as 0,
    // as January. Year 2024 with month 02 ends on 29 February; a year QDate does not accept gives
    // a null date.
    const int month = std::min(12, std::max(1, context.month.trimmed().toInt()));
    const QDate first(year, month, 1);
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}

QString two(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// What the open (never posted) returns hold of each invoice line: their
// saved lines, keyed by invoice, item and sequence. The posted ones are in
// the invoice lines' BACKFAC already.
QHash<QString, double> heldByOpenReturns(data::Connection& connection, const QString& customer,
                                         const InvoiceKey& invoice)
{
    data::Query q(&connection);
    // Two scopes: without an invoice, the lines of all the customer's returns that name one; with
    // an invoice, the lines that name it, compared in the packed form InvoiceKey::text builds. The
    // return being entered is not left out, so its own earlier lines hold their units too.
    if (invoice.isEmpty()) {
        q.setSql(QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, FACTURA, CDGOINV, SEQUDEV, CANTIDAD FROM TBLDEVIT "
                                "WHERE CDGOCLI = :c AND FACTURA <> ''"));
        q.bind(QStringLiteral("c"), customer.trimmed());
    } else {
        q.setSql(QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, FACTURA, CDGOINV, SEQUDEV, CANTIDAD FROM TBLDEVIT "
                                "WHERE FACTURA = :f"));
        q.bind(QStringLiteral("f"), invoice.text());
    }
    q.open();
    data::Table vouchers(&connection);
    vouchers.setTableName(QStringLiteral("TBLKONDC"));
    vouchers.open();
    // A return is posted when its voucher header exists in TBLKONDC. The answer is kept by return,
    // so a return of twenty lines costs one search and not twenty.
    QHash<QString, bool> posted;
    QHash<QString, double> held;
    for (; !q.eof(); q.next()) {
        const QString s = q.field(0)->asString().trimmed(), p = q.field(1)->asString().trimmed(),
                      n = q.field(2)->asString().trimmed();
        const QString returnKey = s + QLatin1Char('|') + p + QLatin1Char('|') + n;
        if (!posted.contains(returnKey))
            posted.insert(returnKey, vouchers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{s, p, n}));
        if (posted.value(returnKey))
            continue;
        // The key has to be composed exactly as ReturnableLines composes it for its lookup: packed
        // invoice, item, sequence. Two open returns of 2 and 3 units of the same invoice line add
        // up to 5 held.
        held[q.field(3)->asString().trimmed() + QLatin1Char('|') + q.field(4)->asString().trimmed() +
             QLatin1Char('|') + q.field(5)->asString().trimmed()] += q.field(6)->asFloat();
    }
    q.close();
    return held;
}

// The consumption tax a return line gives back: what its invoice line's
// tax row charged to the cost of sales, in the units returned. A line
// without invoice, or of an invoice that wrote no stock lines (an invoice of
// remissions), charged none.
double consumptionTaxBack(data::Connection& connection, const InvoiceKey& invoice, const QString& item,
                          const QString& sequence, double quantity, int valueDecimals)
{
    if (invoice.isEmpty())
        return 0.0;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT SUM(VRCRMVK) - SUM(VRDBMVK) AS IMPUESTO, SUM(CANSMVI) AS UNIDADES FROM TBLKONTR "
                            "WHERE FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND CDGOINT = :i AND NUCJMVK = :q "
                            "AND ORITMVK = :origin AND DESCMVK = :tax"));
    q.bind(QStringLiteral("s"), invoice.source.trimmed());
    q.bind(QStringLiteral("p"), invoice.prefix.trimmed());
    q.bind(QStringLiteral("n"), invoice.number.trimmed());
    q.bind(QStringLiteral("i"), item.trimmed());
    q.bind(QStringLiteral("q"), sequence.trimmed());
    q.bind(QStringLiteral("origin"), kSalesInvoiceOrigin);
    q.bind(QStringLiteral("tax"), kConsumptionTaxDescription);
    q.open();
    // A sum over no rows still answers one row, with nulls in it, so both the end of the data and
    // the null are tested.
    const double tax = q.eof() || q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat();
    const double units = q.eof() || q.field(1)->isNull() ? 0.0 : q.field(1)->asFloat();
    q.close();
    // Without charged units there is nothing to share the tax over, and the division below would
    // have a zero divisor.
    if (tax == 0 || units <= 0)
        return 0.0;
    // A tax of 80 charged on 10 units gives back 32 for 4 units returned. The smaller of the two
    // quantities is used so that a return never gives back more than the tax charged.
    return RoundToDecimals(tax * std::min(quantity, units) / units, valueDecimals);
}

} // namespace

QString ReturnQuantityLimitMessage(double pending, int quantityDecimals)
{
    // The number is padded on the left to 14 characters; a negative count of decimals is taken as
    // none.
    return QStringLiteral("Cantidad Devuelta no puede ser mayor a la pendiente en la factura ") +
           QStringLiteral("%1").arg(QString::number(pending, 'f', std::max(0, quantityDecimals)), 14);
}

QString ReturnInvoiceLineGoneMessage(const QString& item)
{
    return QString::fromUtf8("La línea de la factura del artículo ") + item.trimmed() +
           QString::fromUtf8(" ya no existe: la devolución no puede grabarse");
}

QString ReturnAboveInvoicedMessage(const QString& item)
{
    return QString::fromUtf8("La cantidad devuelta del artículo ") + item.trimmed() +
           QString::fromUtf8(" supera la cantidad facturada");
}

SalesKind ReturnKind()
{
    SalesKind k;
    k.headerTable = QStringLiteral("TBLDEVCB");
    k.lineTable = QStringLiteral("TBLDEVIT");
    k.conceptTable = QStringLiteral("TBLDEVAD");
    k.headerIndex = QStringLiteral("DEVOLUCION");
    k.voucherDescription = kReturnVoucherDescription;
    k.keyFields = {QStringLiteral("FUENTE"), QStringLiteral("PREFIJO"), QStringLiteral("CBNTE")};
    k.warehouseField = QStringLiteral("BODEGA");
    k.unitCostField = QStringLiteral("COSTO");
    k.orderField = QStringLiteral("PEDIDO");
    k.headerOrderField = QStringLiteral("PEDIDO");
    // On a return against an invoice this holds the invoice line's SEQUFAC, and together with the
    // item it leads back to that line. On a return without invoice NextReturnLineSequence fills
    // it.
    k.sequenceField = QStringLiteral("SEQUDEV");
    k.discountField = QStringLiteral("PDESDEV");
    k.deletedUserField = QStringLiteral("USER");
    k.deletedDateField = QStringLiteral("FECHA");
    k.stockOrigin = kSalesReturnOrigin;
    // The same three fields composeTotals writes and LoadDocumentTotals reads back; a total added
    // here must be added there as well.
    k.totalFields = {QStringLiteral("SUBTOTAL"), QStringLiteral("VTDSDEV"), QStringLiteral("VTIVDEV")};
    // Since the header may stay in edit while lines are saved, composeTotals and PostSalesReturn
    // look at its state before opening an edit of their own.
    k.headerHeldInEdit = true;
    k.conceptBaseFixed = true;
    return k;
}

QString InvoiceKey::text() const
{
    if (isEmpty())
        return {};
    // Fixed positions, so that parse can cut the text again: source and prefix are padded or cut
    // to two characters and the number is cut to six. Source F, prefix A1 and number 123 give "F
    // A1123".
    return source.trimmed().leftJustified(2, QLatin1Char(' '), true) +
           prefix.trimmed().leftJustified(2, QLatin1Char(' '), true) + number.trimmed().left(6);
}

InvoiceKey InvoiceKey::parse(const QString& text)
{
    InvoiceKey k;
    // Cuts by position and then drops the padding: "F A1123" gives F, A1 and 123. A text that ends
    // early leaves the remaining parts empty, so a blank FACTURA becomes a key without parts. A
    // text that lost its leading characters would be cut in the wrong places.
    k.source = text.mid(0, 2).trimmed();
    k.prefix = text.mid(2, 2).trimmed();
    k.number = text.mid(4, 6).trimmed();
    return k;
}

// Works in two passes. The query finds invoice lines with units beyond BACKFAC, up to the end of
// the period; then what open returns hold is taken off in memory and lines left with nothing are
// dropped. When an invoice is given it alone selects the lines, and the customer is not used.
QList<ReturnableLine> ReturnableLines(data::Connection& connection, const QString& customer,
                                      const InvoiceKey& invoice, const QDate& periodEndDate)
{
    data::Query q(&connection);
    // Portable SQL: the invoice's key is read as its three columns, and a
    // line carries an order when its order number is not blank.
    QString sql = QStringLiteral(
        "SELECT FNTEFAC, PREFFAC, CBTEFAC, FECHFAC, CDGOCLI, CDGOINV, DESCFAC, REFEFAC, NPEDFAC, SEQUFAC, "
        "CANSFAC, BACKFAC, VUVTFAC, ZONAFAC, CDGORPV, BODEFAC, PIVAFAC, PDESFAC, GRAVAME, COSTFAC, NUMREMI "
        "FROM TBLFACIT WHERE CANSFAC - BACKFAC > 0 AND FECHFAC <= :FechaMes AND NPEDFAC <> '' ");
    if (invoice.isEmpty()) {
        sql += QStringLiteral("AND CDGOCLI = :Cliente ");
    } else {
        sql += QStringLiteral("AND FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n ");
    }
    sql += QStringLiteral("ORDER BY FNTEFAC, PREFFAC, CBTEFAC, CDGOINV, SEQUFAC");
    q.setSql(sql);
    q.bind(QStringLiteral("FechaMes"), periodEndDate);
    if (invoice.isEmpty()) {
        q.bind(QStringLiteral("Cliente"), customer.trimmed());
    } else {
        q.bind(QStringLiteral("s"), invoice.source.trimmed());
        q.bind(QStringLiteral("p"), invoice.prefix.trimmed());
        q.bind(QStringLiteral("n"), invoice.number.trimmed());
    }
    q.open();
    QList<ReturnableLine> rows;
    auto text = [&q](int i) { return q.field(i)->isNull() ? QString() : q.field(i)->asString().trimmed(); };
    for (; !q.eof(); q.next()) {
        ReturnableLine l;
        l.invoice = {text(0), text(1), text(2)};
        l.invoiceDate = q.field(3)->isNull() ? QDate() : q.field(3)->asDate();
        l.customer = text(4);
        l.item = text(5);
        l.description = text(6);
        l.reference = text(7);
        l.order = text(8);
        l.sequence = text(9);
        l.invoiced = q.field(10)->asFloat();
        l.returned = q.field(11)->asFloat();
        l.unitValue = q.field(12)->asFloat();
        l.zone = text(13);
        l.salesRep = text(14);
        l.warehouse = text(15);
        l.vatPercent = q.field(16)->asFloat();
        l.discountPercent = q.field(17)->asFloat();
        l.taxClass = text(18);
        l.unitCost = q.field(19)->asFloat();
        l.remission = text(20);
        rows << l;
    }
    q.close();
    if (rows.isEmpty())
        return rows;
    // An invoice of remissions says so on its header.
    data::Table headers(&connection);
    headers.setTableName(QStringLiteral("TBLFACCB"));
    headers.open();
    const QHash<QString, double> held = heldByOpenReturns(connection, customer, invoice);
    QList<ReturnableLine> out;
    for (ReturnableLine& l : rows) {
        // This is more than a detail for display: lineStockValue takes a line with a remission as
        // one whose invoice wrote no stock rows, and values it by its unit cost.
        if (l.remission.isEmpty())
            l.remission = headers
                              .lookup(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"),
                                      QVariantList{l.invoice.source, l.invoice.prefix, l.invoice.number},
                                      QStringLiteral("NUMREMI"))
                              .toString()
                              .trimmed();
        // With 10 invoiced, 3 in BACKFAC and 2 on open returns, 5 are pending. The two deductions
        // do not overlap, because heldByOpenReturns passes over the posted returns.
        l.pending = l.invoiced - l.returned -
                    held.value(l.invoice.text() + QLatin1Char('|') + l.item + QLatin1Char('|') + l.sequence);
        // The small threshold drops a line whose remainder is just the residue of floating-point
        // subtraction.
        if (l.pending > 1e-9)
            out << l;
    }
    return out;
}

int InvoiceCreditLineType(data::Connection& connection, const InvoiceKey& invoice)
{
    if (invoice.isEmpty())
        return 0;
    data::Query q(&connection);
    q.setSql(QStringLiteral("select tipolin from tblfaccb where fntefac = :fte and preffac = :pref and cbtefac = :cbte"));
    q.bind(QStringLiteral("fte"), invoice.source.trimmed());
    q.bind(QStringLiteral("pref"), invoice.prefix.trimmed());
    q.bind(QStringLiteral("cbte"), invoice.number.trimmed());
    q.open();
    // Zero stands for everything that is not a usable type: no invoice with that key, a null, or a
    // text that is no number. A stored "03" reads as 3, which is what the callers compare with.
    const int kind = q.eof() || q.field(0)->isNull() ? 0 : q.field(0)->asString().trimmed().toInt();
    q.close();
    return kind;
}

bool CheckReturnInstalments(int creditLineType, bool cashSales, bool hasInstalmentRows)
{
    // Instalment rows settle the question for any type. Without them, types 1 and 2 pass just when
    // cash sales are on, type 3 fails, and the rest pass, among them the 0 that
    // InvoiceCreditLineType gives for no invoice.
    if (hasInstalmentRows)
        return true;
    if ((creditLineType == 1 || creditLineType == 2) && !cashSales)
        return false;
    return creditLineType != 3;
}

double ReturnAverageCost(data::Connection& connection, const QString& item, const QString& warehouse, int month)
{
    // The month is brought into 1 to 12 first, so a closing period beyond 12 uses December's cost.
    return sales::itemUnitCost(connection, item, warehouse, two(std::min(12, std::max(1, month))));
}

QDate DefaultReturnDate(const QDate& today, int year, int month)
{
    const int m = std::min(12, std::max(1, month));
    const QDate first(year, m, 1);
    if (!first.isValid())
        return {};
    // Keeps today's day where the month has it: on 31 May, a working period of February 2023 gives
    // 28 February.
    return QDate(year, m, std::min(today.day(), first.daysInMonth()));
}

// ---------------------------------------------------------------------------
// The document

SalesReturnDocument::SalesReturnDocument(data::Connection* connection, const Tables& tables)
    : SalesDocument(connection, ReturnKind(), tables)
{
}

SalesReturnDocument::~SalesReturnDocument() = default;

void SalesReturnDocument::NewReturn(const QVariantMap& headerValues)
{
    QVariantMap values = headerValues;
    // Inserting replaces any value the caller passed under these names, so a new return starts
    // with zero totals and zero withholdings.
    for (const char* f : {"SUBTOTAL", "VTDSDEV", "VTIVDEV", "COSTO", "RTE_FTE", "RTE_IVA", "RTE_ICA"})
        values.insert(QString::fromLatin1(f), 0.0);
    NewDocument(values);
}

double SalesReturnDocument::ReturnTotal() const
{
    return DocumentTotal();
}

void SalesReturnDocument::LoadDocumentTotals()
{
    // The header already carries the sums composeTotals made from the stored lines and concepts,
    // so the running figures are read and not added up again. Weight and margin have no header
    // field here and are cleared, which removes what a document shown before may have left.
    runningCost = headerNumber(QStringLiteral("COSTO"));
    runningSubtotal = headerNumber(QStringLiteral("SUBTOTAL"));
    runningDiscount = headerNumber(QStringLiteral("VTDSDEV"));
    runningVat = headerNumber(QStringLiteral("VTIVDEV"));
    runningWeight = 0;
    runningMargin = 0;
}

LineFigures SalesReturnDocument::CurrentLineFigures(int valueDecimals) const
{
    LineFigures figures;
    // Just a line being inserted has figures to show: a stored one is already inside the header's
    // totals and would be counted twice.
    if (!lines().active() || lines().state() != data::DatasetState::Insert)
        return figures;
    // The steps and their rounding mirror those of CompleteLine, so that the amounts shown while
    // typing are the ones stored. A change to one calculation belongs in both.
    figures.gross = RoundToDecimals(lineNumber(QStringLiteral("CANTIDAD")) * lineNumber(QStringLiteral("VUVTDEV")),
                                    valueDecimals);
    figures.discount = RoundToDecimals(figures.gross * lineNumber(QStringLiteral("PDESDEV")) / 100.0, valueDecimals);
    if (!vatExempt)
        figures.vat = RoundToDecimals((figures.gross - figures.discount) * lineNumber(QStringLiteral("PIVADEV")) / 100.0,
                                      valueDecimals);
    return figures;
}

RunningTotalsPanel SalesReturnDocument::ShowRunningTotals(const LineFigures& current, int valueDecimals) const
{
    RunningTotalsPanel p = SalesDocument::ShowRunningTotals(current, valueDecimals);
    // The margin has no meaning on this panel, since LoadDocumentTotals leaves it at zero.
    p.showsMargin = false;
    return p;
}

QString SalesReturnDocument::LineSaveRefusal() const
{
    if (!documentOpen)
        return kReturnNotOpenMessage;
    // A concept is worked out on the lines' gross value as it stood at the first concept, so a
    // line added afterwards would leave the saved concepts resting on another base.
    if (conceptsChanged)
        return kReturnConceptsSavedMessage;
    if (!headerPending())
        return {};
    // Each pair is the header column and the label shown to the user. The first blank one in this
    // order is reported, and just while the header is still to be stored.
    const std::pair<const char*, const char*> required[] = {
        {"FUENTE", "FUENTE"}, {"CDGOCLI", "Id. Cliente"}, {"FECHA", "FECHA"}, {"CDGORPV", "Rep. Venta"}, {"ZONA", "ZONA"}};
    for (const auto& [field, label] : required)
        if (HeaderValue(QString::fromLatin1(field)).toString().trimmed().isEmpty())
            return QStringLiteral("El Campo \"%1\" debe tener un valor").arg(QString::fromLatin1(label));
    return {};
}

SalesLineAccounts SalesReturnDocument::AccountsOfLine() const
{
    SalesLineAccounts a;
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const QString warehouse = lineText(QStringLiteral("BODEGA")).trimmed();
    const QVariantList facts =
        keptTable(QStringLiteral("TBLINVCB")).lookup(QStringLiteral("CDGOINV"), item, QStringLiteral("TPCSMIN;CDGOPAR")).toList();
    // When the lookup does not answer both values, the item counts as costed by warehouse and has
    // a blank group, so the group accounts below stay empty.
    a.globalCost = facts.size() == 2 && facts[0].toBool();
    a.group = facts.size() == 2 ? facts[1].toString().trimmed() : QString();
    const QString taxClass = lineText(QStringLiteral("GRAVAME")).trimmed();
    // The roles come in threes, in the order G, E, other, after the inventory account at index 0.
    // For class E the column is 1, so sales is read at index 2, discount at 5 and cost at 8. Any
    // class that is neither G nor E takes the third column. The order of kRoles and these offsets
    // have to change together.
    const int column = taxClass == QLatin1String("G") ? 0 : taxClass == QLatin1String("E") ? 1 : 2;
    static const QString kRoles = QStringLiteral("CTADEVG;CTADEVE;CTADEVX;CTADESG;CTADESE;CTADESX;CTACVNG;CTACVNE;CTACVNX");
    const QVariantList group = keptTable(QStringLiteral("TBLPARIN"))
                                   .lookup(QStringLiteral("CDGOPAR"), a.group, QStringLiteral("CTAINVF;") + kRoles)
                                   .toList();
    if (group.size() == 10) {
        if (a.globalCost)
            a.inventory = group[0].toString().trimmed();
        a.sales = group[1 + column].toString().trimmed();
        a.discount = group[4 + column].toString().trimmed();
        a.cost = group[7 + column].toString().trimmed();
    }
    // The warehouse's own accounts, where it has the row, take the place of
    // the group's.
    const QVariantList own = keptTable(QStringLiteral("TBLPARWH"))
                                 .lookup(QStringLiteral("CDGOWHS"), warehouse, QStringLiteral("CDGOCTA;") + kRoles)
                                 .toList();
    if (own.size() == 10) {
        // The inventory account has one source, chosen by globalCost: the group's for an item
        // costed by account, the warehouse's for the others. Unlike the three accounts below, it
        // does not fall back from one to the other.
        if (!a.globalCost)
            a.inventory = own[0].toString().trimmed();
        // An account the warehouse leaves blank stays the group's.
        const auto take = [](QString& account, const QVariant& value) {
            if (!value.toString().trimmed().isEmpty())
                account = value.toString().trimmed();
        };
        take(a.sales, own[1 + column]);
        take(a.discount, own[4 + column]);
        take(a.cost, own[7 + column]);
    }
    // The consumption tax comes back to the account the invoice credited it
    // to: the group's for an item costed by account, else the warehouse's.
    a.consumption = (a.globalCost ? keptTable(QStringLiteral("TBLPARIN"))
                                        .lookup(QStringLiteral("CDGOPAR"), a.group, QStringLiteral("CTACMO"))
                                  : keptTable(QStringLiteral("TBLPARWH"))
                                        .lookup(QStringLiteral("CDGOWHS"), warehouse, QStringLiteral("CTACMO")))
                        .toString()
                        .trimmed();
    const QString vatCode = lineText(QStringLiteral("CDGOIVA")).trimmed();
    // A blank code, or a code without a return account, leaves the VAT account empty;
    // PlanReturnJournal then uses the one in the parameters.
    if (!vatCode.isEmpty())
        a.vat = keptTable(QStringLiteral("TBLPAIVA"))
                    .lookup(QStringLiteral("CDGOIVA"), vatCode, QStringLiteral("CTADEV"))
                    .toString()
                    .trimmed();
    return a;
}

// ---------------------------------------------------------------------------
// Lines

QString SalesReturnDocument::NextReturnLineSequence(const QString& item) const
{
    // A header not stored yet has no lines to count, so an item's first line gets 0. Once that
    // line is stored the count gives 1 to the item's next one.
    if (headerPending())
        return QStringLiteral("0");
    data::Query q(connection());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLDEVIT WHERE FUENTE = :s AND PREFIJO = :p AND CBNTE = :n AND "
                            "CDGOINV = :i"));
    q.bind(QStringLiteral("s"), source());
    q.bind(QStringLiteral("p"), prefix());
    q.bind(QStringLiteral("n"), number());
    q.bind(QStringLiteral("i"), item.trimmed());
    q.open();
    const int count = q.eof() ? 0 : q.field(0)->asInteger();
    q.close();
    // One character holds the sequence.
    return QString::number(count).left(1);
}

std::optional<ReturnableLine> SalesReturnDocument::InvoiceLineOf(const InvoiceKey& invoice, const QString& item,
                                                                 const QString& sequence,
                                                                 const PostingContext& context) const
{
    // ReturnableLines has already dropped the lines with nothing pending, so a line returned in
    // full gives the same empty answer as one that was never on the invoice. The result is worked
    // out afresh at each call and reflects the open returns stored by then.
    for (const ReturnableLine& l : ReturnableLines(*connection(), headerText(QStringLiteral("CDGOCLI")), invoice,
                                                   periodEnd(context)))
        if (l.item == item.trimmed() && l.sequence == sequence.trimmed())
            return l;
    return std::nullopt;
}

void SalesReturnDocument::lockInvoiceLine(const PostingContext& context)
{
    Q_UNUSED(context)
    const InvoiceKey invoice = InvoiceKey::parse(lineText(QStringLiteral("FACTURA")));
    data::Table& invoiceLines = keptTable(QStringLiteral("TBLFACIT"));
    invoiceLines.refresh();
    // A line that is not found is no error here: InvoiceLineOf, called next by CompleteLine, finds
    // none either and the line is refused there.
    if (!invoiceLines.locate(kInvoiceLineKey,
                             QVariantList{invoice.source, invoice.prefix, invoice.number,
                                          lineText(QStringLiteral("CDGOINV")).trimmed(),
                                          lineText(QStringLiteral("SEQUDEV")).trimmed()}))
        return;
    // Under the invoice line's lock no other return's line of it can be
    // written before this unit commits: what is still returnable holds.
    invoiceLines.edit();
    invoiceLines.cancel();
}

double SalesReturnDocument::lineStockValue(const PostingContext& context) const
{
    const double quantity = lineNumber(QStringLiteral("CANTIDAD"));
    // The plain value, unit cost times quantity, is the answer in every case but one: a return
    // that takes the whole remainder of an invoice line sold in the working year, whose stock rows
    // are in the journal. That case uses the journal so that the rounding differences of earlier
    // partial returns do not stay behind in stock.
    const double computed = RoundToDecimals(lineNumber(QStringLiteral("COSTO")) * quantity, context.valueDecimals);
    const InvoiceKey invoice = InvoiceKey::parse(lineText(QStringLiteral("FACTURA")));
    if (invoice.isEmpty())
        return computed;
    const QDate invoiceDate = sales::date(lines(), QStringLiteral("FECHFAC"));
    // An invoice of another year, or a line without a valid invoice date, is valued by unit cost.
    if (!invoiceDate.isValid() || QString::number(invoiceDate.year()) != context.year.trimmed())
        return computed;
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const QString sequence = lineText(QStringLiteral("SEQUDEV")).trimmed();
    const std::optional<ReturnableLine> line = InvoiceLineOf(invoice, item, sequence, context);
    // An invoice of remissions wrote no stock line of its own.
    if (!line || !line->remission.isEmpty())
        return computed;
    // CompleteLine calls this before the row is stored, so pending does not yet count the present
    // line. Equal quantities therefore mean that this line takes everything left.
    if (std::abs(line->pending - quantity) >= sales::halfUnit(context.quantityDecimals))
        return computed;
    // The whole remainder comes back at what the invoice's stock line took
    // out, less what earlier returns of the line brought back.
    data::Query q(connection());
    q.setSql(QStringLiteral("SELECT COUNT(*) AS FILAS, SUM(VRCRMVK) AS CREDITOS, SUM(VRDBMVK) AS DEBITOS FROM TBLKONTR "
                            "WHERE FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND CDGOINT = :i AND NPEDMVI = :o "
                            "AND NUCJMVK = :q AND ORITMVK = :origin AND DESCMVK <> :tax"));
    q.bind(QStringLiteral("tax"), kConsumptionTaxDescription);
    q.bind(QStringLiteral("s"), invoice.source);
    q.bind(QStringLiteral("p"), invoice.prefix);
    q.bind(QStringLiteral("n"), invoice.number);
    q.bind(QStringLiteral("i"), item);
    q.bind(QStringLiteral("o"), line->order);
    q.bind(QStringLiteral("q"), sequence);
    q.bind(QStringLiteral("origin"), kSalesInvoiceOrigin);
    q.open();
    // A query of sums without grouping answers one row even when nothing matches, so the row count
    // decides whether the invoice wrote stock rows.
    const bool found = !q.eof() && q.fieldByName(QStringLiteral("FILAS"))->asInteger() > 0;
    const double credit =
        found ? q.fieldByName(QStringLiteral("CREDITOS"))->asFloat() - q.fieldByName(QStringLiteral("DEBITOS"))->asFloat()
              : 0.0;
    q.close();
    if (!found)
        return computed;
    data::Query back(connection());
    // Open returns count as well as posted ones, because each brought its goods into stock when
    // its line was saved and not when it was posted.
    back.setSql(QStringLiteral("SELECT SUM(VCSTDEV) FROM TBLDEVIT WHERE FACTURA = :f AND CDGOINV = :i AND SEQUDEV = :q"));
    back.bind(QStringLiteral("f"), invoice.text());
    back.bind(QStringLiteral("i"), item);
    back.bind(QStringLiteral("q"), sequence);
    back.open();
    const double earlier = back.eof() || back.field(0)->isNull() ? 0.0 : back.field(0)->asFloat();
    back.close();
    // If 3 units left stock for 100.00 and two earlier returns of one unit brought back 33.33
    // each, the last unit comes back at 33.34, and the three returns add up to the 100.00 that
    // left.
    return RoundToDecimals(credit - earlier, context.valueDecimals);
}

void SalesReturnDocument::CompleteLine(const PostingContext& context)
{
    // The order of the steps matters. The header's fields go in first because the invoice decides
    // where the rest comes from; blanks are filled next; the exemption is applied over the filled
    // rate; the checks then see the completed line; and the amounts are worked out last, from
    // figures that no longer change.
    data::Table& rows = lines();
    // The header as written in this unit (numbered with the first line).
    const data::Table& h = header();
    const auto textOf = [&h](const char* f) { return sales::text(h, QString::fromLatin1(f)); };
    for (const QString& f : kind().keyFields)
        sales::set(rows, f, sales::text(h, f));
    sales::set(rows, QStringLiteral("FECHA"), sales::date(h, QStringLiteral("FECHA")));
    // These four are overwritten whatever the line held, so its invoice is the header's. The order
    // and the remission below differ: the header's value goes in just where the line has none.
    for (const char* f : {"CDGOCLI", "CDGORPV", "ZONA", "FACTURA"})
        sales::set(rows, QString::fromLatin1(f), textOf(f));
    if (lineText(QStringLiteral("PEDIDO")).trimmed().isEmpty())
        sales::set(rows, QStringLiteral("PEDIDO"), textOf("PEDIDO"));
    if (lineText(QStringLiteral("REMISION")).trimmed().isEmpty())
        sales::set(rows, QStringLiteral("REMISION"), textOf("REMISION"));
    sales::set(rows, QStringLiteral("USER"), context.user);

    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    data::Table& items = keptTable(QStringLiteral("TBLINVCB"));
    if (!items.locate(QStringLiteral("CDGOINV"), item))
        Refuse(kReturnItemUnknownMessage);
    if (sales::text(items, QStringLiteral("TIPOMIN")).trimmed() == QLatin1String("G"))
        Refuse(kReturnItemGeneralMessage);
    // Null, blank text and a zero number all count as not given. The fill below replaces those and
    // keeps whatever else was typed, so a unit value or a discount entered by hand wins over the
    // invoice's.
    const auto unset = [this](const char* f) {
        const QString name = QString::fromLatin1(f);
        const data::Field* field = lines().findField(name);
        if (!field || field->isNull())
            return true;
        return data::fieldTypeNumeric(field->dataType()) ? field->asFloat() == 0
                                                         : field->asString().trimmed().isEmpty();
    };
    const auto fill = [&](const char* f, const QVariant& value) {
        if (unset(f))
            sales::set(rows, QString::fromLatin1(f), value);
    };
    // The code comes from the item even when the line already had one, while the rate is filled
    // just when it is missing. The code leads AccountsOfLine to the VAT account.
    sales::set(rows, QStringLiteral("CDGOIVA"), sales::text(items, QStringLiteral("CDGOIVA")));

    const InvoiceKey invoice = InvoiceKey::parse(lineText(QStringLiteral("FACTURA")));
    if (!invoice.isEmpty()) {
        // The lock comes before the read. In the other order, another return could store units of
        // the same invoice line between the check of what is pending and the writing of this one.
        lockInvoiceLine(context);
        const std::optional<ReturnableLine> l =
            InvoiceLineOf(invoice, item, lineText(QStringLiteral("SEQUDEV")), context);
        if (!l)
            Refuse(kReturnNotInInvoiceMessage);
        fill("DESCDEV", l->description);
        fill("PIVADEV", l->vatPercent);
        fill("REFERENCIA", l->reference);
        fill("PEDIDO", l->order);
        fill("BODEGA", l->warehouse);
        fill("VUVTDEV", l->unitValue);
        fill("PDESDEV", l->discountPercent);
        fill("COSTO", l->unitCost);
        fill("GRAVAME", l->taxClass);
        fill("REMISION", l->remission);
        sales::set(rows, QStringLiteral("FECHFAC"), l->invoiceDate);
        // The tolerance keeps floating-point noise from refusing a return of exactly what is
        // pending.
        if (lineNumber(QStringLiteral("CANTIDAD")) > l->pending + sales::halfUnit(context.quantityDecimals))
            Refuse(ReturnQuantityLimitMessage(l->pending, context.quantityDecimals));
    } else {
        // Without an invoice the sequence has no line to point at and just tells apart the lines
        // of one item within the return. Description, VAT rate, reference and class then come from
        // the item, and the cost from the item's average in the warehouse for the working month.
        sales::set(rows, QStringLiteral("SEQUDEV"), NextReturnLineSequence(item));
        fill("DESCDEV", sales::text(items, QStringLiteral("DESCMIN")));
        fill("PIVADEV", ItemVatPercent(item));
        fill("REFERENCIA", sales::text(items, QStringLiteral("REFEMIN")));
        fill("GRAVAME", sales::text(items, QStringLiteral("CMGEMIN")));
        fill("COSTO", ReturnAverageCost(*connection(), item, lineText(QStringLiteral("BODEGA")),
                                        context.month.trimmed().toInt()));
    }
    // Placed after the fills, so that the exemption wins over a rate taken from the invoice or the
    // item.
    if (vatExempt)
        sales::set(rows, QStringLiteral("PIVADEV"), 0.0);

    const double quantity = lineNumber(QStringLiteral("CANTIDAD"));
    if (quantity <= 0)
        Refuse(kReturnQuantityMessage);
    // These checks stand below the fills because the unit value and the warehouse may have come
    // from the invoice line; tested earlier, they would refuse lines that are about to be
    // completed.
    if (lineNumber(QStringLiteral("VUVTDEV")) <= 0)
        Refuse(kReturnUnitValueMessage);
    if (lineText(QStringLiteral("BODEGA")).trimmed().isEmpty())
        Refuse(QStringLiteral("No ha seleccionado la bodega"));
    const int decimals = context.valueDecimals;
    // Four units at 12.50 give 50.00; a 10 % discount is 5.00; VAT of 19 % on the remaining 45.00
    // is 8.55. Each amount is rounded before the next uses it, so the stored figures agree with
    // one another to the last decimal.
    const double gross = RoundToDecimals(quantity * lineNumber(QStringLiteral("VUVTDEV")), decimals);
    const double discount = RoundToDecimals(gross * lineNumber(QStringLiteral("PDESDEV")) / 100.0, decimals);
    const double vat =
        vatExempt ? 0.0 : RoundToDecimals((gross - discount) * lineNumber(QStringLiteral("PIVADEV")) / 100.0, decimals);
    sales::set(rows, QStringLiteral("VTVTDEV"), gross);
    sales::set(rows, QStringLiteral("VTDSDEV"), discount);
    sales::set(rows, QStringLiteral("VTIVDEV"), vat);
    // Reads the quantity and unit cost from the row itself, so it has to follow the fills.
    // PostReturnLineStock and the journal use this stored value later and do not work the cost out
    // again.
    sales::set(rows, QStringLiteral("VCSTDEV"), lineStockValue(context));
    RoundFloatFields(rows, context);
}

void SalesReturnDocument::composeTotals(bool leavingCurrentLine, const PostingContext& context)
{
    // The totals are those of the lines and concepts stored in this unit,
    // never a sum carried in the header from line to line: a line whose
    // unit failed after its figures reached a header held in edit would
    // otherwise stay in what the confirmed save posts, and the return's
    // customer credit would part from its lines.
    const int decimals = context.valueDecimals;
    double gross = 0, discount = 0, vat = 0, cost = 0;
    data::Query lineRows(connection());
    lineRows.setSql(QStringLiteral("SELECT VTVTDEV, VTDSDEV, VTIVDEV, COSTO, CANTIDAD FROM TBLDEVIT WHERE FUENTE = :s "
                                   "AND PREFIJO = :p AND CBNTE = :n"));
    lineRows.bind(QStringLiteral("s"), source().trimmed());
    lineRows.bind(QStringLiteral("p"), prefix().trimmed());
    lineRows.bind(QStringLiteral("n"), number().trimmed());
    lineRows.open();
    for (; !lineRows.eof(); lineRows.next()) {
        gross += lineRows.field(0)->asFloat();
        discount += lineRows.field(1)->asFloat();
        vat += lineRows.field(2)->asFloat();
        // The cost is rounded line by line and not on the sum, so that the subtraction below
        // removes exactly what the leaving line put in.
        cost += RoundToDecimals(lineRows.field(3)->asFloat() * lineRows.field(4)->asFloat(), decimals);
    }
    lineRows.close();
    // While a line is being taken out its row is still stored, so the query above has counted it.
    // Its figures come off here to leave the totals as they will be without it.
    if (leavingCurrentLine) {
        gross -= lineNumber(QStringLiteral("VTVTDEV"));
        discount -= lineNumber(QStringLiteral("VTDSDEV"));
        vat -= lineNumber(QStringLiteral("VTIVDEV"));
        cost -= RoundToDecimals(lineNumber(QStringLiteral("COSTO")) * lineNumber(QStringLiteral("CANTIDAD")), decimals);
    }
    // A credit concept raises the subtotal, a debit one lowers it; their
    // VAT goes with the lines'.
    data::Query conceptRows(connection());
    conceptRows.setSql(QStringLiteral("SELECT VALOR, VIVACON, DBCRIMP FROM TBLDEVAD WHERE FUENTE = :s AND PREFIJO = :p "
                                      "AND CBNTE = :n"));
    conceptRows.bind(QStringLiteral("s"), source().trimmed());
    conceptRows.bind(QStringLiteral("p"), prefix().trimmed());
    conceptRows.bind(QStringLiteral("n"), number().trimmed());
    conceptRows.open();
    for (; !conceptRows.eof(); conceptRows.next()) {
        // Lines of 1,000 with a credit concept of 50 and a debit one of 20 make a subtotal of
        // 1,030. The VAT of a concept is added in both cases.
        const bool credit = conceptRows.field(2)->asString().trimmed() == QLatin1String("C");
        gross += credit ? conceptRows.field(0)->asFloat() : -conceptRows.field(0)->asFloat();
        vat += conceptRows.field(1)->asFloat();
    }
    conceptRows.close();
    data::Table& h = header();
    const auto change = [&] {
        sales::set(h, QStringLiteral("SUBTOTAL"), RoundToDecimals(gross, decimals));
        sales::set(h, QStringLiteral("VTDSDEV"), RoundToDecimals(discount, decimals));
        sales::set(h, QStringLiteral("VTIVDEV"), RoundToDecimals(vat, decimals));
        sales::set(h, QStringLiteral("COSTO"), RoundToDecimals(cost, decimals));
        RoundFloatFields(h, context);
    };
    // A header already being edited or inserted just takes the figures, and whoever opened that
    // edit stores them. Otherwise the row is edited and written here, within the caller's unit.
    // Opening a second edit on a held header would disturb the first.
    if (h.state() == data::DatasetState::Edit || h.state() == data::DatasetState::Insert) {
        change();
        return;
    }
    EditRowInUnit(h, context, kReturnHeaderFailure, change);
}

void SalesReturnDocument::LineWritten(const PostingContext& context)
{
    // The line must be stored by now, because composeTotals reads the lines back by query and
    // would miss it. The stock follows in the same unit, so a failure in either step concerns the
    // line as a whole.
    composeTotals(false, context);
    PostReturnLineStock(1, context);
}

void SalesReturnDocument::PostReturnLineStock(int mode, const PostingContext& context)
{
    const SalesLineAccounts accounts = AccountsOfLine();
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const double quantity = lineNumber(QStringLiteral("CANTIDAD"));
    // Mode 1 brings the goods in and mode 2 undoes it. Both use the value stored on the line, so
    // an undo removes the same amount the entry added, whatever has happened to the average cost
    // in between.
    const double value = lineNumber(QStringLiteral("VCSTDEV"));
    const double sold = lineNumber(QStringLiteral("VTVTDEV"));
    const PostingSign sign = mode == 1 ? PostingSign::Add : PostingSign::Remove;
    // In the closing period no stock moves, but the item's sales of the year, further down, change
    // all the same.
    if (!context.inClosingPeriod()) {
        StockLine moved;
        moved.account = accounts.inventory;
        moved.item = item;
        moved.receiving = lineText(QStringLiteral("BODEGA")).trimmed();
        moved.quantityIn = quantity;
        moved.debit = value;
        StockSide side;
        // The month's average cost is worked out again from the stock.
        side.entryCost = false;
        side.returnedSaleValue = sold;
        // The sold columns of the invoice's month, when it was sold this
        // year; else the working month's.
        const QDate invoiceDate = sales::date(lines(), QStringLiteral("FECHFAC"));
        if (invoiceDate.isValid() && QString::number(invoiceDate.year()) == context.year.trimmed())
            side.soldMonth = invoiceDate.month();
        stock().PostStock(moved, StockMove::Entry, sign, 0.0, context, side);
    }
    // The item's sales of the year fall by what came back.
    data::Query update(connection());
    // One sign for each listed field, in order. Returning 2 units sold for 100 that cost 60 lowers
    // the three counters by 2, 100 and 60, and undoing the return raises them by the same amounts.
    UpdateTableBySQL(update, QStringLiteral("TBLINVCB"), mode == 1 ? QStringLiteral("---") : QStringLiteral("+++"),
                     {QStringLiteral("UVHIMIN3"), QStringLiteral("VNHIMIN3"), QStringLiteral("CSHIMIN3")},
                     {SqlCondition{QStringLiteral("CDGOINV"), item}}, {quantity, sold, value},
                     ItemSalesDecimals(context));
}

bool SalesReturnDocument::CanChangeDetail()
{
    // Deletion is let through on a closed return, since each line's stock still has to be undone
    // by ReverseDetailLine.
    if (documentOpen || deletingLines)
        return true;
    // Refuse does not come back to its caller, which is why no value is returned after it.
    Refuse(kReturnNotOpenMessage);
}

void SalesReturnDocument::ReverseDetailLine(const PostingContext& context)
{
    // A return being deleted goes with its header: only its stock and, when
    // it was posted, the invoice's quantities are given back.
    if (!deletingLines)
        composeTotals(true, context);
    // Runs whether one line or the whole return is leaving, because the stock moved when the line
    // was saved, posted or not.
    PostReturnLineStock(2, context);
    // Just a posted return raised BACKFAC, so lowering it for an open one would free units that
    // were never taken. This relies on IsPosted still answering yes while the lines are being
    // reversed. Beyond that, a missing invoice line is passed over here, so the deletion can go
    // on.
    if (deletingLines && IsPosted())
        raiseInvoiceLine(-lineNumber(QStringLiteral("CANTIDAD")), false, context);
}

void SalesReturnDocument::raiseInvoiceLine(double quantity, bool refuseBeyond, const PostingContext& context)
{
    const InvoiceKey invoice = InvoiceKey::parse(lineText(QStringLiteral("FACTURA")));
    if (invoice.isEmpty())
        return;
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    data::Table& invoiceLines = keptTable(QStringLiteral("TBLFACIT"));
    // The kept table may hold rows read earlier in the session, so it is reread before the line is
    // sought.
    invoiceLines.refresh();
    if (!invoiceLines.locate(kInvoiceLineKey, QVariantList{invoice.source, invoice.prefix, invoice.number, item,
                                                           lineText(QStringLiteral("SEQUDEV")).trimmed()})) {
        // The flag separates the two uses: posting must find its invoice line, while an undo with
        // no line left has nothing to lower.
        if (refuseBeyond)
            Refuse(ReturnInvoiceLineGoneMessage(item));
        return;
    }
    EditRowInUnit(invoiceLines, context, kReturnHeaderFailure, [&] {
        data::Field* back = invoiceLines.fieldByName(QStringLiteral("BACKFAC"));
        const double raised = back->asFloat() + quantity;
        // With 10 invoiced and 7 already returned, 4 more would make 11 and is refused, while 3
        // reaches the limit and passes. The test uses the value read inside the row's edit and not
        // one carried from an earlier check.
        if (refuseBeyond && raised > sales::number(invoiceLines, QStringLiteral("CANSFAC")) +
                                         sales::halfUnit(context.quantityDecimals))
            Refuse(ReturnAboveInvoicedMessage(item));
        // BACKFAC is kept from going below zero: lowering 2 by 3 stores 0.
        back->setAsFloat(std::max(0.0, raised));
    });
}

// ---------------------------------------------------------------------------
// Concepts

SalesOutcome SalesReturnDocument::SaveReturnConcept(const QString& code, const PostingContext& context)
{
    // A concept is stored under the return's source, prefix and number, so at least one line must
    // have been saved before it.
    if (headerPending())
        return {false, {kConceptWithoutNumberMessage}};
    if (!documentOpen)
        return {false, {kReturnNotOpenMessage}};
    // The base of every concept is the lines' gross value as it stood at the
    // first concept (the kind's fixed concept base).
    const SalesConcept c = ConceptOf(code, context);
    if (!c.refusal.isEmpty())
        return {false, {c.refusal}};
    if (const SalesOutcome written = WriteConcept(c, context); !written.done)
        return written;
    // From here on LineSaveRefusal turns away new lines of this return.
    conceptsChanged = true;
    // The header is reread first, then narrowed again to this document, and DocumentShown comes
    // last because it works from the row those two leave in place.
    header().refresh();
    filterDocument();
    DocumentShown();
    return {};
}

SalesOutcome SalesReturnDocument::DeleteReturnConcept(const PostingContext& context)
{
    data::Table* rows = concepts();
    // With no concept to delete the answer is not done and carries no message.
    if (!rows || sales::opened(*rows).isEmpty())
        return {false, {}};
    if (!documentOpen)
        return {false, {kReturnNotOpenMessage}};
    // Read before the unit starts, while the concept is still the current row.
    const double value = sales::number(*rows, QStringLiteral("VALOR"));
    const double vat = sales::number(*rows, QStringLiteral("VIVACON"));
    const bool credit = sales::text(*rows, QStringLiteral("DBCRIMP")).trimmed() == QLatin1String("C");
    const sales::UnitResult r = sales::runUnit(*connection()->store(), [&] {
        EditRowInUnit(header(), context, kReturnHeaderFailure, [&] {
            data::Field* subtotal = header().fieldByName(QStringLiteral("SUBTOTAL"));
            // The opposite of what composeTotals did with the concept: with a subtotal of 1,050
            // that includes a credit concept of 50, it returns to 1,000; a debit concept is added
            // back. The header and the deletion share one unit, so the totals cannot part from the
            // concepts stored.
            subtotal->setAsFloat(subtotal->asFloat() - (credit ? value : -value));
            data::Field* v = header().fieldByName(QStringLiteral("VTIVDEV"));
            v->setAsFloat(v->asFloat() - vat);
        });
        rows->deleteRecord();
    });
    // Done after a failed unit too, so that the figures shown are the stored ones and not those of
    // an edit that was undone.
    header().refresh();
    filterDocument();
    DocumentShown();
    return {r.done, r.messages};
}

// ---------------------------------------------------------------------------
// The confirmed save

std::vector<SalesJournalLine> SalesReturnDocument::PlanReturnJournal(const PostingContext& context,
                                                                     QList<double>* withholdings)
{
    // Only builds the rows, without writing to the journal, so that PlanHeldJournal can hand them
    // out ahead of the save and PostSalesReturn can build them again to write them. Slots are made
    // from positions and accounts, so two runs over the same stored data give each row the same
    // slot. Keep them free of anything that changes between runs.
    std::vector<SalesJournalLine> out;
    const QString zone = headerText(QStringLiteral("ZONA")).trimmed();
    const QString customer = headerText(QStringLiteral("CDGOCLI")).trimmed();
    data::Table& customers = keptTable(QStringLiteral("TBLCLICB"));
    const QVariantList facts =
        customers.lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NUIDMCL;NOMBCLI;CDGOCTA")).toList();
    const QString nit = facts.size() == 3 ? facts[0].toString().trimmed() : QString();
    const QString clientName = facts.size() == 3 ? facts[1].toString().trimmed() : QString();
    const QString customerAccount = facts.size() == 3 ? facts[2].toString().trimmed() : QString();
    const QDate date = headerDate(QStringLiteral("FECHA"));
    const QString src = source().trimmed(), pre = prefix().trimmed(), num = number().trimmed();
    data::Table& vatCodes = keptTable(QStringLiteral("TBLPAIVA"));
    vatCodes.refresh();
    // With no VAT codes defined, the lines and concepts add nothing to the VAT sums, and the
    // header's VAT goes out as one row further down.
    const bool vatTable = !vatCodes.isEmpty();

    // Gathers amounts by account in the order the accounts first appear: lines of 30 and 20 on one
    // account make a single journal row of 50. A map sorted or hashed by account would change the
    // order of the rows.
    struct Sums
    {
        QList<QPair<QString, double>> entries;
        void add(const QString& account, double amount)
        {
            for (auto& e : entries)
                if (e.first == account) {
                    e.second += amount;
                    return;
                }
            entries.append({account, amount});
        }
    } costs, vats, sales, discounts;

    QString lastNumber = num, lastOrder = headerText(QStringLiteral("PEDIDO")).trimmed(), lastCustomer = customer,
            lastRep = headerText(QStringLiteral("CDGORPV")).trimmed(), lastZone = zone;
    data::Table& rows = sales::opened(lines());
    int index = 0;
    // AccountsOfLine and lineText read the current row, so the loop has to move the document's own
    // table of lines and leaves it past the last one. Code added after the loop cannot count on a
    // current line.
    for (rows.first(); !rows.eof(); rows.next(), ++index) {
        const SalesLineAccounts accounts = AccountsOfLine();
        const double cost = lineNumber(QStringLiteral("VCSTDEV"));
        // The sale charged the item's consumption tax to the cost of sales
        // and took it out of the tax's account; the return puts it back
        // there and takes it off the cost of sales with the goods' cost.
        const double tax = consumptionTaxBack(*connection(), InvoiceKey::parse(lineText(QStringLiteral("FACTURA"))),
                                              lineText(QStringLiteral("CDGOINV")),
                                              lineText(QStringLiteral("SEQUDEV")),
                                              lineNumber(QStringLiteral("CANTIDAD")), context.valueDecimals);
        // A line with a cost of 60 and a tax of 8 credits 68 to the cost of sales, against the
        // stock row's debit of 60 and the tax row's debit of 8. Leaving the tax out of either side
        // would unbalance the voucher.
        costs.add(ZoneAccount(accounts.cost, zone), cost + tax);
        if (vatTable) {
            const QString account = accounts.vat.isEmpty() ? params.VatAccount.trimmed() : accounts.vat;
            vats.add(ZoneAccount(account, zone), lineNumber(QStringLiteral("VTIVDEV")));
        }
        sales.add(ZoneAccount(accounts.sales, zone), lineNumber(QStringLiteral("VTVTDEV")));
        discounts.add(ZoneAccount(accounts.discount, zone), lineNumber(QStringLiteral("VTDSDEV")));
        SalesJournalLine stock;
        stock.slot = QStringLiteral("S%1").arg(index);
        stock.account = accounts.inventory;
        stock.item = lineText(QStringLiteral("CDGOINV")).trimmed();
        stock.description = lineText(QStringLiteral("DESCDEV"));
        stock.customerKey = nit;
        stock.warehouse = lineText(QStringLiteral("BODEGA")).trimmed();
        stock.order = lineText(QStringLiteral("PEDIDO")).trimmed();
        stock.counterpart = lineText(QStringLiteral("CDGOCLI")).trimmed();
        stock.sequence = lineText(QStringLiteral("SEQUDEV")).trimmed();
        stock.date = date;
        // The stored VCSTDEV again, the same figure the stock histories took, so that journal and
        // stock agree.
        stock.debit = cost;
        stock.quantityIn = lineNumber(QStringLiteral("CANTIDAD"));
        stock.salePrice = lineNumber(QStringLiteral("VUVTDEV"));
        stock.vatPercent = lineNumber(QStringLiteral("PIVADEV"));
        stock.discountPercent = lineNumber(QStringLiteral("PDESDEV"));
        if (tax != 0) {
            // No units: the goods' entry is the stock line's alone.
            SalesJournalLine back = stock;
            back.slot = QStringLiteral("T%1").arg(index);
            back.account = accounts.consumption;
            back.description = kConsumptionTaxDescription;
            back.debit = tax;
            back.quantityIn = 0;
            back.salePrice = tax;
            out.push_back(back);
        }
        out.push_back(stock);
        // The values left by the last line go into the description and the document-level rows
        // below. For a return without lines, the header's values set before the loop stand.
        lastNumber = lineText(QStringLiteral("CBNTE")).trimmed();
        lastOrder = stock.order;
        lastCustomer = stock.counterpart;
        lastRep = lineText(QStringLiteral("CDGORPV")).trimmed();
        lastZone = lineText(QStringLiteral("ZONA")).trimmed();
    }
    const QString common = lastNumber + QLatin1Char(' ') + lastOrder + QLatin1Char(' ') + lastCustomer +
                           QLatin1Char(' ') + lastRep + QLatin1Char(' ') + lastZone;
    // Common start of the rows that belong to no single line. The code that takes one sets either
    // its debit or its credit, not both.
    const auto documentLine = [&](const QString& slot, const QString& account, const QString& description) {
        SalesJournalLine l;
        l.slot = slot;
        l.account = account;
        l.description = description;
        l.customerKey = nit;
        l.order = lastOrder;
        l.counterpart = lastCustomer;
        l.date = date;
        return l;
    };
    for (const auto& [account, amount] : costs.entries) {
        SalesJournalLine l = documentLine(QStringLiteral("C:") + account, account, common);
        l.credit = amount;
        out.push_back(l);
    }
    for (const auto& [account, amount] : sales.entries) {
        SalesJournalLine l = documentLine(QStringLiteral("R:") + account, account, common);
        l.debit = amount;
        out.push_back(l);
    }
    for (const auto& [account, amount] : discounts.entries) {
        // A zero discount writes no row, and a zero VAT neither, while the cost and sales rows
        // above are written whatever their amount.
        if (amount == 0)
            continue;
        SalesJournalLine l = documentLine(QStringLiteral("D:") + account, account, QStringLiteral("Descnto ") + clientName);
        l.credit = amount;
        out.push_back(l);
    }
    // The concepts' own VAT comes back with the lines': the customer's credit
    // carries it.
    data::Table* conceptRows = concepts();
    if (conceptRows)
        sales::opened(*conceptRows);
    // Has to come before the VAT rows are written out: a concept's VAT on an account the lines
    // also use joins their row instead of making a second one.
    if (vatTable && conceptRows) {
        for (conceptRows->first(); !conceptRows->eof(); conceptRows->next()) {
            const double vat = sales::number(*conceptRows, QStringLiteral("VIVACON"));
            if (vat == 0)
                continue;
            const QString code = sales::text(*conceptRows, QStringLiteral("CDGOIVA")).trimmed();
            QString account = code.isEmpty() ? QString()
                                             : vatCodes.lookup(QStringLiteral("CDGOIVA"), code, QStringLiteral("CTADEV"))
                                                   .toString()
                                                   .trimmed();
            if (account.isEmpty())
                account = params.VatAccount.trimmed();
            vats.add(ZoneAccount(account, zone), vat);
        }
    }
    if (vatTable) {
        for (const auto& [account, amount] : vats.entries) {
            if (amount == 0)
                continue;
            SalesJournalLine l =
                documentLine(QStringLiteral("I:") + account, account, QStringLiteral("I.V.A. ") + clientName);
            l.debit = amount;
            out.push_back(l);
        }
    } else if (headerNumber(QStringLiteral("VTIVDEV")) != 0) {
        // Without VAT codes, one line to the parameters' account, as the
        // invoices write.
        SalesJournalLine l = documentLine(QStringLiteral("I:"), params.VatAccount.trimmed(),
                                          QStringLiteral("I.V.A. ") + clientName);
        l.debit = headerNumber(QStringLiteral("VTIVDEV"));
        out.push_back(l);
    }

    // The customer's credit.
    const double total = ReturnTotal();
    // The type of the invoice's credit line, not anything on the return, decides between cash and
    // receivables. A return without invoice gives 0 and so goes to the customer's account.
    const int creditKind = InvoiceCreditLineType(*connection(), InvoiceKey::parse(headerText(QStringLiteral("FACTURA"))));
    const QList<QStringList> plan = instalments.dataRows();
    // A cash invoice posted to cash gives its money back from cash, whatever
    // rows the instalment grid holds: the customer never owed that sale, so
    // crediting the customer's account would leave a balance in the
    // customer's favour the cash account still holds.
    if (creditKind == 1 && params.CashSales) {
        SalesJournalLine l = documentLine(QStringLiteral("CLI"), params.CashAccount.trimmed(),
                                          QStringLiteral("dev Fact ") + src + QLatin1Char(' ') + pre +
                                              QLatin1Char(' ') + num);
        l.item = customer;
        l.credit = total;
        out.push_back(l);
    } else if (!plan.isEmpty()) {
        // Each instalment row credits the document it names, with its own number, due date and
        // reference, so one return can be spread over several receivables.
        for (int r = 0; r < plan.size(); ++r) {
            const QStringList& row = plan.at(r);
            DocumentReference doc{row.at(Instalments::Source).trimmed(), row.at(Instalments::Prefix).trimmed(),
                                  row.at(Instalments::Number).trimmed(),
                                  Instalments::ParseGridDate(row.at(Instalments::DueDate)),
                                  row.at(Instalments::Reference).trimmed()};
            SalesJournalLine l = documentLine(QStringLiteral("CLI%1").arg(r), customerAccount, BuildDocumentReference(doc));
            l.item = customer;
            l.credit = Instalments::ParseGridValue(row.at(Instalments::Value), decimalSeparator);
            out.push_back(l);
        }
    } else {
        // Without instalments the whole credit goes to one document under the return's own number
        // and date, as instalment 1/1.
        DocumentReference doc{src, pre, num, date, QStringLiteral("1/1")};
        SalesJournalLine l = documentLine(QStringLiteral("CLI"), customerAccount, BuildDocumentReference(doc));
        l.item = customer;
        l.credit = total;
        out.push_back(l);
    }

    if (conceptRows) {
        data::Table& master = keptTable(QStringLiteral("TBLIMPTO"));
        int n = 0;
        for (conceptRows->first(); !conceptRows->eof(); conceptRows->next(), ++n) {
            const QString name =
                master
                    .lookup(QStringLiteral("CDGOIMP"), sales::text(*conceptRows, QStringLiteral("CDGOCON")).trimmed(),
                            QStringLiteral("DESCIMP"))
                    .toString()
                    .trimmed();
            SalesJournalLine l = documentLine(QStringLiteral("A%1").arg(n),
                                              sales::text(*conceptRows, QStringLiteral("CDGOCTA")).trimmed(),
                                              name + QLatin1Char(' ') + clientName);
            const double value = sales::number(*conceptRows, QStringLiteral("VALOR"));
            // A credit concept raised the subtotal, and with it the customer's credit, so its own
            // account is debited to balance; a debit concept goes the other way. A concept of 50
            // that adds 50 to the customer's credit is debited 50 here.
            if (sales::text(*conceptRows, QStringLiteral("DBCRIMP")).trimmed() == QLatin1String("C"))
                l.debit = value;
            else
                l.credit = value;
            out.push_back(l);
        }
    }

    // The withholdings the invoice wrote, reversed.
    const double base = headerNumber(QStringLiteral("SUBTOTAL")) - headerNumber(QStringLiteral("VTDSDEV"));
    const double vatTotal = headerNumber(QStringLiteral("VTIVDEV"));
    const QString key = src + QLatin1Char(' ') + pre + QLatin1Char(' ') + num;
    struct Block
    {
        bool on;
        bool applies;
        QString debitAccount, creditAccount;
        double minimum, percent, base;
        QString description;
    };
    // The position in this list carries meaning: entries 0, 1 and 2 are asked of the customer as
    // withholdings 1, 2 and 3, name the slots W1 to W3, and reach PostSalesReturn as RTE_FTE,
    // RTE_IVA and RTE_ICA. Reordering them would store amounts in the wrong fields. The second one
    // is based on the VAT, the other two on the net sale.
    const Block blocks[] = {
        {params.SelfWithholdingOnInventory, params.SelfWithholdingApplies, params.SelfWithholdingDebitAccount,
         params.SelfWithholdingCreditAccount, params.SelfWithholdingMinimumBase, params.SelfWithholdingPercentage, base,
         QStringLiteral("Autoretencion ") + key},
        {params.VatWithholdingOnInventory, params.VatWithholdingApplies, params.VatWithholdingDebitAccount,
         params.VatWithholdingCreditAccount, params.VatWithholdingMinimumBase, params.VatWithholdingPercentage,
         vatTotal, QStringLiteral("Retencion IVA ") + key},
        {params.IcaWithholdingOnInventory, params.IcaWithholdingApplies, params.IcaWithholdingDebitAccount,
         params.IcaWithholdingCreditAccount, params.IcaWithholdingMinimumBase, params.IcaWithholdingPercentage, base,
         QStringLiteral("Retencion ICA ") + key},
    };
    if (withholdings)
        withholdings->clear();
    for (int k = 0; k < 3; ++k) {
        const Block& b = blocks[k];
        double amount = 0;
        // All the conditions must hold, and a base exactly at the minimum still qualifies.
        if (b.on && b.applies && CustomerWithholdingApplies(k + 1) && b.base >= b.minimum) {
            // On a base of 1,000 at 2.5 % the amount is 25. It is credited to the debit account
            // and debited to the credit account, the reverse of what the accounts' names say,
            // because a return undoes the withholding.
            amount = RoundToDecimals(b.base * b.percent / 100.0, context.valueDecimals);
            SalesJournalLine credit = documentLine(QStringLiteral("W%1D").arg(k + 1), b.debitAccount.trimmed(), b.description);
            credit.credit = amount;
            out.push_back(credit);
            SalesJournalLine debit = documentLine(QStringLiteral("W%1C").arg(k + 1), b.creditAccount.trimmed(), b.description);
            debit.debit = amount;
            out.push_back(debit);
        }
        // A block that does not apply still adds its zero, so that the three amounts keep their
        // places.
        if (withholdings)
            *withholdings << amount;
    }
    return out;
}

void SalesReturnDocument::PostSalesReturn(const PostingContext& context, const DimensionAnswers& answers)
{
    QList<double> withholdings;
    // The withholdings come from the same run that makes the rows, so the amounts kept on the
    // header are the ones written to the journal.
    const std::vector<SalesJournalLine> plan = PlanReturnJournal(context, &withholdings);
    for (const SalesJournalLine& line : plan)
        WriteSalesJournalLine(line, kSalesReturnOrigin, context, answers);
    const auto written = [&] {
        sales::set(header(), QStringLiteral("RTE_FTE"), withholdings.value(0));
        sales::set(header(), QStringLiteral("RTE_IVA"), withholdings.value(1));
        sales::set(header(), QStringLiteral("RTE_ICA"), withholdings.value(2));
    };
    // A window saving the header writes them with it.
    if (header().state() == data::DatasetState::Edit || header().state() == data::DatasetState::Insert)
        written();
    else
        EditRowInUnit(header(), context, kReturnHeaderFailure, written);
    // Works from the totals on the header, which PostReturnInUnit has recomposed just before.
    UpdateCustomerStatistics(PostingSign::Add, context);
}

void SalesReturnDocument::PostReturnInUnit(const PostingContext& context, const DimensionAnswers& answers)
{
    data::Table& rows = sales::opened(lines());
    // The three refusals at the top come before the first write. Posting twice would raise BACKFAC
    // and write the journal a second time, which the second of them prevents.
    if (rows.isEmpty())
        Refuse(kReturnWithoutLinesMessage);
    if (IsPosted())
        Refuse(kReturnAlreadyPostedMessage);
    const int creditKind = InvoiceCreditLineType(*connection(), InvoiceKey::parse(headerText(QStringLiteral("FACTURA"))));
    if (!CheckReturnInstalments(creditKind, params.CashSales, !instalments.dataRows().isEmpty()))
        Refuse(kReturnCreditCustomerMessage);
    // A refusal can still come from here, say on the third line, when the first two have already
    // raised their invoice lines. Undoing those is left to the caller's unit, so this must not run
    // outside one.
    for (rows.first(); !rows.eof(); rows.next())
        raiseInvoiceLine(lineNumber(QStringLiteral("CANTIDAD")), true, context);
    // What the save posts is what the stored lines and concepts make.
    composeTotals(false, context);
    PostSalesReturn(context, answers);
}

SalesOutcome SalesReturnDocument::PostReturn(const PostingContext& context, const DimensionPicker& picker)
{
    // The base carries out the save; the return's own share of it is in PlanHeldJournal and
    // PostHeldInUnit.
    const SalesOutcome outcome = PostHeldDocument(context, {}, picker);
    // The header is reread after a failure as well, so the document does not keep figures that
    // were never stored; just a completed save goes on to DocumentShown.
    header().refresh();
    filterDocument();
    if (!outcome)
        return outcome;
    DocumentShown();
    return {};
}

std::vector<SalesJournalLine> SalesReturnDocument::PlanHeldJournal(const PostingContext& context)
{
    // Without a list for the withholdings just the rows are wanted; the header is left as it is.
    return PlanReturnJournal(context, nullptr);
}

void SalesReturnDocument::PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                                         const std::function<void()>& writeHeader)
{
    // The header is written last: the posting sets the withholdings it
    // keeps.
    PostReturnInUnit(context, answers);
    if (writeHeader)
        writeHeader();
}

// ---------------------------------------------------------------------------
// Receivables and statistics

void SalesReturnDocument::PostCustomerDocument(const CustomerDocumentPosting& p, const PostingContext& context)
{
    // While the header is being edited the receivables are left alone.
    if (editingHeader)
        return;
    data::Table& documents = *ledger().tables().customerDocuments;
    sales::opened(documents);
    const VoucherLine line = CustomerDocumentLine(p, QStringLiteral("FECHA"));
    // A return credits a document: it never changes what the document was
    // worth at first (VALOINI), neither as it posts nor as it is undone. Its
    // value (VALOMFC) grows by what the return credits, as its balance falls
    // by it: the return's own document is worth the amount it gives back.
    DocumentPostingOptions options;
    options.writeCostCentre = false;
    options.takeSalesmanAndZone = false;
    options.writeInitialValue = false;
    options.valueTakesAmount = true;
    // The same options serve posting and undoing and just the sign differs, so an undo touches the
    // same columns the posting did.
    ledger().PostDocument(documents, line, p.sign, PartyKind::Customer, context, options);
}

void SalesReturnDocument::UpdateCustomerStatistics(PostingSign sign, const PostingContext& context)
{
    data::Table& customers = keptTable(QStringLiteral("TBLCLICB"));
    customers.refresh();
    const QString customer = headerText(QStringLiteral("CDGOCLI")).trimmed();
    // An unknown customer has no statistics to change, and the return goes on without a refusal.
    if (!customers.locate(QStringLiteral("CDGOCLI"), customer))
        return;
    // The return takes back what its invoice's lines added: their net sale
    // (gross less discount) and their cost.
    const double s = sign == PostingSign::Add ? -1.0 : 1.0;
    // With a subtotal of 1,000, a discount of 100 and a cost of 600, posting lowers VTA3MCL by 900
    // and COS3MCL by 600; undoing adds them back. VAT stays out of both.
    const double net = headerNumber(QStringLiteral("SUBTOTAL")) - headerNumber(QStringLiteral("VTDSDEV"));
    const double cost = headerNumber(QStringLiteral("COSTO"));
    // Against the customer's last purchase, the return lowers what that
    // purchase is worth (and its delete raises it again); the last purchase
    // is then the one the documents give, this return counted while it is
    // posted and not once it leaves.
    std::optional<LastPurchase> last;
    const InvoiceKey invoice = InvoiceKey::parse(headerText(QStringLiteral("FACTURA")));
    const data::Field* lastDate = customers.fieldByName(QStringLiteral("UCMPMCL"));
    if (!invoice.isEmpty() && !lastDate->isNull()) {
        const QDate invoiceDate = keptTable(QStringLiteral("TBLFACCB"))
                                      .lookup(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"),
                                              QVariantList{invoice.source, invoice.prefix, invoice.number},
                                              QStringLiteral("FECHFAC"))
                                      .toDate();
        // The match is by date: just a return of an invoice dated on the day of the customer's
        // last purchase can change what that purchase was. In other cases last stays empty and the
        // two last-purchase fields are not touched. When undoing, the return's own key is passed
        // so that it is left out of the calculation.
        if (invoiceDate.isValid() && invoiceDate == lastDate->asDate())
            last = CustomerLastPurchase(customer, {},
                                        sign == PostingSign::Add ? QStringList()
                                                                 : QStringList{source(), prefix(), number()},
                                        context);
    }
    EditRowInUnit(customers, context, QStringLiteral("Error Actualizando Cliente"), [&] {
        const auto add = [&customers](const char* name, double value) {
            data::Field* f = customers.fieldByName(QString::fromLatin1(name));
            f->setAsFloat(f->asFloat() + value);
        };
        add("VTA3MCL", s * net);
        add("COS3MCL", s * cost);
        if (last) {
            data::Field* date = customers.fieldByName(QStringLiteral("UCMPMCL"));
            // An invalid date means that no purchase is left to show, so the stored date is
            // cleared instead of keeping the old one. The value is written in either case.
            if (last->date.isValid())
                date->setAsDate(last->date);
            else
                date->clear();
            customers.fieldByName(QStringLiteral("UCMVMCL"))->setAsFloat(last->value);
        }
    });
}

} // namespace zav
