/*
 * Lets the user follow up purchase orders supplier by supplier, recording confirmation and
 * shipping data on existing orders and their lines. The current row of tblProveedor drives the
 * window: supplierChanged turns its code into the filter of tblMaestro, and tblDetalle follows the
 * order through NUMEOCP. Typing a code, the search dialog and the supplier navigator all end in
 * supplierChanged. FormCreate has to open the supplier, item and carrier tables before the
 * inherited FormCreate runs. Changes are limited in three layers: control states, read-only
 * fields, and Before handlers that throw OperationAborted.
 */
#include "frame/forms/TfmFollowOrdc.h"

#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

const QString kNotAuthorizedModify = QStringLiteral("Usuario No autorizado para Modificar registro");

// Grid columns of the lines; the first four are read-only.
enum LineColumn
{
    // The order must match the addColumn calls in buildLineColumns, because colVia is used as a
    // column index. Counting from 0, colVia is 7, and the eighth column added there is CDGOTRP; a
    // column inserted in one place alone would put the lookup button on the wrong cell.
    colCodigo,
    colArticulo,
    colRefer,
    colCantidad,
    colFechaConfir,
    colGuia,
    colDespacho,
    colVia,
    colLlegaPuerto,
};

// The "VIA" cell's editor carries the button that opens the carrier lookup.
// The editor is closed without writing before the lookup runs, so what it
// held cannot overwrite the carrier chosen.
class EllipsisDelegate : public QStyledItemDelegate
{
public:
    EllipsisDelegate(std::function<void()> onButton, QObject* parent)
        : QStyledItemDelegate(parent), m_onButton(std::move(onButton))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only a line edit can carry a trailing action; an editor of another kind is returned as
        // it is, without the button.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                              QLineEdit::TrailingPosition);
            button->setObjectName(QStringLiteral("actVia"));
            button->setToolTip(QStringLiteral("..."));
            // createEditor is const, but emitting closeEditor and later calling back need a
            // non-const delegate. Using the delegate as the connection's context also drops the
            // connection when the delegate goes away.
            auto* self = const_cast<EllipsisDelegate*>(this);
            connect(button, &QAction::triggered, self, [self, edit] {
                // No commitData is emitted, which is what discards the editor's text. The editor
                // may be on its way to deletion after this signal, so the callback must not use
                // edit.
                Q_EMIT self->closeEditor(edit, QAbstractItemDelegate::NoHint);
                self->m_onButton();
            });
        }
        return editor;
    }

private:
    std::function<void()> m_onButton;
};

