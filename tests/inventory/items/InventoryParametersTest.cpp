// The inventory parameters as their users meet them: a group typed by keys
// with its zone check on the summary sales accounts, the missing accounts
// gathered in the one list of the session until its OK empties it, an
// account of another group refused in any role while a group whose code is
// being changed never meets its own old row; and the listing previewed,
// exported and printed as its text twin.
#include "inventory/items/TFfctasNoexist.h"
#include "inventory/items/TfmParamInv.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace inventory_parameters_test {

using namespace zav;
using zav::test::KeyTyping;

// The tests drive a real window with keystrokes over tables filled beforehand. The pattern
// throughout is to put the focus on an edit, queue the dialog answers, press Enter, settle, and
// then look at the dialogs, the list or the stored row. The missing-accounts list outlives a test
// object, so it is the one state these tests could pass to each other.
class InventoryParametersTest : public test::InventoryFixture
{
protected:
    InventoryParametersTest()
    {
        // The list lives for the whole run: each test starts from an empty one.
        MissingAccountsList().btnOk->click();
    }
    // Callers check the result with ASSERT_NE before using it, since everything after it
    // dereferences the form. The lambda lets the helper ask for the dialog texts at the moment it
    // needs them.
    TfmParamInv* open()
    {
        return test::OpenFromMenu<TfmParamInv>("TfmParamInv", [this] { return told(); });
    }
    // Passes the shortcut together with the state that proves it worked, Insert on the master
    // table, and the menu action that leads to the same state.
    void startNew(TfmParamInv* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new group");
    }
    // Acts on whichever edit has the focus, so the caller must set that first. Home followed by
    // Shift+End selects the old text, and the typing replaces it; without the selection the new
    // code would be inserted beside the old one.
    static void retype(const QString& text)
    {
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(text);
    }
    // Writes straight to the dataset field, so the edit's own lookup of the account is bypassed
    // and only the checks tied to the field and to saving remain. The table must already be in an
    // edit state.
    void setField(TfmParamInv* form, const char* name, const char* value)
    {
        form->tblMaestro->fieldByName(QString::fromLatin1(name))->setAsString(QString::fromLatin1(value));
    }
    // Group 01 uses the summary accounts 4135 and 4175, while 02 uses detail accounts alone and
    // has no consumption-tax account. The inventory accounts differ between the groups, but sales,
    // discount, return and cost accounts such as 413501 and 530535 appear in both, and that
    // sharing does not stop a save.
    void insertGroups()
    {
        insert("TBLPARIN",
               {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINVC", "CTAINRC", "CTACMO", "CTAVTAG", "CTAVTAE", "CTAVTAX",
                "CTADESG", "CTADESE", "CTADESX", "CTADEVG", "CTADEVE", "CTADEVX", "CTACVNG", "CTACVNE", "CTACVNX"},
               {{"01", "MERCANCIAS", "143501", "143502", "143503", "240801", "4135", "413501", "413502", "530535",
                 "530535", "530535", "4175", "417501", "4175", "613505", "613505", "613505"},
                {"02", "REPUESTOS", "143511", "143512", "143513", "", "413501", "413501", "413501", "530535", "530535",
                 "530535", "417501", "417501", "417501", "613505", "613505", "613505"}});
    }
    // The zone check runs once the keyboard has left the edit.
    static void settle()
    {
        // Several rounds, so that work queued while one round runs also gets its turn before the
        // test looks at the result.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The account buttons are recognised by their tooltip. isVisible also requires every parent to
    // be shown, so the count is what the user can see at that moment.
    static int buttonsShown(TfmParamInv* form)
    {
        int shown = 0;
        // Each comparison adds 0 or 1 to the count.
        for (QPushButton* b : form->findChildren<QPushButton*>())
            shown += b->toolTip() == QStringLiteral("Buscar Cuenta") && b->isVisible();
        return shown;
    }
};

// Fills the whole group in tab order, with Enter moving to the next edit. A step that does not
// move the focus would send the following account to the wrong edit, so the focus is checked at
// the turning points.
TEST_F(InventoryParametersTest, GroupTypedByKeysIsSavedAfterItsZoneChecks)
{
    TfmParamInv* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(buttonsShown(form), 0);
    startNew(form);
    // One button per account: the three inventory accounts, the consumption-tax account, and four
    // families of three, so 4 + 12 = 16. While browsing there are none.
    EXPECT_EQ(buttonsShown(form), 16);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("MERCANCIAS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaInvFisico");
    KeyTyping::type(QStringLiteral("143501"));
    KeyTyping::press(Qt::Key_Return);
    // F4 offers the detail accounts with the inventory interface.
    int offered = -1;
    // Must be arranged before F4 is pressed, because the search is modal and the key press returns
    // once it has closed. That is also why capturing the local count by reference works; it stays
    // at -1 if the search never opened.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = int(form->tblCtaInventario->recordCount());
        KeyTyping::type(QStringLiteral("143502"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 6);
    // The search gives the focus back to the edit it was opened from, so one more Enter is needed
    // to move on.
    KeyTyping::expectFocus(form->ctaMciaConsig.edit, "after the account search closed");
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("143503"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaImpConsumo");
    KeyTyping::type(QStringLiteral("240801"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaVtaG");
    // A summary account with both zone accounts in the chart: nothing to tell.
    KeyTyping::type(QStringLiteral("4135"));
    KeyTyping::press(Qt::Key_Return);
    settle();
    // ctaFamilias holds the families in threes, taxed, exempt and excluded: 0 to 2 sales, 3 to 5
    // discounts, 6 to 8 returns, 9 to 11 cost of sales.
    KeyTyping::expectFocus(form->ctaFamilias.at(1).edit, "after a summary account with its zones");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // The returns' summary lacks its southern account: the user keeps it.
    KeyTyping::type(QStringLiteral("413501"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("413502"));
    KeyTyping::press(Qt::Key_Return);
    // The same discount account goes into all three edits: within these families a repeated
    // account is accepted.
    for (const char* account : {"530535", "530535", "530535"}) {
        KeyTyping::type(QString::fromLatin1(account));
        KeyTyping::press(Qt::Key_Return);
    }
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaDevG");
    // The answer is queued before the account is typed, because the question comes up while the
    // events after Enter are being processed.
    dialogs.reply(No);
    KeyTyping::type(QStringLiteral("4175"));
    KeyTyping::press(Qt::Key_Return);
    settle();
    // Index 7 is the second edit of the returns, 2 × 3 + 1, so the focus moved on although the
    // check had something to ask.
    KeyTyping::expectFocus(form->ctaFamilias.at(7).edit, "after the summary account was kept");
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No existen Cuentas De detalle para las Zonas, !Desea Conocerlas¡?")))
        << told();
    // Stops the test here if nothing was asked, since last() may not be called on an empty list.
    ASSERT_FALSE(dialogs.requests().isEmpty());
    EXPECT_EQ(dialogs.requests().last().caption, QStringLiteral("Confirmar"));
    // The candidate is the summary account followed by the zone code: 4175 with 02 gives 417502,
    // while 417501 exists. Answering No still leaves the account in the list.
    EXPECT_EQ(MissingAccountsList().Accounts(), QStringList{QStringLiteral("417502")});
    // The two remaining returns accounts, then the three of cost of sales.
    for (const char* account : {"417501", "417501", "613505", "613505", "613505"}) {
        KeyTyping::type(QString::fromLatin1(account));
        KeyTyping::press(Qt::Key_Return);
    }
    // From here on told() reports just what the save itself says.
    dialogs.clear();
    // Ctrl+G saves; the table leaving its edit state is the sign that no check refused the record.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(
        row(QStringLiteral("SELECT NOMBPAR, CTAINVF, CTAINVC, CTAINRC, CTACMO, CTAVTAG, CTAVTAE, CTAVTAX, "
                           "CTADESG, CTADEVG, CTADEVE, CTADEVX, CTACVNX, \"user\" FROM TBLPARIN WHERE CDGOPAR = '01'")),
        "MERCANCIAS|143501|143502|143503|240801|4135|413501|413502|530535|4175|417501|417501|613505|ANA");
}

// Two checks with different answers feed the same list. Yes clears the typed account and No keeps
// it, but both record what is missing.
TEST_F(InventoryParametersTest, MissingAccountsListGrowsAcrossChecksUntilItsOkEmptiesIt)
{
    insertGroups();
    insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
           {{"4170", "OTRAS VENTAS", 3, "G", "0"}});
    TfmParamInv* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPAR"), QStringLiteral("02")));
    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    // The reference is kept to the end, so that its address can be compared after the second
    // check.
    TFfctasNoexist& list = MissingAccountsList();

    // Yes: the summary account is cleared and the list shows.
    form->ctaFamilias.at(0).edit->setFocus();
    KeyTyping::expectFocus(form->ctaFamilias.at(0).edit, "on the taxed sales account");
    retype(QStringLiteral("4175"));
    dialogs.reply(Yes);
    KeyTyping::press(Qt::Key_Return);
    settle();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.Accounts(), QStringList{QStringLiteral("417502")});
    // The field is emptied by the Yes, in contrast to the 4170 kept further down after a No.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTAVTAG"))->asString(), QString());

    // A zone with an alphabetic code is told, and its account looked for too.
    insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"}, {{"03", "CE", "CENTRO"}});
    // The user clicks back into the group's window.
    m_main.activateWindow();
    // Activation arrives from the window system with a delay, and until the window is active its
    // edits do not receive the keyboard, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    form->ctaFamilias.at(1).edit->setFocus();
    KeyTyping::expectFocus(form->ctaFamilias.at(1).edit, "on the exempt sales account");
    retype(QStringLiteral("4170"));
    dialogs.clear();
    dialogs.reply(No);
    KeyTyping::press(Qt::Key_Return);
    settle();
    KeyTyping::expectFocus(form->ctaFamilias.at(2).edit, "after the second check");
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Existen Zonas con Codigo Alfabetico\n\rConviertala a valor Numerico")))
        << told();
    // 4170 has no account below it, so zones 01, 02 and CE all add one. The list is in order of
    // code: 417502 was found first but stands last.
    EXPECT_EQ(list.Accounts(), (QStringList{QStringLiteral("417001"), QStringLiteral("417002"),
                                            QStringLiteral("4170CE"), QStringLiteral("417502")}));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTAVTAE"))->asString(), QStringLiteral("4170"));
    EXPECT_EQ(&MissingAccountsList(), &list) << "one list for the whole run";

    list.btnOk->click();
    EXPECT_FALSE(list.isVisible());
    EXPECT_TRUE(list.isEmpty());
    // Cost-of-sales accounts are no zone roots.
    form->ctaFamilias.at(9).edit->setFocus();
    // The same 4175 that raised the question as a sales account, and 417502 is still missing, so
    // the silence comes from the account's role and not from the chart.
    retype(QStringLiteral("4175"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_Return);
    settle();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_TRUE(list.isEmpty());
    // Leaves the edit state without saving the changes.
    form->mniDeshacer->trigger();
}

// Covers both sides of the duplicate check: the group being edited has to be left out of the
// comparison by its stored code, and every role of the other groups has to be included.
TEST_F(InventoryParametersTest, AccountsOfAnotherGroupAreRefusedButNotTheGroupsOwnOldRow)
{
    insertGroups();
    TfmParamInv* form = open();
    ASSERT_NE(form, nullptr);
    // Group 01 renamed 09 keeps its own accounts.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPAR"), QStringLiteral("01")));
    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(buttonsShown(form), 16);
    form->edtCodigo->setFocus();
    // The record now says 09 while the table still holds 01. A check that excluded rows by the new
    // code would find 143501 in the old row and refuse the save.
    retype(QStringLiteral("09"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARIN WHERE CDGOPAR = '09' AND CTAINVF = '143501'")), 1);

    // Group 02 may not take 09's consumption-tax account as its physical one.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOPAR"), QStringLiteral("02")));
    form->mniModificar->trigger();
    form->ctaInvFisico.edit->setFocus();
    KeyTyping::expectFocus(form->ctaInvFisico.edit, "on the physical account");
    dialogs.clear();
    retype(QStringLiteral("240801"));
    KeyTyping::press(Qt::Key_Return);
    // The consumption-tax account is no inventory account either.
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Cta. Inventario Físico No Existe"))) << told();
    // 143502 is the consignment account of 09, put here into the physical role of 02, so the clash
    // is found across roles. The message comes as soon as the field changes.
    setField(form, "CTAINVF", "143502");
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Esta cuenta ya está siendo usada por otro registro de parámetros")))
        << told();
    // Saving repeats the check, this time naming the account at fault, and the record stays in its
    // edit state.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(
        QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otro registro de parámetros")))
        << told();
    EXPECT_TRUE(form->tblMaestro->isEditing());
    setField(form, "CTAINVF", "143511");
    // 143511 belongs to group 02 itself, so the check against other groups has nothing to refuse
    // and the comparison of the three inventory accounts with each other is what stops the save.
    setField(form, "CTAINVC", "143511");
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8(
        "Las cuentas de Inv. Físico, Mcía en Consignación y Mcía recibida en Consig deben ser diferentes")))
        << told();
    form->mniDeshacer->trigger();
    // Read from the table, to show that none of the refused saves reached it.
    EXPECT_EQ(row(QStringLiteral("SELECT CTAINVF, CTAINVC FROM TBLPARIN WHERE CDGOPAR = '02'")), "143511|143512");
}

TEST_F(InventoryParametersTest, ListingPreviewsExportsAndPrintsItsTextTwin)
{
    insertGroups();
    TfmParamInv* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QString::fromUtf8("Parámetros de Inventario"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    // One entry per text on the page. contains() on this list needs an entry equal to the expected
    // text, whereas the PDF and text-twin checks below accept it anywhere inside a longer string.
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected :
         {"Parámetros de Inventario", "Código :", "Nombre :", "Cta. Inventario Físico", "Cta. Mcía. en Consignación",
          "Cta. Mcía Recibida en Consig", "Otras Cuentas", "Cta. Gravados", "Cta. Exentos", "Cta Excluidos", "Ventas",
          "Descuentos :", "Devoluciones :", "Costo de Ventas :", "MERCANCIAS", "REPUESTOS", "143513", "417501"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // indexOf gives -1 for a missing text, which would pass as "earlier"; the loop above is what
    // reports that case.
    EXPECT_LT(texts.indexOf(QStringLiteral("MERCANCIAS")), texts.indexOf(QStringLiteral("REPUESTOS")));

    QTemporaryDir out;
    // The file name is queued before the click, since the save asks for it while the click is
    // being handled. The directory and the PDF disappear when the test ends.
    dialogs.replyFile(out.filePath(QStringLiteral("parametros.pdf")));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);
    const QString pdf = test::pdfText(out.filePath(QStringLiteral("parametros.pdf")));
    for (const char* expected : {"MERCANCIAS", "REPUESTOS", "143513", "Costo de Ventas :"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    // Has to stop the test when nothing was printed, because the next line dereferences the
    // result.
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    for (const char* expected :
         {"PARAMETROS DE INVENTARIO", "CODIGO :", "NOMBRE :", "CTA INVENTARIO FISICO", "CTA MCIA EN CONSIGNACION",
          "CTA MCIA RECIBIDA EN CONSIG", "OTRAS CUENTAS", "CTA GRAVADOS", "CTA EXENTOS", "CTA EXCLUIDOS",
          "VENTAS :", "DESCUENTOS :", "DEVOLUCIONES :", "COSTO DE VENTAS :", "MERCANCIAS", "REPUESTOS"})
        EXPECT_TRUE(twin.contains(QString::fromLatin1(expected))) << expected << "\n" << twin.toStdString();
    // Group 02's received account on the line of its caption.
    bool found = false;
    // 143513 occurs in group 02 alone, so a line holding both it and the caption can only be that
    // group's. Looking for the two separately would miss an account printed on the wrong line.
    for (const QString& line : twin.split(QStringLiteral("\r\n")))
        found = found || (line.contains(QStringLiteral("CTA MCIA RECIBIDA EN CONSIG")) &&
                          line.contains(QStringLiteral("143513")));
    EXPECT_TRUE(found) << twin.toStdString();
}

} // namespace inventory_parameters_test
