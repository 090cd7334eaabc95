#pragma once
// "Notas Crédito a Clientes": vouchers that lower what a customer owes, in
// the sources of class 4; every line of origin "04".
#include "partners/vouchers/PartyNoteForm.h"

namespace zav {

class TfmNotaCredCli : public PartyNoteForm
{
    Q_OBJECT
public:
    explicit TfmNotaCredCli(QWidget* owner = nullptr);
};

} // namespace zav
