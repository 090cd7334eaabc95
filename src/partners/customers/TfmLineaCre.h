#pragma once
// "Líneas de Crédito": the kinds of credit line a customer may be given
// (TBLPARLC): code, type (one of the installation's credit-line types,
// Zavpartl), name, financing entity and the longest term in days, never
// negative. The installation's types live in another folder, so the
// window checks the type against them itself.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBEdit;
class DBLookupComboBox;
class DBNumEdit;
} // namespace ui

class TfmLineaCre : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmLineaCre(QWidget* owner = nullptr);

    static QString NegativeTermMessage(); // "El plazo máximo debe ser mayor o igual a cero"

    ui::DBEdit* edtCodigo = nullptr;
    // "TIPO SOPORTE": the installation's types by their description.
    ui::DBLookupComboBox* cbxTipo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtEntidad = nullptr;
    ui::DBNumEdit* edtPlazo = nullptr;
    data::Table* tblTipos = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
