// The VAT listings of purchasing on a small journal of March 2024: receipt
// EO-01-000001 (a taxed and an exempt item, VAT and discount), return
// DP-01-000001 (its item line of origin 47, its other lines of origin 14),
// receipt EO-01-000002 whose lines carry two dates and two third parties,
// and notes NC/CG that move the VAT accounts from other sources. Two
// processes listing the year at once, on both engines.
#include "purchasing/rules/VatListings.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/WorkTable.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace vat_listings_test {

using namespace zav;
using namespace zav::VatListings;
using test::companyTables;

namespace {

// Shared by the tests and by the peer process, which takes its start from kFrom and gets only its
// end date from the parent. The fixture's line of 2 April lies outside this month, so its 77 of
// VAT must not show up in a listing of it.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// Adds journal lines given as eleven values in the order that fillJournal spells out. The prefix
// is not one of them: "01" is put in second place, so r[1] lands in the third column. A row with
// fewer than eleven values would be read past its end.
void insertLines(test::TempStore& ts, const QList<QVariantList>& rows)
{
    QList<QVariantList> full;
    for (const QVariantList& r : rows)
        full.append({r[0], "01", r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]});
    // The names stand in the order of the values built above, prefix second and origin last. The
    // two lists are matched by position alone, so a column added here needs its value at the same
    // place there.
    ts.insertRows(QStringLiteral("TBLKONTR"),
                  {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "NITBMVK", "VRDBMVK", "VRCRMVK",
                   "PIVAMVI", "PDSCMVI", "ORITMVK"},
                  full);
}

QString listingTables()
{
    return companyTables(
        {"TBLKONTR", "TBLKONDC", "TBLKONCB", "TBLKONTC", "TBLINVCB", "TBLPAIVA2", "TBLPARFT", "TBLPARIN", "TBLPARWH"});
}

// The small journal of March 2024 the header describes.
void fillJournal(test::TempStore& ts)
{
    // 24089999 is in the chart of accounts but belongs to no VAT code below. That lets the
    // other-sources cases tell an account reached by way of the codes from one that is asked for
    // by name.
    ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA"},
                  {{"14350101", "INVENTARIO", "D"},
                   {"24080101", "IVA DESCONTABLE", "D"},
                   {"24080102", "IVA DEVOLUCIONES", "D"},
                   {"24089999", "OTRO IVA", "D"},
                   {"22050501", "PROVEEDORES", "D"}});
    ts.insertRows(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR"},
                  {{"800", "PROVEEDOR UNO"}, {"900", "PROVEEDOR DOS"}});
    // One item for each class the totals separate: A1 (G) counts as taxed, B2 (E) as exempt and C3
    // (X) as excluded. Changing a class moves its amount between the three totals that the first
    // test expects.
    ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "CMGEMIN"},
                  {{"A1", "TORNILLO", "D", "G"}, {"B2", "TUERCA", "D", "E"}, {"C3", "ARANDELA", "D", "X"}});
    // The code has two accounts, one debited by receipts and one credited by returns. The summary
    // therefore has two lines for a single code, both at 19.
    ts.insertRows(QStringLiteral("TBLPAIVA2"), {"CDGOIVA", "NOMBIVA", "CTAIVA", "CTADEV", "PORCIVA"},
                  {{"19", "IVA 19", "24080101", "24080102", 19.0}});
    ts.insertRows(QStringLiteral("TBLPARFT"), {"CDGOFTE", "DESCFTE", "CLASFTE"},
                  {{"EO", "ENTRADAS", 11}, {"DP", "DEVOLUCIONES", 14}, {"NC", "NOTAS", 2}, {"CG", "OTRAS", 2}});
    ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "CTAINVF"}, {{"01", "14350101"}});
    // Headers carry debits, credits, then the debits and credits that are not goods. For receipt
    // 000001, 1690 - 190 leaves 1500, its item lines of 1000 and 500. For the return it is the
    // credit side that counts: 238 - 38 leaves 200.
    ts.insertRows(QStringLiteral("TBLKONDC"),
                  {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
                  {{"EO", "01", "000001", QDate(2024, 3, 10), 1690.0, 1690.0, 190.0, 1590.0},
                   {"DP", "01", "000001", QDate(2024, 3, 15), 238.0, 238.0, 0.0, 38.0},
                   {"EO", "01", "000002", QDate(2024, 3, 20), 300.0, 300.0, 0.0, 300.0}});
    // source, number, date, account, item, third party, debit, credit, VAT %, discount %, origin
    insertLines(ts, {{"EO", "000001", QDate(2024, 3, 10), "14350101", "A1", "800", 1000.0, 0.0, 19.0, 20.0, "11"},
                     {"EO", "000001", QDate(2024, 3, 10), "14350101", "B2", "800", 500.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000001", QDate(2024, 3, 10), "24080101", "", "800", 190.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000001", QDate(2024, 3, 10), "22050501", "P1", "800", 0.0, 1590.0, 0.0, 0.0, "11"},
                     {"DP", "000001", QDate(2024, 3, 15), "14350101", "A1", "800", 0.0, 200.0, 19.0, 0.0, "47"},
                     {"DP", "000001", QDate(2024, 3, 15), "24080102", "", "800", 0.0, 38.0, 0.0, 0.0, "14"},
                     {"DP", "000001", QDate(2024, 3, 15), "22050501", "P1", "800", 238.0, 0.0, 0.0, 0.0, "14"},
                     {"EO", "000002", QDate(2024, 3, 20), "14350101", "C3", "800", 100.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000002", QDate(2024, 3, 21), "14350101", "C3", "900", 200.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000002", QDate(2024, 3, 21), "22050501", "P1", "900", 0.0, 300.0, 0.0, 0.0, "11"},
                     // Out of the period.
                     {"EO", "000003", QDate(2024, 4, 2), "24080101", "", "800", 77.0, 0.0, 0.0, 0.0, "11"},
                     // Other sources.
                     {"NC", "000001", QDate(2024, 3, 5), "24080101", "", "800", 50.0, 0.0, 0.0, 0.0, "01"},
                     {"NC", "000002", QDate(2024, 3, 6), "24080102", "", "900", 0.0, 20.0, 0.0, 0.0, "01"},
                     {"NC", "000003", QDate(2024, 3, 7), "24080101", "", "900", 0.0, 0.0, 0.0, 0.0, "01"},
                     {"CG", "000001", QDate(2024, 3, 8), "24089999", "", "900", 70.0, 0.0, 0.0, 0.0, "01"}});
}

