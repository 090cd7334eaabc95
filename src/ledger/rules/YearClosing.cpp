/*
 * Closes a fiscal year into one journal voucher and the closing columns of the histories, and
 * takes that closing back. RunYearClosing holds the year alone, checks the closing accounts, then
 * in one unit of work resets the columns and has ClosingWork load, close and write, in that order.
 * ClosingWork starts from SALDO and never updates it in existing rows, so RevertYearClosing can
 * undo the closing by deleting the voucher and resetting again. The year-closed flag is on the
 * global connection, outside that unit, so it is set last and reported as pending when its write
 * fails.
 */
#include "ledger/rules/YearClosing.h"

#include "frame/core/Money4.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/ExclusiveYear.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/YearAgreement.h"
#include "frame/posting/HistoryPosting.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnitOfWork.h"
#include "platform/data/UseLock.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVector>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace zav::YearClosing {

namespace {

// The stock histories keep values and units; their closing columns reset to
// both year-end balances.
bool isStockHistory(const QString& table)
{
    // The comparison is case-sensitive, so the name must come in upper case, as
    // ResetClosingColumns passes it.
    return table.startsWith(QLatin1String("TBLINV"));
}

// The table name is joined into the text because SQL cannot bind an identifier; it comes from
// HistoryTableNames, not from user input. The statement has no WHERE, so it puts every row of the
// table back to its year-end balance.
QString resetStatement(const QString& table)
{
    if (isStockHistory(table))
        return QStringLiteral("UPDATE ") + table +
               QStringLiteral(" SET CLOSE = SALDOV, CLOSEU = SALDOU, MDBUCLOS = 0, MCRUCLOS = 0, MDBCLOSE = 0, "
                              "MCRCLOSE = 0");
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET CLOSE = SALDO, MDBCLOSE = 0, MCRCLOSE = 0");
}

Money4 money(const QVariant& v)
{
    // A null balance counts as zero, so the account or third party is treated as having nothing to
    // close.
    return Money4::fromDouble(v.isNull() ? 0.0 : v.toDouble());
}

Money4 negated(Money4 m)
{
    return Money4() - m;
}

bool positive(Money4 m)
{
    return m.units() > 0;
}

bool negative(Money4 m)
{
    return m.units() < 0;
}

// One account of the chart as the closing reads it.
struct ChartAccount
{
    QString code;
    QString name;
    bool detail = false;
    QString closesInto;      // CIERCTA
    QString closingParty;    // CIERTER
    bool takesParty = false; // PAGTCTA
    bool takesAnalysis = false;
    bool takesCentre = false;
    bool closesParties = false; // CIANCTA
    bool closesCentres = false; // CIANCTO
    // When one of these is set, closeSubsidiaryHistories does the closing by third party, analysis
    // code and cost centre, and the closesParties and closesCentres flags are not looked at in
    // that branch.
    bool takesAny() const { return takesParty || takesAnalysis || takesCentre; }
};

// A history row's closing columns while the run works on them.
struct HistoryRow
{
    qint64 recNo = 0; // 0: a row the run creates
    QString account;
    QString sub; // third party, cost centre or analysis code
    // The year-end balance, positive for debit. The run reads it but does not change it, so a row
    // can be worked out again from it at any time.
    Money4 saldo;
    Money4 debit;  // MDBCLOSE
    Money4 credit; // MCRCLOSE
    Money4 close;
    bool changed = false;
    // A debit balance of 100 closed with a credit of 100 gives 100 + 0 - 100 = 0.
    void recompute() { close = saldo + debit - credit; }
};

// A line of the closing voucher. Only postClosingLine adds them, so the moves along the chain and
// the closings by third party or cost centre leave no line.
struct JournalLine
{
    QString account;
    QString description;
    Money4 debit;
    Money4 credit;
};

// The closing worked out in memory over the rows of the chart and the four
// ledger histories, then written back in the caller's unit of work. The
// walk, the chain and the result accounts read and change the closing
// columns in exactly the order the closing defines, so an account closed
// twice (by its own flags and as an account of results) ends as the second
// close leaves it.
class ClosingWork
{
public:
    ClosingWork(data::Store& store, const QString& user, int year) : m_store(store), m_user(user), m_year(year) {}

