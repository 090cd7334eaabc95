/*
 * Gives the sales rules their shared ways to refuse, to read a row, to look up a unit cost and to
 * run a unit of work. The refuse functions throw, the exception unwinds through the unit of work,
 * and runUnit turns it into a UnitResult that the caller tests through done. The field helpers put
 * a neutral value in place of a missing or null field, so a rule can read rows of differing shape.
 */
#include "sales/rules/SalesRules_p.h"

#include "frame/core/RuleError.h"

#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <algorithm>
#include <cmath>

namespace zav::sales {

void refuse(const QString& text)
{
    throw RuleError(text);
}

void refuse(const QStringList& texts)
{
    // Nothing left to tell: the silent abort.
    if (texts.isEmpty())
        throw SilentAbort();
    RuleMessages messages;
    for (const QString& t : texts)
        messages << RuleMessage{MsgIcon::Error, t};
    throw RuleError(messages);
}

QString text(const data::Dataset& d, const QString& field)
{
    const data::Field* f = d.findField(field);
    return f && !f->isNull() ? f->asString() : QString();
}

double number(const data::Dataset& d, const QString& field)
{
    const data::Field* f = d.findField(field);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

QDate date(const data::Dataset& d, const QString& field)
{
    const data::Field* f = d.findField(field);
    return f && !f->isNull() ? f->asDate() : QDate();
}

void set(data::Dataset& d, const QString& field, const QVariant& value)
{
    if (data::Field* f = d.findField(field))
        f->setValue(value);
}

UnitResult runUnit(data::Store& store, const std::function<void()>& block)
{
    // The handlers are tried in order, so the two conflicts that are rethrown stay above the
    // general DataError one. Because an outer runner may then run the block again, the block must
    // not leave effects outside the store that a second run would double.
    try {
        data::UnitOfWork::run(store, block);
    } catch (const data::LockError&) {
        // Inside a larger unit: its runner waits and runs it again.
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const RuleError& refusal) {
        return {false, refusal.texts()};
    } catch (const SilentAbort&) {
        return {false, {}};
    } catch (const data::OperationAborted&) {
        return {false, {}};
    } catch (const data::DataError& e) {
        return {false, {e.message()}};
    }
    return {};
}

data::Table& opened(data::Table& t)
{
    if (!t.active())
        t.open();
    return t;
}

double halfUnit(int decimals)
{
    // With 2 decimals this is 0.01 / 2 = 0.005; a negative count is taken as 0 and gives 0.5.
    return std::pow(10.0, -std::max(0, decimals)) / 2;
}

double itemUnitCost(data::Connection& connection, const QString& item, const QString& warehouse,
                    const QString& month)
{
    data::Table items(&connection);
    items.setTableName(QStringLiteral("TBLINVCB"));
    items.open();
    // Two result fields come back as a list of two; any other answer fails the size test and the
    // cost is read from the warehouse row. For month 03 the column is VUCS03 by account or
    // VUCOSTO03 by warehouse.
    const QVariantList facts =
        items.lookup(QStringLiteral("CDGOINV"), item.trimmed(), QStringLiteral("TPCSMIN;CDGOPAR")).toList();
    data::Table rows(&connection);
    if (facts.size() == 2 && facts[0].toBool()) {
        data::Table groups(&connection);
        groups.setTableName(QStringLiteral("TBLPARIN"));
        groups.open();
        const QString account =
            groups.lookup(QStringLiteral("CDGOPAR"), facts[1].toString().trimmed(), QStringLiteral("CTAINVF"))
                .toString()
                .trimmed();
        rows.setTableName(QStringLiteral("TBLINVHI"));
        rows.open();
        return rows
            .lookup(QStringLiteral("CDGOCTA;CDGOINV"), QVariantList{account, item.trimmed()},
                    QStringLiteral("VUCS") + month)
            .toDouble();
    }
    rows.setTableName(QStringLiteral("TBLINVHB"));
    rows.open();
    return rows
        .lookup(QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{item.trimmed(), warehouse.trimmed()},
                QStringLiteral("VUCOSTO") + month)
        .toDouble();
}

} // namespace zav::sales
