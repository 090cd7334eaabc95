#pragma once
// "Bancos": the company's banks (TBLPARBN). Each names its account number at
// the bank, the ledger account that stands for it (a bank account of the
// chart that no other bank uses) and the account of the post-dated cheques
// drawn on it; a bank the company writes cheques on keeps its cheque book's
// range and last cheque issued, and its cheque print format, designed here
// through the report library and filed in the cheques' folder.
#include "frame/forms/TfmMaestroSimple.h"

class QGroupBox;
class QPushButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBNumEdit;
} // namespace ui

class TfmBancos : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmBancos(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    // The folder of the cheque formats (module "1"), made on first use; 0
    // after "Error Creando carpeta de formatos" when it could not be made.
    int EnsureChequeFormatFolder();
    // The name of the current bank's cheque format.
    QString ChequeFormatName() const;
    bool LocateChequeFormat(int folder) const;
    void CreateChequeFormat(int folder);
    void EditChequeFormat(int folder);
    bool MoveNewFormatToFolder(int folder, const QString& name);

    ui::DBEdit* DBEdit1 = nullptr; // CDGOBAN
    ui::DBEdit* DBEdit2 = nullptr; // NOMBBAN
    ui::DBEdit* DBEdit3 = nullptr; // NRO_CTA
    ui::DBEdit* DBEdit4 = nullptr; // CTA_KON
    ui::DBEdit* DBEdit5 = nullptr; // CTA_POSF
    ui::DBEdit* edtNombreCuenta = nullptr;
    ui::DBEdit* edtNombreCtaPosf = nullptr;
    QPushButton* bbtCuenta = nullptr;
    QPushButton* bbtCtaPos = nullptr;
    ui::DBCheckBox* DBCheckBox1 = nullptr; // "Maneja Chequera"
    QGroupBox* grpChequera = nullptr;
    ui::DBNumEdit* DBEdit6 = nullptr; // CHECK_INI
    ui::DBNumEdit* DBEdit7 = nullptr; // CHECK_FIN
    ui::DBNumEdit* DBEdit8 = nullptr; // ULT_CHECK
    QPushButton* bbtFormato = nullptr;
    // The bank accounts of the chart, the only ones a bank may take.
    data::Table* tblCuentas = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void bbtCuentaClick();
    void bbtCtaPosClick();
    void bbtFormatoClick();
    void showChequeBook();
};

} // namespace zav
