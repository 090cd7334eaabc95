// The small sales masters as their users meet them, each typed by keys: a
// zone stored in the zones' list with its VAT exemption and its listing
// brought forward when printed again; an instalment term typed from code to
// days, 0 days refused; the basic sales tables, whose zone codes take digits
// only; the invoicing concepts with their own VAT, whose code goes when the
// concept bears none. Every window opens from its menu command.
#include "sales/masters/TfmImpuestoFA.h"
#include "sales/masters/TfmPlazos.h"
#include "sales/masters/TfmTBasVtas.h"
#include "sales/masters/TfmZonas.h"

#include "sales/SalesFixture.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNumEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace sales_master_windows_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Helpers shared by the tests below. A test opens its window through the menu, starts a row, types
// into whichever box has the keyboard and saves by key; it then judges the result from the table,
// the dialogs or the preview rather than from a return value. The rows a test inserts itself go in
// before its window is opened, so the window's record count also shows what it leaves out.
class SalesMasterWindowsTest : public test::SalesFixture
{
protected:
    // The type and the class name are given separately and must mean the same window. The tests
    // compare the result with nullptr before they use it. told() goes in as a lambda, so its text
    // is made when it is asked for and not before the window opens.
    template <class T> T* open(const char* className)
    {
        return test::OpenFromMenu<T>(className, [this] { return told(); });
    }
    void startNew(TfmMaestroSimple* form)
    {
        // Three parts go to the step: the key press, the state that proves it worked (the table in
        // Insert) and the menu action that starts a row as well. Typing that follows counts on the
        // table being in Insert.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new row");
    }
    // Nothing is returned, and a refused save looks the same here as an accepted one; the caller
    // has to look at the table or at the dialogs.
    static void save() { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); }
    // The texts of the only preview of that title, checked for faults.
    QStringList previewTexts(const QString& title)
    {
        // gtest's ASSERT macros need a function returning void, so the count is only expected here
        // and the empty case is left by hand before first() is called. With two previews the test
        // fails but still reads the first one.
        const QList<TfrmPreview*> found = previewsTitled(title);
        EXPECT_EQ(found.size(), 1) << title.toStdString();
        if (found.isEmpty())
            return {};
        const QStringList faults = test::paperFaults(found.first()->pages());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return pageTexts(found.first()->pages());
    }
    static void clickNode(QTreeWidget* tree, const QString& text)
    {
        // Without Qt::MatchRecursive only top-level items are searched, and the text must agree in
        // case too. A failed ASSERT leaves this helper only; the calling test runs on with the
        // list that was current before.
        const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << text.toStdString();
        // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and
        // not to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
    }
};

} // namespace

