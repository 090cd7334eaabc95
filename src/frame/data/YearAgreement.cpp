/*
 * Compares what a company-year's own tables say with the installation's records of it, and
 * rewrites the installation's side where they differ. OpenYear drives the whole check: it reads
 * the closing voucher, aligns the closed flag, tries the company's run lock and, with that held,
 * aligns the adjustment records. The writing functions also serve the closing and the adjustment
 * runs, where the year's rows are committed before the installation's record is written. Failures
 * travel as exceptions, and OpenYear is where they are caught and logged.
 */
#include "frame/data/YearAgreement.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QSet>
#include <QSqlQuery>
#include <exception>
#include <utility>

namespace zav::YearAgreement {

namespace {

// The factor is typed with five decimals; its control record keeps them all
// (rounding it to the money decimals would record another factor than the
// one applied).
constexpr int kFactorDecimals = 5;

QString yearOf(const QString& companyCode, int fiscalYear)
{
    return QStringLiteral("Año %1 de la empresa %2").arg(fiscalYear).arg(companyCode.trimmed());
}

// Looks at the company's records of every fiscal year, since run numbers are shared by all its
// years. Both values are compared as given, so the caller trims them first.
bool sequenceTaken(data::Connection& global, const QString& company, const QString& sequence)
{
    QSqlQuery q =
        global.store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZAVAJUIN WHERE CODI_EMPRE = ? AND CONSEC = ?"),
                                {company, sequence}, QStringLiteral("ZAVAJUIN"));
    return q.next() && q.value(0).toInt() > 0;
}

} // namespace

// --- The year-end closing -----------------------------------------------------------

bool ClosingVoucherExists(data::Store& year)
{
    // The voucher is recognised by source, prefix and number together. One matching row is enough,
    // and its contents are not examined.
    QSqlQuery q = year.execute(
        QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
        {QString(kYearClosingSource), QString(kYearClosingPrefix), QString(kYearClosingNumber)}, QStringLiteral("TBLKONDC"));
    return q.next() && q.value(0).toInt() > 0;
}

void SetYearClosed(data::Connection& global, const QString& companyCode, int year, bool closed)
{
    const int changed = global.store()->executeUpdate(
        QStringLiteral("UPDATE ZavEjerc SET A_CIERRE = ? WHERE CODI_EMPRE = ? AND YEAR = ?"),
        {closed, companyCode.trimmed(), year}, QStringLiteral("ZavEjerc"));
    if (changed != 1)
        throw data::DataError(
            QStringLiteral("No se encontró el año %1 de la empresa %2").arg(year).arg(companyCode.trimmed()));
}

QString AlignYearClosed(data::Connection& global, data::Store& year, const QString& companyCode, int fiscalYear)
{
    QSqlQuery q =
        global.store()->execute(QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"),
                                {companyCode.trimmed(), fiscalYear}, QStringLiteral("ZavEjerc"));
    if (!q.next())
        throw data::DataError(
            QStringLiteral("No se encontró el año %1 de la empresa %2").arg(fiscalYear).arg(companyCode.trimmed()));
    const bool flagged = q.value(0).toBool();
    // Ends the read on ZavEjerc before SetYearClosed updates the same table.
    q.finish();
    const bool closed = ClosingVoucherExists(year);
    // The voucher decides in both directions: a flag set without a voucher is cleared, and a
    // voucher without the flag sets it. When both agree, nothing is written and the empty note
    // tells the caller so.
    if (flagged == closed)
        return {};
    SetYearClosed(global, companyCode, fiscalYear, closed);
    return yearOf(companyCode, fiscalYear) +
           (closed ? QStringLiteral(": marcado cerrado, tiene su comprobante de cierre")
                   : QStringLiteral(": marcado abierto, no tiene comprobante de cierre"));
}

// --- The inflation adjustments --------------------------------------------------------

QString NextControlSequence(data::Connection& global, const QString& companyCode)
{
    QSqlQuery q = global.store()->execute(QStringLiteral("SELECT MAX(CONSEC) FROM ZAVAJUIN WHERE CODI_EMPRE = ?"),
                                          {companyCode.trimmed()}, QStringLiteral("ZAVAJUIN"));
    // MAX over no rows still returns one row, holding NULL, so a company's first run is recognised
    // by the null test.
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("0001");
    // With "0041" as the highest number the next is "0042". The fixed width keeps text order equal
    // to numeric order: "0010" sorts after "0009", whereas "10" would sort before "9". Nothing
    // reserves the number, so the caller needs the company's run lock from here until the record
    // is written.
    return PadText(4, QLatin1Char('R'), QLatin1Char('0'), QString::number(q.value(0).toString().trimmed().toInt() + 1));
}

