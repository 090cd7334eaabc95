#pragma once
// The collections of a period ("Relación de Recaudos"), free of widgets: the
// receivable lines of the cash receipts (and, when the company sells for
// cash, the cash-sale invoices' lines, and the receipts' additional concepts
// that count as collections) copied into the work table TBLRECDO, each
// credited to a zone and a salesman; then the value each line prints with
// and the totals per customer, salesman, zone and overall.
//
// The work table is shared by the users of the company-year: a run takes it
// for its session until its preview closes (CollectionsWorkTableUse), and a
// run of another session meanwhile is refused.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav {

// The work table held for this session; released when the last holder of
// the session lets go of it.
class CollectionsWorkTableUse
{
public:
    ~CollectionsWorkTableUse();
    CollectionsWorkTableUse(const CollectionsWorkTableUse&) = delete;
    CollectionsWorkTableUse& operator=(const CollectionsWorkTableUse&) = delete;

    // The session's hold, taken now or shared with a run of this session
    // still open; nullptr, with the reason in refusal, while another session
    // holds it.
    static std::shared_ptr<CollectionsWorkTableUse> take(data::Connection& connection, QString* refusal);

    // The folder whose exclusive use stands for the work table's.
    static QString UseFolder(data::Connection& connection);

    struct Impl;

private:
    explicit CollectionsWorkTableUse(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// What the run copies besides the receipts.
struct CollectionsSources
{
    // The company sells for cash: the invoices' lines on the cash account.
    bool cashSales = false;
    QString cashAccount;
};

// Step caption and percent done, for a progress window.
using CollectionsProgress = std::function<void(const QString& caption, int percent)>;

// Empties the work table and copies the period's lines into it, then
// credits each to a zone and salesman; one unit of work, so a failure leaves
// the previous contents. The caller holds the work table.
void BuildCollectionsWorkTable(data::Connection& connection, const QDate& from, const QDate& to,
                               const CollectionsSources& sources, const CollectionsProgress& progress = {});

// Credits each work row to a zone and salesman: a receipt line to the paid
// invoice's, else to its customer's, else to the ones its description
// carries; an invoice line to its invoice's.
void AssignZoneAndSalesman(data::Connection& connection);

// A work row as the report prints it.
struct CollectionLine
{
    QString account, customer, customerName, description;
    QString source, prefix, voucher, origin;
    QString salesman, salesmanName, zone, zoneName;
    QDate date;
    // The value collected: credits, a receipt's debits negative, net of the
    // voucher's discounts when it is the voucher's only line.
    double value = 0;
    // Rows of the voucher in the work table; the voucher's discounts.
    int voucherRows = 0;
    double discounts = 0;
    // The last row of a voucher with more than one row: its discounts print
    // (and count) once, on a line of their own under it.
    bool showsDiscounts = false;
    // The paid document, when the line names one that is still on file.
    bool hasDocument = false;
    QDate due;
    double initialValue = 0;
    int days = 0;

    QString voucherText() const { return source + QLatin1Char('-') + prefix + QLatin1Char('-') + voucher; }
    // What the line adds to its customer's total.
    double counted() const { return value + (showsDiscounts ? discounts : 0); }
};

// The work rows in the report's order (zone, salesman, customer, voucher),
// limited to a zone and a salesman when given.
QList<CollectionLine> CollectionLines(data::Connection& connection, const QString& zone = {},
                                      const QString& salesman = {});

// The totals the report prints, keyed by code.
struct CollectionTotals
{
    QMap<QString, double> byCustomer; // zone + "|" + salesman + "|" + customer
    QMap<QString, double> bySalesman; // zone + "|" + salesman
    QMap<QString, double> byZone;
    double general = 0;
};
CollectionTotals TotalCollections(const QList<CollectionLine>& lines);

} // namespace zav
