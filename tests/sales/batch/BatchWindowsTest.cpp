// The batch invoicing windows as their users meet them, typed by keys: a
// format typed from its code to a line and a customer, its kind locked once
// a line is posted, every customer added twice adding nothing the second
// time, a concept's value refused at 0; then the run window validating and
// processing the format, and undoing the run.
#include "sales/batch/TfmCfgFacLotes.h"
#include "sales/batch/TfmFactLotes.h"

#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/rules/BatchCompany.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace batch_windows_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Adds the batch company to the invoice fixture's data, and helpers that drive a grid by keys. A
// test opens a row with newRow, types a cell and walks on with goToColumn, whose Enter commits the
// cell just typed. What was stored is then read straight from the tables with row and count, not
// from the window.
class BatchWindowsTest : public test::InventoryInvoiceFixture
{
protected:
    BatchWindowsTest()
    {
        test::BatchCompany company(dm.AdsLocal());
        // The callback receives only the tail of the statement. It is joined directly after the
        // physical name of TBLFTEHI, so the tail must bring its own leading space and SET clause.
        company.addBatchCompany([this](const QString& counterUpdate) {
            ts.store()->execute(QStringLiteral("UPDATE ") + ts.store()->schema(QStringLiteral("TBLFTEHI"))->physical +
                                counterUpdate);
        });
        // The names registered here are the ones the tests give to OpenFromMenu, so both must stay
        // the same.
        RegisterForm<TfmCfgFacLotes>(QStringLiteral("TfmCfgFacLotes"));
        RegisterForm<TfmFactLotes>(QStringLiteral("TfmFactLotes"));
    }
    int count(const QString& sql) { return row(sql).toInt(); }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    // Stops as soon as the wanted column is current. The limit of 10 makes a cell that refuses to
    // be left, or a column that isn't there, end in a failed assertion instead of an endless loop.
    // The assertion ends only this helper, not the test that called it.
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < 10 && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new row in the grid: Down on an empty grid, Insert otherwise.
    static void newRow(ui::DBGrid* grid, data::Table* table)
    {
        // The keys go to whatever has the focus, so the grid must take it first.
        grid->setFocus();
        KeyTyping::press(table->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(table->state(), data::DatasetState::Insert);
    }
};

} // namespace

