#pragma once
// "Facturación Mercancia Remisionada": the invoice of goods that remissions
// delivered earlier, on the invoice windows' base. The header takes the
// remission searched among the customer's pending remission lines (F4 in
// the remission box), with its representative, zone, order and shipping;
// each line is a pending remission line picked with F4 in the item column
// (from any pending remission of the customer, dated up to the invoice),
// taking its price, discount, VAT and cost and at most what is still
// pending; "Facturar Remisión" bills the remission whole. Each stored line
// raises its remission line's invoiced quantity at once; the navigator's
// save ("Grabar Factura y generar asientos contables") posts the invoice
// with no stock and no cost. The window lists the period's invoices that
// bill a remission. Its core is sales/rules/RemissionInvoice.
#include "sales/documents/InvoiceWindow.h"

class QToolButton;

namespace zav {

namespace data {
class Query;
}

class TfmFactRemision : public InvoiceWindow
{
    Q_OBJECT
public:
    explicit TfmFactRemision(QWidget* owner = nullptr);
    ~TfmFactRemision() override;

    // The list of the session period's invoices that bill a remission.
    void ApplyPeriodFilter() override;

    // The customer's pending remission lines; the chosen one's remission
    // gives the header its data.
    void sbSrchRemiClick();
    // "Facturar Remisión": the header's remission billed whole.
    void sbFacPdcClick();
    // F4 in the item column of the line being entered: a pending line.
    void PickLine();

    // --- State ---------------------------------------------------------------------------
    bool FLineAccepted = true;         // the line being entered may be stored
    bool FWholeRemissionFill = false;  // lines are being taken from the whole remission

    // --- Components ------------------------------------------------------------------
    ui::DBEdit* dedRemision = nullptr;
    QToolButton* sbSrchRemi = nullptr;
    QToolButton* sbFacPdc = nullptr;
    data::Query* QryItems = nullptr;

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    bool dbgDetalleKeyPress(QKeyEvent* event) override;
    // Today when inside the session's period, else its first day.
    QDate NewInvoiceDate() const override;

    void ItemValidate(data::Field& field);
    void ItemChange();
    void QuantityValidate(data::Field& field);
    void LineNewRecord(data::Dataset& dataset);
    // A remission typed or chosen: the header takes its data from the
    // customer's pending lines of it.
    void RemissionChange();

private:
    // The pending lines of the header's customer up to its date, read again.
    void openPending();
    // The pending row of the remission's item (its sequence when given).
    bool locatePending(const QString& remission, const QString& item, const QString& sequence);
};

} // namespace zav
