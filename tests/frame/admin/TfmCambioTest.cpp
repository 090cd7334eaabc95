// Exchange rates: one row per day of the working year, kept as the calendar
// moves, and listed for the working period only.
#include "frame/admin/TfmCambio.h"

#include "frame/admin/TrptTasaCambio.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>

namespace tfm_cambio_test {

using namespace zav;

namespace {

class RatesWindow : public test::AdminFixture
{
protected:
    // Rows come back as text such as "2006-03-01=2280.5", in date order whatever the order of
    // entry; a null rate would read as 0.
    QVariantList rates()
    {
        QSqlQuery q =
            data::Store::open(yearFolder)->execute(QStringLiteral("SELECT FECHA, CAMBIO FROM TBLTASAS ORDER BY FECHA"));
        QVariantList rows;
        while (q.next())
            rows << QVariant(q.value(0).toString() + QStringLiteral("=") + QString::number(q.value(1).toDouble()));
        return rows;
    }
};

} // namespace

TEST_F(RatesWindow, EachDayVisitedKeepsItsRowAndItsRate)
{
    auto* w = new TfmCambio;
    ASSERT_TRUE(w->Create());
    EXPECT_EQ(w->CalTasas->selectedDate(), QDate(2006, 3, 1));
    // The month name comes from the same locale call as the test's machine uses, so the check does
    // not depend on the system language.
    EXPECT_EQ(w->lblFecha->text(), QLocale().monthName(3, QLocale::LongFormat) + QStringLiteral(" 1 de 2006"));
    // No post follows: it is moving the calendar to another day that has to keep the row.
    w->TaCambio()->fieldByName(QStringLiteral("CAMBIO"))->setAsFloat(2280.5);
    w->CalTasas->setSelectedDate(QDate(2006, 3, 2)); // stored without a rate
    // April lies outside the working period but inside the working year, so the day is accepted
    // and gets a row.
    w->CalTasas->setSelectedDate(QDate(2006, 4, 10));
    w->TaCambio()->fieldByName(QStringLiteral("CAMBIO"))->setAsFloat(2301);
    w->CalTasas->setSelectedDate(QDate(2006, 3, 1)); // back to a day with a row: found, not repeated
    EXPECT_DOUBLE_EQ(w->TaCambio()->fieldByName(QStringLiteral("CAMBIO"))->asFloat(), 2280.5);
    // Deleted before the table is read, so the rows compared are those left once the window is
    // gone.
    delete w;
    EXPECT_EQ(rates(), (QVariantList{QStringLiteral("2006-03-01=2280.5"), QStringLiteral("2006-03-02=0"),
                                     QStringLiteral("2006-04-10=2301")}));
}

TEST_F(RatesWindow, DayOfAnotherYearBringsTheCalendarBackToThePeriodStart)
{
    auto* w = new TfmCambio;
    ASSERT_TRUE(w->Create());
    // One day before 2006 begins, the closest date that has to be turned away.
    w->CalTasas->setSelectedDate(QDate(2005, 12, 31));
    EXPECT_EQ(w->CalTasas->selectedDate(), QDate(2006, 3, 1));
    delete w;
    // The refused day leaves no row, while 1 March has one with rate 0 although nothing was
    // entered.
    EXPECT_EQ(rates(), QVariantList{QStringLiteral("2006-03-01=0")});
}

TEST_F(RatesWindow, ListingHoldsOnlyTheDaysOfTheWorkingPeriodInDateOrder)
{
    auto year = data::Store::open(yearFolder);
    // Both edges of March and the days just outside them, inserted out of order so that date order
    // cannot come from the insertion.
    year->executeUpdate(
        QStringLiteral("INSERT INTO TBLTASAS (FECHA, CAMBIO) VALUES ('2006-04-01', 3), ('2006-03-31', 2), "
                       "('2006-02-28', 9), ('2006-03-01', 1)"));
    TrptTasaCambio report;
    report.OpenReportTable();
    QStringList listed;
    // Walks the report's own table after OpenReportTable, so the period and the order are checked
    // without printing a page.
    for (report.tblReporte()->first(); !report.tblReporte()->eof(); report.tblReporte()->next())
        listed << report.tblReporte()->fieldByName(QStringLiteral("FECHA"))->asDateTime().date().toString(Qt::ISODate);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("2006-03-01"), QStringLiteral("2006-03-31")}));
}

}  // namespace tfm_cambio_test
