// The figures of the payables reports on a small stored company: which
// suppliers the filter picks (codes compared whole, whatever they hold), the
// extract's balance columns, lines and review mark, the statement's
// documents, the ageing columns and percentages, and the purchases by
// supplier and by supplier and item.
#include "partners/rules/PayablesReports.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace payables_reports_test {

using namespace zav;

namespace {

// Four suppliers shared by the store tests. Zone 01 holds P1 and P3, and type 09 holds P3 and P4,
// so a filter on either column picks a different pair. Only P1 has telephone numbers, and P3 has
// no origin. Each test adds the balances, documents or lines it needs.
class PayablesReportsTest : public ::testing::Test
{
protected:
    PayablesReportsTest()
    {
        ts.insertRows("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "ZONAMPR", "TIPOMPR", "TIPPMPR", "PHPBMPR", "PHEXMPR"},
                      {{"P1", "UNO", "01", "07", "N", "311", "22"},
                       {"P2", "DOS", "02", "07", "E", "", ""},
                       {"P3", "TRES", "01", "09", "", "", ""},
                       {"P4", "CUATRO", "02", "09", "N", "", ""}});
    }

    // Keeps the order of the extracts, so comparing with a list of codes checks the sorting as
    // well as the selection.
    QStringList extractCodes(const QList<SupplierExtract>& extracts)
    {
        QStringList codes;
        for (const SupplierExtract& e : extracts)
            codes << e.supplier.code;
        return codes;
    }

    // Member initialisers run before the constructor's body, so the tables exist when the
    // suppliers are inserted. GoogleTest builds a new fixture for each test, so no rows pass from
    // one test to the next.
    test::TempStore ts{
        test::companyTables({"TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLKONTR", "TBLOCPCB", "TBLOCPIT", "TBLINVCB"})};
};

QStringList codesOf(const QList<SupplierStatement>& statements)
{
    QStringList codes;
    for (const SupplierStatement& s : statements)
        codes << s.supplier.code;
    return codes;
}

} // namespace

