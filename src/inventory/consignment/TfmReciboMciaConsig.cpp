/*
 * Receives a supplier's goods on consignment, on top of the stock adjustment window. An item line
 * is checked for quantity and value, then PostDetailLine places it in a purchase order and keeps
 * the resulting order and sequence in two members. The insert hook set in FormCreate copies these
 * onto the stored row, which ties the row to its order line. Deleting reads them back from the row
 * and takes the line off its order before the base window does its own undoing. The rules are
 * pointed at the received stock's tables in the constructor, ahead of any posting.
 */
#include "inventory/consignment/TfmReciboMciaConsig.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "inventory/consignment/ConsignmentParty.h"
#include "inventory/documents/TrptNotaInv.h"
#include "inventory/rules/SupplierConsignment.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace zav {

namespace {

// A field that is absent, null or blank gives an empty string, so callers can test for an item
// line with isEmpty alone.
QString receiptText(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// An absent or null amount counts as 0, so a line whose debit was never filled in fails the value
// check like one with a typed zero.
double receiptNumber(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

} // namespace

TfmReciboMciaConsig::TfmReciboMciaConsig(QWidget* owner) : TfmAjusteExistencia(owner)
{
    setObjectName(QStringLiteral("fmReciboMciaConsig"));
    setWindowTitle(QString::fromUtf8("Recibo de Mercancía en Consignación"));
    FSourceFilterParams = {{QStringLiteral("clase"), 27}};
    FOriginCode = kConsignmentReceiptOrigin;
    // Every lookup and posting of the document works on the stock received
    // on consignment, never on the company's own.
    rules().setStockTables(ReceivedConsignmentTables());
    // The name is read back from the rules, so this has to follow setStockTables; done earlier,
    // the stock lookup would stay on the tables set before.
    tblExistencias->setTableName(rules().stockTables().byWarehouse);

    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    // Nothing opens this table here: the methods that place or remove order lines each test
    // active() first and open it when needed.
    tblConsecOrd = makeTable(QStringLiteral("tblConsecOrd"), QStringLiteral("TBLFTEHI"));

    // The supplier sits beside the date, so Enter walks source, number,
    // date, supplier and concept; it can be changed while the header is.
    m_supplier = std::make_unique<ConsignmentParty>(*this,
                                                    ConsignmentParty::Look{ConsignmentParty::Kind::Supplier,
                                                                           QStringLiteral("PROVEEDOR"),
                                                                           QStringLiteral("NombCli"), true},
                                                    tblProveedor, dtsProveedor);
    DBEdit2 = m_supplier->edit;
    spbProveedor = m_supplier->search;
    NombCli = m_supplier->name;
    connect(spbProveedor, &QToolButton::clicked, this, [this] { runCommand([this] { spbProveedorClick(); }); });
}

TfmReciboMciaConsig::~TfmReciboMciaConsig() = default;

void TfmReciboMciaConsig::FormCreate()
{
    TfmAjusteExistencia::FormCreate();
    m_supplier->Created(dteFecha, edtConcepto);
    // The hook exists only on a FormTable; with another kind of table the cast gives null and rows
    // are stored without their order.
    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The item line is stored naming the order line taken in its unit.
        const auto previous = lines->prepareInsert;
        // The earlier hook is captured by value and run first, so its work is kept and the two
        // order fields are written last.
        lines->prepareInsert = [this, previous](QVariantList& values) {
            if (previous)
                previous(values);
            // Empty for a line without an item, whose order fields then stay as they were.
            if (m_placedOrder.isEmpty())
                return;
            values[tblDetalle->fieldByName(QStringLiteral("NPEDMVI"))->index()] = m_placedOrder;
            values[tblDetalle->fieldByName(QStringLiteral("NUCJMVK"))->index()] = m_placedSequence;
        };
    }
}

void TfmReciboMciaConsig::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmAjusteExistencia::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CANEMVI"))->onValidate = [](data::Field& f) {
        // Zero is refused as well as negatives: 0 and -3 stop here, 0.5 passes.
        if (f.asFloat() <= 0) {
            Dialogs::error(kReceiptQuantityMessage);
            throw data::OperationAborted();
        }
    };
}

void TfmReciboMciaConsig::spbProveedorClick()
{
    m_supplier->Search();
}

bool TfmReciboMciaConsig::FormKeyDown(QKeyEvent* event)
{
    if (m_supplier->IsSearchKey(event)) {
        runCommand([this] { spbProveedorClick(); });
        return true;
    }
    return TfmAjusteExistencia::FormKeyDown(event);
}

void TfmReciboMciaConsig::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The header's party is always a supplier, even when its code is also
    // a customer's.
    PrintStockDocument(*this, false, StockDocumentParty::Supplier);
}

