/*
 * Prints the sales statistics by customer, salesman, item, zone or salesman and zone, with the
 * month's accumulated figures beside those of the cut-off day. The constructor chooses columns,
 * groups and totals from the option; Load reads the rows and fills the same field names along one
 * of three paths: a line per sale or return, a line per zone of a salesman, or a line per key. The
 * day figures of the general total are not summed from the printed lines: Load gathers them in
 * m_dayTotal, which the summary reads through functions set up in the constructor.
 */
#include "sales_reports/reports/TFrestavta.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

using namespace SalesStatistics;
using StatRow = SalesStatistics::Row;

namespace {

QString estadShortDate(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

// The period's line: the first three statistics write it with a colon.
QString estadPeriodLine(Option option, const QDate& from, const QDate& to)
{
    if (option == Option::Customer || option == Option::Salesman || option == Option::Item)
        return QString::fromUtf8("Periódo del : ") + estadShortDate(from) + QStringLiteral(" AL ") + estadShortDate(to);
    return QString::fromUtf8("Periódo del ") + estadShortDate(from) + QStringLiteral(" Al ") + estadShortDate(to);
}

// The key a row is grouped under. Salesman and SalesmanZone both fall through to the salesman; the
// zone of the latter is handled in Load.
QString estadKeyOf(Option option, const StatRow& row)
{
    switch (option) {
    case Option::Customer:
        return row.customer;
    case Option::Item:
        return row.item;
    case Option::Zone:
        return row.zone;
    default:
        break;
    }
    return row.salesman;
}

// Must choose the same key as estadKeyOf, because Load looks up the figures gathered by this one
// with the keys returned by that one.
DayKey estadDayKeyOf(Option option)
{
    switch (option) {
    case Option::Customer:
        return DayKey::Customer;
    case Option::Item:
        return DayKey::Item;
    case Option::Zone:
        return DayKey::Zone;
    default:
        break;
    }
    return DayKey::Salesman;
}


} // namespace

// Static, so the constructor can call it for the base class before the object's own members exist.
QString TFrestavta::TitleFor(Option option)
{
    switch (option) {
    case Option::Customer:
        return QStringLiteral("Informe Estadisitico  de  Clientes");
    case Option::Item:
        return QStringLiteral("Informe Estadisitico  por Articulo ");
    case Option::Zone:
        return QStringLiteral("Informe Estadisitico  por  Zona");
    case Option::SalesmanZone:
        return QStringLiteral("Informe Estadisitico Vendedor Vs Zona");
    default:
        break;
    }
    return QStringLiteral("Informe Estadisitico  por Representante de Venta ");
}

TFrestavta::TFrestavta(const Request& request, const QDate& cutOff, bool detailed)
    : GroupedReport(TitleFor(request.option), Style::receivables()), m_request(request), m_cutOff(cutOff),
      m_detailed(detailed && (request.option == Option::Customer || request.option == Option::Item))
{
    // Detail exists only for customers and items; for the other options m_detailed is already
    // false here, whatever the caller asked.
    const Option o = request.option;
    setObjectName(QStringLiteral("rptEstadistica%1").arg(int(o)));
    setDraftLook(true);
    // The margin column is left to Item, Zone and Salesman.
    const bool customer = o == Option::Customer, margin = !customer && o != Option::SalesmanZone;
    // SalesmanZone ends on "Zona" as well: its lines are zones, and the salesman goes in the
    // group's head.
    const char* const keyCaption = customer                 ? "Cliente"
                                   : o == Option::Item      ? "Artículo"
                                   : o == Option::Zone      ? "Zona"
                                   : o == Option::Salesman  ? "Vendedor"
                                                            : "Zona";
    QList<Column> columns{Column(QString::fromUtf8(keyCaption), "CODIGO", Kind::Text, 24, 14)};
    if (m_detailed && o == Option::Item)
        // An item's line marks a return by the word, its returned value
        // beside it, then the line's date; the item heads the group.
        columns << Column(QString(), "DEVOLUCION", Kind::Amount, 24, 13)
                << Column(QString::fromUtf8("Fecha Ftción"), "FECHA", Kind::Date, 20, 12);
    else
        columns << Column(QString::fromUtf8("Descripción"), "NOMBRE", Kind::Text, 40, 22);
    // Taken before the month's columns are added, so it is the index of the first of them: 3 for
    // the detailed item report, 2 otherwise.
    const qsizetype periodColumn = columns.size();
    columns << Column("Cantidad", "CANTIDAD", Kind::Quantity, 18, 10) << Column("Venta", "VENTA", Kind::Amount, 24, 13);
    if (customer)
        columns << Column("Dscto.", "DSCTO", Kind::Amount, 20, 11);
    columns << Column("Neto", "NETO", Kind::Amount, 24, 13);
    if (customer)
        columns << Column("Costo", "COSTO", Kind::Amount, 22, 13);
    columns << Column("Utilidad", "UTILIDAD", Kind::Amount, 24, 13);
    if (customer)
        columns << Column("Galones", "GALONES", Kind::Quantity, 14, 8);
    // Index of the first day column, used to place its heading: 9 for customers, 6 for zones.
    const qsizetype dayColumn = columns.size();
    columns << Column("Venta Neta", "DIANETO", Kind::Amount, 24, 14)
            << Column("Utilidad Bruta", "DIAUTIL", Kind::Amount, 24, 14);
    if (margin)
        columns << Column("Mgn Utilidad", "MARGEN", Kind::Text, 16, 12).aligned(Qt::AlignRight);
    setColumns(columns);
    // Columns wider than the upright page turn it: squeezed in, the
    // figures and dates would be cut.
    double widthMm = 0;
    // The customer columns add up to 258 mm, those of SalesmanZone to 202 mm.
    for (const Column& c : columns)
        widthMm += c.widthMm;
    if (widthMm > pageWidthMm()) {
        setLandscape();
        fitPageHeader();
    }
    setCutOffLine(estadPeriodLine(o, request.from, request.to));
    const QString dayLine = QStringLiteral("DEL DIA ") + estadShortDate(cutOff);
    const Bands heading{ColumnHeaderBand1, textColumnHeader(3)};
    // Each heading over the first of its columns, wherever the layout put it.
    const auto over = [&columns, &heading, this](qsizetype first, double widthMm, const QString& caption) {
        // Adds up the columns to the left, in millimetres for paper and in characters for text,
        // where each column takes one more as a gap. For zones the day heading starts at
        // 24+40+18+24+24+24 = 154 mm and at character 15+23+11+14+14+14 = 91.
        double x = 0;
        int textX = 0;
        for (qsizetype i = 0; i < first; ++i) {
            x += columns[i].widthMm;
            textX += columns[i].chars + 1;
        }
        label(heading, QRectF(x, 0, widthMm, 5), 0, textX, caption);
    };
    over(periodColumn, 60, QStringLiteral("Acumulado del Mes"));
    over(dayColumn, 50, dayLine);
    captions(heading, 6, 1);

    QStringList sums{"CANTIDAD", "VENTA", "NETO", "UTILIDAD"};
    if (customer)
        sums = QStringList{"CANTIDAD", "VENTA", "DSCTO", "NETO", "COSTO", "UTILIDAD", "GALONES"};
    // Only the group totals add up the day columns from the lines; the general total takes them
    // from m_dayTotal further down.
    QStringList groupSums = sums;
    groupSums << "DIANETO" << "DIAUTIL";
    // These layouts group on CLAVE, so the matching paths in Load have to set CLAVE and
    // NOMBRECLAVE on every line.
    if (m_detailed || o == Option::SalesmanZone) {
        Level& key = addGroup(QStringLiteral("CLAVE"));
        const Bands head = key.header(6, 1);
        // The key spans the first two columns, empty on its row, so a long
        // item code prints whole.
        paperField(head.paper, QRectF(0, 0, 46, 5), QStringLiteral("CLAVE"), Kind::Text, true);
        textField(head.text, 0, 0, 14, QStringLiteral("CLAVE"));
        paperField(head.paper, QRectF(48, 0, 80, 5), QStringLiteral("NOMBRECLAVE"), Kind::Text, true);
        textField(head.text, 0, 15, 40, QStringLiteral("NOMBRECLAVE"));
        const Bands foot = key.footer(7, 1);
        label(foot, QRectF(0, 1, 60, 5), 0, 0,
              o == Option::SalesmanZone ? QStringLiteral("Total Vendedor") : QStringLiteral("Total"), {}, true);
        sumsUnder(foot, groupSums, Under(1, 0).bolded().zeros());
        if (margin)
            fieldUnder(foot, QStringLiteral("MARGEN"), QStringLiteral("MARGENCLAVE"), Under(1, 0).bolded());
    }
    const Bands total = summary(8, 2);
    label(total, QRectF(0, 1, 60, 5), 0, 0, QStringLiteral("Total  General "), {}, true);
    sumsUnder(total, sums, Under(1, 0).bolded().zeros());
    // The functions below refer to the member itself, not to this local name, so they stay valid
    // after the constructor ends and give what Load has put in m_dayTotal by then.
    const Day& day = m_dayTotal;
    valueUnder(total, QStringLiteral("DIANETO"), Under(1, 0).bolded().zeros(), [&day] { return day.net; });
    valueUnder(total, QStringLiteral("DIAUTIL"), Under(1, 0).bolded().zeros(), [&day] { return day.profit; });
    // Worked out from the day's total net and profit, as the percentages of the lines cannot be
    // added.
    if (margin)
        valueUnder(total, QStringLiteral("MARGEN"), Under(1, 0).bolded(), [this, &day] {
            return QVariant(formatted(Kind::Quantity, day.marginPercent(), {}, false) + u'%');
        });
    // Characters per text line, which must hold the columns and their gaps: 145 + 10 = 155 for
    // customers, and at most 128 + 9 = 137, the detailed item report, for the others. A wider
    // column has to fit in what is left.
    setTextPage(customer ? 176 : 140, {gParams.CompanyName, title(), cutOffLine()});
}

bool TFrestavta::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    const Option o = m_request.option;
    const QList<StatRow> rows = Read(year, m_request);
    // Names for the key that estadKeyOf returns; the last case serves both salesman options. A
    // code without a name prints an empty one, since value() then gives an empty string.
    const QHash<QString, QString> names = o == Option::Customer ? CustomerNames(year)
                                          : o == Option::Item   ? ItemNames(year)
                                          : o == Option::Zone   ? ZoneNames(year)
                                                                : SalesmanNames(year);
    // Expects a percentage already multiplied by 100, so 25 and not 0.25.
    const auto percent = [this](double value) -> QString {
        return formatted(Kind::Quantity, value, {}, false) + u'%';
    };
    const auto period = [](GroupedReport::Row& line, const Totals& t) {
        line.set("CANTIDAD", t.quantity, "VENTA", t.sale, "DSCTO", t.discount, "NETO", t.net, "COSTO", t.cost)
            .set("UTILIDAD", t.profit, "GALONES", 0.0);
    };
    // Cleared first, because every path below adds to it and a second Load would otherwise count
    // the day twice.
    m_dayTotal = {};

