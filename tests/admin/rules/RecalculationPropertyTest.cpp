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

#include "platform/data/DataError.h"
#include "sales/rules/InventoryInvoice.h"

#include <QSqlQuery>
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
        run.primaryCurrency = QStringLiteral("P");
        run.foreignDecimals = 2;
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
        return SnapshotCell(live, table, key, column);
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

// --- Purchases and stock: whole orders, dollars, returns, a cost below zero ---------

// A year that opens with nothing, so that every supplier's history row is
// made by its first purchase: item L1 in warehouse 01 comes in 10 units
// worth 1,000 in January and goes out in February, 12 worth 120 come in
// February, and a back-dated January exit of 10 leaves February with 2 units
// worth -880, which a transfer moves to 02 at that value. In February
// supplier S2's order of two lines is received whole in one acceptance,
// accounted, and 3 units of it go back; S1's order in dollars is liquidated
// whole and accounted; a receipt typed by hand makes its own order. Every
// run leaves each figure as live posting left it, the order headers and the
// suppliers' month purchases among them.
TEST_P(RecalculationProperty, WholeOrdersADollarImportAReturnAndATransferBelowZeroKeepEveryFigure)
{
    constexpr int kJanuary = 1;
    constexpr int kFebruary = 2;
    fresh();
    rng.seed(1442);
    StockDocument stock(&ts->connection());
    auto move = [&](int month, const QDate& date, bool in, double units, double value) {
        gParams.Month = mm(month);
        const Document d = newHeader(QStringLiteral("inventario"), in ? QStringLiteral("DI") : QStringLiteral("SI"),
                                     date);
        StockLine l = stockLineOf(d, QStringLiteral("L1"), QStringLiteral("01"), in, units, value,
                                  in ? QStringLiteral("13") : QStringLiteral("15"));
        auto headers = headerOf(d);
        stock.SaveLine(*headers, l, in ? StockLineRules{} : ExitRules(), kOffset, contextFor(month));
    };
    move(kJanuary, QDate(kYear, 1, 5), true, 10, 1000);
    move(kFebruary, QDate(kYear, 2, 3), false, 10, 1000);
    move(kFebruary, QDate(kYear, 2, 4), true, 12, 120);
    move(kJanuary, QDate(kYear, 1, 20), false, 10, 1000);
    ASSERT_EQ(onHand(QStringLiteral("L1"), QStringLiteral("01"), kFebruary), std::make_pair(2.0, -880.0));
    gParams.Month = mm(kFebruary);
    {
        const Document d = newHeader(QStringLiteral("traslado"), QStringLiteral("TR"), QDate(kYear, 2, 6));
        StockTransfer transfer(stock);
        StockLine entry = stockLineOf(d, QStringLiteral("L1"), QStringLiteral("02"), true, 2, 0, QStringLiteral("10"));
        entry.giving = QStringLiteral("01");
        auto headers = headerOf(d);
        EXPECT_EQ(transfer.SaveTransfer(*headers, entry, contextFor(kFebruary)).debit, -880);
    }

    const QString order = purchaseOrder(kFebruary, QStringLiteral("S2"), false,
                                        {{"L2", "01", 8, 300, 10}, {"G1", "02", 5, 100, 0}});
    const Document received =
        newHeader(QStringLiteral("entrada"), QStringLiteral("EA"), QDate(kYear, 2, 10), QStringLiteral("S2"), order);
    receiveFromOrder(received, order, [](double open) { return open; });
    accountReceipt(received, order);
    const Document back =
        newHeader(QStringLiteral("devolucion"), QStringLiteral("DP"), QDate(kYear, 2, 15), QStringLiteral("S2"), order);
    QList<SupplierReturns::ChosenLine> chosen;
    for (const SupplierReturns::ReturnableLine& r : SupplierReturns::ReturnableLines(ts->connection(), order))
        if (r.item.trimmed() == QLatin1String("L2"))
            chosen << SupplierReturns::ChosenLine{r, 3};
    ASSERT_EQ(chosen.size(), 1);
    returnToSupplier(back, order, QStringLiteral("S2"), chosen);

    const QString dollars = purchaseOrder(kFebruary, QStringLiteral("S1"), true,
                                          {{"L1", "01", 10, 12.5, 0}, {"L2", "02", 4, 20, 10}});
    liquidateImport(kFebruary, QStringLiteral("S1"), dollars, true, [](double open) { return open; });

    const Document direct =
        newHeader(QStringLiteral("entrada"), QStringLiteral("EA"), QDate(kYear, 2, 20), QStringLiteral("S1"));
    GoodsReceiptPosting::ReceiptLine typed = receiptLineOf(direct, QStringLiteral("L2"), QStringLiteral("01"), 5, 400);
    typed.discountPercent = 10;
    receiveByHand(direct, {typed});
    const QString automatic = headerOf(direct)->fieldByName(QStringLiteral("NPEDMVI"))->asString().trimmed();
    accountReceipt(direct, automatic);
    ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();

    // The figures the faults got wrong, as live posting keeps them.
    const Snapshot live = snapshot();
    auto cell = [&](const char* table, const QString& key, const char* column) {
        return SnapshotCell(live, table, key, column);
    };
    EXPECT_EQ(cell("TBLINVHB", QStringLiteral("L1|01"), "MCRV02"), QStringLiteral("120.0000"))
        << "the exit of 1,000 and the transfer of -880";
    EXPECT_EQ(cell("TBLINVHB", QStringLiteral("L1|02"), "MDBV02"), QStringLiteral("-880.0000"));
    EXPECT_EQ(cell("TBLOCPIT", dollars + QStringLiteral("|L1|1"), "MCRV02"), QStringLiteral("125.0000"))
        << "10 units at 12.50 dollars";
    EXPECT_EQ(cell("TBLOCPIT", dollars + QStringLiteral("|L2|1"), "MCRV02"), QStringLiteral("72.0000"))
        << "4 units at 20 dollars less 10 %";
    EXPECT_NE(cell("TBLOCPCB", automatic, "VLR_BRUTO"), QStringLiteral("0.0000"));
    EXPECT_EQ(cell("TBLOCPIT", automatic + QStringLiteral("|L2|0"), "MCRU02"), QStringLiteral("5.0000"));
    for (const char* supplier : {"S1", "S2"})
        EXPECT_NE(cell("TBLPRVHI", kSuppliers + QStringLiteral("|") + QLatin1String(supplier), "CMP02"),
                  QStringLiteral("sin fila"))
            << supplier;

    for (const auto& [choice, what] : std::vector<std::pair<int, std::string>>{
             {kFebruary, "febrero"}, {kRecalcWholeYear, "año completo"}, {kJanuary, "enero"}})
        runAndCompare(choice, live, what);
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

// The random year with two more documents among its own: an invoice that
// writes its own customer order, posted and then annulled or deleted by the
// session that made it (the order stays, pending again, with its number,
// and the next order takes the next one); and an invoice whose confirmed
// save was cut off inside its unit, as a kill leaves it (its lines stored,
// nothing posted), then shown in a later session and saved again. The
// recalculation gives every live figure back, orders and counters included.
class RecalculationWithTakeBacks : public RecalculationProperty
{
protected:
    void registerKinds() override
    {
        RecalculationProperty::registerKinds();
        kinds.push_back({"factura con pedido propio anulada", 3, [this](int m) { ownOrderInvoiceTakenBack(m); }});
        kinds.push_back({"factura grabada tras un corte", 3, [this](int m) { invoiceSavedAfterACut(m); }});
    }

    // A new invoice of one or two lines of what is in stock; false when
    // nothing is.
    bool enterInvoice(InventoryInvoice& invoice, int month, const QString& customer, const QDate& date)
    {
        invoice.params = invoicingParameters();
        invoice.ordersSeries = 1;
        invoice.NewDocument({{"FNTEFAC", "FV"},     {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                             {"CDGOCLI", customer}, {"FECHFAC", date},      {"VCTOMFC", date.addDays(30)},
                             {"CDGORPV", "V1"},     {"ZONAFAC", "01"},      {"CDGOLIN", "01"},
                             {"TIPOLIN", "02"}});
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            const QString item = anyItem();
            const QString warehouse = anyWarehouse();
            const double units = onHand(item, warehouse, month).first;
            if (units < 1)
                continue;
            const SalesOutcome saved =
                invoice.SaveInvoiceLine({{"CDGOINV", item},
                                         {"DESCFAC", "ARTICULO"},
                                         {"CANSFAC", double(1 + pick(int(std::min(units, 4.0))))},
                                         {"VUVTFAC", amount(200, 1500)},
                                         {"PIVAFAC", 19.0},
                                         {"CDGOIVA", "01"},
                                         {"PDESFAC", pick(3) == 0 ? 10.0 : 0.0},
                                         {"COSTFAC", unitCostOf(item, warehouse, month)},
                                         {"BODEFAC", warehouse},
                                         {"GRAVAME", "G"}},
                                        contextFor(month));
            if (!saved)
                refused << QStringLiteral("linea de factura: ") + saved.messages.join(QLatin1Char('|'));
        }
        return !invoice.headerPending();
    }

    void ownOrderInvoiceTakenBack(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        InventoryInvoice invoice(&ts->connection());
        invoice.autoOrder = true;
        if (!enterInvoice(invoice, month, customer, date))
            return;
        const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
        if (!posted) {
            refused << QStringLiteral("factura: ") + posted.messages.join(QLatin1Char('|'));
            invoice.Delete(context);
            return;
        }
        documents.push_back({QStringLiteral("factura"), invoice.source(), invoice.prefix(), invoice.number(), date,
                             customer});
        const SalesOutcome undone = chance(0.7) ? invoice.Annul(context) : invoice.Delete(context);
        EXPECT_TRUE(undone) << undone.messages.join(QLatin1Char('|')).toStdString();
    }

    void invoiceSavedAfterACut(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        QString source, prefix, number;
        {
            InventoryInvoice invoice(&ts->connection());
            invoice.autoOrder = chance(0.5);
            if (!enterInvoice(invoice, month, customer, date))
                return;
            source = invoice.source(), prefix = invoice.prefix(), number = invoice.number();
            // Cut off inside the save's unit: nothing of the posting stays.
            const SalesOutcome cut = invoice.PostInvoice(context, centrePicker(), [] {
                throw data::DataError(QStringLiteral("corte"));
            });
            ASSERT_FALSE(cut);
        }
        InventoryInvoice later(&ts->connection());
        later.params = invoicingParameters();
        ASSERT_TRUE(later.Open(source, prefix, number));
        later.DocumentShown();
        ASSERT_TRUE(later.documentOpen) << "an unposted invoice is still being entered";
        const SalesOutcome posted = later.PostInvoice(context, centrePicker());
        if (!posted) {
            refused << QStringLiteral("factura: ") + posted.messages.join(QLatin1Char('|'));
            later.Delete(context);
            return;
        }
        documents.push_back({QStringLiteral("factura"), source, prefix, number, date, customer});
        ++savedAfterACut;
    }
    int savedAfterACut = 0;
};

TEST_P(RecalculationWithTakeBacks, EveryRunGivesTheLiveFiguresBack)
{
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        fresh();
        savedAfterACut = 0;
        postYear(seed);
        const Snapshot live = snapshot();
        // The year did annul own-order invoices and save cut-off ones.
        {
            QSqlQuery annulled = ts->store()->execute(
                QStringLiteral("SELECT COUNT(*) FROM TBLFACCB F WHERE F.DETFAC = ? AND EXISTS "
                               "(SELECT 1 FROM TBLPDCCB P WHERE P.NUMEPDC = F.PEDIPDC)"),
                {kAnnulledMark});
            ASSERT_TRUE(annulled.next());
            EXPECT_GT(annulled.value(0).toInt(), 0);
        }
        EXPECT_GT(savedAfterACut, 0);
        if (!runAndCompare(kRecalcWholeYear, live, "año completo"))
            continue;
        for (int period = 1; period <= kClosingMonth; ++period)
            if (!runAndCompare(period, live, "periodo " + std::to_string(period)))
                break;
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecalculationWithTakeBacks);

// --- Returns of discounted invoices and a batch run undone -------------------------------
// Among a random year's documents, invoices with a line discount returned in
// part and whole (the last one the customer's last purchase) and a batch
// run of the month taken back; the customers' and items' statistics are
// then what the documents left say, and every amount stored, live and
// rebuilt by the recalculation, is to the cent.
class RecalculationStatistics : public RecalculationProperty
{
protected:
    // Two invoices of each customer with 10 % off (the 20th and the 25th of
    // the month), the first returned in part, the second whole; a batch run
    // of the month undone.
    void discountedSalesReturnedAndABatchUndone(int month)
    {
        const PostingContext context = contextFor(month);
        for (const QString customer : {QStringLiteral("C1"), QStringLiteral("C2")}) {
            for (const int day : {20, 25}) {
                QString item, warehouse;
                for (const QString i : {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("G1")})
                    for (const QString w : {QStringLiteral("01"), QStringLiteral("02")})
                        if (item.isEmpty() && onHand(i, w, month).first >= 3) {
                            item = i;
                            warehouse = w;
                        }
                if (item.isEmpty())
                    continue;
                InventoryInvoice invoice(&ts->connection());
                invoice.params = invoicingParameters();
                invoice.autoOrder = true;
                invoice.ordersSeries = 1;
                const QDate date(kYear, month, day);
                invoice.NewDocument({{"FNTEFAC", "FV"}, {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                                     {"CDGOCLI", customer}, {"FECHFAC", date}, {"VCTOMFC", date.addDays(30)},
                                     {"CDGORPV", "V1"}, {"ZONAFAC", "01"}, {"CDGOLIN", "01"}, {"TIPOLIN", "01"}});
                const SalesOutcome saved = invoice.SaveInvoiceLine(
                    {{"CDGOINV", item}, {"DESCFAC", "ARTICULO"}, {"CANSFAC", 3.0}, {"VUVTFAC", amount(200, 1500)},
                     {"PIVAFAC", 19.0}, {"CDGOIVA", "01"}, {"PDESFAC", 10.0},
                     {"COSTFAC", unitCostOf(item, warehouse, month)}, {"BODEFAC", warehouse}, {"GRAVAME", "G"}},
                    context);
                ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
                const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
                ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
                SalesReturnDocument back(&ts->connection());
                back.params = invoicingParameters();
                back.NewReturn({{"FUENTE", "DV"}, {"PREFIJO", ""}, {"CBNTE", "1"}, {"FECHA", date},
                                {"CDGOCLI", customer},
                                {"FACTURA", InvoiceKey{invoice.source(), invoice.prefix(), invoice.number()}.text()},
                                {"PEDIDO", invoice.HeaderValue(QStringLiteral("PEDIPDC")).toString()},
                                {"CDGORPV", "V1"}, {"ZONA", "01"}});
                const SalesOutcome returned = back.SaveLine(
                    {{"CDGOINV", item}, {"CANTIDAD", day == 20 ? 1.0 : 3.0}, {"SEQUDEV", "0"}}, context);
                ASSERT_TRUE(returned) << returned.messages.join('|').toStdString();
                const SalesOutcome closed = back.PostReturn(context, centrePicker());
                ASSERT_TRUE(closed) << closed.messages.join('|').toStdString();
            }
        }
        BatchInvoicing::Settings settings;
        settings.connection = &ts->connection();
        settings.format = QStringLiteral("LOT");
        settings.date = QDate(kYear, month, 27);
        settings.params = invoicingParameters();
        settings.context = context;
        settings.machineCode = QStringLiteral("M1");
        settings.ordersSeries = 1;
        settings.picker = centrePicker();
        const BatchInvoicing::RunResult run = BatchInvoicing::RunBatchInvoicing(settings);
        if (!run.outcome.done)
            return; // the format's line refused for this year's customers
        BatchInvoicing::TakeBack back;
        back.connection = &ts->connection();
        back.context = context;
        back.params = settings.params;
        back.confirm = [](const QString&) { return true; };
        EXPECT_TRUE(BatchInvoicing::UndoBatchRun(back, run.runNumber).done);
        ++batchRunsUndone;
    }
    int batchRunsUndone = 0;

    // The cells that differ from what the documents left say: each
    // customer's posted invoices (not annulled) and posted returns (count,
    // net sales and cost of the year; the last purchase the latest invoice,
    // of one date the one posted last, worth its net less its returns'),
    // and each item's units, sale value and cost sold (the stock lines of
    // invoices and remissions less those of returns; the lines' gross).
    QStringList statisticsApart()
    {
        QStringList out;
        const auto store = ts->store();
        const auto cents = [](double v) { return QString::number(std::round(v * 100) / 100, 'f', 2); };
        const auto compare = [&](const QString& what, const QString& stored, const QString& derived) {
            if (stored != derived)
                out << what + QStringLiteral(": ") + stored + QStringLiteral(" / ") + derived;
        };
        for (const QString customer : {QStringLiteral("C1"), QStringLiteral("C2")}) {
            double invoices = 0, sales = 0, cost = 0;
            QDate lastDate;
            QString lastKey;
            double lastNet = 0;
            QSqlQuery q = store->execute(
                QStringLiteral("SELECT h.FNTEFAC, h.PREFFAC, h.CBTEFAC, h.FECHFAC, h.SUBTFAC, h.VTDSFAC, h.COSTFAC "
                               "FROM TBLFACCB h JOIN TBLKONDC k ON k.FNTEDCT = h.FNTEFAC AND k.PREFDCT = h.PREFFAC AND "
                               "k.CBTEDCT = h.CBTEFAC WHERE h.CDGOCLI = ? AND (h.DETFAC IS NULL OR h.DETFAC <> ?) "
                               "ORDER BY h.FECHFAC, k.RECNO"),
                {customer, kAnnulledMark});
            while (q.next()) {
                ++invoices;
                const double net = q.value(4).toDouble() - q.value(5).toDouble();
                sales += net;
                cost += q.value(6).toDouble();
                lastDate = q.value(3).toDate();
                lastKey = InvoiceKey{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}.text();
                lastNet = net;
            }
            QSqlQuery r = store->execute(
                QStringLiteral("SELECT r.FACTURA, r.SUBTOTAL, r.VTDSDEV, r.COSTO FROM TBLDEVCB r JOIN TBLKONDC k ON "
                               "k.FNTEDCT = r.FUENTE AND k.PREFDCT = r.PREFIJO AND k.CBTEDCT = r.CBNTE WHERE "
                               "r.CDGOCLI = ?"),
                {customer});
            while (r.next()) {
                const double net = r.value(1).toDouble() - r.value(2).toDouble();
                sales -= net;
                cost -= r.value(3).toDouble();
                if (!lastKey.isEmpty() && r.value(0).toString() == lastKey)
                    lastNet -= net;
            }
            QSqlQuery c = store->execute(
                QStringLiteral("SELECT NFA3MCL, VTA3MCL, COS3MCL, UCMPMCL, UCMVMCL FROM TBLCLICB WHERE CDGOCLI = ?"),
                {customer});
            if (!c.next())
                continue;
            compare(customer + QStringLiteral(" NFA3MCL"), cents(c.value(0).toDouble()), cents(invoices));
            compare(customer + QStringLiteral(" VTA3MCL"), cents(c.value(1).toDouble()), cents(sales));
            compare(customer + QStringLiteral(" COS3MCL"), cents(c.value(2).toDouble()), cents(cost));
            compare(customer + QStringLiteral(" UCMPMCL"), c.value(3).toDate().toString(Qt::ISODate),
                    lastDate.toString(Qt::ISODate));
            compare(customer + QStringLiteral(" UCMVMCL"), cents(c.value(4).toDouble()), cents(lastNet));
        }
        for (const QString item : {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("G1")}) {
            const auto sum = [&](const QString& sql) {
                QSqlQuery q = store->execute(sql, {item});
                return q.next() ? q.value(0).toDouble() : 0.0;
            };
            const QString stockLines = QStringLiteral(
                " FROM TBLKONTR l JOIN TBLKONCB a ON a.CDGOCTA = l.CDGOCTA WHERE a.IFSECTA = '3' AND l.CDGOINT = ? AND ");
            const double units = sum(QStringLiteral("SELECT SUM(l.CANSMVI)") + stockLines +
                                     QStringLiteral("l.ORITMVK IN ('46', '30')")) -
                                 sum(QStringLiteral("SELECT SUM(l.CANEMVI)") + stockLines + QStringLiteral("l.ORITMVK = '43'"));
            const double cost = sum(QStringLiteral("SELECT SUM(l.VRCRMVK - l.VRDBMVK)") + stockLines +
                                    QStringLiteral("l.ORITMVK IN ('46', '30') AND l.CANSMVI <> 0")) -
                                sum(QStringLiteral("SELECT SUM(l.VRDBMVK - l.VRCRMVK)") + stockLines +
                                    QStringLiteral("l.ORITMVK = '43' AND l.CANEMVI <> 0"));
            // Invoices that post stock (not those of remissions, whose
            // remissions did), remissions posted, returns as saved.
            const double value =
                sum(QStringLiteral("SELECT SUM(i.VTVTFAC) FROM TBLFACIT i JOIN TBLFACCB h ON h.FNTEFAC = i.FNTEFAC AND "
                                   "h.PREFFAC = i.PREFFAC AND h.CBTEFAC = i.CBTEFAC JOIN TBLKONDC k ON k.FNTEDCT = "
                                   "h.FNTEFAC AND k.PREFDCT = h.PREFFAC AND k.CBTEDCT = h.CBTEFAC WHERE i.CDGOINV = ? "
                                   "AND COALESCE(h.NUMREMI, '') = '' AND COALESCE(i.NUMREMI, '') = ''")) +
                sum(QStringLiteral("SELECT SUM(i.VTVTREM) FROM TBLREMIT i JOIN TBLKONDC k ON k.FNTEDCT = i.FUENTE AND "
                                   "k.PREFDCT = i.PREFIJO AND k.CBTEDCT = i.CBNTE WHERE i.CDGOINV = ?")) -
                sum(QStringLiteral("SELECT SUM(VTVTDEV) FROM TBLDEVIT WHERE CDGOINV = ?"));
            QSqlQuery s = store->execute(QStringLiteral("SELECT UVHIMIN3, VNHIMIN3, CSHIMIN3 FROM TBLINVCB WHERE CDGOINV = ?"),
                                         {item});
            if (!s.next())
                continue;
            compare(item + QStringLiteral(" UVHIMIN3"), cents(s.value(0).toDouble()), cents(units));
            compare(item + QStringLiteral(" VNHIMIN3"), cents(s.value(1).toDouble()), cents(value));
            compare(item + QStringLiteral(" CSHIMIN3"), cents(s.value(2).toDouble()), cents(cost));
        }
        return out;
    }

    // Every amount of the compared tables stored as something else than a
    // figure to the cent (as the one rounding of the books gives it). The
    // values of one unit (unit costs and prices, VU... and the import's
    // grossed-up cost) keep the precision they are worked out with.
    QStringList amountsNotInCents()
    {
        QStringList out;
        const auto store = ts->store();
        for (const ComparedTable& t : comparedTables()) {
            const auto schema = store->schema(QString::fromLatin1(t.table));
            QSqlQuery q = store->execute(QStringLiteral("SELECT * FROM ") + schema->view);
            const QSqlRecord record = q.record();
            while (q.next()) {
                for (const data::FieldDef& f : schema->def.fields) {
                    if (f.type != data::FieldType::Double && f.type != data::FieldType::Numeric)
                        continue;
                    const QString name = f.name.toUpper();
                    if (name.startsWith(QLatin1String("VU")) || name.startsWith(QLatin1String("BCD2")))
                        continue;
                    const double v = q.value(record.indexOf(f.name)).toDouble();
                    if (v != RoundToDecimals(v, 2))
                        out << QString::fromLatin1(t.table) + QLatin1Char(' ') + f.name.toUpper() + QStringLiteral(" = ") +
                                   QString::number(v, 'g', 17);
                }
            }
        }
        return out;
    }
};

TEST_P(RecalculationStatistics, ReturnsOfDiscountedInvoicesAndABatchUndoneKeepTheStatisticsAndTheCents)
{
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        fresh();
        postYear(seed);
        gParams.Month = mm(kLastMonth);
        discountedSalesReturnedAndABatchUndone(kLastMonth);
        ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        EXPECT_EQ(statisticsApart().join('\n').toStdString(), "");
        EXPECT_EQ(amountsNotInCents().mid(0, 20).join('\n').toStdString(), "") << "en vivo";
        const Snapshot live = snapshot();
        runAndCompare(kRecalcWholeYear, live, "año completo");
        EXPECT_EQ(amountsNotInCents().mid(0, 20).join('\n').toStdString(), "") << "recalculado";
    }
    // At least one year's batch run was undone.
    EXPECT_GT(batchRunsUndone, 0);
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecalculationStatistics);

} // namespace recalculation_property_test
