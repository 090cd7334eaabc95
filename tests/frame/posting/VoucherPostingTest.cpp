// The voucher line rules without any window: the line checks in their order
// and their messages, and, on the company-year tables of the real dictionary
// on both engines, what a line's account takes and the clearing of the rest,
// a line posted into every history it touches and its exact reversal, the
// open document a receivable or payable line creates and removes, the
// refusals of document postings, the header totals and a third party created
// on the fly.
#include "frame/posting/VoucherPosting.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>
#include <set>

namespace voucher_posting_test {

using namespace zav;

namespace {

// Every table a voucher line can post into.
const char* const kPostedTables[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI",
                                     "TBLCLIHI", "TBLPRVHI", "TBLCLIFC", "TBLPRVFC"};

// The fields that identify an open customer document. Key lists in the tests must give their
// values in this order: party, type, prefix, number, due date.
const QString kCustomerKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
const QString kSupplierKey = QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP");
// A document reference travels inside the line's description: type, prefix, number, due date as
// yyyy.mm.dd, then a free reference. This one yields FA, 03, 000123, 30 April 2006 and REF001,
// which the tests look for in the document's columns.
const char* const kCustomerReference = "FA 03 000123 2006.04.30       REF001";
const char* const kSupplierReference = "FP 00 000777 2006.05.15       R2";

// A line of voucher NC 03 100042 of 10 March 2006.
VoucherLine line(const char* account, const char* description, double debit, double credit, const char* party = "",
                 const char* nit = "", const char* analysis = "", const char* centre = "")
{
    // Source, prefix, number and dates are the same for every line built here. Only the account,
    // the amounts and the optional codes vary, and a code left out becomes an empty string.
    VoucherLine l;
    l.source = QStringLiteral("NC");
    l.prefix = QStringLiteral("03");
    l.number = QStringLiteral("100042");
    // Line date and voucher date start out equal. A test that has to tell them apart changes
    // voucherDate afterwards.
    l.date = l.voucherDate = QDate(2006, 3, 10);
    l.account = QString::fromLatin1(account);
    l.description = QString::fromLatin1(description);
    l.debit = debit;
    l.credit = credit;
    l.party = QString::fromLatin1(party);
    l.thirdParty = QString::fromLatin1(nit);
    l.analysis = QString::fromLatin1(analysis);
    l.costCentre = QString::fromLatin1(centre);
    return l;
}

// The tables a voucher reads and posts into, as the dictionary defines them.
QString voucherDictionary()
{
    // The temporary store has just these tables. A table that posting reads or writes must be in
    // the list, and so must each one in kPostedTables, since the snapshots read them all.
    return test::companyTables({"TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB", "TBLCLICB", "TBLPRVCB", "TBLPARFT",
                                "TBLFTEHI", "TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                "TBLCLIFC", "TBLPRVFC", "TBLKONDC", "TBLKONTR"});
}

// Gives each test a fresh store on the engine under test, filled with the ledger's base rows, and
// a VoucherPosting on the same connection. Scripted dialogs record the messages, so a test can
// also prove that nothing was shown.
class VoucherPostingTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself. Returning here keeps
        // the store null, which TearDown uses to know that there is nothing to undo.
        if (IsSkipped())
            return;
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        // The session month picks the history columns: with 03 the amounts go to MDB03 or MCR03
        // and the balance carries into SAN04.
        gParams.Month = QStringLiteral("03");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        // The store comes first because the ledger helper and the posting object both work on its
        // connection.
        store = std::make_unique<test::TempStore>(engine(), voucherDictionary());
        connection = &store->connection();
        ledger = std::make_unique<test::VoucherLedger>(connection);
        ledger->addLedger();
        posting = std::make_unique<VoucherPosting>(connection);
        // Starts each test with no recorded boxes and no queued answers, so a later check for an
        // empty list speaks only of what the test did.
        dialogs.clear();
    }
    void TearDown() override
    {
        // After a skipped SetUp the parameters were never saved. Restoring them then would
        // overwrite the global ones with a default object.
        if (store) {
            // The reverse of the order of creation: the objects that use the connection go before
            // the store that owns it.
            posting.reset();
            ledger.reset();
            store.reset();
            gParams = saved;
        }
        StoreEngineTest::TearDown();
    }

    // The line posted or reversed in a unit of work of its own, as a window's
    // line save or delete runs it.
    // In the session's month, as its parameters stand.
    void post(const VoucherLine& l, PostingSign sign, bool closing = false)
    {
        // An exception thrown by PostLine leaves through the unit of work and undoes what the line
        // had already written. The refusal test depends on this. The context is read at the call,
        // so a test sets gParams.Month before it posts.
        data::UnitOfWork::run(*connection->store(),
                              [&] { posting->PostLine(l, sign, closing, SessionPostingContext()); });
    }
    // Joins the recorded texts for failure output, so an unexpected box shows what it said.
    QString messages() const { return dialogs.texts().join(QLatin1Char('\n')); }

    Parametros saved;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<test::TempStore> store;
    data::Connection* connection = nullptr;
    std::unique_ptr<test::VoucherLedger> ledger;
    std::unique_ptr<VoucherPosting> posting;
};

// --- What the account takes ----------------------------------------------------------

TEST_P(VoucherPostingTest, AccountFlagsAreReadFromTheChart)
{
    ledger->add("TBLKONCB", {{"CDGOCTA", "1110"}, {"NOMBCTA", "BANCOS"}, {"TIPOCTA", "D"}, {"IFSECTA", ""}});
    // This account has type G and yet a flag set to true. It must still answer that it takes
    // nothing, which shows that the type outweighs the flag.
    ledger->add("TBLKONCB", {{"CDGOCTA", "11"}, {"NOMBCTA", "DISPONIBLE"}, {"TIPOCTA", "G"}, {"PAGTCTA", true}});
    // The posting object was created before these two accounts were added, so its own accounts
    // table is refreshed to see them.
    posting->tables().accounts->refresh();
    struct Case
    {
        const char* account;
        bool thirdParty, analysis, centre;
        const char* interface;
    };
    // The last value is the account's interface: 1 for receivables, 2 for payables, 3 for
    // inventory and 0 for none. An unknown or empty code gives a plain account with no flags and
    // no interface instead of an error.
    const Case cases[] = {
        {"5105", true, true, true, "0"},    {" 5105 ", true, true, true, "0"}, // the code is trimmed
        {"1305", false, false, false, "1"}, {"2205", false, false, false, "2"},
        {"1435", false, false, false, "3"}, {"1110", false, false, false, "0"}, // a blank interface is none
        {"11", false, false, false, "0"},                                       // a general account takes no line
        {"9999", false, false, false, "0"},                                     // not in the chart
        {"", false, false, false, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const LineAccount a = posting->ReadAccount(QString::fromLatin1(c.account));
        EXPECT_EQ(a.takesThirdParty, c.thirdParty);
        EXPECT_EQ(a.takesAnalysis, c.analysis);
        EXPECT_EQ(a.takesCostCentre, c.centre);
        EXPECT_EQ(a.interface, QString::fromLatin1(c.interface));
    }
}

// Runs the rule on both forms of a line, the VoucherLine record and the table row being entered,
// since the two overloads have to agree on what is cleared.
TEST_P(VoucherPostingTest, ClearRuleKeepsOnlyWhatTheAccountTakes)
{
    struct Case
    {
        bool thirdParty, analysis, centre;
    };
    // Each flag appears alone, and there are also cases with none, with two and with all. A flag
    // that cleared the wrong column would show in one of the single cases.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, true, false},  {true, true, true}};
    data::Table rows(connection);
    rows.setTableName(VoucherTableName(VoucherTable::Lines));
    rows.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thirdParty << c.analysis << c.centre);
        LineAccount account;
        account.takesThirdParty = c.thirdParty;
        account.takesAnalysis = c.analysis;
        account.takesCostCentre = c.centre;

        // On the record.
        VoucherLine l = line("5105", "GASTO", 10, 0, "C001", "800100200", "A1", "001");
        // The helper does not set the name. Without a value here, the check that it is cleared
        // along with the third party would pass with nothing done.
        l.thirdPartyName = QStringLiteral("TERCERO UNO");
        ClearWhatTheAccountDoesNotTake(l, account);
        // A field must be empty exactly when the account does not take it, so the same check
        // catches a value wrongly kept and a value wrongly cleared. The name follows the third
        // party's flag.
        EXPECT_EQ(l.thirdParty.isEmpty(), !c.thirdParty);
        EXPECT_EQ(l.thirdPartyName.isEmpty(), !c.thirdParty);
        EXPECT_EQ(l.analysis.isEmpty(), !c.analysis);
        EXPECT_EQ(l.costCentre.isEmpty(), !c.centre);
        // What no account decides stays.
        EXPECT_EQ(l.account, QStringLiteral("5105"));
        EXPECT_EQ(l.party, QStringLiteral("C001"));
        EXPECT_EQ(l.description, QStringLiteral("GASTO"));

        // On the row being entered: the same columns, the rest untouched.
        rows.insert();
        auto field = [&rows](const char* name) { return rows.fieldByName(QString::fromLatin1(name)); };
        field("CDGOCTA")->setAsString(QStringLiteral("5105"));
        field("DESCMVK")->setAsString(QStringLiteral("GASTO"));
        field("CDGOINT")->setAsString(QStringLiteral("C001"));
        field("NITBMVK")->setAsString(QStringLiteral("800100200"));
        field("BENEMVK")->setAsString(QStringLiteral("TERCERO UNO"));
        field("CDGOANA")->setAsString(QStringLiteral("A1"));
        field("CDGOCCTO")->setAsString(QStringLiteral("001"));
        ClearWhatTheAccountDoesNotTake(rows, account);
        // On the row a cleared column becomes null, not an empty string.
        EXPECT_EQ(field("NITBMVK")->isNull(), !c.thirdParty);
        EXPECT_EQ(field("BENEMVK")->isNull(), !c.thirdParty);
        EXPECT_EQ(field("CDGOANA")->isNull(), !c.analysis);
        EXPECT_EQ(field("CDGOCCTO")->isNull(), !c.centre);
        EXPECT_EQ(field("CDGOINT")->asString(), QStringLiteral("C001"));
        EXPECT_EQ(field("DESCMVK")->asString(), QStringLiteral("GASTO"));
        // Drops the row without storing it, so the next case inserts a new one and no column
        // carries over.
        rows.cancel();
    }
}

// --- Line checks ---------------------------------------------------------------------

TEST(VoucherLineRules, ChecksRefuseTheFirstFaultInTheirOrder)
{
    // Four accounts are enough for the rules: one that asks nothing, one that asks for all three
    // codes, an inventory account that asks for them too, and a receivable.
    LineAccount plain;
    LineAccount everything;
    everything.takesThirdParty = everything.takesAnalysis = everything.takesCostCentre = true;
    LineAccount inventory = everything;
    inventory.interface = QString(kInterfaceInventory);
    LineAccount receivables;
    receivables.interface = QString(kInterfaceReceivables);
    struct Case
    {
        const char* name;
        VoucherLine line;
        LineAccount account;
        // The value of the document picked for the line, where 0 means that none was picked and no
        // ceiling applies.
        double documentValue;
        LineFault fault;
    };
    // Some lines break several rules at once, and the first one decides. The inventory line has no
    // amount and no codes but reports the account, and a zero amount is reported before the
    // missing third party. Against a document of 500, a credit of 600 is refused, one of exactly
    // 500 passes, and a debit of 600 passes as well.
    const Case cases[] = {
        {"inventory before any amount", line("1435", "X", 0, 0), inventory, 0, LineFault::InventoryAccount},
        {"no amount", line("1105", "X", 0, 0), plain, 0, LineFault::NoAmount},
        {"negative amounts", line("1105", "X", -5, -1), plain, 0, LineFault::NoAmount},
        {"credit above the document", line("1305", kCustomerReference, 0, 600, "C001"), receivables, 500,
         LineFault::AboveDocumentValue},
        {"credit equal to the document", line("1305", kCustomerReference, 0, 500, "C001"), receivables, 500,
         LineFault::None},
        {"debit above the document", line("1305", kCustomerReference, 600, 0, "C001"), receivables, 500,
         LineFault::None},
        {"no document picked: no limit", line("1305", kCustomerReference, 0, 9e6, "C001"), receivables, 0,
         LineFault::None},
        // Past what the histories keep to the cent: the walk's typed-over
        // amount that left an open document two cents short once reversed.
        {"a debit past the cents' reach", line("1105", "X", 12500999999999991000.0, 0), plain, 0,
         LineFault::AmountTooLarge},
        {"a credit at the limit", line("1105", "X", 0, kLineAmountLimit), plain, 0, LineFault::AmountTooLarge},
        {"a credit just below it", line("1105", "X", 0, 9999999999999.99), plain, 0, LineFault::None},
        {"amount before the third party", line("5105", "X", 0, 0), everything, 0, LineFault::NoAmount},
        {"third party", line("5105", "X", 10, 0), everything, 0, LineFault::ThirdPartyRequired},
        {"blank third party", line("5105", "X", 10, 0, "", "   ", "A1", "001"), everything, 0,
         LineFault::ThirdPartyRequired},
        {"analysis", line("5105", "X", 10, 0, "", "800100200"), everything, 0, LineFault::AnalysisRequired},
        {"cost centre", line("5105", "X", 10, 0, "", "800100200", "A1"), everything, 0, LineFault::CostCentreRequired},
        {"complete", line("5105", "X", 10, 0, "", "800100200", "A1", "001"), everything, 0, LineFault::None},
        {"plain account asks nothing more", line("1105", "X", 0, 10), plain, 0, LineFault::None},
    };
    // The limit itself is refused and one cent less passes. Near ten million million, neighbouring
    // doubles are about 0.002 apart, so cents survive. At the refused 1.25e19 they are 2048 apart,
    // and adding and then subtracting such an amount would swallow small balances.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckVoucherLine(c.line, c.account, c.documentValue), c.fault);
    }
}

