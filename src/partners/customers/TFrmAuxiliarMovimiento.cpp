/*
 * Shows one customer's journal lines between two dates, with two balances above them. The
 * constructor adds a period panel and a grid to the base pane and ties the lines to the base's
 * customer table. The base's Activar() selects the customer and then calls OpenPaneData(), which
 * filters and opens the lines and works out the balances; ClosePaneData() undoes this. Leaving a
 * date entry only renews the filter.
 */
#include "partners/customers/TFrmAuxiliarMovimiento.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "partners/rules/CustomerAnalysis.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zav {

TFrmAuxiliarMovimiento::TFrmAuxiliarMovimiento(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("FrmAuxiliarMovimiento"), QStringLiteral("Auxiliar de Movimiento"),
                       QSize(591, 372))
{
    const PeriodPanel panel = addPeriodPanel();
    dtpDesde = panel.from;
    dtpHasta = panel.to;
    lblSaldoAnterior = panel.previousBalance;
    lblSaldoActual = panel.currentBalance;

    // The lines follow dtsClientes on CDGOCLI. Activar() narrows that table to one customer, so
    // the grid needs no customer condition in its date filter.
    tblMovimientos = makeTable(QStringLiteral("tblMovimientos"), QStringLiteral("TBLKONTR"), QStringLiteral("CDGOINT"));
    tblMovimientos->setReadOnly(true);
    tblMovimientos->setMasterSource(dtsClientes);
    tblMovimientos->setMasterFields(QStringLiteral("CDGOCLI"));
    tblMovimientos->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 9);
    tblMovimientos->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double, 0, 2);
    // Works out the two fields the table does not store. Parts "RC" and "000123" give the document
    // "RC-000123", nine characters, which just fills the field. Valor is VRDBMVK less VRCRMVK, so
    // 100 and 250 give -150.
    tblMovimientos->onCalcFields = [](data::Dataset& line) {
        const QString document = line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + QLatin1Char('-') +
                                 line.fieldByName(QStringLiteral("CBTEMVK"))->asString();
        line.fieldByName(QStringLiteral("Documento"))->setValue(document);
        line.fieldByName(QStringLiteral("Valor"))
            ->setValue(line.fieldByName(QStringLiteral("VRDBMVK"))->asFloat() -
                       line.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };
    dtsMovimientos = makeSource(tblMovimientos, QStringLiteral("dtsMovimientos"));
    dbgMovimientos = addGrid(QStringLiteral("dbgMovimientos"), dtsMovimientos);
    dbgMovimientos->setColumns({MasterFormKit::Column(QStringLiteral("FECHMVK"), QStringLiteral("Fecha")),
                                MasterFormKit::Column(QStringLiteral("Documento"), QStringLiteral("Documento")),
                                MasterFormKit::Column(QStringLiteral("DESCMVK"), QStringLiteral("Descripción")),
                                MasterFormKit::Column(QStringLiteral("Valor"), QStringLiteral("Valor")),
                                MasterFormKit::Column(QStringLiteral("NITBMVK"), QStringLiteral("Tercero")),
                                MasterFormKit::Column(QStringLiteral("BENEMVK"), QStringLiteral("Beneficiario")),
                                MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"))});

    connect(dtpDesde, &QDateEdit::editingFinished, this, &TFrmAuxiliarMovimiento::ApplyDateFilter);
    connect(dtpHasta, &QDateEdit::editingFinished, this, &TFrmAuxiliarMovimiento::ApplyDateFilter);
}

// Both ends count: a line dated on either day is shown. If "Desde" is later than "Hasta", no line
// matches and the grid is empty.
void TFrmAuxiliarMovimiento::ApplyDateFilter()
{
    // The dates go in as values, never as text of the filter.
    tblMovimientos->setFilter(
        QStringLiteral("FECHMVK >= :desde AND FECHMVK <= :hasta"),
        {{QStringLiteral("desde"), dtpDesde->date()}, {QStringLiteral("hasta"), dtpHasta->date()}});
    tblMovimientos->setFiltered(true);
}

void TFrmAuxiliarMovimiento::OpenPaneData()
{
    // Filtering before opening keeps lines outside the period from showing first.
    ApplyDateFilter();
    OpenTableOrAbort(*tblMovimientos);
    showAmounts(*tblMovimientos, {QStringLiteral("Valor")});
    data::Connection& local = *dmGlobal->AdsLocal();
    // The balances rest on the parameters and today's date, not on the two date entries, so
    // changing an entry leaves them as they are.
    const CustomerPanePeriod period = CustomerPanePeriodOf(gParams, QDate::currentDate());
    lblSaldoAnterior->setText(valueText(CustomerHistoryBalance(local, customerCode(), period.openingColumn)));
    lblSaldoActual->setText(
        valueText(AgeCustomerDocuments(local, customerCode(), period.currentColumn, period.referenceDay).total()));
}

// Activar() also calls this before the first opening and after a failed one. Clearing the labels
// keeps one customer's balances from standing beside another's name.
void TFrmAuxiliarMovimiento::ClosePaneData()
{
    tblMovimientos->close();
    lblSaldoAnterior->clear();
    lblSaldoActual->clear();
}

} // namespace zav
