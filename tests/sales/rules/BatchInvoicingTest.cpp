// The batch invoicing on the sales company of SalesRulesFixture.h, with
// three complete customers K1, K2, K3 (zone 01, 02, 01; no withholdings),
// the credit payment form "CR" and the instalment form "CU", the inventory
// format "INV" (A x 1 at 400 and G x 1 at 500, the freight concept worth
// 1,000 at 19 % VAT) and the service format "SRV" (one line of the service
// "SV" on 4155 worth 100,000 less 10 %): the validation's refusals, runs of
// both kinds, a run stopped at its third customer and completed, and runs
// taken back.
#include "sales/rules/BatchInvoicing.h"

#include "platform/data/DataError.h"
#include "sales/rules/BatchFormats.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/BatchCompany.h"
#include "sales/rules/SalesRulesFixture.h"
#include "sales/rules/ServiceInvoice.h"

#include <functional>

namespace batch_invoicing_test {

using namespace zav;
using namespace zav::test;
namespace BI = zav::BatchInvoicing;

namespace {

// The batch company on a temporary store of its own. Each instance starts from the same seeded
// rows, so a test may break or post whatever it likes without touching another.
class BatchStore : public zav::test::BatchCompany
{
public:
    // The base class is built before the member ts exists, so it gets a null connection first and
    // the real one in the body, ahead of the first row added.
    BatchStore() : zav::test::BatchCompany(nullptr)
    {
        m_company = &ts.connection();
        addCompany();
        // The company hands over just the SET and WHERE; the table's physical name is put in front
        // here.
        addBatchCompany([this](const QString& counterUpdate) {
            execute(QStringLiteral("UPDATE ") + physical(QStringLiteral("TBLFTEHI")) + counterUpdate);
        });
    }

    void execute(const QString& sql, const QVariantList& values = {}) { ts.store()->execute(sql, values); }
    QString physical(const QString& table) { return ts.store()->schema(table)->physical; }
    // The first column of the first row, or an invalid QVariant when no row is found. Read as a
    // number that is 0, so a caller cannot tell a missing row from a zero.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }

    // Complete settings for a run of the format, dated 10 March 2024 inside the period 1 to 31
    // March. The picker, the plan and the insideInvoice hook stay unset; a test that needs them
    // sets them on the returned copy.
    BI::Settings settings(const QString& code)
    {
        BI::Settings s;
        s.connection = &ts.connection();
        s.format = code;
        s.date = QDate(2024, 3, 10);
        s.params = invoicingParameters();
        s.params.GeneralDiscountAccount = QStringLiteral("4175");
        s.params.ExemptDiscountAccount = QStringLiteral("4175");
        s.params.ExcludedDiscountAccount = QStringLiteral("4175");
        s.context = marchContext();
        s.context.periodStart = QDate(2024, 3, 1);
        s.context.periodEnd = QDate(2024, 3, 31);
        s.machineCode = QStringLiteral("M1");
        s.ordersSeries = 1;
        return s;
    }
    // What undoing or annulling a run needs. The context and parameters do not depend on the
    // format code, so those of "INV" serve the "SRV" runs as well. With confirm left unset, no
    // invoice is asked about.
    BI::TakeBack takeBack()
    {
        BI::TakeBack t;
        t.connection = &ts.connection();
        t.context = settings(QStringLiteral("INV")).context;
        t.params = settings(QStringLiteral("INV")).params;
        return t;
    }

    TempStore ts{batchDictionary()};
};

// Runs against a fresh company for each test. The parameters in gParams are global, so the
// constructor saves them and the destructor puts them back for the tests that follow.
class BatchInvoicingTest : public ::testing::Test
{
protected:
    BatchInvoicingTest()
    {
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
    }
    ~BatchInvoicingTest() override { gParams = saved; }

    double amount(const QString& sql, const QVariantList& values = {}) { return c.value(sql, values).toDouble(); }
    int count(const QString& sql, const QVariantList& values = {}) { return c.value(sql, values).toInt(); }
    // The counter a run numbers its invoices with: source FV by month (the
    // inventory format), FA by year (the service format).
    int invoiceCounter(const QString& source)
    {
        // Row 3 is March, the month of the settings' date; row 13 is the yearly one. A different
        // run date in settings() would need a different month here.
        return count("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = ? AND MES = ?",
                     {source, source == QLatin1String("FV") ? 3 : 13});
    }
    // Posted, a run's invoices were issued: taken back, they leave their
    // numbers taken (the counter stays at the last); it is then set back
    // for the comparison with the company as it was.
    void expectNumbersKept(const QString& source, const QString& last, int counterBefore)
    {
        // The leading digit is dropped before comparing: a number 100003 becomes "00003" and reads
        // as counter 3.
        EXPECT_EQ(invoiceCounter(source), last.mid(1).toInt());
        // The counter table is among those of everyTable(), so without this step the comparison
        // with the earlier snapshot would show the numbers kept.
        c.execute(QStringLiteral("UPDATE ") + c.physical(QStringLiteral("TBLFTEHI")) +
                      QStringLiteral(" SET ULTFTE1 = ? WHERE CDGOFTE = ? AND MES = ?"),
                  {counterBefore, source, source == QLatin1String("FV") ? 3 : 13});
    }

