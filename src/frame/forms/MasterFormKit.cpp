/*
 * Small tools a master window combines: bound edits, F4 searches, grid columns and name lookups. A
 * window places an edit with AddEdit and hangs a search on it with OnF4; that search can be
 * PickInto, which copies the chosen code into the target dataset and leaves the row unposted. The
 * functions keep no state of their own between calls.
 */
#include "frame/forms/MasterFormKit.h"

#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/FocusLeaving.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>

namespace zav::MasterFormKit {

namespace {

class F4Filter : public QObject
{
public:
    F4Filter(QObject* parent, std::function<void()> search) : QObject(parent), m_search(std::move(search)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
            // Needs its name: an unnamed temporary would end at once, while this one lasts until
            // the search has returned or thrown.
            const ui::LookUpUnderway lookUp;
            m_search();
            // F4 is consumed even when nothing was chosen, so the widget never handles it itself.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_search;
};

} // namespace

ui::DBEdit* AddEdit(QFormLayout* layout, const QString& label, data::DataSource* source, const QString& field,
                    const QString& objectName)
{
    auto* edit = ui::bind<ui::DBEdit>(source, field, objectName);
    layout->addRow(label, edit);
    return edit;
}

void OnF4(QWidget* widget, const std::function<void()>& search)
{
    // The widget owns the filter, which goes when it does. A second call adds a filter instead of
    // replacing the first; Qt runs the newest first, and that one takes the key.
    widget->installEventFilter(new F4Filter(widget, search));
}

bool PickInto(data::Dataset& lookup, const QStringList& fields, const QStringList& titles, const QString& caption,
              data::Dataset& target, const QString& targetField, const QString& resultField)
{
    if (SearchDialog().SearchTable(nullptr, &lookup, fields, titles, caption) != TfmSrchDlg::mrOk || lookup.isEmpty())
        return false;
    // Copied before target is touched, so handlers run by edit() cannot change the choice by
    // moving lookup.
    const QString chosen = lookup.fieldByName(resultField)->asString();
    if (!target.isEditing())
        target.edit();
    target.fieldByName(targetField)->setAsString(chosen);
    return true;
}

bool PickAccountInto(data::Dataset& accounts, data::Dataset& target, const QString& targetField)
{
    return PickInto(accounts, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                    {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione una Cuenta"),
                    target, targetField, QStringLiteral("CDGOCTA"));
}

ui::GridColumn Column(const QString& field, const QString& title, bool readOnly)
{
    ui::GridColumn column;
    column.fieldName = field;
    column.title = title;
    column.readOnly = readOnly;
    return column;
}

int AskListingOrder(const QString& first, const QString& second)
{
    return ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Reporte ordenado por"),
                                 MsgIcon::Question, {first, second});
}

QString NameOf(data::Table& table, const QString& keys, const QVariant& values, const QString& result)
{
    try {
        if (!table.active())
            table.open();
        const QVariant v = table.lookup(keys, values, result);
        // A code that is not found and a name that is null both end as an empty string.
        return v.isNull() ? QString() : v.toString();
    } catch (const data::DataError&) {
        return {};
    }
}

} // namespace zav::MasterFormKit
