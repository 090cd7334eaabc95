#pragma once
// The fiscal invoicing configuration: KVO_CFG.INI in the installation folder
// (one file for every company of the installation), read with the defaults
// an absent key takes, into the settings record every fiscal window uses;
// and the values of the fiscal software the installation config holds.
//
//   [PAGOS]       "01" .. "06": the payment form (CDGOPAG) that stands for
//                 fiscal payment mean 1 .. 6, "**" none
//   [IVA]         "1" .. "6": the six VAT rates of the fiscal register
//   [PARAMETROS]  MAQUINA, PATH_KVO, R_SOCIAL, NIT, DV, DIRECCION, C_FISCAL,
//                 PREFIJO, F_INICIAL, F_FINAL, AUTORIZ, F_AUTORI (never
//                 written by the program)
//
// PATH_KVO is the character code of a drive letter (99, the default, is
// "c"); the installation config says which folder each letter stands for,
// and the fiscal memory is that folder's "memoria".
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::os {
class IniFile;
class InstallConfig;
} // namespace zav::os

namespace zav {

struct ParametrosKVO
{
    QString MachineId;
    QString FiscalDirectory;
    QString SellerName;
    QString SellerNit;
    int SellerCheckDigit = 0;
    QString SellerAddress;
    QString FiscalClassText;
    QString FiscalPrefix;
    double FirstAuthorisedNumber = 0;
    double LastAuthorisedNumber = 0;
    QString AuthorisationNumber;
    QString InstallationNumber;
    QDate AuthorisationDate;
    // Values of the fiscal software, from the installation config.
    QString ProviderCode;
    QString ResolutionNumber;
    QString ResolutionYear;
};

// The settings of the last load, kept until the program ends.
extern ParametrosKVO gParametrosKVO;

// The six payment-form codes of [PAGOS] ("**" for an absent key) and the six
// VAT rates of [IVA] (0 for an absent key), in key order.
struct FiscalMaps
{
    QStringList payments;
    QList<int> rates;
};

namespace fiscal {

inline constexpr int kMeans = 8;
inline constexpr int kRates = 6;
inline constexpr int kNumberDigits = 11;
inline constexpr int kDefaultDrive = 99;

// "KVO_CFG.INI" of the installation folder.
QString ConfigFile(const QString& installPath);
// The fiscal memory's folder for a PATH_KVO value: the folder its drive
// letter stands for, then "memoria"; empty for a code that is no letter.
QString DirectoryOf(int pathKvo, const os::InstallConfig& config);
// "No agente retenedor de IVA" for "0"; "Agente retenedor de IVA" else.
QString ClassText(const QString& fiscalClass);
// [PARAMETROS] and the installation's values into the record (today is
// F_AUTORI's default).
ParametrosKVO ReadSettings(const os::IniFile& ini, const os::InstallConfig& config, const QDate& today);
FiscalMaps ReadMaps(const os::IniFile& ini);
// The keys of [PAGOS] and [IVA], in order.
QStringList PaymentKeys();
QStringList RateKeys();
// The printed name of fiscal payment mean 1 .. 8; empty for another value.
QString MeanName(int mean);
// A fiscal number as eleven digits, zero-padded on the left.
QString NumberText(qint64 number);
// A number of the configuration as the fiscal records write it ("1000").
QString AmountText(double value);
// The index (0 .. 5) of the first configured rate equal to the percent
// rounded to a whole number; -1 when none is.
int RateSlot(double percent, const QList<int>& rates);
// The fiscal payment mean (1 .. 6, 8 for none) of a payment form: the last
// key holding it counts.
int MeanOfPaymentForm(const QString& paymentForm, const QStringList& payments);

} // namespace fiscal

} // namespace zav
