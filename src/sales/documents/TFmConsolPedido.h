#pragma once
// "Consolidador de Pedidos": several orders of one customer merged into one
// target order. The customer's orders no invoice or remission names are
// listed under "Pedidos Origen"; those dragged to "Pedidos a Consolidar"
// are merged into "Pedido Destino" by "Cargar Pedidos", each order in a
// unit of its own (sales/rules/CustomerOrder::MergeOrder): a refused order
// stays in the list with the reason told, the others are merged.
#include "frame/forms/TfmOLM.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace zav {

class TFmConsolPedido : public TfmOLM
{
    Q_OBJECT
public:
    explicit TFmConsolPedido(QWidget* owner = nullptr);

    bool Create();

    // The customer chosen in the search, or typed and confirmed with Enter:
    // its orders listed afresh.
    void sbBuscaClienteClick();
    bool LoadCustomer(const QString& customer);
    // A drop on a list: the other list's selected order moves to its end.
    void MoveSelected(QTreeWidget* from, QTreeWidget* to);
    // "Cargar Pedidos".
    void btnCargarClick();

    bool FormKeyDown(QKeyEvent* event) override;

    data::Table* tblClientes = nullptr;
    QLineEdit* edtCliente = nullptr;
    QToolButton* sbBuscaCliente = nullptr;
    QLineEdit* edtNombre = nullptr;
    QTreeWidget* lvOrigen = nullptr;     // "Pedidos Origen"
    QTreeWidget* lvConsolidar = nullptr; // "Pedidos a Consolidar"
    QComboBox* cbDestino = nullptr;      // "Pedido Destino"
    QPushButton* btnCargar = nullptr;
    QPushButton* btnCerrar = nullptr;

private:
    void addOrder(QTreeWidget* list, const QString& number, const QString& date, const QString& mark);
};

} // namespace zav
