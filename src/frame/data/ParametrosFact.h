#pragma once
// The invoicing parameters of a company and year, as read from PARAMFA.INI
// of its company-year folder. Every window that posts or prints invoices, and
// the receivables windows that apply the same withholdings, read their own
// copy once when they open.
//
// The defaults below are the ones the invoicing parameters window shows for a
// key the file lacks, so an invoice window and the parameters window always
// agree on an unsaved file: negative stock not allowed, no cost control,
// 20 lines per invoice.
#include <QString>
#include <QStringList>

namespace zav {

namespace os {
class IniFile;
}

struct ParametrosFact
{
    QString VatAccount;              // CUENTAS/IVA
    QString ReturnVatAccount;        // CUENTAS/DEV_IVA
    bool CashSales = false;          // CUENTAS/APLI_CAJA
    QString CashAccount;             // CUENTAS/CTA_CAJA
    bool AllowNegativeStock = false; // CUENTAS/FACT_NEG

    bool SelfWithholdingApplies = false;     // AUTORETENCION/APLICA
    QString SelfWithholdingDebitAccount;     // C_DB
    QString SelfWithholdingCreditAccount;    // C_CR
    double SelfWithholdingMinimumBase = 0;   // B_MINIMA
    double SelfWithholdingPercentage = 0;    // PORCENTAJE
    bool SelfWithholdingOnInventory = false; // F_INV
    bool SelfWithholdingOnServices = false;  // F_SERVI

    bool VatWithholdingApplies = false; // RETENCION IVA/ the same seven keys
    QString VatWithholdingDebitAccount;
    QString VatWithholdingCreditAccount;
    double VatWithholdingMinimumBase = 0;
    double VatWithholdingPercentage = 0;
    bool VatWithholdingOnInventory = false;
    bool VatWithholdingOnServices = false;

    bool IcaWithholdingApplies = false; // RETENCION ICA/ the same seven keys
    QString IcaWithholdingDebitAccount;
    QString IcaWithholdingCreditAccount;
    double IcaWithholdingMinimumBase = 0;
    double IcaWithholdingPercentage = 0;
    bool IcaWithholdingOnInventory = false;
    bool IcaWithholdingOnServices = false;

    QString GeneralDiscountAccount;  // CUENTAS/CTA_DGRA
    QString ExemptDiscountAccount;   // CUENTAS/CTA_DEXE
    QString ExcludedDiscountAccount; // CUENTAS/CTA_DEXC

    QStringList HeaderLeft;  // every value of ENC_IZDO, in file order
    QStringList HeaderRight; // every value of ENC_DRCHO, in file order
    QStringList Footer;      // every value of PIE, in file order

    int LinesPerInvoice = 20; // LNS_FACTURA/NUMERO
    bool CostControl = false; // CUENTAS/COSTOS
};

// Name of the invoicing parameters file in the company-year folder.
QString invoicingParametersFileName();

// Reads PARAMFA.INI of workFolder (the company-year folder) into params;
// keys the file lacks take the defaults above. A missing file shows
// "Archivo de configuración inexistente", an unreadable one "Error leyendo
// archivo de configuración"; both leave params untouched and give false.
bool ReadInvoicingParameters(ParametrosFact& params, const QString& workFolder);

// The same keys read from a file already open (the invoicing parameters
// window keeps its file open while it shows): every key into its field,
// the defaults above for the keys it lacks. Shows nothing.
ParametrosFact ReadInvoicingParameters(const os::IniFile& ini);

} // namespace zav