    void load(const QStringList& closingAccounts)
    {
        // The walk only asks whether an account is a closing account, so the order is dropped
        // here; close() gets the ordered list again for the chain.
        m_closing = QSet<QString>(closingAccounts.begin(), closingAccounts.end());
        m_store.executeRows(
            QStringLiteral("SELECT CDGOCTA, NOMBCTA, TIPOCTA, CIERCTA, CIERTER, PAGTCTA, AGPTCTA, IFCCTO, CIANCTA, "
                           "CIANCTO FROM TBLKONCB ORDER BY CDGOCTA"),
            {},
            [this](const QSqlQuery& q) {
                ChartAccount a;
                a.code = q.value(0).toString().trimmed();
                a.name = q.value(1).toString().trimmed();
                a.detail = q.value(2).toString().trimmed() == QLatin1String("D");
                a.closesInto = q.value(3).toString().trimmed();
                a.closingParty = q.value(4).toString().trimmed();
                a.takesParty = q.value(5).toBool();
                a.takesAnalysis = q.value(6).toBool();
                a.takesCentre = q.value(7).toBool();
                a.closesParties = q.value(8).toBool();
                a.closesCentres = q.value(9).toBool();
                // QHash has no order of its own, so the codes are kept apart in the order of the
                // SELECT. That order fixes the sequence of the voucher's lines and of the progress
                // calls.
                m_order << a.code;
                m_chart.insert(a.code, a);
            },
            QStringLiteral("TBLKONCB"));
        const QString recno = m_store.dialect().quoteIdentifier(data::Dialect::recnoColumn());
        m_store.executeRows(
            QStringLiteral("SELECT ") + recno + QStringLiteral(", CDGOCTA, SALDO FROM TBLKONHI"), {},
            [this](const QSqlQuery& q) {
                HistoryRow r = historyRow(q);
                m_accounts.insert(r.account, r);
            },
            QStringLiteral("TBLKONHI"));
        loadSubsidiary(QStringLiteral("TBLKONTH"), QStringLiteral("NITBCTA"), m_parties);
        loadSubsidiary(QStringLiteral("TBLCTOHI"), QStringLiteral("CDGOCTO"), m_centres);
        loadSubsidiary(QStringLiteral("TBLANAHI"), QStringLiteral("CDGOANA"), m_analysis);
    }

    // The walk of the detail accounts, then the chain of closing accounts,
    // then the accounts of results.
    void close(const QStringList& orderedClosing,
               const std::function<void(int, const QString&, const QString&)>& progress)
    {
        QStringList details;
        for (const QString& code : std::as_const(m_order))
            if (m_chart.value(code).detail)
                details << code;
        int done = 0;
        for (const QString& code : std::as_const(details)) {
            const ChartAccount& a = m_chart[code];
            ++done;
            // Progress counts the detail accounts of this first walk only: with three of them it
            // reports 33, 67 and 100. The chain, the accounts of results and the writing come
            // after 100.
            if (progress)
                progress(int(std::lround(done * 100.0 / details.size())), a.code, a.name);
            // An account that others close into is held back here even if it closes into another
            // itself, because its balance is not complete until the whole walk has posted to it.
            // With A closing into B and B into C, the walk writes the lines for A, and B's balance
            // moves to C in the chain below. The other branch also takes accounts that close into
            // nothing; they keep their balance and only their flags are followed.
            if (!a.closesInto.isEmpty() && !m_closing.contains(code)) {
                writeClosingLines(a);
                if (a.takesAny())
                    closeSubsidiaryHistories(a);
                else if (a.closesParties)
                    closeThirdPartyBalances(a);
            } else {
                if (a.closesParties)
                    closeThirdPartyBalances(a);
                if (a.closesCentres)
                    closeCostCentreBalances(a);
            }
        }
        // The list must have each account after those that close into it. Taken the other way
        // round, an account would pass its balance on and then receive more, which would stay
        // there.
        for (const QString& code : orderedClosing) {
            ChartAccount a = m_chart.value(code);
            a.code = code; // a closing account missing from the chart closes by no flags
            if (a.closesInto.isEmpty()) {
                if (a.closesParties)
                    closeThirdPartyBalances(a);
                if (a.closesCentres)
                    closeCostCentreBalances(a);
                continue;
            }
            moveClosingBalance(a);
            if (a.takesAny()) {
                closeSubsidiaryHistories(a);
            } else {
                if (a.closesParties)
                    closeThirdPartyBalances(a);
                if (a.closesCentres)
                    closeCostCentreBalances(a);
            }
        }
        // The accounts of results (classes 4 to 7) end the year at zero by
        // third party and cost centre, whatever their flags.
        for (const QString& code : std::as_const(details)) {
            const QChar first = code.isEmpty() ? QChar() : code.at(0);
            if (first >= QLatin1Char('4') && first <= QLatin1Char('7')) {
                // Both functions assign the columns from SALDO instead of adding to them, so
                // running them again on an account replaces the earlier figures and doubles
                // nothing. Cost centre rows that closeSubsidiaryHistories left without movement
                // get their debit or credit here.
                closeThirdPartyBalances(m_chart[code]);
                closeCostCentreBalances(m_chart[code]);
            }
        }
    }

