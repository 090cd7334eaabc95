#pragma once
// The core of every sales document (invoices of every kind, customer
// orders, remissions, sales returns), free of widgets: its header, lines,
// additional concepts, instalment plan and journal, with the virtual
// operations each kind of document overrides. Each kind is a class of its
// own (InventoryInvoice, ConsignmentInvoice, RemissionInvoice,
// ServiceInvoiceDocument, RemissionDocument, SalesReturnDocument,
// CustomerOrderDocument); the sales-document window makes the one of its
// kind and calls its steps inside the window's units of work, and batches,
// imports and tests run the whole units below on the same class, so both
// run the same code. What only a person can give (a dimension picked, a
// yes or no, a message read) comes through SalesPrompts.
//
// A document is written in these units of work, each committed whole or
// rolled back whole:
//  - a line save, with the header and the number the first line takes (and
//    the customer order of a document that makes its own);
//  - an additional concept, saved or deleted with the header totals;
//  - the confirmed save: every line's stock and cost, the journal lines with
//    their history postings, the voucher header, the customer's receivable
//    documents, the withholdings and the customer's statistics;
//  - a delete, and an annulment.
// A document is posted once its voucher header exists: deleting or
// annulling an unposted document gives back its number and what its line
// saves wrote, and never touches stock, statistics or a journal it never
// posted.
//
// The journal lines of the confirmed save are planned before its unit
// opens, so that what their accounts demand (a third party, an analysis
// code, a cost centre) is asked for then; inside the unit the plan is made
// again from what is stored, and a demand left without an answer refuses the
// save with nothing written.
//
// Posting follows the contract of frame/posting/HistoryPosting.h. What the
// core refuses comes back in the outcome of its units as the Spanish text
// the window shows; nothing here shows a dialog or asks the user.
#include "frame/data/ParametrosFact.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/PostingContext.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/SalesLineStock.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zav {

class StockDocument;
class VoucherPosting;
struct LineAccount;
struct VoucherLine;

// DESCDCT of an invoice's voucher (each kind names its own).
inline const QString kSalesVoucherDescription = QStringLiteral("FACTURA DE VENTA");
// DETFAC of an annulled document: the window shows "ANULADA" for it.
inline const QString kAnnulledMark = QStringLiteral("Anulado");
// BENEDCT of an annulled voucher.
inline const QString kAnnulledVoucherMark = QStringLiteral("ANULADO");

inline const QString kPostingFailure = QStringLiteral("Error Creando Transaccion");
inline const QString kConsumptionTaxFailure = QStringLiteral("Error Creando Transaccion de impuesto al consumo");
inline const QString kConsumptionTaxDescription = QStringLiteral("Impuesto al Consumo");
inline const QString kDeleteConceptsFailure = QStringLiteral("Error borrando los registros de Conceptos Adicionales");
inline const QString kAnnulLinesFailure = QStringLiteral("Error Anulando los registros del detalle");
inline const QString kAnnulConceptsFailure = QStringLiteral("Error Anulando los registros de Conceptos Adicionales");
inline const QString kOrderNumberFailure = QString::fromUtf8("Error generando número de pedido");
inline const QString kOrderExistsMessage = QStringLiteral("Pedido existente, Favor revisar el consecutivo de pedidos");
inline const QString kAlreadyAnnulledMessage = QString::fromUtf8("El documento ya está anulado");
inline const QString kOrderSourceMissingMessage = QStringLiteral("Fuente No. \"21\" de pedidos inexistente");
inline const QString kOrderSourceCounterMissingMessage =
    QString::fromUtf8("No Existe histórico de consecutivo fuente de pedidos para el mes");
// The concepts of a document.
inline const QString kConceptWhileLineMessage = QStringLiteral("Esta adicionando un artículo");
inline const QString kConceptWithoutNumberMessage = QString::fromUtf8("Factura sin número asignado");
inline const QString kConceptWithoutLinesMessage = QString::fromUtf8("Factura sin artículos grabados");
inline const QString kConceptUnknownMessage = QString::fromUtf8("Código concepto inexistente");
inline const QString kDocumentClosedMessage = QStringLiteral("Factura existente no puede ser modificada");
// A document stored with its first line, never alone.
inline const QString kInvoiceWithoutLinesMessage = QString::fromUtf8("Factura sin Artículos no puede ser grabada");
// A document whose lines all come to nothing: its voucher would have no line.
inline const QString kDocumentWithoutValueMessage = QStringLiteral("Factura sin valor no puede ser grabada");
// A line's discount is a share of its gross: outside 0..100 it would turn
// the line's net, its VAT and the document's total upside down (a code or a
// date typed into the cell).
inline const QString kDiscountOutOfRangeMessage =
    QString::fromUtf8("El porcentaje de descuento debe estar entre 0 y 100");
