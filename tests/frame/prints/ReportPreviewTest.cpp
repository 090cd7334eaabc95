// The report kit end to end: a report over a stored table shown in the
// preview, paged, zoomed, printed, exported, saved and loaded, and printed as
// plain text to the spool printer.
#include "frame/core/Parametros.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfmMaestroReporte.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Table.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/PageListFile.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "support/KeyTyping.h"
#include "support/PdfText.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace report_preview_test {

using namespace zav;
using namespace zav::report;

namespace {

// Schema handed to TempStore. The field names here are the ones that insertRows and the data texts
// of TrptPrueba refer to, so renaming a column means changing all three places.
const char* kTable = R"(
table CUENTAS
  CDGOCTA Character 20
  NOMBCTA Character 40
  SALDO   Numeric 14 2
)";

// A listing on the report base: one line per account.
class TrptPrueba : public TfmMaestroReporte
{
public:
    // The dataset is only pointed to, not owned: the caller must keep the table open for as long
    // as the form may read it. The base class and m_source are both built before this body runs,
    // so the report can be given the address of m_source here.
    explicit TrptPrueba(data::Dataset* rows) : m_source(rows)
    {
        qrlTitulo->setCaption(QStringLiteral("Cuentas de Prueba"));
        Reporte().setDataSource(&m_source);
        // A fixed print time keeps the clock out of the report, so a run does not depend on the
        // day it is made.
        Reporte().setPrintedAt(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Positions and sizes are in millimetres. The three columns take 0 to 30, 35 to 115 and
        // 120 to 160, so they leave 5 mm between neighbours and do not overlap.
        DetailBand1->addDataText(QRectF(0, 0, 30, 5), QStringLiteral("CDGOCTA"));
        DetailBand1->addDataText(QRectF(35, 0, 80, 5), QStringLiteral("NOMBCTA"));
        auto* saldo = DetailBand1->addDataText(QRectF(120, 0, 40, 5), QStringLiteral("SALDO"));
        // Comma and point are only the pattern's notation here. The printed amount has them the
        // other way round: 1500.5 comes out as "$1.500,50", which is what the PDF test looks for.
        saldo->setDisplayFormat(QStringLiteral("$###,##0.00"));
        saldo->setAlignment(Qt::AlignRight);
    }

private:
    DatasetReportSource m_source;
};

// A report whose text export is exactly "Linea 001" .. "Linea 130".
class TrptLineas : public QObject
{
public:
    TrptLineas()
    {
        m_rows.setFields({QStringLiteral("LINEA")});
        // Padding to three digits gives every line the same length, "Linea 001" up to "Linea 130".
        // The stored expected files depend on this text and on the count of 130.
        for (int i = 1; i <= 130; ++i)
            m_rows.addRow({QStringLiteral("Linea %1").arg(i, 3, 10, QLatin1Char('0'))});
        report.setDataSource(&m_rows);
        PageSetup setup = PageSetup::letter();
        // Letter is 279.4 mm high, so margins of 20 mm leave 239.4 mm. At 25.4 / 6 = 4.233 mm a
        // line that is 56.5, hence 56 whole lines, and 130 lines fall into pages of 56, 56 and 18.
        setup.setMarginsMm(QMarginsF(20, 20, 20, 20)); // 56 lines a page: three pages
        report.setPageSetup(setup);
        report.setTitle(QStringLiteral("PRUEBA"));
        // A band of 25.4 / 6 mm puts six lines in an inch. The data text has the same height as
        // the band, so the rows follow each other without gaps.
        ReportBand* detail = report.addBand(BandKind::Detail, 25.4 / 6.0);
        detail->addDataText(QRectF(0, 0, 60, 25.4 / 6.0), QStringLiteral("LINEA"));
    }
    // Public because previewLines gives its address to the preview; the object must therefore stay
    // alive while the preview may still read the report.
    Report report;

private:
    MemoryDataSource m_rows;
};

// For as long as one of these lives, raw printing goes to files in its own temporary folder. The
// override is a single global pointer, so two of them must not overlap: the end of either one
// would clear it for both.
class SpoolPrinter
{
public:
    SpoolPrinter() : backend(dir.path()) { print::RawPrinterBackend::setOverride(&backend); }
    // The body of a destructor runs before the members are destroyed, so the override is withdrawn
    // while the backend still exists and never points to a dead object.
    ~SpoolPrinter() { print::RawPrinterBackend::setOverride(nullptr); }
    // Any count other than one comes back as text such as "jobs: 0" or "jobs: 2". A comparison
    // with the expected bytes then fails and shows the count in its message.
    QByteArray onlyJob() const
    {
        const QStringList jobs = print::SpoolRawPrinterBackend::jobFiles(dir.path());
        if (jobs.size() != 1)
            return QByteArray("jobs: ") + QByteArray::number(jobs.size());
        QFile f(jobs.first());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // Declared before backend because members are built in this order and backend is constructed
    // from dir.path().
    QTemporaryDir dir;
    print::SpoolRawPrinterBackend backend;
};

// Reads the file without text mode, so line ends and printer control bytes are compared exactly as
// stored.
QByteArray expected(const char* name)
{
    QFile f(zav::test::sourcePath(QStringLiteral("tests/frame/prints/expected/")) + QLatin1String(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

using test::pdfText;

// Answers the text-print dialog when it opens.
void answerTextPrint(int from, int to, bool print = true)
{
    // The click that opens the dialog does not return until the dialog closes, so the answer has
    // to be queued before that click. The timer then fires inside the dialog's own event loop. The
    // values are captured by copy because this function has long returned by then.
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<TFM_ImpreTexto*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->CEdt_Desde->setValue(from);
        dialog->CEdt_Hasta->setValue(to);
        QTest::mouseClick(print ? dialog->Btn_Imprimir : dialog->Btn_Cancelar, Qt::LeftButton);
    });
}

// Searches the whole tree below the window by object name and type, and gives null when either
// does not match. Callers use the result directly, so the object names in the preview are part of
// what these tests hold fixed.
template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

class ReportPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        // One amount of each sign: CAJA is positive, BANCOS is zero so that the blanking of zeros
        // has a row to work on, and PROVEEDORES is negative.
        store.insertRows("CUENTAS", {"CDGOCTA", "NOMBCTA", "SALDO"},
                         {{"1105", "CAJA", 1500.5}, {"1110", "BANCOS", 0.0}, {"2205", "PROVEEDORES", -20.0}});
        table = store.openTable("CUENTAS");
    }
    // Previews are made with new and left open by most tests. They are deleted here, before the
    // table, the store and the scripted dialogs of the fixture are destroyed. A test that deletes
    // its own preview counts on it having left openPreviews() by now.
    void TearDown() override
    {
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }

    // Declared before table so that it is destroyed after it: an open table must not outlast the
    // store it came from.
    test::TempStore store{kTable};
    std::unique_ptr<data::Table> table;
    test::ScriptedDialogs dialogs;
};

// Sets up a preview by hand, without a report form: title and report first, then the window, then
// the pages. The report belongs to the caller's lines, and the preview returned is deleted by the
// test or by TearDown.
TfrmPreview* previewLines(TrptLineas& lines)
{
    auto* preview = new TfrmPreview;
    preview->FReportTitle = QStringLiteral("PRUEBA");
    preview->FQuickReport = &lines.report;
    preview->showPreview();
    preview->generate();
    return preview;
}

} // namespace

TEST_F(ReportPreviewTest, ReportOverTableShowsFinishedCaptionAndBlankZeroAmount)
{
    TrptPrueba form(table.get());
    TfrmPreview* preview = form.ReportePreview();
    ASSERT_EQ(preview->pages().pageCount(), 1);
    // The finished title joins the window's caption, the report's title, the page count and the
    // closing word. With one page the singular "página" is used; the three-page test below expects
    // "páginas".
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Cuentas de Prueba / Cuentas de Prueba - 1 página TERMINO"));
    EXPECT_TRUE(child<QWidget>(preview, "Panel1")->isEnabled());
    EXPECT_FALSE(child<QWidget>(preview, "Gauge1")->isVisible());
    QStringList texts;
    // Gathers the text of every primitive on the page, so the checks look at what was laid out and
    // not at the fields the report was given.
    for (const PagePrimitive& item : preview->pages().page(0).items)
        texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("CAJA")));
    EXPECT_TRUE(texts.contains(QStringLiteral("EMPRESA DE PRUEBA")));
    // BANCOS has a balance of 0.0, which the display format alone would turn into "$0,00". Its
    // absence shows that the zero was blanked on the way to the page.
    EXPECT_FALSE(texts.contains(QStringLiteral("$0,00"))) << texts.join(u'|').toStdString();
}

