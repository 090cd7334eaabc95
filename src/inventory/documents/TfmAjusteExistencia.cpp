/*
 * Drives the window for stock adjustments on top of the shared note form. While a line is
 * inserted, changes of item, warehouse or quantity propose its account and value, with m_value
 * guarding what the user typed. Saving reads the signed line through typed(), checks it, splits it
 * into entry and issue columns and then hands over to the base; a refusal there puts the signed
 * form back. FSavingLine spans these rewrites so that the change handlers ignore them. The stock
 * itself is posted from FSnapshot, after a second check.
 */
#include "inventory/documents/TfmAjusteExistencia.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/forms/DescriptionRepeat.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

namespace zav {

TfmAjusteExistencia::TfmAjusteExistencia(QWidget* owner) : TfmNotaInv(owner)
{
    setObjectName(QStringLiteral("fmAjusteExistencia"));
    setWindowTitle(QStringLiteral("Ajustes a Existencias"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 18}};
    FOriginCode = QStringLiteral("18");
    m_adjustment = std::make_unique<StockAdjustment>(rules());
    m_repeat = std::make_unique<DescriptionRepeat>(dbgDetalle, tblDetalle);
    // Filled by tblExistenciasCalcFields, which looks it up by name and so needs it defined.
    tblExistencias->addCalculatedField(QStringLiteral("VlrCostoGlobal"), data::FieldType::Double);
    showColumns();
}

TfmAjusteExistencia::~TfmAjusteExistencia() = default;

void TfmAjusteExistencia::FormCreate()
{
    // The base runs first, so the handler ends up null whatever that step assigned.
    TfmNotaInv::FormCreate();
    // The adjustment posts its own costs by the kind of line.
    OnAverageUnitCost = nullptr;
}

void TfmAjusteExistencia::showColumns()
{
    // A line being typed shows the stored fields the user types; saved lines
    // show the signed quantity and value and the warehouse whichever side it
    // is on, and stay in view while the new line is typed.
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("CODIGO")},
                    {QStringLiteral("NombreArticulo"), QStringLiteral("NOMBRE"), {}, true},
                    {QStringLiteral("Bodega"), QStringLiteral("BODEGA"), QStringLiteral("BODEMVI")},
                    {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), QStringLiteral("CANEMVI")},
                    {QStringLiteral("Valor"), QStringLiteral("VALOR"), QStringLiteral("VRDBMVK")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("CONCEPTO")}});
}

void TfmAjusteExistencia::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CANEMVI"))->setDisplayLabel(QStringLiteral("CANTIDAD"));
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->setDisplayLabel(QStringLiteral("VALOR"));
    // A change counts as typing only while a line is inserted and not being saved. Without the
    // FSavingLine test, the sign split in tblDetalleBeforePost would mark the value as the user's
    // own.
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->onChange = [this](data::Field& f) {
        if (tblDetalle->state() == data::DatasetState::Insert && !FSavingLine)
            m_value.valueChanged(f.asFloat());
    };
}

