// The carriers' freight invoices window as its users meet it: a carrier
// invoice typed by keys, a line clicked without the invoice number is
// refused, a line accepted without both documents back needs a note, the
// accepted lines' freight reaches the invoice, and "Contabilización" opens
// the credit-purchase voucher filled; the carrier invoice is accounted only
// once that voucher's line is saved.
#include "sales_reports/dispatch/TFmConciliacion.h"

#include "partners/vouchers/TfmComprobCC.h"
#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "frame/windows/MdiChildren.h"
#include "platform/data/Field.h"
#include "platform/report/DisplayFormat.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace freight_invoice_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Matches dispatched lines to a carrier's invoice through the window and checks the sums and the
// stored rows. The seed holds two unmatched lines of one carrier and a line of another carrier
// already matched under the same invoice number, 000077. That shared number runs through both
// tests: whatever the window sums, lists or releases has to go by carrier and number together.
// Typed keys and clickLine drive the entry panel, and the results are read from the form's labels
// and from the database.
class FreightInvoiceWindowTest : public test::SalesFixture
{
protected:
    FreightInvoiceWindowTest()
    {
        RegisterSalesReportWindows();
        insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"},
               {{"800111222", "TRANSPORTES RAPIDOS", "T"}, {"800555666", "CARGA LIBRE", "T"}});
        // The first carrier's lines add up to 1000 + 500 = 1500. The 7000 of the other carrier is
        // large enough to be noticed at once if it slips into a total.
        insert("TBLDESPIT", {"DESPACHO", "FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOTRA", "FACTURA", "FLETE", "VLRCOBRADO"},
               {{"100001", "FV", "00", "000010", "800111222", "", 1000.0, 0.0},
                {"100001", "FV", "00", "000011", "800111222", "", 500.0, 0.0},
                {"100002", "FV", "00", "000012", "800555666", "000077", 7000.0, 7000.0}});
    }
    TFmConciliacion* open() { return test::OpenFromMenu<TFmConciliacion>("TFmConciliacion", [this] { return told(); }); }
    static void clickLine(TFmConciliacion* form, const QString& invoice)
    {
        // The click handler is called directly and works on the current line, so the line has to
        // be located first.
        ASSERT_TRUE(form->tblLineas->locate(QStringLiteral("CBTEFAC"), invoice));
        form->cxGrid1DBTableView3CellClick();
    }
};

} // namespace

