/*
 * Runs the customer maintenance window. The constructor makes the tables, ties the details to the
 * customer row and builds the pages; FormCreate then opens the tables, applies the user's rights
 * and hangs the rules on the fields. The master table drives the rest: its source feeds the bound
 * controls, limits contacts, credit lines and returned cheques to the current CDGOCLI, and its
 * signals refresh tariffs, code combos and the authorization button. Saving a customer also
 * updates its third party. Contacts and credit lines are typed in dialogs opened by their tables'
 * insert and edit events, with FDialogOpen and FMaxDias shared between those events.
 */
#include "partners/customers/TfmCliente.h"

#include "frame/forms/PartnerFormKit.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/masters/TfmTerceros.h"
#include "partners/PartnerThirdParty.h"
#include "partners/customers/CustomerPanes.h"
#include "partners/customers/TFmAutoriza.h"
#include "partners/customers/TfmContacto.h"
#include "partners/customers/TfmCredCli.h"
#include "partners/customers/TrptDirCli.h"
#include "partners/rules/CustomerRules.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {
// A search button: reached by F4 in its edit, never by Enter.
// A name shown beside a code: read-only and off the Enter walk.
// Keeps a dataset's widgets quiet for a long walk over its rows and tells
// them once at the end, however the walk ends.
class QuietControls
{
public:
    // The widgets go quiet at construction, so the guard has to be made before the first move over
    // the rows.
    explicit QuietControls(data::Dataset& d) : m_d(d) { m_d.disableControls(); }
    // Also runs while an exception unwinds, so a refused save in RecomputeAnnualSales cannot leave
    // the window's widgets frozen.
    ~QuietControls() { m_d.enableControls(); }

private:
    // Borrowed, not owned: the dataset must outlive the guard.
    data::Dataset& m_d;
};

// An open popup menu takes the keyboard without becoming the focus widget, so
// the shortcut of one of its actions never fires from the shortcut map: the
// menu's keys run its actions here.
class MenuKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    // Compares a key press with the shortcut of each enabled action of the menu. The first match
    // closes the menu and runs the action, and the true result stops the key there. Other events
    // and unmatched keys return false, so arrows, Enter and Escape keep their usual menu
    // behaviour. With the menu open, Ctrl+E runs "Estado de Cuenta".
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        // keyCombination holds the key together with its modifiers, so a plain P does not match
        // Ctrl+P.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* a : menu->actions()) {
            // Entries without a shortcut carry an empty sequence and are passed over rather than
            // compared.
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) {
                // Closed before the action runs, since a pane or message it opens would otherwise
                // come up while the popup still holds the keyboard.
                menu->close();
                a->trigger();
                return true;
            }
        }
        return false;
    }
};

} // namespace

// The order of the steps matters: tables first, then the data sources on them, then the pages that
// bind to those sources, and the rules last. Nothing is opened here. That is left to FormCreate,
// so code that needs the field objects of an open table belongs there or in an afterOpen handler.
TfmCliente::TfmCliente(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmCliente"));
    setWindowTitle(QStringLiteral("Actualización de Clientes"));
    resize(760, 560);
    tblMaestro->setTableName(QStringLiteral("TBLCLICB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOCLI"));
    tblMaestro->setTag(1);

    tblContactos = makeTable(QStringLiteral("tblContactos"), QStringLiteral("TBLCLICN"), QStringLiteral("CDGOCON"));
    tblContactos->setTag(2);
    tblCreditos = makeTable(QStringLiteral("tblCreditos"), QStringLiteral("TBLCLILC"), QStringLiteral("CDGOCLI"));
    tblCreditos->setTag(2);
    tblCheques = makeTable(QStringLiteral("tblCheques"), QStringLiteral("TBLCLIRC"), QStringLiteral("CDGOCLI"));
    tblCheques->setReadOnly(true);
    // SyncCustomerThirdParty writes through this table after each customer save. FormCreate does
    // not open it with the lists; tblMaestroBeforePost does so when it is first needed.
    tblTerceros = makeTable(QStringLiteral("tblTerceros"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    // A third party another user holds: the user may wait for it or give up
    // the mirror (the customer stays saved either way).
    tblTerceros->onEditError = RecordLockedHandler;
    // These six tables read the same TBLPARMX, each for its own list code. tblTitulos reaches the
    // contact dialog through dtsTitulos; several of the others feed combos of the pages.
    tblTipoId = listTable(QStringLiteral("tblTipoId"), QStringLiteral("02"));
    tblZonas = listTable(QStringLiteral("tblZonas"), QStringLiteral("03"));
    tblTitulos = listTable(QStringLiteral("tblTitulos"), QStringLiteral("05"));
    tblMotivos = listTable(QStringLiteral("tblMotivos"), QStringLiteral("10"));
    tblListas = listTable(QStringLiteral("tblListas"), QStringLiteral("11"));
    tblTipoCliente = listTable(QStringLiteral("tblTipoCliente"), QStringLiteral("12"));
    tblVendedores = lookupTable(QStringLiteral("tblVendedores"), QStringLiteral("TBLRPVCB"), QStringLiteral("CDGORPV"));
    tblTransportadores =
        lookupTable(QStringLiteral("tblTransportadores"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblCiudades = lookupTable(QStringLiteral("tblCiudades"), QStringLiteral("TBLPARCD"), QStringLiteral("DEPTO"));
    tblTarifas = lookupTable(QStringLiteral("tblTarifas"), QStringLiteral("TBLTFTRA"), QStringLiteral("CODITRA"));
    tblLineas = lookupTable(QStringLiteral("tblLineas"), QStringLiteral("TBLPARLC"), QStringLiteral("CDGOLIN"));
    tblDeptos = lookupTable(QStringLiteral("tblDeptos"), QStringLiteral("TBLDEPTO"), QStringLiteral("DEPTO"));
    tblCuentas = lookupTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // Only detail receivable accounts may be a customer's account.
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QStringLiteral("1")}});
    // The condition takes effect only here. The same table backs both the lookup of CDGOCTA and
    // the account search, so the two work on one set of accounts.
    tblCuentas->setFiltered(true);

    // Name tables of the shown names, apart from the lists the searches move.
    data::Table* deptoNames = lookupTable(QStringLiteral("tblNombreDepto"), QStringLiteral("TBLDEPTO"), {});
    // The other two name tables live on only in the calculation handlers that capture them. This
    // one is also kept in a member, because FormCreate has to open it for the city search.
    m_deptoNames = deptoNames;
    data::Table* cityNames = lookupTable(QStringLiteral("tblNombreCiudad"), QStringLiteral("TBLPARCD"), {});
    data::Table* reasonNames = lookupTable(QStringLiteral("tblNombreMotivo"), QStringLiteral("TBLPARMX"), {});
    // Both calculated fields are declared before buildShippingPage binds its name displays to
    // them. They hold no stored data.
    tblMaestro->addCalculatedField(QStringLiteral("NombreDepto"), data::FieldType::Character, 30);
    tblMaestro->addCalculatedField(QStringLiteral("NombreCiudad"), data::FieldType::Character, 20);
    // Works out the names shown beside the department and city codes. A city is looked up by code
    // and department together, because the same city code may stand under two departments: CDGOCTY
    // 001 with DEPTO 05 is searched as the pair (001, 05), in the order of the key fields. An
    // empty code gives an empty name without a lookup.
    tblMaestro->onCalcFields = [this, deptoNames, cityNames](data::Dataset& d) {
        const QString depto = PartnerFormKit::Text(d, "DEPTO");
        const QString city = PartnerFormKit::Text(d, "CDGOCTY");
        PartnerFormKit::SetText(d, "NombreDepto",
                                depto.isEmpty() ? QString()
                                                : MasterFormKit::NameOf(*deptoNames, QStringLiteral("DEPTO"), depto,
                                                                        QStringLiteral("NOMBRE")));
        PartnerFormKit::SetText(d, "NombreCiudad",
                                city.isEmpty()
                                    ? QString()
                                    : MasterFormKit::NameOf(*cityNames, QStringLiteral("CDGOCTY;DEPTO"),
                                                            QVariantList{city, depto}, QStringLiteral("NOMBCTY")));
    };
    // Gives each city row the name of its department, which the city search shows as its third
    // column.
    tblCiudades->addLookupField(QStringLiteral("NombreDepto"), data::FieldType::Character, 30, QStringLiteral("DEPTO"),
                                deptoNames, QStringLiteral("DEPTO"), QStringLiteral("NOMBRE"));
    tblCheques->addCalculatedField(QStringLiteral("Motivo"), data::FieldType::Character, 35);
    // The reason text comes from list "10" of the code table, so a cheque with reason 03 is looked
    // up as the pair (10, 03). A cheque without a reason shows a blank.
    tblCheques->onCalcFields = [this, reasonNames](data::Dataset& d) {
        const QString reason = PartnerFormKit::Text(d, "MTVOMCH");
        PartnerFormKit::SetText(d, "Motivo",
                                reason.isEmpty()
                                    ? QString()
                                    : MasterFormKit::NameOf(*reasonNames, QStringLiteral("TIPOPMX;CDGOPMX"),
                                                            QVariantList{QStringLiteral("10"), reason},
                                                            QStringLiteral("NOMBPMX")));
    };

    dtsContactos = makeSource(tblContactos, QStringLiteral("dtsContactos"));
    dtsCreditos = makeSource(tblCreditos, QStringLiteral("dtsCreditos"));
    dtsCheques = makeSource(tblCheques, QStringLiteral("dtsCheques"));
    dtsTitulos = makeSource(tblTitulos, QStringLiteral("dtsTitulos"));
    dtsLineas = makeSource(tblLineas, QStringLiteral("dtsLineas"));
    // With auto-edit off, typing alone does not start a change. It has to come from an explicit
    // insert or edit, whose after-event opens the dialog.
    for (data::DataSource* s : {dtsContactos, dtsCreditos})
        s->setAutoEdit(false);
    // Ties the three details to CDGOCLI of the current customer, so they show that customer's rows
    // and follow when the master moves.
    for (data::Table* detail : {tblContactos, tblCreditos, tblCheques}) {
        detail->setMasterSource(dtsMaestro);
        detail->setMasterFields(QStringLiteral("CDGOCLI"));
    }

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos Básicos"));
    buildBasicPage();
    buildShippingPage();
    buildContactsPage();
    buildCreditPage();
    buildActivityPage();
    buildNotesPage();
    buildToolButtons();
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCLI"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBCLI"), QStringLiteral("Nombre"))});
    // Hooked while the detail tables are still closed, so that the afterOpen handlers set here
    // already run when FormCreate opens them.
    hookDetailRules();
    hookCreditLineRules();
}

