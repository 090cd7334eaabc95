#pragma once
// "Inventarios  - Mercancia Recibida en Consignación": the opening balance
// of goods suppliers left with the company on consignment, for the account
// the opening-balances window handed over. Each document is a purchase
// order of a supplier (TBLOCPCB, TBLOCPIT) with a document of a class-27
// source; each line loads its quantity and value (at the line's price)
// into TBLINVRC and the account's TBLINVHI row from the year's first month.
#include "ledger/opening/OpeningConsignmentForm.h"

namespace zav {

class TfmInvRecibidaConsig : public OpeningConsignmentForm
{
    Q_OBJECT
public:
    explicit TfmInvRecibidaConsig(QWidget* owner = nullptr);

protected:
    double StockValueOfNewLine() override;
    double StockValueOfStoredLine() override;
    void FillLineBeforeSave(const OpeningConsignment::LineAmounts& amounts, double stockValue) override;
    double LineOwnValue(const OpeningConsignment::LineAmounts& amounts) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;

private:
    double lineValue() const;
};

} // namespace zav
