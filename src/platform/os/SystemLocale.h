#pragma once
// The operating system's number and date conventions as the program reads
// them: decimal and thousands separators, short-date pattern and its date
// separator. Read from the system QLocale; tests pin them with override().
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
    static QChar decimalSeparator() { return current().decimalSeparator; }
    static QChar thousandSeparator() { return current().thousandSeparator; }
    static QString shortDatePattern() { return current().shortDatePattern; }
    static QChar dateSeparator() { return current().dateSeparator; }

    // The settings a given locale has (ShortFormat date pattern).
    static LocaleSettings fromLocale(const QLocale& locale);
    // First character of a date pattern that separates its fields, outside
    // quoted text; null when there is none.
    static QChar dateSeparatorOf(const QString& pattern);

    // Pins the settings (tests); reset() returns to the system's.
    static void override(const LocaleSettings& settings);
    static void reset();
    // The pinned settings, if any (so a pin can be restored after a nested one).
    static std::optional<LocaleSettings> overridden();
};

} // namespace zav::os
