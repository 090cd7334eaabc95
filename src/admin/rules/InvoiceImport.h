#pragma once
// Copies chosen customer invoices of one month of another year of the
// session's company into the session's year: the header, its item lines and
// its additional-concept lines, the listed fields only, matched in the target
// by their keys. Rows are copied as they are: nothing is posted and no
// numbering counter moves.
//
// The source year is only read. The choice of invoices is the caller's (the
// window keeps its marks), so two users choosing invoices of one year never
// meet, and a copied header carries the source's stored CIUXTRP. Each invoice
// is one unit of work in the target; a failure stops the run after the last
// whole invoice, and running it again completes it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zav::data {
class Connection;
class Query;
} // namespace zav::data

namespace zav::InvoiceImport {

inline const QString kNoEarlierYears = QStringLiteral("Faltan Años Anteriores");
inline const QString kConfirmImport = QStringLiteral("Ejecutar la importación de las facturas ?");
inline const QString kOverwriteAll = QStringLiteral("Sobreescribir todas las facturas ?");

// The fields copied, and the keys each kind of row is matched by.
extern const QStringList kHeaderFields;
extern const QStringList kItemFields;
extern const QStringList kConceptFields;
extern const QStringList kHeaderKey;
extern const QStringList kItemKey;
extern const QStringList kConceptKey;

struct InvoiceKey
{
    QString source;
    QString prefix;
    QString number;
    bool operator==(const InvoiceKey&) const = default;
    // The order of the invoice index: source, prefix, number.
    bool operator<(const InvoiceKey& other) const;
};

// "Sobreescribir la factura : FV - 01 - 000123".
QString OverwriteQuestion(const InvoiceKey& key);

// The other years of the company (every year but the session's), in the
// order the fiscal years list them, with the month each starts in.
struct YearChoice
{
    int year = 0;
    int firstMonth = 1;
};
QList<YearChoice> OtherYears(data::Connection& global, const QString& companyCode, int sessionYear);

// The months a year offers, from its first month to "Diciembre"; the
// closing period holds no invoices and is not offered.
QStringList MonthChoices(int firstMonth);
// The first and last day of the month of that name in the year: the name,
// not its place in the list, chooses the month.
struct Period
{
    QDate first;
    QDate last;
};
std::optional<Period> MonthPeriod(const QString& monthName, int year);

// Sets the query (on the source year) to the invoice headers of the period
// in invoice order; with only, to those of these keys alone (none: no row).
void PrepareSourceQuery(data::Query& query, const Period& period, const QList<InvoiceKey>* only = nullptr);

struct Run
{
    data::Connection* source = nullptr;
    data::Connection* target = nullptr;
    QList<InvoiceKey> invoices; // the chosen ones; copied in invoice order
    // Asks a Yes/No question (true: Yes); never called inside a unit of work.
    std::function<bool(const QString& question)> confirm;
    // After each invoice: invoices processed and how many there are.
    std::function<void(int done, int total)> progress;
    // Inside an invoice's unit, after its header is written (tests inject a
    // failure here).
    std::function<void(const InvoiceKey&)> afterHeader;
};

struct Outcome
{
    bool done = false;
    int copied = 0;  // invoices written whole
    int refused = 0; // existing invoices left as they were
    QString message; // the error that stopped the run
};

Outcome ImportInvoices(const Run& run);

} // namespace zav::InvoiceImport
