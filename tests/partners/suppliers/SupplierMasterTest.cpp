// The supplier master as its users meet it: a supplier typed field after
// field and saved with its third party mirrored (renaming the one its tax id
// already named); the contacts typed in their dialog, refused ones told and
// dropped, deleted only after the confirmation; the contacts offered by the
// command's level and only while the supplier is browsed; a negative term or
// discount refused; a mirror the database refuses told while the supplier
// stays saved; the recount of the year's purchases and "Terceros".
#include "partners/PartnersWindows.h"
#include "partners/suppliers/TfmNewCnt.h"
#include "partners/suppliers/TfmProveedor.h"

#include "partners/CustomerFixture.h"

#include "ledger/masters/TfmTerceros.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"
#include "support/WriteRefusal.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace supplier_master_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Seeds the lookups, accounts and two suppliers that the tests below share, then drives the
// supplier window through keys, mouse clicks and menu actions. A test opens the window with
// open(), changes a supplier or its contacts, and reads the tables back through row() and count(),
// so a check covers what was stored and not just what the screen shows. Messages gather in
// dialogs, which also holds the replies to give. It has to be cleared before a step whose messages
// are counted, or earlier ones would be counted too.
class SupplierMasterTest : public test::CustomerFixture
{
protected:
    // The rows are chosen for the tests: P001 has a telephone and a fax because a new contact
    // copies both, and a term of 30 for the refusal test to overtype. Changing a value here means
    // changing the expected strings below.
    SupplierMasterTest()
    {
        RegisterPartnersWindows();
        // A code is unique just within its TIPOPMX: "01" stands under four of them and "02" under
        // both "07" and "09". The supplier type typed as "02" in the first test is the row "07",
        // "02".
        insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
               {{"06", "01", "COMPRAS NACIONALES"},
                {"07", "01", "FABRICANTE"},
                {"07", "02", "DISTRIBUIDOR"},
                {"08", "01", "ZONA LOCAL"},
                {"09", "01", "CONTADO"},
                {"09", "02", "CREDITO 30 DIAS"}});
        // The two accounts differ in level, type and PAGTCTA. The first test types "2" and expects
        // 220505, not its parent 2205, and then expects the third party box ticked, which follows
        // from the true in the last column.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA"},
               {{"2205", "PROVEEDORES", 3, "G", "2", false}, {"220505", "PROVEEDORES NACIONALES", 4, "D", "2", true}});
        insert("TBLPRVCB",
               {"CDGOPRV", "NOMBPRV", "TIIDMPR", "NUIDMPR", "CDGOCTA", "DIR1MPR", "PHPBMPR", "PHFXMPR", "DIPZMPR"},
               {{"P001", "PAPELERIA LA OFICINA", "N", "830987654", "220505", "CRA 7", "6013334455", "6013334456", 30},
                {"P002", "ACEROS DEL VALLE", "N", "890300400", "220505", "CLL 10", "6024445566", "", 0}});
    }

    // The master as its menu command opens it, with the keyboard inside.
    TfmProveedor* open()
    {
        // The message text is passed as a lambda so that it is read when the helper asks for it,
        // after the attempt to open, and not while the arguments are being built.
        return test::OpenFromMenu<TfmProveedor>("TfmProveedor", [this] { return told(); });
    }
    // Brings a supplier into edit state through the menu action. It returns void because the
    // ASSERT macros need that, and a failed one leaves this helper but not the test that called
    // it.
    void edit(TfmProveedor* form, const QString& code)
    {
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPRV"), code));
        form->mniModificar->trigger();
        ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    }
    // Types text and Enter in the focused control, which must be `name`.
    static void enter(const char* name, const QString& text)
    {
        // An EXPECT, so a wrong focus is reported by name and the typing still goes on. The
        // function is static so that the dialog lambdas below can call it without capturing the
        // test object.
        EXPECT_EQ(KeyTyping::focusName(), name);
        KeyTyping::type(text);
        KeyTyping::press(Qt::Key_Return);
    }
};

} // namespace

