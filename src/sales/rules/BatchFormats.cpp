/*
 * Loads stored invoice formats, judges the values typed into them and makes the writes that span
 * more than one row. ReadFormat gathers the rows that share a code into one Format, sorting them
 * by row kind. The refusal functions look a value up and answer with the message to show, empty
 * meaning accepted, while the defaults functions hand back an untouched struct when their lookup
 * finds nothing. ConceptOf prices a concept from the lines through ComputeConceptBase.
 * AdjustFormatValue opens no unit of work itself, whereas AddAllCustomers and DeleteFormatLines
 * each wrap their writes in one.
 */
#include "sales/rules/BatchFormats.h"

#include "frame/core/ZavUtils.h"
#include "sales/rules/SalesRules_p.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

namespace zav::BatchFormats {

namespace {

// The first row a statement finds, its columns by name; false when none.
bool firstRow(data::Connection& connection, const QString& sql, const QVariantMap& params, QVariantMap* row = nullptr)
{
    // On a miss the caller's map is left as it was, so a caller must test the result before
    // trusting the columns. Null columns go in as invalid variants, which later read as an empty
    // text, zero or false.
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    const bool found = !q.eof();
    if (found && row) {
        for (data::Field* f : q.fields())
            row->insert(f->fieldName().toUpper(), f->isNull() ? QVariant() : f->value());
    }
    q.close();
    return found;
}

// A column that is absent or null comes out as an empty string, so callers need no separate test
// for either.
QString trimmed(const QVariantMap& row, const char* field)
{
    return row.value(QString::fromLatin1(field)).toString().trimmed();
}

// A blank or unknown VAT code counts as 0 percent and is not reported as an error.
double vatPercentOf(data::Connection& connection, const QString& vatCode)
{
    QVariantMap row;
    if (vatCode.trimmed().isEmpty() ||
        !firstRow(connection, QStringLiteral("SELECT PORCIVA FROM TBLPAIVA WHERE CDGOIVA = :Codigo"),
                  {{QStringLiteral("Codigo"), vatCode.trimmed()}}, &row))
        return 0;
    return row.value(QStringLiteral("PORCIVA")).toDouble();
}

} // namespace

Format ReadFormat(data::Connection& connection, const QString& code)
{
    // Lines and concepts are collected even when no header row turns up; found and code are set by
    // the header alone, so callers must check found before they treat the result as a stored
    // format.
    Format f;
    const QString key = code.trimmed();
    data::Query q(&connection);
    // The order by RECNO is what puts lines and concepts in stored sequence; the loop below
    // appends them as they arrive.
    q.setSql(QStringLiteral("SELECT ID_CAMPO, TIPO, DESCR, FUENTE, CONS_FAC, F_PAGO, CDGO_ITEM, CAN_ITEM, VUNI_ITEM, "
                            "BDGA_ITEM, P_DCTO, P_IVA, CDGO_CONC, VLR_CONC, GRAVAME FROM TBLFLOTE "
                            "WHERE CODIGO = :Codigo ORDER BY RECNO"));
    q.bind(QStringLiteral("Codigo"), key);
    q.open();
    for (; !q.eof(); q.next()) {
        auto s = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n))->asString().trimmed(); };
        auto d = [&](const char* n) { return q.fieldByName(QString::fromLatin1(n))->asFloat(); };
        const QString id = s("ID_CAMPO");
        // Only the first header row counts. A further one fails this test and matches neither of
        // the other kinds, so it is passed over.
        if (id == kHeaderRow && !f.found) {
            f.found = true;
            f.code = key;
            f.kind = s("TIPO");
            f.description = s("DESCR");
            f.source = s("FUENTE");
            f.series = s("CONS_FAC");
            f.paymentForm = s("F_PAGO");
        } else if (id == kLineRow) {
            FormatLine l;
            l.item = s("CDGO_ITEM");
            l.description = s("DESCR");
            l.warehouse = s("BDGA_ITEM");
            l.serviceCode = s("CDGO_CONC");
            l.taxClass = s("GRAVAME");
            l.quantity = d("CAN_ITEM");
            l.unitPrice = d("VUNI_ITEM");
            l.discountPercent = d("P_DCTO");
            l.vatPercent = d("P_IVA");
            f.lines << l;
        } else if (id == kConceptRow) {
            FormatConcept c;
            c.code = s("CDGO_CONC");
            c.description = s("DESCR");
            // CDGO_ITEM serves two purposes: on a line row it is the item, on a concept row it is
            // the account.
            c.account = s("CDGO_ITEM");
            c.value = d("VLR_CONC");
            c.vatPercent = d("P_IVA");
            f.concepts << c;
        }
    }
    q.close();
    // The customer list lives in its own table and is read by the same trimmed code, whether or
    // not a header was found.
    data::Query c(&connection);
    c.setSql(QStringLiteral("SELECT CDGOCLI FROM TBLCLIFL WHERE CDGO_FTO = :Codigo ORDER BY CDGO_FTO, CDGOCLI"));
    c.bind(QStringLiteral("Codigo"), key);
    c.open();
    for (; !c.eof(); c.next())
        f.customers << c.field(0)->asString().trimmed();
    c.close();
    return f;
}

