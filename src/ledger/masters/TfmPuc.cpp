/*
 * Edits the chart of accounts in TBLKONCB, with a form over tblMaestro beside a tree of the same
 * accounts. Moving in the tree relocates tblMaestro, and moving tblMaestro reselects the tree
 * node; FTreeSyncing and FTreeLoading keep the two from answering each other. Handlers installed
 * by hookFields fill or clear dependent fields as values change, and tblMaestroBeforePost checks
 * the finished record against AccountRules. FormCreate has to follow the constructor, since it
 * opens tables, hooks the fields and loads the tree. A post or a delete reloads the tree through
 * RefreshOutline.
 */
#include "ledger/masters/TfmPuc.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TTreeDataOutline.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/masters/TrptCuenta.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

namespace {

// Null while dmGlobal does not exist. Callers test the result and then leave out the checks that
// read the tables.
data::Connection* local()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

// Digits and editing keys only reach the code edit.
class CodeKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        // Arrow keys and the like carry no text, so the loop finds nothing to refuse and they
        // pass. One refused character swallows the whole key press: returning true stops the event
        // before the edit sees it.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        for (QChar c : typed)
            if (!AccountRules::IsCodeCharAllowed(c))
                return true;
        return false;
    }
};

// Adds the caption the outline shows: code, two spaces, name. An account 1105 named Caja gives
// "1105  Caja".
void addCodNom(data::Table& table)
{
    table.addCalculatedField(QStringLiteral("CodNom"), data::FieldType::Character, 45);
    table.onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CodNom"))
            ->setAsString(d.fieldByName(QStringLiteral("CDGOCTA"))->asString() + QStringLiteral("  ") +
                          d.fieldByName(QStringLiteral("NOMBCTA"))->asString());
    };
}

// Picks the item whose text begins with the code, the last one if several do. An empty code must
// skip the loop, because every text starts with the empty string; the index then stays -1 and the
// combo shows no choice.
void selectItemStartingWith(QComboBox* combo, const QString& code)
{
    int found = -1;
    for (int i = 0; i < combo->count() && !code.isEmpty(); ++i)
        if (combo->itemText(i).startsWith(code))
            found = i;
    combo->setCurrentIndex(found);
}

} // namespace

TfmPuc::TfmPuc(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmPuc"));
    setWindowTitle(QStringLiteral("Mantenimiento de Cuentas Contables"));
    tblMaestro->setTableName(QStringLiteral("TBLKONCB"));
    tblMaestro->setIndexName(QStringLiteral("CDGOCTA"));
    tblMaestro->setTag(1);
    addCodNom(*tblMaestro);

    tblCuentaPadre = makeTable(QString());
    tblCuentaDetalle = makeTable(QString());
    Tblkontc = makeTable(QString());
    tblArbol = makeTable(QString());
    // Each has its own cursor over the accounts, so picking a parent or loading the tree leaves
    // the row in the form where it is.
    for (data::Table* t : {tblCuentaPadre, tblCuentaDetalle, tblArbol}) {
        t->setTableName(QStringLiteral("TBLKONCB"));
        t->setIndexName(QStringLiteral("CDGOCTA"));
    }
    // Parents are drawn from general accounts and closing accounts from detail ones; FormCreate
    // ties these two filtered tables to DEPDCTA and CIERCTA as lookups.
    tblCuentaPadre->setFilter(QStringLiteral("TIPOCTA = 'G'"));
    tblCuentaPadre->setFiltered(true);
    tblCuentaDetalle->setFilter(QStringLiteral("TIPOCTA = 'D'"));
    tblCuentaDetalle->setFiltered(true);
    Tblkontc->setTableName(QStringLiteral("TBLKONTC"));
    Tblkontc->setIndexName(QStringLiteral("NIT"));
    tblArbol->setReadOnly(true);
    addCodNom(*tblArbol);
    m_treeSource = makeSource(tblArbol);
    buildPanels();
    tbtBuscar->setToolTip(QStringLiteral("Buscar Cuenta"));
    tbtImprimir->setToolTip(QStringLiteral("Imprimir Plan Cuentas"));
}

