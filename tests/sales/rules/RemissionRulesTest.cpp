// Remissions on a small company: the journal of the confirmed save (one
// inventory credit a line, one cost debit a cost account, one cost for the
// journal and the stock), a remission that serves an order, the typed
// quantity's checks, the numbers, the deletes and what they give back, and
// two users remitting the last units of one item.
#include "sales/rules/Remission.h"

#include "frame/data/ParametrosFact.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/os/IniFile.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/RemissionRulesFixture.h"
#include "support/LedgerInvariants.h"
#include "support/PeerTests.h"
#include "support/StoreEngineTest.h"

#include <QDir>
#include <functional>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remission_rules_test {

using namespace zav;
using test::RemissionCompany;
using test::RemissionRulesFixture;

class RemissionRulesTest : public RemissionRulesFixture
{
protected:
    double journal(const QString& column, const QString& where, const QVariantList& values = {})
    {
        return amount(QStringLiteral("SELECT SUM(") + column + QStringLiteral(") FROM TBLKONTR WHERE ") + where,
                      values);
    }
    int count(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toInt(); }
    double stockUnits(const char* item, const char* warehouse)
    {
        return amount(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = ? AND BDGAMIN = ?"),
                      {QString::fromLatin1(item), QString::fromLatin1(warehouse)});
    }
    double orderDispatched(const char* item, const char* sequence)
    {
        return amount(QStringLiteral("SELECT CADSPDC FROM TBLPDCIT WHERE NUMEPDC = '100020' AND CDGOINV = ? AND "
                                     "SEQUPDC = ?"),
                      {QString::fromLatin1(item), QString::fromLatin1(sequence)});
    }
    QString orderAttended(const char* item, const char* sequence)
    {
        return value(QStringLiteral("SELECT ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100020' AND CDGOINV = ? AND "
                                    "SEQUPDC = ?"),
                     {QString::fromLatin1(item), QString::fromLatin1(sequence)})
            .toString()
            .trimmed();
    }
};

// Three lines costed on 6135 (two of A in warehouse 01, one of G costed by
// its account) and one of A in warehouse 02 costed on the summary 6140.
TEST_F(RemissionRulesTest, PostingWritesACreditPerLineAndADebitPerCostAccountInTheOrderMet)
{
    auto r = remission({remissionLine("A", "01", 2), remissionLine("A", "01", 3), remissionLine("G", "01", 1),
                        remissionLine("A", "02", 6)});
    test::LedgerInvariants books(*ts.store(), QStringLiteral("03"));
    books.addNumberedTable(QStringLiteral("TBLREMCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                           QStringLiteral("PREFIJO"));
    books.takeBaseline();
    const SalesOutcome posted = r->PostRemission(context);
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    EXPECT_EQ(books.violations().join(u'\n').toStdString(), "");
    const QString n = r->number();
    EXPECT_EQ(n, QStringLiteral("100001"));

    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE VRCRMVK > 0 AND ORITMVK = '30'"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE VRDBMVK > 0 AND ORITMVK = '30'"), 2);
    // The credits: units x unit cost, except the line that empties
    // warehouse 02, which takes its whole value (901, not 6 x 150.17).
    EXPECT_DOUBLE_EQ(journal("VRCRMVK", "CDGOCTA = '143501' AND CDGOINT = 'A'"), 500.0);
    EXPECT_DOUBLE_EQ(journal("VRCRMVK", "CDGOCTA = '143505'"), 250.0);
    EXPECT_DOUBLE_EQ(journal("VRCRMVK", "CDGOCTA = '143502'"), 901.0);
    // The debits in the order their accounts came; the summary account on
    // its zone account.
    EXPECT_DOUBLE_EQ(journal("VRDBMVK", "CDGOCTA = '6135'"), 750.0);
    EXPECT_DOUBLE_EQ(journal("VRDBMVK", "CDGOCTA = '614002'"), 901.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '6140'"), 0);
    EXPECT_EQ(value("SELECT CDGOCTA FROM TBLKONTR WHERE VRDBMVK > 0 ORDER BY RECNO").toString().trimmed(), "6135");
    EXPECT_EQ(value("SELECT DESCMVK FROM TBLKONTR WHERE VRDBMVK > 0 ORDER BY RECNO").toString().trimmed(),
              QString(n + QStringLiteral(" ") + r->HeaderValue("PEDIPDC").toString().trimmed() + " C1 V1 02"));
    // The voucher balances, and the stock lost what the journal credited.
    EXPECT_NEAR(journal("VRDBMVK", "1 = 1"), journal("VRCRMVK", "1 = 1"), 0.001);
    EXPECT_NEAR(amount("SELECT SUDBDCT - SUCRDCT FROM TBLKONDC"), 0.0, 0.001);
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 5.0);
    EXPECT_DOUBLE_EQ(amount("SELECT SANV04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'"), 500.0);
    EXPECT_DOUBLE_EQ(stockUnits("A", "02"), 0.0);
    EXPECT_DOUBLE_EQ(amount("SELECT SANV04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '02'"), 0.0);
    EXPECT_DOUBLE_EQ(amount("SELECT SANV04 FROM TBLINVHI WHERE CDGOCTA = '143505' AND CDGOINV = 'G'"), 750.0);
    // Each stock line names its order line's sequence.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT NUCJMVK) FROM TBLKONTR WHERE CDGOINT = 'A' AND BODEMVI = '01'"), 2);
    // Every line names the customer, the cost debits as the stock credits;
    // the customer became a third party of the ledger with it.
    EXPECT_EQ(rows("SELECT CDGOCTA, NITBMVK, BENEMVK FROM TBLKONTR WHERE COALESCE(NITBMVK, '') <> '900111' OR "
                   "COALESCE(BENEMVK, '') <> 'CLIENTE UNO'"),
              QString());
    EXPECT_EQ(rows("SELECT NITBTCR, BENETCR FROM TBLKONTC"), QStringLiteral("900111|CLIENTE UNO"));
    // Posted: no further line, and no single line deleted.
    EXPECT_FALSE(r->SaveLine(remissionLine("A", "01", 1), context));
    // Not even where the remission is taken for open, as a window that lost
    // track of its posting would: the line would give back, deleted, stock
    // it never took.
    r->documentOpen = true;
    const SalesOutcome added = r->SaveLine(remissionLine("A", "01", 1), context);
    r->documentOpen = false;
    EXPECT_FALSE(added);
    EXPECT_EQ(added.messages, QStringList{kRemissionNotOpenMessage});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMIT"), 4);
    const SalesOutcome refused = r->DeleteLine(context);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.messages, QStringList{kRemissionClosedMessage});
    EXPECT_FALSE(r->PostRemission(context));
}

