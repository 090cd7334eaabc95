// The report library is loaded by name for each call; without it nothing
// happens.
#include "frame/prints/ReportLibrary.h"
#include "frame/core/Parametros.h"
#include "platform/report/zavrep.h"
#include "support/PdfText.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDate>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report_library_test {

using namespace zav;
using Outcome = ReportLibrary::Outcome;

// Loads the library directly, so a library that can't be loaded fails here with the loader's own
// message instead of as a Missing outcome in a later test.
TEST(ReportLibrary, BuiltLibraryIsFoundByNameAndAnswersItsExports)
{
    // The override outlives a single test; an empty one returns to the normal lookup, so the
    // result doesn't depend on which test ran before.
    ReportLibrary::setLibraryOverride(QString());
    QLibrary probe(ReportLibrary::resolvedLibrary());
    ASSERT_TRUE(probe.load()) << probe.errorString().toStdString();
    EXPECT_NE(probe.resolve("ImprimirRecCaja"), nullptr);
    EXPECT_NE(probe.resolve("ImprimirGuia"), nullptr);
    probe.unload();
}

TEST(ReportLibrary, FailureInsideReachesTheCallerAsError)
{
    ReportLibrary::setLibraryOverride(QString());
    QTemporaryDir emptyYear; // a company-year folder without the voucher tables
    // gParams is global and keeps this path after the folder is removed, so a test that prints
    // must set its own WorkPath first.
    gParams.WorkPath = emptyYear.path();
    EXPECT_THROW(ReportLibrary::ImprimirRecCaja("2", "Estandar", "RC", "01", "000001", 0), ReportLibraryError);
}

// Calls with different argument lists all answer Missing, neither throwing nor returning Done, so
// a caller can tell an absent library from one that failed.
TEST(ReportLibrary, AbsentLibraryDoesNothing)
{
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    EXPECT_EQ(ReportLibrary::CrearReporte("2", "Recibo", ""), Outcome::Missing);
    EXPECT_EQ(ReportLibrary::ImprimirCheque("1", "Estandar", "01", "0000001", "CE01000001", 0), Outcome::Missing);
    EXPECT_EQ(ReportLibrary::EjecutarReporteador(), Outcome::Missing);
    // Back to the normal lookup, or later calls would keep looking for the absent file.
    ReportLibrary::setLibraryOverride(QString());
}

TEST(ReportLibrary, SessionRecordNeverCarriesThePasswordAndCutsLongTexts)
{
    Parametros p;
    p.UserPassword = QStringLiteral("secreta");
    p.UserName = QStringLiteral("OVERSEE");
    // 200 characters make 400 bytes, more than the field holds, so the text has to be cut, and a
    // cut at an odd byte would split a character.
    p.CompanyName = QString(200, QChar(0x00D1)); // two bytes each in UTF-8
    const ZavParamsC c = MakeZavParamsC(p);
    EXPECT_EQ(c.size, int32_t(sizeof(ZavParamsC)));
    EXPECT_STREQ(c.UserName, "OVERSEE");
    // The whole record is searched as raw bytes, so the password would be found in whichever field
    // it had been copied to.
    const QByteArray raw(reinterpret_cast<const char*>(&c), sizeof c);
    EXPECT_FALSE(raw.contains("secreta"));
    // Built from the C string, so it ends at the field's terminating zero and holds only the bytes
    // that were kept.
    const QByteArray name(c.CompanyName);
    EXPECT_EQ(name.size() % 2, 0);
    // Half a character would decode to the replacement character and encode back to different
    // bytes, so equality shows that the cut fell between characters.
    EXPECT_TRUE(QString::fromUtf8(name).toUtf8() == name);
}

