/*
 * Reads one remission into plain values for printing and builds two of its printed texts. Load
 * runs two queries on the same key, first the header with its customer and carrier, then the
 * lines, and without a header the second is not run. The text functions use only the values passed
 * to them and leave the wording to the invoice and order code, so those documents read alike.
 */
#include "sales/rules/RemissionPrintData.h"

#include "frame/core/ZavUtils.h"
#include "inventory/rules/OrderLines.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "sales/rules/InvoicePrintData.h"

namespace zav::RemissionPrint {

namespace {

// A missing column and a null both read as empty text, so a header with no matching customer or
// carrier still loads, with blanks in their place.
QString remissionText(data::Query& q, const char* field)
{
    const data::Field* f = q.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

double remissionNumber(data::Query& q, const char* field)
{
    const data::Field* f = q.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

} // namespace

// The key parts are compared as given, untrimmed, so they must be passed as they are stored. An
// unknown remission returns nullopt, not an empty Remission.
std::optional<Remission> Load(data::Connection& companyYear, const QString& source, const QString& prefix,
                              const QString& number)
{
    data::Query h(&companyYear);
    // Left joins keep the remission printable when its customer or carrier has no record.
    h.setSql(QStringLiteral("SELECT r.*, c.NOMBCLI, c.DIR1MCL, c.DIR2MCL, t.NOMBTRA FROM TBLREMCB r "
                            "LEFT JOIN TBLCLICB c ON c.CDGOCLI = r.CDGOCLI "
                            "LEFT JOIN TBLTRASP t ON t.CODITRA = r.CDGOTRP "
                            "WHERE r.FUENTE = :s AND r.PREFIJO = :p AND r.CBNTE = :n"));
    h.bind(QStringLiteral("s"), source);
    h.bind(QStringLiteral("p"), prefix);
    h.bind(QStringLiteral("n"), number);
    h.open();
    if (h.eof())
        return std::nullopt;
    Remission r;
    r.source = remissionText(h, "FUENTE");
    r.prefix = remissionText(h, "PREFIJO");
    r.number = remissionText(h, "CBNTE");
    r.customer = remissionText(h, "CDGOCLI");
    r.customerName = remissionText(h, "NOMBCLI");
    r.customerAddress1 = remissionText(h, "DIR1MCL");
    r.customerAddress2 = remissionText(h, "DIR2MCL");
    r.shipName = remissionText(h, "NOMBDSP");
    r.shipAddress1 = remissionText(h, "DIR1DSP");
    r.shipAddress2 = remissionText(h, "DIR2DSP");
    r.shipCity = remissionText(h, "CTY1DSP");
    r.order = remissionText(h, "PEDIPDC");
    r.customerOrder = remissionText(h, "NORDCLI");
    r.representative = remissionText(h, "CDGORPV");
    r.zone = remissionText(h, "ZONA");
    r.carrierName = remissionText(h, "NOMBTRA");
    r.delivery = remissionText(h, "DELIVERY");
    r.dispatch = remissionText(h, "DISPATCH");
    r.freight = remissionText(h, "FREIGHT");
    r.insurance = remissionText(h, "INSURANCE");
    r.notes = remissionText(h, "NOTAS");
    r.date = h.findField(QStringLiteral("FECHA"))->isNull() ? QDate() : h.findField(QStringLiteral("FECHA"))->asDate();
    // A dispatch date that is not filled becomes a null QDate, which the caller can test with
    // isNull.
    const data::Field* dispatched = h.findField(QStringLiteral("FLLEREM"));
    r.dispatchDate = dispatched && !dispatched->isNull() ? dispatched->asDate() : QDate();
    r.subtotal = remissionNumber(h, "SUBTREM");
    r.discount = remissionNumber(h, "VTDSREM");
    r.vat = remissionNumber(h, "VTIVREM");
    r.weight = remissionNumber(h, "PESO");
    h.close();

    data::Query l(&companyYear);
    // RECNO fixes the line order, which SQL does not otherwise guarantee. VTVTREM is taken as
    // stored, not multiplied from quantity and price.
    l.setSql(QStringLiteral("SELECT CDGOINV, DESCREM, REFEREM, CANSREM, VUVTREM, VTVTREM FROM TBLREMIT "
                            "WHERE FUENTE = :s AND PREFIJO = :p AND CBNTE = :n ORDER BY RECNO"));
    l.bind(QStringLiteral("s"), source);
    l.bind(QStringLiteral("p"), prefix);
    l.bind(QStringLiteral("n"), number);
    l.open();
    // Line is filled by position, three texts and then three numbers, so its members and this list
    // must keep the same order.
    for (; !l.eof(); l.next())
        r.lines << Line{remissionText(l, "CDGOINV"),   remissionText(l, "DESCREM"),   remissionText(l, "REFEREM"),
                        remissionNumber(l, "CANSREM"), remissionNumber(l, "VUVTREM"), remissionNumber(l, "VTVTREM")};
    l.close();
    return r;
}

QString TotalInWords(double total, const QString& currencyName)
{
    // The invoice's pre-printed words, the same converter and the same cut
    // cents, headed by "SON: " and filled again to the width.
    QString words = InvoicePrint::PrePrintedTotalInWords(total, currencyName);
    // The old fill has to go before the heading is added, or "SON: " would make the text five
    // characters longer than it was. "CIEN***" becomes "CIEN", then "SON: CIEN", and is filled
    // with asterisks again.
    while (words.endsWith(u'*'))
        words.chop(1);
    return PadText(kWordsWidth, u'L', u'*', QStringLiteral("SON: ") + words);
}

// All four arguments are strings, so a swapped pair would compile and print under the wrong
// condition.
QString DispatchConditions(const Remission& remission)
{
    return OrderLines::DispatchConditionsText(remission.delivery, remission.dispatch, remission.freight,
                                              remission.insurance);
}

} // namespace zav::RemissionPrint
