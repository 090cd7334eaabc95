#include "admin/rules/MonthReposting.h"

#include "admin/rules/OrderLineRebuild.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/InventoryPosting.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "platform/os/SystemLocale.h"
#include "purchasing/rules/ReceiptAccounting.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <map>

namespace zav {

namespace {

// Stock kinds of an inventory account.
const QString kOwnStock = QStringLiteral("P");
const QString kGivenOnConsignment = QStringLiteral("C");
const QString kReceivedOnConsignment = QStringLiteral("R");

QString mm(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The work table the sums of one history go through: the key columns
// K1..Kn, the sums S1..Sm.
const QString kWork = QStringLiteral("zav_repost_work");
// The stock kind of each inventory account the pass's lines name, worked out
// once per pass instead of once per line.
const QString kKinds = QStringLiteral("zav_repost_kinds");
// The run's copy of the movement lines (RepostLines).
const QString kRepostLines = QStringLiteral("zav_repost_lines");
// The run's copy of the year's sales-return stock lines (RepostLines).
const QString kReturnedSales = QStringLiteral("zav_repost_returned_sales");

} // namespace

RepostLines::RepostLines(data::Connection& connection, const QDate& from, const QDate& to,
                         bool onlyPartnersAndStock)
    : m_connection(connection)
{
    const auto store = m_connection.store();
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kRepostLines);
    // In date order, so a period's lines lie together; RECNO comes along,
    // the order the passes walk the lines in.
    const QString lines = store->schema(QStringLiteral("TBLKONTR"))->view;
    // Made empty first: a statement that makes a table takes no bound value.
    store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kRepostLines + QStringLiteral(" AS SELECT * FROM ") +
                   lines + QStringLiteral(" WHERE 1 = 0"));
    // Only the accounts of the given interfaces, when asked: the column
    // list stays the lines' own.
    const QString kept = onlyPartnersAndStock
                             ? QStringLiteral(" AND CDGOCTA IN (SELECT a.CDGOCTA FROM TBLKONCB a WHERE a.IFSECTA IN ('") +
                                   kInterfaceReceivables + QStringLiteral("', '") + kInterfacePayables +
                                   QStringLiteral("', '") + kInterfaceInventory + QStringLiteral("'))")
                             : QString();
    store->executeUpdate(QStringLiteral("INSERT INTO ") + kRepostLines + QStringLiteral(" SELECT * FROM ") + lines +
                             QStringLiteral(" WHERE FECHMVK >= ? AND FECHMVK <= ?") + kept +
                             QStringLiteral(" ORDER BY FECHMVK, ") + recno,
                         {from, to}, QStringLiteral("TBLKONTR"));
    store->execute(QStringLiteral("CREATE INDEX ") + kRepostLines + QStringLiteral("_date ON ") + kRepostLines +
                   QStringLiteral(" (FECHMVK)"));
    // A return gives its sale back in the month of its invoice, so every
    // month's pass reads the returns of the whole year: they are copied once
    // here instead of each pass walking all the year's lines for them.
    store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kReturnedSales);
    store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kReturnedSales + QStringLiteral(" AS SELECT * FROM ") +
                   lines + QStringLiteral(" WHERE 1 = 0"));
    store->executeUpdate(QStringLiteral("INSERT INTO ") + kReturnedSales + QStringLiteral(" SELECT * FROM ") + lines +
                             QStringLiteral(" WHERE ORITMVK = ? AND CANEMVI > 0 AND FECHMVK >= ? AND FECHMVK <= ?"),
                         {QString(kSalesReturnOrigin), QDate(from.year(), 1, 1), QDate(from.year(), 12, 31)},
                         QStringLiteral("TBLKONTR"));
    // The server gathers no statistics of a temporary table by itself:
    // without them it would plan every pass's joins blind.
    if (store->dialect().engine() != data::Dialect::Engine::Sqlite)
        store->execute(QStringLiteral("ANALYZE ") + kRepostLines);
}

RepostLines::~RepostLines()
{
    try {
        m_connection.store()->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kRepostLines);
        m_connection.store()->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kReturnedSales);
    } catch (...) {
        // A temporary table goes with the connection anyway.
    }
}

QString RepostLines::table() const
{
    return kRepostLines;
}

// A statement and its positional values, built side by side so a value can
// never land on another's place.
struct MonthReposting::Sql
{
    QString text;
    QVariantList values;

    Sql& operator<<(const QString& more)
    {
        text += more;
        return *this;
    }
    Sql& operator<<(QChar more)
    {
        text += more;
        return *this;
    }
    Sql& operator<<(const Sql& more)
    {
        text += more.text;
        values += more.values;
        return *this;
    }
    Sql& bind(const QVariant& value)
    {
        text += QLatin1Char('?');
        values << value;
        return *this;
    }
};

struct MonthReposting::HistoryLines
{
    QStringList keys;
    QStringList lineKeys;
    Sql condition;
    QStringList sums;
    // Positions of the value debit and credit among the sums (from 1).
    int debit = 1;
    int credit = 2;
};

MonthReposting::MonthReposting(data::Connection& connection, const RepostPeriod& period)
    : m_connection(connection), m_period(period)
{
    m_closing = period.period >= kClosingMonth;
    m_month = m_closing ? 12 : std::max(1, period.period);
    m_period.context.month = m_closing ? QString(kClosingPeriod) : mm(m_month);
}

QString MonthReposting::col(const QString& table, const QString& field) const
{
    // Every name built at run time is checked against the table's layout.
    return m_connection.store()->schema(table)->column(field);
}

int MonthReposting::run(const Sql& statement, const QString& table)
{
    return m_connection.store()->executeUpdate(statement.text, statement.values, table);
}

void MonthReposting::tell(const QString& message)
{
    if (!m_outcome.messages.contains(message))
        m_outcome.messages << message;
}

MonthReposting::Sql MonthReposting::periodFilter(const QString& alias) const
{
    Sql s;
    s << alias << QStringLiteral(".FECHMVK >= ");
    s.bind(m_period.from);
    s << QStringLiteral(" AND ") << alias << QStringLiteral(".FECHMVK <= ");
    s.bind(m_period.to);
    // The closing entries and notes are posted in the closing pass only, and
    // nothing else is.
    s << QStringLiteral(" AND ") << (m_closing ? QString() : QStringLiteral("NOT ")) << QLatin1Char('(') << alias
      << QStringLiteral(".FNTEMVK = ");
    s.bind(QString(kYearClosingSource));
    s << QStringLiteral(" OR ") << alias << QStringLiteral(".FNTEMVK = ");
    s.bind(QString(kClosingSource));
    s << QLatin1Char(')');
    return s;
}

QString MonthReposting::linesSource() const
{
    // Only the run's own copy replaces the lines: no other name reaches SQL.
    return m_period.linesTable == kRepostLines ? kRepostLines : QStringLiteral("TBLKONTR");
}

// "TBLKONTR l LEFT JOIN TBLKONCB la ... WHERE <the period>": the lines of the
// pass with their accounts, for a caller that goes on with " AND ...".
MonthReposting::Sql MonthReposting::lines(const QString& alias) const
{
    Sql s;
    s << linesSource() << QLatin1Char(' ') << alias << QStringLiteral(" LEFT JOIN TBLKONCB ") << alias
      << QStringLiteral("a ON ") << alias << QStringLiteral("a.CDGOCTA = ") << alias
      << QStringLiteral(".CDGOCTA WHERE ") << periodFilter(alias);
    return s;
}

