/*
 * Presents a dataset to an item view as a table, combining a window of cached rows with the live
 * fields of the record being typed. Signals from the data source drive it: a state change opens
 * the insert row or marks the cache stale, and the data change goes through followCurrent, which
 * moves the current index, reads a page or rebuilds. Cell edits and row moves go the other way,
 * into the dataset. Cached rows have cache indices and the view has view rows, which differ by one
 * below an insert row. Reading pages moves the shared cursor, so the signal handlers return early
 * while a CursorTrip is running.
 */
#include "platform/ui/DatasetModel.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/os/TypedDate.h"
#include "platform/ui/CursorTrip.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldDisplay.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <vector>

namespace zav::ui {

namespace {

// Reading a page moves the dataset's cursor and brings it back, and its
// details hear that their master moved: one with a row being typed would
// save it, and its checks could ask the user in the middle of whatever else
// is open (a search window the same save opened). The rows above or below
// can wait; the row being typed is the user's to save.
bool DetailBeingTyped(const data::Dataset& ds)
{
    // The search is recursive, so a row being typed several levels down counts too. The state of
    // ds itself is not tested here; callers check its isEditing() separately.
    for (const data::DataSource* source : ds.dataSources())
        for (const data::Dataset* detail : source->details())
            if (detail->isEditing() || DetailBeingTyped(*detail))
                return true;
    return false;
}

} // namespace

namespace {

// What the user typed in a cell, in the field's kind.
QVariant typedValue(const data::Field* field, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString().trimmed();
    if (data::fieldTypeNumeric(field->dataType())) {
        // An emptied numeric cell is written as zero, whereas the date branch can yield a null
        // value.
        if (text.isEmpty())
            return 0.0;
        QString t = text;
        // The order matters. With "." for thousands and "," for decimals, "1.234,5" becomes
        // "1234,5" and then "1234.5"; replacing first would give "1.234.5", and the removal would
        // then leave "12345".
        t.remove(os::SystemLocale::thousandSeparator());
        t.replace(os::SystemLocale::decimalSeparator(), QLatin1Char('.'));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok)
            throw data::DataError(QStringLiteral("\"%1\" no es un número válido").arg(text));
        return v;
    }
    if (field->dataType() == data::FieldType::Date) {
        // Read as the date edits read it: the date typed, or a refusal.
        const QDate held = field->value().toDate();
        const os::TypedDate typed = os::readTypedDate(text, held.isValid() ? held : DateEdit::workingDate());
        if (typed.outcome == os::TypedDate::Refused)
            throw data::DataError(typed.message);
        return typed.outcome == os::TypedDate::Date ? QVariant(typed.date) : QVariant();
    }
    // Other kinds get the value as typed, not the trimmed copy, so spaces at either end are still
    // there.
    return value;
}

} // namespace

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

DatasetModel::~DatasetModel() = default;

data::Dataset* DatasetModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

void DatasetModel::setDataSource(data::DataSource* source)
{
    // Drops every connection from the old source to this model, lambdas included, since the model
    // is their context object. Setting the same source twice therefore does not double the
    // signals.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &data::DataSource::stateChanged, this, &DatasetModel::onStateChanged);
        connect(source, &data::DataSource::dataChanged, this, &DatasetModel::onDataChanged);
        // Just noted here; followCurrent does the rereading once it has located the current record
        // in the cache.
        connect(source, &data::DataSource::rowsReread, this, [this] { m_rowsReread = true; });
        connect(source, &data::DataSource::fieldChanged, this, &DatasetModel::onFieldChanged);
        connect(source, &QObject::destroyed, this, [this] {
            // Cleared before clearRows, so that resolveFields finds no dataset and replaces the
            // field pointers with nulls instead of asking a source that is being destroyed.
            m_source = nullptr;
            clearRows();
        });
    }
    reload();
}

void DatasetModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list goes back to default columns, which resolveFields builds from the visible
    // fields at each reload.
    m_defaultColumns = columns.isEmpty();
    endResetModel();
    reload();
}

void DatasetModel::setColumn(int index, const GridColumn& column)
{
    if (index < 0 || index >= m_columns.size())
        return;
    const bool sameField = m_columns[index].fieldName == column.fieldName;
    m_columns[index] = column;
    // Default columns are rebuilt at the next reload, which would lose this change, so the list
    // counts as given from here on.
    m_defaultColumns = false;
    // With the same field the cached values still hold and a repaint is enough. Another field
    // needs values the cached rows do not contain.
    if (sameField) {
        Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
        if (!m_rows.empty() || m_insertRow >= 0)
            Q_EMIT dataChanged(this->index(0, index), this->index(rowCount() - 1, index));
    } else {
        reload();
    }
}

