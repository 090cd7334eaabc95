// The invoice import window and the receipt re-import page, offscreen and
// typed as the user types: a company with no other year told so and no
// window left; the ticks of a year starting in April chosen with the space
// bar, a tick given twice counting once, "Ver seleccionados" keeping the
// ticked invoices alone, "Importar" copying them; two windows whose ticks
// never meet; and the space bar ticking a receipt of the page.
#include "admin/DataAdministrationWindows.h"
#include "admin/exchange/ReceiptReimportPanel.h"
#include "admin/exchange/TFmImpFactura.h"
#include "admin/exchange/TfmImpData.h"
#include "admin/rules/ImportCatalogue.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/ui/DBGrid.h"
#include "support/AdminFixture.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace import_windows_test {

using namespace zav;
using test::KeyTyping;

namespace {

// The tests build a second fiscal year with addEarlierYear(), drive the import windows over it by
// keys and clicks, and then read the session year's store directly. What was copied is thus judged
// by the stored rows and not by what the windows show.
class ImportWindowsTest : public test::AdminFixture
{
protected:
    ImportWindowsTest()
    {
        RegisterDataAdministrationWindows();
        // The main window and its MDI area must exist before a test opens a child window.
        m_area = test::ShowMainWithMdiArea(m_main, QSize(1000, 700));
    }
    ~ImportWindowsTest() override
    {
        // The destructor's body runs before the members are destroyed, so the child windows are
        // closed while m_main and its area still exist.
        test::CloseTestWindows(m_area);
        UnregisterWindowClass(QStringLiteral("TFmImpFactura"));
    }

    // The year before the session's, starting in April, with invoices of
    // April and May and a goods receipt.
    void addEarlierYear()
    {
        FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
        FiscalYearDef year;
        year.companyCode = QStringLiteral("000001");
        year.year = 2005;
        // A year that starts in April tells a month list built from the year's own setup apart
        // from one that always begins in January.
        year.firstMonth = 4;
        ASSERT_TRUE(setup.addFiscalYear(year));
        // The folder is kept so that a test can look into the source year again after the import.
        earlierFolder = setup.yearFolder(QStringLiteral("000001"), 2005);
        const auto store = data::Store::open(earlierFolder);
        data::BulkInsert invoices(*store, QStringLiteral("TBLFACCB"),
                                  {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "FECHFAC", "CIUXTRP"});
        invoices.add({"FV", "01", "000001", "C1", QDate(2005, 5, 10), ""});
        invoices.add({"FV", "01", "000002", "C2", QDate(2005, 5, 11), ""});
        invoices.add({"FV", "01", "000003", "C3", QDate(2005, 5, 12), ""});
        // The one April invoice: it must stay out when May is chosen.
        invoices.add({"FV", "01", "000009", "C9", QDate(2005, 4, 2), ""});
        invoices.finish();
        data::BulkInsert lines(*store, QStringLiteral("TBLKONTR"),
                               {"FNTEMVK", "PREFMVK", "CBTEMVK", "ORITMVK", "FECHMVK", "CDGOCTA", "VRDBMVK"});
        // Two receipts of one line each with different amounts, so the copied line alone tells
        // which receipt was ticked.
        lines.add({"EN", "01", "000001", "11", QDate(2005, 6, 1), "1435", 100.0});
        lines.add({"EN", "01", "000002", "11", QDate(2005, 6, 2), "1435", 200.0});
        lines.finish();
    }

