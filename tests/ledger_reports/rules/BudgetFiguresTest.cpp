// The budget against the actual figures, the profit and loss statement with
// its budget, the budgeted balance sheet and the multi-year comparatives on
// the fixture company and its previous year, on both engines.
#include "frame/data/CompanyYearLocator.h"
#include "ledger_reports/rules/BudgetStatements.h"
#include "ledger_reports/rules/Budgets.h"
#include "ledger_reports/rules/Comparatives.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>
#include <cmath>

namespace budget_figures_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// Pads a list with zeros up to twelve months, January first: months({50}) is 50 in January and 0
// from February on. A longer list would not be cut.
QList<double> months(std::initializer_list<double> first)
{
    QList<double> all(first);
    while (all.size() < 12)
        all << 0.0;
    return all;
}

// Builds the values of one TBLPRESU row. Index 0 goes to MES01 and index 11 to MES12, so the
// column names must stay in calendar order.
test::VoucherLedger::Values budgetRow(const char* account, const QList<double>& budget)
{
    static const char* const columns[] = {"MES01", "MES02", "MES03", "MES04", "MES05", "MES06",
                                          "MES07", "MES08", "MES09", "MES10", "MES11", "MES12"};
    test::VoucherLedger::Values values{{"CUENTA", account}};
    for (int m = 0; m < 12; ++m)
        values[columns[m]] = budget.value(m);
    return values;
}

class BudgetFigures : public test::LedgerReportEngineTest
{
protected:
    // Budgets of 4135 (income, credit nature), 5105 and 1435 (no history);
    // all three may be budgeted.
    void addBudgets()
    {
        test::VoucherLedger rows(&company->year());
        // Income is budgeted with a negative sign, like its credit balances. March's -400 against
        // an executed -500 later gives the positive ratio 1.25.
        rows.add("TBLPRESU", budgetRow("4135", months({0, 0, -400, 0, 0, 0, 0, 0, 0, 0, -300, -100})));
        // A level 100 a month makes the budget to date easy to follow: 300 in March, 1,100 in
        // November, 1,200 in December.
        rows.add("TBLPRESU", budgetRow("5105", QList<double>(12, 100.0)));
        rows.add("TBLPRESU", budgetRow("1435", months({50})));
        // The flag that lets an account be budgeted sits in the chart of accounts, apart from the
        // budget rows. The dialect supplies the literal because the engines may write a boolean
        // differently.
        company->year().store()->executeUpdate(
            QStringLiteral("UPDATE TBLKONCB SET PRESUPUEST = ") + company->year().store()->dialect().booleanLiteral(true) +
            QStringLiteral(" WHERE CDGOCTA IN ('4135', '5105', '1435')"));
        // The nature is set explicitly because the budget list reports it, as "C" for 4135.
        company->year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET NATUCTA = 'C' WHERE CDGOCTA = '4135'"));
    }
    // Searches by kind as well as code, since a group or class appears under the same code once as
    // heading and once as total. The result points into the given list, so that list must outlive
    // it and stay unchanged; it is null if nothing matches.
    static const OutlineLine* line(const QList<OutlineLine>& lines, OutlineLine::Kind kind, const QString& code)
    {
        for (const OutlineLine& l : lines)
            if (l.kind == kind && l.code == code)
                return &l;
        return nullptr;
    }
};

} // namespace

