// Serialised goods on real tables: a document line takes as many new serials
// as it has units, a serial keeps one row per item whether a receipt or an
// invoice assigned it, ranges are generated with their width, and the lists
// built on the serials and on the item list's work table.
#include "inventory/rules/SerialNumbers.h"

#include "platform/data/Store.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace serial_numbers_test {

using namespace zav;
using namespace zav::SerialNumbers;
using zav::test::companyTables;
using zav::test::TempStore;

// Checks how serial numbers are assigned to document lines, and the lists built around them, on
// tables of a temporary store. A SerialEntry is given its mode, date, party and quantity,
// SetDocumentLine then names the document and item, and Enter or EnterRange stores serials until
// the units are used up. The count of assigned serials lives in the entry while the rows of
// TBLSERIAL are shared, so an entry needs Recount to see what another one changed. row() and
// rowCount() read the stored rows directly, without going through an entry.
class SerialNumbersTest : public ::testing::Test
{
protected:
    // One row of TBLSERIAL as stored, for the fields a mode writes.
    QStringList row(const QString& item, const QString& serial)
    {
        // The values follow the order of the SELECT, so index 2 is CBTEFAC, and the loop limit of
        // 9 must match the number of columns. A missing serial gives an empty list, which the
        // tests use to prove absence. A second row for the serial would give 18 values and fail
        // the comparisons with nine.
        QStringList values;
        ts.store()->executeRows(
            QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC, CLIENTE, PEDIPDC, FNTECOM, PREFCOM, CBTECOM, "
                           "MANIFIESTO FROM TBLSERIAL WHERE CDGOINV = ? AND SERIAL = ?"),
            {item, serial}, [&](const QSqlQuery& q) {
                for (int i = 0; i < 9; ++i)
                    values << q.value(i).toString().trimmed();
            });
        return values;
    }
    int rowCount()
    {
        int n = 0;
        ts.store()->executeRows(QStringLiteral("SELECT COUNT(*) FROM TBLSERIAL"), {},
                                [&](const QSqlQuery& q) { n = q.value(0).toInt(); });
        return n;
    }
    // A sales invoice line of the given units.
    void onInvoice(SerialEntry& e, double units, const QString& number = QStringLiteral("100001"))
    {
        // The mode decides which document columns a stored serial fills, so it must be right
        // before the first Enter.
        e.purchaseMode = false;
        e.date = QDate(2026, 5, 20);
        e.orderNumber = QStringLiteral("000777");
        e.party = QStringLiteral("C-1");
        e.quantity = units;
        // This call also refreshes the assigned count for the new line, so an entry can move from
        // one document to another without a separate Recount.
        e.SetDocumentLine(QStringLiteral("FV"), QStringLiteral("00"), number, QStringLiteral("TV-32"));
    }
    void onReceipt(SerialEntry& e, double units)
    {
        e.purchaseMode = true;
        e.date = QDate(2026, 4, 2);
        e.orderNumber = QStringLiteral("000055");
        e.party = QStringLiteral("P-9");
        e.quantity = units;
        // The item is the one onInvoice uses, so a serial entered in both modes meets the same
        // row.
        e.SetDocumentLine(QStringLiteral("EA"), QStringLiteral("04"), QStringLiteral("200001"),
                          QStringLiteral("TV-32"));
    }
    TempStore ts{companyTables({"TBLSERIAL", "TBLINVCB", "TBLKONDC", "TBLPARFT", "TBLPRVCB", "TBLARTRP"})};
};

