#pragma once
// "Salidas de Mercancía en Consignación": issues goods from a warehouse to a
// customer on consignment. Each issued item moves its units and cost from
// the warehouse's own stock into its consigned stock and becomes a line of
// the customer order the document opens when it is first saved (numbered in
// the yearly counter of source "21" with the session's series digit). The
// item line, its offset, its order line and every posting are one unit of
// work; either row of a pair deletes both with the order line, refused once
// the order line has been returned or invoiced in part.
//
// Pages under the header: the lines ("Detalle"), the order's shipping data
// ("Envío", the carrier's rates following the city) and its notes
// ("Observaciones"); they cannot be switched while the header is inserted.
// Sources of class 24; rows of origin "24".
#include "inventory/documents/TfmNotaInv.h"
#include "inventory/rules/Consignment.h"

#include <memory>

class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace zav::ui {
class DBMemo;
}

namespace zav {

class ConsignmentParty;

class TfmSalidaConsignacion : public TfmNotaInv
{
    Q_OBJECT
public:
    explicit TfmSalidaConsignacion(QWidget* owner = nullptr);
    ~TfmSalidaConsignacion() override;

    void UpdateHeaderTotals() override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool ValidateDetailLine() override;
    void TakeNumberOnInsert(QVariantList& values) override;
    bool FormKeyDown(QKeyEvent* event) override;

    void spbClienteClick();
    void PrintConsignmentIssue();
    // The carrier's rates for the order's city into the rate list.
    void RefillRates();

    data::Table* tblClientes = nullptr;
    data::DataSource* dtsClientes = nullptr;
    data::Table* tblPedCab = nullptr;
    data::DataSource* dtsPedCab = nullptr;
    data::Table* tblConsecPedido = nullptr;
    ui::DBEdit* edtCliente = nullptr;
    QToolButton* spbCliente = nullptr;
    QLabel* lblNombreCliente = nullptr;
    ui::DBEdit* edtPedido = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    ui::DBEdit* edtCiudad = nullptr;
    ui::DBEdit* edtTransportador = nullptr;
    QComboBox* cbxTarifa = nullptr;
    ui::DBMemo* dbmNotas = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleBODDMVIChange(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void dtsDetalleDataChange() override;
    void tbtImprimirClick() override;
    // The counterpart is the issue's inventory row.
    bool writesChosenOffset() const override { return false; }

private:
    Consignment::IssueLine typedLine() const;
    void propose();
    void showColumns();
    void followOrder();
    void lockPages();

    std::unique_ptr<Consignment::ConsignmentIssue> m_issue;
    std::unique_ptr<ConsignmentParty> m_customer;
    Consignment::ConsignmentIssue::PostedIssue m_posted;
    QString m_rateCity;
};

} // namespace zav
