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
#include "partners/rules/CarrierInvoiceVoucher.h"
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

    // The carrier invoice this voucher accounts for: it learns the voucher's
    // key in the unit that saves the voucher's first line, and loses it in
    // the unit that deletes the voucher.
    void SetCarrierInvoice(const QString& carrier, const QString& invoice);

    QWidget* pnlValores = nullptr;
    QLabel* lblValorFactura = nullptr;
    QLabel* lblCalculado = nullptr;
    QLabel* lblDiferencia = nullptr;

protected:
    void PostDetailLine() override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    bool DeleteAllDetailLines() override;

private:
    VoucherKey currentKey() const;
    QString FCarrier;
    QString FCarrierInvoice;
    bool FStampPending = false;
};

// Creates a credit purchase window (owned by the main window, in its MDI
// area when there is one) and fills it from the carrier's invoice. That
// invoice of TBLFACTRA (carrier = supplier, invoice number) receives the
// voucher's key when the voucher's first line is saved, in that line's
// unit: a voucher closed without a line leaves the invoice open, and an
// invoice that is not there changes nothing. Returns the window; nullptr
// when it could not be created.
TfmComprobCC* OpenCreditPurchaseVoucher(const QString& source, const QString& number, double creditValue,
                                        double calculatedValue, double invoiceValue, const QString& description,
                                        const QString& supplier, const QString& invoiceNumber);

} // namespace zav
