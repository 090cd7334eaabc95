/*
 * Drives the purchase order follow-up window against a temporary store and checks both what it
 * shows and what reaches the tables. The fixture sets the session parameters, points both
 * connections at the store, inserts the rows and then opens the window through the window
 * registry. The tests act on the grid model, the navigators, the menu and the supplier edit, and
 * answer modal lookups from timers started beforehand. Results are mostly read back with plain
 * SQL, apart from the window's datasets, while the scripted dialogs hold the messages told.
 */
#include "frame/forms/TfmFollowOrdc.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/menu/FollowUpWindows.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tfm_follow_ordc_test {

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

// Grid columns of the lines, in the window's order.
enum
{
    // Counting starts at 0, so colCodigo is model column 0 and colLlegaPuerto column 8. The values
    // are used directly as model indexes; a column added to the window needs its entry at the same
    // place here, or the tests write into the wrong cells.
    colCodigo,
    colArticulo,
    colRefer,
    colCantidad,
    colFechaConfir,
    colGuia,
    colDespacho,
    colVia,
    colLlegaPuerto,
};

// Reads a table definition from the source tree, so the temporary tables get the same columns as
// the dictionary files kept there instead of a copy written in the test.
QString dictionary(const QString& folder, const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/")) + folder + QLatin1Char('/') + table +
            QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString tables()
{
    QString text = dictionary(QStringLiteral("global"), QStringLiteral("ZavRefer"));
    // ZavRefer comes from the global folder and these five from the company one. Their texts are
    // joined because one store holds them all.
    for (const char* t : {"TBLOCPCB", "TBLOCPIT", "TBLPRVCB", "TBLINVCB", "TBLTRASP"})
        text += dictionary(QStringLiteral("company"), QString::fromLatin1(t));
    return text;
}

// Supplier P1 has three orders (in pesos, dollars and an unknown currency),
// the first with two lines; supplier "PZ'1" one order without lines.
class FollowUpWindow : public ::testing::Test
{
protected:
    FollowUpWindow()
    {
        // The session is set up before the window opens. Two value decimals matter here: some
        // amounts below have four, which lets a test notice any rounding of fields the user did
        // not touch.
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.PrimaryCurrencyCode = QStringLiteral("P");
        gParams.PrimaryCurrencyName = QStringLiteral("PESOS");
        gParams.SecondaryCurrencyCode = QStringLiteral("D");
        gParams.SecondaryCurrencyName = QStringLiteral("DOLARES");
        // Both connections are closed before their path changes, and both get the same one,
        // because global and company tables live together in the temporary store.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        ts.insertRows(QStringLiteral("TBLPRVCB"), {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                      {{"P1", "ACME LTDA"}, {"PZ'1", "O'HARA Y CIA"}});
        ts.insertRows(QStringLiteral("TBLINVCB"),
                      {QStringLiteral("CDGOINV"), QStringLiteral("TIPOMIN"), QStringLiteral("DESCMIN"),
                       QStringLiteral("REFEMIN")},
                      {{"A1", "D", "TORNILLO", "R-1"}});
        // The third code has seven characters on purpose: it exists in the carrier table but does
        // not fit the line's carrier column.
        ts.insertRows(QStringLiteral("TBLTRASP"), {QStringLiteral("CODITRA"), QStringLiteral("NOMBTRA")},
                      {{"01", "TRANSPORTES UNO"}, {"02", "RAPIDO"}, {"TRANS10", "CODIGO LARGO"}});
        // Currency "X" matches neither session code, the rate 3850.4567 has more decimals than the
        // session's two, and the quote in "PZ'1" would break SQL text that pasted the code in
        // unescaped.
        ts.insertRows(QStringLiteral("TBLOCPCB"),
                      {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOPRV"), QStringLiteral("FECHOCP"),
                       QStringLiteral("MONEOCP"), QStringLiteral("VLR_TASA")},
                      {{"100001", "P1", QDate(2024, 3, 1), "P", 1.0},
                       {"100002", "P1", QDate(2024, 3, 2), "D", 3850.4567},
                       {"100003", "P1", QDate(2024, 3, 3), "X", 1.0},
                       {"100004", "PZ'1", QDate(2024, 3, 4), "P", 1.0}});
        ts.insertRows(QStringLiteral("TBLOCPIT"),
                      {QStringLiteral("NUMEOCP"), QStringLiteral("CDGOPRV"), QStringLiteral("CDGOINV"),
                       QStringLiteral("SEQUOCP"), QStringLiteral("CAPDOCP"), QStringLiteral("VUNIOCP")},
                      {{"100001", "P1", "A1", "1", 5.0, 1234.5678}, {"100001", "P1", "A1", "2", 3.0, 10.0}});
        // Opened last, when the session, the connections and the rows are all in place.
        open();
    }
    // The window goes first, while the data module and the store it works on still exist: members
    // are destroyed after this body. Resetting gParams keeps one test's rights and currencies out
    // of the next.
    ~FollowUpWindow() override
    {
        delete form.data();
        UnregisterWindowClass(QStringLiteral("TfmFollowOrdc"));
        gParams = Parametros();
    }

    // Also called from within a test to get a new window after changing the session. The old
    // window is deleted first; on the first call the pointer is null and the delete does nothing.
    void open()
    {
        delete form.data();
        RegisterFollowUpWindows();
        form = qobject_cast<TfmFollowOrdc*>(CreateWindowOfClass(QStringLiteral("TfmFollowOrdc"), nullptr));
        ASSERT_TRUE(form);
        form->show();
    }

    // Returns the first column of the first row, or an invalid QVariant when there is no row. That
    // reads as an empty string or 0, so a count or an expected text is a stronger check than an
    // expected empty value.
    QVariant stored(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql);
        return q.next() ? q.value(0) : QVariant();
    }
    // Reads from the table the first line of order 100001, the one that edit() and the carrier
    // button act on while that order is current.
    QString line(const char* field)
    {
        return stored(QStringLiteral("SELECT %1 FROM TBLOCPIT WHERE NUMEOCP = '100001' AND SEQUOCP = '1'")
                          .arg(QString::fromLatin1(field)))
            .toString();
    }
    // Writes through the model with the edit role, the way a cell editor hands over its value,
    // always in row 0. False means the window refused the change.
    bool edit(int column, const QVariant& value)
    {
        QAbstractItemModel* model = form->dbgDetalle->model();
        return model->setData(model->index(0, column), value, Qt::EditRole);
    }
    // Reads the dataset's current record, including values not yet posted; stored() and line() see
    // just what is in the table.
    QString field(data::Dataset* ds, const char* name)
    {
        return ds->fieldByName(QString::fromLatin1(name))->asString();
    }
    void goToOrder(const char* number) { ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("NUMEOCP"), number)); }

    // Runs the carrier button with what the user does in the lookup; true
    // when the lookup opened at all.
    bool chooseCarrier(const std::function<void(TfmSrchDlg&)>& user)
    {
        // The button blocks while the lookup is open, so the timer is started before the click and
        // fires inside the lookup's own event loop. If no lookup opens, the timer is destroyed on
        // return, before it can touch these locals, and opened stays false.
        bool opened = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            TfmSrchDlg& dlg = SearchDialog();
            // Guards against the timer firing with no lookup on screen: the user's actions are
            // then skipped and the result stays false.
            if (!dlg.isVisible())
                return;
            opened = true;
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seleccione un Transportador"));
            user(dlg);
        });
        timer.start(0);
        form->dbgDetalleEditButtonClick();
        return opened;
    }

    // Members are built in this order and destroyed in reverse, so the locale and the scripted
    // dialogs are there before the data module and outlive it.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{tables()};
    // A QPointer turns null when the window is deleted, which lets open() and the destructor
    // delete it without tracking who did so before.
    QPointer<TfmFollowOrdc> form;
};

} // namespace

