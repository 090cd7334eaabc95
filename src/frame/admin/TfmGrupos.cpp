/*
 * Shows one profile's menu rights twice, as marks in a tree and as names in Lista, and copies them
 * to the profile's users on save. Lista is what a post writes to OPCIONES; the marks are there for
 * display and clicking. Moving to another row, cancelling or saving reloads both from the field,
 * and clicks count only while the row is being edited. A save passes through the before-post
 * handler, the after-post handler and then the copy to the users, with m_optionsChanged carrying
 * the request from the first to the second.
 */
#include "frame/admin/TfmGrupos.h"

#include "frame/admin/UserAccountTables.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/UserOptions.h"
#include "frame/data/DataUtils.h"
#include "frame/menu/MenuRightsTree.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

TfmGrupos::TfmGrupos(QWidget* owner) : TfmMaestroSimple(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("fmGrupos"));
    setWindowTitle(QStringLiteral("Actualización de Perfiles de Usuario"));
    UserAccountTables::SetUpMasterTable(*tblMaestro, UserAccountTables::Row::Profile);
    // The users a saved profile hands its rights to.
    m_tblUsers = UserAccountTables::RowsOf(UserAccountTables::Row::User);

    auto* form = new QFormLayout(tbsDatos);
    edtUsuario = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("USUARIO"), QStringLiteral("edtUsuario"));
    edtUsuario->setUpperCase(true);
    edtNombre = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NOMUSR"), QStringLiteral("edtNombre"));
    form->addRow(QStringLiteral("Nombre "), edtUsuario);
    form->addRow(QStringLiteral("Descripción"), edtNombre);

    tbsPermisos = new QWidget;
    tbsPermisos->setObjectName(QStringLiteral("tbsPermisos"));
    auto* permisos = new QHBoxLayout(tbsPermisos);
    trvArbol = new QTreeWidget;
    trvArbol->setObjectName(QStringLiteral("trvArbol"));
    trvArbol->setHeaderHidden(true);
    permisos->addWidget(trvArbol, 2);
    auto* side = new QVBoxLayout;
    Lista = new QListWidget;
    Lista->setObjectName(QStringLiteral("Lista"));
    side->addWidget(Lista);
    btnAdicionarTodos = new QPushButton(QStringLiteral("Adicionar Todos"));
    btnAdicionarTodos->setObjectName(QStringLiteral("btnAdicionarTodos"));
    btnEliminarTodos = new QPushButton(QStringLiteral("Eliminar Todos"));
    btnEliminarTodos->setObjectName(QStringLiteral("btnEliminarTodos"));
    side->addWidget(btnAdicionarTodos);
    side->addWidget(btnEliminarTodos);
    permisos->addLayout(side, 1);
    pgcControl->insertTab(1, tbsPermisos, QStringLiteral("Permisos Grupo"));

    MenuRightsTree::onToggle(trvArbol, [this](QTreeWidgetItem* node) { ToggleNode(node); });
    connect(btnAdicionarTodos, &QPushButton::clicked, this, [this] { AddAll(); });
    connect(btnEliminarTodos, &QPushButton::clicked, this, [this] { RemoveAll(); });
}

TfmGrupos::~TfmGrupos() = default;

void TfmGrupos::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    UserAccountTables::RequireNameFields(*tblMaestro, QStringLiteral("NOMBRE"), QStringLiteral("DESCRIPCION"));
    MenuRightsTree::build(trvArbol, m_owner);
    // The handler already in place is kept and called first, so its reaction to a move still
    // happens. The new one hears only later moves, which is why the current row is loaded by hand
    // below.
    auto scrolled = tblMaestro->afterScroll;
    tblMaestro->afterScroll = [this, scrolled](data::Dataset& ds) {
        if (scrolled)
            scrolled(ds);
        LoadGroupOptions();
    };
    LoadGroupOptions();
}

bool TfmGrupos::rowEditing() const
{
    return tblMaestro->active() && tblMaestro->isEditing();
}

// Rebuilds Lista and the marks from OPCIONES; with a closed table or no row both end up empty. Old
// marks are cleared before new ones are set, or those of the previous profile would remain. A name
// with no node in this tree still stays in Lista, so the next save writes it back.
void TfmGrupos::LoadGroupOptions()
{
    Lista->clear();
    bool ok = true;
    QList<UserOption> options;
    if (tblMaestro->active() && !tblMaestro->isEmpty())
        options = UserOptions::parse(tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->asString(), &ok);
    // A profile's entries are names: each is listed whole.
    for (const UserOption& option : options)
        Lista->addItem(option.name);
    MenuRightsTree::forEach(trvArbol, [](QTreeWidgetItem* node) {
        MenuRightsTree::setMarked(node, false);
        node->setExpanded(false);
    });
    for (const UserOption& option : options)
        if (QTreeWidgetItem* node = MenuRightsTree::find(trvArbol, option.name))
            MenuRightsTree::setMarked(node, true);
    if (!ok)
        Dialogs::warning(UserOptions::badDefinitionMessage());
}

