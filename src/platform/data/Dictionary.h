#pragma once
// The field and index dictionary read from its text files (data/dictionary/,
// format in data/dictionary/README.md): one "table" block per table with its
// fields in column order and its index tags in slot order.
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>

namespace zav::data {

class Dictionary
{
public:
    // Parses dictionary text; origin names the source in error messages.
    // Throws DataError with "origin:line: ..." on the first fault.
    static Dictionary parse(const QString& text, const QString& origin = QStringLiteral("diccionario"));
    static Dictionary loadFile(const QString& path);
    // Every *.tbl file of the folder (not its subfolders), in name order.
    static Dictionary loadFolder(const QString& path);

    const QList<TableDef>& tables() const { return m_tables; }
    // The table of that name, case-insensitive; nullptr when missing.
    const TableDef* find(const QString& name) const;
    bool isEmpty() const { return m_tables.isEmpty(); }

    // Adds the tables of other; a table name present in both is an error.
    void merge(const Dictionary& other);

private:
    QList<TableDef> m_tables;
};

} // namespace zav::data
