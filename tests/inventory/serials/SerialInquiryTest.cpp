// The serials inquiry: the unit's item, customer and supplier by name, its
// status set by hand through the radio group, and one inquiry at a time.
#include "inventory/InventoryFixture.h"
#include "inventory/serials/TFmConsSerial.h"

#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace serial_inquiry_test {

using namespace zav;
using zav::test::KeyTyping;

// Opens the serials inquiry on two units and checks what the window shows as the current row
// changes, then what a status change leaves in TBLSERIAL. The fixture's constructor fills the
// tables before the window opens, since the names come from tables other than the serials one. The
// second test relies on Open handing back the window that is already there.
class SerialInquiryTest : public test::InventoryFixture
{
protected:
    SerialInquiryTest()
    {
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN"}, {{"TV-32", "TELEVISOR 32", "D"}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C-1", "CLIENTE UNO"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P-9", "PROVEEDOR NUEVE"}});
        // Links S2 to its supplier: the unit holds only its purchase document, EA 04 200001, and
        // this row gives P-9 for it.
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "CLPRDCT"}, {{"EA", "04", "200001", "P-9"}});
        // S2 is inserted before S1, so finding S1 first shows that the window sorts by serial.
        insert("TBLSERIAL", {"CDGOINV", "SERIAL", "CAC", "CLIENTE", "FNTECOM", "PREFCOM", "CBTECOM"},
               {{"TV-32", "S2", "F", "C-1", "EA", "04", "200001"}, {"TV-32", "S1", "P", "", "", "", ""}});
    }
};

TEST_F(SerialInquiryTest, TheStatusGroupEditsTheStatusAndNamesFollowTheRow)
{
    auto* form = qobject_cast<TFmConsSerial*>(TFmConsSerial::Open());
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Consulta Seriales"));
    form->tblMaestro->first();
    EXPECT_EQ(form->edtSerial->text(), QStringLiteral("S1")) << "by serial";
    // Buttons go by position: status P of S1 is button 3, and F of S2 is button 0.
    EXPECT_TRUE(form->rbEstados.at(3)->isChecked());
    EXPECT_FALSE(form->rgEstado->isEnabled()) << "the status changes only in edit";
    form->tblMaestro->next();
    EXPECT_TRUE(form->rbEstados.at(0)->isChecked());
    EXPECT_EQ(form->lblArticulo->text(), QStringLiteral("TELEVISOR 32"));
    EXPECT_EQ(form->lblCliente->text(), QStringLiteral("CLIENTE UNO"));
    EXPECT_EQ(form->lblProveedor->text(), QStringLiteral("PROVEEDOR NUEVE"));

    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(form->rgEstado->isEnabled());
    form->rbEstados.at(1)->setFocus();
    // Space checks the focused button as a user would, and Ctrl+G then saves the row.
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    // Button 1 stands for D; reading the table shows the change was stored and not just displayed.
    EXPECT_EQ(row(QStringLiteral("SELECT CAC FROM TBLSERIAL WHERE SERIAL = 'S2'")), "D");
    EXPECT_TRUE(form->rbEstados.at(1)->isChecked());
}

TEST_F(SerialInquiryTest, ASecondInquiryBringsTheOpenOneForward)
{
    QWidget* first = TFmConsSerial::Open();
    ASSERT_NE(first, nullptr) << told();
    QWidget* second = TFmConsSerial::Open();
    EXPECT_EQ(second, first);
    // Guards against a second child window being created behind the returned pointer.
    EXPECT_EQ(MdiChildWindows().size(), 1);
}

} // namespace serial_inquiry_test
