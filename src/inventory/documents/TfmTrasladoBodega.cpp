/*
 * Runs the window that moves stock between two warehouses, saving a typed line as a pair of rows.
 * During typing the change handlers call propose(), which fills in the entry account and the
 * value; ValidateDetailLine then checks the transfer, tblDetalleBeforePost settles the account,
 * and PostDetailLine posts the pair and writes the exit row. StockTransfer does the pair's
 * calculations and database work, fed from here with the current row and the session's context.
 * FSnapshot carries the row being posted or reversed to TransferAverageUnitCost, and two flags
 * hold the panes still from insert until save or cancel.
 */
#include "inventory/documents/TfmTrasladoBodega.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/PostingContext.h"
#include "inventory/documents/TrptCbteTraslBdgas.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>

namespace zav {

TfmTrasladoBodega::TfmTrasladoBodega(QWidget* owner) : TfmNotaInv(owner)
{
    setObjectName(QStringLiteral("fmTrasladoBodega"));
    setWindowTitle(QStringLiteral("Traslados entre Bodegas"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 10}};
    FOriginCode = QStringLiteral("10");
    m_transfer = std::make_unique<StockTransfer>(rules());
    // The counterpart of a transfer is its exit row, not a free offset
    // account: the account edit takes the row's inventory account itself.
    tblCuentaContrapartida->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '3'"));
    if (auto* caption = pnlContrapartida->findChild<QLabel*>(QStringLiteral("lblContrapartida")))
        caption->setVisible(false);
    showColumns();

    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The entry row is stored without its origin: the exit row holds it.
        const auto previous = lines->prepareInsert;
        // Runs after any hook already there, so these two values win over it. The change is made
        // in the list of values to store, not in the dataset's fields: PostDetailLine still needs
        // the origin the user chose to build the exit row.
        lines->prepareInsert = [this, previous](QVariantList& values) {
            if (previous)
                previous(values);
            values[tblDetalle->fieldByName(QStringLiteral("BODDMVI"))->index()] = QString();
            values[tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->index()] = 0.0;
        };
    }

    // A new date of a saved transfer moves its rows in the header's own
    // unit of work, whatever document is shown when the window closes.
    if (auto* header = dynamic_cast<FormTable*>(tblMaestro)) {
        const FormTable::Around previous = header->aroundWrite;
        // Wraps a hook already set instead of replacing it, so that its work still surrounds the
        // write.
        header->aroundWrite = [this, previous](const FormTable::Write& write) {
            // An insert passes straight through; the rewrite of line dates is for a header being
            // edited.
            if (tblMaestro->state() != data::DatasetState::Edit) {
                previous ? previous(write) : write();
                return;
            }
            // The header is written first and its lines then take the date from its fields. An
            // exception in either step leaves the unit, so header and lines do not end up with
            // different dates.
            data::UnitOfWork::run(*tblMaestro->store(), [&] {
                previous ? previous(write) : write();
                m_transfer->RewriteLineDates(tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                                             tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate());
            });
        };
    }
}

TfmTrasladoBodega::~TfmTrasladoBodega() = default;

void TfmTrasladoBodega::FormCreate()
{
    TfmNotaInv::FormCreate();
    // Set after the base's FormCreate, so that anything it assigned to these two hooks is
    // replaced.
    OnAverageUnitCost = [this](const QString& warehouse, bool add) { return TransferAverageUnitCost(warehouse, add); };
    // A transfer leaves the item's cost where it was: no price list moves.
    OnUpdatePriceLists = nullptr;
}

// Works on FSnapshot, not on the row shown in the grid, so the snapshot must already hold the row
// being posted or reversed when an average is asked for. The item is looked up again for its
// globalCost flag.
double TfmTrasladoBodega::TransferAverageUnitCost(const QString& warehouse, bool add)
{
    return m_transfer->TransferAverageUnitCost(FSnapshot, rules().FindItem(FSnapshot.item).globalCost, warehouse, add,
                                               SessionPostingContext());
}

void TfmTrasladoBodega::showColumns()
{
    // A row being typed shows the stored quantity and value; saved rows the
    // signed ones, and they stay in view while the new row is typed.
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("CONCEPTO")},
                    {QStringLiteral("BODDMVI"), QStringLiteral("BOD. ORIG")},
                    {QStringLiteral("BODEMVI"), QStringLiteral("BOD. DEST")},
                    {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), QStringLiteral("CANEMVI")},
                    // The value is computed, never typed.
                    {QStringLiteral("Valor"), QStringLiteral("VALOR"), QStringLiteral("VRDBMVK"), true}});
}

void TfmTrasladoBodega::dtsDetalleDataChange()
{
    // The base's refresh is skipped too while a row is typed; thawRow calls this method again
    // afterwards to catch up.
    if (m_lineFrozen)
        return;
    TfmNotaInv::dtsDetalleDataChange();
    // The offset panel is the window's own business here.
    pnlContrapartida->setVisible(false);
}

