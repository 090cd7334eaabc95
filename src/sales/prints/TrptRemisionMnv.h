#pragma once
// A remission on pre-printed "Zeravid" stationery (half letter): only the
// remission's own values go on the paper, each where the form has its box:
// the remission's key, the customer's name and address, the date, the
// order, the ship-to city and the carrier; per line the item, its quantity
// and description; at the foot the observations and the weight. The text
// twin prints the same values for character printers.
#include "frame/prints/TfmMaestroFZeravid.h"
#include "sales/prints/StationeryValues.h"

#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::report {
class MemoryDataSource;
} // namespace zav::report

namespace zav {

class TrptRemisionMnv : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TrptRemisionMnv(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptRemisionMnv() override;

    static QString Title() { return QStringLiteral("REMISION FORMATO ZERAVID"); }

    // Reads the remission and fills the form's values; false when it is not
    // stored.
    bool LoadRemission(const QString& source, const QString& prefix, const QString& number);
    // The text a value's place shows, paper and twin alike.
    QString ValueText(const QString& name) const;

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The open preview of the title brought forward, or a new preview of
    // the remission; nullptr when none was made.
    static TfrmPreview* Print(const QString& source, const QString& prefix, const QString& number);

private:

    data::Connection* m_companyYear = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_lines;
    StationeryValues m_values;
};

} // namespace zav
