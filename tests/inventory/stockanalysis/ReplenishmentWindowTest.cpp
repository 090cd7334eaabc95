// The replenishment analysis window as its users meet it: an item found by
// its code typed in the edit, its quantity to order, its supplier picked with
// F4 in the supplier column and an unknown one typed there refused, the
// columns of pending orders showing their tabs, the purchases and sales read
// when their tab is shown, and the reorder report brought forward when it is
// already open.
#include "inventory/stockanalysis/TfmAnalisInvRep.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "inventory/stockanalysis/TrptArtPtoReordern.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace replenishment_window_test {

using namespace zav;
using zav::test::KeyTyping;

class ReplenishmentWindowTest : public test::InventoryFixture
{
protected:
    ReplenishmentWindowTest()
    {
        gParams.ValueDecimals = 2;
        insert("TBLINVCB",
               {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "QMINMIN", "UXEPMIN", "FEAPMIN", "PROVMIN", "PLUPMIN"},
               {{"G1", "HERRAMIENTAS", "G", "", 0, 0, QVariant(), "", ""},
                {"D1", "ALICATE", "D", "G1", 5, 12, QDate(2020, 1, 1), "P1", "7701"},
                {"D2", "BROCA", "D", "G1", 10, 0, QDate(2020, 1, 1), "", "7702"}});
        insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU04", "UNDVEN03", "ORDEN03", "PEDIDO03"},
               {{"D2", "01", -6, 3, 2, 1}, {"D2", "02", 2, 0, 0, 0}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}, {"P2", "PROVEEDOR DOS"}});
        insert("TBLKONTR", {"CDGOCTA", "CDGOINT", "FECHMVK", "ORITMVK", "VRDBMVK", "VRCRMVK", "CANEMVI", "CANSMVI"},
               {{"143501", "D2", QDate(2024, 3, 5), "11", 40.0, 0.0, 10.0, 0.0},
                {"143501", "D2", QDate(2024, 3, 5), "11", 20.0, 0.0, 5.0, 0.0},
                {"143501", "D2", QDate(2024, 3, 9), "46", 0.0, 12.0, 0.0, 3.0},
                {"143501", "D1", QDate(2024, 3, 9), "46", 0.0, 99.0, 0.0, 9.0}});
    }
    TfmAnalisInvRep* open()
    {
        return test::OpenFromMenu<TfmAnalisInvRep>("TfmAnalisInvRep", [this] { return told(); });
    }
    static void answerLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
    }
    // Moves the grid's cursor to the column of field by arrow keys.
    static void toColumn(TfmAnalisInvRep* form, const QString& field)
    {
        for (int i = 0; i < 30 && form->dbgArticulos->column(form->dbgArticulos->selectedIndex()).fieldName != field;
             ++i)
            KeyTyping::press(i < 25 ? Qt::Key_Right : Qt::Key_Left);
        ASSERT_EQ(form->dbgArticulos->column(form->dbgArticulos->selectedIndex()).fieldName, field);
    }
    std::string supplierOf(const char* item)
    {
        return row(QStringLiteral("SELECT PROVMIN FROM TBLINVCB WHERE CDGOINV = ?"), {QString::fromLatin1(item)});
    }
};