    // The voucher, its lines and every changed history row.
    void write()
    {
        const QDate date(m_year, 12, 31);
        // Lines come in pairs of equal amount, so both totals agree. Balances of 150 and -80 give
        // four lines, with debits of 150 + 80 = 230 and credits of 150 + 80 = 230. With no balance
        // to close, the header is still written, with zero totals.
        Money4 debits;
        Money4 credits;
        for (const JournalLine& l : std::as_const(m_lines)) {
            debits += l.debit;
            credits += l.credit;
        }
        // Only the header has its own message. An error in the lines or the history rows leaves as
        // a DataError, and RunYearClosing reports it under kBalancesFailed.
        try {
            data::BulkInsert header(m_store, QStringLiteral("TBLKONDC"),
                                    {QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT"),
                                     QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT"), QStringLiteral("USERDCT"),
                                     QStringLiteral("SUDBDCT"), QStringLiteral("SUCRDCT"), QStringLiteral("NUMADCT")});
            header.add({QString(kSource), QString(kPrefix), QString(kNumber), date, QString(kTitle), m_user,
                        debits.toDouble(), credits.toDouble(), double(m_lines.size())});
            header.finish();
        } catch (const data::DataError& e) {
            throw StageError(kHeaderFailed, e.message());
        }
        const QString timeKey = MakeTimeKey();
        data::BulkInsert lines(m_store, QStringLiteral("TBLKONTR"),
                               {QStringLiteral("CDGOCTA"), QStringLiteral("FECHMVK"), QStringLiteral("FNTEMVK"),
                                QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"), QStringLiteral("DESCMVK"),
                                QStringLiteral("VRDBMVK"), QStringLiteral("VRCRMVK"), QStringLiteral("USERMVK"),
                                QStringLiteral("FCORMVK"), QStringLiteral("HORGMVK"), QStringLiteral("ORITMVK")});
        for (const JournalLine& l : std::as_const(m_lines))
            lines.add({l.account, date, QString(kSource), QString(kPrefix), QString(kNumber), l.description,
                       l.debit.toDouble(), l.credit.toDouble(), m_user, QDate::currentDate(), timeKey,
                       QString(kSource)});
        lines.finish();

        QList<HistoryRow> accounts = m_accounts.values();
        // TBLKONHI has one key, the account, so the name of the second key column is empty and
        // writeRows leaves that column out.
        writeRows(QStringLiteral("TBLKONHI"), QString(), accounts);
        for (auto [table, key, rows] :
             {std::tuple{QStringLiteral("TBLKONTH"), QStringLiteral("NITBCTA"), &m_parties},
              std::tuple{QStringLiteral("TBLCTOHI"), QStringLiteral("CDGOCTO"), &m_centres},
              std::tuple{QStringLiteral("TBLANAHI"), QStringLiteral("CDGOANA"), &m_analysis}}) {
            QList<HistoryRow> all;
            for (const QVector<HistoryRow>& perAccount : std::as_const(*rows))
                for (const HistoryRow& r : perAccount)
                    all << r;
            writeRows(table, key, all);
        }
    }

