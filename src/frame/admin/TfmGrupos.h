#pragma once
// "Actualización de Perfiles de Usuario": the profiles of ZAVUSERS (TIPO "G"),
// each a named set of main-menu items. Saving a profile gives its rights to
// every user of the profile, each item with every access.
#include "frame/forms/TfmMaestroSimple.h"

#include <memory>

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zav::ui {
class DBEdit;
} // namespace zav::ui

namespace zav {

class TfmGrupos : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmGrupos(QWidget* owner = nullptr);
    ~TfmGrupos() override;

    void LoadGroupOptions();
    void ToggleNode(QTreeWidgetItem* node);
    void AddAll();
    void RemoveAll();
    // Writes the profile's rights into every user of the profile.
    void PropagateGroupOptions(const QString& group);

    QWidget* tbsPermisos = nullptr;
    ui::DBEdit* edtUsuario = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    QTreeWidget* trvArbol = nullptr;
    QListWidget* Lista = nullptr;
    QPushButton* btnAdicionarTodos = nullptr;
    QPushButton* btnEliminarTodos = nullptr;

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;

private:
    bool rowEditing() const;
    void release(QTreeWidgetItem* node);

    std::unique_ptr<data::Table> m_tblUsers;
    QWidget* m_owner = nullptr;
    bool m_optionsChanged = false;
};

} // namespace zav