// The value is edited in place. It is emptied only when the whole text is the currency symbol
// followed by a zero with two decimals, with either separator. "$10,00" ends in the same
// characters and must stay, as must "0,00" without a symbol and "$0,000" with three decimals.
TEST(DbTextoPrint, BlanksOnlyTheCurrencyZeroWithTwoDecimals)
{
    // This test has no fixture, so it sets the symbol itself and does not lean on what an earlier
    // test left behind.
    gParams.PrimaryCurrencySymbol = QStringLiteral("$");
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"$0,00", ""}, {"$0.00", ""}, {"$0,000", "$0,000"}, {"0,00", "0,00"}, {"$10,00", "$10,00"}};
    for (const auto& c : cases) {
        QString value = QString::fromUtf8(c.in);
        TfmMaestroReporte::DbTextoPrint(value);
        EXPECT_EQ(value, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_F(ReportPreviewTest, PagesAndZooms)
{
    TrptLineas lines;
    TfrmPreview* preview = previewLines(lines);
    ASSERT_EQ(preview->pages().pageCount(), 3);
    EXPECT_TRUE(preview->windowTitle().endsWith(QStringLiteral(" - 3 páginas TERMINO")));
    QTest::mouseClick(child<QToolButton>(preview, "sbNextPage"), Qt::LeftButton);
    EXPECT_EQ(preview->currentPage(), 2);
    QTest::mouseClick(child<QToolButton>(preview, "sbLastPage"), Qt::LeftButton);
    EXPECT_EQ(preview->currentPage(), 3);
    // Already on page 3 of 3, so another step forward must change nothing. The two clicks below
    // check the same limit at page 1.
    QTest::mouseClick(child<QToolButton>(preview, "sbNextPage"), Qt::LeftButton);
    EXPECT_EQ(preview->currentPage(), 3);
    QTest::mouseClick(child<QToolButton>(preview, "sbFirstPage"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(preview, "sbPreviousPage"), Qt::LeftButton);
    EXPECT_EQ(preview->currentPage(), 1);
    child<QSpinBox>(preview, "sePage")->setValue(2);
    EXPECT_EQ(preview->currentPage(), 2);

    QTest::mouseClick(child<QToolButton>(preview, "ZoomTo100"), Qt::LeftButton);
    EXPECT_EQ(preview->zoomPercent(), 100);
    QWidget* page = child<QWidget>(preview, "PageView");
    // The page's width at 100 percent is the yardstick. At 200 percent it must double, and the
    // tolerance of 2 pixels absorbs the rounding of both widths.
    const int width100 = page->width();
    child<QSpinBox>(preview, "seZoom")->setValue(200);
    EXPECT_NEAR(page->width(), 2 * width100, 2);
}

TEST_F(ReportPreviewTest, PrintsToSpoolAndExportsPdfWithTheReportText)
{
    QTemporaryDir out;
    // With this variable set, the graphic print ends up as graphic-1.pdf in the given folder. It
    // is removed right after the click so that it does not redirect the printing of later tests in
    // the process.
    qputenv("ZAVRINO_SPOOL_DIR", out.path().toUtf8());
    TrptPrueba form(table.get());
    TfrmPreview* preview = form.ReportePreview();
    QTest::mouseClick(child<QToolButton>(preview, "Print"), Qt::LeftButton);
    qunsetenv("ZAVRINO_SPOOL_DIR");
    const QString printed = pdfText(out.filePath(QStringLiteral("graphic-1.pdf")));
    EXPECT_TRUE(printed.contains(QStringLiteral("PROVEEDORES"))) << printed.toStdString();

    // Replies are queued ahead of the click, because the file dialog is opened and answered while
    // the click is still being handled.
    dialogs.replyFile(out.filePath(QStringLiteral("listado.pdf")));
    QTest::mouseClick(child<QToolButton>(preview, "Save"), Qt::LeftButton);
    const QString exported = pdfText(out.filePath(QStringLiteral("listado.pdf")));
    for (const char* expectedText : {"Cuentas de Prueba", "EMPRESA DE PRUEBA", "1105", "CAJA", "BANCOS", "$1.500,50"})
        EXPECT_TRUE(exported.contains(QString::fromUtf8(expectedText))) << expectedText;
}

// The rule under test is that a known extension typed by the user decides the type, and otherwise
// the chosen filter does, with its extension appended. So "nota6.txt" is written as text despite
// the report filter, while "nota7.v2" becomes "nota7.v2.pdf" because ".v2" names no type.
TEST_F(ReportPreviewTest, SaveWritesTheFileTypeChosenInTheDialogUnderItsExtension)
{
    enum Kind
    {
        Pdf,
        Text,
        PageFile,
    };
    const struct
    {
        const char* typed;
        const char* filter;
        const char* written;
        Kind kind;
    } cases[] = {
        {"nota2", "Documento PDF (*.pdf)", "nota2.pdf", Pdf},
        {"nota3", "Archivo de texto (*.txt)", "nota3.txt", Text},
        {"nota4", "Reporte (*.qrp)", "nota4.qrp", PageFile},
        {"nota5.PDF", "Documento PDF (*.pdf)", "nota5.PDF", Pdf},   // its extension is there already
        {"nota6.txt", "Reporte (*.qrp)", "nota6.txt", Text},        // the name says its type
        {"nota7.v2", "Documento PDF (*.pdf)", "nota7.v2.pdf", Pdf}, // not a type's extension
    };
    TrptPrueba form(table.get());
    TfrmPreview* preview = form.ReportePreview();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new folder for each case lets the listing be compared with exactly one name, so a
        // second file written under the bare name would be noticed.
        QTemporaryDir out;
        dialogs.replyFile(out.filePath(QLatin1String(c.typed)), QLatin1String(c.filter));
        QTest::mouseClick(child<QToolButton>(preview, "Save"), Qt::LeftButton);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QLatin1String(c.written)});
        const QString written = out.filePath(QLatin1String(c.written));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Compared as two truth values, so it works both ways: a PDF must start with its signature
        // and the other types must not.
        EXPECT_EQ(bytes.startsWith("%PDF"), c.kind == Pdf) << bytes.left(20).toStdString();
        if (c.kind == Text) {
            EXPECT_TRUE(bytes.contains("Cuentas de Prueba") && bytes.contains("CAJA")) << bytes.toStdString();
        }
        report::PageList loaded;
        // For a page file, loading must succeed and give back equal pages. For PDF and text it is
        // enough that either step fails.
        EXPECT_EQ(PageListFile::load(written, loaded) && loaded == preview->pages(), c.kind == PageFile);
    }
    EXPECT_TRUE(dialogs.requests().last().filter.startsWith(QStringLiteral("Reporte (*.qrp);;")));
}

