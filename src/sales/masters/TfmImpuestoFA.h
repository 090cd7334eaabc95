#pragma once
// "Conceptos Adicionales - Facturación": the additional concepts of the
// invoices (TBLIMPTO rows of kind "F"). Besides what every concept holds, an
// invoicing concept may bear VAT itself, at its own percent and with its VAT
// code, and may stand for a withholding of the invoice.
#include "partners/treasury/TfmImpuesto.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace zav {

class TfmImpuestoFA : public TfmImpuesto
{
    Q_OBJECT
public:
    explicit TfmImpuestoFA(QWidget* owner = nullptr);

    // "Concepto Maneja IVA": shows or hides the concept's own VAT.
    void DBCheckBox1Click();
    // The VAT-code search: the chosen code goes into the row.
    void btnParivaClick();

    ui::DBCheckBox* DBCheckBox1 = nullptr;
    QWidget* pnlIva = nullptr;
    TOLMNumDBEdit* edtPorcIva = nullptr;
    QLabel* lblParIva = nullptr;
    ui::DBEdit* edbPariva = nullptr;
    QPushButton* btnPariva = nullptr;
    ui::DBEdit* edtNombreIva = nullptr;
    QComboBox* cbxRetencion = nullptr;
    data::Table* tblParIva = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;

private:
    void showVatPanel();
    void showWithholding();

    // The VAT codes the shown name is read from.
    data::Table* m_vatNames = nullptr;
};

} // namespace zav
