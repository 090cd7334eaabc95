// The bank vouchers' rules on a real company-year: the fixed-position texts
// read column by column, the returned-cheque row, the states every voucher
// moves an instrument through and back, a state moved meanwhile refusing the
// change, the instrument a line names among look-alikes, the sales
// representative of the one document a return opens, the pair numbers of a
// document, and two processes depositing one instrument.
#include "partners/rules/BankVouchers.h"

#include "frame/posting/LinePairs.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/RowsText.h"
#include "support/StoreEngineTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace bank_vouchers_test {

using namespace zav;
using namespace zav::BankVouchers;

// Shared by the single-process fixture and the two suites that run per engine, so a table needed
// by a new test is added here once.
QString bankTables()
{
    return test::companyTables({"TBLKONCG", "TBLKONTR", "TBLCLIRC", "TBLCLIFC"});
}

// The order is a contract: received() returns its values in it and instrument() reads them back by
// index. A field added or moved here must be moved in both, as well as in the tests that overwrite
// a value by position, such as drawn[4] for the means or drawn[11] for the type.
const QStringList kInstrumentFields{
    QStringLiteral("NUMCHECK"), QStringLiteral("FECCHECK"), QStringLiteral("BENCHECK"), QStringLiteral("VALCHECK"),
    QStringLiteral("BANCOECK"), QStringLiteral("FNTEMVK"),  QStringLiteral("PREFMVK"),  QStringLiteral("CBTEMVK"),
    QStringLiteral("FECHDCT"),  QStringLiteral("CLPRDCT"),  QStringLiteral("ESTDDCT"),  QStringLiteral("TIPOCHECK")};

// A received cheque of customer C001 recorded by receipt RC-03 000017.
QVariantList received(const char* number, double value, const char* state, const char* customer = "C001")
{
    // The third value is the drawer text in fixed columns: the bank from column 1, the place from
    // 12 and the account from 23. The blanks between them are significant, because
    // ReturnedChequeOf is expected to cut the text at those columns.
    return {QLatin1String(number),
            QDate(2006, 3, 2),
            QStringLiteral("BANCO SUR  BOGOTA     0012345678"),
            value,
            QStringLiteral("CH"),
            QStringLiteral("RC"),
            QStringLiteral("03"),
            QStringLiteral("000017"),
            QDate(2006, 3, 3),
            QLatin1String(customer),
            QLatin1String(state),
            QStringLiteral("R")};
}

// Builds the struct straight from a row of received(), so the text rules can be tested without a
// store and a stored row and its Instrument come from the same values.
Instrument instrument(const QVariantList& row)
{
    Instrument i;
    i.number = row[0].toString();
    i.date = row[1].toDate();
    i.drawer = row[2].toString();
    i.value = row[3].toDouble();
    i.means = row[4].toString();
    i.source = row[5].toString();
    i.prefix = row[6].toString();
    i.voucher = row[7].toString();
    i.voucherDate = row[8].toDate();
    i.party = row[9].toString();
    i.state = row[10].toString();
    i.type = row[11].toString();
    return i;
}

