#pragma once
// "LISTADO PRESUPUESTAL": every budget row, its account's name among the
// budgetable accounts and its twelve months.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TRptLisPre : public GroupedReport
{
    Q_OBJECT
public:
    TRptLisPre();
    bool Load() override;
};

} // namespace zav
