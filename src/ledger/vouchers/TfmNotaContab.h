#pragma once
// "Notas Contables (Débito / Crédito)": the general journal vouchers, free
// debit and credit lines on any detail account, in the sources of class 2.
// The accounting voucher form with a header third party and header account,
// voucher templates ("Llamar Plantilla" / "Grabar Plantilla"), the choice of
// print layout, and the closing period 13, in which only closing vouchers
// (source "CC", prefix "13", dated 31 December) are entered, on accounts
// without interface.
//
// Every posting and numbering rule is the voucher form's; a template's lines
// go through the normal line save one by one, so a line the checks refuse
// stops the call with its message and the lines saved before it stay.
#include "frame/forms/TfmNota.h"

class QKeyEvent;
class QToolButton;

namespace zav {

class TfrmPreview;

class TfmNotaContab : public TfmNota
{
    Q_OBJECT
public:
    explicit TfmNotaContab(QWidget* owner = nullptr);

    // "Llamar Plantilla": only while a new header is inserted. Picks a
    // template, copies its header, then enters its lines in order, asking
    // each amount when the template asks for them.
    void tbtLlamarPlantillaClick();
    // "Grabar Plantilla": the templates window on the voucher shown.
    void tbtGrabarPlantillaClick();
    // The header third party and account lookups, and a new third party.
    void sbtTerceroClick();
    void sbtCuentaClick();
    void sbtNuevoTerceroClick();

    // A line save has started and neither posted nor failed yet: the Down
    // arrow of the line grid is held back meanwhile.
    bool lineSaveInProgress() const { return FSavingLine; }

    // Root keys, F4 in the header third party and account, a typed key in a
    // read-only column of the line grid moves on, and the Down arrow held
    // back while a line is being saved.
    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components -----------------------------------------------------------------
    ui::DBEdit* edtTercero = nullptr; // BENEDCT
    QToolButton* sbtTercero = nullptr;
    ui::DBEdit* edtNombreTercero = nullptr; // BENODCT
    QToolButton* sbtNuevoTercero = nullptr;
    ui::DBEdit* edtCuenta = nullptr; // CUENDCT
    QToolButton* sbtCuenta = nullptr;
    ui::DBEdit* edtNombreCuenta = nullptr; // the Cuenta lookup
    QToolButton* tbtLlamarPlantilla = nullptr;
    QToolButton* tbtGrabarPlantilla = nullptr;
    // Template headers (global), for the template lookup.
    data::Table* tblPlantilla = nullptr;
    data::DataSource* dtsPlantilla = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void CDGOCTAChange(data::Field& sender) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;

    static bool closingPeriod();

    bool FSavingLine = false;

private:
    void buildJournalControls();
    void BENEDCTChange(data::Field& sender);
    // The amount of a template line asked with the box "Valor"; false when
    // the user cancelled.
    bool askTemplateAmount(const QString& description, double& amount);
};

} // namespace zav
