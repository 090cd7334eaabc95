/*
 * Runs inflation adjustments on a small company-year and checks everything they store. prepareList
 * fills TBLAXINF with the detail accounts, mark selects some of them, and GenerateAdjustment then
 * writes a voucher header to TBLKONDC, its lines to TBLKONTR, the history amounts and a control
 * record in ZAVAJUIN. The vouchers live in the company-year's store and the control records in the
 * global one, so several tests look at both sides after a success, a refusal or a failure. An
 * account must be in the list before it can be marked, and RevertAdjustment needs the outcome that
 * its run returned. The last test starts this same program a second time to let two processes
 * compete for one period.
 */
#include "ledger/rules/InflationFixture.h"

#include "frame/core/SilentAbort.h"
#include "platform/data/TableSchema.h"
#include "support/TempStore.h"
#include "support/WriteRefusal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <stdexcept>

namespace zav::test::inflation_adjustment_test {
namespace {

const QString kSuccess = QStringLiteral("Proceso Ejecutado Exitosamente");

class InflationAdjustment : public InflationFixture
{
protected:
    // Counting only source AI keeps vouchers of other sources, such as the NC one added by the
    // numbering test, out of the result.
    int lines() { return companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'AI'")); }
    int headers() { return companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI'")); }
};

TEST_F(InflationAdjustment, ListGetsEveryDetailAccountOnceAndMarksInventoryAccounts)
{
    prepareList();
    // The second call must add nothing: the count below is still one row for each of the seven
    // detail accounts.
    prepareList();
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF")), 7);
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF WHERE CDGOCTA = '11'")), 0);
    EXPECT_EQ(inventory, QStringList{QStringLiteral("1435")});
    // An inventory account is listed with itself as adjustment account, while 1105 starts with
    // none. A null and an empty CODAJUS both satisfy the check on 1105, since Qt compares null and
    // empty strings as equal.
    EXPECT_EQ(companyValue(QStringLiteral("SELECT CODAJUS FROM TBLAXINF WHERE CDGOCTA = '1435'")).toString(),
              QStringLiteral("1435"));
    EXPECT_EQ(companyValue(QStringLiteral("SELECT CODAJUS FROM TBLAXINF WHERE CDGOCTA = '1105'")).toString(),
              QString());

    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    ASSERT_TRUE(ClearAdjustmentConfiguration(companyYear).done);
    // Counts the rows that still carry a mark, an adjustment account or a counter account.
    // Clearing must empty all three, so a single leftover makes the count non-zero.
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF WHERE INDICAD = ? OR CODAJUS <> '' OR "
                                          "CODCONT <> ''"),
                           {true}),
              0);
}

// Each marked account restates itself against 4705; the counter lines are
// told apart by their description, which names the adjustment account.
TEST_F(InflationAdjustment, LinesTakeTheSideOfTheBalanceRoundedToTheValueDecimals)
{
    prepareList();
    for (const char* account : {"1105", "1110", "1115", "1120", "1125"})
        mark(QString::fromLatin1(account), QString::fromLatin1(account));
    // The inventory account is marked as well, so its missing lines below show that the run passes
    // over it and not merely that nobody chose it.
    mark(QStringLiteral("1435"), QStringLiteral("1435"));
    const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), monthly());
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.voucherNumber, QStringLiteral("000001"));

    struct Case
    {
        const char* account;
        int lines;          // 0: no history row, or an inventory account
        double adjustDebit; // on the account itself
        double adjustCredit;
        double counterDebit; // on 4705
        double counterCredit;
    };
    // In each row the counter side mirrors the account side, which keeps every pair of lines
    // balanced. For 1125 all the amounts are 0, so only the line count shows that its two lines
    // were written.
    const Case cases[] = {
        {"1105", 2, 35, 0, 0, 35},       // debit balance 1000 x 3.5%
        {"1110", 2, 0, 17.5, 17.5, 0},   // credit balance -500: the sides swap
        {"1115", 2, 11.67, 0, 0, 11.67}, // 11.66655 rounded to 2 decimals
        {"1120", 0, 0, 0, 0, 0},         // no history row: no line
        {"1125", 2, 0, 0, 0, 0},         // zero balance: two zero lines
        {"1435", 0, 0, 0, 0, 0},         // inventory account: left to the inventory run
    };
    double debits = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        const QString account = QString::fromLatin1(c.account);
        // Both lines of a pair carry this text, so searching by it finds the account's line and
        // its line on 4705 together. The factor must be spelled exactly as the run spells it, with
        // a comma and five decimals.
        const QString description = AdjustmentLineDescription(account, QStringLiteral("3,50000"));
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE DESCMVK = ?"), {description}),
                  c.lines);
        // Without lines there are no amounts to compare, so the history checks are left out for
        // these accounts too.
        if (c.lines == 0)
            continue;
        auto amount = [&](const char* column, const QString& lineAccount) {
            return companyValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) +
                                    QStringLiteral(" FROM TBLKONTR WHERE DESCMVK = ? AND CDGOCTA = ?"),
                                {description, lineAccount})
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(amount("VRDBMVK", account), c.adjustDebit);
        EXPECT_DOUBLE_EQ(amount("VRCRMVK", account), c.adjustCredit);
        EXPECT_DOUBLE_EQ(amount("VRDBMVK", QStringLiteral("4705")), c.counterDebit);
        EXPECT_DOUBLE_EQ(amount("VRCRMVK", QStringLiteral("4705")), c.counterCredit);
        // Posted into the session month of the account's history.
        EXPECT_DOUBLE_EQ(hist(account, QStringLiteral("MDB03")), c.adjustDebit);
        EXPECT_DOUBLE_EQ(hist(account, QStringLiteral("MCR03")), c.adjustCredit);
        // Adds up to 35 + 17.5 + 11.67 = 64.17. The credits come to the same sum, so the one total
        // serves for both header columns below.
        debits += c.adjustDebit + c.counterDebit;
    }
    // 4705 gathers the counter lines of all the accounts: 17.5 on the debit side from 1110, and 35
    // + 11.67 = 46.67 on the credit side from 1105 and 1115.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("4705"), QStringLiteral("MDB03")), 17.5);
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("4705"), QStringLiteral("MCR03")), 46.67);

    // The header: the totals are the sums of the lines.
    QSqlQuery h = companyYear.store()->execute(QStringLiteral(
        "SELECT PREFDCT, FECHDCT, DESCDCT, SUDBDCT, SUCRDCT, USERDCT FROM TBLKONDC WHERE FNTEDCT = 'AI'"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("00"));
    EXPECT_EQ(h.value(1).toString(), QStringLiteral("2006-03-01"));
    EXPECT_EQ(h.value(2).toString(), QString::fromUtf8("Ajustes por Inflación PAG= 3,5"));
    EXPECT_NEAR(h.value(3).toDouble(), debits, 1e-9);
    EXPECT_NEAR(h.value(4).toDouble(), debits, 1e-9);
    EXPECT_EQ(h.value(5).toString(), QStringLiteral("ANA"));

    // The control record, with the company code trimmed.
    QSqlQuery c = global.store()->execute(QStringLiteral("SELECT CODI_EMPRE, CONSEC, TIPO, PERIODO, DCTO, FACTOR "
                                                         "FROM ZAVAJUIN"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.value(0).toString(), QStringLiteral("000001"));
    EXPECT_EQ(c.value(1).toString(), QStringLiteral("0001"));
    EXPECT_EQ(c.value(2).toString(), QStringLiteral("M"));
    EXPECT_EQ(c.value(3).toString(), QStringLiteral("200603"));
    EXPECT_EQ(c.value(4).toString(), QStringLiteral("000001"));
    EXPECT_DOUBLE_EQ(c.value(5).toDouble(), 3.5);
    // One run leaves one control record, however many accounts it restated.
    EXPECT_FALSE(c.next());
}

TEST_F(InflationAdjustment, YearlyRunRestatesTheYearEndBalanceIntoDecember)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), yearly(QStringLiteral("2006"), 10)).done);
    // 10 % gives 200, so the run took a year-end balance of 2000 and not the 1000 that the monthly
    // run restates, which would have given 100.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1105"), QStringLiteral("MDB12")), 200);
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("4705"), QStringLiteral("MCR12")), 200);
    // A yearly run is recorded under month 00 with type A, where a monthly run has its own month
    // and type M.
    EXPECT_EQ(globalValue(QStringLiteral("SELECT PERIODO || TIPO FROM ZAVAJUIN")).toString(),
              QStringLiteral("200600A"));
}

