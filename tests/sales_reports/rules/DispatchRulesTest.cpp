// The dispatch figures on the real layouts of their tables: the tariff band
// of a weight, an invoice's packages per packaging unit, and the order's
// totals with the carrier's minimum and maximum weight and insurance.
#include "sales_reports/rules/Dispatch.h"

#include "support/LedgerFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace dispatch_rules_test {

using namespace zav;
using Dispatch::InvoiceKey;

namespace {

// Fixture for the tests that read tables. GoogleTest builds a new object for each test, so each
// one starts with its own temporary store and sees no rows inserted by another.
class DispatchRulesTest : public ::testing::Test
{
protected:
    // Renders each stored count as "unit=packages@dispatch", so that one list comparison checks
    // the number of rows, their values and the dispatch they belong to.
    QStringList packageRows()
    {
        // The order is fixed by the query because the tests compare whole lists; without it equal
        // contents could come back in another sequence.
        QSqlQuery q = ts.store()->execute(
            QStringLiteral("SELECT EMPAQUE, CANTIDAD, DESPACHO FROM TBLEMPDES ORDER BY CBTEFAC, EMPAQUE"));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1=%2@%3").arg(q.value(0).toString(), QString::number(q.value(1).toDouble()),
                                                  q.value(2).toString());
        return out;
    }

    test::TempStore ts{test::companyTables({"TBLTFTRA", "TBLFACIT", "TBLINVCB", "TBLEMPDES", "TBLPARTRA"})};
};

} // namespace

TEST(DispatchRates, TheFirstBandWhoseLimitHoldsTheWeightGivesTheRate)
{
    Dispatch::TariffBands bands;
    // Limits are text and pair with the rates by position. "kilos" pairs with 750, a rate no case
    // below expects, so picking that band by mistake would show.
    bands.limits = {QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("kilos"), QStringLiteral("200"),
                    QStringLiteral("500")};
    bands.rates = {900, 800, 750, 700, 600};
    const struct
    {
        double weight;
        double rate;
    } cases[] = {
        {0, 900},      // weight 0 falls in the first band
        {10, 900},     // equal to a limit: that band
        {10.01, 800},  // just above it: the next
        {120, 700},    // a limit that is no number bounds nothing
        {500, 600},    // the last limit itself
        {500.5, 0},    // above the fifth band
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight);
        EXPECT_DOUBLE_EQ(Dispatch::RateForWeight(bands, c.weight), c.rate);
    }
    // "O" is the code for this name and "X" is an unknown one: both give "Otro", so the name alone
    // does not tell them apart.
    EXPECT_EQ(Dispatch::WayName(QStringLiteral("O")), QStringLiteral("Otro"));
    EXPECT_EQ(Dispatch::WayName(QStringLiteral("X")), QStringLiteral("Otro"));
    EXPECT_EQ(Dispatch::WayName(QStringLiteral("A")), QStringLiteral("Aereo"));
}

TEST_F(DispatchRulesTest, TheRateComesFromTheCarriersTariffForTheDestination)
{
    // Only two of the bands are filled: up to 100 at 450 and up to 1000 at 380.
    ts.insertRows(QStringLiteral("TBLTFTRA"),
                  {QStringLiteral("CODITRA"), QStringLiteral("DEPTO"), QStringLiteral("CITYTRA"), QStringLiteral("DESCTF1"),
                   QStringLiteral("VLRTF1"), QStringLiteral("DESCTF2"), QStringLiteral("VLRTF2")},
                  {{QStringLiteral("800111222"), QStringLiteral("105"), QStringLiteral("05001"), QStringLiteral("100"),
                    450.0, QStringLiteral("1000"), 380.0}});
    auto& c = ts.connection();
    // The call takes the city before the department, while the row above lists the department
    // first. Both are text, so swapping them compiles and simply finds no tariff.
    EXPECT_DOUBLE_EQ(Dispatch::FreightRateForWeight(c, QStringLiteral("800111222"), QStringLiteral("05001"),
                                                    QStringLiteral("105"), 100),
                     450.0)
        << "a three-character department is kept whole";
    // One unit above the first limit moves to the second band, and so to 380.
    EXPECT_DOUBLE_EQ(Dispatch::FreightRateForWeight(c, QStringLiteral("800111222"), QStringLiteral("05001"),
                                                    QStringLiteral("105"), 101),
                     380.0);
    // "10" is the start of the stored "105". A match on the first two characters would return 450
    // here instead of 0.
    EXPECT_DOUBLE_EQ(Dispatch::FreightRateForWeight(c, QStringLiteral("800111222"), QStringLiteral("05001"),
                                                    QStringLiteral("10"), 50),
                     0.0)
        << "no tariff row for that department";
    // An unknown carrier gives a rate of 0, not an error.
    EXPECT_DOUBLE_EQ(Dispatch::FreightRateForWeight(c, QStringLiteral("999"), QStringLiteral("05001"),
                                                    QStringLiteral("105"), 50),
                     0.0);
}

