#pragma once
// What the customer and supplier masters build alike: the refusals of a
// detail row by right, field access by name, search buttons beside their
// edits, names shown beside codes and combos over code lists.
#include <QString>

class QPushButton;
class QWidget;

namespace zav::data {
class DataSource;
class Dataset;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
class DBLookupComboBox;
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

} // namespace zav::PartnerFormKit
