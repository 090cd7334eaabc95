/*
 * Supplies only the customer credit note settings; PartyNoteForm provides all the behaviour.
 */
#include "partners/vouchers/TfmNotaCredCli.h"

namespace zav {

TfmNotaCredCli::TfmNotaCredCli(QWidget* owner)
    : PartyNoteForm(owner, Party::Customer,
                    {"fmNotaCredCli", "Notas Crédito a Clientes", 4, "04", "NOTA CREDITO CLIENTE"})
{
}

} // namespace zav
