/*
 * Lays out the daily movement report on paper and as text, and fills it with one row per stock
 * line. The constructor fixes the bands and ties them to field names; Load later writes those
 * fields, so a name changed on one side must be changed on the other. Each row also carries its
 * group's heading, column titles and totals, because the group's header and footer read them as
 * ordinary fields. RunMovementReport ties the steps together: it stores the ranges, loads the rows
 * and hands the form to its preview. DateFrom and DateTo must be set on the form before that call.
 */
#include "inventory/reports/TrptMovtoProcInv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace report;
using namespace InventoryMovements;

namespace processed_movements_print {

// Field that splits the rows into groups. Load writes the same value on each line of a group, and
// the constructor opens the group level on it.
const QString kOrigin = QStringLiteral("ORITMVK");
// Fields of the seven optional columns of a line. What they hold varies from group to group, and
// entry i goes with entry i of kTitle.
const QString kSlot[] = {QStringLiteral("Col1"), QStringLiteral("Col2"), QStringLiteral("Col3"),
                         QStringLiteral("Col4"), QStringLiteral("Col5"), QStringLiteral("Col6"),
                         QStringLiteral("Col7")};
const QString kTitle[] = {QStringLiteral("Tit1"), QStringLiteral("Tit2"), QStringLiteral("Tit3"),
                          QStringLiteral("Tit4"), QStringLiteral("Tit5"), QStringLiteral("Tit6"),
                          QStringLiteral("Tit7")};

} // namespace processed_movements_print
using namespace processed_movements_print;

QString TrptMovtoProcInv::Title()
{
    return QStringLiteral("Movimiento Diario");
}

