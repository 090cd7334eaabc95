// What the invoice layouts print, read and worded headless: the totals in
// words of the standard and of the pre-printed layouts with their cents, the
// payment and dispatch conditions, and one stored invoice read whole with
// its customer, concepts, instalments and remission.
#include "sales/rules/InvoicePrintData.h"

#include "frame/core/ConversionError.h"
#include "support/LedgerFixture.h"

#include <gtest/gtest.h>

namespace invoice_print_data_test {

using namespace zav;

// Each row passes a total through StandardTotalInWords and compares the whole string, blanks and
// closing asterisks included. The spacing is part of the contract: an exact million ends in two
// blanks before the asterisks, while zero ends in one.
TEST(InvoiceWords, StandardLayoutWordsTheWholeAndTheCents)
{
    // The fractions decide the cents. 1235.4999999999 becomes 1235.50 at two decimals, so it must
    // read 1235 with fifty cents, the same as the row above it. 21.01 checks the singular "UN
    // CENTAVO".
    const struct
    {
        double total;
        bool foreign;
        const char* words;
    } cases[] = {
        {1234.50, false, "MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON CINCUENTA CENTAVOS *******"},
        // Never the words of 1,236.
        {1235.50, false, "MIL DOSCIENTOS TREINTA Y CINCO PESOS CON CINCUENTA CENTAVOS *******"},
        {1235.4999999999, false, "MIL DOSCIENTOS TREINTA Y CINCO PESOS CON CINCUENTA CENTAVOS *******"},
        {3000000, false, "TRES MILLONES DE PESOS  *******"},
        {1000000, false, "UN MILLON DE PESOS  *******"},
        {0, false, "CERO PESOS *******"},
        {21.01, false, "VEINTIUN PESOS CON UN CENTAVO *******"},
        {2000000.25, false, "DOS MILLONES DE PESOS CON VEINTICINCO CENTAVOS *******"},
        // A foreign-currency invoice: its currency's name, exact millions in dollars.
        {5000000, true, "CINCO MILLONES DE DOLARES  *******"},
        {1000000, true, "UN MILLON DE DOLARES  *******"},
        {150.75, true, "CIENTO CINCUENTA EUROS CON SETENTA Y CINCO CENTAVOS *******"},
    };
    // The currency name "Euros" goes into every row, so the rows with foreign false also prove
    // that the name is ignored for a peso invoice. With foreign true, 150.75 reads EUROS. The
    // total is streamed to tell which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(InvoicePrint::StandardTotalInWords(c.total, 2, c.foreign, QStringLiteral("Euros")),
                  QString::fromUtf8(c.words))
            << c.total;
    // Without decimals in the company there are no cents to say.
    EXPECT_EQ(InvoicePrint::StandardTotalInWords(1234, 0, false, QString()),
              QStringLiteral("MIL DOSCIENTOS TREINTA Y CUATRO PESOS *******"));
}

// The pre-printed wording differs from the standard one: cents are a fraction over 100, a total
// without cents has no "CON" part, and the rest of the fixed width is filled with asterisks.
TEST(InvoiceWords, PrePrintedLayoutsWordTheWholeAndCutTheCentsFilledToTheirWidth)
{
    // The double blank in "UN  MIL" is expected output and must stay in the literals. The leading
    // blank before "UN" is not, because the loop trims the outer blanks before comparing.
    const struct
    {
        double total;
        const char* words;
    } cases[] = {
        {1234.56, " UN  MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 56/100"},
        {1250, " UN  MIL DOSCIENTOS CINCUENTA PESOS"},
        // Cut, never rounded: .999 reads 99.
        {0.999, "CERO PESOS CON 99/100"},
        {1234.5, " UN  MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 50/100"},
        {999999999.99, "NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y "
                       "NUEVE PESOS CON 99/100"},
    };
    for (const auto& c : cases) {
        const QString words = InvoicePrint::PrePrintedTotalInWords(c.total, QStringLiteral("Pesos"));
        // Trimming touches only the ends, so the inner double blank is still compared exactly.
        const QString expected = QString::fromUtf8(c.words).trimmed();
        EXPECT_EQ(words.size(), InvoicePrint::kPrePrintedWordsWidth) << c.total;
        // The filler is worked out here from the literal 138, while the check before it uses the
        // constant, so a change of width in the code has to be repeated here. The 999999999.99 row
        // is 113 characters long and takes 25 asterisks; "CERO PESOS CON 99/100" is 21 long and
        // takes 117.
        EXPECT_EQ(words, expected + QString(138 - expected.size(), u'*')) << c.total;
    }
    // One thousand million lies just past the largest row of the table. The call must throw
    // instead of returning a wrong or cut text, so reaching the line after it is a failure. The
    // message is compared exactly.
    try {
        InvoicePrint::PrePrintedTotalInWords(1000000000, QStringLiteral("Pesos"));
        ADD_FAILURE() << "a total the converter cannot say was worded";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));
    }
}

