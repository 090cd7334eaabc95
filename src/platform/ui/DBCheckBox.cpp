#include "platform/ui/DBCheckBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace zav::ui {

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent)
{
}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), DataAwareControl(this)
{
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::onClicked);
}

QVariant DBCheckBox::value() const
{
    return m_null ? QVariant() : QVariant(isChecked());
}

void DBCheckBox::display(const QVariant& value)
{
    m_null = value.isNull();
    setChecked(!m_null && value.toBool());
}

void DBCheckBox::applyEditable(bool editable)
{
    m_editable = editable;
}

// A read-only check box keeps its look (a disabled one would grey the
// caption), so clicks and the space bar are refused here instead.
void DBCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (!m_editable) {
        event->ignore();
        return;
    }
    QCheckBox::mousePressEvent(event);
}

void DBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (!m_editable && event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void DBCheckBox::onClicked(bool checked)
{
    m_null = false;
    if (!userChanged()) {
        return;
    }
    setChecked(checked);
    updateRecord();
}

} // namespace zav::ui
