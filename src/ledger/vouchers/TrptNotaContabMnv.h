#pragma once
// The accounting voucher on pre-printed stationery (half letter): only the
// values go on the paper, which carries the labels, totals and signatures.
// The header prints the concept, the key in the place of `Numero` (source,
// dash, prefix and number apart, as the standard voucher prints them) and
// the date as plain `Dia`, `Mes`, `Ano` (5 March 2004: 5, 3, 2004); then
// the lines. Before each run the draft look the preview asks for is applied.
//
// Header and lines are the company-year's own, read by the form, unless a
// window that shows the voucher lends its header (LinkHeader) and its
// lines (SetLines).
#include "frame/prints/TfmMaestroFZeravid.h"

#include <memory>

namespace zav {

namespace data {
class Connection;
class DataSource;
class Dataset;
class Table;
} // namespace data

class VoucherPrintTables;

class TrptNotaContabMnv : public TfmMaestroFZeravid
{
    Q_OBJECT
public:
    explicit TrptNotaContabMnv(data::Connection* companyYear, QWidget* owner = nullptr);
    ~TrptNotaContabMnv() override;

    void LinkHeader(data::DataSource* master);
    void SetLines(data::Dataset* lines);
    // Opens the header and the lines where closed; a table that does not
    // open is reported and ends in SilentAbort.
    void OpenDatasets();

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The header's place on the stationery (concept, key, Dia, Mes, Ano)
    // and a line's (account, description, debit, credit), from the sheet's
    // left edge on a sheet width wide: the range print lays its bands the
    // same way. The header's rows carry FNTEDCT, PREFDCT and CBTEDCT.
    static void LayHeader(report::ReportBand* band, double width);
    static void LayLine(report::ReportBand* band, double width);
    // The calculated Dia, Mes and Ano of FECHDCT, and Numero (source +
    // prefix + number, 10 characters) when asked; added while closed.
    static void AddCalculatedFields(data::Dataset& header, bool withNumero);

    data::Table* tblReport = nullptr;  // TBLKONDC, tag CMPBNTE
    data::Table* tblDetalle = nullptr; // TBLKONTR, tag CMPBNTE, following tblReport
    data::DataSource* dtsReport = nullptr;
    report::ReportBand* qrbEncabezado = nullptr; // the header's band

private:
    std::unique_ptr<VoucherPrintTables> m_tables;
};

} // namespace zav
