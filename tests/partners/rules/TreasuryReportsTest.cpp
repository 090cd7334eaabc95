// The rows of the treasury reports over one small company, on both engines:
// which headers, instruments and returned cheques each report selects (the
// source, the date range, the instrument's type and state), the cash
// balancing's figures, the cash flow's months, origins and accounts, the
// drawer's blocks, the state texts, and a source code holding a quote.
#include "partners/rules/TreasuryReports.h"

#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace treasury_reports_test {

using namespace zav;

namespace {

// The rows below put dates just past this range, such as 1 and 2 April, so that a report filtering
// on the wrong date column picks a different set of numbers.
const QDate kFrom(2024, 3, 1);
const QDate kTo(2024, 3, 31);

// Each test runs once per engine against its own freshly filled store. The rows are chosen as near
// misses: for a condition under test there is usually one that fails it alone.
class TreasuryReportsData : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // here before a store is built for an engine that is not being run.
        if (IsSkipped())
            return;
        ts = std::make_unique<test::TempStore>(
            engine(),
            test::companyTables({"TBLKONDC", "TBLKONCG", "TBLCLIRC", "TBLFPAGO", "TBLPARBN", "TBLKONTR", "TBLKONCB"}));
        // Receipt 000001 carries the figures checked later: 1000 less other credits of 100 gives
        // the portfolio of 900, and 1000 less other debits of 50 gives the net of 950. LUIS has
        // the lowest number yet must come last, which shows that the user is sorted before the
        // number.
        ts->insertRows(
            "TBLKONDC",
            {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "USERDCT", "BENEDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
            {{"RC", "", "000001", QDate(2024, 3, 6), "LUIS", "800001", 1000.0, 50.0, 100.0},
             {"RC", "", "000002", QDate(2024, 3, 6), "ANA", "800002", 400.0, 0.0, 0.0},
             {"RC", "", "000003", QDate(2024, 3, 5), "ANA", "800003", 300.0, 0.0, 0.0},
             {"RC", "", "000004", QDate(2024, 4, 1), "ANA", "800004", 10.0, 0.0, 0.0},
             {"R'", "", "000005", QDate(2024, 3, 5), "ANA", "800005", 20.0, 0.0, 0.0},
             {"CE", "", "000006", QDate(2024, 3, 5), "ANA", "800006", 30.0, 0.0, 0.0}});
        // PF alone has POSFPAG set, and 500 is the one PF instrument of source RC, so it is the
        // single row expected from the post-dated list.
        ts->insertRows("TBLFPAGO", {"CDGOPAG", "DESCPAG", "POSFPAG"},
                       {{"EF", "EFECTIVO", false}, {"CH", "CHEQUE", false}, {"PF", "POSFECHADO", true}});
        // Both names begin with the same ten characters, "BANCO DEL " with its closing blank, so
        // the cut name is equal for the two banks.
        ts->insertRows("TBLPARBN", {"CDGOBAN", "NOMBBAN"}, {{"01", "BANCO DEL NORTE SA"}, {"02", "BANCO DEL SUR"}});
        // TIPOCHECK parts received instruments (R) from drawn cheques (C), and BANCOECK follows
        // it: a code of TBLFPAGO for the first, of TBLPARBN for the second. Rows 501 and 503 are
        // opposites: 501 has its document in March and its cheque date in April, 503 the reverse.
        // Received instruments must therefore list 501, and instruments to deposit 503. Row 500
        // packs bank, place and account into BENCHECK, the place starting at the 12th character
        // and the account at the 23rd.
        ts->insertRows(
            "TBLKONCG",
            {"NUMCHECK", "FECCHECK", "BENCHECK", "VALCHECK", "BANCOECK", "FNTEMVK", "CBTEMVK", "FECHDCT", "ESTDDCT",
             "TIPOCHECK"},
            {{"", QDate(2024, 3, 6), "", 100.0, "EF", "RC", "000001", QDate(2024, 3, 6), "K", "R"},
             {"500", QDate(2024, 3, 20), "BANCO SUR  BOGOTA     0012345678", 300.0, "PF", "RC", "000001",
              QDate(2024, 3, 6), "P", "R"},
             {"501", QDate(2024, 4, 2), "", 70.0, "CH", "RC", "000002", QDate(2024, 3, 6), "D", "R"},
             {"502", QDate(2024, 3, 10), "", 40.0, "PF", "R'", "000005", QDate(2024, 3, 5), "C", "R"},
             {"503", QDate(2024, 3, 15), "", 25.0, "CH", "RC", "000004", QDate(2024, 4, 1), "D", "R"},
             {"0001", QDate(2024, 3, 30), "PROVEEDOR UNO", 200.0, "01", "CE", "000010", QDate(2024, 3, 10), "P", "C"},
             {"0002", QDate(2024, 3, 11), "PROVEEDOR DOS", 500.0, "01", "CE", "000011", QDate(2024, 3, 11), "K", "C"},
             {"0003", QDate(2024, 3, 12), "PROVEEDOR TRES", 50.0, "02", "CE", "000012", QDate(2024, 3, 12), "A", "C"},
             {"0004", QDate(2024, 3, 13), "PROVEEDOR CUATRO", 10.0, "02", "CE", "000013", QDate(2024, 3, 13), "X", "C"},
             {"0005", QDate(2024, 4, 2), "PROVEEDOR CINCO", 900.0, "01", "CE", "000014", QDate(2024, 4, 2), "P", "C"}});
        // The date that counts is FCHDMCH: 779 has the same FECHMCH as the others but was returned
        // on 3 April and stays out. 777 has the earlier return date and the lower number, yet 778
        // is expected first, so neither of these gives the order; the customer codes, C001 before
        // C002, agree with it.
        ts->insertRows(
            "TBLCLIRC",
            {"CDGOCLI", "FTORMCH", "CBORMCH", "FECHMCH", "NCHDMCH", "CBGIMCH", "PZGIMCH", "CTGIMCH", "FCHDMCH",
             "VALOMCH", "CDGORPV"},
            {{"C002", "ND", "000020", QDate(2024, 3, 1), "777", "BANCO DE OCCIDENTE", "CALI", "0123456789012345",
              QDate(2024, 3, 8), 80.0, "01"},
             {"C001", "ND", "000021", QDate(2024, 3, 1), "778", "BANCO", "PASTO", "1", QDate(2024, 3, 9), 60.0, "02"},
             {"C001", "ND", "000022", QDate(2024, 3, 1), "779", "BANCO", "PASTO", "1", QDate(2024, 4, 3), 60.0, "02"}});
        // DEPDCTA ties a detail account to its parent, and the cash flow is expected under the
        // parent's code and name: movements of 413505 appear as 4135 COMERCIO.
        ts->insertRows("TBLKONCB", {"CDGOCTA", "NOMBCTA", "TIPOCTA", "DEPDCTA"},
                       {{"4135", "COMERCIO", "G", "41"},
                        {"413505", "VENTAS CONTADO", "D", "4135"},
                        {"5105", "GASTOS DE PERSONAL", "G", "51"},
                        {"510505", "SUELDOS", "D", "5105"},
                        {"110505", "CAJA GENERAL", "D", "1105"},
                        {"2205", "PROVEEDORES", "G", "22"},
                        {"220505", "NACIONALES", "D", "2205"}});
        // March income is 3000000 + 2000000 = 5000000 on 413505. The 999 has an origin that does
        // not count, the 888 belongs to February, the 9999 is on the cash account, and 220505 nets
        // 300 - 300 = 0, so none of them may change the figures of March.
        ts->insertRows("TBLKONTR", {"CDGOCTA", "FECHMVK", "VRDBMVK", "VRCRMVK", "ORITMVK"},
                       {{"413505", QDate(2024, 3, 5), 0.0, 3000000.0, "09"},
                        {"413505", QDate(2024, 3, 9), 0.0, 2000000.0, "20"},
                        {"510505", QDate(2024, 3, 6), 7000000.0, 0.0, "01"},
                        {"110505", QDate(2024, 3, 6), 0.0, 9999.0, "01"},
                        {"413505", QDate(2024, 3, 7), 0.0, 999.0, "05"},
                        {"413505", QDate(2024, 2, 7), 0.0, 888.0, "09"},
                        {"220505", QDate(2024, 3, 8), 300.0, 300.0, "19"}});
    }