// The refusal of a line's discount percent (empty when it is taken).
QString DiscountPercentRefusal(double percent);
// A document without a customer order writes one of its own, when the
// person agrees.
inline const QString kOwnOrderQuestion = QString::fromUtf8("Se generará el número de pedido automáticamente ");

// The tables and the few field names that tell one kind of sales document
// from another.
struct SalesKind
{
    QString headerTable = QStringLiteral("TBLFACCB");
    QString lineTable = QStringLiteral("TBLFACIT");
    QString conceptTable = QStringLiteral("TBLFACAD"); // empty: the kind has no concepts
    QString headerIndex = QStringLiteral("FACTURA");
    // The header's key (source, prefix, number), also the lines' and concepts'.
    QStringList keyFields{QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC")};
    // The line's warehouse and unit cost.
    QString warehouseField = QStringLiteral("BODEFAC");
    QString unitCostField = QStringLiteral("COSTFAC");
    // The line's customer order and its sequence within the order.
    QString orderField = QStringLiteral("NPEDFAC");
    QString sequenceField = QStringLiteral("SEQUFAC");
    // The line's discount percent.
    QString discountField = QStringLiteral("PDESFAC");
    // ORITMVK of the stock journal line a line's reversal looks for.
    QString stockOrigin = kSalesInvoiceOrigin;
    // The header's customer order (the return names it PEDIDO).
    QString headerOrderField = QStringLiteral("PEDIPDC");
    // Who deleted a line and when, stamped on its deleted row (none when
    // empty).
    QString deletedUserField = QStringLiteral("USERFAC");
    QString deletedDateField = QStringLiteral("FECHFAC");
    // The VAT of a debit concept is counted negative (the inventory invoice).
    bool negateDebitConceptVat = false;
    // The header's gross, discount and VAT totals: the document's total is
    // gross - discount + VAT.
    QStringList totalFields{QStringLiteral("SUBTFAC"), QStringLiteral("VTDSFAC"), QStringLiteral("VTIVFAC")};
    // The header stays in edit while the document is entered (the return):
    // the totals a concept moves change its buffer and are saved with it.
    bool headerHeldInEdit = false;
    // The concepts' base stays the gross as it stood at the first concept;
    // otherwise a concept bearing VAT widens it for the next ones.
    bool conceptBaseFixed = false;
    // A line names the order line it bills itself (NPEDFAC, SEQUFAC), which
    // may be of another order than the header's: the consignment invoice.
    bool lineKeepsOrder = false;
    // The stock by item and warehouse the lines leave, when it is not the
    // warehouse's own (TBLINVHB, or the account's row for an item costed by
    // account): the cost of a line is read from its (item, warehouse) row
    // there, whatever the item's costing (the goods customers hold on
    // consignment, TBLINVMC).
    QString lineStockTable;
    // DESCDCT of the document's voucher header: what the journal calls it.
    QString voucherDescription = kSalesVoucherDescription;

    static SalesKind Invoice() { return {}; }
    // Whether the header is an invoice header: its date dates every journal
    // line and its exchange rate converts them.
    bool invoiceHeader() const { return headerTable.compare(QLatin1String("TBLFACCB"), Qt::CaseInsensitive) == 0; }
};

// Which kinds of lines a confirmed save posts.
struct SalesPostingSwitches
{
    bool postStock = true;
    bool postServiceLines = false;
    QString zone; // completes the general accounts
    bool withholdIca = false;
    bool withholdVat = false;
    bool selfWithhold = false;
    bool postConcepts = true;
    bool postCustomer = true;
    bool postDiscount = true;
    bool postVat = true;
    bool postSales = true;
    bool postCost = true;