    // Reads the session year's ledger lines afresh from its store, each as number and amount, such
    // as "000002 200". The query sets no order, which is enough for the tests here as they expect
    // a single line.
    QStringList targetLines()
    {
        QSqlQuery q = data::Store::open(yearFolder)->execute(QStringLiteral("SELECT CBTEMVK, VRDBMVK FROM TBLKONTR"));
        QStringList copied;
        while (q.next())
            copied << q.value(0).toString() + u' ' + QString::number(q.value(1).toDouble());
        return copied;
    }
    // Gives the session year's invoices as number and customer, such as "000001 C1", sorted by
    // number so that the order of copying does not matter.
    QStringList targetInvoices()
    {
        QStringList out;
        QSqlQuery q = data::Store::open(yearFolder)
                          ->execute(QStringLiteral("SELECT CBTEFAC, CDGOCLI FROM TBLFACCB ORDER BY CBTEFAC"));
        while (q.next())
            out << q.value(0).toString() + u' ' + q.value(1).toString();
        return out;
    }
    // Walks the form's own query and puts a star after each ticked invoice. It moves the form's
    // current row and leaves it on the first one, and the key presses that follow a call count on
    // that starting point.
    static QStringList shown(TFmImpFactura* form)
    {
        QStringList out;
        data::Query* q = form->QryFaccbOri;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QStringLiteral("CBTEFAC"))->asString() +
                       (q->fieldByName(QStringLiteral("INC"))->asString() == QStringLiteral("T") ? "*" : "");
        q->first();
        return out;
    }
    // The messages told so far are handed over as a function, so they can be read at the time a
    // failed opening is reported.
    TFmImpFactura* open()
    {
        return test::OpenFromMenu<TFmImpFactura>("TFmImpFactura",
                                                 [this] { return dialogs.texts().join(u'|').toStdString(); });
    }
    // Presses Tab until the named control has the focus, at most 12 times, so a control that
    // cannot be reached fails the test instead of looping for ever. It returns nothing because
    // ASSERT_EQ may only be used in such a function.
    void pressUntilFocus(const char* name)
    {
        for (int i = 0; i < 12 && KeyTyping::focusName() != name; ++i)
            KeyTyping::press(Qt::Key_Tab);
        ASSERT_EQ(KeyTyping::focusName(), name);
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
    QString earlierFolder;
};

} // namespace

// addEarlierYear() is not called, so the company has only the session's year. The window is asked
// for directly and not through open(), since a null result is what is wanted here.
TEST_F(ImportWindowsTest, WithoutAnotherYearTheWindowTellsSoAndDoesNotOpen)
{
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    EXPECT_EQ(OpenMdiChild(&command, QStringLiteral("TFmImpFactura")), nullptr);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Faltan Años Anteriores"))) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(MdiChildWindows().isEmpty());
}

