/*
 * Fills TBLRECDO from the journal TBLKONTR, gives its rows a zone and a salesman, and reads them
 * back as valued lines and totals. A caller first takes the CollectionsWorkTableUse and keeps it
 * while it works with the table; BuildCollectionsWorkTable then replaces the rows and ends by
 * running AssignZoneAndSalesman over them. CollectionLines reads the stored rows, so another zone
 * or salesman can be asked for without a rebuild, and TotalCollections needs nothing but the lines
 * it is given. Vouchers are matched through voucherKey, and the text in DESCMVK ties a receipt
 * line to the document it pays.
 */
#include "partners/rules/Collections.h"

#include "frame/posting/DocumentReference.h"
#include "partners/rules/Ageing.h"
#include "partners/rules/ReceivablesReports.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/QueryTemplate.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/data/UseLock.h"

#include <QDir>
#include <QHash>
#include <cmath>

namespace zav {

namespace {

// The folder whose exclusive use stands for the work table's: one run at a
// time over the company-year, whatever the engine.
const QString kUseFolder = QStringLiteral("RECAUDOS.USO");

// The session's hold, shared by its runs while any of them is open.
std::weak_ptr<CollectionsWorkTableUse>& sessionHold()
{
    // A weak pointer, so that this static does not itself keep the hold alive: once the last run
    // drops its shared_ptr the lock is released, and the next take() finds nothing here and locks
    // afresh.
    static std::weak_ptr<CollectionsWorkTableUse> hold;
    return hold;
}

// The fields copied from a journal line, in the work table's names.
const QStringList kCopied{
    QStringLiteral("CDGOCTA"), QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"),
    QStringLiteral("DESCMVK"), QStringLiteral("CDGOINT"), QStringLiteral("BODDMVI"), QStringLiteral("BODEMVI"),
    QStringLiteral("CDCPMVI"), QStringLiteral("NPEDMVI"), QStringLiteral("NUCJMVK"), QStringLiteral("USERMVK"),
    QStringLiteral("HORGMVK"), QStringLiteral("ORITMVK"), QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"),
    QStringLiteral("CANEMVI"), QStringLiteral("CANSMVI"), QStringLiteral("CANDMVI"), QStringLiteral("PVTAMVI"),
    QStringLiteral("PIVAMVI"), QStringLiteral("PDSCMVI"), QStringLiteral("NRRGMVK"), QStringLiteral("FECHMVK"),
    QStringLiteral("FCORMVK")};

QString voucherKey(const QString& source, const QString& prefix, const QString& number)
{
    // The separators keep different vouchers apart: source "1" with prefix "23" gives "1\|23\|7",
    // while "12" with "3" gives "12\|3\|7". Trimming makes blank-padded column values meet the
    // same key.
    return source.trimmed() + QLatin1Char('|') + prefix.trimmed() + QLatin1Char('|') + number.trimmed();
}

QString text(const data::Dataset& d, const QString& field)
{
    return d.fieldByName(field)->asString().trimmed();
}

// Copies the rows of the query into the work table; in concept mode the
// description and customer come from the receipt line of the same voucher,
// and a concept line of a voucher without one is left out (it would
// otherwise be credited to whichever customer came before).
void copyRows(data::Query& rows, data::BulkInsert& insert, const QString& caption, const CollectionsProgress& progress,
              const QHash<QString, QPair<QString, QString>>* receiptOf)
{
    // The count serves the percentage alone; the loop itself runs to eof. With 200 rows, the row
    // at done = 50 reports 25. Rows left out below still advance done, because the increment sits
    // in the loop header.
    const qint64 total = rows.recordCount();
    qint64 done = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++done) {
        if (progress)
            progress(caption, total > 0 ? int(std::lround(double(done) / double(total) * 100)) : 100);
        QVariantList values;
        QString description = rows.fieldByName(QStringLiteral("DESCMVK"))->asString();
        QString customer = rows.fieldByName(QStringLiteral("CDGOINT"))->asString();
        // A null receiptOf means a plain copy. Otherwise the map decides both whether the line is
        // kept and what it says: AssignZoneAndSalesman later reads the paid invoice out of this
        // description and falls back on this customer, so a concept line ends up with the same
        // zone and salesman as the receipt line it borrowed from.
        if (receiptOf) {
            const auto found = receiptOf->constFind(voucherKey(text(rows, QStringLiteral("FNTEMVK")),
                                                               text(rows, QStringLiteral("PREFMVK")),
                                                               text(rows, QStringLiteral("CBTEMVK"))));
            if (found == receiptOf->constEnd())
                continue;
            description = found->first;
            customer = found->second;
        }
        // Values go in by position, so they must follow the order of kCopied, the same list the
        // insert was created with. A field added to kCopied must exist in both TBLKONTR and
        // TBLRECDO.
        for (const QString& f : kCopied) {
            if (f == QLatin1String("DESCMVK"))
                values << description;
            else if (f == QLatin1String("CDGOINT"))
                values << customer;
            else
                values << rows.fieldByName(f)->value();
        }
        insert.add(values);
    }
    if (progress)
        progress(caption, 100);
}

// Gives the accounts of the TBLIMPTO concepts of the given kinds in record order, each one once
// and blanks left out. With collectionsOnly, concepts whose ITEMRCDO is false are passed over.
QStringList conceptAccounts(data::Connection& connection, const QStringList& kinds, bool collectionsOnly)
{
    QStringList accounts;
    data::Query q(&connection);
    QVariantMap params;
    QString sql = QStringLiteral("SELECT CDGOCTA, ITEMRCDO FROM TBLIMPTO WHERE TIPOIMP IN ") +
                  data::QueryTemplate::inList(kinds, QStringLiteral("Tipo"), params) + QStringLiteral(" ORDER BY ") +
                  data::Dialect::recnoColumn();
    // The parameters are set after the text is built, because inList adds the values of its
    // placeholders to params while it writes the list.
    q.setSql(sql);
    q.setParams(params);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        if (collectionsOnly && !q.fieldByName(QStringLiteral("ITEMRCDO"))->asBoolean())
            continue;
        const QString account = text(q, QStringLiteral("CDGOCTA"));
        if (!account.isEmpty() && !accounts.contains(account))
            accounts << account;
    }
    return accounts;
}

} // namespace

