// The dispatch order window as its users meet it: a new order typed by keys
// takes its customer's address and invoices, a carrier with an open guide,
// its number when first saved, and invoices put on it and taken off it;
// a carrier without open guide and a second new order before the first has
// a line are refused; the order prints. The pending-dispatch dialog writes
// its ticks only on "Aceptar".
#include "sales_reports/dispatch/TFmItemsDesp.h"
#include "sales_reports/dispatch/TfmDespacho.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "support/KeyWalk.h"
#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

#include "frame/windows/WindowRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace dispatch_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Drives the real order window over a fixture database and checks what it stores with SQL. The
// constructor seeds one customer, two carriers and three invoices with figures chosen so that
// freight, insurance and package counts come out as round numbers. Tests then open the window by
// its menu name, type an order through typeNewOrder and read the tables back through row or rows.
// The key walks use the same data through walked. Since the expected values are worked out from
// the seed rows, a changed seed figure changes the results of several tests.
class DispatchWindowTest : public test::SalesFixture
{
protected:
    DispatchWindowTest()
    {
        // The windows must be registered before open, because the tests ask for them by name.
        RegisterSalesReportWindows();
        gParams.PurchaseOrdersNumbering = 1;
        // The orders' counter starts at 0, so the first order saved becomes 100001 and leaves the
        // counter at 1.
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"98", 13, 0.0}});
        insert("TBLDEPTO", {"DEPTO", "NOMBRE"}, {{"05", "ANTIOQUIA"}});
        insert("TBLPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY"}, {{"05001", "05", "MEDELLIN"}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL", "DIR2MCL", "DEPTO", "CDGOCTY"},
               {{"C1", "ALMACEN EL CENTRO", "CALLE 10 # 5-20", "LOCAL 3", "05", "05001"}});
        // The first carrier's minimum of 50 shows when an order has no weight left: its freight
        // stays at 50 x 500 = 25000 instead of falling to 0.
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "CANTMIN", "CANTMAX", "SEGACAR"},
               {{"800111222", "TRANSPORTES RAPIDOS", 50.0, 1000.0, false},
                {"800555666", "CARGA LIBRE", 0.0, 1000.0, true}});
        // Both carriers have a tariff for the customer's city, so both are offered in the
        // drop-down. At 500 per unit of weight, the 60 of invoice 000101 costs 30000.
        insert("TBLTFTRA", {"CODITRA", "DEPTO", "CITYTRA", "DESCTF1", "VLRTF1", "DIAS"},
               {{"800111222", "05", "05001", "1000", 500.0, 2.0}, {"800555666", "05", "05001", "1000", 300.0, 3.0}});
        // Only the first carrier gets an open guide; the second one is there to be refused.
        insert("TBLGUIACB", {"CBTEGUIA", "TRANSP", "CERRADO"}, {{"000004", "800111222", "N"}});
        // These two give the insurance of invoice 000101: 80 percent of 100000 is 80000, and 5 per
        // thousand of that is 400.
        insert("TBLPARTRA", {"SEGURO", "PORCENTA"}, {{5.0, 80.0}});
        // The "T" on 000103 separates the two windows under test: the order window still lists
        // that invoice, the pending-dispatch dialog leaves it out.
        insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "PESO", "SUBTFAC", "ULUSPDC"},
               {{"FV", "01", "000101", "C1", 60.0, 100000.0, ""},
                {"FV", "01", "000102", "C1", 30.0, 50000.0, ""},
                {"FV", "01", "000103", "C1", 10.0, 20000.0, "T"}});
        // Twelve units go in a package, so the 24 units invoiced on 000101 make 2 packages.
        insert("TBLINVCB", {"CDGOINV", "UDORMIN", "UXEPMIN"}, {{"CAJA12", "CJ", 12.0}});
        insert("TBLFACIT", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "CANSFAC"},
               {{"FV", "01", "000101", "CAJA12", 24.0}});
    }
    // Every row the query finds, as "a|b;c|d".
    std::string rows(const QString& sql)
    {
        // A null column reads as empty text, so a row of three nulls after its number ends in
        // "|||". No rows at all give an empty string, which is what the checks at the end of the
        // long walk expect.
        QSqlQuery q = dm.AdsLocal()->store()->execute(sql);
        QStringList out;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            out << columns.join(u'|');
        }
        return out.join(u';').toStdString();
    }
    void execute(const char* sql) { dm.AdsLocal()->store()->execute(QString::fromLatin1(sql)); }
    TfmDespacho* open()
    {
        return test::OpenFromMenu<TfmDespacho>("TfmDespacho", [this] { return told(); });
    }
    // A new order for C1 typed by keys and saved with the carrier that has
    // an open guide.
    void typeNewOrder(TfmDespacho* form)
    {
        // The step carries the key press, the Insert state that shows it took effect, and the menu
        // action that starts an order as well.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new order");
        form->dedCust->setFocus();
        KeyTyping::type(QStringLiteral("C1"));
        KeyTyping::press(Qt::Key_Return);
        form->dblcbCarrier->setFocus();
        // ASSERT leaves the function it stands in and needs it to return void, so this helper
        // hands nothing back; the tests read the saved order from the database.
        ASSERT_EQ(form->dblcbCarrier->count(), 2) << "the carriers with a tariff for the destination";
        // One Down from the empty box lands on the first carrier, the one with the open guide. The
        // second test presses Down once more and relies on this to reach the other carrier.
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->dblcbCarrier->currentText(), QStringLiteral("800111222-TRANSPORTES RAPIDOS"));
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    }
    // The dispatch window as the key walk opens and types it.
    test::KeyWalk::Window walked()
    {
        test::KeyWalk::Window window;
        window.name = QStringLiteral("TfmDespacho");
        // The lambda keeps a pointer to the fixture, so the walk must not outlive the test that
        // built it.
        window.open = [this]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>("TfmDespacho", [this] { return told(); });
        };
        // Texts to type, listed by field. The customer and city codes exist in the seed rows, so
        // orders typed from them can be completed.
        window.values = {{QStringLiteral("CDGOCLI"), {QStringLiteral("C1")}},
                         {QStringLiteral("CDGOCTY"), {QStringLiteral("05001")}},
                         {QStringLiteral("NOMBDSP"), {QStringLiteral("ALMACEN")}},
                         {QStringLiteral("AFORO"), {QStringLiteral("1000")}}};
        return window;
    }
};

} // namespace