    // A failure of one stage of the run, with the stage's message.
    struct StageError
    {
        // Names the stage that failed, while detail holds the text of the error beneath it;
        // RunYearClosing joins the two. The type does not derive from std::exception, so it needs
        // a handler of its own.
        QString message;
        QString detail;
    };

private:
    HistoryRow historyRow(const QSqlQuery& q, bool withSub = false)
    {
        HistoryRow r;
        r.recNo = q.value(0).toLongLong();
        r.account = q.value(1).toString().trimmed();
        // The columns are read by position: RECNO, account, then the second key when withSub is
        // set, then SALDO. Both SELECTs in this class must keep that order.
        int next = 2;
        if (withSub)
            r.sub = q.value(next++).toString().trimmed();
        r.saldo = money(q.value(next));
        // The reset has run: the closing columns hold the year-end balance.
        r.close = r.saldo;
        return r;
    }

    void loadSubsidiary(const QString& table, const QString& key, QHash<QString, QVector<HistoryRow>>& into)
    {
        const QString recno = m_store.dialect().quoteIdentifier(data::Dialect::recnoColumn());
        m_store.executeRows(
            QStringLiteral("SELECT ") + recno + QStringLiteral(", CDGOCTA, ") + key + QStringLiteral(", SALDO FROM ") +
                table + QStringLiteral(" ORDER BY ") + recno,
            {},
            [&](const QSqlQuery& q) {
                HistoryRow r = historyRow(q, true);
                into[r.account].append(r);
            },
            table);
    }

    // Gives the account's row, adding one with zero balance and no RECNO when the history has
    // none, as for a closing account that had no movement in the year. An insert may move the
    // elements of a QHash, so a reference from here must not be used after the next call.
    HistoryRow& accountRow(const QString& code)
    {
        auto it = m_accounts.find(code);
        if (it == m_accounts.end()) {
            HistoryRow r;
            r.account = code;
            r.changed = true;
            it = m_accounts.insert(code, r);
        }
        return *it;
    }

    void postClosingLine(const QString& account, const QString& description, Money4 debit, Money4 credit)
    {
        // Amounts are added, not assigned, because one closing account receives a line from each
        // account that closes into it.
        HistoryRow& r = accountRow(account);
        r.debit += debit;
        r.credit += credit;
        r.recompute();
        r.changed = true;
        m_lines.append({account, description, debit, credit});
    }

    void writeClosingLines(const ChartAccount& a)
    {
        const Money4 s = m_accounts.contains(a.code) ? m_accounts[a.code].saldo : Money4();
        if (s.units() == 0)
            return;
        const Money4 amount = positive(s) ? s : negated(s);
        const QString own = QStringLiteral("ASIENTO DE CIERRE");
        const QString other = QStringLiteral("CIERRE CUENTA") + a.code;
        // The account gets the side opposite to its balance and the closing account gets the
        // balance itself. A balance of 150 is credited 150 here and debited 150 to closesInto; a
        // balance of -80 is debited 80 here and credited 80 there.
        if (positive(s)) {
            postClosingLine(a.code, own, {}, amount);
            postClosingLine(a.closesInto, other, amount, {});
        } else {
            postClosingLine(a.code, own, amount, {});
            postClosingLine(a.closesInto, other, {}, amount);
        }
    }

    // A closing account's closing balance moves on to the next account of
    // its chain, with no journal line.
    void moveClosingBalance(const ChartAccount& a)
    {
        HistoryRow& from = accountRow(a.code);
        // What moves is CLOSE, not SALDO, as it also holds what the walk and earlier links have
        // posted. With a zero SALDO, debits of 500 and credits of 300, CLOSE is 200: the credit
        // rises to 500, CLOSE becomes 0 and the next account is debited 200.
        const Money4 k = from.close;
        const Money4 credit = positive(k) ? k : Money4();
        const Money4 debit = negative(k) ? negated(k) : Money4();
        from.debit += debit;
        from.credit += credit;
        from.recompute();
        from.changed = true;
        // The first row is finished before this lookup, which may insert a row and so make the
        // reference to it invalid.
        HistoryRow& to = accountRow(a.closesInto);
        to.debit += credit;
        to.credit += debit;
        to.recompute();
        to.changed = true;
    }

