// The rules of the small sales masters on the real layouts of their tables,
// one table of cases: what each rule does to the row before it is stored,
// and what it refuses.
#include "sales/rules/SalesMasters.h"

#include "partners/rules/CodeLists.h"
#include "support/LedgerFixture.h"

#include "platform/data/Table.h"

#include <functional>
#include <gtest/gtest.h>

namespace sales_masters_test {

using namespace zav;

namespace {

// Runs the master rules against rows of a temporary store and checks what the database holds
// afterwards. In the main test each case appends a row, fills it, applies its rule, and is posted
// or cancelled by the text the rule gives back; a SQL statement then reads the result. The
// repeated-code test inserts its rows first and asks whether a code is taken. The last two tests
// need no store, as they check a fixed list and date arithmetic.
class SalesMastersTest : public ::testing::Test
{
protected:
    // Reads the first column of the first row as trimmed text, so a numeric column compares as
    // "999". A statement without rows gives the marker, which keeps a row that was never stored
    // apart from one stored with an empty value.
    QString stored(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0).toString().trimmed() : QStringLiteral("<ninguno>");
    }

    // Each test gets its own store, but the cases of one test share it, so every case uses a name
    // or code of its own for its check to find only its row.
    test::TempStore ts{test::companyTables({"TBLPARMX", "TBLPLAZO", "TBLIMPTO"})};
};

} // namespace

TEST_F(SalesMastersTest, EachMasterRuleOnTheRowItStores)
{
    const struct
    {
        const char* name;
        const char* table;
        // Fills the new row as the window would, and applies the rule; an
        // error text means the row is refused.
        std::function<QString(data::Dataset&)> fill;
        const char* check;    // a statement over the stored row
        const char* expected; // its answer; "<ninguno>" when nothing was stored
    } cases[] = {
        {"a zone saved from another list is moved to the zones' list", "TBLPARMX",
         [](data::Dataset& row) {
             // The row starts in list 05, so the 03 read back can only come from the rule.
             row.fieldByName(QStringLiteral("TIPOPMX"))->setAsString(QStringLiteral("05"));
             row.fieldByName(QStringLiteral("CDGOPMX"))->setAsString(QStringLiteral("01"));
             row.fieldByName(QStringLiteral("NOMBPMX"))->setAsString(QStringLiteral("NORTE"));
             SalesMasters::PrepareZone(row);
             return QString();
         },
         "SELECT TIPOPMX FROM TBLPARMX WHERE NOMBPMX = 'NORTE'", "03"},
        {"a row made under \"Listas de Precios\" joins list 11", "TBLPARMX",
         [](data::Dataset& row) {
             // The check joins list and user into one text, so "11ANA" proves that both were set
             // by this call.
             CodeLists::PrepareNewRow(row, SalesMasters::ListOfNode(QStringLiteral("Listas de Precios")),
                                      QStringLiteral("ANA"));
             row.fieldByName(QStringLiteral("CDGOPMX"))->setAsString(QStringLiteral("01"));
             row.fieldByName(QStringLiteral("NOMBPMX"))->setAsString(QStringLiteral("LISTA GENERAL"));
             return QString();
         },
         "SELECT TIPOPMX || USERPMX FROM TBLPARMX WHERE NOMBPMX = 'LISTA GENERAL'", "11ANA"},
        {"a term of 0 days is refused", "TBLPLAZO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOPZO"))->setAsString(QStringLiteral("00"));
             row.fieldByName(QStringLiteral("DIASPZO"))->setAsInteger(0);
             return SalesMasters::InstalmentDaysError(row.fieldByName(QStringLiteral("DIASPZO"))->value());
         },
         "SELECT DIASPZO FROM TBLPLAZO WHERE CDGOPZO = '00'", "<ninguno>"},
        {"a term of negative days is refused", "TBLPLAZO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOPZO"))->setAsString(QStringLiteral("NG"));
             row.fieldByName(QStringLiteral("DIASPZO"))->setAsInteger(-30);
             return SalesMasters::InstalmentDaysError(row.fieldByName(QStringLiteral("DIASPZO"))->value());
         },
         "SELECT DIASPZO FROM TBLPLAZO WHERE CDGOPZO = 'NG'", "<ninguno>"},
        {"a term of 999 days, the largest the edit takes, is stored", "TBLPLAZO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOPZO"))->setAsString(QStringLiteral("99"));
             row.fieldByName(QStringLiteral("DIASPZO"))->setAsInteger(999);
             return SalesMasters::InstalmentDaysError(row.fieldByName(QStringLiteral("DIASPZO"))->value());
         },
         "SELECT DIASPZO FROM TBLPLAZO WHERE CDGOPZO = '99'", "999"},
        {"a concept that bears no VAT loses the VAT code chosen before", "TBLIMPTO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QStringLiteral("FL"));
             row.fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QStringLiteral("01"));
             // The check wraps the code in brackets, so an emptied code reads as "[]" and blanks
             // left inside would still show after trimming.
             row.fieldByName(QStringLiteral("MIVAIMP"))->setAsBoolean(false);
             SalesMasters::PrepareInvoicingConcept(row);
             return QString();
         },
         "SELECT '[' || CDGOIVA || ']' FROM TBLIMPTO WHERE CDGOIMP = 'FL'", "[]"},
        {"a concept whose switch was never set bears no VAT either", "TBLIMPTO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QStringLiteral("SG"));
             // MIVAIMP is left untouched here, so the rule has to take an unset switch as false.
             row.fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QStringLiteral("02"));
             SalesMasters::PrepareInvoicingConcept(row);
             return QString();
         },
         "SELECT '[' || CDGOIVA || ']' FROM TBLIMPTO WHERE CDGOIMP = 'SG'", "[]"},
        {"a concept that bears VAT keeps its code", "TBLIMPTO",
         [](data::Dataset& row) {
             row.fieldByName(QStringLiteral("CDGOIMP"))->setAsString(QStringLiteral("MN"));
             row.fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QStringLiteral("01"));
             row.fieldByName(QStringLiteral("MIVAIMP"))->setAsBoolean(true);
             SalesMasters::PrepareInvoicingConcept(row);
             return QString();
         },
         "SELECT CDGOIVA FROM TBLIMPTO WHERE CDGOIMP = 'MN'", "01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = ts.openTable(QLatin1String(c.table));
        table->append();
        const QString refused = c.fill(*table);
        // An empty text means the rule accepts the row. Cancelling drops the appended row, which
        // is why the refused cases expect the marker.
        if (refused.isEmpty())
            table->post();
        else {
            // A case wrongly refused with this same text still fails, because its check then finds
            // no row.
            EXPECT_EQ(refused, QStringLiteral("Lapso debe ser mayor a cero"));
            table->cancel();
        }
        EXPECT_EQ(stored(QLatin1String(c.check)), QLatin1String(c.expected));
    }
}