TEST_F(FollowUpWindow, ConfirmationFieldsAreEditedInPlaceAndStoredLeavingTheOrderedDataAsItWas)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Seguimiento Ordenes de Compra"));
    ASSERT_EQ(form->tblDetalle->recordCount(), 2);
    EXPECT_EQ(form->dbgDetalle->model()->data(form->dbgDetalle->model()->index(0, colArticulo)).toString(),
              QStringLiteral("TORNILLO"));

    // The first change puts the line in edit; the two dates join the same pending record, and a
    // single Post stores all three.
    EXPECT_TRUE(edit(colGuia, QStringLiteral("G-77")));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Edit);
    EXPECT_TRUE(edit(colDespacho, QDate(2024, 3, 5)));
    EXPECT_TRUE(edit(colLlegaPuerto, QDate(2024, 3, 20)));
    form->DBNavigator2->btnClick(DBNavigator::Post);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(line("GUIAPRV"), QStringLiteral("G-77"));
    EXPECT_EQ(line("FCHAPRV"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(line("FLPTPRV"), QStringLiteral("2024-03-20"));
    // The unit value keeps its four decimals: the line's save rounds only
    // what this window records.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT VUNIOCP FROM TBLOCPIT WHERE SEQUOCP = '1'")).toDouble(), 1234.5678);

    // The header's confirmation, on the dollar order whose exchange rate has
    // four decimals.
    goToOrder("100002");
    // The header is not edited through the grid, so its navigator has to put it in edit before the
    // fields are set.
    form->DBNavigator1->btnClick(DBNavigator::Edit);
    ASSERT_EQ(form->tblMaestro->state(), DatasetState::Edit);
    form->tblMaestro->fieldByName(QStringLiteral("NORDPRV"))->setAsString(QStringLiteral("CF-9"));
    form->tblMaestro->fieldByName(QStringLiteral("FORDPRV"))->setAsDate(QDate(2024, 3, 6));
    form->DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_EQ(stored(QStringLiteral("SELECT NORDPRV FROM TBLOCPCB WHERE NUMEOCP = '100002'")).toString(),
              QStringLiteral("CF-9"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT VLR_TASA FROM TBLOCPCB WHERE NUMEOCP = '100002'")).toDouble(),
                     3850.4567);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(FollowUpWindow, ReadOnlyColumnDropsTypedKeysAndMovesTheSelectionOn)
{
    QAbstractItemModel* model = form->dbgDetalle->model();
    // One text and one numeric column, both read-only. The key 7 would be valid content for
    // either, so an unchanged value comes from the column's refusal: from column 0 the selection
    // goes to 1, from 3 to 4.
    for (int column : {colCodigo, colCantidad}) {
        form->dbgDetalle->setCurrentIndex(model->index(0, column));
        QTest::keyClick(form->dbgDetalle, Qt::Key_7);
        EXPECT_EQ(form->dbgDetalle->selectedIndex(), column + 1);
        EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    }
    EXPECT_EQ(line("CDGOINV"), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("SELECT CAPDOCP FROM TBLOCPIT WHERE SEQUOCP = '1'")).toDouble(), 5.0);
}

TEST_F(FollowUpWindow, NoOrderOrLineCanBeAddedOrDeleted)
{
    // The two navigators refuse in different ways: the header's buttons are there but disabled,
    // while the lines' buttons are not visible at all.
    EXPECT_FALSE(form->DBNavigator1->isButtonEnabled(DBNavigator::Insert));
    EXPECT_FALSE(form->DBNavigator1->isButtonEnabled(DBNavigator::Delete));
    EXPECT_TRUE(form->DBNavigator1->isButtonEnabled(DBNavigator::Edit));
    EXPECT_FALSE(form->mniAdicionar->isEnabled());
    EXPECT_FALSE(form->mniBorrar->isEnabled());
    EXPECT_FALSE(form->DBNavigator2->button(DBNavigator::Insert)->isVisibleTo(form));
    EXPECT_FALSE(form->DBNavigator2->button(DBNavigator::Delete)->isVisibleTo(form));

    // Goes past the look of the buttons and tries each route: navigator clicks and menu actions
    // have to do nothing, and direct calls on the datasets have to throw. The counts at the end, 4
    // orders and 2 lines, are those the fixture inserted.
    form->DBNavigator1->btnClick(DBNavigator::Insert);
    form->DBNavigator1->btnClick(DBNavigator::Delete);
    form->mniAdicionar->trigger();
    form->mniBorrar->trigger();
    form->DBNavigator2->btnClick(DBNavigator::Insert);
    form->DBNavigator2->btnClick(DBNavigator::Delete);
    EXPECT_THROW(form->tblMaestro->insert(), data::OperationAborted);
    EXPECT_THROW(form->tblMaestro->deleteRecord(), data::OperationAborted);
    EXPECT_THROW(form->tblDetalle->insert(), data::OperationAborted);
    EXPECT_THROW(form->tblDetalle->deleteRecord(), data::OperationAborted);

    EXPECT_EQ(form->tblMaestro->state(), DatasetState::Browse);
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLOCPCB")).toInt(), 4);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM TBLOCPIT")).toInt(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << "refused silently";
}

TEST_F(FollowUpWindow, CarrierChosenOnAStoredLineIsStoredAndTheEmptyGridOpensNoLookup)
{
    // Order 100003 has no lines, so there is nothing to give a carrier to. The callback cancels so
    // that a lookup opened by mistake would fail the test rather than block it.
    goToOrder("100003");
    ASSERT_TRUE(form->tblDetalle->isEmpty());
    EXPECT_FALSE(chooseCarrier([](TfmSrchDlg& dlg) { dlg.CancelBtn->click(); }));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);

    goToOrder("100001");
    EXPECT_TRUE(chooseCarrier([](TfmSrchDlg& dlg) {
        // Typing in the search box moves the lookup to code 02. OK copies the code into the line
        // but does not store it; the Post below does.
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("02"));
        dlg.OKBtn->click();
    }));
    ASSERT_EQ(form->tblDetalle->state(), DatasetState::Edit) << "the line is locked and in edit";
    EXPECT_EQ(field(form->tblDetalle, "CDGOTRP"), QStringLiteral("02"));
    form->DBNavigator2->btnClick(DBNavigator::Post);
    EXPECT_EQ(line("CDGOTRP"), QStringLiteral("02"));

    // Cancelling the lookup leaves the line alone.
    EXPECT_TRUE(chooseCarrier([](TfmSrchDlg& dlg) { dlg.CancelBtn->click(); }));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(FollowUpWindow, CarrierCodeWiderThanTheLinesColumnIsRefusedInsteadOfCut)
{
    // "TRANS" is enough for the search to land on TRANS10. The window must name the refused code
    // and leave the line out of edit, since a code cut to the column's width would point to
    // another carrier or to none.
    EXPECT_TRUE(chooseCarrier([](TfmSrchDlg& dlg) {
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("TRANS"));
        dlg.OKBtn->click();
    }));
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("TRANS10")));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    EXPECT_EQ(line("CDGOTRP"), QString());
}

