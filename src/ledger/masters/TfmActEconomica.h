#pragma once
// "Actividades Económicas": the economic activities (TBLACTEC) with their
// municipal tax rate, kept as typed.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
class DBMemo;
} // namespace ui

class TfmActEconomica : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmActEconomica(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBMemo* memDescripcion = nullptr;
    ui::DBEdit* edtPorcentaje = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
};

} // namespace zav
