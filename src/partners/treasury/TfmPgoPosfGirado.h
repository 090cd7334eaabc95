#pragma once
// "Pago de Posfechados Girados": a post-dated cheque the company drew has
// been cashed. Lines come only from the picker (F4 or the button of any
// column): the cheque, to be cashed or returned, is debited to its bank's
// post-dated cheques account and credited to the bank's ledger account, both
// lines with the cheque's text, and it becomes cashed with the voucher's
// bank. Deleting either line deletes the other and returns the cheque to be
// cashed.
#include "partners/treasury/TfmConsigBanc.h"

namespace zav {

class TfmPgoPosfGirado : public TfmConsigBanc
{
    Q_OBJECT
public:
    explicit TfmPgoPosfGirado(QWidget* owner = nullptr);

    void InsertOffsetLine() override;
    void FillFromInstrument() override;

protected:
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void CDGOCTAChange(data::Field& sender) override;
    void dbgDetalleEditButtonClick() override;
    QString pickerCaption() const override { return QStringLiteral("Posfechados para Descargar de Bancos"); }
};

} // namespace zav
