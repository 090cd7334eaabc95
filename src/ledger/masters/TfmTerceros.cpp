/*
 * Maintains the third parties and shows their balances through the base class, which is told the
 * balance table and its key fields on construction. Names of department, city and economic
 * activity are calculated from three local tables, and the same tables feed the search buttons,
 * which write the picked code into the current record. Other windows come in through two static
 * functions that create the window, show it and return it. A window for a new third party is
 * remembered while it lives, and both functions bring it forward before making another.
 */
#include "ledger/masters/TfmTerceros.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/masters/TrptTerce.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

namespace zav {

namespace {

// Set only by NewThirdParty. QPointer turns null by itself when the window is destroyed, so the
// test at the start of both entry functions never meets a dangling pointer.
QPointer<TfmTerceros> gNewThirdPartyWindow;

// Null without the global data module, so the window's tables can still be constructed then.
data::Connection* local()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

} // namespace

TfmTerceros::TfmTerceros(QWidget* owner)
    : TfmMaestroSaldos(owner, QStringLiteral("TBLKONTH"), QStringLiteral("NITBCTA"), QStringLiteral("NITBTCR"),
                       QStringLiteral("BENETCR"), QStringLiteral("KONTH"))
{
    setObjectName(QStringLiteral("fmTerceros"));
    setWindowTitle(QStringLiteral("Terceros"));
    tblMaestro->setTableName(QStringLiteral("TBLKONTC"));
    tblMaestro->setIndexName(QStringLiteral("NIT"));
    tblMaestro->setTag(1);
    // The unique_ptr members own these tables. The public raw pointers set below are only views of
    // them and must not be deleted.
    m_activities = std::make_unique<data::Table>(local());
    m_departments = std::make_unique<data::Table>(local());
    m_cities = std::make_unique<data::Table>(local());
    tblActividad = m_activities.get();
    tblDepto = m_departments.get();
    tblCiudad = m_cities.get();
    tblActividad->setTableName(QStringLiteral("TBLACTEC"));
    tblActividad->setIndexName(QStringLiteral("CDGOACT"));
    tblDepto->setTableName(QStringLiteral("TBLDEPTO"));
    tblCiudad->setTableName(QStringLiteral("TBLPARCD"));
    tblMaestro->addCalculatedField(QStringLiteral("NombDepto"), data::FieldType::Character, 30);
    tblMaestro->addCalculatedField(QStringLiteral("NombCiudad"), data::FieldType::Character, 30);
    tblMaestro->addCalculatedField(QStringLiteral("Actividad"), data::FieldType::Character, 200);
    // Fills the three looked-up names for display. They are calculated fields, so only the codes
    // belong to the stored record. A blank code gives a blank name with no search made.
    tblMaestro->onCalcFields = [this](data::Dataset& d) {
        const QString dpto = d.fieldByName(QStringLiteral("DPTO"))->asString();
        const QString munic = d.fieldByName(QStringLiteral("MUNIC"))->asString();
        const QString act = d.fieldByName(QStringLiteral("CDGOACT"))->asString();
        d.fieldByName(QStringLiteral("NombDepto"))
            ->setAsString(dpto.isEmpty() ? QString()
                                         : MasterFormKit::NameOf(*tblDepto, QStringLiteral("DEPTO"), dpto,
                                                                 QStringLiteral("NOMBRE")));
        // A municipality code is looked up together with its department, so both must be present.
        // The values follow the order of the key fields: for CDGOCTY;DEPTO the list is
        // municipality first, then department. Swapping them would search for the wrong city.
        d.fieldByName(QStringLiteral("NombCiudad"))
            ->setAsString(dpto.isEmpty() || munic.isEmpty()
                              ? QString()
                              : MasterFormKit::NameOf(*tblCiudad, QStringLiteral("CDGOCTY;DEPTO"),
                                                      QVariantList{munic, dpto}, QStringLiteral("NOMBCTY")));
        d.fieldByName(QStringLiteral("Actividad"))
            ->setAsString(act.isEmpty() ? QString()
                                        : MasterFormKit::NameOf(*tblActividad, QStringLiteral("CDGOACT"), act,
                                                                QStringLiteral("DESCACT")));
    };

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Ficha"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("NITBTCR"), QStringLiteral("edtCodigo"));
    edtNombre = AddEdit(form, QStringLiteral("Razon Social"), dtsMaestro, QStringLiteral("BENETCR"),
                        QStringLiteral("edtNombre"));
    DBEdit3 = AddEdit(form, QStringLiteral("Actividad. Económica"), dtsMaestro, QStringLiteral("CDGOACT"),
                      QStringLiteral("DBEdit3"));
    bbtActEcon = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtActEcon->setObjectName(QStringLiteral("bbtActEcon"));
    form->addRow(QString(), bbtActEcon);
    AddEdit(form, QStringLiteral("Dirección"), dtsMaestro, QStringLiteral("DIRECCION"), QStringLiteral("edtDireccion"));
    AddEdit(form, QStringLiteral("Teléfono"), dtsMaestro, QStringLiteral("TELEFONO"), QStringLiteral("edtTelefono"));
    edtDpto = AddEdit(form, QStringLiteral("C. Dpto"), dtsMaestro, QStringLiteral("DPTO"), QStringLiteral("edtDpto"));
    bbtDepto = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtDepto->setObjectName(QStringLiteral("bbtDepto"));
    form->addRow(QString(), bbtDepto);
    AddEdit(form, QString(), dtsMaestro, QStringLiteral("NombDepto"), QStringLiteral("edtNombDepto"))
        ->setReadOnly(true);
    DBEdit6 =
        AddEdit(form, QStringLiteral("C. Municipio"), dtsMaestro, QStringLiteral("MUNIC"), QStringLiteral("DBEdit6"));
    bbtCiudad = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtCiudad->setObjectName(QStringLiteral("bbtCiudad"));
    form->addRow(QString(), bbtCiudad);
    AddEdit(form, QString(), dtsMaestro, QStringLiteral("NombCiudad"), QStringLiteral("edtNombCiudad"))
        ->setReadOnly(true);
    // This combo is not tied to a field here. The showKind and activated handlers below carry the
    // value between it and TIPOID, because the items are longer than the stored letter.
    auto* kind = new ui::DBComboBox(tbsDatos);
    kind->setObjectName(QStringLiteral("cbxTipoId"));
    form->addRow(QStringLiteral("Tipo Identif."), kind);
    AddEdit(form, QStringLiteral("Descrip"), dtsMaestro, QStringLiteral("DESCRIP"), QStringLiteral("edtDescrip"))
        ->setToolTip(QStringLiteral("Corresponde a la descripcion necesaria para Medio Magneticos"));
    AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBRE"), QStringLiteral("edtNombrePersona"));
    AddEdit(form, QStringLiteral("Apellidos"), dtsMaestro, QStringLiteral("APELLIDO"), QStringLiteral("edtApellido"));
    AddEdit(form, QStringLiteral("Otros Nombre"), dtsMaestro, QStringLiteral("OTRONOM"), QStringLiteral("edtOtroNom"));
    AddEdit(form, QStringLiteral("Segundo Apellido"), dtsMaestro, QStringLiteral("SEGAPEL"),
            QStringLiteral("edtSegApel"));
    // Builds a check box bound to a field and gives it a row of its own. It captures by reference,
    // so it must not outlive the constructor.
    auto check = [&](const QString& name, const QString& text, const QString& field) {
        auto* c = ui::bind<ui::DBCheckBox>(dtsMaestro, field, name, text, tbsDatos);
        form->addRow(c);
        return c;
    };
    DBCheckBox3 = check(QStringLiteral("DBCheckBox3"), QStringLiteral("Nacional"), QStringLiteral("NACIONAL"));
    check(QStringLiteral("chkJuridico"), QStringLiteral("Jurídico"), QStringLiteral("TIPO"));
    chkSomReg = check(QStringLiteral("chkSomReg"), QStringLiteral("Sometidos a Regimen de precios de Transferencias"),
                      QStringLiteral("SOMREG"));
    // The identification kind stores the first letter of the chosen item.
    const QStringList kinds{QStringLiteral("C - Cedula Ciudadania"),
                            QStringLiteral("N - Nit"),
                            QStringLiteral("T - Tarjeta de Identidad"),
                            QStringLiteral("E - Cedula de Extranjeria"),
                            QStringLiteral("R - Registro Civil de Nacimiento"),
                            QStringLiteral("X - Tarjeta de Extranjeria"),
                            QStringLiteral("P - Pasaporte")};
    kind->setItems(kinds);
    // The combo shows the stored kind: the item whose letter it is, none
    // when the row holds no kind or one outside the list.
    auto showKind = [this, kind] {
        // Stays -1, which clears the combo, unless an item matches. The letter is compared with a
        // space after it, so a stored N matches "N - Nit". The items start with different letters,
        // so at most one can match.
        int shown = -1;
        if (tblMaestro->active() && !tblMaestro->isEmpty()) {
            const QString letter = tblMaestro->fieldByName(QStringLiteral("TIPOID"))->asString().trimmed();
            for (int i = 0; !letter.isEmpty() && i < kind->count(); ++i)
                if (kind->itemText(i).startsWith(letter + QLatin1String(" ")))
                    shown = i;
        }
        kind->setCurrentIndex(shown);
    };
    // Both signals are needed: one follows the data of the row, the other the change between
    // browsing and editing, and the combo must agree with TIPOID after either.
    connect(dtsMaestro, &data::DataSource::dataChanged, this, showKind);
    connect(dtsMaestro, &data::DataSource::stateChanged, this, showKind);
    // QComboBox emits activated only for a choice made by the user, so the setCurrentIndex in
    // showKind does not write back to the record. Outside editing the choice is not stored.
    // Choosing "P - Pasaporte" stores P.
    connect(kind, &QComboBox::activated, this, [this, kind](int index) {
        runCommand([this, kind, index] {
            if (tblMaestro->isEditing() && index >= 0)
                tblMaestro->fieldByName(QStringLiteral("TIPOID"))->setAsString(kind->itemText(index).left(1));
        });
    });

    // The search buttons are reached by F4 in their edits and the looked-up
    // names are only shown: Enter walks the typed fields alone.
    for (QWidget* w : std::initializer_list<QWidget*>{bbtActEcon, bbtDepto, bbtCiudad,
                                                      findChild<QWidget*>(QStringLiteral("edtNombDepto")),
                                                      findChild<QWidget*>(QStringLiteral("edtNombCiudad"))})
        w->setFocusPolicy(Qt::NoFocus);
    connect(bbtActEcon, &QPushButton::clicked, this, [this] { runCommand([this] { bbtActEconClick(); }); });
    connect(bbtDepto, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDeptoClick(); }); });
    connect(bbtCiudad, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCiudadClick(); }); });
    // The activity button is hidden outside editing, and F4 follows the same condition, so the key
    // does not open a search the button would not offer.
    MasterFormKit::OnF4(DBEdit3, [this] {
        if (tblMaestro->isEditing())
            runCommand([this] { bbtActEconClick(); });
    });
    MasterFormKit::OnF4(edtDpto, [this] { runCommand([this] { bbtDeptoClick(); }); });
    MasterFormKit::OnF4(DBEdit6, [this] { runCommand([this] { bbtCiudadClick(); }); });
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("NITBTCR"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("BENETCR"), QStringLiteral("Nombre Tercero"))});
}

