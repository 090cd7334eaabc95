// The journal-voucher window: a voucher entered in the window posts the
// trial figures and its deletes reverse them exactly; templates saved from a
// voucher come back line by line, asking the amounts when told to; the
// closing period's defaults and filters; the refusals of the window.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "ledger/LedgerWindows.h"
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "platform/data/DataError.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace zav::test::tfm_nota_contab_test {
namespace {

// Records whether the Down-arrow mark was set while the line checks ran.
class ProbedNotaContab : public TfmNotaContab
{
public:
    bool ValidateDetailLine() override
    {
        markSeenDuringSave = lineSaveInProgress();
        return TfmNotaContab::ValidateDetailLine();
    }
    bool markSeenDuringSave = false;
};

const char* const kPostedTables[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI",
                                     "TBLKONDC", "TBLKONTR", "TBLFTEHI"};

class TfmNotaContabTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLKONTC", {{"NITBTCR", "900999888"}, {"BENETCR", "TERCERO DOS"}});
        openForm();
    }
    void TearDown() override
    {
        closeForm();
        SetMainMdiArea(nullptr);
    }
    void openForm()
    {
        closeForm();
        form = std::make_unique<ProbedNotaContab>();
        ASSERT_TRUE(form->Create()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    }
    void closeForm()
    {
        if (!form)
            return;
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form.reset();
    }

    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    void newHeader(const char* text = "NOMINA")
    {
        form->tblMaestro->insert();
        header("FNTEDCT")->setAsString(QStringLiteral("NC"));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QString::fromLatin1(text));
    }
    void enterLine(const VoucherLine& l)
    {
        form->tblDetalle->append();
        setLineValues(*form->tblDetalle, l);
        form->tblDetalle->post();
    }
    // Picks the row of the lookup dialog's table that keyFields = key and
    // accepts, once the dialog runs.
    void pickInSearch(data::Table* table, const QString& keyFields, const QVariant& key)
    {
        QTimer::singleShot(0, [table, keyFields, key] {
            table->locate(keyFields, key);
            SearchDialog().accept();
        });
    }
    // The code typed in the lookup once it is up with the keyboard, and
    // Enter to take it.
    static void answerLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
    }
    // Lines of the current voucher: account, description, debit, credit.
    QStringList voucherLines()
    {
        QStringList rows;
        for (form->tblDetalle->first(); !form->tblDetalle->eof(); form->tblDetalle->next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(line("CDGOCTA")->asString(), line("DESCMVK")->asString())
                        .arg(line("VRDBMVK")->asFloat())
                        .arg(line("VRCRMVK")->asFloat());
        return rows;
    }
    // A template of code made from the voucher on screen through the
    // templates window that "Grabar Plantilla" opens.
    void saveTemplate(const QString& code, bool askValue)
    {
        RegisterLedgerWindows();
        main = std::make_unique<QMainWindow>();
        auto* area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        SetMainMdiArea(area);
        form->tbtGrabarPlantilla->click();
        TFmPlantilla* templates = nullptr;
        for (QWidget* w : MdiChildWindows())
            if (auto* t = qobject_cast<TFmPlantilla*>(w))
                templates = t;
        ASSERT_NE(templates, nullptr) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        templates->tblMaestro->insert();
        templates->tblMaestro->fieldByName(QStringLiteral("PLANTILLA"))->setAsString(code);
        templates->tblMaestro->fieldByName(QStringLiteral("NPLANTILLA"))->setAsString(QStringLiteral("NOMINA MENSUAL"));
        templates->tblMaestro->fieldByName(QStringLiteral("PIDEVALOR"))->setAsBoolean(askValue);
        templates->tblMaestro->post();
        SetMainMdiArea(nullptr);
        main.reset();
    }
    // A new header of source NC, then "Llamar Plantilla" on code.
    void callTemplate(const QString& code)
    {
        form->tblMaestro->insert();
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        pickInSearch(form->tblPlantilla, QStringLiteral("PLANTILLA"), code);
        form->tbtLlamarPlantilla->click();
    }

    const QStringList kThreeLines{QStringLiteral("5105|SUELDOS|300|0"), QStringLiteral("5105|HONORARIOS|200|0"),
                                  QStringLiteral("1105|PAGO NOMINA|0|500")};
    void enterThreeLineVoucher()
    {
        newHeader();
        form->tblMaestro->post();
        enterLine({"5105", "SUELDOS", 300, 0, "", "800100200", "A1", "001"});
        enterLine({"5105", "HONORARIOS", 200, 0, "", "900999888", "A1", "001"});
        enterLine({"1105", "PAGO NOMINA", 0, 500});
    }

    std::unique_ptr<QMainWindow> main;
    std::unique_ptr<ProbedNotaContab> form;
};

