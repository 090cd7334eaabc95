#pragma once
// "Relación de Recaudos": the money collected from customers in a period,
// line by line or in totals, grouped by zone, salesman and customer, from
// the work table the run fills (see partners/rules/Collections.h). The
// report keeps the work table for its session until its preview closes.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/Collections.h"

namespace zav {

class TrptRelRecGral : public GroupedReport
{
    Q_OBJECT
public:
    // title: the caller's ("Relación de Recaudos (Detallado)" ...);
    // detailed: lines and customer totals, else salesman, zone and general
    // totals only; restricted to a zone and a salesman when given.
    TrptRelRecGral(const QString& title, bool detailed, const QDate& from, const QDate& to, const QString& zone = {},
                   const QString& salesman = {});

    // Fills the work table for the period and reads it back. False, told to
    // the user, when the work table is held by another session or the
    // period collected nothing.
    bool Load() override;

    // The report of the period (brought forward when its preview is open).
    static TfrmPreview* RunCollectionsReport(const QString& title, bool detailed, const QDate& from, const QDate& to);
    static TfrmPreview* RunCollectionsByZone(const QString& title, bool detailed, const QString& zone,
                                             const QString& salesman, const QDate& from, const QDate& to);

private:
    QDate m_from, m_to;
    QString m_zone, m_salesman;
    std::shared_ptr<CollectionsWorkTableUse> m_use;
    double m_general = 0;
};

} // namespace zav
