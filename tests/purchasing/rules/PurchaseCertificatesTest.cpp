// The ICA and VAT withholding certificates of March 2024: supplier 800 with
// a credit balance on the ICA account and movements on three VAT codes (one
// without rate), 100 the first in NIT order, 900 whose activity has no ICA
// rate, 700 without movements.
#include "purchasing/rules/PurchaseCertificates.h"

#include "frame/core/TNumWordsEspanol.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace purchase_certificates_test {

using namespace zav;
using namespace zav::PurchaseCertificates;
using test::companyTables;

namespace {

// The one account listed in TBLRETEF below, so the ICA tests certify movements on it, while
// 23689999 has a movement but no listing.
const QString kIca = QStringLiteral("23680101");

// Each test runs on its own store, built and filled by the constructor, so the rows that two of
// the tests add or delete do not reach the others.
class PurchaseCertificatesTest : public ::testing::Test
{
protected:
    PurchaseCertificatesTest()
    {
        // Inserted out of NIT order on purpose: 800 is the first row and 100 the second, so a
        // blank third party that gives 100 shows that the order is by NIT and not by insertion.
        ts.insertRows(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR", "CDGOACT"},
                      {{"800", "PROVEEDOR UNO", "A01"},
                       {"100", "PRIMERO", "A01"},
                       {"900", "SIN TASA", "A00"},
                       {"700", "QUIETO", "A01"}});
        // The rate is a percentage, and the base is worked back from it: withheld x 100 / rate.
        // A01 at 0.5 gives 200 of base for each peso withheld; A00 at zero gives no base at all.
        ts.insertRows(QStringLiteral("TBLACTEC"), {"CDGOACT", "DESCACT", "PORCICA"},
                      {{"A01", "COMERCIO", 0.5}, {"A00", "EXENTA", 0.0}});
        // Ties the account to concept 07, whose description in ZavRetef is the name shown on the
        // certificate's line.
        ts.insertRows(QStringLiteral("TBLRETEF"), {"CDGOCTA", "CDGORET"}, {{kIca, "07"}});
        ts.insertRows(QStringLiteral("ZavRetef"), {"CDGORET", "DESCRET"}, {{"07", "RETENCION ICA"}});
        // Each code has its own withholding account, so the account of a movement decides its VAT
        // line.
        ts.insertRows(QStringLiteral("TBLPAIVA"), {"CDGOIVA", "NOMBIVA", "CTAIVA", "PORCIVA"},
                      {{"01", "IVA 19", "23670101", 19.0},
                       {"02", "IVA 5", "23670102", 5.0},
                       {"03", "IVA CERO", "23670103", 0.0}});
        // In March 800 has 1000.00 + 234.99 on the ICA account; the 500.00 of 1 April is just past
        // the period and the 80.00 lies on an unlisted account. The movements of 100 and those on
        // 23670102 are debits, and the tests expect them certified as positive amounts.
        ts.insertRows(QStringLiteral("TBLKONTR"), {"CDGOCTA", "NITBMVK", "FECHMVK", "VRDBMVK", "VRCRMVK"},
                      {{kIca, "800", QDate(2024, 3, 2), 0.0, 1000.0},
                       {kIca, "800", QDate(2024, 3, 9), 0.0, 234.99},
                       {kIca, "800", QDate(2024, 4, 1), 0.0, 500.0},
                       {"23689999", "800", QDate(2024, 3, 9), 0.0, 80.0},
                       {kIca, "100", QDate(2024, 3, 3), 50.0, 0.0},
                       {kIca, "900", QDate(2024, 3, 3), 0.0, 30.0},
                       {"23670101", "800", QDate(2024, 3, 4), 0.0, 190.0},
                       {"23670101", "800", QDate(2024, 3, 5), 0.0, 95.0},
                       {"23670102", "800", QDate(2024, 3, 6), 10.0, 0.0},
                       {"23670103", "800", QDate(2024, 3, 7), 0.0, 7.0}});
    }

