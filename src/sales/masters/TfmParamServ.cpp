/*
 * Sets up the data-entry window over TBLCFAEF and keeps its tax controls in step with the current
 * row. The constructor names the tables, adds the lookup fields and builds the controls;
 * FormCreate then opens the tables and attaches labels and the account check to the master's
 * fields. After that the row of tblMaestro is the shared state: radio clicks and the two pickers
 * write into its fields, and showTaxClass redraws the class buttons and the VAT group from it.
 * Saving passes through tblMaestroBeforePost, where a refusal from ServiceInvoice::PrepareConcept
 * stops the post.
 */
#include "sales/masters/TfmParamServ.h"

#include "frame/core/DocumentCodes.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TOLMNumDBEdit.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "sales/masters/TrptParamServicios.h"
#include "sales/rules/ServiceInvoice.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace zav {

namespace {

const QString kServCode = QStringLiteral("CONCCFE");
const QString kServAccount = QStringLiteral("CNTACFE");
const QString kServTaxClass = QStringLiteral("TMERMIN");
// The same field name serves on both sides: it is the concept's VAT code in TBLCFAEF and the key
// of TBLPAIVA, so lookups and picker pass it twice.
const QString kServVatCode = QStringLiteral("CDGOIVA");
const QString kServVatPercent = QStringLiteral("PIVACFE");
// Belongs to the chart table TBLKONCB; the concept holds the chosen account under kServAccount
// instead.
const QString kServChartAccount = QStringLiteral("CDGOCTA");

// The classes in the order of the radio group's items.
const QString& serviceClassOfItem(int item)
{
    // The index is not checked here, so callers must pass 0 to 2. The array is static because a
    // reference into it is returned and has to outlive the call.
    static const QString classes[] = {ServiceInvoice::kTaxed, ServiceInvoice::kExempt, ServiceInvoice::kExcluded};
    return classes[item];
}

} // namespace

