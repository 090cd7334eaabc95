#pragma once
// "Análisis de Proveedores": a read-only inquiry on one supplier at a time,
// chosen by code (Enter), by the search or with the navigator. Its tabs show
// the supplier's purchase-order lines still pending with their order and
// shipment details, the goods it left on consignment, its account statement
// with the ageing of its open documents, its journal lines on payable
// accounts and its open documents. From a pending line the follow-up button
// opens the purchase-order follow-up on the supplier. Nothing here writes.
#include "frame/forms/TfmAnalysisPane.h"

#include <QDate>
#include <QString>
#include <functional>

// The Qt and data-aware widget classes come declared with the pane.
namespace zav {

class TfmAnalisisProv : public TfmAnalysisPane
{
    Q_OBJECT
public:
    explicit TfmAnalisisProv(QWidget* owner = nullptr);

    // Opens the suppliers and everything shown about the first one. False
    // (the user told why) when the data cannot be read.
    bool Create();

    // Enter in edtCodigo: makes the typed supplier current, or says
    // "Proveedor no existe" and keeps the code to be corrected.
    bool edtCodigoLocate();
    // "Buscar Proveedor" (F4 in edtCodigo): the supplier chosen in the list.
    void spbBuscarClick();
    // The follow-up button: TfmFollowOrdc on the supplier, when a pending
    // order line is current.
    void tbtSeguimientoClick();

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ----------------------------------------------------------
    data::Table* tblProveedor = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::Table* tblArticulos = nullptr;
    data::Table* tblOrdenes = nullptr;
    data::Table* tblDespachos = nullptr;
    data::Table* tblPendientes = nullptr;
    data::DataSource* dtsPendientes = nullptr;
    data::Table* tblConsignados = nullptr;
    data::DataSource* dtsConsignados = nullptr;
    data::Table* tblMovimientos = nullptr;
    data::DataSource* dtsMovimientos = nullptr;
    data::Table* tblDocumentos = nullptr;
    data::DataSource* dtsDocumentos = nullptr;

    QToolBar* tlbAnalisis = nullptr;
    ui::DBNavigator* nvgProveedor = nullptr;
    QToolButton* tbtSalir = nullptr;
    QToolButton* tbtSeguimiento = nullptr;

    QLineEdit* edtCodigo = nullptr;
    QPushButton* spbBuscar = nullptr;
    ui::DBEdit* dbeNombre = nullptr;
    ui::DBEdit* dbeTipoId = nullptr;
    ui::DBEdit* dbeNumeroId = nullptr;
    ui::DBEdit* dbeTipo = nullptr;

    QTabWidget* pgcAnalisis = nullptr;
    QWidget* tbsPendientes = nullptr;
    QWidget* tbsConsignacion = nullptr;
    QWidget* tbsEstadoCuenta = nullptr;
    QWidget* tbsAuxiliar = nullptr;
    QWidget* tbsDocumentos = nullptr;
    ui::DBGrid* dbgPendientes = nullptr;
    ui::DBGrid* dbgConsignados = nullptr;
    ui::DBGrid* dbgMovimientos = nullptr;
    ui::DBGrid* dbgDocumentos = nullptr;

    // "Estado de Cuenta": the ageing ("Actual", "Por Vencer", "15 Días",
    // "30 Días", "60 Días", "> 60 Días") and the years of the statistics.
    QLabel* lblActual = nullptr;
    QLabel* lblAgeing[5] = {};
    QLabel* lblAnio[3] = {};
    // "Saldo Anterior" and "Saldo Actual" of the journal and documents tabs.
    QLabel* lblSaldoAnteriorMov = nullptr;
    QLabel* lblSaldoActualMov = nullptr;
    QLabel* lblSaldoAnteriorDoc = nullptr;
    QLabel* lblSaldoActualDoc = nullptr;

private:
    QWidget* buildHeader();
    void buildPending();
    void buildConsigned();
    void buildStatement();
    void buildJournal();
    void buildDocuments();
    // Everything about the supplier now current; run when it changes.
    void showSupplier();
    void clearFigures();
    void updateFollowUp();

    bool m_opened = false;
    QDate m_referenceDay;
};

} // namespace zav
