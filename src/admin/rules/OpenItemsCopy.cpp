/*
 * Carries open items between two company-years by reading first and writing afterwards. A source
 * table is walked, the rows to take are held in memory, and the held list is written to the target
 * in groups, each group one unit of work. Key texts collected beforehand decide whether a held row
 * edits a target row or is appended. Documents first take back what an earlier carry marked;
 * customer orders first zero their openings; consigned lines share the order path without that
 * step. A data error becomes a message in the returned outcome, while groups already committed
 * stay.
 */
#include "admin/rules/OpenItemsCopy.h"

#include "admin/rules/DataImport_p.h"
#include "admin/rules/YearRows_p.h"
#include "frame/posting/BalanceHelpers.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/UnitOfWork.h"

#include <QSet>
#include <QSqlQuery>

namespace zav {

namespace {

using import_rows::keyOf;
using import_rows::keyValues;
using import_rows::openTable;

// Columns copied as they stand for a customer document. An appended row gets its key from this
// copy alone, so the list must keep containing each field of the customer key that
// CopyOpenDocuments builds. SALDO is absent because it becomes an opening and is not copied.
const QStringList& customerDocumentFields()
{
    static const QStringList fields = {
        QStringLiteral("CDGOCLI"), QStringLiteral("ORFTMFC"), QStringLiteral("ORPRMFC"), QStringLiteral("ORDCMFC"),
        QStringLiteral("ORFCMFC"), QStringLiteral("TIDOMFC"), QStringLiteral("PREFMFC"), QStringLiteral("NUDOMFC"),
        QStringLiteral("VCTOMFC"), QStringLiteral("REFEMFC"), QStringLiteral("VALOMFC"), QStringLiteral("VIVAMFC"),
        QStringLiteral("TICUMFC"), QStringLiteral("VENDMFC"), QStringLiteral("ABOGMFC"), QStringLiteral("IDSCMFC"),
        QStringLiteral("NUPDMFC"), QStringLiteral("DESCMFC"), QStringLiteral("FMPGMFC"), QStringLiteral("ENTIMFC"),
        QStringLiteral("USCFMFC"), QStringLiteral("PASWMFC"), QStringLiteral("FCHCMFC"), QStringLiteral("HORCMFC"),
        QStringLiteral("MEDCMFC"), QStringLiteral("ENTCMFC"), QStringLiteral("FUNCMFC"), QStringLiteral("CODKMFC"),
        QStringLiteral("TIPLMFC"), QStringLiteral("VALOINI"), QStringLiteral("USER")};
    return fields;
}

// The supplier counterpart, holding the supplier key fields under the same rule. The columns
// starting with OR matter by that prefix: CopyOpenDocuments skips them when it updates a document
// already in the target.
const QStringList& supplierDocumentFields()
{
    static const QStringList fields = {
        QStringLiteral("CDGOPRV"), QStringLiteral("TIDOMFP"), QStringLiteral("PREFMFP"), QStringLiteral("NUDOMFP"),
        QStringLiteral("VCTOMFP"), QStringLiteral("REFEMFP"), QStringLiteral("VALOMFP"), QStringLiteral("VIVAMFP"),
        QStringLiteral("NUPDMFP"), QStringLiteral("DESCMFP"), QStringLiteral("USCFMFP"), QStringLiteral("VALOINI"),
        QStringLiteral("FCHCMFP"), QStringLiteral("HORCMFP"), QStringLiteral("CODKMFP"), QStringLiteral("USER"),
        QStringLiteral("ORFTMFP"), QStringLiteral("ORPRMFP"), QStringLiteral("ORDCMFP"), QStringLiteral("ORFCMFP")};
    return fields;
}

// A source row held between its read and its write: its values by field.
struct Held
{
    QHash<QString, QVariant> values;
    QString key;
    QVariant keyValues;
    bool exists = false;
};

// Copies the values out so that they outlast the cursor's next move. The listed fields must exist
// in the row; callers that join years with different layouts filter the names through findField
// first.
Held hold(const data::Dataset& row, const QStringList& fields, const QStringList& keyFields)
{
    Held h;
    for (const QString& f : fields)
        h.values.insert(f, row.fieldByName(f)->value());
    h.key = keyOf(row, keyFields);
    h.keyValues = keyValues(row, keyFields);
    return h;
}

QStringList allFields(const data::Dataset& row)
{
    QStringList names;
    for (const data::Field* f : row.fields())
        names << f->fieldName();
    return names;
}

// One full pass over the table, so later tests for a key need no query per row. The set is a
// snapshot: rows written afterwards are not in it unless the caller adds them.
QSet<QString> keysOf(data::Table& table, const QStringList& keyFields)
{
    QSet<QString> keys;
    for (table.first(); !table.eof(); table.next())
        keys.insert(keyOf(table, keyFields));
    return keys;
}

// Writes the held rows in groups of units; each row by write(). Returns the
// rows written; a fault rolls the group back and reaches the caller.
template <class Write> qint64 writeInGroups(data::Connection& target, const QList<Held>& rows, Write write)
{
    qint64 written = 0;
    // mid() shortens the last group by itself: with 250 rows and a batch size of 100 the groups
    // would hold 100, 100 and 50. An empty list opens no unit and gives 0.
    for (qsizetype at = 0; at < rows.size(); at += kImportBatchRows) {
        const QList<Held> group = rows.mid(at, kImportBatchRows);
        data::UnitOfWork::run(*target.store(), [&] {
            for (const Held& h : group)
                write(h);
        });
        written += group.size();
    }
    return written;
}

// Expects the table already in edit or append state. If filling or posting throws, the pending
// change is dropped before the exception goes on, so the table is not left half-edited and the
// surrounding unit still sees the fault.
void postOrCancel(data::Table& table, const std::function<void()>& fill)
{
    try {
        fill();
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

// Each row, by its record number, changed and posted in groups of units; a
// row gone meanwhile is passed over.
void editRows(data::Connection& target, data::Table& table, const QList<qint64>& rows,
              const std::function<void()>& change)
{
    // The caller has gathered the record numbers beforehand, so editing cannot disturb the walk
    // that chose the rows. change() works on the current row and must not post, as postOrCancel
    // does that after it.
    for (qsizetype at = 0; at < rows.size(); at += kImportBatchRows) {
        const QList<qint64> group = rows.mid(at, kImportBatchRows);
        data::UnitOfWork::run(*target.store(), [&] {
            for (const qint64 row : group) {
                if (!table.gotoBookmark(row))
                    continue;
                table.edit();
                postOrCancel(table, change);
            }
        });
    }
}

} // namespace

namespace {

// "MDB01 = 0 AND MCR01 = 0 AND ... AND MCRCLOSE = 0": a document the year
// never moved.
QString unmoved(const data::TableSchema& schema)
{
    // Twelve months with two columns each plus the two closing columns give 26 terms joined by
    // AND, so a single non-zero amount keeps the row from matching. The month is padded to two
    // digits: month 3 gives MDB03 and MCR03.
    QStringList terms;
    for (int m = 1; m <= 12; ++m)
        for (const char* stem : {"MDB", "MCR"})
            terms << schema.column(QLatin1String(stem) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'))) +
                         QStringLiteral(" = 0");
    for (const char* f : {"MDBCLOSE", "MCRCLOSE"})
        terms << schema.column(QLatin1String(f)) + QStringLiteral(" = 0");
    return terms.join(QStringLiteral(" AND "));
}

// What an earlier carry wrote is taken back: a document it added that the
// year never moved goes; one the year moved (a payment posted against it, or
// a document of the year's own the carry gave an opening to) keeps its
// movements and loses only the opening, re-rolled. Rows without the mark
// (the year's own documents, typed openings) are never touched.
void takeBackEarlierCarry(data::Connection& target, const QString& table, int first, const PostingContext& context)
{
    auto store = target.store();
    const auto schema = store->schema(table);
    const QString marked = schema->column(year_rows::kImportedFrom) + QStringLiteral(" <> ?");
    QList<qint64> moved;
    data::UnitOfWork::run(*store, [&] {
        // The delete has to come before the query below: what still carries the mark afterwards is
        // by elimination a document with movements, and those are the rows that need their opening
        // taken out.
        store->executeUpdate(QStringLiteral("DELETE FROM ") + schema->view + QStringLiteral(" WHERE ") + marked +
                                 QStringLiteral(" AND ") + unmoved(*schema),
                             {QString()}, table);
    });
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    store->executeRows(QStringLiteral("SELECT ") + recno + QStringLiteral(" FROM ") + schema->view +
                           QStringLiteral(" WHERE ") + marked,
                       {QString()}, [&](const QSqlQuery& q) { moved << q.value(0).toLongLong(); }, table);
    if (moved.isEmpty())
        return;
    auto documents = openTable(target, table);
    editRows(target, *documents, moved, [&] {
        // Opening, re-rolled balances and mark change in one post. Clearing the mark makes the row
        // count as the year's own from now on, and its zero opening lets CopyOpenDocuments give it
        // a new one instead of refusing it.
        documents->fieldByName(QStringLiteral("SAN01"))->setAsFloat(0);
        SetOpeningBalanceAndCascade(*documents, first, 13, 0, context);
        documents->fieldByName(year_rows::kImportedFrom)->setAsString(QString());
    });
}

// A document as the refusal names it: holder, type-prefix-number and due date.
QString documentName(const Held& h, const QStringList& keyFields)
{
    // Positions in keyFields are used directly: 0 holder, 1 type, 2 prefix, 3 number, 4 due date.
    // Reordering the key string in CopyOpenDocuments would scramble the message. Holder C1 with
    // FA, B and 25 reads "C1 FA-B-25", followed by the due date when it is valid.
    const auto text = [&](int i) { return h.values.value(keyFields.at(i)).toString().trimmed(); };
    const QDate due = h.values.value(keyFields.at(4)).toDate();
    return text(0) + u' ' + text(1) + u'-' + text(2) + u'-' + text(3) +
           (due.isValid() ? QStringLiteral(" vence ") + due.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

} // namespace

ImportOutcome CopyOpenDocuments(data::Connection& source, data::Connection& target, const QString& table,
                                const PostingContext& context)
{
    ImportOutcome outcome;
    const bool customers = table.compare(QStringLiteral("TBLCLIFC"), Qt::CaseInsensitive) == 0;
    const QStringList keyFields =
        (customers ? QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC;REFEMFC;CODKMFC")
                   : QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP;REFEMFP;CODKMFP"))
            .split(u';');
    const QStringList& fields = customers ? customerDocumentFields() : supplierDocumentFields();
    const QString paidDate = customers ? QStringLiteral("FCHCMFC") : QStringLiteral("FCHCMFP");
    const int first = qBound(1, context.firstMonth, 12);
    // The opening column of the first month in use, clamped to 1..12: firstMonth 4 gives SAN04, 0
    // gives SAN01.
    const QString opening = QStringLiteral("SAN%1").arg(first, 2, 10, QLatin1Char('0'));
    const QString origin = year_rows::ImportOrigin(source.path());

    // The documents of an earlier run are known by their mark, never by an
    // opening: the opening-document window writes openings too.
    try {
        // This must run before the target's openings are read. A repeated carry would otherwise
        // find its own earlier openings, take them for typed ones and refuse those documents. An
        // error here is reported, and the copy below is still attempted.
        takeBackEarlierCarry(target, table, first, context);
    } catch (const data::DataError& e) {
        outcome.say(ImportMessageKind::Error, kDocumentsDeleteError + e.message());
    }

    try {
        auto from = openTable(source, table);
        if (!from) {
            outcome.fail(ImportMessageKind::Plain, kImportSourceMissing);
            return outcome;
        }
        auto to = openTable(target, table);
        // The year's documents by key, and those that hold an opening of
        // their own (typed in the opening-document window): those are the
        // user's, and a carry never replaces them.
        QSet<QString> present;
        QSet<QString> typed;
        for (to->first(); !to->eof(); to->next()) {
            const QString key = keyOf(*to, keyFields);
            present.insert(key);
            if (to->fieldByName(opening)->asFloat() != 0)
                typed.insert(key);
        }
        QList<Held> rows;
        QSet<QString> held;
        QStringList refused;
        for (from->first(); !from->eof(); from->next()) {
            // Only a balance of exactly zero counts as settled; a negative SALDO is carried like a
            // positive one.
            if (from->fieldByName(QStringLiteral("SALDO"))->asFloat() == 0)
                continue;
            Held h = hold(*from, fields, keyFields);
            if (typed.contains(h.key)) {
                refused << documentName(h, keyFields);
                continue;
            }
            h.values.insert(QStringLiteral("SALDO"), from->fieldByName(QStringLiteral("SALDO"))->value());
            // A key met twice in the source counts as existing the second time: the first
            // occurrence is appended, and by the time the second is written locate() can find it
            // and edit it.
            h.exists = present.contains(h.key) || held.contains(h.key);
            held.insert(h.key);
            rows << h;
        }
        if (!refused.isEmpty())
            outcome.say(ImportMessageKind::Warning, kDocumentsTypedOpening + refused.join(u'\r'));
        const QString locateFields = keyFields.join(u';');
        outcome.rows = writeInGroups(target, rows, [&](const Held& h) {
            if (h.exists && to->locate(locateFields, h.keyValues)) {
                to->edit();
            } else {
                to->append();
            }
            const bool existing = to->state() == data::DatasetState::Edit;
            postOrCancel(*to, [&] {
                for (const QString& f : fields) {
                    // A supplier document already there keeps where it came from.
                    if (!customers && existing && f.startsWith(QStringLiteral("OR")))
                        continue;
                    const QVariant v = h.values.value(f);
                    // An absent or invalid date is not written, so an updated document keeps the
                    // date it already has.
                    if (f == paidDate && (v.isNull() || !v.toDate().isValid()))
                        continue;
                    to->fieldByName(f)->setValue(v);
                }
                const double balance = h.values.value(QStringLiteral("SALDO")).toDouble();
                // SAN01 receives the balance whatever the first month is, and the cascade then
                // opens the first month: with firstMonth 4 and a SALDO of 500, SAN01 is 500 and
                // the re-roll starts from 500 at month 4.
                to->fieldByName(QStringLiteral("SAN01"))->setAsFloat(balance);
                // Re-rolled through SALDO and CLOSE from the year's own
                // movements, so the document's balance is right at once.
                SetOpeningBalanceAndCascade(*to, first, 13, balance, context);
                // Posted together with the opening, so no carried balance is stored without the
                // mark that lets a later run take it back.
                to->fieldByName(year_rows::kImportedFrom)->setAsString(origin);
            });
        });
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kDocumentsCopyError + e.message());
    }
    return outcome;
}

namespace {

struct OrderTables
{
    bool customers = true;
    QString lines;
    QString header;
    QString number;
    QString sequence;
    QStringList keyFields;
};

// One flag chooses all the names, so the order code serves both kinds of order. Any name but
// TBLPDCIT, compared without regard to case, selects the purchase-order tables.
OrderTables orderTables(const QString& table)
{
    OrderTables t;
    t.customers = table.compare(QStringLiteral("TBLPDCIT"), Qt::CaseInsensitive) == 0;
    t.lines = t.customers ? QStringLiteral("TBLPDCIT") : QStringLiteral("TBLOCPIT");
    t.header = t.customers ? QStringLiteral("TBLPDCCB") : QStringLiteral("TBLOCPCB");
    t.number = t.customers ? QStringLiteral("NUMEPDC") : QStringLiteral("NUMEOCP");
    t.sequence = t.customers ? QStringLiteral("SEQUPDC") : QStringLiteral("SEQUOCP");
    // The sequence is not part of this key, so two lines of one order for the same item share it;
    // copyOrderLines adds the sequence where a single line must be told apart.
    t.keyFields = (t.customers ? QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV") : QStringLiteral("NUMEOCP;CDGOPRV;CDGOINV"))
                      .split(u';');
    return t;
}

// The lines of the source given, copied as pending order lines: shared by
// the orders and the consigned lines.
qint64 copyOrderLines(data::Connection& source, data::Connection& target, const OrderTables& t,
                      const std::function<bool(const data::Dataset&)>& pending, bool overwrite,
                      const PostingContext& context)
{
    const int first = qBound(1, context.firstMonth, 12);
    auto from = openTable(source, t.lines);
    if (!from)
        throw data::DataError(QStringLiteral("La tabla ") + t.lines + QStringLiteral(" de origen no existe"));
    auto to = openTable(target, t.lines);
    auto headers = openTable(target, t.header);
    auto sourceHeaders = openTable(source, t.header);
    // Only columns known to both layouts are copied: the list starts from the target's columns and
    // drops those the source lacks.
    const QStringList fields = allFields(*to);
    QStringList sourceFields;
    for (const QString& f : fields)
        if (from->findField(f))
            sourceFields << f;
    QSet<QString> present = keysOf(*to, t.keyFields);
    // A line of the same key and sequence is that line again (a second run):
    // it is written over, never added twice.
    QStringList withSequence = t.keyFields;
    withSequence << t.sequence;
    QSet<QString> presentLines = keysOf(*to, withSequence);

    struct Line
    {
        Held row;
        bool replaceByKey = false; // overwrite: the line of the key takes the balance
        bool replaceLine = false;  // the same line already there
        bool skip = false;
        QVariant lineKey;
    };
    QList<Held> rows;
    QList<Line> lines;
    // present and presentLines describe the target before any line is written; the two held sets
    // add what this read has already queued, so repeated source rows are recognised as well.
    QSet<QString> heldKeys;
    QSet<QString> heldLines;
    for (from->first(); !from->eof(); from->next()) {
        if (!pending(*from))
            continue;
        Line line;
        line.row = hold(*from, sourceFields, t.keyFields);
        const QString lineKey = keyOf(*from, withSequence);
        line.lineKey = keyValues(*from, withSequence);
        const bool keyThere = present.contains(line.row.key) || heldKeys.contains(line.row.key);
        // With overwrite and a known key, a purchase-order line is dropped and a customer line
        // only hands over its balance. Otherwise a known key with its sequence is rewritten in
        // full, and anything else is appended. A new sequence under a known key is therefore
        // appended when overwrite is off.
        if (keyThere && overwrite) {
            if (!t.customers)
                continue; // purchase-order lines already there are left as they are
            line.replaceByKey = true;
        } else if (presentLines.contains(lineKey) || heldLines.contains(lineKey)) {
            line.replaceLine = true;
        }
        heldKeys.insert(line.row.key);
        heldLines.insert(lineKey);
        lines << line;
        rows << line.row;
    }

    const QString keyLocate = t.keyFields.join(u';');
    const QString lineLocate = withSequence.join(u';');
    // writeInGroups hands over a Held, but the flags live in lines. The two lists are filled
    // pairwise, so this counter walks lines in step with the calls; adding to one list without the
    // other would pair rows with the wrong flags.
    int at = 0;
    return writeInGroups(target, rows, [&](const Held&) {
        const Line& line = lines.at(at++);
        const Held& h = line.row;
        const double units = h.values.value(QStringLiteral("SALDOU")).toDouble();
        const double value = h.values.value(QStringLiteral("SALDOV")).toDouble();
        // The existing line keeps its other columns; only the openings, FNTEDCT, CDGOCTA and what
        // the cascade recalculates change. If the key can no longer be found, control falls
        // through and the line is appended.
        if (line.replaceByKey && to->locate(keyLocate, h.keyValues)) {
            to->edit();
            postOrCancel(*to, [&] {
                to->fieldByName(QStringLiteral("SANU01"))->setAsFloat(units);
                to->fieldByName(QStringLiteral("SANV01"))->setAsFloat(value);
                for (const char* f : {"FNTEDCT", "CDGOCTA"})
                    to->fieldByName(QString::fromLatin1(f))->setValue(h.values.value(QString::fromLatin1(f)));
                SetOpeningUnitsValuesAndCascade(*to, first, 12, units, value, context);
            });
            return;
        }
        const bool again = line.replaceLine && to->locate(lineLocate, line.lineKey);
        if (again)
            to->edit();
        else
            to->append();
        postOrCancel(*to, [&] {
            // The held values go in first, since they may include the source year's own SANU01 and
            // SANV01. The outstanding units and value must overwrite those, and the cascade comes
            // last to roll from them.
            for (auto it = h.values.cbegin(); it != h.values.cend(); ++it)
                to->fieldByName(it.key())->setValue(it.value());
            to->fieldByName(QStringLiteral("SANU01"))->setAsFloat(units);
            to->fieldByName(QStringLiteral("SANV01"))->setAsFloat(value);
            SetOpeningUnitsValuesAndCascade(*to, first, 12, units, value, context);
        });
        // The order's header comes with its first line, when the target has
        // none of that number and the source has one.
        if (!again && headers && sourceHeaders) {
            const QVariant number = h.values.value(t.number);
            // The target is asked first; only when it lacks the number does the second locate move
            // the source cursor onto the header to copy. Later lines of the same order then find
            // the header in the target. Line and header share the group's unit, so a fault undoes
            // both.
            if (!headers->locate(t.number, number) && sourceHeaders->locate(t.number, number)) {
                headers->append();
                postOrCancel(*headers, [&] {
                    for (data::Field* f : headers->fields())
                        if (data::Field* s = sourceHeaders->findField(f->fieldName()))
                            f->setValue(s->value());
                });
            }
        }
    });
}

} // namespace

ImportOutcome CopyPendingOrders(data::Connection& source, data::Connection& target, const QString& table,
                                bool overwrite, bool fromOtherYear, const PostingContext& context)
{
    ImportOutcome outcome;
    const OrderTables t = orderTables(table);
    const int first = qBound(1, context.firstMonth, 12);
    try {
        if (t.customers) {
            // The openings of the customer-order lines start again from zero;
            // the lines the source still has pending take theirs below.
            auto to = openTable(target, t.lines);
            QList<qint64> recNos;
            for (to->first(); !to->eof(); to->next())
                recNos << to->recNo();
            // This pass is committed in its own groups before any line is copied. A line no longer
            // pending in the source thus ends with a zero opening, plus whatever its own movements
            // roll up to.
            editRows(target, *to, recNos, [&] {
                to->fieldByName(QStringLiteral("SANU01"))->setAsFloat(0);
                to->fieldByName(QStringLiteral("SANV01"))->setAsFloat(0);
                SetOpeningUnitsValuesAndCascade(*to, first, 12, 0, 0, context);
            });
        }
        // Customer lines are pending while CAPDPDC is above CADSPDC: 10 against 6 is taken, 10
        // against 10 is not. For purchase orders CAPDOCP and CADSOCP are compared in the same way
        // only with fromOtherYear; without it every line is taken.
        auto pending = [&](const data::Dataset& row) {
            if (t.customers)
                return row.fieldByName(QStringLiteral("CAPDPDC"))->asFloat() >
                       row.fieldByName(QStringLiteral("CADSPDC"))->asFloat();
            return !fromOtherYear || row.fieldByName(QStringLiteral("CADSOCP"))->asFloat() <
                                         row.fieldByName(QStringLiteral("CAPDOCP"))->asFloat();
        };
        outcome.rows = copyOrderLines(source, target, t, pending, overwrite, context);
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kOrdersCopyError + e.message());
    }
    return outcome;
}

ImportOutcome CopyConsignedLines(data::Connection& source, data::Connection& target, bool overwrite,
                                 const PostingContext& context)
{
    ImportOutcome outcome;
    try {
        // Both conditions must hold: units strictly above zero and a FNTEDCT that is not blank, so
        // spaces alone do not qualify a line.
        auto pending = [](const data::Dataset& row) {
            return row.fieldByName(QStringLiteral("SALDOU"))->asFloat() > 0 &&
                   !row.fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed().isEmpty();
        };
        outcome.rows =
            copyOrderLines(source, target, orderTables(QStringLiteral("TBLPDCIT")), pending, overwrite, context);
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kOrdersCopyError + e.message());
        return outcome;
    }
    outcome.say(ImportMessageKind::Information, kCarryFinished);
    return outcome;
}

ImportOutcome CopyPendingRemissions(data::Connection& source, data::Connection& target)
{
    ImportOutcome outcome;
    const QString linesTable = QStringLiteral("TBLREMIT");
    const QString headersTable = QStringLiteral("TBLREMCB");
    const QStringList lineKeys = QStringLiteral("FUENTE;PREFIJO;CBNTE;FECHREM;SEQUREM;CDGOINV").split(u';');
    const QStringList headerKeys = QStringLiteral("FUENTE;PREFIJO;CBNTE;FECHA").split(u';');
    // The header key as the lines spell it, field for field in the same order: FECHREM stands
    // where the header has FECHA. The key texts are compared directly below, so the two lists must
    // stay aligned.
    const QStringList pendingKeys = QStringLiteral("FUENTE;PREFIJO;CBNTE;FECHREM").split(u';');
    auto pending = [](const data::Dataset& row) {
        return row.fieldByName(QStringLiteral("CANSREM"))->asFloat() >
               row.fieldByName(QStringLiteral("CANSFAC"))->asFloat();
    };
    // Lines first: a header is copied only for a line still pending in the
    // target after them.
    try {
        auto from = openTable(source, linesTable);
        auto to = openTable(target, linesTable);
        if (!from || !to)
            throw data::DataError(QStringLiteral("La tabla ") + linesTable + QStringLiteral(" no existe"));
        const QStringList fields = allFields(*to);
        QStringList sourceFields;
        for (const QString& f : fields)
            if (from->findField(f))
                sourceFields << f;
        QSet<QString> present = keysOf(*to, lineKeys);
        QList<Held> rows;
        for (from->first(); !from->eof(); from->next()) {
            if (!pending(*from))
                continue;
            Held h = hold(*from, sourceFields, lineKeys);
            // A line the target already has is left untouched, even if its quantities differ.
            // Inserting the new key straight away also drops a repeat of it later in the source.
            if (present.contains(h.key))
                continue;
            present.insert(h.key);
            rows << h;
        }
        outcome.rows += writeInGroups(target, rows, [&](const Held& h) {
            to->append();
            postOrCancel(*to, [&] {
                for (auto it = h.values.cbegin(); it != h.values.cend(); ++it)
                    to->fieldByName(it.key())->setValue(it.value());
            });
        });
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kOrdersCopyError + e.message());
    }
    // A separate try, so an error in the lines does not stop the headers; they are then judged by
    // whatever lines the target holds.
    try {
        auto from = openTable(source, headersTable);
        auto to = openTable(target, headersTable);
        auto lines = openTable(target, linesTable);
        if (!from || !to || !lines)
            throw data::DataError(QStringLiteral("La tabla ") + headersTable + QStringLiteral(" no existe"));
        // Built from the target's lines after the first stage, so lines just copied and lines that
        // were there before both count.
        QSet<QString> withPending;
        for (lines->first(); !lines->eof(); lines->next())
            if (pending(*lines))
                withPending.insert(keyOf(*lines, pendingKeys));
        const QStringList fields = allFields(*to);
        QStringList sourceFields;
        for (const QString& f : fields)
            if (from->findField(f))
                sourceFields << f;
        QSet<QString> present = keysOf(*to, headerKeys);
        QList<Held> rows;
        for (from->first(); !from->eof(); from->next()) {
            Held h = hold(*from, sourceFields, headerKeys);
            // A header is dropped when the target has it or when no target line under it is
            // pending; without the second test, headers would come across with no pending line.
            if (present.contains(h.key) || !withPending.contains(h.key))
                continue;
            present.insert(h.key);
            rows << h;
        }
        outcome.rows += writeInGroups(target, rows, [&](const Held& h) {
            to->append();
            postOrCancel(*to, [&] {
                for (auto it = h.values.cbegin(); it != h.values.cend(); ++it)
                    to->fieldByName(it.key())->setValue(it.value());
            });
        });
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kOrdersCopyError + e.message());
    }
    return outcome;
}

} // namespace zav