TEST_F(ReplenishmentWindowTest, SupplierTypedByKeysAndTheOrderColumnsShowTheirTabs)
{
    TfmAnalisInvRep* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Análisis Inventario Reposición"));
    EXPECT_EQ(KeyTyping::focusName(), "edtArticulo");

    // An unknown code: told, and the keyboard stays in the edit.
    KeyTyping::type(QStringLiteral("zz"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Artículo no existe"))) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtArticulo");
    dialogs.clear();

    // By its bar code, then Enter walks on to the grid on its row.
    form->edtArticulo->clear();
    KeyTyping::type(QStringLiteral("7702"));
    KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(form->edtArticulo->text(), QStringLiteral("D2")) << told();
    form->edtArticulo->setFocus();
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dbgArticulos") << told();
    ASSERT_EQ(form->tblArticulos->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("D2"));
    // Short by 4 in its warehouses, counted as none: 10 - (0 + 2 - 1).
    EXPECT_DOUBLE_EQ(form->tblArticulos->fieldByName(QStringLiteral("CantExist"))->asFloat(), 0);
    EXPECT_DOUBLE_EQ(form->tblArticulos->fieldByName(QStringLiteral("CantOrd"))->asFloat(), 9);
    EXPECT_DOUBLE_EQ(form->tblArticulos->fieldByName(QStringLiteral("ConsPrMes"))->asFloat(), 0.75);
    EXPECT_TRUE(form->tblArticulos->fieldByName(QStringLiteral("UndxEmp"))->isNull());

    // The buttons of the pending-order columns show their tabs.
    toColumn(form, QStringLiteral("Variable1"));
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->pgcAnalisis->currentWidget(), form->tbsPedidos);
    form->pgcAnalisis->setCurrentWidget(form->tbsDatos);
    form->dbgArticulos->setFocus();
    toColumn(form, QStringLiteral("Variable2"));
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->pgcAnalisis->currentWidget(), form->tbsOrdenes);
    form->pgcAnalisis->setCurrentWidget(form->tbsDatos);
    form->dbgArticulos->setFocus();

    // F4 in the supplier column picks one and writes it.
    toColumn(form, QStringLiteral("PROVMIN"));
    answerLookup(QStringLiteral("P2"));
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(supplierOf("D2"), "P2") << told();
    EXPECT_FALSE(form->tblArticulos->isEditing());

    // A supplier typed there must exist.
    // The keyboard comes back to the grid once the lookup has closed.
    EXPECT_TRUE(QTest::qWaitFor([] { return KeyTyping::focusName() == "dbgArticulos"; }, 2000));
    KeyTyping::type(QStringLiteral("X9"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("PROVEEDOR No Existe"))) << told();
    if (form->tblArticulos->isEditing())
        form->tblArticulos->cancel();
    EXPECT_EQ(supplierOf("D2"), "P2");
}

TEST_F(ReplenishmentWindowTest, PurchasesAndSalesAreReadWhenTheirTabIsShown)
{
    TfmAnalisInvRep* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblArticulos->locate(QStringLiteral("CDGOINV"), QStringLiteral("D2")));
    EXPECT_FALSE(form->qryCompras->active());
    form->pgcAnalisis->setCurrentWidget(form->tbsCompras);
    ASSERT_TRUE(form->qryCompras->active()) << told();
    // The two receipts of one day are one line.
    EXPECT_EQ(form->qryCompras->recordCount(), 1);
    EXPECT_DOUBLE_EQ(form->qryCompras->fieldByName(QStringLiteral("ValorDB"))->asFloat(), 60);
    EXPECT_DOUBLE_EQ(form->qryCompras->fieldByName(QStringLiteral("Entrada"))->asFloat(), 15);
    EXPECT_EQ(form->qryCompras->fieldByName(QStringLiteral("MES"))->asInteger(), 3);
    EXPECT_EQ(form->qryFacturas->recordCount(), 1);
    EXPECT_DOUBLE_EQ(form->qryFacturas->fieldByName(QStringLiteral("Salidas"))->asFloat(), 3);

    // Shown again for another item, they are read again.
    form->pgcAnalisis->setCurrentWidget(form->tbsDatos);
    ASSERT_TRUE(form->tblArticulos->locate(QStringLiteral("CDGOINV"), QStringLiteral("D1")));
    form->pgcAnalisis->setCurrentWidget(form->tbsCompras);
    EXPECT_EQ(form->qryCompras->recordCount(), 0);
    EXPECT_DOUBLE_EQ(form->qryFacturas->fieldByName(QStringLiteral("ValorCR"))->asFloat(), 99);
}

TEST_F(ReplenishmentWindowTest, AnOpenReorderPreviewIsBroughtForward)
{
    TfmAnalisInvRep* form = open();
    ASSERT_NE(form, nullptr);
    form->btnImprimir->click();
    ASSERT_NE(previewTitled(TrptArtPtoReordern::Title()), nullptr) << told();
    const auto previews = TfrmPreview::openPreviews().size();
    form->btnImprimir->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), previews);
}

} // namespace replenishment_window_test
