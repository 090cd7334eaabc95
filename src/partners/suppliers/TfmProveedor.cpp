/*
 * Maintains the supplier master with its credit terms, payable account and contacts. The
 * constructor sets up tables, links and controls; FormCreate then opens the lists, accounts, third
 * parties and contacts, and only afterwards fills the combos, applies the user's rights and
 * attaches the field checks. Saving a supplier leads to tblMaestroAfterPost, which brings its
 * third party in step. Contacts take another path: inserting or editing a row fires table events
 * that check state and rights and then open the dialog. Contacts, "Terceros" and the recount all
 * need tblMaestro out of edit, so UpdateControlStates and the handlers test the same state.
 */
#include "partners/suppliers/TfmProveedor.h"

#include "frame/forms/PartnerFormKit.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "partners/PartnerThirdParty.h"
#include "partners/rules/SupplierRules.h"
#include "partners/suppliers/TfmNewCnt.h"
#include "partners/suppliers/TrptDirProv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// A code list shows its code and name, cut to the width of the combo's text.
constexpr int kDescriptionWidth = 40;
// "Descripcion": the code, " - " and the name of the current row.
void describe(data::Dataset& d, const char* codeField, const char* nameField)
{
    // The cut is made on the joined text, so a long code leaves less room for the name: a code of
    // 4 characters and the separator of 3 leave 33 of the 40 for it. The code always comes first
    // and is the last part to suffer.
    const QString description =
        PartnerFormKit::Text(d, codeField) + QStringLiteral(" - ") + PartnerFormKit::Text(d, nameField);
    PartnerFormKit::SetText(d, "Descripcion", description.left(kDescriptionWidth));
}

// A combo over a list that stores the list's key and shows its "Descripcion".
ui::DBLookupComboBox* listCombo(data::DataSource* list, data::DataSource* target, const QString& field,
                                const QString& name, const QString& keyField = QStringLiteral("CDGOPMX"))
{
    return PartnerFormKit::ListCombo(list, keyField, QStringLiteral("Descripcion"), target, field, name);
}

// The window that owns a contact dialog: the main window the master lives
// in, so the master's own keys never act from inside the dialog.
QWidget* dialogOwner(QWidget* master)
{
    // A master that is itself a top-level window gets no owner at all, since window() then returns
    // the master and owning the dialog by it is just what has to be avoided.
    QWidget* top = master->window();
    return top == master ? nullptr : top;
}
} // namespace

