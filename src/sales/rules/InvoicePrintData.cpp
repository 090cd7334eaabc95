/*
 * Reads one stored invoice with everything its printed form shows, and turns its totals and terms
 * into Spanish text. Load fills an Invoice from the header row first, then uses the codes found
 * there to look up the customer, city, representative, credit line and remission, and the invoice
 * key to collect lines, concepts and instalments. The remaining functions work on that filled
 * Invoice or on a plain amount and run no queries of their own, so Load has to come first. Two
 * layouts are served, standard and pre-printed, and they word payment terms and amounts by
 * different rules.
 */
#include "sales/rules/InvoicePrintData.h"

#include "frame/core/TLetras.h"
#include "frame/core/TNumWordsEspanol.h"
#include "frame/core/ZavUtils.h"
#include "inventory/rules/OrderLines.h"
#include "platform/data/Connection.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QLocale>
#include <QSqlQuery>

#include <cmath>

namespace zav::InvoicePrint {

namespace {

// A column as text without the blanks around it. A NULL gives an empty string, so a missing value
// and a blank one look the same to the callers.
QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString().trimmed();
}

// The ordering that keeps detail rows in stored order. The leading blank matters, because callers
// append the result straight after their WHERE clause.
QString orderByRecno()
{
    return QStringLiteral(" ORDER BY ") + data::Dialect::recnoColumn();
}

// The first row of a statement over one table, handed to fill; false when
// there is none.
bool firstRow(data::Store& store, const QString& sql, const QVariantList& values, const QString& table,
              const std::function<void(const QSqlQuery&)>& fill)
{
    QSqlQuery q = store.execute(sql, values, table);
    // With no row, fill is not called and its targets keep what they held. Load relies on this: a
    // missing customer, city or credit line leaves those fields at their defaults instead of
    // failing the invoice.
    if (!q.next())
        return false;
    fill(q);
    return true;
}

// The invoice's kind of payment: TIPOLIN read as a number, 0 when it is none.
int lineKindOf(const Invoice& invoice)
{
    // " 2 " reads as 2, while an empty or non-numeric value gives 0, which both payment texts
    // treat as no known kind.
    bool ok = false;
    const int kind = invoice.lineKind.trimmed().toInt(&ok);
    return ok ? kind : 0;
}

// Letras of a whole number with the currency given, lower case.
QString letrasOf(qint64 number, const QString& currency)
{
    TLetras letras;
    letras.setMoneda(currency);
    letras.setCentavos(QStringLiteral("Centavos"));
    letras.setSeparador(u'.');
    letras.setNumero(static_cast<long double>(number));
    return letras.ConvertToWords();
}

// The words of a whole amount of the standard layout, in capitals: exact
// millions say "millones de pesos " rather than the currency after the
// words, and nothing is zero.
QString standardWholeWords(qint64 whole, bool foreign, const QString& currency)
{
    const QString unitName = foreign ? QStringLiteral("dolares ") : QStringLiteral("pesos ");
    QString words;
    if (whole == 0) {
        words = QStringLiteral("cero ") + currency;
    } else if (whole == 1000000) {
        words = QStringLiteral("un millon de ") + unitName;
    } else {
        words = letrasOf(whole, currency);
        // An exact number of millions is cut at "millon" and finished by hand: for 3,000,000 the
        // words before the cut stay and "millones de pesos " follows. 3,000,500 is not a multiple
        // of a million, so it keeps the converter's words and currency. If "millon" is not found,
        // the words also stay as converted.
        const qsizetype cut = words.indexOf(QStringLiteral("millon"));
        if (whole >= 2000000 && whole % 1000000 == 0 && cut >= 0)
            words = words.left(cut) + QStringLiteral("millones de ") + unitName;
    }
    return words.toUpper();
}

// Adds up one amount over the lines; the member pointer selects which, so the gross and discount
// totals share one loop. No lines give 0.
double sumOf(const QList<Line>& lines, double Line::*amount)
{
    double sum = 0;
    for (const Line& l : lines)
        sum += l.*amount;
    return sum;
}

} // namespace

// The total of the lines as stored, separate from the gross field, which Load takes from the
// header's SUBTFAC.
double Invoice::linesGross() const
{
    return sumOf(lines, &Line::gross);
}

double Invoice::linesDiscount() const
{
    return sumOf(lines, &Line::discount);
}

