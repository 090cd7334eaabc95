#include "inventory/consignment/TfmDevConsignado.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/RuleMessages.h"
#include "frame/posting/PostingContext.h"
#include "inventory/consignment/ConsignmentCustomer.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace zav {

namespace {

QString formatNumber(double value)
{
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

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
    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    auto* caption = new QLabel(QStringLiteral("Cliente"), pnlCabecera);
    caption->setObjectName(QStringLiteral("lblCliente"));
    const ConsignmentCustomer::Widgets customer =
        ConsignmentCustomer::Build(dtsMaestro, pnlCabecera, QStringLiteral("NombCli"));
    edtCliente = customer.edit;
    spbCliente = customer.search;
    lblNombreCliente = customer.name;
    bbtDetalle = new QPushButton(QString::fromUtf8("Detalle de la Devolución"), pnlCabecera);
    bbtDetalle->setObjectName(QStringLiteral("bbtDetalle"));
    bbtDetalle->setFocusPolicy(Qt::NoFocus);
    bbtDetalle->setVisible(false);
    if (grid) {
        grid->addWidget(caption, 2, 2);
        grid->addWidget(customer.row, 2, 3);
        grid->addWidget(bbtDetalle, 3, 4, 1, 2);
    }
    connect(spbCliente, &QToolButton::clicked, this, [this] { runCommand([this] { spbClienteClick(); }); });
    connect(bbtDetalle, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDetalleClick(); }); });
    // Return lines come only from the selection.
    dbgDetalle->setReadOnly(true);
    pnlContrapartida->setVisible(false);
}

TfmDevConsignado::~TfmDevConsignado() = default;

void TfmDevConsignado::FormCreate()
{
    TfmTrasladoBodega::FormCreate();
    OpenTableOrAbort(*tblClientes);
    // A return brings units back at the value they left with: the item's
    // price lists follow its cost.
    OnUpdatePriceLists = [this] { UpdateItemPriceLists(); };
    ConsignmentCustomer::Require(*tblMaestro, [this] { showCustomerName(); });
    if (dbgExistencias)
        dbgExistencias->parentWidget()->setVisible(false);
    showReturnColumns();
    // The customer comes between the date and the concept.
    QWidget::setTabOrder(dteFecha, edtCliente);
    QWidget::setTabOrder(edtCliente, edtConcepto);
}

void TfmDevConsignado::showReturnColumns()
{
    if (dbgDetalle->columnCount() == 6 && dbgDetalle->column(2).fieldName == QLatin1String("Bodega"))
        return;
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("CONCEPTO")},
                    {QStringLiteral("Bodega"), QStringLiteral("BODEGA")},
                    {QStringLiteral("BODEMVI"), QStringLiteral("BOD. DEST")},
                    {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD")},
                    {QStringLiteral("Valor"), QStringLiteral("VALOR")}});
    for (int c = 0; c < 6; ++c) {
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

void TfmDevConsignado::dtsMaestroDataChange()
{
    TfmTrasladoBodega::dtsMaestroDataChange();
    if (!bbtDetalle || !tblMaestro->active())
        return;
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    bbtDetalle->setVisible(inserting);
    spbCliente->setVisible(inserting);
    showCustomerName();
}

void TfmDevConsignado::showCustomerName()
{
    lblNombreCliente->setText(ConsignmentCustomer::NameOf(
        *tblClientes, tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed()));
}

void TfmDevConsignado::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmTrasladoBodega::tblMaestroBeforeInsert(dataset);
    m_detailChosen = false;
    m_newDocument = true;
    m_choices.clear();
}

void TfmDevConsignado::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Refused before the number is taken, so a header without a selection
    // keeps none.
    if (dataset.state() == data::DatasetState::Insert && !m_detailChosen) {
        Dialogs::warning(kReturnNoSelectionMessage);
        throw data::OperationAborted();
    }
    m_newDocument = dataset.state() == data::DatasetState::Insert;
    TfmTrasladoBodega::tblMaestroBeforePost(dataset);
}

void TfmDevConsignado::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmTrasladoBodega::tblMaestroAfterPost(dataset);
    if (!m_newDocument)
        return;
    m_newDocument = false;
    CreateReturnLines();
}

void TfmDevConsignado::CreateReturnLines()
{
    const QList<Consignment::ReturnChoice> choices = m_choices;
    m_choices.clear();
    m_detailChosen = false;
    if (choices.isEmpty())
        return;
    RuleMessages told;
    m_returns->CreateReturnLines(*tblMaestro, choices, MakeTimeKey(), SessionPostingContext(), told);
    ShowRuleMessages(told);
    tblMaestro->refresh();
    if (tblDetalle->active())
        tblDetalle->refresh();
}

void TfmDevConsignado::bbtDetalleClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    const QList<Consignment::OpenLine> open = Consignment::OpenLinesOf(*tblMaestro->connection(), customer);
    QList<QStringList> rows;
    for (const Consignment::OpenLine& line : open)
        rows << QStringList{line.order, line.warehouse, line.item, formatNumber(line.units), formatNumber(line.value)};
    TfmSelectItems& dialog = SelectItemsDialog();
    m_choices.clear();
    m_detailChosen =
        dialog.SelectQuantities(rows,
                                {QStringLiteral("PEDIDO Nro"), QStringLiteral("BODEGA"), QStringLiteral("ARTICULO"),
                                 QStringLiteral("CANT. CONSIG."), QStringLiteral("VALOR"), QStringLiteral("CANT DEV.")},
                                0) == QDialog::Accepted;
    if (m_detailChosen) {
        const QList<double> chosen = dialog.chosenQuantities();
        for (qsizetype i = 0; i < open.size() && i < chosen.size(); ++i)
            if (chosen[i] > 0)
                m_choices << Consignment::ReturnChoice{open[i], chosen[i]};
        m_detailChosen = !m_choices.isEmpty();
    }
    dbgDetalle->setFocus();
    dbgDetalle->setSelectedIndex(1);
}

void TfmDevConsignado::spbClienteClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    ConsignmentCustomer::Search(*tblMaestro, dtsClientes, *tblClientes);
    edtCliente->setFocus();
}

bool TfmDevConsignado::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (focus == edtCliente && event->key() == Qt::Key_F4 && spbCliente->isVisible()) {
        runCommand([this] { spbClienteClick(); });
        return true;
    }
    if (focus == edtConcepto && enter && tblMaestro->state() == data::DatasetState::Insert) {
        // Leaving the concept of a new return opens its selection.
        if (!edtConcepto->updateRecord())
            return true;
        runCommand([this] { bbtDetalleClick(); });
        return true;
    }
    return TfmTrasladoBodega::FormKeyDown(event);
}

void TfmDevConsignado::tblDetalleBeforeInsert(data::Dataset&)
{
    // Return lines are written from the selection, never typed.
    throw data::OperationAborted();
}

bool TfmDevConsignado::ValidateDetailLine()
{
    // No stock check: the units come back from the customer.
    return TfmNotaInv::ValidateDetailLine();
}

void TfmDevConsignado::UnpostDetailLine()
{
    FSnapshot = currentLine();
    m_returns->ReversePair(FSnapshot, true, SessionPostingContext());
}

bool TfmDevConsignado::DeleteAllDetailLines()
{
    return deleteAllDetailWith([this] { m_returns->DeleteAllPairs(*tblMaestro, SessionPostingContext()); });
    return true;
}

void TfmDevConsignado::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    PrintStockDocument(*this);
}

} // namespace zav