TfmCliente::~TfmCliente() = default;

QString TfmCliente::panePrefix()
{
    // Start of the title given to each analysis pane. FormClose passes the same text to close
    // those panes, so the two uses must stay equal.
    return QStringLiteral("Actualización Clientes");
}

data::Table* TfmCliente::listTable(const QString& name, const QString& listCode)
{
    data::Table* t = makeTable(name, QStringLiteral("TBLPARMX"), QStringLiteral("TIPOPMX"));
    // The conversion drops the leading zero: "02" becomes 2, while "10" stays 10.
    t->setTag(listCode.toInt()); // the list it shows, until it is opened
    t->setReadOnly(true);
    return t;
}

data::Table* TfmCliente::lookupTable(const QString& name, const QString& tableName, const QString& indexName)
{
    data::Table* t = makeTable(name, tableName, indexName);
    // Searches and combos move about in these tables but must not write through them.
    t->setReadOnly(true);
    return t;
}

// ---------------------------------------------------------------------------
// Pages

void TfmCliente::buildBasicPage()
{
    // The controls are bound to dtsMaestro, so values pass between them and the customer row
    // without further code here. A list combo shows the name and stores the code: cbxVendedor
    // shows NOMBRPV and puts CDGORPV into VENDMCL.
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOCLI"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtNombre =
        AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBCLI"), QStringLiteral("edtNombre"));
    cbxTipoId = PartnerFormKit::ListCombo(makeSource(tblTipoId), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"),
                                          dtsMaestro, QStringLiteral("TIIDMCL"), QStringLiteral("cbxTipoId"));
    form->addRow(QStringLiteral("Tipo Identificación"), cbxTipoId);
    edtNumeroId = AddEdit(form, QStringLiteral("Nro de Identificación"), dtsMaestro, QStringLiteral("NUIDMCL"),
                          QStringLiteral("edtNumeroId"));
    cbxTipoCliente =
        PartnerFormKit::ListCombo(makeSource(tblTipoCliente), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"),
                                  dtsMaestro, QStringLiteral("TIPOMCL"), QStringLiteral("cbxTipoCliente"));
    form->addRow(QStringLiteral("Tipo de Cliente"), cbxTipoCliente);
    edtCuenta = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOCTA"), QStringLiteral("edtCuenta"));
    bbtCuenta = PartnerFormKit::SearchButton(QStringLiteral("bbtCuenta"), tbsDatos);
    form->addRow(QStringLiteral("Cuenta Cartera Asociada"), PartnerFormKit::WithButton(edtCuenta, bbtCuenta));
    edtDir1 =
        AddEdit(form, QStringLiteral("Dirección"), dtsMaestro, QStringLiteral("DIR1MCL"), QStringLiteral("edtDir1"));
    edtDir2 = AddEdit(form, QStringLiteral("Dirección Alterna"), dtsMaestro, QStringLiteral("DIR2MCL"),
                      QStringLiteral("edtDir2"));
    AddEdit(form, QStringLiteral("Conmutador"), dtsMaestro, QStringLiteral("PHPBCLI"), QStringLiteral("edtConmutador"));
    AddEdit(form, QStringLiteral("Extensión"), dtsMaestro, QStringLiteral("PHEXCLI"), QStringLiteral("edtExtension"));
    AddEdit(form, QStringLiteral("Directo"), dtsMaestro, QStringLiteral("PHDRCLI"), QStringLiteral("edtDirecto"));
    AddEdit(form, QStringLiteral("Fax"), dtsMaestro, QStringLiteral("PHFXCLI"), QStringLiteral("edtFax"));
    AddEdit(form, QStringLiteral("E-mail"), dtsMaestro, QStringLiteral("PHEMMCL"), QStringLiteral("edtEmail"));
    cbxZona = PartnerFormKit::ListCombo(makeSource(tblZonas), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"),
                                        dtsMaestro, QStringLiteral("ZONAMCL"), QStringLiteral("cbxZona"));
    form->addRow(QStringLiteral("Zona"), cbxZona);
    cbxVendedor =
        PartnerFormKit::ListCombo(makeSource(tblVendedores), QStringLiteral("CDGORPV"), QStringLiteral("NOMBRPV"),
                                  dtsMaestro, QStringLiteral("VENDMCL"), QStringLiteral("cbxVendedor"));
    form->addRow(QStringLiteral("Vendedor"), cbxVendedor);
    cbxLista = PartnerFormKit::ListCombo(makeSource(tblListas), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"),
                                         dtsMaestro, QStringLiteral("CLASMCL"), QStringLiteral("cbxLista"));
    form->addRow(QStringLiteral("Lista de Precios"), cbxLista);
    auto* created = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FCREACION"), QStringLiteral("dtpCreacion"));
    form->addRow(QStringLiteral("Fecha de Creación"), created);
    // Captions hold accented letters and are read as UTF-8; field and object names are plain
    // ASCII, so fromLatin1 is enough for them.
    for (auto [caption, field, name] : {std::tuple{"Retención en la Fuente", "RTE_FTE", "chkRteFte"},
                                        std::tuple{"Retención de IVA", "RTE_IVA", "chkRteIva"},
                                        std::tuple{"Retención de ICA", "RTE_ICA", "chkRteIca"}}) {
        auto* c = ui::bind<ui::DBCheckBox>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name),
                                           QString::fromUtf8(caption), tbsDatos);
        form->addRow(c);
    }
    // F4 in the edit and a click on the button run the same search, inside runCommand like the
    // window's other commands.
    MasterFormKit::OnF4(edtCuenta, [this] { runCommand([this] { bbtCuentaClick(); }); });
    connect(bbtCuenta, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCuentaClick(); }); });
}

QComboBox* TfmCliente::codeCombo(const QString& name, const QString& field, const QStringList& captions)
{
    // The field stores the position of the chosen caption ("0", "1" ...).
    auto* c = new QComboBox;
    // Makes a combo for a field that holds a position instead of a code from a table. It is not
    // data-bound: the user's choice is written to the row here, and showCodeCombos reads it back.
    // Choosing "Nosotros" in cbxFlete stores "1" in FLETMCL. The order of the captions is
    // therefore part of the stored data; inserting or moving one would change what existing rows
    // mean.
    c->setObjectName(name);
    c->addItems(captions);
    // The pair lets showCodeCombos find the field of each combo when the row changes.
    m_codeCombos.append({c, field});
    // activated fires for a choice made by the user and not for setCurrentIndex, so the redraw in
    // showCodeCombos cannot come back here as a write.
    connect(c, &QComboBox::activated, this, [this, c, field](int index) {
        runCommand([this, field, index] {
            if (tblMaestro->isEditing() && index >= 0)
                tblMaestro->fieldByName(field)->setAsString(QString::number(index));
        });
        // Redrawn whether or not the write took place, so a choice that could not be stored gives
        // way to the value the row really has.
        showCodeCombos();
    });
    return c;
}

