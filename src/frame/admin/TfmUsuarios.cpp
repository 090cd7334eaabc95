/*
 * Edits user accounts on three pages: data, menu rights and password. Rights are read from
 * OPCIONES into two hidden lists and the tree, changed there while the row is in edit, and written
 * back from the lists when the row is posted. Choosing a profile replaces them with the profile's
 * own. The password page either fills the field of a row being inserted or checks the current
 * password and posts the row itself. The kOversee user is treated apart: its rights page is
 * closed, its profile cannot be changed and it cannot be deleted.
 */
#include "frame/admin/TfmUsuarios.h"

#include "frame/core/GlobalConstants.h"
#include "frame/admin/UserAccountTables.h"
#include "frame/core/Parametros.h"
#include "frame/core/PasswordHash.h"
#include "frame/core/UserOptions.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/menu/MenuRightsTree.h"
#include "frame/core/RecordLocking.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

namespace {


} // namespace

// Builds the three pages and connects their signals last, so that filling the widgets here sets
// off no handler. The owner is kept because the tree of rights is built from it later, in
// FormCreate.
TfmUsuarios::TfmUsuarios(QWidget* owner) : TfmMaestroSimple(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("fmUsuarios"));
    setWindowTitle(QStringLiteral("Actualización de Cuentas de Usuario"));
    UserAccountTables::SetUpMasterTable(*tblMaestro, UserAccountTables::Row::User);
    // The profiles a user may belong to, by name.
    m_tblGrupos = UserAccountTables::RowsOf(UserAccountTables::Row::Profile);
    m_tblGrupos->setIndexName(QStringLiteral("USUARIO"));
    m_dsGrupos = new data::DataSource(m_tblGrupos.get(), this);
    m_tblEmpresas = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    m_tblEmpresas->setTableName(QStringLiteral("zavempre"));
    m_tblEmpresas->setIndexName(QStringLiteral("CODI_EMPRE"));
    m_dsEmpresas = new data::DataSource(m_tblEmpresas.get(), this);

    // Page "Datos".
    auto* datos = new QVBoxLayout(tbsDatos);
    auto* form = new QFormLayout;
    edtUsuario = new ui::DBEdit;
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setUpperCase(true);
    edtNombre = new ui::DBEdit;
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    form->addRow(QStringLiteral("Login : "), edtUsuario);
    form->addRow(QStringLiteral("Nombre Usuario : "), edtNombre);
    datos->addLayout(form);
    chkCruce = new ui::DBCheckBox(QStringLiteral("Puede Efectuar Cruce de Documentos"));
    chkCruce->setObjectName(QStringLiteral("chkCruce"));
    chkPowerl = new QCheckBox(QStringLiteral("Autoriza Facturación en Cartera"));
    chkPowerl->setObjectName(QStringLiteral("chkPowerl"));
    chkCosto = new QCheckBox(QStringLiteral("Puede ver el Costo en la Facturación"));
    chkCosto->setObjectName(QStringLiteral("chkCosto"));
    for (QWidget* w :
         {static_cast<QWidget*>(chkCruce), static_cast<QWidget*>(chkPowerl), static_cast<QWidget*>(chkCosto)})
        datos->addWidget(w);
    auto* grupo = new QGroupBox(QStringLiteral("Pertenece Al Grupo"));
    auto* grupoForm = new QFormLayout(grupo);
    cmbGrupo = new ui::DBLookupComboBox;
    cmbGrupo->setObjectName(QStringLiteral("cmbGrupo"));
    cmbGrupo->setListSource(m_dsGrupos);
    cmbGrupo->setKeyField(QStringLiteral("USUARIO"));
    cmbGrupo->setListField(QStringLiteral("NOMUSR"));
    grupoForm->addRow(QStringLiteral("Grupo :"), cmbGrupo);
    datos->addWidget(grupo);
    auto* empresas = new QGroupBox(QStringLiteral("Puede Modificar las Empresas"));
    auto* empresasLayout = new QVBoxLayout(empresas);
    // The object names and the bound fields count from 1 while the array counts from 0:
    // cmbEmpresa[0] is "cmbEmpresa1" on FAMILI1, and cmbEmpresa[5] is "cmbEmpresa6" on FAMILI6.
    for (int i = 0; i < 6; ++i) {
        cmbEmpresa[i] = new ui::DBLookupComboBox;
        cmbEmpresa[i]->setObjectName(QStringLiteral("cmbEmpresa%1").arg(i + 1));
        cmbEmpresa[i]->setListSource(m_dsEmpresas);
        cmbEmpresa[i]->setKeyField(QStringLiteral("CODI_EMPRE"));
        cmbEmpresa[i]->setListField(QStringLiteral("EMPRESA"));
        empresasLayout->addWidget(cmbEmpresa[i]);
    }
    datos->addWidget(empresas);
    const std::pair<ui::DataAwareControl*, const char*> bound[] = {
        {edtUsuario, "USUARIO"}, {edtNombre, "NOMUSR"}, {chkCruce, "CRUCEDOC"}, {cmbGrupo, "GRUPO"}};
    for (auto [control, field] : bound) {
        control->setDataSource(dtsMaestro);
        control->setDataField(QString::fromLatin1(field));
    }
    for (int i = 0; i < 6; ++i) {
        cmbEmpresa[i]->setDataSource(dtsMaestro);
        cmbEmpresa[i]->setDataField(QStringLiteral("FAMILI%1").arg(i + 1));
    }

    // Page "Permisos Usuario".
    tbsPermisos = new QWidget;
    tbsPermisos->setObjectName(QStringLiteral("tbsPermisos"));
    auto* permisos = new QHBoxLayout(tbsPermisos);
    trvArbol = new QTreeWidget;
    trvArbol->setObjectName(QStringLiteral("trvArbol"));
    trvArbol->setHeaderHidden(true);
    permisos->addWidget(trvArbol, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel(QStringLiteral("Nivel de Acceso")));
    chkNivel = new QListWidget;
    chkNivel->setObjectName(QStringLiteral("chkNivel"));
    // The order of the captions matters: ShowNodeLevel and StoreSelectedLevel address these rows
    // by number, with insert at 0, modify at 1 and delete at 2.
    for (const char* caption : {"Insertar ", "Modificar ", "Eliminar ", "Anular"}) {
        auto* item = new QListWidgetItem(QString::fromUtf8(caption), chkNivel);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    side->addWidget(chkNivel);
    btnAdicionarTodos = new QPushButton(QStringLiteral("Adicionar Todos"));
    btnAdicionarTodos->setObjectName(QStringLiteral("btnAdicionarTodos"));
    btnEliminarTodos = new QPushButton(QStringLiteral("Eliminar Todos"));
    btnEliminarTodos->setObjectName(QStringLiteral("btnEliminarTodos"));
    side->addWidget(btnAdicionarTodos);
    side->addWidget(btnEliminarTodos);
    lstLista = new QListWidget;
    lstLista->setObjectName(QStringLiteral("lstLista"));
    lstPerfil = new QListWidget;
    lstPerfil->setObjectName(QStringLiteral("lstPerfil"));
    // These two lists are storage, not display: row i of lstPerfil is the level of the right named
    // in row i of lstLista. Whatever adds or removes a row in one must do the same in the other,
    // or levels pass to the wrong rights.
    lstLista->hide();
    lstPerfil->hide();
    side->addWidget(lstLista);
    side->addWidget(lstPerfil);
    permisos->addLayout(side, 1);
    pgcControl->insertTab(1, tbsPermisos, QStringLiteral("Permisos Usuario"));

    // Page "Cambiar Contraseña".
    tbsContrasena = new QWidget;
    tbsContrasena->setObjectName(QStringLiteral("tbsContrasena"));
    auto* clave = new QFormLayout(tbsContrasena);
    edtNombreClave = new QLineEdit;
    edtNombreClave->setObjectName(QStringLiteral("edtNombreClave"));
    edtNombreClave->setReadOnly(true);
    // Shown, never typed: the keys of the page start in the passwords.
    edtNombreClave->setFocusPolicy(Qt::NoFocus);
    edtActual = NewPasswordEdit("edtActual");
    edtNueva = NewPasswordEdit("edtNueva");
    edtConfirmar = NewPasswordEdit("edtConfirmar");
    clave->addRow(QStringLiteral("Usuario"), edtNombreClave);
    clave->addRow(QStringLiteral("Contraseña Actual"), edtActual);
    clave->addRow(QStringLiteral("Nueva Contraseña"), edtNueva);
    clave->addRow(QStringLiteral("Confirmar Contraseña"), edtConfirmar);
    btnActualizar = new QPushButton(QStringLiteral("Actualizar"));
    btnActualizar->setObjectName(QStringLiteral("btnActualizar"));
    btnActualizar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnActualizar);
    buttons->addWidget(btnCancelar);
    clave->addRow(buttons);
    pgcControl->insertTab(2, tbsContrasena, QStringLiteral("Cambiar Contraseña"));

    MenuRightsTree::onToggle(trvArbol, [this](QTreeWidgetItem* node) { ToggleNode(node); });
    // The signal brings the new and the previous item; only the new one is used, and it is null
    // when no item is current.
    connect(trvArbol, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) { ShowNodeLevel(node); });
    // itemChanged also fires when code sets a tick. Without the flag, ShowNodeLevel would set row
    // 0 and at once store a level made of the new row 0 and the old rows 1 and 2.
    connect(chkNivel, &QListWidget::itemChanged, this, [this] {
        if (!m_showingLevel)
            StoreSelectedLevel();
    });
    connect(btnAdicionarTodos, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(btnEliminarTodos, &QPushButton::clicked, this, [this] { RemoveAll(); });
    // clicked fires for the user's clicks but not for setChecked, so showPrivileges can set the
    // box without writing to the row.
    connect(chkPowerl, &QCheckBox::clicked, this, [this](bool checked) {
        if (rowEditing())
            tblMaestro->fieldByName(QStringLiteral("POWERL"))
                ->setAsString(checked ? QStringLiteral("T") : QStringLiteral("F"));
    });
    connect(chkCosto, &QCheckBox::clicked, this, [this](bool checked) {
        // The field is a number: ticking writes 1000, which showPrivileges reads as ticked because
        // it is at least 900, and unticking writes 0. A click outside an edit stores nothing, so
        // the box is set back to what the row says.
        if (rowEditing())
            tblMaestro->fieldByName(QStringLiteral("EXTENSION"))->setAsInteger(checked ? 1000 : 0);
        else
            showPrivileges();
    });
    connect(pgcControl, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    // Goes through runCommand, as the Enter key does in FormKeyDown, so both ways of confirming
    // behave alike.
    connect(btnActualizar, &QPushButton::clicked, this, [this] { runCommand([this] { ActualizarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { pgcControl->setCurrentWidget(tbsDatos); });
}

TfmUsuarios::~TfmUsuarios() = default;

// Completes the form once the base has prepared the table: field rules, the reaction to a new
// profile, the tree and the two lookup tables. The tree has to be built before the first
// LoadUserOptions, which marks its nodes.
void TfmUsuarios::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    UserAccountTables::RequireNameFields(*tblMaestro, QStringLiteral("LOGIN"), QStringLiteral("NOMBRE"));
    tblMaestro->fieldByName(QStringLiteral("GRUPO"))->setConstraintErrorMessage(QStringLiteral("R"));
    // Hangs on the field and not on the combo box, so it runs however GRUPO is changed;
    // groupChanged itself sorts out the changes that do not count.
    tblMaestro->fieldByName(QStringLiteral("GRUPO"))->onChange = [this](data::Field&) { groupChanged(); };
    buildMenuTree();
    OpenTableOrAbort(*m_tblGrupos);
    OpenTableOrAbort(*m_tblEmpresas);
    // The handler already set is kept and runs first, then the rights and privileges of the new
    // row are shown. It hears only later moves, so the current row is loaded by hand below.
    auto scrolled = tblMaestro->afterScroll;
    tblMaestro->afterScroll = [this, scrolled](data::Dataset& ds) {
        if (scrolled)
            scrolled(ds);
        LoadUserOptions();
        showPrivileges();
    };
    LoadUserOptions();
    showPrivileges();
}

void TfmUsuarios::buildMenuTree()
{
    MenuRightsTree::build(trvArbol, m_owner);
}

bool TfmUsuarios::rowEditing() const
{
    return tblMaestro->active() && tblMaestro->isEditing();
}

// Trims the log-in before comparing, so padding in the field does not hide the built-in user. With
// no open table or no row the answer is false.
bool TfmUsuarios::currentIsOversee() const
{
    return tblMaestro->active() && !tblMaestro->isEmpty() &&
           tblMaestro->fieldByName(QStringLiteral("USUARIO"))->asString().trimmed() == kOversee;
}

bool TfmUsuarios::isMarked(const QTreeWidgetItem* node) const
{
    return MenuRightsTree::isMarked(node);
}

QTreeWidgetItem* TfmUsuarios::nodeOf(const QString& name) const
{
    return MenuRightsTree::find(trvArbol, name);
}

// Rebuilds the hidden lists and the tree from OPCIONES, dropping changes not yet written to the
// field. With no row everything ends up empty. Callers use it after each move, post and cancel,
// and after a profile has put new rights in the field.
void TfmUsuarios::LoadUserOptions()
{
    // While this is set, groupChanged ignores changes of the profile.
    m_loading = true;
    lstLista->clear();
    lstPerfil->clear();
    bool ok = true;
    QList<UserOption> options;
    if (tblMaestro->active() && !tblMaestro->isEmpty())
        options = UserOptions::parse(tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->asString(), &ok);
    for (const UserOption& option : options) {
        lstLista->addItem(option.name);
        lstPerfil->addItem(QString(option.level));
    }
    // Every node is cleared first, since the options below can only add marks; the previous user's
    // rights would otherwise still show.
    MenuRightsTree::forEach(trvArbol, [](QTreeWidgetItem* node) {
        MenuRightsTree::setMarked(node, false);
        node->setExpanded(false);
    });
    for (const UserOption& option : options)
        MarkOptionInTree(option.name, option.level);
    m_loading = false;
    if (!ok)
        Dialogs::warning(UserOptions::badDefinitionMessage());
    // The selected node may have gained or lost its right or changed level, so the ticks beside
    // the tree are refreshed too.
    ShowNodeLevel(trvArbol->currentItem());
}

// A right whose menu item is not in this tree marks nothing, but its rows in the hidden lists
// remain and are saved again with the rest.
void TfmUsuarios::MarkOptionInTree(const QString& name, QChar level)
{
    if (QTreeWidgetItem* node = nodeOf(name)) {
        MenuRightsTree::setMarked(node, true);
        MenuRightsTree::setLevel(node, level);
    }
}

// Withdraws every marked right that forEach reaches from this node, from the tree and from both
// lists. It does not refresh the level ticks; ToggleNode and RemoveAll do that once at the end.
void TfmUsuarios::UncheckMenuTreeNode(QTreeWidgetItem* node)
{
    MenuRightsTree::forEach(node, [this](QTreeWidgetItem* n) {
        if (!isMarked(n))
            return;
        MenuRightsTree::setMarked(n, false);
        n->setExpanded(false);
        const QString name = MenuRightsTree::name(n);
        // Goes from the last row down because removing row 4 turns the old row 5 into row 4, which
        // an upward loop would miss. It does not stop at the first match, so a name listed twice
        // goes completely.
        for (int i = lstLista->count() - 1; i >= 0; --i) {
            if (lstLista->item(i)->text() == name) {
                delete lstLista->takeItem(i);
                // The same row leaves both lists to keep names and levels paired. takeItem hands
                // over ownership, so each item is deleted here.
                delete lstPerfil->takeItem(i);
            }
        }
    });
}

// Grants or withdraws a right, only while the row is in edit. Granting touches this node alone;
// withdrawing follows the walk of UncheckMenuTreeNode. The change lives in the widgets until the
// post writes it to OPCIONES.
void TfmUsuarios::ToggleNode(QTreeWidgetItem* node)
{
    if (!node || !rowEditing())
        return;
    if (isMarked(node)) {
        UncheckMenuTreeNode(node);
    } else {
        // A right granted anew starts with every access.
        MenuRightsTree::setMarked(node, true);
        MenuRightsTree::setLevel(node, QLatin1Char('0'));
        lstLista->addItem(MenuRightsTree::name(node));
        lstPerfil->addItem(QStringLiteral("0"));
    }
    ShowNodeLevel(node);
}

void TfmUsuarios::AddAll()
{
    if (!rowEditing())
        return;
    MenuRightsTree::forEach(trvArbol, [this](QTreeWidgetItem* node) {
        // A right the user already has keeps its own level; only the missing ones are added, with
        // level '0'.
        if (isMarked(node))
            return;
        MenuRightsTree::setMarked(node, true);
        MenuRightsTree::setLevel(node, QLatin1Char('0'));
        lstLista->addItem(MenuRightsTree::name(node));
        lstPerfil->addItem(QStringLiteral("0"));
    });
    ShowNodeLevel(trvArbol->currentItem());
}

void TfmUsuarios::RemoveAll()
{
    if (!rowEditing())
        return;
    // Starts at the top-level nodes and leaves the rest to the walk inside UncheckMenuTreeNode.
    for (int i = 0; i < trvArbol->topLevelItemCount(); ++i)
        UncheckMenuTreeNode(trvArbol->topLevelItem(i));
    trvArbol->collapseAll();
    ShowNodeLevel(trvArbol->currentItem());
}

// Turns the one-character level of a node into the ticks for insert, modify and delete. A node
// without the right shows all three unticked whatever level it carries, and the ticks can be
// changed only for a granted right of a row in edit.
void TfmUsuarios::ShowNodeLevel(QTreeWidgetItem* node)
{
    m_showingLevel = true;
    const QChar level = MenuRightsTree::level(node);
    const bool marked = isMarked(node);
    chkNivel->item(0)->setCheckState(marked && UserOptions::allowsInsert(level) ? Qt::Checked : Qt::Unchecked);
    chkNivel->item(1)->setCheckState(marked && UserOptions::allowsModify(level) ? Qt::Checked : Qt::Unchecked);
    chkNivel->item(2)->setCheckState(marked && UserOptions::allowsDelete(level) ? Qt::Checked : Qt::Unchecked);
    chkNivel->setEnabled(marked && rowEditing());
    m_showingLevel = false;
}

// Takes the ticks back into the selected right: the level is set on the node and in lstPerfil.
// Both are needed, as ShowNodeLevel reads the node and the save reads the list.
void TfmUsuarios::StoreSelectedLevel()
{
    QTreeWidgetItem* node = trvArbol->currentItem();
    if (!isMarked(node) || !rowEditing())
        return;
    auto ticked = [this](int row) { return chkNivel->item(row)->checkState() == Qt::Checked; };
    tblMaestro->fieldByName(QStringLiteral("CLSCUP"))->setAsString(ticked(3) ? QStringLiteral("A") : QString());
    // Rows 0 to 2 are combined into a single character, the form in which OPCIONES keeps the level
    // of each right.
    const QChar level = UserOptions::levelFromTicks(ticked(0), ticked(1), ticked(2));
    MenuRightsTree::setLevel(node, level);
    const QString name = MenuRightsTree::name(node);
    // The name is looked up in lstLista only to learn its row; the level goes to that same row of
    // lstPerfil.
    for (int i = 0; i < lstLista->count(); ++i)
        if (lstLista->item(i)->text() == name)
            lstPerfil->item(i)->setText(QString(level));
}

// Joins the two lists row by row into OPCIONES. An empty level text becomes '0', every access,
// which also keeps at(0) from reading an empty string.
void TfmUsuarios::writeListsToOptions()
{
    QList<UserOption> options;
    for (int i = 0; i < lstLista->count(); ++i) {
        const QString level = lstPerfil->item(i)->text();
        options << UserOption{lstLista->item(i)->text(), level.isEmpty() ? QLatin1Char('0') : level.at(0)};
    }
    tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->setAsString(UserOptions::format(options));
}

// Copies the rights of the chosen profile over those of the user, including any ticked by hand in
// this edit. A blank GRUPO or a profile that is not found leaves the rights as they were.
void TfmUsuarios::groupChanged()
{
    if (m_loading || !rowEditing())
        return;
    // The user takes the profile's rights, each with every access.
    const QString group = tblMaestro->fieldByName(QStringLiteral("GRUPO"))->asString().trimmed();
    if (group.isEmpty() || !m_tblGrupos->active())
        return;
    // The lookup reads the profile without the caller having to place m_tblGrupos on its row; an
    // invalid value means there was no match.
    const QVariant options = m_tblGrupos->lookup(QStringLiteral("USUARIO"), group, QStringLiteral("OPCIONES"));
    if (!options.isValid())
        return;
    tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->setAsString(options.toString());
    // Needed for the save as well as the display: the post rebuilds OPCIONES from the hidden
    // lists, so lists left as they were would overwrite the profile's rights just copied.
    LoadUserOptions();
}

void TfmUsuarios::showPrivileges()
{
    const bool row = tblMaestro->active() && !tblMaestro->isEmpty();
    chkPowerl->setChecked(row && tblMaestro->fieldByName(QStringLiteral("POWERL"))->asString() == QLatin1String("T"));
    // Any value from 900 up counts as ticked, not just the 1000 this window writes: 950 shows a
    // tick and stays 950 unless the box is clicked.
    chkCosto->setChecked(row && tblMaestro->fieldByName(QStringLiteral("EXTENSION"))->asInteger() >= 900);
}

void TfmUsuarios::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // This button is made after the other controls used below, so once it exists they all do.
    if (!btnEliminarTodos)
        return;
    const bool editing = rowEditing();
    btnAdicionarTodos->setEnabled(editing);
    btnEliminarTodos->setEnabled(editing);
    chkPowerl->setEnabled(editing);
    chkCosto->setEnabled(editing);
    // Same condition as in ShowNodeLevel, repeated here because entering or leaving an edit does
    // not change the selected node.
    chkNivel->setEnabled(editing && isMarked(trvArbol->currentItem()));
}

void TfmUsuarios::pageChanged(int index)
{
    // tblMaestroBeforeEdit sets this while it returns to a page the user never meant to leave;
    // clearing the fields then would wipe passwords already typed.
    if (m_keepingPage)
        return;
    QWidget* page = pgcControl->widget(index);
    if (page == tbsPermisos && currentIsOversee()) {
        Dialogs::info(QStringLiteral("Permisos No Pueden Ser modificados para el usuario"));
        // This raises the signal again for the data page, which matches neither branch, so the
        // calls end there.
        pgcControl->setCurrentWidget(tbsDatos);
    } else if (page == tbsContrasena) {
        // Each visit starts with blank fields, so a password typed for one user is not still there
        // for the next.
        edtActual->clear();
        edtNueva->clear();
        edtConfirmar->clear();
        // A user being inserted has no password yet to confirm.
        edtActual->setEnabled(tblMaestro->state() != data::DatasetState::Insert);
        edtNombreClave->setText(tblMaestro->active() && !tblMaestro->isEmpty()
                                    ? tblMaestro->fieldByName(QStringLiteral("NOMUSR"))->asString()
                                    : QString());
    }
}

void TfmUsuarios::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // A user cannot be saved without a profile; with none to choose from,
    // the list would stay empty and nothing would say why. Profiles made in
    // their window since this one opened are offered too.
    if (m_tblGrupos->active()) {
        // The table is refreshed before the combo box, which has to rebuild its list from the new
        // rows.
        m_tblGrupos->refresh();
        cmbGrupo->refreshList();
    }
    // Covers both a profile table that is not open and one with no rows. The exception stops the
    // insert before a blank row appears.
    if (!m_tblGrupos->active() || m_tblGrupos->isEmpty()) {
        Dialogs::warning(UserAccountTables::NoProfileMessage());
        throw data::OperationAborted();
    }
}

void TfmUsuarios::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // The window works on rows of the user kind, and the kind is not typed by anyone, so each new
    // row gets it here.
    tblMaestro->fieldByName(QStringLiteral("TIPO"))
        ->setAsString(UserAccountTables::KindCode(UserAccountTables::Row::User));
    tblMaestro->fieldByName(QStringLiteral("CRUCEDOC"))->setValue(false);
    // The lists may still hold the rights of the user shown before, and the post would write them
    // into the new account.
    LoadUserOptions();
    showPrivileges();
    // A new user is typed from its log-in on.
    edtUsuario->setFocus();
}

