#pragma once
// "Liquidación de Mercancía Recibida": the sheet of an import liquidation —
// the items received with their values in the order's currency, in pesos
// and in pesos with the charges prorated on them, then the charges
// themselves ("CARGOS Y GASTOS PRORRATEADOS") and the cost factor. Its
// figures are the rules' (ImportLiquidation::Sheet): prorated net of
// discount as the posting is, and for a written liquidation read from its
// voucher.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/ImportLiquidation.h"

namespace zav {

class TrptLiqImp : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptLiqImp(const ImportLiquidation::Sheet& sheet);

    static QString Title() { return QString::fromUtf8("Liquidación de Mercancía Recibida"); }
    // Previews the sheet, always anew. Without plain text allowed (a sheet
    // being prepared) the preview offers no "Imprimir sin formato" and stays
    // on top of the dialog it was asked from.
    static TfrmPreview* Preview(const ImportLiquidation::Sheet& sheet, bool plainTextAllowed);

    bool Load() override;

private:
    ImportLiquidation::Sheet m_sheet;
};

} // namespace zav
