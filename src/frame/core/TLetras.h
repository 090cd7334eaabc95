#pragma once
// An amount in Spanish words with its cents, as the invoice, return and order
// layouts print it: "mil doscientos cincuenta pesos con cincuenta centavos".
// Units, hundreds and thousands agree with the gender set; millions, billions
// (10^12) and trillions (10^18) are always masculine. Amounts of 10^19 or
// more print the overflow marker "# # # # # # # # #".
#include <QChar>
#include <QString>

namespace zav {

class TLetras
{
public:
    TLetras();

    // The amount; ConvertToWords replaces it by its absolute value.
    long double Numero() const { return m_numero; }
    void setNumero(long double value) { m_numero = value; }
    // Gender of the words (true by default): "un"/"una", "cientos"/"cientas".
    bool Masculino() const { return m_masculino; }
    void setMasculino(bool value) { m_masculino = value; }
    // Currency name, written as set after the words of the whole part.
    QString Moneda() const { return m_moneda; }
    void setMoneda(const QString& value) { m_moneda = value; }
    // Cent name, written after the words of the cents.
    QString Centavos() const { return m_centavos; }
    void setCentavos(const QString& value) { m_centavos = value; }
    // Decimal separator kept for the layouts (the system's by default); the
    // conversion does not use it.
    QChar Separador() const { return m_separador; }
    void setSeparador(QChar value) { m_separador = value; }

    // Lower-case words of the amount, blanks never doubled. The amount is
    // rounded to whole cents first, so 12.999 reads "trece".
    QString ConvertToWords();

private:
    QString twoDigits(int n) const;
    QString threeDigits(int n, bool feminine) const;
    QString thousands(int n, bool feminine) const;
    QString millions(quint64 n) const;
    QString billions(quint64 n) const;
    QString trillions(quint64 n) const;

    long double m_numero = 0;
    bool m_masculino = true;
    QString m_moneda;
    QString m_centavos;
    QChar m_separador;
};

} // namespace zav