// Every journal line as stored, its origin among its fields.
QStringList journalLines(data::Store& store)
{
    QStringList out;
    // Snapshots are compared as lists, so the rows need an ORDER BY. Prefix, item code and the two
    // percentages are not selected, which means a change in those would not show in the
    // comparison.
    store.executeRows(QStringLiteral("SELECT FNTEMVK, CBTEMVK, CDGOCTA, ORITMVK, FECHMVK, NITBMVK, VRDBMVK, VRCRMVK "
                                     "FROM TBLKONTR ORDER BY FNTEMVK, CBTEMVK, CDGOCTA, ORITMVK, NITBMVK, FECHMVK"),
                      {}, [&](const QSqlQuery& q) {
                          QStringList fields;
                          // The bound is the number of columns in the SELECT; a column added there
                          // is left out of the snapshot until this grows with it. Trimming keeps
                          // padding from counting as a difference.
                          for (int i = 0; i < 8; ++i)
                              fields << q.value(i).toString().trimmed();
                          out << fields.join(u' ');
                      });
    return out;
}

// A purchases listing whole: its rows, totals and summary, as one line.
std::string shownListing(const PurchasesListing& listing)
{
    // Two fixed decimals give parent and child processes the same text for the same amount, and
    // keep large values out of the exponent form that QString::number would otherwise turn to.
    const auto n = [](double v) { return QString::number(v, 'f', 2); };
    QStringList out;
    for (const DocumentRow& r : listing.documents)
        out << r.invoice() + u' ' + r.date.toString(Qt::ISODate) + u' ' + r.nit + u' ' + r.name + u' ' + n(r.purchase) +
                   u'/' + n(r.vat) + u'/' + n(r.discounts) + u'/' + n(r.total) + u'/' + n(r.taxed);
    // The nine totals form one field after the document rows. They are in the text so that a
    // listing with the right rows but totals mixed from another run would still compare unequal.
    out << QStringList{n(listing.taxedPurchases),
                       n(listing.exemptPurchases),
                       n(listing.excludedPurchases),
                       n(listing.purchase),
                       n(listing.vat),
                       n(listing.discounts),
                       n(listing.total),
                       n(listing.taxed),
                       n(listing.vatReturned)}
               .join(u'/');
    for (const SummaryRow& s : listing.summary)
        out << s.account + u' ' + s.name + u' ' + s.rate + u' ' + n(s.debits) + u'/' + n(s.credits);
    // One line of text without line breaks can be handed to the child process in an environment
    // variable and compared there as it is.
    return out.join(u'|').toStdString();
}

