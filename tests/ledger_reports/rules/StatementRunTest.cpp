// The user-defined statement run on the fixture company, its year before
// and its second company, on both engines: the history columns of each
// month, account lists by prefix and by cost centre, the three passes of a
// filling, the headings and grids of each kind and option, two months of a
// year and two years, a consolidation with a company left out, the display
// rule and the printed columns; then the catalogue's delete of a statement
// with its lines, whole or not at all.
#include "ledger_reports/rules/StatementRun.h"
#include "frame/core/ZavUtils.h"
#include "ledger_reports/rules/FormulaCompiler.h"
#include "ledger_reports/rules/StatementCatalogue.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include "support/LedgerReportEngineTest.h"
#include "support/StatementRows.h"
#include "support/VoucherLedger.h"
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace statement_run_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

using Line = test::StatementRow;

// A plain amount text for the printed columns: the figure with two decimals.
QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

class StatementRun : public test::LedgerReportEngineTest
{
protected:
    void SetUp() override
    {
        LedgerReportEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        undo = std::make_unique<data::Transaction>(*company->year().store());
    }
    void TearDown() override
    {
        undo.reset();
        LedgerReportEngineTest::TearDown();
    }

    void addStatement(int kind, const char* code, const char* name, const std::vector<Line>& lines)
    {
        test::AddStatement(company->year(), kind, code, name, lines);
    }

    StatementRunOptions options(int kind, int month = 3) const
    {
        StatementRunOptions o;
        o.kind = kind;
        o.code = QStringLiteral("01");
        o.name = QStringLiteral("ESTADO");
        o.firstYear = o.lastYear = o.sessionYear = LedgerReportCompany::kYear;
        o.firstMonth = o.lastMonth = o.sessionMonth = month;
        o.company = LedgerReportCompany::kCompany;
        o.comparative = kind != 1;
        return o;
    }

    StatementFigures run(const StatementRunOptions& o)
    {
        return RunStatement(installation->global(), company->year(), o);
    }

    StatementSource source(int month, bool movements) const
    {
        StatementSource s;
        s.year = &company->year();
        s.month = month;
        s.movements = movements;
        return s;
    }

    // Column A of every row, as numbers; "T" for a text.
    static QString columnA(const StatementGrid& grid)
    {
        QStringList cells;
        for (const StatementGridRow& row : grid)
            cells << (row.cells[0].isNumber() ? QString::number(row.cells[0].number()) : QStringLiteral("T"));
        return cells.join(u' ');
    }

    std::unique_ptr<data::Transaction> undo;
};

} // namespace

TEST(StatementRunRules, MonthToHistoryColumns)
{
    const struct
    {
        int month;
        bool movements;
        const char* plus;
        const char* minus;
    } cases[] = {
        {1, false, "SAN02", ""},      {3, false, "SAN04", ""},      {11, false, "SAN12", ""},
        {12, false, "SALDO", ""},     {13, false, "CLOSE", ""},     {1, true, "MDB01", "MCR01"},
        {11, true, "MDB11", "MCR11"}, {12, true, "MDB12", "MCR12"}, {13, true, "MDBCLOSE", "MCRCLOSE"},
    };
    for (const auto& c : cases) {
        const StatementHistoryColumns columns = StatementHistoryColumnsFor(c.month, c.movements);
        EXPECT_EQ(columns.plus, QString::fromLatin1(c.plus)) << c.month << c.movements;
        EXPECT_EQ(columns.minus, QString::fromLatin1(c.minus)) << c.month << c.movements;
    }
}

