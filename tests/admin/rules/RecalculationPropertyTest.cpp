// The balance recalculation against live posting, on both engines: a seeded
// random year of documents of every kind posted through the rules objects
// the windows and batches use (saves, deletes, annulments, returns, over
// several months), every history, open-document, order and counter table
// kept as the live posting left it; then the whole-year recalculation and
// each month's alone must leave every cell as it was, a second run must
// change nothing, and a run after a few cells were damaged by hand must put
// them right. ZAV_RECALC_SEEDS gives more seeds for a longer run.
#include "admin/rules/EveryDocumentYear.h"

#include "admin/rules/BalanceRecalculation.h"

#include <gtest/gtest.h>

namespace recalculation_property_test {

using namespace zav;
using namespace zav::test::every_document_year;

class RecalculationProperty : public EveryDocumentYear
{
protected:
    RecalculationOutcome recalculate(int choice)
    {
        RecalculationRun run;
        run.year = &ts->connection();
        run.userName = QStringLiteral("ANA");
        run.workFolder = ts->store()->folder();
        run.sessionYear = kYear;
        run.firstMonth = 1;
        run.choice = choice;
        run.valueDecimals = 2;
        run.quantityDecimals = 2;
        run.sessionPeriodStart = QDate(kYear, 3, 1);
        return RunBalanceRecalculation(run);
    }

    // Runs the choice and compares every cell with the live year; false
    // when something differs (each difference reported).
    bool runAndCompare(int choice, const Snapshot& live, const std::string& what)
    {
        const RecalculationOutcome outcome = recalculate(choice);
        EXPECT_TRUE(outcome.done) << what << ": " << outcome.message.toStdString();
        EXPECT_TRUE(outcome.messages.isEmpty()) << what << ": " << outcome.messages.join('|').toStdString();
        return expectSame(live, snapshot(), what);
    }
};

TEST_P(RecalculationProperty, EveryRunGivesTheLiveFiguresBackAndOneRunMendsDamage)
{
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        fresh();
        postYear(seed);
        const Snapshot live = snapshot();
        if (!runAndCompare(kRecalcWholeYear, live, "año completo"))
            continue;
        bool same = true;
        for (int period = 1; period <= kClosingMonth && same; ++period)
            same = runAndCompare(period, live, "periodo " + std::to_string(period));
        if (!same)
            continue;
        // Nothing is left to change.
        if (!runAndCompare(kRecalcWholeYear, live, "segundo año completo"))
            continue;
        // Damage as a past run left it, and by hand; one run puts it right.
        damage(seed);
        EXPECT_FALSE(sameSnapshots(live, snapshot())) << "the damage changed nothing";
        runAndCompare(kRecalcWholeYear, live, "año completo tras el daño");
    }
}

