// Import liquidation LI-03-000001 (March 2024) of order 200001 from supplier
// P1, placed in the foreign currency ("2"; pesos are "1"): item A1, 10 units
// at 10.00, and item B2, 5 units at 4.00 with 10 % discount, both into
// warehouse 01; import concepts freight, insurance and duties. The item
// lines carry merchandise plus charges, the charges are credit lines of the
// same voucher, and everything goes in one unit: a failure leaves nothing.
#include "purchasing/rules/ImportLiquidation.h"

#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "purchasing/rules/ReceiptAccounting.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace import_liquidation_test {

using namespace zav;
using namespace zav::ImportLiquidation;
using test::companyTables;

namespace {

// The account numbers tie the seed to the expected lines: warehouse 01 books its stock to the
// first, the freight account takes the concept lines, and the last is the supplier's own account,
// credited by the payable.
const QString kInventory = QStringLiteral("14350101");
const QString kFreight = QStringLiteral("23359501");
const QString kPayables = QStringLiteral("22050501");

// Pads to two digits for the month part of column names: mm(4) gives "04", so "SANU" + mm(4) is
// SANU04.
QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Each test gets a new fixture, so it starts from the same seeded company with an empty TBLKONTR
// and TBLCPLHI. Amounts expected in the tests depend on the figures seeded here and on those in
// liquidation(); changing one means working the others out again.
class ImportLiquidationTest : public ::testing::Test
{
protected:
    ImportLiquidationTest()
    {
        // IFSECTA decides whose code a line on the account may carry: with "1" the party is looked
        // up among customers, with "2" among suppliers, with "0" not at all. AGPTCTA is set on
        // 23359502 alone, which makes it the account that demands an analysis code.
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "AGPTCTA"},
                      {{kInventory, "INVENTARIO", "D", "3", false, false},
                       {kFreight, "FLETES POR PAGAR", "D", "0", false, false},
                       {QStringLiteral("23359502"), "ADUANA", "D", "0", false, true},
                       {kPayables, "PROVEEDORES", "D", "2", true, false},
                       {QStringLiteral("13050501"), "CLIENTES", "D", "1", true, false}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "CDGOCTA"}, {{"01", kInventory}});
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN"},
                      {{"A1", "MOTOR", "D", false}, {"B2", "BOMBA", "D", false}});
        // Stock since January: A1 10 units worth 250, B2 10 units worth 90,
        // by warehouse and by account.
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV"};
        // Column names and row values are built as parallel lists, so whatever is appended to one
        // in the loop must be appended to the other in the same order.
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV"};
        QVariantList a1{"A1", "01", 10.0, 250.0}, b2{"B2", "01", 10.0, 90.0};
        QVariantList a1ByAccount{kInventory, "A1", 10.0, 250.0}, b2ByAccount{kInventory, "B2", 10.0, 90.0};
        for (int m = 1; m <= 12; ++m) {
            // January has no SANU or SANV column in the seed; the monthly opening balances start
            // with February. The unit cost columns below do run from 01.
            if (m > 1) {
                stock << "SANU" + mm(m) << "SANV" + mm(m);
                byAccount << "SANU" + mm(m) << "SANV" + mm(m);
                a1 << 10.0 << 250.0;
                b2 << 10.0 << 90.0;
                a1ByAccount << 10.0 << 250.0;
                b2ByAccount << 10.0 << 90.0;
            }
            stock << "VUCOSTO" + mm(m);
            byAccount << "VUCS" + mm(m);
            // The unit cost follows from the seeded balances: 250 / 10 = 25 for A1 and 90 / 10 = 9
            // for B2.
            a1 << 25.0;
            b2 << 9.0;
            a1ByAccount << 25.0;
            b2ByAccount << 9.0;
        }
        ts.insertRows(QStringLiteral("TBLINVHB"), stock, {a1, b2});
        ts.insertRows(QStringLiteral("TBLINVHI"), byAccount, {a1ByAccount, b2ByAccount});
        ts.insertRows(QStringLiteral("TBLPRVCB"), {"CDGOPRV", "NOMBPRV", "NUIDMPR", "CDGOCTA"},
                      {{"P1", "PROVEEDOR EXTERIOR", "900555111", kPayables}});
        ts.insertRows(QStringLiteral("TBLCLICB"), {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE"}});
        ts.insertRows(QStringLiteral("TBLKONHI"), {"CDGOCTA"}, {{kInventory}, {kFreight}, {kPayables}});
        ts.insertRows(QStringLiteral("TBLKONDC"), {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT"},
                      {{"LI", "03", "000001", QDate(2024, 3, 10), "P1"}});
        // Both rates start at 0, so a rate written by the liquidation can be told from the seed.
        // Order 200002 is in pesos and must never be touched by a liquidation of 200001.
        ts.insertRows(QStringLiteral("TBLOCPCB"), {"NUMEOCP", "CDGOPRV", "MONEOCP", "VLR_TASA"},
                      {{"200001", "P1", "2", 0.0}, {"200002", "P1", "1", 0.0}});
        QStringList orderLine{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "VUNIOCP", "PODSOCP",
                              "BODEGENT", "FLLEOCP", "SALDOU", "SALDOV", "ISATOCP"};
        // SALDOV holds the pending value before discount: B2 has 5 x 4.00 = 20.00 although its 10
        // % discount brings the line to 18.00.
        QList<QVariantList> orderRows{
            {"200001", "P1", "A1", "1", 10.0, 10.0, 0.0, "01", QDate(2024, 3, 20), 10.0, 100.0, "0"},
            {"200001", "P1", "B2", "1", 5.0, 4.0, 10.0, "01", QDate(2024, 3, 20), 5.0, 20.0, "0"},
            {"200002", "P1", "A1", "1", 3.0, 10.0, 0.0, "01", QDate(2024, 3, 20), 3.0, 30.0, "0"}};
        // The lines fall due in March, so their pending balances are carried as opening balances
        // from April on. Positions 9 and 10 of a row are SALDOU and SALDOV; a column put before
        // them in orderLine would shift what is copied here.
        for (int m = 4; m <= 12; ++m) {
            orderLine << "SANU" + mm(m) << "SANV" + mm(m);
            for (QVariantList& r : orderRows)
                r << r[9] << r[10];
        }
        ts.insertRows(QStringLiteral("TBLOCPIT"), orderLine, orderRows);
        // Three concepts are seeded but liquidation() fills only two, so the third shows what
        // happens to a concept without amounts.
        ts.insertRows(QStringLiteral("TBLCPLIQ"), {"CDGOLIQ", "DESCLIQ"},
                      {{"01", "FLETE"}, {"02", "SEGURO"}, {"03", "ARANCEL"}});
        // The table must stand on the header of LI-03-000001 before any posting: the tests hand it
        // over positioned here, and DeleteLiquidation gets no voucher key as an argument.
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        headers->first();
        // The period matches the header's date, 10 March 2024, and so selects the monthly columns
        // the tests read, such as MCRV03 and the next opening balance SANV04.
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        context.primaryCurrency = QStringLiteral("1");
        context.foreignDecimals = 2;
        document = std::make_unique<StockDocument>(&ts.connection());
        posting = std::make_unique<VoucherPosting>(&ts.connection());
    }

    // The order's two lines received in full, with two concepts: 20.00
    // in the foreign currency and 24.00 in pesos.
    Liquidation liquidation()
    {
        Liquidation l;
        l.source = QStringLiteral("LI");
        l.prefix = QStringLiteral("03");
        l.number = QStringLiteral("000001");
        l.date = QDate(2024, 3, 10);
        l.supplier = QStringLiteral("P1");
        l.rate = 2;
        l.foreignDecimals = 2;
        l.timeKey = QStringLiteral("12345678");
        // In the foreign currency A1 is worth 10 x 10.00 = 100.00 and B2 5 x 4.00 less 10 % =
        // 18.00. Together they make 118.00, or 236.00 pesos at rate 2.
        l.rows = {ItemRow{"200001", "A1", "1", "01", 10, 10.0, 100.0, 0, 0},
                  ItemRow{"200001", "B2", "1", "01", 5, 4.0, 20.0, 10, 0}};
        // The list has to be read before its entries are filled by position; positions 0 and 1 are
        // concepts 01 and 02. At rate 2 the charges come to 20 x 2 + 24 = 64 pesos.
        l.concepts = ConceptList(ts.connection());
        l.concepts[0].account = kFreight;
        l.concepts[0].detail = QStringLiteral("FLETE MARITIMO");
        l.concepts[0].foreign = 20;
        l.concepts[1].account = kFreight;
        l.concepts[1].detail = QStringLiteral("SEGURO");
        l.concepts[1].pesos = 24;
        return l;
    }

    // Gives a result set as one string, fields parted by a bar and rows by a line feed, so that a
    // whole table can be compared at once. No rows give an empty string, and a null field reads
    // the same as an empty one. Queries of several rows need an ORDER BY to compare reliably.
    QString rows(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql, {});
        QStringList out;
        while (q.next()) {
            QStringList parts;
            for (int i = 0; i < q.record().count(); ++i)
                parts << q.value(i).toString();
            out << parts.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n'));
    }

    // Every row a liquidation posts to, without the stamps of who wrote
    // them and the last-purchase and import figures a delete leaves as the
    // last ones known.
    QString everything()
    {
        QStringList out;
        // The lines and concept rows are only counted, as there are none before a liquidation.
        // From TBLINVCB just CAOPDMIN is read, because the import figures kept there outlive a
        // delete; TBLOCPCB, with the order's rate, is left out altogether.
        for (const char* sql :
             {"SELECT * FROM TBLKONHI ORDER BY CDGOCTA", "SELECT * FROM TBLKONTH ORDER BY CDGOCTA, NITBCTA",
              "SELECT * FROM TBLINVHI ORDER BY CDGOCTA, CDGOINV", "SELECT * FROM TBLINVHB ORDER BY CDGOINV, BDGAMIN",
              "SELECT * FROM TBLOCPIT ORDER BY NUMEOCP, CDGOINV", "SELECT CDGOINV, CAOPDMIN FROM TBLINVCB",
              "SELECT SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT FROM TBLKONDC", "SELECT COUNT(*) FROM TBLKONTR",
              "SELECT COUNT(*) FROM TBLCPLHI", "SELECT * FROM TBLCPLIQ ORDER BY CDGOLIQ"}) {
            QSqlQuery q = ts.store()->execute(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString name = q.record().fieldName(i).toUpper();
                    // Dropped columns are matched on the upper-case name. The prefixes do not
                    // reach VUCOSTO or VUCS, so the monthly unit costs are still compared and a
                    // delete has to restore them. The name is put before each value so that a
                    // mismatch shows which column differs.
                    if (name == QLatin1String("USER") || name.startsWith(QLatin1String("VUCALC")) ||
                        name.startsWith(QLatin1String("VUCL")) || name == QLatin1String("BODROCP") ||
                        name == QLatin1String("ISATOCP"))
                        continue;
                    parts << name + QLatin1Char('=') + q.value(i).toString();
                }
                out << parts.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    test::ScriptedDialogs dialogs;
    // Declared before the table, the document and the posting, which all work on its connection:
    // members are destroyed in reverse order, so the store outlives them. The constructor body can
    // fill it because members are built first.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB",
                                      "TBLPRVHI", "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLINVHB",
                                      "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLOCPIT", "TBLOCPCB",
                                      "TBLFTEHI", "TBLCPLIQ", "TBLCPLHI"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<StockDocument> document;
    std::unique_ptr<VoucherPosting> posting;
};

} // namespace

// Follows one liquidation through all the tables it writes, then completes the voucher with the
// payable. Order line B2 ends with 0 units but a pending value of 2.00, since it held 20.00 before
// discount and the receipt takes off 18.00; that 2.00 is carried into April.
TEST_F(ImportLiquidationTest, ChargesAreProratedOnTheNetValueAndCreditedOnTheSameVoucher)
{
    const Liquidation l = liquidation();
    // The factor is 64 / 236 x 100 = 27.1186..., applied to each net value in pesos: A1 200 x
    // 1.271186 = 254.24 and B2 36 x 1.271186 = 45.76. Rounded to two decimals they still add up to
    // 236 + 64.
    const Outcome out = Liquidate(*document, *posting, *headers, l, context);
    EXPECT_DOUBLE_EQ(out.proration.merchandise, 236);
    EXPECT_DOUBLE_EQ(out.proration.charges, 64);
    EXPECT_NEAR(out.proration.factor, 27.118644067796, 1e-9);
    EXPECT_EQ(out.itemLines, 2);
    EXPECT_EQ(out.conceptLines, 2);
    // Item lines 254.24 and 45.76 (300.00 = M + C), credits 40 and 24.
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOINT, CANEMVI, VRDBMVK, VRCRMVK, PDSCMVI, NPEDMVI, ORITMVK FROM TBLKONTR "
                                  "ORDER BY RECNO")),
              QStringLiteral("A1|10|254.24|0|0|200001|11\nB2|5|45.76|0|10|200001|11\n"
                             "|0|0|40|0||11\n|0|0|24|0||11"));
    // Concept lines carry no item, which is how they are picked out here. Both are on the same
    // account, so only the detail tells freight from insurance.
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOCTA, DESCMVK FROM TBLKONTR WHERE CDGOINT = '' ORDER BY RECNO")),
              QStringLiteral("23359501|FLETE MARITIMO\n23359501|SEGURO"));
    // The item's import figures and the order's rate.
    const QString a1 = rows(QStringLiteral("SELECT FCI2MIN, BCD2MIN, VUUSMIN, CBUSMIN FROM TBLINVCB WHERE CDGOINV = 'A1'"));
    const QStringList f = a1.split(QLatin1Char('|'));
    // Splitting an empty result gives a list of one, so the size is checked before the positions
    // are used.
    ASSERT_EQ(f.size(), 4);
    // The factor is kept on the item with one decimal, 27.1, while the loaded unit value in the
    // next check uses the full factor: 10.00 x 1.27118644 = 12.711864.
    EXPECT_DOUBLE_EQ(f[0].toDouble(), 27.1);
    EXPECT_NEAR(f[1].toDouble(), 12.711864406779, 1e-9);
    EXPECT_DOUBLE_EQ(f[2].toDouble(), 10);
    EXPECT_DOUBLE_EQ(f[3].toDouble(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT NUMEOCP, VLR_TASA FROM TBLOCPCB ORDER BY NUMEOCP")),
              QStringLiteral("200001|2\n200002|0"));
    // The order line keeps its unit value, and its pending value stays in
    // the order's currency: 10 x 10.00, and 5 x 4.00 less 10 %, received.
    EXPECT_EQ(rows(QStringLiteral("SELECT VUNIOCP, CADSOCP, SALDOU, SALDOV, MCRV03, SANV04 FROM TBLOCPIT "
                                  "WHERE NUMEOCP = '200001' ORDER BY CDGOINV")),
              QStringLiteral("10|10|0|0|100|0\n4|5|0|2|18|2"));
    // The concepts entered, with the rate; the third had nothing.
    EXPECT_EQ(rows(QStringLiteral("SELECT FNTEDCT, CBTEDCT, CDGOLIQ, VLRDOLAR, VLRPESOS, TASA FROM TBLCPLHI "
                                  "ORDER BY CDGOLIQ")),
              QStringLiteral("LI|000001|01|20|0|2\nLI|000001|02|0|24|2"));
    // The working amounts were never written to the shared concepts.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TBLCPLIQ WHERE VLRDOLAR <> 0 OR VLRPESOS <> 0 OR CDGOCTA <> ''")),
              QStringLiteral("0"));
    // "Contabilización" adds the payable: the voucher balances.
    const ReceiptAccounting::Voucher voucher{l.source, l.prefix, l.number};
    // Debits of 300 less credits of 64 leave 236, a positive balance on the debit side: exactly
    // the merchandise, which is what remains to be owed to the supplier.
    EXPECT_DOUBLE_EQ(ReceiptAccounting::VoucherBalance(ts.connection(), voucher, 2), 236);
    VoucherLine payable;
    payable.source = l.source;
    payable.prefix = l.prefix;
    payable.number = l.number;
    payable.date = payable.voucherDate = l.date;
    payable.account = kPayables;
    payable.description = BuildDocumentReference(
        {QStringLiteral("FP"), QStringLiteral("01"), QStringLiteral("000900"), QDate(2024, 4, 9), QStringLiteral("REF1")});
    // Only the merchandise is credited to the supplier, as freight and insurance already have
    // their own credits of 40 and 24 on the voucher.
    payable.credit = 236;
    payable.party = QStringLiteral("P1");
    payable.thirdParty = QStringLiteral("900555111");
    payable.thirdPartyName = QStringLiteral("PROVEEDOR EXTERIOR");
    ReceiptAccounting::SaveConceptLine(*posting, *headers, payable, {QStringLiteral("200001"), 0}, context, "9");
    EXPECT_DOUBLE_EQ(ReceiptAccounting::VoucherBalance(ts.connection(), voucher, 2), 0);
}