    // Covers the whole of March 2024; an empty text asks for the first third party by NIT.
    Request request(const char* thirdParty) const
    {
        return {QString::fromLatin1(thirdParty), QDate(2024, 3, 1), QDate(2024, 3, 31)};
    }
    // The temporary store holds both the company tables and the global ZavRetef, so its connection
    // is passed for both arguments.
    std::optional<Certificate> ica(const char* thirdParty, QString* error = nullptr)
    {
        return IcaCertificate(ts.connection(), &ts.connection(), request(thirdParty), kIca, error);
    }
    // Puts a certificate on one line so that a single comparison covers its heading, lines and
    // totals. The mark "(vacio)" stands for printed being false; a certificate can have no lines
    // and still be without the mark.
    static std::string shown(const Certificate& c)
    {
        QStringList out{c.nit + u' ' + c.name + (c.printed ? QString() : QStringLiteral(" (vacio)"))};
        for (const Line& l : c.lines)
            out << l.conceptName + u' ' + QString::number(l.base, 'f', 2) + u'/' + QString::number(l.withheld, 'f', 2);
        out << QStringLiteral("TOTAL ") + QString::number(c.totalBase, 'f', 2) + u'/' +
                   QString::number(c.totalWithheld, 'f', 2);
        return out.join(u'|').toStdString();
    }

    // Being a member, the store is ready before the constructor's body inserts its rows. ZavRetef
    // comes from the global dictionary, the other tables from the company's.
    test::TempStore ts{companyTables({"TBLKONTR", "TBLKONTC", "TBLACTEC", "TBLRETEF", "TBLPAIVA"}) +
                       test::dictionaryFile(QStringLiteral("global"), QStringLiteral("ZavRetef"))};
};

} // namespace

TEST_F(PurchaseCertificatesTest, IcaCertifiesTheCreditBalanceOfTheWithholdingAccountAtTheActivityRate)
{
    const std::optional<Certificate> c = ica("800");
    ASSERT_TRUE(c);
    // 1234.99 x 100 / 0.5 = 246998.00. Had the April movement been counted, the withheld amount
    // would be 1734.99.
    EXPECT_EQ(shown(*c), "800 PROVEEDOR UNO|RETENCION ICA 246998.00/1234.99|TOTAL 246998.00/1234.99");
    EXPECT_EQ(c->activityName, u"COMERCIO");
    EXPECT_DOUBLE_EQ(c->activityRate, 0.5);
    // The decimals are dropped, not rounded.
    EXPECT_EQ(c->amountInWords(), PesosInWords(1234));
    // Rounding 1234.99 would give 1235, so this also shows that the two texts differ and the check
    // above can tell them apart.
    EXPECT_NE(c->amountInWords(), PesosInWords(1235));

    // An account that is no withholding account certifies nothing.
    const std::optional<Certificate> unlisted =
        IcaCertificate(ts.connection(), nullptr, request("800"), QStringLiteral("23689999"));
    // There is still a certificate, only not a printed one; no value at all is the answer for an
    // unknown third party.
    ASSERT_TRUE(unlisted);
    EXPECT_FALSE(unlisted->printed);
}

TEST_F(PurchaseCertificatesTest, TheThirdPartyIsTheTypedOneTheFirstByNitOrRefused)
{
    // The blank text resolves to 100, whose 50.00 at 0.5 % gives a base of 10000.00; it has no VAT
    // movements, so the same third party gives a full ICA certificate and an empty VAT one.
    const struct
    {
        const char* typed;
        const char* ica;
        const char* vat;
    } cases[] = {
        {"", "100 PRIMERO|RETENCION ICA 10000.00/50.00|TOTAL 10000.00/50.00", "100 PRIMERO (vacio)|TOTAL 0.00/0.00"},
        {"700", "700 QUIETO (vacio)|TOTAL 0.00/0.00", "700 QUIETO (vacio)|TOTAL 0.00/0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(shown(*ica(c.typed)), c.ica);
        EXPECT_EQ(shown(*VatCertificate(ts.connection(), request(c.typed))), c.vat);
    }
    QString error;
    EXPECT_FALSE(ica("555", &error));
    EXPECT_EQ(error, kUnknownThirdParty);
    // Cleared so that the next check cannot pass on the text left by the ICA call.
    error.clear();
    // Spaces around the code make no difference to the refusal.
    EXPECT_FALSE(VatCertificate(ts.connection(), request(" 555 "), &error));
    EXPECT_EQ(error, kUnknownThirdParty);
}

// 900 has 30.00 withheld in the period, but at a rate of zero no base can be worked back. The
// certificate still counts as printed, with a warning in place of the line, unlike that of a third
// party without movements.
TEST_F(PurchaseCertificatesTest, ARateOfZeroLeavesItsLineOutWithAMessage)
{
    const std::optional<Certificate> c = ica("900");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->printed);
    EXPECT_TRUE(c->lines.isEmpty());
    EXPECT_EQ(c->warnings,
              QStringList{QString::fromUtf8("La actividad económica A00 no tiene porcentaje de ICA: su retención no "
                                            "se certifica")});
}

