// The supplier-invoice side of receipt EO-03-000001 (March 2024, supplier
// P1 on payables account 22050501, order 100042): item lines written as
// the receipt leaves them, VAT by account, the automatic withholdings, the
// additional concepts, the payable that opens or settles one of the
// supplier's documents, the statistics written once and taken back once,
// the order's totals and the voucher's balance.
#include "purchasing/rules/ReceiptAccounting.h"
#include "purchasing/rules/SupplierReturns.h"

#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/RuleRefusal.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

namespace receipt_accounting_test {

using namespace zav;
using namespace zav::ReceiptAccounting;
using test::companyTables;

namespace {

// Supplier P1's own account in the chart, the one row there with IFSECTA 2. The tests post the
// payables to it and expect the supplier's history under it.
const QString kPayables = QStringLiteral("22050501");

// Builds one voucher, EO-03-000001, with its chart, supplier, items, concepts and orders, but with
// no lines. Each test adds the lines it needs, either raw through itemLine or by posting a
// VoucherLine, and then checks the tables through row.
class ReceiptAccountingTest : public ::testing::Test
{
protected:
    ReceiptAccountingTest()
    {
        // IFSECTA decides how the dialog treats an account: 3 is refused as inventory, 1 as
        // receivables, and 2 marks payables. 2205 is of type M, not a detail account, and is
        // refused as unknown.
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
                      {{"14350101", "INVENTARIO", "D", "3", false},
                       {"24080101", "IVA DESCONTABLE", "D", "0", true},
                       {"24080202", "IVA DESCONTABLE 5", "D", "0", true},
                       {"23650101", "RETENCION", "D", "0", true},
                       {"53050501", "FLETES", "D", "0", false},
                       {"13050501", "CLIENTES", "D", "1", false},
                       {"2205", "PROVEEDORES", "M", "0", false},
                       {kPayables, "PROVEEDORES NACIONALES", "D", "2", true}});
        // P1 is subject to withholding at source only. Its statistics start at values other than
        // 0, so a test can tell adding to a figure from overwriting it.
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      {"CDGOPRV", "NOMBPRV", "NUIDMPR", "CDGOCTA", "RTE_FTE", "RTE_IVA", "RTE_ICA", "UCMPMPR",
                       "UCMVMPR", "CMPMMPR", "CMP3MPR", "NFAMMPR", "NFA3MPR"},
                      {{"P1", "PROVEEDOR UNO", "800111222", kPayables, true, false, false, QDate(2024, 2, 1), 70.0,
                        500.0, 900.0, 3.0, 7.0}});
        ts.insertRows(QStringLiteral("TBLPRVHI"), {"CDGOPRV", "CDGOCTA", "CMP03"}, {{"P1", kPayables, 40.0}});
        // A1 has no VAT code, so its VAT goes to the account passed in by the caller. B2 has code
        // 05, which leads through TBLPAIVA2 to account 24080202.
        ts.insertRows(QStringLiteral("TBLINVCB"), {"CDGOINV", "DESCMIN", "TIPOMIN", "CDGOIVA2"},
                      {{"A1", "TORNILLO", "D", ""}, {"B2", "TUERCA", "D", "05"}});
        ts.insertRows(QStringLiteral("TBLPAIVA2"), {"CDGOIVA", "PORCIVA", "CTAIVA"}, {{"05", 5.0, "24080202"}});
        // Only 01 and 02 are concepts a user may pick. 03 is set by item and 04 is of type R, and
        // Concepts must leave both out.
        ts.insertRows(QStringLiteral("TBLIMPTO"),
                      {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA", "DBCRIMP", "PORCIMP", "FIVAIMP", "ITEMIMP"},
                      {{"01", "O", "DESCUENTO", "53050501", "C", 10.0, false, false},
                       {"02", "O", "FLETE SOBRE IVA", "53050501", "D", 50.0, true, false},
                       {"03", "O", "POR ITEM", "53050501", "D", 1.0, false, true},
                       {"04", "R", "DE RECIBOS", "53050501", "D", 1.0, false, false}});
        ts.insertRows(QStringLiteral("TBLKONDC"),
                      {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "NPEDMVI"},
                      {{"EO", "03", "000001", QDate(2024, 3, 10), "P1", "100042"}});
        // The two orders differ in their rate, 0 against 1, and that decides whether
        // UpdateOrderTotals writes to them.
        ts.insertRows(QStringLiteral("TBLOCPCB"), {"NUMEOCP", "CDGOPRV", "VLR_TASA", "VLR_BRUTO"},
                      {{"100042", "P1", 0.0, 0.0}, {"100043", "P1", 1.0, 0.0}});
        headers = ts.openTable(QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
        // The posting and statistics calls take this table without a voucher key, so it has to
        // stand on the voucher's row before they are used.
        headers->first();
        context.month = QStringLiteral("03");
        context.year = QStringLiteral("2024");
        context.user = QStringLiteral("ANA");
        context.valueDecimals = 2;
        posting = std::make_unique<VoucherPosting>(&ts.connection());
    }

    // A receipt line as the receipt leaves it.
    void itemLine(const char* item, double value, double vat, double consumptionTax = 0)
    {
        // Inserted straight into the lines table, past the posting. No ledger or header total
        // moves, and a test that checks those sees only what its own posted lines did.
        ts.insertRows(QStringLiteral("TBLKONTR"),
                      {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "CDGOINT", "BODEMVI", "CANEMVI", "VRDBMVK",
                       "PIVAMVI", "VLRIMPCON", "ORITMVK"},
                      {{"EO", "03", "000001", "14350101", item, "01", 1.0, value, vat, consumptionTax, "11"}});
    }

    // A line of the fixture's voucher that is not posted yet. It has no party or third party;
    // callers whose account needs them fill them in afterwards.
    VoucherLine conceptLine(const QString& account, double debit, double credit, const QString& description)
    {
        VoucherLine l;
        l.source = QStringLiteral("EO");
        l.prefix = QStringLiteral("03");
        l.number = QStringLiteral("000001");
        l.date = QDate(2024, 3, 10);
        l.voucherDate = l.date;
        l.account = account;
        l.description = description;
        l.debit = debit;
        l.credit = credit;
        return l;
    }

    // A line on the supplier's payables account. The supplier document it refers to travels inside
    // the description, as built by BuildDocumentReference, and the posting takes type FP, the
    // number and REF1 from there. A credit opens the document and a debit with the same number
    // settles it.
    VoucherLine payable(double debit, double credit, const QString& number)
    {
        VoucherLine l = conceptLine(kPayables, debit, credit,
                                BuildDocumentReference({QStringLiteral("FP"), QStringLiteral("01"), number,
                                                        QDate(2024, 4, 9), QStringLiteral("REF1")}));
        l.party = QStringLiteral("P1");
        l.thirdParty = QStringLiteral("800111222");
        l.thirdPartyName = QStringLiteral("PROVEEDOR UNO");
        return l;
    }

    // Gives the first row of the query as text joined by bars, so a check can compare several
    // columns at once. Further rows are ignored, and an empty result gives "no row", which cannot
    // be mistaken for a row of empty values.
    QString row(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql, {});
        if (!q.next())
            return QStringLiteral("no row");
        QStringList parts;
        for (int i = 0; i < q.record().count(); ++i)
            parts << q.value(i).toString();
        return parts.join(QLatin1Char('|'));
    }