TEST_F(RemissionRulesTest, HeaderTotalsWeightAndMarginFollowTheLines)
{
    auto r = remission({remissionLine("A", "01", 2, 400), remissionLine("A", "01", 1, 300)});
    EXPECT_DOUBLE_EQ(r->HeaderValue("SUBTREM").toDouble(), 1100.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("VTIVREM").toDouble(), 209.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("COSTREM").toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("PESO").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("UTILITY").toDouble(), 72.73);
    EXPECT_DOUBLE_EQ(r->runningMargin, 72.73);
    // A line deleted while the remission is entered takes its share back.
    ASSERT_TRUE(r->DeleteLine(context));
    EXPECT_DOUBLE_EQ(r->HeaderValue("SUBTREM").toDouble(), 300.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("PESO").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(r->HeaderValue("COSTREM").toDouble(), 100.0);
}

TEST_F(RemissionRulesTest, RemittingTheWholeOrderEntersItsPendingLinesAndMarksThem)
{
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    int saved = 0;
    const SalesOutcome outcome = r->RemitWholeOrder(context, &saved);
    ASSERT_TRUE(outcome) << outcome.messages.join('|').toStdString();
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMIT"), 2);
    EXPECT_DOUBLE_EQ(amount("SELECT CANSREM FROM TBLREMIT WHERE CDGOINV = 'A'"), 5.0);
    EXPECT_DOUBLE_EQ(amount("SELECT CANSREM FROM TBLREMIT WHERE CDGOINV = 'G'"), 2.0);
    EXPECT_EQ(value("SELECT NPEDREM FROM TBLREMIT WHERE CDGOINV = 'G'").toString(), "100020");
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 5.0);
    EXPECT_EQ(orderAttended("A", "0"), "1");
    EXPECT_DOUBLE_EQ(orderDispatched("G", "0"), 2.0);
    EXPECT_EQ(orderAttended("G", "0"), "1");
    // The pending columns lost the units dispatched in March.
    EXPECT_DOUBLE_EQ(amount("SELECT SANU04 FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'"), 0.0);
    EXPECT_DOUBLE_EQ(amount("SELECT MCRU03 FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'"), 5.0);
    // The attended line was left alone, and no order was made.
    EXPECT_DOUBLE_EQ(orderDispatched("A", "1"), 3.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPDCCB"), 2);
    // Nothing left pending.
    EXPECT_TRUE(PendingOrderLines(connection(), QStringLiteral("100020"), true).isEmpty());
}

// A line served in part stays open for the units it still has pending: an
// invoice of the order bills them, and the next remission's whole-order run
// remits them and only then closes the line.
TEST_F(RemissionRulesTest, ALinePartlyRemittedStaysOpenForTheUnitsItStillHasPending)
{
    auto first = remission({remissionLine("A", "01", 3, 400, "0")}, QStringLiteral("100020"));
    ASSERT_TRUE(first->PostRemission(context));
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 3.0);
    EXPECT_NE(orderAttended("A", "0"), "1");

    InventoryInvoice invoice(&connection());
    QStringList billed;
    for (const QVariantMap& l :
         InventoryInvoiceRules::WholeOrderLines(invoice, QStringLiteral("100020"), 20, false, false, context))
        billed << l.value("CDGOINV").toString() + l.value("SEQUFAC").toString() + QLatin1Char('x') +
                      QString::number(l.value("CANSFAC").toDouble());
    EXPECT_EQ(billed, QStringList({"A0x2", "G0x2"}));

    auto second = std::make_unique<RemissionDocument>(&connection());
    second->NewRemission(remissionHeader(QStringLiteral("100020")));
    int saved = 0;
    const SalesOutcome outcome = second->RemitWholeOrder(context, &saved);
    ASSERT_TRUE(outcome) << outcome.messages.join('|').toStdString();
    EXPECT_EQ(saved, 2);
    EXPECT_DOUBLE_EQ(amount("SELECT CANSREM FROM TBLREMIT WHERE CDGOINV = 'A' AND CBNTE = ?", {second->number()}),
                     2.0);
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 5.0);
    EXPECT_EQ(orderAttended("A", "0"), "1");
    EXPECT_TRUE(PendingOrderLines(connection(), QStringLiteral("100020"), true).isEmpty());
}