TrptMovtoProcInv::TrptMovtoProcInv() : MovementPrint(Title())
{
    setObjectName(QStringLiteral("rptMovtoProcInv"));
    // A period without movements still gives a report, as RunMovementReport previews an empty
    // result too.
    Reporte().setPrintIfEmpty(true);

    // The title on every page, between the company and the period.
    titledPageHeader(Title());

    // The columns from left to right. The seven optional ones have no caption here because their
    // titles depend on the group and are printed from kTitle in its header.
    const struct
    {
        const char* caption;
        QString field;
        double width;
        bool number;
    } columns[] = {{"COMPBTE", QStringLiteral("CBTEMVK"), 16, false},
                   {"FECHA", QStringLiteral("MesDia"), 12, false},
                   {"CODIGO", QStringLiteral("CDGOINT"), 32, false},
                   {"", kSlot[0], 12, false},
                   {"", kSlot[1], 16, false},
                   {"", kSlot[2], 18, true},
                   {"", kSlot[3], 22, true},
                   {"", kSlot[4], 14, true},
                   {"", kSlot[5], 14, true},
                   {"", kSlot[6], 22, false},
                   {"DEBITOS", QStringLiteral("VRDBMVK"), 28, true},
                   {"CREDITOS", QStringLiteral("VRCRMVK"), 28, true},
                   {"USUARIO", QStringLiteral("USERMVK"), 20, false}};
    QList<Column> list;
    // Each column starts one unit after the end of the one before: the first is 16 wide, so the
    // second starts at 17, the third at 30 and the first optional one at 63. Widening a column
    // moves all those to its right; the last now ends at 266.
    double at = 0;
    for (const auto& c : columns) {
        // Numbers are Kind::Text too, because Load stores them already formatted; the number flag
        // decides the alignment alone.
        Column column(QString::fromLatin1(c.caption), c.field, Kind::Text, c.width, 0);
        column.at(at);
        if (c.number)
            column.aligned(Qt::AlignRight);
        list << column;
        at += c.width + 1;
    }
    setColumns(list);
    // The captions go in each group's header instead, next to the titles that change with the
    // group.
    ColumnHeaderBand1->setEnabled(false);

    Level& origin = addGroup(kOrigin);
    const Bands head = origin.header(13, 4);
    paperLabel(head.paper, QRectF(0, 1, 16, 4), QStringLiteral("FUENTE"), true);
    paperField(head.paper, QRectF(17, 1, 8, 4), QStringLiteral("FNTEMVK"), Kind::Text, true);
    paperField(head.paper, QRectF(26, 1, 100, 4), QStringLiteral("DescFte"), Kind::Text, true);
    // The fixed captions and the seven titles share height 7, so together they read as one heading
    // line.
    captions({head.paper, nullptr}, 7, -1);
    for (int i = 0; i < 7; ++i)
        fieldUnder({head.paper, nullptr}, kSlot[i], kTitle[i], Under(7).bolded());

    // Three lines at heights 1, 6 and 11: the number of lines, the quantities and the values.
    // Their figures come from fields that are equal on all rows of the group, so it does not
    // matter which row the footer reads.
    const Bands foot = origin.footer(16, 4);
    paperField(foot.paper, QRectF(0, 1, 80, 4), QStringLiteral("TotalLineas"), Kind::Text, true);
    paperField(foot.paper, QRectF(0, 6, 80, 4), QStringLiteral("CaptionCant"));
    paperLabel(foot.paper, QRectF(0, 11, 80, 4), QStringLiteral("VALOR"));
    // The quantity totals borrow the money columns: entries stand under the debits and exits under
    // the credits, one line above the value totals.
    fieldUnder({foot.paper, nullptr}, QStringLiteral("VRDBMVK"), QStringLiteral("SumCanE"), Under(6));
    fieldUnder({foot.paper, nullptr}, QStringLiteral("VRCRMVK"), QStringLiteral("SumCanS"), Under(6));
    fieldUnder({foot.paper, nullptr}, QStringLiteral("VRDBMVK"), QStringLiteral("SumDebe"), Under(11));
    fieldUnder({foot.paper, nullptr}, QStringLiteral("VRCRMVK"), QStringLiteral("SumHaber"), Under(11));

    // The text twin.
    ReportBand* page = condensedTextPage(136, 3, 10, QStringLiteral("MOVIMIENTO DIARIO"));
    // Read through a function at print time, because the constructor runs before Load has set the
    // cut-off line.
    textValue(page, 2, 0, 136, [this](const ReportContext&) { return QVariant(cutOffLine()); }, Qt::AlignHCenter);

    textLabel(head.text, 1, 23, 0, QStringLiteral("FUENTE"));
    textField(head.text, 1, 30, 2, QStringLiteral("FNTEMVK"));
    textField(head.text, 1, 33, 50, QStringLiteral("DescFte"));
    textLabel(head.text, 3, 0, 0, QStringLiteral("COMPBTE"));
    textLabel(head.text, 3, 8, 0, QStringLiteral("MES-DIA"));
    textLabel(head.text, 3, 17, 0, QStringLiteral("CODIGO"));
    // Text columns of the seven titles, in slot order. They are placed by hand to stand over the
    // detail fields below, so a detail field that moves needs its title moved as well.
    const int titleAt[] = {32, 39, 50, 59, 70, 76, 81};
    for (int i = 0; i < 7; ++i)
        textField(head.text, 3, titleAt[i], 0, kTitle[i]);
    textLabel(head.text, 3, 98, 0, QStringLiteral("DEBITOS"));
    textLabel(head.text, 3, 114, 0, QStringLiteral("CREDITOS"));
    textLabel(head.text, 3, 127, 0, QStringLiteral("USUARIO"));

    // Some places overlap on purpose: TxOrden at 37 and TxCanE at 36, or TxUnit at 57 and TxCanS
    // at 58. Load fills either the transfer fields or the others on a row, so two overlapping
    // fields do not print together.
    const struct
    {
        int column, width;
        const char* field;
    } line[] = {{0, 7, "CBTEMVK"}, {8, 7, "MesDia"},   {17, 20, "CDGOINT"}, {32, 2, "TxBod"},
                {37, 6, "TxOrden"}, {36, 11, "TxCanE"}, {48, 9, "TxCant"},   {50, 2, "TxBodS"},
                {58, 10, "TxCanS"}, {57, 13, "TxUnit"}, {71, 5, "TxDscto"},  {76, 4, "TxIva"},
                {80, 10, "TxTercero"}, {126, 10, "USERMVK"}};
    for (const auto& l : line)
        textField(textDetail(), 0, l.column, l.width, QString::fromLatin1(l.field));
    textValue(textDetail(), 0, 94, 14, [](const ReportContext& c) { return c.value(QStringLiteral("VRDBMVK")); },
              Qt::AlignRight);
    textValue(textDetail(), 0, 110, 14, [](const ReportContext& c) { return c.value(QStringLiteral("VRCRMVK")); },
              Qt::AlignRight);

    textField(foot.text, 1, 25, 0, QStringLiteral("TotalLineas"));
    textField(foot.text, 2, 25, 0, QStringLiteral("CaptionCant"));
    textLabel(foot.text, 3, 25, 0, QStringLiteral("VALOR:"));
    // Same start and width as the debit and credit values of the detail, so totals and lines end
    // at the same columns: 94 + 14 = 108 and 110 + 14 = 124.
    const struct
    {
        int line, column;
        const char* field;
    } sums[] = {{2, 94, "SumCanE"}, {2, 110, "SumCanS"}, {3, 94, "SumDebe"}, {3, 110, "SumHaber"}};
    for (const auto& s : sums) {
        // Captured by value below, since the function is called at print time, long after this
        // loop variable is gone.
        const QString field = QString::fromLatin1(s.field);
        textValue(foot.text, s.line, s.column, 14, [field](const ReportContext& c) { return c.value(field); },
                  Qt::AlignRight);
    }
}

