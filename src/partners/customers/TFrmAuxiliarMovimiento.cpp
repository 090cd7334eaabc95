#include "partners/customers/TFrmAuxiliarMovimiento.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "partners/rules/CustomerAnalysis.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"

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

    const Journal journal = journalGrid(this);
    tblMovimientos = journal.table;
    dtsMovimientos = journal.source;
    dbgMovimientos = journal.grid;
    body()->addWidget(dbgMovimientos, 1);

    connect(dtpDesde, &ui::DateEdit::dateChanged, this, &TFrmAuxiliarMovimiento::ApplyDateFilter);
    connect(dtpHasta, &ui::DateEdit::dateChanged, this, &TFrmAuxiliarMovimiento::ApplyDateFilter);
}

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
    ApplyDateFilter();
    OpenTableOrAbort(*tblMovimientos);
    showAmounts(*tblMovimientos, {QStringLiteral("Valor")});
    data::Connection& local = *dmGlobal->AdsLocal();
    const CustomerPanePeriod period = CustomerPanePeriodOf(gParams, QDate::currentDate());
    lblSaldoAnterior->setText(valueText(CustomerHistoryBalance(local, customerCode(), period.openingColumn)));
    lblSaldoActual->setText(
        valueText(AgeCustomerDocuments(local, customerCode(), period.currentColumn, period.referenceDay).total()));
}

void TFrmAuxiliarMovimiento::ClosePaneData()
{
    tblMovimientos->close();
    lblSaldoAnterior->clear();
    lblSaldoActual->clear();
}

} // namespace zav
