/*
 * Exercises the voucher written for an inventory adjustment run and the routine that deletes it
 * again. Each test seeds data through the fixture, posts a run in the month held by gParams, and
 * reads the ledger lines, headers, histories and control records back with SQL. Where deletion is
 * tested in full, a histories() snapshot taken before the run is compared with one taken after the
 * voucher is removed. Tests that loop over cases share one database, so each pass must put the
 * session month and the control records back before it posts again.
 */
#include "ledger/rules/InventoryVoucherFixture.h"
#include "support/WriteRefusal.h"

namespace zav::test::inventory_adjustment_voucher_test {
namespace {

using InventoryAdjustmentVoucher = InventoryVoucherFixture;

// Fills both account pairs even when exitAdjustment is 0. Account 4705 is the stock counter
// account and also the exit credit account, so a row with both amounts puts two lines on it.
InventoryAdjustmentRow stockRow(const QString& item, double adjustment, double exitAdjustment = 0,
                                const QString& warehouse = QStringLiteral("01"))
{
    InventoryAdjustmentRow row;
    row.item = item;
    row.warehouse = warehouse;
    row.adjustment = adjustment;
    row.exitAdjustment = exitAdjustment;
    row.account = QStringLiteral("1440");
    row.counterAccount = QStringLiteral("4705");
    row.exitDebitAccount = QStringLiteral("6140");
    row.exitCreditAccount = QStringLiteral("4705");
    return row;
}

// Leaves everything but the rows at its default, so detailedExits is empty and accountsComplete
// keeps the value that lets a write through.
InventoryAdjustmentResult resultOf(const QList<InventoryAdjustmentRow>& rows)
{
    InventoryAdjustmentResult result;
    result.rows = rows;
    return result;
}

// One ledger line reduced to what the test compares. The defaulted comparison is exact on the
// doubles, which holds here because the amounts are whole numbers.
struct VoucherLine
{
    QString account;
    double debit;
    double credit;
    QString description;
    bool operator==(const VoucherLine&) const = default;
};

TEST_F(InventoryAdjustmentVoucher, StockAndExitsGiveFourLinesStampedWithTheMonthAndBalancedTotals)
{
    addItem(QStringLiteral("ITEM"));
    holdStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 1000);
    const QString number = write(resultOf({stockRow(QStringLiteral("ITEM"), 250, 40)}));
    ASSERT_EQ(number, QStringLiteral("000001")) << lastMessage().toStdString();

    QList<VoucherLine> lines;
    // RECNO order makes the comparison below cover the sequence of the lines as well as their
    // contents: the stock pair first, then the exit pair.
    QSqlQuery q = companyYear.store()->execute(
        QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK, DESCMVK, TIPOMOV, ORITMVK, FECHMVK, CDGOINT, BODEMVI"
                       " FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ? ORDER BY RECNO"),
        {number});
    while (q.next()) {
        lines.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString()});
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("A03"));
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("02"));
        // The lines are dated the first day of the month, while the fixture passes the run
        // gParams.PeriodEnd.
        EXPECT_EQ(q.value(6).toDate(), QDate(2006, 3, 1));
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("ITEM"));
        EXPECT_EQ(q.value(8).toString(), QStringLiteral("01"));
    }
    const QList<VoucherLine> expected{
        {QStringLiteral("1440"), 250, 0, kExistenceLineDescription},
        {QStringLiteral("4705"), 0, 250, kExistenceLineDescription},
        {QStringLiteral("6140"), 40, 0, kExitLineDescription},
        {QStringLiteral("4705"), 0, 40, kExitLineDescription},
    };
    EXPECT_EQ(lines, expected);
    // Both header sums take in the stock pair and the exit pair: 250 + 40 = 290.
    EXPECT_DOUBLE_EQ(
        companyValue(QStringLiteral("SELECT SUDBDCT FROM TBLKONDC WHERE CBTEDCT = ?"), {number}).toDouble(), 290);
    EXPECT_DOUBLE_EQ(
        companyValue(QStringLiteral("SELECT SUCRDCT FROM TBLKONDC WHERE CBTEDCT = ?"), {number}).toDouble(), 290);
    EXPECT_EQ(companyValue(QStringLiteral("SELECT DESCDCT FROM TBLKONDC WHERE CBTEDCT = ?"), {number}).toString(),
              QString::fromUtf8("Ajustes por Inflación PAG= 2,00000"));
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1440"), QStringLiteral("MDB03")), 250);
    // 4705 is credited by both pairs, so its March credit is 250 + 40, while 1440 and 6140 each
    // carry a single amount.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("4705"), QStringLiteral("MCR03")), 290);
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("6140"), QStringLiteral("MDB03")), 40);

    // The query has no WHERE clause, so it relies on this run's control record being the only one.
    // The kind, year and month, and voucher number are read as one string, such as I200603000001.
    EXPECT_EQ(globalValue(QStringLiteral("SELECT TIPO || PERIODO || DCTO FROM ZAVAJUIN")).toString(),
              QStringLiteral("I200603") + number);
    EXPECT_DOUBLE_EQ(globalValue(QStringLiteral("SELECT FACTOR FROM ZAVAJUIN")).toDouble(), 2);
    // The month is closed to a second save.
    EXPECT_TRUE(write(resultOf({stockRow(QStringLiteral("ITEM"), 250, 40)})).isEmpty());
    // The refused second save must not add a control record of its own either.
    EXPECT_EQ(controlRecords(), 1);
}