    // The inventory and consignment invoices: stock on, service lines off,
    // the inventory flags of the three withholdings, every kind of line.
    static SalesPostingSwitches InventoryInvoice(const QString& zone, const ParametrosFact& params);
};

// What a unit of the core did: done, or refused with the messages the
// window shows (none when it was told already).
struct SalesOutcome
{
    bool done = true;
    QStringList messages;
    explicit operator bool() const { return done; }
};

// One journal line of a sales document, as written into TBLKONTR.
struct SalesJournalLine
{
    // Names the line within its document whatever its amount, so what was
    // chosen for it before the save finds it again in the save.
    QString slot;
    QString account;     // CDGOCTA
    QString item;        // CDGOINT: the item, the customer on customer lines
    QString description; // DESCMVK
    QString customerKey; // the customer's NIT, to look up NITBMVK and BENEMVK
    QString warehouse;   // BODEMVI
    QString order;       // NPEDMVI
    QString counterpart; // CDCPMVI
    QString sequence;    // NUCJMVK: the order line's sequence on stock lines
    QDate date;
    double debit = 0;
    double credit = 0;
    double quantityOut = 0;
    double quantityIn = 0; // CANEMVI: goods a return brings back
    double salePrice = 0;
    double vatPercent = 0;
    double discountPercent = 0;
    // Written while the journal is converted by the exchange rate.
    bool converted = false;
    // Filled as the line is completed.
    QString thirdParty, thirdPartyName, analysis, costCentre;
};

// A demand of a journal line's account still unanswered: its message, and
// the look-up that answers it.
struct DimensionRequest
{
    enum Kind
    {
        ThirdParty,
        Analysis,
        CostCentre,
    };
    Kind kind = ThirdParty;
    QString slot;
    QString account;
    QString message;       // "Cuenta <account> requiere Tercero" ...
    QString title;         // the look-up's caption
    QString table;         // TBLKONTC, TBLANACB, TBLCTOCB
    QStringList fields;    // code and name
    QStringList titles;    // "CODIGO", and the name's title
};
struct JournalDimensions
{
    QString thirdParty, analysis, costCentre;
};
using DimensionAnswers = QHash<QString, JournalDimensions>;
// The window's look-up: the code chosen, empty when none was.
using DimensionPicker = std::function<QString(const DimensionRequest&)>;

// What a rule may need from the person at the window, given by the window;
// a batch or a test gives none. Asked only outside a unit of work.
//  - pickDimension answers a demand of a journal line's account (without
//    it the demand refuses the save);
//  - confirm asks a yes or no (without it nobody is there to decline:
//    the answer is yes);
//  - tell shows what a rule says before it refuses (without it nothing is
//    shown: the refusal itself still comes back).
struct SalesPrompts
{
    DimensionPicker pickDimension;
    std::function<bool(const QString& question)> confirm;
    std::function<void(const QString& text)> tell;
};

// The totals panel of the window.
struct RunningTotalsPanel
{
    double subtotal = 0;
    double discount = 0;
    double vat = 0;
    double total = 0;  // subtotal - discount + VAT
    double margin = 0; // percent
    bool showsMargin = true;
    double weight = 0; // kilograms
};
// What the current line adds to the panel (its calculated fields).
struct LineFigures
{
    double cost = 0;     // VLRCOSTO
    double gross = 0;    // VLRBRUTO
    double discount = 0; // VLRDSCTO
    double vat = 0;      // VLRIVA
};

// One receivable document posting of a customer journal line.
struct CustomerDocumentPosting
{
    QString originSource, originPrefix, originNumber;
    QString account;
    QString customer;
    QString type, prefix, number; // the document
    QString reference;
    double amount = 0;
    double vat = 0;
    QDate dueDate;
    QDate originDate;
    QString costCentre; // ENTIMFC
    PostingSign sign = PostingSign::Add;
};

// One line of an automatic customer order.
struct AutomaticOrderLine
{
    QString order, customer, item, warehouse, sequence;
    QString salesRep, zone, paymentForm, paymentKind;
    QString shipToName, shipToAddress;
    QString insurance, delivery, freight, dispatch;
    double ordered = 0;
    double dispatched = 0;
    double unitPrice = 0;
    double discountPercent = 0;
    double vatPercent = 0;
    QDate date;
    // The document line's own amounts, when it has them: the order carries
    // them as they are (else they are worked out as a line's are).
    bool amountsGiven = false;
    double gross = 0, discount = 0, vat = 0;
};

// The accounts of a sales line and how its item is costed.
struct SalesLineAccounts
{
    QString inventory;   // Cta_Inv
    QString cost;        // Cta_Costo
    QString sales;       // Cta_Ventas
    QString discount;    // Cta_Descto
    QString vat;         // Cta_Iva
    QString consumption; // Cta_Consumo
    bool globalCost = false; // TipoCosto (TPCSMIN)
    QString group;           // CDGOPAR
};

// Tables a window gives (its components, positioned by the window); the
// others are the core's own, positioned by Open().
struct SalesDocumentTables
{
    data::Table* header = nullptr;
    data::Table* lines = nullptr;
    data::Table* concepts = nullptr;
    data::Table* journal = nullptr;
};

// An additional concept as a document takes it: the master's account,
// side and VAT, the base and the value worked out from it. refusal tells why
// it cannot be taken (unknown code, no account).
struct SalesConcept
{
    bool found = false;
    QString refusal;
    QString code;
    QString account;
    QString side;
    QString printing;
    QString vatCode;
    bool credit = false;
    bool bearsVat = false;
    double percent = 0;
    double vatPercent = 0;
    double base = 0;
    double value = 0;
    double vat = 0;
};

class SalesDocument
{
public:
    using Tables = SalesDocumentTables;

