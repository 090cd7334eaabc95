// Rounding a whole record before its post.
#include "frame/posting/RoundFloatFields.h"

#include "frame/posting/PostingContext.h"
#include "frame/core/Parametros.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace round_float_fields_test {

using namespace zav;
using zav::test::TempStore;

namespace {

const char* kTable = R"(
table MOVTOS
  CODIGO  Character 5
  VALOR   Double
  CANT    Double
  CERO    Double
  FIJO    Double
  MARCADO Double
  PRECIO  Numeric 18 6
)";

// Holds a record still being inserted, with one field for each way rounding can treat it. The two
// decimal settings differ so the result shows which was used: 1.23456 becomes 1.23 with two
// decimals and 1.235 with three.
class RoundFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parameters are global, so they are kept here and put back in TearDown.
        m_saved = gParams;
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 3;
        t = std::make_unique<data::Table>(&ts.connection());
        t->setTableName(QStringLiteral("MOVTOS"));
        t->addCalculatedField(QStringLiteral("CALC"), data::FieldType::Double);
        t->onCalcFields = [](data::Dataset& ds) { ds.fieldByName(QStringLiteral("CALC"))->setAsFloat(1.23456); };
        t->open();
        t->insert();
        set("VALOR", 0.125); // a tie: goes to the even neighbour 0.12
        set("CANT", 1.23456);
        set("FIJO", 1.23456);
        set("MARCADO", 1.23456);
        set("PRECIO", 2.345678);
        // Properties and handlers come after the values. The read-only field already has its
        // number, and the assignment to CANT in this setup is not counted as a change.
        f("VALOR")->setCurrency(true);
        f("FIJO")->setReadOnly(true);
        f("MARCADO")->setTag(1);
        f("CANT")->onChange = [this](data::Field&) { ++changes; };
        f("CANT")->onValidate = [this](data::Field&) { ++changes; };
    }
    void TearDown() override { gParams = m_saved; }

    data::Field* f(const char* name) { return t->fieldByName(QString::fromLatin1(name)); }
    void set(const char* name, double value) { f(name)->setAsFloat(value); }
    double v(const char* name) { return f(name)->asFloat(); }

    TempStore ts{QString::fromLatin1(kTable)};
    std::unique_ptr<data::Table> t;
    int changes = 0;
    Parametros m_saved;
};

// CERO is never assigned and reads 0. The read-only, tagged and calculated fields keep all their
// decimals, and no field handler runs while CANT is rounded.
TEST_F(RoundFields, CurrencyToValueDecimalsOthersToLargerDecimalsRestLeftAlone)
{
    RoundFloatFields(*t, SessionPostingContext());
    EXPECT_DOUBLE_EQ(v("VALOR"), 0.12);
    EXPECT_DOUBLE_EQ(v("CANT"), 1.235);
    EXPECT_DOUBLE_EQ(v("PRECIO"), 2.346);
    EXPECT_EQ(v("CERO"), 0.0);
    EXPECT_EQ(v("FIJO"), 1.23456);
    EXPECT_EQ(v("MARCADO"), 1.23456);
    EXPECT_EQ(v("CALC"), 1.23456);
    EXPECT_EQ(changes, 0);
    // The handlers are back in place.
    set("CANT", 2.0);
    // A single assignment runs onValidate and onChange once each, hence two.
    EXPECT_EQ(changes, 2);
}

TEST_F(RoundFields, DatasetTagTwoRoundsOnlyCurrency)
{
    t->setTag(2);
    RoundFloatFields(*t, SessionPostingContext());
    EXPECT_DOUBLE_EQ(v("VALOR"), 0.12);
    EXPECT_EQ(v("CANT"), 1.23456);
}

// Zero decimals turn the tie 2.5 into the even 2. MARCADO is rounded despite its tag and CANT
// despite the dataset's tag 2, but the read-only field still stays as it was.
TEST_F(RoundFields, GivenDecimalsIgnoreTagsAndUseQuantityDecimalsForTheRest)
{
    t->setTag(2);
    f("VALOR")->setAsFloat(2.5);
    RoundFloatFieldsTo(*t, 0, SessionPostingContext());
    EXPECT_EQ(v("VALOR"), 2.0);
    EXPECT_DOUBLE_EQ(v("CANT"), 1.235);
    EXPECT_DOUBLE_EQ(v("MARCADO"), 1.235);
    EXPECT_EQ(v("FIJO"), 1.23456);
}

// After the post the table is no longer editing, so the call changes nothing and does not reopen
// the record.
TEST_F(RoundFields, RecordNotBeingEditedIsLeftAlone)
{
    t->post();
    RoundFloatFields(*t, SessionPostingContext());
    EXPECT_EQ(v("CANT"), 1.23456);
}

} // namespace

}  // namespace round_float_fields_test
