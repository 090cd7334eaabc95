#pragma once
// Opening the customer analysis panes. A host (the customer master, the
// customer analysis window) opens a pane with a customer code and a caption
// that begins with the host's own prefix, and closes its panes when it
// closes itself with CloseMdiChildrenByCaption(prefix).
//
// A pane of the same form already open with exactly that caption is reused:
// it takes the new customer and comes forward. Any other caption opens a
// second pane of the same form, so each host keeps its own.
#include <QString>

class QWidget;

namespace zav {

class TFrmCustomerPane;

enum class CustomerPane
{
    Cupos,               // TFrmCupos, credit lines
    ChequesDevueltos,    // TFrmChequesDevueltos, returned cheques
    Contactos,           // TFrmContactos, contacts
    PedidosCliente,      // TFrmPedidosCliente, order lines
    MercanciaConsignada, // TFrmMercanciaConsignada, goods held on consignment
    EstadoDeCuenta,      // TFrmEstadoDeCuenta, statement summary
    AuxiliarMovimiento,  // TFrmAuxiliarMovimiento, journal movements
    Documentos,          // TFrmDocumentos, open documents month by month
};

// The objectName of the pane's window ("frmCupos", "FrmEstadoDeCuenta" ...).
QString CustomerPaneFormName(CustomerPane pane);

// Shows the pane for the customer under caption, as an MDI child of the main
// window (a window of its own while no main window is registered). A code
// without a customer shows "Cliente No existe" and an empty pane. Returns
// the pane shown.
TFrmCustomerPane* ShowCustomerPane(CustomerPane pane, const QString& customerCode, const QString& caption);

} // namespace zav
