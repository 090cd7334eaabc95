#pragma once
// The third party of a customer or a supplier (TBLKONTC, by its tax id),
// opened for modification in the third parties' window beside the master
// that asked, in the main window's area.
#include <QString>

namespace zav {

// Opens the third parties' window on the tax id; nothing happens when the
// window cannot be created (its message was shown).
void OpenPartnerThirdParty(const QString& taxId);

} // namespace zav
