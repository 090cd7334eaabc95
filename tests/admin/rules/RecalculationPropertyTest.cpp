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
        StockLineRules rules;
        if (!in) {
            rules.move = StockMove::Exit;
            rules.averageCost = false;
            rules.priceLists = false;
            rules.checkIssue = true;
        }
        auto headers = headerOf(d);
        stock.SaveLine(*headers, l, rules, kOffset, contextFor(month));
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
        const TableRows& rows = live.at(QString::fromLatin1(table));
        const auto row = rows.find(key);
        return row == rows.end() ? QStringLiteral("sin fila") : row->second.at(QString::fromLatin1(column));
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

} // namespace recalculation_property_test
