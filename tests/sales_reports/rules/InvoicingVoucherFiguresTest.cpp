// The figures of the sales VAT declaration listing and of the daily
// invoicing voucher on the invoicing fixture of March 2024, on both
// engines: the documents as listed in each kind, the return with its own
// class amounts and concepts, the annulled mark, the VAT by rate, the
// voucher's invoices of one machine with their whole sale as cash or
// credit, and its departments limited to the dates and machine.
#include "sales_reports/rules/DailyInvoicingVoucher.h"
#include "sales_reports/rules/SalesVatListing.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "sales_reports/rules/InvoicingFixture.h"
#include "support/StoreEngineTest.h"

#include <gtest/gtest.h>

namespace invoicing_voucher_figures_test {

using namespace zav;

namespace {

const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

QString n(double v)
{
    return QString::number(v == 0 ? 0.0 : v, 'f', 2);
}

// A document row as one line: key, name, gross/discounts/VAT/others/total,
// taxed/exempt/excluded, kind's concepts, VAT difference and mark.
QStringList shown(const SalesVatListing::Listing& listing)
{
    QStringList out;
    for (const SalesVatListing::DocumentRow& r : listing.documents)
        out << r.document + u' ' + r.name + u' ' + n(r.gross) + u'/' + n(r.discounts) + u'/' + n(r.vat) + u'/' +
                   n(r.others) + u'/' + n(r.total) + u' ' + n(r.taxed) + u'/' + n(r.exempt) + u'/' + n(r.excluded) +
                   u' ' + n(r.kindConcepts) + u' ' + n(r.vatDifference) + (r.annulled ? " **" : "");
    return out;
}

} // namespace

class InvoicingVoucherFigures : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        ts = std::make_unique<test::TempStore>(engine(), test::invoicingTables());
        test::fillInvoicing(*ts);
    }
    std::unique_ptr<test::TempStore> ts;
};

TEST_P(InvoicingVoucherFigures, VatListingConvertsForeignInvoicesNegatesReturnsAndMarksTheAnnulled)
{
    using namespace SalesVatListing;
    const Listing listing = Read(ts->connection(), kFrom, kTo, Kind::General);
    EXPECT_EQ(shown(listing),
              (QStringList{
                  // The return: its own lines' class amounts and VAT (no
                  // difference), its concepts negated: -(-100 + 30).
                  "DV01000001 CLIENTE UNO ** DEVOLUCION ** -200.00/0.00/-38.00/70.00/-238.00 -200.00/0.00/0.00 70.00 "
                  "0.00",
                  // Concepts without VAT of their own: 50 - 20; the kind
                  // has no concepts, so its column takes all three.
                  "F101000001 CLIENTE UNO 1000.00/100.00/95.00/30.00/995.00 500.00/400.00/0.00 60.00 0.00",
                  "F101000002 CLIENTE DOS 30000.00/0.00/5700.00/0.00/35700.00 30000.00/0.00/0.00 0.00 0.00",
                  "F101000003 CLIENTE UNO 200.00/0.00/38.00/0.00/238.00 200.00/0.00/0.00 0.00 0.00 **",
                  "F101000005 CLIENTE DOS 100.00/0.00/5.00/0.00/105.00 0.00/0.00/100.00 0.00 -5.00"}));
    EXPECT_EQ(listing.documents[0].sourceName, u"DEVOLUCION EN VENTAS");
    EXPECT_DOUBLE_EQ(listing.gross, 31100);
    EXPECT_DOUBLE_EQ(listing.discounts, 100);
    EXPECT_DOUBLE_EQ(listing.vat, 5800);
    EXPECT_DOUBLE_EQ(listing.others, 100);
    EXPECT_DOUBLE_EQ(listing.total, 36800);
    EXPECT_DOUBLE_EQ(listing.taxedTotal, 30500);
    EXPECT_DOUBLE_EQ(listing.vatDifferences, -5);
    EXPECT_DOUBLE_EQ(listing.taxed, 30500);
    EXPECT_DOUBLE_EQ(listing.exempt, 400);
    EXPECT_DOUBLE_EQ(listing.excluded, 100);
    EXPECT_DOUBLE_EQ(listing.returns, -238);
    EXPECT_DOUBLE_EQ(listing.returnDiscounts, 0);
    // Sales lines with VAT by rate (the excluded line has none), the export
    // invoice's converted by its rate, then the returns' lines.
    ASSERT_EQ(listing.byRate.size(), 2);
    EXPECT_EQ(listing.byRate[0].rate, 19);
    EXPECT_EQ(listing.byRate[0].type, u"Ventas");
    EXPECT_DOUBLE_EQ(listing.byRate[0].value, 30800);
    EXPECT_DOUBLE_EQ(listing.byRate[0].vat, 5833);
    EXPECT_EQ(listing.byRate[1].type, u"Devoluciones");
    EXPECT_DOUBLE_EQ(listing.byRate[1].value, 200);
    EXPECT_DOUBLE_EQ(listing.byRate[1].vat, 38);
}

