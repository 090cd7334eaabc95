#include "purchasing/imports/TrptLiqImp.h"

#include "frame/core/Parametros.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QToolButton>

namespace zav {

namespace {

const QString kSection = QStringLiteral("SECCION");
const QString kCharges = QStringLiteral("CARGOS");
const QString kItemsSection = QStringLiteral("1");
const QString kChargesSection = QStringLiteral("2");
const QString kTwoDecimals = QStringLiteral("#,##0.00");
// The factor is a percentage: its decimals as far as they say something.
const QString kFactorMask = QStringLiteral("#,##0.####");

// A heading band that prints only over the rows of its section.
void onlyOver(const GroupedReport::Bands& band, const QString& section)
{
    const auto when = [section](report::ReportBand&, report::ReportContext& context) {
        return context.value(kSection).toString() == section;
    };
    if (band.paper)
        band.paper->setBeforePrint(when);
    if (band.text)
        band.text->setBeforePrint(when);
}

} // namespace

TrptLiqImp::TrptLiqImp(const ImportLiquidation::Sheet& sheet)
    : GroupedReport(Title(), Style::payables()), m_sheet(sheet)
{
    setObjectName(QStringLiteral("rptLiqImp"));
    setLandscape();
    // Which liquidation: its voucher, date and supplier, then the rate. One
    // being prepared under a counter has no number yet.
    const QString date = sheet.date.isValid() ? sheet.date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QString which = QString::fromUtf8("Liquidación ") + sheet.voucher +
                          (sheet.numbered ? QString() : QStringLiteral(" (se numera al grabar)")) +
                          QStringLiteral("   Fecha: ") + date + QStringLiteral("   Proveedor: ") + sheet.supplier;
    setCutOffLine(which + QStringLiteral("   Tipo de Cambio: ") +
                  report::DisplayFormat::formatFloat(sheet.rate, gParams.ValueFormat));
    setColumns({Column(QString::fromUtf8("Código"), "CODIGO", Kind::Text, 24, 10).twin("CODIGO"),
                Column(QString::fromUtf8("Descripción"), "DESCRIPCION", Kind::Text, 60, 24).twin("DESCRIPCION"),
                Column(QStringLiteral("Orden"), "ORDEN", Kind::Text, 18, 7).twin("ORDEN"),
                Column(QStringLiteral("Cantidad"), "CANTIDAD", Kind::Quantity, 20, 9).twin("CANTIDAD").twinMasked(kTwoDecimals),
                // The order's currency: its own figures, no peso sign.
                Column(QStringLiteral("Vr Unit Us$"), "VUNITUS", Kind::Amount, 24, 11)
                    .twin("VR UNIT US$")
                    .masked(kTwoDecimals),
                Column(QStringLiteral("Vr Total Us$"), "VTOTUS", Kind::Amount, 28, 13)
                    .twin("VR TOTAL US$")
                    .masked(kTwoDecimals),
                Column(QStringLiteral("Vr Total  Ps $"), "VTOTPS", Kind::Amount, 30, 14)
                    .twin("VR UNIT PS$")
                    .twinMasked(kTwoDecimals),
                Column(QStringLiteral("Vr Total  Pr $"), "VTOTPR", Kind::Amount, 30, 14)
                    .twin("VR UNIT PR $")
                    .twinMasked(kTwoDecimals),
                Column(QStringLiteral("Vr Unit Lq   $"), "VUNITLQ", Kind::Amount, 28, 13)
                    .twin("VR UNIT LQ $")
                    .twinMasked(kTwoDecimals)});
    // The items under their column heads, their totals the last of their
    // rows; the charges under heads of their own, so that no heading stands
    // over the items' totals.
    Level& section = addGroup(kSection);
    const Bands itemsHead = section.header(6, 1);
    captions(itemsHead, 0, 0);
    onlyOver(itemsHead, kItemsSection);
    const Bands chargesHead = addGroup(kCharges).header(12, 2);
    label(chargesHead, QRectF(0, 1, 100, 5), 0, 0, QStringLiteral("CARGOS Y GASTOS PRORRATEADOS"),
          QStringLiteral("CARGOS Y GASTOS PRORRATEADOS"), true);
    const std::pair<const char*, const char*> heads[] = {
        {"CODIGO", "COD"}, {"DESCRIPCION", "DESCRIPCION"}, {"VTOTUS", "VALOR US$"}, {"VTOTPS", "VALOR $"},
        {"VTOTPR", "TOTAL"}};
    for (const auto& [column, head] : heads) {
        const QString text = QString::fromLatin1(head);
        valueUnder(chargesHead, QString::fromLatin1(column), Under(6, 1).bolded(), [text] { return QVariant(text); });
    }
    onlyOver(chargesHead, kChargesSection);
    const Bands foot = summary(12, 2);
    label(foot, QRectF(0, 0, 60, 5), 0, 0, QStringLiteral("Factor % Gastos: "), QStringLiteral("Factor % Gastos: "));
    // Past the caption, which is wider than the code column; in the
    // program's decimals, as every other figure.
    valueUnder(foot, QStringLiteral("ORDEN"), Under(0, 0), [this] {
        return m_sheet.pesosTotal != 0 ? QVariant(report::DisplayFormat::formatFloat(m_sheet.factor(), kFactorMask))
                                       : QVariant(QString());
    });
    setTextPage(132, {QStringLiteral("LIQUIDACION DE MERCANCIA RECIBIDA"), which,
                      QStringLiteral("Tipo de Cambio: ") +
                          report::DisplayFormat::formatFloat(sheet.rate, kTwoDecimals)});
}

bool TrptLiqImp::Load()
{
    for (const ImportLiquidation::SheetItem& item : std::as_const(m_sheet.items))
        addRow()
            .set(kSection, kItemsSection)
            .set(kCharges, kItemsSection)
            .set("CODIGO", item.code, "DESCRIPCION", item.description, "ORDEN", item.order)
            .set("CANTIDAD", item.units, "VUNITUS", item.unitForeign, "VTOTUS", item.totalForeign)
            .set("VTOTPS", item.totalPesos, "VTOTPR", item.totalLoaded, "VUNITLQ", item.unitLoaded);
    // The items' totals under their own columns: the foreign currency, the
    // pesos, and the pesos with the charges.
    addRow()
        .set(kSection, kItemsSection)
        .set(kCharges, kItemsSection)
        .set("DESCRIPCION", QString::fromUtf8("TOTAL MERCANCÍA"))
        .set("VTOTUS", m_sheet.foreignTotal, "VTOTPS", m_sheet.pesosTotal, "VTOTPR",
             m_sheet.pesosTotal + m_sheet.conceptsTotal);
    // The charges, one row each under their heads, then their sums.
    double foreign = 0, pesos = 0;
    for (const ImportLiquidation::Concept& c : std::as_const(m_sheet.concepts)) {
        addRow()
            .set(kSection, kChargesSection)
            .set(kCharges, kChargesSection)
            .set("CODIGO", c.code, "DESCRIPCION", c.name)
            .set("VTOTUS", c.foreign, "VTOTPS", c.pesos, "VTOTPR", c.Value(m_sheet.rate));
        foreign += c.foreign;
        pesos += c.pesos;
    }
    addRow()
        .set(kSection, kChargesSection)
        .set(kCharges, kChargesSection)
        .set("DESCRIPCION", QStringLiteral("TOTAL CARGOS"))
        .set("VTOTUS", foreign, "VTOTPS", pesos, "VTOTPR", m_sheet.conceptsTotal);
    return true;
}

TfrmPreview* TrptLiqImp::Preview(const ImportLiquidation::Sheet& sheet, bool plainTextAllowed)
{
    // Every sheet is run anew: the units of the one being prepared change in
    // the order-lines dialog, and every voucher's sheet has the same title.
    TfrmPreview* preview =
        Run(std::make_unique<TrptLiqImp>(sheet), QString::fromUtf8("Error al imprimir la liquidación"), false);
    if (!preview || plainTextAllowed)
        return preview;
    // The sheet of a liquidation being prepared prints as designed only.
    if (auto* text = preview->findChild<QToolButton*>(QStringLiteral("Sbt_PrintText")))
        text->hide();
    // It is asked for from the order-lines dialog, which waits for its
    // answer: the sheet stays on top as a window of that dialog's, read and
    // printed while the dialog waits.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
        return preview;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(preview->parentWidget())) {
        frame->setWidget(nullptr);
        frame->deleteLater();
    }
    preview->setParent(dialog, Qt::Window | Qt::WindowStaysOnTopHint);
    preview->showMaximized();
    preview->activateWindow();
    preview->takeKeyboard();
    return preview;
}

} // namespace zav