// GoogleTest builds a new fixture object for each test, and with it a new store and journal. Tests
// can therefore delete VAT codes or rewrite origins without a later test noticing.
class VatListingsTest : public ::testing::Test
{
protected:
    // The store is a member with its own initializer, so its tables exist by the time this body
    // fills them.
    VatListingsTest() { fillJournal(ts); }

    // Gives whole lines, with dates, third parties and amounts besides the origin, so comparing
    // two results covers those as well.
    QStringList origins() { return journalLines(*ts.store()); }

    // Writes the day alone, as the cases stay within March. The value is signed, debit less
    // credit: a credit of 20 appears as -20.
    static std::string shown(const OtherSourcesListing& listing)
    {
        QStringList out;
        for (const OtherSourcesLine& l : listing.lines)
            out << l.date.toString(QStringLiteral("dd")) + u' ' + l.source + u'-' + l.prefix + u'-' + l.number + u' ' +
                       l.account + u' ' + l.nit + u' ' + l.name + u' ' + QString::number(l.value);
        // The total is added even when there are no lines, so a case that finds nothing reads
        // "Total 0".
        out << QStringLiteral("Total ") + QString::number(listing.total);
        return out.join(u'|').toStdString();
    }

    test::TempStore ts{listingTables()};
};

} // namespace

TEST_F(VatListingsTest, ReceiptsAndReturnsListOncePerDocumentWithTheirClassTotalsAndSummary)
{
    const QStringList before = origins();
    const PurchasesListing listing = PurchasesVat(ts.connection(), kFrom, kTo);

    QStringList rows;
    // Figures follow the order purchase/VAT/discounts/total/taxed. The documents come by source
    // before date: the return of the 15th precedes the receipt of the 10th.
    for (const DocumentRow& r : listing.documents)
        rows << r.invoice() + u' ' + r.date.toString(QStringLiteral("dd")) + u' ' + r.nit + u' ' + r.name + u' ' +
                    QString::number(r.purchase) + u'/' + QString::number(r.vat) + u'/' + QString::number(r.discounts) +
                    u'/' + QString::number(r.total) + u'/' + QString::number(r.taxed);
    // The return is negative throughout with no discount; the receipt whose
    // lines carry two dates and two third parties is one row, its header's
    // value once. A1's 1,000 is net of its 20 %: the discount given was
    // 250 on 1,250, and the purchase before it less the discount plus the
    // VAT is what the receipt owes.
    EXPECT_EQ(rows, (QStringList{"DP-01-000001 15 800 PROVEEDOR UNO -200/-38/0/-238/-200",
                                 "EO-01-000001 10 800 PROVEEDOR UNO 1750/190/250/1690/1000",
                                 "EO-01-000002 20 800 PROVEEDOR UNO 300/0/0/300/0"}));
    // Classes are net of discount and of returns: A1 gives 1000 received less 200 returned. The
    // three classes add up to 800 + 500 + 300 = 1600.
    EXPECT_DOUBLE_EQ(listing.taxedPurchases, 800);
    EXPECT_DOUBLE_EQ(listing.exemptPurchases, 500);
    EXPECT_DOUBLE_EQ(listing.excludedPurchases, 300);
    // The purchase is before discount: -200 + 1750 + 300 = 1850. Less the 250 of discount it meets
    // the 1600 of the classes, and with the 152 of VAT it makes the total of 1752.
    EXPECT_DOUBLE_EQ(listing.purchase, 1850);
    EXPECT_DOUBLE_EQ(listing.vat, 152);
    EXPECT_DOUBLE_EQ(listing.discounts, 250);
    EXPECT_DOUBLE_EQ(listing.total, 1752);
    EXPECT_DOUBLE_EQ(listing.taxed, 800);
    // The return's VAT is kept apart with its sign. It is already netted in the VAT total, 190 -
    // 38 = 152, and must not be subtracted from it again.
    EXPECT_DOUBLE_EQ(listing.vatReturned, -38);

    // Receipt (11) and return (14) lines of the period count, the notes and
    // April's receipt do not.
    QStringList summary;
    // Unlike the totals, the summary keeps debits and credits in separate columns, so the return
    // shows as 0/38 and not as -38.
    for (const SummaryRow& s : listing.summary)
        summary << s.account + u' ' + s.name + u' ' + s.rate + u' ' + QString::number(s.debits) + u'/' +
                       QString::number(s.credits);
    EXPECT_EQ(summary, (QStringList{"24080101 IVA DESCONTABLE 19 190/0", "24080102 IVA DEVOLUCIONES 19 0/38"}));

    // Nothing posted changed, and the work table went with the reading.
    EXPECT_EQ(origins(), before);
    EXPECT_EQ(data::WorkTableCount(*ts.store()), 0);
}