// --- A voucher entered in the window ---------------------------------------------------

TEST_F(TfmNotaContabTest, VoucherEnteredInTheWindowPostsTheTrialFiguresAndItsDeletesReverseThemExactly)
{
    const auto before = snapshotAll(kPostedTables);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // The header: its third party picked with F4 brings the name along,
    // its account with the button becomes the first line's account.
    form->tblMaestro->insert();
    EXPECT_FALSE(form->sbtTercero->isHidden());
    EXPECT_FALSE(form->sbtCuenta->isHidden());
    EXPECT_FALSE(form->sbtNuevoTercero->isHidden());
    header("FNTEDCT")->setAsString(QStringLiteral("NC"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("NOMINA MARZO"));
    form->edtTercero->setFocus();
    pickInSearch(form->tblTercero, QStringLiteral("NITBTCR"), QStringLiteral("900999888"));
    QTest::keyClick(form->edtTercero, Qt::Key_F4);
    EXPECT_EQ(header("BENEDCT")->asString(), QStringLiteral("900999888"));
    EXPECT_EQ(header("BENODCT")->asString(), QStringLiteral("TERCERO DOS"));
    pickInSearch(form->tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("5105"));
    form->sbtCuenta->click();
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("5105"));
    EXPECT_EQ(form->edtNombreCuenta->text(), QStringLiteral("GASTOS"));

    form->tblDetalle->append(); // saves the header, which takes its number
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100042"));
    EXPECT_TRUE(form->sbtTercero->isHidden());
    EXPECT_EQ(line("CDGOCTA")->asString(), QStringLiteral("5105"));
    EXPECT_EQ(line("ORITMVK")->asString(), QStringLiteral("02"));
    line("DESCMVK")->setAsString(QStringLiteral("SUELDOS"));
    line("VRDBMVK")->setAsFloat(300);
    line("NITBMVK")->setAsString(QStringLiteral("800100200"));
    line("CDGOANA")->setAsString(QStringLiteral("A1"));
    line("CDGOCCTO")->setAsString(QStringLiteral("001"));
    form->tblDetalle->post();
    enterLine({"5105", "HONORARIOS", 200, 0, "", "900999888", "A1", "001"});
    enterLine({"1105", "PAGO NOMINA", 0, 500});
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 500);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 500);

    // The trial figures: accounts balance, third parties and cost centre
    // carry their share.
    const QString acc = QStringLiteral("CDGOCTA");
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("5105"), "MDB03"), 500);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1105"), "MCR03"), 500);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("5105"), "SALDO") +
                  hist("TBLKONHI", acc, QStringLiteral("1105"), "SALDO"),
              0);
    const QString thKey = QStringLiteral("CDGOCTA;NITBCTA");
    EXPECT_EQ(hist("TBLKONTH", thKey, QVariantList{QStringLiteral("5105"), QStringLiteral("800100200")}, "MDB03"), 300);
    EXPECT_EQ(hist("TBLKONTH", thKey, QVariantList{QStringLiteral("5105"), QStringLiteral("900999888")}, "MDB03"), 200);
    EXPECT_EQ(rowCount("TBLKONTH"), 2);
    EXPECT_EQ(hist("TBLCTOHI", QStringLiteral("CDGOCTA;CDGOCTO"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("001")}, "MDB03"),
              500);

    // One line deleted: its share leaves every history and the totals.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("DESCMVK"), QStringLiteral("HONORARIOS")));
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("5105"), "MDB03"), 300);
    EXPECT_EQ(hist("TBLKONTH", thKey, QVariantList{QStringLiteral("5105"), QStringLiteral("900999888")}, "MDB03"), 0);
    EXPECT_EQ(hist("TBLCTOHI", QStringLiteral("CDGOCTA;CDGOCTO"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("001")}, "MDB03"),
              300);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 300);

    // The whole voucher deleted: every table as it was before it.
    dialogs.reply(Yes);
    form->tblMaestro->deleteRecord();
    const auto after = snapshotAll(kPostedTables);
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
}

