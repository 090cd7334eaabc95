#pragma once
// One customer sales return as its print reads it, free of widgets: the
// header with its customer, the lines, the additional concepts with their
// names, the sums the print shows and the total in words.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace zav::data {
class Connection;
}

namespace zav::ReturnPrint {

struct Line
{
    QString item, description, reference;
    double quantity = 0, unitValue = 0, gross = 0;
};

struct Concept
{
    QString name;
    double value = 0;
};

struct Return
{
    QString source, prefix, number;
    QString customer, customerName, customerAddress1, customerAddress2;
    QString invoice, order, representative, zone, notes;
    QDate date, dispatchDate;
    // The header's figures (SUBTOTAL carries the concepts too).
    double subtotal = 0, discount = 0, vat = 0;
    // The lines' own gross and discount sums (VtaItems, DctoItems).
    double linesGross = 0, linesDiscount = 0;
    QList<Line> lines;
    QList<Concept> concepts;

    // FUENTE-PREFIJO-CBNTE.
    QString key() const { return source + u'-' + prefix + u'-' + number; }
    // "TOTAL" and "SALDO A FAVOR": SUBTOTAL + VTIVDEV - VTDSDEV.
    double balance() const { return subtotal + vat - discount; }
};

// The return, or nothing when it is not stored.
std::optional<Return> Load(data::Connection& companyYear, const QString& source, const QString& prefix,
                           const QString& number);

// "SON: " and the amount's words in capitals with the currency's name.
QString TotalInWords(double amount, const QString& currencyName);

} // namespace zav::ReturnPrint
