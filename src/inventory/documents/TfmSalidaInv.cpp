/*
 * Supplies the line entry of two stock windows, one that takes units out of a warehouse and one
 * that brings them back. StockLineWindow hooks the shared field and grid events and works through
 * virtual methods, so each subclass names its own fields and does its own costing. While a line is
 * being inserted, a change of item, warehouse or quantity looks the item up and writes an account
 * and a value into the line. On saving, ValidateDetailLine() refuses a bad line before the base
 * checks run. An exit then repeats its stock check in PostInventoryLineStock(), working from
 * FSnapshot.
 */
#include "inventory/documents/TfmSalidaInv.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QLineEdit>

namespace zav {

namespace {

// A field that does not exist and a null one both read as an empty string, so callers need only
// test isEmpty(). Trimming makes a code of blanks count as empty too.
QString fieldText(const data::Dataset& d, const QString& name)
{
    const data::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// What both lines share

void StockLineWindow::tblDetalleAfterOpen(data::Dataset& dataset)
{
    // The base handler runs first, so the validator assigned next is the one that stays on the
    // quantity field.
    TfmNotaInv::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(quantityField())->onValidate = [this](data::Field& f) { quantityValidate(f); };
}

void StockLineWindow::quantityValidate(data::Field& sender)
{
    // Null passes, so an emptied cell is not reported as a quantity of zero. Rows written while
    // FInsertingOffset is set skip the rule as well.
    if (sender.isNull() || FInsertingOffset)
        return;
    if (sender.asFloat() <= 0) {
        Dialogs::error(quantityMessage());
        // The message alone would let the caller go on with the value; the exception stops it. A
        // quantity of 0 or -1 ends here, 0.5 does not.
        throw data::OperationAborted();
    }
}

void StockLineWindow::tblDetalleCDGOINTChange(data::Field&)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // false says that the warehouse did not change. The return uses this to leave the account
    // alone for items costed by warehouse; the exit ignores it.
    proposeAccountAndValue(false);
    showOffsetPanel();
}

// Two independent steps follow the column being left. For an exit both apply to CDGOINT, because
// offsetAfterField() names that column, so the code is settled before the jump to the offset box.
// For a return the jump comes after BODEMVI.
void StockLineWindow::dbgDetalleColExit(int column)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString name = dbgDetalle->column(column).fieldName;
    if (name == QLatin1String("CDGOINT")) {
        // A scan code typed is stored as the item's code.
        const StockItem item = lineItem();
        // An unknown code stays as typed, and a code that already matches is not written again,
        // which spares the line another change of item.
        if (item.found && item.code != fieldText(*tblDetalle, QStringLiteral("CDGOINT")))
            tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(item.code);
    }
    // Without an item the keyboard stays in the grid, so crossing a blank row does not land the
    // user in the offset box.
    if (name == offsetAfterField() && !fieldText(*tblDetalle, QStringLiteral("CDGOINT")).isEmpty()) {
        showOffsetPanel();
        edtContrapartida->setFocus();
        edtContrapartida->selectAll();
    }
}

// ---------------------------------------------------------------------------
// The exit

TfmSalidaInv::TfmSalidaInv(QWidget* owner) : StockLineWindow(owner)
{
    setObjectName(QStringLiteral("fmSalidaInv"));
    setWindowTitle(QStringLiteral("Salidas de Inventario"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 15}};
    FOriginCode = QStringLiteral("15");
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("BODDMVI"), QStringLiteral("BODEGA")},
                    {QStringLiteral("CANSMVI"), QStringLiteral("CANTIDAD")},
                    // The value is computed, never typed.
                    {QStringLiteral("VRCRMVK"), QStringLiteral("VALOR"), {}, true},
                    {QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION")}});
    // The stock pane's total is the units at the unit cost it shows.
    tblExistencias->addCalculatedField(QStringLiteral("TotalInv"), data::FieldType::Double);
    // The column is copied out, pointed at the calculated field and set back, since changing the
    // local copy alone would not reach the grid. Index 3 depends on the order in which the base
    // builds these columns.
    ui::GridColumn total = dbgExistencias->column(3);
    total.fieldName = QStringLiteral("TotalInv");
    dbgExistencias->setColumn(3, total);
}

// The base runs first, so whatever it computes for the row is in place before the product is
// taken. 4 units at a unit cost of 2.5 show a total of 10.
void TfmSalidaInv::tblExistenciasCalcFields(data::Dataset& dataset)
{
    StockLineWindow::tblExistenciasCalcFields(dataset);
    dataset.fieldByName(QStringLiteral("TotalInv"))
        ->setAsFloat(dataset.fieldByName(QStringLiteral("Cantidad"))->asFloat() *
                     dataset.fieldByName(QStringLiteral("CostoUnit"))->asFloat());
}

void TfmSalidaInv::FormCreate()
{
    // The callbacks are cleared after the base call; cleared before it, they would be lost to
    // anything the base assigns there.
    StockLineWindow::FormCreate();
    // An exit neither moves the average cost nor the price lists.
    OnAverageUnitCost = nullptr;
    OnUpdatePriceLists = nullptr;
}

// These settings must agree with the two callbacks that FormCreate() clears: neither route may
// touch the average cost or the price lists.
StockLineRules TfmSalidaInv::lineRules() const
{
    StockLineRules r;
    r.move = StockMove::Exit;
    r.averageCost = false;
    r.priceLists = false;
    r.checkIssue = true;
    return r;
}

void TfmSalidaInv::restoreRequiredMarks()
{
    if (!tblDetalle->active())
        return;
    for (const char* name : {"CDGOCTA", "CDGOINT", "BODDMVI", "CANSMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(true);
    // These are the warehouse and quantity fields of a return. An exit does not fill them, so a
    // required mark left on them would block its lines.
    for (const char* name : {"BODEMVI", "CANEMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(false);
}

void TfmSalidaInv::tblDetalleNewRecord(data::Dataset& dataset)
{
    StockLineWindow::tblDetalleNewRecord(dataset);
    // One unit already meets the rule that the quantity is above zero, so a single-unit exit needs
    // no typing in that column.
    dataset.fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(1);
}

void TfmSalidaInv::tblDetalleBODDMVIChange(data::Field&)
{
    if (tblDetalle->state() == data::DatasetState::Insert)
        proposeAccountAndValue(true);
}

void TfmSalidaInv::tblDetalleCANSMVIChange(data::Field&)
{
    if (tblDetalle->state() == data::DatasetState::Insert)
        proposeAccountAndValue(false);
}

// The product is rounded, not the unit cost. With two decimals, 3 units at 1.333 give 3.999 and so
// 4.00, where rounding the cost first would give 3.99.
double TfmSalidaInv::ExitLineValue(double unitCost) const
{
    return RoundToDecimals(tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->asFloat() * unitCost,
                           gParams.ValueDecimals);
}

// An item with globalCost takes its own account and the cost held for that account. Any other item
// takes both from the line's warehouse. When such an item has no warehouse yet, nothing is written
// and the line keeps the account and value it had.
void TfmSalidaInv::proposeAccountAndValue(bool)
{
    const StockItem item = lineItem();
    if (!item.found)
        return;
    const PostingContext context = SessionPostingContext();
    const QString warehouse = fieldText(*tblDetalle, QStringLiteral("BODDMVI"));
    if (item.globalCost) {
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.globalAccount);
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))
            ->setAsFloat(ExitLineValue(rules().AccountStock(item.globalAccount, item.code, context).cost));
    } else if (!warehouse.isEmpty()) {
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(rules().WarehouseAccount(warehouse));
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))
            ->setAsFloat(ExitLineValue(rules().WarehouseStock(item.code, warehouse, context).cost));
    }
}

