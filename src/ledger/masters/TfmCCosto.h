#pragma once
// "Centros y SubCentros de Costo": the rows of TBLCTOCB and, on the page "Saldos", each code's
// month-end balances per account (TBLCTOHI).
#include "ledger/masters/TfmMaestroSaldos.h"

namespace zav {

namespace ui {
class DBEdit;
}

class TfmCCosto : public TfmMaestroSaldos
{
    Q_OBJECT
public:
    explicit TfmCCosto(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    QWidget* rgTipo = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