TEST_P(InvoicingVoucherFigures, VatListingConvertsAReturnByItsOwnRateOrItsInvoicesAsTheSales)
{
    using namespace SalesVatListing;
    // A return of the export invoice without a rate of its own, and one in
    // foreign currency carrying its own.
    ts->insertRows("TBLDEVCB",
                   {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "FACTURA", "SUBTOTAL", "VTDSDEV", "VTIVDEV",
                    "TRM"},
                   {{"DV", "01", "000002", QDate(2024, 3, 21), "C2", "F101000002", 10.0, 0.0, 1.9, 0.0},
                    {"DV", "01", "000003", QDate(2024, 3, 22), "C2", "", 5.0, 1.0, 0.95, 2000.0}});
    ts->insertRows("TBLDEVIT",
                   {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGOINV", "FACTURA", "VTVTDEV", "VTDSDEV",
                    "VTIVDEV", "PIVADEV", "GRAVAME"},
                   {{"DV", "01", "000002", QDate(2024, 3, 21), "C2", "C3", "F101000002", 10.0, 0.0, 1.9, 19.0, "G"},
                    {"DV", "01", "000003", QDate(2024, 3, 22), "C2", "C3", "", 5.0, 1.0, 0.95, 19.0, "G"}});
    const Listing listing = Read(ts->connection(), kFrom, kTo, Kind::General);
    ASSERT_EQ(listing.documents.size(), 7);
    EXPECT_EQ(shown(listing).mid(1, 2),
              (QStringList{"DV01000002 CLIENTE DOS ** DEVOLUCION ** -30000.00/0.00/-5700.00/0.00/-35700.00 "
                           "-30000.00/0.00/0.00 0.00 0.00",
                           "DV01000003 CLIENTE DOS ** DEVOLUCION ** -10000.00/-2000.00/-1900.00/0.00/-9900.00 "
                           "-8000.00/0.00/0.00 0.00 0.00"}));
    EXPECT_DOUBLE_EQ(listing.returns, -238 - 35700 - 9900);
    EXPECT_DOUBLE_EQ(listing.returnDiscounts, -2000);
    // The returns' VAT by rate, each converted as its document.
    ASSERT_EQ(listing.byRate.size(), 2);
    EXPECT_EQ(listing.byRate[1].type, u"Devoluciones");
    EXPECT_DOUBLE_EQ(listing.byRate[1].value, 200 + 30000 + 10000);
    EXPECT_DOUBLE_EQ(listing.byRate[1].vat, 38 + 5700 + 1900);
}

TEST_P(InvoicingVoucherFigures, WithholdingKindsSplitTheirConceptsFromTheOthers)
{
    using namespace SalesVatListing;
    // others and the kind's concepts of the invoice with concepts, then of
    // the return.
    const struct
    {
        Kind kind;
        double invoiceOthers, invoiceKind, returnOthers, returnKind;
    } cases[] = {
        {Kind::ReteIva, 50, -20, 70, 0},    // R1 is the kind's
        {Kind::ReteIca, 30, 0, 100, -30},   // R2 is the kind's (negated on the return)
        {Kind::ReteFuente, 30, 60, 70, 70}, // no concept of class 3: the column takes all
        {Kind::Closed, 30, 60, 70, 70},     // documents as General
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KindName(c.kind).toStdString());
        const Listing listing = Read(ts->connection(), kFrom, kTo, c.kind);
        ASSERT_EQ(listing.documents.size(), 5);
        EXPECT_DOUBLE_EQ(listing.documents[1].others, c.invoiceOthers);
        EXPECT_DOUBLE_EQ(listing.documents[1].kindConcepts, c.invoiceKind);
        EXPECT_DOUBLE_EQ(listing.documents[0].others, c.returnOthers);
        EXPECT_DOUBLE_EQ(listing.documents[0].kindConcepts, c.returnKind);
        EXPECT_TRUE(listing.byRate.isEmpty());
    }
    // The summary kind lists only the VAT by rate.
    const Listing summary = Read(ts->connection(), kFrom, kTo, Kind::Resumen);
    EXPECT_TRUE(summary.documents.isEmpty());
    EXPECT_EQ(summary.byRate.size(), 2);
    // An empty period lists nothing at all.
    const Listing empty = Read(ts->connection(), QDate(2024, 5, 1), QDate(2024, 5, 31), Kind::General);
    EXPECT_TRUE(empty.documents.isEmpty());
    EXPECT_TRUE(empty.byRate.isEmpty());
    EXPECT_DOUBLE_EQ(empty.total, 0);
}

