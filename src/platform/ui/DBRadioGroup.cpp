/*
 * Shows a field's stored code or position as one chosen radio button and writes the field as soon
 * as another is clicked. Button ids equal the options' positions, and m_index, set only by
 * check(), is what value() reads. Field values arrive through display(), which turns them into an
 * index; clicks arrive through onClicked(), which goes on to userChanged() and updateRecord().
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zav::ui {

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent)
{
}

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), DataAwareControl(this), m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    setFocusPolicy(Qt::NoFocus);
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::onClicked);
}

// Replaces all the buttons. Without an open dataset the former choice is kept if its position
// still exists: index 2 survives three options but becomes -1 with two.
void DBRadioGroup::setItems(const QStringList& items)
{
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        // Uses the group's name as it is now, so the name has to be set before the items.
        b->setObjectName(objectName() + QString::number(i));
        // Buttons made after applyEditable() ran still get its last answer.
        b->setEnabled(m_editable);
        m_group->addButton(b, i);
        layout()->addWidget(b);
    }
    // A group bound before its options came shows its field's value now.
    if (const data::Field* f = field(); f && f->dataSet() && f->dataSet()->active())
        display(f->value());
    else
        check(m_index < items.size() ? m_index : -1);
}

void DBRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    if (const data::Field* f = field(); f && f->dataSet() && f->dataSet()->active())
        display(f->value());
}

QStringList DBRadioGroup::items() const
{
    QStringList list;
    for (QAbstractButton* b : m_group->buttons())
        list << b->text();
    return list;
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

QVariant DBRadioGroup::value() const
{
    if (m_index < 0)
        return QVariant();
    // An option beyond the end of the list has no code and gives null.
    if (!m_values.isEmpty())
        return m_index < m_values.size() ? QVariant(m_values.at(m_index)) : QVariant();
    return QVariant(QString::number(m_index));
}

void DBRadioGroup::display(const QVariant& value)
{
    if (!m_values.isEmpty()) {
        const int index = value.isNull() ? -1 : int(m_values.indexOf(value.toString().trimmed()));
        check(index < m_group->buttons().size() ? index : -1);
        return;
    }
    bool ok = false;
    const int index = value.isNull() ? -1 : value.toString().trimmed().toInt(&ok);
    // ok stays false for null and for text that is not a number. With three options " 2 " picks
    // the last, while "3" picks none.
    check(ok && index >= 0 && index < m_group->buttons().size() ? index : -1);
}

void DBRadioGroup::check(int index)
{
    m_index = index;
    // An exclusive group cannot show no option chosen: it is let go of while
    // the buttons are set.
    m_group->setExclusive(false);
    // setChecked() does not emit idClicked, so this does not lead back into onClicked().
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(m_group->id(b) == index);
    m_group->setExclusive(true);
}

void DBRadioGroup::applyEditable(bool editable)
{
    m_editable = editable;
    for (QAbstractButton* b : m_group->buttons())
        b->setEnabled(editable);
}

void DBRadioGroup::onClicked(int index)
{
    const int shown = m_index;
    // Chosen before userChanged(), whose valueChanged signal lets listeners read value(); a
    // refusal puts the earlier option back.
    check(index);
    if (!m_editable || !userChanged()) {
        check(shown);
        return;
    }
    check(index);
    updateRecord();
}

} // namespace zav::ui