TEST_F(SalesMastersTest, ACodeRepeatsAcrossListsButNotWithinOne)
{
    // Code 01 stands in lists 03 and 05, so a lookup by code alone would also find it taken in
    // list 11.
    ts.insertRows(QStringLiteral("TBLPARMX"),
                  {QStringLiteral("TIPOPMX"), QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX")},
                  {{"03", "01", "NORTE"}, {"05", "01", "SEÑOR"}});
    data::Connection& c = ts.connection();
    // With 0 as the last argument no row is left out of the search, as for a new row.
    EXPECT_TRUE(CodeLists::CodeTaken(c, QStringLiteral("03"), QStringLiteral("01"), 0));
    EXPECT_FALSE(CodeLists::CodeTaken(c, QStringLiteral("11"), QStringLiteral("01"), 0));
    EXPECT_FALSE(CodeLists::CodeTaken(c, QStringLiteral("03"), QStringLiteral("02"), 0));
    // The row being edited does not stand against itself.
    auto zones = ts.openTable(QStringLiteral("TBLPARMX"));
    // The table must stand on the row before its record number is read, so a failed locate ends
    // the test.
    ASSERT_TRUE(zones->locate(QStringLiteral("TIPOPMX;CDGOPMX"), QVariantList{QStringLiteral("03"), QStringLiteral("01")}));
    EXPECT_FALSE(CodeLists::CodeTaken(c, QStringLiteral("03"), QStringLiteral("01"), zones->recNo()));
}

TEST(SalesMasterLists, TheBasicSalesTreeOffersItsSixListsInOrder)
{
    QStringList shown;
    // Joining text and list code lets one comparison cover the wording, the codes, the order and
    // the number of nodes.
    for (const SalesMasters::CodeListNode& n : SalesMasters::BasicSalesLists())
        shown << n.text + u'=' + n.list;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Tipo Id. Cliente=02"), QStringLiteral("Zonas de Ventas=03"),
                                  QString::fromUtf8("Títulos=05"), QStringLiteral("Motivos Dev. Cheques=10"),
                                  QStringLiteral("Listas de Precios=11"), QStringLiteral("Tipos de Clientes=12")}));
    // A text outside the tree gives an empty list code.
    EXPECT_TRUE(SalesMasters::ListOfNode(QStringLiteral("Zonas Compras")).isEmpty());
}

TEST(SalesMasterTerms, InstalmentsFallDueEveryTermFromTheFirstDate)
{
    const QDate first(2024, 3, 15);
    // The index counts from 0, so the first instalment falls on the first date itself. Later ones
    // add index x term in days, not calendar months: 30 days from March 15 is April 14, and 60
    // days is May 14.
    EXPECT_EQ(SalesMasters::InstalmentDueDate(first, 30, 0), QDate(2024, 3, 15));
    EXPECT_EQ(SalesMasters::InstalmentDueDate(first, 30, 1), QDate(2024, 4, 14));
    EXPECT_EQ(SalesMasters::InstalmentDueDate(first, 30, 2), QDate(2024, 5, 14));
    // A value never entered is refused like zero, with an error text.
    EXPECT_FALSE(SalesMasters::InstalmentDaysError(QVariant()).isEmpty());
}

} // namespace sales_masters_test
