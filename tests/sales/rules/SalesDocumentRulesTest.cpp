// The rules around a sales document's save: a failure anywhere in the
// confirmed save leaves nothing written; what the journal's accounts demand
// is asked before the save and refuses it when it cannot be answered; the
// zone accounts; the additional concepts as they are entered and deleted;
// the automatic customer order; the customer's statistics.
#include "sales/rules/SalesDocument.h"

#include "inventory/rules/OrderLines.h"
#include "platform/data/DataError.h"
#include "sales/rules/SalesRulesFixture.h"

#include <gtest/gtest.h>

namespace sales_document_rules_test {

using namespace zav;
using test::SalesRulesFixture;
using test::TestInvoice;

class SalesDocumentRulesTest : public SalesRulesFixture
{
protected:
    QStringList everyTable()
    {
        return postedTables() + documentTables() + QStringList{"TBLPDCCB", "TBLPDCIT"};
    }
    // An invoice of C1 with two lines of A and a freight concept, its lines saved.
    void twoLineInvoice(TestInvoice& invoice)
    {
        invoice.params = invoicingParameters();
        invoice.NewDocument(header());
        ASSERT_TRUE(invoice.SaveLine(line("A", 1, 1000, 100), context));
        ASSERT_TRUE(invoice.SaveLine(line("G", 1, 1000, 250), context));
        ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("FL"), context));
    }
};

// A kind that fails at a chosen step of the confirmed save.
class FailingInvoice : public TestInvoice
{
public:
    using TestInvoice::TestInvoice;
    enum Step
    {
        None,
        SecondLineStock,
        ThirdJournalLine,
        CustomerDocument,
        Statistics,
    };
    Step failAt = None;

    bool PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context) override
    {
        if (failAt == SecondLineStock && ++m_stockLines == 2)
            throw data::DataError(QStringLiteral("disco lleno"));
        return TestInvoice::PostSalesLineStock(mode, quantity, value, context);
    }
    void PostJournalLine(const PostingContext& context) override
    {
        TestInvoice::PostJournalLine(context);
        if (failAt == ThirdJournalLine && ++m_journalLines == 3)
            throw data::DataError(QStringLiteral("disco lleno"));
    }
    void PostCustomerDocument(const CustomerDocumentPosting& posting, const PostingContext& context) override
    {
        TestInvoice::PostCustomerDocument(posting, context);
        if (failAt == CustomerDocument)
            throw data::DataError(QStringLiteral("disco lleno"));
    }
    void UpdateCustomerStatistics(PostingSign sign, const PostingContext& context) override
    {
        TestInvoice::UpdateCustomerStatistics(sign, context);
        if (failAt == Statistics)
            throw data::DataError(QStringLiteral("disco lleno"));
    }

private:
    int m_stockLines = 0;
    int m_journalLines = 0;
};

TEST_F(SalesDocumentRulesTest, AFailureAnywhereInTheConfirmedSaveChangesNothing)
{
    const struct
    {
        const char* name;
        FailingInvoice::Step step;
        const char* month;
    } cases[] = {
        {"la existencia de la segunda linea", FailingInvoice::SecondLineStock, "03"},
        {"la tercera linea contable", FailingInvoice::ThirdJournalLine, "03"},
        {"el documento del cliente", FailingInvoice::CustomerDocument, "03"},
        {"las estadisticas del cliente", FailingInvoice::Statistics, "03"},
        // The open documents take no movement in the closing period.
        {"el periodo de cierre", FailingInvoice::None, "13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FailingInvoice invoice(&connection());
        twoLineInvoice(invoice);
        const std::string before = snapshot(everyTable());
        invoice.failAt = c.step;
        PostingContext ctx = context;
        ctx.month = QString::fromLatin1(c.month);
        const SalesOutcome posted =
            invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), ctx);
        EXPECT_FALSE(posted);
        if (c.step != FailingInvoice::None)
            EXPECT_EQ(posted.messages, QStringList{QStringLiteral("disco lleno")});
        else
            EXPECT_TRUE(posted.messages.join(QLatin1Char('|')).contains(QStringLiteral("periodo de cierre")))
                << posted.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(snapshot(everyTable()), before);
        EXPECT_FALSE(invoice.IsPosted());
        // The document can still be saved once the cause is gone.
        invoice.failAt = FailingInvoice::None;
        ASSERT_TRUE(invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), context));
        ASSERT_TRUE(invoice.DeleteDocument(context));
    }
}