    explicit SalesDocument(data::Connection* connection, const SalesKind& kind = SalesKind::Invoice(),
                           const Tables& tables = {});
    virtual ~SalesDocument();
    SalesDocument(const SalesDocument&) = delete;
    SalesDocument& operator=(const SalesDocument&) = delete;

    const SalesKind& kind() const { return m_kind; }
    data::Connection* connection() const { return m_connection; }
    data::Table& header() const { return *m_header; }
    data::Table& lines() const { return *m_lines; }
    data::Table* concepts() const { return m_concepts; }
    data::Table& journal() const { return *m_journal; }
    StockDocument& stock() const { return *m_stock; }
    VoucherPosting& ledger() const;

    // --- State of the document being entered --------------------------------------
    ParametrosFact params;          // the window's invoicing parameters
    SalesPrompts prompts;           // what the person at the window answers
    bool documentOpen = false;      // being entered: its lines, concepts and instalments may change
    bool autoOrder = false;         // its lines write an automatic customer order
    int ordersSeries = 0;           // series digit of the automatic order numbers
    bool postsVoucher = true;       // delete and annul act on the journal too
    bool editingHeader = false;     // the header was put in edit by the user: no receivable posting
    bool confirmLineDelete = true;
    bool deletingLines = false;
    bool deleting = false;
    bool detailEditAllowed = false;
    bool linesSaved = false;        // a line was saved in this window
    bool conceptsChanged = false;
    double conceptBase = 0;
    double conceptSubtotal = 0;
    double runningCost = 0, runningWeight = 0, runningSubtotal = 0, runningDiscount = 0, runningVat = 0,
           runningMargin = 0;
    QString orderNumber;            // the header's PEDIPDC
    QString chosenCostCentre;
    double lineConsumptionTax = 0;
    // The instalment plan and the number of instalments typed ("Total Cuotas").
    Instalments::Grid instalments;
    int instalmentCount = 0;
    QChar decimalSeparator = QLatin1Char('.');

    // --- The document ----------------------------------------------------------------
    // The cost the confirmed save's journal read for the line about to leave
    // stock, given once to the line's stock posting (none outside a save).
    std::optional<double> TakePreparedCost() { return std::exchange(m_preparedCost, std::nullopt); }

    // Positions the core's own tables on the stored document (a kind keyed
    // by one field, by the first value); false when there is no such header.
    bool Open(const QString& source, const QString& prefix, const QString& number);
    // A new document whose header holds values as typed; the number holds
    // the series digit when the source numbers by counter. It is stored with
    // its first line.
    void NewDocument(const QVariantMap& headerValues);
    bool headerPending() const { return m_pendingHeader; }
    // The key of the document shown.
    QString source() const;
    QString prefix() const;
    QString number() const;
    // Posted: its voucher header exists.
    bool IsPosted() const;
    // A header field as typed or stored; the customer's receivable account
    // (CtaCliente); the document's total (SUBTFAC - VTDSFAC + VTIVFAC).
    QVariant HeaderValue(const QString& field) const;
    QString CustomerAccount() const { return customerAccount(); }
    double DocumentTotal() const;