// Each scenario runs its steps in order; a step either writes a voucher or
// is refused with its message and writes nothing.
TEST_F(InflationAdjustment, APeriodIsAdjustedOnce)
{
    // For a yearly step the month is not read. The refusal is only a key, "mes" or "año", that
    // selects one of the two full messages below.
    struct Step
    {
        bool yearly;
        const char* month;
        bool accepted;
        const char* refusal;
    };
    struct Scenario
    {
        const char* name;
        std::vector<Step> steps;
    };
    const QString monthRefusal = QString::fromUtf8("El proceso ya fué ejecutado para el mes de Marzo");
    const QString yearRefusal =
        QString::fromUtf8("El proceso ya fué ejecutado para el año 2006\ro para un mes de este año");
    // The guard is not symmetrical: a month already adjusted blocks the yearly run, but a yearly
    // run does not block a later month. Different months do not block each other.
    const std::vector<Scenario> scenarios = {
        {"second monthly run of the month", {{false, "03", true, ""}, {false, "03", false, "mes"}}},
        {"yearly run after a monthly run", {{false, "02", true, ""}, {true, "", false, "año"}}},
        {"monthly run after a yearly run", {{true, "", true, ""}, {false, "03", true, ""}}},
        {"another month", {{false, "02", true, ""}, {false, "03", true, ""}}},
    };
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        // No run on record: the control records go, and the year's run rows
        // they would be written back from.
        global.store()->execute(QStringLiteral("DELETE FROM ZAVAJUIN"));
        companyYear.store()->execute(QStringLiteral("DELETE FROM TBLAXICT"));
        // Vouchers of earlier scenarios stay stored, since only the run records are deleted, so
        // the count starts from what is already there.
        int vouchers = headers();
        for (const Step& step : s.steps) {
            dialogs.clear();
            const AdjustmentRun run = step.yearly ? yearly() : monthly(QString::fromLatin1(step.month));
            const QString refusal =
                !step.accepted ? (QString::fromUtf8(step.refusal) == QStringLiteral("mes") ? monthRefusal : yearRefusal)
                               : QString();
            // The question is asked first, before anything is written, and must give the same
            // answer and text as the run itself.
            const AdjustmentOutcome check = CanStartAdjustment(global.connection(), run);
            EXPECT_EQ(check.done, step.accepted);
            EXPECT_EQ(check.message, refusal);
            // The run checks again under its lock: a refused period writes
            // nothing even when asked directly.
            const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), run);
            EXPECT_EQ(outcome.done, step.accepted);
            EXPECT_EQ(outcome.message, refusal);
            EXPECT_FALSE(outcome.refused) << "a period already adjusted is an error";
            if (step.accepted)
                ++vouchers;
            EXPECT_EQ(headers(), vouchers);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << "the rules show nothing themselves";
        }
    }
}

