#pragma once
// "Codificación de Inventario": the one row of the item-code structure, the
// position (1 to 4) of each attribute segment of an item code and whether
// coding is automatic. The positions are not kept in the edits: they start
// at 1 whenever the window opens and are read when the row is saved.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>

class QCheckBox;
class QSpinBox;

namespace zav {

class TfmInvconse : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmInvconse(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    // "Codificación Automática", stored in PARAMETR as "S" or "N".
    QCheckBox* chkAutomatica = nullptr;
    // "Marca-Línea", "Empaque-Material", "Medida o Talla", "Color".
    QSpinBox* speMarca = nullptr;
    QSpinBox* speEmpaque = nullptr;
    QSpinBox* speMedida = nullptr;
    QSpinBox* speColor = nullptr;

protected:
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
};

} // namespace zav
