#pragma once
// The number and date conventions the program works with: decimal and
// thousands separators, short-date pattern and its date separator. They are
// the program's own, Colombia's ("," decimals, "." thousands, dates typed and
// shown day/month/four-digit year), whatever locale the system runs under (a
// bare C or an en_US system has no usable short date), so no LANG or LC_*
// setting changes them; tests pin others with override().
#include <QString>

#include <optional>

class QLocale;

namespace zav::os {

struct LocaleSettings
{
    QChar decimalSeparator;
    QChar thousandSeparator;
    QString shortDatePattern; // Qt pattern letters, e.g. "dd/MM/yyyy"
    QChar dateSeparator;      // null when the pattern has none
};

class SystemLocale
{
public:
    static LocaleSettings current();
    // The program's own conventions, current() when nothing is pinned.
    static LocaleSettings programSettings();
    static QChar decimalSeparator() { return current().decimalSeparator; }
    static QChar thousandSeparator() { return current().thousandSeparator; }
    static QString shortDatePattern() { return current().shortDatePattern; }
    static QChar dateSeparator() { return current().dateSeparator; }

    // The settings a given locale has (ShortFormat date pattern).
    static LocaleSettings fromLocale(const QLocale& locale);
    // First character of a date pattern that separates its fields, outside
    // quoted text; null when there is none.
    static QChar dateSeparatorOf(const QString& pattern);

    // Pins the settings (tests); reset() returns to the program's.
    static void override(const LocaleSettings& settings);
    static void reset();
    // The pinned settings, if any (so a pin can be restored after a nested one).
    static std::optional<LocaleSettings> overridden();
};

} // namespace zav::os
