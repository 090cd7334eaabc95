/*
 * Checks reading, changing and saving INI files by the exact bytes on disk. The tests write a file
 * into a temporary folder, open it with IniFile, and compare either the values read or the bytes
 * left after save(). Changes stay in memory until save() is called, so a second IniFile on the
 * same path is what proves that they were stored. Lines that a change does not concern have to
 * survive as they were, and a name or value that could not be read back is refused before anything
 * is changed.
 */
#include "platform/os/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ini_file_test {

using zav::os::IniFile;

namespace {

// The folder is new for each test and goes away with it, so no file passes from one test to the
// next.
class IniFileTest : public ::testing::Test
{
protected:
    // Writes bytes and not text, so line ends and encodings reach the disk as given. The file name
    // is always the same: a second call replaces the content, and the file is closed on return,
    // before anyone reads it.
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("test.ini"));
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

    QTemporaryDir dir;
};

// One lookup in a small file; the names are often in another case than in the content.
struct ReadCase
{
    const char* content;
    const char* section;
    const char* key;
    const char* expected; // nullptr: the key is absent (default returned)
};

TEST_F(IniFileTest, ReadsValuesAsTheProfileFunctionsDo)
{
    // One pair of matching quotes is taken off, and only one: "a"b" in quotes gives a"b, while a
    // lone quote or an unmatched pair stays. A semicolon starts a comment only at the beginning of
    // a line. Of two equal keys the first counts. Bytes that are not valid UTF-8 are read as ANSI,
    // so E1 alone gives the same letter as C3 A1.
    const ReadCase cases[] = {
        {"[Cuentas]\nIva=2408\n", "CUENTAS", "iva", "2408"},
        {"[CUENTAS]\n  IVA  =   2408  \n", "cuentas", "IVA", "2408"},
        {"[ CUENTAS ]\nIVA=1\n", "CUENTAS", "IVA", "1"},
        {"[S]\nk=a=b;c ; d\n", "S", "k", "a=b;c ; d"},
        {"[S]\nk=\"  padded  \"\n", "S", "k", "  padded  "},
        {"[S]\nk='single'\n", "S", "k", "single"},
        {"[S]\nk=\"a\"b\"\n", "S", "k", "a\"b"},
        {"[S]\nk=\"unmatched'\n", "S", "k", "\"unmatched'"},
        {"[S]\nk=\"\n", "S", "k", "\""},
        {"[S]\nk=\n", "S", "k", ""},
        {"[S]\nk=first\nK=second\n", "S", "k", "first"},
        {"[S]\n;k=commented\n", "S", "k", nullptr},
        {"[S]\n  ; k=commented\n", "S", "k", nullptr},
        {"[S]\nno equals sign\n", "S", "no equals sign", nullptr},
        {"[S]\n=nokey\n", "S", "", nullptr},
        {"[T]\nk=other section\n", "S", "k", nullptr},
        {"k=before any section\n[S]\n", "S", "k", nullptr},
        {"[S]\r\nk=crlf\r\n", "S", "k", "crlf"},
        {"[S]\nk=last line without newline", "S", "k", "last line without newline"},
        {"\xEF\xBB\xBF[S]\nk=bom\n", "S", "k", "bom"},
        {"[S]\nk=Bogot\xC3\xA1\n", "S", "k", "Bogot\xC3\xA1"},
        {"[S]\nk=Bogot\xE1\n", "S", "k", "Bogot\xC3\xA1"}, // Windows ANSI file
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.content);
        const IniFile ini(write(c.content));
        // No case holds this text, so an absent key can be told from one with an empty value.
        const QString def = QStringLiteral("<default>");
        const QString got = ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), def);
        EXPECT_EQ(got, c.expected ? QString::fromUtf8(c.expected) : def);
        // An empty value, as in "k=", still counts as existing.
        EXPECT_EQ(ini.valueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.expected != nullptr);
    }
}

