// The sales documents' base window through a probe kind on the invoice
// tables (the posting rules' company: customer C1, items A and B in
// warehouse 01, source FV numbered by month, FM by hand, FX by month
// without counters; March 2024), typed from the keyboard: a header written
// with its first line and numbered there, a line refused leaving the header
// as typed, the header's post with a line being entered, saved lines that
// refuse edit, the annulled view, the number edit and its warning, the
// instalment keys and the close refused with a line being entered.
#include "frame/core/RuleError.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/prints/ReportLibrary.h"
#include "platform/report/PagePrinter.h"
#include "support/FormatChooserAnswer.h"
#include "support/PdfText.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/documents/SalesWindowsClosing.h"
#include "sales/documents/TfmNotaFact.h"
#include "sales/rules/Instalments.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRulesFixture.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/RowsText.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace sales_document_window_test {

using namespace zav;
using namespace zav::test;

// A kind of sales document as small as the base allows: the invoice's
// tables, its lines by item, quantity, price and warehouse, the date of a
// new header in the session's month.
class ProbeSale : public TfmNotaFact
{
    Q_OBJECT
public:
    explicit ProbeSale(QWidget* owner = nullptr) : TfmNotaFact(owner)
    {
        setObjectName(QStringLiteral("fmProbeSale"));
        setWindowTitle(QStringLiteral("Documento de Prueba"));
        // The order matters to the tests: they select the quantity by its index, 2, and the loop
        // below takes item and warehouse as 0 and 4.
        dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QStringLiteral("ITEM"));
        dbgDetalle->addColumn(QStringLiteral("DESCFAC"), QStringLiteral("DESCRIPCION"), 0, true);
        dbgDetalle->addColumn(QStringLiteral("CANSFAC"), QStringLiteral("CANTIDAD"));
        dbgDetalle->addColumn(QStringLiteral("VUVTFAC"), QStringLiteral("VLR. UNIT"));
        dbgDetalle->addColumn(QStringLiteral("BODEFAC"), QStringLiteral("BODEGA"));
        // Item and warehouse are codes kept in capitals: "a" typed in the grid is stored as "A".
        // The changed column has to be handed back with setColumn.
        for (int i : {0, 4}) {
            ui::GridColumn c = dbgDetalle->column(i);
            c.upperCase = true;
            dbgDetalle->setColumn(i, c);
        }
    }
    void PrintDocumentStandard() override { ++standardPrints; }
    int standardPrints = 0;
    // What the probe adds to the confirmed save: a note on the header, or
    // a refusal that must take the whole save back.
    QString saveNote;
    bool refuseInSave = false;

protected:
    std::unique_ptr<SalesDocument> MakeDocument(const SalesDocumentTables& tables) override
    {
        // The base supplies the tables and takes ownership of the document; the probe only settles
        // that it is an invoice on the local connection.
        return std::make_unique<SalesDocument>(dmGlobal->AdsLocal(), SalesKind::Invoice(), tables);
    }
    void ConfirmedSaveWrites(const PostingContext&) override
    {
        // Thrown before the probe writes anything, so what has to be undone is the posting made by
        // the base.
        if (refuseInSave)
            throw RuleError(QStringLiteral("Fallo de la prueba"));
        // The note goes to the stored header through a table of its own, leaving the form's
        // tblMaestro where it is. The number alone finds the row because the test that saves has a
        // single header.
        data::Table headers(dmGlobal->AdsLocal());
        headers.setTableName(QStringLiteral("TBLFACCB"));
        headers.open();
        headers.locate(QStringLiteral("CBTEFAC"), tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString());
        headers.edit();
        headers.fieldByName(QStringLiteral("CONT"))->setAsString(saveNote);
        headers.post();
    }
    void tblMaestroNewRecord(data::Dataset& dataset) override
    {
        // The base fills the new record first; the values below are then set over it.
        TfmNotaFact::tblMaestroNewRecord(dataset);
        // The date lies inside the session's period, 1 to 31 March 2024, and the due date below is
        // thirty days later.
        dataset.fieldByName(QStringLiteral("FECHFAC"))->setAsDate(QDate(2024, 3, 10));
        // A credit sale due in a month, in zone 02.
        dataset.fieldByName(QStringLiteral("VCTOMFC"))->setAsDate(QDate(2024, 4, 9));
        dataset.fieldByName(QStringLiteral("TIPOLIN"))->setAsString(QStringLiteral("02"));
        dataset.fieldByName(QStringLiteral("CDGOLIN"))->setAsString(QStringLiteral("01"));
        dataset.fieldByName(QStringLiteral("ZONAFAC"))->setAsString(QStringLiteral("02"));
        // Typing starts at the source; typeHeader() checks for this focus before it sends a key.
        dedFnte->setFocus();
    }
};

