// Customer orders: the line values month by month and in a VAT-exempt zone,
// the units on order of the dispatch year, a line edited and deleted that
// leaves the stock and the weight as before, sequences and the eleventh line,
// the numbering and its release, and the merge of two orders of a customer.
#include "sales/rules/CustomerOrder.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "inventory/rules/OrderLines.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include <gtest/gtest.h>

namespace zav::customer_order_test {
namespace {

using namespace CustomerOrder;
using test::companyTables;

// The fixture holds two items, two zones and one row of counters, with figures small enough to
// follow by hand. Changes go through unit() and results are read back with plain queries, so the
// tests see what was stored and not what a rule returned.
class CustomerOrderTest : public ::testing::Test
{
protected:
    CustomerOrderTest()
    {
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS")}, {{"01"}});
        // Zone 02 has EXCIVA set, so its orders carry no VAT; zone 01 is the ordinary one.
        ts.insertRows(QStringLiteral("TBLPARMX"),
                      {QStringLiteral("TIPOPMX"), QStringLiteral("CDGOPMX"), QStringLiteral("EXCIVA")},
                      {{"03", "01", false}, {"03", "02", true}});
        // PSOKMIN is the weight of one unit: 2.5 for A and 1 for B. The weights expected below are
        // quantities times these. Only A has a bar code.
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("PSOKMIN"), QStringLiteral("CDGOIVA"),
                       QStringLiteral("PLUPMIN")},
                      {{"A", 2.5, "01", "7701234"}, {"B", 1.0, "01", ""}});
        // A starts with 4 units in March that belong to no order of these tests. They have to
        // survive every edit and delete, which a recount from the orders alone would not give.
        ts.insertRows(QStringLiteral("TBLINVHB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("PEDIDO03")},
                      {{"A", "01", 4.0}, {"B", "01", 0.0}});
        // The counters hold the last number given, so the next ones are 14 in the first series and
        // 5 in the seventh.
        ts.insertRows(QStringLiteral("TBLFTEHI"),
                      {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1"),
                       QStringLiteral("ULTFTE7")},
                      {{"21", 13, 13.0, 4.0}});
    }

