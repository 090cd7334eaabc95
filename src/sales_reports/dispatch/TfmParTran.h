#pragma once
// "Parámetro para Transportadora": the transport parameters (TBLPARTRA).
// Its first row gives the insurance rates of the dispatch lines and the
// source, series and description of the credit-purchase voucher that
// accounts for a carrier's freight invoice; further rows have no effect.
#include "frame/forms/TfmMaestroSimple.h"

class QPushButton;

namespace zav {

namespace ui {
class DBEdit;
} // namespace ui

class TfmParTran : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmParTran(QWidget* owner = nullptr);

    ui::DBEdit* edtFuente = nullptr;
    QPushButton* sbtFuente = nullptr; // "Buscar Tipo de Documento"
    ui::DBEdit* edtConsec = nullptr;
    ui::DBEdit* edtConcepto = nullptr;
    ui::DBEdit* edtSeguro = nullptr;
    ui::DBEdit* edtPorcenta = nullptr;
    data::Table* tblFuentes = nullptr;

    // The credit-purchase voucher sources (class 5) offered for FUENTE.
    void sbtFuenteClick();

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
};

} // namespace zav
