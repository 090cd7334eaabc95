#pragma once
// Base of the treasury vouchers that settle open documents (the customer
// cash receipt and, later, the receipts from third parties and the payment
// vouchers). It is an accounting voucher (TfmNota: header TBLKONDC, lines
// TBLKONTR, numbering, period filter, the sources navigator) with what a
// receipt adds:
//  - a receipt is built in one sitting: "in progress" from its new header
//    until it is finished with "Efectos Recibidos" (or deleted); meanwhile
//    the window cannot close nor start another, and no line can be added to
//    or deleted from a receipt that is not in progress;
//  - payment lines (each the money applied to one open document, posted onto
//    that document) come first; concept lines (withholdings, discounts,
//    charges) after them, the automatic ones computed once per receipt from
//    the concepts ticked per applied document; after the finishing step only
//    the instruments' cash lines;
//  - the header keeps besides its totals the debits and credits of the lines
//    that carry no party (OTDBDCT, OTCRDCT), from which the net value to
//    receive follows.
// The rules (what a line posts, the shares, the concept bases, the line
// checks and deltas) are partners/rules/ReceiptPosting; the window reads its
// rows, runs them inside the line's unit of work and shows what they refuse.
//
// Units of work: a line save (its postings, the line and the four header
// deltas), a line delete, and the whole-receipt delete (every line reversed,
// the receipt's instruments deleted, its number given back, the header).
// The in-memory lists (applied documents, concept bases, the VAT and net
// parts) change only after the unit has committed.
//
// Virtual operations added, after those of TfmNota: DeleteVoucherInstruments,
// LoadConceptList, AddAppliedDocument,
// RemoveAppliedDocument, ApplyCheckedConcepts, PrintVoucher, SumVoucherValues.
#include "frame/forms/TfmNota.h"
#include "partners/rules/ReceiptPosting.h"
#include "partners/treasury/TfmEfectosRecibidos.h"

#include <list>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace zav {

// A concept ticked for one applied document: its position in the check list
// and its code.
struct ConceptMark
{
    int position = 0;
    QString code;
};

// One payment line posted while the receipt is in progress: the document it
// settles (found again by the line's DESCMVK), the amounts the picker gave,
// the money applied and the concepts ticked for it.
struct TRegDetalle
{
    QString description;
    AppliedDocumentAmounts document;
    double credit = 0;
    std::vector<ConceptMark> marks;
};

class TfmRecCaja : public TfmNota, public ReceiptInstrumentHost
{
    Q_OBJECT
public:
    explicit TfmRecCaja(QWidget* owner = nullptr);
    ~TfmRecCaja() override;

