#pragma once
// "Análisis de Cartera por Edades": every open receivable document carrying
// a balance at an analysis date, aged into not yet due and four overdue
// ranges, per customer, with customer and general totals, each range's share
// of the whole ("% CARTERA") and the number of customers ("TOTAL CLIENTES").
// The text twin ("ANALISIS DE CARTERA POR EDADES") prints the balance of each
// line too.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/ReceivablesReports.h"

namespace zav {

class TrptAnalizCartera : public GroupedReport
{
    Q_OBJECT
public:
    // order: CDGOCLI or NOMBCLI; showLines: false for "Total por Cliente";
    // salesmanLine: the title's salesman line; the selection's caption is
    // printed in each customer footer.
    TrptAnalizCartera(const CustomerSelection& selection, const QString& order, const QString& account,
                      const QDate& analysisDate, const AgeingBuckets& buckets, bool showLines,
                      const QString& salesmanLine = {});

    bool Load() override;

private:
    CustomerSelection m_selection;
    QString m_order, m_account;
    QDate m_date;
    AgeingBuckets m_buckets;
    AgeingReport m_figures;
};

} // namespace zav
