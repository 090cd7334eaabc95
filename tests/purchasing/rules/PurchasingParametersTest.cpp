// The purchasing parameters file as every purchasing window reads it and the
// parameters window writes it: contents to record (absent file and keys,
// switches, decimals in either separator), the fourteen keys written in
// their order with the system's separator, the switches of the withholding
// groups, the save's checks with the page each one names, and the accounts a
// parameter may name on a small chart.
#include "purchasing/rules/PurchasingParameters.h"

#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/TempStore.h"

#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace purchasing_parameters_test {

using namespace zav;
using namespace zav::PurchasingParameters;

namespace {

// Each test gets its own temporary directory, so no file carries over from one test to the next.
// The locale is pinned with the comma as decimal separator, which is why the expected files below
// hold 2,5 and not 2.5.
class PurchasingParametersTest : public ::testing::Test
{
protected:
    QString path() const { return FilePath(dir.path()); }
    // Truncate makes each call replace the whole file, so the cases of a loop do not see each
    // other's keys. The QFile closes when the helper returns, which puts the bytes on disk before
    // ReadFile opens the same path. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void write(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a write that produced nothing shows up as a
    // failed comparison in the caller.
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
};

TEST_F(PurchasingParametersTest, AbsentFileIsToldAndReadsNothing)
{
    // Starts empty, so the comparison below shows that ReadFile itself set the message. An absent
    // file is the failing case; a file that exists but holds no keys is read as a default record
    // in the next test.
    QString error;
    EXPECT_FALSE(ReadFile(dir.path(), &error).has_value());
    EXPECT_EQ(error, kMissingFileMessage);
}

TEST_F(PurchasingParametersTest, FileContentsReadIntoTheRecord)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        ParametrosOrdc expected;
    };
    ParametrosOrdc full;
    full.VatAccount = QStringLiteral("24080101");
    full.ReturnVatAccount = QStringLiteral("24080102");
    // The four values of a group are its switch, credit account, minimum base and percentage, in
    // that order.
    full.AtSource = {true, QStringLiteral("23654001"), 1500000, 2.5};
    full.IcaWithheld = {false, QStringLiteral("23680101"), 100000, 0.966};
    full.VatWithheld = {true, QStringLiteral("23670101"), 0, 15};
    // Holds just what the third case can yield. Its other fields keep their defaults, so a key
    // that is missing or does not parse must come out as off, empty or 0.
    ParametrosOrdc partial;
    partial.VatAccount = QStringLiteral("2408");
    partial.IcaWithheld.applies = true;
    partial.IcaWithheld.percentage = 1.1;
    // The second case mixes 2,5 and 0.966 under a comma locale, and its APLICA=7 counts as on
    // because the value is not 0. In the third, lower-case section and key names still match,
    // while "mucho" gives a base of 0 and "si" leaves the switch off.
    const Case cases[] = {
        {"no keys at all", QByteArray(), ParametrosOrdc{}},
        {"every key, either decimal separator",
         "[IVA]\nCTA_IVA=24080101\nCTA_DEV_IVA=24080102\n"
         "[RETEFUENTE]\nAPLICA=1\nC_CR=23654001\nB_MINIMA=1500000\nPORCENTAJE=2,5\n"
         "[RETEICA]\nAPLICA=0\nC_CR=23680101\nB_MINIMA=100000\nPORCENTAJE=0.966\n"
         "[RETEIVA]\nAPLICA=7\nC_CR=23670101\nB_MINIMA=0\nPORCENTAJE=15\n",
         full},
        {"keys missing, numbers that do not parse",
         "[iva]\ncta_iva=2408\n[RETEICA]\nAPLICA=1\nPORCENTAJE=1,1\nB_MINIMA=mucho\n[RETEFUENTE]\nAPLICA=si\n",
         partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first case this creates an empty file, which is what separates "no keys" from
        // the absent file of the test above.
        write(c.file);
        QString error;
        const std::optional<ParametrosOrdc> read = ReadFile(dir.path(), &error);
        ASSERT_TRUE(read.has_value()) << error.toStdString();
        EXPECT_EQ(read->VatAccount, c.expected.VatAccount);
        EXPECT_EQ(read->ReturnVatAccount, c.expected.ReturnVatAccount);
        const std::pair<ParametrosOrdc::Withholding, ParametrosOrdc::Withholding> groups[] = {
            {read->AtSource, c.expected.AtSource},
            {read->IcaWithheld, c.expected.IcaWithheld},
            {read->VatWithheld, c.expected.VatWithheld}};
        for (const auto& [got, want] : groups) {
            EXPECT_EQ(got.applies, want.applies);
            EXPECT_EQ(got.creditAccount, want.creditAccount);
            EXPECT_DOUBLE_EQ(got.minimumBase, want.minimumBase);
            EXPECT_DOUBLE_EQ(got.percentage, want.percentage);
        }
    }
}

