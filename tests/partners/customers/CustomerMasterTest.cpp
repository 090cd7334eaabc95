// The customer master as its users meet it: a customer typed field after
// field and saved with its third party mirrored; the hold box and its
// authorisation button; the city search that never offers a foreign city;
// the credit lines typed in their dialog against the kind's longest term and
// a limit above zero; a third party another user holds, which does not undo
// the customer's save; and the panes that close with the master.
#include "partners/PartnersWindows.h"
#include "partners/customers/TfmCliente.h"
#include "partners/customers/TfmCredCli.h"

#include "partners/CustomerFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/LockPeer.h"
#include "support/MdiWindows.h"
#include "support/TempStore.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace customer_master_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// The tests work on the real form and then read the stored rows back by SQL through row() and
// count(), so an expectation covers what reached the table and not only what the controls show.
class CustomerMasterTest : public test::CustomerFixture
{
protected:
    // Done in the constructor so that it comes before any test body: open() asks for the window by
    // its class name.
    CustomerMasterTest() { RegisterPartnersWindows(); }

    // The master as its menu command opens it, with the keyboard inside.
    TfmCliente* open()
    {
        // The lambda lets told() be read when a failure is reported, not before the menu command
        // has run. The result can be null, which is why the callers assert on it before they use
        // the form.
        return test::OpenFromMenu<TfmCliente>("TfmCliente", [this] { return told(); });
    }
    // Reads the current record of the master table, so a value that is typed or looked up but not
    // saved yet is seen here as well. What was really stored has to be asked with row().
    static QString field(TfmCliente* form, const char* name)
    {
        return form->tblMaestro->fieldByName(QString::fromLatin1(name))->asString();
    }
    // A fatal assertion returns from this helper only. The calling test records the failure and
    // goes on with its next statement.
    void edit(TfmCliente* form, const QString& code)
    {
        // The record is located before the command is triggered, because Modificar edits whichever
        // record is current.
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), code));
        form->mniModificar->trigger();
        ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    }
};

} // namespace