// The sequence is stored as it comes, so choosing a free one is up to the caller. Table and unit
// of work both belong to the installation's database; the year's rows are not covered by this
// transaction.
void WriteControlRecord(data::Connection& global, const QString& companyCode, const AdjustmentRecord& record)
{
    data::UnitOfWork::run(*global.store(), [&] {
        data::Table control(&global);
        control.setTableName(QStringLiteral("ZAVAJUIN"));
        control.open();
        control.append();
        control.fieldByName(QStringLiteral("CODI_EMPRE"))->setValue(companyCode.trimmed());
        control.fieldByName(QStringLiteral("CONSEC"))->setValue(record.sequence);
        control.fieldByName(QStringLiteral("TIPO"))->setValue(record.kind);
        control.fieldByName(QStringLiteral("PERIODO"))->setValue(record.period);
        control.fieldByName(QStringLiteral("DCTO"))->setValue(record.number);
        control.fieldByName(QStringLiteral("FACTOR"))->setValue(RoundToDecimals(record.factor, kFactorDecimals));
        control.post();
    });
}

void RemoveControlRecord(data::Connection& global, const QString& companyCode, int fiscalYear, const QString& number)
{
    // The year test keeps equal voucher numbers of other years apart: removing "000001" of 2023
    // matches PERIODO "202300" or "202305" but leaves "202212" alone.
    global.store()->executeUpdate(
        QStringLiteral("DELETE FROM ZAVAJUIN WHERE CODI_EMPRE = ? AND DCTO = ? AND SUBSTR(PERIODO, 1, 4) = ?"),
        {companyCode.trimmed(), number.trimmed(), QString::number(fiscalYear)}, QStringLiteral("ZAVAJUIN"));
}

void WriteAdjustmentRun(data::Store& year, const AdjustmentRecord& record)
{
    if (!year.hasTable(kAdjustmentRunsTable))
        return;
    // The column order here has to match the order of the values added below.
    data::BulkInsert run(year, kAdjustmentRunsTable,
                         {QStringLiteral("CONSEC"), QStringLiteral("TIPO"), QStringLiteral("PERIODO"),
                          QStringLiteral("DCTO"), QStringLiteral("FACTOR")});
    // Rounded exactly as in WriteControlRecord, so a control record rebuilt from this row carries
    // the same factor: 1.234567 is kept as 1.23457 in both places.
    run.add(
        {record.sequence, record.kind, record.period, record.number, RoundToDecimals(record.factor, kFactorDecimals)});
    run.finish();
}

void DeleteAdjustmentRun(data::Store& year, const QString& number)
{
    // The voucher number is enough as a key because this database holds a single company-year. The
    // table name is joined into the text because SQL can't bind an identifier as a parameter.
    if (year.hasTable(kAdjustmentRunsTable))
        year.executeUpdate(QStringLiteral("DELETE FROM ") + kAdjustmentRunsTable + QStringLiteral(" WHERE DCTO = ?"),
                           {number.trimmed()}, kAdjustmentRunsTable);
}

QStringList AlignAdjustmentRecords(data::Connection& global, data::Store& year, const QString& companyCode,
                                   int fiscalYear)
{
    // Without this exit the set of vouchers would be empty, every control record of the year would
    // look orphaned, and all of them would be deleted.
    if (!year.hasTable(QStringLiteral("TBLKONDC")))
        return {};
    const QString company = companyCode.trimmed();
    // Numbers are trimmed here and in both lists below, because the set matches exact text and
    // padding would make a present voucher look missing.
    QSet<QString> vouchers;
    year.executeRows(
        QStringLiteral("SELECT CBTEDCT FROM TBLKONDC WHERE FNTEDCT = ?"), {QString(kInflationAdjustmentSource)},
        [&](const QSqlQuery& q) { vouchers.insert(q.value(0).toString().trimmed()); }, QStringLiteral("TBLKONDC"));

    QStringList notes;
    // Collected completely before the loop, so no rows are deleted from ZAVAJUIN while it is still
    // being read.
    QList<std::pair<QString, QString>> records; // CONSEC, DCTO
    global.store()->executeRows(
        QStringLiteral("SELECT CONSEC, DCTO FROM ZAVAJUIN WHERE CODI_EMPRE = ? AND SUBSTR(PERIODO, 1, 4) = ?"
                       " ORDER BY CONSEC"),
        {company, QString::number(fiscalYear)},
        [&](const QSqlQuery& q) {
            records.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
        },
        QStringLiteral("ZAVAJUIN"));
    // Vouchers known to have a control record; the second pass uses it to find those that lack
    // one.
    QSet<QString> recorded;
    for (const auto& [sequence, number] : std::as_const(records)) {
        if (vouchers.contains(number)) {
            recorded.insert(number);
            continue;
        }
        // The run's voucher was deleted (or never committed) and its record
        // stayed: it would keep the period from being adjusted again.
        RemoveControlRecord(global, company, fiscalYear, number);
        notes << QStringLiteral("%1: registro de control %2 borrado, el año no tiene el comprobante AI %3")
                     .arg(yearOf(company, fiscalYear), sequence, number);
    }

    // Removing orphaned records needs only the vouchers, so it is already done; restoring missing
    // ones needs the run rows.
    if (!year.hasTable(kAdjustmentRunsTable))
        return notes;
    QList<AdjustmentRecord> runs;
    year.executeRows(
        QStringLiteral("SELECT CONSEC, TIPO, PERIODO, DCTO, FACTOR FROM ") + kAdjustmentRunsTable +
            QStringLiteral(" ORDER BY DCTO"),
        {},
        [&](const QSqlQuery& q) {
            runs.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(2).toString().trimmed(), q.value(3).toString().trimmed(), q.value(4).toDouble()});
        },
        kAdjustmentRunsTable);
    // Copied by value because the loop may change the sequence. The row in the year keeps its old
    // number.
    for (AdjustmentRecord run : std::as_const(runs)) {
        // Skips a run row left without its voucher, which must not bring a record back, and a run
        // whose record is already there.
        if (!vouchers.contains(run.number) || recorded.contains(run.number))
            continue;
        // The run's own number, unless a run of another year of the company
        // took it while this record was missing.
        const QString own = run.sequence;
        // If the run was "0007", another record now has "0007" and the company's highest is
        // "0009", this one is written as "0010" and the note names the lost number. Each record is
        // written before the next run is looked at, so two restored runs can't get the same
        // number.
        if (run.sequence.isEmpty() || sequenceTaken(global, company, run.sequence))
            run.sequence = NextControlSequence(global, company);
        WriteControlRecord(global, company, run);
        // A second run row with the same voucher number is then skipped instead of producing a
        // second record.
        recorded.insert(run.number);
        notes << QStringLiteral("%1: registro de control %2 escrito desde el comprobante AI %3%4")
                     .arg(yearOf(company, fiscalYear), run.sequence, run.number,
                          own == run.sequence ? QString() : QStringLiteral(" (su número %1 estaba tomado)").arg(own));
    }
    return notes;
}

