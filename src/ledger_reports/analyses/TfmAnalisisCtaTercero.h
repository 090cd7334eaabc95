#pragma once
// "Análisis Cuenta/Tercero": an account that demands a third party, a third
// party and a period of the year (or the whole year); the query button shows
// the matching lines in the grid and fixes the period's dates, the print
// button reports them by account and third party.
#include "frame/forms/TfmOLM.h"

#include <QDate>

class QComboBox;
class QLabel;
class QToolButton;

namespace zav {
namespace ui {
class DBGrid;
}

class TfrmPreview;

class TfmAnalisisCtaTercero : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmAnalisisCtaTercero(QWidget* owner = nullptr);
    bool Create();

    void btnConsultarClick();
    // Reports the last query's choices; nullptr when nothing was previewed.
    TfrmPreview* btnImprimirClick();

    QComboBox* cmbCuenta = nullptr;   // "" (every account) and the accounts' codes
    QLabel* lblNombreCuenta = nullptr;
    QComboBox* cmbTercero = nullptr;  // "" (every third party) and the codes
    QLabel* lblNombreTercero = nullptr;
    QComboBox* cmbPeriodo = nullptr;
    ui::DBGrid* grdMovimientos = nullptr;
    data::Query* qryMovimientos = nullptr;
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnConsultar = nullptr;
    QToolButton* btnCerrar = nullptr;

    QDate fechaIni() const { return m_from; }
    QDate fechaFin() const { return m_to; }

protected:
    // The size the MDI area opens it at: room for its choices and lines.
    QSize sizeHint() const override;
    void showEvent(QShowEvent* event) override;

private:
    QDate m_from, m_to;
    bool m_shown = false;
};

} // namespace zav