TEST_F(FollowUpWindow, CurrencyShowsTheSessionCurrencyNameOrSinDefinir)
{
    const struct
    {
        // "P" and "D" are the session's primary and secondary codes, so they give PESOS and
        // DOLARES; "X" is neither and falls to the default text.
        const char* order;
        const char* text;
    } cases[] = {{"100001", "PESOS"}, {"100002", "DOLARES"}, {"100003", "Sin Definir"}};
    for (const auto& c : cases) {
        goToOrder(c.order);
        EXPECT_EQ(form->edtMoneda->text(), QString::fromUtf8(c.text)) << c.order;
    }
}

TEST_F(FollowUpWindow, SupplierIsChosenByCodeOrLookupAndAnUnknownCodeIsRefused)
{
    // The window opens on the first supplier, P1, with its three orders. The unknown code typed
    // next must leave both as they are.
    EXPECT_EQ(form->edtProveedor->text(), QStringLiteral("P1"));
    EXPECT_EQ(form->tblMaestro->recordCount(), 3);

    form->edtProveedor->setText(QStringLiteral("ZZZ"));
    QTest::keyClick(form->edtProveedor, Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Proveedor no Existe")));
    EXPECT_EQ(field(form->tblProveedor, "CDGOPRV"), QStringLiteral("P1"));
    EXPECT_EQ(form->tblMaestro->recordCount(), 3);

    // A code with a quote is compared as it is.
    form->edtProveedor->setText(QStringLiteral("PZ'1"));
    QTest::keyClick(form->edtProveedor, Qt::Key_Return);
    EXPECT_EQ(form->tblMaestro->recordCount(), 1);
    EXPECT_EQ(field(form->tblMaestro, "NUMEOCP"), QStringLiteral("100004"));
    EXPECT_TRUE(form->tblDetalle->isEmpty());

    bool opened = false;
    // Queued before F4 is pressed, because the key does not return until the lookup closes. The
    // supplier is PZ'1 at this point, so getting P1 back with 3 orders shows that the choice was
    // applied.
    QTimer::singleShot(0, form, [&] {
        TfmSrchDlg& dlg = SearchDialog();
        opened = dlg.isVisible();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seleccione un Proveedor"));
        QTest::keyClicks(dlg.SearchEd, QStringLiteral("P1"));
        dlg.OKBtn->click();
    });
    QTest::keyClick(form->edtProveedor, Qt::Key_F4);
    EXPECT_TRUE(opened);
    EXPECT_EQ(form->edtProveedor->text(), QStringLiteral("P1"));
    EXPECT_EQ(form->tblMaestro->recordCount(), 3);
}

TEST_F(FollowUpWindow, EditingWithoutTheModifyRightIsRefused)
{
    // The level is changed first and the window opened again, so that the whole window is built
    // under the new right.
    gParams.OptionLevel = QLatin1Char('1'); // insert only
    open();
    EXPECT_TRUE(form->DBNavigator1->button(DBNavigator::Edit)->isVisibleTo(form)) << "nothing hidden by level";

    EXPECT_FALSE(edit(colGuia, QStringLiteral("G-1")));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Usuario No autorizado para Modificar registro")));
    EXPECT_EQ(form->tblDetalle->state(), DatasetState::Browse);
    // Both refusals use the same text. Without this clear, the message left by the cell edit would
    // satisfy the check on the carrier button.
    dialogs.clear();
    // False here means that the right is checked before the lookup opens, not after a carrier has
    // been chosen.
    EXPECT_FALSE(chooseCarrier([](TfmSrchDlg& dlg) { dlg.CancelBtn->click(); }));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Usuario No autorizado para Modificar registro")));
    EXPECT_EQ(line("GUIAPRV"), QString());
}

}  // namespace tfm_follow_ordc_test
