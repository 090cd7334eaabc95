// The returns to suppliers window on the receipts' company-year
// (GoodsReceiptFixture.h), with order 100012 of supplier P1 received in
// receipt E1-03-000001: 10 units of LOCAL worth 900 at 19 % VAT, 4 of them
// already returned. Typed from the keyboard: a return of 3 of the 6 left
// through "Detalle de la Devolución", and a return without order typed
// line by line, with the refusals on the way.
#include "purchasing/documents/TfmDevolProv.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBGrid.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/documents/TfmGenFact.h"
#include "purchasing/documents/TfmItemsXDoc.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace supplier_return_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class SupplierReturnWindowTest : public test::GoodsReceiptFixture
{
protected:
    SupplierReturnWindowTest()
    {
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "IFCCTO"},
               {{"240810", "IVA DESCONTABLE", 4, "D", "0", true, false},
                {"240815", "IVA DEVOLUCIONES", 4, "D", "0", true, false},
                {"530505", "FLETES", 4, "D", "0", false, false}});
        insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA", "DBCRIMP", "PORCIMP", "FIVAIMP", "ITEMIMP"},
               {{"01", "O", "FLETES", "530505", "D", 10.0, false, false}});
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP"}, {{"100012", "P1", QDate(2024, 3, 1), "P"}});
        insert("TBLOCPIT",
               {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "BODEGENT", "SALDOU", "SALDOV",
                "ISATOCP"},
               {{"100012", "P1", "LOCAL", "1", 10.0, 10.0, "01", 0.0, 0.0, "1"}});
        insert("TBLKONTR",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "DESCMVK", "BODEMVI", "CANEMVI",
                "CANDMVI", "VRDBMVK", "PIVAMVI", "NPEDMVI", "NUCJMVK", "ORITMVK"},
               {{"E1", "03", "000001", QDate(2024, 3, 5), "143501", "LOCAL", "TORNILLO", "01", 10.0, 4.0, 900.0, 19.0,
                 "100012", "1", "11"}});
        QFile file(yearFolder + QStringLiteral("/PARORDC.INI"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[IVA]\r\nCTA_IVA=240810\r\nCTA_DEV_IVA=240815\r\n");
    }

    TfmDevolProv* open()
    {
        return test::OpenFromMenu<TfmDevolProv>("TfmDevolProv", [this] { return told(); });
    }

    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 10 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }

    // Ctrl+Insert, the series digit, the date, the supplier, the concept,
    // and on to the lines.
    void startReturn(TfmDevolProv* form)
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
        KeyTyping::type(QStringLiteral("DEVOLUCION"));
    }
};

} // namespace

