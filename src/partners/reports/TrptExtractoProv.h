#pragma once
// "Extracto Cuenta Proveedor": each supplier's journal lines between two
// dates (on an account range when one is given), from the balance it had at
// the start of the month of "Del", with a total after each day, the balance
// the lines reach and, beside it, a "Revisar" mark when that is not the
// balance the history holds at the end of the month of "Al". A supplier
// without lines is left out. The text twin lists the same lines.
#include "frame/prints/TfmMaestroReporte.h"
#include "partners/rules/PartnerFilter.h"
#include "partners/rules/PayablesReports.h"

#include <QDate>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

class TrptExtractoProv : public TfmMaestroReporte
{
    Q_OBJECT
public:
    TrptExtractoProv(const PartnerFilter& suppliers, const QDate& from, const QDate& to,
                     const AccountRange& accounts = {});
    ~TrptExtractoProv() override;

    // Reads the suppliers' lines and balances (the engine's DataError when
    // a table cannot be read).
    void Load(data::Connection& connection);
    const QList<SupplierExtract>& Extracts() const { return m_extracts; }

    // Loads the company-year's rows and previews them in the printing mode
    // the preview is set to; nullptr when no preview was made (told).
    static TfrmPreview* Preview(std::unique_ptr<TrptExtractoProv> report);

    void ReporteBeforePrint(report::ReportContext& context) override;

private:
    void buildGraphic();
    void buildText();

    PartnerFilter m_suppliers;
    QDate m_from;
    QDate m_to;
    AccountRange m_accounts;
    QList<SupplierExtract> m_extracts;
    std::unique_ptr<report::MemoryDataSource> m_rows;
};

} // namespace zav
