#include "inventory/documents/TrptCbteTraslBdgas.h"

#include "frame/core/Parametros.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace report;

namespace {

ReportElement* elementNamed(ReportBand* band, const QString& name)
{
    for (ReportElement* e : band->elements())
        if (e->name() == name)
            return e;
    return nullptr;
}

ReportLabel* labelCaptioned(ReportBand* band, const QString& caption)
{
    for (ReportElement* e : band->elements())
        if (e->kind() == ReportElement::Kind::Label && static_cast<ReportLabel*>(e)->caption() == caption)
            return static_cast<ReportLabel*>(e);
    return nullptr;
}

ReportDataText* dataTextOf(ReportBand* band, const QString& field)
{
    for (ReportElement* e : band->elements())
        if (e->kind() == ReportElement::Kind::DataText && static_cast<ReportDataText*>(e)->field() == field)
            return static_cast<ReportDataText*>(e);
    return nullptr;
}

void place(ReportElement* e, double x, double width)
{
    if (!e)
        return;
    QRectF g = e->geometry();
    g.setX(x);
    g.setWidth(width);
    e->setGeometry(g);
}

} // namespace

TrptCbteTraslBdgas::TrptCbteTraslBdgas(data::Connection* companyYear, QObject* owner)
    : TrptNotaInv(companyYear, owner)
{
    setObjectName(QStringLiteral("rptCbteTraslBdgas"));
    const double width = Reporte().pageSetup().printableRectMm().width();
    const ReportFont bold{QStringLiteral("Arial"), 9, true};
    const ReportFont plain{QStringLiteral("Arial"), 9};

    // The graphic lines: the account alone, then the item and both
    // warehouses beside the description.
    if (auto* account = static_cast<ReportDataText*>(elementNamed(QRSubDetail1, QStringLiteral("qrdCuenta"))))
        account->setField(QStringLiteral("CDGOCTA"));
    place(elementNamed(QRSubDetail1, QStringLiteral("qrdCuenta")), 0, 25);
    place(elementNamed(QRSubDetail1, QStringLiteral("qrdDescripcion")), 52, width - 158);
    place(elementNamed(DetailBand1, QStringLiteral("qrlCodigo")), 0, 25);
    place(elementNamed(DetailBand1, QStringLiteral("qrlDetalle")), 52, width - 158);
    auto column = [&](const QString& caption, const QString& field, double x, double w, const QString& name) {
        ReportLabel* title = DetailBand1->addLabel(QRectF(x, 23, w, 5), caption);
        title->setName(QStringLiteral("qrl") + name);
        title->setFont(bold);
        ReportDataText* value = QRSubDetail1->addDataText(QRectF(x, 0, w, 5), field);
        value->setName(QStringLiteral("qrd") + name);
        value->setFont(plain);
    };
    column(QString::fromUtf8("Artículo"), QStringLiteral("CDGOINT"), 26, 25, QStringLiteral("Articulo"));
    column(QStringLiteral("BE"), QStringLiteral("BODEMVI"), width - 104, 6, QStringLiteral("BodegaEntrada"));
    column(QStringLiteral("BS"), QStringLiteral("BODDMVI"), width - 97, 6, QStringLiteral("BodegaSalida"));

    // The text twin keeps its columns and adds the item after the
    // description.
    place(dataTextOf(TextSubDetail1, QStringLiteral("DESCMVK")), 23, 17);
    place(labelCaptioned(TextSubDetail1->master(), QStringLiteral("DETALLE DE LA TRANSACCION")), 23, 17);
    TextSubDetail1->master()->addLabel(TextReport::cell(4, 41, 12), QStringLiteral("ARTICULO"));
    ReportDataText* item = TextSubDetail1->addDataText(TextReport::cell(0, 41, 12), QString());
    // Bound to the item when the twin prints.
    const ReportLayout::StartHook inherited = Rpt_Texto().beforePrint();
    Rpt_Texto().setBeforePrint([inherited, item](ReportContext& context) {
        item->setField(QStringLiteral("CDGOINT"));
        if (inherited)
            inherited(context);
    });
}

} // namespace zav