    // --- Whole units ---------------------------------------------------------------
    // A line as typed (field values; the amounts are worked out when not
    // given), with the header and its number when it is the first: the
    // kind's refusal before the unit (LineSaveRefusal), then in one unit the
    // header, CompleteLine, the row and LineWritten.
    SalesOutcome SaveLine(const QVariantMap& values, const PostingContext& context);
    // Deletes the current line: CanChangeDetail, LineLeaving, the row,
    // LineLeft.
    SalesOutcome DeleteLine(const PostingContext& context);
    // An additional concept by its code; base given: the concept's base as
    // typed (else the base the concept takes).
    SalesOutcome SaveConcept(const QString& code, const PostingContext& context, const QVariant& base = {});
    // The steps of SaveConcept, for a window whose concept grid writes the
    // row itself: whether a concept may be added now (empty: yes); what a
    // concept code takes on this document (base as in SaveConcept); the
    // row being inserted filled from it; inside the row's unit after its
    // write, the header's totals; after the unit, the running figures.
    QString ConceptRefusal() const;
    SalesConcept ConceptOf(const QString& code, const PostingContext& context, const QVariant& base = {});
    void FillConceptRow(const SalesConcept& entry, const PostingContext& context);
    void ConceptWritten(const SalesConcept& entry, const PostingContext& context);
    void ConceptSaved(const SalesConcept& entry);
    SalesOutcome DeleteConcept(const PostingContext& context);
    // The confirmed save. picker answers what the journal's accounts
    // demand; without one such a demand refuses the save.
    // alsoInUnit, when given, runs after the posting inside the same unit
    // (what a window adds to the save: its own rows).
    SalesOutcome PostDocument(const SalesPostingSwitches& switches, const PostingContext& context,
                              const DimensionPicker& picker = {}, const std::function<void()>& alsoInUnit = {});
    // The confirmed save of a kind whose header stays in edit while its
    // lines are entered (the remission, the return). Before any unit: the
    // refusal of a document without lines or posted already, then the
    // journal planned (PlanHeldJournal) and what its accounts demand asked
    // (picker, else prompts.pickDimension). Then one unit: the kind's
    // posting with writeHeader, the write of the header row the window
    // holds in edit (none for a batch), all of it or nothing.
    SalesOutcome PostHeldDocument(const PostingContext& context, const std::function<void()>& writeHeader = {},
                                  const DimensionPicker& picker = {});
    SalesOutcome DeleteDocument(const PostingContext& context);
    SalesOutcome AnnulDocument(const PostingContext& context);
    // A delete or an annulment of the document as the person asks for it:
    // DeleteRefusal first, then DeleteDocument or AnnulDocument.
    virtual SalesOutcome Delete(const PostingContext& context);
    virtual SalesOutcome Annul(const PostingContext& context);
    // Why the stored document shown may be neither deleted nor annulled
    // (empty when it may); asked before anything changes.
    virtual QString DeleteRefusal() { return {}; }
    // Whether a document that names no customer order writes its own: asked
    // (prompts.confirm) before its first line; false when the person
    // declined. Without a question nobody declines.
    bool ChooseOwnOrder(const QString& order);

    // --- Steps of a window's units ---------------------------------------------------
    // A window writes the document through its own tables (given as Tables),
    // in its own units of work, with these steps; refusals come as the rules'
    // error (RuleError), told by the window once its unit has rolled back.
    struct NewHeaderKey
    {
        QString prefix;
        QString number;
        QString order; // PEDIPDC: the automatic order's number when one is made
    };
    // The key a new header takes as it is written: its prefix (from the
    // source's numbering when none was typed), its number (a manual number
    // padded, else the counter's next of the typed series digit) and, for a
    // document that writes its own customer order, that order's number.
    NewHeaderKey NumberNewHeader(const QString& source, const QString& typedPrefix, const QString& typedNumber,
                                 const QString& order, const PostingContext& context);
    // The stored header shown: the order and the running totals from it
    // (LoadDocumentTotals).
    virtual void DocumentShown();
    // The rows of a stored document a delete takes, inside the caller's
    // unit: the customer's statistics and the journal when it was posted,
    // its lines and concepts (each reversed); false when a line refused.
    bool DeleteDocumentRows(const PostingContext& context);
    // The warning a new document's number gets when the number its series
    // would take (the source's counter of the period's first month, or of
    // the year) is in use by a voucher of that source and prefix already:
    // "Consecutivo <number> ya existe ...". Empty when it is not, and when
    // anything could not be read (the check never stops the user).
    QString NumberTakenWarning(const QString& source, const QString& prefix, const QString& series,
                               int periodStartMonth) const;
    // Sources (TBLPARFT), open.
    data::Table& sources() const;
    // The VAT percent a line of the item starts with: its VAT code's rate
    // where the company keeps VAT codes, else the item's own percent.
    double ItemVatPercent(const QString& item) const;

