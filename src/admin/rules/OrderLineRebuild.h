#pragma once
// The month columns of the order lines worked out again, for the balance
// recalculation, from the documents that made and moved them: what each
// line still expects (SANU, SANV of every month, SALDOU, SALDOV) and what
// moved it each month (MDBU, MDBV, MCRU, MCRV).
//
// A purchase-order line is made in one of two ways. Ordered in the orders
// window, it is pending in full from its order's month (the month's
// opening and every later one) at its units and their value less the
// line's discount; a line carried from an earlier year keeps the opening of
// the year's first month. Made by a goods receipt typed without an order, it
// is ordered and received at once: the receipt's month takes its units and
// gross value as debits and as credits, and nothing of it is pending. Then each receipt
// against it is a credit of the receipt's month (units and the value
// received) and each return to the supplier a debit (units and the value
// returned), both moving what is pending; the deleted receipt of a line
// made by a receipt gives its units back as pending, as its delete posted.
// An order in another currency than the company's keeps its values in that
// currency, at its decimals: what is pending, and what each receipt and
// return moves (its units at the line's unit value less its discount, not
// the document's value in the company's currency).
//
// A customer-order line is what the customer still expects: the order
// puts its units and their value (with discount and VAT) in its month, a
// line made by the invoice that bills it is dispatched in the same month,
// and each invoice line that bills it (unless annulled) takes units and
// value out in the invoice's month, each remission line the units at its
// unit value in the remission's month (a line of an order a document made
// of its own lines at their net value, as that order was written: the
// remission that made it takes it all, and once deleted leaves it pending). A consignment line holds what was
// issued to the customer at its cost value, from the month.
//
// Only the lines whose figures differ from what they hold are written, so a
// line right already is left as it is; a document that names an order line
// the table lacks is written to the recalculation's log. Runs in the
// caller's unit of work.
#include "frame/posting/PostingContext.h"

#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

class OrderLineRebuild
{
public:
    OrderLineRebuild(data::Connection& year, const PostingContext& context);

    // Every line of TBLOCPIT. Answers the log rows written.
    int PurchaseOrders();
    // Every line of TBLPDCIT.
    int CustomerOrders();

private:
    data::Connection& m_year;
    PostingContext m_context;
};

} // namespace zav
