#pragma once
// The base window of every sales document (invoices of every kind, customer
// orders, remissions, sales returns): a header and its lines on the document
// base LineDocumentForm, the document's rules in the one sales-document core
// of the window's kind (sales/rules/SalesDocument and its kinds), made by the
// kind window (MakeDocument) and called inside the window's units of work,
// so the window runs the same code as a batch or a test. A kind window names
// its tables (before Create), its columns and controls, and what only a
// window does (searches, pickers, prints); every check and posting of a
// line or of the document is its core's.
//
// Units of work:
//  - a line save: a header still being entered is written first, with its
//    number (the core's NumberHeader), then the line completed and checked
//    by the core (CompleteLine), its row, and what the row moves
//    (LineWritten). A refused line leaves the header being entered as typed;
//  - a line delete: what the line moved given back (LineLeaving), the row,
//    and the row stamped (LineLeft);
//  - a header saved alone, with its number;
//  - the confirmed save (ConfirmedSave): the core's posting of the whole
//    document, with what a descendant adds to it (ConfirmedSaveWrites);
//  - a document delete: the core's rows of the document, its number given
//    back and the header row.
//
// The header's controls are the invoice header's (source, prefix, number,
// customer, order, dates, representative, zone, payment form); under them
// the pages "Artículos" (the lines and their running totals), "Envio" (ship
// to, carrier and tariff), "Cartera" (the instalment plan) and "Notas"; the
// kinds with additional concepts add "Miscelaneos" (buildConceptsPage).
#include "frame/forms/LineDocumentForm.h"
#include "frame/posting/HistoryPosting.h"
#include "sales/documents/SalesDocumentPrint.h"
#include "sales/rules/SalesDocument.h"

#include <QStringList>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QTabWidget;
class QToolButton;

namespace zav::data {
class Query;
}

namespace zav::ui {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class InstalmentPanel;
class TfmEditMemo;
struct PostingContext;

// A field of a sales dataset by name: its text trimmed, its number (0 when
// empty), a value set; nothing when the dataset has no such field.
QString factText(const data::Dataset& dataset, const char* field);
double factNumber(const data::Dataset& dataset, const char* field);
void factSet(data::Dataset& dataset, const char* field, const QVariant& value);

class TfmNotaFact : public LineDocumentForm
{
    Q_OBJECT
public:
    explicit TfmNotaFact(QWidget* owner = nullptr);
    ~TfmNotaFact() override;

    // --- What the window shows and prints -------------------------------------------
    // The core's running totals read again from the header, and shown.
    void LoadDocumentTotals();
    // The totals panel: the running totals with the line being entered.
    virtual void ShowRunningTotals();
    virtual void PrintDocumentStandard() {}
    // A format designed in the report library ("Normal" or "Agrupado").
    virtual void PrintDocumentFormat();

    // --- The document base's operations, on the core -----------------------------
    void TakeNumberOnInsert(QVariantList& values) override;
    void ReleaseNumberOnDelete() override;
    // A header being entered is written with the line; the core completes
    // the line (CompleteLine) and, once its row is written, what it moves
    // (LineWritten).
    void PostDetailLine() override;
    // A line leaving: the core's LineLeaving, and after its row LineLeft.
    void UnpostDetailLine() override;
    void UpdateHeaderTotals() override;
    bool DeleteAllDetailLines() override;

    // --- Other operations -----------------------------------------------------------
    // The confirmed save: the whole document posted in one unit, with
    // ConfirmedSaveWrites; false (told) when refused. post runs the core's
    // save with what the window adds to its unit.
    using ConfirmedPost = std::function<SalesOutcome(const std::function<void()>& alsoInUnit)>;
    bool ConfirmedSave(const ConfirmedPost& post);
    bool ConfirmedSave(const SalesPostingSwitches& switches);
    // Detail, then header, read again.
    void RefreshDocument();
    // The notes editor of the current line's two notes (NOTAS, NOTAS_2).
    void EditLineNotes();
    // The pre-printed stationery of the document, as the print button's
    // choice prints it.
    void PrintPreprintedInvoice(TrptFacMva::Model model);
    // The number warning of the number edit: the number the typed series
    // would take is in use already (errors ignored).
    void dedNumberExit();

    SalesDocument& document() const;
    // The core is made (the window was created).
    bool hasDocument() const { return m_document != nullptr; }
    // The session month's price of the item in the price list of the
    // header's customer; invalid when the customer has no list or the list
    // no such item.
    QVariant CustomerListPrice(const QString& item) const;

