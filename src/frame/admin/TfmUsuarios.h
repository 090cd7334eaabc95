#pragma once
// "Actualización de Cuentas de Usuario": the user rows of ZAVUSERS with their
// profile, companies, privileges, menu rights (OPCIONES, edited on a tree of
// the main menu) and password, kept as a salted hash. The built-in OVERSEE
// cannot be deleted and its rights cannot be edited.
//
// Every user belongs to a profile, so no user is created before a profile
// exists. A new user's password is the one typed on "Cambiar Contraseña"
// while inserting, or else the log-in name, which the log-in makes the user
// replace before the first session.
#include "frame/forms/TfmMaestroSimple.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zav::ui {
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
} // namespace zav::ui

namespace zav {

class TfmUsuarios : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmUsuarios(QWidget* owner = nullptr);
    ~TfmUsuarios() override;

    // --- Rights ------------------------------------------------------------------
    void LoadUserOptions();
    void MarkOptionInTree(const QString& name, QChar level);
    void UncheckMenuTreeNode(QTreeWidgetItem* node);
    void ShowNodeLevel(QTreeWidgetItem* node);
    void StoreSelectedLevel();
    // Double click or Space on a node: grants or releases it.
    void ToggleNode(QTreeWidgetItem* node);
    void AddAll();
    void RemoveAll();
    // The node of a menu item name (first in tree order), nullptr when none.
    QTreeWidgetItem* nodeOf(const QString& name) const;
    bool isMarked(const QTreeWidgetItem* node) const;

    // "Actualizar" of the password page.
    void ActualizarClick();
    // Enter in "Confirmar Contraseña" is "Actualizar", the page's default
    // button; elsewhere the root form's keys.
    bool FormKeyDown(QKeyEvent* event) override;

    QWidget* tbsPermisos = nullptr;
    QWidget* tbsContrasena = nullptr;
    ui::DBEdit* edtUsuario = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBCheckBox* chkCruce = nullptr;
    QCheckBox* chkPowerl = nullptr;
    QCheckBox* chkCosto = nullptr;
    ui::DBLookupComboBox* cmbGrupo = nullptr;
    ui::DBLookupComboBox* cmbEmpresa[6] = {};
    QTreeWidget* trvArbol = nullptr;
    QListWidget* chkNivel = nullptr;
    QPushButton* btnAdicionarTodos = nullptr;
    QPushButton* btnEliminarTodos = nullptr;
    QListWidget* lstLista = nullptr;
    QListWidget* lstPerfil = nullptr;
    QLineEdit* edtNombreClave = nullptr;
    QLineEdit* edtActual = nullptr;
    QLineEdit* edtNueva = nullptr;
    QLineEdit* edtConfirmar = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;

private:
    void buildMenuTree();
    void pageChanged(int index);
    void groupChanged();
    void showPrivileges();
    bool currentIsOversee() const;
    void writeListsToOptions();
    bool rowEditing() const;

    std::unique_ptr<data::Table> m_tblGrupos;
    std::unique_ptr<data::Table> m_tblEmpresas;
    data::DataSource* m_dsGrupos = nullptr;
    data::DataSource* m_dsEmpresas = nullptr;
    bool m_showingLevel = false;
    bool m_loading = false;
    bool m_keepingPage = false;
    QWidget* m_owner = nullptr;
};

} // namespace zav
