// Shared main of the headless test program: a QCoreApplication only, so the
// units it tests can show nothing and need no screen, and the same fixed
// locale as the window tests.
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
