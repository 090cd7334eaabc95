/*
 * Lists the warehouses of TBLPARWH, one block to a record, laid out once on the paper band and
 * once on the text band. Both layouts draw on the same captions and stock fields, and
 * InventoryAccountBlocks adds the account part to each and returns the height it took. Print opens
 * the table and goes to its first record before the report is previewed.
 */
#include "inventory/items/TrptBodegas.h"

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

// Without dmGlobal the listing gets a null connection rather than reading through a null pointer.
TrptBodegas::TrptBodegas()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARWH"), Title())
{
    setObjectName(QStringLiteral("rptBodegas"));
    setOrder(QStringLiteral("CDGOWHS"));
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    setTextTitle(QStringLiteral("LISTADO DE BODEGAS"));

    // Filled by position: the stock heading with its three captions, the heading of the other
    // accounts, the three VAT kinds, then the four account families.
    const InventoryAccountBlocks::Captions captions{
        QStringLiteral("CUENTAS INVENTARIOS"),
        {QStringLiteral("INV. FISICO"), QStringLiteral("MCIA. EN CONSIGNACION (CLIENTES)"),
         QStringLiteral("MCIA. RECIBIDA EN CONSIGNACION (PROVEEDORES)")},
        QStringLiteral("OTRAS CUENTAS"),
        {QStringLiteral("GRAVADAS"), QStringLiteral("EXENTAS"), QStringLiteral("EXCLUIDAS")},
        {QStringLiteral("VENTAS:"), QStringLiteral("DESCUENTOS"), QStringLiteral("DEVOLUCIONES"),
         QStringLiteral("COSTOS DE VENTA")}};
    // In the order of the three stock captions above: CDGOCTA prints under INV. FISICO, CTAINVC
    // under the customers' consignment and CTAINRC under the suppliers'.
    const QStringList stock{QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC"), QStringLiteral("CTAINRC")};

    report::ReportBand* block = DetailBand1;
    block->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("CODIGO"));
    block->addDataText(QRectF(22, 0, 15, 5), QStringLiteral("CDGOWHS"));
    block->addLabel(QRectF(40, 0, 20, 5), QStringLiteral("NOMBRE"));
    block->addDataText(QRectF(62, 0, 70, 5), QStringLiteral("NOMBWHS"));
    block->addLabel(QRectF(0, 5, 30, 5), QStringLiteral("LOCALIZACION"));
    block->addDataText(QRectF(32, 5, 100, 5), QStringLiteral("LOCALWHS"));
    // The two rows above end at 10, the accounts start at 12 and 4 are left below them. Accounts
    // taking 60 would make a block of 76.
    block->setHeight(12 + InventoryAccountBlocks::AddToPaper(block, 12, captions, stock) + 4);

    using report::TextReport;
    report::ReportBand* line = textDetail();
    line->addLabel(TextReport::cell(0, 0, 6), QStringLiteral("CODIGO"));
    line->addDataText(TextReport::cell(0, 8, 2), QStringLiteral("CDGOWHS"));
    line->addLabel(TextReport::cell(0, 12, 6), QStringLiteral("NOMBRE"));
    line->addDataText(TextReport::cell(0, 20, 25), QStringLiteral("NOMBWHS"));
    line->addLabel(TextReport::cell(1, 0, 12), QStringLiteral("LOCALIZACION"));
    line->addDataText(TextReport::cell(1, 14, 35), QStringLiteral("LOCALWHS"));
    line->setHeight(2 + InventoryAccountBlocks::AddToText(line, 2, captions, stock) + 1);
}

QString TrptBodegas::Title()
{
    return QStringLiteral("Listado de Bodegas");
}

TfrmPreview* TrptBodegas::Print()
{
    // The report is built inside the function handed over, so its table is opened when
    // PreviewCommand calls it and not before.
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir las bodegas"), [] {
        auto report = std::make_unique<TrptBodegas>();
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
