// The standard statements built from the fixture company's chart, on both
// engines: the balance sheet's lines and totals (with and without order
// accounts, a year without result, the closing period), the income
// statement's sections and shares (with and without costs, stopped half
// way), the leaves of a code, a second-level account kept for the other
// period, a consolidation with equal and with differing charts; and the
// print's decreases and increases, its two walks and the lines it leaves
// out.
#include "ledger_reports/rules/StandardStatement.h"
#include "frame/data/FiscalYearSetup.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

#include "support/LedgerReportEngineTest.h"
#include "support/StatementRows.h"
#include "support/VoucherLedger.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace standard_statement_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// Writes one row per line of the grid as description, amount, key, nature and type. A line without
// an amount leaves its cell blank, which keeps a heading apart from an account at 0.00.
QString render(const StandardGrid& grid, bool percents = false)
{
    QStringList out;
    for (const StandardLine& l : grid) {
        QString line = l.description + u'|' + (l.amount ? QString::number(*l.amount, 'f', 2) : QString()) + u'|' +
                       l.key + u'|' + l.nature + u'|' + l.type;
        // The share is an optional last cell with one decimal; a line that has none, such as the
        // gross profit, ends in a bare bar.
        if (percents)
            line += u'|' + (l.percent ? QString::number(*l.percent, 'f', 1) : QString());
        out << line;
    }
    return out.join(u'\n');
}

// Each test works on the company shared by the whole suite, inside a unit of work that also holds
// the standard chart. The rows a test adds through store() or addAccount are therefore gone before
// the next test, and tests do not depend on their order.
class StandardStatement : public test::LedgerReportEngineTest
{
protected:
    void SetUp() override
    {
        LedgerReportEngineTest::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so the failure has
        // to be asked for here before the company is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Opened before the chart is placed, so that the chart's rows are undone together with
        // those of the test.
        undo = std::make_unique<data::Transaction>(*company->year().store());
        test::PlaceStandardChart(store());
    }
    void TearDown() override
    {
        // Ends the unit of work before the base class tears down. After a skipped SetUp the
        // pointer is null and the reset does nothing.
        undo.reset();
        LedgerReportEngineTest::TearDown();
    }
    data::Store& store() { return *company->year().store(); }

    // Takes the chart and the figures from the same year. The cancelled and pending callbacks are
    // not set here; the test of a stopped statement fills them in.
    StandardSource source(int month)
    {
        StandardSource s;
        s.chart = s.year = &company->year();
        s.month = month;
        return s;
    }
    // Everything lies in the fixture's year and the session stands in the first month. Tests set
    // the comparative and consolidated flags themselves when they need them.
    StatementRunOptions options(int kind, int firstMonth, int lastMonth) const
    {
        StatementRunOptions o;
        o.kind = kind;
        o.firstYear = o.lastYear = o.sessionYear = LedgerReportCompany::kYear;
        o.firstMonth = firstMonth;
        o.lastMonth = lastMonth;
        o.sessionMonth = firstMonth;
        o.company = LedgerReportCompany::kCompany;
        return o;
    }
    // Derives the class from the first character of the code and the type from the level: 120505
    // at level 4 gets class 1 and type "D", 12 at level 2 gets "G". The nature is "D" whatever the
    // class, so an account of credit nature needs its own insert.
    void addAccount(const char* code, const char* name, int level, const char* parent)
    {
        test::VoucherLedger(&company->year())
            .add("TBLKONCB", {{"CDGOCTA", code},
                              {"NOMBCTA", name},
                              {"NIVECTA", level},
                              {"TIPOCTA", level < 3 ? "G" : "D"},
                              {"CFINCTA", QString::fromLatin1(code).left(1)},
                              {"DEPDCTA", parent},
                              {"NATUCTA", "D"}});
    }

    // Held by pointer because it needs the company's store, which is known only once the base
    // SetUp has run.
    std::unique_ptr<data::Transaction> undo;
};

// Debits are positive and credits negative. The result of 100 is expenses of 600 less income of
// 500; with capital of -1100 it makes equity -1000, and with liabilities of -400 the total is
// -1400, the assets with the sign turned. The blanks at the end of some descriptions and keys are
// part of the text compared.
const char* const kBalanceMarch = R"(ACTIVO||ACTIVO||
ACTIVO CORRIENTE||ACTIVO CORRIENTE||
DISPONIBLE||11|D|
     CAJA|900.00|1105|D|
