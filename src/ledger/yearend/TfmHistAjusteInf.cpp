/*
 * Shows the vouchers of the adjustment source from the adjusted year's folder, on top of the base
 * note window but through a connection of its own. FormCreate moves the base's tables to that
 * connection before the base sets itself up, then applies the source filter and the button limits,
 * which are applied again after each base update. Deleting goes through the adjustment rules,
 * which receive this connection, the folder's year and the voucher number; the dataset's own
 * header delete is stopped in every case.
 */
#include "ledger/yearend/TfmHistAjusteInf.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/VoucherPosting.h"
#include "frame/prints/PreviewCommand.h"
#include "ledger/rules/InflationAdjustment.h"
#include "ledger/rules/InventoryAdjustmentVoucher.h"
#include "ledger/vouchers/TrptNotaContab.h"
#include "ledger/yearend/ShowAdjustmentOutcome.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <exception>

namespace zav {

namespace {

const QString kAdjustmentVouchersTitle = QStringLiteral("AJUSTES POR INFLACION");

} // namespace

TfmHistAjusteInf::TfmHistAjusteInf(QWidget* owner) : TfmNota(owner)
{
    setObjectName(QStringLiteral("fmHistAjusteInf"));
    setWindowTitle(QString::fromUtf8("Notas Contables (Ajustes por Inflación)"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 0}};
    FOriginCode = QStringLiteral("02");
}

// ConeccionAjuste belongs to this class and is destroyed right after this body, while the tables
// are the base's and outlast it. Without the detaching they would be left pointing at a dead
// connection.
TfmHistAjusteInf::~TfmHistAjusteInf()
{
    // The window's connection goes before the form's datasets: they let go
    // of it while it still stands.
    for (data::Table* t :
         {tblDetalle, tblMaestro, tblFuente, tblConsecutivo, tblCuenta, tblCCosto, tblAnalisis, tblTercero, tblHistCta,
          tblHistTer, tblHistAnalis, tblHistCCosto, tblBorrados, tblValida, tblHijo})
        if (t)
            t->setConnection(nullptr);
}

void TfmHistAjusteInf::FormCreate()
{
    // The folder of the year last adjusted (the session's until a year is
    // chosen there); the session connection stays where it is.
    const QString folder = gAdjustmentFolder.isEmpty() ? gParams.WorkPath : gAdjustmentFolder;
    // Closed before the path changes, so the connection opens on the new folder and not on one it
    // already held.
    ConeccionAjuste.disconnect();
    ConeccionAjuste.setConnectPath(folder);
    ConeccionAjuste.connect();
    for (data::Table* t :
         {tblMaestro, tblDetalle, tblFuente, tblConsecutivo, tblCuenta, tblCCosto, tblAnalisis, tblTercero, tblHistCta,
          tblHistTer, tblHistAnalis, tblHistCCosto, tblBorrados, tblValida, tblHijo})
        t->setConnection(&ConeccionAjuste);
    // Has to come after the tables change connection, so that what the base reads is the adjusted
    // folder, and before the filter and limits below, which replace what the base sets.
    TfmNota::FormCreate();
    // With automatic editing off, typing in a header control does not put the voucher into edit
    // mode; the read-only grid does the same for the lines.
    dtsMaestro->setAutoEdit(false);
    dbgDetalle->setReadOnly(true);
    showAdjustmentVouchers();
    switchOffAdding();
}

void TfmHistAjusteInf::showAdjustmentVouchers()
{
    // Every month of the folder: the period filter of the base is dropped.
    tblMaestro->setFilter(QStringLiteral("FNTEDCT = :source"), {{QStringLiteral("source"), kAdjustmentSource}});
    tblMaestro->setFiltered(true);
    tblMaestro->first();
}

// Builds each button set from scratch, so it can be called any number of times with the same
// result. Delete is offered only while canDelete() holds; a control that does not exist is
// skipped.
void TfmHistAjusteInf::switchOffAdding()
{
    using ui::DBNavigator;
    if (mniAdicionar)
        mniAdicionar->setEnabled(false);
    if (mniModificar)
        mniModificar->setEnabled(false);
    if (DBNavigator1) {
        DBNavigator::Buttons header = DBNavigator::First | DBNavigator::Prior | DBNavigator::Next | DBNavigator::Last;
        if (canDelete())
            header |= DBNavigator::Delete;
        DBNavigator1->setVisibleButtons(header);
    }
    // The lines' navigator has no movement buttons here: it shows Delete alone, or nothing at all
    // without the delete right.
    if (DBNavigator2)
        DBNavigator2->setVisibleButtons(canDelete() ? DBNavigator::Buttons(DBNavigator::Delete)
                                                    : DBNavigator::Buttons());
}

void TfmHistAjusteInf::UpdateControlStates()
{
    // The base goes first so that the limits win over any button it has just enabled. The same
    // order holds in dtsMaestroDataChange.
    TfmNota::UpdateControlStates();
    switchOffAdding();
}

void TfmHistAjusteInf::dtsMaestroDataChange()
{
    TfmNota::dtsMaestroDataChange();
    switchOffAdding();
}

void TfmHistAjusteInf::dtsFuenteDataChange()
{
    // The list stays on every "AI" voucher of the folder.
}

void TfmHistAjusteInf::tblMaestroBeforeInsert(data::Dataset&)
{
    // Thrown from a "before" event, this stops the insert before a new record exists, also when
    // the insert was not started from a button.
    throw data::OperationAborted();
}

void TfmHistAjusteInf::tblDetalleBeforeInsert(data::Dataset&)
{
    throw data::OperationAborted();
}

QString TfmHistAjusteInf::FolderYear() const
{
    // A path ending in "MVTO2023" has an eight-character last part, and dropping the first four
    // leaves "2023". "MVTO23" has six characters, so the session's year is used.
    const QString name = QDir(ConeccionAjuste.path()).dirName();
    if (name.startsWith(QStringLiteral("MVTO"), Qt::CaseInsensitive) && name.size() == 8)
        return name.mid(4);
    return gParams.Year;
}

QString TfmHistAjusteInf::ReadAdjustmentRunType() const
{
    // Without a current voucher there is no number to look up, and the empty answer is the same as
    // for a voucher without a control record.
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return {};
    // The zav:: prefix is needed: inside the class the plain name finds this method, which hides
    // the free function of the same name.
    return zav::ReadAdjustmentRunType(*dmGlobal->AdsGlobal(), gParams.CompanyCode, FolderYear(),
                                      tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString());
}

QString TfmHistAjusteInf::ledgerMonth() const
{
    // Reads the voucher number without testing for an empty list, so callers must stand on a
    // voucher.
    return AdjustmentLedgerMonth(*dmGlobal->AdsGlobal(), gParams.CompanyCode, FolderYear(),
                                 tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), gParams.Month);
}

