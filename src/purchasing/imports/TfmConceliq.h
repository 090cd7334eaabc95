#pragma once
// "Conceptos Liq. de Importaciones": the import concepts (TBLCPLIQ), the
// kinds of charge an import liquidation loads onto the cost of the goods
// received. Here each concept is a code and a name; its amounts and
// accounts are entered in each liquidation.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
} // namespace ui

class TfmConceliq : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmConceliq(QWidget* owner = nullptr);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
