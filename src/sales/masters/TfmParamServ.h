#pragma once
// "Parámetros Servicios": the service concepts a service invoice bills. Each
// concept names the income account its value posts to (a detail account
// without interface), its VAT class and, for a taxed concept, the VAT
// parameter whose percent it copies.
#include "frame/forms/TfmMaestroSimple.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zav {

class TOLMNumDBEdit;

namespace ui {
class DBEdit;
} // namespace ui

class TfmParamServ : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmParamServ(QWidget* owner = nullptr);

    // "Buscar Cuenta": a detail account without interface into the row.
    void BtnCuentaClick();
    // "...": a VAT parameter into the row, with its percent.
    void btnParivaClick();
    // A class chosen in " Impuesto a las Ventas " (0 "G", 1 "E", 2 "X").
    void rgImpuestoClick(int item);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    QPushButton* BtnCuenta = nullptr;
    TOLMNumDBEdit* edtValor = nullptr;
    QGroupBox* rgImpuesto = nullptr;
    QList<QRadioButton*> rbImpuesto;
    QGroupBox* grpIva = nullptr;
    ui::DBEdit* edtCdgoIva = nullptr;
    QPushButton* btnPariva = nullptr;
    ui::DBEdit* edtNombPaiva = nullptr;
    ui::DBEdit* edtPorcIva = nullptr;
    data::Table* tblCuentas = nullptr;
    data::Table* tblParIva = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void UpdateControlStates() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void showTaxClass();

    // The VAT codes the lookups of the row read.
    data::Table* m_vatNames = nullptr;
};

} // namespace zav