void TfmTrasladoBodega::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterOpen(dataset);
    // Zero is refused like a negative: 0 and -2 stop with the message, 0.5 passes. A null passes
    // here, and so do values written while the save or the offset insert is under way.
    dataset.fieldByName(QStringLiteral("CANEMVI"))->onValidate = [this](data::Field& f) {
        if (f.isNull() || FInsertingOffset || FSavingLine)
            return;
        if (f.asFloat() <= 0) {
            Dialogs::error(QStringLiteral("La cantidad debe ser mayor de cero"));
            throw data::OperationAborted();
        }
    };
}

void TfmTrasladoBodega::restoreRequiredMarks()
{
    if (!tblDetalle->active())
        return;
    for (const char* name : {"CDGOCTA", "CDGOINT", "BODEMVI", "BODDMVI", "CANEMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(true);
    // A typed row has no units out, so this one may stay empty.
    tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setRequired(false);
}

void TfmTrasladoBodega::dtsMaestroDataChange()
{
    if (m_headerFrozen)
        return;
    TfmNotaInv::dtsMaestroDataChange();
}

void TfmTrasladoBodega::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleBeforeInsert(dataset);
    // A new row starts with no stock held, even for the item and origin of the row before, because
    // saving that row has changed the origin's units.
    m_originHeld = false;
    // The exit row is written by the pair's save, not typed.
    if (!FInsertingOffset)
        m_headerFrozen = true;
}

void TfmTrasladoBodega::tblDetalleAfterInsert(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterInsert(dataset);
    // The insert itself has switched the columns to their typing layout.
    m_lineFrozen = m_headerFrozen;
}

void TfmTrasladoBodega::thawRow()
{
    // Remembered before the flags are cleared, and they are cleared before the two handlers run,
    // because each handler returns at once while its flag is up.
    const bool wasFrozen = m_headerFrozen || m_lineFrozen;
    m_headerFrozen = false;
    m_lineFrozen = false;
    m_originHeld = false;
    if (!wasFrozen)
        return;
    dtsMaestroDataChange();
    dtsDetalleDataChange();
}

void TfmTrasladoBodega::tblDetalleAfterCancel(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterCancel(dataset);
    thawRow();
}

void TfmTrasladoBodega::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleNewRecord(dataset);
    // Starts at a quantity that the check on CANEMVI accepts; 0 would be refused.
    dataset.fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(1);
    dataset.fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(0);
    pnlContrapartida->setVisible(false);
}

// Recomputes the account and the value from what has been typed so far, so it has to cope with a
// half-filled row. The account needs an item and a destination, or just an item costed globally;
// the value needs an item and an origin. Outside an insert, or during the save, it does nothing,
// which leaves saved rows as they are.
void TfmTrasladoBodega::propose()
{
    if (tblDetalle->state() != data::DatasetState::Insert || FSavingLine)
        return;
    const StockItem item = lineItem();
    if (!item.found)
        return;
    StockLine entry = currentLine();
    if (!entry.receiving.isEmpty() || item.globalCost)
        tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(m_transfer->EntryAccountOf(entry, item));
    if (entry.giving.isEmpty())
        return;
    const PostingContext context = SessionPostingContext();
    // Changing the quantity from 5 to 8 for the same item and origin reuses the stock already read
    // and just asks ProposeValue again. The held stock may be out of date by the time of saving,
    // which is why PostDetailLine checks anew.
    if (!m_originHeld || m_heldItem != item.code || m_heldOrigin != entry.giving) {
        m_heldStock = m_transfer->OriginStockOf(item.code, entry.giving, context);
        m_heldItem = item.code;
        m_heldOrigin = entry.giving;
        m_originHeld = true;
    }
    const double value = m_transfer->ProposeValue(item.code, m_heldStock, entry.quantityIn, context);
    // With two value decimals, a proposal of 9.9999 is stored as 10.00.
    tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(RoundToDecimals(value, gParams.ValueDecimals));
}

void TfmTrasladoBodega::tblDetalleCDGOINTChange(data::Field&)
{
    propose();
}

void TfmTrasladoBodega::tblDetalleBODEMVIChange(data::Field&)
{
    propose();
    // The account edit has to follow the account just proposed, since the base's check reads it
    // from there and not from the row.
    if (!FSavingLine && tblDetalle->state() == data::DatasetState::Insert)
        edtContrapartida->setText(rowText(*tblDetalle, "CDGOCTA"));
}

void TfmTrasladoBodega::tblDetalleBODDMVIChange(data::Field&)
{
    propose();
}

void TfmTrasladoBodega::tblDetalleCANEMVIChange(data::Field&)
{
    propose();
}

void TfmTrasladoBodega::dbgDetalleColExit(int)
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // A scan code typed is stored as the item's code.
    const StockItem item = lineItem();
    // Compared first, so that a code already in its stored form is not written again and does not
    // set off another proposal.
    if (item.found && item.code != rowText(*tblDetalle, "CDGOINT"))
        tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->setAsString(item.code);
}

