/*
 * Works out what a store lacks against the dictionary's layouts and adds it table by table.
 * compare() only reads the two lists: it sorts each difference into an addition, a widening, a
 * rebuild or a reported mismatch, and the caller then hands the changes to apply() one at a time.
 * stamp() condenses the same layouts into a text that can stand in for the comparison.
 */
#include "platform/data/StructureUpdate.h"

#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

namespace zav::data {

namespace {

// Serves both the mismatch message and stamp(), so another wording here changes the stamp of
// unchanged layouts.
QString typeText(const FieldDef& f)
{
    QString text = fieldTypeCode(f.type);
    if (fieldTypeTakesLength(f.type))
        text += QLatin1Char(' ') + QString::number(f.length);
    if (fieldTypeTakesDecimals(f.type))
        text += QLatin1Char(' ') + QString::number(f.decimals);
    return text;
}

// Length and decimals count only for types that take them; a leftover value in an unused member
// makes no difference.
bool sameStorage(const FieldDef& a, const FieldDef& b)
{
    if (a.type != b.type)
        return false;
    if (fieldTypeTakesLength(a.type) && a.length != b.length)
        return false;
    return !fieldTypeTakesDecimals(a.type) || a.decimals == b.decimals;
}

} // namespace

QString FieldMismatch::describe() const
{
    return QStringLiteral("%1.%2: guardado %3, diccionario %4")
        .arg(table, stored.name, typeText(stored), typeText(wanted));
}

StructureUpdate StructureUpdate::compare(const QList<TableDef>& stored, const QList<TableDef>& wanted,
                                         const QList<std::pair<QString, QString>>& withoutIndex)
{
    QHash<QString, const TableDef*> byName;
    // The hash points into stored, which therefore has to stay unchanged until the comparison
    // ends.
    for (const TableDef& t : stored)
        byName.insert(Store::storedName(t.name).toUpper(), &t);
    QSet<QString> unbuilt; // "TABLE\x1fTAG"
    for (const auto& [table, tag] : withoutIndex)
        unbuilt.insert(Store::storedName(table).toUpper() + QLatin1Char('\x1f') + tag.toUpper());

    StructureUpdate update;
    for (const TableDef& layout : wanted) {
        if (layout.fields.isEmpty())
            continue;
        const TableDef* have = byName.value(Store::storedName(layout.name).toUpper());
        TableChange change;
        change.layout = layout;
        if (!have) {
            change.createTable = true;
            update.m_changes.append(change);
            continue;
        }
        // The stored names in column order, as they will be after each
        // addition, so a field lands after its dictionary predecessor.
        QStringList columns;
        for (const FieldDef& f : have->fields)
            columns << f.name.toUpper();
        QString previous;
        for (const FieldDef& f : layout.fields) {
            const QString name = f.name.toUpper();
            if (const FieldDef* storedField = have->field(name)) {
                // Tested before sameStorage(), which would report any change of length. Stored
                // Character 10 against a wanted 20 is widened; stored 20 against a wanted 10 falls
                // through and becomes a mismatch.
                if (storedField->type == FieldType::Character && f.type == FieldType::Character &&
                    f.length > storedField->length)
                    change.widenings.append(f);
                else if (!sameStorage(*storedField, f))
                    update.m_mismatches.append({have->name, *storedField, f});
            } else {
                // With A and C stored and A, B, C wanted, B gets position 1 and the list becomes
                // A, B, C. The previous name is in the list by then, either stored or just
                // inserted.
                const int position = previous.isEmpty() ? 0 : int(columns.indexOf(previous)) + 1;
                columns.insert(position, name);
                change.fields.append({f, position});
            }
            previous = name;
        }
        const QString tableKey = Store::storedName(layout.name).toUpper() + QLatin1Char('\x1f');
        for (const IndexDef& tag : layout.indexes) {
            if (const IndexDef* storedTag = have->index(tag.name)) {
                if (unbuilt.contains(tableKey + tag.name.toUpper()))
                    change.rebuiltTags.append(storedTag->name);
            } else {
                change.tags.append(tag);
            }
        }
        if (!change.fields.isEmpty() || !change.tags.isEmpty() || !change.widenings.isEmpty() ||
            !change.rebuiltTags.isEmpty())
            update.m_changes.append(change);
    }
    return update;
}

QString StructureUpdate::stamp(const QList<TableDef>& wanted)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The separator closes each text, so "AB" then "C" does not hash like "A" then "BC".
    const auto add = [&hash](const QString& text) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
    };
    for (const TableDef& t : wanted) {
        if (t.fields.isEmpty())
            continue;
        add(QStringLiteral("T"));
        add(Store::storedName(t.name).toUpper());
        for (const FieldDef& f : t.fields) {
            add(QStringLiteral("F"));
            add(f.name.toUpper());
            add(typeText(f));
        }
        for (const IndexDef& i : t.indexes) {
            add(QStringLiteral("I"));
            add(i.name.toUpper());
            add(i.expression);
            add(i.condition);
            add(i.unique ? QStringLiteral("U") : QString());
        }
    }
    // The number before the digest names the way it is made.
    return QStringLiteral("1:") + QString::fromLatin1(hash.result().toHex());
}

void StructureUpdate::apply(Store& store, const TableChange& change)
{
    try {
        // The unit is opened inside the try block so that it has ended, and undone its work,
        // before the handler reloads the catalog.
        Transaction tx(store);
        if (change.createTable) {
            store.createTable(change.layout);
        } else {
            // Fields go first and in list order: each position counts the additions before it, and
            // a new tag may have one of these fields in its key.
            for (const FieldAddition& addition : change.fields)
                store.addField(change.layout.name, addition.field, addition.position);
            for (const QString& tag : change.rebuiltTags)
                store.rebuildIndex(change.layout.name, tag);
            for (const IndexDef& tag : change.tags)
                store.createIndex(change.layout.name, tag);
            for (const FieldDef& field : change.widenings)
                store.widenField(change.layout.name, field.name, field.length);
        }
        tx.commit();
    } catch (...) {
        // A layout read inside the unit may show what it rolled back.
        store.reloadCatalog();
        throw;
    }
}

} // namespace zav::data
