/*
 * Turns the goods-receipt form around so that goods leave for the supplier: units go out through
 * CANSMVI and BODDMVI, and their value is a credit instead of a debit. Lines come from an order's
 * receipts, picked in a dialog and written together by InsertReceiptLine, or from the grid, where
 * tblDetalleBeforePost checks the row and PostDetailLine posts it. FReturn holds the line being
 * posted or taken back, and its copy in FLine is what the inherited steps read. FNoOrderConfirmed
 * remembers that the user accepted a return without an order.
 */
#include "purchasing/documents/TfmDevolProv.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/FieldDisplay.h"
#include "purchasing/documents/TfmItemsXDoc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The header field with the purchase order. Blank means the lines are typed by hand, and several
// checks below branch on that.
const QString kReturnOrder = QStringLiteral("NPEDMVI");

// Shows the message and then throws, so the code after a call can rely on the refused condition
// being false.
[[noreturn]] void refuseReturnLine(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

QString returnErrorText(const RuleError& e)
{
    return e.texts().join(QLatin1Char('\n'));
}

} // namespace

TfmDevolProv::TfmDevolProv(QWidget* owner) : TfmEntradaOrdc(owner)
{
    setObjectName(QStringLiteral("fmDevolProv"));
    setWindowTitle(QStringLiteral("Devoluciones a Proveedores"));
    // Replaces just the value bound to the inherited filter "CLASFTE = :clase", which the receipt
    // sets to 11; the filter text itself stays.
    FSourceFilterParams = {{QStringLiteral("clase"), 14}};
    FOriginCode = kReturnToSupplierOrigin;
    // Makes the inherited concept look-up put a credit concept on the debit side and the reverse,
    // and makes the accounting step leave the order's totals alone.
    FReversedConcepts = true;
    // The grid shows the returned item lines.
    tblDetalle->setFilter(QStringLiteral("CDGOINT <> '' AND CANSMVI > 0"));
    tblDetalle->setFiltered(true);
    tblDetalle->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double);
    // A credit shows as a negative value: debit 0 and credit 500 give -500.
    tblDetalle->onCalcFields = [](data::Dataset& d) {
        const double debit = d.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
        d.fieldByName(QStringLiteral("Valor"))
            ->setAsFloat(debit > 0 ? debit : -d.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };
    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The row stores the credit as the unit rounded it.
        const auto previous = lines->prepareInsert;
        // The receipt's own preparation runs first and fills the values kept in FLine; the two
        // fields a return adds are then written over the result. Without that call the pair
        // number, order and origin would not reach the row.
        lines->prepareInsert = [this, previous](QVariantList& values) {
            if (previous)
                previous(values);
            if (data::Field* f = tblDetalle->findField(QStringLiteral("VRCRMVK")))
                values[f->index()] = FReturn.line.stock.credit;
            // Ties the stored row to the receipt line its units came from, as read into FReturn by
            // PostDetailLine.
            if (data::Field* f = tblDetalle->findField(QStringLiteral("ENTRMVK")))
                values[f->index()] = FReturn.receipt;
        };
    }
    // Field shown, field typed into when it differs, title, and read-only. "Valor" is calculated
    // and cannot take input, so a new line types into VRCRMVK instead.
    const std::tuple<const char*, const char*, const char*, bool> columns[] = {
        {"CDGOINT", "", "CODIGO", false},   {"DESCMVK", "", "DESCRIPCION", true}, {"BODDMVI", "", "BDGA", false},
        {"CANSMVI", "", "CANTIDAD", false}, {"Valor", "VRCRMVK", "VALOR", false}, {"PDSCMVI", "", "% DCTO", false},
        {"PIVAMVI", "", "% IVA", false}};
    QList<ui::GridColumn> grid;
    for (const auto& [field, typed, title, readOnly] : columns) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.insertFieldName = QString::fromLatin1(typed);
        c.title = QString::fromLatin1(title);
        c.readOnly = readOnly;
        c.upperCase = c.fieldName == QLatin1String("CDGOINT") || c.fieldName == QLatin1String("BODDMVI");
        grid << c;
    }
    // Replaces the columns the receipt's constructor added; adding to them would leave the
    // received-quantity columns on show.
    dbgDetalle->setColumns(grid);
    if (auto* caption = grbTotales->findChild<QLabel*>(QStringLiteral("lblTotalEntrada")))
        caption->setText(QString::fromUtf8("Valor Devolución"));

    tblOrdcCab = makeTable(QStringLiteral("tblOrdcCab"), QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"));
    dtsOrdcCab = makeSource(tblOrdcCab, QStringLiteral("dtsOrdcCab"));

    // The cost difference of a return from an order, in red below the lines.
    auto* note = new QWidget(tbsDatos);
    auto* noteLayout = new QHBoxLayout(note);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    lblNota = new QLabel(QStringLiteral("Nota :"), note);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNotaTexto = new QLabel(note);
    lblNotaTexto->setObjectName(QStringLiteral("lblNotaTexto"));
    lblNotaTexto->setStyleSheet(QStringLiteral("color: red"));
    noteLayout->addWidget(lblNota);
    noteLayout->addWidget(lblNotaTexto, 1);
    lblNota->setVisible(false);
    lblNotaTexto->setVisible(false);
    dataPageLayout()->addWidget(note);
    // A return's notes are its cost difference, kept whole in the memo
    // beside the header's short note: the page shows all of it.
    dbmObservaciones->setDataField(SupplierReturns::kNoteField);

    FItemsXDoc = new TfmItemsXDoc(this);
}

