#pragma once
// "Transformación de Fórmulas": a transformation written in one step from
// the formula of the item to produce. The user gives the item, the
// warehouse and the planned quantity; saving the new header checks that the
// item has a formula and that the warehouse holds every component for the
// planned quantity (no number is taken otherwise), and then writes the
// document's lines by itself: one component line per component, one account
// line per cost row, and the produced line worth what was consumed and
// charged. Each line with its postings is its own unit of work; a line that
// cannot be saved is told as "Error Insertando Detalle del documento" (a
// failing component stops the generation, a failing cost line is skipped),
// and the document then stays as written, unbalanced, to be completed with
// "Cuentas Contables" or deleted (which reverses every line).
//
// Everything else is the transformation's: numbering, postings, printing,
// account lines, deletion. Here lines are never typed, the item and the
// quantity are read-only once the document has lines, the lines keep their
// dates when the header's changes, and the window will not close on a
// document whose debits and credits differ.
#include "inventory/documents/TfmTranformacion.h"

#include <functional>
#include <memory>

namespace zav {

class ItemFormulas;

namespace ui {
class DBEdit;
class DBNumEdit;
} // namespace ui

class TfmTransformaFmla : public TfmTranformacion
{
    Q_OBJECT
public:
    explicit TfmTransformaFmla(QWidget* owner = nullptr);
    ~TfmTransformaFmla() override;

    // The formula's checks, their refusal told: false when refused.
    bool CheckFormula();
    bool CheckComponentStock();
    // Writes the component, cost and produced lines of the saved header.
    void InsertFormulaLines();

    bool FormKeyDown(QKeyEvent* event) override;

    ui::DBEdit* edtArticulo = nullptr;
    ui::DBEdit* edtNombArticulo = nullptr;
    QToolButton* spbArticulo = nullptr;
    ui::DBNumEdit* edtCantidad = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    bool FormClose() override;
    bool rewritesLineDates() const override { return false; }
    // Lines are written from the formula, never typed: leaving the
    // description starts none, and Ctrl+C only moves between the grids.
    void dedDetailExit() override {}
    void switchGrids(bool fromComponents) override;

    void spbArticuloClick();

private:
    QString headerText(const char* field) const;
    double plannedQuantity() const;
    void setItemEditable(bool editable);
    bool demandLineCodes(StockLine& line);
    // Runs a check of the rules: false, its refusal shown, when refused.
    static bool told(const std::function<void()>& check);

    std::unique_ptr<ItemFormulas> m_formulas;
    std::unique_ptr<Transformation> m_document;
    // Set when a header insert starts, cleared when a header edit starts.
    bool m_newDocument = false;
    // What the last generation consumed and charged.
    double m_producedValue = 0;
};

} // namespace zav
