#pragma once
// "Conceptos Adicionales - Ordenes de Compra": the additional concepts of
// the purchasing documents (TBLIMPTO rows of kind "O"). A purchasing
// concept is always of the whole document, computed on its VAT or on its
// value before VAT.
#include "partners/treasury/TfmImpuesto.h"

namespace zav {

class TfmImpuestoOrdc : public TfmImpuesto
{
    Q_OBJECT
public:
    explicit TfmImpuestoOrdc(QWidget* owner = nullptr);
};

} // namespace zav