TfmDevolProv::~TfmDevolProv() = default;

// The receipt's FormCreate sets the kind to "E" and the signs to Add and Remove, so it has to run
// before the values below or it would undo them.
void TfmDevolProv::FormCreate()
{
    TfmEntradaOrdc::FormCreate();
    OpenTableOrAbort(*tblOrdcCab);
    // With a kind other than "E" the accounting button writes no automatic withholding lines.
    FDocumentKind = QStringLiteral("D");
    // A return lowers the supplier's purchases; its delete raises them back.
    FStatisticsSign = PostingSign::Remove;
    FReverseStatisticsSign = PostingSign::Add;
}

// The inherited handler throws while another document is still open, so it goes first: the
// confirmation and the line data of the current return are cleared only when a new one really
// starts.
void TfmDevolProv::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmEntradaOrdc::tblMaestroBeforeInsert(dataset);
    FNoOrderConfirmed = false;
    FReturn = {};
    if (lblNota) {
        lblNota->setVisible(false);
        lblNotaTexto->setVisible(false);
    }
}

// Credits of 1190 with 190 in OTCRDCT give goods worth 1000. With debits of 40 the net is |1190 -
// 40| = 1150; when both sides match within 0.000001 the net is built from the other credits, the
// goods and the other debits instead.
void TfmDevolProv::tblMaestroCalcFields(data::Dataset& dataset)
{
    auto value = [&dataset](const char* name) { return dataset.fieldByName(QString::fromLatin1(name))->asFloat(); };
    const double credits = value("SUCRDCT");
    const double debits = value("SUDBDCT");
    // The value of the goods returned.
    const double returned = credits - value("OTCRDCT");
    dataset.fieldByName(QStringLiteral("TotalEntrada"))->setAsFloat(returned);
    dataset.fieldByName(QStringLiteral("ValorNeto"))
        ->setAsFloat(std::abs(credits - debits) > 0.000001 ? std::abs(credits - debits)
                                                           : value("OTCRDCT") + returned - value("OTDBDCT"));
}

// The base shows the order button according to the editing state, so hiding it has to come
// afterwards.
void TfmDevolProv::dtsMaestroDataChange()
{
    TfmEntradaOrdc::dtsMaestroDataChange();
    if (!spbOrden || !tblMaestro->active())
        return;
    // A return without order takes no order any more.
    if (FNoOrderConfirmed)
        spbOrden->setVisible(false);
    DBEdit4->setEnabled(!FNoOrderConfirmed);
    showNote();
}

