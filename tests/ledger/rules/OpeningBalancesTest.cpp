// The rules of the first year's opening balances: which splits must add up
// before an account may be left, the inventory roles of an account, the
// split totals, the cascade to SALDO and the third-party row shared by the
// customers of one tax id.
#include "ledger/rules/OpeningBalances.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QMap>
#include <algorithm>
#include <gtest/gtest.h>

namespace zav::opening_balances_test {
namespace {

using test::companyTables;

// ---------------------------------------------------------------------------
// The leave check

struct LeaveCase
{
    const char* name;
    // The three booleans ask for the split by cost centres, by third parties and by analysis, in
    // that order. The text chooses one more split: "1" customers, "2" suppliers, "3" inventory,
    // and "0" none.
    AccountOpeningFlags flags;
    ModuleSwitches modules;
    bool editing;
    bool inventoryPageShown;
    double opening;
    // Listing only the pages that matter keeps each case to one cause of refusal, because the rest
    // agree with the opening by default.
    QMap<OpeningPage, double> sums; // a page not listed sums to the opening
    bool allowed;
    QString message{};
    OpeningPage page{};
    // Zero also means that the check must not ask for the difference to be shown; the test derives
    // that expectation from this value.
    double difference = 0.0; // third parties only, else 0
};

class LeaveAccount : public ::testing::TestWithParam<LeaveCase>
{
};

// The check receives its sums through a callback, so these cases need no tables. The callback
// answers from the case and records which pages were asked for, which lets the test see how far
// the check went.
TEST_P(LeaveAccount, RefusesTheFirstSplitThatDiffersBeyondItsTolerance)
{
    const LeaveCase& c = GetParam();
    QList<OpeningPage> asked;
    const LeaveCheck check =
        CheckLeaveAccount(c.editing, c.flags, c.modules, c.inventoryPageShown, c.opening, [&](OpeningPage p) {
            asked << p;
            // A page missing from the map answers with the opening itself and so can never be the
            // one that refuses.
            return c.sums.value(p, c.opening);
        });
    EXPECT_EQ(check.allowed, c.allowed);
    // The message, page and difference have a meaning only on a refusal, so an allowed case ends
    // here.
    if (c.allowed)
        return;
    EXPECT_EQ(check.message.toStdString(), c.message.toStdString());
    EXPECT_EQ(check.page, c.page);
    EXPECT_EQ(check.showDifference, c.difference != 0.0);
    if (c.difference != 0.0) {
        EXPECT_NEAR(check.difference, c.difference, 1e-9);
    }
    // A pending edit refuses before any sum is taken.
    if (c.editing) {
        EXPECT_TRUE(asked.isEmpty());
    }
}

// The first switch is the receivables one, without which customers are not checked. The third
// governs the inventory page, as the tests further down show by turning it off.
const ModuleSwitches kAll{true, true, true};
const QString kTerceros = QStringLiteral("Suma Saldos Terceros diferente a Saldo Cuenta");

// Third parties have a wide tolerance: 100 against 99.40 leaves, 100 against 98.80 is refused.
// Cost centres have practically none, so 100.001 is already refused. The reported difference is
// opening minus sum: 100 - 98.80 and -100 - (-101.20) both give 1.2. The order counts too: when
// several splits are wrong, cost centres are named. The case name becomes part of the test's name,
// so it must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveAccount,
    ::testing::Values(
        LeaveCase{"NoFlagsAlwaysLeaves",
                  {false, false, false, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::CostCentres, 0}, {OpeningPage::ThirdParties, 0}, {OpeningPage::Inventory, 0}},
                  true},
        LeaveCase{"ThirdPartiesOffBy060Leave",
                  {false, true, false, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::ThirdParties, 99.40}},
                  true},
        LeaveCase{"ThirdPartiesOffBy120Stay",
                  {false, true, false, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::ThirdParties, 98.80}},
                  false,
                  kTerceros,
                  OpeningPage::ThirdParties,
                  1.2},
        LeaveCase{"CreditThirdPartiesOffBy120Stay",
                  {false, true, false, "0"},
                  kAll,
                  false,
                  false,
                  -100,
                  {{OpeningPage::ThirdParties, -101.20}},
                  false,
                  kTerceros,
                  OpeningPage::ThirdParties,
                  1.2},
        LeaveCase{"CostCentresOffByAThousandthStay",
                  {true, false, false, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::CostCentres, 100.001}},
                  false,
                  QStringLiteral("Suma Saldos Centros de costo diferente a Saldo Cuenta"),
                  OpeningPage::CostCentres},
        LeaveCase{"CostCentresCheckedBeforeThirdParties",
                  {true, true, true, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::CostCentres, 0}, {OpeningPage::ThirdParties, 0}, {OpeningPage::Analysis, 0}},
                  false,
                  QStringLiteral("Suma Saldos Centros de costo diferente a Saldo Cuenta"),
                  OpeningPage::CostCentres},
        LeaveCase{"AnalysisOff",
                  {false, false, true, "0"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::Analysis, 50}},
                  false,
                  QStringLiteral("Suma Saldos Análisis diferente a Saldo Cuenta"),
                  OpeningPage::Analysis},
        LeaveCase{"CustomersOff",
                  {false, false, false, "1"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::Customers, 0}},
                  false,
                  QStringLiteral("Suma Saldos Clientes diferente a Saldo Cuenta"),
                  OpeningPage::Customers},
        LeaveCase{"CustomersNotCheckedWithoutReceivables",
                  {false, false, false, "1"},
                  {false, true, true},
                  false,
                  false,
                  100,
                  {{OpeningPage::Customers, 0}},
                  true},
        LeaveCase{"SuppliersOff",
                  {false, false, false, "2"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::Suppliers, 0}},
                  false,
                  QStringLiteral("Suma Saldos Proveedores diferente a Saldo Cuenta"),
                  OpeningPage::Suppliers},
        LeaveCase{"StockOffWithItsPage",
                  {false, false, false, "3"},
                  kAll,
                  false,
                  true,
                  100,
                  {{OpeningPage::Inventory, 0}},
                  false,
                  QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta"),
                  OpeningPage::Inventory},
        LeaveCase{"StockOffOnAConsignmentAccountShowsTheAccountPage",
                  {false, false, false, "3"},
                  kAll,
                  false,
                  false,
                  100,
                  {{OpeningPage::Inventory, 0}},
                  false,
                  QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta"),
                  OpeningPage::Account},
        LeaveCase{"PendingEditRefusesFirst",
                  {true, false, false, "0"},
                  kAll,
                  true,
                  false,
                  100,
                  {},
                  false,
                  QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"),
                  OpeningPage::Account}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Inventory account kinds

