/*
 * Builds a company listing in which each company is followed by its fiscal years, laid out once
 * for the graphic report and once for its text twin. The years table is a detail of the company
 * table through a data source, and one report source over it feeds the year bands of both layouts.
 * Tables are linked and bands placed in the constructor, while the years table is opened only when
 * printing starts.
 */
#include "frame/admin/TrptEmpresas.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/DatasetReportSource.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

namespace {

data::Connection* installation()
{
    // Null when there is no global data module; the listing is then still built, with both tables
    // lacking a connection.
    return dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
}

} // namespace

TrptEmpresas::TrptEmpresas(QObject* owner)
    : MasterListing(installation(), QStringLiteral("zavempre"), QStringLiteral("Empresas")),
      m_annos(std::make_unique<data::Table>(installation()))
{
    setParent(owner);
    setObjectName(QStringLiteral("rptEmpresas"));
    m_dsEmpresas = new data::DataSource(&table(), this);
    m_annos->setTableName(QStringLiteral("ZavEjerc"));
    // The index and the master field are both CODI_EMPRE, so the years shown are those of the
    // company row being printed.
    m_annos->setIndexName(QStringLiteral("CODI_EMPRE"));
    m_annos->setMasterSource(m_dsEmpresas);
    m_annos->setMasterFields(QStringLiteral("CODI_EMPRE"));
    m_yearSource = std::make_unique<DatasetReportSource>(m_annos.get());

    setTextTitleAt(30);
    addColumnAt(QString::fromUtf8("Código"), QStringLiteral("CODI_EMPRE"), 0, 25, 0, 8);
    addColumnAt(QStringLiteral("Razon Social"), QStringLiteral("EMPRESA"), 27, 100, 9, 50);
    addColumnAt(QStringLiteral("N.I.T."), QStringLiteral("NITEMPR"), 140, 50, 60, 20);

    // Under each company, the heading of its years and one line a year.
    DetailBand1->setHeight(11);
    // The headings run from 6 to 11, the full band height, so the first year follows directly
    // below them.
    DetailBand1->addLabel(QRectF(30, 6, 20, 5), QString::fromUtf8("Año"));
    DetailBand1->addLabel(QRectF(55, 6, 40, 5), QStringLiteral("Moneda"));
    report::ReportBand* years = Reporte().addSubDetail(DetailBand1, m_yearSource.get(), 5);
    years->addDataText(QRectF(30, 0, 20, 5), QStringLiteral("YEAR"));
    years->addDataText(QRectF(55, 0, 40, 5), QStringLiteral("DMONPRI"));

    report::ReportBand* line = textDetail();
    line->setHeight(2);
    line->addLabel(report::TextReport::cell(1, 10, 6), QString::fromUtf8("Año"));
    line->addLabel(report::TextReport::cell(1, 18, 15), QStringLiteral("Moneda"));
    report::ReportBand* textYears = Rpt_Texto().addSubDetail(line, m_yearSource.get(), 1);
    textYears->addDataText(report::TextReport::cell(0, 10, 6), QStringLiteral("YEAR"));
    textYears->addDataText(report::TextReport::cell(0, 18, 15), QStringLiteral("DMONPRI"));
}

TrptEmpresas::~TrptEmpresas() = default;

void TrptEmpresas::ReporteBeforePrint(report::ReportContext& context)
{
    MasterListing::ReporteBeforePrint(context);
    // On a second print the table is already open and is kept, not opened again.
    if (!m_annos->active())
        OpenTableOrAbort(*m_annos);
}

} // namespace zav