TEST(StatementRunRules, DisplayRuleOfACell)
{
    const auto mask = [](double v) -> QString { return u'$' + QString::number(v, 'f', 2); };
    auto figure = [](double v, bool percent = false) {
        StatementGridCell c;
        c.figure = v;
        c.percent = percent;
        return c;
    };
    auto text = [](const char* t) {
        StatementGridCell c;
        c.text = QString::fromUtf8(t);
        return c;
    };
    const struct
    {
        const char* what;
        StatementGridCell cell;
        int decimals;
        const char* printed;
    } cases[] = {
        {"percentage rounded to the decimals", figure(0.2567, true), 2, "26%"},
        {"percentage 0.2534", figure(0.2534, true), 2, "25%"},
        {"percentage with four decimals", figure(0.2567, true), 4, "25.67%"},
        {"a percentage not evaluated, its tie to the even", text("%0.125"), 2, "12%"},
        {"a text", text("/TOTAL ACTIVO"), 2, "TOTAL ACTIVO"},
        {"empty", text(""), 2, ""},
        {"a figure", figure(1234.5), 2, "$1234.50"},
        {"a literal number", text("1500"), 2, "$1500.00"},
        {"a plus sign", text("+"), 2, ""},
        {"a minus sign", text("-"), 2, ""},
        {"a word", text("NOTA"), 2, "NOTA"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCell(c.cell, c.decimals, mask), QString::fromUtf8(c.printed)) << c.what;
}

TEST(StatementRunRules, PrintedColumnsOfEachKind)
{
    const auto mask = [](double v) { return amount(v); };
    // One line: first A 100, second A 70; B 0.5 and 0.25 as percentages.
    auto figures = [](const char* sign, double a = 100, double b = 70) {
        StatementFigures f;
        StatementGridRow first, second;
        first.description = QStringLiteral("CAJA");
        first.cells[0].figure = a;
        first.cells[1].figure = 0.5;
        first.cells[1].percent = true;
        first.cells[2].text = QString::fromLatin1(sign);
        second.cells[0].figure = b;
        second.cells[1].figure = 0.25;
        second.cells[1].percent = true;
        f.first << first;
        f.second << second;
        return f;
    };
    auto printed = [&](const StatementFigures& f, int kind, bool comparative = true, bool consolidated = false) {
        StatementRunOptions o;
        o.kind = kind;
        o.comparative = comparative;
        o.consolidated = consolidated;
        const StatementPrintLine line = StatementPrintLines(f, o, mask).value(0);
        return QStringList(std::begin(line.texts), std::end(line.texts)).join(u'|').toStdString();
    };
    // Increase and decrease by the line's sign, kinds 3 to 5.
    for (int kind = 3; kind <= 5; ++kind) {
        EXPECT_EQ(printed(figures("+"), kind), "CAJA|100.00|70.00|30.00|0|") << kind;
        EXPECT_EQ(printed(figures("-"), kind), "CAJA|100.00|70.00|0|30.00|") << kind;
        EXPECT_EQ(printed(figures(""), kind), "CAJA|100.00|70.00|||") << kind;
    }
    EXPECT_EQ(printed(figures("+", 70, 100), 3), "CAJA|70.00|100.00|0|30.00|");
    // The income statement: both periods' A and B, and their difference.
    EXPECT_EQ(printed(figures(""), 2), "CAJA|100.00|50%|70.00|25%|30.00");
    EXPECT_EQ(printed(figures("", 70, 70), 2), "CAJA|70.00|50%|70.00|25%|");
    EXPECT_EQ(printed(figures(""), 2, true, true), "CAJA|100.00|50%|70.00|25%|");
    // The balance sheet: alone its first A; compared, increase or decrease.
    EXPECT_EQ(printed(figures(""), 1, false), "CAJA|100.00||||");
    EXPECT_EQ(printed(figures(""), 1), "CAJA|100.00|70.00|30.00|0.00|");
    EXPECT_EQ(printed(figures("", 70, 100), 1), "CAJA|70.00|100.00|0.00|-30.00|");
    // A text line reads 0 in both periods.
    StatementFigures title = figures("+");
    title.first[0].cells[0] = {};
    title.first[0].cells[0].text = QStringLiteral("/ACTIVO");
    EXPECT_EQ(printed(title, 3), "CAJA|ACTIVO|70.00|0|0|");
}

TEST_P(StatementRun, AccountListsByPrefixAndByCostCentre)
{
    const struct
    {
        const char* list;
        int month;
        bool movements;
        const char* centre;
        double sum;
    } cases[] = {
        {"C1105;", 3, false, nullptr, 900},       // 100 + 1000 - 200 at the end of March
        {"C1;", 3, false, nullptr, 1400},         // 1105 and 1305
        {"C1105;1305;", 3, false, nullptr, 1400}, // two prefixes
        {"C11;4;", 3, false, nullptr, 400},       // 900 and the sales' -500
        {"C1105;", 3, true, nullptr, -200},       // March's movement
        {"C1;", 3, true, nullptr, 300},           // 500 - 200
        {"C1105;", 12, false, nullptr, 1050},     // SALDO
        {"C4135;", 13, true, nullptr, 750},       // the closing period's debits less credits
        {"C5;", 13, true, nullptr, -600},         // 5105 credited 600, 5905 150 in and out
        {"C5;", 13, false, nullptr, 0},           // CLOSE
        {"C1*;", 3, false, nullptr, 0},           // a code compared as a value, not a pattern
        {"C_;", 3, false, nullptr, 0},
        {"C;", 12, false, nullptr, 1050 + 200 - 1100 - 750 + 600 + 50 - 50}, // every account
        {"C5105;", 3, false, "001", 600},                                    // the cost centre's own history
        {"C5105;", 3, true, "001", 200},
        {"C5;1;", 3, false, "001", 600}, // only what carries the centre
        {"C5105;", 3, false, "002", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.month) + (c.movements ? " mov" : " bal"));
        StatementSource s = source(c.month, c.movements);
        if (c.centre)
            s.costCentre = QString::fromLatin1(c.centre);
        EXPECT_DOUBLE_EQ(AccountListSum(s, AccountListPrefixes(QString::fromLatin1(c.list))), c.sum);
    }
}

