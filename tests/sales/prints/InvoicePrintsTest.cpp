// The invoice prints on a stored invoice: the standard layout previewed on
// letter paper with its header texts, lines, concepts, conditions and total
// in words, exported to PDF and printed as its text twin; a foreign-currency
// invoice in its currency; printed at once on paper or on the text printer;
// each pre-printed "Zeravid" model on its own paper, its twin at the spool
// printer and brought forward when printed again; and a total the words
// converter cannot say stopping the print with its message.
#include "sales/prints/InvoiceRangePrint.h"
#include "sales/prints/TrptFacMva.h"
#include "sales/prints/TrptFactStd.h"

#include "sales/SalesFixture.h"
#include "support/GoldenText.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"

#include "frame/data/ParametrosFact.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace invoice_prints_test {

using namespace zav;

namespace {

// GoogleTest builds this fixture anew for every test, so each one starts from the same three
// invoices of client C001: 100001 in pesos with an order, a concept and two instalments; 100002 in
// dollars without an order; 100003 for a thousand million, which the words converter refuses.
// Expected texts and golden files are derived from these rows, so an amount changed here has to be
// changed there too.
class InvoicePrintsTest : public test::SalesFixture
{
protected:
    InvoicePrintsTest()
    {
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR2MCL", "NUIDMCL", "PHPBCLI", "DEPTO", "CDGOCTY"},
               {{"C001", "FERRETERIA CENTRAL LTDA", "CRA 50 # 10-20", "LOCAL 3", "800123456-1", "6045551234", "05",
                 "001"}});
        insert("TBLDEPTO", {"DEPTO", "NOMBRE"}, {{"05", "ANTIOQUIA"}});
        insert("TBLPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY"}, {{"001", "05", "MEDELLIN"}});
        insert("TBLRPVCB", {"CDGORPV", "NOMBRPV"}, {{"01", "PEDRO PEREZ"}});
        // The invoice's line code picks one of these rows: 100001 uses "03", whose 60 days come
        // back in "PLAZO MAXIMO DE 60 DIAS", while 100002 uses "01" and shows plain "EFECTIVO".
        insert("TBLCLILC", {"CDGOCLI", "CDGOLIN", "NOMBLIN", "TIPLMLC", "PZMDMLC"},
               {{"C001", "03", "CUOTAS", "03", 60}, {"C001", "01", "EFECTIVO", "01", 0}});
        insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA"}, {{"FL", "F", "FLETES", "425050"}});
        const QStringList header = {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "PEDIPDC", "FECHFAC", "FLLEFAC",
                                    "CDGORPV", "ZONAFAC", "MONEFAC", "NORDCLI", "FORDCLI", "CDGOLIN", "TIPOLIN",
                                    "NOMBDSP", "DIR1DSP", "DIR2DSP", "NOTAS", "INSURANCE", "DELIVERY", "FREIGHT",
                                    "DISPATCH", "SUBTFAC", "VTDSFAC", "VTIVFAC", "RTE_ICA"};
        // INSURANCE, DELIVERY, FREIGHT and DISPATCH stand in that order in the column list, so the
        // values "1", "1", "1", "0" of 100001 mean a delivery that is dispatched locally. MONEFAC
        // separates the currencies: "P" prints as "$" and PESOS, "D" as "US$" and DOLARES.
        insert("TBLFACCB", header,
               {{"FV", "03", "100001", "C001", "100007", QDate(2024, 3, 15), QDate(2024, 3, 16), "01", "01", "P",
                 "OC-4512", QDate(2024, 3, 10), "03", "03", "FERRETERIA CENTRAL BODEGA", "CALLE 30 # 65-10",
                 "ITAGUI", "Entregar en horario de oficina", "1", "1", "1", "0", 1234000.0, 61700.0, 222737.0,
                 9660.0},
                {"FV", "03", "100002", "C001", "", QDate(2024, 3, 18), QDate(), "01", "01", "D", "", QDate(), "01",
                 "01", "", "", "", "", "", "", "", "", 1255.0, 0.0, 0.0, 0.0},
                {"FV", "03", "100003", "C001", "", QDate(2024, 3, 20), QDate(), "01", "01", "P", "", QDate(), "01",
                 "01", "", "", "", "", "", "", "", "", 1000000000.0, 0.0, 0.0, 0.0}});
        // The lines of 100001 add up to its header: 600,000 + 634,000 = 1,234,000 gross, 30,000 +
        // 31,700 = 61,700 discount and 108,300 + 114,437 = 222,737 tax. Keep the two tables in
        // step when changing either.
        insert("TBLFACIT",
               {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "DESCFAC", "REFEFAC", "CANSFAC", "VUVTFAC", "VTVTFAC",
                "VTDSFAC", "VTIVFAC"},
               {{"FV", "03", "100001", "TOR-001", "TORNILLO HEXAGONAL 1/2", "HX-12", 100.0, 6000.0, 600000.0, 30000.0,
                 108300.0},
                {"FV", "03", "100001", "TUE-002", "TUERCA DE SEGURIDAD", "TS-2", 52.0, 12192.31, 634000.0, 31700.0,
                 114437.0},
                {"FV", "03", "100002", "IMP-900", "TALADRO IMPORTADO", "TI-9", 10.0, 125.5, 1255.0, 0.0, 0.0},
                {"FV", "03", "100003", "MAQ-001", "PLANTA INDUSTRIAL", "PI-1", 1.0, 1000000000.0, 1000000000.0, 0.0,
                 0.0}});
        // This concept prints as its own row, "FLETES" with "$15.000,00", and is not part of the
        // expected total of 1,395,037.
        insert("TBLFACAD", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "CDGOCTA", "VALOR"},
               {{"FV", "03", "100001", "FL", "425050", 15000.0}});
        // Two instalments of 705,018.50 make 1,410,037, which is the printed total of 1,395,037
        // plus the 15,000 concept. They fall due 30 and 60 days after the invoice date of 15
        // March.
        insert("TBLCLIFC", {"CODKMFC", "CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "REFEMFC", "VALOMFC"},
               {{"130505", "C001", "FV", "03", "100001", QDate(2024, 4, 14), "1", 705018.5},
                {"130505", "C001", "FV", "03", "100001", QDate(2024, 5, 14), "2", 705018.5}});
        // The remission shares order 100007 and customer order OC-4512 with invoice 100001; that
        // link is what lets the standard layout show "RM00000045", the source, prefix and number
        // run together.
        insert("TBLREMCB", {"FUENTE", "PREFIJO", "CBNTE", "PEDIPDC", "NORDCLI"},
               {{"RM", "00", "000045", "100007", "OC-4512"}});
        texts.HeaderLeft = {QStringLiteral("EMPRESA DE PRUEBA S.A."), QStringLiteral("NIT 800.999.111-2")};
        texts.HeaderRight = {QString::fromUtf8("Resolución DIAN 18760000001"), QStringLiteral("Regimen comun")};
        texts.Footer = {QStringLiteral("Gracias por su compra")};
    }
    // The variable belongs to the whole process, so it would steer the prints of later tests.
    // Clearing it in the destructor also covers a test body that a failed ASSERT leaves early.
    ~InvoicePrintsTest() override { qunsetenv("ZAVRINO_SPOOL_DIR"); }

    // Faults on the paper are reported with EXPECT, so the test goes on and the texts are still
    // returned for comparison. Callers mostly use QStringList::contains, which needs a whole text
    // piece to be equal; a phrase inside a longer piece has to be looked for in the joined string.
    static QStringList checkedTexts(const TfrmPreview* preview)
    {
        const QStringList faults = test::paperFaults(preview->pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return pageTexts(preview->pages());
    }
    // A fixed moment handed to the twin, so the golden files do not depend on the day the tests
    // run.
    static const QDateTime printedAt() { return QDateTime(QDate(2024, 3, 20), QTime(9, 30)); }

    // Header and footer texts for the standard layout. The pre-printed models are printed without
    // them.
    ParametrosFact texts;
};

} // namespace

