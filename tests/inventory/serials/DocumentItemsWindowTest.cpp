// The document-lines dialog: only the tab of its mode, the stock lines of a
// goods receipt or the lines of an invoice, and "Serializar" handing the
// current line to the serial-entry dialog with its own document's values.
#include "inventory/InventoryFixture.h"
#include "inventory/serials/TFmEntSerial.h"
#include "inventory/serials/TFmItems.h"
#include "platform/data/Query.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace document_items_window_test {

using namespace zav;
using zav::test::KeyTyping;

// One receipt and one invoice are seeded, and the test drives the same dialog object through both
// modes in turn. Each modal step is queued before the call that opens the dialog, because that
// call returns only once the dialog has closed. The two passes are linked: the invoice pass
// expects the serial row that the receipt pass stored.
class DocumentItemsWindowTest : public test::InventoryFixture
{
protected:
    DocumentItemsWindowTest()
    {
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT", "NPEDMVI"},
               {{"EA", "03", "000010", QDate(2024, 3, 2), "P-9", "000055"}});
        // Only TV-32 has both an item and units. The second line has no item and RADIO has zero
        // units, so a count of 1 later shows that both kinds are left out.
        insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOINT", "CANEMVI", "CDGOCTA"},
               {{"EA", "03", "000010", "TV-32", 2, "143501"},
                {"EA", "03", "000010", "", 0, "220505"},
                {"EA", "03", "000010", "RADIO", 0, "143501"}});
        insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "FECHFAC", "PEDIPDC"},
               {{"FV", "00", "100001", "C-1", QDate(2024, 3, 20), "000777"}});
        // The line of 100002 belongs to another invoice and must not appear when 100001 is shown.
        insert("TBLFACIT", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "CANSFAC"},
               {{"FV", "00", "100001", "TV-32", 1}, {"FV", "00", "100002", "OTRO", 1}});
    }
    ~DocumentItemsWindowTest() override
    {
        // This body runs before the base fixture's destructor, so the shared dialogs are released
        // while the fixture's own members still exist.
        ReleaseItemsDialog();
        ReleaseEntSerialDialog();
    }
    // Serialises the current line with one typed serial.
    static void serialise(TFmItems& items, const char* serial)
    {
        // Queued before the click below, which opens the entry dialog from inside the items
        // dialog's own queued step, so two modal dialogs are nested here.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmEntSerial>(), [serial] {
            KeyTyping::type(QString::fromLatin1(serial));
            KeyTyping::press(Qt::Key_Return);
            EntSerialDialog().btnSalir->click();
        });
        items.btnSerializar->click();
    }
};

TEST_F(DocumentItemsWindowTest, EachModeShowsItsTabAndSerialisesItsOwnDocument)
{
    TFmItems& items = ItemsDialog();
    items.Mode = QStringLiteral("C");
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmItems>(), [&items] {
        EXPECT_TRUE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsCompras)));
        EXPECT_FALSE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsFacturas)));
        EXPECT_EQ(items.qryCompras->recordCount(), 1) << "only stock lines with units entered";
        EXPECT_EQ(items.lblProveedor->text(), QStringLiteral("P-9"));
        serialise(items, "X1");
        items.btnSalir->click();
    });
    items.ShowDocumentItems(QStringLiteral("EA"), QStringLiteral("03"), QStringLiteral("000010"));
    // The empty third column shows that no invoice source is stored yet, and the date is the
    // receipt's, 2 March.
    EXPECT_EQ(row(QStringLiteral("SELECT FNTECOM, CBTECOM, FNTEFAC, FECHA FROM TBLSERIAL WHERE SERIAL = 'X1'")),
              "EA|000010||2024-03-02");

    // The dialog object is reused and would still hold "C" from the first pass; an empty mode
    // selects the invoice tab.
    items.Mode.clear();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmItems>(), [&items] {
        EXPECT_FALSE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsCompras)));
        EXPECT_TRUE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsFacturas)));
        EXPECT_EQ(items.qryFacturas->recordCount(), 1) << "the lines of this invoice";
        serialise(items, "X1");
        items.btnSalir->click();
    });
    items.ShowDocumentItems(QStringLiteral("FV"), QStringLiteral("00"), QStringLiteral("100001"));
    // FECHA moves from the receipt's 2 March to the invoice's 20 March, while EA and 000010 stay.
    EXPECT_EQ(row(QStringLiteral("SELECT FNTECOM, CBTECOM, FNTEFAC, CBTEFAC, CLIENTE, PEDIPDC, FECHA FROM TBLSERIAL")),
              "EA|000010|FV|100001|C-1|000777|2024-03-20")
        << "the invoice fills the row the receipt made and keeps its purchase fields";
    // X1 was typed in both passes, so a second insert instead of an update would give 2 here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLSERIAL")), 1);
}

} // namespace document_items_window_test
