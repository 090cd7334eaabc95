/*
 * Runs a master window whose rows carry accounts: it lays out the account rows, ties each to the
 * list it is picked from and shows the pick buttons only while they can be used. A derived window
 * calls addAccounts first, because describeAccounts reads the rows, m_side and m_families it
 * fills, and openAccountLists opens m_families too. After that a button press goes through
 * runCommand to pick, which writes the chosen account into the current row of tblMaestro.
 */
#include "inventory/items/InventoryAccountsMaster.h"

#include "frame/core/DocumentCodes.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QFormLayout>
#include <algorithm>
#include <iterator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

InventoryAccountsMaster::InventoryAccountsMaster(QWidget* owner, const QString& table, const QString& index,
                                                 const QString& codeField, const QString& nameField)
    : TfmMaestroSimple(owner)
{
    tblMaestro->setTableName(table);
    tblMaestro->setIndexName(index);
    tblMaestro->setTag(1);

    tblCtaInventario =
        makeTable(QStringLiteral("tblCtaInventario"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // The interface condition is what sets this list apart: tblCtaDetalle reads the same table and
    // index with the account type alone, so an account shown here is in that list as well.
    tblCtaInventario->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceInventory)}});
    tblCtaDetalle = makeTable(QStringLiteral("tblCtaDetalle"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCtaDetalle->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle}) {
        // Accounts are only looked up from this window, so neither list may be written through.
        t->setReadOnly(true);
        t->setFiltered(true);
    }

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    // The form is nested in a vertical layout so that header rows added later stay above the
    // family block, which addAccounts puts into m_page beneath it.
    m_page = new QVBoxLayout(tbsDatos);
    m_form = new QFormLayout;
    m_page->addLayout(m_form);
    using MasterFormKit::AddEdit;
    edtCodigo = AddEdit(m_form, QString::fromUtf8("Código"), dtsMaestro, codeField, QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtNombre = AddEdit(m_form, QStringLiteral("Nombre"), dtsMaestro, nameField, QStringLiteral("edtNombre"));
}

void InventoryAccountsMaster::addAccounts(
    const SideAccount (&side)[4], data::Table* families,
    const std::function<void(const InventoryAccountRows::AccountRow& row, int family)>& familyAdded)
{
    m_families = families;
    // The array is copied for describeAccounts, which runs later, but only its pointers are: the
    // field and caption strings must live as long as the window, as literals do.
    std::copy(std::begin(side), std::end(side), std::begin(m_side));
    // Position is what pairs the three arrays: side[0] fills ctaInvFisico and names its controls
    // edtCtaInvFisico and btnCtaInvFisico. The consumption tax must therefore be side[3], since
    // that row is searched and checked differently from the other three.
    InventoryAccountRows::AccountRow* rows[] = {&ctaInvFisico, &ctaMciaConsig, &ctaMciaRecibida, &ctaImpConsumo};
    const char* names[] = {"CtaInvFisico", "CtaMciaConsig", "CtaMciaRecibida", "CtaImpConsumo"};
    for (int i = 0; i < 4; ++i)
        *rows[i] = InventoryAccountRows::Add(m_form, QString::fromUtf8(side[i].caption), dtsMaestro,
                                             QLatin1String(side[i].field), QStringLiteral("edt") + QLatin1String(names[i]),
                                             QStringLiteral("btn") + QLatin1String(names[i]));
    ctaFamilias = InventoryAccountRows::AddFamilies(m_page, tbsDatos, dtsMaestro, familyAdded);
    m_page->addStretch(1);

    // Each row goes with the table its search opens. The rows are copied as they stand, so this
    // list has to be built after the loop and AddFamilies have filled them.
    QList<std::pair<InventoryAccountRows::AccountRow, data::Table*>> searches = {
        {ctaInvFisico, tblCtaInventario},
        {ctaMciaConsig, tblCtaInventario},
        {ctaMciaRecibida, tblCtaInventario},
        {ctaImpConsumo, tblCtaDetalle},
    };
    for (const InventoryAccountRows::AccountRow& row : ctaFamilias)
        searches.append({row, families});
    // One callback serves all the searches: it is handed the list and the field of the row that
    // asked.
    InventoryAccountRows::ConnectSearches(this, searches, [this](data::Table* accounts, const QString& field) {
        runCommand([this, accounts, field] { pick(accounts, field); });
    });
}

