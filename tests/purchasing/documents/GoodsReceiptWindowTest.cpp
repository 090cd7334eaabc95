// The goods receipt window on the receipts' company-year
// (GoodsReceiptFixture.h): a receipt typed from the keyboard from its number
// and supplier to a saved line, one receipt at a time, a finished receipt's
// line refused, the numbering cases, the default date, the print with the
// supplier, and a window without its parameters file.
#include "purchasing/documents/TfmEntradaOrdc.h"

#include "purchasing/documents/GoodsReceiptFixture.h"
#include "support/GoldenText.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "frame/forms/TfmSrchDlg.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QToolButton>

namespace goods_receipt_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Types a receipt into the goods receipt window as a user would, then compares the stored rows,
// the dialog texts and the window's state with literal results. Expected balances are the
// fixture's seed rows plus what the test posts, so a change of seed moves them. startReceiptByKeys
// has to run before typeLine, which expects the keyboard to be in the lines' grid already. Saving
// a line leaves the receipt open; the tests finish it by editing the header and cancelling, and
// only then can it be printed or the window closed.
class GoodsReceiptWindowTest : public test::GoodsReceiptFixture
{
protected:
    // The messages are handed over as a callback, so they can be read when a failure is reported
    // and not just before the window opens. Callers check the result for null before they use it.
    TfmEntradaOrdc* open()
    {
        return test::OpenFromMenu<TfmEntradaOrdc>("TfmEntradaOrdc", [this] { return told(); });
    }

    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // Presses Enter until the wanted column is selected, and presses nothing if it is selected
    // already. The keys go to whatever has the focus, not to the grid passed in, so the grid must
    // hold the focus first.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        // The limit of ten ends the loop when the field is not a column of the grid or the cursor
        // is stuck.
        for (int i = 0; i < 10 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        // A fatal assertion leaves only this helper; the caller goes on typing, so one failure
        // here can bring others after it.
        ASSERT_EQ(column(grid), field);
    }

    // Ctrl+Insert, the series digit or number, Enter over the date, the
    // supplier, Enter over the concept: the keyboard in the lines.
    void startReceiptByKeys(TfmEntradaOrdc* form, const QString& number)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        // Without a new record, the keys below would be typed over whichever receipt is shown.
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        KeyTyping::expectFocus(form->edtNumero, "a new receipt starts on its number");
        KeyTyping::type(number);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->dteFecha, "the number hands over to the date");
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->DBEdit2, "the date hands over to the supplier");
        // Typed in lower case, while the rows read back later hold P1, so the change to the
        // supplier's stored code is covered too.
        KeyTyping::type(QStringLiteral("p1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "the supplier hands over to the concept");
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->DBEdit4, "the concept hands over to the order's number");
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "the order's number hands over to the lines");
    }

    // A line typed from its item to its last column, which saves it.
    void typeLine(TfmEntradaOrdc* form, const QString& units, const QString& value, const QString& discount,
                  const QString& item = QStringLiteral("7701234"), const QString& warehouse = QStringLiteral("01"))
    {
        // Plain Insert adds a line; with Ctrl, as in startReceiptByKeys, it adds a header.
        KeyTyping::press(Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item); // the item's scan code by default
        // The columns are visited in the grid's own order from here on, because goToColumn can
        // only press Enter.
        goToColumn(form->dbgDetalle, QStringLiteral("BODEMVI"));
        KeyTyping::type(warehouse);
        goToColumn(form->dbgDetalle, QStringLiteral("CANEMVI"));
        KeyTyping::type(units);
        goToColumn(form->dbgDetalle, QStringLiteral("VRDBMVK"));
        KeyTyping::type(value);
        goToColumn(form->dbgDetalle, QStringLiteral("PDSCMVI"));
        KeyTyping::type(discount);
        // The VAT rate is not typed: Enter accepts what the line already holds, 19 for the seeded
        // item.
        goToColumn(form->dbgDetalle, QStringLiteral("PIVAMVI"));
        KeyTyping::press(Qt::Key_Return); // the last column saves the line
        // After a save the grid may have opened a next, empty line, which Escape gives up. A line
        // that still has its item was refused by the save, and is left as it stands so that the
        // test's own checks show it.
        if (form->tblDetalle->state() == data::DatasetState::Insert && form->tblDetalle->fieldByName(
                                                                              QStringLiteral("CDGOINT"))
                                                                              ->asString()
                                                                              .isEmpty())
            KeyTyping::press(Qt::Key_Escape);
    }
};

} // namespace