// An invoice without a currency counts as local even when the secondary code is empty too, which a
// bare comparison would call foreign. The code given is trimmed because the stored one was trimmed
// on loading.
bool Invoice::isForeign(const QString& secondaryCurrencyCode) const
{
    return !currency.isEmpty() && currency == secondaryCurrencyCode.trimmed();
}

// Gives nullopt only when the header row is missing; each later lookup may find nothing and leaves
// its fields empty. The order of the steps matters, since later queries bind values that earlier
// ones filled.
std::optional<Invoice> Load(data::Connection& connection, const QString& source, const QString& prefix,
                            const QString& number)
{
    data::Store& store = *connection.store();
    const QVariantList key = {source, prefix, number};
    Invoice inv;
    inv.source = source;
    inv.prefix = prefix;
    inv.number = number;
    const bool found = firstRow(
        store,
        QStringLiteral("SELECT CDGOCLI, PEDIPDC, FECHFAC, FLLEFAC, CDGORPV, ZONAFAC, MONEFAC, NORDCLI, FORDCLI, "
                       "CDGOLIN, TIPOLIN, NOMBDSP, DIR1DSP, DIR2DSP, DIR3DSP, NOTAS, INSURANCE, DELIVERY, FREIGHT, "
                       "DISPATCH, SUBTFAC, VTDSFAC, VTIVFAC, RTE_ICA FROM TBLFACCB "
                       "WHERE FNTEFAC = ? AND PREFFAC = ? AND CBTEFAC = ?"),
        key, QStringLiteral("TBLFACCB"), [&](const QSqlQuery& q) {
            // Columns are read by position, so a change to the SELECT list must be matched by the
            // indexes here.
            inv.customer = text(q, 0);
            inv.order = text(q, 1);
            inv.date = q.value(2).toDate();
            inv.dispatchDate = q.value(3).toDate();
            inv.representative = text(q, 4);
            inv.zone = text(q, 5);
            inv.currency = text(q, 6);
            inv.customerOrder = text(q, 7);
            inv.customerOrderDate = q.value(8).toDate();
            inv.creditLine = text(q, 9);
            inv.lineKind = text(q, 10);
            inv.shipName = text(q, 11);
            inv.shipAddress1 = text(q, 12);
            inv.shipAddress2 = text(q, 13);
            inv.shipAddress3 = text(q, 14);
            // Notes keep their own blanks and line breaks; the other text fields are trimmed.
            inv.notes = q.value(15).toString();
            inv.insurance = text(q, 16);
            inv.delivery = text(q, 17);
            inv.freight = text(q, 18);
            inv.dispatch = text(q, 19);
            inv.gross = q.value(20).toDouble();
            inv.discounts = q.value(21).toDouble();
            inv.vat = q.value(22).toDouble();
            inv.icaWithholding = q.value(23).toDouble();
        });
    if (!found)
        return std::nullopt;

    // Held only to find the city's name: the customer query fills both and the next query binds
    // them, so the two cannot be swapped.
    QString department;
    QString city;
    firstRow(store,
             QStringLiteral("SELECT NOMBCLI, DIR1MCL, DIR2MCL, NUIDMCL, PHPBCLI, DEPTO, CDGOCTY FROM TBLCLICB "
                            "WHERE CDGOCLI = ?"),
             {inv.customer}, QStringLiteral("TBLCLICB"), [&](const QSqlQuery& q) {
                 inv.customerName = text(q, 0);
                 inv.customerAddress1 = text(q, 1);
                 inv.customerAddress2 = text(q, 2);
                 inv.customerTaxId = text(q, 3);
                 inv.customerPhone = text(q, 4);
                 department = text(q, 5);
                 city = text(q, 6);
             });
    firstRow(store, QStringLiteral("SELECT NOMBCTY FROM TBLPARCD WHERE DEPTO = ? AND CDGOCTY = ?"), {department, city},
             QStringLiteral("TBLPARCD"), [&](const QSqlQuery& q) { inv.customerCity = text(q, 0); });
    firstRow(store, QStringLiteral("SELECT NOMBRPV FROM TBLRPVCB WHERE CDGORPV = ?"), {inv.representative},
             QStringLiteral("TBLRPVCB"), [&](const QSqlQuery& q) { inv.representativeName = text(q, 0); });
    firstRow(store, QStringLiteral("SELECT NOMBLIN, PZMDMLC FROM TBLCLILC WHERE CDGOCLI = ? AND CDGOLIN = ?"),
             {inv.customer, inv.creditLine}, QStringLiteral("TBLCLILC"), [&](const QSqlQuery& q) {
                 inv.creditLineName = text(q, 0);
                 inv.creditLineDays = q.value(1).toInt();
             });

    store.executeRows(
        QStringLiteral("SELECT CDGOINV, DESCFAC, REFEFAC, CANSFAC, VUVTFAC, VTVTFAC, VTDSFAC, VTIVFAC FROM TBLFACIT "
                       "WHERE FNTEFAC = ? AND PREFFAC = ? AND CBTEFAC = ?") +
            orderByRecno(),
        key,
        [&](const QSqlQuery& q) {
            // The braces fill a Line by position, so the columns selected must follow the order of
            // its members.
            inv.lines.append({text(q, 0), text(q, 1), text(q, 2), q.value(3).toDouble(), q.value(4).toDouble(),
                              q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()});
        },
        QStringLiteral("TBLFACIT"));

    // A concept whose code starts with "-" is named by its account.
    store.executeRows(
        QStringLiteral("SELECT a.CDGOCON, a.VALOR, c.NOMBCTA, i.DESCIMP FROM TBLFACAD a "
                       "LEFT OUTER JOIN TBLKONCB c ON c.CDGOCTA = a.CDGOCTA "
                       "LEFT OUTER JOIN TBLIMPTO i ON i.CDGOIMP = a.CDGOCON AND i.TIPOIMP = ? "
                       "WHERE a.FNTEFAC = ? AND a.PREFFAC = ? AND a.CBTEFAC = ? ORDER BY a.") +
            data::Dialect::recnoColumn(),
        {QStringLiteral("F"), source, prefix, number},
        [&](const QSqlQuery& q) {
            // The outer joins keep a concept that has no account or tax row; it is then listed
            // with its value and an empty name. "F" is bound ahead of the invoice key because its
            // placeholder stands in the join, before the WHERE clause.
            const QString code = text(q, 0);
            inv.concepts.append(
                {code, code.startsWith(u'-') ? text(q, 2) : text(q, 3), q.value(1).toDouble()});
        },
        QStringLiteral("TBLFACAD"));

    store.executeRows(QStringLiteral("SELECT REFEMFC, VCTOMFC, VALOMFC FROM TBLCLIFC "
                                     "WHERE TIDOMFC = ? AND PREFMFC = ? AND NUDOMFC = ?") +
                          orderByRecno(),
                      key,
                      [&](const QSqlQuery& q) {
                          inv.instalments.append({text(q, 0), q.value(1).toDate(), q.value(2).toDouble()});
                      },
                      QStringLiteral("TBLCLIFC"));

    // The remission that served the invoice's order, the first in key order.
    if (!inv.order.isEmpty())
        firstRow(store,
                 QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, NORDCLI FROM TBLREMCB WHERE PEDIPDC = ? "
                                "ORDER BY FUENTE, PREFIJO, CBNTE"),
                 {inv.order}, QStringLiteral("TBLREMCB"), [&](const QSqlQuery& q) {
                     // Source, prefix and number run together without a separator. When several
                     // remissions served the order, only the first one is shown.
                     inv.remission = text(q, 0) + text(q, 1) + text(q, 2);
                     inv.remissionOrder = text(q, 3);
                 });
    return inv;
}