namespace {

QString windowDictionary()
{
    // The rules' dictionary lacks tables that the window and its prints open. They are added here,
    // so that the temporary store is created with them.
    QString text = salesRulesDictionary() + companyTables({"TBLRPVCB", "TBLCLILC", "TBLTRASP", "TBLTFTRA", "TBLPARCD"});
    for (const char* t : {"ZavRefer", "RBFOLDER", "RBITEM"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

// Each test gets its own store, company and main window, and works the form through real key
// presses. What the form did is then read in three places: its datasets, the rows in the store and
// the dialogs' texts.
class SalesDocumentWindowTest : public ::testing::Test
{
protected:
    SalesDocumentWindowTest()
    {
        // gParams is global, so the whole of it is copied here and put back by the destructor;
        // tests may change it freely.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2024");
        // Month, year and period have to agree: the March counter and the prefix "03" expected by
        // the tests follow from them.
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.WorkPath = ts.path();
        // Both connections are closed before their path changes, and both end up on the same
        // temporary store, so global and local tables live together in these tests.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        // The company is written before a window is opened, so the forms find their sources,
        // customer and items in place.
        SalesCompany company(dm.AdsLocal());
        company.addCompany();
        // FX is added without a row of counters, which is what makes the save of its first line
        // fail.
        company.add(QStringLiteral("TBLPARFT"),
                    {{"CDGOFTE", "FX"}, {"DESCFTE", "SIN CONTADORES"}, {"CLASFTE", 8}, {"TIPOCONS", "1"}});
        // OpenFromMenu() finds the probe by this name, so the two must match.
        RegisterForm<ProbeSale>(QStringLiteral("ProbeSale"));
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        // Key presses go to the widget with the focus, and there is none until the main window is
        // active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~SalesDocumentWindowTest() override
    {
        // The forms are closed while the connections, the store and the session's parameters they
        // use still stand; the members are destroyed only after this body.
        CloseSalesWindows(area);
        gParams = saved;
    }
    // Added to failure messages, since an unexpected dialog usually explains why a key had no
    // effect.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // The first row's columns as "a|b|c", each as it reads on every engine.
    QString row(const QString& sql) { return FirstRowText(*ts.store(), sql); }
    ProbeSale* open() { return OpenFromMenu<ProbeSale>("ProbeSale", [this] { return told(); }); }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        // Eight presses are more than the five columns need; the limit turns a selection that is
        // stuck into a failed check instead of an endless loop.
        for (int i = 0; i < 8 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new header typed from the source to the lines' grid.
    void typeHeader(ProbeSale* form, const QString& source, const QString& number)
    {
        // A failed ASSERT in this helper leaves the helper alone, and the test goes on; the first
        // failure reported is the one to read.
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(source);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedNumber");
        // What is typed depends on the source: a series digit such as "1" for FV, the number
        // itself such as "77" for FM.
        KeyTyping::type(number);
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
        // Enter walks the header's remaining fields until the grid has the focus. The limit of
        // fifteen keeps a field that holds the focus from hanging the test.
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    }
    // A line typed from its item to its warehouse, left in insert (save:
    // Enter on the warehouse saves it and starts the next).
    void typeLine(ProbeSale* form, const QString& item, const QString& quantity, const QString& price,
                  bool save = false)
    {
        // An empty grid starts its first line with Down, a filled one with Insert. After a line
        // saved with Enter the next is already in insert, so neither key is sent.
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item);
        // The description is not typed: moving by column name passes it whatever the number of
        // Enters.
        goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
        KeyTyping::type(quantity);
        goToColumn(form->dbgDetalle, QStringLiteral("VUVTFAC"));
        KeyTyping::type(price);
        goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
        KeyTyping::type(QStringLiteral("01"));
        if (save)
            KeyTyping::press(Qt::Key_Return);
    }

    Parametros saved;
    // Comma for decimals and point for thousands, so that amounts read "340,00" and dates
    // "05/03/2024" in the texts compared.
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    // The store is created from the dictionary text before the constructor's body runs, which
    // already needs its path.
    TempStore ts{windowDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
};

} // namespace

TEST_F(SalesDocumentWindowTest, AHeaderIsNumberedWithItsFirstLineAndSavedLinesRefuseEdit)
{
    ProbeSale* form = open();
    // OpenFromMenu() may give no form; stopping here avoids using a null pointer below.
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("fv"), QStringLiteral("1"));
    // The prefix followed the monthly source; nothing is stored yet.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PREFFAC"))->asString(), QStringLiteral("03"));
    // Leaving the header for the grid must not store it: a header without lines would otherwise
    // take a number.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), QStringLiteral("0"));

    // Two units at 150 make 300 and the next line's one unit at 40 makes 340, the subtotal
    // expected below.
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("150"), true);
    // The Enter that saved the first line has already started this one, so typeLine() goes
    // straight to the item.
    typeLine(form, QStringLiteral("b"), QStringLiteral("1"), QStringLiteral("40"), true);
    // The grid has started the next line: left empty, it is given up.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Browse) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // One header, numbered from the series typed, its two lines under it
    // and its totals from them; the counter of March took the number.
    EXPECT_EQ(row(QStringLiteral("SELECT FNTEFAC, PREFFAC, CBTEFAC, CDGOCLI, SUBTFAC FROM TBLFACCB")),
              QStringLiteral("FV|03|100001|C1|340"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(VTVTFAC) FROM TBLFACIT WHERE FNTEFAC = 'FV' AND PREFFAC = "
                                 "'03' AND CBTEFAC = '100001'")),
              QStringLiteral("2|340"));
    // Number and counter go together: series 1 with its March counter at 1 gives 100001.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'FV' AND MES = 3")), QStringLiteral("1"));
    // The form shows the number given, no longer the series digit "1" that was typed.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("100001"));
    // The abandoned third line leaves no empty row behind in the form's own data.
    EXPECT_EQ(form->tblDetalle->recordCount(), 2);
    EXPECT_EQ(form->lblSubTotal->text().trimmed(), QStringLiteral("340,00"));

    // A saved line is not typed over.
    form->dbgDetalle->setFocus();
    form->tblDetalle->first();
    // Index 2 is the quantity, a column that can be typed, so the refusal comes from the line
    // being saved and not from the column.
    form->dbgDetalle->setSelectedIndex(2);
    KeyTyping::type(QStringLiteral("5"));
    KeyTyping::press(Qt::Key_Return);
    // value(0) gives an empty text when no dialog came, so the check fails without reading past
    // the list.
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Registro no puede ser modificado")) << told();
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Browse);
    // The quantities are still 2 and 1; the 5 typed was not stored.
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(CANSFAC) FROM TBLFACIT")), QStringLiteral("3"));

    // The window does not close on a line being entered.
    dialogs.clear();
    // Without the save flag the line stays in insert, the state that must hold the window open.
    typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("10"));
    KeyTyping::press(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir")});
    // The message alone would not prove the refusal: the form must still be among the open
    // windows, with its line as it was.
    EXPECT_TRUE(MdiChildWindows().contains(form));
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
}

TEST_F(SalesDocumentWindowTest, TheConfirmedSaveTakesTheKindsOwnWritesIntoItsUnit)
{
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("fv"), QStringLiteral("1"));
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("150"), true);
    // Gives up the line the grid started after the save, so that the confirmed save begins with no
    // line in hand.
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("1")) << told();
    form->document().params = SalesCompany::invoicingParameters();
    // The same switches serve both attempts, so the two outcomes differ only by what the probe
    // does in its write.
    const SalesPostingSwitches switches = SalesPostingSwitches::InventoryInvoice(QStringLiteral("02"), form->document().params);

    // A kind's write that fails takes the posting back with it.
    form->refuseInSave = true;
    // The exception does not leave ConfirmedSave(): it becomes a false result and a dialog with
    // the rule's text.
    EXPECT_FALSE(form->ConfirmedSave(switches));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Fallo de la prueba")});
    // Both tables are counted, because a posting taken back only in part could leave rows in one
    // of them.
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));

    form->refuseInSave = false;
    // The second attempt uses the same form and document: a save taken back must leave them fit to
    // be saved again.
    form->saveNote = QStringLiteral("DESPACHO 7");
    dialogs.clear();
    EXPECT_TRUE(form->ConfirmedSave(switches)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'FV' AND CBTEDCT = '100001'")),
              QStringLiteral("1"));
    // Only the presence of rows is checked; how many there are is a matter for the posting rules.
    EXPECT_NE(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    // The probe's note is stored along with the posting, which shows that its write was kept in
    // the same save.
    EXPECT_EQ(row(QStringLiteral("SELECT CONT FROM TBLFACCB")), QStringLiteral("DESPACHO 7"));
}