TEST(InvoiceConditions, PaymentAndDispatchAsTheLayoutsSayThem)
{
    // One invoice serves all the kinds. The loop changes only lineKind, so a difference between
    // two rows comes from the kind alone.
    InvoicePrint::Invoice inv;
    inv.creditLineName = QStringLiteral("CREDITO 30 DIAS");
    inv.creditLineDays = 30;
    // The second amount has a single decimal, which shows that the text uses the formatter handed
    // in: 250000.5 must print as $250000.50.
    inv.instalments = {{QStringLiteral("1"), QDate(2024, 4, 14), 500000},
                       {QStringLiteral("2"), QDate(2024, 5, 14), 250000.5}};
    // The money format is passed in by the caller. This one always writes a point and two
    // decimals, whatever the system locale, so the expected texts are fixed.
    const auto money = [](double v) { return QStringLiteral("$%1").arg(v, 0, 'f', 2); };
    // Both layouts start from the same kind but say different things. For "03" the standard layout
    // lists each instalment with its date and amount, while the pre-printed one stops after the
    // maximum term. For an empty or unknown kind the standard layout says so and the pre-printed
    // one prints nothing.
    const struct
    {
        const char* kind;
        const char* standard;
        const char* prePrinted;
    } cases[] = {
        {"01", "CREDITO 30 DIAS", "CONTADO EN CREDITO 30 DIAS"},
        {"02", "CREDITO 30 DIAS CON PLAZO MAXIMO DE 30 DIAS",
         "CREDITO RESPALDADO CON CREDITO 30 DIAS CON PLAZO MAXIMO DE 30 DIAS"},
        {"03",
         "CREDITO EN CUOTAS CON PLAZO MAXIMO DE 30 DIAS.  Cuota 1 para 14/04/2024 por $500000.00 Cuota 2 para "
         "14/05/2024 por $250000.50",
         "CREDITO EN CUOTAS CON PLAZO MAXIMO DE 30 DIAS"},
        {"", "Forma de pago no definida", ""},
        {"X", "Forma de pago no definida", ""},
    };
    for (const auto& c : cases) {
        inv.lineKind = QLatin1String(c.kind);
        EXPECT_EQ(InvoicePrint::StandardPaymentConditions(inv, money, QStringLiteral("dd/MM/yyyy")),
                  QLatin1String(c.standard))
            << c.kind;
        EXPECT_EQ(InvoicePrint::PrePrintedPaymentForm(inv), QLatin1String(c.prePrinted)) << c.kind;
    }

    // Each code selects one piece of the sentence, joined in this order: delivery "1" gives
    // "Despachar al cliente", dispatch "1" gives "fuera de la ciudad", freight "0" gives "fletes
    // COD Transp." and insurance "3" gives "seguros bajo su riesgo".
    inv.delivery = QStringLiteral("1");
    inv.dispatch = QStringLiteral("1");
    inv.freight = QStringLiteral("0");
    inv.insurance = QStringLiteral("3");
    // Without an order the invoice prints no dispatch conditions.
    EXPECT_TRUE(InvoicePrint::DispatchConditions(inv).isEmpty());
    // Only the order number is added, so the empty result before it came from the missing order
    // and not from the codes.
    inv.order = QStringLiteral("100007");
    EXPECT_EQ(InvoicePrint::DispatchConditions(inv),
              QStringLiteral("Despachar al cliente fuera de la ciudad fletes COD Transp. seguros bajo su riesgo"));
    // When the customer collects the goods, the freight and insurance codes are still set but must
    // not be printed. The city part stays, since dispatch has not changed.
    inv.delivery = QStringLiteral("0");
    EXPECT_EQ(InvoicePrint::DispatchConditions(inv), QStringLiteral("El Cliente recoge fuera de la ciudad"));
}

