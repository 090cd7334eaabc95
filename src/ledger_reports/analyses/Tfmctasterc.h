#pragma once
// "Transacciones  Cuenta - Tercero": the ranges of third parties and
// accounts (starting on the first and last codes of each master) and the
// dates of the transactions by account and third party; "Imprimir" previews
// them.
#include "frame/prints/TfmReportLauncher.h"

class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class Tfmctasterc : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit Tfmctasterc(QWidget* owner = nullptr);
    // Opens the masters and puts their first and last codes in the edits;
    // false when one will not open (told).
    bool Create();

    // "Imprimir"; nullptr when nothing was previewed (told).
    TfrmPreview* btnImprimirClick();

    CodeRange terceros;
    CodeRange cuentas;
    ui::DateEdit* dtpDesde = nullptr;
    ui::DateEdit* dtpHasta = nullptr;
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnSalir = nullptr;

protected:
    // The size the MDI area opens it at: room for its choices and lines.
    QSize sizeHint() const override;
    void showEvent(QShowEvent* event) override;

private:
    data::Table* m_accounts = nullptr;
    data::Table* m_parties = nullptr;
    bool m_shown = false;
};

} // namespace zav
