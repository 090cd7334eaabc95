#include "support/LedgerInvariants.h"

#include "frame/core/DocumentCodes.h"
#include "frame/posting/DocumentReference.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/VoucherTotals.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <set>

namespace zav::test {

namespace {

QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString().trimmed();
}

QString day(const QVariant& value)
{
    const QDate d = value.toDate();
    return d.isValid() ? d.toString(Qt::ISODate) : value.toString().trimmed();
}

// Apart by more than half a cent, or, on figures past what a double holds
// to the cent (a walk types absurd amounts), by more than its last digits.
bool apart(double x, double y)
{
    return std::abs(x - y) > std::max(0.005, 1e-14 * std::max(std::abs(x), std::abs(y)));
}

QString amount(double x)
{
    return QString::number(x, 'f', 2);
}

// A history table, the columns of its key and what it moves, as SQL
// expressions of the month's columns: a and b the month's (debits and
// credits, or units and value net), c and d the year-end balances.
struct History
{
    const char* table;
    const char* key;
    const char* a;
    const char* b;
    const char* c;
    const char* d;
};

} // namespace

LedgerInvariants::LedgerInvariants(data::Store& store, const QString& month) : m_store(store), m_month(month) {}

std::map<QString, QString> LedgerInvariants::consignmentAccounts()
{
    std::map<QString, QString> out;
    for (const char* masters : {"TBLPARWH", "TBLPARIN"}) {
        if (!m_store.hasTable(QString::fromLatin1(masters)))
            continue;
        QSqlQuery q = m_store.execute(QStringLiteral("SELECT CTAINVC, CTAINRC FROM ") + QString::fromLatin1(masters));
        while (q.next()) {
            if (!text(q, 0).isEmpty())
                out[text(q, 0)] = QStringLiteral("TBLINVMC");
            if (!text(q, 1).isEmpty())
                out[text(q, 1)] = QStringLiteral("TBLINVRC");
        }
    }
    return out;
}