TEST_F(PurchasingParametersTest, WritesTheFourteenKeysInOrderAndKeepsTheRest)
{
    // Content that belongs to no parameter: a comment, a foreign section and its key. Write has to
    // leave it in place at the top and add its own sections after it.
    write("; notas del contador\n[OTRA]\nCLAVE=valor\n");
    ParametrosOrdc p;
    p.VatAccount = QStringLiteral("24080101");
    p.ReturnVatAccount = QStringLiteral("24080102");
    p.AtSource = {true, QStringLiteral("23654001"), 1500000, 2.5};
    // This group is off and yet has an account and a percentage, and VatWithheld is not set at
    // all. Both are still written in full: Write leaves out no key because a group is off or
    // empty.
    p.IcaWithheld = {false, QStringLiteral("23680101"), 0, 0.966};
    os::IniFile ini(path());
    ASSERT_TRUE(Write(ini, p));
    // Compares the whole file, so section order, key order, blank lines and separators all count.
    // Two VAT accounts plus four keys in each of three groups make the fourteen.
    EXPECT_EQ(contents().toStdString(), std::string("; notas del contador\n[OTRA]\nCLAVE=valor\n\n"
                                     "[IVA]\nCTA_IVA=24080101\nCTA_DEV_IVA=24080102\n\n"
                                     "[RETEFUENTE]\nAPLICA=1\nC_CR=23654001\nB_MINIMA=1500000\nPORCENTAJE=2,5\n\n"
                                     "[RETEICA]\nAPLICA=0\nC_CR=23680101\nB_MINIMA=0\nPORCENTAJE=0,966\n\n"
                                     "[RETEIVA]\nAPLICA=0\nC_CR=\nB_MINIMA=0\nPORCENTAJE=0\n"));
    // What was written reads back as it was.
    const std::optional<ParametrosOrdc> back = ReadFile(dir.path());
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(back->AtSource.percentage, 2.5);
    EXPECT_DOUBLE_EQ(back->IcaWithheld.percentage, 0.966);
}

TEST_F(PurchasingParametersTest, SwitchingOffEmptiesAtSourceAndVatButIcaKeepsItsValues)
{
    ParametrosOrdc p;
    p.VatAccount = QStringLiteral("2408");
    p.ReturnVatAccount = QStringLiteral("2409");
    // FieldOf gives a pointer to member, so one loop can fill the three groups with the same
    // values. Whatever differs afterwards comes from Switch alone.
    for (Group g : {Group::AtSource, Group::Ica, Group::VatWithheld})
        p.*FieldOf(g) = {true, QStringLiteral("2365"), 500000, 3.5};
    Switch(p, Group::AtSource, false);
    Switch(p, Group::VatWithheld, false);
    Switch(p, Group::Ica, false);
    for (Group g : {Group::AtSource, Group::VatWithheld}) {
        const ParametrosOrdc::Withholding& w = p.*FieldOf(g);
        EXPECT_FALSE(w.applies);
        EXPECT_TRUE(w.creditAccount.isEmpty());
        EXPECT_EQ(w.minimumBase, 0);
        EXPECT_EQ(w.percentage, 0);
    }
    // ICA is the exception: switching it off clears only the switch, and the account and base stay
    // in the record.
    EXPECT_FALSE(p.IcaWithheld.applies);
    EXPECT_EQ(p.IcaWithheld.creditAccount, QStringLiteral("2365"));
    EXPECT_EQ(p.IcaWithheld.minimumBase, 500000);

    os::IniFile ini(path());
    ASSERT_TRUE(Write(ini, p));
    const QByteArray file = contents();
    // The same difference has to reach the disk: ICA is saved as APLICA=0 with its account, base
    // and 3,5 still there, while the at-source section is saved blank and zeroed.
    EXPECT_TRUE(file.contains("[RETEICA]\nAPLICA=0\nC_CR=2365\nB_MINIMA=500000\nPORCENTAJE=3,5\n")) << file.data();
    EXPECT_TRUE(file.contains("[RETEFUENTE]\nAPLICA=0\nC_CR=\nB_MINIMA=0\nPORCENTAJE=0\n")) << file.data();
}

