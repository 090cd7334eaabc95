#include "frame/forms/TfmNotaOrdc.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmMaestroDetalle_p.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

template <class F> auto guardedLine(F f)
{
    return [f](data::Dataset& d) {
        try {
            f(d);
        } catch (const SilentAbort&) {
            throw data::OperationAborted();
        }
    };
}

} // namespace

TfmNotaOrdc::TfmNotaOrdc(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmNotaOrdc"));
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_tblDetalle = std::make_unique<FormTable>(local);
    tblDetalle = m_tblDetalle.get();
    tblDetalle->setName(QStringLiteral("tblDetalle"));
    tblDetalle->setMasterSource(dtsMaestro);
    m_tempQuery = std::make_unique<data::Query>(local);
    TempQuery = m_tempQuery.get();
    TempQuery->setName(QStringLiteral("TempQuery"));
    dtsDetalle = new data::DataSource(tblDetalle, this);
    dtsDetalle->setObjectName(QStringLiteral("dtsDetalle"));

    auto* layout = new QVBoxLayout(tbsDatos);
    pnlCabecera = new QWidget(tbsDatos);
    pnlCabecera->setObjectName(QStringLiteral("pnlCabecera"));
    pgcDetalle = new QTabWidget(tbsDatos);
    pgcDetalle->setObjectName(QStringLiteral("pgcDetalle"));
    pgcDetalle->setTabPosition(QTabWidget::South);
    layout->addWidget(pnlCabecera);
    layout->addWidget(pgcDetalle, 1);

    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("tbsDetalle"));
    auto* linesLayout = new QVBoxLayout(lines);
    dbgDetalle = new ui::DBGrid(lines);
    dbgDetalle->setObjectName(QStringLiteral("dbgDetalle"));
    dbgDetalle->setDataSource(dtsDetalle);
    dbgDetalle->installEventFilter(this);
    DBNavigator2 = new ui::DBNavigator(lines);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(dtsDetalle);
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel);
    DBNavigator2->setConfirmDelete(false);
    linesLayout->addWidget(dbgDetalle, 1);
    linesLayout->addWidget(DBNavigator2);
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tbsObservaciones"));
    auto* notesLayout = new QVBoxLayout(notes);
    dbmObservaciones = new ui::DBMemo(notes);
    dbmObservaciones->setObjectName(QStringLiteral("dbmObservaciones"));
    dbmObservaciones->setDataSource(dtsMaestro);
    notesLayout->addWidget(dbmObservaciones);
    pgcDetalle->addTab(lines, QStringLiteral("Detalle"));
    pgcDetalle->addTab(notes, QStringLiteral("Observaciones"));

    tblDetalle->afterOpen = guardedLine([this](data::Dataset& d) { tblDetalleAfterOpen(d); });
    tblDetalle->beforeInsert = guardedLine([this](data::Dataset& d) { tblDetalleBeforeInsert(d); });
    tblDetalle->afterInsert = guardedLine([this](data::Dataset& d) { tblDetalleAfterInsert(d); });
    tblDetalle->beforeEdit = guardedLine([this](data::Dataset& d) { tblDetalleBeforeEdit(d); });
    tblDetalle->beforePost = guardedLine([this](data::Dataset& d) { tblDetalleBeforePost(d); });
    tblDetalle->afterPost = guardedLine([this](data::Dataset& d) { tblDetalleAfterPost(d); });
    tblDetalle->beforeDelete = guardedLine([this](data::Dataset& d) { tblDetalleBeforeDelete(d); });
    tblDetalle->afterDelete = guardedLine([this](data::Dataset& d) { tblDetalleAfterDelete(d); });

    DocumentUnits::Operations ops;
    ops.postLine = [this] { PostDetailLine(); };
    ops.unpostLine = [this] { UnpostDetailLine(); };
    ops.updateTotals = [this] { UpdateHeaderTotals(); };
    ops.deletingAll = [this] { return FDeletingAllDetail; };
    ops.deleteAllLines = [this] { return DeleteAllDetailLines(); };
    DocumentUnits::install(*formTable(), *m_tblDetalle, *dtsMaestro, ops);
}

TfmNotaOrdc::~TfmNotaOrdc()
{
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    delete dtsDetalle;
    dtsDetalle = nullptr;
}

void TfmNotaOrdc::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblDetalle);
    FConfirmDetailDelete = true;
    FDeletingAllDetail = false;
    FValueDecimals = gParams.ValueDecimals;
}

bool TfmNotaOrdc::FormClose()
{
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return TfmMaestroSimple::FormClose();
}

bool TfmNotaOrdc::ValidateHeaderKey()
{
    for (data::Field* f : keyFields(*tblMaestro)) {
        if (f->isNull()) {
            Dialogs::error(QStringLiteral("El Campo ") + f->displayLabel() + QStringLiteral(" Debe tener un valor"));
            return false;
        }
    }
    return ValidarRequeridos(*tblMaestro);
}

bool TfmNotaOrdc::DeleteAllDetailLines()
{
    return DocumentUnits::deleteAllLines(*tblDetalle, FConfirmDetailDelete, FDeletingAllDetail);
}

void TfmNotaOrdc::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Rights and references first: a user who may not delete is not asked.
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    if (!Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    // The lines go with the header, in the header delete's unit of work.
}

void TfmNotaOrdc::tblDetalleAfterOpen(data::Dataset& dataset)
{
    hookLookupValidation(dataset);
}

void TfmNotaOrdc::tblDetalleBeforeInsert(data::Dataset&)
{
    BeforeChangeHook();
    dbgDetalle->setFocus();
    if (!ValidateHeaderKey())
        throw data::OperationAborted();
    if (tblMaestro->isEditing())
        tblMaestro->post();
}

void TfmNotaOrdc::tblDetalleAfterInsert(data::Dataset&) {}

void TfmNotaOrdc::tblDetalleBeforeEdit(data::Dataset&)
{
    BeforeChangeHook();
}

void TfmNotaOrdc::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    // The document's own decimals for money (foreign-currency documents
    // change them); quantities to the session's.
    RoundFloatFieldsTo(dataset, FValueDecimals);
    // PostDetailLine runs with the line's write, in its unit of work.
}

void TfmNotaOrdc::tblDetalleAfterPost(data::Dataset&) {}

void TfmNotaOrdc::tblDetalleBeforeDelete(data::Dataset&)
{
    BeforeChangeHook();
    if (FConfirmDetailDelete && !Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Registro?")))
        throw data::OperationAborted();
}

void TfmNotaOrdc::tblDetalleAfterDelete(data::Dataset&) {}

bool TfmNotaOrdc::dbgDetalleKeyPress(QKeyEvent* event)
{
    if (event->text().isEmpty() || !event->text().at(0).isPrint())
        return false;
    const int column = dbgDetalle->selectedIndex();
    if (column < 0 || column >= dbgDetalle->columnCount())
        return false;
    data::Field* field = dbgDetalle->columnField(column);
    const bool readOnly = dbgDetalle->column(column).readOnly || (field && field->readOnly());
    if (!readOnly)
        return false;
    const int last = dbgDetalle->columnCount() - 1;
    dbgDetalle->setSelectedIndex(column < last ? column + 1 : column - 1);
    return true;
}

bool TfmNotaOrdc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgDetalle && event->type() == QEvent::KeyPress)
        return dbgDetalleKeyPress(static_cast<QKeyEvent*>(event));
    return TfmMaestroSimple::eventFilter(watched, event);
}

} // namespace zav
