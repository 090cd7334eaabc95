/*
 * Builds a company-year in a temporary store for tests of sales posting, supplies document rows to
 * post, and turns tables into text that can be compared afterwards. SalesRulesFixture creates the
 * store from salesRulesDictionary(), points the SalesCompany base at its connection and calls
 * addCompany(), whose rows all pass through add(). A test takes its document from header() and
 * line(), then reads the result with the SQL helpers or compares a snapshot() from before an
 * operation with one from after it. TestInvoice is the SalesDocument under test, with its own
 * handling of reversed and annulled lines. Two pieces of state are shared: m_company, which must
 * be set before a row is written, and the global gParams, which the fixture's destructor puts
 * back.
 */
#pragma once
// A small company-year for the sales posting rules, on the real layouts of
// the dictionary:
//   1305     CLIENTES               receivables interface
//   110505   CAJA GENERAL
//   143501   INVENTARIO BODEGA 01   inventory interface (warehouse 01)
//   143505   INVENTARIO GRUPO 01    inventory interface (group 01, items costed by account)
//   4135     VENTAS GRAVADAS        summary: its zone accounts 413501, 413502
//   4136, 4137 VENTAS EXENTAS, EXCLUIDAS
//   4175     DESCUENTOS             (all three classes)
//   6135     COSTO DE VENTAS        (all three classes)
//   240801, 240802 IVA 19 and IVA 5 (the VAT codes 01 and 02), 240810 IVA GENERAL (the parameters')
//   2495     IMPUESTO AL CONSUMO
//   4250 FLETES (credit concept), 5305 DESCUENTOS COMERCIALES (debit concept)
//   135515 / 236575, 135517 / 236740, 135518 / 236801: the three withholdings
//   4155     INGRESOS SERVICIOS
//   5105     GASTOS: takes third party, analysis code and cost centre
// Items: A costed per warehouse (10 units worth 1,000), B at zero cost
// (5 units worth nothing), C with a consumption tax of 500 a unit (10 worth
// 20,000), G costed by account (4 units worth 1,000 in 143505); customers C1
// (subject to the three withholdings, zone 02) and C2 (subject to none);
// source "FV" of class 8 numbered by month, "FA" by year, "FM" by hand, and
// the customer-order source "21", each with its thirteen counter rows; the
// order 100007 of C1, due in March.
#include "frame/core/Parametros.h"
#include "frame/data/ParametrosFact.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "sales/rules/SalesDocument.h"
#include "support/LedgerFixture.h"
#include "support/RowsText.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <cmath>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

namespace zav::test {

// The tables the temporary store is created with. It has to cover what addCompany() writes and
// what postedTables() and documentTables() list, so a table added to one of those belongs here
// too.
inline QString salesRulesDictionary()
{
    return companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLPAIVA", "TBLPARMX", "TBLPARFT",
                          "TBLFTEHI", "TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLKONDC", "TBLKONTR",
                          "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLINVCB",
                          "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLPDCCB", "TBLPDCIT",
                          "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLIMPTO", "TBLPLAZO"});
}

// A sales document whose lines come back to stock when a posted document is
// deleted or annulled, and whose own order lines go with their line, as the
// invoice kinds do.
class TestInvoice : public SalesDocument
{
public:
    using SalesDocument::SalesDocument;

    // Handles one line of a document being reversed. The two conditions exclude each other on
    // IsPosted(): a posted line gives its stock back, an unposted one drops the order line it
    // created.
    void ReverseDetailLine(const PostingContext& context) override
    {
        // The deleting flag keeps stock still when lines are reversed for another reason than a
        // delete. Quantity and value are read from the line itself, CANSFAC and VTVTFAC, so the
        // line must still hold what was posted.
        if (deleting && stockPosted && IsPosted())
            PostSalesLineStock(2, lineNumber(QStringLiteral("CANSFAC")), lineNumber(QStringLiteral("VTVTFAC")),
                               context);
        // Without autoOrder the order line is not the document's own and stays untouched.
        if (autoOrder && !IsPosted())
            RemoveOwnOrderLine(context);
    }
    // The annulment counterpart of ReverseDetailLine: the same stock posting, but without asking
    // for the deleting flag and without touching order lines.
    void AnnulDetailLine(const PostingContext& context) override
    {
        if (stockPosted && IsPosted())
            PostSalesLineStock(2, lineNumber(QStringLiteral("CANSFAC")), lineNumber(QStringLiteral("VTVTFAC")),
                               context);
    }
    // What the kind posts at its confirmed save moves stock.
    bool stockPosted = true;
};

