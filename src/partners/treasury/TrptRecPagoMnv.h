#pragma once
// A payment voucher on pre-printed stationery (half letter, continuous form):
// only the values go on the paper, which carries the labels. The voucher's
// number, the city and date, the party paid, the concept, the net value in
// figures and in words, the cheque that paid it (number and bank, or "X" in
// the cash mark when no cheque number was drawn), then the voucher's lines
// with their debits and credits. The text twin prints the same fields for
// character printers.
//
// The words come from the Spanish number converter, which knows numbers up
// to 999,999,999: a larger net value cannot be printed, and loading the
// voucher raises the converter's error instead of printing a wrong amount.
#include "frame/prints/TfmMaestroFZeravid.h"
#include "platform/data/DataFwd.h"

#include <memory>

namespace zav::report {
class MemoryDataSource;
}

namespace zav {

// What the voucher window gives the stationery print besides the stored
// voucher: the net value it shows, the party's name and the concept.
struct PaymentVoucherPrintData
{
    QString source;      // FNTEDCT
    QString prefix;      // PREFDCT
    QString number;      // CBTEDCT
    double netValue = 0; // VlrNeto
    QString partyName;   // the supplier's or the third party's name
    QString conceptText; // DESCDCT
};

class TrptRecPagoMnv : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    // The stationery's own margins, in millimetres.
    static constexpr double kTopMarginMm = 7;
    static constexpr double kBottomMarginMm = 12;
    static constexpr double kLeftMarginMm = 3;
    static constexpr double kRightMarginMm = 22;

    explicit TrptRecPagoMnv(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptRecPagoMnv() override;

    // Reads the voucher's header, cheque and lines; false when the voucher
    // is not stored. Raises ConversionError when the net value has no words.
    bool LoadVoucher(const PaymentVoucherPrintData& voucher);

    void ReporteBeforePrint(report::ReportContext& context) override;

    report::ReportBand* qrbEncabezado = nullptr;
    report::MemoryDataSource& Header() { return *m_header; }
    report::MemoryDataSource& Lines() { return *m_lines; }

private:
    void layText();

    data::Connection* m_companyYear = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_header;
    std::unique_ptr<report::MemoryDataSource> m_lines;
};

} // namespace zav
