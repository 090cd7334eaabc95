/*
 * Restates account balances by a percentage, for one month or a whole year, and writes the result
 * as an "AI" voucher. GenerateAdjustment reads the balances, gets the lock and the numbers from
 * BeginAdjustmentVoucher, and writes the voucher with its run row in one unit of the company year;
 * the control record in the global connection follows after the commit. RevertAdjustment takes the
 * same things away in the same order. Since the two connections do not commit together,
 * AlignControlRecords reconciles them before a period is checked. The remaining functions connect
 * the year's folder and maintain TBLAXINF, which holds each account's mark, adjustment account and
 * counter account.
 */
#include "ledger/rules/InflationAdjustment.h"

#include "frame/data/CompanyYearLocator.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting.h"
#include "ledger/rules/AdjustmentVoucher.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/os/SystemLocale.h"

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <exception>
#include <memory>

namespace zav {

// The folder last passed to ConnectAdjustmentFolder. It is set before the connection is opened, so
// it names that folder even when connecting throws.
QString gAdjustmentFolder;

namespace {

// An invalid QVariant stands for no row and for a NULL value alike. The NULL test matters for MAX,
// which over no rows still gives one row, holding NULL.
QVariant adjustmentSingleValue(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    if (q.isEmpty() || q.field(0)->isNull())
        return QVariant();
    return q.field(0)->value();
}

bool adjustmentAnyRow(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    return !q.isEmpty();
}

// The voucher being written by one run.
struct AdjustmentVoucherWriter
{
    // Held by reference, so the run must outlive the writer; GenerateAdjustment creates the writer
    // inside its unit of work.
    const AdjustmentRun& run;
    AdjustmentVoucher voucher;

    AdjustmentVoucherWriter(data::Connection& companyYear, const AdjustmentRun& r, const QString& n)
        : run(r), voucher(companyYear, n, {r.postingMonth(), r.userName, r.valueDecimals})
    {
    }

    void InsertAdjustmentHeader() { voucher.InsertHeader(run.voucherDate, AdjustmentVoucherDescription(run.factor)); }

    // The amounts come rounded to the value decimals (the only floating
    // values a line and its header take).
    void writeLine(const QString& account, const QString& description, double debit, double credit)
    {
        voucher.AppendLine(account, run.voucherDate, description, debit, credit);
    }

    // The adjustment account takes the amount on the side of the balance
    // (debit for a positive restatement), the counter account the other.
    void WriteAdjustmentLine(const QString& account, const QString& description, double amount)
    {
        // With a factor of 5, a balance of 1000 gives an amount of 50 and a debit of 50; a balance
        // of -1000 gives -50 and a credit of 50. The sign is turned so that neither side is
        // negative. A zero amount takes the second branch and still writes its line.
        if (amount > 0)
            writeLine(account, description, amount, 0);
        else
            writeLine(account, description, 0, -amount);
    }
    // Mirrors WriteAdjustmentLine with the same amount, so the two lines of an account cancel out
    // and the voucher stays balanced.
    void WriteCounterLine(const QString& account, const QString& description, double amount)
    {
        if (amount > 0)
            writeLine(account, description, 0, amount);
        else
            writeLine(account, description, -amount, 0);
    }