void TfmPuc::buildPanels()
{
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Plan de Cuentas"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Listado"));
    auto* split = new QHBoxLayout(tbsDatos);
    TdoDirectorio = new TTreeDataOutline(tbsDatos);
    TdoDirectorio->setObjectName(QStringLiteral("TdoDirectorio"));
    TdoDirectorio->setLookupIDField(QStringLiteral("CDGOCTA"));
    TdoDirectorio->setLookupParentIDField(QStringLiteral("DEPDCTA"));
    TdoDirectorio->setLookupDescriptionField(QStringLiteral("CodNom"));
    // The tree keeps its items until RefreshOutline calls loadItems, after the table has been
    // reopened.
    TdoDirectorio->setLookupAutorefresh(false);
    TdoDirectorio->setLookupDataSource(m_treeSource);
    // The record follows the outline however its current node moves: a
    // click, or the arrow keys. (Only a click used to move it, so the keys
    // could show one account while the form held, and deleted, another.)
    connect(TdoDirectorio, &QTreeWidget::currentItemChanged, this, [this] { runCommand([this] { outlineClicked(); }); });
    split->addWidget(TdoDirectorio, 1);

    auto* panel = new QWidget(tbsDatos);
    auto* form = new QFormLayout(panel);
    split->addWidget(panel, 2);
    using MasterFormKit::AddEdit;
    EdtCDGOCTA = AddEdit(form, QStringLiteral("&Código de la cuenta"), dtsMaestro, QStringLiteral("CDGOCTA"),
                         QStringLiteral("EdtCDGOCTA"));
    // Owned by the edit, so the filter is deleted with it.
    EdtCDGOCTA->installEventFilter(new CodeKeyFilter(EdtCDGOCTA));
    EdtNOMBCTA = AddEdit(form, QStringLiteral("&Nombre de la cuenta"), dtsMaestro, QStringLiteral("NOMBCTA"),
                         QStringLiteral("EdtNOMBCTA"));

    // Radio buttons exclude each other within one parent widget, so each pair gets its own box;
    // otherwise choosing Débito would clear the account type. The two buttons go back to the
    // caller through the reference parameters.
    auto radioGroup = [&](const QString& name, const QString& title, QRadioButton*& a, const QString& textA,
                          QRadioButton*& b, const QString& textB) {
        auto* box = new QGroupBox(title, panel);
        box->setObjectName(name);
        auto* l = new QHBoxLayout(box);
        a = new QRadioButton(textA, box);
        b = new QRadioButton(textB, box);
        l->addWidget(a);
        l->addWidget(b);
        form->addRow(box);
        return box;
    };
    RGTIPOCTA = radioGroup(QStringLiteral("RGTIPOCTA"), QStringLiteral("Tipo de cuenta"), rbGeneral,
                           QStringLiteral("General"), rbDetalle, QStringLiteral("Detalle"));
    EdtNIVECTA =
        AddEdit(form, QStringLiteral("Ni&vel"), dtsMaestro, QStringLiteral("NIVECTA"), QStringLiteral("EdtNIVECTA"));
    // Neither this combo nor the interface one is bound to a field: showCombos sets them from the
    // record, and the activated handlers below write the user's choice back.
    CBxCFINCTA = new QComboBox(panel);
    CBxCFINCTA->setObjectName(QStringLiteral("CBxCFINCTA"));
    CBxCFINCTA->addItems(AccountRules::ClassItems());
    form->addRow(QStringLiteral("Clase de cuenta"), CBxCFINCTA);

    auto withButton = [&](const QString& label, const QString& field, const QString& editName, ui::DBEdit*& edit,
                          QPushButton*& button, const QString& buttonName) {
        auto* row = new QWidget(panel);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        edit = ui::bind<ui::DBEdit>(dtsMaestro, field, editName, row);
        button = new QPushButton(QStringLiteral("..."), row);
        button->setObjectName(buttonName);
        l->addWidget(edit, 1);
        l->addWidget(button);
        form->addRow(label, row);
    };
    withButton(QStringLiteral("&Dependiente de la cuenta"), QStringLiteral("DEPDCTA"), QStringLiteral("EdtDEPDCTA"),
               EdtDEPDCTA, BtnDEPDCTA, QStringLiteral("BtnDEPDCTA"));
    RGNATUCTA = radioGroup(QStringLiteral("RGNATUCTA"), QStringLiteral("Naturaleza"), rbDebito,
                           QStringLiteral("Débito"), rbCredito, QStringLiteral("Crédito"));
    withButton(QStringLiteral("Cuenta de cie&rre"), QStringLiteral("CIERCTA"), QStringLiteral("EdtCIERCTA"), EdtCIERCTA,
               BtnCIERCTA, QStringLiteral("BtnCIERCTA"));
    // Left empty here, as its items depend on gParams; FormCreate fills it.
    CBxIFSECTA = new QComboBox(panel);
    CBxIFSECTA->setObjectName(QStringLiteral("CBxIFSECTA"));
    form->addRow(QStringLiteral("&Tipo de interfase"), CBxIFSECTA);
    withButton(QStringLiteral("Tercero de Cierre"), QStringLiteral("CIERTER"), QStringLiteral("EdtCIERTER"), EdtCIERTER,
               BtnCIERTER, QStringLiteral("BtnCIERTER"));

    auto check = [&](const QString& name, const QString& text, const QString& field) {
        auto* c = ui::bind<ui::DBCheckBox>(dtsMaestro, field, name, text, panel);
        form->addRow(c);
        return c;
    };
    CBxPAGTCTA = check(QStringLiteral("CBxPAGTCTA"), QStringLiteral("&Pagos a terceros"), QStringLiteral("PAGTCTA"));
    CBxAGPTCTA = check(QStringLiteral("CBxAGPTCTA"), QStringLiteral("Maneja A&nálisis"), QStringLiteral("AGPTCTA"));
    CBxIFCCTO = check(QStringLiteral("CBxIFCCTO"), QStringLiteral("Afecta Centros de Costo"), QStringLiteral("IFCCTO"));
    // The widget is CBxCIANTA but its field is CIANCTA, the name hookFields uses.
    CBxCIANTA = check(QStringLiteral("CBxCIANTA"), QStringLiteral("Cierra Saldos Terceros"), QStringLiteral("CIANCTA"));
    CBxTIBACTA = check(QStringLiteral("CBxTIBACTA"), QStringLiteral("Maneja Bancos"), QStringLiteral("TIBACTA"));
    CBxCIANCTO =
        check(QStringLiteral("CBxCIANCTO"), QStringLiteral("Cierra Saldos Centros Costo"), QStringLiteral("CIANCTO"));
    CBxPRESUPUEST =
        check(QStringLiteral("CBxPRESUPUEST"), QStringLiteral("Maneja Presupuesto"), QStringLiteral("PRESUPUEST"));

    // The clicked signal comes from the user and not from the setChecked calls in showCombos, so
    // showing a record does not write to it. A click outside editing has already moved the dot,
    // and showCombos puts it back to what the record holds.
    auto onPick = [this](QRadioButton* button, const QString& field, const QString& value) {
        connect(button, &QRadioButton::clicked, this, [this, field, value] {
            runCommand([this, field, value] {
                if (tblMaestro->isEditing())
                    setField(field, value);
                else
                    showCombos();
            });
        });
    };
    onPick(rbGeneral, QStringLiteral("TIPOCTA"), QStringLiteral("G"));
    onPick(rbDetalle, QStringLiteral("TIPOCTA"), QStringLiteral("D"));
    onPick(rbDebito, QStringLiteral("NATUCTA"), QStringLiteral("D"));
    onPick(rbCredito, QStringLiteral("NATUCTA"), QStringLiteral("C"));
    for (const auto& entry : {std::pair{CBxCFINCTA, "CFINCTA"}, std::pair{CBxIFSECTA, "IFSECTA"}}) {
        QComboBox* combo = entry.first;
        const char* field = entry.second;
        // Like clicked, activated is not sent when code sets the index. The field keeps the first
        // character of the item, which is enough for selectItemStartingWith to find it again: a
        // stored 0 selects the text that begins with 0.
        connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
            runCommand([this, combo, field, index] {
                if (tblMaestro->isEditing() && index >= 0)
                    setField(QString::fromLatin1(field), combo->itemText(index).left(1));
                else
                    showCombos();
            });
        });
    }
    // The search buttons are reached by F4 in their edits: Enter walks the
    // typed fields alone.
    for (QPushButton* b : {BtnDEPDCTA, BtnCIERCTA, BtnCIERTER})
        b->setFocusPolicy(Qt::NoFocus);
    connect(BtnDEPDCTA, &QPushButton::clicked, this, [this] { runCommand([this] { BtnDEPDCTAClick(); }); });
    connect(BtnCIERCTA, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCIERCTAClick(); }); });
    connect(BtnCIERTER, &QPushButton::clicked, this, [this] { runCommand([this] { BtnCIERTERClick(); }); });
    // F4 stands in for the button, so it obeys the same visibility. This button is hidden while
    // the code is locked or nothing is being edited; applyControls hides the other two on general
    // accounts.
    MasterFormKit::OnF4(EdtDEPDCTA, [this] {
        if (BtnDEPDCTA->isVisible())
            runCommand([this] { BtnDEPDCTAClick(); });
    });
    MasterFormKit::OnF4(EdtCIERCTA, [this] {
        if (BtnCIERCTA->isVisible())
            runCommand([this] { BtnCIERCTAClick(); });
    });
    MasterFormKit::OnF4(EdtCIERTER, [this] {
        if (BtnCIERTER->isVisible())
            runCommand([this] { BtnCIERTERClick(); });
    });

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("NOMBCTA"), QStringLiteral("Nombre")),
                            MasterFormKit::Column(QStringLiteral("TIPOCTA"), QStringLiteral("Tipo")),
                            MasterFormKit::Column(QStringLiteral("NIVECTA"), QStringLiteral("Nivel"))});
}

