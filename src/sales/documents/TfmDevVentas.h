#pragma once
// "Devolución por Ventas": goods a customer gives back, against the lines of
// one of its invoices or without invoice, on the base of the held sales
// documents over the return tables (TBLDEVCB, TBLDEVIT). Each line saved puts
// its goods back into stock at once, the first with the header and its
// number; the header's save the user confirms closes the return and posts
// it in the header save's own unit. A return is taken back by deleting it.
// Its core is sales/rules/SalesReturn.
#include "sales/documents/HeldDocumentWindow.h"

class QLabel;
class QToolButton;

namespace zav {

class SalesReturnDocument;

class TfmDevVentas : public HeldDocumentWindow
{
    Q_OBJECT
public:
    explicit TfmDevVentas(QWidget* owner = nullptr);
    ~TfmDevVentas() override;

    // The instalment plan follows the totals.
    void ShowRunningTotals() override;
    // "DEVOLUCION DE CLIENTES".
    void PrintDocumentStandard() override;

    // --- Operations of its own ---------------------------------------------------
    // The invoice search: the customer's returnable invoice lines; the
    // chosen line's invoice, order, salesman and zone into the header.
    void sbSrchFacClick();
    // The crossing rows of the instalment grid appended to the notes.
    void AddCrossedDocumentsToNotes();
    SalesReturnDocument& salesReturn() const;

    // The return being entered has no invoice.
    bool gReturnWithoutInvoice = false;

    ui::DBEdit* dedFactura = nullptr;
    QToolButton* sbSrchFac = nullptr;
    QLabel* lblExcenta = nullptr; // "EXCENTA DE IVA"

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override;
    // The crossing documents into the notes; the instalment plan against
    // the return's total and the customer's credit.
    bool PostAccepted() override;
    void updateButtons() override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void dtsMaestroStateChange() override;
    void dtsMaestroDataChange() override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;

private:
    void refuse(const QString& message);
    void itemSearch();
    void warehouseSearch();
    void applyInvoiceLine(const QString& item, const QString& sequence);
    void showInstalmentsPage();
    data::Query* QryItems = nullptr;
};

} // namespace zav
