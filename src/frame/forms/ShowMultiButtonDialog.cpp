/*
 * Passes the choice of a button through the dialogs service, which calls TfmZavDialog::present
 * once registerFrameDialogs has installed it.
 */
#include "frame/forms/ShowMultiButtonDialog.h"

#include "frame/forms/TfmZavDialog.h"
#include "platform/dialogs/Dialogs.h"

namespace zav {

int ShowMultiButtonDialog(const QString& caption, const QString& message, MsgIcon kind, const QStringList& captions)
{
    return Dialogs::multiButton(caption, message, kind, captions);
}

void registerFrameDialogs()
{
    Dialogs::setMultiButtonPresenter(&TfmZavDialog::present);
}

} // namespace zav