void TfmPuc::FormCreate()
{
    // Stays true to the end, so that record changes fired while the tables open do not reach for a
    // tree that is not loaded yet.
    FTreeLoading = true;
    // Filled before the base FormCreate, so that showCombos can already match the first record it
    // has to show.
    CBxIFSECTA->clear();
    CBxIFSECTA->addItems(AccountRules::InterfaceItems(gParams.ShowReceivables, gParams.ShowPayables, gParams.ShowInventory));
    OpenTableOrAbort(*tblArbol);
    TfmMaestroSimple::FormCreate();
    // Comes after the base call so that handlers already on the fields by then are chained and not
    // lost.
    hookFields();
    OpenTableOrAbort(*tblCuentaPadre);
    const std::pair<const char*, const char*> required[] = {{"CDGOCTA", "Código de la Cuenta"},
                                                            {"NOMBCTA", "Nombre de la cuenta"},
                                                            {"NIVECTA", "NIvel de la Cuenta"},
                                                            {"TIPOCTA", "Tipo de Cuenta"}};
    for (auto [name, label] : required) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        // The labels hold accents, such as the ó of Código, hence fromUtf8 here and fromLatin1 for
        // the field names.
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    // A deleted account leaves the outline at once, and the outline goes to
    // the account the form shows next.
    tblMaestro->afterDelete = [this](data::Dataset&) { RefreshOutline(); };
    data::Field* parent = tblMaestro->fieldByName(QStringLiteral("DEPDCTA"));
    parent->setDisplayLabel(QStringLiteral("Cuenta Padre"));
    parent->setLookupDataSet(tblCuentaPadre);
    parent->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    data::Field* closing = tblMaestro->fieldByName(QStringLiteral("CIERCTA"));
    closing->setDisplayLabel(QStringLiteral("Cuenta de cierre"));
    closing->setLookupDataSet(tblCuentaDetalle);
    closing->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    // RefreshOutline puts FTreeLoading back to the true it found, so its own syncOutline does
    // nothing here. The call after the flag is cleared is the one that selects the current
    // account.
    RefreshOutline();
    FTreeLoading = false;
    syncOutline();
}

