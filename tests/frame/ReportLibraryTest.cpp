// The report library is loaded by name for each call; without it nothing
// happens.
#include "frame/Parametros.h"
#include "frame/ReportLibrary.h"
#include "zavrep/zavrep.h"

#include <QLibrary>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zav;
using Outcome = ReportLibrary::Outcome;

TEST(ReportLibrary, BuiltLibraryIsFoundByNameAndAnswersItsExports)
{
    // The override outlives each test, so it is cleared here before the name is resolved, whatever
    // ran earlier.
    ReportLibrary::setLibraryOverride(QString());
    QLibrary probe(ReportLibrary::resolvedLibrary());
    ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
    EXPECT_NE(probe.resolve("ImprimirRecCaja"), nullptr);
    // Gives up the probe's own hold, so the print call below has to load the library for itself.
    probe.unload();
    // A document this library does not print yet: nothing printed, no error.
    EXPECT_EQ(ReportLibrary::ImprimirFacturaGral("7", "Estandar", "FV", "01", "000001", 0), Outcome::NotDone);
}

TEST(ReportLibrary, FailureInsideReachesTheCallerAsError)
{
    ReportLibrary::setLibraryOverride(QString());
    QTemporaryDir emptyYear; // a company-year folder without the voucher tables
    // The print call takes no folder; the year to read reaches it through the global session
    // record.
    gParams.WorkPath = emptyYear.path();
    // A failure inside comes out as an exception, while a missing library or an unprinted document
    // is a returned Outcome.
    EXPECT_THROW(ReportLibrary::ImprimirRecCaja("2", "Estandar", "RC", "01", "000001", 0), ReportLibraryError);
}

TEST(ReportLibrary, AbsentLibraryDoesNothing)
{
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    EXPECT_EQ(ReportLibrary::CrearReporte("2", "Recibo", ""), Outcome::Missing);
    EXPECT_EQ(ReportLibrary::ImprimirCheque("1", "Estandar", "01", "0000001", "CE01000001", 0), Outcome::Missing);
    EXPECT_EQ(ReportLibrary::EjecutarReporteador(), Outcome::Missing);
    // Put back for later tests; the checks above are EXPECT, not ASSERT, so a failed one still
    // lets this line run.
    ReportLibrary::setLibraryOverride(QString());
}

TEST(ReportLibrary, SessionRecordNeverCarriesThePasswordAndCutsLongTexts)
{
    Parametros p;
    p.UserPassword = QStringLiteral("secreta");
    p.UserName = QStringLiteral("OVERSEE");
    p.CompanyName = QString(200, QChar(0x00D1)); // two bytes each in UTF-8
    const ZavParamsC c = MakeZavParamsC(p);
    EXPECT_EQ(c.size, int32_t(sizeof(ZavParamsC)));
    EXPECT_STREQ(c.UserName, "OVERSEE");
    // The explicit size keeps zero bytes from ending the search, so the password would be found in
    // whichever field held it.
    const QByteArray raw(reinterpret_cast<const char*>(&c), sizeof c);
    EXPECT_FALSE(raw.contains("secreta"));
    const QByteArray name(c.CompanyName);
    EXPECT_EQ(name.size() % 2, 0);
    // The 200 letters need 400 bytes; a cut through one leaves a lone byte, which decodes to the
    // replacement character and no longer encodes back to the same bytes.
    EXPECT_TRUE(QString::fromUtf8(name).toUtf8() == name);
}
