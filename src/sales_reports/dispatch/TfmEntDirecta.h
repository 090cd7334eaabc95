#pragma once
// "Datos Entrega Directa de Mercancía": the hand-over of the period's
// invoices whose goods the customer collects (DELIVERY "0"): whether it took
// place, when, at what time and to whom, with a half-letter delivery note.
// It edits existing invoices only: nothing is added or deleted here.
#include "frame/forms/TfmMaestroSimple.h"

class QCheckBox;

namespace zav {

namespace ui {
class DBEdit;
class DBDateEdit;
} // namespace ui

class TfmEntDirecta : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmEntDirecta(QWidget* owner = nullptr);

    void ApplyDeliveryFilter();
    void UpdateControlStates() override;
    // "Entrega Efectuada" ticked or cleared while the invoice is edited.
    void dbcbEntrClick(bool ticked);
    void tbtImprimirClick() override;

    QCheckBox* dbcbEntr = nullptr;
    ui::DBDateEdit* dbdFechaEntrega = nullptr;
    ui::DBEdit* edtHora = nullptr;
    ui::DBEdit* edtEntregadoA = nullptr;
    data::Table* tblClientes = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
};

} // namespace zav
