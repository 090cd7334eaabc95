// The fiscal windows on the service invoice window's company, with a fiscal
// configuration in the installation folder: the fiscal invoice windows
// without and with their fiscal memory (a service invoice typed, saved and
// numbered fiscally), the parameters window, the daily close's date, the
// numbering interval window and the daily report's text twin.
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/fiscal/FiscalInvoiceFixture.h"
#include "sales_reports/SalesReportWindows.h"
#include "sales_reports/fiscal/TfmApiKVO.h"
#include "sales_reports/fiscal/TfmFactInvKVO.h"
#include "sales_reports/fiscal/TfmFactServKVO.h"
#include "sales_reports/fiscal/TfmParamKVO.h"
#include "sales_reports/fiscal/TfmUpdKVO.h"
#include "sales_reports/fiscal/TrptComDiaKVO.h"
#include "sales_reports/rules/FiscalMemory.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/MenuFixture.h"
#include "support/SourceTree.h"

#include <QComboBox>
#include <QLabel>
#include <map>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace fiscal_windows_test {

using namespace zav;
using namespace zav::test;

namespace {

// Drives the fiscal windows over a temporary installation folder and checks each result in up to
// three places: the window itself, the company's tables and the separate fiscal memory. Tests that
// need that memory call makeFiscalFolder() before opening their window, and the first test leaves
// it out on purpose. Where a window runs modally, its keys are queued beforehand with
// KeyTyping::whenReady, since the call that opens it returns only once it is closed.
class FiscalWindowsTest : public FiscalInvoiceFixture
{
protected:
    // Names the grid's selected column by its field, so the tests do not depend on column
    // positions.
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // Walks to a column with Enter, as a user would. The limit of 14 presses turns a field that is
    // never reached into a failed check instead of an endless loop. The ASSERT leaves only this
    // helper, so the calling test still runs on after a failure here.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
};

} // namespace

TEST_F(FiscalWindowsTest, WithoutItsFiscalMemoryTheInventoryWindowStaysShutAndTheServiceWindowRefusesNewInvoices)
{
    // The window is opened directly with a bare command, since the expected result is a null
    // pointer and not an open form.
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    EXPECT_EQ(OpenMdiChild(&command, QStringLiteral("TfmFactInvKVO")), nullptr);
    EXPECT_TRUE(dialogs.shownContaining(QString::fromUtf8("Error Abriendo archivos de información fiscal"))) << told();
    dialogs.clear();

    auto* form = OpenFromMenu<TfmFactServKVO>("TfmFactServKVO", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("K.V.O. - Facturación de Servicios"));
    // Messages from opening the window are dropped, so the refusal checked below can only come
    // from Ctrl+Insert.
    dialogs.clear();
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_NE(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No ha sido ejecutada la opción de inicialización de archivos fiscales")))
        << told();
}

TEST_F(FiscalWindowsTest, ServiceInvoiceSavedTakesItsFiscalNumberAndRecordsAndTheListShowsOnlyFiscalInvoices)
{
    // The folder has to exist before the window opens; without it new invoices are refused, as the
    // test above shows.
    makeFiscalFolder();
    // An ordinary invoice of the period (the machine's code in FFISCAL).
    SalesCompany(dm.AdsLocal())
        .add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FV"}, {"PREFFAC", "03"}, {"CBTEFAC", "100050"},
                                          {"FECHFAC", QDate(2024, 3, 2)}, {"CDGOCLI", "C1"}, {"FFISCAL", "M1"}});
    auto* form = OpenFromMenu<TfmFactServKVO>("TfmFactServKVO", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->tblMaestro->recordCount(), 0) << "the ordinary invoice is not listed";

    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("fv"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
    KeyTyping::type(QStringLiteral("c1"));
    // Enter moves through the header's boxes until the lines' grid has the keyboard. The count of
    // 15 only keeps a box that holds the focus from looping forever.
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // The answer is queued before F4 is pressed, because the search is modal and the key press
    // does not return until the dialog is closed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("AS"));
        SearchDialog().accept();
    });
    KeyTyping::press(Qt::Key_F4);
    goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
    KeyTyping::type(QStringLiteral("1"));
    goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
    // Enter on NOTAS and then Escape must leave no line being edited, so that the checks below
    // read a stored line and not one still being typed.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    // Saved with its line but not yet confirmed: waiting for its number.
    EXPECT_EQ(row(QStringLiteral("SELECT FFISCAL FROM TBLFACCB WHERE CBTEFAC = '100001'")), QStringLiteral("TEMPORAL"));
    // The fiscal counter is still 0: storing a line uses up no number, only the confirmed save
    // does.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT FACTURA FROM CONTA")), QStringLiteral("0"));

    // The reply is set before Ctrl+G, since the save asks its question while the key press is
    // still being handled.
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(form->InvoicePosted()) << told();
    // The number is the prefix FE followed by the counter padded to eleven digits. The counter
    // stood at 0, so the first invoice is 1, even though the configuration file gives
    // F_INICIAL=1000.
    EXPECT_EQ(row(QStringLiteral("SELECT FFISCAL FROM TBLFACCB WHERE CBTEFAC = '100001'")),
              QStringLiteral("FE00000000001"));
    EXPECT_EQ(form->dedFiscal->text(), QStringLiteral("FE00000000001"));
    // A customer on credit: nothing paid in cash.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT NUM_FACT, VLR_TOTAL, PAGO_EFEC, CBTE_FACT, ID_MAQUINA FROM CTM_GRAL")),
              QStringLiteral("00000000001|119000|0|100001|CAJA01"));
    // The line is worth 100000, and the first configured rate, 19, adds 19000, which makes 119000.
    // With nothing paid in cash, the whole total falls under MEDOTROS.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT VLRTARI1, MEDOTROS, NUMINI FROM RAM")),
              QStringLiteral("19000|119000|00000000001"));
    // Only the new invoice is listed; the ordinary one, with M1 in FFISCAL, is still left out
    // after the save.
    EXPECT_EQ(form->tblMaestro->recordCount(), 1);
}

