// Customer and supplier opening documents: instalments written one unit of
// work each with their share of the holder's opening, the checks that run
// before anything is written, the holder row's delete guard, and the
// statement window's entry mode moving a document's initial value.
#include "ledger/rules/OpeningDocuments.h"

#include "frame/core/Parametros.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace zav::opening_documents_test {
namespace {

using test::companyTables;

// Base of the suites here. Members exist before the constructor body runs, so `ts` already holds
// its empty tables when the seed rows go in. Account 130505 opens at 1000 and 220505 at -1000, and
// the tests check entries against both limits.
class OpeningDocs : public ::testing::Test
{
protected:
    OpeningDocs()
    {
        // `gParams` is a global that the rules read, so the fixture keeps a full copy and the
        // destructor puts it back. Without that, the user name and working month set here would
        // leak into whatever test runs next in the same process.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.FirstMonth = 1;
        gParams.ValueDecimals = 2;
        // Makes March the working month. MDB03 and MCR03 then hold the working month's debits and
        // credits, SAN03 the balance before them and SAN04 the balance after them.
        gParams.Month = QStringLiteral("03");
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01")},
                      {{"130505", 1000.0}, {"220505", -1000.0}});
        // C1 and C2 share tax id 900 on purpose, so that third-party balances can be seen to
        // merge. C3 has a tax id but an empty account, which the holder check has to refuse.
        ts.insertRows(QStringLiteral("TBLCLICB"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("NUIDMCL"), QStringLiteral("CDGOCTA")},
                      {{"C1", "900", "130505"}, {"C2", "900", "130505"}, {"C3", "800", ""}});
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      {QStringLiteral("CDGOPRV"), QStringLiteral("NUIDMPR"), QStringLiteral("CDGOCTA")},
                      {{"P1", "700", "220505"}});
    }
    ~OpeningDocs() override { gParams = saved; }

    // `value` is the amount of one instalment, not of the whole entry, and `total` is the last
    // instalment number, not a count. With first 4, total 6 and value 100 the entry makes three
    // instalments and amounts to 300.
    static InstalmentEntry entry(int first, int total, double value, const QDate& firstDue)
    {
        InstalmentEntry e;
        e.type = QStringLiteral("FA");
        e.prefix = QStringLiteral("01");
        e.number = QStringLiteral("123");
        e.documentDate = firstDue.addDays(-10);
        e.firstDue = firstDue;
        e.first = first;
        e.total = total;
        e.value = value;
        return e;
    }
    // Gives the first column of the first row. The result -999999 means that no row matched, which
    // keeps a missing row apart from a zero balance; a NULL column, however, reads as 0.
    double read(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0).toDouble() : -999999;
    }
    // Turns each row into one string with its columns joined by bars, so a whole result compares
    // as a list and the row count is checked along with the values. A whole number prints without
    // decimals, as in "150|150". Queries that can give several rows need an ORDER BY to compare
    // reliably.
    QStringList rows(const QString& sql, const QVariantList& values = {})
    {
        QStringList out;
        QSqlQuery q = ts.store()->execute(sql, values);
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(u'|');
        }
        return out;
    }
    double customerOpening(const char* code)
    {
        return read(QStringLiteral("SELECT SAN01 FROM TBLCLIHI WHERE CDGOCTA = '130505' AND CDGOCLI = ?"),
                    {QString::fromLatin1(code)});
    }

    Parametros saved;
    test::ScriptedDialogs dialogs;
    test::TempStore ts{companyTables(
        {"TBLKONHI", "TBLKONTH", "TBLCLIHI", "TBLCLIFC", "TBLCLICB", "TBLPRVHI", "TBLPRVFC", "TBLPRVCB"})};
};

// ---------------------------------------------------------------------------
// Instalments

struct InstalmentCase
{
    // Becomes part of the test's name through the generator at the end of the suite, so it has to
    // be unique within the suite and made of letters and digits.
    const char* name;
    OpeningPartyKind kind;
    int first;
    int total;
    QDate firstDue;
    QStringList expected; // reference|due date yyyy-MM-dd, in due-date order
};

