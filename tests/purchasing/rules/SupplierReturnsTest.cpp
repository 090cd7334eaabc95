// Returns to supplier P1 (March 2024, return DV-03-000001 of order 100050)
// on a small company-year: items A1 (no VAT code) and B2 (VAT code 19,
// returned to 24081902) each with 20 units worth 2,000 at an average cost
// of 100 in warehouse 01; order 100050 holds A1 twice (lines 1 and 3) and
// B2 (line 2), all received: receipt EO-03-000001 took 10 units of line 1
// and 10 of line 2, each worth 900 with 4 already returned and 19 % VAT;
// receipt EO-03-000002 took 5 more units of line 1 worth 450, 5 of line 3
// worth 450 and 2 of line 2 worth 199, without VAT. The parameters return VAT to 24081901 and withhold 2.5 % at source
// from a base of 1,000.
#include "purchasing/rules/SupplierReturns.h"

#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace supplier_returns_test {

using namespace zav;
using namespace zav::SupplierReturns;
using test::companyTables;

namespace {

const QString kInventory = QStringLiteral("14350101");
const QString kPayables = QStringLiteral("22050501");
// The two return accounts differ, so a VAT line shows by its account whether it came from the
// parameters or from the item's VAT code.
const QString kReturnVat = QStringLiteral("24081901");
const QString kCodeReturnVat = QStringLiteral("24081902");
const QString kAtSource = QStringLiteral("23650101");

// Pads the month to two digits for the column names that end in it: 3 gives "03", as in SANU03,
// and 12 stays "12".
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

ParametrosOrdc parameters()
{
    ParametrosOrdc p;
    p.VatAccount = QStringLiteral("24080101");
    p.ReturnVatAccount = kReturnVat;
    // A line of 1,000 reaches the base and withholds 25, while one of 900 stays below it.
    p.AtSource = {true, kAtSource, 1000.0, 2.5};
    return p;
}

// The tests share one pattern: insert() writes a return through the rules, value() reads single
// results back, and everything() is compared before and after a delete or a refusal. The
// constructor runs anew for each test and each parameterized case, so their amounts can be worked
// out from the rows seeded here.
class SupplierReturnsTest : public ::testing::Test
{
protected:
    SupplierReturnsTest()
    {
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
                      {{kInventory, "INVENTARIO", "D", "3", false},
                       {kReturnVat, "IVA DEVOLUCIONES", "D", "0", true},
                       {kCodeReturnVat, "IVA DEVOLUCIONES 19", "D", "0", true},
                       {kAtSource, "RETENCION", "D", "0", true},
                       {kPayables, "PROVEEDORES", "D", "2", true}});
        ts.insertRows(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR"}, {{"800111222", "PROVEEDOR UNO"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "CDGOCTA"}, {{"01", kInventory}});
        // A1 has no VAT code and B2 has code 19, which sends their VAT to different accounts. The
        // 30 in CAOPDMIN is a running quantity: returning 5 units of A1 lowers it to 25.
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOIVA2", "CAOPDMIN"},
                      {{"A1", "TORNILLO", "D", false, "", 30.0}, {"B2", "TUERCA", "D", false, "19", 30.0}});
        ts.insertRows(QStringLiteral("TBLPAIVA2"), {"CDGOIVA", "PORCIVA", "CTADEV"}, {{"19", 19.0, kCodeReturnVat}});
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV"};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV"};
        QList<QVariantList> stockRows{{"A1", "01", 20.0, 2000.0}, {"B2", "01", 20.0, 2000.0}};
        QList<QVariantList> accountRows{{kInventory, "A1", 20.0, 2000.0}, {kInventory, "B2", 20.0, 2000.0}};
        // Column names and row values grow side by side, so both must be appended in the same
        // sequence or the amounts land in other columns. Months 2 to 12 get opening units and
        // value, and all twelve get an average cost of 100, under VUCOSTO in one table and VUCS in
        // the other.
        for (int m = 1; m <= 12; ++m) {
            if (m > 1) {
                stock << "SANU" + mm(m) << "SANV" + mm(m);
                byAccount << "SANU" + mm(m) << "SANV" + mm(m);
                // The loop goes over pointers so that the appended values reach the two lists
                // themselves and not copies of them.
                for (auto* rows : {&stockRows, &accountRows})
                    for (QVariantList& r : *rows)
                        r << 20.0 << 2000.0;
            }
            stock << "VUCOSTO" + mm(m);
            byAccount << "VUCS" + mm(m);
            for (auto* rows : {&stockRows, &accountRows})
                for (QVariantList& r : *rows)
                    r << 100.0;
        }
        ts.insertRows(QStringLiteral("TBLINVHB"), stock, stockRows);
        ts.insertRows(QStringLiteral("TBLINVHI"), byAccount, accountRows);
        ts.insertRows(QStringLiteral("TBLKONHI"), {"CDGOCTA"},
                      {{kInventory}, {kReturnVat}, {kCodeReturnVat}, {kAtSource}, {kPayables}});
        // The third party's rows the VAT and withholding lines post to are
        // there already: a delete leaves them as they were.
        ts.insertRows(QStringLiteral("TBLKONTH"), {"CDGOCTA", "NITBCTA"},
                      {{kReturnVat, "800111222"}, {kCodeReturnVat, "800111222"}, {kAtSource, "800111222"},
                       {kPayables, "800111222"}});
        // The purchase figures 5,000, 9,000 and, in the next table, 4,000 are all different, so an
        // update applied to the wrong one shows in the expected results.
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      {"CDGOPRV", "NOMBPRV", "NUIDMPR", "CDGOCTA", "RTE_FTE", "CMPMMPR", "CMP3MPR"},
                      {{"P1", "PROVEEDOR UNO", "800111222", kPayables, true, 5000.0, 9000.0}});
        ts.insertRows(QStringLiteral("TBLPRVHI"), {"CDGOPRV", "CDGOCTA", "CMP03"}, {{"P1", kPayables, 4000.0}});
        ts.insertRows(QStringLiteral("TBLOCPCB"), {"NUMEOCP", "CDGOPRV"}, {{"100050", "P1"}});
        QStringList orderLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "BODEGENT",
                              "SALDOU", "SALDOV", "ISATOCP"};
        ts.insertRows(QStringLiteral("TBLOCPIT"), orderLine,
                      {{"100050", "P1", "A1", "1", 15.0, 15.0, "01", 0.0, 0.0, "1"},
                       {"100050", "P1", "B2", "2", 12.0, 12.0, "01", 0.0, 0.0, "1"},
                       {"100050", "P1", "A1", "3", 5.0, 5.0, "01", 0.0, 0.0, "1"}});
        // 900 for 10 units is 90 each against an average cost of 100, which gives the difference
        // the notes report. With 4 of the 10 already returned, 6 are left.
        receiptLine("000001", QDate(2024, 3, 5), "A1", "1", 10.0, 900.0, 19.0, 4.0);
        receiptLine("000001", QDate(2024, 3, 5), "B2", "2", 10.0, 900.0, 19.0, 4.0);
        receiptLine("000002", QDate(2024, 3, 8), "A1", "1", 5.0, 450.0, 0.0, 0.0);
        receiptLine("000002", QDate(2024, 3, 8), "A1", "3", 5.0, 450.0, 0.0, 0.0);
        // 199 for 2 units is 99.50 each, close enough to the cost of 100 that one unit differs by
        // less than 1 and two units by exactly 1.
        receiptLine("000002", QDate(2024, 3, 8), "B2", "2", 2.0, 199.0, 0.0, 0.0);
        ts.insertRows(QStringLiteral("TBLKONDC"),
                      {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "NPEDMVI", "BENODCT"},
                      {{"DV", "03", "000001", QDate(2024, 3, 20), "P1", "100050", ""}});
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        // Leaves the table on its single header, the return DV-03-000001. The rules take the
        // current row of this table as the return they work on.
        headers->first();
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        document = std::make_unique<StockDocument>(&ts.connection());
        posting = std::make_unique<VoucherPosting>(&ts.connection());
    }

    // Writes a receipt's goods line for order 100050. The order line's sequence goes into NUCJMVK
    // and the origin is "11", the pair by which the tests later find the receipt line again.
    void receiptLine(const char* number, const QDate& date, const char* item, const char* sequence, double units,
                     double value, double vat, double returned)
    {
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "DESCMVK", "BODEMVI",
                       "CANEMVI", "CANDMVI", "VRDBMVK", "PIVAMVI", "NPEDMVI", "NUCJMVK", "ORITMVK"},
                      {{"EO", "03", number, date, kInventory, item, "RECIBIDO", "01", units, returned, value, vat,
                        "100050", sequence, "11"}});
    }

    ReturnableLine returnable(const char* number, const char* item, const char* sequence)
    {
        for (const ReturnableLine& l : ReturnableLines(ts.connection(), QStringLiteral("100050")))
            if (l.number == QLatin1String(number) && l.item == QLatin1String(item) &&
                l.sequence == QLatin1String(sequence))
                return l;
        // Records the failure and hands back an empty line instead of stopping, so a misspelt
        // receipt is reported here together with what follows from it.
        ADD_FAILURE() << "no receipt line " << number << " " << item;
        return {};
    }

    // Runs the insertion for supplier P1 on the fixture's own header. Without a money formatter
    // the amounts in the note read as plain numbers, such as 30.00.
    InsertOutcome insert(const QList<ChosenLine>& chosen, const ParametrosOrdc& p = parameters(),
                         const MoneyText& money = {})
    {
        return InsertFromReceipts(*document, *posting, *headers, chosen, p,
                                  {QStringLiteral("P1"), QStringLiteral("800111222"), QStringLiteral("PROVEEDOR UNO"),
                                   QStringLiteral("12345678")},
                                  context, money);
    }

    // Joins columns with "|" and rows with ";", so a whole result compares as one string. A query
    // without rows gives an empty string, which is how the tests express that a line was not
    // written.
    QString value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList rows;
        while (q.next()) {
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i)
                parts << q.value(i).toString();
            rows << parts.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char(';'));
    }

    // Every row a return touches, without who and when, the average costs
    // the month's recomputation leaves and the order lines' state.
    QString everything()
    {
        QStringList out;
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLKONTH ORDER BY CDGOCTA, NITBCTA",
              "SELECT * FROM TBLINVHI ORDER BY CDGOINV", "SELECT * FROM TBLINVHB ORDER BY CDGOINV",
              "SELECT * FROM TBLOCPIT ORDER BY SEQUOCP", "SELECT CDGOINV, CAOPDMIN FROM TBLINVCB ORDER BY CDGOINV",
              "SELECT CMPMMPR, CMP3MPR FROM TBLPRVCB", "SELECT CMP03 FROM TBLPRVHI",
              "SELECT CBTEMVK, CDGOINT, NUCJMVK, CANDMVI FROM TBLKONTR WHERE ORITMVK = '11' ORDER BY RECNO",
              "SELECT COUNT(*) FROM TBLKONTR"}) {
            QSqlQuery q = ts.store()->execute(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString name = q.record().fieldName(i).toUpper();
                    // ISATOCP has to stay out because a deleted return does not put the old value
                    // back: a line that started at 1 ends at 3. The prefix VUC covers both VUCOSTO
                    // and VUCS.
                    if (name == QLatin1String("USER") || name == QLatin1String("ISATOCP") ||
                        name.startsWith(QLatin1String("VUC")))
                        continue;
                    parts << name + QLatin1Char('=') + q.value(i).toString();
                }
                out << parts.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    test::ScriptedDialogs dialogs;
    // Declared before the table and the two rule objects that work on its connection, so they are
    // destroyed first and the store last.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB",
                                      "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLOCPIT", "TBLOCPCB", "TBLFTEHI",
                                      "TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLPAIVA2"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;
    std::unique_ptr<VoucherPosting> posting;
};

} // namespace

