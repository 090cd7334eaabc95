#pragma once
// "Comprobantes de Compra Crédito": purchases on credit, which raise what is
// owed to a supplier, in the sources of class 5; every line of origin "05".
//
// The carriers' invoice reconciliation opens one already filled
// (OpenCreditPurchaseVoucher): the header of the carrier (a supplier) with
// its payable account, a credit line on it that names the voucher itself as
// the open document, left for the user to complete and save, and a panel
// with the carrier's invoice value, the freight calculated for it and their
// difference.
#include "partners/vouchers/PartyNoteForm.h"

class QLabel;
class QWidget;

namespace zav {

class TfmComprobCC : public PartyNoteForm
{
    Q_OBJECT
public:
    explicit TfmComprobCC(QWidget* owner = nullptr);

    // Fills the window as OpenCreditPurchaseVoucher describes. The header is
    // stored (and numbered) when the line starts; when it cannot be stored
    // its message has been shown, the header stays in insert for
    // correction, and no line is started.
    void FillCarrierInvoiceVoucher(const QString& source, const QString& number, double creditValue,
                                   double calculatedValue, double invoiceValue, const QString& description,
                                   const QString& supplier);
    // The value panel: "Valor Factura", "Calculado" and "Diferencia"
    // (invoice value - calculated value) in the session's value format.
    void ShowInvoiceValues(double invoiceValue, double calculatedValue);

    QWidget* pnlValores = nullptr;
    QLabel* lblValorFactura = nullptr;
    QLabel* lblCalculado = nullptr;
    QLabel* lblDiferencia = nullptr;
};

// Creates a credit purchase window (owned by the main window, in its MDI
// area when there is one), fills it from the carrier's invoice and, when
// its header was stored, writes the voucher's key into that invoice of
// TBLFACTRA (carrier = supplier, invoice number); an invoice that is not
// there changes nothing and the filled voucher still opens. Returns the
// window; nullptr when it could not be created.
TfmComprobCC* OpenCreditPurchaseVoucher(const QString& source, const QString& number, double creditValue,
                                        double calculatedValue, double invoiceValue, const QString& description,
                                        const QString& supplier, const QString& invoiceNumber);

} // namespace zav
