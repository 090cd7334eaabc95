/*
 * Mirrors a customer or supplier into the third-party table, recounts a year's sales per customer
 * and checks credit terms and limits. Every SyncCustomerThirdParty and SyncThirdParty overload
 * ends in the SyncThirdParty that takes an open table, which turns engine errors into a message in
 * the result instead of raising them. CountAnnualSales does raise them; its result is read per
 * customer with AnnualSalesOf and put into the row with ApplyAnnualSales. The credit checks touch
 * no data and answer with an error text, empty when the value passes.
 */
#include "partners/rules/CustomerRules.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

#include <QDate>

namespace zav::CustomerRules {

namespace {

const QString kThirdPartyTable = QStringLiteral("TBLKONTC");

QString ownerNoun(ThirdPartyOwner owner)
{
    return owner == ThirdPartyOwner::Supplier ? QStringLiteral("proveedor") : QStringLiteral("cliente");
}

QString syncFailure(const QString& taxId, const QString& cause, ThirdPartyOwner owner)
{
    // Both values go in through one arg call, so a tax id that itself contains %2 is not taken for
    // a placeholder.
    QString text = QStringLiteral("No se pudo actualizar el tercero %1 del %2.").arg(taxId, ownerNoun(owner));
    if (!cause.isEmpty())
        text += QLatin1Char('\n') + cause;
    return text;
}

// One attempt: find the third party by tax id, or append it, and write the
// customer's data. A failure leaves the table out of edit and raises.
bool writeThirdParty(data::Table& thirdParties, const CustomerThirdParty& customer, const QString& taxId)
{
    // The search stays outside the try because no edit has begun yet and there is nothing to
    // cancel.
    const bool found = thirdParties.locate(QStringLiteral("NITBTCR"), taxId);
    try {
        if (found)
            thirdParties.edit();
        else
            thirdParties.append();
        thirdParties.fieldByName(QStringLiteral("NITBTCR"))->setAsString(taxId);
        thirdParties.fieldByName(QStringLiteral("BENETCR"))->setAsString(customer.name);
        thirdParties.fieldByName(QStringLiteral("DIRECCION"))->setAsString(customer.address);
        thirdParties.fieldByName(QStringLiteral("TELEFONO"))->setAsString(customer.phone);
        thirdParties.fieldByName(QStringLiteral("USERTCR"))->setAsString(customer.user);
        thirdParties.post();
    } catch (...) {
        // The check is needed because edit or append may itself be what failed, leaving no edit to
        // cancel. The error is then raised again so that SyncThirdParty can choose between a
        // second attempt and a message.
        if (thirdParties.isEditing())
            thirdParties.cancel();
        throw;
    }
    // True means the row was appended, false that an existing one was updated; SyncThirdParty
    // passes this on as created.
    return !found;
}

} // namespace

ThirdPartySyncResult SyncCustomerThirdParty(data::Table& thirdParties, const CustomerThirdParty& customer)
{
    return SyncThirdParty(thirdParties, customer, ThirdPartyOwner::Customer);
}

ThirdPartySyncResult SyncThirdParty(data::Table& thirdParties, const PartnerThirdParty& partner, ThirdPartyOwner owner)
{
    ThirdPartySyncResult result;
    // Codes are stored right-trimmed; a tax id typed with leading blanks
    // would name another third party, so only the right side is trimmed.
    QString taxId = partner.taxId;
    // Only trailing blanks go: "  900 " becomes "  900" and is searched for and stored in that
    // form.
    while (!taxId.isEmpty() && taxId.back().isSpace())
        taxId.chop(1);
    if (taxId.trimmed().isEmpty()) {
        result.error = QStringLiteral("El %1 no tiene número de identificación: no se actualizó su tercero.")
                           .arg(ownerNoun(owner));
        return result;
    }
    // The inner try handles only the duplicate key. Its second attempt runs inside that handler,
    // so an error raised there goes to the outer handlers and ends as a message; there is no third
    // attempt.
    try {
        try {
            result.created = writeThirdParty(thirdParties, partner, taxId);
        } catch (const data::DuplicateKeyError&) {
            // Another user created the same third party between our search
            // and our insert: update the row that now exists instead.
            thirdParties.refresh();
            result.created = writeThirdParty(thirdParties, partner, taxId);
        }
        result.ok = true;
    } catch (const data::OperationAborted&) {
        // The user gave up waiting for a row another user holds.
        result.error = syncFailure(taxId, {}, owner);
    } catch (const data::DataError& e) {
        result.error = syncFailure(taxId, e.message(), owner);
    }
    return result;
}

ThirdPartySyncResult SyncCustomerThirdParty(data::Connection& connection, const CustomerThirdParty& customer)
{
    return SyncThirdParty(connection, customer, ThirdPartyOwner::Customer);
}

ThirdPartySyncResult SyncThirdParty(data::Connection& connection, const PartnerThirdParty& partner,
                                    ThirdPartyOwner owner)
{
    data::Table thirdParties(&connection);
    thirdParties.setTableName(kThirdPartyTable);
    try {
        thirdParties.open();
    } catch (const data::DataError& e) {
        // The table overload is not reached in this case, so ok and created stay false and only
        // the error is filled.
        ThirdPartySyncResult result;
        result.error = QStringLiteral("No se Puede Abrir la Tabla: %1\n%2").arg(kThirdPartyTable, e.message());
        return result;
    }
    return SyncThirdParty(thirdParties, partner, owner);
}

// Runs one grouped query for the invoices and one for the returns with the same dates, and merges
// them by customer code. The invoices must be read first: their loop assigns the figures, while
// the returns' loop subtracts from them. Invoices of 500 and returns of 80 leave sales of 420.
QHash<QString, AnnualSales> CountAnnualSales(data::Connection& connection, int year)
{
    const QVariantMap dates{{QStringLiteral("fecini"), QDate(year, 1, 1)},
                            {QStringLiteral("fecfin"), QDate(year, 12, 31)}};
    QHash<QString, AnnualSales> counted;

    data::Query invoices(&connection);
    invoices.setSql(QStringLiteral("SELECT CDGOCLI, COUNT(*) AS NFACTURAS, SUM(SUBTFAC) AS TOTALFACTURADO, "
                                   "SUM(COSTFAC) AS TOTALCOSTO FROM TBLFACCB "
                                   "WHERE FECHFAC BETWEEN :fecini AND :fecfin GROUP BY CDGOCLI"));
    invoices.setParams(dates);
    invoices.open();
    for (invoices.first(); !invoices.eof(); invoices.next()) {
        // Fields are read by position here and in the returns' loop, so their numbers must follow
        // the order of the SELECT list.
        AnnualSales& figures = counted[invoices.field(0)->asString()];
        figures.invoices = invoices.field(1)->asInteger();
        figures.sales = invoices.field(2)->asFloat();
        figures.cost = invoices.field(3)->asFloat();
    }
    invoices.close();

    data::Query returns(&connection);
    returns.setSql(QStringLiteral("SELECT CDGOCLI, SUM(SUBTOTAL) AS TOTALDEVUELTO, SUM(COSTO) AS TOTALCOSTO "
                                  "FROM TBLDEVCB WHERE FECHA BETWEEN :fecini AND :fecfin GROUP BY CDGOCLI"));
    returns.setParams(dates);
    returns.open();
    for (returns.first(); !returns.eof(); returns.next()) {
        // The lookup adds a zeroed entry for a customer without invoices, so returns of 80 alone
        // give 0 invoices and sales of -80.
        AnnualSales& figures = counted[returns.field(0)->asString()];
        figures.sales -= returns.field(1)->asFloat();
        figures.cost -= returns.field(2)->asFloat();
    }
    returns.close();
    return counted;
}

AnnualSales AnnualSalesOf(const QHash<QString, AnnualSales>& counted, const QString& customerCode)
{
    // Unlike the [] used while counting, value() adds no entry for a code that is absent.
    return counted.value(customerCode);
}

void ApplyAnnualSales(data::Table& customers, const AnnualSales& figures)
{
    customers.fieldByName(QStringLiteral("NFA3MCL"))->setAsFloat(figures.invoices);
    customers.fieldByName(QStringLiteral("VTA3MCL"))->setAsFloat(figures.sales);
    customers.fieldByName(QStringLiteral("COS3MCL"))->setAsFloat(figures.cost);
}

// Both ends are accepted: with a maximum of 30, terms of 0 and 30 pass, while -1 and 31 are
// refused.
QString CreditTermError(int termDays, int maxDays)
{
    if (termDays < 0)
        return QStringLiteral("El plazo no puede ser negativo");
    if (termDays > maxDays)
        return QStringLiteral("No se  puede otorgar un plazo mayor a %1 dias").arg(maxDays);
    return {};
}

QString CreditLimitError(const QVariant& limit, int valueDecimals)
{
    if (limit.isNull() || (limit.typeId() == QMetaType::QString && limit.toString().trimmed().isEmpty()))
        return {};
    // The check is on the rounded amount, so with 0 decimals a limit of 0.4 becomes 0 and is
    // refused although it is above zero.
    if (RoundToDecimals(limit, valueDecimals) <= 0)
        return QStringLiteral("El monto debe ser mayor que cero");
    return {};
}

} // namespace zav::CustomerRules
