#pragma once
// The certificates the company gives a supplier for the ICA and the VAT it
// withheld from it in a period: the third party, one line per concept with
// the base derived back from the rate and the amount withheld (absolute
// values, so a credit balance prints positive), and the totals.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::PurchaseCertificates {

inline const QString kIcaTitle = QStringLiteral("CERTIFICADO DEL IMPUESTO DE IND, COMERCIO Y AVISOS RETENIDO");
inline const QString kVatTitle = QStringLiteral("CERTIFICADO DEL IMPUESTO A LAS VENTAS RETENIDO");
inline const QString kUnknownThirdParty = QStringLiteral("Tercero no existe");
inline const QString kNoThirdParties = QStringLiteral("No hay terceros a quienes certificar");
inline const QString kNoIcaAccount =
    QString::fromUtf8("Falta la cuenta de retención de ICA en los parámetros de compras");

struct Line
{
    QString conceptName;
    double base = 0;     // MONTO
    double withheld = 0; // RETENCION
};

struct Certificate
{
    QString nit, name;
    QString activityName; // ICA: the third party's economic activity
    double activityRate = 0;
    // The third party has qualifying movements: otherwise nothing prints.
    bool printed = false;
    QList<Line> lines;
    double totalBase = 0, totalWithheld = 0;
    // A concept left out because its rate is 0, one text each.
    QStringList warnings;
    // Why nothing prints, when nothing does: what the certificate lacks.
    QString missing;
    // The whole pesos of the amount withheld, in words.
    QString amountInWords() const;
};

struct Request
{
    QString thirdParty; // empty: the first third party in NIT order
    QDate from, to;
};

// The ICA certificate: the third party's movements on icaAccount (the ICA
// withholding account of the purchasing parameters, which has to be listed
// among the withholding accounts) at its activity's rate. An account not
// given or not listed, or a third party without movements on it, leaves
// the certificate empty with what it lacks in missing. The concept is the
// withholding concept the account certifies: its description from the
// installation's concepts when global is given and knows it.
// nullopt with kUnknownThirdParty in *error when the typed third party is
// not on file.
std::optional<Certificate> IcaCertificate(data::Connection& year, data::Connection* global, const Request& request,
                                          const QString& icaAccount, QString* error = nullptr);

// The VAT certificate: one line per VAT code of TBLPAIVA with movements of
// the third party on its VAT account; without any, empty with what it lacks
// in missing.
std::optional<Certificate> VatCertificate(data::Connection& year, const Request& request, QString* error = nullptr);

} // namespace zav::PurchaseCertificates
