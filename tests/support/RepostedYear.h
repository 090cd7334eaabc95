/*
 * Posts a 2024 ledger through the program's posting classes, and can then clear one period so that
 * a test re-posts it and compares the text before and after. The path is insertMasters, then
 * postYear, whose voucherLine and stockLine calls create a voucher header on first use, write the
 * movement and add its figures to the histories. emptyPeriod and periodFor cover the same period,
 * one clearing it and the other giving its dates and context. The posting methods share one store
 * and one header cursor, which must stand on the voucher when its totals are added.
 */
#pragma once
// A company-year posted live through the landed posting code, for the tests
// of the month re-posting and of the recalculation run: the masters (a chart
// with every interface and stock kind, a customer, a supplier, a third party,
// two items with price lists on the cost), lines written straight into
// TBLKONTR, and a year of vouchers, stock documents and the closing voucher
// posted as the windows post them; every history row as a text to compare.
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "admin/rules/MonthReposting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QRegularExpression>
#include <functional>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace zav::test::reposted_year {

using namespace zav;
using test::companyTables;
using test::TempStore;

// SetUp creates the store from this list, so a table that the fixture starts to write, clear or
// read by name has to be added here too.
inline const QString kTables =
    companyTables({"TBLKONTR", "TBLKONDC", "TBLKONCB", "TBLKONTC", "TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI",
                   "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB", "TBLPRVHI", "TBLPRVFC", "TBLINVCB", "TBLINVHI",
                   "TBLINVHB", "TBLINVMC", "TBLINVRC", "TBLPARIN", "TBLPARWH", "TBLINVLP", "TBLINLPC", "TBLPDCIT",
                   "TBLOCPIT", "TBLOCPCB", "TBLKONCG", "TBLFACCB", "TBLFACIT", "TBLREMCB", "TBLREMIT", "TBLDEVIT", "TBLPDCCB",
                   "TBLPARMX", "Log_recalculo"});

inline const QString kCash = QStringLiteral("110505");
inline const QString kBank = QStringLiteral("111005");
inline const QString kCustomers = QStringLiteral("130505");
inline const QString kSuppliers = QStringLiteral("220505");
inline const QString kSales = QStringLiteral("413505");
inline const QString kVat = QStringLiteral("240805");
inline const QString kExpenses = QStringLiteral("519505");   // takes third party, analysis and cost centre
inline const QString kWarehouse = QStringLiteral("143501");  // warehouse 01's own stock
inline const QString kGroup = QStringLiteral("143505");      // the group's own stock
inline const QString kGiven = QStringLiteral("143510");      // the group's consignment given
inline const QString kReceived = QStringLiteral("143520");   // the group's consignment received (of no warehouse)
inline const QString kWarehouseGiven = QStringLiteral("143530"); // warehouse 01's consignment given
inline const QString kLoose = QStringLiteral("143599");      // an inventory account of no group nor warehouse
inline const QString kCost = QStringLiteral("613505");
inline const QString kClosingDebit = QStringLiteral("590505");
inline const QString kClosingCredit = QStringLiteral("360505");

