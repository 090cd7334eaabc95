#pragma once
// "Consignaciones Bancarias" of the treasury menu: each pending received
// instrument picked ("Pendientes por Consignar", in the description column of
// a line on an account without interface) is credited to its payment means'
// account with the deposit's own instrument text and becomes deposited with
// the voucher's bank. No offset line is written: a new line starts on the
// bank's account, and the user enters the bank's debit. Deleting an
// instrument line gives the instrument back; the bank's line changes none.
#include "partners/treasury/TfmConsigBanc.h"

namespace zav {

class TfmConsigBanc1 : public TfmConsigBanc
{
    Q_OBJECT
public:
    explicit TfmConsigBanc1(QWidget* owner = nullptr);

    void FillFromInstrument() override;
    void InsertOffsetLine() override {}

protected:
    void dbgDetalleEditButtonClick() override;
};

} // namespace zav
