// The accounting and income-tax annexes' figures on the fixture company, on
// both engines: the history columns of each period for every kind of row,
// the cut-off lines, the account, header and breakdown amounts the reads
// give, the breakdown kinds an account opens, and what prints on paper and
// on the twin: header lines once and marked when they do not reconcile,
// groups of zeros left out or printed on the zero option, one kind on the
// twin; the income-tax annex's closing column and groups.
#include "ledger_reports/rules/AccountingAnnex.h"
#include "ledger_reports/rules/IncomeTaxAnnex.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "support/LedgerReportEngineTest.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace annex_figures_test {

using namespace zav;
using test::LedgerReportCompany;

namespace {

// The order is opening, debits, credits, closing, so "1100/0/200/900" reads as 1100 + 0 - 200 =
// 900. The closing is printed as it was read, not worked out here, so a figure that does not
// reconcile shows.
QString amounts(const AnnexAmounts& a)
{
    return QStringList{QString::number(a.opening), QString::number(a.debits), QString::number(a.credits),
                       QString::number(a.closing)}
        .join(u'/');
}

// "A 1105 1100/0/200/900", "H 1 ...*", "T CLIENTES", "C 11" ... joined by "|".
std::string printed(const AnnexPrint& print)
{
    // The mark is written for header lines alone, so a mark on another kind of line would not show
    // up in a comparison.
    QStringList out;
    for (const AnnexPrintLine& l : print.lines) {
        switch (l.kind) {
        case AnnexPrintKind::Chain:
            out << QStringLiteral("C ") + l.code;
            break;
        case AnnexPrintKind::Header:
            out << QStringLiteral("H ") + l.code + u' ' + amounts(l.amounts) + l.mark;
            break;
        case AnnexPrintKind::Account:
            out << QStringLiteral("A ") + l.code + u' ' + amounts(l.amounts);
            break;
        case AnnexPrintKind::Title:
            out << QStringLiteral("T ") + l.name;
            break;
        case AnnexPrintKind::Breakdown:
            out << QStringLiteral("B ") + l.code + u' ' + amounts(l.amounts);
            break;
        case AnnexPrintKind::DetailTotals:
            out << QStringLiteral("D ") + amounts(l.amounts);
            break;
        }
    }
    return out.join(u'|').toStdString();
}

// firstMonth is where the year of period 13 starts: with 4 and month 6 it covers April to June.
// Month 13 is the closing session.
PostingContext session(int month, int firstMonth = 1)
{
    PostingContext c = LedgerReportCompany::context(month);
    c.firstMonth = firstMonth;
    return c;
}

// Both ends are included, and an empty string leaves its end open. The other options keep their
// defaults, so a test switches on the breakdowns it wants afterwards.
AnnexOptions range(const char* first, const char* last)
{
    AnnexOptions o;
    o.accounts = {QString::fromLatin1(first), QString::fromLatin1(last)};
    return o;
}

class AnnexFigures : public test::LedgerReportEngineTest
{
protected:
    // Null means that no group holds the code, so callers assert before they read. The pointer
    // goes into the lists of f, which must stay alive and unchanged while it is used.
    const AnnexAccount* account(const AccountingAnnexFigures& f, const QString& code)
    {
        for (const AnnexGroup& g : f.groups)
            for (const AnnexAccount& a : g.accounts)
                if (a.code == code)
                    return &a;
        return nullptr;
    }
};

} // namespace