data::Field* DatasetModel::field(int column) const
{
    return fieldAt(currentRow(), column);
}

data::Field* DatasetModel::insertField(int column) const
{
    return column >= 0 && column < m_insertFields.size() ? m_insertFields.at(column) : nullptr;
}

data::Field* DatasetModel::fieldAt(int row, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return nullptr;
    // The test for row >= 0 keeps a missing current row (-1) from matching an absent insert row
    // (also -1) and returning the insert field.
    if (row >= 0 && row == m_insertRow && m_insertFields.at(column))
        return m_insertFields.at(column);
    return m_fields.at(column);
}

void DatasetModel::setPageSize(int rows)
{
    // The floor also gives reload at least four rows to look for above the current record, as it
    // reads half a page there.
    m_pageSize = qMax(8, rows);
}

void DatasetModel::resolveFields()
{
    data::Dataset* ds = dataSet();
    if (m_defaultColumns) {
        m_columns.clear();
        if (ds) {
            for (data::Field* f : ds->fields()) {
                if (f->visible()) {
                    GridColumn c;
                    c.fieldName = f->fieldName();
                    m_columns.append(c);
                }
            }
        }
    }
    // Both lists get one entry per column, null where no field is found, so one column number
    // indexes m_columns, m_fields and m_insertFields alike.
    m_fields.clear();
    m_insertFields.clear();
    for (const GridColumn& c : m_columns) {
        m_fields.append(ds ? ds->findField(c.fieldName) : nullptr);
        m_insertFields.append(ds && !c.insertFieldName.isEmpty() ? ds->findField(c.insertFieldName) : nullptr);
    }
}

QVariantList DatasetModel::readCurrent() const
{
    QVariantList values;
    values.reserve(m_fields.size());
    // A column without a field still adds an invalid QVariant, which keeps the position in a
    // cached row equal to the column number.
    for (const data::Field* f : m_fields)
        values.append(f ? f->value() : QVariant());
    return values;
}

// --- Row mapping ------------------------------------------------------------

int DatasetModel::viewRow(int cacheIndex) const
{
    if (cacheIndex < 0)
        return -1;
    // With m_insertRow at 3, cache index 2 stays view row 2 and cache index 3 becomes view row 4.
    return m_insertRow >= 0 && cacheIndex >= m_insertRow ? cacheIndex + 1 : cacheIndex;
}

int DatasetModel::cacheIndex(int viewRow) const
{
    if (m_insertRow < 0)
        return viewRow;
    // The insert row has no cached row behind it, hence -1. Below it the shift is undone: with
    // m_insertRow at 3, view row 4 is cache index 3.
    if (viewRow == m_insertRow)
        return -1;
    return viewRow > m_insertRow ? viewRow - 1 : viewRow;
}

int DatasetModel::currentRow() const
{
    // During an insert m_currentCache still points at the record that was current before, so the
    // insert row takes precedence.
    return m_insertRow >= 0 ? m_insertRow : viewRow(m_currentCache);
}

int DatasetModel::cacheIndexOf(qint64 bookmark) const
{
    // Searched from the current row outwards: the record looked for is
    // nearly always next to it.
    const int n = int(m_rows.size());
    const int start = m_currentCache >= 0 ? m_currentCache : 0;
    // The distance grows from zero and the lower row is tested first: from start 5 the order is 5,
    // 6, 4, 7, 3.
    for (int d = 0; d < n; ++d) {
        const int up = start - d;
        const int down = start + d;
        if (down < n && m_rows[down].bookmark == bookmark)
            return down;
        if (up >= 0 && up < n && m_rows[up].bookmark == bookmark)
            return up;
        if (up < 0 && down >= n)
            break;
    }
    return -1;
}

bool DatasetModel::isLiveRow(int row) const
{
    // During an insert just the new row reads the fields directly; the record that was current
    // before it shows its cached values.
    if (m_insertRow >= 0)
        return row == m_insertRow;
    const data::Dataset* ds = dataSet();
    return ds && ds->state() == data::DatasetState::Edit && cacheIndex(row) == m_currentCache;
}

