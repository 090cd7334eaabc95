#pragma once
// "Representantes de Ventas": the company's sales representatives
// (TBLRPVCB), code and name; a new one is stamped with its user. The code
// edit takes no more than the code's two characters, so what is typed is
// what is stored.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
} // namespace ui

class TfmRepVentas : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmRepVentas(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
