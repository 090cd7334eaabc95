#pragma once
// The transport reports: "CREDITO A TRANSPORTADORES" (freight a carrier
// billed that differs from the dispatch freight), "SEGURO DE TRANSPORTE"
// (the insurance of the dispatched invoices) and "FACTURAS NO DESPACHADAS"
// (invoices to be sent that no dispatch carries), from the rows of
// sales_reports/rules/TransportReports.
#include "frame/prints/GroupedReport.h"

#include <QDate>

namespace zav {

class TRptTransDif : public GroupedReport
{
    Q_OBJECT
public:
    TRptTransDif(const QString& carrier, const QDate& from, const QDate& to);
    bool Load() override;

private:
    QString m_carrier;
    QDate m_from, m_to;
};

class TRptSeguTransp : public GroupedReport
{
    Q_OBJECT
public:
    TRptSeguTransp(const QDate& from, const QDate& to);
    bool Load() override;

private:
    QDate m_from, m_to;
};

class TRptFactNoDesp : public GroupedReport
{
    Q_OBJECT
public:
    TRptFactNoDesp(const QDate& from, const QDate& to);
    bool Load() override;

private:
    QDate m_from, m_to;
};

} // namespace zav