TEST(BankVoucherTexts, ReferencesHoldEachPartInItsColumns)
{
    const Instrument cheque = instrument(received("778", 45300.5, "P"));
    Instrument drawn = cheque;
    drawn.means = QStringLiteral("02");
    drawn.number = QStringLiteral("0001234");
    // Longer than the 22 columns a drawn cheque leaves for the name, so that the cut is exercised.
    drawn.drawer = QStringLiteral("PROVEEDOR UNO LIMITADA Y CIA");
    // The number fills seven columns, padded with blanks on the right, but its place varies.
    // InstrumentReference puts it last, after the drawer, while DepositReference puts it right
    // after the means. The receipt text carries the voucher's date, 3 March, and not the cheque's,
    // 2 March.
    struct Case
    {
        QString text;
        const char* expected;
    } cases[] = {
        //            1234567890123456789012345678901234
        {InstrumentReference(cheque), "CH BANCO SUR  BOGOTA     778    "},
        {ReceiptReference(cheque), "RC 03 000017 2006.03.03 778    "},
        {DepositReference(cheque), "CH 778     BANCO SUR  BOGOTA    "},
        {DrawnChequeReference(drawn), "02 PROVEEDOR UNO LIMITADA0001234"},
        {ReturnReference(QStringLiteral("DV"), QStringLiteral("03"), QStringLiteral("000002"), QDate(2006, 3, 20),
                         QStringLiteral("778")),
         "DV 03 000002 2006.03.20 778    "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
    // The trailing blanks are part of the text: 3 columns for the means, 22 for the drawer and 7
    // for the number make 32.
    EXPECT_EQ(InstrumentReference(cheque).size(), 32);
    EXPECT_EQ(DepositReference(cheque).size(), 32);
    // The name is cut after LIMITADA, its 22nd character, and the number follows with no blank
    // between. It can be read back only by position, from offset 25.
    EXPECT_EQ(DrawnChequeReference(drawn).mid(25, 7).toStdString(), "0001234");
}

TEST(BankVoucherTexts, ReturnedChequeTakesTheDrawerBlocksAtOneTwelveAndTwentyThree)
{
    // The cheque supplies the customer, drawer, value and its own number; the representative, the
    // return voucher, its date and the user come from the caller.
    const ReturnedCheque r =
        ReturnedChequeOf(instrument(received("778", 80000, "C")), QStringLiteral("V1"), QStringLiteral("DV"),
                         QStringLiteral("03"), QStringLiteral("000002"), QDate(2006, 3, 20), QStringLiteral("ANA"));
    EXPECT_EQ(r.customer.toStdString(), "C001");
    EXPECT_EQ(r.salesRep.toStdString(), "V1");
    EXPECT_EQ(QString(r.source + r.prefix + r.number).toStdString(), "DV03000002");
    EXPECT_EQ(r.chequeNumber.toStdString(), "778");
    // The padding of each block is removed: columns 1 to 11 hold the bank's nine characters and
    // two blanks, and only the nine remain.
    EXPECT_EQ(r.bank.toStdString(), "BANCO SUR");
    EXPECT_EQ(r.place.toStdString(), "BOGOTA");
    EXPECT_EQ(r.account.toStdString(), "0012345678");
    EXPECT_EQ(r.returnDate, QDate(2006, 3, 20));
    // The date written on the cheque, not the 3 March of the receipt that recorded it.
    EXPECT_EQ(r.chequeDate, QDate(2006, 3, 2));
    EXPECT_EQ(r.value, 80000);
    EXPECT_EQ(r.user.toStdString(), "ANA");
}

// Holds a store with the voucher tables and one open table on the instruments. Changes go through
// that table's current row, while results are read back with SQL, so an assertion sees what was
// stored and not what the table object still holds.
class BankVoucherData : public ::testing::Test
{
protected:
    BankVoucherData() : ts(bankTables()) { instruments = ts.openTable(QStringLiteral("TBLKONCG")); }

    std::string cell(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0).toString().toStdString() : std::string("<none>");
    }
    // State and bank in one text, such as "C/01". A bank never set is NULL, and joining NULL would
    // make the whole text NULL, hence the COALESCE.
    std::string stateOf(const char* number)
    {
        return cell(QStringLiteral("SELECT ESTDDCT || '/' || COALESCE(CDGOBAN, '') FROM TBLKONCG WHERE NUMCHECK = ?"),
                    {QLatin1String(number)});
    }
    // One state change in its own unit, as a line save runs it.
    void change(const QStringList& from, const QString& to, const QString& bank)
    {
        // The change applies to the row the table stands on, so a test must locate the instrument
        // first. A StateRefused thrown inside the unit passes through to the caller.
        const qint64 row = instruments->bookmark();
        data::UnitOfWork::run(*ts.store(), [&] { ChangeInstrumentState(ts.connection(), row, from, to, bank); });
    }

    // Must outlive the table below, which is opened on it; members are destroyed in reverse order.
    test::TempStore ts;
    std::unique_ptr<data::Table> instruments;
};

TEST_F(BankVoucherData, EveryVoucherMovesItsInstrumentAndBackFromTheStatesItOffers)
{
    QVariantList drawn = received("0001234", 2500000, "P", "P001");
    drawn[4] = QStringLiteral("02");
    drawn[11] = QStringLiteral("C");
    ts.insertRows(QStringLiteral("TBLKONCG"), kInstrumentFields,
                  {received("150", 150000, "P"), received("151", 90000, "D"), drawn});
    // A deposit accepts a cheque that is pending or one that came back, so both 150 and 151 can
    // start from this list.
    const QStringList depositFrom{kPending, kReturned};
    // The steps build on each other and can't be reordered: cheque 150 goes P, C, D, C and back to
    // P, each step starting from the state the one before it left. An empty bank means the stored
    // one is kept, which is why the return still shows 01.
    struct Step
    {
        const char* number;
        QStringList from;
        QString to;
        const char* bank;
        const char* expected;
    } steps[] = {
        {"150", depositFrom, kDeposited, "01", "C/01"},  // deposit
        {"151", depositFrom, kDeposited, "01", "C/01"},  // a returned cheque deposited again
        {"150", {kDeposited}, kReturned, "", "D/01"},    // return: the bank stays
        {"150", {kReturned}, kDeposited, "", "C/01"},    // the return's line deleted
        {"150", {kDeposited}, kPending, "01", "P/01"},   // the deposit's line deleted
        {"0001234", depositFrom, kCashed, "02", "K/02"}, // post-dated cheque paid
        {"0001234", {kCashed}, kPending, "02", "P/02"},  // its line deleted
    };
    for (const Step& s : steps) {
        // Steps alternate between instruments, so the table is placed again before each change.
        ASSERT_TRUE(instruments->locate(QStringLiteral("NUMCHECK"), QLatin1String(s.number)));
        change(s.from, s.to, QLatin1String(s.bank));
        EXPECT_EQ(stateOf(s.number), s.expected) << s.number << " -> " << s.to.toStdString();
    }
}

TEST_F(BankVoucherData, StateMovedByAnotherUserRefusesTheChangeAndWritesNothing)
{
    ts.insertRows(QStringLiteral("TBLKONCG"), kInstrumentFields, {received("150", 150000, "P")});
    // Lists the cheque while it is still pending; the update below goes round this table.
    instruments->open();
    ASSERT_TRUE(instruments->locate(QStringLiteral("NUMCHECK"), QStringLiteral("150")));
    // Another process deposits it on bank 02 after this one listed it.
    ts.store()->execute(QStringLiteral("UPDATE TBLKONCG SET ESTDDCT = 'C', CDGOBAN = '02'"), {});
    try {
        // Pending and returned are the states accepted here, but the store now says C. The
        // decision has to rest on the stored row, not on the P that was listed.
        change({kPending, kReturned}, kDeposited, QStringLiteral("01"));
        ADD_FAILURE() << "the second deposit went through";
    } catch (const StateRefused& e) {
        // The user is told which instrument was refused, by its means and number.
        EXPECT_TRUE(e.message().contains(QStringLiteral("CH 150"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("otro usuario")));
    }
    // Bank 02 and not 01: the refused change left the other deposit as it was.
    EXPECT_EQ(stateOf("150"), "C/02");
}

TEST_F(BankVoucherData, LineFindsItsOwnInstrumentAmongLookAlikes)
{
    // Same means, number and value for two customers: only the state tells
    // which one the voucher moved; another value never matches.
    ts.insertRows(
        QStringLiteral("TBLKONCG"), kInstrumentFields,
        {received("100", 100, "P", "C001"), received("100", 100, "C", "C002"), received("100", 250, "C", "C003")});
    // The text holds neither customer, value nor state, so all three rows would produce this same
    // line. Value, type and state have to be given apart to tell them apart.
    const QString line = InstrumentReference(instrument(received("100", 100, "C")));
    // Two rows have the value 100; C001 is pending, so only C002 fits the deposited state.
    ASSERT_TRUE(LocateInstrument(*instruments, line, 100, NumberAt::End, kReceived, {kDeposited}));
    EXPECT_EQ(instruments->fieldByName(QStringLiteral("CLPRDCT"))->asString().toStdString(), "C002");
    // Same text and state as before, and the value alone leads to C003.
    ASSERT_TRUE(LocateInstrument(*instruments, line, 250, NumberAt::End, kReceived, {kDeposited}));
    EXPECT_EQ(instruments->fieldByName(QStringLiteral("CLPRDCT"))->asString().toStdString(), "C003");
    // The rows were all received, so asking for a drawn instrument finds none even though text,
    // value and state fit.
    EXPECT_FALSE(LocateInstrument(*instruments, line, 100, NumberAt::End, kDrawn, {kDeposited}));
    EXPECT_FALSE(LocateInstrument(*instruments, line, 300, NumberAt::End, kReceived, {kDeposited}));
    const QString deposit = DepositReference(instrument(received("100", 100, "C")));
    // A deposit text has the number right after the means. The caller has to say which layout the
    // line uses, or the wrong columns would be read as the number.
    ASSERT_TRUE(LocateInstrument(*instruments, deposit, 100, NumberAt::AfterMeans, kReceived, {kPending}));
    EXPECT_EQ(instruments->fieldByName(QStringLiteral("CLPRDCT"))->asString().toStdString(), "C001");
}

TEST_F(BankVoucherData, SalesRepGoesOnlyOnTheDocumentTheReturnOpened)
{
    const QStringList fields{QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("PREFMFC"),
                             QStringLiteral("NUDOMFC"), QStringLiteral("ORPRMFC"), QStringLiteral("ORDCMFC"),
                             QStringLiteral("VENDMFC")};
    // The second and third rows each differ from the first in one part of the key, the source or
    // the customer. A condition left out of the update would overwrite V9 or V8.
    ts.insertRows(QStringLiteral("TBLCLIFC"), fields,
                  {{"C001", "DV", "03", "000002", "03", "000002", ""},     // opened by the return
                   {"C001", "FV", "03", "000002", "03", "000002", "V9"},   // another source, same prefix and number
                   {"C002", "DV", "03", "000002", "03", "000002", "V8"}}); // another customer
    // The result is the number of documents changed, which has to be one.
    EXPECT_EQ(SetReturnDocumentSalesRep(ts.connection(), QStringLiteral("DV"), QStringLiteral("03"),
                                        QStringLiteral("000002"), QStringLiteral("C001"), QStringLiteral("V1")),
              1);
    EXPECT_EQ(test::RowsText(*ts.store(), QStringLiteral("SELECT CDGOCLI, TIDOMFC, VENDMFC FROM TBLCLIFC "
                                                         "ORDER BY CDGOCLI, TIDOMFC"),
                             {}, QString()),
              QStringLiteral("C001DVV1,C001FVV9,C002DVV8"));
}

TEST_F(BankVoucherData, ReturnedChequeRowIsDeletedByItsLineAndInstrument)
{
    auto returned = ts.openTable(QStringLiteral("TBLCLIRC"));
    const Instrument cheque = instrument(received("778", 80000, "D"));
    // One cheque returned by two vouchers. The rows differ only in the voucher's number, so the
    // cheque alone is not enough to pick the one to delete.
    for (const char* number : {"000002", "000003"}) {
        returned->append();
        FillReturnedCheque(*returned,
                           ReturnedChequeOf(cheque, QStringLiteral("V1"), QStringLiteral("DV"), QStringLiteral("03"),
                                            QLatin1String(number), QDate(2006, 3, 20), QStringLiteral("ANA")));
        returned->post();
    }
    // The query has no order, which does no harm here: both rows carry the same three drawer
    // blocks.
    EXPECT_EQ(cell(QStringLiteral("SELECT CTGIMCH || '|' || PZGIMCH || '|' || CBGIMCH FROM TBLCLIRC")),
              "0012345678|BOGOTA|BANCO SUR");
    EXPECT_TRUE(DeleteReturnedCheque(ts.connection(), QStringLiteral("DV"), QStringLiteral("03"),
                                     QStringLiteral("000003"), cheque));
    // No row has this voucher number, so the answer is false and nothing is deleted, although the
    // cheque itself matches.
    EXPECT_FALSE(DeleteReturnedCheque(ts.connection(), QStringLiteral("DV"), QStringLiteral("03"),
                                      QStringLiteral("000009"), cheque));
    EXPECT_EQ(test::RowsText(*ts.store(), QStringLiteral("SELECT CBORMCH FROM TBLCLIRC")), QStringLiteral("000002"));
}

TEST_F(BankVoucherData, PairNumbersFollowTheHighestOfTheDocument)
{
    // Only the number varies between calls; source CB and prefix 03 stay fixed, which lets the NC
    // row below act as another document.
    auto next = [this](const char* number) {
        return NextLinePairNumber(ts.connection(), QStringLiteral("CB"), QStringLiteral("03"), QLatin1String(number));
    };
    // A document without lines starts at 1.
    EXPECT_EQ(next("000001"), 1);
    ts.insertRows(
        QStringLiteral("TBLKONTR"),
        {QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"), QStringLiteral("NRRGMVK")},
        {{"CB", "03", "000001", 1},
         {"CB", "03", "000001", 1},
         {"CB", "03", "000001", 0},
         {"CB", "03", "000001", 3},
         {"CB", "03", "000002", 7},
         {"NC", "03", "000001", 9}});
    // The highest is 3, so the next is 4. Counting the four lines would give 5, and filling the
    // gap would give 2. The 9 belongs to source NC and is left out.
    EXPECT_EQ(next("000001"), 4);
    EXPECT_EQ(next("000002"), 8);
}

// --- Two processes --------------------------------------------------------------

const char* const kFolderVariable = "ZAV_DEPOSIT_PEER_FOLDER";
// The two variables are how the parent test tells its copies which store to open and on which
// engine.
const char* const kEngineVariable = "ZAV_DEPOSIT_PEER_ENGINE";

// One deposit as a line save runs it: the state under the lock, then the
// instrument's credit line, in one unit; a refusal writes nothing.
TEST(BankVoucherConcurrencyTest, DISABLED_PeerDepositsTheCheque)
{
    // Runs as a separate process started by the test below. The DISABLED_ prefix keeps it out of
    // normal runs, and without a folder it skips, so running disabled tests by hand does no harm.
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // Chosen before the connection is made, so that this process works on the same engine as its
    // parent.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection connection;
    connection.setConnectPath(folder);
    data::Table instruments(&connection);
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.open();
    data::Table lines(&connection);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    // Both processes have listed the cheque before either deposits it.
    ASSERT_TRUE(instruments.locate(QStringLiteral("NUMCHECK"), QStringLiteral("150")));
    // The state change comes first: if it is refused, the exception leaves the unit before the
    // credit line is appended. In the other order a line would already have been written when the
    // refusal came.
    try {
        data::UnitOfWork::run(*connection.store(), [&] {
            ChangeInstrumentState(connection, instruments.bookmark(), {kPending, kReturned}, kDeposited,
                                  QStringLiteral("01"));
            lines.append();
            lines.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("110510"));
            lines.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(150000);
            lines.post();
        });
        // Reached only once the unit has finished. The parent searches the output for these exact
        // words, so they must change together with its counts.
        std::puts("deposited");
    } catch (const StateRefused&) {
        // For the slower process a refusal is the expected outcome, so it is printed and not
        // reported as a failure. Any other exception is left to fail the test.
        std::puts("refused");
    }
}

class BankVoucherConcurrency : public test::StoreEngineTest
{
};

// Starts two copies of the peer test on one store and lets them compete for cheque 150. Which of
// them wins is left open; only the totals are checked.
TEST_P(BankVoucherConcurrency, TwoProcessesDepositingOneChequeCreditItOnce)
{
    test::TempStore store(engine(), bankTables());
    store.insertRows(QStringLiteral("TBLKONCG"), kInstrumentFields, {received("150", 150000, "P")});
    const QStringList outputs = test::RunPeerCopies(
        QStringLiteral("BankVoucherConcurrencyTest.DISABLED_PeerDepositsTheCheque"), 2,
        [&](int) -> QList<std::pair<QString, QString>> {
            return {{QLatin1String(kFolderVariable), store.path()},
                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
        },
        5 * 60 * 1000);
    int deposited = 0;
    int refused = 0;
    // A copy that crashed or skipped prints neither word, so it can't pass for a refusal: one of
    // the counts below would fall short.
    for (const QString& out : outputs) {
        deposited += out.contains(QStringLiteral("deposited")) ? 1 : 0;
        refused += out.contains(QStringLiteral("refused")) ? 1 : 0;
    }
    EXPECT_EQ(deposited, 1);
    EXPECT_EQ(refused, 1);
    // The copy that was refused must not have left a credit line behind.
    EXPECT_EQ(store.openTable(QStringLiteral("TBLKONTR"))->recordCount(), 1);
    auto cheques = store.openTable(QStringLiteral("TBLKONCG"));
    EXPECT_EQ(cheques->fieldByName(QStringLiteral("ESTDDCT"))->asString().toStdString(), "C");
}

// A TEST_P suite runs only through such an instantiation, which supplies the engines.
ZAV_INSTANTIATE_ENGINE_SUITE(BankVoucherConcurrency);

// What keeps a document from being deleted: an instrument it recorded, or
// moved, that a later voucher moved. The moving lines are found by their
// text and value, on either engine, among look-alikes.
class BankVoucherLaterMoves : public test::StoreEngineTest
{
};

TEST_P(BankVoucherLaterMoves, ALaterVoucherNamesItselfAndNothingElseDoes)
{
    // The story told by the rows: receipt RC-03-000017 records cheque 150, which is deposited by
    // CB 100001, returned by DV 100001 and deposited again by CB 100002. The refusals are then
    // asked for each voucher along that chain.
    test::TempStore store(engine(), bankTables());
    QVariantList drawn = received("0001234", 7000, "K", "P001");
    drawn[4] = QStringLiteral("02");
    drawn[5] = QStringLiteral("CE");
    drawn[11] = QStringLiteral("C");
    // Cash has no number and is already in state K. It belongs to the same receipt as cheque 150
    // and must not be the instrument named in the refusal.
    QVariantList cash = received("", 5000, "K");
    // The receipt's cheque 150 and its cash; another receipt's look-alike of
    // 150 (another drawer) and a drawn cheque cashed when issued.
    QVariantList lookAlike = received("150", 150000, "P", "C002");
    // Number and value equal those of the real cheque, so the drawer is the only part of the line
    // text that sets the two apart.
    lookAlike[2] = QStringLiteral("OTRO BANCO CALI       0099");
    lookAlike[7] = QStringLiteral("000018");
    store.insertRows(QStringLiteral("TBLKONCG"), kInstrumentFields,
                     {lookAlike, received("150", 150000, "C"), cash, drawn});
    const Instrument cheque = instrument(received("150", 150000, "C"));
    // Same contract as with the instruments: the lambda below returns its values in this order.
    const QStringList lineFields{QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
                                 QStringLiteral("DESCMVK"), QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"),
                                 QStringLiteral("ORITMVK"), QStringLiteral("NRRGMVK")};
    // Prefix 03 and pair number 1 are fixed, so the two lines of CB 100001 form one pair.
    auto line = [](const char* source, const char* number, const QString& text, double debit, double credit,
                   const char* origin) {
        return QVariantList{QLatin1String(source),
                            QStringLiteral("03"),
                            QLatin1String(number),
                            text,
                            debit,
                            credit,
                            QLatin1String(origin),
                            1.0};
    };
    // Deposited (with its offset line), returned, deposited again at the bank.
    store.insertRows(QStringLiteral("TBLKONTR"), lineFields,
                     {line("CB", "100001", InstrumentReference(cheque), 0, 150000, "19"),
                      line("CB", "100001", ReceiptReference(cheque), 150000, 0, "19"),
                      line("DV", "100001", InstrumentReference(cheque), 0, 150000, "29"),
                      line("CB", "100002", DepositReference(cheque), 0, 150000, "19")});
    data::Connection& c = store.connection();
    // %1 is what can't be deleted, the document or the line, %2 what happened to the instrument
    // and %3 the voucher to delete first.
    const QString kept = QStringLiteral("No puede borrar %1: el efecto CH 150 fue %2 en el comprobante %3. "
                                        "Borre primero ese comprobante.");
    struct Case
    {
        const char* what;
        QString refusal;
        QString expected;
    };
    // Wherever a refusal is expected it names CB-03-100002, the last move, even for the first
    // deposit, which the return followed directly. Vouchers are thus undone from the end of the
    // chain, and the last deposit itself is free. An offset line names the receipt and not an
    // instrument, so alone it holds nothing back. The 1 closing the pair's call is the pair
    // number; the 1 and 2 given to MovedAgainRefusal follow the order in which the lines were
    // inserted.
    const Case cases[] = {
        {"the receipt", RecordedInstrumentsRefusal(c, "RC", "03", "000017"),
         kept.arg(QStringLiteral("el documento"), QStringLiteral("consignado"), QStringLiteral("CB-03-100002"))},
        {"the look-alike's receipt", RecordedInstrumentsRefusal(c, "RC", "03", "000018"), {}},
        {"the payment voucher of a cheque cashed when issued", RecordedInstrumentsRefusal(c, "CE", "03", "000017"), {}},
        {"the first deposit", VoucherMovedAgainRefusal(c, "CB", "03", "100001", NumberAt::End, kReceived),
         kept.arg(QStringLiteral("el documento"), QStringLiteral("consignado"), QStringLiteral("CB-03-100002"))},
        {"its pair of lines", VoucherMovedAgainRefusal(c, "CB", "03", "100001", NumberAt::End, kReceived, 1),
         kept.arg(QString::fromUtf8("la línea"), QStringLiteral("consignado"), QStringLiteral("CB-03-100002"))},
        {"its instrument line alone", MovedAgainRefusal(c, "CB", "03", "100001", 1, NumberAt::End, kReceived),
         kept.arg(QString::fromUtf8("la línea"), QStringLiteral("consignado"), QStringLiteral("CB-03-100002"))},
        {"its offset line alone", MovedAgainRefusal(c, "CB", "03", "100001", 2, NumberAt::End, kReceived), {}},
        {"the return", VoucherMovedAgainRefusal(c, "DV", "03", "100001", NumberAt::End, kReceived),
         kept.arg(QStringLiteral("el documento"), QStringLiteral("consignado"), QStringLiteral("CB-03-100002"))},
        {"the last deposit", VoucherMovedAgainRefusal(c, "CB", "03", "100002", NumberAt::AfterMeans, kReceived), {}},
    };
    // An empty text means the deletion is allowed, so the cases without an expected message check
    // that nothing is held back by mistake.
    for (const Case& k : cases)
        EXPECT_EQ(k.refusal.toStdString(), k.expected.toStdString()) << k.what;
}

ZAV_INSTANTIATE_ENGINE_SUITE(BankVoucherLaterMoves);

} // namespace bank_vouchers_test
