#pragma once
// "Listado IVA Compras": every goods receipt and return to a supplier of a
// period with its purchase value, VAT, discounts, total and taxed part, the
// totals by tax class and of the columns, the VAT returned, and the summary
// by VAT and return account of each purchase VAT code.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/VatListings.h"

namespace zav {

class TrptIvaCompras : public GroupedReport
{
    Q_OBJECT
public:
    TrptIvaCompras(const QDate& from, const QDate& to);

    bool Load() override;

    // The listing as the purchase reports window asks it: an open preview
    // comes forward; while a detail item has no tax class nothing is listed,
    // the refusal is told and the items are handed back for the window's
    // panel. nullptr when nothing was previewed.
    static TfrmPreview* RunListing(const QDate& from, const QDate& to,
                                   QList<VatListings::UnclassifiedItem>* unclassified = nullptr);

private:
    QDate m_from, m_to;
    VatListings::PurchasesListing m_figures;
};

} // namespace zav
