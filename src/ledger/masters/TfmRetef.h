#pragma once
// "Retencion en la Fuente": the income-tax withholding concepts (ZavRetef,
// shared by every company). The percentage is kept as typed.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
}

class TfmRetef : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmRetef(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBEdit* edtPorcentaje = nullptr;
    ui::DBEdit* edtBase = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
