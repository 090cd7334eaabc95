// The standard customer-order print: orders of a range one to a page with
// their own totals and words, the payment and dispatch conditions, the
// lines the stock of every warehouse does not cover left out of both
// layouts and their totals, and a caller's customer bound into the query.
#include "inventory/orders/TrptPedidoStd.h"

#include "inventory/InventoryFixture.h"
#include "platform/report/PageList.h"
#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

namespace order_print_test {

using namespace zav;

// Prints a small set of customer orders through TrptPedidoStd::Print and reads the result back
// twice: as the text items on the preview's pages, and as the text twin that printTextTwin makes
// from the same preview. The constructor seeds two orders whose figures work out by hand, so a
// test can tell one order's lines and totals from the other's. Rows a test adds must be inserted
// before it prints. Page checks on a QStringList match a whole text item, while twin checks look
// for a substring.
class OrderPrintTest : public test::InventoryFixture
{
protected:
    OrderPrintTest()
    {
        // The comma and point of the mask stand for the separators and are not printed as they
        // are: 1071 is expected as $1.071,00.
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.ValueDecimals = 2;
        gParams.PrimaryCurrencyName = QStringLiteral("PESOS");
        gParams.CompanyAddress1 = QStringLiteral("CALLE 10 # 20-30");
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR3MCL"},
               {{"C1", "ALMACEN UNO", "CRA 1", "BOGOTA"}, {"C2", "BODEGA DOS", "CLL 9", "CALI"}});
        // Only C1 gets a credit line. Order 100001 refers to it and must print the bank and the 30
        // days, while C2 has no row here and its order must fall back to the text for undefined
        // payment conditions.
        insert("TBLCLILC", {"CDGOCLI", "CDGOLIN", "NOMBLIN", "TIPLMLC", "PZMDMLC"},
               {{"C1", "02", "BANCO POPULAR", "02", 30}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "REFEMIN"}, {{"A", "TORNILLO", "T-1"}, {"B", "TUERCA", "U-2"}});
        // Closing units of March: A holds 3 in one warehouse and 1 in another.
        insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU03", "SANU04"},
               {{"A", "01", 9.0, 3.0}, {"A", "02", 9.0, 1.0}, {"B", "01", 0.0, 10.0}});
        // Both orders share FREIGHT 2 and INSURANCE 3 and differ in DELIVERY and DISPATCH: 1 and 0
        // must read as a local dispatch to the customer, 0 and 1 as a pick-up outside the city.
        insert("TBLPDCCB",
               {"NUMEPDC", "CDGOCLI", "CDGOLIN", "FECHPDC", "NOMBDSP", "DELIVERY", "DISPATCH", "FREIGHT", "INSURANCE",
                "NOTAS", "VLR_BRUTO", "VLR_DSCTO", "VLR_IVA"},
               {{"100001", "C1", "02", QDate(2024, 3, 5), "SEDE NORTE", "1", "0", "2", "3", "URGENTE", 1000.0, 100.0,
                 171.0},
                {"100002", "C2", "", QDate(2024, 3, 9), "SEDE SUR", "0", "1", "2", "3", "", 700.0, 0.0, 133.0}});
        // The lines add up to the header rows. Order 100001 is 4 x 250 = 1,000, less 10% = 900,
        // plus 19% = 171. Order 100002 is 500 + 200 = 700 with VAT of 95 + 38 = 133. Change a line
        // and its header together, or the expected totals no longer hold.
        insert("TBLPDCIT",
               {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "VUNIPDC", "PODSPDC", "PIVAPDC", "VLR_BRUTO",
                "VLR_DSCTO", "VLR_IVA"},
               {{"100001", "C1", "A", "0", 4.0, 250.0, 10.0, 19.0, 1000.0, 100.0, 171.0},
                {"100002", "C2", "A", "0", 5.0, 100.0, 0.0, 19.0, 500.0, 0.0, 95.0},
                {"100002", "C2", "B", "0", 2.0, 100.0, 0.0, 19.0, 200.0, 0.0, 38.0}});
    }

    // Prints both seeded orders; onlyInStock 0 keeps all lines and 1 drops those the stock does
    // not cover. A fatal ASSERT needs a void function, so a null preview is only reported here and
    // still returned: callers must assert on it before using it.
    TfrmPreview* print(int onlyInStock, const TrptPedidoStd::Criteria& criteria = {})
    {
        TfrmPreview* preview =
            TrptPedidoStd::Print(QStringLiteral("100001"), QStringLiteral("100002"), onlyInStock, criteria);
        EXPECT_NE(preview, nullptr) << told();
        return preview;
    }
    static QStringList pageTexts(const report::PageList& pages, int page)
    {
        QStringList texts;
        for (const report::PagePrimitive& item : pages.page(page).items)
            texts << item.text;
        return texts;
    }
    // The twin's text of one order: from its customer block to the next.
    static QString twinOrder(const QString& twin, const QString& order)
    {
        // Cuts the twin at each customer heading, so a section holds what follows one heading up
        // to the next, and the first section is whatever stands before any heading. The first
        // section with the order number wins. An unknown order gives an empty string, on which
        // every "does not contain" check passes, so pair such a check with a positive one.
        for (const QString& section : twin.split(QStringLiteral("EL CLIENTE:")))
            if (section.contains(order))
                return section;
        return {};
    }
};

