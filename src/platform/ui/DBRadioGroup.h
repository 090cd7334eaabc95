#pragma once
// A framed group of option buttons bound to a Character field that holds the
// position of the chosen option ("0", "1" ...), as the dispatch conditions of
// customers, orders and remissions are stored. A value that names no option
// shows none chosen. A click (or an arrow key moving the choice) writes the
// field at once.
#include "platform/ui/DataAwareControl.h"

#include <QGroupBox>

class QButtonGroup;
class QRadioButton;

namespace zav::ui {

class DBRadioGroup : public QGroupBox, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& title, QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    // The value each option stores, in the options' order, for a field that
    // holds a code (a letter) rather than the position; empty: positions.
    void setValues(const QStringList& values);
    QStringList items() const;
    QRadioButton* button(int index) const;
    // The option chosen; -1 when none is.
    int itemIndex() const { return m_index; }

    QVariant value() const override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;

private:
    void onClicked(int index);
    void check(int index);
    QButtonGroup* m_group;
    int m_index = -1;
    QStringList m_values;
    bool m_editable = true;
};

} // namespace zav::ui