// One pass by keyboard through a new customer: a save refused for a missing account, the same
// record completed and saved, and then the third party row that the save wrote. The later steps
// need the earlier ones, since the record stays in Insert from the first key to the second save.
TEST_F(CustomerMasterTest, CustomerTypedByKeysIsSavedOnceComplete_AndItsThirdPartyFollows)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    // Success is judged by the table reaching Insert, not by the key having been sent. The same
    // command is also passed as a direct trigger of its menu item.
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new customer");
    // These focus checks matter for more than the tab order: the typed text goes to whichever
    // control has the focus, so one wrong stop would put the following values into the wrong
    // fields.
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // Typed in lower case on purpose. The queries below look for 'C100', so the code has to be
    // turned into upper case on its way to the table.
    KeyTyping::type(QStringLiteral("c100"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
    KeyTyping::type(QStringLiteral("Ferreteria Central"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxTipoId");
    KeyTyping::type(QStringLiteral("N")); // "NIT", by its first letter
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNumeroId");
    KeyTyping::type(QStringLiteral("800100"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxTipoCliente");
    // The list shows a name but the column holds a code: this choice is stored as "01" in TIPOMCL,
    // just as the "N" typed before is stored as "N" in TIIDMCL.
    KeyTyping::type(QStringLiteral("M")); // "MAYORISTA"
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCuenta");

    // Without its receivable account the customer is not saved.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The refusal names the field by its caption. The two checks after it show that the typed
    // record is still being inserted, so the user can complete it, and that no half-filled row was
    // written.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"CUENTA CARTERA ASOCIADA\" debe tener un valor"))) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLICB WHERE CDGOCLI = 'C100'")), 0);

    // F4 offers the detail receivable accounts only.
    int offered = -1;
    // The F4 search belongs to the account edit. The focus is checked first so that a failure
    // points to the tab order and not to the search.
    KeyTyping::expectFocus(form->edtCuenta, "before F4");
    // The handler is registered before F4 is pressed, because the search is modal and the key
    // press does not return until it closes. That also keeps the reference to offered valid. If
    // the handler did not run, offered would still be -1 and the check below would fail.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        // Counted while the search is open, since the restriction to detail accounts is what is
        // being tested and may not outlast the dialog.
        offered = int(form->tblCuentas->recordCount());
        KeyTyping::type(QStringLiteral("130505"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 1);
    // The focus has to come back to the edit that opened the search; the next Return moves on from
    // there to the address.
    KeyTyping::expectFocus(form->edtCuenta, "after the account search closed");
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDir1");
    KeyTyping::type(QStringLiteral("Calle 5 # 10-20"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDir2");
    KeyTyping::type(QStringLiteral("Bodega 3"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtConmutador");
    KeyTyping::type(QStringLiteral("6045556677"));
    // Drops the refusal recorded by the first attempt, so that the empty list expected below
    // speaks of the second save alone.
    dialogs.clear();
    // The same key as in the refused attempt. The account is now filled, so the record leaves
    // Insert without a message.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    // The first address typed is expected twice, in DIR1MCL and DIR4MCL, while the second one
    // lands in DIR5MCL. The four zeros are columns that were not touched in the form and must hold
    // 0 rather than null, and USERMCL takes the name of the user, ANA.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBCLI, TIIDMCL, NUIDMCL, TIPOMCL, CDGOCTA, DIR1MCL, DIR4MCL, DIR5MCL, "
                                 "PHPBCLI, FMETMCL, TPETMCL, FLETMCL, SGETMCL, USERMCL FROM TBLCLICB "
                                 "WHERE CDGOCLI = 'C100'")),
              "Ferreteria Central|N|800100|01|130505|Calle 5 # 10-20|Calle 5 # 10-20|Bodega 3|6045556677|0|0|0|0|ANA");
    // The tax id was a third party already: it takes the customer's name,
    // address and telephone, and no second one is made.
    EXPECT_EQ(
        row(QStringLiteral("SELECT BENETCR, DIRECCION, TELEFONO, USERTCR FROM TBLKONTC WHERE NITBTCR = '800100'")),
        "Ferreteria Central|Calle 5 # 10-20|6045556677|ANA");
    // Still one row: tax id 800100 was found and updated in place. A mirror that inserted without
    // looking would give two.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC")), 1);

    // A tax id no third party has makes a new one.
    form->mniModificar->trigger();
    // The mirror looks for the third party by tax id. With 900777 there is nothing to find, so
    // this save of an existing customer inserts a row with the name and address stored earlier.
    form->tblMaestro->fieldByName(QStringLiteral("NUIDMCL"))->setAsString(QStringLiteral("900777"));
    form->mniGrabar->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT BENETCR, DIRECCION FROM TBLKONTC WHERE NITBTCR = '900777'")),
              "Ferreteria Central|Calle 5 # 10-20");
}

// The button has to follow the hold value in two ways: when another record becomes current, and
// when the box is clicked during an edit, before anything is saved.
TEST_F(CustomerMasterTest, HoldBoxShowsTheAuthorisationButtonOnlyWhileChecked)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    // The box can take a mouse click only while its page is the current one.
    form->pgcControl->setCurrentWidget(form->tbsCredito);
    // B002 is on hold and A001 is not, so moving between them shows that the button follows the
    // record without any edit.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("B002")));
    EXPECT_FALSE(form->btnAutorizacion->isHidden()) << "a customer on hold shows the button";
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
    // isHidden() reports the button's own hidden flag. isVisible() would also be false just
    // because the page or the window around it is not shown.
    EXPECT_TRUE(form->btnAutorizacion->isHidden());

    // Three clicks follow: checked, unchecked, checked again. The odd number leaves the box
    // checked, which is why the save must store 1.
    edit(form, QStringLiteral("A001"));
    QTest::mouseClick(form->chkHold, Qt::LeftButton);
    EXPECT_FALSE(form->btnAutorizacion->isHidden()) << "checking the box shows the button";
    QTest::mouseClick(form->chkHold, Qt::LeftButton);
    EXPECT_TRUE(form->btnAutorizacion->isHidden()) << "unchecking it hides the button";
    QTest::mouseClick(form->chkHold, Qt::LeftButton);
    form->mniGrabar->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT HOLD FROM TBLCLICB WHERE CDGOCLI = 'A001'")), "1");
    // The save must not put the button back to the state it had before the edit.
    EXPECT_FALSE(form->btnAutorizacion->isHidden());
}

// First the rows offered are read for two departments and the search is cancelled; then a city is
// chosen and its effects on the customer are followed up to the stored row. The customer stays in
// edit throughout.
TEST_F(CustomerMasterTest, CitySearchNeverOffersAForeignCityAndSetsCityAndDepartment)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    edit(form, QStringLiteral("A001"));

    const struct
    {
        const char* department; // of the customer when the search opens
        // Written as department/city. The city code alone would not do, since 001 exists in
        // department 05 and in department 11.
        std::vector<std::string> offered;
    } cases[] = {
        {"", {"05/001", "05/088", "11/001"}}, // every department, the foreign "11/900" left out
        {"11", {"11/001"}},                   // the customer's department only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.department);
        // Set on the record being edited, without saving: the search must narrow by what the form
        // shows now, not by what is stored.
        form->tblMaestro->fieldByName(QStringLiteral("DEPTO"))->setAsString(QString::fromLatin1(c.department));
        std::vector<std::string> offered;
        QString caption;
        // Queued before the search is opened and run by its own event loop, because
        // bbtCiudadClick() does not return while the dialog is up. The captures by reference hold
        // for the same reason: the locals outlive the call.
        QTimer::singleShot(0, [&] {
            TfmSrchDlg& dlg = SearchDialog();
            caption = dlg.windowTitle();
            data::Table* cities = form->tblCiudades;
            // Walks the table behind the dialog while its filter is on, so the list holds exactly
            // the rows the user could choose.
            for (cities->first(); !cities->eof(); cities->next())
                offered.push_back(QString(cities->fieldByName(QStringLiteral("DEPTO"))->asString() + u'/' +
                                          cities->fieldByName(QStringLiteral("CDGOCTY"))->asString())
                                      .toStdString());
            // Without this click the dialog would stay open and the call below would not return.
            // Cancelling also leaves the customer's city as it was for the next case.
            dlg.CancelBtn->click();
        });
        form->bbtCiudadClick();
        EXPECT_EQ(caption, QStringLiteral("Seleccione una ciudad"));
        // Only the set of cities is checked, not the order in which the search lists them, so the
        // expected lists above must be written in sorted order.
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.offered);
        EXPECT_FALSE(form->tblCiudades->filtered()) << "the city list is unfiltered afterwards";
    }

    // Choosing a city takes its department with it; the carrier's tariffs to
    // that city become the tariff list.
    form->tblMaestro->fieldByName(QStringLiteral("DEPTO"))->setAsString(QString());
    // Setting the carrier is enough to fill NCCTMCL with the account number CTA-7788 at once,
    // while the record is still being edited.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOTRP"))->setAsString(QStringLiteral("T01"));
    EXPECT_EQ(field(form, "NCCTMCL"), QStringLiteral("CTA-7788"));
    // OK takes the current row of the city table, so the handler places that table on 05/001
    // first. Both key columns are given because 001 alone would also match 11/001.
    QTimer::singleShot(0, [form] {
        form->tblCiudades->locate(QStringLiteral("DEPTO;CDGOCTY"),
                                  QVariantList{QStringLiteral("05"), QStringLiteral("001")});
        SearchDialog().OKBtn->click();
    });
    form->bbtCiudadClick();
    // The department was emptied before the search, so 05 can only have come from the chosen city.
    // NombreCiudad follows from the pair as well, before any save.
    EXPECT_EQ(field(form, "CDGOCTY"), QStringLiteral("001"));
    EXPECT_EQ(field(form, "DEPTO"), QStringLiteral("05"));
    EXPECT_EQ(field(form, "NombreCiudad"), QStringLiteral("MEDELLIN"));
    // The list is in numeric order. Sorted as text, 100 would come before 50.
    EXPECT_EQ(form->cbxTarifa->items(),
              (QStringList{QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("100")}));
    form->mniGrabar->trigger();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTY, DEPTO, CDGOTRP, NCCTMCL FROM TBLCLICB WHERE CDGOCLI = 'A001'")),
              "001|05|T01|CTA-7788");
}

namespace {

// One credit line typed in its dialog.
struct CreditLineCase
{
    // Goes to SCOPED_TRACE, so a failure inside the loop tells which case it belongs to.
    const char* what;
    // Zero and empty are separate cases because they are refused with different messages: one
    // fails the rule on the amount, the other the rule on required fields.
    const char* limit;   // typed in the limit's edit; "" leaves it empty
    const char* term;    // typed over the proposed term; nullptr keeps it
    const char* refusal; // shown on Aceptar; nullptr: the line is saved
};

} // namespace

// The kind of credit allows 30 days. A term of 31 is refused and 30 is accepted, so the maximum
// itself is allowed; the limit must be filled and above zero.
TEST_F(CustomerMasterTest, CreditLineTermUpToTheKindsMaximumAndALimitAboveZero)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
    form->pgcControl->setCurrentWidget(form->tbsCredito);
    // The case that is saved has to stay last. The refused ones expect the credit table to hold no
    // row, and the saved row stays there.
    const CreditLineCase cases[] = {
        {"a term one day over the maximum", "1000000", "31", "No se  puede otorgar un plazo mayor a 30 dias"},
        {"a limit of zero", "0", nullptr, "El monto debe ser mayor que cero"},
        {"no limit at all", "", nullptr, "El Campo \"MONTO\" debe tener un valor"},
        {"the maximum term itself", "2500000", "30", nullptr},
    };
    for (const CreditLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // This and the state below start with values that the checks on a refusal reject, so a
        // handler that did not run cannot pass for a dialog that stayed open.
        bool closedAfterRefusal = true;
        data::DatasetState stateAfterRefusal = data::DatasetState::Inactive;
        // The case is copied into the handler; everything else is held by reference, which is
        // valid because the Insert click further down blocks until the dialog has closed.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmCredCli>(), [&, c] {
            auto* dlg = qobject_cast<TfmCredCli*>(QApplication::activeModalWidget());
            // The kind, by the first letter of its name; its term is proposed.
            EXPECT_EQ(KeyTyping::focusName(), "cbxLinea");
            KeyTyping::type(QStringLiteral("C"));
            KeyTyping::press(Qt::Key_Return);
            // The proposals come from the chosen kind and are already in the record before the
            // limit is typed. Cases without a term of their own depend on this 30 being there.
            EXPECT_EQ(form->tblCreditos->fieldByName(QStringLiteral("PZMDMLC"))->asInteger(), 30);
            EXPECT_EQ(form->tblCreditos->fieldByName(QStringLiteral("ENTIMLC"))->asString(),
                      QStringLiteral("BANCO POPULAR"));
            EXPECT_EQ(KeyTyping::focusName(), "edtMonto");
            // Cleared by hand so that nothing the edit proposes is left. With an empty limit this
            // is what makes the field really empty, because typing "" changes nothing.
            dlg->edtMonto->selectAll();
            KeyTyping::press(Qt::Key_Delete);
            KeyTyping::type(QString::fromLatin1(c.limit));
            KeyTyping::press(Qt::Key_Return);
            // With no term given, the proposed 30 is left alone and the line is posted straight
            // from the limit.
            if (c.term) {
                EXPECT_EQ(KeyTyping::focusName(), "edtPlazo");
                dlg->edtPlazo->selectAll();
                KeyTyping::press(Qt::Key_Delete);
                KeyTyping::type(QString::fromLatin1(c.term));
                KeyTyping::press(Qt::Key_Return);
            }
            QTest::mouseClick(dlg->nvgDetalle->button(ui::DBNavigator::Post), Qt::LeftButton);
            if (c.refusal) {
                // Refused: the dialog stays with the line being typed, and
                // will not close until the line is saved or cancelled.
                stateAfterRefusal = form->tblCreditos->state();
                // Tries to close with the line still in Insert and notes whether the dialog went.
                // Cancel has to follow, or the dialog would stay open and the call that opened it
                // would not return.
                dlg->close();
                closedAfterRefusal = !dlg->isVisible();
                QTest::mouseClick(dlg->nvgDetalle->button(ui::DBNavigator::Cancel), Qt::LeftButton);
            }
        });
        // Opens the dialog and returns only once it is closed. The handler above must therefore be
        // registered already, and the checks below see the final state.
        form->nvgCreditos->btnClick(ui::DBNavigator::Insert);
        EXPECT_FALSE(form->tblCreditos->isEditing());
        EXPECT_FALSE(form->detailDialogOpen());
        if (c.refusal) {
            EXPECT_TRUE(dialogs.shown(QString::fromUtf8(c.refusal))) << told();
            // Taken while the dialog was still open: the refusal left the typed line in Insert and
            // did not discard it.
            EXPECT_EQ(stateAfterRefusal, data::DatasetState::Insert);
            EXPECT_FALSE(closedAfterRefusal);
            // The whole table is counted, which works because no earlier case has stored a line.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLILC")), 0);
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
            // The customer's code comes from the master record, the names from the chosen kind,
            // and the user ANA is written both as AUTOMLC and as USERMLC. Only the limit and the
            // term were typed as such.
            EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, CDGOLIN, NOMBLIN, ENTIMLC, TIPLMLC, VRCPMLC, PZMDMLC, "
                                         "AUTOMLC, USERMLC FROM TBLCLILC")),
                      "A001|01|CREDITO ORDINARIO|BANCO POPULAR|PG|2500000|30|ANA|ANA");
            // FCHAMLC and FCHRMLC are checked only for holding a value, because the test types
            // nothing into them and so has no fixed date to compare with.
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLILC WHERE FCHAMLC IS NOT NULL AND "
                                           "FCHRMLC IS NOT NULL")),
                      1);
        }
    }
}

