/*
 * Checks the raw printing backends: the spool one, which files each finished job in a folder, and
 * the CUPS one, only as far as refusing unknown printers. A job is opened through the backend,
 * takes bytes with write() and appears in jobFiles() once finish() succeeds; one destroyed earlier
 * leaves nothing. The fixture gives each spool test an empty folder, while the test of the backend
 * choice works on the process-wide environment and override and has to undo both.
 */
#include "platform/print/CupsRawPrinterBackend.h"
#include "platform/print/RawPrintJob.h"
#include "platform/print/SpoolRawPrinterBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace print_spool_backend_test {

using namespace zav::print;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PrintSpoolBackend : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Must stay after dir, since members are initialised in order of declaration and this one
    // needs the folder's path.
    SpoolRawPrinterBackend backend{dir.path()};

    // Returns null if the backend gave no job, so callers assert the pointer before using it.
    std::unique_ptr<RawPrintJob> open(const QString& printer = QStringLiteral("Spool"))
    {
        std::unique_ptr<RawPrintJob> job;
        EXPECT_FALSE(backend.openDocument(printer, QStringLiteral("Documento"), job).failed());
        return job;
    }
};

} // namespace

TEST_F(PrintSpoolBackend, FinishedJobHoldsExactlyTheBytesWritten)
{
    // The first chunk states its length because a QByteArray made from a plain C string would end
    // at the zero byte. The empty chunk checks that writing nothing is neither an error nor an end
    // of the job.
    const QList<QByteArray> chunks = {
        QByteArray("\x12\x1b\x50\x1b\x2d\x00", 6), // a zero byte inside
        QByteArray(),                              // nothing at all
        QByteArray("L\xednea con tilde\r\n\x0c"),  // high bytes, CR LF, form feed
        QByteArray(1, '\0'),
    };
    auto job = open();
    ASSERT_TRUE(job);
    QByteArray expected;
    for (const QByteArray& chunk : chunks) {
        EXPECT_FALSE(job->write(chunk).failed());
        expected += chunk;
    }
    EXPECT_FALSE(job->finish().failed());
    const QStringList files = SpoolRawPrinterBackend::jobFiles(dir.path());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readFile(files.first()), expected);
}

