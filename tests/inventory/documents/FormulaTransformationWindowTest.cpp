// The transformation by formula as its users meet it: P made of 2 A and
// 0.5 B with a cost of 10 per unit; the header typed by keys writes the
// whole document when it is saved; its item and quantity stay read-only
// afterwards; a document left unbalanced by a cost line that could not be
// saved keeps the window open until it is deleted.
#include "inventory/documents/TfmTransformaFmla.h"

#include "inventory/InventoryFixture.h"
#include "inventory/rules/ItemFormulas.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"

namespace formula_transformation_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class FormulaTransformationWindowTest : public test::InventoryFixture
{
protected:
    FormulaTransformationWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"17", "PRODUCCION", 17, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"17", 3, 41}, {"17", 13, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN"},
               {{"A", "HARINA", "D", false, "01", 2},
                {"B", "AZUCAR", "D", false, "01", 2},
                {"P", "PRODUCTO", "D", false, "01", 2}});
        QStringList stock{"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV", "VUCOSTO03"};
        QStringList byAccount{"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV", "VUCS03"};
        QList<QVariantList> warehouseRows{{"A", "01", 8.0, 40.0, 5.0}, {"B", "01", 10.0, 200.0, 20.0}};
        QList<QVariantList> accountRows{{"143501", "A", 8.0, 40.0, 5.0}, {"143501", "B", 10.0, 200.0, 20.0}};
        for (int m = 4; m <= 12; ++m) {
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            stock << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            byAccount << QStringLiteral("SANU") + mm << QStringLiteral("SANV") + mm;
            for (int i = 0; i < 2; ++i) {
                warehouseRows[i] << warehouseRows[i][2] << warehouseRows[i][3];
                accountRows[i] << accountRows[i][2] << accountRows[i][3];
            }
        }
        insert("TBLINVHB", stock, warehouseRows);
        insert("TBLINVHI", byAccount, accountRows);
        insert("TBLKONHI", {"CDGOCTA"}, {{"143501"}, {"613505"}, {"530535"}});
        insert("TBLINVFM", {"CDGOINV", "CDGFINV", "CANFMIN", "CDGOCTA", "DBCRMIN"},
               {{"P", "A", 2.0, "", ""}, {"P", "B", 0.5, "", ""}, {"P", "", 10.0, "613505", "C"}});
    }

    TfmTransformaFmla* open()
    {
        return test::OpenFromMenu<TfmTransformaFmla>("TfmTransformaFmla", [this] { return told(); });
    }

    // The header typed by keys and saved: the series digit, the date as
    // proposed, the item, the warehouse, the planned quantity and the
    // description.
    void typeHeader(TfmTransformaFmla* form, const char* item, const char* planned)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        KeyTyping::expectFocus(form->edtNumero, "a new document starts at its number");
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->edtArticulo, "the date hands over to the item");
        KeyTyping::type(QString::fromLatin1(item));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edbBodega, "then the warehouse");
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtCantidad, "then the planned quantity");
        EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("CANFMLA"))->asFloat(), 1);
        KeyTyping::type(QString::fromLatin1(planned));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "then the description");
        KeyTyping::type(QStringLiteral("PRODUCCION"));
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    }
    std::string lines()
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(QStringLiteral(
            "SELECT CDGOINT, CDGOCTA, CANSMVI, CANEMVI, VRDBMVK, VRCRMVK FROM TBLKONTR ORDER BY NRRGMVK"));
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < 6; ++i)
                columns << q.value(i).toString().trimmed();
            rows << columns.join(u'|');
        }
        return rows.join(u',').toStdString();
    }
};

TEST_F(FormulaTransformationWindowTest, SavingTheHeaderWritesTheWholeDocument)
{
    TfmTransformaFmla* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Transformación de Fórmulas"));
    typeHeader(form, "P", "4");
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(lines(), "A|143501|8|0|0|40,B|143501|2|0|0|40,|613505|0|0|0|40,P|143501|0|4|120|0") << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, CDGOINV, CANFMLA, SUDBDCT, SUCRDCT FROM TBLKONDC")),
              "100042|P|4|120|120");
    EXPECT_EQ(form->tblDetalle->recordCount(), 3) << "components and the credit line";
    EXPECT_EQ(form->tblEntran->recordCount(), 1) << "the produced line";

    // Lines here come from the formula only: leaving the description by a
    // click starts none, and Ctrl+C in a grid only moves to the other one.
    QTest::mouseClick(form->edtConcepto, Qt::LeftButton);
    QTest::mouseClick(form->dbgDetalle->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(form->dbgEntran->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == form->dbgEntran);
    EXPECT_FALSE(form->tblEntran->isEditing()) << told();
    EXPECT_EQ(form->tblDetalle->recordCount(), 3);
    EXPECT_EQ(form->tblEntran->recordCount(), 1);

    // Afterwards the item, the quantity and the warehouse stay as they are.
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();
    EXPECT_TRUE(form->edtArticulo->isControlReadOnly());
    EXPECT_TRUE(form->edtCantidad->isControlReadOnly());
    EXPECT_TRUE(form->edbBodega->isControlReadOnly());
    form->tblMaestro->cancel();

    // A second document needing 10 units of A against none left is refused
    // before it takes a number.
    dialogs.clear();
    typeHeader(form, "P", "5");
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No hay existencias Suficientes de HARINA (A) en esta bodega")))
        << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    form->tblMaestro->cancel();
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '17' AND MES = 3")), "42");
    form->closeForm();
    QApplication::processEvents();
    EXPECT_TRUE(form->isHidden() || !MdiChildWindows().contains(form));
}

TEST_F(FormulaTransformationWindowTest, AnUnbalancedDocumentKeepsTheWindowOpenUntilDeleted)
{
    // C is costed at its group's account, which demands a third party, and
    // there is none to choose: its line cannot be saved, after A's was.
    insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
           {{"143599", "INVENTARIO SAL", 4, "D", "3", true}});
    insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"09", "SALES", "143599"}});
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN"},
           {{"C", "SAL", "D", true, "09", 2}, {"Q", "PAN", "D", false, "01", 2}});
    insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU04", "SALDOU"}, {{"C", "01", 5.0, 5.0}});
    insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU04", "SANV04", "SALDOU", "SALDOV", "VUCS03"},
           {{"143599", "C", 5.0, 10.0, 5.0, 10.0, 2.0}});
    insert("TBLINVFM", {"CDGOINV", "CDGFINV", "CANFMIN"}, {{"Q", "A", 1.0}, {"Q", "C", 1.0}});
    TfmTransformaFmla* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, "Q", "1");
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("La Cuenta 143599 Requiere Código de Tercero"))) << told();
    EXPECT_TRUE(dialogs.shown(kLineInsertFailure)) << told();
    EXPECT_EQ(lines(), "A|143501|1|0|0|5") << "the generation stopped at C";
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC ")), "0|5");

    dialogs.clear();
    form->closeForm();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.shown(kUnequalTotalsMessage)) << told();
    EXPECT_TRUE(MdiChildWindows().contains(form));

    // Deleted, every line is reversed and the number given back.
    dialogs.reply(Yes);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'A'")), "8|40");
}

} // namespace

} // namespace formula_transformation_window_test
