// The item pictures in a real folder: codes that look like paths stay inside
// the pictures folder, names match whatever their case, and a missing
// picture shows "info.bmp" or nothing.
#include "inventory/rules/ItemPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace item_pictures_test {

using namespace zav;

class ItemPicturesData : public ::testing::Test
{
protected:
    ItemPicturesData()
    {
        folder = ItemPictures::Folder(globalData.path());
        QDir().mkpath(folder);
        source = globalData.filePath(QStringLiteral("origen.bmp"));
        write(source, "BM-picture");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every file under the global data folder, relative to it.
    QStringList filesUnderGlobalData() const
    {
        QStringList files;
        QDir root(globalData.path());
        for (const QFileInfo& i : root.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            files << i.fileName();
        for (const QFileInfo& i : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            files << ItemPictures::kFolderName + QLatin1Char('/') + i.fileName();
        files.sort();
        return files;
    }

    QTemporaryDir globalData;
    QString folder;
    QString source;
};

TEST_F(ItemPicturesData, CodesShapedLikePathsStoreAndLoadInsideThePicturesFolder)
{
    for (const char* code : {"A/B", "../X", "..", "C:\\Y", "100%"}) {
        SCOPED_TRACE(code);
        const QString name = ItemPictures::Store(folder, QString::fromLatin1(code), source);
        ASSERT_FALSE(name.isEmpty());
        const QString shown = ItemPictures::FileToShow(folder, QString::fromLatin1(code), name);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(QFileInfo(shown).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_EQ(read(shown), QByteArray("BM-picture"));
    }
    // Five pictures, all in the folder; nothing written beside it or above.
    QStringList expected{QStringLiteral("Imagenes/%2E..bmp"),     QStringLiteral("Imagenes/%2E.%2FX.bmp"),
                         QStringLiteral("Imagenes/100%25.bmp"),   QStringLiteral("Imagenes/A%2FB.bmp"),
                         QStringLiteral("Imagenes/C%3A%5CY.bmp"), QStringLiteral("origen.bmp")};
    expected.sort();
    EXPECT_EQ(filesUnderGlobalData(), expected);
    EXPECT_FALSE(QFileInfo::exists(QDir(globalData.path()).filePath(QStringLiteral("X.bmp"))));
    // Two codes never share a file.
    EXPECT_NE(ItemPictures::FileName(QStringLiteral("A/B")), ItemPictures::FileName(QStringLiteral("A%2FB")));
    EXPECT_EQ(ItemPictures::FileName(QStringLiteral("101001")), QStringLiteral("101001.bmp"));
}

TEST_F(ItemPicturesData, NamesMatchWhateverTheirCaseAndAStoreReplacesThatFile)
{
    write(QDir(folder).filePath(QStringLiteral("TORN01.BMP")), "old");
    write(QDir(folder).filePath(QStringLiteral("INFO.BMP")), "info");
    EXPECT_EQ(read(ItemPictures::FileToShow(folder, QStringLiteral("torn01"), QStringLiteral("torn01.bmp"))), "old");
    EXPECT_EQ(read(ItemPictures::FileToShow(folder, QStringLiteral("torn01"), QString())), "info");

    EXPECT_EQ(ItemPictures::Store(folder, QStringLiteral("torn01"), source), QStringLiteral("torn01.bmp"));
    EXPECT_EQ(read(ItemPictures::FileToShow(folder, QStringLiteral("TORN01"), QStringLiteral("x"))), "BM-picture");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "the stored picture replaced its namesake";
}

TEST_F(ItemPicturesData, MissingPictureShowsInfoOrNothing)
{
    // No "info.bmp" yet: an item without picture shows nothing.
    EXPECT_EQ(ItemPictures::FileToShow(folder, QStringLiteral("P1"), QString()), QString());
    write(QDir(folder).filePath(QStringLiteral("info.bmp")), "info");
    EXPECT_EQ(read(ItemPictures::FileToShow(folder, QStringLiteral("P1"), QString())), "info");
    // A picture name whose file is gone shows nothing.
    EXPECT_EQ(ItemPictures::FileToShow(folder, QStringLiteral("P1"), QStringLiteral("P1.bmp")), QString());
    // A folder that is not there shows nothing either.
    EXPECT_EQ(ItemPictures::FileToShow(folder + QStringLiteral("/nada"), QStringLiteral("P1"), QString()), QString());
    // A source that is not there stores nothing.
    EXPECT_EQ(ItemPictures::Store(folder, QStringLiteral("P1"), folder + QStringLiteral("/nada.bmp")), QString());
}

} // namespace item_pictures_test
