#pragma once
// The period of the ledger query windows: the four history columns of the
// session's working month (opening, closing, debits, credits; the closing
// columns in the closing period) and the period chooser, whose names run
// from the fiscal year's first month through "Cierre", then "Año Completo",
// each giving a date range.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav {

struct PostingContext;

struct QueryPeriodColumns
{
    QString opening;
    QString closing;
    QString debit;
    QString credit;
};

// The working month's columns: SANmm, the next month's opening (SALDO after
// December), MDBmm and MCRmm; SALDO, CLOSE, MDBCLOSE and MCRCLOSE in the
// closing period.
QueryPeriodColumns SessionQueryColumns(const PostingContext& context);

inline const QString kWholeYearPeriod = QStringLiteral("Año Completo");

// The chooser's names: the period names from firstMonth (1..12; January
// when outside) through "Cierre", then "Año Completo".
QStringList QueryPeriodNames(int firstMonth);

// A chosen period: 0 the whole year, 1..12 a month, 13 the closing period,
// with its first and last day (31 December both for the closing period).
struct QueryPeriod
{
    int period = 0;
    QDate from;
    QDate to;
};

// The period a chooser name stands for in the year; nullopt for a name the
// chooser does not offer.
std::optional<QueryPeriod> QueryPeriodOf(const QString& name, int year);

} // namespace zav