// --- Typed from the keyboard ---------------------------------------------------------------

// The voucher's date as typed, left with Enter: the date typed, or one
// message and the keyboard kept on the date.
TEST_F(TfmNotaContabTest, VoucherDateIsTheDateTypedOrOneMessageWithTheKeyboardKept)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    header("FECHDCT")->setAsDate(QDate(2006, 3, 1));
    const struct
    {
        const char* typed;
        QDate stored;        // null: refused, the date stays
        const char* message; // nullptr: none
    } cases[] = {
        {"20/03/2006", QDate(2006, 3, 20), nullptr},
        {"21-3-06", QDate(2006, 3, 21), nullptr},
        {"22032006", QDate(2006, 3, 22), nullptr},
        {"15", QDate(2006, 3, 15), nullptr},
        {"10/11/2006", QDate(), "Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual "},
        {"31/02/2006", QDate(), "La fecha 31/02/2006 no existe"},
        {"14/13/2006", QDate(), "La fecha 14/13/2006 no existe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QDate before = header("FECHDCT")->asDate();
        form->dteFecha->setFocus(Qt::TabFocusReason);
        dialogs.clear();
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::type(QString::fromLatin1(c.typed));
        KeyTyping::press(Qt::Key_Return);
        if (c.message) {
            EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)}) << "told once";
            EXPECT_EQ(KeyTyping::focusName(), "dteFecha");
            EXPECT_EQ(header("FECHDCT")->asDate(), before);
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
            EXPECT_EQ(KeyTyping::focusName(), "edtConcepto");
            EXPECT_EQ(header("FECHDCT")->asDate(), c.stored);
        }
    }
    form->tblMaestro->cancel();
}