TEST_F(SupplierReturnsTest, AReceiptLineOffersWhatWasNotReturnedAndTheKeysKeepBelowIt)
{
    const ReturnableLine l = returnable("000001", "A1", "1");
    // 10 units received less 4 returned leaves 6, and at 90 each these are worth 540.
    EXPECT_DOUBLE_EQ(l.returnable, 6.0);
    EXPECT_DOUBLE_EQ(l.value, 540.0);
    EXPECT_EQ(l.warehouse, QStringLiteral("01"));
    // All five seeded receipt lines still have units to return, so each of them is offered.
    EXPECT_EQ(ReturnableLines(ts.connection(), QStringLiteral("100050")).size(), 5);

    struct Case
    {
        const char* cell;
        char key;
        bool replace;
        bool accepted;
        const char* after;
    };
    // The limit is the 6 units left, and the key is judged by the number the cell would hold
    // afterwards. "6." still reads as 6 and is accepted, while "6.1" goes past the limit. The text
    // after a refused key is not compared.
    const Case cases[] = {
        {"0", '6', true, true, "6"},   // the first key replaces the "0"
        {"0", '7', true, false, ""},   // 7 is more than the 6 left
        {"", '6', false, true, "6"},
        {"6", '0', false, false, ""},  // 60
        {"5", '.', false, true, "5."},
        {"5.", '5', false, true, "5.5"},
        {"6", '.', false, true, "6."},
        {"6.", '1', false, false, ""}, // 6.1
        {"5", 'a', false, false, ""},
        {"5", ' ', false, false, ""},
        {"5", '-', false, false, ""},
        {"56", '\b', false, true, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " + " + c.key);
        // A copy, since the call may clear the mark and the cases are constant.
        bool replace = c.replace;
        const KeyOutcome out =
            TypeQuantityKey(QString::fromLatin1(c.cell), QLatin1Char(c.key), l.returnable, replace, QLatin1Char('.'));
        EXPECT_EQ(out.accepted, c.accepted);
        if (c.accepted)
            EXPECT_EQ(out.cell, QString::fromLatin1(c.after));
    }
    // A refused first key leaves the cell still to be replaced.
    bool replace = true;
    EXPECT_FALSE(TypeQuantityKey(QStringLiteral("0"), QLatin1Char('7'), 6, replace, QLatin1Char('.')).accepted);
    EXPECT_EQ(TypeQuantityKey(QStringLiteral("0"), QLatin1Char('5'), 6, replace, QLatin1Char('.')).cell,
              QStringLiteral("5"));
    // The accepted 5 cleared the mark, so a further key would be appended to it.
    EXPECT_FALSE(replace);
}

