#pragma once
// Listing of the chart of accounts, "Plan de Cuentas": by name, or by code
// when asked.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptCuenta : public MasterListing
{
    Q_OBJECT
public:
    explicit TrptCuenta(bool byCode);
};

} // namespace zav