// A source typed that is not one of the sources is refused where it was
// typed, with the keyboard kept there; otherwise the save would ask for the
// prefix, which no key reaches. A real source is taken and sets its prefix.
TEST_F(TfmNotaContabTest, UnknownSourceTypedIsRefusedWhereItWasTyped)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    ASSERT_EQ(KeyTyping::focusName(), "edtTipo");
    dialogs.clear();
    KeyTyping::type(QStringLiteral("zz"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tipo de Documento no existe")});
    EXPECT_EQ(KeyTyping::focusName(), "edtTipo");
    EXPECT_TRUE(header("PREFDCT")->asString().trimmed().isEmpty());

    dialogs.clear();
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("nc"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(header("FNTEDCT")->asString(), QStringLiteral("NC"));
    EXPECT_FALSE(header("PREFDCT")->asString().trimmed().isEmpty());
    EXPECT_NE(KeyTyping::focusName(), "edtTipo");
    form->tblMaestro->cancel();
}

// A source that does not exist is told once where it was typed, and never
// again on the way out: another window over the voucher asks nothing, Escape
// gives the typing up, and the cancel of the navigator or of the menu drops
// the new voucher whatever the field holds.
TEST_F(TfmNotaContabTest, AnUnknownSourceNeverStandsInTheWayOfCancellingTheVoucher)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget elsewhere;
    const std::function<void()> cancels[] = {
        [] { KeyTyping::press(Qt::Key_C, Qt::ControlModifier); },
        [this] { QTest::mouseClick(form->DBNavigator1->button(ui::DBNavigator::Cancel), Qt::LeftButton); },
    };
    for (const auto& cancel : cancels) {
        KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
        dialogs.clear();
        KeyTyping::type(QStringLiteral("zz"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tipo de Documento no existe")});
        dialogs.clear();
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        elsewhere.hide();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        cancel();
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse);
        EXPECT_EQ(dialogs.texts(), QStringList{}) << dialogs.texts().join(u'|').toStdString();
    }

    // Escape drops what was typed: the keyboard then moves on.
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    KeyTyping::type(QStringLiteral("zz"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{}) << dialogs.texts().join(u'|').toStdString();
    EXPECT_NE(KeyTyping::focusName(), "edtTipo");
    form->tblMaestro->cancel();
}

// A journal voucher as a bookkeeper types it, every key sent to whatever
// has the focus and no field set by the test: the header walked with Enter
// from the source to the lines (no stop on a button or a tab), the header
// third party and account picked with F4, then three lines whose
// descriptions hold capitals, the first started with Down in the empty grid
// and each saved by Enter on its last cell.
TEST_F(TfmNotaContabTest, VoucherTypedFromTheHeaderToTheLastLineIsStoredAsTyped)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Once a lookup over the window closes the keyboard comes back to it,
    // window manager or not (the events queued meanwhile processed).
    auto backToTheWindow = [this] { ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())); };
    QStringList walk;
    auto enter = [&walk] {
        KeyTyping::press(Qt::Key_Return);
        walk << QString::fromStdString(KeyTyping::focusName());
    };
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    auto column = [grid] { return grid->column(grid->selectedIndex()).fieldName; };

    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    walk << QString::fromStdString(KeyTyping::focusName());
    KeyTyping::type(QStringLiteral("nc"));
    enter(); // past the prefix, which the source numbers
    KeyTyping::type(QStringLiteral("1"));
    enter();
    KeyTyping::type(QStringLiteral("15"));
    enter();
    KeyTyping::type(QStringLiteral("Nomina de Marzo"));
    enter();
    answerLookup(QStringLiteral("900999888"));
    KeyTyping::press(Qt::Key_F4);
    backToTheWindow();
    enter();
    enter();
    answerLookup(QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_F4);
    backToTheWindow();
    enter();
    // The source's name is shown, not typed: it takes no focus while a
    // header is entered.
    EXPECT_EQ(walk.join(QStringLiteral(" > ")).toStdString(),
              "edtTipo > edtNumero > dteFecha > edtConcepto > edtTercero > edtNombreTercero > "
              "edtCuenta > dbgDetalle");
    EXPECT_EQ(header("FNTEDCT")->asString(), QStringLiteral("NC"));
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 3, 15));
    EXPECT_EQ(header("DESCDCT")->asString(), QStringLiteral("NOMINA DE MARZO")); // an upper-case edit
    EXPECT_EQ(header("BENODCT")->asString(), QStringLiteral("TERCERO DOS"));
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("5105"));

    // The first line: Down starts it (the header is saved and numbered),
    // on the header's account.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100042"));
    EXPECT_EQ(grid->currentCellText(), QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("DESCMVK"));
    KeyTyping::type(QStringLiteral("Sueldos Administracion"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("300"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("NITBMVK"));
    answerLookup(QStringLiteral("800100200"));
    KeyTyping::press(Qt::Key_F4);
    backToTheWindow();
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("A1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("001"));
    KeyTyping::press(Qt::Key_Return); // the last cell: saved, and the next line starts
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 300);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(column(), QStringLiteral("CDGOCTA"));

    // The second, its third party typed.
    KeyTyping::type(QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Honorarios Revisoria"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("200"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("900999888"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("A1"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("001"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 500);

    // The third, a credit on an account that takes nothing else: Enter
    // over what it does not take.
    KeyTyping::type(QStringLiteral("1105"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("PAGO CAJA GENERAL"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("VRCRMVK"));
    KeyTyping::type(QStringLiteral("500"));
    KeyTyping::pressTimes(4, Qt::Key_Return);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    // The line started after the last one is left with Esc.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(voucherLines(), (QStringList{QStringLiteral("5105|Sueldos Administracion|300|0"),
                                           QStringLiteral("5105|Honorarios Revisoria|200|0"),
                                           QStringLiteral("1105|PAGO CAJA GENERAL|0|500")}));
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 500);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 500);
    EXPECT_EQ(form->findChild<ui::DBNumEdit*>(QStringLiteral("nedDiferencia"))->value().toDouble(), 0);
    const QString thKey = QStringLiteral("CDGOCTA;NITBCTA");
    EXPECT_EQ(hist("TBLKONTH", thKey, QVariantList{QStringLiteral("5105"), QStringLiteral("800100200")}, "MDB03"), 300);
    EXPECT_EQ(hist("TBLKONTH", thKey, QVariantList{QStringLiteral("5105"), QStringLiteral("900999888")}, "MDB03"), 200);
    EXPECT_EQ(hist("TBLANAHI", QStringLiteral("CDGOCTA;CDGOANA"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("A1")}, "MDB03"),
              500);
    EXPECT_EQ(hist("TBLCTOHI", QStringLiteral("CDGOCTA;CDGOCTO"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("001")}, "MDB03"),
              500);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "MCR03"), 500);
}