// The company's rows, written into a company-year through the data engine.
class SalesCompany
{
public:
    using Values = std::map<QString, QVariant>;

    // The connection is borrowed, not owned, and may be left null at first: SalesRulesFixture can
    // only supply it once its store exists. It must be set before add() or anything built on it
    // runs.
    explicit SalesCompany(data::Connection* connection = nullptr) : m_company(connection) {}

    // The working context of the tests: March 2024, user ANA, two decimals.
    static PostingContext marchContext()
    {
        PostingContext context;
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        context.quantityDecimals = 2;
        return context;
    }

    // Writes one row: append, set the named fields, post. Fields that are not named keep what the
    // append gave them. Each name must be a field of the table, since the field returned is used
    // directly. The map hands the values over sorted by name, not in the order the caller wrote
    // them.
    void add(const QString& table, const Values& values)
    {
        data::Table t(m_company);
        t.setTableName(table);
        t.open();
        t.append();
        for (const auto& [name, value] : values)
            t.fieldByName(name)->setValue(value);
        t.post();
    }
    // Adds an account to the chart. The interface code defaults to "0"; this company uses "1" for
    // receivables and "3" for inventory. The kind is "D" except for the summary account 4135,
    // which takes "G". The demands flag switches the third party, analysis code and cost centre
    // requirements together, so an account that asks for just one of them needs a direct add().
    void account(const QString& code, const QString& name, const QString& interface = QStringLiteral("0"),
                 const QString& kind = QStringLiteral("D"), bool demands = false)
    {
        add(QStringLiteral("TBLKONCB"), {{"CDGOCTA", code},
                                         {"NOMBCTA", name},
                                         {"TIPOCTA", kind},
                                         {"IFSECTA", interface},
                                         {"PAGTCTA", demands},
                                         {"AGPTCTA", demands},
                                         {"IFCCTO", demands}});
    }
    // Stock of an item: units and value from January on in every month.
    // A table by item and warehouse (TBLINVHB, TBLINVMC) takes the item and
    // the warehouse, the history by account the account and the item.
    void stock(const QString& table, const QString& key1, const QString& key2, double units, double value)
    {
        // The two table layouts name their keys and their cost columns differently, so this one
        // flag decides both below.
        const bool byWarehouse = table == QLatin1String("TBLINVHB") || table == QLatin1String("TBLINVMC");
        // The item changes place with the layout: for TBLINVHB the call ("A", "01") gives
        // CDGOINV=A and BDGAMIN=01, for TBLINVHI the call ("143501", "A") gives CDGOCTA=143501 and
        // CDGOINV=A. The stock enters as a January movement and is also the closing balance.
        Values v{{byWarehouse ? "CDGOINV" : "CDGOCTA", key1},
                 {byWarehouse ? "BDGAMIN" : "CDGOINV", key2},
                 {"MDBU01", units},
                 {"MDBV01", value},
                 {"SALDOU", units},
                 {"SALDOV", value}};
        // The unit cost, guarded against division by zero units. Item A gives 1,000 / 10 = 100,
        // item G gives 1,000 / 4 = 250.
        const double cost = units != 0 ? value / units : 0;
        for (int m = 1; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            // January has no SANU or SANV value because its stock comes from the MDBU01 and MDBV01
            // movement; from February on the same units and value are carried in each month's
            // columns.
            if (m > 1) {
                v[QStringLiteral("SANU") + mm] = units;
                v[QStringLiteral("SANV") + mm] = value;
            }
            // An item without value, such as B with 5 units worth 0, gets no unit cost in the row
            // at all, which is what makes it the zero-cost case.
            if (cost > 0)
                v[(byWarehouse ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCS")) + mm] =
                    cost;
        }
        add(table, v);
    }

    // Writes the whole company in one pass. Tests rely on these exact codes and figures, so a
    // changed amount here changes the results expected elsewhere. It is meant for an empty
    // company-year, as nothing checks whether a row is already there.
    void addCompany()
    {
        account("1305", "CLIENTES", "1");
        account("110505", "CAJA GENERAL");
        account("143501", "INVENTARIO BODEGA 01", "3");
        account("143505", "INVENTARIO GRUPO 01", "3");
        // The only account of kind "G". The two accounts after it are its code followed by a zone
        // code from TBLPARMX: zone 02, that of customer C1, corresponds to 413502.
        account("4135", "VENTAS GRAVADAS", "0", "G");
        account("413501", "VENTAS GRAVADAS NORTE");
        account("413502", "VENTAS GRAVADAS SUR");
        account("4136", "VENTAS EXENTAS");
        account("4137", "VENTAS EXCLUIDAS");
        account("4175", "DESCUENTOS");
        account("6135", "COSTO DE VENTAS");
        account("240801", "IVA 19");
        account("240802", "IVA 5");
        account("240810", "IVA GENERAL");
        account("2495", "IMPUESTO AL CONSUMO");
        account("4250", "FLETES");
        account("5305", "DESCUENTOS COMERCIALES");
        account("135515", "AUTORRETENCION");
        account("236575", "AUTORRETENCION POR PAGAR");
        account("135517", "RETENCION IVA");
        account("236740", "RETENCION IVA POR PAGAR");
        account("135518", "RETENCION ICA");
        account("236801", "RETENCION ICA POR PAGAR");
        account("4155", "INGRESOS SERVICIOS");
        // The only account that demands all three extra codes, for the cases where one of them is
        // absent.
        account("5105", "GASTOS", "0", "D", true);
        add(QStringLiteral("TBLPARMX"), {{"TIPOPMX", "03"}, {"CDGOPMX", "01"}, {"NOMBPMX", "NORTE"}});
        add(QStringLiteral("TBLPARMX"), {{"TIPOPMX", "03"}, {"CDGOPMX", "02"}, {"NOMBPMX", "SUR"}});
        // Accounts shared by the warehouse and the item group. Sales have a different account for
        // each class, while the three discount entries share 4175 and the three cost entries share
        // 6135, so only the sales account shows which class a line was posted under.
        const Values roles{{"CTAVTAG", "4135"}, {"CTAVTAE", "4136"}, {"CTAVTAX", "4137"}, {"CTADESG", "4175"},
                           {"CTADESE", "4175"}, {"CTADESX", "4175"}, {"CTACVNG", "6135"}, {"CTACVNE", "6135"},
                           {"CTACVNX", "6135"}, {"CTACMO", "2495"}};
        // The warehouse and the group start from copies of the same roles and differ in the
        // inventory account, 143501 against 143505. That account therefore shows which of the two
        // rows a posting was taken from.
        Values warehouse = roles;
        warehouse[QStringLiteral("CDGOWHS")] = QStringLiteral("01");
        warehouse[QStringLiteral("NOMBWHS")] = QStringLiteral("PRINCIPAL");
        warehouse[QStringLiteral("CDGOCTA")] = QStringLiteral("143501");
        add(QStringLiteral("TBLPARWH"), warehouse);
        Values group = roles;
        group[QStringLiteral("CDGOPAR")] = QStringLiteral("01");
        group[QStringLiteral("CTAINVF")] = QStringLiteral("143505");
        add(QStringLiteral("TBLPARIN"), group);
        // Items share group 01, VAT code 01 at 19 % and class "G", the same values line() uses by
        // default. They differ in the costing flag, the consumption tax and the weight; the 500 a
        // unit is written only when the tax applies.
        auto item = [this](const char* code, const char* name, bool global, bool tax, double weight) {
            add(QStringLiteral("TBLINVCB"), {{"CDGOINV", code},
                                             {"DESCMIN", name},
                                             {"TIPOMIN", "D"},
                                             {"TPCSMIN", global},
                                             {"CDGOPAR", "01"},
                                             {"CMGEMIN", "G"},
                                             {"PIVAMIN", 19.0},
                                             {"CDGOIVA", "01"},
                                             {"IMPTOCMO", tax},
                                             {"VLRIMTOCMO", tax ? 500.0 : 0.0},
                                             {"PSOKMIN", weight}});
        };
        // Weights are 2 for A, 1 for C and 0 for B and G, so a calculation by weight meets both
        // weighted and weightless items.
        item("A", "ARTICULO A", false, false, 2.0);
        item("B", "ARTICULO SIN COSTO", false, false, 0.0);
        item("C", "LICOR", false, true, 1.0);
        item("G", "ARTICULO GLOBAL", true, false, 0.0);
        stock(QStringLiteral("TBLINVHB"), "A", "01", 10, 1000);
        // Units of A in warehouse 01 that customer orders expect, month by month.
        {
            // Edits the row that stock() has just written for A, so this block must stay after
            // that call. The braces end the table's life before the next rows are added.
            data::Table t(m_company);
            t.setTableName(QStringLiteral("TBLINVHB"));
            t.open();
            t.locate(QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{"A", "01"});
            t.edit();
            for (int m = 1; m <= 12; ++m)
                t.fieldByName(QStringLiteral("PEDIDO%1").arg(m, 2, 10, QLatin1Char('0')))->setAsFloat(5);
            t.post();
        }
        // Each item's stock is written twice, by warehouse and by account, with the same units and
        // value. Keep the pairs equal: 143501 holds A, B and C, and 143505 holds G, which also has
        // its row in warehouse 01.
        stock(QStringLiteral("TBLINVHI"), "143501", "A", 10, 1000);
        stock(QStringLiteral("TBLINVHB"), "B", "01", 5, 0);
        stock(QStringLiteral("TBLINVHI"), "143501", "B", 5, 0);
        stock(QStringLiteral("TBLINVHB"), "C", "01", 10, 20000);
        stock(QStringLiteral("TBLINVHI"), "143501", "C", 10, 20000);
        stock(QStringLiteral("TBLINVHB"), "G", "01", 4, 1000);
        stock(QStringLiteral("TBLINVHI"), "143505", "G", 4, 1000);
        vatCodes();
        // C1 carries the three withholding flags and a salesman; C2 names neither. Both have 31
        // December 2024 in UCMPMCL, later than the 10 March of header(), and C1 also has 5,000 in
        // UCMVMCL.
        add(QStringLiteral("TBLCLICB"), {{"CDGOCLI", "C1"},
                                         {"NOMBCLI", "CLIENTE UNO"},
                                         {"NUIDMCL", "900111"},
                                         {"CDGOCTA", "1305"},
                                         {"VENDMCL", "V1"},
                                         {"ZONAMCL", "02"},
                                         {"RTE_FTE", true},
                                         {"RTE_IVA", true},
                                         {"RTE_ICA", true},
                                         {"UCMPMCL", QDate(2024, 12, 31)},
                                         {"UCMVMCL", 5000.0}});
        add(QStringLiteral("TBLCLICB"), {{"CDGOCLI", "C2"},
                                         {"NOMBCLI", "CLIENTE DOS"},
                                         {"NUIDMCL", "900222"},
                                         {"CDGOCTA", "1305"},
                                         {"ZONAMCL", "01"},
                                         {"UCMPMCL", QDate(2024, 12, 31)}});
        for (const char* source : {"FV", "FA", "FM", "21"}) {
            // Numbering kinds: "1" for FV by month, "0" for FM by hand, and "2" for what remains,
            // so the order source 21 is numbered like FA.
            const QString kind = QString::fromLatin1(source) == QLatin1String("FV")   ? QStringLiteral("1")
                                 : QString::fromLatin1(source) == QLatin1String("FM") ? QStringLiteral("0")
                                                                                      : QStringLiteral("2");
            add(QStringLiteral("TBLPARFT"), {{"CDGOFTE", source},
                                             {"DESCFTE", "FACTURAS"},
                                             {"CLASFTE", QString::fromLatin1(source) == QLatin1String("21") ? 0 : 8},
                                             {"TIPOCONS", kind}});
            // Months 1 to 12 and a thirteenth row. Only the key is set, so the counters start from
            // the column defaults.
            for (int month = 1; month <= 13; ++month)
                add(QStringLiteral("TBLFTEHI"), {{"CDGOFTE", source}, {"MES", month}});
        }
        // Only the order's header is written. A test that needs order lines adds its own rows to
        // TBLPDCIT.
        add(QStringLiteral("TBLPDCCB"), {{"NUMEPDC", "100007"},
                                         {"CDGOCLI", "C1"},
                                         {"FECHPDC", QDate(2024, 2, 20)},
                                         {"FLLEPDC", QDate(2024, 3, 15)},
                                         {"FNTEDCT", "21"}});
        // The five concepts cover the combinations the rules must tell apart: credit or debit
        // (DBCRIMP), and with or without VAT. FL and DC set MIVAIMP and name VAT code 01; SE, DS
        // and RV do not. RV alone sets FIVAIMP, with 50 %.
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "FL"},
                                         {"TIPOIMP", "F"},
                                         {"DESCIMP", "FLETES"},
                                         {"CDGOCTA", "4250"},
                                         {"DBCRIMP", "C"},
                                         {"PORCIMP", 10.0},
                                         {"FIVAIMP", false},
                                         {"MIVAIMP", true},
                                         {"CDGOIVA", "01"}});
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "SE"},
                                         {"TIPOIMP", "F"},
                                         {"DESCIMP", "SEGURO"},
                                         {"CDGOCTA", "4250"},
                                         {"DBCRIMP", "C"},
                                         {"PORCIMP", 5.0},
                                         {"FIVAIMP", false},
                                         {"MIVAIMP", false}});
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "DC"},
                                         {"TIPOIMP", "F"},
                                         {"DESCIMP", "DESCUENTO ESPECIAL"},
                                         {"CDGOCTA", "5305"},
                                         {"DBCRIMP", "D"},
                                         {"PORCIMP", 10.0},
                                         {"FIVAIMP", false},
                                         {"MIVAIMP", true},
                                         {"CDGOIVA", "01"}});
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "DS"},
                                         {"TIPOIMP", "F"},
                                         {"DESCIMP", "PRONTO PAGO"},
                                         {"CDGOCTA", "5305"},
                                         {"DBCRIMP", "D"},
                                         {"PORCIMP", 2.0},
                                         {"FIVAIMP", false},
                                         {"MIVAIMP", false}});
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "RV"},
                                         {"TIPOIMP", "F"},
                                         {"DESCIMP", "SOBRE EL IVA"},
                                         {"CDGOCTA", "4250"},
                                         {"DBCRIMP", "C"},
                                         {"PORCIMP", 50.0},
                                         {"FIVAIMP", true},
                                         {"MIVAIMP", false}});
        add(QStringLiteral("TBLPLAZO"), {{"CDGOPZO", "30"}, {"DESCPZO", "TREINTA DIAS"}, {"DIASPZO", 30}});
    }
    // Kept apart from addCompany(), which calls it, so that the two rates can also be written
    // without the rest. The percentages must agree with the codes given to items and lines: 01
    // goes with 19, 02 with 5.
    void vatCodes()
    {
        add(QStringLiteral("TBLPAIVA"), {{"CDGOIVA", "01"}, {"NOMBIVA", "IVA 19"}, {"CTAIVA", "240801"}, {"PORCIVA", 19.0}});
        add(QStringLiteral("TBLPAIVA"), {{"CDGOIVA", "02"}, {"NOMBIVA", "IVA 5"}, {"CTAIVA", "240802"}, {"PORCIVA", 5.0}});
    }

    // The invoicing parameters of the company: VAT account, cash sales to
    // 110505, and the three withholdings (self 0.4 % from 100,000, VAT 15 %
    // from 50,000, ICA 1 % from 1,000,000).
    static ParametrosFact invoicingParameters()
    {
        // Returned by value and not stored in the company, so a test can change its copy, for
        // instance switch off one withholding, without affecting another test.
        ParametrosFact p;
        // Differs from the accounts of the VAT codes, 240801 and 240802, so the account posted
        // shows whether it came from the parameters or from a code.
        p.VatAccount = QStringLiteral("240810");
        p.CashSales = true;
        p.CashAccount = QStringLiteral("110505");
        p.SelfWithholdingApplies = true;
        p.SelfWithholdingDebitAccount = QStringLiteral("135515");
        p.SelfWithholdingCreditAccount = QStringLiteral("236575");
        // The three minimum bases are spread out, 50,000 for VAT, 100,000 for self-withholding and
        // 1,000,000 for ICA, so that amounts can be chosen between them.
        p.SelfWithholdingMinimumBase = 100000;
        p.SelfWithholdingPercentage = 0.4;
        p.SelfWithholdingOnInventory = true;
        p.VatWithholdingApplies = true;
        p.VatWithholdingDebitAccount = QStringLiteral("135517");
        p.VatWithholdingCreditAccount = QStringLiteral("236740");
        p.VatWithholdingMinimumBase = 50000;
        p.VatWithholdingPercentage = 15;
        p.VatWithholdingOnInventory = true;
        p.IcaWithholdingApplies = true;
        p.IcaWithholdingDebitAccount = QStringLiteral("135518");
        p.IcaWithholdingCreditAccount = QStringLiteral("236801");
        p.IcaWithholdingMinimumBase = 1000000;
        p.IcaWithholdingPercentage = 1;
        p.IcaWithholdingOnInventory = true;
        return p;
    }

    // A header of source FV (series 1) for the customer, dated 10 March.
    static QVariantMap header(const QString& customer = QStringLiteral("C1"), const QString& paymentKind = "02")
    {
        // The due date is 30 days after the document date, in line with the payment term "30" of
        // TBLPLAZO. The zone is fixed at 02 whatever the customer, so a header for C2, whose own
        // zone is 01, still sells in zone 02 unless the test changes ZONAFAC.
        return {{"FNTEFAC", "FV"},
                {"PREFFAC", "03"},
                {"CBTEFAC", "1"},
                {"CDGOCLI", customer},
                {"FECHFAC", QDate(2024, 3, 10)},
                {"VCTOMFC", QDate(2024, 4, 9)},
                {"CDGORPV", "V1"},
                {"ZONAFAC", "02"},
                {"CDGOLIN", "01"},
                {"TIPOLIN", paymentKind}};
    }
    // One item line in warehouse 01 with class "G". The rate and the VAT code are separate
    // arguments and nothing ties them together: a line at 5 % must pass both 5.0 and "02".
    static QVariantMap line(const QString& item, double quantity, double price, double cost, double vat = 19.0,
                            const QString& vatCode = QStringLiteral("01"), double discount = 0.0)
    {
        return {{"CDGOINV", item},   {"DESCFAC", QString(QStringLiteral("LINEA ") + item)},
                {"CANSFAC", quantity}, {"VUVTFAC", price},
                {"PIVAFAC", vat},    {"CDGOIVA", vatCode},
                {"PDESFAC", discount}, {"COSTFAC", cost},
                {"BODEFAC", "01"},   {"GRAVAME", "G"}};
    }