TEST_F(VatListingsTest, ADocumentIsListedUnderItsSupplierAndASharedVatAccountOnce)
{
    // An import liquidation of supplier 900 whose customs agent (NIT 100)
    // rides on its charge line; a second VAT code on the same accounts.
    ts.insertRows(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR"}, {{"100", "AGENCIA DE ADUANAS"}});
    ts.insertRows(QStringLiteral("TBLKONDC"),
                  {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
                  {{"EO", "01", "000004", QDate(2024, 3, 22), 400.0, 400.0, 0.0, 400.0}});
    // The agent's NIT, 100, sorts before 900. A listing that took the lowest NIT among a
    // document's lines would name the agent, so the expected supplier has to come from elsewhere
    // than that order.
    insertLines(ts, {{"EO", "000004", QDate(2024, 3, 22), "14350101", "C3", "900", 400.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000004", QDate(2024, 3, 22), "22050501", "", "100", 0.0, 50.0, 0.0, 0.0, "11"},
                     {"EO", "000004", QDate(2024, 3, 22), "22050501", "P1", "900", 0.0, 350.0, 0.0, 0.0, "11"}});
    // Both codes now point to 24080101 and 24080102. Joining lines to codes by account alone would
    // match each VAT line twice and repeat the accounts in the summary.
    ts.insertRows(QStringLiteral("TBLPAIVA2"), {"CDGOIVA", "NOMBIVA", "CTAIVA", "CTADEV", "PORCIVA"},
                  {{"05", "IVA 5", "24080101", "24080102", 5.0}});
    const PurchasesListing listing = PurchasesVat(ts.connection(), kFrom, kTo);
    // Stops the test if a document is missing or doubled, since the checks below index the fourth
    // row. It is the new receipt, because its number is the highest of the EO source.
    ASSERT_EQ(listing.documents.size(), 4);
    EXPECT_EQ(listing.documents[3].invoice(), QStringLiteral("EO-01-000004"));
    EXPECT_EQ(listing.documents[3].nit, QStringLiteral("900"));
    EXPECT_EQ(listing.documents[3].name, QStringLiteral("PROVEEDOR DOS"));
    QStringList accounts;
    for (const SummaryRow& row : listing.summary)
        accounts << row.account;
    EXPECT_EQ(accounts, (QStringList{"24080101", "24080102"}));
}

TEST_F(VatListingsTest, AReturnsPurchaseValueIsItsGoodsAsAReceiptsIs)
{
    // Both withheld ICA from the supplier: the receipt credits it, the
    // return gives it back as a debit; neither is part of the goods' value.
    ts.insertRows(QStringLiteral("TBLKONDC"),
                  {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"},
                  {{"EO", "01", "000005", QDate(2024, 3, 25), 595.0, 595.0, 95.0, 5.0},
                   {"DP", "01", "000002", QDate(2024, 3, 26), 119.0, 119.0, 1.0, 19.0}});
    // The receipt's 5 withheld is a credit, so the supplier gets 595 - 5 = 590. The return mirrors
    // it: 118 to the supplier and 1 of withholding on the debit side, against 100 of goods and 19
    // of VAT.
    insertLines(ts, {{"EO", "000005", QDate(2024, 3, 25), "14350101", "A1", "800", 500.0, 0.0, 19.0, 0.0, "11"},
                     {"EO", "000005", QDate(2024, 3, 25), "24080101", "", "800", 95.0, 0.0, 0.0, 0.0, "11"},
                     {"EO", "000005", QDate(2024, 3, 25), "23680501", "", "800", 0.0, 5.0, 0.0, 0.0, "11"},
                     {"EO", "000005", QDate(2024, 3, 25), "22050501", "P1", "800", 0.0, 590.0, 0.0, 0.0, "11"},
                     {"DP", "000002", QDate(2024, 3, 26), "14350101", "A1", "800", 0.0, 100.0, 19.0, 0.0, "47"},
                     {"DP", "000002", QDate(2024, 3, 26), "24080102", "", "800", 0.0, 19.0, 0.0, 0.0, "14"},
                     {"DP", "000002", QDate(2024, 3, 26), "23680501", "", "800", 1.0, 0.0, 0.0, 0.0, "14"},
                     {"DP", "000002", QDate(2024, 3, 26), "22050501", "P1", "800", 118.0, 0.0, 0.0, 0.0, "14"}});
    QStringList rows;
    // The loop keeps the temporary listing alive, as it binds to a member of it. In the condition
    // && binds tighter than ||; without isReturn, the fixture's receipt EO-01-000002 would come in
    // beside the return of the same number.
    for (const DocumentRow& r : PurchasesVat(ts.connection(), kFrom, kTo).documents)
        if (r.number == u"000005" || r.number == u"000002" && r.isReturn)
            rows << r.invoice() + u' ' + QString::number(r.purchase) + u'/' + QString::number(r.vat) + u'/' +
                        QString::number(r.total) + u'/' + QString::number(r.taxed);
    // Taking the return's value from its debits, 119 - 1, would give 118 and count the VAT as
    // goods. From its credits, 119 - 19, it is the expected 100.
    EXPECT_EQ(rows, (QStringList{"DP-01-000002 -100/-19/-119/-100", "EO-01-000005 500/95/595/500"}));
}

TEST_F(VatListingsTest, ReturnItemLinesOfOrigin47CountInTheSummary)
{
    // Turns the return's VAT line from origin 14 to 47. The source condition leaves note
    // NC-01-000002 on the same account at origin 01, so its credit of 20 stays out and the
    // expected figure remains 38 instead of 58.
    ts.store()->executeUpdate(QStringLiteral("UPDATE TBLKONTR SET ORITMVK = ? WHERE CDGOCTA = ? AND FNTEMVK = ?"),
                              {QStringLiteral("47"), QStringLiteral("24080102"), QStringLiteral("DP")});
    const PurchasesListing listing = PurchasesVat(ts.connection(), kFrom, kTo);
    ASSERT_EQ(listing.summary.size(), 2);
    EXPECT_DOUBLE_EQ(listing.summary[1].credits, 38);
}

TEST_F(VatListingsTest, AnEmptyPeriodOrNoVatCodesGiveNoRows)
{
    EXPECT_TRUE(PurchasesVat(ts.connection(), QDate(2024, 5, 1), QDate(2024, 5, 31)).documents.isEmpty());
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLPAIVA2"));
    // The summary is built from the VAT codes and is empty without them, while the three documents
    // are still listed: their rows do not depend on a code being defined.
    const PurchasesListing listing = PurchasesVat(ts.connection(), kFrom, kTo);
    EXPECT_TRUE(listing.summary.isEmpty());
    EXPECT_EQ(listing.documents.size(), 3);
}

TEST_F(VatListingsTest, DetailItemsWithoutTaxClassAreListedForTheRefusal)
{
    EXPECT_TRUE(ItemsWithoutTaxClass(ts.connection()).isEmpty());
    // GR has no class either, but its type is G where the others have D. It is there to show that
    // only detail items are reported, hence two and not three.
    ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "CMGEMIN"},
                  {{"D4", "CLAVO", "D", ""}, {"E5", "PUNTILLA", "D", ""}, {"GR", "GRUPO", "G", ""}});
    const QList<UnclassifiedItem> items = ItemsWithoutTaxClass(ts.connection());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].code, u"D4");
    EXPECT_EQ(items[1].description, u"PUNTILLA");
    EXPECT_EQ(ItemsWithoutTaxClassMessage(items.size()),
              QString::fromUtf8("Existen 2 artículos sin definición de tipo de gravamen\n"
                                "No es posible generar el reporte"));
}

