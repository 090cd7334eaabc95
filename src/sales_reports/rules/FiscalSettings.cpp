/*
 * Turns the installation's INI entries into the fiscal settings and maps, and holds the small
 * conversions that go with them. ReadSettings fills a fresh record from the parameters section and
 * the install configuration, passing the drive code through DirectoryOf and the class code through
 * ClassText. ReadMaps builds two positional lists, which RateSlot and MeanOfPaymentForm later
 * search, so the order of the keys decides which slot or payment mean an amount falls in.
 */
#include "sales_reports/rules/FiscalSettings.h"

#include "platform/os/IniFile.h"
#include "platform/os/InstallConfig.h"

#include <QDir>
#include <cmath>

namespace zav {

// Shared by the whole program; ReadSettings returns its own record and leaves this one untouched
// until a caller assigns it.
ParametrosKVO gParametrosKVO;

namespace fiscal {

namespace {
const QString kParameters = QStringLiteral("PARAMETROS");
const QString kPayments = QStringLiteral("PAGOS");
const QString kRatesSection = QStringLiteral("IVA");
} // namespace

QString ConfigFile(const QString& installPath)
{
    return QDir(installPath).filePath(QStringLiteral("KVO_CFG.INI"));
}

QString DirectoryOf(int pathKvo, const os::InstallConfig& config)
{
    const QChar drive(pathKvo);
    // The setting is a character code: 67 is drive C, whose folder then gets "memoria" appended.
    // Zero, negative, non-ASCII or non-letter codes give an empty path, which callers must handle.
    if (pathKvo <= 0 || pathKvo > 0x7f || !drive.isLetter())
        return {};
    return QDir(config.fiscalDriveFolder(drive)).filePath(QStringLiteral("memoria"));
}

QString ClassText(const QString& fiscalClass)
{
    return fiscalClass.trimmed() == QLatin1String("0") ? QStringLiteral("No agente retenedor de IVA")
                                                       : QStringLiteral("Agente retenedor de IVA");
}

ParametrosKVO ReadSettings(const os::IniFile& ini, const os::InstallConfig& config, const QDate& today)
{
    ParametrosKVO p;
    const auto text = [&](const char* key, const QString& fallback = {}) {
        return ini.readString(kParameters, QString::fromLatin1(key), fallback);
    };
    p.MachineId = text("MAQUINA");
    p.FiscalDirectory = DirectoryOf(ini.readInt(kParameters, QStringLiteral("PATH_KVO"), kDefaultDrive), config);
    p.SellerName = text("R_SOCIAL");
    p.SellerNit = text("NIT");
    p.SellerCheckDigit = ini.readInt(kParameters, QStringLiteral("DV"), 0);
    p.SellerAddress = text("DIRECCION");
    p.FiscalClassText = ClassText(text("C_FISCAL", QStringLiteral("0")));
    p.FiscalPrefix = text("PREFIJO");
    // Text that is not a plain number becomes 0, as does a missing key.
    p.FirstAuthorisedNumber = text("F_INICIAL", QStringLiteral("0")).trimmed().toDouble();
    p.LastAuthorisedNumber = text("F_FINAL", QStringLiteral("0")).trimmed().toDouble();
    p.AuthorisationNumber = text("AUTORIZ");
    p.InstallationNumber = config.installationNumber();
    const QString date = text("F_AUTORI").trimmed();
    // Stands when no pattern below matches, so a missing or unreadable date yields today.
    p.AuthorisationDate = today;
    for (const QString& pattern : {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate parsed = QDate::fromString(date, pattern);
        if (parsed.isValid()) {
            p.AuthorisationDate = parsed;
            break;
        }
    }
    p.ProviderCode = config.providerCode();
    p.ResolutionNumber = config.resolutionNumber();
    p.ResolutionYear = config.resolutionYear();
    return p;
}

QStringList PaymentKeys()
{
    return {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
            QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};
}

QStringList RateKeys()
{
    return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
}

FiscalMaps ReadMaps(const os::IniFile& ini)
{
    FiscalMaps maps;
    // A key without an entry still adds its "**", so later forms keep their positions.
    for (const QString& key : PaymentKeys())
        maps.payments << ini.readString(kPayments, key, QStringLiteral("**"));
    for (const QString& key : RateKeys())
        maps.rates << ini.readInt(kRatesSection, key, 0);
    return maps;
}

QString MeanName(int mean)
{
    switch (mean) {
    case 1: return QStringLiteral("Efectivo");
    case 2: return QStringLiteral("Cheque");
    case 3: return QString::fromUtf8("Tarjeta Débito");
    case 4: return QString::fromUtf8("Tarjeta Crédito");
    case 5: return QString::fromUtf8("Ventas Crédito");
    case 6: return QStringLiteral("Bonos");
    case 7: return QStringLiteral("Vales");
    case 8: return QStringLiteral("Otros");
    default: return {};
    }
}

QString NumberText(qint64 number)
{
    // Pads with zeros on the left; a number wider than the field is not cut.
    return QStringLiteral("%1").arg(number, kNumberDigits, 10, QLatin1Char('0'));
}

QString AmountText(double value)
{
    // 1500 gives "1500" and 1500.5 gives "1500.50".
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 2);
}

int RateSlot(double percent, const QList<int>& rates)
{
    // Rates are whole percentages, so 18.6 is looked up as 19. With rates 19, 5, 0, a percent of 5
    // answers slot 1; -1 means no rate matches.
    const int whole = static_cast<int>(std::lround(percent));
    for (int i = 0; i < rates.size() && i < kRates; ++i) {
        if (rates.at(i) == whole)
            return i;
    }
    return -1;
}

int MeanOfPaymentForm(const QString& paymentForm, const QStringList& payments)
{
    const QString form = paymentForm.trimmed();
    if (form.isEmpty())
        return kMeans;
    // A form listed twice takes its last position. Means count from 1, so a form found at index 2
    // is mean 3; blank or unlisted forms fall to kMeans.
    const int position = payments.lastIndexOf(form);
    return position >= 0 && position < kRates ? position + 1 : kMeans;
}

} // namespace fiscal

} // namespace zav