TEST_F(SupplierMasterTest, SupplierTypedByKeysIsSaved_AndRenamesTheThirdPartyOfItsTaxId)
{
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    // The three lambdas are the key press, the state it must lead to, and the menu action that
    // leads to the same state.
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new supplier");
    // Typed in lower case on purpose: the query below finds the supplier as 'P100', so the code is
    // stored in capitals, while the name keeps its mixed case.
    enter("edtCodigo", QStringLiteral("p100"));
    enter("edtNombre", QStringLiteral("Ferreteria Central"));
    // The check box takes no text, so Enter alone passes over it. From here on the order of the
    // calls is itself a check, since enter() compares the focused control with the expected name
    // before it types.
    EXPECT_EQ(KeyTyping::focusName(), "chkSuspendida");
    KeyTyping::press(Qt::Key_Return);
    enter("edtDir1", QStringLiteral("Calle 5 # 10-20"));
    // Empty text means Enter alone: the optional field stays blank and the focus must still move
    // to the next one.
    enter("edtDir2", QString());
    enter("edtDir3", QString());
    enter("edtEmail", QStringLiteral("ventas@ferreteria.co"));
    enter("edtPbx", QStringLiteral("6045556677"));
    enter("edtExtension", QString());
    enter("edtDirecto", QString());
    enter("edtFax", QString());
    enter("cbxTipoId", QStringLiteral("N")); // "N - NIT", by its code
    enter("edtNumeroId", QStringLiteral("800100"));
    enter("cbxTipoProveedor", QStringLiteral("02"));
    enter("cbxZona", QString());
    enter("cbxRepresentante", QString());
    // No Enter follows the "2". The save comes while the account box still has the focus, so it
    // has to take in a choice that was not yet left; the stored row must show 220505.
    EXPECT_EQ(KeyTyping::focusName(), "cbxCuenta");
    KeyTyping::type(QStringLiteral("2"));
    // Cleared just before Ctrl+G so that the empty list checked afterwards speaks for the save
    // alone.
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_TRUE(form->chkPagaTercero->isChecked()) << "the chosen account asks for a third party";

    // USERPRV was not typed: the save fills in ANA. The other columns are the typed values, with
    // the type and account stored as codes.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBPRV, TIIDMPR, NUIDMPR, TIPOMPR, CDGOCTA, DIR1MPR, PHEMMPR, PHPBMPR, "
                                 "USERPRV FROM TBLPRVCB WHERE CDGOPRV = 'P100'")),
              "Ferreteria Central|N|800100|02|220505|Calle 5 # 10-20|ventas@ferreteria.co|6045556677|ANA");
    // The tax id named a third party already: it takes the supplier's name,
    // address and telephone, and no second one is made.
    EXPECT_EQ(
        row(QStringLiteral("SELECT BENETCR, DIRECCION, TELEFONO, USERTCR FROM TBLKONTC WHERE NITBTCR = '800100'")),
        "Ferreteria Central|Calle 5 # 10-20|6045556677|ANA");
    // The name check above would also pass if a second row had been added beside a renamed one;
    // the count of 1 rules that out.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC WHERE NITBTCR = '800100'")), 1);
}

