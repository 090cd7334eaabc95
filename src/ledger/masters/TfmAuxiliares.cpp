/*
 * Keeps the analysis codes of TBLANACB, each a code with a name, on a data page and in a grid. The
 * base form is built with the names of a second table, TBLANAHI, and its fields, while the
 * constructor here points tblMaestro at the first. The dataset handlers run the base's work first
 * and then add their own: bringing the data page forward, or stamping the user on the record.
 * Printing goes through a separate listing.
 */
#include "ledger/masters/TfmAuxiliares.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/masters/TrptAuxiliares.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>

namespace zav {

TfmAuxiliares::TfmAuxiliares(QWidget* owner)
    : TfmMaestroSaldos(owner, QStringLiteral("TBLANAHI"), QStringLiteral("CDGOANA"), QStringLiteral("CDGOANA"),
                       QStringLiteral("DESCANA"), QStringLiteral("ANAHI"))
{
    setObjectName(QStringLiteral("fmAuxiliares"));
    setWindowTitle(QStringLiteral("Códigos De Análisis"));
    tblMaestro->setTableName(QStringLiteral("TBLANACB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOANA"));
    tblMaestro->setTag(1);
    // The tab is found by its page and not by a fixed position, so the caption stays right if the
    // tabs are reordered.
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Ficha"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOANA"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre "), dtsMaestro, QStringLiteral("DESCANA"),
                                       QStringLiteral("edtNombre"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOANA"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("DESCANA"), QStringLiteral("Nombre Análisis"))});
}

void TfmAuxiliares::FormCreate()
{
    TfmMaestroSaldos::FormCreate();
    // These labels belong to the fields; the grid's captions and the form's labels were set in the
    // constructor and do not follow them.
    tblMaestro->fieldByName(QStringLiteral("CDGOANA"))->setDisplayLabel(QStringLiteral("CODIGO AUXILIAR"));
    tblMaestro->fieldByName(QStringLiteral("DESCANA"))->setDisplayLabel(QStringLiteral("NOMBRE AUXILIAR"));
    for (const char* f : {"CDGOANA", "DESCANA"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
}

void TfmAuxiliares::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforeInsert(dataset);
    // The page comes forward before the focus moves, so that the cursor lands in a field the user
    // can see. If the base handler throws, neither happens and the user stays on the current page.
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmAuxiliares::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // Follows the same order as for an insert: the base first, then the page, then the focus.
    TfmMaestroSaldos::tblMaestroBeforeEdit(dataset);
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmAuxiliares::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforePost(dataset);
    // Written after the base handler on every post, new record or edit, so the field names the
    // last user to save and not the one who created the record.
    dataset.fieldByName(QStringLiteral("USERANA"))->setAsString(gParams.UserName);
}

void TfmAuxiliares::tbtImprimirClick()
{
    // Checked before the question, so nobody is asked for an order when an open preview only has
    // to come forward.
    if (ActivatePreviewIfOpen(QStringLiteral("Análisis")))
        return;
    // Only answer 2 lists by name; every other value falls back to the code, so there is no answer
    // here that cancels the print.
    const int order = MasterFormKit::AskListingOrder(QStringLiteral("Código"), QStringLiteral("Nombre"));
    (new TrptAuxiliares(order == 2 ? QStringLiteral("DESCANA") : QStringLiteral("CDGOANA")))->previewAndFree();
}

} // namespace zav