// Pads to two digits for the month suffix of column names: 3 gives "03", so MARGEN + mm(3) is
// MARGEN03. Nothing is cut off, so 13 gives "13".
inline QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The company-year's masters: the chart with every interface and stock
// kind, a customer, a supplier, a third party, two items (one costed per
// warehouse, one by account) with price lists on the cost.
inline void insertMasters(TempStore& ts)
{
    // IFSECTA separates customers ("1"), suppliers ("2") and stock ("3") from plain accounts
    // ("0"). The three flags say whether an account takes a third party, an analysis code and a
    // cost centre, and the lines of postYear follow them: cash is false, true, true, so its lines
    // carry "A1" and "001" but no third party.
    ts.insertRows("TBLKONCB", {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "AGPTCTA", "IFCCTO"},
                  {{kCash, "CAJA", "D", "0", false, true, true},
                   {kBank, "BANCOS", "D", "0", false, false, false},
                   {kCustomers, "CLIENTES", "D", "1", true, false, false},
                   {kSuppliers, "PROVEEDORES", "D", "2", true, false, false},
                   {kSales, "VENTAS", "D", "0", false, false, true},
                   {kVat, "IVA", "D", "0", true, false, false},
                   {kExpenses, "GASTOS", "D", "0", true, true, true},
                   {kWarehouse, "INVENTARIO BODEGA", "D", "3", false, false, false},
                   {kGroup, "INVENTARIO GRUPO", "D", "3", false, false, false},
                   {kGiven, "EN CONSIGNACION", "D", "3", false, false, false},
                   {kReceived, "RECIBIDO EN CONSIGNACION", "D", "3", false, false, false},
                   {kWarehouseGiven, "CONSIGNACION BODEGA", "D", "3", false, false, false},
                   {kLoose, "INVENTARIO SIN TIPO", "D", "3", false, false, false},
                   {kCost, "COSTO", "D", "0", false, false, false},
                   {kClosingDebit, "GANANCIAS Y PERDIDAS", "D", "0", false, false, false},
                   {kClosingCredit, "UTILIDAD", "D", "0", false, false, false}});
    // CTAINVC exists both here and in TBLPARIN, which is why postYear can name that one column for
    // the warehouse account and for the group account of consignment given.
    ts.insertRows("TBLPARWH", {"CDGOWHS", "CDGOCTA", "CTAINVC"}, {{"01", kWarehouse, kWarehouseGiven}});
    ts.insertRows("TBLPARIN", {"CDGOPAR", "CTAINVF", "CTAINVC", "CTAINRC"}, {{"01", kGroup, kGiven, kReceived}});
    // TPCSMIN is the difference between the two items. In own stock, postYear moves LOCAL on
    // kWarehouse and GLOBAL on kGroup.
    ts.insertRows("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"},
                  {{"LOCAL", "TORNILLO", "D", false, "01"}, {"GLOBAL", "TUERCA", "D", true, "01"}});
    ts.insertRows("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"N1", "TERCERO UNO"}});
    ts.insertRows("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}});
    ts.insertRows("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "CDGOCTA"}, {{"S1", "PROVEEDOR UNO", kSuppliers}});
    QStringList listFields{"CDGOINV", "BDGAMIN", "LISTA", "BASE"};
    QList<QVariantList> lists{{"LOCAL", "01", "01", "1"}, {"GLOBAL", "01", "01", "1"}};
    // Names and values grow in step, two per month after the four fixed columns, so both end at
    // 28. Each month has a margin of 20 and a price of 0, which leaves the price for the posting
    // to fill.
    for (int m = 1; m <= 12; ++m) {
        listFields << QStringLiteral("MARGEN") + mm(m) << QStringLiteral("VLRVTA") + mm(m);
        for (QVariantList& l : lists)
            l << 20.0 << 0.0;
    }
    ts.insertRows("TBLINVLP", listFields, lists);
}

inline PostingContext contextFor(int month)
{
    PostingContext c;
    // Any month from 13 up becomes the closing period "13", while 2 becomes "02".
    c.month = month >= 13 ? QStringLiteral("13") : mm(month);
    c.user = QStringLiteral("ANA");
    c.valueDecimals = 2;
    c.quantityDecimals = 2;
    c.primaryCurrency = QStringLiteral("P");
    c.foreignDecimals = 2;
    // Has to agree with the dates used in periodFor and postYear, which are all in 2024.
    c.year = QStringLiteral("2024");
    c.firstMonth = 1;
    return c;
}

inline RepostPeriod periodFor(int month)
{
    RepostPeriod p;
    p.period = month;
    // The closing period has no calendar month, so it borrows December: periodFor(13) runs from 31
    // December to 31 December, while periodFor(12) runs over the whole month and so includes that
    // day as well.
    const int m = month >= 13 ? 12 : month;
    p.from = month >= 13 ? QDate(2024, 12, 31) : QDate(2024, m, 1);
    // The last day is found as the first of the next month less one day, which handles month
    // lengths and leap years: period 2 ends on 29 February 2024.
    p.to = QDate(2024, m, 1).addMonths(1).addDays(-1);
    p.context = contextFor(month);
    p.sessionYear = 2024;
    // Stays at 1 March whichever period is asked for; only the period, its dates and the context
    // follow the argument.
    p.sessionPeriodStart = QDate(2024, 3, 1);
    return p;
}

// One movement line as the tables of cases write it straight into TBLKONTR.
struct Row
{
    // postYear fills a Row by position, so the order of these fields is part of its contract:
    // moving one, or inserting one before centre, shifts values silently wherever the types still
    // fit.
    QString source, prefix, number;
    QDate date;
    QString account;
    double debit = 0, credit = 0;
    QString origin;
    QString party;       // CDGOINT: customer, supplier or item
    QString description; // the reference on partner lines
    QString nit, analysis, centre;
    // These and the quantities lie beyond the positional part, so stock lines set them by name
    // after the braces.
    QString receiving, giving;
    // out above zero makes stockLine treat the line as an exit. Price, vat and the order fields
    // reach the store through insertLines only; stockLine does not hand them on.
    double in = 0, out = 0, price = 0, vat = 0;
    QString order, orderParty;
};

// Writes bare movement rows, without a header, history figures or totals. The 21 values must stay
// in the order of the 21 column names below, since they are matched by position.
inline void insertLines(TempStore& ts, const QList<Row>& rows)
{
    QList<QVariantList> values;
    for (const Row& r : rows)
        values << QVariantList{r.source,   r.prefix,   r.number,    r.date,  r.account, r.debit,     r.credit,
                               r.origin,   r.party,    r.description, r.nit, r.analysis, r.centre,   r.receiving,
                               r.giving,   r.in,       r.out,       r.price, r.vat,     r.order,     r.orderParty};
    ts.insertRows("TBLKONTR",
                  {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "VRDBMVK", "VRCRMVK", "ORITMVK", "CDGOINT",
                   "DESCMVK", "NITBMVK", "CDGOANA", "CDGOCCTO", "BODEMVI", "BODDMVI", "CANEMVI", "CANSMVI",
                   "PVTAMVI", "PIVAMVI", "NPEDMVI", "CDCPMVI"},
                  values);
}

// ---------------------------------------------------------------------------
// The property: a live year re-posted period by period gives every row back.

class RepostedYear : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        test::StoreEngineTest::SetUp();
        QString why;
        // The skip leaves SetUp at once with ts, ledger and headers still null. TearDown runs all
        // the same, and resetting a null pointer does nothing.
        if (!TempStore::engineAvailable(engine(), &why))
            GTEST_SKIP() << why.toStdString();
        ts = std::make_unique<TempStore>(engine(), kTables);
        insertMasters(*ts);
        // Built on the store's connection, so ts must exist before it and outlive it.
        ledger = std::make_unique<VoucherPosting>(&ts->connection());
        headers = ts->openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
    }
    void TearDown() override
    {
        // The dialog texts are printed only for a failed test, where a refusal shown to the user
        // often explains the wrong figures.
        if (HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
        // The table and the ledger depend on the store's connection, so they are released before
        // the store itself.
        headers.reset();
        ledger.reset();
        ts.reset();
        test::StoreEngineTest::TearDown();
    }

    void header(const QString& source, const QString& prefix, const QString& number, const QDate& date,
                const QString& party = {})
    {
        // Lines of one voucher share a header, so a later call finds the first one's row and
        // returns with the cursor on it. The date and party of that later call are then ignored:
        // the first line of a voucher decides both.
        if (headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number}))
            return;
        ts->insertRows("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT"},
                       {{source, prefix, number, date, party}});
        // The row was inserted past this open table, so the table is refreshed before the new key
        // can be located. The assertion ends only this method, not the caller.
        headers->refresh();
        ASSERT_TRUE(headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number}));
    }

    // A voucher line as a voucher window saves it: the row, its postings
    // and the header's totals in one unit.
    void voucherLine(const Row& r, int month, const QString& headerParty = {})
    {
        // Runs ahead of the unit of work below, so the header is already there when the line's
        // row, postings and totals are written together.
        header(r.source, r.prefix, r.number, r.date, headerParty);
        const PostingContext context = contextFor(month);
        data::UnitOfWork::run(*ts->store(), [&] {
            insertLines(*ts, {r});
            VoucherLine line;
            line.source = r.source;
            line.prefix = r.prefix;
            line.number = r.number;
            line.date = r.date;
            line.voucherDate = r.date;
            line.account = r.account;
            line.description = r.description;
            line.debit = r.debit;
            line.credit = r.credit;
            line.thirdParty = r.nit;
            line.analysis = r.analysis;
            line.costCentre = r.centre;
            line.party = r.party;
            // The closing flag comes from source and prefix, not from the origin: both the NC
            // journal and the CC closing voucher of postYear carry origin "55".
            ledger->PostLine(line, PostingSign::Add, IsClosingVoucher(r.source, r.prefix), context);
            // AddToVoucherTotals gets the table but no key, so it works on the current row; the
            // cursor is put back on this voucher just before it.
            headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{r.source, r.prefix, r.number});
            AddToVoucherTotals(*headers, r.debit, r.credit, context);
        });
    }

    // A stock line as a stock document saves it (with its offset line),
    // then the sold and bought figures and the supplier purchases its
    // origin carries (a receipt's, "11", and a return to the supplier's,
    // "47"), as the sales and purchase postings write them.
    void stockLine(const StockTables& tables, const Row& r, int month, const QString& headerParty = {})
    {
        header(r.source, r.prefix, r.number, r.date, headerParty);
        const PostingContext context = contextFor(month);
        StockDocument document(&ts->connection());
        // The tables choose the kind of stock: own, consignment given or consignment received.
        // They decide the warehouse history and the account columns the document uses.
        document.setStockTables(tables);
        StockLine line;
        line.source = r.source;
        line.prefix = r.prefix;
        line.number = r.number;
        line.date = r.date;
        line.account = r.account;
        line.item = r.party;
        // A fixed text: the description of the Row is not used for stock lines.
        line.description = QStringLiteral("MOVIMIENTO");
        line.debit = r.debit;
        line.credit = r.credit;
        line.receiving = r.receiving;
        line.giving = r.giving;
        line.quantityIn = r.in;
        line.quantityOut = r.out;
        line.origin = r.origin;
        line.user = QStringLiteral("ANA");
        line.timeKey = QStringLiteral("12000000");
        StockLineRules rules;
        // Entries keep the default rules. An exit turns off the average cost and the price lists
        // and turns on the issue check.
        if (r.out > 0) {
            rules.move = StockMove::Exit;
            rules.averageCost = false;
            rules.priceLists = false;
            rules.checkIssue = true;
        }
        // SaveLine is handed the header table without a key, so the cursor must be on this voucher
        // first.
        headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{r.source, r.prefix, r.number});
        document.SaveLine(*headers, line, rules, kCost, context);

        // The origin decides which figures move, and returns count negative. The receipt of 10
        // units for 1000 gives +10 and +1000 bought; the return of 1 unit for 100 gives -1 and
        // -100. A sale of 4 units gives +4 sold, and 1 unit coming back gives -1.
        double soldUnits = 0, soldValue = 0, boughtUnits = 0, boughtValue = 0, purchases = 0;
        if (r.origin == QLatin1String("11")) {
            boughtUnits = r.in;
            boughtValue = r.debit;
            purchases = r.debit;
        } else if (r.origin == QLatin1String("47")) {
            boughtUnits = -r.out;
            boughtValue = -r.credit;
            purchases = boughtValue;
        } else if (r.origin == QLatin1String("46")) {
            soldUnits = r.out;
        } else if (r.origin == QLatin1String("43")) {
            soldUnits = -r.in;
        }
        // Consignment lines, origins "20" and "21", stop here with all figures at zero. No
        // purchases are lost, because that amount always equals the bought value.
        if (soldUnits == 0 && soldValue == 0 && boughtUnits == 0 && boughtValue == 0)
            return;
        StockOperations ops;
        // Keeps the five parallel lists of ops equally long: each call appends a name, one '+', a
        // value and two flags. Ten calls follow, so ops.ops ends as ten plus signs.
        auto add = [&ops](const QString& f, double v, bool suffix) {
            ops.fieldNames << f;
            ops.ops += QLatin1Char('+');
            ops.values << v;
            ops.laterMonths << false;
            ops.monthSuffix << suffix;
        };
        add(QStringLiteral("K1"), 0, false);
        add(QStringLiteral("K2"), 0, false);
        // Each figure is added twice, once for the column with the month suffix and once for the
        // one without.
        for (bool suffix : {true, false}) {
            add(QStringLiteral("UNDVEN"), soldUnits, suffix);
            add(QStringLiteral("VLRVEN"), soldValue, suffix);
            add(QStringLiteral("UNDCMP"), boughtUnits, suffix);
            add(QStringLiteral("VLRCMP"), boughtValue, suffix);
        }
        // An entry names the receiving warehouse and an exit only the giving one, so whichever is
        // filled is the warehouse whose stock moved.
        const QString warehouse = r.receiving.isEmpty() ? r.giving : r.receiving;
        // The same operations go to the history by account and to the one by warehouse, so the two
        // stay in agreement.
        auto byAccount = ts->openTable(QStringLiteral("TBLINVHI"));
        PostInventoryHistory(*byAccount, QStringLiteral("CDGOCTA;CDGOINV"), QVariantList{r.account, r.party}, 2, ops,
                             false, context);
        auto byWarehouse = ts->openTable(tables.byWarehouse);
        PostInventoryHistory(*byWarehouse, QStringLiteral("CDGOINV;BDGAMIN"), QVariantList{r.party, warehouse}, 2, ops,
                             false, context);
        if (purchases != 0) {
            // The purchases of the receipt or return once its accounting
            // marks it.
            auto supplier = ts->openTable(QStringLiteral("TBLPRVHI"));
            // headerParty must be the supplier's code here, as it is part of the key. The February
            // receipt adds 1000 and then 500 to CMP02, which matches the 1500 credited to the
            // supplier; the March return puts -100 in CMP03.
            PostDocumentFields(*supplier, QStringLiteral("CDGOPRV;CDGOCTA"), QVariantList{headerParty, kSuppliers}, 2,
                               {QStringLiteral("CMP") + mm(month)}, QStringLiteral("+"), {purchases}, true, context);
            // Runs for each line of the receipt or return; repeating it changes nothing, since the
            // mark is the same.
            ts->store()->executeUpdate(
                QStringLiteral("UPDATE TBLKONDC SET STATDCT = 'C' WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
                {r.source, r.prefix, r.number});
        }
    }

    // The year: invoices, receipts and payments with their open documents,
    // third parties, analysis codes and cost centres; stock in and out of
    // own stock by warehouse and by account, consignment given (also an
    // inflation adjustment's) and received; a line of origin "55" under a
    // journal source; the closing note.
    void postYear()
    {
        const StockTables own;
        StockTables given;
        // Consignment given differs from own stock in three settings: its history by warehouse,
        // and the account columns of warehouse and group.
        given.byWarehouse = QStringLiteral("TBLINVMC");
        given.warehouseAccount = QStringLiteral("CTAINVC");
        given.groupAccount = QStringLiteral("CTAINVC");
        // The March receipt and payment reuse these exact texts, which is how they meet the
        // February documents: 1160 less 500 leaves 660 on the invoice, and 1500 less 1000 leaves
        // 500 on the purchase.
        const QString invoiceRef = BuildDocumentReference({"FV", "01", "000123", QDate(2024, 3, 31), {}});
        const QString purchaseRef = BuildDocumentReference({"FC", "02", "000001", QDate(2024, 3, 15), {}});
        Row r;
        // February: an invoice on credit, a goods receipt on credit, consignments.
        r = {"FV", "01", "000123", QDate(2024, 2, 10), kCustomers, 1160, 0, "46", "C1", invoiceRef, "N1"};
        voucherLine(r, 2);
        // The empty strings hold the places of party, reference, third party and analysis so that
        // "001" lands in the cost centre. The invoice balances: 1160 against 1000 and 160.
        r = {"FV", "01", "000123", QDate(2024, 2, 10), kSales, 0, 1000, "46", "", "", "", "", "001"};
        voucherLine(r, 2);
        r = {"FV", "01", "000123", QDate(2024, 2, 10), kVat, 0, 160, "46", "", "", "N1"};
        voucherLine(r, 2);
        // Assigning a new Row also clears the warehouse and quantities of the line before, so
        // nothing carries over. All stock in this year moves at 100 a unit, here 1000 for 10,
        // which keeps averages easy to check by hand.
        r = {"EA", "02", "000001", QDate(2024, 2, 12), kWarehouse, 1000, 0, "11", "LOCAL"};
        r.receiving = "01";
        r.in = 10;
        stockLine(own, r, 2, "S1");
        r = {"EA", "02", "000001", QDate(2024, 2, 12), kGroup, 500, 0, "11", "GLOBAL"};
        r.receiving = "01";
        r.in = 5;
        stockLine(own, r, 2, "S1");
        r = {"EA", "02", "000001", QDate(2024, 2, 12), kSuppliers, 0, 1500, "11", "S1", purchaseRef};
        voucherLine(r, 2, "S1");
        r = {"CS", "02", "000001", QDate(2024, 2, 14), kGiven, 200, 0, "20", "LOCAL"};
        r.receiving = "01";
        r.in = 2;
        stockLine(given, r, 2);
        r = {"AI", "02", "000001", QDate(2024, 2, 28), kGiven, 100, 0, "20", "LOCAL"};
        r.receiving = "01";
        r.in = 1;
        stockLine(given, r, 2);
        r = {"RP", "02", "000001", QDate(2024, 2, 15), kReceived, 300, 0, "21", "LOCAL"};
        r.receiving = "01";
        r.in = 3;
        stockLine(ReceivedConsignmentTables(), r, 2);
        // March: the receipt and the payment of those documents, sales out of
        // stock and back, a return to the supplier, a journal line of origin 55.
        r = {"RC", "03", "000001", QDate(2024, 3, 5), kCash, 500, 0, "09", "", "", "", "A1", "001"};
        voucherLine(r, 3);
        r = {"RC", "03", "000001", QDate(2024, 3, 5), kCustomers, 0, 500, "09", "C1", invoiceRef, "N1"};
        voucherLine(r, 3);
        r = {"CE", "03", "000001", QDate(2024, 3, 6), kSuppliers, 1000, 0, "01", "S1", purchaseRef};
        voucherLine(r, 3, "S1");
        r = {"CE", "03", "000001", QDate(2024, 3, 6), kBank, 0, 1000, "01"};
        voucherLine(r, 3, "S1");
        // Own stock of LOCAL goes from 10 units to 6 here and to 7 with the return below, worth
        // 700. GLOBAL goes from 5 to 4, worth 400.
        r = {"FV", "01", "000124", QDate(2024, 3, 8), kWarehouse, 0, 400, "46", "LOCAL"};
        r.giving = "01";
        r.out = 4;
        stockLine(own, r, 3);
        r = {"DV", "01", "000001", QDate(2024, 3, 9), kWarehouse, 100, 0, "43", "LOCAL"};
        r.receiving = "01";
        r.in = 1;
        stockLine(own, r, 3);
        r = {"DP", "03", "000001", QDate(2024, 3, 10), kGroup, 0, 100, "47", "GLOBAL"};
        r.giving = "01";
        r.out = 1;
        stockLine(own, r, 3, "S1");
        r = {"NC", "03", "000007", QDate(2024, 3, 20), kExpenses, 100, 0, "55", "", "", "N1", "A1", "001"};
        voucherLine(r, 3);
        r = {"NC", "03", "000007", QDate(2024, 3, 20), kCash, 0, 100, "55", "", "", "", "A1", "001"};
        voucherLine(r, 3);
        // The closing period.
        if (beforeClosing)
            beforeClosing();
        r = {"CC", "13", "000001", QDate(2024, 12, 31), kClosingDebit, 300, 0, "55"};
        // Month 13 gives the closing context, although the voucher is dated 31 December.
        voucherLine(r, 13);
        r = {"CC", "13", "000001", QDate(2024, 12, 31), kClosingCredit, 0, 300, "55"};
        voucherLine(r, 13);
    }

    // What the recalculation empties before it re-posts a period: the
    // period's movements and what follows from them (costs, prices, the
    // header totals of its vouchers).
    void emptyPeriod(int period)
    {
        auto exec = [&](const QString& sql, const QVariantList& values = {}) {
            ts->store()->executeUpdate(sql, values);
        };
        const RepostPeriod p = periodFor(period);
        for (const char* t : {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC", "TBLPRVHI",
                              "TBLPRVFC"}) {
            const QString table = QString::fromLatin1(t);
            if (period == 13) {
                // The closing period has its own unnumbered columns and no opening to go back to,
                // so they are set to zero.
                exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET CLOSE = 0, MDBCLOSE = 0, MCRCLOSE = 0"));
                continue;
            }
            const HistoryMonthColumns c = HistoryColumnsForMonth(period);
            // With the movements gone, the closing balance must equal the opening one. The
            // customer account opens March at 1160 and closes at 660 after the 500 credit;
            // emptying March puts the closing back to 1160.
            QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + c.closing + QStringLiteral(" = ") +
                          c.opening + QStringLiteral(", ") + c.debit + QStringLiteral(" = 0, ") + c.credit +
                          QStringLiteral(" = 0");
            // Only the supplier history has purchase columns, so only its statement names CMP.
            if (table == QLatin1String("TBLPRVHI"))
                sql += QStringLiteral(", CMP") + mm(period) + QStringLiteral(" = 0");
            exec(sql);
        }
        for (const char* t : {"TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC"}) {
            const QString table = QString::fromLatin1(t);
            if (period == 13) {
                exec(QStringLiteral("UPDATE ") + table +
                     QStringLiteral(" SET CLOSEU = 0, CLOSE = 0, MDBUCLOS = 0, MCRUCLOS = 0, MDBCLOSE = 0, MCRCLOSE = 0"));
                continue;
            }
            // Stock histories keep units and values side by side, each with its own opening and
            // closing, so both balances are put back.
            const HistoryMonthColumns u = HistoryColumnsForMonth(period, StockUnitStems());
            const HistoryMonthColumns v = HistoryColumnsForMonth(period, StockValueStems());
            QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + u.closing + QStringLiteral(" = ") +
                          u.opening + QStringLiteral(", ") + v.closing + QStringLiteral(" = ") + v.opening;
            for (const char* stem : {"MDBU", "MCRU", "MDBV", "MCRV", "UNDVEN", "VLRVEN", "UNDCMP", "VLRCMP"})
                sql += QStringLiteral(", ") + QString::fromLatin1(stem) + mm(period) + QStringLiteral(" = 0");
            // The history by account names its cost column differently from the three by
            // warehouse.
            const QString cost = table == QLatin1String("TBLINVHI") ? QStringLiteral("VUCS") : QStringLiteral("VUCOSTO");
            // Costs are cleared from this period to December, because later ones follow from it:
            // period 3 clears the ten columns 03 to 12, whereas the movements above are cleared
            // for the period alone.
            for (int k = period; k <= 12; ++k)
                sql += QStringLiteral(", ") + cost + mm(k) + QStringLiteral(" = 0");
            exec(sql);
        }
        // Price columns exist for the twelve months only, so the closing period has none to clear.
        // The first column is written before the loop so that each later one can start with a
        // comma.
        if (period <= 12) {
            QString prices = QStringLiteral("UPDATE TBLINVLP SET VLRVTA") + mm(period) + QStringLiteral(" = 0");
            for (int k = period + 1; k <= 12; ++k)
                prices += QStringLiteral(", VLRVTA") + mm(k) + QStringLiteral(" = 0");
            exec(prices);
        }
        // Headers are chosen by date, both ends included, so the closing voucher of 31 December is
        // reached by period 12 as well as by 13.
        exec(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0, SUCRDCT = 0 WHERE FECHDCT >= ? AND FECHDCT <= ?"),
             {p.from, p.to});
    }

    // Every row of the histories, documents, headers and price lists: keys
    // and figures, amounts to four decimals.
    QString snapshot()
    {
        // Matches the start of a column name, so CLOSE also takes CLOSEU and CDGO takes every code
        // column. A column outside the list, such as STATDCT, is not compared.
        static const QRegularExpression figures(
            QStringLiteral("^(SAN|MDB|MCR|SALDO|CLOSE|UNDVEN|VLRVEN|UNDCMP|VLRCMP|VUCS|VUCOSTO|CMP|VALOM|VLRVTA|MARGEN|"
                           "CDGO|NITBCTA|TIDO|PREF|NUDO|VCTO|BDGAMIN|LISTA|SUDBDCT|SUCRDCT|FNTEDCT|CBTEDCT)"));
        QStringList out;
        QStringList tables;
        for (const QString& t : HistoryTableNames())
            tables << data::Store::storedName(t);
        tables << QStringLiteral("TBLKONDC") << QStringLiteral("TBLINVLP");
        for (const QString& table : tables) {
            QSqlQuery q = ts->store()->execute(QStringLiteral("SELECT * FROM ") + table);
            QStringList rows;
            while (q.next()) {
                QStringList parts;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QString name = q.record().fieldName(i).toUpper();
                    if (!figures.match(name).hasMatch())
                        continue;
                    const QVariant v = q.value(i);
                    // Numbers of any of these types are written alike, so an integer 5 and a real
                    // 5 both read 5.0000, and differences beyond the fourth decimal are mostly
                    // rounded away.
                    const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                                        v.typeId() == QMetaType::LongLong;
                    parts << name + QLatin1Char('=') +
                                 (number ? QString::number(v.toDouble(), 'f', 4) : v.toString().trimmed());
                }
                rows << parts.join(QLatin1Char(' '));
            }
            // The query has no ORDER BY, and re-posting may change the order in which rows come
            // back, so they are sorted as text. Duplicates stay and still show as a difference.
            rows.sort();
            out << table + QLatin1Char(':') << rows;
        }
        return out.join(QLatin1Char('\n'));
    }

    // Run before the closing voucher is posted (a year-end closing starts
    // from its reset of the closing columns).
    std::function<void()> beforeClosing;
    // Installed when the fixture is constructed, so prompts raised during SetUp are caught too; a
    // question without a scripted reply fails the test.
    test::ScriptedDialogs dialogs;
    // Gives each test the same separators and date format. The figures of snapshot do not depend
    // on it, as QString::number always writes a point.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // Declared ahead of the ledger and the headers, so it is destroyed after them even without
    // TearDown.
    std::unique_ptr<TempStore> ts;
    std::unique_ptr<VoucherPosting> ledger;
    std::unique_ptr<data::Table> headers;
};

} // namespace zav::test::reposted_year
