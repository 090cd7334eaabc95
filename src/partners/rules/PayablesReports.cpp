/*
 * Builds the data of the payables reports: supplier extracts, statements, ageing, purchases and
 * purchase statistics. The reports share one pattern: openPayableSuppliers gives the suppliers in
 * code order, each supplier's rows are gathered, and a supplier with nothing to show is left out
 * before its sums reach the report's totals. Extracts, statements, ageing and purchases run a
 * detail query again for each supplier, while the statistics read all their lines at once and
 * group them in memory. Balance columns depend on the month, so their names are joined into the
 * SQL and the values are bound.
 */
#include "partners/rules/PayablesReports.h"

#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <memory>

namespace zav {

namespace {

QString prvText(const data::Dataset& rows, const char* field)
{
    return rows.fieldByName(QLatin1String(field))->asString();
}

double prvAmount(const data::Dataset& rows, const QString& field)
{
    return rows.fieldByName(field)->asFloat();
}

// A null date becomes an invalid QDate, which callers test with isValid before they compare or age
// it.
QDate prvDate(const data::Dataset& rows, const char* field)
{
    const data::Field* f = rows.fieldByName(QLatin1String(field));
    return f->isNull() ? QDate() : f->asDate();
}

// The suppliers the filter picks, in code order, opened.
std::unique_ptr<data::Table> openPayableSuppliers(data::Connection& connection, const PartnerFilter& filter)
{
    auto suppliers = std::make_unique<data::Table>(&connection);
    suppliers->setTableName(QStringLiteral("TBLPRVCB"));
    suppliers->setIndexName(QStringLiteral("CDGOPRV"));
    suppliers->setReadOnly(true);
    // An empty filter is not set at all, so the table then gives every supplier. The filter has to
    // be in place before open, and the index keeps the rows in code order, which becomes the order
    // of the reports.
    if (!filter.isEmpty()) {
        suppliers->setFilter(filter.expression, filter.params);
        suppliers->setFiltered(true);
    }
    suppliers->open();
    return suppliers;
}

SupplierHeading supplierHeadingOf(const data::Dataset& s)
{
    SupplierHeading h;
    h.code = prvText(s, "CDGOPRV");
    h.name = prvText(s, "NOMBPRV");
    h.address[0] = prvText(s, "DIR1MPR");
    h.address[1] = prvText(s, "DIR2MPR");
    h.address[2] = prvText(s, "DIR3MPR");
    h.idType = prvText(s, "TIIDMPR");
    h.idNumber = prvText(s, "NUIDMPR");
    h.phones = prvText(s, "PHPBMPR") + QLatin1Char(' ') + prvText(s, "PHEXMPR");
    h.origin = prvText(s, "TIPPMPR");
    h.kind = prvText(s, "TIPOMPR");
    h.lastPayment = prvDate(s, "UPGOMPR");
    return h;
}

// The condition of an account range on field, its values bound; empty when
// the range is not set.
QString payableAccountCondition(const AccountRange& accounts, const QString& field, QVariantMap& params)
{
    if (!accounts.isSet())
        return {};
    // The values go into the caller's params while the text is returned, so both must end up in
    // the same query. The text starts with AND and therefore needs a condition before it. With
    // only a first account the range is open upwards; with both, the ends are included.
    params.insert(QStringLiteral("ctaIni"), accounts.first.trimmed());
    if (accounts.last.trimmed().isEmpty())
        return QStringLiteral(" AND ") + field + QStringLiteral(" >= :ctaIni");
    params.insert(QStringLiteral("ctaFin"), accounts.last.trimmed());
    return QStringLiteral(" AND ") + field + QStringLiteral(" >= :ctaIni AND ") + field + QStringLiteral(" <= :ctaFin");
}

} // namespace

// The match is exact, so a blank or any other code gives "SIN DEFINIR".
QString SupplierOriginCaption(const QString& origin)
{
    if (origin == QLatin1String("N"))
        return QStringLiteral("NACIONAL");
    if (origin == QLatin1String("E"))
        return QStringLiteral("EXTRANJERO");
    return QStringLiteral("SIN DEFINIR");
}

// The limit is half a hundredth, on either side of zero: 0.004 and -0.004 count as zero, 0.01 does
// not. It absorbs the residue that sums of doubles leave.
bool IsZeroAmount(double value)
{
    return std::abs(value) < 0.005;
}

// Only the months of the two dates matter. For 1 March to 31 May the opening is March's opening
// column and the closing is May's balance column.
ExtractColumns ExtractColumnsFor(const QDate& from, const QDate& to)
{
    return {OpeningColumnForMonth(from.month()), BalanceColumnForMonth(to.month())};
}

// Reads the history balances of all suppliers once into a hash, then runs the movement query for
// each supplier the filter picks. Opening and closing come from the history columns; debits and
// credits are summed from the lines. The closing balance is therefore not calculated from the
// opening and the movements.
QList<SupplierExtract> SupplierExtracts(data::Connection& connection, const PartnerFilter& suppliers, const QDate& from,
                                        const QDate& to, const AccountRange& accounts)
{
    // Balances of every supplier over the accounts of the range, at once.
    const ExtractColumns columns = ExtractColumnsFor(from, to);
    QVariantMap balanceParams;
    const QString balanceRange = payableAccountCondition(accounts, QStringLiteral("CDGOCTA"), balanceParams);
    data::Query balances(&connection);
    // WHERE 1 = 1 is there so that the account condition, which begins with AND, can follow it;
    // without a range the statement is still valid.
    balances.setSql(QStringLiteral("SELECT CDGOPRV, SUM(") + columns.opening + QStringLiteral(") SALDOANT, SUM(") +
                    columns.closing + QStringLiteral(") SALDOACT FROM TBLPRVHI WHERE 1 = 1") + balanceRange +
                    QStringLiteral(" GROUP BY CDGOPRV"));
    balances.setParams(balanceParams);
    balances.open();
    QHash<QString, std::pair<double, double>> balanceOf;
    for (balances.first(); !balances.eof(); balances.next())
        balanceOf.insert(prvText(balances, "CDGOPRV"), {prvAmount(balances, QStringLiteral("SALDOANT")),
                                                        prvAmount(balances, QStringLiteral("SALDOACT"))});

    QVariantMap lineParams{{QStringLiteral("desde"), from}, {QStringLiteral("hasta"), to}};
    const QString lineRange = payableAccountCondition(accounts, QStringLiteral("CDGOCTA"), lineParams);
    data::Query lines(&connection);
    // CDGOINT holds the supplier's code in these lines, whereas the purchase queries below read it
    // as the item. RECNO gives lines of the same day a fixed order.
    lines.setSql(QStringLiteral("SELECT FECHMVK, FNTEMVK, CBTEMVK, DESCMVK, CDGOCTA, NITBMVK, VRDBMVK, VRCRMVK "
                                "FROM TBLKONTR WHERE CDGOINT = :proveedor AND FECHMVK >= :desde AND "
                                "FECHMVK <= :hasta") +
                 lineRange + QStringLiteral(" ORDER BY FECHMVK, RECNO"));

    QList<SupplierExtract> extracts;
    std::unique_ptr<data::Table> list = openPayableSuppliers(connection, suppliers);
    for (list->first(); !list->eof(); list->next()) {
        SupplierExtract extract;
        extract.supplier = supplierHeadingOf(*list);
        // Each supplier starts from a copy of the shared values and adds its own code, so the
        // dates and the account range stay bound on every run.
        QVariantMap params = lineParams;
        params.insert(QStringLiteral("proveedor"), extract.supplier.code);
        lines.setParams(params);
        lines.open();
        for (lines.first(); !lines.eof(); lines.next()) {
            ExtractLine line;
            line.date = prvDate(lines, "FECHMVK");
            line.source = prvText(lines, "FNTEMVK");
            line.voucher = prvText(lines, "CBTEMVK");
            line.description = prvText(lines, "DESCMVK");
            line.account = prvText(lines, "CDGOCTA");
            line.thirdParty = prvText(lines, "NITBMVK");
            line.debit = prvAmount(lines, QStringLiteral("VRDBMVK"));
            line.credit = prvAmount(lines, QStringLiteral("VRCRMVK"));
            extract.debits += line.debit;
            extract.credits += line.credit;
            extract.lines << line;
        }
        // The same query object is opened again for the next supplier, so it is closed before the
        // empty check can skip to the next turn.
        lines.close();
        // A supplier without movements in the dates is left out even if it has a balance.
        if (extract.lines.isEmpty())
            continue;
        const auto found = balanceOf.constFind(extract.supplier.code);
        // A supplier with movements but no history row in the account range is still listed and
        // keeps the default opening and closing.
        if (found != balanceOf.constEnd()) {
            extract.opening = found->first;
            extract.closing = found->second;
        }
        extracts << extract;
    }
    return extracts;
}

// The report's previous and current are the history's opening and closing of that month.
StatementColumns StatementColumnsFor(int month)
{
    const HistoryMonthColumns columns = HistoryColumnsForMonth(month);
    return {columns.opening, columns.debit, columns.credit, columns.closing};
}

// Fills two lists per supplier: documents, with each one that has a balance at the cut-off month,
// and listed, with those that also existed on the analysis date. Each list has its own total. The
// month columns are chosen by cutOffMonth and not by the analysis date, so the caller has to pass
// a pair that belongs together.
QList<SupplierStatement> SupplierStatements(data::Connection& connection, const PartnerFilter& suppliers,
                                            const QDate& analysisDate, int cutOffMonth)
{
    const StatementColumns columns = StatementColumnsFor(cutOffMonth);
    data::Query documents(&connection);
    // All columns are fetched because the four amounts are picked by name afterwards, according to
    // the month.
    documents.setSql(QStringLiteral("SELECT * FROM TBLPRVFC WHERE CDGOPRV = :proveedor ORDER BY RECNO"));

    QList<SupplierStatement> statements;
    std::unique_ptr<data::Table> list = openPayableSuppliers(connection, suppliers);
    for (list->first(); !list->eof(); list->next()) {
        SupplierStatement statement;
        statement.supplier = supplierHeadingOf(*list);
        documents.setParams({{QStringLiteral("proveedor"), statement.supplier.code}});
        documents.open();
        for (documents.first(); !documents.eof(); documents.next()) {
            StatementDocument d;
            d.current = prvAmount(documents, columns.current);
            // Tested before the other fields are read: a document without a balance goes into
            // neither list, even if it had movements in the month.
            if (d.current == 0)
                continue;
            d.previous = prvAmount(documents, columns.previous);
            d.debit = prvAmount(documents, columns.debit);
            d.credit = prvAmount(documents, columns.credit);
            d.originSource = prvText(documents, "ORFTMFP");
            d.originNumber = prvText(documents, "ORDCMFP");
            d.originDate = prvDate(documents, "ORFCMFP");
            d.type = prvText(documents, "TIDOMFP");
            d.number = prvText(documents, "NUDOMFP");
            d.due = prvDate(documents, "VCTOMFP");
            d.reference = prvText(documents, "REFEMFP");
            d.entered = prvDate(documents, "FCHCMFP");
            // With an analysis date of 31 May, a document entered on 3 June with a balance of -100
            // adds to documents and total but not to listed and listedTotal. A document without an
            // entry date counts in both.
            statement.documents << d;
            statement.total += d.current;
            // A document entered after the analysis date did not exist then.
            if (!d.entered.isValid() || d.entered <= analysisDate) {
                statement.listed << d;
                statement.listedTotal += d.current;
            }
        }
        documents.close();
        // The test is on documents, so a supplier can be returned with an empty listed.
        if (!statement.documents.isEmpty())
            statements << statement;
    }
    return statements;
}

// The upper end of each range is included: 0 days or fewer give column 0, 30 gives 1, 31 gives 2,
// 90 gives 3 and 91 gives 4.
int PayablesAgeingColumnFor(int daysOverdue)
{
    if (daysOverdue <= 0)
        return 0;
    if (daysOverdue <= 30)
        return 1;
    if (daysOverdue <= 60)
        return 2;
    if (daysOverdue <= 90)
        return 3;
    return 4;
}

// Ages each supplier's open documents on the balance column of the analysis date's month. Slot 0
// of sums, totals and percentages is the whole balance and slot n + 1 belongs to ageing column n,
// so these arrays need one slot more than there are columns.
PayablesAgeing AgePayables(data::Connection& connection, const PartnerFilter& suppliers, const QDate& analysisDate,
                           const AccountRange& accounts)
{
    PayablesAgeing ageing;
    ageing.balanceColumn = BalanceColumnForMonth(analysisDate.month());
    QVariantMap params;
    const QString range = payableAccountCondition(accounts, QStringLiteral("CODKMFP"), params);
    data::Query documents(&connection);
    // The alias VALOMFP gives the balance a fixed name, so the reading loop does not depend on the
    // month.
    documents.setSql(QStringLiteral("SELECT TIDOMFP, NUDOMFP, VCTOMFP, REFEMFP, CODKMFP, ") + ageing.balanceColumn +
                     QStringLiteral(" VALOMFP FROM TBLPRVFC WHERE CDGOPRV = :proveedor AND ") + ageing.balanceColumn +
                     QStringLiteral(" <> 0") + range + QStringLiteral(" ORDER BY RECNO"));

    std::unique_ptr<data::Table> list = openPayableSuppliers(connection, suppliers);
    for (list->first(); !list->eof(); list->next()) {
        SupplierAgeing supplier;
        supplier.supplier = supplierHeadingOf(*list);
        QVariantMap p = params;
        p.insert(QStringLiteral("proveedor"), supplier.supplier.code);
        documents.setParams(p);
        documents.open();
        for (documents.first(); !documents.eof(); documents.next()) {
            AgedDocument d;
            d.type = prvText(documents, "TIDOMFP");
            d.number = prvText(documents, "NUDOMFP");
            d.due = prvDate(documents, "VCTOMFP");
            d.reference = prvText(documents, "REFEMFP");
            d.account = prvText(documents, "CODKMFP");
            d.balance = prvAmount(documents, QStringLiteral("VALOMFP"));
            // A document without a due date is due at once.
            d.days = d.due.isValid() ? CommercialDaysOverdue(d.due, analysisDate) : 0;
            d.column = PayablesAgeingColumnFor(d.days);
            // Each document is added twice, to the whole and to its column. At 45 days overdue the
            // column is 2, so its balance goes to slots 0 and 3.
            supplier.sums[0] += d.balance;
            supplier.sums[d.column + 1] += d.balance;
            supplier.documents << d;
        }
        documents.close();
        if (supplier.documents.isEmpty())
            continue;
        // The loop starts at 0 and includes the last index, so the whole balance is carried over
        // along with the columns.
        for (int i = 0; i <= kPayablesAgeingColumns; ++i)
            ageing.totals[i] += supplier.sums[i];
        ageing.suppliers << supplier;
    }
    // Percentages are worked out only for a total below zero, the sign of a net amount owed to
    // suppliers. A total of -1000 with -250 in a column gives 25. For a zero or positive total
    // they keep their defaults, which also avoids dividing by zero.
    if (ageing.totals[0] < 0 && !IsZeroAmount(ageing.totals[0])) {
        ageing.percentages[0] = 100;
        for (int i = 1; i <= kPayablesAgeingColumns; ++i)
            ageing.percentages[i] = ageing.totals[i] / ageing.totals[0] * 100;
    }
    return ageing;
}

// Lists the purchase lines of each supplier between two dates, optionally within ranges of
// suppliers, accounts and items. Quantities are taken as received; returned units are not
// subtracted here, unlike in PurchaseFigures.
PurchasesBySupplier PurchasesOfSuppliers(data::Connection& connection, const PurchasesSelection& selection)
{
    PartnerFilter filter;
    // Unless both codes are given the filter stays empty, which means every supplier. The braces
    // fill PartnerChoice by position, so they depend on the order of its fields.
    if (!selection.firstSupplier.trimmed().isEmpty() && !selection.lastSupplier.trimmed().isEmpty())
        filter = BuildPartnerFilter(
            {QStringLiteral("CDGOPRV"), selection.firstSupplier, selection.lastSupplier, {}, {}, {}, {}});

    QVariantMap params{{QStringLiteral("desde"), selection.from}, {QStringLiteral("hasta"), selection.to}};
    QString conditions = payableAccountCondition(selection.accounts, QStringLiteral("CDGOCTA"), params);
    // The last item is looked at only when a first one is given; a first item alone leaves the
    // range open upwards.
    if (!selection.firstItem.trimmed().isEmpty()) {
        conditions += QStringLiteral(" AND CDGOINT >= :artIni");
        params.insert(QStringLiteral("artIni"), selection.firstItem.trimmed());
        if (!selection.lastItem.trimmed().isEmpty()) {
            conditions += QStringLiteral(" AND CDGOINT <= :artFin");
            params.insert(QStringLiteral("artFin"), selection.lastItem.trimmed());
        }
    }
    data::Query lines(&connection);
    // The supplier is matched on CDCPMVI because CDGOINT holds the item in these lines.
    lines.setSql(QStringLiteral("SELECT FECHMVK, CBTEMVK, VRDBMVK, DESCMVK, CANEMVI, NPEDMVI, CDGOINT FROM TBLKONTR "
                                "WHERE ORITMVK = :origen AND VRDBMVK <> 0 AND CDCPMVI = :proveedor AND "
                                "FECHMVK >= :desde AND FECHMVK <= :hasta") +
                 conditions + QStringLiteral(" ORDER BY FECHMVK, RECNO"));
    // This has to be added before the loop, since every supplier's parameters are copied from
    // params.
    params.insert(QStringLiteral("origen"), QStringLiteral("11"));

    PurchasesBySupplier purchases;
    std::unique_ptr<data::Table> list = openPayableSuppliers(connection, filter);
    for (list->first(); !list->eof(); list->next()) {
        SupplierPurchases supplier;
        supplier.code = prvText(*list, "CDGOPRV");
        supplier.name = prvText(*list, "NOMBPRV");
        supplier.idNumber = prvText(*list, "NUIDMPR");
        QVariantMap p = params;
        p.insert(QStringLiteral("proveedor"), supplier.code);
        lines.setParams(p);
        lines.open();
        for (lines.first(); !lines.eof(); lines.next()) {
            PurchaseLine line;
            line.date = prvDate(lines, "FECHMVK");
            line.voucher = prvText(lines, "CBTEMVK");
            line.value = prvAmount(lines, QStringLiteral("VRDBMVK"));
            line.description = prvText(lines, "DESCMVK");
            line.quantity = prvAmount(lines, QStringLiteral("CANEMVI"));
            line.order = prvText(lines, "NPEDMVI");
            line.item = prvText(lines, "CDGOINT");
            supplier.value += line.value;
            supplier.quantity += line.quantity;
            supplier.lines << line;
        }
        lines.close();
        if (supplier.lines.isEmpty())
            continue;
        purchases.value += supplier.value;
        purchases.quantity += supplier.quantity;
        purchases.suppliers << supplier;
    }
    return purchases;
}

// Takes the returned units off at the line's own unit price. A line of 100 for 10 units with 2
// returned adds 8 to the quantity and 100 - 100 / 10 * 2 = 80 to the value. With nothing received
// there is no unit price, so the full value is kept and the division by zero avoided. A fully
// returned line still counts as a transaction.
void PurchaseFigures::add(double lineValue, double received, double returned)
{
    quantity += received - returned;
    value += received == 0 ? lineValue : lineValue - lineValue / received * returned;
    ++transactions;
}

namespace {

void addPurchaseFigures(PurchaseFigures& to, const PurchaseFigures& from)
{
    to.value += from.value;
    to.transactions += from.transactions;
    to.quantity += from.quantity;
}

} // namespace

// Groups the receipt lines by supplier and item in memory, then walks the supplier table to put
// them in order and add names. A supplier code found on an order but not in that table therefore
// does not appear. The maps are sorted by key, so items come out in code order.
PurchaseStatistics PurchasesBySupplierAndItem(data::Connection& connection, const QDate& periodStart,
                                              const QDate& periodEnd, const QDate& today)
{
    // The goods-receipt lines of the period and of today, each with the
    // supplier of the purchase order it received.
    data::Query lines(&connection);
    lines.setSql(QStringLiteral(
        "SELECT K.CDGOINT, O.CDGOPRV, K.FECHMVK, K.VRDBMVK, K.CANEMVI, K.CANDMVI FROM TBLKONTR K, TBLOCPCB O "
        "WHERE K.ORITMVK = :origen AND K.NPEDMVI = O.NUMEOCP AND K.CANEMVI > 0 AND "
        "((K.FECHMVK >= :desde AND K.FECHMVK <= :hasta) OR K.FECHMVK = :hoy)"));
    lines.setParams({{QStringLiteral("origen"), QStringLiteral("11")},
                     {QStringLiteral("desde"), periodStart},
                     {QStringLiteral("hasta"), periodEnd},
                     {QStringLiteral("hoy"), today}});
    lines.open();
    // supplier -> item -> figures
    QMap<QString, QMap<QString, ItemStatistics>> bySupplier;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString supplier = prvText(lines, "CDGOPRV");
        const QString item = prvText(lines, "CDGOINT");
        const QDate on = prvDate(lines, "FECHMVK");
        // The first line of a supplier and item creates the entry; later ones add to it.
        ItemStatistics& figures = bySupplier[supplier][item];
        figures.item = item;
        const double value = prvAmount(lines, QStringLiteral("VRDBMVK"));
        const double received = prvAmount(lines, QStringLiteral("CANEMVI"));
        const double returned = prvAmount(lines, QStringLiteral("CANDMVI"));
        // The two tests are independent: when today lies within the period, a line of today counts
        // in both figures.
        if (on >= periodStart && on <= periodEnd)
            figures.period.add(value, received, returned);
        if (on == today)
            figures.today.add(value, received, returned);
    }
    lines.close();