// Puts the transfer's refusals ahead of the base's checks. A row without an item skips them and is
// left to the base. An empty text from CheckTransfer means no refusal; when the units exceed the
// stock, the cursor also goes to the quantity, the value to change.
bool TfmTrasladoBodega::ValidateDetailLine()
{
    if (!rowText(*tblDetalle, "CDGOINT").isEmpty()) {
        const QString refusal =
            m_transfer->CheckTransfer(lineItem().code, rowText(*tblDetalle, "BODDMVI"),
                                      rowText(*tblDetalle, "BODEMVI"),
                                      rowNumber(*tblDetalle, "CANEMVI"), SessionPostingContext());
        if (!refusal.isEmpty()) {
            if (refusal == kAboveStockMessage)
                tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->focusControl();
            Dialogs::error(refusal);
            return false;
        }
    }
    return TfmNotaInv::ValidateDetailLine();
}

void TfmTrasladoBodega::tblDetalleBeforePost(data::Dataset& dataset)
{
    // Raised before the account is written: while it is up, propose() and the quantity check stand
    // aside, so the save does not recompute the value the user saw.
    FSavingLine = true;
    // The entry row's account is the destination's (or the group's); the
    // account edit shows it, as the base's check reads it there.
    const StockItem item = lineItem();
    if (item.found) {
        const QString account = m_transfer->EntryAccountOf(currentLine(), item);
        // An empty answer keeps the account already on the row.
        if (!account.isEmpty())
            dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(account);
    }
    edtContrapartida->setText(rowText(dataset, "CDGOCTA"));
    TfmNotaInv::tblDetalleBeforePost(dataset);
}

// Handles both halves of the pair during the save of the entry row. A refused stock check or a
// failed exit row shows its message and then throws SilentAbort, so that the entry row is not
// saved without its partner.
void TfmTrasladoBodega::PostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    StockLine entry = currentLine();
    const StockItem item = rules().FindItem(entry.item);
    // Again under the origin row's lock, inside the pair's unit: another
    // user may have moved the same units since the row was checked.
    const QString refusal = rules().CheckIssue(entry.item, entry.giving, entry.quantityIn, context, true);
    if (!refusal.isEmpty()) {
        tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->focusControl();
        Dialogs::error(refusal == kAboveStockMessage ? refusal : kTransferNoOriginStockMessage);
        throw SilentAbort();
    }
    // Taken after the stock check, so a refused row uses no number, and before ExitRowOf, which
    // builds the exit row from this entry. Units out and credit are cleared for the same reason:
    // moving 5 units worth 50 is 5 in with a debit of 50 here, and 5 out with a credit of 50
    // there.
    entry.pair = NextLinePairNumber(*tblDetalle->connection(), entry.source, entry.prefix, entry.number);
    entry.quantityOut = 0;
    entry.credit = 0;
    const StockLine exit = m_transfer->ExitRowOf(entry, item);
    m_transfer->PostPair(entry, exit, item, context);
    try {
        m_transfer->WriteRow(exit);
    } catch (const data::DataError& e) {
        Dialogs::error(kOffsetInsertFailure + QLatin1Char('\r') + e.message());
        throw SilentAbort();
    }
    // Set last, pair number included, for the steps that work from the snapshot after this one.
    FSnapshot = entry;
}

void TfmTrasladoBodega::UpdateHeaderTotals()
{
    m_transfer->UpdateHeaderTotals(*tblMaestro, SessionPostingContext());
}

void TfmTrasladoBodega::UnpostDetailLine()
{
    FSnapshot = currentLine();
    // The warning does not stop the deletion, as the method returns normally after it. A row with
    // pair number 0 belongs to no pair, so nothing is told about a missing partner.
    if (!m_transfer->ReversePair(FSnapshot, true, SessionPostingContext()) && FSnapshot.pair > 0)
        Dialogs::warning(kOffsetNotFoundMessage);
}

bool TfmTrasladoBodega::DeleteAllDetailLines()
{
    return deleteAllDetailWith([this] { m_transfer->DeleteAllPairs(*tblMaestro, SessionPostingContext()); });
    return true;
}

void TfmTrasladoBodega::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterPost(dataset);
    // Both rows of the pair show, the new exit row last.
    tblDetalle->refresh();
    tblDetalle->last();
    restoreRequiredMarks();
    // Comes after the move to the last row, so that the panes refresh for the row that stays in
    // view.
    thawRow();
    pnlContrapartida->setVisible(false);
}

void TfmTrasladoBodega::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterDelete(dataset);
    // The other row of the pair went in the same unit.
    tblDetalle->refresh();
}

void TfmTrasladoBodega::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The factory makes the shared print command build the transfer voucher in place of the
    // standard one; false leaves the order number out.
    PrintStockDocument(*this, false, [](data::Connection* connection) -> std::unique_ptr<TrptNotaInv> {
        return std::make_unique<TrptCbteTraslBdgas>(connection);
    });
}

} // namespace zav