TOTAL DISPONIBLE|900.00|TOTAL 11|D|TC
DEUDORES||13|D|
     CLIENTES|500.00|1305|D|
TOTAL DEUDORES|500.00|TOTAL 13|D|TC
INVENTARIOS||14|D|
     INVENTARIO|0.00|1435|D|
TOTAL INVENTARIOS|0.00|TOTAL 14|D|TC
TOTAL ACTIVO |1400.00|TOTAL ACTIVO |D|TG
 ||||
PASIVO ||PASIVO||
PROVEEDORES||22|C|
     PROVEEDORES|-400.00|2205|C|
TOTAL PROVEEDORES|-400.00|TOTAL 22|C|TC
TOTAL PASIVO |-400.00|TOTAL PASIVO |C|TGPasivo
 ||||
PATRIMONIO ||PATRIMONIO ||
CAPITAL SOCIAL||31|C|
     CAPITAL|-1100.00|3105|C|
TOTAL CAPITAL SOCIAL|-1100.00|TOTAL 31|C|TC
     RESULTADO DEL EJERCICIO |100.00|RESULTADO DEL EJERCICIO |C|
TOTAL RESULTADO DEL EJERCICIO |100.00|TOTAL RESULTADO DEL EJERCICIO |C|TC
TOTAL PATRIMONIO |-1000.00|TOTAL PATRIMONIO |C|TGPatrim
 ||||
TOTAL PASIVO Y PATRIMONIO |-1400.00|TOTAL PASIVO Y PATRIMONIO |C|TGPas_Pat
 ||||
DERECHOS CONTINGENTES||81|D|
     BIENES EN CUSTODIA|0.00|8105|D|
TOTAL DERECHOS CONTINGENTES|0.00|TOTAL 81|D|TC
RESPONSABILIDADES CONTING.||91|C|
     BIENES RECIBIDOS|0.00|9105|C|
TOTAL RESPONSABILIDADES CONTING.|0.00|TOTAL 91|C|TC)";

} // namespace

TEST_P(StandardStatement, BalanceSheetLinesAndTotals)
{
    EXPECT_EQ(render(BuildBalanceSheet(source(3))), QString::fromUtf8(kBalanceMarch));

    // Without order accounts the statement still ends with the result and
    // the equity lines.
    {
        // The deletion has its own unit of work inside the fixture's, limited to this block, so
        // the January check below is not meant to depend on it.
        data::Transaction inner(store());
        store().executeUpdate(QStringLiteral("DELETE FROM TBLKONCB WHERE CFINCTA IN ('8', '9')"));
        const QString lines = render(BuildBalanceSheet(source(3)));
        const QString expected = QString::fromUtf8(kBalanceMarch);
        // Cuts the full March text just before the first order account, so the shorter statement
        // has to end with the separator line after the last total.
        EXPECT_EQ(lines, expected.left(expected.indexOf(QStringLiteral("\nDERECHOS"))));
    }

    // January: income and expenses cancel out (none yet), so no result
    // lines, but the totals stay.
    const QString january = render(BuildBalanceSheet(source(1)));
    // The word is looked for in the whole text, which covers both the result's own line and its
    // total. With no liabilities in January either, the two totals below both equal the capital,
    // -1100.
    EXPECT_FALSE(january.contains(QStringLiteral("RESULTADO"))) << january.toStdString();
    EXPECT_TRUE(january.contains(QStringLiteral("TOTAL PATRIMONIO |-1100.00|")));
    EXPECT_TRUE(january.contains(QStringLiteral("TOTAL PASIVO Y PATRIMONIO |-1100.00|")));
}