TEST_F(OrderPrintTest, EachOrderPrintsOnItsPageWithItsOwnTotalsConditionsAndWords)
{
    TfrmPreview* preview = print(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("PEDIDO CLIENTE"));
    // Fatal, because the page indexes 0 and 1 used below must exist.
    ASSERT_EQ(preview->pages().pageCount(), 2);
    const QStringList first = pageTexts(preview->pages(), 0);
    const QStringList second = pageTexts(preview->pages(), 1);
    // The words looked for on the page come from AmountInWords itself, so the startsWith check
    // pins its wording independently of the print.
    const QString words1071 = TrptPedidoStd::AmountInWords(1071);
    EXPECT_TRUE(words1071.startsWith(QStringLiteral("SON: MIL SETENTA Y UN"))) << words1071.toStdString();
    // Gross 1,000, discount 100, VAT 171: net 900 and total 1,071.
    for (const char* expected :
         {"100001", "ALMACEN UNO", "SEDE NORTE", "TORNILLO", "T-1", "4,00", "$250,00", "$1.000,00", "$100,00",
          "$900,00", "$171,00", "$1.071,00", "CREDITO RESPALDADO CON BANCO POPULAR CON PLAZO MAXIMO DE 30 DIAS",
          "Despachar al cliente localmente fletes Pre-pagado a su cuenta seguros bajo su riesgo", "URGENTE",
          "CALLE 10 # 20-30"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.join('|').toStdString();
    EXPECT_TRUE(first.contains(words1071)) << first.join('|').toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("BODEGA DOS")));
    // Counts items that are exactly this text; the same figure inside a longer text would not be
    // counted.
    EXPECT_EQ(first.count(QStringLiteral("$1.071,00")), 2) << "the total shows twice";

    // The second order: its own lines and totals, no credit line, picked up.
    for (const char* expected : {"100002", "BODEGA DOS", "TUERCA", "$700,00", "$133,00", "$833,00",
                                 "SIN DEFINIR CONDICIONES DE PAGO", "El Cliente recoge fuera de la ciudad"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(expected))) << expected << "\n" << second.join('|').toStdString();
    // 700 gross, no discount, plus 133 of VAT.
    EXPECT_TRUE(second.contains(TrptPedidoStd::AmountInWords(833)));
    EXPECT_FALSE(second.contains(QStringLiteral("$1.071,00")));

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    // Latin-1 maps each byte to one character, so no byte of the printer output is lost before the
    // searches.
    const QString twin = QString::fromLatin1(*printed);
    const QString one = twinOrder(twin, "100001");
    const QString two = twinOrder(twin, "100002");
    EXPECT_TRUE(twin.contains(QStringLiteral("DESPACHAR A:")));
    for (const char* expected :
         {"ALMACEN UNO", "TORNILLO", "$1.071,00", "$900,00", "URGENTE", "CREDITO RESPALDADO CON BANCO POPULAR"})
        EXPECT_TRUE(one.contains(QString::fromLatin1(expected))) << expected << "\n" << twin.toStdString();
    EXPECT_TRUE(one.contains(words1071)) << twin.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("$833,00"))) << twin.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("$1.071,00"))) << twin.toStdString();
}

