/*
 * Reads the override in force in the initialiser, before the body replaces it; the other way
 * round, the destructor would put back its own settings.
 */
#include "support/LocaleFixture.h"

#include <QLocale>

namespace zav::test {

LocaleFixture::LocaleFixture(const os::LocaleSettings& settings) : m_previous(os::SystemLocale::overridden())
{
    os::SystemLocale::override(settings);
}

LocaleFixture::LocaleFixture(const QLocale& locale) : LocaleFixture(os::SystemLocale::fromLocale(locale)) {}

LocaleFixture::~LocaleFixture()
{
    if (m_previous)
        os::SystemLocale::override(*m_previous);
    else
        os::SystemLocale::reset();
}

} // namespace zav::test
