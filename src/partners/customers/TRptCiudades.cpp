/*
 * Builds the city listing from TBLPARCD on the local connection, and shows it through
 * PreviewCommand, which is handed a function that makes the report, opens its table and goes to
 * the first row.
 */
#include "partners/customers/TRptCiudades.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"

namespace zav {

TRptCiudades::TRptCiudades()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARCD"), Title())
{
    setObjectName(QStringLiteral("RptCiudades"));
    setOrder(QStringLiteral("CDGOCTY"));
    Reporte().setTag(1);
    // The number pairs are start and width, first for the page and then for the text print: 27 +
    // 60 ends at 87, before 89, and 10 + 20 ends at 30, before 32.
    addPlacedColumns({{"Código", "CDGOCTY", 0, 25, 0, 8, "CODIGO"},
                      {"Nombre", "NOMBCTY", 27, 60, 10, 20, "NOMBRE"},
                      {"Pais", "CTRYCTY", 89, 60, 32, 20, "PAIS"}});
    setTextTitle(QStringLiteral("LISTADO DE CIUDADES"));
}

QString TRptCiudades::Title()
{
    return QStringLiteral("Listado de Ciudades");
}

TfrmPreview* TRptCiudades::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir las ciudades"), [] {
        auto report = std::make_unique<TRptCiudades>();
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
