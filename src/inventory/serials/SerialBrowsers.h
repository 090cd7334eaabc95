#pragma once
// The two windows from which documents are serialised:
// - "Seriales de Facturas" (TFmSerial): every sales invoice; "Items Factura"
//   (or a double click) opens its lines in sales mode.
// - "Seriales de Compras" (TFmSerialComp): the goods receipts of the
//   session's period, the vouchers whose source is of class 11; without any
//   such source none is listed. "Items Factura" opens the receipt's stock
//   lines in purchase mode.
// Both open the serials inquiry with "Buscar Seriales" and are freed when
// closed.
#include "frame/forms/TfmOLM.h"

class QPushButton;

namespace zav {

namespace ui {
class DBGrid;
}

class SerialBrowser : public TfmOLM
{
    Q_OBJECT
public:
    ui::DBGrid* dbgDocumentos = nullptr;
    QPushButton* btnItems = nullptr;
    QPushButton* btnBuscar = nullptr;
    QPushButton* btnSalir = nullptr;
    data::Query* qryDocumentos = nullptr;

protected:
    SerialBrowser(QWidget* owner, const QString& objectName, const QString& caption);
    // Opens the current document's lines.
    virtual void showItems() = 0;
    void openList();
};

class TFmSerial : public SerialBrowser
{
    Q_OBJECT
public:
    explicit TFmSerial(QWidget* owner = nullptr);

protected:
    void showItems() override;
};

class TFmSerialComp : public SerialBrowser
{
    Q_OBJECT
public:
    explicit TFmSerialComp(QWidget* owner = nullptr);

protected:
    void showItems() override;
};

} // namespace zav