TEST_F(FiscalWindowsTest, ParametersWindowLoadsAndSavesThePaymentMapAndTheRates)
{
    SalesCompany company(dm.AdsLocal());
    company.add(QStringLiteral("TBLFPAGO"), {{"CDGOPAG", "01"}, {"DESCPAG", "EFECTIVO"}});
    // The empty description is deliberate: the form must still be offered, labelled with its code
    // and a bare dash.
    company.add(QStringLiteral("TBLFPAGO"), {{"CDGOPAG", "02"}, {"DESCPAG", ""}});
    auto* form = OpenFromMenu<TfmParamKVO>("TfmParamKVO", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbPagos[0]->currentText(), QStringLiteral("01-EFECTIVO"));
    EXPECT_EQ(form->cbPagos[1]->currentIndex(), -1) << "ZZ is no longer a payment form";
    // The configuration file maps only means 01 and 02, so the third one shows the "not
    // applicable" entry.
    EXPECT_EQ(form->cbPagos[2]->currentText(), QStringLiteral("**-< No Aplicable >"));
    EXPECT_EQ(form->cbPagos[2]->itemText(2), QStringLiteral("02-"));
    EXPECT_EQ(form->edIva[0]->text(), QStringLiteral("19"));
    // Loading the values must not count as a change, so saving stays disabled until the user
    // alters something.
    EXPECT_FALSE(form->tbtGrabar->isEnabled());

    // The third mean becomes the cheque form, the second rate 10.
    form->cbPagos[2]->setFocus();
    // The box starts on its "**" entry at the top of the list, and two steps down reach "02-", the
    // item at index 2 checked above.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->cbPagos[2]->currentText(), QStringLiteral("02-"));
    EXPECT_TRUE(form->tbtGrabar->isEnabled());
    form->pgcPrincipal->setCurrentIndex(1);
    form->edIva[1]->setFocus();
    // Selecting the old rate first makes the typed 10 replace it instead of being added to its
    // digits.
    form->edIva[1]->selectAll();
    KeyTyping::type(QStringLiteral("10"));
    form->tbtGrabar->click();

    // The file is read only after the save, so the maps come from what was written and not from
    // the window.
    const os::IniFile ini(install.filePath(QStringLiteral("KVO_CFG.INI")));
    const FiscalMaps maps = fiscal::ReadMaps(ini);
    // The second mean, whose ZZ matched no payment form, is saved as empty, while the means left
    // as not applicable are saved as "**".
    EXPECT_EQ(maps.payments, (QStringList{"01", "", "02", "**", "**", "**"}));
    EXPECT_EQ(maps.rates, (QList<int>{19, 10, 0, 0, 0, 0}));
    // Saving the maps must leave the other sections of the file as they were.
    EXPECT_EQ(ini.readString(QStringLiteral("PARAMETROS"), QStringLiteral("PREFIJO")), QStringLiteral("FE"));
}

