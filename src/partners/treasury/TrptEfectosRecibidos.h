#pragma once
// The instruments received in payment by the vouchers of one source in a
// date range: "Efectos Recibidos en Pago" groups them by payment means and
// instrument date with their totals; "Posfechados Recibidos" lists the
// post-dated ones only.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptEfectosRecibidos : public GroupedReport
{
    Q_OBJECT
public:
    TrptEfectosRecibidos(const QDate& from, const QDate& to, const QString& source);

    static QString Title();
    bool Load() override;

private:
    QDate m_from, m_to;
    QString m_source;
};

class TrptPosfRecibidos : public GroupedReport
{
    Q_OBJECT
public:
    TrptPosfRecibidos(const QDate& from, const QDate& to, const QString& source);

    static QString Title();
    bool Load() override;

private:
    QDate m_from, m_to;
    QString m_source;
};

} // namespace zav
