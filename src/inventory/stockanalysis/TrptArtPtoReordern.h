#pragma once
// "Artículos en Punto de Reorden": the stock items to order, under their
// group items, with the quantity to order in units and in whole packs. On
// paper an item line prints only when something is to be ordered, and the
// group's heading only when its first stock item needs an order; the text
// twin prints every stock item under the heading of every group that has
// any.
#include "inventory/stockanalysis/ReplenishmentReport.h"

namespace zav {

class TrptArtPtoReordern : public ReplenishmentReport
{
    Q_OBJECT
public:
    // groups: the group items to print (every one when not given).
    explicit TrptArtPtoReordern(const Replenishment::CodeRange& groups = {});

    static QString Title();
    bool Load() override;
    // The open preview brought forward, or a new one (nullptr when one was
    // brought forward or none was made).
    static TfrmPreview* Print(const Replenishment::CodeRange& groups = {});

private:
    Replenishment::CodeRange m_groups;
};

} // namespace zav