    void closeSubsidiaryHistories(const ChartAccount& a)
    {
        if (a.takesParty) {
            for (HistoryRow& r : m_parties[a.code]) {
                // The columns show the movement that takes the balance to zero: 90 gives a credit
                // of 90, and -40 a debit of 40.
                r.debit = negative(r.saldo) ? negated(r.saldo) : Money4();
                r.credit = positive(r.saldo) ? r.saldo : Money4();
                r.close = Money4();
                r.changed = true;
            }
        }
        for (auto [takes, rows] : {std::pair{a.takesAnalysis, &m_analysis}, std::pair{a.takesCentre, &m_centres}}) {
            if (!takes)
                continue;
            for (HistoryRow& r : (*rows)[a.code]) {
                // Analysis and cost centre rows are set to zero with no movement shown, so here
                // CLOSE is not SALDO plus debit less credit and recompute() must not be called on
                // them.
                r.debit = Money4();
                r.credit = Money4();
                r.close = Money4();
                r.changed = true;
            }
        }
    }

    // Every third party's balance of the account closes; their sum lands on
    // the account's closing third party when it has one.
    void closeThirdPartyBalances(const ChartAccount& a)
    {
        QVector<HistoryRow>& rows = m_parties[a.code];
        // These gather the balances taken off the other rows, on the side where the closing third
        // party receives them. Rows of 300, -100 and 50 give debits of 350 and credits of 100. If
        // the closing party had 20 of its own, it ends at 20 + 350 - 100 = 270, the same total the
        // account had before.
        Money4 debits;
        Money4 credits;
        for (HistoryRow& r : rows) {
            r.debit = Money4();
            r.credit = Money4();
            r.changed = true;
            // The closing third party keeps its own balance; it is the one that receives the
            // others, and its columns are filled after the loop.
            if (r.sub == a.closingParty)
                continue;
            if (positive(r.saldo)) {
                r.credit = r.saldo;
                r.close = Money4();
                debits += r.saldo;
            } else if (negative(r.saldo)) {
                r.debit = negated(r.saldo);
                r.close = Money4();
                credits += negated(r.saldo);
            }
        }
        if (a.closingParty.isEmpty())
            return;
        HistoryRow* target = nullptr;
        for (HistoryRow& r : rows)
            if (r.sub == a.closingParty)
                target = &r;
        // The new row is appended before its address is taken, since appending may move the
        // vector. It is added even when nothing was gathered, and a second close of the account
        // finds it by its code and does not add another.
        if (!target) {
            HistoryRow r;
            r.account = a.code;
            r.sub = a.closingParty;
            rows.append(r);
            target = &rows.last();
        }
        target->debit = debits;
        target->credit = credits;
        target->recompute();
        target->changed = true;
    }

    // Unlike the third parties, cost centres have no row that receives the sum: each balance just
    // goes to zero, with its movement in the debit or credit column.
    void closeCostCentreBalances(const ChartAccount& a)
    {
        for (HistoryRow& r : m_centres[a.code]) {
            r.debit = Money4();
            r.credit = Money4();
            r.changed = true;
            if (positive(r.saldo)) {
                r.credit = r.saldo;
                r.close = Money4();
            } else if (negative(r.saldo)) {
                r.debit = negated(r.saldo);
                r.close = Money4();
            }
        }
    }

