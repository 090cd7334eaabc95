// The customer's sales return: its cost rule, its line stock, the confirmed
// save's journal and what a delete gives back, on the sales company of
// SalesRulesFixture.h with invoices posted the way the invoice window posts
// them.
#include "frame/core/RuleError.h"
#include "frame/posting/DocumentNumbering.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/ReturnRulesFixture.h"
#include "sales/rules/ServiceInvoice.h"
#include "support/LedgerInvariants.h"

#include <functional>

namespace zav::test::sales_return_test {

class ReturnRulesFixture : public ::testing::Test, public ReturnCompany
{
public:
    ReturnRulesFixture()
    {
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        context = marchContext();
        m_company = &ts.connection();
        addReturnCompany();
    }
    ~ReturnRulesFixture() override
    {
        gParams = saved;
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    void execute(const QString& sql, const QVariantList& values = {}) { ts.store()->execute(sql, values); }
    QString physical(const QString& table) { return ts.store()->schema(table)->physical; }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    double amount(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toDouble(); }
    QString rows(const QString& sql, const QVariantList& values = {}) { return test::RowsText(*ts.store(), sql, values); }

    std::unique_ptr<SalesReturnDocument> newReturn(const InvoiceKey& inv, const QString& customer = QStringLiteral("C2"))
    {
        auto r = std::make_unique<SalesReturnDocument>(&ts.connection());
        r->params = invoicingParameters();
        r->NewReturn({{"FUENTE", "DV"},
                      {"PREFIJO", ""},
                      {"CBNTE", "1"},
                      {"FECHA", QDate(2024, 3, 20)},
                      {"CDGOCLI", customer},
                      {"FACTURA", inv.text()},
                      {"PEDIDO", inv.isEmpty() ? QString() : QStringLiteral("100007")},
                      {"CDGORPV", "V1"},
                      {"ZONA", "01"}});
        return r;
    }
    static QVariantMap returned(const QString& item, double quantity, const QString& sequence = QStringLiteral("0"))
    {
        return {{"CDGOINV", item}, {"CANTIDAD", quantity}, {"SEQUDEV", sequence}};
    }

    // Every live row of the tables, sorted, as text; the stamps of who wrote
    // rows and when left out, and history rows of nothing but zeros.
    std::string snapshot(const QStringList& tables)
    {
        QStringList out;
        for (const QString& name : tables) {
            data::Table t(&ts.connection());
            t.setTableName(name);
            t.open();
            QStringList rows;
            for (t.first(); !t.eof(); t.next()) {
                QStringList cells;
                bool any = false;
                const bool history = name.endsWith(QLatin1String("HI")) || name == QLatin1String("TBLKONTH") ||
                                     name == QLatin1String("TBLINVHB");
                for (data::Field* f : t.fields()) {
                    const QString n = f->fieldName();
                    if (n == QLatin1String("USER") || n == QLatin1String("HORCMFC") || n == QLatin1String("FCORMVK") ||
                        n == QLatin1String("HORGMVK"))
                        continue;
                    if (f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric) {
                        const double v = f->asFloat();
                        cells << n + QLatin1Char('=') + QString::number(std::round(v * 100) / 100, 'f', 2);
                        any = any || std::round(v * 100) != 0;
                    } else {
                        cells << n + QLatin1Char('=') + f->asString().trimmed();
                    }
                }
                if (history && !any)
                    continue;
                rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            out << name + QStringLiteral(":\n  ") + rows.join(QStringLiteral("\n  "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    static QStringList touchedTables()
    {
        return {"TBLKONHI", "TBLKONTH", "TBLCLIHI", "TBLCLIFC", "TBLINVHB", "TBLINVHI", "TBLINVCB", "TBLCLICB",
                "TBLFACIT", "TBLKONTR", "TBLKONDC", "TBLFTEHI", "TBLDEVCB", "TBLDEVIT", "TBLDEVAD"};
    }
    // The return's journal: its debits and its credits.
    std::pair<double, double> journalSides(const SalesReturnDocument& r)
    {
        const QVariantList key{r.source(), r.prefix(), r.number()};
        return {amount("SELECT SUM(VRDBMVK) FROM " + physical("TBLKONTR") +
                           " WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? AND ORITMVK = '43'",
                       key),
                amount("SELECT SUM(VRCRMVK) FROM " + physical("TBLKONTR") +
                           " WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? AND ORITMVK = '43'",
                       key)};
    }
    double journalOn(const SalesReturnDocument& r, const QString& account, bool debit)
    {
        return amount(QStringLiteral("SELECT SUM(%1) FROM ").arg(debit ? "VRDBMVK" : "VRCRMVK") + physical("TBLKONTR") +
                          " WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? AND CDGOCTA = ?",
                      {r.source(), r.prefix(), r.number(), account});
    }
    double stockValue(const QString& item = QStringLiteral("A"))
    {
        return amount("SELECT SALDOV FROM " + physical("TBLINVHB") + " WHERE CDGOINV = ? AND BDGAMIN = '01'", {item});
    }
    double stockUnits(const QString& item = QStringLiteral("A"))
    {
        return amount("SELECT SALDOU FROM " + physical("TBLINVHB") + " WHERE CDGOINV = ? AND BDGAMIN = '01'", {item});
    }
    double returnedOf(const InvoiceKey& inv, const QString& item)
    {
        return amount("SELECT BACKFAC FROM " + physical("TBLFACIT") + " WHERE FNTEFAC = ? AND CBTEFAC = ? AND CDGOINV = ?",
                      {inv.source, inv.number, item});
    }

    Parametros saved;
    ScriptedDialogs dialogs;
    TempStore ts{returnDictionary()};
    PostingContext context;
};

// What a line's goods come back into stock with: the invoice's stock credit
// for the whole pending quantity (less what earlier returns of the line
// brought back), unit cost x quantity otherwise.
struct CostCase
{
    const char* name;
    double first; // an earlier return of the line (0: none)
    double quantity;
    bool otherYear;
    bool remissions;
    bool withoutInvoice;
    double expected;
};
// Invoice: all 10 units of A (worth 1,000 in stock) at unit cost 90.
const CostCase kCostCases[] = {
    {"WholePendingAtTheStockCredit", 0, 10, false, false, false, 1000},
    {"PartAtCostTimesQuantity", 0, 4, false, false, false, 360},
    {"TheRestAfterAnEarlierReturn", 4, 6, false, false, false, 640},
    {"InvoiceOfAnotherYear", 0, 10, true, false, false, 900},
    {"InvoiceOfRemissions", 0, 10, false, true, false, 900},
    {"WithoutInvoiceAtTheMonthsAverage", 0, 2, false, false, true, 200},
};

class ReturnCostRule : public ReturnRulesFixture, public ::testing::WithParamInterface<CostCase>
{
};

TEST_P(ReturnCostRule, LineComesBackAtItsValue)
{
    const CostCase& c = GetParam();
    InvoiceKey inv;
    if (!c.withoutInvoice) {
        inv = invoice({{"A", 10, 150, 90}}, "C2", "02", c.otherYear ? QDate(2023, 12, 20) : QDate(2024, 3, 10));
        if (c.remissions)
            execute("UPDATE " + physical("TBLFACCB") + " SET NUMREMI = 'RM0001' WHERE CBTEFAC = ?", {inv.number});
    }
    if (c.first > 0) {
        auto earlier = newReturn(inv);
        ASSERT_TRUE(earlier->SaveLine(returned("A", c.first), context));
    }
    const double before = stockValue();
    auto r = newReturn(inv);
    QVariantMap typed = returned("A", c.quantity);
    if (c.withoutInvoice) {
        typed.insert(QStringLiteral("VUVTDEV"), 150.0);
        typed.insert(QStringLiteral("BODEGA"), QStringLiteral("01"));
    }
    const SalesOutcome saved = r->SaveLine(typed, context);
    ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
    EXPECT_DOUBLE_EQ(r->lines().fieldByName("VCSTDEV")->asFloat(), c.expected);
    EXPECT_NEAR(stockValue() - before, c.expected, 0.001);
    if (!c.withoutInvoice) {
        // The line takes the invoice line's data.
        EXPECT_EQ(r->lines().fieldByName("BODEGA")->asString(), "01");
        EXPECT_DOUBLE_EQ(r->lines().fieldByName("VUVTDEV")->asFloat(), 150);
    } else {
        EXPECT_EQ(r->lines().fieldByName("SEQUDEV")->asString(), "0");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnCostRule, ::testing::ValuesIn(kCostCases),
                         [](const ::testing::TestParamInfo<CostCase>& info) { return std::string(info.param.name); });

// The confirmed save's journal in its forms, each balanced, and a delete
// that gives back everything the return moved.
struct PostingCase
{
    const char* name;
    QList<ReturnCompany::InvoiceLine> sold;
    QList<std::pair<QString, double>> back; // item, quantity (sequence by position)
    QString customer = "C2";
    QString paymentKind = "02";
    QStringList concepts;
    int instalments = 0;
    std::function<void(ReturnRulesFixture&, SalesReturnDocument&)> check;
    const char* id = "";
};
const std::vector<PostingCase> kPostingCases = {
    {"two lines: the header's cost is the sum of unit cost x quantity",
     {{"A", 3, 100, 100}, {"G", 2, 200, 250, "02", 5, "1"}},
     {{"A", 3}, {"G", 1}},
     "C2", "02", {}, 0,
     [](ReturnRulesFixture&, SalesReturnDocument& r) {
         // 3 x 100 + 1 x 250, not the unit costs' 350.
         EXPECT_DOUBLE_EQ(r.header().fieldByName("COSTO")->asFloat(), 550);
     },
     "TwoLinesHeaderCost"},
    {"3 units at 100 lower the sold value by 300",
     {{"A", 3, 100, 100}},
     {{"A", 3}},
     "C2", "02", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument&) {
         // Sold 3 for 300 in March, all of it given back.
         EXPECT_DOUBLE_EQ(f.amount("SELECT VLRVEN03 FROM " + f.physical("TBLINVHB") +
                                   " WHERE CDGOINV = 'A' AND BDGAMIN = '01'"),
                          0);
         EXPECT_DOUBLE_EQ(f.amount("SELECT UNDVEN FROM " + f.physical("TBLINVHI") +
                                   " WHERE CDGOINV = 'A' AND CDGOCTA = '143501'"),
                          0);
         EXPECT_DOUBLE_EQ(f.amount("SELECT VNHIMIN3 FROM " + f.physical("TBLINVCB") + " WHERE CDGOINV = 'A'"), 0);
     },
     "SoldValueFallsByTheLineValue"},
    {"a concept with VAT gets its VAT debit",
     {{"A", 3, 1000, 100}},
     {{"A", 3}},
     "C2", "02", {"FL"}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         // 3,000 gross, 570 VAT; freight 300 with 57 VAT.
         EXPECT_DOUBLE_EQ(r.header().fieldByName("SUBTOTAL")->asFloat(), 3300);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "240811", true), 627);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "4250", true), 300);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "1305", false), 3927);
     },
     "ConceptWithVat"},
    {"a cash invoice's return credits the cash account",
     {{"A", 2, 100, 100}},
     {{"A", 2}},
     "C2", "01", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         EXPECT_DOUBLE_EQ(f.journalOn(r, "110505", false), 238);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "1305", false), 0);
     },
     "CashReturn"},
    {"instalment rows: one customer credit each",
     {{"A", 2, 1000, 100}},
     {{"A", 2}},
     "C2", "03", {}, 2,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         EXPECT_EQ(f.amount("SELECT COUNT(*) FROM " + f.physical("TBLKONTR") +
                                " WHERE CBTEMVK = ? AND CDGOCTA = '1305'",
                            {r.number()}),
                   2);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "1305", false), 2380);
         // The documents the return made keep no initial value.
         EXPECT_DOUBLE_EQ(f.amount("SELECT SUM(VALOINI) FROM " + f.physical("TBLCLIFC") +
                                       " WHERE NUDOMFC = ?",
                                   {r.number()}),
                          0);
     },
     "InstalmentRows"},
    {"withholdings reversed",
     {{"A", 10, 20000, 100}},
     {{"A", 10}},
     "C1", "02", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         // Base 200,000: self 800; VAT 38,000 under its minimum; ICA under its.
         EXPECT_DOUBLE_EQ(r.header().fieldByName("RTE_FTE")->asFloat(), 800);
         EXPECT_DOUBLE_EQ(r.header().fieldByName("RTE_IVA")->asFloat(), 0);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "135515", false), 800);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "236575", true), 800);
     },
     "WithholdingsReversed"},
    {"a credit invoice's return: its own document is worth what it credits, its balance falls by it",
     {{"A", 2, 1000, 100}},
     {{"A", 2}},
     "C2", "02", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         EXPECT_DOUBLE_EQ(f.journalOn(r, "1305", false), 2380);
         EXPECT_EQ(f.rows("SELECT VALOMFC, SALDO FROM " + f.physical("TBLCLIFC") +
                              " WHERE TIDOMFC = 'DV' AND NUDOMFC = ?",
                          {r.number()}),
                   QStringLiteral("2380|-2380"));
     },
     "CreditInvoicesOwnDocument"},
    {"a cash invoice's return credits cash whatever instalment rows it holds",
     {{"A", 2, 1000, 100}},
     {{"A", 2}},
     "C2", "01", {}, 2,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         EXPECT_DOUBLE_EQ(f.journalOn(r, "110505", false), 2380);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "1305", false), 0);
         EXPECT_EQ(f.amount("SELECT COUNT(*) FROM " + f.physical("TBLCLIFC") + " WHERE TIDOMFC = 'DV'"), 0);
     },
     "CashReturnWithInstalmentRows"},
    {"an item's consumption tax comes back as it went: to its account and off the cost of sales",
     {{"C", 3, 5000, 2000}},
     {{"C", 3}},
     "C2", "02", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         // The sale: cost of sales 6,000 + 1,500 of tax, the tax's account
         // credited 1,500, the stock 6,000. The return undoes each.
         EXPECT_DOUBLE_EQ(f.journalOn(r, "2495", true), 1500);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "6135", false), 7500);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "143501", true), 6000);
         for (const char* account : {"2495", "6135", "143501"})
             EXPECT_NEAR(f.amount("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM " + f.physical("TBLKONTR") +
                                      " WHERE CDGOCTA = ?",
                                  {QString::fromLatin1(account)}),
                         0, 0.001)
                 << account;
     },
     "ConsumptionTaxBack"},
    {"two VAT accounts",
     {{"A", 1, 100, 100}, {"G", 1, 200, 250, "02", 5, "1"}},
     {{"A", 1}, {"G", 1}},
     "C2", "02", {}, 0,
     [](ReturnRulesFixture& f, SalesReturnDocument& r) {
         EXPECT_DOUBLE_EQ(f.journalOn(r, "240811", true), 19);
         EXPECT_DOUBLE_EQ(f.journalOn(r, "240812", true), 10);
     },
     "TwoVatAccounts"},
};

