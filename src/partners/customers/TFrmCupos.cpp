/*
 * Lists one customer's credit lines in a read-only grid under the base pane's header. The table
 * follows the base's customer table, and the base's Activar() opens and closes it through the two
 * overrides below.
 */
#include "partners/customers/TFrmCupos.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

namespace zav {

TFrmCupos::TFrmCupos(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("frmCupos"), QStringLiteral("Cupos para Créditos"), QSize(417, 266))
{
    // The designed header shows the customer's type a second time.
    addCustomerEdit(QStringLiteral("dbeTipo2"), {}, QStringLiteral("TIPOMCL"), 30);

    // Linked to the base's customer table by CDGOCLI, so only the lines of the customer that
    // Activar() has selected appear. Dropping the link would list those of all customers.
    tblCupos = makeTable(QStringLiteral("tblCupos"), QStringLiteral("TBLCLILC"), QStringLiteral("CDGOCLI"));
    tblCupos->setReadOnly(true);
    tblCupos->setMasterSource(dtsClientes);
    tblCupos->setMasterFields(QStringLiteral("CDGOCLI"));
    dtsCupos = makeSource(tblCupos, QStringLiteral("dtsCupos"));
    dbgCupos = addGrid(QStringLiteral("dbgCupos"), dtsCupos);
    dbgCupos->setColumns({MasterFormKit::Column(QStringLiteral("CDGOLIN"), QStringLiteral("CL")),
                          MasterFormKit::Column(QStringLiteral("NOMBLIN"), QStringLiteral("Descripción")),
                          MasterFormKit::Column(QStringLiteral("ENTIMLC"), QStringLiteral("Entidad")),
                          MasterFormKit::Column(QStringLiteral("VRCPMLC"), QStringLiteral("Cupo")),
                          MasterFormKit::Column(QStringLiteral("PZMDMLC"), QStringLiteral("Plazo (Dias)")),
                          MasterFormKit::Column(QStringLiteral("FCHAMLC"), QStringLiteral("Fecha Otorga")),
                          MasterFormKit::Column(QStringLiteral("FCHRMLC"), QStringLiteral("Fecha Rev")),
                          MasterFormKit::Column(QStringLiteral("AUTOMLC"), QStringLiteral("Autoriza")),
                          MasterFormKit::Column(QStringLiteral("TASKMLC"), QStringLiteral("ST")),
                          MasterFormKit::Column(QStringLiteral("TIPLMLC"), QStringLiteral("TL"))});
}

void TFrmCupos::OpenPaneData()
{
    OpenTableOrAbort(*tblCupos);
    // Only the limit is marked as money; the term in PZMDMLC is a number of days and keeps its own
    // format.
    showAmounts(*tblCupos, {QStringLiteral("VRCPMLC")});
}

// Activar() calls this before it selects a customer and again when opening fails, so it must cope
// with a table that is not open.
void TFrmCupos::ClosePaneData()
{
    tblCupos->close();
}

} // namespace zav
