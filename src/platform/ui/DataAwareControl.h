#pragma once
// What every data-aware control offers, so forms, grids and tests drive all
// editors the same way: the value shown, null/empty/valid, the bound field,
// clear, and a change notification (link()->valueChanged()).
//
// A control shows its field's value whenever the dataset moves or the field
// changes, is read-only unless the field may be written now (dataset editing,
// or browsing with the source's autoEdit on), and writes what the user typed
// back into the field when the keyboard moves on to another control of the
// window and when the dataset asks before a post. Leaving for another window
// keeps the typing; leaving for a cancel command, or Escape, drops it
// unchecked (FocusLeaving.h), so a field's check never stands in the way of
// giving the edit up.
#include <QString>
#include <QVariant>

class QWidget;

namespace zav::data {
class DataSource;
class Dataset;
class Field;
} // namespace zav::data

namespace zav::ui {

class DataLink;

class DataAwareControl
{
public:
    virtual ~DataAwareControl();
    DataAwareControl(const DataAwareControl&) = delete;
    DataAwareControl& operator=(const DataAwareControl&) = delete;

    // --- Value --------------------------------------------------------------
    // The value the control shows, in the field's kind (text, number, date,
    // Boolean); a null QVariant when it shows nothing.
    virtual QVariant value() const = 0;
    // Shows a value as if the user had entered it: the control becomes
    // modified, and the value reaches the field on the next write.
    void setValue(const QVariant& value);
    virtual bool isNull() const;
    // Null, or text that is blank.
    virtual bool isEmpty() const;
    // Whether the bound field would take the value (true when unbound).
    virtual bool isValid() const;
    void clearValue() { setValue(QVariant()); }
    // The user changed the value since it was last shown or written.
    bool modified() const { return m_modified; }

    // --- Binding -------------------------------------------------------------
    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& fieldName);
    // The bound field; nullptr when unbound or the dataset lacks it.
    data::Field* field() const;
    data::Dataset* dataSet() const;
    // Signals valueChanged() (the user changed the value) and
    // editableChanged(bool).
    DataLink* link() const { return m_link; }
    QWidget* widget() const { return m_widget; }

    // --- Read-only --------------------------------------------------------------
    // The control's own flag; the control is editable only when this is off
    // and the field may be written now (isEditable()). (Named apart from the
    // widgets' own read-only, which follows isEditable().)
    bool isControlReadOnly() const { return m_readOnly; }
    void setControlReadOnly(bool value);
    bool isEditable() const;

    // --- Writing -----------------------------------------------------------------
    // Puts the modified value into the field, putting the dataset in edit
    // when the source allows it. A refused value is told to the user, the
    // control keeps it and the focus, and the answer is false.
    bool updateRecord();
    // The same write without the message: a refusal throws (the dataset's
    // post stops with it).
    void writeField();
    // Shows the field's value again, dropping what the user typed.
    void revert();
    // The same, for a user who gives the typing up (Escape, a cancel
    // command): false when nothing was typed.
    bool dropTyped();

protected:
    explicit DataAwareControl(QWidget* self);

    // Shows a value (a field's, or the one given to setValue) without
    // telling anyone; a null QVariant shows the empty state.
    virtual void display(const QVariant& value) = 0;
    // Makes the widget accept input or not.
    virtual void applyEditable(bool editable) = 0;
    // The field was bound or the dataset reopened: take its width, decimals...
    virtual void fieldBound(data::Field* field);
    // The value given to the field; by default value().
    virtual QVariant valueForField() const { return value(); }

    // The widget calls this on every change the user makes: starts the edit
    // when the source allows it, marks the control modified and notifies.
    // False when the dataset could not go into edit (the change is undone).
    bool userChanged();

private:
    friend class DataLink;
    void refreshFromField();
    void refreshEditable();

    QWidget* m_widget;
    DataLink* m_link;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_displaying = false;
    bool m_lastEditable = true;
    data::Field* m_boundField = nullptr;
};

} // namespace zav::ui
