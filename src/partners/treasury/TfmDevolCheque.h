#pragma once
// "Devolución de Documentos Consignados": the bank returned a deposited
// instrument. The picked instrument (deposited) is credited back to its
// payment means' account and goes to returned; a returned-cheque row of the
// customer (TBLCLIRC) is written and completed in the returned-cheque dialog
// (saved as filled whichever button closes it); the offset line debits the
// customer's receivables account with this voucher's own reference, which
// opens a customer document of this voucher's source, prefix and number, and
// only that document takes the customer's sales representative. A customer
// without receivables account: the account is asked ("Seleccione la cuenta
// contrapartida"); cancelled, the offset line waits in the grid.
//
// Deleting either line of the pair deletes the other, reverses the customer
// document, removes the returned-cheque row and puts the instrument back to
// deposited.
#include "partners/treasury/TfmConsigBanc.h"

namespace zav {

class TfmDevolCheque : public TfmConsigBanc
{
    Q_OBJECT
public:
    explicit TfmDevolCheque(QWidget* owner = nullptr);

    void InsertOffsetLine() override;
    void PostDetailLine() override;
    // Writes the TBLCLIRC row of the instrument just returned.
    void AddReturnedDocument();

    QString FReturnedNumber;

protected:
    void AfterInstrumentSaved() override;
    void AfterInstrumentReleased(const BankVouchers::Instrument& instrument) override;

private:
    BankVouchers::Instrument m_returned;
    QString m_salesRep;
};

} // namespace zav