void TfmPuc::FormShow()
{
    TfmMaestroSimple::FormShow();
    FTreeLoading = false;
}

void TfmPuc::hookFields()
{
    // Each handler may set other fields; those settings must not run the
    // handlers again.
    auto guarded = [this](const char* name, std::function<void(data::Field&)> body) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        // The handler already on the field still runs first, even on nested changes. The new body
        // runs for the outermost change alone: when NIVECTA clears DEPDCTA, the DEPDCTA body is
        // skipped.
        auto previous = f->onChange;
        f->onChange = [this, previous, body](data::Field& field) {
            if (previous)
                previous(field);
            if (m_inFieldChange)
                return;
            m_inFieldChange = true;
            // A body may throw to refuse a value, as the one for CIERCTA does. Without the reset
            // the flag would stay true and later changes would skip their bodies.
            try {
                body(field);
            } catch (...) {
                m_inFieldChange = false;
                throw;
            }
            m_inFieldChange = false;
            // The body may have changed fields shown by the unbound combos and radio buttons,
            // which do not follow the record by themselves.
            showCombos();
        };
    };
    guarded("NIVECTA", [this](data::Field& f) {
        // Keeps the level between 1 and kMaxLevel: 0 or -2 becomes 1, and anything above the
        // maximum becomes the maximum. The assignment inside the call corrects the local copy too,
        // so the test for the top level sees the final value.
        int level = f.asInteger();
        if (level > AccountRules::kMaxLevel)
            f.setAsInteger(level = AccountRules::kMaxLevel);
        else if (level <= 0)
            f.setAsInteger(level = 1);
        const bool top = level == 1;
        // A level 1 account has no parent, and its class restarts at 0 for the user to choose.
        // Further down the parent edit opens and the class combo closes, because the class then
        // comes from the parent.
        if (top) {
            setField(QStringLiteral("DEPDCTA"), QString());
            setField(QStringLiteral("CFINCTA"), QStringLiteral("0"));
        }
        CBxCFINCTA->setEnabled(top);
        EdtDEPDCTA->setEnabled(!top);
        BtnDEPDCTA->setEnabled(!top);
    });
    guarded("DEPDCTA", [this](data::Field& f) {
        // Clearing the parent, or naming one that is not among the general accounts, leaves level
        // and class as they were.
        if (f.asString().isEmpty() || tblCuentaPadre->isEmpty())
            return;
        // ValidarIntegridad left tblCuentaPadre on the parent's row.
        if (tblCuentaPadre->fieldByName(QStringLiteral("CDGOCTA"))->asString() != f.asString() &&
            !tblCuentaPadre->locate(QStringLiteral("CDGOCTA"), f.asString()))
            return;
        // The account sits one level below its parent and takes its class: a parent at level 2
        // with class 1 gives level 3 and class 1.
        setField(QStringLiteral("NIVECTA"), tblCuentaPadre->fieldByName(QStringLiteral("NIVECTA"))->asInteger() + 1);
        setField(QStringLiteral("CFINCTA"), tblCuentaPadre->fieldByName(QStringLiteral("CFINCTA"))->asString());
        CBxCFINCTA->setEnabled(false);
    });
    guarded("TIPOCTA", [this](data::Field& f) {
        const bool detail = f.asString() == QLatin1String("D");
        // A general account carries no closing account and no interface, so values left from its
        // time as a detail account are removed.
        if (!detail) {
            setField(QStringLiteral("CIERCTA"), QString());
            setField(QStringLiteral("IFSECTA"), QString(kInterfaceNone));
        }
        applyControls(detail);
        // applyControls does not touch the class combo, so it is set here from the level.
        CBxCFINCTA->setEnabled(tblMaestro->fieldByName(QStringLiteral("NIVECTA"))->asInteger() == 1);
    });
    guarded("CIERCTA", [this](data::Field& f) {
        // Account 3605 cannot close into 3605. While the code is still blank there is nothing to
        // compare, and the value is accepted.
        const QString code = text(QStringLiteral("CDGOCTA"));
        if (!code.isEmpty() && f.asString() == code) {
            Dialogs::error(QStringLiteral("Cuenta de cierre no puede ser la misma"));
            throw data::OperationAborted();
        }
    });
    guarded("IFSECTA", [this](data::Field& f) {
        // Choosing an interface switches the bank flag off.
        if (f.asString() != kInterfaceNone)
            setField(QStringLiteral("TIBACTA"), false);
    });
    guarded("CIANCTA", [this](data::Field& f) {
        // CIANCTA depends on PAGTCTA from both sides: it is refused here while PAGTCTA is off, and
        // the PAGTCTA handler clears it when that flag goes off.
        if (f.asBoolean() && !tblMaestro->fieldByName(QStringLiteral("PAGTCTA"))->asBoolean()) {
            Dialogs::warning(QStringLiteral(
                "Esta opción se puede activar unicamente para las cuentas que afectan pagos a Terceros"));
            f.setAsBoolean(false);
        }
    });
    guarded("PAGTCTA", [this](data::Field& f) {
        if (!f.asBoolean())
            setField(QStringLiteral("CIANCTA"), false);
    });
}

