#pragma once
// An account's place in the chart as the ledger's reports and queries show
// it: up to five ancestors, from its parent (DEPDCTA) upwards. The chart's
// codes, names and parents are read once, so a report over many accounts
// walks them in memory.
#include <QHash>
#include <QList>
#include <QString>

namespace zav::data {
class Connection;
}

namespace zav {

struct AccountAncestor
{
    QString code;
    QString name;
};

class ChartAncestry
{
public:
    // The ancestors shown at most.
    static constexpr int kMaxAncestors = 5;

    explicit ChartAncestry(data::Connection& year);

    // The name of an account of the chart; empty when there is none.
    QString nameOf(const QString& code) const;
    bool contains(const QString& code) const { return m_accounts.contains(code.trimmed()); }

    // The ancestors of the account: the first its parent, the last the most
    // distant, five at most. A parent missing from the chart is shown by its
    // code alone and ends the walk; so does a parent met twice (a loop in a
    // damaged chart).
    QList<AccountAncestor> FillAncestorNames(const QString& code) const;

private:
    struct Node
    {
        QString name;
        QString parent;
    };
    QHash<QString, Node> m_accounts; // by trimmed code
};

} // namespace zav
