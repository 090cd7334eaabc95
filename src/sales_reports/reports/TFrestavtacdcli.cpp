/*
 * Builds and fills the statistics that break one sales key down by another. cdcliLayoutOf turns
 * the option into an ordered list of keys; the constructor makes a band level for the keys above
 * the lines, and Load writes rows carrying the codes, names, captions and margins those bands
 * read. Both sides take the layout from the same function and build field names from
 * cdcliKKeyFields, so a change to either must suit both. Amounts are added up under the bands,
 * while margins are worked out in Load from totals kept per group and in m_total.
 */
#include "sales_reports/reports/TFrestavtacdcli.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

using namespace SalesStatistics;
using StatRow = SalesStatistics::Row;

namespace {

QString cdcliShortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// A level of a layout: its key in a row, whether it heads its group and
// whether it closes it with a total line.
enum class cdcliKey
{
    // The values index cdcliKKeyFields, so the two must keep the same order: Customer is 1 and
    // picks "CLI".
    Salesman,
    Customer,
    Item,
};

QString cdcliKeyOf(cdcliKey key, const StatRow& row)
{
    return key == cdcliKey::Salesman ? row.salesman : key == cdcliKey::Customer ? row.customer : row.item;
}

// Each code is also the stem of other row fields: "CLI" holds the code, "NOMCLI" the name,
// "TOTCLI" the total's caption and "MGNCLI" the margin.
const char* const cdcliKKeyFields[] = {"RPV", "CLI", "INV"};

struct cdcliLayout
{
    QList<cdcliKey> keys;     // outermost first; the last is the line level
    bool headOnly = false; // the salesman of the three-level layout has no total
    // The captions of the CODIGO and NOMBRE columns. They name levels of the layout, not the
    // column's own content.
    const char* first;
    const char* second;
};

// SalesmanCustomer has no case of its own: it takes the return after the switch, as would an
// option of the by-key statistics.
cdcliLayout cdcliLayoutOf(Option option)
{
    switch (option) {
    case Option::CustomerItem:
        return {{cdcliKey::Customer, cdcliKey::Item}, false, "CLIENTE", "PRODCUTO"};
    case Option::SalesmanItem:
        return {{cdcliKey::Salesman, cdcliKey::Item}, false, "VENDEDOR", "PRODUCTO"};
    case Option::SalesmanCustomerItem:
        return {{cdcliKey::Salesman, cdcliKey::Customer, cdcliKey::Item}, true, "VENDEDOR", "CLIENTE"};
    default:
        break;
    }
    return {{cdcliKey::Salesman, cdcliKey::Customer}, false, "VENDEDOR", "CLIENTE"};
}

// MARGEN is left out because percentages cannot be added; the bands get it from the MGN fields or
// from m_total.
const QStringList cdcliKSums{"CANTIDAD", "VENTA", "DSCTO", "DEVOL", "NETO", "UTILIDAD"};

} // namespace

// The launcher looks for an open preview under this title before it builds a report, so the
// constructor must use the same function.
QString TFrestavtacdcli::TitleFor(Option option)
{
    switch (option) {
    case Option::CustomerItem:
        return QStringLiteral("REPORTE ESTADISTICO CLIENTE vs PRODUCTO");
    case Option::SalesmanItem:
        return QStringLiteral("REPORTE ESTADISTICO VENDEDOR vs PRODUCTO");
    case Option::SalesmanCustomerItem:
        return QStringLiteral("REPORTE ESTADISTICO VENDEDOR vs CLIENTE vs ITEM");
    default:
        break;
    }
    return QStringLiteral("REPORTE ESTADISITICO VENDEDOR-CLIENTE");
}

