#pragma once
// The accounting voucher in the standard layout, drawn whole on plain paper,
// with its text twin for character printers (which the preview prints
// through: "Imprimir sin formato" runs the twin, not the graphic pages).
//
// Per document: the header rows (header account, identification,
// beneficiary, concept) and the column heads, the key band, the lines, then
// the totals and the signatures. One document shows its key and date under
// the voucher title; a range of documents shows each key in the key band
// instead (UseDetailKey), optionally each document on a page of its own.
//
// The form reads the company-year's TBLKONDC itself (its header filter or
// range is the caller's) with its own lines; a window that already has the
// voucher open links the header to its own (LinkHeader) and hands over its
// line dataset (SetLines).
#include "frame/prints/TfmMaestroReporte.h"

#include <QList>
#include <QPair>
#include <memory>

namespace zav::data {
class Connection;
class DataSource;
class Dataset;
class Table;
} // namespace zav::data

namespace zav::report {
class ReportBand;
class ReportDataText;
class ReportElement;
class ReportGroup;
class ReportLabel;
class ReportText;
} // namespace zav::report

namespace zav {

class VoucherPrintTables;

class TrptNotaContab : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptNotaContab(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptNotaContab() override;

    // The voucher title printed under the report title; empty: the source's
    // name, and "COMPROBANTE DE CONTABILIDAD" when the source has none.
    void SetVoucherTitle(const QString& title);
    QString VoucherTitle() const { return m_voucherTitle; }
    // The header follows the caller's header by source, prefix and number.
    void LinkHeader(data::DataSource* master);
    // The lines come from the caller's dataset (already following its
    // header) instead of the form's own line table.
    void SetLines(data::Dataset* lines);
    // The key of each document in the key band instead of under the title.
    void UseDetailKey(bool detailKey);
    // A new page at every document after the first, graphic and twin.
    void SetPageBreakPerDocument(bool pageBreak);

    // Opens the lookup tables, then the header and the lines, where closed.
    // A table that does not open is reported and ends in SilentAbort.
    void OpenDatasets();

    void ReporteBeforePrint(report::ReportContext& context) override;

    // Datasets, under their design names.
    data::Table* tblReport = nullptr;  // TBLKONDC, tag CMPBNTE; lookups Cuenta and Fuente
    data::Table* tblDetalle = nullptr; // TBLKONTR, tag CMPBNTE, following tblReport
    data::Table* tblCuenta = nullptr;  // TBLKONCB
    data::Table* tblFuente = nullptr;  // TBLPARFT
    data::DataSource* dtsReport = nullptr;

    // Graphic layout.
    report::ReportLabel* qrlComprobante = nullptr; // the voucher title
    report::ReportGroup* grpDocumento = nullptr;
    report::ReportBand* GroupHeaderBand1 = nullptr;   // header rows and column heads
    report::ReportBand* QRSubDetail1 = nullptr;       // the lines
    report::ReportBand* GroupFooterBand1 = nullptr;   // totals and signatures
    report::ReportLabel* qrlCuentaBasica = nullptr;   // heading of the first header line
    report::ReportDataText* qrdbCuenta = nullptr;     // first header line, code
    report::ReportDataText* qrdbNombCuenta = nullptr; // first header line, name
    report::ReportLabel* qrlIdentificacion = nullptr;
    report::ReportDataText* qrdbIdentificacion = nullptr;
    report::ReportLabel* qrlBeneficiario = nullptr;
    report::ReportDataText* qrdbBeneficiario = nullptr;
    report::ReportDataText* qrdbConcepto = nullptr;
    report::ReportDataText* qrdbCdgoCta = nullptr; // the four line fields
    report::ReportDataText* qrdbDescMvk = nullptr;
    report::ReportDataText* qrdbVrDbMvk = nullptr;
    report::ReportDataText* qrdbVrCrMvk = nullptr;

protected:
    // A table of the company-year whose rows a lookup field of the header
    // reads: owned by the form, opened before the header.
    data::Table* addLookupTable(const QString& tableName, const QString& indexName);
    // The heading of the first header line in the twin (upper case).
    void setTextHeading(const QString& heading);

private:
    void buildGraphic();
    void buildText();
    void syncText();
    QString resolvedVoucherTitle() const;
    bool takesAnalysis(const QString& account) const;

    data::Connection* m_connection;
    std::unique_ptr<VoucherPrintTables> m_tables;
    QList<data::Table*> m_lookupTables; // owned
    QString m_voucherTitle;
    QString m_textHeading;
    QList<report::ReportElement*> m_titleKey;
    QList<report::ReportElement*> m_detailKey;
    QList<report::ReportElement*> m_textTitleKey;
    QList<report::ReportElement*> m_textDetailKey;
    double m_detailKeyHeight = 6;

    // Twin items that follow their graphic counterparts.
    report::ReportLabel* m_textComprobante = nullptr;
    report::ReportLabel* m_textHeadingLabel = nullptr;
    // (graphic, twin) data texts: the twin reads the field the graphic one reads.
    QList<QPair<report::ReportDataText*, report::ReportDataText*>> m_textFollows;
    QList<report::ReportElement*> m_textIdentificacion;
    QList<report::ReportElement*> m_textBeneficiario;
    QList<report::ReportElement*> m_textConcepto;
    report::ReportBand* m_textGroupHeader = nullptr;
    report::ReportBand* m_textDetail = nullptr;
    report::ReportLabel* m_textCorte = nullptr;
    report::ReportLabel* m_textEntidad = nullptr;
};

} // namespace zav
