/*
 * Lists the import liquidation concepts through MasterListing: the constructor sets the table, its
 * index and the columns, and Print supplies the code that builds and opens the report for its
 * preview.
 */
#include "purchasing/imports/TrptConcepLiquidacion.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"

namespace zav {

// Without dmGlobal the base receives a null connection, so the constructor does not dereference a
// missing module.
TrptConcepLiquidacion::TrptConcepLiquidacion()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLCPLIQ"), Title())
{
    setObjectName(QStringLiteral("rptConcepLiquidacion"));
    setTextTitle(QStringLiteral("CONCEPTOS DE LIQUIDACION DE IMPORTACIONES"));
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    table().setIndexName(QStringLiteral("CDGOLIQ"));
    addPlacedColumns({{"Código", "CDGOLIQ", 0, 20, 0, 6, "CODIGO"},
                      {"Descripción", "DESCLIQ", 22, 90, 8, 36, "DESCRIPCION"}});
}

TfrmPreview* TrptConcepLiquidacion::Print()
{
    return PreviewCommand(Title(), QString::fromUtf8("Error al imprimir los conceptos de liquidación"), [] {
        auto report = std::make_unique<TrptConcepLiquidacion>();
        // The table must be open before first() can place it on the first concept.
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