void TfmCliente::showCodeCombos()
{
    // A row still being typed counts as a row, even when the table holds no stored customer yet.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    for (const auto& [combo, field] : std::as_const(m_codeCombos)) {
        bool ok = false;
        const int index = hasRow ? tblMaestro->fieldByName(field)->asString().trimmed().toInt(&ok) : -1;
        // An empty or non-numeric code, or one past the last caption, leaves the combo without a
        // choice. In cbxTipoEnvio, "1" shows "Externa" and "7" shows nothing.
        combo->setCurrentIndex(ok && index < combo->count() ? index : -1);
        // The combos are not bound to the source, so their enabled state has to follow the edit
        // state by hand.
        combo->setEnabled(tblMaestro->isEditing());
    }
}

void TfmCliente::buildShippingPage()
{
    tbsEmbarque = new QWidget;
    tbsEmbarque->setObjectName(QStringLiteral("tbsEmbarque"));
    // Each added page goes in just before tbsGrid, so the pages stand in the order they are built
    // and the customer list stays behind them.
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsEmbarque, QStringLiteral("Embarque"));
    auto* form = new QFormLayout(tbsEmbarque);
    using MasterFormKit::AddEdit;
    edtDir4 = AddEdit(form, QStringLiteral("Dirección de Envío"), dtsMaestro, QStringLiteral("DIR4MCL"),
                      QStringLiteral("edtDir4"));
    edtDir5 = AddEdit(form, QStringLiteral("Dirección Alterna"), dtsMaestro, QStringLiteral("DIR5MCL"),
                      QStringLiteral("edtDir5"));
    edtDir6 = AddEdit(form, QStringLiteral("Ciudad de Envío"), dtsMaestro, QStringLiteral("DIR6MCL"),
                      QStringLiteral("edtDir6"));
    edtDepto = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DEPTO"), QStringLiteral("edtDepto"));
    bbtDepto = PartnerFormKit::SearchButton(QStringLiteral("bbtDepto"), tbsEmbarque);
    // The name beside the code is the calculated NombreDepto. It is shown only, and follows DEPTO
    // when the row is calculated again.
    form->addRow(QStringLiteral("Departamento"),
                 PartnerFormKit::WithButton(edtDepto, bbtDepto,
                                            PartnerFormKit::ShownName(dtsMaestro, QStringLiteral("NombreDepto"),
                                                                      QStringLiteral("edtNombreDepto"))));
    edtCiudad = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOCTY"), QStringLiteral("edtCiudad"));
    edtCiudad->setUpperCase(true);
    bbtCiudad = PartnerFormKit::SearchButton(QStringLiteral("bbtCiudad"), tbsEmbarque);
    form->addRow(QStringLiteral("Ciudad"),
                 PartnerFormKit::WithButton(edtCiudad, bbtCiudad,
                                            PartnerFormKit::ShownName(dtsMaestro, QStringLiteral("NombreCiudad"),
                                                                      QStringLiteral("edtNombreCiudad"))));
    cbxTransportador =
        PartnerFormKit::ListCombo(makeSource(tblTransportadores), QStringLiteral("CODITRA"), QStringLiteral("NOMBTRA"),
                                  dtsMaestro, QStringLiteral("CDGOTRP"), QStringLiteral("cbxTransportador"));
    form->addRow(QStringLiteral("Transportador"), cbxTransportador);
    edtCuentaTransp = AddEdit(form, QStringLiteral("Cuenta con el Transportador"), dtsMaestro,
                              QStringLiteral("NCCTMCL"), QStringLiteral("edtCuentaTransp"));
    // The choices are not fixed here: fillTariffs supplies them from the carrier and city of the
    // current customer.
    cbxTarifa = ui::bind<ui::DBComboBox>(dtsMaestro, QStringLiteral("CDTRIFA"), QStringLiteral("cbxTarifa"));
    form->addRow(QStringLiteral("Tarifa"), cbxTarifa);
    cbxSeguro = codeCombo(QStringLiteral("cbxSeguro"), QStringLiteral("SGETMCL"),
                          {QStringLiteral("Poliza Cliente"), QStringLiteral("Poliza Transportador"),
                           QStringLiteral("Prepago / Factura"), QStringLiteral("Nuestro Riesgo")});
    form->addRow(QStringLiteral("Seguro"), cbxSeguro);
    cbxMetodo = codeCombo(QStringLiteral("cbxMetodo"), QStringLiteral("FMETMCL"),
                          {QStringLiteral("Recoge Cliente"), QStringLiteral("Enviar ")});
    form->addRow(QStringLiteral("Método de Envío"), cbxMetodo);
    cbxTipoEnvio = codeCombo(QStringLiteral("cbxTipoEnvio"), QStringLiteral("TPETMCL"),
                             {QStringLiteral("Local"), QStringLiteral("Externa")});
    form->addRow(QStringLiteral("Tipo de Envío"), cbxTipoEnvio);
    cbxFlete = codeCombo(
        QStringLiteral("cbxFlete"), QStringLiteral("FLETMCL"),
        {QStringLiteral("A cargo del cliente"), QStringLiteral("Nosotros"), QStringLiteral("Prepago Factura")});
    form->addRow(QStringLiteral("Flete"), cbxFlete);

    MasterFormKit::OnF4(edtDepto, [this] { runCommand([this] { bbtDeptoClick(); }); });
    MasterFormKit::OnF4(edtCiudad, [this] { runCommand([this] { bbtCiudadClick(); }); });
    connect(bbtDepto, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDeptoClick(); }); });
    connect(bbtCiudad, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCiudadClick(); }); });
}

void TfmCliente::buildContactsPage()
{
    using MasterFormKit::Column;
    // The shared helper builds the page, navigator and grid. The parts are kept in members because
    // FormCreate sets their buttons and read-only state, and UpdateControlStates enables them.
    const PartnerFormKit::ContactsPage contacts =
        PartnerFormKit::AddContactsPage(pgcControl, tbsGrid, dtsContactos,
                                        {Column(QStringLiteral("CDGOCON"), QStringLiteral("Número")),
                                         Column(QStringLiteral("NOMBCON"), QStringLiteral("Nombre Contacto")),
                                         Column(QStringLiteral("CRGOCON"), QStringLiteral("Cargo")),
                                         Column(QStringLiteral("PHPBCON"), QStringLiteral("Teléfono")),
                                         Column(QStringLiteral("PHEXCON"), QStringLiteral("Ext")),
                                         Column(QStringLiteral("PHMBCON"), QStringLiteral("Celular")),
                                         Column(QStringLiteral("PHEMCON"), QStringLiteral("E-mail"))});
    tbsContactos = contacts.page;
    nvgContactos = contacts.navigator;
    dbgContactos = contacts.grid;
}

void TfmCliente::buildCreditPage()
{
    tbsCredito = new QWidget;
    tbsCredito->setObjectName(QStringLiteral("tbsCredito"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsCredito, QStringLiteral("Condiciones de Crédito"));
    auto* layout = new QVBoxLayout(tbsCredito);
    auto check = [this](const QString& caption, const QString& field, const QString& name) {
        return ui::bind<ui::DBCheckBox>(dtsMaestro, field, name, caption, tbsCredito);
    };
    chkCupo = check(QStringLiteral("Controla el cupo"), QStringLiteral("VAL_CUPO"), QStringLiteral("chkCupo"));
    chkNoVender = check(QStringLiteral("No Vender"), QStringLiteral("NOVTMCL"), QStringLiteral("chkNoVender"));
    chkHold =
        check(QStringLiteral("No permitir Facturarle Vencido"), QStringLiteral("HOLD"), QStringLiteral("chkHold"));
    btnAutorizacion = new QPushButton(QStringLiteral("Autorización"), tbsCredito);
    btnAutorizacion->setObjectName(QStringLiteral("btnAutorizacion"));
    btnAutorizacion->setToolTip(QStringLiteral("Autorización"));
    // Without focus the button is reached by mouse only, and the keyboard walk through the page
    // passes over it.
    btnAutorizacion->setFocusPolicy(Qt::NoFocus);
    lblAutorizacion = new QLabel(tbsCredito);
    lblAutorizacion->setObjectName(QStringLiteral("lblAutorizacion"));
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkCupo);
    flags->addWidget(chkNoVender);
    flags->addWidget(chkHold);
    flags->addWidget(btnAutorizacion);
    flags->addWidget(lblAutorizacion);
    flags->addStretch(1);
    layout->addLayout(flags);
    nvgCreditos = new ui::DBNavigator(tbsCredito);
    nvgCreditos->setObjectName(QStringLiteral("nvgCreditos"));
    nvgCreditos->setDataSource(dtsCreditos);
    // The navigator's own question is switched off because the beforeDelete handler of tblCreditos
    // already asks; with both, the user would have to confirm twice.
    nvgCreditos->setConfirmDelete(false);
    layout->addWidget(nvgCreditos);
    dbgCreditos = new ui::DBGrid(tbsCredito);
    dbgCreditos->setObjectName(QStringLiteral("dbgCreditos"));
    dbgCreditos->setDataSource(dtsCreditos);
    dbgCreditos->setColumns({MasterFormKit::Column(QStringLiteral("CDGOLIN"), QStringLiteral("Línea")),
                             MasterFormKit::Column(QStringLiteral("NOMBLIN"), QStringLiteral("Descripción")),
                             MasterFormKit::Column(QStringLiteral("ENTIMLC"), QStringLiteral("Entidad")),
                             MasterFormKit::Column(QStringLiteral("VRCPMLC"), QStringLiteral("Monto")),
                             MasterFormKit::Column(QStringLiteral("PZMDMLC"), QStringLiteral("Plazo")),
                             MasterFormKit::Column(QStringLiteral("FCHAMLC"), QStringLiteral("Fecha Otorga")),
                             MasterFormKit::Column(QStringLiteral("FCHRMLC"), QStringLiteral("Fecha Rev")),
                             MasterFormKit::Column(QStringLiteral("AUTOMLC"), QStringLiteral("Autoriza"))});
    layout->addWidget(dbgCreditos, 1);
    connect(btnAutorizacion, &QPushButton::clicked, this, [this] { runCommand([this] { btnAutorizacionClick(); }); });
}

