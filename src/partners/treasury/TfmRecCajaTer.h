#pragma once
// "Recibo de Caja Terceros": money received from somebody who is not handled
// as a customer. A third party, named by its NIT in the header, pays an
// amount credited to one or more accounts; the means received are recorded
// with the receipt's "Efectos Recibidos" dialog as on every receipt. It is
// the receipt base for sources of class 9 with:
//  - the third party (required, one of the third parties) instead of a
//    customer, searched with "Seleccione un Tercero" while a new header is
//    entered; the list shows only receipts without a customer;
//  - a counter-account typed before the first line (digits only, a detail
//    account without interface), which every new line takes, with the third
//    party and its name; the line's description is typed, not picked;
//  - no receipt started while no payment mean is defined, since it could
//    never be finished;
//  - the header totals summed again from the stored lines: once the
//    instruments dialog has been opened, the last line written is the money
//    received and is not one of the other debits.
//
// TFmRecCajaPrint is the bare receipt base, never shown: the document-range
// printing of administration holds its header table as the data of a
// pre-printed layout.
#include "partners/treasury/TfmRecCaja.h"
#include "partners/treasury/ThirdPartyVoucher.h"

class QLineEdit;
class QToolButton;

namespace zav {

class TfmRecCajaTer : public TfmRecCaja
{
    Q_OBJECT
public:
    explicit TfmRecCajaTer(QWidget* owner = nullptr);
    ~TfmRecCajaTer() override;

    // The base operations it redefines, in slot order.
    void UpdateHeaderTotals() override;
    // Only receipts without a customer, in the working period.
    void ApplyPeriodFilter() override;
    void SumVoucherValues(double& debits, double& credits, double& otherCredits, double& otherDebits) override;
    void UpdateControlStates() override;

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ---------------------------------------------------------------
    // The third party and the counter-account, with their searches and the
    // check of the counter-account (ThirdPartyVoucher::spbTerceroClick,
    // spbContrapartidaClick, ValidateCounterAccount).
    ThirdPartyVoucher* thirdPartyVoucher = nullptr;
    data::Table* tblContrapartida = nullptr; // TBLKONCB, detail accounts without interface
    ui::DBEdit* DBEdit3 = nullptr;           // BENEDCT
    ui::DBEdit* edtNombreTercero = nullptr;
    QLineEdit* edtContrapartida = nullptr;
    QLineEdit* edbContrapartida = nullptr; // the counter-account's name

protected:
    // The handlers it redefines, lines first.
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void dbgDetalleEditButtonClick() override;

private:
    void buildThirdPartyControls();
};

class TFmRecCajaPrint : public TfmRecCaja
{
    Q_OBJECT
public:
    explicit TFmRecCajaPrint(QWidget* owner = nullptr);
    ~TFmRecCajaPrint() override;
};

} // namespace zav
