/*
 * Carries a remission from its typed lines to its posting and back out again, as one kind of
 * SalesDocument. A line is completed from the header and the item master, checked against its
 * order and the stock, and then added to the header's totals and to the order. Posting walks the
 * saved lines, takes their stock and writes the journal; the same walk without answers only plans
 * it. Deleting a line reverses those steps. The methods work on the current row of shared tables,
 * so moving a row or reordering steps changes what the later ones read.
 */
#include "sales/rules/Remission.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "inventory/rules/OrderLines.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/SalesLineStock.h"
#include "sales/rules/SalesRules_p.h"

#include <QHash>
#include <cmath>

namespace zav {

// The library compiles in unity batches: these names are the remission's own.
namespace {

// The value lists in checkLineAgainstOrder and chargeOrderLine follow this field order, and
// chargeOrderLine also splits the text to name its key operations. A change here has to be made in
// both lists too.
const QString kRemissionOrderLineKey = QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV;SEQUPDC");
const QString kRemissionHeaderFailure = QStringLiteral("Error Actualizando Remisión");

// The month of the cost and price columns: December's in the closing period.
QString remissionCostMonth(const PostingContext& context)
{
    return CostMonth(context.month);
}

} // namespace

QString RemissionOrderCustomerMessage(const QString& orderCustomer)
{
    return QString::fromUtf8("Pedido está asociado al cliente, ") + orderCustomer.trimmed() +
           QStringLiteral(" no se puede cambiar");
}

QString RemissionStockTakenMessage(const QString& item, const QString& warehouse)
{
    return QString::fromUtf8("Existencia insuficiente del artículo ") + item.trimmed() +
           QStringLiteral(" en la bodega ") + warehouse.trimmed() +
           QString::fromUtf8(": otro documento tomó sus unidades mientras se digitaba la remisión");
}

// Tells the shared document code which tables and columns a remission uses. The methods below name
// many of the same columns directly, BODEREM and SEQUREM among them, so a column renamed here must
// be renamed there as well.
SalesKind RemissionKind()
{
    SalesKind k;
    k.headerTable = QStringLiteral("TBLREMCB");
    k.lineTable = QStringLiteral("TBLREMIT");
    k.conceptTable.clear();
    k.headerIndex = QStringLiteral("REMISION");
    k.voucherDescription = kRemissionVoucherDescription;
    k.keyFields = {QStringLiteral("FUENTE"), QStringLiteral("PREFIJO"), QStringLiteral("CBNTE")};
    k.warehouseField = QStringLiteral("BODEREM");
    k.unitCostField = QStringLiteral("COSTREM");
    k.orderField = QStringLiteral("NPEDREM");
    k.sequenceField = QStringLiteral("SEQUREM");
    k.discountField = QStringLiteral("PDESREM");
    k.stockOrigin = kRemissionOrigin;
    k.deletedUserField = QStringLiteral("USER");
    k.deletedDateField = QStringLiteral("FECHREM");
    return k;
}

QList<PendingOrderLine> PendingOrderLines(data::Connection& connection, const QString& key, bool byOrder)
{
    data::Query q(&connection);
    // What is pending is ordered less dispatched: 10 ordered and 4 dispatched leave 6 in CANT, and
    // a line with nothing left is filtered out. The joins are inner ones, so a line without its
    // header or its item in the master does not appear. Both variants of the filter use the same
    // parameter name, which lets one bind serve an order number or a customer code.
    q.setSql(QStringLiteral("SELECT a.NUMEPDC, a.CDGOINV, d.DESCMIN, a.CAPDPDC - a.CADSPDC AS CANT, a.SEQUPDC, "
                            "a.BODSPDC, a.VUNIPDC, a.PIVAPDC, a.PODSPDC, a.CDGOIVA, b.FECHPDC, b.NOMBDSP, b.DIR1DSP, "
                            "b.DIR2DSP, b.CTY1DSP, b.CDGOTRP, b.CDGOCTY, b.CDTRIFA, b.INSURANCE, b.DELIVERY, "
                            "b.DISPATCH, b.FREIGHT, b.CTFLPDC "
                            "FROM TBLPDCIT a, TBLPDCCB b, TBLINVCB d "
                            "WHERE d.CDGOINV = a.CDGOINV AND a.CAPDPDC - a.CADSPDC > 0 AND a.NUMEPDC = b.NUMEPDC ") +
             (byOrder ? QStringLiteral("AND a.NUMEPDC = :clave ") : QStringLiteral("AND a.CDGOCLI = :clave ")) +
             QStringLiteral("ORDER BY a.NUMEPDC, a.CDGOINV, a.SEQUPDC"));
    q.bind(QStringLiteral("clave"), key.trimmed());
    q.open();
    QList<PendingOrderLine> out;
    // Fields are read by their position in the SELECT, so inserting a column there shifts the
    // indexes below. The lambda reads whatever row q stands on and gives an empty text for a null.
    auto text = [&q](int i) { return q.field(i)->isNull() ? QString() : q.field(i)->asString().trimmed(); };
    for (; !q.eof(); q.next()) {
        PendingOrderLine l;
        l.order = text(0);
        l.item = text(1);
        l.description = text(2);
        l.pending = q.field(3)->asFloat();
        l.sequence = text(4);
        l.warehouse = text(5);
        l.unitPrice = q.field(6)->asFloat();
        l.vatPercent = q.field(7)->asFloat();
        l.discountPercent = q.field(8)->asFloat();
        l.vatCode = text(9);
        l.date = q.field(10)->isNull() ? QDate() : q.field(10)->asDate();
        l.shipToName = text(11);
        l.shipToAddress1 = text(12);
        l.shipToAddress2 = text(13);
        l.shipToCity = text(14);
        l.carrier = text(15);
        l.carrierCity = text(16);
        l.tariff = text(17);
        l.insurance = text(18);
        l.delivery = text(19);
        l.dispatch = text(20);
        l.freight = text(21);
        l.carrierAccount = text(22);
        out << l;
    }
    q.close();
    return out;
}

QList<PendingOrderLine> PendingLinesOfItem(data::Connection& connection, const QString& order, const QString& item)
{
    QList<PendingOrderLine> lines = PendingOrderLines(connection, order, true);
    // The items in the list are already trimmed, so trimming the argument is enough for an exact
    // comparison.
    lines.removeIf([&item](const PendingOrderLine& l) { return l.item != item.trimmed(); });
    return lines;
}

bool RemissionDateAllowed(const QDate& date, const PostingContext& context)
{
    // A missing date is not this check's concern: LineSaveRefusal asks for FECHA before the first
    // line is saved.
    if (!date.isValid())
        return true;
    // The month is held within 1 to 12, so a period numbered 13 accepts dates of December. A text
    // that is not a number converts to 0 and is treated as January.
    const int month = std::min(12, std::max(1, context.month.toInt()));
    return date.year() == context.year.trimmed().toInt() && date.month() == month;
}

// Runs its tests from the cheapest to those that need the stock row, and the first failure decides
// the message; an empty refusal means the quantity is accepted. The pending quantity is optional
// because a remission that makes its own order has none to respect.
QuantityRefusal CheckRemissionQuantity(data::Connection& connection, const QString& item, const QString& warehouse,
                                       double quantity, bool allowNegativeStock, std::optional<double> orderPending,
                                       const PostingContext& context)
{
    if (warehouse.trimmed().isEmpty())
        return {kRemissionNoWarehouseMessage};
    if (quantity <= 0)
        return {kRemissionQuantityMessage};
    data::Table stock(&connection);
    stock.setTableName(QStringLiteral("TBLINVHB"));
    stock.open();
    const QVariant units =
        stock.lookup(QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{item.trimmed(), warehouse.trimmed()},
                     ClosingUnitsColumn(context.month));
    // This comes before allowNegativeStock is looked at: the permission covers a shortage, not an
    // item for which the lookup finds no units value in that warehouse.
    if (!units.isValid())
        return {kRemissionNoStockMessage};
    // The tolerance follows the quantity decimals and keeps binary residue from refusing an exact
    // quantity. With a tolerance of 0.005, 10.004 against 10 units passes and 10.01 does not.
    const double epsilon = sales::halfUnit(context.quantityDecimals);
    // Of the refusals here, this is the one that sets the second member, which lets a caller tell
    // a stock shortage from the others.
    if (!allowNegativeStock && quantity > units.toDouble() + epsilon)
        return {kRemissionStockShortMessage, true};
    if (orderPending && quantity > *orderPending + epsilon)
        return {kRemissionPendingShortMessage};
    return {};
}

double RemissionUnitCost(data::Connection& connection, const QString& item, const QString& warehouse,
                         const PostingContext& context)
{
    return sales::itemUnitCost(connection, item, warehouse, remissionCostMonth(context));
}

// ---------------------------------------------------------------------------
// The document


RemissionDocument::RemissionDocument(data::Connection* connection, const Tables& tables)
    : SalesDocument(connection, RemissionKind(), tables)
{
}

RemissionDocument::~RemissionDocument() = default;

// The pointers are borrowed from the tables the document keeps. They are not to be deleted by the
// receiver, nor held longer than the document lives.
SalesStockTables RemissionDocument::stockRows() const
{
    SalesStockTables t;
    t.byAccount = &keptTable(QStringLiteral("TBLINVHI"));
    t.byWarehouse = &keptTable(QStringLiteral("TBLINVHB"));
    t.items = &keptTable(QStringLiteral("TBLINVCB"));
    t.orders = &keptTable(QStringLiteral("TBLPDCCB"));
    return t;
}

void RemissionDocument::NewRemission(const QVariantMap& headerValues)
{
    QVariantMap values = headerValues;
    // The totals start from zero whatever the caller passed, because addToHeader adds to them line
    // by line; a figure copied from another document would stay mixed into the sums.
    for (const char* f : {"SUBTREM", "VTDSREM", "VTIVREM", "COSTREM", "UTILITY", "PESO"})
        values.insert(QString::fromLatin1(f), 0.0);
    // Just a blank value is replaced; one given by the caller is kept.
    if (values.value(QStringLiteral("CTFLPDC")).toString().trimmed().isEmpty())
        values.insert(QStringLiteral("CTFLPDC"), QStringLiteral("0"));
    NewDocument(values);
}

// Starts the running totals from the header, where the saved lines are already summed. The margin
// is worked out again instead of being read from UTILITY: subtotal 1000, discount 100 and cost 630
// give a net of 900 and a margin of 30. A zero net gives a margin of 0 and avoids the division.
void RemissionDocument::LoadDocumentTotals()
{
    runningWeight = headerNumber(QStringLiteral("PESO"));
    runningSubtotal = headerNumber(QStringLiteral("SUBTREM"));
    runningDiscount = headerNumber(QStringLiteral("VTDSREM"));
    runningVat = headerNumber(QStringLiteral("VTIVREM"));
    runningCost = headerNumber(QStringLiteral("COSTREM"));
    const double net = runningSubtotal - runningDiscount;
    runningMargin = net != 0 ? RoundToDecimals(100.0 - runningCost / net * 100.0, 2) : 0.0;
}

LineFigures RemissionDocument::CurrentLineFigures(int valueDecimals) const
{
    LineFigures figures;
    // Figures are given for a line still being inserted. A saved line is already in the header's
    // totals and would be counted twice if it were added on top.
    if (!lines().active() || lines().state() != data::DatasetState::Insert)
        return figures;
    // Each amount is rounded before the next one uses it. With no decimals, 3 units at 10.55 give
    // 32, a 10% discount on 32 gives 3, and 19% VAT on the remaining 29 gives 6. The cost is not
    // set here; EnteredLineCost works it out, since that needs the connection.
    figures.gross = RoundToDecimals(lineNumber(QStringLiteral("CANSREM")) * lineNumber(QStringLiteral("VUVTREM")),
                                    valueDecimals);
    figures.discount = RoundToDecimals(figures.gross * lineNumber(QStringLiteral("PDESREM")) / 100.0, valueDecimals);
    figures.vat = RoundToDecimals((figures.gross - figures.discount) * lineNumber(QStringLiteral("PIVAREM")) / 100.0,
                                  valueDecimals);
    return figures;
}

double RemissionDocument::EnteredLineCost(const PostingContext& context)
{
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    if (item.isEmpty())
        return 0.0;
    // The product is left unrounded, unlike the cost that LineWritten adds to the header.
    return lineNumber(QStringLiteral("CANSREM")) *
           RemissionUnitCost(*connection(), item, lineText(QStringLiteral("BODEREM")), context);
}

RunningTotalsPanel RemissionDocument::ShowRunningTotals(const LineFigures& current, int valueDecimals) const
{
    // The shared panel is kept and its margin replaced, so that the cost of the line being typed
    // is counted together with the running cost.
    RunningTotalsPanel p = SalesDocument::ShowRunningTotals(current, valueDecimals);
    const double net = p.subtotal - p.discount;
    p.margin = net != 0 ? RoundToDecimals(100.0 - (runningCost + current.cost) / net * 100.0, 2) : 0.0;
    return p;
}

// The weight of one unit, from the item master; addToHeader multiplies it by the quantity. When
// the lookup gives no value the conversion yields 0, so the line adds no weight.
double RemissionDocument::lineWeight() const
{
    return keptTable(QStringLiteral("TBLINVCB"))
        .lookup(QStringLiteral("CDGOINV"), lineText(QStringLiteral("CDGOINV")).trimmed(), QStringLiteral("PSOKMIN"))
        .toDouble();
}

// Fills the current line with what the person does not type. It reads the header first, then the
// item master, then the typed quantities, and stores computed amounts over any the caller
// supplied. Refuse does not return, so the code after each refusal can rely on the condition it
// tested.
void RemissionDocument::completeLine(const PostingContext& context)
{
    data::Table& header = this->header();
    data::Table& rows = lines();
    // The line takes its document key from the header, so the header must have its source, prefix
    // and number by now.
    for (const QString& f : kind().keyFields)
        sales::set(rows, f, sales::text(header, f));
    sales::set(rows, QStringLiteral("FECHREM"), sales::date(header, QStringLiteral("FECHA")));
    sales::set(rows, QStringLiteral("CDGOCLI"), sales::text(header, QStringLiteral("CDGOCLI")));
    sales::set(rows, QStringLiteral("CDGORPV"), sales::text(header, QStringLiteral("CDGORPV")));
    sales::set(rows, QStringLiteral("ZONAREM"), sales::text(header, QStringLiteral("ZONA")));
    const QString order = sales::text(header, QStringLiteral("PEDIPDC")).trimmed();
    // The order number is copied to the line because the later steps, such as the order check and
    // the charge to the order, read it there and not in the header.
    sales::set(rows, QStringLiteral("NPEDREM"), order);
    sales::set(rows, QStringLiteral("USER"), context.user);
    // Nothing of a new line has been invoiced. CanChangeDetail refuses to delete a line whose
    // CANSFAC is above zero, so the zero also keeps this one deletable.
    sales::set(rows, QStringLiteral("CANSFAC"), 0.0);
    sales::set(rows, QStringLiteral("BACKFAC"), 0.0);

    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    data::Table& items = keptTable(QStringLiteral("TBLINVCB"));
    // Besides testing that the item exists, locate leaves the table on its row, and the type test
    // and the fills below read that row.
    if (!items.locate(QStringLiteral("CDGOINV"), item))
        Refuse(QString::fromUtf8("Artículo Inexistente"));
    if (sales::text(items, QStringLiteral("TIPOMIN")).trimmed() == QLatin1String("G"))
        Refuse(QString::fromUtf8("Artículo es de tipo General"));
    // Fills a field from the item master when it is blank, so a description or reference already
    // entered for this line survives.
    const auto fill = [&](const char* line, const char* master) {
        const QString f = QString::fromLatin1(line);
        if (lineText(f).trimmed().isEmpty())
            sales::set(rows, f, sales::text(items, QString::fromLatin1(master)));
    };
    fill("DESCREM", "DESCMIN");
    fill("REFEREM", "REFEMIN");
    fill("GRAVAME", "CMGEMIN");
    fill("CDGOIVA", "CDGOIVA");

    // When the remission makes its own order, the line's sequence is assigned here; an empty
    // answer means no sequence is left for the item and the line is refused. Otherwise the
    // sequence belongs to an existing order line, and checkLineAgainstOrder settles it.
    if (autoOrder) {
        const QString sequence = NextLineSequence(order, item, QStringLiteral("NPEDREM"), QStringLiteral("SEQUREM"),
                                                  QStringLiteral("TBLREMIT"));
        if (sequence.isEmpty())
            Refuse(OrderLines::EleventhLineMessage());
        sales::set(rows, QStringLiteral("SEQUREM"), sequence);
    }
    const OrderLines::LineAmounts amounts = OrderLines::AmountsOf(
        lineNumber(QStringLiteral("CANSREM")), lineNumber(QStringLiteral("VUVTREM")),
        lineNumber(QStringLiteral("PDESREM")), lineNumber(QStringLiteral("PIVAREM")), context.valueDecimals);
    sales::set(rows, QStringLiteral("VTVTREM"), amounts.gross);
    sales::set(rows, QStringLiteral("VTDSREM"), amounts.discount);
    sales::set(rows, QStringLiteral("VTIVREM"), amounts.vat);
    // On a line COSTREM is the cost of one unit, while the header's field of the same name holds
    // the total. Code that moves a cost from one to the other has to multiply by the quantity, as
    // LineWritten does.
    sales::set(rows, QStringLiteral("COSTREM"),
               RemissionUnitCost(*connection(), item, lineText(QStringLiteral("BODEREM")), context));
    // Comes last so that the amounts set above are rounded too, and the validation and the header
    // totals work with the figures the row keeps.
    RoundFloatFields(rows, context);
}

// Needs a completed line, because COSTREM is set by completeLine. The cost account is checked once
// the inventory account has passed, so a line with both wrong reports the inventory one. An empty
// text means the line is accepted.
QString RemissionDocument::ValidateRemissionLine() const
{
    if (lineNumber(QStringLiteral("COSTREM")) <= 0)
        return kRemissionCostMessage;
    if (lineNumber(QStringLiteral("CANSREM")) <= 0)
        return kRemissionSoldQuantityMessage;
    if (lineNumber(QStringLiteral("VUVTREM")) <= 0)
        return kRemissionUnitValueMessage;
    const SalesLineAccounts accounts = AccountsOfLine();
    const QString zone = headerText(QStringLiteral("ZONA"));
    QString refusal = CheckAccount(accounts.inventory, QStringLiteral("Cuenta de inventario"), zone);
    if (refusal.isEmpty())
        refusal = CheckAccount(accounts.cost, QStringLiteral("Cuenta costos"), zone);
    return refusal;
}

void RemissionDocument::checkLineAgainstOrder(const PostingContext& context)
{
    std::optional<double> pending;
    // With autoOrder there is no earlier order line to compare with: pending stays unset and just
    // the warehouse, the quantity and the stock are checked below.
    if (!autoOrder) {
        // An item typed without its order line stands for the one line of
        // the order still pending with it; among several, the person picks.
        if (lineText(QStringLiteral("SEQUREM")).trimmed().isEmpty()) {
            const QList<PendingOrderLine> candidates = PendingLinesOfItem(
                *connection(), lineText(QStringLiteral("NPEDREM")), lineText(QStringLiteral("CDGOINV")));
            if (candidates.size() == 1)
                sales::set(lines(), QStringLiteral("SEQUREM"), candidates.first().sequence);
        }
        data::Table& orderLines = keptTable(QStringLiteral("TBLPDCIT"));
        // The customer is part of the key, so an order line that belongs to another customer is
        // not found and the line is refused. When several pending lines share the item and no
        // sequence was chosen, the blank sequence is searched as it stands.
        if (!orderLines.locate(kRemissionOrderLineKey, QVariantList{lineText(QStringLiteral("NPEDREM")).trimmed(),
                                                                    lineText(QStringLiteral("CDGOCLI")).trimmed(),
                                                                    lineText(QStringLiteral("CDGOINV")).trimmed(),
                                                                    lineText(QStringLiteral("SEQUREM")).trimmed()}))
            Refuse(kRemissionNotInOrderMessage);
        pending =
            sales::number(orderLines, QStringLiteral("CAPDPDC")) - sales::number(orderLines, QStringLiteral("CADSPDC"));
        // A remainder within the quantity tolerance counts as served. Without this, residue left
        // by earlier subtractions would keep a finished line open.
        if (*pending <= sales::halfUnit(context.quantityDecimals))
            Refuse(kRemissionOrderLineDoneMessage);
    }
    const QuantityRefusal refusal =
        CheckRemissionQuantity(*connection(), lineText(QStringLiteral("CDGOINV")), lineText(QStringLiteral("BODEREM")),
                               lineNumber(QStringLiteral("CANSREM")), allowNegativeStock, pending, context);
    if (refusal)
        Refuse(refusal.message);
}

// Adds the current line to the header's totals with sign 1, or takes it out with sign -1. The cost
// is a parameter because the two directions find it differently: a saved line brings unit cost
// times quantity, a deleted one what its journal entry credited.
void RemissionDocument::addToHeader(double sign, double cost, const PostingContext& context)
{
    data::Table& h = header();
    const double quantity = lineNumber(QStringLiteral("CANSREM"));
    const double weight = RoundToDecimals(quantity * lineWeight(), context.valueDecimals);
    const double gross = lineNumber(QStringLiteral("VTVTREM"));
    const double discount = lineNumber(QStringLiteral("VTDSREM"));
    const double vat = lineNumber(QStringLiteral("VTIVREM"));
    const auto change = [&] {
        const auto add = [&h](const char* field, double amount) {
            data::Field* f = h.fieldByName(QString::fromLatin1(field));
            f->setAsFloat(f->asFloat() + amount);
        };
        add("SUBTREM", sign * gross);
        add("VTDSREM", sign * discount);
        add("VTIVREM", sign * vat);
        add("COSTREM", sign * cost);
        add("PESO", sign * weight);
        // Read after the sums have been changed, so the margin belongs to the new totals. UTILITY
        // cannot be added up line by line: margins of 30 and 10 on two lines do not make 40 on the
        // document.
        const double net = sales::number(h, QStringLiteral("SUBTREM")) - sales::number(h, QStringLiteral("VTDSREM"));
        sales::set(h, QStringLiteral("UTILITY"),
                   net != 0 ? RoundToDecimals(100.0 - sales::number(h, QStringLiteral("COSTREM")) / net * 100.0, 2)
                            : 0.0);
        RoundFloatFields(h, context);
    };
    // A header already being edited or inserted is changed in place, and posting that row is left
    // to whoever opened it. Otherwise EditRowInUnit runs the same change and gets the message for
    // a failure.
    if (h.state() == data::DatasetState::Edit || h.state() == data::DatasetState::Insert) {
        change();
        return;
    }
    EditRowInUnit(h, context, kRemissionHeaderFailure, change);
}

// Moves the dispatched quantity and value of the order line behind the current remission line,
// forward when it is saved and backward when it is deleted. The quantity, the value and the key
// come from the line, so that row must still be current when this runs.
void RemissionDocument::chargeOrderLine(PostingSign sign, const PostingContext& context)
{
    const bool charging = sign == PostingSign::Add;
    const double q = lineNumber(QStringLiteral("CANSREM"));
    // An order a sales document made of its own lines (it has no dispatch
    // date) was written at each line's net value, VAT included, and
    // dispatched at that value: its lines move at that value, so that
    // deleting the remission that made it puts back exactly what it wrote
    // and the order is pending again in full. An order typed in its window
    // is served at the units' unit value.
    const QString order = lineText(QStringLiteral("NPEDREM")).trimmed();
    data::Query due(connection());
    due.setSql(QStringLiteral("SELECT FLLEPDC FROM TBLPDCCB WHERE NUMEPDC = :ord"));
    due.bind(QStringLiteral("ord"), order);
    due.open();
    // An order counts as made by a document when its header row exists and the dispatch date is
    // null. A blank order number, or an order that is not found, is treated like one typed in its
    // window.
    const bool ownOrder = !order.isEmpty() && !due.eof() && due.field(0)->isNull();
    due.close();
    // For 2 units at 100 with a 10% discount and 19% VAT, the document's own order moves by
    // 214.20, that is 200 less 20 plus 34.20. An order typed in its window moves by 200.
    const double v = RoundToDecimals(ownOrder ? CustomerOrder::ValuesOf(q, lineNumber(QStringLiteral("VUVTREM")),
                                                                        lineNumber(QStringLiteral("PDESREM")),
                                                                        lineNumber(QStringLiteral("PIVAREM")), false,
                                                                        context.valueDecimals)
                                                    .net
                                              : lineNumber(QStringLiteral("VUVTREM")) * q,
                                     context.valueDecimals);
    // Swapping the two signs turns the same list of operations into its reverse, so a column added
    // to the list is undone on deletion without more code.
    const QChar in = charging ? QLatin1Char('+') : QLatin1Char('-');
    const QChar out = charging ? QLatin1Char('-') : QLatin1Char('+');
    const QVariantList orderLineKey{order, lineText(QStringLiteral("CDGOCLI")).trimmed(),
                                    lineText(QStringLiteral("CDGOINV")).trimmed(),
                                    lineText(QStringLiteral("SEQUREM")).trimmed()};
    // The line is attended once this remission serves its last units; a
    // line given back is pending again.
    QString mark = QStringLiteral(" ");
    if (charging) {
        data::Table& orderLines = keptTable(QStringLiteral("TBLPDCIT"));
        // The table still holds the quantities from before this charge, so q is subtracted by
        // hand: 10 ordered, 4 dispatched and 6 served now leave 0. Reading after the posting and
        // subtracting again would count q twice.
        const double pending = orderLines.locate(kRemissionOrderLineKey, orderLineKey)
                                   ? sales::number(orderLines, QStringLiteral("CAPDPDC")) -
                                         sales::number(orderLines, QStringLiteral("CADSPDC"))
                                   : 0.0;
        mark = CustomerOrder::ServedLineMark(pending - q, context.quantityDecimals);
    }
    StockOperations ops;
    for (const QString& key : kRemissionOrderLineKey.split(QLatin1Char(';')))
        ops.add(key, QLatin1Char('+'), 0, false, false);
    // Units and values move in pairs. While charging, SANU and SALDOU fall by the same q by which
    // MCRU and CADSPDC rise, and the value columns follow with v.
    ops.add(QStringLiteral("SANU"), out, q, true, true);
    ops.add(QStringLiteral("SANV"), out, v, true, true);
    ops.add(QStringLiteral("MCRU"), in, q, false, true);
    ops.add(QStringLiteral("MCRV"), in, v, false, true);
    ops.add(QStringLiteral("SALDOU"), out, q, false, false);
    ops.add(QStringLiteral("SALDOV"), out, v, false, false);
    ops.add(QStringLiteral("CADSPDC"), in, q, false, false);
    ops.add(QStringLiteral("ISATPDC"), QLatin1Char('R'), mark, false, false);
    // The closing period has no columns of its own: the order line is charged
    // in December's, so its dispatched quantity still rises and the line is not
    // served twice.
    PostInventoryHistoryForMonth(keptTable(QStringLiteral("TBLPDCIT")), kRemissionOrderLineKey, orderLineKey, 4, ops,
                                 charging, CostMonth(context.month), context);
}

// Creates the order line that this remission line implies. Parties, shipping data and terms come
// from the header, while item, quantities and prices come from the line.
void RemissionDocument::writeAutomaticOrderLine(const PostingContext& context)
{
    const data::Table& h = header();
    AutomaticOrderLine o;
    o.order = lineText(QStringLiteral("NPEDREM")).trimmed();
    o.customer = sales::text(h, QStringLiteral("CDGOCLI")).trimmed();
    o.item = lineText(QStringLiteral("CDGOINV")).trimmed();
    o.warehouse = lineText(QStringLiteral("BODEREM")).trimmed();
    o.sequence = lineText(QStringLiteral("SEQUREM")).trimmed();
    o.salesRep = sales::text(h, QStringLiteral("CDGORPV")).trimmed();
    o.zone = sales::text(h, QStringLiteral("ZONA")).trimmed();
    o.shipToName = sales::text(h, QStringLiteral("NOMBDSP")).trimmed();
    o.shipToAddress = sales::text(h, QStringLiteral("DIR1DSP")).trimmed();
    o.insurance = sales::text(h, QStringLiteral("INSURANCE"));
    o.delivery = sales::text(h, QStringLiteral("DELIVERY"));
    o.freight = sales::text(h, QStringLiteral("FREIGHT"));
    o.dispatch = sales::text(h, QStringLiteral("DISPATCH"));
    o.ordered = lineNumber(QStringLiteral("CANSREM"));
    // Ordered and dispatched are equal, so the order line starts with nothing pending and does not
    // show up in PendingOrderLines.
    o.dispatched = o.ordered;
    o.unitPrice = lineNumber(QStringLiteral("VUVTREM"));
    o.discountPercent = lineNumber(QStringLiteral("PDESREM"));
    o.vatPercent = lineNumber(QStringLiteral("PIVAREM"));
    // completeLine copied this date from the header's FECHA, so the order gets the date of the
    // remission.
    o.date = sales::date(lines(), QStringLiteral("FECHREM"));
    CreateCustomerOrder(o, context);
}

// Tells beforehand why a line cannot be saved, in a text that is empty when it can. While the
// header is pending this is the first line, and the order counter and the required fields are
// checked as well; later lines need an open document that is not posted.
QString RemissionDocument::LineSaveRefusal() const
{
    const bool firstLine = headerPending();
    if (!documentOpen || (!firstLine && IsPosted()))
        return kRemissionNotOpenMessage;
    if (!firstLine)
        return {};
    // The orders' counter must be usable whatever the mode.
    if (const QString refusal = CheckOrderCounter(); !refusal.isEmpty())
        return refusal;
    // The header's required fields, before anything is written.
    const std::pair<const char*, const char*> required[] = {
        {"FUENTE", "TIPO DCTO"}, {"CDGOCLI", "CLIENTE"}, {"FECHA", "FECHA"}, {"CDGORPV", "REP. VENTA"}, {"ZONA", "ZONA"}};
    // The first blank field in the order of the list is reported, under its label on the form and
    // not its column name. A value of blanks or a null counts as missing.
    for (const auto& [field, label] : required)
        if (HeaderValue(QString::fromLatin1(field)).toString().trimmed().isEmpty())
            return QStringLiteral("El Campo \"%1\" debe tener un valor").arg(QString::fromLatin1(label));
    return {};
}

void RemissionDocument::CompleteLine(const PostingContext& context)
{
    // A posted remission took its stock out with the lines it had then: a
    // line added now would give back, when deleted, stock it never took.
    if (IsPosted())
        Refuse(kRemissionNotOpenMessage);
    // The order of the three steps matters. completeLine sets the order number and the customer,
    // with which the order line is located, and the cost, which the validation requires. The order
    // check may also fill in the sequence.
    completeLine(context);
    checkLineAgainstOrder(context);
    const QString refusal = ValidateRemissionLine();
    if (!refusal.isEmpty())
        Refuse(refusal);
}

// Carries a completed line to the header and to its order. It relies on the amounts CompleteLine
// left in the row and computes no price, discount or VAT of its own.
void RemissionDocument::LineWritten(const PostingContext& context)
{
    addToHeader(1.0,
                RoundToDecimals(lineNumber(QStringLiteral("COSTREM")) * lineNumber(QStringLiteral("CANSREM")),
                                context.valueDecimals),
                context);
    // One or the other, not both: the automatic order line is created already dispatched, and
    // charging it as well would dispatch the same units twice.
    if (autoOrder)
        writeAutomaticOrderLine(context);
    else
        chargeOrderLine(PostingSign::Add, context);
}

QList<QVariantMap> RemissionDocument::WholeOrderLines(data::Connection& connection, const QString& order)
{
    data::Query q(&connection);
    // The result is keyed by the remission's own column names, so RemitWholeOrder can hand each
    // map to SaveLine unchanged. The prices, percentages and warehouse are those agreed in the
    // order, and the quantity is all that remains pending.
    q.setSql(QStringLiteral("SELECT CDGOINV, SEQUPDC, BODSPDC, VUNIPDC, PODSPDC, PIVAPDC, CDGOIVA, "
                            "CAPDPDC - CADSPDC AS PENDIENTE, ISATPDC FROM TBLPDCIT WHERE NUMEPDC = :ord "
                            "ORDER BY RECNO"));
    q.bind(QStringLiteral("ord"), order.trimmed());
    q.open();
    QList<QVariantMap> pending;
    for (; !q.eof(); q.next()) {
        // The mark is respected as well as the quantity: a line marked as attended is skipped even
        // when the subtraction still leaves units.
        if (q.fieldByName(QStringLiteral("PENDIENTE"))->asFloat() <= 0 ||
            q.fieldByName(QStringLiteral("ISATPDC"))->asString().trimmed() == CustomerOrder::AttendedMark())
            continue;
        pending << QVariantMap{{QStringLiteral("CDGOINV"), q.fieldByName(QStringLiteral("CDGOINV"))->asString()},
                               {QStringLiteral("SEQUREM"), q.fieldByName(QStringLiteral("SEQUPDC"))->asString()},
                               {QStringLiteral("BODEREM"), q.fieldByName(QStringLiteral("BODSPDC"))->asString()},
                               {QStringLiteral("VUVTREM"), q.fieldByName(QStringLiteral("VUNIPDC"))->asFloat()},
                               {QStringLiteral("PDESREM"), q.fieldByName(QStringLiteral("PODSPDC"))->asFloat()},
                               {QStringLiteral("PIVAREM"), q.fieldByName(QStringLiteral("PIVAPDC"))->asFloat()},
                               {QStringLiteral("CDGOIVA"), q.fieldByName(QStringLiteral("CDGOIVA"))->asString()},
                               {QStringLiteral("CANSREM"), q.fieldByName(QStringLiteral("PENDIENTE"))->asFloat()}};
    }
    q.close();
    return pending;
}

// Remits what is pending of the header's order, one line after another, and stops at the first
// line that is refused. The count in saved then says how many went in before it. An order with
// nothing pending succeeds with a count of 0, so a caller that must tell this case apart needs the
// count.
SalesOutcome RemissionDocument::RemitWholeOrder(const PostingContext& context, int* saved)
{
    if (saved)
        *saved = 0;
    const QString order = HeaderValue(QStringLiteral("PEDIPDC")).toString().trimmed();
    if (order.isEmpty())
        return {false, {}};
    // The lines already exist in the order and must be charged to it, not created again. The
    // setting stays off after the call.
    autoOrder = false;
    // The list is read completely before the first save, because saving a line changes the very
    // quantities this query selects on.
    const QList<QVariantMap> pending = WholeOrderLines(*connection(), order);
    for (const QVariantMap& line : pending) {
        const SalesOutcome outcome = SaveLine(line, context);
        if (!outcome)
            return outcome;
        if (saved)
            ++*saved;
    }
    return {};
}

SalesOutcome RemissionDocument::PostRemission(const PostingContext& context, const DimensionPicker& picker)
{
    const SalesOutcome outcome = PostHeldDocument(context, {}, picker);
    if (!outcome)
        return outcome;
    // After a successful posting the header row and the document's filter are brought up to date;
    // a failed one returns before this and leaves them as they were.
    header().refresh();
    filterDocument();
    return {};
}

std::vector<SalesJournalLine> RemissionDocument::PlanHeldJournal(const PostingContext& context)
{
    // Null answers mean a plan: the journal lines are returned, and neither the stock nor the
    // journal is posted.
    return remissionJournal(context, nullptr);
}

void RemissionDocument::PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                                       const std::function<void()>& writeHeader)
{
    // The function may be empty. When it is given, the header is written before the stock is
    // checked or moved.
    if (writeHeader)
        writeHeader();
    PostRemissionInUnit(context, answers);
}

