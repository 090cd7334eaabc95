// Every command the main menu enables on a real company-year, for OVERSEE
// with every subsystem's windows registered as the program registers them,
// opens the window it names: an MDI child of that class, or the modal window
// of that class. A command that opens nothing, or another class, is listed.
#include "app/ProgramWindows.h"
#include "app/AppSession.h"
#include "frame/core/MoneyFields.h"
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TTreeDataOutline.h"
#include "frame/menu/MainMenu.h"
#include "frame/menu/UserRights.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/session/DemoInstallation.h"
#include "frame/windows/MdiChildren.h"
#include "frame/forms/TfmNota.h"
#include "frame/windows/WindowRegistry.h"
#include "inventory/documents/TfmNotaInv.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/FieldDisplay.h"
#include "support/SourceTree.h"
#include "support/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QShowEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>
#include <memory>

namespace menu_commands_test {

using namespace zav;
using zav::test::TestInstallation;

namespace {

// Records every message; questions get the cautious answer (No, Cancel, or
// the only button), a choice between buttons its first, prompts are cancelled.
class CautiousUser : public DialogResponder
{
public:
    CautiousUser() : m_previous(Dialogs::responder()) { Dialogs::setResponder(this); }
    ~CautiousUser() override { Dialogs::setResponder(m_previous); }

    DialogAnswer answer(const DialogRequest& request) override
    {
        texts << request.text;
        DialogAnswer a;
        if (request.kind == DialogRequest::MultiButton)
            a.button = 1;
        else if (request.kind == DialogRequest::Message)
            a.button = request.buttons & No       ? No
                       : request.buttons & Cancel ? Cancel
                       : request.buttons & Ok     ? Ok
                                                  : NoButton;
        return a;
    }

    QStringList texts;

private:
    DialogResponder* m_previous = nullptr;
};

void flushDeletes()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void closeMdiChildren(QMdiArea* area)
{
    area->closeAllSubWindows();
    flushDeletes();
    for (QWidget* w : MdiChildWindows())
        delete w;
    flushDeletes();
}

// What a window's grids show wrong: a column title cut by its column, or an
// amount of money in a look of its own instead of the company's.
QStringList gridLookFaults(QWidget* window)
{
    QStringList faults;
    const QString money = ui::FieldDisplay::currencyFormat();
    for (ui::DBGrid* grid : window->findChildren<ui::DBGrid*>()) {
        // A grid on a page not in front is seen as when its page is brought up.
        if (!grid->isVisible()) {
            QShowEvent shown;
            QApplication::sendEvent(grid, &shown);
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString where = QStringLiteral("%1 %2 %3").arg(WindowClassName(window), grid->objectName(),
                                                                   grid->columnFieldName(c));
            if (grid->columnWidth(c) < grid->horizontalHeader()->sectionSizeHint(c))
                faults << where + QStringLiteral(": título cortado");
            const data::Field* field = grid->columnField(c);
            if (field && IsMoneyField(field->fieldName()) && ui::FieldDisplay::mask(field) != money)
                faults << where + QStringLiteral(": dinero con formato ") + ui::FieldDisplay::mask(field);
        }
    }
    return faults;
}

// Runs the command; a modal window it shows is noted by class and closed.
QStringList runNotingModals(MainMenu* menu, QAction* command)
{
    QStringList modals;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&modals] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        modals << WindowClassName(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    closer.start();
    menu->run(command);
    closer.stop();
    flushDeletes();
    return modals;
}

// A window that rightly does not open on this installation, having told
// why: the invoice import reads another year of the company, and the
// installation has one year ("Faltan Años Anteriores").
bool refusedForItsReason(const QString& target, const QStringList& open, const QStringList& told)
{
    return target == QStringLiteral("TFmImpFactura") && !open.contains(target) &&
           told.contains(QString::fromUtf8("Faltan Años Anteriores"));
}

class EveryCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(test::OpenAppSession(m_inst, m_dm).isEmpty());
        // The invoice windows open only where the invoicing parameters were
        // saved: the demo's own file stands for them.
        QFile::copy(zav::test::sourcePath(QStringLiteral("data/demo/PARAMFA.INI")),
                    QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI")));
        // And the purchase windows where the purchasing parameters were.
        QFile::copy(zav::test::sourcePath(QStringLiteral("data/demo/PARORDC.INI")),
                    QDir(gParams.WorkPath).filePath(QStringLiteral("PARORDC.INI")));

        RegisterProgramWindows();

        m_main = std::make_unique<QMainWindow>();
        m_area = new QMdiArea(m_main.get());
        m_main->setCentralWidget(m_area);
        SetMainMdiArea(m_area);
        m_menu = BuildMainMenu(m_main.get(), [] { return true; });
        ApplyUserRights(m_main.get(), QString(), true, gParams.Month);
        m_main->resize(1024, 768);
        m_main->show();
    }
    void TearDown() override
    {
        if (m_area)
            closeMdiChildren(m_area);
        SetMainMdiArea(nullptr);
        m_main.reset();
        m_dm.reset();
        gParams = Parametros{};
    }

