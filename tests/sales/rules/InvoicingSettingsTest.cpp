// The invoicing parameters as the parameters window keeps them: each group
// read through the one typed reader, written back in its own keys and order
// with everything else in the file kept (also what another user saved in the
// meantime), numbers in the system's decimal separator; the checks of the
// window's accounts and withholdings on a real chart; and the per-user print
// mode file in the user's configuration folder.
#include "sales/rules/InvoicingSettings.h"

#include "support/LedgerFixture.h"

#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace invoicing_settings_test {

using namespace zav;
using InvoicingSettings::Group;

namespace {

// Gives each test a directory of its own with a PARAMFA.INI inside. The file name matters, since
// ReadInvoicingParameters is given only the directory. The locale is pinned to a decimal comma,
// which is why the expected files hold 1000,5.
class InvoicingSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("PARAMFA.INI")); }
    // Replaces the whole file. The QFile closes at the end of the function, so the bytes are on
    // disk before an IniFile opened afterwards reads them. A failed assertion here leaves only
    // this helper, not the test that called it.
    void write(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Returns the raw bytes so that tests can compare key order, quotes and blank lines, which a
    // typed read would hide. A file that cannot be opened gives the same empty result as an empty
    // one.
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
};

// Every field a group saves, with values no default has.
ParametrosFact everyFieldSet()
{
    ParametrosFact p;
    p.VatAccount = QStringLiteral("240801");
    p.ReturnVatAccount = QStringLiteral("240802");
    p.CashSales = true;
    p.CashAccount = QStringLiteral("110505");
    p.AllowNegativeStock = true;
    p.CostControl = true;
    p.GeneralDiscountAccount = QStringLiteral("530535");
    p.ExemptDiscountAccount = QStringLiteral("530536");
    p.ExcludedDiscountAccount = QStringLiteral("530537");
    // The second line begins with two blanks, which must survive a save. The file keeps them by
    // writing that value in quotes.
    p.HeaderLeft = {QStringLiteral("EMPRESA DE PRUEBA S.A."), QStringLiteral("  NIT 800.123.456-7")};
    // The equals sign, the semicolon and the accent are all part of the value. Reading it back
    // must not cut it at the second "=" nor take what follows ";" as a comment.
    p.HeaderRight = {QString::fromUtf8("Resolución DIAN = 1234; rango 1 a 9999")};
    // The empty middle line has to be stored as an empty key. If it were dropped, the third line
    // would move up to second place.
    p.Footer = {QStringLiteral("Gracias"), QString(), QStringLiteral("Vuelva pronto")};
    p.LinesPerInvoice = 35;
    p.SelfWithholdingApplies = true;
    p.SelfWithholdingDebitAccount = QStringLiteral("135515");
    p.SelfWithholdingCreditAccount = QStringLiteral("236540");
    p.SelfWithholdingMinimumBase = 1000.5;
    p.SelfWithholdingPercentage = 2.5;
    p.SelfWithholdingOnInventory = true;
    p.VatWithholdingApplies = true;
    p.VatWithholdingDebitAccount = QStringLiteral("135517");
    p.VatWithholdingPercentage = 15;
    p.VatWithholdingOnServices = true;
    p.IcaWithholdingApplies = true;
    p.IcaWithholdingDebitAccount = QStringLiteral("135518");
    p.IcaWithholdingPercentage = 0.966;
    p.IcaWithholdingMinimumBase = 120000;
    return p;
}

