#pragma once
// "Productos Formulados y/o Recetas": for each produced item with
// components, its components with the quantity per unit, the component's
// unit cost and the cost per unit of the item, "TOTAL COSTOS: "; then its
// cost accounts under their own heading, "TOTAL CUENTAS: " (credits less
// debits) and "TOTAL GENERAL: " (costs less that). Items without components
// print nothing. The text twin prints the same rows and totals.
//
// The caller names the items (one, or a range) and the warehouse whose costs
// value the components costed per warehouse, both as values: no filter text
// is ever taken from outside. The figures are the rules' (ItemFormulas).
#include "frame/prints/TfmMaestroReporte.h"
#include "inventory/rules/ItemFormulas.h"

#include <memory>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::report {
class MemoryDataSource;
class ReportBand;
class ReportLabel;
} // namespace zav::report

namespace zav {

class TfrmPreview;

inline const QString kFormulasReportTitle = QStringLiteral("Productos Formulados y/o Recetas");

class TrptImpFormulados : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptImpFormulados(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptImpFormulados() override;

    // The caller's items and warehouse (empty: none).
    FormulaItemRange Items;
    QString WarehouseCode;

    // Reads the figures; false when there is nothing to print.
    bool Load();
    const QList<FormulaReportItem>& figures() const { return m_items; }

    void ReporteBeforePrint(report::ReportContext& context) override;

    report::ReportBand* QRSubDetail1 = nullptr; // components
    report::ReportBand* QRSubDetail2 = nullptr; // cost accounts

private:
    class RowsOfItem;
    void buildGraphic();
    void buildText();
    const FormulaReportItem* current() const;

    data::Connection* m_connection = nullptr;
    QList<FormulaReportItem> m_items;
    std::unique_ptr<report::MemoryDataSource> m_itemSource;
    std::unique_ptr<RowsOfItem> m_componentSource;
    std::unique_ptr<RowsOfItem> m_accountSource;
    report::ReportLabel* m_textTitulo = nullptr;
    report::ReportLabel* m_textEntidad = nullptr;
    report::ReportLabel* m_textCorte = nullptr;
};

// The print command: an open preview of the title comes forward; otherwise
// the formulas of the items are previewed ("No hay información para
// imprimir" when none has components).
TfrmPreview* PrintFormulas(data::Connection* companyYear, const FormulaItemRange& items, const QString& warehouse,
                           const QString& title = kFormulasReportTitle);

} // namespace zav