    // The year 2026 is what an order's dispatch date is held against: units of an order dispatched
    // in another year do not go on order.
    static PostingContext inMonth(const QString& month)
    {
        PostingContext context;
        context.month = month;
        context.year = QStringLiteral("2026");
        context.user = QStringLiteral("ANA");
        return context;
    }
    // Price 1000, discount 10 % and VAT 16 %. Ten units make 10000 gross, 1000 discount and 16 %
    // of the remaining 9000, which is 1440.
    static LineInput line(const QString& item, double quantity)
    {
        return LineInput{item, QStringLiteral("01"), quantity, 1000, 10, 16};
    }
    QVariantMap header(const QString& zone = QStringLiteral("01"), const QDate& dispatch = QDate(2026, 3, 20))
    {
        return {{QStringLiteral("CDGOCLI"), QStringLiteral("C1")},
                {QStringLiteral("FECHPDC"), QDate(2026, 3, 1)},
                {QStringLiteral("FLLEPDC"), dispatch},
                {QStringLiteral("ZONAPDC"), zone},
                {QStringLiteral("CDGORPV"), QStringLiteral("01")},
                {QStringLiteral("CDGOLIN"), QStringLiteral("01")}};
    }
    // The block runs inside one unit of work, so a refusal thrown from it leaves nothing behind.
    // The tests that compare stored figures after a refusal depend on this.
    template <typename Block> void unit(Block&& block)
    {
        data::UnitOfWork::run(*ts.store(), [&] { block(*connection()); });
    }
    data::Connection* connection() { return lines->connection(); }
    // The text typed decides the number: empty takes the next of the first series, one digit the
    // next of that series, and a longer text is the number itself. Left empty, values stands for
    // the default header, so an order with no header values cannot be made through here.
    QString create(const QString& typed, const LineInput& first, const QString& month = QStringLiteral("03"),
                   const QVariantMap& values = {})
    {
        QString number;
        unit([&](data::Connection& c) {
            number = CreateOrder(c, values.isEmpty() ? header() : values, typed, 1, first, inMonth(month));
        });
        return number;
    }
    // Returns the first field of the first row, with binds going to :p0, :p1 and so on. With no
    // row the result is an invalid QVariant, which reads as 0, so a comparison with 0 does not
    // prove that the row exists.
    QVariant value(const QString& sql, const QVariantList& binds = {})
    {
        data::Query q(connection());
        q.setSql(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bind(QStringLiteral("p%1").arg(i), binds[i]);
        q.open();
        const QVariant v = q.eof() ? QVariant() : q.field(0)->value();
        q.close();
        return v;
    }
    double headerNumber(const QString& order, const QString& column)
    {
        return value(QStringLiteral("SELECT %1 FROM TBLPDCCB WHERE NUMEPDC = :p0").arg(column), {order}).toDouble();
    }
    // The month is padded to two digits to name PEDIDO01 to PEDIDO12. The list starts with
    // January, so March is its third figure. A month never written reads as 0.
    QList<double> onOrder(const QString& item)
    {
        QList<double> out;
        for (int m = 1; m <= 12; ++m)
            out << value(QStringLiteral("SELECT PEDIDO%1 FROM TBLINVHB WHERE CDGOINV = :p0")
                             .arg(m, 2, 10, QLatin1Char('0')),
                         {item})
                       .toDouble();
        return out;
    }
    double counter(const char* column)
    {
        return value(QStringLiteral("SELECT %1 FROM TBLFTEHI WHERE CDGOFTE = '21'").arg(QLatin1String(column)))
            .toDouble();
    }
    // Statements run directly on the store need this physical name, while those sent through
    // data::Query use the table's own name.
    QString physical(const QString& table) { return ts.store()->schema(table)->physical; }
    int count(const QString& table)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    test::ScriptedDialogs dialogs;
    test::TempStore ts{companyTables({"TBLPDCCB", "TBLPDCIT", "TBLINVCB", "TBLINVHB", "TBLPARWH", "TBLPARMX",
                                      "TBLFTEHI", "TBLFACCB", "TBLREMCB"})};
    // Declared after ts and therefore destroyed before it, so the table is gone before its store.
    // connection() borrows the connection from this table.
    std::unique_ptr<data::Table> lines = ts.openTable(QStringLiteral("TBLPDCIT"));
};

TEST_F(CustomerOrderTest, ALineIsValuedAndItsPendingUnitsRunFromItsMonth)
{
    struct Case
    {
        const char* month;
        const char* zone;
        double vat;
        const char* movementColumn;
        QList<double> openings; // SANU02, SANU06, SANU12, SALDOU
    };
    // The units enter in the month of the context, and each later month opens with them. Entered
    // in March, they are missing in SANU02 and present from SANU06 on. Entered in December, no
    // later month of the year is left, so just the closing SALDOU carries them.
    const QList<Case> cases{
        {"03", "01", 1440, "MDBU03", {0, 10, 10, 10}},
        {"12", "01", 1440, "MDBU12", {0, 0, 0, 10}},
        // The closing period has no columns of its own: December's take it.
        {"13", "01", 1440, "MDBU12", {0, 0, 0, 10}},
        {"03", "02", 0, "MDBU03", {0, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + " zone " + c.zone);
        // Each case makes an order of its own with a single line, so selecting by order number is
        // enough to find that line.
        const QString order = create(QString(), line(QStringLiteral("B"), 10), QString::fromLatin1(c.month),
                                     header(QString::fromLatin1(c.zone)));
        const auto col = [&](const QString& column) {
            return value(QStringLiteral("SELECT %1 FROM TBLPDCIT WHERE NUMEPDC = :p0").arg(column), {order}).toDouble();
        };
        EXPECT_EQ(col(QStringLiteral("VLR_BRUTO")), 10000);
        EXPECT_EQ(col(QStringLiteral("VLR_DSCTO")), 1000);
        EXPECT_EQ(col(QStringLiteral("VLR_IVA")), c.vat);
        EXPECT_EQ(col(QString::fromLatin1(c.movementColumn)), 10);
        // SALDOV is gross less discount plus VAT: 9000 + 1440 = 10440, or 9000 in the exempt zone.
        EXPECT_EQ(col(QStringLiteral("SALDOV")), 9000 + c.vat);
        EXPECT_EQ((QList<double>{col(QStringLiteral("SANU02")), col(QStringLiteral("SANU06")),
                                 col(QStringLiteral("SANU12")), col(QStringLiteral("SALDOU"))}),
                  c.openings);
        EXPECT_EQ(headerNumber(order, QStringLiteral("VLR_BRUTO")), 10000);
        EXPECT_EQ(headerNumber(order, QStringLiteral("VLR_IVA")), c.vat);
        EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), 10);
        // The figures for display are worked out without the store, with the exemption passed as a
        // flag and two decimals. They must agree with the stored ones.
        const LineValues shown = ValuesOf(10, 1000, 10, 16, QString::fromLatin1(c.zone) == "02", 2);
        EXPECT_EQ(shown.net, 9000 + c.vat);
    }
}

// An order's amounts are stored to the cent, each line's as an invoice
// line of the same figures takes them (gross, its discount, the VAT of the
// rest, each rounded), the header's the sum of its lines', and what the
// window shows is what is stored.
TEST_F(CustomerOrderTest, AnOrdersAmountsAreStoredToTheCentAsAnInvoiceLineTakesThem)
{
    // Each of these products runs past the cent. Seven at 142.857 make 999.999, stored as 1000.00;
    // the discount of 12.5 % is then 125.00, and 19 % of the 875.00 left is 166.25.
    const struct
    {
        double quantity, price, discount;
    } lines[] = {{1, 599.985, 0}, {3, 333.335, 7.5}, {7, 142.857, 12.5}};
    QString order;
    double vat = 0;
    for (const auto& l : lines) {
        const LineInput in{QStringLiteral("B"), QStringLiteral("01"), l.quantity, l.price, l.discount, 19};
        // The line made together with the order has sequence 0. Later lines get theirs from
        // SaveNewLine, and as all are of item B the sequence is needed to tell them apart.
        QString sequence = QStringLiteral("0");
        if (order.isEmpty())
            order = create(QString(), in);
        else
            unit([&](data::Connection& c) { sequence = SaveNewLine(c, order, in, inMonth("03")); });
        // The expected figures come from the shared line arithmetic and not from constants, so
        // this test ties the order to that arithmetic and would not notice a change made to both.
        const OrderLines::LineAmounts invoiced = OrderLines::AmountsOf(l.quantity, l.price, l.discount, 19, 2);
        for (const auto& [column, expected] : std::vector<std::pair<const char*, double>>{
                 {"VLR_BRUTO", invoiced.gross}, {"VLR_DSCTO", invoiced.discount}, {"VLR_IVA", invoiced.vat}}) {
            SCOPED_TRACE(column);
            EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM TBLPDCIT WHERE NUMEPDC = :p0 AND SEQUPDC = :p1")
                                .arg(QLatin1String(column)),
                            {order, sequence})
                          .toDouble(),
                      expected);
        }
        const LineValues shown = ValuesOf(l.quantity, l.price, l.discount, 19, false, 2);
        EXPECT_EQ(shown.vat, invoiced.vat);
        vat += invoiced.vat;
    }
    // The header must be the sum of VAT amounts already rounded per line. The last rounding just
    // removes the residue of adding doubles.
    EXPECT_EQ(headerNumber(order, QStringLiteral("VLR_IVA")), RoundToDecimals(vat, 2));
}