TEST_P(StandardStatement, TheClosingPeriodAddsTheClosingAccountsToTheResultLinesOnly)
{
    // A result of 30 after closing, and a closing account (1105, 1050 after
    // closing) named by the income accounts.
    store().executeUpdate(QStringLiteral("UPDATE TBLKONHI SET CLOSE = 30 WHERE CDGOCTA = '5105'"));
    // Both accounts name 1105, yet its 1050 is counted once: the result lines show 30 + 1050 =
    // 1080. Equity takes only the 30, and -1250 + 30 = -1220, which is also the last total because
    // no liabilities are left.
    store().executeUpdate(QStringLiteral("UPDATE TBLKONCB SET CIERCTA = '1105' WHERE CDGOCTA IN ('4135', '5105')"));
    const QString lines = render(BuildBalanceSheet(source(13)));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("     RESULTADO DEL EJERCICIO |1080.00|RESULTADO DEL EJERCICIO |C|\n"
                       "TOTAL RESULTADO DEL EJERCICIO |1080.00|TOTAL RESULTADO DEL EJERCICIO |C|TC\n"
                       "TOTAL PATRIMONIO |-1220.00|TOTAL PATRIMONIO |C|TGPatrim\n ||||\n"
                       "TOTAL PASIVO Y PATRIMONIO |-1220.00|")))
        << lines.toStdString();
    // Any other month reads no closing account.
    EXPECT_TRUE(render(BuildBalanceSheet(source(3))).contains(QStringLiteral("TOTAL PATRIMONIO |-1000.00|")));
}

