// The formula window as its users meet it: the items only browsed, a
// formula typed by keys (a component by its scan code, a quantity of 0.125,
// the same component refused a second time, a quantity changed in place, a
// cost row with a lower-case side), and the formulas report of the item,
// brought forward when asked for again.
#include "inventory/items/TfmActualizaFmla.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "inventory/items/TrptImpFormulados.h"
#include "inventory/rules/ItemFormulas.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QToolButton>

namespace formula_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class FormulaWindowTest : public test::InventoryFixture
{
protected:
    FormulaWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "PLUPMIN", "NIVEMIN"},
               {{"A", "HARINA", "D", "770001", 2},
                {"B", "AZUCAR", "D", "", 2},
                {"GRUPO", "GRUPO", "G", "", 1},
                {"P", "PRODUCTO", "D", "", 2}});
    }
    TfmActualizaFmla* open()
    {
        return test::OpenFromMenu<TfmActualizaFmla>("TfmActualizaFmla", [this] { return told(); });
    }
    // Enter until the grid is on the column of the field.
    static void enterTo(ui::DBGrid* grid, const char* field)
    {
        for (int i = 0; i < 4 && grid->column(grid->selectedIndex()).fieldName != QLatin1String(field); ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(grid->column(grid->selectedIndex()).fieldName, QLatin1String(field));
    }
    // Enter until the row is saved or refused (a message was told).
    void enterUntilSaved(data::Dataset& rows)
    {
        const int told = int(dialogs.requests().size());
        for (int i = 0; i < 4 && rows.isEditing() && int(dialogs.requests().size()) == told; ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    std::string formula()
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT CDGFINV, CDGOCTA, CANFMIN, DBCRMIN, USERMIN FROM TBLINVFM WHERE CDGOINV = 'P' "
                           "ORDER BY RECNO"));
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < 5; ++i)
                columns << q.value(i).toString().trimmed();
            rows << columns.join(u'|');
        }
        return rows.join(u',').toStdString();
    }
};

TEST_F(FormulaWindowTest, TheItemsAreBrowsedOnly)
{
    TfmActualizaFmla* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Actualización de Fórmulas"));
    struct State
    {
        bool first, previous, next, last;
    };
    const auto expect = [form](const State& s, const char* where) {
        EXPECT_EQ(form->mniPrimero->isEnabled(), s.first) << where;
        EXPECT_EQ(form->mniAnterior->isEnabled(), s.previous) << where;
        EXPECT_EQ(form->mniSiguiente->isEnabled(), s.next) << where;
        EXPECT_EQ(form->mniUltimo->isEnabled(), s.last) << where;
        for (QAction* a : {form->mniAdicionar, form->mniBorrar, form->mniModificar, form->mniGrabar, form->mniDeshacer})
            EXPECT_FALSE(a->isEnabled()) << where << " " << a->text().toStdString();
        for (auto b : {ui::DBNavigator::Insert, ui::DBNavigator::Delete, ui::DBNavigator::Edit})
            EXPECT_FALSE(form->DBNavigator1->button(b)->isEnabled()) << where << " " << b;
        EXPECT_TRUE(form->mniImprimir->isEnabled()) << where;
        EXPECT_TRUE(form->mniRefrescar->isEnabled()) << where;
    };
    expect({false, false, true, true}, "first item");
    form->mniUltimo->trigger();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("P"));
    expect({true, true, false, false}, "last item");
    // Neither the keys nor the navigator change an item.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    form->DBNavigator1->btnClick(ui::DBNavigator::Edit);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVCB")), 4);
}

TEST_F(FormulaWindowTest, AFormulaTypedByKeysAndItsReport)
{
    TfmActualizaFmla* form = open();
    ASSERT_NE(form, nullptr);
    form->mniUltimo->trigger();

    // A component by its scan code, stored as its code, 0.125 kept.
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("770001"));
    enterTo(form->dbgDetalle, "CANFMIN");
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGFINV"))->asString(), QStringLiteral("A"));
    KeyTyping::type(QStringLiteral("0,125"));
    enterUntilSaved(*form->tblDetalle);
    EXPECT_EQ(formula(), "A||0.125||ANA") << told();

    // The same component again is refused.
    if (!form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("A"));
    enterTo(form->dbgDetalle, "CANFMIN");
    KeyTyping::type(QStringLiteral("2"));
    enterUntilSaved(*form->tblDetalle);
    EXPECT_TRUE(dialogs.shown(kFormulaRowExistsMessage)) << told();
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(formula(), "A||0.125||ANA");

    // Its quantity is changed in place.
    form->tblDetalle->first();
    form->dbgDetalle->setSelectedIndex(2);
    KeyTyping::type(QStringLiteral("3"));
    KeyTyping::press(Qt::Key_Return);
    enterUntilSaved(*form->tblDetalle);
    EXPECT_EQ(formula(), "A||3||ANA") << told();

    // A cost row: the account looked up by F4, the side kept as typed.
    form->dbgCuenta->setFocus();
    EXPECT_EQ(form->DBNavigator2->dataSource(), form->dtsCuenta) << "the navigator serves the costs";
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("613505"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("613505")) << told();
    enterTo(form->dbgCuenta, "CANFMIN");
    KeyTyping::type(QStringLiteral("10"));
    enterTo(form->dbgCuenta, "DBCRMIN");
    KeyTyping::type(QStringLiteral("c"));
    enterUntilSaved(*form->tblCuenta);
    EXPECT_EQ(formula(), "A||3||ANA,|613505|10|c|ANA") << told();

    // The report of the item; asked again, the open preview comes forward.
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(kFormulasReportTitle);
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains(QStringLiteral("PRODUCTO"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("COSTO DE VENTAS"))) << texts.join(u'|').toStdString();
    form->tbtImprimir->click();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
}

} // namespace

} // namespace formula_window_test
