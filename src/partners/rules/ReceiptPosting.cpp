/*
 * Decides what each line of a cash receipt posts and what it leaves on the receipt's header, from
 * the checks on typed values to the final table writes. A line's path starts at PlanReceiptLine,
 * which fixes its kind, sign and header deltas; PostReceiptLine then posts from that plan, and
 * AddToReceiptTotals applies deltas to the header row. Saving and deleting share this path and
 * differ only in PostingSign, so a deletion must be planned from the same line, account and header
 * party as the save. The share, base and amount functions work on values alone, while those that
 * write tables expect to run inside the caller's unit of work.
 */
#include "partners/rules/ReceiptPosting.h"

#include "partners/rules/BankVouchers.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <cmath>

namespace zav {

namespace {

// A receipt window's customers follow its customer; the row is sought among
// all of them, and the link is put back on every way out.
class ReceiptMasterDetach
{
public:
    // Detaching happens while m_link is initialised, so the link is already off when the
    // constructor returns and the saved copy is what the destructor puts back.
    explicit ReceiptMasterDetach(data::Table& table) : m_table(table), m_link(table.detachMaster()) {}
    ~ReceiptMasterDetach()
    {
        // A table that had no master link needs nothing restored.
        if (!m_link.isSet())
            return;
        // Destructors are noexcept by default, so an exception escaping from here would end the
        // program, even when no other error is under way.
        try {
            m_table.setMasterLink(m_link);
        } catch (...) {
            // Only a closed or broken table refuses its link back; the
            // posting's own outcome is what the caller must see.
        }
    }
    // A copy would put the same link back twice, the first time while the other object still
    // counts on it being off.
    ReceiptMasterDetach(const ReceiptMasterDetach&) = delete;
    ReceiptMasterDetach& operator=(const ReceiptMasterDetach&) = delete;

private:
    data::Table& m_table;
    data::MasterLink m_link;
};

// Turns a save or a delete into a factor, so the delta functions use one formula for both.
double receiptSign(PostingSign sign)
{
    return sign == PostingSign::Remove ? -1.0 : 1.0;
}

} // namespace

// ---------------------------------------------------------------------------
// Applied documents

double PaymentVatShare(double credit, const AppliedDocumentAmounts& doc)
{
    // Written as a negated comparison so that zero, negative and NaN initial values all stop here,
    // before the division.
    if (!(doc.initialValue > 0))
        return 0;
    // A credit of 500 on a document of 1000 with VAT 160 carries 80 of VAT.
    return credit * doc.vat / doc.initialValue;
}

void AddPaymentShares(ReceiptAmounts& amounts, double credit, const AppliedDocumentAmounts& doc)
{
    // PaymentVatShare returns 0 for such a document, so without this exit the whole credit would
    // land in netPart as if it were known to carry no VAT.
    if (!(doc.initialValue > 0))
        return;
    const double share = PaymentVatShare(credit, doc);
    amounts.vatPart += share;
    // The net part is the remainder, so the two shares add up to the credit: 500 with a VAT share
    // of 80 adds 420 here and 500 to the total.
    amounts.netPart += credit - share;
    amounts.total = amounts.netPart + amounts.vatPart;
}

// Mirrors AddPaymentShares step by step, with the same guard, so a document that added nothing
// also takes nothing away. The credit and document amounts must be those used when the line was
// added, or a residue stays in the parts.
void RemovePaymentShares(ReceiptAmounts& amounts, double credit, const AppliedDocumentAmounts& doc)
{
    if (!(doc.initialValue > 0))
        return;
    const double share = PaymentVatShare(credit, doc);
    amounts.vatPart -= share;
    amounts.netPart -= credit - share;
    amounts.total = amounts.netPart + amounts.vatPart;
}

LineAmounts PaymentFromDocumentBalance(double balance)
{
    LineAmounts amounts;
    // A balance of 300 gives a credit of 300 and one of -300 a debit of 300. A zero balance takes
    // the else branch and leaves both amounts at zero.
    if (balance > 0)
        amounts.credit = balance;
    else
        amounts.debit = std::fabs(balance);
    return amounts;
}

// ---------------------------------------------------------------------------
// Line checks

PaymentValueFault CheckPaymentValue(double credit, double documentBalance)
{
    if (credit < 0)
        return PaymentValueFault::Negative;
    // A credit equal to the balance passes, so a document can be paid in full. The comparison is
    // exact, with no rounding tolerance.
    if (documentBalance > 0 && credit > documentBalance)
        return PaymentValueFault::AboveDocument;
    return PaymentValueFault::None;
}

QString PaymentValueFaultText(PaymentValueFault fault)
{
    switch (fault) {
    case PaymentValueFault::None:
        return {};
    case PaymentValueFault::Negative:
        return QStringLiteral("el valor de la transacción debe ser positivo");
    case PaymentValueFault::AboveDocument:
        return QStringLiteral("El valor de la transacción no puede ser mayor al valor del documento");
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new fault is added without its text.
    return {};
}

// The order of the tests decides which refusal the user sees when several apply: an inventory
// account is reported before a missing or oversized amount.
ReceiptLineFault CheckPaymentLine(const VoucherLine& line, const LineAccount& account, bool allowZero)
{
    if (account.interface == kInterfaceInventory)
        return ReceiptLineFault::InventoryAccount;
    // One amount above zero on either side is enough to pass.
    if (!allowZero && !(line.debit > 0) && !(line.credit > 0))
        return ReceiptLineFault::NoAmount;
    if (LineAmountTooLarge(line))
        return ReceiptLineFault::AmountTooLarge;
    return ReceiptLineFault::None;
}

// Unlike a payment line, a concept line with both amounts at zero passes.
ReceiptLineFault CheckConceptLine(const VoucherLine& line)
{
    if (line.debit < 0 || line.credit < 0)
        return ReceiptLineFault::NegativeAmount;
    if (LineAmountTooLarge(line))
        return ReceiptLineFault::AmountTooLarge;
    return ReceiptLineFault::None;
}

QString ReceiptLineFaultText(ReceiptLineFault fault)
{
    switch (fault) {
    case ReceiptLineFault::None:
        return {};
    case ReceiptLineFault::InventoryAccount:
        return QStringLiteral("No Puede Afectar una Cuenta de Inventarios");
    case ReceiptLineFault::NoAmount:
        return QStringLiteral("La Transacción debe tener una Valor mayor que cero");
    case ReceiptLineFault::NegativeAmount:
        return QStringLiteral("El valor de la Transacción debe ser mayor que cero");
    case ReceiptLineFault::AmountTooLarge:
        return kLineAmountTooLargeText;
    }
    return {};
}

// Reports one missing code at a time, so it has to be called again after each answer until it
// returns None. A code made only of spaces counts as missing, and a code the account doesn't take
// is not looked at.
LineRequirement NextLineRequirement(const VoucherLine& line, const LineAccount& account)
{
    if (account.takesThirdParty && line.thirdParty.trimmed().isEmpty())
        return LineRequirement::ThirdParty;
    if (account.takesAnalysis && line.analysis.trimmed().isEmpty())
        return LineRequirement::Analysis;
    if (account.takesCostCentre && line.costCentre.trimmed().isEmpty())
        return LineRequirement::CostCentre;
    return LineRequirement::None;
}

QString LineRequirementMessage(LineRequirement requirement, const QString& account)
{
    // Built once for the three messages that share it; the account is trimmed so padding doesn't
    // open a gap in the sentence.
    const QString head = QStringLiteral("La Cuenta ") + account.trimmed();
    switch (requirement) {
    case LineRequirement::None:
        return {};
    case LineRequirement::ThirdParty:
        return head + QStringLiteral(" Requiere Código de Tercero");
    case LineRequirement::Analysis:
        return head + QStringLiteral(" Requiere Código de Análisis");
    case LineRequirement::CostCentre:
        return head + QStringLiteral(" Requiere Código de Centro de Costo");
    }
    return {};
}

QString LineRequirementLookupTitle(LineRequirement requirement)
{
    switch (requirement) {
    case LineRequirement::None:
        return {};
    case LineRequirement::ThirdParty:
        return QStringLiteral("Seleccione un Tercero");
    case LineRequirement::Analysis:
        return QStringLiteral("Seleccione un código de análisis");
    case LineRequirement::CostCentre:
        return QStringLiteral("Seleccione un Centro de Costo");
    }
    return {};
}

// ---------------------------------------------------------------------------
// Header deltas

bool LineWithoutParty(const VoucherLine& line, const QString& headerParty)
{
    // The header decides which field of the line is read. With a customer or supplier on the
    // header, a line that has a third party but no party still counts as without party.
    if (!headerParty.trimmed().isEmpty())
        return line.party.trimmed().isEmpty();
    return line.thirdParty.trimmed().isEmpty();
}

HeaderDeltas PaymentLineDeltas(const VoucherLine& line, const QString& headerParty, PostingSign sign)
{
    const double s = receiptSign(sign);
    HeaderDeltas deltas;
    deltas.debit = s * line.debit;
    deltas.credit = s * line.credit;
    // The other columns copy the signed deltas, so a removal takes them off too. Deleting a 500
    // credit without party gives credit -500 and otherCredit -500; with a party, otherCredit stays
    // 0.
    if (LineWithoutParty(line, headerParty)) {
        deltas.otherDebit = deltas.debit;
        deltas.otherCredit = deltas.credit;
    }
    return deltas;
}

HeaderDeltas ConceptLineDeltas(const VoucherLine& line, PostingSign sign)
{
    const double s = receiptSign(sign);
    // The values are matched by position to HeaderDeltas: debit, credit, otherDebit, otherCredit.
    // Reordering that struct's fields would silently swap columns here.
    return {s * line.debit, s * line.credit, s * line.debit, s * line.credit};
}

void AddToReceiptTotals(data::Table& headers, const HeaderDeltas& deltas, const PostingContext& context)
{
    // The totals are read inside the edit and raised by the delta, not replaced by a sum the
    // caller worked out earlier, which could be stale by then.
    EditRowInUnit(headers, context, QStringLiteral("Error Actualizando documento"), [&] {
        const std::pair<const char*, double> columns[] = {{"SUDBDCT", deltas.debit},
                                                          {"SUCRDCT", deltas.credit},
                                                          {"OTDBDCT", deltas.otherDebit},
                                                          {"OTCRDCT", deltas.otherCredit}};
        for (const auto& [name, delta] : columns) {
            data::Field* field = headers.fieldByName(QString::fromLatin1(name));
            field->setAsFloat(field->asFloat() + delta);
        }
    });
}

double ReceiptPortfolioTotal(double credits, double otherCredits)
{
    return credits - otherCredits;
}

double ReceiptNetValue(double debits, double credits, double otherDebits, double otherCredits, int valueDecimals)
{
    // Rounding only tests whether the receipt balances, so leftovers of floating-point sums don't
    // count as a difference; the value returned is the unrounded one, without its sign.
    if (RoundToDecimals(debits - credits, valueDecimals) != 0)
        return std::fabs(debits - credits);
    // With 1000 on both sides, other debits 50 and other credits 200, this is 800 - 50 + 200 =
    // 950.
    return ReceiptPortfolioTotal(credits, otherCredits) - otherDebits + otherCredits;
}

// ---------------------------------------------------------------------------
// Concepts

std::vector<ReceiptConcept> LoadReceiptConcepts(data::Connection& connection, const QString& kind)
{
    std::vector<ReceiptConcept> concepts;
    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLIMPTO"));
    rows.open();
    auto text = [&rows](const char* name) { return rows.fieldByName(QString::fromLatin1(name))->asString(); };
    for (rows.first(); !rows.eof(); rows.next()) {
        // The row's kind is trimmed but the argument is not, so a caller passing a padded kind
        // would match no row.
        if (!rows.fieldByName(QStringLiteral("ITEMIMP"))->asBoolean() || text("TIPOIMP").trimmed() != kind)
            continue;
        ReceiptConcept c;
        c.code = text("CDGOIMP");
        // Kept as stored, padding included; ConceptLineAmounts trims it before comparing.
        c.side = text("DBCRIMP");
        c.percent = rows.fieldByName(QStringLiteral("PORCIMP"))->asFloat();
        c.description = text("DESCIMP");
        c.account = text("CDGOCTA");
        const data::Field* onVat = rows.fieldByName(QStringLiteral("FIVAIMP"));
        // Null is kept apart from false because ManualConceptBase chooses a different base for
        // each of the three states. asBoolean alone would lose the null.
        c.onVat = onVat->isNull() ? QVariant() : QVariant(onVat->asBoolean());
        c.withholding = rows.fieldByName(QStringLiteral("RETFIMP"))->asBoolean();
        concepts.push_back(c);
    }
    return concepts;
}

// Null and false onVat are treated alike here. Take a credit of 500, VAT 160, balance 600 and
// month credits 400: a concept on the VAT adds 500 × 160 / 1000 + 500 = 580, one offered per
// document and not on the VAT adds 500 - 160 = 340, and any other adds 500.
double ConceptBaseIncrement(const ReceiptConcept& item, bool offeredPerDocument, double credit,
                            const AppliedDocumentAmounts& doc)
{
    const bool computedOnVat = item.onVat.isValid() && item.onVat.toBool();
    double base = 0;
    const double open = doc.balance + doc.monthCredits;
    // With nothing open the VAT term is skipped, which also avoids dividing by zero; the credit is
    // still added below.
    if (computedOnVat && open > 0)
        base += credit * doc.vat / open;
    if (offeredPerDocument && !computedOnVat)
        base += credit - doc.vat;
    else
        base += credit;
    return base;
}

LineAmounts ConceptLineAmounts(const ReceiptConcept& item)
{
    LineAmounts amounts;
    if (!(item.base > 0))
        return amounts;
    // A base of 1000 at 2.5 percent gives 25.
    const double amount = item.base * item.percent / 100.0;
    if (item.side.trimmed() == QLatin1String("D"))
        amounts.debit = amount;
    else
        amounts.credit = amount;
    return amounts;
}

double ManualConceptBase(const QVariant& onVat, const ReceiptAmounts& amounts)
{
    // This test must come first: toBool on a null QVariant returns false, which would pick the net
    // part instead of the total.
    if (!onVat.isValid() || onVat.isNull())
        return amounts.total;
    return onVat.toBool() ? amounts.vatPart : amounts.netPart;
}

LineAmounts ManualConceptAmounts(double percent, const QString& side, double base)
{
    LineAmounts amounts;
    const double amount = percent * base / 100.0;
    // The default side is the reverse of ConceptLineAmounts: a blank or unknown side gives a debit
    // here and a credit there, so the two can't be merged without changing one of them.
    if (side.trimmed() != QLatin1String("C"))
        amounts.debit = amount;
    else
        amounts.credit = amount;
    return amounts;
}

// ---------------------------------------------------------------------------
// Posting

DocumentPostingOptions ReceiptDocumentOptions()
{
    // A receipt settles documents: it writes no cost centre or salesman on
    // them, and a document it brings back to zero stays in place.
    DocumentPostingOptions options;
    options.writeCostCentre = false;
    options.takeSalesmanAndZone = false;
    options.deleteAtZero = false;
    return options;
}

// Touches the open document alone; the line's histories are left to PostPaymentLine or
// PostReceiptLine.
void PostLineOnOpenDocument(VoucherPosting& posting, data::Table& documents, const VoucherLine& line, PostingSign sign,
                            PartyKind kind, const PostingContext& context)
{
    posting.PostDocument(documents, line, sign, kind, context, ReceiptDocumentOptions());
}

void PostPaymentLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const PostingContext& context)
{
    posting.PostLine(line, sign, false, context, ReceiptDocumentOptions());
}

void PostConceptLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const PostingContext& context)
{
    posting.PostLineHistories(line, sign, false, context);
}

