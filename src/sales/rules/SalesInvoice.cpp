/*
 * Decides what an invoice accepts at each stage of its life. LineSaveRefusal turns a line away
 * before anything is written; CompleteLine, running inside the line's unit, repeats the kind's
 * checks and the credit check when SaveInvoiceLine has raised the flag for them; DetailLineWritten
 * then charges the line to its source. PostInvoice tests the instalment plan and hands the rest to
 * the base's PostDocument. The derived kinds supply LineRefusal, PostingSwitches and ChargeLine.
 * Refusals travel as texts, and an empty text means the test passed.
 */
#include "sales/rules/SalesInvoice.h"

#include "frame/posting/PostingContext.h"
#include "platform/data/Table.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRules_p.h"

namespace zav {

SalesInvoice::SalesInvoice(data::Connection* connection, const SalesKind& kind, const Tables& tables,
                           bool guardsInstalments)
    : SalesDocument(connection, kind, tables), m_guardsInstalments(guardsInstalments)
{
}

QString SalesInvoice::zone() const
{
    return HeaderValue(QStringLiteral("ZONAFAC")).toString().trimmed();
}

SalesOutcome SalesInvoice::SaveInvoiceLine(const QVariantMap& values, const PostingContext& context)
{
    // The flag covers just the SaveLine call: CompleteLine is reached from inside it and has no
    // argument that tells it who is saving.
    m_checksInUnit = true;
    const SalesOutcome outcome = SaveLine(values, context);
    m_checksInUnit = false;
    return outcome;
}

QString SalesInvoice::CreditLineRefusal(double lineTotal, const PostingContext& context) const
{
    const QString customer = HeaderValue(QStringLiteral("CDGOCLI")).toString().trimmed();
    const QString line = HeaderValue(QStringLiteral("CDGOLIN")).toString().trimmed();
    if (customer.isEmpty() || !sales::CreditLimitApplies(connection(), customer))
        return {};
    if (!line.isEmpty() && HeaderValue(QStringLiteral("TIPOLIN")).toString().trimmed() == QLatin1String("01"))
        return {};
    // With 900 on the invoice, a line of 100 and 250 already owed on the credit line, total is
    // 1,000 and the amount held against the limit is 1,250.
    const double total = DocumentTotal() + lineTotal;
    const double owed =
        line.isEmpty() ? 0.0
                       : sales::CustomerCreditBalance(connection(), customer, CustomerAccount(), line,
                                                      context.month.toInt())
                             .value;
    const sales::CustomerCheck check =
        sales::CheckCreditLine(connection(), customer, line, total + owed, total, formatValue);
    return check ? QString() : check.messages.join(QLatin1Char('\n'));
}

QString SalesInvoice::InstalmentsRefusal(int valueDecimals) const
{
    if (HeaderValue(QStringLiteral("TIPOLIN")).toString().trimmed() != QLatin1String("03"))
        return {};
    return InventoryInvoiceRules::InstalmentsRefusal(
        InventoryInvoiceRules::PlanTotal(instalments, decimalSeparator, valueDecimals), DocumentTotal(),
        valueDecimals);
}

SalesOutcome SalesInvoice::PostInvoice(const PostingContext& context, const DimensionPicker& picker,
                                       const std::function<void()>& alsoInUnit)
{
    if (headerPending())
        return {false, {WithoutLinesMessage()}};
    if (const QString refusal = InstalmentsRefusal(context.valueDecimals); !refusal.isEmpty())
        return {false, {refusal}};
    return PostDocument(PostingSwitches(), context, picker, alsoInUnit);
}

QString SalesInvoice::LineSaveRefusal() const
{
    // A header not stored yet can be neither posted nor carry concepts, so these two tests wait
    // for a stored one. The instalment test below applies to both.
    if (!headerPending()) {
        if (IsPosted())
            return kInvoiceClosedMessage;
        if (concepts() && concepts()->active() && !concepts()->isEmpty())
            return kInvoiceHasConceptsMessage;
    }
    if (m_guardsInstalments && instalments.hasDataRows())
        return kInvoiceHasInstalmentsMessage;
    if (headerPending())
        if (const QString refusal = RequiredHeaderRefusal(); !refusal.isEmpty())
            return refusal;
    return SalesDocument::LineSaveRefusal();
}

void SalesInvoice::DocumentShown()
{
    SalesDocument::DocumentShown();
    if (headerPending() || !header().active() || header().isEmpty())
        return;
    // For a stored header this replaces what the base decided: the invoice is open while it is
    // neither posted nor marked as annulled.
    documentOpen = !IsPosted() && headerText(QStringLiteral("DETFAC")).trimmed() != kAnnulledMark;
}

QString SalesInvoice::DeleteRefusal()
{
    // A payment, a crossing or a return applied to the invoice keeps it.
    return InventoryInvoiceRules::DeleteRefusal(*this);
}

bool SalesInvoice::CanChangeDetail()
{
    // Deletion passes ahead of the other tests, because a posted or closed invoice must still let
    // its lines be taken out.
    if (deletingLines || deleting)
        return true;
    if (!documentOpen || IsPosted())
        return false;
    const auto refused = [this](const QString& why) {
        if (prompts.tell)
            prompts.tell(why);
        return false;
    };
    if (m_guardsInstalments && instalments.hasDataRows())
        return refused(kInvoiceInstalmentsLockMessage);
    if (concepts() && concepts()->active() && !concepts()->isEmpty())
        return refused(m_guardsInstalments ? kInvoiceConceptsKeepMessage : kInvoiceConceptsLockMessage);
    return true;
}

void SalesInvoice::CompleteLine(const PostingContext& context)
{
    SalesDocument::CompleteLine(context);
    if (!checksInUnit())
        return;
    if (const QString refusal = LineRefusal(context); !refusal.isEmpty())
        sales::refuse(refusal);
    // The credit check takes the line at what the customer will pay: gross 100 less 10 of discount
    // plus 17.10 of VAT is 107.10.
    const LineFigures line = CurrentLineFigures(context.valueDecimals);
    if (const QString refusal = CreditLineRefusal(line.gross - line.discount + line.vat, context); !refusal.isEmpty())
        sales::refuse(refusal);
}

void SalesInvoice::DetailLineWritten(const PostingContext& context)
{
    ChargeLine(context);
}

} // namespace zav
