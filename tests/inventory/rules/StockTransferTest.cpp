// Warehouse transfers on a small company-year: warehouse 01 holds ten units
// worth 1,000 of an item costed per warehouse and of one costed globally
// (which also has five units in 02). A transfer is a pair of rows moved,
// posted and deleted whole.
#include "inventory/rules/StockTransfer.h"

#include "TwoItemStock.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace stock_transfer_test {

using namespace zav;
using test::companyTables;

namespace {

// Fixture for moving stock out of warehouse 01. The store, header row, context and starting stock
// come from the base; this class adds the rule under test and a helper that builds a typed line.
// The expected figures follow from ten units worth 1,000, which is 100 a unit.
class StockTransferTest : public test::TwoItemStockTest
{
protected:
    // The first list names an inventory account for each warehouse, one for the group and the
    // offset account; the second repeats the three inventory accounts without the offset. Account
    // 14350102 is needed because units of LOCAL received in 02 are posted there.
    StockTransferTest()
        : TwoItemStockTest(QStringLiteral("10"),
                           {{kWarehouseAccount, "INVENTARIO BODEGA 01", "D", "3"},
                            {QStringLiteral("14350102"), "INVENTARIO BODEGA 02", "D", "3"},
                            {kGroupAccount, "INVENTARIO GRUPO 01", "D", "3"},
                            {kOffsetAccount, "AJUSTES", "D", "0"}},
                           {{kWarehouseAccount}, {QStringLiteral("14350102")}, {kGroupAccount}})
    {
        // Built in the body because it needs the document the base has set up. As a member of the
        // derived class it is also destroyed before that document.
        transfer = std::make_unique<StockTransfer>(*document);
    }

    // A transfer is typed as its receiving row, so the quantity goes in quantityIn although the
    // units also leave the giving warehouse; SaveTransfer adds the other row. No value is set
    // here: five units come out at 500 from the stored cost.
    StockLine typed(double quantity, const QString& item = QStringLiteral("LOCAL"),
                    const QString& destination = QStringLiteral("02"))
    {
        StockLine l = lineOf(item, QStringLiteral("TRASLADO"));
        l.giving = QStringLiteral("01");
        l.receiving = destination;
        l.quantityIn = quantity;
        return l;
    }

