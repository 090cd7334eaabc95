// The report library's customer-order print, reached by name as the order
// window reaches it ("ImprimirTemp"): the order in the library's standard
// layout spooled as a PDF file; an order that is not stored is refused with
// its reason.
#include "frame/core/Parametros.h"
#include "frame/prints/ReportLibrary.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace order_library_print_test {

using namespace zav;

TEST(OrderLibraryPrint, TheStandardLayoutSpoolsTheOrderAndAMissingOneIsRefused)
{
    test::TempStore ts(test::companyTables({"TBLPDCCB", "TBLPDCIT", "TBLCLICB"}));
    ts.insertRows("TBLPDCCB", {"NUMEPDC", "CDGOCLI", "VLR_BRUTO", "VLR_IVA"}, {{"100002", "C1", 1000.0, 190.0}});
    ts.insertRows("TBLPDCIT", {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "VUNIPDC", "VLR_BRUTO"},
                  {{"100002", "C1", "A", "0", 10.0, 100.0, 1000.0}});
    QTemporaryDir spool;
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    const Parametros saved = gParams;
    gParams.WorkPath = ts.path();
    gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
    ReportLibrary::setLibraryOverride(QString());

    EXPECT_EQ(ReportLibrary::ImprimirTemp(QStringLiteral("10"), QStringLiteral("Estandar"), QStringLiteral("100002"), 0),
              ReportLibrary::Outcome::Done);
    EXPECT_EQ(QDir(spool.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1);
    try {
        ReportLibrary::ImprimirTemp(QStringLiteral("10"), QStringLiteral("Estandar"), QStringLiteral("999999"), 0);
        ADD_FAILURE() << "a missing order printed";
    } catch (const ReportLibraryError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Pedido no existe: 999999"))) << e.what();
    }
    qunsetenv("ZAVRINO_SPOOL_DIR");
    gParams = saved;
}

} // namespace order_library_print_test
