#pragma once
// The yearly income-tax withholding certificates: which ledger accounts
// certify which withholding concept (TBLRETEF), the certificate's closing
// clause kept in PARACERT.INI, and the certificate lines of each third
// party: per concept the year's final balances (SALDO) of the concept's
// accounts summed by third party, the withheld amount, and the base derived
// back from the concept's percentage.
//
// The lines stay in the session's memory, ordered by third party and
// concept: two sessions printing at once never share them.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zav::data {
class Connection;
}

namespace zav {

// Adds to TBLRETEF, with no concept, every detail account that demands a
// third party and is not listed yet, in one statement; returns the rows
// added. Throws data::DataError when the statement fails.
int AddCertificateAccounts(data::Connection& year);

// A withholding concept of the installation (ZavRetef).
struct WithholdingConcept
{
    QString code, description;
    double percent = 0;
};
// Every concept of the installation, by code.
QHash<QString, WithholdingConcept> ReadWithholdingConcepts(data::Connection& global);

// The certificate's clause, in PARACERT.INI of the company-year folder,
// section "TEXTO RETE", key "RETE": empty when absent. A clause of several
// lines reads back whole. Saving returns false when the file cannot be
// written.
QString ReadCertificateClause(const QString& yearFolder);
bool SaveCertificateClause(const QString& yearFolder, const QString& clause);

// One line of a certificate: a third party and a concept.
struct CertificateLine
{
    QString nit, name;           // NIT, NOMBRE
    QString conceptCode, conceptName; // CODIGO, CONCEPTO
    double base = 0;             // MONTO: |total / percent x 100|; 0 when the percent is 0
    double withheld = 0;         // RETEN: |total|
};

struct CertificateFigures
{
    QList<CertificateLine> lines; // by third party, then concept
    // One text per concept without a percentage (its base prints 0).
    QStringList warnings;
};

struct CertificateRequest
{
    bool printZero = true; // "Imprimir Certificados con valor Cero"
    QString thirdParty;    // empty: every third party
    int decimals = 2;      // the money's, to tell a zero total
};

// The certificates' lines; progress (0..100) is told after each account of
// the concepts is collected.
CertificateFigures CertificateLines(data::Connection& year, const QHash<QString, WithholdingConcept>& concepts,
                                    const CertificateRequest& request,
                                    const std::function<void(int percent)>& progress = {});

// The warning of a concept whose percentage is zero.
QString ZeroPercentWarning(const WithholdingConcept& withholding);

} // namespace zav
