#pragma once
// "Comprobante de Pago a Proveedores": the payment voucher with which the
// company pays its suppliers. It is the cash-receipt base for sources of
// class 1, turned to payments:
//  - the header names the supplier (required), searched with "Seleccione un
//    Proveedor" while a new header is entered; every new line takes the
//    supplier's NIT and payables account;
//  - a payment line pays one of the supplier's open documents with its
//    debit (a customer document of the same code on a receivables account);
//    the debit may be lowered to pay in part, never raised above the
//    document's balance;
//  - the concepts offered per document are the payment ones (withholdings),
//    computed on the VAT share of the money paid or on the money itself;
//  - the voucher ends with "Generar Cheque": the cheque drawn for the net
//    value credits the bank through the voucher's own line save, its bank
//    and number go to the header and the supplier remembers the payment.
//    A voucher without payment lines may consume a cheque number at value
//    zero ("Anular Cheque?");
//  - a closed voucher prints (the payment-voucher formats, its cheque) and
//    can be annulled keeping its number.
#include "partners/treasury/PaymentVoucherPrinting.h"
#include "partners/treasury/TfmRecCaja.h"

class QToolButton;

namespace zav {

struct VoucherSums;

class TfmRecPagoProv : public TfmRecCaja
{
    Q_OBJECT
public:
    explicit TfmRecPagoProv(QWidget* owner = nullptr);
    ~TfmRecPagoProv() override;

    void UpdateHeaderTotals() override;
    void AddAppliedDocument() override;
    void RemoveAppliedDocument() override;
    void ApplyCheckedConcepts() override;
    void SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits) override;
    void UpdateControlStates() override;
    bool ValidateDetailLine() override;
    // "Generar Cheque".
    void tbtEfectosClick() override;

    // A cheque number consumed at value zero, closing the voucher.
    void DrawVoidCheque();
    // UPGOMPR/UPGVMPR of the voucher's supplier := its date and net value.
    void UpdateSupplierLastPayment();
    // The supplier search ("Seleccione un Proveedor").
    void spbProveedorClick();
    // "ImprimirCheque": the voucher's drawn cheque alone.
    void bbtPrintChequeClick();
    // "Anular Documento": the question and the delete right, then the
    // annulment that keeps the number.
    void tbtAnularClick();

    // What the open-document picker answered for the payment line being
    // entered.
    struct PickedPayable
    {
        QString referenceText;
        QString party;   // the supplier (or customer) the document belongs to
        QString account; // the document's own account, empty when none
        QString costCentre;
        double balance = 0; // signed: a payable's usual balance is below zero
        double monthDebits = 0;
        double monthCredits = 0;
        double vat = 0;
        double initialValue = 0;
    };
    // Writes the picked document onto the payment line being entered.
    void ApplyPickedDocument(const PickedPayable& picked, bool customerDocument);

    bool FormKeyDown(QKeyEvent* event) override;

    // The net value the cheque is being drawn for; zero when none is.
    double FChequeValue = 0;
    // The cheque dialog has been opened for this voucher.
    bool FChequeStarted = false;
    // The document picked for the line being entered bounds its value: always
    // on the supplier voucher; on the third-party voucher a customer's
    // document does and a supplier's does not.
    bool FPickedDocumentBounds = true;

    // --- Components ---------------------------------------------------------------
    // TBLKONCB: the accounts a line may take from its lookup, detail
    // accounts that are not inventory accounts.
    data::Table* tblCuentaContrapartida = nullptr;
    data::DataSource* dtsCuentaContrapartida = nullptr;
    ui::DBEdit* DBEdit3 = nullptr; // CLPRDCT
    QToolButton* spbProveedor = nullptr;
    ui::DBEdit* edtNombreProveedor = nullptr;
    ui::DBEdit* edtBanco = nullptr;  // BANCDCT
    ui::DBEdit* edtCheque = nullptr; // CHEQDCT
    QToolButton* bbtPrintCheque = nullptr;
    QToolButton* tbtAnular = nullptr;

protected:
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroCalcFields(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void dbgDetalleEditButtonClick() override;
    // F5 keeps the current line's detail, F6 writes it into the line being
    // entered; a detail still being typed in its cell counts as written.
    bool dbgDetalleKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    // Draws the cheque for value with the cheque dialog; true when it was
    // drawn. A test descendant may stand in for it.
    virtual bool OpenChequeDialog(double value);
    // The voucher as the prints read it.
    virtual PaymentVoucherPrintData PrintData() const;
    virtual QString PrintTitle() const;
    // withSupplier: the header's party is a supplier (the third-party
    // voucher has none).
    TfmRecPagoProv(QWidget* owner, bool withSupplier);
    bool HasSupplier() const { return m_withSupplier; }

private:
    bool m_withSupplier = true;
    void buildSupplierControls();
    void pickDocument(bool customers);
    // "Seleccione una Cuenta" on the line's account.
    void pickLineAccount();
    // BANCDCT and CHEQDCT := the voucher's drawn cheque, under the header's
    // row lock.
    void writeChequeOnHeader();
    QString supplierValue(const char* field) const;
    QString accountInterface(const QString& account) const;
};

} // namespace zav
