#pragma once
// "Ajustes a Existencias": raises or lowers the quantity, the value or both
// of one item in one warehouse against the offset account; a line may
// revalue the stock without units. Quantity and value are typed with their
// sign; what leaves the stock is stored as an issue (CANSMVI in BODDMVI,
// VRCRMVK), and each of the four kinds of line posts its own columns of the
// stock histories. Sources of class 18; lines of origin "18".
#include "inventory/documents/ProposedValue.h"
#include "inventory/documents/TfmNotaInv.h"
#include "inventory/rules/StockAdjustment.h"

#include <memory>

namespace zav {

class DescriptionRepeat;

class TfmAjusteExistencia : public TfmNotaInv
{
    Q_OBJECT
public:
    explicit TfmAjusteExistencia(QWidget* owner = nullptr);
    ~TfmAjusteExistencia() override;

    // The typed line keeps the stock consistent; false after its message.
    bool ValidateAdjustmentBalance();
    void PostInventoryLineStock(bool insertIfMissing, PostingSign sign) override;
    bool DeleteAllDetailLines() override;
    bool FormKeyDown(QKeyEvent* event) override;

    // The concept of the last line saved in this document.
    QString lastConcept() const { return FLastConcept; }

protected:
    void FormCreate() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleBODEMVIChange(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void tblExistenciasCalcFields(data::Dataset& dataset) override;
    void dbgDetalleColExit(int column) override;
    void restoreRequiredMarks() override;

private:
    // The signed quantity, value and warehouse the user typed, also when the
    // line already holds them as an issue (a save that failed and is tried
    // again).
    struct Typed
    {
        double quantity = 0;
        double value = 0;
        QString warehouse;
    };
    Typed typed() const;
    // The proposal of the line's value from the average cost, made when the
    // item, the warehouse or the quantity changes and never over a value
    // the user typed.
    void proposeValue(bool itemChanged);
    // Puts the typed form of the line back after a refused save.
    void showTyped(const Typed& t);
    void proposeAccount();
    void showColumns();

    std::unique_ptr<StockAdjustment> m_adjustment;
    std::unique_ptr<DescriptionRepeat> m_repeat;
    QString FLastConcept;
    bool m_offsetVisited = false;
    ProposedValue m_value;
};

} // namespace zav
