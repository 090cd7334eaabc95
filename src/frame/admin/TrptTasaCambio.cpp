#include "frame/admin/TrptTasaCambio.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Table.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"

namespace zav {

TrptTasaCambio::TrptTasaCambio(QObject* owner)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLTASAS"),
                    QStringLiteral("Tasa de Cambio"))
{
    setParent(owner);
    setObjectName(QStringLiteral("rptTasaCambio"));
    setOrder(QStringLiteral("FECHA"));
    setTextTitleAt(20);
    addColumnAt(QStringLiteral("FECHA"), QStringLiteral("FECHA"), 10, 30, 0, 10);
    // The rate in the value format, to the right; its twin heading stays on the left.
    const Column rate = addColumnAt(QStringLiteral("VALOR CAMBIO"), QStringLiteral("CAMBIO"), 60, 40, 14, 20);
    rate.caption->setAlignment(Qt::AlignRight);
    for (report::ReportDataText* value : {rate.value, rate.textValue}) {
        value->setDisplayFormat(gParams.ValueFormat);
        value->setAlignment(Qt::AlignRight);
    }
}

TrptTasaCambio::~TrptTasaCambio() = default;

void TrptTasaCambio::OpenReportTable()
{
    // The dates of the working period, as bound values.
    data::Table& rates = table();
    rates.setFilter(QStringLiteral("FECHA >= :desde AND FECHA <= :hasta"),
                    {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    rates.setFiltered(true);
    if (rates.active())
        rates.refresh();
    else
        OpenTableOrAbort(rates);
}

void TrptTasaCambio::ReporteBeforePrint(report::ReportContext& context)
{
    // Filtered and read again first, so the base finds the table open.
    OpenReportTable();
    MasterListing::ReporteBeforePrint(context);
}

} // namespace zav
