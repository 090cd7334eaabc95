// On the demo company, "Recibos de Caja por Ingresos" answered "Clientes"
// opens the customer receipt, in which a receipt for an open invoice of the
// demo customer is typed, numbered in the demo receipt source, finished with
// a cash instrument of the demo payment means, and printed on the
// pre-printed stationery, its text twin to a spool printer.
#include "app/AppSession.h"
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmDocumentos.h"
#include "frame/menu/MainMenu.h"
#include "frame/menu/MenuWindows.h"
#include "frame/menu/UserRights.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/session/DemoInstallation.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "partners/PartnersWindows.h"
#include "partners/rules/TreasuryReports.h"
#include "partners/treasury/TfmEfectosRecibidos.h"
#include "partners/treasury/TfmRecCajaCli.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TestInstallation.h"
#include "support/TextTwinPrint.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace demo_cash_receipt_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Each test gets a main window with an MDI area and menu over a freshly made company-year filled
// with the demo tables, so a form is opened by its menu command and driven by keys and clicks. The
// menu, the forms and the session share the global gParams and MDI area, which TearDown puts back.
class DemoCashReceipt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty folder means the failure is already recorded. The ASSERT then leaves SetUp, and
        // googletest skips the test body but still runs TearDown, which must cope with members
        // that were never filled.
        const QString yearFolder = test::OpenAppSession(m_inst, m_dm);
        ASSERT_FALSE(yearFolder.isEmpty());
        // Set after OpenAppSession, which starts by replacing gParams as a whole and would wipe
        // them.
        gParams.CompanyName = QStringLiteral("EMPRESA DEMO");
        gParams.CutStartDate = gParams.PeriodStart;
        gParams.ValueDecimals = 2;
        ASSERT_GT(DemoInstallation::LoadDemoTables(test::sourcePath(QStringLiteral("data/demo")), yearFolder), 0);

        RegisterMenuWindows();
        RegisterLedgerWindows();
        RegisterPartnersWindows();
        m_main = std::make_unique<QMainWindow>();
        m_area = new QMdiArea(m_main.get());
        m_main->setCentralWidget(m_area);
        SetMainMdiArea(m_area);
        m_menu = BuildMainMenu(m_main.get(), [] { return true; });
        ApplyUserRights(m_main.get(), QString(), true, gParams.Month);
        m_main->resize(1280, 900);
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
    }
    void TearDown() override
    {
        // Windows go before the data module, so that no form outlives the connections its tables
        // work on.
        for (TfrmPreview* preview : TfrmPreview::openPreviews())
            delete preview;
        // Null when SetUp stopped before the main window was built.
        if (m_area)
            m_area->closeAllSubWindows();
        // Closing can be refused by a window or may merely hide it, so whatever is still listed is
        // deleted outright.
        for (QWidget* w : MdiChildWindows())
            delete w;
        // The area is a child of m_main and dies with it, so the global pointer is cleared first.
        SetMainMdiArea(nullptr);
        m_main.reset();
        m_dm.reset();
        gParams = Parametros{};
    }

    // An invoice of the demo customer as a sale of February left it.
    void addDemoInvoice()
    {
        data::Table documents(m_dm->AdsLocal());
        documents.setTableName(QStringLiteral("TBLCLIFC"));
        documents.open();
        documents.insert();
        const std::pair<const char*, QVariant> values[] = {{"CDGOCLI", "C001"},
                                                           {"TIDOMFC", "FA"},
                                                           {"PREFMFC", "01"},
                                                           {"NUDOMFC", "000501"},
                                                           {"VCTOMFC", QDate(2024, 4, 15)},
                                                           {"REFEMFC", "F501"},
                                                           {"VALOINI", 1160000.0},
                                                           {"VIVAMFC", 160000.0},
                                                           {"VALOMFC", 1160000.0},
                                                           {"CODKMFC", "130505"},
                                                           {"MDB02", 1160000.0},
                                                           {"SAN03", 1160000.0},
                                                           {"SAN04", 1160000.0},
                                                           {"SALDO", 1160000.0}};
        for (const auto& [name, value] : values)
            documents.fieldByName(QString::fromLatin1(name))->setValue(value);
        // The balance is carried to the year's end: m = 5 gives SAN05 and m = 12 gives SAN12. With
        // SAN03 and SAN04 from the list above, each month from March to December holds 1160000.
        for (int m = 5; m <= 12; ++m)
            documents.fieldByName(QStringLiteral("SAN%1").arg(m, 2, 10, QLatin1Char('0')))->setAsFloat(1160000);
        documents.post();
    }
    // The dialog texts so far, joined with "|", added to failure messages because a refused step
    // usually shows up as a message box.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    test::ScriptedDialogs dialogs;
    // Declared before m_dm, hence destroyed after it: the installation's files outlast the
    // connections opened on them.
    test::TestInstallation m_inst;
    std::unique_ptr<TdmGlobal> m_dm;
    std::unique_ptr<QMainWindow> m_main;
    // Owned by m_main through Qt parenting, so it is not deleted here.
    QMdiArea* m_area = nullptr;
    MainMenu* m_menu = nullptr;
};

} // namespace

