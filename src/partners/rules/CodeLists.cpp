/*
 * Sets the list and user of a new TBLPARMX row, which the caller completes and saves, and looks up
 * whether a code is already used within one list.
 */
#include "partners/rules/CodeLists.h"

#include "platform/data/Connection.h"
#include "platform/data/Dataset.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav::CodeLists {

void PrepareNewRow(data::Dataset& row, const QString& list, const QString& user)
{
    row.fieldByName(QStringLiteral("TIPOPMX"))->setAsString(list);
    row.fieldByName(QStringLiteral("USERPMX"))->setAsString(user);
}

bool CodeTaken(data::Connection& connection, const QString& list, const QString& code, qint64 ownRecNo)
{
    // Leaving out ownRecNo lets an edited row keep its own code without counting as its own
    // duplicate.
    QSqlQuery q = connection.store()->execute(QStringLiteral("SELECT 1 FROM TBLPARMX WHERE TIPOPMX = ? AND CDGOPMX = ? AND ") +
                                                  data::Dialect::recnoColumn() + QStringLiteral(" <> ?"),
                                              {list.trimmed(), code.trimmed(), ownRecNo}, QStringLiteral("TBLPARMX"));
    return q.next();
}

} // namespace zav::CodeLists