namespace {

// The interface of the line's account, "0" when the account or its
// interface is missing.
QString interfaceOf(const QString& alias)
{
    return QStringLiteral("COALESCE(NULLIF(") + alias + QStringLiteral("a.IFSECTA, ''), '0')");
}

// The stock kind of the line's inventory account, tested in the order own
// stock, given on consignment, received on consignment; '' for none.
QString kindRule(const QString& alias)
{
    const QString account = alias + QStringLiteral(".CDGOCTA");
    auto in = [&account](const char* table, const char* column) -> QString {
        return QStringLiteral("EXISTS (SELECT 1 FROM ") + QString::fromLatin1(table) + QStringLiteral(" k WHERE k.") +
               QString::fromLatin1(column) + QStringLiteral(" = ") + account + QLatin1Char(')');
    };
    return QStringLiteral("(CASE WHEN ") + in("TBLPARIN", "CTAINVF") + QStringLiteral(" OR ") +
           in("TBLPARWH", "CDGOCTA") + QStringLiteral(" THEN '") + kOwnStock + QStringLiteral("' WHEN ") +
           in("TBLPARIN", "CTAINVC") + QStringLiteral(" OR ") + in("TBLPARWH", "CTAINVC") + QStringLiteral(" THEN '") +
           kGivenOnConsignment + QStringLiteral("' WHEN ") + in("TBLPARIN", "CTAINRC") + QStringLiteral(" OR ") +
           in("TBLPARWH", "CTAINRC") + QStringLiteral(" THEN '") + kReceivedOnConsignment +
           QStringLiteral("' ELSE '' END)");
}

// What the sales document line behind a stock line of its document (doc:
// the columns of its source, prefix and number; then its item, warehouse,
// order and the order's line) sold, for
// each of its units: its gross value over its units, as the sale posts
// it. Several document lines of one such key share it by their units.
QString soldPerUnit(const char* table, const char* doc, const char* units, const char* value, const char* order,
                    const char* sequence, const char* warehouse)
{
    const QStringList key = QString::fromLatin1(doc).split(QLatin1Char(','));
    auto f = [](const char* column) -> QString { return QStringLiteral("f.") + QString::fromLatin1(column); };
    return QStringLiteral("(SELECT SUM(") + f(value) + QStringLiteral(") / NULLIF(SUM(") + f(units) +
           QStringLiteral("), 0) FROM ") + QString::fromLatin1(table) + QStringLiteral(" f WHERE f.") + key[0] +
           QStringLiteral(" = l.FNTEMVK AND f.") + key[1] + QStringLiteral(" = l.PREFMVK AND f.") + key[2] +
           QStringLiteral(" = l.CBTEMVK AND f.CDGOINV = l.CDGOINT AND COALESCE(") + f(warehouse) +
           QStringLiteral(", '') = CASE WHEN l.BODEMVI <> '' THEN l.BODEMVI ELSE l.BODDMVI END AND COALESCE(") +
           f(order) + QStringLiteral(", '') = COALESCE(l.NPEDMVI, '') AND COALESCE(") + f(sequence) +
           QStringLiteral(", '') = COALESCE(l.NUCJMVK, ''))");
}

// The sums a stock history takes from its lines, by column stem: sold and
// bought units and values by the line's origin, then the movement. A sale
// (an invoice, a remission) sells its units at the gross value of its
// document's line; a sales return gives the sale back in the month of its
// invoice (postReturnedSales), not in its own.
QList<std::pair<QString, QString>> stockColumns()
{
    const QString origin = QStringLiteral("l.ORITMVK");
    auto byOrigin = [&origin](const QString& code, const QString& value) -> QString {
        return QStringLiteral(" WHEN '") + code + QStringLiteral("' THEN ") + value;
    };
    const QString invoiceUnit =
        soldPerUnit("TBLFACIT", "FNTEFAC,PREFFAC,CBTEFAC", "CANSFAC", "VTVTFAC", "NPEDFAC", "SEQUFAC", "BODEFAC");
    const QString remissionUnit =
        soldPerUnit("TBLREMIT", "FUENTE,PREFIJO,CBNTE", "CANSREM", "VTVTREM", "NPEDREM", "SEQUREM", "BODEREM");
    const QString soldUnits = QStringLiteral("CASE ") + origin + byOrigin(kSalesInvoiceOrigin, QStringLiteral("l.CANSMVI")) +
                              byOrigin(kRemissionOrigin, QStringLiteral("l.CANSMVI")) + QStringLiteral(" ELSE 0 END");
    const QString soldValue = QStringLiteral("CASE ") + origin +
                              byOrigin(kSalesInvoiceOrigin, QStringLiteral("COALESCE(") + invoiceUnit +
                                                                QStringLiteral(", l.PVTAMVI) * l.CANSMVI")) +
                              byOrigin(kRemissionOrigin, QStringLiteral("COALESCE(") + remissionUnit +
                                                             QStringLiteral(", l.PVTAMVI) * l.CANSMVI")) +
                              QStringLiteral(" ELSE 0 END");
    const QString boughtUnits = QStringLiteral("CASE ") + origin + byOrigin(kGoodsReceiptOrigin, QStringLiteral("l.CANEMVI")) +
                                byOrigin(kReturnToSupplierOrigin, QStringLiteral("-l.CANSMVI")) + QStringLiteral(" ELSE 0 END");
    const QString boughtValue = QStringLiteral("CASE ") + origin +
                                byOrigin(kGoodsReceiptOrigin, QStringLiteral("l.VRDBMVK")) +
                                byOrigin(kReturnToSupplierOrigin, QStringLiteral("-l.VRCRMVK")) + QStringLiteral(" ELSE 0 END");
    // Every line, a transfer's too, moves stock at its value with its sign,
    // as it posts the ledger.
    return {
        {QStringLiteral("UNDVEN"), soldUnits},           {QStringLiteral("VLRVEN"), soldValue},
        {QStringLiteral("UNDCMP"), boughtUnits},         {QStringLiteral("VLRCMP"), boughtValue},
        {QStringLiteral("MDBU"), QStringLiteral("l.CANEMVI")}, {QStringLiteral("MDBV"), QStringLiteral("l.VRDBMVK")},
        {QStringLiteral("MCRU"), QStringLiteral("l.CANSMVI")}, {QStringLiteral("MCRV"), QStringLiteral("l.VRCRMVK")}};
}

QStringList stockSums()
{
    QStringList sums;
    for (const auto& c : stockColumns())
        sums << c.second;
    return sums;
}

// Each amount rounded before it is summed, as the live posting rounds each
// movement.
QStringList ledgerSums(const data::Dialect& d, const PostingContext& context)
{
    return {d.round(QStringLiteral("l.VRDBMVK"), context.valueDecimals),
            d.round(QStringLiteral("l.VRCRMVK"), context.valueDecimals)};
}

bool hasField(const data::TableSchema& schema, const QString& name)
{
    for (const data::FieldDef& f : schema.def.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString quoted(const QString& code)
{
    return QLatin1Char('\'') + code + QLatin1Char('\'');
}

// Whether a line posts its third party (TBLKONTH): the item lines of goods
// receipts and returns to suppliers carry the supplier's NIT whatever their
// account, and every line of a sales invoice, remission or return its
// customer's; they post it only when the account takes a third party.
QString postsThirdParty(const data::Dialect& d, const QString& alias)
{
    return QStringLiteral("NOT (") + alias + QStringLiteral(".ORITMVK IN (") + quoted(kGoodsReceiptOrigin) +
           QStringLiteral(", ") + quoted(kReturnToSupplierOrigin) + QStringLiteral(") AND ") + alias +
           QStringLiteral(".CDGOINT <> '' AND EXISTS (SELECT 1 FROM TBLKONCB ta WHERE ta.CDGOCTA = ") + alias +
           QStringLiteral(".CDGOCTA AND ta.IFSECTA = ") + quoted(kInterfaceInventory) +
           QStringLiteral(" AND (ta.PAGTCTA IS NULL OR ta.PAGTCTA <> ") + d.booleanLiteral(true) +
           QStringLiteral("))) AND NOT (") + alias + QStringLiteral(".ORITMVK IN (") + quoted(kSalesInvoiceOrigin) +
           QStringLiteral(", ") + quoted(kRemissionOrigin) + QStringLiteral(", ") + quoted(kSalesReturnOrigin) +
           QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM TBLKONCB tc WHERE tc.CDGOCTA = ") + alias +
           QStringLiteral(".CDGOCTA AND tc.PAGTCTA = ") + d.booleanLiteral(true) + QStringLiteral("))");
}

// Whether a line moves its account's history (TBLKONHI) and its stock by
// account (TBLINVHI): not the rows of a transfer of an item costed by
// account, which stays on its group's account while only its warehouse
// changes.
QString movesAccount(const data::Dialect& d, const QString& alias)
{
    return QStringLiteral("NOT (") + alias + QStringLiteral(".ORITMVK = ") + quoted(kWarehouseTransferOrigin) +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM TBLINVCB gi WHERE gi.CDGOINV = ") + alias +
           QStringLiteral(".CDGOINT AND gi.TPCSMIN = ") + d.booleanLiteral(true) + QStringLiteral("))");
}

// A cash receipt's or payment voucher's line without a party posts as one
// of its concepts, into the ledger histories alone, as the receipt's own
// posting does: it names no customer or supplier history, open document or
// reference. The condition on a line l that leaves it out.
QString NoReceiptConceptLine()
{
    return QStringLiteral("NOT (l.ORITMVK IN (") + quoted(kCashReceiptOrigin) + QStringLiteral(", ") +
           quoted(kPaymentVoucherOrigin) + QStringLiteral(") AND l.CDGOINT = '')");
}

} // namespace

// ---------------------------------------------------------------------------
// The run

RepostOutcome MonthReposting::RepostMonthMovements()
{
    data::Transaction unit(*m_connection.store());
    m_outcome = {};
    if (!m_closing)
        AddMissingThirdParty();
    CheckItem();
    UpdateVoucherHeader();
    PostLedgerHistories();
    PostPartnerDocument(true);
    PostPartnerDocument(false);
    PostInventoryLine();
    RecomputeCostsAndPrices();
    if (!m_period.finishedByRun)
        rederiveDocumentsAndOrders();
    unit.commit();
    return m_outcome;
}

// ---------------------------------------------------------------------------
// Masters the lines name

void MonthReposting::AddMissingThirdParty()
{
    // The closing pass posts no third party of its own lines.
    if (m_closing || m_period.ledgerOfYear)
        return;
    Sql s;
    s << QStringLiteral("INSERT INTO TBLKONTC (NITBTCR, BENETCR, USERTCR) SELECT DISTINCT l.NITBMVK, ");
    s.bind(kMissingThirdPartyName);
    s << QStringLiteral(", ");
    s.bind(kOversee);
    s << QStringLiteral(" FROM ") << lines()
      << QStringLiteral(" AND l.NITBMVK <> '' AND NOT EXISTS (SELECT 1 FROM TBLKONTC t WHERE t.NITBTCR = l.NITBMVK)");
    run(s, QStringLiteral("TBLKONTC"));
}

void MonthReposting::CheckItem()
{
    Sql s;
    s << QStringLiteral("INSERT INTO TBLINVCB (CDGOINV, DESCMIN, TPCSMIN) SELECT DISTINCT l.CDGOINT, ");
    s.bind(kCreatedItemName);
    // A value in the select list takes no type from a column: the flag is
    // written as the engine's literal.
    s << QStringLiteral(", ") << m_connection.store()->dialect().booleanLiteral(true);
    s << QStringLiteral(" FROM ") << lines() << QStringLiteral(" AND ") << interfaceOf(QStringLiteral("l"))
      << QStringLiteral(" = '") << kInterfaceInventory
      << QStringLiteral("' AND l.CDGOINT <> '' AND NOT EXISTS (SELECT 1 FROM TBLINVCB i WHERE i.CDGOINV = l.CDGOINT)");
    run(s, QStringLiteral("TBLINVCB"));
}

// ---------------------------------------------------------------------------
// Voucher headers

namespace {

// What a voucher header takes from each of its lines l (with its account
// la): "l.VRDBMVK AS A1, l.VRCRMVK AS A2" then the partner and other debit
// and credit as A3..A6, its origin as O and its date as D.
QString headerAmounts()
{
    const QString origin = QStringLiteral("l.ORITMVK");
    const QString type = interfaceOf(QStringLiteral("l"));
    // The receipts to cash and the goods receipts and returns to suppliers
    // (their withholding lines too) count apart the lines without party.
    const QString documentOrigins = origin + QStringLiteral(" IN ('") + kCashReceiptOrigin + QStringLiteral("', '") +
                                    kGoodsReceiptOrigin + QStringLiteral("', '") + kSupplierReturnWithholdingOrigin +
                                    QStringLiteral("', '") + kReturnToSupplierOrigin + QStringLiteral("')");
    const QString payment = origin + QStringLiteral(" = '") + kPaymentVoucherOrigin + QLatin1Char('\'');
    const QString noParty = QStringLiteral("l.CDGOINT = ''");
    const QString payables = type + QStringLiteral(" = '") + kInterfacePayables + QLatin1Char('\'');
    // Lines without partner, and partner lines, by the voucher's origin.
    // The partner amounts count only where the header names no customer or
    // supplier: a cash receipt or payment voucher of a third party, whose
    // window counts apart the lines without third party.
    const QString treasury = origin + QStringLiteral(" IN ('") + kCashReceiptOrigin + QStringLiteral("', '") +
                             kPaymentVoucherOrigin + QStringLiteral("')");
    const QString other = QStringLiteral("(") + documentOrigins + QStringLiteral(" AND ") + noParty +
                          QStringLiteral(") OR (") + payment + QStringLiteral(" AND (") + noParty +
                          QStringLiteral(" OR NOT ") + payables + QStringLiteral("))");
    const QString partner = QStringLiteral("(") + treasury + QStringLiteral(" AND COALESCE(l.NITBMVK, '') = '') OR (NOT ") +
                            treasury + QStringLiteral(" AND ") + documentOrigins + QStringLiteral(" AND NOT ") +
                            noParty + QStringLiteral(" AND l.NITBMVK = '')");
    auto when = [](const QString& condition, const QString& column) -> QString {
        return QStringLiteral("CASE WHEN ") + condition + QStringLiteral(" THEN ") + column +
               QStringLiteral(" ELSE 0 END");
    };
    return QStringLiteral("l.VRDBMVK AS A1, l.VRCRMVK AS A2, ") + when(partner, QStringLiteral("l.VRDBMVK")) +
           QStringLiteral(" AS A3, ") + when(other, QStringLiteral("l.VRDBMVK")) + QStringLiteral(" AS A4, ") +
           when(partner, QStringLiteral("l.VRCRMVK")) + QStringLiteral(" AS A5, ") +
           when(other, QStringLiteral("l.VRCRMVK")) + QStringLiteral(" AS A6, ") + origin +
           QStringLiteral(" AS O, l.FECHMVK AS D");
}

// The header's sums and its "other" debit and credit from the voucher's
// sums in the work row w (V1..V8 as the header pass makes them) and the
// header's own supplier or customer; cheque is the cheque drawn for it.
struct HeaderValues
{
    QString debit, credit, otherDebit, otherCredit;
};
HeaderValues headerValues(const QString& clpr, const QString& cheque)
{
    auto value = [](int which) -> QString { return QStringLiteral("w.V%1").arg(which); };
    auto sum = [&](int which) -> QString { return QStringLiteral("COALESCE(") + value(which) + QStringLiteral(", 0)"); };
    HeaderValues v;
    v.debit = sum(1);
    v.credit = sum(2);
    // A cash receipt's partner debit is all but its last line; a header
    // naming its customer or supplier keeps the other amounts.
    v.otherDebit = QStringLiteral("CASE WHEN ") + clpr + QStringLiteral(" = '' THEN (CASE WHEN ") + value(7) +
                   QStringLiteral(" = '") + kCashReceiptOrigin + QStringLiteral("' THEN ") + v.debit + QStringLiteral(" - ") +
                   value(8) + QStringLiteral(" ELSE ") + sum(3) + QStringLiteral(" END) ELSE ") + sum(4) +
                   QStringLiteral(" END");
    // A payment voucher's credit less the cheque drawn for it, whoever the
    // header names.
    v.otherCredit = QStringLiteral("CASE WHEN ") + value(7) + QStringLiteral(" = '") + kPaymentVoucherOrigin +
                    QStringLiteral("' THEN ") + v.credit + QStringLiteral(" - ") + cheque +
                    QStringLiteral(" WHEN ") + clpr + QStringLiteral(" = '' THEN ") + sum(5) + QStringLiteral(" ELSE ") +
                    sum(6) + QStringLiteral(" END");
    return v;
}

} // namespace

void MonthReposting::UpdateVoucherHeader()
{
    if (m_period.ledgerOfYear)
        return; // the run posted the year's headers
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());

    // One pass over the period's lines, by voucher, into the work table:
    // V1, V2 the totals; V3..V6 the partner and other debit and credit; V7,
    // V8 the origin and debit of the voucher's last line in the order the
    // lines are walked (date, then record); V9 its first date.
    const QStringList voucherKeys{QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT")};
    const data::FieldType amount = data::FieldType::Double;
    const QStringList names = createWork(
        QStringLiteral("TBLKONDC"), voucherKeys,
        {amount, amount, amount, amount, amount, amount, data::FieldType::Character, amount, data::FieldType::Date},
        QStringLiteral("V"));
    Sql byVoucher;
    byVoucher << QStringLiteral("INSERT INTO ") << kWork << QStringLiteral(" (") << names.join(QStringLiteral(", "))
              << QStringLiteral(") SELECT x.K1, x.K2, x.K3, SUM(x.A1), SUM(x.A2), SUM(x.A3), SUM(x.A4), SUM(x.A5), "
                                "SUM(x.A6), MAX(CASE WHEN x.RN = 1 THEN x.O END), MAX(CASE WHEN x.RN = 1 THEN x.A1 END), MIN(x.D) "
                                "FROM (SELECT l.FNTEMVK AS K1, l.PREFMVK AS K2, l.CBTEMVK AS K3, ")
              << headerAmounts()
              << QStringLiteral(", ROW_NUMBER() OVER (PARTITION BY l.FNTEMVK, l.PREFMVK, l.CBTEMVK ORDER BY "
                                "l.FECHMVK DESC, l.")
              << recno << QStringLiteral(" DESC) AS RN FROM ") << lines()
              << QStringLiteral(") x GROUP BY x.K1, x.K2, x.K3");
    run(byVoucher, QStringLiteral("TBLKONDC"));
    indexWork(int(voucherKeys.size()));

    // A voucher whose lines have no header gets one, dated on its first line.
    Sql create;
    const QString created =
        kCreatedHeaderText + m_period.sessionPeriodStart.toString(os::SystemLocale::shortDatePattern());
    create << QStringLiteral("INSERT INTO TBLKONDC (FNTEDCT, PREFDCT, CBTEDCT, FECHDCT, DESCDCT, USERDCT) "
                             "SELECT w.K1, w.K2, w.K3, w.V9, ");
    create.bind(created);
    create << QStringLiteral(", ");
    create.bind(m_period.context.user);
    create << QStringLiteral(" FROM ") << kWork
           << QStringLiteral(" w WHERE NOT EXISTS (SELECT 1 FROM TBLKONDC h WHERE h.FNTEDCT = w.K1 AND "
                             "h.PREFDCT = w.K2 AND h.CBTEDCT = w.K3) ORDER BY w.K1, w.K2, w.K3");
    run(create, QStringLiteral("TBLKONDC"));

    Sql work;
    work << kWork;
    writeHeaders(work);
    dropWork();
}


// "(SELECT s.*, ... AS CHQ FROM source s) w": the vouchers of source with
// the cheque drawn for each, the first of this year's.
MonthReposting::Sql MonthReposting::withCheque(const Sql& source) const
{
    const data::Dialect& d = m_connection.store()->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    Sql from;
    from << QStringLiteral("(SELECT s.*, COALESCE((SELECT g.VALCHECK FROM TBLKONCG g WHERE ")
         << d.year(QStringLiteral("g.FECHDCT")) << QStringLiteral(" = ");
    from.bind(m_period.sessionYear);
    from << QStringLiteral(" AND g.FNTEMVK = s.K1 AND g.PREFMVK = s.K2 AND g.CBTEMVK = s.K3 ORDER BY g.") << recno
         << d.limitOffset(1) << QStringLiteral("), 0) AS CHQ FROM ") << source << QStringLiteral(" s) w");
    return from;
}

void MonthReposting::writeHeaders(const Sql& source)
{
    const auto store = m_connection.store();
    const Sql from = withCheque(source);
    const HeaderValues v = headerValues(QStringLiteral("h.CLPRDCT"), QStringLiteral("w.CHQ"));
    store->updateLiveRows(QStringLiteral("TBLKONDC"), QStringLiteral("h"),
                          {{QStringLiteral("SUDBDCT"), v.debit},
                           {QStringLiteral("SUCRDCT"), v.credit},
                           {QStringLiteral("OTDBDCT"), v.otherDebit},
                           {QStringLiteral("OTCRDCT"), v.otherCredit}},
                          from.text, QStringLiteral("h.FNTEDCT = w.K1 AND h.PREFDCT = w.K2 AND h.CBTEDCT = w.K3"),
                          from.values);
}

// ---------------------------------------------------------------------------
// The ledger of the whole year

namespace {

// The year's ledger lines summed by account, third party, analysis code,
// cost centre and period (B: the month, 13 for the closing entries).
const QString kYearLedger = QStringLiteral("zav_repost_year");
// The year's voucher sums by voucher and period (V10), as each period's
// header pass sums them.
const QString kYearVouchers = QStringLiteral("zav_repost_vouchers");

} // namespace

void MonthReposting::RoundRepostedFigures(data::Connection& connection, const PostingContext& context)
{
    const auto store = connection.store();
    const data::Dialect& d = store->dialect();
    // The month columns and balances of the histories and order lines; the
    // units among them carry a U after their stem.
    static const QRegularExpression figure(
        QStringLiteral("^(SAN|MDB|MCR|SALDO|CLOSE|UNDVEN|VLRVEN|UNDCMP|VLRCMP|CMP)"));
    static const QRegularExpression units(QStringLiteral("^(SANU|MDBU|MCRU|SALDOU|CLOSEU|UNDVEN|UNDCMP)"));
    static const QRegularExpression documents(QStringLiteral("^(VALOMF|VALOINI|VIVAMF)"));
    static const QRegularExpression vouchers(QStringLiteral("^(SUDB|SUCR|OTDB|OTCR)DCT$"));
    const int unitDecimals = std::max(context.valueDecimals, context.quantityDecimals);
    for (const char* name : {"TBLKONHI", "TBLCTOHI", "TBLKONTH", "TBLANAHI", "TBLCLIHI", "TBLCLIFC", "TBLPRVHI",
                             "TBLPRVFC", "TBLINVHI", "TBLINVHB", "TBLINVMC", "TBLINVRC", "TBLPDCIT", "TBLOCPIT",
                             "TBLKONDC"}) {
        const QString table = QString::fromLatin1(name);
        const auto schema = store->schema(table);
        QStringList set;
        for (const data::FieldDef& f : schema->def.fields) {
            if (f.type != data::FieldType::Double && f.type != data::FieldType::Numeric)
                continue;
            const QString column = f.name.toUpper();
            if (!figure.match(column).hasMatch() && !documents.match(column).hasMatch() &&
                !vouchers.match(column).hasMatch())
                continue;
            const QString stored = schema->column(column);
            set << stored + QStringLiteral(" = ") +
                       d.round(stored, units.match(column).hasMatch() ? unitDecimals : context.valueDecimals);
        }
        if (!set.isEmpty())
            store->executeUpdate(QStringLiteral("UPDATE ") + schema->view + QStringLiteral(" SET ") +
                                     set.join(QStringLiteral(", ")),
                                 {}, table);
    }
}

void MonthReposting::DropYearTables(data::Connection& connection)
{
    const auto store = connection.store();
    for (const QString& t : {kYearLedger, kYearVouchers, kWork})
        store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

// The period a line of the year is posted in: its month, or 13 for the
// closing entries of the year's last day; 0 for a closing entry of any
// other day, which no pass posts.
MonthReposting::Sql MonthReposting::yearBucket(const QString& alias) const
{
    const data::Dialect& d = m_connection.store()->dialect();
    Sql s;
    s << QStringLiteral("CASE WHEN ") << alias << QStringLiteral(".FNTEMVK = ");
    s.bind(QString(kYearClosingSource));
    s << QStringLiteral(" OR ") << alias << QStringLiteral(".FNTEMVK = ");
    s.bind(QString(kClosingSource));
    s << QStringLiteral(" THEN (CASE WHEN ") << alias << QStringLiteral(".FECHMVK >= ");
    s.bind(QDate(m_period.to.year(), 12, 31));
    s << QStringLiteral(" THEN 13 ELSE 0 END) ELSE ") << d.month(alias + QStringLiteral(".FECHMVK"))
      << QStringLiteral(" END");
    return s;
}

void MonthReposting::RepostYearLedger()
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const int first = m_period.from.month();
    DropYearTables(m_connection);

    yearHeaders();

    // One grouped read of the lines for the four ledger histories, each
    // amount rounded as the live posting rounds it.
    {
        const QStringList sums = ledgerSums(d, m_period.context);
        store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kYearLedger +
                       QStringLiteral(" AS SELECT l.CDGOCTA AS A, l.NITBMVK AS N, l.CDGOANA AS G, l.CDGOCCTO AS C, "
                                      "0 AS B, 0 AS H, l.VRDBMVK AS D, l.VRCRMVK AS R FROM TBLKONTR l WHERE 1 = 0"));
        Sql s;
        s << QStringLiteral("INSERT INTO ") << kYearLedger
          << QStringLiteral(" (A, N, G, C, B, H, D, R) SELECT x.A, x.N, x.G, x.C, x.B, x.H, SUM(x.D), SUM(x.R) FROM (SELECT ")
          // The account as an expression: grouped by the plain column,
          // SQLite would walk the lines in the account index's order, one
          // random read per line, instead of reading them in a row and
          // sorting.
          << d.concat(QStringLiteral("l.CDGOCTA"), QStringLiteral("''"))
          << QStringLiteral(" AS A, CASE WHEN ") << postsThirdParty(d, QStringLiteral("l"))
          << QStringLiteral(" THEN l.NITBMVK ELSE '' END AS N, l.CDGOANA AS G, l.CDGOCCTO AS C, ")
          << yearBucket(QStringLiteral("l")) << QStringLiteral(" AS B, CASE WHEN ") << movesAccount(d, QStringLiteral("l"))
          << QStringLiteral(" THEN 1 ELSE 0 END AS H, ") << sums[0] << QStringLiteral(" AS D, ")
          << sums[1] << QStringLiteral(" AS R FROM TBLKONTR l WHERE l.FECHMVK >= ");
        s.bind(m_period.from);
        s << QStringLiteral(" AND l.FECHMVK <= ");
        s.bind(m_period.to);
        s << QStringLiteral(") x WHERE x.B > 0 GROUP BY x.A, x.N, x.G, x.C, x.B, x.H");
        run(s, QStringLiteral("TBLKONHI"));
    }
    // Third parties the year's lines name but TBLKONTC lacks (the closing
    // entries post none).
    {
        Sql s;
        s << QStringLiteral("INSERT INTO TBLKONTC (NITBTCR, BENETCR, USERTCR) SELECT DISTINCT y.N, ");
        s.bind(kMissingThirdPartyName);
        s << QStringLiteral(", ");
        s.bind(kOversee);
        s << QStringLiteral(" FROM ") << kYearLedger
          << QStringLiteral(" y WHERE y.B <= 12 AND y.N <> '' AND NOT EXISTS (SELECT 1 FROM TBLKONTC t WHERE "
                            "t.NITBTCR = y.N)");
        run(s, QStringLiteral("TBLKONTC"));
    }
    const QStringList account{QStringLiteral("CDGOCTA")};
    yearLedgerTable(QStringLiteral("TBLKONHI"), account, {QStringLiteral("A")}, QStringLiteral("H = 1"), false);
    yearLedgerTable(QStringLiteral("TBLKONTH"), {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA")},
                    {QStringLiteral("A"), QStringLiteral("N")}, QStringLiteral("N <> ''"), true);
    yearLedgerTable(QStringLiteral("TBLANAHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOANA")},
                    {QStringLiteral("A"), QStringLiteral("G")}, QStringLiteral("G <> ''"), true);
    yearLedgerTable(QStringLiteral("TBLCTOHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCTO")},
                    {QStringLiteral("A"), QStringLiteral("C")}, QStringLiteral("C <> ''"), true);
    Q_UNUSED(first);
}

