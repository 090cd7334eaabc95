/*
 * Opens the third party window for a tax id and, unless it already sits in an MDI frame, gives it
 * one in the main area and ties the two lifetimes together.
 */
#include "partners/PartnerThirdParty.h"

#include "frame/windows/MdiChildren.h"
#include "ledger/masters/TfmTerceros.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zav {

void OpenPartnerThirdParty(const QString& taxId)
{
    TfmTerceros* form = TfmTerceros::EditThirdParty(nullptr, taxId);
    if (!form)
        return;
    // The third party opens beside the master, in the main window's area.
    QMdiArea* area = MainMdiArea();
    if (area && !qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // If the frame dies first this pointer turns null and nothing is deleted twice; if the
        // form dies first, its empty frame is removed.
        QPointer<QMdiSubWindow> frame(sub);
        QObject::connect(form, &QObject::destroyed, area, [frame] {
            if (frame)
                frame->deleteLater();
        });
        sub->show();
        area->setActiveSubWindow(sub);
    }
}

} // namespace zav
