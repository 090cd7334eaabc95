#pragma once
// "Despachos Pendientes": the invoices of a dispatch order's customer that
// are not in transit, where the user ticks those travelling with the order.
// Browsing writes nothing (the package counts shown are counted, not
// stored); "Aceptar" writes the ticks and stamps the ticked invoices with
// the order in one unit of work; "Cancelar" changes nothing.
#include "sales_reports/rules/Dispatch.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace zav {

namespace data {
class Connection;
}

class TFmItemsDesp : public QDialog
{
    Q_OBJECT
public:
    explicit TFmItemsDesp(QWidget* parent = nullptr, data::Connection* connection = nullptr);

    // Lists the customer's candidate invoices and shows the dialog modally:
    // QDialog::Accepted after "Aceptar".
    int ShowPendingInvoices(const QString& dispatch, const QString& customer);
    // Fills the grid without showing it.
    void Load(const QString& dispatch, const QString& customer);

    QTableWidget* dbgFacturas = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancelar = nullptr;

public Q_SLOTS:
    void bbtOkClick();

private:
    data::Connection* m_connection;
    QString m_dispatch;
    QString m_customer;
    QList<Dispatch::DispatchCandidate> m_candidates;
};

} // namespace zav
