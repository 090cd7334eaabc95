/*
 * Builds the listing of sales representatives from TBLRPVCB on the local connection, and shows it
 * through PreviewCommand, which is handed a function that makes the report ready to print.
 */
#include "partners/customers/TRptRepVentas.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"

namespace zav {

TRptRepVentas::TRptRepVentas()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLRPVCB"), Title())
{
    setObjectName(QStringLiteral("RptRepVentas"));
    setOrder(QStringLiteral("CDGORPV"));
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    addPlacedColumns({{"Código", "CDGORPV", 0, 20, 0, 6, "CODIGO"},
                      {"Nombre Representante", "NOMBRPV", 22, 90, 8, 32, "NOMBRE REPRESENTANTE"}});
    setTextTitle(QStringLiteral("REPRESENTANTES DE VENTAS"));
}

QString TRptRepVentas::Title()
{
    return QStringLiteral("Representantes de Ventas");
}

TfrmPreview* TRptRepVentas::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir los representantes de ventas"), [] {
        auto report = std::make_unique<TRptRepVentas>();
        // The table has to be open before first() can place it. When it cannot be opened the call
        // leaves by exception, and the unique_ptr frees the half-made report.
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