void MonthReposting::yearHeaders()
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    const QStringList voucherKeys{QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT")};
    const data::FieldType amount = data::FieldType::Double;
    const data::FieldType period = data::FieldType::Integer;
    createWork(QStringLiteral("TBLKONDC"), voucherKeys,
               {amount, amount, amount, amount, amount, amount, data::FieldType::Character, amount,
                data::FieldType::Date, period, data::FieldType::Date, period, period, period},
               QStringLiteral("V"), kYearVouchers);
    // By voucher and period, as each period's header pass sums them: V10 the
    // period, V11 the date of its last line, V12 and V13 the voucher's first
    // and last period, V14 1 when a line is a cash receipt's or a payment
    // voucher's. A voucher's lines share its source, so the closing entries
    // of the last day never share a voucher with the month's lines.
    //
    // yearLines: the year's lines of source (TBLKONTR l, or a join that
    // names it so), with columns more of their own.
    auto yearLines = [&](const QString& more, const QString& source) {
        Sql s;
        s << QStringLiteral("(SELECT l.FNTEMVK AS K1, l.PREFMVK AS K2, l.CBTEMVK AS K3, ") << headerAmounts()
          << QStringLiteral(", ") << yearBucket(QStringLiteral("l")) << QStringLiteral(" AS P") << more
          << QStringLiteral(" FROM ") << source
          << QStringLiteral(" LEFT JOIN TBLKONCB la ON la.CDGOCTA = l.CDGOCTA WHERE l.FECHMVK >= ");
        s.bind(m_period.from);
        s << QStringLiteral(" AND l.FECHMVK <= ");
        s.bind(m_period.to);
        s << QStringLiteral(") x WHERE x.P > 0");
        return s;
    };
    const QString sums = QStringLiteral("SUM(x.A1), SUM(x.A2), SUM(x.A3), SUM(x.A4), SUM(x.A5), SUM(x.A6), MAX(CASE WHEN "
                                        "x.O IN ('") +
                         kCashReceiptOrigin + QStringLiteral("', '") + kPaymentVoucherOrigin +
                         QStringLiteral("') THEN 1 ELSE 0 END), MIN(x.D), ");
    // Grouped by the voucher alone, the lines are read in the voucher
    // index's order with no sort of a million rows; nearly every voucher
    // lies in one period, and its row is then its period's. A voucher over
    // more periods gets V10 = 0 here, and its rows by period next.
    {
        Sql s;
        s << QStringLiteral("INSERT INTO ") << kYearVouchers
          << QStringLiteral(" (K1, K2, K3, V1, V2, V3, V4, V5, V6, V14, V9, V10, V11, V12, V13) SELECT x.K1, x.K2, x.K3, ")
          << sums
          << QStringLiteral("CASE WHEN MIN(x.P) = MAX(x.P) THEN MIN(x.P) ELSE 0 END, MAX(x.D), MIN(x.P), MAX(x.P) "
                            "FROM ")
          << yearLines(QString(), QStringLiteral("TBLKONTR l")) << QStringLiteral(" GROUP BY x.K1, x.K2, x.K3");
        run(s, QStringLiteral("TBLKONDC"));
    }
    {
        // Only the lines of the vouchers over more periods, found through
        // the voucher index.
        Sql s;
        s << QStringLiteral("INSERT INTO ") << kYearVouchers
          << QStringLiteral(" (K1, K2, K3, V1, V2, V3, V4, V5, V6, V14, V9, V10, V11, V12, V13) SELECT x.K1, x.K2, x.K3, ")
          << sums << QStringLiteral("x.P, MAX(x.D), MIN(x.F), MIN(x.L) FROM ")
          << yearLines(QStringLiteral(", s.V12 AS F, s.V13 AS L"),
                       kYearVouchers + QStringLiteral(" s JOIN TBLKONTR l ON s.V10 = 0 AND l.FNTEMVK = s.K1 AND "
                                                      "l.PREFMVK = s.K2 AND l.CBTEMVK = s.K3"))
          << QStringLiteral(" GROUP BY x.K1, x.K2, x.K3, x.P");
        run(s, QStringLiteral("TBLKONDC"));
        store->execute(QStringLiteral("DELETE FROM ") + kYearVouchers + QStringLiteral(" WHERE V10 = 0"));
    }
    // The period's last line in the order the lines are walked (date, then
    // record): the last record of the voucher on its last date, found
    // through the voucher's index; V7 and V8 its origin and debit. Only a
    // cash receipt's or payment voucher's origin changes a header's figures,
    // so a voucher with no such line needs none.
    store->executeUpdate(QStringLiteral("UPDATE ") + kYearVouchers +
                             QStringLiteral(" AS v SET (V7, V8) = (SELECT l.ORITMVK, l.VRDBMVK FROM TBLKONTR l WHERE l.") +
                             recno + QStringLiteral(" = (SELECT MAX(m.") + recno +
                             QStringLiteral(") FROM TBLKONTR m WHERE m.FNTEMVK = v.K1 AND m.PREFMVK = v.K2 AND m.CBTEMVK "
                                            "= v.K3 AND m.FECHMVK = v.V11)) WHERE v.V14 = 1"),
                         {}, QStringLiteral("TBLKONDC"));
    store->execute(QStringLiteral("CREATE INDEX ") + kYearVouchers + QStringLiteral("_key ON ") + kYearVouchers +
                   QStringLiteral(" (K1, K2, K3, V10)"));

    // Each header that exists as its voucher's last period leaves it...
    Sql last;
    last << QStringLiteral("(SELECT v.* FROM ") << kYearVouchers << QStringLiteral(" v WHERE v.V10 = v.V13)");
    writeHeaders(last);

    // ...and a voucher whose lines have no header gets one in its first
    // period, dated on that period's first line, with the totals its last
    // period leaves: the header as made there and then written over.
    Sql create;
    const QString created =
        kCreatedHeaderText + m_period.sessionPeriodStart.toString(os::SystemLocale::shortDatePattern());
    const HeaderValues v = headerValues(QStringLiteral("''"), QStringLiteral("w.CHQ"));
    create << QStringLiteral("SELECT f.K1 AS C1, f.K2 AS C2, f.K3 AS C3, f.V9 AS C4, ");
    create.bind(created);
    create << QStringLiteral(" AS C5, ");
    create.bind(m_period.context.user);
    create << QStringLiteral(" AS C6, ") << v.debit << QStringLiteral(" AS C7, ") << v.credit
           << QStringLiteral(" AS C8, ") << v.otherDebit << QStringLiteral(" AS C9, ") << v.otherCredit
           << QStringLiteral(" AS C10 FROM ") << kYearVouchers << QStringLiteral(" f JOIN ") << withCheque(last)
           << QStringLiteral(" ON w.K1 = f.K1 AND w.K2 = f.K2 AND w.K3 = f.K3 WHERE f.V10 = f.V12 AND NOT EXISTS "
                             "(SELECT 1 FROM TBLKONDC h WHERE h.FNTEDCT = f.K1 AND h.PREFDCT = f.K2 AND h.CBTEDCT = "
                             "f.K3) ORDER BY f.V10, f.K1, f.K2, f.K3");
    store->insertLiveRows(QStringLiteral("TBLKONDC"),
                          {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                           QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT"), QStringLiteral("USERDCT"),
                           QStringLiteral("SUDBDCT"), QStringLiteral("SUCRDCT"), QStringLiteral("OTDBDCT"),
                           QStringLiteral("OTCRDCT")},
                          create.text, create.values);
}

