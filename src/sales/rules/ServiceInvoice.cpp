/*
 * Checks service concepts and turns their invoice lines into figures, accounts and posting
 * settings. The free functions hold the rules, and ServiceInvoiceDocument plugs them into the
 * sales core by overriding its hooks and passing in its current line, zone and params.
 * LineAccounts only gathers codes; whether a line may post is decided by the refusal functions,
 * where a non-empty text stops the line and an empty one lets it through. On these lines the item
 * column CDGOINV carries an account code, so it is looked up in the chart TBLKONCB and not as an
 * item.
 */
#include "sales/rules/ServiceInvoice.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/ZavUtils.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "sales/rules/InventoryInvoice.h"

namespace zav::ServiceInvoice {

bool ConceptAccountAccepted(data::Connection& connection, const QString& account)
{
    if (account.trimmed().isEmpty())
        return false;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE CDGOCTA = :cuenta AND TIPOCTA = :tipo "
                            "AND IFSECTA = :interfase"));
    q.bind(QStringLiteral("cuenta"), account.trimmed());
    q.bind(QStringLiteral("tipo"), QStringLiteral("D"));
    q.bind(QStringLiteral("interfase"), QString(kInterfaceNone));
    q.open();
    // COUNT returns a row even when nothing matches, so the number decides and not eof alone.
    return !q.eof() && q.field(0)->asInteger() > 0;
}

// Changes the row only when the class is not taxed, blank included: the percent becomes 0 and the
// VAT code empty, so values left from an earlier taxed class are not stored. A taxed row is judged
// on its code alone and is not altered.
QString PrepareConcept(data::Dataset& row)
{
    data::Field* vatCode = row.fieldByName(QStringLiteral("CDGOIVA"));
    if (row.fieldByName(QStringLiteral("TMERMIN"))->asString().trimmed() == kTaxed) {
        if (vatCode->asString().trimmed().isEmpty())
            return kVatParameterMessage;
        return {};
    }
    row.fieldByName(QStringLiteral("PIVACFE"))->setAsFloat(0);
    vatCode->setAsString(QString());
    return {};
}

QString TaxClassText(const QString& taxClass)
{
    const QString c = taxClass.trimmed();
    if (c == kTaxed)
        return QStringLiteral("GRAVADO");
    if (c == kExempt)
        return QStringLiteral("EXENTO");
    if (c == kExcluded)
        return QStringLiteral("EXCLUIDO");
    return {};
}

// Each step works on the already rounded figures before it, so the parts add up to the total. With
// 2 decimals, 3 units at 10.50, 10 percent discount and 19 percent VAT: subtotal 31.50, discount
// 3.15, VAT on 28.35 is 5.3865 and becomes 5.39, total 33.74.
LineFigures FiguresOf(double quantity, double unitValue, double discountPercent, double vatPercent, int valueDecimals)
{
    LineFigures f;
    f.subtotal = RoundToDecimals(unitValue * quantity, valueDecimals);
    f.discount = RoundToDecimals(f.subtotal * discountPercent / 100.0, valueDecimals);
    f.vat = RoundToDecimals((f.subtotal - f.discount) * vatPercent / 100.0, valueDecimals);
    f.total = f.subtotal - f.discount + f.vat;
    return f;
}

QString DiscountAccount(const QString& taxClass, const ParametrosFact& params)
{
    const QString c = taxClass.trimmed();
    if (c == kTaxed)
        return params.GeneralDiscountAccount.trimmed();
    if (c == kExempt)
        return params.ExemptDiscountAccount.trimmed();
    return params.ExcludedDiscountAccount.trimmed();
}

SalesPostingSwitches PostingSwitches(const QString& zone, const ParametrosFact& params)
{
    SalesPostingSwitches s;
    s.zone = zone;
    s.postStock = false;
    s.postServiceLines = true;
    s.postSales = false;
    s.postCost = false;
    // The service switches of the three withholdings, not the inventory
    // ones: a service invoice is withheld as its own setting says.
    s.withholdIca = params.IcaWithholdingOnServices;
    s.withholdVat = params.VatWithholdingOnServices;
    s.selfWithhold = params.SelfWithholdingOnServices;
    return s;
}

