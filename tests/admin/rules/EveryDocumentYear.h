/*
 * Fills a scratch company database with months of randomly chosen but repeatable business
 * documents, and turns the resulting balance tables into text that two states can be compared by.
 * A derived test calls fresh() for an empty store with its masters, then postYear() with a seed,
 * and takes snapshot() before and after whatever it tests. Operations find their material in the
 * tables that earlier ones wrote, so their order matters. They share one random generator, and a
 * draw added or removed anywhere changes what every later step of that seed does.
 */
#pragma once
// A company-year on every table of the dictionary with the masters every
// kind of document needs, a seeded random year of documents posted live
// through the rules objects the windows and batches use, and every history,
// open-document, order and counter table read back cell by cell.
//
// The year runs from January to April; each month its documents are saved,
// some of their lines or whole documents deleted or annulled, and returns
// made against documents of earlier months. The operations a rule refuses
// (not enough stock, a document already settled) are simply not done: the
// refusal leaves nothing behind, as the rules promise.
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/Consignment.h"
#include "inventory/rules/StockAdjustment.h"
#include "inventory/rules/StockDocument.h"
#include "inventory/rules/StockTransfer.h"
#include "inventory/rules/SupplierConsignment.h"
#include "inventory/rules/Transformation.h"
#include "ledger/rules/OpeningBalances.h"
#include "ledger/rules/OpeningDocuments.h"
#include "ledger/rules/OpeningStock.h"
#include "partners/rules/PaymentVoucherRules.h"
#include "partners/rules/ReceiptPosting.h"
#include "partners/rules/ThirdPartyVoucherRules.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/ImportLiquidation.h"
#include "purchasing/rules/PurchaseOrders.h"
#include "purchasing/rules/PurchasingParameters.h"
#include "purchasing/rules/ReceiptAccounting.h"
#include "purchasing/rules/ReceiptOrderLines.h"
#include "purchasing/rules/SupplierReturns.h"
#include "sales/rules/BatchInvoicing.h"
#include "sales/rules/ConsignmentInvoice.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/Remission.h"
#include "sales/rules/RemissionInvoice.h"
#include "sales/rules/ServiceInvoice.h"
#include "sales/rules/SalesReturn.h"
#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <iostream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace zav::test::every_document_year {

using test::TempStore;

// A leap year, so February's period ends on the 29th. The openings take their document date from
// the year before and their due dates from this one, and gParams, the posting contexts and the
// random dates are all built from it.
inline constexpr int kYear = 2024;

// Faults of the live sales posting already known and not mended yet, each
// kept out of the random year by its switch until the sales posting is put
// right (then the switch goes on, and the year takes them):
// - a sales return of an invoice on credit stores its own customer document
//   at the value taken off, where the return's posting adds what it credits
//   to the document's value (the recalculation follows the posting's rule).
inline constexpr bool kReturnsOfCreditInvoices = true;
// - deleting or annulling a posted invoice with two lines of one item in one
//   warehouse brought each line's value back twice into the stock (each line
//   now comes back at the cost it left with: on).
inline constexpr bool kUndoInvoicesRepeatingAnItem = true;
// - deleting a posted remission that made its own order leaves its lines'
//   VAT as value out on its order lines.
inline constexpr bool kDeletePostedOwnOrderRemissions = true;
// The months the random year posts documents in.
inline constexpr int kLastMonth = 4;

// --- The chart ----------------------------------------------------------------------
inline const QString kCash = QStringLiteral("110505");
// The other side of supplier payments, and half of the time of a journal voucher's last line. Like
// cash it takes no third party, analysis code or cost centre.
inline const QString kBank = QStringLiteral("111005");
// Created with interface 1 and a third party. Lines on it carry the customer's code and a document
// reference, which is how they open or settle a document in TBLCLIFC.
inline const QString kCustomers = QStringLiteral("130505");
// The supplier counterpart, created with interface 2. Its balances are credits, so they are
// negative: the year opens it at -40000, and openDocuments() looks for suppliers' balances below
// zero.
inline const QString kSuppliers = QStringLiteral("220505");
inline const QString kStock1 = QStringLiteral("143501");      // warehouse 01's own stock
inline const QString kStock2 = QStringLiteral("143502");      // warehouse 02's own stock
inline const QString kGroupStock = QStringLiteral("143505");  // the group's own stock (items costed by account)
inline const QString kGiven1 = QStringLiteral("143511");      // warehouse 01's stock given on consignment
inline const QString kGiven2 = QStringLiteral("143512");
inline const QString kGroupGiven = QStringLiteral("143510");
inline const QString kReceived1 = QStringLiteral("143521");   // warehouse 01's stock received on consignment
inline const QString kReceived2 = QStringLiteral("143522");
inline const QString kGroupReceived = QStringLiteral("143520");
inline const QString kSales = QStringLiteral("413505");
inline const QString kDiscounts = QStringLiteral("417505");
inline const QString kSalesReturns = QStringLiteral("417510");
inline const QString kCostOfSales = QStringLiteral("613505");
inline const QString kSalesVat = QStringLiteral("240801");
// The VAT account of the invoicing parameters. The items themselves carry VAT code 01, whose
// account in TBLPAIVA is kSalesVat, so the two accounts tell apart which of the sources a posting
// took its account from.
inline const QString kGeneralVat = QStringLiteral("240810");
// Reached by two ways that must agree: the purchasing parameters name it, and VAT code 19 of
// TBLPAIVA2, which the items carry as their second code, points to it.
inline const QString kPurchaseVat = QStringLiteral("240805");
// The returns' account of both VAT tables and of the purchasing parameters, so VAT given back on
// sales and on purchases meets in one account, apart from the VAT first charged.
inline const QString kReturnVat = QStringLiteral("240819");
inline const QString kConsumptionTax = QStringLiteral("249505");
inline const QString kAtSource = QStringLiteral("236540");
inline const QString kExpenses = QStringLiteral("519505"); // takes third party, analysis code and cost centre
inline const QString kIncome = QStringLiteral("421005");   // takes a cost centre
inline const QString kOffset = QStringLiteral("619505");   // the stock documents' offset account
inline const QString kImportCharges = QStringLiteral("233550"); // an import's freight and insurance

// Fills the month to two digits, 3 as 03. The same text serves as voucher prefix, as the month in
// gParams and the posting context, and as the ending of monthly columns such as MARGEN03, so its
// width can't change for one use alone.
inline QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// Every table of the company-year's dictionary.
inline QString everyCompanyTable()
{
    // Joins the dictionary files in name order, so the store is created the same way on each run,
    // and drops the four characters of ".tbl" to get the table's name. A table added to the folder
    // joins the company-year without a change here.
    QString text;
    const QDir folder(sourcePath(QStringLiteral("data/dictionary/company")));
    for (const QString& file : folder.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name))
        text += dictionaryFile(QStringLiteral("company"), file.chopped(4)) + QLatin1Char('\n');
    return text;
}

// --- Reading the tables back -------------------------------------------------------

// One table's rows by key: the key's values joined by '|' -> column -> value
// as text (numbers to four decimals).
using TableRows = std::map<QString, std::map<QString, QString>>;
using Snapshot = std::map<QString, TableRows>;

// One stored value of a snapshot, or "sin fila" when the row is missing.
inline QString SnapshotCell(const Snapshot& snapshot, const char* table, const QString& key, const char* column)
{
    // at() throws for a table or column the snapshot doesn't have, so a misspelt name in a test
    // stops it, while a missing row, which may be a real result, comes back as a text that can be
    // compared.
    const TableRows& rows = snapshot.at(QString::fromLatin1(table));
    const auto row = rows.find(key);
    return row == rows.end() ? QStringLiteral("sin fila") : row->second.at(QString::fromLatin1(column));
}

