/*
 * Rearranges the order form as a remission by changing the base class's table of places, not by
 * laying out anew. Remission() supplies the places, the base constructor builds the bands from
 * them, and this constructor then adds the print time. Loading stays with the inherited LoadOrder,
 * which calls LoadMore here for the additional values and for hiding the customer from one user
 * group.
 */
#include "sales/prints/TrptPedidoRem.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"
#include "sales/rules/OrderPrintData.h"


namespace zav {

TrptPedidoMnv::Arrangement TrptPedidoRem::Remission()
{
    // Zeravid() returns a fresh copy, so the changes below do not reach the plain order form.
    // Keeping its header and foot also keeps a place for each value that LoadOrder sets.
    Arrangement a = Zeravid();
    a.header << Place{"DIR3MCL", 30, 29, 112, 5, 8, 35} << Place{"Peso", 150, 24, 40, 4, 58, 20};
    // The credit boxes move under the third address line.
    for (Place& p : a.header)
        if (QLatin1String(p.name) == QLatin1String("Credito") || QLatin1String(p.name) == QLatin1String("Contado")) {
            p.y = 35;
            p.line = 6;
        }
    a.headerMm = 44;
    a.headerLines = 8;
    // Replaces the base columns. DESCMIN shrinks from 30 to 22 characters to make room for REFEMIN
    // and PAQUETES; the last column still ends at 79 (71 + 9 = 80).
    a.lines = {{"CDGOINV", 5, 0, 25, 0, 0, 10},   {"REFEMIN", 31, 0, 20, 0, 11, 8},
               {"DESCMIN", 52, 0, 70, 0, 20, 22},  {"CAPDPDC", 124, 0, 18, 0, 43, 9},
               {"PAQUETES", 143, 0, 18, 0, 53, 8}, {"VUNIPDC", 162, 0, 16, 0, 62, 8},
               {"TOTAL", 179, 0, 18, 0, 71, 9}};
    return a;
}

TrptPedidoRem::TrptPedidoRem(data::Connection* companyYear, QWidget* owner)
    : TrptPedidoMnv(companyYear, Remission(), owner)
{
    // The base constructor has already set its own name and title; both are overwritten here.
    setObjectName(QStringLiteral("rptPedidoRem"));
    qrlTitulo->setCaption(Title());
    // When it was printed, on paper and twin.
    qrbEncabezado->addSystemData(QRectF(140, 29, 55, 4), report::SystemDataKind::DateTime, QStringLiteral("Impreso "));
    txtEncabezado->addSystemData(report::TextReport::cell(5, 50, 28), report::SystemDataKind::DateTime,
                                 QStringLiteral("Impreso "));
}

void TrptPedidoRem::LoadMore(const OrderPrint::Order& order)
{
    m_values.set(QStringLiteral("DIR3MCL"), order.customerAddress3);
    // The caption takes 10 of the 20 characters the twin reserves for Peso, leaving 10 for the
    // figure.
    m_values.set(QStringLiteral("Peso"),
                 QStringLiteral("PESO (KG) ") + report::DisplayFormat::formatFloat(order.weight, QStringLiteral("###,##0.00")));
    // The accounting group sees the order without whom it is for.
    if (gParams.UserGroup.trimmed() == QLatin1String("CON"))
        for (const char* name : {"NOMBCLI", "DIR1MCL", "DIR3MCL", "PHPBCLI", "DIR1DSP"})
            m_values.hide(QString::fromLatin1(name));
}

TfrmPreview* TrptPedidoRem::Print(const QString& number)
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir el pedido"),
                          [&]() -> std::unique_ptr<TrptPedidoRem> {
                              auto report =
                                  std::make_unique<TrptPedidoRem>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
                              if (!report->LoadOrder(number)) {
                                  Dialogs::info(QStringLiteral("No existe el pedido ") + number);
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
