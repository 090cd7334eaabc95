// The masters' windows: the chart's outline following the table, the F4
// lookups writing the chosen code, the listings in the order asked, the
// balances page that keeps rows with balances, the cost-centre picker and
// the purchasing code lists.
#include "ledger/LedgerWindows.h"
#include "ledger/masters/TFmSelCentro.h"
#include "ledger/masters/TfmAuxiliares.h"
#include "ledger/masters/TfmCCosto.h"
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/masters/TfmParIva.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/masters/TfmRetef.h"
#include "ledger/masters/TfmTerceros.h"
#include "ledger/masters/TrptCuenta.h"
#include "partners/PartnersWindows.h"
#include "partners/suppliers/TfmParamCompra.h"

#include "support/LedgerFixture.h"
#include "support/PrintedPageChecks.h"

#include "frame/forms/TTreeDataOutline.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace master_windows_test {

using namespace zav;

namespace {

class MasterWindowsTest : public test::LedgerFixture
{
protected:
    MasterWindowsTest()
    {
        // Four accounts form one branch, 1 > 11 > 1105 > 110505, and 2 stands alone. Only 110505
        // is a detail account ("D"), which the count of accounts offered by the F4 lookup relies
        // on.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("NIVECTA"),
                       QStringLiteral("TIPOCTA"), QStringLiteral("DEPDCTA"), QStringLiteral("CFINCTA"),
                       QStringLiteral("IFSECTA"), QStringLiteral("NATUCTA")},
                      {{"1", "ACTIVO", 1, "G", "", "1", "0", "D"},
                       {"11", "DISPONIBLE", 2, "G", "1", "1", "0", "D"},
                       {"1105", "CAJA", 3, "G", "11", "1", "0", "D"},
                       {"110505", "CAJA GENERAL", 4, "D", "1105", "1", "0", "D"},
                       {"2", "PASIVO", 1, "G", "", "2", "0", "C"}});
        // The names sort against the codes: 800100 comes first by code, but ALMACENES SUR comes
        // first by name. The cost centres and analysis codes below are crossed the same way, so a
        // listing in the wrong order shows.
        ts.insertRows(QStringLiteral("TBLKONTC"), {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                      {{"800100", "ZAPATA LTDA"}, {"900200", "ALMACENES SUR"}});
        ts.insertRows(
            QStringLiteral("TBLCTOCB"),
            {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO"), QStringLiteral("TIPO"), QStringLiteral("DEPENDE")},
            {{"A01", "VENTAS", "G", ""}, {"B02", "ADMINISTRACION", "D", "A01"}});
        ts.insertRows(QStringLiteral("TBLANACB"), {QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")},
                      {{"P1", "PROYECTO NORTE"}, {"P2", "OBRA CENTRO"}});
    }
    ~MasterWindowsTest() override
    {
        // Previews are not owned by the tests. One left open could be found by its title in a
        // later test and read in place of the new one.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }

    // Runs the lookup dialog with what the user does inside it.
    static void inSearch(const std::function<void(TfmSrchDlg&)>& user)
    {
        // The call waits in the event queue and runs once the modal lookup spins its own loop. It
        // must therefore be set up before the F4 key press, and the user's steps must close the
        // dialog, or that key press would not return. Locals captured by reference stay alive
        // because the key press blocks until then.
        QTimer::singleShot(0, [user] { user(SearchDialog()); });
    }
    // The texts of the preview's first page, top to bottom.
    static QStringList previewTexts(const QString& title)
    {
        // The first open preview with this title and at least one page is taken, so callers that
        // print the same title twice must delete the earlier preview first.
        for (TfrmPreview* p : TfrmPreview::openPreviews()) {
            if (p->FReportTitle != title || p->pages().pageCount() == 0)
                continue;
            // Every listing fits its paper with no text over another.
            const QStringList faults = test::paperFaults(p->pages());
            EXPECT_TRUE(faults.isEmpty()) << title.toStdString() << ":\n" << faults.join(u'\n').toStdString();
            QStringList texts;
            for (const report::PagePrimitive& item : p->pages().page(0).items)
                texts << item.text;
            return texts;
        }
        // With no matching preview the list is empty and indexOf gives -1, which the callers'
        // checks for an index of at least 0 turn into a failure.
        return {};
    }
};

// Builds, creates and shows a window as its own top-level widget. The caller owns it, and it is
// destroyed at the end of the caller's scope.
template <class T> std::unique_ptr<T> created()
{
    auto form = std::make_unique<T>();
    EXPECT_TRUE(form->Create());
    form->show();
    return form;
}

// One listing to print and two texts whose order on the page tells which sort was used. The opener
// returns the common base type so that different windows fit in one table.
struct ListingCase
{
    const char* title;
    std::function<std::unique_ptr<TfmMaestroSimple>()> open;
    int order; // the button answered to "Reporte ordenado por"; 0 asks nothing
    // Whole text of a printed item, expected before the one in the next field. Part of an item's
    // text would not match.
    const char* first;
    const char* second;
};

} // namespace

TEST_F(MasterWindowsTest, ChartOutlineFollowsTheTableBothWays)
{
    auto form = created<TfmPuc>();
    // Only the table is moved here; the outline has to follow by itself.
    form->tblMaestro->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105"));
    EXPECT_EQ(form->TdoDirectorio->selectedId(), QStringLiteral("1105"));
    // The status bar shows the path from the root: each account as code, two blanks and name,
    // joined by colons. For 1105 that is 1, then 11, then 1105.
    EXPECT_EQ(form->StatusBar->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("1  ACTIVO:11  DISPONIBLE:1105  CAJA"));

    form->TdoDirectorio->selectById(QStringLiteral("2"));
    // Qt sends itemClicked only for a real mouse click, so after the selection made in code the
    // signal is emitted by hand for the table to follow.
    Q_EMIT form->TdoDirectorio->itemClicked(form->TdoDirectorio->currentItem(), 0);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2"));

    // A new account joins the outline under its parent and is selected there.
    form->mniAdicionar->trigger();
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("110510"));
    form->tblMaestro->fieldByName(QStringLiteral("NOMBCTA"))->setAsString(QStringLiteral("CAJA MENOR"));
    form->tblMaestro->fieldByName(QStringLiteral("TIPOCTA"))->setAsString(QStringLiteral("D"));
    form->tblMaestro->fieldByName(QStringLiteral("DEPDCTA"))->setAsString(QStringLiteral("1105"));
    form->mniGrabar->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(form->TdoDirectorio->hasId(QStringLiteral("110510")));
    // The save must both add the node and move the selection to it, without the outline being
    // touched by the test.
    EXPECT_EQ(form->TdoDirectorio->selectedId(), QStringLiteral("110510"));
    EXPECT_EQ(form->TdoDirectorio->pathOf(QStringLiteral("110510")),
              QStringLiteral("1  ACTIVO:11  DISPONIBLE:1105  CAJA:110510  CAJA MENOR"));
}

TEST_F(MasterWindowsTest, ChartParentFromF4SetsLevelAndClassAndCodeTakesDigitsOnly)
{
    auto form = created<TfmPuc>();
    form->mniAdicionar->trigger();
    // The letter, the dash and the blank are dropped as they are typed, so "11a0-5 10" leaves
    // 110510.
    QTest::keyClicks(form->EdtCDGOCTA, QStringLiteral("11a0-5 10"));
    EXPECT_EQ(form->EdtCDGOCTA->text(), QStringLiteral("110510"));
    // The code is written to the field directly, so the lookup does not depend on the edit having
    // passed its text on.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(form->EdtCDGOCTA->text());
    inSearch([&](TfmSrchDlg& dlg) {
        // The lookup returns the row its table stands on, so moving tblCuentaPadre and pressing OK
        // is the same as picking 1105 in the grid.
        form->tblCuentaPadre->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105"));
        dlg.OKBtn->click();
    });
    QTest::keyClick(form->EdtDEPDCTA, Qt::Key_F4);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("DEPDCTA"))->asString(), QStringLiteral("1105"));
    // Level and class are derived from the parent: 1105 is at level 3, so its child gets 4, and
    // its class "1" is taken over.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("NIVECTA"))->asInteger(), 4);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CFINCTA"))->asString(), QStringLiteral("1"));
    // The record has no name yet and is not meant to be stored; the test ends by dropping the
    // insert.
    form->tblMaestro->cancel();
}

