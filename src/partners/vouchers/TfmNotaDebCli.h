#pragma once
// "Notas Débito a Clientes": vouchers that raise what a customer owes, in
// the sources of class 3; every line of origin "03".
#include "partners/vouchers/PartyNoteForm.h"

namespace zav {

class TfmNotaDebCli : public PartyNoteForm
{
    Q_OBJECT
public:
    explicit TfmNotaDebCli(QWidget* owner = nullptr);
};

} // namespace zav