// Here a row found is the refusal, the reverse of the lookups that follow, because a new code must
// not exist yet. Only header rows are searched, so leftover lines under the code do not block it.
QString CodeRefusal(data::Connection& connection, const QString& code)
{
    return firstRow(connection, QStringLiteral("SELECT 1 FROM TBLFLOTE WHERE CODIGO = :Codigo AND ID_CAMPO = :Id"),
                    {{QStringLiteral("Codigo"), code.trimmed()}, {QStringLiteral("Id"), kHeaderRow}})
               ? kCodeExistsMessage
               : QString();
}

// An item stored with another TIPOMIN than D is refused with the same message as one that does not
// exist.
QString ItemRefusal(data::Connection& connection, const QString& item)
{
    return firstRow(connection, QStringLiteral("SELECT 1 FROM TBLINVCB WHERE CDGOINV = :Item AND TIPOMIN = 'D'"),
                    {{QStringLiteral("Item"), item.trimmed()}})
               ? QString()
               : kItemMissingMessage;
}

// A blank code is refused without a query.
QString ServiceRefusal(data::Connection& connection, const QString& serviceCode)
{
    return !serviceCode.trimmed().isEmpty() &&
                   firstRow(connection, QStringLiteral("SELECT 1 FROM TBLCFAEF WHERE CONCCFE = :Codigo"),
                            {{QStringLiteral("Codigo"), serviceCode.trimmed()}})
               ? QString()
               : kServiceMissingMessage;
}

QString LineRefusal(bool inventory, double quantity, const QString& warehouse)
{
    // Written as a negated comparison so that a quantity that is not a number is refused along
    // with zero and negatives. The quantity is judged first, so a line wrong in both ways reports
    // that one.
    if (!(quantity > 0))
        return kQuantityMessage;
    if (inventory && warehouse.trimmed().isEmpty())
        return kWarehouseMessage;
    return {};
}

QString ConceptRefusal(data::Connection& connection, const QString& code)
{
    return firstRow(connection,
                    QStringLiteral("SELECT 1 FROM TBLIMPTO WHERE CDGOIMP = :Codigo AND TIPOIMP = 'F'"),
                    {{QStringLiteral("Codigo"), code.trimmed()}})
               ? QString()
               : kConceptMissingMessage;
}

// Zero, negative and non-numeric values are all refused.
QString ConceptValueRefusal(double value)
{
    return value > 0 ? QString() : kConceptValueMessage;
}

QString CustomerRefusal(data::Connection& connection, const QString& format, const QString& customer)
{
    // Existence is tested before duplication, so an unknown customer gets the missing message even
    // if the list already holds its code.
    if (!firstRow(connection, QStringLiteral("SELECT 1 FROM TBLCLICB WHERE CDGOCLI = :Cliente"),
                  {{QStringLiteral("Cliente"), customer.trimmed()}}))
        return kCustomerMissingMessage;
    if (firstRow(connection, QStringLiteral("SELECT 1 FROM TBLCLIFL WHERE CDGO_FTO = :Formato AND CDGOCLI = :Cliente"),
                 {{QStringLiteral("Formato"), format.trimmed()}, {QStringLiteral("Cliente"), customer.trimmed()}}))
        return kCustomerTwiceMessage;
    return {};
}

