// Customer-order lines: the consignment line an issue creates with its
// amounts and month columns, the sequence of an item in an order and its
// eleventh line refused, the return movements carried through the months,
// the order header's totals from its lines, and the order print's payment
// and dispatch texts.
#include "inventory/rules/OrderLines.h"

#include "frame/core/SilentAbort.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zav::order_lines_test {
namespace {

using namespace OrderLines;
using test::companyTables;

// Checks how customer-order lines are stored and changed, by running the rules on tables of a
// temporary store and reading the fields back. The fixture seeds accounts and two items, insert()
// adds a line inside a unit of work, and LocateConsignmentLine then makes that line current so
// that text(), num() and openings() can read it. Those helpers share the one cursor in lines, so a
// test must position it before reading or editing. The header totals use a second table opened on
// the same store, and the print texts are plain tests that need no store.
class OrderLinesTest : public ::testing::Test
{
protected:
    // The two items differ in TPCSMIN, and that flag decides where the consignment account comes
    // from: LOCAL takes 14351001 from warehouse 01, GLOBAL takes 14351099 from its group. Both
    // items belong to G1, so the two accounts must stay different or the lookups in the first test
    // could not tell the sources apart.
    OrderLinesTest()
    {
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("CTAINVC")},
                      {{"01", "14351001"}});
        ts.insertRows(QStringLiteral("TBLPARIN"), {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVC")},
                      {{"G1", "14351099"}});
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR"),
                       QStringLiteral("CDGOIVA")},
                      {{"LOCAL", false, "G1", "19"}, {"GLOBAL", true, "G1", "05"}});
    }

    static PostingContext inMonth(const QString& month)
    {
        PostingContext context;
        context.month = month;
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        return context;
    }
    // With quantity 5 the amounts are 5 x 100 = 500 gross, 10 percent of that = 50 discount, 19
    // percent of the remaining 450 = 85.5 VAT, and 5 x 60 = 300 cost. Changing a price or
    // percentage here shifts the expected values of the tests below.
    static ConsignmentIssueLine issue(const QString& item, double quantity)
    {
        ConsignmentIssueLine line;
        line.order = QStringLiteral("100001");
        line.customer = QStringLiteral("C1");
        line.item = item;
        line.warehouse = QStringLiteral("01");
        line.source = QStringLiteral("24");
        line.prefix = QStringLiteral("01");
        line.number = QStringLiteral("000007");
        line.date = QDate(2026, 3, 10);
        line.quantity = quantity;
        line.unitPrice = 100;
        line.discountPercent = 10;
        line.vatPercent = 19;
        line.costValue = quantity * 60;
        return line;
    }
    void insert(const ConsignmentIssueLine& line, const QString& month)
    {
        data::UnitOfWork::run(*ts.store(), [&] { InsertConsignmentLine(*lines, line, inMonth(month)); });
    }
    // The units columns of the current line, month by month: SANU01..12 and
    // SALDOU.
    QList<double> openings()
    {
        // Index 0 is SANU01 and index 12 is SALDOU, so the opening of month m sits at index m - 1.
        // The month is padded to two digits to match the column names: 4 gives SANU04.
        QList<double> out;
        for (int m = 1; m <= 12; ++m)
            out << lines->fieldByName(QStringLiteral("SANU%1").arg(m, 2, 10, QLatin1Char('0')))->asFloat();
        out << lines->fieldByName(QStringLiteral("SALDOU"))->asFloat();
        return out;
    }
    QString text(const char* field) { return lines->fieldByName(QString::fromLatin1(field))->asString(); }
    double num(const char* field) { return lines->fieldByName(QString::fromLatin1(field))->asFloat(); }
    void applyInEdit(const std::function<void()>& change)
    {
        // The movement functions change fields of the current record, so they need edit mode
        // before and a post after. The caller must have located the line first.
        lines->edit();
        change();
        lines->post();
    }

    test::ScriptedDialogs dialogs;
    test::TempStore ts{companyTables({"TBLPDCCB", "TBLPDCIT", "TBLINVCB", "TBLPARIN", "TBLPARWH"})};
    // Declared after ts because its initialiser opens a table of that store. Members are destroyed
    // in reverse order, so the table goes before the store it reads.
    std::unique_ptr<data::Table> lines = ts.openTable(QStringLiteral("TBLPDCIT"), QStringLiteral("PEDINUM"));
};

