#include "frame/admin/TrptTablasBasicas.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DatasetReportSource.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using report::BandKind;

TrptTablasBasicas::TrptTablasBasicas(QObject* owner)
    : TfmMaestroReporte(owner), m_table(std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr)),
      m_source(std::make_unique<DatasetReportSource>(m_table.get()))
{
    setObjectName(QStringLiteral("rptTablasBasicas"));
    m_table->setTableName(QStringLiteral("TBLPARMX"));
    m_table->setIndexName(QStringLiteral("CDGOPMX"));
    Reporte().setDataSource(m_source.get());
    ColumnHeaderBand1->addLabel(QRectF(10, 0, 30, 5), QStringLiteral("CODIGO"));
    ColumnHeaderBand1->addLabel(QRectF(45, 0, 100, 5), QStringLiteral("NOMBRE"));
    DetailBand1->addDataText(QRectF(10, 0, 30, 5), QStringLiteral("CDGOPMX"));
    DetailBand1->addDataText(QRectF(45, 0, 100, 5), QStringLiteral("NOMBPMX"));

    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_source.get());
    report::ReportBand* heading = text.addBand(BandKind::Title, 3);
    auto* company = heading->addLabel(report::TextReport::cell(0, 0), QString());
    auto* cutOff = heading->addLabel(report::TextReport::cell(1, 0), QString());
    auto* title = heading->addLabel(report::TextReport::cell(2, 0), QString());
    // The company, the cut-off date and the caller's title reach the text
    // twin when it prints.
    text.setBeforePrint([this, company, cutOff, title](report::ReportContext&) {
        company->setCaption(gParams.CompanyName);
        cutOff->setCaption(QStringLiteral("Fecha Corte ") + gParams.CutOffDate.toString(QStringLiteral("dd/MM/yyyy")));
        title->setCaption(qrlTitulo->caption());
        if (!m_table->active())
            OpenTableOrAbort(*m_table);
    });
    report::ReportBand* columns = text.addBand(BandKind::ColumnHeader, 1);
    columns->addLabel(report::TextReport::cell(0, 0, 10), QStringLiteral("CODIGO"));
    columns->addLabel(report::TextReport::cell(0, 12, 40), QStringLiteral("NOMBRE"));
    report::ReportBand* line = text.addBand(BandKind::Detail, 1);
    line->addDataText(report::TextReport::cell(0, 0, 10), QStringLiteral("CDGOPMX"));
    line->addDataText(report::TextReport::cell(0, 12, 40), QStringLiteral("NOMBPMX"));
}

TrptTablasBasicas::~TrptTablasBasicas() = default;

void TrptTablasBasicas::ReporteBeforePrint(report::ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    if (!m_table->active())
        OpenTableOrAbort(*m_table);
}

} // namespace zav