TEST(BudgetCompliance, PercentagesByNatureAndTheMonthsWithoutBudget)
{
    BudgetActuals actual;
    // Without this flag the figures count as an account with no history and no percentage is
    // given, as the last case of this test shows.
    actual.found = true;
    actual.executed = QList<double>(12, 0.0);
    actual.accumulated = QList<double>(12, 0.0);
    actual.executed[0] = 700;
    actual.executed[1] = 500;
    actual.accumulated[0] = 700;
    actual.accumulated[1] = 1200;
    const BudgetCompliance debit = ComplianceOf(months({1000, 500}), actual, BudgetSign("D"));
    // January executed 700 of 1,000, which is 70 percent.
    EXPECT_DOUBLE_EQ(*debit.period[0], 70);
    EXPECT_DOUBLE_EQ(*debit.period[1], 100);
    EXPECT_DOUBLE_EQ(*debit.accumulated[1], 80); // 1,200 of 1,500
    EXPECT_FALSE(debit.period[2]);               // no budget in March: "0%"
    // The accumulated percentage is missing as well, although 1,500 have been budgeted by March.
    EXPECT_FALSE(debit.accumulated[2]);

    // A credit-nature account's negative figures comply positively.
    BudgetActuals income = actual;
    // Only January is replaced; the sign of nature C turns -300 into 300, and against a budget of
    // 200 that is 150 percent.
    income.executed[0] = -300;
    income.accumulated[0] = -300;
    const BudgetCompliance credit = ComplianceOf(months({200}), income, BudgetSign("C"));
    EXPECT_DOUBLE_EQ(*credit.period[0], 150);
    EXPECT_DOUBLE_EQ(*credit.accumulated[0], 150);

    // Budgets that cancel out to February: the month has its percentage,
    // the accumulated one none.
    const BudgetCompliance cancelled = ComplianceOf(months({100, -100}), actual, 1);
    // February alone has the budget -100 to divide by, whereas 100 and -100 add up to 0 and leave
    // the accumulated figure without a divisor.
    EXPECT_TRUE(cancelled.period[1]);
    EXPECT_FALSE(cancelled.accumulated[1]);

    // Without history nothing is compared.
    const BudgetCompliance none = ComplianceOf(months({1000, 500}), BudgetActuals{}, 1);
    // January and February have budgets here, so the missing percentages come from the missing
    // history.
    for (int m = 0; m < 12; ++m)
        EXPECT_FALSE(none.period[m] || none.accumulated[m]) << m;
}

TEST(BudgetCompliance, ChartAlternatesMonthlyAndAccumulatedValues)
{
    BudgetActuals actual;
    actual.found = true;
    actual.executed = months({700, 500});
    // The actual figures to date are handed over ready-made, while the chart adds up the budget
    // itself from the monthly values.
    actual.accumulated = months({700, 1200, 1200});
    const ChartDescription monthly = BudgetChart("CAJA", months({1000, 500}), actual, false);
    const ChartDescription accumulated = BudgetChart("CAJA", months({1000, 500}), actual, true);
    EXPECT_EQ(monthly.title, QStringList({"PRESUPUESTO PROYECTADO POR PERIODO", "CUENTA : CAJA"}));
    EXPECT_EQ(accumulated.title.first(), "PRESUPUESTO ACUMULADO");
    ASSERT_EQ(monthly.series.size(), 2);
    EXPECT_EQ(monthly.series[0].legend, "Proyectado");
    EXPECT_EQ(monthly.series[1].legend, "Ejecutado");
    EXPECT_EQ(monthly.categories.size(), 12);
    EXPECT_EQ(monthly.categories.first(), "Enero");
    EXPECT_EQ(monthly.bottomTitle, "MESES");
    EXPECT_EQ(monthly.sideTitle, "PRESUPUESTO");
    EXPECT_DOUBLE_EQ(monthly.series[0].values[1], 500);
    // March has no budget of its own and still shows 1,000 + 500 = 1,500, because the accumulated
    // series carries earlier months forward.
    EXPECT_DOUBLE_EQ(accumulated.series[0].values[2], 1500);
    EXPECT_DOUBLE_EQ(monthly.series[1].values[2], 0);
    EXPECT_DOUBLE_EQ(accumulated.series[1].values[2], 1200);
}

