#pragma once
// "VENTAS DE CONTADO": the invoices of a date range paid in cash (their
// debits to the invoicing parameters' cash account), with their final
// value, discount, VAT and cash amount, and the totals.
#include "frame/prints/GroupedReport.h"

#include <QDate>

namespace zav {

class TrptListadoVtaContado : public GroupedReport
{
    Q_OBJECT
public:
    TrptListadoVtaContado(const QString& cashAccount, const QDate& from, const QDate& to);
    bool Load() override;

private:
    QString m_cashAccount;
    QDate m_from, m_to;
};

} // namespace zav