TEST_F(RemissionRulesTest, RemittingTheWholeOrderStopsAtTheFirstRefusedLine)
{
    // G's stock is 4; the order asks 2 ... made 6 so that it is refused.
    execute(QStringLiteral("UPDATE TBLPDCIT SET CAPDPDC = 6 WHERE CDGOINV = 'G'"));
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    int saved = 0;
    const SalesOutcome outcome = r->RemitWholeOrder(context, &saved);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.messages, QStringList{kRemissionStockShortMessage});
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMIT"), 1);
    EXPECT_DOUBLE_EQ(orderDispatched("G", "0"), 0.0);
}

TEST_F(RemissionRulesTest, AnOrderLineIsRemittedOnlyWhilePendingAndNotBeyond)
{
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    struct Case
    {
        QVariantMap line;
        QString refusal;
    };
    const Case cases[] = {
        {remissionLine("A", "01", 1, 400, "7"), kRemissionNotInOrderMessage},    // no such line
        {remissionLine("A", "01", 1, 400, "1"), kRemissionOrderLineDoneMessage}, // attended
        {remissionLine("A", "01", 6, 400, "0"), kRemissionPendingShortMessage},
        {remissionLine("B", "01", 1, 400, "0"), kRemissionNotInOrderMessage},
    };
    for (const Case& c : cases) {
        const SalesOutcome outcome = r->SaveLine(c.line, context);
        EXPECT_FALSE(outcome) << c.line.value("CANSREM").toDouble();
        EXPECT_EQ(outcome.messages, QStringList{c.refusal});
    }
    // Nothing written by the refused lines: not even the header.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMCB"), 0);
    EXPECT_TRUE(r->headerPending());
    ASSERT_TRUE(r->SaveLine(remissionLine("A", "01", 4, 400, "0"), context));
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 4.0);
    EXPECT_EQ(r->HeaderValue("PEDIPDC").toString(), "100020");
}

