/*
 * Lists the bank table in code order through the shared master listing, with one set of columns
 * serving both paper and the text twin. The constructor only describes the layout. Print() hands
 * PreviewCommand a function that builds the report, opens its table and moves to the first row.
 */
#include "partners/treasury/TrptBancos.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <utility>

namespace zav {

// Without dmGlobal the base receives a null database, so the report can still be constructed.
TrptBancos::TrptBancos() : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARBN"), Title())
{
    setObjectName(QStringLiteral("rptBancos"));
    setOrder(QStringLiteral("CDGOBAN"));
    // The preview's text print runs the twin below.
    Reporte().setTag(1);

    // Each column: paper heading, field, place on paper, and on the twin its
    // character column, width and heading.
    addPlacedColumns({
        {"CODIGO", "CDGOBAN", 0, 16, 0, 6, "CODIGO"},
        {"NOMBRE", "NOMBBAN", 16, 46, 7, 20, "NOMBRE"},
        {"No. CTA BANCARIA", "NRO_CTA", 62, 36, 28, 15, "No CTA BANCARIA"},
        {"No. CTA CONTABLE", "CTA_KON", 98, 44, 44, 20, "No CTA CONTABLE"},
        {"No. CTA POSFECHADOS", "CTA_POSF", 142, 46, 65, 20, "No CTA POSFECHADOS"},
    });
    setTextTitle(QStringLiteral("LISTADO DE BANCOS"));
}

QString TrptBancos::Title()
{
    return QStringLiteral("Listado de Bancos");
}

TfrmPreview* TrptBancos::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir el listado de bancos"), [] {
        auto report = std::make_unique<TrptBancos>();
        // The table has to be open before first() can move in it, so these two calls keep their
        // order.
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