TEST_P(StatementRun, ThreePassesAFormulaBelowOrToTheRightReadsZero)
{
    addStatement(1, "01", "BALANCE",
                 {{1, "CAJA", "C1105;"},
                  {2, "DEUDORES", "C13;", "=A5"},            // A5 is below: 0
                  {3, "TOTAL", "=A1+A2", "=C3+1", "%A1/A3"}, // C3 to the right: 0 in the second pass
                  {4, "TITULO", "/ACTIVOS", "+"},
                  {5, "DOBLE", "=A3*2", "=B2+1", "=B5"}}); // B2 was 0; B5 is to the left
    const QList<UserStatementLine> lines =
        ReadStatementLines(company->year(), QStringLiteral("1"), QStringLiteral("01"));
    FormulaCompiler compiler;
    StatementGrid grid;
    ASSERT_EQ(FillGrid(grid, lines, source(3, false), compiler), QString());
    ASSERT_EQ(grid.size(), 5);
    EXPECT_EQ(columnA(grid), "900 500 1400 T 2800");
    EXPECT_EQ(grid[1].cells[1].number(), 0);
    EXPECT_EQ(grid[2].cells[1].number(), 1);
    EXPECT_TRUE(grid[2].cells[2].percent);
    EXPECT_NEAR(*grid[2].cells[2].figure, 900.0 / 1400, 1e-12);
    EXPECT_EQ(grid[4].cells[1].number(), 1);
    EXPECT_EQ(grid[4].cells[2].number(), 1);
    EXPECT_EQ(grid[3].cells[1].text, QStringLiteral("+"));
    EXPECT_EQ(grid[3].description, QStringLiteral("TITULO"));

    // Filled again for another month: nothing of the first filling is read.
    ASSERT_EQ(FillGrid(grid, lines, source(12, false), compiler), QString());
    EXPECT_EQ(columnA(grid), "1050 200 1250 T 2500");
    EXPECT_EQ(grid[1].cells[1].number(), 0);

    // A division by zero ends the filling with the compiler's message.
    addStatement(1, "02", "ROTO", {{1, "CAJA", "C1105;"}, {2, "RAZON", "=A1/A3"}, {3, "VACIA", ""}});
    EXPECT_EQ(FillGrid(grid, ReadStatementLines(company->year(), QStringLiteral("1"), QStringLiteral("02")),
                       source(3, false), compiler),
              QStringLiteral(" Error, División por cero"));
}

