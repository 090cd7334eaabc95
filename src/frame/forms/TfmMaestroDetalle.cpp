#include "frame/forms/TfmMaestroDetalle.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmMaestroDetalle_p.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

// ---------------------------------------------------------------------------
// DocumentUnits

namespace {

// Runs block as one unit of work on the lines' store. While it runs, the
// lines do not follow the header: an operation that posts the header (its
// totals) must not make the line being written re-read its rows. When the
// unit fails, a header left in edit is cancelled and both are read again,
// so the window shows what is stored.
void runLineUnit(FormTable& header, FormTable& lines, data::DataSource& headerSource,
                 const std::function<void()>& block)
{
    auto store = lines.store();
    if (!store)
        throw data::DataError(QStringLiteral("La tabla de detalle no está abierta"));
    if (store->inTransaction()) {
        // Part of a larger unit (a document delete): it restores on failure.
        data::UnitOfWork::run(*store, block);
        return;
    }
    const bool linked = headerSource.details().contains(&lines);
    if (linked)
        headerSource.removeDetail(&lines);
    HourglassCursor hourglass;
    try {
        data::UnitOfWork::run(*store, block);
    } catch (...) {
        try {
            if (header.isEditing())
                header.cancel();
            if (header.active())
                header.refresh();
        } catch (const data::DataError&) {
        }
        if (linked)
            headerSource.addDetail(&lines);
        throw;
    }
    if (linked)
        headerSource.addDetail(&lines);
}

void reloadLines(data::Table& lines)
{
    try {
        if (lines.active() && lines.isEditing())
            lines.cancel();
        lines.close();
        lines.open();
    } catch (const data::DataError&) {
    }
}

} // namespace

void DocumentUnits::install(FormTable& header, FormTable& lines, data::DataSource& headerSource, Operations ops)
{
    lines.aroundWrite = [&header, &lines, &headerSource, ops](const FormTable::Write& write) {
        runLineUnit(header, lines, headerSource, [&] {
            if (ops.postLine)
                ops.postLine();
            write();
            if (ops.updateTotals) {
                lines.disableControls();
                try {
                    ops.updateTotals();
                } catch (...) {
                    lines.enableControls();
                    throw;
                }
                lines.enableControls();
            }
        });
    };
    lines.aroundDelete = [&header, &lines, &headerSource, ops](const FormTable::Write& remove) {
        runLineUnit(header, lines, headerSource, [&] {
            if (ops.unpostLine)
                ops.unpostLine();
            remove();
            if (ops.updateTotals && !(ops.deletingAll && ops.deletingAll())) {
                lines.disableControls();
                try {
                    ops.updateTotals();
                } catch (...) {
                    lines.enableControls();
                    throw;
                }
                lines.enableControls();
            }
        });
    };
    header.aroundDelete = [&header, &lines, ops](const FormTable::Write& remove) {
        auto store = header.store();
        try {
            data::UnitOfWork::run(*store, [&] {
                if (ops.deleteAllLines && !ops.deleteAllLines())
                    throw data::OperationAborted();
                remove();
            });
        } catch (...) {
            // The lines deleted before the failure are back in the table.
            reloadLines(lines);
            throw;
        }
    };
}

bool DocumentUnits::deleteAllLines(data::Table& lines, bool& confirmDetailDelete, bool& deletingAllDetail)
{
    const bool confirm = confirmDetailDelete;
    deletingAllDetail = true;
    confirmDetailDelete = false;
    auto restore = [&] {
        deletingAllDetail = false;
        confirmDetailDelete = confirm;
    };
    try {
        if (!lines.active())
            OpenTableOrAbort(lines);
        lines.first();
        while (!lines.isEmpty())
            lines.deleteRecord();
    } catch (const data::LockError&) {
        // Another user holds a line: the document's unit rolls back and
        // runs again; there is nothing to tell yet.
        restore();
        throw;
    } catch (const data::BusyError&) {
        restore();
        throw;
    } catch (const data::OperationAborted&) {
        restore();
        return false;
    } catch (const SilentAbort&) {
        restore();
        return false;
    } catch (const data::DataError& e) {
        restore();
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle\r") + e.message());
        return false;
    }
    restore();
    return true;
}

// ---------------------------------------------------------------------------
// TfmMaestroDetalle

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

