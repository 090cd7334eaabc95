// The purchase-order window on a small company-year (supplier P1 with its
// representative, credit line, zone and 10 % discount; item A1 at 19 % VAT
// with its stock row in warehouse 01; the purchase-order counter of series
// 1 at 11; March 2026): an order typed from the keyboard from its supplier
// to its second line, the order's data shown only once the supplier is
// left, the required date refused before the order's, the foreign mask of
// an order in the secondary currency, the print's chooser answers, and the
// order printed by the report library built with the program.
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/FormatLibraryPrint.h"
#include "frame/windows/MdiChildren.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/documents/TfmOrdenCompra.h"
#include "purchasing/masters/TfmParamOrdc.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "frame/prints/ReportLibrary.h"
#include "platform/report/PagePrinter.h"
#include "support/FormatChooserAnswer.h"
#include "support/KeyTyping.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"
#include "support/PdfText.h"
#include "support/RowsText.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace zav::test::purchase_order_window_test {
namespace {

QString orderDictionary()
{
    QString text = ledgerDictionary();
    text = text.left(text.indexOf(QStringLiteral("table TBLINVCB\n")));
    text += companyTables({"TBLPRVCB", "TBLINVHB", "TBLPARWH", "TBLINVCB", "TBLOCPCB", "TBLOCPIT"});
    // The format folders and the years, for the print.
    for (const char* t : {"RBFOLDER", "RBITEM", "ZavEjerc"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

class PurchaseOrderWindowTest : public ::testing::Test
{
protected:
    PurchaseOrderWindowTest()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2026");
        gParams.PeriodStart = QDate(2026, 3, 1);
        gParams.PeriodEnd = QDate(2026, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.ForeignDecimals = 4;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.ForeignFormat = QStringLiteral("###,##0.0000");
        gParams.PrimaryCurrencyCode = QStringLiteral("1");
        gParams.PrimaryCurrencyName = QStringLiteral("PESOS");
        gParams.SecondaryCurrencyCode = QStringLiteral("2");
        gParams.SecondaryCurrencyName = QStringLiteral("DOLARES");
        gParams.PurchaseOrdersNumbering = 1;
        gParams.WorkPath = ts.path();
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        ts.insertRows(QStringLiteral("TBLPRVCB"),
                      {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), QStringLiteral("DIR1MPR"), "PORDMPR",
                       "PREPMPR", "SECUMPR", "ZONAMPR"},
                      {{"P1", "PROVEEDOR UNO", "CALLE 1", 10.0, "R1", "L1", "Z1"}});
        ts.insertRows(QStringLiteral("TBLPARWH"), {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                      {{"01", "PRINCIPAL"}});
        // The representatives (list 06), zones (08) and credit lines (09).
        ts.insertRows(QStringLiteral("TBLPARMX"), {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
                      {{"06", "R1", "ANA COMPRAS"}, {"08", "Z1", "ZONA NORTE"}, {"08", "Z2", "ZONA SUR"},
                       {"09", "L1", "CONTADO"}});
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                       QStringLiteral("PIVAMIN"), QStringLiteral("PROVMIN"), QStringLiteral("POPVMIN")},
                      {{"A1", "TORNILLO", "D", 19.0, "P1", 5.0}});
        ts.insertRows(QStringLiteral("TBLINVHB"), {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")}, {{"A1", "01"}});
        ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), "ULTFTE1"},
                      {{"22", 13, 11.0}});
        RegisterPurchasingWindows();
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    ~PurchaseOrderWindowTest() override
    {
        for (QWidget* w : MdiChildWindows()) {
            if (auto* form = qobject_cast<TfmOrdenCompra*>(w)) {
                if (form->tblDetalle->isEditing())
                    form->tblDetalle->cancel();
                if (form->tblMaestro->isEditing())
                    form->tblMaestro->cancel();
            }
        }
        CloseTestWindows(area);
        gParams = saved;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QString row(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql, {});
        QStringList out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out << q.value(i).toString();
        return out.join(u'|');
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 12 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A line typed into the order's lines by keys: Enter up to the grid, a
    // new row, the item, the units (when given), a unit value of 100 and
    // warehouse 01, and Enter from the last cell.
    void typeLine(TfmOrdenCompra* form, const QString& item, const QString& units)
    {
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
        KeyTyping::press(Qt::Key_Down);
        KeyTyping::type(item);
        if (!units.isEmpty()) {
            goToColumn(form->dbgDetalle, QStringLiteral("CAPDOCP"));
            KeyTyping::type(units);
        }
        goToColumn(form->dbgDetalle, QStringLiteral("VUNIOCP"));
        KeyTyping::type(QStringLiteral("100"));
        goToColumn(form->dbgDetalle, QStringLiteral("BODEGENT"));
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
    }
    // Answers the next look-up: checks its caption, types the code into its
    // search box and takes the row found.
    static void pickInLookup(const QString& caption, const QString& code, bool* shown)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [caption, code, shown] {
            TfmSrchDlg& dlg = SearchDialog();
            *shown = true;
            EXPECT_EQ(dlg.windowTitle(), caption);
            QTest::keyClicks(dlg.SearchEd, code);
            dlg.OKBtn->click();
        });
    }
    // A new order for P1, typed up to the lines' grid.
    TfmOrdenCompra* startOrder()
    {
        auto* form = OpenFromMenu<TfmOrdenCompra>("TfmOrdenCompra", [this] { return told(); });
        if (!form)
            return nullptr;
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        EXPECT_EQ(KeyTyping::focusName(), "DBEdit1");
        EXPECT_FALSE(form->grbDatos->isVisible());
        EXPECT_FALSE(form->dbgDetalle->isVisible());
        KeyTyping::type(QStringLiteral("p1"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(form->grbDatos->isVisible());
        EXPECT_TRUE(form->dbgDetalle->isVisible());
        return form;
    }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{orderDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
};

} // namespace

TEST_F(PurchaseOrderWindowTest, OrderTypedFromSupplierToItsSecondLineIsSavedWithItsTotals)
{
    TfmOrdenCompra* form = startOrder();
    ASSERT_NE(form, nullptr);
    // The supplier's representative, credit line and zone came with it,
    // shown with their names.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGORPC"))->asString(), QStringLiteral("R1"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("ZONAOCP"))->asString(), QStringLiteral("Z1"));
    EXPECT_EQ(form->cbxRepresentante->currentText(), QStringLiteral("R1 - ANA COMPRAS"));
    EXPECT_EQ(form->cbxZona->currentText(), QStringLiteral("Z1 - ZONA NORTE"));
    EXPECT_EQ(form->cbxLinea->currentText(), QStringLiteral("L1 - CONTADO"));
    EXPECT_EQ(form->cbxZona->count(), 2) << "the zones, no other list's codes";
    EXPECT_EQ(form->lblNombreProv->text(), QStringLiteral("PROVEEDOR UNO"));
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();

    for (int line = 1; line <= 2; ++line) {
        SCOPED_TRACE(line);
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(QStringLiteral("a1"));
        goToColumn(form->dbgDetalle, QStringLiteral("CAPDOCP"));
        KeyTyping::type(QStringLiteral("3"));
        goToColumn(form->dbgDetalle, QStringLiteral("VUNIOCP"));
        KeyTyping::type(QStringLiteral("100"));
        goToColumn(form->dbgDetalle, QStringLiteral("BODEGENT"));
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QString::number(line)) << told();
    }
    // The grid has started the next line: left empty, it is given up.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(row(QStringLiteral("SELECT NUMEOCP, CDGOPRV, CDGORPC, MONEOCP, VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM "
                                 "TBLOCPCB")),
              QStringLiteral("100012|P1|R1|1|540|60|102.6"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("12"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MIN(SEQUOCP), MAX(SEQUOCP), SUM(CAPDOCP) FROM TBLOCPIT")),
              QStringLiteral("2|1|2|6"));
    EXPECT_EQ(row(QStringLiteral("SELECT ORDEN02, ORDEN03, ORDEN12 FROM TBLINVHB")), QStringLiteral("0|6|6"));
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("642,60"));
    // Each line is pending from the session month as it is saved, the
    // window still open: a receipt finds the order now.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU02, SANU03, SANU12, SALDOU, SALDOV FROM TBLOCPIT WHERE SEQUOCP = '2'")),
              QStringLiteral("0|3|3|3|270"));