// Defined here, where data::Table is a complete type, because destroying the unique_ptr members
// needs its destructor.
TfmTerceros::~TfmTerceros() = default;

void TfmTerceros::FormCreate()
{
    TfmMaestroSaldos::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("NITBTCR"))->setDisplayLabel(QStringLiteral("CODIGO TERCERO"));
    tblMaestro->fieldByName(QStringLiteral("BENETCR"))->setDisplayLabel(QStringLiteral("NOMBRE TERCERO"));
    for (const char* f : {"NITBTCR", "BENETCR"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
    // The transfer pricing box applies only to third parties that are not national. Turning
    // NACIONAL on hides it and also clears SOMREG, so that a hidden mark is not saved as true.
    tblMaestro->fieldByName(QStringLiteral("NACIONAL"))->onChange = [this](data::Field& f) {
        chkSomReg->setVisible(!f.asBoolean());
        if (f.asBoolean())
            tblMaestro->fieldByName(QStringLiteral("SOMREG"))->setAsBoolean(false);
    };
}

void TfmTerceros::dtsMaestroDataChange()
{
    TfmMaestroSaldos::dtsMaestroDataChange();
    // The null test covers a call that arrives before the constructor has made the button.
    if (bbtActEcon)
        bbtActEcon->setVisible(tblMaestro->isEditing());
}

void TfmTerceros::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforeInsert(dataset);
    // The data page comes forward before the edit takes the focus, as the user may be on the grid
    // or on the balances, where the edit is not visible.
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmTerceros::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforeEdit(dataset);
    pgcControl->setCurrentWidget(tbsDatos);
    edtCodigo->setFocus();
}

