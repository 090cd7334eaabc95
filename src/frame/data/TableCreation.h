#pragma once
// Creation of a company-year table from the dictionary rows of the global
// folder (ZAVSTRUC: the fields, ZAVFILES: the index tags), and deletion of a
// folder tree. Tables are stored in the folder's database; ".DBF" survives
// only in the messages, which name the tables as users know them.
#include <QString>
#include <QStringList>

namespace zav::data {
class Dataset;
class Table;
} // namespace zav::data

namespace zav {

// Number of index slots of a ZAVFILES row ("1".."9", "A".."F").
inline constexpr int kIndexSlots = 15;

// The global data module registers its dictionary tables (TblEstructura on
// ZAVSTRUC, TblIndices on ZAVFILES) for the two-argument form; nullptr
// unregisters.
void SetDictionaryTables(data::Table* estructura, data::Table* indices);

// Creates directory/tableName with its index tags from the registered
// dictionary tables; True on success. Failures are shown ("Fallo Creando
// Tabla " + name + ".DBF", ...) and give False.
bool CreateTableFromDictionary(const QString& directory, const QString& tableName);
bool CreateTableFromDictionary(const QString& directory, const QString& tableName, data::Table& estructura,
                               data::Table& indices);

// "FIELD_NAME,FIELD_TYPE,FIELD_LEN,FIELD_DEC;" of the current ZAVSTRUC row.
QString BuildFieldDefinition(const data::Dataset& estructura);

// Slot k (0..14) of each list from KEYs, CONDITs, KNMEs and UNIQUEs of the
// current ZAVFILES row (s = the k-th suffix); the lists are cleared first and
// hold kIndexSlots entries afterwards.
void ReadIndexDefinitions(const data::Dataset& indices, QStringList& keys, QStringList& conditions, QStringList& names,
                          QStringList& uniques);

// Deletes the folder and everything under it; True on success. A failure to
// remove a folder is shown ("Error al intentar eliminar directorio " + path).
bool DeleteDirectoryTree(const QString& path);

} // namespace zav
