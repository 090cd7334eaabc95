/*
 * Takes back goods a customer holds on consignment, by reshaping the warehouse transfer window it
 * derives from. The constructor builds the customer field and the selection, and hands the
 * selection a callback that leads to CreateReturnLines. Control goes from the customer to the
 * concept, then to the selection dialog, and after the header's save to the rules in m_returns,
 * which write the rows. Deleting goes through the same m_returns, by pair or by whole document.
 * The line grid only displays, and its columns are laid out again after the base window reacts to
 * a data change.
 */
#include "inventory/consignment/TfmDevConsignado.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/RuleMessages.h"
#include "frame/posting/PostingContext.h"
#include "inventory/consignment/ConsignmentParty.h"
#include "inventory/consignment/ConsignmentReturnSelection.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace zav {

TfmDevConsignado::TfmDevConsignado(QWidget* owner) : TfmTrasladoBodega(owner)
{
    setObjectName(QStringLiteral("fmDevConsignado"));
    setWindowTitle(QString::fromUtf8("Devolución de Mercancía en Consignación"));
    FSourceFilterParams = {{QStringLiteral("clase"), 25}};
    FOriginCode = QStringLiteral("25");
    m_returns = std::make_unique<Consignment::ConsignmentReturn>(rules());

    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    dtsClientes = makeSource(tblClientes, QStringLiteral("dtsClientes"));

    // The customer sits beside the date, so Enter walks source, number,
    // date, customer and concept.
    m_customer = std::make_unique<ConsignmentParty>(
        *this,
        ConsignmentParty::Look{ConsignmentParty::Kind::Customer, QStringLiteral("Cliente"), QStringLiteral("NombCli")},
        tblClientes, dtsClientes);
    // These pointers are read from the helper, so it has to be built first; the click connection
    // below needs spbCliente already set.
    edtCliente = m_customer->edit;
    spbCliente = m_customer->search;
    lblNombreCliente = m_customer->name;
    m_selection = std::make_unique<ConsignmentReturnSelection>(
        *this, ConsignmentReturnSelection::Side{
                   QStringLiteral("PEDIDO Nro"), Consignment::OpenLinesOf,
                   [this](const QList<Consignment::ReturnChoice>& choices) { CreateReturnLines(choices); }});
    bbtDetalle = m_selection->button;
    connect(spbCliente, &QToolButton::clicked, this, [this] { runCommand([this] { spbClienteClick(); }); });
    connect(bbtDetalle, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDetalleClick(); }); });
    // Return lines come only from the selection.
    dbgDetalle->setReadOnly(true);
    pnlContrapartida->setVisible(false);
}

// Defined here and not in the header because the unique_ptr members hold classes that are only
// declared there; destroying them needs the full types.
TfmDevConsignado::~TfmDevConsignado() = default;

void TfmDevConsignado::FormCreate()
{
    TfmTrasladoBodega::FormCreate();
    // A return brings units back at the value they left with: the item's
    // price lists follow its cost.
    OnUpdatePriceLists = [this] { UpdateItemPriceLists(); };
    m_customer->Created(dteFecha, edtConcepto);
    // The grid's parent is hidden rather than the grid alone, so whatever surrounds it goes too.
    if (dbgExistencias)
        dbgExistencias->parentWidget()->setVisible(false);
    showReturnColumns();
}

void TfmDevConsignado::showReturnColumns()
{
    // The column count and the third column's field stand for the whole layout, so a grid already
    // laid out is left alone. If a column is added or moved, this test and the loop's 6 must
    // follow, or the grid is rebuilt on each data change.
    if (dbgDetalle->columnCount() == 6 && dbgDetalle->column(2).fieldName == QLatin1String("Bodega"))
        return;
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("CONCEPTO")},
                    {QStringLiteral("Bodega"), QStringLiteral("BODEGA")},
                    {QStringLiteral("BODEMVI"), QStringLiteral("BOD. DEST")},
                    {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD")},
                    {QStringLiteral("Valor"), QStringLiteral("VALOR")}});
    for (int c = 0; c < 6; ++c) {
        // This is a copy of the column, so the flag takes effect only once setColumn writes it
        // back.
        ui::GridColumn column = dbgDetalle->column(c);
        column.readOnly = true;
        dbgDetalle->setColumn(c, column);
    }
    dbgDetalle->setColumnHidden(3, true);
}

void TfmDevConsignado::dtsDetalleDataChange()
{
    TfmTrasladoBodega::dtsDetalleDataChange();
    showReturnColumns();
}

// One time key serves all the choices of the call. The rules write the rows without going through
// tblDetalle, hence the refreshes at the end. An exception from the rules skips both the messages
// and the refreshes.
void TfmDevConsignado::CreateReturnLines(const QList<Consignment::ReturnChoice>& choices)
{
    RuleMessages told;
    m_returns->CreateReturnLines(*tblMaestro, choices, MakeTimeKey(), SessionPostingContext(), told);
    ShowRuleMessages(told);
    tblMaestro->refresh();
    if (tblDetalle->active())
        tblDetalle->refresh();
}

void TfmDevConsignado::bbtDetalleClick()
{
    if (!m_selection->Choose())
        return;
    dbgDetalle->setFocus();
    dbgDetalle->setSelectedIndex(1);
}

void TfmDevConsignado::spbClienteClick()
{
    m_customer->Search();
}

bool TfmDevConsignado::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_customer->IsSearchKey(event)) {
        runCommand([this] { spbClienteClick(); });
        return true;
    }
    // Applies to a new header only; on a saved one Enter goes to the base window. The typed
    // concept is stored first, and if that fails the key is swallowed and no dialog opens.
    if (focus == edtConcepto && enter && tblMaestro->state() == data::DatasetState::Insert) {
        // Leaving the concept of a new return opens its selection.
        if (!edtConcepto->updateRecord())
            return true;
        runCommand([this] { bbtDetalleClick(); });
        return true;
    }
    return TfmTrasladoBodega::FormKeyDown(event);
}

// The call names TfmNotaInv to step over the direct base class, TfmTrasladoBodega, and its own
// validation.
bool TfmDevConsignado::ValidateDetailLine()
{
    // No stock check: the units come back from the customer.
    return TfmNotaInv::ValidateDetailLine();
}

void TfmDevConsignado::UnpostDetailLine()
{
    // The snapshot is taken before the reversal, while the row can still be read. The base version
    // is not called, since ReversePair deals with both rows.
    FSnapshot = currentLine();
    m_returns->ReversePair(FSnapshot, true, SessionPostingContext());
}

bool TfmDevConsignado::DeleteAllDetailLines()
{
    return deleteAllDetailWith([this] { m_returns->DeleteAllPairs(*tblMaestro, SessionPostingContext()); });
}

void TfmDevConsignado::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    PrintStockDocument(*this);
}

} // namespace zav