TEST(ComparativeChartScale, StaysAtZeroToHundredUnlessAValueLiesOutside)
{
    // The lookup yields null for an unknown name, as the end of this test checks, so dereferencing
    // it directly is right only for names known to exist.
    const ComparativeKind& kind = *ComparativeKindNamed("CUENTAS");
    ComparativeChoice choice;
    // The order of the choice is the order of the chart: years become series and months become
    // categories, so December stands before January here.
    choice.years = {2024, 2023};
    choice.months = {12, 1};
    const struct
    {
        double values[4]; // 2024 Dec, Jan; 2023 Dec, Jan
        // Each end of the axis moves on its own: -40 lowers the minimum and leaves 100 in place,
        // and 250 raises the maximum as well.
        double minimum, maximum;
    } cases[] = {
        {{10, 100, 0, 55}, 0, 100},
        {{10, -40, 0, 55}, -40, 100},
        {{250, -40, 0, 55}, -40, 250},
    };
    for (const auto& c : cases) {
        ComparativeRow row;
        // Thirteen slots hold the twelve months and the closing period, each at its month number
        // less one, so December is index 11.
        QList<double> y1(13, 0.0), y2(13, 0.0);
        y1[11] = c.values[0];
        y1[0] = c.values[1];
        y2[11] = c.values[2];
        y2[0] = c.values[3];
        row.years << y1 << y2;
        const ChartDescription chart = ComparativeChart(kind, choice, row);
        EXPECT_EQ(chart.title, QStringList{"COMPARATIVOS DE CUENTAS"});
        EXPECT_EQ(chart.categories, QStringList({"Diciembre", "Enero"}));
        ASSERT_EQ(chart.series.size(), 2);
        EXPECT_EQ(chart.series[1].legend, "2023");
        EXPECT_DOUBLE_EQ(chart.series[0].values[0], c.values[0]);
        EXPECT_DOUBLE_EQ(chart.series[1].values[1], c.values[3]);
        EXPECT_DOUBLE_EQ(chart.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(chart.maximum, c.maximum);
    }
    // One-digit months are padded with a blank to the width of two, and reading the number back
    // has to cope with that blank.
    EXPECT_EQ(ComparativeMonthItems().first(), " 1 Enero");
    EXPECT_EQ(ComparativeMonthItems().last(), "13 Cierre");
    EXPECT_EQ(ComparativeMonthOfItem("12 Diciembre"), 12);
    EXPECT_EQ(ComparativeMonthOfItem(" 3 Marzo"), 3);
    EXPECT_EQ(ComparativeKindNamed("OTRO"), nullptr);
}

TEST_P(BudgetFigures, ActualsAndBudgetAgainstActualOfTheMonthAndOfTheClosingPeriod)
{
    // Has to be open before addBudgets, which changes the chart of accounts as well as adding
    // budget rows.
    data::Transaction undo(*company->year().store());
    addBudgets();
    const BudgetActuals income = ReadBudgetActuals(company->year(), "4135");
    ASSERT_TRUE(income.found);
    EXPECT_DOUBLE_EQ(income.executed[2], -500);
    // March's -500 and November's -250 make -750. The closing entry then debits 750, so the
    // balance after closing is 0.
    EXPECT_DOUBLE_EQ(income.accumulated[10], -750);
    EXPECT_DOUBLE_EQ(income.accumulated[11], -750);
    EXPECT_DOUBLE_EQ(income.afterClosing, 0);
    // A budget row alone is not enough to count as found; 1435 has one but no history.
    EXPECT_FALSE(ReadBudgetActuals(company->year(), "1435").found);

    // The executed value is the balance to date and the budget that of the single month: in
    // November 4135 moved by -250, yet -750 stands against -300 and gives 2.5. The ratio is a
    // factor, not a percentage.
    const struct
    {
        int month;
        const char* account;
        double budget;
        bool executed;
        double value, ratio;
    } cases[] = {
        {3, "4135", -400, true, -500, 1.25},
        {3, "5105", 100, true, 600, 6},
        {3, "1435", 0, false, 0, 0},  // no history, no budget in March
        {1, "1435", 50, false, 0, 0}, // no history: nothing executed
        {11, "4135", -300, true, -750, 2.5},
        {12, "4135", -100, true, -750, 7.5},
        {13, "4135", -100, true, 0, 0}, // December's budget against the balance after closing
        {13, "5105", 100, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + " " + c.account);
        const QList<BudgetAgainstActual> rows = BudgetAgainstActualRows(company->year(), c.month);
        ASSERT_EQ(rows.size(), 3);
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const BudgetAgainstActual& r) { return r.account == c.account; });
        // Stops before the iterator is dereferenced if the account has no row.
        ASSERT_NE(it, rows.end());
        EXPECT_DOUBLE_EQ(it->budget, c.budget);
        // Tells an account without history, which has no executed value, from one whose balance is
        // 0, as 4135 and 5105 have after closing.
        EXPECT_EQ(bool(it->executed), c.executed);
        if (c.executed)
            EXPECT_DOUBLE_EQ(*it->executed, c.value);
        EXPECT_DOUBLE_EQ(it->ratio, c.ratio);
    }
    const QList<BudgetRow> list = ReadBudgetRows(company->year());
    ASSERT_EQ(list.size(), 3);
    // 4135 comes first although 1435 has the lower code, so the list is not in code order. The
    // name is not part of the budget row that was added.
    EXPECT_EQ(list[0].account, "4135");
    EXPECT_EQ(list[0].name, "COMERCIO");
    EXPECT_EQ(list[0].nature, "C");
}