TEST_P(StandardStatement, LeavesOfACodeAndASecondLevelAccountWithoutChildren)
{
    // Builds a branch of three levels, 12 over 1205 over two accounts, so that finding the leaves
    // has to go down more than one step.
    addAccount("12", "INVERSIONES", 2, "1");
    addAccount("1205", "ACCIONES", 3, "12");
    addAccount("120505", "ACCIONES A", 4, "1205");
    addAccount("120510", "ACCIONES B", 4, "1205");
    // An account with children is replaced by them, so 1205 does not appear under 12. Counting it
    // as well would add the same history rows twice, since sums by code take in the accounts
    // below.
    const struct
    {
        const char* code;
        const char* leaves;
    } cases[] = {
        {"1", "1105 120505 120510 1305 1435"},
        {"12", "120505 120510"},
        {"1105", "1105"},
        {"77", "77"}, // not in the chart: stands for itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeafAccounts(company->year(), QString::fromLatin1(c.code)).join(u' '), QLatin1String(c.leaves))
            << c.code;
    // The leaves reach the sum: a history row on a leaf under two levels.
    test::VoucherLedger(&company->year()).add("TBLKONHI", {{"CDGOCTA", "120510"}, {"SAN04", 25.0}});
    // 900 of CAJA plus the 25 placed on 120510. The row is written to SAN04 because a March
    // statement reads its balances from there.
    EXPECT_EQ(AccountBalanceByLeaves(source(3), {QStringLiteral("12"), QStringLiteral("1105")}), 925.0);

    // A second-level account without children and without amount is kept
    // only when the other period lists it.
    addAccount("15", "PROPIEDADES", 2, "1");
    EXPECT_FALSE(render(BuildBalanceSheet(source(3))).contains(QStringLiteral("PROPIEDADES")));
    // The other period holds 5.00 for the account, but the line kept below shows 0.00: the other
    // grid decides only whether the line stays, not its amount.
    StandardGrid other{{QStringLiteral("PROPIEDADES"), 5.0, {}, QStringLiteral("15"), QStringLiteral("D"), {}}};
    EXPECT_TRUE(render(BuildBalanceSheet(source(3), &other)).contains(QStringLiteral("\nPROPIEDADES|0.00|15|D|\n")));
}

TEST_P(StandardStatement, IncomeStatementSectionsAndShares)
{
    // Shares are measured against the income of 500 taken as positive, so expenses of 200 give
    // 40.0. Headings carry a share of 0.0, while the gross profit, the result and the separators
    // carry none. A profit is negative here: -500 + 200 = -300.
    const char* const withoutCosts = R"(INGRESOS||INGRESOS|||0.0
OPERACIONALES||41|C||0.0
     COMERCIO|-500.00|4135|C||100.0
TOTAL OPERACIONALES|-500.00|TOTAL 41|T||100.0
TOTAL INGRESOS |-500.00|TOTAL INGRESOS |T||100.0
 |||||
UTILIDAD BRUTA |-500.00|UTILIDAD BRUTA |T||
 |||||
GASTOS ||GASTOS |||
OPERACIONALES ADMON||51|D||0.0
     GASTOS|200.00|5105|D||40.0
TOTAL OPERACIONALES ADMON|200.00|TOTAL 51|T||40.0
GANANCIAS Y PERDIDAS||59|D||0.0
     GANANCIAS Y PERDIDAS|0.00|5905|D||0.0
TOTAL GANANCIAS Y PERDIDAS|0.00|TOTAL 59|T||0.0
TOTAL GASTOS |200.00|TOTAL GASTOS |T||40.0
 |||||
RESULTADO DEL EJERCICIO |-300.00|RESULTADO DEL EJERCICIO |T||)";
    EXPECT_EQ(render(BuildIncomeStatement(source(3), true), true), QString::fromUtf8(withoutCosts));

    // Balances to the end of March read the same accounts.
    const QString balances = render(BuildIncomeStatement(source(3), false));
    // The second argument chooses between the month's movements and the balances to its end:
    // expenses are 200 in March alone and 600 with the 400 brought forward.
    EXPECT_TRUE(balances.contains(QStringLiteral("TOTAL GASTOS |600.00|"))) << balances.toStdString();

    // With costs: their own section, shares against the income turned
    // positive, a gross profit of income and costs.
    addAccount("6", "COSTOS DE VENTA", 1, "");
    addAccount("61", "COSTO DE VENTAS", 2, "6");
    // 6135 gets no chart row here, yet its 100 arrives on the line of 61, the lowest account of
    // that branch. The share is 100 / 500 = 20.0 and the gross profit -500 + 100 = -400. Account
    // 61 prints as a single line without a total of its own.
    test::VoucherLedger(&company->year()).add("TBLKONHI", {{"CDGOCTA", "6135"}, {"MDB03", 100.0}});
    const QString costs = render(BuildIncomeStatement(source(3), true), true);
    EXPECT_TRUE(costs.contains(QStringLiteral("TOTAL INGRESOS |-500.00|TOTAL INGRESOS |T||100.0\n |||||\n"
                                              "COSTOS ||COSTOS |||\n"
                                              "COSTO DE VENTAS|100.00|61|D||20.0\n"
                                              "TOTAL COSTOS |100.00|TOTAL COSTOS |T||20.0\n |||||\n"
                                              "UTILIDAD BRUTA |-400.00|UTILIDAD BRUTA |T||\n |||||\nGASTOS ")))
        << costs.toStdString();
    // The result follows from the gross profit: -400 plus expenses of 200.
    EXPECT_TRUE(costs.endsWith(QStringLiteral("RESULTADO DEL EJERCICIO |-200.00|RESULTADO DEL EJERCICIO |T||")));

    // Stopped after the income: the statement still ends with its totals.
    StandardSource stopped = source(3);
    int read = 0;
    // Answers no until pending has run once, so the income is read and the sections after it are
    // not. Both callbacks share the counter by reference, so it has to outlive the build.
    stopped.cancelled = [&read] { return read > 0; };
    stopped.pending = [&read] { ++read; };
    const QString cut = render(BuildIncomeStatement(stopped, true));
    // Without a blank before the bar the text matches only the detail account; the section's
    // total, written "TOTAL GASTOS |", still has to be there.
    EXPECT_FALSE(cut.contains(QStringLiteral("GASTOS|"))) << cut.toStdString();
    // The total of the expenses is 0.00 and the result is the income alone, -500. The cost heading
    // is present because class 6 was added to the chart above.
    EXPECT_TRUE(cut.endsWith(QStringLiteral("COSTOS ||COSTOS ||\nTOTAL GASTOS |0.00|TOTAL GASTOS |T|\n ||||\n"
                                            "RESULTADO DEL EJERCICIO |-500.00|RESULTADO DEL EJERCICIO |T|")))
        << cut.toStdString();
}