LedgerInvariants::Figures LedgerInvariants::histories()
{
    const QString mm = m_month;
    QList<History> tables = {
        {"TBLKONHI", "CDGOCTA", "MDB", "MCR", "SALDO", nullptr},
        {"TBLKONTH", "CDGOCTA, NITBCTA", "MDB", "MCR", "SALDO", nullptr},
        {"TBLCTOHI", "CDGOCTA, CDGOCTO", "MDB", "MCR", "SALDO", nullptr},
        {"TBLANAHI", "CDGOCTA, CDGOANA", "MDB", "MCR", "SALDO", nullptr},
        {"TBLCLIHI", "CDGOCTA, CDGOCLI", "MDB", "MCR", "SALDO", nullptr},
        {"TBLPRVHI", "CDGOCTA, CDGOPRV", "MDB", "MCR", "SALDO", nullptr},
        {"TBLCLIFC", "CDGOCLI, TIDOMFC, PREFMFC, NUDOMFC, VCTOMFC", "VALOMFC", nullptr, "SALDO", nullptr},
        {"TBLPRVFC", "CDGOPRV, TIDOMFP, PREFMFP, NUDOMFP, VCTOMFP", "VALOMFP", nullptr, "SALDO", nullptr},
        {"TBLINVHI", "CDGOCTA, CDGOINV", "U", "V", "SALDOU", "SALDOV"},
    };
    for (const char* stock : {"TBLINVHB", "TBLINVMC", "TBLINVRC"})
        tables.append({stock, "CDGOINV, BDGAMIN", "U", "V", "SALDOU", "SALDOV"});

    Figures out;
    for (const History& h : tables) {
        if (!m_store.hasTable(QString::fromLatin1(h.table)))
            continue;
        // The closing period ("13") moves the closing columns, and its
        // balance is the closing one.
        const bool closing = mm == QLatin1String("13");
        auto column = [&mm, closing](const char* stem) -> QString {
            const QString s = QString::fromLatin1(stem);
            if (closing) {
                static const std::map<QString, QString> closingColumns = {
                    {QStringLiteral("MDB"), QStringLiteral("MDBCLOSE")},
                    {QStringLiteral("MCR"), QStringLiteral("MCRCLOSE")},
                    {QStringLiteral("SALDO"), QStringLiteral("CLOSE")},
                    {QStringLiteral("U"), QStringLiteral("(MDBUCLOS - MCRUCLOS)")},
                    {QStringLiteral("V"), QStringLiteral("(MDBCLOSE - MCRCLOSE)")},
                    {QStringLiteral("SALDOU"), QStringLiteral("CLOSEU")},
                    {QStringLiteral("SALDOV"), QStringLiteral("CLOSE")}};
                const auto it = closingColumns.find(s);
                return it == closingColumns.end() ? s : it->second;
            }
            if (s == QLatin1String("MDB") || s == QLatin1String("MCR"))
                return s + mm;
            // Stock: the month's entries less its exits, of units or value.
            if (s == QLatin1String("U") || s == QLatin1String("V"))
                return QStringLiteral("(MDB%1%2 - MCR%1%2)").arg(s, mm);
            return s;
        };
        const QString b = h.b ? column(h.b) : QStringLiteral("0");
        const QString d = h.d ? column(h.d) : QStringLiteral("0");
        const QStringList keys = QString::fromLatin1(h.key).split(QStringLiteral(", "));
        QSqlQuery q = m_store.execute(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                          .arg(QString::fromLatin1(h.key), column(h.a), b, column(h.c), d,
                                               QString::fromLatin1(h.table)));
        while (q.next()) {
            QStringList key;
            for (int i = 0; i < keys.size(); ++i)
                key << (keys[i].startsWith(QLatin1String("VCTO")) ? day(q.value(i)) : text(q, i));
            Sums& s = out[QString::fromLatin1(h.table) + u' ' + key.join(u'|')];
            const int n = int(keys.size());
            s.a += q.value(n).toDouble();
            s.b += q.value(n + 1).toDouble();
            s.c += q.value(n + 2).toDouble();
            s.d += q.value(n + 3).toDouble();
        }
    }
    return out;
}

