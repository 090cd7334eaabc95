// The tax parameters: the withholding percentage's bounds and the stamping
// of a VAT code on the items of its rate.
#include "ledger/rules/TaxRules.h"
#include "ledger/rules/TaxFixture.h"

namespace tax_rules_test {

using namespace zav;

using TaxRulesTest = test::TaxData;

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

}  // namespace tax_rules_test