// Restores the marks of a line being typed, where the warehouse sits in BODEMVI.
// tblDetalleBeforePost moves the mark to BODDMVI for an issue, so this has to run again after a
// save or a refusal.
void TfmAjusteExistencia::restoreRequiredMarks()
{
    if (!tblDetalle->active())
        return;
    for (const char* name : {"CDGOCTA", "CDGOINT", "BODEMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(true);
    // A quantity of 0 revalues the stock; the balance check decides.
    for (const char* name : {"BODDMVI", "CANEMVI", "CANSMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(false);
}

// Forgetting the concept keeps the text of one document from being repeated into the next.
void TfmAjusteExistencia::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblMaestroNewRecord(dataset);
    FLastConcept.clear();
}

void TfmAjusteExistencia::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(1);
    dataset.fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(0);
    m_offsetVisited = false;
    // Called after the defaults are written, so anything their change handlers recorded is
    // discarded. It gets the same quantity of 1, and writing that 1 back later is no change.
    m_value.startLine(1, rowNumber(dataset, "VRDBMVK"));
}

// Folds both storage forms into one signed line. An entry of 5 has CANEMVI 5 and CANSMVI 0 and
// reads 5; a stored issue of 3 has 0 and 3 and reads -3. The warehouse comes from BODEMVI, or from
// BODDMVI when that is empty.
TfmAjusteExistencia::Typed TfmAjusteExistencia::typed() const
{
    Typed t;
    t.quantity = rowNumber(*tblDetalle, "CANEMVI") - rowNumber(*tblDetalle, "CANSMVI");
    t.value = rowNumber(*tblDetalle, "VRDBMVK") - rowNumber(*tblDetalle, "VRCRMVK");
    t.warehouse = rowText(*tblDetalle, "BODEMVI");
    if (t.warehouse.isEmpty())
        t.warehouse = rowText(*tblDetalle, "BODDMVI");
    return t;
}

// An item costed globally takes its own account whatever the warehouse. Otherwise the warehouse
// decides, and with none entered yet the account is left as it is.
void TfmAjusteExistencia::proposeAccount()
{
    const StockItem item = lineItem();
    if (!item.found)
        return;
    const QString warehouse = typed().warehouse;
    if (item.globalCost)
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(item.globalAccount);
    else if (!warehouse.isEmpty())
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(rules().WarehouseAccount(warehouse));
}

// Works out a signed value and offers it through m_value. It leaves early for an unknown item or a
// typed value, before VRCRMVK is touched.
void TfmAjusteExistencia::proposeValue(bool itemChanged)
{
    const StockItem item = lineItem();
    if (!item.found || m_value.typed())
        return;
    const PostingContext context = SessionPostingContext();
    const Typed t = typed();
    double value = 0;
    // A new item is valued at quantity times the account's average cost. A later change of
    // quantity or warehouse asks ProposeGlobalValue instead, and a quantity of 0 then keeps the
    // value already there, which may be a revaluation.
    if (item.globalCost) {
        if (itemChanged)
            value = t.quantity * rules().AccountStock(item.globalAccount, item.code, context).cost;
        else if (std::abs(t.quantity) > 0)
            value = m_adjustment->ProposeGlobalValue(item.code, t.quantity, context);
        else
            return;
    } else {
        if (t.warehouse.isEmpty())
            return;
        // The stock row of the line's own warehouse: all of it adjusted
        // takes exactly its value.
        const StockDocument::StockRow row = rules().WarehouseStock(item.code, t.warehouse, context);
        // With 3 units worth 10.00 at a cost of 3.33, a quantity of -3 gives -10.00 rather than
        // -9.99, so no cent stays behind without units. A quantity of -2 gives -6.66. The test for
        // 0 keeps an empty stock row from matching a line without units.
        value = row.found && std::abs(row.units - std::abs(t.quantity)) < 1e-9 && t.quantity != 0
                    ? (t.quantity < 0 ? -row.value : row.value)
                    : t.quantity * row.cost;
    }
    // The credit side is emptied because the whole signed proposal goes into VRDBMVK. Rounding
    // comes before propose, so the amount remembered there is the one written, and the grid
    // writing it back compares equal.
    tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
    m_value.propose(RoundToDecimals(value, gParams.ValueDecimals),
                    [this](double v) { tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(v); });
}

void TfmAjusteExistencia::tblDetalleCDGOINTChange(data::Field&)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    proposeAccount();
    proposeValue(true);
    showOffsetPanel();
}

void TfmAjusteExistencia::tblDetalleBODEMVIChange(data::Field&)
{
    // Saving an issue empties BODEMVI; without the FSavingLine guard that would propose an account
    // and a value again in the middle of the save.
    if (tblDetalle->state() != data::DatasetState::Insert || FInsertingOffset || FSavingLine)
        return;
    proposeAccount();
    proposeValue(false);
}

void TfmAjusteExistencia::tblDetalleCANEMVIChange(data::Field&)
{
    if (tblDetalle->state() != data::DatasetState::Insert || FSavingLine)
        return;
    // Compares the signed quantity. Going from 1 to 4 proposes a value, and the same 4 written
    // again does not.
    if (m_value.quantityChanged(typed().quantity))
        proposeValue(false);
}

void TfmAjusteExistencia::dbgDetalleColExit(int column)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString name = dbgDetalle->columnFieldName(column);
    const StockItem item = lineItem();
    // A scan code typed is stored as the item's code.
    if (item.found && item.code != rowText(*tblDetalle, "CDGOINT"))
        tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(item.code);
    // Once per line: the offset account hands back to the warehouse column,
    // past the item's name.
    if ((name == QLatin1String("CDGOINT") || name == QLatin1String("NombreArticulo")) && item.found &&
        !m_offsetVisited) {
        // Set before the focus moves, so a column exit caused by the move itself does not come
        // back in here.
        m_offsetVisited = true;
        showOffsetPanel();
        edtContrapartida->setFocus();
        edtContrapartida->selectAll();
    }
}