// The note appears only while the document is open and has one; on other headers both labels are
// hidden and the text is emptied.
void TfmDevolProv::showNote()
{
    if (!lblNota || !tblMaestro->active())
        return;
    const QString note = SupplierReturns::HeaderNote(*tblMaestro);
    const bool shown = FDocumentOpen && !note.isEmpty();
    lblNota->setVisible(shown);
    lblNotaTexto->setVisible(shown);
    lblNotaTexto->setText(shown ? note : QString());
}

// ---------------------------------------------------------------------------
// Lines

void TfmDevolProv::tblDetalleAfterOpen(data::Dataset& dataset)
{
    // The receipt makes BODEMVI and CANEMVI required. A return leaves both blank, so that is
    // undone after the inherited call and the outgoing pair takes their place.
    TfmEntradaOrdc::tblDetalleAfterOpen(dataset);
    // What a return line needs is where the goods leave from and how many.
    for (const char* name : {"BODEMVI", "CANEMVI"})
        dataset.fieldByName(QString::fromLatin1(name))->setRequired(false);
    const std::pair<const char*, const char*> required[] = {{"BODDMVI", "BODEGA"}, {"CANSMVI", "CANTIDAD DEVUELTA"}};
    for (const auto& [name, label] : required) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(name));
        f->setRequired(true);
        f->setDisplayLabel(QString::fromLatin1(label));
    }
    // A null quantity passes here, so the field can be left; tblDetalleBeforePost catches it when
    // the line is saved.
    dataset.fieldByName(QStringLiteral("CANSMVI"))->onValidate = [](data::Field& f) {
        if (!f.isNull() && !(f.asFloat() > 0))
            refuseReturnLine(SupplierReturns::kQuantityMessage);
    };
    dataset.fieldByName(QStringLiteral("BODDMVI"))->onValidate = [this](data::Field& f) {
        // Typed by hand only without order: the warehouse must be one.
        if (f.isNull() || f.asString().trimmed().isEmpty() ||
            !tblMaestro->fieldByName(kReturnOrder)->asString().trimmed().isEmpty())
            return;
        tblBodega->refresh();
        if (!tblBodega->findKey({f.asString().trimmed()}))
            refuseReturnLine(SupplierReturns::kUnknownWarehouse);
    };
    // The ledger account depends on both item and warehouse, so it is worked out again when the
    // warehouse changes. Until a known item is typed the account stays as it was.
    dataset.fieldByName(QStringLiteral("BODDMVI"))->onChange = [this](data::Field& f) {
        if (tblDetalle->state() != data::DatasetState::Insert)
            return;
        const GoodsReceiptPosting::ReceiptItem item = GoodsReceiptPosting::FindReceiptItem(
            rules(), tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString(), nullptr);
        if (!item.code.isEmpty())
            tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.AccountIn(rules(), f.asString()));
    };
    dataset.fieldByName(QStringLiteral("VRCRMVK"))->setDisplayFormat(ui::FieldDisplay::currencyFormat());
    dataset.fieldByName(QStringLiteral("Valor"))->setDisplayFormat(ui::FieldDisplay::currencyFormat());
}

// Same idea as the receipt's handler, but the account is taken for BODDMVI and no consumption tax
// is worked out.
void TfmDevolProv::tblDetalleCDGOINTChange(data::Field& sender)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const GoodsReceiptPosting::ReceiptItem item =
        GoodsReceiptPosting::FindReceiptItem(rules(), sender.asString(), nullptr);
    if (item.code.isEmpty())
        return;
    tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(item.name);
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))
        ->setAsString(item.AccountIn(rules(), tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->asString()));
    tblDetalle->fieldByName(QStringLiteral("PIVAMVI"))->setAsFloat(item.vatPercent);
}

