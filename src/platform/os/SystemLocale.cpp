/*
 * Holds one optional pinned set of number and date conventions behind a mutex; current() answers
 * from it, or from the program's fixed settings when nothing is pinned. Settings are handed out as
 * copies, so a later override() or reset() does not alter what a caller already has. A set can
 * also be derived from a QLocale, whose date separator is found by scanning its short pattern.
 */
#include "platform/os/SystemLocale.h"

#include <QLocale>

#include <mutex>

namespace zav::os {

namespace {

std::mutex gMutex;
std::optional<LocaleSettings> gOverride;

QChar firstChar(const QString& s)
{
    return s.isEmpty() ? QChar() : s.front();
}

} // namespace

LocaleSettings SystemLocale::current()
{
    {
        const std::lock_guard lock(gMutex);
        if (gOverride)
            return *gOverride;
    }
    return programSettings();
}

LocaleSettings SystemLocale::programSettings()
{
    return LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')};
}

LocaleSettings SystemLocale::fromLocale(const QLocale& locale)
{
    LocaleSettings s;
    s.decimalSeparator = firstChar(locale.decimalPoint());
    s.thousandSeparator = firstChar(locale.groupSeparator());
    s.shortDatePattern = locale.dateFormat(QLocale::ShortFormat);
    s.dateSeparator = dateSeparatorOf(s.shortDatePattern);
    return s;
}

QChar SystemLocale::dateSeparatorOf(const QString& pattern)
{
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        // In "dd/MM/yyyy" the two letters d are passed over and '/' is returned.
        if (!quoted && !c.isLetter())
            return c;
    }
    return QChar();
}

void SystemLocale::override(const LocaleSettings& settings)
{
    const std::lock_guard lock(gMutex);
    gOverride = settings;
}

void SystemLocale::reset()
{
    const std::lock_guard lock(gMutex);
    gOverride.reset();
}

std::optional<LocaleSettings> SystemLocale::overridden()
{
    const std::lock_guard lock(gMutex);
    return gOverride;
}

} // namespace zav::os
