// The pending customer-order lines of the invoicing fixture at the end of
// March 2024 by each classification: lines dispatched whole or beyond left
// out, orders after the period end left out, each range and the zone
// narrowing what is listed, and the lines' pending value.
#include "sales_reports/rules/PendingOrders.h"

#include "sales_reports/rules/InvoicingFixture.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace pending_orders_test {

using namespace zav;
using namespace zav::PendingOrders;

namespace {

QStringList shown(const QList<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << l.order + u' ' + l.customer + u' ' + l.item + u' ' + l.zone + u' ' + l.salesman + u' ' +
                   QString::number(l.ordered) + u'/' + QString::number(l.dispatched) + u' ' +
                   QString::number(l.value());
    return out;
}

} // namespace

class PendingOrdersTest : public test::StoreEngineTest
{
};

TEST_P(PendingOrdersTest, EachClassificationListsThePendingLinesOfItsRange)
{
    test::TempStore ts(engine(), test::invoicingTables());
    test::fillInvoicing(ts);
    const QDate end(2024, 3, 31);
    const QString c1 = "000101 C1 A1 01 V1 10/4 600", c2 = "000104 C2 B2 02 V2 3/1 100";
    const struct
    {
        const char* name;
        Request request;
        QStringList lines;
    } cases[] = {
        {"clientes todos", {By::Customer, false, {}, {}, {}, end}, {c1, c2}},
        {"un cliente", {By::Customer, true, "C2", "C2", {}, end}, {c2}},
        {"zonas todas", {By::Zone, false, {}, {}, {}, end}, {c1, c2}},
        {"una zona", {By::Zone, false, {}, {}, "02", end}, {c2}},
        {"items", {By::Item, true, "A1", "A1", {}, end}, {c1}},
        {"vendedores todos", {By::Salesman, false, {}, {}, {}, end}, {c1, c2}},
        {"un vendedor", {By::Salesman, true, "V1", "V1", {}, end}, {c1}},
        // April's order counts once the period reaches it.
        {"abril", {By::Customer, false, {}, {}, {}, QDate(2024, 4, 30)}, {c1, "000103 C1 A1 01 V1 5/0 500", c2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(Read(ts.connection(), c.request)), c.lines);
    }
    const QList<Line> bySalesman = Read(ts.connection(), {By::Salesman, false, {}, {}, {}, end});
    ASSERT_EQ(bySalesman.size(), 2);
    EXPECT_EQ(bySalesman[1].salesmanName, u"VENDEDOR DOS");
    EXPECT_EQ(bySalesman[0].description, u"TORNILLO");
    EXPECT_EQ(Title(By::Zone), u"Pedidos Pendientes Zonas");
    EXPECT_TRUE(
        Subtitle(By::Item, end).startsWith(QString::fromUtf8("Informe de pedidos pendientes por Artículo Al ")));
}

ZAV_INSTANTIATE_ENGINE_SUITE(PendingOrdersTest);

} // namespace pending_orders_test