// The header fields a pass of the year reads of the voucher of line l, as
// its own period left them.
QString MonthReposting::headerOfPeriod(const QString& field) const
{
    const QString ofLine = QStringLiteral(" WHERE w.K1 = l.FNTEMVK AND w.K2 = l.PREFMVK AND w.K3 = l.CBTEMVK AND "
                                          "w.V10 = ") +
                           QString::number(m_closing ? kClosingMonth : m_month);
    if (field == QLatin1String("SUDBDCT"))
        return QStringLiteral("(SELECT ") + headerValues({}, {}).debit + QStringLiteral(" FROM ") + kYearVouchers +
               QStringLiteral(" w") + ofLine + QLatin1Char(')');
    if (field == QLatin1String("OTDBDCT"))
        return QStringLiteral("(SELECT ") + headerValues(QStringLiteral("h.CLPRDCT"), {}).otherDebit +
               QStringLiteral(" FROM ") + kYearVouchers + QStringLiteral(" w JOIN TBLKONDC h ON h.FNTEDCT = w.K1 AND "
                                                                       "h.PREFDCT = w.K2 AND h.CBTEDCT = w.K3") +
               ofLine + QLatin1Char(')');
    // The header's own date: no pass changes it.
    return QStringLiteral("(SELECT h.") + field + QStringLiteral(" FROM TBLKONDC h WHERE h.FNTEDCT = l.FNTEMVK AND "
                                                                 "h.PREFDCT = l.PREFMVK AND h.CBTEDCT = l.CBTEMVK)");
}

void MonthReposting::yearLedgerTable(const QString& table, const QStringList& keys, const QStringList& yearKeys,
                                     const QString& condition, bool subHistory)
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const auto schema = store->schema(table);
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    const int first = m_period.from.month();
    // The periods' sums side by side, D01..D13 and C01..C13, and how many
    // lines of the periods posted the key (a row is made for those).
    QStringList selected;
    QStringList work;
    for (qsizetype i = 0; i < yearKeys.size(); ++i) {
        selected << yearKeys[i] + QStringLiteral(" AS K%1").arg(i + 1);
        work << QStringLiteral("K%1").arg(i + 1);
    }
    for (int k = 1; k <= kClosingMonth; ++k) {
        selected << QStringLiteral("SUM(CASE WHEN B = %1 THEN D ELSE 0 END) AS D%2").arg(k).arg(mm(k));
        selected << QStringLiteral("SUM(CASE WHEN B = %1 THEN R ELSE 0 END) AS C%2").arg(k).arg(mm(k));
    }
    // The closing entries make a row of the accounts' history only.
    selected << QStringLiteral("SUM(CASE WHEN B <= %1 THEN 1 ELSE 0 END) AS NL").arg(subHistory ? 12 : kClosingMonth);
    dropWork();
    store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kWork + QStringLiteral(" AS SELECT ") +
                   selected.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kYearLedger +
                   (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) +
                   QStringLiteral(" GROUP BY ") + yearKeys.join(QStringLiteral(", ")));
    indexWork(int(keys.size()));
    if (d.engine() != data::Dialect::Engine::Sqlite)
        store->execute(QStringLiteral("ANALYZE ") + kWork);
    {
        // Rows for the keys the year's lines name.
        const bool stamped = hasField(*schema, QStringLiteral("USER"));
        QStringList columns;
        QString match;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            columns << schema->column(keys[i]);
            match += (i ? QStringLiteral(" AND h.") : QStringLiteral("h.")) + keys[i] + QStringLiteral(" = w.") + work[i];
        }
        Sql s;
        s << QStringLiteral("INSERT INTO ") << schema->view << QStringLiteral(" (") << columns.join(QStringLiteral(", "))
          << (stamped ? QStringLiteral(", ") + schema->column(QStringLiteral("USER")) : QString())
          << QStringLiteral(") SELECT w.") << work.join(QStringLiteral(", w."));
        if (stamped) {
            s << QStringLiteral(", ");
            s.bind(m_period.context.user);
        }
        s << QStringLiteral(" FROM ") << kWork << QStringLiteral(" w WHERE w.NL > 0 AND NOT EXISTS (SELECT 1 FROM ")
          << schema->view << QStringLiteral(" h WHERE ") << match << QLatin1Char(')');
        run(s, table);
    }

    // Every row at once: each month from the first its movements, the
    // balances carried from the first month's opening, then the closing as
    // the closing pass leaves it.
    auto h = [&](const QString& field) -> QString { return QStringLiteral("h.") + col(table, field); };
    auto debit = [&](int k) -> QString {
        return k >= first ? QStringLiteral("COALESCE(x.D%1, 0)").arg(mm(k)) : h(HistoryColumnsForMonth(k).debit);
    };
    auto credit = [&](int k) -> QString {
        return k >= first ? QStringLiteral("COALESCE(x.C%1, 0)").arg(mm(k)) : h(HistoryColumnsForMonth(k).credit);
    };
    auto carriedFrom = [&](int from, int to) -> QString {
        QString e = h(HistoryColumnsForMonth(from).opening);
        for (int k = from; k <= to; ++k)
            e = QStringLiteral("((") + e + QStringLiteral(" + ") + debit(k) + QStringLiteral(") - ") + credit(k) +
                QLatin1Char(')');
        return e;
    };
    QList<data::Store::Assignment> set;
    const QString closed = QStringLiteral("x.CL = 1");
    for (int k = subHistory ? 1 : first; k <= 12; ++k) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(k);
        if (k >= first) {
            set.append({c.debit, debit(k)});
            set.append({c.credit, credit(k)});
        }
        const QString open = k >= first ? carriedFrom(first, k) : h(c.closing);
        set.append({c.closing, subHistory ? QStringLiteral("CASE WHEN ") + closed + QStringLiteral(" THEN ") +
                                                carriedFrom(1, k) + QStringLiteral(" ELSE ") + open +
                                                QStringLiteral(" END")
                                          : open});
    }
    const QString balance = carriedFrom(first, 12);
    if (!subHistory) {
        set.append({QStringLiteral("MDBCLOSE"), QStringLiteral("COALESCE(x.D13, 0)")});
        set.append({QStringLiteral("MCRCLOSE"), QStringLiteral("COALESCE(x.C13, 0)")});
        set.append({QStringLiteral("CLOSE"),
                    balance + QStringLiteral(" + (COALESCE(x.D13, 0) - COALESCE(x.C13, 0))")});
    } else {
        // The sub-histories of an account a closing entry names are closed
        // from January: their year-end balance moves into the closing debit
        // or credit.
        const QString year = carriedFrom(1, 12);
        set.append({QStringLiteral("MDBCLOSE"), QStringLiteral("CASE WHEN ") + closed + QStringLiteral(" AND ") + year +
                                                    QStringLiteral(" < 0 THEN -(") + year +
                                                    QStringLiteral(") ELSE 0 END")});
        set.append({QStringLiteral("MCRCLOSE"), QStringLiteral("CASE WHEN ") + closed + QStringLiteral(" AND ") + year +
                                                    QStringLiteral(" > 0 THEN ") + year + QStringLiteral(" ELSE 0 END")});
        set.append({QStringLiteral("CLOSE"),
                    QStringLiteral("CASE WHEN ") + closed + QStringLiteral(" THEN 0 ELSE ") + balance + QStringLiteral(" END")});
    }
    QString on;
    for (qsizetype i = 0; i < keys.size(); ++i)
        on += (i ? QStringLiteral(" AND ") : QString()) + QStringLiteral("w.") + work[i] + QStringLiteral(" = t.") + keys[i];
    Sql from;
    from << QStringLiteral("(SELECT t.") << recno << QStringLiteral(" AS RN_, w.*, ");
    if (subHistory) {
        from << QStringLiteral("CASE WHEN t.CDGOCTA IN (SELECT y.A FROM ") << kYearLedger
             << QStringLiteral(" y LEFT JOIN TBLKONCB la ON la.CDGOCTA = y.A WHERE y.B = 13") << closedAccounts(table)
             << QStringLiteral(") THEN 1 ELSE 0 END");
    } else {
        from << QStringLiteral("0");
    }
    from << QStringLiteral(" AS CL FROM ") << schema->view << QStringLiteral(" t LEFT JOIN ") << kWork
         << QStringLiteral(" w ON ") << on << QStringLiteral(") x");
    store->updateLiveRows(table, QStringLiteral("h"), set, from.text, QStringLiteral("h.") + recno + QStringLiteral(" = x.RN_"),
                          from.values);
    dropWork();
}

// ---------------------------------------------------------------------------
// Ledger and partner histories


QStringList MonthReposting::createWork(const QString& table, const QStringList& keys,
                                       const QList<data::FieldType>& values, const QString& prefix,
                                       const QString& work)
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const auto schema = store->schema(table);
    QStringList columns;
    QStringList names;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        data::FieldDef def;
        for (const data::FieldDef& f : schema->def.fields) {
            if (f.name.compare(keys[i], Qt::CaseInsensitive) == 0)
                def = f;
        }
        names << QStringLiteral("K%1").arg(i + 1);
        columns << names.last() + QLatin1Char(' ') + d.sqlType(def);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        data::FieldDef def;
        def.type = values[i];
        names << prefix + QString::number(i + 1);
        columns << names.last() + QLatin1Char(' ') + d.sqlType(def);
    }
    const QString name = work.isEmpty() ? kWork : work;
    store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + name);
    store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + name + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    return names;
}