// Fills the description, tax class and VAT percent only; the price, service code and account keep
// their defaults. TIPOMIN is not looked at here, so checking the item is left to ItemRefusal.
LineDefaults ItemDefaults(data::Connection& connection, const QString& item)
{
    LineDefaults d;
    QVariantMap row;
    if (!firstRow(connection, QStringLiteral("SELECT DESCMIN, CMGEMIN, CDGOIVA FROM TBLINVCB WHERE CDGOINV = :Item"),
                  {{QStringLiteral("Item"), item.trimmed()}}, &row))
        return d;
    d.description = trimmed(row, "DESCMIN");
    d.taxClass = trimmed(row, "CMGEMIN");
    d.vatPercent = vatPercentOf(connection, trimmed(row, "CDGOIVA"));
    return d;
}

LineDefaults ServiceDefaults(data::Connection& connection, const QString& serviceCode)
{
    // Unlike an item, a service also supplies its income account and a price. An unknown code
    // returns the struct blank, with zero price and VAT.
    LineDefaults d;
    QVariantMap row;
    if (!firstRow(connection,
                  QStringLiteral("SELECT CONCCFE, CNTACFE, DESCCFE, VALOR, TMERMIN, CDGOIVA FROM TBLCFAEF "
                                 "WHERE CONCCFE = :Codigo"),
                  {{QStringLiteral("Codigo"), serviceCode.trimmed()}}, &row))
        return d;
    d.serviceCode = trimmed(row, "CONCCFE");
    d.account = trimmed(row, "CNTACFE");
    d.description = trimmed(row, "DESCCFE");
    d.unitPrice = row.value(QStringLiteral("VALOR")).toDouble();
    d.taxClass = trimmed(row, "TMERMIN");
    d.vatPercent = vatPercentOf(connection, trimmed(row, "CDGOIVA"));
    return d;
}

// Nothing is rounded here. Ten units at 1000 with 10 percent discount and 19 percent VAT give a
// gross of 10000 and a net of 9000; the line adds 9000, or 1710 when onVat is set. No lines give
// 0.
double ComputeConceptBase(const QList<FormatLine>& lines, bool onVat)
{
    double base = 0;
    for (const FormatLine& l : lines) {
        const double gross = l.quantity * l.unitPrice;
        const double net = gross - l.discountPercent * gross / 100.0;
        base += onVat ? l.vatPercent / 100.0 * net : net;
    }
    return base;
}

ConceptDefaults ConceptOf(data::Connection& connection, const QString& code, const QList<FormatLine>& lines)
{
    ConceptDefaults c;
    QVariantMap row;
    if (!firstRow(connection,
                  QStringLiteral("SELECT DESCIMP, CDGOCTA, DBCRIMP, PORCIMP, FIVAIMP FROM TBLIMPTO "
                                 "WHERE CDGOIMP = :Codigo AND TIPOIMP = 'F'"),
                  {{QStringLiteral("Codigo"), code.trimmed()}}, &row))
        return c;
    c.found = true;
    c.description = trimmed(row, "DESCIMP");
    c.account = trimmed(row, "CDGOCTA");
    c.side = trimmed(row, "DBCRIMP");
    // FIVAIMP chooses between the net and the VAT base. With PORCIMP at 2.5 and a net base of 9000
    // the value is 225.
    const double value =
        row.value(QStringLiteral("PORCIMP")).toDouble() *
        ComputeConceptBase(lines, row.value(QStringLiteral("FIVAIMP")).toBool()) / 100.0;
    // A negative result is brought up to 0, so callers see either a positive value or none.
    c.value = value > 0 ? value : 0;
    return c;
}

