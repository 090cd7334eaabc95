#pragma once
// "Análisis de Inventario": everything the company holds about one item in
// the session month, one item at a time: purchase orders and customer
// orders pending and filled, unit costs, price lists, stock per warehouse
// (own, given and received on consignment), substitutes, alternate
// suppliers and three years of sales. The item is typed by code (Enter),
// chosen in the list (F4, "Buscar Articulo") or moved with the navigator.
// Nothing here writes.
#include "frame/forms/TfmAnalysisPane.h"

#include "inventory/rules/ItemAnalysis.h"
#include "platform/ui/GridColumn.h"

#include <QString>

class QGroupBox;

// The Qt and data-aware widget classes come declared with the pane.
namespace zav {

class TfmAnalisisInv : public TfmAnalysisPane
{
    Q_OBJECT
public:
    explicit TfmAnalisisInv(QWidget* owner = nullptr);

    // Opens the tables on the first item. False (the user told why) when a
    // table cannot be opened.
    bool Create();

    // Enter in edtArticulo: the typed item, or "Artículo no existe" and the
    // item kept.
    bool edtArticuloLocate();
    // "Buscar Articulo" (F4 in the code): the item chosen in the list.
    void spbBuscarClick();

    bool FormKeyDown(QKeyEvent* event) override;

    // The columns of the session month the window was opened on.
    const ItemAnalysis::MonthColumns& columns() const { return m_columns; }

    // --- Components ----------------------------------------------------------
    data::Table* tblArticulo = nullptr;
    data::DataSource* dtsArticulo = nullptr;
    data::Table* tblExistencias = nullptr;
    data::Table* tblExistenciasMc = nullptr;
    data::Table* tblExistenciasRc = nullptr;
    data::Table* tblCostos = nullptr;
    data::Table* tblPrecio = nullptr;
    data::Table* tblPrecioXBodega = nullptr;
    data::Table* tblPedPend = nullptr;
    data::Table* tblPedSat = nullptr;
    data::Table* tblOrdPend = nullptr;
    data::Table* tblOrdSat = nullptr;
    data::Table* tblSustituto = nullptr;
    data::Table* tblProvAlter = nullptr;
    data::Table* tblPedidos = nullptr;     // TBLPDCCB, the orders' dates
    data::Table* tblBodegas = nullptr;     // TBLPARWH
    data::Table* tblListas = nullptr;      // TBLPARMX
    data::Table* tblProveedores = nullptr; // TBLPRVCB
    data::Table* tblGrupos = nullptr;      // TBLPARIN
    data::Table* tblSustitutos = nullptr;  // TBLINVCB, the substitutes' names

    QToolBar* tlbAnalisis = nullptr;
    ui::DBNavigator* nvgArticulo = nullptr;
    QToolButton* tbtSalir = nullptr;
    QLineEdit* edtArticulo = nullptr;
    QPushButton* spbBuscar = nullptr;

    QTabWidget* pgcAnalisis = nullptr;
    QWidget* tbsOrdPend = nullptr;
    QWidget* tbsOrdSat = nullptr;
    QWidget* tbsPedPend = nullptr;
    QWidget* tbsPedSat = nullptr;
    QWidget* tbsCostos = nullptr;
    QWidget* tbsPrecios = nullptr;
    QWidget* tbsPreciosBodega = nullptr;
    QWidget* tbsExistencias = nullptr;
    QWidget* tbsConsignados = nullptr;
    QWidget* tbsRecibidos = nullptr;
    QWidget* tbsSustitutos = nullptr;
    QWidget* tbsProvAlternos = nullptr;
    QWidget* tbsHistoricos = nullptr;

    ui::DBGrid* dbgOrdPend = nullptr;
    ui::DBGrid* dbgOrdSat = nullptr;
    ui::DBGrid* dbgPedPend = nullptr;
    ui::DBGrid* dbgPedSat = nullptr;
    ui::DBGrid* dbgCostos = nullptr;
    ui::DBGrid* dbgPrecio = nullptr;
    ui::DBGrid* dbgPrecioXBodega = nullptr;
    ui::DBGrid* dbgExistencias = nullptr;
    ui::DBGrid* dbgExistenciasMc = nullptr;
    ui::DBGrid* dbgExistenciasRc = nullptr;
    ui::DBGrid* dbgSustituto = nullptr;
    ui::DBGrid* dbgProvAlter = nullptr;

    // Under "Pedidos Pendientes".
    QLabel* lblTotalCantidad = nullptr;
    QLabel* lblValorPedidos = nullptr;
    // "Datos Históricos": the three year labels, oldest first.
    QGroupBox* gbxHistoricos = nullptr;
    QLabel* lblAnio[3] = {};

    // The item shown, at the bottom.
    ui::DBEdit* dbeCodigo = nullptr;
    ui::DBEdit* dbeDescripcion = nullptr;

private:
    QWidget* buildHeader();
    void buildOrders();
    void buildCustomerOrders();
    void buildCosts();
    void buildPrices();
    void buildStock();
    void buildOthers();
    void buildHistory();
    data::Table* linkedTable(const QString& name, const QString& table, const QString& index,
                             const QString& masterField = QStringLiteral("CDGOINV"));
    void addWarehouseName(data::Table* table);
    void addListName(data::Table* table);
    QList<ui::GridColumn> stockColumns(bool globalValue) const;
    void bindColumns();
    // Whatever follows the current item; run when it changes.
    void itemChanged();
    bool globalCost() const;

    ItemAnalysis::MonthColumns m_columns;
    bool m_opened = false;
};

// The item analysis on an item: what the purchase-order window's "Ver
// análisis de inventario" opens for the item of its current line. A line
// without an item opens nothing (nullptr).
QWidget* OpenItemAnalysis(const QString& item);

} // namespace zav
