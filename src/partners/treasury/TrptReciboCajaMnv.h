#pragma once
// The cash receipt on pre-printed stationery ("RECIBO DE CAJA", half letter):
// only the values go on the paper, which carries the labels. The header
// gives the company and its tax number, the receipt's number, the city and
// date, the party's name and address, the concept, the amount in words and
// the net value; then the instruments it was paid with (number, bank and
// branch of the support document, "X" in the cash column for cash) and the
// receipt's lines. The text twin prints the same fields.
#include "frame/prints/TfmMaestroFZeravid.h"
#include "partners/treasury/ReceiptPrinting.h"
#include "platform/data/DataFwd.h"

#include <memory>

namespace zav::report {
class MemoryDataSource;
}

namespace zav {

class TrptReciboCajaMnv : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TrptReciboCajaMnv(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptReciboCajaMnv() override;

    // Reads the receipt's header, instruments and lines; false when the
    // receipt is not stored.
    bool LoadReceipt(const ReceiptPrintData& receipt);

    report::ReportBand* qrbEncabezado = nullptr;
    report::ReportBand* qrbEfectos = nullptr;
    report::MemoryDataSource& Header() { return *m_header; }
    report::MemoryDataSource& Instruments() { return *m_instruments; }
    report::MemoryDataSource& Lines() { return *m_lines; }

private:
    void layText();

    data::Connection* m_companyYear = nullptr;
    std::unique_ptr<report::MemoryDataSource> m_header;
    std::unique_ptr<report::MemoryDataSource> m_instruments;
    std::unique_ptr<report::MemoryDataSource> m_lines;
};

} // namespace zav
