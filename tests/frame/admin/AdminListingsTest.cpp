// The administration listings as their print commands make them: the
// companies with their fiscal years, one code list of the basic tables and the
// exchange rates of the working period. Every page item (place, font,
// alignment, text) and every line of the text twin is checked against a
// reference under tests/frame/admin/expected. Set ZAV_UPDATE_GOLDEN=1 to
// rewrite the references after a deliberate change, then read the diff.
#include "frame/admin/TfmCambio.h"
#include "frame/admin/TfmEmpresas.h"
#include "frame/admin/TrptTablasBasicas.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/AdminFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/SourceTree.h"

#include <QFile>
#include <QTextStream>
#include <QToolButton>
#include <functional>
#include <memory>

namespace admin_listings_test {

using namespace zav;

namespace {

// Stands in for the clock: a listing that prints the time of the run would otherwise differ from
// its reference every time.
const QDateTime kPrintedAt(QDate(2006, 3, 15), QTime(9, 45));

// One decimal is the precision of the references: 12.34 is written as "12.3", so a shift too small
// to change the rounded tenth goes unnoticed.
QString mm(double value)
{
    return QString::number(value, 'f', 1);
}

// Style letters appear only when set, so a plain font is just its family and size, and a bold one
// adds " b".
QString describeFont(const report::ReportFont& font)
{
    return font.family + QLatin1Char(' ') + QString::number(font.pointSize) + (font.bold ? QStringLiteral(" b") : "") +
           (font.italic ? QStringLiteral(" i") : "") + (font.fixedPitch ? QStringLiteral(" f") : "");
}

// The pages one item a line, then the text twin's pages as they print.
QString describe(const report::PageList& pages, const report::TextPages& text)
{
    // This layout is the format of the reference files: changing any separator or the order of the
    // parts makes every reference differ until it is rewritten.
    QString out;
    QTextStream s(&out);
    const report::PageSetup setup = pages.pageSetup();
    const QMarginsF margins = setup.marginsMm();
    s << "sheet " << mm(setup.pageSizeMm().width()) << " x " << mm(setup.pageSizeMm().height()) << ", margins "
      << mm(margins.left()) << ' ' << mm(margins.top()) << ' ' << mm(margins.right()) << ' ' << mm(margins.bottom())
      << '\n';
    for (int i = 0; i < pages.pageCount(); ++i) {
        s << "== page " << i + 1 << '\n';
        // Items are written in the order the page holds them, so a mere change of order also
        // counts as a difference.
        for (const report::PagePrimitive& item : pages.page(i).items) {
            const QRectF r = item.rect;
            // A kind that is neither Text nor Line is written as "rect", so a newly added kind
            // would need its own branch here to be told apart.
            s << (item.kind == report::PagePrimitive::Kind::Text   ? "text"
                  : item.kind == report::PagePrimitive::Kind::Line ? "line"
                                                                   : "rect")
              << ' ' << mm(r.x()) << ',' << mm(r.y()) << ' ' << mm(r.width()) << 'x' << mm(r.height());
            // Text is described by its font and its alignment, written as the number of its flags;
            // the other kinds by the width of their pen.
            if (item.kind == report::PagePrimitive::Kind::Text)
                s << " [" << describeFont(item.font) << " align " << int(item.alignment) << "] \"" << item.text << '"';
            else
                s << " pen " << mm(item.penWidthMm);
            s << '\n';
        }
    }
    const report::TextPageSetup grid = text.setup();
    s << "text grid " << grid.columns << " x " << grid.lines << (grid.condensed ? ", condensed" : "") << '\n';
    for (int i = 0; i < text.pageCount(); ++i) {
        s << "== text page " << i + 1 << '\n';
        for (const QString& line : text.page(i))
            s << line << "|\n";
    }
    return out;
}

// The assertions return from this helper only, so the caller carries on after a missing reference
// and still deletes its preview.
void expectGolden(const QString& name, const QString& actual)
{
    const QString path = zav::test::sourcePath(QStringLiteral("tests/frame/admin/expected/")) + name;
    // The variable counts by being set, whatever its value: ZAV_UPDATE_GOLDEN=0 rewrites too. In
    // this mode nothing is compared, so a passing run proves nothing about the pages.
    if (qEnvironmentVariableIsSet("ZAV_UPDATE_GOLDEN")) {
        QFile out(path);
        // QFile creates the file but not its folder, which therefore has to exist.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        out.write(actual.toUtf8());
        return;
    }
    // Neither side opens in text mode, so line ends are compared as they are: a reference saved
    // with CR LF on a system that keeps the CR would differ from the "\n" written above.
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing reference " << path.toStdString();
    EXPECT_EQ(actual.toStdString(), QString::fromUtf8(in.readAll()).toStdString())
        << "differs from " << path.toStdString();
}

class AdminListings : public test::AdminFixture
{
protected:
    // The rows are chosen for their edge cases, and the references depend on them: adding or
    // changing one alters the listings.
    AdminListings()
    {
        gParams.CompanyName = QStringLiteral("PRUEBAS LTDA");
        gParams.CutOffDate = QDate(2006, 3, 31);
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        global.store()->executeUpdate(QStringLiteral("UPDATE zavempre SET NITEMPR = '800123456-1'"));
        // Company 000002 gets two fiscal years below, while 000003 has neither a year nor a tax
        // number, so the listing meets both a group with several lines and an empty one.
        global.insertRows(
            QStringLiteral("zavempre"),
            {QStringLiteral("CODI_EMPRE"), QStringLiteral("EMPRESA"), QStringLiteral("NITEMPR")},
            {{QStringLiteral("000002"), QStringLiteral("COMERCIAL ANDES S.A."), QStringLiteral("900555111-7")},
             {QStringLiteral("000003"), QStringLiteral("SIN AÑOS LTDA"), QString()}});
        global.insertRows(QStringLiteral("ZavEjerc"),
                          {QStringLiteral("CODI_EMPRE"), QStringLiteral("YEAR"), QStringLiteral("DMONPRI")},
                          {{QStringLiteral("000002"), 2005, QStringLiteral("DOLARES")},
                           {QStringLiteral("000002"), 2006, QStringLiteral("PESOS")}});
        auto year = data::Store::open(yearFolder);
        // Codes are inserted out of order, with one row of list 04 that the filter on 03 has to
        // keep out.
        year->executeUpdate(
            QStringLiteral("INSERT INTO TBLPARMX (TIPOPMX, CDGOPMX, NOMBPMX) VALUES ('03', 'N2', 'ZONA NORTE'), "
                           "('03', 'C1', 'ZONA CENTRO'), ('04', 'AA', 'OTRA LISTA'), ('03', 'S9', 'ZONA SUR')"));
        // The 1st and the 31st are the edges of the working period, with 28 February and 1 April
        // one day outside. The 15th holds a rate of 0, and the rows are not in date order.
        year->executeUpdate(
            QStringLiteral("INSERT INTO TBLTASAS (FECHA, CAMBIO) VALUES ('2006-03-31', 2301.75), "
                           "('2006-02-28', 9), ('2006-03-01', 2280.5), ('2006-03-15', 0), ('2006-04-01', 3)"));
    }
    // A failed assertion leaves the test before its own delete, so previews still open are removed
    // here, before the base fixture is destroyed.
    ~AdminListings() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }
};

// The title does more than describe: the preview is found by it, so it has to equal the report's
// own title exactly.
struct ListingCase
{
    const char* reference;
    const char* title;
    // Runs the print command the user has for the listing.
    std::function<void()> print;
};

} // namespace

