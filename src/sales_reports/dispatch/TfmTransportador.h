#pragma once
// "Definición Transportadores": the carriers (TBLTRASP), each a supplier of
// the carriers' type, and their freight tariffs per destination city
// (TBLTFTRA) on the page "Tarifas". A tariff row belongs to a stored
// carrier: it is refused while the carrier has no code or is being edited,
// and a new carrier is refused while a tariff row is unsaved.
#include "frame/forms/TfmMaestroSimple.h"

class QPushButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
} // namespace ui

class TfmTransportador : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmTransportador(QWidget* owner = nullptr);
    ~TfmTransportador() override;

    ui::DBEdit* edtCodigo = nullptr;
    QPushButton* bbtBuscar = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    ui::DBEdit* edtSigla = nullptr;
    ui::DBEdit* edtVia = nullptr;
    ui::DBCheckBox* chkSegACar = nullptr;
    ui::DBCheckBox* chkManejo = nullptr;
    QWidget* tbsTarifas = nullptr;
    ui::DBGrid* dbgTarifas = nullptr;
    data::Table* tblTarifas = nullptr;
    data::Table* tblProveedores = nullptr;

    // The code search over the suppliers of the carriers' type.
    void bbtBuscarClick();

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
