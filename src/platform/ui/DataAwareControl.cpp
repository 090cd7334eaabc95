#include "platform/ui/DataAwareControl.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DataLink.h"

#include <QWidget>

namespace zav::ui {

DataAwareControl::DataAwareControl(QWidget* self) : m_widget(self), m_link(new DataLink(this, self))
{
    // Escape with typing pending drops it, before the widget sees the key.
    self->installEventFilter(m_link);
}

DataAwareControl::~DataAwareControl() = default;

void DataAwareControl::setValue(const QVariant& value)
{
    // The widget's own change signal must not count as a second change.
    m_displaying = true;
    display(value);
    m_displaying = false;
    m_modified = true;
    Q_EMIT m_link->valueChanged();
}

bool DataAwareControl::isNull() const
{
    return value().isNull();
}

bool DataAwareControl::isEmpty() const
{
    const QVariant v = value();
    if (v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

bool DataAwareControl::isValid() const
{
    data::Field* f = field();
    if (!f)
        return true;
    try {
        f->coerce(valueForField());
        return true;
    } catch (const data::DataError&) {
        return false;
    }
}

data::DataSource* DataAwareControl::dataSource() const
{
    return m_link->dataSource();
}

void DataAwareControl::setDataSource(data::DataSource* source)
{
    m_link->setDataSource(source);
}

QString DataAwareControl::dataField() const
{
    return m_link->fieldName();
}

void DataAwareControl::setDataField(const QString& fieldName)
{
    m_link->setFieldName(fieldName);
}

data::Dataset* DataAwareControl::dataSet() const
{
    data::DataSource* s = dataSource();
    return s ? s->dataSet() : nullptr;
}

data::Field* DataAwareControl::field() const
{
    data::Dataset* ds = dataSet();
    if (!ds || dataField().isEmpty())
        return nullptr;
    return ds->findField(dataField());
}

void DataAwareControl::setControlReadOnly(bool value)
{
    m_readOnly = value;
    refreshEditable();
}

bool DataAwareControl::isEditable() const
{
    data::DataSource* s = dataSource();
    data::Field* f = field();
    if (m_readOnly || !s || !f || !s->enabled() || f->readOnly())
        return false;
    // Calculated and lookup fields are shown, never typed into.
    if (f->isCalculated())
        return false;
    data::Dataset* ds = s->dataSet();
    if (!ds->active() || !ds->canModify())
        return false;
    return ds->isEditing() || s->autoEdit();
}

void DataAwareControl::refreshEditable()
{
    const bool editable = isEditable();
    applyEditable(editable);
    if (editable != m_lastEditable) {
        m_lastEditable = editable;
        Q_EMIT m_link->editableChanged(editable);
    }
}

void DataAwareControl::fieldBound(data::Field*) {}

void DataAwareControl::refreshFromField()
{
    // While the control itself starts the edit, the dataset's notifications
    // must not wipe out what the user has just typed.
    if (m_displaying)
        return;
    data::Field* f = field();
    if (f != m_boundField) {
        m_boundField = f;
        if (f)
            fieldBound(f);
    }
    m_displaying = true;
    display(f ? f->value() : QVariant());
    m_displaying = false;
    m_modified = false;
}

void DataAwareControl::revert()
{
    refreshFromField();
}

bool DataAwareControl::dropTyped()
{
    if (!m_modified)
        return false;
    refreshFromField();
    return true;
}

bool DataAwareControl::userChanged()
{
    if (m_displaying)
        return true;
    data::DataSource* s = dataSource();
    data::Dataset* ds = s ? s->dataSet() : nullptr;
    if (ds && field() && ds->active() && !ds->isEditing()) {
        if (!isEditable())
            return false;
        // The notifications of the edit are not shown (m_displaying), so
        // the widget keeps exactly what the user has typed so far.
        m_displaying = true;
        try {
            ds->edit();
        } catch (const data::OperationAborted&) {
            m_displaying = false;
            refreshFromField();
            return false;
        } catch (const data::DataError& e) {
            m_displaying = false;
            refreshFromField();
            Dialogs::error(e.message());
            return false;
        }
        m_displaying = false;
        refreshEditable();
    }
    m_modified = true;
    Q_EMIT m_link->valueChanged();
    return true;
}

void DataAwareControl::writeField()
{
    data::Field* f = field();
    data::Dataset* ds = dataSet();
    if (!m_modified || !f || !ds || !ds->isEditing())
        return;
    // Taken before the field hears of it: what its change sets off (a
    // window command reading the typing again) finds nothing left to
    // write, instead of writing it again inside its own write for ever.
    // A refused value stays typed.
    m_modified = false;
    try {
        f->setValue(valueForField());
    } catch (...) {
        m_modified = true;
        throw;
    }
}

bool DataAwareControl::updateRecord()
{
    if (!m_modified)
        return true;
    data::Dataset* ds = dataSet();
    data::DataSource* s = dataSource();
    try {
        if (ds && ds->active() && !ds->isEditing() && s->autoEdit() && field())
            ds->edit();
        writeField();
        return true;
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    if (m_widget->isVisible())
        m_widget->setFocus();
    return false;
}

} // namespace zav::ui