// Tab walks the header as Enter does, through "Número Orden", where F4
// lists each of the supplier's pending orders once however many lines it
// has pending, in a search with no third parties' button.
TEST_F(GoodsReceiptWindowTest, TabReachesTheOrderNumberWhereF4ListsEachPendingOrderOnce)
{
    insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP"},
           {{"100012", "P1", QDate(2024, 3, 1), "P"}, {"100013", "P1", QDate(2024, 3, 2), "P"}});
    // Order 100012 has two pending lines and 100013 one, so a list by line would show three rows
    // and a list by order two.
    insert("TBLOCPIT", {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "BODEGENT",
                        "SALDOU", "SALDOV"},
           {{"100012", "P1", "LOCAL", "1", 10.0, 0.0, 90.0, "01", 10.0, 900.0},
            {"100012", "P1", "LOCAL", "2", 5.0, 0.0, 90.0, "01", 5.0, 450.0},
            {"100013", "P1", "LOCAL", "1", 2.0, 0.0, 90.0, "01", 2.0, 180.0}});
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("1"));
    // The first Tab goes from the number to the date, the second from the date to the supplier.
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::expectFocus(form->DBEdit2, "Tab from the date reaches the supplier");
    KeyTyping::type(QStringLiteral("p1"));
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::expectFocus(form->DBEdit4, "Tab from the concept reaches the order's number");
    // Both start at values the checks below reject, so the test fails if the search never opens.
    int listed = -1;
    bool thirdParties = true;
    // Set up before F4 is pressed, because the search is modal: the key press does not return
    // until the dialog is closed, which reject() does from inside.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&] {
        auto* search = qobject_cast<TfmSrchDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr);
        listed = search->dbgSearch->model()->rowCount();
        thirdParties = search->BtnTercero->isVisible();
        search->reject();
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(listed, 2) << told();
    EXPECT_FALSE(thirdParties);
    // The header was never saved; cancelling it leaves no record in edit when the test ends.
    form->tblMaestro->cancel();
}