// One long run in the order a user works: number, first line with a lower charge, second line at
// full charge, save, then accounting. Each part builds on the state the one before it left.
TEST_F(FreightInvoiceWindowTest, LinesAreMatchedByKeysWithTheirChecksAndTheInvoiceIsAccounted)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    form->dblcbCarrier->setFocus();
    // The first digits are enough to pick 800111222, as the other carrier starts with 800555.
    KeyTyping::type(QStringLiteral("800111"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->edtFactura, "Enter leaves the carrier for the invoice number");
    EXPECT_EQ(form->tblLineas->recordCount(), 2) << "the carrier's unmatched lines only";

    clickLine(form, QStringLiteral("000010"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Falta el numero de la factura del Transportador"))) << told();
    // The refused click must not open the entry panel either.
    EXPECT_FALSE(form->pnlEntrada->isVisible());

    form->edtFactura->setFocus();
    KeyTyping::type(QStringLiteral("000077"));
    KeyTyping::press(Qt::Key_Return);
    clickLine(form, QStringLiteral("000010"));
    ASSERT_TRUE(form->pnlEntrada->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->edtVlrCobrado);
    // Charges 900 for a line whose freight is 1000, so that the freight and the charged amount
    // give different totals further down.
    KeyTyping::type(QStringLiteral("900"));
    // Just one of the two documents is ticked, which is the case that demands a note.
    form->chkFactura->setChecked(true);
    form->SpeedButton1->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No ha hecho una entrega de la factura. Realice una anotación")))
        << told();
    // The refusal itself opens the note for typing; the same button then accepts the line.
    EXPECT_TRUE(form->memNota->isEnabled());
    form->memNota->setFocus();
    KeyTyping::type(QStringLiteral("Cliente No Recibio"));
    form->SpeedButton1->click();
    EXPECT_FALSE(form->pnlEntrada->isVisible()) << told();

    clickLine(form, QStringLiteral("000011"));
    // With both documents back no note is asked for, and with no amount typed the line counts at
    // its full freight of 500.
    form->chkFactura->setChecked(true);
    form->chkRemision->setChecked(true);
    form->SpeedButton1->click();
    // The invoice takes the lines' freight, 1000 + 500, not the charged amounts.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("VLRFLETE"))->asFloat(), 1500);
    // The label adds the charged amounts instead: 900 + 500 = 1400. With the other carrier's line
    // it would read 8400.
    EXPECT_EQ(form->lblValorCalculado->text(), report::DisplayFormat::formatFloat(1400, gParams.ValueFormat))
        << "the other carrier's line under the same number is not summed";
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOTRA, FACTURA, VLRFLETE FROM TBLFACTRA")), "800111222|000077|1500") << told();

    // Accounted: the voucher opens filled; the invoice learns it with its line.
    insert("TBLPARTRA", {"FUENTE", "CONSEC", "CONCEPTO"}, {{"CP", "1", "FLETES"}});
    insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
           {{"220505", "PROVEEDORES NACIONALES", 4, "D", "2"}});
    // The supplier has the carrier's own code; this is how the voucher can name the carrier as its
    // third party.
    insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "CDGOCTA"}, {{"800111222", "TRANSPORTES RAPIDOS", "220505"}});
    // Source "CP" is the one the freight parameters name, so it must exist before the button opens
    // the voucher.
    insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"}, {{"CP", "COMPRAS CREDITO", 5, "1"}});
    insert("TBLFTEHI", {"CDGOFTE", "MES"}, {{"CP", 3}});
    form->bbtFactProv->click();
    TfmComprobCC* voucher = nullptr;
    // The button returns nothing, so the voucher is looked for among the open child windows.
    for (QWidget* w : MdiChildWindows())
        if (auto* v = qobject_cast<TfmComprobCC*>(w))
            voucher = v;
    ASSERT_NE(voucher, nullptr) << told();
    EXPECT_EQ(voucher->tblMaestro->fieldByName(QStringLiteral("DESCDCT"))->asString(), QStringLiteral("FLETES")) << told();
    EXPECT_EQ(voucher->tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString(), QStringLiteral("800111222"));
    // Opening the voucher is not enough: while its line is unsaved, the carrier invoice has no
    // voucher number.
    EXPECT_EQ(row(QStringLiteral("SELECT COALESCE(CBTEDCT, '') FROM TBLFACTRA")), "") << "not accounted yet";
}

// Puts the same number on the lines of both carriers and deletes one carrier's invoice, so a
// release by number alone would also free the wrong line.
TEST_F(FreightInvoiceWindowTest, DeletingACarrierInvoiceReleasesOnlyItsCarriersLines)
{
    insert("TBLFACTRA", {"CDGOTRA", "FACTURA", "VALOR"}, {{"800111222", "000077", 1500.0}});
    // No line has a charge of 0 after this, so zeros found later can only come from the deletion.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE TBLDESPIT SET FACTURA = '000077', VLRCOBRADO = FLETE "
                                                   "WHERE CDGOTRA = '800111222'"));
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // Queued before the key, because the deletion asks while the key is being handled.
    dialogs.reply(int(Yes));
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLFACTRA")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT WHERE FACTURA = '000077'")), 1)
        << "the other carrier's line keeps its match";
    // The two released lines also lose their charged amount; the third keeps its 7000.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLDESPIT WHERE VLRCOBRADO = 0")), 2);
}

} // namespace freight_invoice_window_test
