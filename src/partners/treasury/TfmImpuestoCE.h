#pragma once
// "Conceptos Adicionales - Comprobante de Egreso": the additional concepts
// of payment vouchers (TBLIMPTO rows of kind "C"). A payment's concept is
// taken on the VAT or on the document's value: the document's total is not
// offered.
#include "partners/treasury/TfmImpuesto.h"

namespace zav {

class TfmImpuestoCE : public TfmImpuesto
{
    Q_OBJECT
public:
    explicit TfmImpuestoCE(QWidget* owner = nullptr);
};

} // namespace zav
