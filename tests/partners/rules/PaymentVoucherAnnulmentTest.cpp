// The annulment of a payment voucher on the company-year tables of the real
// dictionary, on both engines: the end state (lines kept without amounts
// under the voucher's key, the header and the cheque annulled, histories and
// open documents as before the voucher, the number kept whether or not it
// was its series' last); a failure halfway leaves everything as it was; and
// a voucher is annulled while another process holds a line of another
// voucher, each keeping exactly its own lines.
#include "partners/rules/PaymentVoucherAnnulment.h"
#include "partners/rules/ReceiptPosting.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include "support/LedgerFixture.h"
#include "support/LockPeer.h"
#include "support/ScriptedDialogs.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/VoucherLedger.h"

#include <gtest/gtest.h>

namespace payment_voucher_annulment_test {

using namespace zav;

namespace {

// The description of a line that pays an invoice names that document in its text. Type, prefix,
// number, due date and reference repeat those of the TBLPRVFC row stored in SetUp, so a change to
// one needs the same change to the other.
const char* const kInvoice = "FA 03 000123 2006.04.30       REF001";
// The tables compared before and after: histories and open documents, which the annulment must
// bring back to the state before the voucher.
const char* const kPostedTables[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                     "TBLCLIFC", "TBLPRVFC"};
// Adds the header, the lines, the cheque and the number counter. An annulment that succeeds
// changes some of these, so the whole list serves only for the one that fails.
const char* const kEveryTable[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI", "TBLCLIFC",
                                   "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLKONCG", "TBLFTEHI"};

// Besides the tables that are compared, a posting needs the catalogues behind them: accounts,
// third parties, customers, suppliers and sources.
QString annulmentDictionary()
{
    return test::companyTables({"TBLKONCB", "TBLKONTC", "TBLANACB", "TBLCTOCB", "TBLCLICB", "TBLPRVCB", "TBLPARFT",
                                "TBLFTEHI", "TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                "TBLCLIFC", "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLKONCG"});
}

// One line of a voucher as the tests write it. The party and its nit are empty on lines that move
// no supplier.
struct Line
{
    const char* account;
    const char* description;
    double debit;
    double credit;
    const char* party;
    const char* nit;
};

// Every test starts with one supplier invoice and two March vouchers that pay it in halves, on the
// engine given by the test parameter. The vouchers are really posted, so there is something to
// reverse.
class PaymentVoucherAnnulmentTest : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this check the
        // fixture would go on to build a store for an engine that is being skipped.
        if (IsSkipped())
            return;
        // gParams is global, so it is put aside here and restored in TearDown. The user is ANA
        // while the stored vouchers belong to LUIS, so a row that ends with ANA was written by the
        // annulment.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.Month = QStringLiteral("03");
        gParams.ValueDecimals = 2;
        // The order matters: the ledger and the posting work on the connection that the store
        // owns.
        store = std::make_unique<test::TempStore>(engine(), annulmentDictionary());
        connection = &store->connection();
        ledger = std::make_unique<test::VoucherLedger>(connection);
        ledger->addLedger();
        ledger->account("2365", "RETENCION EN LA FUENTE", "0", false);
        // The source CE gets a counter row for each of 13 months, and only March stands at 9. Both
        // annulments must leave that 9 as it is.
        ledger->add("TBLPARFT", {{"CDGOFTE", "CE"}, {"DESCFTE", "EGRESOS"}, {"CLASFTE", 1}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            ledger->add("TBLFTEHI", {{"CDGOFTE", "CE"}, {"MES", month}, {"ULTFTE1", month == 3 ? 9.0 : 0.0}});
        // The supplier's invoice of 1,160,000 the vouchers pay.
        ledger->add("TBLPRVFC", {{"CDGOPRV", "P001"},
                                 {"TIDOMFP", "FA"},
                                 {"PREFMFP", "03"},
                                 {"NUDOMFP", "000123"},
                                 {"VCTOMFP", QDate(2006, 4, 30)},
                                 {"CODKMFP", "2205"},
                                 {"REFEMFP", "REF001"},
                                 {"VALOINI", 1160000.0},
                                 {"VIVAMFP", 160000.0},
                                 {"VALOMFP", -1160000.0},
                                 {"MCR01", 1160000.0},
                                 {"SALDO", -1160000.0}});
        // Carried to every later month, as a purchase left it in January.
        data::Table documents(connection);
        documents.setTableName(QStringLiteral("TBLPRVFC"));
        documents.open();
        // The invoice is the table's only row, so it is the current one once the table is open.
        documents.edit();
        for (int month = 2; month <= 12; ++month)
            documents.fieldByName(QStringLiteral("SAN%1").arg(month, 2, 10, QLatin1Char('0')))->setAsFloat(-1160000);
        documents.post();
        posting = std::make_unique<VoucherPosting>(connection);
        // Taken with the invoice stored and no voucher posted yet. Any later, and the comparisons
        // would accept a state that still held part of a payment.
        before = ledger->snapshotAll(kPostedTables);
        // The older voucher pays half the invoice, the last one the rest.
        postVoucher("100008", {{"2365", "RETENCION", 0, 12000, "", ""},
                               {"2205", kInvoice, 580000, 0, "P001", "900333444"},
                               {"1105", "CHEQUE 0000101", 0, 568000, "", ""}});
        // Both vouchers balance: 12,000 withheld and 568,000 by cheque make 580,000 in the first,
        // and the cheque alone makes it here. Together they pay 1,160,000, the whole invoice.
        postVoucher("100009", {{"2205", kInvoice, 580000, 0, "P001", "900333444"},
                               {"1105", "CHEQUE 0000102", 0, 580000, "", ""}});
        // Drops whatever the preparation may have asked, so a later check for no dialogs speaks of
        // the annulment alone.
        dialogs.clear();
    }
    void TearDown() override
    {
        // After a skip there is no store and nothing was saved, so restoring gParams would
        // overwrite it with an empty set. Otherwise the users of the connection go first and the
        // store last.
        if (store) {
            posting.reset();
            ledger.reset();
            store.reset();
            gParams = saved;
        }
        StoreEngineTest::TearDown();
    }

    // A closed voucher as the window leaves it: header with its totals,
    // lines posted, the drawn cheque.
    void postVoucher(const char* number, const std::vector<Line>& lines)
    {
        // Posting and storing are separate steps here: the lines first move the histories and the
        // open document, then the line rows, the header and the cheque are written directly. An
        // annulment needs both, as it reads the rows to reverse the postings.
        double debits = 0, credits = 0;
        // All the lines post within one unit of work, so a line that fails takes the earlier ones
        // back with it.
        data::UnitOfWork::run(*connection->store(), [&] {
            for (const Line& l : lines) {
                VoucherLine line;
                line.source = QStringLiteral("CE");
                line.prefix = QStringLiteral("03");
                line.number = QString::fromLatin1(number);
                line.date = line.voucherDate = QDate(2006, 3, 10);
                line.account = QString::fromLatin1(l.account);
                line.description = QString::fromLatin1(l.description);
                line.debit = l.debit;
                line.credit = l.credit;
                line.party = QString::fromLatin1(l.party);
                line.thirdParty = QString::fromLatin1(l.nit);
                // The line goes through the plan and posting functions of ReceiptPosting, so the
                // histories hold what real posting code writes and not figures made up for the
                // test.
                PostReceiptLine(*posting,
                                PlanReceiptLine(line, posting->ReadAccount(line.account), false,
                                                QStringLiteral("P001"), AppliedDocumentAmounts{}, PostingSign::Add),
                                SessionPostingContext());
                debits += l.debit;
                credits += l.credit;
            }
        });
        // The rows are stored in the order given, which linesOf later reads back and the tests
        // compare.
        for (const Line& l : lines)
            ledger->add("TBLKONTR", {{"FNTEMVK", "CE"},
                                     {"PREFMVK", "03"},
                                     {"CBTEMVK", number},
                                     {"FECHMVK", QDate(2006, 3, 10)},
                                     {"CDGOCTA", l.account},
                                     {"DESCMVK", l.description},
                                     {"VRDBMVK", l.debit},
                                     {"VRCRMVK", l.credit},
                                     {"CDGOINT", l.party},
                                     {"NITBMVK", l.nit},
                                     {"ORITMVK", "01"},
                                     {"USERMVK", "LUIS"}});
        // The totals are the sums gathered while posting, 580,000 on each side, so finding 0 after
        // the annulment means that they were cleared.
        ledger->add("TBLKONDC", {{"FNTEDCT", "CE"},
                                 {"PREFDCT", "03"},
                                 {"CBTEDCT", number},
                                 {"FECHDCT", QDate(2006, 3, 10)},
                                 {"DESCDCT", "PAGO FACTURA"},
                                 {"CLPRDCT", "P001"},
                                 {"SUDBDCT", debits},
                                 {"SUCRDCT", credits},
                                 {"USERDCT", "LUIS"}});
        // The cheque shares the voucher's three-part key and starts in state P with an amount, so
        // the later A and 0 can come only from the annulment.
        ledger->add("TBLKONCG", {{"FNTEMVK", "CE"},
                                 {"PREFMVK", "03"},
                                 {"CBTEMVK", number},
                                 {"TIPOCHECK", "C"},
                                 {"NUMCHECK", "0000102"},
                                 {"BANCOECK", "02"},
                                 {"VALCHECK", credits},
                                 {"ESTDDCT", "P"}});
    }

    // The default context is made afresh at each call. A test that needs another month passes its
    // own.
    AnnulmentResult annul(const char* number, const PostingContext& context = SessionPostingContext())
    {
        return AnnulPaymentVoucher(*posting, QStringLiteral("CE"), QStringLiteral("03"), QString::fromLatin1(number),
                                   context);
    }

    // The voucher's lines as "account|description|party|nit|debit|credit", in order.
    QStringList linesOf(const char* number)
    {
        // Reads the table through a separate object with no index set, so the rows come in the
        // table's own order and the annulment's cursors are not moved.
        data::Table t(connection);
        t.setTableName(QStringLiteral("TBLKONTR"));
        t.open();
        QStringList rows;
        for (t.first(); !t.eof(); t.next()) {
            if (t.fieldByName(QStringLiteral("CBTEMVK"))->asString().trimmed() != QLatin1String(number))
                continue;
            QStringList cells;
            // Seven text cells come first and the two amounts after them, so debit and credit are
            // cells 7 and 8. The first test relies on those positions.
            for (const char* f : {"FNTEMVK", "PREFMVK", "CDGOCTA", "DESCMVK", "CDGOINT", "NITBMVK", "ORITMVK"})
                cells << t.fieldByName(QString::fromLatin1(f))->asString().trimmed();
            // Two fixed decimals make every zero read "0.00", which lets the tests compare rows as
            // text.
            for (const char* f : {"VRDBMVK", "VRCRMVK"})
                cells << QString::number(t.fieldByName(QString::fromLatin1(f))->asFloat(), 'f', 2);
            rows << cells.join(u'|');
        }
        return rows;
    }
    QVariant header(const char* number, const char* column)
    {
        return ledger->read("TBLKONDC", QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                            QVariantList{QStringLiteral("CE"), QStringLiteral("03"), QString::fromLatin1(number)},
                            column);
    }
    // The cheque table names its key columns as the line table does, not as the header's.
    QVariant cheque(const char* number, const char* column)
    {
        return ledger->read("TBLKONCG", QStringLiteral("FNTEMVK;PREFMVK;CBTEMVK"),
                            QVariantList{QStringLiteral("CE"), QStringLiteral("03"), QString::fromLatin1(number)},
                            column);
    }
    // Each table as it was, told row by row when it is not.
    template <std::size_t N> void expectAsBefore(const char* const (&tables)[N], const std::map<QString, QStringList>& was)
    {
        // The loop runs over the earlier snapshot, so that one must come from the same list of
        // tables. A table absent from the new snapshot makes at() throw, and one absent from the
        // old would go unchecked.
        const auto now = ledger->snapshotAll(tables);
        for (const auto& [table, rows] : was)
            EXPECT_EQ(now.at(table).join(u'\n').toStdString(), rows.join(u'\n').toStdString()) << table.toStdString();
    }
    double counter() { return ledger->hist("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{"CE", 3}, "ULTFTE1"); }

    Parametros saved;
    // Stands in for the user and records each request, so a test can tell that nothing was asked.
    test::ScriptedDialogs dialogs;
    // The store is declared ahead of the objects that use its connection, so it also outlives them
    // if the fixture is destroyed without TearDown having run.
    std::unique_ptr<test::TempStore> store;
    data::Connection* connection = nullptr;
    std::unique_ptr<test::VoucherLedger> ledger;
    std::unique_ptr<VoucherPosting> posting;
    std::map<QString, QStringList> before;
};

} // namespace

// Annuls the older voucher first, while a later number exists, and then the last one. Neither may
// be removed or renumbered, and only after both is the invoice back at its full balance.
TEST_P(PaymentVoucherAnnulmentTest, AnnulledVouchersKeepTheirNumberAndLinesWithoutAmountsOrPostings)
{
    // Proves that the vouchers changed the histories. If they had not, the comparison at the end
    // would pass without any reversal.
    ASSERT_NE(ledger->snapshotAll(kPostedTables), before);
    // Both lists are read before the first annulment, since afterwards the amounts are gone from
    // the rows.
    const QStringList older = linesOf("100008");
    const QStringList last = linesOf("100009");
    struct Case
    {
        const char* number;
        bool counterRestored;
        QStringList linesBefore;
    };
    // The result reports the counter as restored only for 100009, yet the counter itself is
    // expected to read 9 in both cases.
    const Case cases[] = {{"100008", false, older}, {"100009", true, last}};
    for (const Case& c : cases) {
        const AnnulmentResult result = annul(c.number);
        EXPECT_TRUE(result.annulled) << c.number;
        EXPECT_EQ(result.counterRestored, c.counterRestored) << c.number;
        EXPECT_DOUBLE_EQ(counter(), 9) << c.number;
        // The same lines, in the same order, with zero amounts.
        QStringList expected;
        // Works on a copy of each row and replaces just the two amounts.
        // CE|03|2365|RETENCION|||01|0.00|12000.00 must become the same text ending in 0.00|0.00,
        // so a change to account, text or party would show.
        for (QString row : c.linesBefore) {
            QStringList cells = row.split(u'|');
            cells[7] = cells[8] = QStringLiteral("0.00");
            expected << cells.join(u'|');
        }
        EXPECT_EQ(linesOf(c.number), expected) << c.number;
        // The header stays under its key, with its description replaced, its totals at zero and
        // the user changed from LUIS to ANA.
        EXPECT_EQ(header(c.number, "DESCDCT").toString().trimmed(), QStringLiteral("DOCUMENTO ANULADO"));
        for (const char* total : {"SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"})
            EXPECT_DOUBLE_EQ(header(c.number, total).toDouble(), 0) << c.number << total;
        EXPECT_EQ(header(c.number, "USERDCT").toString().trimmed(), QStringLiteral("ANA"));
        EXPECT_EQ(cheque(c.number, "ESTDDCT").toString(), QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(cheque(c.number, "VALCHECK").toDouble(), 0);
        EXPECT_EQ(cheque(c.number, "USERCHK").toString().trimmed(), QStringLiteral("ANA"));
    }
    // Histories and the supplier's invoice as before either voucher.
    expectAsBefore(kPostedTables, before);
    // A voucher that is not stored is left alone.
    EXPECT_FALSE(annul("100077").annulled);
    // No dialog appeared, not even for the voucher that is not stored: that case is told by the
    // result alone.
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_P(PaymentVoucherAnnulmentTest, AFailureHalfwayLeavesTheVoucherUntouched)
{
    // Taken after SetUp, so it holds both vouchers as posted, with their lines, headers, cheques
    // and counter.
    const auto whole = ledger->snapshotAll(kEveryTable);
    // In the closing period the retention line reverses, then the invoice's
    // line is refused: nothing of the annulment stays.
    PostingContext closing = SessionPostingContext();
    // Only this copy of the context moves to month 13; the session stays in March.
    closing.month = QStringLiteral("13");
    // The lines were stored as 2365, 2205, 1105, so one reversal has already been made when the
    // second is refused. That makes this a test of the rollback and not just of a check made at
    // the start.
    EXPECT_THROW(annul("100008", closing), SilentAbort);
    expectAsBefore(kEveryTable, whole);
}

// Shows that the annulment locks the lines of its own voucher and no others, with a lock held by a
// real second process, since locks within one process could behave differently.
TEST_P(PaymentVoucherAnnulmentTest, AVoucherIsAnnulledWhileAnotherProcessHoldsAnotherVouchersLine)
{
    const QStringList older = linesOf("100008");
    data::Table lines(connection);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    // Finds the cheque line of 100008 to learn its record number, by which the other process will
    // hold it.
    ASSERT_TRUE(lines.locate(QStringLiteral("CBTEMVK;CDGOCTA"), QVariantList{QStringLiteral("100008"), "1105"}));
    test::LockPeer peer(engine());
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), store->path(), QStringLiteral("TBLKONTR"),
                            QString::number(lines.recNo()), QStringLiteral("0")}));
    // Waits until the other process reports that it has the row. Without this the annulment could
    // finish before the lock existed and the test would show nothing.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();
    // Nothing of the other voucher is touched, so nothing waits for it.
    EXPECT_TRUE(annul("100009").annulled);
    // 100008 must keep its amounts, although it has the same source, prefix, account and supplier
    // as the voucher just annulled.
    EXPECT_EQ(linesOf("100008"), older);
    // Ending the process releases its lock. The annulment of 100008 has to write the very row that
    // was held, so it comes after this.
    peer.kill();
    EXPECT_TRUE(annul("100008").annulled);
    // Each voucher keeps its own number of lines, three and two, so none was deleted or moved to
    // the other.
    EXPECT_EQ(linesOf("100008").size(), 3);
    EXPECT_EQ(linesOf("100009").size(), 2);
    for (const char* number : {"100008", "100009"})
        for (const QString& row : linesOf(number))
            EXPECT_TRUE(row.endsWith(QStringLiteral("|0.00|0.00"))) << row.toStdString();
    expectAsBefore(kPostedTables, before);
}

// GoogleTest runs a TEST_P only for the parameters of an instantiated suite. This supplies the
// engines, so each test above runs once on each.
ZAV_INSTANTIATE_ENGINE_SUITE(PaymentVoucherAnnulmentTest);

} // namespace payment_voucher_annulment_test
