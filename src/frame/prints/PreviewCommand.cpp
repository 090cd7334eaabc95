#include "frame/prints/PreviewCommand.h"

#include "frame/core/SilentAbort.h"
#include "frame/forms/RuleMessages.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"

#include <exception>

namespace zav {

void KeepWithPreview(QObject* form, TfrmPreview* preview)
{
    form->setParent(preview);
}

void KeepWithPreview(QWidget* form, TfrmPreview* preview)
{
    form->setParent(preview);
}

TfrmPreview* RunPreviewCommand(const QString& title, const QString& failure,
                               const std::function<TfrmPreview*()>& command)
{
    // A report without a title (the folio pages) is never looked for: any
    // other untitled preview would stand in for it.
    if (!title.isEmpty() && ActivatePreviewIfOpen(title))
        return nullptr;
    try {
        return command();
    } catch (const SilentAbort& e) {
        TellAbort(e);
    } catch (const std::exception& e) {
        Dialogs::error(failure + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
    return nullptr;
}

} // namespace zav
