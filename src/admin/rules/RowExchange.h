#pragma once
// Rows of a company year carried to another installation through dBASE
// exchange files: the export writes each chosen table's rows not yet
// transmitted to "<folder>/<TABLE>.DBF" and marks them transmitted; the
// import appends to a company year the rows of such a file whose key it
// lacks and keeps the list of the rows it appended (TBLADITV); the removal
// deletes from a company year the rows of that list whose key occurs in the
// file (undoing an import), never a row of the year's own that shares a key
// with one in the file. Which tables may be exchanged, with their
// key and date fields, is the installation's ZAVADITV; a run's choices are
// its own and are never written there.
#include "frame/core/RuleError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav {

struct ExchangeTable
{
    QString table;       // TABLA: the company-year table and the file's base name
    QString title;       // TITULO
    QString description; // DESCRIPC
    QStringList keyFields; // FIELDSKEY split at ";"
    QString dateField;   // CampoFecha; empty: no date range for this table
};

// The exchangeable tables of the installation, in ZAVADITV's order.
QList<ExchangeTable> ReadExchangeTables(data::Connection& global);

// The exchange file of a table in a folder, with or without a trailing
// separator.
QString ExchangeFilePath(const QString& folder, const QString& table);

struct ExchangeOutcome
{
    bool done = false;
    RuleMessage message; // empty text when done
    int rows = 0;        // rows written, appended or deleted
    int skipped = 0;     // rows whose key was already there (import); rows of
                         // the year's own left under a key of the file (removal)
};

using ExchangeProgress = std::function<void(qint64 done, qint64 total)>;

struct ExchangeExportRun
{
    QString folder;
    bool byDates = false;
    QDate first;
    QDate last;
    ExchangeProgress progress;
    // Called once the file is written, inside the unit that marks the rows,
    // before the file takes its name (tests make it fail there).
    std::function<void()> beforeMarksCommit;
};

ExchangeOutcome ExportTable(data::Connection& work, const ExchangeTable& table, const ExchangeExportRun& run);

struct ExchangeImportRun
{
    QString file; // the exchange file to read
    int rowsPerTransaction = 500;
    ExchangeProgress progress;
    std::function<void(qint64 fileRow)> beforeRowWritten; // tests make it fail there
};

ExchangeOutcome ImportTable(data::Connection& work, const ExchangeTable& table, const ExchangeImportRun& run);
ExchangeOutcome DeleteImportedRows(data::Connection& work, const ExchangeTable& table, const ExchangeImportRun& run);

} // namespace zav
