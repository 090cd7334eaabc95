// The tax parameters: the withholding percentage's bounds, the percentage
// kept as typed, and the stamping of a VAT code on the items of its rate.
#include "ledger/rules/TaxRules.h"
#include "ledger/TfmParIva.h"
#include "ledger/TfmParIva1.h"
#include "ledger/TfmRetef.h"

#include "support/LedgerFixture.h"

#include "platform/data/Table.h"

#include <QAction>
#include <QToolButton>

using namespace zav;

namespace {

class TaxRulesTest : public test::LedgerFixture
{
protected:
    TaxRulesTest()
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

} // namespace

TEST(WithholdingPercent, BoundsAreTheOnesTheMessageNames)
{
    const std::pair<double, bool> cases[] = {{0.00001, false}, {0.0009, false},  {0.001, true}, {3.5, true},
                                             {99.999, true},   {99.9999, false}, {100, false}};
    for (auto [value, accepted] : cases)
        EXPECT_EQ(TaxRules::WithholdingPercentAccepted(value), accepted) << value;
    EXPECT_FALSE(TaxRules::MinimumBaseAccepted(0));
    EXPECT_TRUE(TaxRules::MinimumBaseAccepted(0.01));
}

TEST_F(TaxRulesTest, SalesCodeIsStampedOnItemsOfTheSameRateWithinTolerance)
{
    // The services table does not exist here: its statement fails, is
    // reported, and the items' statement still ran.
    const QStringList errors = TaxRules::StampVatCode(local(), TaxRules::VatSide::Sales, QStringLiteral("01"), 19.0);
    EXPECT_EQ(itemCodes("CDGOIVA"), QStringLiteral("A,B,C"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Error actualizando artículos\r")));
}

TEST_F(TaxRulesTest, PurchaseWindowStampsOnlyThePurchaseCode)
{
    ts.insertRows(QStringLiteral("TBLPAIVA2"),
                  {QStringLiteral("CDGOIVA"), QStringLiteral("NOMBIVA"), QStringLiteral("PORCIVA")},
                  {{"01", "IVA COMPRAS", 19.0}});
    TfmParIva1 form;
    ASSERT_TRUE(form.Create());
    form.tbtActArticulo->click();
    EXPECT_EQ(itemCodes("CDGOIVA2"), QStringLiteral("A,B,C"));
    EXPECT_EQ(itemCodes("CDGOIVA"), QString());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(TaxRulesTest, VatRateMustBeAboveZero)
{
    TfmParIva form;
    ASSERT_TRUE(form.Create());
    form.tblMaestro->first();
    form.mniModificar->trigger();
    EXPECT_ANY_THROW(form.tblMaestro->fieldByName(QStringLiteral("PORCIVA"))->setAsFloat(0));
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral(" Debe ser mayor que cero")));
    form.tblMaestro->cancel();
}

TEST_F(TaxRulesTest, WithholdingPercentKeepsItsSixDecimalsWhileAmountsAreRounded)
{
    gParams.ValueDecimals = 2;
    TfmRetef form;
    ASSERT_TRUE(form.Create());
    form.tblMaestro->insert();
    form.tblMaestro->fieldByName(QStringLiteral("CDGORET"))->setAsString(QStringLiteral("01"));
    form.tblMaestro->fieldByName(QStringLiteral("DESCRET"))->setAsString(QStringLiteral("HONORARIOS"));
    form.tblMaestro->fieldByName(QStringLiteral("PORCENT"))->setAsFloat(3.123456);
    form.tblMaestro->fieldByName(QStringLiteral("BASEMIN"))->setAsFloat(1000.456);
    form.mniGrabar->trigger();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PORCENT FROM ZavRetef")).toDouble(), 3.123456);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT BASEMIN FROM ZavRetef")).toDouble(), 1000.46);

    form.tblMaestro->edit();
    EXPECT_ANY_THROW(form.tblMaestro->fieldByName(QStringLiteral("PORCENT"))->setAsFloat(100));
    EXPECT_TRUE(dialogs.shown(TaxRules::kPercentMessage));
    form.tblMaestro->cancel();
}
