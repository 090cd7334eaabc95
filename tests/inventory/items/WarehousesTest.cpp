// The warehouse master as its users meet it: a warehouse typed by keys with
// its accounts searched and typed (letters dropped where only digits go),
// the reserved code refused when its edit is left and on save, an account of
// another warehouse's other role warned of and refused on save, the
// physical account kept while other tables refer to the warehouse; and the
// listing previewed, exported and printed as its text twin.
#include "inventory/items/TfmBodega.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "support/PdfText.h"
#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace warehouses_test {

using namespace zav;
using zav::test::KeyTyping;

// Drives the warehouse form with its account edits, and the listing printed from it. Tests either
// type into the focused edit, which takes in the filters and the checks made on leaving it, or
// write fields with setField() to reach a rule at save quickly. insertWarehouse01() supplies the
// other warehouse whose accounts the rules compare with, and stored() reads a warehouse back as
// one line of text. Typed sequences depend on the order in which Enter walks through the edits, so
// a change in that order has to be followed in the tests.
class WarehousesTest : public test::InventoryFixture
{
protected:
    TfmBodega* open()
    {
        return test::OpenFromMenu<TfmBodega>("TfmBodega", [this] { return told(); });
    }
    void startNew(TfmBodega* form)
    {
        // Gives the key press, the state it must lead to and the menu action that starts a new
        // warehouse as well.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new warehouse");
    }
    // Finds the account buttons by their tooltip and adds each match as 0 or 1. isVisible() needs
    // the button and its parents shown, so the count falls to 0 when browsing hides them.
    static int buttonsShown(TfmBodega* form)
    {
        int shown = 0;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            shown += b->toolTip() == QStringLiteral("Buscar Cuenta") && b->isVisible();
        return shown;
    }
    // Replaces what the focused edit holds by typing.
    static void retype(const QString& text)
    {
        // Home and then Shift+End select the whole text, so the first character typed replaces it.
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(text);
    }
    // Writes the field directly, past the digit filter and the account checks of the edits. What
    // the save itself refuses is then seen on its own.
    void setField(TfmBodega* form, const char* name, const char* value)
    {
        form->tblMaestro->fieldByName(QString::fromLatin1(name))->setAsString(QString::fromLatin1(value));
    }
    // Fills every account of a new warehouse but its stock ones.
    void fillOtherAccounts(TfmBodega* form)
    {
        // The name is filled in as well, because it is required before any account.
        setField(form, "NOMBWHS", "REPUESTOS");
        // One account serves for all twelve, since only the stock accounts are compared with each
        // other. CTACMO is left empty too, and the save at the end of the test that uses this goes
        // through without it.
        for (const char* f : {"CTAVTAG", "CTAVTAE", "CTAVTAX", "CTADESG", "CTADESE", "CTADESX", "CTADEVG", "CTADEVE",
                              "CTADEVX", "CTACVNG", "CTACVNE", "CTACVNX"})
            setField(form, f, "413501");
    }
    // Its three stock accounts, 143501, 143502 and 143503, are the ones a second warehouse can
    // clash with: physical, on consignment and received on consignment.
    void insertWarehouse01()
    {
        insert("TBLPARWH",
               {"CDGOWHS", "NOMBWHS", "LOCALWHS", "CDGOCTA", "CTAINVC", "CTAINRC", "CTACMO", "CTAVTAG", "CTAVTAE",
                "CTAVTAX", "CTADESG", "CTADESE", "CTADESX", "CTADEVG", "CTADEVE", "CTADEVX", "CTACVNG", "CTACVNE",
                "CTACVNX"},
               {{"01", "PRINCIPAL", "CALLE 10", "143501", "143502", "143503", "240801", "4135", "413501", "413502",
                 "530535", "530535", "530535", "4175", "417501", "4175", "613505", "613505", "613505"}});
    }
    // The columns come in the order the accounts are typed, so the expected text reads like the
    // typing. "user" is quoted because it is a reserved word in SQL.
    std::string stored(const char* code)
    {
        return row(QStringLiteral("SELECT NOMBWHS, LOCALWHS, CDGOCTA, CTAINVC, CTAINRC, CTACMO, CTAVTAG, CTAVTAE, "
                                  "CTAVTAX, CTADESG, CTADESE, CTADESX, CTADEVG, CTADEVE, CTADEVX, CTACVNG, CTACVNE, "
                                  "CTACVNX, \"user\" FROM TBLPARWH WHERE CDGOWHS = ?"),
                   {QString::fromLatin1(code)});
    }
};

