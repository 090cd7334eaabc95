/*
 * Lays out and fills a monthly listing of inventory movements and balances, grouped by item, in
 * two forms: a paper page and a condensed text page of 132 columns. The constructor places every
 * band and field by name, without rows; Load then checks the tables, has the figures computed by
 * MonthlyMovements, and adds one row per movement line. Figures and dates go into the rows as
 * finished text, so the columns only print what they are given. Layout and rows meet only through
 * the field names, which must be spelled alike in both. The page title stays blank until Load sets
 * it.
 */
#include "inventory/reports/TrptInvMvtoSaldos.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QHash>
#include <cstring>

namespace zav {

using namespace report;
using namespace InventoryMovements;

namespace monthly_movements_print {

// Names shared by the columns, the text twin and the rows. The item and total fields (DESCMIN,
// TotCanE and the like) have no constant: their literals are repeated in the constructor and in
// Load, and a change to one must be made in both.
const QString kDate = QStringLiteral("FECHMVK"), kSource = QStringLiteral("FNTEMVK"),
              kNumber = QStringLiteral("CBTEMVK"), kDetail = QStringLiteral("Detalle"), kLineWarehouse = QStringLiteral("BDG");
// Entries, exits and balance: quantity, value, unit cost.
const QString kIn[] = {QStringLiteral("EntCant"), QStringLiteral("EntValor"), QStringLiteral("EntProm")};
const QString kOut[] = {QStringLiteral("SalCant"), QStringLiteral("SalValor"), QStringLiteral("SalProm")};
const QString kBalance[] = {QStringLiteral("SdoCant"), QStringLiteral("SdoValor"), QStringLiteral("SdoProm")};
const QString kItem = QStringLiteral("CDGOINV");

// A month prints hundreds of thousands of figures and dates, most of them
// over and over (the quantities of the lines, their unit costs, their days):
// each different one is formatted once and its text shared by the rows that
// print it, instead of formatted and kept again row after row.
struct Texts
{
    // Keyed by the figure alone, not by its format, so one Texts must serve one format only; Load
    // therefore keeps four of them.
    QHash<quint64, QString> known;
    // A copy, sharing the text: a later text may move the ones kept.
    template <typename Format>
    QString of(double v, const Format& format)
    {
        // The key is the double's bit pattern, so only identical figures share a text. 0.0 and
        // -0.0 get an entry each, and a NaN can still be found again, which a comparison of
        // doubles would never allow.
        quint64 key;
        std::memcpy(&key, &v, sizeof key);
        auto it = known.find(key);
        if (it == known.end()) {
            // Dropped whole past this many: figures that never repeat
            // cost no more than a bounded table.
            if (known.size() >= 65536)
                known.clear();
            // The format runs before the insertion and may itself use another Texts, as the signed
            // quantities do, but not this one. With 65536 texts kept, the next new figure empties
            // the table and becomes its first entry.
            it = known.insert(key, format(v));
        }
        return *it;
    }
};

} // namespace monthly_movements_print
using namespace monthly_movements_print;

// Called while the base class is still being constructed, so it must not read any member.
QString TrptInvMvtoSaldos::Title()
{
    return QStringLiteral("Movimiento y Saldos del Mes");
}

TrptInvMvtoSaldos::TrptInvMvtoSaldos(const MonthlyParams& params)
    : MovementPrint(Title()), m_params(params)
{
    setObjectName(QStringLiteral("rptInvMvtoSaldos"));
    // Set before the layout because the text page below copies cutOffLine() into a label.
    setCutOffLine(PeriodCaption(params.from, params.to));

    // The page header: the page title between the company and the period.
    qrlTipoLis = titledPageHeader(QString());
    // Kept as a member so that Load can give it the caption, which may need the warehouse's name
    // from the database.
    qrlTipoLis->setName(QStringLiteral("qrlTipoLis"));

    const struct
    {
        const char* caption;
        QString field;
        double width;
        bool number;
    } columns[] = {{"Fecha", kDate, 17, false},       {"TD", kSource, 6, false},
                   {"Docume", kNumber, 13, false},    {"Detalle", kDetail, 44, false},
                   {"BDG", kLineWarehouse, 7, false},     {"Cantidad", kIn[0], 16, true},
                   {"Valor", kIn[1], 21, true},       {"Prom.Unit", kIn[2], 17, true},
                   {"Cantidad", kOut[0], 16, true},   {"Valor", kOut[1], 21, true},
                   {"Prom.Unit", kOut[2], 17, true},  {"Cantidad", kBalance[0], 16, true},
                   {"Valor", kBalance[1], 21, true},  {"Prom.Unit", kBalance[2], 17, true}};
    QList<Column> list;
    QHash<QString, double> x;
    double at = 0;
    for (const auto& c : columns) {
        // Every column is Kind::Text, since Load formats the figures itself; that is why numbers
        // need their right alignment set by hand. These captions are read as Latin-1, so an
        // accented one would need fromUtf8 as used further down.
        Column column(QString::fromLatin1(c.caption), c.field, Kind::Text, c.width, 0);
        column.at(at);
        if (c.number)
            column.aligned(Qt::AlignRight);
        list << column;
        // Remembers where each column starts, for the headings and labels placed over it. The
        // first five widths add up to 87, so the entries start at 87, the exits at 141 and the
        // balance at 195. A name not in the table would give 0, the left edge.
        x.insert(c.field, at);
        at += c.width;
    }
    setColumns(list);

    // Column header: the item's captions, the three groups, the columns.
    ColumnHeaderBand1->setHeight(15);
    // No text band here: the text twin has its own headings, placed on its page below.
    const Bands head{ColumnHeaderBand1, nullptr};
    paperLabel(ColumnHeaderBand1, QRectF(0, 0.5, 20, 4), QString::fromUtf8("Código"), true);
    paperLabel(ColumnHeaderBand1, QRectF(20, 0.5, 60, 4), QString::fromUtf8("Descripción"), true);
    paperLabel(ColumnHeaderBand1, QRectF(100, 0.5, 30, 4), QStringLiteral("Referencia"), true);
    const QString groups[] = {QStringLiteral("Entradas"), QStringLiteral("Salidas"), QStringLiteral("Saldo")};
    const QString* firsts[] = {kIn, kOut, kBalance};
    // Each heading is centred over its three columns: 16 + 21 + 17 = 54. Changing one of those
    // widths means changing this 54 too.
    for (int g = 0; g < 3; ++g)
        paperLabel(ColumnHeaderBand1, QRectF(x.value(firsts[g][0]), 5, 54, 4), groups[g], true, Qt::AlignHCenter);
    captions(head, 10, -1);

    Level& item = addGroup(kItem);
    // Ten units of paper and two lines of text; the text half is filled further down, with the
    // text twin.
    const Bands itemHead = item.header(10, 2);
    paperField(itemHead.paper, QRectF(0, 0.5, 20, 4), kItem, Kind::Text, true);
    paperField(itemHead.paper, QRectF(20, 0.5, 80, 4), QStringLiteral("DESCMIN"), Kind::Text, true);
    paperField(itemHead.paper, QRectF(100, 0.5, 30, 4), QStringLiteral("REFEMIN"));
    paperField(itemHead.paper, QRectF(130, 0.5, 30, 4), QStringLiteral("PARTENUM"));
    paperLabel(itemHead.paper, QRectF(x.value(kDetail), 5, 40, 4), QStringLiteral("Saldo Anterior"), true);
    // The opening figures stand under the balance columns, so each line's balance reads on from
    // them.
    fieldUnder({itemHead.paper, nullptr}, kBalance[0], QStringLiteral("CalSanumin"), Under(5));
    fieldUnder({itemHead.paper, nullptr}, kBalance[1], QStringLiteral("CalSanvmin"), Under(5));
    fieldUnder({itemHead.paper, nullptr}, kBalance[2], QStringLiteral("SanPromU"), Under(5));

    const Bands itemFoot = item.footer(7, 1);
    paperLabel(itemFoot.paper, QRectF(x.value(kDetail), 1, 40, 4), QStringLiteral("TOTALES:"), true);
    const struct
    {
        QString column, field;
    } totals[] = {{kIn[0], QStringLiteral("TotCanE")},       {kIn[1], QStringLiteral("TotValE")},
                  {kOut[0], QStringLiteral("TotCanS")},      {kOut[1], QStringLiteral("TotValS")},
                  {kBalance[0], QStringLiteral("CierreCant")}, {kBalance[1], QStringLiteral("CierreValor")}};
    // Unit costs have no total, so the third column of each group stays empty in the footer.
    for (const auto& t : totals)
        fieldUnder({itemFoot.paper, nullptr}, t.column, t.field, Under(1).bolded());

    // The text twin, one character per column.
    ReportBand* page = condensedTextPage(132, 7, 12, QStringLiteral("MOVIMIENTO Y SALDOS DEL MES"));
    textLabel(page, 2, 0, 132, cutOffLine(), Qt::AlignHCenter);
    const struct
    {
        int line, column;
        const char* caption;
    } headings[] = {{4, 3, "Código"},    {4, 20, "Descripción"}, {5, 61, "Entradas"}, {5, 84, "Salidas"},
                    {5, 112, "Saldo"},   {6, 1, "Fecha"},          {6, 16, "TD"},       {6, 22, "Documento"},
                    {6, 32, "Detalle"},  {6, 58, "Cantidad"},      {6, 68, "Valor"},    {6, 79, "Cantidad"},
                    {6, 90, "Valor"},    {6, 105, "Cantidad"},     {6, 117, "Valor"}};
    for (const auto& h : headings)
        textLabel(page, h.line, h.column, 0, QString::fromUtf8(h.caption));

    textField(itemHead.text, 0, 1, 10, kItem);
    textField(itemHead.text, 0, 20, 50, QStringLiteral("DESCMIN"));
    textField(itemHead.text, 0, 52, 15, QStringLiteral("REFEMIN"));
    textLabel(itemHead.text, 1, 1, 0, QStringLiteral("Saldo Anterior"));
    textField(itemHead.text, 1, 101, 10, QStringLiteral("CalSanumin"));
    textField(itemHead.text, 1, 114, 10, QStringLiteral("CalSanvmin"));

    // The text line has no room for the warehouse or the unit costs, so it leaves them out. The
    // last field starts at 115 and is 17 wide, ending exactly at 132, the page width: widening one
    // field means narrowing another.
    const struct
    {
        int column, width;
        QString field;
    } line[] = {{1, 10, kDate},     {16, 2, kSource},      {22, 6, kNumber},       {32, 20, kDetail},
                {52, 13, kIn[0]},   {65, 13, kIn[1]},      {78, 10, kOut[0]},      {88, 13, kOut[1]},
                {101, 14, kBalance[0]}, {115, 17, kBalance[1]}};
    for (const auto& l : line)
        textField(textDetail(), 0, l.column, l.width, l.field);

    textLabel(itemFoot.text, 0, 29, 0, QStringLiteral("Totales"));
    const struct
    {
        int column, width;
        const char* field;
    } footer[] = {{52, 13, "TotCanE"}, {65, 13, "TotValE"},    {78, 11, "TotCanS"},
                  {89, 13, "TotValS"}, {103, 11, "CierreCant"}, {114, 18, "CierreValor"}};
    for (const auto& f : footer)
        textField(itemFoot.text, 0, f.column, f.width, QString::fromLatin1(f.field));
}

QString TrptInvMvtoSaldos::PageTitle() const
{
    // A warehouse code of nothing but spaces counts as none and gives the consolidated title.
    if (m_params.warehouse.trimmed().isEmpty())
        return QStringLiteral("Movimiento y Saldos del mes Consolidado");
    return QStringLiteral("Movimiento y Saldos del mes por bodega ") +
           WarehouseName(*dmGlobal->AdsLocal(), m_params.warehouse);
}

// Returns false once the user has been told which table failed; no row has been added by then. A
// month without movements still returns true, with no rows.
bool TrptInvMvtoSaldos::Load()
{
    data::Connection& year = *dmGlobal->AdsLocal();
    const auto cannotOpen = [](const QString& table, const QString& message) {
        Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: ") + table + QLatin1Char('\n') + message);
        return false;
    };
    // Asked first, so that a table that does not exist is named with a plain message instead of
    // the engine's error.
    const QString missing = MissingMonthlyTable(year, m_params.kind);
    if (!missing.isEmpty())
        return cannotOpen(missing, QStringLiteral("La tabla no existe"));
    qrlTipoLis->setCaption(PageTitle());
    // The texts of figures and days, each formatted once (see Texts).
    Texts quantities, values, entered, left;
    QHash<qint64, QString> days;
    const auto quantity = [this, &quantities](double v) {
        return quantities.of(v, [this](double x) { return formatted(Kind::Quantity, x, {}, false); });
    };
    // Amounts of zero print blank, quantities of zero as such.
    const auto value = [this, &values](double v) {
        return values.of(v, [this](double x) { return formatted(Kind::Amount, x); });
    };
    const auto day = [this, &days](const QDate& date) {
        auto it = days.find(date.toJulianDay());
        if (it == days.end())
            it = days.insert(date.toJulianDay(), formatted(Kind::Date, date));
        return QString(*it);
    };
    // All the figures are computed before the first row is added, so a table error cannot leave a
    // half-filled report.
    QList<ItemMovements> figures;
    try {
        figures = MonthlyMovements(year, m_params);
    } catch (const TableError& e) {
        return cannotOpen(e.table(), e.message());
    }
    for (const ItemMovements& m : std::as_const(figures)) {
        // Blanks only the balance's value and unit cost and the closing value; the opening
        // figures, entries, exits and their totals print regardless.
        const auto blankable = [&](const QString& t) { return m.valuesBlank ? QString() : t; };
        // An item without lines adds no row, so neither its opening nor its closing balance
        // prints. With a single line, that row is both first and last and carries the header and
        // the footer figures.
        for (qsizetype i = 0; i < m.lines.size(); ++i) {
            const MovementLine l = m.lines[i];
            Row row = addRow();
            row.set(kItem, m.code);
            // The item band reads the group's first row, its footer the last:
            // the other rows carry only their line.
            if (i == 0) {
                row.set("DESCMIN", m.description, "REFEMIN", m.reference, "PARTENUM", m.partNumber);
                row.set("CalSanumin", quantity(m.openingQuantity), "CalSanvmin", value(m.openingValue), "SanPromU",
                        quantity(m.openingUnit()));
            }
            row.set(kDate, day(l.date), kSource, l.source, kNumber, l.number, kDetail, l.detail, kLineWarehouse,
                    l.warehouse);
            // The entry's value shows in the quantity's format, as the
            // entries column has always printed it.
            row.set(kIn[0], l.showsQuantityIn ? entered.of(l.quantityIn,
                                                           [&](double x) { return QStringLiteral("+ ") + quantity(x); })
                                              : QString());
            row.set(kIn[1], l.showsValueIn ? quantity(l.valueIn) : QString());
            row.set(kIn[2], l.showsUnitIn ? value(l.unitIn) : QString());
            // The sign is part of the text, not of the figure: 5 prints as "- " followed by the
            // quantity text of 5. It has its own table because the entries store the same figure
            // with "+ ".
            row.set(kOut[0], l.showsQuantityOut
                                 ? left.of(l.countedQuantityOut, [&](double x) { return QStringLiteral("- ") + quantity(x); })
                                 : QString());
            // Two things can blank this cell: the line's flag, or a value of zero, which the
            // amount format leaves empty.
            row.set(kOut[1], l.showsValueOut ? value(l.countedValueOut) : QString());
            row.set(kOut[2], l.showsUnitOut ? value(l.unitOut) : QString());
            row.set(kBalance[0], quantity(l.balanceQuantity));
            row.set(kBalance[1], blankable(value(l.balanceValue)));
            row.set(kBalance[2], l.showsBalanceUnit ? blankable(value(l.balanceUnit)) : QString());
            if (i == m.lines.size() - 1) {
                // The totals come ready from the item's figures; nothing is added up from the
                // printed rows.
                row.set("TotCanE", quantity(m.sumQuantityIn), "TotValE", value(m.sumValueIn), "TotCanS",
                        quantity(m.sumQuantityOut), "TotValS", value(m.sumValueOut));
                row.set("CierreCant", quantity(m.closingQuantity), "CierreValor", blankable(value(m.closingValue)));
            }
        }
    }
    return true;
}

} // namespace zav
