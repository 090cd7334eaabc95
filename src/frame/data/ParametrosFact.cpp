/*
 * Turns the invoicing INI file of a company-year folder into a ParametrosFact record. The folder
 * overload checks that the file exists and can be read, showing a message and returning false
 * otherwise, then hands the open file to the second overload, which does the key-by-key reading.
 * That one builds a fresh record and returns it by value, and it passes the three withholding
 * sections through one shared helper. Nothing is kept between calls, so a change in the file is
 * seen at the next read.
 */
#include "frame/data/ParametrosFact.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace zav {

namespace {

const QString kCuentas = QStringLiteral("CUENTAS");

// References to seven fields of one ParametrosFact, so a single reader can fill any of the three
// withholding groups. It is built by position from a braced list: the two accounts, the two
// amounts and the flags have matching types, so swapping neighbours would compile and silently
// fill the wrong field.
struct Withholding
{
    bool& applies;
    QString& debitAccount;
    QString& creditAccount;
    double& minimumBase;
    double& percentage;
    bool& onInventory;
    bool& onServices;
};

// The struct is passed by value, but its members are references, so these assignments land in the
// caller's record, which must outlive the call.
void readWithholding(const os::IniFile& ini, const QString& section, Withholding w)
{
    w.applies = ini.readBool(section, QStringLiteral("APLICA"), false);
    w.debitAccount = ini.readString(section, QStringLiteral("C_DB"));
    w.creditAccount = ini.readString(section, QStringLiteral("C_CR"));
    w.minimumBase = ini.readDouble(section, QStringLiteral("B_MINIMA"), 0);
    w.percentage = ini.readDouble(section, QStringLiteral("PORCENTAJE"), 0);
    w.onInventory = ini.readBool(section, QStringLiteral("F_INV"), false);
    w.onServices = ini.readBool(section, QStringLiteral("F_SERVI"), false);
}

} // namespace

QString invoicingParametersFileName()
{
    return QStringLiteral("PARAMFA.INI");
}

bool ReadInvoicingParameters(ParametrosFact& params, const QString& workFolder)
{
    const QString path = QDir(workFolder).filePath(invoicingParametersFileName());
    // Tested before opening so that a missing file gets its own message, distinct from one that
    // exists but cannot be read.
    if (!QFileInfo::exists(path)) {
        Dialogs::showMessage(QStringLiteral("Archivo de configuración inexistente"));
        return false;
    }
    const os::IniFile ini(path);
    if (!ini.isReadable()) {
        Dialogs::showMessage(QStringLiteral("Error leyendo archivo de configuración"));
        return false;
    }

    // Filled apart and assigned whole, so the caller's record is never left
    // half-read.
    params = ReadInvoicingParameters(ini);
    return true;
}

ParametrosFact ReadInvoicingParameters(const os::IniFile& ini)
{
    // An untouched record that supplies the fallback values: a missing NUMERO, for example, gives
    // d.LinesPerInvoice, which is 20. Changing an initializer in the struct therefore changes the
    // fallback here too.
    const ParametrosFact d;
    ParametrosFact p;
    p.VatAccount = ini.readString(kCuentas, QStringLiteral("IVA"));
    p.ReturnVatAccount = ini.readString(kCuentas, QStringLiteral("DEV_IVA"));
    p.CashSales = ini.readBool(kCuentas, QStringLiteral("APLI_CAJA"), d.CashSales);
    p.CashAccount = ini.readString(kCuentas, QStringLiteral("CTA_CAJA"));
    p.AllowNegativeStock = ini.readBool(kCuentas, QStringLiteral("FACT_NEG"), d.AllowNegativeStock);
    p.LinesPerInvoice = ini.readInt(QStringLiteral("LNS_FACTURA"), QStringLiteral("NUMERO"), d.LinesPerInvoice);
    p.CostControl = ini.readBool(kCuentas, QStringLiteral("COSTOS"), d.CostControl);
    // The braced order must follow the members of Withholding, here and in the two calls below.
    readWithholding(ini, QStringLiteral("AUTORETENCION"),
                    {p.SelfWithholdingApplies, p.SelfWithholdingDebitAccount, p.SelfWithholdingCreditAccount,
                     p.SelfWithholdingMinimumBase, p.SelfWithholdingPercentage, p.SelfWithholdingOnInventory,
                     p.SelfWithholdingOnServices});
    readWithholding(ini, QStringLiteral("RETENCION IVA"),
                    {p.VatWithholdingApplies, p.VatWithholdingDebitAccount, p.VatWithholdingCreditAccount,
                     p.VatWithholdingMinimumBase, p.VatWithholdingPercentage, p.VatWithholdingOnInventory,
                     p.VatWithholdingOnServices});
    readWithholding(ini, QStringLiteral("RETENCION ICA"),
                    {p.IcaWithholdingApplies, p.IcaWithholdingDebitAccount, p.IcaWithholdingCreditAccount,
                     p.IcaWithholdingMinimumBase, p.IcaWithholdingPercentage, p.IcaWithholdingOnInventory,
                     p.IcaWithholdingOnServices});
    p.GeneralDiscountAccount = ini.readString(kCuentas, QStringLiteral("CTA_DGRA"));
    p.ExemptDiscountAccount = ini.readString(kCuentas, QStringLiteral("CTA_DEXE"));
    p.ExcludedDiscountAccount = ini.readString(kCuentas, QStringLiteral("CTA_DEXC"));
    p.HeaderLeft = ini.values(QStringLiteral("ENC_IZDO"));
    p.HeaderRight = ini.values(QStringLiteral("ENC_DRCHO"));
    p.Footer = ini.values(QStringLiteral("PIE"));
    return p;
}

} // namespace zav
