/*
 * Checks InstallConfig against real ini files: what read() reports, what write() leaves on disk,
 * and which server settings are filled in from the environment. The fixture supplies a temporary
 * folder and clears the PG variables it lists before a test body runs; a body that needs one sets
 * it with a local EnvVar, which is undone before the fixture's own. Most tests write a file, read
 * it back and compare status() first, since the values mean something only after Ok. The
 * environment belongs to the whole process, so these tests must not share one with threads that
 * read or change it.
 */
#include "platform/os/InstallConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace install_config_test {

using zav::os::InstallConfig;

namespace {

// Sets or clears an environment variable for one test and puts it back.
class EnvVar
{
public:
    // The old value is saved before the change. The optional separates two requests: nullopt
    // removes the variable, while an empty array goes to qputenv as a value.
    EnvVar(const char* name, std::optional<QByteArray> value) : m_name(name)
    {
        // qgetenv gives an empty array for an unset variable as well as for an empty one, so the
        // set check is what lets the destructor tell "unset it again" from "put back an empty
        // value".
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    // Locals are destroyed in reverse order, so nested EnvVar objects for one name unwind
    // correctly: the inner one puts back the outer one's value, and the outer one the machine's.
    ~EnvVar()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    // Stays nullopt when the variable was not set beforehand.
    std::optional<QByteArray> m_old;
};

// gtest builds a new fixture for each test, so no file or variable setting carries over from one
// test to the next.
class InstallConfigTest : public ::testing::Test
{
protected:
    // Uses the same file name on each call and truncates, so a later call replaces the earlier
    // content; the loops below rely on that. The file is closed when f goes out of scope, so the
    // bytes are on disk before the caller reads them. The open is checked with EXPECT because
    // gtest's ASSERT macros need a function returning void.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath("zavrino.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray contents(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Removes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // The PG* variables of the machine running the tests must not leak in.
    EnvVar pgHost{"PGHOST", std::nullopt};
    EnvVar pgPort{"PGPORT", std::nullopt};
    EnvVar pgDatabase{"PGDATABASE", std::nullopt};
    EnvVar pgUser{"PGUSER", std::nullopt};
    EnvVar pgPassword{"PGPASSWORD", std::nullopt};
};

TEST_F(InstallConfigTest, EnvironmentVariableOverridesTheSystemFile)
{
    {
        EnvVar env("ZAVRINO_CONFIG", QByteArray("/tmp/portable/zavrino.ini"));
        EXPECT_EQ(InstallConfig::filePath(), QStringLiteral("/tmp/portable/zavrino.ini"));
    }
    // An unset variable and an empty one both fall back to the system path; an empty value is not
    // taken as a file name.
    for (const auto& value : {std::optional<QByteArray>(), std::optional<QByteArray>(QByteArray())}) {
        EnvVar env("ZAVRINO_CONFIG", value);
        EXPECT_EQ(InstallConfig::filePath(), QStringLiteral("/etc/zavrino/zavrino.ini"));
    }
}

TEST_F(InstallConfigTest, ReadsTheFileTheEnvironmentNames)
{
    const QString path = write("[Installation]\nZavrino Path=/srv/zavrino\nMachine Code=CAJA01\n");
    // Environment values are bytes, so the path is passed in the local 8-bit encoding.
    EnvVar env("ZAVRINO_CONFIG", path.toLocal8Bit());
    // Without an argument, read() takes its path from the variable set just above.
    const InstallConfig cfg = InstallConfig::read();
    ASSERT_EQ(cfg.status(), InstallConfig::Status::Ok);
    EXPECT_EQ(cfg.installPath(), QStringLiteral("/srv/zavrino"));
    EXPECT_EQ(cfg.machineCode(), QStringLiteral("CAJA01"));
    // The file has no [Database] section, so this is the default engine.
    EXPECT_EQ(cfg.database().engine, InstallConfig::Engine::Sqlite);
}

TEST_F(InstallConfigTest, MissingFileIsMissing)
{
    // Missing is a state of its own: a file that is not there is not reported as one with bad
    // content.
    EXPECT_EQ(InstallConfig::read(dir.filePath("nada.ini")).status(), InstallConfig::Status::Missing);
}

TEST_F(InstallConfigTest, UnusableValuesMakeTheFileUnreadable)
{
    // In order: nothing at all, no install path, an empty install path, an engine that is not
    // known, a port that is not a number, and a port that is one but lies above 65535, the highest
    // TCP port. One bad value is enough to make the whole file Unreadable.
    const char* cases[] = {
        "",
        "[Installation]\nMachine Code=CAJA01\n",
        "[Installation]\nZavrino Path=\n",
        "[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=mysql\n",
        "[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\nport=cinco\n",
        "[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\nport=70000\n",
    };
    for (const char* text : cases) {
        // Names the failing text, as the expectation is the same line for each case.
        SCOPED_TRACE(text);
        EXPECT_EQ(InstallConfig::read(write(text)).status(), InstallConfig::Status::Unreadable);
    }
}

TEST_F(InstallConfigTest, WrittenValuesReadBackAndOtherContentStays)
{
    const QString path = dir.filePath("etc/zavrino/zavrino.ini");
    // The folder is made beforehand, so this test does not show whether write() would create it.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("etc/zavrino")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; puesto por el administrador\n[Otros]\nx=1\n");
    }
    // This object is built from defaults and never reads the file, so write() itself has to take
    // in the content already at the path for the comment and the [Otros] section to survive.
    InstallConfig cfg;
    cfg.setInstallPath("/srv/zavrino");
    cfg.setMachineCode("CAJA01");
    InstallConfig::Database db;
    db.engine = InstallConfig::Engine::Postgresql;
    db.host = "db.local";
    // Differs from PostgreSQL's usual 5432, so a port that was dropped and replaced by that
    // default would show.
    db.port = 5433;
    db.database = "zavrino";
    db.user = "contador";
    db.passwordFile = "/etc/zavrino/db-password";
    cfg.setDatabase(db);
    ASSERT_TRUE(cfg.write(path)) << cfg.errorString().toStdString();