TEST_F(SalesMasterWindowsTest, EverySalesWindowOpensFromItsMenuCommand)
{
    for (const char* name : {"TfmParamFA", "TfmImpuestoFA", "TfmPlazos", "TfmZonas", "TfmTBasVtas"}) {
        EXPECT_TRUE(IsWindowClassRegistered(QString::fromLatin1(name))) << name;
        // Opened as a plain QWidget because one loop serves five window types; the class name is
        // then compared to show that the command opened the right one.
        QWidget* w = test::OpenFromMenu<QWidget>(name, [this] { return told(); });
        EXPECT_EQ(WindowClassName(w), QString::fromLatin1(name));
    }
    // Asked once after the loop, so a message from one of the five openings is enough to fail.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(SalesMasterWindowsTest, AZoneIsStoredInTheZonesListAndItsListingComesForward)
{
    // A title with the code the new zone will have.
    insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"}, {{"05", "04", "SEÑOR"}});
    // The title inserted above belongs to list 05 and the zones to list 03. As it is in the table
    // before the window opens, a count of 2 also shows that the window filters by list.
    auto* form = open<TfmZonas>("TfmZonas");
    ASSERT_NE(form, nullptr);
    // Only the zones' list: NORTE and SUR.
    EXPECT_EQ(form->tblMaestro->recordCount(), 2);
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("04"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("OCCIDENTE"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkExcIva");
    // Space ticks the VAT exemption, which is the 1 expected for EXCIVA in the stored row.
    KeyTyping::press(Qt::Key_Space);
    save();
    // The same code as the title: another list, so a zone of its own.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOPMX, NOMBPMX, EXCIVA, USERPMX FROM TBLPARMX WHERE CDGOPMX = '04' "
                                 "AND NOMBPMX = 'OCCIDENTE'")),
              "03|OCCIDENTE|1|ANA")
        << told();
    // A zone code already in the list is refused.
    startNew(form);
    KeyTyping::type(QStringLiteral("02"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("OTRA"));
    save();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe"))) << told();
    // Gives up the refused row, so that neither the count nor the listing meets a row still being
    // entered.
    form->tblMaestro->cancel();
    // NORTE and SUR plus OCCIDENTE make 3; a 4 would mean that OTRA was stored in spite of the
    // message.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARMX WHERE TIPOPMX = '03'")), 3);

    // The first printing goes by key and the second by the button, so both ways must arrive at the
    // same preview.
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    const QStringList texts = previewTexts(QStringLiteral("ZONAS"));
    EXPECT_TRUE(texts.contains(QStringLiteral("OCCIDENTE")) && texts.contains(QStringLiteral("SUR")))
        << texts.join(u'|').toStdString();
    // SEÑOR has code 04 like OCCIDENTE, so its absence shows that the listing selects by list and
    // not by code alone.
    EXPECT_FALSE(texts.contains(QString::fromUtf8("SEÑOR")));
    // Printed again: the open preview comes forward, no second one.
    form->tbtImprimir->click();
    EXPECT_EQ(previewsTitled(QStringLiteral("ZONAS")).size(), 1);
}

TEST_F(SalesMasterWindowsTest, ATermIsTypedFromCodeToDaysAndPrintedOnce)
{
    auto* form = open<TfmPlazos>("TfmPlazos");
    ASSERT_NE(form, nullptr);
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("30"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("TREINTA DIAS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtDias");
    // A new term proposes one day.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("DIASPZO"))->asInteger(), 1);
    // Selects the proposed 1, so that the digit typed next replaces it instead of joining it.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("0"));
    // No save is asked for here: the 0 is refused as Return tries to leave the box.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Lapso debe ser mayor a cero"))) << told();
    KeyTyping::expectFocus(form->edtDias, "after 0 days");
    // Three digits at most.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("1000"));
    // The fourth digit of 1000 is dropped and the first three stay, which gives 100.
    EXPECT_EQ(form->edtDias->text(), QStringLiteral("100"));
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("30"));
    KeyTyping::press(Qt::Key_Return);
    save();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOPZO, DESCPZO, DIASPZO, USERPZO FROM TBLPLAZO")),
              "30|TREINTA DIAS|30|ANA")
        << told();

    form->tbtImprimir->click();
    const QStringList texts = previewTexts(QStringLiteral("Plazos de Cuotas"));
    EXPECT_TRUE(texts.contains(QStringLiteral("TREINTA DIAS"))) << texts.join(u'|').toStdString();
    form->tbtImprimir->click();
    const QList<TfrmPreview*> previews = previewsTitled(QStringLiteral("Plazos de Cuotas"));
    // An ASSERT, because the golden comparison below takes the first preview of this list.
    ASSERT_EQ(previews.size(), 1);
    // A fixed date and time is passed for the printed text, as the clock's own would differ from
    // the expected file at each run.
    test::expectGoldenFile(QStringLiteral("tests/sales/masters/expected/plazos_cuotas.txt"),
                           test::printedTwinText(previews.first(), QDateTime(QDate(2024, 3, 15), QTime(10, 0))));
}

