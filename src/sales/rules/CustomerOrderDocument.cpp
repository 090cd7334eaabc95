/*
 * Binds the customer order to the sales-document core: it names the order's tables and fields,
 * hands numbering, line storage and deletion to the CustomerOrder rules, and adds up the running
 * totals itself. A line's save has two halves, CompleteLine before the row is written and
 * LineWritten after it, with m_before carrying the stored line between them. The totals take
 * stored lines from LoadDocumentTotals and the line being typed from CurrentLineFigures, and
 * ShowRunningTotals derives the margin. costContext must be set before the totals are loaded,
 * since it supplies the value decimals and the context for unit costs.
 */
#include "sales/rules/CustomerOrderDocument.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/Remission.h"
#include "sales/rules/SalesRules_p.h"

namespace zav {

namespace {

const QString kOrderNumber = QStringLiteral("NUMEPDC");

// Points the caller's table at the number counters and opens it, returning the same object so it
// can be passed straight into a call. The caller owns the table, which has to outlive that call.
data::Table& orderCounters(data::Table& counters)
{
    counters.setTableName(QStringLiteral("TBLFTEHI"));
    counters.open();
    return counters;
}

} // namespace

SalesKind CustomerOrderKind()
{
    // The core completes a line's key from the header; an order line names
    // no other order.
    SalesKind k;
    k.headerTable = QStringLiteral("TBLPDCCB");
    k.lineTable = QStringLiteral("TBLPDCIT");
    k.conceptTable.clear();
    k.headerIndex = kOrderNumber;
    k.keyFields = {kOrderNumber};
    k.warehouseField = QStringLiteral("BODSPDC");
    // With no unit cost field on the line, LoadDocumentTotals and EnteredLineCost ask
    // RemissionUnitCost for the cost each time.
    k.unitCostField.clear();
    k.orderField.clear();
    k.sequenceField = QStringLiteral("SEQUPDC");
    k.discountField = QStringLiteral("PODSPDC");
    k.headerOrderField = kOrderNumber;
    k.deletedUserField.clear();
    k.deletedDateField.clear();
    return k;
}

CustomerOrderDocument::CustomerOrderDocument(data::Connection* connection, const Tables& tables)
    : SalesDocument(connection, CustomerOrderKind(), tables)
{
    postsVoucher = false;
}

CustomerOrderDocument::~CustomerOrderDocument() = default;

QString CustomerOrderDocument::order() const
{
    return headerText(kOrderNumber).trimmed();
}

bool CustomerOrderDocument::VatExempt() const
{
    const QString zone = headerText(QStringLiteral("ZONAPDC")).trimmed();
    // A blank zone counts as not exempt and skips the lookup.
    return !zone.isEmpty() && CustomerOrder::ZoneIsVatExempt(*connection(), zone);
}

CustomerOrder::LineInput CustomerOrderDocument::CurrentLineInput() const
{
    CustomerOrder::LineInput in;
    in.item = CustomerOrder::ItemCodeOf(*connection(), lineText(QStringLiteral("CDGOINV")));
    in.warehouse = lineText(QStringLiteral("BODSPDC")).trimmed();
    in.quantity = lineNumber(QStringLiteral("CAPDPDC"));
    in.unitPrice = lineNumber(QStringLiteral("VUNIPDC"));
    in.discountPercent = lineNumber(QStringLiteral("PODSPDC"));
    in.vatPercent = lineNumber(QStringLiteral("PIVAPDC"));
    return in;
}

QVariantMap CustomerOrderDocument::NumberHeader(const QVariantMap& typed, const PostingContext& context)
{
    Q_UNUSED(context)
    data::Table counters(connection());
    QString number;
    try {
        number = CustomerOrder::TakeOrderNumber(orderCounters(counters), typed.value(kOrderNumber).toString(),
                                                ordersSeries);
    } catch (const RuleError& refusal) {
        // The refusal itself, as the number box tells it.
        Refuse(refusal.text());
    }
    // Checked after the number is taken because only then is it final: a typed series digit
    // becomes a whole number in TakeOrderNumber.
    if (!CustomerOrder::OrderNumberIsFree(*connection(), number))
        Refuse(CustomerOrder::PreexistingMessage());
    return {{kOrderNumber, number}, {QStringLiteral("FNTEDCT"), CustomerOrder::kOrderSource}};
}

void CustomerOrderDocument::ReleaseDocumentNumber(const PostingContext& context)
{
    Q_UNUSED(context)
    data::Table counters(connection());
    // The number comes from the current header, so the header must still hold it when this runs.
    CustomerOrder::ReleaseOrderNumber(orderCounters(counters), order());
}

QString CustomerOrderDocument::WithoutLinesMessage() const
{
    return CustomerOrder::WithoutLinesMessage();
}

QString CustomerOrderDocument::DeleteRefusal()
{
    return CustomerOrder::OrderIsInvoiced(*connection(), order()) ? CustomerOrder::InvoicedLabel() : QString();
}

void CustomerOrderDocument::CompleteLine(const PostingContext& context)
{
    const CustomerOrder::LineInput line = CurrentLineInput();
    if (lines().state() == data::DatasetState::Insert) {
        CustomerOrder::PrepareNewLine(*connection(), lines(), order(), line, context);
        // An empty m_before tells LineWritten that the row was new. A value left from an edit that
        // was never written would send this line down the edited path.
        m_before.reset();
        return;
    }
    // The stored warehouse and quantity are kept before the row is overwritten, because
    // EditedLineStored moves the units on order by the difference: a line going from 10 to 14
    // units adds 4, one going from 10 to 7 takes off 3.
    m_before = CustomerOrder::PrepareEditedLine(*connection(), lines(), order(), lineText(QStringLiteral("CDGOINV")).trimmed(),
                                                lineText(QStringLiteral("SEQUPDC")), line, context);
}

void CustomerOrderDocument::LineWritten(const PostingContext& context)
{
    // The choice rests on m_before and not on the dataset's state, since the row has already been
    // written by now.
    if (m_before)
        CustomerOrder::EditedLineStored(*connection(), order(), lineText(QStringLiteral("CDGOINV")).trimmed(), *m_before,
                                        CurrentLineInput(), context);
    else
        CustomerOrder::NewLineStored(*connection(), order(), CurrentLineInput(), context);
    m_before.reset();
}

void CustomerOrderDocument::LineLeaving(const PostingContext& context)
{
    // Item and sequence are read from the current line, so this has to run while the row is still
    // there.
    CustomerOrder::LineLeaving(*connection(), order(), lineText(QStringLiteral("CDGOINV")).trimmed(),
                               lineText(QStringLiteral("SEQUPDC")), context);
}

void CustomerOrderDocument::LineLeft(qint64 bookmark, const PostingContext& context)
{
    Q_UNUSED(bookmark)
    CustomerOrder::OrderTotalsRefreshed(*connection(), order(), context);
}

bool CustomerOrderDocument::CanChangeDetail()
{
    if (deletingLines)
        return true;
    // Either sign is enough: a line of 10 units with 3 dispatched is refused even though its
    // attended mark is not set.
    if (lineText(QStringLiteral("ISATPDC")).trimmed() == QLatin1String("1") ||
        lineNumber(QStringLiteral("CADSPDC")) > 0)
        RefuseWithWarning(CustomerOrder::DispatchedLineMessage());
    return true;
}

bool CustomerOrderDocument::DeleteDocumentLines(const PostingContext& context)
{
    CustomerOrder::DeleteOrderLines(*connection(), order(), context);
    return true;
}

void CustomerOrderDocument::LoadDocumentTotals()
{
    // Cleared before the early return, so a new or absent header shows zeros and not the totals of
    // the order shown before.
    runningSubtotal = runningDiscount = runningVat = runningCost = runningWeight = runningMargin = 0;
    if (!header().active() || header().isEmpty() || header().state() == data::DatasetState::Insert)
        return;
    // The weight is taken from the header, where the order rules keep it up to date, and is not
    // summed in the loop below.
    runningWeight = headerNumber(QStringLiteral("PESO"));
    const bool exempt = VatExempt();
    data::Query q(connection());
    q.setSql(QStringLiteral("SELECT CDGOINV, BODSPDC, CAPDPDC, CADSPDC, VUNIPDC, PODSPDC, PIVAPDC FROM TBLPDCIT "
                            "WHERE NUMEPDC = :Pedido"));
    q.bind(QStringLiteral("Pedido"), order());
    q.open();
    for (; !q.eof(); q.next()) {
        const CustomerOrder::LineValues v =
            CustomerOrder::ValuesOf(q.field(2)->asFloat(), q.field(4)->asFloat(), q.field(5)->asFloat(),
                                    q.field(6)->asFloat(), exempt, costContext.valueDecimals);
        runningSubtotal += v.gross;
        runningDiscount += v.discount;
        runningVat += v.vat;
        // Cost counts pending units alone: with 10 ordered, 4 dispatched and a unit cost of 50,
        // the line adds 6 x 50 = 300.
        runningCost += (q.field(2)->asFloat() - q.field(3)->asFloat()) *
                       RemissionUnitCost(*connection(), q.field(0)->asString(), q.field(1)->asString(), costContext);
    }
    q.close();
}

LineFigures CustomerOrderDocument::CurrentLineFigures(int valueDecimals) const
{
    LineFigures figures;
    // Only a line being inserted has figures of its own. One being edited is already among the
    // rows LoadDocumentTotals reads and would be counted twice.
    if (!lines().active() || lines().state() != data::DatasetState::Insert)
        return figures;
    const CustomerOrder::LineValues v = CustomerOrder::ValuesOf(
        lineNumber(QStringLiteral("CAPDPDC")), lineNumber(QStringLiteral("VUNIPDC")),
        lineNumber(QStringLiteral("PODSPDC")), lineNumber(QStringLiteral("PIVAPDC")), VatExempt(), valueDecimals);
    figures.gross = v.gross;
    figures.discount = v.discount;
    figures.vat = v.vat;
    return figures;
}

double CustomerOrderDocument::EnteredLineCost(const PostingContext& context)
{
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    if (item.isEmpty())
        return 0.0;
    return (lineNumber(QStringLiteral("CAPDPDC")) - lineNumber(QStringLiteral("CADSPDC"))) *
           RemissionUnitCost(*connection(), item, lineText(QStringLiteral("BODSPDC")), context);
}

RunningTotalsPanel CustomerOrderDocument::ShowRunningTotals(const LineFigures& current, int valueDecimals) const
{
    RunningTotalsPanel p = SalesDocument::ShowRunningTotals(current, valueDecimals);
    // The margin of what is still pending, to the hundredth.
    const double net = p.subtotal - p.discount;
    // A net of zero gives margin 0 to avoid the division. With subtotal 1000, discount 100 and
    // cost 600 the margin is 100 - 600 / 900 x 100 = 33.33.
    p.margin = net != 0 ? RoundToDecimals(100.0 - (runningCost + current.cost) / net * 100.0, 2) : 0.0;
    return p;
}

} // namespace zav