// Lays out an order with wide figures and most header fields filled, then checks the geometry of
// each page rather than its wording.
TEST_F(OrderPrintTest, EveryTextPrintsClearOfTheOthersAndInsideThePage)
{
    // Figures in the millions, and the longest conditions.
    insert("TBLPDCCB",
           {"NUMEPDC", "CDGOCLI", "CDGOLIN", "FECHPDC", "FLLEPDC", "NORDCLI", "CDGORPV", "ZONAPDC", "NOMBDSP",
            "DELIVERY", "DISPATCH", "FREIGHT", "INSURANCE", "VLR_BRUTO", "VLR_DSCTO", "VLR_IVA"},
           {{"100003", "C1", "02", QDate(2024, 3, 15), QDate(2024, 3, 28), "OC-99812", "V01", "02", "SEDE NORTE",
             "1", "0", "2", "3", 100000000.0, 0.0, 19000000.0}});
    // 40 x 2,500,000 = 100,000,000, with 19% VAT of 19,000,000, matching the header. The 40 units
    // exceed the 10 in stock, so the order has to be printed with onlyInStock 0 to keep its line.
    insert("TBLPDCIT",
           {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "VUNIPDC", "PODSPDC", "PIVAPDC", "VLR_BRUTO",
            "VLR_DSCTO", "VLR_IVA"},
           {{"100003", "C1", "B", "0", 40.0, 2500000.0, 0.0, 19.0, 100000000.0, 0.0, 19000000.0}});
    TfrmPreview* preview = TrptPedidoStd::Print(QStringLiteral("100003"), QStringLiteral("100003"), 0, {});
    ASSERT_NE(preview, nullptr) << told();
    const report::PageList& pages = preview->pages();
    for (int p = 0; p < pages.pageCount(); ++p) {
        SCOPED_TRACE(p);
        // Comparing with an empty list, instead of testing for emptiness, makes a failure show the
        // offending texts; the trace above adds the page index.
        EXPECT_EQ(test::printedOutside(pages.page(p), pages.pageSetup().printableRectMm()), QStringList());
        EXPECT_EQ(test::overprinted(pages.page(p)), QStringList());
    }
}

// The longest total in words runs over one line of the page: it goes on
// to a second, on paper and on the draft printer, nothing of it lost.
TEST_F(OrderPrintTest, ALongTotalInWordsPrintsWholeInsideThePage)
{
    const double total = 777777777.77;
    // Discount and VAT are zero, so the total to be spelled out is exactly the line's gross, the
    // same double later given to AmountInWords.
    insert("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "CDGOLIN", "FECHPDC", "VLR_BRUTO", "VLR_DSCTO", "VLR_IVA"},
           {{"100003", "C1", "02", QDate(2024, 3, 15), total, 0.0, 0.0}});
    insert("TBLPDCIT",
           {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "VUNIPDC", "PODSPDC", "PIVAPDC", "VLR_BRUTO",
            "VLR_DSCTO", "VLR_IVA"},
           {{"100003", "C1", "B", "0", 1.0, total, 0.0, 0.0, total, 0.0, 0.0}});
    TfrmPreview* preview = TrptPedidoStd::Print(QStringLiteral("100003"), QStringLiteral("100003"), 0, {});
    ASSERT_NE(preview, nullptr) << told();
    const QString words = TrptPedidoStd::AmountInWords(total);
    // Guards the test itself: with a shorter amount the words might fit on one line and the
    // wrapping would go unchecked.
    ASSERT_GT(words.size(), 120) << words.toStdString();
    // Collapses line breaks and runs of blanks to single spaces, so words split over two lines
    // compare equal to the unbroken text.
    const auto oneLine = [](const QString& text) { return text.simplified(); };
    EXPECT_EQ(test::paperFaults(preview->pages()), QStringList());
    // The page holds the wrapped words as separate items. Joining with a space restores the
    // sentence only if its pieces follow one another in the item list.
    EXPECT_TRUE(oneLine(pageTexts(preview->pages(), 0).join(u' ')).contains(words)) << words.toStdString();
    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    EXPECT_TRUE(oneLine(QString::fromLatin1(*printed)).contains(words)) << printed->toStdString();
}

