/*
 * Implements the dataset's life from open to close: moving a current record, editing it through a
 * buffer, and computing fields that are not stored. Reading, locking and writing go through the
 * cursor and row methods, while this code keeps the state, the bof and eof flags and the order of
 * events. A move first settles pending edits through checkBrowseMode(), then replaces the record
 * with setCurrent(), then tells handlers and data sources through scrolled(). Values come from the
 * buffer while editing and from the current record otherwise.
 */
#include "platform/data/Dataset.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"

namespace zav::data {

namespace {

// Cuts a list of names at the semicolons and drops blank pieces, so "A; ;B" gives A and B.
QStringList splitNames(const QString& names)
{
    QStringList result;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            result << t;
    }
    return result;
}

QVariantList valueList(const QVariant& values, qsizetype count)
{
    // A single key field accepts a bare value. For two fields a bare number converts to an empty
    // list, so it is refused below as 0 values received where 2 were expected.
    if (count == 1 && values.typeId() != QMetaType::QVariantList)
        return {values};
    QVariantList list = values.toList();
    if (list.size() != count)
        throw DataError(
            QStringLiteral("Se esperaban %1 valores de clave y se recibieron %2").arg(count).arg(list.size()));
    return list;
}

// Restores a flag on every exit.
struct StateGuard
{
    // A reference, so the destructor writes back to the dataset's own state and not to a copy.
    DatasetState& state;
    DatasetState saved;
    ~StateGuard() { state = saved; }
};

} // namespace

Dataset::Dataset() = default;

Dataset::~Dataset()
{
    // A connection lists only its open datasets (it tells those when it
    // goes); a closed one may outlive the connection it still names, as a
    // window's own connection to another year goes before the window's
    // datasets, so it does not reach for it.
    if (m_connection && active())
        m_connection->detach(this);
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->datasetDestroyed();
}

void Dataset::setConnection(Connection* connection)
{
    if (connection == m_connection)
        return;
    // Closing takes the dataset off its connection's list already.
    close();
    m_connection = connection;
}

void Dataset::connectionDestroyed(Connection* connection)
{
    if (connection != m_connection)
        return;
    // The pointer is cleared only after closing, because close() still calls detach() on the
    // connection.
    close();
    m_connection = nullptr;
}

void Dataset::checkActive() const
{
    if (!active())
        throw DataError(QStringLiteral("No se puede realizar esta operación con la tabla %1 cerrada").arg(m_name));
}

void Dataset::checkInactive(const QString& what) const
{
    if (active())
        throw DataError(QStringLiteral("No se puede cambiar %1 con el conjunto de datos abierto").arg(what));
}

// ---------------------------------------------------------------------------
// Open and close

void Dataset::open()
{
    if (active())
        return;
    const QList<FieldDef> defs = openCursor();
    buildFields(defs);
    // The state must be Browse before the first record is set: setCurrent() computes the
    // calculated fields, and fieldValue() gives nothing while the dataset is Inactive.
    m_state = DatasetState::Browse;
    if (m_connection)
        m_connection->attach(this);
    m_modified = false;
    m_locked = false;
    try {
        setCurrent(cursorFirst());
    } catch (...) {
        // Undoes the steps taken above when the first read or a calculation fails, so the dataset
        // is closed again and off the connection's list before the caller sees the error.
        closeCursor();
        m_state = DatasetState::Inactive;
        if (m_connection)
            m_connection->detach(this);
        throw;
    }
    m_bof = true;
    m_eof = !m_current;
    notifyStateChanged();
    if (afterOpen)
        runEvent([this] { afterOpen(*this); });
    scrolled();
}

void Dataset::close()
{
    if (!active())
        return;
    // A pending edit is dropped here, not saved. The row lock goes with it, and beforeClose then
    // runs in Browse state, where fields read the stored record and not the buffer.
    if (isEditing()) {
        if (m_locked && m_current)
            unlockRow(*m_current);
        m_locked = false;
        m_state = DatasetState::Browse;
    }
    if (beforeClose)
        runEvent([this] { beforeClose(*this); });
    closeCursor();
    m_state = DatasetState::Inactive;
    m_current.reset();
    m_buffer.clear();
    m_calc.clear();
    m_modified = false;
    // With both flags set, a loop that runs until eof ends at once on a closed dataset.
    m_bof = m_eof = true;
    if (m_connection)
        m_connection->detach(this);
    notifyStateChanged();
    notifyDataChanged();
    if (afterClose)
        runEvent([this] { afterClose(*this); });
}