TEST_F(ReportPreviewTest, SavedReportLoadsWithItsPagesAndMissingFileIsReported)
{
    QTemporaryDir out;
    TrptPrueba form(table.get());
    TfrmPreview* preview = form.ReportePreview();
    // Neither an extension nor a filter is given, so the name must become "guardado.qrp": the
    // report type is the default.
    dialogs.replyFile(out.filePath(QStringLiteral("guardado")));
    QTest::mouseClick(child<QToolButton>(preview, "Save"), Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(out.filePath(QStringLiteral("guardado.qrp"))));

    // This second preview never gets a report; its pages come only from the file. TearDown deletes
    // it with the others.
    auto* loaded = new TfrmPreview;
    loaded->showPreview();
    dialogs.replyFile(out.filePath(QStringLiteral("guardado.qrp")));
    loaded->LoadClick();
    EXPECT_EQ(loaded->pages(), preview->pages());
    // A loaded report shows its title once and lacks "TERMINO", unlike the title after a generated
    // one.
    EXPECT_EQ(loaded->windowTitle(), QStringLiteral("Cuentas de Prueba - 1 página"));

    dialogs.replyFile(out.filePath(QStringLiteral("no-existe.qrp")));
    loaded->LoadClick();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No se puede abrir el archivo: ") +
                              out.filePath(QStringLiteral("no-existe.qrp"))));
}

TEST_F(ReportPreviewTest, PlainTextPrintSendsTheRepaginatedBytes)
{
    const struct
    {
        int from;
        int to;
        const char* file;
    } cases[] = {{1, 3, "texto_130.prn"}, {2, 2, "texto_pag2.prn"}};
    for (const auto& c : cases) {
        // Made anew for each case so that onlyJob() counts the jobs of that case alone.
        SpoolPrinter spool;
        TrptLineas lines;
        TfrmPreview* preview = previewLines(lines);
        answerTextPrint(c.from, c.to);
        QTest::mouseClick(child<QToolButton>(preview, "Sbt_PrintText"), Qt::LeftButton);
        EXPECT_EQ(spool.onlyJob(), expected(c.file)) << c.file;
        // Deleted inside the loop, while lines and its report still exist, so that no preview of
        // an earlier case is left when the next one starts.
        delete preview;
    }
}

