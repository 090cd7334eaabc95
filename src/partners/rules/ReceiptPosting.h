#pragma once
// The rules of a cash receipt, free of widgets: what a payment line and a
// concept line post, what a payment line does to the open document it
// settles, the VAT and net parts of the money received, the bases and
// amounts of the additional concepts, the checks a line passes and the four
// header deltas a line leaves. The receipt windows (the cash receipt base
// and its descendants) read their rows, call these inside their units of
// work and show what they refuse.
//
// Posting follows the posting contract of frame/posting/HistoryPosting.h: it
// runs inside the caller's unit of work; a failure is raised as a RuleError
// with its message so the unit rolls back whole.
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace zav {

// --- Applied documents and the VAT and net parts ----------------------------------

// The amounts of the open document a payment line settles, as the document
// picker returned them; all zero for a line not picked from the list.
struct AppliedDocumentAmounts
{
    double balance = 0;      // open balance at the end of the working month (absolute)
    double monthDebits = 0;  // its debits of the working month
    double monthCredits = 0; // its credits of the working month
    double vat = 0;          // VIVAMFC / VIVAMFP
    double initialValue = 0; // VALOINI
};

// The money a receipt takes in, split into its VAT part and net part.
struct ReceiptAmounts
{
    double vatPart = 0;
    double netPart = 0;
    double total = 0; // netPart + vatPart
};

// The VAT in a payment of credit on the document: credit x VAT / initial
// value; 0 when the initial value is not above zero (the VAT is unknown).
double PaymentVatShare(double credit, const AppliedDocumentAmounts& doc);
// A payment line posted (add) or deleted (remove) moves the parts by its
// shares; a document without an initial value moves nothing.
void AddPaymentShares(ReceiptAmounts& amounts, double credit, const AppliedDocumentAmounts& doc);
void RemovePaymentShares(ReceiptAmounts& amounts, double credit, const AppliedDocumentAmounts& doc);

// The amounts of a line picked from a document: a positive balance is paid
// (credit), any other (a credit note) is taken back as a debit.
struct LineAmounts
{
    double debit = 0;
    double credit = 0;
};
LineAmounts PaymentFromDocumentBalance(double balance);

// --- Line checks --------------------------------------------------------------------

// The value typed on a payment line: a negative credit is refused; a credit
// above the balance of the document the line was picked from is refused
// (documentBalance 0: the line was not picked, no limit).
enum class PaymentValueFault
{
    None,
    Negative,
    AboveDocument,
};
PaymentValueFault CheckPaymentValue(double credit, double documentBalance);
QString PaymentValueFaultText(PaymentValueFault fault);

// The refusals of a line save before its requirements are asked for.
enum class ReceiptLineFault
{
    None,
    InventoryAccount,
    NoAmount,       // payment line with neither amount above zero
    NegativeAmount, // concept line with an amount below zero
    AmountTooLarge, // an amount past kLineAmountLimit
};
// A payment line: an inventory account, then no amount (unless the window
// allows a zero line), then an amount past kLineAmountLimit.
ReceiptLineFault CheckPaymentLine(const VoucherLine& line, const LineAccount& account, bool allowZero);
// A concept line: an amount below zero, then one past kLineAmountLimit.
ReceiptLineFault CheckConceptLine(const VoucherLine& line);
QString ReceiptLineFaultText(ReceiptLineFault fault);

// What the line's account still asks for, in the order it is asked.
enum class LineRequirement
{
    None,
    ThirdParty,
    Analysis,
    CostCentre,
};
LineRequirement NextLineRequirement(const VoucherLine& line, const LineAccount& account);
// "La Cuenta <account> Requiere Código de ..." for the requirement.
QString LineRequirementMessage(LineRequirement requirement, const QString& account);
// The title of the look-up that answers it.
QString LineRequirementLookupTitle(LineRequirement requirement);

// --- Header deltas and computed header values ---------------------------------------

// What a line save (Add) or delete (Remove) adds to SUDBDCT, SUCRDCT,
// OTDBDCT and OTCRDCT.
struct HeaderDeltas
{
    double debit = 0;
    double credit = 0;
    double otherDebit = 0;
    double otherCredit = 0;
};
// A line "without party" counts in the other columns: no CDGOINT when the
// header has a customer or supplier, no third party when it has none.
bool LineWithoutParty(const VoucherLine& line, const QString& headerParty);
HeaderDeltas PaymentLineDeltas(const VoucherLine& line, const QString& headerParty, PostingSign sign);
// A concept line counts in the other columns always.
HeaderDeltas ConceptLineDeltas(const VoucherLine& line, PostingSign sign);
// Adds the deltas to the current header's four totals under its row lock, in
// the caller's unit of work ("Error Actualizando documento" on failure).
void AddToReceiptTotals(data::Table& headers, const HeaderDeltas& deltas, const PostingContext& context);

// "Total a Cartera": credits less the other credits.
double ReceiptPortfolioTotal(double credits, double otherCredits);
// "A Recibir Neto": the difference of debits and credits while they differ
// (rounded to the value decimals), else the portfolio total less the other
// debits plus the other credits.
double ReceiptNetValue(double debits, double credits, double otherDebits, double otherCredits, int valueDecimals);

// --- Additional concepts ----------------------------------------------------------------

// A concept a receipt can compute per applied document (TBLIMPTO).
struct ReceiptConcept
{
    QString code;             // CDGOIMP
    QString side;             // DBCRIMP: "D" debit, else credit
    double percent = 0;       // PORCIMP
    double base = 0;          // accumulated while the receipt's concepts are applied
    QString description;      // DESCIMP: the check list's text and the line's description
    QString account;          // CDGOCTA
    QVariant onVat;           // FIVAIMP: true on the VAT, false on the value before VAT, null on the total
    bool withholding = false; // RETFIMP
};

// The concepts offered per document: the TBLIMPTO rows of the kind ("R" cash
// receipts) with ITEMIMP true, in the order the query returns them.
std::vector<ReceiptConcept> LoadReceiptConcepts(data::Connection& connection, const QString& kind);

// What one ticked concept adds to its base for a payment of credit on the
// document: a concept on VAT takes the VAT share of the payment (over the
// document's balance plus its credits of the month) plus the payment; one
// offered per document and not on VAT the payment less the document's whole
// VAT; any other the payment.
double ConceptBaseIncrement(const ReceiptConcept& item, bool offeredPerDocument, double credit,
                            const AppliedDocumentAmounts& doc);
// The amount of the automatic line of a concept: base x percent / 100 on its
// side ("D" debit, anything else credit). Zero amounts when the base is not
// above zero: such a concept writes no line.
LineAmounts ConceptLineAmounts(const ReceiptConcept& item);
// The base of a concept entered by hand: the receipt total when FIVAIMP is
// null, the VAT part when true, the net part when false.
double ManualConceptBase(const QVariant& onVat, const ReceiptAmounts& amounts);
// Its amount: percent x base / 100, a debit unless the side is "C".
LineAmounts ManualConceptAmounts(double percent, const QString& side, double base);

// --- Posting ----------------------------------------------------------------------------

// What a receipt writes on the open document a payment line settles: no
// cost centre or salesman, and a document brought back to zero stays.
DocumentPostingOptions ReceiptDocumentOptions();

// The open document the line's reference text names (type 1-2, prefix 4-5,
// number 7-12, due date 14-23, reference 31-36) and party (CDGOINT), in
// TBLCLIFC (customer) or TBLPRVFC (supplier): posting creates it when
// missing (creation date the receipt's, time of day, initial value the
// line's debit less credit), writes the line's origin and reference, adds
// the month's movement and value and rolls the later months to SALDO;
// reversing clears the origin and takes them off, and leaves the row in
// place even at zero. Refused with its message: a text that names no
// document; any posting in the closing period.
void PostLineOnOpenDocument(VoucherPosting& posting, data::Table& documents, const VoucherLine& line, PostingSign sign,
                            PartyKind kind, const PostingContext& context);
// A payment line: the voucher line's histories and, on a receivable or
// payable account, the party's history and PostLineOnOpenDocument.
void PostPaymentLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const PostingContext& context);
// A concept line: the account's, third party's, analysis code's and cost
// centre's histories only, never a customer or supplier.
void PostConceptLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const PostingContext& context);

