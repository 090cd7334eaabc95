#pragma once
// "Plantillas": the voucher templates (ZAVKONDC, with their lines in
// ZAVKONTR), global to the installation. A template is made from the journal
// voucher on screen: the window is opened on that voucher
// (OpenTemplateFromVoucher), a new template takes the voucher's header
// fields, and saving it stores every voucher line, in the voucher's order,
// as a template line. The template row and its lines are written in one unit
// of work, so a template is never stored half; deleting a template deletes
// its lines in the same unit. Saving an existing template copies nothing
// (a changed code takes its lines along).
//
// Page "Plantilla": code, description, "Actualiza Valor", the copied header
// ("ENCABEZADO") and the template's lines ("DETALLE"); page "Datos": the
// list of templates.
#include "frame/forms/TfmMaestroSimple.h"

class QGroupBox;

namespace zav {

namespace data {
class Query;
}

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
} // namespace ui

class TFmPlantilla : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TFmPlantilla(QWidget* owner = nullptr);

    // Points the window at the voucher new templates are made from and opens
    // its header and lines queries. False, after telling the user, while a
    // template is being edited (it stays as it is).
    bool SetVoucher(const QString& source, const QString& prefix, const QString& number);

    ui::DBEdit* edtPlantilla = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBCheckBox* chkPideValor = nullptr;
    QGroupBox* grpEncabezado = nullptr;
    ui::DBEdit* edtTipo = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    ui::DBEdit* edtConcepto = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    ui::DBEdit* edtTercero = nullptr;
    ui::DBEdit* edtNombreTercero = nullptr;
    QGroupBox* grpDetalle = nullptr;
    ui::DBGrid* dbgDetalle = nullptr;

    data::Table* tblDetalle = nullptr;
    data::DataSource* dtsDetalle = nullptr;
    // The voucher the template is made from (company-year connection).
    data::Query* qryEncabezado = nullptr;
    data::Query* qryDetalle = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;

private:
    void installUnits();

    bool m_hasVoucher = false;
    QString m_voucherKey;
    // The code of the template being edited as it was stored, so a changed
    // code takes the lines along.
    QString m_storedCode;
};

// "Grabar Plantilla" of the journal voucher: opens the templates window as a
// child of the main window's MDI area, captioned "Plantillas ", on the
// voucher of that source, prefix and number. An open templates window is
// brought forward and pointed at the voucher instead. The window works with
// the access level of owner (the voucher window) when owner is a master
// form. nullptr when the window could not be opened (already told).
TFmPlantilla* OpenTemplateFromVoucher(QWidget* owner, const QString& source, const QString& prefix,
                                      const QString& number);

} // namespace zav
