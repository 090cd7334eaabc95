// The transformation window as its users meet it: a document typed by keys
// (the header with its warehouse, a component issued at its whole closing
// value, Ctrl+C over to the produced grid, a produced line at a typed
// value), the warehouse held once components exist, an unbalanced document
// refused for printing, and Tab working as Enter in this window only, and
// nowhere once it is closed.
#include "inventory/documents/TfmTranformacion.h"

#include "inventory/InventoryFixture.h"
#include "inventory/rules/Transformation.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace transformation_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Records the keys sent to a widget; installed on the application last, it
// sees each key before any window's own filter.
class KeyProbe : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && (!target || watched == target))
            keys << static_cast<QKeyEvent*>(event)->key();
        return false;
    }
    QObject* target = nullptr;
    QList<int> keys;
};

class TransformationWindowTest : public test::InventoryFixture
{
protected:
    TransformationWindowTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"17", "ENSAMBLE", 17, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"17", 3, 41}, {"17", 13, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"01", "FERRETERIA", "143501"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "NIVEMIN"},
               {{"PIEZA", "PIEZA", "D", false, "01", 2}, {"EQUIPO", "EQUIPO", "D", false, "01", 2}});
        insertItemStock(QStringLiteral("PIEZA"), QStringLiteral("01"), QStringLiteral("143501"), 3.0, 100.0, 33.33);
        insert("TBLKONHI", {"CDGOCTA"}, {{"143501"}});
    }

    TfmTranformacion* open()
    {
        return test::OpenFromMenu<TfmTranformacion>("TfmTranformacion", [this] { return told(); });
    }

    // The header typed by keys: the series digit, the date, the warehouse
    // and the description walked with Enter to the components grid.
    void typeHeader(TfmTranformacion* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->tblMaestro->insert(); }, "Ctrl+Insert starts a new document");
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->edbBodega, "the date hands over to the warehouse");
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the components");
        EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << "and starts a component there " << told();
    }
};

TEST_F(TransformationWindowTest, ADocumentTypedByKeysIssuesComponentsAndReceivesTheProducedItem)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Transformación de Equipos o Sub-ensambles"));
    typeHeader(form);

    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), QStringLiteral("100042"));
    KeyTyping::type(QStringLiteral("PIEZA"));
    KeyTyping::pressTimes(3, Qt::Key_Return); // the warehouse and the description as proposed
    KeyTyping::type(QStringLiteral("3"));
    // What Enter does first: the quantity typed goes into its field, which
    // values the line and shows the component's stock before it is saved.
    ASSERT_TRUE(form->dbgDetalle->submitCell());
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), 100)
        << "the whole closing quantity takes the whole closing value";
    // The total stock of the component at its account, every warehouse.
    EXPECT_TRUE(form->lblExistenciaCantidad->text().startsWith(QStringLiteral("3")))
        << form->lblExistenciaCantidad->text().toStdString();
    EXPECT_TRUE(form->lblExistenciaValor->text().startsWith(QStringLiteral("100")))
        << form->lblExistenciaValor->text().toStdString();
    KeyTyping::press(Qt::Key_Return); // the last column typed saves the line
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODDMVI, CANSMVI, VRCRMVK, ORITMVK FROM TBLKONTR")),
              "143501|01|3|100|17")
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT MCRU03, SALDOU, SALDOV FROM TBLINVHB WHERE CDGOINV = 'PIEZA'")), "3|0|0");
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);

    form->dbgDetalle->setFocus();
    KeyTyping::step([] { KeyTyping::press(Qt::Key_C, Qt::ControlModifier); },
                    [form] {
                        return KeyTyping::focused() && form->dbgEntran->isAncestorOf(KeyTyping::focused()) ||
                               KeyTyping::focused() == form->dbgEntran;
                    },
                    [form] {
                        form->dbgEntran->setFocus();
                        form->tblEntran->append();
                    },
                    "Ctrl+C moves to the produced grid");
    EXPECT_EQ(form->tblEntran->state(), data::DatasetState::Insert) << "and starts a line there";
    // The produced line typed by keys: the item, its description as
    // proposed, the quantity and the value; the last column saves it.
    KeyTyping::type(QStringLiteral("EQUIPO"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblEntran->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed(), QStringLiteral("EQUIPO"))
        << "the item typed reaches the row";
    EXPECT_EQ(form->tblEntran->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed(), QStringLiteral("143501"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("150"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, CANEMVI, VRDBMVK FROM TBLKONTR WHERE CDGOINT = 'EQUIPO'")),
              "143501|01|2|150")
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SALDOU, SALDOV, VUCOSTO03 FROM TBLINVHB WHERE CDGOINV = 'EQUIPO'")),
              "2|150|75");
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "150|100");

    // Unbalanced: nothing is printed.
    dialogs.clear();
    form->tbtImprimir->click();
    EXPECT_TRUE(dialogs.shown(kUnbalancedVoucherMessage)) << told();

    // With components the warehouse stays as they left it.
    form->tblMaestro->edit();
    EXPECT_TRUE(form->edbBodega->isControlReadOnly());
    // A new date takes the document's lines along when the header is saved.
    // A date of another month keeps its day in the session's month.
    form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->setAsDate(QDate(2024, 7, 20));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(), QDate(2024, 3, 20));
    form->tblMaestro->post();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE FECHMVK = ?"), {QDate(2024, 3, 20)}), 2)
        << told();
}

