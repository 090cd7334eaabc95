#pragma once
// The standard layout of the voucher for the notes of receivables, payables
// and treasury: the journal voucher's layout and twin, whose first header
// line the caller adapts (its heading and its two data fields, for instance
// "Cliente:" with the customer's code and name). The header can show the
// customer (`Cliente`) and the supplier (`Proveedor`) of CLPRDCT.
//
// The bank of BANCDCT (`NombBan`) serves the bank vouchers, which show the
// header's beneficiary rows (BENEDCT, BENODCT) only where they name one.
//
//     TrptNotaEstandar report(companyYear);
//     report.qrlTitulo->setCaption("NOTA DEBITO");
//     report.qrlTitulo->setEnabled(false);
//     report.SetVoucherTitle("NOTA DEBITO CLIENTES");
//     report.SetHeading("Cliente:");
//     report.SetFirstLineFields("CLPRDCT", "Cliente");
//     report.LinkHeader(windowHeader);
//     report.SetLines(windowLines);
#include "ledger/vouchers/TrptNotaContab.h"

namespace zav {

class TrptNotaEstandar : public TrptNotaContab
{
    Q_OBJECT
public:
    explicit TrptNotaEstandar(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptNotaEstandar() override;

    // The heading of the first header line; the twin prints it in capitals.
    void SetHeading(const QString& heading);
    // The code and name fields of the first header line (header fields or
    // its lookups `Cuenta`, `Cliente`, `Proveedor`).
    void SetFirstLineFields(const QString& codeField, const QString& nameField);
    // Shows or hides the identification and beneficiary rows of the header.
    void ShowBeneficiary(bool show);

    data::Table* tblCliente = nullptr;   // TBLCLICB
    data::Table* tblProveedor = nullptr; // TBLPRVCB
    data::Table* tblBanco = nullptr;     // TBLPARBN
};

} // namespace zav
