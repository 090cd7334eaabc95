/*
 * Edits the formula of an inventory item: the item is only browsed, while two grids hold its
 * component rows and its cost rows. Both grids read TBLINVFM through tables with filters of their
 * own, and both follow the current item of tblMaestro. A typed value meets the field handlers set
 * in FormCreate; on posting, the before-post handlers check required fields and pass the whole row
 * to m_rules. One navigator, DBNavigator2, serves both grids and is switched by an event filter on
 * the application, with m_activeGrid telling which grid it serves.
 */
#include "inventory/items/TfmActualizaFmla.h"

#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "inventory/items/TrptImpFormulados.h"
#include "inventory/rules/ItemFormulas.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridColumn.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

namespace {

// A missing field and a null one both read as empty text, so callers need no test of their own.
// Trimming lets codes padded to the field's width compare equal: "A10  " is read as "A10".
QString formulaRowText(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// The container counts as inside itself, and so does a child at any depth, such as an editor
// opened within a grid. A null widget, as when nothing has the focus, is outside.
bool insideFormulaRows(QWidget* widget, QWidget* container)
{
    return widget && container && (widget == container || container->isAncestorOf(widget));
}

ui::GridColumn formulaColumn(const char* field, const char* title, bool readOnly = false, bool upperCase = false)
{
    // The texts are read as Latin-1, where an accented letter in UTF-8 would show as two
    // characters; the titles passed here are plain ASCII.
    ui::GridColumn c;
    c.fieldName = QString::fromLatin1(field);
    c.title = QString::fromLatin1(title);
    c.readOnly = readOnly;
    c.upperCase = upperCase;
    return c;
}

} // namespace

TfmActualizaFmla::TfmActualizaFmla(QWidget* owner) : TfmMaestroDetalle(owner)
{
    setObjectName(QStringLiteral("fmActualizaFmla"));
    setWindowTitle(QString::fromUtf8("Actualización de Fórmulas"));
    // A formula is no document: its rows are walked column by column, as a
    // master's are.
    FColumnsNotTyped = ColumnsNotTyped::Kept;
    m_rules = std::make_unique<ItemFormulas>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);

    // The items, browsed only.
    tblMaestro->setTableName(QStringLiteral("TBLINVCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOINV"));
    tblMaestro->setTag(1);
    // The components of the current item.
    tblDetalle->setTableName(QStringLiteral("TBLINVFM"));
    tblDetalle->setIndexName(QStringLiteral("CDGOINV"));
    // Linking on the item code keeps the grid to the rows of the current item, and they change as
    // tblMaestro moves.
    tblDetalle->setMasterFields(QStringLiteral("CDGOINV"));
    tblDetalle->setFilter(QStringLiteral("CDGOCTA = ''"));
    tblDetalle->setFiltered(true);
    tblDetalle->onNewRecord = [this](data::Dataset& d) { newRow(d); };
    // Its added costs.
    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLINVFM"), QStringLiteral("CDGOINV"));
    // tblCuenta is made here and not by the base, so its link to the item is set by hand; both row
    // tables then follow the same source.
    tblCuenta->setMasterSource(dtsMaestro);
    tblCuenta->setMasterFields(QStringLiteral("CDGOINV"));
    tblCuenta->setFilter(QStringLiteral("CDGFINV = ''"));
    tblCuenta->setFiltered(true);
    tblCuenta->onNewRecord = [this](data::Dataset& d) { newRow(d); };
    tblCuenta->beforePost = [this](data::Dataset& d) { tblCuentaBeforePost(d); };
    dtsCuenta = makeSource(tblCuenta, QStringLiteral("dtsCuenta"));

    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulo->setFiltered(true);
    dtsArticulo = makeSource(tblArticulo, QStringLiteral("dtsArticulo"));
    tblCtas = makeTable(QStringLiteral("tblCtas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtas->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '0'"));
    tblCtas->setFiltered(true);
    dtsCtas = makeSource(tblCtas, QStringLiteral("dtsCtas"));
    // The description is not stored in the formula row: it is found by matching the row's CDGFINV
    // with CDGOINV in tblArticulo. That is why its grid column is read-only. The account name
    // below works alike through tblCtas.
    tblDetalle->addLookupField(QStringLiteral("DescMin"), data::FieldType::Character, 50, QStringLiteral("CDGFINV"),
                               tblArticulo, QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"));
    tblCuenta->addLookupField(QStringLiteral("NombCta"), data::FieldType::Character, 50, QStringLiteral("CDGOCTA"),
                              tblCtas, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));

