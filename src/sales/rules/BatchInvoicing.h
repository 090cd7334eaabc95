#pragma once
// The batch invoicing, free of widgets: a batch-invoice format (BatchFormats)
// turned into one posted sales invoice per customer of its list, a run
// record (TBLPROCE) listing the invoices, and a whole run taken back by
// deleting or annulling its invoices.
//
// A run is a series of units of work, one per invoice: its header and
// number, its order reference, lines, concepts, instalment rows, the
// confirmed save's postings and its number added to the run record. The run
// record is written as the run starts, in a unit of its own, marked "P"
// until its last customer is invoiced and "F" then; a run that stops leaves
// its whole invoices listed in a "P" record, and the next run of the format
// continues it with the customers that have no invoice in it.
//
// What the journal's accounts demand (a third party, an analysis code, a
// cost centre) is asked before the run starts, for every invoice of the run;
// a demand whose look-up has nothing to offer refuses the run with nothing
// written.
//
// Everything comes back as an Outcome the window shows; nothing here shows a
// dialog.
#include "frame/data/ParametrosFact.h"
#include "frame/posting/PostingContext.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/SalesDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::BatchInvoicing {

inline const QString kNoCustomersMessage = QStringLiteral("Formato no tiene clientes asociados");
inline const QString kZeroCostSuffix = QStringLiteral(" con costo cero no puede ser facturado");
inline const QString kConceptValueMessage =
    QStringLiteral("El valor de los conceptos miscelaneos debe ser mayor que cero");
inline const QString kPlanMessage = QStringLiteral("Especifique Plan de cuotas para la factura");
inline const QString kNotValidatedMessage = QStringLiteral("Factura no ha sido validada");
inline const QString kNoDateMessage = QStringLiteral("Factura sin fecha asignada");
inline const QString kRunLogFailure = QStringLiteral("Error insertando registro de control");
inline const QString kNoRunsMessage = QString::fromUtf8("No hay procesos generados para este més");
inline const QString kSetupMessage = QString::fromUtf8("Verifique configuración módulo de facturación");
QString StockMessage(const QString& description);          // "Existencias de ... Insuficientes"
QString MissingCustomerMessage(const QString& code);       // "Cliente : ... Inexistente"
QString IncompleteCustomerMessage(const QString& name);    // "... No posee todos los parámetros requeridos"
QString PaymentFormMessage(const QString& name, const QString& paymentFormName);
QString CreditExceededMessage(const QString& name);        // "Cupo de crédito cliente : ..."

// TIPPROC of a run record.
inline const QString kRunPending = QStringLiteral("P");
inline const QString kRunFinished = QStringLiteral("F");

// What a step came to: done, or the message to show (a warning when refused
// before anything was written, an error otherwise; none when the user
// stopped it).
struct Outcome
{
    bool done = false;
    bool refused = false;
    QString message;
};

// The accounts and unit cost of a format line.
struct LineAccounts
{
    bool globalCost = false;
    QString inventory, cost, sales, discount;
    QString costKind, salesKind, discountKind; // TIPOCTA: "G" general, "D" detail, empty when missing
    double unitCost = 0;
};

// The figures of one invoice of the format, each rounded to the value
// decimals; the concepts' VAT is in vat.
struct Totals
{
    double cost = 0, subtotal = 0, discount = 0, vat = 0;
    double conceptsNet = 0; // credit concepts add, debit concepts subtract
    // What the credit check adds to a customer's balance (concepts left out).
    double creditAmount() const { return subtotal - discount + vat; }
    // The invoice's total, against which an instalment plan is compared.
    double invoiceTotal() const { return conceptsNet + subtotal - discount + vat; }
};

// What the window hands the rules for a validation and a run.
struct Settings
{
    data::Connection* connection = nullptr;
    QString format;
    QDate date;
    QString note;
    ParametrosFact params;
    PostingContext context;
    QString machineCode;  // FFISCAL
    int ordersSeries = 0; // the customer orders' series digit
    // The instalment plan every invoice of the run gets (payment-form type "03").
    Instalments::Grid plan;
    QChar decimalSeparator = QLatin1Char('.');
    // Answers what the journal's accounts demand, once per account and kind;
    // asked again while it answers nothing.
    DimensionPicker picker;
    // Called inside each invoice's unit once it is posted (index from 0):
    // a throw there rolls that invoice back as any fault would.
    std::function<void(int index, const QString& customer)> insideInvoice;
    // Progress as the invoices are made.
    std::function<void(int done, int total)> progress;
};

// The accounts and unit cost of a format line (inventory formats: the
// item's group or the warehouse; service formats: the line's account and the
// discount account of its class).
LineAccounts AccountsOfFormatLine(data::Connection& connection, bool inventory, const QString& item,
                                  const QString& warehouse, const QString& taxClass, const ParametrosFact& params,
                                  const PostingContext& context);

// Whether the warehouse holds units for every customer at the session
// month's close.
bool CheckBatchStock(data::Connection& connection, const QString& item, const QString& warehouse, double units,
                     const PostingContext& context);

struct Validation
{
    Outcome outcome;
    Totals totals;
    bool instalments = false; // the payment form is "03"
};
// The format's checks in order, stopping at the first failure.
Validation ValidateBatch(const Settings& settings);

// --- Run records ------------------------------------------------------------------

struct RunRecord
{
    int number = 0;
    QString state;
    QDate periodDate; // FCHPROC
    QString source, prefix, format;
    QDate date; // FECHFAC
    QStringList numbers;
};
// The runs whose FCHPROC lies in the period, by number.
QList<RunRecord> RunsOfPeriod(data::Connection& connection, const QDate& start, const QDate& end);
std::optional<RunRecord> ReadRun(data::Connection& connection, int number);
// The format's run still "P", the latest when several.
std::optional<RunRecord> PendingRun(data::Connection& connection, const QString& format);

struct RunResult
{
    Outcome outcome;
    int runNumber = 0;
    QStringList numbers; // every invoice of the run record
    bool continued = false;
};
// The run ("Procesar") of a validated format, or the continuation of its run
// still "P".
RunResult RunBatchInvoicing(const Settings& settings);

// --- Taking a run back ---------------------------------------------------------------

struct TakeBack
{
    data::Connection* connection = nullptr;
    PostingContext context;
    ParametrosFact params;
    // Asked before each invoice ("Está seguro ..."): false stops the loop.
    std::function<bool(const QString& number)> confirm;
};
inline const QString kDeleteQuestion = QString::fromUtf8("Está seguro que desea borrar el Documento?");
inline const QString kAnnulQuestion = QString::fromUtf8("Está seguro que desea Anular el Documento?");
// Each invoice of the run deleted in its own unit, its numbers given back;
// the run record deleted at the end.
Outcome UndoBatchRun(const TakeBack& takeBack, int runNumber);
// Each invoice of the run annulled in its own unit (one already annulled is
// skipped); the run record deleted at the end.
Outcome AnnulBatchRun(const TakeBack& takeBack, int runNumber);

} // namespace zav::BatchInvoicing