void Dataset::buildFields(const QList<FieldDef>& defs)
{
    // Keep the Field objects (and what the owner set on them) when the
    // layout is the same as last time.
    bool same = defs.size() == m_dataFieldCount;
    // Only the data fields are compared, which sit at the front of m_fields. The size test comes
    // first, so the index stays within both lists.
    for (int i = 0; same && i < defs.size(); ++i) {
        const FieldDef& a = m_fields[i]->m_def;
        same = a.name.compare(defs[i].name, Qt::CaseInsensitive) == 0 && a.type == defs[i].type &&
               a.length == defs[i].length && a.decimals == defs[i].decimals;
    }
    if (!same) {
        std::vector<std::unique_ptr<Field>> rebuilt;
        for (const FieldDef& def : defs)
            rebuilt.push_back(std::make_unique<Field>(this, def, FieldKind::Data));
        // Calculated and lookup fields are moved over, so pointers to them stay valid, whereas the
        // old data Field objects are destroyed when the layout changes.
        for (std::size_t i = m_dataFieldCount; i < m_fields.size(); ++i)
            rebuilt.push_back(std::move(m_fields[i]));
        m_fields = std::move(rebuilt);
        m_dataFieldCount = int(defs.size());
    }
    // The position of a field decides where its value is kept. If the layout grows from 3 to 5
    // data fields, the first calculated field goes from index 3 to 5, and its slot in m_calc is
    // still 0.
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fields[i]->m_index = i;
    indexFieldNames();
}

void Dataset::indexFieldNames()
{
    m_fieldsByName.clear();
    for (int i = 0; i < int(m_fields.size()); ++i)
        m_fieldsByName.insert(m_fields[i]->fieldName(), i);
}

// ---------------------------------------------------------------------------
// Navigation

void Dataset::setCurrent(OptRecord record)
{
    // Every change of record passes through a calculation, so m_calc does not keep the figures of
    // the row left behind.
    m_current = std::move(record);
    calculateFields();
}

void Dataset::scrolled()
{
    // The handler runs before the sources are told, so widgets and details see what it has
    // changed.
    if (afterScroll)
        runEvent([this] { afterScroll(*this); });
    notifyDataChanged();
}

void Dataset::first()
{
    checkActive();
    checkBrowseMode();
    setCurrent(cursorFirst());
    m_bof = true;
    m_eof = !m_current;
    scrolled();
}

void Dataset::last()
{
    checkActive();
    checkBrowseMode();
    setCurrent(cursorLast());
    m_eof = true;
    m_bof = !m_current;
    scrolled();
}

void Dataset::next()
{
    checkActive();
    checkBrowseMode();
    if (!m_current) {
        m_eof = m_bof = true;
        return;
    }
    // On the last row the cursor gives nothing: the record stays current and only eof turns true.
    // A loop that calls next() until eof therefore handles the last row once.
    if (auto r = cursorNext()) {
        setCurrent(std::move(r));
        m_bof = m_eof = false;
    } else {
        m_eof = true;
        m_bof = false;
    }
    scrolled();
}

void Dataset::prior()
{
    checkActive();
    checkBrowseMode();
    if (!m_current) {
        m_eof = m_bof = true;
        return;
    }
    if (auto r = cursorPrior()) {
        setCurrent(std::move(r));
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = false;
    }
    scrolled();
}

int Dataset::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    int moved = 0;
    // Stops at the edge and reports the steps really made. From the first of 4 rows, moveBy(5)
    // moves 3 times, sets eof on the fourth try and returns 3; moving backwards returns a negative
    // count.
    while (distance > 0 && m_current) {
        auto r = cursorNext();
        if (!r) {
            m_eof = true;
            break;
        }
        setCurrent(std::move(r));
        m_bof = m_eof = false;
        ++moved;
        --distance;
    }
    while (distance < 0 && m_current) {
        auto r = cursorPrior();
        if (!r) {
            m_bof = true;
            break;
        }
        setCurrent(std::move(r));
        m_bof = m_eof = false;
        --moved;
        ++distance;
    }
    scrolled();
    return moved;
}

qint64 Dataset::recNo() const
{
    return m_current ? m_current->recNo : 0;
}