TfmParamServ::TfmParamServ(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmParamServ"));
    setWindowTitle(QString::fromUtf8("Parámetros Servicios"));
    tblMaestro->setTableName(QStringLiteral("TBLCFAEF"));
    tblMaestro->setIndexName(kServCode);
    tblMaestro->setTag(1);

    // A concept's value posts straight to its account: only detail
    // accounts that open no customer's or supplier's document.
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), kServChartAccount);
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceNone)}});
    tblCuentas->setFiltered(true);
    // The picker and the lookups get separate table objects over TBLPAIVA. btnParivaClick reads
    // the percent from the row where tblParIva was left, so a lookup moving m_vatNames must not
    // disturb that position.
    tblParIva = makeTable(QStringLiteral("tblParIva"), QStringLiteral("TBLPAIVA"), kServVatCode);
    m_vatNames = makeTable(QStringLiteral("tblNombreIva"), QStringLiteral("TBLPAIVA"), kServVatCode);
    // NombPaiva and PorcIva follow the row's VAT code and serve for display. The percent stored
    // with the concept is a different field, PIVACFE, which btnParivaClick fills.
    tblMaestro->addLookupField(QStringLiteral("NombPaiva"), data::FieldType::Character, 30, kServVatCode, m_vatNames,
                               kServVatCode, QStringLiteral("NOMBIVA"));
    tblMaestro->addLookupField(QStringLiteral("PorcIva"), data::FieldType::Double, 0, kServVatCode, m_vatNames, kServVatCode,
                               QStringLiteral("PORCIVA"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo = AddEdit(form, QString::fromUtf8("Código"), dtsMaestro, kServCode, QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtDescripcion = AddEdit(form, QString::fromUtf8("Descripción"), dtsMaestro, QStringLiteral("DESCCFE"),
                             QStringLiteral("edtDescripcion"));

    edtCuenta = ui::bind<ui::DBEdit>(dtsMaestro, kServAccount, QStringLiteral("edtCuenta"));
    BtnCuenta = new QPushButton(QStringLiteral("..."), tbsDatos);
    BtnCuenta->setObjectName(QStringLiteral("BtnCuenta"));
    BtnCuenta->setToolTip(QStringLiteral("Buscar Cuenta"));
    // Without focus of its own, the button leaves the caret in the account box when clicked; from
    // the keyboard the same picker is reached with F4.
    BtnCuenta->setFocusPolicy(Qt::NoFocus);
    BtnCuenta->setMaximumWidth(30);
    auto* accountRow = new QWidget(tbsDatos);
    auto* accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(edtCuenta, 1);
    accountLayout->addWidget(BtnCuenta);
    form->addRow(QStringLiteral("Cuenta"), accountRow);

    edtValor = ui::bind<TOLMNumDBEdit>(dtsMaestro, QStringLiteral("VALOR"), QStringLiteral("edtValor"), tbsDatos);
    form->addRow(QStringLiteral("Valor"), edtValor);

    rgImpuesto = new QGroupBox(QStringLiteral(" Impuesto a las Ventas "), tbsDatos);
    rgImpuesto->setObjectName(QStringLiteral("rgImpuesto"));
    auto* classes = new QHBoxLayout(rgImpuesto);
    const char* items[] = {"Gravado", "Exento", "Excluido"};
    // The caption order has to match serviceClassOfItem, since the position is the only link
    // between a button and its class. For example, i = 1 creates "Exento", and its click stores
    // ServiceInvoice::kExempt.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(items[i]), rgImpuesto);
        b->setObjectName(QStringLiteral("rbImpuesto%1").arg(i));
        classes->addWidget(b);
        rbImpuesto << b;
        // The clicked signal answers the user but not setChecked, so showTaxClass can set the
        // buttons without coming back through rgImpuestoClick. The index is captured by value
        // because i is gone when the click arrives.
        connect(b, &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { rgImpuestoClick(i); }); });
    }
    form->addRow(rgImpuesto);

    grpIva = new QGroupBox(QString::fromUtf8("Parámetro de IVA"), tbsDatos);
    grpIva->setObjectName(QStringLiteral("grpIva"));
    auto* vat = new QFormLayout(grpIva);
    edtCdgoIva = ui::bind<ui::DBEdit>(dtsMaestro, kServVatCode, QStringLiteral("edtCdgoIva"), grpIva);
    btnPariva = new QPushButton(QStringLiteral("..."), grpIva);
    btnPariva->setObjectName(QStringLiteral("btnPariva"));
    btnPariva->setToolTip(QString::fromUtf8("Seleccione un Parámetro de IVA"));
    btnPariva->setFocusPolicy(Qt::NoFocus);
    btnPariva->setMaximumWidth(30);
    edtNombPaiva = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombPaiva"), QStringLiteral("edtNombPaiva"), grpIva);
    edtPorcIva = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("PorcIva"), QStringLiteral("edtPorcIva"), grpIva);
    for (ui::DBEdit* shown : {edtNombPaiva, edtPorcIva}) {
        shown->setControlReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
    }
    auto* codeRow = new QWidget(grpIva);
    auto* codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(edtCdgoIva, 1);
    codeLayout->addWidget(btnPariva);
    codeLayout->addWidget(edtNombPaiva, 3);
    vat->addRow(QStringLiteral("Porcentaje IVA"), codeRow);
    vat->addRow(QString(), edtPorcIva);
    form->addRow(grpIva);
    // The parameter is chosen, never typed: its percent comes with it.
    edtCdgoIva->setControlReadOnly(true);

    connect(BtnCuenta, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCuentaClick(); }); });
    // F4 obeys the button's visibility, which UpdateControlStates ties to edit mode, so the key
    // offers nothing that the mouse could not.
    MasterFormKit::OnF4(edtCuenta, [this] {
        if (BtnCuenta->isVisible())
            runCommand([this] { BtnCuentaClick(); });
    });
    connect(btnPariva, &QPushButton::clicked, this, [this] { runCommand([this] { btnParivaClick(); }); });
    // This button shows only for a taxed row being edited, so F4 is ignored for the other classes
    // as well as while browsing.
    MasterFormKit::OnF4(edtCdgoIva, [this] {
        if (btnPariva->isVisible())
            runCommand([this] { btnParivaClick(); });
    });

    dbgMaestro->setColumns({MasterFormKit::Column(kServCode, QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCCFE"), QStringLiteral("DESCRIPCION")),
                            MasterFormKit::Column(kServAccount, QStringLiteral("CUENTA"))});
}

void TfmParamServ::FormCreate()
{
    // The lookup source is opened ahead of the base FormCreate so that NombPaiva and PorcIva have
    // a table to read once the master's rows are in use.
    OpenTableOrAbort(*m_vatNames);
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblCuentas);
    OpenTableOrAbort(*tblParIva);
    const std::pair<const char*, const char*> required[] = {
        {"CONCCFE", "CODIGO"}, {"DESCCFE", "DESCRIPCION"}, {"CNTACFE", "CUENTA"}};
    for (auto [name, label] : required) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    tblMaestro->fieldByName(QStringLiteral("VALOR"))->setCurrency(true);
    // A percent is kept as its parameter holds it, not rounded as an amount.
    tblMaestro->fieldByName(kServVatPercent)->setTag(1);
    // The filter on tblCuentas limits what the picker offers, but an account can also be typed, so
    // the field itself is checked. An empty value passes this check, which lets the box be
    // cleared; a refused account shows its message first and then aborts the assignment by
    // exception.
    tblMaestro->fieldByName(kServAccount)->onValidate = [](data::Field& f) {
        if (f.asString().trimmed().isEmpty())
            return;
        if (!ServiceInvoice::ConceptAccountAccepted(*dmGlobal->AdsLocal(), f.asString())) {
            Dialogs::error(ServiceInvoice::kAccountMessage);
            throw data::OperationAborted();
        }
    };
    showTaxClass();
}

