#pragma once
// "Cuadre de Caja": the cash receipts of one source in a date range, by user
// and within it by day, with what each applied to receivables, its other
// debits and credits and its net; totals per day, per user and in all.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptCuadreCaja : public GroupedReport
{
    Q_OBJECT
public:
    TrptCuadreCaja(const QDate& from, const QDate& to, const QString& source);

    static QString Title();
    bool Load() override;

private:
    QDate m_from, m_to;
    QString m_source;
};

} // namespace zav
