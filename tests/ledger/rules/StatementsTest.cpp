// The statement window's figures: a general account's sub-account rows and
// the totals of those still holding a balance, a customer's (supplier's)
// documents open at the period's end with their days to it, the account
// restriction, and codes holding a quote selecting exactly their rows.
#include "ledger/rules/Statements.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace zav::statements_test {
namespace {

using test::companyTables;

// April: opening SAN04, closing SAN05, the month's MDB04 and MCR04.
const QueryPeriodColumns kApril{QStringLiteral("SAN04"), QStringLiteral("SAN05"), QStringLiteral("MDB04"),
                                QStringLiteral("MCR04")};
// The day the documents' days are counted to: overdue documents get a positive figure, those due
// later a negative one.
const QDate kAprilEnd(2024, 4, 30);

// Fills a small chart of accounts, its monthly history, and customers and a supplier with their
// documents, then compares whole statements as lines of text. The data is chosen so that the
// sources can be told apart: history rows without an account in the chart, documents settled
// within the month, codes holding a quote or a percent sign, and history balances that differ from
// the sum of the open documents. The tests just read, so they share the same rows.
class Statements : public ::testing::Test
{
protected:
    Statements()
    {
        // DEPDCTA names the parent account and is what the ancestors are expected to follow. The
        // restriction test depends on TIPOCTA and IFSECTA: the "D" accounts with "1" pass for
        // customers, the one with "2" for suppliers.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA"), QStringLiteral("DEPDCTA")},
                      {{"1", "ACTIVO", "G", "", ""},
                       {"11", "DISPONIBLE", "G", "", "1"},
                       {"1105", "CAJA", "G", "", "11"},
                       {"110505", "CAJA GENERAL", "D", "", "1105"},
                       {"1110", "BANCOS", "D", "", "11"},
                       {"13", "DEUDORES", "G", "", "1"},
                       {"130505", "CLIENTES NACIONALES", "D", "1", "13"},
                       {"130510", "CLIENTES EXTERIOR", "D", "1", "13"},
                       {"1'", "CON COMILLA", "G", "", "1"},
                       {"1'05", "BAJO COMILLA", "D", "", "1'"},
                       {"220505", "PROVEEDORES", "D", "2", "22"}});
        // 1199 and 1205 are both missing from the chart, but 1199 begins with 11 and must appear
        // under that account, while 1205 must not.
        ts.insertRows(QStringLiteral("TBLKONHI"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("SAN04"), QStringLiteral("SAN05"),
                       QStringLiteral("MDB04"), QStringLiteral("MCR04")},
                      {{"1105", 100.0, 150.0, 80.0, 30.0},
                       {"110505", 100.0, 150.0, 80.0, 30.0},
                       // Settled in April: shown, but out of the totals.
                       {"1110", 40.0, 0.0, 0.0, 40.0},
                       // A history row whose account left the chart.
                       {"1199", 5.0, 5.0, 0.0, 0.0},
                       {"1205", 70.0, 70.0, 0.0, 0.0},
                       {"1'05", 9.0, 9.0, 0.0, 0.0},
                       {"1%05", 8.0, 8.0, 0.0, 0.0}});
        // C'1 has a document of its own, so a quote in the code has to find that row and no other.
        ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                      {{"C1", "ANA"}, {"C'1", "COMILLA"}, {"C2", "LUIS"}});
        const QStringList documentFields{
            QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("NUDOMFC"), QStringLiteral("VCTOMFC"),
            QStringLiteral("CODKMFC"), QStringLiteral("VALOINI"), QStringLiteral("SAN04"),   QStringLiteral("SAN05"),
            QStringLiteral("MDB04"),   QStringLiteral("MCR04")};
        // C1 has one document partly paid, one new in April and one settled in April. Their
        // closing balances of 60, 200 and 0 decide which of them are listed.
        ts.insertRows(QStringLiteral("TBLCLIFC"), documentFields,
                      {{"C1", "FA", "1", QDate(2024, 3, 31), "130505", 100.0, 100.0, 60.0, 0.0, 40.0},
                       // Due after the period's end: negative days.
                       {"C1", "FA", "2", QDate(2024, 5, 10), "130510", 200.0, 0.0, 200.0, 200.0, 0.0},
                       // Settled in April: not open at the period's end.
                       {"C1", "FA", "3", QDate(2024, 4, 1), "130505", 50.0, 50.0, 0.0, 0.0, 50.0},
                       {"C'1", "FA", "4", QDate(2024, 4, 30), "130505", 30.0, 30.0, 30.0, 0.0, 0.0},
                       {"C2", "FA", "5", QDate(2024, 4, 30), "130505", 70.0, 70.0, 70.0, 0.0, 0.0}});
        // For account 130505 the opening of 150 is documents 1 and 3 together, 100 + 50, though
        // document 3 is no longer listed. C'1 and C2 have no history rows.
        ts.insertRows(
            QStringLiteral("TBLCLIHI"),
            {QStringLiteral("CDGOCLI"), QStringLiteral("CDGOCTA"), QStringLiteral("SAN04"), QStringLiteral("SAN05")},
            {{"C1", "130505", 150.0, 60.0}, {"C1", "130510", 0.0, 200.0}});
        ts.insertRows(QStringLiteral("TBLPRVCB"), {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                      {{"P1", "ACME"}});
        // Supplier balances are stored as negative figures and are expected back with that sign.
        // ORFCMFP holds the origin date that the supplier's statement shows.
        ts.insertRows(QStringLiteral("TBLPRVFC"),
                      {QStringLiteral("CDGOPRV"), QStringLiteral("TIDOMFP"), QStringLiteral("NUDOMFP"),
                       QStringLiteral("VCTOMFP"), QStringLiteral("CODKMFP"), QStringLiteral("ORFCMFP"),
                       QStringLiteral("SAN04"), QStringLiteral("SAN05")},
                      {{"P1", "FP", "9", QDate(2024, 4, 15), "220505", QDate(2024, 3, 15), -300.0, -250.0}});
        // Kept 20 and 10 away from the document's own -300 and -250, so a test can tell from which
        // table a total was read.
        ts.insertRows(
            QStringLiteral("TBLPRVHI"),
            {QStringLiteral("CDGOPRV"), QStringLiteral("CDGOCTA"), QStringLiteral("SAN04"), QStringLiteral("SAN05")},
            {{"P1", "220505", -320.0, -260.0}});
    }

