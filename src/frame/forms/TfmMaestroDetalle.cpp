/*
 * Adds to a header-and-lines document window the rule that a stored line cannot be edited, and a
 * question before the document is deleted. Both handlers refuse by throwing OperationAborted,
 * which stops the engine's operation.
 */
#include "frame/forms/TfmMaestroDetalle.h"

#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmMaestroDetalle::TfmMaestroDetalle(QWidget* owner) : LineDocumentForm(owner)
{
    setObjectName(QStringLiteral("fmMaestroDetalle"));

    tbtAnular = new QToolButton(ToolBar1);
    tbtAnular->setObjectName(QStringLiteral("tbtAnular"));
    tbtAnular->setText(QStringLiteral("Anular Documento"));
    tbtAnular->setToolTip(QStringLiteral("Anular Documento"));
    // A tool bar shows or hides a widget through the action that addWidget returns, so a
    // descendant that offers this button must make that action visible, not the button.
    ToolBar1->addWidget(tbtAnular)->setVisible(false);

    pnlDetalle = new QWidget(tbsDatos);
    pnlDetalle->setObjectName(QStringLiteral("pnlDetalle"));
    dataPageLayout()->addWidget(pnlDetalle, 1);
    buildLines(pnlDetalle);

    tblDetalle->afterCancel = [this](data::Dataset& d) { tblDetalleAfterCancel(d); };
}

void TfmMaestroDetalle::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Declining throws before the base handler runs, so its checks are not made.
    if (!Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    // The lines go with the header, in the header delete's unit of work.
}

void TfmMaestroDetalle::tblDetalleBeforeEdit(data::Dataset&)
{
    Dialogs::error(QStringLiteral("Registro no puede ser modificado"));
    throw data::OperationAborted();
}

void TfmMaestroDetalle::tblDetalleAfterCancel(data::Dataset&) {}

} // namespace zav