LedgerInvariants::Figures LedgerInvariants::lineSums()
{
    Figures out;
    const std::map<QString, QString> consigned = consignmentAccounts();
    // A return to a supplier (origin "47") takes its units out of stock at
    // the value it credits, as every exit does.
    QSqlQuery q = m_store.execute(QStringLiteral(
        "SELECT l.FNTEMVK, l.CDGOCTA, l.CDGOINT, l.DESCMVK, l.NITBMVK, l.CDGOCCTO, l.CDGOANA, l.VRDBMVK, l.VRCRMVK, "
        "l.BODEMVI, l.BODDMVI, l.CANEMVI, l.CANSMVI, "
        "COALESCE((SELECT c.IFSECTA FROM TBLKONCB c WHERE c.CDGOCTA = l.CDGOCTA), ''), l.ORITMVK, "
        "COALESCE((SELECT c.PAGTCTA FROM TBLKONCB c WHERE c.CDGOCTA = l.CDGOCTA), FALSE) "
        "FROM TBLKONTR l"));
    while (q.next()) {
        const QString account = text(q, 1);
        const QString party = text(q, 2);
        const double debit = q.value(7).toDouble();
        const double credit = q.value(8).toDouble();
        const double net = debit - credit;
        const QString interface = text(q, 13);
        auto ledger = [&](const char* table, const QString& key) {
            Sums& s = out[QString::fromLatin1(table) + u' ' + key];
            s.a += debit;
            s.b += credit;
            s.c += net;
        };
        ledger("TBLKONHI", account);
        // A goods receipt's item line, and a return to the supplier's,
        // carries its supplier's NIT whatever its account, and every line of
        // a sales invoice, remission or return its customer's; they post it
        // only where the account takes a third party. Every other line posts
        // the NIT it carries.
        const QString lineOrigin = text(q, 14);
        const bool partyOnEveryLine = (lineOrigin == QLatin1String("11") && q.value(11).toDouble() > 0) ||
                                      (lineOrigin == QLatin1String("47") && q.value(12).toDouble() > 0) ||
                                      lineOrigin == QLatin1String("46") || lineOrigin == QLatin1String("30") ||
                                      lineOrigin == QLatin1String("43");
        if (!text(q, 4).isEmpty() && (!partyOnEveryLine || q.value(15).toBool()))
            ledger("TBLKONTH", account + u'|' + text(q, 4));
        if (!text(q, 5).isEmpty())
            ledger("TBLCTOHI", account + u'|' + text(q, 5));
        if (!text(q, 6).isEmpty())
            ledger("TBLANAHI", account + u'|' + text(q, 6));
        // A receivable or payable line without a customer or supplier
        // posts under the empty code, as the posting does; but in a cash
        // receipt or a payment voucher (origins 09 and 01) such a line is one
        // of its concepts, which post into the ledger histories alone.
        const QString origin = text(q, 14);
        const bool receiptConcept =
            party.isEmpty() && (origin == QLatin1String("09") || origin == QLatin1String("01"));
        if ((interface == QLatin1String("1") || interface == QLatin1String("2")) && !receiptConcept) {
            const bool customer = interface == QLatin1String("1");
            ledger(customer ? "TBLCLIHI" : "TBLPRVHI", account + u'|' + party);
            DocumentReference doc;
            if (ParseDocumentReference(q.value(3).toString(), &doc)) {
                Sums& s = out[QString::fromLatin1(customer ? "TBLCLIFC " : "TBLPRVFC ") +
                              QStringList{party, doc.type, doc.prefix, doc.number, day(doc.dueDate)}.join(u'|')];
                // A sales return's credit adds to the value of the document
                // it names while its balance falls.
                const bool salesReturn = customer && origin == QLatin1String("43");
                s.a += salesReturn ? debit + credit : net;
                s.c += net;
            }
        } else if (interface == QLatin1String("3") && !party.isEmpty()) {
            const double units = q.value(11).toDouble() - q.value(12).toDouble();
            // An exit leaves from its giving warehouse; an entry comes into
            // its receiving one. A line naming one warehouse only (a sales
            // exit keeps it in the receiving column) moves that one.
            const bool exit = q.value(12).toDouble() != 0;
            const QString own = exit ? text(q, 10) : text(q, 9);
            const QString warehouse = own.isEmpty() ? (exit ? text(q, 9) : text(q, 10)) : own;
            const QString byAccount = QStringLiteral("TBLINVHI ") + account + u'|' + party;
            const auto stock = consigned.find(account);
            const QString byWarehouse = (stock == consigned.end() ? QStringLiteral("TBLINVHB") : stock->second) +
                                        u' ' + party + u'|' + warehouse;
            for (const QString& key : {byAccount, byWarehouse}) {
                Sums& s = out[key];
                s.a += units;
                s.b += net;
                s.c += units;
                s.d += net;
            }
        }
    }
    openReturnLines(out);
    for (const auto& postings : std::as_const(m_postings))
        postings(out);
    return out;
}

void LedgerInvariants::openReturnLines(Figures& out)
{
    // A customer's return puts each line's goods back into stock as the
    // line is saved, and writes its journal only when the user closes it:
    // until then (a return with no voucher header) its stored lines are
    // what posts the stock, at the stock value each keeps, on the item
    // group's account for an item costed globally, else the warehouse's.
    if (!m_store.hasTable(QStringLiteral("TBLDEVIT")))
        return;
    QSqlQuery q = m_store.execute(QStringLiteral(
        "SELECT r.CDGOINV, r.BODEGA, r.CANTIDAD, r.VCSTDEV, "
        "CASE WHEN COALESCE(i.TPCSMIN, FALSE) "
        "THEN (SELECT g.CTAINVF FROM TBLPARIN g WHERE g.CDGOPAR = i.CDGOPAR) "
        "ELSE (SELECT w.CDGOCTA FROM TBLPARWH w WHERE w.CDGOWHS = r.BODEGA) END "
        "FROM TBLDEVIT r LEFT JOIN TBLINVCB i ON i.CDGOINV = r.CDGOINV "
        "WHERE NOT EXISTS (SELECT 1 FROM TBLKONDC d WHERE d.FNTEDCT = r.FUENTE AND d.PREFDCT = r.PREFIJO "
        "AND d.CBTEDCT = r.CBNTE)"));
    while (q.next()) {
        const double units = q.value(2).toDouble();
        const double value = q.value(3).toDouble();
        for (const QString& key : {QStringLiteral("TBLINVHI ") + text(q, 4) + u'|' + text(q, 0),
                                   QStringLiteral("TBLINVHB ") + text(q, 0) + u'|' + text(q, 1)}) {
            Sums& s = out[key];
            s.a += units;
            s.b += value;
            s.c += units;
            s.d += value;
        }
    }
}