TEST(InventoryAccountKindsRules, FirstMatchingColumnOfEachRowSetsItsFlag)
{
    // The columns of a row stand for own stock, given and received on consignment. Each row
    // contributes at most one flag, but flags from different rows add up: 1435 matches column 0 of
    // the first row and column 1 of the second, so it is both own stock and given.
    const InventoryAccountKinds kinds{{"1435", "1436", "1437"}, {"1440", "1435", "1441"}, {"1450", "1450", "1437"}};
    struct Case
    {
        const char* account;
        // Expected flags in the same order as the columns of a row.
        bool own, given, received;
    } cases[] = {
        {"1435", true, true, false},  // own stock of a group, given on consignment of a warehouse
        {"1437", false, false, true}, // only column 2
        {"1450", true, false, false}, // the rest of its row is not looked at
        {"1105", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const InventoryAccountClass k = ClassifyInventoryAccount(kinds, QString::fromLatin1(c.account));
        EXPECT_EQ(k.ownStock, c.own);
        EXPECT_EQ(k.givenOnConsignment, c.given);
        EXPECT_EQ(k.receivedOnConsignment, c.received);
    }
    // With no rows loaded no account has an inventory role, so the lookup must cope with an empty
    // list.
    EXPECT_FALSE(ClassifyInventoryAccount({}, QStringLiteral("1435")).ownStock);
}

// Showing the page and checking the split are separate decisions. The page depends on the
// account's role, while the list of splits to check takes only flags and modules. An account can
// therefore be refused over a page it does not show, and the leave check then sends the user to
// the account page.
TEST(InventoryAccountKindsRules, AReceivedOnlyAccountShowsNoStockPageButIsStillChecked)
{
    const InventoryAccountKinds kinds{{"1435", "1436", "1437"}};
    const AccountOpeningFlags flags{false, false, false, QStringLiteral("3")};
    const InventoryAccountClass kind = ClassifyInventoryAccount(kinds, QStringLiteral("1437"));
    EXPECT_TRUE(kind.receivedOnConsignment);
    // Flag "3" and the inventory module are both on here, so the received-only role alone hides
    // the page.
    EXPECT_FALSE(ShowsInventoryPage(flags, kAll, kind));
    EXPECT_TRUE(SplitPagesToCheck(flags, kAll).contains(OpeningPage::Inventory));
    EXPECT_TRUE(ShowsInventoryPage(flags, kAll, ClassifyInventoryAccount(kinds, QStringLiteral("1435"))));
    // The same own-stock account loses its page once the third module switch is off.
    EXPECT_FALSE(
        ShowsInventoryPage(flags, {true, true, false}, ClassifyInventoryAccount(kinds, QStringLiteral("1435"))));
}

TEST(InventoryAccountKindsRules, TriplesAreComparedColumnByColumn)
{
    // The loader reads the accounts of both the inventory groups and the warehouses, so both
    // tables must exist in the store.
    test::TempStore ts{companyTables({"TBLPARIN", "TBLPARWH"})};
    const QStringList group{QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC"),
                            QStringLiteral("CTAINRC")};
    // "14351" + "0" + "2" joins to the same text as the warehouse's
    // "1435" + "10" + "2", yet they are different accounts; group 02 has
    // exactly the accounts of warehouse B2 and is not repeated.
    ts.insertRows(QStringLiteral("TBLPARIN"), group,
                  {{"01", "14351", "0", "2"}, {"02", "1455", "1456", "1457"}, {"03", "14351", "0", "2"}});
    ts.insertRows(
        QStringLiteral("TBLPARWH"),
        {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC"), QStringLiteral("CTAINRC")},
        {{"B1", "1435", "10", "2"}, {"B2", "1455", "1456", "1457"}});
    // Five stored rows give three triples: group 03 repeats group 01, and warehouse B2 repeats
    // group 02. B1 stays, because its columns differ from group 01's even though both join to
    // 1435102.
    InventoryAccountKinds kinds = LoadInventoryAccountKinds(ts.connection());
    // Sorting makes the comparison independent of the order in which the loader returns the rows.
    // As text, 1435 comes before 14351 because it is its prefix.
    std::sort(kinds.begin(), kinds.end());
    const InventoryAccountKinds expected{{"1435", "10", "2"}, {"14351", "0", "2"}, {"1455", "1456", "1457"}};
    EXPECT_EQ(kinds, expected);
}

TEST(OpeningColumnsRules, FollowTheFirstMonthOfTheYear)
{
    // The month is written with two digits after each prefix. April therefore needs a leading
    // zero, and the first and last months check both ends of the range.
    const OpeningColumns april = OpeningColumnsFor(4);
    EXPECT_EQ(april.money, QStringLiteral("SAN04"));
    EXPECT_EQ(april.value, QStringLiteral("SANV04"));
    EXPECT_EQ(april.units, QStringLiteral("SANU04"));
    EXPECT_EQ(OpeningColumnsFor(1).money, QStringLiteral("SAN01"));
    EXPECT_EQ(OpeningColumnsFor(12).money, QStringLiteral("SAN12"));
}

// ---------------------------------------------------------------------------
// Split totals

TEST(SplitTotalRules, CompareMagnitudesWithinATenThousandthOfACent)
{
    // A row is accepted when it and the others together do not exceed the opening in size, so an
    // unfinished split such as 600 of 1000 passes. Signs are set aside for the comparison: -200 of
    // -500 fits just as a debit would. An excess of 0.000004 is forgiven and one of 0.0001 is not.
    struct Case
    {
        double row, others, opening;
        bool accepted;
        // The total is returned whether or not the row is accepted, and unrounded: 400.000004 +
        // 600 comes back as 1000.000004, which the narrow tolerance of the comparison below would
        // tell apart from 1000.
        double total;
    } cases[] = {
        {600, 0, 1000, true, 600},
        {400.000004, 600, 1000, true, 1000.000004},
        {400.0001, 600, 1000, false, 1000.0001},
        {-200, 0, -500, true, -200},
        {-300, -200, -500, true, -500},
        {-300.01, -200, -500, false, -500.01},
        {700, 0, 500, false, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " + " << c.others << " on " << c.opening);
        const DetailTotalCheck check = CheckDetailTotal(c.row, c.others, c.opening);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_NEAR(check.total, c.total, 1e-9);
    }
    // The third-party variant follows the same rule for debits and credits: 300 + 200 fills 500
    // exactly and passes, while one cent more is refused.
    EXPECT_TRUE(CheckThirdPartyRoom(300, 200, 500));
    EXPECT_TRUE(CheckThirdPartyRoom(-300, -200, -500));
    EXPECT_FALSE(CheckThirdPartyRoom(300, 200.01, 500));
}

// ---------------------------------------------------------------------------
// On a company-year

class OpeningData : public ::testing::Test
{
protected:
    // Each test gets a fresh store holding the history and master tables these rules read, so rows
    // inserted in one test never reach another.
    test::TempStore ts{companyTables(
        {"TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLCLIHI", "TBLCLICB", "TBLPRVHI", "TBLPRVCB", "TBLPARIN", "TBLPARWH"})};

    double read(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        // A query without rows gives a value no test expects, so a missing row cannot pass for a
        // zero balance. A NULL column does read as 0.
        return q.next() ? q.value(0).toDouble() : -999999;
    }
};

TEST_F(OpeningData, SumOfTheOtherRowsLeavesOutTheRowAboutToBeEdited)
{
    // The 50 on account 5110 is there to be left out: it would show up in the sums if the range on
    // 5105 were ignored.
    ts.insertRows(QStringLiteral("TBLCTOHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCTO"), QStringLiteral("SAN01")},
                  {{"5105", "001", 600.0}, {"5105", "002", 400.0}, {"5110", "001", 50.0}});
    auto rows = ts.openTable(QStringLiteral("TBLCTOHI"), QStringLiteral("CDGOCTA"));
    // The sum runs over the rows the table currently shows, so the range is what limits it to one
    // account. The caller has to set it first.
    rows->setRange({QStringLiteral("5105")}, {QStringLiteral("5105")});
    // The flag passed to the sum leaves out the row the table stands on. Standing on 002 turns 600
    // + 400 into 600, the amount the other rows already take while 002 is being edited.
    ASSERT_TRUE(rows->locate(QStringLiteral("CDGOCTO"), QStringLiteral("002")));
    EXPECT_DOUBLE_EQ(SumDetailBalances(*rows, QStringLiteral("SAN01"), false), 1000.0);
    EXPECT_DOUBLE_EQ(SumDetailBalances(*rows, QStringLiteral("SAN01"), true), 600.0);
    // It comes back to the row it stood on.
    EXPECT_EQ(rows->fieldByName(QStringLiteral("CDGOCTO"))->asString(), QStringLiteral("002"));
}

// Each month's opening is the previous one plus its debits less its credits: 100 + 50 - 20 = 130
// for August, then + 10 = 140 from September to December. December's credit of 5 gives a SALDO of
// 135. Months before July stay at zero, and CLOSE keeps its 999 because the cascade ends at SALDO.
TEST_F(OpeningData, OpeningOfAJulyYearIsCarriedToSaldoAndLeavesClose)
{
    ts.insertRows(QStringLiteral("TBLKONHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("MDB07"), QStringLiteral("MCR07"), QStringLiteral("MDB08"),
                   QStringLiteral("MCR12"), QStringLiteral("CLOSE")},
                  {{"1105", 50.0, 20.0, 10.0, 5.0, 999.0}});
    auto row = ts.openTable(QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"));
    // The row has to be in edit before its fields are set. The new opening goes into SAN07 first,
    // WriteOpening then carries it through the later months of the same row, and the post stores
    // everything together.
    row->edit();
    row->fieldByName(QStringLiteral("SAN07"))->setValue(100.0);
    PostingContext context;
    context.firstMonth = 7;
    context.user = QStringLiteral("ANA");
    WriteOpening(*row, QStringLiteral("SAN07"), context);
    row->post();
    struct Expect
    {
        const char* column;
        double value;
    } expected[] = {{"SAN07", 100}, {"SAN08", 130}, {"SAN09", 140}, {"SAN12", 140},
                    {"SALDO", 135}, {"CLOSE", 999}, {"SAN06", 0}};
    for (const Expect& e : expected)
        EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT %1 FROM TBLKONHI").arg(QString::fromLatin1(e.column))), e.value)
            << e.column;
    // The column name is quoted because USER is a reserved word in SQL.
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT \"user\" FROM TBLKONHI"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ANA"));
}

// An account's opening entered whole, as the "Contabilidad" page enters it:
// its history row made when missing, the opening carried to SALDO, a second
// entry replacing the first on the same row; read back as the page reads it.
TEST_F(OpeningData, AnAccountsOpeningEnteredWholeIsCarriedAndReadBack)
{
    PostingContext context;
    context.firstMonth = 7;
    context.user = QStringLiteral("ANA");
    // An account without a history row reads as an opening of zero and not as an error, so the
    // page can show it before anything was entered.
    EXPECT_DOUBLE_EQ(AccountOpeningOf(ts.connection(), QStringLiteral("1105"), 7), 0.0);
    EnterAccountOpening(ts.connection(), QStringLiteral("1105"), 100, context);
    EnterAccountOpening(ts.connection(), QStringLiteral("370505"), -100, context);
    // The second entry for 1105 replaces the first: were the amounts added, the columns below
    // would hold 350 and not 250. The entry for 370505 in between checks that a credit keeps its
    // sign and that accounts do not mix.
    EnterAccountOpening(ts.connection(), QStringLiteral("1105"), 250, context);
    // Exactly one row proves that the second entry found the row made by the first and did not
    // insert another.
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLKONHI WHERE CDGOCTA = '1105'")), 1);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN07 FROM TBLKONHI WHERE CDGOCTA = '1105'")), 250);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN12 FROM TBLKONHI WHERE CDGOCTA = '1105'")), 250);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SALDO FROM TBLKONHI WHERE CDGOCTA = '370505'")), -100);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN06 FROM TBLKONHI WHERE CDGOCTA = '1105'")), 0);
    EXPECT_DOUBLE_EQ(AccountOpeningOf(ts.connection(), QStringLiteral("1105"), 7), 250);
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT \"user\" FROM TBLKONHI WHERE CDGOCTA = '1105'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ANA"));
}