void TfmCliente::buildActivityPage()
{
    tbsActividad = new QWidget;
    tbsActividad->setObjectName(QStringLiteral("tbsActividad"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsActividad, QStringLiteral("Actividad"));
    auto* grid = new QGridLayout(tbsActividad);
    grid->addWidget(new QLabel(QStringLiteral("Facturas")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ventas")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Costo")), 0, 3);
    // Makes one figure of the activity table. It is bound to the customer row but closed to typing
    // and off the Tab walk, so the user can see it and not change it here.
    auto figure = [this](const QString& field) {
        auto* e = ui::bind<ui::DBNumEdit>(dtsMaestro, field, QStringLiteral("edt") + field);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    // One entry per grid line: the object name of the label, then its invoice, sales and cost
    // fields. The label goes to column 0 and the fields to columns 1 to 3, under the matching
    // headings.
    const char* rows[][4] = {{"lblAno1", "NFA1MCL", "VTA1MCL", "COS1MCL"},
                             {"lblAno2", "NFA2MCL", "VTA2MCL", "COS2MCL"},
                             {"lblAno3", "NFA3MCL", "VTA3MCL", "COS3MCL"},
                             {"lblMes", "NFAMMCL", "VTAMMCL", "COSMMCL"}};
    // Addresses of the members, so the loop can store each new label in its own one. The texts are
    // set in FormCreate, where the working year is read.
    QLabel** labels[] = {&lblAno1, &lblAno2, &lblAno3, &lblMes};
    for (int r = 0; r < 4; ++r) {
        *labels[r] = new QLabel;
        (*labels[r])->setObjectName(QString::fromLatin1(rows[r][0]));
        // Row 0 holds the headings, so r = 0 lands in grid row 1 and r = 3 in row 4.
        grid->addWidget(*labels[r], r + 1, 0);
        for (int c = 1; c < 4; ++c)
            grid->addWidget(figure(QString::fromLatin1(rows[r][c])), r + 1, c);
    }
    // Lays out one dated line: caption, read-only date, and the value beside it made with figure.
    // The reference capture of figure is valid because dated is used only inside this function.
    auto dated = [this, grid, &figure](int row, const QString& caption, const QString& dateField,
                                       const QString& valueField) {
        grid->addWidget(new QLabel(caption), row, 0);
        auto* date = ui::bind<ui::DBDateEdit>(dtsMaestro, dateField, QStringLiteral("dtp") + dateField);
        date->setControlReadOnly(true);
        date->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(date, row, 1);
        grid->addWidget(figure(valueField), row, 2);
    };
    // Rows 6 and 7 leave row 5 free below the yearly figures. The stretch given to row 8 keeps
    // everything above it packed at the top.
    dated(6, QStringLiteral("Ultima Compra"), QStringLiteral("UCMPMCL"), QStringLiteral("UCMVMCL"));
    dated(7, QStringLiteral("Ultimo Pago"), QStringLiteral("UPGOMCL"), QStringLiteral("UPGVMCL"));
    grid->setRowStretch(8, 1);
}

void TfmCliente::buildNotesPage()
{
    tbsAnotaciones = new QWidget;
    tbsAnotaciones->setObjectName(QStringLiteral("tbsAnotaciones"));
    pgcControl->insertTab(pgcControl->indexOf(tbsGrid), tbsAnotaciones, QStringLiteral("Anotaciones"));
    auto* layout = new QVBoxLayout(tbsAnotaciones);
    memNotas = ui::bind<ui::DBMemo>(dtsMaestro, QStringLiteral("NOTAS"), QStringLiteral("memNotas"), tbsAnotaciones);
    // Tab moves on to the next control instead of typing a tab character into the notes.
    memNotas->setTabChangesFocus(true);
    layout->addWidget(memNotas, 1);
    layout->addWidget(new QLabel(QStringLiteral("Cheques Devueltos")));
    dbgCheques = new ui::DBGrid(tbsAnotaciones);
    dbgCheques->setObjectName(QStringLiteral("dbgCheques"));
    dbgCheques->setReadOnly(true);
    dbgCheques->setDataSource(dtsCheques);
    // The column "Motivo" shows the calculated reason text, not the stored MTVOMCH code.
    dbgCheques->setColumns({MasterFormKit::Column(QStringLiteral("FTORMCH"), QStringLiteral("FT")),
                            MasterFormKit::Column(QStringLiteral("CBORMCH"), QStringLiteral("Comprob")),
                            MasterFormKit::Column(QStringLiteral("FECHMCH"), QStringLiteral("Fecha")),
                            MasterFormKit::Column(QStringLiteral("NCHDMCH"), QStringLiteral("Cheque #")),
                            MasterFormKit::Column(QStringLiteral("CBGIMCH"), QStringLiteral("Entidad")),
                            MasterFormKit::Column(QStringLiteral("PZGIMCH"), QStringLiteral("Plaza")),
                            MasterFormKit::Column(QStringLiteral("CTGIMCH"), QStringLiteral("Cuenta Cte #")),
                            MasterFormKit::Column(QStringLiteral("Motivo"), QStringLiteral("Motivo")),
                            MasterFormKit::Column(QStringLiteral("FCHDMCH"), QStringLiteral("Fecha Dev.")),
                            MasterFormKit::Column(QStringLiteral("VALOMCH"), QStringLiteral("Valor Cheque")),
                            MasterFormKit::Column(QStringLiteral("USERMCH"), QStringLiteral("Usuario"))});
    layout->addWidget(dbgCheques, 2);
}

void TfmCliente::buildToolButtons()
{
    tbtTercero = new QToolButton(ToolBar1);
    tbtTercero->setObjectName(QStringLiteral("tbtTercero"));
    tbtTercero->setText(QStringLiteral("Tercero"));
    tbtTercero->setToolTip(QStringLiteral("Tercero"));
    // Goes in just before the last action of the toolbar. With six actions, value(5) is that last
    // one; on an empty bar value(-1) gives null and insertWidget appends. The menu button below
    // uses the same rule, so it lands after this one and the former last action stays last.
    ToolBar1->insertWidget(ToolBar1->actions().value(ToolBar1->actions().size() - 1), tbtTercero);
    connect(tbtTercero, &QToolButton::clicked, this, [this] { runCommand([this] { tbtTerceroClick(); }); });

    tbtPaneles = new QToolButton(ToolBar1);
    tbtPaneles->setObjectName(QStringLiteral("tbtPaneles"));
    tbtPaneles->setText(QStringLiteral("Análisis"));
    tbtPaneles->setToolTip(QStringLiteral("Análisis del Cliente"));
    // A click opens the menu at once; the button has no command of its own.
    tbtPaneles->setPopupMode(QToolButton::InstantPopup);
    mnuPaneles = new QMenu(tbtPaneles);
    mnuPaneles->setObjectName(QStringLiteral("mnuPaneles"));
    // The filter is a child of the menu it watches, so it is freed together with it.
    mnuPaneles->installEventFilter(new MenuKeys(mnuPaneles));
    tbtPaneles->setMenu(mnuPaneles);
    ToolBar1->insertWidget(ToolBar1->actions().value(ToolBar1->actions().size() - 1), tbtPaneles);

    struct Item
    {
        const char* name;
        const char* caption;
        QKeySequence keys;
        CustomerPane pane;
        const char* suffix;
    };
    // Each entry joins a menu item to a pane and to the ending of its title: with the prefix,
    // mniPedidos gives "Actualización Clientes/Pedidos Cliente". A new pane needs one more line
    // here, and its suffix should begin with the slash.
    const Item items[] = {
        {"mniCupos", "Cupos para Credito", {}, CustomerPane::Cupos, "/Cupos"},
        {"mniCheques", "Cheques Devueltos", {}, CustomerPane::ChequesDevueltos, "/Cheques Devueltos"},
        {"mniContactos", "Contactos", {}, CustomerPane::Contactos, "/Contactos"},
        {"mniPedidos", "Pedidos", QKeySequence(Qt::CTRL | Qt::Key_P), CustomerPane::PedidosCliente, "/Pedidos Cliente"},
        {"mniConsignada", "Mercancía Consignada", QKeySequence(Qt::CTRL | Qt::Key_M), CustomerPane::MercanciaConsignada,
         "/Mercancia Consignada"},
        {"mniEstado", "Estado de Cuenta", QKeySequence(Qt::CTRL | Qt::Key_E), CustomerPane::EstadoDeCuenta,
         "/Estado de Cuenta"},
        {"mniAuxiliar", "Auxiliar Movimiento", {}, CustomerPane::AuxiliarMovimiento, "/Auxiliar Movimiento"},
        {"mniDocumentos", "Documentos", {}, CustomerPane::Documentos, "/Documentos"},
    };
    for (const Item& item : items) {
        QAction* a = mnuPaneles->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        // The record commands of the window already answer Ctrl+P and Ctrl+M
        // (first record, modify): the pane keys work inside this menu only.
        a->setShortcut(item.keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        // Pane and suffix are copied because the handler lives on after the loop and the local
        // table are gone.
        const CustomerPane pane = item.pane;
        const QString suffix = QString::fromUtf8(item.suffix);
        connect(a, &QAction::triggered, this,
                [this, pane, suffix] { runCommand([this, pane, suffix] { showPane(pane, suffix); }); });
    }
    mnuPaneles->addSeparator();
    QAction* sales = mnuPaneles->addAction(QStringLiteral("Ventas Anuales"));
    sales->setObjectName(QStringLiteral("mniVentasAnuales"));
    connect(sales, &QAction::triggered, this, [this] { runCommand([this] { RecomputeAnnualSales(); }); });
}

// ---------------------------------------------------------------------------
// Creation and closing

void TfmCliente::FormCreate()
{
    // The base runs first, because the lines below take fields from tblMaestro and those must
    // exist by then. Required marks, list opening, rights, labels and change handlers follow, and
    // a first refresh by hand comes last.
    TfmMaestroSimple::FormCreate();
    FPanePrefix = panePrefix();
    PartnerFormKit::MarkRequired(*tblMaestro, "CDGOCLI", QStringLiteral("Código"));
    PartnerFormKit::MarkRequired(*tblMaestro, "NOMBCLI", QStringLiteral("Nombre"));
    PartnerFormKit::MarkRequired(*tblMaestro, "TIIDMCL", QStringLiteral("Tipo Identificación"));
    PartnerFormKit::MarkRequired(*tblMaestro, "NUIDMCL", QStringLiteral("Nro de Identificación"));
    PartnerFormKit::MarkRequired(*tblMaestro, "TIPOMCL", QStringLiteral("Tipo de Cliente"));
    PartnerFormKit::MarkRequired(*tblMaestro, "CDGOCTA", QStringLiteral("Cuenta Cartera Asociada"));
    data::Field* account = tblMaestro->fieldByName(QStringLiteral("CDGOCTA"));
    // Gives the account field the same filtered accounts the search offers.
    account->setLookupDataSet(tblCuentas);
    account->setLookupKeyFields(QStringLiteral("CDGOCTA"));

    // Every list the window shows.
    PartnerFormKit::OpenCodeLists({tblTipoId, tblZonas, tblTitulos, tblMotivos, tblListas, tblTipoCliente});
    // A table that cannot be opened stops FormCreate at this point, before the handlers below are
    // hooked. tblTerceros is not in the list, because the window can be read without it.
    for (data::Table* t : {tblVendedores, tblTransportadores, tblCiudades, tblTarifas, tblLineas, tblDeptos, tblCuentas,
                           tblCheques, tblContactos, tblCreditos})
        OpenTableOrAbort(*t);
    // The department names the city search shows.
    OpenTableOrAbort(*m_deptoNames);
    // The combos were built while their tables were still closed, so they have to read their
    // choices again now.
    for (ui::DBLookupComboBox* combo : findChildren<ui::DBLookupComboBox*>())
        combo->refreshList();

    // The rights only decide which buttons are shown here. The before-events of the detail tables
    // ask for them again, so an insert or edit started in another way meets the same rule.
    const bool insert = canInsert();
    const bool remove = canDelete();
    const bool modify = canModify();
    for (ui::DBNavigator* nav : {nvgContactos, nvgCreditos}) {
        using N = ui::DBNavigator;
        // Post, Cancel and Refresh are shown whatever the rights. A user who may only modify gets
        // Edit as well, but neither Insert nor Delete.
        N::Buttons shown = N::Post | N::Cancel | N::Refresh;
        if (insert)
            shown |= N::Insert;
        if (remove)
            shown |= N::Delete;
        if (modify)
            shown |= N::Edit;
        nav->setVisibleButtons(shown);
    }
    // The rows are typed in their dialogs; the grids only show them.
    dbgContactos->setReadOnly(true);
    // Read-only grids also mean that a line cannot be changed past the dialog in which it is meant
    // to be typed.
    dbgCreditos->setReadOnly(true);

    // The year of the working period is used, or today's when no valid period is set. For a period
    // starting in 2024 the labels read 2022, 2023 and 2024. RecomputeAnnualSales chooses its year
    // in the same way; if only one of them changed, the counted figures could stand under the
    // wrong year.
    const int year = gParams.PeriodStart.isValid() ? gParams.PeriodStart.year() : QDate::currentDate().year();
    lblAno1->setText(QString::number(year - 2));
    lblAno2->setText(QString::number(year - 1));
    lblAno3->setText(QString::number(year));
    lblMes->setText(QStringLiteral("Este Més"));

    // These handlers run in the middle of a field write, where a SilentAbort may come up from a
    // lookup. The wrapper reports it through TellAbort and goes on as data::OperationAborted, the
    // exception this window's data rules use for a refusal. The function is captured by value
    // because the handler outlives FormCreate.
    auto guardedChange = [](std::function<void(data::Field&)> f) {
        return [f](data::Field& field) {
            try {
                f(field);
            } catch (const SilentAbort& e) {
                TellAbort(e);
                throw data::OperationAborted();
            }
        };
    };
    // While a customer is being inserted, the shipping address follows the main one at each
    // change. In an edit of a stored customer the two are independent, so correcting the main
    // address leaves the shipping address alone.
    tblMaestro->fieldByName(QStringLiteral("DIR1MCL"))->onChange = [this](data::Field& f) {
        if (tblMaestro->state() == data::DatasetState::Insert)
            PartnerFormKit::SetText(*tblMaestro, "DIR4MCL", f.asString());
    };
    // Same rule for the alternate address: DIR2MCL is copied to DIR5MCL during an insert only.
    tblMaestro->fieldByName(QStringLiteral("DIR2MCL"))->onChange = [this](data::Field& f) {
        if (tblMaestro->state() == data::DatasetState::Insert)
            PartnerFormKit::SetText(*tblMaestro, "DIR5MCL", f.asString());
    };
    // A new carrier replaces the customer's account number with it: NCUETRA of that carrier, or
    // empty when the carrier is cleared or not found. The tariffs depend on the carrier too, so
    // they are filled again.
    tblMaestro->fieldByName(QStringLiteral("CDGOTRP"))->onChange = guardedChange([this](data::Field& f) {
        const QVariant account =
            f.asString().isEmpty()
                ? QVariant()
                : tblTransportadores->lookup(QStringLiteral("CODITRA"), f.asString(), QStringLiteral("NCUETRA"));
        PartnerFormKit::SetText(*tblMaestro, "NCCTMCL", account.isNull() ? QString() : account.toString());
        fillTariffs();
    });
    // The city is the other half of the tariff key, next to the carrier.
    tblMaestro->fieldByName(QStringLiteral("CDGOCTY"))->onChange =
        guardedChange([this](data::Field&) { fillTariffs(); });
    // Ticking or clearing HOLD shows or hides the authorization button at once, before the row is
    // saved.
    tblMaestro->fieldByName(QStringLiteral("HOLD"))->onChange = [this](data::Field&) { showHoldButton(); };
    // The row or its contents may have changed, so everything not bound to the source is worked
    // out again. The authorization number on the label belongs to the customer it was issued for
    // and must not remain beside another one.
    connect(dtsMaestro, &data::DataSource::dataChanged, this, [this] {
        fillTariffs();
        showHoldButton();
        showCodeCombos();
        if (lblAutorizacion)
            lblAutorizacion->clear();
    });
    // A change between browsing and editing alters what may be typed, not what the row holds.
    // Tariffs and the authorization number are therefore left as they are.
    connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] {
        showHoldButton();
        showCodeCombos();
    });
    // The signals were connected only just now, so the row already on screen needs one refresh by
    // hand.
    fillTariffs();
    showHoldButton();
    showCodeCombos();
    UpdateControlStates();
}