    void writeRows(const QString& table, const QString& subKey, const QList<HistoryRow>& rows)
    {
        const QString recno = m_store.dialect().quoteIdentifier(data::Dialect::recnoColumn());
        // Existing rows are found by RECNO and only the three closing columns are set, so SALDO
        // and the movements of the year stay as they were.
        const QString update = QStringLiteral("UPDATE ") + table +
                               QStringLiteral(" SET MDBCLOSE = ?, MCRCLOSE = ?, CLOSE = ? WHERE ") + recno +
                               QStringLiteral(" = ?");
        std::unique_ptr<data::BulkInsert> inserts;
        for (const HistoryRow& r : rows) {
            if (!r.changed)
                continue;
            if (r.recNo > 0) {
                m_store.executeUpdate(update, {r.debit.toDouble(), r.credit.toDouble(), r.close.toDouble(), r.recNo},
                                      table);
                continue;
            }
            // The insert is prepared at the first new row, so a table without new rows needs
            // neither its schema nor an insert. The field lists are built again for each table, as
            // the second key and the Double columns differ.
            if (!inserts) {
                // A row the closing creates starts at zero everywhere but in
                // its closing columns.
                m_insertFields = {QStringLiteral("CDGOCTA")};
                if (!subKey.isEmpty())
                    m_insertFields << subKey;
                m_insertFields << QStringLiteral("USER");
                m_zeroFields.clear();
                for (const data::FieldDef& f : m_store.schema(table)->def.fields)
                    if (f.type == data::FieldType::Double &&
                        !QStringList{QStringLiteral("MDBCLOSE"), QStringLiteral("MCRCLOSE"), QStringLiteral("CLOSE")}
                             .contains(f.name))
                        m_zeroFields << f.name;
                inserts = std::make_unique<data::BulkInsert>(
                    m_store, table,
                    m_insertFields + m_zeroFields +
                        QStringList{QStringLiteral("MDBCLOSE"), QStringLiteral("MCRCLOSE"), QStringLiteral("CLOSE")});
            }
            // The values must follow the order of the column list above: account, second key if
            // there is one, user, the zero columns, then debit, credit and close.
            QVariantList values{r.account};
            if (!subKey.isEmpty())
                values << r.sub;
            values << m_user;
            for (int i = 0; i < m_zeroFields.size(); ++i)
                values << 0.0;
            values << r.debit.toDouble() << r.credit.toDouble() << r.close.toDouble();
            inserts->add(values);
        }
        if (inserts)
            inserts->finish();
    }

    data::Store& m_store;
    QString m_user;
    int m_year;
    QSet<QString> m_closing;
    QStringList m_order;
    QHash<QString, ChartAccount> m_chart;
    QHash<QString, HistoryRow> m_accounts;
    QHash<QString, QVector<HistoryRow>> m_parties;
    QHash<QString, QVector<HistoryRow>> m_centres;
    QHash<QString, QVector<HistoryRow>> m_analysis;
    QVector<JournalLine> m_lines;
    // The columns of the insert writeRows is preparing; they hold nothing of use between its
    // calls.
    QStringList m_insertFields;
    QStringList m_zeroFields;
};

} // namespace

std::optional<QStringList> OrderClosingAccounts(const QStringList& closingAccounts,
                                                const std::function<QString(const QString&)>& closesInto)
{
    // Depth-first: an account is placed only after every account that closes
    // into it, so the chain moves each balance on after it has arrived.
    QHash<QString, QStringList> feeders;
    // Turns the relation round, from "closes into" to "is fed by". If B closes into A and A into
    // C, the list A, B, C gives feeders A: B and C: A, and the visits below place B, then A, then
    // C.
    for (const QString& a : closingAccounts) {
        const QString next = closesInto(a);
        if (!next.isEmpty())
            feeders[next] << a;
    }
    enum Mark
    {
        // Must stay the first value: mark.value() gives a zero value for an account not yet
        // visited, and that has to read as None.
        None,
        Visiting,
        Done
    };
    QHash<QString, Mark> mark;
    QStringList ordered;
    bool circular = false;
    std::function<void(const QString&)> visit = [&](const QString& a) {
        if (circular || mark.value(a) == Done)
            return;
        // Reaching an account whose own feeders are still being visited means that the chain comes
        // back to it. An account that closes into itself is caught the same way. What has been
        // placed by then is discarded.
        if (mark.value(a) == Visiting) {
            circular = true;
            return;
        }
        mark[a] = Visiting;
        for (const QString& f : feeders.value(a))
            visit(f);
        mark[a] = Done;
        ordered << a;
    };
    for (const QString& a : closingAccounts)
        visit(a);
    if (circular)
        return std::nullopt;
    return ordered;
}

