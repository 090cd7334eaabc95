// The data-import window on the fixture company (only the year 2006): the
// panels each page's items show, the source's refusals ("Debe Seleccionar un
// año", "Datos para operación incompletos", "Archivo Origen Inexistente")
// and the standard chart's question, whose No leaves the chart as it was.
// The item is chosen by the keyboard, as a user does.
#include "admin/exchange/TfmImpData.h"

#include "admin/DataAdministrationWindows.h"
#include "admin/rules/DataImport.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/dialogs/Dialogs.h"
#include "support/AdminFixture.h"
#include "support/KeyTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace tfm_imp_data_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixture that drives the real window through its registered class name. A test calls open()
// first, because choose(), run() and shownPanels() all work on the window it leaves in form. Then
// choose() picks an item, run() starts the import, and the test reads either the visible panels or
// the texts gathered in dialogs.
class ImpDataWindowTest : public test::AdminFixture
{
protected:
    ImpDataWindowTest()
    {
        // Turned on before open(), so the window is built with these modules already enabled. The
        // tests below go to the Cartera, Inventario and Tesoreria pages.
        gParams.ShowReceivables = gParams.ShowPayables = gParams.ShowInventory = gParams.ShowTreasury = true;
        RegisterDataAdministrationWindows();
    }
    ~ImpDataWindowTest() override
    {
        // The window goes first, while its class is still registered and the base fixture is still
        // alive. When open() never ran the pointer is null, and deleting null does nothing.
        delete form.data();
        UnregisterWindowClass(QStringLiteral("TfmImpData"));
    }

    void open()
    {
        // Created without a parent, so the fixture owns the window and its destructor deletes it.
        // The cast gives null when the name is not registered or belongs to another class.
        form = qobject_cast<TfmImpData*>(CreateWindowOfClass(QStringLiteral("TfmImpData"), nullptr));
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
    }

    // The page shown, then its item chosen by the arrow keys from the first.
    void choose(const QString& page, const QString& item)
    {
        // The index found in the catalogue is also used for the tab and for the option group, so
        // the three must keep the same order. An unknown caption leaves p equal to the size, and
        // the assertion stops before that index is used.
        const QList<ImportPage>& pages = ImportPages();
        int p = 0;
        while (p < pages.size() && pages.at(p).caption != page)
            ++p;
        ASSERT_LT(p, pages.size());
        form->PageControl1->setCurrentIndex(p);
        QApplication::processEvents();
        // i does three jobs: the item's place in the page, the number of Down presses and the
        // button id expected at the end.
        int i = 0;
        while (i < pages.at(p).options.size() && pages.at(p).options.at(i).caption != item)
            ++i;
        ASSERT_LT(i, pages.at(p).options.size());
        QButtonGroup* group = form->optionGroups.at(p);
        // Starting at the first button makes the key count independent of what was checked before.
        // An item at index 3 gets one Space and three Downs. The keys go to the focused widget, as
        // each arrow moves the focus to the next button.
        group->button(0)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        for (int k = 0; k < i; ++k)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QApplication::processEvents();
        // Catches a skipped or disabled button, which would leave the check on another item than
        // the one asked for.
        ASSERT_EQ(group->checkedId(), i) << item.toStdString();
    }

    void run()
    {
        // An answer that the import will ask for must be queued with dialogs.reply() before this
        // click, since the question comes up during the run.
        QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
        QApplication::processEvents();
    }

    QStringList shownPanels() const
    {
        // The result follows the order of this list, not the layout, so expected lists must be
        // written in the same order: pnlCodes before pnlAnnos. A panel that is not listed here
        // goes unnoticed by the tests.
        QStringList out;
        for (QWidget* w : {form->pnlPUC, form->pnlCodes, form->pnlAnnos, form->pnlEmpresa, form->pnlSaldos,
                           form->PnlPase, form->pnlTrans, form->PnlImpEntOrdComp})
            if (w->isVisibleTo(form))
                out << w->objectName();
        return out;
    }

    // Becomes null by itself if the window is destroyed elsewhere, so the destructor cannot delete
    // it twice.
    QPointer<TfmImpData> form;
};

} // namespace

