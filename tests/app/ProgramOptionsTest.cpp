// The program's command line as the person who installs it meets it first:
// asking for the options or the version answers on the terminal and ends,
// on a machine without a display.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace program_options_test {

namespace {

struct OptionCase
{
    const char* option;
    QStringList printed;
};

TEST(ProgramOptions, HelpAndVersionPrintAndEndWithoutADisplay)
{
    const OptionCase cases[] = {
        {"--help",
         {QStringLiteral("--install CARPETA"), QStringLiteral("--demo CARPETA"), QStringLiteral("--password-file"),
          QStringLiteral("ZAVRINO_CONFIG"), QStringLiteral("ZAVRINO_USER_DIR")}},
        {"--version", {QStringLiteral("zavrino ")}},
    };
    for (const OptionCase& c : cases) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QLatin1String(name));
        program.setProcessEnvironment(env);
        program.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zavrino")),
                      {QLatin1String(c.option)});
        ASSERT_TRUE(program.waitForFinished(60000)) << c.option;
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(program.exitCode(), 0) << c.option << "\n" << program.readAllStandardError().toStdString();
        for (const QString& text : c.printed)
            EXPECT_TRUE(out.contains(text)) << c.option << " lacks " << text.toStdString() << "\n" << out.toStdString();
    }
}

} // namespace

} // namespace program_options_test