QList<InventoryAccountRows::AccountRow> InventoryAccountsMaster::allAccountRows() const
{
    return QList<InventoryAccountRows::AccountRow>{ctaInvFisico, ctaMciaConsig, ctaMciaRecibida, ctaImpConsumo} +
           ctaFamilias;
}

void InventoryAccountsMaster::describeAccounts(const char* const (&salesLabels)[3],
                                               const std::function<void(data::Field& field)>& stockChanged)
{
    using InventoryAccountRows::kFamilies;
    // Captions double as display labels, so a message about a field uses the words that stand
    // beside its edit.
    for (const SideAccount& side : m_side)
        tblMaestro->fieldByName(QLatin1String(side.field))->setDisplayLabel(QString::fromUtf8(side.caption));
    // Only family 0, the sales, takes the caller's labels: f = 0, k = 1 uses salesLabels[1], while
    // f = 2, k = 1 uses kKindLabels[1].
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 3; ++k)
            tblMaestro->fieldByName(QLatin1String(kFamilies[f].fields[k]))
                ->setDisplayLabel(
                    QString::fromUtf8(f == 0 ? salesLabels[k] : InventoryAccountRows::kKindLabels[k]));
    const QString stockFields[] = {ctaInvFisico.edit->dataField(), ctaMciaConsig.edit->dataField(),
                                   ctaMciaRecibida.edit->dataField()};
    for (const InventoryAccountRows::AccountRow& row : allAccountRows()) {
        data::Field* f = tblMaestro->fieldByName(row.edit->dataField());
        // The consumption tax keeps its label but gets neither the required mark nor a lookup
        // list, so it may stay empty.
        if (row.edit == ctaImpConsumo.edit)
            continue;
        f->setConstraintErrorMessage(QStringLiteral("R"));
        // The field's own name decides its list: the three stock fields go to tblCtaInventario,
        // the remaining ones to m_families.
        const bool stock = std::find(std::begin(stockFields), std::end(stockFields), f->fieldName()) !=
                           std::end(stockFields);
        f->setLookupDataSet(stock ? tblCtaInventario : m_families);
        f->setLookupKeyFields(QStringLiteral("CDGOCTA"));
        // An empty stockChanged is skipped, so a window without a reaction leaves the field's
        // onChange as it was.
        if (stock && stockChanged)
            f->onChange = stockChanged;
    }
    for (ui::DBEdit* edit : {edtCodigo, edtNombre})
        tblMaestro->fieldByName(edit->dataField())->setConstraintErrorMessage(QStringLiteral("R"));
}

void InventoryAccountsMaster::openAccountLists()
{
    for (data::Table* t : {tblCtaInventario, tblCtaDetalle, m_families})
        OpenTableOrAbort(*t);
}

void InventoryAccountsMaster::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // This can run before addAccounts has made the rows; there are then no edits or buttons to
    // walk through.
    if (!ctaInvFisico.button)
        return;
    const bool editing = tblMaestro->active() && tblMaestro->isEditing();
    for (const InventoryAccountRows::AccountRow& row : allAccountRows()) {
        // A closed table has no field to ask, so f stays null and the button is hidden. With the
        // table in edit, a read-only field still hides its button, as a pick could not be stored.
        data::Field* f = tblMaestro->active() ? tblMaestro->fieldByName(row.edit->dataField()) : nullptr;
        row.button->setVisible(editing && f && !f->readOnly());
    }
}

void InventoryAccountsMaster::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    edtCodigo->setFocus();
}

void InventoryAccountsMaster::pick(data::Table* accounts, const QString& field)
{
    // A pick writes into the current row, so nothing is done unless that row is already being
    // edited or inserted; the list is not even refreshed.
    if (!tblMaestro->isEditing())
        return;
    // Refreshed before each pick, so accounts created since the list was opened can be chosen.
    accounts->refresh();
    MasterFormKit::PickAccountInto(*accounts, *tblMaestro, field);
}

} // namespace zav