TEST_P(BudgetFigures, ProfitAndLossByPrefixWithBudgetsOfTheMonthAndToDate)
{
    data::Transaction undo(*company->year().store());
    addBudgets();
    using K = OutlineLine::Kind;
    const struct
    {
        int month;
        // The profit is income plus expense to date in ledger signs, so a positive figure is a
        // loss: in March -500 + 600 = 100, in November -750 + 600 = -150. Month 13 keeps
        // December's budget and the 1,200 to date.
        double incomeMonth, incomeToDate, expenseMonth, expenseToDate, budget, budgetToDate, profit;
    } cases[] = {
        {3, -500, -500, 200, 600, 100, 300, 100},
        {11, -250, -750, 0, 600, 100, 1100, -150}, // to date from SAN12
        {12, 0, -750, 0, 600, 100, 1200, -150},    // from SALDO; the budget of twelve months
        {13, 750, 0, -600, 0, 100, 1200, 0},       // the closing movement and the balance after it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        const ProfitAndLossFigures f = ProfitAndLossOf(company->year(), c.month, 2);
        EXPECT_DOUBLE_EQ(f.incomeMonth, c.incomeMonth);
        EXPECT_DOUBLE_EQ(f.incomeToDate, c.incomeToDate);
        const OutlineLine* expense = line(f.lines, K::Account, "5105");
        ASSERT_TRUE(expense);
        EXPECT_DOUBLE_EQ(expense->month, c.expenseMonth);
        EXPECT_DOUBLE_EQ(expense->toDate, c.expenseToDate);
        EXPECT_DOUBLE_EQ(expense->budget, c.budget);
        EXPECT_DOUBLE_EQ(expense->budgetToDate, c.budgetToDate);
        // Execution is a percentage of the month's own budget, 200 in March for 200 spent of 100.
        // The condition covers a month without a budget, where it is 0.
        EXPECT_DOUBLE_EQ(expense->execution, c.budget ? c.expenseMonth * 100 / c.budget : 0);
        // Printing depends on the month's movement and not on the balance: in November 5105 has
        // 600 to date and still does not print.
        EXPECT_EQ(expense->prints, c.expenseMonth != 0);
        // Its share of an income of zero is 0, not a division by zero.
        EXPECT_DOUBLE_EQ(expense->monthShare, c.incomeMonth ? c.expenseMonth * 100 / c.incomeMonth : 0);
        // In the closing period the income to date is 0, which would turn an unguarded share into
        // infinity or NaN.
        EXPECT_TRUE(std::isfinite(expense->toDateShare));
        EXPECT_DOUBLE_EQ(f.profit, c.profit);
        // Printed as an accountant reads it: a loss (debits above credits)
        // captioned and signed as one.
        EXPECT_EQ(f.lines.last().name, c.profit > 0 ? "PERDIDA DEL EJERCICIO" : "UTILIDAD DEL EJERCICIO");
        // The last line reverses the ledger sign, so March's 100 appears as a loss of -100. A
        // result of exactly 0 takes the caption of a profit, as in the closing period.
        EXPECT_DOUBLE_EQ(f.lines.last().toDate, -c.profit);
    }

    const ProfitAndLossFigures march = ProfitAndLossOf(company->year(), 3, 2);
    // Classes in the order income, costs, expenses.
    QStringList classes;
    // Classes without movement are in the list too; the prints flag, checked further down for
    // class 6, decides whether they appear.
    for (const OutlineLine& l : march.lines)
        if (l.kind == K::Class)
            classes << l.code + " " + l.name;
    EXPECT_EQ(classes, QStringList({"4 INGRESOS", "6 COSTOS", "5 GASTOS"}));
    const OutlineLine* income = line(march.lines, K::Account, "4135");
    ASSERT_TRUE(income);
    EXPECT_DOUBLE_EQ(income->monthShare, 100);
    // The actual -500 against the budget -400 gives 125, as both are negative and the signs
    // cancel.
    EXPECT_DOUBLE_EQ(income->execution, 125);
    EXPECT_DOUBLE_EQ(line(march.lines, K::GroupTotal, "51")->budgetToDate, 300);
    EXPECT_DOUBLE_EQ(line(march.lines, K::ClassTotal, "5")->month, 200);
    EXPECT_DOUBLE_EQ(line(march.lines, K::ClassTotal, "5")->toDate, 600);
    EXPECT_DOUBLE_EQ(line(march.lines, K::ClassTotal, "5")->budgetToDate, 300);
    // A second-level account without movement in the month is left out,
    // as is a class without any.
    EXPECT_FALSE(line(march.lines, K::Group, "59")->prints);
    EXPECT_FALSE(line(march.lines, K::Account, "5905")->prints);
    EXPECT_FALSE(line(march.lines, K::ClassTotal, "6")->prints);
}

