#pragma once
// What the purchase reports window keeps between sessions in the
// company-year folder: the account and source rows of the VAT listings
// (CTASRPTE.INI, section "CUENTAS REPORTE") and the closing clauses of the
// ICA and VAT withholding certificates (PARACERT.INI, sections "TEXTO ICA"
// and "TEXTO IVA"; the section of the ledger's certificate in that file is
// left as it is). A missing file reads empty and is made by the first write.
#include "purchasing/rules/VatListings.h"

#include <QList>
#include <QString>

namespace zav {
struct ParametrosOrdc;
}

namespace zav::PurchaseReportSettings {

inline const QString kAccountsFile = QStringLiteral("CTASRPTE.INI");
inline const QString kClausesFile = QStringLiteral("PARACERT.INI");
inline const QString kAccountsSection = QStringLiteral("CUENTAS REPORTE");
inline const QString kWriteErrorMessage = QString::fromUtf8("Error al escribir archivo de configuración");

// The rows No_CTAS announces (an absent or unreadable count reads 0).
QList<VatListings::AccountSource> ReadReportAccounts(const QString& workFolder);
// The section rewritten whole: No_CTAS, then CTACOMPRAS_n and FUENTES_n of
// each row. False (error set) when the file could not be written; the file
// is then as it was.
bool WriteReportAccounts(const QString& workFolder, const QList<VatListings::AccountSource>& rows,
                         QString* error = nullptr);

// The clause of a certificate: a text of several lines reads back whole.
enum class Certificate
{
    Ica,
    Vat
};
QString ReadClause(const QString& workFolder, Certificate certificate);
bool WriteClause(const QString& workFolder, Certificate certificate, const QString& text, QString* error = nullptr);

// The parameter accounts the window shows: the purchases VAT account, and
// " - " and the returns account when that one differs.
QString ParameterAccountsCaption(const ParametrosOrdc& parameters);

// A row the user adds to the list of the VAT listings: an empty account or
// (unless any source) source, an account that is no payable detail account
// of the chart (TIPOCTA "D", IFSECTA "0", PAGTCTA), a source that does not
// exist. Ok needs nothing told.
enum class RowCheck
{
    Ok,
    Incomplete,
    NoAccount,
    NoSource,
};
RowCheck CheckReportAccountRow(data::Connection& year, const QString& account, const QString& source,
                               bool anySource);
QString RowCheckMessage(RowCheck check);

} // namespace zav::PurchaseReportSettings