TEST_P(StatementRun, HeadingsAndGridsOfEachKindAndPeriod)
{
    const std::vector<Line> lines = {{1, "CAJA", "C1105;", "%A1/4"}, {2, "ACTIVO", "C1;"}, {3, "ORDEN", "C8105;"}};
    for (int kind = 1; kind <= 5; ++kind)
        addStatement(kind, "01", "ESTADO", lines);
    auto headings = [](const StatementFigures& f) {
        return QStringList(std::begin(f.headings), std::end(f.headings)).join(u'|').toStdString();
    };
    const struct
    {
        const char* what;
        int kind;
        bool comparative;
        int firstYear, firstMonth, lastMonth;
        const char* headings;
        const char* first;  // column A of the first grid
        const char* second; // and of the second
    } cases[] = {
        {"balance sheet: the session month's balances", 1, false, 2024, 3, 3, "|||||", "900 1400 0", ""},
        {"balance sheet compared: balances at both periods", 1, true, 2024, 2, 6,
         "Año: 2024|Febrero|Junio|Aumento|Disminución|", "1100 1100 0", "800 1000 0"},
        {"income statement, one month: its movement and the balance to date", 2, true, 2024, 3, 3,
         "Año: 2024|Marzo|%|Acumulado Marzo|%|Diferencia", "-200 300 0", "900 1400 0"},
        {"income statement, two months: their movements", 2, true, 2024, 1, 3, "Año: 2024|Enero|%|Marzo|%|Diferencia",
         "1000 1000 0", "-200 300 0"},
        {"two years: December of each", 2, true, 2023, 3, 3, "|2023|%|2024|%|Diferencia", "0 0 0", "0 0 50"},
        {"financial position", 3, true, 2024, 3, 4, "Año: 2024|Marzo|Abril|Aumento|Disminución|", "-200 300 0",
         "300 0 0"},
        {"equity position", 4, true, 2024, 3, 3, "Año: 2024|Marzo|Marzo|Aumento|Disminución|", "-200 300 0",
         "-200 300 0"},
        {"cash flow", 5, true, 2024, 3, 3, "Año: 2024|Marzo|Marzo|Fuente|Uso|", "-200 300 0", "-200 300 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatementRunOptions o = options(c.kind);
        o.comparative = c.comparative;
        o.firstYear = c.firstYear;
        o.firstMonth = c.firstMonth;
        o.lastMonth = c.lastMonth;
        const StatementFigures f = run(o);
        ASSERT_TRUE(f.ok()) << f.error.toStdString();
        EXPECT_EQ(headings(f), c.headings);
        EXPECT_EQ(columnA(f.first), c.first);
        EXPECT_EQ(columnA(f.second), c.second);
    }
    // 2023 holds 999 moved in March: a year of its own is read, with the
    // months chosen; against another year, December of each.
    StatementRunOptions years = options(3);
    years.firstYear = years.lastYear = 2023;
    EXPECT_EQ(columnA(run(years).first), "999 999 0");
    years.lastYear = 2024;
    const StatementFigures f = run(years);
    EXPECT_EQ(columnA(f.first), "0 0 0");
    EXPECT_EQ(columnA(f.second), "0 0 50");
}

TEST_P(StatementRun, AMissingYearOfTheCompanyEndsTheRun)
{
    addStatement(2, "01", "RESULTADOS", {{1, "VENTAS", "C4;"}});
    StatementRunOptions o = options(2);
    o.firstYear = 2022;
    const StatementFigures f = run(o);
    EXPECT_FALSE(f.ok());
    EXPECT_TRUE(f.error.startsWith(QStringLiteral("RUTA DE TRABAJO \r"))) << f.error.toStdString();
    EXPECT_TRUE(f.error.contains(QStringLiteral("MVTO2022")));
}

TEST_P(StatementRun, ConsolidationAddsTheChosenCompaniesAndLeavesOutOneWithoutItsYear)
{
    // A third company with no folder at all.
    data::Transaction globalUndo(*installation->global().store());
    test::VoucherLedger(&installation->global())
        .add("zavempre", {{"CODI_EMPRE", "000003"}, {"EMPRESA", "EMPRESA SIN AÑO"}});
    addStatement(1, "01", "BALANCE",
                 {{1, "CAJA", "C1105;"}, {2, "MITAD", "=A1/2"}, {3, "PARTE", "%A1/A4"}, {4, "ACTIVO", "C1;"}});
    addStatement(2, "01", "RESULTADOS", {{1, "CAJA", "C1105;"}, {2, "DOBLE", "=A1*2"}});

    StatementRunOptions o = options(1);
    o.consolidated = true;
    o.companies = QStringList{QStringLiteral("000003"), QStringLiteral("000002"), LedgerReportCompany::kCompany};
    StatementFigures f = run(o);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // 900 of the company and 999 of 000002; the formulas over the sums.
    EXPECT_EQ(columnA(f.first), "1899 949.5 T 2399");
    EXPECT_NEAR(*f.first[2].cells[0].figure, 1899.0 / 2399, 1e-12);
    EXPECT_EQ(f.warnings, QStringList{QStringLiteral(
                              "La empresa EMPRESA SIN AÑO no tiene el año 2024: no se incluye en el consolidado")});
    EXPECT_EQ(f.companyList, PadText(50, u'R', u' ', QStringLiteral("EMPRESA 000002")));

    // An income statement: the month's movements and the balances to date,
    // each over both companies.
    o = options(2);
    o.consolidated = true;
    o.companies = QStringList{QStringLiteral("000002")};
    f = run(o);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    EXPECT_EQ(columnA(f.first), "799 1598");
    EXPECT_EQ(columnA(f.second), "1899 3798");
    EXPECT_TRUE(f.headings[5].isEmpty());
}

TEST_P(StatementRun, ADeletedStatementTakesItsLinesAndAFailureLeavesBoth)
{
    // Units of their own: a failure inside the suite's rolled-back unit
    // would doom it whole.
    undo.reset();
    data::Store& store = *company->year().store();
    struct Cleanup
    {
        data::Connection& year;
        ~Cleanup()
        {
            year.store()->setStatementObserver({});
            for (const char* code : {"01", "02"})
                DeleteStatement(year, QStringLiteral("3"), QString::fromLatin1(code));
        }
    } cleanup{company->year()};
    addStatement(3, "01", "OTRO", {{1, "CAJA", "C1105;", "", "+", "-"}});
    addStatement(3, "02", "FLUJO", {{1, "CAJA", "C1105;", "", "+", "-"}, {2, "BANCOS", "C1110;", "", "+", "-"}});
    auto count = [&](const char* sql) {
        int n = 0;
        store.executeRows(QString::fromLatin1(sql), {}, [&n](const QSqlQuery& q) { n = q.value(0).toInt(); });
        return n;
    };
    // The second deletion fails: neither stands deleted.
    store.setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("DELETE FROM TBLREPOR")))
            throw std::runtime_error("disco lleno");
    });
    EXPECT_THROW(DeleteStatement(company->year(), QStringLiteral("3"), QStringLiteral("02")), std::runtime_error);
    store.setStatementObserver({});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLBALAN WHERE TIPOREP = '3'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREPOR WHERE TIPOREP = '3'"), 2);

    DeleteStatement(company->year(), QStringLiteral("3"), QStringLiteral("02"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLBALAN WHERE TIPOREP = '3' AND CDGOREP = '02'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREPOR WHERE TIPOREP = '3'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLBALAN WHERE TIPOREP = '3'"), 1);
    // A new statement given the freed code starts without lines.
    const StatementCreated again = CreateStatement(company->year(), QStringLiteral("3"), QStringLiteral("NUEVO"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.code, QStringLiteral("02"));
    EXPECT_TRUE(ReadStatementLines(company->year(), QStringLiteral("3"), again.code).isEmpty());
}

ZAV_INSTANTIATE_ENGINE_SUITE(StatementRun);

} // namespace statement_run_test
