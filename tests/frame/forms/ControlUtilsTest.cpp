// The from/to edit pair check of selection windows.
#include "frame/forms/ControlUtils.h"
#include "support/ScriptedDialogs.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace control_utils_test {

using namespace zav;
using zav::test::ScriptedDialogs;

namespace {

struct RangeCase
{
    const char* from;
    const char* to;
    bool result;
    bool ranged;         // when result is true
    const char* message; // empty: none shown
};

class CheckRange : public ::testing::TestWithParam<RangeCase>
{
};

TEST_P(CheckRange, BlanksCountAsEmptyAndHalfRangesAreRefused)
{
    const RangeCase& c = GetParam();
    ScriptedDialogs dialogs;
    QLineEdit from(QString::fromLatin1(c.from));
    QLineEdit to(QString::fromLatin1(c.to));
    // Starts as the opposite of the expected value, so the check below passes only if
    // CheckRangeEdits really writes it: for 1105 to 1110 it goes in false and must come back true.
    bool ranged = !c.ranged;
    EXPECT_EQ(CheckRangeEdits(from, to, QStringLiteral("Cuenta"), ranged), c.result);
    // After a refusal the flag is not checked, so the ranged value in the refused rows expects
    // nothing.
    if (c.result) {
        EXPECT_EQ(ranged, c.ranged);
    }
    const QString message = QString::fromUtf8(c.message);
    if (message.isEmpty()) {
        EXPECT_TRUE(dialogs.requests().isEmpty());
    } else {
        // Must stop the test here on a wrong count, since first() below needs a non-empty list.
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
        EXPECT_EQ(dialogs.texts().first(), message);
    }
}

// The expected texts carry the label "Cuenta" passed in by the test and name the blank side: 1105
// with a blank end asks for "Cuenta Final".
INSTANTIATE_TEST_SUITE_P(Edits, CheckRange,
                         ::testing::Values(RangeCase{"", "", true, false, ""}, RangeCase{"   ", " ", true, false, ""},
                                           RangeCase{"1105", "1110", true, true, ""},
                                           RangeCase{"1105", "  ", false, false, "Debe Seleccionar Cuenta Final"},
                                           RangeCase{" ", "1110", false, false, "Debe Seleccionar Cuenta Inicial"}));

} // namespace

}  // namespace control_utils_test