TEST_F(InflationAdjustment, RefusedRunsWriteNothing)
{
    // The list is filled but nothing is marked, and all three cases below run in that state.
    // Factor 0 and the closing period still give their own messages, so those two checks come
    // before the search for marked accounts.
    prepareList();
    struct Case
    {
        const char* name;
        AdjustmentRun run;
        QString message;
        bool refused; // shown as a warning: nothing was tried
    };
    const std::vector<Case> cases = {
        {"factor 0", monthly(QStringLiteral("03"), 0), kFactorZeroMessage, true},
        {"closing period", monthly(QStringLiteral("13")), kClosingPeriodMessage, false},
        {"no marked account", monthly(), kNoAccountsMessage, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), c.run);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.refused, c.refused);
        EXPECT_TRUE(dialogs.texts().isEmpty());
        EXPECT_EQ(headers(), 0);
        EXPECT_EQ(lines(), 0);
        EXPECT_EQ(controlRecords(), 0);
    }
    // A mark whose counter account went missing outside the window.
    mark(QStringLiteral("1105"), QStringLiteral("1105"), QString());
    const AdjustmentOutcome missingCounter = GenerateAdjustment(companyYear, global.connection(), monthly());
    EXPECT_FALSE(missingCounter.done);
    EXPECT_EQ(missingCounter.message,
              QStringLiteral("Error Actualizando Cuenta 1105\rCuenta de Contrapartida Requerida"));
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(controlRecords(), 0);

    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    // CanStartAdjustment receives only the global connection and the run, so it can refuse a zero
    // factor without looking at the marked accounts.
    const AdjustmentOutcome zero = CanStartAdjustment(global.connection(), monthly(QStringLiteral("03"), 0));
    EXPECT_FALSE(zero.done);
    EXPECT_TRUE(zero.refused);
    EXPECT_EQ(zero.message, kFactorZeroMessage);
}