QLabel* caption(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

TfmFollowOrdc::TfmFollowOrdc(QWidget* owner) : TfmNotaOrdc(owner)
{
    setObjectName(QStringLiteral("fmFollowOrdc"));
    setWindowTitle(QStringLiteral("Seguimiento Ordenes de Compra"));
    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    dtsProveedor->setAutoEdit(false);

    // Only detail items are offered for orders, so only they name a line.
    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulo->setFiltered(true);

    tblTransportador =
        makeTable(QStringLiteral("tblTransportador"), QStringLiteral("Tbltrasp.dbf"), QStringLiteral("CODITRA"));
    dtsTransportador = makeSource(tblTransportador, QStringLiteral("dtsTransportador"));
    dtsTransportador->setAutoEdit(false);

    // The inherited master and detail tables are pointed at the order header and order line files.
    // Both use the ORDENUM index, and NUMEOCP links them, so the lines shown are those of the
    // current order.
    tblMaestro->setTableName(QStringLiteral("TBLOCPCB.DBF"));
    tblMaestro->setIndexName(QStringLiteral("ORDENUM"));
    tblMaestro->setTag(1);
    tblDetalle->setTableName(QStringLiteral("TBLOCPIT.DBF"));
    tblDetalle->setIndexName(QStringLiteral("ORDENUM"));
    tblDetalle->setMasterFields(QStringLiteral("NUMEOCP"));
    // The item name and reference are not stored in the line: both are looked up in tblArticulo by
    // matching CDGOINV. That is why FormCreate opens tblArticulo before the inherited creation
    // code runs.
    tblDetalle->addLookupField(QStringLiteral("NombArticulo"), data::FieldType::Character, 50,
                               QStringLiteral("CDGOINV"), tblArticulo, QStringLiteral("CDGOINV"),
                               QStringLiteral("DESCMIN"));
    tblDetalle->addLookupField(QStringLiteral("Referencia"), data::FieldType::Character, 20, QStringLiteral("CDGOINV"),
                               tblArticulo, QStringLiteral("CDGOINV"), QStringLiteral("REFEMIN"));

    buildHeader();
    buildLineColumns();

    // Nothing is added or deleted here: the header's Insert and Delete stay
    // disabled, and a click that reaches them anyway does nothing.
    DBNavigator1->beforeAction = [](ui::DBNavigator::Button b) {
        return b != ui::DBNavigator::Insert && b != ui::DBNavigator::Delete;
    };
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Edit | ui::DBNavigator::Post | ui::DBNavigator::Cancel);
    // A widget placed in a QToolBar is shown or hidden through the action that wraps it; hiding
    // the button itself would not do. The loop finds that action by comparing its widget with
    // tbtImprimir.
    for (QAction* action : ToolBar1->actions())
        if (ToolBar1->widgetForAction(action) == tbtImprimir)
            action->setVisible(false);

    // A single move may raise both signals. supplierChanged compares codes and returns early, so
    // the second one neither sets the filter again nor cancels anything.
    connect(dtsProveedor, &data::DataSource::dataChanged, this, [this] { runCommand([this] { supplierChanged(); }); });
    connect(dtsProveedor, &data::DataSource::stateChanged, this, [this] { runCommand([this] { supplierChanged(); }); });
    // The supplier may not change under an order or line being edited.
    connect(dtsDetalle, &data::DataSource::stateChanged, this, [this] { UpdateControlStates(); });
}

void TfmFollowOrdc::buildHeader()
{
    auto* layout = new QHBoxLayout(pnlCabecera);

    grpProveedor = new QGroupBox(QStringLiteral("Proveedor"), pnlCabecera);
    grpProveedor->setObjectName(QStringLiteral("grpProveedor"));
    auto* supplier = new QFormLayout(grpProveedor);
    auto* codeRow = new QHBoxLayout;
    // This edit is deliberately not bound to dtsProveedor: typing a code only searches for a
    // supplier and cannot overwrite the code of the current one. supplierChanged writes the
    // current code back into it.
    edtProveedor = new QLineEdit(grpProveedor);
    edtProveedor->setObjectName(QStringLiteral("edtProveedor"));
    edtProveedor->setMaxLength(10);
    edtProveedor->installEventFilter(this);
    spbBuscarProv = new QPushButton(grpProveedor);
    spbBuscarProv->setObjectName(QStringLiteral("spbBuscarProv"));
    spbBuscarProv->setToolTip(QStringLiteral("Buscar Proveedor"));
    spbBuscarProv->setStatusTip(QStringLiteral("Buscar Proveedor"));
    spbBuscarProv->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    spbBuscarProv->setFocusPolicy(Qt::NoFocus);
    connect(spbBuscarProv, &QPushButton::clicked, this, [this] { runCommand([this] { spbBuscarProvClick(); }); });
    codeRow->addWidget(edtProveedor);
    codeRow->addWidget(spbBuscarProv);
    supplier->addRow(caption(QStringLiteral("CODIGO"), grpProveedor), codeRow);
    edtNombreProv =
        ui::bind<ui::DBEdit>(dtsProveedor, QStringLiteral("NOMBPRV"), QStringLiteral("edtNombreProv"), grpProveedor);
    edtNombreProv->setControlReadOnly(true);
    supplier->addRow(caption(QStringLiteral("NOMBRE"), grpProveedor), edtNombreProv);
    edtDireccionProv =
        ui::bind<ui::DBEdit>(dtsProveedor, QStringLiteral("DIR1MPR"), QStringLiteral("edtDireccionProv"), grpProveedor);
    edtDireccionProv->setControlReadOnly(true);
    supplier->addRow(caption(QStringLiteral("DIRECCION"), grpProveedor), edtDireccionProv);
    DBNavigator3 = new ui::DBNavigator(grpProveedor);
    DBNavigator3->setObjectName(QStringLiteral("DBNavigator3"));
    DBNavigator3->setDataSource(dtsProveedor);
    DBNavigator3->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                    ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    supplier->addRow(DBNavigator3);
    layout->addWidget(grpProveedor, 1);

    grpOrden = new QGroupBox(QStringLiteral("Orden"), pnlCabecera);
    grpOrden->setObjectName(QStringLiteral("grpOrden"));
    auto* order = new QFormLayout(grpOrden);
    edtNumero = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NUMEOCP"), QStringLiteral("edtNumero"), grpOrden);
    edtNumero->setControlReadOnly(true);
    order->addRow(caption(QStringLiteral("Nro. ORDEN"), grpOrden), edtNumero);
    dtpFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHOCP"), QStringLiteral("dtpFecha"), grpOrden);
    dtpFecha->setControlReadOnly(true);
    order->addRow(caption(QStringLiteral("FECHA"), grpOrden), dtpFecha);
    // A plain edit, because it shows the currency's name while the order stores a code. Nothing
    // refreshes it by itself; dtsMaestroDataChange fills it.
    edtMoneda = new QLineEdit(grpOrden);
    edtMoneda->setObjectName(QStringLiteral("edtMoneda"));
    edtMoneda->setReadOnly(true);
    order->addRow(caption(QStringLiteral("MONEDA"), grpOrden), edtMoneda);
    dtpRequerida =
        ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FLLEOCP"), QStringLiteral("dtpRequerida"), grpOrden);
    // The controls left writable in this group, FLLEOCP, NORDPRV and FORDPRV, are the same columns
    // as headerFields in FormCreate. Opening another one takes a change in both places, since the
    // field itself is also read-only.
    dtpRequerida->setControlReadOnly(false);
    order->addRow(caption(QStringLiteral("REQUERIDA"), grpOrden), dtpRequerida);
    edtConfirmacion =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NORDPRV"), QStringLiteral("edtConfirmacion"), grpOrden);
    edtConfirmacion->setControlReadOnly(false);
    order->addRow(caption(QStringLiteral("Nro. CONFIR"), grpOrden), edtConfirmacion);
    dtpFechaConfir =
        ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FORDPRV"), QStringLiteral("dtpFechaConfir"), grpOrden);
    dtpFechaConfir->setControlReadOnly(false);
    order->addRow(caption(QStringLiteral("FECHA. CONFIR"), grpOrden), dtpFechaConfir);
    layout->addWidget(grpOrden, 1);
}