    // An empty account means no restriction, so documents of each of the party's accounts are
    // taken. Period, end date and the two decimals are the same for each call.
    PartyStatement party(OpeningPartyKind kind, const QString& code, const QString& account = {})
    {
        return PartyStatementOf(ts.connection(), kind, code, account, kApril, kAprilEnd, 2);
    }

    test::TempStore ts{companyTables(
        {"TBLKONCB", "TBLKONHI", "TBLCLICB", "TBLCLIFC", "TBLCLIHI", "TBLPRVCB", "TBLPRVFC", "TBLPRVHI"})};
};

// Sub-accounts are found by the start of their code, and the account itself is listed when it has
// history, as 1105 is. A row with closing balance zero is shown but does not count in either
// total, not even with its opening.
TEST_F(Statements, AGeneralAccountShowsItsSubAccountsAndTotalsThoseStillHoldingABalance)
{
    const struct
    {
        const char* account;
        QStringList rows; // code name opening closing movement
        double opening, closing;
    } cases[] = {
        {"11",
         {"1105 CAJA 100 150 50", "110505 CAJA GENERAL 100 150 50", "1110 BANCOS 40 0 -40",
          "1199 Cuenta no existe 5 5 0"},
         205,
         305},
        {"1105", {"1105 CAJA 100 150 50", "110505 CAJA GENERAL 100 150 50"}, 200, 300},
        // A quote is a character of the code, "%" no wildcard.
        {"1'", {"1'05 BAJO COMILLA 9 9 0"}, 9, 9},
        {"13", {}, 0, 0},
    };
    // For 11 the opening is 100 + 100 + 5 = 205 and the closing 150 + 150 + 5 = 305. Account 1110
    // is left out with its 40, and 1105 counts as well as its sub-account 110505, because the
    // totals add up the listed rows. Account 13 has no history beneath it and gives an empty
    // statement.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        const AccountStatement s = GeneralAccountStatement(ts.connection(), QString::fromLatin1(c.account), kApril, 2);
        QStringList rows;
        // Each row becomes one line of text, so a single comparison covers names, figures, the
        // number of rows and their order. The last figure is the month's movement, such as 150 -
        // 100 = 50.
        for (const StatementAccountRow& r : s.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(r.account, r.name)
                        .arg(r.opening)
                        .arg(r.closing)
                        .arg(r.movement());
        EXPECT_EQ(rows, c.rows);
        EXPECT_DOUBLE_EQ(s.opening, c.opening);
        EXPECT_DOUBLE_EQ(s.closing, c.closing);
    }
    const AccountStatement cash = GeneralAccountStatement(ts.connection(), QStringLiteral("1105"), kApril, 2);
    EXPECT_EQ(cash.name, QStringLiteral("CAJA"));
    // The parents run from 1105 to 11 to 1, which makes two ancestors; the account itself is not
    // among them. The size is asserted first because the next line reads both entries.
    ASSERT_EQ(cash.ancestors.size(), 2);
    EXPECT_EQ(cash.ancestors[0].code + cash.ancestors[1].code, QStringLiteral("111"));
}