TEST_F(VatListingsTest, TheChoicesPickTheListingOrAskForTheSource)
{
    // The second argument picks purchases here. When it is false the result is the other-sources
    // listing, unless the third argument asks for a source and none is given.
    EXPECT_EQ(ChooseListing(true, true, false, {}), Listing::Purchases);
    EXPECT_EQ(ChooseListing(true, false, false, {}), Listing::OtherSources);
    // A source made only of spaces counts as not given, so the choice is refused just as it is
    // without one.
    EXPECT_EQ(ChooseListing(true, false, true, QStringLiteral("  ")), Listing::Refused);
    EXPECT_EQ(ChooseListing(false, false, true, {}), Listing::Refused);
    EXPECT_EQ(ChooseListing(false, false, true, QStringLiteral("NC")), Listing::OtherSources);
}

TEST_F(VatListingsTest, OtherSourcesListTheVatAccountsOutsideReceiptsAndReturns)
{
    // Note NC-01-000003 is on the same account but has neither debit nor credit. It appears in
    // none of the expected lists, as lines without value are left out.
    const QString nc50 = QStringLiteral("05 NC-01-000001 24080101 800 PROVEEDOR UNO 50");
    const QString nc20 = QStringLiteral("06 NC-01-000002 24080102 900 PROVEEDOR DOS -20");
    const QString cg70 = QStringLiteral("08 CG-01-000001 24089999 900 PROVEEDOR DOS 70");
    // The return's lines other than its items (origin 14) are no purchase
    // lines: they list here as any other source's.
    const QString dp38 = QStringLiteral("15 DP-01-000001 24080102 800 PROVEEDOR UNO -38");
    const QString dp238 = QStringLiteral("15 DP-01-000001 22050501 800 PROVEEDOR UNO 238");
    const QString dp47 = QStringLiteral("15 DP-01-000001 14350101 800 PROVEEDOR UNO -200");
    const auto request = [](bool parameterMode, QList<AccountSource> rows, const char* source) {
        OtherSourcesRequest r;
        r.from = kFrom;
        r.to = kTo;
        r.parameterMode = parameterMode;
        r.rows = rows;
        r.source = QString::fromLatin1(source);
        return r;
    };
    // Each account in a list carries its own source condition. kAllSources lifts it for that
    // account, whereas the two entries for 24089999 below accept one source each.
    const AccountSource vat{QStringLiteral("24080101"), kAllSources};
    const AccountSource vatReturn{QStringLiteral("24080102"), kAllSources};
    const AccountSource other{QStringLiteral("24089999"), QStringLiteral("NC")};
    const AccountSource otherCg{QStringLiteral("24089999"), QStringLiteral("CG")};
    // With the parameter's accounts the total is 50 - 20 - 38 = -8. Source CG gives nothing there,
    // since its only line is on 24089999, outside the VAT codes. In "lista por fuente" that
    // account is asked for with NC and has no such line, leaving 50. In the last case the
    // request's source applies on top of the list, so the NC line of 24080101 drops out although
    // its account allows all sources.
    const struct
    {
        const char* name;
        OtherSourcesRequest request;
        QStringList lines;
    } cases[] = {
        {"cuentas del parametro", request(true, {}, ""), {nc50, nc20, dp38, "Total -8"}},
        {"parametro con fuente", request(true, {}, "NC"), {nc50, nc20, "Total 30"}},
        {"parametro con otra fuente", request(true, {}, "CG"), {"Total 0"}},
        {"lista con Todas", request(false, {vat, vatReturn}, ""), {nc50, nc20, dp38, "Total -8"}},
        {"lista por fuente", request(false, {vat, other}, ""), {nc50, "Total 50"}},
        {"lista con su fuente", request(false, {otherCg}, ""), {cg70, "Total 70"}},
        {"lista y fuente", request(false, {vat, otherCg}, "CG"), {cg70, "Total 70"}},
    };
    for (const auto& c : cases) {
        // Adds the case name to a failure message. The check is an EXPECT, so one failing case
        // does not hide the ones after it.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(OtherSourcesVat(ts.connection(), c.request)), c.lines.join(u'|').toStdString());
    }
    // Without VAT codes the parameter mode has no account condition: every
    // line of other origins, the return's item line (47) among them.
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLPAIVA2"));
    // The sum is 50 - 20 + 70 - 200 - 38 + 238 = 100. The return's three lines are expected in the
    // order they were inserted, which is not that of their accounts: 24080102 comes before
    // 22050501.
    EXPECT_EQ(shown(OtherSourcesVat(ts.connection(), request(true, {}, ""))),
              QStringList({nc50, nc20, cg70, dp47, dp38, dp238, "Total 100"}).join(u'|').toStdString());
}