    // --- Virtual operations (the kinds override them) ------------------------------
    // A line's unit, whether a window runs it around its own row or SaveLine
    // runs it whole:
    // Why a line may not be saved now, before its unit (empty: it may); the
    // base: an automatic order's counters on a new document.
    virtual QString LineSaveRefusal() const;
    // Why the line being written may not be stored as it stands (empty: it
    // may): the figures every kind refuses whoever typed them (its discount
    // percent). Asked at the head of every line's unit, so neither a window
    // nor a batch stores a line the cell would have refused.
    QString LineFiguresRefusal() const;
    // The refusal of a header saved without lines: a document is stored
    // with its first line, never alone.
    virtual QString WithoutLinesMessage() const { return kInvoiceWithoutLinesMessage; }
    // The fields a new header takes as it is written, from the fields it
    // was typed with: the base gives its prefix and number (NumberNewHeader)
    // and the automatic order's number.
    virtual QVariantMap NumberHeader(const QVariantMap& typed, const PostingContext& context);
    // The line being written, before its row: the base completes it from
    // the header (key and columns, its order and, with an automatic order,
    // its sequence, the amounts left empty, the user). A kind completes and
    // checks its own; a refusal is the rules' error.
    virtual void CompleteLine(const PostingContext& context);
    // After the line's row: the base moves the header's totals, runs
    // DetailLineWritten and writes the automatic order's line.
    virtual void LineWritten(const PostingContext& context);
    // What a kind adds to a line's unit once the line's row and the
    // header's totals are written (the order line it bills); nothing in the
    // base.
    virtual void DetailLineWritten(const PostingContext& context) { Q_UNUSED(context) }
    // A single line leaving the document, before its row goes: the base
    // gives back what the line moved (ReverseDetailLine) and takes its share
    // off the header's totals.
    virtual void LineLeaving(const PostingContext& context);
    // After its row went (bookmark: the deleted row's): the row stamped with
    // who deleted it and when, where the kind keeps them.
    virtual void LineLeft(qint64 bookmark, const PostingContext& context);
    // Whether the current line may change or go; a kind that refuses says
    // why through prompts.tell or as the rules' error. The base allows it.
    virtual bool CanChangeDetail() { return true; }