// The tables compared, each with its key.
struct ComparedTable
{
    // The key has to identify a row, because snapshot() files rows under it and reports a failure
    // when two share one. That is why open documents take their due date into the key: two
    // instalments of one document differ in nothing else of it.
    const char* table;
    QStringList key;
};
inline const std::vector<ComparedTable>& comparedTables()
{
    // Built once and shared by all tests. These are the balances, open documents, orders, counters
    // and masters that postings change; the voucher lines in TBLKONTR, which the figures are
    // summed from, are not compared. A table added here is read by snapshot() without further
    // work.
    static const std::vector<ComparedTable> tables{
        {"TBLKONHI", {"CDGOCTA"}},
        {"TBLKONTH", {"CDGOCTA", "NITBCTA"}},
        {"TBLANAHI", {"CDGOCTA", "CDGOANA"}},
        {"TBLCTOHI", {"CDGOCTA", "CDGOCTO"}},
        {"TBLCLIHI", {"CDGOCTA", "CDGOCLI"}},
        {"TBLPRVHI", {"CDGOCTA", "CDGOPRV"}},
        {"TBLCLIFC", {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC"}},
        {"TBLPRVFC", {"CDGOPRV", "TIDOMFP", "PREFMFP", "NUDOMFP", "VCTOMFP"}},
        {"TBLINVHI", {"CDGOCTA", "CDGOINV"}},
        {"TBLINVHB", {"CDGOINV", "BDGAMIN"}},
        {"TBLINVMC", {"CDGOINV", "BDGAMIN"}},
        {"TBLINVRC", {"CDGOINV", "BDGAMIN"}},
        {"TBLPDCIT", {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC"}},
        {"TBLOCPIT", {"NUMEOCP", "CDGOINV", "SEQUOCP"}},
        {"TBLOCPCB", {"NUMEOCP"}},
        {"TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT"}},
        {"TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA"}},
        {"TBLINVCB", {"CDGOINV"}},
        {"TBLKONTC", {"NITBTCR"}},
        {"TBLCLICB", {"CDGOCLI"}},
        {"TBLPRVCB", {"CDGOPRV"}},
        {"TBLFTEHI", {"CDGOFTE", "MES"}},
    };
    return tables;
}

// Columns no posting figure lives in: who wrote a row and when.
inline bool stampColumn(const QString& column)
{
    // Names are matched exactly and in upper case; snapshot() raises a field's name to upper case
    // before asking. A column left out here is absent from the snapshot altogether, so
    // SnapshotCell() throws when asked for it.
    static const QStringList stamps{"USER", "HORCMFC", "HORCMFP", "FCORMVK"};
    return stamps.contains(column);
}

// The closing period's columns a live month never writes: the histories'
// balance after the closing period, which the recalculation carries from
// the year-end balance and the closing movements (CLOSE = SALDO + MDBCLOSE -
// MCRCLOSE, CLOSEU likewise), so a year with no closing has them equal to
// SALDO where live posting left them at nothing. They are checked against
// that rule instead of the live figure.
inline bool closingBalanceColumn(const QString& table, const QString& column)
{
    // Used on both sides of the check: differences() skips these columns when it compares live
    // with rebuilt, then tests them by their rule. A history table added to comparedTables() with
    // closing columns belongs in this list too, or its CLOSE would be compared cell by cell.
    static const QStringList histories{"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLCLIFC",
                                       "TBLPRVHI", "TBLPRVFC", "TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC"};
    return histories.contains(table) && (column == QLatin1String("CLOSE") || column == QLatin1String("CLOSEU"));
}

// The fixture the tests derive from. SetUp() prepares the global parameters but makes no store: ts
// stays null until fresh() is called, and nearly every other method uses it. Derived classes may
// replace the mix of operations through registerKinds() and the harm done to the tables through
// damage().
class EveryDocumentYear : public StoreEngineTest
{
protected:
    // A stock exit at the value given, its units checked against the stock.
    static StockLineRules ExitRules()
    {
        // stockExit() works out the value itself, so the line must not be costed again while it is
        // saved. deleteStockLine() builds its rules for an exit by hand with the same three
        // settings; the check of the units is of use only when goods leave, not when they come
        // back.
        StockLineRules rules;
        rules.move = StockMove::Exit;
        rules.averageCost = false;
        rules.priceLists = false;
        rules.checkIssue = true;
        return rules;
    }

    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip raised inside the base's SetUp() returns from that function alone, so it has to
        // be asked about here before going on.
        if (IsSkipped())
            return;
        // gParams is global to the program. It is kept whole before anything is changed and put
        // back in TearDown(), so tests that run later in the same process don't inherit this
        // year's decimals, user or month.
        saved = gParams;
        // The same number of decimals is repeated in contextFor() and in the roundings of this
        // class. They have to agree, or a figure rounded in one place would differ from the one
        // posted in another.
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.UserName = QStringLiteral("ANA");
        gParams.Year = QString::number(kYear);
    }
    void TearDown() override
    {
        // Shows what the rules tried to tell the user, which often explains a failure that the
        // tables alone would not.
        if (HasFailure())
            std::cerr << "told: " << dialogs.texts().join('|').toStdString() << "\n";
        // Releases the store while the base fixture is still set up, before its own TearDown()
        // runs.
        ts.reset();
        gParams = saved;
        StoreEngineTest::TearDown();
    }

    // The seeds of the run: three years on the embedded engine (the third
    // exits an item costed by account at a value below zero) and the first
    // of them on the server (whose every write is a round trip),
    // ZAV_RECALC_SEEDS more on demand, on both.
    std::vector<unsigned> seeds() const
    {
        const bool more = qEnvironmentVariableIsSet("ZAV_RECALC_SEEDS");
        // A variable set to something that isn't a number reads as 0, and max() turns that into
        // one seed, so the test never passes by running no year at all.
        const int count = more ? std::max(1, qEnvironmentVariableIntValue("ZAV_RECALC_SEEDS")) : 3;
        std::vector<unsigned> out;
        // Gives 20240, 28159 and 36078 for the usual three. The step keeps them far apart, because
        // damage() seeds with the seed plus one, which must not fall on another year's seed.
        for (int i = 0; i < count; ++i)
            out.push_back(20240 + unsigned(i) * 7919u);
        // Leaves the first seed alone, 20240, so the server run can be compared with the first
        // embedded one.
        if (!more && engine() == data::Dialect::Engine::Postgres)
            out.resize(1);
        return out;
    }

    // A fresh company-year with its masters.
    void fresh()
    {
        // The old store is let go before the new one is made, so two are not held at once. The
        // voucher numbers and the document list describe the rows of the store just dropped, hence
        // they are cleared with it; kept, they would point deletions at vouchers that no longer
        // exist.
        ts.reset();
        ts = std::make_unique<TempStore>(engine(), everyCompanyTable());
        insertMasters();
        numbers.clear();
        documents.clear();
    }

    // --- Masters -----------------------------------------------------------------
    void add(const QString& table, const std::map<QString, QVariant>& values)
    {
        // Inserts one row straight into a table, past the business rules. The map hands out its
        // columns in alphabetical order whatever order the caller wrote them in, and names and
        // values are collected in the same pass so that they stay paired.
        QStringList fields;
        QVariantList row;
        for (const auto& [name, value] : values) {
            fields << name;
            row << value;
        }
        ts->insertRows(table, fields, {row});
    }
    // The interface tells what a party code on a line means: 1 for customers, 2 for suppliers, 3
    // for stock items and 0 for none, as the chart below uses them. The three flags say which of
    // third party, analysis code and cost centre the account takes; what it doesn't take is
    // cleared from a line before saving.
    void account(const QString& code, const QString& name, const QString& interface = QStringLiteral("0"),
                 bool thirdParty = false, bool analysis = false, bool centre = false)
    {
        add(QStringLiteral("TBLKONCB"), {{"CDGOCTA", code},
                                         {"NOMBCTA", name},
                                         {"TIPOCTA", "D"},
                                         {"IFSECTA", interface},
                                         {"PAGTCTA", thirdParty},
                                         {"AGPTCTA", analysis},
                                         {"IFCCTO", centre}});
    }
    void insertMasters()
    {
        account(kCash, "CAJA");
        account(kBank, "BANCOS");
        // The first accounts of the chart that keep a party as well as a balance: a line on them
        // reaches the histories by customer or supplier and an open document, besides the
        // account's own history.
        account(kCustomers, "CLIENTES", "1", true);
        account(kSuppliers, "PROVEEDORES", "2", true);
        for (const QString& a : {kStock1, kStock2, kGroupStock, kGiven1, kGiven2, kGroupGiven, kReceived1, kReceived2,
                                 kGroupReceived})
            account(a, "INVENTARIO", "3");
        // Sales take a cost centre, although no invoice here is typed with one. Posting therefore
        // has to ask for it, which is what centrePicker() is there to answer.
        account(kSales, "VENTAS", "0", false, false, true);
        account(kDiscounts, "DESCUENTOS");
        account(kSalesReturns, "DEVOLUCIONES EN VENTAS");
        account(kCostOfSales, "COSTO DE VENTAS");
        account(kSalesVat, "IVA VENTAS", "0", true);
        account(kGeneralVat, "IVA GENERAL", "0", true);
        account(kPurchaseVat, "IVA COMPRAS", "0", true);
        account(kReturnVat, "IVA DEVOLUCIONES", "0", true);
        account(kConsumptionTax, "IMPUESTO AL CONSUMO");
        account(kAtSource, "RETENCION EN LA FUENTE", "0", true);
        // The one account that takes all three dimensions, so a single expense line reaches the
        // histories by third party, analysis code and cost centre at once.
        account(kExpenses, "GASTOS", "0", true, true, true);
        account(kIncome, "INGRESOS", "0", false, false, true);
        account(kOffset, "CONTRAPARTIDA INVENTARIOS");
        account(kImportCharges, "FLETES Y SEGUROS POR PAGAR");
        // liquidateImport() uses the first two entries of the concept list by position, freight
        // and then insurance. Both rows have to exist, or it would index past the end of the list.
        for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{{"01", "FLETE"}, {"02", "SEGURO"}})
            add(QStringLiteral("TBLCPLIQ"), {{"CDGOLIQ", code}, {"DESCLIQ", name}});
        // 800001 and 800002 belong to suppliers S1 and S2, 900001 and 900002 to customers C1 and
        // C2. supplierNit(), customerNit() and several documents repeat this pairing in code, so a
        // party added or renumbered here must be changed there too.
        for (const char* nit : {"800001", "800002", "900001", "900002"})
            add(QStringLiteral("TBLKONTC"), {{"NITBTCR", nit}, {"BENETCR", QString(QString("TERCERO ") + nit)}});
        add(QStringLiteral("TBLANACB"), {{"CDGOANA", "A1"}, {"DESCANA", "ANALISIS UNO"}});
        add(QStringLiteral("TBLANACB"), {{"CDGOANA", "A2"}, {"DESCANA", "ANALISIS DOS"}});
        add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "001"}, {"NOMBCCTO", "CENTRO UNO"}});
        add(QStringLiteral("TBLCTOCB"), {{"CDGOCCTO", "002"}, {"NOMBCCTO", "CENTRO DOS"}});
        for (const char* c : {"C1", "C2"})
            add(QStringLiteral("TBLCLICB"), {{"CDGOCLI", c},
                                             {"NOMBCLI", QString(QString("CLIENTE ") + c)},
                                             {"NUIDMCL", QString(QLatin1String(c) == QLatin1String("C1") ? "900001" : "900002")},
                                             {"CDGOCTA", kCustomers},
                                             {"VENDMCL", "V1"},
                                             {"ZONAMCL", "01"}});
        // S1 has RTE_FTE set and S2 does not, so the year holds a supplier of each sort for the
        // receipts' withholdings.
        for (const char* s : {"S1", "S2"})
            add(QStringLiteral("TBLPRVCB"), {{"CDGOPRV", s},
                                             {"NOMBPRV", QString(QString("PROVEEDOR ") + s)},
                                             {"NUIDMPR", QString(QLatin1String(s) == QLatin1String("S1") ? "800001" : "800002")},
                                             {"CDGOCTA", kSuppliers},
                                             {"RTE_FTE", QLatin1String(s) == QLatin1String("S1")}});
        // The accounts of sales, discounts, returns and cost of sales, shared by both warehouses
        // and the item group. The three variants of each role point to one account, so the books
        // show the role a posting used but not the variant.
        const std::map<QString, QVariant> roles{{"CTAVTAG", kSales},       {"CTAVTAE", kSales},
                                                {"CTAVTAX", kSales},       {"CTADESG", kDiscounts},
                                                {"CTADESE", kDiscounts},   {"CTADESX", kDiscounts},
                                                {"CTADEVG", kSalesReturns}, {"CTADEVE", kSalesReturns},
                                                {"CTADEVX", kSalesReturns}, {"CTACVNG", kCostOfSales},
                                                {"CTACVNE", kCostOfSales}, {"CTACVNX", kCostOfSales},
                                                {"CTACMO", kConsumptionTax}};
        // Starts from a copy of the shared roles and adds what sets one warehouse apart: its own
        // stock, the stock it gave on consignment and the stock it received. With separate
        // accounts, a movement booked to the wrong warehouse or kind of stock shows in the account
        // balances.
        auto warehouse = [&](const char* code, const QString& own, const QString& given, const QString& received) {
            std::map<QString, QVariant> w = roles;
            w[QStringLiteral("CDGOWHS")] = QString::fromLatin1(code);
            w[QStringLiteral("NOMBWHS")] = QString(QStringLiteral("BODEGA ") + QString::fromLatin1(code));
            w[QStringLiteral("CDGOCTA")] = own;
            w[QStringLiteral("CTAINVC")] = given;
            w[QStringLiteral("CTAINRC")] = received;
            add(QStringLiteral("TBLPARWH"), w);
        };
        warehouse("01", kStock1, kGiven1, kReceived1);
        warehouse("02", kStock2, kGiven2, kReceived2);
        // The group has stock accounts of its own. They serve G1, which is costed by account; L1
        // and L2 belong to the same group but keep their stock in the accounts of their warehouse.
        std::map<QString, QVariant> group = roles;
        group[QStringLiteral("CDGOPAR")] = QStringLiteral("01");
        group[QStringLiteral("NOMBPAR")] = QStringLiteral("GRUPO UNO");
        group[QStringLiteral("CTAINVF")] = kGroupStock;
        group[QStringLiteral("CTAINVC")] = kGroupGiven;
        group[QStringLiteral("CTAINRC")] = kGroupReceived;
        add(QStringLiteral("TBLPARIN"), group);
        // Code 01 here is the VAT of sales and code 19 of TBLPAIVA2 that of purchases. Both are 19
        // percent and both send returns to the same account, but they charge different accounts,
        // so a sale that used the purchase table would show.
        add(QStringLiteral("TBLPAIVA"), {{"CDGOIVA", "01"}, {"NOMBIVA", "IVA 19"}, {"CTAIVA", kSalesVat}, {"CTADEV", kReturnVat}, {"PORCIVA", 19.0}});
        add(QStringLiteral("TBLPARMX"), {{"TIPOPMX", "03"}, {"CDGOPMX", "01"}, {"NOMBPMX", "ZONA UNO"}});
        add(QStringLiteral("TBLPAIVA2"),
            {{"CDGOIVA", "19"}, {"NOMBIVA", "IVA 19"}, {"CTAIVA", kPurchaseVat}, {"CTADEV", kReturnVat}, {"PORCIVA", 19.0}});
        // Global marks an item costed by account, with one average for both warehouses, and not by
        // warehouse. A tax above zero also switches on the item's consumption tax, which is an
        // amount for each unit.
        auto item = [&](const char* code, const char* name, bool global, double tax) {
            add(QStringLiteral("TBLINVCB"), {{"CDGOINV", code},
                                             {"DESCMIN", name},
                                             {"TIPOMIN", "D"},
                                             {"TPCSMIN", global},
                                             {"CDGOPAR", "01"},
                                             {"CMGEMIN", "G"},
                                             {"PIVAMIN", 19.0},
                                             {"CDGOIVA", "01"},
                                             {"CDGOIVA2", "19"},
                                             {"IMPTOCMO", tax > 0},
                                             {"VLRIMTOCMO", tax}});
            // Each item gets price list 01 in both warehouses, with a margin of 20 for each month
            // from MARGEN01 to MARGEN12. A flat margin means that a price in TBLINVLP moves with
            // the cost behind it and not with the month.
            for (const char* warehouse : {"01", "02"}) {
                std::map<QString, QVariant> list{{"CDGOINV", code}, {"BDGAMIN", warehouse}, {"LISTA", "01"}, {"BASE", "1"}};
                for (int m = 1; m <= 12; ++m)
                    list[QStringLiteral("MARGEN") + mm(m)] = 20.0;
                add(QStringLiteral("TBLINVLP"), list);
            }
        };
        // The sales and stock documents' sources: invoices numbered by
        // month, customer orders and sales returns by year.
        for (const auto& [source, cls, kind] : std::vector<std::tuple<const char*, int, const char*>>{
                 {"FV", 8, "1"}, {"FS", 8, "1"}, {"21", 0, "2"}, {"DV", 12, "2"}, {"RM", 30, "2"}, {"TF", 17, "1"},
                 {"CS", 24, "1"}, {"DC", 25, "1"}, {"RP", 27, "1"}, {"DR", 28, "1"}}) {
            add(QStringLiteral("TBLPARFT"), {{"CDGOFTE", source}, {"DESCFTE", "VENTAS"}, {"CLASFTE", cls}, {"TIPOCONS", kind}});
            // Each source gets thirteen counter rows, one more than the year has calendar months.
            // TBLFTEHI is a compared table with source and month as its key, so these rows appear
            // in each snapshot.
            for (int month = 1; month <= 13; ++month)
                add(QStringLiteral("TBLFTEHI"), {{"CDGOFTE", source}, {"MES", month}});
        }
        // The batch invoicing format: one unit of L1 from warehouse 01 and
        // a freight concept, on credit, for both customers.
        add(QStringLiteral("TBLPARLC"), {{"CDGOLIN", "CR"}, {"TIPOLIN", "02"}, {"NOMBLIN", "CREDITO"}});
        // The format has three rows under the code LOT: its heading, its item and its concept. The
        // heading names source FV, so batch invoices share their source with the ones
        // inventoryInvoice() makes.
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "1"}, {"CODIGO", "LOT"}, {"TIPO", "1"}, {"DESCR", "FORMATO"},
                                         {"FUENTE", "FV"}, {"CONS_FAC", "1"}, {"F_PAGO", "CR"}});
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "2"}, {"CODIGO", "LOT"}, {"CDGO_ITEM", "L1"},
                                         {"DESCR", "ARTICULO L1"}, {"BDGA_ITEM", "01"}, {"CAN_ITEM", 1.0},
                                         {"VUNI_ITEM", 400.0}, {"P_IVA", 19.0}, {"GRAVAME", "G"}});
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "3"}, {"CODIGO", "LOT"}, {"CDGO_CONC", "FL"},
                                         {"CDGO_ITEM", kIncome}, {"DESCR", "FLETE"}, {"VLR_CONC", 1000.0},
                                         {"P_IVA", 19.0}});
        // The freight concept posts to the income account as a credit and takes VAT code 01. With
        // the 1000 that the format asks for it and VAT at 19 percent, its VAT comes to 190 on each
        // invoice.
        add(QStringLiteral("TBLIMPTO"), {{"CDGOIMP", "FL"}, {"TIPOIMP", "F"}, {"DESCIMP", "FLETES"},
                                         {"CDGOCTA", kIncome}, {"DBCRIMP", "C"}, {"PORCIMP", 10.0},
                                         {"FIVAIMP", false}, {"MIVAIMP", true}, {"CDGOIVA", "01"}});
        // Gives each customer the credit line that the format's F_PAGO names and ties the customer
        // to the format. Both keys, CR and LOT, must match the rows above.
        for (const char* c : {"C1", "C2"}) {
            add(QStringLiteral("TBLCLILC"), {{"CDGOCLI", c}, {"CDGOLIN", "CR"}, {"TIPLMLC", "01"}, {"PZMDMLC", 30}});
            add(QStringLiteral("TBLCLIFL"), {{"CDGO_FTO", "LOT"}, {"CDGOCLI", c}});
        }
        // The purchase orders' yearly counter.
        add(QStringLiteral("TBLPARFT"), {{"CDGOFTE", "22"}, {"DESCFTE", "ORDENES DE COMPRA"}, {"CLASFTE", 0}, {"TIPOCONS", "2"}});
        for (int month = 1; month <= 13; ++month)
            add(QStringLiteral("TBLFTEHI"), {{"CDGOFTE", "22"}, {"MES", month}});
        // Three items for three behaviours: L1 is plain, L2 bears a consumption tax of 150 a unit,
        // which consumptionTaxOf() repeats, and G1 is costed by account. stockAccount() knows G1
        // by its code, so another item costed by account would have to be added there.
        item("L1", "TORNILLO", false, 0);
        item("L2", "LICOR", false, 150);
        item("G1", "TUERCA", true, 0);
    }

    // --- The posting context of a month -------------------------------------------
    static PostingContext contextFor(int month)
    {
        // Each operation builds its own context from the month it works in, so nothing is carried
        // over from one month to the next. The user and the decimals repeat what SetUp() puts in
        // gParams.
        PostingContext c;
        c.month = mm(month);
        c.user = QStringLiteral("ANA");
        c.valueDecimals = 2;
        c.quantityDecimals = 2;
        // The orders in dollars ("D") keep their values in dollars.
        c.primaryCurrency = QStringLiteral("P");
        c.foreignDecimals = 2;
        c.year = QString::number(kYear);
        c.firstMonth = 1;
        c.periodStart = QDate(kYear, month, 1);
        // One month on and one day back gives the month's last day whatever its length: for
        // February 2024, from the 1st to the 29th.
        c.periodEnd = c.periodStart.addMonths(1).addDays(-1);
        return c;
    }

    // --- Documents ---------------------------------------------------------------
    // What the year posted, for its deletes and returns.
    struct Document
    {
        // Filled by position in braces, so the order of the members matters: kind, source, prefix,
        // number, date, party. deleteStockLine() gives just the first four and leaves the date
        // invalid, which is enough to find a voucher by its key.
        QString kind;
        QString source, prefix, number;
        QDate date;
        QString party;
        bool gone = false;
    };

    // A new voucher header of the source in the month: the number is the
    // source's next, the prefix the month, as monthly numbering gives them.
    Document newHeader(const QString& kind, const QString& source, const QDate& date, const QString& party = {},
                       const QString& order = {})
    {
        // The counter's key is source plus month, so each month starts again: the first debit note
        // of March is ND, 03, 000001 and the first of April ND, 04, 000001. The source must not be
        // one whose numbers the rules themselves hand out under the same prefix, or the two could
        // meet.
        Document d{kind, source, mm(date.month()),
                   QStringLiteral("%1").arg(++numbers[source + mm(date.month())], 6, 10, QLatin1Char('0')), date,
                   party};
        // Writes the header directly, as a window does before its first line. No totals are given;
        // they build up as lines are saved. The order number stays empty unless the document is
        // made against an order.
        add(QStringLiteral("TBLKONDC"), {{"FNTEDCT", d.source},
                                         {"PREFDCT", d.prefix},
                                         {"CBTEDCT", d.number},
                                         {"FECHDCT", date},
                                         {"CLPRDCT", party},
                                         {"NPEDMVI", order},
                                         {"DESCDCT", kind}});
        documents.push_back(d);
        return d;
    }
    std::unique_ptr<data::Table> headerOf(const Document& d)
    {
        // Opens a table of its own on each call and places it on the voucher. Callers ask again
        // after a step that may have changed the header by another route, so that the next step
        // starts from the stored totals. A voucher not found fails the test, but the table is
        // still returned.
        auto headers = ts->openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        EXPECT_TRUE(headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{d.source, d.prefix, d.number}));
        return headers;
    }

    // --- Random choices ------------------------------------------------------------
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    // Takes a draw from the shared generator whatever the answer. Where it stands after && the
    // draw happens only if the left side holds, so moving it to the front changes the rest of the
    // year.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    // Rounds to the two decimals the company works with, so a value written to a voucher line is
    // the very value posted to the histories and no fraction of a cent is lost between the two.
    double amount(double low, double high)
    {
        return RoundToDecimals(std::uniform_real_distribution<double>(low, high)(rng), 2);
    }
    // Days run from 1 to 28 so that any month can hold them. It also keeps due dates set a month
    // later on the same day, without the shortening that a 31st would suffer.
    QDate dayIn(int month) { return QDate(kYear, month, 1 + pick(28)); }

    // --- The year -------------------------------------------------------------------
    // An operation of the year: runs inside the month it is given.
    using Operation = std::function<void(int month)>;
    // The weight is relative to the sum over all kinds, so a new kind makes the others rarer. The
    // name labels refusals and plays no part in the choice.
    struct Kind
    {
        const char* name;
        int weight;
        Operation operation;
    };
    // Filled by the first postYear() and kept for the later seeds of the same test. The operations
    // hold this fixture and not a store, so they go on working after fresh() has replaced ts.
    std::vector<Kind> kinds;

    // The year's openings, then every kind's operations, several times a
    // month, in a seeded order.
    void postYear(unsigned seed)
    {
        // Seeding comes first because the openings below already draw amounts from the generator.
        rng.seed(seed);
        if (kinds.empty())
            registerKinds();
        // The month is set in gParams as well as passed to the operation, since code that reads
        // the global parameters must see the same month as the posting context. January is set
        // here for the openings.
        gParams.Month = mm(1);
        openYear();
        // With the kinds of registerKinds() the weights add up to 85. The year makes 4 times 24,
        // or 96 draws, so inventory invoices with weight 6 come up about seven times and a kind of
        // weight 2 about twice.
        int total = 0;
        for (const Kind& k : kinds)
            total += k.weight;
        for (int month = 1; month <= kLastMonth; ++month) {
            gParams.Month = mm(month);
            for (int i = 0; i < 24; ++i) {
                // Walks the list taking each weight off the number drawn until it falls inside
                // one. A draw of 5 is past the 4 of the journal voucher, which leaves 1, and that
                // lies within the 3 of the customer note.
                int r = pick(total);
                for (const Kind& k : kinds) {
                    if (r < k.weight) {
                        // A RuleError is an expected outcome, since random documents often ask for
                        // more than there is. It is noted and the year goes on. Any other
                        // exception passes through and fails the test.
                        try {
                            k.operation(month);
                        } catch (const RuleError& e) {
                            // Refused: nothing of it stays.
                            refused << QString::fromLatin1(k.name) + QStringLiteral(": ") + e.text();
                        }
                        break;
                    }
                    r -= k.weight;
                }
            }
        }
        // The operations run without a user, so a message shown by the rules means that one of
        // them met something the year was not meant to produce. The texts are printed with the
        // failure.
        ASSERT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        if (qEnvironmentVariableIsSet("ZAV_RECALC_ALL")) {
            QSqlQuery q = ts->store()->execute(QStringLiteral(
                "SELECT FNTEMVK, ORITMVK, COUNT(*) FROM TBLKONTR GROUP BY FNTEMVK, ORITMVK ORDER BY FNTEMVK, ORITMVK"));
            QStringList lines;
            while (q.next())
                lines << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char(':') +
                             q.value(2).toString();
            std::cerr << "lines by source and origin: " << lines.join(' ').toStdString() << "\nrefused: "
                      << refused.join('\n').toStdString() << "\n";
        }
    }

    // The order and the weights of this list decide which operation a draw stands for, so any
    // change here gives other documents for the same seed. A derived class can override it to run
    // a narrower mix.
    virtual void registerKinds()
    {
        kinds = {
            {"comprobante", 4, [this](int m) { journalVoucher(m); }},
            {"nota de cliente", 3, [this](int m) { partyNote(m, true); }},
            {"nota de proveedor", 3, [this](int m) { partyNote(m, false); }},
            {"recibo de caja", 3, [this](int m) { cashReceipt(m); }},
            {"comprobante de egreso", 3, [this](int m) { paymentVoucher(m); }},
            {"recibo de tercero", 2, [this](int m) { thirdPartyVoucher(m, true); }},
            {"egreso a tercero", 2, [this](int m) { thirdPartyVoucher(m, false); }},
            {"consignacion bancaria", 2, [this](int m) { bankDeposit(m); }},
            {"devolucion de cheque", 2, [this](int m) { returnedCheque(m); }},
            {"entrada de inventario", 4, [this](int m) { stockEntry(m); }},
            {"salida de inventario", 3, [this](int m) { stockExit(m); }},
            {"ajuste de inventario", 2, [this](int m) { stockAdjustment(m); }},
            {"traslado", 2, [this](int m) { stockTransfer(m); }},
            {"borrado de documento de inventario", 2, [this](int m) { deleteStockLine(m); }},
            {"borrado de linea de comprobante", 2, [this](int m) { deleteVoucherLine(m); }},
            {"orden de compra", 3, [this](int m) { purchaseOrder(m); }},
            {"entrada de mercancia", 5, [this](int m) { goodsReceipt(m); }},
            {"liquidacion de importacion", 2, [this](int m) { importLiquidation(m); }},
            {"devolucion a proveedor", 3, [this](int m) { supplierReturn(m); }},
            {"pedido de cliente", 3, [this](int m) { customerOrder(m); }},
            {"factura de inventario", 6, [this](int m) { inventoryInvoice(m); }},
            {"devolucion en ventas", 3, [this](int m) { salesReturn(m); }},
            {"remision", 3, [this](int m) { remission(m); }},
            {"factura de remisiones", 2, [this](int m) { remissionInvoice(m); }},
            {"factura de servicios", 2, [this](int m) { serviceInvoice(m); }},
            {"facturacion por lotes", 2, [this](int m) { batchRun(m); }},
            {"salida en consignacion", 2, [this](int m) { consignmentIssue(m); }},
            {"devolucion de consignacion", 2, [this](int m) { consignmentReturn(m); }},
            {"factura de consignacion", 2, [this](int m) { consignmentInvoice(m); }},
            {"mercancia recibida en consignacion", 2, [this](int m) { consignmentReceipt(m); }},
            {"devolucion de consignacion recibida", 2, [this](int m) { consignmentReceiptReturn(m); }},
            {"transformacion", 2, [this](int m) { transformation(m); }},
        };
    }

    // --- Openings ----------------------------------------------------------------------
    // The year opens with balances on the chart's accounts, open documents of
    // every customer and supplier and stock in each warehouse, as the
    // openings window writes them.
    void openYear()
    {
        const PostingContext context = contextFor(1);
        // Writes one account's opening as a window would: the row is edited if the account already
        // has a history and added if not, then SAN01 is set and WriteOpening() carries it on
        // before the row is posted.
        auto openAccount = [&](const QString& account, double value) {
            auto rows = ts->openTable(QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"));
            data::UnitOfWork::run(*ts->store(), [&] {
                // Reads the table again inside the unit, so that the search sees rows written
                // since the table was opened.
                rows->refresh();
                if (rows->locate(QStringLiteral("CDGOCTA"), account)) {
                    rows->edit();
                } else {
                    rows->append();
                    rows->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(account);
                }
                rows->fieldByName(QStringLiteral("SAN01"))->setAsFloat(value);
                WriteOpening(*rows, QStringLiteral("SAN01"), context);
                rows->post();
            });
        };
        // Debit balances are positive and credit balances negative, so the suppliers and the stock
        // offset open below zero. The three stock accounts open at 60000 each, the figure that the
        // stock context below is given as accountOpening.
        openAccount(kCash, 80000);
        openAccount(kBank, 120000);
        openAccount(kCustomers, 40000);
        openAccount(kSuppliers, -40000);
        for (const QString& a : {kStock1, kStock2, kGroupStock})
            openAccount(a, 60000);
        openAccount(kOffset, -300000);
        // Two instalments for each party on an old balance. The second character of the code makes
        // the number, C1 giving 000001, and a customer and a supplier with the same number don't
        // clash because they live in different tables.
        for (const char* holder : {"C1", "C2", "S1", "S2"}) {
            const bool customer = holder[0] == 'C';
            InstalmentEntry e;
            e.type = QStringLiteral("SI");
            e.prefix = QStringLiteral("00");
            e.number = QStringLiteral("00000") + QLatin1Char(holder[1]);
            e.documentDate = QDate(kYear - 1, 12, 1);
            e.firstDue = QDate(kYear, 1, 20);
            e.first = 1;
            e.total = 2;
            // One draw in either case, so the sequence is the same for both kinds of party.
            // Customers owe between 3000 and 5999; suppliers take the same range below zero, the
            // sign openDocuments() expects of a payable.
            e.value = customer ? 3000 + pick(3000) : -(3000 + pick(3000));
            const InstalmentRun run = OpeningDocuments::CreateInstalments(
                ts->connection(), customer ? OpeningPartyKind::Customer : OpeningPartyKind::Supplier,
                customer ? kCustomers : kSuppliers, QString::fromLatin1(holder), e, true, context);
            // A failed ASSERT leaves openYear() but not its caller, so postYear() goes on with the
            // months; the test is marked as failed all the same.
            ASSERT_EQ(run.failed, 0) << holder;
        }
        // Stock of each item in each warehouse.
        for (const char* item : {"L1", "L2", "G1"}) {
            for (const char* warehouse : {"01", "02"}) {
                // G1 posts to the group's account in both warehouses, so its second opening finds
                // the first one already there. L1 and L2 share an account within each warehouse.
                const bool global = QByteArray(item) == "G1";
                OpeningStock::StockContext stock;
                stock.account = global ? kGroupStock : QByteArray(warehouse) == "01" ? kStock1 : kStock2;
                stock.accountOpening = 60000;
                stock.firstMonth = 1;
                stock.sessionMonth = 1;
                stock.userName = QStringLiteral("ANA");
                // What the account's stock already adds up to is read before the new row exists,
                // so the row is not counted among the others. Two openings of at most 6000 fall on
                // each account, 12000 in all, which stays well under its 60000.
                const double othersTotal = OpeningStock::AccountStockTotal(ts->connection(), stock.account, 1);
                auto rows = ts->openTable(QStringLiteral("TBLINVHB"));
                data::UnitOfWork::run(*ts->store(), [&] {
                    rows->append();
                    rows->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QString::fromLatin1(item));
                    rows->fieldByName(QStringLiteral("BDGAMIN"))->setAsString(QString::fromLatin1(warehouse));
                    rows->fieldByName(QStringLiteral("SANU01"))->setAsFloat(10 + pick(20));
                    rows->fieldByName(QStringLiteral("SANV01"))->setAsFloat(amount(1000, 6000));
                    // The preparation works on the row while it is still being entered and gives
                    // back the cost and the changes in units and value. The row is posted next,
                    // and the effects on other tables are written last from those results, all
                    // within one unit.
                    const OpeningStock::PrepareResult prepared =
                        OpeningStock::PrepareWarehouseOpening(ts->connection(), *rows, {}, othersTotal, stock);
                    ASSERT_TRUE(prepared.refusal.isEmpty()) << prepared.refusal.toStdString();
                    rows->post();
                    OpeningStock::WriteWarehouseOpeningEffects(ts->connection(), stock, QString::fromLatin1(item),
                                                               prepared.globalCost, prepared.deltaUnits,
                                                               prepared.deltaValue);
                });
            }
        }
    }

    // --- Vouchers ----------------------------------------------------------------------
    // One voucher line as TBLKONTR stores it.
    struct Line
    {
        // Filled by position in many places: account, debit, credit, party, description, NIT,
        // analysis code, cost centre. A member put in the middle would shift the later values
        // without a compile error, as most of them are texts.
        QString account;
        double debit = 0, credit = 0;
        QString party, description, nit, analysis, centre;
    };

    // Stores the row and nothing more. Histories, open documents and header totals are the
    // caller's work and belong in the same unit, or the stored lines and the figures summed from
    // them would part.
    void insertLine(const Document& d, const Line& l, const QString& origin)
    {
        add(QStringLiteral("TBLKONTR"), {{"FNTEMVK", d.source},
                                         {"PREFMVK", d.prefix},
                                         {"CBTEMVK", d.number},
                                         {"FECHMVK", d.date},
                                         {"CDGOCTA", l.account},
                                         {"VRDBMVK", l.debit},
                                         {"VRCRMVK", l.credit},
                                         {"ORITMVK", origin},
                                         {"CDGOINT", l.party},
                                         {"DESCMVK", l.description},
                                         {"NITBMVK", l.nit},
                                         {"CDGOANA", l.analysis},
                                         {"CDGOCCTO", l.centre},
                                         {"USERMVK", "ANA"}});
    }
    // The same line in the form the posting rules take. Row and posting must describe the same
    // amounts and dimensions, so a field added to Line has to be carried both here and in
    // insertLine().
    VoucherLine voucherLineOf(const Document& d, const Line& l) const
    {
        VoucherLine v;
        v.source = d.source;
        v.prefix = d.prefix;
        v.number = d.number;
        v.date = d.date;
        v.voucherDate = d.date;
        v.account = l.account;
        v.description = l.description;
        v.debit = l.debit;
        v.credit = l.credit;
        v.thirdParty = l.nit;
        v.analysis = l.analysis;
        v.costCentre = l.centre;
        v.party = l.party;
        return v;
    }

    // A line of a journal voucher or a party note as its window saves it:
    // what the account does not take cleared, the row written, its
    // histories and open document posted and the header's totals moved, in
    // one unit.
    void saveVoucherLine(const Document& d, Line l, const QString& origin)
    {
        const PostingContext context = contextFor(d.date.month());
        VoucherPosting posting(&ts->connection());
        VoucherLine v = voucherLineOf(d, l);
        // What the clearing leaves is copied back into the line before it is stored. Otherwise the
        // row would keep, say, a NIT on an account that takes none while no history received it,
        // and figures rebuilt from the rows would differ from those posted live.
        ClearWhatTheAccountDoesNotTake(v, posting.ReadAccount(l.account));
        l.nit = v.thirdParty;
        l.analysis = v.analysis;
        l.centre = v.costCentre;
        auto headers = headerOf(d);
        data::UnitOfWork::run(*ts->store(), [&] {
            insertLine(d, l, origin);
            posting.PostLine(v, PostingSign::Add, false, context);
            AddToVoucherTotals(*headers, l.debit, l.credit, context);
        });
    }

    // Fills all three dimensions, since kExpenses takes them. The NIT may be a customer's or a
    // supplier's: on an expense it is just a third party, with no open document behind it.
    Line expenseLine(double debit, double credit)
    {
        Line l{kExpenses, debit, credit};
        l.nit = pick(2) ? QStringLiteral("900001") : QStringLiteral("800002");
        l.analysis = pick(2) ? QStringLiteral("A1") : QStringLiteral("A2");
        l.centre = pick(2) ? QStringLiteral("001") : QStringLiteral("002");
        l.description = QStringLiteral("GASTO");
        return l;
    }

    // Three lines that balance on two amounts. The expense is debited with a, the income credited
    // with b, and the last line carries both sides, debit b and credit a: with 300 and 500, debits
    // and credits are both 800.
    void journalVoucher(int month)
    {
        const Document d = newHeader(QStringLiteral("comprobante"), QStringLiteral("NC"), dayIn(month));
        const double a = amount(10, 5000);
        const double b = amount(10, 5000);
        saveVoucherLine(d, expenseLine(a, 0), QStringLiteral("02"));
        Line income{kIncome, 0, b};
        income.centre = QStringLiteral("001");
        saveVoucherLine(d, income, QStringLiteral("02"));
        // A line with a debit and a credit at once is deliberate: it shows whether each side is
        // added to its own column and not just their difference.
        saveVoucherLine(d, Line{pick(2) ? kCash : kBank, b, a}, QStringLiteral("02"));
    }

    // A customer debit note or a supplier's credit purchase: the party's
    // open document, due a month later.
    void partyNote(int month, bool customer)
    {
        // A single draw picks the digit that code and NIT share, so C1 goes with 900001 and S2
        // with 800002. Two separate draws could join a party to another's NIT.
        const QString party = pick(2) ? QStringLiteral("1") : QStringLiteral("2");
        const QString code = (customer ? QStringLiteral("C") : QStringLiteral("S")) + party;
        const QString nit = (customer ? QStringLiteral("90000") : QStringLiteral("80000")) + party;
        const Document d = newHeader(customer ? QStringLiteral("nota debito") : QStringLiteral("compra a credito"),
                                     customer ? QStringLiteral("ND") : QStringLiteral("CP"), dayIn(month), code);
        const double value = amount(100, 20000);
        // The reference names this very voucher, so posting the line opens a new document and
        // settles none. Due date and number are part of it, and later receipts and payments find
        // the document by the same values.
        Line partyLine{customer ? kCustomers : kSuppliers, customer ? value : 0, customer ? 0 : value, code,
                       BuildDocumentReference({d.source, d.prefix, d.number, d.date.addMonths(1), {}}), nit};
        saveVoucherLine(d, partyLine, customer ? QStringLiteral("03") : QStringLiteral("05"));
        saveVoucherLine(d, customer ? Line{kIncome, 0, value, {}, {}, {}, {}, QStringLiteral("002")}
                                    : expenseLine(value, 0),
                        customer ? QStringLiteral("03") : QStringLiteral("05"));
    }

    // The bank vouchers post their lines as a note does, under their own
    // origins: a deposit moves cash into the bank; a cheque the bank gives
    // back is charged to the customer again as an open document of the
    // return voucher itself, due at once.
    void bankDeposit(int month)
    {
        // Cash falls and the bank rises by the same value. Neither account takes a party or a
        // dimension, so this touches the plainest path of the posting: the account's history and
        // the voucher's totals.
        const Document d = newHeader(QStringLiteral("consignacion bancaria"), QStringLiteral("CG"), dayIn(month));
        const double value = amount(100, 20000);
        saveVoucherLine(d, Line{kBank, value, 0, {}, QStringLiteral("CONSIGNACION")}, QStringLiteral("19"));
        saveVoucherLine(d, Line{kCash, 0, value, {}, QStringLiteral("CONSIGNACION")}, QStringLiteral("19"));
    }
    void returnedCheque(int month)
    {
        const QString party = pick(2) ? QStringLiteral("1") : QStringLiteral("2");
        const QString code = QStringLiteral("C") + party;
        const Document d = newHeader(QStringLiteral("devolucion de cheque"), QStringLiteral("DH"), dayIn(month), code);
        const double value = amount(100, 20000);
        // The debit goes to the customer under a reference to this voucher, with its own date as
        // the due date. The bank is credited below with the same value, which takes back the money
        // once deposited.
        saveVoucherLine(d,
                        Line{kCustomers, value, 0, code, BuildDocumentReference({d.source, d.prefix, d.number, d.date, {}}),
                             QStringLiteral("90000") + party},
                        QStringLiteral("29"));
        saveVoucherLine(d, Line{kBank, 0, value, {}, QStringLiteral("CHEQUE DEVUELTO")}, QStringLiteral("29"));
    }

    // An open document of a party with a balance to settle, and its account.
    struct OpenDocument
    {
        // The balance keeps its sign, positive for a customer and negative for a supplier, while
        // amounts.balance holds its size without sign. The payments below take the signed one and
        // turn it round for suppliers.
        QString party;
        QString reference;
        double balance = 0;
        AppliedDocumentAmounts amounts;
    };
    std::vector<OpenDocument> openDocuments(bool customers, int month)
    {
        // Customer and supplier tables have the same columns under different endings, as in
        // NUDOMFC and NUDOMFP, so one query text serves both once the ending is put in.
        const QString tag = customers ? QStringLiteral("MFC") : QStringLiteral("MFP");
        // The balance and movement columns are those of the month asked for. A document settled in
        // March still has a balance in February's columns, so the month of the voucher being made
        // has to be passed.
        const HistoryMonthColumns c = HistoryColumnsForMonth(month);
        // The rows come in a fixed order because callers pick one by position; without it the two
        // database engines could return them differently and a seed would not mean the same year
        // on both.
        QSqlQuery q = ts->store()->execute(
            QStringLiteral("SELECT %1, TIDO%2, PREF%2, NUDO%2, VCTO%2, REFE%2, %3, %4, %5, VIVA%2, VALOINI FROM %6 "
                           "ORDER BY %1, NUDO%2, VCTO%2")
                .arg(customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), tag, c.closing, c.debit,
                     c.credit, customers ? QStringLiteral("TBLCLIFC") : QStringLiteral("TBLPRVFC")));
        std::vector<OpenDocument> out;
        while (q.next()) {
            OpenDocument o;
            o.party = q.value(0).toString().trimmed();
            // The reference is built again from the stored parts with their padding trimmed, in
            // the form a line's description carries. The posting finds the document by it, so it
            // has to match the one that opened it.
            o.reference = BuildDocumentReference({q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                                                  q.value(3).toString().trimmed(), q.value(4).toDate(),
                                                  q.value(5).toString().trimmed()});
            o.balance = q.value(6).toDouble();
            o.amounts.balance = std::abs(o.balance);
            o.amounts.monthDebits = q.value(7).toDouble();
            o.amounts.monthCredits = q.value(8).toDouble();
            o.amounts.vat = q.value(9).toDouble();
            o.amounts.initialValue = q.value(10).toDouble();
            // Half a cent separates an open document from one settled but for rounding. The sign
            // matters too: a customer's document paid beyond its value is not offered as a debt.
            if (customers ? o.balance > 0.005 : o.balance < -0.005)
                out.push_back(o);
        }
        return out;
    }

    // A cash receipt of a customer: part or all of an open document paid
    // into cash, as the receipt window plans, posts and totals each line.
    void cashReceipt(int month)
    {
        const std::vector<OpenDocument> open = openDocuments(true, month);
        if (open.empty())
            return;
        // The reference points into the vector above, which lives until the receipt is done;
        // nothing is added to it meanwhile.
        const OpenDocument& doc = open[pick(int(open.size()))];
        const QString nit = doc.party == QLatin1String("C1") ? QStringLiteral("900001") : QStringLiteral("900002");
        const Document d = newHeader(QStringLiteral("recibo de caja"), QStringLiteral("RC"), dayIn(month), doc.party);
        // Half of the receipts settle the document and the rest pay a part of it, so later months
        // find both closed documents and partly paid ones.
        const double paid = chance(0.5) ? RoundToDecimals(doc.balance, 2) : amount(1, doc.balance);
        // The customer's line goes first, with the amounts of the document it settles, and the
        // cash second as a concept that settles nothing. Both carry the same value, so the receipt
        // balances.
        receiptLine(d, Line{kCustomers, 0, paid, doc.party, doc.reference, nit}, false, doc.amounts);
        receiptLine(d, Line{kCash, paid, 0}, true, {});
    }
    void receiptLine(const Document& d, const Line& l, bool asConcept, const AppliedDocumentAmounts& picked,
                     const QString& origin = kCashReceiptOrigin)
    {
        const PostingContext context = contextFor(d.date.month());
        VoucherPosting posting(&ts->connection());
        const VoucherLine v = voucherLineOf(d, l);
        // The plan is made before the unit opens: it decides from the account, the party and the
        // document's amounts what has to be posted, and a refusal here stops the line before its
        // row is written.
        const ReceiptLinePlan plan =
            PlanReceiptLine(v, posting.ReadAccount(l.account), asConcept, d.party, picked, PostingSign::Add);
        auto headers = headerOf(d);
        data::UnitOfWork::run(*ts->store(), [&] {
            insertLine(d, l, origin);
            PostReceiptLine(posting, plan, context);
            // Cash receipts keep their header totals by adding each line's changes. A line of
            // another origin leaves the totals alone, because paymentVoucher() sums them again
            // from the stored lines; doing both would count the line twice.
            if (origin == kCashReceiptOrigin)
                AddToReceiptTotals(*headers, plan.deltas, context);
        });
    }

    // A payment voucher to a supplier: a payable document paid from the
    // bank; the header's totals summed again from its lines as the window
    // sums them.
    void paymentVoucher(int month)
    {
        const std::vector<OpenDocument> open = openDocuments(false, month);
        if (open.empty())
            return;
        const OpenDocument& doc = open[pick(int(open.size()))];
        const QString nit = doc.party == QLatin1String("S1") ? QStringLiteral("800001") : QStringLiteral("800002");
        const Document d = newHeader(QStringLiteral("egreso"), QStringLiteral("CE"), dayIn(month), doc.party);
        // A payable is negative, so its sign is turned to get the amount paid: a balance of -500
        // is settled by a debit of 500 to the supplier and a credit of 500 to the bank.
        const double paid = chance(0.5) ? RoundToDecimals(-doc.balance, 2) : amount(1, -doc.balance);
        // The supplier's line settles the document; the bank's line is a concept and gets empty
        // amounts. The totals are written after each of them, so the header is right between the
        // two lines as well.
        for (const Line& l : {Line{kSuppliers, paid, 0, doc.party, doc.reference, nit}, Line{kBank, 0, paid}}) {
            receiptLine(d, l, l.account == kBank, l.account == kBank ? AppliedDocumentAmounts{} : doc.amounts,
                        QStringLiteral("01"));
            const PostingContext context = contextFor(month);
            auto headers = headerOf(d);
            VoucherPosting posting(&ts->connection());
            data::UnitOfWork::run(*ts->store(), [&] {
                // The sums are read from the stored lines, so the line must already be in
                // TBLKONTR. The function passed in gives each account's interface, by which lines
                // of suppliers can be told from the rest.
                const VoucherSums sums = SupplierPaymentSums(
                    ReadStoredVoucherLines(ts->connection(), d.source, d.prefix, d.number),
                    [&](const QString& account) { return posting.ReadAccount(account).interface; });
                SetVoucherTotals(*headers, sums, context);
            });
        }
    }

    // A receipt from a third party or a payment voucher to one (identified
    // by NIT, no customer or supplier): income or an expense with the third
    // party, now and then a line on an account without one, then the money
    // received or paid; the header's totals summed from the lines as its
    // window sums them once the money is typed.
    void thirdPartyVoucher(int month, bool receipt)
    {
        const QString nit = pick(2) ? QStringLiteral("800001") : QStringLiteral("900002");
        const Document d = newHeader(receipt ? QStringLiteral("recibo de tercero") : QStringLiteral("egreso a tercero"),
                                     receipt ? QStringLiteral("RT") : QStringLiteral("ET"), dayIn(month));
        const QString origin = receipt ? kCashReceiptOrigin : QStringLiteral("01");
        // The running total is the money that changes hands. A receipt with income of 1000 and 50
        // taken off has a credit of 1000, a debit of 50 and cash of 950; a payment mirrors this,
        // with an expense of 1000, a credit of 50 and 950 from the bank.
        std::vector<Line> lines;
        double total = 0;
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            const double value = amount(100, 5000);
            total += value;
            if (receipt) {
                Line income{kIncome, 0, value, {}, QStringLiteral("INGRESO"), nit};
                income.centre = QStringLiteral("001");
                lines.push_back(income);
            } else {
                Line expense = expenseLine(value, 0);
                expense.nit = nit;
                lines.push_back(expense);
            }
        }
        for (int i = 0, n = pick(3); i < n; ++i) {
            // A discount or withholding taken off, or an amount on an account
            // that takes no third party.
            const double value = amount(10, 90);
            const bool takenOff = chance(0.5);
            total += takenOff ? -value : value;
            // An amount taken off stands on the side of the money: a debit in a receipt, a credit
            // in a payment. An amount added stands on the other. Comparing the two flags gives the
            // debit side in both cases: a receipt that takes off, or a payment that adds.
            lines.push_back(receipt == takenOff ? Line{kOffset, value, 0, {}, QStringLiteral("OTRO")}
                                                : Line{kOffset, 0, value, {}, QStringLiteral("OTRO")});
        }
        lines.push_back(receipt ? Line{kCash, total, 0, {}, QStringLiteral("EFECTIVO"), nit}
                                : Line{kBank, 0, total, {}, QStringLiteral("TRANSFERENCIA"), nit});
        const PostingContext context = contextFor(month);
        for (const Line& l : lines) {
            VoucherPosting posting(&ts->connection());
            // All lines are planned as concepts, with no party and no document amounts, because
            // these vouchers name a third party by NIT and settle nothing in the customers' or
            // suppliers' tables.
            const ReceiptLinePlan plan = PlanReceiptLine(voucherLineOf(d, l), posting.ReadAccount(l.account), true, {},
                                                         {}, PostingSign::Add);
            // The header is opened again for each line and its totals are set, not added to, from
            // what is stored so far. The line just inserted is part of that reading, which is why
            // both steps share one unit.
            auto headers = headerOf(d);
            data::UnitOfWork::run(*ts->store(), [&] {
                insertLine(d, l, origin);
                PostReceiptLine(posting, plan, context);
                const std::vector<VoucherLine> stored =
                    ReadStoredVoucherLines(ts->connection(), d.source, d.prefix, d.number);
                // The receipt's instruments are told with its last line;
                // the payment goes by transfer, with no cheque drawn.
                const bool finishing = receipt && &l == &lines.back();
                // Comparing addresses tells the last line by its place, since the loop variable
                // refers to the vector's own elements. Two lines with equal contents are thus not
                // confused.
                SetVoucherTotals(*headers,
                                 receipt ? ThirdPartyReceiptSums(stored, finishing)
                                         : ThirdPartyPaymentSums(stored, finishing),
                                 context);
            });
        }
    }

    // A line of a voucher of the month taken out again, with its postings
    // and the header's totals.
    void deleteVoucherLine(int month)
    {
        // Considers the month's vouchers of the three kinds that saveVoucherLine() wrote as notes
        // or journals, because the undoing below mirrors that method step by step. Receipts and
        // payments keep their totals by other rules and are left out.
        std::vector<Document*> candidates;
        for (Document& d : documents)
            if (!d.gone && d.date.month() == month && (d.kind == QLatin1String("comprobante") ||
                                                       d.kind == QLatin1String("nota debito") ||
                                                       d.kind == QLatin1String("compra a credito")))
                candidates.push_back(&d);
        if (candidates.empty())
            return;
        const Document& d = *candidates[pick(int(candidates.size()))];
        const PostingContext context = contextFor(month);
        VoucherPosting posting(&ts->connection());
        auto headers = headerOf(d);
        auto lines = ts->openTable(QStringLiteral("TBLKONTR"));
        // The key values are bound by name, and the filter has no effect until it is switched on
        // below. A voucher whose lines were all deleted earlier is still a candidate and ends at
        // the check that follows.
        lines->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n"),
                         {{QStringLiteral("s"), d.source}, {QStringLiteral("p"), d.prefix}, {QStringLiteral("n"), d.number}});
        lines->setFiltered(true);
        lines->first();
        if (lines->eof())
            return;
        // Skips none, one or two lines and goes back to the first if that runs past the end, so
        // each line of a short voucher can be reached.
        const int skip = pick(3);
        for (int i = 0; i < skip && !lines->eof(); ++i)
            lines->next();
        if (lines->eof())
            lines->first();
        // The line is copied before anything is changed, since its amounts are needed after the
        // record is gone. It is taken out of the histories with the opposite sign, the header's
        // totals fall by the same amounts, and the row goes last, all in one unit.
        const VoucherLine v = ReadVoucherLine(*lines);
        data::UnitOfWork::run(*ts->store(), [&] {
            posting.PostLine(v, PostingSign::Remove, false, context);
            AddToVoucherTotals(*headers, -v.debit, -v.credit, context);
            lines->deleteRecord();
        });
    }

    // --- Stock documents ---------------------------------------------------------------
    QString anyItem() { return QStringList{"L1", "L2", "G1"}[pick(3)]; }
    QString anyWarehouse() { return pick(2) ? QStringLiteral("01") : QStringLiteral("02"); }
    // G1 has one account whatever the warehouse. The other items post to the account of the
    // warehouse they are in, so the warehouse has to be chosen before the account.
    QString stockAccount(const QString& item, const QString& warehouse) const
    {
        if (item == QLatin1String("G1"))
            return kGroupStock;
        return warehouse == QLatin1String("01") ? kStock1 : kStock2;
    }
    // The flag picks one of two sets of fields: debit, receiving warehouse and units in, or
    // credit, giving warehouse and units out. The other set keeps its defaults, and
    // stockTransfer() adds the giving warehouse itself. The time key is fixed so that runs don't
    // differ by the clock.
    StockLine stockLineOf(const Document& d, const QString& item, const QString& warehouse, bool in, double units,
                          double value, const QString& origin)
    {
        StockLine l;
        l.source = d.source;
        l.prefix = d.prefix;
        l.number = d.number;
        l.date = d.date;
        l.account = stockAccount(item, warehouse);
        l.item = item;
        l.description = QStringLiteral("MOVIMIENTO");
        (in ? l.debit : l.credit) = value;
        (in ? l.receiving : l.giving) = warehouse;
        (in ? l.quantityIn : l.quantityOut) = units;
        l.origin = origin;
        l.user = QStringLiteral("ANA");
        l.timeKey = QStringLiteral("12000000");
        return l;
    }
    // Units and value of an item in a warehouse at the month's end.
    std::pair<double, double> onHand(const QString& item, const QString& warehouse, int month)
    {
        // Asks for the warehouse's own row also for G1, whose cost is kept by account, so what an
        // exit may take is limited by the units lying in that warehouse.
        StockDocument stock(&ts->connection());
        const StockDocument::StockRow row = stock.WarehouseStock(item, warehouse, contextFor(month));
        return {row.units, row.value};
    }

    // An inventory return bringing units in at a value typed.
    void stockEntry(int month)
    {
        const Document d = newHeader(QStringLiteral("inventario"), QStringLiteral("DI"), dayIn(month));
        StockDocument stock(&ts->connection());
        // One or two lines, which may repeat an item and warehouse. Each is saved with a header
        // read again, so the second adds to the totals the first one left. Default rules apply,
        // those deleteStockLine() uses again for origin 13.
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            StockLine l = stockLineOf(d, anyItem(), anyWarehouse(), true, 1 + pick(20), amount(50, 3000),
                                      QStringLiteral("13"));
            auto headers = headerOf(d);
            stock.SaveLine(*headers, l, StockLineRules{}, kOffset, contextFor(month));
        }
    }
    // An inventory exit at the average cost the window proposes.
    void stockExit(int month)
    {
        const QString item = anyItem();
        const QString warehouse = anyWarehouse();
        const auto [units, value] = onHand(item, warehouse, month);
        // Less than one unit ends the operation before a header exists. It also keeps pick() from
        // being called with zero and the division below from having nothing to divide by.
        if (units < 1)
            return;
        const double out = 1 + pick(int(units));
        // When the last units leave they take the whole value, so no cents stay behind with no
        // units. Otherwise the value goes in proportion: 3 of 10 units worth 100.01 leave at
        // 30.00.
        const double at = out >= units ? value : RoundToDecimals(value / units * out, 2);
        const Document d = newHeader(QStringLiteral("inventario"), QStringLiteral("SI"), dayIn(month));
        StockDocument stock(&ts->connection());
        StockLine l = stockLineOf(d, item, warehouse, false, std::min(out, units), at, QStringLiteral("15"));
        auto headers = headerOf(d);
        stock.SaveLine(*headers, l, ExitRules(), kOffset, contextFor(month));
    }
    // A stock adjustment: units or value in or out.
    void stockAdjustment(int month)
    {
        const QString item = anyItem();
        const QString warehouse = anyWarehouse();
        const auto [units, value] = onHand(item, warehouse, month);
        const Document d = newHeader(QStringLiteral("inventario"), QStringLiteral("AJ"), dayIn(month));
        StockDocument stock(&ts->connection());
        StockAdjustment adjustment(stock);
        StockLine typed = stockLineOf(d, item, warehouse, true, 0, 0, QStringLiteral("18"));
        // Half of the time, when there are two units or more, one goes out at its average value.
        // It is typed as a negative entry: with 4 units worth 100, minus 1 unit and minus 25.
        // Asking for two leaves at least one in the warehouse.
        if (units >= 2 && chance(0.5)) {
            typed.quantityIn = -1;
            typed.debit = -RoundToDecimals(value / units, 2);
        } else {
            // The other way brings in one to five units at a value that owes nothing to the
            // average, so the item's average cost moves.
            typed.quantityIn = 1 + pick(5);
            typed.debit = amount(10, 800);
        }
        auto headers = headerOf(d);
        adjustment.SaveLine(*headers, typed, kOffset, contextFor(month));
    }
    // A transfer between the two warehouses.
    void stockTransfer(int month)
    {
        const QString item = anyItem();
        const QString from = anyWarehouse();
        const auto [units, value] = onHand(item, from, month);
        if (units < 1)
            return;
        const Document d = newHeader(QStringLiteral("traslado"), QStringLiteral("TR"), dayIn(month));
        StockDocument stock(&ts->connection());
        StockTransfer transfer(stock);
        // The line describes the arrival: the other warehouse receives, and the giving one is set
        // just below. It carries no value of its own, so the rules have to take it from the stock
        // that leaves. Up to five units go, and no more than the warehouse has.
        StockLine entry = stockLineOf(d, item, from == QLatin1String("01") ? QStringLiteral("02") : QStringLiteral("01"),
                                      true, 1 + pick(int(std::min(units, 5.0))), 0, QStringLiteral("10"));
        entry.giving = from;
        auto headers = headerOf(d);
        transfer.SaveTransfer(*headers, entry, contextFor(month));
    }
    // An item line of a stock document of the month deleted with its offset.
    void deleteStockLine(int month)
    {
        // Works from the stored rows and not from the list of documents, so lines already deleted
        // don't come up. A non-empty CDGOINT picks the item's line over its offset, and the prefix
        // stands for the month, as newHeader() writes it.
        QSqlQuery q = ts->store()->execute(
            QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, NRRGMVK, ORITMVK FROM TBLKONTR WHERE ORITMVK IN ('13', "
                           "'15', '18') AND CDGOINT <> '' AND PREFMVK = ? ORDER BY FNTEMVK, CBTEMVK, NRRGMVK"),
            {mm(month)});
        std::vector<std::pair<Document, int>> lines;
        std::vector<QString> origins;
        while (q.next()) {
            Document d{QStringLiteral("inventario"), q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
            lines.push_back({d, q.value(3).toInt()});
            origins.push_back(q.value(4).toString());
        }
        if (lines.empty())
            return;
        const int i = pick(int(lines.size()));
        const Document& d = lines[size_t(i)].first;
        StockLine l;
        l.source = d.source;
        l.prefix = d.prefix;
        l.number = d.number;
        // The line's pair number comes from NRRGMVK and is what the rules find the line by, so no
        // amounts need to be given for it.
        l.pair = lines[size_t(i)].second;
        StockDocument stock(&ts->connection());
        auto headers = headerOf(d);
        const PostingContext context = contextFor(month);
        // Adjustments go through their own class, which takes the whole stored line. It is read
        // back by voucher and pair number, and the condition on CDGOINT again keeps the offset
        // line out.
        if (origins[size_t(i)] == QLatin1String("18")) {
            StockAdjustment adjustment(stock);
            auto stored = ts->openTable(QStringLiteral("TBLKONTR"));
            stored->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND NRRGMVK = :r AND "
                                             "CDGOINT <> ''"),
                              {{QStringLiteral("s"), d.source},
                               {QStringLiteral("p"), d.prefix},
                               {QStringLiteral("n"), d.number},
                               {QStringLiteral("r"), double(l.pair)}});
            stored->setFiltered(true);
            stored->first();
            adjustment.DeleteLine(*headers, ReadStockLine(*stored), context);
            return;
        }
        // A line has to be undone by the rules it was saved with. Entries used the defaults; exits
        // were neither costed again nor carried to the price lists, and undoing them otherwise
        // would change figures that the saving never touched.
        StockLineRules rules;
        if (origins[size_t(i)] == QLatin1String("15")) {
            rules.move = StockMove::Exit;
            rules.averageCost = false;
            rules.priceLists = false;
        }
        stock.DeleteLine(*headers, l, rules, context);
    }

    // --- Purchasing -------------------------------------------------------------------
    static ParametrosOrdc purchasingParameters()
    {
        // Serves receipts, import liquidations and returns to suppliers alike, so goods sent back
        // are taxed by the same settings they came in with. The return account differs from the
        // purchase one, which keeps the two directions apart in the books.
        ParametrosOrdc p;
        p.VatAccount = kPurchaseVat;
        p.ReturnVatAccount = kReturnVat;
        p.AtSource = {true, kAtSource, 1000.0, 2.5};
        return p;
    }
    static QString supplierNit(const QString& supplier)
    {
        return supplier == QLatin1String("S1") ? QStringLiteral("800001") : QStringLiteral("800002");
    }
    // Repeats the tax given to L2 in insertMasters(), so the two must be changed together. A
    // receipt of 3 units of L2 bears 450.
    double consumptionTaxOf(const QString& item) const { return item == QLatin1String("L2") ? 150.0 : 0.0; }

    // A line of a purchase order: units on order, unit price and discount.
    struct OrderLine
    {
        // A line given by a test through the parameter of purchaseOrder(); when none are given,
        // the lines are drawn at random.
        QString item, warehouse;
        double units = 0, price = 0, discount = 0;
    };

    // A purchase order as its window saves it: the number from the yearly
    // counter, the lines with their units on order (those given, else a few
    // chosen at random), the totals, then the lines' balances as the window
    // writes them when it closes.
    QString purchaseOrder(int month, QString supplier = {}, bool foreign = false, std::vector<OrderLine> lines = {})
    {
        const PostingContext context = contextFor(month);
        // Supplier and lines are taken by value because they are filled in here when the caller
        // leaves them empty.
        if (supplier.isEmpty())
            supplier = pick(2) ? QStringLiteral("S1") : QStringLiteral("S2");
        const QDate date = dayIn(month);
        if (lines.empty()) {
            for (int i = 0, n = 1 + pick(3); i < n; ++i) {
                OrderLine l;
                l.item = anyItem();
                l.warehouse = anyWarehouse();
                l.units = 1 + pick(30);
                // Prices in dollars are drawn from a lower range, 1 to 20 against 20 to 400, as a
                // liquidation multiplies them by a rate of about four thousand. One line in three
                // has a discount of ten percent.
                l.price = foreign ? amount(1, 20) : amount(20, 400);
                l.discount = pick(3) == 0 ? 10.0 : 0.0;
                lines.push_back(l);
            }
        }
        QString order;
        // Number, header, lines, units on order and totals go in together. If any step is refused,
        // the counter's change is undone with the rest and no order is left half written.
        data::UnitOfWork::run(*ts->store(), [&] {
            auto counters = ts->openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES"));
            order = PurchaseOrders::TakeNextOrderNumber(*counters, 1);
            add(QStringLiteral("TBLOCPCB"), {{"NUMEOCP", order},
                                             {"CDGOPRV", supplier},
                                             {"FECHOCP", date},
                                             {"FLLEOCP", date.addDays(10)},
                                             {"MONEOCP", foreign ? "D" : "P"},
                                             {"VLR_TASA", 1.0}});
            for (const OrderLine& l : lines) {
                // The sequence is asked for while the row is being put together, so it sees the
                // lines inserted before it. Two lines of one item in the same order therefore get
                // different sequences, which the key of TBLOCPIT needs.
                add(QStringLiteral("TBLOCPIT"),
                    {{"NUMEOCP", order},
                     {"CDGOPRV", supplier},
                     {"CDGOINV", l.item},
                     {"SEQUOCP", PurchaseOrders::NextOrderLineSequence(ts->connection(), order, l.item)},
                     {"CAPDOCP", l.units},
                     {"CADSOCP", 0.0},
                     {"VUNIOCP", l.price},
                     {"PODSOCP", l.discount},
                     {"PIVAOCP", 19.0},
                     {"BODEGENT", l.warehouse},
                     {"FLLEOCP", date.addDays(10)},
                     {"USEROCP", "ANA"}});
                // The goods are due ten days after the order, and that date is passed on, not the
                // order's. An order placed on the 25th is expected in the following month.
                PurchaseOrders::MoveOnOrder(ts->connection(), l.item, l.warehouse, date.addDays(10), context, l.units);
            }
            auto headers = ts->openTable(QStringLiteral("TBLOCPCB"));
            headers->locate(QStringLiteral("NUMEOCP"), order);
            // Computed from the stored lines, so it has to follow the loop. The header table is
            // opened after the header was inserted and placed on the new order before its totals
            // are written.
            PurchaseOrders::WriteTotals(*headers, PurchaseOrders::ComputeTotals(ts->connection(), order, 2), context);
        });
        PurchaseOrders::InitialiseBalances(ts->connection(), {order}, context, 2);
        return order;
    }

    // A receipt line as the window completes one: the item's account, the
    // supplier on every line, the consumption tax of its units.
    GoodsReceiptPosting::ReceiptLine receiptLineOf(const Document& d, const QString& item, const QString& warehouse,
                                                   double units, double value)
    {
        GoodsReceiptPosting::ReceiptLine l;
        // Starts from the common stock line and adds what a purchase needs. The supplier appears
        // twice, as NIT for the third party and as code for the supplier's history. VAT is 19
        // unless the caller replaces it, as receiving from an order does.
        l.stock = stockLineOf(d, item, warehouse, true, units, value, QString(kGoodsReceiptOrigin));
        l.stock.thirdParty = supplierNit(d.party);
        l.supplier = d.party;
        l.vatPercent = 19;
        l.consumptionTax = RoundToDecimals(units * consumptionTaxOf(item), 2);
        return l;
    }

    // A goods receipt: the pending lines of one of the supplier's orders
    // received in part or whole, or lines typed by hand that make their own
    // order; sometimes a line taken back again; then its accounting: the
    // VAT, the withholdings, the supplier's purchases and the payable that
    // opens the supplier's document.
    void goodsReceipt(int month)
    {
        const QString supplier = pick(2) ? QStringLiteral("S1") : QStringLiteral("S2");
        StockDocument stock(&ts->connection());
        QString order;
        QSqlQuery pending = ts->store()->execute(
            QStringLiteral("SELECT DISTINCT NUMEOCP FROM TBLOCPIT WHERE CDGOPRV = ? AND SALDOU > 0 AND FNTEDCT = '' "
                           "ORDER BY NUMEOCP"),
            {supplier});
        QStringList orders;
        while (pending.next())
            orders << pending.value(0).toString();
        // With nothing pending the draw is not made, as && stops at the empty list. With orders
        // pending, three receipts in five take one of them and the others are typed by hand.
        const bool fromOrder = !orders.isEmpty() && chance(0.6);
        if (fromOrder)
            order = orders[pick(int(orders.size()))];
        // The header carries the order when there is one. For a receipt typed by hand it is empty
        // here, and the number of the order made along the way is read back from the header
        // further down.
        const Document d = newHeader(QStringLiteral("entrada"), QStringLiteral("EA"), dayIn(month), supplier, order);
        if (fromOrder) {
            receiveFromOrder(d, order, [this](double open) { return someOf(open); });
        } else {
            std::vector<GoodsReceiptPosting::ReceiptLine> lines;
            for (int i = 0, n = 1 + pick(2); i < n; ++i) {
                GoodsReceiptPosting::ReceiptLine l =
                    receiptLineOf(d, anyItem(), anyWarehouse(), 1 + pick(20), amount(100, 6000));
                l.discountPercent = pick(3) == 0 ? 10.0 : 0.0;
                lines.push_back(l);
            }
            receiveByHand(d, lines);
        }
        // One receipt in five loses a line before it is accounted. The order matters: VAT,
        // withholdings and the payable are worked out from the lines that remain.
        if (chance(0.2))
            deleteReceiptLine(d, stock);
        accountReceipt(d, order.isEmpty() ? headerOf(d)->fieldByName(QStringLiteral("NPEDMVI"))->asString() : order);
    }
    // The units received of an order line with so many pending: all of
    // them or about half.
    double someOf(double open) { return chance(0.5) ? open : std::max(1.0, std::floor(open / 2)); }
    // The order's grid with each pending line's units received filled in,
    // as given for what it has pending.
    QList<ReceiptOrderLines::GridRow> orderGrid(const QString& order, const std::function<double(double)>& units,
                                                const PostingContext& context)
    {
        // The grid holds texts as the window shows them, with a comma for decimals, so numbers are
        // converted on the way in and out with that same separator. Each row's total is computed
        // again because it depends on the units received.
        QList<ReceiptOrderLines::GridRow> grid =
            ReceiptOrderLines::OrderGrid(ts->connection(), order, context, QLatin1Char(','));
        for (ReceiptOrderLines::GridRow& row : grid) {
            const double open = ReceiptOrderLines::CellNumber(row[ReceiptOrderLines::Pending], QLatin1Char(','));
            row[ReceiptOrderLines::Received] = ReceiptOrderLines::NumberText(units(open), QLatin1Char(','));
            ReceiptOrderLines::RecomputeTotal(row, QLatin1Char(','));
        }
        return grid;
    }
    // The order's pending lines received into the receipt, each with the
    // units given for what it has pending, as one acceptance saves them.
    void receiveFromOrder(const Document& d, const QString& order, const std::function<double(double)>& units)
    {
        const PostingContext context = contextFor(d.date.month());
        StockDocument stock(&ts->connection());
        auto headers = headerOf(d);
        const QList<ReceiptOrderLines::GridRow> grid = orderGrid(order, units, context);
        QList<GoodsReceiptPosting::ReceiptLine> lines;
        // The helper sets VAT at 19 and no discount; both are then replaced by the order's own
        // figures, along with the order and the sequence, which tell which order line the units
        // are taken from.
        for (const ReceiptOrderLines::GridLine& g : ReceiptOrderLines::LinesOfGrid(grid, 2, QLatin1Char(','))) {
            GoodsReceiptPosting::ReceiptLine l = receiptLineOf(d, g.item, g.warehouse, g.units, g.value);
            l.order = g.order;
            l.orderSequence = g.sequence;
            l.discountPercent = g.discountPercent;
            l.vatPercent = g.vatPercent;
            lines << l;
        }
        // Saved in one call, so a refused line takes the others of the receipt with it, unlike
        // receiveByHand(), which saves line by line.
        GoodsReceiptPosting::SaveLines(stock, *headers, lines, context);
    }
    // Lines typed by hand into a receipt without order: the first makes the
    // receipt's own (automatic) order, which the others join.
    void receiveByHand(const Document& d, const std::vector<GoodsReceiptPosting::ReceiptLine>& lines)
    {
        const PostingContext context = contextFor(d.date.month());
        StockDocument stock(&ts->connection());
        auto counters = ts->openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES"));
        // Holds a bare pointer to the counters table, so that table has to outlive the loop. The
        // lines share the one structure.
        const GoodsReceiptPosting::AutomaticOrder automatic{counters.get(), 1, QStringLiteral("P")};
        // Each line is copied, so what saving does to it doesn't reach the caller's list. The
        // header is read again for each one: the second line must find there the order that the
        // first has made.
        for (GoodsReceiptPosting::ReceiptLine l : lines) {
            auto headers = headerOf(d);
            GoodsReceiptPosting::SaveLine(stock, *headers, l, context, &automatic);
        }
    }
    // An import liquidation: a pending order received in part, its lines
    // loaded with freight in the foreign currency and insurance in pesos,
    // then accounted.
    void importLiquidation(int month)
    {
        const QString supplier = pick(2) ? QStringLiteral("S1") : QStringLiteral("S2");
        // Looks for orders with units still to come, as goodsReceipt() does, and leaves out lines
        // that name a source voucher in FNTEDCT. The fixed order of the result keeps the choice by
        // position repeatable.
        QSqlQuery pending = ts->store()->execute(
            QStringLiteral("SELECT DISTINCT NUMEOCP FROM TBLOCPIT WHERE CDGOPRV = ? AND SALDOU > 0 AND FNTEDCT = '' "
                           "ORDER BY NUMEOCP"),
            {supplier});
        QStringList orders;
        while (pending.next())
            orders << pending.value(0).toString();
        // An order of the month placed for it when none is pending, now
        // and then in the foreign currency.
        const bool foreign = orders.isEmpty() && chance(0.5);
        const QString order = orders.isEmpty() ? purchaseOrder(month, supplier, foreign) : orders[pick(int(orders.size()))];
        liquidateImport(month, supplier, order, foreign, [this](double open) { return someOf(open); });
    }
    // The order's pending lines liquidated, each with the units given for
    // what it has pending; freight in the foreign currency and insurance in
    // pesos; then accounted.
    void liquidateImport(int month, const QString& supplier, const QString& order, bool foreign,
                         const std::function<double(double)>& units)
    {
        const PostingContext context = contextFor(month);
        // The grid is filled before the header is made, since it depends on the order alone. Each
        // row keeps what was pending beside what is received.
        const QList<ReceiptOrderLines::GridRow> grid = orderGrid(order, units, context);
        const Document d = newHeader(QStringLiteral("liquidacion"), QStringLiteral("LI"), dayIn(month), supplier, order);
        ImportLiquidation::Liquidation l;
        l.source = d.source;
        l.prefix = d.prefix;
        l.number = d.number;
        l.date = d.date;
        l.supplier = supplier;
        l.foreignOrder = foreign;
        // An order in pesos uses a rate of 1, which leaves its values unchanged. For one in
        // dollars the rate lies between 3900 and 4199.
        l.rate = foreign ? 3900 + pick(300) : 1;
        l.rows = ImportLiquidation::ItemRowsOfGrid(grid, QLatin1Char(','));
        l.concepts = ImportLiquidation::ConceptList(ts->connection());
        // The concepts come from TBLCPLIQ in the order of the masters: freight is first and gets
        // its amount in the foreign column, insurance second with its amount in pesos. Both are
        // owed to the account for import charges and not to the supplier of the goods.
        l.concepts[0].account = kImportCharges;
        l.concepts[0].detail = QStringLiteral("FLETE");
        l.concepts[0].foreign = amount(1, 50);
        l.concepts[1].account = kImportCharges;
        l.concepts[1].detail = QStringLiteral("SEGURO");
        l.concepts[1].pesos = amount(100, 2000);
        l.timeKey = QStringLiteral("12000000");
        StockDocument stock(&ts->connection());
        VoucherPosting posting(&ts->connection());
        auto headers = headerOf(d);
        ImportLiquidation::Liquidate(stock, posting, *headers, l, context);
        // The accounting comes after the liquidation because it reads the voucher's stored lines
        // and totals, now loaded with freight and insurance.
        accountReceipt(d, order);
    }
    void deleteReceiptLine(const Document& d, StockDocument& stock)
    {
        auto lines = ts->openTable(QStringLiteral("TBLKONTR"));
        // Units received above zero tell item lines from other rows of the voucher. The first such
        // line is taken back, and a receipt with none is left as it is.
        lines->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n AND CANEMVI > 0"),
                         {{QStringLiteral("s"), d.source}, {QStringLiteral("p"), d.prefix}, {QStringLiteral("n"), d.number}});
        lines->setFiltered(true);
        lines->first();
        if (lines->eof())
            return;
        const GoodsReceiptPosting::ReceiptLine line = GoodsReceiptPosting::ReadReceiptLine(*lines);
        auto headers = headerOf(d);
        GoodsReceiptPosting::DeleteLine(stock, *headers, line, contextFor(d.date.month()));
    }
    void accountReceipt(const Document& d, const QString& order)
    {
        const PostingContext context = contextFor(d.date.month());
        const ParametrosOrdc parameters = purchasingParameters();
        // The steps below build on each other: VAT by account first, then the withholdings on the
        // net value, the supplier's statistics, the payable for what is still unbalanced and last
        // the order's totals. Moving the payable forward would leave out whatever is posted after
        // it.
        const ReceiptAccounting::Voucher voucher{d.source, d.prefix, d.number};
        VoucherPosting posting(&ts->connection());
        auto headers = headerOf(d);
        const QString nit = supplierNit(d.party);
        // Makes a line on any account of this voucher, always with the supplier's NIT. A party and
        // a reference are given just for the payable; without a reference the description falls
        // back on the supplier's name.
        auto conceptLine = [&](const QString& account, double debit, double credit, const QString& party = {},
                           const QString& reference = {}) {
            VoucherLine line;
            line.source = d.source;
            line.prefix = d.prefix;
            line.number = d.number;
            line.date = d.date;
            line.voucherDate = d.date;
            line.account = account;
            line.debit = debit;
            line.credit = credit;
            line.description = reference.isEmpty() ? QStringLiteral("PROVEEDOR ") + d.party : reference;
            line.thirdParty = nit;
            line.party = party;
            return line;
        };
        double vatTotal = 0;
        for (const ReceiptAccounting::VatAmount& vat :
             ReceiptAccounting::VatByAccount(ts->connection(), voucher, parameters.VatAccount)) {
            // The total grows before the line is saved and is passed along with it, so each line
            // carries the VAT up to and including its own account. Amounts that round to zero get
            // no line.
            vatTotal += vat.amount;
            if (vatTotal > 0 && RoundToDecimals(vat.amount, 2) > 0)
                ReceiptAccounting::SaveConceptLine(posting, *headers, conceptLine(vat.account, RoundToDecimals(vat.amount, 2), 0),
                                                   {order, vatTotal}, context, QStringLiteral("12000000"));
        }
        // Saving the VAT lines changed the header's totals, so it is read again before the net
        // value is taken from them.
        headers->refresh();
        headers = headerOf(d);
        // Captures the variable and not the row, so it follows headers when it is opened again
        // near the end and then reads the totals as the last lines left them.
        auto value = [&](const char* name) { return headers->fieldByName(QString::fromLatin1(name))->asFloat(); };
        // Uses the difference between debits and credits. If the two are equal, the net falls back
        // to SUDBDCT less OTCRDCT, so a voucher that already balances still gives a base for the
        // withholdings. The small threshold keeps binary remainders from counting as a difference.
        const double net = std::abs(value("SUDBDCT") - value("SUCRDCT")) > 0.000001
                               ? std::abs(value("SUDBDCT") - value("SUCRDCT"))
                               : RoundToDecimals(value("SUDBDCT") - value("OTCRDCT"), 2);
        // The withholdings are credits, which lower what is owed. Goods of 1000 with VAT of 190
        // and, say, 25 withheld leave 1165 for the supplier.
        for (const ReceiptAccounting::WithholdingLine& w : ReceiptAccounting::AutoWithholdings(
                 parameters, ReceiptAccounting::SupplierTaxesOf(ts->connection(), d.party), net, vatTotal, 2))
            ReceiptAccounting::SaveAutoLine(ts->connection(), posting, *headers, conceptLine(w.account, 0, w.credit),
                                            context, QStringLiteral("12000000"));
        ReceiptAccounting::UpdateSupplierStatistics(ts->connection(), *headers, PostingSign::Add,
                                                    ReceiptAccounting::PurchaseValue(ts->connection(), voucher), context);
        // What the voucher still lacks on the credit side becomes the payable, so it balances
        // afterwards. The document is opened under type FC with the receipt's prefix and number
        // and falls due a month later. If nothing is left over, no document is opened.
        const double balance = ReceiptAccounting::VoucherBalance(ts->connection(), voucher, 2);
        if (balance > 0)
            ReceiptAccounting::SaveConceptLine(
                posting, *headers,
                conceptLine(kSuppliers, 0, balance, d.party,
                        BuildDocumentReference({QStringLiteral("FC"), d.prefix, d.number, d.date.addMonths(1), {}})),
                {order, vatTotal}, context, QStringLiteral("12000000"));
        headers = headerOf(d);
        // Needs the header read again just above, since the payable has changed it. OTDBDCT is
        // taken off the debits and passed by itself, so the order receives the goods and the other
        // debits as two figures.
        if (!order.isEmpty())
            ReceiptAccounting::UpdateOrderTotals(ts->connection(), order, value("SUDBDCT") - value("OTDBDCT"),
                                                 value("OTDBDCT"), QStringLiteral("P"), context);
    }

    // A return to a supplier of goods received against one of its orders,
    // its VAT and withholdings, the purchases lowered and the payable
    // debited; or lines typed by hand, without order.
    void supplierReturn(int month)
    {
        // Searches the received lines for orders that still have more units in than were given
        // back, the difference between CANEMVI and CANDMVI. Origin 11 is that of the receipts'
        // lines.
        QSqlQuery received = ts->store()->execute(
            QStringLiteral("SELECT DISTINCT NPEDMVI, CDCPMVI FROM TBLKONTR WHERE ORITMVK = '11' AND NPEDMVI <> '' AND "
                           "CANEMVI > CANDMVI ORDER BY NPEDMVI"));
        std::vector<std::pair<QString, QString>> orders;
        while (received.next())
            orders.push_back({received.value(0).toString().trimmed(), received.value(1).toString().trimmed()});
        if (orders.empty())
            return;
        const auto& [order, supplier] = orders[size_t(pick(int(orders.size())))];
        const Document d = newHeader(QStringLiteral("devolucion"), QStringLiteral("DP"), dayIn(month), supplier, order);
        QList<SupplierReturns::ChosenLine> chosen;
        for (const SupplierReturns::ReturnableLine& r : SupplierReturns::ReturnableLines(ts->connection(), order)) {
            // Each line has four chances in ten of being left out, so most returns cover part of
            // an order. The test on the units comes first and keeps pick() from being called with
            // zero. If no line is chosen, the header already made stays without lines.
            if (r.returnable < 1 || chance(0.4))
                continue;
            chosen << SupplierReturns::ChosenLine{r, double(1 + pick(int(r.returnable)))};
        }
        if (chosen.isEmpty())
            return;
        returnToSupplier(d, order, supplier, chosen);
    }
    // The lines chosen returned to the supplier, then the return accounted:
    // its purchases lowered and the payable debited against one of the
    // supplier's open documents.
    void returnToSupplier(const Document& d, const QString& order, const QString& supplier,
                          const QList<SupplierReturns::ChosenLine>& chosen)
    {
        const int month = d.date.month();
        const PostingContext context = contextFor(month);
        StockDocument stock(&ts->connection());
        VoucherPosting posting(&ts->connection());
        auto headers = headerOf(d);
        const SupplierReturns::ReturnParty party{supplier, supplierNit(supplier), QStringLiteral("PROVEEDOR ") + supplier,
                                                 QStringLiteral("12000000")};
        SupplierReturns::InsertFromReceipts(stock, posting, *headers, chosen, purchasingParameters(), party, context);
        // Inserting the lines changed the header's totals, and the statistics below are taken from
        // them, so it is read again.
        headers = headerOf(d);
        // The purchases are lowered by the credits less OTCRDCT, the mirror of a receipt, where
        // the goods stand on the debit side. The sign Remove makes the amount count against the
        // supplier's purchases.
        SupplierReturns::UpdateSupplierStatistics(
            ts->connection(), *headers, PostingSign::Remove,
            headers->fieldByName(QStringLiteral("SUCRDCT"))->asFloat() -
                headers->fieldByName(QStringLiteral("OTCRDCT"))->asFloat(),
            context);
        // The payable the goods back are worth, against one of the
        // supplier's open documents.
        const double balance = -ReceiptAccounting::VoucherBalance(ts->connection(), {d.source, d.prefix, d.number}, 2);
        std::vector<OpenDocument> open;
        for (const OpenDocument& o : openDocuments(false, month))
            if (o.party == supplier)
                open.push_back(o);
        // With no open document to charge, or nothing to charge, the return stays as it is,
        // without a line for the supplier.
        if (balance <= 0 || open.empty())
            return;
        VoucherLine line;
        line.source = d.source;
        line.prefix = d.prefix;
        line.number = d.number;
        line.date = d.date;
        line.voucherDate = d.date;
        line.account = kSuppliers;
        line.debit = balance;
        line.party = supplier;
        // The reference is that of an existing document, so the debit lowers that one and doesn't
        // open a new one. Nothing limits the debit to the document's balance, which may therefore
        // pass to the other side.
        line.description = open[size_t(pick(int(open.size())))].reference;
        line.thirdParty = supplierNit(supplier);
        headers = headerOf(d);
        // The origin is given because this function also serves the receipts; with it the line is
        // stored as part of a return.
        ReceiptAccounting::SaveConceptLine(posting, *headers, line, {order, 0}, context, QStringLiteral("12000000"),
                                           QString(kReturnToSupplierOrigin));
    }

    // --- Sales ------------------------------------------------------------------------
    static ParametrosFact invoicingParameters()
    {
        // Cash sales are switched on with an account of their own. An invoice with TIPOLIN 01 is a
        // cash sale and one with 02 a credit sale that leaves an open document; the year makes
        // both.
        ParametrosFact p;
        p.VatAccount = kGeneralVat;
        p.CashSales = true;
        p.CashAccount = kCash;
        return p;
    }
    static QString customerNit(const QString& customer)
    {
        return customer == QLatin1String("C1") ? QStringLiteral("900001") : QStringLiteral("900002");
    }
    // The item's unit cost in the warehouse at the month's end, as the
    // invoice line proposes it.
    double unitCostOf(const QString& item, const QString& warehouse, int month)
    {
        StockDocument stock(&ts->connection());
        const PostingContext context = contextFor(month);
        const StockItem found = stock.FindItem(item);
        // An item costed by account has one average over both warehouses, so its cost comes from
        // the account's stock and not from the warehouse's. 3 units worth 100 give 33.33, and with
        // no units the cost is zero.
        const StockDocument::StockRow row = found.globalCost
                                                ? stock.AccountStock(found.globalAccount, item, context)
                                                : stock.WarehouseStock(item, warehouse, context);
        return row.units > 0 ? RoundToDecimals(row.value / row.units, 2) : 0.0;
    }

    // What the user answers when a journal line's account asks for a cost
    // centre.
    DimensionPicker centrePicker()
    {
        // Stands in for the dialog. It draws 001 or 002 when a cost centre is asked for and
        // answers nothing for other dimensions. The draw happens at each request, so the number of
        // lines that ask changes the rest of the year.
        return [this](const DimensionRequest& request) {
            return request.kind == DimensionRequest::CostCentre ? QStringLiteral("00%1").arg(1 + pick(2)) : QString();
        };
    }

    // A customer order typed in the orders window: its header and lines,
    // each with the units the warehouse then expects.
    void customerOrder(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        // Draws a new line on each call. The first makes the order together with its header, and
        // up to two more follow, so an order has one to three lines.
        auto lineOf = [&] {
            CustomerOrder::LineInput l;
            l.item = anyItem();
            l.warehouse = anyWarehouse();
            l.quantity = 1 + pick(8);
            l.unitPrice = amount(100, 900);
            l.discountPercent = pick(3) == 0 ? 5.0 : 0.0;
            l.vatPercent = 19;
            return l;
        };
        // One unit around header and lines, so a refusal of any of them leaves no order at all.
        data::UnitOfWork::run(*ts->store(), [&] {
            const QString order = CustomerOrder::CreateOrder(ts->connection(),
                                                             {{QStringLiteral("CDGOCLI"), customer},
                                                              {QStringLiteral("FECHPDC"), date},
                                                              {QStringLiteral("FLLEPDC"), date.addDays(5)},
                                                              {QStringLiteral("CDGORPV"), QStringLiteral("V1")},
                                                              {QStringLiteral("ZONAPDC"), QStringLiteral("01")}},
                                                             QString(), 1, lineOf(), context);
            for (int i = 0, n = pick(3); i < n; ++i)
                CustomerOrder::SaveNewLine(ts->connection(), order, lineOf(), context);
        });
    }

    // An inventory invoice of a customer, billing one of its pending orders
    // or lines typed freely, posted; now and then deleted or annulled again
    // in its month.
    void inventoryInvoice(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        InventoryInvoice invoice(&ts->connection());
        invoice.params = invoicingParameters();
        // CBTEFAC is a mere placeholder when the document is begun: the code below always asks
        // invoice.number() for the number in use. About one invoice in four is a cash sale, the
        // rest are on credit.
        QVariantMap header{{"FNTEFAC", "FV"},          {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                           {"CDGOCLI", customer},      {"FECHFAC", date},      {"VCTOMFC", date.addDays(30)},
                           {"CDGORPV", "V1"},          {"ZONAFAC", "01"},      {"CDGOLIN", "01"},
                           {"TIPOLIN", pick(4) == 0 ? "01" : "02"}};
        // A pending order of the customer, billed in part.
        QSqlQuery pending = ts->store()->execute(
            QStringLiteral("SELECT NUMEPDC, CDGOINV, SEQUPDC, CAPDPDC - CADSPDC, BODSPDC, VUNIPDC, PODSPDC FROM "
                           "TBLPDCIT WHERE CDGOCLI = ? AND CAPDPDC > CADSPDC AND (ULUSPDC IS NULL OR ULUSPDC <> "
                           "'CONSIGNADO') ORDER BY NUMEPDC, CDGOINV, SEQUPDC"),
            {customer});
        std::vector<QVariantMap> lines;
        QString order;
        while (pending.next()) {
            // At each row there is an even chance to settle on its order; from then on rows of
            // other orders are passed over. The choice may fall on a middle line, so the earlier
            // lines of that order are not billed.
            if (order.isEmpty() && chance(0.5))
                order = pending.value(0).toString().trimmed();
            if (pending.value(0).toString().trimmed() != order)
                continue;
            const QString item = pending.value(1).toString().trimmed();
            const QString warehouse = pending.value(4).toString().trimmed();
            // Bills no more than is both pending and in the warehouse. With 8 pending and 5 on
            // hand, either 5 or 2 units are billed, the half being rounded down but never below
            // one.
            const double units = std::min(pending.value(3).toDouble(), onHand(item, warehouse, month).first);
            if (units < 1)
                continue;
            lines.push_back({{"CDGOINV", item},
                             {"DESCFAC", "ARTICULO"},
                             {"CANSFAC", std::max(1.0, std::floor(units * (chance(0.5) ? 1 : 0.5)))},
                             {"VUVTFAC", pending.value(5).toDouble()},
                             {"PIVAFAC", 19.0},
                             {"CDGOIVA", "01"},
                             {"PDESFAC", pending.value(6).toDouble()},
                             {"COSTFAC", unitCostOf(item, warehouse, month)},
                             {"BODEFAC", warehouse},
                             {"GRAVAME", "G"},
                             {"SEQUFAC", pending.value(2).toString().trimmed()}});
        }
        if (!order.isEmpty())
            header.insert(QStringLiteral("PEDIPDC"), order);
        // Without lines from an order, one or two are typed freely. Three such invoices in ten
        // have the rules make an order for them, numbered in series 1.
        if (lines.empty()) {
            for (int i = 0, n = 1 + pick(2); i < n; ++i) {
                const QString item = anyItem();
                const QString warehouse = anyWarehouse();
                const double units = onHand(item, warehouse, month).first;
                if (units < 1)
                    continue;
                // Quantity up to six units and price are drawn apart from the cost, which is the
                // current average. Two lines may name the same item and warehouse, and each looks
                // at the stock before either has left.
                lines.push_back({{"CDGOINV", item},
                                 {"DESCFAC", "ARTICULO"},
                                 {"CANSFAC", double(1 + pick(int(std::min(units, 6.0))))},
                                 {"VUVTFAC", amount(200, 1500)},
                                 {"PIVAFAC", 19.0},
                                 {"CDGOIVA", "01"},
                                 {"PDESFAC", pick(3) == 0 ? 10.0 : 0.0},
                                 {"COSTFAC", unitCostOf(item, warehouse, month)},
                                 {"BODEFAC", warehouse},
                                 {"GRAVAME", "G"}});
            }
            invoice.autoOrder = chance(0.3);
            invoice.ordersSeries = 1;
        }
        if (lines.empty())
            return;
        invoice.NewDocument(header);
        for (const QVariantMap& l : lines) {
            // A refused line is noted and the next one tried, so an invoice may end up with fewer
            // lines than were typed.
            const SalesOutcome saved = invoice.SaveInvoiceLine(l, context);
            if (!saved)
                refused << QStringLiteral("linea de factura: ") + saved.messages.join(QLatin1Char('|'));
        }
        // A blank number means that no line was saved, and then there is no invoice to post.
        if (invoice.number().trimmed().isEmpty())
            return;
        const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
        // Saving and posting are separate steps, so a refused posting leaves an invoice with lines
        // but without its voucher. It is deleted here to keep half-finished invoices out of the
        // comparison.
        if (!posted) {
            refused << QStringLiteral("factura: ") + posted.messages.join(QLatin1Char('|'));
            invoice.Delete(context);
            return;
        }
        // Taken after posting, when the number is final. The kind is not one that
        // deleteVoucherLine() picks, so an invoice's lines are never taken out behind the sales
        // rules.
        Document d{QStringLiteral("factura"), invoice.source(), invoice.prefix(), invoice.number(), date, customer};
        documents.push_back(d);
        QSet<QString> itemsAndWarehouses;
        for (const QVariantMap& l : lines)
            itemsAndWarehouses.insert(l.value(QStringLiteral("CDGOINV")).toString() + QLatin1Char('|') +
                                      l.value(QStringLiteral("BODEFAC")).toString());
        if (!kUndoInvoicesRepeatingAnItem && itemsAndWarehouses.size() < int(lines.size()))
            return;
        // The second draw is made only if the first fails, so 15 percent are annulled and 10
        // percent of the rest, 8.5 percent in all, are deleted.
        if (chance(0.15))
            invoice.Annul(context);
        else if (chance(0.1))
            invoice.Delete(context);
    }

    // A sales return of part of an invoice of this month or an earlier one,
    // posted.
    void salesReturn(int month)
    {
        const PostingContext context = contextFor(month);
        // A line qualifies while it has units not yet returned, its invoice is dated no later than
        // the month's end, is not annulled and has a voucher in TBLKONDC, the sign that it was
        // posted. Null marks and null returned units are allowed for, as a comparison with null
        // would drop the row.
        QSqlQuery sold = ts->store()->execute(
            QStringLiteral("SELECT i.FNTEFAC, i.PREFFAC, i.CBTEFAC, h.CDGOCLI, h.PEDIPDC, i.CDGOINV, i.SEQUFAC, "
                           "i.CANSFAC - COALESCE(i.BACKFAC, 0), h.TIPOLIN FROM TBLFACIT i JOIN TBLFACCB h ON h.FNTEFAC = "
                           "i.FNTEFAC AND h.PREFFAC = i.PREFFAC AND h.CBTEFAC = i.CBTEFAC WHERE h.FECHFAC <= ? AND "
                           "i.CANSFAC > COALESCE(i.BACKFAC, 0) AND (h.DETFAC IS NULL OR h.DETFAC <> ?) AND EXISTS "
                           "(SELECT 1 FROM TBLKONDC k WHERE k.FNTEDCT = h.FNTEFAC AND k.PREFDCT = h.PREFFAC AND "
                           "k.CBTEDCT = h.CBTEFAC) ORDER BY i.FNTEFAC, i.PREFFAC, i.CBTEFAC"),
            {QDate(kYear, month, 1).addMonths(1).addDays(-1), kAnnulledMark});
        struct Sold
        {
            // Holds copies of what the return needs. The item's sequence is kept so that, when an
            // invoice repeats an item, the return goes against the right line.
            InvoiceKey invoice;
            QString customer, order, item, sequence;
            double units;
        };
        std::vector<Sold> lines;
        while (sold.next()) {
            if (!kReturnsOfCreditInvoices && sold.value(8).toString().trimmed() != QLatin1String("01"))
                continue;
            lines.push_back({{sold.value(0).toString(), sold.value(1).toString(), sold.value(2).toString()},
                             sold.value(3).toString().trimmed(),
                             sold.value(4).toString().trimmed(),
                             sold.value(5).toString().trimmed(),
                             sold.value(6).toString().trimmed(),
                             sold.value(7).toDouble()});
        }
        if (lines.empty())
            return;
        const Sold& s = lines[size_t(pick(int(lines.size())))];
        SalesReturnDocument r(&ts->connection());
        r.params = invoicingParameters();
        // Names the invoice and its order, so that the return can be checked against what was
        // sold. CBNTE is a starting value, like the invoices' own.
        r.NewReturn({{"FUENTE", "DV"},
                     {"PREFIJO", ""},
                     {"CBNTE", "1"},
                     {"FECHA", dayIn(month)},
                     {"CDGOCLI", s.customer},
                     {"FACTURA", s.invoice.text()},
                     {"PEDIDO", s.order},
                     {"CDGORPV", "V1"},
                     {"ZONA", "01"}});
        // Returns one unit or more, up to all that are left on the line. Price and cost are not
        // given: the line names the item and sequence, and the rules take the rest from the
        // invoice.
        const SalesOutcome saved = r.SaveLine(
            {{"CDGOINV", s.item}, {"CANTIDAD", double(1 + pick(int(s.units)))}, {"SEQUDEV", s.sequence}}, context);
        if (!saved) {
            refused << QStringLiteral("devolucion: ") + saved.messages.join(QLatin1Char('|'));
            return;
        }
        // As with the invoices, a posting that is refused leaves a saved document behind, so it is
        // deleted. A refusal of the line itself, above, needs nothing more.
        const SalesOutcome posted = r.PostReturn(context, centrePicker());
        if (!posted) {
            refused << QStringLiteral("devolucion: ") + posted.messages.join(QLatin1Char('|'));
            r.Delete(context);
        }
    }

    // A remission of the goods of one of the customer's pending orders, or
    // of goods typed freely that make an order of their own; posted, and
    // now and then deleted again in its month.
    void remission(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        QSqlQuery pending = ts->store()->execute(
            QStringLiteral("SELECT NUMEPDC, CDGOINV, SEQUPDC, CAPDPDC - CADSPDC, BODSPDC, VUNIPDC FROM TBLPDCIT WHERE "
                           "CDGOCLI = ? AND CAPDPDC > CADSPDC AND (ULUSPDC IS NULL OR ULUSPDC <> 'CONSIGNADO') ORDER "
                           "BY NUMEPDC, CDGOINV, SEQUPDC"),
            {customer});
        QString order;
        std::vector<QVariantMap> lines;
        while (pending.next()) {
            // Settles on an order in the same way as the invoices do: an even chance at each row,
            // then just the lines of that order from there on.
            if (order.isEmpty() && chance(0.5))
                order = pending.value(0).toString().trimmed();
            if (pending.value(0).toString().trimmed() != order)
                continue;
            const QString item = pending.value(1).toString().trimmed();
            const QString warehouse = pending.value(4).toString().trimmed();
            const double units = std::min(pending.value(3).toDouble(), onHand(item, warehouse, month).first);
            if (units >= 1)
                lines.push_back({{"CDGOINV", item},    {"BODEREM", warehouse},     {"CANSREM", std::floor(units)},
                                 {"VUVTREM", pending.value(5).toDouble()}, {"PIVAREM", 19.0},
                                 {"PDESREM", 0.0},      {"CDGOIVA", "01"},          {"SEQUREM", pending.value(2).toString().trimmed()}});
        }
        if (lines.empty()) {
            // The order chosen may have had no goods in stock. Its number is cleared, so the goods
            // typed freely don't get charged to it and an order of their own is made.
            order.clear();
            const QString item = anyItem();
            const QString warehouse = anyWarehouse();
            const double units = onHand(item, warehouse, month).first;
            if (units < 1)
                return;
            lines.push_back({{"CDGOINV", item},      {"BODEREM", warehouse}, {"CANSREM", double(1 + pick(int(std::min(units, 5.0))))},
                             {"VUVTREM", amount(200, 900)}, {"PIVAREM", 19.0}, {"PDESREM", 0.0},
                             {"CDGOIVA", "01"}});
        }
        RemissionDocument r(&ts->connection());
        r.params = invoicingParameters();
        r.ordersSeries = 1;
        // Decides where the order comes from: an empty number means that the rules create one in
        // series 1 while saving. It is read again at the end, where a remission that made its own
        // order may be treated apart.
        r.autoOrder = order.isEmpty();
        r.NewRemission({{"FUENTE", "RM"},  {"PREFIJO", ""},     {"CBNTE", "1"},      {"CDGOCLI", customer},
                        {"PEDIPDC", order}, {"FECHA", dayIn(month)}, {"CDGORPV", "V1"}, {"ZONA", "01"},
                        {"DELIVERY", "1"},  {"DISPATCH", "0"},  {"FREIGHT", "0"},    {"INSURANCE", "0"}});
        for (const QVariantMap& l : lines) {
            const SalesOutcome saved = r.SaveLine(l, context);
            if (!saved)
                refused << QStringLiteral("linea de remision: ") + saved.messages.join(QLatin1Char('|'));
        }
        if (r.number().trimmed().isEmpty())
            return;
        // The goods leave when the remission is posted, not when its lines are saved, so a refusal
        // here means deleting the saved lines.
        const SalesOutcome posted = r.PostRemission(context);
        if (!posted) {
            refused << QStringLiteral("remision: ") + posted.messages.join(QLatin1Char('|'));
            r.Delete(context);
            return;
        }
        if (chance(0.1) && (kDeletePostedOwnOrderRemissions || !r.autoOrder))
            r.Delete(context);
    }

    // An invoice of a customer's remission, billed whole and posted.
    void remissionInvoice(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        // Lists what the customer was sent and not yet billed, up to the invoice's date. The first
        // line picks the remission, and its header values then replace the general ones with the
        // same names.
        const QList<RemissionInvoiceRules::PendingRemissionLine> pending =
            RemissionInvoiceRules::PendingRemissionLines(ts->connection(), customer, date);
        if (pending.isEmpty())
            return;
        RemissionInvoice invoice(&ts->connection());
        invoice.params = invoicingParameters();
        QVariantMap header{{"FNTEFAC", "FV"},     {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                           {"CDGOCLI", customer}, {"FECHFAC", date},      {"VCTOMFC", date.addDays(30)},
                           {"CDGORPV", "V1"},     {"ZONAFAC", "01"},      {"CDGOLIN", "01"},
                           {"TIPOLIN", "02"}};
        const QVariantMap fromRemission = RemissionInvoiceRules::HeaderValuesOf(pending.first());
        for (auto it = fromRemission.cbegin(); it != fromRemission.cend(); ++it)
            header[it.key()] = it.value();
        invoice.NewDocument(header);
        // Copies the lines of the whole remission in one step. With a failure or no number there
        // is nothing to post; the reason is kept for the report.
        const SalesOutcome billed = invoice.BillWholeRemission(context);
        if (!billed || invoice.number().trimmed().isEmpty()) {
            refused << QStringLiteral("factura de remisiones: ") + billed.messages.join(QLatin1Char('|'));
            return;
        }
        // The goods already left with the remission, so this posting differs from that of an
        // ordinary invoice. If it is refused the invoice is deleted, and the remission can be
        // billed again by a later draw.
        const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
        if (!posted) {
            refused << QStringLiteral("factura de remisiones: ") + posted.messages.join(QLatin1Char('|'));
            invoice.Delete(context);
        }
    }

    // A service invoice of a concept on the income account, posted; now and
    // then annulled.
    void serviceInvoice(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QDate date = dayIn(month);
        ServiceInvoiceDocument invoice(&ts->connection());
        invoice.params = invoicingParameters();
        invoice.NewDocument({{"FNTEFAC", "FS"},     {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                             {"CDGOCLI", customer}, {"FECHFAC", date},      {"VCTOMFC", date.addDays(30)},
                             {"CDGORPV", "V1"},     {"ZONAFAC", "01"},      {"CDGOLIN", "01"},
                             {"TIPOLIN", "02"}});
        const double quantity = 1 + pick(3);
        const double unit = amount(500, 5000);
        // The figures are worked out here and handed over with the line, as the window does, so
        // they must come from the same function and the same inputs: 2 hours at 1000 without
        // discount and with VAT at 19 percent bear VAT of 380.
        const ServiceInvoice::LineFigures f = ServiceInvoice::FiguresOf(quantity, unit, 0, 19, 2);
        // A service has no stock item: CDGOINV holds the account to be credited. That account
        // takes a cost centre, so posting asks the picker for one.
        const SalesOutcome saved = invoice.SaveLine({{"CDGOINV", kIncome},    {"DESCFAC", "ASESORIA"},
                                                     {"CANSFAC", quantity},   {"VUVTFAC", unit},
                                                     {"PDESFAC", 0.0},        {"PIVAFAC", 19.0},
                                                     {"CDGOIVA", "01"},       {"GRAVAME", "G"},
                                                     {"VTVTFAC", f.subtotal}, {"VTDSFAC", f.discount},
                                                     {"VTIVFAC", f.vat}},
                                                    context);
        if (!saved) {
            refused << QStringLiteral("factura de servicios: ") + saved.messages.join(QLatin1Char('|'));
            return;
        }
        const SalesOutcome posted = invoice.PostDocument(ServiceInvoice::PostingSwitches(QStringLiteral("01"), invoice.params),
                                                         context, centrePicker());
        if (!posted) {
            refused << QStringLiteral("factura de servicios: ") + posted.messages.join(QLatin1Char('|'));
            invoice.Delete(context);
            return;
        }
        if (chance(0.15))
            invoice.Annul(context);
    }

    // A batch run of the format for both customers; now and then the whole
    // run taken back, deleting or annulling its invoices.
    void batchRun(int month)
    {
        // The run bills both customers of the format at once and numbers its invoices itself. Each
        // invoice takes one unit of L1 from warehouse 01, so a run late in the year can fail for
        // lack of stock.
        BatchInvoicing::Settings settings;
        settings.connection = &ts->connection();
        settings.format = QStringLiteral("LOT");
        settings.date = dayIn(month);
        settings.params = invoicingParameters();
        settings.context = contextFor(month);
        settings.machineCode = QStringLiteral("M1");
        settings.ordersSeries = 1;
        settings.picker = centrePicker();
        const BatchInvoicing::RunResult run = BatchInvoicing::RunBatchInvoicing(settings);
        // A failed run reports its reason in the outcome and doesn't throw, so it is noted here by
        // hand.
        if (!run.outcome.done) {
            refused << QStringLiteral("facturacion por lotes: ") + run.outcome.message;
            return;
        }
        if (!chance(0.4))
            return;
        BatchInvoicing::TakeBack back;
        back.connection = &ts->connection();
        back.context = settings.context;
        back.params = settings.params;
        // Answers yes to the question asked before a run is taken back. A dialog would be recorded
        // and make postYear() fail at its end.
        back.confirm = [](const QString&) { return true; };
        // Two runs in ten are deleted whole and two in ten annulled. Both ways go by the run's
        // number, so they reach the invoices of this run and no others.
        const BatchInvoicing::Outcome taken = chance(0.5) ? BatchInvoicing::UndoBatchRun(back, run.runNumber)
                                                          : BatchInvoicing::AnnulBatchRun(back, run.runNumber);
        if (!taken.done)
            refused << QStringLiteral("lote deshecho: ") + taken.message;
    }

    // --- Consignment ------------------------------------------------------------------
    // Goods issued to a customer on consignment: its own order, then each
    // issued item out of the warehouse into the stock the customer holds.
    void consignmentIssue(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const Document d = newHeader(QStringLiteral("consignacion"), QStringLiteral("CS"), dayIn(month), customer);
        QString order;
        // The order is made in a unit of its own, before any line. It stays even if each line
        // below finds its warehouse empty.
        data::UnitOfWork::run(*ts->store(), [&] {
            auto counters = ts->openTable(QStringLiteral("TBLFTEHI"));
            order = Consignment::CreateOrderHeader(ts->connection(), *counters,
                                                   {d.source, d.prefix, d.number, d.date, customer}, 1, context);
        });
        StockDocument stock(&ts->connection());
        Consignment::ConsignmentIssue issue(stock);
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            Consignment::IssueLine l;
            l.source = d.source;
            l.prefix = d.prefix;
            l.number = d.number;
            l.date = d.date;
            l.customer = customer;
            l.order = order;
            l.item = anyItem();
            l.warehouse = anyWarehouse();
            const double units = onHand(l.item, l.warehouse, month).first;
            // A line without stock is passed over and the next one tried. The header and the order
            // are there already, so an issue may end with one line or none.
            if (units < 1)
                continue;
            // Up to four units, so that a customer seldom empties the warehouse. They leave the
            // company's own stock and go on being its property, held in TBLINVMC until they are
            // returned or billed.
            l.quantity = 1 + pick(int(std::min(units, 4.0)));
            l.unitPrice = amount(200, 900);
            l.vatPercent = 19;
            l.timeKey = QStringLiteral("12000000");
            auto headers = headerOf(d);
            issue.SaveIssueLine(*headers, l, context);
        }
    }
    // Part of what a customer holds on consignment given back.
    void consignmentReturn(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        // Each entry is one issued line with the units the customer still holds, after earlier
        // returns and invoices. The return names this line, so the units go back to the warehouse
        // and order they came from.
        const QList<Consignment::OpenLine> open = Consignment::OpenLinesOf(ts->connection(), customer);
        if (open.isEmpty())
            return;
        const Consignment::OpenLine& line = open[pick(int(open.size()))];
        if (line.units < 1)
            return;
        const Document d = newHeader(QStringLiteral("consignacion"), QStringLiteral("DC"), dayIn(month), customer);
        StockDocument stock(&ts->connection());
        Consignment::ConsignmentReturn returns(stock);
        auto headers = headerOf(d);
        returns.SaveReturn(*headers, {line, double(1 + pick(int(line.units)))}, QStringLiteral("12000000"), context);
    }
    // An invoice of part of what a customer holds on consignment, from one
    // issue; now and then annulled or deleted.
    void consignmentInvoice(int month)
    {
        const PostingContext context = contextFor(month);
        const QString customer = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        const QList<ConsignmentInvoiceRules::PendingConsignmentLine> pending =
            ConsignmentInvoiceRules::PendingConsignmentLines(ts->connection(), customer);
        if (pending.isEmpty())
            return;
        // The line picked decides which issue is billed. The loop below goes through the whole
        // list again and takes the lines with the same exit and order, since one invoice bills one
        // issue.
        const ConsignmentInvoiceRules::PendingConsignmentLine& first = pending[pick(int(pending.size()))];
        const QDate date = dayIn(month);
        ConsignmentInvoice invoice(&ts->connection());
        invoice.params = invoicingParameters();
        QVariantMap header{{"FNTEFAC", "FV"},     {"PREFFAC", mm(month)}, {"CBTEFAC", "1"},
                           {"CDGOCLI", customer}, {"FECHFAC", date},      {"VCTOMFC", date.addDays(30)},
                           {"CDGORPV", "V1"},     {"ZONAFAC", "01"},      {"CDGOLIN", "01"},
                           {"TIPOLIN", "02"}};
        // Inserting a map replaces values that are already there, so the chosen issue's header
        // values win over the general ones.
        header.insert(ConsignmentInvoiceRules::HeaderValuesOf(first));
        invoice.NewDocument(header);
        for (const ConsignmentInvoiceRules::PendingConsignmentLine& l : pending) {
            if (l.exit != first.exit || l.order != first.order || l.pending < 1)
                continue;
            QVariantMap values = ConsignmentInvoiceRules::LineValuesOf(l, context.valueDecimals);
            // The values prepared for the line are kept except for the quantity, which is drawn
            // from one up to what is pending. What is left stays with the customer for a later
            // invoice or return.
            values[QStringLiteral("CANSFAC")] = double(1 + pick(int(l.pending)));
            const SalesOutcome saved = invoice.SaveInvoiceLine(values, context);
            if (!saved)
                refused << QStringLiteral("linea de factura de consignacion: ") + saved.messages.join(QLatin1Char('|'));
        }
        if (invoice.number().trimmed().isEmpty())
            return;
        const SalesOutcome posted = invoice.PostInvoice(context, centrePicker());
        // Deleting gives the units back to what the customer holds, so a refused invoice doesn't
        // use up any of the consignment.
        if (!posted) {
            refused << QStringLiteral("factura de consignacion: ") + posted.messages.join(QLatin1Char('|'));
            invoice.Delete(context);
            return;
        }
        documents.push_back({QStringLiteral("factura de consignacion"), invoice.source(), invoice.prefix(),
                             invoice.number(), date, customer});
        if (chance(0.15))
            invoice.Annul(context);
        else if (chance(0.1))
            invoice.Delete(context);
    }
    // Goods a supplier leaves on consignment, each line on the document's
    // own purchase order.
    void consignmentReceipt(int month)
    {
        const PostingContext context = contextFor(month);
        const QString supplier = pick(2) ? QStringLiteral("S1") : QStringLiteral("S2");
        const Document d = newHeader(QStringLiteral("consignacion recibida"), QStringLiteral("RP"), dayIn(month), supplier);
        StockDocument stock(&ts->connection());
        // Goods received on consignment belong to the supplier. The stock rules are pointed at the
        // tables for such goods before the first line, or they would be added to the company's own
        // stock and change its average cost. The return below has to make the same switch.
        stock.setStockTables(ReceivedConsignmentTables());
        // The receipt lives outside the loop and keeps the series for the purchase order. The
        // lines of one document share that order.
        SupplierConsignment::ConsignmentReceipt receipt(stock, 1);
        auto counters = ts->openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES"));
        for (int i = 0, n = 1 + pick(2); i < n; ++i) {
            SupplierConsignment::ReceiptLine l;
            l.source = d.source;
            l.prefix = d.prefix;
            l.number = d.number;
            l.date = d.date;
            l.supplier = supplier;
            l.item = anyItem();
            l.warehouse = anyWarehouse();
            l.quantity = 1 + pick(10);
            l.value = amount(100, 3000);
            l.timeKey = QStringLiteral("12000000");
            auto headers = headerOf(d);
            receipt.SaveReceiptLine(*headers, *counters, l, kOffset, context);
        }
    }
    // Part of the goods a supplier left on consignment sent back.
    void consignmentReceiptReturn(int month)
    {
        const PostingContext context = contextFor(month);
        const QString supplier = pick(2) ? QStringLiteral("S1") : QStringLiteral("S2");
        // Each entry is a line the supplier left, with the units not yet sent back, so goods are
        // returned against the receipt they came with.
        const QList<Consignment::OpenLine> open = SupplierConsignment::ReceivedLinesOf(ts->connection(), supplier);
        if (open.isEmpty())
            return;
        const Consignment::OpenLine& line = open[pick(int(open.size()))];
        if (line.units < 1)
            return;
        const Document d = newHeader(QStringLiteral("consignacion recibida"), QStringLiteral("DR"), dayIn(month), supplier);
        StockDocument stock(&ts->connection());
        // The same tables the receipt wrote to; with the default ones the units would leave the
        // company's own stock.
        stock.setStockTables(ReceivedConsignmentTables());
        SupplierConsignment::ConsignmentReceiptReturn returns(stock);
        auto headers = headerOf(d);
        returns.SaveReturn(*headers, {line, double(1 + pick(int(line.units)))}, kOffset, QStringLiteral("12000000"),
                           context);
    }

    // A transformation: components of one item leave, another item comes in
    // at their value; now and then a line taken back.
    void transformation(int month)
    {
        const PostingContext context = contextFor(month);
        const QString warehouse = anyWarehouse();
        const QString component = anyItem();
        const double units = onHand(component, warehouse, month).first;
        if (units < 1)
            return;
        Transformation t(&ts->connection());
        TransformationHeader header{QStringLiteral("TF"), mm(month), QStringLiteral("1"), dayIn(month),
                                    QStringLiteral("TRANSFORMACION"), warehouse};
        auto headers = ts->openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        auto counters = ts->openTable(QStringLiteral("TBLFTEHI"), QStringLiteral("FTEMES"));
        t.InsertHeader(*headers, *counters, header, QStringLiteral("1"), context);
        // Built after InsertHeader(), which has the counters at hand to number the document, so
        // that the lines below are saved under the number the header really has.
        const Document d{QStringLiteral("transformacion"), header.source, header.prefix, header.number, header.date};
        documents.push_back(d);
        const double out = 1 + pick(int(std::min(units, 4.0)));
        // The component's value is asked for while its units are still in stock. The account comes
        // with it, since an item costed by account leaves from another one than stockAccount()
        // might give.
        const Transformation::ComponentValue value = t.ValueComponent(component, warehouse, out, context);
        StockLine consumed = stockLineOf(d, component, warehouse, false, out, value.value, kTransformationOrigin);
        consumed.account = value.account;
        headers = headerOf(d);
        t.SaveLine(*headers, consumed, context);
        // The item made must differ from the component, or it would go out and come in again
        // within one document. A match is replaced by G1 when the component is L1 and by L1
        // otherwise.
        QString produced = anyItem();
        if (produced == component)
            produced = component == QLatin1String("L1") ? QStringLiteral("G1") : QStringLiteral("L1");
        // Comes in at exactly the value that went out, so the voucher balances whatever the two
        // quantities are: 4 units worth 100 that make 2 give the new ones a cost of 50 each.
        StockLine made = stockLineOf(d, produced, warehouse, true, 1 + pick(5), value.value, kTransformationOrigin);
        made.account = t.ValueProduced(produced, warehouse, made.quantityIn, context).account;
        headers = headerOf(d);
        t.SaveLine(*headers, made, context);
        // Takes back the line that came in and leaves the component consumed, so the year also
        // holds transformations that were undone in part.
        if (chance(0.2)) {
            headers = headerOf(d);
            t.DeleteLine(*headers, made, context);
        }
    }

    // --- Reading the tables back -----------------------------------------------------
    Snapshot snapshot()
    {
        // Reads each compared table whole through its view and turns cells into text, so two
        // snapshots compare as plain strings. Column names are kept in upper case, and the row's
        // place in the table plays no part because rows are filed by key.
        Snapshot out;
        const auto store = ts->store();
        for (const ComparedTable& t : comparedTables()) {
            const auto schema = store->schema(QString::fromLatin1(t.table));
            TableRows& rows = out[QString::fromLatin1(t.table)];
            QSqlQuery q = store->execute(QStringLiteral("SELECT * FROM ") + schema->view);
            const QSqlRecord record = q.record();
            while (q.next()) {
                std::map<QString, QString> row;
                // The key is made of trimmed values, so padding doesn't make two keys out of one.
                // A customer's history row reads, for example, 130505|C1.
                QStringList key;
                for (const QString& k : t.key)
                    key << q.value(record.indexOf(k)).toString().trimmed();
                for (const data::FieldDef& f : schema->def.fields) {
                    const QString name = f.name.toUpper();
                    if (stampColumn(name))
                        continue;
                    const QVariant v = q.value(record.indexOf(f.name));
                    const bool number = f.type == data::FieldType::Double || f.type == data::FieldType::Numeric ||
                                        f.type == data::FieldType::Integer || f.type == data::FieldType::Short;
                    QString text;
                    // A number never written counts as zero and a text never written as empty, so
                    // a row made by an insert and one filled in later compare equal. Four decimals
                    // hide binary remainders: 0.1 plus 0.2 reads 0.3000.
                    if (v.isNull())
                        text = number ? QStringLiteral("0.0000") : QString();
                    else if (number)
                        text = QString::number(std::round(v.toDouble() * 10000) / 10000, 'f', 4);
                    else if (f.type == data::FieldType::Date)
                        text = v.toDate().toString(Qt::ISODate);
                    else
                        text = v.toString().trimmed();
                    // A tiny negative remainder rounds to minus zero, which prints with its sign
                    // and would differ from 0.0000 as text.
                    if (text == QLatin1String("-0.0000"))
                        text = QStringLiteral("0.0000");
                    row[name] = text;
                }
                const QString k = key.join(QLatin1Char('|'));
                // A repeated key would let one row hide the other, so it fails the test and is not
                // passed over in silence.
                EXPECT_EQ(rows.count(k), 0u) << t.table << " repeats " << k.toStdString();
                rows[k] = row;
            }
        }
        return out;
    }

    // Whether a history row holds nothing but zeros (a row a posting made
    // and a reversal brought back to nothing, which no figure can tell from
    // a row never made).
    static bool emptyHistoryRow(const QString& table, const std::map<QString, QString>& row)
    {
        static const QStringList histories{"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                           "TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC"};
        if (!histories.contains(table))
            return false;
        for (const auto& [column, value] : row) {
            bool number = false;
            const double v = value.toDouble(&number);
            if (number && v != 0)
                return false;
        }
        return true;
    }

    // The differences of two snapshots, one text per cell; the closing
    // balances checked against their rule on the second.
    QStringList differences(const Snapshot& live, const Snapshot& rebuilt)
    {
        QStringList out;
        for (const auto& [table, rows] : live) {
            // Both snapshots must hold the same tables, as at() throws otherwise; snapshot() makes
            // an entry even for an empty table, so two of its results always fit.
            const TableRows& other = rebuilt.at(table);
            for (const auto& [key, row] : rows) {
                // A row of the first snapshot that the second lacks is reported as "falta"; the
                // loop further down reports the reverse as "sobra". Rows found in both are
                // compared column by column.
                auto it = other.find(key);
                if (it == other.end()) {
                    if (!emptyHistoryRow(table, row))
                        out << table + QStringLiteral(" [") + key + QStringLiteral("] falta");
                    continue;
                }
                for (const auto& [column, value] : row) {
                    const QString& now = it->second.at(column);
                    if (closingBalanceColumn(table, column))
                        continue;
                    if (value != now)
                        out << table + QStringLiteral(" [") + key + QStringLiteral("] ") + column + QStringLiteral(": ") +
                                   value + QStringLiteral(" / ") + now;
                }
            }
            for (const auto& [key, row] : other) {
                if (!rows.count(key) && !emptyHistoryRow(table, row))
                    out << table + QStringLiteral(" [") + key + QStringLiteral("] sobra");
            }
            // The balance after the closing period follows the year-end
            // balance and the closing movements in every rebuilt row.
            for (const auto& [key, row] : other) {
                auto closing = [&](const char* balance, const char* column, const char* debit, const char* credit) {
                    // Tables differ in which of these columns they have, so a balance whose
                    // columns are missing is skipped and not treated as zero.
                    if (!row.count(QString::fromLatin1(column)) || !row.count(QString::fromLatin1(debit)))
                        return;
                    // A balance of 100 with closing debits of 30 and credits of 10 has to give
                    // 120. The tolerance below is half of the fourth decimal, the precision the
                    // texts were written with.
                    const double expected = row.at(QString::fromLatin1(balance)).toDouble() +
                                            row.at(QString::fromLatin1(debit)).toDouble() -
                                            row.at(QString::fromLatin1(credit)).toDouble();
                    if (std::abs(expected - row.at(QString::fromLatin1(column)).toDouble()) > 0.00005)
                        out << table + QStringLiteral(" [") + key + QStringLiteral("] ") + QString::fromLatin1(column) +
                                   QStringLiteral(" no sigue al saldo: ") + row.at(QString::fromLatin1(column));
                };
                if (!closingBalanceColumn(table, QStringLiteral("CLOSE")))
                    continue;
                // Stock histories keep a value and a number of units, each with its own closing
                // balance, so both are checked. The other histories have the one balance, SALDO.
                if (row.count(QStringLiteral("SALDOV"))) {
                    closing("SALDOV", "CLOSE", "MDBCLOSE", "MCRCLOSE");
                    closing("SALDOU", "CLOSEU", "MDBUCLOS", "MCRUCLOS");
                } else {
                    closing("SALDO", "CLOSE", "MDBCLOSE", "MCRCLOSE");
                }
            }
        }
        return out;
    }
    // Also false when a closing balance of the second snapshot breaks its rule, even if the two
    // are equal, so which snapshot goes second matters.
    bool sameSnapshots(const Snapshot& a, const Snapshot& b) { return differences(a, b).isEmpty(); }
    bool expectSame(const Snapshot& live, const Snapshot& rebuilt, const std::string& what)
    {
        const QStringList d = differences(live, rebuilt);
        if (d.isEmpty())
            return true;
        // Which tables and columns, then the first cells.
        std::map<QString, int> kinds;
        // Takes the month off the column's name, so MDB02 and MDB03 are counted together as MDB
        // and the summary shows which kind of figure went wrong before the long list of cells.
        static const QRegularExpression digits(QStringLiteral("\\d+$"));
        for (const QString& cell : d) {
            // Takes the text apart as differences() writes it: the table up to the first blank,
            // the column between the bracket and the colon. A change to that format has to be made
            // here too. For a missing row the word "falta" stands in the column's place.
            const QString table = cell.section(QLatin1Char(' '), 0, 0);
            QString column = cell.section(QLatin1String("] "), 1).section(QLatin1Char(':'), 0, 0);
            column.remove(digits);
            ++kinds[table + QLatin1Char(' ') + column];
        }
        QStringList summary;
        for (const auto& [k, n] : kinds)
            summary << k + QStringLiteral(" x") + QString::number(n);
        // Adds a failure without stopping the test, and the result tells the caller whether to go
        // on. Forty cells are listed unless ZAV_RECALC_ALL asks for the whole list.
        ADD_FAILURE() << what << ": " << d.size() << " celdas difieren (" << summary.join(", ").toStdString() << ")\n"
                      << d.mid(0, qEnvironmentVariableIsSet("ZAV_RECALC_ALL") ? d.size() : 40).join('\n').toStdString();
        return false;
    }

    // --- Damage ------------------------------------------------------------------------
    // What a past recalculation left (an open document's value doubled, an
    // order line's pending figures zeroed) and a few cells changed by hand:
    // movements and balances of the ledger, a stock row's exits and sales, a
    // voucher's totals. (A stock balance changed by hand is put right too,
    // and the average cost is then worked out again from that month, as a
    // sum of the month gives it: which is not what the live posting's cost
    // of each moment may have been, so that case has a test of its own.)
    virtual void damage(unsigned seed)
    {
        rng.seed(seed + 1);
        // The changes are written straight to the tables, so no rule brings the figures that
        // depend on them into line. The voucher lines in TBLKONTR are left alone: they are what
        // the right figures can be worked out from again.
        auto store = ts->store();
        store->executeUpdate(QStringLiteral("UPDATE TBLPRVFC SET VALOMFP = 2 * VALOMFP"));
        store->executeUpdate(QStringLiteral("UPDATE TBLCLIFC SET VALOMFC = VALOMFC + 1"));
        // Zeroes the balances along with single months, SANU04 and MDBU02, so a repair has to
        // rebuild the monthly columns and not just the closing figures.
        store->executeUpdate(QStringLiteral("UPDATE TBLOCPIT SET SALDOU = 0, SALDOV = 0, SANU04 = 0, MDBU02 = 0"));
        store->executeUpdate(QStringLiteral("UPDATE TBLPDCIT SET SALDOU = 0, SALDOV = 0"));
        // Moves one month's debits and another month's opening by different amounts, so that the
        // two errors can't cancel each other out.
        store->executeUpdate(QStringLiteral("UPDATE TBLKONHI SET MDB02 = MDB02 + 7, SAN03 = SAN03 - 3"));
        store->executeUpdate(QStringLiteral("UPDATE TBLCLIHI SET MCR03 = MCR03 + 5"));
        store->executeUpdate(QStringLiteral("UPDATE TBLINVHB SET MCRU03 = 0, VLRVEN02 = VLRVEN02 + 11"));
        // Affects each voucher, those of the sales and stock documents included, so the totals
        // have to be put right for all the ways a header is summed.
        store->executeUpdate(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0"));
    }

    // The global parameters as they were before the test, restored by TearDown().
    Parametros saved;
    // Takes the place of the program's message boxes and records their texts, which postYear()
    // requires to be none and TearDown() prints after a failure.
    ScriptedDialogs dialogs;
    // Fixes comma for decimals and point for thousands whatever the machine's own settings are.
    // The order grids are read and written with a comma, so the two have to agree.
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // Null until fresh() is called. Replacing it drops the whole company-year, so tables opened on
    // the old store must not be kept across that call.
    std::unique_ptr<TempStore> ts;
    // The one source of chance for openings, choices and amounts. The engine's sequence is fixed
    // by the C++ standard but the distributions are not, so a seed is sure to mean the same year
    // just within one standard library.
    std::mt19937 rng;
    // Last number given for each source and month, such as ND03. It serves the vouchers made by
    // newHeader(); invoices, returns and remissions are numbered by their own rules.
    std::map<QString, int> numbers;
    // Vouchers made so far in this store, in posting order, from which deleteVoucherLine()
    // chooses.
    std::vector<Document> documents;
    // Reasons for refusals, both those thrown as RuleError and those returned in an outcome. They
    // are printed with ZAV_RECALC_ALL and take no part in any check here.
    QStringList refused;
};

} // namespace zav::test::every_document_year
