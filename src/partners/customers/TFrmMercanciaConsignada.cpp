/*
 * Lists consignment lines through a query that takes the customer and the session's period as
 * parameters. The query has no link to the customer row, so a new customer shows only after
 * OpenPaneData has set the parameters and opened it again. Item descriptions come by lookup from
 * tblArticulos, which is opened once and stays open between customers. The unit and value columns
 * depend on the cut-off date, so the grid's columns are set at each successful opening and not in
 * the constructor.
 */
#include "partners/customers/TFrmMercanciaConsignada.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDisplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace zav {

namespace {

// The units and value columns at the cut-off: the next month's openings,
// the final balances for a December cut-off (the lines have no closing
// period columns).
QString consignedColumn(const QString& stem, const QString& finalColumn)
{
    // An unset cut-off date counts as December and so gives finalColumn.
    return PendingColumnForMonth(stem, finalColumn, gParams.CutOffDate.isValid() ? gParams.CutOffDate.month() : 12);
}

} // namespace

TFrmMercanciaConsignada::TFrmMercanciaConsignada(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("FrmMercanciaConsignada"), QStringLiteral("Mercancia Consignada"),
                       QSize(560, 330))
{
    std::tie(lblDesde, lblHasta) = addPeriodLabels();

    // Made before the query, because the DESCMIN lookup below takes this table as its source.
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    qryConsignados = makeQuery(QStringLiteral("qryConsignados"));
    // BETWEEN includes both ends, so lines dated on the first and last day of the period are
    // listed.
    qryConsignados->setSql(QStringLiteral("SELECT * FROM TBLPDCIT WHERE CDGOCTA <> '' AND SALDOU <> 0 "
                                          "AND FECHDCT BETWEEN :FchaIni AND :FchaFin AND CDGOCLI = :Cliente"));
    qryConsignados->addLookupField(QStringLiteral("DESCMIN"), data::FieldType::Character, 50, QStringLiteral("CDGOINV"),
                                   tblArticulos, QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"));
    qryConsignados->addCalculatedField(QStringLiteral("CostoUnit"), data::FieldType::Double, 0, 2);
    // The cost is worked out on SALDOU and SALDOV whatever the cut-off: 10 units worth 2500 give
    // 250. Zero units give a null value, so the cell stays blank and nothing is divided by zero.
    // When the grid shows another month's columns, the cost need not equal VALOR divided by
    // CANTIDAD.
    qryConsignados->onCalcFields = [](data::Dataset& lines) {
        const double units = lines.fieldByName(QStringLiteral("SALDOU"))->asFloat();
        const double value = lines.fieldByName(QStringLiteral("SALDOV"))->asFloat();
        lines.fieldByName(QStringLiteral("CostoUnit"))->setValue(units != 0 ? QVariant(value / units) : QVariant());
    };
    dtsConsignados = makeSource(qryConsignados, QStringLiteral("dtsConsignados"));
    dbgConsignados = addGrid(QStringLiteral("dbgConsignados"), dtsConsignados);
}

void TFrmMercanciaConsignada::OpenPaneData()
{
    HourglassCursor hourglass;
    const QString pattern = ui::FieldDisplay::datePattern();
    lblDesde->setText(gParams.PeriodStart.toString(pattern));
    lblHasta->setText(gParams.PeriodEnd.toString(pattern));
    // Must be open before the query, whose rows look their description up here.
    if (!tblArticulos->active())
        OpenTableOrAbort(*tblArticulos);
    // Set before each open, since customerCode() and the session's dates may have changed since
    // the last one.
    qryConsignados->setParams({{QStringLiteral("FchaIni"), gParams.PeriodStart},
                               {QStringLiteral("FchaFin"), gParams.PeriodEnd},
                               {QStringLiteral("Cliente"), customerCode()}});
    try {
        qryConsignados->open();
    } catch (const data::DataError& e) {
        // An empty list would read as "nothing on consignment": say why it
        // is empty instead.
        Dialogs::error(QStringLiteral("No se pudo consultar la mercancía consignada: ") + e.message());
        // With the query not open there are no fields to format, so the rest is skipped and the
        // grid keeps its former columns.
        return;
    }
    // The same two names serve the formats and the grid columns below, so what is shown and what
    // is formatted cannot drift apart.
    const QString units = consignedColumn(QStringLiteral("SANU"), QStringLiteral("SALDOU"));
    const QString value = consignedColumn(QStringLiteral("SANV"), QStringLiteral("SALDOV"));
    showAmounts(*qryConsignados, {value, QStringLiteral("CostoUnit")}, {units});
    dbgConsignados->setColumns({MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("CODIGO")),
                                MasterFormKit::Column(QStringLiteral("DESCMIN"), QStringLiteral("DESCRIPCION")),
                                MasterFormKit::Column(units, QStringLiteral("CANTIDAD")),
                                MasterFormKit::Column(value, QStringLiteral("VALOR")),
                                MasterFormKit::Column(QStringLiteral("CostoUnit"), QStringLiteral("COSTO UNIT."))});
}

// The period labels stay, as they show the session's dates and nothing of the customer;
// tblArticulos stays open for the next one.
void TFrmMercanciaConsignada::ClosePaneData()
{
    qryConsignados->close();
}

} // namespace zav