TEST_F(ReportPreviewTest, TextPrintWithNoPrinterSaysWhereToSetOneAndSendsNothing)
{
    // A machine whose print service has no printer: it refuses a document
    // for any name, as the print service does (error 1030).
    class NoPrinters : public print::RawPrinterBackend
    {
    public:
        print::PrintError printerNames(QStringList& names) override
        {
            // An empty list together with no error: the query itself works, there is just nothing
            // to offer.
            names.clear();
            return {};
        }
        print::PrintError checkPrinter(const QString&) override
        {
            return print::PrintError::make(1030, QStringLiteral("No existe"));
        }
        print::PrintError openDocument(const QString&, const QString&, std::unique_ptr<print::RawPrintJob>&) override
        {
            // Counts the attempts, since a refusal alone would not show whether a document was
            // tried. The test expects zero, so the lack of a printer has to be noticed before
            // anything is opened.
            ++opened;
            return print::PrintError::make(1030, QStringLiteral("No existe"));
        }
        int opened = 0;
    } none;
    print::RawPrinterBackend::setOverride(&none);
    TrptLineas lines;
    TfrmPreview* preview = previewLines(lines);
    answerTextPrint(1, 1);
    QTest::mouseClick(child<QToolButton>(preview, "Sbt_PrintText"), Qt::LeftButton);
    // The override points to a local object, so it is withdrawn before that object goes out of
    // scope.
    print::RawPrinterBackend::setOverride(nullptr);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("No hay ninguna impresora configurada para la impresión en modo texto.\n"
                                         "Instale una impresora en el sistema y elija su tipo (Epson o HP) en "
                                         "\"Configurar Impresora\".")});
    EXPECT_EQ(none.opened, 0);
}

TEST_F(ReportPreviewTest, GraphicPrintWithoutPrintersSaysSoAndWithoutADefaultOneOffersThePrintDialog)
{
    TrptLineas lines;
    TfrmPreview* preview = previewLines(lines);
    preview->show();
    QApplication::setActiveWindow(preview);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    test::KeyTyping::giveFocusTo(preview);
    const QString none = QStringLiteral("No hay ninguna impresora instalada en este equipo.\n"
                                        "Para guardar el reporte como PDF use \"Guardar\" en la vista previa.");

    // No printer at all: Ctrl+I and "Configurar" say so, and where a PDF is made.
    report::PagePrinter::pinInstalledPrinters(report::InstalledPrinters{});
    test::KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    QTest::mouseClick(child<QToolButton>(preview, "PrintSetup"), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), (QStringList{none, none}));
    ASSERT_EQ(dialogs.requests().size(), 2);
    EXPECT_EQ(dialogs.requests()[0].icon, MsgIcon::Warning);

    // Printers but none the default: the print dialog lets the user pick one.
    dialogs.clear();
    report::PagePrinter::pinInstalledPrinters(report::InstalledPrinters{{QStringLiteral("Oficina")}, QString()});
    bool dialogShown = false;
    // Registered before the key press because the print dialog is modal and the press returns only
    // after it has been closed. Closing it without a choice keeps the test from printing.
    test::KeyTyping::whenReady(test::KeyTyping::modalWithFocus<QPrintDialog>(), [&] {
        dialogShown = true;
        QApplication::activeModalWidget()->close();
    });
    test::KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    // Lifts the pin, which is global and would otherwise decide the printers seen by later tests.
    report::PagePrinter::pinInstalledPrinters(std::nullopt);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(ReportPreviewTest, CancelledTextPrintPrintsNothing)
{
    SpoolPrinter spool;
    TrptLineas lines;
    TfrmPreview* preview = previewLines(lines);
    answerTextPrint(1, 1, false);
    QTest::mouseClick(child<QToolButton>(preview, "Sbt_PrintText"), Qt::LeftButton);
    // Looks at the folder directly, because onlyJob() would answer with the text "jobs: 0" here.
    EXPECT_TRUE(print::SpoolRawPrinterBackend::jobFiles(spool.dir.path()).isEmpty());
}