// Takes the parameter through WithParamInterface because OpeningDocs already derives from
// ::testing::Test. Using TestWithParam instead would bring in a second Test base and make its
// members ambiguous.
class Instalments : public OpeningDocs, public ::testing::WithParamInterface<InstalmentCase>
{
};

TEST_P(Instalments, WritesOneRowPerInstalmentThirtyDaysApartAndTheHolderOpening)
{
    const InstalmentCase& c = GetParam();
    const bool customer = c.kind == OpeningPartyKind::Customer;
    // Supplies the table and column names for the kind, with `doc` completing a column stem. This
    // lets the same assertions run against the customer and the supplier tables.
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(c.kind);
    const QString account = customer ? QStringLiteral("130505") : QStringLiteral("220505");
    const QString holder = customer ? QStringLiteral("C1") : QStringLiteral("P1");
    const InstalmentEntry e = entry(c.first, c.total, 100, c.firstDue);

    const InstalmentRun run = OpeningDocuments::CreateInstalments(ts.connection(), c.kind, account, holder, e, false,
                                                                  SessionPostingContext());

    EXPECT_EQ(run.written, c.expected.size());
    EXPECT_EQ(run.failed, 0);
    EXPECT_DOUBLE_EQ(run.amount, 100.0 * c.expected.size());
    // The amount worked out from the entry alone has to agree with what the run really wrote. Both
    // are 300 for instalments 1 to 3 of 100, and both are 0 when the total lies below the first.
    EXPECT_DOUBLE_EQ(OpeningDocuments::EntryAmount(e), 100.0 * c.expected.size());
    QStringList found;
    // Keeps the reference, the bar and the ten characters of the date. In "1/3|2024-01-15" the bar
    // is at index 3, so 14 characters stay and anything the store adds after the date is dropped.
    for (const QString& r :
         rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2").arg(t.doc("REFE"), t.doc("VCTO"), t.documents)))
        found << r.left(r.indexOf(u'|') + 11);
    EXPECT_EQ(found, c.expected);
    // An empty range must not leave a holder row behind either. The test ends here because the
    // remaining checks expect one document group and one history row, which do not exist in this
    // case.
    if (c.expected.isEmpty()) {
        EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.history)), 0);
        return;
    }
    // Every column the entry writes, on every row.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT DISTINCT %1, %2, %3, %4, %5, %6, \"user\" FROM %7")
                 .arg(t.code, t.doc("TIDO"), t.doc("PREF"), t.doc("NUDO"), t.doc("FCHC"), t.doc("CODK"), t.documents)),
        QStringList{holder + QStringLiteral("|FA|01|123|") + e.documentDate.toString(Qt::ISODate) + QLatin1Char('|') +
                    account + QStringLiteral("|ANA")});
    // Counting the rows that meet every condition and comparing with the number of instalments
    // proves the condition for the whole table. With no movements, the opening of 100 has to show
    // unchanged in the later balances and in SALDO.
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 100 AND VALOINI = 100 AND SAN01 = 100 "
                                  "AND SAN07 = 100 AND SAN12 = 100 AND SALDO = 100 AND LENGTH(%3) = 5")
                       .arg(t.documents, t.doc("VALO"), t.doc("HORC"))),
              c.expected.size());
    // The holder's opening is what the instalments add up to, carried to SALDO.
    const double amount = 100.0 * c.expected.size();
    EXPECT_DOUBLE_EQ(run.holderOpening, amount);
    // For three instalments of 100 the expected row is "300|300|300|ANA". Comparing with a
    // one-element list also proves that the instalments share a single history row instead of
    // adding one apiece.
    EXPECT_EQ(rows(QStringLiteral("SELECT SAN01, SAN06, SALDO, \"user\" FROM %1 WHERE CDGOCTA = ? AND %2 = ?")
                       .arg(t.history, t.code),
                   {account, holder}),
              QStringList{QStringLiteral("%1|%1|%1|ANA").arg(amount)});
}