void MonthReposting::indexWork(int keyCount)
{
    QStringList keys;
    for (int i = 1; i <= keyCount; ++i)
        keys << QStringLiteral("K%1").arg(i);
    m_connection.store()->execute(QStringLiteral("CREATE INDEX ") + kWork + QStringLiteral("_key ON ") + kWork +
                                  QStringLiteral(" (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

void MonthReposting::sumIntoWork(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                                 const Sql& condition, const QStringList& sums, const Sql* from)
{
    const QStringList names =
        createWork(table, keys, QList<data::FieldType>(sums.size(), data::FieldType::Double), QStringLiteral("S"));
    Sql s;
    s << QStringLiteral("INSERT INTO ") << kWork << QStringLiteral(" (") << names.join(QStringLiteral(", "))
      << QStringLiteral(") ") << groupedSelect(lineKeys, condition, sums, from);
    run(s, table);
    indexWork(int(keys.size()));
}

// One pass over the period's lines, grouped by the history's key: the keys
// as K1..Kn, the sums as S1..Sm.
MonthReposting::Sql MonthReposting::groupedSelect(const QStringList& lineKeys, const Sql& condition,
                                                  const QStringList& sums, const Sql* from) const
{
    QStringList selected;
    for (qsizetype i = 0; i < lineKeys.size(); ++i)
        selected << lineKeys[i] + QStringLiteral(" AS K%1").arg(i + 1);
    for (qsizetype i = 0; i < sums.size(); ++i)
        selected << QStringLiteral("SUM(") + sums[i] + QStringLiteral(") AS S%1").arg(i + 1);
    Sql s;
    s << QStringLiteral("SELECT ") << selected.join(QStringLiteral(", ")) << QStringLiteral(" FROM ")
      << (from ? *from : lines()) << condition << QStringLiteral(" GROUP BY ") << lineKeys.join(QStringLiteral(", "));
    return s;
}

void MonthReposting::dropWork()
{
    m_connection.store()->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kWork);
}

// " AND w.K1 = T.k1 AND ...": the work row of the outer history row.
QString MonthReposting::workMatch(const QString& outer, const QStringList& keys) const
{
    QString text;
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += QStringLiteral(" AND w.K%1 = ").arg(i + 1) + outer + QLatin1Char('.') + keys[i];
    return text;
}

// "(T.k1, ...) IN (SELECT w.K1, ... FROM work)": the rows of the outer
// history the work table names. Found from the work rows through the
// history's key index, not by testing every row of the history.
QString MonthReposting::workRows(const QString& outer, const QStringList& keys) const
{
    QStringList columns;
    QStringList work;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        columns << outer + QLatin1Char('.') + keys[i];
        work << QStringLiteral("w.K%1").arg(i + 1);
    }
    return QStringLiteral("(") + columns.join(QStringLiteral(", ")) + QStringLiteral(") IN (SELECT ") +
           work.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kWork + QStringLiteral(" w)");
}

void MonthReposting::insertMissingKeys(const QString& table, const QStringList& keys)
{
    // From the work table: the keys the period's lines name but the history
    // lacks, under its unique tag.
    const auto schema = m_connection.store()->schema(table);
    const bool stamped = hasField(*schema, QStringLiteral("USER"));
    QStringList columns;
    QStringList work;
    QString match;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        columns << schema->column(keys[i]);
        work << QStringLiteral("w.K%1").arg(i + 1);
        match += (i ? QStringLiteral(" AND h.") : QStringLiteral("h.")) + keys[i] + QStringLiteral(" = ") + work.last();
    }
    Sql s;
    s << QStringLiteral("INSERT INTO ") << schema->view << QStringLiteral(" (") << columns.join(QStringLiteral(", "))
      << (stamped ? QStringLiteral(", ") + schema->column(QStringLiteral("USER")) : QString())
      << QStringLiteral(") SELECT ") << work.join(QStringLiteral(", "));
    if (stamped) {
        s << QStringLiteral(", ");
        s.bind(m_period.context.user);
    }
    s << QStringLiteral(" FROM ") << kWork << QStringLiteral(" w WHERE NOT EXISTS (SELECT 1 FROM ") << schema->view
      << QStringLiteral(" h WHERE ") << match << QLatin1Char(')');
    run(s, table);
}

void MonthReposting::postLedgerTable(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                                     const Sql& condition)
{
    const auto schema = m_connection.store()->schema(table);
    sumIntoWork(table, keys, lineKeys, condition, ledgerSums(m_connection.store()->dialect(), m_period.context));
    insertMissingKeys(table, keys);
    const QString match = workMatch(schema->view, keys);
    auto sum = [&](int which) -> QString {
        return QStringLiteral("COALESCE((SELECT w.S%1 FROM ").arg(which) + kWork + QStringLiteral(" w WHERE 1 = 1") +
               match + QStringLiteral("), 0)");
    };
    const bool accountClosing = m_closing && table.compare(QLatin1String("TBLKONHI"), Qt::CaseInsensitive) == 0;
    const HistoryMonthColumns month = HistoryColumnsForMonth(m_closing ? kClosingMonth : m_month);
    Sql s;
    s << QStringLiteral("UPDATE ") << schema->view << QStringLiteral(" SET ");
    if (!m_closing) {
        const QString mdb = col(table, month.debit);
        const QString mcr = col(table, month.credit);
        s << mdb << QStringLiteral(" = ") << mdb << QStringLiteral(" + ") << sum(1) << QStringLiteral(", ") << mcr
          << QStringLiteral(" = ") << mcr << QStringLiteral(" + ") << sum(2);
    } else if (accountClosing) {
        // The closing entries move the closing columns themselves.
        s << QStringLiteral("MDBCLOSE = MDBCLOSE + ") << sum(1) << QStringLiteral(", MCRCLOSE = MCRCLOSE + ") << sum(2)
          << QStringLiteral(", CLOSE = CLOSE + (") << sum(1) << QStringLiteral(" - ") << sum(2) << QLatin1Char(')');
    } else {
        // Any other history only brings its closing columns back to the
        // year-end balance.
        s << QStringLiteral("MDBCLOSE = 0, MCRCLOSE = 0, CLOSE = SALDO");
    }
    s << QStringLiteral(" WHERE ") << workRows(schema->view, keys);
    run(s, table);
    dropWork();
    if (!m_closing)
        rollLedgerBalances(table);
}

namespace {

// The balance after month last, carried from the opening of month first:
// ((SANf + MDBf) - MCRf) + ... , added in the order the live posting adds.
QString carried(int first, int last)
{
    QString e = HistoryColumnsForMonth(first).opening;
    for (int k = first; k <= last; ++k) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(k);
        e = QStringLiteral("((") + e + QStringLiteral(" + ") + c.debit + QStringLiteral(") - ") + c.credit +
            QLatin1Char(')');
    }
    return e;
}

QString carriedStock(int first, int last, const HistoryColumnStems& stems, bool pendingOrder = false)
{
    QString e = HistoryColumnsForMonth(first, stems).opening;
    for (int k = first; k <= last; ++k) {
        const HistoryMonthColumns c = HistoryColumnsForMonth(k, stems);
        // A purchase order line is what is still to come: goods in lower it.
        e = pendingOrder ? QStringLiteral("((") + e + QStringLiteral(" - ") + c.debit + QStringLiteral(") + ") +
                               c.credit + QLatin1Char(')')
                         : QStringLiteral("((") + e + QStringLiteral(" + ") + c.debit + QStringLiteral(") - ") +
                               c.credit + QLatin1Char(')');
    }
    return e;
}

} // namespace

void MonthReposting::rollLedgerBalances(const QString& table)
{
    // Every row, not only those the period moved: a movement the period no
    // longer has (a line deleted since) must leave the later months too.
    const auto schema = m_connection.store()->schema(table);
    QStringList set;
    for (int k = m_month; k <= 12; ++k)
        set << col(table, HistoryColumnsForMonth(k).closing) + QStringLiteral(" = ") + carried(m_month, k);
    Sql s;
    s << QStringLiteral("UPDATE ") << schema->view << QStringLiteral(" SET ") << set.join(QStringLiteral(", "));
    run(s, table);
}