TEST_F(SalesDocumentRulesTest, WhatAnAccountDemandsIsAskedBeforeTheSaveAndRefusesItWhenItCannotBe)
{
    // A charge to an expense account that takes a third party, an analysis
    // code and a cost centre, on an invoice of a customer without NIT.
    add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "GA"},
                                     {"TIPOIMP", "F"},
                                     {"DESCIMP", "GASTOS DE ENVIO"},
                                     {"CDGOCTA", "5105"},
                                     {"DBCRIMP", "D"},
                                     {"PORCIMP", 1.0}});
    add(QStringLiteral("TBLCLICB"), {{"CDGOCLI", "C3"}, {"NOMBCLI", "CLIENTE SIN NIT"}, {"CDGOCTA", "1305"}});
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(header(QStringLiteral("C3")));
    ASSERT_TRUE(invoice.SaveLine(line("A", 1, 1000, 100), context));
    ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("GA"), context));
    const std::string before = snapshot(postedTables() + documentTables());
    const SalesPostingSwitches switches = SalesPostingSwitches::InventoryInvoice("02", invoice.params);

    // Nothing to pick from: refused with the demand, nothing written.
    QStringList asked;
    auto picker = [&asked](const DimensionRequest& r) {
        asked << r.message + QStringLiteral(" / ") + r.title;
        return r.kind == DimensionRequest::ThirdParty   ? QStringLiteral("800100")
               : r.kind == DimensionRequest::Analysis ? QStringLiteral("A1")
                                                        : QStringLiteral("001");
    };
    SalesOutcome posted = invoice.PostDocument(switches, context, picker);
    EXPECT_FALSE(posted);
    EXPECT_EQ(posted.messages, QStringList{QStringLiteral("Cuenta 5105 requiere Tercero")});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(snapshot(postedTables() + documentTables()), before);

    // With the masters there, each demand is asked once, in its order, and
    // the line carries the answers into the histories.
    add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "800100"}, {"BENETCR", "TRANSPORTES"}});
    add(QStringLiteral("TBLANACB"), {{"CDGOANA", "A1"}, {"DESCANA", "ANALISIS"}});
    add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "001"}, {"NOMBCCTO", "VENTAS"}});
    // A look-up left without a choice refuses the save too.
    posted = invoice.PostDocument(switches, context, [](const DimensionRequest&) { return QString(); });
    EXPECT_FALSE(posted);
    EXPECT_EQ(snapshot(postedTables() + documentTables()), before);

    posted = invoice.PostDocument(switches, context, picker);
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Cuenta 5105 requiere Tercero / Seleccione un Tercero"),
                                  QString::fromUtf8("Cuenta 5105 requiere Código de Análisis / Seleccione un código "
                                                    "de análisis"),
                                  QStringLiteral("Cuenta 5105 requiere Centro de Costo / Seleccione un Centro de "
                                                 "Costo")}));
    EXPECT_EQ(value("SELECT NITBMVK || '|' || CDGOANA || '|' || CDGOCCTO FROM TBLKONTR WHERE CDGOCTA = '5105'")
                  .toString(),
              QStringLiteral("800100|A1|001"));
    EXPECT_EQ(amount("SELECT MDB03 FROM TBLKONTH WHERE CDGOCTA = '5105' AND NITBCTA = '800100'"), 10);
    EXPECT_EQ(amount("SELECT MDB03 FROM TBLANAHI WHERE CDGOCTA = '5105' AND CDGOANA = 'A1'"), 10);
    EXPECT_EQ(amount("SELECT MDB03 FROM TBLCTOHI WHERE CDGOCTA = '5105' AND CDGOCTO = '001'"), 10);
    // Accounts that demand nothing keep no third party in their histories.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTH WHERE CDGOCTA <> '5105'").toInt(), 0);
}