    std::unique_ptr<StockTransfer> transfer;
};

TEST_F(StockTransferTest, FiveUnitsFromOneWarehouseToAnother)
{
    // Taken before the first save, so that the comparison at the end covers the whole round of
    // saves and deletions.
    const QString before = everything();
    const StockLine entry = transfer->SaveTransfer(*headers, typed(5), context);
    // The sort decides which side is checked, as one result row is compared: descending by debit
    // brings the receiving row (500 against 0), the ascending query below brings the giving one.
    // Both carry 1 in NRRGMVK, the number that ties the pair together.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, NRRGMVK "
                                 "FROM TBLKONTR ORDER BY VRDBMVK DESC")),
              QStringLiteral("14350102|02||5|0|500|0|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, BODDMVI, CANEMVI, CANSMVI, VRDBMVK, VRCRMVK, NRRGMVK, "
                                 "DESCMVK FROM TBLKONTR ORDER BY VRDBMVK")),
              kWarehouseAccount + QStringLiteral("||01|0|5|0|500|1|TORNILLO"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), QStringLiteral("500|500"));
    // March's units and value in, units and value out, then the closing balance. TBLINVHB is read
    // by warehouse and TBLINVHI by account, and both must tell the same story: 01 falls from 10
    // units worth 1,000 to 5 worth 500, and 02 gains the difference.
    const QString history = QStringLiteral("SELECT MDBU03, MDBV03, MCRU03, MCRV03, SALDOU, SALDOV FROM %1 WHERE %2");
    EXPECT_EQ(row(history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '01'")), QStringLiteral("0|0|5|500|5|500"));
    EXPECT_EQ(row(history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '02'")), QStringLiteral("5|500|0|0|5|500"));
    EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '14350101'")),
              QStringLiteral("0|0|5|500|5|500"));
    EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '14350102'")),
              QStringLiteral("5|500|0|0|5|500"));
    // The transfer leaves the origin's unit cost alone: the remaining 500 over 5 units is still
    // 100.
    EXPECT_EQ(row(QStringLiteral("SELECT VUCOSTO03 FROM TBLINVHB WHERE BDGAMIN = '01' AND CDGOINV = 'LOCAL'")),
              QStringLiteral("100"));

    // Deleting either row takes its partner and both warehouses back.
    for (const char* which : {"CANEMVI > 0", "CANSMVI > 0"}) {
        // The first transfer left five units in 01, so this second one takes all that remains.
        const StockLine saved = transfer->SaveTransfer(*headers, typed(5), context);
        Q_UNUSED(saved);
        StockLine chosen = entry;
        // The highest pair number belongs to the transfer just saved, since the first one still
        // holds number 1. Deleting by it must leave the first pair's two rows in place.
        chosen.pair = row(QStringLiteral("SELECT MAX(NRRGMVK) FROM TBLKONTR WHERE %1").arg(which)).toInt();
        transfer->DeleteTransfer(*headers, chosen, context);
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("2")) << which;
    }
    transfer->DeleteTransfer(*headers, entry, context);
    // The destination's rows the transfer made stay, empty; the rest is as
    // it was.
    EXPECT_EQ(row(history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '02'")), QStringLiteral("0|0|0|0|0|0"));
    EXPECT_EQ(row(history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '14350102'")),
              QStringLiteral("0|0|0|0|0|0"));
    // The zero rows that the transfer created for 02 were not there when the snapshot was taken,
    // so they are removed by hand before everything() is compared with it.
    ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHB WHERE BDGAMIN = '02' AND CDGOINV = 'LOCAL'"));
    ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHI WHERE CDGOCTA = '14350102'"));
    EXPECT_EQ(everything().toStdString(), before.toStdString());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// An item whose average cost in 01 went below zero (2 units worth -880):
// the transfer of both moves -880, in the histories as in the ledger, so
// 01 is left with nothing and 02 holds the 2 units at -880; its delete puts
// everything back.
TEST_F(StockTransferTest, AtACostBelowZeroTheValueMovesWithItsSign)
{
    // The closing balance and the opening balances of February to December are changed together,
    // so that the March transfer finds the same 2 units at -880 wherever it reads them. The
    // repeated %1 is filled in both places by one arg call, giving for example SANU04 = 2, SANV04
    // = -880.
    QStringList set{QStringLiteral("SALDOU = 2"), QStringLiteral("SALDOV = -880")};
    for (int m = 2; m <= 12; ++m)
        set << QStringLiteral("SANU%1 = 2, SANV%1 = -880").arg(m, 2, 10, QLatin1Char('0'));
    // Sets the unit cost of all twelve months to -880 / 2 = -440. The stem differs by table:
    // VUCOSTO in the warehouse history, VUCS in the account history.
    auto costs = [](const QString& stem) {
        QStringList out;
        for (int m = 1; m <= 12; ++m)
            out << stem + QStringLiteral("%1 = -440").arg(m, 2, 10, QLatin1Char('0'));
        return out.join(QStringLiteral(", "));
    };
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHB SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(", ") +
                        costs(QStringLiteral("VUCOSTO")) + QStringLiteral(" WHERE CDGOINV = 'LOCAL'"));
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHI SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(", ") +
                        costs(QStringLiteral("VUCS")) + QStringLiteral(" WHERE CDGOINV = 'LOCAL'"));
    const QString before = everything();
    const StockLine entry = transfer->SaveTransfer(*headers, typed(2), context);
    // The value stays on the debit side with its minus sign; it does not turn into a credit of
    // 880.
    EXPECT_EQ(entry.debit, -880);
    const QString history = QStringLiteral("SELECT MDBU03, MDBV03, MCRU03, MCRV03, SALDOU, SALDOV FROM %1 WHERE %2");
    // The giving side shows -880 as a credit and the receiving side -880 as a debit. For 01 that
    // means -880 less -880, so units and value both end at zero and no value is left behind
    // without units.
    const std::pair<QString, QString> rows[] = {
        {history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '01'"), QStringLiteral("0|0|2|-880|0|0")},
        {history.arg("TBLINVHB", "CDGOINV = 'LOCAL' AND BDGAMIN = '02'"), QStringLiteral("2|-880|0|0|2|-880")},
        {history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '14350101'"), QStringLiteral("0|0|2|-880|0|0")},
        {history.arg("TBLINVHI", "CDGOINV = 'LOCAL' AND CDGOCTA = '14350102'"), QStringLiteral("2|-880|0|0|2|-880")},
        {QStringLiteral("SELECT MDB03, MCR03 FROM TBLKONHI WHERE CDGOCTA = '14350102'"), QStringLiteral("-880|0")},
        {QStringLiteral("SELECT MDB03, MCR03 FROM TBLKONHI WHERE CDGOCTA = '14350101'"), QStringLiteral("0|-880")},
    };
    for (const auto& [sql, expected] : rows)
        EXPECT_EQ(row(sql), expected) << sql.toStdString();

    transfer->DeleteTransfer(*headers, entry, context);
    ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHB WHERE BDGAMIN = '02' AND CDGOINV = 'LOCAL'"));
    ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLINVHI WHERE CDGOCTA = '14350102'"));
    EXPECT_EQ(everything().toStdString(), before.toStdString());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Pairs typed alike, and a pair without value, can be told apart by their pair number alone.
// Matching on item, quantity or amount would pick the wrong rows here.
TEST_F(StockTransferTest, TwoEqualTransfersAndAZeroValuePairEachGoWhole)
{
    const StockLine first = transfer->SaveTransfer(*headers, typed(2), context);
    StockLine free = typed(1);
    free.debit = 0;
    // With March's unit cost and April's opening value both at zero, the stored figures give the
    // next transfer no value, in line with the zero typed on its line.
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHB SET VUCOSTO03 = 0, SANV04 = 0 WHERE CDGOINV = 'LOCAL'"));
    const StockLine zero = transfer->SaveTransfer(*headers, free, context);
    EXPECT_EQ(zero.debit, 0);
    const StockLine second = transfer->SaveTransfer(*headers, typed(2), context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("6"));
    // The zero pair was saved between the other two and goes first. That no row then has its
    // number also shows that the later pair was not renumbered into the gap.
    for (const StockLine& gone : {zero, second, first}) {
        transfer->DeleteTransfer(*headers, gone, context);
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE NRRGMVK = %1").arg(gone.pair)),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), 0 FROM TBLKONTR")), QStringLiteral("0|0"));
}

// The global item's transfer sits between two of LOCAL, so the deletion has to cope with pairs
// that differ in item and in the accounts they post to.
TEST_F(StockTransferTest, AWholeDocumentGoesPairByPair)
{
    const QString before = row(QStringLiteral("SELECT SALDOU, SALDOV, MCRU03 FROM TBLINVHB WHERE BDGAMIN = '01' "
                                              "AND CDGOINV = 'LOCAL'"));
    transfer->SaveTransfer(*headers, typed(2), context);
    transfer->SaveTransfer(*headers, typed(3, "GLOBAL"), context);
    transfer->SaveTransfer(*headers, typed(1), context);
    transfer->DeleteAllPairs(*headers, context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV, MCRU03 FROM TBLINVHB WHERE BDGAMIN = '01' AND "
                                 "CDGOINV = 'LOCAL'")),
              before);
    // The row of LOCAL in 02 may remain but must hold zero units, so the sum over the warehouse is
    // 5 + 0.
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(SALDOU) FROM TBLINVHB WHERE BDGAMIN = '02'")), QStringLiteral("5"))
        << "only the global item's own five units stay in 02";
}

// Both rows of a global item's transfer post to the same group account, so debit and credit cancel
// there, while the balances by warehouse do change: 02 goes from 5 units to 10 and back.
TEST_F(StockTransferTest, AGlobalItemMovesOnlyBetweenWarehouseRows)
{
    const QString accounts = QStringLiteral("SELECT * FROM TBLINVHI ORDER BY CDGOCTA");
    const QString ledger = QStringLiteral("SELECT * FROM TBLKONHI ORDER BY CDGOCTA");
    const QString before = row(accounts) + row(ledger);
    // The entry row's third party, analysis code and cost centre are still
    // posted on the group's account, and taken back with the pair.
    StockLine typedEntry = typed(5, "GLOBAL", "02");
    typedEntry.thirdParty = QStringLiteral("800100");
    typedEntry.analysis = QStringLiteral("A1");
    typedEntry.costCentre = QStringLiteral("C1");
    const StockLine entry = transfer->SaveTransfer(*headers, typedEntry, context);
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'GLOBAL' AND BDGAMIN = '02'")),
              QStringLiteral("10"));
    EXPECT_EQ(row(accounts) + row(ledger), before);
    // The UNION ALL adds a row marked 'none' with the table's row count. If no history row matches
    // the key, the failure then shows that count instead of an empty text.
    const QString histories =
        QStringLiteral("SELECT CDGOCTA, SALDO FROM %1 WHERE %2 UNION ALL SELECT 'none', COUNT(*) FROM %1");
    const struct
    {
        const char* table;
        const char* key;
    } sides[] = {{"TBLKONTH", "NITBCTA = '800100'"}, {"TBLANAHI", "CDGOANA = 'A1'"}, {"TBLCTOHI", "CDGOCTO = 'C1'"}};
    // The balance is 500 and not zero: five units at 100 are posted with the entry row's codes,
    // and the giving row does not cancel them.
    for (const auto& side : sides)
        EXPECT_EQ(row(histories.arg(side.table, side.key)), kGroupAccount + QStringLiteral("|500")) << side.table;
    transfer->DeleteTransfer(*headers, entry, context);
    EXPECT_EQ(row(accounts) + row(ledger), before);
    for (const auto& side : sides)
        EXPECT_EQ(row(QStringLiteral("SELECT SALDO FROM %1 WHERE %2").arg(side.table, side.key)), QStringLiteral("0"))
            << side.table;
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'GLOBAL' AND BDGAMIN = '02'")),
              QStringLiteral("5"));
}