    Voucher voucher{QStringLiteral("EO"), QStringLiteral("03"), QStringLiteral("000001")};
    test::ScriptedDialogs dialogs;
    // Declared before headers and posting, which work on its connection. Members are destroyed in
    // reverse order, so the store outlives both of them.
    test::TempStore ts{companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONHI", "TBLKONTH",
                                      "TBLCTOHI", "TBLANAHI", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB",
                                      "TBLPRVHI", "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLINVCB", "TBLPAIVA2",
                                      "TBLIMPTO", "TBLOCPCB"})};
    PostingContext context;
    std::unique_ptr<data::Table> headers;
    std::unique_ptr<VoucherPosting> posting;
};

} // namespace

TEST_F(ReceiptAccountingTest, VatByAccountInTheOrderTheAccountsAppear)
{
    // 1,000 at 16 % on the parameters' account: one VAT line of 160.
    itemLine("A1", 1000, 16);
    QList<VatAmount> vat = VatByAccount(ts.connection(), voucher, QStringLiteral("24080101"));
    ASSERT_EQ(vat.size(), 1);
    EXPECT_EQ(vat[0].account, QStringLiteral("24080101"));
    EXPECT_DOUBLE_EQ(vat[0].amount, 160);

    // B2's VAT code has an account of its own, after A1's.
    itemLine("B2", 200, 5);
    itemLine("A1", 100, 16);
    vat = VatByAccount(ts.connection(), voucher, QStringLiteral("24080101"));
    ASSERT_EQ(vat.size(), 2);
    EXPECT_EQ(vat[0].account, QStringLiteral("24080101"));
    // The second A1 line adds 16 to the 160 already there, and its account keeps first place
    // although B2's line came between the two. B2 gives 200 at 5 %, that is 10.
    EXPECT_DOUBLE_EQ(vat[0].amount, 176);
    EXPECT_EQ(vat[1].account, QStringLiteral("24080202"));
    EXPECT_DOUBLE_EQ(vat[1].amount, 10);

    // Which become lines: an account with nothing on it comes only after
    // one with VAT (and is then refused as a line without value).
    const QList<VatAmount> amounts{{"A", 0}, {"B", 30}, {"C", 0}};
    // A is dropped because no VAT came before it; C is kept, although it is also 0, because B had
    // 30.
    QStringList offered;
    for (const VatAmount& a : VatLinesToInsert(amounts))
        offered << a.account;
    EXPECT_EQ(offered, QStringList({"B", "C"}));
    EXPECT_EQ(test::Refusal([&] {
                  SaveConceptLine(*posting, *headers, conceptLine("24080101", 0, 0, "PROVEEDOR UNO"), {}, context, "1");
              }),
              QStringList{kValueMessage});
}