TEST_P(StandardStatement, RunHeadingsAndPeriods)
{
    // A balance sheet of one month leaves the second heading blank and columns 3 and 4 unused. An
    // income statement of one month uses all four, for the month, the accumulated figures and
    // their shares.
    const struct
    {
        int kind;
        int first;
        int last;
        bool comparative;
        const char* headings;
        bool columns34;
    } cases[] = {
        {1, 3, 3, false, "Año: 2024|Marzo||Disminucion|Aumento", false},
        {1, 3, 6, true, "Año: 2024|Marzo|Junio|Disminucion|Aumento", true},
        {2, 3, 3, false, "Año: 2024|Marzo|%|Acumulado Marzo|%", true},
        {2, 3, 12, true, "Año: 2024|Marzo|Diciembre|Disminucion|Aumento", true},
    };
    for (const auto& c : cases) {
        StatementRunOptions o = options(c.kind, c.first, c.last);
        o.comparative = c.comparative;
        const StandardFigures f = RunStandardStatement(installation->global(), company->year(), o);
        ASSERT_TRUE(f.ok()) << f.error.toStdString();
        QStringList h;
        for (const QString& t : f.headings)
            h << t;
        EXPECT_EQ(h.join(u'|'), QString::fromUtf8(c.headings)) << c.kind << ' ' << c.last;
        EXPECT_EQ(f.figureColumns34, c.columns34);
        // The second grid is empty only for a balance sheet of one month; an income statement of
        // one month puts the accumulated balances there.
        EXPECT_EQ(f.second.isEmpty(), c.kind == 1 && c.first == c.last);
    }
    // The income statement of one month: the month's movements, then the
    // balances to its end.
    const StandardFigures f = RunStandardStatement(installation->global(), company->year(), options(2, 3, 3));
    EXPECT_TRUE(render(f.first).contains(QStringLiteral("TOTAL GASTOS |200.00|")));
    EXPECT_TRUE(render(f.second).contains(QStringLiteral("TOTAL GASTOS |600.00|")));

    // A year that does not exist.
    StatementRunOptions o = options(1, 3, 3);
    // Only the last year is moved, the first stays in the fixture's year: one year that cannot be
    // found is enough to refuse the run.
    o.lastYear = 2022;
    EXPECT_TRUE(RunStandardStatement(installation->global(), company->year(), o)
                    .error.startsWith(QStringLiteral("RUTA DE TRABAJO \r")));
}