// CheckIssue() answers with a refusal text, and an empty text means the issue may go ahead. A line
// without an item skips this check and goes straight to the base validation.
bool TfmSalidaInv::ValidateDetailLine()
{
    if (!fieldText(*tblDetalle, QStringLiteral("CDGOINT")).isEmpty()) {
        const QString refusal =
            rules().CheckIssue(lineItem().code, fieldText(*tblDetalle, QStringLiteral("BODDMVI")),
                               tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->asFloat(), SessionPostingContext(),
                               false);
        if (!refusal.isEmpty()) {
            // The focus moves before the dialog opens, so the user comes back to the quantity when
            // it closes.
            tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->focusControl();
            Dialogs::error(refusal);
            return false;
        }
    }
    return StockLineWindow::ValidateDetailLine();
}

// Only adding is checked. Removing a posted exit gives units back, so there is no shortage to
// refuse.
void TfmSalidaInv::PostInventoryLineStock(bool, PostingSign sign)
{
    const PostingContext context = SessionPostingContext();
    if (sign == PostingSign::Add) {
        // Again under the stock row's lock, inside the line's unit: another
        // user may have issued the same units since the line was checked.
        const QString refusal = rules().CheckIssue(FSnapshot.item, FSnapshot.giving, FSnapshot.quantityOut, context, true);
        if (!refusal.isEmpty()) {
            tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->focusControl();
            Dialogs::error(refusal);
            // Leaving by exception means PostStock() is not reached, so a refused line moves no
            // stock.
            throw SilentAbort();
        }
    }
    rules().PostStock(FSnapshot, StockMove::Exit, sign, 0, context);
}

