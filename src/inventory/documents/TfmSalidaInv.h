#pragma once
// "Salidas de Inventario": takes units of an item out of one warehouse at
// their average cost, against the offset account; the value is computed,
// never typed, and the exit leaves the average cost and the price lists as
// they were. Sources of class 15; lines of origin "15".
//
// "Devoluciones de Inventario": brings units of an item back into one
// warehouse at a proposed, editable value; the base posting (entry, average
// cost, price lists). Sources of class 13; lines of origin "13".
#include "inventory/documents/ProposedValue.h"
#include "inventory/documents/TfmNotaInv.h"

namespace zav {

// The entry conveniences both share: the item by code or scan code, the
// quantity above zero, the required marks after each line and the focus.
class StockLineWindow : public TfmNotaInv
{
    Q_OBJECT
public:
    explicit StockLineWindow(QWidget* owner = nullptr) : TfmNotaInv(owner) {}

protected:
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void dbgDetalleColExit(int column) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    // The warehouse and quantity fields of this kind of line.
    virtual QString warehouseField() const = 0;
    // The column after which the line's offset account is typed: the
    // warehouse's unless the kind says otherwise.
    virtual QString offsetAfterField() const { return warehouseField(); }
    virtual QString quantityField() const = 0;
    virtual QString quantityMessage() const = 0;
    // The account and value proposed when the item, the warehouse or the
    // quantity changes.
    virtual void proposeAccountAndValue(bool warehouseChanged) = 0;
    void quantityValidate(data::Field& sender);
};

class TfmSalidaInv : public StockLineWindow
{
    Q_OBJECT
public:
    explicit TfmSalidaInv(QWidget* owner = nullptr);

    // The units of the line times the unit cost, to the company's decimals.
    double ExitLineValue(double unitCost) const;
    bool ValidateDetailLine() override;
    void PostInventoryLineStock(bool insertIfMissing, PostingSign sign) override;

protected:
    void FormCreate() override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBODDMVIChange(data::Field& sender) override;
    void tblDetalleCANSMVIChange(data::Field& sender) override;
    void tblDetalleCalcFields(data::Dataset& dataset) override;
    void tblContrapartidaCalcFields(data::Dataset& dataset) override;
    void tblExistenciasCalcFields(data::Dataset& dataset) override;
    void restoreRequiredMarks() override;
    StockLineRules lineRules() const override;
    QString warehouseField() const override { return QStringLiteral("BODDMVI"); }
    // An exit takes its offset account right after its item.
    QString offsetAfterField() const override { return QStringLiteral("CDGOINT"); }
    QString quantityField() const override { return QStringLiteral("CANSMVI"); }
    QString quantityMessage() const override { return QStringLiteral("La cantidad debe ser mayor a cero"); }
    void proposeAccountAndValue(bool warehouseChanged) override;
};

// A return's value enters the stock with its units; one below zero would
// take value out while the units come in.
inline const QString kReturnValueBelowZeroMessage = QStringLiteral("El valor de la devolución no puede ser negativo");

class TfmDevolucionInv : public StockLineWindow
{
    Q_OBJECT
public:
    explicit TfmDevolucionInv(QWidget* owner = nullptr);
    bool ValidateDetailLine() override;

protected:
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBODEMVIChange(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void tblContrapartidaCalcFields(data::Dataset& dataset) override;
    QString warehouseField() const override { return QStringLiteral("BODEMVI"); }
    QString quantityField() const override { return QStringLiteral("CANEMVI"); }
    QString quantityMessage() const override { return QStringLiteral("La cantidad debe ser mayor de cero"); }
    void proposeAccountAndValue(bool warehouseChanged) override;

private:
    ProposedValue m_value;
};

} // namespace zav