// A contact is inserted through its dialog, with one refusal on the way, and is then deleted
// twice: the first answer is No and must keep the row, the second is Yes.
TEST_F(CustomerMasterTest, ContactIsTypedInItsDialogAndItsDeleteIsAskedFirst)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
    form->pgcControl->setCurrentWidget(form->tbsContactos);
    // Waits for any modal dialog that has the focus. The controls inside are therefore found by
    // object name and not through members of a form class.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<QDialog>(), [] {
        EXPECT_EQ(KeyTyping::focusName(), "edtNumero");
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        auto* dlg = QApplication::activeModalWidget();
        auto* post = dlg->findChild<ui::DBNavigator*>(QStringLiteral("nvgDetalle"))->button(ui::DBNavigator::Post);
        // A contact without its name is not saved.
        QTest::mouseClick(post, Qt::LeftButton);
        // The refusal must leave the dialog open with the focus on the missing name, so that the
        // text typed next goes straight into that field.
        EXPECT_TRUE(dlg->isVisible());
        KeyTyping::expectFocus(dlg->findChild<QWidget*>(QStringLiteral("edtNombre")), "after the refused save");
        KeyTyping::type(QStringLiteral("Luisa Gomez"));
        // A check box answers a click on its box or its text.
        auto* chk = dlg->findChild<QCheckBox*>(QStringLiteral("chkAutorizado"));
        // The click is placed near the left edge at half height, on the box itself. By default
        // QTest clicks the centre of the widget, which may lie beyond the text of a wide check
        // box.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        QTest::mouseClick(dlg->findChild<ui::DBNavigator*>(QStringLiteral("nvgDetalle"))->button(ui::DBNavigator::Post),
                          Qt::LeftButton);
    });
    // Runs the handler above inside its modal loop. On return both the refusal and the successful
    // save have happened, so the message is looked up in the recorded dialogs.
    form->nvgContactos->btnClick(ui::DBNavigator::Insert);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"NOMBRE CONTACTO\" debe tener un valor"))) << told();
    // The checked box is stored as the letter T, unlike HOLD in the customer table, which is
    // stored as 1.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, CDGOCON, NOMBCON, AUTOCON, USERCON FROM TBLCLICN")),
              "A001|01|Luisa Gomez|T|ANA");

    // The answer is given before the click, because the question is asked and answered inside
    // btnClick().
    dialogs.reply(MsgButton::No);
    form->nvgContactos->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Desea borrar el registro del contacto? "))) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLICN")), 1);
    dialogs.reply(MsgButton::Yes);
    form->nvgContactos->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLICN")), 0);
}