std::map<QString, double> LedgerInvariants::counters()
{
    std::map<QString, double> out;
    QSqlQuery q = m_store.execute(QStringLiteral("SELECT CDGOFTE, MES, ULTFTE0, ULTFTE1, ULTFTE2, ULTFTE3, ULTFTE4, "
                                                 "ULTFTE5, ULTFTE6, ULTFTE7, ULTFTE8, ULTFTE9 FROM TBLFTEHI"));
    while (q.next())
        for (int series = 0; series < 10; ++series)
            out[QStringLiteral("%1|%2|%3").arg(text(q, 0)).arg(q.value(1).toInt()).arg(series)] =
                q.value(2 + series).toDouble();
    return out;
}

void LedgerInvariants::takeBaseline()
{
    m_historiesBefore = histories();
    m_linesBefore = lineSums();
    m_countersBefore = counters();
    m_shown.clear();
    QSqlQuery q = m_store.execute(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT FROM TBLKONDC"));
    while (q.next())
        noteOnScreen(text(q, 0), text(q, 1), text(q, 2));
    changedSinceLastLook();
}

void LedgerInvariants::addNumberedTable(const QString& table, const QString& numberColumn, const QString& source)
{
    m_numberedTables.append({table, numberColumn, source, {}, {}});
}

void LedgerInvariants::addNumberedTable(const QString& table, const QString& numberColumn,
                                        const QString& sourceColumn, const QString& prefixColumn)
{
    m_numberedTables.append({table, numberColumn, {}, sourceColumn, prefixColumn});
}

void LedgerInvariants::addCheck(std::function<void(QStringList&)> check)
{
    m_checks.append(std::move(check));
}

void LedgerInvariants::addPostings(std::function<void(Figures&)> postings)
{
    m_postings.append(std::move(postings));
}

void LedgerInvariants::noteListed(const QStringList& sources, const QDate& start, const QDate& end)
{
    m_listedSources.clear();
    for (const QString& s : sources)
        m_listedSources.insert(s.trimmed());
    m_listedFrom = start;
    m_listedTo = end;
}

void LedgerInvariants::noteOnScreen(const QString& source, const QString& prefix, const QString& number)
{
    m_shown.insert(source.trimmed() + u'-' + prefix.trimmed() + u'-' + number.trimmed());
}

bool LedgerInvariants::changedSinceLastLook()
{
    if (m_store.dialect().engine() != data::Dialect::Engine::Sqlite)
        return true;
    QSqlQuery q = m_store.execute(QStringLiteral("SELECT total_changes()"));
    const qint64 changes = q.next() ? q.value(0).toLongLong() : -1;
    // What other connections committed (a window that writes through its
    // own connection to the year): the file's version as this one sees it.
    QSqlQuery v = m_store.execute(QStringLiteral("PRAGMA data_version"));
    const qint64 version = v.next() ? v.value(0).toLongLong() : -1;
    const bool changed = changes != m_changes || version != m_version;
    m_changes = changes;
    m_version = version;
    return changed;
}

void LedgerInvariants::checkHistories(QStringList& out)
{
    const Figures now = histories();
    const Figures lines = lineSums();
    std::set<QString> keys;
    for (const Figures* f : std::initializer_list<const Figures*>{&m_historiesBefore, &now, &m_linesBefore, &lines})
        for (const auto& [key, sums] : *f)
            keys.insert(key);
    auto get = [](const Figures& f, const QString& key) {
        const auto it = f.find(key);
        return it == f.end() ? Sums() : it->second;
    };
    for (const QString& key : keys) {
        const Sums h0 = get(m_historiesBefore, key), h1 = get(now, key);
        const Sums l0 = get(m_linesBefore, key), l1 = get(lines, key);
        const Sums moved{h1.a - h0.a, h1.b - h0.b, h1.c - h0.c, h1.d - h0.d};
        const Sums posted{l1.a - l0.a, l1.b - l0.b, l1.c - l0.c, l1.d - l0.d};
        if (apart(moved.a, posted.a) || apart(moved.b, posted.b) || apart(moved.c, posted.c) ||
            apart(moved.d, posted.d))
            out << QStringLiteral("%1 moved %2/%3/%4/%5 where its lines post %6/%7/%8/%9")
                       .arg(key, amount(moved.a), amount(moved.b), amount(moved.c), amount(moved.d),
                            amount(posted.a), amount(posted.b), amount(posted.c), amount(posted.d));
    }
}

void LedgerInvariants::checkNumbering(QStringList& out)
{
    QSqlQuery twice = m_store.execute(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, COUNT(*) FROM TBLKONDC "
                                                     "GROUP BY FNTEDCT, PREFDCT, CBTEDCT HAVING COUNT(*) > 1"));
    while (twice.next())
        out << QStringLiteral("header %1-%2-%3 stored %4 times")
                   .arg(text(twice, 0), text(twice, 1), text(twice, 2), text(twice, 3));

    std::map<QString, QString> kinds;
    QSqlQuery sources = m_store.execute(QStringLiteral("SELECT CDGOFTE, TIPOCONS FROM TBLPARFT"));
    while (sources.next())
        kinds[text(sources, 0)] = text(sources, 1);
    // Where a header's number was counted: its month's row (the prefix) for
    // monthly numbering, row 13 for yearly; "" for numbers typed by hand.
    auto counterOf = [&kinds](const QString& source, const QString& prefix, const QString& number) -> QString {
        const QString kind = kinds.count(source) ? kinds.at(source) : QString();
        if ((kind != QLatin1String("1") && kind != QLatin1String("2")) || number.size() != 6 || !number[0].isDigit())
            return {};
        // The year's closing voucher carries its fixed number, from no
        // counter.
        if (source == kYearClosingSource && number == kYearClosingNumber)
            return {};
        // The inflation-adjustment vouchers ("AI") take the highest number
        // stored plus one, from no counter either.
        if (source == QLatin1String("AI"))
            return {};
        const int row = kind == QLatin1String("1") ? prefix.toInt() : 13;
        return QStringLiteral("%1|%2|%3").arg(source).arg(row).arg(number[0]);
    };
    const std::map<QString, double> now = counters();
    // Every header ever numbered, deleted ones included: a deleted header
    // keeps its number, which is the one gap numbering allows.
    std::set<QString> numbered;
    QSqlQuery all = m_store.execute(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, ") +
                                    data::Dialect::deletedColumn() + QStringLiteral(" FROM ") +
                                    m_store.schema(QStringLiteral("TBLKONDC"))->physical);
    auto take = [&](const QString& what, const QString& counter, const QString& number, bool live) {
        if (counter.isEmpty())
            return;
        const int n = number.mid(1).toInt();
        numbered.insert(counter + u'#' + QString::number(n));
        const auto it = now.find(counter);
        if (live && (it == now.end() || n > it->second))
            out << QStringLiteral("%1 is numbered above its counter (%2)")
                       .arg(what, it == now.end() ? QStringLiteral("none") : QString::number(it->second));
    };
    while (all.next())
        take(QStringLiteral("header %1-%2-%3").arg(text(all, 0), text(all, 1), text(all, 2)),
             counterOf(text(all, 0), text(all, 1), text(all, 2)), text(all, 2), !all.value(3).toBool());
    for (const Numbered& t : std::as_const(m_numberedTables)) {
        const bool ownSource = !t.sourceColumn.isEmpty();
        QSqlQuery rows = m_store.execute(
            QStringLiteral("SELECT %1, %2, %3, %4 FROM %5")
                .arg(t.numberColumn, data::Dialect::deletedColumn(), ownSource ? t.sourceColumn : QStringLiteral("''"),
                     ownSource ? t.prefixColumn : QStringLiteral("''"), m_store.schema(t.table)->physical));
        while (rows.next()) {
            const QString number = text(rows, 0);
            if (ownSource)
                take(QStringLiteral("%1 %2-%3-%4").arg(t.table, text(rows, 2), text(rows, 3), number),
                     counterOf(text(rows, 2), text(rows, 3), number), number, !rows.value(1).toBool());
            else if (number.size() == 6 && number[0].isDigit()) {
                const QString what = t.table + u' ' + number;
                const QString counter = QStringLiteral("%1|13|%2").arg(t.source, number[0]);
                const bool live = !rows.value(1).toBool();
                // A number typed by hand ("20" is stored "000020") takes
                // nothing from the counter of the series its first digit
                // names, and may stand above it. A counted one is never seen
                // above its counter when it first appears, since the counter
                // gave it; only one seen within its counter before and above
                // it later had its number given back under it.
                if (live) {
                    const auto it = now.find(counter);
                    const bool above = it == now.end() || number.mid(1).toInt() > it->second;
                    if (!above)
                        m_numbersByHand.remove(what);
                    else if (!m_numbersSeen.contains(what))
                        m_numbersByHand.insert(what);
                    m_numbersSeen.insert(what);
                    if (m_numbersByHand.contains(what))
                        continue;
                }
                take(what, counter, number, live);
            }
        }
    }
    for (const auto& [counter, last] : now) {
        const auto before = m_countersBefore.find(counter);
        const int from = before == m_countersBefore.end() ? 0 : int(before->second);
        for (int n = from + 1; n <= int(last); ++n)
            if (!numbered.count(counter + u'#' + QString::number(n)))
                out << QStringLiteral("number %1 of counter %2 was taken and no header has it").arg(n).arg(counter);
    }
}