void TfmFollowOrdc::buildLineColumns()
{
    // The trailing true makes a column read-only in the grid. The remaining columns correspond to
    // lineFields in FormCreate, which applies the same limit to the fields themselves.
    dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QStringLiteral("CODIGO"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("NombArticulo"), QStringLiteral("ARTICULO"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("Referencia"), QStringLiteral("REFER"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("CAPDOCP"), QStringLiteral("CANTIDAD"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("FLLEOCP"), QStringLiteral("FCHA. CONFIR"));
    dbgDetalle->addColumn(QStringLiteral("GUIAPRV"), QStringLiteral("GUIA NRO"));
    dbgDetalle->addColumn(QStringLiteral("FCHAPRV"), QStringLiteral("FCHA. DESPCHO"));
    dbgDetalle->addColumn(QStringLiteral("CDGOTRP"), QStringLiteral("VIA"));
    dbgDetalle->addColumn(QStringLiteral("FLPTPRV"), QStringLiteral("LLEGA PTO"));
    // The view does not take ownership of a column delegate, so the grid is passed as its parent
    // to have it deleted along with the grid.
    dbgDetalle->setItemDelegateForColumn(
        colVia, new EllipsisDelegate([this] { runCommand([this] { dbgDetalleEditButtonClick(); }); }, dbgDetalle));
}

// ---------------------------------------------------------------------------
// Creation

void TfmFollowOrdc::FormCreate()
{
    // The suppliers come first: the orders open already filtered by the
    // current one.
    OpenTableOrAbort(*tblProveedor);
    OpenTableOrAbort(*tblArticulo);
    OpenTableOrAbort(*tblTransportador);
    // Called directly because the filter must be in place before the orders open. The orders need
    // not be active yet: the cancel steps in supplierChanged check for that.
    supplierChanged();
    TfmNotaOrdc::FormCreate();
    // Only the confirmation and shipping data are recorded here. The other
    // columns are read-only, so a save from this window never rewrites them
    // (the rounding before a post would otherwise cut a foreign-currency
    // order's unit values and exchange rate to the company's decimals).
    const QStringList headerFields{QStringLiteral("FLLEOCP"), QStringLiteral("NORDPRV"), QStringLiteral("FORDPRV")};
    const QStringList lineFields{QStringLiteral("FLLEOCP"), QStringLiteral("GUIAPRV"), QStringLiteral("FCHAPRV"),
                                 QStringLiteral("CDGOTRP"), QStringLiteral("FLPTPRV")};
    // Calculated fields are skipped and keep the setting they had. FLLEOCP stands in both lists
    // but names two separate columns: the order's required date in the header and the confirmed
    // date in the line.
    for (data::Field* f : tblMaestro->fields())
        if (!f->isCalculated())
            f->setReadOnly(!headerFields.contains(f->fieldName(), Qt::CaseInsensitive));
    for (data::Field* f : tblDetalle->fields())
        if (!f->isCalculated())
            f->setReadOnly(!lineFields.contains(f->fieldName(), Qt::CaseInsensitive));
    data::Field* carrier = tblDetalle->fieldByName(QStringLiteral("CDGOTRP"));
    carrier->setDisplayLabel(QStringLiteral("TRANSPORTADOR"));
    carrier->setLookupDataSet(tblTransportador);
    carrier->setLookupKeyFields(QStringLiteral("CODITRA"));
    // Run once more after the setup so that the currency name is filled for the order the window
    // opens on.
    dtsMaestroDataChange();
}

void TfmFollowOrdc::supplierChanged()
{
    // With no supplier row the code is empty, and the filter then asks for orders whose CDGOPRV is
    // empty instead of showing the orders of every supplier.
    const QString code = tblProveedor->active() && !tblProveedor->isEmpty()
                             ? tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString()
                             : QString();
    // Done before the early return, so a typed code that was never located is replaced by the
    // current supplier's code even when the supplier has not changed.
    edtProveedor->setText(code);
    // m_supplierShown tells "nothing shown yet" from "empty code shown". On the first call with an
    // empty code both strings are equal, yet the filter still has to be set. Later, a move from
    // 100 to 200 sets the filter once, and a further call with 200 returns here.
    if (m_supplierShown && code == m_shownSupplier)
        return;
    // The supplier group is disabled while an order or a line is edited; an
    // edit left open by a move from code is dropped, never half-saved.
    if (tblDetalle->active() && tblDetalle->isEditing())
        tblDetalle->cancel();
    if (tblMaestro->active() && tblMaestro->isEditing())
        tblMaestro->cancel();
    // The code goes in as a bound value: a code with quotes or operators is
    // compared as it is, never read as part of the condition.
    tblMaestro->setFilter(QStringLiteral("CDGOPRV = :prv"), {{QStringLiteral("prv"), code}});
    tblMaestro->setFiltered(true);
    // Remembered only after the filter has been set; if an earlier step throws, the next call
    // tries again instead of taking this supplier as shown.
    m_shownSupplier = code;
    m_supplierShown = true;
}

// ---------------------------------------------------------------------------
// Supplier choice

bool TfmFollowOrdc::edtProveedorLocate()
{
    const QString code = edtProveedor->text();
    if (!tblProveedor->active())
        OpenTableOrAbort(*tblProveedor);
    // On failure the typed text is left alone and supplierChanged is not called from here, so the
    // order filter stays as it was.
    if (!tblProveedor->locate(QStringLiteral("CDGOPRV"), code)) {
        Dialogs::showMessage(QStringLiteral("Proveedor no Existe"));
        return false;
    }
    // Called even though the move may already have signalled the change. When the code is the
    // current one this only rewrites the edit from the stored value.
    supplierChanged();
    return true;
}

void TfmFollowOrdc::spbBuscarProvClick()
{
    // The F4 key also leads here, so the rule that the supplier stays fixed during an edit is
    // checked again and not left to the disabled button.
    if (!grpProveedor->isEnabled())
        return;
    if (SearchDialog().SearchTable(dtsProveedor, tblProveedor, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        supplierChanged();
    edtProveedor->setFocus();
}

// Returns true when the key has been dealt with and must go no further. F4 counts only without
// modifiers, so combinations such as Alt+F4 keep their usual meaning.
bool TfmFollowOrdc::edtProveedorKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        runCommand([this] { spbBuscarProvClick(); });
        return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Stays false if the locate is aborted before it returns, for example because the supplier
        // table cannot be opened; the focus then remains on the code.
        bool found = false;
        runCommand([this, &found] { found = edtProveedorLocate(); });
        // Found: Enter moves on as everywhere; not found: the code stays to
        // be corrected.
        if (found)
            TfmNotaOrdc::FormKeyDown(event);
        // Enter is consumed in both outcomes. Letting it through after a failed search would move
        // the focus on with an unknown code.
        return true;
    }
    return false;
}

// The supplier edit gets the first look at a key while it has the focus; whatever it declines goes
// to the inherited handling.
bool TfmFollowOrdc::FormKeyDown(QKeyEvent* event)
{
    if (QApplication::focusWidget() == edtProveedor && edtProveedorKeyDown(event))
        return true;
    return TfmNotaOrdc::FormKeyDown(event);
}

bool TfmFollowOrdc::eventFilter(QObject* watched, QEvent* event)
{
    // The focused edit's keys reach FormKeyDown first (the key preview);
    // this serves keys sent to the edit while it has no focus.
    if (watched == edtProveedor && event->type() == QEvent::KeyPress)
        return edtProveedorKeyDown(static_cast<QKeyEvent*>(event));
    return TfmNotaOrdc::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Carrier of a line

void TfmFollowOrdc::dbgDetalleEditButtonClick()
{
    // Only a stored line gets a carrier: the empty grid, or a line not yet
    // written, has no row to record it on.
    if (!tblDetalle->active() || tblDetalle->isEmpty() || tblDetalle->state() == data::DatasetState::Insert)
        return;
    // The right is checked before the search opens, so the user does not pick a carrier that would
    // then be refused. This path reports and returns, whereas checkModifyRight throws.
    if (!canModify()) {
        Dialogs::error(kNotAuthorizedModify);
        return;
    }
    if (SearchDialog().SearchTable(dtsTransportador, tblTransportador,
                                   {QStringLiteral("CODITRA"), QStringLiteral("NOMBTRA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Transportador")) != TfmSrchDlg::mrOk ||
        tblTransportador->isEmpty())
        return;
    // The choice comes back as the current row of tblTransportador, which is why an empty table
    // ends the method above even after OK.
    const QString code = tblTransportador->fieldByName(QStringLiteral("CODITRA"))->asString();
    // Its size sets the limit for the code. If the column held 3 characters, 012 would pass and
    // 0123 would be refused, since 4 > 3.
    data::Field* carrier = tblDetalle->fieldByName(QStringLiteral("CDGOTRP"));
    // The line's carrier column is narrower than a carrier's code: a longer
    // code would be stored cut, naming another carrier or none.
    if (code.size() > carrier->size()) {
        Dialogs::error(QStringLiteral("El código del transportador \"%1\" tiene más de %2 caracteres y no puede "
                                      "registrarse en la línea de la orden")
                           .arg(code)
                           .arg(carrier->size()));
        return;
    }
    // A line already being edited is not locked a second time. If the lock is not obtained, the
    // line keeps its old carrier.
    if (!tblDetalle->isEditing() && !LockRecordWithRetry(*tblDetalle, 0))
        return;
    // Only the field is set; nothing is posted here, so the user can still save or cancel the
    // line.
    carrier->setAsString(code);
}

// ---------------------------------------------------------------------------
// State and record life

QString TfmFollowOrdc::tblMaestroMONEOCPGetText() const
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return {};
    // The primary currency is tested first and wins if both parameters hold the same code. A code
    // that matches neither, such as a blank one while both are set, gives "Sin Definir".
    const QString code = tblMaestro->fieldByName(QStringLiteral("MONEOCP"))->asString();
    if (code == gParams.PrimaryCurrencyCode)
        return gParams.PrimaryCurrencyName;
    if (code == gParams.SecondaryCurrencyCode)
        return gParams.SecondaryCurrencyName;
    return QStringLiteral("Sin Definir");
}

void TfmFollowOrdc::dtsMaestroDataChange()
{
    TfmNotaOrdc::dtsMaestroDataChange();
    edtMoneda->setText(tblMaestroMONEOCPGetText());
}

// Sets the states in full without calling the inherited version, so a control added to this window
// needs its rule here. The constructor also connects it to the line source, because starting or
// ending a line edit affects the supplier group.
void TfmFollowOrdc::UpdateControlStates()
{
    using ui::DBNavigator;
    // browse is not simply the opposite of editing: with the orders closed both are false, which
    // disables moving, searching and printing as well as saving and undoing.
    const bool browse = tblMaestro->active() && !tblMaestro->isEditing();
    const bool editing = tblMaestro->isEditing();
    const bool empty = !tblMaestro->active() || tblMaestro->isEmpty();
    const bool lineEditing = tblDetalle->active() && tblDetalle->isEditing();

    // Nothing hidden by access level: a missing right is told when used.
    DBNavigator1->setVisibleButtons(DBNavigator::allButtons());
    DBNavigator1->button(DBNavigator::Insert)->setEnabled(false);
    DBNavigator1->button(DBNavigator::Delete)->setEnabled(false);
    for (QAction* a : {mniAdicionar, mniBorrar, mniModificar})
        a->setVisible(true);
    mniAdicionar->setEnabled(false);
    mniBorrar->setEnabled(false);

    mniPrimero->setEnabled(browse && !tblMaestro->bof() && !empty);
    mniAnterior->setEnabled(browse && !tblMaestro->bof() && !empty);
    mniSiguiente->setEnabled(browse && !tblMaestro->eof() && !empty);
    mniUltimo->setEnabled(browse && !tblMaestro->eof() && !empty);
    // These need no current order, so they stay enabled when the supplier has none. Printing and
    // moving also require a row.
    for (QAction* a : {mniModificar, mniRefrescar, mniBuscar})
        a->setEnabled(browse);
    tbtBuscar->setEnabled(browse);
    mniImprimir->setEnabled(browse && !empty);
    mniGrabar->setEnabled(editing);
    mniDeshacer->setEnabled(editing);

    // A line can be in edit while its order is not, so both are tested. Changing supplier at that
    // point would make supplierChanged cancel the edit.
    grpProveedor->setEnabled(!editing && !lineEditing);
}

// Throws instead of returning a result, so a Before handler that calls it stops the edit without
// testing anything. The message is shown first because the exception carries no text from here.
void TfmFollowOrdc::checkModifyRight()
{
    if (!canModify()) {
        Dialogs::error(kNotAuthorizedModify);
        throw data::OperationAborted();
    }
}

// The disabled buttons cover only the visible ways in; throwing here also refuses an insert
// started from code.
void TfmFollowOrdc::tblMaestroBeforeInsert(data::Dataset&)
{
    throw data::OperationAborted();
}

void TfmFollowOrdc::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // The navigator's Edit is shown to everyone here, so the right is
    // checked on the edit itself.
    checkModifyRight();
    // The inherited preparation for an edit runs only once the right has been confirmed, so a
    // refused user does not trigger it.
    TfmNotaOrdc::tblMaestroBeforeEdit(dataset);
}

void TfmFollowOrdc::tblMaestroBeforeDelete(data::Dataset&)
{
    throw data::OperationAborted();
}

// Refuses new lines at the table itself, whatever control or call asked for them, as the header
// does for new orders.
void TfmFollowOrdc::tblDetalleBeforeInsert(data::Dataset&)
{
    throw data::OperationAborted();
}

// Lines need their own check: a line can be edited without its order ever entering edit, so the
// header's check would not be reached.
void TfmFollowOrdc::tblDetalleBeforeEdit(data::Dataset& dataset)
{
    checkModifyRight();
    TfmNotaOrdc::tblDetalleBeforeEdit(dataset);
}

// Lines stay with their order: their shipping data may change, but a deletion ends here before the
// inherited handler is reached.
void TfmFollowOrdc::tblDetalleBeforeDelete(data::Dataset&)
{
    throw data::OperationAborted();
}

} // namespace zav