TEST_F(SerialNumbersTest, ALineTakesAsManyNewSerialsAsItHasUnits)
{
    SerialEntry e(ts.connection());
    onInvoice(e, 3);
    for (const char* s : {"S1", "S2", "S3"})
        EXPECT_EQ(e.Enter(QString::fromLatin1(s)), EntryResult::Stored) << s;
    EXPECT_EQ(e.assignedCount(), 3);
    EXPECT_EQ(e.Enter(QStringLiteral("S4")), EntryResult::NoMoreUnits);
    EXPECT_EQ(e.Enter(QStringLiteral("S2")), EntryResult::Stored) << "re-entering an assigned serial";
    // The line is full at this point, yet the result is EmptySerial and not NoMoreUnits: a blank
    // serial is recognised before the units are checked.
    EXPECT_EQ(e.Enter(QStringLiteral("   ")), EntryResult::EmptySerial);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(e.assignedCount(), 3);

    // Another invoice line of the same kind takes the serial over: the last
    // document wins, and the first line has a unit free again.
    SerialEntry other(ts.connection());
    onInvoice(other, 1, QStringLiteral("100002"));
    EXPECT_EQ(other.Enter(QStringLiteral("S1")), EntryResult::Stored);
    EXPECT_EQ(row(QStringLiteral("TV-32"), QStringLiteral("S1")).at(2), QStringLiteral("100002"));
    // The other entry changed the table behind this one's count. After the recount 3 - 1 = 2
    // serials remain, while the total stays at 3 rows because S1 was changed in place.
    e.Recount();
    EXPECT_EQ(e.assignedCount(), 2);
    EXPECT_EQ(rowCount(), 3);
}

TEST_F(SerialNumbersTest, EachModeWritesItsOwnDocumentAndASoldUnitKeepsItsReceipt)
{
    SerialEntry e(ts.connection());
    onReceipt(e, 2);
    ASSERT_EQ(e.Enter(QStringLiteral("X-1"), QStringLiteral("MAN-7")), EntryResult::Stored);
    // The receipt's party P-9 and order 000055 do not go into CLIENTE and PEDIPDC, which stay
    // empty until an invoice fills them.
    EXPECT_EQ(row(QStringLiteral("TV-32"), QStringLiteral("X-1")),
              (QStringList{"", "", "", "", "", "EA", "04", "200001", "MAN-7"}));

    onInvoice(e, 1);
    ASSERT_EQ(e.Enter(QStringLiteral("X-1"), QStringLiteral("OTRO")), EntryResult::Stored);
    // The invoice fills the first five columns and leaves the receipt's four alone, so the
    // manifest OTRO passed in invoice mode is not stored.
    EXPECT_EQ(row(QStringLiteral("TV-32"), QStringLiteral("X-1")),
              (QStringList{"FV", "00", "100001", "C-1", "000777", "EA", "04", "200001", "MAN-7"}));
    EXPECT_EQ(rowCount(), 1);
    QDate date;
    // The query needs no condition because the table holds the one row counted above. Both modes
    // write FECHA, so the receipt's 2 April has been replaced.
    ts.store()->executeRows(QStringLiteral("SELECT FECHA FROM TBLSERIAL"), {},
                            [&](const QSqlQuery& q) { date = QDate::fromString(q.value(0).toString(), Qt::ISODate); });
    EXPECT_EQ(date, QDate(2026, 5, 20)) << "the date of the last document";
}

TEST_F(SerialNumbersTest, RangesCountUpKeepingTheirWidth)
{
    // A range is refused when counting up from the first serial cannot produce the last one
    // exactly: A05 goes on to A06 and A07 but not to A7, A5 does not reach another prefix, and ABC
    // has no digits to count. The width is a minimum, so AB99 may grow into AB100.
    const struct
    {
        const char* first;
        const char* last;
        int limit;
        QStringList expected;
        bool refused;
    } cases[] = {
        {"AB0098", "AB0101", 10, {"AB0098", "AB0099", "AB0100", "AB0101"}, false},
        {"AB99", "AB101", 10, {"AB99", "AB100", "AB101"}, false},
        {"7", "9", 10, {"7", "8", "9"}, false},
        {"Z000", "Z002", 10, {"Z000", "Z001", "Z002"}, false},
        {"A1", "A1", 10, {"A1"}, false},
        {"A1", "A999999", 2, {"A1", "A2"}, false},
        {"A5", "A4", 10, {}, true},
        {"A5", "B9", 10, {}, true},
        {"A05", "A7", 10, {}, true},
        {"ABC", "ABD", 10, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " .. " + c.last);
        QString error;
        EXPECT_EQ(SerialRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last), c.limit, &error), c.expected);
        // Reaching the limit is not a refusal: A1 to A999999 with limit 2 returns two serials and
        // leaves the error empty.
        EXPECT_EQ(!error.isEmpty(), c.refused);
    }
}