void TfmUsuarios::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // The edit starts where the user is: rights are ticked on their page and
    // the password typed on its own, so neither jumps back to "Datos".
    QWidget* page = pgcControl->currentWidget();
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // Only these two pages are restored, and only if the base handler really moved away; from any
    // other page its choice stands.
    if (page != pgcControl->currentWidget() && (page == tbsPermisos || page == tbsContrasena)) {
        m_keepingPage = true;
        pgcControl->setCurrentWidget(page);
        m_keepingPage = false;
    }
    const bool oversee = currentIsOversee();
    // The lock belongs to the field and not to the row, so it is set both ways at each edit: on
    // for the built-in user, off again for the others.
    tblMaestro->fieldByName(QStringLiteral("TIPO"))->setReadOnly(oversee);
    tblMaestro->fieldByName(QStringLiteral("GRUPO"))->setReadOnly(oversee);
}

void TfmUsuarios::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The built-in user belongs to no profile.
    tblMaestro->fieldByName(QStringLiteral("GRUPO"))
        ->setConstraintErrorMessage(tblMaestro->fieldByName(QStringLiteral("USUARIO"))->asString().trimmed() == kOversee
                                        ? QString()
                                        : QStringLiteral("R"));
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // The rights of the built-in user are left as stored when its row is edited; the lists are
    // written for every other row and for any insert.
    if (!currentIsOversee() || dataset.state() == data::DatasetState::Insert)
        writeListsToOptions();
    data::Field* password = tblMaestro->fieldByName(QStringLiteral("PASWORD"));
    // A password set on its own page during the insert is already in the field as a hash, and is
    // kept.
    if (dataset.state() == data::DatasetState::Insert && password->asString().isEmpty()) {
        // No password typed: the first one is the log-in name, stored hashed;
        // the log-in has the user replace it.
        const QString hash = HashPassword(
            UserAccountTables::FirstPassword(tblMaestro->fieldByName(QStringLiteral("USUARIO"))->asString()));
        if (hash.isEmpty()) {
            Dialogs::error(QStringLiteral("No se pudo proteger la contraseña del usuario"));
            // Leaving by exception abandons the save, so no new account is stored with an empty
            // password.
            throw data::OperationAborted();
        }
        password->setAsString(hash);
    }
    // The box has the last word on POWERL. This also gives a new row an explicit "F" when nobody
    // has clicked it.
    tblMaestro->fieldByName(QStringLiteral("POWERL"))
        ->setAsString(chkPowerl->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
}