// A December of purchases as the clerk types it, for supplier S1 (who has
// tax withheld at source): an order of 100 units of L1; a receipt typed by
// hand, which makes its own order, accounted; 70 of the order's units
// received with its discount, accounted; 30 of them returned to the
// supplier; an order in dollars liquidated as an import. The December run
// and the whole year's leave every figure as the documents posted it, a
// second run changes nothing, and the open values a past run doubled and
// the pending order it zeroed are put right by one run.
TEST_P(RecalculationProperty, ADecemberOfPurchasesKeepsEveryFigureAndOneRunMendsAPastRun)
{
    constexpr int kDecember = 12;
    fresh();
    rng.seed(20240);
    gParams.Month = mm(1);
    openYear();
    gParams.Month = mm(kDecember);
    const QString supplier = QStringLiteral("S1");
    const QString order = purchaseOrder(kDecember, supplier, false, {{"L1", "01", 100, 500, 10}});

    const Document direct = newHeader(QStringLiteral("entrada"), QStringLiteral("EA"), QDate(kYear, 12, 3), supplier);
    receiveByHand(direct, {receiptLineOf(direct, QStringLiteral("L1"), QStringLiteral("01"), 20, 9600)});
    const QString automatic = headerOf(direct)->fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed();
    ASSERT_FALSE(automatic.isEmpty());
    accountReceipt(direct, automatic);

    const Document received =
        newHeader(QStringLiteral("entrada"), QStringLiteral("EA"), QDate(kYear, 12, 10), supplier, order);
    receiveFromOrder(received, order, [](double) { return 70.0; });
    accountReceipt(received, order);

    const Document back =
        newHeader(QStringLiteral("devolucion"), QStringLiteral("DP"), QDate(kYear, 12, 15), supplier, order);
    QList<SupplierReturns::ChosenLine> chosen;
    for (const SupplierReturns::ReturnableLine& r : SupplierReturns::ReturnableLines(ts->connection(), order))
        chosen << SupplierReturns::ChosenLine{r, 30};
    ASSERT_EQ(chosen.size(), 1);
    returnToSupplier(back, order, supplier, chosen);

    const QString imported = purchaseOrder(kDecember, supplier, true, {{"L1", "01", 10, 12.5, 0}});
    liquidateImport(kDecember, supplier, imported, true, [](double open) { return open; });
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    // The December holds the figures a faulty run changed: the supplier's
    // open values, the order's units pending (30 left of the 100, and the 30
    // returned on order again), the automatic order's nothing pending, the
    // return's other credits, the supplier's December purchases.
    const Snapshot live = snapshot();
    auto cell = [&](const char* table, const QString& key, const char* column) {
        const TableRows& rows = live.at(QString::fromLatin1(table));
        const auto row = rows.find(key);
        return row == rows.end() ? QStringLiteral("sin fila") : row->second.at(QString::fromLatin1(column));
    };
    EXPECT_EQ(cell("TBLOCPIT", order + QStringLiteral("|L1|1"), "SALDOU"), QStringLiteral("60.0000"));
    EXPECT_EQ(cell("TBLOCPIT", automatic + QStringLiteral("|L1|0"), "SALDOU"), QStringLiteral("0.0000"));
    EXPECT_NE(cell("TBLKONDC", QStringLiteral("DP|12|") + back.number, "OTCRDCT"), QStringLiteral("0.0000"));
    EXPECT_NE(cell("TBLPRVHI", kSuppliers + QStringLiteral("|S1"), "CMP12"), QStringLiteral("0.0000"));
    int openValues = 0;
    for (const auto& [key, row] : live.at(QStringLiteral("TBLPRVFC")))
        openValues += key.startsWith(QStringLiteral("S1|")) && row.at(QStringLiteral("VALOMFP")) != QStringLiteral("0.0000");
    EXPECT_GE(openValues, 3);

    for (const auto& [choice, what] : std::vector<std::pair<int, std::string>>{
             {kDecember, "diciembre"}, {kRecalcWholeYear, "año completo"}, {kDecember, "diciembre otra vez"}})
        runAndCompare(choice, live, what);
    for (const auto& [choice, what] : std::vector<std::pair<int, std::string>>{
             {kDecember, "diciembre tras un recálculo errado"}, {kRecalcWholeYear, "año tras un recálculo errado"}}) {
        ts->store()->executeUpdate(QStringLiteral("UPDATE TBLPRVFC SET VALOMFP = 2 * VALOMFP"));
        ts->store()->executeUpdate(QStringLiteral("UPDATE TBLOCPIT SET SALDOU = 0, SALDOV = 0 WHERE NUMEOCP = ?"),
                                   {order});
        EXPECT_FALSE(sameSnapshots(live, snapshot())) << what;
        runAndCompare(choice, live, what);
    }
}

