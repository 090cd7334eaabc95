#include "purchasing/imports/TrptLiqImp.h"

#include "frame/core/Parametros.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/DisplayFormat.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QToolButton>

namespace zav {

namespace {

const QString kSection = QStringLiteral("SECCION");
const QString kTwoDecimals = QStringLiteral("#,##0.00");

} // namespace

TrptLiqImp::TrptLiqImp(const ImportLiquidation::Sheet& sheet)
    : GroupedReport(Title(), Style::payables()), m_sheet(sheet)
{
    setObjectName(QStringLiteral("rptLiqImp"));
    setLandscape();
    // Which liquidation: its voucher, date and supplier, then the rate.
    const QString date = sheet.date.isValid() ? sheet.date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QString which = QString::fromUtf8("Liquidación ") + sheet.voucher + QStringLiteral("   Fecha: ") + date +
                          QStringLiteral("   Proveedor: ") + sheet.supplier;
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
    Level& section = addGroup(kSection);
    captions(section.header(6, 1), 0, 0);
    const Bands foot = summary(12, 2);
    label(foot, QRectF(0, 0, 60, 5), 0, 0, QStringLiteral("Factor % Gastos: "), QStringLiteral("Factor % Gastos: "));
    // Past the caption, which is wider than the code column.
    valueUnder(foot, QStringLiteral("ORDEN"), Under(0, 0), [this] {
        return m_sheet.pesosTotal != 0 ? QVariant(QString::number(m_sheet.factor())) : QVariant(QString());
    });
    setTextPage(132, {QStringLiteral("LIQUIDACION DE MERCANCIA RECIBIDA"), which,
                      QStringLiteral("Tipo de Cambio: ") +
                          report::DisplayFormat::formatFloat(sheet.rate, kTwoDecimals)});
}

bool TrptLiqImp::Load()
{
    for (const ImportLiquidation::SheetItem& item : std::as_const(m_sheet.items))
        addRow()
            .set(kSection, QStringLiteral("1"))
            .set("CODIGO", item.code, "DESCRIPCION", item.description, "ORDEN", item.order)
            .set("CANTIDAD", item.units, "VUNITUS", item.unitForeign, "VTOTUS", item.totalForeign)
            .set("VTOTPS", item.totalPesos, "VTOTPR", item.totalLoaded, "VUNITLQ", item.unitLoaded);
    // The charges: their heading with the totals of the items, then one row
    // each, then their sums.
    addRow()
        .set(kSection, QStringLiteral("2"))
        .set("DESCRIPCION", QStringLiteral("CARGOS Y GASTOS PRORRATEADOS"))
        .set("VTOTUS", m_sheet.foreignTotal, "VTOTPS", m_sheet.pesosTotal, "VTOTPR",
             m_sheet.pesosTotal + m_sheet.conceptsTotal);
    double foreign = 0, pesos = 0;
    for (const ImportLiquidation::Concept& c : std::as_const(m_sheet.concepts)) {
        addRow()
            .set(kSection, QStringLiteral("2"))
            .set("CODIGO", c.code, "DESCRIPCION", c.name)
            .set("VTOTUS", c.foreign, "VTOTPS", c.pesos, "VTOTPR", c.Value(m_sheet.rate));
        foreign += c.foreign;
        pesos += c.pesos;
    }
    addRow()
        .set(kSection, QStringLiteral("2"))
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
