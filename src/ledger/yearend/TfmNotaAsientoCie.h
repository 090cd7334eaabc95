#pragma once
// "Nota Contable por Asientos de Cierre": the closing vouchers (source "55")
// once the year is closed, listed whatever the session month, printed under
// the title "ASIENTOS DE CIERRE", and reverted as a whole by deleting the
// header: the lines and the header go (stamped with the user), the closing
// columns of every history are reset and the year opens again, in one unit
// of work (YearClosing::RevertYearClosing). Reverting needs the command's
// delete right. A single closing line is never deleted on its own: the
// closing only makes sense whole.
//
// The closing vouchers are written by the closing run alone, from the
// year's balances: this window takes no new voucher, no new line and no
// change to a voucher. A line typed here would post into the months (its
// source is not the closing period's) while the histories' closing columns
// and the year's flag follow the closing run, and the reversal would then
// reset closing columns it never set.
#include "frame/forms/TfmNota.h"

namespace zav {

class TfmNotaAsientoCie : public TfmNota
{
    Q_OBJECT
public:
    explicit TfmNotaAsientoCie(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void dtsFuenteDataChange() override;
    void tbtImprimirClick() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;

private:
    void showClosingVouchers();
    // Tells why the closing vouchers are not written here, and stops the
    // change.
    [[noreturn]] void refuseWriting();
};

} // namespace zav
