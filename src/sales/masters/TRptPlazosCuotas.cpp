#include "sales/masters/TRptPlazosCuotas.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

namespace zav {

TRptPlazosCuotas::TRptPlazosCuotas()
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPLAZO"), Title())
{
    setObjectName(QStringLiteral("RptPlazosCuotas"));
    // The listing's own heading is the column titles: no title band and no
    // cut-off date, the company at the foot of the page.
    TitleBand1->setEnabled(false);
    lblFechaCorte->setEnabled(false);
    // The preview's text print runs the twin.
    Reporte().setTag(1);
    addPlacedColumns({{"Código", "CDGOPZO", 0, 20, 0, 6, "CODIGO"},
                      {"Descripción", "DESCPZO", 22, 80, 8, 30, "DESCRIPCION"}});
    const Column days = addColumnAt(QStringLiteral("Intervalo en dias"), QStringLiteral("DIASPZO"), 104, 30, 40, 17);
    days.value->setAlignment(Qt::AlignHCenter);
    days.textValue->setAlignment(Qt::AlignHCenter);
    days.caption->setAlignment(Qt::AlignHCenter);

    // The twin: print date, title and page number on every page.
    setTextTitle(QString());
    setTextTitleAt(0);
    report::TextReport& text = Rpt_Texto();
    // The twin's heading in capitals, put in once the listing has laid its
    // columns for the run.
    const auto laid = text.beforePrint();
    report::ReportLabel* daysHeading = days.textCaption;
    text.setBeforePrint([laid, daysHeading](report::ReportContext& context) {
        if (laid)
            laid(context);
        daysHeading->setCaption(QStringLiteral("INTERVALO EN DIAS"));
    });
    report::ReportBand* header = text.addBand(report::BandKind::PageHeader, 2);
    header->addSystemData(report::TextReport::cell(0, 0, 20), report::SystemDataKind::Date, QStringLiteral("Impreso "));
    header->addLabel(report::TextReport::cell(0, 31, 17), QStringLiteral("INTERVALO EN DIAS"));
    header->addSystemData(report::TextReport::cell(0, 68, 12), report::SystemDataKind::PageNumber,
                          QStringLiteral("Pag "))
        ->setAlignment(Qt::AlignRight);
}

TfrmPreview* TRptPlazosCuotas::Print()
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir los plazos de cuotas"), [] {
        auto report = std::make_unique<TRptPlazosCuotas>();
        OpenTableOrAbort(report->table());
        report->table().first();
        return report;
    });
}

} // namespace zav
