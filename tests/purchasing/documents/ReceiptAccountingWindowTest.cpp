// A receipt against a purchase order and its accounting, typed from the
// keyboard, on the receipts' company-year (GoodsReceiptFixture.h) with
// order 100012 of supplier P1 (10 units of LOCAL pending at 250, 10 %
// discount, 19 % VAT), the supplier on payables account 220505, VAT on
// 240810 and the cash account 110505: the order chosen and received through
// "Detalle de la Entrada", "Contabilización" closed on a balanced voucher,
// the payables account's document look-up, and the refusals of concept lines.
#include "purchasing/documents/TfmEntradaOrdc.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/documents/TfmGenFact.h"
#include "purchasing/documents/TfmItemsOrden.h"
#include "support/WriteRefusal.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace receipt_accounting_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class ReceiptAccountingWindowTest : public test::GoodsReceiptFixture
{
protected:
    ReceiptAccountingWindowTest()
    {
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "IFCCTO"},
               {{"110505", "CAJA GENERAL", 4, "D", "0", false, false},
                {"220505", "PROVEEDORES NACIONALES", 4, "D", "2", true, false},
                {"240810", "IVA DESCONTABLE", 4, "D", "0", true, false},
                {"530505", "FLETES", 4, "D", "0", false, true}});
        dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLPRVCB SET CDGOCTA = '220505'"));
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP", "VLR_TASA"},
               {{"100012", "P1", QDate(2024, 3, 1), "P", 0.0}});
        insert("TBLOCPIT",
               {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP", "PIVAOCP",
                "BODEGENT", "SANU04", "SALDOU", "SALDOV"},
               {{"100012", "P1", "LOCAL", "1", 10.0, 0.0, 250.0, 10.0, 19.0, "01", 10.0, 10.0, 2500.0}});
        insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA", "DBCRIMP", "PORCIMP", "FIVAIMP", "ITEMIMP"},
               {{"01", "O", "FLETES", "530505", "C", 10.0, false, false}});
        QFile file(yearFolder + QStringLiteral("/PARORDC.INI"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[IVA]\r\nCTA_IVA=240810\r\n");
    }

    TfmEntradaOrdc* open()
    {
        return test::OpenFromMenu<TfmEntradaOrdc>("TfmEntradaOrdc", [this] { return told(); });
    }

    // Ctrl+Insert, the series digit, the date, the supplier, the concept.
    void startReceipt(TfmEntradaOrdc* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->DBEdit2, "the date hands over to the supplier");
        KeyTyping::type(QStringLiteral("p1"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "the supplier hands over to the concept");
        KeyTyping::type(QStringLiteral("COMPRA"));
    }

    // The order chosen in the search and 4 of its 10 units received.
    void receiveFourUnits(TfmEntradaOrdc* form)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsOrden>(), [form] {
            TfmItemsOrden* lines = form->FItemsOrden;
            EXPECT_EQ(lines->stgDetalle->item(0, ReceiptOrderLines::Received)->text(), QStringLiteral("10"));
            // 12 where 10 are pending: the second digit is refused; then 4.
            KeyTyping::type(QStringLiteral("12"));
            EXPECT_EQ(lines->stgDetalle->item(0, ReceiptOrderLines::Received)->text(), QStringLiteral("1"));
            KeyTyping::press(Qt::Key_Backspace);
            KeyTyping::type(QStringLiteral("4"));
            EXPECT_EQ(lines->stgDetalle->item(0, ReceiptOrderLines::Total)->text(), QStringLiteral("1000"));
            QTest::mouseClick(lines->bbtOk, Qt::LeftButton);
        });
        QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    }
};

} // namespace