    CautiousUser m_dialogs; // nothing blocks
    TestInstallation m_inst;
    std::unique_ptr<TdmGlobal> m_dm;
    std::unique_ptr<QMainWindow> m_main;
    QMdiArea* m_area = nullptr;
    MainMenu* m_menu = nullptr;
};

} // namespace

TEST_F(EveryCommand, EnabledWindowCommandsOpenTheWindowTheyName)
{
    // A look at the window as the user meets it, for a person to check.
    const QString shot = qEnvironmentVariable("ZAV_SCREENSHOT");
    if (!shot.isEmpty())
        m_main->grab().save(shot);

    QStringList failures;
    int opened = 0;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (!row || !command->isEnabled())
            continue;
        const QString name = command->objectName();
        const QString target = QString::fromUtf8(row->target).split(u';').value(0);
        if (row->kind == CommandKind::Mdi || row->kind == CommandKind::Choice) {
            m_dialogs.texts.clear();
            QStringList open = runNotingModals(m_menu, command);
            for (QWidget* w : MdiChildWindows())
                open << WindowClassName(w);
            if (refusedForItsReason(target, open, m_dialogs.texts))
                ++opened;
            else if (open.contains(target))
                ++opened;
            else
                failures << QStringLiteral("%1 -> %2: abiertas [%3], mensajes [%4]")
                                .arg(name, target, open.join(u','), m_dialogs.texts.join(u'|'));
            closeMdiChildren(m_area);
        } else if (row->kind == CommandKind::Dialog) {
            m_dialogs.texts.clear();
            const QStringList modals = runNotingModals(m_menu, command);
            if (modals.contains(target))
                ++opened;
            else
                failures << QStringLiteral("%1 -> %2: modales [%3], mensajes [%4]")
                                .arg(name, target, modals.join(u','), m_dialogs.texts.join(u'|'));
            closeMdiChildren(m_area);
        }
    }
    EXPECT_GT(opened, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// No command waits for a window or report still to come: every command of
// the menu, the toolbar-only ones too, has each window and report it opens,
// both answers of a choice included.
TEST_F(EveryCommand, EveryCommandHasEveryWindowAndReportItOpens)
{
    QStringList missing;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (!row)
            continue;
        if (!m_menu->isAvailable(command))
            missing << command->objectName();
        if (row->kind == CommandKind::Choice) {
            for (const QString& cls : QString::fromUtf8(row->target).split(u';', Qt::SkipEmptyParts)) {
                if (!IsWindowClassRegistered(cls))
                    missing << command->objectName() + QStringLiteral(" -> ") + cls;
            }
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

// The "Compras" menu's windows are offered and each opens from its command.
TEST_F(EveryCommand, EveryPurchasingCommandIsOfferedAndOpensItsWindow)
{
    const QStringList purchasing{QStringLiteral("TfmParamOrdc"),   QStringLiteral("TfmConceliq"),
                                 QStringLiteral("TfmImpuestoOrdc"), QStringLiteral("TfmOrdenCompra"),
                                 QStringLiteral("TfmEntradaOrdc"),  QStringLiteral("TfmDevolProv"),
                                 QStringLiteral("TfmliqImp"),       QStringLiteral("TfmOrdcReports")};
    QStringList opened;
    QStringList failures;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        const QString target = row ? QString::fromUtf8(row->target).split(u';').value(0) : QString();
        if (!purchasing.contains(target))
            continue;
        if (!command->isEnabled()) {
            failures << target + QStringLiteral(": no ofrecida");
            continue;
        }
        m_dialogs.texts.clear();
        QStringList open = runNotingModals(m_menu, command);
        for (QWidget* w : MdiChildWindows())
            open << WindowClassName(w);
        if (open.contains(target))
            opened << target;
        else
            failures << QStringLiteral("%1: abiertas [%2], mensajes [%3]")
                            .arg(target, open.join(u','), m_dialogs.texts.join(u'|'));
        closeMdiChildren(m_area);
    }
    opened.sort();
    QStringList wanted = purchasing;
    wanted.sort();
    EXPECT_EQ(opened, wanted);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// On the demo company every window command opens its window, and every
// document window offers at least one source of its class: a new user
// types a stock adjustment, a transfer, a payment voucher or a bank note
// without first creating sources, accounts, warehouses, items or a bank.
// No window's grid cuts a column title or shows money in a look of its own.
TEST_F(EveryCommand, OnTheDemoEveryDocumentWindowOffersASourceOfItsClass)
{
    ASSERT_GT(DemoInstallation::LoadDemoTables(zav::test::sourcePath(QStringLiteral("data/demo")), gParams.WorkPath),
              0);
    QStringList failures;
    int documents = 0;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (!row || !command->isEnabled() || row->kind != CommandKind::Mdi)
            continue;
        const QString target = QString::fromUtf8(row->target).split(u';').value(0);
        m_dialogs.texts.clear();
        const QStringList modals = runNotingModals(m_menu, command);
        QStringList open = modals;
        for (QWidget* w : MdiChildWindows()) {
            open << WindowClassName(w);
            failures << gridLookFaults(w);
            data::Table* sources = nullptr;
            if (auto* voucher = qobject_cast<TfmNota*>(w))
                sources = voucher->tblFuente;
            else if (auto* stock = qobject_cast<TfmNotaInv*>(w))
                sources = stock->tblFuente;
            if (!sources)
                continue;
            ++documents;
            if (!sources->active() || sources->isEmpty())
                failures << QStringLiteral("%1: sin fuentes de su clase").arg(WindowClassName(w));
        }
        if (!open.contains(target) && !refusedForItsReason(target, open, m_dialogs.texts))
            failures << QStringLiteral("%1 -> %2: abiertas [%3], mensajes [%4]")
                            .arg(command->objectName(), target, open.join(u','), m_dialogs.texts.join(u'|'));
        closeMdiChildren(m_area);
    }
    EXPECT_GT(documents, 10);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

namespace {

int countItems(QTreeWidgetItem* item)
{
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i)
        n += countItems(item->child(i));
    return n;
}

} // namespace

// The demo company's chart, loaded as the demo installation loads it, is what
// the chart-of-accounts command shows: every account in the outline.
TEST_F(EveryCommand, ChartCommandShowsTheDemoChartWholeInItsOutline)
{
    const qint64 loaded =
        DemoInstallation::LoadDemoTables(zav::test::sourcePath(QStringLiteral("data/demo")), gParams.WorkPath);
    ASSERT_GT(loaded, 0);

    QAction* chart = nullptr;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (row && QString::fromUtf8(row->target) == QLatin1String("TfmPuc"))
            chart = command;
    }
    ASSERT_NE(chart, nullptr);
    runNotingModals(m_menu, chart);
    TfmPuc* window = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* puc = qobject_cast<TfmPuc*>(w))
            window = puc;
    ASSERT_NE(window, nullptr) << m_dialogs.texts.join(u'|').toStdString();

    QFile csv(zav::test::sourcePath(QStringLiteral("data/demo/TBLKONCB.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const int accounts = QString::fromUtf8(csv.readAll()).trimmed().split(u'\n').size() - 1;
    int shown = 0;
    for (int i = 0; i < window->TdoDirectorio->topLevelItemCount(); ++i)
        shown += countItems(window->TdoDirectorio->topLevelItem(i));
    EXPECT_EQ(shown, accounts);

    const QString shot = qEnvironmentVariable("ZAV_SCREENSHOT_CHART");
    if (!shot.isEmpty()) {
        window->TdoDirectorio->expandAll();
        m_main->grab().save(shot);
    }
}

// Report commands show their preview (or tell that the empty year has
// nothing to print); format commands show the print-format catalogue. Previews are closed after each command so titles
// never repeat.
TEST_F(EveryCommand, EnabledReportAndFormatCommandsShowWhatTheyName)
{
    QStringList failures;
    int shown = 0;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (!row || !command->isEnabled())
            continue;
        const bool report = row->kind == CommandKind::Report || row->kind == CommandKind::ReportOrdered ||
                            row->kind == CommandKind::ReportUnchecked;
        const bool formats = row->kind == CommandKind::Formats;
        if (!report && !formats)
            continue;
        m_dialogs.texts.clear();
        const QStringList modals = runNotingModals(m_menu, command);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        // A report of the year's movement has nothing to print on the empty
        // year, and says so.
        const bool nothingToPrint = m_dialogs.texts == QStringList{QStringLiteral("No hay información para imprimir")};
        const bool ok =
            report ? !previews.isEmpty() || nothingToPrint : modals.contains(QStringLiteral("TfmDisenoFormato"));
        if (ok)
            ++shown;
        else
            failures << QStringLiteral("%1 -> %2: modales [%3], vistas previas %4, mensajes [%5]")
                            .arg(command->objectName(), QString::fromUtf8(row->target), modals.join(u','))
                            .arg(previews.size())
                            .arg(m_dialogs.texts.join(u'|'));
        for (TfrmPreview* preview : previews)
            preview->close();
        closeMdiChildren(m_area);
        for (TfrmPreview* preview : TfrmPreview::openPreviews())
            delete preview;
        flushDeletes();
    }
    EXPECT_GT(shown, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// On the demo company, the journal-voucher command opens the window in which
// a voucher is entered on the demo chart, numbered in the demo source, posted
// into the account history, and printed in the standard layout.
TEST_F(EveryCommand, DemoJournalVoucherIsEnteredPostedAndPrinted)
{
    ASSERT_GT(DemoInstallation::LoadDemoTables(zav::test::sourcePath(QStringLiteral("data/demo")), gParams.WorkPath),
              0);
    QAction* journal = nullptr;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (row && QString::fromUtf8(row->target) == QLatin1String("TfmNotaContab"))
            journal = command;
    }
    ASSERT_NE(journal, nullptr);
    runNotingModals(m_menu, journal);
    TfmNotaContab* form = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* f = qobject_cast<TfmNotaContab*>(w))
            form = f;
    ASSERT_NE(form, nullptr) << m_dialogs.texts.join(u'|').toStdString();

    auto header = [&](const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); };
    auto line = [&](const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); };
    form->tblMaestro->insert();
    header("FNTEDCT")->setAsString(QStringLiteral("01"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("FECHDCT")->setAsDate(QDate(2024, 3, 15));
    header("DESCDCT")->setAsString(QStringLiteral("PAGO TELEFONO MARZO"));
    form->tblDetalle->append();
    line("CDGOCTA")->setAsString(QStringLiteral("513535"));
    line("DESCMVK")->setAsString(QStringLiteral("TELEFONO MARZO"));
    line("VRDBMVK")->setAsFloat(150000);
    line("NITBMVK")->setAsString(QStringLiteral("900555111"));
    line("CDGOCCTO")->setAsString(QStringLiteral("001"));
    form->tblDetalle->post();
    form->tblDetalle->append();
    line("CDGOCTA")->setAsString(QStringLiteral("110505"));
    line("DESCMVK")->setAsString(QStringLiteral("PAGO EN EFECTIVO"));
    line("VRCRMVK")->setAsFloat(150000);
    form->tblDetalle->post();
    ASSERT_TRUE(m_dialogs.texts.isEmpty()) << m_dialogs.texts.join(u'|').toStdString();

    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("03"));
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));
    // Only the series digit is typed, but the stored number shows whole.
    EXPECT_EQ(form->edtNumero->text(), QStringLiteral("100001"));
    data::Query history(m_dm->AdsLocal());
    history.setSql(QStringLiteral("SELECT CDGOCTA, MDB03, MCR03 FROM TBLKONHI ORDER BY CDGOCTA"));
    history.open();
    QStringList rows;
    for (history.first(); !history.eof(); history.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(history.fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed())
                    .arg(history.fieldByName(QStringLiteral("MDB03"))->asFloat())
                    .arg(history.fieldByName(QStringLiteral("MCR03"))->asFloat());
    EXPECT_EQ(rows, (QStringList{QStringLiteral("110505 0 150000"), QStringLiteral("513535 150000 0")}));

    const QString shot = qEnvironmentVariable("ZAV_SCREENSHOT_VOUCHER");
    if (!shot.isEmpty())
        m_main->grab().save(shot);

    // The print choice's first button is the standard layout.
    QTest::mouseClick(form->tbtImprimir, Qt::LeftButton);
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << m_dialogs.texts.join(u'|').toStdString();
    QStringList texts;
    for (const report::PagePrimitive& item : previews.first()->pages().page(0).items)
        texts << item.text;
    const QString page = texts.join(u'\n');
    EXPECT_TRUE(page.contains(QStringLiteral("TELEFONO MARZO"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("513535"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("100001"))) << page.toStdString();
    const QString printShot = qEnvironmentVariable("ZAV_SCREENSHOT_VOUCHER_PRINT");
    if (!printShot.isEmpty())
        previews.first()->grab().save(printShot);
    for (TfrmPreview* preview : TfrmPreview::openPreviews())
        delete preview;
}

namespace {

// The ledger report options windows open now, and closes them.
QList<int> openOptionKinds(bool close)
{
    QList<int> kinds;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (WindowClassName(w) != QLatin1String("TfmOpcReporte") || !w->isVisible())
            continue;
        kinds << w->property("reportKind").toInt();
        if (close)
            w->close();
    }
    flushDeletes();
    return kinds;
}

} // namespace

// Each ledger report command opens the options window of its kind, shown
// beside the main window; the chart window's print asks its order there
// (kind 0), and that window prints the chart.
TEST_F(EveryCommand, LedgerReportCommandsOpenTheOptionsWindowOfTheirKind)
{
    QStringList failures;
    int opened = 0;
    for (QAction* command : m_menu->allCommands()) {
        const MenuRow* row = m_menu->rowOf(command);
        if (!row || !command->isEnabled() || row->kind != CommandKind::Options)
            continue;
        m_dialogs.texts.clear();
        runNotingModals(m_menu, command);
        const QList<int> kinds = openOptionKinds(true);
        if (kinds == QList<int>{row->number})
            ++opened;
        else
            failures << QStringLiteral("%1: tipos abiertos %2, mensajes [%3]")
                            .arg(command->objectName())
                            .arg(kinds.size())
                            .arg(m_dialogs.texts.join(u'|'));
    }
    EXPECT_GE(opened, 7);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    auto* chart = qobject_cast<TfmPuc*>(OpenMdiChild(nullptr, QStringLiteral("TfmPuc")));
    ASSERT_NE(chart, nullptr);
    auto* print = chart->findChild<QToolButton*>(QStringLiteral("tbtImprimir"));
    ASSERT_NE(print, nullptr);
    print->click();
    QWidget* options = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (WindowClassName(w) == QLatin1String("TfmOpcReporte") && w->isVisible())
            options = w;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->property("reportKind").toInt(), 0);
    // No question of its own: the order is chosen in the options window.
    EXPECT_TRUE(m_dialogs.texts.isEmpty() || !m_dialogs.texts.last().contains(QStringLiteral("ordenado")));
    auto* ok = options->findChild<QPushButton*>(QStringLiteral("bbtOk"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    QStringList titles;
    for (TfrmPreview* preview : TfrmPreview::openPreviews())
        titles << preview->FReportTitle;
    EXPECT_TRUE(titles.contains(QStringLiteral("Plan de Cuentas"))) << m_dialogs.texts.join(u'|').toStdString();
    for (TfrmPreview* preview : TfrmPreview::openPreviews())
        delete preview;
    closeMdiChildren(m_area);
}

} // namespace menu_commands_test
