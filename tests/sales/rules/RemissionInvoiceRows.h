/*
 * Writes a remission straight into the store, one header row in TBLREMCB and one row in TBLREMIT
 * per line given, without going through the remission rules. The caller chooses what is already
 * invoiced and returned, so a test can begin with a remission that is partly billed. Header and
 * lines share the number, customer and date passed in.
 */
#pragma once
// Remissions of customer C1 as their save leaves them, for the tests of the
// invoice of remissions: the header "RM 00 <number>" (order 100020,
// representative V1, zone 02) and its lines, each at 40,000 a unit less 10 %
// with 19 % VAT (code 01), costing 100, in warehouse 01.
#include "sales/rules/SalesRulesFixture.h"

#include <QDate>
#include <QList>

namespace zav::test {

struct RemittedLine
{
    // Also makes the description and the reference: "A" gives "REMITIDO A" and "REF-A".
    const char* item;
    const char* sequence;
    // Stored as given, so the caller keeps invoiced plus returned within remitted. What is left to
    // bill is the difference: 10, 3 and 2 leave 5.
    double remitted, invoiced, returned;
};

// The number is stored without padding. Pass it in six places, as "000001", or the joined key
// "RM00000001" will not match the row.
inline void addRemission(SalesCompany& company, const QString& number, const QDate& date,
                         const QList<RemittedLine>& lines)
{
    company.add(QStringLiteral("TBLREMCB"), {{"FUENTE", "RM"},
                                             {"PREFIJO", "00"},
                                             {"CBNTE", number},
                                             {"CDGOCLI", "C1"},
                                             {"PEDIPDC", "100020"},
                                             {"FECHA", date},
                                             {"CDGORPV", "V1"},
                                             {"ZONA", "02"},
                                             {"NOMBDSP", "BODEGA CLIENTE"},
                                             {"DIR1DSP", "CALLE 1"},
                                             {"DELIVERY", "1"}});
    // The date is repeated on the lines because it can be changed there by itself: a test that
    // moves FECHREM of one line changes whether that line can be billed.
    for (const RemittedLine& l : lines)
        company.add(QStringLiteral("TBLREMIT"), {{"FUENTE", "RM"},
                                                 {"PREFIJO", "00"},
                                                 {"CBNTE", number},
                                                 {"FECHREM", date},
                                                 {"CDGOCLI", "C1"},
                                                 {"CDGORPV", "V1"},
                                                 {"NPEDREM", "100020"},
                                                 {"SEQUREM", l.sequence},
                                                 {"CDGOINV", l.item},
                                                 {"DESCREM", QString(QStringLiteral("REMITIDO ") + QLatin1String(l.item))},
                                                 {"CANSREM", l.remitted},
                                                 {"CANSFAC", l.invoiced},
                                                 {"BACKFAC", l.returned},
                                                 {"VUVTREM", 40000.0},
                                                 {"PIVAREM", 19.0},
                                                 {"PDESREM", 10.0},
                                                 {"BODEREM", "01"},
                                                 {"ZONAREM", "02"},
                                                 {"REFEREM", QString(QStringLiteral("REF-") + QLatin1String(l.item))},
                                                 {"GRAVAME", "G"},
                                                 {"COSTREM", 100.0},
                                                 {"CDGOIVA", "01"}});
}

} // namespace zav::test