    // F5 brings the supplier's reorder suggestion as a third line.
    KeyTyping::press(Qt::Key_F5);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(CAPDOCP) FROM TBLOCPIT")), QStringLiteral("3|11")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT POPVMIN FROM TBLINVCB")), QStringLiteral("0"));

    // Closing leaves the lines pending from the session month.
    ASSERT_TRUE(form->closeForm());
    EXPECT_EQ(row(QStringLiteral("SELECT SANU02, SANU03, SANU12, SALDOU FROM TBLOCPIT WHERE SEQUOCP = '1' AND "
                                 "CAPDOCP = 3")),
              QStringLiteral("0|3|3|3"));
}

// The supplier's zone is no row of the zones' list: the order is refused,
// naming it, until one of the list is chosen in its place.
TEST_F(PurchaseOrderWindowTest, AZoneOutsideItsListIsRefusedUntilOneOfTheListIsChosen)
{
    ts.insertRows(QStringLiteral("TBLPRVCB"), {"CDGOPRV", "NOMBPRV", "PREPMPR", "SECUMPR", "ZONAMPR"},
                  {{"P2", "PROVEEDOR DOS", "R1", "L1", "ZZ"}});
    auto* form = OpenFromMenu<TfmOrdenCompra>("TfmOrdenCompra", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("p2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->cbxZona->currentText(), QString()) << "ZZ is in no list";
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    // A first line saves the order: refused.
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("No existe el código ZZ en Zona")});
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QStringLiteral("0"));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    dialogs.clear();
    // The zone chosen from its list by its first letters.
    form->cbxZona->setFocus();
    ASSERT_EQ(KeyTyping::focusName(), "cbxZona");
    KeyTyping::type(QStringLiteral("Z2"));
    EXPECT_EQ(form->cbxZona->currentText(), QStringLiteral("Z2 - ZONA SUR"));
    typeLine(form, QStringLiteral("a1"), QString());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGORPC, ZONAOCP, CLINOCP FROM TBLOCPCB")), QStringLiteral("R1|Z2|L1"));
}

