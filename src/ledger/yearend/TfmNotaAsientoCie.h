#pragma once
// "Nota Contable por Asientos de Cierre": the closing vouchers (source "55")
// once the year is closed, listed whatever the session month, printed under
// the title "ASIENTOS DE CIERRE", and reverted as a whole by deleting the
// header: the lines and the header go (stamped with the user), the closing
// columns of every history are reset and the year opens again, in one unit
// of work (YearClosing::RevertYearClosing). Reverting needs the command's
// delete right. A single closing line is never deleted on its own: the
// closing only makes sense whole.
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
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;

private:
    void showClosingVouchers();
};

} // namespace zav
