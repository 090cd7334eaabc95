/*
 * Fills a sales company with the master data that remissions need, and gives tests the means to
 * save remissions and compare the rows they leave. RemissionCompany writes the data on a
 * connection the caller supplies, so it also serves tests that own their store.
 * RemissionRulesFixture brings its own temporary store: it sets the global parameters, attaches
 * the company to the store, fills it, and restores the parameters at the end. Results are read by
 * single SQL queries or by snapshot, which turns whole tables into text that can be compared
 * before and after.
 */
#pragma once
// The sales company of SalesRulesFixture.h with remissions: sources "RM"
// (class 30, yearly), "RN" (monthly) and "RX" (by hand); a second
// warehouse 02 on its own inventory account 143502 whose cost of sales 6140
// is a summary account (zone account 614002), holding 6 units of A worth
// 901; the order 100020 of C1 (due in March) with A pending 5, G pending 2
// and a third line of A already attended.
#include "sales/rules/Remission.h"
#include "sales/rules/SalesRulesFixture.h"
#include "support/RowsText.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

namespace zav::test {

// The store is made from this text, so a table that a remission test writes to has to be listed
// here or in the sales dictionary.
inline QString remissionDictionary()
{
    return salesRulesDictionary() + companyTables({"TBLREMCB", "TBLREMIT"});
}

class RemissionCompany : public SalesCompany
{
public:
    using SalesCompany::SalesCompany;

    // Call it once on an empty store with the connection already set. The base company comes
    // first, because the order below refers to its customer and items.
    void addRemissionCompany()
    {
        addCompany();
        account("143502", "INVENTARIO BODEGA 02", "3");
        account("6140", "COSTO DE VENTAS BODEGA 02", "0", "G");
        // The summary account followed by the zone: 6140 and zone 02 give 614002.
        account("614002", "COSTO DE VENTAS BODEGA 02 SUR");
        add(QStringLiteral("TBLPARWH"), {{"CDGOWHS", "02"},
                                         {"NOMBWHS", "SUCURSAL"},
                                         {"CDGOCTA", "143502"},
                                         {"CTACVNG", "6140"},
                                         {"CTACVNE", "6140"},
                                         {"CTACVNX", "6140"},
                                         {"CTAVTAG", "4135"},
                                         {"CTAVTAE", "4136"},
                                         {"CTAVTAX", "4137"}});
        // The same stock is kept by warehouse and by inventory account, and both rows must agree.
        // 901 / 6 = 150.1666... does not come out even, so costs taken from it have to be rounded.
        stock(QStringLiteral("TBLINVHB"), "A", "02", 6, 901);
        stock(QStringLiteral("TBLINVHI"), "143502", "A", 6, 901);
        const std::map<QString, QString> kinds{{"RM", "2"}, {"RN", "1"}, {"RX", "0"}};
        for (const auto& [source, kind] : kinds) {
            add(QStringLiteral("TBLPARFT"),
                {{"CDGOFTE", source}, {"DESCFTE", "REMISIONES"}, {"CLASFTE", 30}, {"TIPOCONS", kind}});
            // Rows exist for months 1 to 13 whatever the numbering kind, so a source finds its row
            // without one being created.
            for (int month = 1; month <= 13; ++month)
                add(QStringLiteral("TBLFTEHI"), {{"CDGOFTE", source}, {"MES", month}});
        }
        add(QStringLiteral("TBLPDCCB"), {{"NUMEPDC", "100020"},
                                         {"CDGOCLI", "C1"},
                                         {"FECHPDC", QDate(2024, 3, 1)},
                                         {"FLLEPDC", QDate(2024, 3, 15)},
                                         {"NOMBDSP", "BODEGA CLIENTE"},
                                         {"DIR1DSP", "CALLE 1"},
                                         {"FNTEDCT", "21"}});
        orderLine("A", "0", 5, 0, "");
        orderLine("G", "0", 2, 0, "");
        // Repeats item A under sequence "1", so code that looks up an order line by item alone
        // could take the wrong one. Its balance is 3 - 3 = 0.
        orderLine("A", "1", 3, 3, "1");
    }
    // The balance is derived here and not passed in: ordered 5 and dispatched 0 leave 5.
    void orderLine(const char* item, const char* sequence, double ordered, double dispatched, const char* attended)
    {
        Values v{{"NUMEPDC", "100020"},
                 {"CDGOCLI", "C1"},
                 {"CDGOINV", item},
                 {"SEQUPDC", sequence},
                 {"BODSPDC", "01"},
                 {"CAPDPDC", ordered},
                 {"CADSPDC", dispatched},
                 {"VUNIPDC", 400.0},
                 {"PIVAPDC", 19.0},
                 {"PODSPDC", 0.0},
                 {"CDGOIVA", "01"},
                 {"ISATPDC", attended},
                 {"SALDOU", ordered - dispatched}};
        // The order is due in March, so the columns of the later months, SANU04 to SANU12, carry
        // the same balance. The number is padded to two places to match the column names.
        for (int m = 4; m <= 12; ++m)
            v[QStringLiteral("SANU%1").arg(m, 2, 10, QLatin1Char('0'))] = ordered - dispatched;
        add(QStringLiteral("TBLPDCIT"), v);
    }