TEST_F(SalesDocumentWindowTest, ALineRefusedLeavesTheHeaderAsTypedAndNothingStored)
{
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("fx"), QStringLiteral("1"));
    // The Enter on the warehouse sets off the header's write too, and that stops at the number, as
    // FX has no counter to take it from.
    typeLine(form, QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("150"), true);
    EXPECT_EQ(dialogs.texts().value(0), kNoCounterRowMessage) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("0"));
    // The header is being entered as it was typed, the line still in hand.
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEFAC"))->asString(), QStringLiteral("FX"));
    // Still the series digit as typed: a half-made number left here would be taken as the user's
    // entry on the next try.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("1"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(), QStringLiteral("C1"));
    // The line stays in insert with its item, so the user can correct the source without typing it
    // again.
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A"));
}

TEST_F(SalesDocumentWindowTest, SavingTheHeaderWithALineBeingEnteredAsksAboutTheLineFirst)
{
    const struct
    {
        int answer;
        // The texts in the order they are shown: the question about the line comes first, and a
        // refusal of the header can only follow its answer.
        QStringList told;
        data::DatasetState state;
        const char* headers;
        const char* lines;
    } cases[] = {
        // The line dropped, the header alone is refused: a document is
        // stored with its first line, and stays being entered.
        {Cancel,
         {QStringLiteral("Grabar cambios en el detalle?"), kInvoiceWithoutLinesMessage},
         data::DatasetState::Insert,
         "0",
         "0"},
        {Ok, {QStringLiteral("Grabar cambios en el detalle?")}, data::DatasetState::Browse, "1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ProbeSale* form = open();
        ASSERT_NE(form, nullptr);
        dialogs.clear();
        // FM is numbered by hand: the 77 typed is stored filled with zeros to six places, as
        // "000077" in the query below.
        typeHeader(form, QStringLiteral("fm"), QStringLiteral("77"));
        typeLine(form, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("100"));
        // Queued before the key, since the question is asked while Ctrl+G is being handled.
        dialogs.reply(c.answer);
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(dialogs.texts(), c.told) << told();
        EXPECT_EQ(form->tblMaestro->state(), c.state) << told();
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB WHERE CBTEFAC = '000077'")),
                  QString::fromLatin1(c.headers));
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QString::fromLatin1(c.lines));
        // Each case undoes its own document: a stored one is deleted, which asks for a Yes, and
        // one still being entered is cancelled.
        if (form->tblMaestro->state() == data::DatasetState::Browse) {
            dialogs.reply(Yes);
            form->tblMaestro->deleteRecord();
        } else {
            form->tblMaestro->cancel();
        }
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), QStringLiteral("0")) << told();
        // Deleting the header has to take its line as well, or the next case would count a line
        // left by this one.
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QStringLiteral("0"));
        dialogs.clear();
        form->closeForm();
        // Lets the events left by the closing run before the next case opens the form again.
        QApplication::processEvents();
    }
}

