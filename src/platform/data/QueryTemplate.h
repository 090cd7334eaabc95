#pragma once
// A statement written once, as lines, some of which are slots: a slot is a
// line (a condition, a join, an order) that the statement carries only while
// it is switched on, with the values of its :name parameters bound. A report
// that narrows its rows by what the user chose switches slots on and off; it
// never writes what the user typed into the text.
//
//     QueryTemplate t{"SELECT CDGOCTA, SUM(VRDBMVK) FROM TBLKONTR",
//                     "WHERE FECHMVK BETWEEN :desde AND :hasta",
//                     QueryTemplate::slot("cuentas", "AND CDGOCTA >= :ctaIni AND CDGOCTA <= :ctaFin"),
//                     QueryTemplate::slot("cierre", "AND"),
//                     "GROUP BY CDGOCTA"};
//     t.bind("desde", d1).bind("hasta", d2);
//     t.on("cuentas", {{"ctaIni", first}, {"ctaFin", last}});
//     t.on("cierre", QueryTemplate::compiledFilter(store, "TBLKONTR", expression, values));
//     const SqlFragment s = t.statement(); // "?" placeholders and their values
//
// A slot switched on with a compiled condition prints its text followed by
// the condition in parentheses, so a filter of the engine's language keeps
// its meaning of empty values inside a statement.
#include "platform/data/Expression.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <initializer_list>
#include <type_traits>

namespace zav::data {

class Store;

class QueryTemplate
{
public:
    struct Line
    {
        Line(const char* fixed) : text(QString::fromUtf8(fixed)) {}
        // Any text (a QString, or one built with "+").
        template <class Text>
        requires std::is_convertible_v<Text, QString> Line(const Text& fixed) : text(QString(fixed)) {}
        QString slot; // empty: a line the statement always carries
        QString text;
    };
    // A line carried only while its slot is switched on.
    static Line slot(const QString& name, const QString& text);

    QueryTemplate(std::initializer_list<Line> lines);

    // A value of a :name parameter of the fixed lines (or of any slot).
    QueryTemplate& bind(const QString& name, const QVariant& value);
    // Switches a slot on with the values of its parameters; a slot switched
    // on again takes the new values. Throws DataError for an unknown slot.
    QueryTemplate& on(const QString& slot, const QVariantMap& values = {});
    // Switches a slot on followed by a condition already compiled to SQL.
    QueryTemplate& on(const QString& slot, const SqlFragment& condition);
    QueryTemplate& off(const QString& slot);
    bool isOn(const QString& slot) const;

    // The statement as it stands: the fixed lines and the slots switched on,
    // one per line, with "?" placeholders and their values in order. Throws
    // DataError for a parameter without a value.
    SqlFragment statement() const;

    // "(:stem0, :stem1, ...)", one :name parameter per value, the values
    // added to params: a list for IN bound value by value. An IN over
    // nothing selects nothing, so a caller leaves such a condition out.
    static QString inList(const QStringList& values, const QString& stem, QVariantMap& params);
    // A filter of the engine's language over the fields of a stored table,
    // compiled for the store's engine with its :name values bound.
    static SqlFragment compiledFilter(const Store& store, const QString& table, const QString& expression,
                                      const QVariantMap& values = {});

private:
    struct State
    {
        QVariantMap values;
        SqlFragment condition;
    };
    QList<Line> m_lines;
    QVariantMap m_params;
    QHash<QString, State> m_on; // by slot name, upper case
};

} // namespace zav::data