// The caller passes the document's value already formatted as text. Each case receives it, but
// only the message for a credit above the document contains it, and no fault gives an empty text.
TEST(VoucherLineRules, EachFaultHasItsMessage)
{
    const struct
    {
        LineFault fault;
        const char* text;
    } cases[] = {
        {LineFault::None, ""},
        {LineFault::InventoryAccount, "No Puede Afectar una Cuenta de Inventarios"},
        {LineFault::NoAmount, "La Transacción debe tener una Valor(Débito/Crédito) mayor que cero"},
        {LineFault::AmountTooLarge,
         "El Valor de la Transacción es demasiado grande: debe ser menor que 10.000.000.000.000"},
        {LineFault::AboveDocumentValue, "El Valor de la Transacción no puede ser mayor al valor del documento $500,00"},
        {LineFault::ThirdPartyRequired, "Código del tercero requerido"},
        {LineFault::AnalysisRequired, "Código de Análisis requerido"},
        {LineFault::CostCentreRequired, "Centro de Costo requerido"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineFaultText(c.fault, QStringLiteral("$500,00")), QString::fromUtf8(c.text));
}

// Source CC alone or prefix 13 alone is not enough; both must match.
TEST(VoucherLineRules, OnlyTheClosingSourceWithTheClosingPrefixIsAClosingVoucher)
{
    EXPECT_TRUE(IsClosingVoucher(QStringLiteral("CC"), QStringLiteral("13")));
    EXPECT_FALSE(IsClosingVoucher(QStringLiteral("CC"), QStringLiteral("03")));
    EXPECT_FALSE(IsClosingVoucher(QStringLiteral("NC"), QStringLiteral("13")));
}

// --- Posting -------------------------------------------------------------------------

TEST_P(VoucherPostingTest, LinePostsEveryHistoryItTouchesAndItsReversalLeavesNothing)
{
    // One amount to look up after posting: the table, the key of its row, the column and the value
    // expected there.
    struct Touch
    {
        const char* table;
        QString keyFields;
        QVariantList keys;
        const char* column;
        double value;
    };
    struct Case
    {
        const char* name;
        const char* month;
        bool closing;
        VoucherLine line;
        std::vector<Touch> touches; // every table the line changes, one amount of each
    };
    // The key of the account histories, which every case below touches.
    const QString acc = QStringLiteral("CDGOCTA");
    // Between them the cases read different columns of the same posting. A debit of 300 in March
    // shows as 300 in MDB03 and also in SAN04, the opening of April. The document value is debit
    // less credit, so a payable credit of 400 is stored as -400. With month 13 and the closing
    // flag, a debit lands in MDBCLOSE.
    const Case cases[] = {
        {"plain account",
         "03",
         false,
         line("1105", "PAGO", 0, 900),
         {{"TBLKONHI", acc, {QStringLiteral("1105")}, "MCR03", 900}}},
        {"third party, analysis and cost centre",
         "03",
         false,
         line("5105", "GASTO", 300, 0, "", "800100200", "A1", "001"),
         {{"TBLKONHI", acc, {QStringLiteral("5105")}, "SAN04", 300},
          {"TBLKONTH",
           QStringLiteral("CDGOCTA;NITBCTA"),
           {QStringLiteral("5105"), QStringLiteral("800100200")},
           "MDB03",
           300},
          {"TBLANAHI", QStringLiteral("CDGOCTA;CDGOANA"), {QStringLiteral("5105"), QStringLiteral("A1")}, "MDB03", 300},
          {"TBLCTOHI",
           QStringLiteral("CDGOCTA;CDGOCTO"),
           {QStringLiteral("5105"), QStringLiteral("001")},
           "MDB03",
           300}}},
        {"receivable",
         "03",
         false,
         line("1305", kCustomerReference, 1000, 0, "C001"),
         {{"TBLKONHI", acc, {QStringLiteral("1305")}, "SALDO", 1000},
          {"TBLCLIHI",
           QStringLiteral("CDGOCTA;CDGOCLI"),
           {QStringLiteral("1305"), QStringLiteral("C001")},
           "MDB03",
           1000},
          {"TBLCLIFC",
           kCustomerKey,
           {QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"), QStringLiteral("000123"),
            QDate(2006, 4, 30)},
           "VALOMFC",
           1000}}},
        {"payable",
         "03",
         false,
         line("2205", kSupplierReference, 0, 400, "P001"),
         {{"TBLKONHI", acc, {QStringLiteral("2205")}, "MCR03", 400},
          {"TBLPRVHI",
           QStringLiteral("CDGOCTA;CDGOPRV"),
           {QStringLiteral("2205"), QStringLiteral("P001")},
           "MCR03",
           400},
          {"TBLPRVFC",
           kSupplierKey,
           {QStringLiteral("P001"), QStringLiteral("FP"), QStringLiteral("00"), QStringLiteral("000777"),
            QDate(2006, 5, 15)},
           "VALOMFP",
           -400}}},
        {"closing voucher",
         "13",
         true,
         line("1105", "CIERRE", 250, 0),
         {{"TBLKONHI", acc, {QStringLiteral("1105")}, "MDBCLOSE", 250}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the line is posted, because post() builds its context from the parameters at
        // that moment.
        gParams.Month = QString::fromLatin1(c.month);
        // Taken anew for each case, so that both the changes and the reversal are measured from
        // the state just before this line.
        const auto before = ledger->snapshotAll(kPostedTables);
        post(c.line, PostingSign::Add, c.closing);
        EXPECT_TRUE(dialogs.requests().isEmpty()) << messages().toStdString();
        std::set<QString> touched;
        for (const Touch& t : c.touches) {
            touched.insert(QString::fromLatin1(t.table));
            // A single key is passed as a plain value and several keys as a list, so a list of one
            // is unpacked first.
            EXPECT_EQ(
                ledger->hist(t.table, t.keyFields, t.keys.size() == 1 ? t.keys.first() : QVariant(t.keys), t.column),
                t.value)
                << t.table << " " << t.column;
        }
        const auto posted = ledger->snapshotAll(kPostedTables);
        // Works in both directions: a table named in the case must have changed, and any other
        // posted table must not. A line that leaked into another history would fail here even
        // though its expected amounts are right.
        for (const auto& [table, rows] : before)
            EXPECT_EQ(posted.at(table) != rows, touched.count(table) == 1) << table.toStdString();

        post(c.line, PostingSign::Remove, c.closing);
        EXPECT_TRUE(dialogs.requests().isEmpty()) << messages().toStdString();
        // After the reversal each table must equal its snapshot from before the posting, not
        // merely show zero in the columns looked at above.
        const auto reversed = ledger->snapshotAll(kPostedTables);
        for (const auto& [table, rows] : before)
            EXPECT_EQ(reversed.at(table), rows) << table.toStdString();
    }
}

// Follows one document through its life: opened by a debit of 1000, lowered by a credit of 400,
// raised again when that credit is reversed, and removed with the line that opened it.
TEST_P(VoucherPostingTest, ReceivableLineCreatesTheOpenDocumentAndItsReversalRemovesIt)
{
    const QVariantList key{QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"), QStringLiteral("000123"),
                           QDate(2006, 4, 30)};
    // Reads one column of the document by its full key, looking it up again at each call.
    auto document = [&](const char* column) { return ledger->read("TBLCLIFC", kCustomerKey, key, column); };

    VoucherLine first = line("1305", kCustomerReference, 1000, 0, "C001");
    first.costCentre = QStringLiteral("001");
    // Given a date other than the line's 10 March, so the checks can tell which of the two dates
    // each column of the document takes.
    first.voucherDate = QDate(2006, 3, 1);
    post(first, PostingSign::Add);
    // Stops here if the document was not created, since the column checks below would then have no
    // row to read.
    ASSERT_EQ(ledger->rowCount("TBLCLIFC"), 1);
    EXPECT_EQ(document("VALOMFC").toDouble(), 1000);
    // VALOINI keeps the opening amount. It equals VALOMFC now, but it must still be 1000 after the
    // payment.
    EXPECT_EQ(document("VALOINI").toDouble(), 1000);
    EXPECT_EQ(document("MDB03").toDouble(), 1000);
    EXPECT_EQ(document("SAN04").toDouble(), 1000);
    EXPECT_EQ(document("SALDO").toDouble(), 1000);
    EXPECT_EQ(document("ORFTMFC").toString(), QStringLiteral("NC"));
    EXPECT_EQ(document("ORPRMFC").toString(), QStringLiteral("03"));
    EXPECT_EQ(document("ORDCMFC").toString(), QStringLiteral("100042"));
    EXPECT_EQ(document("ORFCMFC").toDate(), QDate(2006, 3, 10));
    EXPECT_EQ(document("REFEMFC").toString(), QStringLiteral("REF001"));
    EXPECT_EQ(document("CODKMFC").toString(), QStringLiteral("1305"));
    EXPECT_EQ(document("ENTIMFC").toString(), QStringLiteral("001"));
    EXPECT_EQ(document("FCHCMFC").toDate(), QDate(2006, 3, 1)); // the header's date, not the line's
    // The hour depends on when the test runs, so only its length of five characters is checked.
    EXPECT_EQ(document("HORCMFC").toString().size(), 5);
    // The line carries neither this code nor the next, so posting has to find them elsewhere.
    EXPECT_EQ(document("VENDMFC").toString(), QStringLiteral("V1"));
    EXPECT_EQ(document("MEDCMFC").toString(), QStringLiteral("Z1"));
    EXPECT_EQ(document("USER").toString(), QStringLiteral("ANA"));

    // A second line on the document moves it; its creation data stay.
    const VoucherLine payment = line("1305", kCustomerReference, 0, 400, "C001");
    post(payment, PostingSign::Add);
    // The same reference finds the same document: still one row, with 1000 less 400 leaving 600.
    // MCR03 takes the payment, while the initial value and the creation date stay as first
    // written.
    EXPECT_EQ(ledger->rowCount("TBLCLIFC"), 1);
    EXPECT_EQ(document("VALOMFC").toDouble(), 600);
    EXPECT_EQ(document("MCR03").toDouble(), 400);
    EXPECT_EQ(document("SALDO").toDouble(), 600);
    EXPECT_EQ(document("VALOINI").toDouble(), 1000);
    EXPECT_EQ(document("FCHCMFC").toDate(), QDate(2006, 3, 1));

    // Reversing the payment puts the balance back; reversing the line that
    // opened the document removes it.
    post(payment, PostingSign::Remove);
    EXPECT_EQ(document("VALOMFC").toDouble(), 1000);
    EXPECT_EQ(document("MCR03").toDouble(), 0);
    // The last line on the document goes, and with it the row. The payment had to be reversed
    // first, or its 400 would still be standing on the document.
    post(first, PostingSign::Remove);
    EXPECT_EQ(ledger->rowCount("TBLCLIFC"), 0);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << messages().toStdString();
}

// With postDocument off, PostLine still writes the account and party histories, and its result
// tells the caller which kind of documents remain to be moved.
TEST_P(VoucherPostingTest, InterfaceLineLeftWithoutItsDocumentSaysWhoseDocumentsItMoves)
{
    // Without its document the line posts its histories and answers whose
    // documents it would move, for a window that posts them its own way.
    DocumentPostingOptions options;
    options.postDocument = false;
    const PostingContext context = SessionPostingContext();
    const VoucherLine customer = line("1305", kCustomerReference, 10, 0, "C001");
    std::optional<PartyKind> kinds[4];
    // All four lines share one unit of work. The customer line is added and then removed, so the
    // supplier line is the one whose party history is checked afterwards.
    data::UnitOfWork::run(*connection->store(), [&] {
        kinds[0] = posting->PostLine(customer, PostingSign::Add, false, context, options);
        kinds[1] = posting->PostLine(line("2205", kSupplierReference, 0, 10, "P001"), PostingSign::Add, false, context,
                                     options);
        kinds[2] = posting->PostLine(line("1105", "CAJA", 10, 0), PostingSign::Add, false, context, options);
        // A reversal gives the same answer as a posting, since the caller has to undo its document
        // too.
        kinds[3] = posting->PostLine(customer, PostingSign::Remove, false, context, options);
    });
    // An empty optional never equals a value, so these comparisons also prove that an answer was
    // given. The plain account must give none.
    EXPECT_TRUE(kinds[0] == PartyKind::Customer);
    EXPECT_TRUE(kinds[1] == PartyKind::Supplier);
    EXPECT_FALSE(kinds[2].has_value());
    EXPECT_TRUE(kinds[3] == PartyKind::Customer);
    EXPECT_EQ(posting->documentsOf(PartyKind::Customer)->tableName(),
              VoucherTableName(VoucherTable::CustomerDocuments));
    EXPECT_EQ(posting->documentsOf(PartyKind::Supplier)->tableName(),
              VoucherTableName(VoucherTable::SupplierDocuments));
    // The party histories moved; the documents were left to the caller.
    EXPECT_DOUBLE_EQ(ledger->hist("TBLPRVHI", QStringLiteral("CDGOCTA;CDGOPRV"),
                                  QVariantList{QStringLiteral("2205"), QStringLiteral("P001")}, "MCR03"),
                     10);
    // No document may appear in either table, although both references are complete and would have
    // opened one with the option left on.
    EXPECT_EQ(ledger->rowCount("TBLCLIFC"), 0);
    EXPECT_EQ(ledger->rowCount("TBLPRVFC"), 0);
}

// A refusal comes only after part of the line has been written, so each case checks the message
// and also that every posted table is back to what it was.
TEST_P(VoucherPostingTest, DocumentPostingRefusalsRollTheWholeLineBack)
{
    struct Case
    {
        const char* name;
        const char* month;
        VoucherLine line;
        const char* message;
    };
    // The first line is valid in March, so only the month explains its refusal. The second has a
    // well-formed reference whose date, month 13 and day 45, does not exist. The third has no
    // reference at all. For the last two, the message ends with the description itself after a
    // carriage return.
    const Case cases[] = {
        {"closing period", "13", line("1305", kCustomerReference, 1000, 0, "C001"),
         "Los documentos de clientes y proveedores no se pueden afectar en el periodo de cierre"},
        {"reference without a valid date", "03", line("1305", "FA 03 000123 2006.13.45       REF001", 1000, 0, "C001"),
         "La descripción de la línea no contiene una referencia de documento válida (tipo, prefijo, número y "
         "fecha de vencimiento aaaa.mm.dd)\rFA 03 000123 2006.13.45       REF001"},
        {"supplier reference that is no reference", "03", line("2205", "PAGO A PROVEEDOR", 0, 50, "P001"),
         "La descripción de la línea no contiene una referencia de documento válida (tipo, prefijo, número y "
         "fecha de vencimiento aaaa.mm.dd)\rPAGO A PROVEEDOR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gParams.Month = QString::fromLatin1(c.month);
        dialogs.clear();
        const auto before = ledger->snapshotAll(kPostedTables);
        // Comparing with a list of one text also proves that the refusal is reported once and with
        // nothing added.
        EXPECT_EQ(test::Refusal([&] { post(c.line, PostingSign::Add); }), QStringList{QString::fromUtf8(c.message)});
        // Not even the account's history, posted before the document was read.
        const auto after = ledger->snapshotAll(kPostedTables);
        for (const auto& [table, rows] : before)
            EXPECT_EQ(after.at(table), rows) << table.toStdString();
    }
}

// --- Header totals and third parties -----------------------------------------------

TEST_P(VoucherPostingTest, HeaderTotalsFollowTheLinesOfTheirVoucherOnly)
{
    // The header starts with wrong totals on purpose. If the recalculation added to them instead
    // of replacing them, the debit would come out as 108.25 and not 107.25.
    ledger->add("TBLKONDC", {{"FNTEDCT", "NC"},
                             {"PREFDCT", "03"},
                             {"CBTEDCT", "100042"},
                             {"FECHDCT", QDate(2006, 3, 10)},
                             {"SUDBDCT", 1.0},
                             {"SUCRDCT", 2.0}});
    // Source and account are fixed, so lines differ only in number, prefix and amounts. That lets
    // the test place lines just outside the voucher by number or by prefix.
    auto addLine = [this](const char* number, const char* prefix, double debit, double credit) {
        ledger->add("TBLKONTR", {{"FNTEMVK", "NC"},
                                 {"PREFMVK", prefix},
                                 {"CBTEMVK", number},
                                 {"CDGOCTA", "1105"},
                                 {"VRDBMVK", debit},
                                 {"VRCRMVK", credit}});
    };
    addLine("100042", "03", 100.25, 0);
    addLine("100042", "03", 0, 40.1);
    addLine("100042", "03", 7, 0);
    addLine("100043", "03", 999, 0); // another voucher
    addLine("100042", "02", 0, 888); // the same number of another month

    data::Table headers(connection);
    SetUpVoucherTable(headers, VoucherTable::Headers);
    headers.open();
    // The total functions receive the headers table and no voucher key, so it must stand on the
    // right header before they are called.
    ASSERT_TRUE(headers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                               QVariantList{QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100042")}));
    // Reads the total by voucher number through the ledger helper and not from the headers table
    // the functions have just edited.
    auto total = [this](const char* column) {
        return ledger->read("TBLKONDC", QStringLiteral("CBTEDCT"), QStringLiteral("100042"), column).toDouble();
    };
    data::UnitOfWork::run(*connection->store(), [&] { SetVoucherTotalsFromLines(headers, *connection, SessionPostingContext()); });
    // The debits are 100.25 and 7, the credit is 40.1. The 999 of voucher 100043 and the 888 under
    // prefix 02 are left out, so number and prefix both count.
    EXPECT_DOUBLE_EQ(total("SUDBDCT"), 107.25);
    EXPECT_DOUBLE_EQ(total("SUCRDCT"), 40.1);

    // A line saved, then one deleted, moves the totals by its amounts.
    data::UnitOfWork::run(*connection->store(), [&] { AddToVoucherTotals(headers, 12.5, 0, SessionPostingContext()); });
    // A deleted line is passed as a negative amount: 40.1 less 40.1 brings the credit to 0, while
    // the debit keeps the 12.5 added before it.
    data::UnitOfWork::run(*connection->store(), [&] { AddToVoucherTotals(headers, 0, -40.1, SessionPostingContext()); });
    EXPECT_DOUBLE_EQ(total("SUDBDCT"), 119.75);
    EXPECT_DOUBLE_EQ(total("SUCRDCT"), 0);
    // Each call posts its own change and leaves the header in browse state, so the caller has no
    // edit to finish.
    EXPECT_FALSE(headers.isEditing());
    EXPECT_TRUE(dialogs.requests().isEmpty()) << messages().toStdString();
}

// EnsureThirdParty answers true whether it finds the code or creates it. The difference shows only
// in the row count and in the stored name.
TEST_P(VoucherPostingTest, ThirdPartyIsCreatedOnceWithTheSessionUser)
{
    const int parties = ledger->rowCount("TBLKONTC");
    EXPECT_TRUE(
        posting->EnsureThirdParty(QStringLiteral("800100200"), QStringLiteral("OTRO NOMBRE"), gParams.UserName));
    // The code exists already, so no row is added and the stored name stays, although a different
    // one was passed.
    EXPECT_EQ(ledger->rowCount("TBLKONTC"), parties);
    EXPECT_EQ(ledger->read("TBLKONTC", QStringLiteral("NITBTCR"), QStringLiteral("800100200"), "BENETCR").toString(),
              QStringLiteral("TERCERO UNO"));

    EXPECT_TRUE(
        posting->EnsureThirdParty(QStringLiteral("900111222"), QStringLiteral("CLIENTE UNO"), gParams.UserName));
    EXPECT_TRUE(
        posting->EnsureThirdParty(QStringLiteral("900111222"), QStringLiteral("CLIENTE UNO"), gParams.UserName));
    // Two calls with the same new code add one row: the second call finds what the first created.
    EXPECT_EQ(ledger->rowCount("TBLKONTC"), parties + 1);
    EXPECT_EQ(ledger->read("TBLKONTC", QStringLiteral("NITBTCR"), QStringLiteral("900111222"), "BENETCR").toString(),
              QStringLiteral("CLIENTE UNO"));
    // The user passed to the call, ANA from SetUp, is recorded on the new row.
    EXPECT_EQ(ledger->read("TBLKONTC", QStringLiteral("NITBTCR"), QStringLiteral("900111222"), "USERTCR").toString(),
              QStringLiteral("ANA"));
    EXPECT_TRUE(dialogs.requests().isEmpty()) << messages().toStdString();
}

// Runs each TEST_P of this fixture once per engine. Without it those tests would have no parameter
// to run with. The VoucherLineRules tests are plain ones and do not need it.
ZAV_INSTANTIATE_ENGINE_SUITE(VoucherPostingTest);

} // namespace

}  // namespace voucher_posting_test