    // Every live row of the tables, sorted; history rows of zeros left out
    // (a reversal keeps the row it made, at zero).
    std::string snapshot(const QStringList& tables)
    {
        QStringList out;
        for (const QString& name : tables) {
            data::Table t(&c.ts.connection());
            t.setTableName(name);
            t.open();
            QStringList rows;
            // These tables keep a row after its amounts were reversed, so a row of zeros there
            // means the same as no row at all.
            const bool history = name.endsWith(QLatin1String("HI")) || name == QLatin1String("TBLKONTH") ||
                                 name == QLatin1String("TBLINVHB");
            for (t.first(); !t.eof(); t.next()) {
                QStringList cells;
                bool any = false;
                for (data::Field* f : t.fields()) {
                    const QString n = f->fieldName();
                    // These three columns are left out of the text, so a row that differs in
                    // nothing else counts as unchanged.
                    if (n == QLatin1String("USER") || n == QLatin1String("HORCMFC") || n == QLatin1String("FCORMVK"))
                        continue;
                    if (f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric) {
                        // Amounts are rounded to two decimals both for the text and for the test
                        // of zero: 0.004 becomes 0.00 and does not keep a history row. Text
                        // columns and other field types never count as an amount.
                        const double v = f->asFloat();
                        cells << n + QLatin1Char('=') + QString::number(std::round(v * 100) / 100, 'f', 2);
                        any = any || std::round(v * 100) != 0;
                    } else {
                        cells << n + QLatin1Char('=') + f->asString();
                    }
                }
                if (history && !any)
                    continue;
                rows << cells.join(QLatin1Char('|'));
            }
            // Sorted, so that rows written back in another order still give the same text.
            rows.sort();
            out << name + QStringLiteral(":\n  ") + rows.join(QStringLiteral("\n  "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    // The rows only one of two snapshots holds, each cut short.
    static std::string difference(const std::string& before, const std::string& after)
    {
        // Whole lines are compared, and just the report is cut at 400 characters. A row with one
        // changed amount appears twice, as a "-" line with the old values and a "+" line with the
        // new ones. An empty result means that neither side holds a line the other lacks.
        const QStringList a = QString::fromStdString(before).split(QLatin1Char('\n'));
        const QStringList b = QString::fromStdString(after).split(QLatin1Char('\n'));
        QStringList out;
        for (const QString& l : a)
            if (!b.contains(l))
                out << QStringLiteral("- ") + l.left(400);
        for (const QString& l : b)
            if (!a.contains(l))
                out << QStringLiteral("+ ") + l.left(400);
        return out.join(QLatin1Char('\n')).toStdString();
    }
    // The tables an annulment must bring back to their former state. The invoice tables are
    // missing on purpose: annulled invoices stay in TBLFACCB with their mark, so they would always
    // differ.
    static QStringList postedTables()
    {
        return {"TBLKONHI", "TBLKONTH", "TBLCLIHI", "TBLCLIFC", "TBLINVHB", "TBLINVHI", "TBLCLICB"};
    }
    // For an undo, which deletes the invoices: adds the vouchers, the invoices with their lines
    // and concepts, the counters, the run records and the orders to the posted tables.
    static QStringList everyTable()
    {
        return postedTables() + QStringList{"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLFTEHI",
                                            "TBLPROCE", "TBLPDCCB", "TBLPDCIT"};
    }
    // Validates and then runs with the same settings, the way a run is expected to be prepared.
    // tune changes them before both steps. A failed validation is reported but does not stop the
    // run, so tests that expect a refusal call RunBatchInvoicing themselves.
    BI::RunResult run(const QString& code, const std::function<void(BI::Settings&)>& tune = {})
    {
        BI::Settings s = c.settings(code);
        if (tune)
            tune(s);
        const BI::Validation v = BI::ValidateBatch(s);
        EXPECT_TRUE(v.outcome.done) << v.outcome.message.toStdString();
        return BI::RunBatchInvoicing(s);
    }
    // Every voucher of the run balances.
    void expectBalanced(const QStringList& numbers)
    {
        for (const QString& n : numbers) {
            // The rows are counted first because the sum over no rows is null and reads as 0: a
            // voucher that was never written would otherwise pass as balanced.
            EXPECT_GT(count("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = ?", {n}), 0) << n.toStdString();
            EXPECT_NEAR(amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR WHERE CBTEMVK = ?", {n}), 0, 0.005)
                << n.toStdString();
        }
    }

    Parametros saved;
    // Declared before the company, so it is in place while the company is built and goes away
    // after it.
    ScriptedDialogs dialogs;
    BatchStore c;
};

} // namespace

// Each case changes one thing in a company and format that validate, then compares the whole
// outcome. A new case therefore needs only its change and the message expected from it.
TEST(BatchInvoicingValidation, EachRefusalOfTheFormat)
{
    // A plain TEST has no fixture to restore the global parameters, so they are saved here and put
    // back on the last line. The checks between are all EXPECTs, which do not leave the test
    // early.
    Parametros saved = gParams;
    gParams.ValueDecimals = 2;
    ScriptedDialogs dialogs;
    const struct Case
    {
        const char* name;
        const char* format;
        // Applied to the fresh company and its settings before validating; empty for the cases
        // that need no change.
        std::function<void(BatchStore&, BI::Settings&)> setUp;
        bool done;
        // Expected value of the outcome's refused flag, looked at just when the validation fails.
        bool warning;
        QString message;
    } cases[] = {
        {"the inventory format validates", "INV", {}, true, false, {}},
        {"the service format validates", "SRV", {}, true, false, {}},
        {"no customers", "INV",
         [](BatchStore& b, BI::Settings&) { b.execute(QStringLiteral("DELETE FROM ") + b.physical("TBLCLIFL")); },
         false, true, BI::kNoCustomersMessage},
        {"a customer without zone", "INV",
         [](BatchStore& b, BI::Settings&) {
             // K2 alone is spoiled, between two complete customers, so the message must name the
             // right one and not merely the first.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLCLICB") + " SET ZONAMCL = '' WHERE CDGOCLI = 'K2'");
         },
         false, false, BI::IncompleteCustomerMessage(QStringLiteral("CLIENTE K2"))},
        {"a customer without representative", "SRV",
         [](BatchStore& b, BI::Settings&) {
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLCLICB") + " SET VENDMCL = '' WHERE CDGOCLI = 'K3'");
         },
         false, false, BI::IncompleteCustomerMessage(QStringLiteral("CLIENTE K3"))},
        {"a customer without receivable account", "INV",
         [](BatchStore& b, BI::Settings&) {
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLCLICB") + " SET CDGOCTA = '' WHERE CDGOCLI = 'K1'");
         },
         false, false, BI::IncompleteCustomerMessage(QStringLiteral("CLIENTE K1"))},
        {"a customer without the format's credit line", "INV",
         [](BatchStore& b, BI::Settings&) {
             // K2 still has its "CU" line, but the format is paid with "CR". The message gives the
             // payment form by its name, CREDITO, and not by its code.
             b.execute(QStringLiteral("DELETE FROM ") + b.physical("TBLCLILC") + " WHERE CDGOCLI = 'K2' AND CDGOLIN = 'CR'");
         },
         false, false, BI::PaymentFormMessage(QStringLiteral("CLIENTE K2"), QStringLiteral("CREDITO"))},
        {"a credit limit exceeded by the invoice", "INV",
         [](BatchStore& b, BI::Settings&) {
             // 900 + 171 of VAT on the lines and 190 on the concept: 1,261.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLCLILC") +
                       " SET VRCPMLC = 1260 WHERE CDGOCLI = 'K3' AND CDGOLIN = 'CR'");
         },
         false, false, BI::CreditExceededMessage(QStringLiteral("CLIENTE K3"))},
        {"a credit limit the invoice just fits", "INV",
         [](BatchStore& b, BI::Settings&) {
             // With the case above this fixes the limit as inclusive: 1,260 is refused and 1,261
             // passes. The concept's own 1,000 is not in the amount compared, although the invoice
             // total of 2,261 contains it.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLCLILC") +
                       " SET VRCPMLC = 1261 WHERE CDGOCLI = 'K3' AND CDGOLIN = 'CR'");
         },
         true, false, {}},
        {"two lines of one item need its units together", "INV",
         [](BatchStore& b, BI::Settings&) {
             // 3 customers x (2 + 2) units of A, 10 in stock: each line alone fits.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") +
                       " SET CDGO_ITEM = 'A', CAN_ITEM = 2 WHERE CODIGO = 'INV' AND ID_CAMPO = '2'");
         },
         false, true, BI::StockMessage(QStringLiteral("ARTICULO G"))},
        {"a line discount above a hundred per cent", "SRV",
         [](BatchStore& b, BI::Settings&) {
             // The message begins with the line's description, so the user can find the line among
             // several.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") +
                       " SET P_DCTO = 240805 WHERE CODIGO = 'SRV' AND ID_CAMPO = '2'");
         },
         false, false, QStringLiteral("ASESORIA: ") + kDiscountOutOfRangeMessage},
        {"a zero-cost item", "INV",
         [](BatchStore& b, BI::Settings&) {
             // The code changes but the stored description does not, so the refusal names ARTICULO
             // G for a line that now holds item B.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") +
                       " SET CDGO_ITEM = 'B' WHERE CODIGO = 'INV' AND CDGO_ITEM = 'G'");
         },
         false, false, QStringLiteral("ARTICULO G") + BI::kZeroCostSuffix},
        {"a general sales account missing for one zone", "INV",
         [](BatchStore& b, BI::Settings&) {
             // The three customers belong to zones 01 and 02. The refusal for 03 shows that the
             // general account, 4135 followed by the zone, is demanded for zones without a
             // customer in the batch too.
             b.add(QStringLiteral("TBLPARMX"), {{"TIPOPMX", "03"}, {"CDGOPMX", "03"}, {"NOMBPMX", "CENTRO"}});
         },
         false, false, QStringLiteral("La Cuenta 413503 de la zona 03 Inexistente")},
        {"an instalment form without plan", "INV",
         [](BatchStore& b, BI::Settings&) {
             // "CU" is an instalment form, and the settings carry no instalments: the plan is
             // demanded before anything else can go on.
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") + " SET F_PAGO = 'CU' WHERE CODIGO = 'INV'");
         },
         false, true, BI::kPlanMessage},
        {"a plan short of the concepts and their VAT", "INV",
         [](BatchStore& b, BI::Settings& s) {
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") + " SET F_PAGO = 'CU' WHERE CODIGO = 'INV'");
             s.plan.AddInstalmentRow();
             // 1,071 is the lines' 900 and their VAT of 171. The concept's 1,000 and its VAT of
             // 190 are missing, so the plan falls 1,190 short of 2,261.
             s.plan.SetInstalmentRow({"FV", "03", "Factura No.", "10/04/2024", " 1/1", "1071"}, 1);
         },
         false, true, BI::kPlanMessage},
        {"a plan of the whole total", "INV",
         [](BatchStore& b, BI::Settings& s) {
             b.execute(QStringLiteral("UPDATE ") + b.physical("TBLFLOTE") + " SET F_PAGO = 'CU' WHERE CODIGO = 'INV'");
             s.plan.AddInstalmentRow();
             s.plan.SetInstalmentRow({"FV", "03", "Factura No.", "10/04/2024", " 1/2", "1130.5"}, 1);
             s.plan.AddInstalmentRow();
             // Two instalments of 1,130.50 make the full 2,261. Rows are numbered from 1, and each
             // is added before it is filled.
             s.plan.SetInstalmentRow({"FV", "03", "Factura No.", "10/05/2024", " 2/2", "1130.5"}, 2);
         },
         true, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A company per case, as the set-ups delete and overwrite rows that the next case needs.
        BatchStore b;
        BI::Settings s = b.settings(QString::fromLatin1(k.format));
        if (k.setUp)
            k.setUp(b, s);
        const BI::Validation v = BI::ValidateBatch(s);
        EXPECT_EQ(v.outcome.done, k.done);
        EXPECT_EQ(v.outcome.message, k.message);
        if (!k.done) {
            // For a validation that passes the flag is not compared, so the table's false in those
            // cases carries no meaning.
            EXPECT_EQ(v.outcome.refused, k.warning);
        }
    }
    gParams = saved;
}

TEST(BatchInvoicingValidation, TheTotalsCountTheConceptsAndTheirVat)
{
    BatchStore b;
    const BI::Validation v = BI::ValidateBatch(b.settings(QStringLiteral("INV")));
    ASSERT_TRUE(v.outcome.done) << v.outcome.message.toStdString();
    EXPECT_DOUBLE_EQ(v.totals.subtotal, 900);
    // 19 % of the lines' 900 is 171 and 19 % of the concept's 1,000 is 190. The subtotal leaves
    // the concept out, so the total is 900 + 361 + 1,000 = 2,261.
    EXPECT_DOUBLE_EQ(v.totals.vat, 171 + 190);
    EXPECT_DOUBLE_EQ(v.totals.conceptsNet, 1000);
    EXPECT_DOUBLE_EQ(v.totals.invoiceTotal(), 2261);
}

TEST_F(BatchInvoicingTest, RunsOfBothKindsPostThreeBalancedInvoicesListedInTheirRecord)
{
    // Both runs post into one company, which is why the queries after the loop pick their rows by
    // source, FV or FA.
    for (const char* code : {"INV", "SRV"}) {
        SCOPED_TRACE(code);
        const BI::RunResult r = run(QString::fromLatin1(code));
        ASSERT_TRUE(r.outcome.done) << r.outcome.message.toStdString();
        ASSERT_EQ(r.numbers.size(), 3);
        expectBalanced(r.numbers);
        // Read back from the database, so the record is checked as it was stored and not as the
        // run returned it.
        const std::optional<BI::RunRecord> record = BI::ReadRun(c.ts.connection(), r.runNumber);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->state, BI::kRunFinished);
        EXPECT_EQ(record->numbers, r.numbers);
        EXPECT_EQ(record->format, QLatin1String(code));
        // The record keeps the first day of the period, while the invoices below carry the run's
        // own date, 10 March.
        EXPECT_EQ(record->periodDate, QDate(2024, 3, 1));
        for (const QString& n : r.numbers)
            EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB WHERE FNTEFAC = ? AND CBTEFAC = ? AND FECHFAC = ?",
                            {record->source, n, QDate(2024, 3, 10)}),
                      1);
    }
    // The inventory invoices: their order references come from the yearly
    // order counter and never meet an order's number; the concept's VAT is
    // stored and posted.
    const QStringList orders = {c.value("SELECT PEDIPDC FROM TBLFACCB WHERE CDGOCLI = 'K1' AND FNTEFAC = 'FV'").toString(),
                                c.value("SELECT PEDIPDC FROM TBLFACCB WHERE CDGOCLI = 'K2' AND FNTEFAC = 'FV'").toString(),
                                c.value("SELECT PEDIPDC FROM TBLFACCB WHERE CDGOCLI = 'K3' AND FNTEFAC = 'FV'").toString()};
    // The yearly counter stood at 7, so the three invoices take 8, 9 and 10 in the order of the
    // customers.
    EXPECT_EQ(orders, (QStringList{"100008", "100009", "100010"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB F JOIN TBLPDCCB P ON P.NUMEPDC = F.PEDIPDC"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACAD WHERE VIVACON = 190 AND VALOR = 1000"), 3);
    // 361 an invoice: 171 on the lines and 190 on the concept.
    EXPECT_NEAR(amount("SELECT SUM(VTIVFAC) FROM TBLFACCB WHERE FNTEFAC = 'FV'"), 3 * 361, 0.005);
    // The stock left: three units of A and of G.
    EXPECT_NEAR(amount("SELECT SUM(CANSFAC) FROM TBLFACIT WHERE CDGOINV = 'A'"), 3, 1e-9);
    // The service invoices post no stock and no cost.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'FA' AND CDGOCTA LIKE '6135%'"), 0);
    // The sales account is credited with the gross 3 x 100,000; the 10 % discount does not reduce
    // it to 270,000.
    EXPECT_NEAR(amount("SELECT SUM(VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = 'FA' AND CDGOCTA = '4155'"), 300000, 0.005);
}