SalesLineAccounts LineAccounts(data::Connection& connection, const QString& account, const QString& taxClass,
                               const QString& vatCode, const ParametrosFact& params)
{
    SalesLineAccounts a;
    a.sales = account.trimmed();
    a.discount = DiscountAccount(taxClass, params);
    // A blank code means no VAT account is looked up, and a code absent from TBLPAIVA gives none
    // either; a.vat then keeps its initial value.
    if (!vatCode.trimmed().isEmpty()) {
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT CTAIVA FROM TBLPAIVA WHERE CDGOIVA = :codigo"));
        q.bind(QStringLiteral("codigo"), vatCode.trimmed());
        q.open();
        if (!q.eof())
            a.vat = q.field(0)->asString().trimmed();
    }
    return a;
}

QString LineAccountRefusal(data::Connection& connection, const QString& account)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT TIPOCTA FROM TBLKONCB WHERE CDGOCTA = :cuenta"));
    q.bind(QStringLiteral("cuenta"), account.trimmed());
    q.open();
    // The blank test shares the missing-account answer, so an account never chosen and one not in
    // the chart read the same to the user.
    if (account.trimmed().isEmpty() || q.eof())
        return kAccountMissingMessage;
    if (q.field(0)->asString().trimmed() != QLatin1String("D"))
        return kAccountNotDetailMessage;
    return {};
}

QString LineRefusal(SalesDocument& document, const QString& zone)
{
    const SalesLineAccounts a = document.AccountsOfLine();
    if (const QString refusal = LineAccountRefusal(*document.connection(), a.sales); !refusal.isEmpty())
        return refusal;
    // The discount account matters only when something would post to it: a line without the field,
    // with a null or with 0 percent passes even if the parameters name no discount account.
    const data::Field* discount = document.lines().findField(QStringLiteral("PDESFAC"));
    if (discount && !discount->isNull() && discount->asFloat() != 0)
        return document.CheckAccount(a.discount, QStringLiteral("Cuenta de descuentos"), zone);
    return {};
}

QDate DefaultDate(const QDate& today, const QDate& periodStart, const QDate& periodEnd)
{
    // For a period of 1 to 31 March, 15 March is kept, while 31 March and 2 April both give 1
    // March.
    return today <= periodStart || today >= periodEnd ? periodStart : today;
}

bool DateInSessionMonth(const QDate& date, int year, int month)
{
    return date.isValid() && date.year() == year && date.month() == month;
}

} // namespace zav::ServiceInvoice

namespace zav {

ServiceInvoiceDocument::ServiceInvoiceDocument(data::Connection* connection, const Tables& tables)
    : SalesInvoice(connection, SalesKind::Invoice(), tables, false)
{
}

QString ServiceInvoiceDocument::LineRefusal(const PostingContext& context)
{
    Q_UNUSED(context)
    if (!detailEditAllowed && lineNumber(QStringLiteral("CANSFAC")) <= 0)
        return kQuantityNotPositiveMessage;
    // An account left empty (the picker never used) is refused here too.
    return ServiceInvoice::LineRefusal(*this, zone());
}

SalesPostingSwitches ServiceInvoiceDocument::PostingSwitches() const
{
    return ServiceInvoice::PostingSwitches(zone(), params);
}

void ServiceInvoiceDocument::CompleteLine(const PostingContext& context)
{
    SalesInvoice::CompleteLine(context);
    // Numbered only while empty, so a line saved again keeps its sequence. The base step runs
    // first, and this test sees the fields as it left them.
    if (lineText(QStringLiteral("SEQUFAC")).trimmed().isEmpty())
        lines().fieldByName(QStringLiteral("SEQUFAC"))
            ->setAsString(NextLineSequence(lineText(QStringLiteral("NPEDFAC")), lineText(QStringLiteral("CDGOINV")),
                                           QStringLiteral("NPEDFAC"), QStringLiteral("SEQUFAC"),
                                           QStringLiteral("TBLFACIT")));
}

SalesLineAccounts ServiceInvoiceDocument::AccountsOfLine() const
{
    return ServiceInvoice::LineAccounts(*connection(), lineText(QStringLiteral("CDGOINV")),
                                        lineText(QStringLiteral("GRAVAME")), lineText(QStringLiteral("CDGOIVA")), params);
}

bool ServiceInvoiceDocument::PostSalesLineStock(int, double, double, const PostingContext&)
{
    // A service moves no stock and has no cost.
    return true;
}

} // namespace zav
