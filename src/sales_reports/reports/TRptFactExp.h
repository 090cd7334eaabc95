#pragma once
// "EXPORTACIONES": the export invoices of a date range (those with an
// export exchange rate), of one customer or all, with their rate, due date,
// value and open balance.
#include "frame/prints/GroupedReport.h"

#include <QDate>

namespace zav {

class TRptFactExp : public GroupedReport
{
    Q_OBJECT
public:
    TRptFactExp(const QDate& from, const QDate& to, const QString& customer);
    bool Load() override;

private:
    QDate m_from, m_to;
    QString m_customer;
};

} // namespace zav