// Customers C1 and C2 share tax id 900 and so one third-party row, while C3 has its own. Supplier
// P1 also carries 900, which lets a test check that customers and suppliers are summed apart.
class ThirdPartySync : public OpeningData
{
protected:
    ThirdPartySync()
    {
        ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NUIDMCL")},
                      {{"C1", "900"}, {"C2", "900"}, {"C3", "800"}});
        ts.insertRows(QStringLiteral("TBLPRVCB"), {QStringLiteral("CDGOPRV"), QStringLiteral("NUIDMPR")},
                      {{"P1", "900"}});
    }
    // A customer's opening as its page saves it, then the third-party step.
    OpeningThirdPartyResult enter(const char* customer, const char* taxId, double opening, double accountOpening = 500)
    {
        // Removing the customer's earlier row makes a second entry replace the first, as a save
        // would. Without this, a refused amount would still be counted when the customer is
        // entered again.
        ts.store()->execute(QStringLiteral("DELETE FROM TBLCLIHI WHERE CDGOCTA = '1305' AND CDGOCLI = ?"),
                            {QString::fromLatin1(customer)});
        ts.insertRows(QStringLiteral("TBLCLIHI"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01")},
                      {{"1305", customer, opening}});
        // At this point the customer's own amount is already stored and is passed here as well.
        // The step must count it once, together with those of the other customers with the same
        // tax id.
        return SyncThirdPartyOpeningBalance(ts.connection(),
                                            {QStringLiteral("1305"), QString::fromLatin1(taxId), QLatin1Char('C'),
                                             QString::fromLatin1(customer), opening},
                                            accountOpening, posting());
    }
    static PostingContext posting()
    {
        PostingContext context;
        context.firstMonth = 1;
        context.user = QStringLiteral("ANA");
        return context;
    }
    // Reads the first month's opening on the shared row. When the tax id has no row it gives the
    // fixture's "no row" value, not zero.
    double thirdParty(const char* taxId)
    {
        return read(QStringLiteral("SELECT SAN01 FROM TBLKONTH WHERE CDGOCTA = '1305' AND NITBCTA = ?"),
                    {QString::fromLatin1(taxId)});
    }
};