// The stock debit in the warehouse history: the later openings and the
// month's debit (or credit for a negative adjustment); December has no
// later month.
TEST_F(InventoryAdjustmentVoucher, StockPostingChangesTheLaterOpeningsAndTheMonthsColumn)
{
    // One run: the session month it posts in and the signed stock adjustment.
    struct Case
    {
        int month;
        double adjustment;
    };
    for (const Case c : {Case{3, 250}, Case{12, 250}, Case{3, -30}}) {
        SCOPED_TRACE(c.month);
        SCOPED_TRACE(c.adjustment);
        // Clears the previous case's warehouse row, so that holdStock() below starts again from
        // 100 units worth 1000 and stock() finds a single row.
        companyYear.store()->execute(QStringLiteral("DELETE FROM TBLINVHB"));
        // No run on record: the control records go, and the year's run rows
        // they would be written back from.
        global.store()->execute(QStringLiteral("DELETE FROM ZAVAJUIN"));
        companyYear.store()->execute(QStringLiteral("DELETE FROM TBLAXICT"));
        sessionMonth(c.month);
        const QString item = QStringLiteral("ITEM");
        // The item itself outlives the cleanup above, so it is added in the first pass only.
        if (companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLINVCB")) == 0)
            addItem(item);
        holdStock(item, QStringLiteral("01"), 100, 1000);
        const QString number = write(resultOf({stockRow(item, c.adjustment)}));
        ASSERT_FALSE(number.isEmpty()) << lastMessage().toStdString();

        const QString mm = QString::number(c.month).rightJustified(2, QLatin1Char('0'));
        // Only months after the run's month move. With 250 in March, SANV04 to SANV12 go from 1000
        // to 1250; with -30 they go to 970; with 250 in December all nine stay at 1000.
        for (int m = 4; m <= 12; ++m) {
            const QString column = QStringLiteral("SANV") + QString::number(m).rightJustified(2, QLatin1Char('0'));
            EXPECT_DOUBLE_EQ(stock("TBLINVHB", item, QStringLiteral("01"), column),
                             m > c.month ? 1000 + c.adjustment : 1000)
                << column.toStdString();
        }
        // Debit and credit are separate columns and neither goes negative: -30 gives a debit of 0
        // and a credit of 30.
        EXPECT_DOUBLE_EQ(stock("TBLINVHB", item, QStringLiteral("01"), QStringLiteral("MDBV") + mm),
                         qMax(c.adjustment, 0.0));
        EXPECT_DOUBLE_EQ(stock("TBLINVHB", item, QStringLiteral("01"), QStringLiteral("MCRV") + mm),
                         qMax(-c.adjustment, 0.0));
        // The year-end value stays as it was.
        EXPECT_DOUBLE_EQ(stock("TBLINVHB", item, QStringLiteral("01"), QStringLiteral("SALDOV")), 0);
        // The month's average cost follows the adjusted value over unchanged units: 1250 / 100 =
        // 12.5, or 970 / 100 = 9.7. holdStock() had set it to 10.01, so an untouched cost would
        // fail.
        if (c.month == 3) {
            EXPECT_DOUBLE_EQ(stock("TBLINVHB", item, QStringLiteral("01"), QStringLiteral("VUCOSTO03")),
                             (1000 + c.adjustment) / 100);
        }

        // A negative adjustment credits the stock account and debits the
        // counter account; the header carries the lines' sums.
        const double amount = std::abs(c.adjustment);
        EXPECT_DOUBLE_EQ(companyValue(QStringLiteral("SELECT VRCRMVK FROM TBLKONTR WHERE CBTEMVK = ? AND CDGOCTA = "
                                                     "'1440' AND FNTEMVK = 'AI'"),
                                      {number})
                             .toDouble(),
                         c.adjustment < 0 ? amount : 0);
        // There are no exits in these rows, so each header sum is the absolute adjustment, 30 for
        // -30, whichever side the stock account is on.
        EXPECT_DOUBLE_EQ(
            companyValue(QStringLiteral("SELECT SUDBDCT FROM TBLKONDC WHERE CBTEDCT = ? AND FNTEDCT = 'AI'"), {number})
                .toDouble(),
            amount);
        EXPECT_DOUBLE_EQ(
            companyValue(QStringLiteral("SELECT SUCRDCT FROM TBLKONDC WHERE CBTEDCT = ? AND FNTEDCT = 'AI'"), {number})
                .toDouble(),
            amount);
    }
}

// The reversals: whatever the run posted, and whatever the session month
// at the deletion, the histories come back to what they were before the
// run, another voucher's lines stay, and the month can be saved again.
TEST_F(InventoryAdjustmentVoucher, DeletingAVoucherLeavesEveryHistoryAsBeforeTheRun)
{
    enum class Source
    {
        General,  // calculated, exits adjusted per row
        Detailed, // calculated, exits adjusted per exit document line
        Handmade, // a given list (rows the calculation gives rarely)
    };
    // One run and its deletion: how the result is obtained, the factor and mode behind it, and the
    // session month in force when the voucher is deleted.
    struct Case
    {
        const char* name;
        Source source;
        double factor;
        InventoryAdjustmentMode mode;
        int deleteInMonth;
    };
    // These locals hide the monthly() and yearly() calls that the account run test uses to build
    // its runs.
    const auto monthly = InventoryAdjustmentMode::Monthly;
    const auto yearly = InventoryAdjustmentMode::Yearly;
    const Case cases[] = {
        {"positive with exits", Source::General, 2, monthly, 3},
        {"positive with exits, deleted in May", Source::General, 2, monthly, 5},
        {"negative with exits", Source::General, -2, monthly, 3},
        {"negative, deleted in January", Source::General, -2, monthly, 1},
        {"detailed exits", Source::Detailed, 2, monthly, 3},
        {"detailed negative exits, deleted in December", Source::Detailed, -2, monthly, 12},
        {"yearly run", Source::General, 2, yearly, 3},
        {"yearly run deleted in July", Source::General, 2, yearly, 7},
        {"consignment, new warehouse row, global item", Source::Handmade, 2, monthly, 6},
    };

    addItem(QStringLiteral("ITEM"));
    holdStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 1000);
    // An exit of 30 units for 300, which gives the calculated cases something to adjust on the
    // exit side.
    Line exit;
    exit.item = QStringLiteral("ITEM");
    exit.out = 30;
    exit.credit = 300;
    addLine(exit);
    addItem(QStringLiteral("CONS"));
    holdStock(QStringLiteral("CONS"), QStringLiteral("02"), 4, 400, "TBLINVMC");
    addItem(QStringLiteral("GLOB"), true);
    // The cost of 7.77 does not follow from 90 / 10 = 9, so a reversal that recomputed it instead
    // of restoring it would differ from the snapshot.
    add(companyYear, "TBLINVHI",
        {{"CDGOCTA", "1435"}, {"CDGOINV", "GLOB"}, {"SANU04", 10.0}, {"SANV04", 90.0}, {"VUCS03", 7.77}});
    // Another "AI" voucher's line stamped with the same month.
    add(companyYear, "TBLKONTR",
        {{"FNTEMVK", "AI"},
         {"PREFMVK", "00"},
         {"CBTEMVK", "000077"},
         {"CDGOCTA", "1440"},
         {"TIPOMOV", "A03"},
         {"VRDBMVK", 5.0}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the session in its deletion month; the run must post in March
        // again.
        sessionMonth(3);
        InventoryAdjustmentResult result;
        if (c.source == Source::Handmade) {
            InventoryAdjustmentRow consigned = stockRow(QStringLiteral("CONS"), 20);
            // A consigned row carries the marker constant as its warehouse and names the real one,
            // 02, separately. Its stock is in TBLINVMC, not TBLINVHB.
            consigned.warehouse = kConsignmentWarehouse;
            consigned.consignmentWarehouse = QStringLiteral("02");
            consigned.account = QStringLiteral("1441");
            // ITEM is held only in warehouse 01, so posting this row has to create a TBLINVHB row
            // for 02.
            InventoryAdjustmentRow fresh = stockRow(QStringLiteral("ITEM"), 15, 3, QStringLiteral("02"));
            InventoryAdjustmentRow global = stockRow(QStringLiteral("GLOB"), -12, 0, QStringLiteral("01"));
            global.account = QStringLiteral("1435");
            global.globalCost = true;
            result = resultOf({consigned, fresh, global});
        } else {
            result = calculate(c.factor, c.source == Source::Detailed);
            ASSERT_FALSE(result.rows.isEmpty());
            // Makes sure the case really covers its kind of exit: detailed runs list them in
            // detailedExits, general runs carry them on the row. Without this, a run with no exits
            // would pass unnoticed.
            if (c.source == Source::Detailed)
                ASSERT_FALSE(result.detailedExits.isEmpty());
            else
                ASSERT_NE(result.rows.first().exitAdjustment, 0);
        }
        // Taken after the calculation and just before the write, so the comparison covers the
        // voucher's own postings and nothing else.
        const auto before = histories();
        const QString number = write(result, c.mode);
        ASSERT_FALSE(number.isEmpty()) << lastMessage().toStdString();
        // If the run changed nothing, the equality checked after the deletion would prove nothing.
        ASSERT_NE(histories(), before) << "the run posted nothing";
        // TBLAXIMV holds the record of what the run posted; the deletion must empty it again.
        ASSERT_GT(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXIMV")), 0);

        // The voucher was posted in March, so the reversal must not take its month from the
        // session.
        sessionMonth(c.deleteInMonth);
        ASSERT_TRUE(remove(global.connection(), number)) << lastMessage().toStdString();
        EXPECT_EQ(histories(), before);
        EXPECT_EQ(controlRecords(), 0);
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ?"),
                               {number}),
                  0);
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE CBTEDCT = ?"), {number}), 0);
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXIMV")), 0);
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = '000077'")), 1);
        // histories() skips rows that hold only zeros, so a leftover row for warehouse 02 would
        // not show in the snapshot. It has to be counted here.
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLINVHB WHERE BDGAMIN = '02'")), 0);

        // The month runs again.
        sessionMonth(3);
        // The same result can be written again without a new calculation because the histories are
        // back where they were. The second deletion then leaves the data ready for the next case.
        const QString again = write(result, c.mode);
        ASSERT_FALSE(again.isEmpty()) << lastMessage().toStdString();
        ASSERT_TRUE(remove(global.connection(), again));
        EXPECT_EQ(histories(), before);
    }
}

