/*
 * Checks how the kind of text printer is kept in an ini file and chosen in a small window. Each
 * test works on a temporary folder of its own, writes the file by hand where it needs one, and
 * then goes through TextPrinterConfig or the window. Results are mostly read back from the file
 * and not from the object that wrote it. The cases cover a missing file, a missing folder, unknown
 * values and the rest of the file staying as it was.
 */
#include "frame/prints/TextPrinterConfig.h"
#include "frame/prints/TfmConfImpText.h"

#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace text_printer_config_test {

using namespace zav;

namespace {

class TextPrinterConfigFile : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString iniPath() const { return QDir(dir.path()).filePath("ZavImpText.Ini"); }

    // Replaces the whole file and writes the bytes untranslated, so the comparison in the tests
    // sees just what was put in. The assertion ends only this helper, not the calling test.
    void writeIni(const QByteArray& content)
    {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readIni() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads the key without TextPrinterConfig. The fallback "(falta)" is no printer kind, so a key
    // that was never written cannot pass for a stored one.
    QString savedKind() const { return os::IniFile(iniPath()).readString("Impresora", "Default", "(falta)"); }
};

} // namespace

TEST_F(TextPrinterConfigFile, FolderWithoutTheFileReadsNoDefinida)
{
    EXPECT_EQ(TextPrinterConfig(dir.path()).printerKind(), "No definida");
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(TextPrinterConfigFile, WrittenKindReadsBackAndKeepsTheRestOfTheFile)
{
    writeIni("; impresora de la caja\n[Otra]\nClave=1\n");
    // Epson comes twice, so a stored value is replaced in both directions. A second object reads
    // it back, which proves that it reached the file and not just the memory of the first.
    for (const QString kind : {"Epson", "HP", "Epson"}) {
        TextPrinterConfig config(dir.path());
        ASSERT_TRUE(config.setPrinterKind(kind)) << config.errorString().toStdString();
        EXPECT_EQ(TextPrinterConfig(dir.path()).printerKind(), kind);
    }
    const QByteArray content = readIni();
    EXPECT_TRUE(content.startsWith("; impresora de la caja\n[Otra]\nClave=1\n")) << content.constData();
    EXPECT_TRUE(content.contains("[Impresora]")) << content.constData();
}

TEST_F(TextPrinterConfigFile, SaveIntoMissingFolderFailsWithAReason)
{
    TextPrinterConfig config(dir.path() + "/no-existe");
    EXPECT_FALSE(config.setPrinterKind("HP"));
    EXPECT_FALSE(config.errorString().isEmpty());
}

TEST_F(TextPrinterConfigFile, WindowChoosesTheItemOfTheStoredValue)
{
    // An empty optional means no file at all, which is different from a file without the key.
    struct Case
    {
        std::optional<QByteArray> content;
        int item;
    };
    // Item 0 is Epson and item 1 is HP. A missing file and the unknown "Star" both fall to item 1,
    // and section and key are found whatever their case.
    const Case cases[] = {
        {std::nullopt, 1},
        {QByteArray("[Impresora]\nDefault=Epson\n"), 0},
        {QByteArray("[impresora]\ndefault=Epson\n"), 0},
        {QByteArray("[Impresora]\nDefault=HP\n"), 1},
        {QByteArray("[Impresora]\nDefault=Star\n"), 1},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before, so that the case without content really runs
        // without one.
        QFile::remove(iniPath());
        if (c.content)
            writeIni(*c.content);
        TfmConfImpText window(dir.path());
        // The window is on the stack, so it must not delete itself when it closes.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(window.itemIndex(), c.item) << (c.content ? c.content->constData() : "(no file)");
    }
}

TEST_F(TextPrinterConfigFile, AceptarOnAFolderWithoutTheFileWritesHpAndStaysOpen)
{
    test::ScriptedDialogs dialogs;
    // Turns null if the window deletes itself, so the test can tell a window that stays open from
    // one already gone.
    QPointer<TfmConfImpText> window = new TfmConfImpText(dir.path());
    window->show();
    auto* accept = window->findChild<QAbstractButton*>("sbtAceptar");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->text(), "&Aceptar");
    QTest::mouseClick(accept, Qt::LeftButton);
    // Nothing was chosen, so the preselected item 1 is what gets stored.
    EXPECT_EQ(savedKind(), "HP");
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    const QList<QRadioButton*> items = window->findChildren<QRadioButton*>();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Epson");
    EXPECT_EQ(items[1]->text(), "HP Deskjet , Laserjet ,Thinkjet");
    items[0]->click();
    QTest::mouseClick(accept, Qt::LeftButton);
    EXPECT_EQ(savedKind(), "Epson");
    EXPECT_TRUE(dialogs.requests().isEmpty());
    delete window;
}

TEST_F(TextPrinterConfigFile, CancelarClosesWithoutWriting)
{
    QPointer<TfmConfImpText> window = new TfmConfImpText(dir.path());
    window->show();
    // Chooses Epson so that there is a pending change that Cancelar has to throw away.
    window->setItemIndex(0);
    auto* cancel = window->findChild<QAbstractButton*>("sbtCancelar");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "&Cancelar");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The window is removed through a deferred delete, which waits for an event loop. None runs
    // here, so the event is delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(TextPrinterConfigFile, AceptarThatCannotSaveTellsTheUser)
{
    test::ScriptedDialogs dialogs;
    TfmConfImpText window(dir.path() + "/no-existe");
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.sbtAceptarClick();
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    // Only the fixed first line is compared; whatever follows the line break is left open.
    EXPECT_TRUE(dialogs.requests().first().text.startsWith("No se pudo guardar la configuración de la impresora\n"));
}

}  // namespace text_printer_config_test