// Due dates advance by thirty days, not by calendar month, so the leap day shows: from 15 January
// the third falls on 16 March in 2023 but on 15 March in 2024. In "FourToSixOfSix" the first due
// date belongs to instalment 4, the first one entered, and is not pushed forward for the three
// before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Instalments,
    ::testing::Values(InstalmentCase{"OneToThreeInACommonYear",
                                     OpeningPartyKind::Customer,
                                     1,
                                     3,
                                     QDate(2023, 1, 15),
                                     {"1/3|2023-01-15", "2/3|2023-02-14", "3/3|2023-03-16"}},
                      InstalmentCase{"OneToThreeInALeapYear",
                                     OpeningPartyKind::Customer,
                                     1,
                                     3,
                                     QDate(2024, 1, 15),
                                     {"1/3|2024-01-15", "2/3|2024-02-14", "3/3|2024-03-15"}},
                      InstalmentCase{"FourToSixOfSix",
                                     OpeningPartyKind::Customer,
                                     4,
                                     6,
                                     QDate(2024, 1, 15),
                                     {"4/6|2024-01-15", "5/6|2024-02-14", "6/6|2024-03-15"}},
                      InstalmentCase{"SupplierOneToTwo",
                                     OpeningPartyKind::Supplier,
                                     1,
                                     2,
                                     QDate(2024, 1, 15),
                                     {"1/2|2024-01-15", "2/2|2024-02-14"}},
                      InstalmentCase{
                          "TotalBelowTheFirstWritesNothing", OpeningPartyKind::Customer, 3, 2, QDate(2024, 1, 15), {}}),
    [](const ::testing::TestParamInfo<InstalmentCase>& info) { return std::string(info.param.name); });

TEST_F(OpeningDocs, TheSameEntryAgainAddsToTheExistingInstalments)
{
    const InstalmentEntry e = entry(1, 3, 100, QDate(2024, 1, 15));
    const QString account = QStringLiteral("130505");
    OpeningDocuments::CreateInstalments(ts.connection(), OpeningPartyKind::Customer, account, QStringLiteral("C1"), e,
                                        false, SessionPostingContext());
    const InstalmentRun again = OpeningDocuments::CreateInstalments(ts.connection(), OpeningPartyKind::Customer,
                                                                    account, QStringLiteral("C1"), e, false,
                                                                    SessionPostingContext());
    // An instalment added to a row that is already there still counts as written. The table keeps
    // three rows of 200 instead of six of 100, and the holder's opening becomes 3 x 200 = 600. C1
    // is the sole holder on the account, so the total over holders is 600 too.
    EXPECT_EQ(again.written, 3);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC")), 3);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC WHERE VALOMFC = 200 AND VALOINI = 200 AND "
                                  "SALDO = 200 AND SAN12 = 200")),
              3);
    EXPECT_DOUBLE_EQ(customerOpening("C1"), 600);
    EXPECT_DOUBLE_EQ(OpeningDocuments::HoldersTotal(ts.connection(), OpeningPartyKind::Customer, account,
                                                   SessionPostingContext()),
                     600);
}