// An item typed after a space is found by its code, and the line keeps the
// item's own code: the units on order, the receipts and their rebuild all go
// by it.
TEST_F(PurchaseOrderWindowTest, ALineKeepsTheItemsOwnCodeHoweverItWasTyped)
{
    TfmOrdenCompra* form = startOrder();
    ASSERT_NE(form, nullptr);
    typeLine(form, QStringLiteral(" a1"), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, BODEGENT, CAPDOCP FROM TBLOCPIT")), QStringLiteral("A1|01|3"));
    EXPECT_EQ(row(QStringLiteral("SELECT ORDEN03, ORDEN12 FROM TBLINVHB")), QStringLiteral("3|3"));
}

// A supplier typed after a space is found and the order, and its lines,
// are stored under the supplier's own code.
TEST_F(PurchaseOrderWindowTest, AnOrderKeepsTheSuppliersOwnCodeTypedAfterASpace)
{
    auto* form = OpenFromMenu<TfmOrdenCompra>("TfmOrdenCompra", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral(" p1"));
    KeyTyping::press(Qt::Key_Return);
    typeLine(form, QStringLiteral("a1"), QString());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT H.CDGOPRV, L.CDGOPRV FROM TBLOCPCB H JOIN TBLOCPIT L ON L.NUMEOCP = "
                                 "H.NUMEOCP")),
              QStringLiteral("P1|P1"));
}

