/*
 * Runs the treasury report queries and turns their rows into plain structures that no longer
 * depend on the open query. Null columns become empty text, a null date or zero through three
 * small readers. The instrument reports share one path: a condition with its bound dates selects
 * the rows, instrumentOf copies them, and a second pass adds names looked up in a hash loaded once
 * per report. Filters that need those names, or the state, are applied to the finished list. The
 * cash flow is summed in SQL by parent account and then split by sign into income and expense.
 */
#include "partners/rules/TreasuryReports.h"

#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"

#include <QHash>
#include <cmath>

namespace zav {

namespace {

QString tryText(const data::Dataset& rows, const char* field)
{
    const data::Field* f = rows.fieldByName(QLatin1String(field));
    return f->isNull() ? QString() : f->asString();
}

double tryAmount(const data::Dataset& rows, const char* field)
{
    const data::Field* f = rows.fieldByName(QLatin1String(field));
    return f->isNull() ? 0.0 : f->asFloat();
}

// A null column gives an invalid QDate, so users of the rows test isValid() before formatting it.
QDate tryDate(const data::Dataset& rows, const char* field)
{
    const data::Field* f = rows.fieldByName(QLatin1String(field));
    return f->isNull() ? QDate() : f->asDate();
}

// Name and post-dated flag of every payment means.
struct MeansInfo
{
    QString name;
    bool postDated = false;
};

// The whole table is read into a hash, which spares a query per instrument. A code that came twice
// would keep its last row.
QHash<QString, MeansInfo> paymentMeans(data::Connection& connection)
{
    QHash<QString, MeansInfo> means;
    data::Query rows(&connection);
    rows.setSql(QStringLiteral("SELECT CDGOPAG, DESCPAG, POSFPAG FROM TBLFPAGO"));
    rows.open();
    for (rows.first(); !rows.eof(); rows.next()) {
        const data::Field* flag = rows.fieldByName(QStringLiteral("POSFPAG"));
        // A null flag counts as not post-dated.
        means.insert(tryText(rows, "CDGOPAG"), {tryText(rows, "DESCPAG"), !flag->isNull() && flag->asBoolean()});
    }
    return means;
}

QHash<QString, QString> bankNames(data::Connection& connection)
{
    QHash<QString, QString> names;
    data::Query rows(&connection);
    rows.setSql(QStringLiteral("SELECT CDGOBAN, NOMBBAN FROM TBLPARBN"));
    rows.open();
    for (rows.first(); !rows.eof(); rows.next())
        names.insert(tryText(rows, "CDGOBAN"), tryText(rows, "NOMBBAN"));
    return names;
}

InstrumentRow instrumentOf(const data::Dataset& rows)
{
    InstrumentRow r;
    r.source = tryText(rows, "FNTEMVK");
    r.prefix = tryText(rows, "PREFMVK");
    r.voucher = tryText(rows, "CBTEMVK");
    r.voucherDate = tryDate(rows, "FECHDCT");
    r.number = tryText(rows, "NUMCHECK");
    r.date = tryDate(rows, "FECCHECK");
    r.drawer = tryText(rows, "BENCHECK");
    r.means = tryText(rows, "BANCOECK");
    r.state = tryText(rows, "ESTDDCT");
    r.value = tryAmount(rows, "VALCHECK");
    return r;
}

// The instruments a condition picks, in payment means (or bank) order.
QList<InstrumentRow> instruments(data::Connection& connection, const QString& condition, const QVariantMap& params)
{
    // The condition is placed in the SQL as it stands, so callers pass fixed text with named
    // parameters and put the values in params. The record number closes the order, which keeps
    // instruments of the same BANCOECK in a stable sequence.
    data::Query rows(&connection);
    rows.setSql(QStringLiteral("SELECT * FROM TBLKONCG WHERE ") + condition + QStringLiteral(" ORDER BY BANCOECK, ") +
                data::Dialect::recnoColumn());
    rows.setParams(params);
    rows.open();
    QList<InstrumentRow> list;
    for (rows.first(); !rows.eof(); rows.next())
        list << instrumentOf(rows);
    return list;
}

// Must run before anything looks at postDated, which instrumentOf leaves false.
void describeReceived(QList<InstrumentRow>& list, data::Connection& connection)
{
    const QHash<QString, MeansInfo> means = paymentMeans(connection);
    for (InstrumentRow& r : list) {
        SplitDrawer(r.drawer, r.bank, r.place, r.account);
        // A code missing from the payment means yields a default MeansInfo: an empty name and not
        // post-dated.
        const MeansInfo info = means.value(r.means);
        r.meansName = info.name;
        r.postDated = info.postDated;
    }
}

} // namespace

QList<CashReceiptRow> CashReceiptsOf(data::Connection& connection, const QDate& from, const QDate& to,
                                     const QString& source)
{
    data::Query rows(&connection);
    // Ordering by user and then date lets a report break its subtotals in one pass over the list.
    rows.setSql(QStringLiteral("SELECT * FROM TBLKONDC WHERE FECHDCT >= :desde AND FECHDCT <= :hasta AND "
                               "FNTEDCT = :fuente ORDER BY USERDCT, FECHDCT, ") +
                data::Dialect::recnoColumn());
    rows.setParams(
        {{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}, {QStringLiteral("fuente"), source}});
    rows.open();
    QList<CashReceiptRow> list;
    for (rows.first(); !rows.eof(); rows.next()) {
        CashReceiptRow r;
        r.user = tryText(rows, "USERDCT");
        r.date = tryDate(rows, "FECHDCT");
        r.source = tryText(rows, "FNTEDCT");
        r.prefix = tryText(rows, "PREFDCT");
        r.number = tryText(rows, "CBTEDCT");
        r.beneficiary = tryText(rows, "BENEDCT");
        r.otherCredits = tryAmount(rows, "OTCRDCT");
        r.otherDebits = tryAmount(rows, "OTDBDCT");
        // SUCRDCT holds all the credits, the other ones included. With credits of 500 and other
        // credits of 80 the portfolio is 420, and net() adds the 80 back after taking off the
        // other debits.
        r.portfolio = tryAmount(rows, "SUCRDCT") - r.otherCredits;
        list << r;
    }
    return list;
}

double CashFlow::flow() const
{
    // The sign is lost here; whoever needs to know whether the month gained or lost compares the
    // two totals.
    return std::abs(totalIncome - totalExpense);
}

CashFlow CashFlowOf(data::Connection& connection, int month)
{
    const data::Dialect& d = connection.store()->dialect();
    data::Query rows(&connection);
    // The join gives the parent account of the line's own account, and the grouping adds up its
    // children. Accounts beginning with "11" are left out because the two sides of a balanced
    // voucher cancel: with the cash and bank side included, income and expense would come out
    // equal. The substring and month expressions come from the dialect, since their SQL differs
    // between engines.
    rows.setSql(QStringLiteral("SELECT B.DEPDCTA, SUM(A.VRCRMVK - A.VRDBMVK) SALDO FROM TBLKONTR A, TBLKONCB B "
                               "WHERE ") +
                d.substring(QStringLiteral("A.CDGOCTA"), 1, 2) +
                QStringLiteral(" <> '11' AND A.CDGOCTA = B.CDGOCTA AND B.TIPOCTA = 'D' AND "
                               "A.ORITMVK IN ('01', '09', '19', '20') AND ") +
                d.month(QStringLiteral("A.FECHMVK")) + QStringLiteral(" = :mes GROUP BY B.DEPDCTA ORDER BY B.DEPDCTA"));
    rows.setParams({{QStringLiteral("mes"), month}});
    rows.open();

    data::Query names(&connection);
    // One query object serves every account: it is bound, opened and closed inside the loop, so
    // the next opening runs with the next account.
    names.setSql(QStringLiteral("SELECT NOMBCTA FROM TBLKONCB WHERE CDGOCTA = :cuenta"));
    CashFlow flow;
    for (rows.first(); !rows.eof(); rows.next()) {
        CashFlowLine line;
        line.account = tryText(rows, "DEPDCTA");
        line.amount = tryAmount(rows, "SALDO");
        // Amounts that round to zero cents are dropped, which also removes floating point residue:
        // 0.004 gives 0 and is skipped, 0.006 gives 1 and stays.
        if (std::round(line.amount * 100) == 0)
            continue;
        names.setParams({{QStringLiteral("cuenta"), line.account}});
        names.open();
        names.first();
        // A parent account without a row of its own still keeps its line, with an empty name.
        line.name = names.eof() ? QString() : tryText(names, "NOMBCTA");
        names.close();
        if (line.amount > 0) {
            flow.income << line;
            flow.totalIncome += line.amount;
        } else {
            // The line keeps its negative amount while the total grows as a positive one: -300
            // adds 300 to totalExpense.
            flow.expense << line;
            flow.totalExpense -= line.amount;
        }
    }
    return flow;
}

// The blocks start at 0, 11 and 22, so the characters at positions 10 and 21 are separators and
// are skipped. A text shorter than a block's start leaves that block empty.
void SplitDrawer(const QString& drawer, QString& bank, QString& place, QString& account)
{
    bank = drawer.mid(0, 10).trimmed();
    place = drawer.mid(11, 10).trimmed();
    account = drawer.mid(22, 10).trimmed();
}

QList<InstrumentRow> ReceivedInstruments(data::Connection& connection, const QDate& from, const QDate& to,
                                         const QString& source, bool postDatedOnly)
{
    QList<InstrumentRow> list = instruments(
        connection, QStringLiteral("TIPOCHECK = 'R' AND FECHDCT >= :desde AND FECHDCT <= :hasta AND FNTEMVK = :fuente"),
        {{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}, {QStringLiteral("fuente"), source}});
    describeReceived(list, connection);
    // Post-dating belongs to the payment means and not to the instrument's row, so it is filtered
    // after describeReceived and not in the SQL.
    if (postDatedOnly)
        list.removeIf([](const InstrumentRow& r) { return !r.postDated; });
    return list;
}

QList<InstrumentRow> DrawnCheques(data::Connection& connection, const QDate& from, const QDate& to, bool pendingOnly)
{
    QList<InstrumentRow> list =
        instruments(connection, QStringLiteral("TIPOCHECK = 'C' AND FECHDCT >= :desde AND FECHDCT <= :hasta"),
                    {{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}});
    // For drawn cheques BANCOECK, read into means, is a bank code and is looked up among the
    // banks. The drawer is a beneficiary here, so it is not split into blocks.
    const QHash<QString, QString> banks = bankNames(connection);
    for (InstrumentRow& r : list)
        r.bank = banks.value(r.means).left(10);
    if (pendingOnly)
        list.removeIf([](const InstrumentRow& r) { return r.state != QLatin1String("P"); });
    return list;
}

QList<InstrumentRow> InstrumentsToDeposit(data::Connection& connection, const QDate& from, const QDate& to)
{
    // The range applies to the instrument's own date (FECCHECK), where the other two instrument
    // lists use the voucher's date (FECHDCT). A cheque received in March and dated in April
    // therefore appears when April is asked for.
    QList<InstrumentRow> list =
        instruments(connection,
                    QStringLiteral("TIPOCHECK = 'R' AND FECCHECK >= :desde AND FECCHECK <= :hasta AND "
                                   "(ESTDDCT = 'P' OR ESTDDCT = 'D')"),
                    {{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}});
    describeReceived(list, connection);
    return list;
}

QString DrawnChequeStateText(const QString& state)
{
    if (state == QLatin1String("A"))
        return QStringLiteral("Anulado");
    if (state == QLatin1String("K"))
        return QStringLiteral("Cobrado");
    if (state == QLatin1String("P"))
        return QStringLiteral("Por Cobrar");
    return QStringLiteral("Indefinido");
}

// Everything but "D" reads as ready to deposit, which fits InstrumentsToDeposit: it picks just "P"
// and "D".
QString DepositStateText(const QString& state)
{
    return state == QLatin1String("D") ? QStringLiteral("DEVUELTO") : QStringLiteral("PARA DEPOSITAR");
}

QList<ReturnedChequeRow> ReturnedCheques(data::Connection& connection, const QDate& from, const QDate& to)
{
    data::Query rows(&connection);
    // Customer and cheque number lead the order, so the cheques of one customer stay together
    // whatever their return dates.
    rows.setSql(QStringLiteral("SELECT * FROM TBLCLIRC WHERE FCHDMCH >= :desde AND FCHDMCH <= :hasta "
                               "ORDER BY CDGOCLI, NCHDMCH, ") +
                data::Dialect::recnoColumn());
    rows.setParams({{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}});
    rows.open();
    QList<ReturnedChequeRow> list;
    for (rows.first(); !rows.eof(); rows.next()) {
        ReturnedChequeRow r;
        r.customer = tryText(rows, "CDGOCLI");
        r.source = tryText(rows, "FTORMCH");
        r.prefix = tryText(rows, "PRORMCH");
        r.voucher = tryText(rows, "CBORMCH");
        r.returned = tryDate(rows, "FCHDMCH");
        r.number = tryText(rows, "NCHDMCH");
        r.due = tryDate(rows, "FECHMCH");
        r.salesman = tryText(rows, "CDGORPV");
        // The two spaces are added even when a part is empty, so a cheque without these data gets
        // a detail of two spaces and not an empty one.
        const QString detail = tryText(rows, "CBGIMCH").trimmed() + QLatin1Char(' ') +
                               tryText(rows, "PZGIMCH").trimmed() + QLatin1Char(' ') +
                               tryText(rows, "CTGIMCH").trimmed();
        // Three parts of ten characters and two spaces make 32, so the cut only bites when a part
        // is longer than ten.
        r.detail = detail.left(32);
        r.value = tryAmount(rows, "VALOMCH");
        list << r;
    }
    return list;
}

} // namespace zav