// The customer and its third party are saved one after the other. With the third party's row
// locked elsewhere, the first save must stand and the second must fail with a message, leaving the
// old name in place.
TEST_F(CustomerMasterTest, ThirdPartyHeldByAnotherUserIsToldAndTheCustomerStaysSaved)
{
    test::LockPeer peer(test::TempStore::engineInUse());
    // count() serves here to read one number: the query returns the record number of the third
    // party's row, which the peer needs in order to lock it.
    const int recNo = count(QStringLiteral("SELECT RECNO FROM ZAV_T_TBLKONTC WHERE NITBTCR = '800100'"));
    ASSERT_TRUE(peer.start({QStringLiteral("hold-row"), yearFolder, QStringLiteral("TBLKONTC"), QString::number(recNo),
                            QStringLiteral("0")}));
    // The peer reports when it holds the row. Without this wait the save could get there first and
    // find nothing locked.
    ASSERT_TRUE(peer.waitForLine(QStringLiteral("ready"))) << peer.output().toStdString();

    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    edit(form, QStringLiteral("A001"));
    // Gives the customer the tax id of the locked row, so the mirror has to update that row
    // instead of inserting a new one.
    form->tblMaestro->fieldByName(QStringLiteral("NUIDMCL"))->setAsString(QStringLiteral("800100"));
    form->tblMaestro->fieldByName(QStringLiteral("NOMBCLI"))->setAsString(QStringLiteral("ALMACEN RENOVADO"));
    dialogs.clear();
    // Queued before the save, since the lock message appears while mniGrabar is still running.
    dialogs.replyCancel(); // "Registro Ocupado Por Otro Usuario": the user gives up
    form->mniGrabar->trigger();

    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro Ocupado Por Otro Usuario"))) << told();
    // The failed mirror is told, in an error box of its own.
    ASSERT_GE(dialogs.requests().size(), 2) << told();
    // The count asserted just before makes last() valid and shows that a second box followed the
    // lock message: giving up the wait is reported and not passed over in silence.
    EXPECT_EQ(dialogs.requests().last().icon, MsgIcon::Error) << told();
    EXPECT_FALSE(form->tblMaestro->isEditing());
    // Both changed values are stored and the record is out of edit, although the mirror failed.
    // The check after it shows that the third party kept its earlier name.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBCLI, NUIDMCL FROM TBLCLICB WHERE CDGOCLI = 'A001'")),
              "ALMACEN RENOVADO|800100");
    EXPECT_EQ(row(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = '800100'")), "NOMBRE ANTERIOR");
}

// Two panes are opened from the master beside a pane that carries another host's caption, and the
// exact list of windows is compared once the master is closed.
TEST_F(CustomerMasterTest, ClosingTheMasterClosesItsPanesAndOnlyThem)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
    const QList<QAction*> items = form->mnuPaneles->actions();
    for (const char* name : {"mniCupos", "mniContactos"}) {
        // Looked up first as a child of the menu and then among its actions, because an action
        // shown in a menu need not be owned by it.
        QAction* item = form->mnuPaneles->findChild<QAction*>(QString::fromLatin1(name));
        if (!item)
            for (QAction* a : items)
                if (a->objectName() == QLatin1String(name))
                    item = a;
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }
    // Lets pending window events run before the captions are read.
    QApplication::processEvents();
    QStringList captions;
    for (QWidget* w : MdiChildWindows())
        captions << w->windowTitle();
    // A pane's caption is its host's caption, a slash and the name of the pane. The first part is
    // what ties a pane to the master.
    EXPECT_TRUE(captions.contains(QStringLiteral("Actualización Clientes/Cupos"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Actualización Clientes/Contactos")))
        << captions.join(u'|').toStdString();

    // A pane of another host stays open.
    auto* other = new QWidget;
    // It ends in the same "Clientes/Cupos" as one of the master's panes. Only the beginning
    // differs, so matching on the end of the caption would close this one too.
    other->setWindowTitle(QStringLiteral("Analisis Clientes/Cupos"));
    m_area->addSubWindow(other)->show();

    ASSERT_TRUE(form->closeForm());
    QApplication::processEvents();
    captions.clear();
    for (QWidget* w : MdiChildWindows())
        captions << w->windowTitle();
    // The whole list is compared, so this also fails if the master itself or one of its panes is
    // left behind.
    EXPECT_EQ(captions, QStringList{QStringLiteral("Analisis Clientes/Cupos")});
}

// For A001 the 2024 invoices give 1000 + 500 = 1500 in sales and 600 + 300 = 900 in cost; less the
// return of 200 and 100 that is 1300 and 800, with two invoices counted. The invoice dated 31
// December 2023 falls one day outside the year, and its 9999 would show at once if it were
// included.
TEST_F(CustomerMasterTest, AnnualSalesStoresTheYearsInvoicesLessReturnsOnEveryCustomer)
{
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCLI", "FECHFAC", "SUBTFAC", "COSTFAC"},
           {{"20", "01", "000001", "A001", QDate(2024, 2, 1), 1000.0, 600.0},
            {"20", "01", "000002", "A001", QDate(2024, 12, 31), 500.0, 300.0},
            {"20", "01", "000003", "A001", QDate(2023, 12, 31), 9999.0, 9999.0}});
    // B002 has a return and no invoice, so the result must go below zero instead of stopping at it
    // or skipping the customer.
    insert("TBLDEVCB", {"FUENTE", "PREFIJO", "CBNTE", "CDGOCLI", "FECHA", "SUBTOTAL", "COSTO"},
           {{"30", "01", "000001", "A001", QDate(2024, 3, 1), 200.0, 100.0},
            {"30", "01", "000002", "B002", QDate(2024, 5, 5), 80.0, 50.0}});
    // Gives B002 old figures of 7, so that the 0 and -80 expected later show that stored values
    // are replaced and not added to.
    dm.AdsLocal()->store()->execute(
        QStringLiteral("UPDATE TBLCLICB SET NFA3MCL = 7, VTA3MCL = 7 WHERE CDGOCLI = 'B002'"));

    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    QAction* sales = nullptr;
    // The action is picked by object name, which does not depend on its text or its position in
    // the menu.
    for (QAction* a : form->mnuPaneles->actions())
        if (a->objectName() == QLatin1String("mniVentasAnuales"))
            sales = a;
    ASSERT_NE(sales, nullptr);
    sales->trigger();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Pulse [OK] para continuar."))) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT NFA3MCL, VTA3MCL, COS3MCL FROM TBLCLICB WHERE CDGOCLI = 'A001'")),
              "2|1300|800");
    // Returns only: no invoices, sales and cost below zero.
    EXPECT_EQ(row(QStringLiteral("SELECT NFA3MCL, VTA3MCL, COS3MCL FROM TBLCLICB WHERE CDGOCLI = 'B002'")),
              "0|-80|-50");
    // Each customer went through its save: its third party is there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC WHERE NITBTCR IN ('900111', '71234567')")), 2);
    // The run edits and saves one customer after another. It must leave no record in edit, and it
    // must return to the first one.
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_EQ(field(form, "CDGOCLI"), QStringLiteral("A001")) << "back on the first customer";
}