// An item given without its order line stands for the order's one line
// still pending with it (A's other line is attended); once the order holds
// two, nobody chose between them and the line is refused.
TEST_F(RemissionRulesTest, AnItemWithoutItsOrderLineTakesTheOneLineStillPendingWithIt)
{
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    const SalesOutcome taken = r->SaveLine(remissionLine("A", "01", 2), context);
    ASSERT_TRUE(taken) << taken.messages.join('|').toStdString();
    EXPECT_EQ(value("SELECT SEQUREM FROM TBLREMIT").toString().trimmed(), "0");
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 2.0);

    orderLine("A", "2", 4, 0, "");
    const SalesOutcome ambiguous = r->SaveLine(remissionLine("A", "01", 1), context);
    EXPECT_FALSE(ambiguous);
    EXPECT_EQ(ambiguous.messages, QStringList{kRemissionNotInOrderMessage});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMIT"), 1);
}

// The closing period has no order-line columns of its own: December's take
// the charge, and the line's dispatched quantity rises all the same, so what
// was served cannot be remitted again.
TEST_F(RemissionRulesTest, InTheClosingPeriodTheOrderLineIsChargedInDecember)
{
    context.month = QStringLiteral("13");
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    const SalesOutcome saved = r->SaveLine(remissionLine("A", "01", 2, 400, "0"), context);
    ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 2.0);
    EXPECT_EQ(orderAttended("A", "0"), "0");
    const QString line = QStringLiteral(" FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'");
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT MCRU12") + line), 2.0);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT SALDOU") + line), 3.0);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT SANU12") + line), 5.0);
    const SalesOutcome again = r->SaveLine(remissionLine("A", "01", 4, 400, "0"), context);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.messages, QStringList{kRemissionPendingShortMessage});
    // The line deleted while entering gives the order line back.
    ASSERT_TRUE(r->DeleteLine(context));
    EXPECT_DOUBLE_EQ(orderDispatched("A", "0"), 0.0);
    EXPECT_DOUBLE_EQ(amount(QStringLiteral("SELECT SALDOU") + line), 5.0);
}

TEST_F(RemissionRulesTest, TheTypedQuantityIsCheckedAgainstStockAndOrderWithTheNegativeStockSwitch)
{
    QTemporaryDir folder;
    struct Case
    {
        const char* ini; // the CUENTAS section's FACT_NEG line
        QString item, warehouse;
        double quantity;
        std::optional<double> pending;
        QString refusal;
        bool confirmation = false;
    };
    const Case cases[] = {
        {"FACT_NEG=0\n", "A", "", 1, {}, kRemissionNoWarehouseMessage},
        {"FACT_NEG=0\n", "A", "01", 0, {}, kRemissionQuantityMessage},
        {"FACT_NEG=0\n", "B", "02", 1, {}, kRemissionNoStockMessage},
        {"FACT_NEG=0\n", "A", "01", 11, {}, kRemissionStockShortMessage, true},
        {"", "A", "01", 11, {}, kRemissionStockShortMessage, true},
        {"FACT_NEG=1\n", "A", "01", 11, {}, {}},
        {"FACT_NEG=1\n", "B", "02", 1, {}, kRemissionNoStockMessage},
        {"FACT_NEG=0\n", "A", "01", 10, {}, {}},
        {"FACT_NEG=0\n", "A", "01", 6, 5.0, kRemissionPendingShortMessage},
        {"FACT_NEG=1\n", "A", "01", 12, 5.0, kRemissionPendingShortMessage},
        {"FACT_NEG=0\n", "A", "01", 5, 5.0, {}},
    };
    for (const Case& c : cases) {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("PARAMFA.INI")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[CUENTAS]\n") + c.ini);
        file.close();
        ParametrosFact params;
        ReadInvoicingParameters(params, folder.path());
        const QuantityRefusal refusal = CheckRemissionQuantity(connection(), c.item, c.warehouse, c.quantity,
                                                               params.AllowNegativeStock, c.pending, context);
        EXPECT_EQ(refusal.message, c.refusal) << c.ini << c.item.toStdString() << c.quantity;
        EXPECT_EQ(refusal.confirmation, c.confirmation) << c.ini << c.quantity;
    }
}