// No table is opened by the statements here; they only describe tables, filters, links and
// controls. Whatever needs live fields, such as required marks, display formats and validation,
// has to wait for FormCreate.
TfmProveedor::TfmProveedor(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmProveedor"));
    setWindowTitle(QStringLiteral("Actualización de Proveedores"));
    resize(760, 560);
    tblMaestro->setTableName(QStringLiteral("TBLPRVCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOPRV"));
    tblMaestro->setTag(1);

    tblContactos = makeTable(QStringLiteral("tblContactos"), QStringLiteral("TBLPRVCN"), QStringLiteral("CDGOPRV"));
    tblContactos->setTag(2);
    tblTerceros = makeTable(QStringLiteral("tblTerceros"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    // A third party another user holds: the user may wait for it or give up
    // the mirror (the supplier stays saved either way).
    tblTerceros->onEditError = RecordLockedHandler;
    tblTipoId = listTable(QStringLiteral("tblTipoId"), QStringLiteral("02"));
    tblTitulos = listTable(QStringLiteral("tblTitulos"), QStringLiteral("05"));
    tblRepresentantes = listTable(QStringLiteral("tblRepresentantes"), QStringLiteral("06"));
    tblTipoProveedor = listTable(QStringLiteral("tblTipoProveedor"), QStringLiteral("07"));
    tblZonas = listTable(QStringLiteral("tblZonas"), QStringLiteral("08"));
    tblTerminos = listTable(QStringLiteral("tblTerminos"), QStringLiteral("09"));
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    // Only detail payable accounts of the suppliers' interface.
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QStringLiteral("2")}});
    tblCuentas->setFiltered(true);
    tblCuentas->addCalculatedField(QStringLiteral("Descripcion"), data::FieldType::Character, kDescriptionWidth);
    // Accounts build the same kind of text as the code lists but from their own pair of fields, so
    // every combo of the window can show a column named Descripcion.
    tblCuentas->onCalcFields = [](data::Dataset& d) { describe(d, "CDGOCTA", "NOMBCTA"); };
    // Whether the chosen account asks for a third party on its lines.
    tblMaestro->addLookupField(QStringLiteral("PAGTCTA"), data::FieldType::Logical, 0, QStringLiteral("CDGOCTA"),
                               tblCuentas, QStringLiteral("CDGOCTA"), QStringLiteral("PAGTCTA"));

    dtsContactos = makeSource(tblContactos, QStringLiteral("dtsContactos"));
    // Typing in a bound control must not put a contact in edit by itself. The edit has to be asked
    // for, and the afterEdit handler then opens the dialog on the row.
    dtsContactos->setAutoEdit(false);
    dtsTitulos = makeSource(tblTitulos, QStringLiteral("dtsTitulos"));
    // Makes the contacts a detail of the supplier: the table follows the current row of dtsMaestro
    // through CDGOPRV, so only that supplier's contacts are listed.
    tblContactos->setMasterSource(dtsMaestro);
    tblContactos->setMasterFields(QStringLiteral("CDGOPRV"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos Básicos"));
    // The order of these calls matters for the tabs: the credit and the contacts pages are each
    // placed relative to tbsGrid, so credit comes first because it is built first.
    buildHeader();
    buildBasicPage();
    buildCreditPage();
    buildContactsPage();
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPRV"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBPRV"), QStringLiteral("Nombre"))});

    tbtRecontar = new QToolButton(ToolBar1);
    tbtRecontar->setObjectName(QStringLiteral("tbtRecontar"));
    tbtRecontar->setToolTip(QStringLiteral("Recalcular las compras del año"));
    tbtRecontar->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // The button goes just before the last action of the toolbar. On an empty toolbar value(-1)
    // yields a null action, and insertWidget then simply appends the button.
    ToolBar1->insertWidget(ToolBar1->actions().value(ToolBar1->actions().size() - 1), tbtRecontar);
    connect(tbtRecontar, &QToolButton::clicked, this, [this] { runCommand([this] { RecountYearPurchases(); }); });

    // The contact events are attached before FormCreate opens the table, so no contact can be
    // inserted, edited or deleted without passing through them.
    hookContactRules();
}

TfmProveedor::~TfmProveedor() = default;

data::Table* TfmProveedor::listTable(const QString& name, const QString& listCode)
{
    data::Table* t = makeTable(name, QStringLiteral("TBLPARMX"), QStringLiteral("TIPOPMX"));
    // The tag is the list code as a number, so "05" is kept as 5 and the leading zero is not part
    // of it. It must be set before FormCreate hands the table to OpenCodeLists.
    t->setTag(listCode.toInt()); // the list it shows, until it is opened
    t->setReadOnly(true);
    t->addCalculatedField(QStringLiteral("Descripcion"), data::FieldType::Character, kDescriptionWidth);
    t->onCalcFields = [](data::Dataset& d) { describe(d, "CDGOPMX", "NOMBPMX"); };
    return t;
}

// ---------------------------------------------------------------------------
// Header and pages

void TfmProveedor::buildHeader()
{
    // Code, name, the suspended relation and "Terceros" stay in sight above
    // the pages.
    pnlEncabezado = new QWidget(this);
    pnlEncabezado->setObjectName(QStringLiteral("pnlEncabezado"));
    auto* form = new QFormLayout(pnlEncabezado);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOPRV"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtNombre = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NOMBPRV"), QStringLiteral("edtNombre"));
    btnTerceros = new QPushButton(QStringLiteral("Terceros"));
    btnTerceros->setObjectName(QStringLiteral("btnTerceros"));
    // Without a focus policy of its own the button leaves the keyboard focus in the field being
    // used when it is clicked.
    btnTerceros->setFocusPolicy(Qt::NoFocus);
    // A form row takes a single field widget, so the name and the button share a container. Its
    // margins are zero to line up with the other rows, and the stretch of 1 gives the spare width
    // to the name.
    auto* nameRow = new QWidget;
    auto* nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->addWidget(edtNombre, 1);
    nameLayout->addWidget(btnTerceros);
    form->addRow(QStringLiteral("Nombre"), nameRow);
    chkSuspendida = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("NOVTMPR"), QStringLiteral("chkSuspendida"),
                                             QStringLiteral("Relación Comercial Suspendida"));
    form->addRow(chkSuspendida);
    // Inserting at the index of pgcControl pushes the pages down one place, which leaves the
    // header directly above them and visible whichever tab is chosen.
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(box->indexOf(pgcControl), pnlEncabezado);
    connect(btnTerceros, &QPushButton::clicked, this, [this] { runCommand([this] { btnTercerosClick(); }); });
}