// Detail is kept for only two options. The launcher passes its check box for the other combined
// ones too, and the flag is dropped here.
TFrestavtacdcli::TFrestavtacdcli(const Request& request, bool detailed)
    : GroupedReport(TitleFor(request.option), Style::receivables()), m_request(request),
      m_detailed(detailed && (request.option == Option::CustomerItem ||
                              request.option == Option::SalesmanCustomerItem))
{
    setObjectName(QStringLiteral("rptEstadisticaCombinada%1").arg(int(request.option)));
    setDraftLook(true);
    const cdcliLayout layout = cdcliLayoutOf(request.option);
    // MARGEN is text because Load adds the percent sign itself; right alignment keeps it in line
    // with the figures beside it.
    setColumns({Column(QString::fromLatin1(layout.first), "CODIGO", Kind::Text, 22, 14),
                Column(QString::fromLatin1(layout.second), "NOMBRE", Kind::Text, 40, 26),
                Column("CANTIDAD", "CANTIDAD", Kind::Quantity, 18, 10), Column("VENTA", "VENTA", Kind::Amount, 22, 13),
                Column("DESCUENTO", "DSCTO", Kind::Amount, 20, 12), Column("DEVOLUCION", "DEVOL", Kind::Amount, 20, 12),
                Column("NETO", "NETO", Kind::Amount, 22, 13), Column("UTILIDAD", "UTILIDAD", Kind::Amount, 22, 13),
                Column("Mrg. Utilidad", "MARGEN", Kind::Text, 16, 13).aligned(Qt::AlignRight)});
    setCutOffLine(QString::fromUtf8("Periódo del ") + cdcliShortDate(request.from) + QStringLiteral(" Al ") +
                  cdcliShortDate(request.to));
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    // Every level above the lines is a group; with detail lines the line
    // level is one too, its total printed under the lines.
    const qsizetype groups = layout.keys.size() - (m_detailed ? 0 : 1);
    // With salesman, customer and item as keys, a plain report makes two groups (RPV, CLI) and
    // prints items as lines; a detailed one makes three, and the sales become the lines.
    for (qsizetype i = 0; i < groups; ++i) {
        const QString field = QString::fromLatin1(cdcliKKeyFields[int(layout.keys[i])]);
        Level& level = addGroup(field);
        const bool last = i == layout.keys.size() - 1;
        const bool inner = i > 0; // a level within another closes with its code and name
        // The line level gets no heading: its code and name stand in its total line.
        if (!last && !(inner && layout.keys[i] == cdcliKey::Item)) {
            const Bands head = level.header(6, 1);
            paperField(head.paper, QRectF(0, 0, 22, 5), field, Kind::Text, true);
            textField(head.text, 0, 0, 14, field);
            paperField(head.paper, QRectF(24, 0, 80, 5), QStringLiteral("NOM") + field, Kind::Text, true);
            textField(head.text, 0, 15, 40, QStringLiteral("NOM") + field);
        }
        // The outermost salesman of the three-level layout ends here, with a heading but no
        // footer.
        if (i == 0 && layout.headOnly)
            continue;
        const Bands foot = level.footer(7, 1);
        if (last) {
            // The item's total line: its code and description.
            paperField(foot.paper, QRectF(0, 1, 22, 5), field);
            textField(foot.text, 0, 0, 14, field);
            paperField(foot.paper, QRectF(24, 1, 40, 5), QStringLiteral("NOM") + field);
            textField(foot.text, 0, 15, 26, QStringLiteral("NOM") + field);
        } else if (layout.keys[i] == cdcliKey::Customer) {
            // A customer's total names the customer through TOTCLI; a salesman's total, below, has
            // a fixed caption.
            paperField(foot.paper, QRectF(0, 1, 64, 5), QStringLiteral("TOT") + field, Kind::Text, true);
            textField(foot.text, 0, 0, 41, QStringLiteral("TOT") + field);
        } else {
            label(foot, QRectF(0, 1, 60, 5), 0, 0, QStringLiteral("Total"), {}, true);
        }
        sumsUnder(foot, cdcliKSums, Under(1, 0).bolded().zeros());
        fieldUnder(foot, QStringLiteral("MARGEN"), QStringLiteral("MGN") + field, Under(1, 0).bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(0, 1, 60, 5), 0, 0, QStringLiteral("TOTAL GENERAL"), {}, true);
    sumsUnder(total, cdcliKSums, Under(1, 0).bolded().zeros());
    const Totals& all = m_total;
    // Read when the band is printed, not here: m_total is still empty during construction and is
    // filled by Load.
    valueUnder(total, QStringLiteral("MARGEN"), Under(1, 0).bolded(), [this, &all] {
        return QVariant(formatted(Kind::Quantity, all.marginPercent(), {}, false) + u'%');
    });
    // cutOffLine() is evaluated in this call, so setCutOffLine must come before it.
    setTextPage(136, {gParams.CompanyName, title(), cutOffLine()});
}

// Totals are gathered over the whole result before a row is written, since each written row
// already carries the final margins of its groups.
bool TFrestavtacdcli::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    const cdcliLayout layout = cdcliLayoutOf(m_request.option);
    const QList<StatRow> rows = Read(year, m_request);
    const QHash<QString, QString> salesmen = SalesmanNames(year), customers = CustomerNames(year),
                                  items = ItemNames(year);
    // A salesman without a name prints as "no encontrado"; a missing customer or item gives an
    // empty name.
    const auto nameOf = [&](cdcliKey key, const QString& code) {
        if (key == cdcliKey::Salesman)
            return salesmen.value(code, QStringLiteral("no encontrado"));
        return (key == cdcliKey::Customer ? customers : items).value(code);
    };
    const auto percent = [this](double value) -> QString {
        return formatted(Kind::Quantity, value, {}, false) + u'%';
    };
    // A profit of 50 on a net of 200 gives 25 percent. The test also avoids dividing by zero when
    // returns cancel the sales.
    const auto lineMargin = [this](const Totals& t) -> QString {
        // The item's line and the detail show a margin only on a positive net.
        return formatted(Kind::Quantity, t.net > 0 ? t.profit / t.net * 100.0 : 0.0, QStringLiteral("#0.00"), false) +
               u'%';
    };

    // The totals of every level's group, keyed by the codes down to it.
    const auto path = [&](const StatRow& r, qsizetype depth) {
        // The separator after each code keeps "1" with "23" apart from "12" with "3". Having the
        // outer codes in the path gives one item separate totals under two customers.
        QString p;
        for (qsizetype i = 0; i <= depth; ++i)
            p += cdcliKeyOf(layout.keys[i], r) + u'\x1f';
        return p;
    };
    QHash<QString, Totals> levels;
    // Cleared so that a second Load does not add to the first one's total.
    m_total = {};
    for (const StatRow& r : rows) {
        m_total.add(r);
        for (qsizetype i = 0; i < layout.keys.size(); ++i)
            levels[path(r, i)].add(r);
    }
    const qsizetype lineLevel = layout.keys.size() - 1;
    const auto write = [&](const StatRow& r, const Totals& t, const QString& code, const QString& name,
                           const QString& margin) {
        // The row r supplies the group codes and t the printed amounts: one sale's in detail, a
        // whole key's otherwise.
        GroupedReport::Row line = addRow();
        line.set("CODIGO", code, "NOMBRE", name, "CANTIDAD", t.quantity, "VENTA", t.grossSale, "DSCTO", t.discount)
            .set("DEVOL", t.returns, "NETO", t.net, "UTILIDAD", t.profit, "MARGEN", margin);
        for (qsizetype i = 0; i < layout.keys.size(); ++i) {
            const QString field = QString::fromLatin1(cdcliKKeyFields[int(layout.keys[i])]);
            const QString key = cdcliKeyOf(layout.keys[i], r);
            // value() returns a temporary; binding it to a const reference keeps it alive to the
            // end of this pass.
            const Totals& group = levels.value(path(r, i));
            line.set(field, key, QStringLiteral("NOM") + field, nameOf(layout.keys[i], key));
            line.set(QStringLiteral("TOT") + field, QStringLiteral("Total ") + nameOf(layout.keys[i], key));
            line.set(QStringLiteral("MGN") + field,
                     i == lineLevel ? lineMargin(group) : percent(group.marginPercent()));
        }
    };
    if (m_detailed) {
        // In detail the first two columns hold the type with the voucher, and the date.
        for (const StatRow& r : rows) {
            Totals t;
            t.add(r);
            write(r, t, QString(r.type()) + u' ' + r.voucher(), cdcliShortDate(r.date), lineMargin(t));
        }
        return true;
    }
    // One line per key of the line level, in the rows' order.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Only neighbours are compared, so rows of one key must arrive together. In the order A,
        // B, A, the full total of A would be written twice and counted twice in the sums above.
        const QString p = path(rows[i], lineLevel);
        if (i > 0 && path(rows[i - 1], lineLevel) == p)
            continue;
        const cdcliKey key = layout.keys[lineLevel];
        const QString code = cdcliKeyOf(key, rows[i]);
        const Totals& t = levels.value(p);
        write(rows[i], t, code, nameOf(key, code),
              key == cdcliKey::Item ? lineMargin(t) : percent(t.marginPercent()));
    }
    return true;
}

} // namespace zav
