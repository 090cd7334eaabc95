#pragma once
// Pins the system's number and date conventions for the life of the object
// and puts back whatever was in force before (the system's, or an outer
// fixture's pin), so a test that needs "1.234,56" or "dd/MM/yyyy" gets it on
// any machine.
#include "platform/os/SystemLocale.h"

#include <optional>

class QLocale;

namespace zav::test {

class LocaleFixture
{
public:
    explicit LocaleFixture(const os::LocaleSettings& settings);
    // The conventions a given locale has, e.g. QLocale(QLocale::Spanish, QLocale::Colombia).
    explicit LocaleFixture(const QLocale& locale);
    ~LocaleFixture();

    LocaleFixture(const LocaleFixture&) = delete;
    LocaleFixture& operator=(const LocaleFixture&) = delete;

private:
    std::optional<os::LocaleSettings> m_previous;
};

} // namespace zav::test
