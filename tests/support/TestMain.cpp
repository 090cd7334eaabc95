// Shared main of every test executable: a QApplication on the offscreen
// platform (windows can be created and driven without a display), a fixed
// locale, so figures and dates format the same on every machine, and user
// folders of its own, never the real user's. Every text twin a test builds
// is checked as it goes: a column the character printer would cut fails the
// test that built it.
#include "platform/report/TextReport.h"
#include "support/PrivateUserFolders.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

void checkTwin(const zav::report::TextReport& report)
{
    const QStringList faults = report.layoutFaults();
    if (!faults.isEmpty())
        ADD_FAILURE() << "text twin \"" << report.title().toStdString()
                      << "\" does not fit its paper:\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia));
    zav::test::PrivateUserFolders::install();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zav::report::TextReport::setRetireObserver(checkTwin);
    return RUN_ALL_TESTS();
}