// The four cases run in order inside one unsaved edit of P001. A refused value is followed by an
// accepted one for the same edit, because a refusal holds the focus there: -5 is corrected by 0
// before the discount is clicked, and -3 by 12.
TEST_F(SupplierMasterTest, NegativeTermOrDiscountIsRefusedWhereItWasTyped)
{
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    edit(form, QStringLiteral("P001"));
    form->pgcControl->setCurrentWidget(form->tbsCredito);
    const struct
    {
        ui::DBNumEdit* edit;
        const char* field;
        const char* typed;
        const char* refusal; // nullptr: taken
    } cases[] = {
        // A refused value keeps the keyboard in its edit until corrected.
        {form->edtPlazo, "DIPZMPR", "-5", "El plazo no puede ser menor que cero"},
        {form->edtPlazo, "DIPZMPR", "0", nullptr},
        {form->edtDescuento, "PORDMPR", "-3", "porcentaje no puede ser menor que cero"},
        {form->edtDescuento, "PORDMPR", "12", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs.clear();
        QTest::mouseClick(c.edit, Qt::LeftButton);
        // The old content is selected and deleted first, otherwise the typed digits would join it.
        // In the first case -5 replaces the seeded 30.
        c.edit->selectAll();
        KeyTyping::press(Qt::Key_Delete);
        KeyTyping::type(QString::fromLatin1(c.typed));
        KeyTyping::press(Qt::Key_Return);
        if (c.refusal) {
            EXPECT_TRUE(dialogs.shown(QString::fromLatin1(c.refusal))) << told();
            KeyTyping::expectFocus(c.edit, QStringLiteral("after the refusal"));
            // The refused text may stand in the edit, but it must not reach the field: after -5 is
            // typed, DIPZMPR still has to hold zero or more.
            EXPECT_GE(form->tblMaestro->fieldByName(QString::fromLatin1(c.field))->asFloat(), 0.0);
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
            // An accepted value must arrive in the field when Enter leaves the edit, before any
            // save: "12" gives 12.0.
            EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QString::fromLatin1(c.field))->asFloat(),
                             QString::fromLatin1(c.typed).toDouble());
        }
    }
}