TEST_F(RemissionRulesTest, TheLineChecksRefuseCostQuantityPriceAndAccounts)
{
    execute(QStringLiteral("DELETE FROM TBLKONCB WHERE CDGOCTA = '614002'"));
    struct Case
    {
        QVariantMap line;
        QString refusal;
    };
    const Case cases[] = {
        {remissionLine("B", "01", 1), kRemissionCostMessage},
        {remissionLine("A", "01", 1, 0), kRemissionUnitValueMessage},
        {remissionLine("A", "01", -1), kRemissionQuantityMessage},
        {remissionLine("A", "02", 1), QStringLiteral("La Cuenta 614002 de la zona 02 Inexistente")},
        {remissionLine("Z", "01", 1), QString::fromUtf8("Artículo Inexistente")},
    };
    auto r = remission({});
    for (const Case& c : cases) {
        const SalesOutcome outcome = r->SaveLine(c.line, context);
        EXPECT_FALSE(outcome);
        EXPECT_EQ(outcome.messages, QStringList{c.refusal});
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMCB"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPDCCB"), 2);
    // A header without its salesman is not written with a line.
    RemissionDocument noSalesman(&connection());
    QVariantMap h = remissionHeader();
    h.remove(QStringLiteral("CDGORPV"));
    noSalesman.NewRemission(h);
    noSalesman.autoOrder = true;
    const SalesOutcome refused = noSalesman.SaveLine(remissionLine("A", "01", 1), context);
    EXPECT_EQ(refused.messages, QStringList{QStringLiteral("El Campo \"REP. VENTA\" debe tener un valor")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMCB"), 0);
}

// The journal calls a remission by its own name, not an invoice's.
TEST_F(RemissionRulesTest, TheVoucherHeaderNamesTheRemission)
{
    auto r = remission({remissionLine("A", "01", 1)});
    ASSERT_TRUE(r->PostRemission(context));
    EXPECT_EQ(rows("SELECT DESCDCT FROM TBLKONDC"), QStringLiteral("REMISION A CLIENTES"));
}

TEST_F(RemissionRulesTest, NumbersComeFromTheSourcesKindAndTheAutomaticOrderFromSource21)
{
    // Yearly, series 1: the remission and its automatic order.
    auto yearly = remission({remissionLine("A", "01", 1)});
    EXPECT_EQ(yearly->prefix(), QStringLiteral("00"));
    EXPECT_EQ(yearly->number(), QStringLiteral("100001"));
    EXPECT_EQ(yearly->HeaderValue("PEDIPDC").toString(), QStringLiteral("100001"));
    EXPECT_EQ(value("SELECT NPEDREM FROM TBLREMIT").toString(), QStringLiteral("100001"));
    EXPECT_EQ(value("SELECT ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100001'").toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(amount("SELECT CADSPDC FROM TBLPDCIT WHERE NUMEPDC = '100001'"), 1.0);
    // Monthly in April: prefix 04, series 3 from April's counter row.
    PostingContext april = context;
    april.month = QStringLiteral("04");
    auto monthly = std::make_unique<RemissionDocument>(&connection());
    QVariantMap h = remissionHeader(QStringLiteral("100020"), QStringLiteral("RN"), QStringLiteral("3"));
    h[QStringLiteral("FECHA")] = QDate(2024, 4, 2);
    monthly->NewRemission(h);
    ASSERT_TRUE(monthly->SaveLine(remissionLine("A", "01", 1, 400, "0"), april));
    EXPECT_EQ(monthly->prefix(), QStringLiteral("04"));
    EXPECT_EQ(monthly->number(), QStringLiteral("300001"));
    EXPECT_DOUBLE_EQ(amount("SELECT ULTFTE3 FROM TBLFTEHI WHERE CDGOFTE = 'RN' AND MES = 4"), 1.0);
    // By hand: 45 is stored as 000045, and 0 is refused.
    auto manual = remission({remissionLine("A", "01", 1)}, {}, QStringLiteral("RX"), QStringLiteral("45"));
    EXPECT_EQ(manual->number(), QStringLiteral("000045"));
    auto zero = std::make_unique<RemissionDocument>(&connection());
    zero->NewRemission(remissionHeader({}, QStringLiteral("RX"), QStringLiteral("0")));
    zero->autoOrder = true;
    const SalesOutcome refused = zero->SaveLine(remissionLine("A", "01", 1), context);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.messages.contains(kNumberNotPositiveMessage));
    // Without the orders' yearly counter no first line is taken, in order
    // mode too, and nothing is numbered.
    execute(QStringLiteral("DELETE FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13"));
    auto ordered = std::make_unique<RemissionDocument>(&connection());
    ordered->NewRemission(remissionHeader(QStringLiteral("100020")));
    const SalesOutcome noCounter = ordered->SaveLine(remissionLine("G", "01", 1, 400, "0"), context);
    EXPECT_FALSE(noCounter);
    EXPECT_EQ(noCounter.messages, QStringList{kOrderSourceCounterMissingMessage});
    EXPECT_DOUBLE_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'RM' AND MES = 13"), 1.0);
}

TEST_F(RemissionRulesTest, PostThenDeleteOfAnOrderRemissionRestoresEveryTable)
{
    const std::string before = snapshot(touchedTables());
    const double onOrder = amount("SELECT PEDIDO04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'");
    auto r = std::make_unique<RemissionDocument>(&connection());
    r->NewRemission(remissionHeader(QStringLiteral("100020")));
    ASSERT_TRUE(r->RemitWholeOrder(context));
    ASSERT_TRUE(r->PostRemission(context));
    // What the customer's order still expects fell with the delivery.
    EXPECT_DOUBLE_EQ(amount("SELECT PEDIDO04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'"), onOrder - 5);
    EXPECT_EQ(r->number(), QStringLiteral("100001"));
    const SalesOutcome deleted = r->Delete(context);
    ASSERT_TRUE(deleted) << deleted.messages.join('|').toStdString();
    EXPECT_EQ(snapshot(touchedTables()), before);
}

TEST_F(RemissionRulesTest, DeletingAnAutomaticOrderRemission)
{
    // While it is entered, a deleted line takes its own order line with it.
    auto r = remission({remissionLine("A", "01", 2), remissionLine("A", "01", 3)});
    const QString order = r->HeaderValue("PEDIPDC").toString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = ?", {order}), 2);
    ASSERT_TRUE(r->DeleteLine(context));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = ?", {order}), 1);
    // Posted and deleted: stock back, its order lines stay as pending lines.
    ASSERT_TRUE(r->PostRemission(context));
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 7.0);
    ASSERT_TRUE(r->Delete(context));
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 10.0);
    EXPECT_DOUBLE_EQ(amount("SELECT SANV04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'"), 1000.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = ?", {order}), 1);
    EXPECT_DOUBLE_EQ(amount("SELECT CADSPDC FROM TBLPDCIT WHERE NUMEPDC = ?", {order}), 0.0);
    EXPECT_EQ(value("SELECT ISATPDC FROM TBLPDCIT WHERE NUMEPDC = ?", {order}).toString().trimmed(), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMCB"), 0);
}

// The order a posted remission made of its own lines was written
// dispatched at each line's value with its VAT: deleting the remission,
// from the window that entered it or opened again later, leaves that order
// pending in full, nothing of it out.
TEST_F(RemissionRulesTest, DeletingAPostedAutomaticOrderRemissionLeavesItsOrderPendingInFull)
{
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "abierta de nuevo" : "la misma ventana");
        auto r = remission({remissionLine("A", "01", 2, 1000)}, {}, QStringLiteral("RM"));
        const QString order = r->HeaderValue("PEDIPDC").toString();
        ASSERT_TRUE(r->PostRemission(context));
        const QString orderLine = QStringLiteral(
            "SELECT MDBU03, MDBV03, MCRU03, MCRV03, SANU04, SANV04, SALDOU, SALDOV, CADSPDC FROM TBLPDCIT "
            "WHERE NUMEPDC = ?");
        EXPECT_EQ(rows(orderLine, {order}), QStringLiteral("2|2380|2|2380|0|0|0|0|2"));
        if (reopened) {
            const QString source = r->source(), prefix = r->prefix(), number = r->number();
            r = std::make_unique<RemissionDocument>(&connection());
            ASSERT_TRUE(r->Open(source, prefix, number));
        }
        const SalesOutcome deleted = r->Delete(context);
        ASSERT_TRUE(deleted) << deleted.messages.join('|').toStdString();
        EXPECT_EQ(rows(orderLine, {order}), QStringLiteral("2|2380|0|0|2|2380|2|2380|0"));
        execute(QStringLiteral("DELETE FROM TBLPDCIT"));
        execute(QStringLiteral("DELETE FROM TBLPDCCB WHERE NUMEPDC = ?"), {order});
    }
}

