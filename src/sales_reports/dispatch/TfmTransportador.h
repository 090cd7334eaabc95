#pragma once
// "Definición Transportadores": the carriers (TBLTRASP), each a supplier of
// the carriers' type, and their freight tariffs per destination city
// (TBLTFTRA) on the page "Tarifas". A tariff row belongs to a stored
// carrier: it is refused while the carrier has no code or is being edited,
// and a new carrier is refused while a tariff row is unsaved.
#include "frame/forms/TfmMaestroSimple.h"

class QPushButton;

// The print formats of the transport guides (one a carrier).
inline const QString kGuideFormatModule = QStringLiteral("6");

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBRadioGroup;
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
    ui::DBRadioGroup* rgVia = nullptr;
    ui::DBCheckBox* chkSegACar = nullptr;
    ui::DBCheckBox* chkManejo = nullptr;
    QWidget* tbsTarifas = nullptr;
    ui::DBGrid* dbgTarifas = nullptr;
    data::Table* tblTarifas = nullptr;
    data::Table* tblProveedores = nullptr;
    data::Table* tblCiudades = nullptr;
    data::Table* tblDeptos = nullptr;
    QPushButton* bbtFormato = nullptr;

    // The carrier's guide format: the designer on a new one, filed in the
    // folder of the guides, or the catalogue of the guides when it exists.
    void bbtFormatoClick();
    // The grid's ellipsis: the department, or the city of the row's
    // department.
    void dbgTarifasEditButtonClick(int column);
    // The name the carrier's guide format goes by.
    QString GuideFormatName() const;

    // The code search over the suppliers of the carriers' type.
    void bbtBuscarClick();

protected:
    void FormCreate() override;
    void dbgTarifasColumnChanged(int current, int previous);
    // Leaving a page with a carrier or a tariff row being edited: "Abandonar
    // Cambios" cancels both; false keeps the page.
    bool LeavePage();
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    int m_page = 0;
};

} // namespace zav