TEST_F(SalesMasterWindowsTest, TheBasicSalesTablesTakeDigitsOnlyForZoneCodes)
{
    auto* form = open<TfmTBasVtas>("TfmTBasVtas");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pnlCaption->text(), QStringLiteral("Tipo Id Cliente"));
    EXPECT_EQ(form->currentList(), QStringLiteral("02"));
    EXPECT_EQ(form->tvListas->topLevelItemCount(), 6);

    // Picking a node changes the list that new rows and the listing belong to; the caption follows
    // it.
    clickNode(form->tvListas, QStringLiteral("Zonas de Ventas"));
    EXPECT_EQ(form->pnlCaption->text(), QStringLiteral("ZONAS DE VENTAS"));
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("A1"));
    // One message for two keys: the A is refused and the 1 is taken, which leaves "1" in the box.
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Debe digitar un caracter numérico")});
    EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("1"));
    // A wrong digit can be taken back.
    KeyTyping::press(Qt::Key_Backspace);
    // The box is empty after the Backspace, so this gives 07 and not 107.
    KeyTyping::type(QStringLiteral("07"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("ORIENTE"));
    save();
    // List 03 is the one the zones window stores into as well, so both windows work on the same
    // rows.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOPMX, CDGOPMX FROM TBLPARMX WHERE NOMBPMX = 'ORIENTE'")), "03|07");

    // Titles take letters.
    dialogs.clear();
    // The dialogs were cleared just above because the zone's digit message was still among them;
    // the emptiness check after the save then speaks of the title alone.
    clickNode(form->tvListas, QString::fromUtf8("Títulos"));
    startNew(form);
    KeyTyping::type(QStringLiteral("A1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("ABOGADO"));
    save();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    clickNode(form->tvListas, QStringLiteral("Listas de Precios"));
    startNew(form);
    KeyTyping::type(QStringLiteral("02"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("LISTA MAYORISTA"));
    save();
    // The list's code 11 comes from the node clicked, as only the code and the name were typed.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOPMX, CDGOPMX, USERPMX FROM TBLPARMX WHERE NOMBPMX = 'LISTA MAYORISTA'")),
              "11|02|ANA");
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOPMX FROM TBLPARMX WHERE NOMBPMX = 'ABOGADO'")), "05");

    form->tbtImprimir->click();
    const QStringList texts = previewTexts(QStringLiteral("LISTAS DE PRECIOS"));
    EXPECT_TRUE(texts.contains(QStringLiteral("LISTA GENERAL")) && texts.contains(QStringLiteral("LISTA MAYORISTA")))
        << texts.join(u'|').toStdString();
    // ORIENTE was stored by this same window, but in list 03, so the listing must keep to the list
    // now chosen.
    EXPECT_FALSE(texts.contains(QStringLiteral("ORIENTE")));
}

TEST_F(SalesMasterWindowsTest, AnInvoicingConceptKeepsAVatCodeOnlyWhileItBearsVat)
{
    // This concept is of kind R. It serves twice: the window must not count it among its own, and
    // its code RC must still be refused to a new concept at the end.
    insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "CDGOCTA"}, {{"RC", "R", "DEL RECIBO", "110505"}});
    auto* form = open<TfmImpuestoFA>("TfmImpuestoFA");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Conceptos Adicionales - Facturación"));
    // Only the invoices' concepts; two base choices; no per-item switch.
    EXPECT_EQ(form->tblMaestro->recordCount(), 0);
    EXPECT_EQ(form->rbBase.size(), 2);
    EXPECT_FALSE(form->chkPorItem->isVisible());
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("FL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("FLETES"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("425050"));
    EXPECT_FALSE(form->pnlIva->isVisible());

    // "Concepto Maneja IVA" shows the concept's VAT and its code search.
    form->DBCheckBox1->setFocus();
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->pnlIva->isVisible());
    EXPECT_TRUE(form->btnPariva->isVisible());
    form->edbPariva->setFocus();
    QString caption;
    // Set up before F4 is pressed, because the search dialog is modal and has to be answered while
    // it is open. The caption is kept in a variable so that it can be compared after the dialog
    // has closed.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption] {
        caption = SearchDialog().windowTitle();
        KeyTyping::type(QStringLiteral("02"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(caption, QString::fromUtf8("Seleccione un Parámetro de IVA"));
    // The search fills two places: the code in the record and the parameter's name in the box
    // beside it.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOIVA"))->asString(), QStringLiteral("02"));
    EXPECT_EQ(form->edtNombreIva->text(), QStringLiteral("IVA 5"));

    // Turned off again before the save: the code chosen does not stay.
    form->DBCheckBox1->setFocus();
    KeyTyping::press(Qt::Key_Space);
    EXPECT_FALSE(form->pnlIva->isVisible());
    save();
    // The 0 is the VAT switch, and the nothing between the next two bars is CDGOIVA: the 02 chosen
    // above was emptied and not merely hidden with its panel.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOIMP, DESCIMP, CDGOCTA, MIVAIMP, CDGOIVA, USERIMP FROM TBLIMPTO "
                                 "WHERE CDGOIMP = 'FL'")),
              "F|FLETES|425050|0||ANA")
        << told();

    // A code another kind of concept holds is refused: codes are unique
    // over every kind.
    startNew(form);
    // RC is held by the concept of kind R, which this window does not list, so the refusal cannot
    // come from looking through the window's own rows.
    KeyTyping::type(QStringLiteral("RC"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("OTRO"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("425050"));
    save();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe"))) << told();
}

} // namespace sales_master_windows_test