TEST_F(ImpDataWindowTest, EachItemShowsItsPanels)
{
    // Captions are kept as UTF-8 bytes and converted at use, because some have accents, such as
    // "Códigos de Terceros".
    struct Case
    {
        const char* page;
        const char* item;
        QStringList panels;
    };
    // "Saldos Iniciales" stands on two pages with different panels: Contabilidad adds PnlPase,
    // Cartera shows pnlSaldos alone. The page is therefore part of each case.
    const Case cases[] = {
        {"Contabilidad", "Plan de Cuentas", {QStringLiteral("pnlPUC")}},
        {"Contabilidad", "Códigos de Terceros", {QStringLiteral("pnlCodes"), QStringLiteral("pnlAnnos")}},
        {"Contabilidad", "Saldos Iniciales", {QStringLiteral("pnlSaldos"), QStringLiteral("PnlPase")}},
        {"Contabilidad", "Transacciones", {QStringLiteral("pnlTrans")}},
        {"Cartera", "Saldos Iniciales", {QStringLiteral("pnlSaldos")}},
        {"Inventario",
         "Entradas Ordenes de Compra",
         {QStringLiteral("pnlCodes"), QStringLiteral("pnlAnnos"), QStringLiteral("PnlImpEntOrdComp")}},
        {"Inventario", "Consignados", {QStringLiteral("pnlAnnos")}},
        {"Transporte", "Tarifa de Transporte", {QStringLiteral("pnlCodes"), QStringLiteral("pnlAnnos")}},
    };
    // One window serves all the cases, so each case also proves that the panels of the one before
    // were hidden again.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        choose(QString::fromUtf8(c.page), QString::fromUtf8(c.item));
        EXPECT_EQ(form->lblTitle->text(), QString::fromUtf8(c.item));
        EXPECT_EQ(shownPanels(), c.panels);
    }
    // Another company instead of another year: the company panel.
    choose(QStringLiteral("Tesoreria"), QStringLiteral("Bancos"));
    // Button 1 takes another company as the source: pnlEmpresa replaces pnlAnnos, while pnlCodes
    // stays.
    form->rdgEmprAnno->button(1)->click();
    EXPECT_EQ(shownPanels(), (QStringList{QStringLiteral("pnlCodes"), QStringLiteral("pnlEmpresa")}));
    // The page changed: its own item's panels.
    form->PageControl1->setCurrentIndex(0);
    QApplication::processEvents();
    // No key was pressed on this page now. Transacciones was the last Contabilidad item chosen in
    // the cases above, and the page kept it; reordering the cases changes what is expected here.
    EXPECT_EQ(form->lblTitle->text(), QStringLiteral("Transacciones"));
    EXPECT_EQ(shownPanels(), QStringList{QStringLiteral("pnlTrans")});
}

