/*
 * Sets up the zone master on the shared code-list table: the constructor narrows that table to one
 * list and binds the code, name and VAT-exemption editors and the grid to the same data source.
 * FormCreate then gives the code and name fields their labels. A new row passes through
 * tblMaestroNewRecord for its starting values, and a row being saved passes through
 * tblMaestroBeforePost for its checks. Printing reuses the listing of the code lists.
 */
#include "sales/masters/TfmZonas.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "partners/CodeListForm.h"
#include "partners/rules/CodeLists.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "sales/rules/SalesMasters.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

TfmZonas::TfmZonas(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmZonas"));
    setWindowTitle(QStringLiteral("Zonas"));
    tblMaestro->setTableName(QStringLiteral("TBLPARMX"));
    tblMaestro->setIndexName(QStringLiteral("TIPOPMX"));
    tblMaestro->setTag(2);
    // The table is shared by several lists, so both the form and the grid depend on this filter to
    // show zones alone. The list code is bound as a parameter, not written into the expression.
    tblMaestro->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), SalesMasters::kZoneList}});
    tblMaestro->setFiltered(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOPMX"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBPMX"),
                                       QStringLiteral("edtNombre"));
    chkExcIva = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("EXCIVA"), QStringLiteral("chkExcIva"),
                                         QStringLiteral("Exenta de IVA"), tbsDatos);
    form->addRow(chkExcIva);
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPMX"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBPMX"), QStringLiteral("Nombre")),
                            MasterFormKit::Column(QStringLiteral("EXCIVA"), QStringLiteral("Exenta de IVA"))});
}

void TfmZonas::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    // Field names are plain ASCII, but the label "Código" carries an accent and so has to be
    // decoded as UTF-8.
    for (auto [name, label] : {std::pair{"CDGOPMX", "Código"}, std::pair{"NOMBPMX", "Nombre"}}) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
}

void TfmZonas::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // Runs after the base class has handled the new row, and passes the zone list and the current
    // user to the shared row preparation.
    CodeLists::PrepareNewRow(dataset, SalesMasters::kZoneList, gParams.UserName);
    // Starts the exemption at an explicit false, so a zone is exempt only once someone ticks the
    // box.
    dataset.fieldByName(QStringLiteral("EXCIVA"))->setAsBoolean(false);
    edtCodigo->setFocus();
}

void TfmZonas::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The zone belongs to its list before its code is checked within it.
    SalesMasters::PrepareZone(dataset);
    CodeListForm::CheckRow(*this, dataset);
}

void TfmZonas::tbtImprimirClick()
{
    CodeListForm::PrintList(ListingTitle(), SalesMasters::kZoneList);
}

} // namespace zav