    // Posts (mode 1) or reverses (mode 2) the current line's stock and cost.
    virtual bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context);
    // The stored header's totals into the running totals.
    virtual void LoadDocumentTotals();
    // What the line being entered adds to the running totals (nothing once
    // it is stored).
    virtual LineFigures CurrentLineFigures(int valueDecimals) const;
    // The cost of the line being entered at the unit cost it will take (its
    // unit cost field until the kind works one out).
    virtual double EnteredLineCost(const PostingContext& context);
    // The line being entered as the totals panel counts it: its amounts and
    // its cost.
    LineFigures EnteredLineFigures(const PostingContext& context);
    // The totals panel: the running totals with the current line.
    virtual RunningTotalsPanel ShowRunningTotals(const LineFigures& current, int valueDecimals) const;
    // The current line's share of an annulment or of a whole delete;
    // nothing in the base.
    virtual void AnnulDetailLine(const PostingContext& context) { Q_UNUSED(context) }
    virtual void ReverseDetailLine(const PostingContext& context) { Q_UNUSED(context) }
    // The current journal line out of and into the histories.
    virtual void UnpostJournalLine(const PostingContext& context);
    virtual void PostJournalLine(const PostingContext& context);
    // Every line and concept deleted or zeroed.
    virtual bool DeleteDocumentLines(const PostingContext& context);
    virtual bool AnnulDocumentLines(const PostingContext& context);
    // Gives the document's number back when it was the last one taken; a
    // posted invoice's (DeleteDocumentRows tells) never.
    virtual void ReleaseDocumentNumber(const PostingContext& context);
    // Writes an automatic customer-order line (and its order).
    virtual void CreateCustomerOrder(const AutomaticOrderLine& line, const PostingContext& context);
    // The held kinds' confirmed save (PostHeldDocument): the journal as it
    // will be written, for its demands; inside the unit, the posting with
    // the answers and the header's write in the order the kind needs; the
    // refusal of a document posted already.
    virtual std::vector<SalesJournalLine> PlanHeldJournal(const PostingContext& context);
    virtual void PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                                const std::function<void()>& writeHeader);
    virtual QString AlreadyPostedMessage() const { return kDocumentClosedMessage; }
    // Writes a receivable document.
    virtual void PostCustomerDocument(const CustomerDocumentPosting& posting, const PostingContext& context);
    // The customer's last purchase and yearly statistics.
    virtual void UpdateCustomerStatistics(PostingSign sign, const PostingContext& context);
    // The accounts of a line: the inventory invoices' rule (the item's group
    // for an item costed by account, else the warehouse), the VAT account of
    // its VAT code. A kind may have its own.
    virtual SalesLineAccounts AccountsOfLine() const;

    // --- Pieces the kinds use -------------------------------------------------------
    // The journal of a confirmed save, planned from what is stored, and the
    // first demand of its accounts the answers leave open.
    std::vector<SalesJournalLine> PlanJournal(const SalesPostingSwitches& switches, const PostingContext& context);
    std::optional<DimensionRequest> NextDimensionRequest(const std::vector<SalesJournalLine>& plan,
                                                         const DimensionAnswers& answers) const;
    // Asks picker for every demand of the plan: the answers, or the
    // refusal (a demand whose look-up table is empty, or left unanswered).
    SalesOutcome EnsureJournalLineDimensions(const std::vector<SalesJournalLine>& plan,
                                             const DimensionPicker& picker, DimensionAnswers& answers) const;
    // One journal line of the document with its origin: the TBLKONTR row,
    // its postings and the voucher header's count and sums, inside the
    // caller's unit of work. A line with neither debit nor credit writes no
    // row but counts in the voucher header.
    void WriteSalesJournalLine(const SalesJournalLine& line, const QString& origin, const PostingContext& context,
                               const DimensionAnswers& answers = {});
    // The posting of the confirmed save, inside the caller's unit of work.
    void PostSalesDocument(const SalesPostingSwitches& switches, const DimensionAnswers& answers,
                           const PostingContext& context);
    // Deletes or zeroes the document's journal and voucher header, inside the
    // caller's unit.
    bool DeleteDocumentJournal(const QString& source, const QString& prefix, const QString& number,
                               const PostingContext& context);
    bool AnnulDocumentJournal(const QString& source, const QString& prefix, const QString& number,
                              const PostingContext& context);
    // Source "21" and its yearly counter row exist: empty, or the refusal.
    QString CheckOrderCounter() const;
    // The next sequence of an item within an order, counted in a table of
    // the fixed list (TBLFACIT, TBLREMIT, TBLPDCIT); empty when the item has
    // its ten lines in the order (or the names are not of the list).
    QString NextLineSequence(const QString& order, const QString& item, const QString& orderField,
                             const QString& sequenceField, const QString& tableName) const;
    // The automatic order line the current line's save wrote, deleted; the
    // order it made goes with its last line, else its totals follow.
    void RemoveOwnOrderLine(const PostingContext& context);
    // The current line's share of the header totals taken off again.
    void SubtractLineFromHeader(const PostingContext& context);

    // The zone account of a general account (TIPOCTA "G"): the account
    // followed by the zone; any other account as it is.
    QString ZoneAccount(const QString& account, const QString& zone) const;
    bool VerCtaGral(const QString& account) const;
    // The refusal of an account for a line (empty: accepted).
    QString CheckAccount(const QString& account, const QString& label, const QString& zone) const;
    // Whether the header's customer is subject to the withholding (1 self,
    // 2 VAT, 3 ICA).
    bool CustomerWithholdingApplies(int kind) const;
    // The consumption tax of a quantity of the item (0 when not subject).
    double ConsumptionTaxOf(const QString& item, double quantity) const;