// Words the terms by kind of payment: 1 gives the credit line's name alone, 2 adds the days, as in
// "... CON PLAZO MAXIMO DE 30 DIAS", and 3 lists the instalments. The money callback is used only
// for kind 3, once per instalment, and must then be callable.
QString StandardPaymentConditions(const Invoice& invoice, const std::function<QString(double)>& money,
                                  const QString& datePattern)
{
    const QString days = QString::number(invoice.creditLineDays);
    switch (lineKindOf(invoice)) {
    case 1:
        return invoice.creditLineName;
    case 2:
        return invoice.creditLineName + QStringLiteral(" CON PLAZO MAXIMO DE ") + days + QStringLiteral(" DIAS");
    case 3: {
        QString text = QStringLiteral("CREDITO EN CUOTAS CON PLAZO MAXIMO DE ") + days + QStringLiteral(" DIAS. ");
        for (const Instalment& i : invoice.instalments)
            text += QStringLiteral(" Cuota ") + i.reference + QStringLiteral(" para ") +
                    i.due.toString(datePattern) + QStringLiteral(" por ") + money(i.value);
        return text;
    }
    default:
        return QStringLiteral("Forma de pago no definida");
    }
}

// Empty for an invoice without an order, even if its own delivery or freight fields are filled.
QString DispatchConditions(const Invoice& invoice)
{
    if (invoice.order.isEmpty())
        return {};
    return OrderLines::DispatchConditionsText(invoice.delivery, invoice.dispatch, invoice.freight, invoice.insurance);
}

