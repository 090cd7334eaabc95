/*
 * Keeps departments and the items listed under each, as a master table with a detail table tied to
 * it by CDGODPT. The constructor links the tables, adds the item description as a lookup and
 * builds the header and grid; FormCreate opens the item table before the base class does its own
 * start. An item can be typed in the grid or picked from a search, reached by the button or by F4,
 * and both ways end in the same field of the line. Whichever way it came, tblDetalleBeforePost
 * refuses an item that is already listed elsewhere.
 */
#include "inventory/items/TfmDepto.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "inventory/items/TrptAgrupDepto.h"
#include "inventory/rules/ItemDepartments.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumn.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

TfmDepto::TfmDepto(QWidget* owner) : TfmMaestroDetalle(owner)
{
    setObjectName(QStringLiteral("fmDepto"));
    setWindowTitle(QString::fromUtf8("Agrupación por Departamentos"));
    // A department's list is no document: its lines are walked column by
    // column, as a master's are.
    FColumnsNotTyped = ColumnsNotTyped::Kept;
    tblMaestro->setTableName(QStringLiteral("TBLDPTCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGODPT"));
    tblMaestro->setTag(1);
    tblDetalle->setTableName(QStringLiteral("TBLDPTIT"));
    tblDetalle->setIndexName(QStringLiteral("CDGODPT"));
    // Ties the lines to the current department: moving in the master table leaves only the lines
    // with its CDGODPT in the detail table.
    tblDetalle->setMasterFields(QStringLiteral("CDGODPT"));

    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    qryArticulo = makeQuery(QStringLiteral("qryArticulo"));
    qryArticulo->setSql(ItemDepartments::kItemLookupSql);
    dtsArticulo = makeSource(qryArticulo, QStringLiteral("dtsArticulo"));
    // The description is not stored in the line. It is found by matching the line's CDGOINV in
    // tblArticulo and reading DESCMIN there, so it follows the item code and needs tblArticulo to
    // be open.
    tblDetalle->addLookupField(QStringLiteral("DescArticulo"), data::FieldType::Character, 50,
                               QStringLiteral("CDGOINV"), tblArticulo, QStringLiteral("CDGOINV"),
                               QStringLiteral("DESCMIN"));
    // A new line takes its department from the master record. The grid has no column for CDGODPT,
    // so the user could not supply it.
    tblDetalle->onNewRecord = [this](data::Dataset& line) {
        line.fieldByName(QStringLiteral("CDGODPT"))
            ->setAsString(tblMaestro->fieldByName(QStringLiteral("CDGODPT"))->asString());
    };

    auto* grid = new QGridLayout(pnlCabecera);
    auto edit = [this](const QString& name, const QString& field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, field, name, pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    edtCodigo = edit(QStringLiteral("edtCodigo"), QStringLiteral("CDGODPT"));
    edtDescripcion = edit(QStringLiteral("edtDescripcion"), QStringLiteral("DESCDPT"));
    grid->addWidget(new QLabel(QStringLiteral("CODIGO"), pnlCabecera), 0, 0);
    grid->addWidget(edtCodigo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("DESCRIPCION"), pnlCabecera), 1, 0);
    grid->addWidget(edtDescripcion, 1, 1, 1, 2);
    sbtArticulo = new QToolButton(pnlCabecera);
    sbtArticulo->setObjectName(QStringLiteral("sbtArticulo"));
    sbtArticulo->setText(QStringLiteral("..."));
    sbtArticulo->setToolTip(QString::fromUtf8("Buscar Artículo"));
    // Without focus of its own, the button can be clicked while the grid keeps the focus and the
    // line stays in editing.
    sbtArticulo->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(sbtArticulo, 2, 0);
    // The button follows the state of the lines, since a picked item can only be written while a
    // line is being inserted or edited.
    connect(dtsDetalle, &data::DataSource::stateChanged, this, [this] { sbtArticulo->setEnabled(lineEditing()); });
    connect(sbtArticulo, &QToolButton::clicked, this, [this] { runCommand([this] { PickLineItem(); }); });

    ui::GridColumn code;
    code.fieldName = QStringLiteral("CDGOINV");
    code.title = QStringLiteral("CODIGO");
    code.upperCase = true;
    ui::GridColumn name;
    name.fieldName = QStringLiteral("DescArticulo");
    name.title = QStringLiteral("DESCRIPCION");
    // The description comes from the lookup, so it changes only through the code column.
    name.readOnly = true;
    dbgDetalle->setColumns({code, name});
    dbgMaestro->addColumn(QStringLiteral("CDGODPT"), QStringLiteral("CODIGO"));
    dbgMaestro->addColumn(QStringLiteral("DESCDPT"), QStringLiteral("DESCRIPCION"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
}

void TfmDepto::FormCreate()
{
    // Comes before the base FormCreate because the DescArticulo lookup of the lines reads this
    // table. If it cannot be opened, the form's creation stops here.
    OpenTableOrAbort(*tblArticulo);
    TfmMaestroDetalle::FormCreate();
    const std::pair<const char*, const char*> labels[] = {{"CDGODPT", "CODIGO"}, {"DESCDPT", "DESCRIPCION"}};
    for (auto [field, label] : labels) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(field));
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    data::Field* item = tblDetalle->fieldByName(QStringLiteral("CDGOINV"));
    item->setDisplayLabel(QStringLiteral("CODIGO"));
    item->setConstraintErrorMessage(QStringLiteral("R"));
    // stateChanged only reports later changes, so the button's first state is set by hand.
    sbtArticulo->setEnabled(lineEditing());
}

void TfmDepto::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroNewRecord(dataset);
    edtCodigo->setFocus();
}