    data::Query items(&connection);
    items.setSql(QStringLiteral("SELECT DESCMIN FROM TBLINVCB WHERE CDGOINV = :articulo"));
    PurchaseStatistics statistics;
    std::unique_ptr<data::Table> list = openPayableSuppliers(connection, {});
    for (list->first(); !list->eof(); list->next()) {
        SupplierStatistics supplier;
        supplier.code = prvText(*list, "CDGOPRV");
        supplier.name = prvText(*list, "NOMBPRV");
        const auto found = bySupplier.constFind(supplier.code);
        if (found == bySupplier.constEnd())
            continue;
        // Each item is taken as a copy because the grouped map is read through a const iterator
        // and the description is filled in below.
        for (ItemStatistics item : *found) {
            // Only what the period bought is listed; today's figures sit
            // beside it.
            if (item.period.transactions == 0)
                continue;
            items.setParams({{QStringLiteral("articulo"), item.item}});
            items.open();
            // An item that is not in TBLINVCB is still listed, with an empty description.
            item.description = items.eof() ? QString() : prvText(items, "DESCMIN");
            items.close();
            // Added after the skip above, so today's sums cover only items that the period bought
            // too, and they match the items listed.
            addPurchaseFigures(supplier.today, item.today);
            addPurchaseFigures(supplier.period, item.period);
            supplier.items << item;
        }
        // This drops suppliers whose lines are all of today and outside the period.
        if (supplier.items.isEmpty())
            continue;
        addPurchaseFigures(statistics.today, supplier.today);
        addPurchaseFigures(statistics.period, supplier.period);
        statistics.suppliers << supplier;
    }
    return statistics;
}

} // namespace zav
