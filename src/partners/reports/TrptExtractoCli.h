#pragma once
// "Extracto Movimiento Cuenta": per customer, on a page of its own, the
// opening balance of the period on its receivable accounts, the period's
// movements on them day by day with the running balance, and the closing
// balance. The text twin marks with "****** To Check ******" a customer
// whose movements do not lead to the closing balance of its history.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/ReceivablesReports.h"

#include <QDate>
#include <memory>

namespace zav {

class TrptExtractoCli : public TfmMaestroReporte
{
    Q_OBJECT
public:
    // account: one receivable account, or empty for all of them.
    TrptExtractoCli(const CustomerSelection& selection, const QDate& from, const QDate& to,
                    const QString& account = {});
    ~TrptExtractoCli() override;

    bool Load();
    const QList<ExtractCustomer>& customers() const { return m_customers; }

    void ReporteBeforePrint(report::ReportContext& context) override;
    static TfrmPreview* Preview(std::unique_ptr<TrptExtractoCli> report);

private:
    CustomerSelection m_selection;
    QDate m_from, m_to;
    QString m_account;
    QList<ExtractCustomer> m_customers;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
