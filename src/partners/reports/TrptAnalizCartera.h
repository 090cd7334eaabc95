#pragma once
// "Análisis de Cartera por Edades": every open receivable document carrying
// a balance at an analysis date, aged into not yet due and four overdue
// ranges, per customer, with customer and general totals, each range's share
// of the whole ("% CARTERA") and the number of customers ("TOTAL CLIENTES").
// The text twin ("ANALISIS DE CARTERA POR EDADES") prints the balance of each
// line too.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/ReceivablesReports.h"

#include <QDate>
#include <memory>

namespace zav {

class TrptAnalizCartera : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // order: CDGOCLI or NOMBCLI; showLines: false for "Total por Cliente";
    // salesmanLine: the title's salesman line; subtitle: the classification
    // printed in each customer footer.
    TrptAnalizCartera(const CustomerSelection& selection, const QString& order, const QString& account,
                      const QDate& analysisDate, const AgeingBuckets& buckets, bool showLines,
                      const QString& salesmanLine = {});
    ~TrptAnalizCartera() override;

    bool Load();
    const AgeingReport& figures() const { return m_figures; }

    void ReporteBeforePrint(report::ReportContext& context) override;
    static TfrmPreview* Preview(std::unique_ptr<TrptAnalizCartera> report);

private:
    CustomerSelection m_selection;
    QString m_order, m_account;
    QDate m_date;
    AgeingBuckets m_buckets;
    AgeingReport m_figures;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
