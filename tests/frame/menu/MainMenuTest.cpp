// The command tree: its anchors, commands disabled until their window class
// exists, the command check, how each kind of command opens its target.
#include "frame/prints/GroupedReport.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/PageList.h"
#include "support/MenuFixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace main_menu_test {

using namespace zav;
using zav::test::MenuFixture;

namespace {

// Returns the texts in the order given and keeps the "&" that marks a mnemonic, so the expected
// strings must carry it too.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* a : actions)
        result << a->text();
    return result;
}

// A grouped report as a subsystem registers one for the menu's direct
// preview: its rows come from Load().
class VoucherSummary : public GroupedReport
{
public:
    // The base constructor takes only a title and a style, so the owner is attached afterwards
    // with setParent(). The second name of each column, such as FUENTE, is the key under which
    // Load() stores its values.
    explicit VoucherSummary(QObject* owner) : GroupedReport(QStringLiteral("Comprobante de Diario"), Style::ledger())
    {
        setParent(owner);
        setColumns({Column("Fuente", "FUENTE", Kind::Text, 20, 6), Column("Valor", "VALOR", Kind::Amount, 30, 14)});
        setTextPage(80, {QStringLiteral("COMPROBANTE DE DIARIO")});
    }
    // Adds two fixed rows and reports success. Each call is counted, so a test can tell a reused
    // preview from a report that was loaded again.
    bool Load() override
    {
        ++loads;
        addRow().set(QStringLiteral("FUENTE"), "NC").set(QStringLiteral("VALOR"), 1500.0);
        addRow().set(QStringLiteral("FUENTE"), "RC").set(QStringLiteral("VALOR"), 250.0);
        return true;
    }
    // Static because the menu creates the report through a factory and the test never holds the
    // object. It keeps its value between tests, so a test that uses it must set it to zero first.
    static inline int loads = 0;
};

} // namespace

// Checks the fixed shape of the tree: the top menus in order, the ends of each one, shortcuts,
// categories, and the commands that are hidden, disabled or kept off the menus.
TEST(MainMenu, TreeFollowsTheMenuOnItsAnchors)
{
    MenuFixture f;
    EXPECT_EQ(f.main->menuBar()->objectName(), "MainMenu1");
    EXPECT_EQ(captions(f.menu->topItems()),
              QStringList({"&Archivo", "Conta&bilidad", "C &x C", "C x &P", "&Inventario", "&Compras", "&Facturación",
                           "&Tesorería", "&Herramientas", "&Ventana", "&?"}));

    // First and last item of each top menu.
    const std::vector<std::tuple<const char*, const char*, const char*>> ends = {
        {"Archivo1", "Iniciar Sesión", "Salir"},
        {"Contabilidad1", "&Mantenimiento", "Presupuesto"},
        {"CxC1", "Parámetros Cuentas Por Cobrar", "Informes Cartera"},
        {"CxP1", "Tablas Básicas", "Informes de Proveedores"},
        {"Inventario1", "Parámetros de Inventario", "Serializar Facturas"},
        {"Compras1", "Parámetros", "Informes sobre Compras"},
        {"Facturacion1", "Parámetros Facturación", "Consolidación de Pedidos"},
        {"Tesoreria1", "Recibos de Caja por Ingresos", "Bancos"},
        {"Herramientas1", "&Consultas Generales", "Generar Indices"},
        {"Ventana1", "&Cascada", "&Organizar"},
        {"Ayuda1", "&Contenido e índice", "&Acerca de . . ."},
    };
    for (const auto& [top, first, last] : ends) {
        const QStringList items = captions(MainMenu::subItems(f.item(top)));
        // Stops before first() and last(), which must not be called on an empty list.
        ASSERT_FALSE(items.isEmpty()) << top;
        EXPECT_EQ(items.first(), QString::fromUtf8(first)) << top;
        EXPECT_EQ(items.last(), QString::fromUtf8(last)) << top;
    }

    EXPECT_EQ(f.action("actPuc")->shortcut(), QKeySequence("Ctrl+Shift+P"));
    EXPECT_EQ(f.action("actFacInvNormal")->shortcut(), QKeySequence("Ctrl+Shift+F"));
    // The menu entry and the action are the same object, not two with equal text, so a change to
    // one is seen in the other.
    EXPECT_EQ(f.item("mnuFacturaInv"), f.action("actFacInvNormal"));
    EXPECT_EQ(f.action("actInvRep")->property(kCategoryProperty).toString(), "Inventario");
    EXPECT_EQ(f.action("actLibros")->property(kCategoryProperty).toString(), "Consultas Generales");

    // The printer configuration is offered once, beside the other settings.
    int printer = 0;
    for (QAction* a : f.menu->allCommands())
        printer += a->text() == "Configurar Impresora";
    EXPECT_EQ(printer, 1);
    const QStringList tools = captions(MainMenu::subItems(f.item("Herramientas1")));
    EXPECT_EQ(tools.indexOf("Configurar Impresora"), tools.indexOf("Tasa de Cambio") + 1);

    // Toolbar-only commands are in the action list and on no menu.
    EXPECT_TRUE(f.menu->isToolbarOnly(f.action("actEmpaque")));
    EXPECT_TRUE(f.menu->isToolbarOnly(f.action("actFactInvKVO")));
    EXPECT_TRUE(f.action("actEmpaque")->associatedObjects().size() == 1); // the main window only
    // These two entries exist in the tree and can be found by name, but one starts hidden and the
    // other disabled.
    EXPECT_FALSE(f.item("mnuRGenerales")->isVisible());
    EXPECT_FALSE(f.item("mnuAsientoCierre")->isEnabled());
}

