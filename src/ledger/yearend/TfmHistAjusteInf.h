#pragma once
// "Notas Contables (Ajustes por Inflación)": every voucher of source "AI"
// that the inflation adjustments of accounts and of inventory left in the
// adjusted year's folder (gAdjustmentFolder), whatever its month, to browse,
// print and delete. Vouchers are never added or modified here.
//
// Deleting a voucher undoes what its run posted, in the folder that holds
// it and in the months the run used (its control record's period for the
// account histories, the recorded month of each stock posting), and removes
// its control record so the period can be adjusted again: the rules'
// DeleteAdjustmentVoucher, in its own units of work. A voucher whose run
// type cannot be read is not deleted. Deleting one line undoes that line
// alone, the same way.
#include "frame/forms/TfmNota.h"
#include "platform/data/Connection.h"

namespace zav {

class TfmHistAjusteInf : public TfmNota
{
    Q_OBJECT
public:
    explicit TfmHistAjusteInf(QWidget* owner = nullptr);
    ~TfmHistAjusteInf() override;

    // SUDBDCT / SUCRDCT := the sums of the voucher's lines, under the
    // header's lock.
    void UpdateHeaderTotals() override;
    // The current line out of the account history of its run's month and
    // out of the stock histories it posted.
    void UnpostDetailLine() override;
    // Not reachable (adding is off); the base's line post of an adjustment
    // line: the account history of the run's month.
    void PostDetailLine() override;

    // TIPO of the current voucher's control record: "M", "A", "I", empty
    // without one, "N" when it cannot be read.
    QString ReadAdjustmentRunType() const;

    // The year of the folder shown (its "MVTO" + year name), the session's
    // when the folder is named otherwise.
    QString FolderYear() const;

    // Every voucher table of the base works in the adjusted year's folder.
    data::Connection ConeccionAjuste;

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void dtsMaestroDataChange() override;
    void dtsFuenteDataChange() override;
    void tbtImprimirClick() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;

private:
    QString ledgerMonth() const;
    void showAdjustmentVouchers();
    void switchOffAdding();
};

} // namespace zav
