#pragma once
// The cheques the payment vouchers drew in a date range, with their bank,
// date, number, state and beneficiary: "Documentos Girados" lists them all,
// "Documentos Girados por Vencer" the ones not yet cashed.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/TreasuryReports.h"

namespace zav {

class TrptPosfGirados : public GroupedReport
{
    Q_OBJECT
public:
    TrptPosfGirados(const QDate& from, const QDate& to);

    static QString Title();
    bool Load() override;

protected:
    TrptPosfGirados(const QString& title, const QDate& from, const QDate& to, bool pendingOnly);

private:
    QDate m_from, m_to;
    bool m_pendingOnly = false;
};

class TrptGiradosAVencer : public TrptPosfGirados
{
    Q_OBJECT
public:
    TrptGiradosAVencer(const QDate& from, const QDate& to);

    static QString Title();
};

} // namespace zav
