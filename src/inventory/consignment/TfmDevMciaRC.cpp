#include "inventory/consignment/TfmDevMciaRC.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "inventory/consignment/ConsignmentParty.h"
#include "inventory/consignment/ConsignmentReturnSelection.h"
#include "inventory/documents/TrptNotaInv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <cmath>

namespace zav {

TfmDevMciaRC::TfmDevMciaRC(QWidget* owner) : TfmSalidaInv(owner)
{
    setObjectName(QStringLiteral("fmDevMciaRC"));
    setWindowTitle(QString::fromUtf8("Devolución de Mercancía Recibida en Consignación"));
    FSourceFilterParams = {{QStringLiteral("clase"), 28}};
    FOriginCode = kConsignmentReceiptReturnOrigin;
    // Every lookup and posting works on the stock received on consignment.
    m_returns = std::make_unique<SupplierConsignment::ConsignmentReceiptReturn>(rules());
    tblExistencias->setTableName(rules().stockTables().byWarehouse);

    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));

    // The supplier sits beside the date, so Enter walks source, number,
    // date, supplier and concept.
    m_supplier = std::make_unique<ConsignmentParty>(*this,
                                                    ConsignmentParty::Look{ConsignmentParty::Kind::Supplier,
                                                                           QStringLiteral("PROVEEDOR"),
                                                                           QStringLiteral("NombCli")},
                                                    tblProveedor, dtsProveedor);
    DBEdit2 = m_supplier->edit;
    spbProveedor = m_supplier->search;
    NombCli = m_supplier->name;
    m_selection = std::make_unique<ConsignmentReturnSelection>(
        *this, ConsignmentReturnSelection::Side{
                   QStringLiteral("ORDEN Nro"), SupplierConsignment::ReceivedLinesOf,
                   [this](const QList<Consignment::ReturnChoice>& choices) { CreateReturnLines(choices); }});
    bbtDetalle = m_selection->button;
    connect(spbProveedor, &QToolButton::clicked, this, [this] { runCommand([this] { spbProveedorClick(); }); });
    connect(bbtDetalle, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDetalleClick(); }); });
    // Return lines come only from the selection.
    dbgDetalle->setReadOnly(true);
}

TfmDevMciaRC::~TfmDevMciaRC() = default;

void TfmDevMciaRC::FormCreate()
{
    TfmSalidaInv::FormCreate();
    // The consignment price lists follow every return written or deleted.
    OnAverageUnitCost = [this](const QString& warehouse, bool add) { return GetAverageUnitCost(warehouse, add); };
    OnUpdatePriceLists = [this] { UpdateItemPriceLists(); };
    m_supplier->Created(dteFecha, edtConcepto);
    if (dbgExistencias)
        dbgExistencias->parentWidget()->setVisible(false);
}

StockLineRules TfmDevMciaRC::lineRules() const
{
    StockLineRules r = TfmSalidaInv::lineRules();
    // What goes back is what the order line holds, checked under its lock.
    r.checkIssue = false;
    r.priceLists = true;
    return r;
}

void TfmDevMciaRC::dtsDetalleDataChange()
{
    TfmSalidaInv::dtsDetalleDataChange();
    // The offset panel stays while a new header waits for its account.
    if (tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert && m_selection->chosen())
        pnlContrapartida->setVisible(true);
}

void TfmDevMciaRC::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The offset account and what it demands are refused, after the
    // selection and before the number is taken, so a header refused keeps
    // none.
    if (dataset.state() == data::DatasetState::Insert) {
        FOffsetCodes = StockLine();
        if (!ValidateOffsetAccount() || !DemandOffsetCodesBeyond([](const QString&) { return false; })) {
            pnlContrapartida->setVisible(true);
            throw data::OperationAborted();
        }
    }
    TfmSalidaInv::tblMaestroBeforePost(dataset);
}

void TfmDevMciaRC::CreateReturnLines(const QList<Consignment::ReturnChoice>& choices)
{
    RuleMessages told;
    m_returns->CreateReturnLines(*tblMaestro, choices, offsetAccount(), MakeTimeKey(), SessionPostingContext(), told,
                                 FOffsetCodes);
    ShowRuleMessages(told);
    tblMaestro->refresh();
    if (tblDetalle->active())
        tblDetalle->refresh();
    refreshOffsetRows();
    pnlContrapartida->setVisible(false);
}

void TfmDevMciaRC::bbtDetalleClick()
{
    if (!m_selection->Choose())
        return;
    // The offset account is asked while the header is inserted.
    pnlContrapartida->setVisible(true);
    edtContrapartida->setFocus();
}

void TfmDevMciaRC::spbProveedorClick()
{
    m_supplier->Search();
}

bool TfmDevMciaRC::FormKeyDown(QKeyEvent* event)
{
    if (m_supplier->IsSearchKey(event)) {
        runCommand([this] { spbProveedorClick(); });
        return true;
    }
    return TfmSalidaInv::FormKeyDown(event);
}

void TfmDevMciaRC::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The header's party is always a supplier, even when its code is also
    // a customer's.
    PrintStockDocument(*this, false, StockDocumentParty::Supplier);
}

bool TfmDevMciaRC::ValidateDetailLine()
{
    // No stock check: the order line's balance was checked under its lock.
    return TfmNotaInv::ValidateDetailLine();
}

void TfmDevMciaRC::UnpostDetailLine()
{
    const StockLine row = currentLine();
    const StockLine stored = m_returns->ReversePair(row, true, SessionPostingContext());
    // Both rows of the pair carry the return's value, on either side.
    const double value = stored.isItemLine() ? stored.credit : std::abs(row.value());
    FLineDebit = -value;
    FLineCredit = -value;
    FSnapshot = stored.isItemLine() ? stored : row;
}

bool TfmDevMciaRC::DeleteAllDetailLines()
{
    return deleteAllDetailWith(
        [this] { FDeletedLines = m_returns->DeleteAllPairs(*tblMaestro, SessionPostingContext()); });
}

} // namespace zav
