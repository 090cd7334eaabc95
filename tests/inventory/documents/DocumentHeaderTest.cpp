// The voucher header of every stock document window (exits, returns,
// adjustments, transfers, transformations, the consignment documents), by
// keys: a line pending when the header moves is saved on its own header or
// keeps the header where it is, so every header's totals are its lines'; a
// date outside the session's month is refused where it is typed, before
// anything is written; a header whose save fails leaves no row and its
// number in the counter; and the cost centre an offset account demands is
// asked for the offset line.
#include "frame/forms/LineDocumentForm.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/forms/VoucherHeader.h"
#include "inventory/InventoryFixture.h"
#include "inventory/documents/TfmSalidaInv.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/VoucherTotals.h"

#include <QLineEdit>
#include <QMdiSubWindow>

namespace document_header_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

const QString kWrongDate = QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");

// A stock document window and what its headers need.
struct Window
{
    const char* name;   // its class, as the menu opens it
    const char* source; // the one source of its class
    int sourceClass;
    const char* party = ""; // CLPRDCT its headers carry
    bool typedLines = true; // lines typed (else chosen from a selection)
    bool movesDate = false; // a date of another month moves into the session's
};

const Window kWindows[] = {
    {"TfmSalidaInv", "15", 15},
    {"TfmDevolucionInv", "13", 13},
    {"TfmAjusteExistencia", "18", 18},
    {"TfmTrasladoBodega", "10", 10},
    {"TfmTranformacion", "17", 17, "", true, true},
    {"TfmSalidaConsignacion", "24", 24, "C1"},
    {"TfmDevConsignado", "25", 25, "C1", false},
    {"TfmReciboMciaConsig", "27", 27, "P1"},
    {"TfmDevMciaRC", "28", 28, "P1", false},
};

class DocumentHeaderTest : public test::InventoryFixture
{
protected:
    DocumentHeaderTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        for (const Window& w : kWindows) {
            insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
                   {{w.source, QStringLiteral("FUENTE %1").arg(w.sourceClass), w.sourceClass, "1"}});
            insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{w.source, 3, 41}, {w.source, 13, 0}});
        }
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINRC", "CTAINVC"},
               {{"01", "PRINCIPAL", "143501", "143503", "143502"}, {"02", "TALLER", "143511", "143513", "143512"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINRC"}, {{"01", "FERRETERIA", "143501", "143503"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}});
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}});
        // An expense account that affects cost centres, and one to choose.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "IFCCTO"},
               {{"516015", "REPARACIONES LOCATIVAS", 4, "D", "0", true}});
        insert("TBLCTOCB", {"CDGOCCTO", "NOMBCCTO"}, {{"001", "ADMINISTRACION"}});
    }

    // Two headers of the window's source in the session's month, without
    // lines, numbered 100001 and 100002.
    void twoHeaders(const Window& w)
    {
        dm.AdsLocal()->store()->execute(QStringLiteral("DELETE FROM TBLKONDC"));
        dm.AdsLocal()->store()->execute(QStringLiteral("DELETE FROM TBLKONTR"));
        insert("TBLKONDC",
               {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CLPRDCT", "CDGOWHS", "SUDBDCT", "SUCRDCT"},
               {{w.source, "03", "100001", QDate(2024, 3, 5), "PRIMERO", w.party, "01", 0.0, 0.0},
                {w.source, "03", "100002", QDate(2024, 3, 6), "SEGUNDO", w.party, "01", 0.0, 0.0}});
    }

    LineDocumentForm* open(const Window& w)
    {
        return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
    }
    static VoucherHeader* header(LineDocumentForm* form) { return dynamic_cast<VoucherHeader*>(form); }
    static QString number(LineDocumentForm* form)
    {
        return form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed();
    }
    void close(LineDocumentForm* form)
    {
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            frame->close();
        else
            form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    QStringList totalsApartFromLines() { return test::HeadersApartFromTheirLines(*dm.AdsLocal()->store()); }
};

} // namespace

// Ctrl+A ("Registro Anterior") pressed in the lines' grid with a line
// begun on the last header: the line is saved on the header it was begun
// on, or it keeps that header in view until it is saved or cancelled.
TEST_F(DocumentHeaderTest, APendingLineNeverGoesWithTheHeaderMove)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        twoHeaders(w);
        LineDocumentForm* form = open(w);
        ASSERT_NE(form, nullptr);
        KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
        ASSERT_EQ(number(form), QStringLiteral("100002")) << told();
        if (w.typedLines) {
            form->dbgDetalle->setFocus();
            dialogs.clear();
            KeyTyping::press(Qt::Key_Insert);
            ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
            KeyTyping::type(QStringLiteral("LOCAL"));
            KeyTyping::press(Qt::Key_Return);
            EXPECT_TRUE(form->tblDetalle->modified()) << "the item reached the line " << told();
            form->dbgDetalle->setFocus();
        }
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        if (form->tblDetalle->isEditing())
            EXPECT_EQ(number(form), QStringLiteral("100002")) << "the header stays under its pending line";
        else
            EXPECT_EQ(number(form), QStringLiteral("100001")) << "the header moves with no line pending";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = '100001'")), 0);
        EXPECT_EQ(totalsApartFromLines(), QStringList());
        close(form);
    }
}

