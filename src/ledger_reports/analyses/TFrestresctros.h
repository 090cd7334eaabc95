#pragma once
// "Estados financiero por Centro de Costos": the cost centres to print
// (checked by name; "Seleccionar Todos" turns every check over), the months
// "de:" and "a:", the account bounds and "Cuentas de Detalle"; "Generar"
// previews the income statement by cost centre.
#include "frame/prints/TfmReportLauncher.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

namespace zav {

class TfrmPreview;

class TFrestresctros : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TFrestresctros(QWidget* owner = nullptr);
    bool Create();

    // "Generar"; nullptr when nothing was previewed (told).
    TfrmPreview* btnGenerarClick();
    // "Seleccionar Todos".
    void invertChecks();

    QListWidget* lstCentros = nullptr;
    QPushButton* pnlTodos = nullptr;
    QComboBox* cmbDesde = nullptr;
    QComboBox* cmbHasta = nullptr;
    CodeRange cuentas;
    QCheckBox* chkDetalle = nullptr;
    QCheckBox* chkGenerales = nullptr;
    QPushButton* btnGenerar = nullptr;
    QPushButton* btnTerminar = nullptr;

protected:
    // The size the MDI area opens it at: room for its choices and lines.
    QSize sizeHint() const override;
    void showEvent(QShowEvent* event) override;

private:
    data::Table* m_accounts = nullptr;
    bool m_shown = false;
};

} // namespace zav