// Valor shows the debit unless it is zero, then the credit: a debit of 0 and a credit of 250 show
// 250.
void TfmSalidaInv::tblDetalleCalcFields(data::Dataset& dataset)
{
    StockLineWindow::tblDetalleCalcFields(dataset);
    const double debit = dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    dataset.fieldByName(QStringLiteral("Valor"))
        ->setAsFloat(debit != 0 ? debit : dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
}

// Offset rows follow the same debit-first choice as the exit's own lines, so a debit of 80 with no
// credit shows 80.
void TfmSalidaInv::tblContrapartidaCalcFields(data::Dataset& dataset)
{
    const double debit = dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    dataset.fieldByName(QStringLiteral("Valor"))
        ->setAsFloat(debit != 0 ? debit : dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
}

// ---------------------------------------------------------------------------
// The return

TfmDevolucionInv::TfmDevolucionInv(QWidget* owner) : StockLineWindow(owner)
{
    setObjectName(QStringLiteral("fmDevolucionInv"));
    setWindowTitle(QStringLiteral("Devoluciones de Inventario"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 13}};
    FOriginCode = QStringLiteral("13");
    // VRDBMVK lacks the closing flag that the exit sets on VRCRMVK, so this value can be typed.
    // That is why m_value has to keep typed and proposed amounts apart.
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("BODEMVI"), QStringLiteral("BODEGA")},
                    {QStringLiteral("CANEMVI"), QStringLiteral("CANTIDAD")},
                    {QStringLiteral("VRDBMVK"), QStringLiteral("VALOR")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION")}});
}

void TfmDevolucionInv::tblDetalleAfterOpen(data::Dataset& dataset)
{
    StockLineWindow::tblDetalleAfterOpen(dataset);
    // Reports value changes to m_value while a line is being inserted. Writes made during the save
    // are left out, so they are not taken for the user's.
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->onChange = [this](data::Field& f) {
        if (tblDetalle->state() == data::DatasetState::Insert && !FSavingLine)
            m_value.valueChanged(f.asFloat());
    };
    // Refused where it is typed; a proposal below zero (a stock whose value
    // went below zero) is refused when the line is saved.
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->onValidate = [this](data::Field& f) {
        if (!f.isNull() && f.asFloat() < 0 && !m_value.proposing() && !FSavingLine && !FInsertingOffset) {
            Dialogs::error(kReturnValueBelowZeroMessage);
            throw data::OperationAborted();
        }
    };
}

bool TfmDevolucionInv::ValidateDetailLine()
{
    // The stock takes the value in as the ledger debits it: both must agree
    // on its sign, and a return only brings value in.
    if (!fieldText(*tblDetalle, QStringLiteral("CDGOINT")).isEmpty() &&
        tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat() < 0) {
        // Zero is accepted; only a value below it stops the save.
        Dialogs::error(kReturnValueBelowZeroMessage);
        return false;
    }
    return StockLineWindow::ValidateDetailLine();
}

void TfmDevolucionInv::tblDetalleNewRecord(data::Dataset& dataset)
{
    StockLineWindow::tblDetalleNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(1);
    // Called after the default quantity is written, so m_value starts from this line's own
    // quantity and value and carries nothing over from the line before.
    m_value.startLine(1, dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat());
}

void TfmDevolucionInv::tblDetalleBODEMVIChange(data::Field&)
{
    if (tblDetalle->state() == data::DatasetState::Insert)
        proposeAccountAndValue(true);
}

// m_value decides whether the new quantity calls for a fresh proposal. The state is tested first,
// so it hears only of lines being inserted.
void TfmDevolucionInv::tblDetalleCANEMVIChange(data::Field& sender)
{
    if (tblDetalle->state() == data::DatasetState::Insert && m_value.quantityChanged(sender.asFloat()))
        proposeAccountAndValue(false);
}

// The proposal is units times unit cost, 5 units at 12 giving 60, and goes through
// m_value.propose(), which receives the write as a callback. A globally costed item takes its
// account and cost together and ends there.
void TfmDevolucionInv::proposeAccountAndValue(bool warehouseChanged)
{
    const StockItem item = lineItem();
    if (!item.found)
        return;
    const PostingContext context = SessionPostingContext();
    const double units = tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->asFloat();
    const QString warehouse = fieldText(*tblDetalle, QStringLiteral("BODEMVI"));
    // The value is proposed; one the user typed stays.
    const auto write = [this](double value) { tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(value); };
    if (item.globalCost) {
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.globalAccount);
        m_value.propose(units * rules().AccountStock(item.globalAccount, item.code, context).cost, write);
        return;
    }
    // Without a warehouse there is no cost to look up, so the proposal is 0.
    m_value.propose(warehouse.isEmpty() ? 0.0 : units * rules().WarehouseStock(item.code, warehouse, context).cost,
                    write);
    // The account is rewritten only when the warehouse changed, so one entered by hand survives a
    // later change of quantity.
    if (warehouseChanged && !warehouse.isEmpty())
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(rules().WarehouseAccount(warehouse));
}

// Valor takes the larger of the two amounts: a debit of 0 and a credit of 90 show 90.
void TfmDevolucionInv::tblContrapartidaCalcFields(data::Dataset& dataset)
{
    const double debit = dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    const double credit = dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    dataset.fieldByName(QStringLiteral("Valor"))->setAsFloat(credit < debit ? debit : credit);
}

} // namespace zav
