#pragma once
// An invoice on pre-printed "Zeravid" continuous stationery, model 25-03
// (half letter): only the invoice's own values go on the paper, each where
// the form has its box: customer, ship-to address, customer order,
// representative, payment form, number and the date in three boxes; the
// lines; the totals, the observations and the total in words filled with
// "*". The text twin prints the same values for character printers.
//
// Models 25-04 and 25-12 (letter) are the same print with every value at
// another place: they give their own layout to the protected constructor.
//
// The words come from the Spanish number converter, which knows whole
// amounts up to 999,999,999: a larger total cannot be printed, and loading
// the invoice raises the converter's error instead of printing a wrong
// amount.
#include "frame/prints/TfmMaestroFZeravid.h"
#include "sales/prints/StationeryValues.h"
#include "platform/report/PageSetup.h"

#include <QList>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::report {
class MemoryDataSource;
} // namespace zav::report

namespace zav {

class TrptFacMva : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TrptFacMva(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptFacMva() override;

    // The three stationery models, as the invoice windows offer them.
    enum class Model
    {
        Mva2503,
        Mva2504,
        Mva2512,
    };
    static QString TitleOf(Model model);
    static std::unique_ptr<TrptFacMva> Make(Model model, data::Connection* companyYear);

    // Reads the invoice and fills the form's values; false when the
    // invoice is not stored. Raises ConversionError when its total has no
    // words.
    bool LoadInvoice(const QString& source, const QString& prefix, const QString& number);

    void ReporteBeforePrint(report::ReportContext& context) override;

    report::MemoryDataSource& Lines() { return *m_lines; }
    // The text a value's place shows, paper and twin alike.
    QString ValueText(const QString& name) const;

    // The open preview of the model's title brought forward, or a new
    // preview of the invoice; nullptr when none was made (a missing invoice
    // or a failure is told here).
    static TfrmPreview* Print(Model model, const QString& source, const QString& prefix, const QString& number);

protected:
    // Where one value goes: on the sheet, in millimetres from its left edge
    // and from the top of its band, and on the twin's character grid.
    struct Place
    {
        const char* name;
        double x;
        double y;
        double width;
        bool right;
        int line;
        int column;
        int textWidth;
    };
    struct Layout
    {
        QString title;
        report::PageSetup page;
        int textLines; // of the twin's page
        double headerHeight;
        int textHeaderLines;
        double lineHeight;
        double totalsHeight;
        int textTotalsLines;
        QList<Place> header;
        QList<Place> lines;
        QList<Place> totals;
    };
    // The margins all three models keep.
    static report::PageSetup modelPage(const report::PageSetup& paper);

    TrptFacMva(data::Connection* companyYear, const Layout& layout, QWidget* owner);

private:
    void lay(const Layout& layout);

    data::Connection* m_companyYear = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_lines;
    StationeryValues m_values;
};

} // namespace zav
