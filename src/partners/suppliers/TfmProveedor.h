#pragma once
// "Actualización de Proveedores": the supplier master (TBLPRVCB) that
// purchasing and payables read, with the supplier's contacts (TBLPRVCN) on a
// page of their own, each typed in its dialog (TfmNewCnt). Saving a supplier
// mirrors it into its third party (TBLKONTC, by the tax id), because journal
// lines name the supplier by that number; a tool button recounts the year's
// purchase lines of every supplier from the journal.
#include "frame/forms/TfmMaestroSimple.h"

class QPushButton;
class QToolButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class DBNumEdit;
} // namespace ui

class TfmProveedor : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmProveedor(QWidget* owner = nullptr);
    ~TfmProveedor() override;

    // Stores on every supplier the number of its journal lines of the year
    // and the value of its purchases less its returns.
    void RecountYearPurchases();
    // "Terceros": the supplier's third party, in the third parties' window.
    void btnTercerosClick();

    // A contact dialog is open.
    bool contactDialogOpen() const { return FDialogOpen; }

    // --- Components -------------------------------------------------------------
    QWidget* pnlEncabezado = nullptr;
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBCheckBox* chkSuspendida = nullptr;
    QPushButton* btnTerceros = nullptr;

    QWidget* tbsCredito = nullptr;
    QWidget* tbsContactos = nullptr;

    ui::DBEdit* edtDir1 = nullptr;
    ui::DBEdit* edtDir2 = nullptr;
    ui::DBEdit* edtDir3 = nullptr;
    ui::DBEdit* edtEmail = nullptr;
    ui::DBEdit* edtPbx = nullptr;
    ui::DBEdit* edtExtension = nullptr;
    ui::DBEdit* edtDirecto = nullptr;
    ui::DBEdit* edtFax = nullptr;
    ui::DBLookupComboBox* cbxTipoId = nullptr;
    ui::DBEdit* edtNumeroId = nullptr;
    ui::DBLookupComboBox* cbxTipoProveedor = nullptr;
    ui::DBLookupComboBox* cbxZona = nullptr;
    ui::DBLookupComboBox* cbxRepresentante = nullptr;
    ui::DBLookupComboBox* cbxCuenta = nullptr;
    ui::DBCheckBox* chkPagaTercero = nullptr;
    ui::DBCheckBox* chkRteFte = nullptr;
    ui::DBCheckBox* chkRteIca = nullptr;
    ui::DBCheckBox* chkRteIva = nullptr;

    ui::DBNumEdit* edtMonto = nullptr;
    ui::DBNumEdit* edtPlazo = nullptr;
    ui::DBNumEdit* edtDescuento = nullptr;
    ui::DBLookupComboBox* cbxTerminos = nullptr;
    ui::DBEdit* edtNumeroCuenta = nullptr;

    ui::DBNavigator* nvgContactos = nullptr;
    ui::DBGrid* dbgContactos = nullptr;

    QToolButton* tbtRecontar = nullptr;

    data::Table* tblContactos = nullptr;
    data::Table* tblTerceros = nullptr;
    data::Table* tblTipoId = nullptr;
    data::Table* tblTitulos = nullptr;
    data::Table* tblRepresentantes = nullptr;
    data::Table* tblTipoProveedor = nullptr;
    data::Table* tblZonas = nullptr;
    data::Table* tblTerminos = nullptr;
    data::Table* tblCuentas = nullptr;
    data::DataSource* dtsContactos = nullptr;
    data::DataSource* dtsTitulos = nullptr;

protected:
    void FormCreate() override;
    void UpdateControlStates() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void buildHeader();
    void buildBasicPage();
    void buildCreditPage();
    void buildContactsPage();
    void hookContactRules();
    void hookFieldChecks();

    data::Table* listTable(const QString& name, const QString& listCode);
    void openContactDialog(bool newContact);
    void setStatusHint(const QString& text);

    bool FDialogOpen = false;
};

} // namespace zav