TEST_F(WarehousesTest, WarehouseTypedByKeysIsSavedWithItsFifteenAccounts)
{
    TfmBodega* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(buttonsShown(form), 0); // browsing: nothing to search for
    startNew(form);
    // One button for each account: the three stock ones, the consumption tax one, and twelve for
    // sales, discounts, returns and cost of sales in three columns each.
    EXPECT_EQ(buttonsShown(form), 16);

    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // The code of consigned stock is refused as the edit is left.
    KeyTyping::type(QStringLiteral("cs"));
    KeyTyping::press(Qt::Key_Return);
    // The focus must not move on after the refusal, or the code typed next would land in the name.
    KeyTyping::expectFocus(form->edtCodigo, "after the reserved code");
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Código de Bodega reservado. Utilice otro"))) << told();
    retype(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
    KeyTyping::type(QStringLiteral("PRINCIPAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("CALLE 10"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaInvFisico");
    // Letters and special characters never reach the physical account.
    KeyTyping::type(QStringLiteral("14a3-5.01"));
    // Of "14a3-5.01" the a, the hyphen and the point are dropped, which leaves 143501.
    EXPECT_EQ(form->ctaInvFisico.edit->text(), QStringLiteral("143501"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaMciaConsig");
    // F4 offers the detail accounts with the inventory interface only.
    int offered = -1;
    // Arranged before F4, since the search dialog is modal. The records are counted while it is
    // open; had it never opened, offered would still be -1 and the check below would fail.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = int(form->tblCtaInventario->recordCount());
        KeyTyping::type(QStringLiteral("143502"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 6);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTAINVC"))->asString(), QStringLiteral("143502"));
    // The account is in place, but the focus is still on its edit, so one more Enter is needed to
    // go on.
    KeyTyping::expectFocus(form->ctaMciaConsig.edit, "after the account search closed");
    KeyTyping::press(Qt::Key_Return);
    // A receivable account is no inventory account.
    KeyTyping::type(QStringLiteral("130505"));
    KeyTyping::press(Qt::Key_Return);
    // The message bears the caption of the edit, which tells this refusal from that of another
    // account.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cta. Mcía. Recibida en Consig. No Existe"))) << told();
    KeyTyping::expectFocus(form->ctaMciaRecibida.edit, "after the refused account");
    retype(QStringLiteral("143503"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaImpConsumo");
    KeyTyping::type(QStringLiteral("24O801"));
    // The third character typed is the letter O and not a zero. Dropping it leaves the five digits
    // 24801, so the account is typed again in full.
    EXPECT_EQ(form->ctaImpConsumo.edit->text(), QStringLiteral("24801"));
    retype(QStringLiteral("240801"));
    KeyTyping::press(Qt::Key_Return);
    // Sales, discounts, returns and cost of sales: taxed, exempt, excluded.
    const char* families[] = {"4135", "413501", "413502", "530535", "530535", "530535",
                              "4175", "417501", "4175",   "613505", "613505", "613505"};
    // Each Enter accepts one account and moves to the next edit, so the array must keep the order
    // of the edits on the form.
    for (const char* account : families) {
        KeyTyping::type(QString::fromLatin1(account));
        KeyTyping::press(Qt::Key_Return);
    }
    // Earlier refusals are cleared away so that the check below sees only what the save tells.
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(stored("01"), "PRINCIPAL|CALLE 10|143501|143502|143503|240801|4135|413501|413502|530535|530535|530535|"
                            "4175|417501|4175|613505|613505|613505|ANA");
    // Saving goes back to browsing, and the search buttons go with it.
    EXPECT_EQ(buttonsShown(form), 0);
}

// A save reached without leaving the code edit still refuses the reserved
// code; the stock accounts are checked against each other and against the
// other warehouses' other roles.
TEST_F(WarehousesTest, SaveRefusesTheReservedCodeAndAccountsOfAnotherRole)
{
    // The accounts of 01 are what the new warehouse is checked against from here on.
    insertWarehouse01();
    TfmBodega* form = open();
    ASSERT_NE(form, nullptr);
    startNew(form);
    KeyTyping::type(QStringLiteral("CS"));
    // The required fields are told first, the accounts among them.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El Campo \"NOMBRE\" debe tener un valor")});
    // With the name filled, the next save gets as far as the first stock account, which is still
    // empty.
    fillOtherAccounts(form);
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QString::fromUtf8("El Campo \"CTA. INVENTARIO FÍSICO\" debe tener un valor")});
    dialogs.clear();
    // Three accounts that differ from each other and from those of 01, so that only the code CS is
    // left to refuse.
    setField(form, "CDGOCTA", "143511");
    setField(form, "CTAINVC", "143512");
    setField(form, "CTAINRC", "143513");
    // If the focus had left the code edit, its own check would have run and the one at save would
    // not be what is tested.
    KeyTyping::expectFocus(form->edtCodigo, "while the code is typed");
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Código de Bodega reservado. Utilice otro"))) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // The one row is 01; the refused warehouse was not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARWH")), 1);

    retype(QStringLiteral("02"));
    form->ctaInvFisico.edit->setFocus();
    KeyTyping::expectFocus(form->ctaInvFisico.edit, "on the physical account");
    // 01's consignment account as this one's physical account: warned of as
    // it is typed, and refused on save.
    dialogs.clear();
    retype(QStringLiteral("143502"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Esta cuenta ya está siendo usada por otra bodega"))) << told();
    // The warning does not take the account back: it stays in the field, and it is the save that
    // has to refuse it.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("143502"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otra bodega")))
        << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // The same account in all three stock roles.
    setField(form, "CDGOCTA", "143512");
    // CTAINVC still holds 143512 from above, so all three stock roles now name the same account.
    setField(form, "CTAINRC", "143512");
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8(
        "Las cuentas de Inv. Físico, Mcía en Consignación y Mcía recibida en Consig deben ser diferentes")))
        << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // 01's physical account is shared freely as a physical account.
    setField(form, "CDGOCTA", "143501");
    // Gives the third role back an account of its own. CDGOCTA now equals that of 01, which is
    // allowed because both use it in the same role.
    setField(form, "CTAINRC", "143513");
    dialogs.clear();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CTAINVC, CTAINRC FROM TBLPARWH WHERE CDGOWHS = '02'")),
              "143501|143512|143513");
}

TEST_F(WarehousesTest, PhysicalAccountStaysWhileOtherTablesReferToTheWarehouse)
{
    insertWarehouse01();
    insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"02", "SIN MOVIMIENTO", "143511"}});
    // This single row refers to 01, which is enough to fix its physical account. Nothing refers to
    // 02.
    insert("TBLINVHB", {"CDGOINV", "BDGAMIN"}, {{"101001", "01"}});
    TfmBodega* form = open();
    ASSERT_NE(form, nullptr);
    const struct
    {
        const char* code;
        bool kept;
    } cases[] = {{"01", true}, {"02", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOWHS"), QString::fromLatin1(c.code)));
        form->mniModificar->trigger();
        ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
        // The field is locked and its search button hidden together, so neither typing nor
        // searching can change the account. The consignment account stays open in both cases.
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->readOnly(), c.kept);
        EXPECT_EQ(form->ctaInvFisico.button->isVisible(), !c.kept);
        EXPECT_TRUE(form->ctaMciaConsig.button->isVisible());
        // Leaves the edit so that the next case can move to the other warehouse.
        form->mniDeshacer->trigger();
    }
}

