#pragma once
// "Documentos Devueltos": the cheques returned in a date range, with the
// voucher that recorded the return, the cheque's due date, the sales
// representative and the cheque's bank, place and account.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptChequesDevueltos : public GroupedReport
{
    Q_OBJECT
public:
    TrptChequesDevueltos(const QDate& from, const QDate& to);

    static QString Title();
    bool Load() override;

private:
    QDate m_from, m_to;
};

} // namespace zav