// The steps build on each other: the line of 2 at 400 gives the 800 that the concept's percentage
// and the invoice's subtotal are checked against, and the format with K1 as its only customer is
// what the run window then processes. A changed quantity or price changes the expected figures
// further down.
TEST_F(BatchWindowsTest, AFormatIsTypedFromItsCodeToALineAndItsCustomers)
{
    auto* form = test::OpenFromMenu<TfmCfgFacLotes>("TfmCfgFacLotes", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Configuración Facturas en Lotes"));
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // A code of a format that exists is refused where it is typed.
    KeyTyping::type(QStringLiteral("inv"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Código ya existe"))) << told();
    // Selects the refused code so that the next one replaces it; otherwise the field would hold
    // both. Both codes are typed in small letters, yet inv meets the existing INV and men is read
    // back below as MEN.
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("men"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("MENSUALIDAD"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dblcFuente");
    // FACT typed here is stored as FA, and CRE below as CR, as the row read back after the line
    // shows.
    KeyTyping::type(QStringLiteral("FACT"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dblcFormaPago");
    KeyTyping::type(QStringLiteral("CRE"));
    KeyTyping::press(Qt::Key_Return);
    // A new format is of items; its kind may still change.
    EXPECT_TRUE(form->rbTipo[0]->isChecked());
    EXPECT_TRUE(form->rbTipo[1]->isEnabled());

    // The line: an unknown item is refused, A from warehouse 01.
    newRow(form->dbgArticulos, form->tblLineas);
    EXPECT_EQ(column(form->dbgArticulos), QStringLiteral("CDGO_ITEM"));
    dialogs.clear();
    KeyTyping::type(QStringLiteral("ZZ"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Artículo Inexistente"))) << told();
    // Drops the refused ZZ so that A is typed into the cell alone.
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::type(QStringLiteral("A"));
    goToColumn(form->dbgArticulos, QStringLiteral("BDGA_ITEM"));
    // F4 opens the warehouses; the first is taken.
    QString caption;
    // Set up before F4 is pressed, because the search window is modal: the key press returns only
    // once that window has closed. If it never opens, caption stays empty and the comparison below
    // fails.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&caption] {
        caption = SearchDialog().windowTitle();
        SearchDialog().accept();
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(caption, QStringLiteral("Seleccione la Bodega"));
    goToColumn(form->dbgArticulos, QStringLiteral("CAN_ITEM"));
    KeyTyping::type(QStringLiteral("2"));
    goToColumn(form->dbgArticulos, QStringLiteral("VUNI_ITEM"));
    KeyTyping::type(QStringLiteral("400"));
    goToColumn(form->dbgArticulos, QStringLiteral("P_IVA"));
    KeyTyping::press(Qt::Key_Return);
    // Enter on the last column can store the line and open a blank one after it. Escape drops that
    // blank row only; the modified() check keeps it from throwing away a row that still holds
    // typed values.
    if (form->tblLineas->state() == data::DatasetState::Insert && !form->tblLineas->modified())
        KeyTyping::press(Qt::Key_Escape);
    // One table holds the whole format, told apart by ID_CAMPO: 1 is the header, 2 the item line,
    // and 3, counted further down, the concepts.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPO, DESCR, FUENTE, CONS_FAC, F_PAGO, VUNI_ITEM FROM TBLFLOTE "
                                 "WHERE CODIGO = 'MEN' AND ID_CAMPO = '1'")),
              QStringLiteral("1|MENSUALIDAD|FA|1|CR|400"))
        << told();
    // The description, the 19 of P_IVA and the G of GRAVAME were not typed; they were filled in
    // for item A. The warehouse 01 is the one accepted in the search.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGO_ITEM, DESCR, BDGA_ITEM, CAN_ITEM, P_IVA, GRAVAME FROM TBLFLOTE "
                                 "WHERE CODIGO = 'MEN' AND ID_CAMPO = '2'")),
              QStringLiteral("A|ARTICULO A|01|2|19|G"))
        << told();
    // A line was posted: the kind stays.
    EXPECT_TRUE(form->linePosted());
    // The kind is looked at with the header open for editing, as it was during the insert above,
    // so the two checks differ only in the line posted between them.
    form->mniModificar->trigger();
    EXPECT_FALSE(form->rbTipo[1]->isEnabled());
    // Gives up the header edit so that nothing is pending on it when the concept's row is opened.
    form->tblMaestro->cancel();

    // A concept's value of 0 is refused.
    form->pgcDetalle->setCurrentWidget(form->tbsMiscelaneos);
    newRow(form->dbgConceptos, form->tblConceptos);
    KeyTyping::type(QStringLiteral("DS"));
    goToColumn(form->dbgConceptos, QStringLiteral("VLR_CONC"));
    // Two per cent of the lines' 800.
    EXPECT_DOUBLE_EQ(form->tblConceptos->fieldByName(QStringLiteral("VLR_CONC"))->asFloat(), 16);
    dialogs.clear();
    KeyTyping::type(QStringLiteral("0"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral(" El valor del concepto debe ser mayor que cero"))) << told();
    // The refused 0 leaves the row open, so the Escapes give up the cell and the new row. The
    // count of 0 confirms that no concept was stored.
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLFLOTE WHERE CODIGO = 'MEN' AND ID_CAMPO = '3'")), 0);

    // A customer typed, then every customer added, twice.
    form->pgcDetalle->setCurrentWidget(form->tbsClientes);
    newRow(form->dbgClientes, form->tblClientes);
    KeyTyping::type(QStringLiteral("K1"));
    goToColumn(form->dbgClientes, QStringLiteral("Cliente"));
    KeyTyping::press(Qt::Key_Return);
    if (form->tblClientes->state() == data::DatasetState::Insert && !form->tblClientes->modified())
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI FROM TBLCLIFL WHERE CDGO_FTO = 'MEN'")), QStringLiteral("K1")) << told();

    // The format typed is validated and processed: one invoice for K1.
    auto* run = test::OpenFromMenu<TfmFactLotes>("TfmFactLotes", [this] { return told(); });
    ASSERT_NE(run, nullptr);
    // edtFormato follows the current record of tblFormatos, so moving the table changes the text.
    // The eof check ends the search when the format isn't there, and the assertion after it
    // reports that.
    while (run->edtFormato->text() != QLatin1String("MENSUALIDAD") && !run->tblFormatos->eof())
        run->tblFormatos->next();
    ASSERT_EQ(run->edtFormato->text(), QStringLiteral("MENSUALIDAD"));
    // Validation has to come first, since processing refuses a format that hasn't been validated.
    // This run also has to come before every customer is added: with K1 alone the format gives one
    // invoice, of 2 x 400 = 800.
    run->btnValidar->click();
    ASSERT_TRUE(run->validated()) << told();
    run->btnProcesar->click();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCLI, FNTEFAC, SUBTFAC FROM TBLFACCB")), QStringLiteral("K1|FA|800")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT TIPPROC, CDGO_FTO FROM TBLPROCE")), QStringLiteral("F|MEN"));
    run->closeForm();

    form->btnTodos->click();
    // K1 is already in the format at the first click, so a total equal to the customer table shows
    // that the others were added without doubling K1. The second click must then leave the total
    // unchanged.
    const int all = count(QStringLiteral("SELECT COUNT(*) FROM TBLCLICB"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFL WHERE CDGO_FTO = 'MEN'")), all);
    form->btnTodos->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLCLIFL WHERE CDGO_FTO = 'MEN'")), all);
}

// Follows the INV format through the run window in its required order: refused, validated,
// processed, undone. Each stage relies on the records left by the one before, down to the last
// check, which needs TBLPROCE empty again.
TEST_F(BatchWindowsTest, AFormatIsValidatedProcessedAndItsRunUndone)
{
    auto* form = test::OpenFromMenu<TfmFactLotes>("TfmFactLotes", [this] { return told(); });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->edtFormato->text(), QStringLiteral("FORMATO"));
    EXPECT_EQ(form->edtCons->text(), QStringLiteral("1"));
    // Not validated yet.
    form->btnProcesar->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Factura no ha sido validada"))) << told();
    // The refusal puts the focus on the date, and the keys that follow depend on it: Ctrl+A and
    // the new date go there without the test setting the focus.
    EXPECT_EQ(KeyTyping::focusName(), "dedFecha");
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("10/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->dedFecha->date(), QDate(2024, 3, 10));
    form->memNotas->setFocus();
    KeyTyping::type(QStringLiteral("CUOTA DE MARZO"));
    form->btnValidar->click();
    ASSERT_TRUE(form->validated()) << told();
    EXPECT_TRUE(form->pnlTotales->isVisible());
    EXPECT_EQ(form->edtSubTotal->text(), QStringLiteral("900,00"));
    dialogs.clear();
    form->btnProcesar->click();
    // Counting by date and notes together shows that what was typed in the run window reached all
    // three invoices, not just that three exist.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB WHERE FECHFAC = '2024-03-10' AND NOTAS = 'CUOTA DE MARZO'")),
              3)
        << told();
    EXPECT_EQ(row(QStringLiteral("SELECT TIPPROC, CDGO_FTO FROM TBLPROCE")), QStringLiteral("F|INV"));

    // Undone: the run is picked, each invoice confirmed.
    dialogs.reply(Yes).reply(Yes).reply(Yes);
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { SearchDialog().accept(); });
    form->btnDeshacer->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLFACCB")), 0) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPROCE")), 0);
    dialogs.clear();
    // The undo removed the record in TBLPROCE as well as the invoices, so there is no run left to
    // pick and the window says so.
    form->btnAnular->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("No hay procesos generados para este més"))) << told();
}

} // namespace batch_windows_test