void AdjustFormatValue(data::Connection& connection, const QString& format, const QString& mode, double amount)
{
    // Mode C with 500 gives +500 and mode D gives -500. Any other mode gives 0, which ends the
    // call below before the table is even opened, as a zero amount does.
    const double signedAmount = mode.trimmed() == QLatin1String("C")   ? amount
                                : mode.trimmed() == QLatin1String("D") ? -amount
                                                                       : 0.0;
    if (signedAmount == 0)
        return;
    data::Table header(&connection);
    header.setTableName(QStringLiteral("TBLFLOTE"));
    header.open();
    // Both key fields are needed because lines and concepts carry the same format code. Without a
    // header there is nothing to adjust and the call ends quietly.
    if (!header.locate(QStringLiteral("CODIGO;ID_CAMPO"), QVariantList{format.trimmed(), kHeaderRow}))
        return;
    header.edit();
    try {
        // VUNI_ITEM holds the running value on a header row but the unit price on a line row, so
        // the header must be the current record here.
        data::Field* value = header.fieldByName(QStringLiteral("VUNI_ITEM"));
        value->setAsFloat(value->asFloat() + signedAmount);
        header.post();
    } catch (...) {
        // The pending edit is dropped before the exception goes on, so the caller still learns
        // that the value was not changed.
        header.cancel();
        throw;
    }
}

int AddAllCustomers(data::Connection& connection, const QString& format)
{
    int added = 0;
    data::UnitOfWork::run(*connection.store(), [&] {
        // Reset inside the unit so that running the body again would not count customers twice.
        added = 0;
        QStringList listed;
        data::Query have(&connection);
        have.setSql(QStringLiteral("SELECT CDGOCLI FROM TBLCLIFL WHERE CDGO_FTO = :Formato"));
        have.bind(QStringLiteral("Formato"), format.trimmed());
        have.open();
        for (; !have.eof(); have.next())
            listed << have.field(0)->asString().trimmed();
        have.close();
        data::Table customers(&connection);
        customers.setTableName(QStringLiteral("TBLCLICB"));
        customers.open();
        data::Table list(&connection);
        list.setTableName(QStringLiteral("TBLCLIFL"));
        list.open();
        for (customers.first(); !customers.eof(); customers.next()) {
            // Codes are compared trimmed on both sides, so padding in either table does not make a
            // listed customer look new.
            const QString code = customers.fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
            if (code.isEmpty() || listed.contains(code))
                continue;
            list.append();
            list.fieldByName(QStringLiteral("CDGOCLI"))->setAsString(code);
            list.fieldByName(QStringLiteral("CDGO_FTO"))->setAsString(format.trimmed());
            list.post();
            // Remembering the code just added keeps a second customer row with the same code from
            // being listed twice.
            listed << code;
            ++added;
        }
    });
    return added;
}

QString DeleteFormatLines(data::Connection& connection, const QString& format)
{
    QString failure;
    try {
        data::UnitOfWork::run(*connection.store(), [&] {
            for (const QString& id : {kLineRow, kConceptRow}) {
                // Set before the deletes start, so that the handler below can say whether the
                // lines or the concepts were being removed.
                failure = id == kLineRow ? kDeleteLinesFailure : kDeleteConceptsFailure;
                data::Table rows(&connection);
                rows.setTableName(QStringLiteral("TBLFLOTE"));
                rows.setFilter(QStringLiteral("CODIGO = :Codigo AND ID_CAMPO = :Id"),
                               {{QStringLiteral("Codigo"), format.trimmed()}, {QStringLiteral("Id"), id}});
                rows.setFiltered(true);
                rows.open();
                for (;;) {
                    // Each pass goes back to the first row still matching the filter instead of
                    // stepping on, because the deletion changes the set being walked. The loop
                    // ends when the filter shows no row.
                    rows.first();
                    if (rows.isEmpty() || rows.eof())
                        break;
                    rows.deleteRecord();
                }
            }
        });
    } catch (const data::LockError&) {
        // Lock failures travel on to the caller as exceptions; the handler below turns the other
        // data errors into the returned text.
        throw;
    } catch (const data::DataError& e) {
        return failure + e.message();
    }
    return {};
}

} // namespace zav::BatchFormats