TEST_F(OpeningDocs, AFailedInstalmentIsReportedAndSkippedAndTheOpeningCountsOnlyTheOthers)
{
    // Another document row already holds the second instalment's due date
    // under another reference: the unique document key refuses the insert.
    ts.insertRows(QStringLiteral("TBLCLIFC"),
                  {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("PREFMFC"),
                   QStringLiteral("NUDOMFC"), QStringLiteral("VCTOMFC"), QStringLiteral("REFEMFC"),
                   QStringLiteral("VALOMFC")},
                  {{"C1", "FA", "01", "123", QDate(2024, 2, 14), "2/5", 0.0}});
    // The seeded row carries a value of 0, so it adds nothing to the opening and stays out of the
    // query for rows of 100 further down. Since each instalment is its own unit of work, the
    // refusal of the second leaves the first standing and does not stop the third.
    const InstalmentRun run =
        OpeningDocuments::CreateInstalments(ts.connection(), OpeningPartyKind::Customer, QStringLiteral("130505"),
                                            QStringLiteral("C1"), entry(1, 3, 100, QDate(2024, 1, 15)), false,
                                            SessionPostingContext());

    EXPECT_EQ(run.written, 2);
    EXPECT_EQ(run.failed, 1);
    EXPECT_DOUBLE_EQ(run.amount, 200);
    // Has to be an ASSERT, because the next statement takes the first element and an empty list
    // has none. Just the opening line of the message is compared; the text after the line break is
    // left open.
    ASSERT_EQ(run.told.size(), 1);
    EXPECT_TRUE(run.told.first().text.startsWith(QStringLiteral("Error insertando documento soporte\n")))
        << run.told.first().text.toStdString();
    // The third keeps its own due date.
    EXPECT_EQ(rows(QStringLiteral("SELECT REFEMFC, VCTOMFC FROM TBLCLIFC WHERE VALOMFC = 100 ORDER BY VCTOMFC")),
              (QStringList{QStringLiteral("1/3|2024-01-15"), QStringLiteral("3/3|2024-03-15")}));
    // Two of the three instalments were written, so the opening is 200 and not the 300 that was
    // entered. The stored row and the figure handed back by the run must agree on this.
    EXPECT_DOUBLE_EQ(customerOpening("C1"), 200);
    EXPECT_DOUBLE_EQ(run.holderOpening, 200);
}

TEST_F(OpeningDocs, InstalmentsOnAThirdPartyAccountKeepOneRowPerTaxId)
{
    const QString account = QStringLiteral("130505");
    OpeningDocuments::CreateInstalments(ts.connection(), OpeningPartyKind::Customer, account, QStringLiteral("C1"),
                                        entry(1, 3, 100, QDate(2024, 1, 15)), true, SessionPostingContext());
    OpeningDocuments::CreateInstalments(ts.connection(), OpeningPartyKind::Customer, account, QStringLiteral("C2"),
                                        entry(1, 1, 200, QDate(2024, 1, 15)), true, SessionPostingContext());
    // C1 brings 3 x 100 and C2 brings 200, and both have tax id 900, so the account keeps one
    // third-party row of 500. A row per customer would make the list longer and fail the
    // comparison.
    EXPECT_EQ(rows(QStringLiteral("SELECT NITBCTA, SAN01, SALDO FROM TBLKONTH WHERE CDGOCTA = '130505'")),
              QStringList{QStringLiteral("900|500|500")});
}

// ---------------------------------------------------------------------------
// Checks before anything is written

struct RoomCase
{
    const char* name;
    OpeningPartyKind kind;
    // Stored with the sign given here. The supplier cases use a positive 800 against an account
    // opening of -1000, which is what makes them a check on magnitudes.
    double holdersAlready; // one other holder's opening
    double thirdPartiesAlready;
    double amount;
    bool thirdParties;
    // Empty when the entry is to be accepted.
    QString refusal;
};

class EntryRoom : public OpeningDocs, public ::testing::WithParamInterface<RoomCase>
{
};