void LedgerInvariants::checkHeadersAndLines(QStringList& out)
{
    for (const QString& header : HeadersApartFromTheirLines(m_store))
        out << QStringLiteral("header totals apart from the lines: ") + header;
    QSqlQuery loose = m_store.execute(QStringLiteral(
        "SELECT FNTEMVK, PREFMVK, CBTEMVK, COUNT(*) FROM TBLKONTR l WHERE NOT EXISTS (SELECT 1 FROM TBLKONDC d "
        "WHERE d.FNTEDCT = l.FNTEMVK AND d.PREFDCT = l.PREFMVK AND d.CBTEDCT = l.CBTEMVK) "
        "GROUP BY FNTEMVK, PREFMVK, CBTEMVK"));
    while (loose.next())
        out << QStringLiteral("%4 lines of %1-%2-%3 have no header")
                   .arg(text(loose, 0), text(loose, 1), text(loose, 2), text(loose, 3));
    QSqlQuery empty = m_store.execute(QStringLiteral(
        "SELECT FNTEDCT, PREFDCT, CBTEDCT, FECHDCT FROM TBLKONDC d WHERE NOT EXISTS (SELECT 1 FROM TBLKONTR l "
        "WHERE d.FNTEDCT = l.FNTEMVK AND d.PREFDCT = l.PREFMVK AND d.CBTEDCT = l.CBTEMVK)"));
    while (empty.next()) {
        const QString key = text(empty, 0) + u'-' + text(empty, 1) + u'-' + text(empty, 2);
        const QDate date = empty.value(3).toDate();
        const bool listed =
            m_listedSources.contains(text(empty, 0)) && date >= m_listedFrom && date <= m_listedTo;
        if (!m_shown.contains(key) && !listed)
            out << QStringLiteral("header %1 of %2 has no lines and the window never showed it")
                       .arg(key, day(empty.value(3)));
    }
}