TEST_F(TransformationWindowTest, TabWorksAsEnterInThisWindowOnly)
{
    QLineEdit outside;
    outside.setObjectName(QStringLiteral("outside"));
    KeyProbe outsideKeys;
    outside.installEventFilter(&outsideKeys);

    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    KeyProbe insideKeys;
    form->tblMaestro->insert();
    form->edtConcepto->setFocus();
    QApplication::processEvents();
    ASSERT_NE(KeyTyping::focused(), nullptr);
    insideKeys.target = KeyTyping::focused();
    qApp->installEventFilter(&insideKeys);
    KeyTyping::press(Qt::Key_Tab);
    qApp->removeEventFilter(&insideKeys);
    EXPECT_EQ(insideKeys.keys, (QList<int>{Qt::Key_Tab, Qt::Key_Return})) << "Tab goes on as Enter";
    form->tblMaestro->cancel();

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&outside, &tab);
    EXPECT_EQ(outsideKeys.keys, QList<int>{Qt::Key_Tab}) << "other windows keep their Tab";

    form->closeForm();
    QApplication::processEvents();
    QApplication::sendEvent(&outside, &tab);
    EXPECT_EQ(outsideKeys.keys, (QList<int>{Qt::Key_Tab, Qt::Key_Tab})) << "and nothing is left once it closed";
}

} // namespace


// A balanced document prints every line: the account with the item, and
// the quantity that entered, or the one that left with a minus.
TEST_F(TransformationWindowTest, ABalancedDocumentPrintsAccountWithItemAndSignedQuantity)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    KeyTyping::type(QStringLiteral("PIEZA"));
    KeyTyping::pressTimes(3, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("3"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("EQUIPO"));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("100"));
    KeyTyping::press(Qt::Key_Return);
    if (form->tblEntran->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "100|100") << told();

    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(form->windowTitle());
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains(QStringLiteral("143501-PIEZA"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("143501-EQUIPO"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^-3([.,]0+)?$"))).size() == 1)
        << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter(QRegularExpression(QStringLiteral("^2([.,]0+)?$"))).size() >= 1)
        << texts.join(u'|').toStdString();
}

// The produced side first, on a header just typed and not yet stored: the
// first key in the empty produced grid stores the header before the row
// starts, so what is typed lands in that row.
class ProducedFirstTest : public TransformationWindowTest
{
protected:
    void typeProducedLine(TfmTranformacion* form)
    {
        KeyTyping::expectFocus(form->dbgEntran, "the produced grid has the keyboard");
        KeyTyping::type(QStringLiteral("EQUIPO"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(form->tblEntran->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed(),
                  QStringLiteral("EQUIPO"))
            << told();
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("2"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("150"));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, BODEMVI, CANEMVI, VRDBMVK FROM TBLKONTR")), "143501|01|2|150")
            << told();
        EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT, SUDBDCT, SUCRDCT FROM TBLKONDC")), "100042|150|0");
    }
};

TEST_F(ProducedFirstTest, StartedByTheFirstKeyInTheEmptyGrid)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form);
    form->dbgEntran->setFocus(Qt::MouseFocusReason); // a click in the grid
    typeProducedLine(form);
}

// Leaving the description: a click on another header control walks on to a
// new component in the first column; a click into the produced grid keeps
// the keyboard there. Ctrl+C in a grid switches to the other grid and starts
// a line there, storing a header not yet stored; elsewhere it undoes the
// header being entered.
class LeavingTheHeaderTest : public TransformationWindowTest
{
protected:
    void typeUpToDescription(TfmTranformacion* form)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        form->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::pressTimes(2, Qt::Key_Return);
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->edtConcepto, "the warehouse hands over to the description");
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
};