ClosingAccounts CheckClosingAccounts(data::Connection& year)
{
    auto store = year.store();
    QHash<QString, QString> closesInto;
    QStringList closing;
    store->executeRows(
        QStringLiteral("SELECT CDGOCTA, CIERCTA FROM TBLKONCB ORDER BY CDGOCTA"), {},
        [&](const QSqlQuery& q) {
            const QString code = q.value(0).toString().trimmed();
            const QString next = q.value(1).toString().trimmed();
            // A closing account is one that some account names in CIERCTA, and it is listed once
            // however many name it. Each account on a circle is named by another, so looking at
            // these alone is enough to find it. One missing from the chart has no next account and
            // ends its chain.
            closesInto.insert(code, next);
            if (!next.isEmpty() && !closing.contains(next))
                closing << next;
        },
        QStringLiteral("TBLKONCB"));
    ClosingAccounts result;
    if (closing.isEmpty()) {
        result.refusal = kNoClosingAccounts;
        return result;
    }
    const auto ordered = OrderClosingAccounts(closing, [&](const QString& a) { return closesInto.value(a); });
    if (!ordered) {
        result.refusal = kCircular;
        return result;
    }
    result.ordered = *ordered;
    return result;
}

void ResetClosingColumns(data::Connection& year)
{
    auto store = year.store();
    for (const QString& name : HistoryTableNames()) {
        // Opens no unit of work of its own. Both callers here run it inside theirs, so the reset
        // is undone along with the rest if a later step fails.
        const QString table = data::Store::storedName(name).toUpper();
        store->executeUpdate(resetStatement(table), {}, table);
    }
}

Outcome RunYearClosing(const ClosingRun& run)
{
    Outcome outcome;
    auto store = run.year->store();
    // Lives until the function returns, so the check, the closing and the writing of the flag all
    // happen under it.
    ExclusiveYear use(*store, run.session, run.userName);
    if (!use.held()) {
        outcome.refused = true;
        outcome.message = use.refusal();
        return outcome;
    }
    // With the year to this run alone, a flag left by an earlier step ended
    // between its two writes is put right first; this also refuses a year
    // the installation does not know before anything is written.
    try {
        const QString note = YearAgreement::AlignYearClosed(*run.global, *store, run.companyCode, run.fiscalYear);
        if (!note.isEmpty())
            outcome.repairs << note;
    } catch (const data::DataError& e) {
        outcome.message = kYearFlagFailed + e.message();
        return outcome;
    }
    ClosingAccounts accounts;
    try {
        accounts = CheckClosingAccounts(*run.year);
        if (accounts.refusal.isEmpty() && YearAgreement::ClosingVoucherExists(*store))
            accounts.refusal = kAlreadyClosed;
    } catch (const data::DataError& e) {
        outcome.message = kBalancesFailed + e.message();
        return outcome;
    }
    // A refusal means that the rules do not allow the closing and the reset has not begun; a
    // failure leaves refused unset and carries only a message.
    if (!accounts.refusal.isEmpty()) {
        outcome.refused = true;
        outcome.message = accounts.refusal;
        return outcome;
    }
    // Any text here marks the unit as failed, so each handler below must put some in it.
    QString failure;
    try {
        data::UnitOfWork::run(*store, [&] {
            try {
                ResetClosingColumns(*run.year);
            } catch (const data::DataError& e) {
                throw ClosingWork::StageError{kBalancesFailed, e.message()};
            }
            // Created inside the unit, after the reset, so that it starts with no lines or rows
            // from anywhere else.
            ClosingWork work(*store, run.userName, run.fiscalYear);
            try {
                work.load(accounts.ordered);
                work.close(accounts.ordered, run.progress);
            } catch (const data::LockError&) {
                // Lock errors leave with their own type, while other errors from loading and
                // closing are turned into a StageError.
                throw;
            } catch (const data::DataError& e) {
                throw ClosingWork::StageError{kBalancesFailed, e.message()};
            } catch (const std::exception& e) {
                throw ClosingWork::StageError{kBalancesFailed, QString::fromLocal8Bit(e.what())};
            }
            work.write();
        });
    } catch (const ClosingWork::StageError& e) {
        failure = e.message + e.detail;
    } catch (const data::DataError& e) {
        failure = kBalancesFailed + e.message();
    } catch (const std::exception& e) {
        failure = kBalancesFailed + QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        outcome.message = failure;
        return outcome;
    }
    // The year is closed: its voucher is committed. The flag follows.
    outcome.done = true;
    try {
        // A failure here does not undo the closing, which is already committed: done stays true
        // and flagPending tells the caller that the flag lags behind. AlignYearClosed puts it
        // right at the start of a later run.
        YearAgreement::SetYearClosed(*run.global, run.companyCode, run.fiscalYear, true);
    } catch (const data::DataError& e) {
        outcome.flagPending = true;
        outcome.message = kYearFlagFailed + e.message();
        return outcome;
    }
    outcome.message = kFinished;
    return outcome;
}

