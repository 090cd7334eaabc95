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
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleAfterInsert(data::Dataset& dataset) override;
    void tblDetalleAfterCancel(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleBODEMVIChange(data::Field& sender) override;
    void tblDetalleBODDMVIChange(data::Field& sender) override;
    void tblDetalleCANEMVIChange(data::Field& sender) override;
    void dtsDetalleDataChange() override;
    void dtsMaestroDataChange() override;
    void dbgDetalleColExit(int column) override;
    // The counterpart is the exit row of the pair.
    bool writesChosenOffset() const override { return false; }
    void restoreRequiredMarks() override;
    void tbtImprimirClick() override;

private:
    void propose();
    void showColumns();
    // Lets the header and the line panes follow the data again once the
    // typed row is saved or cancelled.
    void thawRow();

    std::unique_ptr<StockTransfer> m_transfer;
    // While a row is typed the header and the stock pane stand still (and
    // the columns keep their typing layout).
    bool m_headerFrozen = false;
    bool m_lineFrozen = false;
    // The origin's stock row, read once for the row being typed (again only
    // when its item or origin changes) and kept until its pair is saved.
    bool m_originHeld = false;
    QString m_heldItem;
    QString m_heldOrigin;
    StockTransfer::OriginStock m_heldStock;
};

} // namespace zav