TEST_P(BudgetFigures, BudgetedBalanceSheetClosesWithTheDifferenceLine)
{
    // Reads the fixture as it is: no budgets are added, so no transaction is needed.
    const BudgetedBalanceFigures march = BudgetedBalanceOf(company->year(), 3, 2);
    EXPECT_DOUBLE_EQ(march.assets, 1400);
    EXPECT_DOUBLE_EQ(march.liabilities, -400);
    EXPECT_DOUBLE_EQ(march.equityAndLiabilities, -1500);
    // Assets of 1,400 and equity and liabilities of -1,500 leave -100, the counterpart of the loss
    // of 100 that still sits in the income and expense accounts in March.
    EXPECT_DOUBLE_EQ(march.difference, -100); // the results not yet closed
    EXPECT_EQ(march.lines.last().name, "DIFERENCIA ACTIVO - PATRIMONIO - PASIVO");
    EXPECT_DOUBLE_EQ(march.lines.last().month, -100);
    QStringList classes;
    for (const OutlineLine& l : march.lines)
        if (l.kind == OutlineLine::Kind::Class)
            classes << l.code;
    EXPECT_EQ(classes, QStringList({"1", "2", "3"}));
    // An asset account without a balance stays in the list and is merely marked as not printing.
    EXPECT_FALSE(line(march.lines, OutlineLine::Kind::Account, "1435")->prints);
    EXPECT_DOUBLE_EQ(line(march.lines, OutlineLine::Kind::GroupTotal, "11")->month, 900);

    // After closing the results sit in equity: nothing left over.
    const BudgetedBalanceFigures closed = BudgetedBalanceOf(company->year(), 13, 2);
    EXPECT_DOUBLE_EQ(closed.difference, 0);
    EXPECT_DOUBLE_EQ(closed.assets, 1250); // 1105 1050, 1305 200; class 8 is no balance class
}

