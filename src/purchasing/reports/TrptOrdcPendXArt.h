#pragma once
// The order lines still to be received, under the group item of their items:
// "Informe Ordenes Pendientes por Artículo" (every pending line, "*" beside
// a line due before today) and "Ordenes no satisfechas oportunamente por
// Artículo" (the lines due before today). Each group heads its lines with
// its four ancestor levels and itself; a group without lines prints nothing.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/PurchaseOrderReports.h"

namespace zav {

class TrptOrdcPendXArt : public GroupedReport
{
    Q_OBJECT
public:
    TrptOrdcPendXArt(const PurchaseOrderReports::CodeRange& groups, const QDate& today);
    bool Load() override;
    static QString Title();

protected:
    TrptOrdcPendXArt(const QString& title, bool overdue, const PurchaseOrderReports::CodeRange& groups,
                     const QDate& today);

private:
    bool m_overdue;
    PurchaseOrderReports::CodeRange m_groups;
    QDate m_today;
};

class TrptOrdcVencXArt : public TrptOrdcPendXArt
{
    Q_OBJECT
public:
    TrptOrdcVencXArt(const PurchaseOrderReports::CodeRange& groups, const QDate& today);
    static QString Title();
};

} // namespace zav
