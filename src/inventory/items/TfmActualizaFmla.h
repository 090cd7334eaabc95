#pragma once
// "Actualización de Fórmulas": the formula of each produced item. The items
// are only browsed here; the lines are the item's formula rows in two grids
// over TBLINVFM: its components with their quantity per unit (dbgDetalle)
// and, under "CUENTAS CONTABLES", its added costs per unit with their
// account and side (dbgCuenta). One navigator serves the grid that last had
// the keyboard. Formula rows, unlike document lines, are edited after they
// are saved, and nothing is posted: a formula only counts when a
// transformation by formula reads it.
//
// F4 in a code column looks the component or the account up, putting the
// row in edit first (waiting for another user's lock). Print previews the
// formulas report of the current item.
#include "frame/forms/TfmMaestroDetalle.h"

#include <memory>

class QKeyEvent;
class QLabel;

namespace zav {

class ItemFormulas;

namespace ui {
class DBEdit;
}

class TfmActualizaFmla : public TfmMaestroDetalle
{
    Q_OBJECT
public:
    explicit TfmActualizaFmla(QWidget* owner = nullptr);
    ~TfmActualizaFmla() override;

    void UpdateControlStates() override;

    ui::DBEdit* edtArticulo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    QLabel* lblCuentas = nullptr;
    data::Table* tblCuenta = nullptr;
    data::DataSource* dtsCuenta = nullptr;
    ui::DBGrid* dbgCuenta = nullptr;
    data::Table* tblArticulo = nullptr; // detail items: lookups and descriptions
    data::DataSource* dtsArticulo = nullptr;
    data::Table* tblCtas = nullptr; // detail accounts without interface
    data::DataSource* dtsCtas = nullptr;

    // F4 of the grid that has the keyboard.
    void LookUpComponent();
    void LookUpAccount();

protected:
    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tbtImprimirClick() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void newRow(data::Dataset& rows);
    void tblCuentaBeforePost(data::Dataset& dataset);
    bool putInEdit(data::Dataset& rows);
    QString currentItem() const;
    bool atEnd(bool last) const;

    std::unique_ptr<ItemFormulas> m_rules;
    // The component of the row being edited as it was saved.
    QString m_savedComponent;
    ui::DBGrid* m_activeGrid = nullptr;
};

} // namespace zav
