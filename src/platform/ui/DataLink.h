#pragma once
// The Qt side of a data-aware control's binding: it listens to the data
// source for its control and carries the control's change notification.
#include <QObject>

namespace zav::data {
class DataSource;
class Field;
} // namespace zav::data

namespace zav::ui {

class DataAwareControl;

class DataLink : public QObject
{
    Q_OBJECT
public:
    DataLink(DataAwareControl* control, QObject* parent);

    data::DataSource* dataSource() const { return m_source; }
    void setDataSource(data::DataSource* source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

protected:
    // Escape on the control with typing pending drops the typing.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The user changed the control's value (not yet written to the field).
    void valueChanged();
    void editableChanged(bool editable);

private:
    void onStateChanged();
    void onDataChanged();
    void onFieldChanged(zav::data::Field* field);
    void onUpdateData();

    DataAwareControl* m_control;
    data::DataSource* m_source = nullptr;
    QString m_fieldName;
};

} // namespace zav::ui