// The choice is run through the statements, since only a query shows how a code was compared. Used
// as a pattern, "A%" would also bring in A'B, A* and AZ; put bare into an SQL literal, the quote
// in A'B would end it early.
TEST_F(PayablesReportsTest, FilterSelectsExactlyTheChosenCodesWhateverTheyHold)
{
    // The zones repeat the trial of the codes: one holds a quote, one a percent and one an
    // asterisk. AZ, in zone 1, is the bystander that a comparison by pattern would let in.
    ts.insertRows("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "ZONAMPR"},
                  {{"A'B", "COMILLA", "'1"}, {"A%", "PORCIENTO", "%"}, {"A*", "ASTERISCO", "*"}, {"AZ", "OTRO", "1"}});
    // Each statement lists the suppliers with an open balance: give them one.
    QList<QVariantList> documents;
    // SAN04 is the current balance column of a statement for month 3, the month asked for below,
    // so -10 there makes each document open.
    for (const char* code : {"P1", "P2", "P3", "P4", "A'B", "A%", "A*", "AZ"})
        documents << QVariantList{code, "FC", "000001", -10.0};
    ts.insertRows("TBLPRVFC", {"CDGOPRV", "TIDOMFP", "NUDOMFP", "SAN04"}, documents);

    // A choice gives the code column, the first and last code, then a second column with its
    // value, and the two texts that are joined into the caption: "Zona: " and "NORTE" give "Zona:
    // NORTE". A code range alone leaves the caption empty. Range and zone both apply: P2 to P4 in
    // zone 01 leaves P3, as P2 and P4 are in zone 02.
    const struct
    {
        const char* what;
        PartnerChoice choice;
        QStringList codes;
        const char* caption;
    } cases[] = {
        {"everyone", {"CDGOPRV", "", "", "", "", "", ""}, {"A%", "A'B", "A*", "AZ", "P1", "P2", "P3", "P4"}, ""},
        {"one end only is no range",
         {"CDGOPRV", "P2", "", "", "", "", ""},
         {"A%", "A'B", "A*", "AZ", "P1", "P2", "P3", "P4"},
         ""},
        {"range", {"CDGOPRV", "P2", "P3", "", "", "", ""}, {"P2", "P3"}, ""},
        {"quote", {"CDGOPRV", "A'B", "A'B", "", "", "", ""}, {"A'B"}, ""},
        {"percent", {"CDGOPRV", "A%", "A%", "", "", "", ""}, {"A%"}, ""},
        {"asterisk", {"CDGOPRV", "A*", "A*", "", "", "", ""}, {"A*"}, ""},
        {"zone", {"CDGOPRV", "", "", "ZONAMPR", "01", "Zona: ", "NORTE"}, {"P1", "P3"}, "Zona: NORTE"},
        {"zone in range", {"CDGOPRV", "P2", "P4", "ZONAMPR", "01", "Zona: ", "NORTE"}, {"P3"}, "Zona: NORTE"},
        {"type",
         {"CDGOPRV", "", "", "TIPOMPR", "09", "Tipo de Proveedor: ", "SERVICIOS"},
         {"P3", "P4"},
         "Tipo de Proveedor: SERVICIOS"},
        {"zone holding a quote", {"CDGOPRV", "", "", "ZONAMPR", "'1", "Zona: ", "X"}, {"A'B"}, "Zona: X"},
        {"zone holding a percent", {"CDGOPRV", "", "", "ZONAMPR", "%", "Zona: ", "X"}, {"A%"}, "Zona: X"},
        {"zone holding an asterisk", {"CDGOPRV", "", "", "ZONAMPR", "*", "Zona: ", "X"}, {"A*"}, "Zona: X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PartnerFilter filter = BuildPartnerFilter(c.choice);
        EXPECT_EQ(filter.caption, QString::fromUtf8(c.caption));
        // The expected codes are in character order, where %, ' and * come before the letters, so
        // A% stands ahead of A'B and A*.
        EXPECT_EQ(codesOf(SupplierStatements(ts.connection(), filter, QDate(2024, 3, 31), 3)), c.codes);
    }
}

// Column names depend on the dates alone, so this test needs no store and does not use the
// fixture.
TEST(PayablesReportColumns, ExtractAndStatementColumnsFollowTheirMonths)
{
    // The opening column belongs to the month of the first date, even when that date is the 15th.
    // The closing column belongs to the month after the last date: April gives SAN05, and December
    // gives SALDO because there is no thirteenth column to name.
    const struct
    {
        QDate from, to;
        const char* opening;
        const char* closing;
    } extracts[] = {
        {QDate(2024, 3, 15), QDate(2024, 4, 20), "SAN03", "SAN05"},
        {QDate(2024, 1, 1), QDate(2024, 12, 31), "SAN01", "SALDO"},
    };
    for (const auto& c : extracts) {
        const ExtractColumns columns = ExtractColumnsFor(c.from, c.to);
        EXPECT_EQ(columns.opening, QLatin1String(c.opening));
        EXPECT_EQ(columns.closing, QLatin1String(c.closing));
    }
    // The four columns of a month fit together as previous plus debit minus credit equals current.
    // For March that is SAN03 + MDB03 - MCR03 = SAN04.
    const StatementColumns march = StatementColumnsFor(3);
    EXPECT_EQ(QStringList({march.previous, march.debit, march.credit, march.current}),
              QStringList({"SAN03", "MDB03", "MCR03", "SAN04"}));
    // December keeps its own number for the first three columns, and only the current balance
    // moves to SALDO.
    const StatementColumns december = StatementColumnsFor(12);
    EXPECT_EQ(QStringList({december.previous, december.debit, december.credit, december.current}),
              QStringList({"SAN12", "MDB12", "MCR12", "SALDO"}));
}

// An extract takes its opening and closing balances from the stored columns and its lines from the
// movements between the dates. The two sources are independent, so opening plus debits minus
// credits can differ from the closing balance, and that difference sets the mark.
TEST_F(PayablesReportsTest, ExtractListsSuppliersWithLinesAndMarksThoseThatDoNotReachTheirBalance)
{
    // SALDO holds -999 for P1, unlike SAN05, so the December extract further down shows which
    // column was read. P2 has balances but will have no line that counts, which must keep it off
    // the list.
    ts.insertRows("TBLPRVHI", {"CDGOCTA", "CDGOPRV", "SAN03", "SAN05", "SALDO"},
                  {{"220505", "P1", -100.0, -150.0, -999.0},
                   {"220510", "P1", -40.0, -45.0, 0.0}, // outside the account range
                   {"220505", "P2", -10.0, -10.0, 0.0},
                   {"220505", "P3", 0.0, -80.0, 0.0}});
    // P1's first two lines are stored out of date order, so the extract has to sort them. Its
    // lines of 15 March and 20 April fall on the two limits, and both must be included.
    ts.insertRows("TBLKONTR", {"CDGOINT", "CDGOCTA", "FECHMVK", "FNTEMVK", "CBTEMVK", "DESCMVK", "VRDBMVK", "VRCRMVK"},
                  {{"P1", "220505", QDate(2024, 4, 2), "CP", "000002", "COMPRA 2", 0.0, 70.0},
                   {"P1", "220505", QDate(2024, 3, 15), "CP", "000001", "COMPRA 1", 0.0, 30.0},
                   {"P1", "220505", QDate(2024, 4, 20), "CE", "000003", "PAGO", 50.0, 0.0},
                   {"P1", "220510", QDate(2024, 3, 20), "CP", "000009", "OTRA CUENTA", 0.0, 5.0},
                   // P2: a line after "Al" and one on another account only
                   {"P2", "220505", QDate(2024, 4, 21), "CP", "000004", "TARDE", 0.0, 1.0},
                   {"P2", "220510", QDate(2024, 4, 1), "CP", "000005", "OTRA", 0.0, 1.0},
                   // P3: 50 bought before "Del", inside the month
                   {"P3", "220505", QDate(2024, 3, 10), "CP", "000006", "ANTES", 0.0, 50.0},
                   {"P3", "220505", QDate(2024, 3, 16), "CP", "000007", "DESPUES", 0.0, 30.0}});

    // The empty braces are a filter without conditions, so only the dates and the account range
    // choose here.
    const QList<SupplierExtract> extracts =
        SupplierExtracts(ts.connection(), {}, QDate(2024, 3, 15), QDate(2024, 4, 20), AccountRange{"220505", "220505"});
    // The count is asserted, not just expected, because the checks after it index the list.
    ASSERT_EQ(extractCodes(extracts), QStringList({"P1", "P3"}));
    const SupplierExtract& p1 = extracts[0];
    EXPECT_DOUBLE_EQ(p1.opening, -100);
    EXPECT_DOUBLE_EQ(p1.closing, -150);
    QStringList vouchers;
    for (const ExtractLine& l : p1.lines)
        vouchers << l.voucher;
    EXPECT_EQ(vouchers, QStringList({"000001", "000002", "000003"}));
    // -100 opening, less credits of 30 and 70, plus the debit of 50, gives -150, the stored
    // closing balance, so P1 is not marked.
    EXPECT_DOUBLE_EQ(p1.balance(), -150);
    EXPECT_FALSE(p1.needsReview());
    // P3 opens at 0 and its only line inside the dates is a credit of 30, so it reaches -30
    // against a stored -80. The 50 bought on 10 March lies before the first date but inside the
    // month of the opening column, so it is in neither figure.
    EXPECT_TRUE(extracts[1].needsReview()) << extracts[1].balance();
    // The two telephone columns of the supplier, 311 and 22, are joined with a space.
    EXPECT_EQ(p1.supplier.phones, QStringLiteral("311 22"));

    // Without an account range every account counts, P2's other-account line too.
    const QList<SupplierExtract> all =
        SupplierExtracts(ts.connection(), {}, QDate(2024, 3, 15), QDate(2024, 4, 20), AccountRange{});
    ASSERT_EQ(extractCodes(all), QStringList({"P1", "P2", "P3"}));
    // The opening balances of both accounts are added: -100 and -40. The fourth line is the credit
    // of 5 on 220510, and -140 - 5 - 30 - 70 + 50 gives -195, which is -150 and -45 together, so
    // P1 still agrees.
    EXPECT_DOUBLE_EQ(all[0].opening, -140);
    EXPECT_EQ(all[0].lines.size(), 4);
    EXPECT_FALSE(all[0].needsReview());

    // To 31 December the closing balance is SALDO.
    const QList<SupplierExtract> year =
        SupplierExtracts(ts.connection(), {}, QDate(2024, 3, 1), QDate(2024, 12, 31), AccountRange{"220505", "220505"});
    ASSERT_FALSE(year.isEmpty());
    EXPECT_DOUBLE_EQ(year[0].closing, -999);
}

// A statement keeps two sets: documents has those with a balance in the current column, and listed
// has those among them not entered after the analysis date. Each set has its own total.
TEST_F(PayablesReportsTest, StatementListsOpenDocumentsAndPaperLeavesOutThoseEnteredAfterTheAnalysisDate)
{
    // P2's only document is paid, so P2 must drop out altogether. P3's document has a balance
    // below one unit and no entry date, and it must still be found.
    ts.insertRows("TBLPRVFC", {"CDGOPRV", "TIDOMFP", "NUDOMFP", "FCHCMFP", "SAN03", "MDB03", "MCR03", "SAN04"},
                  {{"P1", "FC", "000001", QDate(2024, 3, 1), -100.0, 20.0, 0.0, -80.0},
                   {"P1", "FC", "000002", QDate(2024, 4, 5), 0.0, 0.0, 30.0, -30.0}, // after the analysis date
                   {"P1", "FC", "000003", QDate(2024, 3, 2), -5.0, 5.0, 0.0, 0.0},   // paid: not listed
                   {"P2", "FC", "000004", QDate(2024, 3, 2), -5.0, 5.0, 0.0, 0.0},
                   {"P3", "FC", "000005", QVariant(), 0.0, 0.0, 0.5, -0.5}});
    const QList<SupplierStatement> statements = SupplierStatements(ts.connection(), {}, QDate(2024, 3, 31), 3);
    ASSERT_EQ(codesOf(statements), QStringList({"P1", "P3"}));
    const SupplierStatement& p1 = statements[0];
    // 000001 and 000002 are open, but 000002 was entered on 5 April, after 31 March. So the listed
    // total is -80, while the full total is -80 - 30 = -110.
    ASSERT_EQ(p1.documents.size(), 2);
    ASSERT_EQ(p1.listed.size(), 1);
    EXPECT_EQ(p1.listed[0].number, QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(p1.listed[0].previous, -100);
    EXPECT_DOUBLE_EQ(p1.listed[0].debit, 20);
    EXPECT_DOUBLE_EQ(p1.listedTotal, -80);
    EXPECT_DOUBLE_EQ(p1.total, -110);
    EXPECT_EQ(statements[1].listed.size(), 1); // no entry date: listed

    // The total prints from one whole unit upwards, whatever its sign: 1 and -1 print, 0.99 and
    // -0.5 do not.
    for (const auto& [total, prints] :
         {std::pair{1.0, true}, {-1.0, true}, {0.99, false}, {-0.5, false}, {-80.0, true}})
        EXPECT_EQ(SupplierStatement::printsTotal(total), prints) << total;
    // A supplier without an origin, as P3 is stored, gets a caption of its own and not a blank.
    EXPECT_EQ(SupplierOriginCaption("N"), QStringLiteral("NACIONAL"));
    EXPECT_EQ(SupplierOriginCaption("E"), QStringLiteral("EXTRANJERO"));
    EXPECT_EQ(SupplierOriginCaption(""), QStringLiteral("SIN DEFINIR"));
}

// Days are counted from the due date to the given date with months of 30 days: 14 February to 15
// May is three months and one day, 91. The days choose the column, and the sums are kept by
// supplier and for the whole report.
TEST_F(PayablesReportsTest, AgeingSpreadsBalancesByCommercialDaysAndCountsOnlyListedSuppliers)
{
    // P1's three due dates fall before, on and well before the date asked for, so each goes to a
    // different column. P3 has a debit balance, which pulls the grand total the other way.
    ts.insertRows("TBLPRVFC", {"CDGOPRV", "TIDOMFP", "NUDOMFP", "VCTOMFP", "CODKMFP", "SAN06", "SALDO"},
                  {{"P1", "FC", "000001", QDate(2024, 5, 10), "220505", -100.0, 0.0},
                   {"P1", "FC", "000002", QDate(2024, 5, 15), "220505", -50.0, 0.0},
                   {"P1", "FC", "000003", QDate(2024, 2, 14), "220510", -30.0, -7.0},
                   {"P2", "FC", "000004", QDate(2024, 3, 20), "220505", 0.0, 0.0}, // zero: neither printed nor counted
                   {"P3", "FC", "000005", QDate(2024, 4, 1), "220505", 80.0, 0.0}});
    const PayablesAgeing ageing = AgePayables(ts.connection(), {}, QDate(2024, 5, 15), AccountRange{});
    EXPECT_EQ(ageing.balanceColumn, QStringLiteral("SAN06"));
    ASSERT_EQ(ageing.supplierCount(), 2);
    EXPECT_EQ(ageing.suppliers[0].supplier.code, QStringLiteral("P1"));
    EXPECT_EQ(ageing.suppliers[1].supplier.code, QStringLiteral("P3"));
    const QList<AgedDocument>& docs = ageing.suppliers[0].documents;
    ASSERT_EQ(docs.size(), 3);
    // Due on 10 May is 5 days late, column 1. Due on the day itself is 0 days, column 0, which
    // holds what is not yet late.
    const struct
    {
        int days;
        int column;
    } expected[] = {{5, 1}, {0, 0}, {91, 4}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(docs[i].days, expected[i].days) << i;
        EXPECT_EQ(docs[i].column, expected[i].column) << i;
    }
    // The first sum is the total and the rest follow the columns, so column n stands at index n +
    // 1. The -30 of column 4 is therefore in the last place.
    EXPECT_EQ(ageing.suppliers[0].sums, (PayablesAgeingSums{-180, -50, -100, 0, 0, -30}));
    // P3: 44 days, 31 to 60.
    EXPECT_EQ(ageing.totals, (PayablesAgeingSums{-100, -50, -100, 80, 0, -30}));
    // A negative grand total: each column's share of it.
    EXPECT_DOUBLE_EQ(ageing.percentages[0], 100);
    // The shares are taken of -100: -50 gives 50, and P3's 80 gives -80, because its sign is
    // against that of the total.
    EXPECT_DOUBLE_EQ(ageing.percentages[1], 50);
    EXPECT_DOUBLE_EQ(ageing.percentages[3], -80);

    // The last day of each band and the first of the next, where an error of one day would show. A
    // document due in three days, at -3, stays in column 0.
    for (const auto& [days, column] : {std::pair{-3, 0}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}})
        EXPECT_EQ(PayablesAgeingColumnFor(days), column) << days;

    // December reads SALDO; the account range keeps only its documents.
    const PayablesAgeing december =
        AgePayables(ts.connection(), {}, QDate(2024, 12, 31), AccountRange{"220510", "220510"});
    // Only 000003 is on account 220510, and its SALDO is -7 where its SAN06 was -30, so the figure
    // proves both the column and the account range.
    EXPECT_EQ(december.balanceColumn, QStringLiteral("SALDO"));
    ASSERT_EQ(december.supplierCount(), 1);
    EXPECT_DOUBLE_EQ(december.totals[0], -7);

    // A grand total that is not negative gives no percentages.
    const PayablesAgeing credit = AgePayables(
        ts.connection(), BuildPartnerFilter({"CDGOPRV", "P3", "P3", "", "", "", ""}), QDate(2024, 5, 15), {});
    // P3 alone totals 80. Even the first percentage, which is 100 for a negative total, stays at
    // zero.
    EXPECT_EQ(credit.percentages, (PayablesAgeingSums{0, 0, 0, 0, 0, 0}));
}

// A purchase is a line of origin 11 on the chosen accounts and within the dates. The supplier is
// read from CDCPMVI here, because on these lines CDGOINT holds the item, while in the extract test
// it holds the supplier.
TEST_F(PayablesReportsTest, PurchasesCountReceiptLinesInTheirRangesAndTotalBySupplier)
{
    // Each line that must be left out breaks just one condition, and its 160 or 999 would show in
    // the total of 1700 if it got in.
    ts.insertRows("TBLKONTR",
                  {"ORITMVK", "CDCPMVI", "CDGOCTA", "CDGOINT", "FECHMVK", "CBTEMVK", "VRDBMVK", "CANEMVI", "NPEDMVI"},
                  {{"11", "P1", "1435", "ART1", QDate(2024, 3, 5), "000001", 1000.0, 10.0, "000100"},
                   {"11", "P1", "1435", "ART2", QDate(2024, 3, 6), "000002", 500.0, 5.0, "000100"},
                   {"11", "P1", "1435", "ART3", QDate(2024, 3, 7), "000003", 200.0, 2.0, "000100"},
                   {"11", "P1", "2408", "ART1", QDate(2024, 3, 7), "000003", 160.0, 0.0, "000100"}, // VAT account
                   {"01", "P1", "1435", "ART1", QDate(2024, 3, 8), "000004", 999.0, 9.0, ""},       // not a receipt
                   {"11", "P1", "1435", "ART1", QDate(2024, 4, 1), "000005", 999.0, 9.0, ""},       // after the dates
                   {"11", "P2", "1435", "ART1", QDate(2024, 3, 9), "000006", 300.0, 3.0, ""},
                   {"11", "P2", "1435", "ART1", QDate(2024, 3, 9), "000007", -300.0, -3.0, ""}});
    // The ends for items and suppliers stay blank, which sets no limit on either.
    PurchasesSelection selection;
    selection.accounts = {"1435", "1435"};
    selection.from = QDate(2024, 3, 1);
    selection.to = QDate(2024, 3, 31);

    const PurchasesBySupplier all = PurchasesOfSuppliers(ts.connection(), selection);
    // P2 is still listed with its two lines, although 300 and -300 cancel out. Only its footer is
    // dropped.
    ASSERT_EQ(all.suppliers.size(), 2);
    EXPECT_EQ(all.suppliers[0].lines.size(), 3);
    EXPECT_DOUBLE_EQ(all.suppliers[0].value, 1700);
    EXPECT_DOUBLE_EQ(all.suppliers[0].quantity, 17);
    EXPECT_TRUE(all.suppliers[0].printsFooter());
    // P2's lines add to 0: no footer.
    EXPECT_FALSE(all.suppliers[1].printsFooter());
    EXPECT_DOUBLE_EQ(all.value, 1700);

    // The two ranges treat a blank last end differently. ART2 with no last item runs on to the end
    // and takes ART3, but P1 with no last supplier is no range at all, so P2's vouchers come too.
    const struct
    {
        const char* first;
        const char* last;
        const char* supplierFirst;
        const char* supplierLast;
        QStringList vouchers;
    } cases[] = {
        {"ART2", "ART2", "", "", {"000002"}}, // the same first and last item
        {"ART2", "ART3", "", "", {"000002", "000003"}},
        {"ART2", "", "", "", {"000002", "000003"}}, // no last item: to the end
        {"", "", "P1", "P1", {"000001", "000002", "000003"}},
        {"", "", "P1", "", {"000001", "000002", "000003", "000006", "000007"}}, // one end: every supplier
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last + " / " + c.supplierFirst);
        // Each case works on its own copy, so one case's limits do not reach the next.
        PurchasesSelection s = selection;
        s.firstItem = c.first;
        s.lastItem = c.last;
        s.firstSupplier = c.supplierFirst;
        s.lastSupplier = c.supplierLast;
        QStringList vouchers;
        // The loop binds to a member of the returned object, which keeps that whole temporary
        // alive until the loop ends.
        for (const SupplierPurchases& supplier : PurchasesOfSuppliers(ts.connection(), s).suppliers)
            for (const PurchaseLine& line : supplier.lines)
                vouchers << line.voucher;
        EXPECT_EQ(vouchers, c.vouchers);
    }
}