TEST_F(OrderLinesTest, AConsignmentLineCarriesTheIssueItsAmountsAndItsMonths)
{
    insert(issue(QStringLiteral("LOCAL"), 5), QStringLiteral("03"));
    insert(issue(QStringLiteral("GLOBAL"), 2), QStringLiteral("12"));
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    ASSERT_TRUE(LocateConsignmentLine(*lines, "100001", "LOCAL", "14351001"));
    EXPECT_EQ(num("VLR_BRUTO"), 500);
    EXPECT_EQ(num("VLR_DSCTO"), 50);
    EXPECT_EQ(num("VLR_IVA"), 85.5);
    EXPECT_EQ(text("SEQUPDC"), "0");
    // The VAT code is the item's own CDGOIVA and is not derived from the line's percentage: GLOBAL
    // is issued with the same 19 percent and stores 05.
    EXPECT_EQ(text("CDGOIVA"), "19");
    EXPECT_EQ(text("ULUSPDC"), "CONSIGNADO");
    EXPECT_EQ(text("ISATPDC"), "1");
    EXPECT_EQ(text("USERPDC"), "ANA");
    EXPECT_EQ(text("CBTEDCT"), "000007");
    EXPECT_EQ(num("CADSPDC"), 0);
    // The month of the posting context picks the columns, not the date of the line: GLOBAL is
    // dated 10 March too, yet posted in month 12 it fills MDBU12.
    EXPECT_EQ(num("MDBU03"), 5);
    EXPECT_EQ(num("MDBV03"), 300);
    // A movement of month 03 first shows in the opening of month 04, at index 3, and carries on
    // through December into SALDOU.
    EXPECT_EQ(openings(), (QList<double>{0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(num("SALDOV"), 300);

    // Costed company-wide: the group's consignment account; issued in
    // December, nothing opens after it but the balance.
    ASSERT_TRUE(LocateConsignmentLine(*lines, "100001", "GLOBAL", "14351099"));
    EXPECT_EQ(text("CDGOIVA"), "05");
    EXPECT_EQ(num("MDBU12"), 2);
    EXPECT_EQ(openings(), (QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

TEST_F(OrderLinesTest, AReturnMovesTheMonthsAfterItsOwnAndItsReversalPutsThemBack)
{
    insert(issue(QStringLiteral("LOCAL"), 5), QStringLiteral("03"));
    ASSERT_TRUE(LocateConsignmentLine(*lines, "100001", "LOCAL", "14351001"));

    applyInEdit([&] { PostReturnMovement(*lines, 2, 120, inMonth(QStringLiteral("06"))); });
    EXPECT_EQ(num("MCRU06"), 2);
    // The June opening at index 5 keeps its 5, since the return happens during June. From July on
    // it is 5 - 2 = 3, and the balance follows.
    EXPECT_EQ(openings(), (QList<double>{0, 0, 0, 5, 5, 5, 3, 3, 3, 3, 3, 3, 3}));
    // Values follow the same rule as units: June still opens at 300, and the balance drops to 300
    // - 120 = 180.
    EXPECT_EQ(num("SANV06"), 300);
    EXPECT_EQ(num("SALDOV"), 180);

    // In the closing period nothing moves.
    applyInEdit([&] { PostReturnMovement(*lines, 1, 60, inMonth(QStringLiteral("13"))); });
    EXPECT_EQ(openings(), (QList<double>{0, 0, 0, 5, 5, 5, 3, 3, 3, 3, 3, 3, 3}));

    // The reversal gets the same units, cost and month as the posting. With another month, the
    // openings between the two months would stay altered.
    applyInEdit([&] { ReverseReturnMovement(*lines, 2, 120, inMonth(QStringLiteral("06"))); });
    EXPECT_EQ(num("MCRU06"), 0);
    EXPECT_EQ(openings(), (QList<double>{0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(num("SALDOV"), 300);
}

TEST_F(OrderLinesTest, AnItemTakesTenLinesInAnOrderAndTheEleventhIsRefused)
{
    QStringList sequences;
    for (int i = 0; i < 10; ++i) {
        insert(issue(QStringLiteral("LOCAL"), 1), QStringLiteral("03"));
        // The digits come out in order only if last() lands on the line just added; reading
        // another line would repeat an earlier digit.
        lines->last();
        sequences << text("SEQUPDC");
    }
    EXPECT_EQ(sequences.join(QString()), "0123456789");
    // Another item of the same order starts again at "0".
    EXPECT_EQ(NextSequence(ts.connection(), "100001", "GLOBAL"), "0");
    // With 0 to 9 used up no digit is left, and an empty string is how NextSequence tells its
    // caller so.
    EXPECT_EQ(NextSequence(ts.connection(), "100001", "LOCAL"), QString());

    EXPECT_EQ(test::Refusal([&] { insert(issue(QStringLiteral("LOCAL"), 1), QStringLiteral("03")); }),
              QStringList{EleventhLineMessage()});
    // A refusal must leave neither a half-filled record in edit mode nor an extra row, hence the
    // count of 10 below.
    EXPECT_FALSE(lines->isEditing());
    QSqlQuery count = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT"), {});
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 10);

    // The line's name is unique: a second "0" of the item is refused by the
    // table itself.
    EXPECT_ANY_THROW(ts.insertRows(
        QStringLiteral("TBLPDCIT"),
        {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOCLI"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC")},
        {{"100001", "C1", "LOCAL", "0"}}));
}

TEST_F(OrderLinesTest, TheOrderTotalsComeFromItsLinesWithTheDiscountRecomputed)
{
    ts.insertRows(QStringLiteral("TBLPDCCB"), {QStringLiteral("NUMEPDC"), QStringLiteral("VLR_BRUTO")},
                  {{"100001", 1.0}, {"100002", 7.0}});
    // The stored discount of the second line is stale: the header takes
    // quantity x price x percentage instead.
    ts.insertRows(QStringLiteral("TBLPDCIT"),
                  {QStringLiteral("NUMEPDC"), QStringLiteral("CDGOINV"), QStringLiteral("SEQUPDC"),
                   QStringLiteral("CAPDPDC"), QStringLiteral("VUNIPDC"), QStringLiteral("PODSPDC"),
                   QStringLiteral("VLR_BRUTO"), QStringLiteral("VLR_IVA"), QStringLiteral("VLR_DSCTO")},
                  {{"100001", "A", "0", 5.0, 100.0, 10.0, 500.0, 85.5, 50.0},
                   {"100001", "B", "0", 2.0, 250.0, 20.0, 500.0, 76.0, 1.0},
                   {"100002", "A", "0", 1.0, 999.0, 0.0, 999.0, 0.0, 0.0}});
    auto headers = ts.openTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"));
    data::UnitOfWork::run(*ts.store(), [&] { RefreshOrderTotals(*headers, QStringLiteral("100001"), inMonth("03")); });
    ASSERT_TRUE(headers->findKey({QStringLiteral("100001")}));
    // The gross is 500 + 500 from the stored columns, and it replaces the old 1.0; adding to it
    // would give 1001. VAT is summed the same way, 85.5 + 76 = 161.5.
    EXPECT_EQ(headers->fieldByName(QStringLiteral("VLR_BRUTO"))->asFloat(), 1000);
    EXPECT_EQ(headers->fieldByName(QStringLiteral("VLR_IVA"))->asFloat(), 161.5);
    // 5 x 100 at 10 percent is 50 and 2 x 250 at 20 percent is 100, together 150. Summing the
    // stored discounts would give 51.
    EXPECT_EQ(headers->fieldByName(QStringLiteral("VLR_DSCTO"))->asFloat(), 150);
    ASSERT_TRUE(headers->findKey({QStringLiteral("100002")}));
    // The line of this order holds 999, so a refresh that ignored the order number would show here
    // as a changed gross.
    EXPECT_EQ(headers->fieldByName(QStringLiteral("VLR_BRUTO"))->asFloat(), 7) << "another order is left alone";
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST(OrderPrintTexts, PaymentConditionsByTheCreditLinesKind)
{
    // The kind is accepted without its leading zero, as "3" shows, while an empty or unlisted kind
    // falls back to one fixed text. The cash text of kind 01 leaves out the 30 days.
    const struct
    {
        const char* kind;
        const char* expected;
    } cases[] = {
        {"01", "CONTADO EN CAJA GENERAL"},
        {"02", "CREDITO RESPALDADO CON CAJA GENERAL CON PLAZO MAXIMO DE 30 DIAS"},
        {"3", "CREDITO EN CUOTAS CON PLAZO MAXIMO DE 30 DIAS"},
        {"", "SIN DEFINIR CONDICIONES DE PAGO"},
        {"04", "SIN DEFINIR CONDICIONES DE PAGO"},
    };
    // The name is passed with trailing blanks. They must be trimmed, or the text of kind 02 would
    // have a gap before CON.
    for (const auto& c : cases)
        EXPECT_EQ(PaymentConditionsText(QString::fromLatin1(c.kind), QStringLiteral("CAJA GENERAL   "), 30),
                  QString::fromLatin1(c.expected))
            << c.kind;
}

TEST(OrderPrintTexts, DispatchConditionsJoinTheirFragmentsWithSingleBlanks)
{
    // Delivery picks the opening words, and dispatch the local or out-of-town part after them.
    // Insurance 0 begins with "y", so it reads on from the freight fragment before it, and the
    // order of the fragments matters.
    const struct
    {
        const char* delivery;
        const char* dispatch;
        const char* freight;
        const char* insurance;
        const char* expected;
    } cases[] = {
        // Picked up by the customer: no freight or insurance fragment.
        {"0", "1", "2", "3", "El Cliente recoge fuera de la ciudad"},
        {"1", "0", "2", "3", "Despachar al cliente localmente fletes Pre-pagado a su cuenta seguros bajo su riesgo"},
        {"1", "1", "0", "0",
         "Despachar al cliente fuera de la ciudad fletes COD Transp. y seguros por cuenta del "
         "cliente"},
        // A value outside a list adds nothing, and leaves no double blank.
        {"1", "7", "", "1", "Despachar al cliente a nuestro riesgo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DispatchConditionsText(QString::fromLatin1(c.delivery), QString::fromLatin1(c.dispatch),
                                         QString::fromLatin1(c.freight), QString::fromLatin1(c.insurance)),
                  QString::fromLatin1(c.expected))
            << c.delivery << c.dispatch << c.freight << c.insurance;
}

} // namespace
} // namespace zav::order_lines_test