// Registering or removing a window class must change the state of an existing action at once, in
// both directions, without the menu being built again.
TEST(MainMenu, CommandStaysDisabledUntilItsWindowClassIsRegistered)
{
    MenuFixture f;
    QAction* cities = f.action("actCiudad");
    EXPECT_FALSE(cities->isEnabled());
    f.registerWindow("TfmCiudad");
    EXPECT_TRUE(cities->isEnabled());
    UnregisterWindowClass("TfmCiudad");
    EXPECT_FALSE(cities->isEnabled());

    // A choice is offered once one of its windows is registered; the answer
    // whose window is not registered yet opens nothing.
    QAction* receipts = f.action("actRecCaja");
    EXPECT_FALSE(receipts->isEnabled());
    f.registerWindow("TfmRecCajaCli");
    EXPECT_TRUE(receipts->isEnabled());
    {
        // The replies live only in this block, and each one is queued just before the trigger that
        // uses it. Answer 2 leads to a window class not yet registered, so no window opens; answer
        // 1 leads to the registered one.
        zav::test::ScriptedDialogs dialogs;
        dialogs.reply(2); // "Terceros"
        receipts->trigger();
        EXPECT_TRUE(MdiChildWindows().isEmpty());
        dialogs.reply(1); // "Clientes"
        receipts->trigger();
        EXPECT_NE(f.open("TfmRecCajaCli"), nullptr);
    }
    f.registerWindow("TfmRecCajaTer");
    EXPECT_TRUE(receipts->isEnabled());
}

// The action's tag travels to the window as its level, as a character: the number 3 arrives as
// '3'. A second trigger finds the open window instead of making another.
TEST(MainMenu, CommandOpensItsWindowOnceWithTheCommandsLevel)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    f.registerWindow("TfmCiudad");
    QAction* cities = f.action("actCiudad");
    cities->setProperty(kActionTagProperty, 3);

    cities->trigger();
    auto* window = f.open("TfmCiudad");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->level, QChar('3'));
    EXPECT_EQ(f.checks, 1);

    cities->trigger();
    EXPECT_EQ(MdiChildWindows().size(), 1);
    EXPECT_EQ(f.open("TfmCiudad"), window);
    // The check runs on each trigger, even when the window is already open, so two triggers give a
    // count of 2.
    EXPECT_EQ(f.checks, 2);
}

TEST(MainMenu, RefusedCheckRunsNoCommand)
{
    // The window class is registered, so the command is enabled and only the refused check can
    // keep the window from opening.
    MenuFixture f([] { return false; });
    f.registerWindow("TfmCiudad");
    f.action("actCiudad")->trigger();
    EXPECT_TRUE(MdiChildWindows().isEmpty());
}

TEST(MainMenu, PlainMenuItemsOpenWithEveryRightAndPassTheCheck)
{
    MenuFixture f;
    f.registerWindow("TFmSerial");
    // Set to '8' beforehand so that the '0' found in the window shows the level was set for this
    // command and not left over from an earlier one.
    gParams.OptionLevel = QChar('8');
    f.item("mnuSerial")->trigger();
    ASSERT_NE(f.open("TFmSerial"), nullptr);
    EXPECT_EQ(f.open("TFmSerial")->level, QChar('0'));
    EXPECT_EQ(f.checks, 1);
}