    data::Connection& connection() { return ts->connection(); }

    // Null until SetUp has passed its skip check, so connection() may be used only after that.
    std::unique_ptr<test::TempStore> ts;
};

// Keeps the order of the rows, so comparing the text checks the sorting as well as the selection.
// A cash row has no number and is written as "-", or it would be lost between two blanks.
QString numbersOf(const QList<InstrumentRow>& rows)
{
    QStringList numbers;
    for (const InstrumentRow& r : rows)
        numbers << (r.number.isEmpty() ? QStringLiteral("-") : r.number);
    return numbers.join(u' ');
}

} // namespace

TEST_P(TreasuryReportsData, EachReportSelectsItsRows)
{
    const auto receipts = [this](const QString& source) {
        QStringList numbers;
        for (const CashReceiptRow& r : CashReceiptsOf(connection(), kFrom, kTo, source))
            numbers << r.number;
        return numbers.join(u' ');
    };
    const auto returned = [this] {
        QStringList numbers;
        for (const ReturnedChequeRow& r : ReturnedCheques(connection(), kFrom, kTo))
            numbers << r.number;
        return numbers.join(u' ');
    };
    // The reports run while this table is being built, before the first comparison. The receipts
    // with an empty source expect no row: a blank source does not mean every source.
    const struct
    {
        const char* report;
        QString rows;
        const char* expected;
    } cases[] = {
        // By user, then by date: ANA's receipt of the 5th before her 6th's.
        {"Cuadre de Caja RC", receipts("RC"), "000003 000002 000001"},
        {"Cuadre de Caja R'", receipts("R'"), "000005"},
        {"Cuadre de Caja sin fuente", receipts(""), ""},
        // By payment means: CH, EF, PF.
        {"Efectos Recibidos RC", numbersOf(ReceivedInstruments(connection(), kFrom, kTo, "RC", false)), "501 - 500"},
        {"Efectos Recibidos R'", numbersOf(ReceivedInstruments(connection(), kFrom, kTo, "R'", false)), "502"},
        {"Posfechados Recibidos", numbersOf(ReceivedInstruments(connection(), kFrom, kTo, "RC", true)), "500"},
        {"Documentos Girados", numbersOf(DrawnCheques(connection(), kFrom, kTo, false)), "0001 0002 0003 0004"},
        {"Girados por Vencer", numbersOf(DrawnCheques(connection(), kFrom, kTo, true)), "0001"},
        // Instrument date in range, pending or returned; deposited ones out.
        {"Documentos a Depositar", numbersOf(InstrumentsToDeposit(connection(), kFrom, kTo)), "503 500"},
        {"Documentos Devueltos", returned(), "778 777"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rows, QLatin1String(c.expected)) << c.report;
}

TEST_P(TreasuryReportsData, CashReceiptFiguresAndInstrumentDescriptions)
{
    const QList<CashReceiptRow> receipts = CashReceiptsOf(connection(), kFrom, kTo, "RC");
    // Fatal, because the lines below index the list; LUIS's receipt is the third by user.
    ASSERT_EQ(receipts.size(), 3);
    const CashReceiptRow& r = receipts[2];
    EXPECT_EQ(r.user, "LUIS");
    EXPECT_DOUBLE_EQ(r.portfolio, 900);
    EXPECT_DOUBLE_EQ(r.otherDebits, 50);
    EXPECT_DOUBLE_EQ(r.otherCredits, 100);
    EXPECT_DOUBLE_EQ(r.net(), 950);

    const QList<InstrumentRow> received = ReceivedInstruments(connection(), kFrom, kTo, "RC", true);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].bank, "BANCO SUR");
    EXPECT_EQ(received[0].place, "BOGOTA");
    EXPECT_EQ(received[0].account, "0012345678");
    EXPECT_EQ(received[0].meansName, "POSFECHADO");

    const QList<InstrumentRow> drawn = DrawnCheques(connection(), kFrom, kTo, false);
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_EQ(drawn[0].bank, "BANCO DEL ") << "the bank's name cut to ten characters";
    EXPECT_EQ(drawn[2].bank, "BANCO DEL ");

    const QList<ReturnedChequeRow> returned = ReturnedCheques(connection(), kFrom, kTo);
    ASSERT_EQ(returned.size(), 2);
    EXPECT_EQ(returned[0].detail, "BANCO PASTO 1");
    // The whole text is cut to 32 characters, which leaves eight of the account's sixteen digits.
    EXPECT_EQ(returned[1].detail, "BANCO DE OCCIDENTE CALI 01234567");
}

