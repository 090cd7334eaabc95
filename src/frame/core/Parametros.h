#pragma once
// The session record: who is logged in, which company, fiscal year and month
// are open, the folders, the display masks and the decimals. One instance,
// gParams, lives for the whole run; almost every window reads it directly and
// only the log-in, the session start, the main window, the data module and
// the window opener write it.
//
// A default-constructed record (empty texts, null dates, false flags, zero
// numbers) is the state before log-in. A later session start overwrites the
// same fields; nothing is cleared in between.
//
// Field order is the record's historical order. The external report library
// receives a fixed C layout built from these fields at its own boundary, so
// nothing here depends on byte offsets; the spare and reserved slots of that
// layout are never written and have no field here.
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

namespace zav {

struct Parametros
{
    // Currencies of the open fiscal year.
    QString PrimaryCurrencyCode;     // CMONPRI
    QString PrimaryCurrencySymbol;   // SMONPRI; locale currency symbol and prefix of ValueFormat
    QString PrimaryCurrencyName;     // DMONPRI of the fiscal year
    QString SecondaryCurrencyCode;   // CMONSEC, the foreign currency
    QString SecondaryCurrencySymbol; // SMONSEC; prefix of ForeignFormat
    QString SecondaryCurrencyName;   // DMONSEC

    // Company data.
    QString CompanyCode;     // CODI_EMPRE right-aligned to 6 characters (leading blanks), as the company list shows it
    QString CompanyName;     // EMPRESA; report headers and status line
    QString CompanyNit;      // NITEMPR, tax identification number
    QString CompanyAddress1; // DIRECC1
    QString CompanyAddress2; // DIRECC2
    QString CompanyCity;     // CIUDAD
    QString CompanyCountry;  // PAIS
    QString CompanyPhone1;   // TELEFONO1 as text
    QString CompanyPhone2;   // TELEFONO2 as text
    QString CompanyFax;      // TELFAX as text
    QString CompanyEmail;    // EMAIL
    QString CompanyWebPage;  // WEBPAGE

    // User.
    QString UserName;               // log-in name as typed, upper case; OVERSEE bypasses every rights check
    QString UserPassword;           // password as typed, plain, kept in memory only
    bool CanCrossDocuments = false; // CRUCEDOC: may apply vouchers and receipts against open documents
    QString
        CompanyFolder; // session form's path caption: global folder / CODI_EMPRE, "**INEXISTENTE" appended when missing
    QString UserGroup; // GRUPO, the user's profile
    bool UserClsCupA = false;      // CLSCUP is "A": may annul documents
    bool ExtensionFrom900 = false; // EXTENSION >= 900: may see costs when invoicing

    QString TablePrefix; // "TBL"

    QDate CutStartDate; // copy of PeriodStart
    QDate CutOffDate;   // copy of PeriodEnd; the cut-off date printed by ledger and stock reports

    QString CompanyType; // "Tipo de Empresa" of the company row: "Estandar" or "Librerias"

    // Fiscal year, decimals and display masks.
    int FirstMonth = 0;       // MESINI, first month (1..12) of the fiscal year
    int ValueDecimals = 0;    // DECVLR: decimals of money values
    int QuantityDecimals = 0; // DECQTTY: decimals of quantities
    int ForeignDecimals = 0;  // DECMONS: decimals of foreign-currency values
    QChar DecimalSeparator;   // first character of the system decimal separator
    QChar ThousandSeparator;  // first character of the system thousands separator
    QString ValueFormat;      // trimmed PrimaryCurrencySymbol + "###,##0." + ValueDecimals zeros
    QString QuantityFormat;   // "###,##0." + QuantityDecimals zeros
    QString ForeignFormat;    // trimmed SecondaryCurrencySymbol + "###,##0." + ForeignDecimals zeros

    // Working period.
    QString Month;                   // "01".."12", or "13" for the closing period ("Cierre")
    QString Year;                    // working fiscal year, four digits
    QString FirstYear;               // YEAR of the company's first fiscal-year row
    bool YearClosed = false;         // A_CIERRE; set by the year-end closing
    bool MonthAccessAllowed = false; // the user may work in the chosen period; false refuses the session
    QDate PeriodStart;               // first day of Month; 31 December for period 13
    QDate PeriodEnd;                 // last day of Month; 31 December for period 13

    // Folders and installation.
    QString WorkPath;    // company-year folder: global folder / CODI_EMPRE / "MVTO" + Year; target of ZavrinoTablas
    QString InstallPath; // installation folder ("Zavrino Path"); holds the global tables (ZavrinoGlobal)
    QString VersionText; // program version: major and minor joined by a point
    QString MachineCode; // installation identifier, stamped into the fiscal fields of sales documents
    QString ReleaseText; // third number of the program version
    QString BuildText;   // fourth number of the program version
    QString LegalNotice; // the program's copyright text
    // Fields of the open year stored with another type or width than the
    // dictionary gives ("TBLKONTR.CDGOCTA: guardado ..., diccionario ..."),
    // found at the session start and left as they are.
    QStringList StructureMismatches;
    // Records the installation keeps of the open year (its closed flag, the
    // control records of its inflation adjustments) found disagreeing with
    // the year's own rows, when the session opened the year or a closing, a
    // reversal or an adjustment started, and brought into line.
    QStringList YearRecordRepairs;

    // Default series digits of the order sources.
    int OrdersNumbering = 0;         // CONSDEF of source "21", customer orders
    int PurchaseOrdersNumbering = 0; // CONSDEF of source "22", purchase orders

    QChar OptionLevel; // access-level digit '0'..'8' of the command that opened the current window

    // Module switches: show the menu and allow the options of each module.
    bool ShowReceivables = false; // also allows interface type 1 and the customer report options
    bool ShowPayables = false;    // also allows interface type 2 and the supplier report option
    bool ShowInventory = false;   // also allows interface type 3 and the inventory report option
    bool ShowTreasury = false;
    bool ShowInvoicing = false;
    bool ShowPurchasing = false;
};

// The session record of this process.
extern Parametros gParams;

// Adds repairs to gParams.YearRecordRepairs and writes each to the log, for
// whoever looks after the installation.
void NoteYearRecordRepairs(const QStringList& repairs);

// True from program start until the main window's first activation has run
// the log-in and the session start; the session form offers "Crear Empresa"
// only while it holds.
extern bool gFirstActivation;

// Kind of comparative statement chosen in the menu, read by the comparatives
// window: "CUENTAS", "TERCEROS", "AUXILIARES" or "CENTROS DE COSTO".
extern QString gComparativeKind;

} // namespace zav
