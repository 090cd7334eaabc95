// The tax windows: the purchase VAT window stamps only its own code, a VAT
// rate above zero, and the withholding percentage kept as typed.
#include "ledger/masters/TfmParIva.h"
#include "ledger/masters/TfmParIva1.h"
#include "ledger/masters/TfmRetef.h"
#include "ledger/rules/TaxFixture.h"
#include "ledger/rules/TaxRules.h"

#include "platform/data/Table.h"

#include <QAction>
#include <QToolButton>

namespace tax_windows_test {

using namespace zav;

using TaxRulesTest = test::TaxData;

// Both code columns of the items are read, because a window that stamped CDGOIVA as well would
// still pass the first check.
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

// Zero is the edge of the rule. The refusal comes when the field is set, before any attempt to
// save, and the edit is cancelled at the end so that nothing stays pending when the form goes.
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

// With two decimals for amounts, 1000.456 is stored as 1000.46 while 3.123456 comes back whole.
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
    // Read from the store, not from the form. The query has no condition, so it relies on the row
    // just saved being the only one in ZavRetef.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PORCENT FROM ZavRetef")).toDouble(), 3.123456);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT BASEMIN FROM ZavRetef")).toDouble(), 1000.46);

    form.tblMaestro->edit();
    // 100 itself is already refused, again as the field is set.
    EXPECT_ANY_THROW(form.tblMaestro->fieldByName(QStringLiteral("PORCENT"))->setAsFloat(100));
    EXPECT_TRUE(dialogs.shown(TaxRules::kPercentMessage));
    form.tblMaestro->cancel();
}

}  // namespace tax_windows_test