    const InstallConfig back = InstallConfig::read(path);
    ASSERT_EQ(back.status(), InstallConfig::Status::Ok);
    EXPECT_EQ(back.installPath(), "/srv/zavrino");
    EXPECT_EQ(back.machineCode(), "CAJA01");
    const InstallConfig::Database got = back.database();
    EXPECT_EQ(got.engine, InstallConfig::Engine::Postgresql);
    EXPECT_EQ(got.host, "db.local");
    EXPECT_EQ(got.port, 5433);
    EXPECT_EQ(got.database, "zavrino");
    EXPECT_EQ(got.user, "contador");
    EXPECT_EQ(got.passwordFile, "/etc/zavrino/db-password");
    // The old bytes must stay at the top unchanged, comment included; what write() adds comes
    // after them.
    EXPECT_TRUE(contents(path).startsWith("; puesto por el administrador\n[Otros]\nx=1\n"));
}

// Every user of a machine may read the config: a password written there by
// hand is refused, saying where it goes, and the program never writes one.
TEST_F(InstallConfigTest, APasswordInTheConfigIsRefusedSayingWhereItBelongsAndIsNeverWritten)
{
    const QString path = write("[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\npassword=clave\n");
    const InstallConfig read = InstallConfig::read(path);
    EXPECT_EQ(read.status(), InstallConfig::Status::Unreadable);
    // The message has to name the key to use instead, the other accepted place and the key at
    // fault. "password=" does not match inside "passwordfile=", so the first and last are separate
    // checks.
    for (const char* told : {"passwordfile=", "~/.pgpass", "password="})
        EXPECT_TRUE(read.errorString().contains(QLatin1String(told))) << read.errorString().toStdString();
    EXPECT_FALSE(read.errorString().contains("clave\n")) << "the password itself is never repeated";

    InstallConfig cfg;
    cfg.setInstallPath("/srv/z");
    InstallConfig::Database db;
    db.engine = InstallConfig::Engine::Postgresql;
    // The password is set only in memory; write() must succeed and leave it out rather than fail.
    db.password = "s3creta";
    cfg.setDatabase(db);
    // The path still holds the hand-written password line from above. Rewriting has to drop that
    // line, unlike other existing content, or the last read would be refused again.
    ASSERT_TRUE(cfg.write(path));
    EXPECT_FALSE(contents(path).contains("s3creta"));
    EXPECT_FALSE(contents(path).contains("password=")) << contents(path).toStdString();
    EXPECT_EQ(InstallConfig::read(path).status(), InstallConfig::Status::Ok);
}

// The password file the config names, as the start finds it: each state
// with the sentence that names the file and what to do.
TEST_F(InstallConfigTest, ThePasswordFileIsReportedMissingUnreadableOrOpenToOthers)
{
    const QString secret = dir.filePath("db-password");
    QString error;
    ASSERT_TRUE(InstallConfig::writePasswordFile(secret, "s3creta", &error)) << error.toStdString();
    const QString open = dir.filePath("abierta");
    ASSERT_TRUE(InstallConfig::writePasswordFile(open, "s3creta", &error)) << error.toStdString();
    // Adds read permission for group and others, mode 0644, to a file that was written correctly.
    ASSERT_TRUE(QFile::setPermissions(open, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // A folder exists but cannot be opened as a file. Unlike a file with its read bits removed,
    // this also holds when the tests run as root.
    const QString folder = dir.filePath("carpeta");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case
    {
        QString file;
        InstallConfig::PasswordFile state;
        // Fragments the message must contain; empty for Ok, where no wording is checked.
        QStringList told;
    };
    const Case cases[] = {
        {secret, InstallConfig::PasswordFile::Ok, {}},
        {dir.filePath("no-existe"), InstallConfig::PasswordFile::Missing, {dir.filePath("no-existe"), "chmod 600"}},
        {folder, InstallConfig::PasswordFile::Unreadable, {folder, "No se puede leer"}},
        {open, InstallConfig::PasswordFile::OpenToOthers, {open, "chmod 600"}},
    };
    for (const Case& c : cases) {
        const QString path = write("[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\npasswordfile=" +
                                   c.file.toUtf8() + "\n");
        QString message;
        EXPECT_EQ(InstallConfig::read(path).passwordFileState(&message), c.state) << c.file.toStdString();
        for (const QString& text : c.told)
            EXPECT_TRUE(message.contains(text)) << message.toStdString();
        // For these two states the config that names the password file must appear in the message
        // as well as the password file itself.
        if (c.state == InstallConfig::PasswordFile::Missing || c.state == InstallConfig::PasswordFile::Unreadable)
            EXPECT_TRUE(message.contains(path)) << "the config is named too: " << message.toStdString();
        EXPECT_FALSE(message.contains("s3creta"));
    }
    // No file named, or the embedded engine: nothing to say.
    EXPECT_EQ(InstallConfig::read(write("[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\n"))
                  .passwordFileState(),
              InstallConfig::PasswordFile::NotNamed);
    EXPECT_EQ(InstallConfig::read(write("[Installation]\nZavrino Path=/srv/z\n")).passwordFileState(),
              InstallConfig::PasswordFile::NotNamed);
}

TEST_F(InstallConfigTest, PasswordKeptInItsOwnFileIsReadFromItAndNeverCopiedIntoTheConfig)
{
    // Set so that the precedence can be seen: with no competing value, the file's password would
    // be returned under either order.
    EnvVar pass("PGPASSWORD", QByteArray("env-secret"));
    // Nothing creates the folder "secretos" here, so writePasswordFile() has to make it.
    const QString secret = dir.filePath("secretos/db-password");
    QString error;
    ASSERT_TRUE(InstallConfig::writePasswordFile(secret, "s3creta", &error)) << error.toStdString();
    // Qt can report the current user's rights next to the owner's. Those bits are masked out, and
    // what remains must be exactly owner read and write, mode 0600.
    EXPECT_EQ(QFile::permissions(secret) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A password with a line break in it is refused.
    EXPECT_FALSE(InstallConfig::writePasswordFile(dir.filePath("otra"), "dos\nlineas", &error));

    // The engine name is in mixed case here and in lower case elsewhere; both are read as the same
    // engine.
    const QString path = write(
        "[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=PostgreSQL\npasswordfile=" + secret.toUtf8() + "\n");
    InstallConfig cfg = InstallConfig::read(path);
    ASSERT_EQ(cfg.status(), InstallConfig::Status::Ok);
    EXPECT_EQ(cfg.database().engine, InstallConfig::Engine::Postgresql);
    // The file's password comes before the environment's.
    EXPECT_EQ(cfg.connectionSettings().password, "s3creta");
    // The password has already been read from its file by connectionSettings(), and still only the
    // file's name may reach the config.
    ASSERT_TRUE(cfg.write(path));
    EXPECT_FALSE(contents(path).contains("s3creta"));
    EXPECT_TRUE(contents(path).contains(QByteArray(QByteArray("passwordfile=") + secret.toUtf8())));
}

TEST_F(InstallConfigTest, ServerSettingsTheFileLacksComeFromTheEnvironment)
{
    EnvVar host("PGHOST", QByteArray("env-host"));
    EnvVar port("PGPORT", QByteArray("6543"));
    EnvVar user("PGUSER", QByteArray("env-user"));
    EnvVar pass("PGPASSWORD", QByteArray("env-secret"));
    // The host is given both here and in PGHOST, so the file must win; port, user and password are
    // absent and must come from the variables.
    const QString path = write("[Installation]\nZavrino Path=/srv/z\n[Database]\nengine=postgresql\nhost=file-host\n");
    InstallConfig cfg = InstallConfig::read(path);
    ASSERT_EQ(cfg.status(), InstallConfig::Status::Ok);
    // connectionSettings() returns the merged values, while database() keeps to what the file
    // said, as the empty password below shows.
    const InstallConfig::Database conn = cfg.connectionSettings();
    EXPECT_EQ(conn.host, "file-host");
    EXPECT_EQ(conn.port, 6543);
    EXPECT_EQ(conn.user, "env-user");
    EXPECT_EQ(conn.password, "env-secret");

    // A password from the environment is never copied into the file.
    EXPECT_TRUE(cfg.database().password.isEmpty());
    ASSERT_TRUE(cfg.write(path));
    EXPECT_FALSE(contents(path).contains("env-secret"));
}

TEST_F(InstallConfigTest, EmbeddedEngineIgnoresTheServerEnvironment)
{
    // With no engine named the embedded one applies, and a PGPASSWORD left in the environment must
    // not show up in its settings.
    EnvVar pass("PGPASSWORD", QByteArray("env-secret"));
    const InstallConfig cfg = InstallConfig::read(write("[Installation]\nZavrino Path=/srv/z\n"));
    EXPECT_TRUE(cfg.connectionSettings().password.isEmpty());
}

TEST_F(InstallConfigTest, ValueWithALineBreakIsRefusedAndNothingIsWritten)
{
    const QString path = write("[Installation]\nZavrino Path=/srv/z\n");
    InstallConfig cfg;
    // Written as it stands, this value would end the path line and start a [Database] section that
    // changes the engine.
    cfg.setInstallPath("/srv/z\n[Database]\nengine=postgresql");
    EXPECT_FALSE(cfg.write(path));
    // The refusal comes before the existing file is touched: its bytes are the same as before.
    EXPECT_EQ(contents(path), QByteArray("[Installation]\nZavrino Path=/srv/z\n"));
}

} // namespace

}  // namespace install_config_test
