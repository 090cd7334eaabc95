// A process typing an inventory invoice is killed (SIGKILL, as a power cut
// or a crash would end it) inside the confirmed save, once "Grabar Factura y
// generar asientos contables" was accepted. It leaves the invoice whole as
// its lines were saved, with nothing of the posting. Shown again in the next
// session the invoice is still being entered: the navigator's edit and post
// buttons ask the question and post it whole. The test program starts a copy
// of itself that runs the peer below on the test's company-year.
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Store.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/rules/SalesInvoice.h"
#include "support/KeyTyping.h"
#include "support/PeerTests.h"

#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QToolButton>
#include <cstdio>

namespace invoice_kill_test {

using namespace zav;
using namespace zav::test;
using Nav = zav::ui::DBNavigator;

const char* const kFolderVariable = "ZAV_INVOICE_PEER_FOLDER";
// The lines the peer types: item, quantity, price.
const struct
{
    const char* item;
    const char* quantity;
    const char* price;
} kLines[] = {{"a", "1", "300"}, {"a", "2", "300"}, {"g", "1", "1000"}, {"a", "1", "320"}, {"g", "1", "1100"}};

// The invoice window of the peer: it stops inside the confirmed save's unit
// of work, the posting written and not committed, to be killed there.
class PeerInvoice : public TfmFactInv
{
public:
    using TfmFactInv::TfmFactInv;

protected:
    void ConfirmedSaveWrites(const PostingContext& context) override
    {
        TfmFactInv::ConfirmedSaveWrites(context);
        std::printf("between\n");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
    }
};

class InvoiceKill : public InventoryInvoiceFixture
{
protected:
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 14 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new invoice of C1 typed with its lines, each saved by leaving its
    // row; the first one writes the invoice's own order.
    void typeInvoice(TfmFactInv* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte") << told();
        KeyTyping::type(QStringLiteral("fv"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
        dialogs.reply(1);
        for (const auto& l : kLines) {
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
            ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
            KeyTyping::type(QString::fromLatin1(l.item));
            goToColumn(form->dbgDetalle, QStringLiteral("BODEFAC"));
            if (form->tblDetalle->fieldByName(QStringLiteral("BODEFAC"))->asString().isEmpty())
                KeyTyping::type(QStringLiteral("01"));
            goToColumn(form->dbgDetalle, QStringLiteral("CANSFAC"));
            KeyTyping::type(QString::fromLatin1(l.quantity));
            goToColumn(form->dbgDetalle, QStringLiteral("VUVTFAC"));
            KeyTyping::type(QString::fromLatin1(l.price));
            goToColumn(form->dbgDetalle, QStringLiteral("NOTAS"));
            KeyTyping::press(Qt::Key_Return);
        }
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QString::number(std::size(kLines))) << told();
    }
};

// Run only as a child of the test below: types an invoice and is killed in
// its confirmed save.
TEST_F(InvoiceKill, DISABLED_PeerIsKilledInTheConfirmedSave)
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        GTEST_SKIP() << "only run by the kill test";
    for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
        c->disconnect();
        c->setConnectPath(folder);
    }
    RegisterForm<PeerInvoice>(QStringLiteral("TfmFactInv"));
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    typeInvoice(form);
    dialogs.clear();
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    FAIL() << "the confirmed save ended: " << told();
}

TEST_F(InvoiceKill, AnInvoiceKilledInItsSaveIsWholeAndItsSaveInTheNextSessionPostsIt)
{
    const QString stock = QStringLiteral("SELECT SUM(SALDOU), SUM(SALDOV) FROM TBLINVHB");
    const QString stockBefore = row(stock);
    QProcess peer;
    QString output;
    ASSERT_TRUE(StartPeerCopy(peer, QStringLiteral("InvoiceKill.DISABLED_PeerIsKilledInTheConfirmedSave"),
                              {{QLatin1String(kFolderVariable), ts.path()}}, QStringLiteral("between"), output))
        << output.toStdString();
    peer.kill();
    peer.waitForFinished();

    // The lines as they were saved, the invoice's own order with them, and
    // nothing of the posting: no voucher, journal, receivable or stock.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEFAC, PEDIPDC FROM TBLFACCB")), QStringLiteral("100001|100001"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLFACIT")), QString::number(std::size(kLines)));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = '100001'")),
              QString::number(std::size(kLines)));
    for (const char* table : {"TBLKONDC", "TBLKONTR", "TBLCLIFC"})
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table)), QStringLiteral("0"))
            << table;
    EXPECT_EQ(row(stock), stockBefore);
    if (ts.store()->dialect().engine() == data::Dialect::Engine::Sqlite)
        EXPECT_EQ(row(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));

    // The next session shows it still being entered: "^" then "✓" ask the
    // question and post it whole.
    TfmFactInv* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEFAC"))->asString(), QStringLiteral("100001"));
    dialogs.clear();
    QTest::mouseClick(form->DBNavigator1->button(Nav::Edit), Qt::LeftButton);
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    dialogs.reply(Ok);
    QTest::mouseClick(form->DBNavigator1->button(Nav::Post), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{kSaveInvoiceQuestion}) << told();
    EXPECT_TRUE(form->InvoicePosted()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE CBTEDCT = '100001'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFC WHERE NUDOMFC = '100001'")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU FROM TBLINVHB WHERE CDGOINV = 'A'")), QStringLiteral("6"));
}

} // namespace invoice_kill_test