TEST(MainMenu, ChoiceOpensTheWindowOfTheAnswer)
{
    struct Case
    {
        int answer;
        const char* opened;
    };
    // Answer 0 stands for closing the question without choosing, which must open nothing.
    for (const Case& c : {Case{1, "TfmSalidaInv"}, Case{2, "TfmSalidaConsignacion"}, Case{0, nullptr}}) {
        zav::test::ScriptedDialogs dialogs;
        // A new fixture for each case, so a window opened by one answer is not counted against the
        // next.
        MenuFixture f;
        f.registerWindow("TfmSalidaInv");
        f.registerWindow("TfmSalidaConsignacion");
        dialogs.reply(c.answer);
        f.action("actSalidaInv")->trigger();
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests().first().text, "Tipo de Salida de Inventario");
        // Only the first two captions are compared, because the recorded list is padded with empty
        // ones.
        EXPECT_EQ(dialogs.requests().first().captions.mid(0, 2), QStringList({"Consumo", "Consignación"}));
        if (c.opened)
            EXPECT_NE(f.open(c.opened), nullptr) << c.answer;
        else
            EXPECT_TRUE(MdiChildWindows().isEmpty());
    }
}

// The answer picks the index name handed to the report's factory. Answer 0 still calls the
// factory, but with an empty index.
TEST(MainMenu, OrderedReportGetsTheChosenIndex)
{
    struct Case
    {
        int answer;
        QString index;
    };
    for (const Case& c : {Case{1, "NIT"}, Case{2, "BENETCR"}, Case{0, ""}}) {
        zav::test::ScriptedDialogs dialogs;
        MenuFixture f;
        // A starting value that no case expects. Without it, the empty index of answer 0 would
        // look the same as a factory that was never called.
        QString got = "unset";
        RegisterReportClass("TrptTerce", [&got](QObject*, const QString& index) {
            got = index;
            // Returning no report is enough here, since the test needs only the index passed in.
            return nullptr;
        });
        f.reports << "TrptTerce";
        dialogs.reply(c.answer);
        f.action("actRTerce")->trigger();
        EXPECT_EQ(got, c.index) << c.answer;
        EXPECT_EQ(dialogs.requests().first().text, "Reporte ordenado por");
    }
}

TEST(MainMenu, OpeningBalancesOnlyInTheFirstYear)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    f.registerWindow("TfmSaldosIni");
    // With 2005 as the first year, working in 2006 brings the message and no window; moving the
    // working year to 2005 lets the same command through.
    gParams.FirstYear = "2005";
    gParams.Year = "2006";
    f.action("actSaldoIni")->trigger();
    EXPECT_TRUE(dialogs.shown("Los saldos iniciales se pueden ingresar solamente en el periodo contable "
                              "correspondiente al ano 2005"));
    EXPECT_TRUE(MdiChildWindows().isEmpty());

    gParams.Year = "2005";
    f.action("actSaldoIni")->trigger();
    EXPECT_NE(f.open("TfmSaldosIni"), nullptr);
}

TEST(MainMenu, ClosingEntriesAskFirstUnlessTheYearIsClosed)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    f.registerWindow("TfmNotaAsientoCie");
    f.registerWindow("TfmAsientosCierre");
    QAction* closing = f.action("actAsientoCierre");
    // QAction::trigger() does nothing on a disabled action, so the command is allowed first;
    // otherwise the refusals below would pass without testing anything.
    f.menu->setAllowed(closing, true);

    gParams.YearClosed = false;
    // While the year is open the command asks first: answer 2 stops it and answer 1 opens
    // TfmAsientosCierre.
    dialogs.reply(2);
    closing->trigger();
    EXPECT_TRUE(MdiChildWindows().isEmpty());
    dialogs.reply(1);
    closing->trigger();
    EXPECT_NE(f.open("TfmAsientosCierre"), nullptr);

    // Once the year is closed no reply is queued, and the command goes to a different window,
    // TfmNotaAsientoCie.
    gParams.YearClosed = true;
    closing->trigger();
    EXPECT_NE(f.open("TfmNotaAsientoCie"), nullptr);
    // gParams is global, so the flag is put back for the tests that follow.
    gParams.YearClosed = false;
}