TEST_F(IniFileTest, KeysAndValuesComeInFileOrder)
{
    const IniFile ini(write("[ENC_IZDO]\nLINEA1=segunda\n; nota\nLINEA0=primera\nLINEA10=tercera\n[PIE]\nLINEA0=x\n"));
    // LINEA1 stays before LINEA0: the keys are neither sorted nor ordered by their number, and the
    // comment between them is left out.
    EXPECT_EQ(ini.keys("enc_izdo"), QStringList({"LINEA1", "LINEA0", "LINEA10"}));
    EXPECT_EQ(ini.values("ENC_IZDO"), QStringList({"segunda", "primera", "tercera"}));
    EXPECT_TRUE(ini.values("NADA").isEmpty());
}

TEST_F(IniFileTest, TypedReadsFallBackToTheDefaultOnAnythingElse)
{
    struct Case
    {
        const char* value; // nullptr: key absent
        int asInt;         // default 7
        bool asBool;       // default true
        double asDouble;   // default -1
    };
    // A single comma or point is the decimal sign, so 1,5 and 1.5 are the same number, but with
    // more than one separator the text is no number. 99999999999 does not fit an int and falls
    // back to 7, while the double takes it. Of the whole numbers only 0 reads as false.
    const Case cases[] = {
        {"0", 0, false, 0},
        {"1", 1, true, 1},
        {"2", 2, true, 2},
        {"-3", -3, true, -3},
        {"  12  ", 12, true, 12},
        {"X", 7, true, -1},
        {"", 7, true, -1},
        {nullptr, 7, true, -1},
        {"1.5", 7, true, 1.5},
        {"1,5", 7, true, 1.5},
        {"1500,25", 7, true, 1500.25},
        {"1.234,5", 7, true, -1},
        {"1,234,567", 7, true, -1},
        {"inf", 7, true, -1},
        {"nan", 7, true, -1},
        {"99999999999", 7, true, 99999999999.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        // An absent key is tested on a section without lines, an empty value on the line "k=".
        const QByteArray text = c.value ? QByteArray("[S]\nk=") + c.value + "\n" : QByteArray("[S]\n");
        const IniFile ini(write(text));
        EXPECT_EQ(ini.readInt("S", "k", 7), c.asInt);
        EXPECT_EQ(ini.readBool("S", "k", true), c.asBool);
        EXPECT_DOUBLE_EQ(ini.readDouble("S", "k", -1), c.asDouble);
    }
}

TEST_F(IniFileTest, WrittenValuesReadBackExactlyAfterSaving)
{
    // Mostly values that plain writing would change: reading trims outer blanks and takes off a
    // pair of quotes, so these need protection when written.
    const QString values[] = {
        "plain", "  leading blanks", "trailing blanks  ", "\"quoted\"", "'quoted'", "a=b;c", "", "Ñandú & Cía.",
        "\"",    "\" both \"",
    };
    const QString path = dir.filePath("round.ini");
    {
        IniFile ini(path);
        int i = 0;
        for (const QString& v : values)
            ASSERT_TRUE(ini.writeString("S", QStringLiteral("K%1").arg(i++), v));
        ASSERT_TRUE(ini.save());
    }
    // Read from the disk by a new object, with the names in lower case; the numbering starts again
    // to match the order of writing.
    const IniFile back(path);
    int i = 0;
    for (const QString& v : values)
        EXPECT_EQ(back.readString("s", QStringLiteral("k%1").arg(i++), "<none>"), v);
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldNotReadBack)
{
    IniFile ini(write("[S]\nk=v\n"));
    // Written as it is, this value would open a section CUENTAS of its own and set IVA in it.
    EXPECT_FALSE(ini.writeString("S", "k", "a\n[CUENTAS]\nIVA=9999"));
    EXPECT_FALSE(ini.writeString("S", "k", "a\rb"));
    // Each of these would be read as something else: trimmed, cut at the first equals sign, or
    // taken for a comment, a section or two lines.
    for (const char* key : {"", " k", "k ", "a=b", ";k", "[k", "a\nb"})
        EXPECT_FALSE(ini.writeString("S", key, "v")) << key;
    for (const char* section : {"", " S", "a]b", "a\nb"})
        EXPECT_FALSE(ini.writeString(section, "k", "v")) << section;
    // One bad value refuses the whole rewrite: LINEA0 is valid but is not stored either, as the
    // unchanged values below show.
    EXPECT_FALSE(ini.rewriteSection("S", {{"LINEA0", "ok"}, {"LINEA1", "no\nway"}}));
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(ini.values("S"), QStringList({"v"}));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine)
{
    const QString path = write("; cabecera\r\n"
                               "[Otra]\r\n"
                               "x = 1 ; no es comentario\r\n"
                               "\r\n"
                               "[CUENTAS]\r\n"
                               "; cuenta del IVA\r\n"
                               "iva = 2408\r\n"
                               "linea suelta\r\n"
                               "CAJA=1105\r\n"
                               "\r\n"
                               "[Final]\r\n"
                               "y=2\r\n");
    IniFile ini(path);
    // The line keeps the key as the file spells it and loses the blanks around the equals sign:
    // "iva = 2408" becomes "iva=240801".
    ASSERT_TRUE(ini.writeString("Cuentas", "IVA", "240801"));
    // A new key goes after the last line of its section and before the blank line that sets off
    // the next one.
    ASSERT_TRUE(ini.writeString("CUENTAS", "NUEVA", "1"));
    // A new section goes to the end after a blank line, with the same CRLF line ends as the rest
    // of the file.
    ASSERT_TRUE(ini.writeString("Nueva Seccion", "k", "v"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), QByteArray("; cabecera\r\n"
                                         "[Otra]\r\n"
                                         "x = 1 ; no es comentario\r\n"
                                         "\r\n"
                                         "[CUENTAS]\r\n"
                                         "; cuenta del IVA\r\n"
                                         "iva=240801\r\n"
                                         "linea suelta\r\n"
                                         "CAJA=1105\r\n"
                                         "NUEVA=1\r\n"
                                         "\r\n"
                                         "[Final]\r\n"
                                         "y=2\r\n"
                                         "\r\n"
                                         "[Nueva Seccion]\r\n"
                                         "k=v\r\n"));
}

TEST_F(IniFileTest, WritingTheSameValueChangesNothing)
{
    const QByteArray text("[S]\n  k = \"v\"  \n");
    const QString path = write(text);
    IniFile ini(path);
    // What counts is the value read, not the text of the line: this one already reads as v, so its
    // blanks and quotes are left alone.
    ASSERT_TRUE(ini.writeString("s", "K", "v"));
    EXPECT_FALSE(ini.isModified());
}

TEST_F(IniFileTest, EraseKeyAndSectionKeepOtherContent)
{
    const QString path = write("; arriba\n[A]\nk=1\nj=2\n\n[B]\n; nota B\nz=9\n\n[a]\nk=oculto\n[C]\nw=3\n");
    IniFile ini(path);
    // Works on the first block of that name only; the k in the later [a] stays.
    ini.eraseKey("a", "K");
    ini.eraseKey("A", "no-existe");
    // The heading goes together with its comment, its keys and the blank line after them.
    ini.eraseSection("b");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), QByteArray("; arriba\n[A]\nj=2\n\n[a]\nk=oculto\n[C]\nw=3\n"));

    // Erasing a section removes every block of that name, so no stale
    // duplicate comes to light.
    ini.eraseSection("A");
    EXPECT_FALSE(ini.sectionExists("a"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), QByteArray("; arriba\n[C]\nw=3\n"));
}

