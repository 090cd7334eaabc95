#pragma once
// "Comprobante de Pago a Terceros": a payment to somebody who is not handled
// as a supplier (an expense, a fee, an advance), named by NIT in the header.
// It is the supplier payment voucher with these changes:
//  - the third party (required, one of the third parties) instead of a
//    supplier, searched with "Seleccione un Tercero" while a new header is
//    entered; the list shows only vouchers without a supplier;
//  - a counter-account typed before the first line, which every new line
//    takes with the third party and its name;
//  - a supplier's document picked on a line names what it pays without
//    bounding its value (a customer's document still bounds it);
//  - the concepts are computed on the VAT share alone;
//  - the totals are summed again from the stored lines, the cheque told
//    apart as the last line written once the cheque dialog has been opened;
//  - no supplier remembers the payment.
#include "partners/treasury/TfmRecPagoProv.h"
#include "partners/treasury/ThirdPartyVoucher.h"

namespace zav {

class TfmRecPagoTer : public TfmRecPagoProv
{
    Q_OBJECT
public:
    explicit TfmRecPagoTer(QWidget* owner = nullptr);
    ~TfmRecPagoTer() override;

    // Only vouchers without a supplier, in the working period.
    void ApplyPeriodFilter() override;
    void SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits) override;
    void UpdateControlStates() override;

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ---------------------------------------------------------------
    // The third party and the counter-account (their searches and check:
    // ThirdPartyVoucher::spbTerceroClick, spbContrapartidaClick,
    // ValidateCounterAccount), both parts of it shown to the tests by name.
    ThirdPartyVoucher* thirdPartyVoucher = nullptr;
    ThirdPartyEntry* thirdParty = nullptr;
    CounterAccountEntry* counterAccount = nullptr;
    ui::DBEdit* edtNombreTercero = nullptr;
    data::Table* tblContrapartida = nullptr; // TBLKONCB, any detail account but an inventory one

protected:
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    QString PrintTitle() const override;
};

} // namespace zav