namespace {

// Joins the definitions of the named tables into one dictionary text for TempStore. The added
// newline keeps the last line of one file from running into the first line of the next.
QString companyDictionary(const QStringList& tables)
{
    QString text;
    for (const QString& table : tables) {
        QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/company/")) + table + QStringLiteral(".tbl"));
        f.open(QIODevice::ReadOnly);
        text += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    return text;
}

using test::pdfText;

} // namespace

// Three prints run in a row into one folder, and their PDFs are told apart by number: zavrep-1 is
// the single voucher, zavrep-2 the range and zavrep-3 the payment range. Adding or reordering a
// print shifts these names.
TEST(ReportLibrary, AccountingVoucherAndItsRangePrintInTheStandardLayout)
{
    ReportLibrary::setLibraryOverride(QString());
    test::TempStore year(
        companyDictionary({QStringLiteral("TBLPARFT"), QStringLiteral("TBLKONDC"), QStringLiteral("TBLKONTR")}));
    year.insertRows(QStringLiteral("TBLPARFT"), {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                    {{QStringLiteral("01"), QStringLiteral("NOTAS DE CONTABILIDAD")}});
    year.insertRows(QStringLiteral("TBLKONDC"),
                    {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                     QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT")},
                    {{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100001"), QDate(2004, 3, 5),
                      QStringLiteral("PAGO ARRIENDO")},
                     {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100002"), QDate(2004, 3, 6),
                      QStringLiteral("PAGO SERVICIOS")}});
    // Lines belong to a voucher through the same three values as its header, here 01, 03 and the
    // number. Each voucher has a line text the other lacks, so finding ENERGIA MARZO in a PDF
    // means that 100002 was printed.
    year.insertRows(QStringLiteral("TBLKONTR"),
                    {QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
                     QStringLiteral("CDGOCTA"), QStringLiteral("DESCMVK"), QStringLiteral("VRDBMVK")},
                    {{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100001"), QStringLiteral("512010"),
                      QStringLiteral("ARRIENDO MARZO"), 1500.0},
                     {QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("100002"), QStringLiteral("513525"),
                      QStringLiteral("ENERGIA MARZO"), 300.0}});
    QTemporaryDir spool;
    // Sends the prints to PDF files in this folder. It is an environment variable of the whole
    // process, so it has to be set before the first print and is removed after the last one.
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    gParams.WorkPath = year.path();
    EXPECT_EQ(ReportLibrary::ImprimirCmpte2006("01", "03", "100001", "Estandar", "", "", 0), Outcome::Done);
    EXPECT_EQ(ReportLibrary::ImprimirCmpte2006Rango("01", "100001", "100002"), Outcome::Done);
    // The payment range's own format, not stored: the standard layout.
    QFile formats(zav::test::sourcePath(QStringLiteral("data/dictionary/global/RBITEM.tbl")));
    ASSERT_TRUE(formats.open(QIODevice::ReadOnly));
    // Holds the RBITEM table with no rows, so a format looked up by name isn't found there.
    test::TempStore install(QString::fromUtf8(formats.readAll()));
    gParams.InstallPath = install.path();
    // Both ends are the same number, so the range covers just 100002, and ARRIENDO MARZO must be
    // missing from its PDF.
    EXPECT_EQ(ReportLibrary::ImprimirCompEgrRango("3", QString::fromUtf8("Impresión Rango Comprobante Egreso"), "01",
                                                  "100002", "100002", 4),
              Outcome::Done);
    qunsetenv("ZAVRINO_SPOOL_DIR");

    const QString one = pdfText(spool.filePath(QStringLiteral("zavrep-1.pdf")));
    for (const char* expected : {"NOTAS DE CONTABILIDAD", "100001", "PAGO ARRIENDO", "ARRIENDO MARZO"})
        EXPECT_TRUE(one.contains(QLatin1String(expected))) << expected << "\n" << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("ENERGIA MARZO")));
    const QString range = pdfText(spool.filePath(QStringLiteral("zavrep-2.pdf")));
    // Both ends of the range are included: 100001 brings the first line text and 100002 the
    // second.
    for (const char* expected : {"ARRIENDO MARZO", "ENERGIA MARZO", "100002"})
        EXPECT_TRUE(range.contains(QLatin1String(expected))) << expected;
    const QString payments = pdfText(spool.filePath(QStringLiteral("zavrep-3.pdf")));
    EXPECT_TRUE(payments.contains(QStringLiteral("COMPROBANTE DE EGRESO"))) << payments.toStdString();
    EXPECT_TRUE(payments.contains(QStringLiteral("ENERGIA MARZO")));
    EXPECT_FALSE(payments.contains(QStringLiteral("ARRIENDO MARZO")));
}

// The invoices of a source between two numbers, of every prefix, in one
// print of the standard layout; numbers compare as the stored texts.
TEST(ReportLibrary, InvoiceRangePrintsEveryPrefixInTheStandardLayout)
{
    ReportLibrary::setLibraryOverride(QString());
    test::TempStore year(companyDictionary({QStringLiteral("TBLFACCB"), QStringLiteral("TBLFACIT")}));
    const QStringList key = {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC")};
    // The range FV 000001 to 000002 takes the first two rows, although their prefixes differ.
    // 000003 lies past the end, and the FX row has a number inside the range but another source.
    // Each row has an article of its own below, so the PDF text shows which invoices were taken.
    year.insertRows(QStringLiteral("TBLFACCB"), key + QStringList{QStringLiteral("FECHFAC")},
                    {{"FV", "01", "000001", QDate(2004, 3, 5)},
                     {"FV", "02", "000002", QDate(2004, 1, 6)},
                     {"FV", "01", "000003", QDate(2004, 3, 7)},
                     {"FX", "01", "000002", QDate(2004, 3, 7)}});
    year.insertRows(QStringLiteral("TBLFACIT"), key + QStringList{QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC")},
                    {{"FV", "01", "000001", "I1", "TORNILLO"},
                     {"FV", "02", "000002", "I2", "TUERCA"},
                     {"FV", "01", "000003", "I3", "ARANDELA"},
                     {"FX", "01", "000002", "I4", "MARTILLO"}});
    QTemporaryDir spool;
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    gParams.WorkPath = year.path();
    EXPECT_EQ(ReportLibrary::ImprimirFacturaRango("5", "Estandar", "FV", "000001", "000002", 0), Outcome::Done);
    // "100" to "99" holds nothing: the library says why.
    EXPECT_THROW(ReportLibrary::ImprimirFacturaRango("5", "Estandar", "FV", "100", "99", 0), ReportLibraryError);
    qunsetenv("ZAVRINO_SPOOL_DIR");

    const QString range = pdfText(spool.filePath(QStringLiteral("zavrep-1.pdf")));
    for (const char* expected : {"TORNILLO", "TUERCA", "FV-01-000001", "FV-02-000002"})
        EXPECT_TRUE(range.contains(QLatin1String(expected))) << expected << "\n" << range.toStdString();
    for (const char* outside : {"ARANDELA", "MARTILLO"})
        EXPECT_FALSE(range.contains(QLatin1String(outside))) << outside;
    // The empty range threw before any output was written, so the valid print is the only file.
    EXPECT_FALSE(QFile::exists(spool.filePath(QStringLiteral("zavrep-2.pdf"))));
}

}  // namespace report_library_test