// Varies the concepts and the order's currency. Each case posts, checks, and then deletes, and the
// next case relies on that delete having restored the data.
TEST_F(ImportLiquidationTest, FactorAndSignsOfTheConcepts)
{
    // The expected strings are in the format of rows(); an empty history means that no concept row
    // was stored.
    struct Case
    {
        const char* name;
        std::function<void(Liquidation&)> change;
        const char* lines;   // item and concept lines: item, debit, credit
        const char* history; // TBLCPLHI: concept, foreign, pesos
    };
    const Case cases[] = {
        {"no concepts: factor 0, values converted net of discount",
         [](Liquidation& l) {
             // Account and detail stay filled, so this also shows that a concept without amounts
             // posts no line. The values are 100 x 2 = 200 and 18 x 2 = 36.
             for (Concept& c : l.concepts)
                 c.foreign = c.pesos = 0;
         },
         "A1|200|0\nB2|36|0", ""},
        {"a negative concept is a debit line and keeps no row",
         [](Liquidation& l) {
             // The charges fall to 40 + 24 - 14 = 50. The sign moves the line to the debit side as
             // a positive 14, and the voucher keeps its balance: 242.37 + 43.63 + 14 - 64 = 236.
             l.concepts[2].account = kFreight;
             l.concepts[2].detail = QStringLiteral("DESCUENTO FLETE");
             l.concepts[2].pesos = -14;
         },
         // C = 50, F = 21.186440...: 242.37 and 43.63.
         "A1|242.37|0\nB2|43.63|0\n|0|40\n|0|24\n|14|0", "01|20|0\n02|0|24"},
        {"an order in pesos is not converted",
         [](Liquidation& l) {
             // The rate of 2 stays in the liquidation and must be ignored: the lines are the plain
             // net values 100 and 18.
             l.foreignOrder = false;
             for (Concept& c : l.concepts)
                 c.foreign = c.pesos = 0;
         },
         "A1|100|0\nB2|18|0", ""},
    };
    // Each case works on its own new liquidation, so a change cannot leak into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Liquidation l = liquidation();
        c.change(l);
        const QString before = everything();
        Liquidate(*document, *posting, *headers, l, context);
        EXPECT_EQ(rows(QStringLiteral("SELECT CDGOINT, VRDBMVK, VRCRMVK FROM TBLKONTR ORDER BY RECNO")),
                  QString::fromLatin1(c.lines));
        EXPECT_EQ(rows(QStringLiteral("SELECT CDGOLIQ, VLRDOLAR, VLRPESOS FROM TBLCPLHI ORDER BY CDGOLIQ")),
                  QString::fromLatin1(c.history));
        // The comparison after the delete covers balances and costs too, so each kind of case is
        // also proved to be reversible.
        DeleteLiquidation(*document, *posting, *headers, context);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(ImportLiquidationTest, DeletingTheVoucherReversesEveryPostingAndItsConceptRows)
{
    const QString before = everything();
    Liquidate(*document, *posting, *headers, liquidation(), context);
    // Without this check the test would pass even if the liquidation had posted nothing.
    ASSERT_NE(everything(), before);
    DeleteLiquidation(*document, *posting, *headers, context);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM TBLCPLHI")), QStringLiteral("0"));
}

// Two cases break a line and two break a precondition, and all must leave the data as it was. No
// delete is needed between cases, since every one is refused.
TEST_F(ImportLiquidationTest, AFailureAnywhereLeavesNoLineOfTheLiquidation)
{
    struct Case
    {
        const char* name;
        std::function<void(Liquidation&)> change;
        QString heading;
    };
    // Lines are written in the order A1, B2, freight, insurance. The broken detail is on the last
    // of them and the unknown item ZZ on the second row, so in both cases good lines come before
    // the bad one.
    const Case cases[] = {
        {"a concept line that fails",
         [](Liquidation& l) { l.concepts[1].detail.clear(); }, kConceptFailure},
        {"an item line that fails",
         [](Liquidation& l) { l.rows[1].item = QStringLiteral("ZZ"); }, kInsertFailure},
        {"no row receives units",
         [](Liquidation& l) {
             // Rows alone are not enough: when all have 0 units the liquidation is refused as if
             // no order had been selected.
             for (ItemRow& r : l.rows)
                 r.units = 0;
         },
         kSelectOrderMessage},
        {"no rate", [](Liquidation& l) { l.rate = 0; }, kRateMessage},
    };
    const QString before = everything();
    // Both tables are compared whole, because everything() skips TBLOCPCB and reads one column of
    // TBLINVCB. A delete may leave the rate and import figures behind, but a failed liquidation
    // may not.
    const QString orders = rows(QStringLiteral("SELECT * FROM TBLOCPCB"));
    const QString items = rows(QStringLiteral("SELECT * FROM TBLINVCB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Liquidation l = liquidation();
        c.change(l);
        // An empty list means that nothing was refused, so it is checked before the first message
        // is read. Only the start of the message is compared, which lets further text follow the
        // heading.
        const QStringList refusal = test::Refusal([&] { Liquidate(*document, *posting, *headers, l, context); });
        ASSERT_FALSE(refusal.isEmpty());
        EXPECT_TRUE(refusal.first().startsWith(c.heading)) << refusal.first().toStdString();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM TBLOCPCB")), orders);
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM TBLINVCB")), items);
    }
}

TEST_F(ImportLiquidationTest, EachSessionKeepsItsOwnWorkingAmounts)
{
    // Two users start a liquidation each; one writes while the other is
    // still entering amounts: the other's amounts stay its own and every
    // new liquidation starts from the master's list, empty.
    QList<Concept> other = ConceptList(ts.connection());
    // These amounts live only in this list. At rate 2 they come to 99 + 5 x 2 = 109, and the
    // figure must be the same after the other liquidation has been written.
    other[0].pesos = 99;
    other[2].foreign = 5;
    Liquidate(*document, *posting, *headers, liquidation(), context);
    EXPECT_DOUBLE_EQ(ConceptsTotalInPesos(other, 2), 109);
    // Read after the posting, to show that a fresh list starts from zero and still has all three
    // concepts.
    const QList<Concept> next = ConceptList(ts.connection());
    EXPECT_EQ(next.size(), 3);
    EXPECT_DOUBLE_EQ(ConceptsTotalInPesos(next, 2), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOLIQ, DESCLIQ, VLRDOLAR, VLRPESOS FROM TBLCPLIQ ORDER BY CDGOLIQ")),
              QStringLiteral("01|FLETE|0|0\n02|SEGURO|0|0\n03|ARANCEL|0|0"));
}

TEST_F(ImportLiquidationTest, ConceptChecksAndLookUps)
{
    // The account and the party typed.
    EXPECT_EQ(ConceptAccountError(ts.connection(), *posting, kInventory), ReceiptAccounting::kInventoryAccountMessage);
    // An empty string means that the account is accepted; an inventory account is refused, as
    // above.
    EXPECT_EQ(ConceptAccountError(ts.connection(), *posting, kFreight), QString());
    // An account the chart lacks carries no charge.
    EXPECT_EQ(ConceptAccountError(ts.connection(), *posting, QStringLiteral("02")),
              ReceiptAccounting::kUnknownAccountMessage);
    // P1 is a supplier, so it is unknown on the customers' account and accepted on the payables
    // one. Text containing a quote is compared as a plain code and matches no supplier. On the
    // freight account even the unknown X passes, because that account asks for no party.
    const struct
    {
        QString account, party, expected;
    } parties[] = {{QStringLiteral("13050501"), QStringLiteral("C1"), QString()},
                   {QStringLiteral("13050501"), QStringLiteral("P1"), kUnknownCustomer},
                   {kPayables, QStringLiteral("P1"), QString()},
                   {kPayables, QStringLiteral("' OR 1=1 --"), kUnknownSupplier},
                   {kFreight, QStringLiteral("X"), QString()}};
    for (const auto& p : parties)
        EXPECT_EQ(PartyError(ts.connection(), AccountInterface(*posting, p.account), p.party), p.expected)
            << p.party.toStdString();

    // The checks come in a fixed order: first the account, then the detail. Zero amounts are no
    // error, and neither is the missing analysis code, which is left to CompleteConceptCodes.
    Concept c;
    EXPECT_EQ(ConceptError(c), ReceiptAccounting::kAccountMessage);
    c.account = QStringLiteral("23359502");
    EXPECT_EQ(ConceptError(c), ReceiptAccounting::kDetailMessage);
    c.detail = QStringLiteral("ARANCEL");
    EXPECT_EQ(ConceptError(c), QString());

    // The account demands an analysis code: an empty look-up refuses the
    // row after telling why; one with rows asks again until a choice.
    QStringList told;
    auto tell = [&](const QString& m) { told << m; };
    // The first field of the choice says whether the look-up had rows. With false there is nothing
    // to choose from, so the call gives up after one message instead of asking again.
    EXPECT_FALSE(CompleteConceptCodes(*posting, c, tell, [](GoodsReceiptPosting::MissingCode) {
        return GoodsReceiptPosting::CodeChoice{false, {}, {}};
    }));
    EXPECT_EQ(told, QStringList{QString::fromUtf8("La Cuenta 23359502 Requiere Código de Análisis")});
    told.clear();
    int asked = 0;
    // The same concept is used again, and it still lacks its code after the refusal. The first two
    // answers have rows but no code, so the question is repeated; the third brings AN1. The
    // message is told before each look-up, hence three of them.
    EXPECT_TRUE(CompleteConceptCodes(*posting, c, tell, [&](GoodsReceiptPosting::MissingCode) {
        return ++asked < 3 ? GoodsReceiptPosting::CodeChoice{true, {}, {}}
                           : GoodsReceiptPosting::CodeChoice{true, QStringLiteral("AN1"), QStringLiteral("X")};
    }));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(told.size(), 3);
    // The chosen code is written into the concept passed in.
    EXPECT_EQ(c.analysis, QStringLiteral("AN1"));
}

TEST_F(ImportLiquidationTest, TheSheetShowsWhatWasPosted)
{
    const Liquidation l = liquidation();
    // Built before the posting, from the entered rows and concepts alone; the other sheet is read
    // back by voucher key afterwards. The same checks on both prove that what the user sees
    // beforehand is what gets stored.
    const Sheet preview = PreviewSheet(ts.connection(), l.rows, l.concepts, l.rate, true, 2, 2);
    Liquidate(*document, *posting, *headers, l, context);
    const std::optional<Sheet> posted =
        PostedSheet(ts.connection(), l.source, l.prefix, l.number, QStringLiteral("1"), 2, 2);
    // Has to stop the test here, as the loop below dereferences the value.
    ASSERT_TRUE(posted.has_value());
    for (const Sheet& s : {preview, *posted}) {
        EXPECT_DOUBLE_EQ(s.rate, 2);
        ASSERT_EQ(s.items.size(), 2);
        EXPECT_EQ(s.items[0].description, QStringLiteral("MOTOR"));
        EXPECT_DOUBLE_EQ(s.items[0].totalLoaded, 254.24);
        EXPECT_DOUBLE_EQ(s.items[1].units, 5);
        EXPECT_DOUBLE_EQ(s.items[1].unitForeign, 4);
        // This is the value before charges, 5 x 4.00 less 10 % at rate 2 = 36; with its share of
        // the charges it becomes 45.76.
        EXPECT_DOUBLE_EQ(s.items[1].totalPesos, 36);
        EXPECT_DOUBLE_EQ(s.items[1].totalLoaded, 45.76);
        EXPECT_DOUBLE_EQ(s.pesosTotal, 236);
        EXPECT_DOUBLE_EQ(s.conceptsTotal, 64);
        // The third concept has no amounts and is left out of both sheets.
        EXPECT_EQ(s.concepts.size(), 2);
        EXPECT_NEAR(s.factor(), 27.118644067796, 1e-9);
    }

    // A receipt of an order in pesos, without concept rows, is no
    // liquidation.
    ts.insertRows(QStringLiteral("TBLKONTR"),
                  {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "CDGOINT", "BODEMVI", "CANEMVI", "VRDBMVK", "NPEDMVI"},
                  {{"EO", "03", "000002", kInventory, "A1", "01", 3.0, 30.0, "200002"}});
    // The answer is no value at all, rather than a sheet with a factor of 0.
    EXPECT_FALSE(PostedSheet(ts.connection(), "EO", "03", "000002", QStringLiteral("1"), 2, 2).has_value());
}

} // namespace import_liquidation_test
