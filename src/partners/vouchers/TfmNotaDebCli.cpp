/*
 * Supplies only the customer debit note settings; PartyNoteForm does the rest.
 */
#include "partners/vouchers/TfmNotaDebCli.h"

namespace zav {

TfmNotaDebCli::TfmNotaDebCli(QWidget* owner)
    : PartyNoteForm(owner, Party::Customer, {"fmNotaDebCli", "Notas Débito a Clientes", 3, "03", "NOTA DEBITO CLIENTE"})
{
}

} // namespace zav