// What the window looks up: an adjustment or counter account must be a
// detail account; the years offered are the company's; the print shows the
// latest voucher.
TEST_F(InflationAdjustment, WindowLookupsReadTheChartTheYearsAndTheLatestVoucher)
{
    EXPECT_TRUE(IsDetailAccount(companyYear, QStringLiteral("1105")));
    EXPECT_FALSE(IsDetailAccount(companyYear, QStringLiteral("11"))) << "a group account";
    EXPECT_FALSE(IsDetailAccount(companyYear, QStringLiteral("9999")));
    // Quotes in the code are compared as plain text, so the whole string is looked up as one code
    // and matches no account.
    EXPECT_FALSE(IsDetailAccount(companyYear, QStringLiteral("1105' OR '1'='1")));

    EXPECT_EQ(CompanyYears(global.connection(), companyCode), QStringList{QStringLiteral("2006")});
    addYear(2005);
    // 2005 is added after 2006 and still comes first: the years are returned in ascending order.
    // An unknown company gets an empty list, not an error.
    EXPECT_EQ(CompanyYears(global.connection(), companyCode),
              (QStringList{QStringLiteral("2005"), QStringLiteral("2006")}));
    EXPECT_TRUE(CompanyYears(global.connection(), QStringLiteral("999999")).isEmpty());

    // Before the first run there is no voucher, and the lookup answers with an empty optional.
    EXPECT_FALSE(LatestAdjustmentVoucher(companyYear).has_value());
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly(QStringLiteral("02"))).done);
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly(QStringLiteral("03"))).done);
    const std::optional<AdjustmentVoucherKey> latest = LatestAdjustmentVoucher(companyYear);
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->prefix, kAdjustmentPrefix);
    EXPECT_EQ(latest->number, QStringLiteral("000002"));
}

