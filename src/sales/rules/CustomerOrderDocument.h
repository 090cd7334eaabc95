#pragma once
// The customer order as a sales document: the core the order window makes.
// Its header (TBLPDCCB) is numbered by CustomerOrder::TakeOrderNumber as it
// is written with its first line; its lines (TBLPDCIT) are saved, edited and
// deleted by the order rules (sales/rules/CustomerOrder) with their pending
// month columns, the units on order of their item and warehouse and the
// header's totals and weight. An order posts nothing and keeps no customer
// statistics; one an invoice names is neither changed nor deleted.
#include "frame/posting/PostingContext.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/SalesDocument.h"

#include <optional>

namespace zav {

// The order's tables and fields for the sales-document core.
SalesKind CustomerOrderKind();

class CustomerOrderDocument : public SalesDocument
{
public:
    explicit CustomerOrderDocument(data::Connection* connection, const Tables& tables = {});
    ~CustomerOrderDocument() override;

    // The session's context, for the unit costs the totals' margin reads.
    PostingContext costContext;

    // The header's zone carries no VAT.
    bool VatExempt() const;
    // The current line's item (its code, or the item whose bar code was
    // typed), warehouse, quantity, price, discount and VAT.
    CustomerOrder::LineInput CurrentLineInput() const;

    // The number typed (a series digit, or a whole number kept as typed)
    // or the next of the orders' series; a number in use is refused.
    QVariantMap NumberHeader(const QVariantMap& typed, const PostingContext& context) override;
    void ReleaseDocumentNumber(const PostingContext& context) override;
    QString WithoutLinesMessage() const override;
    QString DeleteRefusal() override;
    // A new line (its sequence, customer, amounts, pending columns) or an
    // edited one (from the stored one) before its row; after it, the units
    // on order and the header's totals and weight.
    void CompleteLine(const PostingContext& context) override;
    void LineWritten(const PostingContext& context) override;
    // A line leaving: refused once dispatched or attended; its units on
    // order and weight taken off before its row goes, the totals after.
    void LineLeaving(const PostingContext& context) override;
    void LineLeft(qint64 bookmark, const PostingContext& context) override;
    bool CanChangeDetail() override;
    bool DeleteDocumentLines(const PostingContext& context) override;
    // The totals from the order's lines (VAT none in an exempt zone), the
    // cost of what is still pending at the month's unit costs.
    void LoadDocumentTotals() override;
    LineFigures CurrentLineFigures(int valueDecimals) const override;
    // What the line being typed has pending, at the month's unit cost.
    double EnteredLineCost(const PostingContext& context) override;
    RunningTotalsPanel ShowRunningTotals(const LineFigures& current, int valueDecimals) const override;
    void UpdateCustomerStatistics(PostingSign, const PostingContext&) override {}

private:
    QString order() const;
    std::optional<CustomerOrder::StoredLine> m_before;
};

} // namespace zav
