#pragma once
// The carriers' and dispatch orders' figures, free of widgets: the tariff
// band of a weight, the packages of an invoice per packaging unit, the
// insurance of a dispatch line and the totals of an order, and the names of
// the ways of transport. The windows call them inside their units of work.
#include <QString>
#include <array>
#include <optional>

namespace zav::data {
class Connection;
}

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

} // namespace zav::Dispatch