class ReturnPosting : public ReturnRulesFixture, public ::testing::WithParamInterface<PostingCase>
{
};

TEST_P(ReturnPosting, BalancedAndUndoneByDelete)
{
    const PostingCase& c = GetParam();
    {
        const InvoiceKey inv = invoice(c.sold, c.customer, c.paymentKind);
        const std::string before = snapshot(touchedTables());
        auto r = newReturn(inv, c.customer);
        for (int i = 0; i < c.back.size(); ++i) {
            const SalesOutcome saved =
                r->SaveLine(returned(c.back[i].first, c.back[i].second, c.sold[i].sequence), context);
            ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        for (const QString& code : c.concepts) {
            const SalesOutcome saved = r->SaveReturnConcept(code, context);
            ASSERT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        if (c.instalments > 0) {
            const double total = r->ReturnTotal();
            Instalments::AddForm form;
            form.count = form.total = c.instalments;
            form.first = 1;
            form.firstDue = QDate(2024, 3, 20);
            form.lapseDays = 30;
            form.lapseChosen = true;
            form.documentDate = QDate(2024, 3, 20);
            form.documentTotal = total;
            form.value = total / c.instalments;
            ASSERT_TRUE(Instalments::CheckAddForm(form).passed());
            for (const QStringList& row : Instalments::InstalmentSeries(form, "DV", r->prefix(), r->number(), '.')) {
                r->instalments.AddInstalmentRow();
                r->instalments.SetInstalmentRow(row, r->instalments.currentRow());
            }
        }
        const SalesOutcome posted = r->PostReturn(context);
        ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
        const auto [debits, credits] = journalSides(*r);
        EXPECT_GT(debits, 0);
        EXPECT_NEAR(debits, credits, 0.001);
        for (int i = 0; i < c.back.size(); ++i)
            EXPECT_DOUBLE_EQ(returnedOf(inv, c.back[i].first), c.back[i].second);
        c.check(*this, *r);
        // Posted, it takes no more lines.
        EXPECT_FALSE(r->SaveLine(returned("A", 1), context));

        const SalesOutcome deleted = r->Delete(context);
        ASSERT_TRUE(deleted) << deleted.messages.join('|').toStdString();
        EXPECT_EQ(snapshot(touchedTables()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnPosting, ::testing::ValuesIn(kPostingCases),
                         [](const ::testing::TestParamInfo<PostingCase>& info) { return std::string(info.param.id); });

// A return saved but never posted moved only its stock: deleted, it leaves
// the invoice's returned quantities as they were.
TEST_F(ReturnRulesFixture, UnpostedReturnDeleted)
{
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    const std::string before = snapshot(touchedTables());
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
    EXPECT_DOUBLE_EQ(stockUnits(), 7);
    EXPECT_DOUBLE_EQ(returnedOf(inv, "A"), 0);
    ASSERT_TRUE(r->Delete(context));
    EXPECT_EQ(snapshot(touchedTables()), before);
    EXPECT_DOUBLE_EQ(returnedOf(inv, "A"), 0);
}

// Every take-back of a sale takes back exactly what the sale added to the
// customer's statistics (invoices, net sales and cost of the year, the last
// purchase) and to the item's (units, sale value and cost sold): an invoice
// of 2 A at 1,000 less 10 % annulled or deleted, a return of it deleted, a
// return's line deleted. A return of the whole invoice takes back its net
// sale and cost; the invoice stays the customer's last purchase, worth
// nothing once all of it came back.
TEST_F(ReturnRulesFixture, EveryTakeBackTakesBackWhatItsSaleAddedToTheStatistics)
{
    execute("UPDATE " + physical("TBLCLICB") + " SET UCMPMCL = NULL, UCMVMCL = 0 WHERE CDGOCLI = 'C2'");
    // An earlier purchase, which the take-backs leave as the last one.
    invoice({{"G", 1, 500, 250, "02", 5}}, "C2", "02", QDate(2024, 3, 5));
    const auto statistics = [&]() -> QString {
        return rows("SELECT CDGOCLI, UCMPMCL, ROUND(UCMVMCL, 2), NFA3MCL, ROUND(VTA3MCL, 2), ROUND(COS3MCL, 2) FROM "
                    "TBLCLICB ORDER BY CDGOCLI") +
               QStringLiteral(" / ") +
               rows("SELECT CDGOINV, ROUND(UVHIMIN3, 2), ROUND(VNHIMIN3, 2), ROUND(CSHIMIN3, 2) FROM TBLINVCB ORDER BY "
                    "CDGOINV");
    };
    const auto sale = [&] { return invoice({{"A", 2, 1000, 100, "01", 19, "0", 10}}, "C2", "02", QDate(2024, 3, 10)); };
    const auto takeInvoiceBack = [&](const InvoiceKey& inv, bool annul) {
        TestInvoice doc(&ts.connection());
        doc.params = invoicingParameters();
        ASSERT_TRUE(doc.Open(inv.source, inv.prefix, inv.number));
        const SalesOutcome done = annul ? doc.AnnulDocument(context) : doc.DeleteDocument(context);
        ASSERT_TRUE(done) << done.messages.join('|').toStdString();
    };
    const struct
    {
        const char* name;
        bool ofTheReturn; // the return is taken back, its invoice stays
        std::function<void(const InvoiceKey&)> takeBack;
    } cases[] = {
        {"anulacion", false, [&](const InvoiceKey& inv) { takeInvoiceBack(inv, true); }},
        {"borrado", false, [&](const InvoiceKey& inv) { takeInvoiceBack(inv, false); }},
        {"devolucion borrada", true,
         [&](const InvoiceKey& inv) {
             auto r = newReturn(inv);
             ASSERT_TRUE(r->SaveLine(returned("A", 1), context));
             ASSERT_TRUE(r->PostReturn(context));
             // The last purchase is worth what was not returned of it.
             EXPECT_EQ(rows("SELECT ROUND(UCMVMCL, 2) FROM TBLCLICB WHERE CDGOCLI = 'C2'"), "900");
             ASSERT_TRUE(r->Delete(context));
         }},
        {"linea de devolucion borrada", true,
         [&](const InvoiceKey& inv) {
             auto r = newReturn(inv);
             ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
             ASSERT_TRUE(r->DeleteLine(context));
             ASSERT_TRUE(r->Delete(context));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString before = statistics();
        const InvoiceKey inv = sale();
        if (c.ofTheReturn)
            before = statistics();
        c.takeBack(inv);
        EXPECT_EQ(statistics(), before);
    }

    const QString beforeSale = statistics();
    const QString customerBefore =
        rows("SELECT NFA3MCL, ROUND(VTA3MCL, 2), ROUND(COS3MCL, 2) FROM TBLCLICB WHERE CDGOCLI = 'C2'");
    const InvoiceKey inv = sale();
    EXPECT_EQ(rows("SELECT UCMPMCL, ROUND(UCMVMCL, 2) FROM TBLCLICB WHERE CDGOCLI = 'C2'"), "2024-03-10|1800");
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
    ASSERT_TRUE(r->PostReturn(context));
    EXPECT_EQ(rows("SELECT UCMPMCL, ROUND(UCMVMCL, 2) FROM TBLCLICB WHERE CDGOCLI = 'C2'"), "2024-03-10|0");
    // One invoice more, worth nothing once returned.
    const QStringList was = customerBefore.split('|');
    EXPECT_EQ(rows("SELECT NFA3MCL, ROUND(VTA3MCL, 2), ROUND(COS3MCL, 2) FROM TBLCLICB WHERE CDGOCLI = 'C2'"),
              QString::number(was.value(0).toInt() + 1) + '|' + was.value(1) + '|' + was.value(2));
    // The items' figures are all back.
    EXPECT_EQ(statistics().section(QStringLiteral(" / "), 1), beforeSale.section(QStringLiteral(" / "), 1));
}

// A return's header is held in edit while its lines are entered (as its
// window holds it): a line whose unit failed after its figures reached that
// header leaves them there. The confirmed save posts what the stored lines
// make, writes those totals with the header, and its voucher balances with
// the customer credited for the goods that came back.
TEST_F(ReturnRulesFixture, TheConfirmedSavePostsTheTotalsOfTheStoredLines)
{
    auto r = newReturn({});
    ASSERT_TRUE(r->SaveLine({{"CDGOINV", "A"}, {"CANTIDAD", 1.0}, {"VUVTDEV", 250.0}, {"BODEGA", "01"}}, context));
    EXPECT_EQ(rows("SELECT SUBTOTAL, VTIVDEV, COSTO FROM TBLDEVCB"), "250|47.5|100");
    r->header().edit();
    for (const char* f : {"SUBTOTAL", "COSTO"}) {
        data::Field* total = r->header().fieldByName(QString::fromLatin1(f));
        total->setAsFloat(total->asFloat() + 24000);
    }
    const SalesOutcome posted = r->PostHeldDocument(context, [&] { r->header().post(); });
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    EXPECT_EQ(rows("SELECT SUBTOTAL, VTDSDEV, VTIVDEV, COSTO FROM TBLDEVCB"), "250|0|47.5|100");
    const auto [debits, credits] = journalSides(*r);
    EXPECT_DOUBLE_EQ(debits, credits);
    EXPECT_DOUBLE_EQ(journalOn(*r, "1305", false), 297.5);
}

// The books hold at every moment of a return: open, its lines already in
// stock with no journal yet; closed with its journal; deleted.
TEST_F(ReturnRulesFixture, BooksWholeWhileOpenPostedAndDeleted)
{
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    LedgerInvariants books(*ts.store(), QStringLiteral("03"));
    books.addNumberedTable(QStringLiteral("TBLDEVCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                           QStringLiteral("PREFIJO"));
    books.takeBaseline();
    const auto whole = [&books] { return books.violations().join(u'\n').toStdString(); };
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
    EXPECT_DOUBLE_EQ(stockUnits(), 7);
    EXPECT_EQ(whole(), "");
    ASSERT_TRUE(r->SaveLine(returned("A", 3), context));
    ASSERT_TRUE(r->DeleteLine(context));
    EXPECT_EQ(whole(), "");
    ASSERT_TRUE(r->PostReturn(context));
    EXPECT_EQ(whole(), "");
    ASSERT_TRUE(r->Delete(context));
    EXPECT_EQ(whole(), "");
}

// The journal calls a return by its own name, not an invoice's.
TEST_F(ReturnRulesFixture, TheVoucherHeaderNamesTheReturn)
{
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
    ASSERT_TRUE(r->PostReturn(context));
    EXPECT_EQ(rows("SELECT DESCDCT FROM TBLKONDC WHERE FNTEDCT = 'DV'"), QStringLiteral("DEVOLUCION DE CLIENTES"));
}

// What is still returnable counts the open returns' lines: two returns, or
// two lines of one, never give back more than was sold; a refused line moves
// no stock.
TEST_F(ReturnRulesFixture, QuantityLimitAcrossOpenReturns)
{
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    auto first = newReturn(inv);
    ASSERT_TRUE(first->SaveLine(returned("A", 3), context));

    const std::string before = snapshot({"TBLINVHB", "TBLINVHI", "TBLINVCB", "TBLDEVIT"});
    auto second = newReturn(inv);
    SalesOutcome refused = second->SaveLine(returned("A", 3), context);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.messages.join('|'), ReturnQuantityLimitMessage(2, 2));
    EXPECT_TRUE(refused.messages.join('|').endsWith("          2.00"));
    refused = first->SaveLine(returned("A", 3), context);
    ASSERT_FALSE(refused);
    EXPECT_EQ(snapshot({"TBLINVHB", "TBLINVHI", "TBLINVCB", "TBLDEVIT"}), before);

    // The rest is there to take, once.
    ASSERT_TRUE(second->SaveLine(returned("A", 2), context));
    EXPECT_TRUE(ReturnableLines(ts.connection(), "C2", {}, QDate(2024, 3, 31)).isEmpty());
    ASSERT_TRUE(first->PostReturn(context));
    ASSERT_TRUE(second->PostReturn(context));
    EXPECT_DOUBLE_EQ(returnedOf(inv, "A"), 5);
}

// The confirmed save raises the invoice line's returned quantity under its
// lock: a line gone, or one another posting took past what was sold,
// refuses the save naming the item, with nothing of it written.
TEST_F(ReturnRulesFixture, SaveRefusedOnTheInvoiceLine)
{
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 3), context));
    execute("UPDATE " + physical("TBLFACIT") + " SET BACKFAC = 4");
    const std::string before = snapshot(touchedTables());
    SalesOutcome refused = r->PostReturn(context);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.messages.join('|'), ReturnAboveInvoicedMessage("A"));
    EXPECT_EQ(snapshot(touchedTables()), before);

    execute("DELETE FROM " + physical("TBLFACIT"));
    refused = r->PostReturn(context);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.messages.join('|'), ReturnInvoiceLineGoneMessage("A"));
}

// The returns account demands a cost centre (as the demo chart's 417505
// does). The save a window confirms writes the header it holds in edit in
// the posting's own unit, after the demand was asked: refused at that last
// step, nothing of the posting stays (the invoice's returned quantity, the
// journal, the customer's document) and the return is not taken for
// posted; answered and written, it posts whole, and a second save posts
// nothing again.
TEST_F(ReturnRulesFixture, TheHeldSaveAsksTheCostCentreAndPostsWholeOnlyOnce)
{
    execute("UPDATE " + physical("TBLKONCB") + " SET IFCCTO = ? WHERE CDGOCTA = '4180'", {true});
    add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "001"}, {"NOMBCCTO", "VENTAS"}});
    const InvoiceKey inv = invoice({{"A", 5, 100, 100}});
    auto r = newReturn(inv);
    ASSERT_TRUE(r->SaveLine(returned("A", 2), context));
    const std::string before = snapshot(touchedTables());
    QStringList asked;
    r->prompts.pickDimension = [&asked](const DimensionRequest& q) {
        asked << q.account;
        return QStringLiteral("001");
    };
    const SalesOutcome refused =
        r->PostHeldDocument(context, [] { Refuse(QStringLiteral("Registro ya existe")); });
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.messages, QStringList{QStringLiteral("Registro ya existe")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("4180")});
    EXPECT_EQ(snapshot(touchedTables()), before);
    EXPECT_DOUBLE_EQ(returnedOf(inv, "A"), 0);
    EXPECT_FALSE(r->IsPosted());

    r->header().edit();
    r->header().fieldByName(QStringLiteral("NOTAS"))->setAsString(QStringLiteral("MERCANCIA AVERIADA"));
    const SalesOutcome posted = r->PostHeldDocument(context, [&r] { r->header().post(); });
    ASSERT_TRUE(posted) << posted.messages.join('|').toStdString();
    EXPECT_DOUBLE_EQ(returnedOf(inv, "A"), 2);
    EXPECT_EQ(value("SELECT CDGOCCTO FROM " + physical("TBLKONTR") + " WHERE CDGOCTA = '4180'").toString().trimmed(),
              QStringLiteral("001"));
    EXPECT_EQ(value("SELECT NOTAS FROM " + physical("TBLDEVCB")).toString().trimmed(),
              QStringLiteral("MERCANCIA AVERIADA"));
    const auto [debits, credits] = journalSides(*r);
    EXPECT_GT(debits, 0);
    EXPECT_NEAR(debits, credits, 0.001);

    const std::string once = snapshot(touchedTables());
    const SalesOutcome again = r->PostHeldDocument(context);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.messages, QStringList{kReturnAlreadyPostedMessage});
    EXPECT_EQ(snapshot(touchedTables()), once);
}

