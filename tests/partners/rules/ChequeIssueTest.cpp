// Drawing a cheque on a real company-year: the checks in their order (which
// stop, which go on), the number after the last issued, the cheque row and
// its credit line in the states a payment voucher draws them in, the end of
// the book and a number already drawn refused, a failed credit line leaving
// nothing behind, and two processes drawing on one bank at once.
#include "partners/rules/ChequeIssue.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace cheque_issue_test {

using namespace zav;
using ChequeIssue::Finding;
using ChequeIssue::IssueError;

// The bank row with its counter, the cheque rows and the voucher lines. The fixture and the
// two-process test both build their store from this list, so a table that issuing comes to need
// has to be added only here.
QString chequeTables()
{
    return test::companyTables({"TBLPARBN", "TBLKONCG", "TBLKONTR"});
}

// Banks 01 (book 1..2000, 1233 issued), 02 (book 1..10, spent) and 03
// (without cheque book).
void addBanks(test::TempStore& ts)
{
    // Bank 01 leaves room for the two-process test: 200 cheques after 1233 end at 1433, below the
    // book's 2000. CTA_KON and CTA_POSF differ on each bank, so a line credited to the wrong one
    // of them shows.
    ts.insertRows(QStringLiteral("TBLPARBN"),
                  {QStringLiteral("CDGOBAN"), QStringLiteral("NOMBBAN"), QStringLiteral("CTA_KON"),
                   QStringLiteral("CTA_POSF"), QStringLiteral("CHEQUERA"), QStringLiteral("CHECK_INI"),
                   QStringLiteral("CHECK_FIN"), QStringLiteral("ULT_CHECK")},
                  {{QStringLiteral("01"), QStringLiteral("BANCO UNO"), QStringLiteral("111005"),
                    QStringLiteral("111095"), true, 1, 2000, 1233},
                   {QStringLiteral("02"), QStringLiteral("BANCO DOS"), QStringLiteral("111010"),
                    QStringLiteral("111096"), true, 1, 10, 10},
                   {QStringLiteral("03"), QStringLiteral("BANCO TRES"), QStringLiteral("111015"),
                    QStringLiteral("111097"), false, 0, 0, 0}});
}

// The cheque date (15 March) and the voucher date (14 March) differ on purpose, so that a swap of
// the two in the stored row is caught. Tests change the bank and the value here and set postDated
// themselves.
ChequeIssue::Request request(const char* bank, double value = 500000)
{
    ChequeIssue::Request r;
    r.bank = QLatin1String(bank);
    r.date = QDate(2024, 3, 15);
    r.beneficiary = QStringLiteral("ALFA LTDA");
    r.value = value;
    r.source = QStringLiteral("CE");
    r.prefix = QStringLiteral("01");
    r.number = QStringLiteral("000007");
    r.voucherDate = QDate(2024, 3, 14);
    r.supplier = QStringLiteral("P001");
    r.user = QStringLiteral("ANA");
    return r;
}

