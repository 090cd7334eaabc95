/*
 * Assembles one SQL statement from fixed lines and switchable slot lines. Slot names are
 * upper-cased wherever they enter, so lookups ignore case. Switching slots and binding values only
 * records state; statement() reads that state without changing it, so a template can be adjusted
 * and rendered again. Text and values grow together during rendering, since each "?" is matched to
 * its value by position alone.
 */
#include "platform/data/QueryTemplate.h"

#include "platform/data/DataError.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <algorithm>

namespace zav::data {

QueryTemplate::Line QueryTemplate::slot(const QString& name, const QString& text)
{
    Line line(text);
    line.slot = name.toUpper();
    return line;
}

QueryTemplate::QueryTemplate(std::initializer_list<Line> lines) : m_lines(lines) {}

QueryTemplate& QueryTemplate::bind(const QString& name, const QVariant& value)
{
    m_params.insert(name, value);
    return *this;
}

// A slot switched on again gets a wholly new State, which drops an earlier condition as well as
// the earlier values.
QueryTemplate& QueryTemplate::on(const QString& slot, const QVariantMap& values)
{
    const QString key = slot.toUpper();
    const bool known = std::any_of(m_lines.cbegin(), m_lines.cend(), [&key](const Line& l) { return l.slot == key; });
    if (!known)
        throw DataError(QStringLiteral("La consulta no tiene la condición %1").arg(slot));
    m_on.insert(key, State{values, {}});
    return *this;
}

QueryTemplate& QueryTemplate::on(const QString& slot, const SqlFragment& condition)
{
    // This call checks the name and empties the slot's values, so :name parameters in the slot's
    // own text can then come only from bind().
    on(slot);
    m_on[slot.toUpper()].condition = condition;
    return *this;
}

QueryTemplate& QueryTemplate::off(const QString& slot)
{
    m_on.remove(slot.toUpper());
    return *this;
}

bool QueryTemplate::isOn(const QString& slot) const
{
    return m_on.contains(slot.toUpper());
}

SqlFragment QueryTemplate::statement() const
{
    SqlFragment out;
    QStringList lines;
    for (const Line& line : m_lines) {
        if (line.slot.isEmpty()) {
            lines << Query::positional(line.text, m_params, &out.values);
            continue;
        }
        const auto state = m_on.constFind(line.slot);
        if (state == m_on.cend())
            continue;
        // The slot's own values before the statement's of the same name.
        QVariantMap params = state->values;
        for (auto it = m_params.cbegin(); it != m_params.cend(); ++it) {
            // Map keys are case-sensitive but parameter names are not: with "ctaIni" set by the
            // slot, a bound "CTAINI" is left out rather than added as a second entry.
            const bool own = std::any_of(params.keyBegin(), params.keyEnd(), [&it](const QString& name) {
                return name.compare(it.key(), Qt::CaseInsensitive) == 0;
            });
            if (!own)
                params.insert(it.key(), it.value());
        }
        QString text = Query::positional(line.text, params, &out.values);
        if (!state->condition.isEmpty()) {
            text += QStringLiteral(" (") + state->condition.sql + QLatin1Char(')');
            // The condition's placeholders stand after those of the slot's text, so its values
            // must be appended after them too.
            out.values += state->condition.values;
        }
        lines << text;
    }
    out.sql = lines.join(QLatin1Char('\n'));
    return out;
}

// With stem "c" and values A and B the result is "(:c0, :c1)", and params gains c0 = A and c1 = B.
// Entries already under those names are replaced, so each list in a statement needs its own stem.
QString QueryTemplate::inList(const QStringList& values, const QString& stem, QVariantMap& params)
{
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = stem + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, values[i]);
    }
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

SqlFragment QueryTemplate::compiledFilter(const Store& store, const QString& table, const QString& expression,
                                          const QVariantMap& values)
{
    return compileFilter(expression, store.schema(table)->fieldLookup(), store.dialect(), values);
}

} // namespace zav::data
