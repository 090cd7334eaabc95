#pragma once
// "Relación de Recaudos": the money collected from customers in a period,
// line by line or in totals, grouped by zone, salesman and customer, from
// the work table the run fills (see partners/rules/Collections.h). The
// report keeps the work table for its session until its preview closes.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/Collections.h"

#include <QDate>
#include <memory>

namespace zav {

class TrptRelRecGral : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // title: the caller's ("Relación de Recaudos (Detallado)" ...);
    // detailed: lines and customer totals, else salesman, zone and general
    // totals only.
    TrptRelRecGral(const QString& title, bool detailed);
    ~TrptRelRecGral() override;

    // Fills the work table for the period and reads it back, restricted to a
    // zone and a salesman when given. False, told to the user, when the
    // work table is held by another session or cannot be filled.
    bool Load(const QDate& from, const QDate& to, const QString& zone = {}, const QString& salesman = {});
    const QList<CollectionLine>& lines() const { return m_lines; }

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The report of the period (brought forward when its preview is open).
    static TfrmPreview* RunCollectionsReport(const QString& title, bool detailed, const QDate& from, const QDate& to);
    static TfrmPreview* RunCollectionsByZone(const QString& title, bool detailed, const QString& zone,
                                             const QString& salesman, const QDate& from, const QDate& to);

private:
    std::shared_ptr<CollectionsWorkTableUse> m_use;
    QList<CollectionLine> m_lines;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
