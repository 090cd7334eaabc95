// The ICA and VAT withholding certificates as printed for supplier
// 800111222 in March 2024: their text twins with the agent, the lines, the
// amount in words and a clause of two lines; an unknown third party told,
// and an empty certificate with what it lacks; a second run bringing the
// open preview forward.
#include "frame/prints/TfrmPreview.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/reports/TrptCertiRetenido.h"
#include "support/GoldenText.h"

#include <gtest/gtest.h>

namespace certificate_reports_test {

using namespace zav;

namespace {

// Handed to printedTwinText so that the golden comparison does not depend on the clock of the day
// the test runs.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));
const QDate kFrom(2024, 3, 1), kTo(2024, 3, 31), kIssued(2024, 4, 2);
const QString kClause = QStringLiteral("Este certificado no requiere firma autografa.\nArt. 10 D.R. 836/91");

// Gives supplier 800111222 one ICA credit and two VAT credits, all dated inside kFrom to kTo.
// Dialogs, the store and the year folder come from the base fixture.
class CertificateReportsTest : public test::GoodsReceiptFixture
{
protected:
    CertificateReportsTest()
    {
        QFile file(yearFolder + QStringLiteral("/PARORDC.INI"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[IVA]\r\nCuentaIva=240810\r\n[RETEICA]\r\nC_CR=23680101\r\n");
        // Closing flushes what QFile still buffers, so a reader of the file finds all of it.
        file.close();
        insert("TBLACTEC", {"CDGOACT", "DESCACT", "PORCICA"}, {{"A01", "COMERCIO", 0.5}});
        // The supplier's row is already there, so it is updated, not inserted. An UPDATE that
        // matched no row would pass unnoticed and leave the supplier without its activity and the
        // 0.5 rate.
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLKONTC SET CDGOACT = ? WHERE NITBTCR = ?"),
                                        {QStringLiteral("A01"), QStringLiteral("800111222")});
        insert("TBLRETEF", {"CDGOCTA", "CDGORET"}, {{"23680101", ""}});
        insert("TBLPAIVA", {"CDGOIVA", "NOMBIVA", "CTAIVA", "PORCIVA"},
               {{"01", "IVA 19", "23670101", 19.0}, {"02", "IVA 5", "23670102", 5.0}});
        // The ICA amount carries cents, 1234.99. The VAT amounts sit on two accounts with
        // different rates, 190 and 10, which makes 200 in all.
        insert("TBLKONTR", {"CDGOCTA", "NITBMVK", "FECHMVK", "VRDBMVK", "VRCRMVK"},
               {{"23680101", "800111222", QDate(2024, 3, 2), 0.0, 1234.99},
                {"23670101", "800111222", QDate(2024, 3, 4), 0.0, 190.0},
                {"23670102", "800111222", QDate(2024, 3, 6), 0.0, 10.0}});
    }
};

} // namespace

TEST_F(CertificateReportsTest, BothCertificatesPrintTheirLinesWordsAndClause)
{
    const struct
    {
        TrptCertiRetenido::Tax tax;
        const char* golden;
    } cases[] = {{TrptCertiRetenido::Tax::Ica, "tests/purchasing/expected/certificado_ica.txt"},
                 {TrptCertiRetenido::Tax::Vat, "tests/purchasing/expected/certificado_iva.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TfrmPreview* preview =
            TrptCertiRetenido::RunCertificate(c.tax, QStringLiteral("800111222"), kFrom, kTo, kClause, kIssued);
        ASSERT_NE(preview, nullptr);
        test::expectGoldenFile(QString::fromLatin1(c.golden), test::printedTwinText(preview, kPrintedAt));
        // Called with no third party while the first preview is still open: it must return null,
        // and the count after the loop shows that it opened nothing of its own.
        EXPECT_EQ(TrptCertiRetenido::RunCertificate(c.tax, {}, kFrom, kTo, kClause, kIssued), nullptr);
    }
    // One preview for each tax: the ICA one stays open while the VAT one runs.
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 2);
}

TEST_F(CertificateReportsTest, AnUnknownThirdPartyIsToldAndNothingPrints)
{
    EXPECT_EQ(TrptCertiRetenido::RunCertificate(TrptCertiRetenido::Tax::Vat, QStringLiteral("555"), kFrom, kTo, kClause,
                                                kIssued),
              nullptr);
    EXPECT_TRUE(dialogs.shown(PurchaseCertificates::kUnknownThirdParty));
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(CertificateReportsTest, AnEmptyCertificateTellsWhatItLacksAndNothingPrints)
{
    // This third party exists and has an activity but no ledger lines, so the refusal comes from
    // the empty period and not from an unknown code.
    insert("TBLKONTC", {"NITBTCR", "BENETCR", "CDGOACT"}, {{"900777888", "SIN RETENCIONES", "A01"}});
    const struct
    {
        TrptCertiRetenido::Tax tax;
        const char* told;
    } cases[] = {
        {TrptCertiRetenido::Tax::Ica, "El tercero 900777888 no tiene retención de ICA en la cuenta 23680101 en el "
                                      "período"},
        {TrptCertiRetenido::Tax::Vat, "El tercero 900777888 no tiene retención de IVA en el período"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // The texts are compared as a whole list below, so the message of the case before must go
        // first.
        dialogs.clear();
        EXPECT_EQ(TrptCertiRetenido::RunCertificate(c.tax, QStringLiteral("900777888"), kFrom, kTo, kClause, kIssued),
                  nullptr);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.told)});
    }
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

} // namespace certificate_reports_test
