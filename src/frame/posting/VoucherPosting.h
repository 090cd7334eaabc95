#pragma once
// The rules of an accounting voucher line, free of widgets, for every window
// and batch that enters voucher lines (journal vouchers, closing entries,
// customer and supplier notes, cash receipts, payments, bank notes):
//  - the tables a voucher works with (VoucherTable), set up in one place;
//  - what a line's account takes (third party, analysis code, cost centre)
//    and its interface, and clearing from a line what its account does not
//    take, so it is neither stored nor posted;
//  - the checks a line passes before it is saved;
//  - posting a line into the monthly histories of its account, third party,
//    analysis code and cost centre and, on a receivable or payable
//    interface account, into the customer's or supplier's history and the
//    open document its reference text names; the reversal undoes exactly
//    what the posting did;
//  - the header totals, moved line by line or summed again from the lines;
//  - a third party created on the fly.
//
// Posting and totals run inside the caller's unit of work (the line save,
// the line delete, the document delete) and follow the posting contract of
// HistoryPosting.h: a failure is raised as a RuleError carrying its message,
// so the unit rolls back whole and the window tells it; a row another
// process holds reaches the unit-of-work runner as its lock error.
#include "frame/core/DocumentCodes.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/PostingContext.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

namespace zav::data {
class Connection;
class Dataset;
class Table;
} // namespace zav::data

namespace zav {

// --- Tables ------------------------------------------------------------------------

// The tables of a voucher window, each with its component name, stored table
// and index.
enum class VoucherTable
{
    Headers,           // TBLKONDC (the window's header table keeps its own name)
    Lines,             // TBLKONTR (likewise)
    Sources,           // tblFuente, TBLPARFT
    Counters,          // tblConsecutivo, TBLFTEHI
    Accounts,          // tblCuenta, TBLKONCB, detail accounts only
    CostCentres,       // tblCCosto, TBLCTOCB
    AnalysisCodes,     // tblAnalisis, TBLANACB
    ThirdParties,      // tblTercero, TBLKONTC
    AccountHistory,    // tblHistCta, TBLKONHI
    ThirdPartyHistory, // tblHistTer, TBLKONTH
    AnalysisHistory,   // tblHistAnalis, TBLANAHI
    CostCentreHistory, // tblHistCCosto, TBLCTOHI
    Customers,         // tblCliente, TBLCLICB
    CustomerHistory,   // tblHistCli, TBLCLIHI
    Suppliers,         // tblProveedor, TBLPRVCB
    SupplierHistory,   // tblHistProv, TBLPRVHI
    CustomerDocuments, // tblDocCli, TBLCLIFC
    CustomerCheques,   // tblCheqCli, TBLCLIRC
    SupplierDocuments, // tblDocPrv, TBLPRVFC
};

// The stored table's name.
QString VoucherTableName(VoucherTable which);
// Gives a closed table its stored table and index, its component name (not
// for Headers and Lines, which belong to the base form) and, for Accounts,
// the filter on detail accounts.
void SetUpVoucherTable(data::Table& table, VoucherTable which);

// --- The line ----------------------------------------------------------------------

// One voucher line as TBLKONTR holds it (texts as stored, untrimmed), with
// the date of its voucher's header.
struct VoucherLine
{
    QString source;         // FNTEMVK
    QString prefix;         // PREFMVK
    QString number;         // CBTEMVK
    QDate date;             // FECHMVK
    QDate voucherDate;      // FECHDCT of the header: creation date of a new open document
    QString account;        // CDGOCTA
    QString description;    // DESCMVK: on interface accounts, the open document's reference text
    double debit = 0;       // VRDBMVK
    double credit = 0;      // VRCRMVK
    QString thirdParty;     // NITBMVK
    QString thirdPartyName; // BENEMVK
    QString analysis;       // CDGOANA
    QString costCentre;     // CDGOCCTO
    QString party;          // CDGOINT: the customer or supplier of an interface account
};

// The current row of a dataset with TBLKONTR's columns; voucherDate is left
// for the caller, who holds the header.
VoucherLine ReadVoucherLine(const data::Dataset& lines);

// What a line's account takes (PAGTCTA, AGPTCTA, IFCCTO) and its interface
// (IFSECTA, blank read as none). An account the chart does not show takes
// nothing and has no interface.
struct LineAccount
{
    bool takesThirdParty = false;
    bool takesAnalysis = false;
    bool takesCostCentre = false;
    QString interface = QString(kInterfaceNone);
};

// Clears, on the record or on the row being edited, what the account does not
// take: the third party and its name, the analysis code, the cost centre. On
// a row only the columns that hold something are written.
void ClearWhatTheAccountDoesNotTake(VoucherLine& line, const LineAccount& account);
void ClearWhatTheAccountDoesNotTake(data::Dataset& lines, const LineAccount& account);

// The first check a line fails, in this order; None when it passes.
// Told when a line's amount reaches kLineAmountLimit.
inline const QString kLineAmountTooLargeText =
    QStringLiteral("El Valor de la Transacción es demasiado grande: debe ser menor que 10.000.000.000.000");
// A line's debit or credit must stay below this: past it a double no longer
// keeps the cents of the histories and documents the line adds to, and
// taking the line out again would leave them off by cents.
inline constexpr double kLineAmountLimit = 1e13;
// Whether a debit or credit reaches kLineAmountLimit either way.
bool LineAmountTooLarge(const VoucherLine& line);

enum class LineFault
{
    None,
    InventoryAccount,   // an inventory interface account: only stock documents move it
    NoAmount,           // neither a debit nor a credit above zero
    AmountTooLarge,     // a debit or credit past kLineAmountLimit
    AboveDocumentValue, // a credit above the value of the open document picked for the line
    ThirdPartyRequired,
    AnalysisRequired,
    CostCentreRequired,
};
// documentValue is the balance of the open document picked for the line (0
// when none was picked: no limit).
LineFault CheckVoucherLine(const VoucherLine& line, const LineAccount& account, double documentValue);
// The message refusing the line; documentValueText is the document's value
// as shown to the user, for AboveDocumentValue. Empty for None.
QString LineFaultText(LineFault fault, const QString& documentValueText = {});

// Whether a voucher posts into the closing columns of the histories: a
// voucher of the closing source with the closing prefix.
bool IsClosingVoucher(const QString& source, const QString& prefix);

// Whether a voucher is a closing movement, which the ledger reports keep
// apart from the months: the closing vouchers above and the year-end
// closing voucher (source kYearClosingSource, whatever its prefix).
bool IsClosingMovement(const QString& source, const QString& prefix);

// A filter of the engine's language with its values bound, never written
// into the text.
struct BoundFilter
{
    QString expression;
    QVariantMap params;

