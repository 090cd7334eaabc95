#pragma once
// Items of several VAT rates around 19 % and the general VAT code, for the
// tax rules and the tax windows.
#include "support/LedgerFixture.h"

#include <QSqlQuery>

namespace zav::test {

class TaxData : public LedgerFixture
{
protected:
    TaxData()
    {
        ts.insertRows(QStringLiteral("TBLINVCB"), {QStringLiteral("CDGOART"), QStringLiteral("PIVAMIN")},
                      {{"A", 19.0}, {"B", 19.000001}, {"C", 0.19 * 100}, {"D", 16.0}, {"E", 18.9999}});
        ts.insertRows(QStringLiteral("TBLPAIVA"),
                      {QStringLiteral("CDGOIVA"), QStringLiteral("NOMBIVA"), QStringLiteral("PORCIVA")},
                      {{"01", "IVA GENERAL", 19.0}});
    }
    QString itemCodes(const char* column)
    {
        QStringList codes;
        QSqlQuery q =
            ts.store()->execute(QStringLiteral("SELECT CDGOART FROM TBLINVCB WHERE %1 = '01' ORDER BY CDGOART")
                                    .arg(QString::fromLatin1(column)));
        while (q.next())
            codes << q.value(0).toString();
        return codes.join(QLatin1Char(','));
    }
};

} // namespace zav::test
