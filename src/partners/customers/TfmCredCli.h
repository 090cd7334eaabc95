#pragma once
// "Línea de Crédito": one credit line of a customer (TBLCLILC) typed over
// the customer master's credit-lines table. Choosing the kind (TBLPARLC)
// copies its description, entity and type and proposes its longest term;
// the master window checks the term against that maximum and the limit.
#include "frame/forms/DetailRowDialog.h"

namespace zav {

namespace ui {
class DBDateEdit;
class DBLookupComboBox;
class DBNumEdit;
} // namespace ui

class TfmCredCli : public DetailRowDialog
{
    Q_OBJECT
public:
    // lines: the master's credit-lines data source; kinds: the kinds.
    TfmCredCli(QWidget* owner, data::DataSource* lines, data::DataSource* kinds);

    // The limit's edit holds no figure at all (which is not a limit of zero:
    // the required-field check refuses it when the line is saved).
    bool limitLeftEmpty() const;

    ui::DBLookupComboBox* cbxLinea = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtEntidad = nullptr;
    ui::DBEdit* edtTipo = nullptr;
    ui::DBNumEdit* edtMonto = nullptr;
    ui::DBNumEdit* edtPlazo = nullptr;
    ui::DBDateEdit* dtpApertura = nullptr;
};

} // namespace zav
