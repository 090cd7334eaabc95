/*
 * Keeps the purchase reports' account and source rows and certificate clauses in two INI files of
 * the work folder, and checks a new row against the database. Each read or write builds its own
 * IniFile from the folder path, so nothing is shared between calls. Writers change the file object
 * first and reach the disk only through one common save step. The row check returns a code, which
 * a separate function turns into the text to show.
 */
#include "purchasing/rules/PurchaseReportSettings.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/os/IniFile.h"
#include "purchasing/rules/PurchasingParameters.h"

#include <QDir>
#include <QSqlQuery>

namespace zav::PurchaseReportSettings {

namespace {

QString pathOf(const QString& workFolder, const QString& file)
{
    return QDir(workFolder).filePath(file);
}

struct ClauseKey
{
    QString section, key;
};

// Reading and writing a clause both take their section and key from here, so the two cannot drift
// apart. Any certificate other than Ica gets the VAT pair.
ClauseKey clauseKey(Certificate certificate)
{
    return certificate == Certificate::Ica ? ClauseKey{QStringLiteral("TEXTO ICA"), QStringLiteral("ICA")}
                                           : ClauseKey{QStringLiteral("TEXTO IVA"), QStringLiteral("IVA")};
}

// The last step of both writers. On failure the caller's text is the general message, a line break
// and the file object's own error.
bool saved(os::IniFile& ini, QString* error)
{
    if (ini.save())
        return true;
    if (error)
        *error = kWriteErrorMessage + QStringLiteral("\n") + ini.errorString();
    return false;
}

bool exists(data::Connection& year, const QString& sql, const QVariantList& values)
{
    bool found = false;
    year.store()->executeRows(sql, values, [&](const QSqlQuery&) { found = true; });
    return found;
}

} // namespace

QList<VatListings::AccountSource> ReadReportAccounts(const QString& workFolder)
{
    const os::IniFile ini(pathOf(workFolder, kAccountsFile));
    QList<VatListings::AccountSource> rows;
    const int count = ini.readInt(kAccountsSection, QStringLiteral("No_CTAS"), 0);
    // Keys are numbered from 1: a count of 2 reads CTACOMPRAS_1 and CTACOMPRAS_2. A count of zero
    // or less gives an empty list.
    for (int n = 1; n <= count; ++n)
        rows.append({ini.readString(kAccountsSection, QStringLiteral("CTACOMPRAS_%1").arg(n)).trimmed(),
                     ini.readString(kAccountsSection, QStringLiteral("FUENTES_%1").arg(n)).trimmed()});
    return rows;
}

bool WriteReportAccounts(const QString& workFolder, const QList<VatListings::AccountSource>& rows, QString* error)
{
    os::IniFile ini(pathOf(workFolder, kAccountsFile));
    // Cleared first so that a shorter list leaves no old keys behind: going from three rows to one
    // would otherwise keep CTACOMPRAS_2 and CTACOMPRAS_3.
    ini.eraseSection(kAccountsSection);
    bool written = ini.writeString(kAccountsSection, QStringLiteral("No_CTAS"), QString::number(rows.size()));
    for (int n = 1; n <= rows.size(); ++n) {
        // The first refused value stops all later writes, and the function then returns before the
        // save.
        written = written &&
                  ini.writeString(kAccountsSection, QStringLiteral("CTACOMPRAS_%1").arg(n), rows[n - 1].account) &&
                  ini.writeString(kAccountsSection, QStringLiteral("FUENTES_%1").arg(n), rows[n - 1].source);
    }
    if (!written) {
        if (error)
            *error = kWriteErrorMessage;
        return false;
    }
    return saved(ini, error);
}

QString ReadClause(const QString& workFolder, Certificate certificate)
{
    const ClauseKey k = clauseKey(certificate);
    return os::IniFile(pathOf(workFolder, kClausesFile)).readText(k.section, k.key);
}

bool WriteClause(const QString& workFolder, Certificate certificate, const QString& text, QString* error)
{
    const ClauseKey k = clauseKey(certificate);
    os::IniFile ini(pathOf(workFolder, kClausesFile));
    if (!ini.writeText(k.section, k.key, text)) {
        if (error)
            *error = kWriteErrorMessage;
        return false;
    }
    return saved(ini, error);
}

QString ParameterAccountsCaption(const ParametrosOrdc& parameters)
{
    const QString vat = parameters.VatAccount.trimmed();
    const QString returns = parameters.ReturnVatAccount.trimmed();
    // Compared without surrounding blanks, so accounts differing only in padding show once.
    if (returns.isEmpty() || returns == vat)
        return vat;
    return parameters.VatAccount + QStringLiteral(" - ") + parameters.ReturnVatAccount;
}

RowCheck CheckReportAccountRow(data::Connection& year, const QString& account, const QString& source, bool anySource)
{
    // With anySource set, neither the blank check nor the lookup looks at source, so it may be
    // empty.
    if (account.trimmed().isEmpty() || (!anySource && source.trimmed().isEmpty()))
        return RowCheck::Incomplete;
    if (!exists(year,
                QStringLiteral("SELECT CDGOCTA FROM TBLKONCB WHERE CDGOCTA = ? AND TIPOCTA = 'D' AND "
                               "IFSECTA = '0' AND PAGTCTA = ?"),
                {account.trimmed(), true}))
        return RowCheck::NoAccount;
    if (!anySource && !exists(year, QStringLiteral("SELECT CDGOFTE FROM TBLPARFT WHERE CDGOFTE = ?"),
                              {source.trimmed()}))
        return RowCheck::NoSource;
    return RowCheck::Ok;
}

QString RowCheckMessage(RowCheck check)
{
    switch (check) {
    case RowCheck::Incomplete:
        return QStringLiteral("Debe ingresar la cuenta y la fuente.");
    case RowCheck::NoAccount:
        return QStringLiteral("Cuenta de compras NO existe");
    case RowCheck::NoSource:
        return QStringLiteral("La fuente NO existe");
    case RowCheck::Ok:
        break;
    }
    return {};
}

} // namespace zav::PurchaseReportSettings
