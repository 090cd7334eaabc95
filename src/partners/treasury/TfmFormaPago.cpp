/*
 * Edits the payment means kept in TBLFPAGO on top of the simple master form. The constructor
 * builds the controls and sets up the tables, and FormCreate then opens the account list and
 * attaches the field rules. The state combo is not bound to its field: cbxEstadoActivated writes
 * ESTIPAG, its change handler applies the support-document rule, and showSupportControls brings
 * the combo and the dependent controls back in line with the row. PaymentMeanRules supplies the
 * states, the defaults of a new row and the check before saving.
 */
#include "partners/treasury/TfmFormaPago.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/rules/PaymentMeanRules.h"
#include "partners/treasury/TRptFormasPago.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace zav {

namespace {

data::Field* fieldOf(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

// Nothing is opened here: the tables only get their names, index and filter, so the field objects
// are not touched until FormCreate.
TfmFormaPago::TfmFormaPago(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmFormaPago"));
    setWindowTitle(QStringLiteral("Formas de Pago"));
    tblMaestro->setTableName(QStringLiteral("TBLFPAGO"));
    tblMaestro->setIndexName(QStringLiteral("CDGOPAG"));
    tblMaestro->setTag(1);

    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QStringLiteral("0")}});
    // The same filtered table serves the search button and the lookup set on CDGOCTA in
    // FormCreate, so a change to this filter changes both what is offered and what the field is
    // looked up against.
    tblCuentas->setFiltered(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo =
        AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOPAG"), QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtDescripcion = AddEdit(form, QStringLiteral("Descripción"), dtsMaestro, QStringLiteral("DESCPAG"),
                             QStringLiteral("edtDescripcion"));
    edtCuenta = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CDGOCTA"), QStringLiteral("edtCuenta"));
    // The search button is reached by F4 in the account, never by Enter.
    bbtCuenta = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtCuenta->setObjectName(QStringLiteral("bbtCuenta"));
    bbtCuenta->setFocusPolicy(Qt::NoFocus);
    bbtCuenta->setMaximumWidth(30);
    auto* accountRow = new QWidget(tbsDatos);
    auto* accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(edtCuenta, 1);
    accountLayout->addWidget(bbtCuenta);
    form->addRow(QStringLiteral("Cuenta Contable"), accountRow);

    cbxEstado = new QComboBox(tbsDatos);
    cbxEstado->setObjectName(QStringLiteral("cbxEstado"));
    const QStringList codes = PaymentMeanRules::StateCodes();
    const QStringList captions = PaymentMeanRules::StateCaptions();
    // Caption and code are paired by position, so both lists must keep the same order and the
    // captions must be at least as many as the codes. The code travels as item data, which is what
    // gets stored and searched for.
    for (qsizetype i = 0; i < codes.size(); ++i)
        cbxEstado->addItem(captions.at(i), codes.at(i));
    form->addRow(QStringLiteral("Estado del Documento"), cbxEstado);

    chkRequiereDocumento =
        ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("REQDPAG"), QStringLiteral("chkRequiereDocumento"),
                                 QStringLiteral("Requiere Documento Soporte"), tbsDatos);
    form->addRow(chkRequiereDocumento);
    chkPosfechado = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("POSFPAG"), QStringLiteral("chkPosfechado"),
                                             QStringLiteral("Documento Posfechado"), tbsDatos);
    form->addRow(chkPosfechado);
    lblDiasCanje = new QLabel(QStringLiteral("Dias Canje"), tbsDatos);
    lblDiasCanje->setObjectName(QStringLiteral("lblDiasCanje"));
    edtDiasCanje =
        ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("CNJEPAG"), QStringLiteral("edtDiasCanje"), tbsDatos);
    edtDiasCanje->setDecimals(0);
    form->addRow(lblDiasCanje, edtDiasCanje);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPAG"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCPAG"), QStringLiteral("DESCRIPCION"))});

    // F4 asks for the button's visibility, so the key obeys the conditions that
    // UpdateControlStates works out for the button and needs no test of its own.
    MasterFormKit::OnF4(edtCuenta, [this] {
        if (bbtCuenta->isVisible())
            runCommand([this] { bbtCuentaClick(); });
    });
    connect(bbtCuenta, &QPushButton::clicked, this, [this] { runCommand([this] { bbtCuentaClick(); }); });
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so
    // showSupportControls can move the combo without writing to the row.
    connect(cbxEstado, &QComboBox::activated, this,
            [this](int index) { runCommand([this, index] { cbxEstadoActivated(index); }); });
}

