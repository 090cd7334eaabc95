#pragma once
// "Tablas Básicas Ventas": the six code lists customers and sales documents
// refer to (customer identification types, sales zones, titles, reasons of
// returned cheques, price lists, customer types), one list shown at a time.
// Zone codes are digits.
#include "partners/CodeListForm.h"

namespace zav {

class TfmTBasVtas : public CodeListForm
{
    Q_OBJECT
public:
    explicit TfmTBasVtas(QWidget* owner = nullptr);

    static const QString kDigitsOnlyMessage;

    bool FormKeyDown(QKeyEvent* event) override;
};

} // namespace zav
