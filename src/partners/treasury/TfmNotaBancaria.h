#pragma once
// "Notas Débito / Crédito Bancarias": the bank's own debit and credit notes
// (charges, interest, transfers) as an accounting voucher with the bank in
// its header. A new line starts on the bank's account; the user adds the
// counterpart lines. Entry, checks, posting, numbering and deletion are the
// voucher form's; the print is "NOTA BANCARIA".
#include "partners/treasury/BankVoucherForm.h"

namespace zav {

class TfmNotaBancaria : public BankVoucherForm
{
    Q_OBJECT
public:
    explicit TfmNotaBancaria(QWidget* owner = nullptr);
};

} // namespace zav