// A customer order's line served in parts: 5 of its 8 units remitted, one
// more remitted, and the last 2 invoiced with the order billed whole. The
// line is served from each document in turn, and the month's run and the
// year's leave every figure as the documents posted it.
TEST_P(RecalculationProperty, APartlyRemittedOrderLineIsRemittedAndInvoicedAgain)
{
    constexpr int kMonth = 3;
    fresh();
    rng.seed(20241);
    gParams.Month = mm(1);
    openYear();
    gParams.Month = mm(kMonth);
    const PostingContext context = contextFor(kMonth);
    const QDate day(kYear, kMonth, 12);
    QString order;
    data::UnitOfWork::run(*ts->store(), [&] {
        CustomerOrder::LineInput l;
        l.item = QStringLiteral("L1");
        l.warehouse = QStringLiteral("01");
        l.quantity = 8;
        l.unitPrice = 500;
        l.vatPercent = 19;
        order = CustomerOrder::CreateOrder(ts->connection(),
                                           {{QStringLiteral("CDGOCLI"), QStringLiteral("C1")},
                                            {QStringLiteral("FECHPDC"), day.addDays(-5)},
                                            {QStringLiteral("FLLEPDC"), day},
                                            {QStringLiteral("CDGORPV"), QStringLiteral("V1")},
                                            {QStringLiteral("ZONAPDC"), QStringLiteral("01")}},
                                           QString(), 1, l, context);
    });
    ASSERT_FALSE(order.isEmpty());
    for (const double units : {5.0, 1.0}) {
        RemissionDocument r(&ts->connection());
        r.params = invoicingParameters();
        r.ordersSeries = 1;
        r.NewRemission({{"FUENTE", "RM"},   {"PREFIJO", ""},   {"CBNTE", "1"},     {"CDGOCLI", "C1"},
                        {"PEDIPDC", order}, {"FECHA", day},    {"CDGORPV", "V1"},  {"ZONA", "01"},
                        {"DELIVERY", "1"},  {"DISPATCH", "0"}, {"FREIGHT", "0"},   {"INSURANCE", "0"}});
        const SalesOutcome saved = r.SaveLine({{"CDGOINV", "L1"},
                                               {"BODEREM", "01"},
                                               {"CANSREM", units},
                                               {"VUVTREM", 500.0},
                                               {"PIVAREM", 19.0},
                                               {"PDESREM", 0.0},
                                               {"CDGOIVA", "01"},
                                               {"SEQUREM", "0"}},
                                              context);
        ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
        const SalesOutcome posted = r.PostRemission(context);
        ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    }
    {
        InventoryInvoice invoice(&ts->connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument({{"FNTEFAC", "FV"},    {"PREFFAC", mm(kMonth)}, {"CBTEFAC", "1"},      {"CDGOCLI", "C1"},
                             {"FECHFAC", day},     {"VCTOMFC", day.addDays(30)}, {"CDGORPV", "V1"}, {"ZONAFAC", "01"},
                             {"CDGOLIN", "01"},    {"TIPOLIN", "02"},      {"PEDIPDC", order}});
        const SalesOutcome billed = invoice.BillWholeOrder(context);
        ASSERT_TRUE(billed) << billed.messages.join('|').toStdString();
        ASSERT_FALSE(invoice.number().trimmed().isEmpty()) << "the order's last units were not billed";
        const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
        ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    }
    {
        QSqlQuery line = ts->store()->execute(
            QStringLiteral("SELECT CADSPDC, CAPDPDC - CADSPDC FROM TBLPDCIT WHERE NUMEPDC = ?"), {order});
        ASSERT_TRUE(line.next());
        EXPECT_DOUBLE_EQ(line.value(0).toDouble(), 8.0);
        EXPECT_DOUBLE_EQ(line.value(1).toDouble(), 0.0);
        QSqlQuery invoiced = ts->store()->execute(QStringLiteral("SELECT SUM(CANSFAC) FROM TBLFACIT"));
        ASSERT_TRUE(invoiced.next());
        EXPECT_DOUBLE_EQ(invoiced.value(0).toDouble(), 2.0);
    }

    const Snapshot live = snapshot();
    for (const auto& [choice, what] : std::vector<std::pair<int, std::string>>{
             {kMonth, "marzo"}, {kRecalcWholeYear, "año completo"}, {kMonth, "marzo otra vez"}})
        runAndCompare(choice, live, what);
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecalculationProperty);

} // namespace recalculation_property_test