// Compares only the fields of one group, so a caller may hold anything in the others. The checks
// are not fatal, and one run reports every field that differs.
void expectGroupEqual(Group group, const ParametrosFact& a, const ParametrosFact& b)
{
    switch (group) {
    case Group::Accounts:
        EXPECT_EQ(a.VatAccount, b.VatAccount);
        EXPECT_EQ(a.ReturnVatAccount, b.ReturnVatAccount);
        EXPECT_EQ(a.CashSales, b.CashSales);
        EXPECT_EQ(a.CashAccount, b.CashAccount);
        EXPECT_EQ(a.AllowNegativeStock, b.AllowNegativeStock);
        EXPECT_EQ(a.CostControl, b.CostControl);
        EXPECT_EQ(a.GeneralDiscountAccount, b.GeneralDiscountAccount);
        EXPECT_EQ(a.ExemptDiscountAccount, b.ExemptDiscountAccount);
        EXPECT_EQ(a.ExcludedDiscountAccount, b.ExcludedDiscountAccount);
        break;
    case Group::Texts:
        EXPECT_EQ(a.HeaderLeft, b.HeaderLeft);
        EXPECT_EQ(a.HeaderRight, b.HeaderRight);
        EXPECT_EQ(a.Footer, b.Footer);
        EXPECT_EQ(a.LinesPerInvoice, b.LinesPerInvoice);
        break;
    // The three withholding groups share this branch. A new group without a case of its own would
    // also land here and be treated as a withholding.
    default: {
        // The result holds pointers to members of ParametrosFact, so the same seven comparisons
        // serve whichever withholding the group stands for. In a.*f.applies the pointer f.applies
        // is taken first and then applied to a.
        const InvoicingSettings::WithholdingFields f = InvoicingSettings::WithholdingFieldsOf(group);
        EXPECT_EQ(a.*f.applies, b.*f.applies);
        EXPECT_EQ(a.*f.debitAccount, b.*f.debitAccount);
        EXPECT_EQ(a.*f.creditAccount, b.*f.creditAccount);
        EXPECT_DOUBLE_EQ(a.*f.minimumBase, b.*f.minimumBase);
        EXPECT_DOUBLE_EQ(a.*f.percentage, b.*f.percentage);
        EXPECT_EQ(a.*f.onInventory, b.*f.onInventory);
        EXPECT_EQ(a.*f.onServices, b.*f.onServices);
        break;
    }
    }
}

} // namespace

TEST_F(InvoicingSettingsTest, AGroupLoadedFromAFileWithoutItsKeysShowsTheWindowDefaults)
{
    // A file never saved from the window: 20 lines, no negative stock, no
    // cost control, texts empty; what other groups hold is not touched.
    write("[OTRA]\nX=1\n");
    os::IniFile ini(path());
    // Starts from a full structure, so a default seen after loading was really put there. Starting
    // from an empty one would not show whether Load had skipped a field.
    ParametrosFact shown = everyFieldSet();
    InvoicingSettings::Load(ini, Group::Accounts, shown);
    InvoicingSettings::Load(ini, Group::Texts, shown);
    EXPECT_FALSE(shown.AllowNegativeStock);
    EXPECT_FALSE(shown.CostControl);
    EXPECT_FALSE(shown.CashSales);
    EXPECT_TRUE(shown.VatAccount.isEmpty());
    EXPECT_EQ(shown.LinesPerInvoice, 20);
    EXPECT_TRUE(shown.HeaderLeft.isEmpty());
    // The self-withholding group was never loaded, so its account must still be the one set at the
    // start.
    EXPECT_EQ(shown.SelfWithholdingDebitAccount, QStringLiteral("135515"));
}

// Saves each group by itself and reads it by two routes, the general reader and the group's own
// Load. Both must give the saved values, so the two cannot drift apart on a key name or a number
// format.
TEST_F(InvoicingSettingsTest, EachGroupSavedReadsBackWholeThroughTheInvoiceWindowsReader)
{
    const ParametrosFact saved = everyFieldSet();
    for (Group group : {Group::Accounts, Group::Texts, Group::SelfWithholding, Group::VatWithholding,
                        Group::IcaWithholding}) {
        // The group is shown as its number in a failure, as a scoped enum does not convert by
        // itself.
        SCOPED_TRACE(int(group));
        // Empties the file for each group, so that nothing written in an earlier round can make a
        // later one pass.
        write("");
        os::IniFile ini(path());
        ASSERT_TRUE(InvoicingSettings::Save(ini, group, saved));
        ParametrosFact read;
        ASSERT_TRUE(ReadInvoicingParameters(read, dir.path()));
        expectGroupEqual(group, read, saved);
        // The window, loading the same group again, shows what it saved.
        ParametrosFact shown;
        // Opens the file again instead of using ini, so the values come from the disk and not from
        // what Save left in memory.
        InvoicingSettings::Load(os::IniFile(path()), group, shown);
        expectGroupEqual(group, shown, saved);
    }
}

