/*
 * Reads a stored customer order for printing with two queries, the header joined to its customer
 * and then the lines joined to their items, and returns it by value. The small readers turn a null
 * or absent column into an empty text, a zero or an invalid date, so a customer or item the left
 * joins do not find leaves blanks and the order still prints. The lines are looked up by the
 * number taken from the header row, so the header has to be read first.
 */
#include "sales/rules/OrderPrintData.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::OrderPrint {

namespace {

QString orderText(data::Query& q, const char* field)
{
    const data::Field* f = q.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

double orderNumber(data::Query& q, const char* field)
{
    const data::Field* f = q.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

QDate orderDate(data::Query& q, const char* field)
{
    const data::Field* f = q.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asDate() : QDate();
}

} // namespace

double PackagesOf(double quantity, double unitsPerPackage)
{
    // Fractions are kept: 30 units at 12 per package give 2.5. The test also keeps a zero from
    // UXEPMIN, or a null read as zero, out of the division.
    return unitsPerPackage > 0 ? quantity / unitsPerPackage : quantity;
}

std::optional<Order> Load(data::Connection& companyYear, const QString& number)
{
    data::Query h(&companyYear);
    h.setSql(QStringLiteral("SELECT p.*, c.NOMBCLI, c.DIR1MCL, c.DIR3MCL, c.PHPBCLI FROM TBLPDCCB p "
                            "LEFT JOIN TBLCLICB c ON c.CDGOCLI = p.CDGOCLI WHERE p.NUMEPDC = :n"));
    h.bind(QStringLiteral("n"), number.trimmed());
    h.open();
    if (h.eof())
        return std::nullopt;
    Order o;
    o.number = orderText(h, "NUMEPDC");
    o.customer = orderText(h, "CDGOCLI");
    o.customerName = orderText(h, "NOMBCLI");
    o.customerAddress1 = orderText(h, "DIR1MCL");
    o.customerAddress3 = orderText(h, "DIR3MCL");
    o.customerPhone = orderText(h, "PHPBCLI");
    o.shipAddress1 = orderText(h, "DIR1DSP");
    o.representative = orderText(h, "CDGORPV");
    o.creditKind = orderText(h, "TIPOLIN");
    o.notes = orderText(h, "NOTAS");
    o.date = orderDate(h, "FECHPDC");
    o.dispatchDate = orderDate(h, "FLLEPDC");
    o.gross = orderNumber(h, "VLR_BRUTO");
    o.discount = orderNumber(h, "VLR_DSCTO");
    o.vat = orderNumber(h, "VLR_IVA");
    o.weight = orderNumber(h, "PESO");
    h.close();

    data::Query l(&companyYear);
    l.setSql(QStringLiteral("SELECT l.CDGOINV, i.DESCMIN, i.REFEMIN, l.CAPDPDC, l.VUNIPDC, l.VLR_BRUTO, l.VLR_DSCTO, "
                            "l.VLR_IVA, i.UXEPMIN FROM TBLPDCIT l LEFT JOIN TBLINVCB i ON i.CDGOINV = l.CDGOINV "
                            "WHERE l.NUMEPDC = :n ORDER BY l.CDGOINV, l.SEQUPDC"));
    l.bind(QStringLiteral("n"), o.number);
    l.open();
    for (; !l.eof(); l.next()) {
        Line line;
        line.item = orderText(l, "CDGOINV");
        line.description = orderText(l, "DESCMIN");
        line.reference = orderText(l, "REFEMIN");
        line.quantity = orderNumber(l, "CAPDPDC");
        line.unitPrice = orderNumber(l, "VUNIPDC");
        // Made from the amounts stored with the line, with no rounding here: 100 gross, 10
        // discount and 17.10 VAT give 107.10.
        line.total = orderNumber(l, "VLR_BRUTO") - orderNumber(l, "VLR_DSCTO") + orderNumber(l, "VLR_IVA");
        line.packages = PackagesOf(line.quantity, orderNumber(l, "UXEPMIN"));
        o.lines << line;
    }
    l.close();
    return o;
}

} // namespace zav::OrderPrint