TEST_F(DispatchRulesTest, PackagesAddUpPerPackagingUnitAndCountingAgainLeavesOneCount)
{
    // UXEPMIN is the divisor that turns a quantity into packages. Item SIN holds 0 there, so it
    // must be skipped before dividing.
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("UDORMIN"), QStringLiteral("UXEPMIN")},
                  {{QStringLiteral("A"), QStringLiteral("CJ"), 12},
                   {QStringLiteral("B"), QStringLiteral("CJ"), 1},
                   {QStringLiteral("C"), QStringLiteral("BL"), 4},
                   {QStringLiteral("SIN"), QStringLiteral("UN"), 0}});
    const QStringList lineFields{QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                                 QStringLiteral("CDGOINV"), QStringLiteral("CANSFAC")};
    // The line of invoice 000102 would add 24/12 = 2 packages if the number were ignored, and the
    // return of 4 units of C would take away 4/4 = 1 if it were counted.
    ts.insertRows(QStringLiteral("TBLFACIT"), lineFields,
                  {{QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("A"), 18.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("B"), 1.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("B"), 1.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("C"), 2.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("SIN"), 9.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101"), QStringLiteral("C"), -4.0},
                   {QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000102"), QStringLiteral("A"), 24.0}});
    auto& c = ts.connection();
    const InvoiceKey invoice{QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000101")};
    // 18/12 + 1 + 1 + 2/4: fractional, the item without units per package
    // and the returned quantity left out.
    EXPECT_DOUBLE_EQ(Dispatch::InvoicePackages(c, invoice), 4.0);

    // CJ collects A and both lines of B, 1.5 + 1 + 1 = 3.5, and BL collects C, 0.5. UN gets no row
    // because its only item has no units per package.
    Dispatch::CountInvoicePackages(c, invoice, QStringLiteral("100001"));
    EXPECT_EQ(packageRows(), (QStringList{QStringLiteral("BL=0.5@100001"), QStringLiteral("CJ=3.5@100001")}))
        << "two lines of one unit give one row";
    // The second count replaces the first even though the dispatch differs. Adding to it would
    // give 1 and 7, and matching on the dispatch would leave the rows of 100001 beside the new
    // ones.
    Dispatch::CountInvoicePackages(c, invoice, QStringLiteral("100002"));
    EXPECT_EQ(packageRows(), (QStringList{QStringLiteral("BL=0.5@100002"), QStringLiteral("CJ=3.5@100002")}))
        << "counted again: one count, on the new dispatch";
}

TEST(DispatchTotals, FreightInsuranceAndFactorOfAnOrder)
{
    // Each case changes one field of this order. Unchanged, it bills 80 × 500 = 40000 of freight,
    // and the factor is that freight as a percentage of the invoiced total: 40000 / 200000 =
    // 20.00.
    Dispatch::TotalsInput base;
    base.packages = 4;
    base.weight = 80;
    base.insurance = 1500;
    base.invoiced = 200000;
    base.rate = 500;
    base.minWeight = 50;
    base.maxWeight = 1000;
    // Differs from every factor computed below, so finding it in a result proves that it was kept
    // and not recalculated.
    base.previousFactor = QStringLiteral("7.50");
    const struct
    {
        const char* what;
        std::function<void(Dispatch::TotalsInput&)> change;
        double freight;
        // Empty means that the calculation offers no insured value, which is different from an
        // insured value of 0.
        std::optional<double> insured;
        const char* factor;
        bool over;
    } cases[] = {
        {"weight above the minimum bills the weight", [](auto&) {}, 40000, 1500, "20.00", false},
        {"weight below the minimum bills the minimum", [](auto& in) { in.weight = 30; }, 25000, 1500, "12.50", false},
        {"above the maximum: warned, still computed", [](auto& in) { in.maxWeight = 60; }, 40000, 1500, "20.00", true},
        {"a carrier that insures leaves the insured value", [](auto& in) { in.carrierInsures = true; }, 40000,
         std::nullopt, "20.00", false},
        {"an invoiced total of 1 keeps the factor", [](auto& in) { in.invoiced = 1; }, 40000, 1500, "7.50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's change from reaching the next.
        Dispatch::TotalsInput in = base;
        c.change(in);
        const Dispatch::Totals t = Dispatch::RecalcDispatchTotals(in);
        EXPECT_DOUBLE_EQ(t.freight, c.freight);
        EXPECT_EQ(t.insured, c.insured);
        // The factor is compared as text, so its two decimals are part of the result: "20" would
        // not pass.
        EXPECT_EQ(t.factor, QString::fromLatin1(c.factor));
        EXPECT_EQ(t.overMaxWeight, c.over);
    }
}

TEST_F(DispatchRulesTest, LineInsuranceFollowsTheTransportParameters)
{
    // The rates are read again for each check, so this call sees the empty table and the later one
    // sees the inserted row.
    EXPECT_DOUBLE_EQ(Dispatch::LineInsurance(100000, Dispatch::ReadInsuranceRates(ts.connection())), 0.0)
        << "no parameter row: no insurance";
    ts.insertRows(QStringLiteral("TBLPARTRA"), {QStringLiteral("SEGURO"), QStringLiteral("PORCENTA")},
                  {{QVariant(5.0), QVariant(80.0)}});
    // 100000 × 80% insured × 5 per thousand.
    EXPECT_DOUBLE_EQ(Dispatch::LineInsurance(100000, Dispatch::ReadInsuranceRates(ts.connection())), 400.0);
}

} // namespace dispatch_rules_test
