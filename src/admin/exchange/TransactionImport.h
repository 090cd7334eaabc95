#pragma once
// The journal-line file import run from the data-import wizard's item
// "Transacciones": the file and the date range of its panel pnlTrans, into
// the session's company year (JournalFileImport), its messages shown.
#include <QDate>
#include <QString>

namespace zav {

// Hooks the import into the wizard's "Transacciones".
void RegisterTransactionImport();

// Imports the file's lines of the range into the session's year and shows
// the outcome.
void RunTransactionImport(const QString& fileName, const QDate& first, const QDate& last);

} // namespace zav