TEST_F(MasterWindowsTest, ChartRefusesASecondLevelOneAccountOfAClassAndClearsBanksOnInterface)
{
    // Set before the window is built, so that it already holds while Create() runs.
    gParams.ShowReceivables = true;
    auto form = created<TfmPuc>();
    form->mniAdicionar->trigger();
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("9"));
    form->tblMaestro->fieldByName(QStringLiteral("NOMBCTA"))->setAsString(QStringLiteral("OTRO ACTIVO"));
    // Code 9 is free, so the code itself cannot cause the refusal. What collides is the class:
    // account 1 already stands at level 1 for class "1".
    form->tblMaestro->fieldByName(QStringLiteral("CFINCTA"))->setAsString(QStringLiteral("1"));
    form->mniGrabar->trigger();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Ya existe una cuenta de nivel 1 para la clase de cuenta seleccionada")));
    EXPECT_TRUE(form->tblMaestro->isEditing());
    form->tblMaestro->cancel();

    form->tblMaestro->locate(QStringLiteral("CDGOCTA"), QStringLiteral("110505"));
    form->mniModificar->trigger();
    form->tblMaestro->fieldByName(QStringLiteral("TIBACTA"))->setAsBoolean(true);
    // The order matters: the bank flag is set first, so that turning the interface on has
    // something to clear. The flag drops on the field change itself, with no save in between.
    form->tblMaestro->fieldByName(QStringLiteral("IFSECTA"))->setAsString(QStringLiteral("1"));
    EXPECT_FALSE(form->tblMaestro->fieldByName(QStringLiteral("TIBACTA"))->asBoolean());
    form->tblMaestro->cancel();
}