TEST_F(WarehousesTest, ListingPreviewsExportsAndPrintsItsTextTwin)
{
    insertWarehouse01();
    // Inserted after 01 but with a lower code, so the order of the listing cannot be that of
    // insertion. Its accounts outside stock stay empty, which the text twin is checked for below.
    insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINVC", "CTAINRC"},
           {{"00", "ALMACEN CENTRO", "143511", "143512", "143513"}});
    TfmBodega* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QStringLiteral("Listado de Bodegas"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected : {"Listado de Bodegas",
                                 "CODIGO",
                                 "NOMBRE",
                                 "LOCALIZACION",
                                 "CUENTAS INVENTARIOS",
                                 "INV. FISICO",
                                 "MCIA. EN CONSIGNACION (CLIENTES)",
                                 "MCIA. RECIBIDA EN CONSIGNACION (PROVEEDORES)",
                                 "OTRAS CUENTAS",
                                 "GRAVADAS",
                                 "EXENTAS",
                                 "EXCLUIDAS",
                                 "VENTAS:",
                                 "DESCUENTOS",
                                 "DEVOLUCIONES",
                                 "COSTOS DE VENTA",
                                 "PRINCIPAL",
                                 "CALLE 10",
                                 "143502",
                                 "417501",
                                 "613505",
                                 "ALMACEN CENTRO",
                                 "143513"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // In code order: 00 before 01.
    EXPECT_LT(texts.indexOf(QStringLiteral("ALMACEN CENTRO")), texts.indexOf(QStringLiteral("PRINCIPAL")));
    // A second print only brings the open preview forward.
    const int previews = int(TfrmPreview::openPreviews().size());
    // The preview is still open, so the number of previews must stay as it was.
    form->tbtImprimir->click();
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);

    QTemporaryDir out;
    // The name of the file is queued before Save is clicked, because the button asks for it.
    dialogs.replyFile(out.filePath(QStringLiteral("bodegas.pdf")));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);
    const QString pdf = test::pdfText(out.filePath(QStringLiteral("bodegas.pdf")));
    for (const char* expected : {"Listado de Bodegas", "PRINCIPAL", "ALMACEN CENTRO", "143503", "COSTOS DE VENTA"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(expected))) << expected << "\n" << pdf.toStdString();

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    // The result is an optional and is empty when nothing was printed, so it is checked before it
    // is read.
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    const QStringList lines = twin.split(QStringLiteral("\r\n"));
    for (const char* expected : {"LISTADO DE BODEGAS", "EMPRESA DE PRUEBA", "CUENTAS INVENTARIOS", "OTRAS CUENTAS"})
        EXPECT_TRUE(twin.contains(QString::fromLatin1(expected))) << expected << "\n" << twin.toStdString();
    // Each account on the line of its caption, the matrix in its columns.
    auto lineWith = [&lines](const QString& start) {
        // Gives the first line that starts with the caption, leading blanks aside, and so the one
        // of warehouse 00, which is listed first. The line is returned untrimmed, so its columns
        // can still be measured.
        for (const QString& l : lines)
            if (l.trimmed().startsWith(start))
                return l;
        return QString();
    };
    // 143512 is the consignment account of 00; that of 01 would be 143502.
    EXPECT_TRUE(lineWith(QStringLiteral("MCIA. EN CONSIGNACION (CLIENTES)")).contains(QStringLiteral("143512")))
        << twin.toStdString();
    const QString returns = lineWith(QStringLiteral("DEVOLUCIONES"));
    // simplified() removes the padding, so only the caption may remain on the line.
    EXPECT_EQ(returns.simplified(), QStringLiteral("DEVOLUCIONES")) << "00 has no return accounts";
    const QString heads = lineWith(QStringLiteral("OTRAS CUENTAS"));
    // Takes the last sales line, which belongs to 01, as the one of 00 holds no accounts to
    // measure.
    const QString sales = [&lines] {
        QString last;
        for (const QString& l : lines)
            if (l.startsWith(QStringLiteral("VENTAS:")))
                last = l;
        return last;
    }();
    // 413501 is the exempt sales account of 01 and must begin in the column where EXENTAS begins.
    // The taxed account 4135 before it is shorter and cannot be taken for it.
    EXPECT_EQ(sales.indexOf(QStringLiteral("413501")), heads.indexOf(QStringLiteral("EXENTAS"))) << twin.toStdString();
}

} // namespace warehouses_test