void Dataset::refresh()
{
    checkActive();
    checkBrowseMode();
    const qint64 recNo = m_current ? m_current->recNo : 0;
    const QVariantList keys = m_current ? m_current->keys : QVariantList();
    // The number and keys were copied beforehand, since setCurrent() replaces the record they come
    // from. Without a current row the dataset starts again from the first.
    setCurrent(m_current ? cursorResync(recNo, keys) : cursorFirst());
    if (!m_current)
        m_bof = m_eof = true;
    else
        m_bof = m_eof = false;
    notifyRowsReread();
    scrolled();
}

void Dataset::rowsChanged(bool keepPosition)
{
    if (!active())
        return;
    checkBrowseMode();
    if (keepPosition && m_current) {
        // Only the record number is passed on, without keys, unlike refresh(). When no row comes
        // back, both flags turn true, as for an empty set.
        setCurrent(cursorResync(m_current->recNo, {}));
        m_bof = m_eof = !m_current;
    } else {
        setCurrent(cursorFirst());
        m_bof = true;
        m_eof = !m_current;
    }
    notifyRowsReread();
    scrolled();
}

bool Dataset::positionOn(OptRecord record)
{
    // A search that finds nothing leaves the current record and both flags as they were, and runs
    // no scroll event.
    if (!record)
        return false;
    setCurrent(std::move(record));
    m_bof = m_eof = false;
    scrolled();
    return true;
}

void Dataset::positionAtEnd()
{
    setCurrent(cursorLast());
    m_eof = true;
    m_bof = !m_current;
    scrolled();
}

bool Dataset::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    const QStringList names = splitNames(keyFields);
    if (names.isEmpty())
        throw DataError(QStringLiteral("Locate sin campos"));
    // Called for its exception only: an unknown name is refused here, before the cursor is asked
    // to search.
    for (const QString& n : names)
        fieldByName(n);
    const QVariantList values = valueList(keyValues, names.size());
    return positionOn(cursorLocate(names, values, options));
}

QVariant Dataset::lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    // Pending edits are not settled here, since a lookup does not change the current record. This
    // lets calculateFields() call it on a dataset while that one is being edited.
    checkActive();
    const QStringList names = splitNames(keyFields);
    const QStringList results = splitNames(resultFields);
    if (names.isEmpty() || results.isEmpty())
        throw DataError(QStringLiteral("Lookup sin campos"));
    for (const QString& n : names + results)
        fieldByName(n);
    const QVariantList values = cursorLookup(names, valueList(keyValues, names.size()), results);
    if (values.isEmpty())
        return {};
    // One result field gives its bare value and several give a list in the order asked for. No
    // match gives an invalid QVariant in both cases.
    return results.size() == 1 ? values.first() : QVariant(values);
}

// ---------------------------------------------------------------------------
// Editing

void Dataset::lockRow(const Record&) {}
void Dataset::unlockRow(const Record&) {}

Dataset::OptRecord Dataset::reloadRow(const Record& record)
{
    return record;
}

Dataset::OptRecord Dataset::lockAndReloadRow(const Record& record)
{
    // The lock comes before the read, so the values the edit starts from are read while the row is
    // held. If the read fails, the lock is released before the error goes on.
    lockRow(record);
    try {
        return reloadRow(record);
    } catch (...) {
        unlockRow(record);
        throw;
    }
}

qint64 Dataset::insertRow(const QVariantList&)
{
    throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
}

void Dataset::updateRow(const Record&, const QVariantList&, const QList<bool>&)
{
    throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
}

void Dataset::deleteRow(const Record&)
{
    throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
}

Dataset::OptRecord Dataset::cursorPosted(qint64 recNo)
{
    return cursorResync(recNo, {});
}

void Dataset::initNewRow(QVariantList&) {}
void Dataset::masterChanged(const Field*) {}
void Dataset::masterSourceGone(DataSource*) {}

