// The order-quantity window: each rebuild asks "Desea Continuar?" first (No
// changes nothing), then rebuilds and shows its outcome; the descriptions
// follow the mouse over the buttons.
#include "purchasing/documents/TFmOrdenPedido.h"

#include "frame/windows/MdiChildren.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/rules/OrderQuantities.h"

#include <QLabel>
#include <QSqlQuery>
#include <QToolButton>
#include <gtest/gtest.h>

namespace order_quantities_window_test {

using namespace zav;

namespace {

// Clicks the two rebuild buttons and reads back the stock row, the customer order's line and the
// labels. The first button fills the stock's units on order from what the line still has pending,
// and the second resets the line itself. The order of the clicks matters: the second sets the
// dispatched units to 0, which would change the pending 6 that the first is expected to find.
class OrderQuantitiesWindow : public test::GoodsReceiptFixture
{
protected:
    OrderQuantitiesWindow()
    {
        gParams.Year = QStringLiteral("2024");
        insert("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC"},
               {{"000001", "C1", QDate(2024, 3, 1), QDate(2024, 3, 15)}});
        // 10 units ordered and 4 dispatched at 5 each, so 6 are pending.
        insert("TBLPDCIT", {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "BODSPDC", "CAPDPDC", "CADSPDC", "VUNIPDC"},
               {{"000001", "C1", "LOCAL", "0", "01", 10.0, 4.0, 5.0}});
        // Opened after the rows are in place. The cast gives null if no such window opened, which
        // the test checks first.
        form = qobject_cast<TFmOrdenPedido*>(OpenMdiChild(nullptr, QStringLiteral("TFmOrdenPedido")));
    }
    // Returns 0 when no row is found, so an expected 0 alone does not prove that the row exists.
    double stockColumn(const char* column)
    {
        double v = 0;
        dm.AdsLocal()->store()->executeRows(QStringLiteral("SELECT %1 FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")
                                                .arg(QLatin1String(column)),
                                            {}, [&](const QSqlQuery& q) { v = q.value(0).toDouble(); });
        return v;
    }
    double lineColumn(const char* column)
    {
        double v = 0;
        dm.AdsLocal()->store()->executeRows(QStringLiteral("SELECT %1 FROM TBLPDCIT WHERE NUMEPDC = '000001'")
                                                .arg(QLatin1String(column)),
                                            {}, [&](const QSqlQuery& q) { v = q.value(0).toDouble(); });
        return v;
    }

    TFmOrdenPedido* form = nullptr;
};

} // namespace

TEST_F(OrderQuantitiesWindow, EachRebuildAsksFirstAndShowsItsOutcome)
{
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Calculo de la Cantidad de Ordenes y Pedidos"));
    EXPECT_FALSE(form->lblTerminado->isVisible());

    dialogs.reply(No);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown(OrderQuantities::kQuestion));
    // After No the pending 6 units must not have reached the stock.
    EXPECT_EQ(stockColumn("PEDIDO03"), 0.0);
    EXPECT_TRUE(form->lblTerminado->isHidden());

    dialogs.reply(Yes);
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(stockColumn("PEDIDO03"), 6.0);
    // The units due in March are also carried in the column of month 12.
    EXPECT_EQ(stockColumn("PEDIDO12"), 6.0);
    EXPECT_FALSE(form->lblTerminado->isHidden());
    EXPECT_EQ(form->lblTerminado->text(), QStringLiteral("! PROCESO TERMINADO !"));

    // The order lines of orders dated after the period's start: reset as
    // ordered in March, nothing dispatched by any invoice or remission.
    gParams.PeriodStart = QDate(2024, 2, 1);
    dialogs.reply(Yes);
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // The 4 dispatched units go, because no document backs them.
    EXPECT_EQ(lineColumn("CADSPDC"), 0.0);
    EXPECT_EQ(lineColumn("MDBU03"), 10.0);
    // All 10 units are pending again, at 5 each.
    EXPECT_EQ(lineColumn("SALDOV"), 50.0);
    EXPECT_EQ(form->Label1->text(), OrderQuantities::kRecalculated);
}

} // namespace order_quantities_window_test
