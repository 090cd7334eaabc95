#pragma once
// "COMPROBANTE DE INFORME DIARIO": the daily report of the fiscal register
// for a date, from the daily closes run on it: per close, the machine, the
// first and last fiscal number, the number and value of the transactions,
// the sales by tax class, the VAT at each configured rate and the summary of
// the payment means (the close's own DEPAGO rows).
#include "frame/prints/GroupedReport.h"
#include "sales_reports/rules/FiscalMemory.h"

namespace zav::data {
class Connection;
}

namespace zav {

class TrptComDiaKVO : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // rates: the six configured VAT rates that caption the rate lines;
    // fiscalFolder: the fiscal memory's folder, read when the report loads.
    TrptComDiaKVO(const ParametrosKVO& settings, const QList<int>& rates, const QDate& date,
                  const QString& fiscalFolder);
    ~TrptComDiaKVO() override;

    bool Load() override;

private:
    ParametrosKVO m_settings;
    QDate m_date;
    QString m_folder;
};

} // namespace zav
