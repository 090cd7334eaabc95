// The range print's routes and filters on a small company-year with
// documents of every class: which route and style each class takes, which
// documents each layout reads (prefix typed short, "00" for every prefix,
// the session's period where it applies, numbers compared as stored texts),
// what the stationery prints of each document, and sources that do not
// exist (a quote among them) printing nothing.
#include "admin/rules/DocumentRangePrint.h"

#include "support/LedgerFixture.h"
#include "support/QStringPrinter.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace document_range_print_test {

using namespace zav;
using namespace zav::DocumentRange;

// The session's period is March 2026. kIn falls inside it and kOut a month before, so a document
// dated kOut shows whether a layout applies the period.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);
const QDate kIn(2026, 3, 10);
const QDate kOut(2026, 2, 10);

// Loads one small set of sources, vouchers, invoices and parties into a fresh store for each test.
// The expected keys in the tests follow from these rows, so a row added here can change several of
// them.
class DocumentRangePrintTest : public ::testing::Test
{
protected:
    DocumentRangePrintTest()
        : ts(test::companyTables({"TBLPARFT", "TBLKONDC", "TBLFACCB", "TBLPRVCB", "TBLCLICB", "TBLKONTC"}))
    {
        // One source for each class from 1 to 9, and OT with class 12, which has no route of its
        // own.
        ts.insertRows("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE"},
                      {{"CE", "COMPROBANTE EGRESO", 1},
                       {"01", "NOTA CONTABLE", 2},
                       {"ND", "NOTA DEBITO", 3},
                       {"NC", "NOTA CREDITO", 4},
                       {"CC", "COMPRAS CREDITO", 5},
                       {"DP", "DEBITO PROVEEDOR", 6},
                       {"CP", "CREDITO PROVEEDOR", 7},
                       {"FV", "FACTURA", 8},
                       {"RC", "RECIBO", 9},
                       {"OT", "OTRA", 12}});
        const QStringList voucher = {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "BENEDCT",
                                     "DESCDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"};
        // Number 000002 of CE exists twice, under prefix 01 outside the period and under 02 inside
        // it, so both the prefix filter and the date filter show in the results. The last four
        // columns are the totals the net value is checked against.
        ts.insertRows("TBLKONDC", voucher,
                      {{"CE", "01", "000001", kIn, "P1", "", "PAGO UNO", 500.0, 100.0, 0.0, 20.0},
                       {"CE", "01", "000002", kOut, "P1", "", "PAGO DOS", 70.0, 0.0, 0.0, 0.0},
                       {"CE", "02", "000002", kIn, "P2", "", "PAGO TRES", 90.0, 0.0, 0.0, 0.0},
                       {"CE", "01", "000003", kIn, "P2", "", "PAGO CUATRO", 10.0, 0.0, 0.0, 0.0},
                       {"ND", "01", "000001", kIn, "C1", "", "", 0.0, 0.0, 0.0, 0.0},
                       {"01", "05", "000001", kIn, "", "", "", 0.0, 0.0, 0.0, 0.0},
                       {"01", "07", "000002", kIn, "", "", "", 0.0, 0.0, 0.0, 0.0},
                       {"01", "05", "000003", kOut, "", "", "", 0.0, 0.0, 0.0, 0.0},
                       {"RC", "01", "000001", kOut, "C1", "", "RECIBO UNO", 0.0, 300.0, 0.0, 0.0},
                       {"RC", "01", "000002", kIn, "", "N9", "RECIBO DOS", 0.0, 40.0, 0.0, 0.0}});
        // Invoice 000001 lies outside the period on purpose: it must still print, since the
        // invoice layout takes no dates.
        ts.insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC"},
                      {{"FV", "01", "000001", kOut}, {"FV", "02", "000002", kIn}, {"FV", "01", "000100", kIn}});
        ts.insertRows("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}, {"P2", "PROVEEDOR DOS"}});
        ts.insertRows("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL"}, {{"C1", "CLIENTE UNO", "CALLE 1"}});
        ts.insertRows("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"N9", "TERCERO NUEVE"}});
    }

    // Joins source, prefix and number of each document found, in the order DocumentsOf() returns
    // them, so a single comparison checks both which documents come and their order. Voucher CE,
    // prefix 01, number 000001 reads CE01000001; no documents give an empty text.
    QString keys(Layout layout, const Request& request)
    {
        QStringList out;
        for (const DocumentKey& k : DocumentsOf(ts.connection(), layout, request, kFrom, kTo))
            out << k.source + k.prefix + k.number;
        return out.join(u' ');
    }

    test::TempStore ts;
};

