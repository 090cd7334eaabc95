#pragma once
// The customer and supplier side of a first year's opening balances, free of
// widgets: a receivable (payable) account's opening is split by customer
// (supplier) in TBLCLIHI (TBLPRVHI), and each holder's opening is made of
// open documents, one row per instalment, in TBLCLIFC (TBLPRVFC).
//
// Two ways change them:
//  - an instalment entry (the dialog's document, first instalment k0, total
//    n, value v and first due date) writes instalments k0..n, one unit of
//    work each: the document row (added to when the same instalment exists),
//    the instalment's share of the holder's opening and, when the account
//    keeps balances by third party, of its TBLKONTH row. Every check runs
//    before the first instalment is written; an instalment that cannot be
//    written is reported and skipped, so the holder's opening always counts
//    exactly the instalments that exist;
//  - the statement window's entry mode changes a document's initial value
//    (or deletes the document) and carries the difference into the holder's
//    opening and the third party row in the same unit of work.
#include "frame/core/RuleError.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zav {

// Whose opening documents are worked on.
enum class OpeningPartyKind
{
    Customer, // TBLCLIHI / TBLCLIFC / TBLCLICB, third party kind "C"
    Supplier, // TBLPRVHI / TBLPRVFC / TBLPRVCB, third party kind "P"
};

// The tables and columns of one side.
struct OpeningPartyTables
{
    QString history;    // TBLCLIHI / TBLPRVHI
    QString documents;  // TBLCLIFC / TBLPRVFC
    QString master;     // TBLCLICB / TBLPRVCB
    QString code;       // CDGOCLI / CDGOPRV
    QString masterName; // NOMBCLI / NOMBPRV
    QString taxId;      // NUIDMCL / NUIDMPR
    QString suffix;     // MFC / MFP: TIDO+suffix, PREF+suffix, ...
    QString kind;       // "C" / "P"
    QString required;   // "Cliente Requerido" / "Proveedor Requerido"
    QString noAccount;  // "Debe definir una cuenta para el cliente" / "... el Proveedor"
    QString exceeds;    // the entry mode's "El Saldo del cliente Excede ..." / "... provedor ..."
    QString noTaxId;    // the holder has no tax id for the third party split

    // A document column: "VALO" -> "VALOMFC".
    QString doc(const char* stem) const { return QLatin1String(stem) + suffix; }
};

// One document as the instalment dialog describes it.
struct InstalmentEntry
{
    QString type;       // TIDOMFC, 2
    QString prefix;     // PREFMFC, 2
    QString number;     // NUDOMFC, 6
    QDate documentDate; // FCHCMFC
    QDate firstDue;     // due date of the first instalment entered
    int first = 0;      // k0
    int total = 0;      // n
    QString totalText;  // n as typed, for the references "k/n"; empty: n
    double value = 0;   // v, each instalment's value
};

// What an entry wrote.
struct InstalmentRun
{
    int written = 0;          // instalments written
    int failed = 0;           // instalments reported and skipped
    double amount = 0;        // their value, added to the holder's opening
    double holderOpening = 0; // the holder's opening afterwards
    RuleMessages told;        // why instalments were skipped, in order
};