MonthReposting::HistoryLines MonthReposting::historyLines(const QString& table, bool inlineKinds) const
{
    HistoryLines h;
    h.sums = ledgerSums(m_connection.store()->dialect(), m_period.context);
    const QString name = table.toUpper();
    auto partner = [&h](const QString& kind) {
        h.condition << QStringLiteral(" AND ") << interfaceOf(QStringLiteral("l")) << QStringLiteral(" = ")
                    << quoted(kind);
    };
    const data::Dialect& d = m_connection.store()->dialect();
    if (name == QLatin1String("TBLKONHI")) {
        h.keys = {QStringLiteral("CDGOCTA")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA")};
        h.condition << QStringLiteral(" AND ") << movesAccount(d, QStringLiteral("l"));
    } else if (name == QLatin1String("TBLKONTH")) {
        h.keys = {QStringLiteral("CDGOCTA"), QStringLiteral("NITBCTA")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA"), QStringLiteral("l.NITBMVK")};
        h.condition << QStringLiteral(" AND l.NITBMVK <> '' AND ") << postsThirdParty(d, QStringLiteral("l"));
    } else if (name == QLatin1String("TBLANAHI")) {
        h.keys = {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOANA")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA"), QStringLiteral("l.CDGOANA")};
        h.condition << QStringLiteral(" AND l.CDGOANA <> ''");
    } else if (name == QLatin1String("TBLCTOHI")) {
        h.keys = {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOCTO")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA"), QStringLiteral("l.CDGOCCTO")};
        h.condition << QStringLiteral(" AND l.CDGOCCTO <> ''");
    } else if (name == QLatin1String("TBLCLIHI") || name == QLatin1String("TBLPRVHI")) {
        const bool customers = name == QLatin1String("TBLCLIHI");
        h.keys = {QStringLiteral("CDGOCTA"), customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA"), QStringLiteral("l.CDGOINT")};
        partner(customers ? QString(kInterfaceReceivables) : QString(kInterfacePayables));
        h.condition << QStringLiteral(" AND ") << NoReceiptConceptLine();
    } else if (name == QLatin1String("TBLINVHI")) {
        h.keys = {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV")};
        h.lineKeys = {QStringLiteral("l.CDGOCTA"), QStringLiteral("l.CDGOINT")};
        partner(QString(kInterfaceInventory));
        h.condition << QStringLiteral(" AND ") << (inlineKinds ? kindRule(QStringLiteral("l")) : kindOf(QStringLiteral("l")))
                    << QStringLiteral(" <> '' AND ") << movesAccount(d, QStringLiteral("l"));
        h.sums = stockSums();
        h.debit = 6;
        h.credit = 8;
    }
    return h;
}

void MonthReposting::PostLedgerHistories()
{
    if (m_period.ledgerOfYear)
        return; // the run posted the year's ledger
    auto post = [this](const QString& table) {
        const HistoryLines h = historyLines(table, false);
        postLedgerTable(table, h.keys, h.lineKeys, h.condition);
    };
    post(QStringLiteral("TBLKONHI"));
    if (m_closing) {
        CloseSubHistories(QStringLiteral("TBLKONTH"));
        CloseSubHistories(QStringLiteral("TBLANAHI"));
        CloseSubHistories(QStringLiteral("TBLCTOHI"));
        return;
    }
    post(QStringLiteral("TBLKONTH"));
    post(QStringLiteral("TBLANAHI"));
    post(QStringLiteral("TBLCTOHI"));
}

// " AND ...": the closing lines whose accounts the closing pass closes in a
// sub-history: those the chart has and, for analysis codes and cost
// centres, that carry its detail flag.
MonthReposting::Sql MonthReposting::closedAccounts(const QString& table) const
{
    Sql s;
    s << QStringLiteral(" AND la.CDGOCTA IS NOT NULL");
    if (table.compare(QLatin1String("TBLANAHI"), Qt::CaseInsensitive) == 0) {
        s << QStringLiteral(" AND la.AGPTCTA = ");
        s.bind(true);
    } else if (table.compare(QLatin1String("TBLCTOHI"), Qt::CaseInsensitive) == 0) {
        s << QStringLiteral(" AND la.IFCCTO = ");
        s.bind(true);
    }
    return s;
}

MonthReposting::GroupedLines MonthReposting::GroupedMovements(const QString& history) const
{
    GroupedLines out;
    const QString name = history.toUpper();
    Sql select;
    if (name == QLatin1String("TBLKONDC")) {
        // The header totals: every line of the voucher in the period, as
        // UpdateVoucherHeader sums them.
        Sql none;
        select = groupedSelect({QStringLiteral("l.FNTEMVK"), QStringLiteral("l.PREFMVK"), QStringLiteral("l.CBTEMVK")},
                               none, {QStringLiteral("l.VRDBMVK"), QStringLiteral("l.VRCRMVK")});
        out.keys = 3;
    } else if (m_closing && (name == QLatin1String("TBLKONTH") || name == QLatin1String("TBLANAHI") ||
                             name == QLatin1String("TBLCTOHI"))) {
        select = groupedSelect({QStringLiteral("l.CDGOCTA")}, closedAccounts(name),
                               ledgerSums(m_connection.store()->dialect(), m_period.context));
        out.keys = 1;
    } else {
        const HistoryLines h = historyLines(name, true);
        if (h.keys.isEmpty())
            return out;
        select = groupedSelect(h.lineKeys, h.condition, h.sums);
        out.keys = int(h.keys.size());
        out.debit = QStringLiteral("S%1").arg(h.debit);
        out.credit = QStringLiteral("S%1").arg(h.credit);
    }
    out.text = select.text;
    out.values = select.values;
    return out;
}

void MonthReposting::CloseSubHistories(const QString& table)
{
    const auto schema = m_connection.store()->schema(table);
    // Every row of an account a closing line names.
    Sql accounts;
    accounts << QStringLiteral("SELECT l.CDGOCTA FROM ") << lines() << closedAccounts(table);
    QStringList set;
    for (int k = 1; k <= 12; ++k)
        set << col(table, HistoryColumnsForMonth(k).closing) + QStringLiteral(" = ") + carried(1, k);
    const QString balance = carried(1, 12);
    set << QStringLiteral("MDBCLOSE = CASE WHEN ") + balance + QStringLiteral(" < 0 THEN -(") + balance +
               QStringLiteral(") ELSE 0 END");
    set << QStringLiteral("MCRCLOSE = CASE WHEN ") + balance + QStringLiteral(" > 0 THEN ") + balance +
               QStringLiteral(" ELSE 0 END");
    set << QStringLiteral("CLOSE = 0");
    Sql s;
    s << QStringLiteral("UPDATE ") << schema->view << QStringLiteral(" SET ") << set.join(QStringLiteral(", "))
      << QStringLiteral(" WHERE CDGOCTA IN (") << accounts << QLatin1Char(')');
    run(s, table);
}

QStringList MonthReposting::badReferences(bool customers)
{
    // The due date of each distinct reference is read as the live posting
    // reads it; a text it refuses (or one not in the layout's own form, which
    // the statements below could not read) names no document.
    const QString kind = customers ? QString(kInterfaceReceivables) : QString(kInterfacePayables);
    Sql s;
    s << QStringLiteral("SELECT DISTINCT l.DESCMVK, l.FNTEMVK, l.PREFMVK, l.CBTEMVK FROM ") << lines()
      << QStringLiteral(" AND ") << interfaceOf(QStringLiteral("l")) << QStringLiteral(" = ") << quoted(kind)
      << QStringLiteral(" AND ") << NoReceiptConceptLine();
    QStringList bad;
    m_connection.store()->executeRows(
        s.text, s.values,
        [&](const QSqlQuery& row) {
            const QString text = row.value(0).toString();
            DocumentReference doc;
            const QString due =
                text.leftJustified(kReferenceWidth, QLatin1Char(' '))
                    .mid(kReferenceDueDate.start - 1, kReferenceDueDate.width);
            if (ParseDocumentReference(text, &doc) && DateToDottedText(doc.dueDate) == due)
                return;
            if (!bad.contains(text))
                bad << text;
            tell(QStringLiteral("Error en definición de documento ") +
                 (customers ? QStringLiteral("de Cliente") : QStringLiteral("de Proveedor")) + QLatin1Char('\n') +
                 QStringLiteral("en el comprobante ") + row.value(1).toString() + row.value(2).toString() +
                 QLatin1Char(' ') + row.value(3).toString());
        },
        QStringLiteral("TBLKONTR"));
    return bad;
}

void MonthReposting::PostPartnerDocument(bool customers)
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    // The history of the customer or supplier, whatever its reference says.
    const QString history = customers ? QStringLiteral("TBLCLIHI") : QStringLiteral("TBLPRVHI");
    const HistoryLines h = historyLines(history, false);
    const Sql& partnerLines = h.condition;
    postLedgerTable(history, h.keys, h.lineKeys, partnerLines);
    // The open documents keep only the months of the year.
    if (m_closing)
        return;

    const QStringList bad = badReferences(customers);
    // A line of nothing (an annulled document's) moves no document: the
    // annulment took what it posted away and the document with it.
    Sql documentLines = partnerLines;
    documentLines << QStringLiteral(" AND NOT (l.VRDBMVK = 0 AND l.VRCRMVK = 0)");
    if (!bad.isEmpty()) {
        QVariantList values;
        for (const QString& b : bad)
            values << b;
        documentLines << QStringLiteral(" AND NOT ") << d.inBoundList(QStringLiteral("l.DESCMVK"),
                                                                      data::FieldType::Character, false);
        documentLines.values << d.boundList(values, data::FieldType::Character, false);
    }
    auto part = [&d](ReferenceColumn c) -> QString {
        return QStringLiteral("TRIM(") + d.substring(QStringLiteral("l.DESCMVK"), c.start, c.width) + QLatin1Char(')');
    };
    const int dueStart = kReferenceDueDate.start;
    const QString due = d.dateFromIsoText(
        d.concat(d.concat(d.concat(d.concat(d.substring(QStringLiteral("l.DESCMVK"), dueStart, 4), QStringLiteral("'-'")),
                                   d.substring(QStringLiteral("l.DESCMVK"), dueStart + 5, 2)),
                          QStringLiteral("'-'")),
                 d.substring(QStringLiteral("l.DESCMVK"), dueStart + 8, 2)));
    const QString tag = customers ? QStringLiteral("MFC") : QStringLiteral("MFP");
    const QString table = customers ? QStringLiteral("TBLCLIFC") : QStringLiteral("TBLPRVFC");
    const QStringList keys{customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), QStringLiteral("TIDO") + tag,
                           QStringLiteral("PREF") + tag, QStringLiteral("NUDO") + tag, QStringLiteral("VCTO") + tag};
    const QStringList lineKeys{QStringLiteral("l.CDGOINT"), part(kReferenceType), part(kReferencePrefix),
                               part(kReferenceNumber), due};
    const auto schema = store->schema(table);
    const QString docs = schema->view;
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    // The documents the table lacks are made by the posting below: those
    // after the last record number there is now.
    qint64 last = 0;
    store->executeRows(QStringLiteral("SELECT MAX(") + recno + QStringLiteral(") FROM ") + schema->physical, {},
                       [&](const QSqlQuery& row) { last = row.value(0).toLongLong(); });
    postLedgerTable(table, keys, lineKeys, documentLines);

    // What a document keeps of the lines that made and settled it (the
    // origin of the last line, its creation date and initial value, its VAT,
    // the cost centre) is what each document's own posting wrote, which the
    // lines alone do not tell: it stays as it is. A document the table
    // lacked takes it as the lines that made it wrote it: its creation from
    // the line whose own voucher is the document (else the first line), its
    // origin from the last line; a sales invoice's line names the document
    // itself, dated on its due date.
    const QString header = QStringLiteral("(SELECT h.%1 FROM TBLKONDC h WHERE h.FNTEDCT = l.FNTEMVK AND "
                                          "h.PREFDCT = l.PREFMVK AND h.CBTEDCT = l.CBTEMVK)");
    const QString invoice = QStringLiteral("(SELECT f.%1 FROM TBLFACCB f WHERE f.FNTEFAC = l.FNTEMVK AND "
                                           "f.PREFFAC = l.PREFMVK AND f.CBTEFAC = l.CBTEMVK)");
    Sql madeLines;
    madeLines << QStringLiteral("SELECT ") << lineKeys.join(QStringLiteral(", "))
         << QStringLiteral(", l.FNTEMVK, l.PREFMVK, l.CBTEMVK, l.FECHMVK, l.CDGOCTA, ") << part(kReferenceText)
         << QStringLiteral(", l.VRDBMVK - l.VRCRMVK, l.ORITMVK, l.CDGOCCTO, ") << header.arg(QStringLiteral("FECHDCT"))
         << QStringLiteral(", ") << header.arg(QStringLiteral("OTDBDCT"));
    if (customers)
        madeLines << QStringLiteral(", ") << invoice.arg(QStringLiteral("VTIVFAC")) << QStringLiteral(", ")
             << invoice.arg(QStringLiteral("SUBTFAC")) << QStringLiteral(" - ") << invoice.arg(QStringLiteral("VTDSFAC"))
             << QStringLiteral(" + ") << invoice.arg(QStringLiteral("VTIVFAC"));
    madeLines << QStringLiteral(" FROM ") << lines() << documentLines
              << QStringLiteral(" AND EXISTS (SELECT 1 FROM ") << docs << QStringLiteral(" n WHERE n.") << recno
              << QStringLiteral(" > ");
    madeLines.bind(last);
    for (int i = 0; i < 5; ++i)
        madeLines << QStringLiteral(" AND n.") << keys[i] << QStringLiteral(" = ") << lineKeys[i];
    madeLines << QStringLiteral(") ORDER BY l.FECHMVK, l.") << recno;
    struct Made
    {
        QVariantList key;
        QVariantList creator; // the row of the line that made it
        QVariantList last;    // the row of its last line
        bool own = false;     // the creator's voucher is the document
    };
    std::map<QString, Made> made;
    store->executeRows(madeLines.text, madeLines.values, [&](const QSqlQuery& row) {
        QVariantList values;
        for (int i = 0; i < row.record().count(); ++i)
            values << row.value(i);
        QStringList key;
        for (int i = 0; i < 5; ++i)
            key << values[i].toString();
        Made& m = made[key.join(QLatin1Char('|'))];
        const bool own = values[5].toString().trimmed() == values[1].toString() &&
                         values[6].toString().trimmed() == values[2].toString() &&
                         values[7].toString().trimmed() == values[3].toString();
        if (m.key.isEmpty() || (own && !m.own)) {
            m.key = values.mid(0, 5);
            m.creator = values;
            m.own = own;
        }
        m.last = values;
    });
    const QString receipts[] = {QString(kCashReceiptOrigin), QString(kPaymentVoucherOrigin)};
    for (const auto& [key, m] : made) {
        const QVariantList& c = m.creator;
        const QVariantList& l = m.last;
        const bool sale = l[12].toString() == kSalesInvoiceOrigin;
        const QString creatorOrigin = c[12].toString();
        Sql write;
        write << QStringLiteral("UPDATE ") << docs << QStringLiteral(" SET ORFT") << tag << QStringLiteral(" = ");
        write.bind(sale ? l[1] : l[5]);
        write << QStringLiteral(", ORPR") << tag << QStringLiteral(" = ");
        write.bind(sale ? l[2] : l[6]);
        write << QStringLiteral(", ORDC") << tag << QStringLiteral(" = ");
        write.bind(sale ? l[3] : l[7]);
        write << QStringLiteral(", ORFC") << tag << QStringLiteral(" = ");
        write.bind(sale ? l[4] : l[8]);
        write << QStringLiteral(", FCHC") << tag << QStringLiteral(" = ");
        write.bind(c[14].isNull() ? c[8] : c[14]);
        write << QStringLiteral(", CODK") << tag << QStringLiteral(" = ");
        write.bind(c[9]);
        write << QStringLiteral(", REFE") << tag << QStringLiteral(" = ");
        write.bind(c[10]);
        write << QStringLiteral(", VALOINI = ");
        write.bind(c[11]);
        if (creatorOrigin != receipts[0] && creatorOrigin != receipts[1]) {
            write << (customers ? QStringLiteral(", ENTIMFC = ") : QStringLiteral(", NUPDMFP = "));
            write.bind(c[13]);
        }
        // The VAT a document records: an invoice's share of its VAT, a goods
        // receipt's VAT lines.
        double vat = 0;
        if (customers && creatorOrigin == kSalesInvoiceOrigin && c[17].toDouble() != 0)
            vat = RoundToDecimals(c[11].toDouble() * c[16].toDouble() / c[17].toDouble(),
                                  m_period.context.valueDecimals);
        else if (!customers && creatorOrigin == kGoodsReceiptOrigin)
            vat = c[15].toDouble();
        write << QStringLiteral(", VIVA") << tag << QStringLiteral(" = ");
        write.bind(vat);
        write << QStringLiteral(" WHERE ") << recno << QStringLiteral(" > ");
        write.bind(last);
        for (int i = 0; i < 5; ++i) {
            write << QStringLiteral(" AND ") << keys[i] << QStringLiteral(" = ");
            write.bind(m.key[i]);
        }
        run(write, table);
    }
}

void MonthReposting::FinishRun()
{
    rederiveDocumentsAndOrders();
    RecomputeChangedCostsAndPrices();
}

void MonthReposting::rederiveDocumentsAndOrders()
{
    RederiveDocumentValues();
    OrderLineRebuild orders(m_connection, m_period.context);
    m_outcome.logRows += orders.PurchaseOrders();
    m_outcome.logRows += orders.CustomerOrders();
}

