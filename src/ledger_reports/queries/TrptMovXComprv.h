#pragma once
// "Movimientos": one accounting voucher as the voucher movements window
// shows it: its source, user, number, date and debit and credit totals on
// top, then its lines with their value, third party, warehouses, units,
// beneficiary and account.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/VoucherMovements.h"

namespace zav {

class TrptMovXComprv : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    TrptMovXComprv(const QString& source, const QString& prefix, const QString& number, const PostingContext& context);

    bool Load() override;
    const VoucherMovement& figures() const { return m_figures; }

private:
    QString m_source, m_prefix, m_number;
    PostingContext m_context;
    VoucherMovement m_figures;
};

} // namespace zav