    // A remission header of source RM (series 1) for C1, dated 10 March.
    static QVariantMap remissionHeader(const QString& order = {}, const QString& source = QStringLiteral("RM"),
                                       const QString& number = QStringLiteral("1"))
    {
        // An empty order number stands for a remission that serves no existing order; the
        // remission helper below then turns on autoOrder.
        return {{"FUENTE", source}, {"PREFIJO", ""},    {"CBNTE", number},
                {"CDGOCLI", "C1"},  {"PEDIPDC", order}, {"FECHA", QDate(2024, 3, 10)},
                {"CDGORPV", "V1"},  {"ZONA", "02"},     {"NOMBDSP", "BODEGA CLIENTE"},
                {"DELIVERY", "1"},  {"DISPATCH", "0"},  {"FREIGHT", "0"},
                {"INSURANCE", "0"}};
    }
    static QVariantMap remissionLine(const QString& item, const QString& warehouse, double quantity,
                                     double price = 400.0, const QString& sequence = {})
    {
        QVariantMap v{{"CDGOINV", item}, {"BODEREM", warehouse}, {"CANSREM", quantity}, {"VUVTREM", price},
                      {"PIVAREM", 19.0}, {"PDESREM", 0.0},       {"CDGOIVA", "01"}};
        // The key is left out when no sequence is given, so the document sees a missing value and
        // not an empty one.
        if (!sequence.isEmpty())
            v.insert(QStringLiteral("SEQUREM"), sequence);
        return v;
    }
};

class RemissionRulesFixture : public ::testing::Test, public RemissionCompany
{
public:
    RemissionRulesFixture()
    {
        // Copied before the first change, since gParams is global and outlives the test.
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        context = marchContext();
        // The company base is constructed before the member ts, so its connection can be set only
        // here, and it must be set before the company is filled.
        m_company = &ts.connection();
        addRemissionCompany();
    }
    ~RemissionRulesFixture() override
    {
        gParams = saved;
        // The dialogs' texts often name the refusal behind a failed check, so they are printed for
        // failing tests.
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    data::Connection& connection() { return ts.connection(); }
    // Returns the first column of the first row, or an invalid QVariant when there is none.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // A missing row or an SQL NULL reads as 0. Where that matters, check separately that the row
    // exists.
    double amount(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toDouble(); }
    // Every row a statement returns as one text (see RowsText).
    QString rows(const QString& sql, const QVariantList& values = {}, const QString& columnSeparator = QStringLiteral("|"))
    {
        return test::RowsText(*ts.store(), sql, values, columnSeparator);
    }
    // Text to append to a SELECT, so that rows come back in the order they were written.
    QString inWrittenOrder() { return test::InWrittenOrder(*ts.store()); }
    void execute(const QString& sql, const QVariantList& values = {}) { ts.store()->execute(sql, values); }

    // A new automatic-order remission (or one serving order) with its lines saved.
    std::unique_ptr<RemissionDocument> remission(const QList<QVariantMap>& lines, const QString& order = {},
                                                 const QString& source = QStringLiteral("RM"),
                                                 const QString& number = QStringLiteral("1"))
    {
        auto r = std::make_unique<RemissionDocument>(&connection());
        r->ordersSeries = 1;
        r->NewRemission(remissionHeader(order, source, number));
        // Set after the document is begun and before the first line is saved.
        r->autoOrder = order.isEmpty();
        for (const QVariantMap& line : lines) {
            const SalesOutcome saved = r->SaveLine(line, context);
            // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
            // After a refused line the loop goes on with the next one.
            EXPECT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        return r;
    }

    // Every live row of the tables, sorted, as text; stamps left out and
    // history rows of nothing but zeros too.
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
                // Undoing a document can leave a history row at zero where there was none before.
                // Such rows are dropped so that the two snapshots still match.
                const bool history = name.endsWith(QLatin1String("HI")) || name == QLatin1String("TBLINVHB");
                for (data::Field* f : t.fields()) {
                    const QString n = f->fieldName();
                    if (n == QLatin1String("USER") || n == QLatin1String("USERPDC"))
                        continue;
                    if (f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric) {
                        const double v = f->asFloat();
                        // Rounded to cents, so that floating point remainders of adding and
                        // subtracting do not count as a difference.
                        cells << n + QLatin1Char('=') + QString::number(std::round(v * 100) / 100, 'f', 2);
                        // Only floating and numeric fields make a row count as live, after
                        // rounding: 0.004 is still zero, 0.006 is not. Text keys do not matter
                        // here.
                        any = any || std::round(v * 100) != 0;
                    } else {
                        cells << n + QLatin1Char('=') + f->asString().trimmed();
                    }
                }
                if (history && !any)
                    continue;
                rows << cells.join(QLatin1Char('|'));
            }
            // Sorting makes the result independent of the order in which rows were written or
            // rewritten.
            rows.sort();
            out << name + QStringLiteral(":\n  ") + rows.join(QStringLiteral("\n  "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    static QStringList touchedTables()
    {
        return {"TBLINVHB", "TBLINVHI", "TBLINVCB", "TBLKONHI", "TBLKONTH", "TBLKONTR",
                "TBLKONDC", "TBLPDCIT", "TBLPDCCB", "TBLFTEHI", "TBLREMCB", "TBLREMIT"};
    }

    Parametros saved;
    // Declared before ts, so it exists before the store is opened and is destroyed after the store
    // is closed.
    ScriptedDialogs dialogs;
    TempStore ts{remissionDictionary()};
    PostingContext context;
};

} // namespace zav::test
