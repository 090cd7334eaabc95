#pragma once
// "Facturación de Servicios": a sales invoice of service concepts, on the
// sales document base. Each line is a concept of TBLCFAEF picked by F4 (or
// an account typed): its item column holds the concept's income account, so
// the line posts its value straight to that account; nothing moves in stock
// and no cost is posted. The header, numbering, credit checks, concepts,
// instalments, delete and annulment are the invoices' own; the navigator's
// save ("Grabar Factura y generar asientos contables") posts the invoice
// once. The window lists the period's invoices without a customer order.
// The line accounts and the delete refusals are sales/rules/ServiceInvoice.
#include "frame/data/ParametrosFact.h"
#include "sales/documents/TfmNotaFact.h"

namespace zav {

// Set when the user confirmed the save with posting, and still set after
// the posting; cleared by a new invoice, the edit button and every refusal.
// A window built on this one reads it after the inherited save.
extern bool gServiceInvoicePostOK;

class TfmFactServ : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit TfmFactServ(QWidget* owner = nullptr);
    ~TfmFactServ() override;

    // --- Virtual operations -----------------------------------------------------------
    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override;
    void LoadDocumentTotals() override;
    bool CanChangeDetail() override;
    void PrintDocumentStandard() override;
    SalesLineAccounts AccountsOfLine() const override;
    // The list of the session period's invoices without a customer order.
    virtual void ApplyPeriodFilter();

    // The confirmed save: asked, the instalment plan checked, the whole
    // invoice posted. True when this call posted it.
    bool SaveInvoice();
    // F4 (or a double click) on the account of the line being entered: the
    // service concepts; the chosen one fills the line.
    void PickService();
    // The notes editor on the line being entered.
    void EditNotes();

    ParametrosFact FParams; // read when the window is made

    data::Table* TblServicios = nullptr;
    data::DataSource* dtsServicios = nullptr;

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void UpdateControlStates() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    QString HeaderWithoutLinesMessage() const override;
    void dtsMaestroDataChange() override;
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
    void AccountValidate(data::Field& field);
    // The figures of the line being entered into its value columns, and the
    // totals panel with them.
    void LineFiguresChange();
    void LineCalcFields(data::Dataset& dataset);
    void LineNewRecord(data::Dataset& dataset);

private:
    bool m_created = false;
    bool m_inLineUnit = false; // a line's unit is running (its header may come back as typed)
    qint64 m_deletedLine = 0;
};

} // namespace zav