TEST_F(RemissionRulesTest, AnUnpostedRemissionIsDeletedWithoutTouchingStock)
{
    const std::string stockBefore = snapshot({"TBLINVHB", "TBLINVHI", "TBLINVCB"});
    auto first = remission({remissionLine("A", "01", 2)});
    auto second = remission({remissionLine("A", "01", 3)});
    EXPECT_EQ(second->number(), QStringLiteral("100002"));
    // The older one keeps the counter; the last one gives its number back.
    RemissionDocument older(&connection());
    ASSERT_TRUE(older.Open(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("100001")));
    ASSERT_TRUE(older.Delete(context));
    EXPECT_DOUBLE_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'RM' AND MES = 13"), 2.0);
    RemissionDocument last(&connection());
    ASSERT_TRUE(last.Open(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("100002")));
    ASSERT_TRUE(last.Delete(context));
    EXPECT_DOUBLE_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'RM' AND MES = 13"), 1.0);
    EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI", "TBLINVCB"}), stockBefore);
}

TEST_F(RemissionRulesTest, AnInvoicedLineKeepsItsRemissionAndADeletedLineIsStamped)
{
    auto r = remission({remissionLine("A", "01", 2), remissionLine("A", "01", 3)});
    ASSERT_TRUE(r->PostRemission(context));
    execute(QStringLiteral("UPDATE TBLREMIT SET CANSFAC = 1 WHERE CANSREM = 3"));
    RemissionDocument stored(&connection());
    ASSERT_TRUE(stored.Open(QStringLiteral("RM"), QStringLiteral("00"), QStringLiteral("100001")));
    const SalesOutcome refused = stored.Delete(context);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.messages, QStringList{kRemissionInvoicedLineMessage});
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLREMIT"), 2);
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 5.0);

    // A line deleted while the remission is entered: that row, and no
    // other, keeps who deleted it and when.
    context.user = QStringLiteral("LUIS");
    auto other = remission({remissionLine("G", "01", 1), remissionLine("A", "01", 1)});
    ASSERT_TRUE(other->DeleteLine(context));
    data::Table lines(&connection());
    lines.setTableName(QStringLiteral("TBLREMIT"));
    lines.setShowDeleted(true);
    lines.open();
    int stamped = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.fieldByName(QStringLiteral("FECHREM"))->asDate() == QDate::currentDate()) {
            ++stamped;
            EXPECT_EQ(lines.fieldByName(QStringLiteral("USER"))->asString().trimmed(), "LUIS");
            EXPECT_EQ(lines.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed(), "G");
        }
    }
    EXPECT_EQ(stamped, 1);
}