    auto* grid = new QGridLayout(pnlCabecera);
    auto edit = [this](const QString& name, const QString& field) {
        // The header edits show the current item and are locked one by one, in addition to the
        // hooks that refuse any edit of tblMaestro.
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, field, name, pnlCabecera);
        e->setControlReadOnly(true);
        return e;
    };
    edtArticulo = edit(QStringLiteral("edtArticulo"), QStringLiteral("CDGOINV"));
    edtDescripcion = edit(QStringLiteral("edtDescripcion"), QStringLiteral("DESCMIN"));
    grid->addWidget(new QLabel(QStringLiteral("ARTICULO"), pnlCabecera), 0, 0);
    grid->addWidget(edtArticulo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DESCRIPCION"), pnlCabecera), 1, 0);
    grid->addWidget(edtDescripcion, 1, 1, 1, 2);

    dbgDetalle->setColumns({formulaColumn("CDGFINV", "ARTICULO", false, true),
                            formulaColumn("DescMin", "DESCRIPCION", true), formulaColumn("CANFMIN", "CANT FORMULADA")});
    lblCuentas = new QLabel(QStringLiteral("CUENTAS CONTABLES"), pnlDetalle);
    lblCuentas->setObjectName(QStringLiteral("lblCuentas"));
    dbgCuenta = new ui::DBGrid(pnlDetalle);
    dbgCuenta->setObjectName(QStringLiteral("dbgCuenta"));
    dbgCuenta->setDataSource(dtsCuenta);
    dbgCuenta->setColumns({formulaColumn("CDGOCTA", "CODIGO", false, true),
                           formulaColumn("NombCta", "NOMBRE CUENTA", true), formulaColumn("CANFMIN", "VALOR"),
                           formulaColumn("DBCRMIN", "DB/CR")});
    // The second grid goes below the component grid in the layout the base gave the panel; without
    // a layout both controls are still the panel's children, only not arranged.
    if (pnlDetalle->layout()) {
        pnlDetalle->layout()->addWidget(lblCuentas);
        pnlDetalle->layout()->addWidget(dbgCuenta);
    }
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Edit |
                                    ui::DBNavigator::Post | ui::DBNavigator::Cancel);
    DBNavigator2->setConfirmDelete(false);
    // The items are not changed here, whatever the navigator offers.
    DBNavigator1->beforeAction = [](ui::DBNavigator::Button b) {
        return b != ui::DBNavigator::Insert && b != ui::DBNavigator::Delete && b != ui::DBNavigator::Edit &&
               b != ui::DBNavigator::Post && b != ui::DBNavigator::Cancel;
    };
    // Tab order is set explicitly because dbgCuenta is created after the base's controls: the
    // keyboard goes from the components straight to the costs.
    QWidget::setTabOrder(dbgDetalle, dbgCuenta);
    dbgMaestro->addColumn(QStringLiteral("CDGOINV"), QStringLiteral("ARTICULO"));
    dbgMaestro->addColumn(QStringLiteral("DESCMIN"), QStringLiteral("DESCRIPCION"));
    // The starting value must agree with the navigator's source, since eventFilter switches the
    // source only when the grid differs from this one.
    m_activeGrid = dbgDetalle;
    // The filter sits on the application because the focus often lands on an editor inside a grid,
    // whose events a filter on the grid itself would not see.
    qApp->installEventFilter(this);
}

TfmActualizaFmla::~TfmActualizaFmla()
{
    // Taken off before the members and the base are torn down, so focus events raised meanwhile no
    // longer come to this object.
    qApp->removeEventFilter(this);
}

