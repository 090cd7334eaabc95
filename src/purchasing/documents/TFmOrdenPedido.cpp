/*
 * Runs two recalculations, units on order and order line balances, from a small window with hover
 * help and a progress bar. Hovering a button goes through eventFilter() to describe(), which fills
 * or clears the three labels. A click goes through runCommand() to a method that asks for
 * confirmation, calls OrderQuantities with the callback from progressOn(), and shows the outcome.
 * Both calculations drive pgbMaestro, and the second writes its result in Label1, which the hover
 * help also uses.
 */
#include "purchasing/documents/TFmOrdenPedido.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/dialogs/Dialogs.h"
#include "purchasing/rules/OrderQuantities.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TFmOrdenPedido::TFmOrdenPedido(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("FmOrdenPedido"));
    setWindowTitle(QStringLiteral("Calculo de la Cantidad de Ordenes y Pedidos"));
    resize(560, 300);
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The window sees the button's enter and leave events through this filter; Qt sends the
        // hover ones only to widgets with WA_Hover.
        b->installEventFilter(this);
        b->setAttribute(Qt::WA_Hover);
        buttons->addWidget(b);
        return b;
    };
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Ejecutar"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Recalculo de la Tabla Items de Pedido"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("Salir"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    auto* descriptions = new QVBoxLayout;
    // Walks the addresses of the members, so each new label is stored in the member itself.
    for (QLabel** label : {&Label1, &Label2, &Label3}) {
        *label = new QLabel(this);
        (*label)->setWordWrap(true);
        descriptions->addWidget(*label);
    }
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addLayout(descriptions);
    auto* progress = new QGridLayout;
    pgbMaestro = new QProgressBar(this);
    pgbMaestro->setObjectName(QStringLiteral("pgbMaestro"));
    pgbDetalle = new QProgressBar(this);
    pgbDetalle->setObjectName(QStringLiteral("pgbDetalle"));
    // Created without a parent: adding this grid to the window's layout below makes the window
    // their owner.
    progress->addWidget(new QLabel(QStringLiteral("Maestro")), 0, 0);
    progress->addWidget(pgbMaestro, 0, 1);
    progress->addWidget(new QLabel(QStringLiteral("Detalle")), 1, 0);
    progress->addWidget(pgbDetalle, 1, 1);
    lblTerminado = new QLabel(OrderQuantities::kFinished, this);
    lblTerminado->setObjectName(QStringLiteral("lblTerminado"));
    lblTerminado->setVisible(false);
    progress->addWidget(lblTerminado, 2, 0, 1, 2);
    layout->addLayout(progress);
    layout->addStretch(1);
    setMouseTracking(true);

    // The bool results are dropped here, as each method shows its own errors.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { runCommand([this] { CalculateQuantities(); }); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { runCommand([this] { RecalculateOrderLines(); }); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { closeForm(); });
}

bool TFmOrdenPedido::eventFilter(QObject* watched, QEvent* event)
{
    // One pass of the pointer can bring both an Enter and a HoverEnter; describe() just sets the
    // same texts again.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter)
        describe(watched);
    else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave)
        describe(nullptr);
    // The event goes on to the base class, so the button still gets it unless the base filters it
    // out.
    return TfmOLM::eventFilter(watched, event);
}

// Whatever is not one of the two calculation buttons, SpeedButton3 and nullptr included, clears
// the texts.
void TFmOrdenPedido::describe(QObject* button)
{
    if (button == SpeedButton1) {
        Label1->setText(QStringLiteral("El Siguiente programa  se encarga de Calcular la cantidad de Item de "
                                       "Inventario que tiene ordenes  de Compra y Pedidos del Cliente. "
                                       "Clasificandolos en las bodegas por mes"));
        Label2->setText(QStringLiteral("1. Seleccione el periodo a trabajar por el Menu de Archivo"));
        Label3->setText(QStringLiteral("2. Presione el Boton ejecutar."));
    } else if (button == SpeedButton2) {
        Label1->setText(QStringLiteral("Se recalculan las transacciones que tengan movimientos de pedidos. "
                                       "Recalculando y reconstruyendo la tabla de items de pedidos."));
        Label2->clear();
        Label3->clear();
    } else {
        Label1->clear();
        Label2->clear();
        Label3->clear();
    }
}

namespace {

// The callback keeps the bare pointer, so the bar must outlive the calculation that uses these
// options.
OrderQuantities::Options progressOn(QProgressBar* bar)
{
    OrderQuantities::Options options;
    bar->setValue(0);
    options.progress = [bar](int done, int total) {
        // Maximum before value: QProgressBar ignores a value outside its range, so with a maximum
        // of 100, step 120 of 250 would not show.
        bar->setMaximum(total);
        bar->setValue(done);
        // Lets the bar repaint while the calculation holds the event loop. User input stays
        // queued, so a click cannot start a second run inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    return options;
}

} // namespace

// Returns false both when the user declines and when the calculation fails; only a failure shows
// an error.
bool TFmOrdenPedido::CalculateQuantities()
{
    if (Dialogs::message(MsgIcon::Question, OrderQuantities::kQuestion, MsgButtons(Yes | No)) != Yes)
        return false;
    // Hides the message of an earlier run, which would otherwise stay in view during this one and
    // after a failure.
    lblTerminado->setVisible(false);
    const OrderQuantities::Outcome outcome =
        OrderQuantities::RebuildUnitsOnOrder(*dmGlobal->AdsLocal(), gParams.Year.toInt(), progressOn(pgbMaestro));
    if (!outcome.done) {
        Dialogs::error(outcome.message);
        return false;
    }
    lblTerminado->setText(outcome.message);
    lblTerminado->setVisible(true);
    return true;
}

// Same course as CalculateQuantities(), but it works from the period's start instead of the year
// and leaves lblTerminado alone.
bool TFmOrdenPedido::RecalculateOrderLines()
{
    if (Dialogs::message(MsgIcon::Question, OrderQuantities::kQuestion, MsgButtons(Yes | No)) != Yes)
        return false;
    const OrderQuantities::Outcome outcome = OrderQuantities::RebuildOrderLineBalances(
        *dmGlobal->AdsLocal(), gParams.PeriodStart, progressOn(pgbMaestro));
    if (!outcome.done) {
        Dialogs::error(outcome.message);
        return false;
    }
    // Stays until the pointer next enters or leaves a button, when describe() replaces or clears
    // it.
    Label1->setText(outcome.message);
    return true;
}

} // namespace zav
