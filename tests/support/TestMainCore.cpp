// Shared main of the headless test program: a QCoreApplication only, so the
// units it tests can show nothing and need no screen, the same fixed locale
// as the window tests, and user folders of its own.
#include "support/PrivateUserFolders.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    zav::test::PrivateUserFolders::install();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
