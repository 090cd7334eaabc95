#pragma once
// One remission as its prints read it, free of widgets: the header with its
// customer and carrier, the lines, and the texts the standard print builds
// (the dispatch conditions, the total in words).
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::RemissionPrint {

struct Line
{
    QString item, description, reference;
    double quantity = 0, unitPrice = 0, gross = 0;
};

struct Remission
{
    QString source, prefix, number;
    QString customer, customerName, customerAddress1, customerAddress2;
    QString shipName, shipAddress1, shipAddress2, shipCity;
    QString order, customerOrder, representative, zone, carrierName;
    QString delivery, dispatch, freight, insurance;
    QString notes;
    QDate date, dispatchDate;
    double subtotal = 0, discount = 0, vat = 0, weight = 0;
    QList<Line> lines;

    // FUENTE-PREFIJO-CBNTE.
    QString key() const { return source + u'-' + prefix + u'-' + number; }
    double total() const { return subtotal - discount + vat; }
};

// The remission, or nothing when it is not stored.
std::optional<Remission> Load(data::Connection& companyYear, const QString& source, const QString& prefix,
                              const QString& number);

// "SON: ", the words of the whole part of the total in capitals, the
// currency's name in capitals and, when the first two decimals of the total
// (cut, never rounded) are not 0, "CON cc/100"; filled with "*" up to 138
// characters. Raises ConversionError for a total the words converter cannot
// say.
QString TotalInWords(double total, const QString& currencyName);
inline constexpr int kWordsWidth = 138;

// The dispatch conditions: who collects or where it is sent, and only when
// it is sent the freight and the insurance.
QString DispatchConditions(const Remission& remission);

} // namespace zav::RemissionPrint
