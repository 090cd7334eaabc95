#pragma once
// Closing the sales windows a test opened: what a window still holds in
// edit is dropped first, so no half-typed document asks to be saved as the
// window closes, nor is left to the next test.
#include "platform/data/Table.h"
#include "sales/documents/TfmNotaFact.h"
#include "support/MdiWindows.h"

#include <QMdiArea>

namespace zav::test {

inline void CloseSalesWindows(QMdiArea* area)
{
    for (QWidget* w : MdiChildWindows()) {
        if (auto* form = qobject_cast<TfmNotaFact*>(w)) {
            if (form->tblDetalle->isEditing())
                form->tblDetalle->cancel();
            if (form->tblMaestro->isEditing())
                form->tblMaestro->cancel();
        }
    }
    CloseTestWindows(area);
}

} // namespace zav::test
