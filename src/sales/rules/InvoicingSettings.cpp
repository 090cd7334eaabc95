/*
 * Moves the invoicing parameters between their settings file and a ParametrosFact record one group
 * at a time, checks the accounts and percentages typed for them, and keeps a small print-mode file
 * per user. Loading reads a complete record and copies out the fields of the group; saving reloads
 * the file, changes the group's keys in memory and puts them on disk in a single save at the end.
 * The three withholding groups share one path, in which member pointers select the fields and a
 * section name selects the place in the file. The checks answer with a warning text, empty when
 * the value passes.
 */
#include "sales/rules/InvoicingSettings.h"

#include "frame/core/DocumentCodes.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemLocale.h"

#include <QDir>
#include <QLocale>
#include <QSqlQuery>

namespace zav::InvoicingSettings {

namespace {

const QString kCuentas = QStringLiteral("CUENTAS");
const QString kPrintSection = QStringLiteral("IMPRESION");

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Save asks this for the three withholding groups and names the sections of the other groups
// itself, so a new withholding group needs its case here as well as in WithholdingFieldsOf;
// otherwise its keys would land in CUENTAS.
QString sectionOf(Group group)
{
    switch (group) {
    case Group::SelfWithholding:
        return QStringLiteral("AUTORETENCION");
    case Group::VatWithholding:
        return QStringLiteral("RETENCION IVA");
    case Group::IcaWithholding:
        return QStringLiteral("RETENCION ICA");
    default:
        return kCuentas;
    }
}

// A text section erased and written again, one LINEAn key per line.
bool writeLines(os::IniFile& ini, const QString& section, const QStringList& lines)
{
    // Without lines the section is removed instead of being rewritten with no keys, and this path
    // reports success.
    if (lines.isEmpty()) {
        ini.eraseSection(section);
        return true;
    }
    // Numbering starts at 0 and follows the list. Replacing the whole section matters when a text
    // gets shorter: going from five lines to two, plain writes of LINEA0 and LINEA1 would leave
    // the old LINEA2 to LINEA4 behind.
    QList<QPair<QString, QString>> entries;
    for (int i = 0; i < lines.size(); ++i)
        entries.append({QStringLiteral("LINEA") + QString::number(i), lines.at(i)});
    return ini.rewriteSection(section, entries);
}

} // namespace

WithholdingFields WithholdingFieldsOf(Group group)
{
    using P = ParametrosFact;
    // The braces fill WithholdingFields by position, so the order must be that of its declaration.
    // The two accounts have the same type, as do the two amounts and the three switches, so a
    // swapped pair would still compile and exchange values in the file.
    switch (group) {
    case Group::VatWithholding:
        return {&P::VatWithholdingApplies,     &P::VatWithholdingDebitAccount, &P::VatWithholdingCreditAccount,
                &P::VatWithholdingMinimumBase, &P::VatWithholdingPercentage,   &P::VatWithholdingOnInventory,
                &P::VatWithholdingOnServices};
    case Group::IcaWithholding:
        return {&P::IcaWithholdingApplies,     &P::IcaWithholdingDebitAccount, &P::IcaWithholdingCreditAccount,
                &P::IcaWithholdingMinimumBase, &P::IcaWithholdingPercentage,   &P::IcaWithholdingOnInventory,
                &P::IcaWithholdingOnServices};
    default:
        return {&P::SelfWithholdingApplies,     &P::SelfWithholdingDebitAccount, &P::SelfWithholdingCreditAccount,
                &P::SelfWithholdingMinimumBase, &P::SelfWithholdingPercentage,   &P::SelfWithholdingOnInventory,
                &P::SelfWithholdingOnServices};
    }
}

void Load(const os::IniFile& ini, Group group, ParametrosFact& params)
{
    // Read into a separate record, so that the fields of the other groups in params, perhaps
    // edited and not yet saved, are not overwritten.
    const ParametrosFact read = ReadInvoicingParameters(ini);
    switch (group) {
    case Group::Accounts:
        params.VatAccount = read.VatAccount;
        params.ReturnVatAccount = read.ReturnVatAccount;
        params.CashSales = read.CashSales;
        params.CashAccount = read.CashAccount;
        params.AllowNegativeStock = read.AllowNegativeStock;
        params.GeneralDiscountAccount = read.GeneralDiscountAccount;
        params.ExemptDiscountAccount = read.ExemptDiscountAccount;
        params.ExcludedDiscountAccount = read.ExcludedDiscountAccount;
        params.CostControl = read.CostControl;
        break;
    case Group::Texts:
        params.HeaderLeft = read.HeaderLeft;
        params.HeaderRight = read.HeaderRight;
        params.Footer = read.Footer;
        params.LinesPerInvoice = read.LinesPerInvoice;
        break;
    case Group::SelfWithholding:
    case Group::VatWithholding:
    case Group::IcaWithholding: {
        // f holds member pointers, not values: read.*f.applies is the field that f.applies points
        // to, taken from read. One set of assignments therefore serves the three withholdings.
        const WithholdingFields f = WithholdingFieldsOf(group);
        params.*f.applies = read.*f.applies;
        params.*f.debitAccount = read.*f.debitAccount;
        params.*f.creditAccount = read.*f.creditAccount;
        params.*f.minimumBase = read.*f.minimumBase;
        params.*f.percentage = read.*f.percentage;
        params.*f.onInventory = read.*f.onInventory;
        params.*f.onServices = read.*f.onServices;
        break;
    }
    }
}

bool Save(os::IniFile& ini, Group group, const ParametrosFact& p)
{
    // The file as it stands now: what others saved since it was read stays.
    if (!ini.load())
        return false;
    bool ok = true;
    // The write stands before "&& ok" so that it still runs after an earlier failure; once ok is
    // false it stays false. The decision to save or drop the group is taken once, after the
    // switch.
    auto write = [&](const QString& section, const char* key, const QString& value) {
        ok = ini.writeString(section, QString::fromLatin1(key), value) && ok;
    };
    switch (group) {
    case Group::Accounts:
        write(kCuentas, "IVA", p.VatAccount);
        write(kCuentas, "DEV_IVA", p.ReturnVatAccount);
        write(kCuentas, "APLI_CAJA", flag(p.CashSales));
        write(kCuentas, "CTA_CAJA", p.CashAccount);
        write(kCuentas, "FACT_NEG", flag(p.AllowNegativeStock));
        write(kCuentas, "CTA_DGRA", p.GeneralDiscountAccount);
        write(kCuentas, "CTA_DEXE", p.ExemptDiscountAccount);
        write(kCuentas, "CTA_DEXC", p.ExcludedDiscountAccount);
        write(kCuentas, "COSTOS", flag(p.CostControl));
        break;
    case Group::Texts:
        ok = writeLines(ini, QStringLiteral("ENC_IZDO"), p.HeaderLeft) && ok;
        ok = writeLines(ini, QStringLiteral("ENC_DRCHO"), p.HeaderRight) && ok;
        ok = writeLines(ini, QStringLiteral("PIE"), p.Footer) && ok;
        write(QStringLiteral("LNS_FACTURA"), "NUMERO", QString::number(p.LinesPerInvoice));
        break;
    case Group::SelfWithholding:
    case Group::VatWithholding:
    case Group::IcaWithholding: {
        const QString section = sectionOf(group);
        const WithholdingFields f = WithholdingFieldsOf(group);
        write(section, "APLICA", flag(p.*f.applies));
        write(section, "C_DB", p.*f.debitAccount);
        write(section, "C_CR", p.*f.creditAccount);
        write(section, "B_MINIMA", NumberText(p.*f.minimumBase));
        write(section, "PORCENTAJE", NumberText(p.*f.percentage));
        write(section, "F_INV", flag(p.*f.onInventory));
        write(section, "F_SERVI", flag(p.*f.onServices));
        break;
    }
    }
    // A value the file could not hold is not half-written: the file on
    // disk stays as it was.
    if (!ok) {
        // Reloading also discards the keys already changed in memory, so that a later save through
        // the same object does not carry part of this group.
        ini.load();
        return false;
    }
    return ini.save();
}

QString NumberText(double value)
{
    // The C locale gives a point and no grouping, 'f' rules out an exponent, and the shortest form
    // keeps just the digits needed to read the same double back. 1234.5 becomes "1234.5", then
    // "1234,5" where the system uses a comma.
    QString text = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    text.replace(u'.', os::SystemLocale::decimalSeparator());
    return text;
}

QString CashAccountError(bool cashSales, const QString& cashAccount)
{
    return cashSales && cashAccount.trimmed().isEmpty() ? QStringLiteral("Falta la Cuenta de Venta y Devoluciones")
                                                        : QString();
}

bool IsParameterAccount(data::Connection& connection, const QString& account)
{
    // A blank code is answered without a query.
    if (account.trimmed().isEmpty())
        return false;
    QSqlQuery q = connection.store()->execute(
        QStringLiteral("SELECT 1 FROM TBLKONCB WHERE CDGOCTA = ? AND TIPOCTA = ? AND IFSECTA = ?"),
        {account.trimmed(), QStringLiteral("D"), QString(kInterfaceNone)}, QStringLiteral("TBLKONCB"));
    return q.next();
}

QString ParameterAccountError(data::Connection& connection, const QString& account)
{
    if (IsParameterAccount(connection, account))
        return {};
    return QStringLiteral("Cuenta \"") + account.trimmed() + QStringLiteral("\" no existe o tiene asociado un tipo de interface");
}

QString WithholdingSettingsError(data::Connection& connection, const QString& debitAccount, double percent)
{
    // The first failure decides the text. The blank test comes first so that a missing account
    // gets its own message and not the one that quotes a code.
    if (debitAccount.trimmed().isEmpty())
        return QStringLiteral("Cuenta Débito requerida");
    const QString account = ParameterAccountError(connection, debitAccount);
    if (!account.isEmpty())
        return account;
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused along with zero and negative values.
    if (!(percent > 0))
        return QStringLiteral("El porcentaje debe ser mayor que cero");
    return {};
}

QString PrintModeValue(bool designed, const QString& formatName, bool textPrinter)
{
    // A designed format takes precedence over the printer choice. The name follows a two-character
    // lead, "11" + "Carta" giving "11Carta"; the standard values end in a space and so have the
    // same two characters.
    if (designed)
        return QStringLiteral("11") + formatName;
    return textPrinter ? QStringLiteral("3 ") : QStringLiteral("0 ");
}

QString PrintModeFileName(const QString& userName)
{
    // The user's name makes the file's name: anything that could name
    // another folder becomes "_".
    QString base;
    // The replacement is made character by character and keeps the length: "a.b/c" gives "a_b_c"
    // and the file "a_b_csc.ini".
    for (const QChar c : userName.trimmed())
        base += c.isLetterOrNumber() || c == u'_' || c == u'-' ? c : QChar(u'_');
    return QDir(os::userConfigDir()).filePath(base + QStringLiteral("sc.ini"));
}

bool WritePrintMode(const QString& userName, const InvoicePrintMode& mode)
{
    os::IniFile ini(PrintModeFileName(userName));
    if (!ini.isReadable())
        return false;
    // Both keys are changed in the local object first. If either is refused the function leaves
    // before save(), and the change goes away with the object.
    if (!ini.writeString(kPrintSection, QStringLiteral("FACTURA"), mode.invoice) ||
        !ini.writeString(kPrintSection, QStringLiteral("COPIAS"), QString::number(mode.copies)))
        return false;
    return ini.save();
}

InvoicePrintMode ReadPrintMode(const QString& userName)
{
    const os::IniFile ini(PrintModeFileName(userName));
    InvoicePrintMode mode;
    mode.invoice = ini.readString(kPrintSection, QStringLiteral("FACTURA"));
    mode.copies = ini.readInt(kPrintSection, QStringLiteral("COPIAS"), 0);
    return mode;
}

} // namespace zav::InvoicingSettings