TEST_F(DocumentRangePrintTest, EachClassTakesItsRouteAndStyle)
{
    struct Case
    {
        int sourceClass;
        Route route;
        const char* title; // "" for classes without a note style
        const char* heading;
        const char* nameField;
    };
    // Classes 0 and 12 stand for those without a route of their own; both fall to the accounting
    // vouchers and have no note style.
    const Case cases[] = {
        {1, Route::PaymentVouchers, "", "", ""},
        {2, Route::AccountingVouchers, "", "", ""},
        {3, Route::PartyNotes, "NOTA DEBITO A CLIENTES", "Cliente:", "Cliente"},
        {4, Route::PartyNotes, "NOTA CREDITO A CLIENTES", "Cliente:", "Cliente"},
        {5, Route::PartyNotes, "COMPROBANTE DE COMPRAS A CREDITO", "Proveedor:", "Proveedor"},
        {6, Route::PartyNotes, "NOTA DEBITO A PROVEEDORES", "Proveedor:", "Proveedor"},
        {7, Route::PartyNotes, "NOTA CREDITO A PROVEEDORES", "Proveedor:", "Proveedor"},
        {8, Route::Invoices, "", "", ""},
        {9, Route::CashReceipts, "", "", ""},
        {0, Route::AccountingVouchers, "", "", ""},
        {12, Route::AccountingVouchers, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sourceClass);
        EXPECT_EQ(RouteOfClass(c.sourceClass), c.route);
        const auto style = NoteStyleOfClass(c.sourceClass);
        // Reads the first character of the title: an empty title means that no style is expected
        // for the class.
        EXPECT_EQ(style.has_value(), *c.title != 0);
        if (style) {
            EXPECT_EQ(style->title, QString::fromLatin1(c.title));
            EXPECT_EQ(style->heading, QString::fromLatin1(c.heading));
            EXPECT_EQ(style->nameField, QString::fromLatin1(c.nameField));
        }
    }
    // The leading blank is deliberate: a source is found with the blanks around it ignored.
    const auto source = FindSource(ts.connection(), QStringLiteral(" CE"));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->sourceClass, 1);
    EXPECT_EQ(source->name, QStringLiteral("COMPROBANTE EGRESO"));
    EXPECT_EQ(FindSource(ts.connection(), QStringLiteral("RC"))->sourceClass, 9);
}

