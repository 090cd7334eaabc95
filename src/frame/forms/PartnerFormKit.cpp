/*
 * Building blocks for windows that edit a partner and its detail rows: refusals by right, field
 * access as text, composite widgets and code lists narrowed to one list each. The widgets are
 * returned for the window to place and are tied to their datasets through the data sources passed
 * in. OpenCodeLists takes its tables in the order given, so an exception at one leaves those after
 * it untouched.
 */
#include "frame/forms/PartnerFormKit.h"

#include "frame/data/DataUtils.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav::PartnerFormKit {

QString NotAuthorizedInsert()
{
    return QStringLiteral("Usuario No autorizado para Ingresar registro");
}

QString NotAuthorizedDelete()
{
    return QStringLiteral("Usuario No autorizado para retirar registro");
}

QString NotAuthorizedModify()
{
    return QStringLiteral("Usuario No autorizado para Modificar registro");
}

void RefuseWithoutRight(bool allowed, const QString& message)
{
    if (allowed)
        return;
    // The message comes first because the exception carries no text and ends the operation.
    Dialogs::error(message);
    throw data::OperationAborted();
}

QString Text(data::Dataset& d, const char* field)
{
    return d.fieldByName(QString::fromLatin1(field))->asString();
}

void SetText(data::Dataset& d, const char* field, const QString& value)
{
    // Does not put the dataset in edit, unlike PickInto, so the caller must have it in insert or
    // edit already.
    d.fieldByName(QString::fromLatin1(field))->setAsString(value);
}

void MarkRequired(data::Dataset& d, const char* field, const QString& label)
{
    data::Field* f = d.fieldByName(QString::fromLatin1(field));
    f->setDisplayLabel(label);
    f->setConstraintErrorMessage(QStringLiteral("R"));
}

QPushButton* SearchButton(const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    // A click leaves the keyboard in the edit, and Tab passes the button by.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(30);
    return b;
}

QWidget* WithButton(QWidget* edit, QWidget* button, QWidget* shown)
{
    // Has no parent yet: the caller owns the row until it is placed, while the layout makes the
    // row the parent of the widgets added.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    // Shares the spare width equally with the edit, both having stretch 1; the button takes none.
    if (shown)
        layout->addWidget(shown, 1);
    return row;
}

ui::DBEdit* ShownName(data::DataSource* source, const QString& field, const QString& name)
{
    auto* e = ui::bind<ui::DBEdit>(source, field, name);
    e->setControlReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

ui::DBLookupComboBox* ListCombo(data::DataSource* list, const QString& keyField, const QString& listField,
                                data::DataSource* target, const QString& field, const QString& name)
{
    // Two sources meet here: target receives the chosen key, while list only supplies the rows to
    // choose from.
    auto* c = ui::bind<ui::DBLookupComboBox>(target, field, name);
    c->setListSource(list);
    c->setKeyField(keyField);
    c->setListField(listField);
    return c;
}

void OpenCodeLists(std::initializer_list<data::Table*> lists)
{
    for (data::Table* list : lists) {
        // Padded with zeros to at least two digits: tag 7 gives "07" and tag 12 gives "12".
        const QString code = QStringLiteral("%1").arg(list->tag(), 2, 10, QLatin1Char('0'));
        // Filtered before it opens: a combo over the list reads its rows as
        // the list opens, and would offer every list's codes otherwise.
        list->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), code}});
        list->setFiltered(true);
        OpenTableOrAbort(*list);
        // The same code at both ends makes the range a single value.
        list->setRange({code}, {code});
    }
}

ContactsPage AddContactsPage(QTabWidget* tabs, QWidget* beforeTab, data::DataSource* contacts,
                             const QList<ui::GridColumn>& columns)
{
    ContactsPage c;
    c.page = new QWidget;
    c.page->setObjectName(QStringLiteral("tbsContactos"));
    // If beforeTab is not among the tabs, indexOf gives -1 and Qt appends the page at the end.
    tabs->insertTab(tabs->indexOf(beforeTab), c.page, QStringLiteral("Contactos"));
    auto* layout = new QVBoxLayout(c.page);
    c.navigator = new ui::DBNavigator(c.page);
    c.navigator->setObjectName(QStringLiteral("nvgContactos"));
    c.navigator->setDataSource(contacts);
    c.navigator->setConfirmDelete(false);
    layout->addWidget(c.navigator);
    c.grid = new ui::DBGrid(c.page);
    c.grid->setObjectName(QStringLiteral("dbgContactos"));
    c.grid->setDataSource(contacts);
    c.grid->setColumns(columns);
    layout->addWidget(c.grid, 1);
    return c;
}

} // namespace zav::PartnerFormKit