// Runs the same range with onlyInStock 1. The SANU03 figures would give the opposite result, 18
// units of A and none of B, so reading the wrong month's column fails here.
TEST_F(OrderPrintTest, LinesTheStockDoesNotCoverAreLeftOutOfBothLayoutsAndTheirTotals)
{
    TfrmPreview* preview = print(1);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->pages().pageCount(), 2);
    // 4 of A against 3 + 1 in stock prints; 5 of A does not.
    const QStringList first = pageTexts(preview->pages(), 0);
    EXPECT_TRUE(first.contains(QStringLiteral("TORNILLO")));
    EXPECT_TRUE(first.contains(QStringLiteral("$1.071,00")));
    const QStringList second = pageTexts(preview->pages(), 1);
    EXPECT_FALSE(second.contains(QStringLiteral("TORNILLO"))) << second.join('|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("TUERCA")));
    // Only B is left: 2 x 100 = 200 plus 38 of VAT is 238. The header row still stores 700 and
    // 133, so the totals have to be summed from the printed lines.
    for (const char* expected : {"$200,00", "$38,00", "$238,00"})
        EXPECT_TRUE(second.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                    << second.join('|').toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("$833,00")));
    EXPECT_TRUE(second.contains(TrptPedidoStd::AmountInWords(238)));

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    const QString two = twinOrder(QString::fromLatin1(*printed), "100002");
    EXPECT_FALSE(two.contains(QStringLiteral("TORNILLO"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("TUERCA")));
    EXPECT_TRUE(two.contains(QStringLiteral("$238,00"))) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("$833,00"))) << two.toStdString();
    // The first order keeps its line of A in the twin too: each order's line is compared with the
    // full stock of 4, not with what an earlier order leaves.
    EXPECT_TRUE(twinOrder(QString::fromLatin1(*printed), "100001").contains(QStringLiteral("TORNILLO")));
}

TEST_F(OrderPrintTest, ACallersCustomerAndDatesNarrowTheRangeAsBoundValues)
{
    TrptPedidoStd::Criteria criteria;
    // As part of the SQL text, the quote would end the literal and the OR would match other rows.
    // As a bound value it is just a customer code that no order has, so Print returns null and
    // tells the user there is nothing to print.
    criteria.customer = QStringLiteral("C2' OR '1'='1");
    EXPECT_EQ(TrptPedidoStd::Print(QStringLiteral("100001"), QStringLiteral("100002"), 0, criteria), nullptr);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No hay información para imprimir"))) << told();

    // The orders of 5 and 9 March both fall within these dates, so it is the customer that brings
    // two pages down to one.
    criteria.customer = QStringLiteral("C2");
    criteria.dateFrom = QDate(2024, 3, 1);
    criteria.dateTo = QDate(2024, 3, 31);
    TfrmPreview* preview = print(0, criteria);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->pages().pageCount(), 1);
    EXPECT_TRUE(pageTexts(preview->pages(), 0).contains(QStringLiteral("BODEGA DOS")));
}

} // namespace order_print_test
