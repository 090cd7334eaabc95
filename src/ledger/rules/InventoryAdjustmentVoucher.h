#pragma once
// The voucher of the inventory inflation adjustment and the deletion of any
// adjustment voucher, free of widgets.
//
// Writing ("Grabar y Crear Comprobante") turns a calculation into one "AI"
// voucher: per calculation row the stock adjustment (adjustment account
// against its counter account) and, in the general mode, the exits
// adjustment (cost of sales against the counter account); in the detailed
// mode one pair per detailed exit. The first line of each pair also changes
// the stock value histories of the item (TBLINVHI by account, TBLINVHB or
// TBLINVMC by warehouse) and their average costs. Each stock posting is
// recorded in TBLAXIMV with the line that made it: the account, item and
// warehouse alone do not tell which history rows a line changed (an exits
// debit posts into the warehouse although its account is a cost-of-sales
// account; a missing warehouse row is created; a consignment row goes to
// TBLINVMC), nor the month (the session may have moved on) or the average
// costs the run replaced.
//
// Deleting a line takes it out of the account history in the month its run
// used (the control record's PERIODO, "00" meaning December) and undoes the
// recorded stock postings in their own month: the values are taken back,
// the average costs get back the values the run replaced when nothing else
// changed them since, else they are recomputed; a warehouse row the run
// created and that holds nothing any more is removed. Deleting a voucher
// does this for each of its own lines (no other voucher's) and removes its
// control record.
//
// As in the adjustment of accounts, the voucher lives in a company-year
// folder and its control record in the global one, and the voucher is the
// truth: a run commits the voucher with its run row first and then writes
// the control record; a deletion commits the voucher's removal first and
// then removes the control record. Both run under the company's run lock
// (AdjustmentRunLock) and first bring the year's control records into line
// with its vouchers (YearAgreement). What is to be told comes back in the
// outcome.
#include "frame/posting/PostingContext.h"
#include "ledger/rules/InventoryAdjustment.h"
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zav {

// The table where the stock postings of the adjustment lines are recorded.
inline const QString kAdjustmentPostingsTable = QStringLiteral("TBLAXIMV");

inline const QString kExistenceLineDescription = QString::fromUtf8("Ajuste por Inflación a existencia");
inline const QString kExitLineDescription = QString::fromUtf8("Ajuste por Inflación por salidas");
inline const QString kRunTypeUnreadableMessage = QStringLiteral("Imposible Determinar el Tipo de Documento");
inline const QString kControlRecordDeleteError = QStringLiteral("Error Borrando Registro de Control");
inline const QString kAdjustmentHeaderUpdateError = QStringLiteral("Error Actualizando documento");
inline const QString kAdjustmentDeleteError = QStringLiteral("Error borrando Documento");

// What a voucher run takes from the window and the session.
struct InventoryVoucherRun
{
    InventoryAdjustmentMode mode = InventoryAdjustmentMode::Monthly;
    QString companyCode;
    QString year;       // session year
    QString month;      // session month "01".."12"
    int stockMonth = 0; // month of the session's cut-off date: the stock postings' month
    double factor = 0;
    QString factorText; // the factor edit's text
    QDate voucherDate;  // the window's final date
    QDate periodStart;  // FECHMVK of the lines
    QString userName;
    int valueDecimals = 2;

    // From the session's posting context, with the window's choices.
    static InventoryVoucherRun FromSession(const PostingContext& session, InventoryAdjustmentMode mode, double factor,
                                           const QString& factorText, const QDate& voucherDate);
    // The user and decimals the run's stock rows are written with.
    PostingContext posting() const;

    QString company() const { return companyCode.trimmed(); }
    // The account history's month: the session month, "12" for a yearly run.
    QString ledgerMonth() const;
    // PERIODO of the control record: year + month, or year + "00".
    QString period() const;
    // TIPOMOV of the lines: "A" + the session month.
    QString lineStamp() const;
};

// The gauge of a voucher write ("Artículos") or deletion ("Transacciones").
struct InventoryVoucherProgress
{
    std::function<void(int maximum)> start;
    std::function<void(int position)> step;
};

// Adds amount to value columns of table's current row, which the caller has
// put in edit: for each name, a later-months flag adds the signed amount to
// the name + every month after month; otherwise |amount| goes to the name +
// month. The row is not posted. A month of 12 or more changes no opening.
void AddToStockValues(data::Table& table, int month, double amount, const QList<bool>& laterMonths,
                      const QStringList& names);

// "Grabar y Crear Comprobante": the whole voucher as one unit, the control
// record (TIPO "I") kept in agreement. Refuses an empty calculation, one
// with accounts missing, a period already adjusted. Done with the voucher
// number, or the refusal or failure to show.
AdjustmentOutcome WriteInventoryAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                                  const InventoryVoucherRun& run,
                                                  const InventoryAdjustmentResult& result,
                                                  const InventoryVoucherProgress& progress = {});

// TIPO of the voucher's control record (company, PERIODO of year, DCTO
// number): empty without one, "N" when it cannot be read.
QString ReadAdjustmentRunType(data::Connection& global, const QString& company, const QString& year,
                              const QString& number);

// The account history's month of a voucher: the control record's PERIODO
// month ("00" meaning "12"); without a control record the session month.
QString AdjustmentLedgerMonth(data::Connection& global, const QString& company, const QString& year,
                              const QString& number, const QString& sessionMonth);

// Posts the current line of lines (a TBLKONTR table of companyYear) into the
// account history of ledgerMonth. Runs in the caller's unit of work; the
// caller writes the line.
void PostAdjustmentLine(data::Connection& companyYear, data::Table& lines, const QString& ledgerMonth);

// Undoes what the current line of lines (a TBLKONTR table of companyYear)
// posted: the account history in ledgerMonth and the recorded stock
// postings, whose records go too. Runs in the caller's unit of work; the
// caller deletes the line.
void UnpostInventoryAdjustmentLine(data::Connection& companyYear, data::Table& lines, const QString& ledgerMonth,
                                   const PostingContext& context);

// Deletes the "AI" voucher number of the folder of companyYear with every
// posting of its lines undone (UnpostInventoryAdjustmentLine) and its control
// record, under the company's run lock. A run type that cannot be read
// refuses with kRunTypeUnreadableMessage. Done when the voucher is gone;
// otherwise the failure to show, or nothing when there is no such voucher.
AdjustmentOutcome DeleteAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                          const QString& company, const QString& year, const QString& number,
                                          const QString& sessionMonth, const PostingContext& context,
                                          const InventoryVoucherProgress& progress = {});

} // namespace zav