// Item lines are checked here before the base window's own checks; lines without an item go
// straight to the base.
void TfmReciboMciaConsig::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!receiptText(dataset, "CDGOINT").isEmpty()) {
        // Goods only come in: a line that would take them out, or come in
        // without value, is refused before anything else is asked.
        QString refusal;
        // Month 13 is refused whatever the amounts. Otherwise the net figures are judged: 10 in
        // and 4 out are passed as 6 units, and a debit of 500 with a credit of 500 as a value of
        // 0. An empty refusal means the line is accepted.
        if (gParams.Month == QLatin1String("13"))
            refusal = kReceiptClosingMessage;
        else
            refusal = SupplierConsignment::ValidateReceipt(
                receiptNumber(dataset, "CANEMVI") - receiptNumber(dataset, "CANSMVI"),
                receiptNumber(dataset, "VRDBMVK") - receiptNumber(dataset, "VRCRMVK"));
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            throw data::OperationAborted();
        }
    }
    TfmAjusteExistencia::tblDetalleBeforePost(dataset);
}

bool TfmReciboMciaConsig::ValidateDetailLine()
{
    // Looks at the debit alone, where tblDetalleBeforePost weighs debit less credit, and answers
    // with false instead of throwing.
    if (!receiptText(*tblDetalle, "CDGOINT").isEmpty() && receiptNumber(*tblDetalle, "VRDBMVK") <= 0) {
        Dialogs::error(kReceiptValueMessage);
        return false;
    }
    return TfmAjusteExistencia::ValidateDetailLine();
}

void TfmReciboMciaConsig::PostDetailLine()
{
    const StockLine line = currentLine();
    // Cleared before anything can fail, so a line without an item, or one whose order could not be
    // placed, never carries the previous line's order into the insert hook.
    m_placedOrder.clear();
    m_placedSequence.clear();
    if (line.isItemLine()) {
        // The order first, in the line's unit: without a purchase-order
        // number nothing of the line is written.
        if (!tblConsecOrd->active())
            OpenTableOrAbort(*tblConsecOrd);
        SupplierConsignment::ReceiptLine receipt;
        receipt.source = line.source;
        receipt.prefix = line.prefix;
        receipt.number = line.number;
        receipt.date = line.date;
        receipt.supplier = receiptText(*tblMaestro, "CLPRDCT");
        receipt.item = lineItem().code;
        receipt.warehouse = line.receiving;
        receipt.quantity = line.quantityIn;
        receipt.value = line.debit;
        // Used only to ask which order belongs to this source, prefix and number; the answer is
        // handed on with the line.
        SupplierConsignment::ConsignmentReceipt document(rules(), gParams.PurchaseOrdersNumbering);
        const SupplierConsignment::ReceiptOrderLine placed = SupplierConsignment::AddToPurchaseOrder(
            *tblDetalle->connection(), *tblConsecOrd, gParams.PurchaseOrdersNumbering, receipt,
            document.DocumentOrder(line.source, line.prefix, line.number), SessionPostingContext());
        // Both must be set before the row is inserted, because the hook reads them at that moment.
        // If placing the order throws, neither this nor the base posting is reached.
        m_placedOrder = placed.order;
        m_placedSequence = placed.sequence;
    }
    TfmAjusteExistencia::PostDetailLine();
}

void TfmReciboMciaConsig::UnpostDetailLine()
{
    if (!receiptText(*tblDetalle, "CDGOINT").isEmpty()) {
        if (!tblConsecOrd->active())
            OpenTableOrAbort(*tblConsecOrd);
        // Order, item and sequence come from the stored row, not from m_placedOrder, which holds
        // just the last line posted and may belong to another one. This runs before the base
        // unposting, so an exception here leaves that undone.
        SupplierConsignment::RemoveFromPurchaseOrder(
            *tblDetalle->connection(), *tblConsecOrd, receiptText(*tblDetalle, "NPEDMVI"),
            receiptText(*tblDetalle, "CDGOINT"), receiptText(*tblDetalle, "NUCJMVK"), SessionPostingContext());
    }
    TfmAjusteExistencia::UnpostDetailLine();
}

bool TfmReciboMciaConsig::DeleteAllDetailLines()
{
    // The document's purchase order goes with its lines, in the same unit,
    // unless part of it went back to the supplier.
    try {
        if (!tblConsecOrd->active())
            OpenTableOrAbort(*tblConsecOrd);
        // A separate table on the same connection walks the document's rows without moving
        // tblDetalle. The filter keeps rows with an item: a document with two item rows and one
        // account row gives two removals.
        data::Table lines(tblDetalle->connection());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number AND "
                                       "CDGOINT <> ''"),
                        {{QStringLiteral("source"), tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString()},
                         {QStringLiteral("prefix"), tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString()},
                         {QStringLiteral("number"), tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString()}});
        lines.setFiltered(true);
        lines.open();
        // The order keys live on the rows themselves, so this loop has to finish before the base
        // window deletes them. An exception at one row ends the loop, and the base deletion is not
        // reached.
        for (lines.first(); !lines.eof(); lines.next())
            SupplierConsignment::RemoveFromPurchaseOrder(*tblDetalle->connection(), *tblConsecOrd,
                                                         receiptText(lines, "NPEDMVI"), receiptText(lines, "CDGOINT"),
                                                         receiptText(lines, "NUCJMVK"), SessionPostingContext());
    } catch (const RuleError&) {
        throw; // told when the document's unit has rolled back
    } catch (const SilentAbort&) {
        // A silent abort becomes a plain false, so the caller learns that nothing was deleted
        // without a further message, while a rule error travels on to be told.
        return false;
    }
    return TfmAjusteExistencia::DeleteAllDetailLines();
}

} // namespace zav