void RemissionDocument::PostRemissionInUnit(const PostingContext& context, const DimensionAnswers& answers)
{
    data::Table& rows = sales::opened(lines());
    if (rows.isEmpty())
        Refuse(kRemissionWithoutLinesMessage);
    if (!allowNegativeStock) {
        // What every line takes, summed by item and warehouse, against
        // the stock as it stands now under the rows' locks: a document
        // saved since the lines were typed may have taken it.
        QList<QPair<QString, QString>> order;
        // Summing first catches lines that fit one by one but not together: with 10 units in
        // stock, two lines of 6 need 12. The list beside the hash keeps the order in which the
        // pairs were met, since a QHash has no dependable order, so the shortage reported is the
        // first one in the document.
        QHash<QString, double> wanted;
        for (rows.first(); !rows.eof(); rows.next()) {
            const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
            const QString warehouse = lineText(QStringLiteral("BODEREM")).trimmed();
            const QString key = item + QLatin1Char('|') + warehouse;
            if (!wanted.contains(key))
                order.append({item, warehouse});
            wanted[key] += lineNumber(QStringLiteral("CANSREM"));
        }
        for (const auto& [item, warehouse] : order) {
            const QString refusal =
                stock().CheckIssue(item, warehouse, wanted.value(item + QLatin1Char('|') + warehouse), context, true);
            if (!refusal.isEmpty())
                Refuse(RemissionStockTakenMessage(item, warehouse));
        }
    }
    PostRemissionJournal(context, answers);
}