// The amount in capitals, with its sign dropped, followed by a row of asterisks. Cents are added
// only when there are some.
QString StandardTotalInWords(double total, int valueDecimals, bool foreign, const QString& foreignCurrencyName)
{
    // The stored totals carry the company's decimals: the cents are read at
    // that many decimals, so 1,235.50 is 1,235 and fifty cents whatever the
    // binary fraction of the amount.
    const int decimals = qMax(0, valueDecimals);
    // Rounding comes before the split so that a carry reaches the whole part: 1,234.999 at two
    // decimals becomes 1,235 with no cents, not 1,234 and one hundred cents.
    const double rounded = RoundToDecimals(std::fabs(total), decimals);
    const qint64 whole = static_cast<qint64>(std::floor(rounded));
    // Rounded to the nearest integer because the binary fraction can fall just under the true
    // value; plain truncation could turn 29 cents into 28.
    const qint64 cents = std::llround((rounded - static_cast<double>(whole)) * std::pow(10.0, decimals));
    const QString currency = foreign ? foreignCurrencyName : QStringLiteral("Pesos");
    QString words = standardWholeWords(whole, foreign, currency);
    if (cents != 0) {
        // Converted with an empty currency, since the word for cents is added below, singular for
        // exactly one.
        const QString centsWords = letrasOf(cents, QString()).trimmed();
        words = words.trimmed() + QStringLiteral(" CON ") + centsWords.toUpper() + u' ' +
                (cents == 1 ? QStringLiteral("CENTAVO") : QStringLiteral("CENTAVOS"));
    }
    return words + QStringLiteral(" *******");
}

// Unlike the standard layout, an unknown kind prints nothing here instead of a "no definida" text.
QString PrePrintedPaymentForm(const Invoice& invoice)
{
    const int kind = lineKindOf(invoice);
    if (kind < 1 || kind > 3)
        return {};
    return OrderLines::PaymentConditionsText(invoice.lineKind, invoice.creditLineName, invoice.creditLineDays);
}

QString PrePrintedTotalInWords(double total, const QString& currencyName)
{
    // The amount as the decimal number it shows, not as its binary fraction:
    // 1,234.56 has 56 cents and .999 has 99 (cut, never rounded).
    const QString shown = QLocale::c().toString(std::fabs(total), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shown.indexOf(u'.');
    const QString wholeText = point < 0 ? shown : shown.left(point);
    // Two zeros are appended before cutting to two digits, so .5 gives "50" and .999 gives "99". A
    // whole amount has no point and leaves the fraction empty.
    const QString fraction = point < 0 ? QString() : QString(shown.mid(point + 1) + QStringLiteral("00")).left(2);
    bool ok = false;
    const qint64 whole = wholeText.toLongLong(&ok);
    // Reached when the whole part does not fit a 64-bit integer; the caller gets an exception, not
    // a partial text.
    if (!ok)
        throw ConversionError(QStringLiteral("NumWords - Lo siento, Esto es solo un entero ..."));
    const QString words = TNumWordsEspanol::CreateForCountry(1, false).NumberToWords(whole).toUpper();
    QString text = words + u' ' + currencyName.trimmed().toUpper();
    // A fraction cut to "00", as in 1,234.001, is left out just like a whole amount; otherwise the
    // cents are shown as digits, for example " CON 56/100".
    if (!fraction.isEmpty() && fraction != QLatin1String("00"))
        text += QStringLiteral(" CON ") + fraction + QStringLiteral("/100");
    return PadText(kPrePrintedWordsWidth, u'L', u'*', text);
}

} // namespace zav::InvoicePrint