TEST_F(PrintSpoolBackend, AbandonedJobLeavesNoFileBehind)
{
    {
        // The job is destroyed at the end of this scope without finish().
        auto job = open();
        ASSERT_TRUE(job);
        job->write("medio documento");
    }
    // Hidden files are listed too, so a temporary file with a leading dot would also be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintSpoolBackend, FinishedJobRefusesMoreBytes)
{
    auto job = open();
    ASSERT_TRUE(job);
    ASSERT_FALSE(job->finish().failed());
    EXPECT_TRUE(job->write("tarde").failed());
    EXPECT_TRUE(job->finish().failed());
    // The refused second finish() must not file the job again.
    EXPECT_EQ(SpoolRawPrinterBackend::jobFiles(dir.path()).size(), 1);
}

TEST_F(PrintSpoolBackend, JobsAreFiledInTheOrderTheyFinish)
{
    auto first = open();
    auto second = open();
    ASSERT_TRUE(first && second);
    // The job opened last is finished first, so filing by opening order would give the opposite
    // result.
    second->write("segundo");
    first->write("primero");
    ASSERT_FALSE(second->finish().failed());
    ASSERT_FALSE(first->finish().failed());
    const QStringList files = SpoolRawPrinterBackend::jobFiles(dir.path());
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(readFile(files[0]), "segundo");
    EXPECT_EQ(readFile(files[1]), "primero");
}

TEST_F(PrintSpoolBackend, PrinterListComesFromTheFolderOrIsTheSpoolPrinter)
{
    struct Case
    {
        std::optional<QByteArray> listFile;
        QStringList expected;
    };
    // No list file and an empty one both give the single printer "Spool". Otherwise each line is a
    // name: surrounding spaces and the CR are trimmed, blank lines are skipped, and the last line
    // needs no line break.
    const Case cases[] = {
        {std::nullopt, {"Spool"}},
        {QByteArray(""), {"Spool"}},
        {QByteArray("Epson LX-300\nOficina\n"), {"Epson LX-300", "Oficina"}},
        {QByteArray("  Caja 1 \r\n\r\nCaja 2"), {"Caja 1", "Caja 2"}},
    };
    const QString listPath = QDir(dir.path()).filePath(QString::fromLatin1(SpoolRawPrinterBackend::kPrinterListFile));
    for (const Case& c : cases) {
        // Takes away the previous case's list, so that the case without a file really has none.
        QFile::remove(listPath);
        if (c.listFile)
            writeFile(listPath, *c.listFile);
        QStringList names;
        EXPECT_FALSE(backend.printerNames(names).failed());
        EXPECT_EQ(names, c.expected) << (c.listFile ? c.listFile->constData() : "(no file)");
    }
}

TEST_F(PrintSpoolBackend, UnknownPrinterIsRefusedAndNothingIsSpooled)
{
    std::unique_ptr<RawPrintJob> job;
    const PrintError error = backend.openDocument(QStringLiteral("Otra"), QStringLiteral("Documento"), job);
    EXPECT_TRUE(error.failed());
    EXPECT_NE(error.code, 0);
    // A refusal leaves the caller's pointer null, so there is no job to write to by mistake.
    EXPECT_FALSE(job);
    EXPECT_TRUE(backend.checkPrinter(QStringLiteral("Otra")).failed());
    EXPECT_TRUE(SpoolRawPrinterBackend::jobFiles(dir.path()).isEmpty());
}

TEST_F(PrintSpoolBackend, PrinterNameNeverLeadsOutOfTheSpoolFolder)
{
    const QStringList names = {"../fuera", "a/b", "/tmp/x", ".."};
    // The names are listed as printers so that openDocument() accepts them; otherwise they would
    // be refused as unknown and no file name would be built from them.
    writeFile(QDir(dir.path()).filePath("printers.txt"), names.join(u'\n').toUtf8());
    for (const QString& name : names) {
        auto job = open(name);
        ASSERT_TRUE(job) << name.toStdString();
        ASSERT_FALSE(job->finish().failed());
    }
    const QStringList files = SpoolRawPrinterBackend::jobFiles(dir.path());
    // One file for each name also shows that no job replaced another and that jobFiles() leaves
    // out the printer list in the same folder.
    ASSERT_EQ(files.size(), names.size());
    for (const QString& file : files)
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

TEST(PrintBackendChoice, SpoolFolderVariableSelectsTheSpoolAndOverrideWins)
{
    QTemporaryDir dir;
    const QByteArray previous = qgetenv("ZAVRINO_SPOOL_DIR");
    qputenv("ZAVRINO_SPOOL_DIR", dir.path().toLocal8Bit());
    // The cast gives null if current() is some other backend.
    auto* spool = dynamic_cast<SpoolRawPrinterBackend*>(&RawPrinterBackend::current());
    ASSERT_NE(spool, nullptr);
    EXPECT_EQ(spool->folder(), dir.path());

    SpoolRawPrinterBackend mine(dir.path() + QStringLiteral("/otra"));
    // Wins although the variable is still set. The override points at a local object, so it has to
    // be cleared before that object goes out of scope.
    RawPrinterBackend::setOverride(&mine);
    EXPECT_EQ(&RawPrinterBackend::current(), &mine);
    RawPrinterBackend::setOverride(nullptr);

    qunsetenv("ZAVRINO_SPOOL_DIR");
    // current() follows the variable on a later call too: with it gone the choice moves from the
    // spool to CUPS within the same process.
    EXPECT_NE(dynamic_cast<CupsRawPrinterBackend*>(&RawPrinterBackend::current()), nullptr);
    if (!previous.isEmpty())
        qputenv("ZAVRINO_SPOOL_DIR", previous);
}

TEST(PrintCupsBackend, PrinterThatIsNoDestinationIsRefused)
{
    CupsRawPrinterBackend cups;
    // An empty name and a name that matches no destination are both refused, and neither leaves a
    // job behind.
    for (const QString& name : {QString(), QStringLiteral("zavrino-no-such-printer/../x")}) {
        std::unique_ptr<RawPrintJob> job;
        EXPECT_TRUE(cups.openDocument(name, QStringLiteral("Documento"), job).failed()) << name.toStdString();
        EXPECT_FALSE(job);
    }
}

}  // namespace print_spool_backend_test
