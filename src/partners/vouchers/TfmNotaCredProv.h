#pragma once
// "Notas Crédito a Proveedores": supplier credit notes, in the sources of
// class 7; every line of origin "07".
#include "partners/vouchers/PartyNoteForm.h"

namespace zav {

class TfmNotaCredProv : public PartyNoteForm
{
    Q_OBJECT
public:
    explicit TfmNotaCredProv(QWidget* owner = nullptr);
};

} // namespace zav
