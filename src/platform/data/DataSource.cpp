/*
 * Stands between one dataset and its listeners: the dataset calls the relay methods, and these
 * emit signals and then move the detail datasets. Attaching, detaching or enabling relays both a
 * state and a data change, so listeners start from the present row. A null field passed to the
 * details means the whole row changed, while a field means just that one did.
 */
#include "platform/data/DataSource.h"

#include <exception>

namespace zav::data {

DataSource::DataSource(QObject* parent) : QObject(parent) {}

DataSource::DataSource(Dataset* dataset, QObject* parent) : QObject(parent)
{
    setDataSet(dataset);
}

DataSource::~DataSource()
{
    // masterSourceGone() may take a detail off m_details, so the loop runs over a copy.
    const QList<Dataset*> details = m_details;
    for (Dataset* detail : details)
        detail->masterSourceGone(this);
    setDataSet(nullptr);
}

void DataSource::setDataSet(Dataset* dataset)
{
    if (dataset == m_dataset)
        return;
    // The old dataset forgets this source before the new one learns of it, so two datasets never
    // relay through it at once.
    if (m_dataset)
        m_dataset->removeDataSource(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addDataSource(this);
    relayStateChanged();
    relayDataChanged();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    relayStateChanged();
    relayDataChanged();
}

DatasetState DataSource::state() const
{
    return m_dataset && m_enabled ? m_dataset->state() : DatasetState::Inactive;
}

void DataSource::addDetail(Dataset* detail)
{
    if (detail && !m_details.contains(detail))
        m_details.append(detail);
}

void DataSource::removeDetail(Dataset* detail)
{
    m_details.removeAll(detail);
}

void DataSource::relayStateChanged()
{
    if (m_enabled)
        Q_EMIT stateChanged();
}

void DataSource::relayDataChanged()
{
    if (!m_enabled)
        return;
    Q_EMIT dataChanged();
    relayToDetails(nullptr);
}

void DataSource::relayRowsReread()
{
    if (m_enabled)
        Q_EMIT rowsReread();
}

void DataSource::relayFieldChanged(Field* field)
{
    if (!m_enabled)
        return;
    Q_EMIT fieldChanged(field);
    relayToDetails(field);
}

void DataSource::relayToDetails(Field* field)
{
    // Every detail follows the master, even when one refuses (its pending
    // row failing its save): stopping at it would leave the details after it
    // showing the rows of the master row the cursor has left. The first
    // refusal is reported once all have moved.
    std::exception_ptr first;
    const QList<Dataset*> details = m_details;
    for (Dataset* detail : details) {
        try {
            detail->masterChanged(field);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void DataSource::relayUpdateData()
{
    if (m_enabled)
        Q_EMIT updateData();
}

void DataSource::relayFocusField(Field* field)
{
    if (m_enabled)
        Q_EMIT focusField(field);
}

void DataSource::datasetDestroyed()
{
    // Cleared before relaying, so a listener that asks for state() gets Inactive and does not call
    // into a dataset being destroyed.
    m_dataset = nullptr;
    relayStateChanged();
    relayDataChanged();
}

} // namespace zav::data