TEST_F(SerialNumbersTest, ARangeStopsAtTheQuantityAndAnUnreachableOneWritesNothing)
{
    SerialEntry e(ts.connection());
    onReceipt(e, 3);
    ASSERT_EQ(e.Enter(QStringLiteral("AB0100")), EntryResult::Stored);

    // AB0050 lies below AB0101, so it cannot be reached. This is found before the first serial is
    // stored, and the row count stays at 1.
    SerialEntry::RangeOutcome refused = e.EnterRange(QStringLiteral("AB0101"), QStringLiteral("AB0050"));
    EXPECT_EQ(refused.error, kUnreachableLastMessage);
    EXPECT_EQ(rowCount(), 1);

    // AB0100 is on the line already and uses no unit; two more fit.
    SerialEntry::RangeOutcome run = e.EnterRange(QStringLiteral("AB0099"), QStringLiteral("AB0105"));
    EXPECT_TRUE(run.error.isEmpty());
    EXPECT_TRUE(run.stoppedByQuantity);
    // AB0099 takes the second unit, AB0100 is stored again at no cost, AB0101 takes the third, and
    // AB0102 no longer fits. The figure counts successful entries, so the repeated serial is
    // included.
    EXPECT_EQ(run.stored, 3);
    EXPECT_EQ(e.assignedCount(), 3);
    EXPECT_FALSE(row(QStringLiteral("TV-32"), QStringLiteral("AB0101")).isEmpty());
    EXPECT_TRUE(row(QStringLiteral("TV-32"), QStringLiteral("AB0102")).isEmpty());

    SerialEntry f(ts.connection());
    onInvoice(f, 5);
    // The invoice takes over the three serials the receipt stored. With 5 units on the line, the
    // range ends at its last serial and not at the quantity.
    SerialEntry::RangeOutcome whole = f.EnterRange(QStringLiteral("AB0099"), QStringLiteral("AB0101"));
    EXPECT_FALSE(whole.stoppedByQuantity);
    EXPECT_EQ(whole.stored, 3) << "the last serial is included";
}

TEST_F(SerialNumbersTest, CodesHoldingQuotesAreFoundExactly)
{
    SerialEntry e(ts.connection());
    e.quantity = 2;
    // Each part of the key holds a quote, which would end a literal early if it were joined into
    // the SQL text. The lookups work only with the codes bound as values.
    e.SetDocumentLine(QStringLiteral("F'"), QStringLiteral("0'"), QStringLiteral("1' OR"), QStringLiteral("IT'EM"));
    EXPECT_EQ(e.assignedCount(), 0);
    ASSERT_EQ(e.Enter(QStringLiteral("S'1")), EntryResult::Stored);
    ASSERT_EQ(e.Enter(QStringLiteral("S'1")), EntryResult::Stored);
    EXPECT_EQ(e.assignedCount(), 1);
    EXPECT_EQ(rowCount(), 1);
    // The number 1 is the beginning of the earlier number, and its count must still be 0, so the
    // codes are compared whole. The earlier count of 1 must be dropped too.
    e.SetDocumentLine(QStringLiteral("F'"), QStringLiteral("0'"), QStringLiteral("1"), QStringLiteral("IT'EM"));
    EXPECT_EQ(e.assignedCount(), 0);
}