protected:
    // The customer's last purchase (UCMPMCL, UCMVMCL) as the stored
    // documents give it: the latest posted invoice of the customer that is
    // not annulled (of one date, the one posted last, as the posting sets
    // it), worth its net (SUBTFAC - VTDSFAC) less the net of its posted
    // returns; no date and 0 when the customer has none. What is leaving
    // (an invoice or a return, each a source, prefix and number; empty for
    // none) counts as gone already. A take-back that touches the last
    // purchase sets it from here, so the figure is what the documents left
    // say, whatever was taken back in between.
    struct LastPurchase
    {
        QDate date;
        double value = 0;
    };
    LastPurchase CustomerLastPurchase(const QString& customer, const QStringList& leavingInvoice,
                                      const QStringList& leavingReturn, const PostingContext& context) const;
    // The deleted line's row (its bookmark taken before the delete) with
    // who deleted it and when, inside the delete's unit.
    void StampDeletedLine(qint64 bookmark, const PostingContext& context);
    // The core's own lines and concepts filtered to the document shown.
    void filterDocument();
    // Header and line fields by name, 0 or empty when the field is not there.
    QString headerText(const QString& field) const;
    double headerNumber(const QString& field) const;
    QDate headerDate(const QString& field) const;
    QString lineText(const QString& field) const;
    double lineNumber(const QString& field) const;
    // The journal line of a receivable document (its origin, account,
    // customer, reference and amount), dated as the header's field.
    VoucherLine CustomerDocumentLine(const CustomerDocumentPosting& p, const QString& dateField) const;
    // The concept's row and the header's totals, in one unit.
    SalesOutcome WriteConcept(const SalesConcept& entry, const PostingContext& context);
    // A table of the kind's own use by name, made on first use and kept
    // (apart from the core's), opened.
    data::Table& keptTable(const QString& name) const;

private:
    struct RunCache;
    class RunScope;
    enum class PlanMode
    {
        Outline, // every line that may be written, no stock read
        Plan,    // the lines as the save will write them
        Post,    // written, with the stock posted on the way
    };
    void buildJournal(const SalesPostingSwitches& switches, PlanMode mode, const PostingContext& context,
                      std::vector<SalesJournalLine>& out, QList<double>* withholdings);
    double lineCost(const SalesLineAccounts& accounts, double quantity, double unitCost,
                    const PostingContext& context, QHash<QString, QPair<double, double>>* consumed) const;
    void writeJournal(std::vector<SalesJournalLine>& lines, const DimensionAnswers& answers,
                      const PostingContext& context, const QString& origin);
    void completeDimensions(SalesJournalLine& line, const DimensionAnswers& answers) const;
    // The customer's NIT a journal line names becomes a third party of the
    // ledger when it is not one yet; a failure refuses the posting.
    void ensureThirdParty(const QString& nit, const QString& name, const PostingContext& context) const;
    // One column of the header's customer, trimmed.
    QString customerField(const QString& field) const;
    QString customerName() const;
    QString customerAccount() const;
    QString customerNit() const;
    QString numberingKind() const;
    double exchangeFactor() const;
    SalesOutcome runUnit(const std::function<void()>& block);
    void writeHeaderTotals(double gross, double discount, double vat, double cost, double weight,
                           const PostingContext& context);
    data::Table& own(const QString& name) const;
    SalesStockTables stockTables() const;
    QVariantList itemFacts(const QString& item) const;
    LineAccount accountFlags(const QString& account) const;

    SalesKind m_kind;
    data::Connection* m_connection = nullptr;
    std::unique_ptr<StockDocument> m_stock;
    data::Table* m_header = nullptr;
    data::Table* m_lines = nullptr;
    data::Table* m_concepts = nullptr;
    data::Table* m_journal = nullptr;
    bool m_ownDocumentTables = true;
    mutable std::vector<std::pair<QString, std::unique_ptr<data::Table>>> m_tables;
    mutable std::vector<std::pair<QString, std::unique_ptr<data::Table>>> m_kept;
    QVariantMap m_pendingValues;
    bool m_pendingHeader = false;
    // What the masters say, kept while a save plans and posts its journal.
    mutable std::unique_ptr<RunCache> m_cache;
    // The cost the journal read for the line about to leave stock.
    std::optional<double> m_preparedCost;
    // The document DeleteDocumentRows took was posted.
    bool m_deletedWasPosted = false;
    // The stock rows of the journal the lines of a whole delete or
    // annulment came back from so far: each line takes its own.
    QSet<qint64> m_claimedStockRows;
    // While the save writes its journal, the ledger histories of the lines
    // that name no customer or supplier, summed by what they post into and
    // posted once the journal is written, in the same unit.
    struct HistoryBatch;
    std::unique_ptr<HistoryBatch> m_historyBatch;
    void flushHistoryBatch(const PostingContext& context);
    void postJournalRow(PostingSign sign, const PostingContext& context);
};

} // namespace zav