void TfmPuc::setField(const QString& name, const QVariant& value)
{
    tblMaestro->fieldByName(name)->setValue(value);
}

// Trimmed, so that blanks around a stored value do not upset comparisons with one-letter codes
// such as D.
QString TfmPuc::text(const QString& name) const
{
    return tblMaestro->fieldByName(name)->asString().trimmed();
}

AccountFlags TfmPuc::flagsOfRecord() const
{
    AccountFlags flags;
    flags.thirdParty = tblMaestro->fieldByName(QStringLiteral("PAGTCTA"))->asBoolean();
    flags.analysis = tblMaestro->fieldByName(QStringLiteral("AGPTCTA"))->asBoolean();
    flags.costCentre = tblMaestro->fieldByName(QStringLiteral("IFCCTO"))->asBoolean();
    flags.interfaceType = text(QStringLiteral("IFSECTA"));
    // A blank interface counts as none, so a blank field and one holding kInterfaceNone give the
    // same flags to FlagChangeError.
    if (flags.interfaceType.isEmpty())
        flags.interfaceType = kInterfaceNone;
    return flags;
}

// Opens or closes the controls by the type passed in, not the one in the record: the post and
// cancel handlers pass true whatever the account is. The class combo is left to the callers.
void TfmPuc::applyControls(bool detail)
{
    const QString code = tblMaestro->active() && !tblMaestro->isEmpty() ? text(QStringLiteral("CDGOCTA")) : QString();
    // Without a connection or a code the account counts as having no movements, and the four flag
    // controls below stay open.
    const bool movements = local() && !code.isEmpty() && AccountRules::HasMovements(*local(), code);
    const int level = tblMaestro->active() ? tblMaestro->fieldByName(QStringLiteral("NIVECTA"))->asInteger() : 1;
    // A detail account, or one below level 1, can have a parent.
    EdtDEPDCTA->setEnabled(detail || level > 1);
    BtnDEPDCTA->setEnabled(detail || level > 1);
    for (QWidget* w : std::initializer_list<QWidget*>{CBxPAGTCTA, CBxIFSECTA, CBxIFCCTO, CBxAGPTCTA})
        w->setEnabled(!movements);
    for (QWidget* w : std::initializer_list<QWidget*>{EdtCIERCTA, BtnCIERCTA, BtnCIERTER, CBxCIANTA, CBxTIBACTA})
        w->setEnabled(detail);
    BtnCIERCTA->setVisible(detail);
    BtnCIERTER->setVisible(detail);
}