TEST_F(LeavingTheHeaderTest, AClickOnAnotherHeaderControlStartsAComponentLineAndOneIntoTheProducedGridDoesNot)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    typeUpToDescription(form);
    QTest::mouseClick(form->dbgEntran->viewport(), Qt::LeftButton);
    settle();
    KeyTyping::expectFocus(form->dbgEntran, "a click into the produced grid keeps the keyboard there");
    EXPECT_NE(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << "nothing stored yet";

    QTest::mouseClick(form->edtConcepto, Qt::LeftButton);
    settle();
    KeyTyping::expectFocus(form->edtConcepto, "a click back into the description");
    QTest::mouseClick(form->edbBodega, Qt::LeftButton);
    settle();
    EXPECT_TRUE(form->dbgDetalle->isAncestorOf(KeyTyping::focused()) || KeyTyping::focused() == form->dbgDetalle)
        << KeyTyping::focusName();
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(form->dbgDetalle->selectedIndex(), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT FROM TBLKONDC")), "100042") << "the header is stored first";
    KeyTyping::type(QStringLiteral("PIEZA"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed(), QStringLiteral("PIEZA"));
}

TEST_F(LeavingTheHeaderTest, CtrlCInAGridSwitchesGridsEvenBeforeTheHeaderIsStored)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    typeUpToDescription(form);
    QTest::mouseClick(form->dbgEntran->viewport(), Qt::LeftButton);
    settle();
    KeyTyping::expectFocus(form->dbgEntran, "a click into the produced grid");
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << "nothing stored yet";

    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(form->dbgDetalle->isAncestorOf(KeyTyping::focused()) || KeyTyping::focused() == form->dbgDetalle)
        << KeyTyping::focusName();
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CBTEDCT FROM TBLKONDC")), "100042") << "the header is stored, not undone";

    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(form->dbgEntran->isAncestorOf(KeyTyping::focused()) || KeyTyping::focused() == form->dbgEntran)
        << KeyTyping::focusName();
    EXPECT_EQ(form->tblEntran->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("EQUIPO"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->tblEntran->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed(), QStringLiteral("EQUIPO"));
}

TEST_F(LeavingTheHeaderTest, CtrlCOutsideTheGridsUndoesTheHeader)
{
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    typeUpToDescription(form);
    KeyTyping::press(Qt::Key_C, Qt::ControlModifier);
    settle();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
    EXPECT_NE(form->tblDetalle->state(), data::DatasetState::Insert);
}

// Entering the number edit moves the date shown into the session's month:
// a browsed document only shows it, a header being edited takes it.
TEST_F(TransformationWindowTest, AStoredDocumentKeepsItsSourceAndNumberWhateverIsTypedOverThem)
{
    // A document with a produced line only: its lines hang from its whole
    // key, in either grid. A number or source typed over a stored one would
    // leave them without their header and the counter's number unused.
    insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"19", "ARMADO", 17, "1"}});
    insert("TBLKONDC",
           {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CDGOWHS", "STATDCT", "SUDBDCT", "CDGOINV", "CANFMLA"},
           {{"17", "03", "100041", QDate(2024, 3, 5), "ENSAMBLE", "01", "0", 150.0, "EQUIPO", 2.0}});
    insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "BODEMVI", "CANEMVI",
                        "VRDBMVK", "VRCRMVK", "ORITMVK"},
           {{"17", "03", "100041", QDate(2024, 3, 5), "143501", "EQUIPO", "01", 2.0, 150.0, 0.0, "17"}});
    for (const char* window : {"TfmTranformacion", "TfmTransformaFmla"}) {
        SCOPED_TRACE(window);
        auto* form = test::OpenFromMenu<TfmTranformacion>(window, [this] { return told(); });
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), QStringLiteral("100041"))
            << told();
        ASSERT_EQ(form->tblEntran->recordCount(), 1);
        form->edtConcepto->setFocus();
        KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();
        for (QWidget* edit : {static_cast<QWidget*>(form->edtNumero), static_cast<QWidget*>(form->edtTipo)}) {
            QTest::mouseClick(edit, Qt::LeftButton);
            KeyTyping::press(Qt::Key_Home);
            KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
            KeyTyping::type(edit == form->edtNumero ? QStringLiteral("2") : QStringLiteral("19"));
            KeyTyping::press(Qt::Key_Return);
        }
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
        EXPECT_EQ(row(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT FROM TBLKONDC")), "17|03|100041") << told();
        EXPECT_EQ(row(QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK FROM TBLKONTR")), "17|03|100041");
        EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = '17' AND MES = 3")), "41");
        form->closeForm();
        QApplication::processEvents();
    }
}

TEST_F(TransformationWindowTest, EnteringTheNumberMovesTheDateShownIntoTheSessionMonth)
{
    gParams.PeriodStart = QDate(2024, 2, 1);
    insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CDGOWHS", "STATDCT"},
           {{"17", "03", "100001", QDate(2024, 2, 10), "ENSAMBLE", "01", "0"}});
    TfmTranformacion* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), QStringLiteral("100001")) << told();
    EXPECT_EQ(form->dteFecha->date(), QDate(2024, 2, 10));

    QTest::mouseClick(form->edtNumero, Qt::LeftButton);
    EXPECT_EQ(form->dteFecha->date(), QDate(2024, 3, 10));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse);
    EXPECT_EQ(row(QStringLiteral("SELECT FECHDCT FROM TBLKONDC")), "2024-02-10") << "a browsed document keeps its date";

    form->tblMaestro->edit();
    form->dteFecha->setFocus();
    QTest::mouseClick(form->edtNumero, Qt::LeftButton);
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate(), QDate(2024, 3, 10));
    form->tblMaestro->post();
    EXPECT_EQ(row(QStringLiteral("SELECT FECHDCT FROM TBLKONDC")), "2024-03-10") << told();
}

} // namespace transformation_window_test
