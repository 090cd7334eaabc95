#include "platform/report/ReportSystemData.h"
#include "platform/report/ReportContext.h"

#include <QLocale>

namespace zav::report {

ReportSystemData::ReportSystemData(const QRectF& geometry, SystemDataKind data, const QString& prefix)
    : ReportText(Kind::SystemData, geometry), m_data(data), m_prefix(prefix)
{
}

QString ReportSystemData::valueText(const ReportContext& context) const
{
    // Dates and times follow the system's short formats unless the layout
    // gives its own pattern (Qt pattern letters).
    const QLocale locale;
    const QDateTime at = context.printedAt();
    const QString mask = displayFormat();
    QString value;
    switch (m_data) {
    case SystemDataKind::Date:
        value = mask.isEmpty() ? locale.toString(at.date(), QLocale::ShortFormat) : at.date().toString(mask);
        break;
    case SystemDataKind::Time:
        value = mask.isEmpty() ? locale.toString(at.time(), QLocale::ShortFormat) : at.time().toString(mask);
        break;
    case SystemDataKind::DateTime:
        value = mask.isEmpty() ? locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                     locale.toString(at.time(), QLocale::ShortFormat)
                               : at.toString(mask);
        break;
    case SystemDataKind::PageNumber:
        value = QString::number(context.pageNumber());
        break;
    case SystemDataKind::PageCount:
        value = context.pageCount() > 0 ? QString::number(context.pageCount()) : QString();
        break;
    }
    // The locale writes "a. m." with a no-break space, which a character
    // printer's code page prints as another letter: the time is one text of
    // plain characters on every printer.
    value.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    return m_prefix + value;
}

} // namespace zav::report
