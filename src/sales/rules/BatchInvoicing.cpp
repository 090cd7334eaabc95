/*
 * Checks a stored format, issues its invoices to the customers on its list and can take a whole
 * run back. ValidateBatch goes through lines, concepts and customers and totals one invoice,
 * stopping at the first refusal. RunBatchInvoicing first rehearses the invoices in a unit that is
 * rolled back, to learn which journal dimensions must be asked for, then writes each invoice in a
 * unit of its own. The TBLPROCE row ties it together: it is created pending, gains each invoice's
 * number in that invoice's unit and is marked finished at the end, so an interrupted run can be
 * continued. UndoBatchRun and AnnulBatchRun work from the same list of numbers and then remove the
 * row.
 */
#include "sales/rules/BatchInvoicing.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "sales/rules/BatchFormats.h"
#include "sales/rules/CustomerChecks.h"
#include "sales/rules/CustomerOrder.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/SalesRules_p.h"
#include "sales/rules/ServiceInvoice.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <QSet>
#include <memory>

namespace zav::BatchInvoicing {

using BatchFormats::Format;
using BatchFormats::FormatConcept;
using BatchFormats::FormatLine;

QString StockMessage(const QString& description)
{
    return QStringLiteral("Existencias de ") + description + QStringLiteral(" Insuficientes");
}
QString MissingCustomerMessage(const QString& code)
{
    return QStringLiteral("Cliente : ") + code + QStringLiteral(" Inexistente");
}
QString IncompleteCustomerMessage(const QString& name)
{
    return QStringLiteral("Cliente : ") + name + QLatin1Char('\n') +
           QString::fromUtf8("No posee todos los parámetros requeridos");
}
QString PaymentFormMessage(const QString& name, const QString& paymentFormName)
{
    return QStringLiteral("Cliente : ") + name + QLatin1Char('\n') + QStringLiteral("No tiene configurada forma de pago ") +
           paymentFormName;
}
QString CreditExceededMessage(const QString& name)
{
    return QString::fromUtf8("Cupo de crédito cliente : ") + name + QLatin1Char('\n') +
           QStringLiteral("se encuentra excedido");
}

namespace {

// Declared ahead because ValidateBatch needs it before its definition further down, among the run
// record helpers.
QStringList invoicedCustomers(data::Connection& connection, const RunRecord& r);

// Differs from error() only in the second flag, which tells the caller how to present the message;
// both leave the work marked as not done.
Outcome warning(const QString& message)
{
    return {false, true, message};
}
Outcome error(const QString& message)
{
    return {false, false, message};
}

// The columns of the first row a statement finds; empty when none.
QVariantMap firstRow(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    // A row that is found has its columns inserted even when they are all null, so callers can
    // take an empty map to mean that no row matched.
    QVariantMap row;
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    if (!q.eof())
        for (data::Field* f : q.fields())
            row.insert(f->fieldName().toUpper(), f->isNull() ? QVariant() : f->value());
    q.close();
    return row;
}

QString text(const QVariantMap& row, const char* field)
{
    return row.value(QString::fromLatin1(field)).toString().trimmed();
}

// A blank or unknown account gives an empty kind, which checkAccountByKind treats as an ordinary
// account, not a general one.
QString accountKind(data::Connection& connection, const QString& account)
{
    if (account.trimmed().isEmpty())
        return {};
    return text(firstRow(connection, QStringLiteral("SELECT TIPOCTA FROM TBLKONCB WHERE CDGOCTA = :Cuenta"),
                         {{QStringLiteral("Cuenta"), account.trimmed()}}),
                "TIPOCTA");
}

// The column of the class: "G" taxed, "E" exempt, anything else excluded.
QString byClass(const QVariantMap& row, const QString& prefix, const QString& taxClass)
{
    // The class letter completes the column name: prefix CTAVTA with class E reads CTAVTAE, and
    // with an empty class it reads CTAVTAX.
    const QChar suffix = taxClass == QLatin1String("G")   ? QLatin1Char('G')
                         : taxClass == QLatin1String("E") ? QLatin1Char('E')
                                                          : QLatin1Char('X');
    return row.value(prefix + suffix).toString().trimmed();
}

// The zone codes of the zone list, in code order.
QStringList zones(data::Connection& connection)
{
    QStringList out;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOPMX FROM TBLPARMX WHERE TIPOPMX = '03' ORDER BY CDGOPMX"));
    q.open();
    for (; !q.eof(); q.next())
        out << q.field(0)->asString().trimmed();
    q.close();
    return out;
}

// A general account checked with every zone's code appended, else the
// account as it is: the first refusal, empty when it passes.
QString checkAccountByKind(SalesDocument& checker, const QStringList& zoneList, const QString& account,
                           const QString& kind, const QString& zonesLabel, const QString& label)
{
    // Kind G marks an account that is completed by the zone, so one call is made per zone and the
    // first refusal ends the search. The account is not checked on its own in that case.
    if (kind == QLatin1String("G")) {
        for (const QString& zone : zoneList) {
            const QString refusal = checker.CheckAccount(account, zonesLabel + account, zone);
            if (!refusal.isEmpty())
                return refusal;
        }
        return {};
    }
    return checker.CheckAccount(account, label + account, QString());
}

QString closingUnitsColumn(const PostingContext& context)
{
    // Closing units are read from the column numbered one month ahead: month 03 reads SANU04 and
    // month 11 reads SANU12. Month 12 has no following column and reads SALDOU, as does a month
    // that is no number from 1 to 12.
    const int month = context.month.toInt();
    return month >= 12 || month < 1 ? QStringLiteral("SALDOU")
                                     : QStringLiteral("SANU%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

// The columns that the checks and the invoice header share, already trimmed. The full row is kept
// beside them because headerValues copies further columns from it.
struct CustomerFacts
{
    bool found = false;
    QString name, zone, rep, account, nit;
    QVariantMap row;
};

CustomerFacts customerFacts(data::Connection& connection, const QString& code)
{
    CustomerFacts c;
    c.row = firstRow(connection, QStringLiteral("SELECT * FROM TBLCLICB WHERE CDGOCLI = :Cliente"),
                     {{QStringLiteral("Cliente"), code.trimmed()}});
    c.found = !c.row.isEmpty();
    c.name = text(c.row, "NOMBCLI");
    c.zone = text(c.row, "ZONAMCL");
    c.rep = text(c.row, "VENDMCL");
    c.account = text(c.row, "CDGOCTA");
    return c;
}

// Empty when the customer has no line for this payment form. ValidateBatch refuses such a
// customer, while headerValues reads the missing term as 0 days.
QVariantMap creditLine(data::Connection& connection, const QString& customer, const QString& paymentForm)
{
    return firstRow(connection,
                    QStringLiteral("SELECT TIPLMLC, VRCPMLC, PZMDMLC FROM TBLCLILC WHERE CDGOCLI = :Cliente AND "
                                   "CDGOLIN = :Linea"),
                    {{QStringLiteral("Cliente"), customer.trimmed()}, {QStringLiteral("Linea"), paymentForm.trimmed()}});
}

QVariantMap paymentForm(data::Connection& connection, const QString& code)
{
    return firstRow(connection, QStringLiteral("SELECT NOMBLIN, TIPOLIN FROM TBLPARLC WHERE CDGOLIN = :Linea"),
                    {{QStringLiteral("Linea"), code.trimmed()}});
}

// An unknown concept or a blank mark counts as a debit, which ValidateBatch subtracts from the
// total.
QString conceptSide(data::Connection& connection, const QString& code)
{
    const QString side = text(firstRow(connection, QStringLiteral("SELECT DBCRIMP FROM TBLIMPTO WHERE CDGOIMP = :Codigo"),
                                       {{QStringLiteral("Codigo"), code.trimmed()}}),
                              "DBCRIMP");
    return side.isEmpty() ? QStringLiteral("D") : side;
}

// Shared by ValidateBatch and writeInvoice so that the total checked and the row written round
// alike. A value of 1000 at 19 percent gives 190.
double conceptVat(const FormatConcept& c, int decimals)
{
    return RoundToDecimals(c.value * c.vatPercent / 100.0, decimals);
}

} // namespace

// Finds the accounts and the unit cost a format line posts with. Nothing is refused here: what
// cannot be found stays at its default, and ValidateBatch judges the result.
LineAccounts AccountsOfFormatLine(data::Connection& connection, bool inventory, const QString& item,
                                  const QString& warehouse, const QString& taxClass, const ParametrosFact& params,
                                  const PostingContext& context)
{
    LineAccounts a;
    if (!inventory) {
        // On a service line the item column already holds the income account. Sales and cost are
        // given kind D outright, so the discount account is the only one whose kind is looked up.
        a.sales = item.trimmed();
        a.discount = ServiceInvoice::DiscountAccount(taxClass.trimmed(), params);
        a.salesKind = QStringLiteral("D");
        a.costKind = QStringLiteral("D");
        a.discountKind = accountKind(connection, a.discount);
        return a;
    }
    const QVariantMap itemRow =
        firstRow(connection, QStringLiteral("SELECT TPCSMIN, CDGOPAR FROM TBLINVCB WHERE CDGOINV = :Item"),
                 {{QStringLiteral("Item"), item.trimmed()}});
    // This flag decides the source of both accounts and cost: the item's group when set, otherwise
    // the warehouse of the line.
    a.globalCost = itemRow.value(QStringLiteral("TPCSMIN")).toBool();
    // The month becomes part of a column name, which a query cannot take as a bound parameter, so
    // it is limited to 1 to 12 first. Anything else reads the column of month 12.
    const QString month = context.month.toInt() >= 1 && context.month.toInt() <= 12
                              ? context.month
                              : QStringLiteral("12");
    QVariantMap roles;
    if (a.globalCost) {
        roles = firstRow(connection, QStringLiteral("SELECT * FROM TBLPARIN WHERE CDGOPAR = :Grupo"),
                         {{QStringLiteral("Grupo"), text(itemRow, "CDGOPAR")}});
        // The inventory account has to be known before the cost query, since the cost of a global
        // item is stored by account and item.
        a.inventory = text(roles, "CTAINVF");
        if (!roles.isEmpty())
            a.unitCost = firstRow(connection,
                                  QStringLiteral("SELECT VUCS") + month +
                                      QStringLiteral(" AS COSTO FROM TBLINVHI WHERE CDGOCTA = :Cuenta AND CDGOINV = :Item"),
                                  {{QStringLiteral("Cuenta"), a.inventory}, {QStringLiteral("Item"), item.trimmed()}})
                             .value(QStringLiteral("COSTO"))
                             .toDouble();
    } else {
        roles = firstRow(connection, QStringLiteral("SELECT * FROM TBLPARWH WHERE CDGOWHS = :Bodega"),
                         {{QStringLiteral("Bodega"), warehouse.trimmed()}});
        // Here the cost is stored by item and warehouse, so the account found plays no part in the
        // cost query.
        a.inventory = text(roles, "CDGOCTA");
        if (!roles.isEmpty())
            a.unitCost = firstRow(connection,
                                  QStringLiteral("SELECT VUCOSTO") + month +
                                      QStringLiteral(" AS COSTO FROM TBLINVHB WHERE CDGOINV = :Item AND BDGAMIN = :Bodega"),
                                  {{QStringLiteral("Item"), item.trimmed()}, {QStringLiteral("Bodega"), warehouse.trimmed()}})
                             .value(QStringLiteral("COSTO"))
                             .toDouble();
    }
    // Without a group or warehouse row these accounts stay empty and no cost was read;
    // ValidateBatch then stops at its test for a cost above zero.
    if (!roles.isEmpty()) {
        a.sales = byClass(roles, QStringLiteral("CTAVTA"), taxClass.trimmed());
        a.discount = byClass(roles, QStringLiteral("CTADES"), taxClass.trimmed());
        a.cost = byClass(roles, QStringLiteral("CTACVN"), taxClass.trimmed());
    }
    a.salesKind = accountKind(connection, a.sales);
    a.discountKind = accountKind(connection, a.discount);
    a.costKind = accountKind(connection, a.cost);
    return a;
}

// An item with no stock row in the warehouse fails whatever the units asked for. Holding exactly
// the units needed is enough.
bool CheckBatchStock(data::Connection& connection, const QString& item, const QString& warehouse, double units,
                     const PostingContext& context)
{
    const QVariantMap row = firstRow(connection,
                                     QStringLiteral("SELECT ") + closingUnitsColumn(context) +
                                         QStringLiteral(" AS UNIDADES FROM TBLINVHB WHERE CDGOINV = :Item AND BDGAMIN = :Bodega"),
                                     {{QStringLiteral("Item"), item.trimmed()}, {QStringLiteral("Bodega"), warehouse.trimmed()}});
    if (row.isEmpty())
        return false;
    return row.value(QStringLiteral("UNIDADES")).toDouble() >= units;
}

// The outcome becomes done only on the last lines, after every check has passed; each earlier
// return carries the first refusal met. The totals are those of a single invoice, which serve for
// all customers because the format gives them the same lines and concepts.
Validation ValidateBatch(const Settings& s)
{
    Validation v;
    data::Connection& connection = *s.connection;
    const int decimals = s.context.valueDecimals;
    const Format format = BatchFormats::ReadFormat(connection, s.format);
    if (format.customers.isEmpty()) {
        v.outcome = warning(kNoCustomersMessage);
        return v;
    }
    SalesDocument checker(&connection);
    const QStringList zoneList = zones(connection);
    // A run of the format left "P" is continued by the next run: only its
    // customers without an invoice take stock.
    qsizetype toInvoice = format.customers.size();
    // With 50 customers listed and 20 already invoiced in the pending run, stock is asked for 30
    // invoices.
    if (const std::optional<RunRecord> pending = PendingRun(connection, format.code)) {
        const QStringList done = invoicedCustomers(connection, *pending);
        toInvoice = std::count_if(format.customers.cbegin(), format.customers.cend(),
                                  [&](const QString& c) { return !done.contains(c); });
    }
    // A reference into the result, so a refusal part of the way through returns the totals
    // gathered up to that point.
    Totals& t = v.totals;
    // Units each item and warehouse must hold for the whole run: two lines
    // of one item leave the warehouse together.
    QList<QPair<QString, QString>> stockKeys;
    QHash<QString, double> stockNeeded;
    QHash<QString, QString> stockDescription;
    for (const FormatLine& line : format.lines) {
        // The same refusal as every line's unit, here before any invoice of
        // the run is written.
        if (const QString refusal = DiscountPercentRefusal(line.discountPercent); !refusal.isEmpty()) {
            // The line's description goes in front because the refusal text comes from a check
            // that knows only the percent.
            v.outcome = error(line.description + QStringLiteral(": ") + refusal);
            return v;
        }
        const LineAccounts a = AccountsOfFormatLine(connection, format.inventory(), line.item, line.warehouse,
                                                    line.taxClass, s.params, s.context);
        if (format.inventory()) {
            // Also stops a line whose warehouse, group or cost row was not found, since its cost
            // was left at the default.
            if (!(a.unitCost > 0)) {
                v.outcome = error(line.description + kZeroCostSuffix);
                return v;
            }
            // The inventory account is checked as it stands, while cost and sales may be general
            // accounts that need each zone. Each later check runs only while no refusal has been
            // found, so the first one is the one shown.
            QString refusal = checker.CheckAccount(a.inventory, QStringLiteral("Cuenta de inventario ") + a.inventory,
                                                   QString());
            if (refusal.isEmpty())
                refusal = checkAccountByKind(checker, zoneList, a.cost, a.costKind, QStringLiteral("Cuenta de Costos "),
                                             QStringLiteral("Cuenta de costos "));
            if (refusal.isEmpty())
                refusal = checkAccountByKind(checker, zoneList, a.sales, a.salesKind,
                                             QStringLiteral("Cuenta de ventas "), QStringLiteral("Cuenta de ventas "));
            if (!refusal.isEmpty()) {
                v.outcome = error(refusal);
                return v;
            }
            // The separator keeps pairs apart that would otherwise run together: item A1 in
            // warehouse 2 and item A in warehouse 12 would both read A12.
            const QString key = line.item + QLatin1Char('\x1f') + line.warehouse;
            if (!stockNeeded.contains(key)) {
                stockKeys << qMakePair(line.item, line.warehouse);
                stockDescription.insert(key, line.description);
            }
            // The sum is raised before it is compared. With 30 invoices, a first line of 3 units
            // asks for 90; a second line of 2 units of the same item and warehouse then asks for
            // 150, not 60.
            stockNeeded[key] += line.quantity * double(toInvoice);
            if (!CheckBatchStock(connection, line.item, line.warehouse, stockNeeded.value(key), s.context)) {
                v.outcome = warning(StockMessage(line.description));
                return v;
            }
        } else {
            const QString refusal =
                checkAccountByKind(checker, zoneList, a.discount, a.discountKind,
                                   QStringLiteral("Cuenta de descuentos "), QStringLiteral("Cuenta de descuentos "));
            if (!refusal.isEmpty()) {
                v.outcome = error(refusal);
                return v;
            }
        }
        // Each step starts from the rounded result of the one before, in the same order as
        // writeInvoice, so the checked totals match the stored lines. With two decimals, 3 units
        // at 10.55 give 31.65; 5 percent discount is 1.58; 19 percent VAT on 30.07 is 5.71.
        const double gross = RoundToDecimals(line.unitPrice * line.quantity, decimals);
        const double discount = RoundToDecimals(line.discountPercent * gross / 100.0, decimals);
        t.cost += RoundToDecimals(a.unitCost * line.quantity, decimals);
        t.subtotal += gross;
        t.discount += discount;
        t.vat += RoundToDecimals(line.vatPercent * (gross - discount) / 100.0, decimals);
    }
    for (const FormatConcept& c : format.concepts) {
        const QString refusal = checker.CheckAccount(c.account, QStringLiteral("Cuenta de ") + c.description, QString());
        if (!refusal.isEmpty()) {
            v.outcome = error(refusal);
            return v;
        }
        // A concept saved with no value, or a negative one, is stopped here and never reaches an
        // invoice.
        if (!(c.value > 0)) {
            v.outcome = warning(kConceptValueMessage);
            return v;
        }
        // A credit concept of 100 and a debit one of 30 leave a net of 70.
        t.conceptsNet += conceptSide(connection, c.code) == QLatin1String("C") ? c.value : -c.value;
        t.vat += conceptVat(c, decimals);
    }
    // Read once, as all customers of the format are invoiced under the same payment form; its name
    // is needed only for the refusal text.
    const QVariantMap form = paymentForm(connection, format.paymentForm);
    const QString formName = text(form, "NOMBLIN");
    for (const QString& code : format.customers) {
        const CustomerFacts c = customerFacts(connection, code);
        if (!c.found) {
            v.outcome = error(MissingCustomerMessage(code));
            return v;
        }
        // Zone, representative and account all go into the invoice or its posting, so a customer
        // lacking one of them stops the validation.
        if (c.zone.isEmpty() || c.rep.isEmpty() || c.account.isEmpty()) {
            v.outcome = error(IncompleteCustomerMessage(c.name));
            return v;
        }
        const QVariantMap line = creditLine(connection, code, format.paymentForm);
        if (line.isEmpty()) {
            v.outcome = error(PaymentFormMessage(c.name, formName));
            return v;
        }
        // A credit line of type 01 is accepted with no limit compared.
        if (text(line, "TIPLMLC") == QLatin1String("01"))
            continue;
        const sales::CustomerBalance balance = sales::CustomerCreditBalance(
            &connection, code, c.account, format.paymentForm, s.context.month.toInt());
        // Both sides are rounded so that a stray binary fraction cannot refuse an invoice that
        // just fits. With a balance of 800 and a limit of 1000, an invoice of 200 passes and one
        // of 200.01 does not.
        if (RoundToDecimals(balance.value + t.creditAmount(), decimals) >
            RoundToDecimals(line.value(QStringLiteral("VRCPMLC")).toDouble(), decimals)) {
            v.outcome = error(CreditExceededMessage(c.name));
            return v;
        }
    }
    v.instalments = text(form, "TIPOLIN") == QLatin1String("03");
    if (v.instalments) {
        // Summed on a copy, so the plan held in the caller's settings cannot change here.
        Instalments::Grid plan = s.plan;
        const double planned = InventoryInvoiceRules::PlanTotal(plan, s.decimalSeparator, decimals);
        // The one plan is used on every invoice of the run, so it is compared with the total of a
        // single invoice. Only whether a refusal came back matters; its own text gives way to the
        // batch message.
        if (!InventoryInvoiceRules::InstalmentsRefusal(planned, t.invoiceTotal(), decimals).isEmpty()) {
            v.outcome = warning(kPlanMessage);
            return v;
        }
    }
    v.outcome.done = true;
    return v;
}

// ---------------------------------------------------------------------------
// Run records

namespace {

// Takes the base dataset type and reads the current row without moving it.
RunRecord recordOf(data::Dataset& d)
{
    RunRecord r;
    r.number = d.fieldByName(QStringLiteral("NUMPROC"))->asInteger();
    r.state = sales::text(d, QStringLiteral("TIPPROC")).trimmed();
    r.periodDate = sales::date(d, QStringLiteral("FCHPROC"));
    r.source = sales::text(d, QStringLiteral("FNTEFAC")).trimmed();
    r.prefix = sales::text(d, QStringLiteral("PREFFAC")).trimmed();
    r.date = sales::date(d, QStringLiteral("FECHFAC"));
    r.format = sales::text(d, QStringLiteral("CDGO_FTO")).trimmed();
    // DCTOS holds the invoice numbers in one comma-separated text. The test for a blank text
    // matters: splitting an empty string yields one empty number, not an empty list.
    const QString list = sales::text(d, QStringLiteral("DCTOS")).trimmed();
    if (!list.isEmpty())
        for (const QString& n : list.split(QLatin1Char(',')))
            r.numbers << n.trimmed();
    return r;
}

QList<RunRecord> runs(data::Connection& connection, const QString& where, const QVariantMap& params)
{
    // The condition is placed in the statement as plain text, so it must be a fixed clause with
    // its values passed in params. The order by run number is what lets PendingRun take the last
    // entry as the newest.
    QList<RunRecord> out;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT * FROM TBLPROCE WHERE ") + where + QStringLiteral(" ORDER BY NUMPROC"));
    q.setParams(params);
    q.open();
    for (; !q.eof(); q.next())
        out << recordOf(q);
    q.close();
    return out;
}

// The run record, positioned for an edit inside the caller's unit.
bool locateRun(data::Table& t, int number)
{
    t.setTableName(QStringLiteral("TBLPROCE"));
    t.open();
    return t.locate(QStringLiteral("NUMPROC"), number);
}

// The run record's row, appended or put in edit, filled by fill and
// posted; any failure cancels the row's change and goes on.
void postRunRow(data::Table& t, const std::function<void()>& fill)
{
    try {
        fill();
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

// The run record's write in a unit of its own; false, with the run log's
// failure in outcome, when the unit fails.
bool runLogUnit(data::Connection& connection, Outcome& outcome, const std::function<void()>& write)
{
    try {
        data::UnitOfWork::run(*connection.store(), write);
    } catch (const data::DataError& e) {
        // Data errors alone are turned into an outcome; other exceptions pass through to the
        // caller.
        outcome = error(kRunLogFailure + QLatin1Char('\n') + e.message());
        return false;
    }
    return true;
}

// The customers that have an invoice of the run already.
QStringList invoicedCustomers(data::Connection& connection, const RunRecord& r)
{
    // A number whose invoice is no longer stored adds nobody, so a continued run invoices that
    // customer again.
    QStringList out;
    for (const QString& number : r.numbers) {
        const QVariantMap row =
            firstRow(connection,
                     QStringLiteral("SELECT CDGOCLI FROM TBLFACCB WHERE FNTEFAC = :Fuente AND PREFFAC = :Prefijo AND "
                                    "CBTEFAC = :Numero"),
                     {{QStringLiteral("Fuente"), r.source}, {QStringLiteral("Prefijo"), r.prefix}, {QStringLiteral("Numero"), number}});
        if (!row.isEmpty())
            out << text(row, "CDGOCLI");
    }
    return out;
}

} // namespace

QList<RunRecord> RunsOfPeriod(data::Connection& connection, const QDate& start, const QDate& end)
{
    // Both ends are included. FCHPROC is the start of the accounting period the run was made in,
    // not the date on its invoices, which is FECHFAC.
    return runs(connection, QStringLiteral("FCHPROC >= :Desde AND FCHPROC <= :Hasta"),
                {{QStringLiteral("Desde"), start}, {QStringLiteral("Hasta"), end}});
}

std::optional<RunRecord> ReadRun(data::Connection& connection, int number)
{
    const QList<RunRecord> found = runs(connection, QStringLiteral("NUMPROC = :Numero"), {{QStringLiteral("Numero"), number}});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<RunRecord> PendingRun(data::Connection& connection, const QString& format)
{
    // Should several runs of the format be pending, the one with the highest number is continued.
    const QList<RunRecord> found =
        runs(connection, QStringLiteral("CDGO_FTO = :Formato AND TIPPROC = :Estado"),
             {{QStringLiteral("Formato"), format.trimmed()}, {QStringLiteral("Estado"), kRunPending}});
    if (found.isEmpty())
        return std::nullopt;
    return found.last();
}

// ---------------------------------------------------------------------------
// The run

namespace {

// Ends the probe's unit: what it wrote goes with it.
struct ProbeDone
{
};

// The journal's demands of one account, answered once for the run.
QString demandKey(const QString& account, DimensionRequest::Kind kind)
{
    // Account and kind together make the key, so an account that demands both a third party and a
    // cost centre raises two questions, while a hundred invoices on that account still raise only
    // those two.
    return account.trimmed() + QLatin1Char('|') + QString::number(int(kind));
}

// Carries one execution of a batch. The members are filled in a fixed order by execute: format,
// payment form, prefix and date, accounts, then answers. writeInvoice depends on all but the last,
// so it cannot be called earlier. An object is meant for a single execute.
class Run
{
public:
    // Settings are held by reference and must outlive the object.
    explicit Run(const Settings& s) : m_s(s), m_connection(*s.connection) {}

    RunResult execute();

private:
    std::unique_ptr<SalesDocument> newDocument() const;
    // Posting takes the zone from here, so the switches are built anew for each customer.
    SalesPostingSwitches switches(const QString& zone) const;
    QVariantMap headerValues(const CustomerFacts& c, const QString& order) const;
    // Writes the customer's invoice (header, lines, concepts) into the open
    // unit; false when a step refused (messages in m_refusal).
    bool writeInvoice(SalesDocument& doc, const CustomerFacts& c, bool takeOrder);
    Outcome askDemands(const QStringList& customers);

    const Settings& m_s;
    data::Connection& m_connection;
    // A private copy of the stored format; when a pending run is continued its source is replaced
    // by the one the run recorded.
    Format m_format;
    QString m_prefix;
    QDate m_date;
    QVariantMap m_paymentForm;
    // Keyed by item, warehouse and tax class with a separator between them. The key is built both
    // in execute and in writeInvoice and must stay identical: indexing with an unknown key would
    // quietly add blank accounts.
    QHash<QString, LineAccounts> m_accounts;
    // Dimension codes chosen by the user, filled by askDemands and read back while posting.
    QHash<QString, QString> m_answers;
    // Why writeInvoice returned false. Cleared as each real invoice starts, so one customer's
    // messages do not show under another.
    QStringList m_refusal;
};

// Gives every invoice a fresh document, so no state passes from one customer to the next. The
// caller owns it.
std::unique_ptr<SalesDocument> Run::newDocument() const
{
    std::unique_ptr<SalesDocument> doc;
    if (m_format.inventory())
        doc = std::make_unique<InventoryInvoice>(&m_connection);
    else
        doc = std::make_unique<ServiceInvoiceDocument>(&m_connection);
    doc->params = m_s.params;
    doc->decimalSeparator = m_s.decimalSeparator;
    return doc;
}

SalesPostingSwitches Run::switches(const QString& zone) const
{
    SalesPostingSwitches w;
    w.zone = zone;
    // Stock and service lines exclude each other: an inventory format posts stock, sales and cost,
    // a service format posts its lines directly.
    w.postStock = m_format.inventory();
    w.postServiceLines = !m_format.inventory();
    // Every kind of line; whether each withholding is written is the
    // parameters' and the customer's say inside the posting.
    w.withholdIca = w.withholdVat = w.selfWithhold = true;
    w.postConcepts = w.postCustomer = w.postDiscount = w.postVat = true;
    w.postSales = w.postCost = m_format.inventory();
    return w;
}

QVariantMap Run::headerValues(const CustomerFacts& c, const QString& order) const
{
    // The credit line supplies the term in days. An invoice dated 31 March with a term of 30 falls
    // due on 30 April; without a credit line the due date is the invoice date.
    const QVariantMap line = creditLine(m_connection, c.row.value(QStringLiteral("CDGOCLI")).toString(),
                                        m_format.paymentForm);
    const auto customer = [&](const char* f) { return c.row.value(QString::fromLatin1(f)); };
    // CBTEFAC starts out with the format's series; the number to record is read back from the
    // document once it is posted.
    return {{"FNTEFAC", m_format.source},
            {"PREFFAC", m_prefix},
            {"CBTEFAC", m_format.series},
            {"CDGOCLI", customer("CDGOCLI").toString().trimmed()},
            {"PEDIPDC", order},
            {"FECHFAC", m_date},
            {"FLLEFAC", m_date},
            {"VCTOMFC", m_date.addDays(line.value(QStringLiteral("PZMDMLC")).toInt())},
            {"CDGORPV", c.rep},
            {"ZONAFAC", c.zone},
            {"CDGOLIN", m_format.paymentForm},
            {"TIPOLIN", text(m_paymentForm, "TIPOLIN")},
            {"NOMBDSP", c.name},
            {"DIR1DSP", customer("DIR4MCL")},
            {"DIR2DSP", customer("DIR5MCL")},
            {"CDGOTRP", customer("CDGOTRP")},
            {"CDTRIFA", customer("CDTRIFA")},
            {"CDGOCTY", customer("CDGOCTY")},
            {"NOTAS", m_s.note},
            {"INSURANCE", customer("SGETMCL")},
            {"DELIVERY", customer("FMETMCL")},
            {"FREIGHT", customer("FLETMCL")},
            {"DISPATCH", customer("TPETMCL")},
            {"FFISCAL", m_s.machineCode}};
}

// Used both by the rehearsal in askDemands and by the real run, so the two write the same rows. It
// opens no unit and undoes nothing itself: on false the caller must refuse, so that the rows
// written so far go with the unit.
bool Run::writeInvoice(SalesDocument& doc, const CustomerFacts& c, bool takeOrder)
{
    const int decimals = m_s.context.valueDecimals;
    QString order;
    if (takeOrder) {
        // The order reference is a customer-order number of its own, never
        // one a real order holds.
        data::Table counters(&m_connection);
        // Taken inside the open unit, so a rehearsal or a refused invoice does not use up an order
        // number.
        counters.setTableName(QStringLiteral("TBLFTEHI"));
        counters.open();
        order = CustomerOrder::TakeOrderNumber(counters, QString(), m_s.ordersSeries);
    }
    doc.NewDocument(headerValues(c, order));
    for (const FormatLine& l : m_format.lines) {
        // The reference stays valid because the map is not added to during the loop: execute has
        // already stored the accounts of each line.
        const LineAccounts& a = m_accounts[l.item + QLatin1Char('\x1f') + l.warehouse + QLatin1Char('\x1f') + l.taxClass];
        // The same rounding steps as in ValidateBatch; a change in one has to be made in the
        // other, or an instalment plan that was accepted no longer matches the invoice.
        const double gross = RoundToDecimals(l.quantity * l.unitPrice, decimals);
        const double discount = RoundToDecimals(gross * l.discountPercent / 100.0, decimals);
        QVariantMap values{{"CDGOINV", l.item},
                           {"DESCFAC", l.description},
                           {"CANSFAC", l.quantity},
                           {"BACKFAC", 0.0},
                           {"VUVTFAC", l.unitPrice},
                           {"PIVAFAC", l.vatPercent},
                           {"PDESFAC", l.discountPercent},
                           {"COSTFAC", a.unitCost},
                           {"USERFAC", m_s.context.user},
                           {"GRAVAME", l.taxClass},
                           {"VTVTFAC", gross},
                           {"VTDSFAC", discount},
                           {"VTIVFAC", RoundToDecimals((gross - discount) * l.vatPercent / 100.0, decimals)},
                           {"FFISCAL", m_s.machineCode}};
        if (m_format.inventory()) {
            values.insert(QStringLiteral("BODEFAC"), l.warehouse);
            values.insert(QStringLiteral("NPEDFAC"), order);
            // Requested line by line, after the earlier lines have been saved, with the order and
            // the item as its key; this is why the order number has to exist before the first
            // line.
            const QString next = doc.NextLineSequence(order, l.item, QStringLiteral("NPEDFAC"), QStringLiteral("SEQUFAC"),
                                                      QStringLiteral("TBLFACIT"));
            values.insert(QStringLiteral("SEQUFAC"), next);
        }
        const SalesOutcome saved = doc.SaveLine(values, m_s.context);
        if (!saved.done) {
            // Kept for the caller, which passes them on when it ends the unit.
            m_refusal = saved.messages;
            return false;
        }
    }
    if (m_format.lines.isEmpty()) {
        m_refusal = {kInvoiceWithoutLinesMessage};
        return false;
    }
    data::Table* concepts = doc.concepts();
    for (const FormatConcept& fc : m_format.concepts) {
        // The stored concept supplies the defaults; the format's own account, value and VAT
        // percent are then laid over them.
        SalesConcept entry = doc.ConceptOf(fc.code, m_s.context);
        if (!entry.found) {
            m_refusal = {entry.refusal};
            return false;
        }
        // A blank account in the format leaves the concept's own account in place.
        if (!fc.account.isEmpty())
            entry.account = fc.account;
        // The value is the amount fixed in the format, not a percentage worked out here, so no
        // base goes with it.
        entry.value = RoundToDecimals(fc.value, decimals);
        entry.base = 0;
        entry.vatPercent = fc.vatPercent;
        entry.vat = conceptVat(fc, decimals);
        // The format's own percent: the master's VAT code only when it says the same.
        if (!entry.vatCode.isEmpty() &&
            RoundToDecimals(entry.vatPercent, 4) !=
                RoundToDecimals(firstRow(m_connection, QStringLiteral("SELECT PORCIVA FROM TBLPAIVA WHERE CDGOIVA = :C"),
                                         {{QStringLiteral("C"), entry.vatCode}})
                                    .value(QStringLiteral("PORCIVA"))
                                    .toDouble(),
                                4))
            entry.vatCode.clear();
        // Opened by the first concept and left open for those that follow.
        if (!concepts->active())
            concepts->open();
        concepts->append();
        try {
            // Fills the row just appended, so it has to come between the append and the post.
            doc.FillConceptRow(entry, m_s.context);
            concepts->post();
        } catch (...) {
            concepts->cancel();
            throw;
        }
        // The document hears of the concept only after its row was posted; a failed post leaves
        // through the handler above and skips both calls.
        doc.ConceptWritten(entry, m_s.context);
        doc.ConceptSaved(entry);
    }
    if (text(m_paymentForm, "TIPOLIN") == QLatin1String("03")) {
        // The plan in the settings carries no invoice of its own, so each document gets a copy and
        // stamps it with its source, prefix and number. The fixed rows at the top are passed over.
        doc.instalments = m_s.plan;
        for (int r = doc.instalments.fixedRows(); r < doc.instalments.rowCount(); ++r) {
            // Rows without a value are unused lines of the grid and get no document reference.
            if (doc.instalments.cell(r, Instalments::Value).trimmed().isEmpty())
                continue;
            doc.instalments.setCell(r, Instalments::Source, doc.source());
            doc.instalments.setCell(r, Instalments::Prefix, doc.prefix());
            doc.instalments.setCell(r, Instalments::Number, doc.number());
        }
    }
    return true;
}

Outcome Run::askDemands(const QStringList& customers)
{
    // Only a chart with an account that demands something can ask.
    if (firstRow(m_connection,
                 QStringLiteral("SELECT 1 AS UNO FROM TBLKONCB WHERE PAGTCTA = :Si OR AGPTCTA = :Si OR IFCCTO = :Si"),
                 {{QStringLiteral("Si"), true}})
            .isEmpty())
        return {true, false, {}};
    // Every invoice is written and planned in a unit that is always rolled
    // back: the demands are those of the journals the run will write.
    QList<DimensionRequest> requests;
    QSet<QString> seen;
    try {
        data::UnitOfWork::run(*m_connection.store(), [&] {
            // Emptied inside the unit, so running the body again would start from nothing and not
            // repeat questions.
            requests.clear();
            seen.clear();
            for (const QString& code : customers) {
                const CustomerFacts c = customerFacts(m_connection, code);
                if (!c.found)
                    continue;
                std::unique_ptr<SalesDocument> doc = newDocument();
                // A step that refuses here ends the rehearsal as an error before the run record
                // exists, so nothing is left to continue.
                if (!writeInvoice(*doc, c, m_format.inventory()))
                    sales::refuse(m_refusal);
                // The journal is only planned, which is enough to learn what its accounts demand.
                const std::vector<SalesJournalLine> plan = doc->PlanJournal(switches(c.zone), m_s.context);
                DimensionAnswers placeholders;
                while (const std::optional<DimensionRequest> r = doc->NextDimensionRequest(plan, placeholders)) {
                    JournalDimensions& given = placeholders[r->slot];
                    (r->kind == DimensionRequest::ThirdParty ? given.thirdParty
                     : r->kind == DimensionRequest::Analysis ? given.analysis
                                                             : given.costCentre) = QStringLiteral("?");
                    const QString key = demandKey(r->account, r->kind);
                    if (!seen.contains(key)) {
                        seen.insert(key);
                        requests << *r;
                    }
                }
            }
            // Leaving by an exception is what makes the unit give up its rows, and the order
            // numbers taken with them. The empty handler below treats it as the normal end.
            throw ProbeDone{};
        });
    } catch (const ProbeDone&) {
    } catch (const RuleError& refusal) {
        // A rule refused during the rehearsal becomes the outcome of the whole run; exceptions of
        // other types pass to the caller.
        return error(refusal.texts().join(QLatin1Char('\n')));
    }
    // The questions are put after the rehearsal's unit has ended, so no unit stays open while the
    // user chooses.
    for (const DimensionRequest& r : requests) {
        data::Table table(&m_connection);
        table.setTableName(r.table);
        table.open();
        table.first();
        // A look-up with nothing to choose from could never be answered.
        if (table.isEmpty() || !m_s.picker)
            return warning(r.message);
        QString code;
        // A blank choice is asked again, because the posting would have nothing to put in the
        // demanded dimension.
        while (code.isEmpty())
            code = m_s.picker(r).trimmed();
        m_answers.insert(demandKey(r.account, r.kind), code);
    }
    return {true, false, {}};
}

// Everything that can refuse comes first: the format, the date, the order counter and the
// dimension questions. Only then is the run record written, and after it the invoices one by one.
RunResult Run::execute()
{
    RunResult result;
    m_format = BatchFormats::ReadFormat(m_connection, m_s.format);
    if (!m_format.found) {
        result.outcome = warning(kNotValidatedMessage);
        return result;
    }
    m_paymentForm = paymentForm(m_connection, m_format.paymentForm);
    const PostingContext& context = m_s.context;
    // A format without lines could make no invoice: refused before any
    // record of a run is written.
    if (m_format.lines.isEmpty()) {
        result.outcome = warning(kInvoiceWithoutLinesMessage);
        return result;
    }

    // A run of the format still "P" is continued: its source, prefix and
    // date, the customers without an invoice in it.
    std::optional<RunRecord> record = PendingRun(m_connection, m_format.code);
    // Begins as the full list and loses the customers already served when a run is continued.
    QStringList pending = m_format.customers;
    if (record) {
        result.continued = true;
        // Source, prefix and date come from the record and not from the settings, so that all
        // invoices of the run share them and can be found again by invoicedCustomers and takeBack.
        m_format.source = record->source;
        m_prefix = record->prefix;
        m_date = record->date;
        const QStringList done = invoicedCustomers(m_connection, *record);
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](const QString& c) { return done.contains(c); }),
                      pending.end());
    } else {
        // The date in the settings matters only to a new run, so a continued one goes ahead
        // without it.
        m_date = m_s.date;
        if (!m_date.isValid()) {
            result.outcome = warning(kNoDateMessage);
            return result;
        }
        // The numbering type of the source decides, together with the month, which prefix the
        // invoices carry.
        const QString numbering =
            text(firstRow(m_connection, QStringLiteral("SELECT TIPOCONS FROM TBLPARFT WHERE CDGOFTE = :Fuente"),
                          {{QStringLiteral("Fuente"), m_format.source}}),
                 "TIPOCONS");
        m_prefix = DocumentPrefix(numbering, context.month);
    }
    // Only inventory invoices take an order number, so a service format does not need the counter.
    if (m_format.inventory()) {
        SalesDocument checker(&m_connection);
        const QString refusal = checker.CheckOrderCounter();
        if (!refusal.isEmpty()) {
            result.outcome = warning(refusal);
            return result;
        }
    }
    for (const FormatLine& l : m_format.lines)
        m_accounts.insert(l.item + QLatin1Char('\x1f') + l.warehouse + QLatin1Char('\x1f') + l.taxClass,
                          AccountsOfFormatLine(m_connection, m_format.inventory(), l.item, l.warehouse, l.taxClass,
                                               m_s.params, context));

    // What the journals demand, before anything is written.
    const Outcome asked = askDemands(pending);
    if (!asked.done) {
        result.outcome = asked;
        return result;
    }

    // The run record, in a unit of its own.
    if (!record) {
        RunRecord r;
        const bool written = runLogUnit(m_connection, result.outcome, [&] {
            const QVariantMap top = firstRow(m_connection, QStringLiteral("SELECT MAX(NUMPROC) AS ULTIMO FROM TBLPROCE"), {});
            // The highest number plus one: after run 7 comes 8. On an empty table MAX is null and
            // numbering starts at 1.
            r.number = top.value(QStringLiteral("ULTIMO")).isNull() ? 1 : top.value(QStringLiteral("ULTIMO")).toInt() + 1;
            data::Table t(&m_connection);
            t.setTableName(QStringLiteral("TBLPROCE"));
            t.open();
            t.append();
            postRunRow(t, [&] {
                sales::set(t, QStringLiteral("NUMPROC"), r.number);
                sales::set(t, QStringLiteral("TIPPROC"), kRunPending);
                // The period start is the column RunsOfPeriod searches by.
                sales::set(t, QStringLiteral("FCHPROC"), context.periodStart);
                sales::set(t, QStringLiteral("FNTEFAC"), m_format.source);
                sales::set(t, QStringLiteral("PREFFAC"), m_prefix);
                sales::set(t, QStringLiteral("FECHFAC"), m_date);
                sales::set(t, QStringLiteral("DCTOS"), QString());
                sales::set(t, QStringLiteral("CDGO_FTO"), m_format.code);
            });
        });
        // The outcome was already filled in by runLogUnit.
        if (!written)
            return result;
        // Mirrors in memory what was stored, so that the code below treats a new run and a
        // continued one the same way.
        r.state = kRunPending;
        r.source = m_format.source;
        r.prefix = m_prefix;
        r.date = m_date;
        r.periodDate = context.periodStart;
        r.format = m_format.code;
        record = r;
    }
    result.runNumber = record->number;
    // On a continued run this starts with the numbers issued before, so both the stored list and
    // the result cover the whole run.
    QStringList numbers = record->numbers;

    // Replaces the user's picker while posting, so no question is raised inside an open unit. A
    // demand that did not appear in the rehearsal gets an empty code.
    const DimensionPicker answer = [this](const DimensionRequest& r) {
        return m_answers.value(demandKey(r.account, r.kind));
    };
    int index = 0;
    for (const QString& code : pending) {
        const CustomerFacts c = customerFacts(m_connection, code);
        if (!c.found) {
            // A listed customer that no longer exists is passed over but still counted, so the
            // progress can reach the total.
            ++index;
            continue;
        }
        QString number;
        sales::UnitResult unit;
        try {
            // The invoice, its order number, its postings and its entry in the run record stand or
            // fall together. After a break, the record therefore lists exactly the invoices that
            // were completed, which is what a continuation relies on.
            unit = sales::runUnit(*m_connection.store(), [&] {
            m_refusal.clear();
            std::unique_ptr<SalesDocument> doc = newDocument();
            if (!writeInvoice(*doc, c, m_format.inventory()))
                sales::refuse(m_refusal);
            const SalesOutcome posted = doc->PostDocument(switches(c.zone), context, answer);
            if (!posted.done)
                sales::refuse(posted.messages);
            // Read after posting and kept outside the unit; it joins the list below only when the
            // unit has succeeded.
            number = doc->number().trimmed();
            data::Table t(&m_connection);
            if (!locateRun(t, record->number))
                sales::refuse(kRunLogFailure);
            t.edit();
            postRunRow(t, [&] {
                // The whole list is written again with the new number at its end: 101 and 102
                // followed by 103 becomes 101,102,103.
                sales::set(t, QStringLiteral("DCTOS"), QStringList(numbers + QStringList{number}).join(QLatin1Char(',')));
            });
            // Called as the last step of the unit with the index counted from 0; an exception
            // thrown from it undoes the invoice as well.
            if (m_s.insideInvoice)
                m_s.insideInvoice(index, code);
        });
        } catch (const std::exception& e) {
            // Whatever stops an invoice's unit stops the run after the last
            // whole invoice.
            unit = {false, {QString::fromUtf8(e.what())}};
        }
        // The record is left pending on purpose, so the next run of this format takes up with the
        // customer that failed. The result lists the invoices finished so far.
        if (!unit.done) {
            result.numbers = numbers;
            QStringList texts = unit.messages;
            texts.prepend(QStringLiteral("Cliente : ") + c.name);
            result.outcome = error(texts.join(QLatin1Char('\n')));
            return result;
        }
        numbers << number;
        ++index;
        // Reported after the invoice is stored, with the count already raised, so the last call
        // shows the full number.
        if (m_s.progress)
            m_s.progress(index, int(pending.size()));
    }
    result.numbers = numbers;
    // If this unit fails, the invoices remain and the run stays pending. The next run then finds
    // no customer left and only has to mark the record finished.
    const bool finished = runLogUnit(m_connection, result.outcome, [&] {
        data::Table t(&m_connection);
        if (!locateRun(t, record->number))
            return;
        t.edit();
        postRunRow(t, [&] { sales::set(t, QStringLiteral("TIPPROC"), kRunFinished); });
    });
    if (!finished)
        return result;
    result.outcome.done = true;
    return result;
}

} // namespace

RunResult RunBatchInvoicing(const Settings& settings)
{
    // The object lives until the end of this statement, well within the life of the settings it
    // refers to.
    return Run(settings).execute();
}

// ---------------------------------------------------------------------------
// Taking a run back

namespace {

// Delete removes the invoices from last to first and gives their order numbers back; Annul goes
// through them in stored order and passes over those already annulled.
enum class Way
{
    Delete,
    Annul,
};

// Handles one invoice per unit and removes the run record only at the end. If it stops part of the
// way, the record is still there and a second call resumes, because the invoices already dealt
// with are recognised and skipped.
Outcome takeBack(const TakeBack& tb, int runNumber, Way way)
{
    data::Connection& connection = *tb.connection;
    const std::optional<RunRecord> record = ReadRun(connection, runNumber);
    if (!record)
        return warning(kNoRunsMessage);
    // A copy, since the deletion reverses it: a run of 101, 102 and 103 is removed starting with
    // 103.
    QStringList numbers = record->numbers;
    // Deleted from the last: each number given back is then the last its
    // counter issued, and the counters end where they stood before the run.
    if (way == Way::Delete)
        std::reverse(numbers.begin(), numbers.end());
    for (const QString& number : numbers) {
        // The date belongs to the search as well, so an invoice with the same number but another
        // date is not taken for one of the run.
        const QVariantMap header =
            firstRow(connection,
                     QStringLiteral("SELECT PEDIPDC, DETFAC FROM TBLFACCB WHERE FNTEFAC = :Fuente AND PREFFAC = :Prefijo "
                                    "AND CBTEFAC = :Numero AND FECHFAC = :Fecha"),
                     {{QStringLiteral("Fuente"), record->source},
                      {QStringLiteral("Prefijo"), record->prefix},
                      {QStringLiteral("Numero"), number},
                      {QStringLiteral("Fecha"), record->date}});
        // Deleted by hand already, or annulled by an earlier annulment.
        if (header.isEmpty())
            continue;
        if (way == Way::Annul && text(header, "DETFAC") == kAnnulledMark)
            continue;
        // Declining ends the whole operation with neither success nor message, which lets a caller
        // tell it from a failure. The invoices handled before stay as they are, and so does the
        // run record.
        if (tb.confirm && !tb.confirm(number))
            return {false, false, {}};
        // Read before the deletion, because it is needed afterwards to release the number and the
        // invoice row is gone by then.
        const QString order = text(header, "PEDIPDC");
        // A batch invoice of items carries its order reference; one of
        // services carries none.
        std::unique_ptr<SalesDocument> doc;
        if (order.isEmpty())
            doc = std::make_unique<ServiceInvoiceDocument>(&connection);
        else
            doc = std::make_unique<InventoryInvoice>(&connection);
        doc->params = tb.params;
        // An invoice that cannot be opened is passed over and the rest of the list goes on.
        if (!doc->Open(record->source, record->prefix, number))
            continue;
        const sales::UnitResult unit = sales::runUnit(*connection.store(), [&] {
            const SalesOutcome outcome = way == Way::Delete ? doc->Delete(tb.context) : doc->Annul(tb.context);
            if (!outcome.done)
                sales::refuse(outcome.messages);
            // The release shares the unit with the deletion, so an order number is never free
            // while its invoice still exists. An annulment keeps the number in use, and a service
            // invoice has none to give back.
            if (way == Way::Delete && !order.isEmpty()) {
                data::Table counters(&connection);
                counters.setTableName(QStringLiteral("TBLFTEHI"));
                counters.open();
                CustomerOrder::ReleaseOrderNumber(counters, order);
            }
        });
        // The first invoice that refuses stops the rest; the numbers after it have not been
        // touched.
        if (!unit.done)
            return error(unit.messages.join(QLatin1Char('\n')));
    }
    try {
        data::UnitOfWork::run(*connection.store(), [&] {
            data::Table t(&connection);
            // Reached only once the list has been walked to its end. A record that has vanished in
            // the meantime counts as removed.
            if (locateRun(t, runNumber))
                t.deleteRecord();
        });
    } catch (const data::DataError& e) {
        return error(e.message());
    }
    return {true, false, {}};
}

} // namespace

// Removes the invoices of the run entirely, along with the order numbers they used.
Outcome UndoBatchRun(const TakeBack& takeBack_, int runNumber)
{
    return takeBack(takeBack_, runNumber, Way::Delete);
}

// Keeps the invoices stored as annulled, but the run itself disappears from the list of runs as it
// does with an undo.
Outcome AnnulBatchRun(const TakeBack& takeBack_, int runNumber)
{
    return takeBack(takeBack_, runNumber, Way::Annul);
}

} // namespace zav::BatchInvoicing
