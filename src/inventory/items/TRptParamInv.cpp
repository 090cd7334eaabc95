/*
 * Lays out one block for each row of TBLPARIN twice, in paper coordinates and in character cells,
 * with the same fields in both. The constructor only describes the bands; Print builds the report
 * inside the preview command, opens its table and hands it over.
 */
#include "inventory/items/TRptParamInv.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/items/AccountBlocks_p.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/TextReport.h"

namespace zav {

TRptParamInv::TRptParamInv(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARIN"), Title())
{
    setObjectName(QStringLiteral("RptParamInv"));
    setOrder(indexName);
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    setTextTitle(QStringLiteral("PARAMETROS DE INVENTARIO"));
    // Both layouts share these fields, whose order must match the three stock captions of each:
    // CTAINVF goes with the physical stock, the first of them.
    const QStringList stock{QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC"), QStringLiteral("CTAINRC")};

    report::ReportBand* block = DetailBand1;
    block->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Código :"));
    block->addDataText(QRectF(22, 0, 15, 5), QStringLiteral("CDGOPAR"));
    block->addLabel(QRectF(40, 0, 20, 5), QStringLiteral("Nombre :"));
    block->addDataText(QRectF(62, 0, 80, 5), QStringLiteral("NOMBPAR"));
    const InventoryAccountBlocks::Captions paper{
        {},
        {QString::fromUtf8("Cta. Inventario Físico"), QString::fromUtf8("Cta. Mcía. en Consignación"),
         QString::fromUtf8("Cta. Mcía Recibida en Consig")},
        QStringLiteral("Otras Cuentas"),
        {QStringLiteral("Cta. Gravados"), QStringLiteral("Cta. Exentos"), QStringLiteral("Cta Excluidos")},
        {QStringLiteral("Ventas"), QStringLiteral("Descuentos :"), QStringLiteral("Devoluciones :"),
         QStringLiteral("Costo de Ventas :")}};
    // The header line takes the first 6 units, so the accounts start there; the height AddToPaper
    // returns is added, and 4 more part this block from the next. A return of 60 gives a band of
    // 70.
    block->setHeight(6 + InventoryAccountBlocks::AddToPaper(block, 6, paper, stock) + 4);

    using report::TextReport;
    report::ReportBand* line = textDetail();
    // The cells are row, column and width. The label fills columns 0 to 7 and the code starts at
    // 9, leaving one blank; the name starts at 23 and its 30 characters end at column 52.
    line->addLabel(TextReport::cell(0, 0, 8), QStringLiteral("CODIGO :"));
    line->addDataText(TextReport::cell(0, 9, 2), QStringLiteral("CDGOPAR"));
    line->addLabel(TextReport::cell(0, 14, 8), QStringLiteral("NOMBRE :"));
    line->addDataText(TextReport::cell(0, 23, 30), QStringLiteral("NOMBPAR"));
    const InventoryAccountBlocks::Captions text{
        {},
        {QStringLiteral("CTA INVENTARIO FISICO"), QStringLiteral("CTA MCIA EN CONSIGNACION"),
         QStringLiteral("CTA MCIA RECIBIDA EN CONSIG")},
        QStringLiteral("OTRAS CUENTAS"),
        {QStringLiteral("CTA GRAVADOS"), QStringLiteral("CTA EXENTOS"), QStringLiteral("CTA EXCLUIDOS")},
        {QStringLiteral("VENTAS :"), QStringLiteral("DESCUENTOS :"), QStringLiteral("DEVOLUCIONES :"),
         QStringLiteral("COSTO DE VENTAS :")}};
    // The same sum in text lines: one for the header, those AddToText used, and a blank one
    // between groups.
    line->setHeight(1 + InventoryAccountBlocks::AddToText(line, 1, text, stock) + 1);
}

QString TRptParamInv::Title()
{
    return QString::fromUtf8("Parámetros de Inventario");
}

TfrmPreview* TRptParamInv::Print(const QString& indexName)
{
    // indexName is captured by value, so the builder does not depend on the caller's string. The
    // table is opened and put on its first row before the report is returned.
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir los parámetros de inventario"), [indexName] {
        auto report = std::make_unique<TRptParamInv>(indexName);
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
