#pragma once
// "Facturación de Mercancía en consignación": the invoice of goods a
// customer holds on consignment, on the sales document base. The header
// takes the consignment exit searched among the customer's pending
// consignment lines (F4 in the exit box, or typed); each line is a pending
// consignment line of any exit of the customer, picked with F4 in the item
// column, priced as issued, its unit cost the line's pending value over its
// pending units, at most what is still pending. Each stored line charges
// its consignment line at once; the navigator's save ("Grabar Factura y
// generar asientos contables") posts the invoice, the goods leaving the
// consigned stock. The window lists the period's invoices that carry a
// consignment exit. The rules are sales/rules/ConsignmentInvoice.
#include "frame/data/ParametrosFact.h"
#include "sales/documents/TfmNotaFact.h"
#include "sales/rules/ConsignmentInvoice.h"

class QToolButton;

namespace zav {

namespace data {
class Query;
}

// Set when the user confirmed the save with posting, and still set after
// the posting; cleared by a new invoice, the edit button and every refusal.
// A window built on this one reads it after the inherited save.
extern bool gConsInvoicePostOK;

class TfmFactCons : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmFactCons(QWidget* owner = nullptr);
    ~TfmFactCons() override;

    // --- Virtual operations -----------------------------------------------------------
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    void LoadDocumentTotals() override;
    void AnnulDetailLine(const PostingContext& context) override;
    void ReverseDetailLine(const PostingContext& context) override;
    bool CanChangeDetail() override;
    void PrintDocumentStandard() override;
    SalesLineAccounts AccountsOfLine() const override;
    // The list of the session period's invoices that carry a consignment exit.
    virtual void ApplyPeriodFilter();

    // The confirmed save: asked, the instalment plan checked, the whole
    // invoice posted. True when this call posted it; a descendant that adds
    // its own writes does so in ConfirmedSaveWrites, inside the same unit.
    bool SaveInvoice();
    // Whether the last save of this window posted the invoice (its key is
    // the header's shown).
    bool InvoicePosted() const { return gConsInvoicePostOK; }
    // "Buscar Salida en Consignación": the customer's pending consignment
    // lines; the chosen one's exit and order go to the header.
    void sbSrchConsClick();
    // F4 (or the cell's button) in the line being entered: in the item
    // column a pending line, in the price column the item's prices, in the
    // notes column their editor.
    void PickLine();
    // "Seleccione Precio": the item's prices of the session month.
    void PickPrice();

    // --- State ---------------------------------------------------------------------------
    ParametrosFact FParams;   // read when the window is made
    bool FPickedLine = false; // the line being entered came from the pick list

    // --- Components ------------------------------------------------------------------
    QToolButton* sbSrchCons = nullptr;
    data::Query* QryItems = nullptr;      // the exit search
    data::Query* MemDataPedido = nullptr; // the pick list: the customer's pending lines, read again at each pick

protected:
    SalesKind DocumentKind() const override;
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void UpdateControlStates() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void dtsMaestroStateChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void PostDetailLine() override;
    bool DBNavigator1BeforeAction(int button) override;
    QString DeleteRefusal() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void DateValidate(data::Field& field);
    void ItemValidate(data::Field& field);
    void ItemChange();
    void QuantityValidate(data::Field& field);
    void LineFiguresChange();
    void LineCalcFields(data::Dataset& dataset);
    void LineNewRecord(data::Dataset& dataset);
    // An exit typed: the header takes its order from the customer's
    // pending lines of it, as the search gives it.
    void ExitChange();

private:
    // The pending line the line being entered takes (picked, or found by
    // its item when typed).
    ConsignmentInvoiceRules::PendingConsignmentLine m_line;
    bool m_created = false;
    bool m_inLineUnit = false; // a line's unit is running (its header may come back as typed)
    bool m_fillingHeader = false;
    qint64 m_deletedLine = 0;
};

} // namespace zav