void TfmUsuarios::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    // Shows what was stored, so the lists, the tree and the field agree again before the next
    // edit.
    LoadUserOptions();
    showPrivileges();
}

void TfmUsuarios::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    // Ticks on the rights page live only in the widgets until the post; cancelling the row does
    // not undo them, reloading does.
    LoadUserOptions();
    showPrivileges();
}

void TfmUsuarios::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Tested before the base handler, so that nothing of the deletion has started when it is
    // refused.
    if (currentIsOversee()) {
        Dialogs::warning(QStringLiteral("Usuario no puede ser eliminado"));
        throw data::OperationAborted();
    }
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
}

// Enter in the last password field confirms the change and is reported as handled; every other key
// goes to the base form.
bool TfmUsuarios::FormKeyDown(QKeyEvent* event)
{
    // The Enter of the numeric keypad carries KeypadModifier, so that one is allowed. Shift, Ctrl
    // or Alt with Enter is left to the base form.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & ~Qt::KeypadModifier);
    if (enter && QApplication::focusWidget() == edtConfirmar) {
        runCommand([this] { ActualizarClick(); });
        return true;
    }
    return TfmMaestroSimple::FormKeyDown(event);
}

// Works in two ways after the new password has been checked and hashed. For a row being inserted
// the hash is only placed in the field. For an existing row the current password must match first,
// and the row is then posted here.
void TfmUsuarios::ActualizarClick()
{
    const QString fresh = edtNueva->text();
    // Only the blank test trims: two spaces are refused, while a password with spaces around it is
    // hashed as typed.
    if (fresh != edtConfirmar->text() || fresh.trimmed().isEmpty()) {
        Dialogs::error(QStringLiteral("Nueva Contraseña Invalida"));
        edtNueva->setFocus();
        return;
    }
    const QString hash = HashPassword(fresh);
    // An empty result means the hashing failed, so the stored password is left untouched.
    if (hash.isEmpty()) {
        Dialogs::error(QStringLiteral("No se pudo proteger la contraseña del usuario"));
        return;
    }
    data::Field* password = tblMaestro->fieldByName(QStringLiteral("PASWORD"));
    if (tblMaestro->state() == data::DatasetState::Insert) {
        // The new user's first password, saved with the row by its own post.
        password->setAsString(hash);
        edtNueva->clear();
        edtConfirmar->clear();
        // Back to the data page, where the rest of the new user is filled in; a later cancel of
        // the insert discards this password with the row.
        pgcControl->setCurrentWidget(tbsDatos);
        return;
    }
    const QString stored = password->asString();
    // With nothing stored there is no hash to compare, so the current password must be blank.
    const bool currentOk = stored.isEmpty() ? edtActual->text().isEmpty() : VerifyPassword(edtActual->text(), stored);
    if (!currentOk) {
        Dialogs::error(QStringLiteral("Contraseña Actual Invalida"));
        edtActual->setFocus();
        return;
    }
    // A row already in edit is not locked a second time. Otherwise the lock puts it in edit, and
    // if that fails the window stays on this page with the text still typed.
    if (!tblMaestro->isEditing() && !LockRecordWithRetry(*tblMaestro, 0))
        return;
    tblMaestro->fieldByName(QStringLiteral("PASWORD"))->setAsString(hash);
    // Posts the whole row and not just the password: changes pending from the other pages are
    // saved too, through the same tblMaestroBeforePost.
    tblMaestro->post();
    edtActual->clear();
    edtNueva->clear();
    edtConfirmar->clear();
    pgcControl->setCurrentWidget(tbsDatos);
}

} // namespace zav