bool TfmCliente::FormClose()
{
    // The base decides first whether the window may close. If it refuses, the analysis panes stay
    // open along with the window.
    if (!TfmMaestroSimple::FormClose())
        return false;
    // The prefix is still empty when FormCreate has not reached the line that sets it; panePrefix
    // then supplies the same text.
    CloseMdiChildrenByCaption(FPanePrefix.isEmpty() ? panePrefix() : FPanePrefix);
    return true;
}

void TfmCliente::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // Until the contacts grid exists the pages are not built, and there is nothing below to
    // enable.
    if (!dbgContactos)
        return;
    // browse needs an open table that is not being edited; hasRow also needs a stored customer.
    // With an empty table the detail grids are therefore enabled, but the "Tercero" and "Análisis"
    // buttons are not.
    const bool browse = tblMaestro->active() && !tblMaestro->isEditing();
    const bool hasRow = browse && !tblMaestro->isEmpty();
    // The details belong to a stored customer: they wait while it is typed.
    for (QWidget* w : std::initializer_list<QWidget*>{dbgContactos, nvgContactos, dbgCreditos, nvgCreditos})
        w->setEnabled(browse);
    tbtTercero->setEnabled(hasRow);
    tbtPaneles->setEnabled(hasRow);
    // The searches write into the row, so their buttons follow the edit state. F4 reaches the
    // handlers without the buttons, which is why each handler checks the state again.
    for (QPushButton* b : {bbtCuenta, bbtCiudad, bbtDepto})
        b->setEnabled(tblMaestro->isEditing());
}

