#pragma once
// "COMPARATIVOS": the options of a multi-year comparative of the kind the
// menu chose (gComparativeKind): the years and months moved between their
// lists (the chosen order is the order compared), a code range, the
// detailed mode and balances or movements. "Aceptar" opens the comparative
// window; while it is open this window is disabled and cannot close.
#include "frame/prints/TfmReportLauncher.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace zav {

struct ComparativeKind;

class TfmComparativo : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmComparativo(QWidget* owner = nullptr);

    QLabel* lblTitulo = nullptr;
    QWidget* pnlContenido = nullptr;
    QListWidget* lstAnos = nullptr;
    QListWidget* lstAnosSel = nullptr;
    QListWidget* lstMeses = nullptr;
    QListWidget* lstMesesSel = nullptr;
    QPushButton* btnAnoDer = nullptr;
    QPushButton* btnAnosDer = nullptr;
    QPushButton* btnAnoIzq = nullptr;
    QPushButton* btnAnosIzq = nullptr;
    QPushButton* btnMesDer = nullptr;
    QPushButton* btnMesesDer = nullptr;
    QPushButton* btnMesIzq = nullptr;
    QPushButton* btnMesesIzq = nullptr;
    QLineEdit* edtCodigoIni = nullptr;
    QLineEdit* edtCodigoFin = nullptr;
    QCheckBox* chkDetallado = nullptr;
    QGroupBox* rgpComparar = nullptr;
    QRadioButton* rbSaldos = nullptr;
    QRadioButton* rbMovimiento = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnSalir = nullptr;

    bool busy() const { return m_busy; }
    // The comparative opened from here has closed.
    void ComparativeClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void moveSelected(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);
    void updateButtons();
    void accept();
    void setBusy(bool busy);

    const ComparativeKind* m_kind = nullptr;
    CodeRange m_range;
    bool m_busy = false;
};

} // namespace zav