// Every journal line of a sales document names its customer: the stock
// and item lines, and the summary lines of sales, cost of sales, VAT,
// discount and receivable alike. The customer, never registered as a third
// party, becomes one with his first document, so that the books hold.
TEST_F(ReturnRulesFixture, EveryJournalLineOfEachKindNamesTheCustomer)
{
    LedgerInvariants books(*ts.store(), QStringLiteral("03"));
    books.addNumberedTable(QStringLiteral("TBLDEVCB"), QStringLiteral("CBNTE"), QStringLiteral("FUENTE"),
                           QStringLiteral("PREFIJO"));
    books.takeBaseline();
    ASSERT_EQ(amount("SELECT COUNT(*) FROM TBLKONTC WHERE NITBTCR = '900222'"), 0);
    const struct
    {
        const char* kind;
        const char* summaryAccounts; // of the lines without item
        std::function<InvoiceKey()> post;
    } cases[] = {
        {"inventory invoice with a discount", "240801,413501,4175,6135",
         [&] {
             InvoiceLine l{QStringLiteral("A"), 2, 1000, 100};
             l.discount = 10;
             return invoice({l});
         }},
        {"service invoice", "240801",
         [&] {
             ServiceInvoiceDocument doc(&ts.connection());
             doc.params = invoicingParameters();
             doc.NewDocument(header(QStringLiteral("C2")));
             const ServiceInvoice::LineFigures f = ServiceInvoice::FiguresOf(1, 5000, 0, 19, 2);
             const SalesOutcome saved = doc.SaveLine(
                 {{"CDGOINV", "4155"}, {"DESCFAC", "ASESORIA"}, {"CANSFAC", 1.0}, {"VUVTFAC", 5000.0},
                  {"PDESFAC", 0.0}, {"PIVAFAC", 19.0}, {"CDGOIVA", "01"}, {"GRAVAME", "G"},
                  {"VTVTFAC", f.subtotal}, {"VTDSFAC", f.discount}, {"VTIVFAC", f.vat}},
                 context);
             EXPECT_TRUE(saved) << saved.messages.join('|').toStdString();
             const SalesOutcome posted =
                 doc.PostDocument(ServiceInvoice::PostingSwitches(QStringLiteral("01"), doc.params), context);
             EXPECT_TRUE(posted) << posted.messages.join('|').toStdString();
             return InvoiceKey{doc.source(), doc.prefix(), doc.number()};
         }},
        {"return of an invoice", "240811,4180,6135",
         [&] {
             const InvoiceKey inv = invoice({{QStringLiteral("A"), 3, 1000, 100}});
             auto r = newReturn(inv);
             EXPECT_TRUE(r->SaveLine(returned("A", 2), context));
             const SalesOutcome posted = r->PostReturn(context);
             EXPECT_TRUE(posted) << posted.messages.join('|').toStdString();
             return InvoiceKey{r->source(), r->prefix(), r->number()};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const InvoiceKey key = c.post();
        const QVariantList keys{key.source, key.prefix, key.number};
        // The summary lines, without item, are there to be named.
        EXPECT_EQ(rows("SELECT DISTINCT CDGOCTA FROM TBLKONTR WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? AND "
                       "COALESCE(CDGOINT, '') = '' ORDER BY CDGOCTA",
                       keys),
                  QString::fromLatin1(c.summaryAccounts));
        EXPECT_EQ(rows("SELECT CDGOCTA, NITBMVK, BENEMVK FROM TBLKONTR WHERE FNTEMVK = ? AND PREFMVK = ? AND "
                       "CBTEMVK = ? AND (COALESCE(NITBMVK, '') <> '900222' OR COALESCE(BENEMVK, '') <> 'CLIENTE DOS')",
                       keys),
                  QString());
        EXPECT_EQ(books.violations().join(u'\n').toStdString(), "");
    }
    EXPECT_EQ(rows("SELECT NITBTCR, BENETCR FROM TBLKONTC WHERE NITBTCR = '900222'"), QStringLiteral("900222|CLIENTE DOS"));
    // The third parties' history moved only where the account keeps third
    // parties: the receivables account of the fixture keeps none.
    EXPECT_EQ(amount("SELECT COUNT(*) FROM TBLKONTH"), 0);
}

// A customer on credit must have the return's credit split or crossed;
// the default date stays inside the session's month.
TEST(SalesReturnRules, InstalmentCheckAndDefaultDate)
{
    EXPECT_FALSE(CheckReturnInstalments(1, false, false));
    EXPECT_TRUE(CheckReturnInstalments(1, true, false));
    EXPECT_FALSE(CheckReturnInstalments(2, false, false));
    EXPECT_FALSE(CheckReturnInstalments(3, true, false));
    EXPECT_TRUE(CheckReturnInstalments(3, true, true));
    EXPECT_TRUE(CheckReturnInstalments(0, false, false));
    EXPECT_EQ(DefaultReturnDate(QDate(2024, 5, 31), 2024, 2), QDate(2024, 2, 29));
    EXPECT_EQ(DefaultReturnDate(QDate(2024, 5, 15), 2024, 3), QDate(2024, 3, 15));
}

} // namespace zav::test::sales_return_test
