#pragma once
// What the invoicing parameters window keeps, free of widgets: the groups of
// PARAMFA.INI it loads and saves one at a time, the checks of its accounts
// and withholdings, and the per-user print-mode file of the invoice windows.
//
// Loading goes through the one typed reader of the invoicing parameters, so
// the window shows for a key the file lacks exactly what the invoice windows
// use. Saving writes only the group's keys, in the order the other programs
// reading the file expect, and keeps everything else in the file.
#include "frame/data/ParametrosFact.h"

#include <QString>

namespace zav::data {
class Connection;
}

namespace zav::os {
class IniFile;
}

namespace zav::InvoicingSettings {

enum class Group
{
    Accounts,        // CUENTAS: the nine keys of the accounts and discounts pages
    Texts,           // ENC_IZDO, ENC_DRCHO, PIE and LNS_FACTURA/NUMERO
    SelfWithholding, // AUTORETENCION
    VatWithholding,  // RETENCION IVA
    IcaWithholding,  // RETENCION ICA
};

// The seven fields of one automatic withholding in the record, so the three
// of them are read, written and shown by the same code.
struct WithholdingFields
{
    bool ParametrosFact::*applies;
    QString ParametrosFact::*debitAccount;
    QString ParametrosFact::*creditAccount;
    double ParametrosFact::*minimumBase;
    double ParametrosFact::*percentage;
    bool ParametrosFact::*onInventory;
    bool ParametrosFact::*onServices;
};
// The fields of a withholding group (SelfWithholding for any other group).
WithholdingFields WithholdingFieldsOf(Group group);

// The most lines a header or footer memo holds.
inline constexpr int kMaxTextLines = 14;
inline const QString kTooManyLinesMessage = QStringLiteral("Solo puede introducir hasta 14 lineas de texto");
inline const QString kReadError = QStringLiteral("Error al leer archivo de configuración");
inline const QString kWriteError = QStringLiteral("Error al escribir archivo de configuración");

// The fields of the group, read from the open file into params; the other
// fields of params are kept.
void Load(const os::IniFile& ini, Group group, ParametrosFact& params);

// Reads the file again, writes the group's fields of params into it and
// saves it. Booleans
// as "1"/"0", numbers with the system's decimal separator and no grouping;
// a text section is rewritten as LINEA0, LINEA1 ... in the order of its
// lines. False when the file could not be written (it is then as it was on
// disk).
bool Save(os::IniFile& ini, Group group, const ParametrosFact& params);

// A number as the file holds it: the system's decimal separator, no
// grouping, no exponent.
QString NumberText(double value);

// --- Checks of the window's pages: each gives the warning to show, or an
// empty text when the value passes.

// The cash switch needs its account.
QString CashAccountError(bool cashSales, const QString& cashAccount);
// The account is a detail account without interface of the chart.
bool IsParameterAccount(data::Connection& connection, const QString& account);
// "Cuenta "<code>" no existe o tiene asociado un tipo de interface".
QString ParameterAccountError(data::Connection& connection, const QString& account);
// An automatic withholding needs its debit account (a parameter account)
// and a percent above zero; the credit account is not checked.
QString WithholdingSettingsError(data::Connection& connection, const QString& debitAccount, double percent);
// Leaving an account box with a code the chart does not offer.
inline const QString kAccountNotFoundMessage = QStringLiteral("Cuenta No existe o no es de detalle");

// --- The per-user print-mode file of the invoice windows: the user name
// followed by "sc.ini", in the user's configuration folder, section
// IMPRESION.

struct InvoicePrintMode
{
    // Print mode, format kind, then the designed format's name: "11" + name
    // for a designed format, "0 " the graphic standard layout, "3 " its text.
    QString invoice; // FACTURA
    int copies = 0;  // COPIAS
};

// FACTURA of the choices: designed format by name, or the standard layout
// on the graphic or the text printer.
QString PrintModeValue(bool designed, const QString& formatName, bool textPrinter);
QString PrintModeFileName(const QString& userName);
// Nothing is written when the file cannot be saved: false.
bool WritePrintMode(const QString& userName, const InvoicePrintMode& mode);
// An absent file or key reads as an empty mode and no copies.
InvoicePrintMode ReadPrintMode(const QString& userName);

} // namespace zav::InvoicingSettings
