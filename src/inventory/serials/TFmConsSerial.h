#pragma once
// "Consulta Seriales": the serials of serialised goods one at a time, by
// serial number, with the item, the invoice that sold the unit and the goods
// receipt that brought it in; the status ("Estado") is the one field set by
// hand here. Rows are edited and deleted through the base's commands and
// rights.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>

class QFormLayout;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace zav {

namespace ui {
class DBEdit;
class DBDateEdit;
} // namespace ui

class TFmConsSerial : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TFmConsSerial(QWidget* owner = nullptr);

    static QString Caption();
    // Brings the open inquiry forward, or opens one.
    static QWidget* Open(QObject* sender = nullptr);

    void UpdateControlStates() override;

    ui::DBEdit* edtSerial = nullptr;
    ui::DBEdit* edtArticulo = nullptr;
    QLabel* lblArticulo = nullptr;
    // "Estado": "F" Facturado, "D" Devuelto, "I" Inactivo, "P" Para Venta.
    QGroupBox* rgEstado = nullptr;
    QList<QRadioButton*> rbEstados;
    ui::DBEdit* edtCliente = nullptr;
    QLabel* lblCliente = nullptr;
    ui::DBEdit* edtFactura = nullptr;
    ui::DBEdit* edtPedido = nullptr;
    ui::DBEdit* edtFecha = nullptr;
    ui::DBEdit* edtFuente = nullptr;
    ui::DBEdit* edtPrefijo = nullptr;
    ui::DBEdit* edtComprobante = nullptr;
    ui::DBEdit* edtManifiesto = nullptr;
    QLabel* lblProveedor = nullptr;

protected:
    void dtsMaestroDataChange() override;

private:
    void statusChosen(int index);
    data::Table* m_items = nullptr;
    data::Table* m_customers = nullptr;
    data::Table* m_vouchers = nullptr;
    data::Table* m_suppliers = nullptr;
};

} // namespace zav
