/*
 * Imports a file of journal lines into the session's year and puts that import behind an item of
 * the data-import wizard. RegisterTransactionImport() has to run before the item is used; from
 * then on the hook feeds the window's file and dates to RunTransactionImport().
 */
#include "admin/exchange/TransactionImport.h"

#include "admin/exchange/TfmImpData.h"
#include "admin/rules/JournalFileImport.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QLineEdit>

namespace zav {

void RunTransactionImport(const QString& fileName, const QDate& first, const QDate& last)
{
    if (!dmGlobal || !dmGlobal->AdsLocal())
        return;
    JournalFileImportRun run;
    run.fileName = fileName.trimmed();
    run.first = first;
    run.last = last;
    run.sessionYear = gParams.Year.toInt();
    JournalFileImportOutcome out;
    {
        // The inner scope ends the hourglass before the message box opens.
        HourglassCursor hourglass;
        out = ImportTransactionFile(*dmGlobal->AdsLocal(), run);
    }
    // The rules' plain messages are plain boxes; the errors keep their icon.
    Dialogs::message(out.message.icon == MsgIcon::Information ? MsgIcon::None : out.message.icon, out.message.text);
}

void RegisterTransactionImport()
{
    TfmImpData::ImportHook hook;
    // The edits are read when the hook runs, so it takes what the user has typed by then.
    hook.run = [](TfmImpData& window) {
        RunTransactionImport(window.edFile->text(), window.dtmFchaIni->date(), window.dtmFchaFin->date());
    };
    TfmImpData::setImportHook(ImportAction::TransactionsImport, std::move(hook));
}

} // namespace zav