TEST_F(InvoicingSettingsTest, SavingAGroupRewritesOnlyItsKeysInTheirOrderAndKeepsTheRest)
{
    // Each part tests one rule: COSTOS stands before IVA to show that existing keys keep their
    // place, OTRA and KVO are unknown keys to be kept, and the header has three lines where the
    // new one has two.
    write("; parametros de facturacion\n"
          "[CUENTAS]\nCOSTOS=1\nIVA=2400\nOTRA=conservar\n"
          "[ENC_IZDO]\nLINEA0=viejo 1\nLINEA1=viejo 2\nLINEA2=viejo 3\n"
          "[KVO]\nCLAVE=valor\n");
    // This object must be opened before the other user's save. Only then does it hold an outdated
    // copy, and writing that copy back whole would lose NUEVA.
    os::IniFile ini(path());
    // Another user saves a key after the window read the file: it stays.
    {
        os::IniFile other(path());
        other.writeString(QStringLiteral("KVO"), QStringLiteral("NUEVA"), QStringLiteral("de otro usuario"));
        ASSERT_TRUE(other.save());
    }
    ParametrosFact p = everyFieldSet();
    // A false value has to be written as FACT_NEG=0 and not left out.
    p.AllowNegativeStock = false;
    ASSERT_TRUE(InvoicingSettings::Save(ini, Group::Accounts, p));
    ASSERT_TRUE(InvoicingSettings::Save(ini, Group::Texts, p));
    ASSERT_TRUE(InvoicingSettings::Save(ini, Group::SelfWithholding, p));
    // Keys already present are changed where they stand, and missing ones are added at the end of
    // their section in the group's order. LINEA2 disappears from ENC_IZDO because the new header
    // has only two lines. Sections that did not exist go to the end of the file, each after a
    // blank line.
    EXPECT_EQ(contents().toStdString(),
              "; parametros de facturacion\n"
              "[CUENTAS]\nCOSTOS=1\nIVA=240801\nOTRA=conservar\n"
              "DEV_IVA=240802\nAPLI_CAJA=1\nCTA_CAJA=110505\nFACT_NEG=0\n"
              "CTA_DGRA=530535\nCTA_DEXE=530536\nCTA_DEXC=530537\n"
              "[ENC_IZDO]\nLINEA0=EMPRESA DE PRUEBA S.A.\nLINEA1=\"  NIT 800.123.456-7\"\n"
              "[KVO]\nCLAVE=valor\nNUEVA=de otro usuario\n\n"
              "[ENC_DRCHO]\nLINEA0=Resolución DIAN = 1234; rango 1 a 9999\n\n"
              "[PIE]\nLINEA0=Gracias\nLINEA1=\nLINEA2=Vuelva pronto\n\n"
              "[LNS_FACTURA]\nNUMERO=35\n\n"
              "[AUTORETENCION]\nAPLICA=1\nC_DB=135515\nC_CR=236540\nB_MINIMA=1000,5\n"
              "PORCENTAJE=2,5\nF_INV=1\nF_SERVI=0\n");
}