TEST_F(BatchInvoicingTest, ALookUpWithNothingToOfferRefusesTheRunWithNothingWritten)
{
    // The concept posts to 5105, which demands (beyond the customer as its
    // third party) an analysis code; none exists.
    c.add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "GA"},
                                       {"TIPOIMP", "F"},
                                       {"DESCIMP", "GASTOS"},
                                       {"CDGOCTA", "5105"},
                                       {"DBCRIMP", "D"}});
    // Worth 500 without VAT, added to the service format so that each of its invoices posts to
    // 5105.
    c.formatConcept("SRV", "GA", "5105", 500, 0);
    const std::string before = snapshot(everyTable());
    BI::Settings s = c.settings(QStringLiteral("SRV"));
    int asked = 0;
    // Would answer every question, so the refusal can't come from a missing answer; the count then
    // shows that it was never called.
    s.picker = [&](const DimensionRequest&) {
        ++asked;
        return QStringLiteral("X");
    };
    const BI::RunResult r = BI::RunBatchInvoicing(s);
    EXPECT_FALSE(r.outcome.done);
    EXPECT_EQ(r.outcome.message, QString::fromUtf8("Cuenta 5105 requiere Código de Análisis"));
    EXPECT_EQ(asked, 0);
    // All tables are compared, so neither a counter nor a run record may have moved before the
    // refusal.
    EXPECT_EQ(difference(before, snapshot(everyTable())), "");
}