// The voucher's credit line, as a caller's line save writes it.
void writeLine(data::Table& lines, const ChequeIssue::Issued& issued)
{
    // The new row must end in post or cancel, because the fixture's table object is used again for
    // later cheques. The exception is passed on so that IssueCheque learns the line failed and can
    // undo the cheque.
    lines.append();
    try {
        lines.fieldByName(QStringLiteral("FNTEMVK"))->setAsString(QStringLiteral("CE"));
        lines.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(issued.account);
        lines.fieldByName(QStringLiteral("DESCMVK"))->setAsString(issued.description);
        lines.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(issued.value);
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

// Joins the findings in the order given, so one string comparison checks the messages, their order
// and which of them stop. No findings give an empty string, the expected text of a cheque that
// passes.
std::string texts(const QList<Finding>& findings)
{
    QStringList out;
    for (const Finding& f : findings)
        out << f.message + (f.stops ? QStringLiteral(" (stop)") : QString());
    return out.join(u'|').toStdString();
}

// Each test gets a fresh store with the three banks, as gtest builds a new fixture object per
// test. Counter changes made by one test therefore do not reach the next.
class ChequeIssueData : public ::testing::Test
{
protected:
    ChequeIssueData() : ts(chequeTables())
    {
        addBanks(ts);
        lines = ts.openTable(QStringLiteral("TBLKONTR"));
    }

    // Supplies the credit line writer through the callback, so the cheque row, the counter and the
    // line all come from one IssueCheque call.
    ChequeIssue::Issued issue(const ChequeIssue::Request& r)
    {
        return ChequeIssue::IssueCheque(ts.connection(), r,
                                        [this](const ChequeIssue::Issued& i) { writeLine(*lines, i); });
    }
    // Reads the first row straight from the store, not through the open table object. Doubles are
    // printed without decimals, so 500000.0 compares as "500000"; a query without rows gives an
    // empty string.
    std::string row(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList columns;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                columns << (q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble(), 'f', 0)
                                                                     : q.value(i).toString());
        return columns.join(u'|').toStdString();
    }
    std::string lastIssued(const char* bank)
    {
        return row(QStringLiteral("SELECT ULT_CHECK FROM TBLPARBN WHERE CDGOBAN = ?"), {QLatin1String(bank)});
    }
    int count(const char* table) { return std::stoi(row(QStringLiteral("SELECT COUNT(*) FROM ") + table)); }

    // Declared before lines, since members are destroyed in reverse order: the table object goes
    // first, while the store it was opened from still exists.
    test::TempStore ts;
    std::unique_ptr<data::Table> lines;
};

TEST_F(ChequeIssueData, ChecksRunInTheirOrderAndOnlySomeStop)
{
    // Cheque 11 is the number after bank 02's last one, 10, so that bank is both out of cheques
    // and facing a number already drawn. One request can then show both findings.
    ts.insertRows(QStringLiteral("TBLKONCG"),
                  {QStringLiteral("NUMCHECK"), QStringLiteral("BANCOECK"), QStringLiteral("TIPOCHECK")},
                  {{QStringLiteral("11"), QStringLiteral("02"), QStringLiteral("C")}});
    auto with = [](const char* bank, bool validDate, const char* beneficiary) {
        ChequeIssue::Request r = request(bank);
        if (!validDate)
            r.date = QDate();
        r.beneficiary = QLatin1String(beneficiary);
        return r;
    };
    // A stopping finding is the last one in its list, while the others accumulate. Bank 07 is not
    // among the rows of addBanks and gives the same finding as no bank at all. The two-space
    // beneficiary shows that blanks count as missing.
    const struct
    {
        ChequeIssue::Request request;
        const char* expected;
    } cases[] = {
        {with("", false, ""), "Debe Seleccionar el Banco (stop)"},
        {with("07", true, "ALFA"), "Debe Seleccionar el Banco (stop)"},
        // The missing beneficiary stops before the spent book is looked at.
        {with("02", false, "  "), "Fecha incorrecta|Debe Digitar el nombre del beneficiario (stop)"},
        {with("02", false, "ALFA"), "Fecha incorrecta|Chequera Agotada|Cheque número 11 ya ha sido girado"},
        {with("02", true, "ALFA"), "Chequera Agotada|Cheque número 11 ya ha sido girado"},
        {with("01", true, "ALFA"), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(ChequeIssue::ValidateCheque(ts.connection(), c.request)), c.expected)
            << c.request.bank.toStdString();
    // 1233 + 1: the checks above and this query only read the counter, they do not use up a
    // number. Without a bank there is no number to offer, hence the empty string.
    EXPECT_EQ(ChequeIssue::NextChequeNumber(ts.connection(), QStringLiteral("01")), QStringLiteral("1234"));
    EXPECT_EQ(ChequeIssue::NextChequeNumber(ts.connection(), QString()), QString());
}

TEST_F(ChequeIssueData, ChequesAreNumberedAfterTheLastIssuedInTheirStates)
{
    // The cases share one store and build on each other, so their order matters: 1235 is expected
    // only because 1234 was drawn before it. The account follows postDated alone, while a value of
    // zero overrides the post-dated state, giving A with account 111095.
    const struct
    {
        bool postDated;
        double value;
        const char* number;
        const char* state;
        const char* account;
    } cases[] = {
        {false, 500000, "1234", "K", "111005"},
        {true, 250000, "1235", "P", "111095"},
        {true, 0, "1236", "A", "111095"}, // a cheque consumed as annulled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        ChequeIssue::Request r = request("01", c.value);
        r.postDated = c.postDated;
        const ChequeIssue::Issued issued = issue(r);
        EXPECT_EQ(issued.number, QLatin1String(c.number));
        EXPECT_EQ(issued.state, QLatin1String(c.state));
        // The description is the number, a space and the beneficiary. It is unique per case, which
        // lets the query on TBLKONTR below find the line by it.
        EXPECT_EQ(issued.description, QLatin1String(c.number) + QStringLiteral(" ALFA LTDA"));
        // FECCHECK must hold the cheque date and FECHDCT the voucher date, 2024-03-15 and
        // 2024-03-14 here. The number alone identifies the row because this test draws on bank 01
        // only.
        EXPECT_EQ(row(QStringLiteral("SELECT FECCHECK, BENCHECK, VALCHECK, BANCOECK, FNTEMVK, PREFMVK, CBTEMVK, "
                                     "FECHDCT, CLPRDCT, TIPOCHECK, ESTDDCT, USERCHK FROM TBLKONCG WHERE NUMCHECK = ?"),
                      {QLatin1String(c.number)}),
                  QStringLiteral("2024-03-15|ALFA LTDA|%1|01|CE|01|000007|2024-03-14|P001|C|%2|ANA")
                      .arg(c.value, 0, 'f', 0)
                      .arg(QLatin1String(c.state))
                      .toStdString());
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRCRMVK FROM TBLKONTR WHERE DESCMVK = ?"), {issued.description}),
                  QStringLiteral("%1|%2").arg(QLatin1String(c.account)).arg(c.value, 0, 'f', 0).toStdString());
        EXPECT_EQ(lastIssued("01"), c.number);
    }
    EXPECT_EQ(row(QStringLiteral("SELECT DESCMVK FROM TBLKONTR")), "1234 ALFA LTDA");
}

TEST_F(ChequeIssueData, LastChequeOfTheBookIsIssuedAndTheNextRefused)
{
    // One cheque is left: 1999 + 1 = 2000 equals CHECK_FIN, which shows that the end of the book
    // is itself a valid number.
    ts.store()->execute(QStringLiteral("UPDATE TBLPARBN SET ULT_CHECK = 1999 WHERE CDGOBAN = '01'"));
    EXPECT_EQ(issue(request("01")).number, QStringLiteral("2000"));
    try {
        issue(request("01"));
        ADD_FAILURE() << "a spent book drew a cheque";
    } catch (const IssueError& e) {
        // ValidateCheque reports the spent book without stopping, but IssueCheque refuses to draw
        // on it. The same finding is thus a warning before the issue and a refusal during it.
        EXPECT_EQ(e.step(), IssueError::Step::Refused);
        EXPECT_EQ(e.message(), QStringLiteral("Chequera Agotada"));
    }
    // Still 2000, with one cheque and one line: the refused call neither moved the counter nor
    // stored a row.
    EXPECT_EQ(lastIssued("01"), "2000");
    EXPECT_EQ(count("TBLKONCG"), 1);
    EXPECT_EQ(count("TBLKONTR"), 1);
}

TEST_F(ChequeIssueData, NumberAlreadyDrawnOnTheBankIsRefused)
{
    // A received instrument and another bank's cheque with the number do not
    // count; a cheque of this bank does.
    ts.insertRows(QStringLiteral("TBLKONCG"),
                  {QStringLiteral("NUMCHECK"), QStringLiteral("BANCOECK"), QStringLiteral("TIPOCHECK")},
                  {{QStringLiteral("1234"), QStringLiteral("01"), QStringLiteral("R")},
                   {QStringLiteral("1234"), QStringLiteral("02"), QStringLiteral("C")}});
    EXPECT_EQ(issue(request("01")).number, QStringLiteral("1234"));
    // Puts the counter back so that the next number is 1234 again, this time already drawn on bank
    // 01 by the issue above.
    ts.store()->execute(QStringLiteral("UPDATE TBLPARBN SET ULT_CHECK = 1233 WHERE CDGOBAN = '01'"));
    try {
        issue(request("01"));
        ADD_FAILURE() << "a number drawn twice";
    } catch (const IssueError& e) {
        EXPECT_EQ(e.step(), IssueError::Step::Refused);
        EXPECT_EQ(e.message(), QStringLiteral("Cheque número 1234 ya ha sido girado"));
    }
    EXPECT_EQ(lastIssued("01"), "1233");
    // The two rows inserted at the start plus the one cheque issued; the refused call added none.
    EXPECT_EQ(count("TBLKONCG"), 3);
}

TEST_F(ChequeIssueData, FailedCreditLineLeavesNoChequeAndTheCounterAsItWas)
{
    try {
        // The line is posted before the exception is thrown, so the test covers undoing a line
        // already written, not just one that never reached the table.
        ChequeIssue::IssueCheque(ts.connection(), request("01"), [this](const ChequeIssue::Issued& i) {
            writeLine(*lines, i);
            throw data::DataError(QStringLiteral("La cuenta 111005 no admite movimientos"));
        });
        ADD_FAILURE() << "the failed line was not reported";
    } catch (const IssueError& e) {
        // Step::Line tells a failure of the caller's writer from a refusal by the checks, and the
        // writer's own message comes through unchanged.
        EXPECT_EQ(e.step(), IssueError::Step::Line);
        EXPECT_EQ(e.message(), QStringLiteral("La cuenta 111005 no admite movimientos"));
    }
    EXPECT_EQ(count("TBLKONCG"), 0);
    EXPECT_EQ(count("TBLKONTR"), 0);
    EXPECT_EQ(lastIssued("01"), "1233");
    // The next try draws the same number.
    EXPECT_EQ(issue(request("01")).number, QStringLiteral("1234"));
}

// --- Two processes drawing on one bank -----------------------------------------

constexpr int kChequesPerPeer = 100;
// The parent hands the store's folder and engine to its children in these variables. Both sides
// use the same constants, so the names cannot drift apart.
const char* const kFolderVariable = "ZAV_CHEQUE_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_CHEQUE_PEER_ENGINE";

// Run only as a child of the test below: draws its cheques on bank 01, each
// with its credit line.
TEST(ChequeIssueConcurrencyTest, DISABLED_PeerDrawsItsCheques)
{
    // The DISABLED_ prefix keeps this out of ordinary runs. If someone runs disabled tests by
    // hand, the missing folder makes it skip instead of drawing on an arbitrary store.
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // Chosen before the connection is opened, so that the child works on the same engine as the
    // parent's store.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection connection;
    connection.setConnectPath(folder);
    data::Table lines(&connection);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    for (int i = 0; i < kChequesPerPeer; ++i)
        ChequeIssue::IssueCheque(connection, request("01"),
                                 [&](const ChequeIssue::Issued& issued) { writeLine(lines, issued); });
}

// Separate from the suite of the child test, which is a plain TEST: the engine reaches the child
// through the environment, not as a test parameter.
class ChequeIssueConcurrency : public test::StoreEngineTest
{
};

TEST_P(ChequeIssueConcurrency, TwoProcessesDrawingOnOneBankGetDistinctConsecutiveNumbers)
{
    // The store and its banks must be complete before the children start, since they only open
    // what is there.
    test::TempStore store(engine(), chequeTables());
    addBanks(store);

    // The child is named by text, so renaming that test means changing this string too. The index
    // is ignored: both children get the same folder, which is what makes them compete for one
    // counter.
    test::RunPeerCopies(QStringLiteral("ChequeIssueConcurrencyTest.DISABLED_PeerDrawsItsCheques"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), store.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });

    auto cheques = store.openTable(QStringLiteral("TBLKONCG"));
    QList<int> numbers;
    for (cheques->first(); !cheques->eof(); cheques->next())
        numbers << cheques->fieldByName(QStringLiteral("NUMCHECK"))->asString().toInt();
    // The rows may come in any mix of the two processes' cheques. Once sorted, a duplicate or a
    // gap makes the list differ from 1234 to 1433.
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1234; n < 1234 + 2 * kChequesPerPeer; ++n)
        expected << n;
    EXPECT_EQ(numbers, expected);
    auto lines = store.openTable(QStringLiteral("TBLKONTR"));
    EXPECT_EQ(lines->recordCount(), 2 * kChequesPerPeer);
    auto banks = store.openTable(QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"));
    ASSERT_TRUE(banks->findKey({QStringLiteral("01")}));
    // 1233 + 200 = 1433. A lost update of the counter would leave it lower, even if the cheque
    // rows looked right.
    EXPECT_EQ(banks->fieldByName(QStringLiteral("ULT_CHECK"))->asFloat(), 1233 + 2 * kChequesPerPeer);
}

// Gives the parameterised suite its engines; the TEST_P above has nothing to run on without it.
ZAV_INSTANTIATE_ENGINE_SUITE(ChequeIssueConcurrency);

} // namespace cheque_issue_test
