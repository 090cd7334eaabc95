// The collections report on a small stored company: which journal lines the
// work table takes, the zone and salesman each is credited to, the value
// each prints with, the totals, and one run at a time over the work table.
#include "partners/rules/Collections.h"

#include "frame/posting/DocumentReference.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace collections_test {

using namespace zav;

namespace {

// The report period used by run(). The tests place their lines inside March, except one of 28
// February that has to be left out.
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31);

// Builds the line description with the application's own BuildDocumentReference, so the tests hold
// no copy of its text layout. Salesman and zone stay empty unless a test needs them to be found in
// the description itself.
QString reference(const char* type, const char* number, const QDate& due, const char* rep = "", const char* zone = "")
{
    DocumentReference doc;
    doc.type = QString::fromLatin1(type);
    doc.prefix = QString();
    doc.number = QString::fromLatin1(number);
    doc.dueDate = due;
    return BuildDocumentReference(doc, QString::fromLatin1(rep), QString::fromLatin1(zone));
}

class CollectionsTest : public ::testing::Test
{
protected:
    CollectionsTest()
    {
        // Only 130505 has IFSECTA "1" and is treated as receivable. The cash account 110505 and
        // the two concept accounts have "0", so their lines need another reason to enter the work
        // table.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA")},
                      {{"130505", "D", "1"}, {"110505", "D", "0"}, {"530535", "D", "0"}, {"530540", "D", "0"}});
        // ITEMRCDO separates the two concepts: lines on 530540 count as collections and get rows
        // of their own, while lines on 530535 act as discounts on the receipt's lines.
        ts.insertRows(QStringLiteral("TBLIMPTO"),
                      {QStringLiteral("CDGOIMP"), QStringLiteral("TIPOIMP"), QStringLiteral("CDGOCTA"),
                       QStringLiteral("ITEMRCDO")},
                      {{"01", "R", "530535", false}, {"02", "R", "530540", true}});
        // Each customer's own zone and salesman, which differ from those of the invoices below. A
        // result of 01 or 02 therefore shows that the customer's record was used.
        ts.insertRows(QStringLiteral("TBLCLICB"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), QStringLiteral("ZONAMCL"),
                       QStringLiteral("VENDMCL")},
                      {{"A1", "ALFA", "01", "01"}, {"B2", "BETA", "02", "02"}});
        ts.insertRows(QStringLiteral("TBLRPVCB"), {QStringLiteral("CDGORPV"), QStringLiteral("NOMBRPV")},
                      {{"01", "PEDRO"}, {"02", "JUAN"}, {"07", "LUIS"}, {"09", "ANA"}});
        ts.insertRows(QStringLiteral("TBLPARMX"),
                      {QStringLiteral("TIPOPMX"), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX")},
                      {{"03", "01", "NORTE"}, {"03", "02", "SUR"}, {"03", "05", "ORIENTE"}, {"03", "08", "CENTRO"}});
        // The invoice FV 000001 was sold by salesman 09 in zone 08.
        ts.insertRows(QStringLiteral("TBLFACCB"),
                      {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                       QStringLiteral("CDGORPV"), QStringLiteral("ZONAFAC")},
                      {{"FV", "", "000001", "09", "08"}, {"46", "", "000050", "07", "05"}});
        // The only stored receivable document, FV 000001 of customer A1. It supplies the due date
        // of 5 March and the initial value of 1000 expected further down.
        ts.insertRows(QStringLiteral("TBLCLIFC"),
                      {QStringLiteral("CDGOCLI"), QStringLiteral("TIDOMFC"), QStringLiteral("PREFMFC"),
                       QStringLiteral("NUDOMFC"), QStringLiteral("VCTOMFC"), QStringLiteral("VALOINI")},
                      {{"A1", "FV", "", "000001", QDate(2024, 3, 5), 1000.0}});
    }
    // Adds one journal line; several calls with the same source and voucher make up one voucher.
    // The default origin "09" is that of the receipts here, and the invoice lines pass "46". The
    // prefix is always empty, matching the invoices stored above.
    void line(const char* account, const char* customer, const QDate& date, const char* source, const char* voucher,
              const QString& description, double debit, double credit, const char* origin = "09")
    {
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("FECHMVK"),
                       QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
                       QStringLiteral("DESCMVK"), QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"),
                       QStringLiteral("ORITMVK")},
                      {{account, customer, date, source, "", voucher, description, debit, credit, origin}});
    }
    // Rebuilds the work table from the journal and reads it back, so a test may add lines, call it
    // again and get the new result. The default sources leave cash sales out.
    QList<CollectionLine> run(const CollectionsSources& sources = {})
    {
        BuildCollectionsWorkTable(ts.connection(), kFrom, kTo, sources);
        return CollectionLines(ts.connection());
    }

    test::TempStore ts{test::companyTables(
        {"TBLKONCB", "TBLKONTR", "TBLIMPTO", "TBLCLICB", "TBLCLIFC", "TBLRPVCB", "TBLPARMX", "TBLFACCB", "TBLRECDO"})};
};

