#pragma once
// What the customer and supplier masters build alike: the refusals of a
// detail row by right, field access by name, search buttons beside their
// edits, names shown beside codes and combos over code lists.
#include "platform/ui/GridColumn.h"

#include <QList>
#include <QString>
#include <initializer_list>

class QPushButton;
class QTabWidget;
class QWidget;

namespace zav::data {
class DataSource;
class Dataset;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
} // namespace zav::ui

namespace zav::PartnerFormKit {

QString NotAuthorizedInsert();
QString NotAuthorizedDelete();
QString NotAuthorizedModify();

// Shows message and stops the dataset operation when the right is missing.
void RefuseWithoutRight(bool allowed, const QString& message);

QString Text(data::Dataset& d, const char* field);
void SetText(data::Dataset& d, const char* field, const QString& value);
// The field must have a value before its row is stored; label names it in
// the message.
void MarkRequired(data::Dataset& d, const char* field, const QString& label);

// A search button: reached by F4 in its edit, never by Enter.
QPushButton* SearchButton(const QString& name, QWidget* parent);
// An edit with its button (and what it shows beside them) on one row.
QWidget* WithButton(QWidget* edit, QWidget* button, QWidget* shown = nullptr);
// A name shown beside a code: read-only and off the Enter walk.
ui::DBEdit* ShownName(data::DataSource* source, const QString& field, const QString& name);
// A combo over a list that stores the list's key field and shows listField.
ui::DBLookupComboBox* ListCombo(data::DataSource* list, const QString& keyField, const QString& listField,
                                data::DataSource* target, const QString& field, const QString& name);

// Opens the code lists (TBLPARMX tables whose tag is the list's number) each
// on its own list; a list that will not open stops the window with its
// message.
void OpenCodeLists(std::initializer_list<data::Table*> lists);

// The "Contactos" page of a partner master, placed before beforeTab: its
// navigator (whose delete asks nothing: the contacts table asks its own
// question) and the contacts' grid with the columns given.
struct ContactsPage
{
    QWidget* page = nullptr;              // tbsContactos
    ui::DBNavigator* navigator = nullptr; // nvgContactos
    ui::DBGrid* grid = nullptr;           // dbgContactos
};
ContactsPage AddContactsPage(QTabWidget* tabs, QWidget* beforeTab, data::DataSource* contacts,
                             const QList<ui::GridColumn>& columns);

} // namespace zav::PartnerFormKit
