/*
 * Checks that the program version has four parts separated by points.
 */
#include "frame/core/FrameVersion.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace version_test {

TEST(ProgramVersion, HasFourNumbers)
{
    EXPECT_EQ(zav::programVersion().split('.').size(), 4);
}

}  // namespace version_test