TEST_F(DocumentRangePrintTest, TheTypedFieldsAndThePrefix)
{
    // A single digit is filled to two places, so 5 becomes 05, while an empty prefix stays empty
    // and does not become 00.
    EXPECT_EQ(PrefixAsPrinted(QStringLiteral("5")), QStringLiteral("05"));
    EXPECT_EQ(PrefixAsPrinted(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(PrefixAsPrinted(QString()), QString());
    EXPECT_TRUE(AllPrefixes(QStringLiteral("00")));
    EXPECT_FALSE(AllPrefixes(QStringLiteral("0")));
    // An empty prefix still makes a complete request. Source, first number and last number must
    // each hold something other than blanks.
    EXPECT_TRUE(IsComplete({"CE", "", "1", "2"}));
    EXPECT_FALSE(IsComplete({" ", "01", "1", "2"}));
    EXPECT_FALSE(IsComplete({"CE", "01", "1", " "}));
    EXPECT_FALSE(IsComplete({"CE", "01", "", "2"}));
}

TEST_F(DocumentRangePrintTest, EachLayoutReadsTheDocumentsOfItsFilter)
{
    struct Case
    {
        const char* what;
        Layout layout;
        Request request;
        const char* expected;
    };
    // The stored numbers have six digits. As text, 000001 sorts before both 100 and 1, so ranges
    // typed without their zeros find nothing. The journal layout differs: 1 to 3 is filled to
    // 000001 to 000003 and the typed prefix 05 is ignored, which brings in 0107000002, while
    // 0105000003 falls outside the period.
    const Case cases[] = {
        // The period leaves CE01000002 out; the last number is included.
        {"prefix typed short", Layout::PaymentVoucherStationery, {"CE", "1", "000001", "000003"},
         "CE01000001 CE01000003"},
        {"every prefix", Layout::PaymentVoucherStationery, {"CE", "00", "000001", "000003"},
         "CE01000001 CE01000003 CE02000002"},
        {"one number", Layout::PartyNote, {"ND", "01", "000001", "000001"}, "ND01000001"},
        {"other prefix", Layout::PartyNote, {"ND", "02", "000001", "000009"}, ""},
        {"numbers compare as texts", Layout::PaymentVoucherStationery, {"CE", "00", "100", "99"}, ""},
        {"numbers of another width", Layout::PaymentVoucherStationery, {"CE", "00", "1", "3"}, ""},
        // Invoices and pre-printed receipts print whatever their date.
        {"invoices, every prefix", Layout::Invoice, {"FV", "00", "000001", "000002"}, "FV01000001 FV02000002"},
        {"invoices, one prefix", Layout::Invoice, {"FV", "01", "000001", "000100"}, "FV01000001 FV01000100"},
        {"receipts", Layout::ReceiptStationery, {"RC", "00", "000001", "000002"}, "RC01000001 RC01000002"},
        // The journal range: its numbers zero-filled, every prefix, the
        // period kept.
        {"journal vouchers", Layout::AccountingVoucher, {"01", "05", "1", "3"}, "0105000001 0107000002"},
        // A source with a quote is a value like any other: nothing found.
        {"quote in the source", Layout::PartyNote, {"N'", "00", "000001", "999999"}, ""},
        {"quote in the source, journal", Layout::AccountingVoucher, {"0'", "00", "1", "9"}, ""},
        {"quote in the numbers", Layout::Invoice, {"FV", "00", "0'", "0'"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keys(c.layout, c.request), QString::fromLatin1(c.expected));
    }
}

TEST_F(DocumentRangePrintTest, FiltersBindEveryValue)
{
    // The source C' has to reach the values untouched and stay out of the text. The prefix is
    // bound as printed, 7 as 07, and the period adds its two dates as bound values too.
    const Filter voucher = VoucherFilter({"C'", "7", "1", "2"}, true, kFrom, kTo);
    EXPECT_EQ(voucher.text, QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT >= :primero AND "
                                           "CBTEDCT <= :ultimo AND FECHDCT >= :inicio AND FECHDCT <= :fin"));
    EXPECT_EQ(voucher.values.value(QStringLiteral("fuente")).toString(), QStringLiteral("C'"));
    EXPECT_EQ(voucher.values.value(QStringLiteral("prefijo")).toString(), QStringLiteral("07"));
    EXPECT_EQ(voucher.values.value(QStringLiteral("inicio")).toDate(), kFrom);
    // With 00 neither the condition on the prefix nor its value is present, so the bound values
    // match the names in the text.
    const Filter invoice = InvoiceFilter({"FV", "00", "1", "2"});
    EXPECT_EQ(invoice.text,
              QStringLiteral("FNTEFAC = :fuente AND CBTEFAC >= :primero AND CBTEFAC <= :ultimo"));
    EXPECT_FALSE(invoice.values.contains(QStringLiteral("prefijo")));
    EXPECT_FALSE(FindSource(ts.connection(), QStringLiteral("C'")));
    EXPECT_FALSE(FindSource(ts.connection(), QStringLiteral("  ")));
    EXPECT_FALSE(FindSource(ts.connection(), QStringLiteral("ZZ")));
}

TEST_F(DocumentRangePrintTest, StationeryDocumentsCarryTheirOwnPartyAndValue)
{
    const auto payments = PaymentVouchersOf(ts.connection(), {"CE", "00", "000001", "000003"}, kFrom, kTo, 2);
    ASSERT_EQ(payments.size(), 3);
    EXPECT_EQ(payments[0].key, (DocumentKey{"CE", "01", "000001"}));
    // 500 of debits less 100 of credits. The voucher also has 20 in OTCRDCT, which must not enter:
    // 380 or 420 here would mean that it did.
    EXPECT_DOUBLE_EQ(payments[0].netValue, 400.0); // debits less credits
    EXPECT_EQ(payments[0].partyName, QStringLiteral("PROVEEDOR UNO"));
    EXPECT_EQ(payments[0].conceptText.trimmed(), QStringLiteral("PAGO UNO"));
    EXPECT_EQ(payments[1].key, (DocumentKey{"CE", "01", "000003"}));
    EXPECT_EQ(payments[1].partyName, QStringLiteral("PROVEEDOR DOS"));
    EXPECT_DOUBLE_EQ(payments[2].netValue, 90.0);

    // Each receipt is named by its own party, a customer or a third party.
    const auto receipts = ReceiptsOf(ts.connection(), {"RC", "1", "000001", "000002"}, 2);
    // Both receipts are expected although the first is dated in February, since this call takes no
    // period. The prefix typed as 1 finds the stored 01.
    ASSERT_EQ(receipts.size(), 2);
    EXPECT_EQ(receipts[0].partyName, QStringLiteral("CLIENTE UNO"));
    EXPECT_EQ(receipts[0].partyAddress, QStringLiteral("CALLE 1"));
    EXPECT_DOUBLE_EQ(receipts[0].netValue, 300.0);
    EXPECT_EQ(receipts[0].date, kOut);
    // This receipt has no CLPRDCT, so its name comes from BENEDCT, N9, looked up among the third
    // parties.
    EXPECT_EQ(receipts[1].partyName, QStringLiteral("TERCERO NUEVE"));
    EXPECT_TRUE(receipts[1].partyAddress.isEmpty());
}

} // namespace document_range_print_test
