#pragma once
// The auxiliary book of a cost centre, third party, analysis code,
// customer, supplier or item for a period ("Libro Auxiliar por ..."): the
// period's dates, the opening and closing balances (an item's units too),
// a customer's or an analysis code's code and name, then the period's lines
// with their cost centre, warehouses, units, sale value and profit.
#include "frame/posting/PostingContext.h"
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/AuxiliaryBooks.h"

namespace zav {

class TrptLibAux : public GroupedReport
{
    Q_OBJECT
public:
    // The book's title by kind.
    static QString TitleOf(AuxiliaryKind kind);

    TrptLibAux(AuxiliaryKind kind, StockKind stock, const QString& code, int period, const QDate& from,
               const QDate& to, const PostingContext& context);

    bool Load() override;
    const AuxiliaryBook& figures() const { return m_figures; }

private:
    AuxiliaryKind m_kind;
    StockKind m_stock;
    QString m_code;
    int m_period;
    QDate m_from, m_to;
    PostingContext m_context;
    AuxiliaryBook m_figures;
};

} // namespace zav
