#include "frame/core/FrameVersion.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ProgramVersion, HasFourNumbers)
{
    EXPECT_EQ(zav::programVersion().split('.').size(), 4);
}