// The lines chosen in the dialog, each case on a fresh return.
struct InsertCase
{
    // Also becomes the name of the test, so it must be unique among the cases and made of letters
    // and digits alone, as Google Test demands.
    const char* what;
    const char* receipt;
    const char* item;
    const char* sequence;
    double quantity;
    double credit;        // VRCRMVK of the return line
    double returnedAfter; // CANDMVI of the receipt line
    const char* note;
    const char* vatLine;  // account|credit, empty for none
};

// Adds the parameter to the common fixture, so every case begins with the receipts as they were
// seeded.
class InsertFromReceiptsTest : public SupplierReturnsTest, public ::testing::WithParamInterface<InsertCase>
{
};

TEST_P(InsertFromReceiptsTest, WritesTheLineTheMarkTheNoteAndTheVat)
{
    const InsertCase& c = GetParam();
    const InsertOutcome out = insert({{returnable(c.receipt, c.item, c.sequence), c.quantity}});
    // CANSMVI is the quantity going out, so the condition finds the goods line of the return and
    // leaves out the receipts and the VAT line. ENTRMVK ties it to its receipt by source, prefix
    // and number, such as EO03000001.
    EXPECT_EQ(value(QStringLiteral("SELECT CANSMVI, VRCRMVK, VRDBMVK, BODDMVI, NPEDMVI, NUCJMVK, ORITMVK, ENTRMVK "
                                   "FROM TBLKONTR WHERE CANSMVI > 0")),
              QStringLiteral("%1|%2|0|01|100050|%3|47|EO03%4")
                  .arg(c.quantity)
                  .arg(c.credit)
                  .arg(QString::fromLatin1(c.sequence), QString::fromLatin1(c.receipt)));
    // The receipt line carries the running total returned: 4 before and 3 now give 7.
    EXPECT_EQ(value(QStringLiteral("SELECT CANDMVI FROM TBLKONTR WHERE ORITMVK = '11' AND CBTEMVK = ? AND "
                                   "CDGOINT = ? AND NUCJMVK = ?"),
                    {QString::fromLatin1(c.receipt), QString::fromLatin1(c.item), QString::fromLatin1(c.sequence)}),
              QString::number(c.returnedAfter));
    // Whole, and as far as the header's short note holds it.
    EXPECT_EQ(value(QStringLiteral("SELECT NOTADCT, BENODCT FROM TBLKONDC")),
              QString::fromLatin1(c.note) + u'|' + QString::fromLatin1(c.note).left(32));
    EXPECT_EQ(out.note, QString::fromLatin1(c.note));
    // The VAT line is told from the goods line by its empty item. In the cases without VAT no row
    // matches, and both sides are empty strings.
    EXPECT_EQ(value(QStringLiteral("SELECT CDGOCTA, VRCRMVK FROM TBLKONTR WHERE CDGOINT = '' AND VRCRMVK > 0")),
              QString::fromLatin1(c.vatLine));
    // The header's totals follow every line written.
    EXPECT_EQ(value(QStringLiteral("SELECT SUCRDCT FROM TBLKONDC")),
              value(QStringLiteral("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'DV'")));
}

