#pragma once
// "Informes de Inventario": the one window from which the inventory reports
// are chosen, narrowed and run. The user picks one of ten reports; the
// window shows only the inputs it uses; "Vista Preliminar " or "Imprimir"
// checks the ranges and previews the report (an open preview of the same
// report comes forward instead). Its first showing rebuilds the item list's
// work table, which most of these reports read.
#include "frame/prints/TfmReportLauncher.h"
#include "inventory/rules/InventoryReportOptions.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmInvReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmInvReports(QWidget* owner = nullptr);
    // Opens the masters the lookups read; false when one would not open
    // (already told).
    bool Create();

    static QString Caption();

    // Runs the chosen report; nullptr when refused, brought forward or
    // nothing was printed.
    TfrmPreview* RunReport();

    // The radio groups: the chosen item, and choosing one as a click does.
    static int itemIndex(const QButtonGroup* group);
    void chooseOption(int option);
    void chooseKind(int kind);
    void chooseOrder(int order);

    QGroupBox* rgrOptionReport = nullptr;
    QGroupBox* rgrConsolidado = nullptr;
    QGroupBox* RgrExistencias = nullptr;
    QGroupBox* rgrOrdenadoPor = nullptr;
    QButtonGroup* options = nullptr;
    QButtonGroup* kinds = nullptr;
    QButtonGroup* withoutStock = nullptr;
    QButtonGroup* orders = nullptr;

    QWidget* pnlFecha = nullptr;
    ui::DateEdit* dtmFchaIni = nullptr;
    ui::DateEdit* dtmFchaFin = nullptr;
    QWidget* pnlArticulo = nullptr;
    QLineEdit* edtArtIni = nullptr;
    QLineEdit* edtArtFin = nullptr;
    QWidget* pnlCuenta = nullptr;
    QLineEdit* edtCtaIni = nullptr;
    QLineEdit* edtCtaFin = nullptr;
    QWidget* pnlConsolidado = nullptr;
    QWidget* pnlCliente = nullptr;
    QLineEdit* edtCliIni = nullptr;
    QLineEdit* edtCliFin = nullptr;
    QWidget* pnlProveedor = nullptr;
    QLineEdit* edtProvIni = nullptr;
    QLineEdit* edtProvFin = nullptr;
    QWidget* pnlBodega = nullptr;
    QComboBox* cmbBodega = nullptr;
    QCheckBox* chkEnLibros = nullptr;
    QWidget* PnlManifiesto = nullptr;
    QLineEdit* EdtManIni = nullptr;
    QLineEdit* EdtManFin = nullptr;
    QPushButton* btnVista = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnSalir = nullptr;

    // Whether this window has rebuilt the work table (once, on its first
    // showing).
    bool workTableBuilt() const { return m_workTableBuilt; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildItemWorkTable();
    void layOutKind();
    void fitToPanels();
    // The start code: found by code or PLU code, else "Artículo Inexistente";
    // a group item is refused. An empty code is no range and is left alone.
    void validateStartItem();
    void completeEndItem();
    // The range of a kind, checked; false (told) with one end alone.
    bool checkRange(InventoryReports::RangeOf of, const QString& name, InventoryReports::CodeRange& range);
    QString warehouse() const;

    TfrmPreview* runConsolidated(const InventoryReports::CodeRange& items);
    TfrmPreview* runMonthlyMovements(const InventoryReports::CodeRange& items);
    TfrmPreview* runStockByWarehouse(const InventoryReports::CodeRange& items);
    TfrmPreview* runPhysicalCount(const InventoryReports::CodeRange& items);

    bool m_workTableBuilt = false;
    Lookup m_itemLookup;
    QString m_validatedStart;
    data::Table* m_items = nullptr;
    data::Table* m_customers = nullptr;
    data::Table* m_suppliers = nullptr;
    data::Table* m_accounts = nullptr;
    data::Table* m_warehouses = nullptr;
};

} // namespace zav
