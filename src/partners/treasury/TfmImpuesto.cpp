/*
 * Keeps the additional concepts of one kind of document, all stored together in TBLIMPTO. The
 * protected constructor takes the kind, which filters the table, is stamped on new rows and is
 * handed to the report, so one class serves several windows. The side and the calculation base are
 * plain radio buttons without a binding: a click handler writes the field, and showChoices sets
 * the buttons from the row after each click and each data change. FormCreate opens the account
 * tables around the base form's start and attaches the field rules.
 */
#include "partners/treasury/TfmImpuesto.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TOLMNumDBEdit.h"
#include "partners/treasury/TRptConcAdi.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kConceptCode = QStringLiteral("CDGOIMP");
const QString kConceptAccount = QStringLiteral("CDGOCTA");
const QString kConceptOnVat = QStringLiteral("FIVAIMP");
const QString kConceptSide = QStringLiteral("DBCRIMP");

} // namespace

const QString TfmImpuesto::kPercentMessage =
    QStringLiteral("El valor del porcentaje debe estar entre cero (0) y cien (100)");

// Both ends pass: 0 and 100 are accepted, -0.01 and 100.01 are not. A value that is not a number
// fails both comparisons and is refused too.
bool TfmImpuesto::PercentAccepted(double percent)
{
    return percent >= 0 && percent <= 100;
}

// One nullable boolean holds three choices. Item 2 gives an empty QVariant, which BaseItemOf reads
// back as 2; the default branch gives the same for any number other than 0 and 1.
QVariant TfmImpuesto::BaseValueOf(int item)
{
    switch (item) {
    case 0:
        return true;
    case 1:
        return false;
    default:
        return {};
    }
}

int TfmImpuesto::BaseItemOf(const QVariant& stored)
{
    // Null has to be tested first: toBool turns a null into false, and the third choice would then
    // show as the second.
    if (stored.isNull())
        return 2;
    return stored.toBool() ? 0 : 1;
}

// The position of each caption is its meaning: the click handler passes the index to BaseValueOf,
// so the texts cannot be reordered without changing what is stored.
TfmImpuesto::TfmImpuesto(QWidget* owner)
    : TfmImpuesto(owner, QStringLiteral("R"), QStringLiteral("Conceptos Adicionales - Recibo de Caja"),
                  {QStringLiteral("Valor del IVA"), QStringLiteral("Valor del Documento(Antes de IVA)"),
                   QStringLiteral("Valor Total del Documento")})
{
    setObjectName(QStringLiteral("fmImpuesto"));
}