TEST_F(BatchInvoicingTest, ADemandIsAskedOnceBeforeTheRunAndAskedAgainUntilAnswered)
{
    c.add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "GA"},
                                       {"TIPOIMP", "F"},
                                       {"DESCIMP", "GASTOS"},
                                       {"CDGOCTA", "5105"},
                                       {"DBCRIMP", "D"}});
    c.formatConcept("SRV", "GA", "5105", 500, 0);
    // One analysis code and one cost centre, so that both look-ups have something to offer and the
    // questions are really asked.
    c.add(QStringLiteral("TBLANACB"), {{"CDGOANA", "AN1"}, {"DESCANA", "ANALISIS"}});
    c.add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "CC1"}, {"NOMBCCTO", "CENTRO"}});
    QStringList asked;
    BI::Settings s = c.settings(QStringLiteral("SRV"));
    s.picker = [&](const DimensionRequest& r) {
        asked << r.message;
        // The first question is left unanswered: it is asked again.
        if (asked.size() == 1)
            return QString();
        // The answer follows the kind of request, as the account demands two different codes.
        return r.kind == DimensionRequest::Analysis ? QStringLiteral("AN1") : QStringLiteral("CC1");
    };
    const BI::RunResult r = BI::RunBatchInvoicing(s);
    ASSERT_TRUE(r.outcome.done) << r.outcome.message.toStdString();
    // Analysis twice, because the first answer was empty, then the cost centre. Asking per
    // customer would give more than these three questions for the three invoices.
    EXPECT_EQ(asked, (QStringList{QString::fromUtf8("Cuenta 5105 requiere Código de Análisis"),
                                  QString::fromUtf8("Cuenta 5105 requiere Código de Análisis"),
                                  "Cuenta 5105 requiere Centro de Costo"}));
    expectBalanced(r.numbers);
    // The answers given once reach the postings of all three customers.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '5105' AND CDGOANA = 'AN1' AND CDGOCCTO = 'CC1'"),
              3);
}