// Post, Cancel and Refresh stay visible at all five levels tested; the level decides only about
// Insert, Edit and Delete. Level 0 allows all three, while level 8 allows none of them.
TEST_F(CustomerMasterTest, DetailNavigatorsOfferWhatTheCommandsLevelAllows)
{
    using N = ui::DBNavigator;
    const struct
    {
        char level;
        N::Buttons shown;
    } cases[] = {
        {'1', N::Insert | N::Post | N::Cancel | N::Refresh},
        {'2', N::Edit | N::Post | N::Cancel | N::Refresh},
        {'4', N::Delete | N::Post | N::Cancel | N::Refresh},
        {'8', N::Post | N::Cancel | N::Refresh},
        {'0', N::Insert | N::Delete | N::Edit | N::Post | N::Cancel | N::Refresh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Set before the form is created, so that Create() works with this level. For the same
        // reason each case builds a form of its own.
        gParams.OptionLevel = QLatin1Char(c.level);
        TfmCliente form;
        ASSERT_TRUE(form.Create()) << told();
        // Contacts and credit lines are compared with the same set: the level applies to both
        // detail navigators alike.
        EXPECT_EQ(form.nvgContactos->visibleButtons(), c.shown);
        EXPECT_EQ(form.nvgCreditos->visibleButtons(), c.shown);
    }
}

TEST_F(CustomerMasterTest, PaneKeysWorkInTheOpenMenuWhereTheKeyboardIs)
{
    TfmCliente* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOCLI"), QStringLiteral("A001")));
    // The menu opened as the user opens it; an open popup takes the keys
    // without being the focus widget.
    form->mnuPaneles->popup(QPoint(0, 0));
    // The popup has to be on screen before it is asked for as the active one and sent a key.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->mnuPaneles));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, form->mnuPaneles);
    // The key is sent to the popup itself and not to the focus widget, because Qt hands the
    // keyboard to an open popup.
    QTest::keyClick(popup, Qt::Key_E, Qt::ControlModifier);
    QApplication::processEvents();
    // The shortcut must behave like a choice from the menu: the menu closes and the statement pane
    // opens.
    EXPECT_FALSE(form->mnuPaneles->isVisible());
    QStringList captions;
    for (QWidget* w : MdiChildWindows())
        captions << w->windowTitle();
    EXPECT_TRUE(captions.contains(QStringLiteral("Actualización Clientes/Estado de Cuenta")))
        << captions.join(u'|').toStdString();
}

}  // namespace customer_master_test