TEST_F(RemissionRulesTest, TheConfirmedSaveRefusesUnitsAnotherRemissionTookMeanwhile)
{
    auto first = remission({remissionLine("A", "01", 6)});
    auto second = remission({remissionLine("A", "01", 3), remissionLine("A", "01", 3)});
    ASSERT_TRUE(first->PostRemission(context));
    const SalesOutcome refused = second->PostRemission(context);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.messages, QStringList{RemissionStockTakenMessage("A", "01")});
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 4.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONDC"), 1);
    // With negative stock allowed the same save goes through.
    second->allowNegativeStock = true;
    EXPECT_TRUE(second->PostRemission(context));
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), -2.0);
}

// The cost of sales demands an analysis code (as the demo chart's 613505
// does): the confirmed save asks it before anything is written, through
// the picker a window gives its rules as through a batch's, and asks too
// what another user made a second cost account demand while the first was
// being chosen. Unanswered, nothing is written; posted whole, a second save
// posts nothing again.
TEST_F(RemissionRulesTest, TheConfirmedSaveAsksTheCostAccountsAnalysisAndPostsWholeOnlyOnce)
{
    execute(QStringLiteral("UPDATE TBLKONCB SET AGPTCTA = ? WHERE CDGOCTA = '6135'"), {true});
    add(QStringLiteral("TBLANACB"), {{"CDGOANA", "AN1"}, {"DESCANA", "ANALISIS"}});
    auto r = remission({remissionLine("A", "01", 2), remissionLine("A", "02", 1)});
    const std::string before = snapshot(touchedTables());
    QStringList asked;
    struct Attempt
    {
        const char* what;
        std::function<QString(const DimensionRequest&)> picker;
        QStringList refusal;
        bool posts;
        QStringList asked;
    };
    const Attempt attempts[] = {
        {"nobody to ask", {}, {QString::fromUtf8("Cuenta 6135 requiere Código de Análisis")}, false, {}},
        {"declined", [&](const DimensionRequest& q) { asked << q.account; return QString(); }, {}, false, {"6135"}},
        {"answered, and what was turned on meanwhile too",
         [&](const DimensionRequest& q) {
             asked << q.account;
             execute(QStringLiteral("UPDATE TBLKONCB SET AGPTCTA = ? WHERE CDGOCTA = '614002'"), {true});
             return QStringLiteral("AN1");
         },
         {},
         true,
         {"6135", "614002"}},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.what);
        asked.clear();
        r->prompts.pickDimension = a.picker;
        const SalesOutcome outcome = r->PostRemission(context);
        EXPECT_EQ(outcome.done, a.posts) << outcome.messages.join('|').toStdString();
        EXPECT_EQ(outcome.messages, a.refusal);
        EXPECT_EQ(asked, a.asked);
        if (!a.posts)
            EXPECT_EQ(snapshot(touchedTables()), before);
    }
    // Posted whole: both lines' stock, their credits and each cost debit
    // with the analysis code chosen.
    EXPECT_DOUBLE_EQ(stockUnits("A", "01"), 8.0);
    EXPECT_DOUBLE_EQ(stockUnits("A", "02"), 5.0);
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOCTA, CDGOANA FROM TBLKONTR WHERE VRDBMVK > 0 ORDER BY RECNO")),
              QStringLiteral("6135|AN1,614002|AN1"));
    EXPECT_NEAR(journal("VRDBMVK", "1 = 1"), journal("VRCRMVK", "1 = 1"), 0.001);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONDC"), 1);

    // Saved again, it posts nothing more, whoever answers.
    const std::string posted = snapshot(touchedTables());
    const SalesOutcome again = r->PostRemission(context);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.messages, QStringList{kRemissionAlreadyPostedMessage});
    EXPECT_EQ(snapshot(touchedTables()), posted);
}

