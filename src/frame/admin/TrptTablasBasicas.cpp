/*
 * Lists the code and name of TBLPARMX rows in code order, over the local connection, and supplies
 * the heading lines of the text twin. The base receives an empty title, so the heading takes
 * whatever caption qrlTitulo holds when it is asked for.
 */
#include "frame/admin/TrptTablasBasicas.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/report/ReportLabel.h"

namespace zav {

TrptTablasBasicas::TrptTablasBasicas(QObject* owner)
    : MasterListing(dmGlobal ? dmGlobal->AdsLocal() : nullptr, QStringLiteral("TBLPARMX"), QString())
{
    setParent(owner);
    setObjectName(QStringLiteral("rptTablasBasicas"));
    setOrder(QStringLiteral("CDGOPMX"));
    addColumnAt(QStringLiteral("CODIGO"), QStringLiteral("CDGOPMX"), 10, 30, 0, 10);
    addColumnAt(QStringLiteral("NOMBRE"), QStringLiteral("NOMBPMX"), 45, 100, 12, 40);
}

TrptTablasBasicas::~TrptTablasBasicas() = default;

QStringList TrptTablasBasicas::TextHeading() const
{
    // The cut-off date is written day first, so 5 March 2024 gives "Fecha Corte 05/03/2024".
    return {gParams.CompanyName,
            QStringLiteral("Fecha Corte ") + gParams.CutOffDate.toString(QStringLiteral("dd/MM/yyyy")),
            qrlTitulo->caption()};
}

} // namespace zav