TEST_F(InflationAdjustment, NumbersFollowTheHighestStoredOnes)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    EXPECT_EQ(NextAdjustmentNumber(companyYear), QStringLiteral("000001"));
    EXPECT_EQ(NextControlSequence(global.connection(), gParams.CompanyCode), QStringLiteral("0001"));
    // Whatever the prefix of the stored vouchers.
    add(companyYear, "TBLKONDC", {{"FNTEDCT", "AI"}, {"PREFDCT", "05"}, {"CBTEDCT", "000041"}});
    add(companyYear, "TBLKONDC", {{"FNTEDCT", "NC"}, {"PREFDCT", "00"}, {"CBTEDCT", "000900"}});
    // The highest number counts across the prefixes but only within source AI: 000041 under prefix
    // 05 leads to 000042, while 000900 belongs to source NC and is ignored.
    EXPECT_EQ(NextAdjustmentNumber(companyYear), QStringLiteral("000042"));

    QStringList sequences;
    QStringList numbers;
    for (const char* month : {"01", "02", "03"}) {
        const AdjustmentOutcome o =
            GenerateAdjustment(companyYear, global.connection(), monthly(QString::fromLatin1(month)));
        sequences << o.controlSequence;
        numbers << o.voucherNumber;
    }
    // The two series are independent. The control sequence begins at 0001 because no run is on
    // record, while the vouchers carry on from the stored 000041.
    EXPECT_EQ(sequences, (QStringList{QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")}));
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("000042"), QStringLiteral("000043"), QStringLiteral("000044")}));
    // Another company's runs number on their own.
    add(global.connection(), "ZAVAJUIN", {{"CODI_EMPRE", "000002"}, {"CONSEC", "0007"}});
    // The 0007 of company 000002 is ignored: this company's highest sequence is 0003, so the next
    // is 0004.
    EXPECT_EQ(NextControlSequence(global.connection(), gParams.CompanyCode), QStringLiteral("0004"));
}

TEST_F(InflationAdjustment, LineDescriptionIsCutAtTheColumnWidth)
{
    struct Case
    {
        const char* account;
        const char* factor;
        const char* expected;
    };
    // Spaces around the account are trimmed. In the last case the whole text would take 38
    // characters: 10 for the word and its space, 14 for the account, 6 up to the colon and 8 for
    // the factor. The cut at 36 drops the final "67".
    const Case cases[] = {
        {"1105", "3,50000", "Inflación 1105 Paag:3,50000"},
        {"  1105  ", "3,5", "Inflación 1105 Paag:3,5"},
        {"11051015202530", "12,34567", "Inflación 11051015202530 Paag:12,345"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdjustmentLineDescription(QString::fromLatin1(c.account), QString::fromLatin1(c.factor)),
                  QString::fromUtf8(c.expected));

    // Stored whole up to the 36 characters of DESCMVK.
    prepareList();
    add(companyYear, "TBLKONCB", {{"CDGOCTA", "11051015202530"}, {"NOMBCTA", "LARGA"}, {"TIPOCTA", "D"}});
    // The long account enters the chart after prepareList has run, so the list has to be topped up
    // for it to get a row.
    ASSERT_TRUE(AddMissingAdjustmentAccounts(companyYear).done);
    mark(QStringLiteral("1105"), QStringLiteral("11051015202530"));
    AdjustmentRun run = monthly();
    // Only the text is replaced and the numeric factor stays as it was. The stored description
    // below shows the new text, so it is built from factorText and not from the number.
    run.factorText = QStringLiteral("12,34567");
    ASSERT_TRUE(GenerateAdjustment(companyYear, global.connection(), run).done);
    EXPECT_EQ(companyValue(QStringLiteral("SELECT DESCMVK FROM TBLKONTR WHERE CDGOCTA = '4705'")).toString(),
              QString::fromUtf8("Inflación 11051015202530 Paag:12,345"));
}

TEST_F(InflationAdjustment, RevertRemovesVoucherPostingsAndControlRecordSoThePeriodRunsAgain)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    // 1105 has a debit balance and 1110 a credit one, so the revert has to take back postings on
    // both sides of the accounts and of 4705.
    mark(QStringLiteral("1110"), QStringLiteral("1110"));
    const AdjustmentRun run = monthly();
    const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), run);
    ASSERT_TRUE(outcome.done);
    ASSERT_EQ(lines(), 4);

    // The outcome of the run says which voucher and control record to remove; the run itself names
    // the company and the period.
    const AdjustmentOutcome reverted = RevertAdjustment(companyYear, global.connection(), run, outcome);
    ASSERT_TRUE(reverted.done) << reverted.message.toStdString();
    EXPECT_EQ(reverted.message, kSuccess);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(controlRecords(), 0);
    for (const char* account : {"1105", "1110", "4705"})
        for (const char* column : {"MDB03", "MCR03"})
            EXPECT_DOUBLE_EQ(hist(QString::fromLatin1(account), QString::fromLatin1(column)), 0)
                << account << " " << column;
    // The balances have to be right as well as the month's debits and credits: 1105 must read 1000
    // and 4705 must read 0 after the revert.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1105"), QStringLiteral("SAN04")), 1000);
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("4705"), QStringLiteral("SALDO")), 0);

    EXPECT_TRUE(CanStartAdjustment(global.connection(), run).done);
    const AdjustmentOutcome again = GenerateAdjustment(companyYear, global.connection(), run);
    ASSERT_TRUE(again.done);
    // Both numbers are used again, because they follow the highest stored ones and the revert left
    // none behind.
    EXPECT_EQ(again.voucherNumber, QStringLiteral("000001"));
    EXPECT_EQ(again.controlSequence, QStringLiteral("0001"));
}