void LedgerInvariants::checkMasters(QStringList& out)
{
    struct Master
    {
        const char* what;
        const char* column;
        const char* condition; // on the line l and its account's interface i
        const char* table;
        const char* code;
    };
    static const Master masters[] = {
        {"account", "CDGOCTA", "1 = 1", "TBLKONCB", "CDGOCTA"},
        {"third party", "NITBMVK", "1 = 1", "TBLKONTC", "NITBTCR"},
        {"cost centre", "CDGOCCTO", "1 = 1", "TBLCTOCB", "CDGOCCTO"},
        {"analysis code", "CDGOANA", "1 = 1", "TBLANACB", "CDGOANA"},
        {"item", "CDGOINT", "i = '3'", "TBLINVCB", "CDGOINV"},
        {"customer", "CDGOINT", "i = '1'", "TBLCLICB", "CDGOCLI"},
        {"supplier", "CDGOINT", "i = '2'", "TBLPRVCB", "CDGOPRV"},
        {"warehouse", "BODEMVI", "1 = 1", "TBLPARWH", "CDGOWHS"},
        {"warehouse", "BODDMVI", "1 = 1", "TBLPARWH", "CDGOWHS"},
    };
    for (const Master& m : masters) {
        const QString sql =
            QStringLiteral("SELECT FNTEMVK, PREFMVK, CBTEMVK, %1 FROM (SELECT l.*, COALESCE((SELECT c.IFSECTA FROM "
                           "TBLKONCB c WHERE c.CDGOCTA = l.CDGOCTA), '') AS i FROM TBLKONTR l) x WHERE %2 AND "
                           "COALESCE(%1, '') <> '' AND NOT EXISTS (SELECT 1 FROM %3 m WHERE m.%4 = x.%1)")
                .arg(QString::fromLatin1(m.column), QString::fromLatin1(m.condition), QString::fromLatin1(m.table),
                     QString::fromLatin1(m.code));
        QSqlQuery q = m_store.execute(sql);
        while (q.next())
            out << QStringLiteral("a line of %1-%2-%3 names %4 \"%5\", which does not exist")
                       .arg(text(q, 0), text(q, 1), text(q, 2), QString::fromLatin1(m.what), q.value(3).toString());
    }
}