TEST_F(MasterWindowsTest, ChartFlagsAreDisabledOnceTheAccountHasMovements)
{
    // One movement on 110505 is enough to lock its flags. It is inserted before the window opens,
    // and the account is then reached with locate.
    ts.insertRows(QStringLiteral("TBLKONTR"), {QStringLiteral("CDGOCTA")}, {{"110505"}});
    auto form = created<TfmPuc>();
    form->tblMaestro->locate(QStringLiteral("CDGOCTA"), QStringLiteral("110505"));
    form->mniModificar->trigger();
    for (QWidget* w :
         std::initializer_list<QWidget*>{form->CBxPAGTCTA, form->CBxIFSECTA, form->CBxIFCCTO, form->CBxAGPTCTA})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The same refusal holds when the value arrives by another road.
    form->tblMaestro->fieldByName(QStringLiteral("PAGTCTA"))->setAsBoolean(true);
    // Assigning the field gets round the disabled check box and is accepted; it is the save that
    // refuses, leaving the record in edit.
    form->mniGrabar->trigger();
    EXPECT_TRUE(form->tblMaestro->isEditing());
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("tiene movimientos")));
    form->tblMaestro->cancel();
}

TEST_F(MasterWindowsTest, MastersListToThePreviewInTheChosenOrder)
{
    // Answer 1 sorts by code and 2 by name. For the chart, 11 comes before 110505 by code, so
    // DISPONIBLE leads; by name CAJA GENERAL leads. Swapping the expected pair between the two
    // answers proves that the answer is obeyed and not just some fixed order.
    const ListingCase cases[] = {
        {"Plan de Cuentas", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmPuc>()); }, 2, "CAJA GENERAL",
         "DISPONIBLE"},
        {"Plan de Cuentas", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmPuc>()); }, 1, "DISPONIBLE",
         "CAJA GENERAL"},
        {"Terceros", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmTerceros>()); }, 2, "ALMACENES SUR",
         "ZAPATA LTDA"},
        {"Terceros", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmTerceros>()); }, 1, "ZAPATA LTDA",
         "ALMACENES SUR"},
        {"Centros de Costo", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmCCosto>()); }, 2,
         "ADMINISTRACION", "VENTAS"},
        {"Análisis", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmAuxiliares>()); }, 2, "OBRA CENTRO",
         "PROYECTO NORTE"},
        {"Análisis", [] { return std::unique_ptr<TfmMaestroSimple>(created<TfmAuxiliares>()); }, 1, "PROYECTO NORTE",
         "OBRA CENTRO"},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " order " + std::to_string(c.order));
        auto form = c.open();
        // The answer has to be queued before the click, since the question is asked while the
        // click is being handled.
        if (c.order)
            dialogs.reply(c.order);
        form->tbtImprimir->click();
        const QStringList texts = previewTexts(QString::fromUtf8(c.title));
        const int first = texts.indexOf(QString::fromUtf8(c.first));
        const int second = texts.indexOf(QString::fromUtf8(c.second));
        // This check is needed beside the next one: a missing first text gives -1, which is less
        // than any index found and would pass as being in order.
        EXPECT_GE(first, 0) << texts.join(u'|').toStdString();
        EXPECT_LT(first, second) << texts.join(u'|').toStdString();
        // The queued answer must have been used up. One left over would mean that the order was
        // never asked.
        EXPECT_EQ(dialogs.pending(), 0);
        // The next case may print under the same title, and previewTexts would then read this page
        // again.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }
}