void TfmProveedor::buildBasicPage()
{
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtDir1 =
        AddEdit(form, QStringLiteral("Dirección"), dtsMaestro, QStringLiteral("DIR1MPR"), QStringLiteral("edtDir1"));
    // The second and third address lines carry an empty label because they continue the field
    // above; each is still a column of its own.
    edtDir2 = AddEdit(form, QString(), dtsMaestro, QStringLiteral("DIR2MPR"), QStringLiteral("edtDir2"));
    edtDir3 = AddEdit(form, QString(), dtsMaestro, QStringLiteral("DIR3MPR"), QStringLiteral("edtDir3"));
    edtEmail =
        AddEdit(form, QStringLiteral("E-mail"), dtsMaestro, QStringLiteral("PHEMMPR"), QStringLiteral("edtEmail"));
    edtPbx = AddEdit(form, QStringLiteral("Pbx No."), dtsMaestro, QStringLiteral("PHPBMPR"), QStringLiteral("edtPbx"));
    edtExtension = AddEdit(form, QStringLiteral("Ext. No."), dtsMaestro, QStringLiteral("PHEXMPR"),
                           QStringLiteral("edtExtension"));
    edtDirecto = AddEdit(form, QStringLiteral("Direct No."), dtsMaestro, QStringLiteral("PHDRMPR"),
                         QStringLiteral("edtDirecto"));
    edtFax = AddEdit(form, QStringLiteral("Fax No."), dtsMaestro, QStringLiteral("PHFXMPR"), QStringLiteral("edtFax"));
    // The combo works with two sources: a new one over the list, which supplies the choices, and
    // dtsMaestro, which receives the chosen key in TIIDMPR. The other list combos of the window
    // follow the same pattern.
    cbxTipoId = listCombo(makeSource(tblTipoId), dtsMaestro, QStringLiteral("TIIDMPR"), QStringLiteral("cbxTipoId"));
    form->addRow(QStringLiteral("Tipo Identificación"), cbxTipoId);
    edtNumeroId = AddEdit(form, QStringLiteral("Nro de Identificación"), dtsMaestro, QStringLiteral("NUIDMPR"),
                          QStringLiteral("edtNumeroId"));
    cbxTipoProveedor = listCombo(makeSource(tblTipoProveedor), dtsMaestro, QStringLiteral("TIPOMPR"),
                                 QStringLiteral("cbxTipoProveedor"));
    form->addRow(QStringLiteral("Tipo de Proveedor"), cbxTipoProveedor);
    cbxZona = listCombo(makeSource(tblZonas), dtsMaestro, QStringLiteral("ZONAMPR"), QStringLiteral("cbxZona"));
    form->addRow(QStringLiteral("Zona"), cbxZona);
    cbxRepresentante = listCombo(makeSource(tblRepresentantes), dtsMaestro, QStringLiteral("PREPMPR"),
                                 QStringLiteral("cbxRepresentante"));
    form->addRow(QStringLiteral("Rep. Compra"), cbxRepresentante);
    // The key field is passed explicitly because the accounts are keyed by CDGOCTA, not by the
    // CDGOPMX that listCombo assumes for code lists. The same name serves as key in the accounts
    // and as the stored field of the supplier.
    cbxCuenta = listCombo(makeSource(tblCuentas), dtsMaestro, QStringLiteral("CDGOCTA"), QStringLiteral("cbxCuenta"),
                          QStringLiteral("CDGOCTA"));
    form->addRow(QStringLiteral("Cuenta por Pagar Asociada"), cbxCuenta);
    chkPagaTercero = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("PAGTCTA"), QStringLiteral("chkPagaTercero"),
                                              QStringLiteral("Exige Tercero"));
    // PAGTCTA is looked up from the account and is not a column the user fills in, so the box only
    // reports it. Being read-only and out of the focus order keeps it from looking like a choice.
    chkPagaTercero->setControlReadOnly(true);
    chkPagaTercero->setFocusPolicy(Qt::NoFocus);
    form->addRow(chkPagaTercero);
    chkRteFte = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("RTE_FTE"), QStringLiteral("chkRteFte"),
                                         QStringLiteral("R. en la fuente"));
    chkRteIca = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("RTE_ICA"), QStringLiteral("chkRteIca"),
                                         QStringLiteral("R. de I.C.A"));
    chkRteIva = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("RTE_IVA"), QStringLiteral("chkRteIva"),
                                         QStringLiteral("R. de I.V.A."));
    auto* withholdings = new QHBoxLayout;
    withholdings->addWidget(chkRteFte);
    withholdings->addWidget(chkRteIca);
    withholdings->addWidget(chkRteIva);
    withholdings->addStretch(1);
    form->addRow(withholdings);
}