TEST_F(SalesDocumentRulesTest, EveryJournalLineNamesTheCustomerAndOnlyThirdPartyAccountsKeepItsHistory)
{
    // The customer C1 (NIT 900111) is a third party of the ledger; of the
    // invoice's accounts only the customer's (receivables) and the cost of
    // sales (posted with the batch of histories) take one.
    add(QStringLiteral("TBLKONTC"), {{"NITBTCR", "900111"}, {"BENETCR", "CLIENTE UNO"}});
    execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLKONCB")) +
            QStringLiteral(" SET PAGTCTA = TRUE WHERE CDGOCTA IN ('1305', '6135')"));
    TestInvoice invoice(&connection());
    twoLineInvoice(invoice);
    const SalesOutcome posted =
        invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), context);
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();

    // Every journal line names the customer, the summary lines of sales,
    // cost, stock and VAT as well as the customer's own.
    EXPECT_EQ(rows("SELECT CDGOCTA, NITBMVK, BENEMVK FROM TBLKONTR WHERE COALESCE(NITBMVK, '') <> '900111' OR "
                   "COALESCE(BENEMVK, '') <> 'CLIENTE UNO'",
                   {}, ":"),
              QString());
    EXPECT_GT(value("SELECT COUNT(DISTINCT CDGOCTA) FROM TBLKONTR WHERE NITBMVK = '900111'").toInt(), 2);
    // The journal by account and third party is what the third-party
    // history moved, and the history holds nothing the journal does not.
    const char* agreeing =
        "SELECT COUNT(*) FROM (SELECT CDGOCTA, NITBMVK, SUM(VRDBMVK) AS d, SUM(VRCRMVK) AS c FROM TBLKONTR WHERE "
        "COALESCE(NITBMVK, '') <> '' GROUP BY CDGOCTA, NITBMVK) j JOIN TBLKONTH h ON h.CDGOCTA = j.CDGOCTA AND "
        "h.NITBCTA = j.NITBMVK WHERE ABS(h.MDB03 - j.d) < 0.005 AND ABS(h.MCR03 - j.c) < 0.005";
    EXPECT_EQ(value(agreeing).toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLKONTH").toInt(), 2);
}

TEST_F(SalesDocumentRulesTest, ZoneAccountsAndTheChecksOfALinesAccounts)
{
    account("4140", "VENTAS ZONA GENERAL", "0", "G");
    account("414002", "VENTAS ZONA SUR GENERAL", "0", "G");
    TestInvoice invoice(&connection());
    const struct
    {
        const char* account;
        const char* zone;
        const char* zoneAccount;
        const char* refusal;
    } cases[] = {
        {"4136", "02", "4136", ""},
        {"4135", "02", "413502", ""},
        {"4135", "03", "413503", "La Cuenta 413503 de la zona 03 Inexistente"},
        {"4140", "02", "414002", "Cuenta de ventas  414002 de la zona 02 es de tipo general"},
        {"9999", "02", "9999", "Cuenta de ventas  9999 Inexistente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account + std::string(" ") + c.zone);
        EXPECT_EQ(invoice.ZoneAccount(QString::fromLatin1(c.account), QString::fromLatin1(c.zone)),
                  QString::fromLatin1(c.zoneAccount));
        EXPECT_EQ(invoice.CheckAccount(QString::fromLatin1(c.account), QStringLiteral("Cuenta de ventas "),
                                       QString::fromLatin1(c.zone)),
                  QString::fromUtf8(c.refusal));
    }
}

TEST_F(SalesDocumentRulesTest, ConceptsAreEnteredOnlyWhereTheyMayAndMoveTheHeaderBothWays)
{
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(header());
    EXPECT_EQ(invoice.SaveConcept(QStringLiteral("FL"), context).messages, QStringList{kConceptWithoutNumberMessage});
    ASSERT_TRUE(invoice.SaveLine(line("A", 2, 5000, 100), context));
    EXPECT_EQ(invoice.SaveConcept(QStringLiteral("ZZ"), context).messages, QStringList{kConceptUnknownMessage});

    auto header = [this](const char* field) {
        return amount(QStringLiteral("SELECT %1 FROM TBLFACCB").arg(QLatin1String(field)));
    };
    // A credit concept with VAT: the subtotal grows by it, the VAT by its VAT.
    ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("FL"), context));
    EXPECT_EQ(header("SUBTFAC"), 11000);
    EXPECT_EQ(header("VTIVFAC"), 1900 + 190);
    // A concept on the VAT takes the document's VAT as its base.
    ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("RV"), context));
    EXPECT_EQ(amount("SELECT BASE FROM TBLFACAD WHERE CDGOCON = 'RV'"), 2090);
    EXPECT_EQ(header("SUBTFAC"), 11000 + 1045);
    // A debit concept lowers the subtotal; its base is the subtotal at the
    // first concept plus the concepts that bear VAT.
    ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("DS"), context));
    EXPECT_EQ(amount("SELECT BASE FROM TBLFACAD WHERE CDGOCON = 'DS'"), 11000);
    EXPECT_EQ(header("SUBTFAC"), 11000 + 1045 - 220);

    // Deleting them takes each back.
    while (invoice.concepts()->first(), !invoice.concepts()->isEmpty())
        ASSERT_TRUE(invoice.DeleteConcept(context));
    EXPECT_EQ(header("SUBTFAC"), 10000);
    EXPECT_EQ(header("VTIVFAC"), 1900);
    EXPECT_EQ(invoice.conceptBase, 10000);

    // Once posted the document takes no more concepts, nor loses them.
    ASSERT_TRUE(invoice.SaveConcept(QStringLiteral("SE"), context));
    ASSERT_TRUE(invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), context));
    EXPECT_EQ(invoice.SaveConcept(QStringLiteral("FL"), context).messages, QStringList{kDocumentClosedMessage});
    EXPECT_EQ(invoice.DeleteConcept(context).messages, QStringList{kDocumentClosedMessage});
    // Another window showing the stored invoice has saved no line of it.
    TestInvoice other(&connection());
    ASSERT_TRUE(other.Open(invoice.source(), invoice.prefix(), invoice.number()));
    EXPECT_EQ(other.SaveConcept(QStringLiteral("FL"), context).messages, QStringList{kConceptWithoutLinesMessage});
}