TEST_F(CustomerOrderTest, UnitsOnOrderFollowTheDispatchYearAndAnEditAndDeleteLeaveThemAsBefore)
{
    // Dispatched in another year: nothing on order.
    create(QString(), line(QStringLiteral("A"), 5), QStringLiteral("03"), header("01", QDate(2027, 3, 5)));
    // Just the 4 units of the fixture: the order dispatched in 2027 added none.
    const QList<double> before{0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(onOrder(QStringLiteral("A")), before);

    // The order starts with a line of B, so it stays in being when the line of A is deleted, and
    // its own weight and gross can be compared afterwards.
    const QString order = create(QString(), line(QStringLiteral("B"), 1));
    const QList<double> untouched = onOrder(QStringLiteral("A"));
    const double weight = headerNumber(order, QStringLiteral("PESO"));
    QString seq;
    unit([&](data::Connection& c) { seq = SaveNewLine(c, order, line(QStringLiteral("A"), 10), inMonth("03")); });
    // The 10 units count from March, the dispatch month, to December. March goes from 4 to 14, and
    // the months after it from 0 to 10.
    EXPECT_EQ(onOrder(QStringLiteral("A")), (QList<double>{0, 0, 14, 10, 10, 10, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), weight + 25);

    // The edit is made in May, but the units on order still change from March: the 10 are replaced
    // by 12, so March holds 4 + 12 = 16. The weight follows in the same way, 12 x 2.5 = 30 on top
    // of the line of B.
    unit([&](data::Connection& c) { SaveEditedLine(c, order, "A", seq, line(QStringLiteral("A"), 12), inMonth("05")); });
    EXPECT_EQ(onOrder(QStringLiteral("A")), (QList<double>{0, 0, 16, 12, 12, 12, 12, 12, 12, 12, 12, 12}));
    EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), weight + 30);
    EXPECT_EQ(headerNumber(order, QStringLiteral("VLR_BRUTO")), 13000);
    // The line's own balances do keep to the month of the edit. May still opens with the 10
    // ordered in March, and the 2 added in May show in the closing balance of 12.
    EXPECT_EQ(value("SELECT SALDOU FROM TBLPDCIT WHERE NUMEPDC = :p0 AND CDGOINV = 'A'", {order}).toDouble(), 12);
    EXPECT_EQ(value("SELECT SANU05 FROM TBLPDCIT WHERE NUMEPDC = :p0 AND CDGOINV = 'A'", {order}).toDouble(), 10);

    // Deleting in May must take back what was entered in March and what was added in May. The
    // months before the edit would keep units if only the current month were undone.
    unit([&](data::Connection& c) { DeleteLine(c, order, "A", seq, inMonth("05")); });
    EXPECT_EQ(onOrder(QStringLiteral("A")), untouched);
    EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), weight);
    EXPECT_EQ(headerNumber(order, QStringLiteral("VLR_BRUTO")), 1000);
}

