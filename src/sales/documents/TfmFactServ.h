#pragma once
// "Facturación de Servicios": a sales invoice of service concepts, on the
// invoice windows' base. Each line is a concept of TBLCFAEF picked by F4 (or
// an account typed): its item column holds the concept's income account, so
// the line posts its value straight to that account; nothing moves in stock
// and no cost is posted. The header, numbering, credit checks, concepts,
// instalments, delete and annulment are the invoices' own; the navigator's
// save ("Grabar Factura y generar asientos contables") posts the invoice
// once. The window lists the period's invoices without a customer order.
// The line accounts and the delete refusals are its core's,
// sales/rules/ServiceInvoice.
#include "sales/documents/InvoiceWindow.h"

namespace zav {

class TfmFactServ : public InvoiceWindow
{
    Q_OBJECT
public:
    explicit TfmFactServ(QWidget* owner = nullptr);
    ~TfmFactServ() override;

    // The list of the session period's invoices without a customer order.
    void ApplyPeriodFilter() override;

    // F4 (or a double click) on the account of the line being entered: the
    // service concepts; the chosen one fills the line.
    void PickService();
    // The notes editor on the line being entered.
    void EditNotes();

    data::Table* TblServicios = nullptr;
    data::DataSource* dtsServicios = nullptr;

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    // Today when inside the session's period, else its first day.
    QDate NewInvoiceDate() const override;
    QString PrintLead() const override;

    void AccountValidate(data::Field& field);
    void LineCalcFields(data::Dataset& dataset);
    void LineNewRecord(data::Dataset& dataset);
};

} // namespace zav
