#pragma once
// The invoice on "Zeravid" stationery model 25-04 (letter): the values of
// model 25-03, each where this form has its box.
#include "sales/prints/TrptFacMva.h"

namespace zav {

class TrptFacMva2504 : public TrptFacMva
{
    Q_OBJECT
public:
    explicit TrptFacMva2504(data::Connection* companyYear, QWidget* owner = nullptr);
};

} // namespace zav
