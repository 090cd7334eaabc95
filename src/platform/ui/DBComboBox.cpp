#include "platform/ui/DBComboBox.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace zav::ui {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), DataAwareControl(this)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &DBComboBox::onActivated);
}

void DBComboBox::setItems(const QStringList& items)
{
    const QString shown = currentIndex() >= 0 ? currentText() : QString();
    QComboBox::clear();
    addItems(items);
    // A combo bound before its items came shows its field's value now.
    if (const data::Field* f = field(); f && f->dataSet() && f->dataSet()->active()) {
        display(f->value());
        return;
    }
    setCurrentIndex(shown.isEmpty() ? -1 : findText(shown));
}

QStringList DBComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << itemText(i);
    return list;
}

QVariant DBComboBox::value() const
{
    return currentIndex() >= 0 ? QVariant(currentText()) : QVariant();
}

void DBComboBox::display(const QVariant& value)
{
    // Stored texts are right-trimmed; the items may carry trailing blanks.
    const QString t = value.isNull() ? QString() : value.toString().trimmed();
    int found = -1;
    for (int i = 0; i < count() && !t.isEmpty(); ++i) {
        if (itemText(i).trimmed() == t) {
            found = i;
            break;
        }
    }
    setCurrentIndex(found);
}

void DBComboBox::applyEditable(bool editable)
{
    // A disabled combo cannot be dropped down nor changed; it still shows
    // its text.
    setEnabled(editable);
}

void DBComboBox::onActivated(int index)
{
    const QString chosen = itemText(index);
    if (!userChanged())
        return;
    setCurrentIndex(findText(chosen));
    updateRecord();
}

} // namespace zav::ui