void Dataset::lockCurrentForEdit()
{
    // Runs until the row is locked and read or the error handler gives up. Each Retry starts again
    // with a fresh lock, as the inner handler has already released the one from the failed
    // attempt.
    for (;;) {
        try {
            OptRecord fresh = lockAndReloadRow(*m_current);
            m_locked = true;
            try {
                // A row that has vanished is raised as a DataError, so it reaches onEditError like
                // a lock conflict. m_current is replaced only after this test and so still names
                // the row to unlock.
                if (!fresh)
                    throw DataError(QStringLiteral("El registro ya no existe; otro usuario lo eliminó"));
                m_current = std::move(fresh);
            } catch (...) {
                unlockRow(*m_current);
                m_locked = false;
                throw;
            }
            return;
        } catch (const OperationAborted&) {
            // OperationAborted derives from DataError and must be caught first, or a silent abort
            // would be offered to onEditError as a failure.
            throw;
        } catch (const DataError& e) {
            const EditErrorAction action = onEditError ? onEditError(*this, e) : EditErrorAction::Fail;
            if (action == EditErrorAction::Retry)
                continue;
            if (action == EditErrorAction::Abort)
                throw OperationAborted();
            throw;
        }
    }
}

void Dataset::edit()
{
    checkActive();
    if (isEditing())
        return;
    if (!canModify())
        throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
    // With no row to edit, editing an empty set starts a new row.
    if (!m_current) {
        insert();
        return;
    }
    if (beforeEdit)
        runEvent([this] { beforeEdit(*this); });
    lockCurrentForEdit();
    // Taken after the lock, so the buffer starts from the reloaded values and not from those shown
    // before.
    m_buffer = m_current->values;
    m_changed = QList<bool>(m_dataFieldCount, false);
    m_modified = false;
    m_state = DatasetState::Edit;
    calculateFields();
    notifyStateChanged();
    notifyDataChanged();
    if (afterEdit)
        runEvent([this] { afterEdit(*this); });
}

void Dataset::insert()
{
    checkActive();
    if (!canModify())
        throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
    // Saves or drops a row already being entered, so calling insert() twice does not overwrite the
    // first row's buffer.
    checkBrowseMode();
    if (beforeInsert)
        runEvent([this] { beforeInsert(*this); });
    m_buffer.clear();
    for (int i = 0; i < m_dataFieldCount; ++i)
        m_buffer << m_fields[i]->coerce(QVariant());
    initNewRow(m_buffer);
    // All fields count as changed, so a new row is written whole, including those nobody assigned.
    m_changed = QList<bool>(m_dataFieldCount, true);
    // Set before onNewRecord, because setFieldValue() refuses data fields outside an edit.
    // m_current is left alone, so a cancelled insert falls back to the row that was current.
    m_state = DatasetState::Insert;
    try {
        if (onNewRecord)
            runEvent([this] { onNewRecord(*this); });
    } catch (...) {
        m_state = DatasetState::Browse;
        m_buffer.clear();
        calculateFields();
        throw;
    }
    // Values set by onNewRecord are defaults, not the user's changes.
    m_modified = false;
    calculateFields();
    notifyStateChanged();
    notifyDataChanged();
    if (afterInsert)
        runEvent([this] { afterInsert(*this); });
}

void Dataset::append()
{
    insert();
}

void Dataset::post()
{
    checkActive();
    if (!isEditing())
        return;
    // Widgets hand over the text still being typed before beforePost and the required check look
    // at the fields.
    notifyUpdateData();
    if (beforePost)
        runEvent([this] { beforePost(*this); });
    // A read-only field is not demanded, as the user has no way to fill it. A refusal leaves the
    // state and the buffer in place, so the row can be corrected and posted again.
    for (int i = 0; i < m_dataFieldCount; ++i) {
        Field* f = m_fields[i].get();
        if (f->required() && !f->readOnly() && f->isNull())
            throw DataError(QStringLiteral("El campo %1 debe tener un valor").arg(f->displayLabel()));
    }
    // An update writes only the fields set since edit(); the others keep
    // the values the row was read with and need no conversion.
    const bool inserting = m_state == DatasetState::Insert;
    QVariantList values;
    values.reserve(m_dataFieldCount);
    // With three fields of which only the second was set, an update converts that one and passes
    // the other two on as they were read.
    for (int i = 0; i < m_dataFieldCount; ++i)
        values << (inserting || m_changed.value(i) ? m_fields[i]->coerce(m_buffer[i]) : m_buffer[i]);

    qint64 recNo = 0;
    if (inserting) {
        recNo = insertRow(values);
    } else {
        // If the write throws, nothing below runs: the dataset stays in Edit with its buffer and
        // lock, and the user can post again or cancel.
        updateRow(*m_current, values, m_changed);
        recNo = m_current->recNo;
        if (m_locked)
            unlockRow(*m_current);
        m_locked = false;
    }
    // The state leaves editing before the record is read back, so the calculated fields are worked
    // out from the stored row and not from the buffer being cleared.
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    setCurrent(cursorPosted(recNo));
    m_bof = m_eof = !m_current;
    notifyStateChanged();
    if (afterPost)
        runEvent([this] { afterPost(*this); });
    notifyDataChanged();
}