TEST_F(ImportWindowsTest, TickedInvoicesOfTheMonthNamedAreShownAloneAndImported)
{
    addEarlierYear();
    TFmImpFactura* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbxAnos->currentText(), "2005");
    // The year starts in April: its list does too, and holds no closing period.
    EXPECT_EQ(form->cbxMeses->itemText(0), "Abril");
    EXPECT_EQ(form->cbxMeses->findText(QStringLiteral("Cierre")), -1);
    // With no tick there is nothing to import, so the button starts disabled.
    EXPECT_FALSE(form->sbtImportar->isEnabled());

    form->cbxAnos->setFocus();
    // Return leads from the year to the month and on to the button. Each step checks the focus,
    // because the next key would otherwise act on another control.
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "cbxMeses");
    KeyTyping::type(QStringLiteral("May"));
    EXPECT_EQ(form->cbxMeses->currentText(), "Mayo");
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "sbtVerDatos");
    KeyTyping::press(Qt::Key_Space);
    // Loading the data moves the focus into the grid, so the next space bar ticks an invoice
    // instead of loading again.
    ASSERT_EQ(KeyTyping::focusName(), "dbgFacturas") << dialogs.texts().join(u'|').toStdString();
    // Invoice 000009 is dated 2 April and is left out.
    EXPECT_EQ(shown(form), (QStringList{"000001", "000002", "000003"}));

    // Ticked, cleared and ticked again: one tick.
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(form->markedCount(), 1);
    EXPECT_TRUE(form->sbtImportar->isEnabled());
    // Ticking does not move the current row, so two steps down lead from 000001 to 000003 and
    // leave 000002 unticked between them.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(form->markedCount(), 2);
    EXPECT_EQ(shown(form), (QStringList{"000001*", "000002", "000003*"}));

    // "Ubicar factura": the invoice chosen in the search becomes the current one.
    QString caption;
    // The steps for the search are arranged before the click, because the dialog is modal and
    // mouseClick() does not return until it is closed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption] {
        caption = SearchDialog().windowTitle();
        KeyTyping::press(Qt::Key_Down);
        SearchDialog().accept();
    });
    QTest::mouseClick(form->sbtBuscar, Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Facturas Clientes "));
    // The search moves the current row of the form's query to 000002, an invoice without a tick,
    // so finding one does not depend on ticks.
    EXPECT_EQ(form->QryFaccbOri->fieldByName(QStringLiteral("CBTEFAC"))->asString(), "000002");

    pressUntilFocus("chbxVer");
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->chbxVer->isChecked());
    EXPECT_EQ(shown(form), (QStringList{"000001*", "000003*"}));

    pressUntilFocus("sbtImportar");
    // The confirmation is answered in advance, as the question comes up while the key press is
    // still being handled.
    dialogs.reply(Yes);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Ejecutar la importación de las facturas ?")));
    // Neither 000002, shown but not ticked, nor April's 000009 may reach the session's year.
    EXPECT_EQ(targetInvoices(), (QStringList{"000001 C1", "000003 C3"}));
    // Done: the ticks are gone and there is nothing left to import.
    EXPECT_EQ(form->markedCount(), 0);
    EXPECT_FALSE(form->sbtImportar->isEnabled());
    EXPECT_TRUE(form->sbtSalir->isEnabled());
    // The source year was only read.
    QSqlQuery marks = data::Store::open(earlierFolder)
                          ->execute(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB WHERE CIUXTRP <> ''"));
    // COUNT(*) gives one row even when nothing matches, so a missing row would mean that the query
    // itself failed.
    ASSERT_TRUE(marks.next());
    EXPECT_EQ(marks.value(0).toInt(), 0);
}

TEST_F(ImportWindowsTest, TwoWindowsTickingInvoicesOfOneYearNeverSeeEachOthersTicks)
{
    addEarlierYear();
    // Both windows are built directly so that two of the same class can work on the same year at
    // once. Neither is shown, and their handlers are called in place of keys.
    auto first = std::make_unique<TFmImpFactura>();
    auto second = std::make_unique<TFmImpFactura>();
    ASSERT_TRUE(first->Create());
    ASSERT_TRUE(second->Create());
    for (TFmImpFactura* form : {first.get(), second.get()}) {
        // The month is looked up by name because the list starts in April, so May does not stand
        // at its calendar position.
        form->cbxMeses->setCurrentIndex(form->cbxMeses->findText(QStringLiteral("Mayo")));
        form->sbtVerDatosClick();
    }
    first->dbgFacturasDblClick();
    // The second window ticks the last invoice and the first window the first one. If ticks were
    // shared, each list would show two stars.
    second->QryFaccbOri->last();
    second->dbgFacturasDblClick();
    EXPECT_EQ(shown(first.get()), (QStringList{"000001*", "000002", "000003"}));
    EXPECT_EQ(shown(second.get()), (QStringList{"000001", "000002", "000003*"}));
    // Seeing the first's data again leaves its ticks as they were.
    first->sbtVerDatosClick();
    EXPECT_EQ(shown(first.get()), (QStringList{"000001*", "000002", "000003"}));
}

