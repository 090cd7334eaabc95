#pragma once
// "Unidades": the units of measure, each of a kind (weight, length, time,
// volume) and expressed in a base unit of the same list.
#include "inventory/items/AttributeListForm.h"

#include <QList>

class QGroupBox;
class QRadioButton;

namespace zav {

namespace ui {
class DBLookupComboBox;
class DBNumEdit;
} // namespace ui

class TfmUnidades : public AttributeListForm
{
    Q_OBJECT
public:
    explicit TfmUnidades(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    // "Tipo de Medida": "P" Peso, "L" Longitud, "T" Tiempo, "V" Volumen.
    QGroupBox* rgTipo = nullptr;
    QList<QRadioButton*> rbTipos;
    // The base unit, chosen by its description among the units.
    ui::DBLookupComboBox* cbxBase = nullptr;
    ui::DBNumEdit* edtEquivalencia = nullptr;
    // The second cursor on the units that feeds the base-unit list.
    data::Table* tblUnidadesBase = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;

private:
    void kindChosen(int index);
};

} // namespace zav
