#pragma once
// "Contactos": one contact of a customer (TBLCLICN) typed over the customer
// master's contacts table: number, name, position, telephones, title (list
// "05" of the code lists), addresses, whether the contact may buy for the
// customer, and notes.
#include "frame/forms/DetailRowDialog.h"

class QCheckBox;

namespace zav {

namespace ui {
class DBLookupComboBox;
class DBMemo;
} // namespace ui

class TfmContacto : public DetailRowDialog
{
    Q_OBJECT
public:
    // contacts: the master's contacts data source; titles: the title list.
    TfmContacto(QWidget* owner, data::DataSource* contacts, data::DataSource* titles);

    ui::DBEdit* edtNumero = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBEdit* edtCargo = nullptr;
    ui::DBLookupComboBox* cbxTitulo = nullptr;
    // "Autorizado para comprar": checked when AUTOCON is "T"; the check
    // stores "T" and the uncheck "F".
    QCheckBox* chkAutorizado = nullptr;
    ui::DBMemo* memNotas = nullptr;

private:
    void showAuthorised();
};

} // namespace zav
