/*
 * Configures the shared bank voucher form for bank notes, with instrument movement and line
 * pairing switched off.
 */
#include "partners/treasury/TfmNotaBancaria.h"

namespace zav {

TfmNotaBancaria::TfmNotaBancaria(QWidget* owner)
    : BankVoucherForm(owner,
                      {"fmNotaBancaria", "Notas Débito / Crédito Bancarias", 20, "20", "Banco", true, "NOTA BANCARIA"})
{
    FMovesInstruments = false;
    FPairsLines = false;
}

} // namespace zav
