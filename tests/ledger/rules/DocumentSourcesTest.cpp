// The document sources: the sources the system keeps for itself, the
// reserved ones created when missing, the counter rows that go with every
// source, and the counter range.
#include "ledger/rules/DocumentSources.h"
#include "ledger/rules/DocumentSourcesFixture.h"

namespace document_sources_test {

using namespace zav;

namespace {

using DocumentSourcesTest = test::DocumentSourcesData;

// The four answers for one code, in the order the test asks for them. An empty text means that the
// action is allowed.
struct ReservedCase
{
    const char* code;
    const char* edit;
    const char* remove;
    const char* saveBefore;
    const char* saveAfter;
};

} // namespace

// The answers depend on the code alone, so no store is opened. AI and CC are stopped before the
// other checks of a save, 55 only after them, and 21 and 22 may be edited but not deleted.
TEST(DocumentSourceRules, ReservedCodesRefuseWhatTheSystemKeepsForItself)
{
    const ReservedCase cases[] = {
        {"AI", "Registro no puede ser modificado", "Registro no puede ser eliminado",
         "Código reservado para uso interno del sistema", ""},
        {"CC", "Registro no puede ser modificado", "Registro no puede ser eliminado",
         "Código reservado para uso interno del sistema", ""},
        {"21", "", "Registro no puede ser eliminado", "", ""},
        {"22", "", "Registro no puede ser eliminado", "", ""},
        {"55", "", "", "", "Código reservado para uso interno"},
        {"01", "", "", "", ""},
    };
    for (const ReservedCase& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DocumentSources::EditRefusal(code), QString::fromUtf8(c.edit));
        EXPECT_EQ(DocumentSources::DeleteRefusal(code), QString::fromUtf8(c.remove));
        EXPECT_EQ(DocumentSources::SaveRefusalBeforeChecks(code), QString::fromUtf8(c.saveBefore));
        EXPECT_EQ(DocumentSources::SaveRefusalAfterChecks(code), QString::fromUtf8(c.saveAfter));
    }
}

TEST(DocumentSourceRules, CounterRangeAndMonthNames)
{
    // Both ends of the range, 0 and 999999, are allowed; one step beyond either is not.
    const std::pair<double, bool> values[] = {{0, true}, {999999, true}, {-1, false}, {1000000, false}, {512, true}};
    for (auto [v, ok] : values)
        EXPECT_EQ(DocumentSources::CounterInRange(v), ok) << v;
    // Number 13 is the yearly counter, and numbers below 1 get the undefined name instead of
    // failing.
    EXPECT_EQ(DocumentSources::CounterMonthName(13), QStringLiteral("Anual"));
    EXPECT_EQ(DocumentSources::CounterMonthName(0), QStringLiteral("Sin Definir"));
    EXPECT_EQ(DocumentSources::CounterMonthName(-3), QStringLiteral("Sin Definir"));
    EXPECT_EQ(DocumentSources::CounterMonthName(1), QStringLiteral("Enero"));
    EXPECT_EQ(DocumentSources::NormalisedCode(QStringLiteral("5")), QStringLiteral("05"));
}

TEST_F(DocumentSourcesTest, MissingReservedSourcesAreCreatedOnceWithTheirCounters)
{
    // The fixture stores neither 98 nor 99, so both are created and returned. The quote in the
    // user name must reach USERFTE unchanged.
    EXPECT_EQ(DocumentSources::EnsureReservedSources(local(), QStringLiteral("O'BRIEN")),
              (QStringList{QStringLiteral("98"), QStringLiteral("99")}));
    // The fixture makes counter rows only for its own four sources, so these thirteen come from
    // this call.
    EXPECT_EQ(counters("98"), 13);
    EXPECT_EQ(counters("99"), 13);
    EXPECT_EQ(value(QStringLiteral("SELECT USERFTE FROM TBLPARFT WHERE CDGOFTE = '98'")).toString(),
              QStringLiteral("O'BRIEN"));
    EXPECT_EQ(value(QStringLiteral("SELECT CLASFTE FROM TBLPARFT WHERE CDGOFTE = '99'")).toInt(), 22);
    // With both sources present the second call creates nothing, returns an empty list and leaves
    // a single row for 98.
    EXPECT_TRUE(DocumentSources::EnsureReservedSources(local(), QStringLiteral("ANA")).isEmpty());
    EXPECT_EQ(sources("98"), 1);
}

}  // namespace document_sources_test