void TfmCliente::showHoldButton()
{
    // Shows the authorization button and its label only while HOLD is set in the current row. The
    // flag is read from the row as it stands, typed changes included; with no row at all both are
    // hidden.
    if (!btnAutorizacion)
        return;
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const bool hold = hasRow && tblMaestro->fieldByName(QStringLiteral("HOLD"))->asBoolean();
    btnAutorizacion->setVisible(hold);
    lblAutorizacion->setVisible(hold);
}

void TfmCliente::fillTariffs()
{
    // Called from several signals, so it leaves quietly while the combo or the tariff table is not
    // ready.
    if (!cbxTarifa || !tblTarifas->active())
        return;
    // The tariffs the customer's carrier has for the customer's city.
    QStringList tariffs;
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    if (hasRow) {
        const QString carrier = PartnerFormKit::Text(*tblMaestro, "CDGOTRP");
        const QString city = PartnerFormKit::Text(*tblMaestro, "CDGOCTY");
        if (!carrier.isEmpty() && !city.isEmpty()) {
            // Both codes are needed to find the row, whose five descriptions become the choices.
            // Blanks are dropped and the rest trimmed: "Normal", "" and "Urgente " give Normal and
            // Urgente. When nothing matches, the result converts to an empty list and the combo is
            // left without choices.
            const QVariant found = tblTarifas->lookup(QStringLiteral("CODITRA;CITYTRA"), QVariantList{carrier, city},
                                                      QStringLiteral("DESCTF1;DESCTF2;DESCTF3;DESCTF4;DESCTF5"));
            for (const QVariant& v : found.toList())
                if (!v.toString().trimmed().isEmpty())
                    tariffs << v.toString().trimmed();
        }
    }
    // This runs at each data change, so the combo is rebuilt only when its choices really differ.
    if (tariffs != cbxTarifa->items())
        cbxTarifa->setItems(tariffs);
}

// ---------------------------------------------------------------------------
// The customer's row

void TfmCliente::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // "0" is the first caption of each position combo, so a new customer starts with Recoge
    // Cliente, Local, A cargo del cliente and Poliza Cliente. Reordering those captions would also
    // change these defaults.
    for (const char* f : {"FMETMCL", "TPETMCL", "FLETMCL", "SGETMCL"})
        PartnerFormKit::SetText(dataset, f, QStringLiteral("0"));
    PartnerFormKit::SetText(dataset, "USERMCL", gParams.UserName);
    dataset.fieldByName(QStringLiteral("FCREACION"))->setAsDate(QDate::currentDate());
    edtCodigo->setFocus();
}

void TfmCliente::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The base checks come first. If they refuse the customer by throwing, the third-party table
    // is not touched.
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // A third-party table that cannot be opened stops the save: the mirror
    // after it could not be written.
    if (!tblTerceros->active())
        OpenTableOrAbort(*tblTerceros);
}

void TfmCliente::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // The customer is stored; its third party follows. A mirror that fails
    // leaves the customer saved and the user told.
    const CustomerThirdParty customer{
        PartnerFormKit::Text(dataset, "NUIDMCL"), PartnerFormKit::Text(dataset, "NOMBCLI"),
        PartnerFormKit::Text(dataset, "DIR1MCL"), PartnerFormKit::Text(dataset, "PHPBCLI"), gParams.UserName};
    // The post is already done here, so a failure can no longer be turned into a refusal; it is
    // only shown. The annual sales run saves customers one by one through the same event, so the
    // mirror is written there too.
    const ThirdPartySyncResult result = CustomerRules::SyncCustomerThirdParty(*tblTerceros, customer);
    if (!result.ok)
        Dialogs::error(result.error);
}

void TfmCliente::Activar(const QString& code)
{
    // Entry point for starting a new customer with a code already chosen. The table is opened if
    // needed, a new row is begun and the code goes into its key field. Nothing is saved; the user
    // completes the row and posts it.
    if (!tblMaestro->active())
        OpenTableOrAbort(*tblMaestro);
    // The code must be written after the insert, because the field belongs to the new row.
    tblMaestro->insert();
    PartnerFormKit::SetText(*tblMaestro, "CDGOCLI", code);
}

// ---------------------------------------------------------------------------
// Searches and buttons

void TfmCliente::bbtCuentaClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Read again first, so accounts added since the list was opened can be chosen too.
    tblCuentas->refresh();
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, QStringLiteral("CDGOCTA"));
}

void TfmCliente::bbtDeptoClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Refreshed for the same reason as the accounts.
    tblDeptos->refresh();
    // The first two lists are the columns shown and their headings. The final pair names the field
    // taken from the chosen department and the customer field it goes into.
    MasterFormKit::PickInto(*tblDeptos, {QStringLiteral("DEPTO"), QStringLiteral("NOMBRE")},
                            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                            QStringLiteral("Seleccione un Departamento"), *tblMaestro, QStringLiteral("DEPTO"),
                            QStringLiteral("DEPTO"));
}

void TfmCliente::bbtCiudadClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Foreign cities are never offered; with a department chosen, only its
    // cities. The department goes in as a value, never into the filter text.
    const QString depto = PartnerFormKit::Text(*tblMaestro, "DEPTO");
    if (depto.isEmpty())
        tblCiudades->setFilter(QStringLiteral("NOT CODINT"));
    else
        tblCiudades->setFilter(QStringLiteral("DEPTO = :depto AND NOT CODINT"), {{QStringLiteral("depto"), depto}});
    tblCiudades->setFiltered(true);
    // Takes the filter off however the search ends: chosen, cancelled or failed. A destructor must
    // not let an exception escape, least of all while another one unwinds, so a DataError is
    // swallowed here.
    struct Unfilter
    {
        data::Table* t;
        ~Unfilter()
        {
            try {
                t->setFiltered(false);
            } catch (const data::DataError&) {
            }
        }
    } unfilter{tblCiudades};
    // A cancelled search, or one where no city passes the filter, leaves the customer as it was.
    // Otherwise the cities table stands on the chosen row.
    if (SearchDialog().SearchTable(
            nullptr, tblCiudades, {QStringLiteral("CDGOCTY"), QStringLiteral("NOMBCTY"), QStringLiteral("NombreDepto")},
            {QStringLiteral("CODG"), QStringLiteral("NOMBRE"), QStringLiteral("DEPTO")},
            QStringLiteral("Seleccione una ciudad")) != TfmSrchDlg::mrOk ||
        tblCiudades->isEmpty())
        return;
    // Copied out while the table still stands on the choice, before the writes below set off the
    // customer's change handlers.
    const QString city = PartnerFormKit::Text(*tblCiudades, "CDGOCTY");
    const QString cityDepto = PartnerFormKit::Text(*tblCiudades, "DEPTO");
    const QString cityName = PartnerFormKit::Text(*tblCiudades, "NOMBCTY");
    // The edit state was checked before the dialog opened; it is asked again because the row must
    // be in edit for the writes that follow.
    if (!tblMaestro->isEditing())
        tblMaestro->edit();
    // Department and city are written as a pair, since the city code alone may not tell which city
    // is meant. Choosing a city with the department still empty therefore fills both.
    PartnerFormKit::SetText(*tblMaestro, "DEPTO", cityDepto);
    PartnerFormKit::SetText(*tblMaestro, "CDGOCTY", city);
    // A new customer ships to its own city unless told otherwise.
    if (tblMaestro->state() == data::DatasetState::Insert && PartnerFormKit::Text(*tblMaestro, "DIR6MCL").isEmpty())
        PartnerFormKit::SetText(*tblMaestro, "DIR6MCL", cityName);
}