void TfmTerceros::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSaldos::tblMaestroBeforePost(dataset);
    // Stamped after the base class has accepted the record, on new and edited ones alike, so it
    // names the user of the latest save.
    dataset.fieldByName(QStringLiteral("USERTCR"))->setAsString(gParams.UserName);
}

void TfmTerceros::bbtActEconClick()
{
    // The search table is opened on first use and stays open for later searches.
    if (!tblActividad->active())
        OpenTableOrAbort(*tblActividad);
    // The columns and their headings go in as parallel lists and must keep the same order. The
    // last two names are the field of the third party that receives the code and the field it is
    // taken from.
    MasterFormKit::PickInto(*tblActividad, {QStringLiteral("CDGOACT"), QStringLiteral("DESCACT")},
                            {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
                            QStringLiteral("Seleccione una Actividad"), *tblMaestro, QStringLiteral("CDGOACT"),
                            QStringLiteral("CDGOACT"));
}

void TfmTerceros::bbtDeptoClick()
{
    if (!tblDepto->active())
        OpenTableOrAbort(*tblDepto);
    MasterFormKit::PickInto(*tblDepto, {QStringLiteral("DEPTO"), QStringLiteral("NOMBRE")},
                            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                            QStringLiteral("Seleccione un Departamento"), *tblMaestro, QStringLiteral("DPTO"),
                            QStringLiteral("DEPTO"));
}

// Limits the city table to the department of the current record. With DPTO holding 05, only rows
// whose DEPTO is 05 and whose CODINT is false remain.
void TfmTerceros::filterCities()
{
    // The department goes in as a value, never into the filter text.
    tblCiudad->setFilter(QStringLiteral("NOT CODINT AND DEPTO = :depto"),
                         {{QStringLiteral("depto"), tblMaestro->fieldByName(QStringLiteral("DPTO"))->asString()}});
    tblCiudad->setFiltered(true);
}

void TfmTerceros::bbtCiudadClick()
{
    // Set anew on each search, as the department may have changed since the last one, and before
    // the table is opened, so that it opens already filtered.
    filterCities();
    if (!tblCiudad->active())
        OpenTableOrAbort(*tblCiudad);
    MasterFormKit::PickInto(*tblCiudad, {QStringLiteral("CDGOCTY"), QStringLiteral("NOMBCTY")},
                            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                            QStringLiteral("Seleccione una Ciudad"), *tblMaestro, QStringLiteral("MUNIC"),
                            QStringLiteral("CDGOCTY"));
    // The same table serves the city names of other records, so it is not left limited to one
    // department.
    tblCiudad->setFiltered(false);
}

void TfmTerceros::tbtImprimirClick()
{
    if (ActivatePreviewIfOpen(QStringLiteral("Terceros")))
        return;
    // Only the answer 2 orders by name; other values fall to the order by NIT.
    const int order = MasterFormKit::AskListingOrder(QStringLiteral("Nit"), QStringLiteral("Nombre"));
    (new TrptTerce(order == 2 ? QStringLiteral("BENETCR") : QStringLiteral("NIT")))->previewAndFree();
}

// Returns the open entry window if there is one, otherwise a new window already inserting a
// record, or null when the window could not be created.
TfmTerceros* TfmTerceros::NewThirdParty(QWidget* owner)
{
    if (gNewThirdPartyWindow) {
        gNewThirdPartyWindow->raise();
        gNewThirdPartyWindow->activateWindow();
        return gNewThirdPartyWindow;
    }
    auto* form = new TfmTerceros(owner);
    form->setWindowTitle(QStringLiteral("Tercero - Nuevo"));
    // A window that fails to create is deleted here and has not yet been remembered, so the caller
    // gets null and the next call starts afresh.
    if (!form->Create()) {
        delete form;
        return nullptr;
    }
    using N = ui::DBNavigator;
    // The window is for entering one new record, so moving, deleting and editing are taken out of
    // its navigator.
    for (N::Button b : {N::First, N::Prior, N::Next, N::Last, N::Delete, N::Edit})
        form->DBNavigator1->setButtonVisible(b, false);
    gNewThirdPartyWindow = form;
    form->show();
    // Inserted after showing, because tblMaestroBeforeInsert puts the focus in the code edit and
    // the window must be on screen for that.
    form->tblMaestro->insert();
    return form;
}

// While an entry window is open it is returned as it stands and nit is not looked up. A window
// made here is not remembered in gNewThirdPartyWindow, so further calls can open more of them side
// by side.
TfmTerceros* TfmTerceros::EditThirdParty(QWidget* owner, const QString& nit)
{
    if (gNewThirdPartyWindow) {
        gNewThirdPartyWindow->raise();
        gNewThirdPartyWindow->activateWindow();
        return gNewThirdPartyWindow;
    }
    auto* form = new TfmTerceros(owner);
    form->setWindowTitle(QStringLiteral("Tercero - Modificar"));
    if (!form->Create()) {
        delete form;
        return nullptr;
    }
    form->tblMaestro->locate(QStringLiteral("NITBTCR"), nit);
    form->show();
    return form;
}

} // namespace zav