struct CollectionsWorkTableUse::Impl
{
    std::unique_ptr<data::UseLock> lock;
};

CollectionsWorkTableUse::CollectionsWorkTableUse(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

CollectionsWorkTableUse::~CollectionsWorkTableUse()
{
    // This is where the session's lock is let go. The object is built after a successful
    // tryExclusive, so a refused attempt never reaches this release.
    if (m_impl && m_impl->lock)
        m_impl->lock->release();
}

QString CollectionsWorkTableUse::UseFolder(data::Connection& connection)
{
    return QDir(connection.path()).filePath(kUseFolder);
}

std::shared_ptr<CollectionsWorkTableUse> CollectionsWorkTableUse::take(data::Connection& connection, QString* refusal)
{
    // A run of this session that still holds the table is joined instead of locked against; a
    // second tryExclusive would be a competing request from the same session.
    if (auto held = sessionHold().lock())
        return held;
    const QString folder = UseFolder(connection);
    // The folder has to exist before it can be locked; mkpath also succeeds when it is already
    // there.
    QDir().mkpath(folder);
    auto impl = std::make_unique<Impl>();
    impl->lock = connection.store()->createUseLock();
    if (!impl->lock->tryExclusive(folder)) {
        if (refusal) {
            // The holder can be unknown, for instance when it let go between the attempt and this
            // question; the message then leaves out the name in brackets.
            const auto holder = impl->lock->exclusiveHolder(folder);
            *refusal = QStringLiteral("Otro usuario está generando la Relación de Recaudos") +
                       (holder ? QStringLiteral(" (") + holder->describe() + QLatin1Char(')') : QString()) +
                       QStringLiteral(". Intente de nuevo cuando termine.");
        }
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it; the shared_ptr is built
    // from a plain new inside this member.
    std::shared_ptr<CollectionsWorkTableUse> hold(new CollectionsWorkTableUse(std::move(impl)));
    sessionHold() = hold;
    return hold;
}

// The order of the three copies matters: the receipts' receivable lines come first because they
// fill receiptOf, which the concept lines at the end depend on. The cash sales in between neither
// use it nor add to it.
void BuildCollectionsWorkTable(data::Connection& connection, const QDate& from, const QDate& to,
                               const CollectionsSources& sources, const CollectionsProgress& progress)
{
    data::Store& store = *connection.store();
    const QString fields = kCopied.join(QStringLiteral(", "));
    const QStringList receivable = ReceivableAccounts(connection);
    const QStringList concepts = conceptAccounts(connection, {QStringLiteral("R")}, true);

    data::UnitOfWork::run(store, [&] {
        // Emptying the table inside the same unit as the copies means a failure in one of them
        // brings the former rows back along with undoing the new ones.
        store.executeUpdate(QStringLiteral("DELETE FROM TBLRECDO"), {}, QStringLiteral("BuildCollectionsWorkTable"));
        data::BulkInsert insert(store, QStringLiteral("TBLRECDO"), kCopied);
        // BETWEEN takes in both ends, so lines dated exactly from or to are copied. Each query
        // starts from its own copy of this map and adds its account parameters to that copy.
        const QVariantMap period{{QStringLiteral("FchaIni"), from}, {QStringLiteral("FchaFin"), to}};

        // The receipts' lines on receivable accounts; none in the chart, none
        // to copy.
        QHash<QString, QPair<QString, QString>> receiptOf;
        // With no receivable accounts the IN list would be empty, so the query is skipped.
        // receiptOf then stays empty as well, and the concept lines below are all left out.
        if (!receivable.isEmpty()) {
            QVariantMap params = period;
            data::Query rows(&connection);
            rows.setSql(QStringLiteral("SELECT ") + fields +
                        QStringLiteral(" FROM TBLKONTR WHERE ORITMVK = '09' AND FECHMVK BETWEEN :FchaIni AND "
                                       ":FchaFin AND CDGOCTA IN ") +
                        data::QueryTemplate::inList(receivable, QStringLiteral("Cta"), params) +
                        QStringLiteral(" AND CDGOINT IS NOT NULL") + QStringLiteral(" ORDER BY ") +
                        data::Dialect::recnoColumn());
            rows.setParams(params);
            rows.open();
            copyRows(rows, insert, QStringLiteral("Cargando Movimiento Recibos de Caja"), progress, nullptr);
            // A second pass over the same result builds the map. QHash::insert replaces an earlier
            // entry, so when a receipt pays three invoices, its third line in record order
            // supplies the description and customer for all concept lines of that voucher.
            for (rows.first(); !rows.eof(); rows.next())
                receiptOf.insert(voucherKey(text(rows, QStringLiteral("FNTEMVK")),
                                            text(rows, QStringLiteral("PREFMVK")),
                                            text(rows, QStringLiteral("CBTEMVK"))),
                                 {rows.fieldByName(QStringLiteral("DESCMVK"))->asString(),
                                  rows.fieldByName(QStringLiteral("CDGOINT"))->asString()});
        }

        // Both the flag and a non-blank account are needed. These rows carry origin '46', which
        // later sends them to their own invoice for zone and salesman, and they are copied with
        // whatever customer the journal line has.
        if (sources.cashSales && !sources.cashAccount.trimmed().isEmpty()) {
            QVariantMap params = period;
            params.insert(QStringLiteral("Caja"), sources.cashAccount.trimmed());
            data::Query rows(&connection);
            rows.setSql(QStringLiteral("SELECT ") + fields +
                        QStringLiteral(" FROM TBLKONTR WHERE ORITMVK = '46' AND FECHMVK BETWEEN :FchaIni AND "
                                       ":FchaFin AND CDGOCTA = :Caja") +
                        QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn());
            rows.setParams(params);
            rows.open();
            copyRows(rows, insert, QStringLiteral("Cargando Movimiento Recibos de Facturación"), progress, nullptr);
        }

        // One query runs per account. conceptAccounts returns no account twice, so this loop
        // cannot copy the same journal line twice.
        for (const QString& account : concepts) {
            QVariantMap params = period;
            params.insert(QStringLiteral("Cuenta"), account);
            data::Query rows(&connection);
            rows.setSql(QStringLiteral("SELECT ") + fields +
                        QStringLiteral(" FROM TBLKONTR WHERE ORITMVK = '09' AND FECHMVK BETWEEN :FchaIni AND "
                                       ":FchaFin AND CDGOCTA = :Cuenta") +
                        QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn());
            rows.setParams(params);
            rows.open();
            copyRows(rows, insert, QStringLiteral("Cargando Descuentos Recibos de Facturación"), progress, &receiptOf);
        }
        // Finishing inside the unit keeps the last of the inserted rows under the same commit or
        // rollback as the DELETE.
        insert.finish();
    });
    AssignZoneAndSalesman(connection);
}

// Works in two phases: it reads the whole work table and gathers the changes in memory, then
// writes them by record number. The query is therefore closed before the rows it was reading are
// updated.
void AssignZoneAndSalesman(data::Connection& connection)
{
    data::Store& store = *connection.store();
    data::Table invoices(&connection);
    invoices.setTableName(QStringLiteral("TBLFACCB"));
    invoices.setIndexName(QStringLiteral("FACTURA"));
    invoices.open();
    data::Table customers(&connection);
    customers.setTableName(QStringLiteral("TBLCLICB"));
    customers.setIndexName(QStringLiteral("CDGOCLI"));
    customers.open();

    struct Change
    {
        qint64 recNo;
        QString salesman, zone;
    };
    QList<Change> changes;
    data::Query rows(&connection);
    rows.setSql(QStringLiteral("SELECT ") + data::Dialect::recnoColumn() +
                QStringLiteral(" AS NUMREG, ORITMVK, DESCMVK, CDGOINT, FNTEMVK, PREFMVK, CBTEMVK FROM TBLRECDO"));
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString origin = text(rows, QStringLiteral("ORITMVK"));
        // Kept untrimmed, because the parts are cut out by fixed position below and a leading
        // blank removed here would shift them all.
        const QString description = rows.fieldByName(QStringLiteral("DESCMVK"))->asString();
        Change change{rows.fieldByName(QStringLiteral("NUMREG"))->asInteger(), {}, {}};
        // Returns whether the invoice exists, not whether it names anyone. An invoice found with
        // both fields blank therefore bypasses the customer and goes on to the codes in the
        // description.
        auto fromInvoice = [&](const QString& source, const QString& prefix, const QString& number) {
            if (!invoices.findKey({source, prefix, number}))
                return false;
            change.salesman = text(invoices, QStringLiteral("CDGORPV"));
            change.zone = text(invoices, QStringLiteral("ZONAFAC"));
            return true;
        };
        if (origin == QLatin1String("09")) {
            // The paid document named by the description: its invoice, else
            // the customer's own zone and salesman.
            const QString source = description.mid(0, 2).trimmed();
            // Positions 2 and 5 are separators: "FV-01-000123" gives source "FV", prefix "01" and
            // number "000123". A shorter text yields empty parts, since mid() past the end returns
            // an empty string.
            const QString prefix = description.mid(3, 2).trimmed();
            const QString number = description.mid(6, 6).trimmed();
            if (!fromInvoice(source, prefix, number) && customers.findKey({text(rows, QStringLiteral("CDGOINT"))})) {
                change.salesman = text(customers, QStringLiteral("VENDMCL"));
                change.zone = text(customers, QStringLiteral("ZONAMCL"));
            }
            // Neither gave any: the ones the description carries.
            if (change.salesman.isEmpty() && change.zone.isEmpty()) {
                // Reached when both are blank; if the invoice or customer gave just one of them,
                // that one stands alone and the description is not consulted.
                change.salesman = description.mid(24, 2).trimmed();
                change.zone = description.mid(27, 2).trimmed();
            }
        } else if (origin == QLatin1String("46")) {
            fromInvoice(text(rows, QStringLiteral("FNTEMVK")), text(rows, QStringLiteral("PREFMVK")),
                        text(rows, QStringLiteral("CBTEMVK")));
        }
        // Rows for which nothing was found get no UPDATE and keep the two columns as the copy left
        // them.
        if (!change.salesman.isEmpty() || !change.zone.isEmpty())
            changes << change;
    }
    rows.close();
    // The work table is this run's alone (its use is held), so the rows are
    // written without row locks, all in one unit.
    data::UnitOfWork::run(store, [&] {
        for (const Change& c : changes)
            store.executeUpdate(QStringLiteral("UPDATE TBLRECDO SET CDGORPV = ?, ZONAFAC = ? WHERE ") +
                                    data::Dialect::recnoColumn() + QStringLiteral(" = ?"),
                                {c.salesman, c.zone, c.recNo}, QStringLiteral("AssignZoneAndSalesman"));
    });
}

// Loads names, discounts and voucher row counts into hashes first, so that the main loop needs one
// keyed lookup per receipt line, for the paid document, and no query of its own.
QList<CollectionLine> CollectionLines(data::Connection& connection, const QString& zone, const QString& salesman)
{
    QList<CollectionLine> lines;
    // Names of customers, salesmen and zones.
    QHash<QString, QString> customerNames, salesmanNames, zoneNames;
    {
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT CDGOCLI, NOMBCLI FROM TBLCLICB"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            customerNames.insert(text(q, QStringLiteral("CDGOCLI")), text(q, QStringLiteral("NOMBCLI")));
        // The one query object is closed before it takes the next statement.
        q.close();
        q.setSql(QStringLiteral("SELECT CDGORPV, NOMBRPV FROM TBLRPVCB"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            salesmanNames.insert(text(q, QStringLiteral("CDGORPV")), text(q, QStringLiteral("NOMBRPV")));
        q.close();
        // Zones are the rows of list '03' in the shared code lists.
        q.setSql(QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = '03'"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            zoneNames.insert(text(q, QStringLiteral("CDGOPMX")), text(q, QStringLiteral("NOMBPMX")));
    }
    // The discounts of each voucher: its debits on the concept accounts of
    // receipts and payment vouchers.
    QHash<QString, double> discounts;
    // Unlike the build, this takes in every concept of both kinds, whether or not it counts as a
    // collection.
    const QStringList concepts = conceptAccounts(connection, {QStringLiteral("R"), QStringLiteral("C")}, false);
    if (!concepts.isEmpty()) {
        QVariantMap params;
        data::Query q(&connection);
        // The sum has no period condition; totals of vouchers that are not in the work table are
        // simply never looked up.
        q.setSql(
            QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, SUM(VRDBMVK) AS DES FROM TBLKONTR WHERE CDGOCTA IN ") +
            data::QueryTemplate::inList(concepts, QStringLiteral("Cta"), params) +
            QStringLiteral(" GROUP BY FNTEMVK, PREFMVK, CBTEMVK"));
        q.setParams(params);
        q.open();
        for (q.first(); !q.eof(); q.next())
            discounts.insert(voucherKey(text(q, QStringLiteral("FNTEMVK")), text(q, QStringLiteral("PREFMVK")),
                                        text(q, QStringLiteral("CBTEMVK"))),
                             q.fieldByName(QStringLiteral("DES"))->asFloat());
    }
    // Rows of each voucher in the whole work table.
    QHash<QString, int> voucherRows;
    {
        // Counted without the zone and salesman filter, so a voucher with two rows in different
        // zones still counts 2 when one zone is printed, and its discounts are not taken for those
        // of a single-line voucher.
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, COUNT(*) AS NOREG FROM TBLRECDO "
                                "GROUP BY FNTEMVK, PREFMVK, CBTEMVK"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            voucherRows.insert(voucherKey(text(q, QStringLiteral("FNTEMVK")), text(q, QStringLiteral("PREFMVK")),
                                          text(q, QStringLiteral("CBTEMVK"))),
                               q.fieldByName(QStringLiteral("NOREG"))->asInteger());
    }

    data::Table documents(&connection);
    documents.setTableName(QStringLiteral("TBLCLIFC"));
    documents.setIndexName(QStringLiteral("DOCUMENTO"));
    documents.open();

    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLRECDO"));
    // The index sets the order of the lines. The search for a voucher's last row at the end
    // compares neighbours, so it relies on the rows of one voucher standing together.
    rows.setIndexName(QStringLiteral("ZONAFAC"));
    QStringList conditions;
    QVariantMap params;
    if (!zone.trimmed().isEmpty()) {
        conditions << QStringLiteral("ZONAFAC = :Zona");
        params.insert(QStringLiteral("Zona"), zone.trimmed());
    }
    if (!salesman.trimmed().isEmpty()) {
        conditions << QStringLiteral("CDGORPV = :Vendedor");
        params.insert(QStringLiteral("Vendedor"), salesman.trimmed());
    }
    // With neither code given no filter is set and the whole table is read; with both, a row has
    // to match the two of them.
    if (!conditions.isEmpty()) {
        rows.setFilter(conditions.join(QStringLiteral(" AND ")), params);
        rows.setFiltered(true);
    }
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        CollectionLine l;
        l.account = text(rows, QStringLiteral("CDGOCTA"));
        l.customer = text(rows, QStringLiteral("CDGOINT"));
        l.customerName = customerNames.value(l.customer);
        l.description = rows.fieldByName(QStringLiteral("DESCMVK"))->asString().trimmed();
        l.source = text(rows, QStringLiteral("FNTEMVK"));
        l.prefix = text(rows, QStringLiteral("PREFMVK"));
        l.voucher = text(rows, QStringLiteral("CBTEMVK"));
        l.origin = text(rows, QStringLiteral("ORITMVK"));
        l.salesman = text(rows, QStringLiteral("CDGORPV"));
        l.salesmanName = salesmanNames.value(l.salesman);
        l.zone = text(rows, QStringLiteral("ZONAFAC"));
        l.zoneName = zoneNames.value(l.zone);
        l.date = rows.fieldByName(QStringLiteral("FECHMVK"))->asDate();
        const double debit = rows.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
        const double credit = rows.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
        const bool receipt = l.origin == QLatin1String("09");
        // A debit takes precedence over a credit. A cash sale's debit on the cash account stays
        // positive, while a receipt's debit of 300 becomes -300 just below.
        l.value = debit > 0 ? debit : credit;
        // A debit on a receipt's receivable line takes money back.
        if (receipt && debit > 0)
            l.value = -l.value;
        const QString key = voucherKey(l.source, l.prefix, l.voucher);
        l.voucherRows = voucherRows.value(key);
        // A voucher without concept debits has no entry, and value() then gives 0.
        l.discounts = discounts.value(key);
        // The discount reduces the size of the amount whichever its sign: with discounts of 50, a
        // value of 1000 becomes 950 and one of -1000 becomes -950. Vouchers with several rows keep
        // their values here, and their discounts are shown apart.
        if (l.voucherRows == 1)
            l.value = l.value >= 0 ? l.value - l.discounts : l.discounts + l.value;
        if (receipt) {
            DocumentReference doc;
            // The description has to parse and the customer must have that exact document, due
            // date included. If either fails, hasDocument stays false and the due date, initial
            // value and days keep their defaults.
            if (ParseDocumentReference(rows.fieldByName(QStringLiteral("DESCMVK"))->asString(), &doc) &&
                documents.findKey({l.customer, doc.type, doc.prefix, doc.number, doc.dueDate})) {
                l.hasDocument = true;
                l.due = documents.fieldByName(QStringLiteral("VCTOMFC"))->asDate();
                l.initialValue = documents.fieldByName(QStringLiteral("VALOINI"))->asFloat();
                // Days are counted up to the date of the receipt, not to today, so a later reprint
                // shows the same figure.
                l.days = CommercialDaysOverdue(l.due, l.date);
            }
        }
        lines << l;
    }
    // The last row of each voucher that has several carries its discounts.
    for (int i = 0; i < lines.size(); ++i) {
        // The size test comes first and keeps lines[i + 1] within the list. For vouchers A, A, B,
        // where A has two rows and B one, the second A alone is marked: the first has a neighbour
        // of the same voucher, and B's discounts are already in its value.
        const bool last = i + 1 == lines.size() || lines[i + 1].voucherText() != lines[i].voucherText();
        lines[i].showsDiscounts = last && lines[i].voucherRows > 1;
    }
    return lines;
}

// Each line adds the same amount at all four levels, so the zones, the salesmen and the customers
// each sum to general, apart from rounding.
CollectionTotals TotalCollections(const QList<CollectionLine>& lines)
{
    CollectionTotals t;
    for (const CollectionLine& l : lines) {
        // counted() is used instead of value, so that discounts shown on their own line enter the
        // totals once, with the row that shows them.
        const double v = l.counted();
        // The zone is part of the key, so a salesman active in two zones has two totals. Zone
        // "01", salesman "05" and customer "900" add to "01\|05\|900", "01\|05" and "01"; a
        // missing code leaves its part empty.
        const QString salesmanKey = l.zone + QLatin1Char('|') + l.salesman;
        t.byCustomer[salesmanKey + QLatin1Char('|') + l.customer] += v;
        t.bySalesman[salesmanKey] += v;
        t.byZone[l.zone] += v;
        t.general += v;
    }
    return t;
}

} // namespace zav
