// The report library's transport guide ("ImprimirGuia"): a guide by its
// number with its carrier and dispatches, and the guides stamped on a range
// of a carrier's invoices, in the library's standard guide; a guide that is
// not stored is refused with its reason.
#include "frame/core/Parametros.h"
#include "frame/prints/ReportLibrary.h"
#include "support/LedgerFixture.h"
#include "support/PdfText.h"
#include "support/TempStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace guide_library_print_test {

using namespace zav;

TEST(GuideLibraryPrint, AGuideAndARangeOfInvoiceGuidesSpoolInTheStandardGuide)
{
    test::TempStore ts(test::companyTables({"TBLGUIACB", "TBLDESPCB", "TBLTRASP", "TBLFACCB", "TBLCLICB"}));
    ts.insertRows("TBLGUIACB", {"CBTEGUIA", "TRANSP", "DETALLE", "CERRADO"}, {{"100007", "800111222", "RUTA NORTE", "N"}});
    ts.insertRows("TBLTRASP", {"CODITRA", "NOMBTRA"}, {{"800111222", "TRANSPORTES RAPIDOS"}});
    ts.insertRows("TBLDESPCB", {"DESPACHO", "GUIA", "CDGOCLI", "NOMBDSP", "PESO"},
                  {{"100001", "100007", "C1", "ALMACEN UNO", 40.0},
                   {"100002", "100007", "C2", "ALMACEN DOS", 10.0},
                   {"100003", "100008", "C3", "OTRA GUIA", 10.0}});
    ts.insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOTRP", "GUIA", "CDGOCLI"},
                  {{"FV", "00", "000010", "800111222", "1000", "C1"}, {"FV", "00", "000011", "800111222", "", "C1"}});
    ts.insertRows("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}});
    QTemporaryDir spool;
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    const Parametros saved = gParams;
    gParams.WorkPath = ts.path();
    gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
    ReportLibrary::setLibraryOverride(QString());

    EXPECT_EQ(ReportLibrary::ImprimirGuia(QStringLiteral("6"), QStringLiteral("Guia Despacho"), QStringLiteral("100007"),
                                          QStringLiteral("100007"), QStringLiteral("800111222"), 0),
              ReportLibrary::Outcome::Done);
    QStringList files = QDir(spool.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString guide = test::pdfText(spool.filePath(files.first()));
    for (const char* expected : {"GUIA DE TRANSPORTE", "100007", "TRANSPORTES RAPIDOS", "100001", "ALMACEN DOS"})
        EXPECT_TRUE(guide.contains(QString::fromLatin1(expected))) << expected << guide.toStdString();
    EXPECT_FALSE(guide.contains(QStringLiteral("OTRA GUIA"))) << "another guide's dispatch";

    EXPECT_EQ(ReportLibrary::ImprimirGuia(QStringLiteral("6"), QStringLiteral("Guia Despacho"),
                                          QStringLiteral("FV00000010"), QStringLiteral("FV00000020"),
                                          QStringLiteral("800111222"), 0),
              ReportLibrary::Outcome::Done);
    files = QDir(spool.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    ASSERT_EQ(files.size(), 2);
    const QString range = test::pdfText(spool.filePath(files.last()));
    for (const char* expected : {"GUIA DE DESPACHO", "1000", "CLIENTE UNO", "FV-00-000010"})
        EXPECT_TRUE(range.contains(QString::fromLatin1(expected))) << expected << range.toStdString();
    EXPECT_FALSE(range.contains(QStringLiteral("000011"))) << "an invoice without guide";

    try {
        ReportLibrary::ImprimirGuia(QStringLiteral("6"), QStringLiteral("Guia Despacho"), QStringLiteral("999999"),
                                    QStringLiteral("999999"), QStringLiteral("800111222"), 0);
        ADD_FAILURE() << "a missing guide printed";
    } catch (const ReportLibraryError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("Guía no existe: 999999"))) << e.what();
    }
    qunsetenv("ZAVRINO_SPOOL_DIR");
    gParams = saved;
}

} // namespace guide_library_print_test