ReceiptLinePlan PlanReceiptLine(const VoucherLine& line, const LineAccount& account, bool enteredAsConcept,
                                const QString& headerParty, const AppliedDocumentAmounts& picked, PostingSign sign)
{
    ReceiptLinePlan plan;
    plan.sign = sign;
    plan.line = line;
    plan.document = picked;
    // A line of a receivable or payable account with no party can only be a
    // concept line: it posts (and reverses) into the ledger histories alone,
    // never into a customer or supplier without a code.
    const bool partyAccount = account.interface == kInterfaceReceivables || account.interface == kInterfacePayables;
    // Only receivable and payable accounts need a party. A payment line on another account stays a
    // payment even with its party blank.
    const bool postsAsConcept = enteredAsConcept || (partyAccount && line.party.trimmed().isEmpty());
    plan.kind = postsAsConcept ? ReceiptLineKind::Concept : ReceiptLineKind::Payment;
    // Deltas follow how the line was entered, not plan.kind. A payment line on a receivable
    // account with no party posts as a concept, yet if the header has no party and the line names
    // a third party, its amounts stay out of the other columns. Using postsAsConcept here would
    // change the header totals of such lines.
    plan.deltas = enteredAsConcept ? ConceptLineDeltas(line, sign) : PaymentLineDeltas(line, headerParty, sign);
    return plan;
}