// The value typed is that of the whole line, not of one unit: 1000 less 10 % is 900 for 10 units,
// or 90 each. With the consumption tax of 10 × 50 = 500 the receipt totals 1400; the 19 % VAT is
// kept on the line as a rate and is not part of that total.
TEST_F(GoodsReceiptWindowTest, AReceiptTypedFromItsSupplierToALineIsNumberedAndPostsTheLineNetOfItsDiscount)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Entrada Ordenes de Compra"));
    startReceiptByKeys(form, QStringLiteral("1"));
    // No source was typed: a new receipt starts with E1, and the numbering depends on it.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), QStringLiteral("E1"));
    typeLine(form, QStringLiteral("10"), QStringLiteral("1000"), QStringLiteral("10"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // Series 1, counter 6 + 1; the line stored at 900 with the supplier,
    // its tax line of 10 × 50 beside it with the same pair number.
    EXPECT_EQ(row(QStringLiteral("SELECT PREFDCT, CBTEDCT, CLPRDCT, SUDBDCT, SUCRDCT, OTDBDCT, VLRIMPTOCO FROM "
                                 "TBLKONDC")),
              "03|100007|P1|1400|0|0|500");
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'E1' AND MES = 3")), "7");
    // The tax line is stored with zero units, so the quantity tells the item's line from it. The
    // item is expected as LOCAL although its scan code was typed.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CDGOINT, DESCMVK, BODEMVI, CANEMVI, VRDBMVK, PDSCMVI, PIVAMVI, "
                                 "VLRIMPCON, NITBMVK, BENEMVK, CDCPMVI, ORITMVK, NRRGMVK FROM TBLKONTR WHERE "
                                 "CANEMVI > 0")),
              "143501|LOCAL|TORNILLO|01|10|900|10|19|500|800111222|PROVEEDOR UNO|P1|11|1");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK, DESCMVK, NRRGMVK FROM TBLKONTR WHERE CANEMVI = 0")),
              "240801|500|Impuesto al Consumo|1");
    // Stock as a purchase, the item's counters, the price list at the new
    // average cost (1,900 / 20 = 95 → 95 / 0.8).
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, UNDCMP03, VLRCMP03, SALDOU, SALDOV, VUCOSTO03, VUCALC03 FROM "
                                 "TBLINVHB")),
              "10|10|900|20|1900|95|90");
    // The item keeps the net unit value of this receipt, 900 / 10 = 90, and not the new average of
    // 95.
    EXPECT_EQ(row(QStringLiteral("SELECT CAOPDMIN, VUCLMIN FROM TBLINVCB")), "10|90");
    EXPECT_EQ(row(QStringLiteral("SELECT VLRVTA03 FROM TBLINVLP")), "118.75");
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 900)
        << "the grid shows the value stored";
    EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("TotalEntrada"))->asFloat(), 1400);

    // One receipt at a time: no second header, no closing the window.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    // Closing is refused by a false result and a message, not by an exception as with the line
    // below.
    EXPECT_FALSE(form->closeForm());
    // The same text twice: once for the second header, once for the attempt to close.
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Debe finalizar el Documento actual"),
                                            QStringLiteral("Debe finalizar el Documento actual")}));
    // A saved line is never edited.
    dialogs.clear();
    EXPECT_THROW(form->tblDetalle->edit(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro no puede ser modificado")});
}

TEST_F(GoodsReceiptWindowTest, AnItemTypedAfterASpaceIsStoredWithoutIt)
{
    // The look-up finds " LOCAL"; stored as typed, the line would name no
    // item.
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceiptByKeys(form, QStringLiteral("1"));
    typeLine(form, QStringLiteral("10"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral(" LOCAL"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINT, BODEMVI, CANEMVI FROM TBLKONTR WHERE CANEMVI > 0")), "LOCAL|01|10")
        << told();
}

TEST_F(GoodsReceiptWindowTest, AScanCodeTypedOverTheItemAndSavedWithDownIsStoredAsTheItemsCode)
{
    // Down saves the line from the column typed in: the column is never
    // left, and the scan code was stored as typed, a line naming no item.
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceiptByKeys(form, QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("LOCAL"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEMVI"));
    KeyTyping::type(QStringLiteral("01"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANEMVI"));
    KeyTyping::type(QStringLiteral("2"));
    goToColumn(form->dbgDetalle, QStringLiteral("VRDBMVK"));
    KeyTyping::type(QStringLiteral("100"));
    // Enter takes the value in, but the line stays unsaved, since the discount and VAT columns are
    // still ahead.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Home);
    // Home has to land on the item, or the scan code would be typed into another cell.
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINT"));
    // This is the scan code of the same item, so the line is complete and only the form of its
    // code is at stake.
    KeyTyping::type(QStringLiteral("7701234"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINT, BODEMVI, CANEMVI FROM TBLKONTR WHERE CANEMVI > 0")), "LOCAL|01|2")
        << told();
}

TEST_F(GoodsReceiptWindowTest, ALineOfAFinishedReceiptIsRefusedAndTheWholeReceiptGoesWithEverythingItPosted)
{
    // Read before anything is posted, to be compared once the whole receipt has been deleted.
    const std::string stockBefore =
        row(QStringLiteral("SELECT MDBU03, SALDOU, SALDOV, UNDCMP03 FROM TBLINVHB"));
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceiptByKeys(form, QStringLiteral("1"));
    typeLine(form, QStringLiteral("3"), QStringLiteral("300"), QStringLiteral("0"));
    typeLine(form, QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("0"));
    // Two item lines, each with its tax line.
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 4) << told();

    // While the receipt is open a line goes, with its tax line.
    dialogs.reply(Yes);
    // The last line is the one of 2 units. Without it the header falls from 650 (300 + 150 and 100
    // + 100) to 450, which is 300 plus the tax of 3 × 50.
    form->tblDetalle->last();
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, VLRIMPTOCO FROM TBLKONDC")), "450|150");

    // Cancelling the header ends the receipt: its lines are kept, and go
    // only with the whole document.
    form->tblMaestro->edit();
    // The cancel undoes no stored value; its effect here is that the document no longer counts as
    // open.
    form->tblMaestro->cancel();
    EXPECT_FALSE(form->documentOpen());
    dialogs.clear();
    EXPECT_THROW(form->tblDetalle->deleteRecord(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro no puede ser eliminado")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 2);

    dialogs.clear();
    dialogs.reply(Yes);
    // Deleting the header takes the remaining lines along and reverses their stock, the item's
    // counter and the document number.
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT MDBU03, SALDOU, SALDOV, UNDCMP03 FROM TBLINVHB")), stockBefore);
    EXPECT_EQ(row(QStringLiteral("SELECT CAOPDMIN FROM TBLINVCB")), "0");
    // The counter can go from 7 back to 6 because this receipt holds the last number issued.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'E1' AND MES = 3")), "6")
        << "the last number is given back";
    // The same call is refused while a receipt is open; here nothing is left to finish.
    EXPECT_TRUE(form->closeForm()) << told();
}

TEST_F(GoodsReceiptWindowTest, ALineTheRulesRefuseIsToldAndNothingIsWritten)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceiptByKeys(form, QStringLiteral("1"));
    struct Case
    {
        const char* field;
        QVariant value;
        const char* told;
    };
    // These values are refused as soon as they are set, before any save. The discount is tried on
    // both sides of its range, -5 and 150; a discount of 0 is accepted, as other tests save lines
    // with it.
    const Case cases[] = {
        {"CDGOINT", QStringLiteral("NADA"), "Artículo Inexistente"},
        {"CANEMVI", 0.0, "La Cantidad a Recibir debe ser mayor que cero"},
        {"PIVAMVI", -1.0, "El Porcentaje de IVA debe ser mayor que cero"},
        {"PDSCMVI", -5.0, "El porcentaje de Descuento debe ser mayor que cero"},
        {"PDSCMVI", 150.0, "El porcentaje de Descuento no puede ser mayor que 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        dialogs.clear();
        form->tblDetalle->append();
        EXPECT_THROW(form->tblDetalle->fieldByName(QString::fromLatin1(c.field))->setValue(c.value),
                     data::OperationAborted);
        // Exactly one message per refusal: a second check speaking up as well would fail here.
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.told)});
        // Drops the refused line so that the next case starts from a new one.
        form->tblDetalle->cancel();
    }
    // At the save: a line whose quantity was never typed, and one without
    // a value.
    const std::pair<double, const char*> saves[] = {
        {0, "La Cantidad a Recibir debe ser mayor que cero"},
        {3, "La Transacción debe tener una Valor mayor que cero"},
    };
    // The item and warehouse are valid in both cases, so that only the quantity or the value can
    // stop the save. The first case lacks a value too, yet only the quantity is told: it is
    // checked first.
    for (const auto& [units, told] : saves) {
        SCOPED_TRACE(told);
        dialogs.clear();
        form->tblDetalle->append();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(QStringLiteral("LOCAL"));
        form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("01"));
        // For 0 the field is left untouched, because setting it to 0 would already be refused
        // there, as the table above shows, and the save would not be reached.
        if (units > 0)
            form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(units);
        EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(told)});
        form->tblDetalle->cancel();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    // The stock is still the seeded 10 units worth 1000.
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB")), "10|1000");
}

TEST_F(GoodsReceiptWindowTest, NumbersByTheSourcesNumberingAndTheDateInTheSessionMonth)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    struct Case
    {
        const char* source;
        const char* typed;
        const char* stored; // empty: the header is refused and stays in edit
        QStringList told;
    };
    // E2 keeps the number typed, padded to six digits: 7 becomes 000007. E1 reads the digit as a
    // series and takes the next number of its counter: series 1 at 6 gives 100007. E3 has no
    // counter to take a number from, so its header cannot be saved.
    const Case cases[] = {
        {"E2", "7", "000007", {}},
        {"E1", "1", "100007", {}},
        {"E3",
         "1",
         "",
         {QStringLiteral("No Existe histórico de consecutivo para la opción Seleccionada"),
          QStringLiteral("El número del documento debe ser mayor que cero")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        dialogs.clear();
        form->tblMaestro->insert();
        // The source is set before the number is typed, because it decides how that number is
        // read.
        form->tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->setAsString(QString::fromLatin1(c.source));
        form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->setAsString(QStringLiteral("P1"));
        form->edtNumero->setFocus();
        KeyTyping::type(QString::fromLatin1(c.typed));
        KeyTyping::press(Qt::Key_Return);
        // The session works on March: today's day, or March's last day.
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(),
                  DateInSessionMonth(QDate::currentDate(), SessionPostingContext()));
        if (*c.stored) {
            EXPECT_NO_THROW(form->tblMaestro->post()) << told();
            EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                      QString::fromLatin1(c.stored));
        } else {
            EXPECT_THROW(form->tblMaestro->post(), data::OperationAborted);
            // The refused header is still a new record, not lost and not half saved.
            EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        }
        // Compares everything told since the case began, on leaving the number as well as on
        // saving.
        EXPECT_EQ(dialogs.texts(), c.told);
        // Cancelling (or the stored header's edit cancelled) ends the receipt.
        if (!form->tblMaestro->isEditing())
            form->tblMaestro->edit();
        form->tblMaestro->cancel();
    }
    // Only the headers of E2 and E1; the one of E3 was dropped by its cancel.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 2);
}

TEST_F(GoodsReceiptWindowTest, ThePrintPreviewsTheReceiptWithItsSupplier)
{
    // A description as long as a receipt line keeps it.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVCB SET DESCMIN = ? WHERE CDGOINV = ?"),
                                    {QStringLiteral("TORNILLO HEXAGONAL GALVANIZADO 1/2"), QStringLiteral("LOCAL")});
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceiptByKeys(form, QStringLiteral("1"));
    typeLine(form, QStringLiteral("4"), QStringLiteral("400"), QStringLiteral("0"));
    // Nothing is printed while the receipt is open.
    EXPECT_FALSE(form->tbtImprimir->isEnabled());
    form->tblMaestro->edit();
    form->tblMaestro->cancel();
    // Finishing the receipt enables the button. A click on a disabled button does nothing, so
    // without this check the failure would show up only as a missing preview.
    ASSERT_TRUE(form->tbtImprimir->isEnabled());
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QStringLiteral("Entrada Ordenes de Compra"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains(QStringLiteral("Proveedor: "))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("P1  PROVEEDOR UNO"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("ENTRADA ALMACEN"))) << "the source names the document";
    // The account and the item are printed as one text, and the item's line must appear just once.
    EXPECT_EQ(texts.count(QStringLiteral("143501-LOCAL")), 1) << texts.join('|').toStdString();
    // The tax line has an account of its own but carries the code of the item it belongs to.
    EXPECT_EQ(texts.count(QStringLiteral("240801-LOCAL")), 1) << "the tax line prints with the receipt";
    EXPECT_TRUE(texts.contains(QStringLiteral("TORNILLO HEXAGONAL GALVANIZADO 1/2"))) << texts.join('|').toStdString();
    // The date and time are fixed, so the text does not depend on when the test runs.
    const std::string twin = test::printedTwinText(preview, QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    EXPECT_NE(twin.find("TORNILLO HEXAGONAL GALVANIZADO 1/2"), std::string::npos) << twin;
}

TEST_F(GoodsReceiptWindowTest, WithoutItsParametersFileTheWindowDoesNotOpen)
{
    // The removal must succeed, or the window would open normally and the test would prove
    // nothing.
    ASSERT_TRUE(QFile::remove(yearFolder + QStringLiteral("/PARORDC.INI")));
    // The window is opened directly with a command made here, since open() is the path of the
    // tests that expect a window.
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    EXPECT_EQ(OpenMdiChild(&command, QStringLiteral("TfmEntradaOrdc")), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Archivo de configuración de parámetros no existe")});
}

} // namespace goods_receipt_window_test