void DatasetModel::setCurrentCache(int index)
{
    m_currentCache = index;
    emitRowChanged(currentRow());
}

void DatasetModel::emitRowChanged(int row)
{
    // The whole vertical header is refreshed because the marker leaves one row and appears on
    // another, and the old row is not known here.
    Q_EMIT headerDataChanged(Qt::Vertical, 0, qMax(0, rowCount() - 1));
    Q_EMIT currentRowChanged(row);
}

// --- Reading rows --------------------------------------------------------------

void DatasetModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    m_currentCache = -1;
    m_insertRow = -1;
    m_moreBefore = m_moreAfter = false;
    m_needReload = false;
    m_rowsReread = false;
    // Inside the reset, because default columns can change the column count as well.
    resolveFields();
    endResetModel();
}

void DatasetModel::reload()
{
    data::Dataset* ds = dataSet();
    beginResetModel();
    m_rows.clear();
    m_currentCache = -1;
    m_insertRow = -1;
    m_moreBefore = m_moreAfter = false;
    // The rebuild answers both pending requests, so both flags are cleared here.
    m_needReload = false;
    m_rowsReread = false;
    resolveFields();
    if (ds && ds->active()) {
        if (ds->state() == data::DatasetState::Insert) {
            // The new row stands alone for now. Ending the insert sets m_needReload, and the next
            // data change brings the surrounding rows back.
            m_insertRow = 0;
        } else if (!ds->isEmpty() && ds->isEditing()) {
            // The cursor cannot move under an edited record: it shows alone
            // until the edit ends.
            m_rows.push_back(Row{ds->recNo(), readCurrent()});
            m_currentCache = 0;
        } else if (!ds->isEmpty()) {
            try {
                CursorTrip trip(*ds);
                const qint64 mark = ds->recNo();
                const Row current{mark, readCurrent()};
                std::vector<Row> before;
                // Half a page above and a full page below: a page size of 64 holds up to 32 + 1 +
                // 64 = 97 rows.
                const int back = m_pageSize / 2;
                while (int(before.size()) < back) {
                    ds->prior();
                    if (ds->bof())
                        break;
                    before.push_back(Row{ds->recNo(), readCurrent()});
                }
                // A full half page is taken to mean that more rows exist. If the table happens to
                // begin right there, the next fetchBefore reads nothing and clears the flag.
                m_moreBefore = int(before.size()) == back;
                if (!before.empty())
                    ds->moveBy(int(before.size()));
                // The relative move counts rows, so the record number confirms that it came back
                // to the starting record; otherwise the record is looked up.
                if (ds->recNo() != mark)
                    CursorTrip::seek(*ds, mark);
                // The upward walk collected the nearest row first, so it is appended in reverse to
                // keep the cache in dataset order.
                for (auto it = before.rbegin(); it != before.rend(); ++it)
                    m_rows.push_back(std::move(*it));
                // Taken before the current row is pushed: with 32 rows above, they fill indices 0
                // to 31 and the current record gets 32.
                m_currentCache = int(m_rows.size());
                m_rows.push_back(current);
                int ahead = 0;
                while (ahead < m_pageSize) {
                    ds->next();
                    if (ds->eof())
                        break;
                    m_rows.push_back(Row{ds->recNo(), readCurrent()});
                    ++ahead;
                }
                m_moreAfter = ahead == m_pageSize;
                m_fetchedRows += qint64(before.size()) + 1 + ahead;
            } catch (const data::DataError& e) {
                qWarning("DatasetModel: %s", qPrintable(e.message()));
            }
        }
    }
    endResetModel();
    // Sent after the reset has ended, so a receiver can already ask the model about the row.
    emitRowChanged(currentRow());
}

