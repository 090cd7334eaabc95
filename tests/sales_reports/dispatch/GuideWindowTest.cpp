// The transport guide window as its users meet it: a guide typed by keys
// takes the next number of the guides' counter; a second open guide for the
// carrier is refused at the carrier; closing needs the guide in edit and
// totals its dispatches; a deleted guide frees its dispatches; a freight is
// lowered from "Observaciones"; the print hands the report library the
// guide's number (a new one typed at the prompt carried to its dispatches),
// its carrier and the carrier's format.
#include "sales_reports/dispatch/TfmGuia.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "frame/prints/ReportLibrary.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

namespace guide_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Runs the guide window against a fixture with two dispatches already on guide 100004, and checks
// numbering, closing, deletion, freight changes and printing in the database. The guide itself is
// not seeded: each test adds the guides it needs with openGuide or types one, so the first can
// start with none. Printing goes to a recording library that writes its calls to a file, which
// libraryCalls reads back. Its path and log are process-wide settings, set in the constructor and
// undone in the destructor.
class GuideWindowTest : public test::SalesFixture
{
protected:
    GuideWindowTest()
    {
        RegisterSalesReportWindows();
        gParams.PurchaseOrdersNumbering = 1;
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"},
               {{"800111222", "TRANSPORTES RAPIDOS", "T"}, {"800555666", "CARGA LIBRE", "T"}});
        // The last number used is 6, so the next guide is 100007.
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"99", 13, 6.0}});
        // Together the two dispatches make 5 packages, 50 of weight and 17000 of freight, the
        // totals a closed guide must show.
        insert("TBLDESPCB", {"DESPACHO", "GUIA", "CDGOTRP", "BULTOS", "PESO", "FLETE"},
               {{"100001", "100004", "800111222", 3.0, 40.0, 12000.0},
                {"100002", "100004", "800111222", 2.0, 10.0, 5000.0}});
        // The invoices add up to 340000, against which 17000 of freight is 5 percent.
        insert("TBLDESPIT", {"DESPACHO", "FNTEFAC", "PREFFAC", "CBTEFAC", "VLRFACTUR", "FLETE", "CDGOTRA"},
               {{"100001", "FV", "00", "000010", 200000.0, 12000.0, "800111222"},
                {"100002", "FV", "00", "000012", 140000.0, 5000.0, "800111222"}});
        // The recording library is expected beside the test program.
        const QString lib =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzav_recording_zavrep.so"));
        // EXPECT and not ASSERT, which cannot be used in a constructor; the message names the path
        // that was looked for.
        EXPECT_TRUE(QFile::exists(lib)) << lib.toStdString();
        ReportLibrary::setLibraryOverride(lib);
        // spool is declared last but already exists here, since members are built before the
        // constructor's body runs.
        qputenv("ZAV_RECORDING_ZAVREP_LOG", spool.filePath(QStringLiteral("calls.txt")).toUtf8());
    }
    // Without this, later tests in the same process would still load the recording library. The
    // body runs before spool removes its folder.
    ~GuideWindowTest() override
    {
        qunsetenv("ZAV_RECORDING_ZAVREP_LOG");
        ReportLibrary::setLibraryOverride(QString());
    }
    QStringList libraryCalls() const
    {
        QFile f(spool.filePath(QStringLiteral("calls.txt")));
        // No file means that no call was recorded, so an empty list is an answer and not an error.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void openGuide(const char* number, const char* carrier)
    {
        // Written straight to the table, so the guides' counter does not move.
        insert("TBLGUIACB", {"CBTEGUIA", "TRANSP", "CERRADO"}, {{number, carrier, "N"}});
    }
    TfmGuia* open() { return test::OpenFromMenu<TfmGuia>("TfmGuia", [this] { return told(); }); }
    // Ctrl+Insert, the carrier typed in its drop-down, Enter on to the
    // concept, the concept typed.
    static void newGuideByKeys(TfmGuia* form, const QString& carrier)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        form->dblcbCarrier->setFocus();
        KeyTyping::type(carrier);
        KeyTyping::press(Qt::Key_Return);
        // Lets pending events run, so that the caller finds either the focus moved on or the new
        // guide already refused.
        QApplication::processEvents();
    }

    QTemporaryDir spool;
};

} // namespace

