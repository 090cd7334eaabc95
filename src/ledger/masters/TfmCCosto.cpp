/*
 * Builds the master window over TBLCTOCB. The constructor names the table and its index, lays out
 * the entry page and the grid, and hands the history table, the link field and the reference code
 * CTOHI to TfmMaestroSaldos, which makes the balances page from them. The overridden handlers run
 * the base version and add their own step: moving the user to the entry page before an insert or
 * edit, and stamping the row type before a post. Printing asks for an order and opens a preview.
 */
#include "ledger/masters/TfmCCosto.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/masters/TrptCCosto.h"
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

TfmCCosto::TfmCCosto(QWidget* owner)
    : TfmMaestroSaldos(owner, QStringLiteral("TBLCTOHI"), QStringLiteral("CDGOCTO"), QStringLiteral("CDGOCCTO"),
                       QStringLiteral("NOMBCCTO"), QStringLiteral("CTOHI"))
{
    setObjectName(QStringLiteral("fmCCosto"));
    setWindowTitle(QStringLiteral("Centros y SubCentros de Costo"));
    tblMaestro->setTableName(QStringLiteral("TBLCTOCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOCCTO"));
    // The tag gives the number of leading index fields that form the key, as in TfmMaestroSaldos,
    // where it is 2; here the code alone is the key.
    tblMaestro->setTag(1);
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Ficha"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOCCTO"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Descripción"), dtsMaestro, QStringLiteral("NOMBCCTO"),
                                       QStringLiteral("edtNombre"));
    edtCodigo->setUpperCase(true);
    // Every row this window saves is a sub-centre, whichever item is shown.
    auto* box = new QGroupBox(QStringLiteral("Tipo"), tbsDatos);
    box->setObjectName(QStringLiteral("rgTipo"));
    auto* radios = new QHBoxLayout(box);
    radios->addWidget(new QRadioButton(QStringLiteral("Centro Costo"), box));
    auto* sub = new QRadioButton(QStringLiteral("Sub Centro"), box);
    sub->setChecked(true);
    radios->addWidget(sub);
    form->addRow(box);
    rgTipo = box;
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCCTO"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBCCTO"), QStringLiteral("Nombre "))});
}

void TfmCCosto::FormCreate()
{
    TfmMaestroSaldos::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("CDGOCCTO"))->setDisplayLabel(QStringLiteral("CODIGO CENTRO DE COSTO"));
    tblMaestro->fieldByName(QStringLiteral("NOMBCCTO"))->setDisplayLabel(QStringLiteral("NOMBRE CENTRO DE COSTO"));
    for (const char* f : {"CDGOCCTO", "NOMBCCTO"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
}

void TfmCCosto::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforeInsert(dataset);
    // The page has to come before the focus, since a widget on a hidden tab does not get the focus
    // until its page is shown. If the base handler throws, neither line runs and the window stays
    // where it was.
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmCCosto::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforeEdit(dataset);
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmCCosto::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Stamped ahead of the base handler, so that its checks see the row with TIPO already filled.
    dataset.fieldByName(QStringLiteral("TIPO"))->setAsString(QStringLiteral("D"));
    TfmMaestroSaldos::tblMaestroBeforePost(dataset);
}

void TfmCCosto::tbtImprimirClick()
{
    if (ActivatePreviewIfOpen(QStringLiteral("Centros de Costo")))
        return;
    // Answer 2 sorts by name; any other answer falls back to the order by code.
    const int order = MasterFormKit::AskListingOrder(QStringLiteral("Código"), QStringLiteral("Nombre"));
    (new TrptCCosto(order == 2 ? QStringLiteral("NOMBCCTO") : QStringLiteral("CDGOCCTO")))->previewAndFree();
}

} // namespace zav