// Testing active() first keeps a closed detail table from counting as editable. The button's state
// and PickLineItem both rest on this test.
bool TfmDepto::lineEditing() const
{
    return tblDetalle->active() && tblDetalle->isEditing();
}

// Writes only the item code into the line; the description follows through the lookup. The line is
// not posted here, so the duplicate check still waits in tblDetalleBeforePost.
void TfmDepto::PickLineItem()
{
    // F4 reaches this method without passing through the button, so the button being disabled is
    // not enough of a guard.
    if (!lineEditing())
        return;
    // Closing a query left open by an earlier search makes open() run it again, so items added
    // since then appear in the list.
    if (qryArticulo->active())
        qryArticulo->close();
    qryArticulo->open();
    // The item is read from the row the search left current in qryArticulo, and only on mrOk; any
    // other way out leaves the line as it was.
    if (SearchDialog().SearchQuery(dtsArticulo, qryArticulo,
                                   {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA")},
                                   QString::fromUtf8("Seleccione un Artículo de Inventario")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))
            ->setAsString(qryArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString());
}

bool TfmDepto::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        QWidget* focus = QApplication::focusWidget();
        // While a cell is being edited the focus may sit in a child widget of the grid, so
        // descendants count as well. F4 anywhere else goes on to the base class.
        if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
            runCommand([this] { PickLineItem(); });
            return true;
        }
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

void TfmDepto::tbtImprimirClick()
{
    TrptAgrupDepto::Print();
}

// The call names LineDocumentForm, so any handling TfmMaestroDetalle has for this event is passed
// over on purpose.
void TfmDepto::tblDetalleBeforeEdit(data::Dataset& dataset)
{
    // A department's list is edited in place: no posting stands behind a
    // line.
    LineDocumentForm::tblDetalleBeforeEdit(dataset);
}

// Runs the duplicate check before the base handler, so a refused line never reaches the base's own
// work. A blank item code skips the check and is left to the base.
void TfmDepto::tblDetalleBeforePost(data::Dataset& dataset)
{
    const QString item = dataset.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
    const qint64 own = dataset.state() == data::DatasetState::Insert ? 0 : dataset.recNo();
    if (!item.isEmpty() && ItemDepartments::ItemListedElsewhere(*dmGlobal->AdsLocal(), item, own)) {
        Dialogs::error(ItemDepartments::kItemListedMessage);
        throw data::OperationAborted();
    }
    TfmMaestroDetalle::tblDetalleBeforePost(dataset);
}

} // namespace zav
