/*
 * Turns the treasury report window it derives from into one with three carrier reports. The
 * constructor renames the inherited option buttons and the code field, FormCreate opens the
 * carrier table before the base sets the window up, and launch builds the report of the chosen
 * button from the date range. Button ids, the list of names and TransportReport share one order, 0
 * to 2, so a change to one needs the same in the others.
 */
#include "sales_reports/dispatch/TfmTransReport.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/ControlUtils.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/dispatch/TrptTransporte.h"
#include "sales_reports/rules/TransportReports.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zav {

TfmTransReport::TfmTransReport(QWidget* owner) : TfmTessReports(owner)
{
    setObjectName(QStringLiteral("fmTransReport"));
    setWindowTitle(QStringLiteral("Reportes Transportadora"));
    tblTrasp = makeTable(QStringLiteral("tblTrasp"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTrasp->setReadOnly(true);
    dtsTrasp = makeSource(tblTrasp, QStringLiteral("dtsTrasp"));
    dtsTrasp->setAutoEdit(false);

    // Three reports of the carriers in place of the treasury's.
    const char* const names[] = {"Inconsistencias Conciliacion", "Seguros", "Facturas No Despachadas"};
    const QList<QAbstractButton*> buttons = grpOptionReport->buttons();
    for (QAbstractButton* button : buttons) {
        // The loop runs over a copy of the group's list, so deleting a button does not disturb it.
        // Ids 0 to 2 get new captions; a button with another id leaves the group before it is
        // deleted.
        const int id = grpOptionReport->id(button);
        if (id >= 0 && id < 3) {
            button->setText(QString::fromUtf8(names[id]));
        } else {
            grpOptionReport->removeButton(button);
            delete button;
        }
    }
    // The code field takes a carrier.
    edtFuente->setMaxLength(10);
    edtFuente->setObjectName(QStringLiteral("edtTransportador"));
    if (auto* caption = pnlFuente->findChild<QLabel*>())
        caption->setText(QStringLiteral("Transportador"));
    spbFuente->setToolTip(QStringLiteral("Buscar Transportador"));
}

bool TfmTransReport::FormCreate()
{
    if (!OpenedForWindow([&] { OpenTableOrAbort(*tblTrasp); }))
        return false;
    if (!TfmTessReports::FormCreate())
        return false;
    // setChecked does not emit clicked, so the handler is called directly to bring the panels into
    // the first report's state.
    grpOptionReport->button(InconsistenciasConciliacion)->setChecked(true);
    rgrOptionReportClick();
    return true;
}

// All three reports show both panels. Clearing the field keeps a carrier chosen for one report
// from carrying over to the next.
void TfmTransReport::rgrOptionReportClick()
{
    pnlFechas->setVisible(true);
    pnlFuente->setVisible(true);
    edtFuente->clear();
}

void TfmTransReport::spbFuenteClick()
{
    // The search starts from the first carrier, not from the row an earlier search left.
    if (tblTrasp->active())
        tblTrasp->first();
    lookUp(edtFuente, {tblTrasp,
                       dtsTrasp,
                       QStringLiteral("CODITRA"),
                       QStringLiteral("NOMBTRA"),
                       {QStringLiteral("TRANSPORTADOR"), QStringLiteral("NOMBRE")},
                       QStringLiteral("Seleccione un Tranportador"),
                       false});
}

TfrmPreview* TfmTransReport::launch(int index)
{
    const QDate from = dtpFechaIni->date();
    const QDate to = dtpFechaFin->date();
    // A new range is a new report: each run is made afresh.
    const auto run = [](std::unique_ptr<GroupedReport> report) {
        // Ownership of the report passes to Run, and the preview it returns is what launch gives
        // back.
        return GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte\n"), false);
    };
    switch (index) {
    case InconsistenciasConciliacion: {
        const QString carrier = edtFuente->text().trimmed();
        // Only this report needs a carrier; the other two get just the dates, whatever the field
        // holds. A null result means there is no preview to show.
        if (carrier.isEmpty()) {
            Dialogs::warning(TransportReports::kNoCarrierMessage);
            return nullptr;
        }
        return run(std::make_unique<TRptTransDif>(carrier, from, to));
    }
    case Seguros:
        return run(std::make_unique<TRptSeguTransp>(from, to));
    case FacturasNoDespachadas:
        return run(std::make_unique<TRptFactNoDesp>(from, to));
    default:
        return nullptr;
    }
}

} // namespace zav