TfmImpuesto::TfmImpuesto(QWidget* owner, const QString& kind, const QString& caption, const QStringList& baseItems)
    : TfmMaestroSimple(owner), FKind(kind)
{
    setWindowTitle(caption);
    tblMaestro->setTableName(QStringLiteral("TBLIMPTO"));
    tblMaestro->setIndexName(kConceptCode);
    tblMaestro->setTag(1);
    // The table holds the concepts of every kind of document: the window
    // shows and keeps its own.
    tblMaestro->setFilter(QStringLiteral("TIPOIMP = :kind"), {{QStringLiteral("kind"), kind}});
    // Rows of other kinds stay out of sight, so a new row has to carry this window's kind in
    // TIPOIMP to remain visible; tblMaestroNewRecord sets it.
    tblMaestro->setFiltered(true);

    // Only detail accounts without interface: a concept's posting must not
    // open a customer's, supplier's or item's document of its own.
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), kConceptAccount);
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceNone)}});
    tblCuentas->setFiltered(true);
    // A second, unfiltered table on the same accounts: a concept whose account no longer meets the
    // filter of tblCuentas still shows its name.
    m_names = makeTable(QStringLiteral("tblNombreCuenta"), QStringLiteral("TBLKONCB"), kConceptAccount);
    // NombreCuenta is not stored in TBLIMPTO: its value is found by matching the row's CDGOCTA in
    // m_names and reading NOMBCTA there.
    tblMaestro->addLookupField(QStringLiteral("NombreCuenta"), data::FieldType::Character, 32, kConceptAccount, m_names,
                               kConceptAccount, QStringLiteral("NOMBCTA"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    using MasterFormKit::AddEdit;
    edtCodigo = AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, kConceptCode, QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtDescripcion = AddEdit(form, QStringLiteral("DESCRIPCION"), dtsMaestro, QStringLiteral("DESCIMP"),
                             QStringLiteral("edtDescripcion"));

    edtCuenta = ui::bind<ui::DBEdit>(dtsMaestro, kConceptAccount, QStringLiteral("edtCuenta"));
    BtnCuenta = new QPushButton(QStringLiteral("..."), tbsDatos);
    BtnCuenta->setObjectName(QStringLiteral("BtnCuenta"));
    BtnCuenta->setToolTip(QStringLiteral("Buscar Cuenta"));
    BtnCuenta->setFocusPolicy(Qt::NoFocus);
    BtnCuenta->setMaximumWidth(30);
    // The account's name, looked up: it follows the code as it is typed or
    // chosen.
    auto* accountName =
        ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NombreCuenta"), QStringLiteral("edtNombreCuenta"), tbsDatos);
    // The name is a result of the code, so it can be neither typed into nor reached with Tab.
    accountName->setControlReadOnly(true);
    accountName->setFocusPolicy(Qt::NoFocus);
    edtNombreCuenta = accountName;
    auto* accountRow = new QWidget(tbsDatos);
    auto* accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(edtCuenta, 1);
    accountLayout->addWidget(BtnCuenta);
    accountLayout->addWidget(edtNombreCuenta, 2);
    form->addRow(QStringLiteral("CUENTA"), accountRow);

    edtPorcentaje =
        ui::bind<TOLMNumDBEdit>(dtsMaestro, QStringLiteral("PORCIMP"), QStringLiteral("edtPorcentaje"), tbsDatos);
    // The number of decimals is left open, in step with the tag set in FormCreate that keeps
    // percentages unrounded.
    edtPorcentaje->setDecimals(TOLMNumDBEdit::kAnyDecimals);
    form->addRow(QStringLiteral("PORCENTAJE"), edtPorcentaje);

    rgNaturaleza = new QGroupBox(QStringLiteral("Naturaleza del concepto"), tbsDatos);
    rgNaturaleza->setObjectName(QStringLiteral("rgNaturaleza"));
    auto* sides = new QHBoxLayout(rgNaturaleza);
    rbDebito = new QRadioButton(QStringLiteral("DEBITO"), rgNaturaleza);
    rbDebito->setObjectName(QStringLiteral("rbDebito"));
    rbCredito = new QRadioButton(QStringLiteral("CREDITO"), rgNaturaleza);
    rbCredito->setObjectName(QStringLiteral("rbCredito"));
    sides->addWidget(rbDebito);
    sides->addWidget(rbCredito);
    form->addRow(rgNaturaleza);
    // Qt emits clicked for the user's action and not for setChecked, so showChoices can set these
    // buttons without writing the row again.
    connect(rbDebito, &QRadioButton::clicked, this,
            [this] { runCommand([this] { rgNaturalezaClick(QStringLiteral("D")); }); });
    connect(rbCredito, &QRadioButton::clicked, this,
            [this] { runCommand([this] { rgNaturalezaClick(QStringLiteral("C")); }); });

    chkPorItem = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("ITEMIMP"), QStringLiteral("chkPorItem"),
                                          QStringLiteral("Se puede aplicar por cada item del documento"), tbsDatos);
    form->addRow(chkPorItem);
    chkRecaudos = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("ITEMRCDO"), QStringLiteral("chkRecaudos"),
                                           QStringLiteral("Afecta los Recaudos y Comisiones"), tbsDatos);
    form->addRow(chkRecaudos);

    rgBase = new QGroupBox(QStringLiteral("Calcular Tomando como base: "), tbsDatos);
    rgBase->setObjectName(QStringLiteral("rgBase"));
    auto* bases = new QVBoxLayout(rgBase);
    // A descendant decides how many buttons there are. Each lambda captures its own copy of i, so
    // button 1 keeps reporting 1 after the loop has moved on.
    for (int i = 0; i < baseItems.size(); ++i) {
        auto* item = new QRadioButton(baseItems[i], rgBase);
        item->setObjectName(QStringLiteral("rbBase%1").arg(i));
        bases->addWidget(item);
        rbBase << item;
        connect(item, &QRadioButton::clicked, this, [this, i] { runCommand([this, i] { rgBaseClick(i); }); });
    }
    form->addRow(rgBase);

    connect(BtnCuenta, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCuentaClick(); }); });
    // F4 reaches the search whether or not the button is visible, which is why BtnCuentaClick
    // tests the editing state itself.
    MasterFormKit::OnF4(edtCuenta, [this] { runCommand([this] { BtnCuentaClick(); }); });

    dbgMaestro->setColumns({MasterFormKit::Column(kConceptCode, QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("DESCIMP"), QStringLiteral("DESCRIPCION")),
                            MasterFormKit::Column(kConceptAccount, QStringLiteral("CUENTA")),
                            MasterFormKit::Column(QStringLiteral("PORCIMP"), QStringLiteral("PORCENTAJE"))});
}

TfmImpuesto::~TfmImpuesto() = default;