bool TfmAjusteExistencia::ValidateAdjustmentBalance()
{
    const Typed t = typed();
    // The zav:: prefix is needed: inside the class the plain name finds this method, not the free
    // function. An empty text means the line is accepted.
    const QString refusal = zav::ValidateAdjustmentBalance(
        t.quantity, t.value, m_adjustment->StockOf(lineItem().code, t.warehouse, SessionPostingContext()));
    if (refusal.isEmpty())
        return true;
    Dialogs::error(refusal);
    return false;
}

// Checks first, then rewrites. Both checks work on the signed line and so must precede the split,
// and OperationAborted stops the save after a refusal. If anything in the first part throws,
// FSavingLine is cleared so the line reacts to typing again.
void TfmAjusteExistencia::tblDetalleBeforePost(data::Dataset& dataset)
{
    FSavingLine = true;
    try {
        if (!LineWarehousesExist())
            throw data::OperationAborted();
        const bool itemLine = !rowText(dataset, "CDGOINT").isEmpty();
        if (itemLine && !ValidateAdjustmentBalance())
            throw data::OperationAborted();
        // Kept as a copy, since the assignments below overwrite the fields typed() reads.
        const Typed t = typed();
        const QString leaving =
            m_adjustment->CheckLeaving(lineItem().code, t.warehouse, t.quantity, t.value, SessionPostingContext(), false);
        if (!leaving.isEmpty()) {
            dataset.fieldByName(QStringLiteral("CANEMVI"))->focusControl();
            Dialogs::error(leaving);
            throw data::OperationAborted();
        }
        // What leaves is stored as an issue.
        auto set = [&dataset](const char* name, const QVariant& value) {
            dataset.fieldByName(QString::fromLatin1(name))->setValue(value);
        };
        set("VRDBMVK", t.value > 0 ? t.value : 0.0);
        set("VRCRMVK", t.value < 0 ? -t.value : 0.0);
        // A quantity of -3 worth -30 in warehouse 01 is stored as CANSMVI 3, VRCRMVK 30 and
        // BODDMVI 01, with the entry columns at 0 or empty. The required mark follows the
        // warehouse, or the emptied BODEMVI would still demand a value. A quantity of 0 takes the
        // entry branch.
        if (itemLine && t.quantity < 0) {
            set("BODDMVI", t.warehouse);
            set("BODEMVI", QString());
            dataset.fieldByName(QStringLiteral("BODEMVI"))->setRequired(false);
            dataset.fieldByName(QStringLiteral("BODDMVI"))->setRequired(true);
        } else if (itemLine) {
            set("BODEMVI", t.warehouse);
            set("BODDMVI", QString());
            dataset.fieldByName(QStringLiteral("BODEMVI"))->setRequired(true);
            dataset.fieldByName(QStringLiteral("BODDMVI"))->setRequired(false);
        }
        set("CANEMVI", t.quantity > 0 ? t.quantity : 0.0);
        set("CANSMVI", t.quantity < 0 ? -t.quantity : 0.0);
    } catch (...) {
        FSavingLine = false;
        throw;
    }
    try {
        TfmNotaInv::tblDetalleBeforePost(dataset);
    } catch (...) {
        // Refused (no offset account, a code the account demands): the line
        // goes back to the user as he typed it, signs and warehouse included.
        showTyped(typed());
        throw;
    }
}