TEST_F(ImportWindowsTest, TheSpaceBarTicksAReceiptAndTheTickedOneIsCopied)
{
    addEarlierYear();
    // The page is tried on its own here, without the data import window that holds it in the next
    // test.
    ReceiptReimportPanel page;
    page.resize(400, 300);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(page.BuildReceiptSelection(*dm.AdsGlobal(), QStringLiteral("000001"), 2005))
        << dialogs.texts().join(u'|').toStdString();
    // The two ledger lines carry different receipt numbers and so make two receipts.
    ASSERT_EQ(page.receiptCount(), 2);
    // No column title is cut.
    QHeaderView* titles = page.dbgImpEntOrdComp->horizontalHeader();
    for (int c = 0; c < titles->count(); ++c) {
        const QString title = page.dbgImpEntOrdComp->model()->headerData(c, Qt::Horizontal).toString();
        // Each column must be at least as wide as its title drawn in the header's own font.
        EXPECT_GE(titles->sectionSize(c), titles->fontMetrics().horizontalAdvance(title)) << title.toStdString();
    }
    QApplication::setActiveWindow(&page);
    page.dbgImpEntOrdComp->setFocus();
    // One step down goes to the second receipt, which isMarked() counts as 1 because its rows
    // start at 0.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_FALSE(page.isMarked(0));
    EXPECT_TRUE(page.isMarked(1));
    // The same key clears the tick again, and a third press sets it for the import below.
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(page.markedCount(), 0);
    KeyTyping::press(Qt::Key_Space);
    ASSERT_TRUE(page.ReimportGoodsReceipts(*dm.AdsLocal())) << dialogs.texts().join(u'|').toStdString();
    // Only the ticked receipt 000002 is copied, with its amount of 200.
    EXPECT_EQ(targetLines(), QStringList{"000002 200"});
}

TEST_F(ImportWindowsTest, TheDataImportWindowsReceiptItemListsTheYearChosenAndCopiesTheTickedReceipt)
{
    addEarlierYear();
    // The switch is set before the window is built, since the receipt item belongs to the
    // "Inventario" page.
    gParams.ShowInventory = true;
    // The QPointer becomes null if the window is destroyed along the way, so the delete at the end
    // cannot hit it twice.
    QPointer<TfmImpData> form = qobject_cast<TfmImpData*>(CreateWindowOfClass(QStringLiteral("TfmImpData"), nullptr));
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    // "Inventario", then "Entradas Ordenes de Compra" by the arrow keys.
    const QList<ImportPage>& pages = ImportPages();
    // The page is found by its caption and the item by its action, so the test still holds when
    // pages or options change places. The check after each search stops the test before an index
    // past the end is used.
    int p = 0;
    while (p < pages.size() && pages.at(p).caption != QStringLiteral("Inventario"))
        ++p;
    ASSERT_LT(p, pages.size());
    form->PageControl1->setCurrentIndex(p);
    QApplication::processEvents();
    int item = 0;
    while (item < pages.at(p).options.size() &&
           pages.at(p).options.at(item).action != ImportAction::ReceiptReimport)
        ++item;
    ASSERT_LT(item, pages.at(p).options.size());
    // The space bar chooses the first option and each arrow key then moves the choice by one, so
    // an item at index 2 takes two presses.
    form->optionGroups.at(p)->button(0)->setFocus();
    KeyTyping::press(Qt::Key_Space);
    for (int k = 0; k < item; ++k)
        KeyTyping::press(Qt::Key_Down);
    // The button ids follow the order of the page's options, so the id chosen equals the index
    // searched for.
    ASSERT_EQ(form->optionGroups.at(p)->checkedId(), item);
    EXPECT_EQ(form->cmbAnnos->currentText(), "2005");

    auto* page = form->PnlImpEntOrdComp->findChild<ReceiptReimportPanel*>();
    ASSERT_NE(page, nullptr);
    // Visibility is asked relative to the form, so the answer depends on the panels between them
    // and not on the form being on screen.
    EXPECT_TRUE(page->isVisibleTo(form));
    // Choosing the item is enough to fill the list for 2005; no button has been pressed yet.
    ASSERT_EQ(page->receiptCount(), 2) << dialogs.texts().join(u'|').toStdString();
    page->dbgImpEntOrdComp->setFocus();
    // The first receipt is ticked this time, so the copied line must be 000001 with 100, where the
    // test before copied the second.
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(page->markedCount(), 1);
    QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(targetLines(), QStringList{"000001 100"}) << dialogs.texts().join(u'|').toStdString();
    delete form.data();
}

} // namespace import_windows_test
