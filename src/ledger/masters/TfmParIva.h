#pragma once
// "Parámetros de IVA": the sales VAT codes (TBLPAIVA), their accounts, and
// the stamping of a code on the items and services of its rate.
#include "frame/forms/TfmMaestroSimple.h"

#include "ledger/rules/TaxRules.h"

class QPushButton;
class QToolButton;

namespace zav {

namespace ui {
class DBEdit;
}

class TfmParIva : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmParIva(QWidget* owner = nullptr);
    ~TfmParIva() override;

    void BtnCtaIvaClick();
    void BtnCtaDevClick();
    void tbtActArticuloClick();

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtCtaIva = nullptr;
    ui::DBEdit* edtCtaDev = nullptr;
    ui::DBEdit* edtPorcentaje = nullptr;
    QPushButton* BtnCtaIva = nullptr;
    QPushButton* BtnCtaDev = nullptr;
    QToolButton* tbtActArticulo = nullptr;
    data::Table* tblCuentas = nullptr;

protected:
    // The purchase window passes its own table and side.
    TfmParIva(QWidget* owner, const QString& tableName, TaxRules::VatSide side);
    void FormCreate() override;

private:
    void pickAccount(const QString& field);

    std::unique_ptr<data::Table> m_accounts;
    std::unique_ptr<data::Table> m_names;
    TaxRules::VatSide m_side;
};

} // namespace zav