TEST_F(CustomerOrderTest, ADispatchedLineKeepsItsQuantityAndAnOrderWithoutDispatchDateTakesItsOwn)
{
    // No dispatch date: the order's date stands for it, so March on.
    const QString order = create(QString(), line(QStringLiteral("A"), 3), QStringLiteral("03"),
                                 header(QStringLiteral("01"), QDate()));
    EXPECT_EQ(value("SELECT FLLEPDC FROM TBLPDCCB WHERE NUMEPDC = :p0", {order}).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(onOrder(QStringLiteral("A")), (QList<double>{0, 0, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3}));

    // Two of the three units are marked as dispatched directly in the table, which sets up the
    // state without any dispatch document.
    ts.store()->execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLPDCIT")) +
                            QStringLiteral(" SET CADSPDC = 2 WHERE NUMEPDC = ?"),
                        {order});
    struct Case
    {
        const char* what;
        std::function<void(data::Connection&)> call;
        QString message;
    };
    // With 2 units dispatched the line can be neither deleted nor lowered to 1. The last two cases
    // do not depend on the dispatch: a quantity of 0 and an item that does not exist are refused
    // for a new line.
    const QList<Case> cases{
        {"delete", [&](data::Connection& c) { DeleteLine(c, order, "A", "0", inMonth("03")); },
         DispatchedLineMessage()},
        {"below dispatched",
         [&](data::Connection& c) { SaveEditedLine(c, order, "A", "0", line("A", 1), inMonth("03")); },
         QStringLiteral("La Cantidad pedida no puede ser menor que la cantidad despachada")},
        {"no quantity", [&](data::Connection& c) { SaveNewLine(c, order, line("A", 0), inMonth("03")); },
         QStringLiteral("Cantidad Pedida debe ser mayor a cero")},
        {"unknown item", [&](data::Connection& c) { SaveNewLine(c, order, line("Z", 1), inMonth("03")); },
         QStringLiteral("Artículo Inexistente")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::Refusal([&] { unit([&](data::Connection& conn) { c.call(conn); }); }),
                  QStringList{c.message});
    }
    // After the four refusals there is still one line of 3 units: March holds 4 + 3 = 7 and the
    // weight is 3 x 2.5 = 7.5.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {order}).toInt(), 1);
    EXPECT_EQ(onOrder(QStringLiteral("A")), (QList<double>{0, 0, 7, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), 7.5);
}

TEST_F(CustomerOrderTest, SequencesOfOneItemStopAtTheTenthLine)
{
    // A bar code stands for its item, stored under the item's code.
    ASSERT_EQ(ItemCodeOf(*connection(), QStringLiteral("7701234")), "A");
    const QString order = create(QString(), line(QStringLiteral("A"), 1));
    QStringList sequences{QStringLiteral("0")};
    // Nine more lines of A fill the sequences 1 to 9. A sequence runs per item within the order
    // and has ten values, 0 to 9, which is why the eleventh line has nowhere to go.
    for (int i = 1; i < 10; ++i)
        unit([&](data::Connection& c) { sequences << SaveNewLine(c, order, line("A", 1), inMonth("03")); });
    EXPECT_EQ(sequences.first(), "0");
    EXPECT_EQ(sequences.at(1), "1");
    EXPECT_EQ(sequences.last(), "9");
    const QStringList refusal =
        test::Refusal([&] { unit([&](data::Connection& c) { SaveNewLine(c, order, line("A", 1), inMonth("03")); }); });
    EXPECT_EQ(refusal, QStringList{OrderLines::EleventhLineMessage()});
    // The refused line must not leave a trace in the header either: ten lines of one unit weigh 10
    // x 2.5 = 25.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {order}).toInt(), 10);
    EXPECT_EQ(headerNumber(order, QStringLiteral("PESO")), 25);
}

TEST_F(CustomerOrderTest, NumbersComeFromTheTypedSeriesOrStayFixedAndTheLastOneIsGivenBack)
{
    // The digit 7 names the series. Its counter goes from 4 to 5, and the number is the series
    // digit followed by the counter in five places.
    EXPECT_EQ(create(QStringLiteral("7"), line("B", 1)), "700005");
    EXPECT_EQ(counter("ULTFTE7"), 5);
    // Three digits are a number of their own, padded to six places. No counter moves, and asking
    // for the same number again is refused because the order exists.
    EXPECT_EQ(create(QStringLiteral("123"), line("B", 1)), "000123");
    EXPECT_EQ(counter("ULTFTE7"), 5);
    EXPECT_EQ(counter("ULTFTE1"), 13);
    EXPECT_EQ(test::Refusal([&] { create(QStringLiteral("123"), line("B", 1)); }), QStringList{PreexistingMessage()});

    const QString older = create(QString(), line("B", 1));
    const QString last = create(QString(), line("B", 1));
    EXPECT_EQ(older, "100014");
    EXPECT_EQ(last, "100015");
    // 100014 is not the last number given, so deleting it leaves the counter at 15; lowering it
    // would hand out 100015 a second time.
    unit([&](data::Connection& c) { DeleteOrder(c, older, inMonth("03")); });
    EXPECT_EQ(counter("ULTFTE1"), 15);
    // 100015 is the last one, so the counter goes back by one to 14. It does not go on to 13,
    // although 100014 has been deleted as well.
    unit([&](data::Connection& c) { DeleteOrder(c, last, inMonth("03")); });
    EXPECT_EQ(counter("ULTFTE1"), 14);
    EXPECT_TRUE(OrderNumberIsFree(*connection(), last));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {last}).toInt(), 0);

    // No counter row: the service's refusal, and no order stored.
    ts.store()->execute(QStringLiteral("DELETE FROM ") + physical(QStringLiteral("TBLFTEHI")));
    // The headers are counted before the attempt, because the orders typed earlier in this test
    // are still stored.
    const int headers = count(QStringLiteral("TBLPDCCB"));
    EXPECT_FALSE(test::Refusal([&] { create(QString(), line("B", 1)); }).isEmpty());
    EXPECT_EQ(count(QStringLiteral("TBLPDCCB")), headers);
    // A missing counter must not be taken for a counter at zero, which would store an order under
    // a number made of zeros.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = '000000' OR NUMEPDC = '0'").toInt(), 0);
}