void TfmPuc::showCombos()
{
    // An empty table has nothing to show unless its first record is being inserted, hence the
    // second test.
    if (!tblMaestro->active() || (tblMaestro->isEmpty() && !tblMaestro->isEditing()))
        return;
    selectItemStartingWith(CBxCFINCTA, text(QStringLiteral("CFINCTA")));
    selectItemStartingWith(CBxIFSECTA, text(QStringLiteral("IFSECTA")));
    const QString type = text(QStringLiteral("TIPOCTA"));
    rbGeneral->setChecked(type == QLatin1String("G"));
    rbDetalle->setChecked(type == QLatin1String("D"));
    const QString nature = text(QStringLiteral("NATUCTA"));
    rbDebito->setChecked(nature == QLatin1String("D"));
    rbCredito->setChecked(nature == QLatin1String("C"));
}

void TfmPuc::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    // A notice that comes before buildPanels finds no outline, and none of the controls used
    // below.
    if (!TdoDirectorio)
        return;
    const bool editing = tblMaestro->isEditing();
    // A referenced account has a read-only code, and the parent button and both radio groups
    // follow that lock. Outside editing the groups stay enabled, as a click there is undone by the
    // onPick handlers.
    const bool codeEditable = editing && !tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->readOnly();
    CBxCFINCTA->setEditable(false);
    CBxIFSECTA->setEditable(false);
    BtnDEPDCTA->setVisible(codeEditable);
    RGTIPOCTA->setEnabled(!editing || codeEditable);
    RGNATUCTA->setEnabled(!editing || codeEditable);
    showCombos();
    if (!editing)
        syncOutline();
}

// Brings tblArbol, the tree selection and the status bar to the account in the form. An account
// the tree does not hold, such as one posted since the last loadItems, leaves the selection and
// the status text as they were.
void TfmPuc::syncOutline()
{
    if (FTreeLoading || !tblMaestro->active() || tblMaestro->isEditing() || tblMaestro->isEmpty() ||
        TdoDirectorio->topLevelItemCount() == 0)
        return;
    const QString code = tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    tblArbol->locate(QStringLiteral("CDGOCTA"), code);
    if (TdoDirectorio->selectedId() != code && TdoDirectorio->hasId(code)) {
        // Moving the selection fires currentItemChanged and so outlineClicked; the flag makes that
        // call return at once instead of relocating tblMaestro. The node being left is folded
        // before the new one is opened.
        FTreeSyncing = true;
        if (QTreeWidgetItem* current = TdoDirectorio->currentItem())
            current->setExpanded(false);
        TdoDirectorio->selectById(code);
        if (QTreeWidgetItem* current = TdoDirectorio->currentItem())
            current->setExpanded(true);
    }
    if (TdoDirectorio->selectedId() == code) {
        FTreeSyncing = false;
        if (auto* panel = StatusBar->findChild<QLabel*>(QStringLiteral("StatusPanel1")))
            panel->setText(TdoDirectorio->pathOf(code));
    }
    FTreeSyncing = false;
}