void TfmProveedor::buildCreditPage()
{
    tbsCredito = new QWidget;
    tbsCredito->setObjectName(QStringLiteral("tbsCredito"));
    // insertTab with the index of tbsGrid puts the page immediately before the grid, which
    // therefore stays behind it.
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsCredito, QStringLiteral("Condiciones Crédito"));
    auto* form = new QFormLayout(tbsCredito);
    edtMonto = ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("CPCRMPR"), QStringLiteral("edtMonto"));
    form->addRow(QStringLiteral("Monto"), edtMonto);
    // The limits on this term and on the discount below are not set on the controls. They sit on
    // the fields DIPZMPR and PORDMPR, in hookFieldChecks, so they hold for a value set from
    // elsewhere too.
    edtPlazo = ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("DIPZMPR"), QStringLiteral("edtPlazo"));
    form->addRow(QStringLiteral("Plazo"), edtPlazo);
    edtDescuento = ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("PORDMPR"), QStringLiteral("edtDescuento"));
    form->addRow(QStringLiteral("% Descuento"), edtDescuento);
    cbxTerminos =
        listCombo(makeSource(tblTerminos), dtsMaestro, QStringLiteral("SECUMPR"), QStringLiteral("cbxTerminos"));
    form->addRow(QStringLiteral("Términos"), cbxTerminos);
    edtNumeroCuenta = MasterFormKit::AddEdit(form, QStringLiteral("Número de Cuenta"), dtsMaestro,
                                             QStringLiteral("ACNTMPR"), QStringLiteral("edtNumeroCuenta"));
}

void TfmProveedor::buildContactsPage()
{
    using MasterFormKit::Column;
    // The helper builds the page and hands back its parts. They are kept as members because
    // FormCreate sets their rights and UpdateControlStates enables them. The notes have no column
    // here; they are seen only in the contact dialog.
    const PartnerFormKit::ContactsPage contacts =
        PartnerFormKit::AddContactsPage(pgcControl, tbsGrid, dtsContactos,
                                        {Column(QStringLiteral("CDGOCON"), QStringLiteral("Código")),
                                         Column(QStringLiteral("TITLMPR"), QStringLiteral("Título")),
                                         Column(QStringLiteral("NOMBCON"), QStringLiteral("Nombre")),
                                         Column(QStringLiteral("CRGOMPR"), QStringLiteral("Cargo")),
                                         Column(QStringLiteral("PHPBMPR"), QStringLiteral("Teléfono")),
                                         Column(QStringLiteral("PHEXMPR"), QStringLiteral("Extensión")),
                                         Column(QStringLiteral("PHDRMPR"), QStringLiteral("Directo")),
                                         Column(QStringLiteral("PHFXMPR"), QStringLiteral("Fax")),
                                         Column(QStringLiteral("PHMBMPR"), QStringLiteral("Celular No.")),
                                         Column(QStringLiteral("PHBPMPR"), QStringLiteral("Beeper")),
                                         Column(QStringLiteral("PHEMMPR"), QStringLiteral("E-mail")),
                                         Column(QStringLiteral("SPADMPR"), QStringLiteral("Dirección 1")),
                                         Column(QStringLiteral("SPA1MPR"), QStringLiteral("Dirección 2")),
                                         Column(QStringLiteral("SPCTMPR"), QStringLiteral("Dirección 3"))});
    tbsContactos = contacts.page;
    nvgContactos = contacts.navigator;
    dbgContactos = contacts.grid;
}