TEST_P(TreasuryReportsData, CashFlowOfTheMonthByParentAccount)
{
    const CashFlow march = CashFlowOf(connection(), 3);
    ASSERT_EQ(march.income.size(), 1);
    EXPECT_EQ(march.income[0].account, "4135");
    EXPECT_EQ(march.income[0].name, "COMERCIO");
    EXPECT_DOUBLE_EQ(march.income[0].amount, 5000000) << "origins 09 and 20 only, of March only";
    ASSERT_EQ(march.expense.size(), 1) << "cash and a nil balance are left out";
    EXPECT_EQ(march.expense[0].account, "5105");
    EXPECT_DOUBLE_EQ(march.expense[0].amount, -7000000);
    EXPECT_DOUBLE_EQ(march.totalIncome, 5000000);
    // The total is positive while the expense row keeps its sign, debits counting as negative: 0 -
    // 7000000.
    EXPECT_DOUBLE_EQ(march.totalExpense, 7000000);
    EXPECT_DOUBLE_EQ(march.flow(), 2000000);

    const CashFlow february = CashFlowOf(connection(), 2);
    ASSERT_EQ(february.income.size(), 1);
    EXPECT_DOUBLE_EQ(february.income[0].amount, 888);
    // A month without movements gives an empty list rather than rows of zero.
    EXPECT_TRUE(CashFlowOf(connection(), 5).income.isEmpty());
}

// Plain texts without a store, hence no engine parameter. D reads differently on the two sides:
// undefined for a drawn cheque, returned for one to deposit. A blank state also gets a text.
TEST(TreasuryStateTexts, EveryStateHasItsText)
{
    const struct
    {
        const char* state;
        const char* drawn;
        const char* deposit;
    } cases[] = {{"A", "Anulado", "PARA DEPOSITAR"},
                 {"K", "Cobrado", "PARA DEPOSITAR"},
                 {"P", "Por Cobrar", "PARA DEPOSITAR"},
                 {"D", "Indefinido", "DEVUELTO"},
                 {"", "Indefinido", "PARA DEPOSITAR"}};
    for (const auto& c : cases) {
        EXPECT_EQ(DrawnChequeStateText(QLatin1String(c.state)), QLatin1String(c.drawn)) << c.state;
        EXPECT_EQ(DepositStateText(QLatin1String(c.state)), QLatin1String(c.deposit)) << c.state;
    }
}

// Supplies the engines; without it the TEST_P cases above would have no parameter to run with.
ZAV_INSTANTIATE_ENGINE_SUITE(TreasuryReportsData);

} // namespace treasury_reports_test
