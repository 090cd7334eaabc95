#pragma once
// The purchasing parameters of a company and year, PARORDC.INI of its
// company-year folder: the VAT accounts of purchases and of returns to
// suppliers, and the three withholdings a purchase may have inserted
// automatically. One typed reader for every purchasing window and report,
// one writer for the parameters window, and the checks that window applies.
//
// The file is read with the same defaults everywhere, so a window and a
// report never disagree on a key the file lacks: no account, no automatic
// withholding, bases and rates 0.
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::os {
class IniFile;
}

namespace zav {

struct ParametrosOrdc
{
    struct Withholding
    {
        bool applies = false;  // APLICA
        QString creditAccount; // C_CR
        double minimumBase = 0;
        double percentage = 0;
    };
    QString VatAccount;       // IVA/CTA_IVA
    QString ReturnVatAccount; // IVA/CTA_DEV_IVA
    // In the record's order, which is not the file's: at source, VAT, ICA.
    Withholding AtSource;     // RETEFUENTE
    Withholding VatWithheld;  // RETEIVA
    Withholding IcaWithheld;  // RETEICA
};

namespace PurchasingParameters {

inline const QString kFileName = QStringLiteral("PARORDC.INI");
inline const QString kMissingFileMessage = QString::fromUtf8("Archivo de configuración de parámetros no existe");
inline const QString kReadErrorMessage = QString::fromUtf8("Error leyendo archivo de configuración");
inline const QString kWriteErrorMessage = QString::fromUtf8("Error al escribir archivo de configuración");
inline const QString kAccountRequiredMessage = QStringLiteral("Cuenta Requerida");
inline const QString kAccountNotFoundMessage =
    QStringLiteral("Cuenta No existe, no es de detalle o no afecta pagos a terceros");

// The file's path in a company-year folder.
QString FilePath(const QString& workFolder);

// Every key of the open file into the record, the defaults for those it
// lacks (a number that does not parse reads 0).
ParametrosOrdc Read(const os::IniFile& ini);

// The file of a company-year folder. Absent: nullopt with
// kMissingFileMessage in *error; unreadable: nullopt with kReadErrorMessage.
// Shows nothing: the reader decides what a missing file means.
std::optional<ParametrosOrdc> ReadFile(const QString& workFolder, QString* error = nullptr);

// Writes the fourteen keys in their order (sections IVA, RETEFUENTE,
// RETEICA, RETEIVA; switches "1"/"0", numbers with the system's decimal
// separator and no grouping) and saves the file; everything else in it is
// kept. False when it could not be written: the file on disk is then as it
// was.
bool Write(os::IniFile& ini, const ParametrosOrdc& params);

// The withholding groups, in the order of the window's pages.
enum class Group
{
    AtSource,
    Ica,
    VatWithheld,
};
ParametrosOrdc::Withholding ParametrosOrdc::*FieldOf(Group group);

// A group's switch turned: at source and VAT withheld empty their group
// when switched off (account, base and rate), ICA keeps its values and only
// stops applying.
void Switch(ParametrosOrdc& params, Group group, bool applies);

// The accounts a purchasing parameter may name: detail accounts without
// interface that take the third party (TIPOCTA "D", IFSECTA "0", PAGTCTA).
inline const QString kAccountFilter = QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '0' AND PAGTCTA = TRUE");
bool IsPurchasingAccount(data::Connection& connection, const QString& account);
// The check of an account box as it is left: kAccountRequiredMessage for an
// empty one, kAccountNotFoundMessage for one the chart does not offer, empty
// when it passes.
QString AccountError(data::Connection& connection, const QString& account);

// The window's pages, in their order.
enum class Page
{
    Vat,
    AtSource,
    Ica,
    VatWithheld,
};
struct Refusal
{
    QString message;
    Page page;
};
// The save's checks in their order: the two VAT accounts, then the credit
// account of each withholding that applies. Bases and rates are not
// checked.
std::optional<Refusal> Validate(const ParametrosOrdc& params);

} // namespace PurchasingParameters

} // namespace zav