namespace {

// Fills a temporary company with two invoices and the tables their names come from. Several rows
// are decoys that a missing filter or a missing sort would let through.
class InvoiceReadTest : public ::testing::Test
{
protected:
    InvoiceReadTest()
    {
        auto rows = [this](const char* table, const QStringList& fields, const QList<QVariantList>& values) {
            ts.insertRows(QLatin1String(table), fields, values);
        };
        // The two invoices share source and prefix and differ only in number, so all three key
        // parts are needed. The second has no order, no credit line and zero amounts.
        rows("TBLFACCB",
             {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "PEDIPDC", "FECHFAC", "CDGORPV", "ZONAFAC", "CDGOLIN",
              "TIPOLIN", "NOMBDSP", "SUBTFAC", "VTDSFAC", "VTIVFAC", "RTE_ICA", "NOTAS"},
             {{"FV", "03", "100001", "C001", "100007", QDate(2024, 3, 15), "01", "01", "02", "02",
               "BODEGA NORTE", 1000000.0, 50000.0, 180500.0, 9660.0, "Entregar en horario de oficina"},
              {"FV", "03", "100002", "C001", "", QDate(2024, 3, 16), "01", "01", "", "", "", 0.0, 0.0, 0.0, 0.0,
               ""}});
        // The line of invoice 100002 sits between the two of 100001, so a read that forgets the
        // number would show it. The two lines add up to their header: 600000 + 400000 = 1000000
        // gross, 30000 + 20000 = 50000 discount and 108300 + 72200 = 180500 VAT.
        rows("TBLFACIT", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "DESCFAC", "CANSFAC", "VUVTFAC", "VTVTFAC",
                          "VTDSFAC", "VTIVFAC"},
             {{"FV", "03", "100001", "A-100", "TORNILLO", 100.0, 6000.0, 600000.0, 30000.0, 108300.0},
              {"FV", "03", "100002", "B-200", "OTRA FACTURA", 1.0, 1.0, 1.0, 0.0, 0.0},
              {"FV", "03", "100001", "A-200", "TUERCA", 50.0, 8000.0, 400000.0, 20000.0, 72200.0}});
        rows("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "NUIDMCL", "DEPTO", "CDGOCTY"},
             {{"C001", "FERRETERIA CENTRAL", "CRA 50 # 10-20", "800123456", "05", "001"}});
        // Both cities have code 001, so the name can only be found by department and city
        // together. With the city code alone, BOGOTA would match as well.
        rows("TBLPARCD", {"DEPTO", "CDGOCTY", "NOMBCTY"}, {{"05", "001", "MEDELLIN"}, {"11", "001", "BOGOTA"}});
        rows("TBLRPVCB", {"CDGORPV", "NOMBRPV"}, {{"01", "PEDRO PEREZ"}});
        rows("TBLCLILC", {"CDGOCLI", "CDGOLIN", "NOMBLIN", "PZMDMLC"}, {{"C001", "02", "CREDITO", 30}});
        rows("TBLKONCB", {"CDGOCTA", "NOMBCTA"}, {{"425050", "REINTEGRO DE FLETES"}});
        // The two concepts differ in TIPOIMP. FL is of type F and gives its name; SG is of type R
        // and must stay unnamed although it has a description.
        rows("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP"},
             {{"FL", "F", "FLETES"}, {"SG", "R", "SEGURO DE RECIBO"}});
        rows("TBLFACAD", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "CDGOCTA", "VALOR"},
             {{"FV", "03", "100001", "FL", "", 15000.0},
              {"FV", "03", "100001", "-1", "425050", 2000.0},
              {"FV", "03", "100001", "SG", "", 500.0}});
        // Stored in reverse key order on purpose, so that taking the first row as inserted would
        // give 000002 and fail the test.
        rows("TBLREMCB", {"FUENTE", "PREFIJO", "CBNTE", "PEDIPDC", "NORDCLI"},
             {{"RM", "00", "000002", "100007", "OC-778"}, {"RM", "00", "000001", "100007", "OC-777"}});
    }

    // A member is built before the constructor body runs, so the tables are there when the rows
    // are inserted. Each test gets a new fixture and with it a new store.
    test::TempStore ts{test::companyTables({"TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLCLICB", "TBLPARCD", "TBLRPVCB",
                                            "TBLCLILC", "TBLKONCB", "TBLIMPTO", "TBLCLIFC", "TBLREMCB"})};
};

} // namespace