// Works from the plan alone, so what is posted agrees with the deltas decided with it.
// plan.options matters only to payments, since a concept line touches no document.
void PostReceiptLine(VoucherPosting& posting, const ReceiptLinePlan& plan, const PostingContext& context)
{
    if (plan.kind == ReceiptLineKind::Concept)
        posting.PostLineHistories(plan.line, plan.sign, false, context);
    else
        posting.PostLine(plan.line, plan.sign, false, context, plan.options);
}

void DeleteVoucherInstruments(data::Connection& connection, const QString& source, const QString& prefix,
                              const QString& number)
{
    // Inside the delete's unit: a voucher that moved one of them since the
    // question was asked still keeps them.
    const QString refusal = BankVouchers::RecordedInstrumentsRefusal(connection, source, prefix, number);
    // Raised before the table is opened, so a refused voucher loses none of its instruments.
    if (!refusal.isEmpty())
        throw data::DataError(refusal);
    // Row by row through the data engine, so the deleted rows are kept as
    // every other table's are (hidden, recallable until the reindex).
    data::Table instruments(&connection);
    BankVouchers::OpenVoucherInstruments(instruments, source, prefix, number);
    instruments.first();
    // There is no next() call: the loop relies on each deletion taking its row out of the open
    // set, and ends at once when the voucher has no instruments.
    while (!instruments.isEmpty())
        instruments.deleteRecord();
}

void UpdateCustomerLastPayment(data::Table& customers, const QString& customer, const QDate& date, double value,
                               const PostingContext& context)
{
    if (!customers.active())
        customers.open();
    // Must come after the open and before the search: with the link on, locate would see only the
    // rows of the current master. The object lives to the end of the function, so the link stays
    // off during the edit and returns after it, after a failed search or when an exception passes
    // through.
    ReceiptMasterDetach link(customers);
    if (!customers.locate(QStringLiteral("CDGOCLI"), customer.trimmed()))
        return;
    // The edit applies to the row locate has just found, so nothing may move the cursor between
    // the two.
    EditRowInUnit(customers, context, QStringLiteral("Error Actualizando cliente"), [&] {
        customers.fieldByName(QStringLiteral("UPGOMCL"))->setValue(date);
        customers.fieldByName(QStringLiteral("UPGVMCL"))->setAsFloat(value);
    });
}

} // namespace zav
