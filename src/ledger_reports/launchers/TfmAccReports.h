#pragma once
// "Reportes Contabilidad": every general-ledger report from one list, with
// the options dialog's panels on the right. The processed movement and the
// auxiliary books read every line of their dates (no closing-movement rule;
// the book straight from the line table, without day totals), the trial
// balance prints every account of its level, and the window stays open
// after each report.
#include "ledger_reports/launchers/LedgerReportPanels.h"

class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zav {

class TfmAccReports : public LedgerReportPanels
{
    Q_OBJECT
public:
    // The list's positions.
    enum Report
    {
        PlanCuentas,
        ComprobantesValidos,
        MovimientoProcesado,
        AnexosBalance,
        PagosTerceros,
        LibrosAuxiliares,
        FoliosLibros,
        LibrosLegales,
        EstadosFinancieros,
        BalanceComprobacion,
        ComprobanteDiario,
        ListadoDocumentos,
    };

    explicit TfmAccReports(QWidget* owner = nullptr);

    Report currentReport() const;
    void setReport(Report report);

    // "Ver Reporte", "Imprimir Reporte", "View Report": runs the chosen
    // report; the window stays open whatever came of it.
    void tbReportClick();
    // What the last run came to (tests).
    Outcome lastOutcome() const { return m_lastOutcome; }

    QWidget* Panel1 = nullptr;
    RadioGroup rgrOptionReport;
    QToolBar* tlbReportes = nullptr;
    QToolButton* tbReport = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbExit = nullptr;
    QMenu* popReport = nullptr;
    QStatusBar* stbEstado = nullptr;

protected:
    void choicesChanged() override;

private:
    // Shows the chosen report's panels.
    void rgrOptionReportClick();
    Outcome runReport(Report report);

    Outcome m_lastOutcome = Outcome::Stayed;
};

} // namespace zav