// ---------------------------------------------------------------------------
// Creation

void TfmProveedor::FormCreate()
{
    // The base class goes first because the lines that follow look up fields of tblMaestro by name
    // and change them.
    TfmMaestroSimple::FormCreate();
    PartnerFormKit::MarkRequired(*tblMaestro, "CDGOPRV", QStringLiteral("Código"));
    PartnerFormKit::MarkRequired(*tblMaestro, "NOMBPRV", QStringLiteral("Nombre"));
    PartnerFormKit::MarkRequired(*tblMaestro, "TIIDMPR", QStringLiteral("Tipo Identificación"));
    PartnerFormKit::MarkRequired(*tblMaestro, "NUIDMPR", QStringLiteral("Nro de Identificación"));
    PartnerFormKit::MarkRequired(*tblMaestro, "CDGOCTA", QStringLiteral("Cuenta por Pagar Asociada"));
    // The field is tied to the same filtered accounts the combo lists, with CDGOCTA as the key, so
    // both work from one set of accounts.
    data::Field* account = tblMaestro->fieldByName(QStringLiteral("CDGOCTA"));
    account->setLookupDataSet(tblCuentas);
    account->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    tblMaestro->fieldByName(QStringLiteral("CPCRMPR"))->setDisplayFormat(gParams.ValueFormat);

    // Every list the window shows.
    PartnerFormKit::OpenCodeLists({tblTipoId, tblTitulos, tblRepresentantes, tblTipoProveedor, tblZonas, tblTerminos});
    // The third parties open with the window: the mirror after each save
    // needs them, and a folder without them is told here, not after a save.
    for (data::Table* t : {tblCuentas, tblTerceros, tblContactos})
        OpenTableOrAbort(*t);
    // The combos were created while their lists were still closed, so each is refreshed now that
    // the tables are open. Searching the children recursively reaches the combos on every page,
    // and a new one needs no line here.
    for (ui::DBLookupComboBox* combo : findChildren<ui::DBLookupComboBox*>())
        combo->refreshList();

    // The contacts offer what the command's level allows; their grid only
    // takes rows from a user who may insert them.
    using N = ui::DBNavigator;
    // The set starts empty, so a user with no rights sees none of these buttons. Each right adds
    // only its own: one who may modify but not insert gets Edit alone, with the grid read-only.
    N::Buttons shown;
    if (canInsert())
        shown |= N::Insert;
    if (canDelete())
        shown |= N::Delete;
    if (canModify())
        shown |= N::Edit;
    nvgContactos->setVisibleButtons(shown);
    dbgContactos->setReadOnly(!canInsert());

    // The checks hang on field objects, so they are attached only after the master's fields can be
    // found by name.
    hookFieldChecks();
    UpdateControlStates();
}

void TfmProveedor::hookFieldChecks()
{
    // An empty text from the rule means the value is accepted. Otherwise the message is shown
    // first and OperationAborted is thrown to refuse the value, so whoever catches it has no need
    // to report it again.
    tblMaestro->fieldByName(QStringLiteral("DIPZMPR"))->onValidate = [](data::Field& f) {
        const QString error = SupplierRules::CreditTermError(f.asInteger());
        if (!error.isEmpty()) {
            Dialogs::error(error);
            throw data::OperationAborted();
        }
    };
    // Works like the credit term check, but reads the value as a float so that the decimals of a
    // percentage reach the rule.
    tblMaestro->fieldByName(QStringLiteral("PORDMPR"))->onValidate = [](data::Field& f) {
        const QString error = SupplierRules::DiscountError(f.asFloat());
        if (!error.isEmpty()) {
            Dialogs::error(error);
            throw data::OperationAborted();
        }
    };
}

