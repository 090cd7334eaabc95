/*
 * Checks how invoicing parameters are read from PARAMFA.INI into a ParametrosFact record. The
 * tests write a small file into a temporary folder, or leave it missing or unreadable, call
 * ReadInvoicingParameters on that folder, and compare the record field by field. ScriptedDialogs
 * records the messages shown, so a test can tell a silent success from a reported failure. Two
 * rules run through the cases: a successful read replaces old values even for keys the file lacks,
 * and a failed read returns false and leaves the record as it was.
 */
#include "frame/data/ParametrosFact.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace parametros_fact_test {

using zav::ParametrosFact;
using zav::ReadInvoicingParameters;

namespace {

class ParametrosFactTest : public ::testing::Test
{
protected:
    // Truncating lets a test call this repeatedly, each call replacing the whole file. A failed
    // ASSERT here returns from this helper only; the calling test goes on.
    void writeParams(const QByteArray& bytes)
    {
        QFile f(dir.filePath("PARAMFA.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The bytes reach the disk when f is destroyed on return, which closes the file before the
        // reader opens it.
        f.write(bytes);
    }
    // A record whose every field differs from what any file or default gives.
    static ParametrosFact sentinel()
    {
        ParametrosFact p;
        p.VatAccount = "centinela";
        p.AllowNegativeStock = true;
        p.CostControl = true;
        p.LinesPerInvoice = -1;
        p.SelfWithholdingPercentage = 99;
        p.HeaderLeft = QStringList{"centinela"};
        return p;
    }
    // Compares just the fields that sentinel() sets, so a field added there needs its check here
    // too.
    static void expectUntouched(const ParametrosFact& p)
    {
        EXPECT_EQ(p.VatAccount, "centinela");
        EXPECT_TRUE(p.AllowNegativeStock);
        EXPECT_TRUE(p.CostControl);
        EXPECT_EQ(p.LinesPerInvoice, -1);
        EXPECT_EQ(p.SelfWithholdingPercentage, 99);
        EXPECT_EQ(p.HeaderLeft, QStringList{"centinela"});
    }

    QTemporaryDir dir;
    zav::test::ScriptedDialogs dialogs;
};

TEST_F(ParametrosFactTest, KeysTheFileLacksTakeTheParametersWindowDefaults)
{
    // With one key in the file, the other sentinel values must give way to defaults:
    // LinesPerInvoice goes from -1 to 20, SelfWithholdingPercentage from 99 to 0.
    writeParams("[CUENTAS]\nIVA=240801\n");
    ParametrosFact p = sentinel();
    ASSERT_TRUE(ReadInvoicingParameters(p, dir.path()));
    EXPECT_EQ(p.VatAccount, "240801");
    EXPECT_EQ(p.LinesPerInvoice, 20);
    EXPECT_FALSE(p.AllowNegativeStock);
    EXPECT_FALSE(p.CostControl);
    EXPECT_FALSE(p.CashSales);
    EXPECT_EQ(p.SelfWithholdingPercentage, 0);
    EXPECT_TRUE(p.HeaderLeft.isEmpty());
    EXPECT_TRUE(p.HeaderRight.isEmpty());
    EXPECT_TRUE(p.Footer.isEmpty());
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(ParametrosFactTest, SwitchesAreReadAsIntegers)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    // A nonzero integer means on, so 2 and -1 count as true; text that is no number and an empty
    // value both count as 0, hence false.
    const Case cases[] = {{"0", false}, {"1", true}, {"2", true}, {"-1", true}, {"X", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same path is rewritten on each pass, so the reader has to take the values from disk
        // again and not from an earlier read.
        writeParams(QByteArray("[CUENTAS]\nFACT_NEG=") + c.value + "\nCOSTOS=" + c.value + "\n");
        ParametrosFact p;
        ASSERT_TRUE(ReadInvoicingParameters(p, dir.path()));
        EXPECT_EQ(p.AllowNegativeStock, c.expected);
        EXPECT_EQ(p.CostControl, c.expected);
    }
}

TEST_F(ParametrosFactTest, TextSectionsKeepTheOrderOfTheFileNotOfTheKeyNames)
{
    // LINEA1 stands before LINEA0 on purpose: sorting by key name would swap the two lines of
    // HeaderLeft.
    writeParams("[ENC_IZDO]\nLINEA1=segunda en nombre\nLINEA0=primera en nombre\n"
                "[ENC_DRCHO]\nLINEA0=  NIT 800.123.456-7\n"
                "[PIE]\nLINEA0=Gracias; vuelva pronto\nLINEA1=Resolución DIAN = 123\n");
    ParametrosFact p;
    ASSERT_TRUE(ReadInvoicingParameters(p, dir.path()));
    EXPECT_EQ(p.HeaderLeft, QStringList({"segunda en nombre", "primera en nombre"}));
    // The two blanks after the equals sign are dropped from the value.
    EXPECT_EQ(p.HeaderRight, QStringList({"NIT 800.123.456-7"}));
    // A semicolon inside a value starts no comment, and only the first equals sign splits key from
    // value.
    EXPECT_EQ(p.Footer, QStringList({"Gracias; vuelva pronto", "Resolución DIAN = 123"}));
}

TEST_F(ParametrosFactTest, EveryKeyLandsInItsOwnField)
{
    // The three withholding sections share their key names, so different accounts, bases and
    // percentages reveal a value taken from the wrong section.
    writeParams(
        "[CUENTAS]\nIVA=2408\nDEV_IVA=240802\nAPLI_CAJA=1\nCTA_CAJA=1105\nFACT_NEG=1\nCOSTOS=1\n"
        "CTA_DGRA=5305\nCTA_DEXE=5306\nCTA_DEXC=5307\n"
        "[LNS_FACTURA]\nNUMERO=35\n"
        "[AUTORETENCION]\nAPLICA=1\nC_DB=1355\nC_CR=2365\nB_MINIMA=1000,5\nPORCENTAJE=2.5\nF_INV=1\nF_SERVI=0\n"
        "[RETENCION IVA]\nAPLICA=0\nC_DB=1356\nC_CR=2367\nB_MINIMA=2000\nPORCENTAJE=15\nF_INV=0\nF_SERVI=1\n"
        "[retencion ica]\nAPLICA=1\nC_DB=1357\nC_CR=2368\nB_MINIMA=3000\nPORCENTAJE=0,966\nF_INV=1\nF_SERVI=1\n");
    ParametrosFact p;
    ASSERT_TRUE(ReadInvoicingParameters(p, dir.path()));
    EXPECT_EQ(p.VatAccount, "2408");
    EXPECT_EQ(p.ReturnVatAccount, "240802");
    EXPECT_TRUE(p.CashSales);
    EXPECT_EQ(p.CashAccount, "1105");
    EXPECT_TRUE(p.AllowNegativeStock);
    EXPECT_TRUE(p.CostControl);
    EXPECT_EQ(p.GeneralDiscountAccount, "5305");
    EXPECT_EQ(p.ExemptDiscountAccount, "5306");
    EXPECT_EQ(p.ExcludedDiscountAccount, "5307");
    EXPECT_EQ(p.LinesPerInvoice, 35);

    EXPECT_TRUE(p.SelfWithholdingApplies);
    EXPECT_EQ(p.SelfWithholdingDebitAccount, "1355");
    EXPECT_EQ(p.SelfWithholdingCreditAccount, "2365");
    // Both decimal marks are accepted: 1000,5 reads as 1000.5 here, and 2.5 with a point stays
    // 2.5.
    EXPECT_DOUBLE_EQ(p.SelfWithholdingMinimumBase, 1000.5);
    EXPECT_DOUBLE_EQ(p.SelfWithholdingPercentage, 2.5);
    EXPECT_TRUE(p.SelfWithholdingOnInventory);
    EXPECT_FALSE(p.SelfWithholdingOnServices);

    // APLICA=0 switches the withholding off, yet its accounts, base and percentage are still read.
    EXPECT_FALSE(p.VatWithholdingApplies);
    EXPECT_EQ(p.VatWithholdingDebitAccount, "1356");
    EXPECT_EQ(p.VatWithholdingCreditAccount, "2367");
    EXPECT_DOUBLE_EQ(p.VatWithholdingMinimumBase, 2000);
    EXPECT_DOUBLE_EQ(p.VatWithholdingPercentage, 15);
    EXPECT_FALSE(p.VatWithholdingOnInventory);
    EXPECT_TRUE(p.VatWithholdingOnServices);

    EXPECT_TRUE(p.IcaWithholdingApplies);
    EXPECT_EQ(p.IcaWithholdingDebitAccount, "1357");
    EXPECT_EQ(p.IcaWithholdingCreditAccount, "2368");
    EXPECT_DOUBLE_EQ(p.IcaWithholdingMinimumBase, 3000);
    EXPECT_DOUBLE_EQ(p.IcaWithholdingPercentage, 0.966);
    EXPECT_TRUE(p.IcaWithholdingOnInventory);
    EXPECT_TRUE(p.IcaWithholdingOnServices);
}

TEST_F(ParametrosFactTest, MissingFileShowsItsMessageOnceAndLeavesTheRecord)
{
    ParametrosFact p = sentinel();
    EXPECT_FALSE(ReadInvoicingParameters(p, dir.path()));
    expectUntouched(p);
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().text, "Archivo de configuración inexistente");
    EXPECT_EQ(dialogs.requests().first().icon, zav::MsgIcon::None);
}

TEST_F(ParametrosFactTest, UnreadableFileShowsTheReadErrorAndLeavesTheRecord)
{
    // A folder bearing the file's name exists but cannot be opened as a file, which separates a
    // read error from a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("PARAMFA.INI"));
    ParametrosFact p = sentinel();
    EXPECT_FALSE(ReadInvoicingParameters(p, dir.path()));
    expectUntouched(p);
    EXPECT_EQ(dialogs.texts(), QStringList{"Error leyendo archivo de configuración"});
}

} // namespace

}  // namespace parametros_fact_test
