#pragma once
// The print of a comparative: per code of the master its code and name (in
// the detailed mode per account under it, its code and name, too), then one
// line for each chosen month, in the order chosen, with the month's figure
// of every chosen year. A code without rows in the base year prints its
// heading and no lines.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/Comparatives.h"

namespace zav {

class ComparativeReport : public GroupedReport
{
    Q_OBJECT
public:
    // years: the stores of the chosen years, the base year's first; they
    // must outlive the report's Load.
    ComparativeReport(const ComparativeKind& kind, const ComparativeChoice& choice,
                      const QList<ComparativeMaster>& masters, const QList<data::Connection*>& years);
    bool Load() override;

    // "Comparativos de cuentas (saldos)" ...
    static QString TitleFor(const ComparativeKind& kind, bool balances);

private:
    ComparativeKind m_kind;
    ComparativeChoice m_choice;
    QList<ComparativeMaster> m_masters;
    QList<data::Connection*> m_years;
};

} // namespace zav