TEST_F(FiscalWindowsTest, DailyCloseOfADateWithoutInvoicesIsRefusedAndTheWindowStays)
{
    makeFiscalFolder();
    TfmApiKVO engine;
    ASSERT_EQ(engine.LoadFiscalSettings(), 0) << told();
    bool refusedAndStayed = false;
    // Runs while CloseFiscalDay() below is showing the window. It works on this test's locals by
    // reference, which is sound because that call returns before they go out of scope.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmApiKVO>(), [&] {
        EXPECT_EQ(engine.windowTitle(), QString::fromUtf8("Cierre Diario K.V.O."));
        EXPECT_FALSE(engine.pnlInforme->isVisible());
        engine.dClose->selectAll();
        KeyTyping::type(QStringLiteral("05032024"));
        engine.btnProcesar->click();
        // Visibility is noted between the refusal and the exit click, because after
        // CloseFiscalDay() returns the window is closed either way.
        refusedAndStayed = engine.isVisible();
        engine.btnSalir->click();
    });
    engine.CloseFiscalDay();
    // The flag starts as false, so this also fails if the window never appeared and the queued
    // steps never ran.
    EXPECT_TRUE(refusedAndStayed);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No existen facturas para la fecha dada"))) << told();
    // A refused close must leave no row behind in the daily table.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT COUNT(*) FROM PORDIA")), QStringLiteral("0"));
}

TEST_F(FiscalWindowsTest, NumberingIntervalWindowStoresOnlyTheFirstNumber)
{
    makeFiscalFolder();
    TfmUpdKVO window;
    // A folder that does not exist is reported through the return value, and the same window can
    // then be connected to a good one.
    EXPECT_FALSE(window.ConnectFiscalFolder(install.filePath(QStringLiteral("sin-carpeta"))));
    window.edFini->setText(QStringLiteral("1000"));
    window.EdPre->setText(QStringLiteral("FE"));
    ASSERT_TRUE(window.ConnectFiscalFolder(fiscalFolder()));
    // Connecting rewrites the typed 1000 with a thousands separator, and it locks the prefix and
    // the authorization while the first number stays open to change.
    EXPECT_EQ(window.edFini->text(), QStringLiteral("1.000"));
    EXPECT_TRUE(window.EdPre->isReadOnly());
    EXPECT_TRUE(window.EdAut->isReadOnly());
    window.show();
    window.edFini->setFocus();
    window.edFini->selectAll();
    KeyTyping::type(QStringLiteral("500"));
    window.btnGrabar->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Información Fiscal actualizada satisfactoriamente"))) << told();
    // The typed 500 becomes the counter, with the day's count at 0 and the shift at 1.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT FACTURA, CBTES_DIA, TURNO FROM CONTA")), QStringLiteral("500|0|1"));
}

TEST_F(FiscalWindowsTest, MenuNumberingCommandShowsTheConfiguredIntervalAndResetsTheCounters)
{
    makeFiscalFolder();
    MenuFixture menu;
    // The texts are copied out while the window exists and compared after trigger() has returned,
    // when the window may be gone.
    std::map<std::string, QString> shown;
    // The condition tests for this window's type, so the steps wait for it and are not spent on
    // some other modal window.
    KeyTyping::whenReady([] { return qobject_cast<TfmUpdKVO*>(QApplication::activeModalWidget()) != nullptr; },
                         [&shown] {
                             auto* window = qobject_cast<TfmUpdKVO*>(QApplication::activeModalWidget());
                             shown = {{"EdPre", window->EdPre->text()},
                                      {"edFini", window->edFini->text()},
                                      {"edFfinal", window->edFfinal->text()},
                                      {"EdAut", window->EdAut->text()},
                                      {"dtAut", window->dtAut->date().toString(Qt::ISODate)},
                                      {"StMaquina", window->StMaquina->text()}};
                             window->edFini->setFocus();
                             window->edFini->selectAll();
                             KeyTyping::type(QStringLiteral("500"));
                             window->btnGrabar->click();
                         });
    menu.action("actUpdKVO")->trigger();
    // These are the fixture's KVO_CFG.INI values as the window shows them: F_INICIAL=1000 appears
    // as 1.000, and F_AUTORI=15/01/2024 is read day first, giving 2024-01-15.
    const std::map<std::string, QString> expected = {
        {"EdPre", "FE"},  {"edFini", "1.000"},           {"edFfinal", "5.000"},
        {"EdAut", "AUT-9"}, {"dtAut", "2024-01-15"}, {"StMaquina", "CAJA01"}};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Información Fiscal actualizada satisfactoriamente"))) << told();
    // The counter takes the 500 typed in the window and not the 1000 that the configuration had
    // filled in.
    EXPECT_EQ(fiscalRow(QStringLiteral("SELECT FACTURA, CBTES_DIA, TURNO FROM CONTA")), QStringLiteral("500|0|1"));
}

