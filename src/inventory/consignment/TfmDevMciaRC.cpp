#include "inventory/consignment/TfmDevMciaRC.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "inventory/consignment/ConsignmentSupplier.h"
#include "inventory/consignment/TfmSelectItems.h"
#include "inventory/documents/TrptNotaInv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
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

namespace {

QString heldAmountText(double value)
{
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

TfmDevMciaRC::TfmDevMciaRC(QWidget* owner) : TfmSalidaInv(owner)
{
    setObjectName(QStringLiteral("fmDevMciaRC"));
    setWindowTitle(QString::fromUtf8("Devolución de Mercancía Recibida en Consignación"));
    FSourceFilterParams = {{QStringLiteral("clase"), 28}};
    FOriginCode = kSupplierReturnOrigin;
    // Every lookup and posting works on the stock received on consignment.
    m_returns = std::make_unique<SupplierConsignment::ConsignmentReceiptReturn>(rules());
    tblExistencias->setTableName(rules().stockTables().byWarehouse);

    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));

    // The supplier sits beside the date, so Enter walks source, number,
    // date, supplier and concept.
    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    auto* caption = new QLabel(QStringLiteral("PROVEEDOR"), pnlCabecera);
    caption->setObjectName(QStringLiteral("lblProveedor"));
    auto* supplier = new QWidget(pnlCabecera);
    supplier->setObjectName(QStringLiteral("pnlProveedor"));
    auto* supplierRow = new QHBoxLayout(supplier);
    supplierRow->setContentsMargins(0, 0, 0, 0);
    DBEdit2 = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CLPRDCT"), QStringLiteral("DBEdit2"), supplier);
    DBEdit2->setUpperCase(true);
    spbProveedor = new QToolButton(supplier);
    spbProveedor->setObjectName(QStringLiteral("spbProveedor"));
    spbProveedor->setText(QStringLiteral("..."));
    spbProveedor->setToolTip(QStringLiteral("Buscar Proveedor"));
    spbProveedor->setFocusPolicy(Qt::NoFocus);
    NombCli = new QLabel(supplier);
    NombCli->setObjectName(QStringLiteral("NombCli"));
    supplierRow->addWidget(DBEdit2);
    supplierRow->addWidget(spbProveedor);
    supplierRow->addWidget(NombCli, 1);
    bbtDetalle = new QPushButton(QString::fromUtf8("Detalle de la Devolución"), pnlCabecera);
    bbtDetalle->setObjectName(QStringLiteral("bbtDetalle"));
    bbtDetalle->setFocusPolicy(Qt::NoFocus);
    bbtDetalle->setVisible(false);
    if (grid) {
        grid->addWidget(caption, 2, 2);
        grid->addWidget(supplier, 2, 3);
        grid->addWidget(bbtDetalle, 3, 4, 1, 2);
    }
    connect(spbProveedor, &QToolButton::clicked, this, [this] { runCommand([this] { spbProveedorClick(); }); });
    connect(bbtDetalle, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDetalleClick(); }); });
    // Return lines come only from the selection.
    dbgDetalle->setReadOnly(true);
}

TfmDevMciaRC::~TfmDevMciaRC() = default;

void TfmDevMciaRC::FormCreate()
{
    TfmSalidaInv::FormCreate();
    OpenTableOrAbort(*tblProveedor);
    // The consignment price lists follow every return written or deleted.
    OnAverageUnitCost = [this](const QString& warehouse, bool add) { return GetAverageUnitCost(warehouse, add); };
    OnUpdatePriceLists = [this] { UpdateItemPriceLists(); };
    if (data::Field* supplier = tblMaestro->findField(QStringLiteral("CLPRDCT"))) {
        supplier->setRequired(true);
        supplier->setDisplayLabel(QStringLiteral("PROVEEDOR"));
        const auto previous = supplier->onChange;
        supplier->onChange = [this, previous](data::Field& f) {
            if (previous)
                previous(f);
            showSupplierName();
        };
    }
    if (dbgExistencias)
        dbgExistencias->parentWidget()->setVisible(false);
    QWidget::setTabOrder(dteFecha, DBEdit2);
    QWidget::setTabOrder(DBEdit2, edtConcepto);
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
    if (tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert && m_detailChosen)
        pnlContrapartida->setVisible(true);
}

void TfmDevMciaRC::dtsMaestroDataChange()
{
    TfmSalidaInv::dtsMaestroDataChange();
    if (!bbtDetalle || !tblMaestro->active())
        return;
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    const data::Field* supplier = tblMaestro->findField(QStringLiteral("CLPRDCT"));
    bbtDetalle->setVisible(inserting);
    spbProveedor->setVisible(inserting && supplier && !supplier->readOnly());
    showSupplierName();
}