TEST_F(BatchInvoicingTest, ARunStoppedAtTheThirdCustomerIsCompletedOrTakenBack)
{
    // Both rounds use the same company. The second can start only because the first ends with the
    // run taken back and the counter reset, which the last lines of the loop check.
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "completed" : "taken back");
        const std::string before = snapshot(everyTable());
        const int counterBefore = invoiceCounter(QStringLiteral("FV"));
        const BI::RunResult stopped = run(QStringLiteral("INV"), [](BI::Settings& s) {
            // The hook is called while an invoice is being written, with the customer's position
            // from 0: index 2 is K3. Throwing there stops the run after K1 and K2 were posted.
            s.insideInvoice = [](int index, const QString&) {
                if (index == 2)
                    throw data::DataError(QStringLiteral("falla provocada"));
            };
        });
        EXPECT_FALSE(stopped.outcome.done);
        EXPECT_TRUE(stopped.outcome.message.contains(QLatin1String("falla provocada")));
        std::optional<BI::RunRecord> record = BI::ReadRun(c.ts.connection(), stopped.runNumber);
        ASSERT_TRUE(record);
        // The record outlives the failure as pending, with the two finished invoices. That is what
        // a later run continues from and what an undo reads.
        EXPECT_EQ(record->state, BI::kRunPending);
        ASSERT_EQ(record->numbers.size(), 2);
        expectBalanced(record->numbers);
        // No header, line or posting of K3 remains: the invoice in progress is dropped as a whole,
        // and the ones before it stay.
        EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB WHERE CDGOCLI = 'K3'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACIT WHERE CDGOCLI = 'K3'"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOINT = 'K3'"), 0);
        if (complete) {
            // The same settings without the failing hook. The pending run is picked up under its
            // own number instead of a new one being opened.
            const BI::RunResult again = run(QStringLiteral("INV"));
            ASSERT_TRUE(again.outcome.done) << again.outcome.message.toStdString();
            EXPECT_TRUE(again.continued);
            EXPECT_EQ(again.runNumber, stopped.runNumber);
            record = BI::ReadRun(c.ts.connection(), stopped.runNumber);
            EXPECT_EQ(record->state, BI::kRunFinished);
            ASSERT_EQ(record->numbers.size(), 3);
            // The first two numbers are unchanged, so K1 and K2 were not invoiced a second time.
            EXPECT_EQ(record->numbers.mid(0, 2), stopped.numbers);
            expectBalanced(record->numbers);
            EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB WHERE CDGOCLI = 'K3'"), 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB"), 3);
            // Continuing reuses the stopped run's record and adds none.
            EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPROCE"), 1);
            // Taken back, the company is as it was.
            const BI::Outcome undone = BI::UndoBatchRun(c.takeBack(), stopped.runNumber);
            ASSERT_TRUE(undone.done) << undone.message.toStdString();
        } else {
            // A run that is still pending can be undone as well, without completing it first.
            const BI::Outcome undone = BI::UndoBatchRun(c.takeBack(), stopped.runNumber);
            ASSERT_TRUE(undone.done) << undone.message.toStdString();
        }
        // Completed, the counter stands at the third invoice; stopped, at the second, so the
        // invoice that failed left no number taken.
        expectNumbersKept(QStringLiteral("FV"), complete ? record->numbers.last() : stopped.numbers.last(), counterBefore);
        EXPECT_EQ(difference(before, snapshot(everyTable())), "");
    }
}