TEST_F(SupplierReturnWindowTest, AReturnFromAnOrderTypedThroughItsDetailIsSavedWithItsVatAndNote)
{
    TfmDevolProv* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Devoluciones a Proveedores"));
    EXPECT_EQ(form->grbTotales->findChild<QLabel*>(QStringLiteral("lblTotalEntrada"))->text(),
              QString::fromUtf8("Valor Devolución"));
    startReturn(form);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmItemsXDoc>(), [form] {
        TfmItemsXDoc* detail = form->FItemsXDoc;
        EXPECT_EQ(detail->windowTitle(), QString::fromUtf8("Detalle de la Devolución"));
        ASSERT_EQ(detail->stgDetalle->rowCount(), 1);
        EXPECT_EQ(detail->stgDetalle->item(0, TfmItemsXDoc::Returnable)->text(), QStringLiteral("6"));
        EXPECT_EQ(detail->stgDetalle->item(0, TfmItemsXDoc::Value)->text(), QStringLiteral("540"));
        // Nothing to return: "Aceptar" keeps the dialog.
        QTest::mouseClick(detail->bbtOk, Qt::LeftButton);
        EXPECT_TRUE(detail->isVisible());
        // 7 is more than the 6 left: refused at the key; letters never go in.
        KeyTyping::type(QStringLiteral("7"));
        EXPECT_EQ(detail->stgDetalle->item(0, TfmItemsXDoc::Quantity)->text(), QStringLiteral("0"));
        KeyTyping::type(QStringLiteral("a3"));
        EXPECT_EQ(detail->stgDetalle->item(0, TfmItemsXDoc::Quantity)->text(), QStringLiteral("3"));
        QTest::mouseClick(detail->bbtOk, Qt::LeftButton);
    });
    QTest::mouseClick(form->spbOrden, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // 3 units at 90 leave the stock as the month's exit at the 270 the
    // inventory account is credited with.
    EXPECT_EQ(row(QStringLiteral("SELECT CANSMVI, VRCRMVK, BODDMVI, NPEDMVI, NUCJMVK, ORITMVK, ENTRMVK FROM TBLKONTR "
                                 "WHERE CANSMVI > 0")),
              "3|270|01|100012|1|47|E103000001");
    EXPECT_EQ(row(QStringLiteral("SELECT CANDMVI FROM TBLKONTR WHERE ORITMVK = '11'")), "7");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, VRCRMVK, ORITMVK FROM TBLKONTR WHERE CDGOCTA = '240815'")),
              "240815|51.3|47");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV, MCRU03, MCRV03, MDBU03 FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")),
              "7|730|3|270|0");
    EXPECT_EQ(row(QStringLiteral("SELECT h.MCRV03 - k.MCR03 FROM TBLINVHI h, TBLKONHI k WHERE h.CDGOINV = 'LOCAL' AND "
                                 "k.CDGOCTA = h.CDGOCTA")),
              "0");
    EXPECT_EQ(row(QStringLiteral("SELECT ISATOCP, SALDOU, CADSOCP FROM TBLOCPIT")), "2|3|7");
    // The cost difference whole, its amount in the money format, on the
    // window and in "Observaciones" alike (longer than the header's short
    // note).
    const QString note = QStringLiteral("Diferencia en el item LOCAL por 30,00");
    EXPECT_EQ(row(QStringLiteral("SELECT NPEDMVI, NOTADCT FROM TBLKONDC")), "100012|" + note.toStdString());
    EXPECT_TRUE(form->lblNotaTexto->isVisible());
    EXPECT_EQ(form->lblNotaTexto->text(), note);
    EXPECT_EQ(form->dbmObservaciones->toPlainText(), note);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("Valor"))->asFloat(), -270);
    // The additional concepts show the VAT line, not the returned item.
    ASSERT_EQ(form->tblDescuento->recordCount(), 1);
    EXPECT_EQ(form->tblDescuento->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("240815"));

    // A purchase concept goes on the other side in a return: the freight
    // the receipt debits is credited, 10 % of the 270 returned.
    QApplication::setActiveWindow(form->window());
    QTest::mouseClick(form->dbgDescuento->viewport(), Qt::LeftButton);
    form->dbgDescuento->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDescuento->state(), data::DatasetState::Insert) << told();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::press(Qt::Key_F4);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT DESCMVK, VRDBMVK, VRCRMVK, ORITMVK FROM TBLKONTR WHERE CDGOCTA = '530505'")),
              "FLETES|0|27|47");
    if (form->tblDescuento->state() == data::DatasetState::Insert)
        form->tblDescuento->cancel();

    // "Contabilización": the VAT lines are not built again, and the
    // supplier's purchases go down by the 270 returned, once.
    ASSERT_TRUE(form->bbtFactProv->isVisible() && form->bbtFactProv->isEnabled());
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmGenFact>(), [this, form] {
        dialogs.reply(Yes); // closed with its balance still open
        QTest::mouseClick(form->FGenFact->tbtSalir, Qt::LeftButton);
    });
    QTest::mouseClick(form->bbtFactProv, Qt::LeftButton);
    EXPECT_FALSE(form->documentOpen());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CDGOCTA = '240815'")), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT STATDCT FROM TBLKONDC")), "C");
    EXPECT_EQ(row(QStringLiteral("SELECT CMPMMPR, CMP3MPR FROM TBLPRVCB")), "-270|-270");
    dialogs.clear();

    // The return deleted: everything it moved goes back, the units to the
    // receipt line they came from, the supplier's purchases.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 1) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CANDMVI FROM TBLKONTR WHERE ORITMVK = '11'")), "4");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")), "10|1000");
    EXPECT_EQ(row(QStringLiteral("SELECT ISATOCP, SALDOU, CADSOCP FROM TBLOCPIT")), "3|0|10");
    EXPECT_EQ(row(QStringLiteral("SELECT CMPMMPR, CMP3MPR FROM TBLPRVCB")), "0|0");
}

TEST_F(SupplierReturnWindowTest, AReturnWithoutOrderIsConfirmedThenTypedLineByLine)
{
    TfmDevolProv* form = open();
    ASSERT_NE(form, nullptr);
    startReturn(form);
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->DBEdit4, "the concept hands over to the order's number");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "the order's number hands over to the lines");

    // No: no line.
    dialogs.reply(No);
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Browse);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Generar devolución sin orden de Compra ?")));
    dialogs.clear();

    // Yes: the line is typed, the order search gone.
    dialogs.reply(Yes);
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_FALSE(form->spbOrden->isVisible());
    dialogs.clear();
    KeyTyping::type(QStringLiteral("LOCAL"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODDMVI"));
    KeyTyping::type(QStringLiteral("09"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Bodega No Existe")});
    dialogs.clear();
    // The warehouse from its look-up instead.
    goToColumn(form->dbgDetalle, QStringLiteral("BODDMVI"));
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->asString(), QStringLiteral("01")) << told();
    // A quantity of 0 is refused when the line is saved.
    goToColumn(form->dbgDetalle, QStringLiteral("CANSMVI"));
    KeyTyping::type(QStringLiteral("0"));
    goToColumn(form->dbgDetalle, QStringLiteral("Valor"));
    KeyTyping::type(QStringLiteral("200"));
    goToColumn(form->dbgDetalle, QStringLiteral("PIVAMVI"));
    KeyTyping::press(Qt::Key_Return); // the last column saves the line
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La Cantidad a Devolver debe ser mayor que cero")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'D1'")), 0);
    dialogs.clear();
    // The refused line stays to be mended, from its first column.
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    goToColumn(form->dbgDetalle, QStringLiteral("CANSMVI"));
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("2"));
    goToColumn(form->dbgDetalle, QStringLiteral("PIVAMVI"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK, VRDBMVK, ORITMVK, ENTRMVK FROM TBLKONTR "
                                 "WHERE CANSMVI > 0")),
              "143501|01|2|200|0|47|");
    // No VAT of its own, and the receipt line keeps what it had returned.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FNTEMVK = 'D1'")), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT CANDMVI FROM TBLKONTR WHERE ORITMVK = '11'")), "4");
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'LOCAL'")), "8|800");
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
}

} // namespace supplier_return_window_test
