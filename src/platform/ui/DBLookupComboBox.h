#pragma once
// Drop-down list whose items come from another dataset: it shows listField
// and stores keyField of the chosen row in the bound field. The list is read
// when the list dataset opens or changes, and when a list that follows a
// master moves to another master row or key; refreshList() reads it again.
// The list dataset stays on the row it was on.
//
// Typing picks the first item whose text starts with what was typed since
// the control got the keyboard, however slowly it is typed ("TRAS" picks
// "TRASLADOS ENTRE BODEGAS" even with a pause between the letters); a key
// that continues no item starts again from itself, Backspace takes the last
// letter back.
#include "platform/ui/DataAwareControl.h"

#include <QComboBox>
#include <QVariantList>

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
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void onActivated(int index);
    int itemStartingWith(const QString& prefix) const;
    // The master's linking values the list dataset follows (empty when it
    // follows none).
    QVariantList masterKey() const;

    data::DataSource* m_listSource = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_shown;
    QString m_typed; // the letters typed so far
    QVariantList m_readForMaster; // masterKey() when the list was read
};

} // namespace zav::ui