    // Both filters at once; an empty one adds nothing. Parameter names must
    // not clash.
    BoundFilter joined(const BoundFilter& other) const;
};

// Which voucher table a filter reads: the lines (TBLKONTR: FNTEMVK,
// PREFMVK) or the headers (TBLKONDC: FNTEDCT, PREFDCT).
enum class VoucherRows
{
    Lines,
    Headers,
};

// The one rule the ledger reports select voucher rows by: in the months
// 01..12 the rows that are no closing movement, in the closing period only
// those (see IsClosingMovement).
BoundFilter ClosingMovementFilter(VoucherRows rows, bool closingPeriod);

// --- Posting -----------------------------------------------------------------------

// Whose open documents a line on an interface account moves.
enum class PartyKind
{
    Customer, // receivables: the customer's history and documents
    Supplier, // payables: the supplier's
};

// What a voucher's line writes on its document besides the movement; a
// cash receipt settles documents and writes none of it.
struct DocumentPostingOptions
{
    bool writeCostCentre = true;     // the line's cost centre (ENTIMFC / NUPDMFP)
    bool takeSalesmanAndZone = true; // a new customer document's, from the customer
    bool deleteAtZero = true;        // a reversed document whose value falls to zero
    // A new document takes the line's amount as its initial value (VALOINI);
    // off, the initial value is left as it is (a credit that is no sale).
    bool writeInitialValue = true;
    // On: the document's value (VALOMFC / VALOMFP) takes the line's amount
    // whatever its side, while its balance still falls by a credit. A sales
    // return's credit is a document worth what it gives back, not a negative
    // one; the balance recalculation derives the value by the same rule.
    bool valueTakesAmount = false;
    // Off: PostLine leaves the open document to its caller (a window that
    // posts it through its own operation, after PostLine).
    bool postDocument = true;
};

class VoucherPosting
{
public:
    // The tables the rules read and post into; the caller keeps them alive
    // and may have opened them (each is opened when closed).
    struct Tables
    {
        data::Table* accounts = nullptr;     // what a line's account takes (may be filtered)
        data::Table* thirdParties = nullptr; // EnsureThirdParty
        data::Table* customers = nullptr;    // sales representative and zone of a new open document
        data::Table* accountHistory = nullptr;
        data::Table* thirdPartyHistory = nullptr;
        data::Table* analysisHistory = nullptr;
        data::Table* costCentreHistory = nullptr;
        data::Table* customerHistory = nullptr;
        data::Table* supplierHistory = nullptr;
        data::Table* customerDocuments = nullptr;
        data::Table* supplierDocuments = nullptr;
    };

