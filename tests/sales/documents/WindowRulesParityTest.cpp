// Each sales document kind typed in its window and saved, and the same
// document made through the kind's rules on a second company of the same
// rows: every table of the company holds the same rows after either.
#include "frame/data/ParametrosFact.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/IniFile.h"
#include "platform/ui/DBGrid.h"
#include "sales/documents/TfmDevVentas.h"
#include "sales/documents/TfmFactCons.h"
#include "sales/documents/TfmFactInv.h"
#include "sales/documents/TfmFactRemision.h"
#include "sales/documents/TfmFactServ.h"
#include "sales/documents/TfmPedidoCli.h"
#include "sales/documents/TfmRemision.h"
#include "sales/documents/SalesWindowsClosing.h"
#include "sales/rules/ConsignmentInvoice.h"
#include "sales/rules/ConsignmentRulesFixture.h"
#include "sales/rules/CustomerOrderDocument.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/RemissionInvoice.h"
#include "sales/rules/RemissionInvoiceRows.h"
#include "sales/rules/RemissionRulesFixture.h"
#include "sales/rules/ReturnRulesFixture.h"
#include "sales/rules/SalesRulesFixture.h"
#include "sales/rules/ServiceInvoice.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <cmath>

namespace window_rules_parity_test {

using namespace zav;
using namespace zav::test;

namespace {

// Every table of the company the sales documents read or write.
const QStringList& companyTableNames()
{
    // The dictionary and the comparison both walk this list, so a table left out is neither
    // described for the two stores nor compared. A table that a document kind starts to write has
    // to be added here, or a difference in it passes unseen.
    static const QStringList names{
        "TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLPAIVA", "TBLPARMX", "TBLPARFT", "TBLFTEHI", "TBLKONHI",
        "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLKONDC", "TBLKONTR", "TBLCLICB", "TBLCLIHI", "TBLCLIFC", "TBLPRVCB",
        "TBLPRVHI", "TBLPRVFC", "TBLINVCB", "TBLINVHB", "TBLINVHI", "TBLINVLP", "TBLPARWH", "TBLPARIN", "TBLPDCCB",
        "TBLPDCIT", "TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLIMPTO", "TBLPLAZO", "TBLRPVCB", "TBLCLILC", "TBLTRASP",
        "TBLTFTRA", "TBLPARCD", "TBLSERIAL", "TBLAUTORIZ", "TBLCFAEF", "TBLREMCB", "TBLREMIT", "TBLINVMC",
        "TBLPARLC", "TBLFLOTE", "TBLCLIFL", "TBLPROCE", "TBLDEVCB", "TBLDEVIT", "TBLDEVAD"};
    return names;
}

// Text that both stores are built from, with the company tables first and then three global ones.
// The global tables exist so that the windows can open them, but they stay outside the comparison,
// which walks the company names alone.
QString dictionary()
{
    QString text;
    for (const QString& t : companyTableNames())
        text += dictionaryFile(QStringLiteral("company"), t) + QLatin1Char('\n');
    for (const char* t : {"ZavRefer", "RBFOLDER", "RBITEM"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

// Declared ahead because Kind's function pointers take the fixture by reference, while the fixture
// itself derives from a template on Kind.
class WindowRulesParityTest;

// A document kind: the invoicing parameters file, the company's rows, the
// document typed in the window and saved, and the same document made
// through the rules on the given company.
struct Kind
{
    // Becomes the suffix of the test's name, so it has to be unique in the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Whole text of PARAMFA.INI, written alike to both stores. An empty text still leaves an empty
    // file there.
    const char* invoicing;
    // Run once for each company, so it must put in the same rows each time. Anything that varies
    // between two runs would show up as a false difference.
    void (*seed)(data::Connection& company);
    // A plain function pointer, so the lambdas given for it can capture nothing and reach the
    // dialogs, the typing and the windows through the fixture.
    void (*type)(WindowRulesParityTest& test);
    // Gets the second company's connection. It must not touch the window's company, whose rows are
    // already final when this runs.
    void (*make)(WindowRulesParityTest& test, data::Connection& company);
};

// Holds two companies seeded alike: the windows work on windowStore through the data module's
// connections, and the rules work on rulesStore through its own. The session globals are shared by
// both sides. The typing helpers use ASSERT, which leaves only the helper that fails, so a script
// goes on after it and the test is still marked as failed.
class WindowRulesParityTest : public ::testing::TestWithParam<Kind>
{
public:
    WindowRulesParityTest()
    {
        // Copied before any global is changed, so that the destructor can give the next test what
        // was there.
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2024");
        // The dates typed and passed by the kinds lie between 1 and 20 March 2024, inside this
        // period. Its first day is also the one the rules' side gives for dates the scripts don't
        // type, such as FLLEFAC, FLLEREM and FECHPDC, so moving the period means changing those
        // too.
        gParams.PeriodStart = QDate(2024, 3, 1);
        gParams.PeriodEnd = QDate(2024, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.DecimalSeparator = QLatin1Char(',');
        // Handed on as ordersSeries by the kinds whose rules number an order, so both sides take
        // the number from the same series.
        gParams.OrdersNumbering = 1;
        gParams.WorkPath = windowStore.path();
        // The global and the company connection both go to the window's store, as its dictionary
        // describes both sets of tables. Each is disconnected before its path changes, and this
        // has to come before the seeding below, which writes through the company connection.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(windowStore.path());
        }
        // Both stores get the same parameters, the first for the window and the second for
        // invoicing(). The QFile closes at the end of each turn, so the text is on disk before
        // anything reads it.
        for (auto* store : {&windowStore, &rulesStore}) {
            QFile file(QDir(store->path()).filePath(QStringLiteral("PARAMFA.INI")));
            file.open(QIODevice::WriteOnly);
            file.write(GetParam().invoicing);
        }
        // The same seed fills both companies before any window opens, so a later difference
        // between them comes from the saving and not from the starting rows.
        GetParam().seed(*dm.AdsLocal());
        GetParam().seed(rulesStore.connection());
        // The windows are opened by name later, so each form has to be registered under the exact
        // text that its kind passes to open().
        RegisterForm<TfmFactInv>(QStringLiteral("TfmFactInv"));
        RegisterForm<TfmFactCons>(QStringLiteral("TfmFactCons"));
        RegisterForm<TfmFactRemision>(QStringLiteral("TfmFactRemision"));
        RegisterForm<TfmFactServ>(QStringLiteral("TfmFactServ"));
        RegisterForm<TfmRemision>(QStringLiteral("TfmRemision"));
        RegisterForm<TfmDevVentas>(QStringLiteral("TfmDevVentas"));
        RegisterForm<TfmPedidoCli>(QStringLiteral("TfmPedidoCli"));
        area = ShowMainWithMdiArea(main, QSize(1300, 900));
        // The scripts work by key presses sent to whatever has the focus, so the main window must
        // be active before the first of them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~WindowRulesParityTest() override
    {
        // The windows are closed while the data module, the stores and the session globals are
        // still in place. The members are destroyed only after this body, and the globals are put
        // back only once no sales window is left to read them.
        CloseSalesWindows(area);
        gParams = saved;
    }

    // Texts of the dialogs shown since the last clear, joined by bars. Failure messages carry it
    // because an unexpected dialog is often what stopped the typing.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // Reads the rules' own copy of the file, so the rules never depend on parameters a window has
    // loaded or changed.
    ParametrosFact invoicing() const
    {
        return ReadInvoicingParameters(os::IniFile(QDir(rulesStore.path()).filePath(QStringLiteral("PARAMFA.INI"))));
    }
    static PostingContext context() { return SessionPostingContext(); }

    // Every row of every table of a company, table by table, sorted; the
    // stamps of when a row was written left out.
    static std::string rows(data::Connection& company)
    {
        static const QStringList stamps{"FCORMVK", "HORGMVK", "HORCMFC"};
        QStringList out;
        for (const QString& name : companyTableNames()) {
            data::Table t(&company);
            t.setTableName(name);
            t.open();
            QStringList rows;
            for (t.first(); !t.eof(); t.next()) {
                QStringList cells;
                for (data::Field* f : t.fields()) {
                    if (stamps.contains(f->fieldName()))
                        continue;
                    // Only these two types are rounded. Other fields, whole numbers included, are
                    // compared as trimmed text, so padding doesn't count but upper and lower case
                    // do.
                    const bool number =
                        f->dataType() == data::FieldType::Double || f->dataType() == data::FieldType::Numeric;
                    // Rounding to two decimals hides the noise of sums done in a different order:
                    // 99.9999999 becomes 10000 after the multiplication and rounding, and prints
                    // as 100.00, the same as an exact 100. A real difference of one cent still
                    // shows.
                    cells << f->fieldName() + QLatin1Char('=') +
                                 (number ? QString::number(std::round(f->asFloat() * 100) / 100, 'f', 2)
                                         : f->asString().trimmed());
                }
                rows << cells.join(QLatin1Char('|'));
            }
            // Sorted so that the order in which each side wrote its rows doesn't matter. Repeated
            // rows are kept, so a row written twice by one side still makes the texts differ.
            rows.sort();
            out << name + QStringLiteral(":\n  ") + rows.join(QStringLiteral("\n  "));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }

    // --- Typing ---------------------------------------------------------------
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // Moves by Enter alone and gives up after as many presses as the grid has columns, so a field
    // the grid doesn't show fails instead of looping for ever. The grid must already have the
    // keyboard.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < grid->columnCount() && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    void pressUntilFocus(const char* name)
    {
        // The limit of 15 presses ends the walk when a box refuses to let go or the name is wrong.
        // The check after it then reports where the focus stayed.
        for (int i = 0; i < 15 && KeyTyping::focusName() != name; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), name) << told();
    }
    // Enter to the named box, and the text typed over what it holds.
    void typeInto(const char* name, const QString& text)
    {
        pressUntilFocus(name);
        // Home and then Shift+End select the whole text, so what is typed replaces a proposed
        // value instead of being added to it.
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(text);
    }
    // A new header whose first boxes are typed in their order.
    void typeHeader(TfmNotaFact* form, const QList<std::pair<const char*, QString>>& boxes)
    {
        // The boxes have to be listed in the order Enter visits them, because typeInto only moves
        // on with Enter and never goes back.
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        for (const auto& [box, text] : boxes)
            typeInto(box, text);
    }
    // A new line of the grid, the cells typed in their columns, saved by
    // Enter from the named column (or on through every column); the new
    // line the grid then starts is left.
    void typeLine(TfmNotaFact* form, const QList<std::pair<QString, QString>>& cells, const QString& last = {})
    {
        // A line already being edited is used as it is. Otherwise an empty grid starts its first
        // line with Down and a filled one with Insert. The check below refuses an edit of an
        // existing line, which would overwrite it.
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        finishLine(form, cells, last);
    }
    void finishLine(TfmNotaFact* form, const QList<std::pair<QString, QString>>& cells, const QString& last)
    {
        for (const auto& [field, text] : cells) {
            goToColumn(form->dbgDetalle, field);
            KeyTyping::type(text);
        }
        if (!last.isEmpty())
            goToColumn(form->dbgDetalle, last);
        // Counted before the Enter that saves, because the state alone can't tell that the line
        // was saved: the grid may start another line at once and be in Insert again.
        const int before = form->tblDetalle->recordCount();
        // Ends when the dataset leaves Insert or the count changes, whichever the grid does on
        // saving. One press more than the number of columns is enough to walk the whole line from
        // its first column and past its last.
        for (int i = 0; i <= form->dbgDetalle->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert &&
                        form->tblDetalle->recordCount() == before;
             ++i)
            KeyTyping::press(Qt::Key_Return);
        // Only a line without an item is cancelled, as that is the new one the grid started. A
        // typed line that couldn't be saved keeps its item, stays in editing and fails the check
        // below instead of being thrown away quietly.
        if (form->tblDetalle->state() == data::DatasetState::Insert &&
            form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed().isEmpty())
            KeyTyping::press(Qt::Key_Escape);
        EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
    }
    // F4 in the box or cell with the keyboard: the search's row that many
    // rows down (after the text typed, when given) chosen.
    void search(int row, const QString& text = {})
    {
        bool shown = false;
        // Set up before F4 is pressed, because the search is modal and holds that key press until
        // it closes. The flag is captured by reference and read after the press, so a search that
        // never opened is reported.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [row, text, &shown] {
            shown = true;
            if (!text.isEmpty())
                KeyTyping::type(text);
            // Rows are counted from where the search stands after the text is typed, so 0 takes
            // the row it is already on.
            for (int i = 0; i < row; ++i)
                KeyTyping::press(Qt::Key_Down);
            SearchDialog().accept();
        });
        KeyTyping::press(Qt::Key_F4);
        EXPECT_TRUE(shown) << told();
    }
    // A new line whose item is searched with F4, then the cells typed.
    void searchLine(TfmNotaFact* form, int row, const QString& text,
                    const QList<std::pair<QString, QString>>& cells, const QString& last)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        search(row, text);
        finishLine(form, cells, last);
    }
    // The invoice's confirmed save.
    void saveInvoice(InvoiceWindow* form)
    {
        save();
        EXPECT_TRUE(form->InvoicePosted()) << told();
    }
    // The confirmed save, nothing else asked nor told.
    void save()
    {
        // Cleared so that the count of one below covers this save alone and not the dialogs
        // answered while the lines were typed. The reply is queued before the key, as the dialog
        // asks during the press.
        dialogs.clear();
        dialogs.reply(Ok);
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(dialogs.texts().size(), 1) << told();
    }
    // An invoice header with what the window proposes or the person types
    // besides the rules' header: FV of series 1 for C1 dated 10 March on
    // credit line 01.
    static QVariantMap invoiceHeader()
    {
        // The rows are compared field by field, so what the window fills in without typing has to
        // be given to the rules by hand. A new value proposed by the window belongs here as well.
        QVariantMap header = SalesCompany::header();
        header.insert(QStringLiteral("NOMBDSP"), QStringLiteral("CLIENTE UNO"));
        header.insert(QStringLiteral("FLLEFAC"), QDate(2024, 3, 1));
        header.insert(QStringLiteral("FMENPDC"), QStringLiteral("0"));
        return header;
    }
    // A typed invoice header of FV for C1 dated 10 March on credit line 01;
    // between the customer and the date, the box of what it bills searched
    // with F4 when named.
    void typeInvoice(TfmNotaFact* form, const char* billed = nullptr)
    {
        // The codes are typed in lower case on purpose or not, but they have to be stored as the
        // rules' capitals, since the comparison tells c1 from C1.
        typeHeader(form, {{"dedFnte", QStringLiteral("fv")},
                          {"dedNumber", QStringLiteral("1")},
                          {"dedCust", QStringLiteral("c1")}});
        if (billed) {
            pressUntilFocus(billed);
            search(0);
        }
        typeInto("ddFecha", QStringLiteral("10/03/2024"));
        typeInto("dblcbPago", QStringLiteral("01"));
        pressUntilFocus("dbgDetalle");
    }
    // The dialog texts are passed as a function, so they are gathered when the opening needs them
    // and not before it starts.
    template <class T> T* open(const char* name) { return OpenFromMenu<T>(name, [this] { return told(); }); }

    static void check(const SalesOutcome& outcome)
    {
        // Not fatal, so the steps after a refused one still run and the comparison still prints
        // both companies. The messages tell why the rules refused.
        EXPECT_TRUE(outcome) << outcome.messages.join(u'|').toStdString();
    }

    Parametros saved;
    // The dates in the scripts depend on this day-first order: 10/03/2024 is 10 March, the same
    // day the rules get as QDate(2024, 3, 10).
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore windowStore{dictionary()};
    TempStore rulesStore{dictionary()};
    // Declared after the stores and the data module, so it is destroyed before them, together with
    // any child window it still has.
    QMainWindow main;
    QMdiArea* area = nullptr;
};

// --- The kinds -----------------------------------------------------------------

// Customer C1 on credit line 01 of kind 02, thirty days.
void creditLine(SalesCompany& company)
{
    company.add(QStringLiteral("TBLCLILC"),
                {{"CDGOCLI", "C1"}, {"CDGOLIN", "01"}, {"TIPLMLC", "02"}, {"PZMDMLC", 30}});
}

const char kInventoryInvoicing[] = "[CUENTAS]\nFACT_NEG=0\nCOSTOS=1\n[LNS_FACTURA]\nNUMERO=20\n";

const Kind kKinds[] = {
    {"FacturaInventario", kInventoryInvoicing,
     [](data::Connection& connection) {
         SalesCompany company(&connection);
         company.addCompany();
         creditLine(company);
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmFactInv>("TfmFactInv");
         ASSERT_NE(form, nullptr);
         t.typeInvoice(form);
         // The invoice writes its own order.
         t.dialogs.reply(1);
         // Enter from NOTAS saves the line without walking the columns after it. The price of 300
         // is typed here, as it is given to the rules below.
         t.typeLine(form, {{"CDGOINV", "a"}, {"BODEFAC", "01"}, {"CANSFAC", "2"}, {"VUVTFAC", "300"}},
                    QStringLiteral("NOTAS"));
         t.saveInvoice(form);
     },
     [](WindowRulesParityTest& t, data::Connection& company) {
         InventoryInvoice invoice(&company);
         invoice.params = t.invoicing();
         // The counterpart of the answer queued in the script, which lets the invoice write its
         // own order. Without it the order's tables would differ between the companies.
         invoice.autoOrder = true;
         invoice.ordersSeries = gParams.OrdersNumbering;
         invoice.NewDocument(WindowRulesParityTest::invoiceHeader());
         QVariantMap line = SalesCompany::line(QStringLiteral("A"), 2, 300, 100);
         // No description is typed in the script, so this has to be the same text the window finds
         // for item A.
         line.insert(QStringLiteral("DESCFAC"), QStringLiteral("ARTICULO A"));
         WindowRulesParityTest::check(invoice.SaveInvoiceLine(line, WindowRulesParityTest::context()));
         WindowRulesParityTest::check(invoice.PostInvoice(WindowRulesParityTest::context()));
     }},
    {"FacturaConsignacion", kInventoryInvoicing,
     [](data::Connection& connection) {
         SalesCompany company(&connection);
         company.addCompany();
         creditLine(company);
         ConsignmentCompany::addConsignments(company, connection);
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmFactCons>("TfmFactCons");
         ASSERT_NE(form, nullptr);
         t.typeInvoice(form, "dedOrderNo");
         // G of the second exit whole, then 2 of the 4 of A sequence 0.
         t.searchLine(form, 2, {}, {}, QStringLiteral("NOTAS"));
         t.searchLine(form, 0, {}, {{"CANSFAC", "2"}}, QStringLiteral("NOTAS"));
         t.saveInvoice(form);
     },
     [](WindowRulesParityTest& t, data::Connection& company) {
         namespace rules = ConsignmentInvoiceRules;
         ConsignmentInvoice invoice(&company);
         invoice.params = t.invoicing();
         QVariantMap header = WindowRulesParityTest::invoiceHeader();
         // Looks the line up again at each call, by item and sequence, so the rules' side doesn't
         // depend on the row numbers the search uses.
         const auto pending = [&company](const char* item, const char* sequence) {
             return rules::FindPendingLine(company, QStringLiteral("C1"), {}, QString::fromLatin1(item),
                                           QString::fromLatin1(sequence))
                 .line;
         };
         // The header comes from A although G is billed first, since the script picks the first
         // row of the search in the header. Values of the pending line replace those already in
         // the header under the same names.
         header.insert(rules::HeaderValuesOf(pending("A", "0")));
         invoice.NewDocument(header);
         WindowRulesParityTest::check(invoice.SaveInvoiceLine(
             rules::LineValuesOf(pending("G", "0"), gParams.ValueDecimals), WindowRulesParityTest::context()));
         QVariantMap part = rules::LineValuesOf(pending("A", "0"), gParams.ValueDecimals);
         // LineValuesOf brings the whole pending line, so the quantity is put over it: 2 of the 4.
         // Left out, the rules would bill all of A while the window bills a part.
         part.insert(QStringLiteral("CANSFAC"), 2.0);
         WindowRulesParityTest::check(invoice.SaveInvoiceLine(part, WindowRulesParityTest::context()));
         WindowRulesParityTest::check(invoice.PostInvoice(WindowRulesParityTest::context()));
     }},
    {"FacturaRemisiones", kInventoryInvoicing,
     [](data::Connection& connection) {
         SalesCompany company(&connection);
         company.addCompany();
         creditLine(company);
         addRemission(company, QStringLiteral("000001"), QDate(2024, 3, 1),
                      {{"A", "0", 10, 0, 0}, {"G", "0", 2, 0, 0}});
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmFactRemision>("TfmFactRemision");
         ASSERT_NE(form, nullptr);
         t.typeInvoice(form, "dedRemision");
         // 4 of the 10 of A, then G whole.
         t.searchLine(form, 0, {}, {{"CANSFAC", "4"}}, {});
         // G is one row down because A still heads the list after 4 of its 10 were taken.
         t.searchLine(form, 1, {}, {}, {});
         t.saveInvoice(form);
     },
     [](WindowRulesParityTest& t, data::Connection& company) {
         namespace rules = RemissionInvoiceRules;
         RemissionInvoice invoice(&company);
         invoice.params = t.invoicing();
         // Read once, before any line is saved, so both entries show the remission as it was
         // seeded: A with 10 and G with 2. The size check guards the two indexes used below.
         const QList<rules::PendingRemissionLine> pending =
             rules::PendingRemissionLines(company, QStringLiteral("C1"), QDate(2024, 3, 10));
         ASSERT_EQ(pending.size(), 2);
         QVariantMap header = WindowRulesParityTest::invoiceHeader();
         // Dropped before the remission's values go in, so the date proposed for other invoices
         // can't stay in this one. If FLLEFAC is there at all, it comes from the remission.
         header.remove(QStringLiteral("FLLEFAC"));
         header.insert(rules::HeaderValuesOf(pending[0]));
         invoice.NewDocument(header);
         QVariantMap part = rules::LineValuesOf(pending[0]);
         part.insert(QStringLiteral("CANSFAC"), 4.0);
         WindowRulesParityTest::check(invoice.SaveInvoiceLine(part, WindowRulesParityTest::context()));
         WindowRulesParityTest::check(
             invoice.SaveInvoiceLine(rules::LineValuesOf(pending[1]), WindowRulesParityTest::context()));
         WindowRulesParityTest::check(invoice.PostInvoice(WindowRulesParityTest::context()));
     }},
    {"FacturaServicios",
     "[CUENTAS]\nFACT_NEG=0\nCOSTOS=1\nIVA=240810\nCTA_DGRA=417501\nCTA_DEXE=417502\nCTA_DEXC=417503\n"
     "[LNS_FACTURA]\nNUMERO=20\n",
     [](data::Connection& connection) {
         SalesCompany company(&connection);
         company.addCompany();
         creditLine(company);
         // The account CTA_DGRA names in this kind's parameters. The only line billed is of kind
         // G, so the seed adds none for CTA_DEXE or CTA_DEXC.
         company.account(QStringLiteral("417501"), QStringLiteral("DESCUENTO GRAVADO"));
         company.add(QStringLiteral("TBLCFAEF"), {{"CONCCFE", "AS"}, {"DESCCFE", "ASESORIA"}, {"CNTACFE", "4155"},
                                                  {"TMERMIN", "G"}, {"CDGOIVA", "01"}, {"PIVACFE", 19.0},
                                                  {"VALOR", 100000.0}});
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmFactServ>("TfmFactServ");
         ASSERT_NE(form, nullptr);
         t.typeInvoice(form);
         // Two of the advice, 10 % off.
         t.searchLine(form, 0, QStringLiteral("AS"), {{"CANSFAC", "2"}, {"PDESFAC", "10"}}, QStringLiteral("NOTAS"));
         t.saveInvoice(form);
     },
     [](WindowRulesParityTest& t, data::Connection& company) {
         ServiceInvoiceDocument invoice(&company);
         invoice.params = t.invoicing();
         invoice.NewDocument(WindowRulesParityTest::invoiceHeader());
         WindowRulesParityTest::check(invoice.SaveInvoiceLine(
             {{"CDGOINV", "4155"}, {"DESCFAC", "ASESORIA"}, {"CANSFAC", 2.0}, {"VUVTFAC", 100000.0},
              {"PDESFAC", 10.0}, {"PIVAFAC", 19.0}, {"CDGOIVA", "01"}, {"GRAVAME", "G"}},
             WindowRulesParityTest::context()));
         WindowRulesParityTest::check(invoice.PostInvoice(WindowRulesParityTest::context()));
     }},
    {"Remision", "[CUENTAS]\nFACT_NEG=0\n",
     [](data::Connection& connection) { RemissionCompany(&connection).addRemissionCompany(); },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmRemision>("TfmRemision");
         ASSERT_NE(form, nullptr);
         t.typeHeader(form, {{"dedFnte", QStringLiteral("rm")},
                             {"dedNumber", QStringLiteral("1")},
                             {"dedCust", QStringLiteral("c1")},
                             {"dedOrderNo", QStringLiteral("100020")},
                             {"ddFecha", QStringLiteral("10/03/2024")}});
         t.pressUntilFocus("dbgDetalle");
         // The order's two pending lines.
         for (const char* item : {"A", "G"})
             t.searchLine(form, 0, QString::fromLatin1(item), {}, {});
         t.save();
     },
     [](WindowRulesParityTest&, data::Connection& company) {
         RemissionDocument remission(&company);
         remission.ordersSeries = gParams.OrdersNumbering;
         // The seller, the zone, the name and FLLEREM aren't typed in the script, so they have to
         // match what the window fills in from the customer and the order.
         remission.NewRemission({{"FUENTE", "RM"},
                                 {"PREFIJO", ""},
                                 {"CBNTE", "1"},
                                 {"CDGOCLI", "C1"},
                                 {"PEDIPDC", "100020"},
                                 {"FECHA", QDate(2024, 3, 10)},
                                 {"FLLEREM", QDate(2024, 3, 1)},
                                 {"CDGORPV", "V1"},
                                 {"ZONA", "02"},
                                 {"NOMBDSP", "CLIENTE UNO"}});
         WindowRulesParityTest::check(remission.RemitWholeOrder(WindowRulesParityTest::context()));
         WindowRulesParityTest::check(remission.PostRemission(WindowRulesParityTest::context()));
     }},
    {"Devolucion", "[CUENTAS]\nIVA=240810\nDEV_IVA=240811\nAPLI_CAJA=1\nCTA_CAJA=110505\n",
     [](data::Connection& connection) {
         ReturnCompany company(&connection);
         company.addReturnCompany();
         company.invoice({{"A", 2, 150, 100}, {"G", 1, 200, 250, "02", 5, "1"}});
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmDevVentas>("TfmDevVentas");
         ASSERT_NE(form, nullptr);
         t.typeHeader(form, {{"dedFnte", QStringLiteral("dv")},
                             {"dedNumber", QStringLiteral("1")},
                             {"dedCust", QStringLiteral("c2")},
                             {"ddFecha", QStringLiteral("20/03/2024")},
                             {"dedFactura", QStringLiteral("FV03100001")}});
         t.pressUntilFocus("dbgDetalle");
         // Only A is returned. The seeded invoice also has a line of G, which shows that a line
         // left out stays untouched in both companies.
         t.typeLine(form, {{"CDGOINV", "a"}, {"CANTIDAD", "2"}});
         t.save();
     },
     [](WindowRulesParityTest& t, data::Connection& company) {
         SalesReturnDocument back(&company);
         back.params = t.invoicing();
         // The order, the seller and the zone are the ones the window takes from the invoice and
         // the customer. The script types only the source, the number, the customer, the date and
         // the invoice.
         back.NewReturn({{"FUENTE", "DV"},
                         {"PREFIJO", ""},
                         {"CBNTE", "1"},
                         {"FECHA", QDate(2024, 3, 20)},
                         {"CDGOCLI", "C2"},
                         {"FACTURA", "FV03100001"},
                         {"PEDIDO", "100007"},
                         {"CDGORPV", "V1"},
                         {"ZONA", "01"}});
         WindowRulesParityTest::check(
             back.SaveLine({{"CDGOINV", "A"}, {"CANTIDAD", 2.0}, {"SEQUDEV", "0"}}, WindowRulesParityTest::context()));
         WindowRulesParityTest::check(back.PostReturn(WindowRulesParityTest::context()));
     }},
    {"Pedido", "",
     [](data::Connection& connection) {
         RemissionCompany company(&connection);
         company.addRemissionCompany();
         company.add(QStringLiteral("TBLCLILC"), {{"CDGOCLI", "C1"}, {"CDGOLIN", "01"}, {"NOMBLIN", "CONTADO"}});
         company.add(QStringLiteral("TBLRPVCB"), {{"CDGORPV", "V1"}, {"NOMBRPV", "VENDEDOR UNO"}});
     },
     [](WindowRulesParityTest& t) {
         auto* form = t.open<TfmPedidoCli>("TfmPedidoCli");
         ASSERT_NE(form, nullptr);
         t.typeHeader(form, {{"dedCust", QStringLiteral("c1")}});
         t.pressUntilFocus("dbgDetalle");
         // No save follows, unlike in the other kinds: the Enter that ends the line is the last
         // step, and the rules' side likewise stops at SaveLine with nothing to post.
         t.typeLine(form, {{"CDGOINV", "a"}, {"BODSPDC", "01"}, {"CAPDPDC", "10"}, {"VUNIPDC", "1000"},
                           {"PODSPDC", "10"}});
     },
     [](WindowRulesParityTest&, data::Connection& company) {
         CustomerOrderDocument order(&company);
         order.costContext = WindowRulesParityTest::context();
         order.ordersSeries = gParams.OrdersNumbering;
         // The customer is the only box typed, so the rest of this header is what the window
         // proposes for C1. The four charges are given as the text 0 because an empty cell would
         // compare as different.
         order.NewDocument({{"CDGOCLI", "C1"},
                            {"FECHPDC", QDate(2024, 3, 1)},
                            {"FLLEPDC", QDate(2024, 3, 1)},
                            {"CDGORPV", "V1"},
                            {"ZONAPDC", "02"},
                            {"CDGOLIN", "01"},
                            {"NOMBDSP", "CLIENTE UNO"},
                            {"INSURANCE", "0"},
                            {"DELIVERY", "0"},
                            {"DISPATCH", "0"},
                            {"FREIGHT", "0"}});
         WindowRulesParityTest::check(order.SaveLine({{"CDGOINV", "A"},
                                                      {"BODSPDC", "01"},
                                                      {"CAPDPDC", 10.0},
                                                      {"VUNIPDC", 1000.0},
                                                      {"PODSPDC", 10.0},
                                                      {"PIVAPDC", 19.0}},
                                                     WindowRulesParityTest::context()));
     }},
};

} // namespace

TEST_P(WindowRulesParityTest, TheDocumentSavedThroughItsWindowLeavesTheRowsItsRulesLeave)
{
    // The window goes first and the rules follow in the same session. Equal rows aren't enough by
    // themselves, since two companies left as seeded would match too, so the checks in the helpers
    // are what prove that both sides really saved.
    GetParam().type(*this);
    GetParam().make(*this, rulesStore.connection());
    EXPECT_EQ(rows(*dm.AdsLocal()), rows(rulesStore.connection())) << told();
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowRulesParityTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace window_rules_parity_test
