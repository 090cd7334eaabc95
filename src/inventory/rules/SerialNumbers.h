#pragma once
// Serialised goods, free of widgets: each unit of a serialised item is one
// row of TBLSERIAL, keyed by item and serial, which records the goods
// receipt that brought the unit in and the sales invoice that took it out.
// Serials are entered against one line of a document; a serial the item
// already has is reassigned to that line (the last document of a kind wins),
// a new one is accepted only while the line still has units without one.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zav::data {
class Connection;
class Table;
} // namespace zav::data

namespace zav::SerialNumbers {

inline const QString kNoMoreUnitsMessage = QStringLiteral("No hay mas Articulos de este item que pueda serializar");
inline const QString kNoNumberMessage =
    QStringLiteral("El serial inicial no termina en números: no se puede generar un grupo de seriales.");
inline const QString kUnreachableLastMessage =
    QStringLiteral("El serial final no se alcanza desde el serial inicial: debe tener el mismo prefijo y "
                   "un número igual o mayor.");

// The serials from first to last, both included, in the order the range
// entry generates them: the trailing digits count up by one, keeping the
// width given by the leading zeros (AB0099 is followed by AB0100, and AB99
// by AB100). Empty, with the reason in error, when last cannot be reached
// from first (another prefix, a lower number, another width) or first has
// no trailing digits and differs from last. At most limit serials are
// generated, so a long range costs no more than the units it can fill.
QStringList SerialRange(const QString& first, const QString& last, int limit, QString* error = nullptr);

enum class EntryResult
{
    Stored,
    NoMoreUnits,
    EmptySerial
};

// The serials of one document line: the caller sets the mode and the values
// of its document before each line, as the sales invoice and the goods
// receipt do.
class SerialEntry
{
public:
    explicit SerialEntry(data::Connection& connection);
    ~SerialEntry();

    bool purchaseMode = false; // goods receipt; otherwise sales invoice
    QDate date;
    QString orderNumber;
    QString party;
    double quantity = 0;

    // The document line the next serials go to; recounts its serials.
    void SetDocumentLine(const QString& source, const QString& prefix, const QString& number, const QString& item);
    QString source() const { return m_source; }
    QString prefix() const { return m_prefix; }
    QString number() const { return m_number; }
    QString item() const { return m_item; }

    // Rows of TBLSERIAL that belong to the document line.
    int assignedCount() const { return m_assigned; }
    void Recount();
    // Units of the line still without a serial (never below zero).
    int pendingUnits() const;

    // One serial for the line; the manifest is written in purchase mode.
    EntryResult Enter(const QString& serial, const QString& manifest = {});

    // A range of serials; the run stops at the first serial refused for lack
    // of units. Returns the serials stored; nothing is written, and error
    // tells why, when the range cannot be generated.
    struct RangeOutcome
    {
        int stored = 0;
        bool stoppedByQuantity = false;
        QString error;
    };
    RangeOutcome EnterRange(const QString& first, const QString& last, const QString& manifest = {});

private:
    data::Connection& m_connection;
    std::unique_ptr<data::Table> m_table;
    QString m_source, m_prefix, m_number, m_item;
    int m_assigned = 0;
};

// The goods receipts of the period that can be serialised: the vouchers of
// TBLKONDC dated within the period whose source is of class 11 in TBLPARFT,
// by source, prefix and number. No class-11 source gives no voucher. The
// period comes as the bound values :Desde and :Hasta.
inline const QString kPurchaseVouchersSql =
    QStringLiteral("SELECT D.FNTEDCT, D.PREFDCT, D.CBTEDCT, D.CLPRDCT, P.NOMBPRV, D.FECHDCT, D.NPEDMVI "
                   "FROM TBLKONDC D LEFT JOIN TBLPRVCB P ON P.CDGOPRV = D.CLPRDCT "
                   "WHERE D.FECHDCT >= :Desde AND D.FECHDCT <= :Hasta "
                   "AND D.FNTEDCT IN (SELECT F.CDGOFTE FROM TBLPARFT F WHERE F.CLASFTE = 11) "
                   "ORDER BY D.FNTEDCT, D.PREFDCT, D.CBTEDCT");
struct Voucher
{
    QString source, prefix, number, supplier, supplierName;
    QDate date;
    QString order;
};
QList<Voucher> PurchaseVouchers(data::Connection& connection, const QDate& from, const QDate& to);

// One row of the serials list, with the item's reference as its description.
struct SerialRow
{
    QString manifest, item, reference, purchaseSource, purchasePrefix, purchaseNumber, invoiceSource, invoicePrefix,
        invoiceNumber, customer, status, order, serial;
    QDate date;
};
struct Range
{
    bool given = false;
    QString first, last;
};
// The serials dated within from..to, narrowed by the manifest and item
// ranges when given, ordered by item code.
QList<SerialRow> SerialsList(data::Connection& connection, const QDate& from, const QDate& to, const Range& manifests,
                             const Range& items);

// The physical-count cards: the stock items of the item list's work table
// in its stored (tree) order, optionally narrowed by an item range.
struct CountCard
{
    QString group, item, description;
};
QList<CountCard> CountCards(data::Connection& connection, const Range& items = {});

} // namespace zav::SerialNumbers