// A hidden title leaves its slot blank and the others stay where they are. ShowLineColumns, in
// contrast, closes the gaps between values, so the set's titles have to be in slot order already.
std::array<QString, 7> TrptMovtoProcInv::SetColumnTitles(const ColumnSet& columns)
{
    std::array<QString, 7> titles;
    for (size_t i = 0; i < 7; ++i)
        titles[i] = columns.titleShown[i] ? columns.titles[i] : QString();
    return titles;
}

std::array<QString, 7> TrptMovtoProcInv::ShowLineColumns(const ColumnSet& columns, const ProcessedLine& l) const
{
    const auto quantity = [this](double v) { return formatted(Kind::Quantity, v, {}, false); };
    const auto value = [this](double v) { return formatted(Kind::Amount, v); };
    // Indexed by LineColumn, so the entries must keep the order of that enumeration.
    const QString texts[LineColumnCount] = {l.enteringWarehouse, l.leavingWarehouse,    l.order,
                                            quantity(l.enteringQuantity), quantity(l.leavingQuantity),
                                            value(l.unitValue),  quantity(l.discount), quantity(l.vat),
                                            l.party};
    std::array<QString, 7> slots;
    // A transfer has a fixed layout of warehouse and quantity for each side, entering side first;
    // lineShown is not consulted and the last three slots stay blank.
    if (columns.transfer) {
        const LineColumn order[] = {EnteringWarehouse, EnteringQuantity, LeavingWarehouse, LeavingQuantity};
        for (size_t i = 0; i < 4; ++i)
            slots[i] = texts[order[i]];
        return slots;
    }
    // The shown columns are packed to the left in enumeration order. With entering warehouse,
    // entering quantity and unit value shown, entries 0, 3 and 5 of texts land in slots 0, 1 and
    // 2. Anything beyond the seventh shown column is dropped.
    size_t next = 0;
    for (int c = 0; c < LineColumnCount && next < 7; ++c)
        if (columns.lineShown[size_t(c)])
            slots[next++] = texts[c];
    return slots;
}

