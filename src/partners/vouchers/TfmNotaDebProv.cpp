/*
 * Supplies only the supplier debit note settings; PartyNoteForm provides all the behaviour.
 */
#include "partners/vouchers/TfmNotaDebProv.h"

namespace zav {

TfmNotaDebProv::TfmNotaDebProv(QWidget* owner)
    : PartyNoteForm(owner, Party::Supplier,
                    {"fmNotaDebProv", "Notas Débito a Proveedores", 6, "06", "NOTA DEBITO PROVEEDOR"})
{
}

} // namespace zav
