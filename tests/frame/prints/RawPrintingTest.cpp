/*
 * Runs the raw document calls against a printer backend installed through
 * RawPrinterBackend::setOverride and checks the exact bytes and dialogs that result. The calls
 * share one current document: BeginRawDocument opens it and sends a reset, WriteRaw and
 * ResetTextPrinter add to it, and EndRawDocument sends one more reset and submits it. The
 * fixture's spool backend leaves submitted jobs as files in a temporary folder, while
 * FailingBackend keeps the bytes in memory and can refuse a chosen write or the submission.
 * ScriptedDialogs records the messages, so a test can tell one report from several. NextCommaToken
 * is checked apart, without a printer.
 */
#include "frame/prints/RawPrinting.h"

#include "platform/print/RawPrintJob.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace raw_printing_test {

using namespace zav;
using namespace zav::print;

namespace {

// Written out here rather than taken from the code under test.
const QByteArray kReset("\x12\x1b\x50\x1b\x2d\x00\x1b\x48\x1b\x46", 10);

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RawPrinting : public ::testing::Test
{
protected:
    // Must stay ahead of spool: members are built in declaration order, and spool takes its folder
    // from dir.
    QTemporaryDir dir;
    SpoolRawPrinterBackend spool{dir.path()};
    test::ScriptedDialogs dialogs;

    void SetUp() override
    {
        QFile list(QDir(dir.path()).filePath("printers.txt"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // Caja stands twice so that the printer list has a duplicate to drop; Gerencia is absent,
        // which is what makes opening it fail.
        list.write("Caja\nBodega\nCaja\n");
        list.close();
        RawPrinterBackend::setOverride(&spool);
    }
    void TearDown() override
    {
        EndRawDocument(); // never leave a document open for the next test
        RawPrinterBackend::setOverride(nullptr);
    }

    // Job contents in the order jobFiles gives them; the tests read last() as the newest job.
    QList<QByteArray> spooled() const
    {
        QList<QByteArray> jobs;
        for (const QString& file : SpoolRawPrinterBackend::jobFiles(dir.path()))
            jobs << readFile(file);
        return jobs;
    }
};

// A backend whose document fails at a chosen step, for the failures the
// spool folder cannot produce on demand.
class FailingBackend : public RawPrinterBackend
{
public:
    // Results are kept in the backend, not in the job, so a test can still read them once the job
    // has been destroyed.
    struct Job : RawPrintJob
    {
        FailingBackend& owner;
        explicit Job(FailingBackend& o) : owner(o) {}
        PrintError write(const QByteArray& bytes) override
        {
            // The count goes up before it is compared, so with failingWrite = 2 the first write
            // passes as 1 and the second fails; 0 can't match because the count starts at 1.
            // Refused bytes are not added to received.
            if (++owner.writes == owner.failingWrite)
                return PrintError::make(28, QStringLiteral("No queda espacio"));
            owner.received += bytes;
            return {};
        }
        PrintError finish() override
        {
            // Counted even when the submission is refused, so a count of 0 proves that finish was
            // not called at all.
            ++owner.finishes;
            return owner.failFinish ? PrintError::make(1030, QStringLiteral("Trabajo rechazado")) : PrintError{};
        }
    };

    int failingWrite = 0; // 1-based; 0 never
    bool failFinish = false;
    int writes = 0;
    int finishes = 0;
    QByteArray received;

    PrintError printerNames(QStringList& names) override
    {
        names = {"Caja"};
        return {};
    }
    PrintError checkPrinter(const QString&) override { return {}; }
    PrintError openDocument(const QString&, const QString&, std::unique_ptr<RawPrintJob>& job) override
    {
        job = std::make_unique<Job>(*this);
        return {};
    }
};

} // namespace

TEST_F(RawPrinting, BeginThenEndWithNoTextSendsTheResetSequenceTwice)
{
    ASSERT_TRUE(BeginRawDocument("Caja", "Factura"));
    ASSERT_TRUE(EndRawDocument());
    EXPECT_EQ(spooled(), QList<QByteArray>{kReset + kReset});
    EXPECT_EQ(kReset.size(), 10); // the zero byte of ESC - 0 is sent, not taken as an end mark
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(RawPrinting, TextBetweenBeginAndEndIsSentAsItIs)
{
    // The bodies include a zero byte and bytes above 0x7F, which a text conversion or a stop at
    // the first zero would spoil. The literal after \xd1 is split because the A that follows would
    // otherwise be read as another hex digit.
    const QList<QList<QByteArray>> cases = {
        {"Linea 1\r\n"},
        {QByteArray("\x12\x0f", 2), "Pag 1     Balance\r\n", "\r\n", QByteArray(1, '\x0c')},
        {QByteArray("A\0B", 3), QByteArray("\xd1"
                                           "ANDU\xc9")},
    };
    for (const auto& writes : cases) {
        ASSERT_TRUE(BeginRawDocument("Bodega", "Listado"));
        QByteArray body;
        for (const QByteArray& bytes : writes) {
            EXPECT_TRUE(WriteRaw(bytes));
            body += bytes;
        }
        EXPECT_TRUE(ResetTextPrinter());
        ASSERT_TRUE(EndRawDocument());
        ASSERT_FALSE(spooled().isEmpty());
        // Jobs of earlier passes stay in the folder, hence last(). Of the two closing resets, one
        // comes from ResetTextPrinter and the other from EndRawDocument.
        EXPECT_EQ(spooled().last(), kReset + body + kReset + kReset);
    }
}

TEST_F(RawPrinting, PrinterThatCannotBeOpenedShowsOneErrorAndNothingIsSent)
{
    EXPECT_FALSE(BeginRawDocument("Gerencia", "Factura"));
    EXPECT_FALSE(RawDocumentOpen());
    // With no document open these calls return false and add no dialog; the count of one below
    // covers all four calls.
    EXPECT_FALSE(WriteRaw("texto perdido"));
    EXPECT_FALSE(ResetTextPrinter());
    EXPECT_FALSE(EndRawDocument());

    ASSERT_EQ(dialogs.requests().size(), 1);
    const DialogRequest& shown = dialogs.requests().first();
    EXPECT_EQ(shown.text, "Error al iniciar la impresora : Gerencia");
    EXPECT_EQ(shown.icon, MsgIcon::Error);
    EXPECT_TRUE(shown.caption.startsWith("Error "));
    // The caption carries the error code, so a zero here would mean the cause of the failure was
    // lost.
    EXPECT_NE(shown.caption, "Error 0");
    EXPECT_TRUE(spooled().isEmpty());
}

TEST_F(RawPrinting, WithoutAPrinterItSaysNoneIsConfiguredForTextAndSendsNothing)
{
    // A backend that would take a document for any name, so only the
    // check for a missing printer stands between the call and the paper.
    FailingBackend accepting;
    RawPrinterBackend::setOverride(&accepting);
    // A name made only of blanks counts as no printer, just like an empty one.
    for (const char* name : {"", "   "}) {
        SCOPED_TRACE(name);
        dialogs.clear();
        EXPECT_FALSE(BeginRawDocument(name, "Listado"));
        EXPECT_FALSE(RawDocumentOpen());
        EXPECT_FALSE(WriteRaw("texto"));
        ASSERT_EQ(dialogs.requests().size(), 1);
        const DialogRequest& shown = dialogs.requests().first();
        EXPECT_EQ(shown.text, "No hay ninguna impresora configurada para la impresión en modo texto.\n"
                              "Instale una impresora en el sistema y elija su tipo (Epson o HP) en "
                              "\"Configurar Impresora\".");
        EXPECT_EQ(shown.icon, MsgIcon::Warning);
    }
    // Not even the opening reset got through.
    EXPECT_TRUE(accepting.received.isEmpty());
    EXPECT_EQ(accepting.finishes, 0);
}

TEST_F(RawPrinting, FailedWriteIsReportedOnceAndTheDocumentIsNotPrinted)
{
    FailingBackend failing;
    failing.failingWrite = 2; // the reset goes through, the first text does not
    RawPrinterBackend::setOverride(&failing);
    ASSERT_TRUE(BeginRawDocument("Caja", "Recibo"));
    EXPECT_FALSE(WriteRaw("Linea\r\n"));
    // The first failure marks the whole document as failed: this write and the end return false
    // without a second dialog, and finish is not called, so half a receipt is not submitted.
    EXPECT_FALSE(WriteRaw("otra\r\n"));
    EXPECT_FALSE(EndRawDocument());

    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_TRUE(dialogs.requests().first().text.startsWith("Error al enviar el texto a la impresora : Caja\n"));
    EXPECT_EQ(dialogs.requests().first().caption, "Error 28");
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    EXPECT_EQ(failing.finishes, 0);
    EXPECT_EQ(failing.received, kReset);
}

TEST_F(RawPrinting, RefusedSubmissionIsReportedNotTakenForSuccess)
{
    FailingBackend failing;
    failing.failFinish = true;
    RawPrinterBackend::setOverride(&failing);
    ASSERT_TRUE(BeginRawDocument("Caja", "Recibo"));
    // Both resets are accepted and only the submission fails; the document is closed all the same,
    // so the next one can begin.
    EXPECT_FALSE(EndRawDocument());
    EXPECT_FALSE(RawDocumentOpen());
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_TRUE(dialogs.requests().first().text.startsWith("Error al terminar la impresión en : Caja\n"));
    EXPECT_EQ(dialogs.requests().first().caption, "Error 1030");
}

TEST_F(RawPrinting, NewDocumentDropsOneLeftOpen)
{
    ASSERT_TRUE(BeginRawDocument("Caja", "Olvidado"));
    WriteRaw("sin terminar");
    ASSERT_TRUE(BeginRawDocument("Bodega", "Nuevo"));
    WriteRaw("completo");
    ASSERT_TRUE(EndRawDocument());
    // The document left open leaves no job behind: neither its text nor its reset shows up, and
    // the new job starts with its own reset.
    EXPECT_EQ(spooled(), QList<QByteArray>{kReset + "completo" + kReset});
}

TEST_F(RawPrinting, PrinterNamesListEachPrinterOnce)
{
    EXPECT_EQ(GetPrinterNames(), QStringList({"Caja", "Bodega"}));
}

// Each call takes one item and moves the cursor past its comma, dropping leading blanks. An empty
// item also comes from two adjacent commas, as in "FILE:,,USB001", so it doesn't by itself mean
// the end. A null view gives no value at all, unlike an empty one.
TEST(NextCommaToken, WalksAPortListToAnEmptyItemAtTheEnd)
{
    struct Case
    {
        QString list;
        QStringList items; // what successive calls return; the last one is empty
    };
    const Case cases[] = {
        {"LPT1:, COM2:", {"LPT1:", "COM2:", ""}},
        {"LPT1:", {"LPT1:", ""}},
        {"  FILE:,,USB001", {"FILE:", "", "USB001", ""}},
    };
    for (const Case& c : cases) {
        QStringView cursor(c.list);
        for (const QString& expected : c.items) {
            const std::optional<QString> item = NextCommaToken(cursor);
            ASSERT_TRUE(item.has_value()) << c.list.toStdString();
            EXPECT_EQ(*item, expected) << c.list.toStdString();
        }
    }
    QStringView noText;
    EXPECT_FALSE(NextCommaToken(noText).has_value());
}

}  // namespace raw_printing_test