TEST_P(EntryRoom, RefusesAnEntryBeyondTheAccountOpening)
{
    const RoomCase& c = GetParam();
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(c.kind);
    const QString account = c.kind == OpeningPartyKind::Customer ? QStringLiteral("130505") : QStringLiteral("220505");
    // The rule receives no holder code, so the room left is judged for the account as a whole. One
    // other holder and one other third party are therefore enough to use it up, and neither needs
    // a row in the master tables.
    ts.insertRows(t.history, {QStringLiteral("CDGOCTA"), t.code, QStringLiteral("SAN01")},
                  {{account, "OTRO", c.holdersAlready}});
    ts.insertRows(QStringLiteral("TBLKONTH"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN01")},
                  {{account, "555", c.thirdPartiesAlready}});
    EXPECT_EQ(OpeningDocuments::EntryRefusal(ts.connection(), c.kind, account, c.amount, c.thirdParties,
                                             SessionPostingContext())
                  .toStdString(),
              c.refusal.toStdString());
}

// The two texts differ in one capital letter, and that letter tells which limit refused: the sum
// over holders or the sum over third parties. Keep them distinct, or a case could pass on the
// wrong check.
const QString kExceeds = QStringLiteral("Total excede al saldo de la cuenta");
const QString kThirdExceeds = QStringLiteral("Total Excede al saldo de la cuenta");

// The limit is 1000 in magnitude and reaching it is allowed: 800 + 200 passes, while 800 + 300 and
// 800 + 200.01 are refused. 999.7 + 0.3 must count as exactly 1000 although neither figure has an
// exact binary form. In "ThirdPartiesFull" the holders have room for 200, so the refusal can come
// from nothing but 900 + 200 on the third parties; the same figures pass when those are not asked
// for.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryRoom,
    ::testing::Values(RoomCase{"ThreeHundredOverEightHundred", OpeningPartyKind::Customer, 800, 0, 300, false,
                               kExceeds},
                      RoomCase{"TwoHundredFillsTheAccount", OpeningPartyKind::Customer, 800, 0, 200, false, {}},
                      RoomCase{"TenthsAddUpExactly", OpeningPartyKind::Customer, 999.7, 0, 0.3, false, {}},
                      RoomCase{"CreditAccountByMagnitude", OpeningPartyKind::Supplier, 800, 0, 200, false, {}},
                      RoomCase{"CreditAccountExceeded", OpeningPartyKind::Supplier, 800, 0, 200.01, false, kExceeds},
                      RoomCase{"ThirdPartiesFull", OpeningPartyKind::Customer, 0, 900, 200, true, kThirdExceeds},
                      RoomCase{"ThirdPartiesNotAsked", OpeningPartyKind::Customer, 0, 900, 200, false, {}}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

TEST_F(OpeningDocs, AHolderNeedsACodeAndAnAccountOfItsOwn)
{
    // C4 has an account but no tax id. That is enough while third parties are left out, and it is
    // refused once the balance would also have to go to a third-party row.
    ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("CDGOCTA")},
                  {{"C4", "130505"}});
    struct Case
    {
        OpeningPartyKind kind;
        const char* code;
        bool thirdParties;
        const char* refusal;
    } cases[] = {{OpeningPartyKind::Customer, "", false, "Cliente Requerido"},
                 {OpeningPartyKind::Customer, "C3", false, "Debe definir una cuenta para el cliente"},
                 {OpeningPartyKind::Customer, "NOEXISTE", false, "Debe definir una cuenta para el cliente"},
                 {OpeningPartyKind::Customer, "C2", true, ""},
                 {OpeningPartyKind::Customer, "C4", false, ""},
                 {OpeningPartyKind::Customer, "C4", true,
                  "El cliente no tiene NIT para llevar su saldo a los terceros de la cuenta"},
                 {OpeningPartyKind::Supplier, " ", false, "Proveedor Requerido"},
                 {OpeningPartyKind::Supplier, "P1", true, ""}};
    // An unknown code gets the same answer as a holder without an account, and a code of one blank
    // counts as no code. An empty refusal means the holder may be used.
    for (const Case& c : cases)
        EXPECT_EQ(OpeningDocuments::HolderRefusal(ts.connection(), c.kind, QString::fromLatin1(c.code), c.thirdParties)
                      .toStdString(),
                  c.refusal)
            << c.code;
}

