#include "platform/ui/DataLink.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DataAwareControl.h"

#include <QKeyEvent>

namespace zav::ui {

namespace {

// A calculated or looked-up field (the name beside a code) is never written
// itself: it changes with the fields it is made from. A looked-up field is
// made from its key fields; a calculated one from any data field of the row.
bool dependsOn(const data::Field& shown, const data::Field& changed)
{
    if (changed.isCalculated())
        return false;
    switch (shown.fieldKind()) {
    case data::FieldKind::Data:
        return false;
    case data::FieldKind::Lookup:
        return shown.keyFields().split(QLatin1Char(';')).contains(changed.fieldName(), Qt::CaseInsensitive);
    default:
        return true;
    }
}

} // namespace

DataLink::DataLink(DataAwareControl* control, QObject* parent) : QObject(parent), m_control(control) {}

bool DataLink::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            m_control->dropTyped())
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void DataLink::setDataSource(data::DataSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &data::DataSource::stateChanged, this, &DataLink::onStateChanged);
        connect(m_source, &data::DataSource::dataChanged, this, &DataLink::onDataChanged);
        connect(m_source, &data::DataSource::fieldChanged, this, &DataLink::onFieldChanged);
        connect(m_source, &data::DataSource::updateData, this, &DataLink::onUpdateData);
        connect(m_source, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            onStateChanged();
        });
    }
    onStateChanged();
}

void DataLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    onStateChanged();
}

void DataLink::onStateChanged()
{
    m_control->refreshFromField();
    m_control->refreshEditable();
}

void DataLink::onDataChanged()
{
    m_control->refreshFromField();
    m_control->refreshEditable();
}

void DataLink::onFieldChanged(data::Field* field)
{
    data::Field* own = m_control->field();
    if (!field || !own)
        return;
    if (field == own || dependsOn(*own, *field))
        m_control->refreshFromField();
}

void DataLink::onUpdateData()
{
    // A refused value must stop the post that asked for it, so the error
    // goes on to the dataset's post() (direct connection, same thread).
    m_control->writeField();
}

} // namespace zav::ui