// A line pending as the window moves to another order (a cell typed and
// not left, the line edited or not) is saved on its own order first, with
// its checks: its totals and units on order never go to the order moved
// to; a cell its field refuses keeps the window on the line's order.
TEST_F(PurchaseOrderWindowTest, ALinePendingWhenTheOrderMovesIsSavedOnItsOwnOrderFirst)
{
    TfmOrdenCompra* form = startOrder();
    ASSERT_NE(form, nullptr);
    auto typeA1 = [&](const QString& units) {
        typeLine(form, QStringLiteral("a1"), units);
        KeyTyping::press(Qt::Key_Escape);
        ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    };
    typeA1(QStringLiteral("3"));
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("p1"));
    KeyTyping::press(Qt::Key_Return);
    typeA1(QStringLiteral("2"));
    ASSERT_TRUE(dialogs.texts().isEmpty()) << told();
    // Every order with its totals, every line with its units and value.
    auto stored = [this](const QString& sql) {
        return RowsText(*ts.store(), sql, {}, QStringLiteral("|"), QStringLiteral(" "));
    };
    const QString orders = QStringLiteral("SELECT NUMEOCP, VLR_BRUTO, VLR_DSCTO, VLR_IVA FROM TBLOCPCB ORDER BY NUMEOCP");
    const QString lines = QStringLiteral("SELECT NUMEOCP, CDGOINV, CAPDOCP, VUNIOCP FROM TBLOCPIT ORDER BY NUMEOCP");
    ASSERT_EQ(stored(orders), QStringLiteral("100012|270|30|51.3 100013|180|20|34.2"));
    auto showing = [&] { return form->tblMaestro->fieldByName(QStringLiteral("NUMEOCP"))->asString(); };

    struct Case
    {
        const char* what;
        bool lineEditedFirst; // a cell of the line written before the one left open
        const char* column;
        const char* typed;
        const char* ordersAfter;
        const char* linesAfter;
        const char* told;
    };
    const Case cases[] = {
        {"a cell typed on a line shown", false, "VUNIOCP", "200", "100012|270|30|51.3 100013|360|40|68.4",
         "100012|A1|3|100 100013|A1|2|200", ""},
        {"a cell typed on a line being edited", true, "VUNIOCP", "50", "100012|270|30|51.3 100013|180|20|34.2",
         "100012|A1|3|100 100013|A1|4|50", ""},
        {"an item the line refuses", false, "CDGOINV", "ZZ", nullptr, nullptr, "Artículo Inexistente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        if (showing() != QLatin1String("100013"))
            KeyTyping::press(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(showing(), QStringLiteral("100013"));
        const QString ordersBefore = stored(orders);
        const QString linesBefore = stored(lines);
        form->dbgDetalle->setFocus();
        if (c.lineEditedFirst) {
            goToColumn(form->dbgDetalle, QStringLiteral("CAPDOCP"));
            KeyTyping::type(QStringLiteral("4"));
            KeyTyping::press(Qt::Key_Return);
            ASSERT_TRUE(form->tblDetalle->isEditing()) << told();
        }
        goToColumn(form->dbgDetalle, QString::fromLatin1(c.column));
        KeyTyping::type(QString::fromLatin1(c.typed));
        ASSERT_TRUE(form->dbgDetalle->isEditingCell());
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(told(), c.told);
        if (c.ordersAfter) {
            EXPECT_EQ(showing(), QStringLiteral("100012"));
            EXPECT_EQ(stored(orders), QString::fromUtf8(c.ordersAfter));
            EXPECT_EQ(stored(lines), QString::fromUtf8(c.linesAfter));
        } else {
            // Refused: the window stays on the line's order, nothing stored.
            EXPECT_EQ(showing(), QStringLiteral("100013"));
            EXPECT_EQ(stored(orders), ordersBefore);
            EXPECT_EQ(stored(lines), linesBefore);
            KeyTyping::press(Qt::Key_Escape);
            KeyTyping::press(Qt::Key_Escape);
            EXPECT_FALSE(form->tblDetalle->isEditing());
        }
        // The units on order follow the lines of both orders, each due on
        // its own order's date.
        EXPECT_EQ(row(QStringLiteral("SELECT ORDEN03 FROM TBLINVHB")),
                  row(QStringLiteral("SELECT SUM(CAPDOCP) FROM TBLOCPIT"))) << told();
    }
}

TEST_F(PurchaseOrderWindowTest, RequiredDateBeforeTheOrdersIsRefusedAndForeignOrdersShowTheForeignMask)
{
    TfmOrdenCompra* form = startOrder();
    ASSERT_NE(form, nullptr);
    data::Field* required = form->tblMaestro->fieldByName(QStringLiteral("FLLEOCP"));
    EXPECT_EQ(required->asDate(), QDate(2026, 3, 1));
    EXPECT_THROW(required->setAsDate(QDate(2026, 2, 27)), data::OperationAborted);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral("La fecha Requerida debe ser mayor a la fecha de la Orden de Compra")});
    required->setAsDate(QDate(2026, 3, 1));
    EXPECT_EQ(required->asDate(), QDate(2026, 3, 1));

    ASSERT_EQ(form->cmbMoneda->count(), 2);
    EXPECT_EQ(form->cmbMoneda->itemText(1), QStringLiteral("2-DOLARES"));
    Q_EMIT form->cmbMoneda->activated(1);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("MONEOCP"))->asString(), QStringLiteral("2"));
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("0,0000"));
    Q_EMIT form->cmbMoneda->activated(0);
    EXPECT_EQ(form->lblTotal->text(), QStringLiteral("0,00"));
}

TEST_F(PurchaseOrderWindowTest, ClosingWithUnsavedParametersAskedNoLeavesTheFileAsItWas)
{
    auto* form = OpenFromMenu<TfmParamOrdc>("TfmParamOrdc", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->spbAceptar->isEnabled());
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaIva");
    KeyTyping::type(QStringLiteral("2408"));
    EXPECT_TRUE(form->spbAceptar->isEnabled());
    dialogs.reply(No);
    ASSERT_TRUE(form->closeForm());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Desea guardar los cambios?")});
    EXPECT_FALSE(QFile::exists(ts.path() + QStringLiteral("/PARORDC.INI")));
}

