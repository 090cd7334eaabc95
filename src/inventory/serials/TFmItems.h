#pragma once
// "ITEMS FACTURA": the lines of one document, each to be serialised with
// "Serializar" in the serial-entry dialog. Sales mode shows the lines of a
// sales invoice (tab "FACTURAS"), purchase mode ("C") the stock lines of a
// goods receipt (tab "COMPRAS"); only the tab of the mode is shown. One
// dialog serves the whole session (ItemsDialog()), made at first use.
#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace zav {

namespace data {
class DataSource;
class Query;
} // namespace data

namespace ui {
class DBGrid;
}

class TFmItems : public QDialog
{
    Q_OBJECT
public:
    explicit TFmItems(QWidget* owner = nullptr);
    ~TFmItems() override;

    // "C" purchase mode; empty (anything else) sales mode.
    QString Mode;

    int ShowDocumentItems(const QString& source, const QString& prefix, const QString& number);

    QTabWidget* pgcItems = nullptr;
    QWidget* tbsFacturas = nullptr;
    QWidget* tbsCompras = nullptr;
    QLabel* lblFactura = nullptr;
    QLabel* lblCliente = nullptr;
    QLabel* lblFecha = nullptr;
    QLabel* lblPedido = nullptr;
    QLabel* lblComprobante = nullptr;
    QLabel* lblProveedor = nullptr;
    QLabel* lblFechaCompra = nullptr;
    QLabel* lblOrden = nullptr;
    ui::DBGrid* dbgFacturas = nullptr;
    ui::DBGrid* dbgCompras = nullptr;
    QPushButton* btnSerializar = nullptr;
    QPushButton* btnSalir = nullptr;
    data::Query* qryFacturas = nullptr;
    data::Query* qryCompras = nullptr;

private:
    bool purchase() const;
    void serialize();

    QString m_source, m_prefix, m_number;
    QDate m_date;
    QString m_order, m_party;
    data::DataSource* m_invoiceLines = nullptr;
    data::DataSource* m_voucherLines = nullptr;
};

TFmItems& ItemsDialog();
void ReleaseItemsDialog();

} // namespace zav