TEST_F(FiscalWindowsTest, DailyReportPrintsEachCloseWithItsOwnPaymentMeans)
{
    makeFiscalFolder();
    data::Connection fiscal;
    fiscal.setConnectPath(fiscalFolder());
    // Prepares the fiscal memory's tables in the new folder, which the rows added below need.
    FiscalMemory::BringUp(fiscal, sourcePath(QStringLiteral("data")));
    const QDate day(2024, 3, 5);
    // Appends rows to one fiscal table, matching values to fields by position. Each value list
    // must be at least as long as the field list, since the index is not checked.
    auto rows = [&](const QString& table, const QStringList& fields, const QList<QVariantList>& values) {
        auto t = std::make_unique<data::Table>(&fiscal);
        t->setTableName(table);
        t->open();
        for (const QVariantList& v : values) {
            t->append();
            for (int i = 0; i < fields.size(); ++i)
                t->fieldByName(fields[i])->setValue(v[i]);
            t->post();
        }
    };
    // Two closes of the same day and machine, with figures that add up. Close 1 is 1000 + 200 + 50
    // + 190 = 1440, where 190 is 19% of 1000. Close 2 is 300 + 57 = 357.
    rows(QStringLiteral("ROM"),
         {"ZETA_ENUSO", "FECHA", "ID_MAQUINA", "VLRGRAVA", "VLREXENT", "VLREXCLU", "VLRTARI1", "VLRTARI6"},
         {{1.0, day, "CAJA01", 1000.0, 200.0, 50.0, 190.0, 0.0}, {2.0, day, "CAJA01", 300.0, 0.0, 0.0, 57.0, 0.0}});
    rows(QStringLiteral("PORDIA"),
         {"NUM_CBNTE", "FECHA", "PREF_INI", "FACT_INI", "PREF_FIN", "FACT_FIN", "CANT_TRANS", "VLR_TRANS"},
         {{1.0, day, "FE", "00000000001", "FE", "00000000009", 9.0, 1440.0}});
    QList<QVariantList> payments;
    // Close 1 gets a row for each of eight means, but only 1 and 8 carry amounts: 5 + 4 = 9
    // transactions and 800 + 640 = 1440, agreeing with its PORDIA row.
    for (int mean = 1; mean <= 8; ++mean)
        payments.append({"1", mean, mean == 1 ? 5.0 : mean == 8 ? 4.0 : 0.0,
                         mean == 1 ? 800.0 : mean == 8 ? 640.0 : 0.0});
    // Close 2 has a single mean, worth its full 357. If the report carried the means of close 1
    // over to close 2, the printed text would differ.
    payments.append({"2", 1, 1.0, 357.0});
    rows(QStringLiteral("DEPAGO"), {"NUM_CBNTE", "MEDIO_PAGO", "CAN_TRANS", "VLR_TRANS"}, payments);

    ParametrosKVO settings;
    settings.SellerName = QStringLiteral("VENDEDOR FISCAL");
    settings.SellerNit = QStringLiteral("800123");
    settings.SellerCheckDigit = 4;
    // The rates are passed in directly, so this report does not depend on the [IVA] section of the
    // fixture's file. Run takes over the report object and hands back the preview.
    TfrmPreview* preview = GroupedReport::Run(
        std::make_unique<TrptComDiaKVO>(settings, QList<int>{19, 10, 5, 0, 0, 0}, day, fiscalFolder()), QStringLiteral("x"));
    ASSERT_NE(preview, nullptr) << told();
    // A fixed print time of 20:00 on the report's day keeps the text the same on every run, so it
    // can be compared with the stored file.
    expectGoldenFile(QStringLiteral("tests/sales_reports/expected/comprobante_diario_kvo.txt"),
                     printedTwinText(preview, QDateTime(day, QTime(20, 0))));
}

} // namespace fiscal_windows_test