TEST_F(PurchaseOrderWindowTest, PickersFillSupplierItemAndWarehouseAndADeletedOrderGivesBackItsUnitsAndNumber)
{
    auto* form = OpenFromMenu<TfmOrdenCompra>("TfmOrdenCompra", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(KeyTyping::focusName(), "DBEdit1");
    bool shown = false;
    pickInLookup(QStringLiteral("Seleccione un Proveedor"), QStringLiteral("P1"), &shown);
    KeyTyping::press(Qt::Key_F4);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P1"));
    for (int i = 0; i < 20 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();

    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    shown = false;
    pickInLookup(QString::fromUtf8("Seleccione un Artículo"), QStringLiteral("A1"), &shown);
    KeyTyping::press(Qt::Key_F4);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A1"));
    goToColumn(form->dbgDetalle, QStringLiteral("CAPDOCP"));
    KeyTyping::type(QStringLiteral("4"));
    goToColumn(form->dbgDetalle, QStringLiteral("VUNIOCP"));
    KeyTyping::type(QStringLiteral("100"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEGENT"));
    shown = false;
    pickInLookup(QStringLiteral("Seleccione una Bodega"), QStringLiteral("01"), &shown);
    KeyTyping::press(Qt::Key_F4);
    EXPECT_TRUE(shown);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, BODEGENT, CAPDOCP FROM TBLOCPIT")), QStringLiteral("A1|01|4"));
    EXPECT_EQ(row(QStringLiteral("SELECT ORDEN03, ORDEN12 FROM TBLINVHB")), QStringLiteral("4|4"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("12"));
    KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing());

    // Deleted from the window: its lines and their units on order go, and
    // its number, the last one issued, is given back.
    dialogs.reply(Yes);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")), QStringLiteral("0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ORDEN03, ORDEN12 FROM TBLINVHB")), QStringLiteral("0|0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("11"));
}

TEST_F(PurchaseOrderWindowTest, OrderPrintsInItsCurrencyInTheStandardOrAStoredFormatAndIsShownBeforePrinting)
{
    QTemporaryDir spool;
    gParams.CompanyCode = QStringLiteral("    E1");
    gParams.CompanyName = QStringLiteral("COMERCIAL ZAVRINO");
    gParams.InstallPath = ts.path();
    ReportLibrary::setLibraryOverride(QString());
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    const auto restore = qScopeGuard([] {
        qunsetenv("ZAVRINO_SPOOL_DIR");
        report::PagePrinter::pinInstalledPrinters(std::nullopt);
    });
    ts.insertRows(QStringLiteral("ZavEjerc"), {"CODI_EMPRE", "YEAR", "CMONPRI", "DMONPRI", "CMONSEC", "DMONSEC"},
                  {{"E1", 2026, "1", "PESOS", "2", "DOLARES"}});
    ts.insertRows(QStringLiteral("RBFOLDER"), {"FOLDERID", "NAME", "PARENTID", "MODULO"},
                  {{4, "Diseño Formato Ordenes de Compra", 0, "4"}});
    ts.insertRows(QStringLiteral("RBITEM"), {"FOLDERID", "NAME", "LAYOUT"},
                  {{4, "Orden Carta", "T;20;15;80;12;1;ORDEN CARTA\nH;20;25;40;10;0;NUMEOCP\nL;20;35;60;9;0;DESCMIN"}});
    ts.insertRows(QStringLiteral("TBLOCPCB"),
                  {"NUMEOCP", "CDGOPRV", "FECHOCP", "FLLEOCP", "MONEOCP", "VLR_BRUTO", "VLR_IVA", "VLR_DSCTO"},
                  {{"100012", "P1", QDate(2026, 3, 15), QDate(2026, 4, 20), "2", 540.0, 78.3, 60.0}});
    ts.insertRows(QStringLiteral("TBLOCPIT"),
                  {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "VUNIOCP", "PODSOCP", "PIVAOCP"},
                  {{"100012", "P1", "A1", "1", 3.0, 100.0, 10.0, 19.0}, {"100012", "P1", "A1", "2", 3.0, 100.0, 10.0, 10.0}});
    auto* form = OpenFromMenu<TfmOrdenCompra>("TfmOrdenCompra", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(form->tblMaestro->isEmpty());
    const auto printed = [&] {
        QStringList texts;
        const QDir dir(spool.path());
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            texts << pdfText(dir.filePath(name));
        return texts;
    };

    // The library's standard layout: the order, its supplier, its lines
    // each valued before its discount, its totals and its currency's name.
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    ASSERT_EQ(printed().size(), 1) << told();
    const QString standard = printed().at(0);
    for (const char* expected : {"COMERCIAL ZAVRINO", "ORDEN DE COMPRA", "100012", "PROVEEDOR UNO", "15/03/26",
                                 "20/04/26", "2-DOLARES"})
        EXPECT_TRUE(standard.contains(QString::fromUtf8(expected))) << expected << "\n" << standard.toStdString();
    // On paper each line's columns stand apart, in their order, on one row.
    for (const char* vat : {"19,00", "10,00"}) {
        const QRegularExpression line(QStringLiteral("A1 +TORNILLO +3,00 +100,00 +10,00 +%1 +300,00")
                                          .arg(QLatin1String(vat)));
        EXPECT_TRUE(line.match(standard).hasMatch()) << vat << "\n" << standard.toStdString();
    }
    // The lines add up to the subtotal, and the subtotal less the discounts
    // plus the VAT is the total.
    const QRegularExpression totals(QStringLiteral("Subtotal +600,00\\s+Descuentos +60,00\\s+IVA +78,30\\s+TOTAL +618,30"));
    EXPECT_TRUE(totals.match(standard).hasMatch()) << standard.toStdString();

    // A stored format of the purchase orders' folder, by its name.
    answerFormatChooser("btnOk", QStringLiteral("Orden Carta"));
    form->tbtImprimir->click();
    ASSERT_EQ(printed().size(), 2) << told();
    for (const char* expected : {"ORDEN CARTA", "100012", "TORNILLO"})
        EXPECT_TRUE(printed().at(1).contains(QLatin1String(expected))) << expected;
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // Printing for real: the order is shown first; a machine without
    // printers is told so and nothing reaches the spool.
    qunsetenv("ZAVRINO_SPOOL_DIR");
    report::PagePrinter::pinInstalledPrinters(report::InstalledPrinters{});
    QString viewerTitle;
    QString boxText;
    KeyTyping::whenReady(
        [] {
            QWidget* w = QApplication::activeModalWidget();
            return w && w->objectName() == QLatin1String("fmVistaPrevia") && w->isVisible();
        },
        [&] {
            QWidget* viewer = QApplication::activeModalWidget();
            viewerTitle = viewer->windowTitle();
            KeyTyping::whenReady(KeyTyping::modalWithFocus<QMessageBox>(), [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                boxText = box->text();
                box->accept();
            });
            QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnImprimir")), Qt::LeftButton);
            QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("btnCerrar")), Qt::LeftButton);
        });
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    EXPECT_EQ(viewerTitle, QStringLiteral("Vista Previa - ORDEN DE COMPRA"));
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("No hay ninguna impresora instalada en este equipo."))) << boxText.toStdString();
    EXPECT_EQ(printed().size(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST(FormatLibraryPrintChoice, EachChooserAnswerReachesItsPath)
{
    ScriptedDialogs dialogs;
    struct Case
    {
        int choice;
        QString name;
        QString called; // empty: the library is not called
    };
    const Case cases[] = {{TfmDisenoFormato::Cancelled, QString(), QString()},
                          {TfmDisenoFormato::Zeravid, QString(), QString()},
                          {TfmDisenoFormato::Standard, QStringLiteral("OTRO"), QStringLiteral("Estandar|0")},
                          {7, QStringLiteral("COMPRAS MES"), QStringLiteral("COMPRAS MES|7")}};
    for (const Case& c : cases) {
        QString called;
        FormatLibraryPrint::Call(c.choice, c.name, [&](const QString& format, int folder) {
            called = format + QStringLiteral("|") + QString::number(folder);
            return ReportLibrary::Outcome::Done;
        });
        EXPECT_EQ(called, c.called) << c.choice;
    }
    FormatLibraryPrint::Call(0, QString(), [](const QString&, int) -> ReportLibrary::Outcome {
        throw ReportLibraryError(QStringLiteral("sin impresora"));
    });
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Error abriendo Diseñador de Formatos\rsin impresora")});
}

} // namespace zav::test::purchase_order_window_test
