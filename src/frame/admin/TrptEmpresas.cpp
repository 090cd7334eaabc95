#include "frame/admin/TrptEmpresas.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DatasetReportSource.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using report::BandKind;

TrptEmpresas::TrptEmpresas(QObject* owner) : TfmMaestroReporte(owner)
{
    setObjectName(QStringLiteral("rptEmpresas"));
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    m_empresas = std::make_unique<data::Table>(global);
    m_empresas->setTableName(QStringLiteral("zavempre"));
    m_dsEmpresas = new data::DataSource(m_empresas.get(), this);
    m_annos = std::make_unique<data::Table>(global);
    m_annos->setTableName(QStringLiteral("ZavEjerc"));
    m_annos->setIndexName(QStringLiteral("CODI_EMPRE"));
    m_annos->setMasterSource(m_dsEmpresas);
    m_annos->setMasterFields(QStringLiteral("CODI_EMPRE"));
    m_companySource = std::make_unique<DatasetReportSource>(m_empresas.get());
    m_yearSource = std::make_unique<DatasetReportSource>(m_annos.get());

    qrlTitulo->setCaption(QStringLiteral("Empresas"));
    Reporte().setDataSource(m_companySource.get());
    ColumnHeaderBand1->addLabel(QRectF(0, 0, 25, 5), QString::fromUtf8("Código"));
    ColumnHeaderBand1->addLabel(QRectF(27, 0, 100, 5), QStringLiteral("Razon Social"));
    ColumnHeaderBand1->addLabel(QRectF(140, 0, 50, 5), QStringLiteral("N.I.T."));
    DetailBand1->setHeight(11);
    DetailBand1->addDataText(QRectF(0, 0, 25, 5), QStringLiteral("CODI_EMPRE"));
    DetailBand1->addDataText(QRectF(27, 0, 100, 5), QStringLiteral("EMPRESA"));
    DetailBand1->addDataText(QRectF(140, 0, 50, 5), QStringLiteral("NITEMPR"));
    DetailBand1->addLabel(QRectF(30, 6, 20, 5), QString::fromUtf8("Año"));
    DetailBand1->addLabel(QRectF(55, 6, 40, 5), QStringLiteral("Moneda"));
    report::ReportBand* years = Reporte().addSubDetail(DetailBand1, m_yearSource.get(), 5);
    years->addDataText(QRectF(30, 0, 20, 5), QStringLiteral("YEAR"));
    years->addDataText(QRectF(55, 0, 40, 5), QStringLiteral("DMONPRI"));

    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_companySource.get());
    report::ReportBand* heading = text.addBand(BandKind::Title, 2);
    heading->addLabel(report::TextReport::cell(0, 30), QStringLiteral("EMPRESAS"));
    report::ReportBand* columns = text.addBand(BandKind::ColumnHeader, 1);
    columns->addLabel(report::TextReport::cell(0, 0, 8), QString::fromUtf8("Código"));
    columns->addLabel(report::TextReport::cell(0, 9, 50), QStringLiteral("Razon Social"));
    columns->addLabel(report::TextReport::cell(0, 60, 20), QStringLiteral("N.I.T."));
    report::ReportBand* line = text.addBand(BandKind::Detail, 2);
    line->addDataText(report::TextReport::cell(0, 0, 8), QStringLiteral("CODI_EMPRE"));
    line->addDataText(report::TextReport::cell(0, 9, 50), QStringLiteral("EMPRESA"));
    line->addDataText(report::TextReport::cell(0, 60, 20), QStringLiteral("NITEMPR"));
    line->addLabel(report::TextReport::cell(1, 10, 6), QString::fromUtf8("Año"));
    line->addLabel(report::TextReport::cell(1, 18, 15), QStringLiteral("Moneda"));
    report::ReportBand* textYears = text.addSubDetail(line, m_yearSource.get(), 1);
    textYears->addDataText(report::TextReport::cell(0, 10, 6), QStringLiteral("YEAR"));
    textYears->addDataText(report::TextReport::cell(0, 18, 15), QStringLiteral("DMONPRI"));
}

TrptEmpresas::~TrptEmpresas() = default;

void TrptEmpresas::ReporteBeforePrint(report::ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    if (!m_empresas->active())
        OpenTableOrAbort(*m_empresas);
    if (!m_annos->active())
        OpenTableOrAbort(*m_annos);
}

} // namespace zav
