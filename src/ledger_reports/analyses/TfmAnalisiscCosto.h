#pragma once
// "Análisis Por Cuenta/C. Costo": ranges of accounts and cost centres and a
// date range; the grid shows the lines with a cost centre, the report
// groups them by account and centre with the centres' balances.
#include "frame/prints/TfmReportLauncher.h"

class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
class DBGrid;
} // namespace ui

class TfrmPreview;

class TfmAnalisiscCosto : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmAnalisiscCosto(QWidget* owner = nullptr);
    bool Create();

    // The grid of the lines in the ranges and dates.
    void btnGridClick();
    // "Ver reporte"; nullptr when nothing was previewed.
    TfrmPreview* btnReporteClick();

    CodeRange cuentas;
    CodeRange centros;
    ui::DateEdit* dtpDesde = nullptr;
    ui::DateEdit* dtpHasta = nullptr;
    ui::DBGrid* grdMovimientos = nullptr;
    data::Query* qryMovimientos = nullptr;
    QToolButton* btnReporte = nullptr;
    QToolButton* btnGrid = nullptr;
    QToolButton* btnSalir = nullptr;

protected:
    // The size the MDI area opens it at: room for its choices and lines.
    QSize sizeHint() const override;
    void showEvent(QShowEvent* event) override;

private:
    data::Table* m_accounts = nullptr;
    data::Table* m_centres = nullptr;
    bool m_shown = false;
};

} // namespace zav
