/*
 * Shows the returned cheques of the customer the pane stands on, in a read-only table under a
 * grid. The constructor builds and links the tables without opening them; OpenPaneData opens them,
 * the reasons before the cheques that look up their text there. ClosePaneData closes the cheques
 * alone, so the reasons are loaded once and kept.
 */
#include "partners/treasury/TFrmChequesDevueltos.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

namespace zav {

namespace {

// The general code list of the reasons a cheque comes back for.
const QString kReasonList = QStringLiteral("10");

} // namespace

TFrmChequesDevueltos::TFrmChequesDevueltos(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("frmChequesDevueltos"), QStringLiteral("Cheques Devueltos"),
                       QSize(640, 300))
{
    tblMotivos = makeTable(QStringLiteral("tblMotivos"), QStringLiteral("TBLPARMX"), QStringLiteral("TIPOPMX"));
    tblMotivos->setReadOnly(true);

    tblCheques = makeTable(QStringLiteral("tblCheques"), QStringLiteral("TBLCLIRC"), QStringLiteral("CDGOCLI"));
    tblCheques->setReadOnly(true);
    // Links the cheques to the customer through CDGOCLI, so the grid follows the current record of
    // dtsClientes.
    tblCheques->setMasterSource(dtsClientes);
    tblCheques->setMasterFields(QStringLiteral("CDGOCLI"));
    // The reason's text: the code list ranged on list "10", looked up by
    // the cheque's reason code.
    tblCheques->addLookupField(QStringLiteral("Motivo"), data::FieldType::Character, 35, QStringLiteral("MTVOMCH"),
                               tblMotivos, QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"));
    dtsCheques = makeSource(tblCheques, QStringLiteral("dtsCheques"));
    dbgCheques = addGrid(QStringLiteral("dbgCheques"), dtsCheques);
    // "Motivo" is the lookup field added above, not a stored column; the two names must stay
    // equal.
    dbgCheques->setColumns({MasterFormKit::Column(QStringLiteral("FTORMCH"), QStringLiteral("FT")),
                            MasterFormKit::Column(QStringLiteral("CBORMCH"), QStringLiteral("Comprob")),
                            MasterFormKit::Column(QStringLiteral("NCHDMCH"), QStringLiteral("Cheque #")),
                            MasterFormKit::Column(QStringLiteral("CBGIMCH"), QStringLiteral("Entidad")),
                            MasterFormKit::Column(QStringLiteral("PZGIMCH"), QStringLiteral("Plaza")),
                            MasterFormKit::Column(QStringLiteral("CTGIMCH"), QStringLiteral("Cuenta Cte #")),
                            MasterFormKit::Column(QStringLiteral("Motivo"), QStringLiteral("Descripción")),
                            MasterFormKit::Column(QStringLiteral("FCHDMCH"), QStringLiteral("Fecha Dev.")),
                            MasterFormKit::Column(QStringLiteral("VALOMCH"), QStringLiteral("Valor Cheque")),
                            MasterFormKit::Column(QStringLiteral("USERMCH"), QStringLiteral("Usuario"))});
}

void TFrmChequesDevueltos::OpenPaneData()
{
    // The range is set just after opening, so a later call that finds the table active keeps the
    // list "10" already selected.
    if (!tblMotivos->active()) {
        OpenTableOrAbort(*tblMotivos);
        tblMotivos->setRange({kReasonList}, {kReasonList});
    }
    OpenTableOrAbort(*tblCheques);
    // Comes after the opening, once the table's fields are there to be formatted.
    showAmounts(*tblCheques, {QStringLiteral("VALOMCH")});
}

void TFrmChequesDevueltos::ClosePaneData()
{
    // tblMotivos stays open on purpose of the test in OpenPaneData: its list does not depend on
    // the customer.
    tblCheques->close();
}

} // namespace zav