// The rule of one open guide per carrier is tried at both places where it is kept: when the
// carrier is chosen and again inside the save. The counter is read after each refusal, because a
// number taken for a refused guide would leave a gap.
TEST_F(GuideWindowTest, AGuideTypedByKeysIsNumberedAndASecondOpenGuideIsRefusedAtTheCarrier)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // isVisibleTo asks whether the button itself is hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(form->BitBtn1->isVisibleTo(form)) << "no guide to close";
    newGuideByKeys(form, QStringLiteral("800555"));
    KeyTyping::expectFocus(form->edtDetalle, "Enter leaves the carrier for the concept");
    KeyTyping::type(QStringLiteral("RUTA NORTE"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEGUIA, TRANSP, DETALLE, CERRADO FROM TBLGUIACB")),
              "100007|800555666|RUTA NORTE|N")
        << told();
    // The counter moved from 6 to 7 together with the save.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '99'")), "7");

    newGuideByKeys(form, QStringLiteral("800555"));
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El Transportador tiene una guía sin cerrar"))) << told();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << "the new guide is cancelled";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLGUIACB")), 1);
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '99'")), "7") << "no number taken";

    // A guide for another carrier whose open guide appears meanwhile is
    // refused inside the save, and takes no number.
    newGuideByKeys(form, QStringLiteral("800111"));
    // The carrier was accepted a moment ago; this row plays another user who opens a guide for it
    // before the save.
    openGuide("100099", "800111222");
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The single guide is the one inserted above, so the typed one was not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLGUIACB WHERE TRANSP = '800111222'")), 1) << told();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El Transportador tiene una guía sin cerrar"))) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '99'")), "7");
    form->tblMaestro->cancel();
}

// Goes through the whole life of a guide: refused while browsing, closed in edit, totalled by the
// save, and locked from then on. The rest checks that a window whose fields are all disabled still
// receives keys.
TEST_F(GuideWindowTest, ClosingNeedsEditAndTotalsTheDispatchesThenTheGuideIsReadOnly)
{
    openGuide("100004", "800111222");
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // 17000 / 340000 = 5 percent, shown with a decimal comma.
    EXPECT_EQ(form->lblFactor->text(), QStringLiteral("5,00")) << "17000 of freight on 340000 invoiced";
    form->BitBtn1->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe editar la guia para poder cerrarla"))) << told();
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(form->tblMaestro->isEditing());
    // The button closes the guide within the edit; Ctrl+G afterwards stores it.
    form->BitBtn1->click();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // 3 + 2 packages, 40 + 10 of weight and 12000 + 5000 of freight.
    EXPECT_EQ(row(QStringLiteral("SELECT TOTALCAJ, TOTALPES, VLRTOTAL, CERRADO FROM TBLGUIACB")), "5|50|17000|S")
        << told();
    EXPECT_TRUE(form->lblCerrada->isVisibleTo(form));
    EXPECT_FALSE(form->BitBtn1->isVisibleTo(form));
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing()) << "a closed guide is not edited";
    // Its header and pages disabled, the keyboard stays in the window: the
    // navigator's keys still start the next guide.
    EXPECT_TRUE(QApplication::focusWidget() && (QApplication::focusWidget() == form ||
                                                form->isAncestorOf(QApplication::focusWidget())))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    // So do the pages turned to the list and back to the closed guide.
    KeyTyping::pressTimes(2, Qt::Key_Tab, Qt::ControlModifier);
    // isAncestorOf is false for the form itself, so after turning the pages the focus has to be on
    // a control inside it.
    EXPECT_TRUE(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    form->tblMaestro->cancel();
}

// Here the guide is closed from the start, so the window never had an enabled field to hold the
// focus.
TEST_F(GuideWindowTest, AWindowOpenedOnAClosedGuideHasTheKeyboardForANewGuide)
{
    insert("TBLGUIACB", {"CBTEGUIA", "TRANSP", "CERRADO"}, {{"100004", "800111222", "S"}});
    auto* form = open(); // opened with the keyboard in it, or a failure
    ASSERT_NE(form, nullptr);
    // The keyboard left on the window's frame (a preview or prompt closed
    // over it) comes back into the window.
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Moves the focus out of the form to the frame around it; the events processed next give the
    // window its chance to take it back.
    frame->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(QApplication::focusWidget() && form->isAncestorOf(QApplication::focusWidget()))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    form->tblMaestro->cancel();
}

// A sum over no rows is null in SQL, so this guide shows that the totals are stored as 0 and not
// left empty.
TEST_F(GuideWindowTest, ClosingAGuideWithoutDispatchesWritesZeroTotals)
{
    openGuide("100005", "800555666");
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    form->BitBtn1->click();
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT TOTALCAJ, TOTALPES, VLRTOTAL, CERRADO FROM TBLGUIACB")), "0|0|0|S") << told();
}