// Returns the first match, or null when there is none. The pointer leads into the caller's list,
// so that list must be kept in a variable for as long as the result is used.
const CollectionLine* find(const QList<CollectionLine>& lines, const char* voucher, const char* account = "130505")
{
    for (const CollectionLine& l : lines)
        if (l.voucher == QLatin1String(voucher) && l.account == QLatin1String(account))
            return &l;
    return nullptr;
}

} // namespace

TEST_F(CollectionsTest, WorkTableTakesReceiptLinesOfThePeriodAndCollectionConceptsOfKnownVouchers)
{
    const QString paid = reference("FV", "000001", QDate(2024, 3, 5));
    line("130505", "A1", QDate(2024, 3, 10), "RC", "000001", paid, 0, 800);
    line("130505", "A1", QDate(2024, 2, 28), "RC", "000002", paid, 0, 999);       // before the period
    line("110505", "A1", QDate(2024, 3, 10), "RC", "000001", QString(), 800, 0);  // not receivable
    line("130505", "A1", QDate(2024, 3, 10), "FV", "000009", paid, 999, 0, "46"); // not a receipt
    line("530540", "", QDate(2024, 3, 10), "RC", "000001", QString(), 30, 0);     // a collection concept
    // A concept line of a voucher with no receipt line: left out, not
    // credited to the customer of the voucher copied before it.
    line("530540", "", QDate(2024, 3, 11), "RC", "000077", QString(), 55, 0);
    // A cash-sale invoice line on the cash account.
    line("110505", "", QDate(2024, 3, 12), "46", "000050", QString(), 400, 0, "46");

    // Of the seven journal lines, two remain: the receivable line of 800 and the concept line of
    // 30, both of voucher 000001.
    const QList<CollectionLine> withoutCash = run();
    ASSERT_EQ(withoutCash.size(), 2);
    const CollectionLine* conceptLine = find(withoutCash, "000001", "530540");
    ASSERT_NE(conceptLine, nullptr);
    EXPECT_EQ(conceptLine->customer, "A1") << "the conceptLine takes the receipt's customer";
    // The concept line was entered without customer or description; both come from the receivable
    // line of the same voucher.
    EXPECT_EQ(conceptLine->description, paid.trimmed());
    EXPECT_EQ(find(withoutCash, "000077", "530540"), nullptr);

    // The same journal with cash sales switched on for account 110505. Only voucher 000050 is
    // added: the debit of 800 that receipt 000001 has on that account still stays out, or the
    // customer's payment would count twice.
    const QList<CollectionLine> withCash = run({true, QStringLiteral("110505")});
    ASSERT_EQ(withCash.size(), 3) << "a run empties the work table first";
    const CollectionLine* cash = find(withCash, "000050", "110505");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->salesman, "07") << "an invoice line takes its invoice's salesman and zone";
    EXPECT_EQ(cash->zone, "05");
    // The sign depends on the kind of line: this debit of 400 gives +400, whereas a debit on the
    // receivable account of a receipt gives a negative value, as the reversal of 70 in a later
    // test shows.
    EXPECT_DOUBLE_EQ(cash->value, 400) << "an invoice's debit counts positive";
}

