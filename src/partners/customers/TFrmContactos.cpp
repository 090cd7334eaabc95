/*
 * Lists the contacts of one customer in a read-only grid. The base pane finds the customer and
 * shows the header; this class only adds a table that follows the base's customer table, and the
 * grid for it. Activar() in the base decides when the contacts are opened and closed.
 */
#include "partners/customers/TFrmContactos.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

namespace zav {

TFrmContactos::TFrmContactos(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("frmContactos"), QStringLiteral("Contactos"), QSize(620, 300))
{
    tblContactos = makeTable(QStringLiteral("tblContactos"), QStringLiteral("TBLCLICN"), QStringLiteral("CDGOCON"));
    tblContactos->setReadOnly(true);
    // The link to the customer table is what limits the list: without it the grid would show the
    // contacts of every customer. The source is the base's, so the base constructor must have made
    // it already.
    tblContactos->setMasterSource(dtsClientes);
    tblContactos->setMasterFields(QStringLiteral("CDGOCLI"));
    dtsContactos = makeSource(tblContactos, QStringLiteral("dtsContactos"));
    dbgContactos = addGrid(QStringLiteral("dbgContactos"), dtsContactos);
    dbgContactos->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCON"), QStringLiteral("CC")),
                              MasterFormKit::Column(QStringLiteral("NOMBCON"), QStringLiteral("Nombre")),
                              MasterFormKit::Column(QStringLiteral("CRGOCON"), QStringLiteral("Cargo")),
                              MasterFormKit::Column(QStringLiteral("TITLCON"), QStringLiteral("Título")),
                              MasterFormKit::Column(QStringLiteral("PHPBCON"), QStringLiteral("PBX")),
                              MasterFormKit::Column(QStringLiteral("PHEXCON"), QStringLiteral("EXT")),
                              MasterFormKit::Column(QStringLiteral("PHDRCON"), QStringLiteral("Dirección")),
                              MasterFormKit::Column(QStringLiteral("PHMBCON"), QStringLiteral("Mobile #")),
                              MasterFormKit::Column(QStringLiteral("PHBPCON"), QStringLiteral("Beeper")),
                              MasterFormKit::Column(QStringLiteral("PHFXCON"), QStringLiteral("Fax")),
                              MasterFormKit::Column(QStringLiteral("PHEMCON"), QStringLiteral("Email")),
                              MasterFormKit::Column(QStringLiteral("SPADCON"), QStringLiteral("Dirección Especial")),
                              MasterFormKit::Column(QStringLiteral("SPA1CON"), QStringLiteral("Dirección especial 2")),
                              MasterFormKit::Column(QStringLiteral("SPCTCON"), QStringLiteral("Ciudad"))});
}

// Runs once Activar() has found the customer. A table that will not open leaves by an exception,
// which Activar() catches before closing the pane's data again.
void TFrmContactos::OpenPaneData()
{
    OpenTableOrAbort(*tblContactos);
}

// Also called by Activar() before each new customer, so the contacts are reopened for that one.
void TFrmContactos::ClosePaneData()
{
    tblContactos->close();
}

} // namespace zav
