#include "frame/admin/TrptTasaCambio.h"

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

TrptTasaCambio::TrptTasaCambio(QObject* owner)
    : TfmMaestroReporte(owner), m_table(std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr)),
      m_source(std::make_unique<DatasetReportSource>(m_table.get()))
{
    setObjectName(QStringLiteral("rptTasaCambio"));
    m_table->setTableName(QStringLiteral("TBLTASAS"));
    m_table->setIndexName(QStringLiteral("FECHA"));
    qrlTitulo->setCaption(QStringLiteral("Tasa de Cambio"));
    Reporte().setDataSource(m_source.get());
    ColumnHeaderBand1->addLabel(QRectF(10, 0, 30, 5), QStringLiteral("FECHA"));
    ColumnHeaderBand1->addLabel(QRectF(60, 0, 40, 5), QStringLiteral("VALOR CAMBIO"))->setAlignment(Qt::AlignRight);
    DetailBand1->addDataText(QRectF(10, 0, 30, 5), QStringLiteral("FECHA"));
    auto* rate = DetailBand1->addDataText(QRectF(60, 0, 40, 5), QStringLiteral("CAMBIO"));
    rate->setDisplayFormat(gParams.ValueFormat);
    rate->setAlignment(Qt::AlignRight);

    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_source.get());
    report::ReportBand* heading = text.addBand(BandKind::Title, 2);
    heading->addLabel(report::TextReport::cell(0, 20), QStringLiteral("TASA DE CAMBIO"));
    report::ReportBand* columns = text.addBand(BandKind::ColumnHeader, 1);
    columns->addLabel(report::TextReport::cell(0, 0, 10), QStringLiteral("FECHA"));
    columns->addLabel(report::TextReport::cell(0, 14, 20), QStringLiteral("VALOR CAMBIO"));
    report::ReportBand* line = text.addBand(BandKind::Detail, 1);
    line->addDataText(report::TextReport::cell(0, 0, 10), QStringLiteral("FECHA"));
    auto* textRate = line->addDataText(report::TextReport::cell(0, 14, 20), QStringLiteral("CAMBIO"));
    textRate->setDisplayFormat(gParams.ValueFormat);
    textRate->setAlignment(Qt::AlignRight);
}

TrptTasaCambio::~TrptTasaCambio() = default;

void TrptTasaCambio::OpenReportTable()
{
    // The dates of the working period, as bound values.
    m_table->setFilter(QStringLiteral("FECHA >= :desde AND FECHA <= :hasta"),
                       {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    m_table->setFiltered(true);
    if (m_table->active())
        m_table->refresh();
    else
        OpenTableOrAbort(*m_table);
}

void TrptTasaCambio::ReporteBeforePrint(report::ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    OpenReportTable();
}

} // namespace zav
