#pragma once
// "Definición de Estados Financieros": the lines of one user-defined
// statement in a grid (LINEA, the description and the cells A to D), typed
// line after line. A new line goes before the line that was current (from
// the navigator's insert button) or after the last; it takes its sort key
// and its number inside the unit of work that saves it. A formula typed
// into a cell ("=" first) is checked as it is written and refused with the
// compiler's message, the cell staying in edit; a line a formula may use is
// not deleted. F4 (or the account button) on a cell writes the accounts
// chosen in the lookup, "C" and each code followed by ";", in the order they
// were chosen. Kinds 3 to 5 take a sign per line, "+" in column C and "-"
// in D, swapped with Space. The print runs the statement with the choices
// below the grid.
#include "frame/forms/TfmOLM.h"
#include "ledger_reports/rules/FormulaCompiler.h"

#include <optional>

class QLabel;
class QToolBar;
class QToolButton;

namespace zav::data {
class Dataset;
class Field;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
class DBNavigator;
} // namespace zav::ui

namespace zav {

class FormTable;
class StatementChoicesPanel;

class TfmEstadoFinanciero : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmEstadoFinanciero(QWidget* owner = nullptr);
    ~TfmEstadoFinanciero() override;

    // Loads the statement of kind and code, named name: its lines, the cost
    // centres, what the kind offers; the compiler starts afresh.
    void OpenStatementLines(const QString& kind, const QString& code, const QString& name);
    QString statementKind() const { return m_kind; }
    QString statementCode() const { return m_code; }

    bool FormKeyDown(QKeyEvent* event) override;
    QSize sizeHint() const override;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;
    QLabel* pnlTitulo = nullptr;
    ui::DBGrid* dbgReporte = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* btnCuenta = nullptr;
    StatementChoicesPanel* pnlOpciones = nullptr;

    data::Table* tblReporte = nullptr;
    data::Table* tblCuenta = nullptr;

    // The print (also run by the catalogue's "Imprimir").
    void tbtImprimirClick();
    // The account lookup of the current cell of A to D.
    void dbgReporteEditButtonClick();

private:
    void tblReporteBeforeInsert();
    void tblReporteNewRecord(data::Dataset& dataset);
    void tblReporteBeforeDelete(data::Dataset& dataset);
    void ValidarExpresion(data::Field& field);
    // The cell column (0..3 for A..D) of the grid's current column; -1 on
    // another column.
    int currentCellColumn() const;
    bool toggleSign();
    void typeIntoEditableCell();

    FormTable* m_lines = nullptr;
    FormulaCompiler m_compiler;
    QString m_kind;
    QString m_code;
    QString m_name;
    // What a new line is placed by: the line current when it began, and
    // whether the navigator's insert button began it.
    bool m_navigatorInsert = false;
    std::optional<int> m_rememberedLine;
    bool m_placeFromNavigator = false;
};

} // namespace zav