TEST_F(OpeningDocs, AHolderRowGoesOnlyAtZeroAndWithoutMovements)
{
    // One row for each outcome: C1 has neither opening nor movements, C2 has an opening of 50, and
    // C3 opens at zero but has a debit of 25 in March. Either figure alone is enough to block the
    // delete.
    ts.insertRows(
        QStringLiteral("TBLCLIHI"),
        {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01"), QStringLiteral("MDB03")},
        {{"130505", "C1", 0.0, 0.0}, {"130505", "C2", 50.0, 0.0}, {"130505", "C3", 0.0, 25.0}});
    auto holders = ts.openTable(QStringLiteral("TBLCLIHI"), QStringLiteral("CDGOCTA"));
    const char* expected[] = {"", "Registro no puede ser eliminado", "Registro no puede ser eliminado"};
    int i = 0;
    // The rule judges the row the dataset stands on, so the loop moves the cursor and matches
    // `expected` by position, in the order the rows were inserted.
    for (holders->first(); !holders->eof(); holders->next(), ++i)
        EXPECT_EQ(OpeningDocuments::HolderDeleteRefusal(*holders, SessionPostingContext()).toStdString(), expected[i]) << i;
}

// ---------------------------------------------------------------------------
// The statement window's entry mode

class EntryMode : public OpeningDocs
{
protected:
    // Runs after the base constructor, so the accounts and customers are already there. The two
    // documents of 100 and 200 add up to the 300 held by C1 and by tax id 900, which lets a change
    // in one document be followed through both histories.
    EntryMode()
    {
        ts.insertRows(QStringLiteral("TBLCLIHI"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01")},
                      {{"130505", "C1", 300.0}});
        ts.insertRows(QStringLiteral("TBLKONTH"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN01")},
                      {{"130505", "900", 300.0}});
        ts.insertRows(QStringLiteral("TBLCLIFC"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("PREFMFC"),
                       QStringLiteral("NUDOMFC"), QStringLiteral("VCTOMFC"), QStringLiteral("REFEMFC"),
                       QStringLiteral("VALOMFC"), QStringLiteral("VALOINI"), QStringLiteral("MDB03"),
                       QStringLiteral("MCR03")},
                      {{"C1", "FA", "01", "1", QDate(2024, 1, 15), "1/2", 100.0, 100.0, 0.0, 0.0},
                       {"C1", "FA", "01", "1", QDate(2024, 2, 14), "2/2", 200.0, 200.0, 30.0, 10.0}});
        state.kind = OpeningPartyKind::Customer;
        state.holder = QStringLiteral("C1");
        state.account = QStringLiteral("130505");
        state.postThirdParty = true;
        // Stands for 600 held by other customers besides the 300 of C1, although no rows back it.
        // Against the account's 1000 it leaves room for 100. The tests expect 900 to move by the
        // change, so the total is carried in the state and not summed again from the table.
        state.holdersTotal = 900;
        state.holderOpening = 300;
        state.accountOpening = 1000;
    }
    // The grid's edit of one document's initial value, as the window runs it.
    QString change(const char* reference, double initial)
    {
        auto docs = ts.openTable(QStringLiteral("TBLCLIFC"));
        // Uses EXPECT because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(docs->locate(QStringLiteral("REFEMFC"), QString::fromLatin1(reference)));
        // Has to be taken before the edit: once the new value is set, the row no longer tells how
        // far the document moved.
        const OpeningDocuments::DocumentBefore before{docs->fieldByName(QStringLiteral("VALOINI"))->asFloat(),
                                                      docs->fieldByName(QStringLiteral("VALOMFC"))->asFloat()};
        docs->edit();
        docs->fieldByName(QStringLiteral("VALOINI"))->setValue(initial);
        // Runs while the row is still being edited, so a refusal can be answered with `cancel` and
        // nothing reaches the store. The state is left untouched on that path as well.
        const QString refusal = OpeningDocuments::PrepareInitialValueChange(*docs, before, state, SessionPostingContext());
        if (!refusal.isEmpty()) {
            docs->cancel();
            return refusal;
        }
        // The document and the histories that follow it are written in one unit of work, so they
        // stand or fall together. The returned state replaces the old one, which lets a second
        // call to `change` build on the first.
        data::UnitOfWork::run(*ts.store(), [&] {
            docs->post();
            state = OpeningDocuments::PostInitialValueChange(ts.connection(), *docs, before, state, SessionPostingContext());
        });
        return {};
    }

    OpeningDocuments::EntryState state;
};

TEST_F(EntryMode, RaisingAnInitialValueMovesTheDocumentTheHolderAndTheThirdParty)
{
    // The rise from 100 to 150 is a difference of 50, and it shows at every level: 300 becomes 350
    // for the holder and for the tax id, and the total over holders goes from 900 to 950, still
    // within 1000.
    EXPECT_EQ(change("1/2", 150), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT VALOINI, VALOMFC, SAN01, SAN03, SALDO FROM TBLCLIFC WHERE REFEMFC = '1/2'")),
              QStringList{QStringLiteral("150|150|150|150|150")});
    EXPECT_DOUBLE_EQ(customerOpening("C1"), 350);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SALDO FROM TBLCLIHI WHERE CDGOCLI = 'C1'")), 350);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN01 FROM TBLKONTH WHERE NITBCTA = '900'")), 350);
    EXPECT_DOUBLE_EQ(state.holdersTotal, 950);
    EXPECT_DOUBLE_EQ(state.holderOpening, 350);
}