void TfmCliente::btnAutorizacionClick()
{
    // A row still being typed is accepted as well as a stored one, provided it already has a code.
    if (!tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing()))
        return;
    const QString code = PartnerFormKit::Text(*tblMaestro, "CDGOCLI");
    if (code.isEmpty())
        return;
    TFmAutoriza& dialog = AuthorizationDialog();
    // AuthorizationDialog hands back a reference instead of a dialog built here, so the customer
    // has to be set before each showing.
    dialog.SetCustomer(code, PartnerFormKit::Text(*tblMaestro, "NOMBCLI"));
    // The number stays beside the button until the next data change of the customer row clears it.
    if (dialog.ShowIssueAuthorization() == TFmAutoriza::mrOk)
        lblAutorizacion->setText(dialog.IssuedNumber());
}

void TfmCliente::tbtTerceroClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The identification number is the key; it is the same value tblMaestroAfterPost hands to the
    // third-party mirror.
    OpenPartnerThirdParty(PartnerFormKit::Text(*tblMaestro, "NUIDMCL"));
}

void TfmCliente::showPane(CustomerPane pane, const QString& suffix)
{
    // A pane works from the stored customer code. While the row is being edited that code may be
    // new or changed, so nothing is opened. The check is needed here as well as on the button,
    // because the menu actions call this directly.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    ShowCustomerPane(pane, PartnerFormKit::Text(*tblMaestro, "CDGOCLI"), FPanePrefix + suffix);
}

void TfmCliente::tbtImprimirClick()
{
    // A directory preview that is already open is brought forward, and no second report is built.
    // Otherwise the new report, given CDGOCLI, is handed over to Preview as a unique_ptr, so this
    // window does not keep it.
    if (ActivatePreviewIfOpen(QStringLiteral("Directorio de Clientes")))
        return;
    TrptDirCli::Preview(std::make_unique<TrptDirCli>(QStringLiteral("CDGOCLI")));
}

void TfmCliente::setStatusHint(const QString& hint)
{
    // Qt passes a status-tip event up through the parent widgets, which is how the hint reaches
    // the main window's status bar. An empty text clears it.
    QStatusTipEvent tip(hint);
    QCoreApplication::sendEvent(this, &tip);
}

void TfmCliente::RecomputeAnnualSales()
{
    // Counts the sales of the year once, then walks the customers and stores in each row what was
    // counted for its code. It does not start while a customer is being edited, because the walk
    // moves the table and puts each row into edit itself.
    if (!tblMaestro->active() || tblMaestro->isEditing())
        return;
    const int year = gParams.PeriodStart.isValid() ? gParams.PeriodStart.year() : QDate::currentDate().year();
    setStatusHint(QStringLiteral("Calculando las Ventas del año"));
    // Clears the status hint on leaving, also after an exception. On a normal run that is after
    // the user has answered the closing message, so "Proceso terminado" stays visible until then.
    struct HideHint
    {
        TfmCliente* form;
        ~HideHint() { form->setStatusHint(QString()); }
    } hideHint{this};
    {
        // The inner block ends before the closing message, so the cursor is back to normal and the
        // widgets are live again while the user reads it.
        HourglassCursor hourglass;
        // Counted before the walk begins, so the loop needs only a search in the hash for each
        // customer.
        const QHash<QString, AnnualSales> counted = CustomerRules::CountAnnualSales(*tblMaestro->connection(), year);
        QuietControls quiet(*tblMaestro);
        // One customer at a time, each through its ordinary save (and the
        // mirror of its third party); a customer the save refuses stops the
        // run there, the ones before it keep their figures.
        for (tblMaestro->first(); !tblMaestro->eof(); tblMaestro->next()) {
            const QString code = PartnerFormKit::Text(*tblMaestro, "CDGOCLI");
            // A blank code cannot be matched with counted sales, so the row is passed over without
            // being put into edit.
            if (code.trimmed().isEmpty())
                continue;
            tblMaestro->edit();
            try {
                CustomerRules::ApplyAnnualSales(*tblMaestro, CustomerRules::AnnualSalesOf(counted, code));
                tblMaestro->post();
            } catch (...) {
                // The row has to leave the edit state before the exception goes on; otherwise the
                // window would be left editing a customer the user never opened. The figures just
                // applied to this row are dropped with it.
                if (tblMaestro->isEditing())
                    tblMaestro->cancel();
                throw;
            }
        }
        // Reached only when the whole walk succeeded. A refused save skips it, so the table is not
        // sent back to the first customer.
        tblMaestro->first();
    }
    setStatusHint(QStringLiteral("Proceso terminado"));
    Dialogs::info(QStringLiteral("Pulse [OK] para continuar."));
}

// ---------------------------------------------------------------------------
// Contacts and credit lines
namespace {

// The window that owns a detail dialog: the main window the master lives
// in, so the master's own keys (Ctrl+T closes it) never act from inside
// the dialog; a master that is a window of its own owns none.
QWidget* dialogOwner(QWidget* master)
{
    // window() returns the widget itself when it is already a top-level window, which is the case
    // that gives the dialog no owner.
    QWidget* top = master->window();
    return top == master ? nullptr : top;
}

} // namespace

void TfmCliente::hookDetailRules()
{
    // Guards the inserts of both details. A customer still being edited is refused too, because
    // its code may change and the detail row takes its link from that code. The refusal carries no
    // message of its own.
    auto needCustomer = [this] {
        // A detail row belongs to a stored customer.
        if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
            throw data::OperationAborted();
    };
    // The customer is checked before the right, so the message about a missing right comes up only
    // when there is a customer to add to.
    tblContactos->beforeInsert = [this, needCustomer](data::Dataset&) {
        needCustomer();
        PartnerFormKit::RefuseWithoutRight(canInsert(), PartnerFormKit::NotAuthorizedInsert());
    };
    // The marks need the field objects, which is why they wait for the opening.
    tblContactos->afterOpen = [](data::Dataset& d) {
        PartnerFormKit::MarkRequired(d, "CDGOCON", QStringLiteral("Número"));
        PartnerFormKit::MarkRequired(d, "NOMBCON", QStringLiteral("Nombre Contacto"));
    };
    tblContactos->onNewRecord = [](data::Dataset& d) { PartnerFormKit::SetText(d, "USERCON", gParams.UserName); };
    tblContactos->beforeEdit = [this](data::Dataset&) {
        PartnerFormKit::RefuseWithoutRight(canModify(), PartnerFormKit::NotAuthorizedModify());
    };
    // Insert and edit both lead to the dialog. The after-events are used so that the row is
    // already open for typing when the dialog's controls bind to it.
    tblContactos->afterInsert = [this](data::Dataset&) { openContactDialog(); };
    tblContactos->afterEdit = [this](data::Dataset&) { openContactDialog(); };
    // A failed check is turned into OperationAborted, which stops the post. ValidarLlave is asked
    // only for a new contact, since an existing one already has its place in the table.
    tblContactos->beforePost = [this](data::Dataset& d) {
        if (!ValidarRequeridos(d))
            throw data::OperationAborted();
        if (d.state() == data::DatasetState::Insert && !ValidarLlave(d))
            throw data::OperationAborted();
        // A contact without a value here is stored with "F"; a value already set is kept.
        if (PartnerFormKit::Text(d, "AUTOCON").isEmpty())
            PartnerFormKit::SetText(d, "AUTOCON", QStringLiteral("F"));
    };
    tblContactos->beforeDelete = [this](data::Dataset&) {
        // The right is checked before the question, so a user without it is not asked to confirm a
        // deletion that would then be refused.
        PartnerFormKit::RefuseWithoutRight(canDelete(), PartnerFormKit::NotAuthorizedDelete());
        if (!Dialogs::confirm(QStringLiteral("Desea borrar el registro del contacto? ")))
            throw data::OperationAborted();
    };

    tblCreditos->beforeInsert = [this, needCustomer](data::Dataset&) {
        needCustomer();
        PartnerFormKit::RefuseWithoutRight(canInsert(), PartnerFormKit::NotAuthorizedInsert());
    };
    // The user goes into both USERMLC and AUTOMLC. Later saves rewrite the first in
    // creditLineBeforePost but not the second. FMaxDias returns to 0 so that the term of the line
    // handled before does not carry over to this one.
    tblCreditos->onNewRecord = [this](data::Dataset& d) {
        PartnerFormKit::SetText(d, "USERMLC", gParams.UserName);
        PartnerFormKit::SetText(d, "AUTOMLC", gParams.UserName);
        d.fieldByName(QStringLiteral("FCHAMLC"))->setAsDate(QDate::currentDate());
        FMaxDias = 0;
    };
    tblCreditos->beforeEdit = [this](data::Dataset&) {
        PartnerFormKit::RefuseWithoutRight(canModify(), PartnerFormKit::NotAuthorizedModify());
    };
    tblCreditos->afterInsert = [this](data::Dataset&) { openCreditDialog(); };
    tblCreditos->afterEdit = [this](data::Dataset&) {
        // Must come before the dialog, whose term check reads FMaxDias. The change handler that
        // normally sets it does not run for a kind the line already had.
        rememberKindTerm();
        openCreditDialog();
    };
    tblCreditos->beforePost = [this](data::Dataset& d) { creditLineBeforePost(d); };
    tblCreditos->beforeDelete = [this](data::Dataset&) {
        PartnerFormKit::RefuseWithoutRight(canDelete(), PartnerFormKit::NotAuthorizedDelete());
        if (!Dialogs::confirm(QStringLiteral("Desea borrar el registro del crédito? ")))
            throw data::OperationAborted();
    };
}