void TfmActualizaFmla::FormCreate()
{
    // The lookup lists open first because the looked-up description and account name of the rows
    // read them. tblCuenta is opened after the base's FormCreate, as it follows tblMaestro.
    OpenTableOrAbort(*tblArticulo);
    OpenTableOrAbort(*tblCtas);
    TfmMaestroDetalle::FormCreate();
    OpenTableOrAbort(*tblCuenta);
    tblMaestro->fieldByName(QStringLiteral("CDGOINV"))->setDisplayLabel(QStringLiteral("ARTICULO"));
    tblMaestro->fieldByName(QStringLiteral("DESCMIN"))->setDisplayLabel(QStringLiteral("DESCRIPCION"));

    // Component rows: the component checked as it is typed (by code or
    // scan code, kept as its code); the quantity stored as typed.
    data::Field* component = tblDetalle->fieldByName(QStringLiteral("CDGFINV"));
    component->setDisplayLabel(QStringLiteral("ARTICULO"));
    component->setConstraintErrorMessage(QStringLiteral("R"));
    // An empty component passes here, so a cell can be cleared while typing; the required mark
    // catches it when the row is posted. The code CheckItem returns is dropped at this stage,
    // since the value is only being judged.
    component->onValidate = [this](data::Field& f) {
        if (f.asString().trimmed().isEmpty())
            return;
        m_rules->CheckItem(f.asString());
    };
    // Replaces what was typed by the item's code: if 7701 is the scan code of item A10, the field
    // becomes A10. A value that already is the code is not written again, which also ends the
    // round that the write itself sets off.
    component->onChange = [this](data::Field& f) {
        if (f.asString().trimmed().isEmpty())
            return;
        const QString code = m_rules->CheckItem(f.asString());
        if (code != f.asString().trimmed())
            f.setAsString(code);
    };
    data::Field* quantity = tblDetalle->fieldByName(QStringLiteral("CANFMIN"));
    quantity->setDisplayLabel(QStringLiteral("CANTIDAD FORMULADA"));
    quantity->setConstraintErrorMessage(QStringLiteral("R"));
    // A recipe's 0.125 is not rounded to the company's decimals.
    quantity->setTag(1);
    quantity->onValidate = [](data::Field& f) {
        // Zero and negative quantities are refused, 0.125 passes. Written as a negated comparison
        // it refuses a value that is not a number too. Null passes and is left to the required
        // check at posting.
        if (!f.isNull() && !(f.asFloat() > 0)) {
            Dialogs::error(kFormulaQuantityMessage);
            throw data::OperationAborted();
        }
    };
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setConstraintErrorMessage(QStringLiteral("R"));

    // Cost rows.
    const std::pair<const char*, const char*> labels[] = {
        {"CDGOCTA", "CUENTA"}, {"CANFMIN", "VALOR"}, {"DBCRMIN", "DB/CR"}};
    // All three cost columns are required, so a posted cost row has its account, its value and its
    // side.
    for (auto [field, label] : labels) {
        data::Field* f = tblCuenta->fieldByName(QString::fromLatin1(field));
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->onValidate = [this](data::Field& f) {
        const QString account = f.asString().trimmed();
        if (account.isEmpty())
            return;
        // The account is checked as soon as it is typed. The message is shown before the abort is
        // thrown, because OperationAborted carries no text of its own here.
        if (!Transformation(tblCuenta->connection()).IsPlainDetailAccount(account)) {
            Dialogs::error(QStringLiteral("CUENTA No Existe"));
            throw data::OperationAborted();
        }
    };
    UpdateControlStates();
}

QString TfmActualizaFmla::currentItem() const
{
    // Empty text stands for no current item, whether the table is closed or has no rows; a caller
    // must not take it for a code.
    return tblMaestro->active() && !tblMaestro->isEmpty() ? formulaRowText(*tblMaestro, "CDGOINV") : QString();
}

void TfmActualizaFmla::newRow(data::Dataset& rows)
{
    // Both row tables use this handler. The item code ties the new row to the current item; the
    // user name is written only at insertion, so a later edit by someone else does not change it
    // here.
    rows.fieldByName(QStringLiteral("CDGOINV"))->setAsString(currentItem());
    rows.fieldByName(QStringLiteral("USERMIN"))->setAsString(gParams.UserName);
}

// Whether the current item is the first (or the last) of the items in code
// order; in any other order, as the cursor tells.
bool TfmActualizaFmla::atEnd(bool last) const
{
    // The cursor flags alone are not enough: standing on the last row does not yet mean eof, which
    // is set by trying to move past it. They are asked first because they cost no query.
    if (last ? tblMaestro->eof() : tblMaestro->bof())
        return true;
    // Smallest and largest code mark the ends only in code order. Under another index the answer
    // is no, and the buttons stay enabled until the cursor itself reports the end.
    if (tblMaestro->indexName().compare(QLatin1String("CDGOINV"), Qt::CaseInsensitive) != 0)
        return false;
    // With items A1, A5 and A9 and the cursor on A9, MAX gives A9 and the item is known to be last
    // though eof is still false. Both sides are trimmed, so padding does not matter.
    QSqlQuery q = tblMaestro->connection()->store()->execute(
        QStringLiteral("SELECT %1(CDGOINV) FROM TBLINVCB").arg(last ? QLatin1String("MAX") : QLatin1String("MIN")));
    return q.next() && q.value(0).toString().trimmed() == currentItem();
}

void TfmActualizaFmla::UpdateControlStates()
{
    // The base sets its states first and the lines below override them; in the other order it
    // could enable the item's editing actions again.
    TfmMaestroDetalle::UpdateControlStates();
    const bool browse = tblMaestro->active() && !tblMaestro->isEditing();
    const bool empty = !tblMaestro->active() || tblMaestro->isEmpty();
    // An empty table is excluded before atEnd is asked, which spares the queries. With a single
    // item both first and last are true and all four moves are disabled.
    const bool first = !empty && atEnd(false);
    const bool last = !empty && atEnd(true);
    mniPrimero->setEnabled(browse && !empty && !first);
    mniAnterior->setEnabled(browse && !empty && !first);
    mniSiguiente->setEnabled(browse && !empty && !last);
    mniUltimo->setEnabled(browse && !empty && !last);
    for (QAction* a : {mniAdicionar, mniBorrar, mniModificar, mniGrabar, mniDeshacer})
        a->setEnabled(false);
    for (ui::DBNavigator::Button b : {ui::DBNavigator::Insert, ui::DBNavigator::Delete, ui::DBNavigator::Edit,
                                      ui::DBNavigator::Post, ui::DBNavigator::Cancel})
        if (QToolButton* button = DBNavigator1->button(b))
            button->setEnabled(false);
    mniRefrescar->setEnabled(browse);
    mniBuscar->setEnabled(browse);
    tbtBuscar->setEnabled(browse);
    tbtImprimir->setEnabled(browse);
    mniImprimir->setEnabled(browse && !empty);
}

// The items belong to the item master: here they are only looked at.
void TfmActualizaFmla::tblMaestroBeforeInsert(data::Dataset&)
{
    // The disabled actions and buttons cover the visible ways in; aborting here, and in the edit
    // and delete hooks, also stops a change started any other way.
    throw data::OperationAborted();
}

void TfmActualizaFmla::tblMaestroBeforeEdit(data::Dataset&)
{
    throw data::OperationAborted();
}

void TfmActualizaFmla::tblMaestroBeforeDelete(data::Dataset&)
{
    throw data::OperationAborted();
}

void TfmActualizaFmla::tblDetalleBeforeEdit(data::Dataset& dataset)
{
    // Formula rows are edited in place: no posting stands behind them.
    LineDocumentForm::tblDetalleBeforeEdit(dataset);
    // The component as it was before the edit is kept, for once the user types over it the row no
    // longer tells which one it replaced.
    m_savedComponent = formulaRowText(dataset, "CDGFINV");
}

void TfmActualizaFmla::tblDetalleBeforePost(data::Dataset& dataset)
{
    // Required fields come first, so the rules below are not asked about a row without its
    // component or quantity.
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    FormulaRow row;
    row.item = formulaRowText(dataset, "CDGOINV");
    row.component = formulaRowText(dataset, "CDGFINV");
    row.quantity = dataset.fieldByName(QStringLiteral("CANFMIN"))->asFloat();
    const bool inserting = dataset.state() == data::DatasetState::Insert;
    // An inserted row passes an empty earlier component because m_savedComponent still holds that
    // of the last edited row. After editing A10 and then inserting B20, A10 would otherwise be
    // taken for what B20 replaced.
    m_rules->CheckComponentRow(row, inserting ? QString() : m_savedComponent);
    // CheckComponentRow may put another code into row.component; it is copied back only if it
    // differs, so an unchanged field is not written.
    if (row.component != formulaRowText(dataset, "CDGFINV"))
        dataset.fieldByName(QStringLiteral("CDGFINV"))->setAsString(row.component);
    // Called on LineDocumentForm directly, passing over TfmMaestroDetalle, as in
    // tblDetalleBeforeEdit.
    LineDocumentForm::tblDetalleBeforePost(dataset);
}

void TfmActualizaFmla::tblCuentaBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    // The component is left unset and the account and side are filled instead: that is the shape
    // of a cost row.
    FormulaRow row;
    row.item = formulaRowText(dataset, "CDGOINV");
    row.account = formulaRowText(dataset, "CDGOCTA");
    row.quantity = dataset.fieldByName(QStringLiteral("CANFMIN"))->asFloat();
    row.side = formulaRowText(dataset, "DBCRMIN");
    // The cost rows' table is a plain one: its refusal is told here.
    FormTable::RunAsEngineAbort([&] { m_rules->CheckCostRow(row); });
}