// Follows one invoice on to an order and off again, checking the line, the invoice's mark, the
// order's totals and the customer's list at both ends, so that nothing is left behind in one of
// the four.
TEST_F(DispatchWindowTest, ANewOrderTypedTakesItsNumberAndInvoicesGoOnAndOffItEachWhole)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    typeNewOrder(form);
    // Only the customer and the carrier were typed; the name, address, city and guide in this row
    // were filled in by the window, and the number by the save.
    EXPECT_EQ(row(QStringLiteral("SELECT DESPACHO, CDGOCLI, NOMBDSP, DIR1DSP, CDGOCTY, DEPTO, CDGOTRP, GUIA, INSURANCE, "
                                 "DELIVERY, DISPATCH FROM TBLDESPCB")),
              "100001|C1|ALMACEN EL CENTRO|CALLE 10 # 5-20|05001|05|800111222|000004|2|1|0")
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '98'")), "1");
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NombDestino"))->asString(), QStringLiteral("MEDELLIN"))
        << "the orders' grid names the destination";
    // The customer's invoices still to dispatch (the one in transit is too:
    // only dispatch orders hold an invoice back).
    ASSERT_EQ(form->ListaFacturas->rowCount(), 3);
    EXPECT_EQ(form->ListaFacturas->item(0, 2)->text(), QStringLiteral("000101"));
    // 24 units at 12 per package, shown with a decimal comma.
    EXPECT_EQ(form->ListaFacturas->item(0, 4)->text(), QStringLiteral("2,00"));

    form->pgcControl->setCurrentWidget(form->tbsDetalle);
    form->ListaFacturas->setFocus();
    form->ListaFacturas->setCurrentCell(0, 0);
    KeyTyping::press(Qt::Key_Return);
    // The freight is 60 x 500 = 30000, since 60 is above the carrier's minimum of 50.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, PESO, BULTOS, FLETE, SEGURO FROM TBLDESPIT")),
              "000101|60|2|30000|400")
        << told();
    // The invoice is marked and remembers its order's number. The long walk later joins on these
    // two columns, so they must be written together with the line.
    EXPECT_EQ(row(QStringLiteral("SELECT FMENPDC, ULUSPDC FROM TBLFACCB WHERE CBTEFAC = '000101'")), "1|100001");
    EXPECT_EQ(row(QStringLiteral("SELECT BULTOS, PESO, FLETE, AFORO FROM TBLDESPCB")), "2|60|30000|400");
    EXPECT_EQ(form->ListaFacturas->rowCount(), 2) << "the invoice left the customer's list";
    EXPECT_EQ(form->tblDetalle->recordCount(), 1);

    // A line deleted takes its invoice off the order.
    form->tblDetalle->first();
    // The answer is queued first because the question comes up inside deleteRecord.
    dialogs.reply(MsgButton::Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT")), "0") << told();
    // Both columns are empty again, which leaves just the separator.
    EXPECT_EQ(row(QStringLiteral("SELECT FMENPDC, ULUSPDC FROM TBLFACCB WHERE CBTEFAC = '000101'")), "|");
    // Packages and weight go back to 0, but the freight stops at the minimum, 50 x 500 = 25000.
    EXPECT_EQ(row(QStringLiteral("SELECT BULTOS, PESO, FLETE FROM TBLDESPCB")), "0|0|25000");
    EXPECT_EQ(form->ListaFacturas->rowCount(), 3) << "back in the list, once";
}

