/*
 * Lays out and fills the listing of pending order lines for the four classifications with one set
 * of columns. The constructor opens the groups the request asks for, from the outermost inwards,
 * always with the order as the innermost one, and then declares the footers in the opposite
 * direction. Load reads the lines with the same request and gives every row the fields of all four
 * classifications, so it needs no cases of its own.
 */
#include "sales_reports/reports/TrptPedidosPendientes.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"

#include <QLocale>

namespace zav {

namespace {

using PendingBy = PendingOrders::By;

} // namespace

TrptPedidosPendientes::TrptPedidosPendientes(const PendingOrders::Request& request)
    : GroupedReport(PendingOrders::Title(request.by), Style::receivables()), m_request(request)
{
    // The classes derived from this one only inherit the constructor, so the number of the
    // classification is what tells their object names apart.
    setObjectName(QStringLiteral("rptPedidosPendientes%1").arg(int(request.by)));
    setDraftLook(true);
    setLandscape();
    setCutOffLine(QStringLiteral("Fecha Corte ") + QLocale().toString(request.periodEnd, QLocale::ShortFormat));
    setColumns({Column("Numero Pedido", "NUMEPDC", Kind::Text, 22, 8).twin("Pedido"),
                Column(QString::fromUtf8("Código"), "CDGOINV", Kind::Text, 28, 14),
                Column(QString::fromUtf8("Descripción"), "DESCMIN", Kind::Text, 55, 28),
                Column("Fecha", "FECHPDC", Kind::Date, 20, 10),
                Column("Cantidad Pedida", "CAPDPDC", Kind::Quantity, 24, 11).twin("Cant.Pedida"),
                Column("Cantidad Despachada", "CADSPDC", Kind::Quantity, 28, 11).twin("Cant.Desp."),
                Column("Valor Uni", "VUNIPDC", Kind::Amount, 24, 13), Column("% Dcto", "PODSPDC", Kind::Text, 14, 7),
                Column("% IVA", "PIVAPDC", Kind::Text, 14, 7),
                Column("Valor Total", "ValorTotal", Kind::Amount, 28, 14)});
    captions({ColumnHeaderBand1, textColumnHeader(2)}, 0, 0);

    // Writes a group heading on both media: caption, code and, when a name field is given, the
    // name. Zones pass none and show the code alone.
    const auto lay = [this](const Bands& band, const char* caption, const QString& code, const QString& name) {
        label(band, QRectF(0, 0, 24, 5), 0, 0, QString::fromUtf8(caption), {}, true);
        paperField(band.paper, QRectF(24, 0, 30, 5), code);
        textField(band.text, 0, 12, 20, code);
        if (!name.isEmpty()) {
            paperField(band.paper, QRectF(56, 0, 100, 5), name);
            textField(band.text, 0, 34, 50, name);
        }
    };
    const auto footer = [this](Level& level, const char* caption) {
        const Bands foot = level.footer(7, 1);
        label(foot, QRectF(120, 1, 50, 5), 0, 60, QString::fromUtf8(caption), {}, true);
        sumsUnder(foot, {QStringLiteral("ValorTotal")}, Under(1, 0).bolded().zeros());
    };
    // Footers are put aside until all groups exist. The list holds pointers to the levels, so it
    // relies on addGroup leaving earlier levels in place when it adds another.
    QList<std::pair<Level*, const char*>> footers;
    switch (request.by) {
    case PendingBy::Customer: {
        Level& customer = addGroup(QStringLiteral("CDGOCLI"));
        lay(customer.header(6, 1), "Cliente : ", "CDGOCLI", "NOMBCLI");
        footers << std::pair{&customer, "Total Cliente"};
        break;
    }
    case PendingBy::Zone: {
        Level& zone = addGroup(QStringLiteral("ZONAPDC"));
        lay(zone.header(6, 1), "Zona : ", "ZONAPDC", {});
        Level& customer = addGroup(QStringLiteral("CDGOCLI"));
        lay(customer.header(6, 1), "Cliente : ", "CDGOCLI", "NOMBCLI");
        footers << std::pair{&zone, "Total Zona"} << std::pair{&customer, "Total Cliente"};
        break;
    }
    case PendingBy::Item: {
        // ITEMGRUPO carries the same item code as the CDGOINV column, under a name of its own for
        // the group.
        Level& item = addGroup(QStringLiteral("ITEMGRUPO"));
        lay(item.header(6, 1), "Artículo : ", "ITEMGRUPO", "DESCMIN");
        Level& customer = addGroup(QStringLiteral("CDGOCLI"));
        lay(customer.header(6, 1), "Cliente : ", "CDGOCLI", "NOMBCLI");
        footers << std::pair{&item, "Total Item"} << std::pair{&customer, "Total Cliente"};
        break;
    }
    case PendingBy::Salesman: {
        Level& salesman = addGroup(QStringLiteral("CDGORPV"));
        lay(salesman.header(6, 1), "Vendedor: ", "CDGORPV", "NOMBRPV");
        footers << std::pair{&salesman, "Total Vendedor"};
        break;
    }
    }
    Level& order = addGroup(QStringLiteral("NUMEPDC"));
    footer(order, "Total Pedido");
    // Walking backwards closes the inner groups first. By zone the list holds zone then customer,
    // so the footers are declared as order, customer, zone.
    for (auto it = footers.rbegin(); it != footers.rend(); ++it)
        footer(*it->first, it->second);
    const Bands total = summary(8, 2);
    label(total, QRectF(120, 1, 50, 5), 0, 60, "TOTAL GENERAL", {}, true);
    sumsUnder(total, {QStringLiteral("ValorTotal")}, Under(1, 0).bolded().zeros());
    setTextPage(160, {gParams.CompanyName, PendingOrders::Subtitle(request.by, request.periodEnd), cutOffLine()});
}

bool TrptPedidosPendientes::Load()
{
    // Up to ten significant digits without trailing zeros: 19 gives "19%" and 12.5 gives "12.5%".
    // The result is text, which is why both percentage columns are of the text kind.
    const auto percent = [](double value) -> QString { return QString::number(value, 'g', 10) + u'%'; };
    // Rows enter in the order the read returns them; nothing here sorts them to suit the groups.
    for (const PendingOrders::Line& l : PendingOrders::Read(*dmGlobal->AdsLocal(), m_request))
        addRow()
            .set("NUMEPDC", l.order, "CDGOCLI", l.customer, "NOMBCLI", l.customerName, "CDGOINV", l.item)
            .set("ITEMGRUPO", l.item, "DESCMIN", l.description, "FECHPDC", l.date, "CAPDPDC", l.ordered)
            .set("CADSPDC", l.dispatched, "VUNIPDC", l.unitPrice, "PODSPDC", percent(l.discountPercent))
            .set("PIVAPDC", percent(l.vatPercent), "ValorTotal", l.value(), "ZONAPDC", l.zone)
            .set("CDGORPV", l.salesman, "NOMBRPV", l.salesmanName);
    return true;
}

} // namespace zav