void TfmAjusteExistencia::showTyped(const Typed& t)
{
    // The earlier state is put back instead of false, because this runs from within a save.
    const bool saving = FSavingLine;
    FSavingLine = true; // no proposal, nothing counted as typed
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("CANEMVI", t.quantity);
    set("CANSMVI", 0.0);
    set("VRDBMVK", t.value);
    set("VRCRMVK", 0.0);
    if (!rowText(*tblDetalle, "CDGOINT").isEmpty()) {
        set("BODEMVI", t.warehouse);
        set("BODDMVI", QString());
    }
    FSavingLine = saving;
    restoreRequiredMarks();
}

// Works from FSnapshot rather than the live row. The check applies to adding a line, not to taking
// one back, and it throws before PostAdjustmentStock, so a refused line posts no stock here.
void TfmAjusteExistencia::PostInventoryLineStock(bool, PostingSign sign)
{
    const PostingContext context = SessionPostingContext();
    if (sign == PostingSign::Add) {
        // Again under the stock row's lock, inside the line's unit: another
        // user may have taken the same units since the line was checked.
        const QString refusal = m_adjustment->CheckLeaving(FSnapshot.item, FSnapshot.warehouse(), FSnapshot.quantity(),
                                                           FSnapshot.value(), context, true);
        if (!refusal.isEmpty()) {
            tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->focusControl();
            Dialogs::error(refusal);
            throw SilentAbort();
        }
    }
    m_adjustment->PostAdjustmentStock(FSnapshot, sign, context);
}

bool TfmAjusteExistencia::DeleteAllDetailLines()
{
    // Each line goes back by its own kind, not as a plain entry.
    return deleteAllDetailWith(
        [this] { FDeletedLines = m_adjustment->DeleteAllLines(*tblMaestro, SessionPostingContext()); });
}

void TfmAjusteExistencia::tblDetalleAfterPost(data::Dataset& dataset)
{
    // Read before the base handler runs, so the text is that of the line just saved even if the
    // handler moves to another row.
    FLastConcept = rowText(dataset, "DESCMVK");
    TfmNotaInv::tblDetalleAfterPost(dataset);
    restoreRequiredMarks();
}

// Gives the description helper the first chance at keys pressed in the detail grid: text being
// typed goes straight to the base, then an undo is tried, then a repeat of the last concept. A key
// none of them takes ends in the base.
bool TfmAjusteExistencia::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
        if (m_repeat->typingThrough())
            return TfmNotaInv::FormKeyDown(event);
        if (m_repeat->undoForTypedText(event))
            return true;
        bool taken = false;
        runCommand([&] {
            taken = m_repeat->repeat(event, [this]() -> DescriptionRepeat::Values {
                return {{QStringLiteral("DESCMVK"), FLastConcept}};
            });
        });
        if (taken)
            return true;
    }
    return TfmNotaInv::FormKeyDown(event);
}

// The names of the units and cost columns are built from the session's month. A row of 4 units at
// 2.5 shows a total of 10; for an item costed globally, both cost and total are replaced by what
// GlobalPaneCost answers for the same units.
void TfmAjusteExistencia::tblExistenciasCalcFields(data::Dataset& d)
{
    // Replaces the base's pane: an item costed globally shows the company's
    // average over every warehouse.
    const PostingContext context = SessionPostingContext();
    const QString mm = gParams.Month;
    const double units = rowNumber(d, ClosingUnitsColumn(mm).toLatin1().constData());
    const QString item = rowText(d, "CDGOINV");
    d.fieldByName(QStringLiteral("Cantidad"))->setAsFloat(units);
    const StockItem found = rules().FindItem(item);
    double cost = rowNumber(d, (QStringLiteral("VUCOSTO") + CostMonth(mm)).toLatin1().constData());
    double total = units * cost;
    if (found.globalCost) {
        const StockAdjustment::PaneCost pane = m_adjustment->GlobalPaneCost(item, units, context);
        cost = pane.cost;
        total = pane.value;
    }
    d.fieldByName(QStringLiteral("VlrCostoGlobal"))->setAsFloat(cost);
    d.fieldByName(QStringLiteral("CostoUnit"))->setAsFloat(cost);
    d.fieldByName(QStringLiteral("VlrTotal"))->setAsFloat(total);
}

} // namespace zav