// The statement carries two pairs of totals: one adds up the listed documents, the other comes
// from the history. For C1 the openings differ, 100 against 150, because document 3 is no longer
// listed; the closings agree at 60 + 200 = 260.
TEST_F(Statements, ACustomersOpenDocumentsWithTheirDaysAndTheAccountRestriction)
{
    const struct
    {
        const char* holder;
        const char* account;
        QStringList documents; // number account opening closing days
        double opening, closing, historyOpening, historyClosing;
    } cases[] = {
        // Document 3 was settled in April; document 2 falls due ten days
        // after the period's end.
        {"C1", "", {"1 130505 100 60 29", "2 130510 0 200 -10"}, 100, 260, 150, 260},
        {"C1", "130510", {"2 130510 0 200 -10"}, 0, 200, 0, 200},
        {"C'1", "", {"4 130505 30 30 0"}, 30, 30, 0, 0},
        {"C9", "", {}, 0, 0, 0, 0},
    };
    // Document 1 fell due on 31 March. That is 30 calendar days before the period's end, but the
    // expected 29 fits months of 30 days: 30 + (30 - 31) = 29. In the second case the account
    // restriction narrows the history totals as well as the documents. C9 does not exist and gives
    // an empty statement, not an error.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.holder) + "/" + c.account);
        const PartyStatement s =
            party(OpeningPartyKind::Customer, QString::fromLatin1(c.holder), QString::fromLatin1(c.account));
        QStringList documents;
        for (const PartyStatementDocument& d : s.documents)
            documents
                << QStringLiteral("%1 %2 %3 %4 %5").arg(d.number, d.account).arg(d.opening).arg(d.closing).arg(d.days);
        // Document 3 must be missing here, since it closes April at zero, and the order of the
        // documents counts too.
        EXPECT_EQ(documents, c.documents);
        EXPECT_DOUBLE_EQ(s.opening, c.opening);
        EXPECT_DOUBLE_EQ(s.closing, c.closing);
        // C'1 has a document but no history row, so its history totals are 0 while its documents
        // add up to 30.
        EXPECT_DOUBLE_EQ(s.historyOpening, c.historyOpening);
        EXPECT_DOUBLE_EQ(s.historyClosing, c.historyClosing);
    }
    EXPECT_EQ(party(OpeningPartyKind::Customer, QStringLiteral("C1")).name, QStringLiteral("ANA"));
}

// The supplier's side reads its own tables and column names through the same call, and adds the
// origin date.
TEST_F(Statements, ASuppliersStatementCarriesItsOriginDateAndItsHistoryBalances)
{
    const PartyStatement s = party(OpeningPartyKind::Supplier, QStringLiteral("P1"));
    // Stops the test here if the document is missing, before the lines below read the first entry.
    ASSERT_EQ(s.documents.size(), 1);
    EXPECT_EQ(s.name, QStringLiteral("ACME"));
    EXPECT_EQ(s.documents[0].originDate, QDate(2024, 3, 15));
    // From 15 to 30 April. The days are held as text, not as a number.
    EXPECT_EQ(s.documents[0].days, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(s.closing, -250);
    // From the supplier's history: -320 and -260, not the document's -300 and -250.
    EXPECT_DOUBLE_EQ(s.historyOpening, -320);
    EXPECT_DOUBLE_EQ(s.historyClosing, -260);
}

// An account passes if it exists, is a detail account and is of the kind that fits the party.
// Failing one of these gives the same message, which differs just between customers and suppliers.
TEST_F(Statements, TheRestrictionTakesOnlyAReceivableOrPayableDetailAccount)
{
    const QString receivable = QStringLiteral("Cuenta no existe o no es de Cuentas por Cobrar");
    const QString payable = QStringLiteral("Cuenta no existe o no es de Cuentas por Pagar");
    const struct
    {
        OpeningPartyKind kind;
        const char* account;
        // Empty where the account is accepted.
        QString refusal;
    } cases[] = {
        {OpeningPartyKind::Customer, "130505", {}},
        {OpeningPartyKind::Customer, "220505", receivable},
        {OpeningPartyKind::Customer, "13", receivable},
        {OpeningPartyKind::Customer, "999", receivable},
        {OpeningPartyKind::Customer, "130505' OR '1'='1", receivable},
        {OpeningPartyKind::Supplier, "220505", {}},
        {OpeningPartyKind::Supplier, "130505", payable},
    };
    // Account 13 is a general account and 999 is not in the chart. The text with quotes is
    // compared as one whole code, so its OR is not read as a condition and it finds no account,
    // although it begins with a valid one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(StatementAccountRefusal(ts.connection(), c.kind, QString::fromLatin1(c.account)), c.refusal);
    }
}

} // namespace
} // namespace zav::statements_test