TEST_P(BudgetFigures, ComparativesPerKindAndModeOverTwoYears)
{
    CompanyYearLocator previous(installation->global(), LedgerReportCompany::kCompany, LedgerReportCompany::kYear - 1);
    // Checked before the connection is taken, since the rest of the test works on that year's
    // store.
    ASSERT_TRUE(previous.exists());
    data::Connection& before = previous.connection();
    // The previous year has its own store and therefore its own transaction; the current year is
    // only read in this test.
    data::Transaction undoBefore(*before.store());
    // The previous year's chart knows CAJA but not its summary account 11.
    test::VoucherLedger(&before).add("TBLKONCB", {{"CDGOCTA", "1105"}, {"NOMBCTA", "CAJA"}, {"NIVECTA", 3}});

    // The first year is the base. An account missing there gives no row at all, while one missing
    // in a later year keeps its row and shows "-". In detail, the rows of a third party add up to
    // its plain row: March's 0 for 3105 and 200 for 5105 make 200.
    const struct
    {
        const char* kind;
        bool balances, detailed;
        QList<int> years;
        const char* code;
        QStringList rows; // "account: base values | later values" of January, March, Cierre
    } cases[] = {
        {"CUENTAS", true, false, {2024, 2023}, "11", {": 1100 900 1050 | -"}}, // summary account; missing later
        {"CUENTAS", true, false, {2024, 2023}, "1105", {": 1100 900 1050 | 0 999 0"}},
        {"CUENTAS", false, false, {2024, 2023}, "1105", {": 1000 -200 0 | 0 999 0"}},
        {"CUENTAS", true, false, {2023, 2024}, "11", {}}, // missing in the base year: nothing
        {"CUENTAS", true, false, {2023, 2024}, "1105", {": 0 999 0 | 1100 900 1050"}},
        {"TERCEROS", false, false, {2024}, "800100200", {": -1000 200 -150"}},
        {"TERCEROS", false, true, {2024}, "800100200", {"3105: -1000 0 -150", "5105: 0 200 0"}},
        {"CENTROS DE COSTO", true, false, {2024}, "001", {": 0 600 600"}}, // the closing lines carry no centre
        {"AUXILIARES", false, false, {2024, 2023}, "A1", {": 0 200 0 | -"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code + (c.balances ? " saldos" : " movimiento") +
                     (c.detailed ? " detallado" : "") + " " + std::to_string(c.years.first()));
        const ComparativeKind& kind = *ComparativeKindNamed(c.kind);
        ComparativeChoice choice;
        choice.years = c.years;
        choice.months = {1, 3, 13};
        choice.balances = c.balances;
        choice.detailed = c.detailed;
        QList<data::Connection*> years;
        // The connections must stand in the same order as choice.years, because the rows address a
        // year by its position.
        for (int y : c.years)
            years << (y == LedgerReportCompany::kYear ? &company->year() : &before);
        QStringList rows;
        for (const ComparativeRow& row : ComparativeRows(years, kind, choice, c.code, 2)) {
            QStringList perYear;
            for (int y = 0; y < row.years.size(); ++y) {
                // The year is a position in the row and the month a number from 1 to 13. A missing
                // value is skipped, so a year without any becomes "-", which keeps it apart from a
                // year of zeros.
                QStringList values;
                for (int m : choice.months)
                    if (const auto v = row.value(y, m))
                        values << QString::number(*v);
                perYear << (values.isEmpty() ? QStringLiteral("-") : values.join(u' '));
            }
            // The account is filled in when detail is asked for and empty otherwise, hence the
            // expected rows that begin with a colon.
            rows << row.account + ": " + perYear.join(" | ");
        }
        EXPECT_EQ(rows, c.rows);
    }
    // The master rows of a range, in code order.
    const QList<ComparativeMaster> masters =
        ComparativeMasters(company->year(), *ComparativeKindNamed("CUENTAS"), "11", "1305");
    QStringList codes;
    for (const ComparativeMaster& m : masters)
        codes << m.code;
    EXPECT_EQ(codes, QStringList({"11", "1105", "13", "1305"}));
    // An unknown code yields an empty result, so a caller has to test it before reading the name;
    // the next check relies on a code the fixture has.
    EXPECT_FALSE(FindComparativeMaster(company->year(), *ComparativeKindNamed("TERCEROS"), "123"));
    EXPECT_EQ(FindComparativeMaster(company->year(), *ComparativeKindNamed("TERCEROS"), "900200300")->name,
              "TERCERO DOS");
}

// Covers just the tests that need a company on an engine. The compliance and chart scale tests use
// plain TEST with values made in memory and are not repeated per engine.
ZAV_INSTANTIATE_ENGINE_SUITE(BudgetFigures);

} // namespace budget_figures_test
