#pragma once
// "Notas Débito a Proveedores": supplier debit notes, in the sources of
// class 6; every line of origin "06".
#include "partners/vouchers/PartyNoteForm.h"

namespace zav {

class TfmNotaDebProv : public PartyNoteForm
{
    Q_OBJECT
public:
    explicit TfmNotaDebProv(QWidget* owner = nullptr);
};

} // namespace zav