// The stages build on one another: contact "01" is inserted, then edited, then used as the
// duplicate, and finally deleted. Between them the table has to hold exactly that one row.
TEST_F(SupplierMasterTest, ContactIsInsertedEditedAndDeletedThroughItsDialogs)
{
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPRV"), QStringLiteral("P001")));
    form->pgcControl->setCurrentWidget(form->tbsContactos);

    // A new contact starts with the supplier's telephone and fax.
    QString caption;
    // Scheduled before the navigator is clicked, because btnClick does not return until the modal
    // dialog has closed. The lambda runs while the dialog is open and keeps the caption for the
    // checks that follow.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmNewCnt>(), [&caption] {
        auto* dlg = qobject_cast<TfmNewCnt*>(QApplication::activeModalWidget());
        caption = dlg->windowTitle();
        EXPECT_EQ(dlg->findChild<ui::DBEdit*>(QStringLiteral("edtTelefono"))->text(), QStringLiteral("6013334455"));
        enter("edtCodigo", QStringLiteral("01"));
        enter("cbxTitulo", QStringLiteral("S")); // "SR - SEÑOR"
        enter("edtNombre", QStringLiteral("Luisa Gomez"));
        enter("edtCargo", QStringLiteral("Gerente"));
        QTest::mouseClick(dlg->btnGrabar, Qt::LeftButton);
    });
    form->nvgContactos->btnClick(ui::DBNavigator::Insert);
    EXPECT_EQ(caption, QStringLiteral("Datos Nuevo Contacto"));
    EXPECT_FALSE(form->contactDialogOpen());
    // Read without a WHERE, as this is the sole contact. The last two columns were never typed:
    // they are the telephone and fax of P001, and the title typed as "S" is stored as SR.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOPRV, CDGOCON, TITLMPR, NOMBCON, CRGOMPR, PHPBMPR, PHFXMPR FROM TBLPRVCN")),
              "P001|01|SR|Luisa Gomez|Gerente|6013334455|6013334456");

    // Edited in the same dialog under its own caption.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmNewCnt>(), [&caption] {
        auto* dlg = qobject_cast<TfmNewCnt*>(QApplication::activeModalWidget());
        caption = dlg->windowTitle();
        QTest::mouseClick(dlg->edtCargo, Qt::LeftButton);
        dlg->edtCargo->selectAll();
        KeyTyping::type(QStringLiteral("Compras"));
        QTest::mouseClick(dlg->btnGrabar, Qt::LeftButton);
    });
    // Edit works on the current contact, which is the one just inserted, so the test does not
    // locate it again.
    form->nvgContactos->btnClick(ui::DBNavigator::Edit);
    EXPECT_EQ(caption, QStringLiteral("Datos Contacto"));
    EXPECT_EQ(row(QStringLiteral("SELECT CRGOMPR FROM TBLPRVCN WHERE CDGOCON = '01'")), "Compras");

    // Cancelar drops what was typed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmNewCnt>(), [] {
        auto* dlg = qobject_cast<TfmNewCnt*>(QApplication::activeModalWidget());
        enter("edtCodigo", QStringLiteral("02"));
        QTest::mouseClick(dlg->btnCancelar, Qt::LeftButton);
    });
    // Code "02" was typed before Cancelar, so a count still at 1 shows that the pending row was
    // dropped and not posted.
    form->nvgContactos->btnClick(ui::DBNavigator::Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPRVCN")), 1);

    // Contacts that cannot be stored are told in a warning and dropped: a
    // code the supplier already has, and a change the database refuses.
    const struct
    {
        ui::DBNavigator::Button button;
        const char* code;
        const char* warning;
    } failures[] = {
        {ui::DBNavigator::Insert, "01", "Imposible crear contacto"},
        {ui::DBNavigator::Edit, nullptr, "Imposible Modificar contacto"},
    };
    // Only UPDATE is refused. The insert case therefore fails because code "01" is taken, and the
    // edit case because of this refusal, so the two warnings come from different causes. The name
    // refuse_contacts is needed again below to lift it.
    test::RefuseWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_contacts"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLPRVCN"));
    for (const auto& f : failures) {
        SCOPED_TRACE(f.warning);
        dialogs.clear();
        // Queued before the dialog opens, since the warning appears during the click on Grabar and
        // needs its answer at once. Reply 1 is the first button, here "Aceptar".
        dialogs.reply(1);
        bool closed = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmNewCnt>(), [&f, &closed] {
            auto* dlg = qobject_cast<TfmNewCnt*>(QApplication::activeModalWidget());
            // A null code leaves "01" as it is in the edit case, so the changed name is the reason
            // for the write.
            if (f.code)
                enter("edtCodigo", QString::fromLatin1(f.code));
            QTest::mouseClick(dlg->edtNombre, Qt::LeftButton);
            dlg->edtNombre->selectAll();
            KeyTyping::type(QStringLiteral("Otro Nombre"));
            QTest::mouseClick(dlg->btnGrabar, Qt::LeftButton);
            // Taken inside the lambda, right after Grabar: the dialog must close although the
            // contact was not stored, and not stay open for a correction.
            closed = !dlg->isVisible();
        });
        form->nvgContactos->btnClick(f.button);
        EXPECT_TRUE(closed);
        ASSERT_EQ(dialogs.requests().size(), 1) << told();
        // This name hides told() for the rest of the loop body, so the checks below cannot print
        // it.
        const DialogRequest& told = dialogs.requests().first();
        EXPECT_EQ(told.kind, DialogRequest::MultiButton);
        EXPECT_EQ(told.caption, QStringLiteral("Advertencia"));
        EXPECT_EQ(told.text, QString::fromLatin1(f.warning));
        EXPECT_EQ(told.icon, MsgIcon::Warning);
        EXPECT_EQ(told.captions.value(0), QStringLiteral("Aceptar"));
        // value(1) gives an empty string when the list is shorter, so this holds whether the
        // second caption is blank or absent.
        EXPECT_TRUE(told.captions.value(1).isEmpty());
        EXPECT_FALSE(form->tblContactos->isEditing());
        // With a count of 1, MAX is simply the name of that one row. Both aggregates in one query
        // show that "Otro Nombre" was neither added nor written over the old name.
        EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MAX(NOMBCON) FROM TBLPRVCN")), "1|Luisa Gomez");
    }

    // Deleted only when "Aceptar" is chosen in the confirmation.
    test::AllowWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_contacts"), QStringLiteral("ZAV_T_TBLPRVCN"));
    dialogs.clear();
    // Reply 2 is "Cancelar", so the contact must survive. The same click is repeated below with
    // reply 1, which removes it.
    dialogs.reply(2);
    form->nvgContactos->btnClick(ui::DBNavigator::Delete);
    ASSERT_EQ(dialogs.requests().size(), 1) << told();
    EXPECT_EQ(dialogs.requests().first().caption, QStringLiteral("Confirmación"));
    EXPECT_EQ(dialogs.requests().first().text, QStringLiteral("Seguro de Borrar Contacto"));
    EXPECT_EQ(dialogs.requests().first().captions.mid(0, 2),
              (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPRVCN")), 1);
    dialogs.reply(1);
    form->nvgContactos->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPRVCN")), 0);
}

TEST_F(SupplierMasterTest, ContactsFollowTheCommandsLevelAndWaitWhileTheSupplierIsTyped)
{
    using N = ui::DBNavigator;
    const struct
    {
        char level;
        N::Buttons shown;
        bool gridReadOnly;
    } cases[] = {
        {'1', N::Insert, false},   {'2', N::Edit, true},
        {'4', N::Delete, true},    {'6', N::Edit | N::Delete, true}, // modify and delete, no insert
        {'8', N::Buttons(), true}, {'0', N::Insert | N::Delete | N::Edit, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Set before the window is built, and a fresh window is made for each level, so that the
        // buttons checked come from this level and not from the one before.
        gParams.OptionLevel = QLatin1Char(c.level);
        TfmProveedor form;
        ASSERT_TRUE(form.Create()) << told();
        // Level 6 offers what 2 and 4 offer together, 0 offers all three buttons and 8 none.
        EXPECT_EQ(form.nvgContactos->visibleButtons(), c.shown);
        // In the table the grid is writable exactly where Insert is offered, at levels 1 and 0.
        // Being allowed to edit through the dialog does not open the grid for typing.
        EXPECT_EQ(form.dbgContactos->isReadOnly(), c.gridReadOnly);
    }

    // Set again so that this half does not depend on which case stands last in the table. At level
    // 0 nothing is held back, so a disabled grid below can come only from the edit of the
    // supplier.
    gParams.OptionLevel = QLatin1Char('0');
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPRV"), QStringLiteral("P001")));
    EXPECT_TRUE(form->dbgContactos->isEnabled());
    EXPECT_TRUE(form->nvgContactos->isEnabled());
    form->mniModificar->trigger();
    EXPECT_FALSE(form->dbgContactos->isEnabled());
    EXPECT_FALSE(form->nvgContactos->isEnabled());
    form->mniDeshacer->trigger();
    EXPECT_TRUE(form->dbgContactos->isEnabled());
}

TEST_F(SupplierMasterTest, RefusedThirdPartyIsToldAndTheSupplierStaysSaved)
{
    // The third party must exist before the refusal is set, because the refusal covers UPDATE:
    // saving P001 has to try to rename this row, found by its tax id 830987654.
    insert("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"830987654", "NOMBRE ANTERIOR"}});
    test::RefuseWrites(*dm.AdsLocal()->store(), QStringLiteral("refuse_third_parties"), QStringLiteral("UPDATE"), QStringLiteral("ZAV_T_TBLKONTC"));
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    edit(form, QStringLiteral("P001"));
    form->tblMaestro->fieldByName(QStringLiteral("NOMBPRV"))->setAsString(QStringLiteral("PAPELERIA RENOVADA"));
    dialogs.clear();
    form->mniGrabar->trigger();

    // Exactly one message is expected, and as an error, unlike the contact refusals, which are
    // warnings.
    ASSERT_EQ(dialogs.requests().size(), 1) << told();
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    // Only the start of the text is compared, which leaves the wording after the first sentence
    // free to change.
    EXPECT_TRUE(dialogs.requests().first().text.startsWith(
        QStringLiteral("No se pudo actualizar el tercero 830987654 del proveedor.")))
        << told();
    EXPECT_FALSE(form->tblMaestro->isEditing());
    // The two rows now disagree on purpose: the supplier carries the new name and the third party
    // the old one, so a failed mirror does not undo the supplier's save.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBPRV FROM TBLPRVCB WHERE CDGOPRV = 'P001'")), "PAPELERIA RENOVADA");
    EXPECT_EQ(row(QStringLiteral("SELECT BENETCR FROM TBLKONTC WHERE NITBTCR = '830987654'")), "NOMBRE ANTERIOR");
}

TEST_F(SupplierMasterTest, RecountStoresTheYearsPurchasesAndKeepsTheCurrentSupplier)
{
    // The figure is credits less debits. P001 gives 1000 - 250 = 750 over two rows; with the April
    // row it would be three rows and 5750. P002 has a debit alone, so its total is negative: 0 -
    // 90 = -90.
    insert("TBLKONTR", {"CDGOINT", "FECHMVK", "VRDBMVK", "VRCRMVK", "ORITMVK"},
           {{"P001", QDate(2024, 1, 5), 0.0, 1000.0, "14"},
            {"P001", QDate(2024, 2, 5), 250.0, 0.0, "47"},
            {"P001", QDate(2024, 4, 1), 0.0, 5000.0, "14"}, // after the period's end
            {"P002", QDate(2024, 3, 5), 90.0, 0.0, "47"}});
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    // Standing on P002 while both suppliers are recounted shows whether the window returns to it
    // afterwards.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPRV"), QStringLiteral("P002")));
    form->tbtRecontar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Pulse [OK] para continuar."))) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT NFA3MPR, CMP3MPR FROM TBLPRVCB WHERE CDGOPRV = 'P001'")), "2|750");
    EXPECT_EQ(row(QStringLiteral("SELECT NFA3MPR, CMP3MPR FROM TBLPRVCB WHERE CDGOPRV = 'P002'")), "1|-90");
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOPRV"))->asString(), QStringLiteral("P002"));
    // Read from the open table without a reload by the test, so the recount itself has to refresh
    // the row on screen.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CMP3MPR"))->asFloat(), -90.0)
        << "the window shows the new figures";
}

