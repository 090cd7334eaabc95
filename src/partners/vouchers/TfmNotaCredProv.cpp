/*
 * Supplies only the supplier credit note settings; PartyNoteForm provides all the behaviour.
 */
#include "partners/vouchers/TfmNotaCredProv.h"

namespace zav {

TfmNotaCredProv::TfmNotaCredProv(QWidget* owner)
    : PartyNoteForm(owner, Party::Supplier,
                    {"fmNotaCredProv", "Notas Crédito a Proveedores", 7, "07", "NOTA CREDITO PROVEEDOR"})
{
}

} // namespace zav