TEST_F(ThirdPartySync, CustomersOfOneTaxIdShareOneRowWhicheverComesLast)
{
    // Both orders of entry must end in the same row. The deletes at the start of each pass keep
    // the first pass from feeding the second.
    for (bool firstC1 : {true, false}) {
        SCOPED_TRACE(firstC1 ? "C1 first" : "C2 first");
        ts.store()->execute(QStringLiteral("DELETE FROM TBLCLIHI"));
        ts.store()->execute(QStringLiteral("DELETE FROM TBLKONTH"));
        if (firstC1) {
            EXPECT_TRUE(enter("C1", "900", 300).saved);
            EXPECT_DOUBLE_EQ(thirdParty("900"), 300);
            EXPECT_TRUE(enter("C2", "900", 200).saved);
        } else {
            EXPECT_TRUE(enter("C2", "900", 200).saved);
            EXPECT_TRUE(enter("C1", "900", 300).saved);
        }
        // 300 + 200 = 500 whichever customer comes last. Counting the last customer twice would
        // give 700 or 800, and keeping only the last would give 200 or 300. The sum also fills the
        // account's default opening of 500 exactly.
        EXPECT_DOUBLE_EQ(thirdParty("900"), 500);
        EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH")), 1);
        // The shared row also gets its balance carried to SALDO, not just its first month.
        EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SALDO FROM TBLKONTH")), 500);
    }
}

