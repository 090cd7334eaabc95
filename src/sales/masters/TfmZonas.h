#pragma once
// "Zonas": the sales zones, list "03" of the shared code lists, which
// customers, orders and invoices carry and sales statistics group by. A zone
// may be exempt from VAT: the invoices of that zone then bear none.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
} // namespace ui

class TfmZonas : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmZonas(QWidget* owner = nullptr);

    // The listing's title and the preview it brings forward.
    static QString ListingTitle() { return QStringLiteral("ZONAS"); }

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBCheckBox* chkExcIva = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
};

} // namespace zav