TEST_F(DemoCashReceipt, ReceiptIsTypedFinishedAndPrintedThroughTheMenusWindow)
{
    // Must be stored before the form opens its document picker, which has to find an invoice of
    // C001.
    addDemoInvoice();
    // A modal window nobody answers is closed, so a fault fails the test
    // instead of holding it.
    QTimer watchdog;
    // The timer repeats, and a modal dialog's own event loop keeps it firing. If one closed dialog
    // leads to another, the next tick closes that one too.
    watchdog.setInterval(8000);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // With no modal window the cast gives null and the tick does nothing.
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "unanswered " << d->metaObject()->className() << " focus " << KeyTyping::focusName();
            d->done(QDialog::Rejected);
        }
    });
    watchdog.start();
    // "Tipo de Recibo de Caja": "Clientes".
    QAction* receipts = nullptr;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        // The semicolon closes the window name, so a target whose name merely begins the same way
        // does not match.
        if (row && QString::fromUtf8(row->target).startsWith(QLatin1String("TfmRecCajaCli;")))
            receipts = command;
    }
    ASSERT_NE(receipts, nullptr);
    ASSERT_TRUE(receipts->isEnabled());
    // Queued before the command runs, since the question is asked while run() is still working.
    dialogs.reply(1);
    m_menu->run(receipts);
    TfmRecCajaCli* form = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* f = qobject_cast<TfmRecCajaCli*>(w))
            form = f;
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Recibo de Caja Cartera"));
    // Typed keys go to the focused widget, so the window must be active before the first one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    KeyTyping::giveFocusTo(form);
    // Looks the field up at each call, so it gives the value at that moment and not the one at its
    // definition.
    auto header = [form](const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); };

    // The header by keys: a new receipt starts on the source edit.
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtTipo");
    KeyTyping::type(QStringLiteral("09"));
    KeyTyping::press(Qt::Key_Return);
    // The walk is bounded, so a stuck focus cannot loop for ever; a walk that misses its edit
    // shows at the edtCuentaCaja check below.
    for (int i = 0; i < 12 && KeyTyping::focusName() != "edtNumero"; ++i)
        KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    for (int i = 0; i < 12 && KeyTyping::focusName() != "edtConcepto"; ++i)
        KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("ABONO FACTURA 501"));
    KeyTyping::press(Qt::Key_Return);
    // The optional cash account is passed over empty.
    ASSERT_EQ(KeyTyping::focusName(), "edtCuentaCaja");
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "edtCliente");
    KeyTyping::type(QStringLiteral("C001"));
    // Records each stop of the focus, to show where the walk went astray if the grid is not
    // reached.
    std::string walk;
    for (int i = 0; i < 12 && KeyTyping::focusName() != "dbgDetalle"; ++i) {
        KeyTyping::press(Qt::Key_Return);
        walk += " > " + KeyTyping::focusName();
    }
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << walk;

    // The payment line: Down starts it (the header is saved and numbered) on
    // its "Documento", where F4 picks the invoice.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // The number kept is 100001, not the 1 typed in edtNumero.
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));
    EXPECT_EQ(header("CLPRDCT")->asString(), QStringLiteral("C001"));
    // Arranged before F4 because the picker is modal: the key press does not return until the
    // picker closes.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmDocumentos>(), [] {
        auto* picker = qobject_cast<TfmDocumentos*>(QApplication::activeModalWidget());
        QTest::mouseClick(picker->btnOk, Qt::LeftButton);
    });
    KeyTyping::press(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
    // Value and account come from the picked invoice: its 1160000 and its CODKMFC, 130505.
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), 1160000) << told();
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("130505"));
    // Return moves through the line until it leaves the Insert state, at most ten times.
    for (int i = 0; i < 10 && form->tblDetalle->state() == data::DatasetState::Insert; ++i)
        KeyTyping::press(Qt::Key_Return);
    if (form->tblDetalle->state() == data::DatasetState::Insert && form->tblDetalle->isEmpty())
        form->tblDetalle->cancel();
    // The form's own flag is asked because the dataset state cannot tell a line never posted from
    // a new one begun after it.
    ASSERT_TRUE(form->FPaymentLinePosted) << told();
    if (form->tblDetalle->isEditing())
        form->tblDetalle->cancel();
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 1160000);

    // Finished: the whole value received in cash.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEfectosRecibidos>(), [] {
        // The instrument is posted before the dialog closes. No amount is typed, so the debit
        // total checked below shows that the full 1160000 was taken.
        auto* dialog = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget());
        dialog->dbnEfectos->btnClick(ui::DBNavigator::Insert);
        dialog->cbxFormaPago->setFocus(Qt::TabFocusReason);
        KeyTyping::type(QStringLiteral("E"));
        KeyTyping::press(Qt::Key_Return);
        dialog->dbnEfectos->btnClick(ui::DBNavigator::Post);
        QTest::mouseClick(dialog->tbtCerrar, Qt::LeftButton);
    });
    QTest::mouseClick(form->tbtEfectos, Qt::LeftButton);
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    // Debits now equal the credits of SUCRDCT, 1160000 on each side.
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 1160000);
    // Read through a table of its own, so the check sees what was stored and not the form's
    // buffers.
    data::Table customers(m_dm->AdsLocal());
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.open();
    ASSERT_TRUE(customers.locate(QStringLiteral("CDGOCLI"), QStringLiteral("C001")));
    EXPECT_EQ(customers.fieldByName(QStringLiteral("UPGVMCL"))->asFloat(), 1160000);
    // Every line of the receipt is a receipt's, so the cash flow counts the
    // collection: the receivable's 1.160.000 comes in.
    data::Table lines(m_dm->AdsLocal());
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    QStringList origins;
    // The whole table is read without a filter, so a line of any other origin, or no line at all,
    // fails the comparison.
    for (lines.first(); !lines.eof(); lines.next())
        origins << lines.fieldByName(QStringLiteral("ORITMVK"))->asString();
    origins.removeDuplicates();
    EXPECT_EQ(origins, QStringList{QStringLiteral("09")});
    const CashFlow flow = CashFlowOf(*m_dm->AdsLocal(), 3);
    EXPECT_DOUBLE_EQ(flow.totalIncome, 1160000);
    EXPECT_DOUBLE_EQ(flow.totalExpense, 0);

    // Printed on the pre-printed stationery, its twin to the spool printer.
    QTimer::singleShot(0, [] {
        // Runs at the first turn of an event loop, which is the chooser's own once the print click
        // below has opened it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* chooser = qobject_cast<TfmDisenoFormato*>(w); chooser && chooser->isVisible()) {
                QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("btnZeravid")), Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "format chooser not shown";
    });
    QTest::mouseClick(form->tbtImprimir, Qt::LeftButton);
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    EXPECT_EQ(previews.first()->FReportTitle, QStringLiteral("RECIBO DE CAJA"));
    QStringList texts;
    for (const report::PagePrimitive& item : previews.first()->pages().page(0).items)
        texts << item.text;
    // Each text must equal a whole printed item. 110505 is expected although edtCuentaCaja was
    // left empty.
    for (const char* expected : {"DISTRIBUIDORA EL ANDINO S.A.", "ABONO FACTURA 501",
                                 "UN MILLÓN CIENTO SESENTA MIL PESOS M/CTE", "X", "130505", "110505"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    const std::optional<QByteArray> twin = test::printTextTwin(previews.first());
    ASSERT_TRUE(twin.has_value()) << told();
    // Here a fragment is enough, and both are plain ASCII, so the encoding of the "Ó" in the twin
    // does not matter.
    EXPECT_TRUE(twin->contains("PESOS M/CTE"));
    EXPECT_TRUE(twin->contains("DISTRIBUIDORA EL ANDINO"));
}

}  // namespace demo_cash_receipt_test