TEST_F(SalesDocumentRulesTest, AnInvoiceWithoutOrderWritesItsOwn)
{
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.autoOrder = true;
    invoice.ordersSeries = 1;
    const std::string before = snapshot(everyTable());
    invoice.NewDocument(header());
    ASSERT_TRUE(invoice.SaveLine(line("A", 5, 1000, 100, 19, "01", 10), context));
    ASSERT_TRUE(invoice.SaveLine(line("A", 1, 2000, 100), context));
    ASSERT_TRUE(invoice.SaveLine(line("B", 1, 300, 0), context));
    const QString order = value("SELECT PEDIPDC FROM TBLFACCB").toString();
    EXPECT_EQ(order, QStringLiteral("100001"));
    EXPECT_EQ(amount("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '21' AND MES = 13"), 1);
    // One order, a line per invoice line, each item's lines numbered from 0.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = ?", {order}).toInt(), 1);
    EXPECT_EQ(rows("SELECT CDGOINV, SEQUPDC FROM TBLPDCIT ORDER BY CDGOINV, SEQUPDC", {}, ""),
              QStringLiteral("A0,A1,B0"));
    EXPECT_EQ(rows("SELECT SEQUFAC FROM TBLFACIT" + inWrittenOrder()), QStringLiteral("0,1,0"));
    EXPECT_EQ(amount("SELECT VLR_BRUTO FROM TBLPDCCB WHERE NUMEPDC = ?", {order}), 5000 + 2000 + 300);
    EXPECT_EQ(amount("SELECT VLR_DSCTO FROM TBLPDCCB WHERE NUMEPDC = ?", {order}), 500);
    // Wholly dispatched and attended: nothing stays pending.
    EXPECT_EQ(rows("SELECT MDBU03, MCRU03, SANU04, SALDOU, ISATPDC FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'"),
              QStringLiteral("5|5|0|0|1"));
    // An eleventh line of one item has no sequence left.
    for (int i = 2; i < 10; ++i)
        ASSERT_TRUE(invoice.SaveLine(line("A", 0.1, 100, 100), context));
    EXPECT_EQ(invoice.SaveLine(line("A", 0.1, 100, 100), context).messages,
              QStringList{OrderLines::EleventhLineMessage()});
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLFACIT").toInt(), 11);
    // Deleted before it was posted, the invoice takes its order with it.
    ASSERT_TRUE(invoice.DeleteDocument(context));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCIT").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TBLPDCCB WHERE NUMEPDC = ?", {order}).toInt(), 0);
    EXPECT_EQ(snapshot(everyTable()), before);
}