TEST_F(StockTransferTest, ValuesCostsAndRefusals)
{
    // The whole stock moves at exactly its value, even at an odd cost.
    ts.store()->execute(QStringLiteral("UPDATE TBLINVHB SET SANV04 = 1000.01 WHERE CDGOINV = 'LOCAL'"));
    // Ten units at 100 would come to 1,000 and strand 0.01 in a warehouse without units, so the
    // full quantity takes the stored value. Three units are a part of the stock and come to
    // exactly 300.
    EXPECT_DOUBLE_EQ(transfer->ProposeValue(QStringLiteral("LOCAL"), QStringLiteral("01"), 10, context), 1000.01);
    EXPECT_DOUBLE_EQ(transfer->ProposeValue(QStringLiteral("LOCAL"), QStringLiteral("01"), 3, context), 300);

    StockLine row5 = typed(5);
    row5.debit = 500;
    struct Case
    {
        const char* what;
        StockLine row;
        bool global;
        QString warehouse;
        bool add;
        double expected;
    };
    StockLine global = typed(5, "GLOBAL");
    global.account = kGroupAccount;
    global.debit = 500;
    // Each expected cost is value over units after the line is applied: 500 / 5 for a destination
    // with nothing yet, (1,000 - 500) / (10 - 5) for the origin, and (1,000 + 500) / (10 + 5) when
    // the units are added to 01.
    const Case cases[] = {
        {"destination without stock row", row5, false, "02", true, 100},
        {"origin with the units taken off", row5, false, "01", false, 100},
        {"destination with the units added", row5, false, "01", true, 1500.0 / 15},
        {"global: the account row without the line", global, true, "01", true, 100},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(transfer->TransferAverageUnitCost(c.row, c.global, c.warehouse, c.add, context), c.expected)
            << c.what;

    // Taken after the update of SANV04 above, so that change does not count as something a refused
    // transfer wrote.
    const QString before = everything();
    // This local type hides the helper of the same name, which is why the call in the loop is
    // written test::Refusal.
    struct Refusal
    {
        StockLine row;
        QString message;
    };
    // LOCAL has no stock row in 02, so a transfer from there fails for lack of an origin, a
    // different refusal from asking 01 for 11 units when it holds 10.
    StockLine none = typed(1, "LOCAL", "01");
    none.giving = QStringLiteral("02");
    none.receiving = QStringLiteral("01");
    const Refusal refusals[] = {{typed(1, "LOCAL", "01"), kTransferSameWarehouseMessage},
                                {typed(11), kAboveStockMessage},
                                {none, kTransferNoOriginStockMessage}};
    for (const Refusal& r : refusals) {
        dialogs.clear();
        EXPECT_EQ(test::Refusal([&] { transfer->SaveTransfer(*headers, r.row, context); }), QStringList{r.message});
    }
    EXPECT_EQ(everything(), before);
}

// Two documents share source, prefix and date and differ in number alone, so a date change that
// ignored the number would reach four rows instead of two.
TEST_F(StockTransferTest, ANewDateMovesOnlyThatDocumentsLines)
{
    ts.insertRows(
        QStringLiteral("TBLKONDC"),
        {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"), QStringLiteral("FECHDCT")},
        {{"10", "01", "100002", QDate(2024, 3, 10)}});
    transfer->SaveTransfer(*headers, typed(1), context);
    auto other = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
    // The index sorts by source, prefix and number, so the last record is the header 100002 just
    // inserted. The line below names that number too, because header and line must agree.
    other->last();
    StockLine elsewhere = typed(1);
    elsewhere.number = QStringLiteral("100002");
    transfer->SaveTransfer(*other, elsewhere, context);
    // The two locales write dates differently, and the stored date must not depend on the default
    // one. Each pass moves the lines to the 25th and back to the 10th, so the second locale starts
    // from the same state.
    for (const char* locale : {"es_CO", "sv_SE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        data::UnitOfWork::run(*ts.store(),
                              [&] { transfer->RewriteLineDates("10", "01", "100001", QDate(2024, 3, 25)); });
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FECHMVK = '2024-03-25'")),
                  QStringLiteral("2"))
            << locale;
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FECHMVK = '2024-03-10'")),
                  QStringLiteral("2"))
            << locale;
        data::UnitOfWork::run(*ts.store(),
                              [&] { transfer->RewriteLineDates("10", "01", "100001", QDate(2024, 3, 10)); });
    }
    // The default locale belongs to the whole process; left as it is, later tests would run under
    // sv_SE.
    QLocale::setDefault(QLocale::c());
}

} // namespace

} // namespace stock_transfer_test
