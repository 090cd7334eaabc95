#pragma once
// The import liquidation, free of widgets: a goods receipt of a purchase
// order placed in the foreign currency, its values converted at an exchange
// rate and loaded with the import charges (one amount per import concept of
// TBLCPLIQ) in proportion to their value net of discount. The charges are
// credit lines of the same voucher, so the inventory is debited with
// merchandise plus charges.
//
// The amounts of a liquidation being prepared are the caller's (a list of
// Concept values in the session's memory), never rows shared with another
// user preparing one at the same time. What a liquidation writes — its item
// lines through the receipt's line posting, each item's import cost, the
// order's exchange rate, the concept rows kept with the voucher (TBLCPLHI)
// and the concept lines through the voucher posting — is one unit of work:
// a failure anywhere leaves none of it behind.
#include "frame/core/RuleError.h"
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/ReceiptOrderLines.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zav {

struct PostingContext;
class StockDocument;
class VoucherPosting;

namespace data {
class Connection;
class Table;
} // namespace data

namespace ImportLiquidation {

inline const QString kWindowTitle = QString::fromUtf8("Liquidación de Importaciones");
inline const QString kConceptsCaption = QString::fromUtf8("Conceptos de la Liquidación");
inline const QString kSelectOrderMessage = QStringLiteral("Debe Seleccionar una orden de compra");
inline const QString kRateMessage = QStringLiteral("El valor de la tasa de cambio debe ser mayor que cero");
inline const QString kInsertFailure = QStringLiteral("Error insertando detalle de la entrada");
inline const QString kConceptFailure = QString::fromUtf8("Error Insertando Conceptos de Liquidación");
inline const QString kSaveQuestion = QStringLiteral("Desea guardar los cambios?");
inline const QString kUnknownCustomer = QStringLiteral("Cliente no Existe");
inline const QString kUnknownSupplier = QStringLiteral("Proveedor no Existe");
inline const QString kNotALiquidation =
    QString::fromUtf8("Documento corresponde a una entrada normal y no a una liquidación de importación");

// --- Concepts ---------------------------------------------------------------------

// One import concept with the amounts and coding of the liquidation being
// prepared (the TBLCPLIQ layout; TBLCPLHI once the liquidation is written).
struct Concept
{
    QString code;        // CDGOLIQ
    QString name;        // DESCLIQ
    QString account;     // CDGOCTA
    double foreign = 0;  // VLRDOLAR
    double pesos = 0;    // VLRPESOS
    QString party;       // CDGOINT: customer or supplier of an interface account
    QString detail;      // DESCMVK
    QString analysis;    // CDGOANA
    QString costCentre;  // CDGOCCTO
    QString thirdParty;  // NITBMVK
    QString thirdPartyName; // BENEMVK

    // In pesos: the foreign amount at the rate plus the pesos, unrounded.
    double Value(double rate) const { return foreign * rate + pesos; }
    // The same rounded to decimals: what the concept line carries.
    double NetValue(double rate, int decimals) const;
};
// Every concept of TBLCPLIQ in code order, without amounts or coding: the
// start of a liquidation.
QList<Concept> ConceptList(data::Connection& connection);
// The sum over the concepts of their value in pesos, unrounded.
double ConceptsTotalInPesos(const QList<Concept>& concepts, double rate);

// The account put on a concept: one the chart lacks, or no detail account,
// is refused ("Cuenta no existe"), and so is an inventory interface account
// ("No Puede Afectar una Cuenta de Inventarios"). Empty when accepted.
QString ConceptAccountError(data::Connection& connection, VoucherPosting& posting, const QString& account);
// The account's interface (receivables, payables, none).
QString AccountInterface(VoucherPosting& posting, const QString& account);

// Whether the customer (receivables interface) or supplier (payables
// interface) code typed on a concept exists; its refusal otherwise ("Cliente
// no Existe", "Proveedor no Existe"). The table and field are the fixed
// pair of the interface, never taken from the caller.
QString PartyError(data::Connection& connection, const QString& interface, const QString& party);

// The checks of a concept row being saved: account and detail.
QString ConceptError(const Concept& row);
// Completes the codes the concept's account demands, in order (third
// party, analysis code, cost centre), as a receipt line does: each missing
// one is told, then looked up, again while the look-up offers rows and none
// is chosen; a look-up with nothing to offer refuses the row (false).
bool CompleteConceptCodes(VoucherPosting& posting, Concept& row,
                          const std::function<void(const QString&)>& tell,
                          const std::function<GoodsReceiptPosting::CodeChoice(GoodsReceiptPosting::MissingCode)>& lookup);

// --- Proration --------------------------------------------------------------------

// One row of the order-lines grid that receives units.
struct ItemRow
{
    QString order, item, sequence, warehouse;
    double units = 0;
    double unitValue = 0; // in the order's currency
    double total = 0;     // units x unit value
    double discountPercent = 0;
    double vatPercent = 0;
};
QList<ItemRow> ItemRowsOfGrid(const QList<ReceiptOrderLines::GridRow>& rows, QChar decimalSeparator);

// M, the merchandise in pesos net of discount; C, the charges in pesos; F,
// the cost factor in percent (C / M x 100, 0 when M is 0).
struct Proration
{
    double merchandise = 0;
    double charges = 0;
    double factor = 0;
};
Proration Prorate(const QList<ItemRow>& rows, const QList<Concept>& concepts, double rate);

// The value of an item line: net of discount, grossed up by the factor;
// converted at the rate when the order is in the foreign currency (rounded
// to the value decimals), else left in the order's currency (rounded to the
// foreign-currency decimals).
double LineValue(const ItemRow& row, const Proration& proration, double rate, bool foreignOrder, int valueDecimals,
                 int foreignDecimals);

// --- Writing ----------------------------------------------------------------------

// The item's import figures: CBUSMIN the rate, FCI2MIN the factor truncated
// to one decimal, BCD2MIN the grossed-up unit value, VUUSMIN the unit value
// in the order's currency. Inside the caller's unit.
void UpdateItemImportCost(data::Connection& connection, const QString& item, double unitValue, double grossedUp,
                          double factor, double rate, const PostingContext& context);
// VLR_TASA of the order := rate. Inside the caller's unit.
void SetOrderExchangeRate(data::Connection& connection, const QString& order, double rate,
                          const PostingContext& context);

// A liquidation to write on the receipt's header (already written, the
// headers table current on it).
struct Liquidation
{
    QString source, prefix, number;
    QDate date;
    QString supplier;
    bool foreignOrder = true;
    double rate = 0;
    QList<ItemRow> rows;
    QList<Concept> concepts;
    int foreignDecimals = 2;
    QString timeKey;
};
struct Outcome
{
    Proration proration;
    int itemLines = 0;
    int conceptLines = 0;
    // The VAT of the item lines as posted (their values at the decimals
    // the line save kept).
    double vatTotal = 0;
    // What the price lists told (rows skipped): shown after the unit.
    RuleMessages told;
};
// Writes the whole liquidation as one unit: every item line (the receipt's
// line save, value kept), each item's import cost and the order's rate,
// the TBLCPLHI row of every concept with a positive amount, and a concept
// line for every concept whose net value is not 0 (a credit, or a debit when
// negative). Refused with nothing written (RuleError): no row receives units
// ("Debe Seleccionar una orden de compra"), a line or a concept line that
// fails ("Error insertando detalle de la entrada" / "Error Insertando
// Conceptos de Liquidación" followed by its cause).
Outcome Liquidate(StockDocument& document, VoucherPosting& posting, data::Table& headers, const Liquidation& liquidation,
                  const PostingContext& context);

// The voucher's TBLCPLHI rows, in concept order.
QList<Concept> VoucherConcepts(data::Connection& connection, const QString& source, const QString& prefix,
                               const QString& number, double* rate = nullptr);
// Deletes the voucher's TBLCPLHI rows, inside the caller's unit (the
// receipt's delete).
void DeleteVoucherConcepts(data::Connection& connection, const QString& source, const QString& prefix,
                           const QString& number);
// The whole liquidation voucher deleted as one unit: its concept lines and
// item lines reversed (the receipt's delete of each), its TBLCPLHI rows and
// the header. Answers what the price lists told.
RuleMessages DeleteLiquidation(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                               const PostingContext& context);

// --- The liquidation sheet --------------------------------------------------------

struct SheetItem
{
    QString code, description, order;
    double units = 0;
    double unitForeign = 0;  // "Vr Unit Us$"
    double totalForeign = 0; // "Vr Total Us$"
    double totalPesos = 0;   // "Vr Total  Ps $": net of discount at the rate
    double totalLoaded = 0;  // "Vr Total  Pr $": with the charges, as posted
    double unitLoaded = 0;   // "Vr Unit Lq   $"
};
struct Sheet
{
    // The liquidation's voucher (source-prefix-number), date and supplier
    // (code and name): empty on the sheet of one being prepared until its
    // caller names them.
    QString voucher;
    bool numbered = true;
    QDate date;
    QString supplier;
    double rate = 0;
    Proration proration;
    QList<SheetItem> items;
    QList<Concept> concepts; // those whose value is not 0
    double foreignTotal = 0;
    double pesosTotal = 0;
    double conceptsTotal = 0;
    // "Factor % Gastos: ": the printed charges over the pesos total.
    double factor() const { return pesosTotal != 0 ? conceptsTotal / pesosTotal * 100.0 : 0.0; }
};
// The sheet of a liquidation being prepared: its grid rows, its concepts.
// The values prorate as the posting does (net of discount).
Sheet PreviewSheet(data::Connection& connection, const QList<ItemRow>& rows, const QList<Concept>& concepts,
                   double rate, bool foreignOrder, int valueDecimals, int foreignDecimals);
// The sheet's voucher, its date and its supplier (code and name). A voucher
// already written reads them from its header. One still being typed (its
// lines are being chosen, its header not saved yet) takes the date and the
// supplier typed, and its number only when its source numbers by hand: a
// counter gives the number when the header is saved, so until then the
// sheet names the source and prefix alone (numbered false).
void NameVoucher(data::Connection& connection, Sheet& sheet, const QString& source, const QString& prefix,
                 const QString& number, const QDate& typedDate = {}, const QString& typedSupplier = {});
// The sheet of a written liquidation, from the voucher's item lines (the
// units received) and its TBLCPLHI rows with their rate: what was posted.
// Empty when the voucher is no liquidation (its order is not in the
// foreign currency and it keeps no concept rows).
std::optional<Sheet> PostedSheet(data::Connection& connection, const QString& source, const QString& prefix,
                                 const QString& number, const QString& primaryCurrency, int valueDecimals,
                                 int foreignDecimals);

} // namespace ImportLiquidation

} // namespace zav
