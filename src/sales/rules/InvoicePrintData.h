#pragma once
// What the invoice layouts print, free of widgets: one stored invoice read
// whole (header, customer, representative, credit line, lines, additional
// concepts, instalments and the remission of its order), and the texts the
// layouts build from it: payment and dispatch conditions and the total in
// words with its cents.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::InvoicePrint {

struct Line
{
    QString item;        // CDGOINV
    QString description; // DESCFAC
    QString reference;   // REFEFAC
    double quantity = 0; // CANSFAC
    double unitPrice = 0; // VUVTFAC
    double gross = 0;    // VTVTFAC
    double discount = 0; // VTDSFAC
    double vat = 0;      // VTIVFAC
    // Quantity times unit price, not rounded: the line total in the
    // invoice's foreign currency.
    double foreignTotal() const { return quantity * unitPrice; }
};

struct Concept
{
    QString code;  // CDGOCON
    QString label; // the account's name for a code starting with "-", else the concept's description
    double value = 0;
};

struct Instalment
{
    QString reference; // REFEMFC
    QDate due;         // VCTOMFC
    double value = 0;  // VALOMFC
};

struct Invoice
{
    QString source, prefix, number;
    QString customer;      // CDGOCLI
    QString order;         // PEDIPDC
    QDate date;            // FECHFAC
    QDate dispatchDate;    // FLLEFAC
    QString representative; // CDGORPV
    QString zone;          // ZONAFAC
    QString currency;      // MONEFAC
    QString customerOrder; // NORDCLI
    QDate customerOrderDate; // FORDCLI
    QString creditLine;    // CDGOLIN
    QString lineKind;      // TIPOLIN
    QString shipName, shipAddress1, shipAddress2, shipAddress3;
    QString notes;
    QString insurance, delivery, freight, dispatch;
    double gross = 0;          // SUBTFAC
    double discounts = 0;      // VTDSFAC
    double vat = 0;            // VTIVFAC
    double icaWithholding = 0; // RTE_ICA

    QString customerName, customerAddress1, customerAddress2, customerCity, customerTaxId, customerPhone;
    QString representativeName; // NOMBRPV
    QString creditLineName;     // NOMBLIN
    int creditLineDays = 0;     // PZMDMLC

    QString remission;      // source, prefix and number of the remission of the invoice's order
    QString remissionOrder; // that remission's NORDCLI

    QList<Line> lines;
    QList<Concept> concepts;
    QList<Instalment> instalments;

    // "source-prefix-number", as the layouts show the invoice.
    QString numberText() const { return source + u'-' + prefix + u'-' + number; }
    double total() const { return gross + vat - discounts; }
    // Sums of the lines, which the standard layout prints under them.
    double linesGross() const;
    double linesDiscount() const;
    bool isForeign(const QString& secondaryCurrencyCode) const;
};

// The invoice of that key, nothing when it is not stored. Every value is
// bound, never written into the statements.
std::optional<Invoice> Load(data::Connection& connection, const QString& source, const QString& prefix,
                            const QString& number);

// --- Texts of the standard layout.

// The payment conditions by the kind of the credit line: its name; its name
// and longest term; instalments with each receivable document of the
// invoice (money formats the value); "Forma de pago no definida" otherwise.
QString StandardPaymentConditions(const Invoice& invoice, const std::function<QString(double)>& money,
                                  const QString& datePattern);
// The dispatch conditions, only when the invoice has an order.
QString DispatchConditions(const Invoice& invoice);
// The total in words in capitals followed by " *******": the whole part with
// its currency ("PESOS", or the foreign currency's name), exact millions as
// "... MILLONES DE PESOS " ("DE DOLARES " on a foreign-currency invoice),
// and the cents, taken at the company's value decimals, as "CON ... CENTAVOS".
QString StandardTotalInWords(double total, int valueDecimals, bool foreign, const QString& foreignCurrencyName);

// --- Texts of the pre-printed layouts.

// "CONTADO EN ...", "CREDITO RESPALDADO CON ... CON PLAZO MAXIMO DE n DIAS",
// "CREDITO EN CUOTAS CON PLAZO MAXIMO DE n DIAS", nothing for another kind.
QString PrePrintedPaymentForm(const Invoice& invoice);
// The words of the whole part in capitals, the currency name in capitals,
// "CON cc/100" when there are cents, filled with "*" up to 138 characters.
// The cents are the first two decimals of the amount as a decimal number,
// never rounded. Raises ConversionError from 1,000,000,000 on, which the
// words converter cannot say.
QString PrePrintedTotalInWords(double total, const QString& currencyName);
inline constexpr int kPrePrintedWordsWidth = 138;

} // namespace zav::InvoicePrint
