#pragma once
// The standard customer-order print ("PEDIDO CLIENTE"): the orders of a
// number range, one per page, each with its customer and shipping data,
// its lines, its totals, the payment conditions of its credit line, its
// dispatch conditions, its observations and the total in words; the text
// twin prints the same orders one after another for continuous paper.
//
// With OnlyItemsInStock the lines whose ordered quantity the stock of every
// warehouse does not cover are left out, of the lines and of the totals,
// on paper and on the text twin alike. A caller narrows the range further
// by order date and customer: typed values, bound into the query.
#include "frame/prints/TfmMaestroReporte.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace zav::data {
class Connection;
class DataSource;
class Query;
class Table;
} // namespace zav::data

namespace zav::report {
class ReportBand;
class ReportLabel;
} // namespace zav::report

namespace zav {

class DatasetReportSource;
class TfrmPreview;

class TrptPedidoStd : public TfmMaestroReporte
{
    Q_OBJECT
public:
    explicit TrptPedidoStd(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptPedidoStd() override;

    // "PEDIDO CLIENTE", the preview's title.
    static QString PreviewTitle();

    // The orders printed: numbers PdcIni to PdcFin (equal for one order).
    void SetRange(const QString& pdcIni, const QString& pdcFin);
    // Further conditions of a caller: an order-date range and a customer,
    // each left out when empty or invalid.
    struct Criteria
    {
        QDate dateFrom;
        QDate dateTo;
        QString customer;
    };
    void SetCriteria(const Criteria& criteria);
    // 1: only the lines whose ordered quantity the stock covers.
    int OnlyItemsInStock = 0;
    // The order's title on paper and on the text twin, a caller's own
    // followed by the number.
    void SetTitle(const QString& title, const QString& textTitle);

    // Units of item in every warehouse at the end of the session's month.
    double ItemStockAllWarehouses(const QString& item);

    // Opens the orders and the tables the print reads. A table that does
    // not open is told and ends in SilentAbort.
    void OpenDatasets();
    // Whether the range holds an order, once the datasets are open.
    bool HasOrders() const;

    void ReporteBeforePrint(report::ReportContext& context) override;

    // The open preview brought forward, or a new preview of the orders;
    // nullptr after telling the user there is nothing to print.
    static TfrmPreview* Print(const QString& pdcIni, const QString& pdcFin, int onlyItemsInStock,
                              const Criteria& criteria = {});

    data::Query* QryPedidos = nullptr;
    data::Table* tblItems = nullptr;
    data::Table* tblClientes = nullptr;
    data::Table* TblArticulo = nullptr;
    data::Table* TblCredLines = nullptr;

    report::ReportLabel* QRLabel6 = nullptr; // the order's title
    report::ReportBand* GroupHeaderBand1 = nullptr;
    report::ReportBand* QRSubDetail1 = nullptr;
    report::ReportBand* GroupFooterBand1 = nullptr;
    report::ReportLabel* qrlObs2 = nullptr;
    report::ReportLabel* qrlObs3 = nullptr;
    report::ReportLabel* m_textTitle = nullptr;

    // The totals of an order's printed lines.
    struct Totals
    {
        double gross = 0.0;
        double discount = 0.0;
        double vat = 0.0;
        double net() const { return gross - discount; }
        double total() const { return gross + vat - discount; }
    };
    Totals PrintedTotals(const QString& order);
    // Whether a line of item ordering quantity prints.
    bool PrintsLine(const QString& item, double quantity);
    // "SON: " and the total in words, in capitals.
    static QString AmountInWords(double amount);

private:
    void buildGraphic();
    void buildText();
    void prepareQuery();
    QString customerText(const QString& customer, const QString& field);
    QString itemText(const QString& item, const QString& field);
    QString paymentConditions(const QString& customer, const QString& line);
    Totals textTotals(const report::ReportContext& context);

    data::Connection* m_connection;
    data::DataSource* m_orders = nullptr;
    std::unique_ptr<DatasetReportSource> m_orderSource;
    std::unique_ptr<DatasetReportSource> m_lineSource;
    QString m_first;
    QString m_last;
    Criteria m_criteria;
    QHash<QString, double> m_stock;
    report::ReportLabel* m_textCutOff = nullptr;
    report::ReportLabel* m_textCompany = nullptr;
    report::ReportLabel* m_textObs2 = nullptr;
    report::ReportLabel* m_textObs3 = nullptr;
};

} // namespace zav
