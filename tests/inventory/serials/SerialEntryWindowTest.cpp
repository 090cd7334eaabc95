// The serial-entry dialog as it is used: serials typed one by one with Enter
// until the line has no unit left, and a range typed in the "Grupo Serial"
// panel, which keeps the serial edit out of reach while it is up.
#include "inventory/InventoryFixture.h"
#include "inventory/serials/TFmEntSerial.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace serial_entry_window_test {

using namespace zav;
using zav::test::KeyTyping;

// Drives the serial-entry dialog with key presses and button clicks while it runs modally, then
// checks the rows left in TBLSERIAL and the messages shown. Each test passes its steps to
// showInvoiceLine as a callback. That callback is queued before ShowDocumentSerials opens the
// dialog, runs once the dialog has the focus, and is followed by a click on btnSalir so the call
// can return. Database checks come after that return; checks on focus and widgets must sit inside
// the callback.
class SerialEntryWindowTest : public test::InventoryFixture
{
protected:
    // The dialog holds the company-year of this test's session.
    ~SerialEntryWindowTest() override { ReleaseEntSerialDialog(); }
    // A sales-invoice line of three units of TV-32, as the invoice calls it.
    int showInvoiceLine(const std::function<void(TFmEntSerial&)>& user)
    {
        TFmEntSerial& d = EntSerialDialog();
        d.Mode.clear();
        d.Fecha = QDate(2024, 3, 20);
        d.Pedido = QStringLiteral("000777");
        d.Tercero = QStringLiteral("C-1");
        // The tests are built on this number: a fourth serial finds no unit, and one typed serial
        // leaves two for a range.
        d.Cantidad = 3;
        d.lblCodigo->setText(QStringLiteral("TV-32"));
        d.lblDescripcion->setText(QStringLiteral("TELEVISOR 32"));
        // Queued first, because the call below does not return until the dialog closes; the
        // closing click is what ends it.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmEntSerial>(), [&d, user] {
            user(d);
            d.btnSalir->click();
        });
        return d.ShowDocumentSerials(QStringLiteral("FV"), QStringLiteral("00"), QStringLiteral("TV-32"),
                                     QStringLiteral("100001"));
    }
    // Reads the stored rows rather than the grid, by the invoice number showInvoiceLine passes.
    // Sorting and trimming keep the comparison independent of typing order and column padding.
    QStringList serials()
    {
        QStringList out;
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT SERIAL FROM TBLSERIAL WHERE CBTEFAC = '100001' ORDER BY SERIAL"));
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
};

TEST_F(SerialEntryWindowTest, SerialsTypedOneByOneFillTheLineAndNoMore)
{
    const int result = showInvoiceLine([](TFmEntSerial& d) {
        EXPECT_EQ(KeyTyping::focusName(), "edtSerial");
        // Three serials use up the three units; S4 is refused, which gives the single message
        // checked below and leaves the edit empty.
        for (const char* s : {"S1", "S2", "S3", "S4"}) {
            KeyTyping::type(QString::fromLatin1(s));
            KeyTyping::press(Qt::Key_Return);
        }
        EXPECT_EQ(KeyTyping::focusName(), "edtSerial") << "the keyboard stays for the next serial";
        EXPECT_TRUE(d.edtSerial->text().isEmpty());
        EXPECT_EQ(d.tblSerial->recordCount(), 3) << "the grid shows the line's serials";
    });
    // Leaving through btnSalir reports Rejected even though the three serials are already stored,
    // so this result does not mean the entry was undone.
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_EQ(serials(), (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay mas Articulos de este item que pueda serializar")});
    // The row carries the dialog's Tercero and Pedido and the document type given to the call.
    EXPECT_EQ(row(QStringLiteral("SELECT CLIENTE, PEDIPDC, FNTEFAC FROM TBLSERIAL WHERE SERIAL = 'S2'")),
              "C-1|000777|FV");
}

TEST_F(SerialEntryWindowTest, ARangeIsTypedInTheGroupPanelWhileTheSerialEditWaits)
{
    showInvoiceLine([](TFmEntSerial& d) {
        // Takes one of the three units, so the group panel offers the remaining 2.
        KeyTyping::type(QStringLiteral("AB0098"));
        KeyTyping::press(Qt::Key_Return);
        d.btnGrupo->click();
        EXPECT_TRUE(d.pnlGrupo->isVisible());
        EXPECT_FALSE(d.edtSerial->isEnabled()) << "the group panel disables the serial edit";
        EXPECT_EQ(d.lblCantidad->text(), QStringLiteral("2"));
        EXPECT_EQ(KeyTyping::focusName(), "edtSerialInicial");
        // An unreachable last serial is refused and the panel stays.
        KeyTyping::type(QStringLiteral("AB0099"));
        KeyTyping::press(Qt::Key_Return);
        // Two units counted up from AB0099 end at AB0100, so AB0010 cannot be the last serial.
        KeyTyping::type(QStringLiteral("AB0010"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "btnGenerar");
        KeyTyping::press(Qt::Key_Space);
        EXPECT_TRUE(d.pnlGrupo->isVisible());
        EXPECT_EQ(KeyTyping::focusName(), "edtSerialFinal");
        // Without the selection the new serial would be added to the refused one instead of
        // replacing it.
        d.edtSerialFinal->selectAll();
        KeyTyping::type(QStringLiteral("AB0100"));
        KeyTyping::press(Qt::Key_Return);
        // Enter has moved the focus to btnGenerar, and Space presses it.
        KeyTyping::press(Qt::Key_Space);
        EXPECT_FALSE(d.pnlGrupo->isVisible());
        EXPECT_TRUE(d.edtSerial->isEnabled());
        EXPECT_EQ(KeyTyping::focusName(), "edtSerial");
    });
    // The range carries from 99 to 100 and keeps its four digits.
    EXPECT_EQ(serials(), (QStringList{"AB0098", "AB0099", "AB0100"}));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("El serial final no se alcanza")));
}

TEST_F(SerialEntryWindowTest, SerializarGivesTheRowItsManifestAndARowWithoutSerialIsNotKept)
{
    showInvoiceLine([](TFmEntSerial& d) {
        KeyTyping::type(QStringLiteral("S1"));
        KeyTyping::press(Qt::Key_Return);
        d.btnSerializar->click();
        EXPECT_TRUE(d.dbeManifiesto->isVisible());
        EXPECT_FALSE(d.edtManifiesto->isVisible());
        EXPECT_EQ(KeyTyping::focusName(), "dbeManifiesto");
        KeyTyping::type(QStringLiteral("MAN-1"));
        // Posting writes the typed manifest to the row of S1, which is read back after the dialog
        // closes.
        d.navSeriales->btnClick(ui::DBNavigator::Post);
        EXPECT_FALSE(d.dbeManifiesto->isVisible()) << "posting hides the data-aware edit";
        EXPECT_TRUE(d.edtManifiesto->isVisible());

        d.btnNuevo->click();
        // The new row already has its item code, so it is not blank when posted; only the serial
        // is lacking.
        EXPECT_EQ(d.tblSerial->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("TV-32"));
        d.navSeriales->btnClick(ui::DBNavigator::Post);
        // Lets queued events run, so the editing state checked next is the settled one.
        QCoreApplication::processEvents();
        EXPECT_FALSE(d.tblSerial->isEditing());
    });
    EXPECT_EQ(row(QStringLiteral("SELECT MANIFIESTO FROM TBLSERIAL WHERE SERIAL = 'S1'")), "MAN-1");
    // Counts the whole table, so a row stored without an invoice number would show up too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLSERIAL")), 1) << "no row without a serial";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

} // namespace serial_entry_window_test