TEST_F(ReceiptAccountingWindowTest, AnOrderReceivedAndAccountedToABalancedVoucher)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceipt(form);
    receiveFourUnits(form);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // 4 units at 250 less 10 %: a line of 900 from the order's line, whose
    // balances follow; no line can be added by hand any more.
    EXPECT_EQ(row(QStringLiteral("SELECT CANEMVI, VRDBMVK, PIVAMVI, NPEDMVI, NUCJMVK FROM TBLKONTR WHERE "
                                 "CANEMVI > 0")),
              "4|900|19|100012|1");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, CADSOCP, MCRU03 FROM TBLOCPIT")), "6|4|4");
    EXPECT_EQ(row(QStringLiteral("SELECT NPEDMVI FROM TBLKONDC")), "100012");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), 1) << "no order of its own";
    EXPECT_THROW(form->tblDetalle->insert(), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("no puede adicionar más items al documento")});
    dialogs.clear();

    // "Contabilización": VAT 171 on 240810; then the dialog. Closing with a
    // balance asks (No stays); a cash credit of the balance closes it
    // without a question.
    ASSERT_TRUE(form->bbtFactProv->isVisible() && form->bbtFactProv->isEnabled());
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmGenFact>(), [this, form] {
        TfmGenFact* dialog = form->FGenFact;
        EXPECT_EQ(dialog->lblSaldo->text(), QStringLiteral("-1.271,00"));
        dialogs.reply(No);
        QTest::mouseClick(dialog->tbtSalir, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El documeto está descuadrado, está seguro que desea salir? ")));
        dialogs.clear();
        // A new line is the supplier's payable: its detail is a document
        // picked from the look-up, not typed.
        dialog->dbgDetalle->setFocus();
        KeyTyping::press(Qt::Key_Insert);
        EXPECT_EQ(form->tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("220505"));
        EXPECT_TRUE(dialog->dbgDetalle->column(1).readOnly);
        // The cash account instead: an ordinary detail, the balance credited.
        KeyTyping::type(QStringLiteral("110505"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_FALSE(dialog->dbgDetalle->column(1).readOnly);
        KeyTyping::type(QStringLiteral("PAGO CONTADO"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1271"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialog->lblSaldo->text(), QStringLiteral("0,00")) << told();
        QTest::mouseClick(dialog->tbtSalir, Qt::LeftButton);
    });
    QTest::mouseClick(form->bbtFactProv, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_FALSE(form->documentOpen());
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRDBMVK, NITBMVK FROM TBLKONTR WHERE CDGOCTA = '240810'")),
              "240810|171|800111222");
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR")), "0");
    EXPECT_EQ(row(QStringLiteral("SELECT STATDCT, SUDBDCT, SUCRDCT FROM TBLKONDC")), "C|1271|1271");
    EXPECT_EQ(row(QStringLiteral("SELECT CMPMMPR, NFAMMPR FROM TBLPRVCB")), "1100|1");
    EXPECT_EQ(row(QStringLiteral("SELECT VLR_BRUTO, VLR_IVA, MONEOCP FROM TBLOCPCB")), "1100|171|P");

    // The finished receipt deleted: the supplier's statistics go back.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(row(QStringLiteral("SELECT CMPMMPR, NFAMMPR FROM TBLPRVCB")), "0|0") << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, CADSOCP FROM TBLOCPIT")), "10|0");
}

// "Aceptar" receives every pending line of the order or none: the third
// line cannot be written, and neither the first two nor anything they post
// stays; with the table writable again the same acceptance takes all three.
TEST_F(ReceiptAccountingWindowTest, TheOrdersLinesAreReceivedAllOrNone)
{
    insert("TBLOCPIT",
           {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP", "PIVAOCP",
            "BODEGENT", "SANU04", "SALDOU", "SALDOV"},
           {{"100012", "P1", "LOCAL", "2", 3.0, 0.0, 100.0, 0.0, 19.0, "01", 3.0, 3.0, 300.0},
            {"100012", "P1", "LOCAL", "3", 2.0, 0.0, 80.0, 0.0, 19.0, "01", 2.0, 2.0, 160.0}});
    const QString ledger = QStringLiteral("SELECT COUNT(*) FROM TBLKONHI WHERE MDB03 <> 0");
    const QString orderLines = QStringLiteral("SELECT SEQUOCP, SALDOU, CADSOCP FROM TBLOCPIT ORDER BY SEQUOCP");
    const QString stock = QStringLiteral("SELECT MDBU03, SALDOU FROM TBLINVHB WHERE CDGOINV = 'LOCAL'");
    auto rows = [this](const QString& sql) { return test::RowsText(*dm.AdsLocal()->store(), sql); };
    const QString ordered = rows(orderLines);
    const std::string stocked = row(stock);
    test::RefuseWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_third"), QStringLiteral("INSERT"),
                       QStringLiteral("ZAV_T_TBLKONTR"), QStringLiteral("NEW.NUCJMVK = '3'"));
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceipt(form);
    auto accept = [form] {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsOrden>(), [form] {
            EXPECT_EQ(form->FItemsOrden->stgDetalle->rowCount(), 3) << "the three pending lines";
            QTest::mouseClick(form->FItemsOrden->bbtOk, Qt::LeftButton);
        });
        QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    };
    accept();
    ASSERT_EQ(dialogs.texts().size(), 1) << told();
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Error insertando detalle de la entrada\n")))
        << told();
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("disco lleno"))) << told();
    dialogs.clear();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    EXPECT_EQ(count(ledger), 0);
    EXPECT_EQ(rows(orderLines), ordered);
    EXPECT_EQ(row(stock), stocked);
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT FROM TBLKONDC")), "0");
    EXPECT_EQ(form->tblDetalle->recordCount(), 0);

    // Lines can still come: with the header in edit again the order is
    // chosen and accepted once more.
    test::AllowWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_third"), QStringLiteral("ZAV_T_TBLKONTR"));
    form->tblMaestro->edit();
    accept();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CANEMVI > 0")), 3);
    EXPECT_EQ(rows(orderLines), QStringLiteral("1|0|10,2|0|3,3|0|2"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT FROM TBLKONDC")), "3460") << "2,250 + 300 + 160 and 50 of tax a unit";
    EXPECT_EQ(form->tblDetalle->recordCount(), 3);
}

// "Contabilización" typed by keys: a refused account is not taken (the line
// keeps the supplier's), the account and the detail show where they are
// looked up, and a line typed to its last column is saved with the keyboard
// still in the grid.
TEST_F(ReceiptAccountingWindowTest, TheAccountingDialogTakesNoRefusedAccountAndShowsItsLookUps)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceipt(form);
    receiveFourUnits(form);
    dialogs.clear();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmGenFact>(), [this, form] {
        TfmGenFact* dialog = form->FGenFact;
        ui::DBGrid* grid = dialog->dbgDetalle;
        grid->setFocus();
        KeyTyping::press(Qt::Key_Insert);
        data::Field* account = form->tblDescuento->fieldByName(QStringLiteral("CDGOCTA"));
        EXPECT_EQ(account->asString(), QStringLiteral("220505"));
        EXPECT_TRUE(grid->cellButtonShown(0)) << "the account is looked up";
        // An inventory account is refused and not taken.
        KeyTyping::type(QStringLiteral("143501"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No Puede Afectar una Cuenta de Inventarios")});
        EXPECT_EQ(account->asString(), QStringLiteral("220505"));
        dialogs.clear();
        // The supplier's account typed over it: its detail is the open
        // document picked, and the cell shows its look-up.
        KeyTyping::type(QStringLiteral("220505"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        ASSERT_EQ(grid->selectedIndex(), 1);
        EXPECT_TRUE(grid->column(1).readOnly);
        EXPECT_TRUE(grid->cellButtonShown(1)) << "the payable's detail is looked up";
        // The cash account instead, typed to its last column: the line is
        // saved and the keyboard stays in the grid.
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_EQ(form->tblDescuento->state(), data::DatasetState::Browse) << told();
        KeyTyping::press(Qt::Key_Insert);
        KeyTyping::type(QStringLiteral("110505"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("PAGO CONTADO"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("1271"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        EXPECT_EQ(form->tblDescuento->state(), data::DatasetState::Browse);
        KeyTyping::expectFocus(grid, QStringLiteral("after the line's last column"));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->lblSaldo->text(), QStringLiteral("0,00"));
        QTest::mouseClick(dialog->tbtSalir, Qt::LeftButton);
    });
    QTest::mouseClick(form->bbtFactProv, Qt::LeftButton);
    EXPECT_FALSE(form->documentOpen()) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '143501' AND CDGOINT = ''")), 0);
}

TEST_F(ReceiptAccountingWindowTest, ConceptLinesRefusedBeforeTheFirstLineAndWithoutTheCodesTheirAccountNeeds)
{
    TfmEntradaOrdc* form = open();
    ASSERT_NE(form, nullptr);
    startReceipt(form);
    form->dbgDescuento->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(form->tblDescuento->state(), data::DatasetState::Browse);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("Debe ingresar los datos de la entrada antes que los conceptos adicionales")});
    dialogs.clear();

    receiveFourUnits(form);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CANEMVI > 0")), 1) << told();
    // The freight concept (10 % credit on 1,100) on an account that takes a
    // cost centre, with no cost centre to choose from: refused. The user
    // clicks into the concepts once the dialogs are gone.
    QApplication::setActiveWindow(form->window());
    QTest::mouseClick(form->dbgDescuento->viewport(), Qt::LeftButton);
    form->dbgDescuento->setFocus();
    KeyTyping::expectFocus(form->dbgDescuento, "the click gives the concepts the keyboard");
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDescuento->state(), data::DatasetState::Insert) << told();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->tblDescuento->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), 110);
    EXPECT_EQ(form->tblDescuento->fieldByName(QStringLiteral("DESCMVK"))->asString(), QStringLiteral("PROVEEDOR UNO"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La Cuenta 530505 Requiere Código de Centro de Costo")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '530505'")), 0);
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
}

} // namespace receipt_accounting_window_test
