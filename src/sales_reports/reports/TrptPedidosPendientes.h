#pragma once
// The customer-order lines not yet fully dispatched at the period's end,
// classified by customer, zone, item or sales representative, with the
// pending value of each line and the totals of each order and group. One
// base laid by the classification; each report is a class of its own name.
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/PendingOrders.h"

namespace zav {

class TrptPedidosPendientes : public GroupedReport
{
    Q_OBJECT
public:
    explicit TrptPedidosPendientes(const PendingOrders::Request& request);
    bool Load() override;

private:
    PendingOrders::Request m_request;
};

class TrptPedidosPdtesClte : public TrptPedidosPendientes
{
    Q_OBJECT
public:
    using TrptPedidosPendientes::TrptPedidosPendientes;
};

class TrptPedPntesZona : public TrptPedidosPendientes
{
    Q_OBJECT
public:
    using TrptPedidosPendientes::TrptPedidosPendientes;
};

class TrptPedPntesItem : public TrptPedidosPendientes
{
    Q_OBJECT
public:
    using TrptPedidosPendientes::TrptPedidosPendientes;
};

class TrptPedidosPendVend : public TrptPedidosPendientes
{
    Q_OBJECT
public:
    using TrptPedidosPendientes::TrptPedidosPendientes;
};

} // namespace zav
