// The auxiliary books' figures: the balance columns of each period for
// every kind and stock kind, balances summed over a code's history rows,
// and which voucher lines a book lists (closing rule by period, receivable
// and payable accounts, an item's stock kinds by origin, lists left empty
// by the company's settings, a code holding a quote).
#include "ledger_reports/rules/AuxiliaryBooks.h"

#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace auxiliary_books_test {

using namespace zav;
using test::companyTables;

namespace {

// Each TEST_F gets a fixture object of its own and fills the tables again, so a test can add or
// change rows without putting them back.
class AuxiliaryBooks : public ::testing::Test
{
protected:
    AuxiliaryBooks()
    {
        // IFSECTA 1 marks the accounts of the customer book and 2 those of the supplier book.
        // 413505 has 0 and is kept out of both.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
                      {{"130505", "D", "1"},
                       {"220505", "D", "2"},
                       {"143505", "D", "3"},
                       {"143510", "D", "3"},
                       {"413505", "D", "0"}});
        // CDGOCTA is the account physical stock is listed under and CTAINVC the one for
        // consignment. They differ, so the account of a listed line tells which of the two was
        // read.
        ts.insertRows(QStringLiteral("TBLPARWH"),
                      {QStringLiteral("CDGOWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC")},
                      {{"01", "143505", "143510"}});
        // The order of these fields has to match the values in each row below. A line's value is
        // VRDBMVK less VRCRMVK, so the sale with 0 and 60 counts as -60.
        const QStringList fields{QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
                                 QStringLiteral("FECHMVK"), QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"),
                                 QStringLiteral("ORITMVK"), QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"),
                                 QStringLiteral("CANEMVI"), QStringLiteral("CANSMVI"), QStringLiteral("PVTAMVI"),
                                 QStringLiteral("PDSCMVI")};
        // The closing vouchers share 31 December with FV-12-4, so the date alone cannot separate
        // them. The item lines share two accounts, so the account alone does not settle the stock
        // kind either: RC-03-6 sits on 143505 but belongs to the goods received on consignment.
        ts.insertRows(QStringLiteral("TBLKONTR"), fields,
                      {// A customer's sale in March and its income line.
                       {"FV", "03", "1", QDate(2024, 3, 5), "130505", "C1", "", 100.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       {"FV", "03", "1", QDate(2024, 3, 5), "413505", "C1", "", 0.0, 100.0, 0.0, 0.0, 0.0, 0.0},
                       {"FV", "02", "9", QDate(2024, 2, 5), "130505", "C1", "", 50.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       {"NC", "03", "2", QDate(2024, 3, 8), "130505", "C'1", "", 7.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       // The year's closing vouchers.
                       {"55", "00", "1", QDate(2024, 12, 31), "130505", "C1", "", 0.0, 5.0, 0.0, 0.0, 0.0, 0.0},
                       {"CC", "13", "1", QDate(2024, 12, 31), "130505", "C1", "", 0.0, 6.0, 0.0, 0.0, 0.0, 0.0},
                       {"FV", "12", "4", QDate(2024, 12, 31), "130505", "C1", "", 9.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       // An item's lines by origin; the sale's value is one
                       // unit at 100 less 10 %.
                       {"FV", "03", "1", QDate(2024, 3, 5), "143505", "I1", "01", 0.0, 60.0, 0.0, 1.0, 100.0, 10.0},
                       {"CS", "03", "2", QDate(2024, 3, 6), "143505", "I1", "24", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       {"CS", "03", "3", QDate(2024, 3, 7), "143510", "I1", "24", 30.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       {"CS", "03", "4", QDate(2024, 3, 8), "143510", "I1", "25", 0.0, 10.0, 0.0, 0.0, 0.0, 0.0},
                       {"CS", "03", "5", QDate(2024, 3, 9), "143510", "I1", "02", 4.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       {"RC", "03", "6", QDate(2024, 3, 10), "143505", "I1", "27", 8.0, 0.0, 2.0, 0.0, 0.0, 0.0},
                       {"AJ", "03", "7", QDate(2024, 3, 11), "143505", "I1", "24", 3.0, 0.0, 1.0, 0.0, 0.0, 0.0}});
        // C1 has rows under two accounts, and 130510 is not among the accounts set up above. Its 5
        // still counts, because the balance adds the history rows of the code without looking at
        // the account lists.
        ts.insertRows(
            QStringLiteral("TBLCLIHI"),
            {QStringLiteral("CDGOCLI"), QStringLiteral("CDGOCTA"), QStringLiteral("SAN03"), QStringLiteral("SAN04")},
            {{"C1", "130505", 10.0, 110.0}, {"C1", "130510", 5.0, 5.0}, {"C'1", "130505", 1.0, 8.0}});
        ts.insertRows(QStringLiteral("TBLINVRC"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("SANV03"),
                       QStringLiteral("SANV04"), QStringLiteral("SANU03"), QStringLiteral("SANU04")},
                      {{"I1", "01", 0.0, 8.0, 0.0, 2.0}, {"I1", "02", 1.0, 1.0, 1.0, 1.0}});
    }

    // The account lists are read anew on each call, so a change to TBLKONCB between two calls
    // takes effect. The result keeps the order of the lines, which makes that order part of what
    // the tests compare.
    QStringList lines(AuxiliaryKind kind, const QString& code, int period, const QDate& from, const QDate& to,
                      StockKind stock = StockKind::Physical)
    {
        QStringList out;
        const AuxiliaryAccountLists lists = AuxiliaryAccountListsFor(ts.connection(), false);
        for (const AuxiliaryLine& l : AuxiliaryLines(ts.connection(), kind, stock, code, period, from, to, lists, 2))
            out << l.document() + u' ' + l.account + u' ' + QString::number(l.value);
        return out;
    }

    // This initializer runs before the constructor's body, so the tables exist when the first rows
    // go in. TBLPARIN, TBLCLICB and TBLINVCB start empty and get rows only in the last test.
    test::TempStore ts{companyTables(
        {"TBLKONCB", "TBLKONTR", "TBLPARWH", "TBLPARIN", "TBLCLIHI", "TBLINVRC", "TBLINVMC", "TBLCLICB", "TBLINVCB"})};
};

} // namespace

// Periods are numbered differently from the annexes: 13 is the closing period and 0 the whole
// year, which opens at its first month. An item's whole year ends at SALDOV, though its closing
// period goes on to CLOSE.
TEST(AuxiliaryBookColumns, EachPeriodOfEveryKindAndStockKind)
{
    const struct
    {
        AuxiliaryKind kind;
        int period, firstMonth;
        const char* columns; // opening closing [opening units closing units]
    } cases[] = {
        {AuxiliaryKind::Account, 3, 1, "SAN03 SAN04"},
        {AuxiliaryKind::Customer, 12, 1, "SAN12 SALDO"},
        {AuxiliaryKind::ThirdParty, 13, 1, "SALDO CLOSE"},
        {AuxiliaryKind::CostCentre, 0, 4, "SAN04 CLOSE"}, // the whole of a year starting in April
        {AuxiliaryKind::Item, 3, 1, "SANV03 SANV04 SANU03 SANU04"},
        {AuxiliaryKind::Item, 12, 1, "SANV12 SALDOV SANU12 SALDOU"},
        {AuxiliaryKind::Item, 13, 1, "SALDOV CLOSE SALDOU CLOSEU"},
        {AuxiliaryKind::Item, 0, 4, "SANV04 SALDOV SANU04 SALDOU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const AuxiliaryColumns a = AuxiliaryPeriodColumns(c.kind, c.period, c.firstMonth);
        // Kinds other than Item have empty unit columns, which leave two blanks at the end of the
        // joined text; trimmed() takes them off so that "SAN03 SAN04" matches.
        EXPECT_EQ(QStringList({a.opening, a.closing, a.openingUnits, a.closingUnits}).join(u' ').trimmed(),
                  QString::fromLatin1(c.columns));
    }
    // The stock kind changes the table and not the columns: AuxiliaryPeriodColumns is called
    // without it.
    const struct
    {
        StockKind stock;
        const char* history;
    } stocks[] = {{StockKind::Physical, "TBLINVHB"},
                  {StockKind::Consignment, "TBLINVMC"},
                  {StockKind::ReceivedOnConsignment, "TBLINVRC"}};
    for (const auto& s : stocks)
        EXPECT_EQ(AuxiliaryTablesOf(AuxiliaryKind::Item, s.stock).history, QString::fromLatin1(s.history));
}

TEST_F(AuxiliaryBooks, BalancesAreSummedOverEveryHistoryRowOfTheCode)
{
    const AuxiliaryColumns march = AuxiliaryPeriodColumns(AuxiliaryKind::Customer, 3, 1);
    const AuxiliaryBalances c1 =
        AuxiliaryBalancesOf(ts.connection(), AuxiliaryKind::Customer, StockKind::Physical, "C1", march, 2);
    // 10 + 5 from accounts 130505 and 130510; the closing is 110 + 5 in the same way.
    EXPECT_DOUBLE_EQ(c1.opening, 15);
    EXPECT_DOUBLE_EQ(c1.closing, 115);
    const AuxiliaryBalances quoted =
        AuxiliaryBalancesOf(ts.connection(), AuxiliaryKind::Customer, StockKind::Physical, "C'1", march, 2);
    // The quote is part of the code, so C'1 finds its own 8 and nothing of C1.
    EXPECT_DOUBLE_EQ(quoted.closing, 8);
    const AuxiliaryBalances received =
        AuxiliaryBalancesOf(ts.connection(), AuxiliaryKind::Item, StockKind::ReceivedOnConsignment, "I1",
                            AuxiliaryPeriodColumns(AuxiliaryKind::Item, 3, 1), 2);
    // The two rows of I1 under BDGAMIN 01 and 02 add up: values 8 + 1 and units 2 + 1.
    EXPECT_DOUBLE_EQ(received.closing, 9);
    EXPECT_DOUBLE_EQ(received.closingUnits, 3);
}

TEST_F(AuxiliaryBooks, TheLinesOfABookByPeriodKindAndStockKind)
{
    const QDate march1(2024, 3, 1), march31(2024, 3, 31), dec31(2024, 12, 31), jan1(2024, 1, 1);
    // March: the customer's receivable lines only, the quoted code apart.
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C1", 3, march1, march31), QStringList{"FV-03-1 130505 100"});
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C'1", 3, march1, march31), QStringList{"NC-03-2 130505 7"});
    // December: the month's lines without the closing vouchers; the
    // closing period: only them; the whole year: all.
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C1", 12, QDate(2024, 12, 1), dec31), QStringList{"FV-12-4 130505 9"});
    // All three vouchers of 31 December fall inside the dates; period 13 takes the two closing
    // ones and drops FV-12-4, the reverse of period 12. Lists with a comma need the extra
    // parentheses, as the macro would split its arguments at a comma inside braces.
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C1", 13, dec31, dec31),
              (QStringList{"55-00-1 130505 -5", "CC-13-1 130505 -6"}));
    // The five are FV-03-1, FV-02-9, FV-12-4 and the two closing vouchers, each on 130505. The
    // income line on 413505 stays out.
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C1", 0, jan1, dec31).size(), 5);
    // A supplier book reads only payable accounts.
    EXPECT_TRUE(lines(AuxiliaryKind::Supplier, "C1", 3, march1, march31).isEmpty());
    // The item's stock kinds by account and origin.
    EXPECT_EQ(lines(AuxiliaryKind::Item, "I1", 3, march1, march31),
              (QStringList{"FV-03-1 143505 -60", "AJ-03-7 143505 3"}));
    // The consignment account 143510 holds lines with origins 24, 25 and 02, and all three come
    // in. CS-03-2 has origin 24 too but sits on 143505, so it does not.
    EXPECT_EQ(lines(AuxiliaryKind::Item, "I1", 3, march1, march31, StockKind::Consignment),
              (QStringList{"CS-03-3 143510 30", "CS-03-4 143510 -10", "CS-03-5 143510 4"}));
    EXPECT_EQ(lines(AuxiliaryKind::Item, "I1", 3, march1, march31, StockKind::ReceivedOnConsignment),
              QStringList{"RC-03-6 143505 8"});
}

TEST_F(AuxiliaryBooks, SaleValueAndProfitAndListsLeftEmptyByTheCompany)
{
    const AuxiliaryAccountLists lists = AuxiliaryAccountListsFor(ts.connection(), false);
    const QList<AuxiliaryLine> item = AuxiliaryLines(ts.connection(), AuxiliaryKind::Item, StockKind::Physical, "I1", 3,
                                                     QDate(2024, 3, 1), QDate(2024, 3, 31), lists, 2);
    ASSERT_EQ(item.size(), 2);
    EXPECT_DOUBLE_EQ(item[0].saleValue, 90);
    // The percentage is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(item[0].profitPercent.has_value());
    EXPECT_NEAR(*item[0].profitPercent, 100 - (-60.0) / 90 * 100, 1e-9);
    EXPECT_FALSE(item[1].profitPercent.has_value()); // no sale: left empty

    // An item costed globally with no inventory group lists no stock
    // lines (the list would be empty, the statement no SQL).
    const AuxiliaryAccountLists global = AuxiliaryAccountListsFor(ts.connection(), true);
    // TBLPARIN has no rows in this test, so there are no accounts to list for an item costed
    // globally.
    EXPECT_TRUE(global.stock.isEmpty());
    EXPECT_TRUE(AuxiliaryLines(ts.connection(), AuxiliaryKind::Item, StockKind::Physical, "I1", 3, QDate(2024, 3, 1),
                               QDate(2024, 3, 31), global, 2)
                    .isEmpty());
    // A company without receivable accounts: no account restriction.
    ts.store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET IFSECTA = '0' WHERE IFSECTA = '1'"));
    // An empty list of receivable accounts lifts the filter, unlike the empty stock list above,
    // which yields no lines. The income line on 413505 therefore appears, with 0 - 100 = -100.
    EXPECT_EQ(lines(AuxiliaryKind::Customer, "C1", 3, QDate(2024, 3, 1), QDate(2024, 3, 31)),
              (QStringList{"FV-03-1 130505 100", "FV-03-1 413505 -100"}));
}

TEST_F(AuxiliaryBooks, ABookAsItPrintsNamesItsCodeAndReadsTheItemsOwnAccounts)
{
    ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                  {{"C1", "CLIENTE UNO"}});
    const AuxiliaryBook customer = AuxiliaryBookOf(ts.connection(), AuxiliaryKind::Customer, StockKind::Physical, "C1",
                                                   3, QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 2);
    EXPECT_EQ(customer.name, QStringLiteral("CLIENTE UNO"));
    EXPECT_EQ(customer.columns.closing, QStringLiteral("SAN04"));
    // The 115 includes the 5 on account 130510, for which the book lists no line, so the balance
    // and the lines need not cover the same accounts.
    EXPECT_DOUBLE_EQ(customer.balances.closing, 115);
    ASSERT_EQ(customer.lines.size(), 1);
    EXPECT_EQ(customer.lines[0].document(), QStringLiteral("FV-03-1"));
    // A code the master lacks: no name, nothing of another's.
    const AuxiliaryBook missing = AuxiliaryBookOf(ts.connection(), AuxiliaryKind::Customer, StockKind::Physical,
                                                  "C9", 3, QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 2);
    EXPECT_TRUE(missing.name.isEmpty());
    EXPECT_TRUE(missing.lines.isEmpty());

    // An item costed globally reads the inventory groups' accounts.
    ts.insertRows(QStringLiteral("TBLINVCB"), {QStringLiteral("CDGOINV"), QStringLiteral("TPCSMIN")}, {{"I1", true}});
    // The two accounts are swapped against the warehouse row: CTAINVC is 143505 here and 143510
    // there. A book that still used the warehouse's accounts would list CS-03-3, CS-03-4 and
    // CS-03-5 instead.
    ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC")},
                  {{"143510", "143505"}});
    EXPECT_TRUE(AuxiliaryItemCostedGlobally(ts.connection(), "I1"));
    const AuxiliaryBook item = AuxiliaryBookOf(ts.connection(), AuxiliaryKind::Item, StockKind::Consignment, "I1", 3,
                                               QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 2);
    // Its consignment account is 143505 now: the consignment origins there.
    QStringList documents;
    for (const AuxiliaryLine& l : item.lines)
        documents << l.document();
    // Of the March lines on 143505, the two with origin 24 come in; FV-03-1 with origin 01 and
    // RC-03-6 with origin 27 stay out.
    EXPECT_EQ(documents, (QStringList{"CS-03-2", "AJ-03-7"}));
}

} // namespace auxiliary_books_test