TEST_F(SerialNumbersTest, OnlyGoodsReceiptsOfThePeriodCanBeSerialised)
{
    // The two middle rows each fail one condition: 31 March is one day before the range, and CE
    // gets class 3 below. The first and last rows are the ones to be listed.
    ts.insertRows(QStringLiteral("TBLKONDC"), {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT"},
                  {{"EA", "04", "000002", QDate(2026, 4, 10), "P-9"},
                   {"EA", "03", "000001", QDate(2026, 3, 31), "P-9"},
                   {"CE", "04", "000003", QDate(2026, 4, 11), "P-9"},
                   {"EB", "04", "000001", QDate(2026, 4, 12), "P-8"}});
    ts.insertRows(QStringLiteral("TBLPRVCB"), {"CDGOPRV", "NOMBPRV"}, {{"P-9", "PROVEEDOR NUEVE"}});
    const QDate from(2026, 4, 1), to(2026, 4, 30);
    EXPECT_TRUE(PurchaseVouchers(ts.connection(), from, to).isEmpty()) << "no source of class 11";

    ts.insertRows(QStringLiteral("TBLPARFT"), {"CDGOFTE", "CLASFTE"}, {{"EA", 11}, {"CE", 3}, {"EB", 11}});
    const QList<Voucher> vouchers = PurchaseVouchers(ts.connection(), from, to);
    // The supplier P-8 of the EB document has no row in TBLPRVCB, and the document is listed all
    // the same.
    ASSERT_EQ(vouchers.size(), 2);
    EXPECT_EQ(vouchers.at(0).source + vouchers.at(0).number, QStringLiteral("EA000002"));
    EXPECT_EQ(vouchers.at(0).supplierName, QStringLiteral("PROVEEDOR NUEVE"));
    EXPECT_EQ(vouchers.at(1).source, QStringLiteral("EB"));
}

TEST_F(SerialNumbersTest, TheSerialsListNarrowsByManifestAndItemIndependently)
{
    ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "REFEMIN"}, {{"B", "REF-B"}, {"A", "REF-A"}});
    // The serial a2 is dated one day after the range, so it is missing from each result, even
    // where its item A or manifest M3 falls within the limits.
    ts.insertRows(QStringLiteral("TBLSERIAL"), {"CDGOINV", "SERIAL", "MANIFIESTO", "FECHA"},
                  {{"B", "b1", "M2", QDate(2026, 4, 3)},
                   {"A", "a1", "M1", QDate(2026, 4, 5)},
                   {"C", "c1", "M3", QDate(2026, 4, 6)},
                   {"A", "a2", "M3", QDate(2026, 5, 1)}});
    auto serials = [&](const Range& manifests, const Range& items) {
        QStringList out;
        for (const SerialRow& r : SerialsList(ts.connection(), QDate(2026, 4, 1), QDate(2026, 4, 30), manifests, items))
            out << r.serial;
        return out;
    };
    // An empty Range narrows nothing. Manifests M2 to M3 drop a1, items A to B drop c1, and with
    // both limits only b1 is left.
    EXPECT_EQ(serials({}, {}), (QStringList{"a1", "b1", "c1"}));
    EXPECT_EQ(serials({true, "M2", "M3"}, {}), (QStringList{"b1", "c1"}));
    EXPECT_EQ(serials({}, {true, "A", "B"}), (QStringList{"a1", "b1"}));
    EXPECT_EQ(serials({true, "M2", "M3"}, {true, "A", "B"}), (QStringList{"b1"}));
    const QList<SerialRow> all = SerialsList(ts.connection(), QDate(2026, 4, 1), QDate(2026, 4, 30), {}, {});
    EXPECT_EQ(all.at(0).reference, QStringLiteral("REF-A")) << "the description shows the item's reference";
    // Item C has no row in TBLINVCB, so its serial is listed with an empty reference and is not
    // dropped.
    EXPECT_EQ(all.at(2).reference, QString());
}

TEST_F(SerialNumbersTest, CountCardsTakeStockItemsInTreeOrder)
{
    ts.insertRows(QStringLiteral("TBLARTRP"), {"CDGOINV", "DEPDMIN", "DESCMIN", "TIPOMIN"},
                  {{"20", "", "HOGAR", "G"},
                   {"2005", "20", "OLLA", "D"},
                   {"10", "", "FERRETERIA", "G"},
                   {"1001", "10", "TALADRO", "D"}});
    const QList<CountCard> cards = CountCards(ts.connection());
    // The two group rows, with G in TIPOMIN, get no card of their own. A group appears through the
    // DEPDMIN of its items, as 10 does for 1001.
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards.at(0).item, QStringLiteral("2005")) << "stored order, not code order";
    EXPECT_EQ(cards.at(1).group, QStringLiteral("10"));
    EXPECT_EQ(CountCards(ts.connection(), {true, "1000", "1999"}).size(), 1);
}

} // namespace serial_numbers_test