TEST_F(SalesDocumentWindowTest, OnlyADocumentMarkedAnnulledShowsSoAndRefusesEditAndDelete)
{
    SalesCompany company(dm.AdsLocal());
    // Only the first is the mark. The second holds the same word in capitals between asterisks and
    // must count as an ordinary text, as must the empty one.
    const char* marks[] = {"Anulado", "*** ANULADO ***", ""};
    int n = 0;
    for (const char* mark : marks)
        company.add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FM"},
                                                 {"PREFFAC", "00"},
                                                 {"CBTEFAC", QStringLiteral("00000%1").arg(++n)},
                                                 {"CDGOCLI", "C1"},
                                                 {"FECHFAC", QDate(2024, 3, 5)},
                                                 {"DETFAC", mark}});
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    // The count starts again so that each mark meets the number it was stored under: "Anulado" is
    // 000001, the empty one 000003.
    n = 0;
    for (const char* mark : marks) {
        SCOPED_TRACE(mark);
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEFAC"), QStringLiteral("00000%1").arg(++n)));
        // The view is allowed to catch up with the new current record before its controls are
        // read.
        QApplication::processEvents();
        const bool annulled = QString::fromLatin1(mark) == QLatin1String("Anulado");
        // isVisibleTo() asks about the label within its form, so the answer does not depend on the
        // form itself being on screen.
        EXPECT_EQ(form->LblAnulada->isVisibleTo(form), annulled);
        EXPECT_EQ(form->ToolButton1->isEnabled(), !annulled);
        const ui::DBNavigator::Buttons visible = form->DBNavigator1->visibleButtons();
        EXPECT_EQ(bool(visible & ui::DBNavigator::Delete), !annulled);
        EXPECT_EQ(bool(visible & ui::DBNavigator::Edit), !annulled);
        // Insert stays on in the three cases, as a new document does not touch the one shown.
        EXPECT_TRUE(visible & ui::DBNavigator::Insert);
    }
}