TEST_F(GuideWindowTest, ADeletedGuideFreesItsDispatchesAndGivesBackTheLastNumber)
{
    // Number 100006 is the counter's last one, which is the condition for getting it back.
    insert("TBLGUIACB", {"CBTEGUIA", "TRANSP", "CERRADO"}, {{"100006", "800111222", "N"}});
    insert("TBLDESPCB", {"DESPACHO", "GUIA", "CDGOTRP"}, {{"100003", "100006", "800111222"}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // Deletion acts on the current guide, so the cursor is set on it first.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEGUIA"), QStringLiteral("100006")));
    dialogs.reply(int(MsgButton::Yes));
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLGUIACB")), 0) << told();
    // COALESCE accepts a freed dispatch whether its guide was set to null or to empty text.
    EXPECT_EQ(row(QStringLiteral("SELECT COALESCE(GUIA, '') FROM TBLDESPCB WHERE DESPACHO = '100003'")), "");
    EXPECT_EQ(row(QStringLiteral("SELECT GUIA FROM TBLDESPCB WHERE DESPACHO = '100001'")), "100004")
        << "another guide's dispatch";
    // From 6 back to 5, so the next guide would be 100006 again.
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '99'")), "5");
}

// Tries the three cases in turn on a line of 12000: a higher freight, a lower one without a
// reason, and a lower one with it. Only the last may write.
TEST_F(GuideWindowTest, AFreightIsLoweredFromObservacionesWithItsReason)
{
    openGuide("100004", "800111222");
    auto* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblFacturas->locate(QStringLiteral("CBTEFAC"), QStringLiteral("000010")));
    // The handler is called directly and takes the line located just before.
    form->cxGrid1DBTableView3DblClick();
    EXPECT_EQ(QApplication::focusWidget(), form->edtFlete);
    KeyTyping::type(QStringLiteral("15000"));
    form->SpeedButton1->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Valor del flete no se puede elevar"))) << told();
    form->edtFlete->setFocus();
    // Selected first, so that the new amount replaces the refused 15000 instead of being added to
    // its digits.
    form->edtFlete->selectAll();
    KeyTyping::type(QStringLiteral("10000"));
    form->SpeedButton1->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Debe hacer una aclaración sobre el cambio del vlr del flete")))
        << told();
    form->edtConcepto->setFocus();
    KeyTyping::type(QStringLiteral("TARIFA PACTADA"));
    form->SpeedButton1->click();
    EXPECT_EQ(row(QStringLiteral("SELECT FLETE, CONCEPTO FROM TBLDESPIT WHERE CBTEFAC = '000010'")),
              "10000|TARIFA PACTADA")
        << told();
    // The dispatch has this one line, so its own freight must follow from 12000 to 10000.
    EXPECT_EQ(row(QStringLiteral("SELECT FLETE FROM TBLDESPCB WHERE DESPACHO = '100001'")), "10000");
}

// Prints twice to compare both branches: the general format under the guide's own number, then the
// carrier's format under a new number. The recorded calls are compared as a whole, so an extra or
// missing call fails too.
TEST_F(GuideWindowTest, ThePrintHandsTheLibraryTheGuideAndANewNumberMovesItsDispatches)
{
    openGuide("100004", "800111222");
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // Answering with the number the guide already has leaves it unchanged.
    dialogs.replyText(QStringLiteral("100004"));
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    // The carrier's own format, filed in the guides' folder.
    dm.AdsGlobal()->store()->execute(QStringLiteral("DELETE FROM RBFOLDER WHERE MODULO = '6'"));
    {
        data::BulkInsert folder(*dm.AdsGlobal()->store(), QStringLiteral("RBFOLDER"),
                                {QStringLiteral("FOLDERID"), QStringLiteral("NAME"), QStringLiteral("MODULO")});
        // The id 77 links the folder to the format below and comes back as the last value of the
        // second recorded call.
        folder.add({77, QString::fromUtf8("Guías de Despacho"), QStringLiteral("6")});
        folder.finish();
        data::BulkInsert item(*dm.AdsGlobal()->store(), QStringLiteral("RBITEM"),
                              {QStringLiteral("FOLDERID"), QStringLiteral("NAME"), QStringLiteral("CDGOBAN")});
        // The format is tied to its carrier by the code in CDGOBAN.
        item.add({77, QStringLiteral("Guia Despacho 800111222"), QStringLiteral("800111222")});
        item.finish();
    }
    // A different number this time, which renumbers the guide before it is printed.
    dialogs.replyText(QStringLiteral("200001"));
    form->tbtImprimirClick();
    // The first call ends in 0, as no format of the carrier's own was filed yet. The second names
    // that format, its folder 77 and the new number.
    EXPECT_EQ(libraryCalls(),
              (QStringList{QStringLiteral("ImprimirGuia|6|Guia Despacho|100004|100004|800111222|0"),
                           QStringLiteral("ImprimirGuia|6|Guia Despacho 800111222|200001|200001|800111222|77")}))
        << told();
    // One row only: the guide was renumbered, not copied.
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEGUIA FROM TBLGUIACB")), "200001");
    // Both dispatches moved from 100004 to the new number; otherwise they would point to a guide
    // that no longer exists.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLDESPCB WHERE GUIA = '200001'")), 2);
}

} // namespace guide_window_test
