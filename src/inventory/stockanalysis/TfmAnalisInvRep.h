#pragma once
// "Análisis Inventario Reposición": the stock items one per row with their
// replenishment data and the quantity to order, their pending purchase and
// customer orders, their stock history by warehouse and their purchases and
// sales by date. The only thing written is the item's usual supplier, typed
// into its column (it must exist) or picked with F4 there; F4 on the columns
// of units on customer order and on purchase order shows those orders.
// "Imprimir" previews the reorder-point report for every group.
#include "frame/forms/TfmOLM.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zav {

namespace data {
class DataSource;
class Dataset;
class Field;
class Query;
class Table;
} // namespace data

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class TfmAnalisInvRep : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmAnalisInvRep(QWidget* owner = nullptr);
    ~TfmAnalisInvRep() override;

    // Opens the tables; false when one would not open (the user was told).
    bool Create();

    static QString Caption();

    bool FormKeyDown(QKeyEvent* event) override;

    // Controls, by their names.
    QLineEdit* edtArticulo = nullptr;
    QPushButton* btnBuscar = nullptr;
    ui::DBNavigator* dbnArticulos = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSalir = nullptr;
    QTabWidget* pgcAnalisis = nullptr;
    QWidget* tbsDatos = nullptr;
    QWidget* tbsOrdenes = nullptr;
    QWidget* tbsPedidos = nullptr;
    QWidget* tbsOrdPed = nullptr;
    QWidget* tbsCompras = nullptr;
    ui::DBGrid* dbgArticulos = nullptr;
    ui::DBGrid* dbgOrdenes = nullptr;
    ui::DBGrid* dbgPedidos = nullptr;
    ui::DBGrid* dbgOrdPed = nullptr;
    ui::DBGrid* dbgCompras = nullptr;
    ui::DBGrid* dbgFacturas = nullptr;

    data::Table* tblArticulos = nullptr;
    data::Table* tblBusca = nullptr;
    data::Table* tblProveedor = nullptr;
    data::Table* tblOrdenes = nullptr;
    data::Table* tblPedidos = nullptr;
    data::Table* tblHistoria = nullptr;
    data::Query* qryCompras = nullptr;
    data::Query* qryFacturas = nullptr;

    // The column buttons of the items grid: "CANT SOL", "CANT ORD" and
    // "PROVEEDOR".
    void ColumnButtonClick(const QString& field);
    // "Buscar Artículo".
    void SearchItem();
    void Print();

private:
    void calcItem(data::Dataset& items);
    void validateSupplier(data::Field& field);
    void pickSupplier();
    // The item typed in the edit: by code, else by bar code; false (the
    // user told) when neither exists.
    bool leaveItemEdit();
    void openPurchasesAndSales();

    data::DataSource* dtsArticulos = nullptr;
    data::DataSource* dtsBusca = nullptr;
    data::DataSource* dtsProveedor = nullptr;
};

} // namespace zav