void TfmHistAjusteInf::UpdateHeaderTotals()
{
    // Aborts and lock errors reach the caller unchanged. Other standard exceptions are shown here
    // and turned into OperationAborted, so the caller stops without having to tell the user. The
    // two rethrows must stay above the general handler, since the first matching one is taken.
    try {
        SetVoucherTotalsFromLines(*tblMaestro, ConeccionAjuste, SessionPostingContext());
    } catch (const SilentAbort&) {
        throw;
    } catch (const data::LockError&) {
        throw;
    } catch (const std::exception& e) {
        Dialogs::error(kAdjustmentHeaderUpdateError + data::ErrorText(e));
        throw data::OperationAborted();
    }
}

void TfmHistAjusteInf::UnpostDetailLine()
{
    // "N" stops the line before any history is touched, because the month and kind of its run are
    // not known. An empty type, meaning no control record, goes on.
    if (ReadAdjustmentRunType() == QStringLiteral("N")) {
        Dialogs::error(kRunTypeUnreadableMessage);
        throw data::OperationAborted();
    }
    UnpostInventoryAdjustmentLine(ConeccionAjuste, *tblDetalle, ledgerMonth(), SessionPostingContext());
}

void TfmHistAjusteInf::PostDetailLine()
{
    if (ReadAdjustmentRunType() == QStringLiteral("N")) {
        Dialogs::error(kRunTypeUnreadableMessage);
        throw data::OperationAborted();
    }
    PostAdjustmentLine(ConeccionAjuste, *tblDetalle, ledgerMonth());
}

void TfmHistAjusteInf::tblMaestroBeforeDelete(data::Dataset&)
{
    if (!canDelete()) {
        Dialogs::error(QStringLiteral("Usuario No autorizado para retirar registro"));
        throw data::OperationAborted();
    }
    if (!Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    // Read while the voucher is still current; the rules find everything they undo from this
    // number, the company and the folder's year.
    const QString number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    AdjustmentOutcome outcome;
    {
        // The block ends the wait cursor before the outcome is shown.
        HourglassCursor hourglass;
        outcome = DeleteAdjustmentVoucher(ConeccionAjuste, *dmGlobal->AdsGlobal(), gParams.CompanyCode, FolderYear(),
                                          number, gParams.Month, SessionPostingContext());
    }
    if (ShowAdjustmentOutcome(outcome)) {
        // The rules deleted the voucher in their own units of work; the
        // dataset's own delete (which would take the lines out again) does
        // not run. The list is read again once the dataset has left it.
        QTimer::singleShot(0, this, [this] {
            // Runs later from the event loop, where no caller of the delete is left to catch a
            // data error, so it has to be handled here.
            try {
                tblMaestro->refresh();
                tblDetalle->refresh();
            } catch (const data::DataError& e) {
                Dialogs::error(e.message());
            }
        });
    }
    // Reached after success as well as failure: here the abort is the means of stopping the
    // dataset's delete, not a sign that the reversal failed.
    throw data::OperationAborted();
}

void TfmHistAjusteInf::tbtImprimirClick()
{
    TfmNota::tbtImprimirClick();
    PreviewCommand(kAdjustmentVouchersTitle, QStringLiteral("Error al imprimir el comprobante"),
                   [&]() -> std::unique_ptr<TrptNotaContab> {
                       // An empty list gives no report to preview.
                       if (tblMaestro->isEmpty())
                           return nullptr;
                       // Built on the window's connection, so the report reads the adjusted year's
                       // folder even when the session works in another year.
                       auto report = std::make_unique<TrptNotaContab>(&ConeccionAjuste);
                       report->qrlTitulo->setCaption(kAdjustmentVouchersTitle);
                       report->qrlTitulo->setEnabled(false);
                       report->LinkHeader(dtsMaestro);
                       report->SetLines(tblDetalle);
                       report->OpenDatasets();
                       return report;
                   });
}

} // namespace zav
