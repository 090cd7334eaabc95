#pragma once
// "Analisis de Clientes": a read-only list of the customers from which the
// user opens, for the customer under the cursor, the customer analysis
// panes (context menu of the grid, or its shortcuts). The panes opened here
// carry the caption prefix "Analisis Clientes" and close with this window;
// panes other windows opened stay.
//
// A plain MDI child, not a module form: its own shortcuts (Ctrl+T for the
// contacts among them) are not the module forms' keys.
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zav {

namespace data {
class DataSource;
class Table;
} // namespace data

namespace ui {
class DBGrid;
} // namespace ui

enum class CustomerPane;

class TFrmAnalisisClientes : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAnalisisClientes(QWidget* owner = nullptr);
    ~TFrmAnalisisClientes() override;

    // Opens the customers. False (the user told why) when they cannot be read.
    bool Create();

    // The menu items, told apart by their "Tag" (0..7): the pane of the
    // current customer.
    void Pedidos1Click(int tag);

    // The caption every pane opened here starts with.
    QString panePrefix() const { return m_prefix; }

    data::Table* tblCliente1 = nullptr;
    data::DataSource* dtsCliente1 = nullptr;

    QToolBar* tlbAnalisis = nullptr;
    QToolButton* tbExit = nullptr;
    ui::DBGrid* dbgClientes = nullptr;
    QMenu* pmnPaneles = nullptr;
    QList<QAction*> paneActions; // by tag
    QStatusBar* stbClientes = nullptr;
    QLabel* pnlNombre = nullptr; // the first panel: the customer's name

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showName();

    // Owned here and taken down after the widgets that show them.
    std::unique_ptr<data::Table> m_table;
    std::unique_ptr<data::DataSource> m_source;
    QString m_prefix;
};

} // namespace zav