QStringList LedgerInvariants::violations()
{
    QStringList out;
    if (m_store.inTransaction())
        out << QStringLiteral("a unit of work is left open");
    checkHeadersAndLines(out);
    checkHistories(out);
    checkNumbering(out);
    checkMasters(out);
    for (const auto& check : std::as_const(m_checks))
        check(out);
    if (m_store.dialect().engine() == data::Dialect::Engine::Sqlite) {
        QSqlQuery q = m_store.execute(QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            if (q.value(0).toString() != QLatin1String("ok"))
                out << QStringLiteral("integrity check: ") + q.value(0).toString();
    }
    return out;
}

QString LedgerInvariants::summary()
{
    auto count = [this](const QString& sql) {
        QSqlQuery q = m_store.execute(sql);
        return q.next() ? q.value(0).toInt() : 0;
    };
    return QStringLiteral("%1 headers, %2 lines, %3 deleted headers")
        .arg(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")))
        .arg(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")))
        .arg(count(QStringLiteral("SELECT COUNT(*) FROM ") + m_store.schema(QStringLiteral("TBLKONDC"))->physical +
                   QStringLiteral(" WHERE NOT (") + m_store.dialect().liveRowCondition() + u')'));
}

int LedgerInvariants::headersWritten()
{
    QSqlQuery q = m_store.execute(QStringLiteral("SELECT COUNT(*) FROM ") +
                                  m_store.schema(QStringLiteral("TBLKONDC"))->physical);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace zav::test
