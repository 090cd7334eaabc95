#pragma once
// "Colocar Ordenes de Compra": a purchase order (TBLOCPCB) and its lines
// (TBLOCPIT), on the order-document base. A new order starts with its
// supplier alone; leaving the supplier brings its representative, credit
// line and zone and shows the order's data and lines. The order takes its
// number from source "22" as its header is first written, at the latest
// when its first line starts; each line moves the units on order of its
// item and warehouse from the required month to December (PurchaseOrders).
// Closing the window leaves the balances of the orders saved in it.
#include "frame/forms/TfmNotaOrdc.h"

#include <QDate>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace zav {

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
} // namespace ui

class TfmOrdenCompra : public TfmNotaOrdc
{
    Q_OBJECT
public:
    explicit TfmOrdenCompra(QWidget* owner = nullptr);

    QString TakeNextOrderNumber();
    void ReleaseOrderNumber();
    QString NextOrderLineSequence(const QString& order, const QString& item);
    void FillLinesFromReorder();
    void SetOrderCurrencyFormats();
    void Actdato();
    void TakeNumberOnInsert(QVariantList& values) override;
    void ReleaseNumberOnDelete() override { ReleaseOrderNumber(); }
    void UpdateHeaderTotals() override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    void ToolButton1Click();
    void tbtImprimirClick() override;
    bool FormKeyDown(QKeyEvent* event) override;

    // The orders saved while the window is open.
    const QStringList& savedOrders() const { return m_savedOrders; }

    data::Table* tblProveedor = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Table* tblBodega = nullptr;
    data::Table* tblConsecutivo = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::DataSource* dtsArticulo = nullptr;
    data::DataSource* dtsBodega = nullptr;

    ui::DBEdit* edtNumero = nullptr;
    ui::DBEdit* DBEdit1 = nullptr; // the supplier's code
    QToolButton* spbBuscarProv = nullptr;
    QLabel* lblNombreProv = nullptr;
    QLabel* lblDireccionProv = nullptr;
    QGroupBox* grbDatos = nullptr;
    ui::DBDateEdit* dbdFecha = nullptr;
    ui::DBDateEdit* dbdRequerida = nullptr;
    // The representative, zone and credit line, each over its code list
    // (tblRepresentantes "06", tblZonas "08", tblLineas "09"), shown with
    // its name.
    data::Table* tblRepresentantes = nullptr;
    data::Table* tblZonas = nullptr;
    data::Table* tblLineas = nullptr;
    ui::DBLookupComboBox* cbxRepresentante = nullptr;
    ui::DBLookupComboBox* cbxZona = nullptr;
    ui::DBLookupComboBox* cbxLinea = nullptr;
    ui::DBEdit* edtConfirmacion = nullptr;
    ui::DBDateEdit* dbdConfirmacion = nullptr;
    QComboBox* cmbMoneda = nullptr;
    QLabel* lblVlrMercancia = nullptr;
    QLabel* lblVlrIva = nullptr;
    QLabel* lblTotal = nullptr;
    QToolButton* ToolButton1 = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void dbgDetalleColExit(int column) override;
    QString typedItemCode(const QString& typed) const override;
    void tblDetalleNewRecord(data::Dataset& dataset);

private:
    void buildHeaderPanel();
    data::Table* codeList(const QString& name, const QString& list);
    void supplierLeft();
    void pickSupplier();
    void dbgDetalleEditButtonClick();
    void showLineGroups(bool shown);
    void showTotals();
    void cmbMonedaChange(int index);
    bool foreignOrder() const;
    int orderDecimals() const;

    QStringList m_savedOrders;
    // The line being edited as it was stored: its units come off its item
    // and warehouse before the new ones go on.
    double m_previousUnits = 0;
    QString m_previousItem;
    QString m_previousWarehouse;
    QDate m_previousRequired;
};

} // namespace zav
