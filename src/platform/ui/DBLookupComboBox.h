#pragma once
// Drop-down list whose items come from another dataset: it shows listField
// and stores keyField of the chosen row in the bound field. The list is read
// when the list dataset opens or changes (refreshList() reads it again); the
// list dataset stays on the row it was on.
#include "platform/ui/DataAwareControl.h"

#include <QComboBox>

namespace zav::ui {

class DBLookupComboBox : public QComboBox, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    data::DataSource* listSource() const { return m_listSource; }
    void setListSource(data::DataSource* source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString& name);
    QString listField() const { return m_listField; }
    void setListField(const QString& name);
    void refreshList();

    // The key of the chosen item; null when none is chosen.
    QVariant value() const override;
    // The list text of the chosen item.
    QString text() const { return currentText(); }

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;

private:
    void onActivated(int index);

    data::DataSource* m_listSource = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_shown;
};

} // namespace zav::ui