TEST_F(MasterWindowsTest, HistoryRowWithBalancesStaysAndAZeroRowGoes)
{
    // Both rows belong to centre B02 and differ in one month's debit: 0 for 110505 and 1500 for
    // 513535. That alone decides which of them can be deleted.
    ts.insertRows(QStringLiteral("TBLCTOHI"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCTO"), QStringLiteral("MDB03")},
                  {{"110505", "B02", 0.0}, {"513535", "B02", 1500.0}});
    auto form = created<TfmCCosto>();
    form->tblMaestro->locate(QStringLiteral("CDGOCCTO"), QStringLiteral("B02"));
    ASSERT_EQ(form->tblSaldos->recordCount(), 2);
    form->tblSaldos->locate(QStringLiteral("CDGOCTA"), QStringLiteral("513535"));
    // The refusal is both shown to the user and thrown, so the delete stops before the row is
    // touched.
    EXPECT_ANY_THROW(form->tblSaldos->deleteRecord());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Posee Saldos")));
    form->tblSaldos->locate(QStringLiteral("CDGOCTA"), QStringLiteral("110505"));
    form->tblSaldos->deleteRecord();
    // The zero row is gone and the one with 1500 remains.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCTOHI")), 1);
}

TEST_F(MasterWindowsTest, ThirdPartyBalancesPageKeepsRowsWithBalances)
{
    // A single balance of 250 in one column is enough for the row to be kept.
    ts.insertRows(QStringLiteral("TBLKONTH"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA"), QStringLiteral("SAN05")},
                  {{"130505", "800100", 250.0}});
    auto form = created<TfmTerceros>();
    form->tblMaestro->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
    ASSERT_EQ(form->tblSaldos->recordCount(), 1);
    EXPECT_ANY_THROW(form->tblSaldos->deleteRecord());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Posee Saldos")));
    // Counted in the database, not in the window's table, to show that the refused delete stored
    // nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTH")), 1);
}

TEST_F(MasterWindowsTest, ThirdPartyKindComboShowsTheKindStoredInTheRowShown)
{
    auto form = created<TfmTerceros>();
    auto* kind = form->findChild<QComboBox*>(QStringLiteral("cbxTipoId"));
    ASSERT_NE(kind, nullptr);
    form->tblMaestro->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
    // The record is edited through the table and not through the combo, so the combo has to pick
    // the value up from the data. Only the letter "N" is stored; "N - Nit" is the text of the list
    // entry.
    form->tblMaestro->edit();
    form->tblMaestro->fieldByName(QStringLiteral("TIPOID"))->setAsString(QStringLiteral("N"));
    form->tblMaestro->post();
    EXPECT_EQ(kind->currentText(), QStringLiteral("N - Nit"));
    // The row without a kind comes between two visits to the one that has it. A combo that kept
    // its last choice would still show Nit here.
    form->tblMaestro->locate(QStringLiteral("NITBTCR"), QStringLiteral("900200"));
    EXPECT_EQ(kind->currentIndex(), -1); // no kind stored
    form->tblMaestro->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
    EXPECT_EQ(kind->currentText(), QStringLiteral("N - Nit"));
}

TEST_F(MasterWindowsTest, CostCentreSavesAsSubCentre)
{
    auto form = created<TfmCCosto>();
    form->mniAdicionar->trigger();
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(QStringLiteral("C03"));
    form->tblMaestro->fieldByName(QStringLiteral("NOMBCCTO"))->setAsString(QStringLiteral("PLANTA"));
    // TIPO is not filled in by the test, so the "D" read back is what the window gives a new
    // centre.
    form->mniGrabar->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT TIPO FROM TBLCTOCB WHERE CDGOCCTO = 'C03'")).toString(),
              QStringLiteral("D"));
}

TEST_F(MasterWindowsTest, PickerRefusesCentresOfTheWrongTypeForItsMode)
{
    // Mode, type of the centre, and the message expected; an empty message means the centre is
    // accepted. S takes only D, C takes only G, and the last row shows that another mode lets G
    // through.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"S", "G", "Tiene que seleccionar un Centro de Costo"},
        {"S", "D", ""},
        {"C", "D", "Tiene que seleccionar un Centro"},
        {"C", "G", ""},
        {"X", "G", ""}};
    for (auto [mode, type, message] : cases)
        EXPECT_EQ(TFmSelCentro::Refusal(QString::fromLatin1(mode), QString::fromLatin1(type)),
                  QString::fromUtf8(message))
            << mode << type;

    TFmSelCentro picker;
    // Queued before SelectCostCentre, which blocks until the picker closes; the steps run inside
    // its event loop.
    QTimer::singleShot(0, [&] {
        picker.tblCentros->locate(QStringLiteral("CDGOCCTO"), QStringLiteral("A01"));
        picker.btnAceptar->click();
        // A01 is of type G, so mode S refuses it and the picker must stay open. B02, of type D,
        // then closes it.
        EXPECT_TRUE(picker.isVisible());
        picker.tblCentros->locate(QStringLiteral("CDGOCCTO"), QStringLiteral("B02"));
        picker.btnAceptar->click();
    });
    EXPECT_EQ(picker.SelectCostCentre(QStringLiteral("S")), QDialog::Accepted);
    EXPECT_EQ(picker.selectedCode(), QStringLiteral("B02"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Tiene que seleccionar un Centro de Costo")));
}

TEST_F(MasterWindowsTest, CodeListRowsJoinTheListShownAndCodesRepeatOnlyAcrossLists)
{
    auto form = created<TfmParamCompra>();
    EXPECT_EQ(form->pnlCaption->text(), QStringLiteral("TÍTULOS"));
    // Adds a row as the user would, always with the same name and without giving its list, so the
    // list stored must be the one on screen.
    auto add = [&](const char* code) {
        form->mniAdicionar->trigger();
        form->tblMaestro->fieldByName(QStringLiteral("CDGOPMX"))->setAsString(QString::fromLatin1(code));
        form->tblMaestro->fieldByName(QStringLiteral("NOMBPMX"))->setAsString(QStringLiteral("GENERAL"));
        form->mniGrabar->trigger();
    };
    add("01");
    // The window opens on TÍTULOS, and the new row gets that list's number, 05, from it.
    EXPECT_EQ(value(QStringLiteral("SELECT TIPOPMX FROM TBLPARMX WHERE CDGOPMX = '01'")).toString(),
              QStringLiteral("05"));
    EXPECT_EQ(form->tblMaestro->recordCount(), 1);
    form->SelectList(QStringLiteral("07"));
    EXPECT_EQ(form->pnlCaption->text(), QStringLiteral("TIPOS DE PROVEEDOR"));
    add("01");
    // Code 01 now stands once in list 05 and once in list 07: a code has to be unique only within
    // its own list.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARMX WHERE CDGOPMX = '01'")), 2);
    // Repeating 01 in list 07 is refused. The insert stays pending, so it is cancelled before the
    // final count, which is still 2.
    add("01");
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe")));
    form->tblMaestro->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARMX")), 2);
}

// Needs no database and opens no window: it only asks the registry for the names after both
// modules have registered theirs.
TEST(LedgerWindowRegistry, EveryMasterIsRegisteredByItsClassName)
{
    RegisterLedgerWindows();
    RegisterPartnersWindows();
    for (const char* name : {"TfmPuc", "TfmTerceros", "TfmCCosto", "TfmAuxiliares", "TfmRetef", "TfmActEconomica",
                             "TfmParIva", "TfmParIva1", "TfmDctosValidos", "TfmParamCompra"})
        EXPECT_TRUE(IsWindowClassRegistered(QString::fromLatin1(name))) << name;
}

TEST_F(MasterWindowsTest, CodeListPrintsTheListShownUnderItsCaption)
{
    // The rows go in with 02 before 01, so the order on paper has to come from the listing. ZONA
    // NORTE shares code 01 but belongs to list 08, and must stay out.
    ts.insertRows(QStringLiteral("TBLPARMX"),
                  {QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"), QStringLiteral("TIPOPMX")},
                  {{"02", "SEÑOR", "05"}, {"01", "DOCTOR", "05"}, {"01", "ZONA NORTE", "08"}});
    auto form = created<TfmParamCompra>();
    form->tbtImprimir->click();
    const QStringList texts = previewTexts(QStringLiteral("TÍTULOS"));
    EXPECT_LT(texts.indexOf(QStringLiteral("DOCTOR")), texts.indexOf(QStringLiteral("SEÑOR")));
    // Completes the comparison above, which would also hold with DOCTOR missing, at -1, as long as
    // SEÑOR was printed.
    EXPECT_GE(texts.indexOf(QStringLiteral("DOCTOR")), 0) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("ZONA NORTE")));
}

TEST_F(MasterWindowsTest, F4LookupsWriteTheChosenCodeIntoTheRecord)
{
    ts.insertRows(QStringLiteral("TBLACTEC"),
                  {QStringLiteral("CDGOACT"), QStringLiteral("DESCACT"), QStringLiteral("PORCICA")},
                  {{"4711", "COMERCIO AL POR MENOR", 0.7}});
    ts.insertRows(QStringLiteral("TBLPAIVA"),
                  {QStringLiteral("CDGOIVA"), QStringLiteral("NOMBIVA"), QStringLiteral("PORCIVA")},
                  {{"01", "IVA GENERAL", 19.0}});
    {
        auto form = created<TfmTerceros>();
        form->tblMaestro->locate(QStringLiteral("NITBTCR"), QStringLiteral("800100"));
        form->mniModificar->trigger();
        inSearch([&](TfmSrchDlg& dlg) {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seleccione una Actividad"));
            // The dialog has no code typed into it here: the row on which tblActividad stands when
            // OK is clicked is the one written to the record.
            form->tblActividad->locate(QStringLiteral("CDGOACT"), QStringLiteral("4711"));
            dlg.OKBtn->click();
        });
        QTest::keyClick(form->DBEdit3, Qt::Key_F4);
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOACT"))->asString(), QStringLiteral("4711"));
        form->mniGrabar->trigger();
        EXPECT_EQ(value(QStringLiteral("SELECT CDGOACT FROM TBLKONTC WHERE NITBTCR = '800100'")).toString(),
                  QStringLiteral("4711"));
        // The description is not stored by the test anywhere in the third party; it is looked up
        // from the activity table by the code just saved.
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("Actividad"))->asString(),
                  QStringLiteral("COMERCIO AL POR MENOR"));
    }
    {
        // Only detail accounts without interface are offered; the record
        // goes into edit by itself.
        auto form = created<TfmParIva>();
        // Starts at -1 so that a lookup that never opened can be told from one that offered no
        // accounts.
        qint64 offered = -1;
        inSearch([&](TfmSrchDlg& dlg) {
            offered = form->tblCuentas->recordCount();
            form->tblCuentas->locate(QStringLiteral("CDGOCTA"), QStringLiteral("110505"));
            dlg.OKBtn->click();
        });
        QTest::keyClick(form->edtCtaIva, Qt::Key_F4);
        // Of the five accounts in the fixture only 110505 is of type D, and its interface flag is
        // "0", so exactly one is offered.
        EXPECT_EQ(offered, 1);
        EXPECT_TRUE(form->tblMaestro->isEditing());
        EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CTAIVA"))->asString(), QStringLiteral("110505"));
        form->tblMaestro->cancel();
    }
}

