#pragma once
// "Comprobante Traslado Bodegas": the stock document voucher of a transfer,
// its line columns the account, the item, the description, the receiving
// ("BE") and giving ("BS") warehouses, the signed quantity, debit and
// credit. Its text twin carries the same columns, the account with the
// item as the base twin prints it.
#include "inventory/documents/TrptNotaInv.h"

namespace zav {

inline const QString kTransferVoucherCaption = QStringLiteral("Comprobante Traslado Bodegas");

class TrptCbteTraslBdgas : public TrptNotaInv
{
    Q_OBJECT
public:
    explicit TrptCbteTraslBdgas(data::Connection* companyYear, QObject* owner = nullptr);
};

} // namespace zav