void RemissionDocument::PostRemissionJournal(const PostingContext& context, const DimensionAnswers& answers)
{
    remissionJournal(context, &answers);
}

// Builds the journal in two parts: a credit to inventory for each line, then a debit for each
// distinct cost account. Planning and posting run through the same code, so both go through the
// rows alike and give the same slots, S0, S1 and on for the lines and C0, C1 and on for the costs.
// Posting also takes each line out of stock on the way, while planning leaves it there.
std::vector<SalesJournalLine> RemissionDocument::remissionJournal(const PostingContext& context,
                                                                  const DimensionAnswers* answers)
{
    const bool post = answers != nullptr;
    std::vector<SalesJournalLine> out;
    const auto take = [&](const SalesJournalLine& j) {
        if (post)
            WriteSalesJournalLine(j, kRemissionOrigin, context, *answers);
        else
            out.push_back(j);
    };
    const QString zone = headerText(QStringLiteral("ZONA")).trimmed();
    const QString customer = headerText(QStringLiteral("CDGOCLI")).trimmed();
    const QString nit = keptTable(QStringLiteral("TBLCLICB"))
                            .lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NUIDMCL"))
                            .toString()
                            .trimmed();
    // Kept in a member and used for the stock movement of the lines. The journal lines take the
    // order number from the row instead.
    orderNumber = headerText(QStringLiteral("PEDIPDC")).trimmed();
    // The cost accounts in the order they are first met, each with its sum.
    QList<QPair<QString, double>> costs;
    QString lastOrder, lastCustomer, lastRep, lastZone;
    QDate lastDate;
    data::Table& rows = sales::opened(lines());
    int index = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++index) {
        // AccountsOfLine depends on the current row, so it is asked again for each line and before
        // anything moves the table.
        const SalesLineAccounts accounts = AccountsOfLine();
        SalesStockLine s;
        s.source = source();
        s.prefix = prefix();
        s.number = number();
        s.item = lineText(QStringLiteral("CDGOINV")).trimmed();
        s.warehouse = lineText(QStringLiteral("BODEREM")).trimmed();
        s.order = orderNumber;
        s.sequence = lineText(QStringLiteral("SEQUREM")).trimmed();
        s.quantity = lineNumber(QStringLiteral("CANSREM"));
        s.value = lineNumber(QStringLiteral("VTVTREM"));
        s.unitCost = lineNumber(QStringLiteral("COSTREM"));
        s.inventoryAccount = accounts.inventory;
        s.globalCost = accounts.globalCost;
        s.origin = kRemissionOrigin;
        // One cost, read before the line leaves stock, for the histories
        // and the journal alike.
        const double cost = SalesLineCost(stockRows(), s, context);
        s.cost = cost;
        const QString costAccount = ZoneAccount(accounts.cost, zone);
        // A list searched from the start keeps the accounts in the order they are met, which fixes
        // their slots. Lines costing 30 and 20 on one account and 10 on another end as debits of
        // 50 and 10, against credits of 30, 20 and 10.
        auto known = std::find_if(costs.begin(), costs.end(), [&](const auto& e) { return e.first == costAccount; });
        if (known == costs.end())
            costs.append({costAccount, cost});
        else
            known->second += cost;
        // Posting uses operation 1 here, and ReverseDetailLine undoes it with operation 2 and the
        // same fields in the record. A field added to the movement has to be filled in both
        // places.
        if (post)
            zav::PostSalesLineStock(stock(), stockRows(), 1, s, context);

        SalesJournalLine j;
        j.slot = QStringLiteral("S%1").arg(index);
        j.account = ZoneAccount(accounts.inventory, zone);
        j.item = s.item;
        j.description = lineText(QStringLiteral("DESCREM"));
        j.customerKey = nit;
        j.warehouse = s.warehouse;
        j.order = lineText(QStringLiteral("NPEDREM")).trimmed();
        j.counterpart = lineText(QStringLiteral("CDGOCLI")).trimmed();
        j.sequence = s.sequence;
        j.date = sales::date(rows, QStringLiteral("FECHREM"));
        j.credit = cost;
        j.quantityOut = s.quantity;
        j.salePrice = lineNumber(QStringLiteral("VUVTREM"));
        j.vatPercent = lineNumber(QStringLiteral("PIVAREM"));
        j.discountPercent = lineNumber(QStringLiteral("PDESREM"));
        take(j);
        // The values of the last row stay behind after the loop. The cost entries stand for
        // several lines and take their order, date and description from these.
        lastOrder = j.order;
        lastCustomer = j.counterpart;
        lastRep = lineText(QStringLiteral("CDGORPV")).trimmed();
        lastZone = lineText(QStringLiteral("ZONAREM")).trimmed();
        lastDate = j.date;
    }
    int n = 0;
    for (const auto& [account, sum] : costs) {
        SalesJournalLine j;
        // The counter restarts for the cost entries, and the letter keeps their slots apart from
        // those of the lines.
        j.slot = QStringLiteral("C%1").arg(n++);
        j.account = account;
        j.description = number().trimmed() + QLatin1Char(' ') + lastOrder + QLatin1Char(' ') + lastCustomer +
                        QLatin1Char(' ') + lastRep + QLatin1Char(' ') + lastZone;
        j.customerKey = nit;
        j.counterpart = customer;
        j.order = lastOrder;
        j.date = lastDate;
        j.debit = RoundToDecimals(sum, context.valueDecimals);
        take(j);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Deleting

bool RemissionDocument::CanChangeDetail()
{
    // Deleting is allowed while the document is open, or when confirmLineDelete is off, and even
    // then not for a line that has been invoiced in part. Refuse does not return, which is why the
    // closed case ends without a value.
    if (documentOpen || !confirmLineDelete) {
        if (lineNumber(QStringLiteral("CANSFAC")) > 0)
            RefuseWithWarning(kRemissionInvoicedLineMessage);
        return true;
    }
    Refuse(kRemissionClosedMessage);
}

// Undoes the current line: its amounts leave the header, its units go back to stock if the
// remission was posted, and its order line is given back or removed. The values are read from the
// row at the start, so it must run while the line still exists.
void RemissionDocument::ReverseDetailLine(const PostingContext& context)
{
    const double quantity = lineNumber(QStringLiteral("CANSREM"));
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const QString warehouse = lineText(QStringLiteral("BODEREM")).trimmed();
    const QString sequence = lineText(QStringLiteral("SEQUREM")).trimmed();
    const QString order = headerText(QStringLiteral("PEDIPDC")).trimmed();
    // The line's cost: what its own journal line credited, found by the
    // order line's sequence it carries; else units x unit cost.
    data::Query q(connection());
    // The count is needed because an aggregate without GROUP BY returns a row even when nothing
    // matches; the sum alone would not separate a missing entry from one that credits zero.
    q.setSql(QStringLiteral("SELECT SUM(VRCRMVK) AS COSTO, COUNT(*) AS FILAS FROM TBLKONTR WHERE FNTEMVK = :s AND "
                            "PREFMVK = :p AND CBTEMVK = :n AND CDGOINT = :item AND BODEMVI = :wh AND "
                            "NPEDMVI = :ord AND NUCJMVK = :seq AND ORITMVK = :origin"));
    q.bind(QStringLiteral("s"), source());
    q.bind(QStringLiteral("p"), prefix());
    q.bind(QStringLiteral("n"), number());
    q.bind(QStringLiteral("item"), item);
    q.bind(QStringLiteral("wh"), warehouse);
    q.bind(QStringLiteral("ord"), order);
    q.bind(QStringLiteral("seq"), sequence);
    q.bind(QStringLiteral("origin"), kRemissionOrigin);
    q.open();
    const bool found = !q.eof() && q.fieldByName(QStringLiteral("FILAS"))->asInteger() > 0;
    // A remission that was not posted has no journal entry and takes the second way: 3 units at a
    // unit cost of 12.50 give 37.50, the same product LineWritten added. After posting, the amount
    // actually credited is used.
    const double cost = RoundToDecimals(found ? q.fieldByName(QStringLiteral("COSTO"))->asFloat()
                                              : quantity * lineNumber(QStringLiteral("COSTREM")),
                                        context.valueDecimals);
    q.close();
    addToHeader(-1.0, cost, context);

    // Stock is given back when the document is being deleted and had been posted; before posting,
    // the lines have taken nothing from it.
    if (deleting && IsPosted()) {
        const SalesLineAccounts accounts = AccountsOfLine();
        SalesStockLine s;
        s.source = source();
        s.prefix = prefix();
        s.number = number();
        s.item = item;
        s.warehouse = warehouse;
        s.order = order;
        s.sequence = sequence;
        s.quantity = quantity;
        s.value = lineNumber(QStringLiteral("VTVTREM"));
        s.unitCost = lineNumber(QStringLiteral("COSTREM"));
        s.inventoryAccount = accounts.inventory;
        s.globalCost = accounts.globalCost;
        s.origin = kRemissionOrigin;
        zav::PostSalesLineStock(stock(), stockRows(), 2, s, context);
    }
    // While the document is open, an order line that the remission made itself is removed with it.
    // In the other cases the order line stays and its dispatched quantity is taken back, so it
    // becomes pending again.
    if (documentOpen && autoOrder)
        RemoveOwnOrderLine(context);
    else
        chargeOrderLine(PostingSign::Remove, context);
}

} // namespace zav
