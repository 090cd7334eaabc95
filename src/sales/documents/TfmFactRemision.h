#pragma once
// "Facturación Mercancia Remisionada": the invoice of goods that remissions
// delivered earlier, on the sales document base. The header takes the
// remission searched among the customer's pending remission lines (F4 in
// the remission box), with its representative, zone, order and shipping;
// each line is a pending remission line picked with F4 in the item column
// (from any pending remission of the customer, dated up to the invoice),
// taking its price, discount, VAT and cost and at most what is still
// pending; "Facturar Remisión" bills the remission whole. Each stored line
// raises its remission line's invoiced quantity at once; the navigator's
// save ("Grabar Factura y generar asientos contables") posts the invoice
// with no stock and no cost. The window lists the period's invoices that
// bill a remission. The rules are sales/rules/RemissionInvoice.
#include "frame/data/ParametrosFact.h"
#include "sales/documents/TfmNotaFact.h"

class QToolButton;

namespace zav {

namespace data {
class Query;
}

// Set when the user confirmed the save with posting, and still set after
// the posting; cleared by a new invoice, the edit button and every refusal.
// A window built on this one reads it after the inherited save.
extern bool gRemissionInvoicePostOK;

class TfmFactRemision : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmFactRemision(QWidget* owner = nullptr);
    ~TfmFactRemision() override;

    // --- Virtual operations -----------------------------------------------------------
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    void LoadDocumentTotals() override;
    void ReverseDetailLine(const PostingContext& context) override;
    void AnnulDetailLine(const PostingContext& context) override;
    bool CanChangeDetail() override;
    void PrintDocumentStandard() override;
    SalesLineAccounts AccountsOfLine() const override;
    // The list of the session period's invoices that bill a remission.
    virtual void ApplyPeriodFilter();

    // The confirmed save: asked, the instalment plan checked, the whole
    // invoice posted. True when this call posted it.
    bool SaveInvoice();
    // The customer's pending remission lines; the chosen one's remission
    // gives the header its data.
    void sbSrchRemiClick();
    // "Facturar Remisión": the header's remission billed whole.
    void sbFacPdcClick();
    // F4 in the item column of the line being entered: a pending line.
    void PickLine();

    // --- State ---------------------------------------------------------------------------
    ParametrosFact FParams;            // read when the window is made
    bool FLineAccepted = true;         // the line being entered may be stored
    bool FWholeRemissionFill = false;  // lines are being taken from the whole remission

    // --- Components ------------------------------------------------------------------
    ui::DBEdit* dedRemision = nullptr;
    QToolButton* sbSrchRemi = nullptr;
    QToolButton* sbFacPdc = nullptr;
    data::Query* QryItems = nullptr;

protected:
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
    void UpdateHeaderTotals() override;
    bool DBNavigator1BeforeAction(int button) override;
    QString DeleteRefusal() override;
    bool dbgDetalleKeyPress(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void DateValidate(data::Field& field);
    void ItemValidate(data::Field& field);
    void ItemChange();
    void QuantityValidate(data::Field& field);
    void LineFiguresChange();
    void LineCalcFields(data::Dataset& dataset);
    void LineNewRecord(data::Dataset& dataset);
    // A remission typed or chosen: the header takes its data from the
    // customer's pending lines of it.
    void RemissionChange();

private:
    // The pending lines of the header's customer up to its date, read again.
    void openPending();
    // The pending row of the remission's item (its sequence when given).
    bool locatePending(const QString& remission, const QString& item, const QString& sequence);
    bool m_created = false;
    bool m_inLineUnit = false;       // a line's unit is running (its header may come back as typed)
    bool m_chargeRemission = false;  // the line's unit bills its remission line
    bool m_fillingHeader = false;
    qint64 m_deletedLine = 0;
};

} // namespace zav