TEST_F(ReceiptAccountingTest, AutomaticWithholdings)
{
    ParametrosOrdc p;
    // The base is 1,160 less 160 of VAT, so 1,000. At source takes 2.5 % of it, 25, and ICA 1 %,
    // 10. VAT withheld is worked on the VAT itself: 15 % of 160 is 24.
    p.AtSource = {true, QStringLiteral("23650101"), 0, 2.5};
    p.VatWithheld = {true, QStringLiteral("23670101"), 0, 15};
    p.IcaWithheld = {true, QStringLiteral("23680101"), 0, 1};
    struct Case
    {
        const char* name;
        std::function<void(ParametrosOrdc&, SupplierTaxes&)> change;
        const char* expected;
    };
    // The minimum is inclusive: a base of 1,000 is withheld with a minimum of 1,000 and not with
    // 1,000.01. A withholding that does not apply gives no line at all, rather than a line of 0,
    // and the others keep their order: at source, VAT, ICA.
    const Case cases[] = {
        {"subject to all three", [](ParametrosOrdc&, SupplierTaxes&) {},
         "23650101 Auto-Retención 25|23670101 Auto-ReteIva 24|23680101 Auto-ReteIca 10"},
        {"not subject to ICA", [](ParametrosOrdc&, SupplierTaxes& s) { s.ica = false; },
         "23650101 Auto-Retención 25|23670101 Auto-ReteIva 24"},
        {"at source only", [](ParametrosOrdc&, SupplierTaxes& s) { s.ica = s.vatWithheld = false; },
         "23650101 Auto-Retención 25"},
        {"a base under its minimum", [](ParametrosOrdc& q, SupplierTaxes&) { q.AtSource.minimumBase = 1000.01; },
         "23670101 Auto-ReteIva 24|23680101 Auto-ReteIca 10"},
        {"a base at its minimum", [](ParametrosOrdc& q, SupplierTaxes&) { q.AtSource.minimumBase = 1000; },
         "23650101 Auto-Retención 25|23670101 Auto-ReteIva 24|23680101 Auto-ReteIca 10"},
        {"not applied", [](ParametrosOrdc& q, SupplierTaxes&) { q.VatWithheld.applies = false; },
         "23650101 Auto-Retención 25|23680101 Auto-ReteIca 10"},
        {"a percentage of 0", [](ParametrosOrdc& q, SupplierTaxes&) { q.IcaWithheld.percentage = 0; },
         "23650101 Auto-Retención 25|23670101 Auto-ReteIva 24"},
    };
    for (const Case& c : cases) {
        ParametrosOrdc params = p;
        SupplierTaxes supplier{true, true, true};
        c.change(params, supplier);
        // Net value 1,160 with 160 of VAT.
        QStringList got;
        for (const WithholdingLine& w : AutoWithholdings(params, supplier, 1160, 160, 2))
            got << QStringLiteral("%1 %2 %3").arg(w.account, w.label).arg(w.credit);
        EXPECT_EQ(got.join(QLatin1Char('|')), QString::fromUtf8(c.expected)) << c.name;
    }
    // Read from P1's row, where only RTE_FTE is set.
    const SupplierTaxes read = SupplierTaxesOf(ts.connection(), QStringLiteral("P1"));
    EXPECT_TRUE(read.atSource);
    EXPECT_FALSE(read.vatWithheld);
    EXPECT_FALSE(read.ica);

    // The line posts as a credit to the ledger and the third party.
    SaveAutoLine(ts.connection(), *posting, *headers,
                 [&] {
                     VoucherLine l = conceptLine("23650101", 0, 25, "PROVEEDOR UNO");
                     // The third party's number is filled in here because conceptLine leaves it
                     // out, and the check on TBLKONTH below expects a row for this account.
                     l.thirdParty = QStringLiteral("800111222");
                     return l;
                 }(),
                 context, QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = '23650101'")), QStringLiteral("25"));
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLKONTH WHERE CDGOCTA = '23650101'")), QStringLiteral("25"));
    EXPECT_EQ(row(QStringLiteral("SELECT VRCRMVK, ORITMVK FROM TBLKONTR")), QStringLiteral("25|11"));
    // Both credit totals of the header rise by 25. The payable in a later test raises only the
    // first of the two.
    EXPECT_EQ(row(QStringLiteral("SELECT SUCRDCT, OTCRDCT FROM TBLKONDC")), QStringLiteral("25|25"));
}

TEST_F(ReceiptAccountingTest, ConceptsAndTheirChecks)
{
    const QList<Concept> concepts = Concepts(ts.connection());
    ASSERT_EQ(concepts.size(), 2) << "only the purchase concepts typed by hand";
    // 10 % credit without the VAT base on a receipt worth 1,000: 100;
    // 50 % of a VAT of 160: 80.
    EXPECT_TRUE(concepts[0].credit);
    EXPECT_EQ(ConceptAmount(concepts[0], 160, 1000, 2), 100);
    EXPECT_FALSE(concepts[1].credit);
    EXPECT_EQ(ConceptAmount(concepts[1], 160, 1000, 2), 80);

    struct Case
    {
        VoucherLine line;
        QString message;
    };
    // Each refused line has one fault. A detail of spaces counts as missing, and an amount of 0 or
    // below is refused. The last line shows that a credit alone is enough of a value.
    const Case cases[] = {{conceptLine("", 10, 0, "X"), kAccountMessage},
                          {conceptLine("53050501", 10, 0, " "), kDetailMessage},
                          {conceptLine("53050501", 0, 0, "X"), kValueMessage},
                          {conceptLine("53050501", -5, 0, "X"), kValueMessage},
                          {conceptLine("53050501", 0, 5, "X"), QString()}};
    for (const Case& c : cases)
        EXPECT_EQ(ConceptLineError(c.line), c.message) << c.line.account.toStdString();

    // 2205 exists but is not a detail account, and it gets the same message as 99, which does not
    // exist. The payables account is accepted here, unlike the inventory and receivables ones.
    const std::pair<const char*, QString> accounts[] = {{"14350101", kInventoryAccountMessage},
                                                         {"13050501", kReceivablesAccountMessage},
                                                         {"2205", kUnknownAccountMessage},
                                                         {"99", kUnknownAccountMessage},
                                                         {"53050501", QString()},
                                                         {"22050501", QString()}};
    for (const auto& [account, message] : accounts)
        EXPECT_EQ(DialogAccountError(*posting, ts.connection(), QString::fromLatin1(account)), message) << account;
    EXPECT_TRUE(IsPayablesAccount(*posting, kPayables));
    EXPECT_FALSE(IsPayablesAccount(*posting, QStringLiteral("53050501")));
}

TEST_F(ReceiptAccountingTest, APayableOpensADocumentAndAnotherSettlesIt)
{
    // The raw 1,000 line is there so that the voucher can balance: 1,000 plus 160 of VAT in debits
    // against 1,160 payable.
    itemLine("A1", 1000, 16);
    const ReceiptTerms terms{QStringLiteral("100042"), 160};
    SaveConceptLine(*posting, *headers, conceptLine("24080101", 160, 0, "PROVEEDOR UNO"), terms, context, "1");
    SaveConceptLine(*posting, *headers, payable(0, 1160, QStringLiteral("000777")), terms, context, "2");
    // A credit is held as a negative balance, hence -1160 beside a credit movement of 1160. The
    // order 100042 and the 160 of VAT come from the terms, the type, number and REF1 from the
    // line's reference.
    EXPECT_EQ(row(QStringLiteral("SELECT TIDOMFP, NUDOMFP, VALOMFP, MCR03, VALOINI, VIVAMFP, NUPDMFP, REFEMFP, "
                                 "CODKMFP, ORFTMFP, ORDCMFP, SAN04, SALDO FROM TBLPRVFC")),
              QStringLiteral("FP|000777|-1160|1160|-1160|160|100042|REF1|22050501|EO|000001|-1160|-1160"));
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLPRVHI")), QStringLiteral("1160"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINT, NITBMVK FROM TBLKONTR WHERE CDGOCTA = '22050501'")),
              QStringLiteral("P1|800111222"));
    EXPECT_EQ(VoucherBalance(ts.connection(), voucher, 2), 0);
    // The first pair totals the whole voucher, the raw item line included. The second pair leaves
    // out the item line and the payable, so only the 160 of VAT is in it.
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT FROM TBLKONDC")),
              QStringLiteral("1160|1160|160|0"));

    // A later payment settles it: the document goes at 0, keeping no order.
    SaveConceptLine(*posting, *headers, payable(1160, 0, QStringLiteral("000777")), {QStringLiteral("100099"), 0},
                    context, "3");
    // The settled document stays in the table at 0. It still shows the order and VAT it was opened
    // with; the 100099 and 0 passed with the payment are not taken over.
    EXPECT_EQ(row(QStringLiteral("SELECT VALOMFP, MDB03, NUPDMFP, VIVAMFP FROM TBLPRVFC")),
              QStringLiteral("0|1160|100042|160"));
    // Balance is debits less credits: 1,000 + 160 + 1,160 - 1,160 leaves 1,160, because the
    // payment has no counterpart in this voucher.
    EXPECT_EQ(VoucherBalance(ts.connection(), voucher, 2), 1160);

    // Deleting the settling line puts the balance back; deleting the one
    // that opened the document takes the document away.
    QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT RECNO FROM ZAV_T_TBLKONTR WHERE VRDBMVK = 1160"), {});
    // The amount is enough to find the line: the other debits of the voucher are 1,000 and 160,
    // and the only credit of 1,160 is the one that opened the document.
    ASSERT_TRUE(q.next());
    DeleteConceptLine(*posting, *headers, q.value(0).toLongLong(), terms, context);
    EXPECT_EQ(row(QStringLiteral("SELECT VALOMFP FROM TBLPRVFC")), QStringLiteral("-1160"));
    q = ts.store()->execute(QStringLiteral("SELECT RECNO FROM ZAV_T_TBLKONTR WHERE VRCRMVK = 1160"), {});
    ASSERT_TRUE(q.next());
    DeleteConceptLine(*posting, *headers, q.value(0).toLongLong(), terms, context);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPRVFC")), QStringLiteral("0"));
    // Unlike the document, the supplier's history row is not removed; its credit for the month
    // just goes back to 0.
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLPRVHI")), QStringLiteral("0"));
}