TEST_F(IniFileTest, RewriteSectionReplacesItsKeysInPlace)
{
    const QString path = write("[PIE]\n; pie de factura\nLINEA0=viejo 0\nLINEA1=viejo 1\nLINEA2=viejo 2\n\n"
                               "[ENC_IZDO]\nLINEA0=izq\n\n[pie]\nLINEA9=duplicado\n");
    IniFile ini(path);
    // The new keys take the place of the old ones under the comment, LINEA2 goes because it is not
    // in the list, and the second block [pie] disappears. The value with leading blanks is put in
    // quotes so that they survive reading.
    ASSERT_TRUE(ini.rewriteSection("pie", {{"LINEA0", "nuevo 0"}, {"LINEA1", "  con margen"}}));
    // There is no such section yet, so it is added at the end.
    ASSERT_TRUE(ini.rewriteSection("ENC_DRCHO", {{"LINEA0", "derecha"}}));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), QByteArray("[PIE]\n; pie de factura\nLINEA0=nuevo 0\nLINEA1=\"  con margen\"\n\n"
                                         "[ENC_IZDO]\nLINEA0=izq\n\n[ENC_DRCHO]\nLINEA0=derecha\n"));
    EXPECT_EQ(IniFile(path).values("PIE"), QStringList({"nuevo 0", "  con margen"}));
}

