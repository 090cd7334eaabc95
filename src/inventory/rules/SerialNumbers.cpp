/*
 * Turns a first and last serial into the full run, writes serials to TBLSERIAL against one
 * document line, and reads the vouchers, serial rows and count cards for selection and listing. A
 * range entry generates its serials in memory and then passes them one by one through the
 * single-serial path, so both follow the same unit check. The entry object holds the current
 * line's keys and the number of rows assigned to it, queried again after each stored serial. Its
 * mode has to be set before the document line, because the count filters on purchase or invoice
 * columns accordingly. The list functions keep no state and return plain values.
 */
#include "inventory/rules/SerialNumbers.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/FieldType.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

#include <QSqlQuery>

namespace zav::SerialNumbers {

namespace {

// A serial split at its run of trailing digits.
struct SplitSerial
{
    QString head;   // everything before the trailing digits
    QString digits; // the trailing digits, empty when there are none
};

// Walks back from the end until a character is not an ASCII digit, so digits in the middle stay in
// the head: K7B012 gives head K7B and digits 012. Digits of other scripts also count as head,
// since the generated numbers are written in ASCII.
SplitSerial split(const QString& serial)
{
    int start = int(serial.size());
    while (start > 0 && serial.at(start - 1).isDigit() && serial.at(start - 1).unicode() < 128)
        --start;
    return {serial.left(start), serial.mid(start)};
}

// Leading zeros of a digit run; an all-zero run keeps its last zero as the
// number itself, so "000" counts up to "001" with its width.
int leadingZeros(const QString& digits)
{
    // Stopping one short of the end keeps the last digit out of the count, and makes an empty run
    // return 0.
    int zeros = 0;
    while (zeros < digits.size() - 1 && digits.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return zeros;
}

// Drops only the padding on the right; leading spaces survive because they belong to the stored
// code. A null column becomes an empty string.
QString trimmedRight(const QVariant& v)
{
    QString s = v.toString();
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

} // namespace

QStringList SerialRange(const QString& first, const QString& last, int limit, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return QStringList{};
    };
    // Cleared up front because EnterRange takes an empty error as success. A limit of zero or less
    // also returns an empty list without an error.
    if (error)
        error->clear();
    const QString from = first.trimmed();
    const QString to = last.trimmed();
    if (from.isEmpty() || to.isEmpty())
        return refuse(kUnreachableLastMessage);
    // Equal ends are settled before any digits are required, so a serial with no number at all can
    // still be entered as a range of one.
    if (from == to)
        return limit > 0 ? QStringList{from} : QStringList{};
    const SplitSerial a = split(from);
    if (a.digits.isEmpty())
        return refuse(kNoNumberMessage);
    const SplitSerial b = split(to);
    // The generator keeps the head and never shortens the number: the last
    // serial must carry the same head and a number no lower than the first.
    bool okA = false, okB = false;
    // Conversion fails for an empty run and for a number beyond 64 bits, so a last serial without
    // trailing digits is refused below like one that is too low.
    const qulonglong start = a.digits.toULongLong(&okA);
    const qulonglong end = b.digits.toULongLong(&okB);
    if (b.head != a.head || !okA || !okB || end < start)
        return refuse(kUnreachableLastMessage);
    const int startWidth = int(QString::number(start).size());
    const int zeros = leadingZeros(a.digits);
    // Each digit the number gains over the starting number uses up one leading zero. From X0098
    // the start is 98 with width 2 and 2 zeros; 101 has grown by 1, so one zero remains and the
    // result is X0101. Once the zeros are spent the serial gets longer.
    auto format = [&](qulonglong n) -> QString {
        const int grown = int(QString::number(n).size()) - startWidth;
        return a.head + QString(qMax(0, zeros - grown), QLatin1Char('0')) + QString::number(n);
    };
    // Catches a last serial written with another width: from AB0099, number 100 is formatted as
    // AB0100, so AB100 is refused although its head and number pass the earlier test.
    if (format(end) != to)
        return refuse(kUnreachableLastMessage);
    QStringList serials;
    for (qulonglong n = start; n <= end && serials.size() < limit; ++n)
        serials.append(format(n));
    return serials;
}

SerialEntry::SerialEntry(data::Connection& connection)
    : m_connection(connection), m_table(std::make_unique<data::Table>(&connection))
{
    m_table->setTableName(QStringLiteral("TBLSERIAL"));
}

// Defined here because the header only forward-declares data::Table, and unique_ptr needs the
// complete type to delete it.
SerialEntry::~SerialEntry() = default;

void SerialEntry::SetDocumentLine(const QString& source, const QString& prefix, const QString& number,
                                  const QString& item)
{
    m_source = source.trimmed();
    m_prefix = prefix.trimmed();
    m_number = number.trimmed();
    m_item = item.trimmed();
    // The count belongs to the line just set, so a later change of purchaseMode needs another
    // Recount before Enter or pendingUnits is used.
    Recount();
}

void SerialEntry::Recount()
{
    data::Store& store = *m_connection.store();
    const QString sql =
        purchaseMode
            ? QStringLiteral("SELECT COUNT(*) FROM TBLSERIAL WHERE FNTECOM = ? AND PREFCOM = ? AND CBTECOM = ? "
                             "AND CDGOINV = ?")
            : QStringLiteral("SELECT COUNT(*) FROM TBLSERIAL WHERE FNTEFAC = ? AND PREFFAC = ? AND CBTEFAC = ? "
                             "AND CDGOINV = ?");
    int total = 0;
    store.executeRows(
        sql, {m_source, m_prefix, m_number, m_item}, [&](const QSqlQuery& q) { total = q.value(0).toInt(); },
        QStringLiteral("TBLSERIAL"));
    m_assigned = total;
}

int SerialEntry::pendingUnits() const
{
    // The count can exceed the quantity, since Enter reassigns known serials without a unit check;
    // the result is then 0. Fractions are cut off: 3.5 units with 1 assigned leave 2.
    const double pending = quantity - m_assigned;
    return pending > 0 ? int(pending) : 0;
}

EntryResult SerialEntry::Enter(const QString& serial, const QString& manifest)
{
    const QString code = serial.trimmed();
    if (code.isEmpty())
        return EntryResult::EmptySerial;
    data::Table& t = *m_table;
    if (!t.active())
        t.open();
    // The search uses item and serial without the document, so a serial recorded on another
    // document is found and edited rather than duplicated. Only a new row has to pass the quantity
    // test.
    if (t.locate(QStringLiteral("CDGOINV;SERIAL"), QVariantList{m_item, code})) {
        t.edit();
    } else {
        if (!(quantity > m_assigned))
            return EntryResult::NoMoreUnits;
        t.append();
    }
    auto set = [&t](const char* name, const QVariant& value) {
        t.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("SERIAL", code);
    set("CDGOINV", m_item);
    // Only the columns of the current mode are written, so invoicing a unit leaves the receipt
    // that brought it in on the same row, and the reverse.
    if (purchaseMode) {
        set("FNTECOM", m_source);
        set("PREFCOM", m_prefix);
        set("CBTECOM", m_number);
        set("MANIFIESTO", manifest.trimmed());
    } else {
        set("FNTEFAC", m_source);
        set("PREFFAC", m_prefix);
        set("CBTEFAC", m_number);
        set("CLIENTE", party.trimmed());
        set("PEDIPDC", orderNumber.trimmed());
    }
    set("FECHA", date.isValid() ? QVariant(date) : QVariant());
    t.post();
    // Counted again rather than incremented, because re-entering a serial already on this line
    // leaves the number of its rows unchanged.
    Recount();
    return EntryResult::Stored;
}

SerialEntry::RangeOutcome SerialEntry::EnterRange(const QString& first, const QString& last, const QString& manifest)
{
    RangeOutcome outcome;
    // Serials already on the line do not use up units, so the run may pass
    // more serials than units; the quantity of the line still bounds what a
    // mistyped range can write.
    const int limit = int(qMax(0.0, quantity)) + m_assigned + 1;
    const QStringList serials = SerialRange(first, last, limit, &outcome.error);
    if (!outcome.error.isEmpty())
        return outcome;
    for (const QString& s : serials) {
        const EntryResult r = Enter(s, manifest);
        if (r == EntryResult::NoMoreUnits) {
            outcome.stoppedByQuantity = true;
            // Serials stored before the refusal are not undone here; outcome.stored tells how many
            // there were, reassigned ones included.
            break;
        }
        if (r == EntryResult::Stored)
            ++outcome.stored;
    }
    return outcome;
}

QList<Voucher> PurchaseVouchers(data::Connection& connection, const QDate& from, const QDate& to)
{
    data::Query q(&connection);
    q.setSql(kPurchaseVouchersSql);
    q.bind(QStringLiteral("Desde"), from);
    q.bind(QStringLiteral("Hasta"), to);
    q.open();
    QList<Voucher> vouchers;
    auto text = [&q](const char* field) { return q.fieldByName(QString::fromLatin1(field))->asString().trimmed(); };
    // The left join keeps vouchers whose supplier has no row in TBLPRVCB; their supplier name
    // comes out empty.
    for (q.first(); !q.eof(); q.next()) {
        Voucher v;
        v.source = text("FNTEDCT");
        v.prefix = text("PREFDCT");
        v.number = text("CBTEDCT");
        v.supplier = text("CLPRDCT");
        v.supplierName = text("NOMBPRV");
        v.date = q.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        v.order = text("NPEDMVI");
        vouchers.append(v);
    }
    return vouchers;
}

QList<SerialRow> SerialsList(data::Connection& connection, const QDate& from, const QDate& to, const Range& manifests,
                             const Range& items)
{
    data::Store& store = *connection.store();
    QString sql = QStringLiteral(
        "SELECT S.MANIFIESTO, S.CDGOINV, I.REFEMIN, S.FNTECOM, S.PREFCOM, S.CBTECOM, S.FNTEFAC, S.PREFFAC, "
        "S.CBTEFAC, S.CLIENTE, S.FECHA, S.CAC, S.PEDIPDC, S.SERIAL "
        "FROM TBLSERIAL S LEFT JOIN TBLINVCB I ON I.CDGOINV = S.CDGOINV "
        "WHERE S.FECHA >= ? AND S.FECHA <= ?");
    // The placeholders are positional, so values must be appended in the same order as the
    // conditions: dates first, then manifests, then items. Rows with a null FECHA, as Enter writes
    // for an invalid date, fail the comparison and are not listed.
    QVariantList values{store.dialect().toBindValue(from), store.dialect().toBindValue(to)};
    if (manifests.given) {
        sql += QStringLiteral(" AND S.MANIFIESTO >= ? AND S.MANIFIESTO <= ?");
        values << manifests.first.trimmed() << manifests.last.trimmed();
    }
    if (items.given) {
        sql += QStringLiteral(" AND S.CDGOINV >= ? AND S.CDGOINV <= ?");
        values << items.first.trimmed() << items.last.trimmed();
    }
    // The record number orders the serials within one item, so the list comes out the same on each
    // run.
    sql += QStringLiteral(" ORDER BY S.CDGOINV, S.") + data::Dialect::recnoColumn();
    QList<SerialRow> rows;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            SerialRow r;
            r.manifest = trimmedRight(q.value(0));
            r.item = trimmedRight(q.value(1));
            r.reference = trimmedRight(q.value(2));
            r.purchaseSource = trimmedRight(q.value(3));
            r.purchasePrefix = trimmedRight(q.value(4));
            r.purchaseNumber = trimmedRight(q.value(5));
            r.invoiceSource = trimmedRight(q.value(6));
            r.invoicePrefix = trimmedRight(q.value(7));
            r.invoiceNumber = trimmedRight(q.value(8));
            r.customer = trimmedRight(q.value(9));
            // Columns are read by position in the SELECT, so a column added in the middle shifts
            // the indexes after it. The date goes back through the dialect, as the bounds did on
            // the way in.
            r.date = store.dialect().fromStoredValue(q.value(10), data::FieldType::Date).toDate();
            r.status = trimmedRight(q.value(11));
            r.order = trimmedRight(q.value(12));
            r.serial = trimmedRight(q.value(13));
            rows.append(r);
        },
        QStringLiteral("TBLSERIAL"));
    return rows;
}

QList<CountCard> CountCards(data::Connection& connection, const Range& items)
{
    data::Store& store = *connection.store();
    QString sql = QStringLiteral("SELECT DEPDMIN, CDGOINV, DESCMIN FROM TBLARTRP WHERE TIPOMIN = 'D'");
    QVariantList values;
    if (items.given) {
        sql += QStringLiteral(" AND CDGOINV >= ? AND CDGOINV <= ?");
        values << items.first.trimmed() << items.last.trimmed();
    }
    sql += QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn();
    QList<CountCard> cards;
    store.executeRows(
        sql, values,
        [&](const QSqlQuery& q) {
            // Aggregate initialisation ties the SELECT order to the field order of CountCard:
            // group, item, description.
            cards.append({trimmedRight(q.value(0)), trimmedRight(q.value(1)), trimmedRight(q.value(2))});
        },
        QStringLiteral("TBLARTRP"));
    return cards;
}

} // namespace zav::SerialNumbers