void DatasetModel::rereadHeldRows()
{
    m_rowsReread = false;
    data::Dataset* ds = dataSet();
    if (!ds || m_rows.empty())
        return;
    std::vector<int> changed;
    bool held = true;
    try {
        CursorTrip trip(*ds);
        // Walks from the first held row and expects the same bookmark at each step. With 5, 7, 9
        // held, a walk that finds 5, 7, 8 stops at the third row and leads to a full reload.
        held = CursorTrip::seek(*ds, m_rows.front().bookmark);
        for (std::size_t i = 0; held && i < m_rows.size(); ++i) {
            if (i > 0) {
                ds->next();
                held = !ds->eof() && ds->recNo() == m_rows[i].bookmark;
                if (!held)
                    break;
            }
            QVariantList values = readCurrent();
            if (values != m_rows[i].values) {
                m_rows[i].values = std::move(values);
                changed.push_back(int(i));
            }
        }
    } catch (const data::DataError& e) {
        qWarning("DatasetModel: %s", qPrintable(e.message()));
        // A failed read counts as a mismatch, as the cache can no longer be vouched for.
        held = false;
    }
    if (!held) {
        // A row came or went between those held: the stretch is read again.
        reload();
        return;
    }
    // Reported after the trip has ended, so a view that answers by reading the model finds the
    // cursor back in place. Rows with equal values are not repainted.
    for (const int i : changed) {
        const int row = viewRow(i);
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    }
}

bool DatasetModel::readPage(bool forward)
{
    // Needs a cursor that is free to move and a held row to start from. The result is true when
    // rows were added or the stretch was rebuilt.
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active() || ds->isEditing() || DetailBeingTyped(*ds) || m_rows.empty() || m_insertRow >= 0)
        return false;
    std::vector<Row> page;
    bool more = false;
    try {
        CursorTrip trip(*ds);
        if (!CursorTrip::seek(*ds, forward ? m_rows.back().bookmark : m_rows.front().bookmark)) {
            // The end row is gone (deleted by someone): start again.
            m_needReload = true;
        } else {
            // The cursor stands on an end row already held, so each round steps first and reads
            // afterwards; that row is not cached twice.
            while (int(page.size()) < m_pageSize) {
                forward ? ds->next() : ds->prior();
                if (forward ? ds->eof() : ds->bof())
                    break;
                page.push_back(Row{ds->recNo(), readCurrent()});
            }
            more = int(page.size()) == m_pageSize;
        }
    } catch (const data::DataError& e) {
        qWarning("DatasetModel: %s", qPrintable(e.message()));
        return false;
    }
    // The trip above has ended by now, so reload starts its own from the restored record.
    if (m_needReload) {
        reload();
        return true;
    }
    m_fetchedRows += qint64(page.size());
    if (forward) {
        m_moreAfter = more;
        if (!page.empty()) {
            const int first = int(m_rows.size());
            beginInsertRows({}, first, first + int(page.size()) - 1);
            for (Row& r : page)
                m_rows.push_back(std::move(r));
            endInsertRows();
        }
    } else {
        m_moreBefore = more;
        if (!page.empty()) {
            beginInsertRows({}, 0, int(page.size()) - 1);
            // The page came nearest row first, and pushing each one to the front restores the
            // order: with 10 held, reading 9 and 8 gives 8, 9, 10.
            for (Row& r : page)
                m_rows.push_front(std::move(r));
            // Rows added on top push the current record down: after a page of 64, index 0 becomes
            // 64. This happens before endInsertRows, so a view reacting to it already gets the
            // right current row.
            if (m_currentCache >= 0)
                m_currentCache += int(page.size());
            endInsertRows();
        }
    }
    return !page.empty();
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid() || CursorTrip::running() || !m_moreAfter || m_insertRow >= 0)
        return false;
    const data::Dataset* ds = dataSet();
    return ds && ds->active() && !ds->isEditing() && !DetailBeingTyped(*ds);
}

void DatasetModel::fetchMore(const QModelIndex& parent)
{
    // Checked again for callers that did not ask canFetchMore first.
    if (canFetchMore(parent))
        readPage(true);
}

bool DatasetModel::canFetchBefore() const
{
    // Qt's item models fetch at the end alone, so reading upwards has its own pair of methods,
    // which the view has to call itself.
    if (CursorTrip::running() || !m_moreBefore || m_insertRow >= 0)
        return false;
    const data::Dataset* ds = dataSet();
    return ds && ds->active() && !ds->isEditing() && !DetailBeingTyped(*ds);
}

void DatasetModel::fetchBefore()
{
    if (canFetchBefore())
        readPage(false);
}

// --- Following the dataset ------------------------------------------------------