// Withdraws the rights of every marked node that forEach reaches from this one. RemoveAll starts
// it at the top-level nodes only and relies on that walk to get to the rest.
void TfmGrupos::release(QTreeWidgetItem* node)
{
    MenuRightsTree::forEach(node, [this](QTreeWidgetItem* n) {
        if (!MenuRightsTree::isMarked(n))
            return;
        MenuRightsTree::setMarked(n, false);
        n->setExpanded(false);
        const QString name = MenuRightsTree::name(n);
        // Counts down because takeItem moves the later rows up: with row 2 gone, the old row 3
        // becomes row 2 and an upward loop would step over it. takeItem gives the item to the
        // caller, hence the delete.
        for (int i = Lista->count() - 1; i >= 0; --i)
            if (Lista->item(i)->text() == name)
                delete Lista->takeItem(i);
    });
}

// Granting adds just this node, while withdrawing goes through release and can take further nodes
// with it.
void TfmGrupos::ToggleNode(QTreeWidgetItem* node)
{
    if (!node || !rowEditing())
        return;
    if (MenuRightsTree::isMarked(node)) {
        release(node);
    } else {
        MenuRightsTree::setMarked(node, true);
        Lista->addItem(MenuRightsTree::name(node));
    }
}

void TfmGrupos::AddAll()
{
    if (!rowEditing())
        return;
    MenuRightsTree::forEach(trvArbol, [this](QTreeWidgetItem* node) {
        // A marked node already has its name in Lista; adding it again would store the right
        // twice.
        if (MenuRightsTree::isMarked(node))
            return;
        MenuRightsTree::setMarked(node, true);
        Lista->addItem(MenuRightsTree::name(node));
    });
}

void TfmGrupos::RemoveAll()
{
    if (!rowEditing())
        return;
    for (int i = 0; i < trvArbol->topLevelItemCount(); ++i)
        release(trvArbol->topLevelItem(i));
    trvArbol->collapseAll();
}

void TfmGrupos::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    // This is the later made of the two buttons, so once it exists both can be used.
    if (!btnEliminarTodos)
        return;
    btnAdicionarTodos->setEnabled(rowEditing());
    btnEliminarTodos->setEnabled(rowEditing());
}

void TfmGrupos::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    // A post that fails after raising the flag leaves it set, so each insert or edit starts again
    // from false.
    m_optionsChanged = false;
}

void TfmGrupos::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // The rights are edited where they are shown: the base form's move to
    // the data page does not take the user off the rights page.
    QWidget* page = pgcControl->currentWidget();
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    if (page == tbsPermisos)
        pgcControl->setCurrentWidget(page);
    m_optionsChanged = false;
}

void TfmGrupos::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    tblMaestro->fieldByName(QStringLiteral("TIPO"))
        ->setAsString(UserAccountTables::KindCode(UserAccountTables::Row::Profile));
    // Lista may still hold the last profile shown, and the post would write its names into the new
    // row.
    LoadGroupOptions();
}

void TfmGrupos::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    QList<UserOption> options;
    for (int i = 0; i < Lista->count(); ++i)
        options << UserOption{Lista->item(i)->text(), QLatin1Char('0')};
    tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->setAsString(UserOptions::format(options, false));
    // Raised on every save, even with Lista unchanged, so saving a profile again also renews the
    // rights of its users.
    m_optionsChanged = true;
}

void TfmGrupos::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterPost(dataset);
    LoadGroupOptions();
    if (m_optionsChanged)
        PropagateGroupOptions(tblMaestro->fieldByName(QStringLiteral("USUARIO"))->asString());
    m_optionsChanged = false;
}

void TfmGrupos::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    LoadGroupOptions();
}

// Must run while tblMaestro stands on the saved profile, since the rights are read from its
// OPCIONES and not from Lista. A user's own choice of rights is overwritten whole.
void TfmGrupos::PropagateGroupOptions(const QString& group)
{
    const QString options = tblMaestro->fieldByName(QStringLiteral("OPCIONES"))->asString();
    if (!m_tblUsers->active())
        OpenTableOrAbort(*m_tblUsers);
    // The table stays open between saves; the refresh brings in users added or moved to another
    // profile since then.
    m_tblUsers->refresh();
    for (m_tblUsers->first(); !m_tblUsers->eof(); m_tblUsers->next()) {
        if (m_tblUsers->fieldByName(QStringLiteral("GRUPO"))->asString() != group)
            continue;
        // The lock comes before the field is set because the row has to be in edit for that. A row
        // that cannot be locked is passed over and the loop goes on.
        if (!LockRecordWithRetry(*m_tblUsers, 0))
            continue;
        m_tblUsers->fieldByName(QStringLiteral("OPCIONES"))->setAsString(options);
        m_tblUsers->post();
    }
}

} // namespace zav