TEST_P(StandardStatement, ConsolidationWithEqualAndWithDifferingCharts)
{
    // 000002 gets the same chart (committed in its own year, taken away
    // after), its 999 of CAJA in March is added to the company's 900.
    data::Connection other;
    other.setConnectPath(FiscalYearSetup(installation->global(), QStringLiteral("OVERSEE"))
                             .yearFolder(LedgerReportCompany::kOtherCompany, LedgerReportCompany::kYear));
    other.connect();
    // The fixture's unit of work covers only the company's own year, so what is written to 000002
    // has to be deleted by hand. A destructor does it even when a fatal assertion leaves the test
    // early. It is declared after the connection and so runs while that is still open. It empties
    // the whole table, which is right only as long as the fixture leaves 000002 without a chart.
    struct Cleanup
    {
        data::Connection& year;
        ~Cleanup() { year.store()->executeUpdate(QStringLiteral("DELETE FROM TBLKONCB")); }
    } cleanup{other};
    QList<QVariantList> rows;
    // Collects the rows first and inserts them afterwards. The order of the columns here has to
    // match the values appended and the column list of the insert. TIPOCTA is not copied, and the
    // two charts still count as equal.
    store().executeRows(
        QStringLiteral("SELECT CDGOCTA, NOMBCTA, NIVECTA, CFINCTA, DEPDCTA, NATUCTA FROM TBLKONCB"), {},
        [&rows](const QSqlQuery& q) {
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        });
    for (const QVariantList& r : std::as_const(rows))
        other.store()->executeUpdate(QStringLiteral("INSERT INTO TBLKONCB (CDGOCTA, NOMBCTA, NIVECTA, CFINCTA, "
                                                    "DEPDCTA, NATUCTA) VALUES (?, ?, ?, ?, ?, ?)"),
                                     r);

    StatementRunOptions o = options(1, 3, 3);
    o.consolidated = true;
    // Lists only the other company; the session's own company is part of the consolidation without
    // being named. CAJA becomes 900 + 999 = 1899 and the assets 1400 + 999 = 2399.
    o.companies = QStringList{LedgerReportCompany::kOtherCompany};
    StandardFigures f = RunStandardStatement(installation->global(), company->year(), o);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    const QString lines = render(f.first);
    EXPECT_TRUE(lines.contains(QStringLiteral("     CAJA|1899.00|1105|D|"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("TOTAL ACTIVO |2399.00|")));
    EXPECT_TRUE(f.companyList.trimmed().endsWith(QStringLiteral("EMPRESA 000002")));

    // The income statement's shares are of the combined income.
    o.kind = 2;
    f = RunStandardStatement(installation->global(), company->year(), o);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // Expenses of 200 over a combined income of 500 give 40.0.
    EXPECT_TRUE(render(f.first, true).contains(QStringLiteral("TOTAL GASTOS |200.00|TOTAL GASTOS |T||40.0")));

    // A chart of 000002 with one more account: one message, nothing built.
    other.store()->executeUpdate(QStringLiteral("INSERT INTO TBLKONCB (CDGOCTA, NOMBCTA, NIVECTA, CFINCTA, DEPDCTA, "
                                                "NATUCTA) VALUES ('1110', 'BANCOS', 3, '1', '11', 'D')"));
    // The difference is an account found only in the other company, so a check that looked just
    // for the session's own accounts would miss it. The message is compared in full and the first
    // grid has to be empty.
    o.kind = 1;
    f = RunStandardStatement(installation->global(), company->year(), o);
    EXPECT_EQ(f.error, QStringLiteral("Los planes contables son diferentes"));
    EXPECT_TRUE(f.first.isEmpty());
}

// Gives the TEST_P cases above their engines to run on. The printing tests below are plain TESTs
// and need neither an engine nor the fixture.
ZAV_INSTANTIATE_ENGINE_SUITE(StandardStatement);

// --- Printing, no database ---------------------------------------------------------

namespace {

// Builds a statement line by hand with its share left unset. An empty amount makes a heading or a
// separator, which is not the same as an amount of zero.
StandardLine line(const char* description, std::optional<double> amount, const char* key, const char* nature,
                  const char* type = "")
{
    return {QString::fromUtf8(description), amount, {}, QString::fromLatin1(key), QString::fromLatin1(nature),
            QString::fromLatin1(type)};
}

// Serves as both formatters of the print, so shares come out with two decimals as well, 100 as
// "100.00".
QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// Joins the description and the four figure columns. The paper and twin flags are written only
// when they are off, so an unmarked row has both on.
QString printed(const QList<StandardPrintLine>& lines)
{
    QStringList out;
    for (const StandardPrintLine& l : lines) {
        QStringList t;
        for (const QString& s : l.texts)
            t << s;
        out << t.join(u'|') + (l.paper ? "" : " [no paper]") + (l.twin ? "" : " [no twin]");
    }
    return out.join(u'\n');
}

} // namespace

TEST(StandardStatementPrint, DecreaseAndIncreaseByNature)
{
    // For nature D, and for a blank one, the change is current less previous. For nature C the
    // sign is turned, so -150 after -100 is an increase of 50, unless both amounts are positive,
    // where 80 after 50 is an increase of 30. A decrease is positive under D, 30 for 100 after
    // 130, and negative under C, -50 for -100 after -150.
    const struct
    {
        double current;
        double previous;
        const char* nature;
        double decrease;
        double increase;
    } cases[] = {
        {130, 100, "D", 0, 30},      {100, 130, "D", 30, 0},       {-50, 20, "D", 70, 0},
        {-150, -100, "C", 0, 50},    {-100, -150, "C", -50, 0},    {-100, -100, "C", 0, 0},
        {-100, 50, "C", 0, 150},     {50, -100, "C", -150, 0},     {80, 50, "C", 0, 30},
        {50, 80, "C", -30, 0},       {0, 0, "C", 0, 0},            {130, 100, "", 0, 30},
    };
    for (const auto& c : cases) {
        const QString nature = QString::fromLatin1(c.nature);
        EXPECT_EQ(DecreaseByNature(c.current, c.previous, nature), c.decrease) << c.current << ' ' << c.previous;
        EXPECT_EQ(IncreaseByNature(c.current, c.previous, nature), c.increase) << c.current << ' ' << c.previous;
    }
}

TEST(StandardStatementPrint, PairedWalkSumsGroupsAndClasses)
{
    StandardFigures f;
    // Each line with its amount in both periods.
    const struct
    {
        const char* description;
        std::optional<double> current;
        std::optional<double> previous;
        const char* key;
        const char* nature;
        const char* type;
    } rows[] = {
        {"DISPONIBLE", {}, {}, "11", "D", ""},
        {"     CAJA", 110, 100, "1105", "D", ""},
        {"     BANCOS", 205, 200, "1110", "D", ""},
        {"     FIDUCIA", 0, 0, "1120", "D", ""},
        {"TOTAL DISPONIBLE", 315, 300, "TOTAL 11", "D", "TC"},
        {"TOTAL ACTIVO ", 315, 300, "TOTAL ACTIVO ", "D", "TG"},
        {" ", {}, {}, "", "", ""},
        {"     PROVEEDORES", -150, -100, "2205", "C", ""},
        {"TOTAL PROVEEDORES", -150, -100, "TOTAL 22", "C", "TC"},
        {"TOTAL PASIVO ", -150, -100, "TOTAL PASIVO ", "C", "TGPasivo"},
        {"     CAPITAL", -100, -120, "3105", "C", ""},
        {"TOTAL CAPITAL SOCIAL", -100, -120, "TOTAL 31", "C", "TC"},
        {"TOTAL PATRIMONIO ", -100, -120, "TOTAL PATRIMONIO ", "C", "TGPatrim"},
        {"TOTAL PASIVO Y PATRIMONIO ", -250, -220, "TOTAL PASIVO Y PATRIMONIO ", "C", "TGPas_Pat"},
    };
    // Both grids get the same lines in the same positions, which is what lets the walk pair them
    // by place.
    for (const auto& r : rows) {
        f.first << line(r.description, r.current, r.key, r.nature, r.type);
        f.second << line(r.description, r.previous, r.key, r.nature, r.type);
    }
    StatementRunOptions o;
    o.kind = 1;
    o.firstMonth = 3;
    o.lastMonth = 6;
    // Totals add up the changes of the accounts above them instead of comparing their own amounts.
    // The last one shows it: -250 against -220 would be an increase of 30 alone, but it prints the
    // decrease of -20 from CAPITAL and the increase of 50 from PROVEEDORES. FIDUCIA, zero in both
    // periods, is kept off the paper.
    const QString expected = QStringLiteral("DISPONIBLE||||\n"
                                            "     CAJA|110.00|100.00|0.00|10.00\n"
                                            "     BANCOS|205.00|200.00|0.00|5.00\n"
                                            "     FIDUCIA|||0.00|0.00 [no paper]\n"
                                            "TOTAL DISPONIBLE|315.00|300.00|0.00|15.00\n"
                                            "TOTAL ACTIVO |315.00|300.00|0.00|15.00\n"
                                            " ||||\n"
                                            "     PROVEEDORES|-150.00|-100.00|0.00|50.00\n"
                                            "TOTAL PROVEEDORES|-150.00|-100.00|0.00|50.00\n"
                                            "TOTAL PASIVO |-150.00|-100.00|0.00|50.00\n"
                                            "     CAPITAL|-100.00|-120.00|-20.00|0.00\n"
                                            "TOTAL CAPITAL SOCIAL|-100.00|-120.00|-20.00|0.00\n"
                                            "TOTAL PATRIMONIO |-100.00|-120.00|-20.00|0.00\n"
                                            "TOTAL PASIVO Y PATRIMONIO |-250.00|-220.00|-20.00|50.00");
    EXPECT_EQ(printed(StandardPrintLines(f, o, money, money)), expected);
    // Printing again gives the same figures.
    EXPECT_EQ(printed(StandardPrintLines(f, o, money, money)), expected);
}

TEST(StandardStatementPrint, TheIncomeStatementsResultReadsAsAnAccountantReadsIt)
{
    // The month's and the year's result as the statement keeps them (debits
    // less credits), and the line as printed: a profit positive, a loss
    // negative, the caption saying which when both periods agree.
    const struct
    {
        double month;
        double toDate;
        const char* printed;
    } cases[] = {
        {162000, 162000, "PERDIDA DEL EJERCICIO|-162000.00||-162000.00|"},
        {-300, -500, "UTILIDAD DEL EJERCICIO|300.00||500.00|"},
        {-300, 100, "RESULTADO DEL EJERCICIO |300.00||-100.00|"},
        {0, 100, "PERDIDA DEL EJERCICIO|||-100.00|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        StandardFigures f;
        f.first = {line("TOTAL GASTOS ", 100, "TOTAL GASTOS ", "T"),
                   line("RESULTADO DEL EJERCICIO ", c.month, "RESULTADO DEL EJERCICIO ", "T")};
        f.second = {line("TOTAL GASTOS ", 200, "TOTAL GASTOS ", "T"),
                    line("RESULTADO DEL EJERCICIO ", c.toDate, "RESULTADO DEL EJERCICIO ", "T")};
        // Puts the second period's amount in the third figure column. The columns between stay
        // blank because these lines have no share.
        f.figureColumns34 = true;
        StatementRunOptions o;
        o.kind = 2;
        const QList<StandardPrintLine> lines = StandardPrintLines(f, o, money, money);
        ASSERT_EQ(lines.size(), 2);
        // The other lines keep the statement's sign.
        EXPECT_EQ(printed({lines[0]}), "TOTAL GASTOS |100.00||200.00|");
        EXPECT_EQ(printed({lines[1]}), QString::fromUtf8(c.printed));
    }
    // Compared with a period without result, a profit of 300 is an increase.
    StandardFigures f;
    f.first = {line("RESULTADO DEL EJERCICIO ", -300, "RESULTADO DEL EJERCICIO ", "T")};
    f.second = {line("RESULTADO DEL EJERCICIO ", 0, "RESULTADO DEL EJERCICIO ", "T")};
    StatementRunOptions o;
    o.kind = 2;
    o.comparative = true;
    // The change is taken after the sign is turned: 300 against nothing is an increase of 300,
    // where the amounts as kept would show a fall. The empty period prints blank, but a decrease
    // of zero prints as 0.00.
    EXPECT_EQ(printed(StandardPrintLines(f, o, money, money)), "UTILIDAD DEL EJERCICIO|300.00||0.00|300.00");
}

TEST(StandardStatementPrint, KeyedWalkWithALineOfOnePeriodOnly)
{
    StandardFigures f;
    // CLIENTES exists only in the first period and BANCOS only in the second, so lines have to be
    // matched by key; by position the two would be compared with each other.
    f.first = {line("     CAJA", 100, "1105", "D"), line("     CLIENTES", 50, "1305", "D"),
               line("TOTAL DISPONIBLE", 150, "TOTAL 11", "D", "TC")};
    f.second = {line("     CAJA", 80, "1105", "D"), line("     BANCOS", 40, "1110", "D"),
                line("TOTAL DISPONIBLE", 120, "TOTAL 11", "D", "TC"), line(" ", {}, "", "")};
    StatementRunOptions o;
    o.kind = 1;
    o.firstYear = 2024;
    o.lastYear = 2023;
    o.firstMonth = 3;
    o.lastMonth = 6;
    // An account missing from one period counts as zero there: CLIENTES rises by 50 and BANCOS
    // falls by 40. Both come before the total, which gathers 20 + 50 = 70 of increases and 40 of
    // decreases. The separator found only in the second period is printed too.
    EXPECT_EQ(printed(StandardPrintLines(f, o, money, money)),
              QStringLiteral("     CAJA|100.00|80.00|0.00|20.00\n"
                             "     CLIENTES|50.00||0.00|50.00\n"
                             "     BANCOS||40.00|40.00|0.00\n"
                             "TOTAL DISPONIBLE|150.00|120.00|40.00|70.00\n"
                             " ||||"));

    // The income statement of one month: amount, share, accumulated amount
    // and share; a zero share prints nothing, and a third-level account
    // without figures is left out of both.
    f.first = {line("     COMERCIO", -500, "4135", "C"), line("     OTROS", 0, "4175", "C")};
    f.first[0].percent = 100;
    f.first[1].percent = 0;
    f.second = {line("     COMERCIO", -1000, "4135", "C")};
    f.second[0].percent = 100;
    o.kind = 2;
    // Income accounts keep the statement's sign, as only the result line is turned for reading.
    // OTROS loses both flags, unlike the zero account of the paired balance sheet, which keeps its
    // twin.
    EXPECT_EQ(printed(StandardPrintLines(f, o, money, money)),
              QStringLiteral("     COMERCIO|-500.00|100.00|-1000.00|100.00\n"
                             "     OTROS|||| [no paper] [no twin]"));
}

} // namespace standard_statement_test
