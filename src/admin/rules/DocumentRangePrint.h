#pragma once
// Printing every document of one source between two numbers: the source's
// class chooses the route, and each route reads its documents through one
// filter whose values are bound (source, prefix, first and last number, the
// session's period where the route keeps to it). Numbers compare as the
// stored texts, so they must be typed with the width the documents use:
// "100" to "99" selects nothing. A prefix of "00" stands for every prefix.
//
// The window asks these rules what to print and runs the landed prints on
// the answer; nothing here shows a dialog or writes a row.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::DocumentRange {

inline const QString kMissingFields = QStringLiteral("Todos los campos son obligatorios");
inline const QString kUnknownSource = QStringLiteral("Tipo de Documento no válido.");

// A document source of the company-year (TBLPARFT).
struct Source
{
    QString code;
    QString name; // DESCFTE
    int sourceClass = 0;
};

// The row of the source code; nothing when there is none (or the table is
// missing). The code is bound, whatever it holds.
std::optional<Source> FindSource(data::Connection& companyYear, const QString& code);

enum class Route
{
    PaymentVouchers,    // class 1: format chooser of module "3"
    PartyNotes,         // classes 3 to 7: the standard voucher layout
    Invoices,           // class 8: the invoice layouts
    CashReceipts,       // class 9: format chooser of module "2"
    AccountingVouchers, // any other class: the journal voucher range prints
};
Route RouteOfClass(int sourceClass);

// What the standard voucher layout shows for a note class (3 to 7): its
// title, the heading of the party line and the header's look-up field that
// names the party.
struct NoteStyle
{
    QString title;
    QString heading;   // "Cliente:" or "Proveedor:"
    QString nameField; // "Cliente" or "Proveedor"
};
std::optional<NoteStyle> NoteStyleOfClass(int sourceClass);

// What the user typed.
struct Request
{
    QString source;
    QString prefix;
    QString first;
    QString last;
};

// A prefix of one character is printed with a leading "0" ("5" -> "05").
QString PrefixAsPrinted(const QString& typed);
// Source, first and last number all given (trimmed).
bool IsComplete(const Request& request);
// The prefix "00" leaves the prefix out of the range.
bool AllPrefixes(const QString& prefix);

// A dataset filter: the expression with :name parameters and their values.
struct Filter
{
    QString text;
    QVariantMap values;
};

// The voucher headers (TBLKONDC) of the range, with the session's period
// (from..to) when inPeriod: the payment vouchers on "20-07", the party
// notes, the pre-printed receipts (without period).
Filter VoucherFilter(const Request& request, bool inPeriod, const QDate& from, const QDate& to);
// The invoice headers (TBLFACCB) of the range, whatever their date.
Filter InvoiceFilter(const Request& request);
// The journal vouchers' period and source; the range print adds the numbers.
Filter AccountingVoucherFilter(const QString& source, const QDate& from, const QDate& to);

// How a route's layout reads its documents, when it reads them itself.
enum class Layout
{
    PaymentVoucherStationery, // class 1, "20-07"
    PartyNote,                // classes 3 to 7
    Invoice,                  // class 8, "Estándar" and the stationery models
    ReceiptStationery,        // class 9, pre-printed
    AccountingVoucher,        // the journal vouchers, "Estándar" and "Zeravid"
};

struct DocumentKey
{
    QString source;
    QString prefix;
    QString number;
    bool operator==(const DocumentKey&) const = default;
};

// The documents a layout prints for the request, in key order: the rows its
// filter selects (the journal range print zero-fills its numbers to six
// digits, as it always has).
QList<DocumentKey> DocumentsOf(data::Connection& companyYear, Layout layout, const Request& request,
                               const QDate& from, const QDate& to);

// A voucher on pre-printed stationery with what it prints besides its
// lines: its net value, the party's name (and address) and the concept.
struct StationeryVoucher
{
    DocumentKey key;
    QDate date;
    double netValue = 0;
    QString partyName;
    QString partyAddress;
    QString conceptText;
};

// The payment vouchers of "20-07": the supplier of CLPRDCT names each; the
// net value is the payment's (debits less credits and withholdings).
QList<StationeryVoucher> PaymentVouchersOf(data::Connection& companyYear, const Request& request, const QDate& from,
                                           const QDate& to, int valueDecimals);
// The pre-printed receipts: each named by its customer (with the customer's
// first address line), else by the third party of BENEDCT; the receipt's
// net value.
QList<StationeryVoucher> ReceiptsOf(data::Connection& companyYear, const Request& request, int valueDecimals);

} // namespace zav::DocumentRange