TEST_F(ImpDataWindowTest, ThePagesBuiltElsewhereComeInThroughTheirHooks)
{
    QStringList calls;
    // Registered before open(), as the build step of a hook runs before the first import.
    for (ImportAction action : {ImportAction::ReceiptReimport, ImportAction::TransactionsImport}) {
        const QString name =
            action == ImportAction::ReceiptReimport ? QStringLiteral("receipts") : QStringLiteral("lines");
        // The three functions are the build step, which gets the panel to fill, the run and the
        // source step. name is copied because it ends with each loop pass; calls is shared by
        // reference so that the order across both hooks is recorded.
        TfmImpData::setImportHook(action, {[&calls, name](TfmImpData&, QWidget* panel) {
                                               calls << name + QStringLiteral(" built in ") + panel->objectName();
                                           },
                                           [&calls, name](TfmImpData&) { calls << name + QStringLiteral(" run"); },
                                           [&calls, name](TfmImpData&) { calls << name + QStringLiteral(" source"); }});
    }
    open();
    choose(QStringLiteral("Inventario"), QStringLiteral("Entradas Ordenes de Compra"));
    run();
    choose(QStringLiteral("Contabilidad"), QStringLiteral("Transacciones"));
    run();
    // The hooks belong to the class, not to the window, and hold a reference to the local list.
    // They are emptied before the list goes out of scope, as the window itself is deleted later,
    // by the fixture.
    TfmImpData::setImportHook(ImportAction::ReceiptReimport, {});
    TfmImpData::setImportHook(ImportAction::TransactionsImport, {});
    // Both panels are built before the first run, although Transacciones is chosen only after it.
    // The receipts get a source call ahead of their run; the transaction lines get none.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("receipts built in PnlImpEntOrdComp"),
                                  QStringLiteral("lines built in pnlTrans"), QStringLiteral("receipts source"),
                                  QStringLiteral("receipts run"), QStringLiteral("lines run")}));
    // A hooked run shows no message of the window's own, neither a refusal nor the finished text.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(ImpDataWindowTest, AMissingSourceIsRefusedWithItsMessage)
{
    // A year of the company in the list whose folder is not there.
    global.insertRows(QStringLiteral("ZavEjerc"),
                      {QStringLiteral("CODI_EMPRE"), QStringLiteral("YEAR"), QStringLiteral("MESINI")},
                      {{QStringLiteral("000001"), 2005, 1}});
    // otherCompany picks the kind of source; prepare, when not null, acts on the window after the
    // choice and before the run.
    struct Case
    {
        const char* page;
        const char* item;
        bool otherCompany;
        std::function<void(TfmImpData&)> prepare;
        QString message;
    };
    // The first two cases leave the other company, or the balance source, unpicked, so the data is
    // incomplete. The chart needs no such choice and gets as far as looking for its source.
    const QList<Case> cases = {
        {"Tesoreria", "Bancos", true, nullptr, kImportIncomplete},
        {"Contabilidad", "Saldos Iniciales", false, nullptr, kImportIncomplete},
        {"Contabilidad", "Plan de Cuentas", false, nullptr, kImportSourceMissing},
    };
    open();
    ASSERT_EQ(form->cmbAnnos->count(), 1); // 2005: the session year is left out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        choose(QString::fromUtf8(c.page), QString::fromUtf8(c.item));
        // Set in every case, so that the other company of the first one does not carry over to the
        // next.
        form->rdgEmprAnno->button(c.otherCompany ? 1 : 0)->click();
        if (c.prepare)
            c.prepare(*form);
        // Emptied before the run, so the comparison sees the messages of this run alone.
        dialogs.clear();
        run();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    }
    // No other year: every copy from another year stops at once.
    choose(QStringLiteral("Tesoreria"), QStringLiteral("Bancos"));
    form->rdgEmprAnno->button(0)->click();
    form->cmbAnnos->clear();
    dialogs.clear();
    run();
    EXPECT_EQ(dialogs.texts(), QStringList{kImportNoYear});

    // The year chosen by keys, its folder missing.
    form->cmbAnnos->addItem(QStringLiteral("2005"));
    form->cmbAnnos->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    dialogs.clear();
    run();
    ASSERT_EQ(dialogs.texts().size(), 1);
    // Only the ending is compared, since the text before it varies with the case.
    EXPECT_TRUE(dialogs.texts().first().endsWith(QStringLiteral("\rNo existe")))
        << dialogs.texts().first().toStdString();

    // The balance carry from that year, chosen by keys.
    choose(QStringLiteral("Contabilidad"), QStringLiteral("Saldos Iniciales"));
    // Company, year and month are picked in that order, with the events handled in between, so
    // that the month list is filled by the time it is read.
    form->cmbEmp2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QApplication::processEvents();
    form->cmbAnnos2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QApplication::processEvents();
    ASSERT_GT(form->cmbMeses->count(), 0);
    EXPECT_EQ(form->cmbMeses->itemText(form->cmbMeses->count() - 1), QStringLiteral("Cierre"));
    dialogs.clear();
    run();
    // The same item was refused as incomplete above. With company and year picked it passes that
    // check and stops at the folder instead.
    EXPECT_EQ(dialogs.texts(), QStringList{kImportSourceMissing});
}

