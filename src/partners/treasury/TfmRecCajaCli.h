#pragma once
// "Recibo de Caja Cartera": the cash receipt with which a customer pays open
// receivable documents (invoices, debit notes, instalments) and takes back
// the credit notes that offset them. It is the receipt base for sources of
// class 9 with the customer as the party of every payment line:
//  - the header names the customer (required), searched with "Seleccione un
//    Cliente" while a new header is entered; the list shows only receipts
//    with a customer;
//  - no receipt is started while no payment mean is defined, since it could
//    never be finished;
//  - every payment line carries the customer as its third party;
//  - a document picked for a line gives the line its own receivable account
//    (the customer's when the document names none or is not found) and its
//    cost centre, created "FALTA NOMBRE" when the books lack it;
//  - a payment may be above or below the balance; a negative one is saved
//    as a debit (a refund that raises the balance);
//  - a cost centre chosen for a line is also written onto that line's own
//    document, found by the line's customer and reference text;
//  - payment and cash lines are deleted from the payment grid, never from
//    the additional-concepts grid.
#include "partners/treasury/TfmRecCaja.h"

class QToolButton;

namespace zav {

class TfmRecCajaCli : public TfmRecCaja
{
    Q_OBJECT
public:
    explicit TfmRecCajaCli(QWidget* owner = nullptr);
    ~TfmRecCajaCli() override;

    // Only receipts with a customer, in the working period.
    void ApplyPeriodFilter() override;
    // A payment line's checks without the range check of the base: the
    // value may be above the balance or negative.
    bool ValidateDetailLine() override;

    // What the open-document picker answered for the line being entered.
    struct PickedDocument
    {
        QString referenceText; // the document reference text
        QString customer;      // the customer of the document
        QString type;
        QString prefix;
        QString number;
        double balance = 0; // signed: a credit note's is below zero
        double monthDebits = 0;
        double monthCredits = 0;
        double vat = 0;
        double initialValue = 0;
    };
    // Writes the picked document onto the payment line being entered: its
    // reference text and customer, the document's account (else the
    // customer's), the document's cost centre when the account takes one,
    // the amount from the balance and the customer as third party.
    void ApplyPickedDocument(const PickedDocument& picked);
    // The cost centre of the payment line being entered, also written onto
    // the line's own document (ENTIMFC).
    void SetLineCostCentre(const QString& centre);

    // The customer search ("Seleccione un Cliente").
    void sbtClienteClick();

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ---------------------------------------------------------------
    ui::DBEdit* edtCliente = nullptr;
    QToolButton* sbtCliente = nullptr;
    ui::DBEdit* edtNombreCliente = nullptr;

protected:
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void dbgDetalleEditButtonClick() override;

private:
    void buildCustomerControls();
    void pickCustomerDocument();
    void pickLineCostCentre();
    QString customerValue(const QString& customer, const char* field) const;
};

} // namespace zav
