#pragma once
// The customer document listings: the customer orders, remissions,
// invoices and sales returns of a period (of one customer or all), grouped
// by customer and by document with the document's lines and totals, and the
// remissions still to invoice with their pending lines. One base laid by the
// listing's kind; each listing is a class of its own name.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/CustomerDocumentListings.h"

namespace zav {

class TrptDocumentosClientes : public GroupedReport
{
    Q_OBJECT
public:
    enum class Listing
    {
        Orders,
        Remissions,
        Invoices,
        Returns,
        PendingRemissions,
    };
    static QString TitleOf(Listing listing);

    TrptDocumentosClientes(Listing listing, const CustomerDocumentListings::Selection& selection);
    bool Load() override;

private:
    Listing m_listing;
    CustomerDocumentListings::Selection m_selection;
    double m_total = 0;
};

class TrptPedidosClientes : public TrptDocumentosClientes
{
    Q_OBJECT
public:
    explicit TrptPedidosClientes(const CustomerDocumentListings::Selection& selection)
        : TrptDocumentosClientes(Listing::Orders, selection)
    {
    }
};

class TrptRemisionesClientes : public TrptDocumentosClientes
{
    Q_OBJECT
public:
    explicit TrptRemisionesClientes(const CustomerDocumentListings::Selection& selection)
        : TrptDocumentosClientes(Listing::Remissions, selection)
    {
    }
};

class TrptFacturasClientes : public TrptDocumentosClientes
{
    Q_OBJECT
public:
    explicit TrptFacturasClientes(const CustomerDocumentListings::Selection& selection)
        : TrptDocumentosClientes(Listing::Invoices, selection)
    {
    }
};

class TrptDevolucionesClientes : public TrptDocumentosClientes
{
    Q_OBJECT
public:
    explicit TrptDevolucionesClientes(const CustomerDocumentListings::Selection& selection)
        : TrptDocumentosClientes(Listing::Returns, selection)
    {
    }
};

class TrptRemisionesPend : public TrptDocumentosClientes
{
    Q_OBJECT
public:
    explicit TrptRemisionesPend(const CustomerDocumentListings::Selection& selection)
        : TrptDocumentosClientes(Listing::PendingRemissions, selection)
    {
    }
};

} // namespace zav