// Three units at 90 credit 270 against a cost of 300, hence the difference of 30.00, and 19 % of
// 270 is 51.30. One unit of B2 at 99.50 differs from its cost by 0.50 and leaves the note empty.
// Five units credit 450 against 500, a difference of 50.00.
const InsertCase kInsertCases[] = {
    {"ThreeOfTheSixLeftAtNinetyAgainstACostOfAHundred", "000001", "A1", "1", 3.0, 270.0, 7.0,
     "Diferencia en el item A1 por 30.00", "24081901|51.3"},
    {"TheItemsVatCodeTakesItsReturnAccount", "000001", "B2", "2", 3.0, 270.0, 7.0,
     "Diferencia en el item B2 por 30.00", "24081902|51.3"},
    {"ADifferenceBelowOneWritesNoNote", "000002", "B2", "2", 1.0, 99.5, 1.0, "", ""},
    {"ALineWithoutVatWritesNoVatLine", "000002", "A1", "3", 5.0, 450.0, 5.0, "Diferencia en el item A1 por 50.00", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, InsertFromReceiptsTest, ::testing::ValuesIn(kInsertCases),
                         [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.what); });

TEST_F(SupplierReturnsTest, TheWithholdingAtSourceTakesItsMinimumBaseLineByLine)
{
    ReceiptAccounting::SupplierTaxes subject;
    subject.atSource = true;
    struct Case
    {
        QList<double> lines;
        bool subject;
        double debit; // 0: no line
    };
    // Two lines of 900 add up to 1,800, yet neither reaches 1,000 and nothing is withheld. A line
    // of exactly 1,000 counts and gives 25. Beside it a line of 900 adds nothing, so the amount
    // stays 25 and does not become 47.50. The last case reaches the base, but its supplier is not
    // subject to the tax.
    const Case cases[] = {
        {{900.0, 900.0}, true, 0},
        {{1000.0}, true, 25.0},
        {{1000.0, 900.0}, true, 25.0},
        {{1000.0}, false, 0},
    };
    for (const Case& c : cases) {
        // The bases gather here over the lines of one case, so it has to start empty for the next.
        ReturnTaxes taxes;
        for (double v : c.lines)
            AccumulateReturnTaxes(taxes, parameters(), kReturnVat, 0, v);
        ReceiptAccounting::SupplierTaxes supplier;
        supplier.atSource = c.subject;
        const auto lines = ReturnWithholdings(taxes, parameters(), supplier, 2);
        if (c.debit == 0) {
            EXPECT_TRUE(lines.isEmpty());
        } else {
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines.first().account, kAtSource);
            // The computed line carries the amount in its credit field, although the stored line
            // further down shows it as a debit in VRDBMVK.
            EXPECT_DOUBLE_EQ(lines.first().credit, c.debit);
        }
    }
    // Written with the return: a debit of origin "14".
    receiptLine("000003", QDate(2024, 3, 9), "A1", "1", 20.0, 2000.0, 0.0, 0.0);
    insert({{returnable("000003", "A1", "1"), 10.0}});
    EXPECT_EQ(value(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK, ORITMVK, NITBMVK FROM TBLKONTR WHERE "
                                   "FNTEMVK = 'DV' AND VRDBMVK > 0")),
              QStringLiteral("23650101|25|0|14|800111222"));
}