TEST_F(ReceiptAccountingTest, StatisticsAreAddedOnceAndTakenBackOnlyWhenAdded)
{
    itemLine("A1", 1000, 16, 50);
    itemLine("B2", 200, 5);
    // The purchase value takes in the consumption tax but not the VAT: 1,000 + 50 + 200 = 1,250.
    EXPECT_EQ(PurchaseValue(ts.connection(), voucher), 1250);
    const QString supplierRow = QStringLiteral(
        "SELECT UCMPMPR, UCMVMPR, CMPMMPR, CMP3MPR, NFAMMPR, NFA3MPR FROM TBLPRVCB");
    const QString historyRow = QStringLiteral("SELECT CMP03 FROM TBLPRVHI");
    // A snapshot of the supplier's and the history's figures, to show that the early removal below
    // changes neither.
    const QString before = row(supplierRow) + row(historyRow);

    // Taken back before it was added: nothing moves.
    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 1250, context);
    EXPECT_EQ(row(supplierRow) + row(historyRow), before);

    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Add, 1250, context);
    // The repeat must change nothing. The first call leaves STATDCT at C on the voucher, and the
    // figures below hold 1,250 once only.
    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Add, 1250, context);
    // The date and value of the last purchase are replaced, 70 by 1,250. The month and year
    // figures are added to, 500 to 1,750 and 900 to 2,150, and the two counts go up by one.
    EXPECT_EQ(row(supplierRow), QStringLiteral("2024-03-10|1250|1750|2150|4|8"));
    EXPECT_EQ(row(historyRow), QStringLiteral("1290"));
    EXPECT_EQ(row(QStringLiteral("SELECT STATDCT FROM TBLKONDC")), QStringLiteral("C"));

    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 1250, context);
    // Sums and counts return to where they began, but the last purchase does not: its date stays
    // at the receipt's and its value becomes 0, not the earlier 70.
    EXPECT_EQ(row(supplierRow) + row(historyRow),
              QStringLiteral("2024-03-10|0|500|900|3|7") + QStringLiteral("40"));
    // A second removal finds nothing left to take back, so the history stays at 40 and does not
    // fall to -1,210.
    UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 1250, context);
    EXPECT_EQ(row(historyRow), QStringLiteral("40"));
}