// The room is measured over all third parties of the account: 300 for tax id 900 plus 250 for 800
// is 550, above the opening of 500. The refusal returns that total, makes no row for 800 and
// leaves the 300 as it was.
TEST_F(ThirdPartySync, ARowThatWouldExceedTheAccountWritesNothing)
{
    ASSERT_TRUE(enter("C1", "900", 300).saved);
    // The other third party of the account takes the room left.
    const OpeningThirdPartyResult refused = enter("C3", "800", 250);
    EXPECT_FALSE(refused.saved);
    EXPECT_DOUBLE_EQ(refused.total, 550);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH WHERE NITBCTA = '800'")), 0);
    EXPECT_DOUBLE_EQ(SumThirdPartyBalances(ts.connection(), QStringLiteral("1305"), QStringLiteral("SAN01")), 300);
    // The same customer can be entered again after a refusal. 200 brings the account to exactly
    // 500, which is still accepted.
    EXPECT_TRUE(enter("C3", "800", 200).saved);
    EXPECT_DOUBLE_EQ(SumThirdPartyBalances(ts.connection(), QStringLiteral("1305"), QStringLiteral("SAN01")), 500);
}

TEST_F(ThirdPartySync, SuppliersOfTheTaxIdAreSummedFromTheirOwnTables)
{
    ts.insertRows(QStringLiteral("TBLPRVHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOPRV"), QStringLiteral("SAN01")},
                  {{"2205", "P1", 70.0}});
    // Customer C1 has the same tax id and the same account as P1, so its 1000 would show at once
    // if the supplier sum read the customers' table.
    ts.insertRows(QStringLiteral("TBLCLIHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01")},
                  {{"2205", "C1", 1000.0}});
    // The code passed is the one to leave out. P9 has no row, so P1's 70 remains; the next call
    // leaves out P1 itself and nothing is left.
    EXPECT_DOUBLE_EQ(SumSameNitOpeningBalances(ts.connection(), QLatin1Char('P'), QStringLiteral("P9"),
                                               QStringLiteral("900"), QStringLiteral("2205"), 1),
                     70);
    EXPECT_DOUBLE_EQ(SumSameNitOpeningBalances(ts.connection(), QLatin1Char('P'), QStringLiteral("P1"),
                                               QStringLiteral("900"), QStringLiteral("2205"), 1),
                     0);
    // A tax id that tries to reach the statement is only a value.
    EXPECT_DOUBLE_EQ(SumSameNitOpeningBalances(ts.connection(), QLatin1Char('C'), QStringLiteral("X"),
                                               QStringLiteral("' OR '1'='1"), QStringLiteral("2205"), 1),
                     0);
}

} // namespace
} // namespace zav
