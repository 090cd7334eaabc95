// The banks master as its users meet it: a bank typed by keys with its
// accounts searched among the chart's bank accounts, the account searches
// offered only while the row is edited, the cheque-book group following its
// check box at once, the book's range refused then corrected, two banks never
// sharing a ledger account, the cheque format designed on the first click
// and opened for change on the second, and the listing with its text twin.
#include "partners/PartnersWindows.h"
#include "partners/treasury/TfmBancos.h"

#include "partners/CustomerFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/TextTwinPrint.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>

namespace banks_test {

using namespace zav;
using zav::test::KeyTyping;

// Fixture for driving the banks window by real key presses and clicks, as a user would. A test
// puts its rows in the tables, opens the form by name, types into whatever holds the focus, then
// compares the form, the dialog messages and the stored rows. Keys go to the focused widget and
// not to a named one, so the calls in a test must follow the form's tab order. Banks meant to be
// there at opening are inserted before open().
class BanksTest : public test::CustomerFixture
{
protected:
    BanksTest()
    {
        // Comes first because open() asks for the form by its class name.
        RegisterPartnersWindows();
        gParams.InstallPath = inst.installPath();
        gParams.WorkPath = yearFolder;
        // The rows the account searches are expected to offer: searchAccount() is compared with 3,
        // so one more bank account here changes those expectations. 110505, which a test types to
        // be refused, is not among them.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "TIBACTA"},
               {{"111005", "BANCO UNO CORRIENTE", 4, "D", "0", true},
                {"111010", "BANCO DOS AHORROS", 4, "D", "0", true},
                {"111095", "CHEQUES POSFECHADOS", 4, "D", "0", true}});
    }
    // The override is set through a static call and would outlive the fixture. The destructor also
    // runs after a test that left early on a failed ASSERT.
    ~BanksTest() override { ReportLibrary::setLibraryOverride(QString()); }

    // Returns null after recording the failure. ASSERT_NE cannot be used in a function that
    // returns a value, so each caller has to assert on the result before touching the form.
    TfmBancos* open()
    {
        QAction command;
        command.setProperty(kActionTagProperty, 0);
        auto* form = qobject_cast<TfmBancos*>(OpenMdiChild(&command, QStringLiteral("TfmBancos")));
        EXPECT_NE(form, nullptr) << told();
        if (!form)
            return nullptr;
        QApplication::processEvents();
        // Nothing is pressed in this step; it only makes sure that the form has the focus, with
        // giveFocusTo as the other way to get it. Otherwise the first keys of a test would land
        // elsewhere.
        KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); }, [form] { KeyTyping::giveFocusTo(form); },
                        QStringLiteral("the banks opened from the menu have the keyboard"));
        return form;
    }
    // The step is done when the dataset is in Insert state, so the typing that follows goes into a
    // new row and not over the bank being browsed.
    void startNew(TfmBancos* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new bank");
    }
    // Return is what leaves the field and sets off its check, so a refusal or a warning is already
    // there to be read when this returns. Text that must stay uncommitted in its edit is typed
    // with KeyTyping::type alone.
    void typeField(const char* text)
    {
        KeyTyping::type(QString::fromUtf8(text));
        KeyTyping::press(Qt::Key_Return);
    }
    // F4 in the focused account edit, answered in the search with a code.
    int searchAccount(TfmBancos* form, const char* code)
    {
        // Stays -1 if the search never opens, which tells that case apart from a search that
        // opened with an empty list.
        int offered = -1;
        // The answer is arranged before F4 is pressed, because a modal dialog holds up the caller
        // until it is closed. The lambda writes to a local by reference, so it has to run before
        // this method returns.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, code, &offered] {
            // Counted before the code is typed, so it is the whole list as offered.
            offered = int(form->tblCuentas->recordCount());
            KeyTyping::type(QLatin1String(code));
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
        return offered;
    }
    // Gives one bank as text with its columns parted by bars. In BANCO
    // UNO|123-456789|111005|111095|1|1|100|0|ANA the first 1 is the cheque-book box, 1 and 100 are
    // the range, 0 is the last cheque and ANA the user.
    std::string stored(const char* code)
    {
        return row(QStringLiteral("SELECT NOMBBAN, NRO_CTA, CTA_KON, CTA_POSF, CHEQUERA, CHECK_INI, CHECK_FIN, "
                                  "ULT_CHECK, USERBAN FROM TBLPARBN WHERE CDGOBAN = ?"),
                   {QString::fromLatin1(code)});
    }
    // Fills a table of the global store, where the report folders and formats are kept. Each row
    // lists its values in the order of the fields.
    void insertGlobal(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsGlobal()->store(), QLatin1String(table), fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }
    // Reads the global store as one string, bars between columns and semicolons between rows. A
    // query that can give several rows needs its own ORDER BY to compare reliably.
    std::string global(const QString& sql)
    {
        QSqlQuery q = dm.AdsGlobal()->store()->execute(sql);
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            rows << columns.join(u'|');
        }
        return rows.join(u';').toStdString();
    }

    // Set before the constructor body runs and held until after the destructor body, so separators
    // and dates do not depend on the machine.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
};

