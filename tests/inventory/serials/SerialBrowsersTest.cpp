// The windows documents are serialised from: every invoice, the goods
// receipts of the period (none without a receipt source), each opening its
// lines in its own mode, and the inquiry from either.
#include "inventory/serials/SerialBrowsers.h"
#include "inventory/InventoryFixture.h"
#include "inventory/serials/TFmConsSerial.h"
#include "inventory/serials/TFmEntSerial.h"
#include "inventory/serials/TFmItems.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace serial_browsers_test {

using namespace zav;
using zav::test::KeyTyping;

// The fixture seeds vouchers and invoices that differ in source, month and year, so the record
// counts show which filters each window applies. Both tests open a window through the menu helper,
// queue the steps for the modal lines dialog, then click the button that opens it. The lines
// dialog is shared, so the queued steps reach it through its accessor and the destructor releases
// it.
class SerialBrowsersTest : public test::InventoryFixture
{
protected:
    SerialBrowsersTest()
    {
        // Only the first voucher should be listed: 000009 is dated in February, and 000011 falls
        // in March but comes from source CE, which is later given class 3 rather than 11.
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "CLPRDCT"},
               {{"EA", "03", "000010", QDate(2024, 3, 2), "P-9"},
                {"EA", "02", "000009", QDate(2024, 2, 28), "P-9"},
                {"CE", "03", "000011", QDate(2024, 3, 3), "P-9"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P-9", "PROVEEDOR NUEVE"}});
        // The invoices are a year apart and the later one is inserted first, so the test can tell
        // a full, ordered list from one limited to the period or left in insertion order.
        insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "FECHFAC"},
               {{"FV", "00", "100002", "C-1", QDate(2024, 3, 21)}, {"FV", "00", "100001", "C-1", QDate(2023, 3, 20)}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C-1", "CLIENTE UNO"}});
    }
    ~SerialBrowsersTest() override
    {
        ReleaseItemsDialog();
        ReleaseEntSerialDialog();
    }
    template <class T> T* open(const char* className)
    {
        // The messages are passed as a callable, so they are read when the helper asks for them
        // and not before the window is opened.
        return test::OpenFromMenu<T>(className, [this] { return told(); });
    }
};

TEST_F(SerialBrowsersTest, TheReceiptsOfThePeriodNeedAReceiptSource)
{
    auto* form = open<TFmSerialComp>("TFmSerialComp");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Entrada de Seriales Entrada de Artículos"));
    EXPECT_EQ(form->qryDocumentos->recordCount(), 0) << "no source of class 11, no voucher";
    ASSERT_TRUE(form->closeForm());
    // Qt carries out a deferred delete only when control returns to the event loop, which the test
    // body does not do here; without this flush the closed window could still be listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(MdiChildWindows().isEmpty()) << "freed when closed";

    insert("TBLPARFT", {"CDGOFTE", "CLASFTE"}, {{"EA", 11}, {"CE", 3}});
    form = open<TFmSerialComp>("TFmSerialComp");
    ASSERT_NE(form, nullptr);
    // An assertion that stops the test, since the checks below read the current record.
    ASSERT_EQ(form->qryDocumentos->recordCount(), 1) << "the receipts of the period only";
    // The name comes from the supplier table through code P-9, not from the voucher itself.
    EXPECT_EQ(form->qryDocumentos->fieldByName(QStringLiteral("NOMBPRV"))->asString().trimmed(),
              QStringLiteral("PROVEEDOR NUEVE"));
    // Must be queued before the click on btnItems, which blocks until this step presses btnSalir.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmItems>(), [] {
        TFmItems& items = ItemsDialog();
        EXPECT_TRUE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsCompras)));
        EXPECT_EQ(items.lblComprobante->text(), QStringLiteral("EA-03-000010"));
        items.btnSalir->click();
    });
    form->btnItems->click();
}

TEST_F(SerialBrowsersTest, EveryInvoiceIsListedAndOpensItsLinesAndTheInquiry)
{
    auto* form = open<TFmSerial>("TFmSerial");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->qryDocumentos->recordCount(), 2);
    // 100001 was inserted second but must be the current record on opening.
    EXPECT_EQ(form->qryDocumentos->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("100001"));
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmItems>(), [] {
        TFmItems& items = ItemsDialog();
        EXPECT_TRUE(items.pgcItems->isTabVisible(items.pgcItems->indexOf(items.tbsFacturas)));
        EXPECT_EQ(items.lblCliente->text(), QStringLiteral("C-1"));
        items.btnSalir->click();
    });
    form->btnItems->click();
    form->btnBuscar->click();
    int inquiries = 0;
    // The invoice window is still open among the child windows, so the inquiry is counted by its
    // type and not by the length of the list.
    for (QWidget* w : MdiChildWindows())
        inquiries += qobject_cast<TFmConsSerial*>(w) ? 1 : 0;
    EXPECT_EQ(inquiries, 1) << told();
}

} // namespace serial_browsers_test
