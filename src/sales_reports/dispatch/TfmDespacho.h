#pragma once
// "Datos Despacho de Mercancía Facturada": a customer's invoices put on a
// dispatch order for one carrier. The order takes its number as its header
// is first saved; the customer's invoices still to dispatch are listed
// beside the order's lines, and an invoice goes on the order (dragged onto
// the lines, or Enter on it) or off it (a line deleted) each in one unit of
// work of the dispatch rules, which also price its freight and insurance
// and write the order's totals. The carrier is chosen among those with a
// tariff for the destination and must have an open transport guide.
#include "frame/forms/LineDocumentForm.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
class DBRadioGroup;
} // namespace ui

class TfmDespacho : public LineDocumentForm
{
    Q_OBJECT
public:
    explicit TfmDespacho(QWidget* owner = nullptr);
    ~TfmDespacho() override;

    ui::DBEdit* edtDespacho = nullptr;
    ui::DBEdit* dedCust = nullptr;
    QToolButton* sbSrchCus = nullptr;
    ui::DBEdit* edtGuia = nullptr;
    ui::DBEdit* edtCiudad = nullptr;
    QToolButton* sbSrchCiudad = nullptr;
    QLabel* lblCiudad = nullptr;
    QLabel* lblDepto = nullptr;
    QComboBox* dblcbCarrier = nullptr;
    QLabel* lblVlrKilo = nullptr;
    QLabel* lblCantMin = nullptr;
    QLabel* lblCantMax = nullptr;
    QLabel* lblDias = nullptr;
    QLabel* lblTotalFacturado = nullptr;
    ui::DBEdit* edtAforo = nullptr;
    ui::DBEdit* edtVlrOtros = nullptr;
    QLabel* lblVlrOtros = nullptr;
    QWidget* tbsDetalle = nullptr;
    QTableWidget* ListaFacturas = nullptr;
    ui::DBGrid* dbgEmpaques = nullptr;
    QToolButton* tbtBuscarFactura = nullptr;
    QToolButton* tbtSeleccion = nullptr;
    data::Table* tblClientes = nullptr;
    data::Table* tblCiudades = nullptr;
    data::Table* tblDeptos = nullptr;
    data::Table* tblConsecutivo = nullptr;
    data::Table* tblEmpaques = nullptr;

    // Puts the invoice of row (of the customer's list) on the order.
    void AddListedInvoice(int row);
    // The customer's invoices still to dispatch, listed again.
    void FillInvoiceList();
    void sbSrchCusClick();
    void sbSrchCiudadClick();
    // The carrier chosen in the drop-down (its code), checked for an open
    // guide.
    void CarrierChosen(const QString& code);
    // The pending-dispatch dialog for the order's customer.
    void tbtSeleccionClick();

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void UnpostDetailLine() override;
    void UpdateHeaderTotals() override;
    bool DeleteAllDetailLines() override;
    void TakeNumberOnInsert(QVariantList& values) override;
    void tbtImprimirClick() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dedCustExit();
    void showCarrierTerms();
    void fillCarriers();
    void showAfterLinesChanged(bool overMaxWeight);

    bool FNewOrder = false;
    bool m_overMaxWeight = false;
    QString m_carrierDestination;
};

} // namespace zav
