// The smaller transport windows as their users meet them: the direct
// delivery ticked and cleared on an edited invoice, with its note; the
// transport parameters' source search only on a new row; the guides of a
// range of a carrier's invoices numbered and handed to the report library;
// the transport reports refusing a report without carrier and previewing
// the others.
#include "sales_reports/dispatch/TfmEntDirecta.h"
#include "sales_reports/dispatch/TfmParTran.h"
#include "sales_reports/dispatch/TfmPrintGuia.h"
#include "sales_reports/dispatch/TfmTransReport.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "frame/prints/ReportLibrary.h"
#include "support/PrintedPageChecks.h"
#include "support/RowsText.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace transport_windows_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Fixture for the tests below, which open a window through the menu, work it with keys and clicks,
// and then compare table rows, preview texts or dialogs. It swaps the report library for one that
// records its calls to a text file, so a test can check what would have been printed without a
// printer. Each test gets its own temporary folder, and so its own call file.
class TransportWindowsTest : public test::SalesFixture
{
protected:
    TransportWindowsTest()
    {
        // The tests ask for their windows by class name, so the windows are registered before any
        // test body runs.
        RegisterSalesReportWindows();
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
        // The recording library is looked for beside the test program, so both must be built into
        // the same directory.
        const QString lib =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzav_recording_zavrep.so"));
        ReportLibrary::setLibraryOverride(lib);
        // The variable belongs to the whole process, not to this object, which is why the
        // destructor has to remove it.
        qputenv("ZAV_RECORDING_ZAVREP_LOG", spool.filePath(QStringLiteral("calls.txt")).toUtf8());
    }
    // Undoes the two process-wide settings so that later tests do not inherit them. The body runs
    // before the member spool is destroyed, so the variable is gone before the folder it points
    // into.
    ~TransportWindowsTest() override
    {
        qunsetenv("ZAV_RECORDING_ZAVREP_LOG");
        ReportLibrary::setLibraryOverride(QString());
    }
    // Gives one entry per non-empty line of the call file. When the file cannot be opened, as when
    // nothing was recorded, the list is empty, and a test expecting calls fails on its own
    // comparison.
    QStringList libraryCalls() const
    {
        QFile f(spool.filePath(QStringLiteral("calls.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QTemporaryDir spool;
};

} // namespace

TEST_F(TransportWindowsTest, ADirectDeliveryIsTickedAndClearedOnAnEditedInvoice)
{
    // The two invoices differ in DELIVERY: 000001 has "0" and is the one listed, while 000002 has
    // "1" and is there only to be left out.
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "DELIVERY", "FMENPDC", "PEDIPDC"},
           {{"FV", "00", "000001", QDate(2024, 3, 5), "0", "0", "100002"},
            {"FV", "00", "000002", QDate(2024, 3, 6), "1", "0", ""}});
    auto* form = test::OpenFromMenu<TfmEntDirecta>("TfmEntDirecta", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tblMaestro->recordCount(), 1) << "only what the customer collects";
    EXPECT_FALSE(form->mniAdicionar->isVisible());
    EXPECT_FALSE(form->dbcbEntr->isEnabled()) << "ticked only on an edited invoice";
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(form->tblMaestro->isEditing());
    // The click must also move the focus to the recipient's box, because the text typed next goes
    // to whatever holds the keyboard.
    form->dbcbEntr->click();
    EXPECT_EQ(QApplication::focusWidget(), form->edtEntregadoA);
    KeyTyping::type(QStringLiteral("PORTERIA"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The date and the VIADPDC text are checked only for being filled in, so the test does not
    // depend on their exact values.
    EXPECT_EQ(row(QStringLiteral("SELECT FMENPDC, FLLEFAC IS NOT NULL, LENGTH(VIADPDC) > 0, CONT FROM TBLFACCB "
                                 "WHERE CBTEFAC = '000001'")),
              "1|1|1|PORTERIA")
        << told();

    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    const QList<TfrmPreview*> notes = previewsTitled(QStringLiteral("Entrega Directa de Mercancia"));
    ASSERT_EQ(notes.size(), 1) << told();
    const QStringList faults = test::paperFaults(notes.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(pageTexts(notes.first()->pages()).contains(QStringLiteral("PORTERIA")));
    form->tbtImprimir->click();
    EXPECT_EQ(previewsTitled(QStringLiteral("Entrega Directa de Mercancia")).size(), 1) << "the open note comes forward";

    // The preview came forward just before, so the form needs the keyboard back or Ctrl+M would
    // not reach it.
    KeyTyping::giveFocusTo(form);
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(form->tblMaestro->isEditing());
    // This second click clears the tick, and saving must then empty the date and both texts as
    // well as set FMENPDC back to 0.
    form->dbcbEntr->click();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // A cleared column reads empty whether it holds nothing or an empty text
    // (the row reader gives a null as empty; a date column takes no '').
    EXPECT_EQ(row(QStringLiteral("SELECT FMENPDC, FLLEFAC, VIADPDC, CONT FROM TBLFACCB WHERE CBTEFAC = '000001'")),
              "0|||")
        << told();
}

TEST_F(TransportWindowsTest, TheParametersSourceSearchIsOfferedOnANewRowOnly)
{
    auto* form = test::OpenFromMenu<TfmParTran>("TfmParTran", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    // isVisibleTo(form) asks whether the button itself is hidden, whatever the state of the
    // windows above the form.
    EXPECT_FALSE(form->sbtFuente->isVisibleTo(form));
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(form->sbtFuente->isVisibleTo(form));
    form->edtFuente->setFocus();
    KeyTyping::type(QStringLiteral("CP"));
    // Enter has to carry the focus on to the next box: "CP" lands in FUENTE and the "1" typed
    // afterwards in CONSEC.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT FUENTE, CONSEC FROM TBLPARTRA")), "CP|1") << told();
    EXPECT_FALSE(form->sbtFuente->isVisibleTo(form));
}

TEST_F(TransportWindowsTest, TheGuidesOfARangeAreNumberedAndHandedToTheLibrary)
{
    // The rows go in out of order, so the numbering has to follow the invoice number and not the
    // order of insertion. Invoice 000011 has an empty GUIA and must be passed over.
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOTRP", "GUIA"},
           {{"FV", "00", "000012", "800111222", "X"},
            {"FV", "00", "000010", "800111222", "X"},
            {"FV", "00", "000011", "800111222", ""}});
    auto* form = test::OpenFromMenu<TfmPrintGuia>("TfmPrintGuia", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->tbPrint->isEnabled());
    form->edFacIni->setFocus();
    // The range is first typed backwards, from 12 to 10, to provoke the refusal, which also
    // empties the final invoice's box.
    KeyTyping::type(QStringLiteral("FV00-000012"));
    form->edFacFin->setFocus();
    KeyTyping::type(QStringLiteral("FV00-000010"));
    form->edGuiaIni->setFocus();
    KeyTyping::type(QStringLiteral("1000"));
    ASSERT_TRUE(form->tbPrint->isEnabled());
    form->tbPrint->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Factura Final debe tener un número superior a la inicial"))) << told();
    EXPECT_TRUE(form->edFacFin->text().isEmpty());
    form->edFacIni->setText(QStringLiteral("FV00-000010"));
    form->edFacFin->setText(QStringLiteral("FV00-000012"));
    form->tbPrint->click();
    // Numbering starts at the 1000 typed earlier: 000010 takes 1000, 000011 stays empty without
    // using up a number, and 000012 takes 1001.
    EXPECT_EQ(zav::test::RowsText(*dm.AdsLocal()->store(), QStringLiteral("SELECT CBTEFAC, GUIA FROM TBLFACCB ORDER BY CBTEFAC"), {}, QStringLiteral("="), QStringLiteral(",")).toStdString(),
              "000010=1000,000011=,000012=1001")
        << told();
    // The whole list is compared, so this also proves that the refused click handed nothing to the
    // library and that the range went out as one call.
    EXPECT_EQ(libraryCalls(),
              QStringList{QStringLiteral("ImprimirGuia|6|Guia Despacho|FV00000010|FV00000012|800111222|0")});
}

TEST_F(TransportWindowsTest, TheTransportReportsNeedACarrierForTheDifferences)
{
    // DELIVERY "1" with FMENPDC "0" makes this an invoice that the report of undispatched invoices
    // has to print.
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "FECHFAC", "SUBTFAC", "DELIVERY", "FMENPDC"},
           {{"FV", "00", "000020", "C1", QDate(2024, 3, 2), 5000.0, "1", "0"}});
    auto* form = test::OpenFromMenu<TfmTransReport>("TfmTransReport", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->grpOptionReport->buttons().size(), 3);
    EXPECT_EQ(form->dtpFechaIni->date(), gParams.PeriodStart);
    // No report has been picked yet, so this click tries the one the window starts with, which
    // asks for a carrier.
    form->tbPreview->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe seleccionar el Transportador"))) << told();
    // The carrier is still not chosen here, so the preview that follows shows that this report
    // does without one.
    form->grpOptionReport->button(TfmTransReport::FacturasNoDespachadas)->click();
    form->tbPreview->click();
    const QList<TfrmPreview*> found = previewsTitled(QStringLiteral("FACTURAS NO DESPACHADAS"));
    ASSERT_EQ(found.size(), 1) << told();
    EXPECT_TRUE(pageTexts(found.first()->pages()).contains(QStringLiteral("FV 00 000020")));
    const QStringList faults = test::paperFaults(found.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

} // namespace transport_windows_test