TEST_F(BatchInvoicingTest, UndoSkipsAnInvoiceDeletedByHandAndStopsAtANo)
{
    const std::string before = snapshot(everyTable());
    const int counterBefore = invoiceCounter(QStringLiteral("FA"));
    const BI::RunResult r = run(QStringLiteral("SRV"));
    ASSERT_TRUE(r.outcome.done) << r.outcome.message.toStdString();
    // The last invoice deleted by hand, as the invoice window deletes it.
    {
        // Kept in a block of its own, so the document is gone before the undo starts on the same
        // connection.
        ServiceInvoiceDocument doc(&c.ts.connection());
        doc.params = c.settings(QStringLiteral("SRV")).params;
        ASSERT_TRUE(doc.Open(QStringLiteral("FA"), QStringLiteral("00"), r.numbers.last()));
        ASSERT_TRUE(doc.Delete(c.takeBack().context));
    }
    BI::TakeBack tb = c.takeBack();
    QStringList asked;
    tb.confirm = [&](const QString& number) {
        asked << number;
        // The number is added before the test, so the first question gets a yes and the second a
        // no.
        return asked.size() < 2;
    };
    const BI::Outcome stopped = BI::UndoBatchRun(tb, r.runNumber);
    EXPECT_FALSE(stopped.done);
    // Stopping at the user's no is not an error: the outcome is not done, but there is no message
    // to show.
    EXPECT_TRUE(stopped.message.isEmpty());
    // From the last: the third was gone, the second deleted, the first kept.
    EXPECT_EQ(asked, (QStringList{r.numbers.at(1), r.numbers.at(0)}));
    // The record remains while one of its invoices does, so the undo can be called again for the
    // rest.
    EXPECT_TRUE(BI::ReadRun(c.ts.connection(), r.runNumber));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB"), 1);
    // Without a confirm function the remaining invoice is undone unasked.
    tb.confirm = {};
    ASSERT_TRUE(BI::UndoBatchRun(tb, r.runNumber).done);
    EXPECT_FALSE(BI::ReadRun(c.ts.connection(), r.runNumber));
    // The third number stays taken although that invoice was deleted by hand and not by the undo.
    expectNumbersKept(QStringLiteral("FA"), r.numbers.last(), counterBefore);
    EXPECT_EQ(difference(before, snapshot(everyTable())), "");
}

