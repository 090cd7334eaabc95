#pragma once
// "Calculo de la Cantidad de Ordenes y Pedidos": rebuilds the units on
// order of every item and warehouse from the pending orders, and, apart,
// the month columns of the customer-order lines from their dispatches. The
// rebuilds are the rules' (purchasing/rules/OrderQuantities); the window
// asks, shows their progress and their outcome.
#include "frame/forms/TfmOLM.h"

class QLabel;
class QProgressBar;
class QToolButton;

namespace zav {

class TFmOrdenPedido : public TfmOLM
{
    Q_OBJECT
public:
    explicit TFmOrdenPedido(QWidget* owner = nullptr);

    // The two rebuilds, each after "Desea Continuar?"; false when declined
    // or stopped (told).
    bool CalculateQuantities();
    bool RecalculateOrderLines();

    QToolButton* SpeedButton1 = nullptr; // the calculation
    QToolButton* SpeedButton2 = nullptr; // the order lines
    QToolButton* SpeedButton3 = nullptr; // "Salir"
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* pgbMaestro = nullptr;
    QProgressBar* pgbDetalle = nullptr;
    QLabel* lblTerminado = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void describe(QObject* button);
};

} // namespace zav
