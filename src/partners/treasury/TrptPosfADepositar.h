#pragma once
// "Documentos a Depositar": the received instruments dated in a range that
// are still to deposit or came back returned, with their state.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptPosfADepositar : public GroupedReport
{
    Q_OBJECT
public:
    TrptPosfADepositar(const QDate& from, const QDate& to);

    static QString Title();
    bool Load() override;

private:
    QDate m_from, m_to;
};

} // namespace zav