TEST_F(InvoiceReadTest, AnInvoiceIsReadWholeByItsKeyAlone)
{
    const std::optional<InvoicePrint::Invoice> inv =
        InvoicePrint::Load(ts.connection(), QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001"));
    // A fatal check, because the lines after it dereference the optional.
    ASSERT_TRUE(inv.has_value());
    EXPECT_EQ(inv->numberText(), QStringLiteral("FV-03-100001"));
    EXPECT_EQ(inv->customerName, QStringLiteral("FERRETERIA CENTRAL"));
    EXPECT_EQ(inv->customerCity, QStringLiteral("MEDELLIN"));
    EXPECT_EQ(inv->representativeName, QStringLiteral("PEDRO PEREZ"));
    EXPECT_EQ(inv->creditLineName, QStringLiteral("CREDITO"));
    EXPECT_EQ(inv->creditLineDays, 30);
    // Gross less discount plus VAT: 1000000 - 50000 + 180500 = 1130500. The 9660 stored in RTE_ICA
    // is not taken off.
    EXPECT_DOUBLE_EQ(inv->total(), 1130500);
    // Its own lines in the order they were written, none of the other invoice.
    ASSERT_EQ(inv->lines.size(), 2);
    EXPECT_EQ(inv->lines[0].item, QStringLiteral("A-100"));
    EXPECT_EQ(inv->lines[1].item, QStringLiteral("A-200"));
    EXPECT_DOUBLE_EQ(inv->linesGross(), 1000000);
    EXPECT_DOUBLE_EQ(inv->linesDiscount(), 50000);
    // A concept is named by its invoicing concept, or by its account when
    // its code starts with "-"; a concept of another kind has no name here.
    ASSERT_EQ(inv->concepts.size(), 3);
    EXPECT_EQ(inv->concepts[0].label, QStringLiteral("FLETES"));
    EXPECT_EQ(inv->concepts[1].label, QStringLiteral("REINTEGRO DE FLETES"));
    EXPECT_TRUE(inv->concepts[2].label.isEmpty());
    // The first remission of its order in key order.
    EXPECT_EQ(inv->remission, QStringLiteral("RM00000001"));
    EXPECT_EQ(inv->remissionOrder, QStringLiteral("OC-777"));

    // An invoice without order shows no remission, even one stored without
    // order; a key that is not stored reads nothing, whatever it holds.
    ts.insertRows(QStringLiteral("TBLREMCB"), {QStringLiteral("FUENTE"), QStringLiteral("CBNTE")},
                  {{"RM", "000009"}});
    const auto other =
        InvoicePrint::Load(ts.connection(), QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100002"));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(other->remission.isEmpty());
    // The quotes belong to the key and must be compared as plain text. If they became part of the
    // query's condition it would hold for every row and an invoice would come back.
    EXPECT_FALSE(InvoicePrint::Load(ts.connection(), QStringLiteral("FV"), QStringLiteral("03"),
                                    QStringLiteral("1' OR '1'='1"))
                     .has_value());
}

} // namespace invoice_print_data_test