void MonthReposting::RederiveDocumentValues()
{
    // A document's value is what the lines that made and settled it left:
    // its opening in the year's first month and each month's movements, its
    // balance. A sales return adds what it credits to the value of the
    // customer's document it names, as the return posts it, while the
    // balance falls by it.
    const auto store = m_connection.store();
    std::map<std::vector<QString>, double> returned;
    Sql s;
    s << QStringLiteral("SELECT l.CDGOINT, l.DESCMVK, l.VRCRMVK FROM TBLKONTR l JOIN TBLKONCB la ON la.CDGOCTA = "
                        "l.CDGOCTA WHERE la.IFSECTA = ")
      << quoted(kInterfaceReceivables) << QStringLiteral(" AND l.ORITMVK = ") << quoted(kSalesReturnOrigin)
      << QStringLiteral(" AND l.FECHMVK >= ");
    s.bind(QDate(m_period.from.year(), m_period.context.firstMonth, 1));
    s << QStringLiteral(" AND l.FECHMVK <= ");
    s.bind(QDate(m_period.from.year(), 12, 31));
    store->executeRows(s.text, s.values, [&](const QSqlQuery& row) {
        DocumentReference doc;
        if (!ParseDocumentReference(row.value(1).toString(), &doc))
            return;
        returned[{row.value(0).toString().trimmed(), doc.type, doc.prefix, doc.number,
                  doc.dueDate.toString(Qt::ISODate)}] += row.value(2).toDouble();
    });
    for (bool customers : {true, false}) {
        const QString table = customers ? QStringLiteral("TBLCLIFC") : QStringLiteral("TBLPRVFC");
        const QString value = col(table, customers ? QStringLiteral("VALOMFC") : QStringLiteral("VALOMFP"));
        Sql all;
        all << QStringLiteral("UPDATE ") << store->schema(table)->view << QStringLiteral(" SET ") << value
            << QStringLiteral(" = SALDO");
        run(all, table);
    }
    for (const auto& [key, credit] : returned) {
        Sql one;
        one << QStringLiteral("UPDATE ") << store->schema(QStringLiteral("TBLCLIFC"))->view
            << QStringLiteral(" SET VALOMFC = SALDO + ");
        one.bind(2 * RoundToDecimals(credit, m_period.context.valueDecimals));
        one << QStringLiteral(" WHERE CDGOCLI = ");
        one.bind(key[0]);
        one << QStringLiteral(" AND TIDOMFC = ");
        one.bind(key[1]);
        one << QStringLiteral(" AND PREFMFC = ");
        one.bind(key[2]);
        one << QStringLiteral(" AND NUDOMFC = ");
        one.bind(key[3]);
        one << QStringLiteral(" AND VCTOMFC = ");
        one.bind(QDate::fromString(key[4], Qt::ISODate));
        run(one, QStringLiteral("TBLCLIFC"));
    }
}

// ---------------------------------------------------------------------------
// Stock, orders and supplier purchases

void MonthReposting::postStockTable(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                                    const Sql& condition, const Sql& returnsCondition)
{
    const auto schema = m_connection.store()->schema(table);
    const QList<std::pair<QString, QString>> columns = stockColumns();
    QStringList sums;
    for (const auto& c : columns)
        sums << c.second;
    sumIntoWork(table, keys, lineKeys, condition, sums);
    // A row missing for a line is made, also in the closing pass, which
    // moves no amount.
    insertMissingKeys(table, keys);
    if (m_closing) {
        dropWork();
        return;
    }
    const QString match = workMatch(schema->view, keys);
    Sql s;
    s << QStringLiteral("UPDATE ") << schema->view << QStringLiteral(" SET ");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString c = col(table, columns[i].first + mm(m_month));
        s << (i ? QStringLiteral(", ") : QString()) << c << QStringLiteral(" = ") << c
          << QStringLiteral(" + COALESCE((SELECT w.S%1 FROM ").arg(i + 1) << kWork << QStringLiteral(" w WHERE 1 = 1")
          << match << QStringLiteral("), 0)");
    }
    s << QStringLiteral(" WHERE ") << workRows(schema->view, keys);
    run(s, table);
    dropWork();
    postReturnedSales(table, keys, lineKeys, returnsCondition);
    rollStockBalances(table);
}

void MonthReposting::postReturnedSales(const QString& table, const QStringList& keys, const QStringList& lineKeys,
                                       const Sql& condition)
{
    // A sales return gives the sale back in the month of its invoice when
    // that invoice is of this year, else in its own: the returns of the
    // whole year whose sale falls in this month, their units and the gross
    // value of their lines taken off the month's sales.
    const auto schema = m_connection.store()->schema(table);
    const data::Dialect& d = m_connection.store()->dialect();
    const int year = m_period.from.year();
    const QString returned = QStringLiteral("(SELECT MIN(v.FECHFAC) FROM TBLDEVIT v WHERE v.FUENTE = l.FNTEMVK AND "
                                            "v.PREFIJO = l.PREFMVK AND v.CBNTE = l.CBTEMVK AND v.CDGOINV = l.CDGOINT)");
    const QString perUnit = QStringLiteral("(SELECT SUM(v.VTVTDEV) / NULLIF(SUM(v.CANTIDAD), 0) FROM TBLDEVIT v WHERE "
                                           "v.FUENTE = l.FNTEMVK AND v.PREFIJO = l.PREFMVK AND v.CBNTE = l.CBTEMVK AND "
                                           "v.CDGOINV = l.CDGOINT AND COALESCE(v.BODEGA, '') = CASE WHEN l.BODEMVI <> '' "
                                           "THEN l.BODEMVI ELSE l.BODDMVI END)");
    // A run of several periods has the year's returns copied already.
    const QString source = m_period.linesTable == kRepostLines ? kReturnedSales : QStringLiteral("TBLKONTR");
    Sql from;
    from << source << QStringLiteral(" l LEFT JOIN TBLKONCB la ON la.CDGOCTA = l.CDGOCTA WHERE l.ORITMVK = ")
         << quoted(kSalesReturnOrigin) << QStringLiteral(" AND l.CANEMVI > 0 AND l.FECHMVK >= ");
    from.bind(QDate(year, 1, 1));
    from << QStringLiteral(" AND l.FECHMVK <= ");
    from.bind(QDate(year, 12, 31));
    from << QStringLiteral(" AND (CASE WHEN ") << d.year(returned) << QStringLiteral(" = ");
    from.bind(year);
    from << QStringLiteral(" THEN ") << d.month(returned) << QStringLiteral(" ELSE ") << d.month(QStringLiteral("l.FECHMVK"))
         << QStringLiteral(" END) = ");
    from.bind(m_month);
    sumIntoWork(table, keys, lineKeys, condition,
                {QStringLiteral("-l.CANEMVI"), QStringLiteral("-(COALESCE(") + perUnit + QStringLiteral(", l.PVTAMVI) * l.CANEMVI)")},
                &from);
    insertMissingKeys(table, keys);
    const QString match = workMatch(schema->view, keys);
    Sql s;
    s << QStringLiteral("UPDATE ") << schema->view << QStringLiteral(" SET ");
    const char* stems[] = {"UNDVEN", "VLRVEN"};
    for (int i = 0; i < 2; ++i) {
        const QString c = col(table, QString::fromLatin1(stems[i]) + mm(m_month));
        s << (i ? QStringLiteral(", ") : QString()) << c << QStringLiteral(" = ") << c
          << QStringLiteral(" + COALESCE((SELECT w.S%1 FROM ").arg(i + 1) << kWork << QStringLiteral(" w WHERE 1 = 1")
          << match << QStringLiteral("), 0)");
    }
    s << QStringLiteral(" WHERE ") << workRows(schema->view, keys);
    run(s, table);
    dropWork();
}

void MonthReposting::rollStockBalances(const QString& table)
{
    QStringList set;
    for (int k = m_month; k <= 12; ++k) {
        set << col(table, HistoryColumnsForMonth(k, StockUnitStems()).closing) + QStringLiteral(" = ") +
                   carriedStock(m_month, k, StockUnitStems());
        set << col(table, HistoryColumnsForMonth(k, StockValueStems()).closing) + QStringLiteral(" = ") +
                   carriedStock(m_month, k, StockValueStems());
    }
    // The year's sold figures are the sums of their months, as each sale and
    // return moves both; the bought ones are kept by the month alone (a
    // receipt never writes the year's), and the year's stay as they are.
    for (const char* stem : {"UNDVEN", "VLRVEN"}) {
        QStringList months;
        for (int k = 1; k <= 12; ++k)
            months << col(table, QString::fromLatin1(stem) + mm(k));
        set << col(table, QString::fromLatin1(stem)) + QStringLiteral(" = ") + months.join(QStringLiteral(" + "));
    }
    Sql s;
    s << QStringLiteral("UPDATE ") << m_connection.store()->schema(table)->view << QStringLiteral(" SET ")
      << set.join(QStringLiteral(", "));
    run(s, table);
}

void MonthReposting::PostInventoryLine()
{
    const auto store = m_connection.store();
    const QString inventory =
        QStringLiteral(" AND ") + interfaceOf(QStringLiteral("l")) + QStringLiteral(" = '") + kInterfaceInventory + QLatin1Char('\'');
    {
        data::FieldDef text;
        text.type = data::FieldType::Character;
        const QString type = store->dialect().sqlType(text);
        store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kKinds);
        store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kKinds + QStringLiteral(" (CDGOCTA ") + type +
                       QStringLiteral(", KIND ") + type + QLatin1Char(')'));
        Sql s;
        s << QStringLiteral("INSERT INTO ") << kKinds << QStringLiteral(" (CDGOCTA, KIND) SELECT a.CDGOCTA, ")
          << kindRule(QStringLiteral("a")) << QStringLiteral(" FROM (SELECT DISTINCT l.CDGOCTA FROM ") << lines()
          << inventory << QStringLiteral(") a");
        run(s, QStringLiteral("TBLKONTR"));
        store->execute(QStringLiteral("CREATE INDEX ") + kKinds + QStringLiteral("_account ON ") + kKinds +
                       QStringLiteral(" (CDGOCTA)"));
    }
    const QString kind = kindOf(QStringLiteral("l"));
    // An inventory account that holds no kind of stock posts none.
    {
        Sql s;
        s << QStringLiteral("SELECT DISTINCT l.CDGOCTA FROM ") << lines() << inventory << QStringLiteral(" AND ") << kind
          << QStringLiteral(" = '' ORDER BY l.CDGOCTA");
        m_connection.store()->executeRows(
            s.text, s.values,
            [&](const QSqlQuery& row) {
                tell(QStringLiteral("Cuenta de inventario ") + row.value(0).toString() +
                     QStringLiteral(" sin asociar tipo de inventario"));
            },
            QStringLiteral("TBLKONTR"));
    }
    const QString warehouse = QStringLiteral("CASE WHEN l.BODEMVI <> '' THEN l.BODEMVI ELSE l.BODDMVI END");
    const HistoryLines byAccount = historyLines(QStringLiteral("TBLINVHI"), false);
    // The returns of other months know no kind of this pass's table: theirs
    // is worked out on the line.
    const HistoryLines byAccountOfYear = historyLines(QStringLiteral("TBLINVHI"), true);
    postStockTable(QStringLiteral("TBLINVHI"), byAccount.keys, byAccount.lineKeys, byAccount.condition,
                   byAccountOfYear.condition);
    const QList<std::pair<QString, QString>> byKind{{kOwnStock, QStringLiteral("TBLINVHB")},
                                                    {kGivenOnConsignment, QStringLiteral("TBLINVMC")},
                                                    {kReceivedOnConsignment, QStringLiteral("TBLINVRC")}};
    for (const auto& [code, table] : byKind) {
        Sql ofKind;
        ofKind << inventory << QStringLiteral(" AND ") << kind << QStringLiteral(" = ") << quoted(code);
        Sql ofKindOfYear;
        ofKindOfYear << inventory << QStringLiteral(" AND ") << kindRule(QStringLiteral("l")) << QStringLiteral(" = ")
                     << quoted(code);
        postStockTable(table, {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")},
                       {QStringLiteral("l.CDGOINT"), warehouse}, ofKind, ofKindOfYear);
    }
    if (!m_closing)
        addSupplierPurchases();
    store->execute(QStringLiteral("DROP TABLE ") + kKinds);
}

QString MonthReposting::kindOf(const QString& alias) const
{
    return QStringLiteral("COALESCE((SELECT k.KIND FROM ") + kKinds + QStringLiteral(" k WHERE k.CDGOCTA = ") + alias +
           QStringLiteral(".CDGOCTA), '')");
}

