#pragma once
// The consigned-stock reports:
// - the listings, line by line: TrptInvConsigXCliente (stock given to
//   customers, by customer), TrptInvConsigXarticulo (the same lines by item),
//   both with a text twin, and TrptInvConsigXProveedor (stock received from
//   suppliers, by supplier, paper only);
// - the summaries: TrptInvConsigXCltXBdga (given stock by warehouse, then by
//   customer or by item, with a text twin), TrptInvConsigXPrvXBdga (received
//   stock by warehouse and supplier, paper only) and
//   TRptInvConsigxClienteConsol (given stock by customer and item, with a
//   text twin).
// Each reads the balance after the session month (Parametros.Month) and is
// run with GroupedReport::Run.
#include "frame/prints/GroupedReport.h"
#include "inventory/rules/ConsignedStockReports.h"

namespace zav {

class TrptInvConsigXCliente : public GroupedReport
{
    Q_OBJECT
public:
    // byItem: the item listing's groups and title.
    TrptInvConsigXCliente(const ConsignedStock::Range& range, const QDate& from, const QDate& to,
                          bool byItem = false);
    static QString Title(bool byItem);
    bool Load() override;

private:
    ConsignedStock::Range m_range;
    QDate m_from, m_to;
    bool m_byItem;
};

class TrptInvConsigXarticulo : public TrptInvConsigXCliente
{
    Q_OBJECT
public:
    TrptInvConsigXarticulo(const ConsignedStock::Range& range, const QDate& from, const QDate& to)
        : TrptInvConsigXCliente(range, from, to, true)
    {
    }
};

class TrptInvConsigXProveedor : public GroupedReport
{
    Q_OBJECT
public:
    // Without dates (invalid ones, as "Inventario Consolidado" runs it) every
    // date is listed.
    TrptInvConsigXProveedor(const ConsignedStock::Range& range, const QDate& from, const QDate& to);
    static QString Title();
    bool Load() override;
    // Paper only.
    TfrmPreview* ReportePreview() override;

private:
    ConsignedStock::Range m_range;
    QDate m_from, m_to;
};

class TrptInvConsigXCltXBdga : public GroupedReport
{
    Q_OBJECT
public:
    TrptInvConsigXCltXBdga(const QString& warehouse, const ConsignedStock::Range& customers, bool byItem);
    static QString Title();
    bool Load() override;

private:
    QString m_warehouse;
    ConsignedStock::Range m_customers;
    bool m_byItem;
};

class TrptInvConsigXPrvXBdga : public GroupedReport
{
    Q_OBJECT
public:
    TrptInvConsigXPrvXBdga(const QString& warehouse, const ConsignedStock::Range& suppliers);
    static QString Title();
    bool Load() override;
    TfrmPreview* ReportePreview() override;

private:
    QString m_warehouse;
    ConsignedStock::Range m_suppliers;
};

class TRptInvConsigxClienteConsol : public GroupedReport
{
    Q_OBJECT
public:
    explicit TRptInvConsigxClienteConsol(const ConsignedStock::Range& customers);
    static QString Title();
    bool Load() override;

private:
    ConsignedStock::Range m_customers;
};

} // namespace zav
