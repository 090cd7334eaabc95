#pragma once
// "Códigos De Análisis": the rows of TBLANACB and, on the page "Saldos", each code's
// month-end balances per account (TBLANAHI).
#include "ledger/masters/TfmMaestroSaldos.h"

namespace zav {

namespace ui {
class DBEdit;
}

class TfmAuxiliares : public TfmMaestroSaldos
{
    Q_OBJECT
public:
    explicit TfmAuxiliares(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
