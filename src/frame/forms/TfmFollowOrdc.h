#pragma once
// "Seguimiento Ordenes de Compra": on the existing purchase orders of one
// supplier, the buyer records the supplier's confirmation (header) and the
// shipping data of each line (confirmed date, guide, dispatch date, carrier,
// arrival at port). The window never creates or deletes an order or a line:
// every insert and delete, of header or line, is abandoned silently.
//
// The supplier is chosen by typing its code (Enter locates it), with the
// lookup (F4 or "Buscar Proveedor") or with the suppliers' navigator; the
// orders shown are that supplier's, filtered with the code as a bound value.
// The carrier of a stored line is picked with the "VIA" column's button,
// which locks the line (waiting while another user holds it) and puts the
// chosen carrier's code in it; the user then saves or cancels the line.
#include "frame/forms/TfmNotaOrdc.h"

class QGroupBox;
class QPushButton;

namespace zav::ui {
class DBDateEdit;
class DBEdit;
} // namespace zav::ui

namespace zav {

class TfmFollowOrdc : public TfmNotaOrdc
{
    Q_OBJECT
public:
    explicit TfmFollowOrdc(QWidget* owner = nullptr);

    void UpdateControlStates() override;

    // The order's currency as words: the session's primary or secondary
    // currency name, "Sin Definir" for any other code.
    QString tblMaestroMONEOCPGetText() const;

    // --- Handlers of the supplier choice and the carrier button --------------
    // Enter in edtProveedor: locates the typed code ("Proveedor no Existe"
    // when there is none). True when the supplier was found.
    bool edtProveedorLocate();
    // F4 in edtProveedor or the "Buscar Proveedor" button.
    void spbBuscarProvClick();
    // The "VIA" column's button: on a stored line, the carrier lookup.
    void dbgDetalleEditButtonClick();

    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ----------------------------------------------------------
    data::Table* tblProveedor = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Table* tblTransportador = nullptr;
    data::DataSource* dtsTransportador = nullptr;

    QGroupBox* grpProveedor = nullptr;
    QLineEdit* edtProveedor = nullptr;
    QPushButton* spbBuscarProv = nullptr;
    ui::DBEdit* edtNombreProv = nullptr;
    ui::DBEdit* edtDireccionProv = nullptr;
    ui::DBNavigator* DBNavigator3 = nullptr;

    QGroupBox* grpOrden = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    ui::DBDateEdit* dtpFecha = nullptr;
    QLineEdit* edtMoneda = nullptr;
    ui::DBDateEdit* dtpRequerida = nullptr;
    ui::DBEdit* edtConfirmacion = nullptr;
    ui::DBDateEdit* dtpFechaConfir = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildHeader();
    void buildLineColumns();
    // The orders shown follow the current supplier.
    void supplierChanged();
    bool edtProveedorKeyDown(QKeyEvent* event);
    // Editing needs the modify right, told once when it is missing.
    void checkModifyRight();

    QString m_shownSupplier;
    bool m_supplierShown = false;
};

} // namespace zav
