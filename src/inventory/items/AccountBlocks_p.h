#pragma once
// The block of accounts a listing prints per warehouse or inventory group,
// on paper and on the text twin: three stock accounts, one per line, and
// the matrix of the sales, discount, return and cost-of-sales accounts by
// VAT kind.
#include <QString>
#include <QStringList>

namespace zav::report {
class ReportBand;
}

namespace zav::InventoryAccountBlocks {

struct Captions
{
    QString stockHeading;    // over the three stock accounts; none when empty
    QStringList stockLines;  // the captions of the three stock accounts
    QString othersHeading;   // over the matrix
    QStringList kindColumns; // taxed, exempt, excluded
    QStringList familyRows;  // sales, discounts, returns, cost of sales
};

// Fields of the three stock accounts, in the order of their captions.
// Adds the block to the band at top (millimetres on paper, lines on the
// twin); the height it takes.
double AddToPaper(report::ReportBand* band, double top, const Captions& captions, const QStringList& stockFields);
int AddToText(report::ReportBand* band, int top, const Captions& captions, const QStringList& stockFields);

} // namespace zav::InventoryAccountBlocks