// --- A line's plan ------------------------------------------------------------------

// How a receipt line posts.
enum class ReceiptLineKind
{
    Payment, // money applied to an open document: histories, the party's and the document
    Concept, // a concept, or a receivable or payable line with no party: histories only
};

// Everything a receipt line's save or delete does, decided by the rules
// before its unit of work opens and read by the window's posting and header
// hooks inside it: nothing is worked out again between them.
struct ReceiptLinePlan
{
    ReceiptLineKind kind = ReceiptLineKind::Payment;
    PostingSign sign = PostingSign::Add;
    VoucherLine line;
    // The document the line was picked from (zeros when none).
    AppliedDocumentAmounts document;
    HeaderDeltas deltas;
    DocumentPostingOptions options = ReceiptDocumentOptions();
};

// The plan of a line being saved (Add) or deleted (Remove). entered: the line
// is entered as a concept line; a receivable or payable line with no party
// posts as a concept too, never into a customer or supplier without a code.
// headerParty: CLPRDCT of the receipt.
ReceiptLinePlan PlanReceiptLine(const VoucherLine& line, const LineAccount& account, bool enteredAsConcept,
                                const QString& headerParty, const AppliedDocumentAmounts& picked, PostingSign sign);
// Posts the plan's line, in the caller's unit of work.
void PostReceiptLine(VoucherPosting& posting, const ReceiptLinePlan& plan, const PostingContext& context);

// Deletes every received instrument (TBLKONCG) of the voucher; a failure
// raises its data error for the caller to show.
void DeleteVoucherInstruments(data::Connection& connection, const QString& source, const QString& prefix,
                              const QString& number);

// UPGOMCL := date and UPGVMCL := value of the customer, under its row lock,
// in the caller's unit of work. Nothing when the customer is not found.
void UpdateCustomerLastPayment(data::Table& customers, const QString& customer, const QDate& date, double value,
                               const PostingContext& context);

} // namespace zav
