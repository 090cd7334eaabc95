#pragma once
// "GUIA DE TRANSPORTE": a carrier's transport guides (TBLGUIACB). A guide
// gathers the dispatch orders given to its carrier while it is open; a
// carrier has one open guide at a time. "Cerrar Guia" totals the guide's
// dispatches; a closed guide is read-only. On the "Detalle" page the freight
// of a dispatched invoice may be lowered, with a reason, on "Observaciones".
// The guide prints through the report library in its carrier's format.
//
// The lines of this document are the guide's dispatches (TBLDESPCB by their
// GUIA), shown, never typed: deleting a guide frees them, renumbering it at
// print time takes them along.
#include "frame/forms/TfmNotaOrdc.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zav {

namespace ui {
class DBEdit;
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

class TfmGuia : public TfmNotaOrdc
{
    Q_OBJECT
public:
    explicit TfmGuia(QWidget* owner = nullptr);

    ui::DBEdit* edtGuia = nullptr;
    ui::DBDateEdit* dbdFecha = nullptr;
    ui::DBLookupComboBox* dblcbCarrier = nullptr;
    ui::DBEdit* edtDetalle = nullptr;
    ui::DBEdit* edtTotalPes = nullptr;
    ui::DBEdit* edtVlrTotal = nullptr;
    ui::DBEdit* edtTotalCaj = nullptr;
    QLabel* lblFactor = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Cerrar Guia"
    QLabel* lblCerrada = nullptr;   // "GUIA CERRADA"
    ui::DBGrid* dbgFacturas = nullptr;
    QGroupBox* grbFlete = nullptr;
    QLabel* lblFactura = nullptr;
    QLineEdit* edtFlete = nullptr;
    QLineEdit* edtConcepto = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Aceptar"
    QPushButton* SpeedButton2 = nullptr; // "Cancelar"

    data::Table* tblTransp = nullptr;
    data::Table* tblFacturas = nullptr;
    data::Table* tblCiudad = nullptr;
    data::Table* tblConsecutivo = nullptr;

    void BitBtn1Click();
    // The chosen invoice's freight shown on "Observaciones" for a change.
    void cxGrid1DBTableView3DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void tbtImprimirClick() override;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void UpdateControlStates() override;
    void TakeNumberOnInsert(QVariantList& values) override;
    void ReleaseNumberOnDelete() override;
    bool DeleteAllDetailLines() override;

private:
    void carrierChosen();
    bool guideClosed() const;
    QString guideNumber() const;
    // The answer to "Número Guía "; empty when the user cancelled.
    QString askGuideNumber();

    double FPreviousFreight = 0;
    // The number of the guide being edited, as stored.
    QString FEditedNumber;
    bool FCarrierCheckPending = false;
};

} // namespace zav