TEST_F(BatchInvoicingTest, AnnullingARunTwiceReversesEachInvoiceOnce)
{
    const std::string before = snapshot(postedTables());
    const BI::RunResult r = run(QStringLiteral("INV"));
    ASSERT_TRUE(r.outcome.done) << r.outcome.message.toStdString();
    BI::TakeBack tb = c.takeBack();
    int asked = 0;
    // Yes to the first two questions and no to the third: two invoices are annulled and one stays.
    tb.confirm = [&](const QString&) { return ++asked < 3; };
    const BI::Outcome stopped = BI::AnnulBatchRun(tb, r.runNumber);
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB WHERE DETFAC = ?", {kAnnulledMark}), 2);
    // The second annulment asks only for the invoice still standing.
    asked = 0;
    // Answers yes each time and counts the calls. Invoices already marked are passed over, so
    // exactly one question is left; reversing them again would also upset the comparison at the
    // end.
    tb.confirm = [&](const QString&) { return ++asked > 0; };
    ASSERT_TRUE(BI::AnnulBatchRun(tb, r.runNumber).done);
    EXPECT_EQ(asked, 1);
    // The annulled invoices keep their rows, but the run's record is gone once all three are
    // marked.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB WHERE DETFAC = ?", {kAnnulledMark}), 3);
    EXPECT_FALSE(BI::ReadRun(c.ts.connection(), r.runNumber));
    EXPECT_EQ(difference(before, snapshot(postedTables())), "");
}

// The run's invoices become their customers' last purchases; undone or
// annulled, the customers' statistics are what they were before the run,
// their last purchases included.
TEST_F(BatchInvoicingTest, ARunTakenBackLeavesTheCustomersStatisticsAsBeforeTheRun)
{
    // The seeded last purchase, 31 December 2024, is later than the run's 10 March. Cleared, it
    // lets the run's invoices become the last purchases, and the way back has to restore an empty
    // date and a zero value.
    c.execute(QStringLiteral("UPDATE ") + c.physical(QStringLiteral("TBLCLICB")) +
              QStringLiteral(" SET UCMPMCL = NULL, UCMVMCL = 0"));
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "deshacer" : "anular");
        const auto statistics = [&] {
            return RowsText(*c.ts.store(), "SELECT CDGOCLI, UCMPMCL, ROUND(UCMVMCL, 2), NFA3MCL, ROUND(VTA3MCL, 2), "
                                           "ROUND(COS3MCL, 2) FROM TBLCLICB ORDER BY CDGOCLI");
        };
        const QString before = statistics();
        const BI::RunResult r = run(QStringLiteral("INV"));
        ASSERT_TRUE(r.outcome.done) << r.outcome.message.toStdString();
        // Makes sure that the run did change the statistics; otherwise the equality after taking
        // it back would prove nothing.
        EXPECT_NE(statistics(), before);
        const BI::Outcome taken =
            undo ? BI::UndoBatchRun(c.takeBack(), r.runNumber) : BI::AnnulBatchRun(c.takeBack(), r.runNumber);
        ASSERT_TRUE(taken.done) << taken.message.toStdString();
        EXPECT_EQ(statistics(), before);
    }
}

TEST_F(BatchInvoicingTest, AFormatWithoutLinesIsRefusedBeforeAnyRunRecord)
{
    c.execute(QStringLiteral("DELETE FROM ") + c.physical(QStringLiteral("TBLFLOTE")) +
              QStringLiteral(" WHERE CODIGO = 'SRV' AND ID_CAMPO = '2'"));
    // Called without validating first: the run itself must refuse the empty format, and do so
    // before it opens a record.
    const BI::RunResult r = BI::RunBatchInvoicing(c.settings(QStringLiteral("SRV")));
    EXPECT_FALSE(r.outcome.done);
    EXPECT_TRUE(r.outcome.refused);
    EXPECT_EQ(r.outcome.message, kInvoiceWithoutLinesMessage);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLPROCE"), 0);
}