TEST_F(IniFileTest, RewriteOfASectionWithoutKeysPutsThemAfterItsComments)
{
    const QString path = write("[PIE]\n; vacio\n\n[X]\na=1\n");
    IniFile ini(path);
    // No old key marks the place here, so the new one goes under the comment and before the blank
    // line.
    ASSERT_TRUE(ini.rewriteSection("PIE", {{"LINEA0", "uno"}}));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(contents(path), QByteArray("[PIE]\n; vacio\nLINEA0=uno\n\n[X]\na=1\n"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndReadable)
{
    const IniFile ini(dir.filePath("no-existe.ini"));
    // A file that does not exist is no error: it reads as empty, and defaults are returned.
    EXPECT_TRUE(ini.isReadable());
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.readInt("S", "k", 200), 200);
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsUnreadable)
{
    const QString path = dir.filePath("carpeta.ini");
    // A folder of that name exists but cannot be opened as a file, which is the difference from a
    // missing one.
    ASSERT_TRUE(QDir().mkpath(path));
    IniFile ini(path);
    EXPECT_FALSE(ini.isReadable());
    // Writing only changes memory and succeeds; the failure shows at save().
    ASSERT_TRUE(ini.writeString("S", "k", "v"));
    EXPECT_FALSE(ini.save());
    EXPECT_FALSE(ini.errorString().isEmpty());
}

TEST_F(IniFileTest, SaveIntoAMissingFolderFailsWithoutCreatingIt)
{
    IniFile ini(dir.filePath("no/hay/carpeta.ini"));
    ASSERT_TRUE(ini.writeString("S", "k", "v"));
    EXPECT_FALSE(ini.save());
    // The change is still pending after the failed save, so it is not taken for stored.
    EXPECT_TRUE(ini.isModified());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
}

TEST_F(IniFileTest, TextsOfSeveralLinesStayOneValueAndReadBackWhole)
{
    // A line break is stored as a backslash and n, and a real backslash is doubled so that the two
    // cannot be confused on reading. CRLF and a lone CR are stored as the same break, so that text
    // comes back with plain LF.
    const struct
    {
        const char* written;
        const char* stored;
        const char* read;
    } cases[] = {
        {"Primera linea\nSegunda = dos\n;Tercera [x]", "Primera linea\\nSegunda = dos\\n;Tercera [x]",
         "Primera linea\nSegunda = dos\n;Tercera [x]"},
        {"C:\\ruta\\n no es salto", "C:\\\\ruta\\\\n no es salto", "C:\\ruta\\n no es salto"},
        {"windows\r\nlinea\rsola", "windows\\nlinea\\nsola", "windows\nlinea\nsola"},
        {"", "", ""},
    };
    const QString path = dir.filePath(QStringLiteral("texts.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        IniFile ini(path);
        ASSERT_TRUE(ini.writeText(QStringLiteral("TEXTO RETE"), QStringLiteral("RETE"), QString::fromUtf8(c.written)));
        ASSERT_TRUE(ini.save());
        const IniFile again(path);
        // readString() gives the stored form and readText() turns it back into lines.
        EXPECT_EQ(again.readString(QStringLiteral("texto rete"), QStringLiteral("rete")), QString::fromUtf8(c.stored));
        EXPECT_EQ(again.readText(QStringLiteral("texto rete"), QStringLiteral("rete")), QString::fromUtf8(c.read));
        // One key only: the second line of the first text, which has an equals sign, has not
        // become a key of its own.
        EXPECT_EQ(again.keys(QStringLiteral("TEXTO RETE")), QStringList{QStringLiteral("RETE")});
    }
    // A value written by hand with a lone backslash at its end keeps it.
    EXPECT_EQ(IniFile::unescapeLineBreaks(QStringLiteral("fin\\")), QStringLiteral("fin\\"));
    EXPECT_EQ(IniFile(path).readText(QStringLiteral("OTRA"), QStringLiteral("RETE"), QStringLiteral("x")),
              QStringLiteral("x"));
}

} // namespace

}  // namespace ini_file_test