TEST_F(CustomerOrderTest, MergingMovesEveryLineRenumbersACollisionAndRecomputesTheTarget)
{
    // Both orders have a line of A with sequence 0, so the two collide when merged. The line of B
    // meets no other and is there to show that lines without a collision move too.
    const QString target = create(QStringLiteral("100002"), line("A", 2));
    const QString source = create(QStringLiteral("100003"), line("A", 4));
    unit([&](data::Connection& c) { SaveNewLine(c, source, line("B", 1), inMonth("03")); });

    unit([&](data::Connection& c) { MergeOrder(c, target, source, inMonth("03")); });
    EXPECT_TRUE(OrderNumberIsFree(*connection(), source));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {source}).toInt(), 0);
    // The target keeps its own line of A under sequence 0, and the line that came in takes the
    // next free one, 1, with its 4 units unchanged.
    EXPECT_EQ(value("SELECT CAPDPDC FROM TBLPDCIT WHERE NUMEPDC = :p0 AND CDGOINV = 'A' AND SEQUPDC = '1'", {target})
                  .toDouble(),
              4);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {target}).toInt(), 3);
    // The target ends with 2 + 4 units of A and 1 of B. That makes 7000 gross, 700 discount, 16 %
    // of 6300 = 1008 VAT, and a weight of 6 x 2.5 + 1 = 16.
    EXPECT_EQ(headerNumber(target, QStringLiteral("VLR_BRUTO")), 7000);
    EXPECT_EQ(headerNumber(target, QStringLiteral("VLR_DSCTO")), 700);
    EXPECT_EQ(headerNumber(target, QStringLiteral("VLR_IVA")), 1008);
    EXPECT_EQ(headerNumber(target, QStringLiteral("PESO")), 16);
}

