#pragma once
// What the invoicing reports window checks before a report runs: its code
// ranges (both ends or neither), that a code typed exists in its master,
// and which reports check their customer. The masters are a fixed set:
// their tables and fields are never taken from what the user typed, and the
// codes are bound values.
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::InvoicingReportChoices {

// The reports of the window, in the order it lists them.
enum Report
{
    ListaPrecios,
    ArticulosSinMovimiento,
    PedidosPendientes,
    PedidosClientes,
    RemisionesClientes,
    FacturasClientes,
    DevolucionesClientes,
    ListadoIva,
    RemisionesPorFacturar,
    ListadoDian,
    VentasContado,
    PedidosFormato,
    FacturasExportacion,
};
constexpr int kReportCount = 13;

// The customer of these reports must exist when one is typed.
bool ChecksCustomer(Report report);

enum class Master
{
    Customer, // TBLCLICB
    Item,     // TBLINVCB, detail items only
    Salesman, // TBLRPVCB
};
bool Exists(data::Connection& year, Master master, const QString& code);
// "Cliente Inexistente", "Item Inexistente", "Vendedor Inexistente".
QString MissingMessage(Master master);

enum class Range
{
    All,    // both ends empty
    Ranged, // both given
    Broken, // one end only: kRangeMessage
};
Range CheckRange(const QString& first, const QString& last);
inline const QString kRangeMessage =
    QString::fromUtf8("Rango de códigos errado\rDebe dejar ambos en blanco si desea incluir todos\r"
                      "o Digitar valores en ambos para un rango específico");

} // namespace zav::InvoicingReportChoices