// P002 and the inserted third party share the tax id 890300400, which is the link the button has
// to follow. The title and the code checked at the end show that the window opened on that row and
// for modification.
TEST_F(SupplierMasterTest, TercerosOpensTheSuppliersThirdPartyForModification)
{
    insert("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"890300400", "ACEROS DEL VALLE"}});
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPRV"), QStringLiteral("P002")));
    QTest::mouseClick(form->btnTerceros, Qt::LeftButton);
    // Lets pending events run before the child windows are searched for the new one.
    QApplication::processEvents();
    TfmTerceros* terceros = nullptr;
    for (QWidget* w : MdiChildWindows())
        if (auto* t = qobject_cast<TfmTerceros*>(w))
            terceros = t;
    ASSERT_NE(terceros, nullptr) << told();
    EXPECT_EQ(terceros->windowTitle(), QStringLiteral("Tercero - Modificar"));
    EXPECT_EQ(terceros->tblMaestro->fieldByName(QStringLiteral("NITBTCR"))->asString(), QStringLiteral("890300400"));
}

TEST_F(SupplierMasterTest, PrintPreviewsTheSupplierDirectory)
{
    TfmProveedor* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->mniImprimir->isEnabled());
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    EXPECT_EQ(previews.first()->FReportTitle, QStringLiteral("Directorio de Proveedores"));
}

}  // namespace supplier_master_test
