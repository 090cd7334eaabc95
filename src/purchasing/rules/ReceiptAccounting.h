#pragma once
// The supplier-invoice side of a goods receipt, free of widgets: the lines
// without item its voucher takes besides the receipt lines — additional
// concepts, one VAT line per VAT account, the automatic withholdings, the
// supplier payable that opens or settles one of the supplier's open
// documents — and what "Contabilización" writes beside them: the supplier's
// purchase statistics, the order's totals.
//
// A concept line (typed, or a VAT line) posts through the voucher posting
// of every accounting window (VoucherPosting) on the receipt's tables: the
// ledger histories and, on a payables account, the supplier's history and
// the open document its reference text names. Each line is one unit of
// work with its row and the header's totals. A new open document records
// the receipt's VAT and the purchase order received ("Orden No.").
//
// The statistics are written once per receipt, in one unit with a mark on
// the receipt's header (STATDCT "C"): a later delete takes back exactly
// what was added, and nothing when nothing was.
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/VoucherPosting.h"
#include "purchasing/rules/PurchasingParameters.h"

#include <QDate>
#include <QList>
#include <QString>

namespace zav {

struct PostingContext;

namespace data {
class Connection;
class Table;
} // namespace data

namespace ReceiptAccounting {

inline const QString kNoDocumentMessage = QStringLiteral("Documento no puede ser modificado");
inline const QString kLinesFirstMessage =
    QStringLiteral("Debe ingresar los datos de la entrada antes que los conceptos adicionales");
inline const QString kPaymentFirstMessage =
    QStringLiteral("Debe ingresar los datos del pago antes de los efectos recibidos");
inline const QString kAccountMessage = QString::fromUtf8("Debe digitar el código de la cuenta");
inline const QString kDetailMessage = QString::fromUtf8("Debe digitar el detalle de la transacción");
inline const QString kValueMessage = QString::fromUtf8("El valor de la Transacción debe ser mayor que cero");
inline const QString kInventoryAccountMessage = QStringLiteral("No Puede Afectar una Cuenta de Inventarios");
inline const QString kReceivablesAccountMessage = QStringLiteral("No Puede Afectar una Cuenta de Cartera");
inline const QString kUnknownAccountMessage = QStringLiteral("Cuenta no existe");
inline const QString kVatFailure = QStringLiteral("Error Insertando Iva");
inline const QString kWithholdingFailure = QStringLiteral("Error Insertando Registro de ");
inline const QString kDeleteQuestion = QStringLiteral("Seguro que desea eliminar el registro?");
inline const QString kNoDeleteMessage = QStringLiteral("Registro no puede ser eliminado");
inline const QString kUnbalancedQuestion =
    QString::fromUtf8("El documeto está descuadrado, está seguro que desea salir? ");
inline const QString kSaveOrCancelMessage = QStringLiteral("Debe Grabar o cancelar los cambios");
inline const QString kDialogCaption = QString::fromUtf8("Contabilización");
inline const QString kAtSourceLabel = QString::fromUtf8("Auto-Retención");
inline const QString kVatWithheldLabel = QStringLiteral("Auto-ReteIva");
inline const QString kIcaLabel = QStringLiteral("Auto-ReteIca");
// STATDCT of a receipt whose statistics were added.
inline const QString kStatisticsMark = QStringLiteral("C");

// The voucher of a receipt.
struct Voucher
{
    QString source, prefix, number;
};

// --- VAT and withholdings ------------------------------------------------------------

// The VAT of the voucher's lines by VAT account, in the order the accounts
// first appear among the lines: CTAIVA of the item's VAT code when it has
// one there is, else the purchasing parameters' account; each line adds its
// value x VAT % / 100 (lines without VAT add 0, and so may bring an
// account of their own with nothing on it).
struct VatAmount
{
    QString account;
    double amount = 0;
};
QList<VatAmount> VatByAccount(data::Connection& connection, const Voucher& voucher, const QString& defaultAccount);
// Which amounts become VAT lines: running along the accounts, one whose
// running total (with it) is above 0. An account with nothing on it after
// one with VAT is offered all the same, and refused by the concept line's
// checks as a line without value.
QList<VatAmount> VatLinesToInsert(const QList<VatAmount>& amounts);

// The supplier is subject to each withholding (RTE_FTE, RTE_IVA, RTE_ICA).
struct SupplierTaxes
{
    bool atSource = false;
    bool vatWithheld = false;
    bool ica = false;
};
SupplierTaxes SupplierTaxesOf(data::Connection& connection, const QString& supplier);
struct WithholdingLine
{
    QString account;
    QString label;
    double credit = 0;
};
// The automatic withholdings, in order: at source on the net value less the
// VAT, VAT withheld on the VAT, ICA on the net value less the VAT; each
// when its block applies, the base reaches its minimum, its percentage is
// above 0 and the supplier is subject to it. Amounts rounded to decimals.
QList<WithholdingLine> AutoWithholdings(const ParametrosOrdc& parameters, const SupplierTaxes& supplier,
                                        double netValue, double vatTotal, int decimals);

// --- Concept lines -----------------------------------------------------------------

// The first check a concept line fails (account, detail, value), empty
// when it passes; the codes its account demands come after.
QString ConceptLineError(const VoucherLine& line);
// The account typed on a line while the accounting dialog is open: an
// inventory or receivables account is refused; an account the chart does
// not show as a detail account outside receivables is not there to take.
QString DialogAccountError(VoucherPosting& posting, data::Connection& connection, const QString& account);
// Whether the account is a payables one: its detail is then an open
// document of the supplier's.
bool IsPayablesAccount(VoucherPosting& posting, const QString& account);

// The open document picked for a line on a receivables or payables
// account: its reference text (the line's detail), its customer or supplier,
// that party's NIT and name, and the document's balance.
struct PickedDocument
{
    QString reference;
    QString party;
    QString nit;
    QString name;
    double balance = 0;
};

// An additional concept of purchasing documents (TBLIMPTO, ITEMIMP false,
// TIPOIMP "O").
struct Concept
{
    QString code;
    QString name;
    QString account;
    bool credit = false; // DBCRIMP "C"
    double percent = 0;
    bool ofVat = false; // FIVAIMP: a percentage of the VAT
};
QList<Concept> Concepts(data::Connection& connection);
// The amount the concept puts on a line: its percentage of the receipt's
// VAT (ofVat) or of its value, rounded to decimals.
double ConceptAmount(const Concept& chosen, double vatTotal, double receiptValue, int decimals);

// What goes with a concept line besides its histories: the receipt's
// purchase order and VAT, written on a supplier document it creates.
struct ReceiptTerms
{
    QString order;
    double vatTotal = 0;
};
// Posts (Add) or reverses (Remove) a concept line inside the caller's unit:
// its ledger histories and, on a payables account, the supplier's history
// and the open document named by the line's reference text (created on an
// addition when missing, with the receipt's date, VAT and order; deleted on
// a reversal when its value falls to 0).
void PostConceptLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const ReceiptTerms& terms,
                     const PostingContext& context);

// One whole unit: the concept line (already checked, its codes complete)
// posted, written with the voucher's key, origin "11" and the stamps, and
// the header's totals; refused (RuleError) with nothing written. A return
// to the supplier writes its lines with its own origin.
void SaveConceptLine(VoucherPosting& posting, data::Table& headers, const VoucherLine& line,
                     const ReceiptTerms& terms, const PostingContext& context, const QString& timeKey,
                     const QString& origin = QStringLiteral("11"));
// One whole unit: the concept line stored at recNo reversed, stamped and
// deleted, and the header's totals.
// headerTotals false: the whole receipt is being deleted, its header is
// not written.
void DeleteConceptLine(VoucherPosting& posting, data::Table& headers, qint64 recNo, const ReceiptTerms& terms,
                       const PostingContext& context, bool headerTotals = true);
// One whole unit: an automatic line (a withholding) posted into the ledger
// (and the third party's history when it has one), written and the totals.
void SaveAutoLine(data::Connection& connection, VoucherPosting& posting, data::Table& headers,
                  const VoucherLine& line, const PostingContext& context, const QString& timeKey,
                  const QString& origin = QStringLiteral("11"));

// --- Statistics, order, balance ------------------------------------------------------

// The value the receipt adds to the supplier's purchases: its receipt
// lines' values with their consumption tax ("Valor Entrada" before any
// payable line is written).
double PurchaseValue(data::Connection& connection, const Voucher& voucher);
// Adds (once: the header's mark) or takes back (only when marked) amount
// in the supplier's master (last purchase, accumulators, invoice counters)
// and in the purchase history of the supplier's account for the context's
// month, with the header's mark, as one unit. The header is current on the
// receipt. A supplier or history row that is not there is left alone.
// headerGoes: the receipt is being deleted, its mark goes with it (the
// header is not written).
void UpdateSupplierStatistics(data::Connection& connection, data::Table& headers, PostingSign sign, double amount,
                              const PostingContext& context, bool headerGoes = false);
// Adds amount (below zero: takes it off) to the supplier's purchases of
// the context's month (CMPmm) in its history row of account, made when it
// is missing; nothing in the closing period or without an account.
void AddSupplierPurchases(data::Connection& connection, const QString& supplier, const QString& account,
                          double amount, const PostingContext& context);
// The order received, when found and still without an exchange rate,
// takes the receipt's value, its other debits as VAT and the primary
// currency. One unit.
void UpdateOrderTotals(data::Connection& connection, const QString& order, double receiptValue, double otherDebits,
                       const QString& currency, const PostingContext& context);
// The voucher's debits less its credits, rounded to decimals (halves to
// even): what the dialog shows, negated, as the balance still missing.
double VoucherBalance(data::Connection& connection, const Voucher& voucher, int decimals);

} // namespace ReceiptAccounting

} // namespace zav
