#pragma once
// "Agrupación por Departamentos": the item departments, a code and a name
// with the department's items as lines. Lines are edited in place (a
// department's list is not a posted document); a line whose item another
// line of any department lists is refused, and the unique tag on the item
// refuses it too when two users save the same item at once. Deleting a
// department takes its lines with it. F4 (or the "..." beside the lines)
// picks the item of a line being entered or edited from every item.
#include "frame/forms/TfmMaestroDetalle.h"

class QKeyEvent;
class QToolButton;

namespace zav {

namespace data {
class Query;
}
namespace ui {
class DBEdit;
}

class TfmDepto : public TfmMaestroDetalle
{
    Q_OBJECT
public:
    explicit TfmDepto(QWidget* owner = nullptr);

    void PickLineItem();

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    QToolButton* sbtArticulo = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Query* qryArticulo = nullptr;
    data::DataSource* dtsArticulo = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;

private:
    bool lineEditing() const;
};

} // namespace zav