TEST_F(CollectionsTest, ZoneAndSalesmanComeFromTheInvoiceTheCustomerOrTheDescription)
{
    // Three receipts for the three sources. FV 000001 is a stored invoice and its 09 and 08 win
    // over A1's own 01 and 01. FV 000002 is not stored, so B2's 02 and 02 apply. Z9 is no stored
    // customer either, which leaves the 07 and 05 written in the description.
    line("130505", "A1", QDate(2024, 3, 10), "RC", "000001", reference("FV", "000001", QDate(2024, 3, 5)), 0, 100);
    line("130505", "B2", QDate(2024, 3, 10), "RC", "000002", reference("FV", "000002", QDate(2024, 3, 5)), 0, 100);
    line("130505", "Z9", QDate(2024, 3, 10), "RC", "000003", reference("FV", "000003", QDate(2024, 3, 5), "07", "05"),
         0, 100);
    const QList<CollectionLine> lines = run();
    const struct
    {
        const char* voucher;
        const char* salesman;
        const char* zone;
        const char* zoneName;
    } cases[] = {{"000001", "09", "08", "CENTRO"}, {"000002", "02", "02", "SUR"}, {"000003", "07", "05", "ORIENTE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voucher);
        const CollectionLine* l = find(lines, c.voucher);
        // Stops the test here if the row is missing, because the lines below read through the
        // pointer.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->salesman, c.salesman);
        EXPECT_EQ(l->zone, c.zone);
        EXPECT_EQ(l->zoneName, c.zoneName);
    }
    // The zones are 08, 02 and 05 in the order the vouchers were entered, so 02 comes first only
    // if the rows are sorted.
    EXPECT_EQ(lines.first().zone, "02") << "rows come in zone order";
}

TEST_F(CollectionsTest, ValuesAreNetOfDiscountsOnSingleLinesAndShowDiscountsOnceOnSeveral)
{
    // Single document with a discount on a conceptLine that does not count as a
    // collection: the line shows the value net of it, and the paid document.
    line("130505", "A1", QDate(2024, 3, 10), "RC", "000001", reference("FV", "000001", QDate(2024, 3, 5)), 0, 950);
    line("530535", "", QDate(2024, 3, 10), "RC", "000001", QString(), 50, 0);
    // Two documents in one receipt with a discount of 20.
    line("130505", "B2", QDate(2024, 3, 11), "RC", "000002", reference("FV", "000010", QDate(2024, 3, 1)), 0, 300);
    line("130505", "B2", QDate(2024, 3, 11), "RC", "000002", reference("FV", "000011", QDate(2024, 3, 1)), 0, 200);
    // With two documents in the voucher the discount cannot be assigned to one of them, so the
    // lines keep their values and the 20 is shown separately.
    line("530535", "", QDate(2024, 3, 11), "RC", "000002", QString(), 20, 0);
    // A reversal: a debit on the receivable account.
    line("130505", "B2", QDate(2024, 3, 12), "RC", "000003", reference("FV", "000012", QDate(2024, 3, 1)), 70, 0);

    const QList<CollectionLine> lines = run();
    // One row for receipt 000001, two for 000002 and one for the reversal. The two lines on 530535
    // get no row; they only affect their voucher's lines.
    ASSERT_EQ(lines.size(), 4);
    const CollectionLine* single = find(lines, "000001");
    ASSERT_NE(single, nullptr);
    // 950 credited less the discount of 50. As the value already contains the discount,
    // showsDiscounts stays false so that it is not printed a second time.
    EXPECT_DOUBLE_EQ(single->value, 900);
    EXPECT_FALSE(single->showsDiscounts);
    EXPECT_TRUE(single->hasDocument);
    EXPECT_EQ(single->due, QDate(2024, 3, 5));
    EXPECT_DOUBLE_EQ(single->initialValue, 1000);
    // Counted from the due date to the receipt: 10 March less 5 March.
    EXPECT_EQ(single->days, 5) << "paid five days after it fell due";

    int shown = 0;
    for (const CollectionLine& l : lines)
        if (l.voucher == QLatin1String("000002")) {
            // Both rows of the voucher carry the full 20. Code that adds up discounts must
            // therefore go by showsDiscounts, or it would count 40.
            EXPECT_DOUBLE_EQ(l.discounts, 20);
            shown += l.showsDiscounts;
        }
    EXPECT_EQ(shown, 1) << "the discounts print once, under the voucher's last line";
    const CollectionLine* reversal = find(lines, "000003");
    ASSERT_NE(reversal, nullptr);
    EXPECT_DOUBLE_EQ(reversal->value, -70);

    const CollectionTotals t = TotalCollections(lines);
    // 450 in all: the two payments, the voucher's discount once, and the reversal taken off.
    EXPECT_DOUBLE_EQ(t.byCustomer.value(QStringLiteral("02|02|B2")), 300 + 200 + 20 - 70);
    // Receipt 000001 counts under its invoice's zone 08, not under A1's own zone 01.
    EXPECT_DOUBLE_EQ(t.byZone.value(QStringLiteral("08")), 900);
    EXPECT_DOUBLE_EQ(t.general, 900 + 450);

    // The filter reads the work table left by run() without building it again. It finds the two
    // lines of receipt 000002 and the reversal, all of B2.
    const QList<CollectionLine> zone = CollectionLines(ts.connection(), QStringLiteral("02"), QStringLiteral("02"));
    EXPECT_EQ(zone.size(), 3) << "restricted to the zone and salesman";
    // Salesman 09 has a line, but in zone 08. The empty result shows that both conditions must
    // hold at once.
    EXPECT_TRUE(CollectionLines(ts.connection(), QStringLiteral("02"), QStringLiteral("09")).isEmpty());
}

TEST_F(CollectionsTest, NoReceivableAccountOrConceptGivesNoRowsInsteadOfFailing)
{
    // Without accounts and concepts there is nothing to select lines by. The receipt line added
    // next is still in the journal, so an empty result means it was left out, not that there was
    // nothing to read.
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLKONCB"));
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM TBLIMPTO"));
    line("130505", "A1", QDate(2024, 3, 10), "RC", "000001", reference("FV", "000001", QDate(2024, 3, 5)), 0, 100);
    EXPECT_TRUE(run().isEmpty());
}

TEST_F(CollectionsTest, AnotherSessionsRunIsRefusedWhileThisSessionsRunsShareTheWorkTable)
{
    // The inner block limits the life of the other session's lock: it is released at the closing
    // brace, and the take() after it can then succeed.
    QString refusal;
    {
        // Another session's run holds the work table.
        auto other = ts.store()->createUseLock();
        const QString folder = CollectionsWorkTableUse::UseFolder(ts.connection());
        // The lock is taken directly here, before any take() has run in this store, so the test
        // makes the folder itself.
        QDir().mkpath(folder);
        ASSERT_TRUE(other->tryExclusive(folder));
        EXPECT_EQ(CollectionsWorkTableUse::take(ts.connection(), &refusal), nullptr);
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("Otro usuario está generando la Relación de Recaudos")))
            << refusal.toStdString();
    }
    auto first = CollectionsWorkTableUse::take(ts.connection(), &refusal);
    ASSERT_NE(first, nullptr) << "free again once the other run ended";
    // Compared while first is still held. A second run in the same session gets the same object
    // instead of being refused by its own lock.
    EXPECT_EQ(CollectionsWorkTableUse::take(ts.connection(), &refusal), first) << "this session's runs share it";
}

TEST_F(CollectionsTest, TheRunsMarkLivesInTheYearFolderOfAConnectionOpenedByAlias)
{
    // Sessions reach the company's year by alias: two users started from
    // different folders must still meet on one mark.
    data::Connection::setAliasResolver([&](const QString& alias) -> std::optional<QString> {
        // The resolver is shared by the whole process and refers to this test's store, so it must
        // be removed before the test ends.
        if (alias == QStringLiteral("EMPRESA"))
            return ts.path();
        return std::nullopt;
    });
    data::Connection byAlias;
    byAlias.setAliasName(QStringLiteral("EMPRESA"));
    const QString folder = CollectionsWorkTableUse::UseFolder(byAlias);
    // Cleared as soon as the folder is known and before the checks, so a failing check cannot
    // leave a resolver behind that points to a destroyed store.
    data::Connection::setAliasResolver({});
    // The fixture's connection and the one opened by alias must name the same folder, because two
    // sessions exclude each other only when they lock the same place.
    EXPECT_EQ(folder, CollectionsWorkTableUse::UseFolder(ts.connection()));
    EXPECT_TRUE(folder.startsWith(ts.path())) << folder.toStdString();
}

}  // namespace collections_test