TEST_F(PurchasingParametersTest, ValidationMessagesInOrderWithTheirPages)
{
    struct Case
    {
        const char* name;
        std::function<void(ParametrosOrdc&)> change;
        QString message;
        Page page;
    };
    // The smallest record that passes: both VAT accounts filled and the three groups off by
    // default. Each case then breaks a fresh copy of it.
    const auto valid = [] {
        ParametrosOrdc p;
        p.VatAccount = QStringLiteral("2408");
        p.ReturnVatAccount = QStringLiteral("2409");
        return p;
    };
    // Validate reports one refusal, the first in its order, so two cases carry two faults: with
    // both VAT accounts empty the message is about the first, and at source is named before ICA.
    // An account made only of spaces counts as empty.
    const Case cases[] = {
        {"both VAT accounts empty", [](ParametrosOrdc& p) { p.VatAccount.clear(), p.ReturnVatAccount.clear(); },
         QStringLiteral("Cuenta Iva Requerida"), Page::Vat},
        {"return VAT account empty", [](ParametrosOrdc& p) { p.ReturnVatAccount = QStringLiteral("  "); },
         QStringLiteral("Cuenta Devoluciones Iva Requerida"), Page::Vat},
        {"at source without account, ICA too",
         [](ParametrosOrdc& p) { p.AtSource.applies = true, p.IcaWithheld.applies = true; },
         QString::fromUtf8("Cuenta Crédito Retefuente Requerida"), Page::AtSource},
        {"ICA without account", [](ParametrosOrdc& p) { p.IcaWithheld.applies = true; },
         QString::fromUtf8("Cuenta Crédito Rete-Ica Requerida"), Page::Ica},
        {"VAT withheld without account", [](ParametrosOrdc& p) { p.VatWithheld.applies = true; },
         QString::fromUtf8("Cuenta Crédito Rete-Iva Requerida"), Page::VatWithheld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParametrosOrdc p = valid();
        c.change(p);
        const std::optional<Refusal> refusal = Validate(p);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->page, c.page);
    }
    // A switched-off group's empty account and unchecked bases pass.
    ParametrosOrdc p = valid();
    // 250 percent goes through here with the at-source group off and its account empty.
    p.AtSource.percentage = 250;
    EXPECT_FALSE(Validate(p).has_value());
}

TEST(PurchasingParameterAccounts, OnlyDetailAccountsWithoutInterfaceThatTakeTheThirdParty)
{
    test::TempStore ts(test::companyTables({"TBLKONCB"}));
    // The first row is the account that passes. Each of the others differs from it in one column
    // besides its code: type G, interface 3, or no third party taken. A refusal can therefore be
    // traced to a single condition.
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("TIPOCTA"), QStringLiteral("IFSECTA"),
                   QStringLiteral("PAGTCTA")},
                  {{"24080101", "D", "0", true},
                   {"2408", "G", "0", true},
                   {"24080102", "D", "3", true},
                   {"24080103", "D", "0", false}});
    // A null message means the account is accepted. An account of the wrong kind gets the same
    // "not found" message as 99, which is not in the chart; only an empty account has a message of
    // its own.
    const std::pair<const char*, QString> cases[] = {{"24080101", QString()},
                                                     {"", kAccountRequiredMessage},
                                                     {"2408", kAccountNotFoundMessage},
                                                     {"24080102", kAccountNotFoundMessage},
                                                     {"24080103", kAccountNotFoundMessage},
                                                     {"99", kAccountNotFoundMessage}};
    for (const auto& [account, message] : cases)
        EXPECT_EQ(AccountError(ts.connection(), QString::fromLatin1(account)), message) << account;
}

} // namespace

} // namespace purchasing_parameters_test
