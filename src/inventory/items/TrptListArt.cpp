/*
 * Prints the article listing from a work table and lets the user have that table built again.
 * Print opens the table, moves to its first row, hands the report to a preview and then calls
 * OfferRebuild, so the preview is made from the rows already there. OfferRebuild picks its
 * question by whether the table is empty and fills it through ItemList when the answer is Yes. The
 * report and the builder both work on the local connection of dmGlobal.
 */
#include "inventory/items/TrptListArt.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "inventory/rules/ItemListTable.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataText.h"

#include <QCoreApplication>

namespace zav {

namespace {

const QString kRebuildQuestion = QString::fromUtf8(
    "Este proceso se debe generar únicamente si se han \n\refectuado cambios en sus artículos. Recuerde que el "
    "\n\rproceso puede demorar varios minutos dependiendo \n\rde la cantidad de articulos y la velocidad de la "
    "\n\rmáquina. Generar nuevamente los datos del reporte ?");
const QString kBuildQuestion = QString::fromUtf8(
    "Este proceso generará los datos para el reporte.\n\rEl proceso puede demorar varios minutos dependiendo "
    "\n\rde la cantidad de articulos y la velocidad de la \n\rmáquina. Generar el reporte ?");

bool ask(const QString& question)
{
    return Dialogs::message(MsgIcon::Question, question, Yes | No, QStringLiteral("Confirmar")) == Yes;
}

} // namespace

TrptListArt::TrptListArt()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLARTRP"), Title())
{
    setObjectName(QStringLiteral("rptListArt"));
    // No order: the table's physical order is the tree order.
    Reporte().setTag(1);
    addColumn(QStringLiteral("CODIGO"), QStringLiteral("CDGOINV"), 35);
    addColumn(QStringLiteral("DESCRIPCION"), QStringLiteral("DESCMIN"), 90);
    addColumn(QStringLiteral("NIVEL"), QStringLiteral("NIVEMIN"), 15)->setAlignment(Qt::AlignHCenter);
    addColumn(QStringLiteral("COD. DEP"), QStringLiteral("DEPDMIN"), 35);
}

QString TrptListArt::Title()
{
    return QStringLiteral("Listado de Articulos");
}

// Refusing the first build shows a message, because the listing then has no rows; refusing a
// rebuild returns silently, since the old rows remain. Both refusals return false.
bool TrptListArt::OfferRebuild(const std::function<void(qint64, qint64)>& progress)
{
    data::Connection& connection = *dmGlobal->AdsLocal();
    if (ItemList::ItemListTableIsEmpty(connection)) {
        if (!ask(kBuildQuestion)) {
            Dialogs::info(QStringLiteral("No se ha generado el reporte"));
            return false;
        }
    } else if (!ask(kRebuildQuestion)) {
        return false;
    }
    // User input is held back during the build, so no click or key can start another command
    // halfway through. The progress callback is optional and is tested before each call.
    ItemList::BuildItemListTable(connection, [&](qint64 done, qint64 total) {
        if (progress)
            progress(done, total);
        // The window stays responsive while the rows are written.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    return true;
}

TfrmPreview* TrptListArt::Print()
{
    return RunPreviewCommand(Title(), QStringLiteral("Error al imprimir el listado de artículos"), []() {
        auto report = std::make_unique<TrptListArt>();
        OpenTableOrAbort(report->table());
        report->table().first();
        // Ownership moves to the preview here, so report must not be used afterwards.
        TfrmPreview* preview = PreviewAndKeep(std::move(report));
        OfferRebuild();
        return preview;
    });
}

} // namespace zav
