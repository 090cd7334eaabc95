#pragma once
// "Datos Nuevo Contacto" / "Datos Contacto": one contact of a supplier
// (TBLPRVCN) typed over the supplier master's contacts table: code, title
// (list "05" of the code lists), name, position, telephones, e-mail,
// addresses and notes. "Grabar" stores the contact and "Cancelar" drops
// what was typed; a contact that cannot be stored is told in a warning and
// dropped, so no half-written contact stays behind the dialog.
#include "frame/forms/DetailRowDialog.h"

class QPushButton;

namespace zav {

namespace ui {
class DBLookupComboBox;
class DBMemo;
} // namespace ui

class TfmNewCnt : public DetailRowDialog
{
    Q_OBJECT
public:
    // contacts: the master's contacts data source, its row being inserted
    // (newContact) or edited; titles: the title list, with its "Descripcion"
    // of code and name.
    TfmNewCnt(QWidget* owner, data::DataSource* contacts, data::DataSource* titles, bool newContact);

    // The warning a contact that could not be stored gives.
    QString failureText() const;

    void btnGrabarClick();
    void btnCancelarClick();

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBLookupComboBox* cbxTitulo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtCargo = nullptr;
    ui::DBMemo* memNotas = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    bool m_new = false;
};

} // namespace zav
