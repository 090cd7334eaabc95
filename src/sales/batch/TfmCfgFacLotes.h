#pragma once
// "Configuración Facturas en Lotes": the batch-invoice formats. A format's
// header (its code, kind, source, series digit and payment form), its item
// or service lines, its additional concepts and its customers are kept here;
// the checks of each row are the rules' (sales/rules/BatchFormats).
#include "frame/forms/TfmMaestroSimple.h"

class QPushButton;
class QRadioButton;
class QGroupBox;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace ui

class TfmCfgFacLotes : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmCfgFacLotes(QWidget* owner = nullptr);

    // "Inventario" (0) or "Servicios" (1) chosen in "Tipo de Factura".
    void rgTipoClick(int item);
    // "Adicionar todos los Clientes".
    void btnTodosClick();
    // The pickers of the grids' columns.
    void dbgArticulosEditButtonClick(int column);
    void dbgServiciosEditButtonClick(int column);
    void dbgConceptosEditButtonClick(int column);
    void dbgClientesEditButtonClick(int column);
    // Whether a line has been posted since the window opened or the format
    // was started.
    bool linePosted() const { return m_linePosted; }

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    QGroupBox* rgTipo = nullptr;
    QList<QRadioButton*> rbTipo;
    ui::DBLookupComboBox* dblcFuente = nullptr;
    ui::DBEdit* edtConsecutivo = nullptr;
    ui::DBLookupComboBox* dblcFormaPago = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    QWidget* tbsArticulos = nullptr;
    QWidget* tbsServicios = nullptr;
    QWidget* tbsMiscelaneos = nullptr;
    QWidget* tbsClientes = nullptr;
    ui::DBGrid* dbgArticulos = nullptr;
    ui::DBGrid* dbgServicios = nullptr;
    ui::DBGrid* dbgConceptos = nullptr;
    ui::DBGrid* dbgClientes = nullptr;
    QPushButton* btnTodos = nullptr;
    data::Table* tblLineas = nullptr;
    data::Table* tblConceptos = nullptr;
    data::Table* tblClientes = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void UpdateControlStates() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    bool FormClose() override;
    // F4 in a grid opens its column's picker.
    bool FormKeyDown(QKeyEvent* event) override;

private:
    bool inventory() const;
    void showKindTabs();
    void requireHeader();
    void afterLinePost();
    void adjustValue(const QString& mode, double amount);
    bool detailEditing() const;

    data::Table* m_items = nullptr;
    data::Table* m_warehouses = nullptr;
    data::Table* m_prices = nullptr;
    data::Table* m_services = nullptr;
    data::Table* m_concepts = nullptr;
    data::Table* m_sources = nullptr;
    data::Table* m_paymentForms = nullptr;
    data::Table* m_customers = nullptr;
    bool m_linePosted = false;
};

} // namespace zav
