#pragma once
// The few pieces every master window repeats, whatever its subsystem (the
// chart of accounts, the third parties, the purchasing code lists, and the
// masters of the subsystems still to come): a labelled data-aware edit on a
// form layout, F4 on an edit opening its search, a search whose chosen code
// is written into the master record, and the question of the order a
// listing is previewed in.
#include "platform/ui/GridColumn.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QFormLayout;
class QWidget;

namespace zav::data {
class DataSource;
class Dataset;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
}

namespace zav::MasterFormKit {

ui::DBEdit* AddEdit(QFormLayout* layout, const QString& label, data::DataSource* source, const QString& field,
                    const QString& objectName);

// F4 pressed in the widget runs the search.
void OnF4(QWidget* widget, const std::function<void()>& search);

// Runs the lookup dialog over lookup; on a choice, puts target in edit when
// it is not and writes lookup's resultField into target's targetField. True
// when a row was chosen.
bool PickInto(data::Dataset& lookup, const QStringList& fields, const QStringList& titles, const QString& caption,
              data::Dataset& target, const QString& targetField, const QString& resultField);

// "Seleccione una Cuenta" over accounts (code and name); on a choice the
// account's code goes into target's targetField. True when one was chosen.
bool PickAccountInto(data::Dataset& accounts, data::Dataset& target, const QString& targetField);

// A grid column of a field under a title.
ui::GridColumn Column(const QString& field, const QString& title, bool readOnly = false);

// "Reporte ordenado por" with the two order buttons: 1 for the first, 2 for
// the second, 0 when the question was closed.
int AskListingOrder(const QString& first, const QString& second);

// The name a code has in a name table (a department's, a city's), opened on
// first use; empty when the code has none or the folder lacks the table,
// which shows no name rather than stopping the window.
QString NameOf(data::Table& table, const QString& keys, const QVariant& values, const QString& result);

} // namespace zav::MasterFormKit
