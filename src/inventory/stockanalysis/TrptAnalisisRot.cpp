/*
 * Fills the stock rotation report in two versions, the paper page and its text twin, from the
 * lines that Replenishment::StockRotation works out. RunReport picks the form, the constructor
 * declares the columns and the totals band, and Load then adds the rows and sums what each version
 * prints. The totals cells hold lambdas instead of figures, so they show whatever sums Load has
 * left in the object. The rows, the totals cells and both sum arrays share one order of seven
 * values.
 */
#include "inventory/stockanalysis/TrptAnalisisRot.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"

#include <QLocale>
#include <array>

namespace zav {

namespace {

// Must keep the order of valuesOf: index i names the column here, picks the figure there and picks
// the sum in m_paperTotals and m_textTotals. Index 0 pairs VlrExistencias with stockValue, index 6
// pairs VlrExcesoDefecto with excessValue.
const QStringList kValues{QStringLiteral("VlrExistencias"),  QStringLiteral("VlrOrdPend"),
                          QStringLiteral("VlrPedPend"),      QStringLiteral("VlrDemandaProm"),
                          QStringLiteral("VtasMesCosto"),    QStringLiteral("VtasAnoCosto"),
                          QStringLiteral("VlrExcesoDefecto")};
// Both the declared width of the value columns and the width amount() pads to, so the two cannot
// drift apart.
const int kValueChars = 16;

std::array<double, 7> valuesOf(const Replenishment::RotationLine& l)
{
    return {l.stockValue,     l.purchaseOrders, l.customerOrders, l.demandValue,
            l.monthSalesCost, l.yearSalesCost,  l.excessValue};
}

} // namespace

QString TrptAnalisisRot::TitleFor(const QString& warehouse)
{
    // A warehouse of blanks counts as none and gives the bare title; " 01 " gives the title
    // followed by " Bodega 01".
    const QString title = QString::fromUtf8("Análisis de Rotacíon de Stock");
    return warehouse.trimmed().isEmpty() ? title : title + QStringLiteral(" Bodega ") + warehouse.trimmed();
}

TrptAnalisisRot::TrptAnalisisRot(const QString& warehouse, const Replenishment::CodeRange& items)
    : TrptAnalisisRot(TitleFor(warehouse), warehouse, items)
{
}

TrptAnalisisRot::TrptAnalisisRot(const QString& title, const QString& warehouse, const Replenishment::CodeRange& items)
    : ReplenishmentReport(title, true), m_warehouse(warehouse.trimmed()), m_items(items)
{
    setObjectName(QStringLiteral("rptAnalisisRot"));
    declareLayout();
}

void TrptAnalisisRot::declareLayout()
{
    // Set before setTextPage below, which reads the line back through cutOffLine().
    setCutOffLine(QLocale().toString(gParams.CutOffDate, QLocale::ShortFormat));
    // The seven values are declared as Text because Load hands them over as strings already
    // formatted by amount().
    const int width = declare({
        {"", "CDGOINV", Kind::Text, 22, 12},
        {"", "DESCMIN", Kind::Text, 55, 30},
        {"Valor Existencias", "VlrExistencias", Kind::Text, 28, kValueChars, true},
        {"Vlr. Ordenes Pendientes", "VlrOrdPend", Kind::Text, 28, kValueChars, true},
        {"Vlr. Pedidos Pendientes", "VlrPedPend", Kind::Text, 28, kValueChars, true},
        {"Vlr. Demanda Promedio", "VlrDemandaProm", Kind::Text, 28, kValueChars, true},
        {"Ventas Mes al Costo", "VtasMesCosto", Kind::Text, 28, kValueChars, true},
        {"Ventas Año  al Costo", "VtasAnoCosto", Kind::Text, 28, kValueChars, true},
        {"Vlr. Exceso / Defecto", "VlrExcesoDefecto", Kind::Text, 28, kValueChars, true},
    });
    columnHeadings();
    // Paper totals every printed line (the warehouse lines too); the twin
    // its item lines.
    const Bands total = summary(7, 2);
    label(total, QRectF(0, 1, 40, 5), 1, 0, QStringLiteral("TOTAL GENERAL:"), QStringLiteral("TOTAL GENERAL"), true);
    // Each value gets two cells, one per version, with nullptr standing for the band left out. The
    // lambdas copy i, since the loop variable is gone by the time they run.
    for (int i = 0; i < kValues.size(); ++i) {
        valueUnder({total.paper, nullptr}, kValues[i], Under(1).bolded(),
                   [this, i]() -> QVariant { return amount(m_paperTotals[i], false); });
        valueUnder({nullptr, total.text}, kValues[i], Under::text(1),
                   [this, i]() -> QVariant { return amount(m_textTotals[i], true); });
    }
    setTextPage(std::max(width, 132), {gParams.CompanyName, GroupedReport::title(), cutOffLine()});
}

QString TrptAnalisisRot::amount(double value, bool twin) const
{
    // Every value prints, zeros too; the twin's right-aligned in its column.
    const QString text = formatted(Kind::Amount, value, {}, false);
    // A figure of 10 characters gets 6 blanks in front; one longer than kValueChars is left whole,
    // not cut.
    return twin ? text.rightJustified(kValueChars) : text;
}

bool TrptAnalisisRot::Load()
{
    // Cleared first, so that loading again does not add to the sums of the previous load.
    m_paperTotals.fill(0);
    m_textTotals.fill(0);
    const auto items = Replenishment::StockRotation(*dmGlobal->AdsLocal()->store(), Replenishment::Session::current(),
                                                    m_warehouse, m_items);
    // Each line is written once for paper and once for the twin, which
    // aligns its values itself.
    auto write = [this](const Replenishment::RotationLine& l, bool twin) {
        // One row per version, because the same field holds padded text in one and plain text in
        // the other. Summing in the same step keeps each total equal to its own lines: an item of
        // 100 with warehouse lines of 60 and 40 adds 200 to paper and 100 to the twin.
        Row row = addRow(twin ? On::Text : On::Paper);
        row.set("CDGOINV", l.code, "DESCMIN", l.name);
        const std::array<double, 7> values = valuesOf(l);
        for (int i = 0; i < kValues.size(); ++i) {
            row.set(kValues[i], amount(values[i], twin));
            (twin ? m_textTotals : m_paperTotals)[i] += values[i];
        }
    };
    // The order of the calls is the order of the lines: the item first, then its warehouses, which
    // go to paper only.
    for (const Replenishment::RotationItem& item : items) {
        write(item.line, false);
        write(item.line, true);
        for (const Replenishment::RotationLine& w : item.warehouses)
            write(w, false);
    }
    return true;
}

TfrmPreview* TrptAnalisisRot::RunReport(const QString& warehouse, const Replenishment::CodeRange& items)
{
    std::unique_ptr<GroupedReport> report;
    // The same blank test as in TitleFor, so the form chosen and its title agree.
    if (warehouse.trimmed().isEmpty())
        report = std::make_unique<TrptAnalisisRotGral>(items);
    else
        report = std::make_unique<TrptAnalisisRot>(warehouse, items);
    return Run(std::move(report), QString::fromUtf8("Error al imprimir el análisis de rotación"));
}

TrptAnalisisRotGral::TrptAnalisisRotGral(const Replenishment::CodeRange& items)
    : TrptAnalisisRot(TitleFor(QString()), QString(), items)
{
    // Runs after the base constructor and so replaces the object name set there. The empty
    // warehouse passed to the base is what makes Load ask for all of them.
    setObjectName(QStringLiteral("rptAnalisisRotGral"));
    setDraftLook(true);
}

} // namespace zav