TEST_F(AdminListings, EachListingPrintsItsPagesAndItsTextTwinAsBefore)
{
    const ListingCase cases[] = {
        {"empresas.txt", "Empresas",
         [] {
             // The window lives on the lambda's stack and is destroyed when the command returns,
             // before the preview is looked at. The assertion leaves the lambda only; the missing
             // preview then stops the test.
             TfmEmpresas window;
             ASSERT_TRUE(window.Create());
             window.tbtImprimir->click();
         }},
        {"tasa_cambio.txt", "Tasa de Cambio",
         [] {
             TfmCambio window;
             ASSERT_TRUE(window.Create());
             window.spbPrint->click();
         }},
        // The way the purchasing code lists print one list of the table.
        {"tablas_basicas.txt", "Zonas de Venta",
         [] {
             // The unique_ptr deletes the listing if no preview comes back. The title and the
             // filter are set before ReportePreview, which makes the pages from them.
             auto listing = std::make_unique<TrptTablasBasicas>();
             listing->qrlTitulo->setCaption(QStringLiteral("Zonas de Venta"));
             listing->tblReporte()->setFilter(QStringLiteral("TIPOPMX = :lista"),
                                              {{QStringLiteral("lista"), QStringLiteral("03")}});
             listing->tblReporte()->setFiltered(true);
             // On success release() gives up ownership and setParent passes it on, so the listing
             // is deleted together with the preview.
             if (TfrmPreview* preview = listing->ReportePreview())
                 listing.release()->setParent(preview);
         }},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.reference);
        c.print();
        // Checked first, because a command that refuses to print says why in a dialog, which
        // explains more than a null preview.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        TfrmPreview* preview = nullptr;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == QString::fromUtf8(c.title))
                preview = p;
        ASSERT_NE(preview, nullptr);
        // The window is gone: the preview still owns a live report, which
        // runs again (at a fixed print time) and prints its twin.
        ASSERT_TRUE(preview->reportAlive());
        ASSERT_NE(preview->FTextReport, nullptr);
        // Both reports need the fixed time before they run: the pages are made anew by generate(),
        // the text twin by render() further down.
        preview->FQuickReport->setPrintedAt(kPrintedAt);
        preview->FTextReport->setPrintedAt(kPrintedAt);
        preview->generate();
        const QStringList faults = test::paperFaults(preview->pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        expectGolden(QString::fromLatin1(c.reference), describe(preview->pages(), preview->FTextReport->render()));
        // Closes this case's preview, along with what it owns, before the next listing is printed.
        delete preview;
    }
}

}  // namespace admin_listings_test