// These lines carry no supplier: it is found through the order number in NPEDMVI, which leads to
// the order's header and its CDGOPRV. The item's description comes from TBLINVCB.
TEST_F(PayablesReportsTest, StatisticsTakeReturnedUnitsOffAtTheLineValueAndSetTodayBesideThePeriod)
{
    ts.insertRows("TBLOCPCB", {"NUMEOCP", "CDGOPRV"}, {{"000100", "P1"}, {"000200", "P2"}});
    ts.insertRows("TBLINVCB", {"CDGOINV", "DESCMIN"}, {{"ART1", "TORNILLO"}, {"ART2", "TUERCA"}});
    ts.insertRows("TBLKONTR", {"ORITMVK", "NPEDMVI", "CDGOINT", "FECHMVK", "VRDBMVK", "CANEMVI", "CANDMVI"},
                  {{"11", "000100", "ART1", QDate(2024, 3, 5), 1000.0, 10.0, 2.0},
                   {"11", "000100", "ART1", QDate(2024, 3, 20), 300.0, 3.0, 0.0}, // today
                   {"11", "000100", "ART2", QDate(2024, 3, 6), 50.0, 0.0, 0.0},   // no units received
                   {"11", "000200", "ART2", QDate(2024, 2, 6), 70.0, 7.0, 0.0},   // before the period
                   {"01", "000200", "ART2", QDate(2024, 3, 6), 70.0, 7.0, 0.0}}); // not a receipt
    // The last date is the day taken as today. It lies within the period, so the line of 20 March
    // counts in both sets of figures.
    const PurchaseStatistics stats =
        PurchasesBySupplierAndItem(ts.connection(), QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 3, 20));
    // P2 has one line before the period and one that is no receipt, so it is not listed. P1's ART2
    // line received no units, so only ART1 is left among its items.
    ASSERT_EQ(stats.suppliers.size(), 1);
    const SupplierStatistics& p1 = stats.suppliers[0];
    EXPECT_EQ(p1.code, QStringLiteral("P1"));
    ASSERT_EQ(p1.items.size(), 1);
    EXPECT_EQ(p1.items[0].description, QStringLiteral("TORNILLO"));
    // The first line keeps 10 - 2 = 8 units at 100 each, 800, and the second adds 3 units and 300.
    // That makes 11 units and 1100 in two transactions.
    EXPECT_DOUBLE_EQ(p1.items[0].period.quantity, 11);
    EXPECT_DOUBLE_EQ(p1.items[0].period.value, 1100);
    EXPECT_EQ(p1.items[0].period.transactions, 2);
    EXPECT_DOUBLE_EQ(p1.items[0].today.value, 300);
    EXPECT_EQ(p1.items[0].today.transactions, 1);
    EXPECT_DOUBLE_EQ(stats.period.value, 1100);

    PurchaseFigures one;
    // The arguments are value, units received and units returned: 1000 / 10 is 100 a unit, and the
    // 8 kept are worth 800.
    one.add(1000, 10, 2);
    EXPECT_DOUBLE_EQ(one.quantity, 8);
    EXPECT_DOUBLE_EQ(one.value, 800);
}

}  // namespace payables_reports_test