TEST_F(SalesDocumentWindowTest, TheNumberTakesTheSeriesOrTheWholeNumberAndWarnsOfANumberInUse)
{
    SalesCompany company(dm.AdsLocal());
    // The number is taken by a voucher alone, with no invoice stored, so the warning has to come
    // from a look at the vouchers.
    company.add(QStringLiteral("TBLKONDC"),
                {{"FNTEDCT", "FV"}, {"PREFDCT", "03"}, {"CBTEDCT", "100001"}, {"FECHDCT", QDate(2024, 3, 5)}});
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    const struct
    {
        const char* source;
        // FM takes the whole number, six characters; FV only the series digit. FV comes last
        // because the rest of the test types series for it.
        int length;
    } cases[] = {{"fm", 6}, {"fv", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        form->dedFnte->setFocus();
        // Selected so that the second source replaces the first instead of being added to it.
        form->dedFnte->selectAll();
        KeyTyping::type(QString::fromLatin1(c.source));
        // The length is set when the source is left, so Enter must come before it is read.
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(form->dedNumber->maxLength(), c.length);
    }
    // Series 1 of FV would take 100001, which a voucher of March has.
    ASSERT_EQ(KeyTyping::focusName(), "dedNumber");
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Consecutivo 100001 ya existe\r\n ** creado el 05/03/2024 **")});
    // The warning keeps the focus on the number, ready for another series.
    EXPECT_EQ(KeyTyping::focusName(), "dedNumber");
    // Series 2 is free: nothing said.
    dialogs.clear();
    // The field holds one character at most: without the selection the old 1 would fill it and the
    // 2 would be refused.
    form->dedNumber->selectAll();
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// The series digit takes digits alone: a letter is refused as it is typed,
// not at the save of the first line. In the lines Enter passes the
// description, read-only, from the item to the quantity.
TEST_F(SalesDocumentWindowTest, TheSeriesDigitRefusesALetterAndEnterPassesTheColumnsNotTyped)
{
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    // Were the C accepted, it would fill the one place there is and the 1 would be lost; a stored
    // "1" therefore shows that the letter was refused.
    typeHeader(form, QStringLiteral("fv"), QStringLiteral("C1"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::type(QStringLiteral("a"));
    KeyTyping::press(Qt::Key_Return);
    // A single Enter after the item: the selection went from CDGOINV past DESCFAC to the quantity.
    EXPECT_EQ(column(form->dbgDetalle), QStringLiteral("CANSFAC"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(SalesDocumentWindowTest, CtrlIUAndDReachTheInstalmentPlanWhereverTheKeyboardIs)
{
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    // The keyboard is on the source field, outside the instalment panel, which is what makes the
    // keys below worth testing.
    ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
    // Ctrl+I: the series dialog's handler, which wants the number of
    // instalments first (not the print).
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{Instalments::kNoInstalmentCountMessage}) << told();
    // Ctrl+D: the plan's current row goes (its only row is emptied).
    SalesDocument& document = form->document();
    document.instalments.AddInstalmentRow();
    const int last = document.instalments.rowCount() - 1;
    // The plan starts with one row, so the one added has index 1 and is not the only one when it
    // is removed.
    ASSERT_EQ(last, 1);
    document.instalments.setCell(last, Instalments::Value, QStringLiteral("100"));
    // The row was added behind the panel's back; it must be shown again before its grid can make
    // that row current.
    form->pnlCartera->refresh();
    form->pnlCartera->stgCartera->setCurrentCell(last, 0);
    KeyTyping::press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(document.instalments.cell(last, Instalments::Value), QString());
    // Ctrl+U: the customer's open documents to cross.
    bool shown = false;
    // Armed before Ctrl+U, because the search dialog is modal and the key press does not return
    // until it is closed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&shown] {
        shown = SearchDialog().windowTitle() == QStringLiteral("Seleccione Documento a Cruzar");
        // Closed without a choice, so that no document is crossed and the header stays as it was.
        SearchDialog().reject();
    });
    KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    // None of the three keys posted or cancelled the header being entered.
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
}

TEST_F(SalesDocumentWindowTest, TheLibraryPrintsTheStandardInvoiceAndItsGroupedTwinToTheSpool)
{
    QTemporaryDir spool;
    gParams.CompanyName = QStringLiteral("COMERCIAL ZAVRINO");
    gParams.InstallPath = ts.path();
    // An empty override leaves the library to its usual lookup, so the real one prints here and
    // not a recording one.
    ReportLibrary::setLibraryOverride(QString());
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    // A guard and not a last line, because a failed ASSERT returns from the test early and the
    // variable would outlive the folder.
    const auto restore = qScopeGuard([] { qunsetenv("ZAVRINO_SPOOL_DIR"); });
    SalesCompany company(dm.AdsLocal());
    // 500 plus 95 of tax, its 19 per cent, makes the 595,00 looked for on the page.
    company.add(QStringLiteral("TBLFACCB"), {{"FNTEFAC", "FV"},
                                             {"PREFFAC", "03"},
                                             {"CBTEFAC", "100004"},
                                             {"CDGOCLI", "C1"},
                                             {"FECHFAC", QDate(2024, 3, 5)},
                                             {"SUBTFAC", 500.0},
                                             {"VTIVFAC", 95.0}});
    // Two lines of the same item, 200 and 300 in value, so that the grouped print has something to
    // join.
    for (double quantity : {2.0, 3.0})
        company.add(QStringLiteral("TBLFACIT"), {{"FNTEFAC", "FV"},
                                                 {"PREFFAC", "03"},
                                                 {"CBTEFAC", "100004"},
                                                 {"CDGOINV", "A"},
                                                 {"DESCFAC", "ARTICULO A"},
                                                 {"CANSFAC", quantity},
                                                 {"VUVTFAC", 100.0},
                                                 {"VTVTFAC", quantity * 100.0},
                                                 {"PIVAFAC", 19.0}});
    ProbeSale* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEFAC"), QStringLiteral("100004")));
    const auto printed = [&] {
        QStringList texts;
        const QDir dir(spool.path());
        // Time order is newest first, and reversed it is oldest first: at(0) stays the first print
        // after a second one is added.
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            texts << pdfText(dir.filePath(name));
        return texts;
    };
    // "PreImpreso", then "Normal" and the library's standard layout: each
    // line as stored.
    dialogs.reply(2).reply(1);
    // Armed before the click, as the two questions and then the chooser are answered while the
    // print runs.
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    ASSERT_EQ(printed().size(), 1) << told();
    const QString normal = printed().at(0);
    // 200,00 and 300,00 both appear because each stored line is printed by itself.
    for (const char* expected : {"COMERCIAL ZAVRINO", "FACTURA DE VENTA", "FV-03-100004", "CLIENTE UNO", "200,00",
                                 "300,00", "595,00"})
        EXPECT_TRUE(normal.contains(QString::fromUtf8(expected))) << expected << "\n" << normal.toStdString();
    // "Agrupado": one line for the item, its units and value summed.
    dialogs.reply(2).reply(2);
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    ASSERT_EQ(printed().size(), 2) << told();
    const QString grouped = printed().at(1);
    // 2 and 3 units make 5,00, and 200 and 300 make 500,00. The missing 200,00 shows that the
    // lines were joined and not merely totalled.
    EXPECT_TRUE(grouped.contains(QStringLiteral("5,00"))) << grouped.toStdString();
    EXPECT_TRUE(grouped.contains(QStringLiteral("500,00"))) << grouped.toStdString();
    EXPECT_FALSE(grouped.contains(QStringLiteral("200,00"))) << grouped.toStdString();

    // Without the library nothing happens and nothing is said.
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    dialogs.clear();
    dialogs.reply(2).reply(1);
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    // Put back before the checks, since the override is shared by the whole process.
    ReportLibrary::setLibraryOverride(QString());
    // The count includes the two earlier prints, so it must not have grown.
    EXPECT_EQ(printed().size(), 2);
    // Both questions are still asked: the missing library is met only after the user has chosen.
    EXPECT_EQ(dialogs.texts(), (QStringList{QString::fromUtf8("Formato de Impresión"), QStringLiteral("Tipo de Formato")}));
}

} // namespace sales_document_window_test

#include "SalesDocumentWindowTest.moc"
