#pragma once
// "Estados Financieros": the user-defined statements of each kind. The
// kinds tree lists the five kinds; choosing one lists its statements under
// "Reportes Creados" and shows its print choices. "Nuevo Reporte" asks a
// name and creates the statement with the next code of its kind (a name
// already used in the kind is refused with "Reporte ya Existe"), then opens
// the line editor on it as "Modificar" does (also a double click or Space on
// the list): one editor, brought forward when open. "Eliminar" deletes the
// statement and its lines together; "Imprimir" prints it with the choices.
#include "frame/forms/TfmOLM.h"

#include <QPointer>

class QKeyEvent;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace zav::ui {
class DBGrid;
}

namespace zav {

class StatementChoicesPanel;
class TfmEstadoFinanciero;

class TfmDefEstadoFinanciero : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmDefEstadoFinanciero(QWidget* owner = nullptr);
    ~TfmDefEstadoFinanciero() override;

    // Opens the statements table; false after telling why it could not.
    bool Create();

    bool FormKeyDown(QKeyEvent* event) override;
    QSize sizeHint() const override;

    // The kind chosen in the tree, 1..5.
    int statementKind() const { return m_kind; }
    void ApplyStatementKind(int kind);

    void tbtAdicionarClick();
    void tbtModificarClick();
    void tbtEliminarClick();
    void tbtImprimirClick();

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtAdicionar = nullptr;
    QToolButton* tbtModificar = nullptr;
    QToolButton* tbtEliminar = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;
    QTreeWidget* trvTipoReporte = nullptr;
    ui::DBGrid* dbgReportes = nullptr;
    StatementChoicesPanel* pnlOpciones = nullptr;
    data::Table* tblReporte = nullptr;

private:
    // The one line editor: the open one, else a new MDI child.
    TfmEstadoFinanciero* editor();
    void openEditor();
    void followStatements();
    QString currentCode() const;
    QString currentName() const;

    int m_kind = 1;
    QPointer<TfmEstadoFinanciero> m_editor;
};

} // namespace zav