    if (m_detailed) {
        // One line per sale and return under its key; the key's day figures
        // are those of its lines dated on the cut-off date.
        QHash<QString, Day> keyDay;
        // A pass of its own before any line is added: each line carries its key's margin in
        // MARGENCLAVE, and that is known only once all rows of the key are in.
        for (const StatRow& r : rows)
            keyDay[estadKeyOf(o, r)].add(DayOfRow(r, m_cutOff));
        // Only the customer's lines name the item sold; for items the name is already in the
        // group's head.
        const QHash<QString, QString> items = o == Option::Customer ? ItemNames(year) : QHash<QString, QString>();
        for (const StatRow& r : rows) {
            const QString key = estadKeyOf(o, r);
            const Day d = DayOfRow(r, m_cutOff);
            m_dayTotal.add(d);
            // Totals of a single row, so that the detail lines can go through the same period
            // function as the summed ones.
            Totals t;
            t.add(r);
            GroupedReport::Row line = addRow();
            line.set("CLAVE", key, "NOMBRECLAVE", names.value(key), "MARGENCLAVE", percent(keyDay[key].marginPercent()));
            if (o == Option::Item) {
                line.set("CODIGO", r.isReturn ? QString::fromUtf8("Devolución") : QString(), "DEVOLUCION",
                         r.returnsValue(), "FECHA", r.date);
            } else {
                line.set("CODIGO", QString(r.type()) + u' ' + r.voucher(), "NOMBRE",
                         estadShortDate(r.date) + u' ' + r.item + u' ' + items.value(r.item));
            }
            period(line, t);
            // Lines of other dates leave both day fields unset, and the group's total adds up only
            // the lines of the cut-off date.
            if (r.date == m_cutOff)
                line.set("DIANETO", d.net, "DIAUTIL", d.profit);
            // The margin of the line itself: a net of 200 with a profit of 50 gives 25%. A net of
            // zero or less gives 0, which also avoids dividing by zero.
            if (o == Option::Item)
                line.set("MARGEN", percent(r.net() > 0 ? r.profit() / r.net() * 100.0 : 0.0));
        }
        return true;
    }