Outcome RevertYearClosing(data::Connection& year, data::Connection& global, const QString& companyCode, int fiscalYear,
                          const QString& userName, SessionYearUse* session)
{
    Outcome outcome;
    auto store = year.store();
    {
        // The flag is put right first when nobody else is in the year; the
        // reversal itself does not need the year to itself.
        ExclusiveYear use(*store, session, userName);
        // If the year is in use, the alignment is skipped without a refusal and the reversal goes
        // on.
        if (use.held()) {
            try {
                const QString note = YearAgreement::AlignYearClosed(global, *store, companyCode, fiscalYear);
                if (!note.isEmpty())
                    outcome.repairs << note;
            } catch (const data::DataError& e) {
                outcome.message = kYearFlagFailed + e.message();
                return outcome;
            }
        }
    }
    // Kept in the order of the three placeholders of each WHERE; statements that also set values
    // put theirs in front of it.
    const QVariantList voucher{QString(kSource), QString(kPrefix), QString(kNumber)};
    try {
        data::UnitOfWork::run(*store, [&] {
            // Stamped before they go: a deleted row keeps who deleted it.
            store->executeUpdate(QStringLiteral("UPDATE TBLKONTR SET USERMVK = ?, FCORMVK = ? "
                                                "WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ?"),
                                 QVariantList{userName, QDate::currentDate()} + voucher, QStringLiteral("TBLKONTR"));
            store->executeUpdate(
                QStringLiteral("DELETE FROM TBLKONTR WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ?"), voucher,
                QStringLiteral("TBLKONTR"));
            // SALDO was left alone by the closing, so this brings each history row back to its
            // balance before it. Rows the closing added are not deleted: their CLOSE returns to
            // their zero SALDO, and a later closing finds them by RECNO and updates them.
            ResetClosingColumns(year);
            // The header is stamped with the user before its delete, like the lines, and its
            // totals go to zero as its lines are gone.
            store->executeUpdate(QStringLiteral("UPDATE TBLKONDC SET SUDBDCT = 0, SUCRDCT = 0, USERDCT = ? "
                                                "WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
                                 QVariantList{userName} + voucher, QStringLiteral("TBLKONDC"));
            store->executeUpdate(
                QStringLiteral("DELETE FROM TBLKONDC WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"), voucher,
                QStringLiteral("TBLKONDC"));
        });
    } catch (const data::DataError& e) {
        outcome.message = kBalancesFailed + e.message();
        return outcome;
    }
    // The closing is gone from the year; the flag follows.
    outcome.done = true;
    try {
        YearAgreement::SetYearClosed(global, companyCode, fiscalYear, false);
    } catch (const data::DataError& e) {
        // The reversal is already committed, so done stays true and only the flag is reported as
        // pending.
        outcome.flagPending = true;
        outcome.message = kYearFlagFailed + e.message();
    }
    return outcome;
}

} // namespace zav::YearClosing