TEST_F(SupplierReturnsTest, PostingGivesTheOrderLineItsUnitsBackAndDeletingRestoresEverythingOnce)
{
    const QString before = everything();
    // 3 x 90 = 270 and 2 x 90 = 180, together the 450 that the following checks look for. Both are
    // item A1, but on different order lines and from different receipts.
    insert({{returnable("000001", "A1", "1"), 3.0}, {returnable("000002", "A1", "3"), 2.0}});
    // Accounted: the supplier's purchases go down by the goods returned.
    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 450.0, context);
    // The same removal a second time must change nothing: 5,000 goes to 4,550 and not to 4,100.
    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 450.0, context);
    EXPECT_EQ(value(QStringLiteral("SELECT CMPMMPR, CMP3MPR FROM TBLPRVCB")), QStringLiteral("4550|8550"));
    EXPECT_EQ(value(QStringLiteral("SELECT CMP03 FROM TBLPRVHI")), QStringLiteral("3550"));
    // Each order line by its own sequence: A1's line 3 gets its 2 units.
    EXPECT_EQ(value(QStringLiteral("SELECT SEQUOCP, ISATOCP, SALDOU, SALDOV, CADSOCP, MDBU03, SANU04 FROM TBLOCPIT "
                                   "ORDER BY SEQUOCP")),
              QStringLiteral("1|2|3|270|12|3|3;2|1|0|0|12|0|0;3|2|2|180|3|2|2"));
    // The goods leave as the month's exit at the 450 the inventory account
    // is credited with, off the month's purchases, in both histories; the
    // later months open with what stays, which now costs 1,550 / 15.
    for (const char* table : {"TBLINVHB", "TBLINVHI"}) {
        SCOPED_TRACE(table);
        // 20 - 5 = 15 units and 2,000 - 450 = 1,550 in value. The purchases of the month go
        // negative because the receipts were seeded without any movement in these tables.
        EXPECT_EQ(value(QStringLiteral("SELECT SALDOU, SALDOV, MDBU03, MDBV03, MCRU03, MCRV03, UNDCMP03, VLRCMP03, "
                                       "SANU04, SANV12 FROM %1 WHERE CDGOINV = 'A1'")
                            .arg(QString::fromLatin1(table))),
                  QStringLiteral("15|1550|0|0|5|450|-5|-450|15|1550"));
    }
    // 1,550 / 15 is 103.333, kept at the two value decimals of the context, and it carries through
    // to December.
    EXPECT_EQ(value(QStringLiteral("SELECT VUCOSTO03, VUCOSTO12 FROM TBLINVHB WHERE CDGOINV = 'A1'")),
              QStringLiteral("103.33|103.33"));
    EXPECT_EQ(value(QStringLiteral("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = ?"), {kInventory}),
              QStringLiteral("450"));
    EXPECT_EQ(value(QStringLiteral("SELECT CAOPDMIN FROM TBLINVCB WHERE CDGOINV = 'A1'")), QStringLiteral("25"));
    // The condition on the item leaves out the VAT line that the first of the two receipts brings
    // with it.
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE CDGOINT <> '' AND FNTEMVK = 'DV'")),
              QStringLiteral("450"));

    headers->refresh();
    // Deleting also undoes the supplier statistics, with no separate call: the snapshot includes
    // the purchases, which must be back at 5,000, 9,000 and 4,000.
    DeleteReturnLines(*document, *posting, *headers, context);
    EXPECT_EQ(everything(), before);
    // The two lines that had a return end in state 3 and the untouched one keeps 1, so the state
    // is checked apart from the snapshot.
    EXPECT_EQ(value(QStringLiteral("SELECT ISATOCP FROM TBLOCPIT ORDER BY SEQUOCP")), QStringLiteral("3;1;3"));
}