// --- Two processes listing at once ------------------------------------------

constexpr int kListingsPerPeer = 40;
// The parent sets these variables and the child reads them. Both use the same constants, so a name
// cannot change on one side only.
const char* const kFolderVariable = "ZAV_VAT_LISTING_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_VAT_LISTING_PEER_ENGINE";
const char* const kPeriodEndVariable = "ZAV_VAT_LISTING_PEER_TO";
const char* const kExpectedVariable = "ZAV_VAT_LISTING_PEER_EXPECTED";

// Run only as a child of the test below: lists its period over and over on
// its own connection, each listing whole and equal to the one the parent
// made alone, and no work table left behind after any of them.
TEST(VatListingPeer, DISABLED_ListsItsPeriod)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    // The DISABLED_ prefix keeps this test out of normal runs. If someone runs disabled tests by
    // hand there is no folder to work on, and it skips instead of failing.
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine has to be chosen before the connection below reaches for its store.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection year;
    year.setConnectPath(folder);
    const QDate to = QDate::fromString(qEnvironmentVariable(kPeriodEndVariable), Qt::ISODate);
    const std::string expected = qEnvironmentVariable(kExpectedVariable).toStdString();
    for (int i = 0; i < kListingsPerPeer; ++i) {
        // The expected text was made by the parent for this same period. The first difference ends
        // the run, and the message says in which repetition it came.
        ASSERT_EQ(shownListing(PurchasesVat(year, kFrom, to)), expected) << "listado " << i;
        // The other process may be in the middle of a listing at this moment, so the check can
        // hold only if the count leaves out that session's work table.
        ASSERT_EQ(data::WorkTableCount(*year.store()), 0) << "listado " << i;
    }
}

