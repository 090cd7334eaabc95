#pragma once
// The carriers' and dispatch orders' figures, free of widgets: the tariff
// band of a weight, the packages of an invoice per packaging unit, the
// insurance of a dispatch line and the totals of an order, and the names of
// the ways of transport. The windows call them inside their units of work.
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav::Dispatch {

// A new carrier goes by land until the user says otherwise.
inline const QString kLandWay = QStringLiteral("T");
// The supplier type of the carriers among the suppliers.
inline const QString kCarrierSupplierType = QStringLiteral("04");

// "Terrestre", "Aereo", "Maritimo", or "Otro" for any other code.
QString WayName(const QString& code);

// A carrier's tariff for one destination: five bands, each an upper weight
// limit in kilograms (stored as text) and its value per kilogram.
struct TariffBands
{
    std::array<QString, 5> limits;
    std::array<double, 5> rates{};
};

// The value per kilogram of the first band whose limit is at least the
// weight (a weight equal to a limit falls in that band); 0 above the last
// band. A limit that is not a number bounds no band and is skipped.
double RateForWeight(const TariffBands& bands, double weight);

// The tariff row of carrier for the city and department, if there is one.
std::optional<TariffBands> TariffFor(data::Connection& connection, const QString& carrier, const QString& city,
                                     const QString& department);

// RateForWeight over the carrier's tariff for the destination; 0 when the
// carrier has no tariff row there.
double FreightRateForWeight(data::Connection& connection, const QString& carrier, const QString& city,
                            const QString& department, double weight);

// An invoice of the invoice tables.
struct InvoiceKey
{
    QString source;
    QString prefix;
    QString number;
};

// The invoice's packages: Σ quantity ÷ units per package over its lines with
// a quantity, whose item has units per package.
double InvoicePackages(data::Connection& connection, const InvoiceKey& invoice);

// Writes the invoice's packages per packaging unit (the item's unit) as
// dispatched by dispatch: the rows it had are zeroed first, so counting again
// leaves one count. Runs inside the caller's unit of work.
void CountInvoicePackages(data::Connection& connection, const InvoiceKey& invoice, const QString& dispatch);

// The insurance parameters (the first row of TBLPARTRA; zeros without one).
struct InsuranceRates
{
    double thousandths = 0; // rate in thousandths of the insured value
    double percent = 0;     // part of the invoiced value insured, 0..100
};
InsuranceRates ReadInsuranceRates(data::Connection& connection);

// The insurance of a dispatch line of that invoiced value.
double LineInsurance(double invoiced, const InsuranceRates& rates);

// What the order's totals are computed from.
struct TotalsInput
{
    double packages = 0; // Σ BULTOS of the lines
    double weight = 0;   // Σ PESO
    double insurance = 0; // Σ SEGURO
    double invoiced = 0; // Σ VLRFACTUR
    double rate = 0;     // the tariff's rate for the whole weight
    double minWeight = 0; // the carrier's CANTMIN
    double maxWeight = 0; // the carrier's CANTMAX
    bool carrierInsures = false;
    QString previousFactor; // the header's CDTARIFA before
    int valueDecimals = 2;
};

struct Totals
{
    double packages = 0;
    double weight = 0;
    double freight = 0;
    std::optional<double> insured; // AFORO, only when the carrier does not insure
    QString factor;                 // CDTARIFA
    bool overMaxWeight = false;     // "Se ha excedido en el peso Máximo a transportar"
};
inline const QString kOverMaxWeightMessage = QStringLiteral("Se ha excedido en el peso Máximo a transportar");

// The freight bills at least the carrier's minimum weight; the factor is
// the freight as a percentage of the invoiced value, kept as it was when
// the invoiced value is 1 or less.
Totals RecalcDispatchTotals(const TotalsInput& in);

// --- Dispatch orders ------------------------------------------------------------

// Dispatch orders number in the yearly row of their source, with the series
// digit of the purchase orders.
inline const QString kDispatchSource = QStringLiteral("98");
inline const QString kMissingDispatchCounterMessage =
    QString::fromUtf8("No Existe histórico de consecutivo para Generar la Orden de Compra");
inline const QString kNoOpenGuideMessage = QString::fromUtf8("El Transportador NO tiene una guía para despacho");
inline const QString kOrderOnGuideMessage =
    QString::fromUtf8("El despacho esta relacionado en una Guía y No puede ser borrada");
inline const QString kTotalsFailureMessage = QStringLiteral("Error Actualizando documento");
// DETFAC of an annulled invoice as older programs wrote it; the invoice
// windows write SalesDocument's mark.
inline const QString kOldAnnulledMark = QStringLiteral("*** ANULADO ***");
// FMENPDC of an invoice on a dispatch order.
inline const QString kOnDispatchMark = QStringLiteral("1");

// The next order number: the series digit and five digits of the yearly
// counter of source "98", taken under the counter row's lock. Runs inside
// the unit of work that writes the order's header. Refuses (RuleError, with
// kMissingDispatchCounterMessage when the counter row is missing).
QString TakeDispatchNumber(data::Table& counters, int seriesDigit);

// An invoice of the customer not yet on a dispatch order, with its weight
// and package count, in source, prefix and number order. Annulled invoices
// are never offered.
struct PendingInvoice
{
    InvoiceKey key;
    double weight = 0;
    double packages = 0;
};
QList<PendingInvoice> PendingInvoices(data::Connection& connection, const QString& customer);

// A carrier that has a tariff for a destination, as the order's drop-down
// shows it.
struct CarrierChoice
{
    QString code;
    QString name;
    QString caption() const { return code + QLatin1Char('-') + name; }
};
QList<CarrierChoice> CarriersForDestination(data::Connection& connection, const QString& city,
                                            const QString& department);

// What the order window shows and computes from a carrier and its tariff for
// the destination (zeros when the carrier or the tariff row is missing).
struct CarrierTerms
{
    bool found = false;
    double minWeight = 0;
    double maxWeight = 0;
    bool insures = false;  // SEGACAR
    bool handling = false; // MANEJO
    double days = 0;
    double firstRate = 0;
};
CarrierTerms CarrierTermsFor(data::Connection& connection, const QString& carrier, const QString& city,
                             const QString& department);

// The carrier's first open transport guide; empty when it has none.
QString OpenGuideOf(data::Connection& connection, const QString& carrier);

// Σ of the invoiced values of the order's lines ("Total Facturado").
double InvoicedTotal(data::Connection& connection, const QString& dispatch);

// What changing an order's lines says.
struct OrderOutcome
{
    bool overMaxWeight = false; // kOverMaxWeightMessage
};

// The order's totals written into its header row (headers, positioned on
// it): packages, weight, freight at the carrier's rate for the whole
// weight, the insured value when the carrier does not insure, and the
// freight factor. Runs inside the caller's unit of work.
OrderOutcome RecalcOrder(data::Connection& connection, data::Table& headers, int valueDecimals);

// Puts the invoice on the order headers is positioned on (a stored order
// with its carrier and destination): its line with weight, packages,
// freight and insurance, the invoice's dispatch marks, its packages per
// packaging unit and the order's totals, in one unit of work. Refuses
// (RuleError) an invoice that is not there or is already on an order.
OrderOutcome AddInvoice(data::Connection& connection, data::Table& headers, const InvoiceKey& invoice,
                        int valueDecimals);

// Frees an invoice of its order: its dispatch marks cleared and its packages
// left without order. Runs inside the caller's unit of work.
void ReleaseInvoice(data::Connection& connection, const InvoiceKey& invoice);

// Takes the invoice off the order headers is positioned on: released, its
// line deleted and the totals written again, in one unit of work.
OrderOutcome RemoveInvoice(data::Connection& connection, data::Table& headers, const InvoiceKey& invoice,
                           int valueDecimals);

// Releases every invoice of the order and deletes its lines, inside the
// caller's unit of work (the header's delete). Refuses (RuleError,
// kOrderOnGuideMessage) an order on a transport guide.
void ReleaseOrder(data::Connection& connection, const QString& dispatch, const QString& guide);

// Deletes the order headers is positioned on with its lines, its invoices
// freed, in one unit of work.
void DeleteOrder(data::Connection& connection, data::Table& headers);

// --- Invoices travelling with an order ------------------------------------------

// An invoice of the customer the pending-dispatch dialog offers: any whose
// ULUSPDC is not "T".
struct DispatchCandidate
{
    InvoiceKey key;
    QDate date;
    double subtotal = 0;  // SUBTFAC
    double discount = 0;  // VTDSFAC
    double packages = 0;  // counted, never written while browsing
    double weight = 0;    // PESO
    double insured = 0;   // AFORO
    bool ticked = false;  // DISPATCH is "S"
};
inline const QString kTickedMark = QStringLiteral("S");
inline const QString kStampedMark = QStringLiteral("E");
QList<DispatchCandidate> DispatchCandidates(data::Connection& connection, const QString& customer);

// Writes the dialog's ticks on the customer's candidates in one unit of
// work: DISPATCH "S" on the ticked ones (blank on the others), and each
// ticked one stamped with ULUSPDC "E" and the dispatch number in GUIA. An
// invoice that is no candidate of the customer is left alone.
void StampDispatchedInvoices(data::Connection& connection, const QString& dispatch, const QString& customer,
                             const QList<InvoiceKey>& ticked);

// --- The order's print -------------------------------------------------------------

struct PrintedLine
{
    QString invoice;      // CBTEFAC
    double invoiced = 0;  // VLRFACTUR
    double packages = 0;  // BULTOS
    double weight = 0;    // PESO
    double insurance = 0; // SEGURO
    double freight = 0;   // FLETE
    QString carrierBill;  // FACTURA, the carrier's invoice
};

struct PrintedOrder
{
    bool found = false;
    QString dispatch, guide, customer, consignee, address, cityName, departmentName, dispatchedBy;
    QDate date;
    QString carrierName, factor;
    double packages = 0, weight = 0, insured = 0, freight = 0;
    QList<PrintedLine> lines;
};

// The order with its city, department and carrier names and its lines.
PrintedOrder ReadOrderForPrint(data::Connection& connection, const QString& dispatch);

} // namespace zav::Dispatch