void DatasetModel::onStateChanged()
{
    // Moves made while reading pages are the model's own and must not be followed as the user's.
    if (CursorTrip::running())
        return;
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active()) {
        clearRows();
        emitRowChanged(-1);
        return;
    }
    switch (ds->state()) {
    case data::DatasetState::Insert:
        if (m_insertRow < 0) {
            // The new record shows at the current record's place, as the
            // dataset inserts it before the current one; an appended one
            // below the last row.
            const int row = m_appending ? int(m_rows.size()) : m_currentCache >= 0 ? m_currentCache : 0;
            beginInsertRows({}, row, row);
            // Set between begin and end, so rowCount already includes the new row when the view
            // hears of it. The removal below follows the same rule.
            m_insertRow = row;
            endInsertRows();
            emitRowChanged(row);
        }
        break;
    case data::DatasetState::Edit:
        if (m_currentCache >= 0) {
            const int row = currentRow();
            // From now on data() takes this row from the live fields instead of the cache, so it
            // is repainted.
            Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
        }
        break;
    default:
        // Open, post, delete, cancel: the rows held may be out of date; the
        // data notification that follows reads them again.
        if (m_insertRow >= 0) {
            beginRemoveRows({}, m_insertRow, m_insertRow);
            m_insertRow = -1;
            endRemoveRows();
        }
        m_needReload = true;
        break;
    }
}

void DatasetModel::onFieldChanged()
{
    if (CursorTrip::running())
        return;
    const int row = currentRow();
    // The whole row is reported rather than one cell, so calculated and looked-up columns follow
    // the field they depend on. Rows shown from the cache need no repaint here.
    if (row >= 0 && isLiveRow(row))
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
}

void DatasetModel::onDataChanged()
{
    if (CursorTrip::running())
        return;
    followCurrent();
}

void DatasetModel::followCurrent()
{
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active()) {
        if (!m_rows.empty() || m_insertRow >= 0)
            clearRows();
        return;
    }
    if (ds->isEditing()) {
        onFieldChanged();
        return;
    }
    // The second test catches a first row arriving or the last one going without a state change.
    if (m_needReload || ds->isEmpty() != m_rows.empty()) {
        reload();
        return;
    }
    if (ds->isEmpty())
        return;
    int found = cacheIndexOf(ds->recNo());
    // A step past either end of the held rows reads the next page instead
    // of starting over.
    if (found < 0 && m_currentCache == int(m_rows.size()) - 1 && m_moreAfter) {
        // With indices 0 to 96 held and 96 current, one step down finds nothing held; the page is
        // appended and the record turns up at 97. A jump beyond the new page stays unfound and
        // leads to the reload below.
        readPage(true);
        found = cacheIndexOf(ds->recNo());
    } else if (found < 0 && m_currentCache == 0 && m_moreBefore) {
        readPage(false);
        found = cacheIndexOf(ds->recNo());
    }
    // At the first or last record the held rows must end there too;
    // otherwise the order or the rows changed under them.
    const bool staleStart = ds->bof() && (found != 0 || m_moreBefore);
    const bool staleEnd = ds->eof() && (found != int(m_rows.size()) - 1 || m_moreAfter);
    if (found < 0 || staleStart || staleEnd) {
        reload();
        return;
    }
    if (m_rowsReread) {
        // The marker is moved first, since rereadHeldRows reports values and not the current row.
        if (found != m_currentCache)
            setCurrentCache(found);
        rereadHeldRows();
        return;
    }
    // The current record may have been read again (refresh, another user).
    const QVariantList values = readCurrent();
    if (values != m_rows[found].values) {
        m_rows[found].values = values;
        const int row = viewRow(found);
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
    }
    // Comes after the values, so a listener reading the row finds them up to date.
    if (found != m_currentCache)
        setCurrentCache(found);
}

void DatasetModel::appendRow()
{
    data::Dataset* ds = dataSet();
    if (!ds)
        return;
    // onStateChanged reads this flag while append() is running, so it is set beforehand and
    // cleared on both ways out. Left set, a later plain insert would show at the bottom.
    m_appending = true;
    try {
        ds->append();
    } catch (...) {
        m_appending = false;
        throw;
    }
    m_appending = false;
}

