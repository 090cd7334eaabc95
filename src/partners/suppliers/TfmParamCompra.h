#pragma once
// "Tablas Básicas Compras": the five purchasing code lists of TBLPARMX
// (titles, purchasing representatives, supplier types, purchasing zones,
// supplier credit types), one list shown at a time.
#include "partners/CodeListForm.h"

namespace zav {

class TfmParamCompra : public CodeListForm
{
    Q_OBJECT
public:
    explicit TfmParamCompra(QWidget* owner = nullptr);
};

} // namespace zav