// The issue's own case, in the stock exit: a whole line typed, and Ctrl+A
// before its last column. The line is saved on its header with its offset
// line, and only then does the window go to the previous header, whose
// totals stay nothing.
TEST_F(DocumentHeaderTest, ALineCompleteWhenTheHeaderMovesIsSavedOnItsOwnHeader)
{
    const Window& exit = kWindows[0];
    twoHeaders(exit);
    auto* form = qobject_cast<TfmSalidaInv*>(open(exit));
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_U, Qt::ControlModifier);
    ASSERT_EQ(number(form), QStringLiteral("100002"));
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtContrapartida, "leaving the item goes to the offset account");
    KeyTyping::type(QStringLiteral("613505"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Left);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("4"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    dialogs.clear();
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(number(form), QStringLiteral("100001"));
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE CBTEDCT = '100002'")), "400|400");
    EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC WHERE CBTEDCT = '100001'")), "0|0");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE CBTEMVK = '100002'")), 2);
    EXPECT_EQ(totalsApartFromLines(), QStringList());
    close(form);
}

// A date of February typed in a March session is refused as the date is
// left, the date kept; cancelled, the header leaves no row and no number
// (the transformation moves such a date into the session's month instead).
TEST_F(DocumentHeaderTest, ADateOutsideTheSessionMonthIsRefusedWhereItIsTyped)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        dm.AdsLocal()->store()->execute(QStringLiteral("DELETE FROM TBLKONDC"));
        LineDocumentForm* form = open(w);
        ASSERT_NE(form, nullptr);
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        const QDate proposed = form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
        header(form)->dteFecha->setFocus(Qt::TabFocusReason);
        dialogs.clear();
        KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
        KeyTyping::type(QStringLiteral("20022024"));
        KeyTyping::press(Qt::Key_Return);
        const QDate stored = form->tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
        if (w.movesDate) {
            EXPECT_EQ(stored, QDate(2024, 3, 20));
        } else {
            EXPECT_EQ(dialogs.texts(), QStringList{kWrongDate});
            EXPECT_EQ(KeyTyping::focusName(), "dteFecha");
            EXPECT_EQ(stored, proposed);
        }
        form->tblMaestro->cancel();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
        EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = ? AND MES = 3"),
                      {QString::fromLatin1(w.source)}),
                  "41");
        close(form);
    }
}

// A header whose save fails (the number the counter gives is taken by a
// header of another month) is told, leaves no row and gives its number
// back to the counter.
TEST_F(DocumentHeaderTest, AHeaderWhoseSaveFailsLeavesNoRowAndItsNumber)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        dm.AdsLocal()->store()->execute(QStringLiteral("DELETE FROM TBLKONDC"));
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CLPRDCT", "CDGOWHS"},
               {{w.source, "03", "100042", QDate(2024, 2, 10), "DE FEBRERO", w.party, "01"}});
        LineDocumentForm* form = open(w);
        ASSERT_NE(form, nullptr);
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        header(form)->edtNumero->setFocus();
        KeyTyping::type(QStringLiteral("1"));
        if (*w.party)
            form->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->setAsString(QString::fromLatin1(w.party));
        if (data::Field* warehouse = form->tblMaestro->findField(QStringLiteral("CDGOWHS")); warehouse && w.movesDate)
            warehouse->setAsString(QStringLiteral("01"));
        dialogs.clear();
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier); // "Grabar Registro"
        EXPECT_FALSE(dialogs.texts().isEmpty()) << "the refusal is told";
        EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << "the header stays for correction";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 1) << told();
        EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = ? AND MES = 3"),
                      {QString::fromLatin1(w.source)}),
                  "41")
            << told();
        close(form);
    }
}

// "Salidas de Inventario" against an offset account that affects cost
// centres: saving the line asks "La Cuenta 516015 Requiere Código de Centro
// de Costo" with its look-up, and the offset line is posted with the centre
// chosen; the item line, on an inventory account, carries none.
TEST_F(DocumentHeaderTest, TheCostCentreAnOffsetAccountDemandsIsAskedForItsLine)
{
    auto* form = qobject_cast<TfmSalidaInv*>(open(kWindows[0]));
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    form->edtNumero->setFocus();
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::pressTimes(3, Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "Enter leaves the header for the lines");
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("LOCAL"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtContrapartida, "leaving the item goes to the offset account");
    KeyTyping::type(QStringLiteral("516015"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::press(Qt::Key_Left);
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("2"));
    KeyTyping::press(Qt::Key_Return); // past the value, computed, to the description
    dialogs.clear();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        EXPECT_EQ(SearchDialog().windowTitle(), QStringLiteral("Seleccione un Centro de Costo"));
        KeyTyping::type(QStringLiteral("001"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_Return); // the last column saves the line
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("La Cuenta 516015 Requiere Código de Centro de Costo")});
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CDGOCCTO, VRDBMVK FROM TBLKONTR WHERE CDGOINT = ''")),
              "516015|001|200");
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CDGOCCTO FROM TBLKONTR WHERE CDGOINT = 'LOCAL'")), "143501|");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCTOHI WHERE CDGOCTA = '516015' AND CDGOCTO = '001'")), 1);
    close(form);
}

} // namespace document_header_test