TEST_F(MasterWindowsTest, OpenNewThirdPartyWindowIsBroughtForwardInsteadOfASecondOne)
{
    // The pointer clears itself if the window is destroyed on its own, so the later delete cannot
    // hit a window that is already gone.
    QPointer<TfmTerceros> created = TfmTerceros::NewThirdParty(nullptr);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->windowTitle(), QStringLiteral("Tercero - Nuevo"));
    EXPECT_EQ(created->tblMaestro->state(), data::DatasetState::Insert);
    // While the new third party is open, asking to edit another gives back that same window, and
    // 800100 is not loaded in its place.
    EXPECT_EQ(TfmTerceros::EditThirdParty(nullptr, QStringLiteral("800100")), created.data());
    // The pending insert is dropped and the window deleted first; while it was open, the next call
    // would return it again instead of building one for 900200.
    created->tblMaestro->cancel();
    delete created.data();

    // The window is made without a parent, so the test takes ownership of it.
    std::unique_ptr<TfmTerceros> edit(TfmTerceros::EditThirdParty(nullptr, QStringLiteral("900200")));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Tercero - Modificar"));
    EXPECT_EQ(edit->tblMaestro->fieldByName(QStringLiteral("BENETCR"))->asString(), QStringLiteral("ALMACENES SUR"));
}

TEST_F(MasterWindowsTest, ChartTextTwinPrintsItsHeadingAndFlagsInCapitals)
{
    // One flag is turned on for 110505 before the listing is built, so that its row prints both a
    // yes and a no.
    ts.store()->executeUpdate(QStringLiteral("UPDATE TBLKONCB SET PAGTCTA = ? WHERE CDGOCTA = '110505'"), {true});
    TrptCuenta listing(true);
    const report::TextPages pages = listing.Rpt_Texto().render();
    ASSERT_GE(pages.pageCount(), 1);
    const QString text = pages.page(0).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("PLAN DE CUENTAS"))) << text.toStdString();
    QString line;
    // The row is found by the code at its start. The parent 1105 does not match, since its line
    // does not begin with the two further digits.
    for (const QString& l : pages.page(0))
        if (l.startsWith(QStringLiteral("110505")))
            line = l;
    EXPECT_TRUE(line.contains(QStringLiteral("CAJA GENERAL"))) << text.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" SI "))) << line.toStdString();
    // No blank is asked for after NO, because a flag in the last column can end the line.
    EXPECT_TRUE(line.contains(QStringLiteral(" NO"))) << line.toStdString();
}

}  // namespace master_windows_test
