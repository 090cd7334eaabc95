#pragma once
// The invoice windows' base, between the sales documents' base window and
// the four invoice windows (of stock items, of goods on consignment, of
// remissions, of services) and their fiscal variants: what they share as
// windows, while their core (sales/rules/SalesInvoice) shares the rules.
//  - the invoicing parameters read into its core as the window is made (the
//    window does not open without them), the sources of the invoices' class, the list of
//    the session period's invoices of the kind (ApplyPeriodFilter);
//  - a new invoice's defaults (its date, zero totals, the machine), its
//    customer, payment form and date fixed once stored;
//  - the header's checks where they are typed: the source, the customer
//    and its defaults, the overdue customer on leaving its box, a date in
//    the session's month (the payment form, its kind and the due date are
//    the sales base's);
//  - a line's figures and the core's checks, the customer's credit line
//    among them, as the line is stored;
//  - the save from the navigator or "Grabar" (asked, the instalment plan
//    checked, the whole invoice posted) and whether it posted;
//  - the standard print with the kind's lead text.
#include "sales/documents/TfmNotaFact.h"
#include "sales/rules/ServiceInvoice.h"

namespace zav {

class SalesInvoice;

class InvoiceWindow : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit InvoiceWindow(QWidget* owner = nullptr);

    // The list of the session period's invoices of this kind.
    virtual void ApplyPeriodFilter() = 0;

    // The confirmed save: asked, the instalment plan checked, the whole
    // invoice posted. True when this call posted it; a descendant that adds
    // its own writes does so in ConfirmedSaveWrites, inside the same unit.
    bool SaveInvoice();
    // Whether the last save of this window posted the invoice (its key is
    // the header's shown); cleared by a new invoice, the edit button and
    // every refusal.
    bool InvoicePosted() const { return m_posted; }
    void PrintDocumentStandard() override;

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    bool DBNavigator1BeforeAction(int button) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The window's core.
    SalesInvoice& invoice() const;
    // The date a new invoice takes: today's day in the session's month.
    virtual QDate NewInvoiceDate() const;
    // The lead text above the lines of the standard print.
    virtual QString PrintLead() const;
    // The figures of a line as typed: gross, discount, VAT and total, each
    // to the value decimals.
    virtual ServiceInvoice::LineFigures LineFiguresOf(const data::Dataset& line) const;
    // The figures of the line being entered into its value columns, and the
    // totals panel with them.
    void LineFiguresChange();
    // The calculated columns of a line (vlrbruto, vlrdscto, vlriva,
    // vlrneto, vlrcosto, Utilidad) from its figures and its unit cost.
    void CalcLineFigures(data::Dataset& line);
    // The line's quantity, unit price, discount and VAT, as they change,
    // show their figures (LineFiguresChange).
    void WatchLineFigures(data::Dataset& line);
    // A new line's defaults: the header's fields named, the user, blank
    // notes (notes), zero rates, price and backorder, the machine; the
    // grid at its first column.
    void NewLineDefaults(data::Dataset& line, std::initializer_list<const char*> headerFields, bool notes = true);
    // An item line's quantity as typed: refused (told) before a warehouse
    // is chosen, or when it is not above zero.
    void CheckItemLineQuantity(const data::Field& quantity);
    // "Seleccione Precio": the prices of the line's item in the session
    // month, the one chosen going to the line's unit price.
    void PickPrice();
    // F4 of the invoices that bill another document's pending lines: in
    // that document's header box (box), its search when enabled; in the
    // grid of a line being entered, the pick list. True when taken.
    bool PendingLinesKey(QKeyEvent* event, QWidget* box, QWidget* search, const std::function<void()>& searchClick,
                         const std::function<void()>& pickLine);

    // The header's fields as they are typed: a source of the invoices'
    // class, an existing customer whose defaults a new invoice takes
    // (copiesCustomerDefaults), the customer's overdue check on leaving its
    // box (the authorisation dialog when refused, askAuthorisation; once
    // authorised the focus goes to afterCustomer, else back to the
    // customer), a date in the session's month (checksDate).
    void SourceValidate(data::Field& field);
    void CustomerValidate(data::Field& field);
    void CustomerChange();
    void CustomerExit();
    void DateValidate(data::Field& field);
    // The confirmed save's question and the instalment plan's check against
    // the invoice's total; false (told) when either refuses.
    bool ConfirmInvoiceSave();
    // The header's fields from what the invoice bills (a pending line's
    // values), but those named; the boxes' change handlers see
    // fillingHeader() meanwhile.
    void FillHeader(const QVariantMap& values, const QStringList& except = {});
    bool fillingHeader() const { return m_fillingHeader; }

    QWidget* afterCustomer = nullptr;
    bool askAuthorisation = true;
    bool copiesCustomerDefaults = true;
    bool checksDate = true;
    // The window was made: its tables are open.
    bool m_created = false;

private:
    bool m_posted = false;
    bool m_fillingHeader = false;
};

} // namespace zav