// A later posting changed a row's average costs: the reversal does not put
// back the costs the run found (they no longer belong), it recomputes them.
TEST_F(InventoryAdjustmentVoucher, CostsChangedSinceTheRunAreRecomputedNotRestored)
{
    addItem(QStringLiteral("ITEM"));
    holdStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 1000);
    const QString number = write(resultOf({stockRow(QStringLiteral("ITEM"), 250)}));
    ASSERT_FALSE(number.isEmpty());
    // Changes one cost, and adds 100 to the June opening, which the run had already raised from
    // 1000 to 1250.
    companyYear.store()->execute(QStringLiteral("UPDATE TBLINVHB SET VUCOSTO05 = 99, SANV06 = SANV06 + 100"));
    ASSERT_TRUE(remove(global.connection(), number));
    // 1350 - 250 = 1100: the reversal takes off only its own amount and keeps the later 100.
    EXPECT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("SANV06")), 1100);
    // 1000 / 100 = 10, where restoring would have brought back 10.01. March is recomputed although
    // only May's cost was altered.
    EXPECT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("VUCOSTO03")), 10);
    // May's cost agrees with the June opening, 1100 / 100 = 11, so the later posting is counted in
    // it.
    EXPECT_DOUBLE_EQ(stock("TBLINVHB", QStringLiteral("ITEM"), QStringLiteral("01"), QStringLiteral("VUCOSTO05")), 11);
}