void TfmDevolProv::tblDetalleCANEMVIValidate(data::Field&)
{
    // The receipt's quantity check does not apply: a return's is CANSMVI's.
}

void TfmDevolProv::tblDetalleCANEMVIChange(data::Field&)
{
    // A return carries no consumption tax.
}

// The inherited write step calls this right after storing the row; being empty, it keeps a tax row
// from being written for a return.
void TfmDevolProv::InsertConsumptionTaxLine() {}

// The question about returning without an order is put once per return. A "No" throws, so no line
// is started; a "Yes" is remembered until the next header insert and locks the order field and its
// button.
void TfmDevolProv::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmEntradaOrdc::tblDetalleBeforeInsert(dataset);
    if (tblMaestro->fieldByName(kReturnOrder)->asString().trimmed().isEmpty()) {
        if (!FNoOrderConfirmed) {
            if (Dialogs::message(MsgIcon::Warning, SupplierReturns::kNoOrderQuestion, Yes | No,
                                 QStringLiteral("Confirmar")) != Yes)
                throw data::OperationAborted();
            FNoOrderConfirmed = true;
        }
        spbOrden->setVisible(false);
        DBEdit4->setEnabled(false);
    } else {
        DBEdit4->setEnabled(true);
    }
}

void TfmDevolProv::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The supplier's NIT and name ride on the line.
    const QString supplier = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    if (!tblProveedor->findKey({supplier}))
        refuseReturnLine(QStringLiteral("Proveedor no existe"));
    dataset.fieldByName(QStringLiteral("NITBMVK"))
        ->setAsString(tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString());
    dataset.fieldByName(QStringLiteral("BENEMVK"))
        ->setAsString(tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    dataset.fieldByName(QStringLiteral("CDCPMVI"))->setAsString(supplier);
    // A quantity never typed is refused here too: a line without units
    // would take value alone out of the stock.
    if (!(dataset.fieldByName(QStringLiteral("CANSMVI"))->asFloat() > 0))
        refuseReturnLine(SupplierReturns::kQuantityMessage);
    // The value leaves as a credit, so that is the field that must be positive, not VRDBMVK as on
    // a receipt.
    if (!(dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat() > 0))
        refuseReturnLine(GoodsReceiptPosting::kValueMessage);
    const QString warehouse = dataset.fieldByName(QStringLiteral("BODDMVI"))->asString().trimmed();
    tblBodega->refresh();
    if (warehouse.isEmpty() || !tblBodega->findKey({warehouse}))
        refuseReturnLine(SupplierReturns::kUnknownWarehouse);
    // Calls the grandparent on purpose: the receipt's own handler demands CANEMVI above zero and
    // would refuse a line that carries only CANSMVI.
    TfmNotaOrdc::tblDetalleBeforePost(dataset);
    // PostDetailLine, the row and the header totals follow as one unit.
}

void TfmDevolProv::PostDetailLine()
{
    // Read afresh on every run of the unit.
    const PostingContext context = SessionPostingContext();
    FReturn = SupplierReturns::ReadReturnLine(*tblDetalle);
    GoodsReceiptPosting::ReceiptLine& l = FReturn.line;
    l.stock.origin = FOriginCode;
    l.order = tblMaestro->fieldByName(kReturnOrder)->asString().trimmed();
    // The debit is zeroed so the inherited VAT sum, which multiplies FLine's debit, adds nothing
    // for a return.
    l.stock.debit = 0;
    l.stock.credit = RoundToDecimals(l.stock.credit, FValueDecimals);
    l.stock.pair = NextLinePairNumber(*tblDetalle->connection(), l.stock.source, l.stock.prefix, l.stock.number);
    SupplierReturns::PostReturnLine(rules(), FReturn, PostingSign::Add, context);
    // Later steps of the same unit and the after-post handler read FLine, so it must match what
    // was just posted.
    FLine = l;
}

void TfmDevolProv::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmEntradaOrdc::tblDetalleAfterPost(dataset);
    // The inherited handler added a debit of zero; the return's VAT comes from its credit, so 1000
    // at 19 % adds 190.
    FVatTotal += FReturn.line.stock.credit * FReturn.line.vatPercent / 100.0;
}