void TfmPuc::outlineClicked()
{
    if (FTreeSyncing || FTreeLoading || !tblMaestro->active())
        return;
    const QString id = TdoDirectorio->selectedId();
    const QString code = tblMaestro->isEmpty() ? QString() : tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    // Nothing is selected, or the form already shows this account.
    if (id.isEmpty() || id == code)
        return;
    if (tblMaestro->isEditing()) {
        // The account being edited stays in the form, and the outline on it.
        FTreeSyncing = true;
        // A new account may have a code the tree does not know yet; the outline then stays where
        // the user moved it.
        if (TdoDirectorio->hasId(code))
            TdoDirectorio->selectById(code);
        FTreeSyncing = false;
        return;
    }
    // The move changes the record, and dtsMaestroDataChange then calls syncOutline to unfold the
    // node and show its path.
    tblMaestro->locate(QStringLiteral("CDGOCTA"), id);
}

void TfmPuc::RefreshOutline()
{
    HourglassCursor hourglass;
    // Remembered and put back, not simply cleared, because FormCreate calls this while it is still
    // loading.
    const bool wasLoading = FTreeLoading;
    FTreeLoading = true;
    // Reopened so that loadItems reads the accounts as they stand after a post or a delete.
    if (tblArbol->active())
        tblArbol->close();
    OpenTableOrAbort(*tblArbol);
    TdoDirectorio->loadItems();
    FTreeLoading = wasLoading;
    syncOutline();
}

void TfmPuc::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // Holds the handler bodies back while the defaults go in, as they would react to a half-filled
    // record: TIPOCTA, for one, would already call applyControls.
    m_inFieldChange = true;
    setField(QStringLiteral("CFINCTA"), QStringLiteral("0"));
    setField(QStringLiteral("NIVECTA"), 1);
    setField(QStringLiteral("TIPOCTA"), QStringLiteral("G"));
    setField(QStringLiteral("NATUCTA"), QStringLiteral("D"));
    setField(QStringLiteral("IFSECTA"), QString(kInterfaceNone));
    for (const char* f : {"AGPTCTA", "PAGTCTA", "IFCCTO", "ACFXCTA", "CIANCTA", "TIBACTA"})
        setField(QString::fromLatin1(f), false);
    setField(QStringLiteral("FEAPCTA"), QDate::currentDate());
    setField(QStringLiteral("USERCTA"), gParams.UserName);
    m_inFieldChange = false;
    // Taken after the defaults, so the snapshot describes the new record and not the one shown
    // before.
    m_storedFlags = flagsOfRecord();
    m_hadMovements = false;
    applyControls(false);
    // A new account starts at level 1, where the class is the user's choice.
    CBxCFINCTA->setEnabled(true);
    EdtCDGOCTA->setFocus();
}

void TfmPuc::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // A referenced account keeps its place in the tree: only its name and
    // closing account may change.
    const bool keyLocked = tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->readOnly();
    // Set both ways, so an account whose code is free gets these fields open again.
    for (const char* f : {"NIVECTA", "TIPOCTA", "DEPDCTA", "IFSECTA", "CFINCTA"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setReadOnly(keyLocked);
    // Snapshot from before the user changes anything; tblMaestroBeforePost sets it against the
    // flags at posting time.
    m_storedFlags = flagsOfRecord();
    const bool detail = text(QStringLiteral("TIPOCTA")) == QLatin1String("D");
    applyControls(detail);
    // The class can be chosen on a general account at level 1 alone.
    CBxCFINCTA->setEnabled(!detail && tblMaestro->fieldByName(QStringLiteral("NIVECTA"))->asInteger() == 1);
}

void TfmPuc::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    if (!local())
        return;
    // The rules work on a copy. Nothing is written to the record here until the checks have
    // passed, so a refusal leaves the fields as they were typed.
    AccountDraft draft;
    draft.code = text(QStringLiteral("CDGOCTA"));
    draft.level = tblMaestro->fieldByName(QStringLiteral("NIVECTA"))->asInteger();
    draft.type = text(QStringLiteral("TIPOCTA"));
    draft.parent = text(QStringLiteral("DEPDCTA"));
    draft.accountClass = text(QStringLiteral("CFINCTA"));
    // Has to run before PostError and LevelOneClassError, which judge the draft with its parent
    // resolved.
    AccountRules::ResolveParent(*local(), draft);
    QString error = AccountRules::PostError(draft);
    if (!error.isEmpty()) {
        Dialogs::error(error);
        throw data::OperationAborted();
    }
    error = AccountRules::LevelOneClassError(*local(), draft);
    if (!error.isEmpty()) {
        Dialogs::warning(error);
        throw data::OperationAborted();
    }
    // The window disables these flags on an account with movements; the
    // check here also holds when the movements came in meanwhile.
    if (dataset.state() == data::DatasetState::Edit) {
        error = AccountRules::FlagChangeError(*local(), draft.code, m_storedFlags, flagsOfRecord());
        if (!error.isEmpty()) {
            Dialogs::error(error);
            throw data::OperationAborted();
        }
    }
    // The rules may have settled another class in the draft, and it reaches the table only if it
    // is copied back before the post.
    if (text(QStringLiteral("CFINCTA")) != draft.accountClass)
        setField(QStringLiteral("CFINCTA"), draft.accountClass);
    // The next opening reads the general accounts afresh; BtnDEPDCTAClick reopens the table when
    // it finds it closed.
    tblCuentaPadre->close();
}