// An account run's voucher deleted through the same routine: the lines
// leave the month of the run (its control record's period), whatever the
// session month, and only this year's control record goes.
TEST_F(InventoryAdjustmentVoucher, AccountRunVoucherReversesIntoItsOwnMonth)
{
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    struct Case
    {
        const char* name;
        bool yearlyRun;
        int deleteInMonth;
    };
    for (const Case c : {Case{"monthly", false, 7}, Case{"yearly", true, 3}}) {
        SCOPED_TRACE(c.name);
        sessionMonth(3);
        const auto before = histories();
        const AdjustmentRun run = c.yearlyRun ? yearly() : monthly();
        const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), run);
        ASSERT_TRUE(outcome.done);
        // The yearly run posts in December and the monthly one in March, both from a March
        // session. The reversal has to find the right column for each.
        EXPECT_NE(hist(QStringLiteral("1105"), c.yearlyRun ? QStringLiteral("MDB12") : QStringLiteral("MDB03")), 0);
        // The same number in another year's control record.
        global.store()->execute(QStringLiteral("INSERT INTO ZAVAJUIN (CODI_EMPRE, CONSEC, TIPO, PERIODO, DCTO)"
                                               " VALUES (?, '0099', 'M', '200704', ?)"),
                                {companyCode, outcome.voucherNumber});

        sessionMonth(c.deleteInMonth);
        // The kind is looked up by company, year and voucher number, so the 2007 record with the
        // same number must not be the one that answers.
        EXPECT_EQ(ReadAdjustmentRunType(global.connection(), gParams.CompanyCode, gParams.Year, outcome.voucherNumber),
                  c.yearlyRun ? QStringLiteral("A") : QStringLiteral("M"));
        ASSERT_TRUE(remove(global.connection(), outcome.voucherNumber));
        EXPECT_EQ(histories(), before);
        // The one record left is the 2007 one inserted above. It is then cleared so that the next
        // case starts with none.
        EXPECT_EQ(controlRecords(), 1);
        EXPECT_EQ(globalValue(QStringLiteral("SELECT PERIODO FROM ZAVAJUIN")).toString(), QStringLiteral("200704"));
        global.store()->execute(QStringLiteral("DELETE FROM ZAVAJUIN"));
    }
}