TEST_P(InvoicingVoucherFigures, DianVoucherTakesTheMachinesInvoicesWithTheirWholeSale)
{
    using namespace DailyInvoicingVoucher;
    const Voucher voucher = Read(ts->connection(), kFrom, kTo, QStringLiteral("M1"));
    QStringList rows;
    for (const InvoiceRow& r : voucher.invoices)
        rows << r.invoice() + u' ' + n(r.subtotal) + u'/' + n(r.vat) + u'/' + n(r.discounts) + u'/' + n(r.total()) +
                    u' ' + n(r.cashSale) + u'/' + n(r.creditSale);
    // The invoice of two tax classes counts both as cash; the foreign one
    // is converted at 3000; the other machine's and April's are left out.
    EXPECT_EQ(rows, (QStringList{"F1-01-000001 1000.00/95.00/100.00/995.00 1000.00/0.00",
                                 "F1-01-000002 30000.00/5700.00/0.00/35700.00 0.00/30000.00",
                                 "F1-01-000005 100.00/5.00/0.00/105.00 0.00/100.00"}));
    EXPECT_EQ(voucher.firstInvoice(), u"F1-01-000001");
    EXPECT_EQ(voucher.lastInvoice(), u"F1-01-000005");
    EXPECT_DOUBLE_EQ(voucher.cashSales, 1000);
    EXPECT_DOUBLE_EQ(voucher.creditSales, 30100);
    EXPECT_DOUBLE_EQ(voucher.net, 36800);
    EXPECT_DOUBLE_EQ(voucher.storedSubtotal, 1110);
    EXPECT_DOUBLE_EQ(voucher.storedVat, 101.9);

    ASSERT_EQ(voucher.vatSummary.size(), 1);
    EXPECT_EQ(voucher.vatSummary[0].caption(), u"TOTAL VENTAS GRAVADAS ");
    EXPECT_DOUBLE_EQ(voucher.vatSummary[0].rate, 19);
    EXPECT_DOUBLE_EQ(voucher.vatSummary[0].sale, 610);
    EXPECT_DOUBLE_EQ(voucher.vatSummary[0].vat, 96.9);

    QStringList payments;
    for (const PaymentRow& p : voucher.payments)
        payments << p.line + u' ' + p.name + u' ' + n(p.total);
    EXPECT_EQ(payments, (QStringList{"01 CONTADO 995.00", "02 CREDITO 30 DIAS 116.90"}));

    // D1's item sold on another machine and in April counts nothing of
    // those; D2 lists the leaves under its parents.
    QStringList departments;
    for (const DepartmentRow& d : voucher.departments)
        departments << d.code + u' ' + d.name + u' ' + n(d.sale) + u'/' + n(d.vat) + u'/' + n(d.discounts) + u'/' +
                           n(d.net);
    EXPECT_EQ(departments, (QStringList{"D1 FERRETERIA 600.00/95.00/100.00/595.00",
                                        "D2 FAMILIAS 110.00/1.90/0.00/111.90", "D3 VACIO 0.00/0.00/0.00/0.00"}));
    EXPECT_EQ(DepartmentItems(ts->connection(), QStringLiteral("D2")), (QStringList{"C3", "D4"}));
}

TEST_P(InvoicingVoucherFigures, DianVoucherWithoutInvoicesHasNoSections)
{
    using namespace DailyInvoicingVoucher;
    const Voucher other = Read(ts->connection(), kFrom, kTo, QStringLiteral("M9"));
    EXPECT_TRUE(other.invoices.isEmpty());
    EXPECT_FALSE(other.sectionsPrinted());
    EXPECT_TRUE(other.departments.isEmpty());
    EXPECT_TRUE(other.payments.isEmpty());
    // A parent under its own child is walked once.
    ts->store()->executeUpdate(QStringLiteral("UPDATE TBLINVCB SET DEPDMIN = ? WHERE CDGOINV = ?"),
                               {QStringLiteral("GR"), QStringLiteral("TOP")});
    EXPECT_EQ(DepartmentItems(ts->connection(), QStringLiteral("D2")), (QStringList{"C3", "D4"}));
}

ZAV_INSTANTIATE_ENGINE_SUITE(InvoicingVoucherFigures);

} // namespace invoicing_voucher_figures_test