void MonthReposting::addSupplierPurchases()
{
    const auto store = m_connection.store();
    const QString purchases = store->schema(QStringLiteral("TBLPRVHI"))->view;
    const QString column = col(QStringLiteral("TBLPRVHI"), QStringLiteral("CMP") + mm(m_month));
    // A receipt adds to the purchases of its supplier (the one its header
    // names, in the row of the supplier's own account, made when missing as
    // the accounting makes it) once its accounting marked it: the value of
    // its lines with units and their consumption tax. A return accounted
    // takes off the value of the goods it sends back.
    Sql from;
    from << linesSource()
         << QStringLiteral(" l LEFT JOIN TBLKONCB la ON la.CDGOCTA = l.CDGOCTA JOIN TBLKONDC h ON "
                           "h.FNTEDCT = l.FNTEMVK AND h.PREFDCT = l.PREFMVK AND h.CBTEDCT = l.CBTEMVK JOIN TBLPRVCB p "
                           "ON p.CDGOPRV = h.CLPRDCT WHERE ")
         << periodFilter(QStringLiteral("l"));
    Sql condition;
    condition << QStringLiteral(" AND COALESCE(p.CDGOCTA, '') <> '' AND h.STATDCT = ");
    condition.bind(ReceiptAccounting::kStatisticsMark);
    condition << QStringLiteral(" AND ((l.ORITMVK = ") << quoted(kGoodsReceiptOrigin)
              << QStringLiteral(" AND l.CANEMVI > 0) OR (l.ORITMVK = ") << quoted(kReturnToSupplierOrigin)
              << QStringLiteral(" AND l.CANSMVI > 0 AND l.CDGOINT <> ''))");
    const QString value = QStringLiteral("CASE WHEN l.ORITMVK = ") + quoted(kGoodsReceiptOrigin) +
                          QStringLiteral(" THEN l.VRDBMVK + COALESCE(l.VLRIMPCON, 0) ELSE -l.VRCRMVK END");
    const QStringList keys{QStringLiteral("CDGOPRV"), QStringLiteral("CDGOCTA")};
    sumIntoWork(QStringLiteral("TBLPRVHI"), keys, {QStringLiteral("h.CLPRDCT"), QStringLiteral("p.CDGOCTA")}, condition,
                {value}, &from);
    insertMissingKeys(QStringLiteral("TBLPRVHI"), keys);
    const QString match = workMatch(purchases, keys);
    Sql s;
    s << QStringLiteral("UPDATE ") << purchases << QStringLiteral(" SET ") << column << QStringLiteral(" = ") << column
      << QStringLiteral(" + COALESCE((SELECT w.S1 FROM ") << kWork << QStringLiteral(" w WHERE 1 = 1") << match
      << QStringLiteral("), 0) WHERE ") << workRows(purchases, keys);
    run(s, QStringLiteral("TBLPRVHI"));
    dropWork();
}

// ---------------------------------------------------------------------------
// Costs and prices

namespace {

// The stock tables whose rows keep an average cost, with its prefix.
struct CostTable
{
    const char* table;
    const char* prefix;
};
const CostTable kCostTables[] = {{"TBLINVHI", "VUCS"},
                                 {"TBLINVHB", "VUCOSTO"},
                                 // The stock out on consignment keeps its own
                                 // cost, as its postings keep it.
                                 {"TBLINVMC", "VUCOSTO"},
                                 {"TBLINVRC", "VUCOSTO"}};

// The run's copy of a stock table as it stood before the run.
QString baselineOf(const QString& table)
{
    return QStringLiteral("zav_repost_base_") + table.toLower();
}
// Each stock row's first month the run changed (13: none).
const QString kFirstChanged = QStringLiteral("zav_repost_changed");

// What the average cost of a month is worked out from: the balances on
// hand at its end and its entries.
QStringList costInputs(int month)
{
    const HistoryMonthColumns u = HistoryColumnsForMonth(month, StockUnitStems());
    const HistoryMonthColumns v = HistoryColumnsForMonth(month, StockValueStems());
    return {u.closing, v.closing, u.debit, v.debit};
}

} // namespace

StockBaseline::StockBaseline(data::Connection& connection) : m_connection(connection)
{
    const auto store = m_connection.store();
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    for (const CostTable& t : kCostTables) {
        const QString table = QString::fromLatin1(t.table);
        const auto schema = store->schema(table);
        QStringList columns{QStringLiteral("t.") + recno + QStringLiteral(" AS RN")};
        for (int k = 1; k <= 12; ++k) {
            for (const QString& c : costInputs(k))
                columns << QStringLiteral("t.") + schema->column(c) + QStringLiteral(" AS ") + c;
        }
        columns.removeDuplicates();
        store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + baselineOf(table));
        store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + baselineOf(table) + QStringLiteral(" AS SELECT ") +
                       columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + schema->view +
                       QStringLiteral(" t"));
        store->execute(QStringLiteral("CREATE INDEX ") + baselineOf(table) + QStringLiteral("_rn ON ") +
                       baselineOf(table) + QStringLiteral(" (RN)"));
    }
}

StockBaseline::~StockBaseline()
{
    try {
        for (const CostTable& t : kCostTables)
            m_connection.store()->execute(QStringLiteral("DROP TABLE IF EXISTS ") +
                                          baselineOf(QString::fromLatin1(t.table)));
    } catch (...) {
        // A temporary table goes with the connection anyway.
    }
}

void MonthReposting::averageCosts(const QString& table, const QString& prefix, int from, const QString& rows)
{
    // RecomputeAverageCost as one statement: each month's cost is what is on
    // hand at its end (value over units); a month without stock keeps the
    // cost met before it in this pass, else the price of its entries. Only
    // a cost above zero is written.
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    // The statement is long (every month's candidates for every month
    // after), and merely preparing it costs more than running it on a few
    // rows: a table without rows, as where no stock is kept, is left alone.
    bool empty = true;
    store->executeRows(QStringLiteral("SELECT 1 FROM ") + store->schema(table)->view + d.limitOffset(1), {},
                       [&](const QSqlQuery&) { empty = false; });
    if (empty)
        return;
    const int decimals = m_period.context.valueDecimals;
    auto ratio = [&](const QString& value, const QString& units) -> QString {
        return QStringLiteral("(CASE WHEN ") + units + QStringLiteral(" <> 0 THEN ") +
               d.round(value + QStringLiteral(" * 1.0 / ") + units, decimals) + QStringLiteral(" ELSE 0 END)");
    };
    // The cost the routine carries from month to month is, unrolled, the
    // first one not zero of: the months' costs on hand from this month back
    // to the first, then the entry prices from the first month up to this
    // one. One flat list per month keeps the statement shallow.
    QStringList onHand;
    QStringList entries;
    QStringList set;
    for (int k = from; k <= 12; ++k) {
        const HistoryMonthColumns u = HistoryColumnsForMonth(k, StockUnitStems());
        const HistoryMonthColumns v = HistoryColumnsForMonth(k, StockValueStems());
        onHand.prepend(QStringLiteral("NULLIF(") + ratio(col(table, v.closing), col(table, u.closing)) +
                       QStringLiteral(", 0)"));
        entries.append(ratio(col(table, v.debit), col(table, u.debit)));
        QStringList candidates = onHand;
        for (qsizetype i = 0; i + 1 < entries.size(); ++i)
            candidates << QStringLiteral("NULLIF(") + entries[i] + QStringLiteral(", 0)");
        candidates << entries.last();
        const QString last = QStringLiteral("COALESCE(") + candidates.join(QStringLiteral(", ")) + QLatin1Char(')');
        const QString cost = col(table, prefix + mm(k));
        set << cost + QStringLiteral(" = CASE WHEN ") + last + QStringLiteral(" > 0 THEN ") + last +
                   QStringLiteral(" ELSE ") + cost + QStringLiteral(" END");
    }
    Sql s;
    s << QStringLiteral("UPDATE ") << m_connection.store()->schema(table)->view << QStringLiteral(" SET ")
      << set.join(QStringLiteral(", "));
    if (!rows.isEmpty())
        s << QStringLiteral(" WHERE ") << rows;
    run(s, table);
}

void MonthReposting::recomputePrices(const QList<PricedItem>& items)
{
    // The price lists built on the average cost follow it: globally for an
    // item costed by account, per warehouse for the others.
    const auto store = m_connection.store();
    data::Table lists(&m_connection);
    lists.setTableName(QStringLiteral("TBLINVLP"));
    lists.open();
    data::Query work(&m_connection);
    for (const PricedItem& p : items) {
        PostingContext fromMonth = m_period.context;
        fromMonth.firstMonth = p.from;
        const QString margin = col(QStringLiteral("TBLINVLP"), QStringLiteral("MARGEN") + mm(p.from));
        const QString price = col(QStringLiteral("TBLINVLP"), QStringLiteral("VLRVTA") + mm(p.from));
        QList<QVariantList> rows;
        store->executeRows(QStringLiteral("SELECT LISTA, BDGAMIN, ") + price + QStringLiteral(", ") + margin +
                               QStringLiteral(" FROM TBLINVLP WHERE CDGOINV = ? AND BASE = '1'"),
                           {p.item}, [&](const QSqlQuery& row) {
                               rows << QVariantList{row.value(0), row.value(1), row.value(2), row.value(3)};
                           });
        for (const QVariantList& r : rows)
            RecomputeListPrices(lists, work, fromMonth, r[2].toDouble(), r[3].toDouble(), p.global,
                                QStringLiteral("1"), r[0].toString(), r[1].toString(), p.item, p.account);
    }
}

QList<MonthReposting::PricedItem> MonthReposting::pricedItems(const QString& changed, bool global) const
{
    // The items whose price lists follow their cost: by account for an item
    // costed by account, per warehouse for the others; with the first month
    // of their rows the costs were worked out from.
    const auto store = m_connection.store();
    QList<PricedItem> out;
    const QString table = global ? QStringLiteral("TBLINVHI") : QStringLiteral("TBLINVHB");
    {
        Sql s;
        s << QStringLiteral("SELECT ") << (global ? QStringLiteral("h.CDGOCTA") : QStringLiteral("''"))
          << QStringLiteral(", h.CDGOINV, ") << (changed.isEmpty() ? QString::number(m_month) : QStringLiteral("MIN(c.F)"))
          << QStringLiteral(" FROM ") << store->schema(table)->view
          << QStringLiteral(" h JOIN TBLINVCB i ON i.CDGOINV = h.CDGOINV");
        if (!changed.isEmpty())
            s << QStringLiteral(" JOIN ") << changed << QStringLiteral(" c ON c.RN = h.")
              << store->dialect().quoteIdentifier(data::Dialect::recnoColumn()) << QStringLiteral(" AND c.F <= 12");
        s << QStringLiteral(" WHERE i.TPCSMIN = ");
        s.bind(global);
        s << QStringLiteral(" AND EXISTS (SELECT 1 FROM TBLINVLP p WHERE p.CDGOINV = h.CDGOINV AND p.BASE = '1')")
          << QStringLiteral(" GROUP BY ") << (global ? QStringLiteral("h.CDGOCTA, ") : QString())
          << QStringLiteral("h.CDGOINV ORDER BY ") << (global ? QStringLiteral("h.CDGOCTA, ") : QString())
          << QStringLiteral("h.CDGOINV");
        store->executeRows(s.text, s.values, [&](const QSqlQuery& row) {
            out << PricedItem{row.value(0).toString(), row.value(1).toString(), global, row.value(2).toInt()};
        });
    }
    return out;
}

void MonthReposting::RecomputeCostsAndPrices()
{
    if (m_closing || m_period.finishedByRun)
        return; // the closing period has no cost of its own; a run works them out at its end
    // Every stock row at once, after the sums: the average cost from the
    // period on, as the live posting recomputes it row by row.
    for (const CostTable& t : kCostTables)
        averageCosts(QString::fromLatin1(t.table), QString::fromLatin1(t.prefix), m_month, {});
    recomputePrices(pricedItems({}, true) + pricedItems({}, false));
}

void MonthReposting::RecomputeChangedCostsAndPrices()
{
    const auto store = m_connection.store();
    const data::Dialect& d = store->dialect();
    const QString recno = d.quoteIdentifier(data::Dialect::recnoColumn());
    QList<PricedItem> priced;
    for (const CostTable& t : kCostTables) {
        const QString table = QString::fromLatin1(t.table);
        const auto schema = store->schema(table);
        // The first month whose balances or entries differ from what the row
        // held before the run; a row the run made, from January.
        QString first = QStringLiteral("CASE WHEN b.RN IS NULL THEN 1");
        for (int k = 1; k <= 12; ++k) {
            QStringList differs;
            for (const QString& c : costInputs(k))
                differs << QStringLiteral("ABS(COALESCE(h.") + schema->column(c) + QStringLiteral(", 0) - COALESCE(b.") +
                               c + QStringLiteral(", 0)) > 0.000001");
            first += QStringLiteral(" WHEN ") + differs.join(QStringLiteral(" OR ")) + QStringLiteral(" THEN ") +
                     QString::number(k);
        }
        first += QStringLiteral(" ELSE 13 END");
        store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + kFirstChanged);
        store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + kFirstChanged + QStringLiteral(" AS SELECT h.") +
                       recno + QStringLiteral(" AS RN, ") + first + QStringLiteral(" AS F FROM ") + schema->view +
                       QStringLiteral(" h LEFT JOIN ") + baselineOf(table) + QStringLiteral(" b ON b.RN = h.") + recno);
        store->execute(QStringLiteral("CREATE INDEX ") + kFirstChanged + QStringLiteral("_rn ON ") + kFirstChanged +
                       QStringLiteral(" (RN)"));
        QList<int> months;
        store->executeRows(QStringLiteral("SELECT DISTINCT F FROM ") + kFirstChanged +
                               QStringLiteral(" WHERE F <= 12 ORDER BY F"),
                           {}, [&](const QSqlQuery& row) { months << row.value(0).toInt(); });
        for (int from : months)
            averageCosts(table, QString::fromLatin1(t.prefix), from,
                         recno + QStringLiteral(" IN (SELECT c.RN FROM ") + kFirstChanged +
                             QStringLiteral(" c WHERE c.F = ") + QString::number(from) + QLatin1Char(')'));
        if (!months.isEmpty() && (table == QLatin1String("TBLINVHI") || table == QLatin1String("TBLINVHB"))) {
            priced << pricedItems(kFirstChanged, table == QLatin1String("TBLINVHI"));
        }
        store->execute(QStringLiteral("DROP TABLE ") + kFirstChanged);
    }
    recomputePrices(priced);
}

} // namespace zav