void Dataset::cancel()
{
    checkActive();
    if (!isEditing())
        return;
    if (beforeCancel)
        runEvent([this] { beforeCancel(*this); });
    // Remembered now, because the state is overwritten before it is needed at the end.
    const bool wasInsert = m_state == DatasetState::Insert;
    if (m_locked && m_current)
        unlockRow(*m_current);
    m_locked = false;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    calculateFields();
    notifyStateChanged();
    if (afterCancel)
        runEvent([this] { afterCancel(*this); });
    // Dropping a new row brings back another one, which counts as a scroll. Cancelling an edit
    // stays on the same row, so afterScroll does not run.
    if (wasInsert)
        scrolled();
    else
        notifyDataChanged();
}

void Dataset::deleteRecord()
{
    checkActive();
    // A row being inserted is not in the store yet, so dropping the buffer is all the deletion
    // there is.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (!canModify())
        throw DataError(QStringLiteral("El conjunto de datos es de solo lectura"));
    if (!m_current)
        throw DataError(QStringLiteral("No se puede borrar: no hay registros"));
    if (beforeDelete)
        runEvent([this] { beforeDelete(*this); });
    // A line typed under the row going away goes with it, unsaved: saved by
    // the move the delete makes, it would hang from no row, and refused there
    // it would stop the delete half way. The handler above has had its chance
    // to keep it (the delete can still be refused there).
    for (Dataset* detail : editingDetails())
        detail->cancel();
    // A copy, since the record is still needed for unlocking and repositioning after m_current has
    // been replaced.
    const Record doomed = *m_current;
    // A row under edit is already locked. If the delete fails, only a lock taken here is released,
    // so a running edit keeps its own.
    const bool lockedHere = !m_locked;
    if (lockedHere)
        lockRow(doomed);
    try {
        deleteRow(doomed);
    } catch (...) {
        if (lockedHere)
            unlockRow(doomed);
        throw;
    }
    // Releases the lock in both cases, whether it was taken here or by the edit that ends with the
    // row.
    unlockRow(doomed);
    m_locked = false;
    m_state = DatasetState::Browse;
    m_buffer.clear();
    m_modified = false;
    setCurrent(cursorResync(doomed.recNo, doomed.keys));
    m_bof = !m_current;
    m_eof = !m_current;
    notifyStateChanged();
    if (afterDelete)
        runEvent([this] { afterDelete(*this); });
    scrolled();
}

QList<Dataset*> Dataset::editingDetails() const
{
    // Details that do not follow this dataset (their source disabled, or the
    // controls) are not its to settle.
    QList<Dataset*> editing;
    if (m_disableCount != 0)
        return editing;
    for (DataSource* s : m_dataSources) {
        if (!s->enabled())
            continue;
        // The details are gathered into a list first, because cancelling or posting one runs
        // handlers that could alter the source's own list.
        for (Dataset* detail : s->details())
            if (detail->isEditing())
                editing << detail;
    }
    return editing;
}

void Dataset::checkBrowseMode()
{
    // The detail rows being entered or edited are settled first, while this
    // row is still the one they hang from: a move of a header saves its
    // pending line (or drops it when untouched) under that header, never
    // under the one it moves to. A detail that refuses its save refuses
    // the move. Details that do not follow this dataset (their source
    // disabled, or the controls) are left alone, as they are by the move.
    for (Dataset* detail : editingDetails())
        detail->checkBrowseMode();
    if (!isEditing())
        return;
    // Text typed in a widget may not have reached its field yet, and writing it sets m_modified.
    // Asked for later, a row with only that change would be cancelled as untouched.
    notifyUpdateData();
    if (m_modified)
        post();
    else
        cancel();
}

// ---------------------------------------------------------------------------
// Fields

Field* Dataset::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw DataError(QStringLiteral("Índice de campo fuera de rango: %1").arg(index));
    return m_fields[index].get();
}

QList<Field*> Dataset::fields() const
{
    QList<Field*> list;
    list.reserve(qsizetype(m_fields.size()));
    for (const auto& f : m_fields)
        list << f.get();
    return list;
}