// --- Two users at once ----------------------------------------------------------------

const char* const kFolderVariable = "ZAV_REMISSION_PEER_FOLDER";
const char* const kEngineVariable = "ZAV_REMISSION_PEER_ENGINE";

// Run only as a child of the test below: remits the last ten units of A.
TEST(RemissionConcurrencyTest, DISABLED_PeerRemitsTheLastUnits)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    test::ScriptedDialogs dialogs;
    data::Connection connection;
    connection.setConnectPath(folder);
    const PostingContext context = RemissionCompany::marchContext();
    RemissionDocument r(&connection);
    r.ordersSeries = 1;
    r.NewRemission(RemissionCompany::remissionHeader());
    r.autoOrder = true;
    const SalesOutcome saved = r.SaveLine(RemissionCompany::remissionLine("A", "01", 10), context);
    const SalesOutcome posted = saved ? r.PostRemission(context) : saved;
    std::cout << (posted ? "POSTED" : "REFUSED") << std::endl;
}

class RemissionConcurrency : public test::StoreEngineTest
{
};

TEST_P(RemissionConcurrency, TwoProcessesRemittingTheLastUnitsNeverTakeStockBelowZero)
{
    test::TempStore store(engine(), test::remissionDictionary());
    RemissionCompany(&store.connection()).addRemissionCompany();
    const QStringList outputs =
        test::RunPeerCopies(QStringLiteral("RemissionConcurrencyTest.DISABLED_PeerRemitsTheLastUnits"), 2,
                            [&](int) -> QList<std::pair<QString, QString>> {
                                return {{QLatin1String(kFolderVariable), store.path()},
                                        {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                            });
    EXPECT_EQ(outputs.filter(QStringLiteral("POSTED")).size(), 1) << outputs.join('\n').toStdString();
    EXPECT_EQ(outputs.filter(QStringLiteral("REFUSED")).size(), 1) << outputs.join('\n').toStdString();
    auto stock = store.openTable(QStringLiteral("TBLINVHB"));
    ASSERT_TRUE(stock->locate(QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{"A", "01"}));
    EXPECT_DOUBLE_EQ(stock->fieldByName(QStringLiteral("SANU04"))->asFloat(), 0.0);
    auto vouchers = store.openTable(QStringLiteral("TBLKONDC"));
    EXPECT_EQ(vouchers->recordCount(), 1);
}

ZAV_INSTANTIATE_ENGINE_SUITE(RemissionConcurrency);

} // namespace remission_rules_test
