/*
 * Stores the four currency and cent names a derived converter supplies, for the public getters to
 * return unchanged.
 */
#include "frame/core/TNumWordsLangDriver.h"

namespace zav {

void TNumWordsLangDriver::setCurrencyNames(const QString& singular, const QString& plural, const QString& centSingular,
                                           const QString& centPlural)
{
    m_currencySingular = singular;
    m_currencyPlural = plural;
    m_centSingular = centSingular;
    m_centPlural = centPlural;
}

} // namespace zav