TEST_F(EntryMode, TheDocumentOpeningLeavesOutTheWorkingMonthMovements)
{
    // Debits 30 and credits 10 in March, the working month.
    EXPECT_EQ(change("2/2", 250), QString());
    // The new value of 250 includes March's net movement of 30 - 10 = 20, so the opening is 250 -
    // 20 = 230. It stays at 230 up to SAN03, and SAN04 and SALDO return to 250 once the movement
    // is added.
    EXPECT_EQ(rows(QStringLiteral("SELECT VALOMFC, SAN01, SAN03, SAN04, SALDO FROM TBLCLIFC WHERE REFEMFC = '2/2'")),
              QStringList{QStringLiteral("250|230|230|250|250")});
}

TEST_F(EntryMode, ARaiseBeyondTheAccountIsRefusedAndChangesNothing)
{
    for (double accountOpening : {1000.0, -1000.0}) {
        SCOPED_TRACE(accountOpening);
        state.accountOpening = accountOpening;
        // Leaves room for 20, so the rise of 50 would reach 1030 and is refused. The limit is
        // taken from the state: the account's row in the store stays at 1000 in both passes.
        state.holdersTotal = 980;
        EXPECT_EQ(change("1/2", 150), QStringLiteral("El Saldo del cliente Excede el saldo de la cuenta"));
        EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT VALOINI FROM TBLCLIFC WHERE REFEMFC = '1/2'")), 100);
        EXPECT_DOUBLE_EQ(customerOpening("C1"), 300);
        EXPECT_DOUBLE_EQ(state.holdersTotal, 980);
        // A credit account is compared by its magnitude as well.
        state.holdersTotal = 900;
        EXPECT_EQ(change("1/2", 150), QString());
        // Brings the document back to 100 and the holder to 300, the figures that the second pass
        // checks again after its own refusal.
        EXPECT_EQ(change("1/2", 100), QString());
    }
}

TEST_F(EntryMode, DeletingADocumentTakesItsInitialValueOutOfHolderAndThirdParty)
{
    auto docs = ts.openTable(QStringLiteral("TBLCLIFC"));
    ASSERT_TRUE(docs->locate(QStringLiteral("REFEMFC"), QStringLiteral("2/2")));
    data::UnitOfWork::run(*ts.store(), [&] {
        // Comes before the delete because it needs `docs` to stand on the document being removed.
        // Its initial value of 200 leaves the holder and the tax id at 300 - 200 = 100 and the
        // total over holders at 900 - 200 = 700.
        state = OpeningDocuments::PostDocumentRemoval(ts.connection(), *docs, state, SessionPostingContext());
        docs->deleteRecord();
    });
    EXPECT_DOUBLE_EQ(customerOpening("C1"), 100);
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN01 FROM TBLKONTH WHERE NITBCTA = '900'")), 100);
    EXPECT_DOUBLE_EQ(state.holdersTotal, 700);
    EXPECT_DOUBLE_EQ(state.holderOpening, 100);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC")), 1);
}