// The steps build on each other: one voucher is written, survives two failed deletions and is then
// deleted, which leaves the month open for the refused and failed writes that follow.
TEST_F(InventoryAdjustmentVoucher, FailuresLeaveTheVoucherAndItsControlRecordInAgreement)
{
    addItem(QStringLiteral("ITEM"));
    holdStock(QStringLiteral("ITEM"), QStringLiteral("01"), 100, 1000);
    const auto before = histories();

    // Unreadable run type (the global folder out of reach): nothing is
    // deleted.
    const QString number = write(resultOf({stockRow(QStringLiteral("ITEM"), 250, 40)}));
    ASSERT_FALSE(number.isEmpty());
    // The state with the voucher in place, which both failed deletions must leave untouched.
    const auto posted = histories();
    data::Connection unreachable;
    unreachable.setConnectPath(yearFolder + QStringLiteral("/no-existe"));
    // A failed read gives N instead of a run kind, and remove() refuses on it before touching the
    // company's tables.
    EXPECT_EQ(ReadAdjustmentRunType(unreachable, gParams.CompanyCode, gParams.Year, number), QStringLiteral("N"));
    EXPECT_FALSE(remove(unreachable, number));
    EXPECT_EQ(lastMessage(), kRunTypeUnreadableMessage);
    EXPECT_EQ(histories(), posted);
    // Four lines are the whole voucher: the pair for 250 and the pair for 40.
    EXPECT_EQ(
        companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ?"), {number}),
        4);

    // A reversal that fails halfway: the voucher stays whole, postings and
    // control record included.
    companyYear.store()->execute(QStringLiteral("UPDATE TBLAXIMV SET TABLAXM = 'TBLXXXXX'"));
    // Each recorded posting now names a table that cannot be reversed, so the deletion fails after
    // it has got past the run type check.
    EXPECT_FALSE(remove(global.connection(), number));
    EXPECT_TRUE(lastMessage().startsWith(kAdjustmentDeleteError)) << lastMessage().toStdString();
    EXPECT_EQ(histories(), posted);
    EXPECT_EQ(
        companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI' AND CBTEMVK = ?"), {number}),
        4);
    EXPECT_EQ(ReadAdjustmentRunType(global.connection(), gParams.CompanyCode, gParams.Year, number),
              kInventoryAdjustmentKind);
    // One table name fits every record here because the run's only stock row is ITEM in warehouse
    // 01, held in TBLINVHB.
    companyYear.store()->execute(QStringLiteral("UPDATE TBLAXIMV SET TABLAXM = 'TBLINVHB'"));
    ASSERT_TRUE(remove(global.connection(), number));
    EXPECT_EQ(histories(), before);

    // Refusals write nothing.
    InventoryAdjustmentResult incomplete = resultOf({stockRow(QStringLiteral("ITEM"), 250)});
    incomplete.accountsComplete = false;
    EXPECT_TRUE(write(incomplete).isEmpty());
    EXPECT_EQ(lastMessage(), kInventoryAccountsMissingMessage);
    // A result with no rows is refused as well, so no empty voucher is made.
    EXPECT_TRUE(write(InventoryAdjustmentResult()).isEmpty());
    EXPECT_EQ(controlRecords(), 0);

    // A write that fails halfway (the postings record cannot be written)
    // leaves nothing, and the month open.
    test::RefuseWrites(*companyYear.store(), QStringLiteral("refuse_record"), QStringLiteral("INSERT"), QStringLiteral("ZAV_T_TBLAXIMV"));
    EXPECT_TRUE(write(resultOf({stockRow(QStringLiteral("ITEM"), 250, 40)})).isEmpty());
    // A failure on the postings record is reported under the header insert message too.
    EXPECT_TRUE(lastMessage().startsWith(kHeaderInsertError)) << lastMessage().toStdString();
    // The first snapshot is still the right reference, since the successful deletion above brought
    // the histories back to it.
    EXPECT_EQ(histories(), before);
    EXPECT_EQ(controlRecords(), 0);
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI'")), 0);
}

} // namespace
} // namespace zav::test