void TfmImpuesto::FormCreate()
{
    // The names are opened ahead of the base form's start, so the lookup field has its source
    // ready when the main table is put to work.
    OpenTableOrAbort(*m_names);
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblCuentas);
    const std::pair<const char*, const char*> required[] = {
        {"CDGOIMP", "CODIGO"}, {"DESCIMP", "DESCRIPCION"}, {"CDGOCTA", "CUENTA"}};
    for (auto [name, label] : required) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromLatin1(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    tblMaestro->fieldByName(QStringLiteral("PORCIMP"))->setDisplayLabel(QStringLiteral("PORCENTAJE"));
    data::Field* account = tblMaestro->fieldByName(kConceptAccount);
    // The code is looked up in the filtered accounts, not in m_names: the wider table serves only
    // to display a name.
    account->setLookupDataSet(tblCuentas);
    account->setLookupKeyFields(kConceptAccount);
    // Percentages are kept as typed, not rounded with the amounts: a rate of
    // 0,414 % must not become 0,41 %.
    for (const char* name : {"PORCIMP", "PIVAIMP"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setTag(1);
    // An empty percentage passes, since only a value can be out of range. For 150 the message
    // appears and the exception abandons the change.
    tblMaestro->fieldByName(QStringLiteral("PORCIMP"))->onValidate = [](data::Field& f) {
        if (!f.isNull() && !PercentAccepted(f.asFloat())) {
            Dialogs::error(kPercentMessage);
            throw data::OperationAborted();
        }
    };
    showChoices();
}

// Sets the side and base buttons from the row, or clears them all when there is no row. It only
// reads the table, so it may be called in any state once the controls exist.
void TfmImpuesto::showChoices()
{
    // rgBase is null until late in the constructor, so a data change arriving earlier finds no
    // buttons to set and leaves.
    if (!rgBase)
        return;
    // A row being inserted into an empty table counts as present; a closed table does not, and its
    // fields are not read.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const QString side = hasRow ? tblMaestro->fieldByName(kConceptSide)->asString().trimmed() : QString();
    // A group with nothing to show has none of its buttons checked, which
    // a plain exclusive group would not allow.
    for (QRadioButton* b : {rbDebito, rbCredito})
        b->setAutoExclusive(false);
    rbDebito->setChecked(side == QLatin1String("D"));
    rbCredito->setChecked(side == QLatin1String("C"));
    // Exclusivity must be back on before the user clicks again, or both sides could be checked
    // together.
    for (QRadioButton* b : {rbDebito, rbCredito})
        b->setAutoExclusive(true);

    // Without a row the item is -1, which matches no button. A null FIVAIMP gives 2, so in a
    // window offering only two bases no button is checked.
    const int item = hasRow ? BaseItemOf(tblMaestro->fieldByName(kConceptOnVat)->value()) : -1;
    for (int i = 0; i < rbBase.size(); ++i) {
        rbBase[i]->setAutoExclusive(false);
        rbBase[i]->setChecked(i == item);
        rbBase[i]->setAutoExclusive(true);
    }
}

void TfmImpuesto::dtsMaestroDataChange()
{
    // The base form handles the change first, then the buttons follow the row that has become
    // current.
    TfmMaestroSimple::dtsMaestroDataChange();
    showChoices();
}

void TfmImpuesto::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // The button is tested because this can be called before the constructor has created it.
    if (BtnCuenta)
        BtnCuenta->setVisible(tblMaestro->isEditing());
}

void TfmImpuesto::rgBaseClick(int item)
{
    // The base is held to a stricter condition than the side: it also stays fixed when the code of
    // the row is read-only.
    if (tblMaestro->isEditing() && !tblMaestro->fieldByName(kConceptCode)->readOnly())
        tblMaestro->fieldByName(kConceptOnVat)->setValue(BaseValueOf(item));
    // Qt has already checked the clicked button, so this call is needed even when nothing was
    // written: it returns the group to the stored value.
    showChoices();
}

void TfmImpuesto::rgNaturalezaClick(const QString& side)
{
    if (tblMaestro->isEditing())
        tblMaestro->fieldByName(kConceptSide)->setAsString(side);
    // Outside editing the click changes no data, and this puts the mark back on the side the row
    // holds.
    showChoices();
}

void TfmImpuesto::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    dataset.fieldByName(kConceptSide)->setAsString(QStringLiteral("D"));
    // A false FIVAIMP is itself a choice: BaseItemOf turns it into 1, so a new row starts on the
    // second base.
    for (const char* flag : {"FIVAIMP", "RETFIMP", "ITEMIMP"})
        dataset.fieldByName(QString::fromLatin1(flag))->setAsBoolean(false);
    // The kind must match the filter of the main table, or the saved row would disappear from this
    // window.
    dataset.fieldByName(QStringLiteral("TIPOIMP"))->setAsString(FKind);
    dataset.fieldByName(QStringLiteral("USERIMP"))->setAsString(gParams.UserName);
    edtCodigo->setFocus();
}

void TfmImpuesto::BtnCuentaClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Accounts created or changed since the last search are read before the list is offered.
    tblCuentas->refresh();
    MasterFormKit::PickAccountInto(*tblCuentas, *tblMaestro, kConceptAccount);
}

void TfmImpuesto::tbtImprimirClick()
{
    // The report gets this window's kind and title, so descendants print their own concepts
    // without redefining the method.
    TRptConcAdi::Preview(FKind, windowTitle());
}

} // namespace zav
