#pragma once
// The interface of a number-to-words converter for one language. Beside the
// three conversions it keeps the currency and cent names of the country it
// was made for; the Spanish words of the printed amounts do not use them.
#include <QString>

namespace zav {

class TNumWordsLangDriver
{
public:
    virtual ~TNumWordsLangDriver() = default;

    // Cardinal words of a whole number. Raises ConversionError out of range.
    virtual QString NumberToWords(qint64 n) const = 0;
    // Words of a currency amount.
    virtual QString CurrencyToWords(double amount) const = 0;
    // Words of a whole number standing before a noun ("un", "treinta y un").
    virtual QString NumberToWordsBeforeNoun(qint64 n) const = 0;

    QString CurrencySingular() const { return m_currencySingular; }
    QString CurrencyPlural() const { return m_currencyPlural; }
    QString CentSingular() const { return m_centSingular; }
    QString CentPlural() const { return m_centPlural; }

protected:
    TNumWordsLangDriver() = default;
    void setCurrencyNames(const QString& singular, const QString& plural, const QString& centSingular,
                          const QString& centPlural);

private:
    QString m_currencySingular;
    QString m_currencyPlural;
    QString m_centSingular;
    QString m_centPlural;
};

} // namespace zav
