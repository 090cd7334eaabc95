#pragma once
// The print of one stock document as an accounting voucher, with its text
// twin for character printers: the document type and key, the concept, the
// customer or supplier when the document names one, the order number when
// the caller asks for it, one row per line of the document (item lines as
// the account, "-" and the item code with their signed quantity; offset
// lines as the account alone), the totals and the signature blocks.
#include "frame/prints/TfmMaestroReporte.h"

#include <QList>
#include <functional>
#include <memory>

namespace zav::data {
class Connection;
class DataSource;
class Table;
} // namespace zav::data

namespace zav::report {
class ReportBand;
class ReportDataText;
class ReportLabel;
} // namespace zav::report

namespace zav {

class TfmNotaInv;
class TfrmPreview;
class VoucherPrintTables;

class TrptNotaInv : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptNotaInv(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptNotaInv() override;

    // The order number is printed in the graphic report only when asked;
    // the text twin always prints it.
    bool ShowOrderNumber = false;

    // The header follows the caller's header by source, prefix and number.
    void LinkHeader(data::DataSource* master);
    // "Cliente: " or "Proveedor: " with the code and the name; empty: no
    // customer or supplier line.
    void SetParty(bool customer, const QString& code, const QString& name);
    void OpenDatasets();

    void ReporteBeforePrint(report::ReportContext& context) override;

    data::Table* tblReport = nullptr; // TBLKONDC, tag CMPBNTE
    data::Table* tblLineas = nullptr; // TBLKONTR of the document: item and offset rows
    data::DataSource* dtsReport = nullptr;
    report::ReportLabel* qrlTipoNota = nullptr;
    report::ReportLabel* qrlCliProv = nullptr;
    report::ReportLabel* qrlClienteProveedor = nullptr;
    report::ReportLabel* qrlNumeroOrden = nullptr;
    report::ReportDataText* qrdNumeroOrden = nullptr;
    report::ReportBand* QRSubDetail1 = nullptr;
    report::ReportBand* TextSubDetail1 = nullptr; // the text twin's line band

protected:
    // One column of the lines, on paper and in the twin: its titles, the
    // field it prints (the twin's own when it differs), its width in
    // millimetres (0: the room the others leave) and in characters.
    struct LineColumn
    {
        enum Kind { Text, Quantity, Amount };
        QString caption;
        QString textCaption;
        QString field;
        QString textField;
        double widthMm = 0;
        int widthChars = 0;
        Kind kind = Text;
    };
    // The account with the item, the description, the signed quantity,
    // debit and credit: the last two columns are always debit and credit.
    static QList<LineColumn> StandardColumns();
    TrptNotaInv(data::Connection* companyYear, QObject* owner, const QList<LineColumn>& columns);

private:
    void buildGraphic(const QList<LineColumn>& columns);
    void buildText(const QList<LineColumn>& columns);

    data::Connection* m_connection = nullptr;
    std::unique_ptr<VoucherPrintTables> m_tables;
    report::ReportLabel* m_textTipo = nullptr;
    report::ReportLabel* m_textTitulo = nullptr;
    report::ReportLabel* m_textCorte = nullptr;
    report::ReportLabel* m_textCliProv = nullptr;
    report::ReportLabel* m_textClienteProveedor = nullptr;
};

// Who the document's CLPRDCT names on the print: a customer when the code
// is one, else a supplier; or always the supplier, for the documents whose
// header only ever takes a supplier (a supplier's code may also be some
// customer's, and that customer is not the party of such a document).
enum class StockDocumentParty { CustomerOrSupplier, Supplier };

// The caller's steps for the window's document: an open preview of the
// window's caption is brought forward; otherwise the report of the
// document shown is previewed.
TfrmPreview* PrintStockDocument(TfmNotaInv& window, bool showOrderNumber = false,
                                StockDocumentParty party = StockDocumentParty::CustomerOrSupplier);
// The same with a voucher of its own (derived from TrptNotaInv).
TfrmPreview* PrintStockDocument(TfmNotaInv& window, bool showOrderNumber,
                                const std::function<std::unique_ptr<TrptNotaInv>(data::Connection*)>& make,
                                StockDocumentParty party = StockDocumentParty::CustomerOrSupplier);
// The same for any window of a voucher header: its caption (the print's
// title) and its header row, the document printed.
TfrmPreview* PrintStockDocument(const QString& caption, data::Table& header, bool showOrderNumber,
                                const std::function<std::unique_ptr<TrptNotaInv>(data::Connection*)>& make,
                                StockDocumentParty party);

} // namespace zav