// The voucher is the truth and its control record follows it: a record that
// cannot be written once the voucher has committed leaves the run done and
// says so; the next run of the period writes it from the year's run row
// first, and is refused as a second run.
TEST_F(InflationAdjustment, ControlRecordThatCannotFollowItsVoucherIsWrittenByTheNextRun)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    // The refusal is placed on the table under its physical name, which the schema gives for the
    // logical name ZAVAJUIN. The same name and table are needed to lift it again.
    const QString recordTable = global.store()->schema(QStringLiteral("ZAVAJUIN"))->physical;
    test::RefuseWrites(*global.store(), QStringLiteral("refuse_record"), QStringLiteral("INSERT"), recordTable);
    const AdjustmentOutcome made = GenerateAdjustment(companyYear, global.connection(), monthly());
    // done stays true because the voucher is committed; recordPending and the start of the message
    // tell the caller that the control record is still owed.
    EXPECT_TRUE(made.done);
    EXPECT_TRUE(made.recordPending);
    EXPECT_TRUE(made.message.startsWith(kControlRecordError)) << made.message.toStdString();
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(controlRecords(), 0);
    test::AllowWrites(*global.store(), QStringLiteral("refuse_record"), recordTable);

    const AdjustmentOutcome again = GenerateAdjustment(companyYear, global.connection(), monthly());
    EXPECT_FALSE(again.done);
    EXPECT_EQ(again.message, QString::fromUtf8("El proceso ya fué ejecutado para el mes de Marzo"));
    // The repair and the refusal happen in the same call: the missing record is written first, and
    // then it blocks the period like any other. The header count therefore stays at 1.
    EXPECT_EQ(again.repairs.size(), 1);
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(globalValue(QStringLiteral("SELECT CONSEC || TIPO || PERIODO || DCTO FROM ZAVAJUIN")).toString(),
              QStringLiteral("0001M200603000001"));

    // The revert of the run takes the voucher, then its record.
    ASSERT_TRUE(RevertAdjustment(companyYear, global.connection(), monthly(), made).done);
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(controlRecords(), 0);
    // The year's run row has to go too. If it stayed, the next run would write the control record
    // back from it and refuse the period, although its voucher is gone.
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXICT")), 0);
}