bool DatasetModel::moveToRow(int row)
{
    data::Dataset* ds = dataSet();
    if (!ds || !ds->active())
        return false;
    if (row == currentRow())
        return true;
    const int target = cacheIndex(row);
    if (target < 0 || target >= int(m_rows.size()))
        return false;
    // From here the bookmark identifies the target, as posting can rebuild the cache and shift row
    // numbers.
    const qint64 mark = m_rows[target].bookmark;
    try {
        // Leaving an edited record posts it; the rows are read again then,
        // so the target is looked up afterwards.
        if (ds->isEditing())
            ds->checkBrowseMode();
        const int at = cacheIndexOf(mark);
        // A target within a page is reached by a relative move: from index 10 to 14 is moveBy(4).
        // If that lands on another record, the seek below looks for the bookmark.
        if (at >= 0 && m_currentCache >= 0 && qAbs(at - m_currentCache) <= m_pageSize)
            ds->moveBy(at - m_currentCache);
        if (ds->recNo() != mark)
            CursorTrip::seek(*ds, mark);
    } catch (const data::OperationAborted&) {
        // An abort ends the move silently; other data errors are shown to the user.
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    if (ds->recNo() != mark)
        return false;
    // moveBy and seek told us already; make sure even when nothing moved.
    followCurrent();
    return true;
}

// --- Model -------------------------------------------------------------------------

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_rows.size()) + (m_insertRow >= 0 ? 1 : 0);
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetModel::displayText(const data::Field* field, const QVariant& value)
{
    return FieldDisplay::text(field, value);
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return {};
    const int row = index.row();
    const int col = index.column();
    const data::Field* f = fieldAt(row, col);
    auto value = [&]() -> QVariant {
        if (isLiveRow(row))
            return f ? f->value() : QVariant();
        const int ci = cacheIndex(row);
        if (ci < 0 || ci >= int(m_rows.size()))
            return {};
        // value() gives an invalid QVariant when a cached row is shorter than the column list, as
        // can happen between a column change and the reload.
        return m_rows[ci].values.value(col);
    };
    switch (role) {
    case Qt::DisplayRole:
        if (m_columns.at(col).displayText)
            return m_columns.at(col).displayText(value());
        return displayText(f, value());
    case Qt::EditRole: {
        const QVariant v = value();
        // Returned as a bool rather than text, so a delegate can choose its editor by type.
        if (f && f->dataType() == data::FieldType::Logical)
            return v.toBool();
        return FieldDisplay::editText(f, v);
    }
    case Qt::TextAlignmentRole: {
        const GridColumn& c = m_columns.at(col);
        // Zero means that no alignment was given; numbers then go to the right and the rest to the
        // left.
        if (c.alignment)
            return int(c.alignment | Qt::AlignVCenter);
        if (f && data::fieldTypeNumeric(f->dataType()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        if (m_columns.at(col).color.isValid())
            return m_columns.at(col).color;
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // The record indicator: the current record, and the new one.
        if (role == Qt::DisplayRole) {
            if (section == m_insertRow)
                return QStringLiteral("*");
            return section == currentRow() ? QStringLiteral("\u25B6") : QString();
        }
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const GridColumn& c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        if (c.untitled)
            return QString();
        if (!c.title.isEmpty())
            return c.title;
        // Uses the field of the current row, so while a row is inserted the title can be the label
        // of the insert field.
        if (const data::Field* f = field(section))
            return f->displayLabel();
        return c.fieldName;
    case Qt::FontRole:
        if (c.titleBold) {
            QFont font = QApplication::font();
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (c.titleColor.isValid())
            return c.titleColor;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const data::Field* f = fieldAt(index.row(), index.column());
    const data::Dataset* ds = dataSet();
    if (m_readOnly || !f || !ds || !ds->active() || m_columns.at(index.column()).readOnly || f->readOnly() ||
        f->isCalculated() || !ds->canModify())
        return flags;
    // While browsing, a cell is editable if the source starts edits by itself; setData then calls
    // edit().
    if (ds->isEditing() || (m_source && m_source->autoEdit()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    data::Dataset* ds = dataSet();
    // The move comes before anything is written, because the dataset writes to its current record.
    // It also posts a record still being edited, and a refusal there ends this call.
    if (index.row() != currentRow() && !moveToRow(index.row()))
        return false;
    // Looked up after the move, since leaving an insert row changes which field the column stands
    // for.
    data::Field* f = field(index.column());
    try {
        // Converted before edit(), so text refused as a number or date does not put a browsing
        // dataset into edit state.
        const QVariant typed = typedValue(f, value);
        if (!ds->isEditing())
            ds->edit();
        f->setValue(typed);
    } catch (const data::OperationAborted&) {
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // Asked again instead of using index.row(), as the move may have rebuilt the rows and
    // renumbered them.
    const int row = currentRow();
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, qMax(0, columnCount() - 1)));
    return true;
}

} // namespace zav::ui
