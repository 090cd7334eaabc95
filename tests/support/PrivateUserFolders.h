#pragma once
// Every test program runs in user folders of its own: the shared mains call
// PrivateUserFolders::install() first, which points ZAVRINO_USER_DIR (the
// program's per-user files: alias file, toolbars, option files, the one-copy
// lock) and the XDG configuration and runtime folders at a temporary folder
// that goes with the program. A copy of the program a test starts (a peer, a
// kill round) inherits its parent's folders instead of making others, so the
// two still meet in them.
//
// After every test the variables must still name temporary folders: a test
// that unset one or pointed it elsewhere and left it so would let later code
// reach the real user's files; it fails, and the variable is put back.
// A test that needs other folders sets them for its own life and restores
// what it found. The whole run is also checked from outside: the ctest steps
// around every test program fail when a file of the real user's
// configuration or runtime folders was written meanwhile.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace zav::test {

class PrivateUserFolders : public ::testing::EmptyTestEventListener
{
public:
    // Installs the folders and the check; call before InitGoogleTest.
    static void install()
    {
        auto* self = new PrivateUserFolders;
        ::testing::UnitTest::GetInstance()->listeners().Append(self);
    }

private:
    static constexpr const char* kInherited = "ZAV_TEST_PRIVATE_USER_FOLDERS";

    PrivateUserFolders()
    {
        if (qEnvironmentVariableIsEmpty(kInherited)) {
            m_root = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("zav-user-XXXXXX")));
            const QString root = m_root->path();
            for (const char* sub : {"user", "config", "runtime"})
                QDir(root).mkpath(QLatin1String(sub));
            // The runtime folder of a session is its user's alone.
            QFile::setPermissions(QDir(root).filePath(QStringLiteral("runtime")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("ZAVRINO_USER_DIR", QDir(root).filePath(QStringLiteral("user")).toLocal8Bit());
            qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit());
            qputenv("XDG_RUNTIME_DIR", QDir(root).filePath(QStringLiteral("runtime")).toLocal8Bit());
            qputenv(kInherited, root.toLocal8Bit());
        }
        for (const char* name : {"ZAVRINO_USER_DIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
            m_installed.append({name, qgetenv(name)});
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // A folder of a fixture that outlives one test (a suite's
        // installation) is still a temporary one; unset, or anywhere else,
        // the variable leads to the real user's folders.
        const QString temp = QDir::tempPath() + QLatin1Char('/');
        for (const auto& [name, value] : m_installed) {
            const QString now = qEnvironmentVariable(name);
            if (now == QString::fromLocal8Bit(value) || now.startsWith(temp))
                continue;
            ADD_FAILURE() << name << " was left as \"" << now.toStdString()
                          << "\": later code would reach the real user's files; a test restores what it found";
            qputenv(name, value);
        }
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QList<std::pair<const char*, QByteArray>> m_installed;
};

} // namespace zav::test