TEST_F(CustomerOrderTest, MergeRefusalsAndAFailureMidwayLeaveBothOrdersAsTheyWere)
{
    const QString target = create(QStringLiteral("100002"), line("A", 2));
    const QString remitted = create(QStringLiteral("100004"), line("A", 1));
    const QString invoiced = create(QStringLiteral("100005"), line("A", 1));
    const QString other = create(QStringLiteral("100006"), line("A", 1));
    // A row in TBLREMCB or TBLFACCB that names the order in PEDIPDC is enough to make it unfit for
    // merging.
    ts.insertRows(QStringLiteral("TBLREMCB"), {QStringLiteral("PEDIPDC")}, {{remitted}});
    ts.insertRows(QStringLiteral("TBLFACCB"), {QStringLiteral("PEDIPDC")}, {{invoiced}});
    // The four refused sources are the target itself, an order with a remission, an invoiced order
    // and one that does not exist. MergeRefusal gives the reason beforehand, and MergeOrder must
    // refuse by itself too, so a caller who did not ask first is stopped as well.
    for (const QString& refused : {target, remitted, invoiced, QStringLiteral("100009")}) {
        SCOPED_TRACE(refused.toStdString());
        EXPECT_FALSE(MergeRefusal(*connection(), target, refused).isEmpty());
        EXPECT_FALSE(test::Refusal([&] {
                         unit([&](data::Connection& c) { MergeOrder(c, target, refused, inMonth("03")); });
                     }).isEmpty());
    }
    EXPECT_FALSE(OrderNumberIsFree(*connection(), remitted));

    // The target holds ten lines of B: the other order's line of A moves
    // first, then its line of B finds no sequence left and the whole merge
    // of that order is undone.
    unit([&](data::Connection& c) {
        // Ten lines of B use up the sequences 0 to 9 of that item in the target. Its line of A
        // does not count against them.
        for (int i = 0; i < 10; ++i)
            SaveNewLine(c, target, line("B", 1), inMonth("03"));
        SaveNewLine(c, other, line("B", 1), inMonth("03"));
    });
    const double gross = headerNumber(target, QStringLiteral("VLR_BRUTO"));
    const QStringList refusal =
        test::Refusal([&] { unit([&](data::Connection& c) { MergeOrder(c, target, other, inMonth("03")); }); });
    ASSERT_EQ(refusal.size(), 1);
    // The text is compared by its ending, because the merge's refusal may begin with words of its
    // own before the message about the line.
    EXPECT_TRUE(refusal.first().endsWith(OrderLines::EleventhLineMessage()));
    // The other order has both of its lines again, and the target its 11, one of A and ten of B.
    // The line of A that had already moved is back, so neither order is left half merged.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {other}).toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :p0", {target}).toInt(), 11);
    EXPECT_FALSE(OrderNumberIsFree(*connection(), other));
    EXPECT_EQ(headerNumber(target, QStringLiteral("VLR_BRUTO")), gross);
}

} // namespace
} // namespace zav::customer_order_test
