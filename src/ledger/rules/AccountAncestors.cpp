/*
 * Loads the whole chart into a hash at construction and answers name and ancestor questions from
 * memory. Codes and parents are trimmed both when stored and when looked up, so padding never
 * breaks a match. Later changes to the table are not seen until a new object is built.
 */
#include "ledger/rules/AccountAncestors.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSet>
#include <QSqlQuery>

namespace zav {

ChartAncestry::ChartAncestry(data::Connection& year)
{
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, DEPDCTA FROM TBLKONCB"), {},
        [this](const QSqlQuery& q) {
            m_accounts.insert(q.value(0).toString().trimmed(),
                              Node{q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
        },
        QStringLiteral("TBLKONCB"));
}

QString ChartAncestry::nameOf(const QString& code) const
{
    return m_accounts.value(code.trimmed()).name;
}

QList<AccountAncestor> ChartAncestry::FillAncestorNames(const QString& code) const
{
    QList<AccountAncestor> ancestors;
    // The starting code counts as seen: if 11 hangs from 1 and 1 from 11, the walk from 11 gives 1
    // and stops.
    QSet<QString> seen{code.trimmed()};
    QString parent = m_accounts.value(code.trimmed()).parent;
    while (!parent.isEmpty() && ancestors.size() < kMaxAncestors && !seen.contains(parent)) {
        seen.insert(parent);
        const auto found = m_accounts.constFind(parent);
        ancestors.append({parent, found == m_accounts.cend() ? QString() : found->name});
        if (found == m_accounts.cend())
            break;
        parent = found->parent;
    }
    return ancestors;
}

} // namespace zav