    // Writes the pair of lines for one balance, or none for an inventory account. The exceptions
    // thrown here leave the unit of work in GenerateAdjustment, so one badly configured account
    // stops the whole voucher, not just its own lines.
    void WriteAccountAdjustment(data::Table& settings, const AdjustableBalance& row)
    {
        if (!settings.locate(QStringLiteral("CDGOCTA"), row.account))
            throw data::DataError(QStringLiteral("Error Insertando Detalle del Documento"));
        const QString adjustment = settings.fieldByName(QStringLiteral("CODAJUS"))->asString().trimmed();
        // Read here but tested only after the inventory check: MarkInventoryAccounts fills CODAJUS
        // alone, so an inventory account without a counter account is passed over instead of
        // failing the run.
        const QString counter = settings.fieldByName(QStringLiteral("CODCONT"))->asString().trimmed();
        // An inventory account is restated by the inventory adjustment, with
        // its items.
        if (run.inventoryAccounts.contains(adjustment))
            return;
        // A mark set without its accounts (outside the window's checks)
        // would post lines on no account.
        if (adjustment.isEmpty())
            throw data::DataError(QStringLiteral("Cuenta de Ajuste Requerida"));
        if (counter.isEmpty())
            throw data::DataError(QStringLiteral("Cuenta de Contrapartida Requerida"));
        // The factor is a percentage: 2.5 on a balance of 1234.56 gives 30.864, which is 30.86
        // with two decimals. It is rounded once, before the split, so that both lines carry the
        // identical amount.
        const double amount = RoundToDecimals(run.factor * row.balance / 100.0, run.valueDecimals);
        const QString description = AdjustmentLineDescription(adjustment, run.factorText);
        WriteAdjustmentLine(adjustment, description, amount);
        WriteCounterLine(counter, description, amount);
    }