void TfmCliente::hookCreditLineRules()
{
    // Set once the table has its fields (on its first opening).
    tblCreditos->afterOpen = [this](data::Dataset& d) {
        PartnerFormKit::MarkRequired(d, "CDGOCLI", QStringLiteral("Cliente"));
        PartnerFormKit::MarkRequired(d, "CDGOLIN", QStringLiteral("CÓDIGO LINEA"));
        PartnerFormKit::MarkRequired(d, "NOMBLIN", QStringLiteral("Descripción"));
        PartnerFormKit::MarkRequired(d, "ENTIMLC", QStringLiteral("Entidad"));
        PartnerFormKit::MarkRequired(d, "VRCPMLC", QStringLiteral("Monto"));
        PartnerFormKit::MarkRequired(d, "PZMDMLC", QStringLiteral("Plazo"));
        PartnerFormKit::MarkRequired(d, "FCHAMLC", QStringLiteral("Fecha Otorga"));
        // Checks that the kind of line exists. An empty code passes here, because the
        // required-field check refuses it when the line is saved.
        d.fieldByName(QStringLiteral("CDGOLIN"))->onValidate = [this](data::Field& f) {
            if (f.asString().isEmpty())
                return;
            tblLineas->refresh(); // kinds other users added count
            if (tblLineas->lookup(QStringLiteral("CDGOLIN"), f.asString(), QStringLiteral("CDGOLIN")).isNull()) {
                Dialogs::showMessage(f.displayLabel() + QStringLiteral(" No Existe"));
                throw data::OperationAborted();
            }
        };
        d.fieldByName(QStringLiteral("CDGOLIN"))->onChange = [this](data::Field& f) {
            if (!tblCreditos->isEditing() || f.asString().isEmpty())
                return;
            // The values come back in the order asked for: name, entity, type and maximum term. A
            // kind that is not found gives an empty list, and the size check then leaves the line
            // as it was.
            const QVariantList kind =
                tblLineas
                    ->lookup(QStringLiteral("CDGOLIN"), f.asString(), QStringLiteral("NOMBLIN;ENTILIN;TIPOLIN;MAXDLIN"))
                    .toList();
            if (kind.size() < 4)
                return;
            // Set before the term is written, because the check on PZMDMLC compares with it. For a
            // kind with MAXDLIN 30, FMaxDias becomes 30 and the term is then filled with 30; in
            // the reverse order that 30 would be judged against the previous kind's maximum.
            FMaxDias = kind.at(3).toInt();
            PartnerFormKit::SetText(*tblCreditos, "NOMBLIN", kind.at(0).toString());
            PartnerFormKit::SetText(*tblCreditos, "ENTIMLC", kind.at(1).toString());
            PartnerFormKit::SetText(*tblCreditos, "TIPLMLC", kind.at(2).toString());
            tblCreditos->fieldByName(QStringLiteral("PZMDMLC"))->setAsInteger(FMaxDias);
        };
        // Refuses a term while it is being typed. creditLineBeforePost makes the same check again
        // on the whole line.
        d.fieldByName(QStringLiteral("PZMDMLC"))->onValidate = [this](data::Field& f) {
            const QString error = CustomerRules::CreditTermError(f.asInteger(), FMaxDias);
            if (!error.isEmpty()) {
                Dialogs::error(error);
                throw data::OperationAborted();
            }
        };
        d.fieldByName(QStringLiteral("VRCPMLC"))->onValidate = [this](data::Field& f) {
            // An edit left without a figure is no limit of zero: the
            // required-field check speaks for it when the line is saved.
            const QVariant limit = m_credCli && m_credCli->limitLeftEmpty() ? QVariant() : f.value();
            const QString error = CustomerRules::CreditLimitError(limit, gParams.ValueDecimals);
            if (!error.isEmpty()) {
                Dialogs::error(error);
                throw data::OperationAborted();
            }
        };
    };
}

void TfmCliente::rememberKindTerm()
{
    // Restores the maximum term for a line that already has its kind. A kind with MAXDLIN 60 gives
    // 60; a line without a kind, or a kind or maximum that is not found, gives 0, the value a new
    // line starts with.
    const QString kind = PartnerFormKit::Text(*tblCreditos, "CDGOLIN");
    const QVariant max =
        kind.isEmpty() ? QVariant() : tblLineas->lookup(QStringLiteral("CDGOLIN"), kind, QStringLiteral("MAXDLIN"));
    FMaxDias = max.isNull() ? 0 : max.toInt();
}

void TfmCliente::creditLineBeforePost(data::Dataset& d)
{
    // Last gate for a credit line, whatever was checked while typing. The order is required
    // fields, missing limit, limit and term, then the key of a new line. Each failure throws, so
    // nothing below it runs.
    if (!ValidarRequeridos(d))
        throw data::OperationAborted();
    // The limit is a number, stored as 0 when never given: a line without a
    // limit is refused as the other required fields are.
    data::Field* limit = d.fieldByName(QStringLiteral("VRCPMLC"));
    if (limit->asFloat() == 0.0) {
        Dialogs::error(QStringLiteral("El Campo \"%1\" debe tener un valor").arg(limit->displayLabel().toUpper()));
        throw data::OperationAborted();
    }
    const QString limitError = CustomerRules::CreditLimitError(limit->value(), gParams.ValueDecimals);
    const QString termError =
        CustomerRules::CreditTermError(d.fieldByName(QStringLiteral("PZMDMLC"))->asInteger(), FMaxDias);
    if (!limitError.isEmpty() || !termError.isEmpty()) {
        // Both checks are made but one message is shown. When limit and term are both wrong, the
        // user reads about the limit first and about the term on the next try.
        Dialogs::error(limitError.isEmpty() ? termError : limitError);
        throw data::OperationAborted();
    }
    if (d.state() == data::DatasetState::Insert && !ValidarLlave(d))
        throw data::OperationAborted();
    // Stamped only after the checks have passed, so a refused line keeps its former date and user.
    // Each later save moves both, while FCHAMLC keeps the date the line was given.
    d.fieldByName(QStringLiteral("FCHRMLC"))->setAsDate(QDate::currentDate());
    PartnerFormKit::SetText(d, "USERMLC", gParams.UserName);
    // Rounding follows the checks. Done earlier, it could hide extra decimals from
    // CreditLimitError, which judges the amount with ValueDecimals.
    RoundFloatFields(d, SessionPostingContext());
}

void TfmCliente::openContactDialog()
{
    // The dialog is opened by afterInsert and afterEdit, and the same events may fire again while
    // it is open. The flag keeps a second dialog from being stacked on the first.
    if (FDialogOpen)
        return;
    FDialogOpen = true;
    // Lowers the flag on each way out, also when the dialog throws. It is declared before the
    // dialog and therefore destroyed after it, so the flag falls once the dialog is gone.
    struct Closed
    {
        TfmCliente* form;
        ~Closed() { form->FDialogOpen = false; }
    } closed{this};
    TfmContacto dialog(dialogOwner(this), dtsContactos, dtsTitulos);
    dialog.exec();
}

void TfmCliente::openCreditDialog()
{
    // Shares the flag with openContactDialog, so a contact dialog and a credit dialog are not open
    // at the same time either.
    if (FDialogOpen)
        return;
    FDialogOpen = true;
    TfmCredCli dialog(dialogOwner(this), dtsCreditos, dtsLineas);
    // Lets the check on VRCPMLC ask the open dialog whether its amount was left empty.
    m_credCli = &dialog;
    // Declared after the dialog and so destroyed before it: m_credCli is null again before the
    // object it points to goes away. Swapping the two declarations would leave the pointer
    // dangling while the dialog is being destroyed.
    struct Closed
    {
        TfmCliente* form;
        ~Closed()
        {
            form->FDialogOpen = false;
            form->m_credCli = nullptr;
        }
    } closed{this};
    dialog.exec();
}

} // namespace zav