TEST_F(BatchInvoicingTest, PressingProcessTwiceMakesTwoRunsAndOnlyThePeriodsRunsAreListed)
{
    const BI::RunResult first = run(QStringLiteral("SRV"));
    // The first run is finished and not pending, so the second opens a new record and invoices all
    // three customers again: six invoices in all.
    const BI::RunResult second = run(QStringLiteral("SRV"));
    ASSERT_TRUE(first.outcome.done && second.outcome.done);
    EXPECT_EQ(second.runNumber, first.runNumber + 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TBLFACCB"), 6);
    // Both runs are stored under 1 March, so the period's first day counts as inside it.
    EXPECT_EQ(BI::RunsOfPeriod(c.ts.connection(), QDate(2024, 3, 1), QDate(2024, 3, 31)).size(), 2);
    EXPECT_TRUE(BI::RunsOfPeriod(c.ts.connection(), QDate(2024, 4, 1), QDate(2024, 4, 30)).isEmpty());
}

// The checks behind editing a format, each returning an empty text when there is nothing to
// refuse, and then the helpers that write to it. The writing steps build on one another, so their
// order matters: the last count relies on the customers added earlier.
TEST(BatchFormatsRules, ChecksConceptBaseValueAndCustomers)
{
    BatchStore b;
    data::Connection& conn = b.ts.connection();
    EXPECT_EQ(BatchFormats::CodeRefusal(conn, QStringLiteral("INV")), BatchFormats::kCodeExistsMessage);
    EXPECT_TRUE(BatchFormats::CodeRefusal(conn, QStringLiteral("NEW")).isEmpty());
    EXPECT_EQ(BatchFormats::ItemRefusal(conn, QStringLiteral("ZZ")), BatchFormats::kItemMissingMessage);
    EXPECT_TRUE(BatchFormats::ItemRefusal(conn, QStringLiteral("A")).isEmpty());
    EXPECT_EQ(BatchFormats::ServiceRefusal(conn, QStringLiteral("ZZ")), BatchFormats::kServiceMissingMessage);
    EXPECT_EQ(BatchFormats::LineRefusal(true, 0, QStringLiteral("01")), BatchFormats::kQuantityMessage);
    EXPECT_EQ(BatchFormats::LineRefusal(true, 1, QString()), BatchFormats::kWarehouseMessage);
    // The same empty warehouse as above: only a line of the inventory kind needs one, a service
    // line does not.
    EXPECT_TRUE(BatchFormats::LineRefusal(false, 1, QString()).isEmpty());
    EXPECT_EQ(BatchFormats::ConceptValueRefusal(0), BatchFormats::kConceptValueMessage);
    EXPECT_EQ(BatchFormats::CustomerRefusal(conn, QStringLiteral("INV"), QStringLiteral("K1")),
              BatchFormats::kCustomerTwiceMessage);
    EXPECT_EQ(BatchFormats::CustomerRefusal(conn, QStringLiteral("INV"), QStringLiteral("ZZ")),
              BatchFormats::kCustomerMissingMessage);

    // The base: 400 + 500 less nothing; on VAT, 19 % of it. No lines: 0, so
    // the concept takes no value.
    const BatchFormats::Format f = BatchFormats::ReadFormat(conn, QStringLiteral("INV"));
    EXPECT_DOUBLE_EQ(BatchFormats::ComputeConceptBase(f.lines, false), 900);
    EXPECT_DOUBLE_EQ(BatchFormats::ComputeConceptBase(f.lines, true), 171);
    // The concept proposes a value from the lines: 90 is a tenth of their 900.
    EXPECT_DOUBLE_EQ(BatchFormats::ConceptOf(conn, QStringLiteral("FL"), f.lines).value, 90);
    EXPECT_DOUBLE_EQ(BatchFormats::ConceptOf(conn, QStringLiteral("FL"), {}).value, 0);

    // Every customer added once: C1, C2 the second time nothing.
    EXPECT_EQ(BatchFormats::AddAllCustomers(conn, QStringLiteral("INV")), 2);
    // K1, K2 and K3 were in the format from the start, so the first call adds two, and the second
    // finds nobody left.
    EXPECT_EQ(BatchFormats::AddAllCustomers(conn, QStringLiteral("INV")), 0);
    // The format's value follows its concepts' marks.
    BatchFormats::AdjustFormatValue(conn, QStringLiteral("INV"), QStringLiteral("C"), 100);
    // A "C" mark adds and a "D" mark subtracts: 100 - 30 leaves 70 on the format's header row.
    BatchFormats::AdjustFormatValue(conn, QStringLiteral("INV"), QStringLiteral("D"), 30);
    EXPECT_DOUBLE_EQ(b.value("SELECT VUNI_ITEM FROM TBLFLOTE WHERE CODIGO = 'INV' AND ID_CAMPO = '1'").toDouble(), 70);
    // A deleted format keeps its customers, found again by a new format of its code.
    EXPECT_TRUE(BatchFormats::DeleteFormatLines(conn, QStringLiteral("INV")).isEmpty());
    // The header row, ID_CAMPO 1, is excluded from the count: the deletion is checked on the lines
    // and concepts.
    EXPECT_EQ(b.value("SELECT COUNT(*) FROM TBLFLOTE WHERE CODIGO = 'INV' AND ID_CAMPO <> '1'").toInt(), 0);
    // The three seeded customers and the two added above; they live in a table apart from the
    // lines.
    EXPECT_EQ(BatchFormats::ReadFormat(conn, QStringLiteral("INV")).customers.size(), 5);
}

} // namespace batch_invoicing_test
