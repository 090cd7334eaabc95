/*
 * Loads and checks the opening balances of accounts and of the splits beneath them. Pure functions
 * decide which splits apply to an account and whether totals agree, while the others read or write
 * the history tables through the connection they are given. Writing follows one path: the first
 * month's opening column is set on a row in edit state, WriteOpening carries it through month 12
 * and stamps the user, and then the row is posted. The third-party split is rebuilt from the
 * openings of the customers or suppliers that share a tax id, and is refused when it would exceed
 * the account.
 */
#include "ledger/rules/OpeningBalances.h"

#include "frame/core/RecordLocking.h"
#include "frame/posting/BalanceHelpers.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <cmath>

namespace zav {

namespace {

// Absorbs the tiny remainders that adding doubles leaves, so that equal amounts still compare as
// equal.
constexpr double kTolerance = 0.00001;
// Third-party splits are often loaded from a rounded listing: a difference
// below one peso is let through.
constexpr double kThirdPartyTolerance = 1.0;

QString monthDigits(int month)
{
    // Pads to two digits, as the column names need: 7 gives "07" and 12 stays "12".
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace

OpeningColumns OpeningColumnsFor(int firstMonth)
{
    const QString mm = monthDigits(firstMonth);
    return {QStringLiteral("SAN") + mm, QStringLiteral("SANV") + mm, QStringLiteral("SANU") + mm};
}

QString InventoryAccountKindsSql()
{
    // The first half leaves out the triples that the second half returns, so UNION ALL need not
    // look for repeats between them. A NULL in one of a group's three columns makes its comparison
    // fail, so such a group stays in the result. The column order is the one
    // ClassifyInventoryAccount relies on.
    return QStringLiteral("SELECT DISTINCT CTAINVF, CTAINVC, CTAINRC FROM TBLPARIN "
                          "WHERE NOT EXISTS (SELECT 1 FROM TBLPARWH "
                          "WHERE TBLPARWH.CDGOCTA = TBLPARIN.CTAINVF "
                          "AND TBLPARWH.CTAINVC = TBLPARIN.CTAINVC "
                          "AND TBLPARWH.CTAINRC = TBLPARIN.CTAINRC) "
                          "UNION ALL "
                          "SELECT DISTINCT CDGOCTA, CTAINVC, CTAINRC FROM TBLPARWH");
}

InventoryAccountKinds LoadInventoryAccountKinds(data::Connection& connection)
{
    InventoryAccountKinds kinds;
    data::Query qryCtasInv(&connection);
    qryCtasInv.setSql(InventoryAccountKindsSql());
    qryCtasInv.open();
    for (qryCtasInv.first(); !qryCtasInv.eof(); qryCtasInv.next())
        kinds.append(
            {qryCtasInv.field(0)->asString(), qryCtasInv.field(1)->asString(), qryCtasInv.field(2)->asString()});
    qryCtasInv.close();
    return kinds;
}

InventoryAccountClass ClassifyInventoryAccount(const InventoryAccountKinds& kinds, const QString& account)
{
    InventoryAccountClass kind;
    // The pointers follow the column order of the loaded triples; changing one order without the
    // other would set the wrong flag.
    bool* flags[3] = {&kind.ownStock, &kind.givenOnConsignment, &kind.receivedOnConsignment};
    // Flags add up over the rows. For account A, a row (A, A, B) sets just ownStock because of the
    // break, and a later row (C, A, B) then sets givenOnConsignment as well.
    for (const auto& row : kinds) {
        for (int c = 0; c < 3; ++c) {
            if (row[c] == account) {
                *flags[c] = true;
                break;
            }
        }
    }
    return kind;
}

double SumDetailBalances(data::Table& rows, const QString& column, bool skipCurrent)
{
    if (!rows.active())
        rows.open();
    // The value -1 marks an empty dataset, which has no row to leave out or to return to.
    const qint64 here = rows.isEmpty() ? -1 : rows.bookmark();
    double own = 0.0;
    if (skipCurrent && here >= 0)
        own = rows.fieldByName(column)->asFloat();
    double sum = 0.0;
    // The walk moves the dataset's own cursor, so attached controls are switched off until the
    // cursor is back on its row; otherwise they would follow each step.
    rows.disableControls();
    for (rows.first(); !rows.eof(); rows.next())
        sum += rows.fieldByName(column)->asFloat();
    if (here >= 0)
        rows.gotoBookmark(here);
    rows.enableControls();
    // The current row is added with the rest and then taken off: with rows of 100, 250 and 50,
    // standing on 250, the result is 400 - 250 = 150. A range set on the table limits the sum to
    // the rows inside it.
    return sum - own;
}

QList<OpeningPage> SplitPagesToCheck(const AccountOpeningFlags& flags, const ModuleSwitches& modules)
{
    // This order decides which refusal the user meets first. The interface holds a single value,
    // so at most one of the last three pages is added.
    QList<OpeningPage> pages;
    if (flags.costCentres)
        pages << OpeningPage::CostCentres;
    if (flags.thirdParties)
        pages << OpeningPage::ThirdParties;
    if (flags.analysis)
        pages << OpeningPage::Analysis;
    if (flags.interface == QLatin1String("1") && modules.receivables)
        pages << OpeningPage::Customers;
    if (flags.interface == QLatin1String("2") && modules.payables)
        pages << OpeningPage::Suppliers;
    if (flags.interface == QLatin1String("3") && modules.inventory)
        pages << OpeningPage::Inventory;
    return pages;
}

bool ShowsInventoryPage(const AccountOpeningFlags& flags, const ModuleSwitches& modules,
                        const InventoryAccountClass& kind)
{
    // Own stock is required here but not in SplitPagesToCheck, so a consignment account can have
    // its stock checked while its page is hidden. CheckLeaveAccount takes the page's visibility as
    // a parameter for that reason.
    return flags.interface == QLatin1String("3") && modules.inventory && kind.ownStock;
}

LeaveCheck CheckLeaveAccount(bool editing, const AccountOpeningFlags& flags, const ModuleSwitches& modules,
                             bool inventoryPageShown, double accountOpening,
                             const std::function<double(OpeningPage)>& sumOf)
{
    LeaveCheck check;
    // A pending edit refuses before a sum is asked for, since the sums might not yet hold the
    // edited amount. The page keeps its default, Account.
    if (editing) {
        check.allowed = false;
        check.message = QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir");
        return check;
    }
    // The loop ends at the first split that disagrees, so sumOf is not called for the pages after
    // it.
    for (OpeningPage page : SplitPagesToCheck(flags, modules)) {
        // The comparison keeps the signs: a split of -500 against an opening of 500 differs by
        // 1000. With an opening of 1000, a sum of 999.4 passes for third parties but is refused
        // for cost centres.
        const double difference = std::fabs(sumOf(page) - accountOpening);
        const double tolerance = page == OpeningPage::ThirdParties ? kThirdPartyTolerance : kTolerance;
        if (difference <= tolerance)
            continue;
        check.allowed = false;
        check.page = page;
        switch (page) {
        case OpeningPage::CostCentres:
            check.message = QStringLiteral("Suma Saldos Centros de costo diferente a Saldo Cuenta");
            break;
        case OpeningPage::ThirdParties:
            check.message = QStringLiteral("Suma Saldos Terceros diferente a Saldo Cuenta");
            check.showDifference = true;
            check.difference = difference;
            break;
        case OpeningPage::Analysis:
            check.message = QStringLiteral("Suma Saldos Análisis diferente a Saldo Cuenta");
            break;
        case OpeningPage::Customers:
            check.message = QStringLiteral("Suma Saldos Clientes diferente a Saldo Cuenta");
            break;
        case OpeningPage::Suppliers:
            check.message = QStringLiteral("Suma Saldos Proveedores diferente a Saldo Cuenta");
            break;
        case OpeningPage::Inventory:
            check.message = QStringLiteral("Suma Saldos Inventarios diferente a Saldo Cuenta");
            check.page = inventoryPageShown ? OpeningPage::Inventory : OpeningPage::Account;
            break;
        // SplitPagesToCheck does not return this page; the case is there to cover the whole enum.
        case OpeningPage::Account:
            break;
        }
        return check;
    }
    return check;
}

DetailTotalCheck CheckDetailTotal(double rowOpening, double othersTotal, double accountOpening)
{
    DetailTotalCheck check;
    check.total = rowOpening + othersTotal;
    // Only an excess refuses, so a split can be loaded row by row. Against an opening of -1000, a
    // row of -300 with others of -700 gives 1000 - 1000 = 0 and passes, while a row of -400
    // exceeds by 100.
    check.accepted = std::fabs(check.total) - std::fabs(accountOpening) <= kTolerance;
    return check;
}

double SumThirdPartyBalances(data::Connection& connection, const QString& account, const QString& openingColumn)
{
    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLKONTH"));
    rows.setIndexName(QStringLiteral("CDGOCTA"));
    rows.open();
    // Equal lower and upper keys narrow the table to this account's rows, which is what
    // SumDetailBalances then walks.
    rows.setRange({account}, {account});
    return SumDetailBalances(rows, openingColumn, false);
}

bool CheckThirdPartyRoom(double thirdPartyTotal, double amount, double accountOpening)
{
    return std::fabs(thirdPartyTotal + amount) - std::fabs(accountOpening) <= kTolerance;
}

QString TotalExceedsMessage()
{
    return QStringLiteral("Total Excede al saldo de la cuenta");
}

double SumSameNitOpeningBalances(data::Connection& connection, QChar kind, const QString& partyCode,
                                 const QString& taxId, const QString& account, int firstMonth)
{
    // A kind other than 'C' is read as a supplier.
    const bool customer = kind == QLatin1Char('C');
    const QString history = customer ? QStringLiteral("TBLCLIHI") : QStringLiteral("TBLPRVHI");
    const QString code = customer ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
    const QString master = customer ? QStringLiteral("TBLCLICB") : QStringLiteral("TBLPRVCB");
    const QString taxIdField = customer ? QStringLiteral("NUIDMCL") : QStringLiteral("NUIDMPR");
    // Only fixed names are joined into the text; the codes are bound.
    data::Query sum(&connection);
    // The party itself is left out because its new opening may not be stored yet;
    // SyncThirdPartyOpeningBalance adds that amount from memory. One arg() call fills the places
    // together, so a repeated %3 gets the same column each time.
    sum.setSql(QStringLiteral("SELECT SUM(SAN%1) FROM %2 WHERE %3 <> :Campo "
                              "AND %3 IN (SELECT %3 FROM %4 WHERE %5 = :Nit) AND CDGOCTA = :Cuenta")
                   .arg(monthDigits(firstMonth), history, code, master, taxIdField));
    sum.bind(QStringLiteral("Campo"), partyCode);
    sum.bind(QStringLiteral("Nit"), taxId);
    sum.bind(QStringLiteral("Cuenta"), account);
    sum.open();
    // SUM over no rows still returns one row, holding NULL, which counts as 0.
    const double total = sum.isEmpty() || sum.field(0)->isNull() ? 0.0 : sum.field(0)->asFloat();
    sum.close();
    return total;
}

void WriteOpening(data::Dataset& row, const QString& openingColumn, const PostingContext& context)
{
    // The amount is read back from the row, so the caller must have set the opening column first.
    // Posting is left to the caller too.
    SetOpeningBalanceAndCascade(row, context.firstMonth, 12, row.fieldByName(openingColumn)->asFloat(), context);
    row.fieldByName(QStringLiteral("USER"))->setValue(context.user);
}

double AccountOpeningOf(data::Connection& connection, const QString& account, int firstMonth)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT %1 FROM TBLKONHI WHERE CDGOCTA = :account").arg(OpeningColumnsFor(firstMonth).money));
    q.bind(QStringLiteral("account"), account.trimmed());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat();
}

void EnterAccountOpening(data::Connection& connection, const QString& account, double amount,
                         const PostingContext& context)
{
    const QString column = OpeningColumnsFor(context.firstMonth).money;
    data::UnitOfWork::run(*connection.store(), [&] {
        // The table is opened inside the unit, so a repeated run starts from a fresh dataset.
        data::Table rows(&connection);
        rows.setTableName(QStringLiteral("TBLKONHI"));
        rows.setIndexName(QStringLiteral("CDGOCTA"));
        rows.open();
        if (rows.findKey({account.trimmed()})) {
            rows.edit();
        } else {
            rows.append();
            rows.fieldByName(QStringLiteral("CDGOCTA"))->setValue(account.trimmed());
        }
        // This has to come before WriteOpening, which takes the amount from this column.
        rows.fieldByName(column)->setAsFloat(amount);
        WriteOpening(rows, column, context);
        rows.post();
    });
}

OpeningThirdPartyResult SyncThirdPartyOpeningBalance(data::Connection& connection, const ThirdPartyOpening& opening,
                                                     double accountOpening, const PostingContext& context)
{
    const int firstMonth = context.firstMonth;
    const QString column = OpeningColumnsFor(firstMonth).money;
    data::Table rows(&connection);
    rows.setTableName(QStringLiteral("TBLKONTH"));
    rows.setIndexName(QStringLiteral("CDGOCTA"));
    rows.open();
    rows.setRange({opening.account}, {opening.account});

    // The range set above keeps the search inside the account; the same tax id may have rows under
    // other accounts.
    const bool found = rows.locate(QStringLiteral("NITBCTA"), opening.taxId);
    // The other third parties of the account, before this one is touched.
    double others = SumDetailBalances(rows, column, found);
    if (found) {
        // Always run inside the caller's unit of work: a row held by another
        // user reaches the unit's runner as its lock error (and the unit is
        // retried) instead of waiting with a write transaction open.
        SilentEditErrors silent(rows);
        rows.edit();
    } else {
        rows.append();
        rows.fieldByName(QStringLiteral("CDGOCTA"))->setValue(opening.account);
        rows.fieldByName(QStringLiteral("NITBCTA"))->setValue(opening.taxId);
    }
    // With a party opening of 300, 50 from others sharing the tax id, 600 from other third parties
    // and an account opening of 1000, the row becomes 350 and the total 950, which is accepted.
    // The whole amount replaces the old one, so saving twice does not count it twice.
    const double amount = opening.partyOpening + SumSameNitOpeningBalances(connection, opening.kind, opening.partyCode,
                                                                           opening.taxId, opening.account, firstMonth);
    OpeningThirdPartyResult result;
    const DetailTotalCheck check = CheckDetailTotal(amount, others, accountOpening);
    result.total = check.total;
    if (!check.accepted) {
        // Drops the pending edit or the half-made new row. The result still carries the total that
        // was refused, with saved left false.
        rows.cancel();
        return result;
    }
    try {
        rows.fieldByName(column)->setValue(amount);
        WriteOpening(rows, column, context);
        rows.post();
    } catch (...) {
        // The failure may come after the row has left edit state, so cancel is called just while
        // it is still editing. The error then goes on to the caller's unit of work.
        if (rows.isEditing())
            rows.cancel();
        throw;
    }
    result.saved = true;
    return result;
}

} // namespace zav
