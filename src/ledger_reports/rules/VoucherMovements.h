#pragma once
// The figures of the voucher movements window ("Movimientos"): one voucher's
// header with its debit and credit totals and their difference, and its
// lines; which headers the window lists in the session period; and when the
// difference marker shows.
#include "frame/posting/PostingContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zav::data {
class Connection;
}

namespace zav {

struct VoucherMovementLine
{
    QString account;     // CDGOCTA
    QString party;       // CDGOINT: customer, item or supplier
    QString description; // DESCMVK
    double value = 0;    // VRDBMVK - VRCRMVK
    QString nit, beneficiary;
    QString inWarehouse, outWarehouse; // BODEMVI, BODDMVI
    double unitsIn = 0, unitsOut = 0;  // CANEMVI, CANSMVI
    QString costCentre, analysis;
};

struct VoucherMovement
{
    QString source, sourceName, prefix, number, description, user;
    QDate date;
    double debit = 0, credit = 0; // SUDBDCT, SUCRDCT
    double difference() const { return debit - credit; }
    QList<VoucherMovementLine> lines; // in the order they were written
    bool found = false;
};

// The voucher of the key, its amounts rounded to the decimals.
VoucherMovement VoucherMovementOf(data::Connection& year, const QString& source, const QString& prefix,
                                  const QString& number, int decimals);

// The marker over the lines shows for a voucher whose debits and credits
// differ, and for one with no amounts at all.
bool ShowsDifferenceMarker(double debit, double credit, int decimals);

// The closing vouchers the window lists in the closing period.
enum class ClosingVoucherSource
{
    Closing55, // source "55"
    ClosingCC, // source "CC", prefix "13"
};

// The headers' filter of the window, in the filter language with its
// values: in a month the numbered vouchers of the period's dates; in the
// closing period the closing vouchers of the chosen kind over the year.
struct VoucherHeaderFilter
{
    QString expression;
    QVariantMap params;
};
VoucherHeaderFilter VoucherHeaderFilterFor(const PostingContext& context,
                                           ClosingVoucherSource closing = ClosingVoucherSource::Closing55);

} // namespace zav
