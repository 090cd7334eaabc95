#pragma once
// "Traslados entre Bodegas": moves units of an item from one warehouse
// (origin) to another (destination) at the origin's average cost. Each
// transfer line is a pair of rows of the document: the entry row the user
// types (destination, units, value computed) and the exit row written with
// it (origin, units out, the value as credit), both with the same pair
// number. Saving, posting and deleting work on the pair whole; an item
// costed globally moves only between its warehouse rows. Sources of class
// 10; rows of origin "10". Its print is the transfer voucher.
#include "inventory/documents/TfmNotaInv.h"
#include "inventory/rules/StockTransfer.h"

#include <memory>

namespace zav {

class TfmTrasladoBodega : public TfmNotaInv
{
    Q_OBJECT
public:
    explicit TfmTrasladoBodega(QWidget* owner = nullptr);
    ~TfmTrasladoBodega() override;

    void UpdateHeaderTotals() override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    bool DeleteAllDetailLines() override;
    bool ValidateDetailLine() override;
    // The warehouse's average unit cost with the row added or taken off.
    double TransferAverageUnitCost(const QString& warehouse, bool add);

protected:
    void FormCreate() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleBODEMVIChange(data::Field& sender) override;
    void tblDetalleBODDMVIChange(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void dtsDetalleDataChange() override;
    void dbgDetalleColExit(int column) override;
    void restoreRequiredMarks() override;
    void tbtImprimirClick() override;

private:
    void propose();
    void showColumns();

    std::unique_ptr<StockTransfer> m_transfer;
    bool m_insertColumns = false;
};

} // namespace zav