    // --- What the invoice kinds share --------------------------------------------
    // The invoice is being entered in this window: its lines, concepts and
    // instalments may still change.
    bool newInvoice() const;
    // The page "Miscelaneos" of the additional concepts ("CONCEPTOS
    // ADICIONALES"), typed in place in its grid: a new row's code (F4 or
    // the cell's button picks it) proposes the concept's base and value, a
    // base typed gives the value, and leaving the row saves it with the
    // header's totals in one unit. Only the invoice being entered takes
    // concepts; a saved one is deleted, not changed. A kind with concepts
    // builds it in its constructor.
    void buildConceptsPage();
    // The current concept deleted with its share of the header's totals.
    void DeleteConcept();
    // The code of the row being entered, from the additional concepts' list.
    void PickConcept();
    // The additional concepts' list ("Seleccione concepto a aplicar"): the
    // code chosen, empty when the list was left.
    QString ChooseConceptCode();
    // The standard invoice print of the invoice shown, with the texts of
    // the invoicing parameters and the lead text above its lines (as the
    // print choice says: a preview, or printed at once).
    void PrintStandardInvoice(const ParametrosFact& texts, const QString& lead);
    SalesDocumentPrint& printer() { return m_print; }
    // The numbering kind of the header's source ("0" manual, "1" monthly,
    // "2" yearly); empty when there is none.
    QString TipoCons() const;
    // The number's edit takes the series digit alone only while a new
    // document is typed from a source numbered by counter (numbering as
    // TipoCons gives it); a stored document shows its whole number.
    void FitNumberWidth(const QString& numbering);
    // The stock-history columns of the balance after the session month.
    const QString& unitsBalanceField() const { return FUnitsBalanceField; }
    const QString& valueBalanceField() const { return FValueBalanceField; }

    // --- Components (names are part of the interface) ------------------------------
    data::Table* TblFuentes = nullptr;
    data::Table* TblClientes = nullptr;
    data::Table* TblArticulo = nullptr;
    data::Table* TblVendedor = nullptr;
    data::Table* TblZonas = nullptr;
    data::Table* TblCredLine = nullptr;
    data::Table* TblBdgas = nullptr;
    data::Table* tblPaiva = nullptr;
    data::Table* TblConcAdi = nullptr;
    data::Table* TblCartera = nullptr;
    data::Table* TblTercero = nullptr;
    data::Table* TblAnalisis = nullptr;
    data::Table* TblCcosto = nullptr;
    data::Table* tblCarrier = nullptr;
    data::Table* tblTarifas = nullptr;
    data::Table* tblCiudad = nullptr;
    data::Query* tblregdoc = nullptr;
    data::DataSource* dtsFuentes = nullptr;
    data::DataSource* dtsVendedor = nullptr;
    data::DataSource* dtsZonas = nullptr;
    data::DataSource* dtsCredLine = nullptr;
    data::DataSource* dtsConcAdi = nullptr;
    data::DataSource* dtsCarrier = nullptr;

    QToolButton* ToolButton1 = nullptr; // "Anular  Factura"
    QToolButton* ToolButton3 = nullptr; // "Impresión Directa", shown by the kinds
    ui::DBEdit* dedFnte = nullptr;
    QToolButton* bbSrchFnte = nullptr;
    ui::DBEdit* dedPref = nullptr;
    ui::DBEdit* dedNumber = nullptr;
    ui::DBEdit* dedCust = nullptr;
    QToolButton* sbSrchCus = nullptr;
    ui::DBEdit* dedCusName = nullptr;
    ui::DBEdit* dedOrderNo = nullptr;
    ui::DBDateEdit* ddFPedido = nullptr;
    ui::DBEdit* dedCustOrd = nullptr;
    ui::DBDateEdit* ddFCusOrd = nullptr;
    ui::DBLookupComboBox* dblcbSRep = nullptr;
    ui::DBLookupComboBox* dblcbZone = nullptr;
    ui::DBDateEdit* ddFecha = nullptr;
    ui::DBLookupComboBox* dblcbPago = nullptr;
    QLabel* LblAnulada = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    QWidget* tbsArticulos = nullptr;
    QWidget* tbsEnvio = nullptr;
    QWidget* tbsCartera = nullptr;
    QWidget* tbsNotas = nullptr;
    QLabel* lblSubTotal = nullptr;
    QLabel* lblDescto = nullptr;
    QLabel* lblIva = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblUtil = nullptr;
    QLabel* lblPeso = nullptr; // the weight, in the kinds that show it (showWeight)
    ui::DBEdit* dedShipName = nullptr;
    ui::DBEdit* dedShipAddress = nullptr;
    ui::DBLookupComboBox* dblcbCarrier = nullptr;
    ui::DBEdit* dedCarrierCity = nullptr;
    ui::DBComboBox* dcbTarifa = nullptr;
    InstalmentPanel* pnlCartera = nullptr;
    ui::DBMemo* dbmNotas = nullptr;
    // The concepts page, when the kind has one.
    data::Table* TblConceptos = nullptr; // the invoice concepts of the concept master
    QWidget* tbsMiscelaneos = nullptr;
    ui::DBGrid* dbgConceptos = nullptr;
    ui::DBNavigator* dbnConceptos = nullptr;
    // The stock of the current line's item in each warehouse, in the kinds
    // that show it (buildStockGrid).
    data::Table* TblExistencias = nullptr;
    data::DataSource* dtsExistencias = nullptr;
    data::DataSource* dtsArticulo = nullptr; // the item search's cursor
    ui::DBGrid* dbgExistencias = nullptr;