void TfmDevolProv::UnpostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    FReturn = SupplierReturns::ReadReturnLine(*tblDetalle);
    // Its units go back to the receipt line they came from.
    SupplierReturns::PostReturnLine(rules(), FReturn, PostingSign::Remove, context);
    FLine = FReturn.line;
    // Keeps the inherited after-delete step from subtracting VAT as well, since the line below
    // already takes it off from the credit.
    FLine.stock.debit = 0;
    FVatTotal -= FReturn.line.stock.credit * FReturn.line.vatPercent / 100.0;
}

bool TfmDevolProv::DeleteAllDetailLines()
{
    FDeletingAllDetail = true;
    const bool confirm = FConfirmDetailDelete;
    FConfirmDetailDelete = false;
    // Puts both flags back on every way out, exceptions included; otherwise later single deletes
    // would go on without their question.
    const auto restore = qScopeGuard([this, confirm] {
        FDeletingAllDetail = false;
        FConfirmDetailDelete = confirm;
    });
    try {
        // The affected items are kept in m_itemsLeft, and tblMaestroAfterDelete prices them again
        // once the header has gone.
        for (const QString& item :
             SupplierReturns::DeleteReturnLines(rules(), posting(), *tblMaestro, SessionPostingContext()))
            m_itemsLeft.insert(item);
    } catch (const data::LockError&) {
        // Lock and busy errors go up unchanged to the surrounding unit; caught by the general
        // handler below they would become a message and a plain false.
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const RuleError& e) {
        // Told once the document's unit has rolled back.
        throw RuleError(SupplierReturns::kDeleteFailure + QLatin1Char('\n') + returnErrorText(e));
    } catch (const data::DataError& e) {
        Dialogs::error(SupplierReturns::kDeleteFailure + QLatin1Char('\n') + e.message());
        return false;
    }
    return true;
}

// The amount passed in is ignored. The header is read again and the value worked out from its
// stored totals, so caller and screen cannot disagree.
void TfmDevolProv::UpdateSupplierStatistics(PostingSign sign, double)
{
    // The value returned, as "Valor Devolución" shows it.
    tblMaestro->refresh();
    const double returned = tblMaestro->fieldByName(QStringLiteral("SUCRDCT"))->asFloat() -
                            tblMaestro->fieldByName(QStringLiteral("OTCRDCT"))->asFloat();
    SupplierReturns::UpdateSupplierStatistics(*tblMaestro->connection(), *tblMaestro, sign, returned,
                                              SessionPostingContext());
    FSupplierStatsDone = sign == FStatisticsSign;
}

// The receipt's handler sets FHasConcepts, which would refuse further item lines, so it is cleared
// after that call. Marking the VAT lines as done keeps the accounting button from adding its own.
void TfmDevolProv::tblDescuentoAfterPost(data::Dataset& dataset)
{
    TfmEntradaOrdc::tblDescuentoAfterPost(dataset);
    // Concept lines do not close a return to item lines.
    FHasConcepts = false;
    FVatLinesDone = true;
}