TEST_F(SupplierReturnsTest, AReturnNotAccountedLeavesTheStatisticsAloneWhenDeleted)
{
    const QString before = everything();
    insert({{returnable("000001", "A1", "1"), 3.0}});
    // The statistics were not updated for this return, so the delete must leave the purchases at
    // 5,000. Adding the 270 of the goods back would make them 5,270.
    DeleteReturnLines(*document, *posting, *headers, context);
    EXPECT_EQ(everything(), before);
}

TEST_F(SupplierReturnsTest, DeletingGivesTheUnitsBackToTheReceiptTheyCameFromAlone)
{
    // Order line 1 was received in both receipts; the return is from the
    // second.
    for (bool wholeReturn : {false, true}) {
        SCOPED_TRACE(wholeReturn ? "the whole return" : "its single line");
        const QString before = everything();
        insert({{returnable("000002", "A1", "1"), 2.0}});
        // The 2 units are marked on receipt 000002 while 000001 keeps its earlier 4. Matching by
        // order line alone would not tell the two receipts apart.
        EXPECT_EQ(value(QStringLiteral("SELECT CBTEMVK, CANDMVI FROM TBLKONTR WHERE ORITMVK = '11' AND NUCJMVK = '1' "
                                       "ORDER BY CBTEMVK")),
                  QStringLiteral("000001|4;000002|2"));
        headers->refresh();
        if (wholeReturn) {
            DeleteReturnLines(*document, *posting, *headers, context);
        } else {
            auto lines = ts.openTable(QStringLiteral("TBLKONTR"));
            // Narrows the table to the goods line of the return, the one row with a quantity going
            // out. Receipt 000002 carries no VAT, so removing this line removes all that the
            // return wrote.
            lines->setFilter(QStringLiteral("CANSMVI > 0"), {});
            lines->setFiltered(true);
            lines->first();
            DeleteReturnLine(*document, *headers, ReadReturnLine(*lines), context);
        }
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(SupplierReturnsTest, TwoUsersReturningTheLastUnitsOfALineOneIsRefused)
{
    // Both read the 6 units left before either saves.
    const ReturnableLine seen = returnable("000001", "A1", "1");
    // A second connection to the same store file, with its own rule objects and header table,
    // stands for the other user.
    data::Connection other;
    other.setConnectPath(ts.path());
    other.connect();
    StockDocument otherDocument(&other);
    VoucherPosting otherPosting(&other);
    auto otherHeaders = std::make_unique<data::Table>(&other);
    otherHeaders->setTableName(QStringLiteral("TBLKONDC"));
    otherHeaders->open();
    otherHeaders->first();
    // Takes the whole 6, which brings the receipt line to 10 returned of 10 received. The line
    // read earlier still says that 6 are left.
    InsertFromReceipts(otherDocument, otherPosting, *otherHeaders, {{seen, 6.0}}, parameters(),
                       {QStringLiteral("P1"), QStringLiteral("800111222"), QStringLiteral("PROVEEDOR UNO"),
                        QStringLiteral("1")},
                       context);
    const QString afterFirst = everything();
    // The refusal has to come from the stored quantity, since the line passed in still allows 6.
    // The snapshot taken after the first return then shows that the refused one wrote nothing.
    EXPECT_EQ(test::Refusal([&] { insert({{seen, 6.0}}); }), QStringList{kAboveReturnableMessage});
    EXPECT_EQ(everything(), afterFirst);
    // 4 + 6 = 10, where a second return let through would have made it 16.
    EXPECT_EQ(value(QStringLiteral("SELECT CANDMVI FROM TBLKONTR WHERE ORITMVK = '11' AND CBTEMVK = '000001' AND "
                                   "CDGOINT = 'A1'")),
              QStringLiteral("10"));
}

TEST_F(SupplierReturnsTest, TheVatGoesToTheCodesReturnAccountElseTheParametersAndIsRefusedOnlyWithoutEither)
{
    // B2's code 19 without a return account of its own.
    ts.store()->execute(QStringLiteral("UPDATE TBLPAIVA2 SET CTADEV = ''"));
    ParametrosOrdc noAccount = parameters();
    noAccount.ReturnVatAccount.clear();
    // A null VAT line marks a case that must be refused, and the code is then the one its message
    // names. A1 has no code, so its message is built with an empty one.
    const struct
    {
        const char* item;
        bool parametersAccount;
        const char* vatLine;   // account|credit
        const char* vatCode;   // named by the refusal, when there is one
    } cases[] = {
        {"B2", true, "24081901|51.3", nullptr},
        {"B2", false, nullptr, "19"},
        {"A1", false, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.parametersAccount ? " with" : " without") + " the parameters' account");
        const QString before = everything();
        // The snapshot does not include the header, so its credit total and note are read here, to
        // prove that a refused return left them alone too.
        const QString header = value(QStringLiteral("SELECT SUCRDCT, NOTADCT FROM TBLKONDC"));
        // Receipt 000001 has 19 % VAT on both items, so even A1, without a VAT code, needs an
        // account for it.
        const QList<ChosenLine> chosen{{returnable("000001", c.item, c.item == QLatin1String("A1") ? "1" : "2"), 3.0}};
        if (c.vatLine) {
            insert(chosen, c.parametersAccount ? parameters() : noAccount);
            EXPECT_EQ(value(QStringLiteral("SELECT CDGOCTA, VRCRMVK FROM TBLKONTR WHERE CDGOINT = '' AND VRCRMVK > 0")),
                      QString::fromLatin1(c.vatLine));
            headers->refresh();
            DeleteReturnLines(*document, *posting, *headers, context);
        } else {
            EXPECT_EQ(test::Refusal([&] { insert(chosen, noAccount); }),
                      QStringList{ReturnVatAccountMissing(QString::fromLatin1(c.vatCode))});
            EXPECT_EQ(value(QStringLiteral("SELECT SUCRDCT, NOTADCT FROM TBLKONDC")), header);
        }
        // Holds for both outcomes: a written return was deleted again, and a refused one must not
        // have left its goods line or its mark on the receipt.
        EXPECT_EQ(everything(), before);
    }
    EXPECT_TRUE(ReturnVatAccountMissing(QStringLiteral("19")).contains(QStringLiteral("19")));
}

TEST_F(SupplierReturnsTest, AReturnWithoutOrderPostsTheTypedLineAndBalancesWithItsPayable)
{
    headers->edit();
    // Clears the order number on the header, which makes this a return without order. The snapshot
    // comes after it.
    headers->fieldByName(QStringLiteral("NPEDMVI"))->setAsString(QString());
    headers->post();
    const QString before = everything();
    ReturnLine typed;
    // A reference into typed, so the amounts set through it further down are the ones saved.
    GoodsReceiptPosting::ReceiptLine& l = typed.line;
    l.stock.source = QStringLiteral("DV");
    l.stock.prefix = QStringLiteral("03");
    l.stock.number = QStringLiteral("000001");
    l.stock.date = QDate(2024, 3, 20);
    l.stock.account = kInventory;
    l.stock.item = QStringLiteral("A1");
    l.stock.giving = QStringLiteral("01");
    l.stock.thirdParty = QStringLiteral("800111222");
    l.supplier = QStringLiteral("P1");
    l.vatPercent = 19;

    // Copied before quantity and credit are set, so it is complete except for the quantity and
    // must be refused for that.
    ReturnLine none = typed;
    EXPECT_EQ(test::Refusal([&] { SaveReturnLine(*document, *headers, none, context); }),
              QStringList{kQuantityMessage});
    l.stock.quantityOut = 2;
    l.stock.credit = 200;
    SaveReturnLine(*document, *headers, typed, context);
    // No VAT or withholding of its own; the order lines stay as they were.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'DV'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A1'")), QStringLiteral("18"));
    EXPECT_EQ(value(QStringLiteral("SELECT ISATOCP FROM TBLOCPIT ORDER BY SEQUOCP")), QStringLiteral("1;1;1"));
    // Its payable entered in the accounting balances the voucher.
    VoucherLine payable;
    payable.source = l.stock.source;
    payable.prefix = l.stock.prefix;
    payable.number = l.stock.number;
    payable.date = l.stock.date;
    payable.voucherDate = l.stock.date;
    payable.account = kPayables;
    payable.party = QStringLiteral("P1");
    payable.description = BuildDocumentReference(
        {QStringLiteral("ND"), QStringLiteral("01"), QStringLiteral("000007"), QDate(2024, 4, 20), QStringLiteral("DEV")});
    payable.thirdParty = QStringLiteral("800111222");
    // The debit equals the 200 credited by the goods line, so the voucher's balance comes to 0.
    payable.debit = 200;
    ReceiptAccounting::SaveConceptLine(*posting, *headers, payable, {}, context, QStringLiteral("1"), kReturnToSupplierOrigin);
    EXPECT_EQ(ReceiptAccounting::VoucherBalance(ts.connection(), {QStringLiteral("DV"), QStringLiteral("03"),
                                                                  QStringLiteral("000001")},
                                                2),
              0.0);

    // A warehouse without the item's stock takes no return.
    ReturnLine elsewhere = typed;
    // Copied with its quantity and value, so the warehouse is the one thing wrong with it: no
    // stock row was seeded for 02.
    elsewhere.line.stock.giving = QStringLiteral("02");
    EXPECT_EQ(test::Refusal([&] { SaveReturnLine(*document, *headers, elsewhere, context); }),
              QStringList{kNoStockInWarehouseMessage + QStringLiteral("02")});

    headers->refresh();
    // Deleting the return takes the payable line with it, which the row count in the snapshot
    // confirms.
    DeleteReturnLines(*document, *posting, *headers, context);
    EXPECT_EQ(everything(), before);
}

TEST_F(SupplierReturnsTest, TheNoteKeepsEveryItemWithItsAmountWhole)
{
    // Two lines at 90 against an average cost of 100, and the goods of
    // line 2 at 99.50 against 100; the amounts as the window shows money.
    insert({{returnable("000001", "A1", "1"), 3.0}, {returnable("000002", "B2", "2"), 2.0}}, parameters(),
           [](double amount) -> QString {
               return QStringLiteral("$") + QString::number(amount, 'f', 2).replace(u'.', u',');
           });
    // The opening words appear once, and the second item follows the first amount directly, with
    // no separator. B2 differs by 200 - 199 = 1.00, which is enough to be noted.
    const QString note = QStringLiteral("Diferencia en el item A1 por $30,00el item B2 por $1,00");
    EXPECT_EQ(value(QStringLiteral("SELECT NOTADCT, BENODCT FROM TBLKONDC")),
              note + QLatin1Char('|') + note.left(32));
    headers->refresh();
    // Reading the note through the rules gives the whole text and not the 32 characters of the
    // short field.
    EXPECT_EQ(HeaderNote(*headers), note);
}

} // namespace supplier_returns_test
