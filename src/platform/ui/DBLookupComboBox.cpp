/*
 * Fills a combo box from the rows of a list dataset, each item showing one field and holding
 * another as its key. refreshList reads the rows again when the list source, its state, a field
 * name or the master's linking values change, then has display pick the item whose key matches
 * m_shown. That value outlives the items, so it is found again after each reading. A choice by
 * mouse or typed letters ends in onActivated, which asks userChanged before it calls updateRecord.
 */
#include "platform/ui/DBLookupComboBox.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/CursorTrip.h"

#include <QKeyEvent>

namespace zav::ui {

namespace {

// Null matches nothing, not even another null, so a null value selects no item. If either side is
// a string, both are compared as trimmed text: "A1  " matches "A1", and the number 7 matches "7".
bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().trimmed() == b.toString().trimmed();
    return a == b;
}

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), DataAwareControl(this)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
}

void DBLookupComboBox::setListSource(data::DataSource* source)
{
    // This also drops the old source's destroyed handler, which would otherwise clear the pointer
    // to the new source.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (source) {
        connect(source, &data::DataSource::stateChanged, this, [this] {
            if (!CursorTrip::running())
                refreshList();
        });
        // A list that follows a master (the customer's credit lines) holds
        // other rows once the master's row or its linking fields change: it
        // is read again then, not on every move of its own cursor.
        connect(source, &data::DataSource::dataChanged, this, [this] {
            if (!CursorTrip::running() && masterKey() != m_readForMaster)
                refreshList();
        });
        connect(source, &QObject::destroyed, this, [this] { m_listSource = nullptr; });
    }
    refreshList();
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    m_keyField = name;
    refreshList();
}

void DBLookupComboBox::setListField(const QString& name)
{
    m_listField = name;
    refreshList();
}

// Values of the master's linking fields, in the order named. A name not found adds a null, so the
// others keep their places; with no active master the list is empty.
QVariantList DBLookupComboBox::masterKey() const
{
    const auto* table = m_listSource ? dynamic_cast<const data::Table*>(m_listSource->dataSet()) : nullptr;
    const data::Dataset* master =
        table && table->masterSource() ? table->masterSource()->dataSet() : nullptr;
    if (!master || !master->active())
        return {};
    QVariantList key;
    for (const QString& name : table->masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const data::Field* f = master->findField(name.trimmed());
        key << (f ? f->value() : QVariant());
    }
    return key;
}

void DBLookupComboBox::refreshList()
{
    m_readForMaster = masterKey();
    QComboBox::clear();
    data::Dataset* ds = m_listSource ? m_listSource->dataSet() : nullptr;
    // A dataset in the middle of an edit is not walked, because moving off its row would post it.
    if (ds && ds->active() && !ds->isEditing() && !m_keyField.isEmpty()) {
        data::Field* key = ds->findField(m_keyField);
        data::Field* list = ds->findField(m_listField.isEmpty() ? m_keyField : m_listField);
        if (key && list) {
            // The list dataset is walked unseen and put back on its row.
            CursorTrip trip(*ds);
            for (ds->first(); !ds->eof(); ds->next())
                addItem(list->asString(), key->value());
        }
    }
    display(m_shown);
}

QVariant DBLookupComboBox::value() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()) : QVariant();
}

void DBLookupComboBox::display(const QVariant& value)
{
    m_shown = value;
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (sameKey(itemData(i), value)) {
            found = i;
            break;
        }
    }
    // Setting the index from code does not emit activated, so showing a value never runs
    // onActivated.
    setCurrentIndex(found);
}

void DBLookupComboBox::applyEditable(bool editable)
{
    setEnabled(editable);
}

int DBLookupComboBox::itemStartingWith(const QString& prefix) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    m_typed.clear();
    QComboBox::focusInEvent(event);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text();
    const bool letter = !key.isEmpty() && key.at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Backspace shortens only the remembered prefix; the selected item stays.
    if (event->key() == Qt::Key_Backspace && !m_typed.isEmpty()) {
        m_typed.chop(1);
        event->accept();
        return;
    }
    // A space with nothing typed opens the list, as it always has.
    if (!letter || (m_typed.isEmpty() && key == QLatin1String(" "))) {
        m_typed.clear();
        QComboBox::keyPressEvent(event);
        return;
    }
    // The combo's own search forgets what was typed after a short pause, so
    // a name typed at a person's pace jumped between items.
    int found = itemStartingWith(m_typed + key);
    if (found >= 0) {
        m_typed += key;
    } else if ((found = itemStartingWith(key)) >= 0) {
        m_typed = key;
    }
    event->accept();
    if (found >= 0 && found != currentIndex())
        onActivated(found);
}

void DBLookupComboBox::onActivated(int index)
{
    // Taken before userChanged, so the choice holds even if the items or selection change during
    // that call.
    const QVariant chosen = itemData(index);
    if (!userChanged())
        return;
    display(chosen);
    updateRecord();
}

} // namespace zav::ui