protected:
    // Not owned. In SalesRulesFixture it points into the fixture's own store and is valid as long
    // as that store is.
    data::Connection* m_company = nullptr;
};

// Base class of the rules tests. GoogleTest builds a new object for each test, so each starts with
// a newly filled company.
class SalesRulesFixture : public ::testing::Test, public SalesCompany
{
public:
    // The order matters: gParams is saved before it is changed, and m_company is set here because
    // the SalesCompany base is constructed before the store member exists. Only then can
    // addCompany() write. Decimals and user match marchContext(), so code reading the global and
    // code reading the context see the same values.
    SalesRulesFixture()
    {
        saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        context = marchContext();
        m_company = &ts.connection();
        addCompany();
    }
    // Restores the global parameters so that one test's settings do not leak into the next. After
    // a failure it prints the messages the dialogs received, which often tell why a rule refused;
    // members are still alive while this body runs.
    ~SalesRulesFixture() override
    {
        gParams = saved;
        if (::testing::Test::HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
    }

    data::Connection& connection() { return ts.connection(); }

    // Empties a table (the rows of a case that stay, an annulled document's).
    void clear(const QString& table)
    {
        ts.store()->execute(QStringLiteral("DELETE FROM ") + ts.store()->schema(table)->physical);
    }
    void execute(const QString& sql, const QVariantList& values = {}) { ts.store()->execute(sql, values); }
    QString physical(const QString& table) { return ts.store()->schema(table)->physical; }

    // One value of the first row a statement returns; null when none.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        // Only the first column is read. No row and a stored null both end as a null value, and
        // amount() turns either into 0, so a test that must tell a missing row from a zero has to
        // use value() or rows().
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    double amount(const QString& sql, const QVariantList& values = {}) { return value(sql, values).toDouble(); }
    // Every row a statement returns as one text (see RowsText).
    QString rows(const QString& sql, const QVariantList& values = {}, const QString& columnSeparator = QStringLiteral("|"))
    {
        return test::RowsText(*ts.store(), sql, values, columnSeparator);
    }
    QString inWrittenOrder() { return test::InWrittenOrder(*ts.store()); }

    // Every live row of the tables, as text, sorted, the stamps of who wrote
    // them and when left out; history rows holding nothing but zeros too (a
    // reversal keeps the row it made, at zero).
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
                // History tables are recognised by name: the ending HI, plus TBLKONTH and
                // TBLINVHB, which lack it. A new history table with another ending has to be added
                // here, or its zeroed rows will show up as differences.
                bool history = name.endsWith(QLatin1String("HI")) || name == QLatin1String("TBLKONTH") ||
                               name == QLatin1String("TBLINVHB");
                for (data::Field* f : t.fields()) {
                    const QString n = f->fieldName();
                    if (n == QLatin1String("USER") || n == QLatin1String("HORCMFC") || n == QLatin1String("FCORMVK"))
                        continue;
                    // Amounts are rounded to two decimals so that floating-point residue left by a
                    // posting and its reversal does not count as a change: 0.004 is written as
                    // 0.00 and does not mark the row as holding anything. Only Double and Numeric
                    // fields can mark it; keys and other types cannot.
                    if (f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric) {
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
            // Sorting removes the physical order, since rows deleted and written again may come
            // back in another place.
            rows.sort();
            out << name + QStringLiteral(":\n  ") + rows.join(QStringLiteral("\n  "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // The tables a posting touches, which a delete or an annulment restores.
    static QStringList postedTables()
    {
        // TBLINVCB and TBLCLICB are not histories for snapshot(), so their rows appear even when
        // their amounts are all zero.
        return {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC", "TBLINVHB", "TBLINVHI",
                "TBLINVCB", "TBLCLICB"};
    }
    // And those a delete also restores.
    static QStringList documentTables()
    {
        // A test of a delete joins this list to postedTables(); for an annulment only the first
        // list is expected to match.
        return {"TBLKONTR", "TBLKONDC", "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLFTEHI"};
    }

    // Copy of gParams from before the test, taken in the constructor and written back by the
    // destructor.
    Parametros saved;
    ScriptedDialogs dialogs;
    TempStore ts{salesRulesDictionary()};
    PostingContext context;
};

} // namespace zav::test