bool TfmActualizaFmla::putInEdit(data::Dataset& rows)
{
    // Three cases: a row already in edit is kept with what was typed; an empty grid gets a new
    // row, which newRow fills; an existing row must first be locked, and false means it could not
    // be, so the caller gives up.
    if (rows.isEditing())
        return true;
    if (rows.isEmpty()) {
        rows.append();
        return true;
    }
    return LockRecordWithRetry(rows);
}

void TfmActualizaFmla::LookUpComponent()
{
    // The order of the tests matters: putInEdit comes last because it can append a row, which
    // without a current item would belong to none.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || !putInEdit(*tblDetalle))
        return;
    tblArticulo->refresh();
    // The dialog leaves tblArticulo on the chosen item, from which the code is then read. Setting
    // it runs the same handlers as typing. On cancel the field is untouched, but the row stays in
    // edit.
    if (SearchDialog().SearchTable(dtsArticulo, tblArticulo,
                                   {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA")},
                                   QStringLiteral("Seleccione un Item de Inventario")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("CDGFINV"))
            ->setAsString(tblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString());
}

void TfmActualizaFmla::LookUpAccount()
{
    // The same guards as for a component, on the cost rows: no item, or a row that cannot be
    // locked, ends the search before it opens.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || !putInEdit(*tblCuenta))
        return;
    tblCtas->refresh();
    if (SearchDialog().SearchTable(dtsCtas, tblCtas, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
        tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))
            ->setAsString(tblCtas->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

bool TfmActualizaFmla::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (event->key() == Qt::Key_F4) {
        // F4 is taken only when the focus is in a grid and the selected column is the one with a
        // list; in a quantity column it goes on to the base. Returning true marks the key as used.
        if (insideFormulaRows(focus, dbgDetalle) &&
            dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName == QLatin1String("CDGFINV")) {
            runCommand([this] { LookUpComponent(); });
            return true;
        }
        if (insideFormulaRows(focus, dbgCuenta) &&
            dbgCuenta->column(dbgCuenta->selectedIndex()).fieldName == QLatin1String("CDGOCTA")) {
            runCommand([this] { LookUpAccount(); });
            return true;
        }
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

bool TfmActualizaFmla::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Objects that are not widgets get focus events too; the cast gives null for them and both
        // tests below then fail.
        auto* widget = qobject_cast<QWidget*>(watched);
        // Comparing with m_activeGrid avoids setting the navigator's source again each time the
        // focus moves between cells of one grid. When the focus goes elsewhere, to the header for
        // instance, the navigator stays with the last grid used.
        if (insideFormulaRows(widget, dbgCuenta) && m_activeGrid != dbgCuenta) {
            m_activeGrid = dbgCuenta;
            DBNavigator2->setDataSource(dtsCuenta);
        } else if (insideFormulaRows(widget, dbgDetalle) && m_activeGrid != dbgDetalle) {
            m_activeGrid = dbgDetalle;
            DBNavigator2->setDataSource(dtsDetalle);
        }
    }
    // The event is only observed and goes on to the base, so the focus change itself is not held
    // back.
    return TfmMaestroDetalle::eventFilter(watched, event);
}

void TfmActualizaFmla::tbtImprimirClick()
{
    // Without this test currentItem() would give an empty code to the print range.
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    PrintFormulas(tblMaestro->connection(), FormulaItemRange{currentItem(), {}, {}}, QString());
}

} // namespace zav