    // --- State (as the kinds read and set it) --------------------------------------
    // 1: a header marked annulled shows so and refuses edit and delete.
    int FShowAnnulState = 1;
    // The header was put in edit with the navigator's edit button.
    bool FEditingHeader = false;
    // A kind's own text list, cleared with each new document.
    QStringList FList;
    double FOverdueBalance = 0;
    double FCreditLineBalance = 0;
    double FInstalmentsTotal = 0;
    QString FDocumentNumber;

protected:
    void FormCreate() override;
    void FormShow() override;
    bool FormClose() override;
    bool FormKeyDown(QKeyEvent* event) override;
    // Enter stops at the lines' notes too: read-only in the grid, they are
    // typed in their own editor, which F4 opens there.
    bool EnterStopsAt(const QTableView* grid, int column) const override;
    void tbtImprimirClick() override;

    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    // Runs `handler` after whatever the field's change already runs (the
    // base's own steps stay first); a field the table lacks is left alone.
    static void ChainFieldChange(data::Dataset& dataset, const char* name, const std::function<void()>& handler);
    // The header's city and carrier, once changed, look their carrier up
    // again (CDGOTRPChange).
    void WatchCarriers(data::Dataset& dataset);
    // Every kind's header: a customer chosen gives the payment form one of
    // his credit lines (the one it has when it is his, else his first;
    // unless customerGivesPaymentForm is off); the payment form gives its
    // kind (TIPOLIN) and, with the date, the due date (VCTOMFC) of the kinds
    // that keep one.
    void HeaderTermsChange(data::Field* field);
    // Off for a return: its payment form is the one the person picks among
    // the customer's lines, a credit one asking for the receivables it
    // settles.
    bool customerGivesPaymentForm = true;
    // The header's captions that read as a pair's first text take its
    // second, each caption by the text the base gave it; an empty second
    // hides the caption.
    void RenameCaptions(std::initializer_list<std::pair<const char*, const char*>> names);
    // The grid's columns at these places take what is typed in capitals.
    void UpperCaseColumns(std::initializer_list<int> columns);
    // The lines' calculated values at the grid's end, read-only: subtotal,
    // discount, VAT, total and profit.
    void AddLineValueColumns();
    // A button of the header panel (caption "..." for a search), hint its
    // tooltip, click run as a command. It takes no focus: the keyboard
    // walks the header's boxes alone.
    QToolButton* HeaderButton(const char* name, const QString& hint, const std::function<void()>& click,
                              const QString& caption = QStringLiteral("..."));
    // A key of the instalment plan (Ctrl+I, Ctrl+U, Ctrl+D), which a
    // document without one leaves to the line form's own handling.
    static bool IsInstalmentKey(const QKeyEvent* event);
    // The stored lines of the invoice shown (none while the table is closed
    // or has no header).
    int lineCount() const;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    // A document is stored with its first line (PostDetailLine), never
    // alone: whether the header shown is being entered and no line's unit
    // is writing it, so that a save of it now would store it alone.
    bool headerAwaitsFirstLine() const;
    // The guard of every save of the header: refused (false), with the
    // core's WithoutLinesMessage, while the header awaits its first line.
    bool headerMayBeStored();
    // Any post of a header being entered other than its line's (a move, a
    // search, a tab's change) passes the guard.
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    // The header being entered comes back as typed after its line's unit
    // failed: its insert and new record are not a new document's.
    bool restoringHeader() const { return m_restoringHeader; }
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    virtual void tblMaestroBeforeCancel(data::Dataset& dataset);
    virtual void tblMaestroAfterScroll(data::Dataset& dataset);
    void dtsMaestroDataChange() override;
    virtual void dtsMaestroStateChange();
    // The source's change (a key field's) sets the prefix and the number's length.
    void LlaveChange(data::Field& sender) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    virtual void FNTEFACChange(data::Field& sender);
    virtual void CDGOTRPChange(data::Field& sender);