    if (o == Option::SalesmanZone) {
        // Each zone of a salesman on one line; the day's figures are those
        // of its lines dated on the cut-off date.
        const QHash<QString, QString> zones = ZoneNames(year);
        // The outer loop has no step of its own: the inner one moves i, and always by at least
        // one, since the first row matches itself.
        for (qsizetype i = 0; i < rows.size();) {
            const QString salesman = rows[i].salesman, zone = rows[i].zone;
            Totals t;
            Day d;
            // Joins only neighbouring rows, so it relies on Read returning the rows of a salesman
            // and zone together. Rows A/1, A/1, A/2 give two lines; A/1, A/2, A/1 would give
            // three.
            for (; i < rows.size() && rows[i].salesman == salesman && rows[i].zone == zone; ++i) {
                t.add(rows[i]);
                d.add(DayOfRow(rows[i], m_cutOff));
            }
            m_dayTotal.add(d);
            GroupedReport::Row line = addRow();
            line.set("CLAVE", salesman, "NOMBRECLAVE", names.value(salesman), "CODIGO", zone, "NOMBRE",
                     zones.value(zone));
            period(line, t);
            line.set("DIANETO", d.net, "DIAUTIL", d.profit);
        }
        return true;
    }

    // One line per key, in the order the rows came (the key first).
    const QHash<QString, Day> days = DayFigures(year, estadDayKeyOf(o), m_cutOff);
    // Keeps the keys as they were first met, because a QHash has no order of its own.
    QStringList order;
    QHash<QString, Totals> totals;
    for (const StatRow& r : rows) {
        const QString key = estadKeyOf(o, r);
        // Has to come before totals[key] below, which inserts the key and would make it look
        // already known.
        if (!totals.contains(key))
            order << key;
        totals[key].add(r);
        // The customer and zone statistics total the day over the period's
        // lines of that day; the others total the keys' day figures.
        if (o == Option::Customer || o == Option::Zone)
            m_dayTotal.add(DayOfRow(r, m_cutOff));
    }
    for (const QString& key : order) {
        // A key without sales on the cut-off date gets an empty Day. A key found only among the
        // day figures gets no line and stays out of the total.
        const Day d = days.value(key);
        // Customer and Zone already added their rows in the loop above; adding here too would
        // double their day total.
        if (o != Option::Customer && o != Option::Zone)
            m_dayTotal.add(d);
        GroupedReport::Row line = addRow();
        line.set("CODIGO", key, "NOMBRE", names.value(key));
        period(line, totals.value(key));
        // MARGEN is the margin of the day's figures here, not of the month's.
        line.set("DIANETO", d.net, "DIAUTIL", d.profit, "MARGEN", percent(d.marginPercent()));
    }
    return true;
}

} // namespace zav
