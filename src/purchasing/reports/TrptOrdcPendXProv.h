#pragma once
// The order lines still to be received, by supplier: "Informe de Ordenes
// Pendientes por Proveedor" (every pending line, "*" beside a line due
// before today) and "Ordenes no satisfechas oportunamente por proveedor"
// (the lines of orders whose expected arrival has passed). A supplier prints
// its heading with code, name and telephones only when it has lines.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/PurchaseOrderReports.h"

namespace zav {

class TrptOrdcPendXProv : public GroupedReport
{
    Q_OBJECT
public:
    TrptOrdcPendXProv(const PurchaseOrderReports::CodeRange& suppliers, const QDate& today);
    bool Load() override;
    static QString Title();

protected:
    TrptOrdcPendXProv(const QString& title, bool overdue, const PurchaseOrderReports::CodeRange& suppliers,
                      const QDate& today);

private:
    bool m_overdue;
    PurchaseOrderReports::CodeRange m_suppliers;
    QDate m_today;
};

class TrptOrdcVencXProv : public TrptOrdcPendXProv
{
    Q_OBJECT
public:
    TrptOrdcVencXProv(const PurchaseOrderReports::CodeRange& suppliers, const QDate& today);
    static QString Title();
};

} // namespace zav
