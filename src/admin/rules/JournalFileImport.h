#pragma once
// Journal lines prepared outside the program, read from a dBASE file into
// the session year's line table TBLKONTR. The whole file is checked first
// (year, masters, amounts); only then are its lines written, one voucher
// (source, prefix and number) per unit of work, skipping every line whose
// account, date, document, entry date and entry time are already there, so a
// run that stopped is completed by running it again. No header and no
// history is written: the balances follow from the recalculation.
#include "frame/core/RuleError.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav {

struct JournalFileImportRun
{
    QString fileName;
    QDate first; // the date range of the lines to import
    QDate last;
    int sessionYear = 0;
    // Vouchers that share one transaction; a failure undoes only its batch.
    int vouchersPerTransaction = 200;
    // Called before each line is written (tests make it fail there).
    std::function<void(qint64 fileRow)> beforeLineWritten;
};

struct JournalFileImportOutcome
{
    bool done = false;
    RuleMessage message;
    int inserted = 0; // lines written by this run
    int skipped = 0;  // lines already present
};

// The whole import: file checks, validation, insertion.
JournalFileImportOutcome ImportTransactionFile(data::Connection& year, const JournalFileImportRun& run);

// The nine checks over the file's lines in the range, in order; the first
// failing line's message, or an empty text when every line passes.
class DbaseFile;
RuleMessage ValidateTransactionFile(data::Connection& year, DbaseFile& file, const JournalFileImportRun& run);

// The TBLKONTR values a file row gives: every non-empty field of the file
// that the line table has, by name.
QVariantMap TaKontrNewRecord(const DbaseFile& file, const QVariantList& row, const QStringList& lineFields);

} // namespace zav