TEST_F(InvoicingSettingsTest, NumbersAreWrittenInTheSystemsDecimalSeparatorWithoutGrouping)
{
    // Whole values carry no decimals, so 0 and 15 stay "0" and "15". The large value would show
    // any grouping: with a decimal comma it must be 1234567,25 and not 1.234.567,25.
    const struct
    {
        QChar separator;
        double value;
        const char* text;
    } cases[] = {{u',', 1000.5, "1000,5"}, {u'.', 1000.5, "1000.5"},     {u',', 0, "0"},
                 {u',', 0.966, "0,966"},   {u',', 1234567.25, "1234567,25"}, {u'.', 15, "15"}};
    for (const auto& c : cases) {
        // Pins a locale for this row over the fixture's own. The grouping character is the other
        // one of the pair, so it never equals the decimal separator.
        test::LocaleFixture pinned(os::LocaleSettings{c.separator, c.separator == u',' ? u'.' : u',',
                                                      QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
        EXPECT_EQ(InvoicingSettings::NumberText(c.value), QLatin1String(c.text)) << c.value;
    }
}

// Saving a text with fewer lines must remove the old keys. Here the footer goes from two lines to
// none.
TEST_F(InvoicingSettingsTest, AnEmptyMemoLeavesNoLinesBehind)
{
    write("[PIE]\nLINEA0=viejo\nLINEA1=pie\n[LNS_FACTURA]\nNUMERO=20\n");
    os::IniFile ini(path());
    ParametrosFact p;
    p.LinesPerInvoice = 20;
    ASSERT_TRUE(InvoicingSettings::Save(ini, Group::Texts, p));
    ParametrosFact read;
    ASSERT_TRUE(ReadInvoicingParameters(read, dir.path()));
    EXPECT_TRUE(read.Footer.isEmpty());
    // Looks at the raw bytes too, because an empty footer from the reader would not prove that the
    // old text has left the file.
    EXPECT_FALSE(contents().contains("viejo"));
}

TEST_F(InvoicingSettingsTest, AValueThatWouldWriteOtherKeysIsRefusedAndNothingIsWritten)
{
    write("[CUENTAS]\nIVA=2400\n");
    os::IniFile ini(path());
    ParametrosFact p = everyFieldSet();
    // The line breaks would end the value and open another section, switching on a withholding the
    // user never chose. The other accounts are valid, so a partial save would show as a changed
    // IVA.
    p.CashAccount = QStringLiteral("1105\n[AUTORETENCION]\nAPLICA=1");
    EXPECT_FALSE(InvoicingSettings::Save(ini, Group::Accounts, p));
    EXPECT_EQ(contents(), QByteArray("[CUENTAS]\nIVA=2400\n"));
    // The file object holds what the file holds, ready for the next save.
    EXPECT_EQ(ini.readString(QStringLiteral("CUENTAS"), QStringLiteral("DEV_IVA")), QString());
}

namespace {

// Holds a small chart of accounts in which each row stands for one outcome: 2408 fails by its type
// G, 130505 fails by its interface flag 1, and 240801 and 135515 pass with type D and flag 0.
class ParameterChecksTest : public ::testing::Test
{
protected:
    ParameterChecksTest()
    {
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                       QStringLiteral("IFSECTA")},
                      {{"2408", "IVA POR PAGAR", "G", "0"},
                       {"240801", "IVA GENERADO", "D", "0"},
                       {"130505", "CLIENTES", "D", "1"},
                       {"135515", "RETENCION EN LA FUENTE", "D", "0"}});
    }
    test::TempStore ts{test::companyTables({"TBLKONCB"})};
};

} // namespace

