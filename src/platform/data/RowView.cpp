/*
 * Gives row readers shared text trimming and date parsing on top of the engine's utf8() bytes,
 * avoiding a QString for plain ISO dates.
 */
#include "platform/data/RowView.h"

namespace zav::data {

RowView::~RowView() = default;

RowView::Stored RowView::stored(int) const
{
    return Stored::Unknown;
}

// The result points into the same bytes as utf8() and lives no longer than they do. A column of
// blanks only ends with begin equal to end, giving an empty view.
QByteArrayView RowView::trimmedUtf8(int column) const
{
    QByteArrayView t = utf8(column);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    qsizetype begin = 0, end = t.size();
    while (begin < end && blank(t[begin]))
        ++begin;
    while (end > begin && blank(t[end - 1]))
        --end;
    return t.sliced(begin, end - begin);
}

QDate RowView::date(int column) const
{
    // yyyy-MM-dd, read without the general parser; anything else (a date
    // with a time after it, a blank) through it.
    const QByteArrayView iso = utf8(column);
    if (iso.size() == 10 && iso[4] == '-' && iso[7] == '-') {
        const auto digits = [&iso](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i) {
                const char c = iso[i];
                if (c < '0' || c > '9')
                    return -1;
                n = n * 10 + (c - '0');
            }
            return n;
        };
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        // "2024-03-05" gives 2024, 3 and 5. Digits that form no real date, such as month 13,
        // return an invalid QDate here without reaching the general parser.
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    if (iso.isEmpty())
        return {};
    return QDate::fromString(QString::fromUtf8(iso).left(10), Qt::ISODate);
}

} // namespace zav::data