// A supplier's first purchase, or first return, accounted before its
// history has a row of its account: the row is made with the month's
// purchases.
TEST_F(ReceiptAccountingTest, TheMonthsPurchasesMakeTheSuppliersHistoryRowWhenMissing)
{
    struct Case
    {
        const char* name;
        std::function<void()> account;
        QString history;
    };
    // A return counts with the Remove sign although nothing was added before it, where the
    // receipt's own function would do nothing. Its history row therefore starts at -300.
    const Case cases[] = {
        {"receipt", [&] { UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Add, 1250, context); },
         QStringLiteral("P1|") + kPayables + QStringLiteral("|1250")},
        {"return",
         [&] { SupplierReturns::UpdateSupplierStatistics(ts.connection(), *headers, PostingSign::Remove, 300, context); },
         QStringLiteral("P1|") + kPayables + QStringLiteral("|-300")},
    };
    for (const Case& c : cases) {
        // Both cases need the same start: no history row and a voucher not yet counted. Without
        // clearing STATDCT, the mark left by the receipt case would carry over into the return.
        ts.store()->execute(QStringLiteral("DELETE FROM ZAV_T_TBLPRVHI"));
        ts.store()->execute(QStringLiteral("UPDATE ZAV_T_TBLKONDC SET STATDCT = ''"));
        // The mark was cleared by SQL, behind the back of the open table, so the table has to read
        // its row again before the call uses it.
        headers->refresh();
        c.account();
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOPRV, CDGOCTA, CMP03 FROM TBLPRVHI")), c.history) << c.name;
    }
}

TEST_F(ReceiptAccountingTest, TheOrderWithoutRateTakesTheReceiptsTotals)
{
    // Order 100042 has a rate of 0 and takes the gross value, the VAT and the currency. Order
    // 100043 has a rate of 1 and, given the same call, keeps its gross value of 0.
    UpdateOrderTotals(ts.connection(), QStringLiteral("100042"), 1000, 160, QStringLiteral("P"), context);
    UpdateOrderTotals(ts.connection(), QStringLiteral("100043"), 1000, 160, QStringLiteral("P"), context);
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA, MONEOCP FROM TBLOCPCB WHERE NUMEOCP = '100042'")),
              QStringLiteral("1000|160|P"));
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO FROM TBLOCPCB WHERE NUMEOCP = '100043'")), QStringLiteral("0"));
}

} // namespace receipt_accounting_test
