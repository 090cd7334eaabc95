/*
 * Lists the withholding concepts from the global connection, set up entirely in the constructor.
 */
#include "ledger/masters/TrptConcRetef.h"

#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportDataText.h"

namespace zav {

TrptConcRetef::TrptConcRetef(const QString& indexName)
    : MasterListing(dmGlobal ? dmGlobal->AdsGlobal() : nullptr, QStringLiteral("ZavRetef"),
                    QStringLiteral("Conceptos Retención en la Fuente"))
{
    setOrder(indexName);
    addColumn(QStringLiteral("Código"), QStringLiteral("CDGORET"), 25);
    addColumn(QStringLiteral("Descripción"), QStringLiteral("DESCRET"), 80);
    // The column is kept to give it two decimals, fewer than the six shown in the editing window.
    auto* percent = addColumn(QStringLiteral("Porcentaje"), QStringLiteral("PORCENT"), 30);
    percent->setDisplayFormat(QStringLiteral("##,##0.00%"));
    percent->setAlignment(Qt::AlignRight);
}

} // namespace zav