    // --- Virtual operations (slot order, after TfmNota's) ----------------------
    // Deletes the receipt's received instruments; false after "Error borrando
    // efectos" and the reason.
    virtual bool DeleteVoucherInstruments();
    // The concepts offered per document ("R" kind) into the check list.
    virtual void LoadConceptList();
    virtual void AddAppliedDocument();
    virtual void RemoveAppliedDocument();
    virtual void ApplyCheckedConcepts();
    // Nothing here: the descendants that print give it a body.
    virtual void PrintVoucher() {}
    // The four sums of the current receipt's lines, read from its stored
    // lines: debits, credits, other credits, other debits.
    virtual void SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits);

    // --- Overrides of the base slots -------------------------------------------
    void UpdateControlStates() override;
    void UpdateHeaderTotals() override;
    void UnpostDetailLine() override;
    void PostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool ValidateDetailLine() override;

    // --- Operations offered to the descendants ---------------------------------
    // Raises the source's counter to a number typed by hand when it is the
    // next one (month of the period start, 13 for yearly numbering).
    bool ConfirmDocumentNumber(const QString& source, const QString& number);
    // The automatic concept lines: one per concept whose base is above zero.
    void InsertConceptLines();
    bool ValidateConceptLine();
    // Starts a concept line (the concept grid's insert): refused before any
    // payment line and outside a receipt in progress; the first time, the
    // automatic concept lines are made first.
    void StartConceptLine();
    // Deletes the current line as a concept line (the concept grid's delete);
    // a line that settles a party's document is refused: it goes from the
    // lines grid.
    virtual void DeleteConceptLine();
    // The finishing button ("Efectos Recibidos"; a payment voucher draws its
    // cheque with it).
    virtual void tbtEfectosClick();
    // UPGOMCL/UPGVMCL of the receipt's customer := its date and net value.
    void UpdateCustomerLastPayment();
    // The manual concept look-up on the concept line being entered.
    void PickManualConcept();

    // The open document the line being entered was picked from (the
    // picker's amounts): what its payment may reach and what it adds to the
    // VAT and net parts.
    void SetPickedDocument(const AppliedDocumentAmounts& document);
    const AppliedDocumentAmounts& PickedDocument() const { return m_linePlan.document; }

    // "Total a Cartera" and "A Recibir Neto" of the current header.
    double TotalCartera() const;
    double VlrNeto() const;

    // --- ReceiptInstrumentHost ---------------------------------------------------
    QString ReceiptSource() const override;
    QString ReceiptPrefix() const override;
    QString ReceiptNumber() const override;
    QDate ReceiptDate() const override;
    QString ReceiptParty() const override;
    QString ReceiptPartyName() const override;
    bool AppendInstrumentLine(const QString& account, double debit, const QString& description,
                              QString* error) override;
    bool ConfirmInstrumentLineDelete(const QString& account, double debit) override;
    bool DeleteInstrumentLine(const QString& account, double debit, QString* error) override;
    void ReloadReceipt() override;

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ----------------------------------------------------------------
    data::Table* tblCajas = nullptr; // TBLKONCB's cash and bank detail accounts, for "Cuenta Caja"
    ui::DBEdit* edtCuentaCaja = nullptr;
    ui::DBEdit* edtNombreCuentaCaja = nullptr;
    data::Table* tblImpuesto = nullptr; // TBLIMPTO, the concepts entered by hand
    data::DataSource* dtsImpuesto = nullptr;
    ui::DBGrid* dbgDescuento = nullptr; // "Conceptos Adicionales"
    ui::DBNavigator* dbnDescuento = nullptr;
    QToolButton* tbtNuevoConcepto = nullptr;
    QToolButton* tbtBorrarConcepto = nullptr;
    QListWidget* clbConceptos = nullptr; // "Conceptos a Aplicar"
    QLabel* lblConceptos = nullptr;
    QToolButton* tbtEfectos = nullptr; // "Efectos Recibidos"
    ui::DBNumEdit* nedTotalCartera = nullptr;
    ui::DBNumEdit* nedVlrNeto = nullptr;
    // Their captions: the display labels each voucher kind gives the totals.
    QLabel* lblTotalCartera = nullptr;
    QLabel* lblVlrNeto = nullptr;

    // --- Receipt state -----------------------------------------------------------
    bool ReceiptInProgress = false;
    bool FPaymentLinePosted = false;
    bool FConceptLinesEntered = false;
    bool FAutoConceptsInserted = false;
    bool FPostRunning = false;
    bool FInstrumentsShown = false;
    // A descendant that takes lines of value zero (none here).
    bool FAllowZeroLine = false;
    ReceiptAmounts FAmounts;
    std::vector<ReceiptConcept> FConcepts;
    std::list<TRegDetalle> FAppliedDocuments;
    TRegDetalle* FCurrentApplied = nullptr;
    // The last descriptions posted on each grid, for the whole run.
    static QString FLastPaymentDescription;
    static QString FLastConceptDescription;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblMaestroAfterDelete(data::Dataset& dataset) override;
    void tblMaestroCalcFields(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterCancel(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void dbgDetalleEditButtonClick() override;
    // The print button: the receipt in the format the user chooses.
    void tbtImprimirClick() override;

    // Shows the instruments dialog for the net value; true when it ended with
    // the receipt balanced. A test descendant may stand in for it.
    virtual bool OpenReceiptInstruments(double netValue);
    // Picks the open document of the customer for the payment line.
    void pickAppliedDocument();
    // Asks, while the account asks for it, the third party, analysis code and
    // cost centre of the line; false (after the message) when a look-up has
    // nothing to offer.
    bool askLineRequirements();
    // A payment line passes the payment line's checks; false after the
    // message.
    bool paymentLinePasses();
    // The header's customer or supplier (CLPRDCT) while a new header takes
    // one; nullptr otherwise (its search button shows only then).
    data::Field* editableHeaderParty() const;
    // The search of the header's party (the customer's or the supplier's):
    // parties refreshed (rows other users added count), the code chosen
    // written into CLPRDCT and the keyboard back on its edit.
    void searchHeaderParty(data::Table* parties, data::DataSource* source, const QString& codeField,
                           const QString& nameField, const QString& caption, QWidget* edit);
    // F4 on the party's edit while its button shows runs the search; true
    // when the key was taken.
    bool headerPartyKey(QKeyEvent* event, QWidget* edit, QWidget* button, const std::function<void()>& search);
    // The applied document of the current payment line becomes current and
    // the check list shows its marks.
    void selectAppliedDocumentOfLine();
    void showMarks();
    void conceptItemChanged(QListWidgetItem* item);
    // The concept whose text is the item's adds the applied document's
    // payment to its base.
    void AccumulateConceptBase(int position, const TRegDetalle& applied);
    bool lineIsConcept() const { return m_enteringConcept; }
    // The line being saved or deleted, as its unit of work planned it.
    const ReceiptLinePlan& LinePlan() const { return m_linePlan; }
    // The kind of concepts the check list offers: "R" on receipts, "C" on
    // payment vouchers (whose constructor filters tblImpuesto the same way).
    QString FConceptKind = QStringLiteral("R");

private:
    void buildReceiptPanel();
    // The plan of the current line's save (Add) or delete (Remove).
    ReceiptLinePlan planLine(bool asConcept, PostingSign sign) const;
    // The "Valor" column of each grid: the line's own field for a line being
    // entered, its calculated value otherwise.
    void showValueColumns(bool entering);
    static void setValueColumnField(ui::DBGrid* grid, const QString& field);

    bool m_enteringConcept = false;
    bool m_deletingConcept = false;
    bool m_headerInserting = false;
    bool m_showingMarks = false;
    // The field the concept grid's "Valor" edits: the debit unless the
    // concept picked by hand goes to the credit.
    QString m_conceptValueField = QStringLiteral("VRDBMVK");
    // Between the insert's checks and its new row: the "Valor" columns are
    // already bound for entering.
    bool m_valueColumnsEntering = false;
    // The line being saved or deleted, planned by the receipt rules before
    // its unit of work: read by the posting and header hooks inside the
    // unit, and by the applied documents once it has committed. Between a
    // line's start and its save it holds the document the line was picked
    // from.
    ReceiptLinePlan m_linePlan;
    // The line being deleted went through the payment grid.
    bool m_deletedWasPayment = false;
};

} // namespace zav