void TfmProveedor::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // The contacts grid is built late in the constructor, so a call that comes earlier stops here
    // instead of using controls that do not exist yet.
    if (!dbgContactos)
        return;
    // Two states are told apart: browse is an open table with nothing being typed, hasRow also
    // needs a supplier in it. On an empty master the recount stays enabled while "Terceros" is
    // disabled, since that button needs an identification to look up. isEmpty is only asked of an
    // open table.
    const bool browse = tblMaestro->active() && !tblMaestro->isEditing();
    const bool hasRow = browse && !tblMaestro->isEmpty();
    // The contacts belong to a stored supplier: they wait while it is typed.
    dbgContactos->setEnabled(browse);
    nvgContactos->setEnabled(browse);
    btnTerceros->setEnabled(hasRow);
    tbtRecontar->setEnabled(browse);
}

// ---------------------------------------------------------------------------
// The supplier's row

void TfmProveedor::tblMaestroNewRecord(data::Dataset& dataset)
{
    // The base class prepares the new row first, then the current user is recorded in it and the
    // cursor goes to the code, one of the fields FormCreate marks as required.
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    PartnerFormKit::SetText(dataset, "USERPRV", gParams.UserName);
    edtCodigo->setFocus();
}

void TfmProveedor::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // The supplier is stored; its third party follows. A mirror that fails
    // leaves the supplier saved and the user told, so nobody believes the
    // journal's third party was brought in step when it was not.
    const PartnerThirdParty supplier{PartnerFormKit::Text(dataset, "NUIDMPR"), PartnerFormKit::Text(dataset, "NOMBPRV"),
                                     PartnerFormKit::Text(dataset, "DIR1MPR"),
                                     PartnerFormKit::Text(dataset, "PHPBMPR"), gParams.UserName};
    // The values are taken from the row just posted, so the third party receives what was stored.
    // This runs after the post, so the result can only be reported: it cannot undo the save.
    const ThirdPartySyncResult result = SupplierRules::SyncSupplierThirdParty(*tblTerceros, supplier);
    if (!result.ok)
        Dialogs::error(result.error);
}

// ---------------------------------------------------------------------------
// Buttons

void TfmProveedor::btnTercerosClick()
{
    // The same condition enables the button, but it is tested again so that a direct call does
    // nothing without a stored supplier. While a row is being typed its NUIDMPR may not be the
    // stored one.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    OpenPartnerThirdParty(PartnerFormKit::Text(*tblMaestro, "NUIDMPR"));
}

void TfmProveedor::tbtImprimirClick()
{
    // Every supplier in code order, or the open directory brought forward.
    TrptDirProv::PreviewAllSuppliers();
}

void TfmProveedor::setStatusHint(const QString& hint)
{
    // A status tip event travels up through the parent widgets to a main window that shows it in
    // its status bar; an empty text clears it. sendEvent returns only after delivery, so the event
    // can live on the stack.
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(this, &tip);
}