TEST(MainMenu, FiscalInvoiceNeedsTheWholeFiscalConfiguration)
{
    struct Case
    {
        const char* file; // nullptr: no file
        const char* message;
    };
    // Each case gets one step further than the one before: no file, no payment section, a tax
    // section without entry 6, and then a complete file. The message is null only for the complete
    // one.
    const Case cases[] = {
        {nullptr, "Archivo de configuración facturación K.V.O. inexistente"},
        {"[IVA]\n1=16\n6=0\n", "No ha definido equivalencias en formas de pago"},
        {"[PAGOS]\n01=EF\n[IVA]\n1=16\n", "No ha definido tarifas de I.V.A."},
        {"[PAGOS]\n01=EF\n[IVA]\n1=16\n6=0\n", nullptr},
    };
    for (const Case& c : cases) {
        zav::test::ScriptedDialogs dialogs;
        QTemporaryDir folder;
        MenuFixture f;
        // The menu looks for KVO_CFG.INI in this folder, so each case sees only the file it wrote
        // itself.
        f.menu->setProgramFolder(folder.path());
        f.registerWindow("TfmFactInvKVO");
        if (c.file) {
            // The file object ends with this block, which closes it and writes its contents to
            // disk before the command reads them.
            QFile ini(QDir(folder.path()).filePath("KVO_CFG.INI"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(c.file);
        }
        f.action("actFactInvKVO")->trigger();
        if (c.message) {
            // Comparing the whole list shows that checking stops at the first problem: a missing
            // file gives one message, not one for each missing section as well.
            EXPECT_EQ(dialogs.texts(), QStringList(QString::fromUtf8(c.message)));
            EXPECT_TRUE(MdiChildWindows().isEmpty());
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty());
            EXPECT_NE(f.open("TfmFactInvKVO"), nullptr);
        }
    }
}

TEST(MainMenu, FrameCommandsRunTheMainWindowsHandler)
{
    MenuFixture f;
    int runs = 0;
    // The handler is bound under the name mnuIniSess, while the command is triggered through the
    // action actIniSesion, so the test also covers the link between the two.
    f.menu->setHandler("mnuIniSess", [&runs] { ++runs; });
    f.action("actIniSesion")->trigger();
    EXPECT_EQ(runs, 1);
}

// The command passes its kind through the global gComparativeKind and opens the window with level
// '0', whatever the current OptionLevel is.
TEST(MainMenu, ComparativesSetTheirKindAndOpenWithEveryRight)
{
    MenuFixture f;
    f.registerWindow("TfmComparativo");
    gParams.OptionLevel = QChar('8');
    f.item("mnuComparTerce")->trigger();
    EXPECT_EQ(gComparativeKind, "TERCEROS");
    ASSERT_NE(f.open("TfmComparativo"), nullptr);
    EXPECT_EQ(f.open("TfmComparativo")->level, QChar('0'));
}

TEST(MainMenu, DirectPreviewOfAGroupedReportShowsTheRowsItLoads)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    // The whole parameter set is copied because the test changes the value format, and it is
    // restored at the end.
    const Parametros saved = gParams;
    gParams.ValueFormat = QStringLiteral("###,##0.00");
    // The factory hands the owner on to the report, which becomes its child, and ignores the index
    // because this report has no choice of order.
    RegisterReportClass("TrptComprobDiario", [](QObject* owner, const QString&) { return new VoucherSummary(owner); });
    f.reports << "TrptComprobDiario";
    VoucherSummary::loads = 0;
    f.action("actComprobDiario")->trigger();
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1);
    TfrmPreview* preview = TfrmPreview::openPreviews().first();
    EXPECT_EQ(preview->FReportTitle, "Comprobante de Diario");
    EXPECT_TRUE(preview->reportAlive()) << "the preview keeps its report for the twin";
    QStringList texts;
    // The items are the pieces drawn on the first page, so finding "NC" and "RC" shows that the
    // rows from Load() reached the page and not just the report.
    for (const report::PagePrimitive& item : preview->pages().page(0).items)
        texts << item.text;
    EXPECT_TRUE(texts.contains("NC") && texts.contains("RC")) << texts.join(u'|').toStdString();
    // The number 1500.0 may be drawn with either pair of separators, because this test does not
    // fix the locale.
    EXPECT_TRUE(texts.contains("1,500.00") || texts.contains("1.500,00")) << texts.join(u'|').toStdString();

    // Asked again, the open preview comes forward and nothing loads again.
    f.action("actComprobDiario")->trigger();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
    EXPECT_EQ(VoucherSummary::loads, 1);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // An open preview stays in openPreviews(), so it is deleted here to keep it out of later
    // counts.
    delete preview;
    gParams = saved;
}

} // namespace main_menu_test
