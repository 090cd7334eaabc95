#pragma once
// What a fiscal invoice window adds to its ordinary invoice window: its own
// fiscal engine, the refusal of a new invoice while the fiscal memory is not
// open, the list narrowed to the fiscal invoices ("TEMPORAL" or a fiscal
// number in FFISCAL), and the fiscal number with its records written in the
// confirmed save's unit and committed once that unit has.
#include <QString>
#include <memory>

class QWidget;

namespace zav::data {
class Store;
class Table;
} // namespace zav::data

namespace zav {

class FiscalInvoiceRecord;
class TfmApiKVO;

class FiscalInvoiceLink
{
public:
    // "TEMPORAL": the header saved, its fiscal number not taken yet.
    static const QString kTemporal;

    FiscalInvoiceLink();
    ~FiscalInvoiceLink();
    FiscalInvoiceLink(const FiscalInvoiceLink&) = delete;
    FiscalInvoiceLink& operator=(const FiscalInvoiceLink&) = delete;

    // Makes the engine and loads the configuration: its result (0 ready).
    int Open();
    // True (told) when a new invoice cannot be started.
    bool RefusesNewInvoice();
    // The header list's filter as the parent set it, and the fiscal
    // invoices only.
    static void NarrowToFiscalInvoices(data::Table& header);
    // Inside the confirmed save's unit, on the year's store: the invoice's
    // fiscal records under the next fiscal number, written into the
    // header's FFISCAL.
    void WriteInUnit(data::Store& year, const QString& source, const QString& prefix, const QString& number,
                     bool paidInCash);
    // After that unit: the fiscal unit committed when it committed, else
    // rolled back. A fiscal commit that fails leaves the invoice posted with
    // "TEMPORAL" and says so.
    void UnitEnded(bool committed, data::Store& year);

    TfmApiKVO* engine() const { return m_engine.get(); }

private:
    std::unique_ptr<TfmApiKVO> m_engine;
    std::unique_ptr<FiscalInvoiceRecord> m_record;
    QString m_source, m_prefix, m_number;
};

} // namespace zav
