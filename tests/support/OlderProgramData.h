#pragma once
// The program's data folder as an earlier program carried it: a copy of
// data/dictionary and data/install in a temporary folder, from which the
// test takes out what later programs added (a table's file, a field's or a
// tag's line) or writes a line as it used to be. An installation made from
// it, and its years, are what a bookkeeper has before updating.
//
//     OlderProgramData older;
//     older.removeTable("company", "TBLTASAS");
//     older.removeLine("company", "TBLPARFT", "TRANSMIT");
//     older.removeLine("company", "TBLFTEHI", "index FTEMES");
//     TestInstallation inst("CLAVE", older.path());
#include <QString>
#include <QTemporaryDir>

namespace zav::test {

class OlderProgramData
{
public:
    OlderProgramData();

    // False, with the reason, when the copy could not be made.
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The data folder (dictionary/ and install/ under it).
    QString path() const;

    // Takes dictionary/<part>/<table>.tbl out; part is "global" or
    // "company". False when there is no such file.
    bool removeTable(const QString& part, const QString& table);
    // Takes out the line of the table's file whose words begin with start
    // ("TRANSMIT", "index FTEMES"). False when no line or more than one does.
    bool removeLine(const QString& part, const QString& table, const QString& start);
    // Writes line in place of that line.
    bool replaceLine(const QString& part, const QString& table, const QString& start, const QString& line);

private:
    bool editLine(const QString& part, const QString& table, const QString& start, const QString* line);

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace zav::test