void TfmPuc::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // Lifts the locks that belonged to the account just edited, so that they do not carry over to
    // the next one.
    for (data::Field* f : tblMaestro->fields())
        f->setReadOnly(false);
    // True whatever the type: tblMaestroNewRecord and tblMaestroBeforeEdit set the controls again
    // before the next change.
    applyControls(true);
    CBxCFINCTA->setEnabled(true);
    // Refreshed before the outline, because RefreshOutline ends by selecting the account on which
    // tblMaestro stands.
    tblMaestro->refresh();
    RefreshOutline();
}

// Releases the same locks as a post, but nothing was written, so neither the table nor the tree is
// reloaded.
void TfmPuc::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    for (data::Field* f : tblMaestro->fields())
        f->setReadOnly(false);
    applyControls(true);
    CBxCFINCTA->setEnabled(true);
}

void TfmPuc::BtnDEPDCTAClick()
{
    if (!tblCuentaPadre->active())
        OpenTableOrAbort(*tblCuentaPadre);
    // A new DEPDCTA runs its field handler, which then sets the level and class from the chosen
    // parent.
    MasterFormKit::PickAccountInto(*tblCuentaPadre, *tblMaestro, QStringLiteral("DEPDCTA"));
}

void TfmPuc::BtnCIERCTAClick()
{
    // FormCreate does not open this table, so the first search may have to.
    if (!tblCuentaDetalle->active())
        OpenTableOrAbort(*tblCuentaDetalle);
    MasterFormKit::PickAccountInto(*tblCuentaDetalle, *tblMaestro, QStringLiteral("CIERCTA"));
}

void TfmPuc::BtnCIERTERClick()
{
    if (!Tblkontc->active())
        OpenTableOrAbort(*Tblkontc);
    // Lists NITBTCR and BENETCR under the captions TERCERO and NOMBRE, and takes NITBTCR from the
    // chosen row into CIERTER.
    MasterFormKit::PickInto(*Tblkontc, {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                            {QStringLiteral("TERCERO"), QStringLiteral("NOMBRE")},
                            QStringLiteral("Seleccione un Tercero"), *tblMaestro, QStringLiteral("CIERTER"),
                            QStringLiteral("NITBTCR"));
}

void TfmPuc::PrintChart(bool byCode)
{
    (new TrptCuenta(byCode))->previewAndFree();
}

void TfmPuc::tbtImprimirClick()
{
    // A preview that is already open is brought forward, and no second one is made.
    if (ActivatePreviewIfOpen(QStringLiteral("Plan de Cuentas")))
        return;
    // The ledger report options window asks the order when it is part of
    // the program; otherwise the order is asked here.
    if (IsWindowClassRegistered(QStringLiteral("TfmOpcReporte"))) {
        // Window and method are reached by name, so no header of that window is needed. If the
        // window cannot be created, or has no SetReportKind that takes an int, the code goes on to
        // ask here; deleting a null pointer does nothing.
        QWidget* options = CreateWindowOfClass(QStringLiteral("TfmOpcReporte"), this);
        if (options && QMetaObject::invokeMethod(options, "SetReportKind", Q_ARG(int, 0)))
            return;
        delete options;
    }
    // Answer 1 stands for Código, the first choice; any other value returned prints by name.
    const int order = MasterFormKit::AskListingOrder(QStringLiteral("Código"), QStringLiteral("Nombre"));
    PrintChart(order == 1);
}

} // namespace zav
