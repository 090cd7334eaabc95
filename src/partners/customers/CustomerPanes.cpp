/*
 * Finds or makes the window that shows one aspect of a customer, then hands it the customer and
 * brings it to the front. ShowCustomerPane drives it: the enumerator gives a form name, form name
 * and caption pick out a pane already open, and failing that a new one is created and framed in
 * the main MDI area. New or reused, the pane then goes through the same steps. No list of panes is
 * kept here; the open windows themselves are the record.
 */
#include "partners/customers/CustomerPanes.h"

#include "frame/windows/MdiChildren.h"
#include "partners/customers/TFrmAuxiliarMovimiento.h"
#include "partners/treasury/TFrmChequesDevueltos.h"
#include "partners/customers/TFrmContactos.h"
#include "partners/customers/TFrmCupos.h"
#include "partners/customers/TFrmDocumentos.h"
#include "partners/customers/TFrmEstadoDeCuenta.h"
#include "partners/customers/TFrmMercanciaConsignada.h"
#include "partners/customers/TFrmPedidosCliente.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zav {

namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without its case.
// Documentos breaks out to the last return, which gives the function a value on every path.
TFrmCustomerPane* createPane(CustomerPane pane, QWidget* owner)
{
    switch (pane) {
    case CustomerPane::Cupos:
        return new TFrmCupos(owner);
    case CustomerPane::ChequesDevueltos:
        return new TFrmChequesDevueltos(owner);
    case CustomerPane::Contactos:
        return new TFrmContactos(owner);
    case CustomerPane::PedidosCliente:
        return new TFrmPedidosCliente(owner);
    case CustomerPane::MercanciaConsignada:
        return new TFrmMercanciaConsignada(owner);
    case CustomerPane::EstadoDeCuenta:
        return new TFrmEstadoDeCuenta(owner);
    case CustomerPane::AuxiliarMovimiento:
        return new TFrmAuxiliarMovimiento(owner);
    case CustomerPane::Documentos:
        break;
    }
    return new TFrmDocumentos(owner);
}

// The open pane of that form with exactly that caption. The pane is found
// among the open windows rather than kept in one variable per form: with two
// hosts, the last pane made may belong to the other host, or be closed
// already.
TFrmCustomerPane* openPane(const QString& formName, const QString& caption)
{
    if (!IsMdiChildNameOpen(formName, caption))
        return nullptr;
    for (QWidget* window : MdiChildWindows()) {
        // The form name is compared without regard to case ("frmcupos" finds "frmCupos"), the
        // caption exactly. The cast passes over a window that matches both but is no customer
        // pane.
        if (window->objectName().compare(formName, Qt::CaseInsensitive) == 0 && window->windowTitle() == caption)
            if (auto* pane = qobject_cast<TFrmCustomerPane*>(window))
                return pane;
    }
    return nullptr;
}

void bringForward(TFrmCustomerPane* pane)
{
    // A pane in the MDI area has its frame as parent, and it is the frame that must be restored
    // and activated. A pane without a frame is only shown and raised.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(pane->parentWidget())) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->show();
        if (QMdiArea* area = frame->mdiArea())
            area->setActiveSubWindow(frame);
    }
    pane->show();
    pane->raise();
}

} // namespace

// openPane looks for these names among the windows' objectNames, so each must agree with the name
// its form sets, or an open pane is not found and a second one is made.
QString CustomerPaneFormName(CustomerPane pane)
{
    switch (pane) {
    case CustomerPane::Cupos:
        return QStringLiteral("frmCupos");
    case CustomerPane::ChequesDevueltos:
        return QStringLiteral("frmChequesDevueltos");
    case CustomerPane::Contactos:
        return QStringLiteral("frmContactos");
    case CustomerPane::PedidosCliente:
        return QStringLiteral("frmPedidosCliente");
    case CustomerPane::MercanciaConsignada:
        return QStringLiteral("FrmMercanciaConsignada");
    case CustomerPane::EstadoDeCuenta:
        return QStringLiteral("FrmEstadoDeCuenta");
    case CustomerPane::AuxiliarMovimiento:
        return QStringLiteral("FrmAuxiliarMovimiento");
    case CustomerPane::Documentos:
        break;
    }
    return QStringLiteral("frmDocumentos");
}

TFrmCustomerPane* ShowCustomerPane(CustomerPane pane, const QString& customerCode, const QString& caption)
{
    TFrmCustomerPane* shown = openPane(CustomerPaneFormName(pane), caption);
    if (!shown) {
        QMdiArea* area = MainMdiArea();
        shown = createPane(pane, area ? area->window() : nullptr);
        if (area) {
            QMdiSubWindow* frame = area->addSubWindow(shown);
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->resize(shown->designedSize());
            // A pane closed by itself takes its frame with it.
            QPointer<QMdiSubWindow> guard(frame);
            // The guard is null once the frame is gone, so nothing is deleted twice when the frame
            // goes first and takes the pane along.
            QObject::connect(shown, &QObject::destroyed, area, [guard]() {
                if (guard)
                    guard->deleteLater();
            });
        }
    }
    // The caption is what the next call searches by, so it must be set exactly as it was passed
    // in.
    shown->setWindowTitle(caption);
    shown->edtCliente->setText(customerCode);
    shown->Activar();
    bringForward(shown);
    return shown;
}

} // namespace zav