TEST_F(BanksTest, BankTypedByKeysWithItsChequeBookCorrectedBeforeItIsSaved)
{
    TfmBancos* form = open();
    ASSERT_NE(form, nullptr);
    // Browsing: nothing to search for, no book to show.
    EXPECT_FALSE(form->bbtCuenta->isVisible());
    EXPECT_FALSE(form->bbtCtaPos->isVisible());
    startNew(form);
    EXPECT_TRUE(form->bbtCuenta->isVisible());
    EXPECT_TRUE(form->bbtCtaPos->isVisible());
    EXPECT_FALSE(form->grpChequera->isVisible());

    EXPECT_EQ(KeyTyping::focusName(), "DBEdit1");
    typeField("01");
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit2");
    // Typed in lower case on purpose: the stored row is expected to read BANCO UNO.
    typeField("banco uno");
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit3");
    typeField("123-456789");
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit4");
    // A cash account is no bank account.
    typeField("110505");
    EXPECT_TRUE(dialogs.shown(QStringLiteral("CUENTA CONTABLE No Existe"))) << told();
    KeyTyping::expectFocus(form->DBEdit4, "after the refused account");
    EXPECT_EQ(searchAccount(form, "111005"), 3);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTA_KON"))->asString(), QStringLiteral("111005"));
    // The refusal of 110505 is dropped here so that the exact comparison of told() further down
    // sees the range message alone.
    dialogs.clear();
    EXPECT_EQ(form->edtNombreCuenta->text(), QStringLiteral("BANCO UNO CORRIENTE"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit5");
    EXPECT_EQ(searchAccount(form, "111095"), 3);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTA_POSF"))->asString(), QStringLiteral("111095"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "DBCheckBox1");

    // The book's group follows the box at once, each way.
    KeyTyping::press(Qt::Key_Space);
    // Three presses show, hide and show the group. The count must stay odd, since the rest of the
    // test fills in the book and expects it stored as 1.
    EXPECT_TRUE(form->grpChequera->isVisible());
    KeyTyping::press(Qt::Key_Space);
    EXPECT_FALSE(form->grpChequera->isVisible());
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->grpChequera->isVisible());
    // The window, opened without a book to show, grows to hold it whole
    // (once the layouts have had their turn, as between two keys).
    for (int i = 0; i < 10 && form->grpChequera->height() < form->grpChequera->minimumSizeHint().height(); ++i)
        QTest::qWait(10);
    // The wait above gives up after ten rounds of 10 ms, so a window that never grows fails here
    // and does not hang.
    EXPECT_GE(form->grpChequera->height(), form->grpChequera->minimumSizeHint().height());
    EXPECT_GE(form->DBEdit8->height(), form->DBEdit8->minimumSizeHint().height());
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit6");
    typeField("1");
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit7");
    typeField("100");
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit8");
    // One above the final cheque, 100. No Return follows, so Ctrl+G has to take in text still
    // being edited.
    KeyTyping::type(QStringLiteral("101"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(told(), "El número del último cheque debe estar dentro del rango de cheque inicial y final");
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // The refusal leaves the row in Insert state and the table empty, so the same row can be
    // corrected and saved.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARBN")), 0);
    dialogs.clear();
    KeyTyping::expectFocus(form->DBEdit8, "after the refused range");
    KeyTyping::press(Qt::Key_End);
    // Three Backspaces from the end remove 101. The 0 typed next lies below the initial cheque, 1,
    // and is still accepted.
    KeyTyping::pressTimes(3, Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("0"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(stored("01"), "BANCO UNO|123-456789|111005|111095|1|1|100|0|ANA");
    // Stored and browsed: the searches are gone, the book still shows.
    EXPECT_FALSE(form->bbtCuenta->isVisible());
    EXPECT_TRUE(form->grpChequera->isVisible());
    EXPECT_TRUE(form->bbtFormato->isEnabled());
}

// The bank shown when the window opens has its accounts' names beside
// their codes, as every bank after it.
TEST_F(BanksTest, TheFirstBankShownHasItsAccountNames)
{
    // Inserted before the window opens, so the names must be filled in by the opening itself; no
    // key is pressed.
    insert("TBLPARBN", {"CDGOBAN", "NOMBBAN", "NRO_CTA", "CTA_KON", "CTA_POSF", "CHEQUERA"},
           {{"01", "BANCO UNO", "1", "111005", "111095", false}});
    TfmBancos* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtNombreCuenta->text(), QStringLiteral("BANCO UNO CORRIENTE"));
    EXPECT_EQ(form->edtNombreCtaPosf->text(), QStringLiteral("CHEQUES POSFECHADOS"));
}

TEST_F(BanksTest, SecondBankWithTheSameLedgerAccountIsWarnedThenRefused)
{
    insert("TBLPARBN", {"CDGOBAN", "NOMBBAN", "NRO_CTA", "CTA_KON", "CTA_POSF", "CHEQUERA"},
           {{"01", "BANCO UNO", "111", "111005", "111095", false}});
    TfmBancos* form = open();
    ASSERT_NE(form, nullptr);
    startNew(form);
    typeField("02");
    typeField("BANCO DOS");
    typeField("222");
    typeField("111005");
    // Leaving the field only warns and keeps the code; saving refuses. The two messages differ
    // just in Banco and banco, which shows which check spoke.
    EXPECT_EQ(told(), "Esta cuenta ya está siendo usada por otro Banco");
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTA_KON"))->asString(), QStringLiteral("111005"));
    typeField("111095");
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(told(), "Esta cuenta ya está siendo usada por otro banco");
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // Another account: saved, without a book and so without range checks.
    dialogs.clear();
    form->DBEdit4->setFocus();
    KeyTyping::press(Qt::Key_End);
    // Six Backspaces for the six digits of 111005.
    KeyTyping::pressTimes(6, Qt::Key_Backspace);
    typeField("111010");
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    // Only CTA_KON has to differ: 111095 is also bank 01's postdated account, and the row is
    // stored.
    EXPECT_EQ(stored("02"), "BANCO DOS|222|111010|111095|0|0|0|0|ANA");
}

TEST_F(BanksTest, FirstFormatClickDesignsAndFilesTheFormatTheSecondOpensIt)
{
    // A folder of another module is there already.
    insertGlobal("RBFOLDER", {"FOLDERID", "NAME", "PARENTID", "MODULO"}, {{4, "Diseño Recibo de Caja", 0, "2"}});
    insert("TBLPARBN", {"CDGOBAN", "NOMBBAN", "NRO_CTA", "CTA_KON", "CTA_POSF", "CHEQUERA", "CHECK_INI", "CHECK_FIN"},
           {{"01", "BANCO UNO", "111", "111005", "111095", true, 1, 100}});
    ReportLibrary::setLibraryOverride(QString());
    TfmBancos* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->bbtFormato->isEnabled());
    QStringList designers;
    // Must be called before each click, as the designer is modal and has to be closed from within
    // its own loop. Each title is noted before accepting, so the list also counts the openings.
    auto acceptDesigner = [&designers] {
        KeyTyping::whenReady(
            [] {
                // Matched by object name, so another dialog is not accepted by mistake.
                QWidget* w = QApplication::activeModalWidget();
                return w && w->objectName() == QLatin1String("FormatDesigner");
            },
            [&designers] {
                auto* designer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                designers << designer->windowTitle();
                designer->accept();
            });
    };
    acceptDesigner();
    form->bbtFormato->click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // The folder of module 2 stays as it was; the new one takes number 5, after the existing 4,
    // and the format is filed under it.
    EXPECT_EQ(global(QStringLiteral("SELECT FOLDERID, NAME, PARENTID, MODULO FROM RBFOLDER ORDER BY FOLDERID")),
              "4|Diseño Recibo de Caja|0|2;5|Diseño de Cheques|0|1");
    EXPECT_EQ(global(QStringLiteral("SELECT FOLDERID, NAME, CDGOBAN FROM RBITEM")), "5|Formato Cheque01|01");

    acceptDesigner();
    form->bbtFormato->click();
    EXPECT_EQ(designers, (QStringList{QStringLiteral("Diseño del formato Formato Cheque01"),
                                      QStringLiteral("Diseño del formato Formato Cheque01")}));
    // Opened for change: no second folder, no second format.
    EXPECT_EQ(global(QStringLiteral("SELECT COUNT(*) FROM RBFOLDER")), "2");
    EXPECT_EQ(global(QStringLiteral("SELECT FOLDERID, NAME, CDGOBAN FROM RBITEM")), "5|Formato Cheque01|01");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // While the row is edited the designer is not offered.
    form->mniModificar->trigger();
    EXPECT_FALSE(form->bbtFormato->isEnabled());
    form->tblMaestro->cancel();
}

TEST_F(BanksTest, ListingShowsEveryBankByCodeOnPaperAndOnItsTextTwin)
{
    // Bank 02 is inserted ahead of 01, so the order on paper cannot come from the order of
    // insertion.
    insert("TBLPARBN", {"CDGOBAN", "NOMBBAN", "NRO_CTA", "CTA_KON", "CTA_POSF", "CHEQUERA"},
           {{"02", "BANCO DOS", "222-333", "111010", "111095", false},
            {"01", "BANCO UNO", "111-222", "111005", "111095", false}});
    TfmBancos* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    TfrmPreview* preview = nullptr;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == QStringLiteral("Listado de Bancos"))
            preview = p;
    ASSERT_NE(preview, nullptr) << told();
    QStringList texts;
    // Texts from all pages are gathered in drawing order. The checks below match whole items, so a
    // heading split in two would not be found.
    for (int p = 0; p < preview->pages().pageCount(); ++p)
        for (const report::PagePrimitive& item : preview->pages().page(p).items)
            texts << item.text;
    for (const char* expected : {"Listado de Bancos", "CODIGO", "NOMBRE", "No. CTA BANCARIA", "No. CTA CONTABLE",
                                 "No. CTA POSFECHADOS", "BANCO UNO", "111-222", "111005", "BANCO DOS", "111010"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // A missing BANCO UNO would give -1 and pass here; the loop above has already ruled that out.
    EXPECT_LT(texts.indexOf(QStringLiteral("BANCO UNO")), texts.indexOf(QStringLiteral("BANCO DOS")));

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    EXPECT_TRUE(twin.contains(QStringLiteral("LISTADO DE BANCOS"))) << twin.toStdString();
    // The text twin writes these headings without the point after No, unlike the paper.
    for (const char* heading : {"No CTA BANCARIA", "No CTA CONTABLE", "No CTA POSFECHADOS"})
        EXPECT_TRUE(twin.contains(QLatin1String(heading))) << heading << "\n" << twin.toStdString();
    // Without this flag a twin with no line for bank 01 would pass, since the checks inside the
    // loop would not run.
    bool found = false;
    for (const QString& line : twin.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("01 "))) {
            found = true;
            // Each part must start after the one before it. From -1 the first search begins at
            // column 0; if BANCO UNO starts at 8, the account number is sought from 9 on. A
            // missing part gives -1 and fails.
            qsizetype from = -1;
            for (const char* part : {"BANCO UNO", "111-222", "111005", "111095"}) {
                const qsizetype at = line.indexOf(QLatin1String(part), from + 1);
                EXPECT_GT(at, from) << part << " in " << line.toStdString();
                from = at;
            }
        }
    EXPECT_TRUE(found) << twin.toStdString();
}

} // namespace banks_test