void TfmDevMciaRC::showSupplierName()
{
    const QString code = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    QString name;
    if (!code.isEmpty() && tblProveedor->active())
        name = tblProveedor->lookup(QStringLiteral("CDGOPRV"), code, QStringLiteral("NOMBPRV")).toString().trimmed();
    NombCli->setText(name);
}

void TfmDevMciaRC::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmSalidaInv::tblMaestroBeforeInsert(dataset);
    m_detailChosen = false;
    m_newDocument = true;
    m_choices.clear();
}

void TfmDevMciaRC::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Both refusals come before the number is taken, so a header refused
    // keeps none.
    if (dataset.state() == data::DatasetState::Insert) {
        if (!m_detailChosen) {
            Dialogs::warning(kReturnNoSelectionMessage);
            throw data::OperationAborted();
        }
        if (!ValidateOffsetAccount()) {
            pnlContrapartida->setVisible(true);
            throw data::OperationAborted();
        }
    }
    m_newDocument = dataset.state() == data::DatasetState::Insert;
    TfmSalidaInv::tblMaestroBeforePost(dataset);
}

void TfmDevMciaRC::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmSalidaInv::tblMaestroAfterPost(dataset);
    if (!m_newDocument)
        return;
    m_newDocument = false;
    CreateReturnLines();
}

void TfmDevMciaRC::CreateReturnLines()
{
    const QList<Consignment::ReturnChoice> choices = m_choices;
    m_choices.clear();
    m_detailChosen = false;
    if (choices.isEmpty())
        return;
    RuleMessages told;
    m_returns->CreateReturnLines(*tblMaestro, choices, offsetAccount(), MakeTimeKey(), SessionPostingContext(), told);
    ShowRuleMessages(told);
    tblMaestro->refresh();
    if (tblDetalle->active())
        tblDetalle->refresh();
    refreshOffsetRows();
    pnlContrapartida->setVisible(false);
}

void TfmDevMciaRC::bbtDetalleClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString supplier = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    const QList<Consignment::OpenLine> received =
        SupplierConsignment::ReceivedLinesOf(*tblMaestro->connection(), supplier);
    QList<QStringList> rows;
    for (const Consignment::OpenLine& line : received)
        rows << QStringList{line.order, line.warehouse, line.item, heldAmountText(line.units),
                            heldAmountText(line.value)};
    TfmSelectItems& dialog = SelectItemsDialog();
    m_choices.clear();
    m_detailChosen =
        dialog.SelectQuantities(rows,
                                {QStringLiteral("ORDEN Nro"), QStringLiteral("BODEGA"), QStringLiteral("ARTICULO"),
                                 QStringLiteral("CANT. CONSIG."), QStringLiteral("VALOR"), QStringLiteral("CANT DEV.")},
                                0) == QDialog::Accepted;
    if (m_detailChosen) {
        const QList<double> chosen = dialog.chosenQuantities();
        for (qsizetype i = 0; i < received.size() && i < chosen.size(); ++i)
            if (chosen[i] > 0)
                m_choices << Consignment::ReturnChoice{received[i], chosen[i]};
        m_detailChosen = !m_choices.isEmpty();
    }
    // The offset account is asked while the header is inserted.
    pnlContrapartida->setVisible(true);
    edtContrapartida->setFocus();
}

void TfmDevMciaRC::spbProveedorClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    ConsignmentSupplier::Search(*tblMaestro, dtsProveedor, *tblProveedor);
    DBEdit2->setFocus();
}

bool TfmDevMciaRC::FormKeyDown(QKeyEvent* event)
{
    if (QApplication::focusWidget() == DBEdit2 && event->key() == Qt::Key_F4 && spbProveedor->isVisible()) {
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

void TfmDevMciaRC::tblDetalleBeforeInsert(data::Dataset&)
{
    // Return lines are written from the selection, never typed.
    throw data::OperationAborted();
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
    FDeletingAllDetail = true;
    try {
        FDeletedLines = m_returns->DeleteAllPairs(*tblMaestro, SessionPostingContext());
    } catch (const data::LockError&) {
        FDeletingAllDetail = false;
        throw;
    } catch (const data::BusyError&) {
        FDeletingAllDetail = false;
        throw;
    } catch (const RuleError&) {
        // Told when the document's unit has rolled back.
        FDeletingAllDetail = false;
        throw;
    } catch (const SilentAbort&) {
        FDeletingAllDetail = false;
        return false;
    } catch (const data::DataError& e) {
        FDeletingAllDetail = false;
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle") + QLatin1Char('\r') + e.message());
        return false;
    }
    FDeletingAllDetail = false;
    return true;
}

} // namespace zav