TEST_F(InflationAdjustment, FailureAtTheThirdAccountLeavesNothing)
{
    prepareList();
    for (const char* account : {"1105", "1110", "1115", "1125"})
        mark(QString::fromLatin1(account), QString::fromLatin1(account));
    int shown = 0;
    AdjustmentProgress progress;
    // The callback serves as a way to fail in the middle of a run. It throws on its third call,
    // when 1105 and 1110 have been passed and 1115 is next, as the message below confirms.
    progress.showAccount = [&shown](const QString&) {
        if (++shown == 3)
            throw std::runtime_error("disco lleno");
    };
    const AdjustmentOutcome failed = GenerateAdjustment(companyYear, global.connection(), monthly(), progress);
    EXPECT_FALSE(failed.done);
    EXPECT_EQ(failed.message, QStringLiteral("Error Actualizando Cuenta 1115\rdisco lleno"));
    EXPECT_EQ(headers(), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(controlRecords(), 0);
    // Debits and credits are added so that one comparison covers both sides. 1105, 1110 and 4705
    // are the accounts that the run had reached before the exception, so a partial write would
    // show here.
    for (const char* account : {"1105", "1110", "4705"})
        EXPECT_DOUBLE_EQ(hist(QString::fromLatin1(account), QStringLiteral("MDB03")) +
                             hist(QString::fromLatin1(account), QStringLiteral("MCR03")),
                         0)
            << account;
    // Nothing holds the period: the run goes through now.
    EXPECT_TRUE(GenerateAdjustment(companyYear, global.connection(), monthly()).done);
}

TEST_F(InflationAdjustment, YearFolderIsTheCompanyFolderAndTheYear)
{
    // Both paths go through QDir, so that a different way of writing the same folder does not fail
    // the comparison.
    EXPECT_EQ(QDir(AdjustmentYearFolder(global.connection(), companyCode, QStringLiteral("2006"))).absolutePath(),
              QDir(yearFolder).absolutePath());
    // The folder name is built even for a year that does not exist. Whether it is there is tested
    // only on connecting.
    const QString missing = AdjustmentYearFolder(global.connection(), companyCode, QStringLiteral("2004"));
    EXPECT_EQ(QDir(missing).dirName(), QStringLiteral("MVTO2004"));

    // Connects to a working year first, so that the refused change below has something to leave
    // untouched: gAdjustmentFolder must still name this folder, and the missing one must not be
    // created.
    ConnectAdjustmentFolder(companyYear, yearFolder);
    const AdjustmentOutcome refused =
        ConnectAdjustmentYear(companyYear, global.connection(), companyCode, QStringLiteral("2004"));
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, QStringLiteral("RUTA DE TRABAJO \r") + missing + QStringLiteral("\r NO EXISTE"));
    EXPECT_EQ(gAdjustmentFolder, yearFolder);
    EXPECT_FALSE(QDir(missing).exists());

    addYear(2005);
    const QString folder2005 = folderOf(2005);
    add(companyYear, "TBLKONCB", {{"CDGOCTA", "9999"}, {"TIPOCTA", "D"}});
    ASSERT_TRUE(ConnectAdjustmentYear(companyYear, global.connection(), companyCode, QStringLiteral("2005")).done);
    // The global folder and the connection's path have to move together, or later steps would read
    // one year and write another.
    EXPECT_EQ(gAdjustmentFolder, folder2005);
    EXPECT_EQ(companyYear.path(), folder2005);
}

// A company code holding a quote travels as a bound value everywhere.
class QuotedCompany : public InflationFixture
{
protected:
    // The base fixture sets up the whole company under this code, so the tables, the runs and the
    // guards all meet the quote.
    QuotedCompany() : InflationFixture(QStringLiteral("O'1")) {}
};

TEST_F(QuotedCompany, RunsAreGuardedAndRevertedByTheirOwnCompany)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    const AdjustmentRun run = monthly();
    const AdjustmentOutcome outcome = GenerateAdjustment(companyYear, global.connection(), run);
    ASSERT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(globalValue(QStringLiteral("SELECT CODI_EMPRE FROM ZAVAJUIN")).toString(), QStringLiteral("O'1"));
    // Both guards must find the record just written under the quoted code. After the revert the
    // month is free again, which shows that the revert found the same record.
    EXPECT_FALSE(MonthNotAdjusted(global.connection(), run.companyCode, run.year, run.month).done);
    EXPECT_FALSE(YearNotAdjusted(global.connection(), run.companyCode, run.year).done);
    EXPECT_EQ(NextControlSequence(global.connection(), run.companyCode), QStringLiteral("0002"));
    ASSERT_TRUE(RevertAdjustment(companyYear, global.connection(), run, outcome).done);
    EXPECT_TRUE(MonthNotAdjusted(global.connection(), run.companyCode, run.year, run.month).done);
}