TEST_F(ReportPreviewTest, OpenPreviewOfSameTitleIsBroughtBack)
{
    EXPECT_FALSE(ActivatePreviewIfOpen(QStringLiteral("Cuentas de Prueba")));
    TrptPrueba form(table.get());
    TfrmPreview* preview = form.ReportePreview();
    // Minimized first, so that bringing the preview back has a visible effect to check. The count
    // at the end shows that no second preview was made for the same title.
    preview->showMinimized();
    EXPECT_TRUE(ActivatePreviewIfOpen(QStringLiteral("Cuentas de Prueba")));
    EXPECT_FALSE(preview->isMinimized());
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
}

TEST_F(ReportPreviewTest, GraphicPrintDisallowedLeavesTextLoadSaveAndClose)
{
    TrptPrueba form(table.get());
    // Has to be set before ReportePreview(), which builds the preview and hands it over already
    // shown.
    form.FGraphicPrintAllowed = false;
    TfrmPreview* preview = form.ReportePreview();
    for (const char* name : {"Print", "PrintSetup", "SpinEditCopies"})
        EXPECT_FALSE(child<QWidget>(preview, name)->isVisible()) << name;
    for (const char* name : {"Sbt_PrintText", "Load", "Save", "BitBtnExit"})
        EXPECT_TRUE(child<QWidget>(preview, name)->isVisible()) << name;
}

TEST_F(ReportPreviewTest, PreviewOutlivesItsReportForm)
{
    TfrmPreview* preview = nullptr;
    {
        // The form lives only in this block, and its report and data source go with it. The text
        // print that follows can therefore draw only on the pages the preview keeps.
        TrptPrueba form(table.get());
        preview = form.ReportePreview();
    }
    EXPECT_FALSE(preview->reportAlive());
    SpoolPrinter spool;
    answerTextPrint(1, 1);
    QTest::mouseClick(child<QToolButton>(preview, "Sbt_PrintText"), Qt::LeftButton);
    EXPECT_TRUE(spool.onlyJob().contains("CAJA"));
}

TEST(ApplyDraftPrintMode, SwitchesToDraftAndBackAnyNumberOfTimes)
{
    Report report;
    // The values stand for top, bottom, left and right, as the checks after the restore show.
    // Report and band get opposite frames, so mixing up the two saved looks would be noticed.
    report.setFrame(BandFrame{true, false, true, false});
    ReportBand* band = report.addBand(BandKind::Detail, 5);
    band->setFrame(BandFrame{false, true, false, true});
    ReportLabel* label = band->addLabel(QRectF(0, 0, 20, 5), QStringLiteral("Total"));
    label->setFont(ReportFont{QStringLiteral("Times"), 11, true, true});
    ReportShape* rule = band->addShape(QRectF(0, 4, 50, 1), ShapeKind::HorizontalLine);
    // The tag of 1 is what makes the draft mode switch this line off. The other shape is equal
    // except for the tag and has to stay enabled.
    rule->setTag(1);
    ReportShape* kept = band->addShape(QRectF(0, 4, 50, 1), ShapeKind::HorizontalLine);

    // The middle round asks for the condensed font, so the family goes from 12cpi to 17cpi and
    // back. Each round must start from the restored look and not from what the round before left.
    for (int round = 0; round < 3; ++round) {
        ApplyDraftPrintMode(report, true, round == 1);
        ApplyDraftPrintMode(report, true, round == 1); // asked twice: still the same saved look
        EXPECT_FALSE(report.frame().any());
        EXPECT_FALSE(band->frame().any());
        EXPECT_EQ(label->font().family, round == 1 ? QStringLiteral("Draft 17cpi") : QStringLiteral("Draft 12cpi"));
        EXPECT_TRUE(label->font().fixedPitch);
        EXPECT_FALSE(rule->isEnabled());
        EXPECT_TRUE(kept->isEnabled());

        // Switching back must return the look saved before the first of the two calls above. Had
        // the second call saved again, the draft font and the empty frames would come back instead
        // of Times 11.
        ApplyDraftPrintMode(report, false, false);
        EXPECT_TRUE(report.frame().top && report.frame().left && !report.frame().bottom);
        EXPECT_TRUE(band->frame().bottom && band->frame().right && !band->frame().top);
        EXPECT_EQ(label->font(), (ReportFont{QStringLiteral("Times"), 11, true, true}));
        EXPECT_TRUE(rule->isEnabled());
    }
}

}  // namespace report_preview_test