CompanyRunLock::CompanyRunLock(data::Connection& global, const QString& companyCode)
    : CompanyRunLock(global, companyCode, true)
{
}

// The company is located before anything is locked, so an unknown code throws with no lock taken.
// With wait false, a row locked elsewhere is not an error: m_held stays false and TryTake reads
// it. Other exceptions still reach the caller.
CompanyRunLock::CompanyRunLock(data::Connection& global, const QString& companyCode, bool wait)
    : m_table(std::make_unique<data::Table>(&global))
{
    const QString company = companyCode.trimmed();
    m_table->setTableName(QStringLiteral("zavempre"));
    m_table->open();
    if (!m_table->locate(QStringLiteral("CODI_EMPRE"), company))
        throw data::DataError(QStringLiteral("La empresa ") + company + QStringLiteral(" no existe"));
    if (wait) {
        LockRecordWithRetry(*m_table, 0);
        m_held = true;
        return;
    }
    SilentEditErrors silent(*m_table);
    try {
        // Edit mode itself is the lock. No field is set and nothing is posted; the row stays held
        // until the destructor cancels the edit.
        m_table->edit();
        m_held = true;
    } catch (const data::LockError&) {
        // Another process runs or deletes an adjustment of the company.
    }
}

CompanyRunLock::~CompanyRunLock()
{
    // Cancelling gives the row back without writing it. After a failed attempt the table isn't
    // editing, so there is nothing to cancel.
    if (m_table->active() && m_table->isEditing())
        m_table->cancel();
}

std::unique_ptr<CompanyRunLock> CompanyRunLock::TryTake(data::Connection& global, const QString& companyCode)
{
    // Uses new directly because std::make_unique can't reach the private constructor.
    std::unique_ptr<CompanyRunLock> lock(new CompanyRunLock(global, companyCode, false));
    if (!lock->m_held)
        return nullptr;
    return lock;
}

// --- Opening a year ---------------------------------------------------------------------

Agreement OpenYear(data::Connection& global, data::Store& year, const QString& companyCode, int fiscalYear,
                   bool yearAlone)
{
    // Filled step by step, so an exception further on still returns what was learned before it,
    // such as yearClosed or the note about the flag.
    Agreement agreement;
    try {
        if (!year.hasTable(QStringLiteral("TBLKONDC")))
            return agreement;
        // Taken from the voucher and not from the flag, so the answer is right even when another
        // session is in the year and the flag can't be aligned.
        agreement.yearClosed = ClosingVoucherExists(year);
        if (!yearAlone)
            return agreement;
        const QString note = AlignYearClosed(global, year, companyCode, fiscalYear);
        if (!note.isEmpty())
            agreement.repairs << note;
        const auto lock = CompanyRunLock::TryTake(global, companyCode);
        // The flag may already have been corrected here, so repairs can hold a note while aligned
        // stays false.
        if (!lock)
            return agreement;
        // The lock lives to the end of the try block and so covers every read and write of this
        // call.
        agreement.repairs << AlignAdjustmentRecords(global, year, companyCode, fiscalYear);
        agreement.aligned = true;
    } catch (const std::exception& e) {
        // The session goes on: the records stay as they were until the next
        // opening of the year, or the next closing or adjustment, puts them
        // right.
        qWarning("Sesión: no se pusieron de acuerdo los registros de %s con el año: %s",
                 qUtf8Printable(yearOf(companyCode, fiscalYear)), qUtf8Printable(data::ErrorText(e)));
    }
    return agreement;
}

} // namespace zav::YearAgreement
