#include "ledger/vouchers/TRptNotaContabMnvRango.h"

#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/DraftPrintMode.h"
#include "ledger/vouchers/TrptNotaContabMnv.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportGroup.h"

namespace zav {

using namespace report;

namespace {

// The headers of the range with their lines, one row per line. The key is
// concatenated in the engine's own spelling (its parts come too, for the
// form prints them apart); the rows come by date and then
// by document, so that two documents of one day never mix their lines
// inside one group.
QString rangeSql(const data::Dialect& d)
{
    const QString numero =
        d.concat(d.concat(QStringLiteral("A.FNTEDCT"), QStringLiteral("A.PREFDCT")), QStringLiteral("A.CBTEDCT"));
    return QStringLiteral("SELECT A.DESCDCT, A.FECHDCT, ") + numero +
           QStringLiteral(" AS Numero, B.CDGOCTA, B.DESCMVK, B.VRDBMVK, B.VRCRMVK,"
                          " A.FNTEDCT, A.PREFDCT, A.CBTEDCT"
                          " FROM TBLKONDC A, TBLKONTR B"
                          " WHERE A.FNTEDCT = B.FNTEMVK AND A.PREFDCT = B.PREFMVK AND A.CBTEDCT = B.CBTEMVK"
                          " AND A.FNTEDCT = :Fuente AND A.CBTEDCT >= :CbteIni AND A.CBTEDCT <= :CbteFin"
                          " ORDER BY 2, 3, B.") +
           data::Dialect::recnoColumn();
}

} // namespace

TRptNotaContabMnvRango::TRptNotaContabMnvRango(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner)
{
    setObjectName(QStringLiteral("rptNotaContabMnvRango"));
    qryReport = new data::Query(companyYear);
    qryReport->setName(QStringLiteral("qryReport"));
    qryReport->setSql(rangeSql(companyYear->store()->dialect()));
    TrptNotaContabMnv::AddCalculatedFields(*qryReport, false);
    m_source = std::make_unique<DatasetReportSource>(qryReport);

    Report& r = Reporte();
    r.setDataSource(m_source.get());
    const double width = sheetWidthMm();
    ReportBand* lines = r.addBand(BandKind::Detail, 5);
    lines->setName(QStringLiteral("qrbDetalle"));
    TrptNotaContabMnv::LayLine(lines, width);
    grpNumero = r.addGroup(lines, QStringLiteral("Numero"));
    qrbEncabezado = r.addGroupHeader(grpNumero, 40);
    qrbEncabezado->setName(QStringLiteral("qrbEncabezado"));
    // One form of the stationery per document.
    qrbEncabezado->setForceNewPage(true);
    TrptNotaContabMnv::LayHeader(qrbEncabezado, width);
}

TRptNotaContabMnvRango::~TRptNotaContabMnvRango()
{
    delete qryReport;
}

void TRptNotaContabMnvRango::SetRange(const QString& source, const QString& first, const QString& last)
{
    qryReport->close();
    qryReport->bind(QStringLiteral("Fuente"), source);
    qryReport->bind(QStringLiteral("CbteIni"), first);
    qryReport->bind(QStringLiteral("CbteFin"), last);
}

void TRptNotaContabMnvRango::OpenDatasets()
{
    if (!qryReport->active())
        OpenTableOrAbort(*qryReport);
}

void TRptNotaContabMnvRango::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

} // namespace zav