TEST_F(InvoicePrintsTest, TheStandardLayoutShowsTheWholeInvoiceExportsItAndPrintsItsTwin)
{
    // With no further arguments after the phrase, the print opens a preview and returns it; the
    // next test passes two more numbers and gets nullptr instead.
    TfrmPreview* preview = TrptFactStd::Print(QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001"),
                                              texts, QStringLiteral("Por los siguientes productos:"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("FACTURAS A CLIENTES"));
    // Letter paper: 8.5 by 11 inches are 215.9 by 279.4 mm.
    EXPECT_EQ(preview->pages().pageSetup().pageSizeMm(), QSizeF(215.9, 279.4));
    const QStringList shown = checkedTexts(preview);
    // The net amount is 1,234,000 - 61,700 = 1,172,300, and with the tax of 222,737 the total is
    // 1,395,037. The second line's price, 12,192.31, checks that decimals survive next to
    // thousands separators.
    for (const char* expected :
         {"FACTURAS A CLIENTES", "EMPRESA DE PRUEBA S.A.", "Regimen comun", "El Comprador",
          "C001 FERRETERIA CENTRAL LTDA", "MEDELLIN", "NIT: 800123456-1", "Despachar a:", "FERRETERIA CENTRAL BODEGA",
          "FV-03-100001", "RM00000045", "OC-4512", "Por los siguientes productos:", "TORNILLO HEXAGONAL 1/2",
          "$12.192,31", "$1.234.000,00", "$61.700,00", "$1.172.300,00", "FLETES", "$15.000,00", "$222.737,00",
          "$1.395.037,00", "Entregar en horario de oficina", "FIRMA COMPRADOR ACEPTANTE", "Gracias por su compra",
          "Despachar al cliente localmente fletes Pre-pagado / Factura transportador a nuestro riesgo"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected << "\n" << shown.join(u'|').toStdString();
    // The instalments of the invoice in its payment conditions.
    const QString all = shown.join(u' ');
    // Searched in the joined texts, because the conditions may share a piece with other words or
    // break at a space between two pieces.
    EXPECT_TRUE(all.contains(QStringLiteral("CREDITO EN CUOTAS CON PLAZO MAXIMO DE 60 DIAS."))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Cuota 2 para 14/05/2024 por $705.018,50"))) << all.toStdString();
    // The stars that fill the amount in words serve to find its pieces. This layout writes
    // "MILLÓN" with its accent, whereas the pre-printed models write "MILLON", so the two
    // expectations cannot be shared.
    EXPECT_TRUE(shown.filter(QStringLiteral("*******")).join(u' ').startsWith(
        QStringLiteral("UN MILLÓN TRESCIENTOS NOVENTA Y CINCO MIL TREINTA Y SIETE PESOS")))
        << shown.filter(QStringLiteral("*******")).join(u' ').toStdString();

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("factura.pdf"));
    // The export works from the pages of the open preview, so the PDF is checked against the same
    // layout that was just read on screen.
    ASSERT_TRUE(report::PdfExport::write(preview->pages(), pdf));
    const QString exported = test::pdfText(pdf);
    EXPECT_TRUE(exported.contains(QStringLiteral("FACTURAS A CLIENTES"))) << exported.toStdString();
    EXPECT_TRUE(exported.contains(QStringLiteral("TORNILLO HEXAGONAL"))) << exported.toStdString();

    // The comparison covers the whole twin text, so a shifted column fails here even if all the
    // values above are present.
    test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/factura_estandar.txt"),
                           test::printedTwinText(preview, printedAt()));

    // Another invoice printed while this one is shown gets a preview of its
    // own: each print shows the invoice asked for.
    TfrmPreview* foreign = TrptFactStd::Print(QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100002"),
                                              texts, QString());
    ASSERT_NE(foreign, nullptr) << told();
    // Unlike the pre-printed models, which bring their open preview forward, the standard layout
    // must not reuse the one already shown, or the user would see the wrong invoice.
    EXPECT_NE(foreign, preview);
    const QStringList foreignShown = checkedTexts(foreign);
    // Prices and totals in the foreign currency, words in dollars.
    for (const char* expected : {"US$125,50", "US$1.255,00", "EFECTIVO"})
        EXPECT_TRUE(foreignShown.contains(QLatin1String(expected))) << expected;
    // A whole-piece match, so it also fixes the seven stars and the wording for 1,255, which
    // starts with "MIL" and has no "UN" before it.
    EXPECT_TRUE(foreignShown.contains(QStringLiteral("MIL DOSCIENTOS CINCUENTA Y CINCO DOLARES *******")))
        << foreignShown.join(u'|').toStdString();
    // No order: no dispatch conditions.
    EXPECT_FALSE(foreignShown.join(u'|').contains(QStringLiteral("Despachar al cliente")));
}

TEST_F(InvoicePrintsTest, TheStandardLayoutPrintsAtOnceOnPaperOrOnTheTextPrinter)
{
    QTemporaryDir spool;
    // Has to be set before printing: the paper print then leaves its PDF in this temporary folder,
    // where the test can find it.
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    // Destination 1 prints on paper straight away, so there is no preview to return and nullptr is
    // the normal result here, not a failure.
    EXPECT_EQ(TrptFactStd::Print(QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001"), texts,
                                 QString(), 1, 2),
              nullptr);
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    const QStringList pdfs = QDir(spool.path()).entryList({QStringLiteral("*.pdf")});
    // Stops the test when the count is wrong, since pdfs.first() below needs an entry in the list.
    ASSERT_EQ(pdfs.size(), 1) << told();
    const QString paper = test::pdfText(QDir(spool.path()).filePath(pdfs.first()));
    EXPECT_TRUE(paper.contains(QStringLiteral("FV-03-100001"))) << paper.toStdString();

    QTemporaryDir raw;
    print::SpoolRawPrinterBackend printer(raw.path());
    // The override keeps a plain pointer to a local object, so it must be taken back before that
    // object goes out of scope. Use EXPECT rather than ASSERT until then: an early return would
    // leave the pointer dangling.
    print::RawPrinterBackend::setOverride(&printer);
    // Queued before the print because the text printer dialog is modal and Print does not return
    // while it is open. The timer fires inside the dialog's own event loop and presses its print
    // button; without it the test would hang.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TFM_ImpreTexto*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->Btn_Imprimir, Qt::LeftButton);
    });
    // Destination 3 goes through the text printer dialog to the raw printer, and like the paper
    // print returns nullptr and opens no preview.
    EXPECT_EQ(TrptFactStd::Print(QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001"), texts,
                                 QString(), 3, 2),
              nullptr);
    print::RawPrinterBackend::setOverride(nullptr);
    const QStringList jobs = print::SpoolRawPrinterBackend::jobFiles(raw.path());
    ASSERT_EQ(jobs.size(), 1) << told();
    QFile job(jobs.first());
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    // One job file holds the invoice number twice, so the repeated output travels in a single job
    // and not in two files.
    EXPECT_EQ(job.readAll().count("FV-03-100001"), 2);
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(InvoicePrintsTest, EachPrePrintedModelFillsItsOwnPaperAndComesForwardWhenPrintedAgain)
{
    // One row for each model, with the title its preview is found by, its paper and its golden
    // file. Model 25-03 uses half a letter sheet, 139.7 mm high; the other two use the full 279.4
    // mm.
    const struct
    {
        TrptFacMva::Model model;
        const char* title;
        QSizeF page;
        const char* golden;
    } models[] = {
        {TrptFacMva::Model::Mva2503, "FACTURA ZERAVID 25-03", QSizeF(215.9, 139.7), "factura_zeravid_2503.txt"},
        {TrptFacMva::Model::Mva2504, "FACTURA ZERAVID 25-04", QSizeF(215.9, 279.4), "factura_zeravid_2504.txt"},
        {TrptFacMva::Model::Mva2512, "FACTURA ZERAVID 25-12", QSizeF(215.9, 279.4), "factura_zeravid_2512.txt"},
    };
    for (const auto& m : models) {
        // Names the model in any failure below, which would otherwise look the same for all three
        // passes.
        SCOPED_TRACE(m.title);
        TfrmPreview* preview =
            TrptFacMva::Print(m.model, QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001"));
        ASSERT_NE(preview, nullptr) << told();
        EXPECT_EQ(preview->FReportTitle, QLatin1String(m.title));
        const report::PageSetup setup = preview->pages().pageSetup();
        EXPECT_EQ(setup.pageSizeMm(), m.page);
        // QMarginsF takes left, top, right and bottom, so the wide margin of 22 mm is on the
        // right. The three models share these margins although their paper differs.
        EXPECT_EQ(setup.marginsMm(), QMarginsF(7, 7, 22, 10));
        const QStringList shown = checkedTexts(preview);
        // Day, month and year are separate pieces because they fill separate boxes. The 9,660 of
        // RTE_ICA is shown but not taken off: the total stays 1,234,000 - 61,700 + 222,737 =
        // 1,395,037.
        for (const char* expected : {"FV-03-100001", "15", "03", "2024", "FERRETERIA CENTRAL LTDA", "800123456-1",
                                     "6045551234", "CALLE 30 # 65-10", "OC-4512", "PEDRO PEREZ",
                                     "CREDITO EN CUOTAS CON PLAZO MAXIMO DE 60 DIAS", "TORNILLO HEXAGONAL 1/2",
                                     "$1.234.000,00", "$61.700,00", "$9.660,00", "$222.737,00", "$1.395.037,00"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(expected)))
                << expected << "\n" << shown.join(u'|').toStdString();
        // The words, their cents and the stars that fill them to 138.
        const qsizetype at = shown.indexOf(QRegularExpression(QStringLiteral("UN MILLON .*")));
        // A search without a match gives -1, and the pieces read below would then have nothing to
        // do with the words.
        ASSERT_GE(at, 0) << shown.join(u'|').toStdString();
        // The words run over two pieces, the stars ending the second. If there were no second
        // piece, value() would give an empty text, the joined string would end in a space and the
        // check for the last star would fail.
        const QString words = shown.value(at) + u' ' + shown.value(at + 1);
        EXPECT_TRUE(words.startsWith(QStringLiteral("UN MILLON TRESCIENTOS NOVENTA Y CINCO MIL TREINTA Y SIETE PESOS")))
            << words.toStdString();
        EXPECT_TRUE(words.endsWith(u'*')) << words.toStdString();

        test::expectGoldenFile(QStringLiteral("tests/sales/prints/expected/") + QLatin1String(m.golden),
                               test::printedTwinText(preview, printedAt()));
        // Asked again, even for another invoice: the open preview comes forward.
        EXPECT_EQ(TrptFacMva::Print(m.model, QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100002")),
                  nullptr);
        // A nullptr from Print can also mean a failed print, so the count shows that the first
        // preview is still there and still the only one of its title. Previews of the earlier
        // models stay open during the loop without disturbing this, as their titles differ.
        EXPECT_EQ(previewsTitled(QLatin1String(m.title)).size(), 1);
    }
    // Neither the prints nor the repeated requests may raise a message; bringing a preview forward
    // is silent.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(InvoicePrintsTest, ATotalTheWordsConverterCannotSayIsToldAndNothingPrints)
{
    // The total of 100003 is 1,000,000,000, more than the converter can put into words. The print
    // stops before a preview is opened.
    EXPECT_EQ(TrptFacMva::Print(TrptFacMva::Model::Mva2504, QStringLiteral("FV"), QStringLiteral("03"),
                                QStringLiteral("100003")),
              nullptr);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."))) << told();
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    // An invoice that is not stored is told as such.
    dialogs.clear();
    // The messages were cleared first because the check below compares the complete list, and the
    // converter's message would still be in it.
    EXPECT_EQ(TrptFacMva::Print(TrptFacMva::Model::Mva2503, QStringLiteral("FV"), QStringLiteral("03"),
                                QStringLiteral("999999")),
              nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No existe la factura FV03999999")});
}

// A range of invoices in one preview of the layout's title: each invoice
// laid by its own layout, in the order given; one that is not stored is
// passed over, and a total without words stops the whole print.
TEST_F(InvoicePrintsTest, ARangeOfInvoicesGathersEachInvoicesPagesInOnePreview)
{
    // Reads the texts of a single page, counted from 0, so that a test can tell which invoice
    // landed on which page; pageTexts gives those of the whole preview together.
    const auto pageOf = [](const report::PageList& pages, int page) {
        QStringList texts;
        for (const report::PagePrimitive& item : pages.page(page).items)
            texts << item.text;
        return texts;
    };
    const auto key = [](const char* number) {
        return InvoiceRangeKey{QStringLiteral("FV"), QStringLiteral("03"), QString::fromLatin1(number)};
    };
    // The number that is not stored stands in the middle on purpose: finding 100002 on the second
    // page proves that the gap neither ends the run nor leaves a blank page.
    const QList<InvoiceRangeKey> range = {key("100001"), key("999999"), key("100002")};
    TfrmPreview* standard = InvoiceRangePrint::PrintStandard(dm.AdsLocal(), range, texts);
    ASSERT_NE(standard, nullptr) << told();
    EXPECT_EQ(standard->FReportTitle, QStringLiteral("FACTURAS A CLIENTES"));
    // Three keys give two pages, one for each stored invoice.
    ASSERT_EQ(standard->pages().pageCount(), 2);
    const QStringList first = pageOf(standard->pages(), 0);
    const QStringList second = pageOf(standard->pages(), 1);
    // The range print takes no phrase for the lines, unlike the single print, and the page carries
    // "Valor en venta de los siguientes articulos :" in its place.
    for (const char* expected : {"FV-03-100001", "TORNILLO HEXAGONAL 1/2", "Gracias por su compra",
                                 "Valor en venta de los siguientes articulos :"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected << "\n" << first.join(u'|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("FV-03-100002"))) << second.join(u'|').toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("TALADRO IMPORTADO")));
    // Lines of the first invoice must not carry over to the page of the next.
    EXPECT_FALSE(second.contains(QStringLiteral("TORNILLO HEXAGONAL 1/2")));

    // The same range on the stationery gets a second preview under that model's title, while the
    // standard one stays open.
    TfrmPreview* stationery = InvoiceRangePrint::PrintPreprinted(dm.AdsLocal(), TrptFacMva::Model::Mva2503, range);
    ASSERT_NE(stationery, nullptr) << told();
    EXPECT_EQ(stationery->FReportTitle, QStringLiteral("FACTURA ZERAVID 25-03"));
    ASSERT_EQ(stationery->pages().pageCount(), 2);
    EXPECT_TRUE(pageOf(stationery->pages(), 0).contains(QStringLiteral("FV-03-100001")));
    EXPECT_TRUE(pageOf(stationery->pages(), 1).contains(QStringLiteral("FV-03-100002")));
    // A missing number inside a range is passed over without a message, whereas printing it alone
    // tells "No existe la factura".
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // Invoice 100002 could be printed by itself, but the total of 100003 has no words, so the
    // pages already gathered are given up as well.
    EXPECT_EQ(InvoiceRangePrint::PrintPreprinted(dm.AdsLocal(), TrptFacMva::Model::Mva2504,
                                                 {key("100002"), key("100003")}),
              nullptr);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."))) << told();
    dialogs.clear();
    // When no key of the range is stored there is nothing to show, and the user is told so instead
    // of getting an empty preview.
    EXPECT_EQ(InvoiceRangePrint::PrintStandard(dm.AdsLocal(), {key("999999")}, texts), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay facturas para imprimir")});
    // These are the standard and the 25-03 previews from above; the two failed prints added none.
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 2);
}

} // namespace invoice_prints_test