// --- Templates ------------------------------------------------------------------------------

TEST_F(TfmNotaContabTest, TemplateSavedFromAVoucherIsCalledBackWithItsLinesInOrder)
{
    enterThreeLineVoucher();
    saveTemplate(QStringLiteral("NOM"), false);

    callTemplate(QStringLiteral("NOM"));
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100043"));
    EXPECT_EQ(header("DESCDCT")->asString(), QStringLiteral("NOMINA"));
    EXPECT_EQ(voucherLines(), kThreeLines);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 500);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("5105"), "MDB03"), 1000);
}

TEST_F(TfmNotaContabTest, TemplateAskingValuesAsksEachLineInOrderAndARefusedLineStopsTheCall)
{
    enterThreeLineVoucher();
    saveTemplate(QStringLiteral("NOM"), true);

    dialogs.clear();
    dialogs.replyText(QStringLiteral("310.50")).replyText(QStringLiteral("190,50")).replyText(QStringLiteral("501"));
    callTemplate(QStringLiteral("NOM"));
    ASSERT_EQ(dialogs.requests().size(), 3) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    const char* const prompts[] = {"SUELDOS", "HONORARIOS", "PAGO NOMINA"};
    for (int i = 0; i < 3; ++i) {
        const DialogRequest& r = dialogs.requests().at(i);
        EXPECT_EQ(r.kind, DialogRequest::TextPrompt);
        EXPECT_EQ(r.caption, QStringLiteral("Valor"));
        EXPECT_EQ(r.text, QString::fromLatin1(prompts[i]));
        EXPECT_EQ(r.value, QStringLiteral("0.00"));
    }
    EXPECT_EQ(voucherLines(),
              (QStringList{QStringLiteral("5105|SUELDOS|310.5|0"), QStringLiteral("5105|HONORARIOS|190.5|0"),
                           QStringLiteral("1105|PAGO NOMINA|0|501")}));

    // A zero amount: the second line is refused with its check's message,
    // the first stays posted and the third is not asked.
    dialogs.clear();
    dialogs.replyText(QStringLiteral("100")).replyText(QStringLiteral("0"));
    callTemplate(QStringLiteral("NOM"));
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("SUELDOS"), QStringLiteral("HONORARIOS"),
                           QString::fromUtf8("La Transacción debe tener una Valor(Débito/Crédito) mayor que cero")}));
    EXPECT_EQ(voucherLines(), QStringList{QStringLiteral("5105|SUELDOS|100|0")});
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 100);
}

// --- Closing period and refusals -------------------------------------------------------