// An order number some order holds already is passed over, not refused
// (InventoryInvoiceTest).
TEST_F(SalesDocumentRulesTest, NoOrderCounterOrOrderSourceRefusesTheFirstLine)
{
    const struct
    {
        const char* name;
        const char* sql; // applied to the company first
        QStringList messages;
    } cases[] = {
        {"sin consecutivo de pedidos", "DELETE FROM {FTEHI} WHERE CDGOFTE = '21' AND MES = 13",
         {kOrderSourceCounterMissingMessage}},
        {"sin fuente de pedidos", "DELETE FROM {PARFT} WHERE CDGOFTE = '21'", {kOrderSourceMissingMessage}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        execute(QString::fromLatin1(c.sql)
                    .replace(QStringLiteral("{FTEHI}"), physical(QStringLiteral("TBLFTEHI")))
                    .replace(QStringLiteral("{PARFT}"), physical(QStringLiteral("TBLPARFT"))));
        const std::string before = snapshot(everyTable());
        TestInvoice invoice(&connection());
        invoice.autoOrder = true;
        invoice.ordersSeries = 1;
        invoice.NewDocument(header());
        EXPECT_EQ(invoice.SaveLine(line("A", 1, 1000, 100), context).messages, c.messages);
        EXPECT_EQ(snapshot(everyTable()), before);
        EXPECT_TRUE(invoice.headerPending());
    }
    TestInvoice invoice(&connection());
    // Only the tables of the list are counted in.
    EXPECT_EQ(invoice.NextLineSequence("100001", "A", "NPEDFAC", "SEQUFAC", "TBLFACIT"), QStringLiteral("0"));
    EXPECT_EQ(invoice.NextLineSequence("100001", "A", "NUMEPDC", "SEQUPDC", "TBLPDCIT.DBF"), QStringLiteral("0"));
    EXPECT_EQ(invoice.NextLineSequence("100001", "A", "CBTEFAC", "SEQUFAC", "TBLFACIT"), QString());
}

// The order an invoice makes of its own lines carries the invoice's
// amounts to the cent, line by line and in its totals: prices whose VAT
// falls between cents (599.985 at 19 % is 113.99715) are rounded once, as
// the invoice's lines are.
TEST_F(SalesDocumentRulesTest, AnAutomaticOrderCarriesItsInvoicesAmountsToTheCent)
{
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.autoOrder = true;
    invoice.ordersSeries = 1;
    invoice.NewDocument(header());
    ASSERT_TRUE(invoice.SaveLine(line("A", 1, 599.985, 100), context));
    ASSERT_TRUE(invoice.SaveLine(line("A", 3, 333.335, 100, 19, "01", 7.5), context));
    ASSERT_TRUE(invoice.SaveLine(line("B", 7, 142.857, 0, 19, "01", 12.5), context));
    const QString order = value("SELECT PEDIPDC FROM TBLFACCB").toString();
    EXPECT_EQ(rows("SELECT l.VLR_BRUTO, l.VLR_DSCTO, l.VLR_IVA FROM TBLPDCIT l ORDER BY l.CDGOINV, l.SEQUPDC"),
              rows("SELECT f.VTVTFAC, f.VTDSFAC, f.VTIVFAC FROM TBLFACIT f ORDER BY f.CDGOINV, f.SEQUFAC"));
    EXPECT_EQ(rows("SELECT VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM TBLPDCCB WHERE NUMEPDC = ?", {order}),
              rows("SELECT SUBTFAC, VTDSFAC, VTIVFAC FROM TBLFACCB"));
    EXPECT_EQ(amount("SELECT VLR_IVA FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'"), 114.0);
}

TEST_F(SalesDocumentRulesTest, TheCustomersStatisticsMoveByTheDocumentsOwnSalesBothWays)
{
    const struct
    {
        const char* customer;
        QDate lastBefore;   // UCMPMCL
        double valueBefore; // UCMVMCL
        QDate lastAfter;
        double valueAfter;
        QDate lastDeleted; // once the invoice is deleted
        double valueDeleted;
    } cases[] = {
        // A later purchase stays the last one.
        {"C1", QDate(2024, 12, 31), 5000, QDate(2024, 12, 31), 5000, QDate(2024, 12, 31), 5000},
        // An earlier one gives way; the invoice deleted, the last purchase
        // is what the invoices left give: none here (the one it replaced is
        // no document of the store).
        {"C2", QDate(2024, 1, 5), 700, QDate(2024, 3, 10), 900, QDate(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer);
        execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLCLICB")) +
                    QStringLiteral(" SET UCMPMCL = ?, UCMVMCL = ?, NFA3MCL = 4, VTA3MCL = 40000, COS3MCL = 3000 "
                                   "WHERE CDGOCLI = ?"),
                {c.lastBefore.toString(Qt::ISODate), c.valueBefore, QString::fromLatin1(c.customer)});
        TestInvoice invoice(&connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument(header(QString::fromLatin1(c.customer)));
        ASSERT_TRUE(invoice.SaveLine(line("A", 1, 1000, 100, 19, "01", 10), context));
        ASSERT_TRUE(invoice.PostDocument(SalesPostingSwitches::InventoryInvoice("02", invoice.params), context));
        auto stats = [&] {
            return rows("SELECT UCMPMCL, UCMVMCL, NFA3MCL, VTA3MCL, COS3MCL FROM TBLCLICB WHERE CDGOCLI = ?",
                        {QString::fromLatin1(c.customer)});
        };
        EXPECT_EQ(stats(), c.lastAfter.toString(Qt::ISODate) + QStringLiteral("|%1|5|40900|3100").arg(c.valueAfter));
        ASSERT_TRUE(invoice.DeleteDocument(context));
        EXPECT_EQ(stats(),
                  c.lastDeleted.toString(Qt::ISODate) + QStringLiteral("|%1|4|40000|3000").arg(c.valueDeleted));
    }
}

TEST_F(SalesDocumentRulesTest, ALineThatCarriesItsOwnDateAndCustomerKeepsThemAndSaves)
{
    // A window may give the line the header's date before the save: a date
    // holds no figure, so it counts as given, not as an empty field.
    TestInvoice invoice(&connection());
    invoice.params = invoicingParameters();
    invoice.NewDocument(header());
    QVariantMap given = line("A", 2, 1000, 100);
    given[QStringLiteral("FECHFAC")] = QDate(2024, 3, 10);
    given[QStringLiteral("CDGOCLI")] = QStringLiteral("C1");
    const SalesOutcome saved = invoice.SaveLine(given, context);
    ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
    EXPECT_EQ(rows("SELECT FECHFAC, CDGOCLI, VTVTFAC FROM TBLFACIT"), QStringLiteral("2024-03-10|C1|2000"));
}

TEST_F(SalesDocumentRulesTest, ALineDiscountOutsideZeroToAHundredIsRefusedWithNothingWritten)
{
    // An account number or a date typed into the discount cell once made a
    // discount of thousands of per cent: a negative VAT and total.
    const struct
    {
        double discount;
        bool taken;
    } cases[] = {{240805, false}, {1122026, false}, {100.01, false}, {-0.5, false}, {0, true}, {100, true},
                 {12.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discount);
        for (const bool firstLine : {true, false}) {
            SCOPED_TRACE(firstLine ? "primera linea" : "segunda linea");
            TestInvoice invoice(&connection());
            invoice.params = invoicingParameters();
            invoice.NewDocument(header());
            if (!firstLine)
                ASSERT_TRUE(invoice.SaveLine(line("A", 1, 1000, 100), context));
            const std::string before = snapshot(everyTable());
            const SalesOutcome saved = invoice.SaveLine(line("A", 2, 1551, 100, 19, "01", c.discount), context);
            EXPECT_EQ(saved.done, c.taken);
            if (c.taken) {
                ASSERT_TRUE(invoice.DeleteDocument(context));
                continue;
            }
            EXPECT_EQ(saved.messages, QStringList{kDiscountOutOfRangeMessage});
            EXPECT_EQ(snapshot(everyTable()), before);
            if (!firstLine)
                ASSERT_TRUE(invoice.DeleteDocument(context));
        }
    }
}

} // namespace sales_document_rules_test