    // Works on the caller's tables (a window's components).
    explicit VoucherPosting(const Tables& tables);
    // Creates and owns the tables on the connection (a batch, a test).
    explicit VoucherPosting(data::Connection* connection);
    ~VoucherPosting();
    VoucherPosting(const VoucherPosting&) = delete;
    VoucherPosting& operator=(const VoucherPosting&) = delete;

    const Tables& tables() const { return m_tables; }

    // What the account (trimmed) takes, read from the accounts table; the
    // defaults when it is closed, the code blank or not found there.
    LineAccount ReadAccount(const QString& account) const;

    // Posts or reverses the line in the context's month: the account's
    // history; the third party's, analysis code's and cost centre's when the
    // line has them; on a receivable or payable interface account the
    // customer's or supplier's history and then, as the options say, its open
    // document (PostDocument). closing: the voucher posts into the closing
    // columns. Answers whose documents the line moves (none when its account
    // is no receivable or payable one).
    std::optional<PartyKind> PostLine(const VoucherLine& line, PostingSign sign, bool closing,
                                      const PostingContext& context,
                                      const DocumentPostingOptions& options = DocumentPostingOptions());
    // The first part of PostLine alone: the account's history and the third
    // party's, analysis code's and cost centre's when the line has them.
    // Lines that never touch a customer or supplier (a receipt's concept
    // lines) post only this. Without accountHistory the account's own
    // history is left alone and only the other three are posted.
    void PostLineHistories(const VoucherLine& line, PostingSign sign, bool closing, const PostingContext& context,
                           bool accountHistory = true);

    // The documents table of the party kind.
    data::Table* documentsOf(PartyKind kind) const;

    // The open document of the line's reference text (type, prefix, number,
    // due date, reference) and party, in the context's month: an addition
    // creates it when missing (with its creation data and, as the options
    // say, the customer's sales representative and zone) and adds the line's
    // month movement and value; a removal takes them off and, as the options
    // say, deletes a document whose value falls to zero. The openings of the
    // later months and SALDO follow. Refused with its message: a text that
    // names no document; any posting in the closing period.
    void PostDocument(data::Table& documents, const VoucherLine& line, PostingSign sign, PartyKind kind,
                      const PostingContext& context, const DocumentPostingOptions& options = DocumentPostingOptions());

    // The third party exists, or is created with the name and stamped with
    // the user; false (after any message) when it could not be created.
    bool EnsureThirdParty(const QString& identification, const QString& name, const QString& user);

private:
    Tables m_tables;
    std::vector<std::unique_ptr<data::Table>> m_owned;
};

// --- Header totals ------------------------------------------------------------

// Adds the amounts (negative to take a line off) to SUDBDCT and SUCRDCT of
// the current header, under its row lock, in the caller's unit of work.
void AddToVoucherTotals(data::Table& headers, double debit, double credit, const PostingContext& context);
// SUDBDCT and SUCRDCT of the current header := the sums of its stored
// lines, read on the connection; in the caller's unit of work.
void SetVoucherTotalsFromLines(data::Table& headers, data::Connection& connection, const PostingContext& context);

} // namespace zav