// Two refusals that must leave the saved order as it was. The first depends on the order having no
// line yet, so no invoice is put on it here.
TEST_F(DispatchWindowTest, ASecondNewOrderWaitsForTheFirstsLineAndACarrierNeedsAnOpenGuide)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    typeNewOrder(form);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLDESPCB")), "1") << told();
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe finalizar el Documento actual"))) << told();
    // Still browsing: the refused key did not leave a half-started order behind.
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse);

    // The carrier without an open guide is refused and the order keeps its own.
    form->dblcbCarrier->setFocus();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El Transportador NO tiene una guía para despacho"))) << told();
    // The refusal may leave the order in edit. Posting it first makes the next check read what
    // would really be stored, not a row that was merely never written.
    if (form->tblMaestro->isEditing())
        form->tblMaestro->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOTRP, GUIA FROM TBLDESPCB")), "800111222|000004");
}

// The order is inserted directly, so the print is tested without depending on the typed entry.
// City, department and carrier are stored as codes, and their names on paper show that the print
// looked them up.
TEST_F(DispatchWindowTest, TheOrdersPrintPreviewsAndExportsItsInvoices)
{
    insert("TBLDESPCB", {"DESPACHO", "CDGOCLI", "NOMBDSP", "DIR1DSP", "CDGOCTY", "DEPTO", "CDGOTRP", "GUIA",
                         "FECHDES", "BULTOS", "PESO", "FLETE", "AFORO", "CDTARIFA"},
           {{"100007", "C1", "ALMACEN EL CENTRO", "CALLE 10 # 5-20", "05001", "05", "800111222", "000004",
             QDate(2006, 3, 15), 2.0, 60.0, 30000.0, 400.0, "30.00"}});
    insert("TBLDESPIT", {"DESPACHO", "FNTEFAC", "PREFFAC", "CBTEFAC", "VLRFACTUR", "PESO", "BULTOS", "FLETE", "SEGURO"},
           {{"100007", "FV", "01", "000101", 100000.0, 60.0, 2.0, 30000.0, 400.0}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    const QList<TfrmPreview*> found = previewsTitled(QStringLiteral("DESPACHO"));
    ASSERT_EQ(found.size(), 1) << told();
    // Returns a list of layout complaints; joined into the message, they tell a failing run what
    // is wrong on the page.
    const QStringList faults = test::paperFaults(found.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QStringList texts = pageTexts(found.first()->pages());
    for (const char* expected : {"100007", "000004", "ALMACEN EL CENTRO", "MEDELLIN", "ANTIOQUIA", "TRANSPORTES RAPIDOS",
                                 "FACTURAS", "000101", "Cta Cobro", "Vlr Facturado"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << texts.join(u'|').toStdString();
    // A second click must reuse the preview already open, so the count stays at 1.
    form->tbtImprimir->click();
    EXPECT_EQ(previewsTitled(QStringLiteral("DESPACHO")).size(), 1) << "the open preview comes forward";
    // The same preview is printed again as plain text, which has to carry the order's data too.
    const auto text = test::printTextTwin(found.first());
    ASSERT_TRUE(text.has_value());
    const QString printed = QString::fromLatin1(*text);
    for (const char* expected : {"DESPACHO", "100007", "MEDELLIN", "000101"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(expected))) << expected << printed.toStdString();
}

// Compares whole table contents before and after, so a write to an unexpected row or column shows
// as well. The dialog is run twice from the same starting data, first cancelled and then accepted.
TEST_F(DispatchWindowTest, ThePendingDispatchDialogWritesItsTicksOnlyOnAccept)
{
    // Marks 000102 before the dialog loads, so that one tick comes from the data and the other
    // from the user.
    execute("UPDATE TBLFACCB SET DISPATCH = 'S' WHERE CBTEFAC = '000102'");
    // Another customer's invoice, which must neither be listed nor be touched.
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI"}, {{"FV", "01", "000201", "C9"}});
    const char* stored = "SELECT CBTEFAC, DISPATCH, ULUSPDC, GUIA FROM TBLFACCB ORDER BY CBTEFAC";
    const std::string before = rows(QString::fromLatin1(stored));
    const std::string packagesBefore = rows(QStringLiteral("SELECT * FROM TBLEMPDES"));
    {
        TFmItemsDesp dialog;
        dialog.Load(QStringLiteral("100001"), QStringLiteral("C1"));
        // Of the four invoices, 000103 is in transit and 000201 belongs to C9, which leaves 000101
        // and 000102.
        ASSERT_EQ(dialog.dbgFacturas->rowCount(), 2) << "the invoice in transit is no candidate";
        EXPECT_EQ(dialog.dbgFacturas->item(0, 7)->text(), QStringLiteral("2,00"));
        EXPECT_EQ(dialog.dbgFacturas->item(1, 0)->checkState(), Qt::Checked);
        dialog.dbgFacturas->item(0, 0)->setCheckState(Qt::Checked);
        dialog.bbtCancelar->click();
    }
    EXPECT_EQ(rows(QString::fromLatin1(stored)), before) << "browsing and cancelling write nothing";
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM TBLEMPDES")), packagesBefore);

    TFmItemsDesp dialog;
    dialog.Load(QStringLiteral("100001"), QStringLiteral("C1"));
    // The cancelled tick was not kept, so it has to be set again on the freshly loaded dialog.
    dialog.dbgFacturas->item(0, 0)->setCheckState(Qt::Checked);
    dialog.bbtOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Accepting writes both ticked invoices, including 000102 whose tick was already there. GUIA
    // takes the order number given to Load and ULUSPDC becomes "E", whereas the order window
    // stores the order number in ULUSPDC.
    EXPECT_EQ(rows(QString::fromLatin1(stored)),
              "000101|S|E|100001;000102|S|E|100001;000103||T|;000201|||") << told();
}

// --- The random key walk ----------------------------------------------------------

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_F(DispatchWindowTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
    // Ties the orders' numbers to counter 98, so the walk also checks that the two stay in step.
    books.addNumberedTable(QStringLiteral("TBLDESPCB"), QStringLiteral("DESPACHO"), QStringLiteral("98"));
    test::KeyWalk walk(books, walked());
    walk.showRealBoxes();
    // The fixed seed repeats the same keys on each run; an empty result means that no step failed.
    EXPECT_EQ(walk.walk(test::KeyWalk::seed(20261215), test::KeyWalk::steps(300)), "");
    std::printf("TfmDespacho: %s\n", walk.summary().toUtf8().constData());
}

// Whatever is typed, pressed and answered, the books stay whole and the
// orders' numbers follow their counter; at the end every invoice marked as
// dispatched is on exactly one line of its order and every order's totals
// are its lines' sums.
TEST_F(DispatchWindowTest, KeepsTheBooksAndTheOrdersWholeUnderAnyWalkOfKeys)
{
    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
    books.addNumberedTable(QStringLiteral("TBLDESPCB"), QStringLiteral("DESPACHO"), QStringLiteral("98"));
    test::KeyWalk walk(books, walked());
    const std::string failure = walk.walk(test::KeyWalk::seed(20261215), test::KeyWalk::steps(2000));
    EXPECT_EQ(failure, "");
    // The count must be exactly one: 0 is a mark left after its line went, 2 is an invoice
    // dispatched twice. Invoices are matched by number alone, which is enough because the seed
    // invoices all have different numbers.
    EXPECT_EQ(rows(QStringLiteral("SELECT F.CBTEFAC FROM TBLFACCB F WHERE F.FMENPDC = '1' AND (SELECT COUNT(*) FROM "
                                  "TBLDESPIT L JOIN TBLDESPCB H ON H.DESPACHO = L.DESPACHO WHERE L.CBTEFAC = "
                                  "F.CBTEFAC AND H.DESPACHO = F.ULUSPDC) <> 1")),
              "")
        << "invoices marked without their one line";
    // The opposite direction: a line whose invoice lost its mark. COALESCE is needed because a
    // null mark compared with '1' would otherwise drop out of the result.
    EXPECT_EQ(rows(QStringLiteral("SELECT L.CBTEFAC FROM TBLDESPIT L JOIN TBLFACCB F ON F.CBTEFAC = L.CBTEFAC WHERE "
                                  "COALESCE(F.FMENPDC, '') <> '1'")),
              "")
        << "lines whose invoice is not marked";
    // An order without lines has a null sum, taken as 0 here. The tolerance absorbs rounding of
    // the stored decimals. The freight could not be compared this way, as an order without lines
    // keeps the carrier's minimum.
    EXPECT_EQ(rows(QStringLiteral("SELECT H.DESPACHO FROM TBLDESPCB H WHERE ABS(COALESCE(H.PESO, 0) - (SELECT "
                                  "COALESCE(SUM(PESO), 0) FROM TBLDESPIT L WHERE L.DESPACHO = H.DESPACHO)) > 0.001")),
              "")
        << "orders whose weight is not their lines'";
    std::printf("TfmDespacho: %s; orders %s, lines %s\n", walk.summary().toUtf8().constData(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDESPCB")).c_str(),
                row(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT")).c_str());
}

} // namespace dispatch_window_test