// Flattens the groups into rows, one per line; a group without lines adds no row and so does not
// appear. A failed query leaves as an exception, which RunMovementReport catches.
bool TrptMovtoProcInv::Load()
{
    const QLocale locale;
    setCutOffLine(QStringLiteral("Del ") + locale.toString(DateFrom, QLocale::ShortFormat) + QStringLiteral(" Al ") +
                  locale.toString(DateTo, QLocale::ShortFormat));
    const QList<ProcessedGroup> groups =
        ProcessedMovements(*dmGlobal->AdsLocal(), DateFrom, DateTo, m_items, m_accounts);
    const auto quantity = [this](double v) { return formatted(Kind::Quantity, v, {}, false); };
    const auto value = [this](double v) { return formatted(Kind::Amount, v); };
    for (const ProcessedGroup& g : groups) {
        // The titles depend on the group alone, so they are worked out once and repeated on its
        // rows.
        const std::array<QString, 7> titles = SetColumnTitles(g.columns);
        const ColumnSet& set = g.columns;
        for (const ProcessedLine& l : g.lines) {
            Row row = addRow();
            row.set(kOrigin, g.origin.origin, "FNTEMVK", g.source, "DescFte", g.origin.name);
            for (int i = 0; i < 7; ++i)
                row.set(kTitle[i], titles[size_t(i)]);
            const std::array<QString, 7> slots = ShowLineColumns(set, l);
            for (int i = 0; i < 7; ++i)
                row.set(kSlot[i], slots[size_t(i)]);
            row.set("CBTEMVK", l.number, "MesDia", l.monthDay, "CDGOINT", l.item, "USERMVK", l.user);
            row.set("VRDBMVK", value(l.debit), "VRCRMVK", value(l.credit));
            // The twin's own places for the same columns.
            const auto shown = [&](LineColumn c, const QString& t) { return set.lineShown[c] ? t : QString(); };
            // The text page gives a transfer separate places for both sides, while other groups
            // share one warehouse and one quantity place.
            if (set.transfer) {
                row.set("TxBod", l.enteringWarehouse, "TxCanE", quantity(l.enteringQuantity), "TxBodS",
                        l.leavingWarehouse, "TxCanS", quantity(l.leavingQuantity));
            } else {
                // The entering side is printed when the group shows it, otherwise the leaving
                // side.
                row.set("TxBod", set.lineShown[EnteringWarehouse] ? l.enteringWarehouse : l.leavingWarehouse);
                row.set("TxCant", set.lineShown[EnteringQuantity] ? quantity(l.enteringQuantity)
                                                                   : quantity(l.leavingQuantity));
                row.set("TxOrden", shown(OrderNumber, l.order), "TxUnit", shown(UnitValue, value(l.unitValue)),
                        "TxDscto", shown(Discount, quantity(l.discount)), "TxIva", shown(Vat, quantity(l.vat)),
                        "TxTercero", shown(Party, l.party));
            }
            // For a group of three lines this is its caption, a space and 3.
            row.set("TotalLineas", g.origin.totalCaption + QLatin1Char(' ') + QString::number(g.lines.size()));
            row.set("CaptionCant", g.origin.quantityCaption, "SumCanE", quantity(g.sumEntering), "SumCanS",
                    quantity(g.sumLeaving), "SumDebe", value(g.sumDebit), "SumHaber", value(g.sumCredit));
        }
    }
    return true;
}

// Takes ownership of the form. On success it passes to the preview; after a failed load it is
// destroyed here and the result is null.
TfrmPreview* TrptMovtoProcInv::RunMovementReport(std::unique_ptr<TrptMovtoProcInv> form, bool itemRange,
                                                 bool accountRange, const QString& firstItem,
                                                 const QString& lastItem, const QString& firstAccount,
                                                 const QString& lastAccount)
{
    form->m_items = {itemRange, firstItem, lastItem};
    form->m_accounts = {accountRange, firstAccount, lastAccount};
    return RunPreviewCommand(Title(), QStringLiteral("Error al imprimir el movimiento diario"),
                             [&]() -> TfrmPreview* {
                                 // Caught here so the user reads the engine's own message, and no
                                 // empty report is shown in place of the failure.
                                 try {
                                     form->Load();
                                 } catch (const data::DataError& e) {
                                     // A failed query is no empty period.
                                     Dialogs::error(e.message());
                                     return nullptr;
                                 }
                                 return PreviewAndKeep(std::move(form));
                             });
}

} // namespace zav
