#pragma once
// "Definición de intervalos de vencimiento": the instalment terms (TBLPLAZO),
// each a code, a description and the days between the due dates of two
// consecutive instalments, which the instalment dialog of the sales
// documents offers.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
class DBNumEdit;
} // namespace ui

class TfmPlazos : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmPlazos(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBNumEdit* edtDias = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
