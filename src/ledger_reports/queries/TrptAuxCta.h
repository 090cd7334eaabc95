#pragma once
// "Libros Auxiliares por Cuenta": the auxiliary book of one detail account
// for a period: the account under its grandparent and parent, its opening
// and closing balances of the period, then the period's lines with their
// date, document, description, value, third party and beneficiary.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AuxiliaryBooks.h"

namespace zav {

class TrptAuxCta : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // period: 0 the whole year, 1..12 a month, 13 the closing period, with
    // its first and last day.
    TrptAuxCta(const QString& account, int period, const QDate& from, const QDate& to, const PostingContext& context);

    bool Load() override;
    const AuxiliaryBook& figures() const { return m_figures; }

private:
    QString m_account;
    int m_period;
    QDate m_from, m_to;
    PostingContext m_context;
    AuxiliaryBook m_figures;
};

} // namespace zav