Field* Dataset::findField(const QString& name) const
{
    // Code names a field as its layout spells it nearly always, and a
    // posting names dozens of them per row: that is one hash lookup.
    const auto exact = m_fieldsByName.constFind(name);
    if (exact != m_fieldsByName.constEnd())
        return m_fields[*exact].get();
    // The slower way, for names with other capitals or surrounding blanks: " code " still finds
    // CODE.
    const QString wanted = name.trimmed();
    for (const auto& f : m_fields) {
        if (f->fieldName().compare(wanted, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field* Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f) {
        throw DataError(QStringLiteral("%1: no existe el campo %2")
                            .arg(m_name.isEmpty() ? QStringLiteral("Conjunto de datos") : m_name, name));
    }
    return f;
}

Field* Dataset::addCalculatedField(const QString& name, FieldType type, int size, int decimals)
{
    checkInactive(QStringLiteral("los campos"));
    // The search ignores case, so "total" is refused when TOTAL exists. The name is then stored
    // trimmed and in capitals.
    if (findField(name))
        throw DataError(QStringLiteral("El campo %1 ya existe").arg(name));
    FieldDef def{name.trimmed().toUpper(), type, size, decimals};
    m_fields.push_back(std::make_unique<Field>(this, def, FieldKind::Calculated));
    m_fields.back()->m_index = int(m_fields.size()) - 1;
    indexFieldNames();
    return m_fields.back().get();
}

Field* Dataset::addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                               Dataset* lookupDataSet, const QString& lookupKeyFields, const QString& lookupResultField)
{
    checkInactive(QStringLiteral("los campos"));
    if (findField(name))
        throw DataError(QStringLiteral("El campo %1 ya existe").arg(name));
    FieldDef def{name.trimmed().toUpper(), type, size, 0};
    // The keys and result field are only noted here, without checking that they exist;
    // calculateFields() resolves them for each record.
    m_fields.push_back(std::make_unique<Field>(this, def, FieldKind::Lookup));
    Field* f = m_fields.back().get();
    f->m_index = int(m_fields.size()) - 1;
    indexFieldNames();
    f->setKeyFields(keyFields);
    f->setLookupDataSet(lookupDataSet);
    f->setLookupKeyFields(lookupKeyFields);
    f->setLookupResultField(lookupResultField);
    return f;
}

bool Dataset::usesBuffer() const
{
    // While onCalcFields runs, the state reads CalcFields and hides whether an edit is under way.
    // The state saved before it tells, so a calculation during an edit sees the values being
    // typed.
    const DatasetState s = m_state == DatasetState::CalcFields ? m_stateBeforeCalc : m_state;
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

QVariant Dataset::fieldValue(const Field* field) const
{
    const int i = field->m_index;
    // Data fields come first and the computed ones follow. With 3 data fields, index 1 reads the
    // record or buffer and index 4 reads m_calc at 1.
    if (i < m_dataFieldCount) {
        if (usesBuffer())
            return m_buffer.value(i);
        if (!m_current || m_state == DatasetState::Inactive)
            return QVariant();
        return m_current->values.value(i);
    }
    return m_calc.value(i - m_dataFieldCount);
}

void Dataset::setFieldValue(Field* field, const QVariant& value)
{
    checkActive();
    const int i = field->m_index;
    if (i >= m_dataFieldCount) {
        // Outside a calculation the value would be lost at the next recalculation, so it is
        // refused. An accepted one does not touch m_modified and so never causes a save.
        if (m_state != DatasetState::CalcFields)
            throw DataError(QStringLiteral("El campo calculado %1 solo se asigna al calcular").arg(field->fieldName()));
        // A calculation that gives no value leaves the field empty, as one it
        // never assigns: a figure that does not apply is not a zero.
        m_calc[i - m_dataFieldCount] = value.isValid() && !value.isNull() ? field->coerce(value) : QVariant();
        return;
    }
    if (!isEditing())
        throw DataError(QStringLiteral("No se puede modificar el campo %1: el registro no está en edición")
                            .arg(field->displayLabel()));
    if (field->readOnly())
        throw DataError(QStringLiteral("El campo %1 no se puede modificar").arg(field->displayLabel()));
    const QVariant newValue = field->coerce(value);
    // The new value goes in before onValidate so that the handler reads it through the field. If
    // the handler throws, the old value returns and the field is not marked as changed.
    const QVariant old = m_buffer[i];
    m_buffer[i] = newValue;
    if (field->onValidate) {
        try {
            runEvent([field] { field->onValidate(*field); });
        } catch (...) {
            m_buffer[i] = old;
            throw;
        }
    }
    m_changed[i] = true;
    m_modified = true;
    // Runs before the recalculation, so values the handler sets in other fields are already
    // counted when the calculated fields are worked out and the sources are told.
    if (field->onChange)
        runEvent([field] { field->onChange(*field); });
    calculateFields();
    notifyFieldChanged(field);
}

void Dataset::calculateFields()
{
    const int calcCount = int(m_fields.size()) - m_dataFieldCount;
    // All results are emptied first, so a lookup or calculation that yields nothing shows empty
    // and not the previous row's value.
    m_calc = QVariantList(calcCount);
    if (calcCount == 0 || (!m_current && !isEditing()))
        return;
    for (int i = m_dataFieldCount; i < int(m_fields.size()); ++i) {
        Field* f = m_fields[i].get();
        if (f->fieldKind() != FieldKind::Lookup)
            continue;
        Dataset* source = f->lookupDataSet();
        // A lookup into a closed dataset stays empty; opening that dataset later does not fill it
        // until this row is calculated again.
        if (!source || !source->active())
            continue;
        const QStringList keys = f->keyFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QVariantList values;
        // Read through value(), so during an edit the lookup follows the key being typed. Lookups
        // are filled in field order, so a key that is itself a later lookup field is still empty
        // here.
        for (const QString& k : keys)
            values << fieldByName(k)->value();
        try {
            m_calc[i - m_dataFieldCount] = f->coerce(source->lookup(
                f->lookupKeyFields(), values.size() == 1 ? values.first() : QVariant(values), f->lookupResultField()));
        } catch (const DataError&) {
            // A lookup that cannot be resolved shows empty, as an unmatched one.
        }
    }
    // Comes after the lookups, so the handler can use their results. The guard puts the state back
    // even when the handler throws.
    if (onCalcFields) {
        StateGuard guard{m_state, m_state};
        m_stateBeforeCalc = m_state;
        m_state = DatasetState::CalcFields;
        runEvent([this] { onCalcFields(*this); });
    }
}

void Dataset::runEvent(const std::function<void()>& event)
{
    // An exception passes straight through to the operation that ran the handler, which is how a
    // before-event stops a post or a delete.
    event();
}

// ---------------------------------------------------------------------------
// Data sources

void Dataset::disableControls()
{
    ++m_disableCount;
}

void Dataset::enableControls()
{
    // An extra call is ignored, so the count cannot drop below zero.
    if (m_disableCount == 0)
        return;
    // Calls nest: after two disableControls() only the second enable notifies. Changes made
    // meanwhile reach widgets and details as this single pair of notices.
    if (--m_disableCount == 0) {
        notifyStateChanged();
        notifyDataChanged();
    }
}

void Dataset::addDataSource(DataSource* source)
{
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void Dataset::removeDataSource(DataSource* source)
{
    m_dataSources.removeAll(source);
}

void Dataset::notifyStateChanged()
{
    if (m_disableCount > 0)
        return;
    // A copy, as in the other notices, because a listener may attach or remove a source while
    // being told.
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayStateChanged();
}

void Dataset::notifyDataChanged()
{
    if (m_disableCount > 0)
        return;
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayDataChanged();
}

void Dataset::notifyRowsReread()
{
    // With the controls disabled nothing is told: enabling them tells a
    // change of state, after which the widgets read every row again.
    if (m_disableCount > 0)
        return;
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayRowsReread();
}

void Dataset::notifyFieldChanged(Field* field)
{
    if (m_disableCount > 0)
        return;
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayFieldChanged(field);
}

void Dataset::notifyFocusField(Field* field)
{
    // Requests for the focus do not look at m_disableCount, so they pass even while the controls
    // are disabled.
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayFocusField(field);
}

void Dataset::notifyUpdateData()
{
    // With the controls disabled, widgets are not asked for their text, and a post saves what the
    // fields already hold.
    if (m_disableCount > 0)
        return;
    const QList<DataSource*> sources = m_dataSources;
    for (DataSource* s : sources)
        s->relayUpdateData();
}

} // namespace zav::data
