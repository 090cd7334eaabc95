#pragma once
// Ties a dataset to the widgets that show it and to the detail datasets that
// follow it: it relays the dataset's changes as signals (widgets connect to
// them) and moves each detail to the rows of the master's current row.
#include "platform/data/Dataset.h"

#include <QList>
#include <QObject>

namespace zav::data {

class Field;

class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    explicit DataSource(Dataset* dataset, QObject* parent = nullptr);
    ~DataSource() override;

    Dataset* dataSet() const { return m_dataset; }
    void setDataSet(Dataset* dataset);
    // A disabled source relays nothing (neither to widgets nor to details).
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Whether typing in a widget may start an edit by itself.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool value) { m_autoEdit = value; }
    DatasetState state() const;

    // Detail datasets register here while they follow this source.
    void addDetail(Dataset* detail);
    void removeDetail(Dataset* detail);
    QList<Dataset*> details() const { return m_details; }

Q_SIGNALS:
    // Open, close, edit, insert, post, cancel.
    void stateChanged();
    // Another row became current, or the current row was read again.
    void dataChanged();
    // Every row was read again from the store (a refresh, another range,
    // filter or master row): what a widget holds of rows other than the
    // current one may be out of date. The dataChanged that follows tells
    // the current row.
    void rowsReread();
    // A field of the row being edited took a new value.
    void fieldChanged(zav::data::Field* field);
    // Before a post: widgets write what the user typed into their fields.
    void updateData();
    // The keyboard goes to what shows the field (Field::focusControl).
    void focusField(zav::data::Field* field);

private:
    friend class Dataset;
    void relayStateChanged();
    void relayDataChanged();
    void relayRowsReread();
    void relayFieldChanged(Field* field);
    void relayUpdateData();
    void relayFocusField(Field* field);
    void relayToDetails(Field* field);
    void datasetDestroyed();

    Dataset* m_dataset = nullptr;
    bool m_enabled = true;
    bool m_autoEdit = true;
    QList<Dataset*> m_details;
};

} // namespace zav::data
