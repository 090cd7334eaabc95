#pragma once
// The value checks of the tax-parameter windows and the stamping of a VAT
// code on the items and services of its rate, free of widgets.
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav::TaxRules {

// Withholding percentage: empty passes; else it must lie within the bounds
// the message names, 0.001 to 99.999, both accepted.
inline const QString kPercentMessage = QStringLiteral("El Porcentaje debe Ser un valor entre  0.001 y 99.999");
bool WithholdingPercentAccepted(double value);
inline const QString kBaseMessage = QStringLiteral("La base mínima para descuento debe ser mayor que cero");
bool MinimumBaseAccepted(double value);

// Rates are stored as doubles: two rates closer than this are the same rate.
inline constexpr double kRateTolerance = 0.00005;

enum class VatSide
{
    Sales,     // TBLPAIVA: items' CDGOIVA and services' CDGOIVA
    Purchases, // TBLPAIVA2: items' CDGOIVA2
};

// Stamps the code on every item (and, for sales, every service) whose rate
// matches within kRateTolerance. Each statement that fails adds
// "Error actualizando artículos" + carriage return + its message to the
// result and the next statement still runs; an empty result is success.
QStringList StampVatCode(data::Connection& connection, VatSide side, const QString& code, double rate);

} // namespace zav::TaxRules