    void UpdateAdjustmentTotals() { voucher.UpdateTotals(QStringLiteral("Error Actualizando Encabezado del documento")); }
};

// A monthly run looks for the record of its own month; a yearly run is stopped by any record of
// the year, monthly ones included.
AdjustmentOutcome adjustmentPeriodFree(data::Connection& global, const AdjustmentRun& run)
{
    return run.mode == AdjustmentMode::Monthly ? MonthNotAdjusted(global, run.company(), run.year, run.month)
                                               : YearNotAdjusted(global, run.company(), run.year);
}

} // namespace

AdjustmentOutcome AdjustmentDone(const QString& message)
{
    AdjustmentOutcome outcome;
    outcome.done = true;
    outcome.message = message;
    return outcome;
}

// Leaves done and refused at their defaults and sets only the message. Callers test done to tell
// failure from success.
AdjustmentOutcome AdjustmentFailed(const QString& message)
{
    AdjustmentOutcome outcome;
    outcome.message = message;
    return outcome;
}

// Only the first message of the abort is carried over; an abort without messages gives an empty
// text.
AdjustmentOutcome AdjustmentFailed(const SilentAbort& abort)
{
    const RuleMessages said = MessagesOf(abort);
    return AdjustmentFailed(said.isEmpty() ? QString() : said.first().text);
}

// Marks a run that was turned down because there is nothing to compute, such as a zero factor or
// no marked accounts, as distinct from one that broke on an error.
AdjustmentOutcome AdjustmentRefused(const QString& message)
{
    AdjustmentOutcome outcome;
    outcome.refused = true;
    outcome.message = message;
    return outcome;
}

// --- The adjustment connection --------------------------------------------------------

void ConnectAdjustmentFolder(data::Connection& connection, const QString& folder)
{
    gAdjustmentFolder = folder;
    connection.disconnect();
    connection.setConnectPath(folder);
    connection.connect();
}

QString AdjustmentYearFolder(data::Connection& global, const QString& company, const QString& year)
{
    // Text that is not a number becomes year 0, since toInt answers 0 when it cannot convert.
    return CompanyYearLocator(global, company, year.trimmed().toInt()).folder();
}

QString MissingFolderMessage(const QString& folder)
{
    return QStringLiteral("RUTA DE TRABAJO \r") + folder + QStringLiteral("\r NO EXISTE");
}

// The order matters: the folder must exist before it is brought up to date, and both come before
// the connection is moved. On a missing folder or a failed update the connection therefore stays
// where it was. The account list is completed last because it needs the new connection.
AdjustmentOutcome ConnectAdjustmentYear(data::Connection& connection, data::Connection& global, const QString& company,
                                        const QString& year)
{
    CompanyYearLocator locator(global, company, year.trimmed().toInt());
    const QString folder = locator.folder();
    if (!locator.exists())
        return AdjustmentFailed(MissingFolderMessage(folder));
    try {
        locator.bringUpToDate();
    } catch (const data::DataError& e) {
        return AdjustmentFailed(e.message());
    }
    ConnectAdjustmentFolder(connection, folder);
    return AddMissingAdjustmentAccounts(connection);
}

// --- The account list -----------------------------------------------------------------

AdjustmentOutcome AddMissingAdjustmentAccounts(data::Connection& companyYear)
{
    try {
        data::UnitOfWork::run(*companyYear.store(), [&] {
            // Holds the accounts already listed, and each one added below joins it, so codes that
            // are equal once trimmed get a single row.
            QSet<QString> present;
            data::Query have(&companyYear);
            have.setSql(QStringLiteral("SELECT CDGOCTA FROM TBLAXINF"));
            have.open();
            for (; !have.eof(); have.next())
                present.insert(have.field(0)->asString().trimmed());
            data::Query accounts(&companyYear);
            accounts.setSql(QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE TIPOCTA = :tipo ORDER BY CDGOCTA"));
            accounts.bind(QStringLiteral("tipo"), QStringLiteral("D"));
            accounts.open();
            data::Table settings(&companyYear);
            settings.setTableName(QStringLiteral("TBLAXINF"));
            settings.open();
            for (; !accounts.eof(); accounts.next()) {
                const QString code = accounts.field(0)->asString().trimmed();
                if (code.isEmpty() || present.contains(code))
                    continue;
                // Only the code is filled in. The mark and the two accounts are left for later
                // configuration, and rows already present are not touched.
                settings.append();
                settings.fieldByName(QStringLiteral("CDGOCTA"))->setValue(code);
                settings.post();
                present.insert(code);
            }
        });
        return AdjustmentDone();
    } catch (const std::exception&) {
        return AdjustmentFailed(kAdjustmentAccountsError);
    }
}

// Answers the distinct inventory accounts and points each one's TBLAXINF row at itself. On an
// error the accounts gathered so far are still returned, so a caller must look at failure, not at
// the list, to know whether the update was made. failure may be null.
QStringList MarkInventoryAccounts(data::Connection& companyYear, QString* failure)
{
    QStringList accounts;
    try {
        data::Query q(&companyYear);
        q.setSql(
            QStringLiteral("SELECT CTAINVF, CTAINVC FROM TBLPARIN UNION ALL SELECT CDGOCTA, CTAINVC FROM TBLPARWH"));
        q.open();
        for (; !q.eof(); q.next())
            for (int i = 0; i < 2; ++i) {
                // UNION ALL keeps repeated rows and each row brings two accounts, so blanks and
                // duplicates are dropped here; the order of first appearance is kept.
                const QString code = q.field(i)->asString().trimmed();
                if (!code.isEmpty() && !accounts.contains(code))
                    accounts << code;
            }
        // With no accounts the statement below would end in an empty IN (), which is not valid
        // SQL.
        if (accounts.isEmpty())
            return accounts;
        // One bound value per account: the list is data, never SQL text.
        QStringList marks;
        QVariantMap params;
        // Two accounts give the marks ":c0, :c1" and the parameters c0 and c1. The names must
        // agree in both, so they are built from the same index.
        for (int i = 0; i < accounts.size(); ++i) {
            const QString name = QStringLiteral("c") + QString::number(i);
            marks << QLatin1Char(':') + name;
            params.insert(name, accounts.at(i));
        }
        data::UnitOfWork::run(*companyYear.store(), [&] {
            data::Query update(&companyYear);
            // An account whose CODAJUS is itself is skipped by WriteAccountAdjustment as long as
            // the run's inventoryAccounts includes it.
            update.setSql(QStringLiteral("UPDATE TBLAXINF SET CODAJUS = CDGOCTA WHERE CDGOCTA IN (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')'));
            update.setParams(params);
            update.execSql();
        });
    } catch (const std::exception&) {
        if (failure)
            *failure = kAdjustmentTableUpdateError;
    }
    return accounts;
}

AdjustmentOutcome ClearAdjustmentConfiguration(data::Connection& companyYear)
{
    try {
        data::UnitOfWork::run(*companyYear.store(), [&] {
            data::Query update(&companyYear);
            // There is no WHERE: every account loses its mark and both its accounts, while the
            // rows themselves stay.
            update.setSql(QStringLiteral("UPDATE TBLAXINF SET CODAJUS = :vacio, CODCONT = :vacio, INDICAD = :no"));
            update.bind(QStringLiteral("vacio"), QString());
            update.bind(QStringLiteral("no"), false);
            update.execSql();
        });
        return AdjustmentDone();
    } catch (const std::exception&) {
        return AdjustmentFailed(kAdjustmentTableUpdateError);
    }
}

// Only an account of type "D" counts, the same type that AddMissingAdjustmentAccounts lists. The
// code is compared as given, without trimming.
bool IsDetailAccount(data::Connection& companyYear, const QString& code)
{
    return adjustmentAnyRow(companyYear,
                            QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE CDGOCTA = :c AND TIPOCTA = :tipo"),
                            {{QStringLiteral("c"), code}, {QStringLiteral("tipo"), QStringLiteral("D")}});
}

QStringList CompanyYears(data::Connection& global, const QString& company)
{
    data::Query q(&global);
    q.setSql(QStringLiteral("SELECT YEAR FROM ZavEjerc WHERE CODI_EMPRE = :e ORDER BY YEAR"));
    q.bind(QStringLiteral("e"), company.trimmed());
    q.open();
    QStringList years;
    for (; !q.eof(); q.next())
        years << QString::number(q.field(0)->asInteger());
    return years;
}

std::optional<AdjustmentVoucherKey> LatestAdjustmentVoucher(data::Connection& companyYear)
{
    data::Query last(&companyYear);
    // Descending order puts the latest voucher first, so only the first row is read. The prefix
    // weighs more than the number: a higher prefix wins even with a lower number.
    last.setSql(QStringLiteral("SELECT PREFDCT, CBTEDCT FROM TBLKONDC WHERE FNTEDCT = :f"
                               " ORDER BY PREFDCT DESC, CBTEDCT DESC"));
    last.bind(QStringLiteral("f"), kAdjustmentSource);
    last.open();
    if (last.isEmpty())
        return std::nullopt;
    return AdjustmentVoucherKey{last.field(0)->asString(), last.field(1)->asString()};
}

// --- The run ------------------------------------------------------------------------------

QString AdjustmentRun::period() const
{
    // April of 2003 gives "200304" and the whole year "200300". The month has to be two-digit
    // text, because this value is compared with the stored PERIODO and its first four characters
    // are read as the year.
    return year.trimmed() + (mode == AdjustmentMode::Monthly ? month : QStringLiteral("00"));
}

QString AdjustmentRun::kind() const
{
    return mode == AdjustmentMode::Monthly ? QStringLiteral("M") : QStringLiteral("A");
}

QString AdjustmentRun::postingMonth() const
{
    // A yearly run has no month of its own, so its lines go into month 12 of the account history.
    // RevertAdjustment uses the same value to take them out again.
    return mode == AdjustmentMode::Monthly ? month : QStringLiteral("12");
}

QString AdjustmentRun::balanceColumn() const
{
    // Month "04" reads SAN04, so a month without its leading zero would name another column.
    return mode == AdjustmentMode::Monthly ? QStringLiteral("SAN") + month : QStringLiteral("SALDO");
}

AdjustmentOutcome MonthNotAdjusted(data::Connection& global, const QString& company, const QString& year,
                                   const QString& month)
{
    if (!adjustmentAnyRow(global,
                          QStringLiteral("SELECT CONSEC FROM ZAVAJUIN WHERE TIPO = :tipo AND PERIODO = :periodo"
                                         " AND CODI_EMPRE = :empresa"),
                          {{QStringLiteral("tipo"), QStringLiteral("M")},
                           {QStringLiteral("periodo"), QString(year.trimmed() + month)},
                           {QStringLiteral("empresa"), company.trimmed()}}))
        return AdjustmentDone();
    // Text that is not a month number gives an index outside the names, and the message then shows
    // the month as it was passed.
    const int index = month.toInt() - 1;
    return AdjustmentFailed(QString::fromUtf8("El proceso ya fué ejecutado para el mes de ") +
                            (index >= 0 && index < MonthNames.size() ? MonthNames.at(index) : month));
}

// The kind is not part of the condition: for 2003 both "200304" and "200300" match, so a single
// adjusted month closes the year to a yearly run.
AdjustmentOutcome YearNotAdjusted(data::Connection& global, const QString& company, const QString& year)
{
    // The period starts with the year: a LIKE pattern would read a "%" or
    // "_" typed into the year as a wildcard, so the prefix is compared.
    if (!adjustmentAnyRow(global,
                          QStringLiteral("SELECT CONSEC FROM ZAVAJUIN WHERE SUBSTR(PERIODO, 1, 4) = :anno"
                                         " AND CODI_EMPRE = :empresa"),
                          {{QStringLiteral("anno"), year.trimmed()}, {QStringLiteral("empresa"), company.trimmed()}}))
        return AdjustmentDone();
    return AdjustmentFailed(QString::fromUtf8("El proceso ya fué ejecutado para el año ") + year.trimmed() +
                            QStringLiteral("\ro para un mes de este año"));
}

// The repairs made travel in the outcome so that the caller can report them. An exception becomes
// a failed outcome, which BeginAdjustmentVoucher returns before it takes any number.
AdjustmentOutcome AlignControlRecords(data::Connection& global, data::Connection& companyYear, const QString& company,
                                      const QString& year)
{
    try {
        AdjustmentOutcome aligned = AdjustmentDone();
        aligned.repairs =
            YearAgreement::AlignAdjustmentRecords(global, *companyYear.store(), company, year.trimmed().toInt());
        return aligned;
    } catch (const std::exception& e) {
        return AdjustmentFailed(kControlRecordError + QLatin1Char('\r') + data::ErrorText(e));
    }
}

// An early answer, given without the lock and without aligning the records. GenerateAdjustment
// therefore repeats the factor and month tests, and has the period checked again once it holds the
// lock.
AdjustmentOutcome CanStartAdjustment(data::Connection& global, const AdjustmentRun& run)
{
    // The closing period has no opening column to restate.
    if (run.mode == AdjustmentMode::Monthly && run.month.toInt() > 12)
        return AdjustmentFailed(kClosingPeriodMessage);
    AdjustmentOutcome free = adjustmentPeriodFree(global, run);
    if (!free.done)
        return free;
    if (run.factor == 0)
        return AdjustmentRefused(kFactorZeroMessage);
    return AdjustmentDone();
}

// A highest number of "000041" gives "000042". The zeros on the left keep text order equal to
// numeric order, which MAX on a text column relies on. The number is not reserved until a header
// carries it, so the run lock has to be held from here until the voucher is written.
QString NextAdjustmentNumber(data::Connection& companyYear)
{
    const QVariant max =
        adjustmentSingleValue(companyYear, QStringLiteral("SELECT MAX(CBTEDCT) FROM TBLKONDC WHERE FNTEDCT = :f"),
                              {{QStringLiteral("f"), kAdjustmentSource}});
    if (max.isNull())
        return QStringLiteral("000001");
    return PadText(6, QLatin1Char('R'), QLatin1Char('0'), QString::number(max.toString().trimmed().toInt() + 1));
}

QString NextControlSequence(data::Connection& global, const QString& company)
{
    return YearAgreement::NextControlSequence(global, company);
}

void WriteControlRecord(data::Connection& global, const AdjustmentRun& run, const QString& sequence,
                        const QString& voucherNumber)
{
    WriteControlRecord(global, run.company(), run.kind(), run.period(), run.factor, sequence, voucherNumber);
}

void WriteControlRecord(data::Connection& global, const QString& company, const QString& kind, const QString& period,
                        double factor, const QString& sequence, const QString& voucherNumber)
{
    // The braces fill the record by position: sequence, kind, period, voucher number, factor. That
    // is not the order of this function's parameters.
    YearAgreement::WriteControlRecord(global, company, {sequence, kind, period, voucherNumber, factor});
}

// Takes the lock, aligns the records, checks the period and only then picks the numbers; each step
// relies on the one before. The lock goes back through the parameter because the numbers are still
// unused on return: the caller must keep it until they are written. periodFree is a callback so
// that it runs after the alignment, not before the call.
AdjustmentOutcome BeginAdjustmentVoucher(data::Connection& companyYear, data::Connection& global,
                                         const QString& company, const QString& year,
                                         const std::function<AdjustmentOutcome()>& periodFree,
                                         std::unique_ptr<AdjustmentRunLock>& lock)
{
    try {
        lock = std::make_unique<AdjustmentRunLock>(global, company);
    } catch (const std::exception& e) {
        return AdjustmentFailed(kHeaderInsertError + QLatin1Char('\r') + data::ErrorText(e));
    }
    // The year's control records follow its vouchers before the period is
    // checked: a run ended between its two writes left its voucher, and its
    // period adjusted, without the record.
    const AdjustmentOutcome aligned = AlignControlRecords(global, companyYear, company, year);
    if (!aligned.done)
        return aligned;
    // Puts the repairs on every outcome from here on, failures included: they have already been
    // made even if the run goes no further.
    auto noting = [&](AdjustmentOutcome o) {
        o.repairs = aligned.repairs;
        return o;
    };
    if (AdjustmentOutcome free = periodFree(); !free.done)
        return noting(free);
    AdjustmentOutcome outcome = noting(AdjustmentDone());
    try {
        outcome.voucherNumber = NextAdjustmentNumber(companyYear);
        outcome.controlSequence = NextControlSequence(global, company);
    } catch (const std::exception& e) {
        return noting(AdjustmentFailed(kControlRecordError + QLatin1Char('\r') + data::ErrorText(e)));
    }
    return outcome;
}

QString AdjustmentVoucherDescription(double factor)
{
    // Up to 15 significant digits without trailing zeros: 2.50 is written "2.5", or "2,5" where
    // the system's decimal separator is a comma.
    QString text = QString::number(factor, 'g', 15);
    text.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    return QString::fromUtf8("Ajustes por Inflación PAG= ") + text;
}

QString AdjustmentLineDescription(const QString& adjustmentAccount, const QString& factorText)
{
    const QString text =
        QString::fromUtf8("Inflación ") + adjustmentAccount.trimmed() + QStringLiteral(" Paag:") + factorText;
    // The fixed words take 16 of the 36 characters, which leaves 20 for account and factor
    // together. When they need more, the end of the factor is what is cut.
    return text.left(36);
}

QList<AdjustableBalance> QueryAdjustableBalances(data::Connection& companyYear, const AdjustmentRun& run)
{
    // The column is one of the fixed names of the history ("SAN01".."SAN12",
    // "SALDO"), never typed text.
    data::Query q(&companyYear);
    // Sums the history rows of each marked account into one balance. A marked account without any
    // history row does not appear, and so gets no lines.
    q.setSql(QStringLiteral("SELECT CDGOCTA, SUM(") + run.balanceColumn() +
             QStringLiteral(") AS SALDO FROM TBLKONHI WHERE CDGOCTA IN (SELECT CDGOCTA FROM TBLAXINF"
                            " WHERE INDICAD = :marcada) GROUP BY CDGOCTA ORDER BY CDGOCTA"));
    q.bind(QStringLiteral("marcada"), true);
    q.open();
    QList<AdjustableBalance> rows;
    for (; !q.eof(); q.next())
        rows.append({q.field(0)->asString().trimmed(), q.field(1)->asFloat()});
    return rows;
}

AdjustmentOutcome GenerateAdjustment(data::Connection& companyYear, data::Connection& global, const AdjustmentRun& run,
                                     const AdjustmentProgress& progress)
{
    if (run.mode == AdjustmentMode::Monthly && run.month.toInt() > 12)
        return AdjustmentFailed(kClosingPeriodMessage);
    if (run.factor == 0)
        return AdjustmentRefused(kFactorZeroMessage);
    QList<AdjustableBalance> balances;
    try {
        // All balances are in memory before the first line is written. The voucher's lines post
        // into the account history these sums come from, so reading them along the way could
        // include the run's own amounts.
        balances = QueryAdjustableBalances(companyYear, run);
    } catch (const std::exception& e) {
        return AdjustmentFailed(kNoAccountsMessage + QLatin1Char('\r') + data::ErrorText(e));
    }
    if (balances.isEmpty())
        return AdjustmentRefused(kNoAccountsMessage);

    // Declared at function level so that it is held until the control record has been tried, and
    // released on every way out.
    std::unique_ptr<AdjustmentRunLock> lock;
    AdjustmentOutcome outcome = BeginAdjustmentVoucher(
        companyYear, global, run.company(), run.year, [&] { return adjustmentPeriodFree(global, run); }, lock);
    if (!outcome.done)
        return outcome;
    // BeginAdjustmentVoucher answered done for its own step. From here on done means that the
    // voucher is committed, so it is cleared until then.
    outcome.done = false;
    auto noting = [&](AdjustmentOutcome o) {
        o.repairs = outcome.repairs;
        return o;
    };

    // The voucher: the header, every account's two lines with their
    // postings, the totals and the run row, as one unit.
    QString failedAccount;
    // Together with failedAccount this tells the handlers below how far the unit got. Both are set
    // again at the start of the unit, so nothing from an earlier pass is left in them.
    bool headerWritten = false;
    try {
        data::UnitOfWork::run(*companyYear.store(), [&] {
            headerWritten = false;
            failedAccount.clear();
            AdjustmentVoucherWriter voucher(companyYear, run, outcome.voucherNumber);
            voucher.InsertAdjustmentHeader();
            headerWritten = true;
            data::Table settings(&companyYear);
            settings.setTableName(QStringLiteral("TBLAXINF"));
            settings.setIndexName(QStringLiteral("CDGOCTA"));
            settings.open();
            if (progress.setPosition)
                progress.setPosition(0);
            int done = 1;
            for (const AdjustableBalance& row : balances) {
                // Set before any work on the account, so that an exception names the right one.
                failedAccount = row.account;
                if (progress.showAccount)
                    progress.showAccount(row.account);
                voucher.WriteAccountAdjustment(settings, row);
                // StepAdjustmentProgress
                if (progress.setPosition)
                    progress.setPosition(qRound(done * 100.0 / balances.size()));
                ++done;
            }
            // The accounts are finished: an error in the totals or the run row must not be blamed
            // on the last one.
            failedAccount.clear();
            voucher.UpdateAdjustmentTotals();
            // Written in the voucher's own unit, so the run row and the voucher are kept or
            // dropped together.
            YearAgreement::WriteAdjustmentRun(*companyYear.store(), {outcome.controlSequence, run.kind(), run.period(),
                                                                     outcome.voucherNumber, run.factor});
        });
    } catch (const SilentAbort& e) {
        // The posting routine that failed says why.
        return noting(AdjustmentFailed(e));
    } catch (const std::exception& e) {
        // No header yet means that creating it failed; a named account means its lines failed;
        // otherwise it was the totals or the run row.
        if (!headerWritten)
            return noting(AdjustmentFailed(kHeaderInsertError + QLatin1Char('\r') + data::ErrorText(e)));
        if (!failedAccount.isEmpty())
            return noting(AdjustmentFailed(QStringLiteral("Error Actualizando Cuenta ") + failedAccount +
                                           QLatin1Char('\r') + data::ErrorText(e)));
        return noting(
            AdjustmentFailed(QStringLiteral("Error Actualizando Encabezado del documento") + data::ErrorText(e)));
    }
    if (progress.setPosition)
        progress.setPosition(100);
    // The voucher is committed: the run is made. Its control record follows.
    outcome.done = true;
    try {
        WriteControlRecord(global, run, outcome.controlSequence, outcome.voucherNumber);
    } catch (const std::exception& e) {
        // The voucher stays and done remains true: only the global record is owed. The next
        // BeginAdjustmentVoucher for this company and year aligns the records before it checks a
        // period.
        outcome.recordPending = true;
        outcome.message = kControlRecordError + QLatin1Char('\r') + data::ErrorText(e);
    }
    return outcome;
}

// Undoes a run from its outcome. The run must be the one that produced it, because its mode and
// month decide which history month the amounts are taken out of.
AdjustmentOutcome RevertAdjustment(data::Connection& companyYear, data::Connection& global, const AdjustmentRun& run,
                                   const AdjustmentOutcome& outcome)
{
    // Without a committed voucher there is nothing to undo; the default outcome carries no
    // message.
    if (!outcome.done)
        return {};
    QStringList repairs;
    try {
        AdjustmentRunLock lock(global, run.company());
        repairs = YearAgreement::AlignAdjustmentRecords(global, *companyYear.store(), run.company(), run.year.toInt());
        data::UnitOfWork::run(*companyYear.store(), [&] {
            data::Table lines(&companyYear);
            lines.setTableName(QStringLiteral("TBLKONTR"));
            lines.setIndexName(QStringLiteral("CMPBNTE"));
            lines.open();
            const QVariantList key{kAdjustmentSource, kAdjustmentPrefix, outcome.voucherNumber};
            // The same key at both ends limits the table to the lines of this one voucher, which
            // the loop below then empties.
            lines.setRange(key, key);
            data::Table history(&companyYear);
            history.setTableName(QStringLiteral("TBLKONHI"));
            history.open();
            // Goes back to the first line each time, because deleting shortens the range; the loop
            // ends when no line is left.
            for (lines.first(); !lines.isEmpty(); lines.first()) {
                // UnpostAdjustmentLine
                AdjustmentVoucher::PostLineHistory(history, lines, run.postingMonth(), PostingSign::Remove,
                                                   {run.postingMonth(), run.userName, run.valueDecimals});
                // Deleted only after its amounts are out of the history, since PostLineHistory
                // reads them from the current row.
                lines.deleteRecord();
            }
            AdjustmentVoucher::DeleteHeader(companyYear, outcome.voucherNumber);
            YearAgreement::DeleteAdjustmentRun(*companyYear.store(), outcome.voucherNumber);
        });
        // The voucher is gone: the period is open again. Its control record
        // follows.
        try {
            YearAgreement::RemoveControlRecord(global, run.company(), run.year.toInt(), outcome.voucherNumber);
        } catch (const std::exception& e) {
            // Still done: the unit has committed and the voucher cannot come back, so only the
            // pending record is reported.
            AdjustmentOutcome done = AdjustmentDone();
            done.recordPending = true;
            done.message = kRevertError + QLatin1Char('\r') + data::ErrorText(e);
            done.repairs = repairs;
            return done;
        }
    } catch (const std::exception&) {
        // Covers the lock, the alignment and the unit itself. repairs is empty if the alignment
        // was not reached or failed, and otherwise lists what it had already put right.
        AdjustmentOutcome failed = AdjustmentFailed(kRevertError);
        failed.repairs = repairs;
        return failed;
    }
    AdjustmentOutcome done = AdjustmentDone(QStringLiteral("Proceso Ejecutado Exitosamente"));
    done.repairs = repairs;
    return done;
}

} // namespace zav
