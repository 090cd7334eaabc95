/*
 * Supplies the received side of the consignment form: the amounts of a line and the defaults of a
 * new one, as overrides that OpeningConsignmentForm works with. Both stock-value overrides go
 * through lineValue, so a new line and a stored one are valued by the same rule.
 */
#include "ledger/opening/TfmInvRecibidaConsig.h"

#include "frame/core/Parametros.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace zav {

TfmInvRecibidaConsig::TfmInvRecibidaConsig(QWidget* owner)
    : OpeningConsignmentForm(owner, OpeningConsignment::Side::Received)
{
    setObjectName(QStringLiteral("fmInvRecibidaConsig"));
    setWindowTitle(QStringLiteral("Inventarios  - Mercancia Recibida en Consignación"));
}

double TfmInvRecibidaConsig::lineValue() const
{
    // The field names come from sideTables and the figures from the row tblDetalle stands on, so
    // the result holds for that row alone.
    const OpeningConsignment::SideTables& t = sideTables();
    auto value = [this](const QString& field) { return tblDetalle->fieldByName(field)->asFloat(); };
    return OpeningConsignment::AmountsOf(value(t.quantity), value(t.unitValue), value(t.discount), value(t.vat),
                                         gParams.ValueDecimals)
        .value;
}

double TfmInvRecibidaConsig::StockValueOfNewLine()
{
    return lineValue();
}

double TfmInvRecibidaConsig::StockValueOfStoredLine()
{
    return lineValue();
}

void TfmInvRecibidaConsig::FillLineBeforeSave(const OpeningConsignment::LineAmounts&, double)
{
    // The purchase-order line keeps no amounts of its own.
}

double TfmInvRecibidaConsig::LineOwnValue(const OpeningConsignment::LineAmounts& amounts)
{
    return amounts.value;
}

void TfmInvRecibidaConsig::tblDetalleNewRecord(data::Dataset& dataset)
{
    // Runs before the lookup, which reads the supplier code from the new row. A lookup that finds
    // no discount converts to 0.
    OpeningConsignmentForm::tblDetalleNewRecord(dataset);
    // The supplier's usual discount.
    const QVariant discount = tblParty->lookup(QStringLiteral("CDGOPRV"), dataset.fieldByName("CDGOPRV")->asString(),
                                               QStringLiteral("PORDMPR"));
    dataset.fieldByName(QStringLiteral("PODSOCP"))->setAsFloat(discount.toDouble());
}

} // namespace zav
