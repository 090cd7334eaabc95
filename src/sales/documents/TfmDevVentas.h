#pragma once
// "Devolución por Ventas": goods a customer gives back, against the lines of
// one of its invoices or without invoice, on the sales documents' base
// window over the return tables (TBLDEVCB, TBLDEVIT). Each line saved puts
// its goods back into stock at once, the first with the header and its
// number; the header's save the user confirms closes the return and posts
// it (sales/rules/SalesReturn) in the header save's own unit. A return is
// taken back by deleting it.
#include "sales/documents/TfmNotaFact.h"

#include <memory>

class QLabel;
class QToolButton;

namespace zav {

class SalesReturnDocument;

class TfmDevVentas : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmDevVentas(QWidget* owner = nullptr);
    ~TfmDevVentas() override;

    // --- Virtual operations of the base ------------------------------------------
    void LoadDocumentTotals() override;
    void ShowRunningTotals() override;
    void ReverseDetailLine(const PostingContext& context) override;
    bool DeleteDocumentLines(const PostingContext& context) override;
    bool CanChangeDetail() override;
    void UpdateCustomerStatistics(PostingSign sign, const PostingContext& context) override;
    void PostCustomerDocument(const CustomerDocumentPosting& posting, const PostingContext& context) override;
    // "DEVOLUCION DE CLIENTES".
    void PrintDocumentStandard() override;

    void TakeNumberOnInsert(QVariantList& values) override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    void UpdateHeaderTotals() override;
    bool DeleteAllDetailLines() override;

    // --- Operations of its own ---------------------------------------------------
    // The invoice search: the customer's returnable invoice lines; the
    // chosen line's invoice, order, salesman and zone into the header.
    void sbSrchFacClick();
    // The crossing rows of the instalment grid appended to the notes.
    void AddCrossedDocumentsToNotes();
    SalesReturnDocument& salesReturn() const { return *m_return; }

    // The return being entered in this window (empty: none).
    QString NumberedReturn;
    // The user confirmed a save with posting.
    bool gReturnPostOK = false;
    // The return being entered has no invoice.
    bool gReturnWithoutInvoice = false;

    ui::DBEdit* dedFactura = nullptr;
    QToolButton* sbSrchFac = nullptr;
    QLabel* lblExcenta = nullptr; // "EXCENTA DE IVA"

protected:
    SalesKind DocumentKind() const override;
    SalesDocument& conceptDocument() const override;
    bool conceptsOpen() const override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void dtsMaestroStateChange() override;
    void dtsMaestroDataChange() override;
    void LlaveChange(data::Field& sender) override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    bool DBNavigator1BeforeAction(int button) override;
    void mniModificarClick() override;

private:
    void refuse(const QString& message);
    // TIPOCONS of the header's source; empty when there is none.
    QString sourceNumbering() const;
    void sourceSearch();
    void itemSearch();
    void warehouseSearch();
    void applyInvoiceLine(const QString& item, const QString& sequence);
    void showInstalmentsPage();
    bool returnOpen() const;
    bool cancelAllowed() const;
    void updateButtons();
    std::unique_ptr<SalesReturnDocument> m_return;
    data::Query* QryItems = nullptr;
    bool m_lineWriting = false;
    qint64 m_deletedLine = 0;
};

} // namespace zav