namespace OpeningDocuments {

const OpeningPartyTables& TablesOf(OpeningPartyKind kind);

// "SAN" + the fiscal year's first month (the context's) in two digits.
QString OpeningColumn(const PostingContext& context);

// (n − k0 + 1) × v; 0 when n < k0.
double EntryAmount(const InstalmentEntry& entry);

// Due date of instalment k of the entry: the first due date plus 30 days
// per instalment after k0 (days, not calendar months).
QDate InstalmentDueDate(const InstalmentEntry& entry, int k);

// The account's opening (its TBLKONHI row; 0 without one), the sum of the
// holders' openings on the account, and one holder's opening (0 without a
// row).
double AccountOpening(data::Connection& connection, const QString& account, const PostingContext& context);
double HoldersTotal(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                    const PostingContext& context);
double HolderOpening(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                     const QString& holder, const PostingContext& context);

// The holder's refusal before anything else: no code ("Cliente Requerido"),
// unknown code or no receivable (payable) account of its own in its master
// ("Debe definir una cuenta para el cliente"), and, on an account that keeps
// balances by third party, no tax id to carry its opening to. Empty when it
// may be used.
QString HolderRefusal(data::Connection& connection, OpeningPartyKind kind, const QString& holder,
                      bool thirdParties = false);

// The checks of an entry before anything is written, in order: the holders'
// total plus the amount within the account's opening in magnitude ("Total
// excede al saldo de la cuenta"), then, when the account keeps balances by
// third party, the third parties' total plus the amount ("Total Excede al
// saldo de la cuenta"). Empty when the entry may be written.
QString EntryRefusal(data::Connection& connection, OpeningPartyKind kind, const QString& account, double amount,
                     bool thirdParties, const PostingContext& context);

// Writes instalments k0..n of the entry for the holder on the account, one
// unit of work each (document, the holder's opening with its cascade and
// USER, and the third party row when thirdParties). The holder's row is
// created by the first instalment when the holder has none on the account.
// An instalment that cannot be written is reported in the run's told
// ("Error insertando documento soporte", a line break and the error) and
// skipped; the others are still written and keep their own due dates. Call
// EntryRefusal first.
InstalmentRun CreateInstalments(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                                const QString& holder, const InstalmentEntry& entry, bool thirdParties,
                                const PostingContext& context);

// Inside CreateInstalments: when the documents table holds the instalment
// identity (holder, type, prefix, number, due date, reference) adds value to
// it (deleting it should it fall to 0) and answers true; false, untouched,
// when it does not. documents is an open TBLCLIFC/TBLPRVFC.
bool AddToExistingInstalment(data::Table& documents, OpeningPartyKind kind, const QString& account,
                             const QString& holder, const InstalmentEntry& entry, const QDate& due,
                             const QString& reference, const PostingContext& context);

// Deleting a holder row: refused with "Registro no puede ser eliminado"
// while its opening is not 0, or while any month still carries a balance or
// a movement (the delete would take them with it). Empty when it may go.
QString HolderDeleteRefusal(const data::Table& holderRow, const PostingContext& context);

// The statement window's entry mode: the values it keeps while it is open.
struct EntryState
{
    OpeningPartyKind kind = OpeningPartyKind::Customer;
    QString holder;
    QString account;
    bool postThirdParty = false;
    double holdersTotal = 0;   // FHoldersTotal
    double holderOpening = 0;  // FHolderOpening
    double accountOpening = 0; // FAccountOpening
};

// The document row as it was read when its edit began.
struct DocumentBefore
{
    double initial = 0; // VALOINI
    double value = 0;   // VALOMFC / VALOMFP
};

// Before a changed document row (being edited, its new VALOINI typed) is
// written: refused with the side's "... Excede el saldo de la cuenta" when
// the holders' total would exceed the account's opening in magnitude;
// otherwise the document's value moves with its initial value and its
// opening (the value less the working month's debits plus its credits) is
// carried to SALDO. Returns the refusal, empty when the row may be written.
QString PrepareInitialValueChange(data::Table& document, const DocumentBefore& before, const EntryState& state,
                                  const PostingContext& context);

// In the unit of work that writes the changed document: the holder's
// opening and, when the account keeps them, its third party row move by the
// same difference. Returns the entry values after the change, for the
// caller to keep once the unit is committed.
EntryState PostInitialValueChange(data::Connection& connection, const data::Table& document,
                                  const DocumentBefore& before, const EntryState& state,
                                  const PostingContext& context);

// In the unit of work that deletes the document the row stands on: its
// initial value leaves the holder's opening and the third party row.
EntryState PostDocumentRemoval(data::Connection& connection, const data::Table& document, const EntryState& state,
                               const PostingContext& context);

} // namespace OpeningDocuments
} // namespace zav