TEST_F(ParameterChecksTest, AccountsAndWithholdingsAreCheckedAgainstTheChart)
{
    data::Connection& c = ts.connection();
    // Acceptance needs the account to exist, to be of type D and to have no interface. The last
    // row holds quotes that must be compared as part of the code, so it matches no account.
    const struct
    {
        const char* account;
        bool accepted;
    } accounts[] = {{"240801", true}, {"2408", false}, {"130505", false}, {"999999", false}, {"", false},
                    {"240801' OR '1'='1", false}};
    for (const auto& a : accounts)
        EXPECT_EQ(InvoicingSettings::IsParameterAccount(c, QLatin1String(a.account)), a.accepted) << a.account;
    EXPECT_EQ(InvoicingSettings::ParameterAccountError(c, QStringLiteral("130505")),
              QStringLiteral("Cuenta \"130505\" no existe o tiene asociado un tipo de interface"));

    // An empty error means the settings are accepted. The percentage must be above zero, so 0 is
    // refused just like -1.
    const struct
    {
        const char* debit;
        double percent;
        const char* error;
    } withholdings[] = {
        {"", 2.5, "Cuenta Débito requerida"},
        {"2408", 2.5, "Cuenta \"2408\" no existe o tiene asociado un tipo de interface"},
        {"135515", 0, "El porcentaje debe ser mayor que cero"},
        {"135515", -1, "El porcentaje debe ser mayor que cero"},
        {"135515", 2.5, ""},
    };
    for (const auto& w : withholdings)
        EXPECT_EQ(InvoicingSettings::WithholdingSettingsError(c, QLatin1String(w.debit), w.percent),
                  QString::fromUtf8(w.error))
            << w.debit << " " << w.percent;

    // An account of blanks counts as missing, but only while cash sales are on. With them off,
    // even an empty account raises no error.
    EXPECT_EQ(InvoicingSettings::CashAccountError(true, QStringLiteral("  ")),
              QStringLiteral("Falta la Cuenta de Venta y Devoluciones"));
    EXPECT_TRUE(InvoicingSettings::CashAccountError(true, QStringLiteral("110505")).isEmpty());
    EXPECT_TRUE(InvoicingSettings::CashAccountError(false, QString()).isEmpty());
}

TEST(InvoicePrintModeFile, IsTheUsersOwnInTheirConfigurationFolder)
{
    QTemporaryDir home;
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that run later.
    const QByteArray previous = qgetenv("ZAVRINO_USER_DIR");
    // Has to come before the first call that asks for the user's folder, so that the files below
    // are written in the temporary one.
    qputenv("ZAVRINO_USER_DIR", home.path().toLocal8Bit());

    // Only the designed mode carries a format name, placed right after its "11". The other two
    // values end in a blank, which is part of the value and must come back from the file, as the
    // read of "0 " checks further down.
    const struct
    {
        bool designed;
        const char* format;
        bool text;
        const char* value;
    } modes[] = {{true, "Factura Carta", false, "11Factura Carta"}, {false, "", false, "0 "}, {false, "", true, "3 "}};
    for (const auto& m : modes)
        EXPECT_EQ(InvoicingSettings::PrintModeValue(m.designed, QLatin1String(m.format), m.text),
                  QLatin1String(m.value));

    // Nothing saved yet: no mode and no copies.
    EXPECT_TRUE(InvoicingSettings::ReadPrintMode(QStringLiteral("ANA")).invoice.isEmpty());
    ASSERT_TRUE(InvoicingSettings::WritePrintMode(QStringLiteral("ANA"), {QStringLiteral("0 "), 2}));
    const QString file = InvoicingSettings::PrintModeFileName(QStringLiteral("ANA"));
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(os::userConfigDir()).absolutePath());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("ANAsc.ini"));
    const InvoicingSettings::InvoicePrintMode read = InvoicingSettings::ReadPrintMode(QStringLiteral("ANA"));
    EXPECT_EQ(read.invoice, QStringLiteral("0 "));
    EXPECT_EQ(read.copies, 2);
    // Each user has a file of their own; a name never leads out of the folder.
    EXPECT_TRUE(InvoicingSettings::ReadPrintMode(QStringLiteral("LUIS")).invoice.isEmpty());
    // The name tries to climb one folder up, yet the resulting file must still lie directly in the
    // configuration folder.
    EXPECT_EQ(QFileInfo(InvoicingSettings::PrintModeFileName(QStringLiteral("../x"))).absolutePath(),
              QDir(os::userConfigDir()).absolutePath());

    qputenv("ZAVRINO_USER_DIR", previous);
    // Setting an empty value is not the same as having no variable on every platform, so one that
    // was not set before is removed.
    if (previous.isEmpty())
        qunsetenv("ZAVRINO_USER_DIR");
}

} // namespace invoicing_settings_test