TfmMaestroDetalle::TfmMaestroDetalle(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmMaestroDetalle"));
    m_tblDetalle = std::make_unique<FormTable>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    tblDetalle = m_tblDetalle.get();
    tblDetalle->setName(QStringLiteral("tblDetalle"));
    tblDetalle->setMasterSource(dtsMaestro);
    dtsDetalle = new data::DataSource(tblDetalle, this);
    dtsDetalle->setObjectName(QStringLiteral("dtsDetalle"));

    tbtAnular = new QToolButton(ToolBar1);
    tbtAnular->setObjectName(QStringLiteral("tbtAnular"));
    tbtAnular->setText(QStringLiteral("Anular Documento"));
    tbtAnular->setToolTip(QStringLiteral("Anular Documento"));
    ToolBar1->addWidget(tbtAnular)->setVisible(false);

    auto* layout = new QVBoxLayout(tbsDatos);
    pnlCabecera = new QWidget(tbsDatos);
    pnlCabecera->setObjectName(QStringLiteral("pnlCabecera"));
    pnlDetalle = new QWidget(tbsDatos);
    pnlDetalle->setObjectName(QStringLiteral("pnlDetalle"));
    layout->addWidget(pnlCabecera);
    layout->addWidget(pnlDetalle, 1);
    auto* detailLayout = new QVBoxLayout(pnlDetalle);
    dbgDetalle = new ui::DBGrid(pnlDetalle);
    dbgDetalle->setObjectName(QStringLiteral("dbgDetalle"));
    dbgDetalle->setDataSource(dtsDetalle);
    DBNavigator2 = new ui::DBNavigator(pnlDetalle);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(dtsDetalle);
    DBNavigator2->setVisibleButtons(ui::DBNavigator::Insert | ui::DBNavigator::Delete | ui::DBNavigator::Post |
                                    ui::DBNavigator::Cancel);
    DBNavigator2->setConfirmDelete(false);
    detailLayout->addWidget(dbgDetalle, 1);
    detailLayout->addWidget(DBNavigator2);

    tblDetalle->afterOpen = guardedLine([this](data::Dataset& d) { tblDetalleAfterOpen(d); });
    tblDetalle->beforeInsert = guardedLine([this](data::Dataset& d) { tblDetalleBeforeInsert(d); });
    tblDetalle->afterInsert = guardedLine([this](data::Dataset& d) { tblDetalleAfterInsert(d); });
    tblDetalle->beforeEdit = guardedLine([this](data::Dataset& d) { tblDetalleBeforeEdit(d); });
    tblDetalle->beforePost = guardedLine([this](data::Dataset& d) { tblDetalleBeforePost(d); });
    tblDetalle->afterPost = guardedLine([this](data::Dataset& d) { tblDetalleAfterPost(d); });
    tblDetalle->afterCancel = guardedLine([this](data::Dataset& d) { tblDetalleAfterCancel(d); });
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

TfmMaestroDetalle::~TfmMaestroDetalle()
{
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    delete dtsDetalle;
    dtsDetalle = nullptr;
}

void TfmMaestroDetalle::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblDetalle);
    FConfirmDetailDelete = true;
    FDeletingAllDetail = false;
}

bool TfmMaestroDetalle::FormClose()
{
    if (tblDetalle->active() && tblDetalle->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return TfmMaestroSimple::FormClose();
}

bool TfmMaestroDetalle::ValidateHeaderKey()
{
    for (data::Field* f : keyFields(*tblMaestro)) {
        if (f->isNull()) {
            Dialogs::error(QStringLiteral("El Campo ") + f->displayLabel() + QStringLiteral(" Debe tener un valor"));
            return false;
        }
    }
    return ValidarRequeridos(*tblMaestro);
}

bool TfmMaestroDetalle::DeleteAllDetailLines()
{
    return DocumentUnits::deleteAllLines(*tblDetalle, FConfirmDetailDelete, FDeletingAllDetail);
}

void TfmMaestroDetalle::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    if (!Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    // The lines go with the header, in the header delete's unit of work.
}

void TfmMaestroDetalle::tblDetalleAfterOpen(data::Dataset& dataset)
{
    hookLookupValidation(dataset);
}

void TfmMaestroDetalle::tblDetalleBeforeInsert(data::Dataset&)
{
    BeforeChangeHook();
    dbgDetalle->setFocus();
    if (!ValidateHeaderKey())
        throw data::OperationAborted();
    // Lines always hang from a stored header.
    if (tblMaestro->isEditing())
        tblMaestro->post();
}

void TfmMaestroDetalle::tblDetalleAfterInsert(data::Dataset&) {}

void TfmMaestroDetalle::tblDetalleBeforeEdit(data::Dataset&)
{
    Dialogs::error(QStringLiteral("Registro no puede ser modificado"));
    throw data::OperationAborted();
}

void TfmMaestroDetalle::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    RoundFloatFields(dataset);
    // PostDetailLine runs with the line's write, in its unit of work.
}

void TfmMaestroDetalle::tblDetalleAfterPost(data::Dataset&)
{
    // The header totals were updated in the line's unit of work.
}

void TfmMaestroDetalle::tblDetalleAfterCancel(data::Dataset&) {}

void TfmMaestroDetalle::tblDetalleBeforeDelete(data::Dataset&)
{
    BeforeChangeHook();
    if (FConfirmDetailDelete && !Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Registro?")))
        throw data::OperationAborted();
    // UnpostDetailLine runs with the delete, in its unit of work.
}

void TfmMaestroDetalle::tblDetalleAfterDelete(data::Dataset&) {}

} // namespace zav