// The base form goes first, because the lines after it reach into the fields of the main table.
void TfmFormaPago::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    for (auto [name, label] : {std::pair{"CDGOPAG", "CODIGO"}, std::pair{"DESCPAG", "DESCRIPCION"},
                               std::pair{"CDGOCTA", "CUENTA CONTABLE"}}) {
        data::Field* f = fieldOf(*tblMaestro, name);
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    data::Field* account = fieldOf(*tblMaestro, "CDGOCTA");
    account->setLookupDataSet(tblCuentas);
    account->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    OpenTableOrAbort(*tblCuentas);

    // A state that needs the instrument's document in hand requires it at
    // once, and the boxes that depend on it follow every change at once.
    fieldOf(*tblMaestro, "ESTIPAG")->onChange = [this](data::Field&) {
        // Only a row being edited may have its fields adjusted. The controls below are refreshed
        // in either case, as they only show what the row holds.
        if (tblMaestro->isEditing())
            PaymentMeanRules::KeepSupportDocumentRule(*tblMaestro);
        showSupportControls();
    };
    fieldOf(*tblMaestro, "REQDPAG")->onChange = [this](data::Field&) { showSupportControls(); };
    // The earlier refreshes could run before the handlers and the account list were in place, so
    // the controls are worked out once more at the end.
    UpdateControlStates();
}

void TfmFormaPago::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // The pointer is null until the constructor reaches the button, so a call arriving before that
    // stops after the base form's part.
    if (!bbtCuenta)
        return;
    // The search writes into the account: it is offered only while the row
    // is edited and the account may be typed.
    const bool editing = tblMaestro->isEditing();
    bbtCuenta->setVisible(editing && !fieldOf(*tblMaestro, "CDGOCTA")->readOnly() && !edtCuenta->isControlReadOnly());
    showSupportControls();
}

void TfmFormaPago::showSupportControls()
{
    if (!cbxEstado)
        return;
    // A row counts as present while it is being inserted, even into an empty table. A closed
    // table, or an empty one merely browsed, has none, and its fields are then not read.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const QString state = hasRow ? fieldOf(*tblMaestro, "ESTIPAG")->asString().trimmed() : QString();
    const bool required = hasRow && fieldOf(*tblMaestro, "REQDPAG")->asBoolean();
    // Index -1 leaves the combo blank. findData also gives -1 for a code that is not among the
    // items, so an unknown state shows as blank and stays in the row unchanged.
    cbxEstado->setCurrentIndex(state.isEmpty() ? -1 : cbxEstado->findData(state));
    cbxEstado->setEnabled(tblMaestro->isEditing());
    // A row without a state leaves the box open to change, as the collected state does; any other
    // state locks it.
    chkRequiereDocumento->setControlReadOnly(!state.isEmpty() && state != PaymentMeanRules::kCollected);
    // Hiding touches only the controls: the values of POSFPAG and CNJEPAG stay in the row when the
    // support document stops being required.
    for (QWidget* w : std::initializer_list<QWidget*>{chkPosfechado, lblDiasCanje, edtDiasCanje})
        w->setVisible(required);
}

void TfmFormaPago::cbxEstadoActivated(int index)
{
    // The combo already displays the user's pick at this point, so a refused choice must be put
    // back to the state stored in the row.
    if (!tblMaestro->isEditing() || index < 0) {
        showSupportControls();
        return;
    }
    // No refresh is needed after this: the change handler set on ESTIPAG in FormCreate applies the
    // rule and updates the controls.
    fieldOf(*tblMaestro, "ESTIPAG")->setAsString(cbxEstado->itemData(index).toString());
}

void TfmFormaPago::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // The defaults come after the base form's handler, so where both set a field the value from
    // the rules stands.
    PaymentMeanRules::SetNewRowDefaults(dataset, gParams.UserName);
    edtCodigo->setFocus();
}

void TfmFormaPago::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    const QString refusal = PaymentMeanRules::CheckBeforePost(dataset);
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        edtDiasCanje->setFocus();
        // The exception is what stops the save. The message and the focus must come before it,
        // since nothing after the throw runs.
        throw data::OperationAborted();
    }
}

void TfmFormaPago::bbtCuentaClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Reads the accounts again so that the search also offers those added since the window opened.
    tblCuentas->refresh();
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, QStringLiteral("CDGOCTA"));
}

void TfmFormaPago::tbtImprimirClick()
{
    TRptFormasPago::Print();
}

} // namespace zav