// The inherited handler covers the item column; this adds the outgoing warehouse, whose column a
// receipt does not have.
void TfmDevolProv::dbgDetalleEditButtonClick()
{
    TfmEntradaOrdc::dbgDetalleEditButtonClick();
    if (!tblDetalle->active() || tblDetalle->state() != data::DatasetState::Insert)
        return;
    if (dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName != QLatin1String("BODDMVI"))
        return;
    tblBodega->refresh();
    if (SearchDialog().SearchTable(dtsBodega, tblBodega, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("BODDMVI"))
            ->setAsString(tblBodega->fieldByName(QStringLiteral("CDGOWHS"))->asString());
}

// ---------------------------------------------------------------------------
// From an order's receipts

void TfmDevolProv::spbOrdenClick()
{
    if (!tblMaestro->isEditing() || !spbOrden->isVisible())
        return;
    DBEdit4->setFocus();
    if (!ValidateHeaderKey())
        return;
    // Every order of the supplier, whatever its currency or state.
    const QString supplier = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    tblOrdcCab->setFilter(QStringLiteral("CDGOPRV = :supplier"), {{QStringLiteral("supplier"), supplier}});
    tblOrdcCab->setFiltered(true);
    tblOrdcCab->refresh();
    if (SearchDialog().SearchTable(dtsOrdcCab, tblOrdcCab, {QStringLiteral("NUMEOCP"), QStringLiteral("FECHOCP")},
                                   {QStringLiteral("NUMERO"), QStringLiteral("FECHA")},
                                   QStringLiteral("Seleccione una Orden de Compra")) != TfmSrchDlg::mrOk)
        return;
    const QString order = tblOrdcCab->fieldByName(QStringLiteral("NUMEOCP"))->asString().trimmed();
    if (!tblMaestro->isEditing())
        tblMaestro->edit();
    tblMaestro->fieldByName(kReturnOrder)->setAsString(order);
    const QList<SupplierReturns::ReturnableLine> lines =
        SupplierReturns::ReturnableLines(*tblMaestro->connection(), order);
    // The order is already in the header when the dialog opens. If the dialog is not accepted
    // nothing is posted and the header stays in edit.
    FOrderLinesAccepted = FItemsXDoc->ShowReturnDetail(lines) == 1;
    if (!FOrderLinesAccepted)
        return;
    // The header is stored before the lines are written, since they belong to a saved voucher.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    InsertReceiptLine();
}

// Hands the chosen quantities to SupplierReturns in one call and then brings the window's flags in
// line with the outcome. A failure is turned into text first, so that the header is restored
// before the message is shown.
void TfmDevolProv::InsertReceiptLine()
{
    FLinesFromOrder = true;
    const PostingContext context = SessionPostingContext();
    const QString supplier = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    SupplierReturns::ReturnParty party;
    party.supplier = supplier;
    if (tblProveedor->findKey({supplier})) {
        party.nit = tblProveedor->fieldByName(QStringLiteral("NUIDMPR"))->asString().trimmed();
        party.name = tblProveedor->fieldByName(QStringLiteral("NOMBPRV"))->asString().trimmed();
    }
    party.timeKey = MakeTimeKey();
    SupplierReturns::InsertOutcome outcome;
    QString failure;
    try {
        outcome = SupplierReturns::InsertFromReceipts(
            rules(), posting(), *tblMaestro, FItemsXDoc->chosen(), FParameters, party, context,
            [](double amount) { return report::DisplayFormat::formatFloat(amount, gParams.ValueFormat); });
    } catch (const RuleError& e) {
        failure = returnErrorText(e);
    } catch (const data::DataError& e) {
        failure = e.message();
    }
    if (!failure.isEmpty()) {
        // Nothing of it was written: the header shows what is stored.
        try {
            if (tblMaestro->isEditing())
                tblMaestro->cancel();
            tblMaestro->refresh();
        } catch (const data::DataError&) {
        }
        Dialogs::error(SupplierReturns::kInsertFailure + QLatin1Char('\n') + failure);
        UpdateControlStates();
        return;
    }
    // Replaces the running total rather than adding to it: the outcome gives the VAT of the whole
    // return.
    FVatTotal = outcome.taxes.vatTotal;
    FVatLinesDone = true;
    FHasLines = true;
    // From here the inherited insert check refuses more item lines on this document.
    FOrderLinesInserted = true;
    // The lines are already written at this point, so a failed reread of the grids is ignored and
    // does not count as a failed return.
    try {
        tblMaestro->refresh();
        tblDetalle->refresh();
        tblDescuento->refresh();
    } catch (const data::DataError&) {
    }
    ShowRuleMessages(outcome.told);
    UpdateControlStates();
    dtsMaestroDataChange();
}

} // namespace zav
