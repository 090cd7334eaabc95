#pragma once
// Drop-down list of fixed texts bound to a Character field: the field holds
// the chosen text. A field value that is not among the items shows no item.
#include "platform/ui/DataAwareControl.h"

#include <QComboBox>

namespace zav::ui {

class DBComboBox : public QComboBox, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;

    QVariant value() const override;

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;

private:
    void onActivated(int index);
};

} // namespace zav::ui