void TfmProveedor::RecountYearPurchases()
{
    if (!tblMaestro->active() || tblMaestro->isEditing())
        return;
    // Without a valid period end the recount runs up to today. A year that is empty or not a
    // number converts to 0 and gives way to the year of that end date: an end of 30 June 2023 with
    // no year set covers 1 January to 30 June 2023.
    const QDate periodEnd = gParams.PeriodEnd.isValid() ? gParams.PeriodEnd : QDate::currentDate();
    const int year = gParams.Year.toInt() > 0 ? gParams.Year.toInt() : periodEnd.year();
    setStatusHint(QStringLiteral("Calculando las Compras del año"));
    // The destructor clears the hint on every way out, including an exception during the recount,
    // so the status bar is never left saying that a calculation is running.
    struct HideHint
    {
        TfmProveedor* form;
        ~HideHint() { form->setStatusHint(QString()); }
    } hideHint{this};
    {
        // The inner block ends the hourglass, and closes the scope of the working table, before
        // the final message is shown, so the user answers it with the normal cursor.
        HourglassCursor hourglass;
        // The figures are written on a table of their own, so the walk does
        // not move the window's row nor runs each supplier's save (and its
        // mirror) again: only the two figures change.
        data::Table suppliers(tblMaestro->connection());
        suppliers.setTableName(QStringLiteral("TBLPRVCB"));
        suppliers.setIndexName(QStringLiteral("CDGOPRV"));
        suppliers.onEditError = RecordLockedHandler;
        suppliers.open();
        SupplierRules::RecountYearPurchases(suppliers, QDate(year, 1, 1), periodEnd);
        // The figures were written through the other table, so the window's own table is refreshed
        // to show them. The check at the top guarantees that no row is in edit at this point.
        tblMaestro->refresh();
    }
    // This text stays in sight while the message below waits for an answer; hideHint clears it
    // when the method returns.
    setStatusHint(QStringLiteral("Proceso terminado"));
    Dialogs::info(QStringLiteral("Pulse [OK] para continuar."));
}

// ---------------------------------------------------------------------------
// Contacts

void TfmProveedor::hookContactRules()
{
    // The state is tested before the right, and it refuses without a message. This is what stops
    // an insert on an empty supplier table, where the grid and navigator are enabled because
    // nothing is being typed.
    tblContactos->beforeInsert = [this](data::Dataset&) {
        // A contact belongs to a stored supplier.
        if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
            throw data::OperationAborted();
        PartnerFormKit::RefuseWithoutRight(canInsert(), PartnerFormKit::NotAuthorizedInsert());
    };
    // The supplier's code ties the contact to its master and must be there before the row is
    // posted. The telephone and fax are only starting values, which the user may overwrite in the
    // dialog.
    tblContactos->onNewRecord = [this](data::Dataset& d) {
        PartnerFormKit::SetText(d, "CDGOPRV", PartnerFormKit::Text(*tblMaestro, "CDGOPRV"));
        PartnerFormKit::SetText(d, "PHPBMPR", PartnerFormKit::Text(*tblMaestro, "PHPBMPR"));
        PartnerFormKit::SetText(d, "PHFXMPR", PartnerFormKit::Text(*tblMaestro, "PHFXMPR"));
    };
    tblContactos->beforeEdit = [this](data::Dataset&) {
        PartnerFormKit::RefuseWithoutRight(canModify(), PartnerFormKit::NotAuthorizedModify());
    };
    // The dialog is opened from the table's events, not from a button, so any way of starting an
    // insert or an edit leads to it. By then the row is already in that state, as TfmNewCnt
    // expects.
    tblContactos->afterInsert = [this](data::Dataset&) { openContactDialog(true); };
    tblContactos->afterEdit = [this](data::Dataset&) { openContactDialog(false); };
    tblContactos->beforeDelete = [this](data::Dataset&) {
        // The right is checked first, so a user who may not delete is never asked to confirm. Only
        // an answer of 1 lets the deletion go on; any other aborts it before the row is removed.
        PartnerFormKit::RefuseWithoutRight(canDelete(), PartnerFormKit::NotAuthorizedDelete());
        if (ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Seguro de Borrar Contacto"),
                                  MsgIcon::Question, {QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}) != 1)
            throw data::OperationAborted();
    };
}

void TfmProveedor::openContactDialog(bool newContact)
{
    // An insert or edit that starts while the dialog is open fires the same events again; the flag
    // keeps a second dialog from being stacked on the first.
    if (FDialogOpen)
        return;
    FDialogOpen = true;
    // The flag is reset by a destructor so that an exception cannot leave it set and block every
    // later contact. The object is declared before the dialog and so destroyed after it: the flag
    // holds until the dialog is completely gone.
    struct Closed
    {
        TfmProveedor* form;
        ~Closed() { form->FDialogOpen = false; }
    } closed{this};
    TfmNewCnt dialog(dialogOwner(this), dtsContactos, dtsTitulos, newContact);
    dialog.exec();
}

} // namespace zav