TEST_F(PurchaseCertificatesTest, AnEmptyCertificateSaysWhatItLacks)
{
    // The certificates are computed while this array is being filled, so they see the fixture's
    // rows and not those inserted after the loop.
    const struct
    {
        const char* what;
        std::optional<Certificate> certificate;
        const char* missing;
    } cases[] = {
        {"sin cuenta", IcaCertificate(ts.connection(), nullptr, request("800"), QString()),
         "Falta la cuenta de retención de ICA en los parámetros de compras"},
        {"cuenta fuera de los certificados", IcaCertificate(ts.connection(), nullptr, request("800"), "23689999"),
         "La cuenta de retención de ICA 23689999 no está entre las cuentas de los certificados de retención"},
        {"ICA sin movimientos", ica("700"), "El tercero 700 no tiene retención de ICA en la cuenta 23680101 en el período"},
        {"IVA sin movimientos", VatCertificate(ts.connection(), request("700")),
         "El tercero 700 no tiene retención de IVA en el período"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.certificate);
        // Each case must have a value and yet not be printed: missing tells the reason, and it
        // names the account or third party concerned.
        EXPECT_FALSE(c.certificate->printed);
        EXPECT_EQ(c.certificate->missing, QString::fromUtf8(c.missing));
    }
    // Withheld from a third party without an economic activity: told, and
    // no line (its base comes from the activity's rate).
    ts.insertRows(QStringLiteral("TBLKONTC"), {"NITBTCR", "BENETCR", "CDGOACT"}, {{"600", "SIN ACTIVIDAD", ""}});
    ts.insertRows(QStringLiteral("TBLKONTR"), {"CDGOCTA", "NITBMVK", "FECHMVK", "VRDBMVK", "VRCRMVK"},
                  {{kIca, "600", QDate(2024, 3, 3), 0.0, 30.0}});
    const std::optional<Certificate> bare = ica("600");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->lines.isEmpty());
    EXPECT_EQ(bare->warnings, QStringList{QString::fromUtf8("El tercero 600 no tiene actividad económica: su retención "
                                                            "no se certifica")});
}

TEST_F(PurchaseCertificatesTest, VatCertifiesEachCodeWithItsTotals)
{
    const std::optional<Certificate> c = VatCertificate(ts.connection(), request("800"));
    ASSERT_TRUE(c);
    // IVA 19 adds two movements, 190 + 95 = 285, and 285 x 100 / 19 = 1500; IVA 5 gives 10 x 100 /
    // 5 = 200. The 7.00 of code 03 has no rate, so it stays out of the totals and appears as a
    // warning.
    EXPECT_EQ(shown(*c), "800 PROVEEDOR UNO|IVA 19 1500.00/285.00|IVA 5 200.00/10.00|TOTAL 1700.00/295.00");
    EXPECT_EQ(c->warnings, QStringList{QString::fromUtf8("El código de IVA 03 no tiene porcentaje: su retención no "
                                                         "se certifica")});
    EXPECT_EQ(c->amountInWords(), PesosInWords(295));

    // Without VAT codes any movement of the period makes an empty certificate.
    ts.connection().store()->executeUpdate(QStringLiteral("DELETE FROM TBLPAIVA"));
    const std::optional<Certificate> bare = VatCertificate(ts.connection(), request("800"));
    ASSERT_TRUE(bare);
    // No "(vacio)" here: 800 has movements in March, so the certificate is printed with no lines,
    // whereas 700, without movements, is marked.
    EXPECT_EQ(shown(*bare), "800 PROVEEDOR UNO|TOTAL 0.00/0.00");
}

} // namespace purchase_certificates_test