// --- Two processes ---------------------------------------------------------------------------

// The second process of the test below: runs the March adjustment of the
// installation named by the environment as soon as the start file appears.
TEST(DISABLED_InflationAdjustmentPeer, RunsMarchWhenTold)
{
    const QString globalFolder = qEnvironmentVariable("ZAV_AXINF_GLOBAL");
    const QString yearFolder = qEnvironmentVariable("ZAV_AXINF_YEAR");
    const QString startFile = qEnvironmentVariable("ZAV_AXINF_START");
    // Without the environment there is no installation to work on, as when someone runs all the
    // disabled tests by hand.
    if (globalFolder.isEmpty())
        GTEST_SKIP();
    // No fixture picks the engine here: the one the whole run is on.
    test::TempStore::useEngine(test::TempStore::defaultEngine());
    ScriptedDialogs dialogs;
    data::Connection global;
    global.setConnectPath(globalFolder);
    data::Connection companyYear;
    companyYear.setConnectPath(yearFolder);
    global.connect();
    companyYear.connect();
    AdjustmentRun run;
    // Company, year and month must match those of monthly() in the parent. Otherwise the two
    // processes would adjust different periods and never meet.
    run.companyCode = QStringLiteral("000001");
    run.year = QStringLiteral("2006");
    run.month = QStringLiteral("03");
    run.factor = 3.5;
    run.factorText = QStringLiteral("3,50000");
    run.voucherDate = QDate(2006, 3, 1);
    run.userName = QStringLiteral("PEER");
    // Said only once both connections are open, so that start-up time does not decide the race.
    // The flush is needed because output to a pipe is buffered and the parent would otherwise keep
    // waiting.
    std::puts("ready");
    std::fflush(stdout);
    while (!QFile::exists(startFile))
        QThread::msleep(2);
    // The outcome is ignored, because either process may be the one that is refused.
    GenerateAdjustment(companyYear, global, run);
}

TEST_F(InflationAdjustment, TwoProcessesStartingTheSameRunWriteOneVoucher)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    const QString startFile = QDir(global.path()).filePath(QStringLiteral("start"));
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAV_AXINF_GLOBAL"), global.path());
    env.insert(QStringLiteral("ZAV_AXINF_YEAR"), yearFolder);
    env.insert(QStringLiteral("ZAV_AXINF_START"), startFile);
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same test program, limited by the filter to the peer test. The extra flag is
    // required, since a filter alone does not run a disabled test.
    peer.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"),
                QStringLiteral("--gtest_filter=DISABLED_InflationAdjustmentPeer.*")});
    ASSERT_TRUE(peer.waitForStarted());
    QByteArray output;
    QElapsedTimer wait;
    wait.start();
    // The output is gathered piece by piece because "ready" may arrive in parts. The wait ends
    // after about 30 seconds, so a peer that never starts fails the test instead of hanging it.
    while (!output.contains("ready") && wait.elapsed() < 30000) {
        peer.waitForReadyRead(100);
        output += peer.readAll();
    }
    ASSERT_TRUE(output.contains("ready")) << output.toStdString();
    QFile start(startFile);
    // Creating the empty file is the whole signal. The peer looks for it every 2 milliseconds, so
    // both runs begin at nearly the same time.
    ASSERT_TRUE(start.open(QIODevice::WriteOnly));
    start.close();
    GenerateAdjustment(companyYear, global.connection(), monthly());
    // The peer may have ended while this process's own run handled events:
    // waitForFinished then answers false though nothing is wrong.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(60000));
    output += peer.readAll();
    EXPECT_EQ(peer.exitCode(), 0) << output.toStdString();
    // One header, two lines and one control record are what a single run leaves, whichever process
    // won.
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(controlRecords(), 1);
    // A second posting would have raised this to 70 or more, even if the voucher tables looked
    // right.
    EXPECT_DOUBLE_EQ(hist(QStringLiteral("1105"), QStringLiteral("MDB03")), 35);
}

} // namespace
} // namespace zav::test::inflation_adjustment_test