// A month opens at its own SAN column and closes at the next month's, so March runs from SAN03 to
// SAN04. December has no next month and closes at SALDO. Item rows follow the same scheme with a
// V, as in SANV03, MDBV03 and SANV04.
TEST(AnnexColumns, EachPeriodReadsItsColumnsForEveryKindOfRow)
{
    using H = AnnexHistory;
    // The month lists are split and joined again with the column prefix: "01 02" joined by " MDB"
    // after a leading "MDB" gives "MDB01 MDB02". Items use "MDBV" the same way.
    const QString toMay = "01 02 03 04 05", toDecember = "01 02 03 04 05 06 07 08 09 10 11 12";
    const struct
    {
        const char* name;
        H history;
        // A period of 3 or 12 names that month whatever the session's month is, 13 adds up the
        // months from firstMonth to the session month, and 14 is the closing period. A session
        // month of 13 carries the year through the closing.
        int period, month, firstMonth;
        const char* opening;
        QString debits; // month digits or names, blank-joined
        // The closing movement enters differently by history. In period 14 the ledger goes from
        // SALDO through MDBCLOSE to CLOSE, partners start at December's opening and add MDB12 as
        // well, and items have no closing movement and repeat December.
        const char* closing;
    } cases[] = {
        {"March in a December session", H::Ledger, 3, 12, 1, "SAN03", "MDB03", "SAN04"},
        {"March, customers", H::Partners, 3, 12, 1, "SAN03", "MDB03", "SAN04"},
        {"March, items", H::Items, 3, 12, 1, "SANV03", "MDBV03", "SANV04"},
        {"December", H::Ledger, 12, 3, 1, "SAN12", "MDB12", "SALDO"},
        {"December, third parties", H::Partners, 12, 3, 1, "SAN12", "MDB12", "SALDO"},
        {"December, items", H::Items, 12, 3, 1, "SANV12", "MDBV12", "SALDOV"},
        {"year to May", H::Ledger, 13, 5, 1, "SAN01", "MDB" + toMay.split(' ').join(" MDB"), "SAN06"},
        {"year to May, suppliers", H::Partners, 13, 5, 1, "SAN01", "MDB" + toMay.split(' ').join(" MDB"), "SAN06"},
        {"year to May, items", H::Items, 13, 5, 1, "SANV01", "MDBV" + toMay.split(' ').join(" MDBV"), "SANV06"},
        {"year from April to June", H::Ledger, 13, 6, 4, "SAN04", "MDB04 MDB05 MDB06", "SAN07"},
        {"year from April, items", H::Items, 13, 6, 4, "SANV04", "MDBV04 MDBV05 MDBV06", "SANV07"},
        {"year in a December session", H::Ledger, 13, 12, 1, "SAN01", "MDB" + toDecember.split(' ').join(" MDB"),
         "SALDO"},
        {"year in a December session, customers", H::Partners, 13, 12, 1, "SAN01",
         "MDB" + toDecember.split(' ').join(" MDB"), "SALDO"},
        {"year in a December session, items", H::Items, 13, 12, 1, "SANV01",
         "MDBV" + toDecember.split(' ').join(" MDBV"), "SALDOV"},
        {"year in the closing session", H::Ledger, 13, 13, 1, "SAN01",
         "MDB" + toDecember.split(' ').join(" MDB") + " MDBCLOSE", "CLOSE"},
        {"year in the closing session, third parties", H::Partners, 13, 13, 1, "SAN01",
         "MDB" + toDecember.split(' ').join(" MDB") + " MDBCLOSE", "CLOSE"},
        {"year in the closing session, items", H::Items, 13, 13, 1, "SANV01",
         "MDBV" + toDecember.split(' ').join(" MDBV"), "SALDOV"},
        {"closing period", H::Ledger, 14, 12, 1, "SALDO", "MDBCLOSE", "CLOSE"},
        {"closing period in the closing session", H::Ledger, 14, 13, 1, "SALDO", "MDBCLOSE", "CLOSE"},
        {"closing period, customers", H::Partners, 14, 13, 1, "SAN12", "MDB12 MDBCLOSE", "CLOSE"},
        {"closing period, items", H::Items, 14, 13, 1, "SANV12", "MDBV12", "SALDOV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnexColumns columns = AnnexColumnsFor(c.history, c.period, session(c.month, c.firstMonth));
        EXPECT_EQ(columns.opening.toStdString(), c.opening);
        EXPECT_EQ(columns.debits.join(u' ').toStdString(), c.debits.toStdString());
        // Credits follow the debits month for month.
        EXPECT_EQ(columns.credits.join(u' ').toStdString(),
                  QString(c.debits).replace(QStringLiteral("MDB"), QStringLiteral("MCR")).toStdString());
        EXPECT_EQ(columns.closing.toStdString(), c.closing);
    }
    // A period past 14 must be refused by an exception instead of yielding column names.
    EXPECT_THROW(AnnexColumnsFor(H::Ledger, 15, session(3)), std::invalid_argument);

    // A month or the closing period prints its name and the year, while period 13 prints the span
    // from firstMonth to the session month, where 13 becomes "Cierre". The blank at the end of the
    // "Consolidado" lines is part of the text and is compared too.
    const struct
    {
        int period, month, firstMonth;
        const char* line;
    } lines[] = {
        {3, 12, 1, "Fecha Corte al mes de Marzo 2024"}, {13, 5, 1, "Consolidado de Enero a Mayo "},
        {13, 6, 4, "Consolidado de Abril a Junio "},    {13, 12, 1, "Consolidado de Enero a Diciembre "},
        {13, 13, 1, "Consolidado de Enero a Cierre "},  {14, 13, 1, "Fecha Corte al mes de Cierre del Año 2024"},
    };
    for (const auto& l : lines)
        EXPECT_EQ(AnnexCutOffLine(l.period, session(l.month, l.firstMonth)).toStdString(), l.line);
}

// A kind opens only when the account's setting and the option both ask for it. The code picks at
// most one of customers (1), suppliers (2) or items (3), while the flags can open several kinds
// together.
TEST(AnnexColumns, AnAccountOpensTheBreakdownsItsSettingsAndTheOptionsAgreeOn)
{
    using B = AnnexBreakdown;
    AnnexOptions all;
    all.customers = all.suppliers = all.items = all.thirdParties = all.analysis = all.costCentres = true;
    const AnnexOptions none;
    AnnexOptions noCustomers = all;
    noCustomers.customers = false;
    const struct
    {
        const char* name;
        AnnexAccountSettings settings;
        AnnexOptions options;
        // The lists are compared in order, and the order counts beyond this test: the twin prints
        // only the first open kind, so for an account with all three flags the cost centres win.
        QList<B> kinds;
    } cases[] = {
        {"receivable", {"1", false, false, false}, all, {B::Customers}},
        {"receivable, customers off", {"1", false, false, false}, noCustomers, {}},
        {"payable", {"2", false, false, false}, all, {B::Suppliers}},
        {"inventory", {"3", false, false, false}, all, {B::Items}},
        {"cash", {"4", false, false, false}, all, {}},
        {"third party, analysis and centre",
         {"0", true, true, true},
         all,
         {B::CostCentres, B::Analysis, B::ThirdParties}},
        {"every setting, no option", {"1", true, true, true}, none, {}},
        {"receivable with third party", {"1", true, false, false}, noCustomers, {B::ThirdParties}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenBreakdowns(c.settings, c.options), c.kinds);
    }
}

TEST_P(AnnexFigures, AccountsHeadersAndBreakdownsReadTheirPeriodsColumns)
{
    data::Transaction undo(*company->year().store());
    // December moves the customer, so December's opening and the year-end
    // balance differ.
    company->year().store()->executeUpdate(
        QStringLiteral("UPDATE TBLCLIHI SET MDB12 = 30, SALDO = SALDO + 30, CLOSE = SALDO + 30"));
    AnnexOptions options;
    options.customers = options.thirdParties = options.costCentres = true;
    const struct
    {
        const char* name;
        // Account 3105 shows how the closing enters. The year in the closing session credits 1000
        // from the months plus 150 from the closing, so -100 - 1150 = -1250. Period 14 starts from
        // -1100 and credits only the 150, reaching the same -1250.
        int period, month;
        const char* account;
        const char* amounts;
        // A header adds up the accounts under its code: header 1 in March is 1105's 1100/0/200/900
        // plus 1305's 0/500/0/500, which gives 1100/500/200/1400.
        const char* header; // code and amounts of a header line
        // Empty for an account with no breakdown lines under these options, such as 1105. In the
        // closing period 1305 closes at 200 and its customer at 230: the update touched only the
        // customers' history, and the account's figures are not summed from it.
        const char* lines;  // the account's first breakdown, "code amounts" by "|"
    } cases[] = {
        {"March in a December session", 3, 12, "1305", "0/500/0/500", "1 1100/500/200/1400", "C001 0/500/0/500"},
        {"year to May", 13, 5, "1105", "100/1300/200/1200", "11 100/1300/200/1200", ""},
        {"year to May, a third party", 13, 5, "3105", "-100/0/1000/-1100", "3 -100/0/1000/-1100",
         "800100200 0/0/1000/-1000"},
        {"year in a December session", 13, 12, "3105", "-100/0/1000/-1100", "31 -100/0/1000/-1100",
         "800100200 0/0/1000/-1000"},
        {"year in the closing session", 13, 13, "3105", "-100/0/1150/-1250", "3 -100/0/1150/-1250",
         "800100200 0/0/1150/-1150"},
        {"closing period", 14, 13, "4135", "-750/750/0/0", "4 -750/750/0/0", ""},
        {"closing period, a third party", 14, 13, "3105", "-1100/0/150/-1250", "3 -1100/0/150/-1250",
         "800100200 -1000/0/150/-1150"},
        {"closing period, customers at December's opening", 14, 13, "1305", "200/0/0/200", "13 200/0/0/200",
         "C001 200/30/0/230"},
        {"cost centres", 3, 3, "5105", "400/200/0/600", "51 400/200/0/600", "001 400/200/0/600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AccountingAnnexFigures f = AccountingAnnex(company->year(), session(c.month), c.period, options);
        const AnnexAccount* a = account(f, QString::fromLatin1(c.account));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(amounts(a->amounts).toStdString(), c.amounts);
        const QString header = QString::fromLatin1(c.header);
        const QString code = header.section(u' ', 0, 0);
        // value() would return default amounts for a code that is not there, so presence is
        // asserted first to tell a missing header from one of zeros.
        ASSERT_TRUE(f.headers.contains(code));
        EXPECT_EQ(QString(code + u' ' + amounts(f.headers.value(code).amounts)).toStdString(), c.header);
        QStringList lines;
        if (!a->breakdowns.isEmpty())
            for (const AnnexLine& l : a->breakdowns.first().lines)
                lines << l.code + u' ' + amounts(l.amounts);
        EXPECT_EQ(lines.join(u'|').toStdString(), c.lines);
    }
}

TEST_P(AnnexFigures, ItemLinesReadTheirValuesUnderTheirOwnAccountOnly)
{
    data::Transaction undo(*company->year().store());
    test::VoucherLedger rows(&company->year());
    // I001 bought in February and March, partly sold in April; it is also
    // held under a second inventory account, which its lines under 1435
    // never add.
    rows.add(
        "TBLKONCB",
        {{"CDGOCTA", "1440"}, {"NOMBCTA", "INVENTARIO DOS"}, {"TIPOCTA", "D"}, {"DEPDCTA", "14"}, {"IFSECTA", "3"}});
    // The row follows the item through the year: 80 + 20 = 100 after March, then 100 - 30 = 70
    // after April. The year to May therefore shows debits of 100 and credits of 30 from an opening
    // of 0. SANU03 holds units, which must not get into the values.
    rows.add("TBLINVHI", {{"CDGOCTA", "1435"},
                          {"CDGOINV", "I001"},
                          {"MDBV02", 80.0},
                          {"SANV03", 80.0},
                          {"MDBV03", 20.0},
                          {"SANV04", 100.0},
                          {"MCRV04", 30.0},
                          {"SANV05", 70.0},
                          {"SANV06", 70.0},
                          {"SANV12", 70.0},
                          {"SALDOV", 70.0},
                          {"SANU03", 4.0}});
    // If lines were matched by item alone, this row would turn March into 80/1019/0/1099, so the
    // 999 shows at once when the account drops out of the lookup.
    rows.add("TBLINVHI", {{"CDGOCTA", "1440"}, {"CDGOINV", "I001"}, {"MDBV03", 999.0}, {"SANV04", 999.0}});
    AnnexOptions options;
    options.items = true;
    const struct
    {
        int period, month;
        const char* lines;
    } cases[] = {
        {3, 12, "I001 80/20/0/100"},
        {13, 5, "I001 0/100/30/70"},
        {14, 13, "I001 70/0/0/70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        const AccountingAnnexFigures f = AccountingAnnex(company->year(), session(c.month), c.period, options);
        const AnnexAccount* a = account(f, QStringLiteral("1435"));
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->breakdowns.size(), 1);
        EXPECT_EQ(a->breakdowns.first().kind, AnnexBreakdown::Items);
        QStringList lines;
        for (const AnnexLine& l : a->breakdowns.first().lines)
            lines << l.code + u' ' + amounts(l.amounts);
        EXPECT_EQ(lines.join(u'|').toStdString(), c.lines);
        EXPECT_EQ(a->breakdowns.first().lines.first().name.toStdString(), "ARTICULO UNO");
    }
}

// Codes compare as text, not as numbers. "9" sorts before "9105", so that account falls outside a
// range ending at "9", and "1105*" sorts after "1105", which leaves 1305 as the first match.
TEST_P(AnnexFigures, TheRangeSelectsExactlyTheAccountsItNames)
{
    const struct
    {
        const char* first;
        const char* last;
        const char* accounts;
    } cases[] = {
        {"", "", "1105 1305 1435 2205 3105 4135 5105 5905 8105 9105"},
        {"1305", "3105", "1305 1435 2205 3105"},
        {"1305", "1305", "1305"},
        // A "*" or a quote is only itself.
        {"1105*", "1305", "1305"},
        {"3105' OR '1'='1", "9", "4135 5105 5905 8105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const AccountingAnnexFigures f = AccountingAnnex(company->year(), session(3), 3, range(c.first, c.last));
        // The read keeps accounts without any figures, such as 1435. Leaving zeros out is up to
        // the printing functions, which take the zero option as their second argument.
        QStringList got;
        for (const AnnexGroup& g : f.groups)
            for (const AnnexAccount& a : g.accounts)
                got << a.code;
        EXPECT_EQ(got.join(u' ').toStdString(), c.accounts);
    }
}

// Besides printing one kind, the twin writes a chain line for each header code ahead of the
// headers, and a totals line after its breakdown even when that has a single line.
TEST_P(AnnexFigures, PaperPrintsEveryOpenKindAndTheTwinItsFirst)
{
    // The range starts at 1305, yet header 1 still shows 1100/500/200/1400 with 1105 counted in:
    // the range picks the accounts to print and does not cut down the header sums.
    AnnexOptions options = range("1305", "5105");
    options.costCentres = options.analysis = options.thirdParties = true;
    // The receivable account with the customers option off shows no
    // customer lines; its customers come once the option is on.
    const AccountingAnnexFigures off = AccountingAnnex(company->year(), session(3), 3, options);
    // The D line on paper comes only under the third parties of 5105, the one breakdown here with
    // two lines: 0/200/0/200 plus 400/0/0/400 gives 400/200/0/600. Account 1435 is in the range
    // but holds only zeros, so neither it nor header 14 prints.
    EXPECT_EQ(printed(AnnexPaperLines(off, false)),
              "H 1 1100/500/200/1400|H 13 0/500/0/500|A 1305 0/500/0/500|"
              "H 2 -400/0/0/-400|H 22 -400/0/0/-400|A 2205 -400/0/0/-400|"
              "H 3 -1100/0/0/-1100|H 31 -1100/0/0/-1100|A 3105 -1100/0/0/-1100|T TERCEROS|B 800100200 -1000/0/0/-1000|"
              "H 4 0/0/500/-500|H 41 0/0/500/-500|A 4135 0/0/500/-500|"
              "H 5 400/200/0/600|H 51 400/200/0/600|A 5105 400/200/0/600|"
              "T CENTRO DE COSTO|B 001 400/200/0/600|T CODIGOS ANALISIS|B A1 400/200/0/600|"
              "T TERCEROS|B 800100200 0/200/0/200|B 900200300 400/0/0/400|D 400/200/0/600");
    options.customers = true;
    // The options go into the read, so a changed option needs a new read; the figures already held
    // do not follow it.
    const AccountingAnnexFigures on = AccountingAnnex(company->year(), session(3), 3, options);
    EXPECT_EQ(printed(AnnexTwinLines(on, false)),
              "C 1|C 13|H 1 1100/500/200/1400|H 13 0/500/0/500|A 1305 0/500/0/500|"
              "T CLIENTES|B C001 0/500/0/500|D 0/500/0/500|"
              "C 2|C 22|H 2 -400/0/0/-400|H 22 -400/0/0/-400|A 2205 -400/0/0/-400|"
              "C 3|C 31|H 3 -1100/0/0/-1100|H 31 -1100/0/0/-1100|A 3105 -1100/0/0/-1100|"
              "T TERCEROS|B 800100200 -1000/0/0/-1000|D -1000/0/0/-1000|"
              "C 4|C 41|H 4 0/0/500/-500|H 41 0/0/500/-500|A 4135 0/0/500/-500|"
              "C 5|C 51|H 5 400/200/0/600|H 51 400/200/0/600|A 5105 400/200/0/600|"
              "T CENTROS DE COSTO|B 001 400/200/0/600|D 400/200/0/600");
    // The total adds each printed account once and no headers: the openings give 0 - 400 - 1100 +
    // 0 + 400 = -1100. It does not come to zero because 1105 lies outside the range; its
    // 1100/0/200/900 would bring it to 0/700/700/0.
    EXPECT_EQ(amounts(AnnexTwinLines(on, false).total).toStdString(), "-1100/700/500/-900");
}

TEST_P(AnnexFigures, HeaderLinesPrintOnceAndMarkWhatDoesNotReconcile)
{
    data::Transaction undo(*company->year().store());
    test::VoucherLedger rows(&company->year());
    // A group of zeros first under ACTIVO, and a group whose history row
    // misses its closing by two, or by one.
    rows.add("TBLKONCB", {{"CDGOCTA", "10"}, {"NOMBCTA", "CAJA MENOR"}, {"TIPOCTA", "G"}, {"DEPDCTA", "1"}});
    rows.add("TBLKONCB",
             {{"CDGOCTA", "1005"}, {"NOMBCTA", "FONDO"}, {"TIPOCTA", "D"}, {"DEPDCTA", "10"}, {"IFSECTA", "1"}});
    // A history row without amounts gives 1005 a customer line of zeros, so the zero option has a
    // breakdown to print as well as the account.
    rows.add("TBLCLIHI", {{"CDGOCTA", "1005"}, {"CDGOCLI", "C001"}});
    rows.add("TBLKONCB", {{"CDGOCTA", "6"}, {"NOMBCTA", "COSTOS"}, {"TIPOCTA", "G"}});
    rows.add("TBLKONCB", {{"CDGOCTA", "61"}, {"NOMBCTA", "COSTO VENTAS"}, {"TIPOCTA", "G"}, {"DEPDCTA", "6"}});
    rows.add("TBLKONCB", {{"CDGOCTA", "6135"}, {"NOMBCTA", "COMERCIO"}, {"TIPOCTA", "D"}, {"DEPDCTA", "61"}});
    // 100 + 50 - 20 = 130, so a stored SAN04 of 128 is two short. The loop below tries 128 and
    // 129: a gap of two is marked and a gap of one passes.
    rows.add("TBLKONHI", {{"CDGOCTA", "6135"}, {"SAN03", 100.0}, {"MDB03", 50.0}, {"MCR03", 20.0}, {"SAN04", 128.0}});

    AnnexOptions options = range("1005", "1105");
    options.customers = true;
    // Without the zero option the group of zeros prints nothing, and its
    // ancestor comes with the next group; with it the group prints its
    // account while its own header, all zeros, never prints.
    const AccountingAnnexFigures f = AccountingAnnex(company->year(), session(3), 3, options);
    EXPECT_EQ(printed(AnnexPaperLines(f, false)), "H 1 1100/500/200/1400|H 11 1100/0/200/900|A 1105 1100/0/200/900");
    EXPECT_EQ(printed(AnnexPaperLines(f, true)),
              "H 1 1100/500/200/1400|A 1005 0/0/0/0|T CLIENTES|B C001 0/0/0/0|H 11 1100/0/200/900|"
              "A 1105 1100/0/200/900");
    EXPECT_EQ(printed(AnnexTwinLines(f, false)),
              "C 1|C 11|H 1 1100/500/200/1400|H 11 1100/0/200/900|A 1105 1100/0/200/900");

    for (const auto& [closing, mark] : {std::pair{128.0, "*"}, std::pair{129.0, ""}}) {
        SCOPED_TRACE(closing);
        company->year().store()->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET SAN04 = ? WHERE CDGOCTA = ?"),
                                               {closing, QStringLiteral("6135")});
        const AccountingAnnexFigures six = AccountingAnnex(company->year(), session(3), 3, range("6", "6135"));
        // The cast to int matters: std::to_string on a double would write "128.000000", while
        // amounts() writes "128".
        const std::string amountsText = "100/50/20/" + std::to_string(int(closing));
        // The gap comes from 6135, and the mark is expected on both headers above it, since each
        // carries its sums.
        EXPECT_EQ(printed(AnnexPaperLines(six, false)),
                  "H 6 " + amountsText + mark + "|H 61 " + amountsText + mark + "|A 6135 " + amountsText);
        // The twin shows no mark.
        EXPECT_EQ(printed(AnnexTwinLines(six, false)),
                  "C 6|C 61|H 6 " + amountsText + "|H 61 " + amountsText + "|A 6135 " + amountsText);
    }
}

// The year in the closing session stays at SALDO here, where the ledger rows of the accounting
// annex go on to CLOSE. CLOSE comes with period 14.
TEST(IncomeTaxColumns, TheClosingColumnOfEachPeriod)
{
    const struct
    {
        int period, month;
        const char* column;
    } cases[] = {{5, 12, "SAN06"},  {12, 3, "SALDO"},  {13, 5, "SAN06"},
                 {13, 12, "SALDO"}, {13, 13, "SALDO"}, {14, 13, "CLOSE"}};
    for (const auto& c : cases)
        EXPECT_EQ(IncomeTaxClosingColumn(c.period, session(c.month)).toStdString(), c.column)
            << c.period << " " << c.month;
}

TEST_P(AnnexFigures, IncomeTaxAnnexListsTheDetailAccountsOfEachGeneralAccount)
{
    const struct
    {
        const char* name;
        int period, month;
        // The span is matched against the two-digit group codes, not the detail accounts: "3" to
        // "51" takes in 5105, which as text sorts after "51". An empty span takes all groups.
        CodeSpan range;
        const char* groups; // "group: account balance, ... = total" by "|"
        // Balances are signed, with credit balances negative, so the whole set of accounts cancels
        // out: 1200 + 200 - 400 - 1100 - 500 + 600 = 0. With only groups 31 to 51 the total is
        // -1250 + 0 + 0.
        double total;
    } cases[] = {
        {"May",
         5,
         12,
         {},
         "11: 1105 1200 = 1200|13: 1305 200 = 200|14: 1435 0 = 0|22: 2205 -400 = -400|"
         "31: 3105 -1100 = -1100|41: 4135 -500 = -500|51: 5105 600 = 600|59: 5905 0 = 0|81: 8105 0 = 0|"
         "91: 9105 0 = 0",
         0},
        {"closing period, a range", 14, 13, {"3", "51"}, "31: 3105 -1250 = -1250|41: 4135 0 = 0|51: 5105 0 = 0", -1250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IncomeTaxAnnexFigures f = IncomeTaxAnnex(company->year(), session(c.month), c.period, c.range);
        QStringList groups;
        for (const IncomeTaxGroup& g : f.groups) {
            QStringList lines;
            for (const IncomeTaxLine& l : g.lines)
                lines << l.code + u' ' + QString::number(l.balance);
            groups << g.code + QStringLiteral(": ") + lines.join(QStringLiteral(", ")) + QStringLiteral(" = ") +
                          QString::number(g.total);
        }
        EXPECT_EQ(groups.join(u'|').toStdString(), c.groups);
        EXPECT_DOUBLE_EQ(f.total, c.total);
    }
}

// TEST_P cases run only through an instantiation such as this one. The column tests are plain
// TESTs outside it, as they read no store.
ZAV_INSTANTIATE_ENGINE_SUITE(AnnexFigures);

} // namespace annex_figures_test
