#pragma once
// "Presupuesto": the budget of each ledger account month by month
// (TBLPRESU), with the account's executed and accumulated actual figures,
// their compliance by the account's nature, and the chart of projected
// against executed that switches between the monthly and the accumulated
// view on every drawing. The print button previews the budget list.
#include "frame/forms/TfmMaestroSimple.h"

class QLabel;
class QPushButton;

namespace zav {

namespace ui {
class DBEdit;
}
class ChartPresenter;

class TFmpresupu : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TFmpresupu(QWidget* owner = nullptr);

    ui::DBEdit* edtCuenta = nullptr;
    QToolButton* sbtCuenta = nullptr;
    QLabel* lblNombreCta = nullptr;
    ui::DBEdit* edtMes[12] = {};
    QLabel* lblEjecutado[12] = {};
    QLabel* lblPorPeriodo[12] = {};
    QLabel* lblAcumulado[12] = {};
    QLabel* lblPorAcumulado[12] = {};
    QWidget* tbsGraficas = nullptr;
    ChartPresenter* chtPresupuesto = nullptr;
    QPushButton* btnGrafica = nullptr;
    QPushButton* btnImprimirGrafica = nullptr;
    data::Table* tblCuentas = nullptr;

    // Draws the chart in the view after the last one (monthly first).
    void DrawChart();
    // The view the chart shows now.
    bool chartAccumulated() const { return m_drawnAccumulated; }
    // The chart as it stands, on a page of the preview.
    void PrintChart();

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tbtImprimirClick() override;

private:
    void recompute();
    void searchAccount();

    bool m_nextAccumulated = false;
    bool m_drawnAccumulated = false;
};

} // namespace zav