TEST_F(ImpDataWindowTest, ACopyFromTheYearBeforeRunsTheChosenItem)
{
    // Adds 2005 with its folder and tables, where the test above had only a row in the list of
    // years.
    FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
    FiscalYearDef before;
    before.companyCode = QStringLiteral("000001");
    before.year = 2005;
    ASSERT_TRUE(setup.addFiscalYear(before));
    data::Connection old;
    old.setConnectPath(setup.yearFolder(QStringLiteral("000001"), 2005));
    old.store()->executeUpdate(QStringLiteral("INSERT INTO TBLCTOCB (CDGOCCTO, NOMBCCTO) VALUES (?, ?)"),
                               {QStringLiteral("01"), QStringLiteral("VENTAS")});
    // Gives the item copy something to bring, so the count of 0 at the end comes from the answer
    // No and not from an empty source.
    old.store()->executeUpdate(QStringLiteral("INSERT INTO TBLINVCB (CDGOINV) VALUES (?)"), {QStringLiteral("I1")});
    // Released before the window opens, so the import does not meet the test's own connection to
    // that year.
    old.disconnect();

    open();
    choose(QStringLiteral("Contabilidad"), QString::fromUtf8("Códigos C. de Costo"));
    form->cmbAnnos->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    ASSERT_EQ(form->cmbAnnos->currentText(), QStringLiteral("2005"));
    dialogs.clear();
    run();
    EXPECT_EQ(dialogs.texts(), QStringList{kImportFinished});
    // Read from the session's year, which received the cost centre: code 01 in column 0 and its
    // name in column 1.
    QSqlQuery q = dm.AdsLocal()->store()->execute(QStringLiteral("SELECT CDGOCCTO, NOMBCCTO FROM TBLCTOCB"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("VENTAS"));

    // Items from the year before ask first; No copies no item.
    choose(QStringLiteral("Inventario"), QString::fromUtf8("Artículos"));
    dialogs.clear();
    dialogs.reply(MsgButton::No);
    run();
    ASSERT_FALSE(dialogs.texts().isEmpty());
    // No skips the items but does not cancel the run, so the question comes first and the finished
    // text still comes last.
    EXPECT_EQ(dialogs.texts().first(), kImportItemBalances);
    EXPECT_EQ(dialogs.texts().last(), kImportFinished);
    EXPECT_EQ(CountTableRows(*dm.AdsLocal(), QStringLiteral("TBLINVCB")), 0);
}

TEST_F(ImpDataWindowTest, StandardChartAsksBeforeReplacingAndNoChangesNothing)
{
    const QStringList fields = {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")};
    // Two charts that share no account: 1105 in the standard one, 9 in the company's own. The
    // codes alone then tell which chart is in place.
    global.insertRows(kStandardChartTable, fields, {{QStringLiteral("1105"), QStringLiteral("CAJA")}});
    // Runs the query anew at each call, so it can be compared before and after the replacement.
    auto chart = [this] {
        QStringList out;
        QSqlQuery q = dm.AdsLocal()->store()->execute(QStringLiteral("SELECT CDGOCTA FROM TBLKONCB ORDER BY CDGOCTA"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    dm.AdsLocal()->store()->executeUpdate(QStringLiteral("INSERT INTO TBLKONCB (CDGOCTA, NOMBCTA) VALUES (?, ?)"),
                                          {QStringLiteral("9"), QStringLiteral("PROPIA")});
    open();
    choose(QStringLiteral("Contabilidad"), QStringLiteral("Plan de Cuentas"));
    ASSERT_EQ(form->rdgTipoPUC->checkedId(), 0);

    dialogs.reply(MsgButton::No);
    run();
    // One single text, the warning and the question joined by a carriage return. No finished text
    // follows a No.
    EXPECT_EQ(dialogs.texts(), QStringList{kImportChartExists + QStringLiteral("\r") + kImportReplaceQuestion});
    EXPECT_EQ(chart(), QStringList{QStringLiteral("9")});

    dialogs.clear();
    dialogs.reply(MsgButton::Yes);
    run();
    EXPECT_EQ(dialogs.texts().last(), kImportFinished);
    // The standard chart replaces the old one instead of being merged into it; a merge would give
    // 1105 and 9.
    EXPECT_EQ(chart(), QStringList{QStringLiteral("1105")});
}

} // namespace tfm_imp_data_test