TEST_F(EntryMode, TwoCustomersOfOneTaxIdMakeTheThirdPartyRowTogether)
{
    // C2 shares C1's tax id 900 on the account.
    ts.insertRows(QStringLiteral("TBLCLIHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCLI"), QStringLiteral("SAN01")},
                  {{"130505", "C2", 200.0}});
    EXPECT_EQ(change("1/2", 150), QString());
    // The third-party row started at 300 without C2's 200, so adding just the difference of 50
    // would give 350. The expected 550 shows that it is made again from the openings of the
    // customers who share the tax id.
    EXPECT_DOUBLE_EQ(read(QStringLiteral("SELECT SAN01 FROM TBLKONTH WHERE NITBCTA = '900'")), 350 + 200);
    EXPECT_EQ(read(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH WHERE NITBCTA = '900'")), 1);
}

TEST_F(EntryMode, AFailureInTheUnitLeavesTheDocumentAndEveryHistoryAsTheyWere)
{
    // Joins the three tables into one list, with a fixed order inside each, so a single comparison
    // shows whether anything in them moved.
    const auto snapshot = [this] {
        return rows(QStringLiteral("SELECT VALOINI, VALOMFC, SAN01, SALDO FROM TBLCLIFC ORDER BY REFEMFC")) +
               rows(QStringLiteral("SELECT CDGOCLI, SAN01, SALDO FROM TBLCLIHI ORDER BY CDGOCLI")) +
               rows(QStringLiteral("SELECT NITBCTA, SAN01, SALDO FROM TBLKONTH ORDER BY NITBCTA"));
    };
    const QStringList before = snapshot();
    // The document's own write failing, and a failure once the histories
    // have followed it: either way nothing of the change stays.
    for (const bool inTheDocument : {true, false}) {
        SCOPED_TRACE(inTheDocument ? "in the document's post" : "after the histories");
        // Opened anew in each pass, so that the throwing hook and the unfinished edit of the first
        // pass do not carry over into the second.
        auto docs = ts.openTable(QStringLiteral("TBLCLIFC"));
        ASSERT_TRUE(docs->locate(QStringLiteral("REFEMFC"), QStringLiteral("1/2")));
        const OpeningDocuments::DocumentBefore was{100, 100};
        docs->edit();
        docs->fieldByName(QStringLiteral("VALOINI"))->setValue(150.0);
        ASSERT_EQ(OpeningDocuments::PrepareInitialValueChange(*docs, was, state, SessionPostingContext()), QString());
        // Makes the post itself throw, so this pass ends before the histories are touched. The
        // other pass gets through both writes and fails at the last statement of the unit.
        if (inTheDocument)
            docs->afterPost = [](data::Dataset&) { throw data::DataError(QStringLiteral("disco lleno")); };
        // Receives the result in place of `state`. The unit rolls back the store but not variables
        // in memory, so assigning to `state` directly would leave it 50 ahead of the tables in the
        // second pass.
        OpeningDocuments::EntryState after = state;
        EXPECT_THROW(data::UnitOfWork::run(*ts.store(),
                                           [&] {
                                               docs->post();
                                               after = OpeningDocuments::PostInitialValueChange(
                                                   ts.connection(), *docs, was, state, SessionPostingContext());
                                               throw data::DataError(QStringLiteral("disco lleno"));
                                           }),
                     data::DataError);
        EXPECT_EQ(snapshot(), before);
    }
}

} // namespace
} // namespace zav