// Takes the engine as its parameter. It does not share the fixture above, whose store is created
// without being told which engine to use.
class VatListingConcurrency : public test::StoreEngineTest
{
};

// Two sessions list the same year at once, each its own period (the whole
// month, and its first half without the second receipt): had they shared a
// work table, one would read or drop the other's copy of the lines.
TEST_P(VatListingConcurrency, TwoProcessesListingAtOnceEachGetTheirOwnListing)
{
    test::TempStore ts(engine(), listingTables());
    fillJournal(ts);
    // Ending on the 15th leaves out receipt 000002 of the 20th and with it 300 of excluded
    // purchases, so the two listings differ in rows and in totals.
    const QDate ends[] = {kTo, QDate(2024, 3, 15)};
    std::string expected[2];
    // Both expected listings are made here one after the other, before a peer starts, so they come
    // from runs that had nothing beside them.
    for (int copy = 0; copy < 2; ++copy)
        expected[copy] = shownListing(PurchasesVat(ts.connection(), kFrom, ends[copy]));
    // If the two texts were equal, a process that got the other's lines would still pass and the
    // test would prove nothing.
    ASSERT_NE(expected[0], expected[1]);
    const QStringList before = journalLines(*ts.store());

    // The name must match the peer test's suite and name exactly, as it is what the child is told
    // to run. The count of 2 matches the arrays ends and expected, which the function below
    // indexes by copy.
    test::RunPeerCopies(QStringLiteral("VatListingPeer.DISABLED_ListsItsPeriod"), 2,
                        [&](int copy) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kFolderVariable), ts.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())},
                                    {QLatin1String(kPeriodEndVariable), ends[copy].toString(Qt::ISODate)},
                                    {QLatin1String(kExpectedVariable), QString::fromStdString(expected[copy])}};
                        });

    EXPECT_EQ(journalLines(*ts.store()), before);
    // Lists once more after both peers have ended, to show that their eighty listings left the
    // journal in a state that still gives the first result.
    EXPECT_EQ(shownListing(PurchasesVat(ts.connection(), kFrom, kTo)), expected[0]);
    EXPECT_EQ(data::WorkTableCount(*ts.store()), 0);
}

// A TEST_P suite has no runs until it is instantiated; this gives the concurrency test one for
// each engine of the suite.
ZAV_INSTANTIATE_ENGINE_SUITE(VatListingConcurrency);

} // namespace vat_listings_test
