#pragma once
// "Inventarios  - Mercancia Dada en Consignación": the opening balance of
// the company's goods held by customers on consignment, for the account
// the opening-balances window handed over. Each document is a customer
// order (TBLPDCCB, TBLPDCIT) with a document of a class-24 source; each line
// is priced from the customer's price list and loads its quantity and cost
// (the item's unit cost in its own stock) into TBLINVMC and the account's
// TBLINVHI row from the year's first month.
//
// An item without a unit cost offers the cost panel, where the user types
// it into the item's own-stock row. Showing a line writes nothing: that row
// is made or changed only by the panel or by the line's save.
#include "ledger/opening/OpeningConsignmentForm.h"

class QLineEdit;
class QPushButton;

namespace zav {

class TfmInvDadaConsig : public OpeningConsignmentForm
{
    Q_OBJECT
public:
    explicit TfmInvDadaConsig(QWidget* owner = nullptr);

    QWidget* Panelbase = nullptr;
    QLabel* Lblbase = nullptr;
    QLineEdit* DBVlrBase = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    double StockValueOfNewLine() override;
    double StockValueOfStoredLine() override;
    void FillLineBeforeSave(const OpeningConsignment::LineAmounts& amounts, double stockValue) override;
    double LineOwnValue(const OpeningConsignment::LineAmounts& amounts) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void PostDetailLine() override;
    void ItemPicked() override;
    void WarehousePickerClosed() override;

private:
    void calcCost(data::Dataset& dataset);
    void offerCostPanel();
    void costTyped();
    void priceFromList(const QString& warehouse);

    double m_unitCost = 0.0;
};

} // namespace zav