TEST_F(TfmNotaContabTest, ClosingPeriodVoucherGetsTheClosingSourceAndDateAndOffersNoInterfaceAccount)
{
    gParams.Month = QStringLiteral("13");
    gParams.PeriodStart = gParams.PeriodEnd = QDate(2006, 12, 31);
    openForm();
    form->tblMaestro->insert();
    EXPECT_EQ(header("FNTEDCT")->asString(), QStringLiteral("CC"));
    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("13"));
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 12, 31));
    EXPECT_FALSE(form->edtTipo->isEnabled());
    EXPECT_FALSE(form->dteFecha->isEnabled());
    EXPECT_TRUE(form->sbtTipo->isHidden());
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("CIERRE"));
    form->tblMaestro->post();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));

    form->tblDetalle->append();
    EXPECT_ANY_THROW(line("CDGOCTA")->setAsString(QStringLiteral("1305")));
    EXPECT_TRUE(line("CDGOCTA")->asString().isEmpty());
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    line("DESCMVK")->setAsString(QStringLiteral("CIERRE CAJA"));
    line("VRDBMVK")->setAsFloat(75);
    form->tblDetalle->post();
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "MDBCLOSE"), 75);
}

TEST_F(TfmNotaContabTest, InflationAdjustmentVoucherCannotBeDeletedHere)
{
    add("TBLKONDC", {{"FNTEDCT", "AI"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "100001"},
                     {"FECHDCT", QDate(2006, 3, 31)},
                     {"DESCDCT", "AJUSTE"}});
    ASSERT_TRUE(form->tblFuente->locate(QStringLiteral("CDGOFTE"), QStringLiteral("AI")));
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBTEDCT"), QStringLiteral("100001")));
    EXPECT_ANY_THROW(form->tblMaestro->deleteRecord());
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Information);
    EXPECT_EQ(dialogs.requests().first().text,
              QString::fromUtf8("No pueden borrar Ajustes por Inflación por esta opción. Efectue esta operación por "
                                "Ajuste otras cuentas."));
    EXPECT_EQ(rowCount("TBLKONDC"), 1);
}

TEST_F(TfmNotaContabTest, ChangingALinesAccountAlwaysEmptiesItsDescription)
{
    newHeader();
    form->tblMaestro->post();
    form->tblDetalle->append();
    line("CDGOCTA")->setAsString(QStringLiteral("5105"));
    line("DESCMVK")->setAsString(QStringLiteral("GASTO"));
    line("NITBMVK")->setAsString(QStringLiteral("800100200"));
    line("CDGOCCTO")->setAsString(QStringLiteral("001"));
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    EXPECT_TRUE(line("DESCMVK")->asString().isEmpty());
    EXPECT_TRUE(line("NITBMVK")->asString().isEmpty()); // 1105 takes no third party
    EXPECT_TRUE(line("CDGOCCTO")->asString().isEmpty());
    line("DESCMVK")->setAsString(QStringLiteral("CAJA"));
    line("CDGOCTA")->setAsString(QStringLiteral("5105"));
    EXPECT_TRUE(line("DESCMVK")->asString().isEmpty());
}

TEST_F(TfmNotaContabTest, RefusedLineSaveClearsTheDownArrowMarkAtOnce)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    newHeader();
    form->tblMaestro->post();
    form->tblDetalle->append();
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    line("DESCMVK")->setAsString(QStringLiteral("SIN VALOR"));
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_TRUE(form->markSeenDuringSave);
    EXPECT_FALSE(form->lineSaveInProgress());
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);

    // The Down arrow reaches the grid again.
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    grid->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(form->FormKeyDown(&down));

    line("VRDBMVK")->setAsFloat(10);
    form->tblDetalle->post();
    EXPECT_FALSE(form->lineSaveInProgress());
}

TEST_F(TfmNotaContabTest, TypingInAReadOnlyColumnMovesToTheNextColumn)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    newHeader();
    form->tblMaestro->post();
    form->tblDetalle->append();
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    ui::GridColumn description = grid->column(1);
    description.readOnly = true;
    grid->setColumn(1, description);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 1));
    QTest::keyClick(grid, Qt::Key_X);
    EXPECT_EQ(grid->selectedIndex(), 2);
    EXPECT_TRUE(line("DESCMVK")->asString().isEmpty());
}

} // namespace
} // namespace zav::test
