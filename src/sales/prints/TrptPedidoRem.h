#pragma once
// A customer order arranged as a remission ("PEDIDO FORMATO REMISION"): the
// stationery layout's values with the customer's third address line, the
// order's weight, the print date and time, and per line the item's
// reference and the packages its quantity fills. A user of group "CON"
// gets it without the customer's name, address and phone.
#include "sales/prints/TrptPedidoMnv.h"

namespace zav {

class TrptPedidoRem : public TrptPedidoMnv
{
    Q_OBJECT
public:
    explicit TrptPedidoRem(data::Connection* companyYear, QWidget* owner = nullptr);

    static QString Title() { return QStringLiteral("PEDIDO FORMATO REMISION"); }
    static TfrmPreview* Print(const QString& number);

protected:
    void LoadMore(const OrderPrint::Order& order) override;

private:
    static Arrangement Remission();
};

} // namespace zav