    // The figures every kind refuses where they are typed (the discount
    // percent), whatever the kind adds to the line's fields.
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    // A line goes only when the core's CanChangeDetail allows it (what it
    // says is told); a refusal without words is the closed document's.
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    virtual void tblDetalleAfterCancel(data::Dataset& dataset);
    // The navigator's post of the header: a line being entered is saved
    // first, or dropped ("Grabar cambios en el detalle?").
    virtual bool DBNavigator1BeforeAction(int button);
    virtual void ToolButton1Click();
    virtual void ToolButton3Click();
    void sbSrchCusClick();
    void bbSrchFnteClick();


    // The small grid of the current line's item's stock in each warehouse
    // ("BODEGA", "EXISTENCIA" at the session month's close): a kind builds
    // it on parent in its constructor, places dbgExistencias, and opens it
    // after the base's FormCreate with openStockGrid.
    void buildStockGrid(QWidget* parent);
    void openStockGrid();
    // An item search (with dtsArticulo as the dialog's cursor) during which
    // the stock grid follows the item under that cursor; it shows the
    // line's item again afterwards.
    void searchItemWithStock(const std::function<void()>& search);

    // A new line of the document being entered: refused (told, and
    // aborted) when it is not being entered or its core refuses the line
    // (LineSaveRefusal: concepts or instalments saved on it).
    void CheckDocumentTakesLine();
    // The weight beside the totals (lblPeso).
    void showWeight();

    // The concept grid's row (buildConceptsPage): added only to the invoice
    // being entered once it has lines, its code checked where it is typed,
    // its base and value shown as typed, saved with the header's totals.
    virtual void ConceptBeforeInsert();
    virtual void ConceptNewRecord(data::Dataset& dataset);
    virtual void ConceptCodeValidate(data::Field& field);
    virtual void ConceptBeforePost(data::Dataset& dataset);
    virtual void ConceptAfterPost();

    // The core of the window's kind, over the window's tables (its header,
    // lines and, for a kind with concepts, the concepts), made as the window
    // is created.
    virtual std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) = 0;
    // What a descendant writes inside the confirmed save's unit (after the
    // posting); nothing in the base.
    virtual void ConfirmedSaveWrites(const PostingContext& context) { Q_UNUSED(context) }
    // Right after the confirmed save's unit ended: committed or not. A
    // descendant whose writes in the unit reach another store settles them
    // here; nothing in the base.
    virtual void ConfirmedSaveEnded(bool committed) { Q_UNUSED(committed) }

    QString FUnitsBalanceField;
    QString FValueBalanceField;

private:
    void buildHeaderPanel();
    void buildPages();
    // Labels the header's fields after their captions (see the .cpp).
    void LabelHeaderFields();
    // One column of the totals under the lines: its caption over its figure.
    void addTotalsColumn(QGridLayout& totals, int column, const QString& caption, QLabel* figure);
    void showAnnulState();
    void fillTariffs();
    void restoreHeaderBeingEntered();
    // The row being entered shows what its code and base take.
    void ConceptFill();
    QVariant typedConceptBase() const;
    void fillConceptRow(const SalesConcept& entry);

    std::unique_ptr<SalesDocument> m_document;
    SalesDocumentPrint m_print;
    std::unique_ptr<TfmEditMemo> m_memoEditor;
    // The header being entered, as typed, while a line's unit writes it.
    QVariantList m_typedHeader;
    bool m_headerWrittenByLine = false;
    // What the current line's unit is doing to the line, and the row a
    // delete took (stamped once it is gone).
    enum class LineStep
    {
        None,
        Writing,
        Leaving,
    };
    LineStep m_lineStep = LineStep::None;
    qint64 m_leavingLine = 0;
    bool m_restoringHeader = false;
    SalesConcept m_concept;     // the concept row being saved
    QString m_conceptCode;      // the code the row's base was proposed for
    bool m_fillingConcept = false;
};

} // namespace zav
