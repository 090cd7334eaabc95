#pragma once
// "Extracto Cuenta Proveedor": each supplier's journal lines between two
// dates (on an account range when one is given), from the balance it had at
// the start of the month of "Del", with a total after each day, the balance
// the lines reach and, beside it, a "Revisar" mark when that is not the
// balance the history holds at the end of the month of "Al". A supplier
// without lines is left out. The text twin lists the same lines.
#include "frame/prints/GroupedReport.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

namespace zav {

class TrptExtractoProv : public GroupedReport
{
    Q_OBJECT
public:
    TrptExtractoProv(const PartnerFilter& suppliers, const QDate& from, const QDate& to,
                     const AccountRange& accounts = {});

    bool Load() override;

private:
    PartnerFilter m_suppliers;
    QDate m_from;
    QDate m_to;
    AccountRange m_accounts;
};

} // namespace zav