// Derives the whole state of the tax controls from the row, so it can be called at any time and as
// often as needed. grpIva stays null until the constructor creates it, and a notification arriving
// before then is ignored.
void TfmParamServ::showTaxClass()
{
    if (!grpIva)
        return;
    // A first record being inserted counts as a row even if the table is still empty. The active
    // test comes first so that the fields of a closed table are not read.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const QString taxClass = hasRow ? tblMaestro->fieldByName(kServTaxClass)->asString().trimmed() : QString();
    for (int i = 0; i < rbImpuesto.size(); ++i) {
        // A row of no known class shows none of the items checked.
        rbImpuesto[i]->setAutoExclusive(false);
        // Qt does not let the checked button of an exclusive set be unchecked, hence the switch
        // off and on around this line. Going from taxed to exempt, button 0 gets false, button 1
        // true and button 2 false, each set explicitly.
        rbImpuesto[i]->setChecked(hasRow && taxClass == serviceClassOfItem(i));
        rbImpuesto[i]->setAutoExclusive(true);
        rbImpuesto[i]->setEnabled(tblMaestro->isEditing());
    }
    const bool taxed = hasRow && taxClass == ServiceInvoice::kTaxed;
    grpIva->setVisible(taxed);
    // The VAT group stays visible while browsing a taxed concept, but its picker needs edit mode
    // too.
    btnPariva->setVisible(taxed && tblMaestro->isEditing());
}

void TfmParamServ::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    showTaxClass();
}

// Entering or leaving edit mode changes what may be clicked without necessarily changing the row,
// so the tax controls are redrawn here as well as on data changes. The null test covers calls made
// before the constructor has created the button.
void TfmParamServ::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    if (BtnCuenta)
        BtnCuenta->setVisible(tblMaestro->isEditing());
    showTaxClass();
}

// Stores the class only in edit mode and for a valid item. The redraw runs in either case: it
// shows or hides the VAT group at once after a change, and returns the buttons to the stored class
// if nothing was written.
void TfmParamServ::rgImpuestoClick(int item)
{
    if (tblMaestro->isEditing() && item >= 0 && item < rbImpuesto.size())
        tblMaestro->fieldByName(kServTaxClass)->setAsString(serviceClassOfItem(item));
    showTaxClass();
}

void TfmParamServ::BtnCuentaClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Refreshed before the list is shown, so that accounts changed since the window opened are
    // taken into account.
    tblCuentas->refresh();
    MasterFormKit::PickInto(*tblCuentas, {kServChartAccount, QStringLiteral("NOMBCTA")},
                            {QString::fromUtf8("Código"), QStringLiteral("Cuenta")},
                            QStringLiteral("Seleccione una cuenta"), *tblMaestro, kServAccount, kServChartAccount);
}

void TfmParamServ::btnParivaClick()
{
    if (!tblMaestro->isEditing())
        return;
    tblParIva->refresh();
    // The percent is copied only when PickInto reports a choice, so a dismissed list leaves it as
    // it was. Picking a parameter whose PORCIVA is 19 stores its code in CDGOIVA and 19 in
    // PIVACFE.
    if (MasterFormKit::PickInto(*tblParIva, {kServVatCode, QStringLiteral("NOMBIVA")},
                                {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                QString::fromUtf8("Seleccione un Parámetro de IVA"), *tblMaestro, kServVatCode, kServVatCode))
        tblMaestro->fieldByName(kServVatPercent)->setAsFloat(tblParIva->fieldByName(QStringLiteral("PORCIVA"))->asFloat());
}

// A new concept starts as exempt with a percent of zero, so the VAT group stays hidden until
// "Gravado" is chosen. The defaults are written after the base class has done its own setup.
void TfmParamServ::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    dataset.fieldByName(kServTaxClass)->setAsString(ServiceInvoice::kExempt);
    dataset.fieldByName(kServVatPercent)->setAsFloat(0);
    edtCodigo->setFocus();
}

void TfmParamServ::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // An empty answer means the concept may be saved; any other text is the reason shown to the
    // user. The exception is what prevents the post, as returning normally would let it go on.
    const QString refusal = ServiceInvoice::PrepareConcept(dataset);
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        throw data::OperationAborted();
    }
}

void TfmParamServ::tbtImprimirClick()
{
    TrptParamServicios::Print();
}

} // namespace zav
